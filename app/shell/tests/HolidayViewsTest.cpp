// The public holidays in the day and week view, the month view and the navigator, on the real
// calendar controls in frames of the test's own: each view shows the holidays of the region the
// settings hold, read back from its control day by day, follows a change of the region with the
// next update (as "Konfiguration" and the scripts make it) without a new view, and leaves no
// holiday of the former region behind. Screenshots of Pfingsten's week and December in Bayern and
// of the navigator in Berlin in March 2026 (build/shots/holidays).
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxdisp.h>

#include <memory>
#include <string>
#include <vector>

#include "CAppSettings.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "CHolidays.h"
#include "CTestDataApp.h"
#include "CTestViewDocument.h"
#include "CViewDays.h"
#include "CViewMonth.h"
#include "CViewMonthCalendar.h"
#include "CViewSubSplitter.h"
#include "ControllerTestKit.h"
#include "DataTestKit.h"
#include "DaySerials.h"
#include "OleTestSupport.h"
#include "TestKit.h"
#include "ViewHolidays.h"
#include "qzcontrols.h"
#include "vlCT11.h"

namespace {

using controllertest::Entry;
using datatest::Day;
using datatest::DayText;

// The current user of the app, the owner of the table that Write fills and the user the controller
// is made for; the three must agree so that the written entries belong to the user whose calendar
// is opened.
const char kUser[] = "Anna";

// Both ways of choosing a day end in SelectDay, so a day picked through the overridden call and
// one set by the test as text take the same path.
class CHolidaysTestDoc : public CTestViewDocument {
public:
    void SetViewDay(int nYear, int nMonth, int nDay) override { SelectDay(nYear, nMonth, nDay); }
    // The text has to be "yyyy-mm-dd"; it is turned into a day serial first and then split into
    // year, month and day again.
    void SetViewDay(const char* pszDate)
    {
        CDateValue date(Day(pszDate), 0);
        SelectDay(date.GetYear(), date.GetMonth(), date.GetDay());
    }
};

class CHolidaysTestApp : public CTestDataApp {
public:
    CDataUserSource* GetUserSource() override
    {
        // The casts give both branches one type, which the conditional operator needs. Until Start
        // has set a controller the plain user list answers, which is all the first test uses.
        return m_pController != NULL ? (CDataUserSource*)m_pController : (CDataUserSource*)&m_users;
    }
    CDataDocument* GetDocument() override { return m_pDocument; }
    // Not owned: Start points it at the fixture's controller, and TearDown clears it before that
    // controller is destroyed.
    CDataController* m_pController = NULL;
    CHolidaysTestDoc* m_pDocument = NULL;
};

// The values also index the views array of the first test, so day and week have a slot each
// although both are shown by CViewDays.
enum ViewKind { kDay, kWeek, kMonth, kNavigator };

class HolidayViewsTest : public datatest::DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // Paired with CtlJobClose at the end of TearDown, so the job stays open for the whole life
        // of the controls.
        CtlJobOpen();
        m_app.m_users.m_strCurrentUser = kUser;
        m_app.CreateSettings();
        m_app.m_pDocument = &m_doc;
        m_strPath = m_dir->Path() + "\\";
        m_log.SetDialogAnswers("");
        // The three control classes have to be served before the first view is made, since the
        // views create their controls from them. A failed ASSERT here makes gtest skip the test
        // body, while TearDown still runs.
        ASSERT_TRUE(m_grid.Serve(QZ_MDAY_DLL, CLSID_QzMultiDay));
        ASSERT_TRUE(m_month.Serve(QZ_MONTH_DLL, CLSID_QzMonth));
        ASSERT_TRUE(m_calendar.Serve(QZ_CALEND_DLL, CLSID_QzCalendar));
    }
    // Takes things down in the reverse order of their use: first the windows, whose views refer to
    // the document, the app and the controller, then the controller, and last the class objects
    // and the job the controls depended on.
    void TearDown() override
    {
        // Destroying the window is enough, since an MFC frame deletes itself once its window is
        // gone; a delete here would free it twice.
        for (CFrameWnd* pFrame : m_frames)
            if (::IsWindow(pFrame->GetSafeHwnd()))
                pFrame->DestroyWindow();
        m_frames.clear();
        // Lets messages still queued by the closing windows run while the controller is alive.
        oxtest::PumpMessages();
        m_app.m_pController = NULL;
        m_controller.reset();
        m_grid.Revoke();
        m_month.Revoke();
        m_calendar.Revoke();
        CtlJobClose();
    }

    // Puts the entries straight into the user's table, without a controller. The table is a local,
    // so it is gone again before Start makes a controller on the same path.
    void Write(const std::vector<Entry>& entries)
    {
        CTerminTable table(m_session.get(), FALSE);
        table.SetUserName(kUser);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        for (const Entry& e : entries) {
            // A fresh buffer for each entry, so no field of the previous one, such as its place,
            // can carry over.
            CTerminRecordBuffer row(&table);
            ASSERT_EQ(0, row.AttachFields());
            CDataAppointment a = controllertest::Record(e);
            row.PutAppointment(a);
            ASSERT_EQ(0, row.WriteRecord()) << e.subject;
            row.UnlockRecord();
        }
    }
    // Call it after Write, as the screenshot test does. From here on GetUserSource hands out the
    // controller instead of the plain user list.
    void Start()
    {
        m_controller = std::make_unique<CDataController>(m_strPath.c_str(), kUser, &m_timers, &m_timings);
        m_controller->SetFilterUser("");
        m_app.m_pController = m_controller.get();
    }

    // A frame of the size whose only view is of the class, put in place as the inner frame does it
    // (the day and week view in its mode).
    template <class TView> TView* MakeView(CRuntimeClass* pClass, const char* pszTitle, int cx, int cy, int nMode = -1)
    {
        // The frame creates its view itself, from the class and document named in this context,
        // while Create is running.
        CCreateContext context;
        context.m_pNewViewClass = pClass;
        context.m_pCurrentDoc = &m_doc;
        CFrameWnd* pFrame = new CFrameWnd;
        if (!pFrame->Create(NULL, pszTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, cx, cy), NULL, NULL, 0, &context))
            return NULL;
        // Noted only once the window exists, and before the view is looked up, so TearDown also
        // closes a frame whose view turns out to be of the wrong class.
        m_frames.push_back(pFrame);
        pFrame->RecalcLayout();
        // TRUE restricts the search to permanent MFC objects; a temporary wrapper would never be a
        // TView, and the cast would yield NULL.
        TView* pView = dynamic_cast<TView*>(pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        if (pView == NULL)
            return NULL;
        pFrame->SetActiveView(pView, FALSE);
        // Called by hand because InitialUpdateFrame, which would otherwise trigger it, is not used
        // for these frames.
        pView->OnInitialUpdate();
        // The mode can only be set once the view exists, so the day count is derived from it and
        // the initial update is run again with that count. Other view classes never look at nMode,
        // hence its default of -1.
        if (CViewDays* pDays = dynamic_cast<CViewDays*>(pView)) {
            pDays->m_nMode = nMode;
            pDays->SetDayCountByMode();
            pDays->OnInitialUpdate();
        }
        oxtest::PumpMessages();
        return pView;
    }

    // The holidays a view's control shows, as "yyyy-mm-dd name" (the navigator's: its days marked).
    std::vector<std::string> Shown(ViewKind kind, CView* pView)
    {
        // Days without a holiday are left out, so an empty result means that the control shows
        // none. The kind must match the class of the view, as the static_casts below do not check
        // it.
        std::vector<std::string> shown;
        auto add = [&](long nSerial, const CString& strName) {
            if (!strName.IsEmpty())
                shown.push_back(DayText(nSerial) + " " + (LPCTSTR)strName);
        };
        if (kind == kDay || kind == kWeek) {
            CMultiDay& grid = static_cast<CViewDays*>(pView)->m_grid;
            // The range starts at the control's own first day, not at the document's day: for
            // Wednesday 2026-05-27 the week runs from Monday the 25th to Sunday the 31st, so
            // Pfingstmontag is in it and Pfingstsonntag, the 24th, is not.
            const long nFirst = grid.GetStartDate();
            for (long nDay = nFirst; nDay < nFirst + (kind == kWeek ? 7 : 1); ++nDay)
                add(nDay, grid.GetDayHoliday(nDay));
        } else if (kind == kMonth) {
            // Covers the whole visible grid, including days of the neighbouring months; that is
            // how 2027-01-01 comes into December and 2026-10-31 into November.
            CctCalendar& calendar = static_cast<CViewMonth*>(pView)->m_calendar;
            for (long nDay = calendar.GetFirstDay(); nDay <= calendar.GetLastDay(); ++nDay)
                add(nDay, calendar.GetDayHoliday(nDay));
        } else {
            CViewMonthCalendar* pNavigator = static_cast<CViewMonthCalendar*>(pView);
            // This control is asked by day of the month and tells only whether the day is marked,
            // so a fixed word replaces the name. Left before right puts March's days ahead of
            // April's in the result.
            for (CctMonth* pCalendar : {&pNavigator->m_left, &pNavigator->m_right}) {
                const int nYear = pCalendar->GetYear(), nMonth = pCalendar->GetMonth();
                for (int nDay = 1; nDay <= CDateValue::DaysInMonth(nMonth, nYear); ++nDay)
                    if (pCalendar->GetDayHoliday((short)nDay))
                        add(CHolidays::Serial(nYear, nMonth, nDay), "Feiertag");
            }
        }
        return shown;
    }

    // A screenshot of the window's rectangle on the screen, repainted first, in build/shots/holidays.
    void Shot(CWnd* pWnd, const char* pszName)
    {
        // The picture is taken from the screen, so everything, frame included, must be painted
        // before the pixels are read.
        pWnd->GetTopLevelParent()->RedrawWindow(NULL, NULL,
                                               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        oxtest::PumpMessages();
        CRect r;
        pWnd->GetWindowRect(&r);
        // A device context of the whole screen, which is why the rectangle above is in screen
        // coordinates; the window has to be visible and uncovered.
        HDC hdc = ::GetDC(NULL);
        const std::string path = oxtest::SaveShot(hdc, r.left, r.top, r.Width(), r.Height(), "holidays", pszName);
        ::ReleaseDC(NULL, hdc);
        // An EXPECT, so one picture that could not be saved does not stop the ones after it.
        EXPECT_FALSE(path.empty()) << pszName;
    }

    CHolidaysTestApp m_app;
    CHolidaysTestDoc m_doc;
    afxtest::CServedClassObject m_grid, m_month, m_calendar;
    // The controller receives the addresses of these timers and timings, so they are declared
    // before it and outlive it.
    CRecordingTimerLibrary m_timers;
    CControllerTimings m_timings = controllertest::TestTimings();
    std::string m_strPath;
    std::unique_ptr<CDataController> m_controller;
    // Plain pointers, because the frames own themselves; the list exists only so that TearDown can
    // close them.
    std::vector<CFrameWnd*> m_frames;
};

