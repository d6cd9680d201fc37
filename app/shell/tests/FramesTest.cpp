// The frames of the main window's working area: the inner frame and the side view (pane sizes, the
// view modes, views made while the tables load, each list's columns) and screenshots of a week.
#include "ViewsTestKit.h"

namespace viewstest {
namespace {

// The left column's width: the stored one while both columns keep their minimum, otherwise the
// side column as wide as its calendar needs (at most half).
TEST(DayViewWidth, BothColumnsKeepRoom)
{
    const struct {
        int nStored, cxClient, cxExpected;
    } cases[] = {
        {0, 880, 700},    // first start: the side column as wide as the navigator's 180 pixels
        {0, 300, 150},    // a narrow window: half each
        {500, 880, 500},  // stored
        {760, 880, 760},  // the side column keeps 120 pixels
        {761, 880, 700},  // more than the client leaves
        {5000, 670, 490}, // a wider window's width after a restart at 801 x 601
        {-3, 670, 490},   // damaged
        {149, 880, 700},  // the day view keeps 150 pixels
        {150, 880, 150},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cxExpected, CViewSubSplitter::DayViewWidth(c.nStored, c.cxClient)) << c.nStored << " " << c.cxClient;
}

// First start: the side column takes the width of its calendar, the navigator a third of it.
TEST_F(FramesTest, OnFirstStartTheSideColumnTakesItsCalendarsWidthAndTheNavigatorAThird)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_app.GetSettings()->m_nWidthDayView = 0;
    m_app.GetSettings()->m_nHeightMonthCal = 0;
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CRect rectInner;
    pInner->GetClientRect(&rectInner);
    EXPECT_EQ(CViewSubSplitter::DayViewWidth(0, rectInner.Width()), ColumnWidth(pInner->GetSplitter(), 0));
    CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(pInner->GetSplitter().GetPane(0, 1));
    ASSERT_NE(nullptr, pSide);
    CRect rectSide;
    pSide->GetClientRect(&rectSide);
    EXPECT_NEAR(rectSide.Height() / 3, RowHeight(pSide->GetSplitter(), 0), 3);
    EXPECT_NE(nullptr, dynamic_cast<CViewMonthCalendar*>(pSide->GetSplitter().GetPane(0, 0)));
    EXPECT_NE(nullptr, dynamic_cast<CViewTodoList*>(pSide->GetSplitter().GetPane(1, 0)));
    EXPECT_NE(nullptr, dynamic_cast<CViewDays*>(pInner->GetSplitter().GetPane(0, 0)));

