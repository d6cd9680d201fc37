// The docking context of the toolkit's bars: where a bar docks (by the pointer), drags with
// real mouse input (whole bar or outline), Escape, double click and the remembered places, drag
// listeners.
#include <gtest/gtest.h>

#include <afxext.h>
#include <afxpriv.h>

#include "CTkDockBar.h"
#include "CTkDockContext.h"
#include "CTkDockWindow.h"
#include "CTkFrameWnd.h"
#include "CTkGlobalData.h"
#include "CTkMiniDockFrameWnd.h"
#include "CTkToolBar.h"
#include "TestKit.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

const DWORD kToolBarStyle = 0x52402834;

using tktest::SendMouse;

using tktest::SendKey;

using tktest::RunScript;
using tktest::Script;

// Each entry of the array becomes one number: NULL, which ends a row, gives 0; a docked bar gives
// its control id; a placeholder left by a bar that is elsewhere gives its id with bit 16 set. For
// the id 0xE800 that is 0xE800 when docked and 0x1E800 as a placeholder, so a comparison of two
// lists sees rows, order and placeholders at once. A null dock bar gives an empty list.
std::vector<DWORD> Entries(CDockBar* pDockBar)
{
    std::vector<DWORD> ids;
    for (int i = 0; pDockBar != NULL && i < pDockBar->m_arrBars.GetSize(); i++) {
        void* p = pDockBar->m_arrBars[i];
        // The range test has to come before the cast: a placeholder is a bare id stored as a
        // pointer, and calling GetDlgCtrlID through it would read an invalid address.
        ids.push_back(p == NULL ? 0 : (UINT_PTR)p <= 0xFFFF ? (DWORD)(UINT_PTR)p | 0x10000 : ((CControlBar*)p)->GetDlgCtrlID());
    }
    return ids;
}

// The screen where the frame is, with the floating frames over it.
void SaveScreenShot(CWnd* pFrame, const char* pszName)
{
    ::RedrawWindow(NULL, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    tktest::RunToIdle();
    CRect rect;
    pFrame->GetWindowRect(&rect);
    // The screen's own device context is used because floating frames are top-level windows and
    // would not be in the frame's context. GetWindowRect gives screen coordinates, so the
    // rectangle fits without conversion.
    HDC hdc = ::GetDC(NULL);
    oxtest::SaveShot(hdc, rect.left, rect.top, rect.Width(), rect.Height(), "docking", pszName);
    ::ReleaseDC(NULL, hdc);
}

// Filled by Listen during a drag. The number of entries tells how often the context called, the
// values whether its loop was still marked as running at that moment.
struct ListenerLog {
    std::vector<BYTE> calls; // the context's in-loop flag at each call
};
// pData is the pointer handed to AddDragListener, cast back unchecked, so Listen may be registered
// only with the address of a ListenerLog.
void Listen(void* pData, CTkDockContext* pContext) { ((ListenerLog*)pData)->calls.push_back(pContext->m_bInLoop); }

} // namespace