// Each view shows the region's holidays of its days; the cases run one after the other on the
// same views, so each one also shows that the former region's holidays are gone after the update
// "Konfiguration" sends (hint 109), and that the views need no new start.
TEST_F(HolidayViewsTest, EachViewShowsTheHolidaysOfTheRegionInTheSettings)
{
    struct Case {
        ViewKind kind;
        int nRegion;
        const char* pszViewDay;
        std::vector<std::string> expected;
    };
    // The order matters, as each case inherits the view left by the previous one of its kind.
    // Kundentermine play no part; the days are chosen so that a leftover would show: Fronleichnam
    // on 2026-06-04 appears for Bayern and must vanish for the nationwide set in the same week.
    // The day view on 2026-06-05 must not show the holiday of the day before. December's list ends
    // with Neujahr, so the grid is expected to stop before 6 January, also a holiday in Bayern.
    const Case cases[] = {
        {kWeek, CHolidays::kBY, "2026-05-27", {"2026-05-25 Pfingstmontag"}},
        {kWeek, CHolidays::kNone, "2026-05-27", {}},
        {kWeek, CHolidays::kBB, "2026-05-24", {"2026-05-24 Pfingstsonntag"}},
        {kWeek, CHolidays::kBY, "2026-06-03", {"2026-06-04 Fronleichnam"}},
        {kWeek, CHolidays::kNationwide, "2026-06-03", {}},
        {kDay, CHolidays::kBY, "2026-06-04", {"2026-06-04 Fronleichnam"}},
        {kDay, CHolidays::kNW, "2026-06-05", {}},
        {kMonth, CHolidays::kBY, "2026-12-14",
         {"2026-12-25 1. Weihnachtstag", "2026-12-26 2. Weihnachtstag", "2027-01-01 Neujahr"}},
        {kMonth, CHolidays::kSN, "2026-11-02", {"2026-10-31 Reformationstag", "2026-11-18 Buß- und Bettag"}},
        {kMonth, CHolidays::kBY, "2026-11-02", {"2026-11-01 Allerheiligen"}},
        {kMonth, CHolidays::kNationwide, "2026-11-02", {}},
        {kNavigator, CHolidays::kBE, "2026-03-10", {"2026-03-08 Feiertag", "2026-04-03 Feiertag", "2026-04-06 Feiertag"}},
        {kNavigator, CHolidays::kNationwide, "2026-03-10", {"2026-04-03 Feiertag", "2026-04-06 Feiertag"}},
        {kNavigator, CHolidays::kNone, "2026-03-10", {}},
    };
    CAppSettings* pSettings = m_app.GetSettings();
    // Filled on the first case of each kind and reused afterwards.
    CView* views[4] = {};
    for (const Case& c : cases) {
        const std::string strWhat = std::string(CHolidays::GetRegionName(c.nRegion)) + ", " + c.pszViewDay;
        SCOPED_TRACE(strWhat);
        // Region and day are set before a view is made or updated. In the first case of a kind the
        // new view already starts with the region; from the second on, the existing view has to
        // pick it up.
        pSettings->m_nHolidayRegion = c.nRegion;
        m_doc.SetViewDay(c.pszViewDay);
        if (views[c.kind] == NULL) {
            switch (c.kind) {
            case kDay:
            case kWeek:
                views[c.kind] = MakeView<CViewDays>(RUNTIME_CLASS(CViewDays), "Tage", 900, 600, c.kind == kDay ? 0 : 1);
                break;
            case kMonth: views[c.kind] = MakeView<CViewMonth>(RUNTIME_CLASS(CViewMonth), "Monat", 900, 600); break;
            case kNavigator:
                views[c.kind] = MakeView<CViewMonthCalendar>(RUNTIME_CLASS(CViewMonthCalendar), "Navigator", 420, 240);
                break;
            }
            ASSERT_NE(nullptr, views[c.kind]);
        }
        // NULL as the sender means that no view is left out, so the views of the other kinds
        // receive the hint as well.
        m_doc.UpdateAllViews(NULL, 109);
        EXPECT_EQ(c.expected, Shown(c.kind, views[c.kind]));
    }
    // the colour of Sundays and holidays was given to each control
    struct Colour {
        CWnd* pControl;
        DISPID dispid;
    };
    // The property id goes with the control, not with the view: the month view holds a
    // CctCalendar, the navigator two CctMonth controls that are checked separately. The day view
    // is omitted, being the same class as the week view. The casts rely on the cases above having
    // made all these views.
    const Colour colours[] = {
        {&static_cast<CViewDays*>(views[kWeek])->m_grid, QZ_MDAY_HOLIDAYCOLOR},
        {&static_cast<CViewMonth*>(views[kMonth])->m_calendar, QZ_CALEND_HOLIDAYCOLOR},
        {&static_cast<CViewMonthCalendar*>(views[kNavigator])->m_left, QZ_MONTH_HOLIDAYCOLOR},
        {&static_cast<CViewMonthCalendar*>(views[kNavigator])->m_right, QZ_MONTH_HOLIDAYCOLOR},
    };
    for (const Colour& c : colours) {
        long nColour = 0;
        c.pControl->GetProperty(c.dispid, VT_I4, &nColour);
        EXPECT_EQ((long)kViewHolidayColor, nColour) << c.dispid;
    }
}

