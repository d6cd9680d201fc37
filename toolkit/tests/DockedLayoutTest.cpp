// The main frame's bars in rows: the toolkit dock bar's layout (rows, the menu bar's own row,
// wrapping, the chevron's hidden buttons, Insert), the trackers of docking windows, the flat
// toolbar buttons, the status bar, the dialog bar and the rebar, and screenshots of the frame.
#include <gtest/gtest.h>

#include <algorithm>

#include <afxext.h>
#include <afxpriv.h>

#include "CTkDialogBar.h"
#include "CTkDockBar.h"
#include "CTkDockWindow.h"
#include "CTkExpButton.h"
#include "CTkFlatButtonPainter.h"
#include "CTkFrameWnd.h"
#include "CTkGlobalData.h"
#include "CTkReBar.h"
#include "CTkStatusBar.h"
#include "CTkToolBar.h"
#include "TestKit.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

const DWORD kMenuBarStyle = 0x50402834;   // the program's menu bar
const DWORD kToolBarStyle = 0x50402834;   // and its toolbar
const DWORD kDialogBarStyle = 0x402834;   // the filter bar (made visible by its creation)
const DWORD kStatusBarStyle = 0x52008200; // the status bar
const UINT kFilterBarID = 59397;
const UINT kPaneIDs[4] = {0, 100, 101, 102};

// The program's main frame as far as its bars go.
class CLayoutFrame : public CTkFrameWnd {
public:
    // The bars are members, so they live exactly as long as the frame object. The menu bar is not
    // declared here: m_menuBar comes from CTkFrameWnd.
    CTkToolBar m_toolBar;
    CTkDialogBar m_dialogBar;
    CTkStatusBar m_statusBar;

    // Returns FALSE at the first window or resource that fails, leaving the rest undone; SetUp
    // asserts on the result. The frame window has to come first because each bar is created as its
    // child, and the bars have to exist before they can be docked.
    BOOL Build()
    {
        if (!Create(NULL, "Termine", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768), NULL, MAKEINTRESOURCE(IDR_MAINFRAME)))
            return FALSE;
        if (!m_menuBar.CreateEx(this, TBSTYLE_FLAT, kMenuBarStyle, CRect(0, 0, 0, 0), AFX_IDW_MENUBAR) ||
            !m_menuBar.LoadMenuBar(IDR_MAINFRAME))
            return FALSE;
        if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
            !m_toolBar.LoadToolBar(IDR_MAINFRAME))
            return FALSE;
        if (!m_dialogBar.Create(this, IDR_MAINFRAME, kDialogBarStyle, kFilterBarID))
            return FALSE;
        if (!m_statusBar.CreateEx(this, 0, kStatusBarStyle, AFX_IDW_STATUS_BAR))
            return FALSE;
        // SetIndicators makes the four panes, and the SetPaneInfo and SetPaneText calls below
        // address them by index 0 to 3, so it has to run before them. ID_SEPARATOR means that no
        // indicator string is loaded for a pane.
        static const UINT kSeparators[4] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
        m_statusBar.SetIndicators(kSeparators, 4);
        // Pane 0 has no border and stretches over whatever the others leave; panes 1 to 3 have
        // widths of 80, 85 and 85. StatusBarFramesPanesInTheFlatLook relies on this split: it
        // expects frames on panes 1 to 3 and none on pane 0.
        m_statusBar.SetPaneInfo(0, kPaneIDs[0], SBPS_NOBORDERS | SBPS_STRETCH, 0);
        m_statusBar.SetPaneInfo(1, kPaneIDs[1], SBPS_NORMAL, 80);
        m_statusBar.SetPaneInfo(2, kPaneIDs[2], SBPS_NORMAL, 85);
        m_statusBar.SetPaneInfo(3, kPaneIDs[3], SBPS_NORMAL, 85);
        m_statusBar.SetPaneText(0, "Bereit");
        m_statusBar.SetPaneText(1, "Termine: 12");
        m_statusBar.SetPaneText(2, "11.12.2026");
        m_statusBar.SetPaneText(3, "NUM");

        // Docking must be enabled on each bar and on the frame before DockControlBar. The order of
        // the three DockControlBar calls is the order of the rows: with no dock bar id and no
        // rectangle given, menu bar, toolbar and filter bar each end up in a row of their own at
        // the top, which many tests take as their starting point.
        m_menuBar.EnableDocking(CBRS_ALIGN_ANY, 0x306B);
        m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
        m_dialogBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_menuBar, 0, NULL);
        DockControlBar(&m_toolBar, 0, NULL);
        DockControlBar(&m_dialogBar, 0, NULL);
        ShowWindow(SW_SHOW);
        // The layout runs twice with the message queue emptied in between, so that anything the
        // queued messages of the first pass change is laid out too before a test measures
        // rectangles.
        RecalcLayout();
        tktest::RunToIdle();
        RecalcLayout();
        tktest::RunToIdle();
        return TRUE;
    }
    // The cast is unchecked and relies on the frame's dock bars being toolkit dock bars. It gives
    // NULL when the frame has no top dock bar, so some tests assert the pointer first.
    CTkDockBar* Top() { return (CTkDockBar*)GetControlBar(AFX_IDW_DOCKBAR_TOP); }
    // Called once when a popup menu of the frame is idle.
    std::function<void()> m_onIdle;
    int m_nMenuLoops = 0; // popup menus this frame owned
    // Lets a test look into a popup menu while the menu's modal loop is running. The loop sends
    // WM_ENTERIDLE to the menu's owner when it has nothing to do, and that is the moment at which
    // m_onIdle runs. The loop counter lets BarsMenuOf tell "no menu opened" from "a menu opened
    // but was not read".
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERMENULOOP)
            m_nMenuLoops++;
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU && m_onIdle) {
            // The callback is copied and the member cleared before the call, so it runs once and
            // may arm itself again by setting m_onIdle. Clearing after the call would wipe out
            // that new callback, and the retry in BarsMenuOf would stop.
            std::function<void()> f = m_onIdle;
            m_onIdle = nullptr;
            f();
            return 0;
        }
        return CTkFrameWnd::WindowProc(message, wParam, lParam);
    }
    CTkDockBar* Bottom() { return (CTkDockBar*)GetControlBar(AFX_IDW_DOCKBAR_BOTTOM); }

protected:
    // The empty body matters: MFC disables a command that has no handler during the command
    // update. With this entry in the message map the new appointment button stays enabled, while
    // ID_EDIT_ENTRY, which has none, serves the tests as the disabled button.
    afx_msg void OnNewAppointment() {}
    afx_msg void OnUpdateDay(CCmdUI* pCmdUI)
    {
        // ID_VIEW_DAY has an update handler but no command handler here. Calling Enable explicitly
        // keeps MFC from disabling the button for the lack of one, so the tests get a button that
        // is both enabled and checked.
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLayoutFrame, CTkFrameWnd)
ON_COMMAND(ID_NEW_APPOINTMENT, OnNewAppointment)
ON_UPDATE_COMMAND_UI(ID_VIEW_DAY, OnUpdateDay)
END_MESSAGE_MAP()

// A bar's rectangle in its dock bar's client coordinates.
CRect InDockBar(CWnd* pBar, CWnd* pDockBar)
{
    // The result can be negative: the rows of a dock bar start at -1, so a bar in the first row
    // has its top edge above the client area.
    CRect rect;
    pBar->GetWindowRect(&rect);
    pDockBar->ScreenToClient(&rect);
    return rect;
}

// Flattens the dock bar's array for comparison. NULL entries separate the rows, with one before
// the first row and one after the last: {NULL, a, b, NULL, c, NULL} is a row with a and b followed
// by a row with c.
std::vector<void*> Entries(CDockBar* pDockBar)
{
    std::vector<void*> entries;
    for (int i = 0; i < pDockBar->m_arrBars.GetSize(); i++)
        entries.push_back(pDockBar->m_arrBars[i]);
    return entries;
}

std::string Shot(CWnd* pWnd, const char* pszArea, const char* pszName)
{
    // Frame, background and children are repainted at once and the queue is emptied before the
    // picture is taken, since the device context below is the screen's and shows whatever is on it
    // at the window's rectangle. The callers take an empty path as failure.
    pWnd->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    tktest::RunToIdle();
    CRect rect;
    pWnd->GetWindowRect(&rect);
    HDC hdc = ::GetDC(NULL);
    std::string strPath = oxtest::SaveShot(hdc, rect.left, rect.top, rect.Width(), rect.Height(), pszArea, pszName);
    ::ReleaseDC(NULL, hdc);
    return strPath;
}

class DockedLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The look is a global that outlives the test, so it is saved here and put back in
        // TearDown. It is switched on before the frame is built, so that the bars are created and
        // laid out in the flat look.
        m_bFlat = tkAfxData.bFlatLook;
        tkAfxData.bFlatLook = TRUE;
        // The frame is made with new and has no matching delete: it deletes itself when its window
        // is destroyed.
        m_pFrame = new CLayoutFrame;
        ASSERT_TRUE(m_pFrame->Build());
    }
    void TearDown() override
    {
        // googletest calls TearDown even after a fatal failure in SetUp, and a test may have
        // destroyed the frame itself. Such a test has to set m_pFrame to NULL, because the pointer
        // is dead once the window is gone.
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        tktest::RunToIdle();
        tkAfxData.bFlatLook = m_bFlat;
    }
    void Relayout()
    {
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
    }
    // Here cx is the outer width of the window, borders included. A test that needs a certain
    // client width has to add the non-client part itself, as
    // TheLastToolbarHidesButtonsForRoomAndShowsThemAgain does with nNonClient.
    void SetFrameWidth(int cx)
    {
        m_pFrame->SetWindowPos(NULL, 0, 0, cx, 768, SWP_NOMOVE | SWP_NOZORDER);
        Relayout();
    }
    CLayoutFrame* m_pFrame = NULL;
    BOOL m_bFlat = FALSE;
};

} // namespace

// ---- rows of the top dock bar ------------------------------------------------------------------

TEST_F(DockedLayoutTest, ThreeRowsFromTheTop)
{
    CTkDockBar* pTop = m_pFrame->Top();
    ASSERT_NE(nullptr, pTop);
    std::vector<void*> expected = {NULL, &m_pFrame->m_menuBar, NULL, &m_pFrame->m_toolBar, NULL, &m_pFrame->m_dialogBar, NULL};
    EXPECT_EQ(expected, Entries(pTop));
    CRect rectMenu = InDockBar(&m_pFrame->m_menuBar, pTop);
    CRect rectTool = InDockBar(&m_pFrame->m_toolBar, pTop);
    CRect rectFilter = InDockBar(&m_pFrame->m_dialogBar, pTop);
    // Each row has to start exactly where the one above ends, with neither a gap nor an overlap,
    // counted from -1.
    EXPECT_EQ(-1, rectMenu.top);
    EXPECT_EQ(rectMenu.bottom, rectTool.top);
    EXPECT_EQ(rectTool.bottom, rectFilter.top);
    const int nRows = rectMenu.Height() + rectTool.Height() + rectFilter.Height();
    // the rows start one pixel above the dock bar; the layout adds one pixel below the last
    CSize size = pTop->CalcFixedLayout(TRUE, TRUE);
    // With rows of 24, 28 and 30 pixels nRows is 82: starting at -1 they end at 81, and the extra
    // pixel below brings the height back to 82. The -1 and +1 are written out to show both
    // effects, though they cancel out.
    EXPECT_EQ(nRows - 1 + 1, size.cy);
    CRect rectDock;
    pTop->GetWindowRect(&rectDock);
    EXPECT_EQ(size.cy, rectDock.Height());
    // the filter bar takes the frame's width
    CRect rectFrame;
    m_pFrame->GetClientRect(&rectFrame);
    // The comparison is "at least" because the dialog bar asks for a width of 32767 when it is
    // stretched, as DialogBarSizeStripAndControls shows, so its right edge may lie beyond the
    // frame.
    EXPECT_GE(rectFilter.right, rectFrame.right);
    EXPECT_EQ(0, rectFilter.left);
    EXPECT_EQ(0, (int)pTop->m_arrTrackers.GetSize());
}

TEST_F(DockedLayoutTest, ToolbarDockedIntoTheMenuBarsRowPutsTheMenuBarBackAlone)
{
    CTkDockBar* pTop = m_pFrame->Top();
    CRect rectMenu;
    m_pFrame->m_menuBar.GetWindowRect(&rectMenu);
    CRect rectTool;
    m_pFrame->m_toolBar.GetWindowRect(&rectTool);
    // The rectangle has the toolbar's size but the menu bar's top left corner, in screen
    // coordinates. This makes the dock bar place the toolbar in the menu bar's row, ahead of the
    // menu bar.
    CRect rect(rectMenu.TopLeft(), rectTool.Size());
    m_pFrame->DockControlBar(&m_pFrame->m_toolBar, AFX_IDW_DOCKBAR_TOP, &rect);
    // at the start of the menu bar's row
    EXPECT_EQ(&m_pFrame->m_toolBar, pTop->m_arrBars[1]);
    // Docking by itself leaves both bars in one row, as the check above shows with entry 1. It is
    // the following layout that gives the menu bar its own row again and moves the toolbar below
    // it.
    Relayout();
    std::vector<void*> expected = {NULL, &m_pFrame->m_menuBar, NULL, &m_pFrame->m_toolBar, NULL, &m_pFrame->m_dialogBar, NULL};
    EXPECT_EQ(expected, Entries(pTop));
    EXPECT_EQ(InDockBar(&m_pFrame->m_menuBar, pTop).bottom, InDockBar(&m_pFrame->m_toolBar, pTop).top);
}

TEST_F(DockedLayoutTest, ABarBeyondTheWidthWrapsButNeverTheFirstOfARow)
{
    CTkDockBar* pTop = m_pFrame->Top();
    CTkToolBar second;
    ASSERT_TRUE(second.CreateEx(m_pFrame, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR + 5));
    ASSERT_TRUE(second.LoadToolBar(IDR_MAINFRAME));
    second.EnableDocking(CBRS_ALIGN_ANY);
    // In the array the new bar follows the toolbar, so the two share a row as long as the width
    // allows it.
    m_pFrame->DockControlBarLeftOf(&second, &m_pFrame->m_toolBar);
    Relayout();
    int nTool = pTop->FindBar(&m_pFrame->m_toolBar);
    ASSERT_GT(nTool, 0);
    EXPECT_EQ(&second, pTop->m_arrBars[nTool + 1]); // one row while there is room
    CRect rectTool = InDockBar(&m_pFrame->m_toolBar, pTop);

    // narrower than the first toolbar: the second starts beyond the width and wraps
    SetFrameWidth(rectTool.Width() - 40);
    nTool = pTop->FindBar(&m_pFrame->m_toolBar);
    EXPECT_EQ(nullptr, pTop->m_arrBars[nTool - 1]); // the first of its row stays
    EXPECT_EQ(nullptr, pTop->m_arrBars[nTool + 1]);
    EXPECT_EQ(&second, pTop->m_arrBars[nTool + 2]);
    EXPECT_EQ(InDockBar(&m_pFrame->m_toolBar, pTop).bottom, InDockBar(&second, pTop).top);
    EXPECT_EQ(0, InDockBar(&second, pTop).left);
    // The frame goes before the toolbar on the stack; it deletes itself with its window.
    m_pFrame->DestroyWindow();
    // TearDown would otherwise use a frame object that has already deleted itself.
    m_pFrame = NULL;
}

TEST_F(DockedLayoutTest, TheLastToolbarHidesButtonsForRoomAndShowsThemAgain)
{
    CTkToolBar& bar = m_pFrame->m_toolBar;
    CTkDockBar* pTop = m_pFrame->Top();
    // the full length from the control's item rectangles
    CRect rectLast;
    bar.SendMessage(TB_GETITEMRECT, (WPARAM)(bar.GetButtonCount() - 1), (LPARAM)&rectLast);
    const int nFull = InDockBar(&bar, pTop).Width();
    EXPECT_GE(nFull, rectLast.right);
    CRect rectFrame, rectWindow;
    m_pFrame->GetClientRect(&rectFrame);
    m_pFrame->GetWindowRect(&rectWindow);
    const int nNonClient = rectWindow.Width() - rectFrame.Width();

    // Leaves the bar 100 pixels short. With a full length of 400 and 16 pixels of borders the
    // window becomes 316 wide and its client area 300, so buttons have to go and the chevron has
    // to appear.
    SetFrameWidth(nFull - 100 + nNonClient);
    m_pFrame->GetClientRect(&rectFrame);
    EXPECT_GT(bar.m_mapHiddenForRoom.GetCount(), 0);
    EXPECT_LE(InDockBar(&bar, pTop).right, rectFrame.right);
    EXPECT_TRUE(bar.m_pExpButton->IsWindowVisible());
    std::vector<int> hidden;
    for (int i = 0; i < bar.GetButtonCount(); i++)
        if (bar.SendMessage(TB_ISBUTTONHIDDEN, (WPARAM)bar.GetItemID(i)))
            hidden.push_back(i);
    // This has to be a fatal check because back() on an empty vector is undefined.
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(bar.GetButtonCount() - 1, hidden.back()); // hidden from the end

    // a little wider: the first hidden button comes back before any later one
    SetFrameWidth(nFull - 100 + nNonClient + 40);
    // The list holds the buttons hidden at the narrower width in ascending order. The 40 extra
    // pixels may bring back none, some or all of them; what is ruled out is a later button that is
    // visible while the one before it is still hidden.
    for (size_t k = 1; k < hidden.size(); k++) {
        BOOL bEarlier = (BOOL)bar.SendMessage(TB_ISBUTTONHIDDEN, (WPARAM)bar.GetItemID(hidden[k - 1]));
        BOOL bLater = (BOOL)bar.SendMessage(TB_ISBUTTONHIDDEN, (WPARAM)bar.GetItemID(hidden[k]));
        EXPECT_FALSE(!bLater && bEarlier) << "button " << hidden[k] << " came back before " << hidden[k - 1];
    }
    // Back at the starting width no button may remain hidden and the bar must have its old length
    // again, so hiding for room leaves no trace.
    SetFrameWidth(1024);
    EXPECT_EQ(0, bar.m_mapHiddenForRoom.GetCount());
    EXPECT_EQ(nFull, InDockBar(&bar, pTop).Width());
}