// A toolkit frame of 1024 x 768 that docks on all sides, with the program's toolbar at the top.
class DockContextTest : public testing::Test {
protected:
    // The order matters: the bar and the frame must both have docking enabled before
    // DockControlBar joins them, and the layout must have run before a test reads window
    // rectangles. A failed ASSERT here makes gtest skip the test body, so the tests can use the
    // frame and the bar without checking them again.
    void SetUp() override
    {
        // The flag is global and OutlineDragMovesTheBarOnRelease clears it; setting it here and
        // again in TearDown gives each test the whole-window drag as its starting point.
        tkAfxData.bFullWindowDrag = TRUE;
        // An MFC frame window deletes its own object once its window is destroyed. It therefore
        // has to come from new, and TearDown calls DestroyWindow instead of delete.
        m_pFrame = new CTkFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Termine", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768)));
        ASSERT_TRUE(m_bar.CreateEx(m_pFrame, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
        ASSERT_TRUE(m_bar.LoadToolBar(IDR_MAINFRAME));
        m_bar.SetWindowText("Standard");
        m_bar.EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(&m_bar, 0, NULL);
        m_pFrame->ShowWindow(SW_SHOW);
        // The tests inject input through the system, which sends keys to the foreground window, so
        // the frame has to be in front before Escape or Ctrl is pressed.
        m_pFrame->SetForegroundWindow();
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
        // Context() casts this pointer and the tests use the result straight away, so a bar
        // without a context has to stop the test here.
        ASSERT_TRUE(m_bar.m_pDockContext != NULL);
    }
    // gtest calls this after a failed SetUp too, when the frame may not have been made; hence the
    // test of the pointer and the handle. The idle run afterwards handles what the destruction
    // left in the queue, so that it does not reach the next test.
    void TearDown() override
    {
        tkAfxData.bFullWindowDrag = TRUE;
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        tktest::RunToIdle();
    }
    // The base class holds a plain CDockContext pointer. The cast is valid because this toolbar's
    // context is the toolkit's class; it must be fetched through the bar and not kept beyond it.
    CTkDockContext* Context() { return (CTkDockContext*)m_bar.m_pDockContext; }
    // Looks in the frame's own list of bars, so the id must be that of one of its dock bars. An id
    // that is not in the list gives NULL, which Entries accepts.
    CDockBar* DockBar(UINT nID) { return (CDockBar*)m_pFrame->GetControlBar(nID); }
    // Window rectangles are in screen coordinates, the same as the points for SendMouse,
    // SetCursorPos and CanDockAt, so results can be used there directly.
    CRect ScreenRect(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        return rect;
    }
    // A second toolkit frame beside the first, docking on all sides.
    CTkFrameWnd* MakeOtherFrame()
    {
        // The left edge at 1040 leaves 16 pixels beside the first frame, which ends at 1024.
        // Without the gap a point meant for one frame could lie over the other. The frame deletes
        // itself, so a test ends it with DestroyWindow.
        CTkFrameWnd* pOther = new CTkFrameWnd;
        if (!pOther->Create(NULL, "Andere", WS_OVERLAPPEDWINDOW, CRect(1040, 100, 1270, 600)))
            return NULL;
        pOther->EnableDocking(CBRS_ALIGN_ANY);
        // Shown without being activated, so that the first frame keeps the foreground and the
        // keyboard.
        pOther->ShowWindow(SW_SHOWNA);
        pOther->RecalcLayout();
        tktest::RunToIdle();
        return pOther;
    }
    // Four pixels in from the left edge at half the height, which is on the gripper of a bar
    // docked horizontally. The place is measured at each call, so it has to be taken before the
    // drag moves the bar.
    CPoint GripperPoint() { return CPoint(ScreenRect(&m_bar).left + 4, ScreenRect(&m_bar).CenterPoint().y); }
    // A floating bar also sits in a dock bar, whose parent is the small floating frame. For a
    // docked bar the same expression would give the main frame, hence the test first. The pointer
    // holds until the bar docks again; after that it has to be fetched anew.
    CFrameWnd* FloatingFrame() { return m_bar.IsFloating() ? m_bar.m_pDockBar->GetParentFrame() : NULL; }
    // A drag of the bar's gripper (or of a floating frame's caption) to pt with the button held;
    // check runs while it is held; then the release, the key vkEnd or (VK_RBUTTON) a right click.
    std::string Drag(CPoint ptFrom, CPoint pt, std::function<void()> check, WORD vkEnd = 0)
    {
        // Each step has a name, a condition to wait for and an action. The context runs its own
        // message loop during a drag, so the input has to be fed in from the script while that
        // loop is running. The conditions on m_bInLoop keep the moves from coming before the loop
        // has started and the clean-up from coming before it has ended.
        Script script;
        // The pointer goes to its target in two moves, so the loop gets one on the way: from (100,
        // 60) to (500, 400) the first stop is (300, 230). The check runs after the cursor has
        // reached pt and before anything ends the drag, so what it reads is the state with the
        // button held.
        script.steps = {
            {"pointer at the start", [] { return true; }, [ptFrom] { SendMouse(ptFrom, 0); }},
            {"pressed", [] { return true; }, [ptFrom] { SendMouse(ptFrom, MOUSEEVENTF_LEFTDOWN); }},
            {"loop running", [this] { return Context()->m_bInLoop != 0; },
             [ptFrom, pt] { SendMouse(CPoint((ptFrom.x + pt.x) / 2, (ptFrom.y + pt.y) / 2), 0); }},
            {"half way", [] { return true; }, [pt] { SendMouse(pt, 0); }},
            {"at the end", [pt] { POINT p; ::GetCursorPos(&p); return CPoint(p) == pt; }, [] {}},
            {"moves seen", [] { return true; }, check},
            {"released", [] { return true; },
             [pt, vkEnd] {
                 // Just one of the three endings is sent. With a key or the right button the left
                 // button is still down at this point; it is released in the last step, after the
                 // loop is over, so that the release cannot count as a drop.
                 if (vkEnd == VK_RBUTTON)
                     SendMouse(pt, MOUSEEVENTF_RIGHTDOWN);
                 else if (vkEnd != 0)
                     SendKey(vkEnd);
                 else
                     SendMouse(pt, MOUSEEVENTF_LEFTUP);
             }},
            {"loop over", [this] { return Context()->m_bInLoop == 0; },
             [vkEnd, pt] {
                 if (vkEnd == VK_RBUTTON)
                     SendMouse(pt, MOUSEEVENTF_RIGHTUP);
                 // Without this release the system would go on believing the left button is held,
                 // and the next press of the script or of another test would not be seen as a new
                 // one.
                 if (vkEnd != 0)
                     SendMouse(pt, MOUSEEVENTF_LEFTUP);
             }},
        };
        std::string stuck = RunScript(script);
        // The layout is done before returning, so callers may compare rectangles at once. It
        // covers the first frame alone; a test that drops the bar on another frame must lay that
        // one out itself.
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
        return stuck;
    }

    // Owned by its window, not by the fixture. The bar below is a member and its object lives
    // until the fixture ends, after TearDown has destroyed the frame.
    CTkFrameWnd* m_pFrame = NULL;
    CTkToolBar m_bar;
};

// No drag runs here. The test fills in the members that a drag would have set and then asks the
// context directly, so each answer depends on the point, the bar's style and the flip flag alone.
TEST_F(DockContextTest, WhereTheBarDocks)
{
    CTkDockContext* pContext = Context();
    CRect rectTop = ScreenRect(DockBar(AFX_IDW_DOCKBAR_TOP));
    CRect rectClient;
    m_pFrame->GetClientRect(&rectClient);
    m_pFrame->ClientToScreen(&rectClient);
    // the outlines lie over the top dock bar, whatever the pointer does
    pContext->m_rectDragHorz = rectTop;
    // The upright outline starts at the same corner, 30 wide and 300 high. Both outlines thus
    // overlap the top dock bar, and a context that looked at them instead of the pointer would
    // answer "top" in the first case, where 0 is expected.
    pContext->m_rectDragVert = CRect(rectTop.TopLeft(), CSize(30, 300));
    pContext->m_dwDockStyle = CBRS_ALIGN_ANY;

    // dwStyle is the side the bar has at present and bFlip stands for a held Shift. Shift makes a
    // horizontal bar look for an upright place: over the top dock bar it finds none, near the left
    // one it does. Without Shift an upright bar still docks at the top.
    struct Case {
        const char* pszName;
        CPoint pt;
        DWORD dwStyle;
        BOOL bFlip;
        DWORD dwExpected;
    } cases[] = {
        {"pointer outside, outline over the dock bar", rectClient.CenterPoint(), CBRS_ALIGN_TOP, FALSE, 0},
        {"pointer over the top dock bar", rectTop.CenterPoint(), CBRS_ALIGN_TOP, FALSE, CBRS_ALIGN_TOP},
        {"within 4 pixels of the empty bottom dock bar", CPoint(500, rectClient.bottom - 3), CBRS_ALIGN_TOP, FALSE, CBRS_ALIGN_BOTTOM},
        {"6 pixels above the empty bottom dock bar", CPoint(500, rectClient.bottom - 6), CBRS_ALIGN_TOP, FALSE, 0},
        {"within 4 pixels of the empty left dock bar", CPoint(rectClient.left + 2, 400), CBRS_ALIGN_TOP, FALSE, CBRS_ALIGN_LEFT},
        {"Shift over the top dock bar", rectTop.CenterPoint(), CBRS_ALIGN_TOP, TRUE, 0},
        {"Shift near the left dock bar", CPoint(rectClient.left + 2, 400), CBRS_ALIGN_TOP, TRUE, CBRS_ALIGN_LEFT},
        {"vertical bar over the top dock bar", rectTop.CenterPoint(), CBRS_ALIGN_LEFT, FALSE, CBRS_ALIGN_TOP},
    };
    for (const Case& c : cases) {
        pContext->m_dwStyle = c.dwStyle;
        pContext->m_bFlip = c.bFlip;
        // The result may carry other style bits besides the side, so it is cut down to the
        // alignment bits before the comparison.
        EXPECT_EQ(c.dwExpected, pContext->CanDockAt(c.pt, TRUE) & CBRS_ALIGN_ANY) << c.pszName;
    }
    // The last cases leave the context in the state of their row, and the checks below use the
    // same context.
    pContext->m_bFlip = FALSE;

    // without a pointer the outline decides
    pContext->m_dwStyle = CBRS_ALIGN_TOP;
    // The second argument FALSE leaves the point out of account, so (0, 0) is a mere filler. The
    // horizontal outline equals the rectangle of the top dock bar, which makes the top the answer.
    EXPECT_EQ((DWORD)CBRS_ALIGN_TOP, pContext->CanDockAt(CPoint(0, 0), FALSE) & CBRS_ALIGN_ANY);

    // Ctrl never docks; Shift flips only a bar that docks both ways
    ::SetCursorPos(rectTop.CenterPoint().x, rectTop.CenterPoint().y);
    // CanDock takes no point and goes by the real cursor, which was just put over the top dock
    // bar. The style and the result are set by hand, because OnKey works on the state that a
    // running drag would have left.
    pContext->m_dwStyle = CBRS_ALIGN_TOP;
    pContext->m_dwOverDockStyle = pContext->CanDock();
    EXPECT_EQ((DWORD)CBRS_ALIGN_TOP, pContext->m_dwOverDockStyle & CBRS_ALIGN_ANY);
    // Ctrl clears the docking target at once, without a mouse move; letting go works it out again
    // from the cursor, which has not moved in between.
    pContext->OnKey(VK_CONTROL, TRUE);
    EXPECT_EQ(0u, pContext->m_dwOverDockStyle);
    pContext->OnKey(VK_CONTROL, FALSE);
    EXPECT_EQ((DWORD)CBRS_ALIGN_TOP, pContext->m_dwOverDockStyle & CBRS_ALIGN_ANY);
    pContext->OnKey(VK_SHIFT, TRUE);
    EXPECT_TRUE(pContext->m_bFlip);
    pContext->OnKey(VK_SHIFT, FALSE);
    // With top and bottom as the only sides there is no upright place to flip to. Shift must then
    // change nothing: the flag stays FALSE and the top remains the target.
    pContext->m_dwDockStyle = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
    pContext->OnKey(VK_SHIFT, TRUE);
    EXPECT_FALSE(pContext->m_bFlip);
    EXPECT_EQ((DWORD)CBRS_ALIGN_TOP, pContext->m_dwOverDockStyle & CBRS_ALIGN_ANY);
    pContext->OnKey(VK_SHIFT, FALSE);
}

// HitsDockBar is static and gets all it needs as arguments, so no window is made. An empty dock
// bar has no thickness and is widened by 4 pixels: with its edge at 700, a pointer at 696 hits and
// one at 695 misses. A pointer at 702 is near enough but outside the clip rectangle, so it misses
// as well. A full bar counts just with its own area.
TEST(DockBarHitTest, EmptyDockBarsCatchThePointerNearTheEdge)
{
    const CRect clip(0, 0, 1000, 700);
    struct Case {
        const char* pszName;
        CRect rectBar;
        // bHorz tells along which axis an empty bar is widened: up and down for a horizontal one,
        // sideways for an upright one.
        BOOL bEmpty, bHorz;
        CPoint pt;
        BOOL bExpected;
    } cases[] = {
        {"empty bottom bar, 4 px above", CRect(0, 700, 1000, 700), TRUE, TRUE, CPoint(10, 696), TRUE},
        {"empty bottom bar, 5 px above", CRect(0, 700, 1000, 700), TRUE, TRUE, CPoint(10, 695), FALSE},
        {"empty bottom bar, outside the client area", CRect(0, 700, 1000, 700), TRUE, TRUE, CPoint(10, 702), FALSE},
        {"empty left bar, 3 px right", CRect(0, 0, 0, 700), TRUE, FALSE, CPoint(3, 300), TRUE},
        {"full top bar, inside", CRect(0, 0, 1000, 30), FALSE, TRUE, CPoint(500, 29), TRUE},
        {"full top bar, just below", CRect(0, 0, 1000, 30), FALSE, TRUE, CPoint(500, 31), FALSE},
    };
    // The outline handed over is empty and the pointer is chosen as the judge, so a hit cannot
    // come from an overlap of the outline.
    for (const Case& c : cases)
        EXPECT_EQ(c.bExpected, CTkDockContext::HitsDockBar(c.rectBar, c.bEmpty, c.bHorz, clip, c.pt, TRUE, CRect()))
            << c.pszName;
}

// Five listeners are offered to a table of four places. The return value is the id of the entry,
// or 0 when no place is free.
TEST_F(DockContextTest, ListenersTakeFourEntries)
{
    ListenerLog logs[5];
    CTkDockContext* pContext = Context();
    std::vector<int> ids;
    for (ListenerLog& log : logs)
        ids.push_back(pContext->AddDragListener(&log, Listen));
    // The ids start at 1, which leaves 0 free to mean "table full".
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 0}), ids);
    pContext->RemoveDragListener(&logs[1]);
    // The freed place is used again but the id is not: the new entry gets 5, not the 2 of the
    // removed one. The refused attempt before used up no id, or this would be 6.
    EXPECT_EQ(5, pContext->AddDragListener(&logs[4], Listen));
    EXPECT_EQ(&logs[4], pContext->m_listeners[1].pData);
}

