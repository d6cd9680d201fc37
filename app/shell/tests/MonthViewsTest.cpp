// The month view and the month-calendar navigator: the shown range, each day's lines and pictures,
// the day tip, selection and keys, the navigator's calendars, marks and layout; screenshots of a
// month.
#include "ViewsTestKit.h"

#include "CBalloonTip.h"

namespace viewstest {
namespace {


class MonthViewsTest : public ViewsTest {
protected:
    // A frame of 1024 x 768 whose only view is of the class, put in place as the frames do it.
    template <class TView> TView* MakeView(CRuntimeClass* pClass)
    {
        CCreateContext context;
        context.m_pNewViewClass = pClass;
        context.m_pCurrentDoc = &m_doc;
        m_pFrame = new CFrameWnd;
        if (!m_pFrame->Create(NULL, "Monat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1024, 768), NULL, NULL, 0,
                              &context)) {
            m_pFrame = NULL;
            return NULL;
        }
        m_hFrame = m_pFrame->m_hWnd;
        m_pFrame->RecalcLayout();
        TView* pView = dynamic_cast<TView*>(m_pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        if (pView == NULL)
            return NULL;
        m_pFrame->SetActiveView(pView, FALSE);
        pView->OnInitialUpdate();
        oxtest::PumpMessages();
        return pView;
    }
    CViewMonth* MakeMonthView() { return MakeView<CViewMonth>(RUNTIME_CLASS(CViewMonth)); }
    CViewMonthCalendar* MakeNavigator() { return MakeView<CViewMonthCalendar>(RUNTIME_CLASS(CViewMonthCalendar)); }
    // The calendar's recorded calls whose DISPID is one of the list.
    std::vector<std::wstring> LinesOf(std::initializer_list<int> dispids)
    {
        std::vector<std::wstring> lines;
        for (const std::wstring& line : Lines())
            for (int id : dispids)
                if (line.rfind(std::to_wstring(id) + L" ", 0) == 0)
                    lines.push_back(line);
        return lines;
    }
    static Entry At(const char* subject, const char* day, int nStart)
    {
        Entry e{subject};
        e.start = e.end = day;
        e.startTime = nStart;
        e.endTime = nStart + 30;
        return e;
    }
};

// The shown range: Monday before the first to Sunday after the last; the set-up and reload calls.
TEST_F(MonthViewsTest, TheRangeRunsFromTheMondayBeforeToTheSundayAfterTheMonth)
{
    struct Case {
        const char* pszViewDay;
        long nFirst, nLast;
    };
    const Case cases[] = {
        {"2010-02-10", 40201, 40242}, // February 2010 begins on a Monday and ends on a Sunday
        {"2010-03-15", 40229, 40270}, // March 2010 begins on a Monday: the whole week before
        {"2008-01-13", Day("2007-12-31"), Day("2008-02-03")},
    };
    for (const Case& c : cases) {
        long nFirst = 0, nLast = 0;
        CDateValue date(Day(c.pszViewDay), 0);
        CViewMonth::GetShownRange(date.GetYear(), date.GetMonth(), nFirst, nLast);
        EXPECT_EQ(c.nFirst, nFirst) << c.pszViewDay;
        EXPECT_EQ(c.nLast, nLast) << c.pszViewDay;
    }

    Start();
    m_calendar.Revoke();
    ServeGrid("qzrecorder.dll", CLSID_QzCalendar);
    m_doc.SetViewDay("2010-02-10");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);
    m_pfnReset();
    m_doc.UpdateAllViews(NULL);
    EXPECT_EQ((std::vector<std::wstring>{L"104 method", L"8 put I4=40201", L"7 put I4=40242", L"99 put I2=2010",
                                         L"98 put I2=2", L"118 method I4=40217 BOOL=FALSE ->", L"16 put I4=40217",
                                         L"8 get ->", L"7 get ->"}),
              LinesOf({104, 8, 7, 99, 98, 118, 16}));
    m_pfnReset();
    m_doc.SetViewDay("2010-03-15");
    m_doc.UpdateAllViews(NULL);
    std::vector<std::wstring> puts;
    for (const std::wstring& line : LinesOf({8, 7}))
        if (line.find(L" put ") != std::wstring::npos)
            puts.push_back(line);
    EXPECT_EQ((std::vector<std::wstring>{L"8 put I4=40229", L"7 put I4=40270"}), puts);
}

// A day's cell: three sorted lines on the info colour and the picture of its flags.
TEST_F(MonthViewsTest, EachDayGetsItsSortedLinesAndThePictureOfItsFlags)
{
    const std::wstring info = std::to_wstring(::GetSysColor(COLOR_INFOBK));
    std::vector<Entry> entries = {At("Zahnarzt", "2010-02-01", 570), At("Fr\xfchst\xfc" "ck", "2010-02-01", 480),
                                  At("Vertrieb", "2010-02-01", 840), At("Nachbereitung", "2010-02-01", 960),
                                  At("Post", "2010-02-02", 600)};
    Entry hidden = At("Geheim", "2010-02-03", 600);
    hidden.user = kOther;
    hidden.isPrivate = true;
    Entry reminded = At("Jour fixe", "2010-02-04", 540);
    reminded.remind = true;
    reminded.series = true;
    reminded.end = "2010-02-04";
    reminded.pattern = controllertest::Daily(1);
    entries.push_back(hidden);
    entries.push_back(reminded);
    // a day with an all-day entry: its line has no time and comes before the timed ones
    Entry allDay = At("Betriebsausflug", "2010-02-05", 0);
    allDay.endTime = 1439;
    entries.push_back(allDay);
    entries.push_back(At("Abfahrt", "2010-02-05", 420));
    Write(entries);
    Start().SetFilterUser(""); // every user's entries
    m_calendar.Revoke();
    ServeGrid("qzrecorder.dll", CLSID_QzCalendar);
    m_doc.SetViewDay("2010-02-10");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);