TEST_F(DockedLayoutTest, ToolbarDockedAtTheLeftStandsInAColumn)
{
    CTkToolBar& bar = m_pFrame->m_toolBar;
    // Docking at another side takes the bar out of the top dock bar, together with its row: the
    // top array shrinks from seven entries to five, as the last check shows.
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT, NULL);
    Relayout();
    CTkDockBar* pLeft = (CTkDockBar*)m_pFrame->GetControlBar(AFX_IDW_DOCKBAR_LEFT);
    ASSERT_NE(nullptr, pLeft);
    EXPECT_EQ((std::vector<void*>{NULL, &bar, NULL}), Entries(pLeft));
    CRect rect = InDockBar(&bar, pLeft);
    EXPECT_EQ(-1, rect.top);
    EXPECT_EQ(0, rect.left);
    EXPECT_GT(rect.Height(), rect.Width());
    // the left dock bar is one pixel narrower than its column
    CRect rectDock;
    pLeft->GetWindowRect(&rectDock);
    EXPECT_EQ(rect.Width() - 1, rectDock.Width());
    // the top dock bar keeps the menu bar's and the filter bar's rows only
    std::vector<void*> expected = {NULL, &m_pFrame->m_menuBar, NULL, &m_pFrame->m_dialogBar, NULL};
    EXPECT_EQ(expected, Entries(m_pFrame->Top()));
}

TEST_F(DockedLayoutTest, InsertTable)
{
    // Insert gets two pieces of position. The midpoint selects the row, or a new row above or
    // below them all, and the left edge of the rectangle selects the place among the bars of that
    // row. The rectangles are measured once, before a case hides anything.
    CTkDockBar* pTop = m_pFrame->Top();
    CRect rectTool = InDockBar(&m_pFrame->m_toolBar, pTop);
    CRect rectFilter = InDockBar(&m_pFrame->m_dialogBar, pTop);
    CControlBar* pNew = (CControlBar*)(UINT_PTR)0x123450; // only stored, never used
    struct Case {
        const char* pszName;
        CPoint ptMid;
        int nLeft;
        bool bHideToolBar;
        bool bPlaceHolder;
        std::vector<int> expected; // entries: -1 NULL, 0 new, 1 menu, 2 tool, 3 filter, 4 placeholder
    };
    // In the toolbar's row, a left edge 5 pixels right of the toolbar's puts the new bar after it,
    // {2, 0}, while an equal left edge puts it before, {0, 2}. A point above or below all rows
    // gives the bar a row of its own with a NULL entry added.
    const Case cases[] = {
        {"above the first row", CPoint(10, -5), 10, false, false, {-1, 0, -1, 1, -1, 2, -1, 3, -1}},
        {"in the toolbar's row, right of it", CPoint(rectTool.right + 20, rectTool.CenterPoint().y), rectTool.left + 5,
         false, false, {-1, 1, -1, 2, 0, -1, 3, -1}},
        {"in the toolbar's row, left of it", CPoint(rectTool.left + 2, rectTool.CenterPoint().y), rectTool.left,
         false, false, {-1, 1, -1, 0, 2, -1, 3, -1}},
        {"below the last row", CPoint(10, rectFilter.bottom + 20), 10, false, false, {-1, 1, -1, 2, -1, 3, -1, 0, -1}},
        // the hidden toolbar's row has no thickness: the point falls into the next row
        {"hidden toolbar skipped", CPoint(10, rectTool.CenterPoint().y), 10, true, false, {-1, 1, -1, 2, -1, 3, 0, -1}},
        {"placeholder skipped", CPoint(rectFilter.right - 10, rectFilter.CenterPoint().y), rectFilter.left + 5, false,
         true, {-1, 1, -1, 2, -1, 4, 3, 0, -1}},
    };
    void* const pPlaceHolder = CDockBar::PlaceHolderOf(4711);
    for (const Case& c : cases) {
        // Each case changes the live array, so it is saved first and restored at the end. The
        // made-up bar pointer must be out of the array before a layout or a message reaches the
        // dock bar, as these would treat it as a real bar; hence the array is copied back before
        // the toolbar is shown again.
        CPtrArray saved;
        saved.Copy(pTop->m_arrBars);
        if (c.bHideToolBar)
            m_pFrame->m_toolBar.ShowWindow(SW_HIDE);
        // The place holder goes directly before the dialog bar, in the same row. The expected {4,
        // 3, 0} shows that it stays where it is and has no part in the search for the position.
        if (c.bPlaceHolder)
            pTop->m_arrBars.InsertAt(pTop->FindBar(&m_pFrame->m_dialogBar), pPlaceHolder);
        CRect rect(CPoint(c.nLeft, c.ptMid.y - 5), CSize(50, 10));
        int nIndex = pTop->Insert(pNew, rect, c.ptMid);
        std::vector<int> got;
        for (int i = 0; i < pTop->m_arrBars.GetSize(); i++) {
            void* p = pTop->m_arrBars[i];
            // Turns the pointers into the small numbers of the table, so that a failure prints a
            // readable list. 9 stands for an entry that none of the cases expects.
            got.push_back(p == NULL ? -1 : p == pNew ? 0 : p == &m_pFrame->m_menuBar ? 1 : p == &m_pFrame->m_toolBar ? 2
                          : p == &m_pFrame->m_dialogBar ? 3 : p == pPlaceHolder ? 4 : 9);
        }
        EXPECT_EQ(c.expected, got) << c.pszName;
        EXPECT_EQ(pNew, pTop->m_arrBars[nIndex]) << c.pszName;
        pTop->m_arrBars.Copy(saved);
        if (c.bHideToolBar)
            m_pFrame->m_toolBar.ShowWindow(SW_SHOW);
    }
}

// ---- the bars menu -----------------------------------------------------------------------------

namespace {

// The command ids and check marks of the popup menu a right click on the dock bar opens (empty
// when none opens). Another program's window that takes the activation ends the menu's loop
// before it idles: only with such a cause seen is the bar clicked again (tktest::OpenMenuAgain).
std::vector<std::pair<UINT, bool>> BarsMenuOf(CLayoutFrame* pFrame)
{
    std::vector<std::pair<UINT, bool>> items;
    // A retry cannot list an item twice: items are added only after bRead is set, and an attempt
    // with bRead set is the last one.
    for (int attempt = 0; attempt < 5; attempt++) {
        ::SetForegroundWindow(pFrame->m_hWnd);
        tktest::RunToIdle();
        const int nLoopsBefore = pFrame->m_nMenuLoops;
        bool bRead = false;
        const ULONGLONG deadline = tktest::PopupDeadline();
        // The lambda captures the locals of this attempt, and itself, by reference. That works
        // because the SendMessage below does not return before the menu's loop has ended, so they
        // are all alive whenever the frame calls it.
        std::function<void()> onIdle = [&]() {
            bool bAgain = false;
            HWND hPopup = tktest::PopupOfLoop(pFrame->m_hWnd, deadline, bAgain);
            if (hPopup == NULL) { // not shown yet: the next idle looks again, until the deadline
                // Arms the callback for the next idle while waiting still makes sense. Otherwise
                // the menu is ended, because SendMessage below would hang for as long as the loop
                // runs.
                if (bAgain)
                    pFrame->m_onIdle = onIdle;
                else
                    ::EndMenu();
                return;
            }
            bRead = true;
            // MN_GETHMENU asks the popup window for its menu handle. Entries with id 0 are
            // separators and are left out. The Escape that closes the menu is posted, not sent, so
            // it is handled by the menu's own loop after this callback has returned.
            HMENU hMenu = (HMENU)::SendMessageA(hPopup, MN_GETHMENU, 0, 0);
            for (int i = 0; hMenu != NULL && i < ::GetMenuItemCount(hMenu); i++) {
                UINT nID = ::GetMenuItemID(hMenu, i);
                if (nID != 0)
                    items.push_back({nID, (::GetMenuState(hMenu, (UINT)i, MF_BYPOSITION) & MF_CHECKED) != 0});
            }
            ::PostMessageA(hPopup, WM_KEYDOWN, VK_ESCAPE, 0);
        };
        pFrame->m_onIdle = onIdle;
        CTkDockBar* pTop = pFrame->Top();
        CRect rect;
        pTop->GetClientRect(&rect);
        // The point is near the right end and 3 pixels above the bottom of the dock bar. If a menu
        // opens, the call returns only after it has closed.
        pTop->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rect.right - 20, rect.bottom - 3));
        // Drops a callback that was not used, for instance because no menu opened. It refers to
        // locals of this pass and must not run later.
        pFrame->m_onIdle = nullptr;
        // There are three ways to be finished: the menu was read, no menu loop started at all (the
        // expected empty result when the menus are switched off), or one started and ended unread
        // without a known outside cause. Only a known disturbance leads to another click.
        const bool bDone = bRead || pFrame->m_nMenuLoops == nLoopsBefore || !tktest::OpenMenuAgain("the bars menu");
        tktest::RunToIdle();
        if (bDone)
            break;
    }
    return items;
}

} // namespace

