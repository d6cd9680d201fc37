// What the public holidays add to the views (goal: at most 1 ms each): the week view's reload of
// Pfingsten's week 2026 (7 x 50 appointments), the month view's reload of December 2026 (42 x 50)
// and the navigator's reload with the repaint of its two calendars (March and April 2026, 50 a
// day). Each is timed without holidays (region "keine", the calendars without a holiday colour:
// the views as they were, but for one call that empties the grid's holidays) and with a state's
// (Bayern, Berlin), in pairs of runs; and the holidays' own part alone: the table's days of
// the range and the calls that hand them to the control. Real controls in frames of 1024 x 768 (the
// navigator 420 x 240, two months) on a schedule table of the benchmark's own.
#include <afxwin.h>
#include <afxdisp.h>

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchClock.h"
#include "BenchModelTable.h"
#include "BenchRuns.h"
#include "BenchTable.h"
#include "CAppSettings.h"
#include "CBenchApp.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "CDbSession.h"
#include "CHolidays.h"
#include "CServedClassObject.h"
#include "CViewDays.h"
#include "CViewMonth.h"
#include "CViewMonthCalendar.h"
#include "ViewHolidays.h"
#include "qzcontrols.h"
#include "vlCT11.h"

namespace {

const int kRuns = 31;
const int kPerDay = 50;
const double kGoalMs = 1.0;
// The days with rows: March and April, Pfingsten's week, the weeks the month view shows of December.
const struct {
    int nYear, nMonth, nDay, nDays;
} kRanges[] = {{2026, 3, 1, 61}, {2026, 5, 25, 7}, {2026, 11, 30, 35}};

// Two ways run in pairs, each pair back to back (the order changing from pair to pair): the
// medians of each way and the median of the pairs' differences, which a shared machine's load
// disturbs the least (both runs of a pair meet the same load).
struct Ways {
    double dMedian[2], dMore;
};

Ways Paired(const std::function<void(int)>& run)
{
    std::vector<double> times[2], more;
    for (int i = 0; i < kRuns; ++i) {
        double dPair[2];
        for (int n = 0; n < 2; ++n) {
            const int nWay = (i + n) % 2;
            const double dStart = BenchNow();
            run(nWay);
            dPair[nWay] = (BenchNow() - dStart) * 1000;
            times[nWay].push_back(dPair[nWay]);
            BenchPump();
        }
        more.push_back(dPair[1] - dPair[0]);
    }
    return {{BenchMedian(times[0]), BenchMedian(times[1])}, BenchMedian(more)};
}

int Report(const char* pszWhat, const Ways& ways, double dPart)
{
    const bool bMet = ways.dMore <= kGoalMs && dPart <= kGoalMs;
    printf("%s\n  without %7.2f ms  with %7.2f ms  (medians)  more %+.2f ms (the pairs' median);  the holidays' part"
           " %.3f ms  goal +%.0f ms  %s\n",
           pszWhat, ways.dMedian[0], ways.dMedian[1], ways.dMore, dPart, kGoalMs, bMet ? "met" : "MISSED");
    return bMet ? 0 : 2;
}

} // namespace