    // A wider window gives the room to the day view; the side column keeps its width.
    CRect rectSideColumn;
    pSide->GetWindowRect(&rectSideColumn);
    const int cxLeft = ColumnWidth(pInner->GetSplitter(), 0);
    CRect rectFrame;
    m_pFrame->GetWindowRect(&rectFrame);
    m_pFrame->SetWindowPos(NULL, 0, 0, rectFrame.Width() + 200, rectFrame.Height(), SWP_NOMOVE | SWP_NOZORDER);
    oxtest::PumpMessages();
    EXPECT_EQ(cxLeft + 200, ColumnWidth(pInner->GetSplitter(), 0));
    CRect rectWider;
    pSide->GetWindowRect(&rectWider);
    EXPECT_EQ(rectSideColumn.Width(), rectWider.Width());
}

// The main window passes its side column through several sizes while it builds its bars, and a user
// through others: whatever came before (heights too small to share, larger and smaller ones, sizes
// before or after the views' first update), the column's panes, the to-do list and its list
// control end as the last size alone gives them, the form showing no scroll bar of its own. The
// navigator keeps the height it took at the first size the two panes could share.
TEST_F(FramesTest, TheSideColumnsLayoutFollowsItsLastSizeAlone)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_app.GetSettings()->m_nWidthDayView = 0;
    m_app.GetSettings()->m_nHeightMonthCal = 0;
    struct Geometry {
        CRect navigator, todoView, todoClient, list;
        DWORD dwBars;
        bool operator==(const Geometry& o) const
        {
            return navigator == o.navigator && todoView == o.todoView && todoClient == o.todoClient && list == o.list &&
                   dwBars == o.dwBars;
        }
    };
    auto describe = [](const Geometry& g) {
        char sz[256];
        snprintf(sz, sizeof sz, "navigator %ld,%ld-%ld,%ld to-dos %ld,%ld-%ld,%ld client %ldx%ld list %ld,%ld-%ld,%ld bars %lx",
                 g.navigator.left, g.navigator.top, g.navigator.right, g.navigator.bottom, g.todoView.left, g.todoView.top,
                 g.todoView.right, g.todoView.bottom, g.todoClient.Width(), g.todoClient.Height(), g.list.left, g.list.top,
                 g.list.right, g.list.bottom, (unsigned long)g.dwBars);
        return std::string(sz);
    };
    // Client sizes of the frame before and after the views' first update; each sequence ends at
    // 800 x 600 and first lets the panes share a height at 800 x 600.
    const CSize last(800, 600);
    const struct {
        const char* pszName;
        std::vector<CSize> before, after;
    } cases[] = {
        {"the last size only, before the first update", {last}, {}},
        {"the last size only, after the first update", {}, {last}},
        {"slivers first", {CSize(800, 20), CSize(800, 60), last}, {}},
        {"smaller and larger before the update", {last, CSize(800, 483), CSize(1000, 750), last}, {}},
        {"smaller and larger around the update", {last, CSize(800, 560)}, {CSize(960, 700), CSize(800, 500), last}},
        {"a tiny size last but one", {last}, {CSize(800, 40), last}},
    };
    std::vector<Geometry> found;
    for (const auto& c : cases) {
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CViewSubSplitter);
        context.m_pCurrentDoc = &m_doc;
        m_pFrame = new CFrameWnd;
        auto frameSize = [](CSize client) {
            CRect rect(0, 0, client.cx, client.cy);
            ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CLIENTEDGE);
            return rect.Size();
        };
        // made hidden at no size, as the main window is made before its layout
        ASSERT_TRUE(m_pFrame->Create(NULL, "Rahmen", WS_OVERLAPPEDWINDOW, CRect(0, 0, 0, 0), NULL, NULL, 0, &context));
        m_hFrame = m_pFrame->m_hWnd;
        auto resize = [&](CSize client) {
            const CSize size = frameSize(client);
            m_pFrame->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            m_pFrame->RecalcLayout();
        };
        for (const CSize& size : c.before)
            resize(size);
        m_pFrame->InitialUpdateFrame(&m_doc, TRUE);
        for (const CSize& size : c.after)
            resize(size);
        oxtest::PumpMessages();
        CViewSubSplitter* pInner =
            dynamic_cast<CViewSubSplitter*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hFrame, AFX_IDW_PANE_FIRST)));
        ASSERT_NE(nullptr, pInner) << c.pszName;
        CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(pInner->GetSplitter().GetPane(0, 1));
        ASSERT_NE(nullptr, pSide) << c.pszName;
        CWnd* pNavigator = pSide->GetSplitter().GetPane(0, 0);
        CViewEntryList* pTodos = dynamic_cast<CViewEntryList*>(pSide->GetSplitter().GetPane(1, 0));
        ASSERT_NE(nullptr, pNavigator) << c.pszName;
        ASSERT_NE(nullptr, pTodos) << c.pszName;
        ASSERT_NE(nullptr, pTodos->GetList()) << c.pszName;
        Geometry g;
        pNavigator->GetWindowRect(&g.navigator);
        pSide->ScreenToClient(&g.navigator);
        pTodos->GetWindowRect(&g.todoView);
        pSide->ScreenToClient(&g.todoView);
        pTodos->GetClientRect(&g.todoClient);
        ::GetWindowRect(pTodos->GetList()->GetControl(), &g.list);
        pTodos->ScreenToClient(&g.list);
        g.dwBars = pTodos->GetStyle() & (WS_HSCROLL | WS_VSCROLL);
        // the list fills the to-do view; the form shows no bar of its own
        EXPECT_EQ(g.todoClient, g.list) << c.pszName << ": " << describe(g);
        EXPECT_EQ(0u, g.dwBars) << c.pszName << ": " << describe(g);
        CRect rectSide;
        pSide->GetClientRect(&rectSide);
        EXPECT_NEAR(rectSide.Height() / 3, RowHeight(pSide->GetSplitter(), 0), 3) << c.pszName;
        if (!found.empty())
            EXPECT_TRUE(found.front() == g) << c.pszName << ": " << describe(g) << "\n  first case: " << describe(found.front());
        found.push_back(g);
        m_pFrame->DestroyWindow();
        m_pFrame = NULL;
        m_hFrame = NULL;
        oxtest::PumpMessages();
    }
}

