// Docking windows on a toolkit frame: caption buttons by side and style, their tips, expand and
// restore by real clicks (also through a layout of the row and a frame resize), hide, the style
// that forbids dragging, the deferred initial update of a floating window, the command states of
// a popup, the bars menu's group of docking windows and the tab control bar.
#include <gtest/gtest.h>

#include <afxext.h>
#include <afxpriv.h>

#include "CDemoFrame.h"
#include "CTkBarButton.h"
#include "CTkDockBar.h"
#include "CTkDockContext.h"
#include "CTkDockWindow.h"
#include "CTkGlobalData.h"
#include "CTkTabCtrlBar.h"
#include "TestKit.h"
#include "ToolkitResource.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

#include <functional>
#include <string>

namespace {

using tktest::SendMouse;

const UINT kTasksID = 0xE830;
const UINT kNotesID = 0xE831;

CRect ScreenRect(CWnd* pWnd)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    return rect;
}

// The rectangle of a child in its parent's client coordinates.
CRect ClientRectIn(CWnd* pChild, CWnd* pParent)
{
    CRect rect = ScreenRect(pChild);
    pParent->ScreenToClient(&rect);
    return rect;
}

// Pumps until done() holds; FALSE after about five seconds (scaled by the test slowdown).
bool PumpUntil(const std::function<bool()>& done)
{
    return oxtest::WaitUntil(
        [&] {
            tktest::RunToIdle();
            return done();
        },
        5000);
}

// A real click at the centre of a window.
void ClickAt(CWnd* pWnd)
{
    CPoint pt = ScreenRect(pWnd).CenterPoint();
    SendMouse(pt, 0);
    SendMouse(pt, MOUSEEVENTF_LEFTDOWN);
    SendMouse(pt, MOUSEEVENTF_LEFTUP);
}

std::wstring ToolTipText(CToolTipCtrl& tip, CWnd* pOwner, CWnd* pTool)
{
    wchar_t sz[128] = L"";
    TTTOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = pOwner->m_hWnd;
    ti.uId = (UINT_PTR)pTool->m_hWnd;
    ti.uFlags = TTF_IDISHWND;
    ti.lpszText = sz;
    tip.SendMessage(TTM_GETTEXTW, 128, (LPARAM)&ti);
    return sz;
}

// A window that counts the initial updates it gets.
class CCountingWnd : public CWnd {
public:
    int m_nInitialUpdates = 0;
    afx_msg LRESULT OnInitialUpdate(WPARAM, LPARAM)
    {
        m_nInitialUpdates++;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingWnd, CWnd)
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
END_MESSAGE_MAP()

// A docking window with a handler of one command.
class CCommandWindow : public CTkDockWindow {
public:
    afx_msg void OnKnown() {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCommandWindow, CTkDockWindow)
ON_COMMAND(5900, OnKnown)
END_MESSAGE_MAP()

// A tab control bar that notes what its tab control tells it.
class CNotingTabBar : public CTkTabCtrlBar {
public:
    std::vector<std::string> m_calls;
    LRESULT OnSelChange(WPARAM wParam, LPARAM lParam) override
    {
        Note("change", wParam, lParam);
        return 0;
    }
    LRESULT OnSelChanging(WPARAM wParam, LPARAM lParam) override
    {
        Note("changing", wParam, lParam);
        return 0;
    }
    void Note(const char* pszWhat, WPARAM wParam, LPARAM lParam)
    {
        char sz[64];
        sprintf(sz, "%s %u %s", pszWhat, (unsigned)wParam, (CTabCtrl*)lParam == &m_wndTabCtrl ? "tab" : "other");
        m_calls.push_back(sz);
    }
};

} // namespace

// The demo frame (menu bar, toolbar, status bar) of 1024 x 768 with its "Aufgaben" bar docked at
// the bottom.
class DockWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        tkAfxData.bFullWindowDrag = TRUE;
        m_pFrame = new CDemoFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Termine - Werkzeugrahmen", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768)));
        m_app.m_pMainWnd = m_pFrame;
        ASSERT_NE(nullptr, m_pFrame->AddTasksBar());
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->SetForegroundWindow();
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = NULL;
        if (m_pFrame != NULL && ::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->DestroyWindow();
        tktest::RunToIdle();
    }
    CTkTabCtrlBar& Tasks() { return m_pFrame->m_wndTasks; }
    // Two docking windows side by side in a row of the top dock bar, below the toolbar.
    void MakeRow(CTkDockWindow& a, CTkDockWindow& b, DWORD dwTkStyle = TKCBRS_DEFAULT)
    {
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC;
        ASSERT_TRUE(a.Create(m_pFrame, "Woche", dwStyle, kTasksID, CSize(300, 120)));
        ASSERT_TRUE(b.Create(m_pFrame, "Notizen", dwStyle, kNotesID, CSize(300, 120)));
        for (CTkDockWindow* pWnd : {&a, &b}) {
            pWnd->EnableDocking(CBRS_ALIGN_ANY);
            pWnd->SetTkBarStyle(dwTkStyle);
            pWnd->m_nMinLength = 50;
        }
        m_pFrame->DockControlBar(&a, AFX_IDW_DOCKBAR_TOP, NULL);
        m_pFrame->DockControlBarLeftOf(&b, &a);
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
    }
    int ClientWidth()
    {
        CRect rect;
        m_pFrame->GetClientRect(&rect);
        return rect.Width();
    }