TEST_F(DockedLayoutTest, TheDockBarKeepsACopyOfADockedBarsStyleWord)
{
    const DWORD dwBefore = m_pFrame->m_dialogBar.GetTkBarStyle();
    // The first argument is the set of bits to remove, the second the bits to add: low bits 10
    // become 01, and the other bits stay as they were.
    EXPECT_TRUE(m_pFrame->m_dialogBar.ModifyTkBarStyle(2, 1, TRUE));
    EXPECT_EQ((dwBefore & ~2u) | 1u, m_pFrame->m_dialogBar.GetTkBarStyle());
    EXPECT_EQ(m_pFrame->m_dialogBar.GetTkBarStyle(), m_pFrame->Top()->m_dwTkBarStyle);
    // Undoes the change: bit 1 is removed and the old two low bits are put in, so 01 becomes 10
    // again if that was the value before.
    m_pFrame->m_dialogBar.ModifyTkBarStyle(1, dwBefore & 3, FALSE);
}

TEST_F(DockedLayoutTest, BarsMenuOfTheDockBar)
{
    // Both switches are globals, so they are saved here and put back at the end. With bBarMenus on
    // and bDockBarMenus off the right click must open nothing, which shows that the dock bar obeys
    // its own switch.
    BOOL bDockBarMenus = tkAfxData.bDockBarMenus, bBarMenus = tkAfxData.bBarMenus;
    tkAfxData.bBarMenus = TRUE;
    tkAfxData.bDockBarMenus = FALSE;
    EXPECT_TRUE(BarsMenuOf(m_pFrame).empty());

    tkAfxData.bDockBarMenus = TRUE;
    m_pFrame->ShowControlBar(&m_pFrame->m_dialogBar, FALSE, FALSE);
    std::vector<std::pair<UINT, bool>> items = BarsMenuOf(m_pFrame);
    // Captures items by reference, so after each new call of BarsMenuOf it looks at the fresh
    // list. The result is false both when the id is absent and when it is there with the other
    // check mark.
    auto has = [&](UINT nID, bool bChecked) {
        for (const auto& item : items)
            if (item.first == nID)
                return item.second == bChecked;
        return false;
    };
    EXPECT_TRUE(has(AFX_IDW_TOOLBAR, true));
    EXPECT_TRUE(has(kFilterBarID, false));
    EXPECT_TRUE(has(AFX_IDW_STATUS_BAR, true));
    EXPECT_FALSE(has(TK_ID_CUSTOMIZE, false)); // no customizable toolbar

    m_pFrame->m_toolBar.m_bCustomizable = 1;
    items = BarsMenuOf(m_pFrame);
    EXPECT_TRUE(has(TK_ID_CUSTOMIZE, false));
    // once, also where the customizable toolbar is the frame's first toolkit bar and builds the
    // menu (it puts "Anpassen..." in itself)
    auto customizeItems = [&] {
        return std::count_if(items.begin(), items.end(),
                             [](const std::pair<UINT, bool>& item) { return item.first == TK_ID_CUSTOMIZE; });
    };
    EXPECT_EQ(1, customizeItems());
    CPtrList& bars = m_pFrame->m_listControlBars;
    POSITION posToolBar = bars.Find(&m_pFrame->m_toolBar);
    ASSERT_NE(nullptr, posToolBar);
    // Moves the toolbar to the head of the frame's list of bars for one menu, which makes it the
    // first toolkit bar found there. It is taken from the head again before the checks, so a
    // failing one does not leave it there.
    bars.RemoveAt(posToolBar);
    bars.AddHead(&m_pFrame->m_toolBar);
    items = BarsMenuOf(m_pFrame);
    bars.RemoveHead();
    bars.AddTail(&m_pFrame->m_toolBar);
    EXPECT_TRUE(has(TK_ID_CUSTOMIZE, false));
    EXPECT_EQ(1, customizeItems());
    m_pFrame->m_toolBar.m_bCustomizable = 0;
    tkAfxData.bDockBarMenus = bDockBarMenus;
    tkAfxData.bBarMenus = bBarMenus;
}

// ---- trackers ----------------------------------------------------------------------------------

TEST_F(DockedLayoutTest, WithoutDockingWindowsNoTrackerAndDefaultHitTest)
{
    CTkDockBar* pTop = m_pFrame->Top();
    EXPECT_EQ(0, (int)pTop->m_arrTrackers.GetSize());
    CRect rect;
    pTop->GetWindowRect(&rect);
    // Walks down the whole height of the dock bar in steps of 3 pixels. HTBORDER is the answer
    // over a tracker, as DragTracker expects, so it must not turn up here, and no tracker may
    // become the hot one. The cursor checks below confirm that no split cursor was set.
    for (int y = rect.top; y < rect.bottom; y += 3) {
        CPoint pt(rect.left + 300, y);
        LRESULT lHit = pTop->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        EXPECT_NE(HTBORDER, lHit) << y;
        EXPECT_EQ(-1, pTop->m_nHotTracker);
    }
    EXPECT_NE(tkAfxData.hcurRowSplit, ::GetCursor());
    EXPECT_NE(tkAfxData.hcurColSplit, ::GetCursor());
}

namespace {

// Two docking windows in one row of a dock bar.
struct DockWindowPair {
    CTkDockWindow first, second;
    BOOL Make(CLayoutFrame* pFrame, UINT nDockBarID)
    {
        // The alignment in the style has to match the dock bar the windows are meant for. Any id
        // other than the top one is treated as the bottom.
        DWORD dwAlign = nDockBarID == AFX_IDW_DOCKBAR_TOP ? CBRS_ALIGN_TOP : CBRS_ALIGN_BOTTOM;
        if (!first.Create(pFrame, "Erste", WS_CHILD | WS_VISIBLE | dwAlign, 0xE901, CSize(300, 120)) ||
            !second.Create(pFrame, "Zweite", WS_CHILD | WS_VISIBLE | dwAlign, 0xE902, CSize(300, 120)))
            return FALSE;
        first.EnableDocking(CBRS_ALIGN_ANY);
        second.EnableDocking(CBRS_ALIGN_ANY);
        // The two minimum lengths differ on purpose of the tracker test: a length of 50 or 60 at
        // the end shows which window stopped the drag.
        first.m_nMinLength = 50;
        second.m_nMinLength = 60;
        pFrame->DockControlBar(&first, nDockBarID, NULL);
        pFrame->DockControlBarLeftOf(&second, &first);
        return TRUE;
    }
};

// Drags tracker nTracker by (dx, dy) through the dock bar's messages; bEscape cancels at the end.
void DragTracker(CTkDockBar* pDockBar, int nTracker, int dx, int dy, bool bEscape)
{
    CTkDockTracker* pTracker = (CTkDockTracker*)pDockBar->m_arrTrackers[nTracker];
    // The tracker's rectangle is in client coordinates of the dock bar. The hit test and the
    // non-client press take screen coordinates, the moves and the release client coordinates, so
    // both points are kept.
    CPoint pt = pTracker->m_rect.CenterPoint();
    CPoint ptScreen = pt;
    pDockBar->ClientToScreen(&ptScreen);
    // The hit test has to come before the press, since it is what makes the tracker under the
    // point the hot one. A failed ASSERT here ends this helper only; the calling test goes on.
    ASSERT_EQ(HTBORDER, pDockBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y)));
    ASSERT_EQ(nTracker, pDockBar->m_nHotTracker);
    pDockBar->SendMessage(WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(ptScreen.x, ptScreen.y));
    ASSERT_TRUE(pDockBar->m_bTracking);
    EXPECT_EQ(pDockBar->m_hWnd, ::GetCapture());
    // The drag goes in two moves, half way and then the full distance. For 30 pixels these are
    // offsets of 15 and 30 from the start, and the callers expect a change of 30, not the sum of
    // 45.
    pDockBar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x + dx / 2, pt.y + dy / 2));
    pDockBar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x + dx, pt.y + dy));
    if (bEscape)
        pDockBar->SendMessage(WM_COMMAND, IDCANCEL);
    else
        pDockBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x + dx, pt.y + dy));
    EXPECT_FALSE(pDockBar->m_bTracking);
    EXPECT_NE(pDockBar->m_hWnd, ::GetCapture());
}