// The week of Pfingsten and December 2026 in Bayern as the working area shows them (the week view
// with the navigator beside it, the month view; today is 14 December 2026 on the machine these
// shots were first looked at, so December shows today's mark beside the holidays), and the
// navigator alone in Berlin in March 2026 with April beside it.
TEST_F(HolidayViewsTest, Screenshots)
{
    // Times are minutes since midnight: 600 to 840 is 10:00 to 14:00, and 0 to 1439 fills the day
    // up to 23:59.
    struct Item {
        const char* day;
        const char* subject;
        int nStart, nEnd;
        const char* place;
        bool remind;
    };
    const Item items[] = {
        {"2026-05-25", "Radtour mit der Familie", 600, 840, "Ammersee", false},
        {"2026-05-26", "Kundentermin Fa. Huber", 660, 750, "Büro Süd", true},
        {"2026-05-26", "Teambesprechung", 540, 600, "Raum 4", false},
        {"2026-05-27", "Teambesprechung", 540, 600, "Raum 4", false},
        {"2026-05-27", "Angebot Stadtwerke prüfen", 840, 930, "", false},
        {"2026-05-28", "Projektreview", 780, 900, "Raum 2", true},
        {"2026-05-29", "Urlaubsplanung", 660, 690, "", false},
        {"2026-05-30", "Wochenmarkt", 540, 600, "Viktualienmarkt", false},
        {"2026-05-31", "Bergwanderung", 0, 1439, "Wendelstein", false},
        {"2026-06-04", "Prozession", 540, 660, "", false},
        {"2026-12-03", "Weihnachtsfeier Abteilung", 1080, 1260, "Kantine", false},
        {"2026-12-08", "Jahresgespräch Müller", 600, 660, "", true},
        {"2026-12-14", "Budget 2027", 540, 660, "Raum 1", false},
        {"2026-12-17", "Zahnarzt", 900, 960, "", true},
        {"2026-12-18", "Weihnachtsfeier Firma", 1110, 1380, "Hofbräuhaus", false},
        {"2026-12-24", "Heiligabend bei den Eltern", 960, 1320, "Freising", false},
        {"2026-12-25", "Gänsebraten bei Oma", 720, 900, "", true},
        {"2026-12-26", "Spaziergang", 840, 960, "", false},
        {"2026-12-31", "Silvester bei Jens", 1200, 1439, "", false},
        {"2027-01-06", "Sternsinger", 600, 660, "", false},
        {"2026-03-03", "Elternabend", 1170, 1260, "Schule", false},
        {"2026-03-10", "Zahnarzt", 900, 960, "", true},
        {"2026-03-10", "Steuerberater", 1020, 1080, "", false},
        {"2026-03-19", "Messe", 0, 1439, "", false},
        {"2026-04-02", "Ostereinkauf", 1020, 1080, "", false},
    };
    std::vector<Entry> entries;
    for (const Item& item : items) {
        Entry e{item.subject};
        // Each item begins and ends on the same day, so one date serves for both.
        e.start = e.end = item.day;
        e.startTime = item.nStart;
        e.endTime = item.nEnd;
        e.place = item.place;
        e.remind = item.remind;
        entries.push_back(e);
    }
    // The entries must be in the table before the controller is started on it.
    Write(entries);
    Start();
    CAppSettings* pSettings = m_app.GetSettings();
    pSettings->m_nWidthDayView = 0;
    pSettings->m_nHeightMonthCal = 0;
    pSettings->m_nHolidayRegion = CHolidays::kBY;

    // the working area at 1024 x 768
    m_doc.SetViewDay("2026-05-25");
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CViewSubSplitter);
    context.m_pCurrentDoc = &m_doc;
    CFrameWnd* pFrame = new CFrameWnd;
    CRect rect(0, 0, 1024, 768);
    ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CLIENTEDGE);
    // The adjusted rectangle grows outwards from a client area of 1024 x 768, so its left and top
    // are negative; shifting it back to 0, 0 keeps the size and brings the title bar onto the
    // screen.
    rect.OffsetRect(-rect.left, -rect.top);
    ASSERT_TRUE(pFrame->Create(NULL, "Termine - Wochenansicht", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, NULL, NULL, 0,
                               &context));
    m_frames.push_back(pFrame);
    // Reaches all views below the splitter, where MakeView has just one to initialise by hand.
    pFrame->InitialUpdateFrame(&m_doc, TRUE);
    pFrame->RecalcLayout();
    oxtest::PumpMessages();
    CViewSubSplitter* pInner =
        dynamic_cast<CViewSubSplitter*>(CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(nullptr, pInner);
    // The pane is fetched only after the mode is set, here and for the month below, since the mode
    // decides which view class sits in it.
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    CViewDays* pWeek = dynamic_cast<CViewDays*>(pInner->GetSplitter().GetPane(0, 0));
    ASSERT_NE(nullptr, pWeek);
    // 480 minutes is 8:00, which brings the working hours and the morning entries into the
    // picture.
    pWeek->m_grid.SetTopMinute(480);
    // Checked before the shot, so no picture is saved of a week with the wrong holidays.
    ASSERT_EQ(std::vector<std::string>{"2026-05-25 Pfingstmontag"}, Shown(kWeek, pWeek));
    Shot(pFrame, "week-pfingsten-bayern");

    m_doc.SetViewDay("2026-12-14");
    pFrame->SetWindowText("Termine - Monatsansicht");
    pInner->SetViewMode(CViewSubSplitter::modeMonth);
    CViewMonth* pMonth = dynamic_cast<CViewMonth*>(pInner->GetSplitter().GetPane(0, 0));
    ASSERT_NE(nullptr, pMonth);
    ASSERT_EQ(3u, Shown(kMonth, pMonth).size());
    Shot(pFrame, "month-december-bayern");

    // No update is sent this time: the navigator is made afterwards and reads the region as it
    // starts.
    pSettings->m_nHolidayRegion = CHolidays::kBE;
    m_doc.SetViewDay("2026-03-10");
    CViewMonthCalendar* pNavigator =
        MakeView<CViewMonthCalendar>(RUNTIME_CLASS(CViewMonthCalendar), "Datumsnavigator", 420, 240);
    ASSERT_NE(nullptr, pNavigator);
    ASSERT_EQ(3u, Shown(kNavigator, pNavigator).size());
    // Only the view's own rectangle is taken, without the title bar of its frame; the two earlier
    // shots show the whole frame.
    Shot(pNavigator, "navigator-berlin-march-2026");
}

} // namespace