    tktest::CTestApp m_app;
    CDemoFrame* m_pFrame = NULL;
};

TEST(DockWindowGeometry, CaptionButtonsAndChildByStyleAndSide)
{
    const CRect client(0, 0, 300, 120);
    const CRect none(0, 0, 0, 0);
    struct Case {
        const char* pszName;
        DWORD dwStyle;
        BOOL bHorz, bFloating;
        CRect hide, expand, child;
    } cases[] = {
        {"top or bottom, both", 0x3001, TRUE, FALSE, CRect(1, 1, 13, 13), CRect(1, 15, 13, 27), CRect(14, 0, 300, 120)},
        {"side, both", 0x3001, FALSE, FALSE, CRect(287, 1, 299, 13), CRect(273, 1, 285, 13), CRect(0, 14, 300, 120)},
        {"top or bottom, expand only", 0x2001, TRUE, FALSE, none, CRect(1, 1, 13, 13), CRect(14, 0, 300, 120)},
        {"side, expand only", 0x2001, FALSE, FALSE, none, CRect(287, 1, 299, 13), CRect(0, 14, 300, 120)},
        {"top or bottom, hide only", 0x1001, TRUE, FALSE, CRect(1, 1, 13, 13), none, CRect(14, 0, 300, 120)},
        {"side, hide only", 0x1001, FALSE, FALSE, CRect(287, 1, 299, 13), none, CRect(0, 14, 300, 120)},
        {"buttons not asked for", 0x3000, TRUE, FALSE, none, none, client},
        {"caption buttons without a button", 0x0001, FALSE, FALSE, none, none, client},
        {"floating", 0x3001, TRUE, TRUE, none, none, client},
    };
    for (const Case& c : cases) {
        CRect first = CTkDockWindow::CalcCaptionButtonRect(client, c.dwStyle, c.bHorz, c.bFloating);
        CRect hide, expand;
        CTkDockWindow::CalcCaptionButtonRects(first, c.dwStyle, c.bHorz, hide, expand);
        EXPECT_EQ(c.hide, hide) << c.pszName;
        EXPECT_EQ(c.expand, expand) << c.pszName;
        EXPECT_EQ(c.child, CTkDockWindow::CalcChildRect(client, c.dwStyle, c.bHorz, c.bFloating)) << c.pszName;
    }
}

TEST(DockWindowGeometry, BarButtonIconPlaceAndColour)
{
    EXPECT_EQ(CPoint(1, 1), CTkBarButton::IconOffset(FALSE, FALSE));
    EXPECT_EQ(CPoint(2, 2), CTkBarButton::IconOffset(TRUE, FALSE));
    EXPECT_EQ(CPoint(1, 1), CTkBarButton::IconOffset(TRUE, TRUE));
    EXPECT_TRUE(CTkBarButton::IsIconWhite(TRUE, TRUE, FALSE));
    EXPECT_FALSE(CTkBarButton::IsIconWhite(TRUE, TRUE, TRUE));
    EXPECT_FALSE(CTkBarButton::IsIconWhite(TRUE, FALSE, FALSE));
    EXPECT_FALSE(CTkBarButton::IsIconWhite(FALSE, TRUE, FALSE));
}