int main()
{
    CBenchApp app(2026, 5, 27);
    AfxWinInit(GetModuleHandleA(NULL), NULL, GetCommandLineA(), SW_SHOW);
    AfxOleInit();
    AfxEnableControlContainer();
    CtlJobOpen();
    afxtest::CServedClassObject multiDay, calendar, month;
    if (!multiDay.Serve(QZ_MDAY_DLL, CLSID_QzMultiDay) || !calendar.Serve(QZ_CALEND_DLL, CLSID_QzCalendar) ||
        !month.Serve(QZ_MONTH_DLL, CLSID_QzMonth)) {
        printf("the calendar controls are not served\n");
        return 1;
    }
    app.m_users.m_strCurrentUser = "Anna";
    CAppSettings& settings = app.CreateSettings();
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    const std::string path = std::string(szTemp) + "ox_holiday_bench_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(path.c_str(), NULL);
    auto session = std::make_unique<CDbSession>();
    for (const auto& range : kRanges)
        if (!WriteStaggeredDays(*session, path, CHolidays::Serial(range.nYear, range.nMonth, range.nDay), range.nDays,
                                kPerDay)) {
            printf("the rows could not be written\n");
            return 1;
        }
    auto controller = StartModelController(path, "Anna");
    app.m_pController = controller.get();
    printf("%d pairs of runs, %d appointments a day; machine load %s\n", kRuns, kPerDay,
           BenchMachineLoad());

    auto makeFrame = [&](CRuntimeClass* pClass, const char* pszTitle, int cx, int cy) {
        CCreateContext context;
        context.m_pNewViewClass = pClass;
        context.m_pCurrentDoc = &app.m_doc;
        CFrameWnd* pFrame = new CFrameWnd;
        pFrame->Create(NULL, pszTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, cx, cy), NULL, NULL, 0, &context);
        pFrame->RecalcLayout();
        CView* pView = (CView*)pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        pView->OnInitialUpdate();
        BenchPump();
        return std::make_pair(pFrame, pView);
    };
    int nResult = 0;

    // the week of Pfingsten in Bayern: Pfingstmontag
    {
        app.m_doc.SelectDay(2026, 5, 27);
        auto week = makeFrame(RUNTIME_CLASS(CViewDays), "Wochenansicht", 1024, 768);
        CViewDays* pView = (CViewDays*)week.second;
        pView->m_nMode = 1;
        pView->SetDayCountByMode();
        pView->OnInitialUpdate();
        BenchPump();
        const auto ways = Paired([&](int nWay) {
            settings.m_nHolidayRegion = nWay == 0 ? CHolidays::kNone : CHolidays::kBY;
            app.m_doc.UpdateAllViews(NULL, 0);
        });
        const long nMonday = pView->m_grid.GetStartDate();
        const BenchFigures part = BenchTime(kRuns, [&] {
            pView->m_grid.ClearHolidays();
            std::vector<CHolidays::Day> holidays;
            GetViewHolidays(nMonday, nMonday + 6, holidays);
            for (const CHolidays::Day& holiday : holidays)
                pView->m_grid.SetDayHoliday(holiday.nSerial, holiday.strName);
        });
        nResult |= Report("week view reload, Pfingsten 2026 (Bayern)", ways, part.dMedian);
        week.first->DestroyWindow();
        BenchPump();
    }

    // December in Bayern: both days of Christmas and Neujahr
    {
        app.m_doc.SelectDay(2026, 12, 14);
        auto monthView = makeFrame(RUNTIME_CLASS(CViewMonth), "Monatsansicht", 1024, 768);
        CViewMonth* pView = (CViewMonth*)monthView.second;
        const auto ways = Paired([&](int nWay) {
            settings.m_nHolidayRegion = nWay == 0 ? CHolidays::kNone : CHolidays::kBY;
            app.m_doc.UpdateAllViews(NULL, 0);
        });
        const long nFirstShown = pView->m_calendar.GetFirstDay(), nLastShown = pView->m_calendar.GetLastDay();
        const BenchFigures part = BenchTime(kRuns, [&] {
            std::vector<CHolidays::Day> holidays;
            GetViewHolidays(nFirstShown, nLastShown, holidays);
            for (const CHolidays::Day& holiday : holidays)
                pView->m_calendar.SetDayHoliday(holiday.nSerial, holiday.strName);
        });
        nResult |= Report("month view reload, December 2026 (Bayern)", ways, part.dMedian);
        monthView.first->DestroyWindow();
        BenchPump();
    }

    // the navigator in Berlin, March and April: Karfreitag, Ostermontag (and Frauentag, a Sunday)
    {
        app.m_doc.SelectDay(2026, 3, 10);
        auto navigator = makeFrame(RUNTIME_CLASS(CViewMonthCalendar), "Datumsnavigator", 420, 240);
        CViewMonthCalendar* pView = (CViewMonthCalendar*)navigator.second;
        const auto ways = Paired([&](int nWay) {
            settings.m_nHolidayRegion = nWay == 0 ? CHolidays::kNone : CHolidays::kBE;
            for (CctMonth* pCalendar : {&pView->m_left, &pView->m_right})
                pCalendar->SetHolidayColor(nWay == 0 ? -1 : (long)kViewHolidayColor);
            app.m_doc.UpdateAllViews(NULL, 0);
            pView->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        });
        const BenchFigures part = BenchTime(kRuns, [&] {
            for (CctMonth* pCalendar : {&pView->m_left, &pView->m_right}) {
                const int nYear = pCalendar->GetYear(), nMonth = pCalendar->GetMonth();
                const long nFirstDay = CHolidays::Serial(nYear, nMonth, 1);
                std::vector<CHolidays::Day> holidays;
                GetViewHolidays(nFirstDay, nFirstDay + CDateValue::DaysInMonth(nMonth, nYear) - 1, holidays);
                for (const CHolidays::Day& holiday : holidays)
                    pCalendar->SetDayHoliday((short)(holiday.nSerial - nFirstDay + 1), TRUE);
            }
        });
        nResult |= Report("navigator reload and repaint, March 2026 (Berlin)", ways, part.dMedian);
        navigator.first->DestroyWindow();
        BenchPump();
    }

    app.m_pController = NULL;
    controller.reset();
    session.reset();
    RemoveBenchFolder(path);
    CtlJobClose();
    return nResult;
}