// Gives the first tracker of that orientation or -1. In these tests 2 is the strip along a row,
// dragged up or down, and 1 the strip between two windows of a row, dragged sideways. The tests
// look the index up again after a layout instead of keeping it.
int FindTracker(CTkDockBar* pDockBar, int nOrientation)
{
    for (int i = 0; i < pDockBar->m_arrTrackers.GetSize(); i++)
        if (((CTkDockTracker*)pDockBar->m_arrTrackers[i])->m_nOrientation == nOrientation)
            return i;
    return -1;
}

} // namespace

TEST_F(DockedLayoutTest, RowTrackerOfTheTopDockBarMakesTheRowThicker)
{
    DockWindowPair pair;
    ASSERT_TRUE(pair.Make(m_pFrame, AFX_IDW_DOCKBAR_TOP));
    Relayout();
    CTkDockBar* pTop = m_pFrame->Top();
    int nRow = FindTracker(pTop, 2);
    ASSERT_GE(nRow, 0);
    ASSERT_GE(FindTracker(pTop, 1), 0); // between the two windows
    // the window docked last keeps its length; the first one gives up the room
    EXPECT_EQ(300, pair.second.GetDockedSize(TRUE).cx);
    CRect rectTop;
    pTop->GetClientRect(&rectTop);
    // With a dock bar 1008 pixels wide the first window gets 1008 - 6 - 300 = 702, although it was
    // created with 300.
    EXPECT_EQ(rectTop.Width() - 6 - 300, pair.first.GetDockedSize(TRUE).cx);
    const int nBefore = pair.first.GetDockedSize(TRUE).cy;
    DragTracker(pTop, nRow, 0, 30, false);
    Relayout();
    // Dragging the strip below the row changes the thickness of the whole row, so both windows
    // have to grow by the same 30 pixels.
    EXPECT_EQ(nBefore + 30, pair.first.GetDockedSize(TRUE).cy);
    EXPECT_EQ(nBefore + 30, pair.second.GetDockedSize(TRUE).cy);
    CRect rect;
    pair.first.GetWindowRect(&rect);
    EXPECT_EQ(nBefore + 30, rect.Height());

    // the trackers in the 3-D look: raised strips below the row and between the windows
    tkAfxData.bFlatLook = FALSE;
    pTop->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_NE("", Shot(pTop, "docked-layout", "trackers-3d"));
    tkAfxData.bFlatLook = TRUE;

    // Escape leaves every size
    nRow = FindTracker(pTop, 2);
    int nBar = FindTracker(pTop, 1);
    CSize size1 = pair.first.GetDockedSize(TRUE), size2 = pair.second.GetDockedSize(TRUE);
    // Both drags are cancelled one after the other and the layout runs only afterwards, so a size
    // stored by either of them would show in the comparison.
    DragTracker(pTop, nRow, 0, 40, true);
    DragTracker(pTop, nBar, -40, 0, true);
    Relayout();
    EXPECT_EQ(size1, pair.first.GetDockedSize(TRUE));
    EXPECT_EQ(size2, pair.second.GetDockedSize(TRUE));
}

TEST_F(DockedLayoutTest, BarTrackerStopsAtTheNeighboursMinimumLengths)
{
    DockWindowPair pair;
    ASSERT_TRUE(pair.Make(m_pFrame, AFX_IDW_DOCKBAR_TOP));
    Relayout();
    CTkDockBar* pTop = m_pFrame->Top();
    int nBar = FindTracker(pTop, 1);
    ASSERT_GE(nBar, 0);
    const int nTotal = pair.first.GetDockedSize(TRUE).cx + pair.second.GetDockedSize(TRUE).cx;
    // A drag of 2000 pixels goes far beyond the row. With a total of 1000 the second window stops
    // at its minimum of 60 and the first gets 940; the drag back stops the first at 50 and leaves
    // 950. The total must stay the same, as length only moves from one neighbour to the other.
    DragTracker(pTop, nBar, 2000, 0, false);
    Relayout();
    EXPECT_EQ(60, pair.second.GetDockedSize(TRUE).cx);
    EXPECT_EQ(nTotal - 60, pair.first.GetDockedSize(TRUE).cx);
    nBar = FindTracker(pTop, 1);
    DragTracker(pTop, nBar, -2000, 0, false);
    Relayout();
    EXPECT_EQ(50, pair.first.GetDockedSize(TRUE).cx);
    EXPECT_EQ(nTotal - 50, pair.second.GetDockedSize(TRUE).cx);
}

TEST_F(DockedLayoutTest, RowTrackerOfTheBottomDockBarGrowsUpUntilNoClientIsLeft)
{
    DockWindowPair pair;
    ASSERT_TRUE(pair.Make(m_pFrame, AFX_IDW_DOCKBAR_BOTTOM));
    Relayout();
    CTkDockBar* pBottom = m_pFrame->Bottom();
    int nRow = FindTracker(pBottom, 2);
    ASSERT_GE(nRow, 0);
    const int nBefore = pair.first.GetDockedSize(TRUE).cy;
    // At the bottom the strip lies above the row, so the sign is reversed: a move of -30 makes the
    // row 30 pixels thicker.
    DragTracker(pBottom, nRow, 0, -30, false);
    Relayout();
    EXPECT_EQ(nBefore + 30, pair.first.GetDockedSize(TRUE).cy);

    // far up: the row takes what the client area had, no more
    CRect rectClient;
    m_pFrame->GetClientRect(&rectClient);
    int nTaken = 0;
    // Adds up the heights of everything that shares the frame's client area vertically. What
    // remains is the height the row can still take.
    for (UINT nID : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_STATUS_BAR}) {
        CRect rect;
        m_pFrame->GetDlgItem((int)nID)->GetWindowRect(&rect);
        nTaken += rect.Height();
    }
    // If the client area is 700 high, the bars take 280 and the row is 150 now, then 420 pixels
    // are free and the row may reach 570. The last check makes sure that there was room to grow at
    // all.
    const int nMax = nBefore + 30 + rectClient.Height() - nTaken;
    nRow = FindTracker(pBottom, 2);
    DragTracker(pBottom, nRow, 0, -2000, false);
    EXPECT_EQ(nMax, pair.first.GetDockedSize(TRUE).cy);
    EXPECT_GT(nMax, nBefore + 30);
}

// ---- flat toolbar buttons ----------------------------------------------------------------------