// One bar goes through the whole circle: docked at the top, dragged out, dragged to the bottom,
// then floated and docked by ToggleDocking. Each part starts from the state the one before left,
// so the order cannot be changed.
TEST_F(DockContextTest, FullWindowDragMovesTheBarAlong)
{
    ListenerLog log;
    Context()->AddDragListener(&log, Listen);
    // The middle of the frame, far from all four dock bars, so that the release there can only
    // leave the bar floating.
    CPoint ptDrop(500, 400);
    bool bFloatingWhileHeld = false;
    bool bUnderPointer = false;
    std::string stuck = Drag(GripperPoint(), ptDrop, [&] {
        bFloatingWhileHeld = m_bar.IsFloating() != 0;
        bUnderPointer = FloatingFrame() != NULL && ScreenRect(FloatingFrame()).PtInRect(ptDrop);
    });
    EXPECT_EQ("", stuck);
    EXPECT_TRUE(bFloatingWhileHeld);
    EXPECT_TRUE(bUnderPointer);
    ASSERT_TRUE(m_bar.IsFloating());
    EXPECT_TRUE(FloatingFrame()->IsKindOf(RUNTIME_CLASS(CTkMiniDockFrameWnd)));
    EXPECT_TRUE(ScreenRect(FloatingFrame()).PtInRect(ptDrop));
    // The listener was called twice, both times with the loop flag still set. A listener therefore
    // cannot wait for a cleared flag to learn that the drag is ending.
    EXPECT_EQ((std::vector<BYTE>{1, 1}), log.calls);
    tktest::SaveWindowShot(FloatingFrame()->m_hWnd, "toolbar-floating", "docking");

    // dragged by its caption to the bottom edge it docks there
    CRect rectFloat = ScreenRect(FloatingFrame());
    CRect rectClient;
    m_pFrame->GetClientRect(&rectClient);
    m_pFrame->ClientToScreen(&rectClient);
    // Twenty pixels in and eight down is on the caption, clear of the sizing border at the edge
    // and of the buttons at the right.
    CPoint ptCaption(rectFloat.left + 20, rectFloat.top + 8);
    // The bottom dock bar is empty, so it catches the pointer within 4 pixels of the client area's
    // edge; 2 pixels above it is near enough.
    stuck = Drag(ptCaption, CPoint(300, rectClient.bottom - 2), [] {});
    EXPECT_EQ("", stuck);
    EXPECT_FALSE(m_bar.IsFloating());
    EXPECT_EQ(AFX_IDW_DOCKBAR_BOTTOM, m_bar.m_pDockBar->GetDlgCtrlID());
    tktest::SaveWindowShot(m_pFrame->m_hWnd, "toolbar-docked-bottom", "docking");

    // a double click floats it where it floated last
    Context()->ToggleDocking();
    tktest::RunToIdle();
    ASSERT_TRUE(m_bar.IsFloating());
    // The expected corner is the one from before the caption drag. Places the frame passed on its
    // way to the bottom edge must not have replaced it.
    EXPECT_EQ(rectFloat.TopLeft(), ScreenRect(FloatingFrame()).TopLeft());
    // and docks it back into its last row
    Context()->ToggleDocking();
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    EXPECT_FALSE(m_bar.IsFloating());
    EXPECT_EQ(AFX_IDW_DOCKBAR_BOTTOM, m_bar.m_pDockBar->GetDlgCtrlID());
}

TEST_F(DockContextTest, OutlineDragMovesTheBarOnRelease)
{
    // Turns the whole-window drag off, so the context moves an outline. TearDown sets the flag
    // again.
    tkAfxData.bFullWindowDrag = FALSE;
    CRect rectBefore = ScreenRect(&m_bar);
    bool bDockedWhileHeld = false;
    CRect rectWhileHeld;
    std::string stuck = Drag(GripperPoint(), CPoint(500, 400), [&] {
        // Read while the button is down: the bar must still be docked with an unchanged rectangle.
        // The floating state checked after the drag shows that the release did the move.
        bDockedWhileHeld = !m_bar.IsFloating();
        rectWhileHeld = ScreenRect(&m_bar);
    });
    EXPECT_EQ("", stuck);
    EXPECT_TRUE(bDockedWhileHeld);
    EXPECT_EQ(rectBefore, rectWhileHeld);
    EXPECT_TRUE(m_bar.IsFloating());
}

TEST_F(DockContextTest, EscapePutsTheBarBack)
{
    // The entries are compared besides the rectangle, because a cancelled drag could put the bar
    // in the right place and still leave a placeholder or an additional row end behind.
    std::vector<DWORD> top = Entries(DockBar(AFX_IDW_DOCKBAR_TOP));
    CRect rectDocked = ScreenRect(&m_bar);
    // Escape, and a right click, end the drag without a change
    for (WORD vkEnd : {(WORD)VK_ESCAPE, (WORD)VK_RBUTTON}) {
        // Shows that the bar really had left its dock bar. Without it the checks below would also
        // pass for a drag that never began.
        bool bMoved = false;
        // (the second press away from the first, or the two make a double click)
        CPoint ptFrom = GripperPoint() + CPoint(0, vkEnd == VK_RBUTTON ? -8 : 0);
        std::string stuck = Drag(ptFrom, CPoint(500, 400), [&] { bMoved = m_bar.IsFloating() != 0; }, vkEnd);
        EXPECT_EQ("", stuck) << vkEnd;
        EXPECT_TRUE(bMoved) << vkEnd;
        EXPECT_FALSE(m_bar.IsFloating()) << vkEnd;
        EXPECT_EQ(top, Entries(DockBar(AFX_IDW_DOCKBAR_TOP))) << vkEnd;
        EXPECT_EQ(rectDocked, ScreenRect(&m_bar)) << vkEnd;
    }

    // floating: back to where the frame was
    m_pFrame->FloatControlBar(&m_bar, CPoint(400, 300), CBRS_ALIGN_TOP);
    // A bar that floats already has no row to go back to, so the second half checks the corner of
    // its frame instead of the dock bar's entries.
    tktest::RunToIdle();
    ASSERT_TRUE(m_bar.IsFloating());
    CRect rectFloat = ScreenRect(FloatingFrame());
    std::string stuck = Drag(CPoint(rectFloat.left + 20, rectFloat.top + 8), CPoint(700, 500), [] {}, VK_ESCAPE);
    EXPECT_EQ("", stuck);
    ASSERT_TRUE(m_bar.IsFloating());
    EXPECT_EQ(rectFloat.TopLeft(), ScreenRect(FloatingFrame()).TopLeft());
}

namespace {

// Takes the quit message that the loop left behind for the program's own loop.
void TakeQuit(void* pData, CTkDockContext* pContext)
{
    // The filter takes WM_QUIT alone and leaves other messages in the queue. pData must point to a
    // WPARAM; if no quit message is waiting it is not written, so the caller sees its initial
    // value.
    MSG msg;
    if (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        *(WPARAM*)pData = msg.wParam;
}

} // namespace

// The quit message has to arrive in the middle of the drag, which Drag cannot do, so the steps are
// written out. The loop must stop as it does for Escape, with the bar back in its place, and must
// hand the message on instead of swallowing it.
TEST_F(DockContextTest, QuitDuringADragEndsItAndIsPassedOn)
{
    CRect rectDocked = ScreenRect(&m_bar);
    CPoint ptFrom = GripperPoint();
    // Starts with a value other than the 7 that is posted, so finding 7 afterwards proves that the
    // message came through with its exit code.
    WPARAM nQuitCode = 0;
    Script script;
    // The listener is registered once the bar is floating, so a call made at the start of the drag
    // cannot reach it. PostQuitMessage works on the calling thread, which has to be the one
    // running the drag loop. The last step releases the button that the aborted loop left down.
    script.steps = {
        {"at the gripper", [] { return true; }, [ptFrom] { SendMouse(ptFrom, 0); }},
        {"pressed", [] { return true; }, [ptFrom] { SendMouse(ptFrom, MOUSEEVENTF_LEFTDOWN); }},
        {"loop running", [this] { return Context()->m_bInLoop != 0; }, [] { SendMouse(CPoint(500, 400), 0); }},
        {"floating", [this] { return m_bar.IsFloating() != 0; },
         [this, &nQuitCode] {
             // the end of the loop is seen by a listener, before anything else takes the message
             Context()->AddDragListener(&nQuitCode, TakeQuit);
             ::PostQuitMessage(7);
         }},
        {"loop over", [this] { return Context()->m_bInLoop == 0; }, [] { SendMouse(CPoint(500, 400), MOUSEEVENTF_LEFTUP); }},
    };
    EXPECT_EQ("", RunScript(script));
    // The entry points to a local variable of this test, while the context lives until the fixture
    // ends.
    Context()->RemoveDragListener(&nQuitCode);
    EXPECT_EQ(7u, nQuitCode);
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    EXPECT_FALSE(m_bar.IsFloating());
    EXPECT_EQ(rectDocked, ScreenRect(&m_bar));
}

// Dragging the right border to the middle must make the toolbar wrap its buttons. The sizing runs
// through the same context and loop flag as a move, so the script waits on the same members.
TEST_F(DockContextTest, FloatingToolbarResizedFollowsTheMouse)
{
    m_pFrame->FloatControlBar(&m_bar, CPoint(300, 200), CBRS_ALIGN_TOP);
    tktest::RunToIdle();
    ASSERT_TRUE(m_bar.IsFloating());
    CRect rectBefore = ScreenRect(FloatingFrame());
    CPoint ptBorder(rectBefore.right - 2, rectBefore.CenterPoint().y);
    // Confirms that the point is on the right border before the button goes down; anywhere else
    // the press would start something other than sizing.
    ASSERT_EQ(HTRIGHT, FloatingFrame()->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptBorder.x, ptBorder.y)));
    // Half the width: a frame from 300 to 540 would be dragged to x = 420. The height of the
    // pointer stays, so only the width is asked for.
    CPoint ptTo(rectBefore.left + rectBefore.Width() / 2, ptBorder.y);
    CRect rectWhileHeld;
    Script script;
    // The wait for m_ptLast makes sure the context has handled the move before the rectangle is
    // read. A check of the cursor would not do, as the cursor can be there before the loop has
    // seen the message.
    script.steps = {
        {"on the border", [] { return true; }, [ptBorder] { SendMouse(ptBorder, 0); }},
        {"pressed", [] { return true; }, [ptBorder] { SendMouse(ptBorder, MOUSEEVENTF_LEFTDOWN); }},
        {"loop running", [this] { return Context()->m_bInLoop != 0; }, [ptTo] { SendMouse(ptTo, 0); }},
        {"moved", [this, ptTo] { return Context()->m_ptLast == ptTo; },
         [&] {
             rectWhileHeld = ScreenRect(FloatingFrame());
             SendMouse(ptTo, MOUSEEVENTF_LEFTUP);
         }},
        {"loop over", [this] { return Context()->m_bInLoop == 0; }, [] {}},
    };
    EXPECT_EQ("", RunScript(script));
    tktest::RunToIdle();
    ASSERT_TRUE(m_bar.IsFloating());
    // with the whole window dragged the frame is narrower (and higher: the buttons wrap) while
    // the button is held, and stays so
    CRect rectAfter = ScreenRect(FloatingFrame());
    EXPECT_LT(rectWhileHeld.Width(), rectBefore.Width());
    EXPECT_GT(rectWhileHeld.Height(), rectBefore.Height());
    EXPECT_EQ(rectWhileHeld.Size(), rectAfter.Size());
    // The right border was dragged, so the upper left corner must not have moved.
    EXPECT_EQ(rectBefore.TopLeft(), rectAfter.TopLeft());
}