// The start makes the main window while the tables load behind it: the views made meanwhile (the
// day view of the start's mode, the navigator, the side column's to-dos) read nothing, so making
// them does not wait for the load; the start's update of all views, once it has taken the load in,
// fills each of them once.
TEST_F(FramesTest, ViewsMadeWhileTheTablesLoadAreFilledOnceTheLoadHasEnded)
{
    std::vector<Entry> entries;
    for (int i = 0; i < 3; ++i) {
        Entry e{"Termin " + std::to_string(i)};
        e.start = e.end = "2008-01-07";
        e.startTime = 600 + 60 * i;
        e.endTime = 630 + 60 * i;
        e.remind = true;
        entries.push_back(e);
    }
    for (int i = 0; i < 2; ++i) {
        Entry t{"Aufgabe " + std::to_string(i)};
        t.todo = true;
        t.start = t.end = "2008-01-07";
        entries.push_back(t);
    }
    Write(entries);
    CHeldTimerLibrary timers;
    m_controller = std::make_unique<CDataController>(m_strPath.c_str(), kUser, &timers, &m_timings, TRUE);
    m_app.m_pController = m_controller.get();
    ASSERT_TRUE(timers.WaitHeld(oxtest::Scaled(30000)));
    ServeGrid("qzrecorder.dll");
    Answer(QZ_MDAY_ADDITEM, Var::I2(1));
    Answer(QZ_MDAY_STARTDATE, Var::I4(Day("2008-01-07")));
    m_doc.SetViewDay("2008-01-07");
    // A view that waited for the load would wait for ever: the load goes on after a while anyway.
    std::thread release = timers.ReleaseAfter(oxtest::Scaled(20000));
    CViewSubSplitter* pInner = MakeInnerFrame();
    if (pInner != NULL)
        pInner->SetViewMode(CViewSubSplitter::modeDay);
    oxtest::PumpMessages();
    const BOOL bLoadedMeanwhile = m_controller->IsFirstLoadDone();
    timers.Release();
    release.join();
    ASSERT_NE(nullptr, pInner);
    EXPECT_FALSE(bLoadedMeanwhile) << "making the views waited for the load";
    CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(pInner->GetSplitter().GetPane(0, 1));
    ASSERT_NE(nullptr, pSide);
    CViewTodoList* pTodos = dynamic_cast<CViewTodoList*>(pSide->GetSplitter().GetPane(1, 0));
    ASSERT_NE(nullptr, pTodos);
    auto count = [](const std::vector<std::wstring>& lines, const wchar_t* pszCall) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.rfind(pszCall, 0) == 0; });
    };
    EXPECT_EQ(0, count(Lines(), L"135 method")) << "no entry before the load has ended";
    EXPECT_EQ(0, pTodos->GetList()->GetCount()) << "no to-do before the load has ended";

    m_controller->AwaitFirstLoad();
    EXPECT_TRUE(m_controller->AreEntriesLoaded());
    m_pfnReset();
    Answer(QZ_MDAY_ADDITEM, Var::I2(1));
    Answer(QZ_MDAY_STARTDATE, Var::I4(Day("2008-01-07")));
    m_doc.UpdateAllViews(NULL, 0, NULL);
    oxtest::PumpMessages();
    const std::vector<std::wstring> lines = Lines();
    EXPECT_EQ(1, count(lines, L"133 method")) << "the grid emptied once";
    EXPECT_EQ(3, count(lines, L"135 method")) << "each entry of the day added once";
    EXPECT_EQ(2, pTodos->GetList()->GetCount()) << "every to-do listed";

    // The frame and the controller go before the timer library.
    m_pFrame->DestroyWindow();
    m_pFrame = NULL;
    oxtest::PumpMessages();
    m_app.m_pController = NULL;
    m_controller.reset();
}