TEST(FlatButtonLookTest, StateColoursAndIcon)
{
    // This test needs no frame: the look is worked out from a structure of facts alone, without a
    // window or a device context.
    const BYTE E = TBSTATE_ENABLED, C = TBSTATE_CHECKED, P = TBSTATE_PRESSED, I = TBSTATE_INDETERMINATE;
    struct Case {
        const char* pszName;
        BYTE fsState;
        BOOL bHot, bBarDropOpen, bInPressedList, bHasDisabledIcon, bFullColor;
        TK_FLAT_BUTTON_LOOK look; // state, fill, text, border, border drawn, icon
    };
    // The plain numbers are toolkit colours counted from 30, so 31 is clrToolkit[1], as the colour
    // lambdas of the painting tests show. Compare the two "drop-down" rows: while a drop-down of
    // the bar is open a hot button falls back to the normal look, unless it is in the pressed list
    // itself.
    const Case cases[] = {
        {"normal", E, 0, 0, 0, 0, 0, {TKBTN_NORMAL, TKLOOK_BACKGROUND, 46, 32, FALSE, TKICON_FADED}},
        {"normal full colour", E, 0, 0, 0, 0, 1, {TKBTN_NORMAL, TKLOOK_BACKGROUND, 46, 32, FALSE, TKICON_NORMAL}},
        {"hot", E, 1, 0, 0, 0, 0, {TKBTN_HOT, 31, 45, 32, TRUE, TKICON_RAISED}},
        {"pressed", E | P, 0, 0, 0, 0, 0, {TKBTN_PRESSED, 33, 47, 32, TRUE, TKICON_NORMAL}},
        {"checked and hot", E | C, 1, 0, 0, 0, 0, {TKBTN_HOT, 33, 45, 37, TRUE, TKICON_NORMAL}},
        {"checked and normal", E | C, 0, 0, 0, 0, 0, {TKBTN_NORMAL, 36, 46, 37, TRUE, TKICON_NORMAL}},
        {"checked and disabled", C, 0, 0, 0, 0, 0, {TKBTN_NORMAL, TKLOOK_FACE, 46, 43, TRUE, TKICON_MONO}},
        {"disabled with its icon", 0, 0, 0, 0, 1, 0, {TKBTN_NORMAL, TKLOOK_BACKGROUND, 46, 32, FALSE, TKICON_DISABLED}},
        {"hot while another drop-down is open", E, 1, 1, 0, 0, 0, {TKBTN_NORMAL, TKLOOK_BACKGROUND, 46, 32, FALSE, TKICON_FADED}},
        {"its own drop-down open", E, 1, 1, 1, 0, 0, {TKBTN_OPEN, TKLOOK_BACKGROUND, 46, 32, FALSE, TKICON_FADED}},
        {"indeterminate and hot", E | I, 1, 0, 0, 0, 0, {TKBTN_HOT, 31, 46, 32, FALSE, TKICON_RAISED}},
        {"indeterminate and pressed", E | I | P, 0, 0, 0, 0, 0, {TKBTN_PRESSED, 33, 45, 32, FALSE, TKICON_NORMAL}},
        {"indeterminate and disabled", I, 0, 0, 0, 0, 0, {TKBTN_NORMAL, TKLOOK_FACELIGHT, 46, 32, FALSE, TKICON_MONO}},
    };
    for (const Case& c : cases) {
        TK_FLAT_BUTTON_FACTS facts = {};
        facts.fsState = c.fsState;
        facts.bHotItem = c.bHot;
        facts.bBarDropDownOpen = c.bBarDropOpen;
        facts.bInPressedList = c.bInPressedList;
        // No button is under the cursor and bMouseOverBar stays zero, so the state comes from the
        // control's flags and the open drop-down alone.
        facts.nUnderCursor = -1;
        facts.bHasIcon = TRUE;
        facts.bHasDisabledIcon = c.bHasDisabledIcon;
        facts.bFullColorIcons = c.bFullColor;
        TK_FLAT_BUTTON_LOOK look = TkFlatButtonLook(facts);
        EXPECT_EQ(c.look.nState, look.nState) << c.pszName;
        EXPECT_EQ(c.look.nFill, look.nFill) << c.pszName;
        EXPECT_EQ(c.look.nText, look.nText) << c.pszName;
        EXPECT_EQ(c.look.nBorder, look.nBorder) << c.pszName;
        EXPECT_EQ(c.look.bBorder, look.bBorder) << c.pszName;
        EXPECT_EQ(c.look.nIcon, look.nIcon) << c.pszName;
    }
    // the mouse: pressed over this button, another button under the cursor takes the hot look
    TK_FLAT_BUTTON_FACTS facts = {};
    // The structure is zeroed, so the button in question is number 0 and nUnderCursor 0 means this
    // very button. Customizing overrides the press and gives the normal state. Later nUnderCursor
    // 1 means a neighbour, and that outweighs the control's hot item.
    facts.fsState = E;
    facts.bMouseOverBar = TRUE;
    facts.nUnderCursor = 0;
    facts.bLButtonDown = TRUE;
    EXPECT_EQ(TKBTN_PRESSED, TkFlatButtonState(facts));
    facts.bCustomizing = TRUE;
    EXPECT_EQ(TKBTN_NORMAL, TkFlatButtonState(facts));
    facts.bCustomizing = FALSE;
    facts.bLButtonDown = FALSE;
    facts.bHotItem = TRUE;
    facts.nUnderCursor = 1;
    EXPECT_EQ(TKBTN_NORMAL, TkFlatButtonState(facts));
    // a command without a picture shows none
    facts.bHasIcon = FALSE;
    EXPECT_EQ(TKICON_NONE, TkFlatButtonLook(facts).nIcon);
}

TEST_F(DockedLayoutTest, FlatButtonsAsTheControlShowsThem)
{
    CTkToolBar& bar = m_pFrame->m_toolBar;
    ::SetCursorPos(600, 500); // away from the bar
    // The second argument disables commands without a handler. It has to come before the painting,
    // because it sets the enabled and checked states from which the colours follow.
    bar.OnUpdateCmdUI(m_pFrame, TRUE); // day view checked; commands without a handler disabled
    bar.SendMessage(TB_SETHOTITEM, 0);
    bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    tktest::RunToIdle();
    // The toolkit's colour numbers start at 30, while its array starts at 0: colour 36 is
    // clrToolkit[6].
    auto colour = [](int n) { return tkAfxData.clrToolkit[n - 30]; };
    CClientDC dc(&bar);
    CRect rectHot, rectChecked, rectDisabled;
    bar.SendMessage(TB_GETITEMRECT, 0, (LPARAM)&rectHot);
    bar.SendMessage(TB_GETITEMRECT, (WPARAM)bar.CommandToIndex(ID_VIEW_DAY), (LPARAM)&rectChecked);
    bar.SendMessage(TB_GETITEMRECT, (WPARAM)bar.CommandToIndex(ID_EDIT_ENTRY), (LPARAM)&rectDisabled);
    ASSERT_EQ(0, bar.SendMessage(TB_GETSTATE, ID_EDIT_ENTRY) & TBSTATE_ENABLED);
    // fill inside the frame, border on the edge
    EXPECT_EQ(colour(31), dc.GetPixel(rectHot.left + 1, rectHot.top + 1));
    EXPECT_EQ(colour(32), dc.GetPixel(rectHot.left, rectHot.CenterPoint().y));
    EXPECT_EQ(colour(36), dc.GetPixel(rectChecked.left + 1, rectChecked.top + 1));
    EXPECT_EQ(colour(37), dc.GetPixel(rectChecked.left, rectChecked.CenterPoint().y));
    EXPECT_EQ(bar.GetBackgroundColor(), dc.GetPixel(rectDisabled.left, rectDisabled.CenterPoint().y));
    EXPECT_EQ(bar.GetBackgroundColor(), dc.GetPixel(rectDisabled.left + 1, rectDisabled.top + 1));
}

// The cursor, the window under it and the mouse button are read once per paint of the bar: each
// button of that one paint still takes its look from whether it is the one under the cursor, and
// the next paint reads them anew.
TEST_F(DockedLayoutTest, TheMouseGivesEachButtonOfAPaintItsOwnLook)
{
    CTkToolBar& bar = m_pFrame->m_toolBar;
    bar.OnUpdateCmdUI(m_pFrame, TRUE); // day view checked; commands without a handler disabled
    const int nNew = bar.CommandToIndex(ID_NEW_APPOINTMENT);
    const int nDay = bar.CommandToIndex(ID_VIEW_DAY);
    const int nEdit = bar.CommandToIndex(ID_EDIT_ENTRY);
    ASSERT_TRUE(bar.SendMessage(TB_GETSTATE, ID_NEW_APPOINTMENT) & TBSTATE_ENABLED);
    ASSERT_EQ(0, bar.SendMessage(TB_GETSTATE, ID_EDIT_ENTRY) & TBSTATE_ENABLED);
    const int nButtons[3] = {nNew, nDay, nEdit};
    CRect rects[3];
    for (int i = 0; i < 3; i++)
        bar.SendMessage(TB_GETITEMRECT, (WPARAM)nButtons[i], (LPARAM)&rects[i]);
    auto colour = [](int n) { return tkAfxData.clrToolkit[n - 30]; };
    const COLORREF back = bar.GetBackgroundColor();
    const int kAway = -1;
    struct Case {
        const char* pszName;
        int nUnder;   // the button under the cursor (0..2 of nButtons), kAway: the cursor off the bar
        int nHot;     // the control's hot item (0..2), -1 none
        bool bDown;   // the primary mouse button down
        COLORREF fill[3]; // new appointment, day (checked), edit (disabled)
    };
    // The fill colours follow the order of nButtons. In the second row the control still reports
    // button 0 as hot, but the cursor is over button 1, so button 0 is painted as plain
    // background. A press changes the checked button from 36 to 33 and leaves the disabled one as
    // it is.
    const Case cases[] = {
        {"hot, under the cursor", 0, 0, false, {colour(31), colour(36), back}},
        {"hot, another button under the cursor", 1, 0, false, {back, colour(36), back}},
        {"pressed over the checked one", 1, -1, true, {back, colour(33), back}},
        {"pressed over the plain one", 0, -1, true, {colour(33), colour(36), back}},
        {"pressed over the disabled one", 2, -1, true, {back, colour(36), back}},
        {"hot, the cursor away", kAway, 0, false, {colour(31), colour(36), back}},
    };
    BYTE keys[256];
    ASSERT_TRUE(::GetKeyboardState(keys));
    // With swapped mouse buttons the primary one is the right key in the keyboard table, so the
    // key is picked by the system setting.
    const int vkPrimary = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    for (const Case& c : cases) {
        CPoint pt(600, 500);
        if (c.nUnder != kAway) {
            pt = rects[c.nUnder].CenterPoint();
            bar.ClientToScreen(&pt);
        }
        ::SetCursorPos(pt.x, pt.y);
        // Moving the cursor makes the control follow it and set its own hot item. That has to be
        // over before TB_SETHOTITEM below, or it would overwrite the hot item of the case.
        tktest::RunToIdle(); // the control's own hot tracking first
        BYTE state[256];
        memcpy(state, keys, sizeof(state));
        // The high bit, 0x80, marks a key as down. SetKeyboardState changes the table of the
        // calling thread only, so no real click is produced. It comes after the queue has been
        // emptied, because processing input messages updates the same table.
        state[vkPrimary] = c.bDown ? 0x80 : 0;
        ASSERT_TRUE(::SetKeyboardState(state));
        bar.SendMessage(TB_SETHOTITEM, c.nHot >= 0 ? (WPARAM)nButtons[c.nHot] : (WPARAM)-1);
        // RDW_UPDATENOW paints before the call returns, while the pretended button state is still
        // in force. The next statement puts the real table back before the pixels are read.
        bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        ::SetKeyboardState(keys);
        CClientDC dc(&bar);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(c.fill[i], dc.GetPixel(rects[i].left + 1, rects[i].top + 1)) << c.pszName << ", button " << i;
    }
    ::SetCursorPos(600, 500);
    tktest::RunToIdle();
}