    struct Case {
        const char* pszDay;
        std::vector<std::wstring> lines;
    };
    auto text = [&](int n, long nDay, const wchar_t* psz) {
        return std::to_wstring(127 + n) + L" put I4=" + std::to_wstring(nDay) + L" BSTR=" + psz;
    };
    auto color = [&](int n, long nDay) {
        return std::to_wstring(124 + n) + L" put I4=" + std::to_wstring(nDay) + L" I4=" + info;
    };
    auto image = [](long nDay, int n) { return L"121 put I4=" + std::to_wstring(nDay) + L" I2=" + std::to_wstring(n); };
    const long d1 = Day("2010-02-01"), d2 = Day("2010-02-02"), d3 = Day("2010-02-03"), d4 = Day("2010-02-04");
    const long d5 = Day("2010-02-05");
    const Case cases[] = {
        {"2010-02-01",
         {text(1, d1, L"08:00 Fr\u00fchst\u00fcck"), color(1, d1), text(2, d1, L"09:30 Zahnarzt"), color(2, d1),
          text(3, d1, L"14:00 Vertrieb"), color(3, d1), image(d1, 8)}},
        {"2010-02-02", {text(1, d2, L"10:00 Post"), color(1, d2), image(d2, 0)}},
        {"2010-02-03", {text(1, d3, L"10:00 "), color(1, d3), image(d3, 3)}},
        {"2010-02-04", {text(1, d4, L"09:00 Jour fixe"), color(1, d4), image(d4, 5)}},
        {"2010-02-05", {text(1, d5, L"Betriebsausflug"), color(1, d5), text(2, d5, L"07:00 Abfahrt"), color(2, d5),
                        image(d5, 0)}},
    };
    for (const Case& c : cases) {
        m_pfnReset();
        pView->FillDay(Day(c.pszDay));
        EXPECT_EQ(c.lines, LinesOf({121, 125, 126, 127, 128, 129, 130})) << c.pszDay;
    }
    // a day without entries gets no call
    m_pfnReset();
    pView->FillDay(Day("2010-02-06"));
    EXPECT_EQ(0, m_pfnCount());

    // the picture table: each of the fifteen combinations has its row and bitmap
    EXPECT_EQ(0, CViewMonth::GetPictureIndex(FALSE, FALSE, FALSE, FALSE));
    EXPECT_EQ(15, CViewMonth::GetPictureIndex(TRUE, TRUE, TRUE, TRUE));
    EXPECT_EQ(12, CViewMonth::GetPictureIndex(TRUE, TRUE, FALSE, TRUE));
    EXPECT_EQ(32392u, CViewMonth::GetPictureBitmap(15));
    EXPECT_EQ(157u, CViewMonth::GetPictureBitmap(1));
    // the fifteen pictures were added in the table's order at the set-up
    for (int i = 1; i <= 15; ++i)
        EXPECT_NE(nullptr, ::LoadImageA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(CViewMonth::GetPictureBitmap(i)),
                                         IMAGE_BITMAP, 0, 0, 0))
            << i;
}

// The day tip: "Termine:  n" and every entry's line, sorted, subjects cut to 50 characters; the
// setting rules whether the timer starts at all.
TEST_F(MonthViewsTest, TheDayTipListsEveryEntrySortedWithSubjectsCut)
{
    const std::string strLong(70, 'x');
    Entry allDay = At("Familienfest", "2010-12-25", 0);
    allDay.endTime = 1439;
    Write({At("Zahnarzt", "2010-02-10", 570), At(strLong.c_str(), "2010-02-10", 480), At("Vertrieb", "2010-02-10", 840),
           At("Nachbereitung", "2010-02-10", 960), At("Abendessen", "2010-02-10", 1140), At("Kirche", "2010-12-25", 600),
           allDay});
    CDataController& controller = Start();
    CString strTitle, strBody;
    CViewDayTip::GetTexts(controller, Day("2010-02-10"), strTitle, strBody);
    EXPECT_STREQ(("Termine:  5\n\n08:00  " + std::string(50, 'x') + " \n09:30  Zahnarzt \n14:00  Vertrieb \n"
                  "16:00  Nachbereitung \n19:00  Abendessen \n")
                     .c_str(),
                 (LPCTSTR)strBody);
    EXPECT_EQ(0, strTitle.Find("10.02.2010")) << (LPCTSTR)strTitle;

    // a holiday of the region with an all-day entry: the holiday's name first, the all-day entry
    // without a time before the timed one
    m_app.GetSettings()->m_nHolidayRegion = CHolidays::kNationwide;
    CViewDayTip::GetTexts(controller, Day("2010-12-25"), strTitle, strBody);
    EXPECT_STREQ("1. Weihnachtstag\nTermine:  2\n\nFamilienfest \n10:00  Kirche \n", (LPCTSTR)strBody);
    EXPECT_EQ(0, strTitle.Find("25.12.2010")) << (LPCTSTR)strTitle;
    m_app.GetSettings()->m_nHolidayRegion = CHolidays::kNone;
    CViewDayTip::GetTexts(controller, Day("2010-12-25"), strTitle, strBody);
    EXPECT_STREQ("Termine:  2\n\nFamilienfest \n10:00  Kirche \n", (LPCTSTR)strBody) << "no region, no holiday";

    m_doc.SetViewDay("2010-02-10");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);
    for (BOOL bOn : {FALSE, TRUE}) {
        m_app.GetSettings()->m_bShowDataTip = bOn;
        pView->m_nHoverDay = -1;
        pView->OnDayHover(Day("2010-02-10"));
        EXPECT_EQ(bOn ? Day("2010-02-10") : -1, pView->m_nHoverDay) << bOn;
        MSG msg;
        const DWORD dwStart = GetTickCount();
        BOOL bTimer = FALSE;
        while (!bTimer && GetTickCount() - dwStart < (bOn ? 5000u : 300u)) {
            bTimer = ::PeekMessageA(&msg, pView->m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE);
            if (!bTimer)
                ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_TIMER);
        }
        EXPECT_EQ(bOn, bTimer) << "the tip's timer";
        pView->KillTimer(CViewMonth::kTimerDayTip);
    }
    // the cursor outside the view: nothing
    ::SetCursorPos(1200, 1000);
    EXPECT_FALSE(CViewDayTip::Show(pView, Day("2010-02-10"), std::make_shared<bool>(true)));
    // a day of no serial: nothing
    pView->m_nHoverDay = -1;
    pView->OnDayHover(0);
    EXPECT_EQ(-1, pView->m_nHoverDay);
}