// Week to month stores the week view's width and hides the side column; back to the week view
// restores both, and the new view shows the document's view date.
TEST_F(FramesTest, ModesReplaceTheLeftViewAndKeepTheWidth)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-13");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CInnerSplitterWnd& splitter = pInner->GetSplitter();
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    splitter.SetColumnInfo(0, 530, 0);
    splitter.RecalcLayout();
    oxtest::PumpMessages();
    ASSERT_EQ(530, ColumnWidth(splitter, 0));

    pInner->SetViewMode(CViewSubSplitter::modeMonth);
    EXPECT_EQ(530, m_app.GetSettings()->m_nWidthDayView);
    EXPECT_EQ(1, splitter.GetHiddenColumn());
    EXPECT_NE(nullptr, dynamic_cast<CViewMonth*>(splitter.GetPane(0, 0)));

    for (int nMode : {CViewSubSplitter::modeAppointments, CViewSubSplitter::modeTodos}) {
        pInner->SetViewMode(nMode);
        EXPECT_EQ(1, splitter.GetHiddenColumn()) << nMode;
    }
    EXPECT_NE(nullptr, dynamic_cast<CViewTodoList*>(splitter.GetPane(0, 0)));
    EXPECT_TRUE(splitter.GetPane(0, 0)->GetStyle() & WS_CLIPCHILDREN);

    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    EXPECT_EQ(-1, splitter.GetHiddenColumn());
    EXPECT_EQ(530, ColumnWidth(splitter, 0));
    CViewDays* pDays = dynamic_cast<CViewDays*>(splitter.GetPane(0, 0));
    ASSERT_NE(nullptr, pDays);
    EXPECT_EQ(1, pDays->m_nMode);
    EXPECT_EQ(&m_doc, pDays->GetDocument());
    EXPECT_EQ(39452, pDays->m_grid.GetStartDate()) << "the Monday of the document's view date";

    // A mode number above 4 changes the stored mode only.
    CWnd* pBefore = splitter.GetPane(0, 0);
    pInner->SetViewMode(7);
    EXPECT_EQ(7, pInner->GetViewMode());
    EXPECT_EQ(pBefore, splitter.GetPane(0, 0));
    EXPECT_EQ(-1, splitter.GetHiddenColumn());
}

// The month grid fills its view as soon as the view is shown, at the first showing and after
// every switch, without a later resize of the window.
TEST_F(FramesTest, TheMonthGridFillsItsViewAsSoonAsItIsShown)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2010-02-10");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    for (int nMode : {CViewSubSplitter::modeMonth, CViewSubSplitter::modeWeek, CViewSubSplitter::modeMonth,
                      CViewSubSplitter::modeAppointments, CViewSubSplitter::modeMonth}) {
        pInner->SetViewMode(nMode);
        if (nMode != CViewSubSplitter::modeMonth)
            continue;
        CViewMonth* pMonth = dynamic_cast<CViewMonth*>(pInner->GetSplitter().GetPane(0, 0));
        ASSERT_NE(nullptr, pMonth);
        CRect rectView, rectGrid;
        pMonth->GetClientRect(&rectView);
        pMonth->m_calendar.GetWindowRect(&rectGrid);
        pMonth->ScreenToClient(&rectGrid);
        EXPECT_GT(rectView.Width(), 500);
        EXPECT_EQ(rectView, rectGrid) << "the grid " << rectGrid.Width() << " x " << rectGrid.Height() << " in the view "
                                      << rectView.Width() << " x " << rectView.Height();
    }
}

// The columns of a list as they are drawn (their widths) and the width of the list.
std::vector<int> ColumnWidths(CViewEntryList* pView)
{
    std::vector<int> widths;
    for (int i = 0; pView != NULL && i < pView->GetList()->GetColumnCount(); ++i) {
        BRCOLUMN column;
        pView->GetList()->GetColumn(i, &column);
        widths.push_back(column.width);
    }
    return widths;
}