// The context has no floating place to go back to yet, so the first toggle has to find one: the
// corner of the docked bar. The second must restore the same side and the exact rectangle in which
// the bar started.
TEST_F(DockContextTest, DoubleClickOnABarThatNeverFloated)
{
    CRect rectDocked = ScreenRect(&m_bar);
    Context()->ToggleDocking();
    tktest::RunToIdle();
    ASSERT_TRUE(m_bar.IsFloating());
    CRect rectFloat = ScreenRect(FloatingFrame());
    // the floating frame starts where the bar was docked
    EXPECT_EQ(rectDocked.TopLeft(), rectFloat.TopLeft());
    Context()->ToggleDocking();
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    EXPECT_FALSE(m_bar.IsFloating());
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, m_bar.m_pDockBar->GetDlgCtrlID());
    EXPECT_EQ(rectDocked, ScreenRect(&m_bar));
}

// CalcButtonRect is static and works on numbers alone. The expected values are built from the
// system's sizes, so they hold for other icon and edge sizes too.
TEST(CaptionButtonTest, GeometryOfTheButtons)
{
    const int cx = tkAfxData.cxSmIcon;
    const int cy = tkAfxData.cySmIcon;
    const int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    const int cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    // Type 0 is at the right end, type 1 one icon width further left. With icons of 16 and edges
    // of 2, the flat buttons in a window from 100 to 300 run from 282 to 298 and from 266 to 282.
    // The raised ones are 12 wide, from 284 to 296 and from 270 to 282, which leaves 2 pixels
    // between them.
    struct Case {
        const char* pszName;
        CRect rectWindow;
        int nType;
        BOOL bFlat;
        CRect rectExpected;
        // A button is hidden when its left edge comes closer than two edge widths to the window's
        // left. With the same sizes, a window of 22 puts the close button at 4, which just fits;
        // 21 puts it at 3 and hides it. The rectangle is calculated even then.
        BOOL bHidden;
    } cases[] = {
        {"close, flat", CRect(100, 50, 300, 90), 0, TRUE, CRect(300 - cxEdge - cx, 50 + cyEdge, 300 - cxEdge, 50 + cyEdge + cy - 1), FALSE},
        {"expand, flat", CRect(100, 50, 300, 90), 1, TRUE,
         CRect(300 - cxEdge - 2 * cx, 50 + cyEdge, 300 - cxEdge - cx, 50 + cyEdge + cy - 1), FALSE},
        {"close, raised", CRect(100, 50, 300, 90), 0, FALSE,
         CRect(300 - cxEdge - cx + 2, 50 + cyEdge + 2, 300 - cxEdge - 2, 50 + cyEdge + cy - 3), FALSE},
        {"expand, raised", CRect(100, 50, 300, 90), 1, FALSE,
         CRect(300 - cxEdge - 2 * cx + 4, 50 + cyEdge + 2, 300 - cxEdge - cx, 50 + cyEdge + cy - 3), FALSE},
        {"close fits just", CRect(0, 0, 3 * cxEdge + cx, 40), 0, TRUE, CRect(2 * cxEdge, cyEdge, 2 * cxEdge + cx, cyEdge + cy - 1), FALSE},
        {"close does not fit", CRect(0, 0, 3 * cxEdge + cx - 1, 40), 0, TRUE,
         CRect(2 * cxEdge - 1, cyEdge, 2 * cxEdge + cx - 1, cyEdge + cy - 1), TRUE},
        {"expand does not fit", CRect(0, 0, 3 * cxEdge + cx + 10, 40), 1, TRUE,
         CRect(2 * cxEdge + 10 - cx, cyEdge, 2 * cxEdge + 10, cyEdge + cy - 1), TRUE},
    };
    for (const Case& c : cases) {
        // Neither TRUE nor FALSE, so a call that fails to write the flag cannot pass by chance.
        BOOL bHidden = -1;
        CRect rect = CTkMiniDockFrameWnd::CalcButtonRect(c.rectWindow, c.nType, c.bFlat, &bHidden);
        EXPECT_TRUE(rect == c.rectExpected) << c.pszName << ": " << rect.left << "," << rect.top << "," << rect.right << ","
                                            << rect.bottom;
        EXPECT_EQ(c.bHidden, bHidden) << c.pszName;
    }
}