// The month view and the navigator replaced while their day tip dispatches the waiting messages
// (a double click on a day, a click on the view bar) show no balloon and read nothing of the
// freed view: the frees of the test fill what they free.
TEST_F(MonthViewsTest, AViewReplacedWhileItsDayTipWaitsShowsNoBalloonAndReadsNothingFreed)
{
    Write({At("Zahnarzt", "2010-02-10", 570)});
    Start();
    m_app.GetSettings()->m_bShowDataTip = TRUE;
    m_doc.SetViewDay("2010-02-10");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RunWhilePumped;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "ViewsTestWhilePumpedMonth";
    RegisterClassA(&wc);
    struct Case {
        const char* pszView;
        std::function<CView*()> make;
        std::function<void(CView*)> hover;
    };
    const Case cases[] = {
        {"month view", [&] { return (CView*)MakeMonthView(); },
         [](CView* p) { static_cast<CViewMonth*>(p)->OnDayHover(Day("2010-02-10")); }},
        {"navigator", [&] { return (CView*)MakeNavigator(); },
         [](CView* p) {
             short nDay = 10;
             static_cast<CViewMonthCalendar*>(p)->DayHover(TRUE, &nDay);
         }},
    };
    for (const Case& c : cases) {
        CView* pView = c.make();
        ASSERT_NE(nullptr, pView) << c.pszView;
        CRect rect;
        pView->GetClientRect(&rect);
        pView->ClientToScreen(&rect);
        ::SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);
        HWND hHelper = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        ASSERT_NE(nullptr, hHelper);
        c.hover(pView);
        MSG timer = {};
        const DWORD dwStart = GetTickCount();
        while (!::PeekMessageA(&timer, pView->m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE) &&
               GetTickCount() - dwStart < oxtest::Scaled(5000))
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_TIMER);
        ASSERT_EQ((UINT)WM_TIMER, timer.message) << c.pszView;
        ASSERT_EQ((WPARAM)4, timer.wParam) << c.pszView;
        // the tip's timer is handled while a message that takes the view away waits
        bool bGone = false;
        g_whilePumped = [&] {
            m_pFrame->DestroyWindow();
            m_pFrame = NULL;
            bGone = true;
        };
        ::PostMessageA(hHelper, WM_APP, 0, 0);
        g_bFillFreed = true;
        ::DispatchMessageA(&timer);
        g_bFillFreed = false;
        EXPECT_TRUE(bGone) << c.pszView << ": gone while the tip dispatched";
        for (int i = 0; i < 10; ++i) {
            oxtest::PumpMessages();
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        }
        EXPECT_EQ(nullptr, ::FindWindowA("BalloonHelpClass", NULL)) << c.pszView << ": no balloon";
        if (HWND hBalloon = ::FindWindowA("BalloonHelpClass", NULL))
            ::DestroyWindow(hBalloon);
        ::DestroyWindow(hHelper);
    }
    ::SetCursorPos(1200, 1000);
}

// Selecting a day sets the view date without an update; opening it asks for the day view.
TEST_F(MonthViewsTest, ASelectedDayBecomesTheViewDateAndAnOpenedOneGoesToTheDayView)
{
    Start();
    m_doc.SetViewDay("2010-02-10");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);
    static int s_nMode = -1;
    CViewMonth::s_pfnSelectViewMode = [](int nMode) { s_nMode = nMode; };
    pView->OnDaySelected(Day("2010-02-17"));
    EXPECT_EQ(17, m_doc.m_nDay);
    EXPECT_EQ(-1, s_nMode);
    pView->OnDayOpened(Day("2010-02-18"));
    EXPECT_EQ(18, m_doc.m_nDay);
    EXPECT_EQ(0, s_nMode);
    CViewMonth::s_pfnSelectViewMode = NULL;
}

// The grid's text line of a day as the grid holds it ("" for none).
std::string GridLine(CctCalendar& grid, long nDay, int nLine)
{
    IDispatch* pDispatch = NULL;
    grid.GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch);
    afxtest::CallResult r;
    afxtest::Call(r, pDispatch, QZ_CALEND_DAYLINETEXT1 + nLine - 1, DISPATCH_PROPERTYGET, {Var::I4(nDay)});
    pDispatch->Release();
    if (r.hr != S_OK || r.result.v.vt != VT_BSTR)
        return "";
    CString str(r.result.v.bstrVal);
    return (LPCTSTR)str;
}