TEST_F(DockWindowTest, CaptionButtonsFollowTheSideAndHideWhileFloating)
{
    CTkTabCtrlBar& tasks = Tasks();
    ASSERT_EQ(AFX_IDW_DOCKBAR_BOTTOM, tasks.m_pDockBar->GetDlgCtrlID());
    m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    CTkBarButton* pHide = tasks.m_pHideButton;
    CTkBarButton* pExpand = tasks.m_pExpandButton;
    ASSERT_TRUE(pHide != NULL && pExpand != NULL);
    EXPECT_EQ(ID_TK_DOCK_HIDE, pHide->GetDlgCtrlID());
    EXPECT_EQ(ID_TK_DOCK_EXPAND, pExpand->GetDlgCtrlID());
    EXPECT_EQ(0x4001434Bu, pHide->GetStyle() & ~WS_VISIBLE);
    EXPECT_EQ(std::wstring(L"Angedockte Fenster ausblenden"), ToolTipText(tasks.m_wndToolTip, &tasks, pHide));
    EXPECT_EQ(std::wstring(L"Angedockte Fenster vergrößern"), ToolTipText(tasks.m_wndToolTip, &tasks, pExpand));

    // docked at the bottom: hide at R, expand 14 below; the tab control fills the rest, 1 px in
    CRect client;
    tasks.GetClientRect(&client);
    EXPECT_TRUE(pHide->IsWindowVisible() && pExpand->IsWindowVisible());
    EXPECT_EQ(CRect(1, 1, 13, 13), ClientRectIn(pHide, &tasks));
    EXPECT_EQ(CRect(1, 15, 13, 27), ClientRectIn(pExpand, &tasks));
    EXPECT_EQ(CRect(15, 1, client.right - 1, client.bottom - 1), ClientRectIn(&tasks.m_wndTabCtrl, &tasks));
    EXPECT_EQ(ID_TK_TABCTRLBAR_TAB, tasks.m_wndTabCtrl.GetDlgCtrlID());
    EXPECT_EQ(0x52004002u, tasks.m_wndTabCtrl.GetStyle() & 0x52004002u);
    EXPECT_EQ(&tasks.m_wndTabCtrl, tasks.GetChild());
    // the pointer over the hide button makes it hot
    SendMouse(ScreenRect(pHide).CenterPoint(), 0);
    EXPECT_TRUE(PumpUntil([&] { return pHide->m_bHot != FALSE; }));
    tktest::SaveWindowShot(m_pFrame->m_hWnd, "demo-aufgaben-hot-button", "docking-windows");
    SendMouse(CPoint(500, 300), 0);

    // docked at a side: expand at R, hide 14 to its right, at the top right
    m_pFrame->DockControlBar(&tasks, AFX_IDW_DOCKBAR_LEFT, NULL);
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    ASSERT_EQ(AFX_IDW_DOCKBAR_LEFT, tasks.m_pDockBar->GetDlgCtrlID());
    tasks.GetClientRect(&client);
    EXPECT_EQ(CRect(client.right - 27, 1, client.right - 15, 13), ClientRectIn(pExpand, &tasks));
    EXPECT_EQ(CRect(client.right - 13, 1, client.right - 1, 13), ClientRectIn(pHide, &tasks));
    EXPECT_EQ(CRect(1, 15, client.right - 1, client.bottom - 1), ClientRectIn(&tasks.m_wndTabCtrl, &tasks));

    // floating: no caption buttons; the floating frame has the close box of the hide button
    m_pFrame->FloatControlBar(&tasks, CPoint(300, 300), CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
    tktest::RunToIdle();
    ASSERT_TRUE(tasks.IsFloating());
    EXPECT_FALSE(pHide->IsWindowVisible());
    EXPECT_FALSE(pExpand->IsWindowVisible());
    CWnd* pFloat = tasks.m_pDockBar->GetParent();
    EXPECT_TRUE(pFloat->GetStyle() & WS_SYSMENU);
    tktest::SaveWindowShot(pFloat->m_hWnd, "floating", "docking-windows");

    // expand without hide: the expand button in the hide button's place; floating, no close box
    tasks.SetTkBarStyle(TKCBRS_CAPTION_BUTTONS | TKCBRS_EXPAND_BUTTON);
    m_pFrame->DockControlBar(&tasks, AFX_IDW_DOCKBAR_BOTTOM, NULL);
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    EXPECT_FALSE(pHide->IsWindowVisible());
    EXPECT_EQ(CRect(1, 1, 13, 13), ClientRectIn(pExpand, &tasks));
    m_pFrame->FloatControlBar(&tasks, CPoint(300, 300), CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
    tktest::RunToIdle();
    ASSERT_TRUE(tasks.IsFloating());
    EXPECT_FALSE(tasks.m_pDockBar->GetParent()->GetStyle() & WS_SYSMENU);
}

TEST_F(DockWindowTest, ExpandAndRestoreByClicksThroughLayoutsAndResize)
{
    CTkDockWindow week, notes;
    ASSERT_NO_FATAL_FAILURE(MakeRow(week, notes));
    const int nWeekBefore = week.GetDockedSize(TRUE).cx;
    const int nNotesBefore = notes.GetDockedSize(TRUE).cx;
    ASSERT_EQ(ClientWidth(), nWeekBefore + nNotesBefore + 6); // one 6-pixel tracker between them

    // a click on the expand button: the window takes the row, its neighbour keeps its minimum
    ClickAt(week.m_pExpandButton);
    ASSERT_TRUE(PumpUntil([&] { return week.IsExpanded() != FALSE; }));
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    EXPECT_EQ(1u, week.GetBarPositionRecord().nValue2);
    EXPECT_EQ(50, ScreenRect(&notes).Width());
    EXPECT_EQ(ClientWidth() - 6 - 50, ScreenRect(&week).Width());
    EXPECT_EQ(week.m_iconRestore.m_hIcon, week.m_pExpandButton->m_hIcon);
    // the neighbour's record keeps the length it gave, so that a restart can give it back
    TK_BAR_POSITION record = notes.GetBarPositionRecord();
    EXPECT_EQ((uint32_t)nNotesBefore, record.sizes[3][1]);
    CTkDockWindow restarted;
    ASSERT_TRUE(restarted.ApplyBarPosition((const BYTE*)&record, sizeof(record)));
    EXPECT_TRUE(restarted.HasGivenLength());
    restarted.Restore(TRUE);
    EXPECT_EQ(nNotesBefore, restarted.GetDockedSize(TRUE).cx);
    tktest::SaveWindowShot(m_pFrame->m_hWnd, "expanded", "docking-windows");

    // the expansion stays through another layout of the row and a smaller frame
    m_pFrame->SetWindowPos(NULL, 0, 0, 900, 768, SWP_NOMOVE | SWP_NOZORDER);
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    EXPECT_TRUE(week.IsExpanded());
    EXPECT_EQ(50, ScreenRect(&notes).Width());
    EXPECT_EQ(ClientWidth() - 6 - 50, ScreenRect(&week).Width());

    // a second click restores the row and clears the flag
    m_pFrame->SetWindowPos(NULL, 0, 0, 1024, 768, SWP_NOMOVE | SWP_NOZORDER);
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    ClickAt(week.m_pExpandButton);
    ASSERT_TRUE(PumpUntil([&] { return week.IsExpanded() == FALSE; }));
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    EXPECT_EQ(0u, week.GetBarPositionRecord().nValue2);
    EXPECT_FALSE(notes.HasGivenLength());
    EXPECT_EQ(nWeekBefore, ScreenRect(&week).Width());
    EXPECT_EQ(nNotesBefore, ScreenRect(&notes).Width());
    EXPECT_EQ(week.m_iconExpand.m_hIcon, week.m_pExpandButton->m_hIcon);

    // the hide button hides the window
    ClickAt(notes.m_pHideButton);
    EXPECT_TRUE(PumpUntil([&] { return !notes.IsWindowVisible(); }));
    EXPECT_TRUE(week.IsWindowVisible());
}

TEST_F(DockWindowTest, NoDragStyleKeepsTheWindowButAClickFocusesTheLargestChild)
{
    struct Case {
        DWORD dwTkStyle;
        bool bFloatsOnDoubleClick;
    } cases[] = {{TKCBRS_DEFAULT | TKCBRS_NO_DRAG, false}, {TKCBRS_DEFAULT, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwTkStyle);
        CTkDockWindow week, notes;
        ASSERT_NO_FATAL_FAILURE(MakeRow(week, notes, c.dwTkStyle));
        CEdit big, small;
        ASSERT_TRUE(big.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), &week, 1));
        ASSERT_TRUE(small.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(100, 40, 130, 60), &week, 2));
        week.SetChild(&big);
        tktest::RunToIdle();
        CRect rectBefore = ScreenRect(&week);
        // in the caption strip, below the buttons
        CPoint pt(ScreenRect(week.m_pExpandButton).CenterPoint().x, ScreenRect(week.m_pExpandButton).bottom + 30);
        ASSERT_EQ(&week, CWnd::WindowFromPoint(pt));
        if (c.dwTkStyle & TKCBRS_NO_DRAG) {
            // a press, a move and a release: no drag
            SendMouse(pt, 0);
            SendMouse(pt, MOUSEEVENTF_LEFTDOWN);
            SendMouse(CPoint(pt.x + 200, pt.y + 300), 0);
            SendMouse(CPoint(pt.x + 200, pt.y + 300), MOUSEEVENTF_LEFTUP);
            EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == big.m_hWnd; }));
            EXPECT_TRUE(week.m_bActive);
            EXPECT_FALSE(week.IsFloating());
            EXPECT_EQ(rectBefore, ScreenRect(&week));
        }
        // a double click toggles only without the style
        SendMouse(pt, 0);
        SendMouse(pt, MOUSEEVENTF_LEFTDOWN);
        SendMouse(pt, MOUSEEVENTF_LEFTUP);
        SendMouse(pt, MOUSEEVENTF_LEFTDOWN);
        SendMouse(pt, MOUSEEVENTF_LEFTUP);
        PumpUntil([&] { return week.IsFloating() != FALSE; });
        EXPECT_EQ(c.bFloatsOnDoubleClick, week.IsFloating() != FALSE);
        EXPECT_EQ(big.m_hWnd, ::GetFocus());
        week.SetChild(NULL);
        big.DestroyWindow();
        small.DestroyWindow();
        week.DestroyWindow();
        notes.DestroyWindow();
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
    }
}