// One floating frame is taken through its buttons, smallest size, tips, looks, popup command and
// mouse presses. The closing click is last because it hides the bar that the parts before need.
TEST_F(DockContextTest, FloatingFrameCaption)
{
    // The look is a global setting that the screenshots change, so its value is kept for
    // restoring.
    BOOL bFlatLook = tkAfxData.bFlatLook;
    m_bar.m_bCustomizable = 1; // an expand button too
    m_pFrame->FloatControlBar(&m_bar, CPoint(300, 200), CBRS_ALIGN_TOP);
    tktest::RunToIdle();
    ASSERT_TRUE(m_bar.IsFloating());
    CTkMiniDockFrameWnd* pFloat = (CTkMiniDockFrameWnd*)FloatingFrame();
    ASSERT_TRUE(pFloat->IsKindOf(RUNTIME_CLASS(CTkMiniDockFrameWnd)));
    EXPECT_TRUE(pFloat->m_bInitialized);
    // The count has to be right before the head and tail are read. The rest of the test relies on
    // the order as well: the close button first, the expand button last.
    ASSERT_EQ(2, pFloat->m_listButtons.GetCount());
    EXPECT_EQ(0, ((TK_CAPTIONBUTTON*)pFloat->m_listButtons.GetHead())->nType);
    EXPECT_EQ(1, ((TK_CAPTIONBUTTON*)pFloat->m_listButtons.GetTail())->nType);
    EXPECT_EQ(&m_bar, (CTkToolBar*)pFloat->GetContainedBar());
    // The frame has no system menu, and so no close box of the system beside the toolkit's own
    // button.
    EXPECT_FALSE(pFloat->GetStyle() & WS_SYSMENU);

    // the smallest width: the small icon and the buttons
    CRect rectNarrow(0, 0, 5, 20), rectMin(0, 0, tkAfxData.cxSmIcon, 20);
    for (POSITION pos = pFloat->m_listButtons.GetHeadPosition(); pos != NULL;) {
        TK_CAPTIONBUTTON* pButton = (TK_CAPTIONBUTTON*)pFloat->m_listButtons.GetNext(pos);
        CRect rectWindow;
        pFloat->GetWindowRect(&rectWindow);
        // Moved to the origin, with its size kept; just the width of each button goes into the
        // sum.
        rectWindow.OffsetRect(-rectWindow.TopLeft());
        rectMin.right += pFloat->GetButtonRect(pButton, &rectWindow).Width();
    }
    pFloat->CalcWindowRect(&rectNarrow);
    pFloat->CalcWindowRect(&rectMin);
    EXPECT_EQ(rectMin, rectNarrow);

    // the tips of the buttons
    CRect rectWindow;
    pFloat->GetWindowRect(&rectWindow);
    CRect rectClose = CTkMiniDockFrameWnd::CalcButtonRect(rectWindow, 0, tkAfxData.bFlatLook, NULL);
    char szText[80] = "";
    TOOLINFOA ti = {};
    // The size of the structure's first layout is accepted by older and newer common controls
    // alike, whereas the full size can be refused by the older ones.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = pFloat->m_hWnd;
    ti.uId = (UINT_PTR)pFloat->m_hWnd; // the tool of the frame itself
    // The tip control copies its text into this buffer, and the message carries the buffer's size
    // as the limit.
    ti.lpszText = szText;
    // The point is on the close button and yet the text for the options is expected: the last
    // argument picks the text, not the place.
    pFloat->ShowButtonTip(rectClose.CenterPoint().x, rectClose.CenterPoint().y, false);
    pFloat->m_wndToolTip.SendMessage(TTM_GETTEXTA, sizeof(szText), (LPARAM)&ti);
    EXPECT_STREQ("Symbolleistenoptionen", szText);

    // the mouse over the close button makes it hot and shows its tip
    std::string stuck;
    Script script;
    script.steps = {
        {"over close", [] { return true; }, [rectClose] { SendMouse(rectClose.CenterPoint(), 0); }},
        {"close hot", [pFloat] { return ((TK_CAPTIONBUTTON*)pFloat->m_listButtons.GetHead())->bHot != 0; }, [] {}},
    };
    stuck = RunScript(script);
    EXPECT_EQ("", stuck);
    // Emptied so that the next comparison cannot be made against text left from the previous
    // query.
    szText[0] = 0;
    pFloat->m_wndToolTip.SendMessage(TTM_GETTEXTA, sizeof(szText), (LPARAM)&ti);
    // The literal is split because a hex escape takes in all hex digits that follow: written in
    // one piece, the "e" of "en" would become part of the character code.
    EXPECT_STREQ("Schlie\xdf" "en", szText);
    tkAfxData.bFlatLook = TRUE;
    tktest::SaveWindowShot(pFloat->m_hWnd, "floating-flat-close-hot", "docking");
    SaveScreenShot(m_pFrame, "frame-floating-flat-close-hot");
    tkAfxData.bFlatLook = FALSE;
    tktest::SaveWindowShot(pFloat->m_hWnd, "floating-raised-close-hot", "docking");
    SaveScreenShot(m_pFrame, "frame-floating-raised-close-hot");
    tkAfxData.bFlatLook = bFlatLook;

    // the customize command of the expand button's popup goes on to the bar
    TK_CAPTIONBUTTON* pExpand = (TK_CAPTIONBUTTON*)pFloat->m_listButtons.GetTail();
    // Set by hand so that the command has something to clear; with the flags at 0 the check after
    // it would prove nothing.
    pExpand->bHot = pExpand->bHighlighted = 1;
    pFloat->SendMessage(WM_COMMAND, 53782);
    EXPECT_EQ(0, pExpand->bHot | pExpand->bPressed | pExpand->bHighlighted);
    MSG msg;
    // The frame posts the command, so it waits in the queue of the bar. Taking it out here lets
    // the test read it and keeps the bar from carrying it out later.
    ASSERT_TRUE(::PeekMessageA(&msg, m_bar.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(53782u, LOWORD(msg.wParam));

    // pressed, moved off and released: the frame stays; pressed and released on it: it closes
    rectClose = CTkMiniDockFrameWnd::CalcButtonRect(rectWindow, 0, tkAfxData.bFlatLook, NULL);
    // At the height of the button but 30 pixels from the left edge, which is well off it.
    CPoint ptOff(rectWindow.left + 30, rectClose.CenterPoint().y);
    // Moving away must clear the button's pressed state before the release, so that the release
    // does not close the frame. The script waits for m_pPressedButton first, or the move could
    // come before the press has been handled.
    Script press;
    press.steps = {
        {"down on close", [] { return true; }, [rectClose] { SendMouse(rectClose.CenterPoint(), MOUSEEVENTF_LEFTDOWN); }},
        {"close pressed", [pFloat] { return pFloat->m_pPressedButton != NULL; }, [ptOff] { SendMouse(ptOff, 0); }},
        {"moved off", [pFloat] { return ((TK_CAPTIONBUTTON*)pFloat->m_listButtons.GetHead())->bPressed == 0; },
         [ptOff] { SendMouse(ptOff, MOUSEEVENTF_LEFTUP); }},
    };
    stuck = RunScript(press);
    EXPECT_EQ("", stuck);
    EXPECT_TRUE(pFloat->IsWindowVisible());
    EXPECT_TRUE(m_bar.IsWindowVisible());
    // (the second press comes within the double-click time: it still presses the button)
    Script click;
    // The release on the button hides the bar, and that is what the last step waits for. The
    // floating frame is not touched after this, as it need not outlive the closing.
    click.steps = {
        {"down on close", [] { return true; }, [rectClose] { SendMouse(rectClose.CenterPoint(), MOUSEEVENTF_LEFTDOWN); }},
        {"close pressed", [pFloat] { return pFloat->m_pPressedButton != NULL; },
         [rectClose] { SendMouse(rectClose.CenterPoint(), MOUSEEVENTF_LEFTUP); }},
        {"bar hidden", [this] { return !m_bar.IsWindowVisible(); }, [] {}},
    };
    stuck = RunScript(click);
    EXPECT_EQ("", stuck);
}

// The bar is docked first and floated from there, as in use. Its frame must offer no way to close
// it, neither a toolkit button nor the system's close box, or the user could be left without a
// menu.
TEST_F(DockContextTest, FloatingMenuBarHasNoButtons)
{
    // The menu bar is a member of the frame, so unlike the toolbar its object goes away together
    // with the frame.
    CTkMenuBar& menuBar = m_pFrame->m_menuBar;
    ASSERT_TRUE(menuBar.CreateEx(m_pFrame, TBSTYLE_FLAT, 0x50402834, CRect(0, 0, 0, 0), AFX_IDW_MENUBAR));
    ASSERT_TRUE(menuBar.LoadMenuBar(IDR_MAINFRAME));
    menuBar.EnableDocking(0xA000, 0x306B);
    m_pFrame->DockControlBar(&menuBar, 0, NULL);
    m_pFrame->FloatControlBar(&menuBar, CPoint(200, 300), CBRS_ALIGN_TOP);
    tktest::RunToIdle();
    ASSERT_TRUE(menuBar.IsFloating());
    CTkMiniDockFrameWnd* pFloat = (CTkMiniDockFrameWnd*)menuBar.m_pDockBar->GetParentFrame();
    EXPECT_TRUE(pFloat->m_bInitialized);
    EXPECT_EQ(0, pFloat->m_listButtons.GetCount());
    EXPECT_FALSE(pFloat->GetStyle() & WS_SYSMENU);
    tktest::SaveWindowShot(pFloat->m_hWnd, "floating-menu-bar", "docking");
}

TEST_F(DockContextTest, DoubleClicksToggleTheBar)
{
    CRect rectDocked = ScreenRect(&m_bar);
    CPoint ptGripper = GripperPoint();
    // Four events at one point without a wait between them, so that the second press falls within
    // the system's double-click time and area and arrives as a double click.
    auto doubleClick = [](CPoint pt) {
        SendMouse(pt, MOUSEEVENTF_LEFTDOWN);
        SendMouse(pt, MOUSEEVENTF_LEFTUP);
        SendMouse(pt, MOUSEEVENTF_LEFTDOWN);
        SendMouse(pt, MOUSEEVENTF_LEFTUP);
    };
    Script script;
    // The first press of the pair may start a drag loop, so the wait is for both: the bar has
    // changed its state and no loop is running. Reading rectangles earlier could catch the frame
    // in between.
    script.steps = {
        {"on the gripper", [] { return true; }, [ptGripper] { SendMouse(ptGripper, 0); }},
        {"double click", [] { return true; }, [ptGripper, doubleClick] { doubleClick(ptGripper); }},
        {"floating", [this] { return m_bar.IsFloating() != 0 && Context()->m_bInLoop == 0; }, [] {}},
    };
    EXPECT_EQ("", RunScript(script));
    ASSERT_TRUE(m_bar.IsFloating());
    CRect rectFloat = ScreenRect(FloatingFrame());
    EXPECT_EQ(rectDocked.TopLeft(), rectFloat.TopLeft());

    // Measured from the floating frame, which exists only after the first script; this is why the
    // way back is a script of its own.
    CPoint ptCaption(rectFloat.left + 20, rectFloat.top + 8);
    Script back;
    back.steps = {
        {"on the caption", [] { return true; }, [ptCaption] { SendMouse(ptCaption, 0); }},
        {"double click", [] { return true; }, [ptCaption, doubleClick] { doubleClick(ptCaption); }},
        {"docked", [this] { return m_bar.IsFloating() == 0 && Context()->m_bInLoop == 0; }, [] {}},
    };
    EXPECT_EQ("", RunScript(back));
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    ASSERT_FALSE(m_bar.IsFloating());
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, m_bar.m_pDockBar->GetDlgCtrlID());
    EXPECT_EQ(rectDocked, ScreenRect(&m_bar));
}

TEST_F(DockContextTest, CtrlKeepsTheDraggedBarFloating)
{
    // once the bar has left it, the top dock bar is empty: the pointer 2 px below the client
    // area's top edge is over it
    CRect rectClient;
    m_pFrame->GetClientRect(&rectClient);
    m_pFrame->ClientToScreen(&rectClient);
    CPoint ptFrom = GripperPoint();
    CPoint ptMiddle(500, 400), ptOverTop(600, rectClient.top + 2);
    // Sends one half of a key stroke, down or up. Ctrl has to stay down over several steps,
    // through the move and the release of the mouse.
    auto key = [](WORD vk, bool bDown) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = bDown ? 0 : KEYEVENTF_KEYUP;
        ::SendInput(1, &input, sizeof(INPUT));
    };
    bool bFloatingOverTop = false;
    Script script;
    // Ctrl goes down once the bar floats, and the pointer moves to the dock bar only after
    // m_bForceFrame shows that the loop has seen the key. Otherwise the bar could dock on the way.
    // Ctrl is let go last, after the loop has ended, so that the drop happens with the key held
    // and the key is not left down for later tests.
    script.steps = {
        {"at the gripper", [] { return true; }, [ptFrom] { SendMouse(ptFrom, 0); }},
        {"pressed", [] { return true; }, [ptFrom] { SendMouse(ptFrom, MOUSEEVENTF_LEFTDOWN); }},
        {"loop running", [this] { return Context()->m_bInLoop != 0; }, [ptMiddle] { SendMouse(ptMiddle, 0); }},
        {"floating", [this] { return m_bar.IsFloating() != 0; }, [key] { key(VK_CONTROL, true); }},
        {"Ctrl seen", [this] { return Context()->m_bForceFrame != 0; }, [ptOverTop] { SendMouse(ptOverTop, 0); }},
        {"over the top dock bar", [this, ptOverTop] { return Context()->m_ptLast == ptOverTop; },
         [this, &bFloatingOverTop] { bFloatingOverTop = m_bar.IsFloating() != 0; }},
        {"still floating", [] { return true; }, [ptOverTop] { SendMouse(ptOverTop, MOUSEEVENTF_LEFTUP); }},
        {"released", [this] { return Context()->m_bInLoop == 0; }, [key] { key(VK_CONTROL, false); }},
    };
    EXPECT_EQ("", RunScript(script));
    EXPECT_TRUE(bFloatingOverTop);
    EXPECT_TRUE(m_bar.IsFloating());
}