// The month view goes to other months: by Bild ab / Bild auf (alone, with Strg or Alt), by Strg or
// Alt with an arrow, by the wheel, by a day of another month chosen in the grid (a grey day
// clicked, an arrow past the grid's edge); the day of the month is kept where the month has it.
TEST_F(MonthViewsTest, KeysTheWheelAndDaysOfOtherMonthsShowTheirMonth)
{
    Write({At("Zahnarzt", "2010-03-10", 570)});
    Start();
    m_doc.SetViewDay("2010-01-31");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);
    const HWND hGrid = pView->m_calendar.m_hWnd;
    auto shows = [&](const char* pszDay) {
        CDateValue day(Day(pszDay), 0);
        long nFirst = 0, nLast = 0;
        CViewMonth::GetShownRange(day.GetYear(), day.GetMonth(), nFirst, nLast);
        std::string strWhy;
        if (m_doc.m_nYear != day.GetYear() || m_doc.m_nMonth != day.GetMonth() || m_doc.m_nDay != day.GetDay())
            strWhy += " view date " + std::to_string(m_doc.m_nDay) + "." + std::to_string(m_doc.m_nMonth) + "." +
                      std::to_string(m_doc.m_nYear);
        if (pView->GetShownMonth() != day.GetMonth() || pView->GetShownYear() != day.GetYear())
            strWhy += " shown month " + std::to_string(pView->GetShownMonth());
        if (pView->m_calendar.GetFirstDay() != nFirst || pView->m_calendar.GetLastDay() != nLast)
            strWhy += " grid from " + std::to_string(pView->m_calendar.GetFirstDay());
        return strWhy.empty() ? std::string(pszDay) : strWhy;
    };
    struct Case {
        const char* pszWhat;
        UINT message;
        WPARAM vk;
        bool bCtrl, bAlt;
        int bTaken; // -1: either
        const char* pszShows;
    };
    const Case cases[] = {
        {"Bild ab (31 January: the last of February)", WM_KEYDOWN, VK_NEXT, false, false, TRUE, "2010-02-28"},
        {"Bild ab", WM_KEYDOWN, VK_NEXT, false, false, TRUE, "2010-03-28"},
        {"Strg+Bild auf", WM_KEYDOWN, VK_PRIOR, true, false, TRUE, "2010-02-28"},
        {"Strg+Bild ab", WM_KEYDOWN, VK_NEXT, true, false, TRUE, "2010-03-28"},
        {"Alt+Bild auf", WM_SYSKEYDOWN, VK_PRIOR, false, true, TRUE, "2010-02-28"},
        {"Strg+Rechts", WM_KEYDOWN, VK_RIGHT, true, false, TRUE, "2010-03-28"},
        {"Alt+Links", WM_SYSKEYDOWN, VK_LEFT, false, true, TRUE, "2010-02-28"},
        {"Alt+Rechts", WM_SYSKEYDOWN, VK_RIGHT, false, true, TRUE, "2010-03-28"},
        // no period keys: the dialog keys hand them to the grid, which moves its selection a day
        {"Rechts alone moves in the grid", WM_KEYDOWN, VK_RIGHT, false, false, -1, "2010-03-29"},
        {"Strg+Alt+Rechts (AltGr)", WM_KEYDOWN, VK_RIGHT, true, true, -1, "2010-03-30"},
    };
    for (const Case& c : cases) {
        const BOOL bTaken = PreTranslateKey(pView, hGrid, c.message, c.vk, c.bCtrl, c.bAlt);
        if (c.bTaken != -1)
            EXPECT_EQ(c.bTaken, bTaken) << c.pszWhat;
        EXPECT_EQ(c.pszShows, shows(c.pszShows)) << c.pszWhat;
    }
    EXPECT_EQ("09:30 Zahnarzt", GridLine(pView->m_calendar, Day("2010-03-10"), 1)) << "the new month filled";

    // the wheel: a notch toward the user goes on, two away go back; half notches add up
    auto wheel = [&](short nDelta) {
        MSG msg = {hGrid, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)nDelta), 0};
        return pView->PreTranslateMessage(&msg);
    };
    EXPECT_TRUE(wheel(-WHEEL_DELTA));
    EXPECT_EQ("2010-04-30", shows("2010-04-30"));
    EXPECT_TRUE(wheel(2 * WHEEL_DELTA));
    EXPECT_EQ("2010-02-28", shows("2010-02-28"));
    EXPECT_TRUE(wheel(-WHEEL_DELTA / 2));
    EXPECT_EQ("2010-02-28", shows("2010-02-28")) << "half a notch";
    EXPECT_TRUE(wheel(-WHEEL_DELTA / 2));
    EXPECT_EQ("2010-03-28", shows("2010-03-28")) << "the second half";

    // a day of another month chosen in the grid: the grey 1 April of the March grid, then an
    // arrow down from the last shown day of April (2 May) past the grid's edge
    pView->OnDaySelected(Day("2010-04-01"));
    EXPECT_EQ("2010-04-01", shows("2010-04-01"));
    pView->OnDaySelected(Day("2010-04-20"));
    EXPECT_EQ("2010-04-20", shows("2010-04-20")) << "a day of the month shown";
    pView->m_calendar.SelectDay(Day("2010-05-02"), FALSE);
    pView->m_calendar.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ("2010-05-09", shows("2010-05-09")) << "the arrow past the grid's edge";

    // the end of the grid's years: nothing moves
    m_doc.SetViewDay("2199-12-15");
    m_doc.UpdateAllViews(NULL);
    EXPECT_TRUE(PreTranslateKey(pView, hGrid, WM_KEYDOWN, VK_NEXT, false, false));
    EXPECT_EQ("2199-12-15", shows("2199-12-15"));
}

// A long property of the grid as the grid holds it.
long GridLong(CctCalendar& grid, DISPID dispid)
{
    IDispatch* pDispatch = NULL;
    grid.GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch);
    afxtest::CallResult r;
    afxtest::Call(r, pDispatch, dispid, DISPATCH_PROPERTYGET, {});
    pDispatch->Release();
    return r.hr == S_OK && r.result.v.vt == VT_I4 ? r.result.v.lVal : -1;
}

// The arrow keys in the grid, within the month and past its edge into the next: the day chosen is
// the one framed (the grid's current day), the day framed before is no longer.
TEST_F(MonthViewsTest, OnlyTheDayTheArrowsChoseIsFramed)
{
    Start();
    m_doc.SetViewDay("2010-01-30");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);
    const struct {
        WPARAM vk;
        const char* pszDay;
    } steps[] = {{VK_RIGHT, "2010-01-31"}, {VK_RIGHT, "2010-02-01"}, {VK_RIGHT, "2010-02-02"},
                 {VK_DOWN, "2010-02-09"}, {VK_LEFT, "2010-02-08"}};
    for (const auto& step : steps) {
        pView->m_calendar.SendMessage(WM_KEYDOWN, step.vk, 0);
        EXPECT_EQ(Day(step.pszDay), GridLong(pView->m_calendar, QZ_CALEND_CURRENTDAY)) << step.pszDay << " framed";
        CDateValue day(Day(step.pszDay), 0);
        EXPECT_EQ(day.GetDay(), m_doc.m_nDay) << step.pszDay;
        EXPECT_EQ(day.GetMonth(), pView->GetShownMonth()) << step.pszDay;
    }
}