int ListWidth(CViewEntryList* pView)
{
    CRect rect;
    ::GetClientRect(pView->GetList()->GetControl(), &rect);
    return rect.Width();
}

// Each list keeps its own columns as the user left them: the appointment list's over a switch to
// the week view and back (it is not shrunk first and stored so), the to-do list of view mode 4
// apart from the narrow to-do pane beside the week, over the end of the frames; a stored layout
// whose columns end before the list's edge (made for a narrower list) is widened to fill the list.
TEST_F(FramesTest, EachListKeepsItsOwnColumns)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CInnerSplitterWnd& splitter = pInner->GetSplitter();
    auto mainList = [&] { return dynamic_cast<CViewEntryList*>(splitter.GetPane(0, 0)); };
    auto sidePane = [&] {
        CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(splitter.GetPane(0, 1));
        return pSide != NULL ? dynamic_cast<CViewEntryList*>(pSide->GetSplitter().GetPane(1, 0)) : NULL;
    };

    // the appointment list's first widths (the defaults, at the list's width) come back after the
    // week view, whose side column would shrink it before it goes
    pInner->SetViewMode(CViewSubSplitter::modeAppointments);
    oxtest::PumpMessages();
    ASSERT_NE(nullptr, mainList());
    const std::vector<int> appWidths = ColumnWidths(mainList());
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    pInner->SetViewMode(CViewSubSplitter::modeAppointments);
    oxtest::PumpMessages();
    EXPECT_EQ(appWidths, ColumnWidths(mainList())) << "the appointment list after the week view";

    // the to-do list's subject widened by the user; the narrow pane beside the week keeps its own
    pInner->SetViewMode(CViewSubSplitter::modeTodos);
    oxtest::PumpMessages();
    ASSERT_NE(nullptr, mainList());
    BRCOLUMN subject;
    mainList()->GetList()->GetColumn(CViewTodoList::colSubject, &subject);
    subject.width = 333;
    mainList()->GetList()->SetColumn(&subject);
    const std::vector<int> todoWidths = ColumnWidths(mainList());
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    oxtest::PumpMessages();
    ASSERT_NE(nullptr, sidePane());
    const std::vector<int> paneWidths = ColumnWidths(sidePane());
    EXPECT_NE(333, paneWidths[CViewTodoList::colSubject]) << "the pane does not take the list's columns";
    m_pFrame->DestroyWindow();
    m_pFrame = NULL;
    oxtest::PumpMessages();

    // after a restart of the frames (the pane stored last) each list has its own columns again
    pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CInnerSplitterWnd& again = pInner->GetSplitter();
    CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(again.GetPane(0, 1));
    ASSERT_NE(nullptr, pSide);
    EXPECT_EQ(paneWidths, ColumnWidths(dynamic_cast<CViewEntryList*>(pSide->GetSplitter().GetPane(1, 0))))
        << "the pane's own columns";
    pInner->SetViewMode(CViewSubSplitter::modeTodos);
    oxtest::PumpMessages();
    CViewEntryList* pTodos = dynamic_cast<CViewEntryList*>(again.GetPane(0, 0));
    ASSERT_NE(nullptr, pTodos);
    EXPECT_EQ(todoWidths, ColumnWidths(pTodos)) << "the to-do list's columns as the user left them";

    // columns narrower than the list together (a layout made for the pane): widened to fill it
    for (int i = 0; i < pTodos->GetList()->GetColumnCount(); ++i) {
        BRCOLUMN column;
        pTodos->GetList()->GetColumn(i, &column);
        column.width = 20;
        pTodos->GetList()->SetColumn(&column);
    }
    pInner->SetViewMode(CViewSubSplitter::modeAppointments);
    pInner->SetViewMode(CViewSubSplitter::modeTodos);
    oxtest::PumpMessages();
    pTodos = dynamic_cast<CViewEntryList*>(again.GetPane(0, 0));
    ASSERT_NE(nullptr, pTodos);
    const std::vector<int> widened = ColumnWidths(pTodos);
    CRect rectView;
    pTodos->GetClientRect(&rectView);
    EXPECT_EQ(rectView.Width(), ListWidth(pTodos)) << "the list fills its view";
    EXPECT_GT(rectView.Width(), 700) << "the view has the frame's width (no side column)";
    int nTotal = 0;
    for (int n : widened)
        nTotal += n;
    EXPECT_EQ(ListWidth(pTodos), nTotal) << "the columns fill the list";
    // in proportion: equal columns stay equal (one takes the rounding's rest)
    std::vector<int> sorted = widened;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.front(), sorted[sorted.size() - 2]) << "in proportion";
    EXPECT_LT(sorted.back() - sorted.front(), (int)sorted.size()) << "in proportion";
}