// ---- docking windows --------------------------------------------------------------------------

TEST(DockWindowOutlineTest, OutlineTakesTheWholeSideUntilItIsOverTheDockBar)
{
    const CRect rectBottom(0, 700, 1000, 708); // an empty bottom dock bar, 4 px each side
    const CRect rectLeft(0, 60, 8, 700);       // an empty left one
    // The middle of the outline decides. From 600 to 720 it is 660, above the bar at 700, so the
    // outline takes the bar's full length from 0 to 1000. From 650 to 758 it is 704, on the bar,
    // so the outline stays as it is. For an upright bar the same holds sideways: the middle 104 is
    // beyond 8, and the height becomes 60 to 700.
    struct Case {
        const char* pszName;
        CRect rectOutline, rectDockBar;
        BOOL bHorz;
        CRect rectExpected;
    } cases[] = {
        {"middle above the bottom bar: whole width", CRect(300, 600, 600, 720), rectBottom, TRUE, CRect(0, 600, 1000, 720)},
        {"middle on the bottom bar: as it is", CRect(300, 650, 600, 758), rectBottom, TRUE, CRect(300, 650, 600, 758)},
        {"middle right of the left bar: whole height", CRect(4, 200, 204, 500), rectLeft, FALSE, CRect(4, 60, 204, 700)},
        {"middle on a full top bar: as it is", CRect(100, 0, 400, 40), CRect(0, 0, 1000, 60), TRUE, CRect(100, 0, 400, 40)},
    };
    for (const Case& c : cases) {
        CRect rect = CTkDockContext::CalcDockWindowOutline(c.rectOutline, c.rectDockBar, c.bHorz);
        EXPECT_TRUE(rect == c.rectExpected) << c.pszName << ": " << rect.left << "," << rect.top << "," << rect.right << ","
                                            << rect.bottom;
    }
}

namespace {

// Ids of their own, apart from each other and from the toolbar, because lists of entries and the
// frames find bars by id.
const UINT kTasksID = 0xE901;
const UINT kNotesID = 0xE902;

// Two docking windows side by side in one row of the top dock bar, below the toolbar.
struct DockWindows {
    // The tests hold these as local objects, so they are gone before TearDown destroys the frame
    // in which they are docked.
    CTkDockWindow tasks, notes;
    // A failed ASSERT leaves only this function. Callers wrap the call in ASSERT_NO_FATAL_FAILURE,
    // which ends the test too instead of going on with windows half made.
    void Make(CTkFrameWnd* pFrame, DWORD dwTkStyle = TKCBRS_DEFAULT)
    {
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC;
        ASSERT_TRUE(tasks.Create(pFrame, "Aufgaben", dwStyle, kTasksID, CSize(300, 120)));
        ASSERT_TRUE(notes.Create(pFrame, "Notizen", dwStyle, kNotesID, CSize(300, 120)));
        for (CTkDockWindow* pWnd : {&tasks, &notes}) {
            pWnd->EnableDocking(CBRS_ALIGN_ANY);
            pWnd->SetTkBarStyle(dwTkStyle);
            pWnd->m_nMinLength = 50;
        }
        pFrame->DockControlBar(&tasks, AFX_IDW_DOCKBAR_TOP, NULL);
        // The second window is placed by reference to the first, so the first must already be
        // docked.
        pFrame->DockControlBarLeftOf(&notes, &tasks);
        pFrame->RecalcLayout();
        tktest::RunToIdle();
    }
};

// The cast is unchecked: the bar must be one of the toolkit's with docking enabled, or the pointer
// is null or of another class.
CTkDockContext* ContextOf(CControlBar* pBar) { return (CTkDockContext*)pBar->m_pDockContext; }

// Measures the width, which is the length along the row just for a bar docked at the top or
// bottom.
int Length(CControlBar* pBar)
{
    CRect rect;
    pBar->GetWindowRect(&rect);
    return rect.Width();
}

} // namespace

TEST_F(DockContextTest, DockWindowDraggedToTheBottomEdgeShowsTheWholeSide)
{
    DockWindows windows;
    ASSERT_NO_FATAL_FAILURE(windows.Make(m_pFrame));
    CTkDockWindow& tasks = windows.tasks;
    ASSERT_FALSE(tasks.IsFloating());
    CRect rectClient;
    m_pFrame->GetClientRect(&rectClient);
    m_pFrame->ClientToScreen(&rectClient);
    // Taken before the drag, while the dock bar is still empty; the outline is compared with this
    // rectangle, not with the one after docking.
    CRect rectBottom = ScreenRect(DockBar(AFX_IDW_DOCKBAR_BOTTOM));
    CPoint ptFrom(ScreenRect(&tasks).left + 4, ScreenRect(&tasks).CenterPoint().y);
    CPoint ptEdge(400, rectClient.bottom - 2);
    CRect rectOutline;
    bool bDockedWhileHeld = false;

    // Drag() waits on the toolbar's context. A docking window has one of its own, so its drags
    // need their own scripts.
    Script script;
    script.steps = {
        {"at the gripper", [] { return true; }, [ptFrom] { SendMouse(ptFrom, 0); }},
        {"pressed", [] { return true; }, [ptFrom] { SendMouse(ptFrom, MOUSEEVENTF_LEFTDOWN); }},
        {"loop running", [&] { return ContextOf(&tasks)->m_bInLoop != 0; }, [] { SendMouse(CPoint(450, 500), 0); }},
        {"half way", [&] { return ContextOf(&tasks)->m_ptLast == CPoint(450, 500); }, [ptEdge] { SendMouse(ptEdge, 0); }},
        {"at the edge", [&] { return ContextOf(&tasks)->m_ptLast == ptEdge; },
         [&] {
             // The outline has to be read while the button is held; after the release there is
             // only the docked window to look at.
             rectOutline = ContextOf(&tasks)->m_rectLast;
             bDockedWhileHeld = tasks.m_pDockBar->GetDlgCtrlID() == AFX_IDW_DOCKBAR_TOP;
             // SaveScreenShot is not used here, since it repaints the whole screen and runs the
             // message queue, which would disturb an outline in the middle of a drag.
             HDC hdc = ::GetDC(NULL);
             CRect rect = ScreenRect(m_pFrame);
             oxtest::SaveShot(hdc, rect.left, rect.top, rect.Width(), rect.Height(), "docking", "dock-window-outline");
             ::ReleaseDC(NULL, hdc);
         }},
        {"released", [] { return true; }, [ptEdge] { SendMouse(ptEdge, MOUSEEVENTF_LEFTUP); }},
        {"loop over", [&] { return ContextOf(&tasks)->m_bInLoop == 0; }, [] {}},
    };
    EXPECT_EQ("", RunScript(script));
    // the window stays where it is while held (an outline moves) and the outline, one pixel in,
    // runs along the whole bottom dock bar
    EXPECT_TRUE(bDockedWhileHeld);
    EXPECT_EQ(rectBottom.left + 1, rectOutline.left);
    EXPECT_EQ(rectBottom.right - 1, rectOutline.right);
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    ASSERT_FALSE(tasks.IsFloating());
    EXPECT_EQ(AFX_IDW_DOCKBAR_BOTTOM, tasks.m_pDockBar->GetDlgCtrlID());
    // The drop must also be remembered as the last dock bar, because that is where a later toggle
    // takes the window.
    EXPECT_EQ((UINT)AFX_IDW_DOCKBAR_BOTTOM, ContextOf(&tasks)->m_uMRUDockID);
    // alone in its row it takes the whole width
    EXPECT_EQ(rectClient.Width(), Length(&tasks));
    SaveScreenShot(m_pFrame, "dock-window-docked-bottom");
}

