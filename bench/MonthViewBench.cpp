// The month view's reload at 42 days x 50 appointments (goal 250 ms under Wine), split into the
// reads of the day index walk and the grid calls, and the navigator's marks of two months at 50
// appointments a day (goal 50 ms). The views run in frames of 1024 x 768 with the real controls on
// a schedule table of the benchmark's own.
#include <afxwin.h>
#include <afxdisp.h>

#include <stdio.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchModelTable.h"
#include "BenchRuns.h"
#include "BenchTable.h"
#include "CAppSettings.h"
#include "CBenchApp.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "CDbSession.h"
#include "CServedClassObject.h"
#include "CViewMonth.h"
#include "CViewMonthCalendar.h"
#include "qzcontrols.h"
#include "vlCT11.h"

namespace {

// An odd number of runs gives a median that is one of the measured runs, so a single slow run does
// not decide the verdict.
const int kRuns = 7;
// Taken with its date, the number counts days from 01.01.1900 as day 0; the OLE date of the same
// day would be 40203.
const long kFirst = 40201; // 25.01.2010, the first day the month view shows for February 2010
// Six full weeks, Monday 25.01. to Sunday 07.03.2010, days 40201 to 40242. Writing the rows, the
// reads and the grid calls all use this same range.
const int kDays = 42;

} // namespace

// Exit code 1 means the setup failed, 2 that the median of the month reload or of the navigator
// marks missed its goal, 0 that both met it.
int main()
{
    CBenchApp app(2010, 2, 10);
    AfxWinInit(GetModuleHandleA(NULL), NULL, GetCommandLineA(), SW_SHOW);
    AfxOleInit();
    AfxEnableControlContainer();
    CtlJobOpen();
    // Declared at the level of main so that both objects outlive the frames whose views use the
    // controls.
    afxtest::CServedClassObject calendarControl, monthControl;
    if (!calendarControl.Serve(QZ_CALEND_DLL, CLSID_QzCalendar) || !monthControl.Serve(QZ_MONTH_DLL, CLSID_QzMonth)) {
        printf("qzCalend.dll or qzmonth.dll not served\n");
        return 1;
    }
    app.m_users.m_strCurrentUser = "Anna";
    app.CreateSettings();
    const int nPerDay = 50;
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    std::string path = std::string(szTemp) + "ox_month_bench_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(path.c_str(), NULL);
    std::unique_ptr<CDbSession> session = std::make_unique<CDbSession>();
    if (!WriteStaggeredDays(*session, path, kFirst, kDays, nPerDay)) {
        printf("the rows could not be written\n");
        return 1;
    }
    auto controller = StartModelController(path, "Anna");
    app.m_pController = controller.get();

    // The frame creates the view from the context during Create. OnInitialUpdate is called by hand
    // because Create alone does not trigger it. The frame is made with new and frees itself when
    // its window is destroyed, so callers end it with DestroyWindow and must not delete it.
    auto makeFrame = [&](CRuntimeClass* pClass, const char* pszTitle) {
        CCreateContext context;
        context.m_pNewViewClass = pClass;
        context.m_pCurrentDoc = &app.m_doc;
        CFrameWnd* pFrame = new CFrameWnd;
        pFrame->Create(NULL, pszTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1024, 768), NULL, NULL, 0, &context);
        pFrame->RecalcLayout();
        CView* pView = (CView*)pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        pView->OnInitialUpdate();
        BenchPump();
        return std::make_pair(pFrame, pView);
    };
    int nResult = 0;
    printf("median (slowest) of %d runs, %d appointments a day\n", kRuns, nPerDay);

    auto month = makeFrame(RUNTIME_CLASS(CViewMonth), "Monatsansicht");
    CViewMonth* pMonth = (CViewMonth*)month.second;
    const BenchFigures reload = BenchTime(kRuns, [&] { app.m_doc.UpdateAllViews(NULL, 0); });
    // the halves apart: the reads of the positions a day's cell takes, then the grid's calls
    const BenchFigures reads = BenchTime(kRuns, [&] {
        // At most four entries a day are read although 50 are stored, so a run makes up to 42 x 4
        // = 168 reads.
        for (long nDay = kFirst; nDay < kFirst + kDays; ++nDay) {
            POSITION pos = controller->GetDayItemHeadPosition(nDay);
            for (int i = 0; i < 4 && pos != NULL; ++i) {
                CDataAppointment entry;
                controller->GetNextDayAppointment(nDay, pos, entry, FALSE);
            }
        }
    });
    const BenchFigures calls = BenchTime(kRuns, [&] {
        // Clearing first makes every run fill an empty grid. The texts are constants, so no table
        // read gets into this figure: one clearing and 42 x 7 = 294 calls.
        pMonth->m_calendar.ClearDays();
        for (long nDay = kFirst; nDay < kFirst + kDays; ++nDay) {
            pMonth->m_calendar.SetDayLineText1(nDay, "08:00 Besprechung Vertrieb 1");
            pMonth->m_calendar.SetDayLineColor1(nDay, 0xE1FFFF);
            pMonth->m_calendar.SetDayLineText2(nDay, "09:00 Besprechung Vertrieb 2");
            pMonth->m_calendar.SetDayLineColor2(nDay, 0xE1FFFF);
            pMonth->m_calendar.SetDayLineText3(nDay, "10:00 Besprechung Vertrieb 3");
            pMonth->m_calendar.SetDayLineColor3(nDay, 0xE1FFFF);
            pMonth->m_calendar.SetDayImage(nDay, 15);
        }
    });
    printf("month view %d days: reload %7.1f ms (%7.1f)  reads %7.1f ms  grid calls %7.1f ms  goal 250 ms  %s\n", kDays,
           reload.dMedian, reload.dSlowest, reads.dMedian, calls.dMedian, reload.dMedian <= 250 ? "met" : "MISSED");
    if (reload.dMedian > 250)
        nResult = 2;
    // This also destroys the view, so pMonth is invalid from here on. With it gone, the next
    // UpdateAllViews reaches the navigator alone and its time holds no month reload.
    month.first->DestroyWindow();
    BenchPump();

    auto navigator = makeFrame(RUNTIME_CLASS(CViewMonthCalendar), "Datumsnavigator");
    const BenchFigures marks = BenchTime(kRuns, [&] { app.m_doc.UpdateAllViews(NULL, 0); });
    printf("navigator marks of two months: %7.1f ms (%7.1f)  goal 50 ms  %s\n", marks.dMedian, marks.dSlowest,
           marks.dMedian <= 50 ? "met" : "MISSED");
    if (marks.dMedian > 50)
        nResult = 2;
    navigator.first->DestroyWindow();
    BenchPump();

    // The application holds only a raw pointer, so it is cleared before the controller is freed.
    // Controller and session both go before the folder with their table is removed.
    app.m_pController = NULL;
    controller.reset();
    session.reset();
    RemoveBenchFolder(path);
    CtlJobClose();
    return nResult;
}