bool IconAlive(HICON hIcon)
{
    ICONINFO info{};
    if (!::GetIconInfo(hIcon, &info))
        return false;
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return true;
}

// The lists draw the program's own list icons, not copies of them: every list made at a switch,
// the to-do pane beside the week among them, names the same icons, and none of them goes with a
// list that goes or with the frames.
TEST_F(FramesTest, TheListsDrawTheProgramsIconsAndLeaveThemAlive)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CInnerSplitterWnd& splitter = pInner->GetSplitter();
    // the private mark (both lists) first, then the to-do list's priorities
    std::vector<std::pair<int, HICON>> icons = {{IDI_LIST_PRIVATE_MARK, CViewEntryList::ListIcon(IDI_PRIVATE_MARK)}};
    for (int i = 0; i < CViewTodoList::kPriorityIcons; ++i)
        icons.push_back({CViewTodoList::kFirstPriorityIcon + i, CViewEntryList::ListIcon(IDI_LIST_PRIORITY_FIRST + i)});
    for (const auto& icon : icons)
        ASSERT_TRUE(IconAlive(icon.second)) << icon.first;
    for (int nRound = 0; nRound < 3; ++nRound)
        for (int nMode : {CViewSubSplitter::modeAppointments, CViewSubSplitter::modeTodos, CViewSubSplitter::modeWeek}) {
            pInner->SetViewMode(nMode);
            CViewEntryList* pList = dynamic_cast<CViewEntryList*>(splitter.GetPane(0, 0));
            if (nMode == CViewSubSplitter::modeWeek) {
                CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(splitter.GetPane(0, 1));
                ASSERT_NE(nullptr, pSide);
                pList = dynamic_cast<CViewEntryList*>(pSide->GetSplitter().GetPane(1, 0));
            }
            ASSERT_TRUE(pList != NULL && pList->GetList() != NULL) << "mode " << nMode;
            const size_t nIcons = nMode == CViewSubSplitter::modeAppointments ? 1 : icons.size();
            for (size_t i = 0; i < nIcons; ++i) {
                EXPECT_EQ(icons[i].second, pList->GetList()->GetIcon(icons[i].first))
                    << "mode " << nMode << ", icon " << icons[i].first;
                EXPECT_TRUE(IconAlive(icons[i].second)) << "mode " << nMode << ", icon " << icons[i].first;
            }
        }
    m_pFrame->DestroyWindow();
    m_pFrame = NULL;
    oxtest::PumpMessages();
    for (const auto& icon : icons)
        EXPECT_TRUE(IconAlive(icon.second)) << "icon " << icon.first << " after the frames' end";
}