TEST_F(DockContextTest, ExpandedDockWindowGivesItsRowBackWhenItFloatsAndDocksBackIntoIt)
{
    DockWindows windows;
    ASSERT_NO_FATAL_FAILURE(windows.Make(m_pFrame));
    CTkDockWindow& tasks = windows.tasks;
    CTkDockBar* pTop = (CTkDockBar*)DockBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_TRUE(pTop->IsKindOf(RUNTIME_CLASS(CTkDockBar)));
    // The lengths of both neighbours are kept, as expanding one takes its room from the row they
    // share.
    int nTasksBefore = tasks.GetDockedSize(TRUE).cx;
    int nNotesBefore = windows.notes.GetDockedSize(TRUE).cx;
    // (expanded just before the double click: no layout in between)
    pTop->ExpandDockWindow(&tasks, FALSE);
    ASSERT_TRUE(tasks.IsExpanded());
    // Makes sure that expanding changed the length, so that getting the old one back later means
    // something.
    ASSERT_NE(nTasksBefore, tasks.GetDockedSize(TRUE).cx);
    std::vector<DWORD> rows = Entries(pTop);

    // where a drag into the row would have left its remembered place
    CRect rectInRow = ScreenRect(&tasks);
    // The remembered place is in the coordinates of the dock bar, not of the screen.
    pTop->ScreenToClient(&rectInRow);
    ContextOf(&tasks)->m_uMRUDockID = AFX_IDW_DOCKBAR_TOP;
    ContextOf(&tasks)->m_rectMRUDockPos = rectInRow;

    // a double click floats it: the expanded state goes, the row keeps the lengths of before
    ContextOf(&tasks)->ToggleDocking();
    tktest::RunToIdle();
    ASSERT_TRUE(tasks.IsFloating());
    EXPECT_FALSE(tasks.IsExpanded());
    EXPECT_EQ(nTasksBefore, tasks.GetDockedSize(TRUE).cx);
    EXPECT_EQ(nNotesBefore, windows.notes.GetDockedSize(TRUE).cx);
    CMiniDockFrameWnd* pFloat = (CMiniDockFrameWnd*)tasks.m_pDockBar->GetParentFrame();
    ASSERT_TRUE(pFloat->IsKindOf(RUNTIME_CLASS(CTkMiniDockFrameWnd)));
    // the system's caption stays: no buttons of the toolkit, the close box of the hide button
    EXPECT_TRUE(((CTkMiniDockFrameWnd*)pFloat)->IsTkDockWindow(&tasks));
    EXPECT_EQ(0, ((CTkMiniDockFrameWnd*)pFloat)->m_listButtons.GetCount());
    EXPECT_TRUE(pFloat->GetStyle() & WS_SYSMENU);
    tktest::SaveWindowShot(pFloat->m_hWnd, "dock-window-floating", "docking");
    // Kept as a point, not as a frame: docking ends this floating frame, and the later toggle
    // makes another.
    CPoint ptFloat = ScreenRect(pFloat).TopLeft();

    // and docks back into its row; just docked, it keeps its length and its neighbour (which had
    // the row to itself) gives the room back
    ContextOf(&tasks)->ToggleDocking();
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    ASSERT_FALSE(tasks.IsFloating());
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, tasks.m_pDockBar->GetDlgCtrlID());
    // The entries must be the same as before the window floated: it has taken its old place in the
    // row, with no placeholder left over and no new row.
    EXPECT_EQ(rows, Entries(pTop));
    // The flag marks a window that has not been laid out since it docked. The layout must have
    // cleared it, or the window would keep its special treatment in the next one.
    EXPECT_FALSE(tasks.GetTkBarStyle() & TKCBRS_JUST_DOCKED);
    EXPECT_EQ(nTasksBefore, tasks.GetDockedSize(TRUE).cx);
    EXPECT_EQ(nNotesBefore, windows.notes.GetDockedSize(TRUE).cx);

    // the next double click floats it where it floated before
    ContextOf(&tasks)->ToggleDocking();
    tktest::RunToIdle();
    ASSERT_TRUE(tasks.IsFloating());
    EXPECT_EQ(ptFloat, ScreenRect(tasks.m_pDockBar->GetParentFrame()).TopLeft());

    // dragged out of its row while expanded, it leaves the state too
    ContextOf(&tasks)->ToggleDocking();
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    ASSERT_FALSE(tasks.IsFloating());
    // Measured again, since this length belongs to the row as it is after the second docking; the
    // value from the start need not hold for it.
    nTasksBefore = tasks.GetDockedSize(TRUE).cx;
    pTop->ExpandDockWindow(&tasks, FALSE);
    ASSERT_TRUE(tasks.IsExpanded());
    // Taken after the expansion, which can move the window and its gripper along the row.
    CPoint ptFrom(ScreenRect(&tasks).left + 4, ScreenRect(&tasks).CenterPoint().y);
    CPoint ptTo(500, 450);
    Script script;
    script.steps = {
        {"at the gripper", [] { return true; }, [ptFrom] { SendMouse(ptFrom, 0); }},
        {"pressed", [] { return true; }, [ptFrom] { SendMouse(ptFrom, MOUSEEVENTF_LEFTDOWN); }},
        {"loop running", [&] { return ContextOf(&tasks)->m_bInLoop != 0; }, [ptTo] { SendMouse(ptTo, 0); }},
        {"moved", [&] { return ContextOf(&tasks)->m_ptLast == ptTo; }, [ptTo] { SendMouse(ptTo, MOUSEEVENTF_LEFTUP); }},
        {"loop over", [&] { return ContextOf(&tasks)->m_bInLoop == 0; }, [] {}},
    };
    EXPECT_EQ("", RunScript(script));
    ASSERT_TRUE(tasks.IsFloating());
    EXPECT_FALSE(tasks.IsExpanded());
    EXPECT_EQ(nTasksBefore, tasks.GetDockedSize(TRUE).cx);
}

TEST_F(DockContextTest, FloatingFrameOfADockWindowHasACloseBoxOnlyForTheHideButton)
{
    // The close box needs both the caption buttons and the hide button: the second case lacks the
    // hide button, the third has it without caption buttons, and neither gets the box.
    struct Case {
        DWORD dwTkStyle;
        bool bCloseBox;
    } cases[] = {
        {TKCBRS_CAPTION_BUTTONS | TKCBRS_HIDE_BUTTON | TKCBRS_EXPAND_BUTTON, true},
        {TKCBRS_CAPTION_BUTTONS | TKCBRS_EXPAND_BUTTON, false},
        {TKCBRS_HIDE_BUTTON, false},
    };
    for (const Case& c : cases) {
        // A fresh pair for each case, because the style has to be set before the floating frame is
        // made.
        DockWindows windows;
        ASSERT_NO_FATAL_FAILURE(windows.Make(m_pFrame, c.dwTkStyle));
        // floated by a double click, and by the frame (as a restored layout does)
        ContextOf(&windows.tasks)->ToggleDocking();
        m_pFrame->FloatControlBar(&windows.notes, CPoint(600, 400), CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
        tktest::RunToIdle();
        for (CTkDockWindow* pWnd : {&windows.tasks, &windows.notes}) {
            ASSERT_TRUE(pWnd->IsFloating());
            CWnd* pFloat = pWnd->m_pDockBar->GetParentFrame();
            // The hex setting stays on for the rest of the message, so the control id is printed
            // in hex as well, as in the constants above.
            EXPECT_EQ(c.bCloseBox, (pFloat->GetStyle() & WS_SYSMENU) != 0) << std::hex << c.dwTkStyle << " " << pWnd->GetDlgCtrlID();
        }
        // Both windows go and the frame is laid out again before the next round, which docks new
        // windows with the same ids in the same place.
        windows.tasks.DestroyWindow();
        windows.notes.DestroyWindow();
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
    }
}

TEST_F(DockContextTest, FloatingDockWindowIsSizedThroughItsContext)
{
    DockWindows windows;
    ASSERT_NO_FATAL_FAILURE(windows.Make(m_pFrame));
    CTkDockWindow& tasks = windows.tasks;
    // Set before floating, so that the frame is made to fit this size and the expected sum further
    // down is known.
    tasks.m_sizeFloating = CSize(240, 160);
    m_pFrame->FloatControlBar(&tasks, CPoint(500, 300), CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
    tktest::RunToIdle();
    ASSERT_TRUE(tasks.IsFloating());
    CWnd* pFloat = tasks.m_pDockBar->GetParentFrame();
    CRect rectBefore = ScreenRect(pFloat);
    CPoint ptBorder(rectBefore.CenterPoint().x, rectBefore.bottom - 2);
    // Checks that the point is on the lower border, so the press starts sizing in height and not a
    // move.
    ASSERT_EQ(HTBOTTOM, pFloat->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptBorder.x, ptBorder.y)));
    CPoint ptTo(ptBorder.x, ptBorder.y + 60);
    Script script;
    script.steps = {
        {"on the border", [] { return true; }, [ptBorder] { SendMouse(ptBorder, 0); }},
        {"pressed", [] { return true; }, [ptBorder] { SendMouse(ptBorder, MOUSEEVENTF_LEFTDOWN); }},
        {"loop running", [&] { return ContextOf(&tasks)->m_bInLoop != 0; }, [ptTo] { SendMouse(ptTo, 0); }},
        {"moved", [&] { return ContextOf(&tasks)->m_ptLast == ptTo; }, [ptTo] { SendMouse(ptTo, MOUSEEVENTF_LEFTUP); }},
        {"loop over", [&] { return ContextOf(&tasks)->m_bInLoop == 0; }, [] {}},
    };
    EXPECT_EQ("", RunScript(script));
    tktest::RunToIdle();
    ASSERT_TRUE(tasks.IsFloating());
    // The pointer went down by 60, so 160 becomes 220 while the width of 240 stays. The bar
    // remembers the size of its content; the frame around it grows by the same 60.
    EXPECT_EQ(CSize(240, 220), tasks.m_sizeFloating);
    CRect rectAfter = ScreenRect(tasks.m_pDockBar->GetParentFrame());
    EXPECT_EQ(rectBefore.TopLeft(), rectAfter.TopLeft());
    EXPECT_EQ(rectBefore.Height() + 60, rectAfter.Height());
}