TEST_F(DockWindowTest, OnlyTheNewestDeferredInitOfAFloatingWindowReachesItsChildren)
{
    CTkDockWindow week, notes;
    ASSERT_NO_FATAL_FAILURE(MakeRow(week, notes));
    CCountingWnd child;
    ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &week, 1));
    week.SetChild(&child);
    // docked: the frame's own initial update reaches the children; the window sends none
    week.SendMessage(WM_INITIALUPDATE);
    tktest::RunToIdle();
    EXPECT_EQ(0, child.m_nInitialUpdates);
    // floating: two initial updates in a row, one pass down
    m_pFrame->FloatControlBar(&week, CPoint(400, 300), CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
    tktest::RunToIdle();
    ASSERT_TRUE(week.IsFloating());
    week.SendMessage(WM_INITIALUPDATE);
    week.SendMessage(WM_INITIALUPDATE);
    tktest::RunToIdle();
    EXPECT_EQ(1, child.m_nInitialUpdates);
    EXPECT_EQ(3, week.m_nInitSequence);
    week.SetChild(NULL);
    child.DestroyWindow();
}

TEST_F(DockWindowTest, PopupItemsWithoutHandlerAreDisabled)
{
    CCommandWindow window;
    ASSERT_TRUE(window.Create(m_pFrame, "Befehle", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kTasksID, CSize(200, 80)));
    window.EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(&window, AFX_IDW_DOCKBAR_TOP, NULL);
    CMenu popup, sub;
    ASSERT_TRUE(popup.CreatePopupMenu() && sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, 5902, "ohne Handler, im Untermenü");
    popup.AppendMenu(MF_STRING, 5900, "mit Handler");
    popup.AppendMenu(MF_STRING, 5901, "ohne Handler");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_POPUP, (UINT_PTR)sub.m_hMenu, "Untermenü");
    popup.AppendMenu(MF_STRING, ID_TK_DOCK_EXPAND, "Vergrößern");
    popup.AppendMenu(MF_STRING | MF_GRAYED, SC_CLOSE, "Schließen");
    window.SendMessage(WM_INITMENUPOPUP, (WPARAM)popup.m_hMenu, MAKELPARAM(0, FALSE));
    auto grayed = [&](UINT nID) { return (popup.GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    EXPECT_FALSE(grayed(5900));
    EXPECT_TRUE(grayed(5901));
    EXPECT_FALSE(grayed(ID_TK_DOCK_EXPAND));
    EXPECT_TRUE(grayed(SC_CLOSE)); // system commands are not touched
    EXPECT_FALSE(sub.GetMenuState(5902, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(popup.GetMenuState(3, MF_BYPOSITION) & MF_GRAYED);
    window.DestroyWindow();
}

TEST_F(DockWindowTest, BarsMenuListsDockingWindowsFirst)
{
    CTkDockWindow week, untitled;
    ASSERT_NO_FATAL_FAILURE(MakeRow(week, untitled));
    untitled.SetWindowText("");
    CMenu menu;
    ASSERT_TRUE(m_pFrame->m_wndToolBar.BuildBarsMenu(menu, m_pFrame));
    std::vector<std::string> items;
    for (int i = 0; i < (int)menu.GetMenuItemCount(); i++) {
        CString strText;
        menu.GetMenuString(i, strText, MF_BYPOSITION);
        items.push_back(menu.GetMenuItemID(i) == 0 ? "-" : std::string(strText));
    }
    std::vector<std::string> expected = {"Angedocktes Fenster", "Woche", "Aufgaben", "-", "Standard", "Statusleiste"};
    EXPECT_EQ(expected, items);
    EXPECT_TRUE(menu.GetMenuState(ID_DEMO_TASKS_BAR, MF_BYCOMMAND) & MF_CHECKED);
    // hidden by its button, the window comes back through the bars menu's command
    Tasks().SendMessage(WM_COMMAND, ID_TK_DOCK_HIDE);
    tktest::RunToIdle();
    EXPECT_FALSE(Tasks().IsWindowVisible());
    m_pFrame->SendMessage(WM_COMMAND, ID_DEMO_TASKS_BAR);
    tktest::RunToIdle();
    EXPECT_TRUE(Tasks().IsWindowVisible());
}

TEST_F(DockWindowTest, TabControlBarHandsSelectionChangesOn)
{
    CNotingTabBar bar;
    ASSERT_TRUE(bar.Create(m_pFrame, "Register", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, kTasksID, CSize(400, 140)));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP, NULL);
    CEdit first, second;
    ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &bar.m_wndTabCtrl, 1));
    ASSERT_TRUE(second.Create(WS_CHILD, CRect(0, 0, 0, 0), &bar.m_wndTabCtrl, 2));
    ASSERT_TRUE(bar.GetTabCtrl().AddView("Erste", &first));
    ASSERT_TRUE(bar.GetTabCtrl().AddView("Zweite", &second));
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    ASSERT_EQ(1, bar.m_wndTabCtrl.GetCurSel()); // the tab added last is shown
    CRect rectTab;
    ASSERT_TRUE(bar.m_wndTabCtrl.GetItemRect(0, &rectTab));
    bar.m_wndTabCtrl.ClientToScreen(&rectTab);
    bar.m_calls.clear();
    SendMouse(rectTab.CenterPoint(), 0);
    SendMouse(rectTab.CenterPoint(), MOUSEEVENTF_LEFTDOWN);
    SendMouse(rectTab.CenterPoint(), MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return bar.m_calls.size() >= 2; }));
    std::vector<std::string> expected = {"changing 12320 tab", "change 12320 tab"};
    EXPECT_EQ(expected, bar.m_calls);
    EXPECT_TRUE(first.IsWindowVisible());
    EXPECT_FALSE(second.IsWindowVisible());
    bar.DestroyWindow();
}