// A view replaced while its data tip dispatches the waiting messages shows no balloon (and touches
// nothing of itself afterwards).
TEST_F(FramesTest, AViewReplacedWhileItsDataTipWaitsShowsNoBalloon)
{
    Entry e{"Zahnarzt"};
    e.start = e.end = "2008-01-07";
    e.startTime = 540;
    e.endTime = 600;
    Write({e});
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    pInner->SetViewMode(CViewSubSplitter::modeDay);
    CViewDays* pView = dynamic_cast<CViewDays*>(pInner->GetSplitter().GetPane(0, 0));
    ASSERT_NE(nullptr, pView);
    pView->m_grid.SetTopMinute(480);
    const CRect rect = TestRect(pView->m_grid, QZ_MDAY_TEST_ITEMRECT, Var::I2(1));
    CPoint pt = rect.CenterPoint(), ptScreen = pt;
    pView->m_grid.ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = RunWhilePumped;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "ViewsTestWhilePumped";
    RegisterClassA(&wc);
    HWND hHelper = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    ASSERT_NE(nullptr, hHelper);
    Fire(pView, QZ_EV_MOUSEMOVE, {Var::I2(0), Var::I2(0), Var::I4(pt.x), Var::I4(pt.y)});
    // The data tip's timer is handled while a message that replaces the view waits.
    bool bReplaced = false;
    g_whilePumped = [&] {
        pInner->SetViewMode(CViewSubSplitter::modeMonth);
        bReplaced = true;
    };
    MSG timer = {};
    const DWORD dwStart = GetTickCount();
    while (!::PeekMessageA(&timer, pView->m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE) && GetTickCount() - dwStart < oxtest::Scaled(5000))
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_TIMER);
    ASSERT_EQ((UINT)WM_TIMER, timer.message);
    ASSERT_EQ((WPARAM)CViewDays::kTimerDataTip, timer.wParam);
    ::PostMessageA(hHelper, WM_APP, 0, 0);
    // (what the replaced view freed is filled: a read of it faults)
    g_bFillFreed = true;
    ::DispatchMessageA(&timer);
    g_bFillFreed = false;
    EXPECT_TRUE(bReplaced) << "replaced while the data tip dispatched";
    oxtest::PumpMessages();
    EXPECT_NE(nullptr, dynamic_cast<CViewMonth*>(pInner->GetSplitter().GetPane(0, 0)));
    for (int i = 0; i < 10; ++i) {
        oxtest::PumpMessages();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    // the month view that took its place may show its own day tip, never the replaced view's
    HWND hBalloon = ::FindWindowA("BalloonHelpClass", NULL);
    char szTitle[64] = "";
    if (hBalloon != NULL)
        ::GetWindowTextA(hBalloon, szTitle, sizeof szTitle);
    EXPECT_STRNE("09:00 - 10:00", szTitle);
    if (hBalloon != NULL)
        ::DestroyWindow(hBalloon);
    ::DestroyWindow(hHelper);
    ::SetCursorPos(1200, 1000);
}