// A day tip that shows when the month under it changes goes with it (the cells under it are
// another month's now), and the timer of one that waits ends; a reload of the same month leaves
// the tip. So in the month view (a month on by the keys) and in the navigator (a view date two months on,
// set by another view; a day of the month its right calendar shows changes no month).
TEST_F(MonthViewsTest, TheDayTipGoesWhenTheMonthChanges)
{
    Write({At("Zahnarzt", "2010-02-10", 570)});
    Start();
    struct Case {
        const char* pszView;
        std::function<CView*()> make;
        std::function<void(CView*)> hover; // the mouse at rest on the 10th of the left month
        std::vector<const char*> sameMonths; // view dates another view sets that leave the tip
        std::function<void(CView*)> nextMonth;
    };
    const Case cases[] = {
        {"month view", [&] { return (CView*)MakeMonthView(); },
         [](CView* p) { static_cast<CViewMonth*>(p)->OnDayHover(Day("2010-02-10")); }, {"2010-02-11"},
         [](CView* p) { static_cast<CViewMonth*>(p)->StepMonths(1); }},
        {"navigator", [&] { return (CView*)MakeNavigator(); },
         [](CView* p) {
             short nDay = 10;
             static_cast<CViewMonthCalendar*>(p)->DayHover(TRUE, &nDay);
         },
         {"2010-02-10", "2010-03-10"},
         [&](CView*) {
             int nYear = 0, nMonth = 0, nDay = 0;
             m_doc.GetSelectedDay(nYear, nMonth, nDay);
             m_doc.SetViewDay(nYear, nMonth + 2, 10);
             m_doc.UpdateAllViews(NULL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszView);
        // (the grid's own rest of the mouse starts no tip beside the one shown here)
        m_app.GetSettings()->m_bShowDataTip = FALSE;
        m_doc.SetViewDay("2010-02-10");
        CView* pView = c.make();
        ASSERT_NE(nullptr, pView);
        CRect rect;
        pView->GetClientRect(&rect);
        pView->ClientToScreen(&rect);
        ::SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);
        ASSERT_TRUE(CViewDayTip::Show(pView, Day("2010-02-10"), std::make_shared<bool>(true)));
        HWND hBalloon = NULL;
        ASSERT_TRUE(oxtest::WaitUntil([&] {
            hBalloon = ::FindWindowA("BalloonHelpClass", NULL);
            return hBalloon != NULL && ::IsWindowVisible(hBalloon);
        }, oxtest::Scaled(5000)));
        // (its own end after 5 s stopped: under load the steps may take longer)
        ::KillTimer(hBalloon, CBalloonTip::kFadeInTimer);
        ::KillTimer(hBalloon, CBalloonTip::kTimeoutTimer);
        for (const char* pszDay : c.sameMonths) {
            m_doc.SetViewDay(pszDay);
            m_doc.UpdateAllViews(NULL);
            oxtest::PumpMessages();
            EXPECT_TRUE(::IsWindow(hBalloon)) << pszDay << " shown: the same month";
        }
        c.nextMonth(pView);
        oxtest::PumpMessages();
        EXPECT_FALSE(::IsWindow(hBalloon)) << "another month shown";
        if (::IsWindow(hBalloon))
            ::DestroyWindow(hBalloon);
        // the tip's timer runs, the month changes before it ends: the timer ends with it (the mouse
        // away from the grid, whose own rest on a day of the new month would start it anew)
        ::SetCursorPos(1200, 1000);
        oxtest::PumpMessages();
        m_app.GetSettings()->m_bShowDataTip = TRUE;
        c.hover(pView);
        c.nextMonth(pView);
        MSG timer = {};
        const DWORD dwStart = ::GetTickCount();
        while (!::PeekMessageA(&timer, pView->m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE) &&
               ::GetTickCount() - dwStart < oxtest::Scaled(300))
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_TIMER);
        EXPECT_NE((UINT)WM_TIMER, timer.message) << "the waiting tip's timer";
        m_pFrame->DestroyWindow();
        m_pFrame = NULL;
        oxtest::PumpMessages();
    }
    ::SetCursorPos(1200, 1000);
}

// A click on a grey day shows that day's month at once; the double click it begins opens the day
// clicked first in the day view, not the day that then lies under the mouse.
TEST_F(MonthViewsTest, ADoubleClickOnAGreyDayOpensThatDay)
{
    Start();
    m_doc.SetViewDay("2010-02-10");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);
    static int s_nMode = -1;
    s_nMode = -1;
    CViewMonth::s_pfnSelectViewMode = [](int nMode) { s_nMode = nMode; };
    const long nGrey = Day("2010-03-03"); // in the last week of February's grid
    const CRect rect = TestRect(pView->m_calendar, QZ_CALEND_TEST_DAYRECT, Var::I4(nGrey));
    ASSERT_GT(rect.Width(), 0) << "the grey day is shown";
    const LPARAM lPoint = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
    pView->m_calendar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    pView->m_calendar.SendMessage(WM_LBUTTONUP, 0, lPoint);
    EXPECT_EQ(3, pView->GetShownMonth()) << "the click shows March";
    EXPECT_EQ(-1, s_nMode);
    pView->m_calendar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, lPoint);
    CViewMonth::s_pfnSelectViewMode = NULL;
    EXPECT_EQ(0, s_nMode) << "the day view";
    EXPECT_EQ(3, m_doc.m_nDay) << "3 March, the day clicked first";
    EXPECT_EQ(3, m_doc.m_nMonth);
}