TEST_F(DockedLayoutTest, ClassicLookLeavesACheckedButtonToTheControl)
{
    tkAfxData.bFlatLook = FALSE;
    CTkToolBar& bar = m_pFrame->m_toolBar;
    int nDay = bar.CommandToIndex(ID_VIEW_DAY);
    bar.SendMessage(TB_CHECKBUTTON, ID_VIEW_DAY, TRUE);
    CClientDC dc(&bar);
    // The notification is built by hand with the three fields set here: device context, command id
    // and rectangle. FALSE from DrawButton means that the button was not drawn and is left to the
    // control; the same call gives TRUE once the flat look is on.
    NMTBCUSTOMDRAW cd = {};
    cd.nmcd.hdc = dc.m_hDC;
    cd.nmcd.dwItemSpec = ID_VIEW_DAY;
    bar.SendMessage(TB_GETITEMRECT, (WPARAM)nDay, (LPARAM)&cd.nmcd.rc);
    EXPECT_FALSE(bar.DrawButton(&dc, &cd));
    tkAfxData.bFlatLook = TRUE;
    EXPECT_TRUE(bar.DrawButton(&dc, &cd));
}

// ---- status bar --------------------------------------------------------------------------------

TEST_F(DockedLayoutTest, StatusBarFramesPanesInTheFlatLook)
{
    CTkStatusBar& bar = m_pFrame->m_statusBar;
    bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    tktest::RunToIdle();
    CClientDC dc(&bar);
    // Starts at pane 1, since pane 0 has no border. The right and bottom edges of a rectangle lie
    // just outside it, so the last pixels of the frame are at right - 1 and bottom - 1.
    for (int i = 1; i < 4; i++) {
        CRect rect = bar.GetPaneRect(i, FALSE);
        EXPECT_EQ(tkAfxData.clr3DShadow, dc.GetPixel(rect.left, rect.CenterPoint().y)) << i;
        EXPECT_EQ(tkAfxData.clr3DShadow, dc.GetPixel(rect.right - 1, rect.CenterPoint().y)) << i;
        EXPECT_EQ(tkAfxData.clr3DShadow, dc.GetPixel(rect.CenterPoint().x, rect.top)) << i;
        EXPECT_EQ(tkAfxData.clr3DShadow, dc.GetPixel(rect.CenterPoint().x, rect.bottom - 1)) << i;
    }
    CRect rect0 = bar.GetPaneRect(0, FALSE);
    EXPECT_NE(tkAfxData.clr3DShadow, dc.GetPixel(rect0.left + 1, rect0.top));
    EXPECT_NE(tkAfxData.clr3DShadow, dc.GetPixel(rect0.CenterPoint().x, rect0.bottom - 1));
}

TEST_F(DockedLayoutTest, StretchPaneControlEndsBeforeTheSizeGrip)
{
    CTkStatusBar bar;
    ASSERT_TRUE(bar.CreateEx(m_pFrame, SBARS_SIZEGRIP, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE810));
    static const UINT kIDs[2] = {ID_SEPARATOR, ID_SEPARATOR};
    bar.SetIndicators(kIDs, 2);
    bar.SetPaneInfo(0, 200, SBPS_NORMAL, 80);
    bar.SetPaneInfo(1, 201, SBPS_STRETCH, 0);
    m_pFrame->RecalcLayout();
    // The control is made with new because TRUE in AddPaneControl hands the object over to the
    // bar, so the test must not delete it.
    CStatic* pStatic = new CStatic;
    ASSERT_TRUE(pStatic->Create("Fortschritt", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &bar, 0x300));
    ASSERT_TRUE(bar.AddPaneControl(pStatic, 201, TRUE));
    ASSERT_TRUE(bar.GetStyle() & SBARS_SIZEGRIP);
    CRect rectClient, rectControl;
    bar.GetClientRect(&rectClient);
    pStatic->GetWindowRect(&rectControl);
    bar.ScreenToClient(&rectControl);
    const int e = ::GetSystemMetrics(SM_CXEDGE);
    // With a client area 800 wide, small icons of 16 and an edge of 2 the control has to end at
    // 800 - 16 - 2 - 2 = 780, which leaves the corner to the size grip.
    EXPECT_EQ(rectClient.right - tkAfxData.cxSmIcon - e - e, rectControl.right);
    // The handle is kept separately, as the check after the bar's destruction must not go through
    // the control object.
    HWND hStatic = pStatic->m_hWnd;
    bar.DestroyWindow();
    // the control went with the bar's window; the object goes with the bar
    EXPECT_FALSE(::IsWindow(hStatic));
}