TEST_F(DockContextTest, FindDockFrameTakesAnotherFrameOnlyWhenTheBarAllowsIt)
{
    // the walk starts at the application's main window
    tktest::CTestApp app;
    app.m_pMainWnd = m_pFrame;
    CTkFrameWnd* pOther = MakeOtherFrame();
    ASSERT_NE(nullptr, pOther);
    CRect rectOther = ScreenRect(pOther);
    CRect rectOtherClient;
    pOther->GetClientRect(&rectOtherClient);
    pOther->ClientToScreen(&rectOtherClient);
    CTkDockContext* pContext = Context();

    // Another frame is found only if the bar allows it and the pointer is over it. Over the frame
    // that is already the dock site the answer is NULL even with permission, meaning that there is
    // nothing to change.
    struct Case {
        const char* pszName;
        CPoint pt;
        BYTE bAllow;
        CFrameWnd* pExpected;
    } cases[] = {
        {"over the other frame, not allowed", rectOther.CenterPoint(), 0, NULL},
        {"over the other frame, allowed", rectOther.CenterPoint(), 1, pOther},
        {"over the dock site", ScreenRect(m_pFrame).CenterPoint(), 1, NULL},
    };
    for (const Case& c : cases) {
        ::SetCursorPos(c.pt.x, c.pt.y);
        // FindDockFrame reads the real cursor, which was moved just before, so the flag and the
        // cursor must both be set before the call.
        m_bar.m_bDockToFrame = c.bAllow;
        EXPECT_EQ(c.pExpected, pContext->FindDockFrame()) << c.pszName;
    }

    // the pointer on the other frame's empty top dock bar: the bar would dock there, and both
    // frames lay out after the message
    CPoint pt(rectOtherClient.CenterPoint().x, rectOtherClient.top + 2);
    ::SetCursorPos(pt.x, pt.y);
    pContext->m_dwDockStyle = CBRS_ALIGN_ANY;
    pContext->m_dwStyle = CBRS_ALIGN_TOP;
    pContext->m_bFlip = FALSE;
    pContext->m_rectDragHorz = CRect(pt, CSize(200, 26));
    pContext->m_rectDragVert = CRect(pt, CSize(26, 200));
    // A successful CanDockAt switches the context to the other frame, so the original site is kept
    // for the comparisons and for putting it back.
    CFrameWnd* pSite = pContext->m_pDockSite;
    m_bar.m_bDockToFrame = 0;
    // Without permission the answer is 0 and the dock site stays as it was, although the pointer
    // is on a dock bar of the other frame.
    EXPECT_EQ(0u, pContext->CanDockAt(pt, TRUE));
    EXPECT_EQ(pSite, pContext->m_pDockSite);
    m_bar.m_bDockToFrame = 1;
    EXPECT_EQ((DWORD)CBRS_ALIGN_TOP, pContext->CanDockAt(pt, TRUE) & CBRS_ALIGN_ANY);
    EXPECT_EQ(pOther, pContext->m_pDockSite);
    // The old site comes first, then the new one. Both have to be in the list, since one loses the
    // bar and the other gets it.
    ASSERT_EQ(2, pContext->m_arrTouchedFrames.GetSize());
    EXPECT_EQ(pSite, pContext->m_arrTouchedFrames[0]);
    EXPECT_EQ(pOther, pContext->m_arrTouchedFrames[1]);
    // From here on, sides are looked up in the new site: the same request for "top" gives the
    // other frame's dock bar.
    EXPECT_EQ(pOther->GetControlBar(AFX_IDW_DOCKBAR_TOP), pContext->GetDockBar(CBRS_ALIGN_TOP));

    // The other frame is about to be destroyed, so the context must not keep pointing to it,
    // neither as the dock site nor in the list.
    pContext->m_pDockSite = pSite;
    pContext->m_arrTouchedFrames.RemoveAll();
    m_bar.m_bDockToFrame = 0;
    app.m_pMainWnd = NULL;
    pOther->DestroyWindow();
    tktest::RunToIdle();
}

TEST_F(DockContextTest, BarAllowedIntoASecondFrameMovesThereAndIsSavedWithIt)
{
    tktest::CTestApp app;
    // Has to come before the bar states are saved below, so that they go to the tests' own place
    // in the registry.
    app.UseTestRegistryKey();
    app.m_pMainWnd = m_pFrame;
    CTkFrameWnd* pOther = MakeOtherFrame();
    ASSERT_NE(nullptr, pOther);
    CRect rectOtherClient;
    pOther->GetClientRect(&rectOtherClient);
    pOther->ClientToScreen(&rectOtherClient);
    m_bar.m_bDockToFrame = 1;

    CPoint ptTo(rectOtherClient.CenterPoint().x, rectOtherClient.top + 2);
    EXPECT_EQ("", Drag(GripperPoint(), ptTo, [] {}));
    // Drag laid out the first frame; the frame that received the bar needs its own layout before
    // its windows are checked.
    pOther->RecalcLayout();
    tktest::RunToIdle();

    // the bar lives in the other frame now: its dock bar, its window parent, its dock site, the
    // frames' bar lists; the first frame keeps not even a placeholder
    CControlBar* pOtherTop = pOther->GetControlBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_NE(nullptr, pOtherTop);
    // The move has to show in several separate places: the bar's dock bar, the parent of its
    // window, the dock site in the bar and in its context, and the bar lists of both frames. If
    // one lagged behind, layout, commands or saving would still go to the first frame.
    EXPECT_EQ(pOtherTop, m_bar.m_pDockBar);
    EXPECT_EQ(pOtherTop->m_hWnd, ::GetParent(m_bar.m_hWnd));
    EXPECT_EQ(pOther, m_bar.m_pDockSite);
    EXPECT_EQ(pOther, Context()->m_pDockSite);
    EXPECT_NE(nullptr, pOther->m_listControlBars.Find(&m_bar));
    EXPECT_EQ(nullptr, m_pFrame->m_listControlBars.Find(&m_bar));
    // A placeholder appears in Entries as the id with bit 16 set. This searches for that form, as
    // the toolbar's plain id would mean the bar itself.
    for (DWORD id : Entries(DockBar(AFX_IDW_DOCKBAR_TOP)))
        EXPECT_NE((DWORD)(AFX_IDW_TOOLBAR | 0x10000), id);
    EXPECT_EQ(nullptr, m_pFrame->GetControlBar(AFX_IDW_TOOLBAR));

    // and it is saved with that frame's bar state, not with the first frame's
    CString strSection;
    // Each frame writes its bars under a section name of its own. Looking for the toolbar's id
    // under both names shows which frame counted it as its bar.
    pOther->SaveBarState("ZweiterRahmen");
    m_pFrame->SaveBarState("ErsterRahmen");
    EXPECT_TRUE(CTkFrameHelper::FindBarSection("ZweiterRahmen", AFX_IDW_TOOLBAR, strSection));
    EXPECT_FALSE(CTkFrameHelper::FindBarSection("ErsterRahmen", AFX_IDW_TOOLBAR, strSection));

    m_bar.m_bDockToFrame = 0;
    // The application object ends with this test, while the first frame lives until TearDown, so
    // the link between them is cut first.
    app.m_pMainWnd = NULL;
    pOther->DestroyWindow();
    tktest::RunToIdle();
}