// The navigator: partners follow each other over the year's end, a day the month lacks is
// lowered, a date that is none is ignored.
TEST_F(MonthViewsTest, TheNavigatorsCalendarsFollowEachOther)
{
    Start();
    m_doc.SetViewDay("2010-12-15");
    CViewMonthCalendar* pView = MakeNavigator();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(12, pView->m_left.GetMonth());
    EXPECT_EQ(1, pView->m_right.GetMonth());
    EXPECT_EQ(2011, pView->m_right.GetYear());

    struct Case {
        const char* pszWhat;
        BOOL bLeft;
        short nDay, nMonth, nYear;
        short nDayAfter;           // what the reference holds afterwards
        int nPartnerMonth, nPartnerYear; // 0: unchanged
        int nViewDay;              // the document's day afterwards; 0: unchanged
    };
    const Case cases[] = {
        {"left December", TRUE, 10, 12, 2010, 10, 1, 2011, 10},
        {"right January", FALSE, 5, 1, 2011, 5, 12, 2010, 5},
        {"31 April", TRUE, 31, 4, 2011, 30, 5, 2011, 30},
        {"31 February of a leap year", TRUE, 31, 2, 2012, 29, 3, 2012, 29},
        {"month 13", TRUE, 15, 13, 2011, 1, 0, 0, 0},
        {"year 0", FALSE, 12, 5, 0, 12, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const int nLeftMonth = pView->m_left.GetMonth(), nRightMonth = pView->m_right.GetMonth();
        m_doc.m_nDay = 0;
        short nUnused = 0, nDay = c.nDay, nMonth = c.nMonth, nYear = c.nYear;
        pView->DateChanged(c.bLeft, &nUnused, &nDay, &nMonth, &nYear);
        EXPECT_EQ(c.nDayAfter, nDay) << c.pszWhat;
        CctMonth& partner = c.bLeft ? pView->m_right : pView->m_left;
        if (c.nPartnerMonth != 0) {
            EXPECT_EQ(c.nPartnerMonth, partner.GetMonth()) << c.pszWhat;
            EXPECT_EQ(c.nPartnerYear, partner.GetYear()) << c.pszWhat;
        } else {
            EXPECT_EQ(c.bLeft ? nRightMonth : nLeftMonth, partner.GetMonth()) << c.pszWhat;
        }
        EXPECT_EQ(c.nViewDay, m_doc.m_nDay) << c.pszWhat;
    }
    // a hover or click on a day that is none: nothing
    for (short nBad : {(short)0, (short)40}) {
        short n = nBad;
        pView->m_nHoverDay = -1;
        pView->DayHover(TRUE, &n);
        EXPECT_EQ(-1, pView->m_nHoverDay);
        m_doc.m_nSetViewDay = 0;
        pView->DayClicked(TRUE, &n);
        EXPECT_EQ(0, m_doc.m_nSetViewDay);
    }
}

// A view date set by another view (the day and week views' keys) is shown: selected where a
// calendar shows its month, else the left calendar goes to its month and the right one follows.
TEST_F(MonthViewsTest, TheNavigatorShowsAViewDateOtherViewsSet)
{
    Start();
    m_doc.SetViewDay("2010-12-15");
    CViewMonthCalendar* pView = MakeNavigator();
    ASSERT_NE(nullptr, pView);
    struct Case {
        const char* pszDay;
        int nLeftMonth, nLeftYear, nRightMonth, nRightYear;
        long nSelectedLeft; // the left calendar's selected day serial; 0: the right one's
    };
    const Case cases[] = {
        {"2010-12-22", 12, 2010, 1, 2011, Day("2010-12-22")},
        {"2011-01-05", 12, 2010, 1, 2011, 0},
        {"2011-02-02", 2, 2011, 3, 2011, Day("2011-02-02")},
        {"2010-11-30", 11, 2010, 12, 2010, Day("2010-11-30")},
    };
    for (const Case& c : cases) {
        m_doc.SetViewDay(c.pszDay);
        m_doc.UpdateAllViews(NULL);
        EXPECT_EQ(c.nLeftMonth, pView->m_left.GetMonth()) << c.pszDay;
        EXPECT_EQ(c.nLeftYear, pView->m_left.GetYear()) << c.pszDay;
        EXPECT_EQ(c.nRightMonth, pView->m_right.GetMonth()) << c.pszDay;
        EXPECT_EQ(c.nRightYear, pView->m_right.GetYear()) << c.pszDay;
        if (c.nSelectedLeft != 0)
            EXPECT_EQ(c.nSelectedLeft, pView->m_left.GetDate()) << c.pszDay;
        else
            EXPECT_EQ(Day(c.pszDay), pView->m_right.GetDate()) << c.pszDay;
    }
}

// Marks A / ABA / ABABA for 1, 2 and 3+ entries, today's colours; a narrow navigator hides the
// right calendar but marks it still; its own broadcast reloads it once.
TEST_F(MonthViewsTest, TheNavigatorMarksDaysAndTodayOnBothCalendars)
{
    EXPECT_EQ(0, CViewMonthCalendar::GetMarkCount(0));
    EXPECT_EQ(1, CViewMonthCalendar::GetMarkCount(1));
    EXPECT_EQ(3, CViewMonthCalendar::GetMarkCount(2));
    EXPECT_EQ(5, CViewMonthCalendar::GetMarkCount(3));
    EXPECT_EQ(5, CViewMonthCalendar::GetMarkCount(40));

    const COleDateTime now = COleDateTime::GetCurrentTime();
    CString strToday;
    strToday.Format("%04d-%02d-%02d", now.GetYear(), now.GetMonth(), now.GetDay());
    COleDateTime next = now;
    next.SetDate(now.GetMonth() == 12 ? now.GetYear() + 1 : now.GetYear(), now.GetMonth() == 12 ? 1 : now.GetMonth() + 1, 3);
    CString strNext;
    strNext.Format("%04d-%02d-03", next.GetYear(), next.GetMonth());
    std::vector<Entry> entries = {At("Eins", strToday, 600)};
    for (int i = 0; i < 4; ++i)
        entries.push_back(At("Drei", strNext, 600 + i * 60));
    Write(entries);
    Start();
    m_pfnCount = NULL;
    // the recorder in place of the calendars: their calls are logged
    m_month.Revoke();
    ServeGrid("qzrecorder.dll", CLSID_QzMonth);
    Answer(QZ_MONTH_MARKCOLORA, Var::I4(0xAA));
    Answer(QZ_MONTH_MARKCOLORB, Var::I4(0xBB));
    Answer(QZ_MONTH_MONTH, Var::I2((short)now.GetMonth()));
    Answer(QZ_MONTH_YEAR, Var::I2((short)now.GetYear()));
    m_doc.SetViewDay(strToday);
    CViewMonthCalendar* pView = MakeNavigator();
    ASSERT_NE(nullptr, pView);
    m_pfnReset();
    Answer(QZ_MONTH_MARKCOLORA, Var::I4(0xAA));
    Answer(QZ_MONTH_MARKCOLORB, Var::I4(0xBB));
    Answer(QZ_MONTH_MONTH, Var::I2((short)now.GetMonth()));
    Answer(QZ_MONTH_YEAR, Var::I2((short)now.GetYear()));
    m_doc.UpdateAllViews(NULL);
    const std::wstring strDay = std::to_wstring(now.GetDay());
    std::vector<std::wstring> marks = LinesOf({QZ_MONTH_ADDDAYMARK, QZ_MONTH_DAYBACKCOLOR, QZ_MONTH_DAYTEXTCOLOR});
    // both calendars answer the same month here: each writes today's one mark and colours
    const std::vector<std::wstring> today = {L"126 method I2=" + strDay + L" I4=170 ->",
                                             L"133 put I2=" + strDay + L" I4=" + std::to_wstring(::GetSysColor(COLOR_BTNFACE)),
                                             L"141 put I2=" + strDay + L" I4=" + std::to_wstring(::GetSysColor(COLOR_WINDOWTEXT))};
    std::vector<std::wstring> twice = today;
    twice.insert(twice.end(), today.begin(), today.end());
    EXPECT_EQ(twice, marks);

    // its own broadcast is not applied to it a second time
    m_pfnReset();
    Answer(QZ_MONTH_MONTH, Var::I2((short)now.GetMonth()));
    Answer(QZ_MONTH_YEAR, Var::I2((short)now.GetYear()));
    m_doc.UpdateAllViews(pView);
    EXPECT_EQ(0u, LinesOf({QZ_MONTH_CLEARDAYMARKS}).size());

    // the month after: A, B, A, B, A on the 3rd
    m_pfnReset();
    Answer(QZ_MONTH_MARKCOLORA, Var::I4(0xAA));
    Answer(QZ_MONTH_MARKCOLORB, Var::I4(0xBB));
    Answer(QZ_MONTH_MONTH, Var::I2((short)next.GetMonth()));
    Answer(QZ_MONTH_YEAR, Var::I2((short)next.GetYear()));
    m_doc.UpdateAllViews(NULL);
    std::vector<std::wstring> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(L"126 method I2=3 I4=" + std::wstring(i % 2 == 0 ? L"170" : L"187") + L" ->");
    std::vector<std::wstring> fiveTwice = five;
    fiveTwice.insert(fiveTwice.end(), five.begin(), five.end());
    EXPECT_EQ(fiveTwice, LinesOf({QZ_MONTH_ADDDAYMARK}));
}

// The calendars' sizes: cell width over seven or eight columns, row spacing at least 2, as the
// formulas give them; a narrow navigator shows one calendar.
TEST_F(MonthViewsTest, TheNavigatorsLayoutFollowsTheFormulas)
{
    struct Case {
        int cx, cy;
        BOOL bWeekNumbers;
        short nCellWidth, nSpacing; // computed by hand: ((cx - 4) / cols) - 2, ((cy - 4) / 8 - 13 - 3) / 5
    };
    const Case cases[] = {
        {150, 212, FALSE, (146 / 7) - 2, (26 - 16) / 5},
        {150, 212, TRUE, (146 / 8) - 2, 2},
        {300, 420, FALSE, (296 / 7) - 2, (52 - 16) / 5},
        {300, 420, TRUE, (296 / 8) - 2, (52 - 16) / 5},
        {60, 60, FALSE, (56 / 7) - 2, 2}, // spacing never below 2
        {70000, 100, FALSE, (short)((short)(69996 % 65536) / 7 - 2), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.nCellWidth, CViewMonthCalendar::GetCellWidth(c.cx, c.bWeekNumbers, 1)) << c.cx << " " << c.bWeekNumbers;
        EXPECT_EQ(std::max<short>(c.nSpacing, 2), CViewMonthCalendar::GetRowSpacing(c.cy, 13, 3)) << c.cy;
    }

    Start();
    m_doc.SetViewDay("2010-02-10");
    CViewMonthCalendar* pView = MakeNavigator();
    ASSERT_NE(nullptr, pView);
    const int nDesign = pView->m_rectDesign.Width();
    ASSERT_GT(nDesign, 0);
    pView->MoveWindow(0, 0, 2 * nDesign + 10, 300);
    oxtest::PumpMessages();
    EXPECT_TRUE(pView->m_right.IsWindowVisible());
    pView->MoveWindow(0, 0, 2 * nDesign - 10, 300);
    oxtest::PumpMessages();
    EXPECT_FALSE(pView->m_right.IsWindowVisible());
    CRect rect, client;
    pView->m_left.GetWindowRect(&rect);
    pView->GetClientRect(&client);
    EXPECT_EQ(client.Width(), rect.Width()) << "one calendar fills the view";

    // "HeightMonthCal": the left calendar's height when the navigator goes, unless a layout never
    // applied left a sliver
    for (int cy : {60, 300}) {
        m_app.GetSettings()->m_nHeightMonthCal = 0;
        CViewMonthCalendar* pNavigator = cy == 60 ? pView : nullptr;
        if (pNavigator == nullptr) {
            m_pFrame->DestroyWindow();
            m_pFrame = NULL;
            pNavigator = MakeNavigator();
            ASSERT_NE(nullptr, pNavigator);
        }
        pNavigator->m_left.MoveWindow(0, 0, 200, cy);
        m_pFrame->SetActiveView(NULL, FALSE);
        pNavigator->DestroyWindow();
        EXPECT_EQ(cy >= 100 ? cy : 0, m_app.GetSettings()->m_nHeightMonthCal) << cy;
    }
}


// Screenshots of February 2010 at 1024 x 768 (build/shots/month): the month view with realistic
// entries and pictures, its day tip, the navigator of the week view with two months, marks and
// week numbers, and a narrow navigator with one.
TEST_F(FramesTest, ScreenshotsOfAMonth)
{
    struct Item {
        const char* day;
        const char* subject;
        int nStart;
        bool remind, isPrivate, other;
    };
    const Item items[] = {
        {"2010-02-01", "Fr\xfchst\xfc" "ck mit Kunden", 480, false, false, false},
        {"2010-02-01", "Zahnarzt", 570, true, false, false},
        {"2010-02-01", "Vertrieb", 840, false, false, false},
        {"2010-02-01", "Nachbereitung", 960, false, false, false},
        {"2010-02-03", "Kundentermin Fa. Berger", 600, true, false, false},
        {"2010-02-05", "Angebot Stadtwerke pr\xfc" "fen", 840, false, false, false},
        {"2010-02-09", "Arzttermin", 960, false, true, true},
        {"2010-02-10", "Mittagessen mit Jens", 720, false, false, false},
        {"2010-02-10", "Abteilungsleitersitzung", 600, true, false, false},
        {"2010-02-14", "Valentinstag: Essen im Ratskeller", 1140, false, true, false},
        {"2010-02-15", "Rosenmontagszug", 660, false, false, false},
        {"2010-02-18", "Messe Stuttgart", 540, false, false, false},
        {"2010-02-18", "R\xfc" "ckfahrt", 1080, false, false, false},
        {"2010-02-22", "Quartalsplanung", 540, true, false, false},
        {"2010-02-22", "Budgetrunde", 660, false, false, false},
        {"2010-02-22", "Telefonkonferenz Hamburg", 840, false, false, false},
        {"2010-02-25", "Schulung Buchhaltung", 510, false, false, false},
    };
    std::vector<Entry> entries;
    for (const Item& i : items) {
        Entry e = {i.subject};
        e.start = e.end = i.day;
        e.startTime = i.nStart;
        e.endTime = i.nStart + 60;
        e.remind = i.remind;
        e.isPrivate = i.isPrivate;
        if (i.other)
            e.user = kOther;
        entries.push_back(e);
    }
    Entry series{"Teambesprechung"};
    series.series = true;
    series.start = "2010-02-01";
    series.end = "2010-02-26";
    series.startTime = 510;
    series.endTime = 570;
    series.pattern = controllertest::Daily(7);
    entries.push_back(series);
    Write(entries);
    CDataController& controller = Start();
    controller.SetFilterUser("");
    CAppSettings* pSettings = m_app.GetSettings();
    pSettings->m_nWidthDayView = 0;
    pSettings->m_nHeightMonthCal = 0;
    pSettings->m_bShowWeekNr = TRUE;
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2010-02-10");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CRect rect(0, 0, 1024, 768);
    m_pFrame->MoveWindow(&rect);
    auto shot = [&](const char* name) { FrameShot("month", name); };

    // the week view with the navigator: two months, marks, week numbers
    m_pFrame->SetWindowText("Termine - Wochenansicht");
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    m_doc.UpdateAllViews(NULL);
    shot("navigator-two-months");

    // the month view
    m_pFrame->SetWindowText("Termine - Monatsansicht");
    pInner->SetViewMode(CViewSubSplitter::modeMonth);
    CViewMonth* pMonth = dynamic_cast<CViewMonth*>(pInner->GetSplitter().GetPane(0, 0));
    ASSERT_NE(nullptr, pMonth);
    m_doc.UpdateAllViews(NULL);
    ::SetCursorPos(1200, 1000);
    shot("month-february-2010");

    // the day tip of 22 February
    const CRect dayRect = TestRect(pMonth->m_calendar, QZ_CALEND_TEST_DAYRECT, Var::I4(Day("2010-02-22")));
    CPoint pt = dayRect.CenterPoint();
    pMonth->m_calendar.ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    EXPECT_TRUE(CViewDayTip::Show(pMonth, Day("2010-02-22"), std::make_shared<bool>(true)));
    HWND hBalloon = NULL;
    for (DWORD dwStart = GetTickCount(); hBalloon == NULL && GetTickCount() - dwStart < 5000;) {
        oxtest::PumpMessages();
        hBalloon = ::FindWindowA("BalloonHelpClass", NULL);
    }
    ASSERT_NE(nullptr, hBalloon);
    for (int i = 0; i < 20 && !::IsWindowVisible(hBalloon); ++i) {
        oxtest::PumpMessages();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    for (DWORD dwStart = GetTickCount(); GetTickCount() - dwStart < 400;) { // the balloon fades in
        oxtest::PumpMessages();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    CRect r;
    m_pFrame->GetWindowRect(&r);
    HDC hdc = ::GetDC(NULL);
    EXPECT_FALSE(oxtest::SaveShot(hdc, r.left, r.top, r.Width(), r.Height(), "month", "day-tip").empty());
    ::ReleaseDC(NULL, hdc);
    ::DestroyWindow(hBalloon);
    ::SetCursorPos(1200, 1000);

    // a narrow navigator: the side column at 260 pixels shows one month
    m_pFrame->SetWindowText("Termine - Wochenansicht");
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    pInner->GetSplitter().SetColumnInfo(0, 1024 - 260, 0);
    pInner->GetSplitter().RecalcLayout();
    m_doc.UpdateAllViews(NULL);
    shot("navigator-narrow");
}

} // namespace
} // namespace viewstest