TEST_F(DockedLayoutTest, DestroyingTheStatusBarDestroysItsPaneControls)
{
    // The bar is made with new so that the test can choose the moment of its destruction and look
    // at the controls afterwards.
    CTkStatusBar* pBar = new CTkStatusBar;
    ASSERT_TRUE(pBar->CreateEx(m_pFrame, 0, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE811));
    static const UINT kIDs[2] = {ID_SEPARATOR, ID_SEPARATOR};
    pBar->SetIndicators(kIDs, 2);
    pBar->SetPaneInfo(1, 201, SBPS_NORMAL, 80);
    // a control that is a child of the frame: only the bar's destruction destroys it
    CStatic live, early;
    ASSERT_TRUE(live.Create("a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pFrame, 0x301));
    ASSERT_TRUE(early.Create("b", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pFrame, 0x302));
    // FALSE leaves the two objects with the test, as they are on the stack; the bar is to destroy
    // their windows only.
    ASSERT_TRUE(pBar->AddPaneControl(&live, 201, FALSE));
    ASSERT_TRUE(pBar->AddPaneControl(&early, 201, FALSE));
    HWND hLive = live.m_hWnd;
    early.DestroyWindow(); // destroyed early: skipped
    // One of the two controls has no window any more at this point. Placing the controls and
    // deleting the bar both have to get past it and still deal with the live one.
    pBar->PositionControls();
    delete pBar;
    EXPECT_FALSE(::IsWindow(hLive));
    // MFC clears m_hWnd when the window is destroyed, so the object on the stack can end without
    // destroying a window a second time.
    EXPECT_EQ(nullptr, live.m_hWnd);
}

// ---- dialog bar --------------------------------------------------------------------------------

namespace {

// A timer procedure has no parameter for data of its own, so the bar goes in and the observed
// capture comes out through these two globals.
HWND g_hCaptureSeen = NULL;
HWND g_hDragBar = NULL;
// Runs inside the bar's drag loop, which dispatches the timer message. It stops the timer first so
// that it fires once, notes who has the capture, and posts a right button press to make the loop
// end.
void CALLBACK SeeCaptureAndCancel(HWND, UINT, UINT_PTR nID, DWORD)
{
    ::KillTimer(NULL, nID);
    g_hCaptureSeen = ::GetCapture();
    ::PostMessageA(g_hDragBar, WM_RBUTTONDOWN, 0, 0);
}

} // namespace

TEST_F(DockedLayoutTest, DialogBarSizeStripAndControls)
{
    CTkDialogBar& bar = m_pFrame->m_dialogBar;
    CRect rectTemplate;
    bar.GetWindowRect(&rectTemplate);
    CSize size = bar.CalcFixedLayout(TRUE, TRUE);
    // Stretched, the bar asks for the largest width and keeps the height of its template;
    // unstretched it gives the template's own size.
    EXPECT_EQ(32767, size.cx);
    EXPECT_EQ(bar.m_sizeDefault.cy, size.cy);
    EXPECT_EQ(rectTemplate.Height(), size.cy);
    EXPECT_EQ(bar.m_sizeDefault, bar.CalcFixedLayout(FALSE, TRUE));
    ASSERT_NE(nullptr, bar.GetDlgItem(IDC_FILTER_CATEGORY));
    ASSERT_NE(nullptr, bar.GetDlgItem(IDC_FILTER_STATE));

    // the strip: the press reaches the bar and starts its drag loop (a timer looks and cancels)
    CRect rectWindow, rectClient;
    bar.GetWindowRect(&rectWindow);
    bar.GetClientRect(&rectClient);
    bar.ClientToScreen(&rectClient);
    // The first 8 pixels of the window belong to the non-client area and form the strip to drag
    // the bar by. The point used below lies in its middle, at 4.
    EXPECT_EQ(rectWindow.left + 8, rectClient.left) << std::hex << bar.GetStyle();
    CPoint ptStrip(rectWindow.left + 4, rectWindow.CenterPoint().y);
    // The strip answers HTCLIENT although it lies outside the client area, so a press there
    // reaches the bar as an ordinary WM_LBUTTONDOWN. In client coordinates the point has x = 4 - 8
    // = -4.
    EXPECT_EQ(HTCLIENT, bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptStrip.x, ptStrip.y)));
    bar.ScreenToClient(&ptStrip);
    g_hCaptureSeen = NULL;
    g_hDragBar = bar.m_hWnd;
    ::SetTimer(NULL, 0, 1, SeeCaptureAndCancel);
    // Returns only when the drag loop has ended, so the timer must be running beforehand. The
    // capture seen from the timer proves that the drag started; the check after it proves that the
    // capture was given back.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptStrip.x, ptStrip.y));
    EXPECT_EQ(bar.m_hWnd, g_hCaptureSeen);
    EXPECT_NE(bar.m_hWnd, ::GetCapture());

    // a press on list 1003 goes to the list, not to the bar's drag
    CWnd* pList = bar.GetDlgItem(IDC_FILTER_CATEGORY);
    CRect rectList;
    pList->GetWindowRect(&rectList);
    EXPECT_EQ(pList->m_hWnd, ::WindowFromPoint(rectList.CenterPoint()));
    pList->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    pList->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_NE(bar.m_hWnd, ::GetCapture());
    // The press may have opened the drop-down list, so it is closed before the test ends.
    pList->SendMessage(CB_SHOWDROPDOWN, FALSE);
    tktest::RunToIdle();
}

TEST_F(DockedLayoutTest, DialogBarWithoutTemplateFails)
{
    int nChildren = 0;
    for (CWnd* p = m_pFrame->GetWindow(GW_CHILD); p != NULL; p = p->GetWindow(GW_HWNDNEXT))
        nChildren++;
    CTkDialogBar bar;
    // The creation has to fail for a dialog template that does not exist. Counting the frame's
    // children before and after shows that no half-made window stays behind.
    EXPECT_FALSE(bar.Create(m_pFrame, IDD_MISSING, kDialogBarStyle, 0xE812));
    EXPECT_EQ(nullptr, bar.m_hWnd);
    int nAfter = 0;
    for (CWnd* p = m_pFrame->GetWindow(GW_CHILD); p != NULL; p = p->GetWindow(GW_HWNDNEXT))
        nAfter++;
    EXPECT_EQ(nChildren, nAfter);
}

// ---- rebar -------------------------------------------------------------------------------------

TEST_F(DockedLayoutTest, ReBarShowsBandsChildAndTakesItsIdealWidth)
{
    CTkReBar rebar;
    ASSERT_TRUE(rebar.Create(m_pFrame));
    CStatic child;
    ASSERT_TRUE(child.Create("Band", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &rebar, 0x310));
    REBARBANDINFOA info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(rebar.AddBar(&child, &info));
    ASSERT_EQ(0, rebar.FindBand(child.m_hWnd));
    // Hiding the band has to hide its child window, and showing it has to show the child again.
    // The second check reads the child's own style bit, whereas IsWindowVisible would also depend
    // on its parents.
    rebar.SendMessage(RB_SHOWBAND, 0, FALSE);
    EXPECT_FALSE(child.IsWindowVisible());
    rebar.SendMessage(RB_SHOWBAND, 0, TRUE);
    EXPECT_TRUE(child.GetStyle() & WS_VISIBLE);
    // The child's window handle tells the rebar which band is meant, and 150 is the width to be
    // stored as that band's ideal size.
    rebar.SendMessage(TKWM_REBAR_SIZECHILD, (WPARAM)child.m_hWnd, 150);
    REBARBANDINFOA got = {};
    got.cbSize = sizeof(got);
    // The mask asks for one field only, so cxIdeal is the only value in the structure that may be
    // used afterwards.
    got.fMask = RBBIM_IDEALSIZE;
    ASSERT_TRUE(rebar.SendMessage(RB_GETBANDINFOA, 0, (LPARAM)&got));
    EXPECT_EQ(150u, got.cxIdeal);
}

// ---- screenshots -------------------------------------------------------------------------------

TEST_F(DockedLayoutTest, Screenshots)
{
    CTkToolBar& bar = m_pFrame->m_toolBar;
    bar.OnUpdateCmdUI(m_pFrame, TRUE); // day view checked, commands without a handler disabled
    bar.SendMessage(TB_SETHOTITEM, 0);
    EXPECT_NE("", Shot(m_pFrame, "docked-layout", "frame-flat"));

    // After the change of look the layout is run again and the hot item set anew, so that both
    // pictures show the same state and differ in the look alone.
    tkAfxData.bFlatLook = FALSE;
    m_pFrame->RecalcLayout();
    bar.SendMessage(TB_SETHOTITEM, 0);
    EXPECT_NE("", Shot(m_pFrame, "docked-layout", "frame-3d"));
    tkAfxData.bFlatLook = TRUE;

    // Narrow enough for the toolbar to run out of room; the two checks make sure that the picture
    // really shows the chevron.
    SetFrameWidth(220);
    EXPECT_GT(bar.m_mapHiddenForRoom.GetCount(), 0);
    EXPECT_TRUE(bar.m_pExpButton->IsWindowVisible());
    EXPECT_NE("", Shot(m_pFrame, "docked-layout", "frame-narrow-chevron"));
}

// The toolbar's own screenshots on the toolkit frame: docked under the menu bar, too short with
// the chevron, floating in rows.
TEST_F(DockedLayoutTest, ToolbarScreenshots)
{
    CTkToolBar& bar = m_pFrame->m_toolBar;
    // Hides the filter bar and the status bar at once, without delay, so that only the menu bar
    // and the toolbar remain in the picture.
    m_pFrame->ShowControlBar(&m_pFrame->m_dialogBar, FALSE, FALSE);
    m_pFrame->ShowControlBar(&m_pFrame->m_statusBar, FALSE, FALSE);
    Relayout();
    bar.OnUpdateCmdUI(m_pFrame, TRUE);
    bar.SendMessage(TB_SETHOTITEM, 0);
    EXPECT_NE("", Shot(m_pFrame, "toolbar", "docked"));

    CRect rectBar;
    bar.GetWindowRect(&rectBar);
    SetFrameWidth(260);
    EXPECT_TRUE(bar.m_pExpButton->IsWindowVisible());
    CRect rectDock;
    m_pFrame->Top()->GetWindowRect(&rectDock);
    EXPECT_NE("", Shot(m_pFrame->Top(), "toolbar", "too-short"));
    SetFrameWidth(1024);

    // Has to be set before the bar floats: the floating bar is laid out to its last used width,
    // and 100 pixels are too few for one row. Item 13 lying lower than item 0 proves that the
    // buttons wrapped.
    bar.m_nMRUWidth = 100;
    m_pFrame->FloatControlBar(&bar, CPoint(300, 300));
    tktest::RunToIdle();
    ASSERT_TRUE(bar.IsFloating());
    CRect rectItem0, rectItem13;
    bar.SendMessage(TB_GETITEMRECT, 0, (LPARAM)&rectItem0);
    bar.SendMessage(TB_GETITEMRECT, 13, (LPARAM)&rectItem13);
    EXPECT_GT(rectItem13.top, rectItem0.top);
    // While the bar floats its parent frame is the small floating window, not the main frame, so
    // the picture shows that window with its caption.
    EXPECT_NE("", Shot(bar.GetParentFrame(), "toolbar", "floating"));
}