// Screenshots of the working area at 1024 x 768 with a realistic week: day and week view, a data
// tip, the month view and the appointment list (build/shots/day-week).
TEST_F(FramesTest, ScreenshotsOfAWeek)
{
    const char* days[] = {"2008-01-07", "2008-01-08", "2008-01-09", "2008-01-10", "2008-01-11", "2008-01-12", "2008-01-13"};
    struct Item {
        const char* subject;
        int nStart, nEnd;
        const char* place;
        const char* user;
        bool isPrivate;
    };
    const Item work[] = {
        {"Kundentermin Fa. Berger", 600, 690, "Büro Nord", kUser, false},
        {"Mittagessen mit Jens", 720, 780, "Kantine", kUser, false},
        {"Angebot Stadtwerke prüfen", 840, 930, "", kUser, false},
        {"Arzttermin", 960, 1020, "Praxis Dr. Weiß", kOther, true},
    };
    const Item weekend[] = {
        {"Wochenmarkt", 540, 600, "Marktplatz", kUser, false},
        {"Laufen am See", 600, 660, "", kUser, false},
        {"Geburtstag Oma Hilde", 900, 1080, "Grünwald", kUser, false},
        {"Kino mit Bert", 1200, 1320, "Filmpalast", kOther, false},
    };
    std::vector<Entry> entries;
    for (int d = 0; d < 7; ++d) {
        const Item* items = d < 5 ? work : weekend;
        for (int i = 0; i < 4; ++i) {
            Entry e{std::string(items[i].subject) + " " + std::to_string(d)};
            e.start = e.end = days[d];
            e.startTime = items[i].nStart;
            e.endTime = items[i].nEnd;
            e.place = items[i].place;
            e.user = items[i].user;
            e.isPrivate = items[i].isPrivate;
            e.remind = i == 0;
            entries.push_back(e);
        }
    }
    Entry series{"Teambesprechung"};
    series.series = true;
    series.start = "2008-01-07";
    series.end = "2008-01-11";
    series.startTime = 510;
    series.endTime = 570;
    series.place = "Raum 4";
    series.pattern = controllertest::Daily(1);
    entries.push_back(series);
    Entry holiday{"Urlaub Bert"};
    holiday.user = kOther;
    holiday.start = holiday.end = "2008-01-12";
    holiday.startTime = 0;
    holiday.endTime = 1439;
    entries.push_back(holiday);
    Entry fair{"Messe Stuttgart"};
    fair.start = fair.end = "2008-01-13";
    fair.startTime = 0;
    fair.endTime = 1439;
    entries.push_back(fair);
    // Subjects as a user writes them: without the day number.
    Write(entries);
    {
        CTerminTable table(m_session.get(), FALSE);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        for (const Entry& e : entries) {
            std::string subject = e.subject;
            const size_t n = subject.find_last_of(' ');
            if (n == std::string::npos || !isdigit((unsigned char)subject[n + 1]))
                continue;
            CTerminRecordBuffer row(&table);
            row.AttachFields();
            ASSERT_EQ(0, row.LockAndRead(table.FindRecordById(IdText(Id(e.subject)).c_str())));
            row.SetFieldValue("BETREFF", subject.substr(0, n).c_str());
            ASSERT_EQ(0, row.WriteRecord());
            row.UnlockRecord();
        }
    }
    CDataController& controller = Start();
    controller.SetFilterUser("");
    CAppSettings* pSettings = m_app.GetSettings();
    pSettings->m_userColors[kUser] = RGB(0, 90, 200);
    pSettings->m_userColors[kOther] = RGB(0, 150, 70);
    pSettings->m_nWidthDayView = 0;
    pSettings->m_nHeightMonthCal = 0;
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-09");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CRect rect(0, 0, 1024, 768);
    m_pFrame->MoveWindow(&rect);
    auto shot = [&](const char* name) { FrameShot("day-week", name); };
    m_pFrame->SetWindowText("Termine - Tagesansicht");
    pInner->SetViewMode(CViewSubSplitter::modeDay);
    shot("mode0-day");
    // The user widened the week's column.
    m_pFrame->SetWindowText("Termine - Wochenansicht");
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    pInner->GetSplitter().SetColumnInfo(0, 700, 0);
    pInner->GetSplitter().RecalcLayout();
    CViewDays* pWeek = dynamic_cast<CViewDays*>(pInner->GetSplitter().GetPane(0, 0));
    ASSERT_NE(nullptr, pWeek);
    pWeek->m_grid.SetTopMinute(480);
    shot("mode1-week");

    // A data tip over Wednesday's customer appointment.
    short nItem = 0;
    for (short n = 1; n < 60 && nItem == 0; ++n)
        if (pWeek->m_grid.GetItemKey(n) == IdText(Id("Kundentermin Fa. Berger 2")).c_str())
            nItem = n;
    ASSERT_GT(nItem, 0);
    const CRect itemRect = TestRect(pWeek->m_grid, QZ_MDAY_TEST_ITEMRECT, Var::I2(nItem));
    CPoint pt = itemRect.CenterPoint();
    CPoint ptScreen = pt;
    pWeek->m_grid.ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    Fire(pWeek, QZ_EV_MOUSEMOVE, {Var::I2(0), Var::I2(0), Var::I4(pt.x), Var::I4(pt.y)});
    HWND hBalloon = NULL;
    const DWORD dwStart = GetTickCount();
    while ((hBalloon == NULL || !::IsWindowVisible(hBalloon)) && GetTickCount() - dwStart < oxtest::Scaled(5000)) {
        oxtest::PumpMessages();
        hBalloon = ::FindWindowA("BalloonHelpClass", NULL);
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    ASSERT_NE(nullptr, hBalloon);
    // Let the balloon fade in.
    for (int i = 0; i < 40; ++i) {
        oxtest::PumpMessages();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    shot("mode1-week-datatip");
    ::DestroyWindow(hBalloon);
    ::SetCursorPos(1200, 1000);

    m_pFrame->SetWindowText("Termine - Monatsansicht");
    pInner->SetViewMode(CViewSubSplitter::modeMonth);
    shot("mode2-month");
    m_pFrame->SetWindowText("Termine - Terminliste");
    pInner->SetViewMode(CViewSubSplitter::modeAppointments);
    shot("mode3-appointments");
}

} // namespace
} // namespace viewstest
