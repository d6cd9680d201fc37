/*
 * Moves, docks, floats and resizes a control bar with the mouse, in a modal message loop.
 * StartDrag and StartResize call InitLoop and set up the rectangles, then Track turns mouse moves
 * into Move or Stretch and the button release into EndDrag or EndResize. The drag either shows an
 * outline or, in full window mode, moves the bar itself, in which case DrawFocusRect performs the
 * docking, floating or sizing at each step. Testing for a dock bar can change m_pDockSite to
 * another frame; MoveBarToDockSite then carries the bar over, and the frames touched are laid out
 * by RunPendingLayouts.
 */
#include "CTkDockContext.h"

#include "CTkControlBar.h"
#include "CTkDockBar.h"
#include "CTkDockWindow.h"
#include "CTkGlobalData.h"
#include "CTkMiniDockFrameWnd.h"

#include <cstring>

namespace {

BOOL IsHorz(DWORD dwStyle) { return (dwStyle & CBRS_ORIENT_HORZ) != 0; }
BOOL IsVert(DWORD dwStyle) { return (dwStyle & CBRS_ORIENT_VERT) != 0; }

// The frame's delayed layout is due (its idle flag is set).
void RunDelayedLayout(CFrameWnd* pFrame)
{
    // The flag is cleared before the layout, so a second call for the same frame does nothing and
    // the frame's idle handling does not repeat the work.
    if (pFrame != NULL && pFrame->m_hWnd != NULL && (pFrame->m_nIdleFlags & CFrameWnd::idleLayout)) {
        pFrame->m_nIdleFlags &= ~CFrameWnd::idleLayout;
        pFrame->RecalcLayout(FALSE);
    }
}

CTkDockWindow* AsDockWindow(CControlBar* pBar)
{
    return pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(CTkDockWindow)) ? (CTkDockWindow*)pBar : NULL;
}

// Docks through the toolkit dock bar's own procedure when it is one (it marks a docking window as
// just docked, so that its row sizing starts from it).
void DockInto(CDockBar* pDockBar, CControlBar* pBar, LPCRECT lpRect)
{
    // The cast matters: DockControlBar is not virtual in CDockBar, so a call through the base
    // pointer would bypass the toolkit's own procedure.
    if (pDockBar->IsKindOf(RUNTIME_CLASS(CTkDockBar)))
        ((CTkDockBar*)pDockBar)->DockControlBar(pBar, lpRect);
    else
        pDockBar->DockControlBar(pBar, lpRect);
}

} // namespace

CTkDockContext::CTkDockContext(CControlBar* pBar)
    : CDockContext(pBar), m_bFullWindowDrag(FALSE), m_bInLoop(FALSE), m_nListenerCounter(0), m_ptCursor(0, 0),
      m_bHaveCursor(FALSE)
{
    // An entry with nID 0 is a free slot, so zeroing the array makes every slot available. The
    // floating position below gets the most negative LONG as its y, which ToggleDocking recognises
    // by its test for values under 0.
    std::memset(m_listeners, 0, sizeof(m_listeners));
    // no floating position yet
    m_ptMRUFloatPos.y = (LONG)0x80000000;
    m_rectMRUDockPos.right = 0;
    m_rectMRUDockPos.bottom = 0;
    m_bDragging = FALSE;
}

CTkDockContext::~CTkDockContext() {}

// ---- listeners ---------------------------------------------------------------------------------

int CTkDockContext::AddDragListener(void* pData, TK_DRAGLISTENERPROC pfn)
{
    // Takes the first free slot. Numbers are counted up from 1, so a reused slot gets a new number
    // and 0 stays the mark of a free one. A return of 0 means that the table is full and nothing
    // was registered.
    for (TK_DRAGLISTENER& entry : m_listeners) {
        if (entry.nID == 0) {
            entry.nID = ++m_nListenerCounter;
            entry.pData = pData;
            entry.pfn = pfn;
            return entry.nID;
        }
    }
    return 0;
}

void CTkDockContext::RemoveDragListener(void* pData)
{
    // Removal goes by the data pointer, not by the number that AddDragListener returned; a pointer
    // registered more than once loses all its entries.
    for (TK_DRAGLISTENER& entry : m_listeners) {
        if (entry.nID != 0 && entry.pData == pData)
            std::memset(&entry, 0, sizeof(entry));
    }
}

void CTkDockContext::TellListeners()
{
    // Track calls this once on entry and once on the way out, also when it gives up because
    // another window holds the capture, so a listener can rely on the calls coming in pairs.
    for (TK_DRAGLISTENER& entry : m_listeners) {
        if (entry.nID != 0 && entry.pfn != NULL)
            entry.pfn(entry.pData, this);
    }
}

// ---- the loop ----------------------------------------------------------------------------------

void CTkDockContext::InitLoop()
{
    // Both the global setting and the bar's nonzero answer are needed for full window drag; the
    // bar is not even asked when the setting is off.
    m_bFullWindowDrag = tkAfxData.bFullWindowDrag && m_pBar->SendMessage(TKWM_QUERY_FULLDRAG) != 0;
    if (!m_bFullWindowDrag) {
        CDockContext::InitLoop();
        return;
    }
    // the bar itself follows the mouse: nothing is drawn on the screen
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    m_dwStyle = m_pBar->m_dwStyle & CBRS_ALIGN_ANY;
    // The base InitLoop is skipped in this mode, so the state it would reset is reset here. m_pDC
    // stays NULL, which tells Track and StartResize that there is no outline to erase or set up.
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bForceFrame = m_bFlip = m_bDitherLast = FALSE;
    m_pDC = NULL;
}

void CTkDockContext::CancelLoop()
{
    if (!m_bFullWindowDrag) {
        CDockContext::CancelLoop();
        return;
    }
    // The capture is released only if the bar still has it; when the loop ended because another
    // window took the capture, that window keeps it.
    if (::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
}

void CTkDockContext::RunPendingLayouts()
{
    // The list may name a frame twice, or name the dock site itself. That costs nothing, since the
    // first pass clears the idle flag and later ones find no layout due.
    RunDelayedLayout(m_pDockSite);
    for (int i = 0; i < m_arrTouchedFrames.GetSize(); i++)
        RunDelayedLayout((CFrameWnd*)m_arrTouchedFrames[i]);
    m_arrTouchedFrames.RemoveAll();
}

// Returns TRUE only when the loop itself saw the left button go up. Escape, the right button, a
// lost capture, a missed release and the end of the program all give FALSE, on which StartDrag
// puts things back.
BOOL CTkDockContext::Track()
{
    m_bInLoop = TRUE;
    TellListeners();
    // A capture held by another window means that the drag cannot start. InitLoop has already run,
    // so CancelLoop has to undo it before returning.
    if (::GetCapture() != NULL) {
        TellListeners();
        CancelLoop();
        m_pDockSite->RecalcLayout();
        m_bInLoop = FALSE;
        return FALSE;
    }
    m_pBar->SetCapture();
    HWND hWndBar = m_pBar->m_hWnd;
    BOOL bResult = FALSE;
    BOOL bEnd = FALSE;
    // Starts far off the screen so that the first mouse move counts as a change of position.
    CPoint ptLastMove(-32768, -32768);
    while (!bEnd && ::GetCapture() == hWndBar) {
        MSG msg;
        // (a peek for paint messages hands out WM_QUIT too, whatever the filter)
        BOOL bQuit = FALSE;
        // Windows hands out paint messages only when nothing else is queued. Taking them first
        // lets uncovered areas be redrawn even while mouse moves keep arriving.
        while (!bQuit && ::PeekMessageA(&msg, NULL, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                bQuit = TRUE;
            else
                ::DispatchMessageA(&msg);
        }
        // When the peek already took the quit message, GetMessage is not called, so msg still
        // holds the exit code that is posted again.
        if (bQuit || !::GetMessageA(&msg, NULL, 0, 0)) {
            // the program ends: the quit message stays for its own loop
            AfxPostQuitMessage((int)msg.wParam);
            break;
        }
        // a docked bar moving itself would repaint the frame at every step
        BOOL bLocked = m_bFullWindowDrag && !m_pBar->IsFloating() && m_pDockSite->m_hWnd != NULL &&
                       ::LockWindowUpdate(m_pDockSite->m_hWnd);
        switch (msg.message) {
        case WM_KEYDOWN:
            // OnKey handles the modifier keys that force floating or flip the orientation, which
            // have no meaning in a resize. Escape is tested outside this condition because it ends
            // both kinds of loop.
            if (m_bDragging)
                OnKey((int)msg.wParam, TRUE);
            if (msg.wParam == VK_ESCAPE)
                bEnd = TRUE;
            break;
        case WM_KEYUP:
            if (m_bDragging)
                OnKey((int)msg.wParam, FALSE);
            break;
        case WM_MOUSEMOVE: {
            if (!(msg.wParam & MK_LBUTTON)) {
                bEnd = TRUE; // the button went up where the loop did not see it
                break;
            }
            // The casts to short keep the sign, since a captured pointer may be left of or above
            // the window: a low word of 0xFFF6 gives -10, where without the cast it would be
            // 65526.
            CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            ::ClientToScreen(msg.hwnd, &pt);
            // Windows also sends a move when a window shifts under a resting pointer, as the bar
            // does in full window drag. Comparing screen positions keeps such messages from
            // causing another step.
            if (pt == ptLastMove)
                break;
            ptLastMove = pt;
            if (m_bDragging)
                Move(pt);
            else
                Stretch(pt);
            break;
        }
        case WM_LBUTTONUP:
            if (m_pDC != NULL)
                CDockContext::DrawFocusRect(TRUE); // the outline goes before the bar moves
            // The position in the release message is not used: the drop works with the rectangles
            // and the dock style left by the last move.
            if (m_bDragging)
                EndDrag();
            else
                EndResize();
            bResult = TRUE;
            bEnd = TRUE;
            break;
        case WM_RBUTTONDOWN:
            bEnd = TRUE;
            break;
        default:
            ::DispatchMessageA(&msg);
            break;
        }
        // Only one window can be locked at a time, so bLocked remembers whether this lock
        // succeeded and a lock held elsewhere is not undone. Each case of the switch ends here,
        // and the quit exit leaves before locking. The layouts run after the unlock so that their
        // painting shows.
        if (bLocked)
            ::LockWindowUpdate(NULL);
        RunPendingLayouts();
    }
    // The order counts: listeners hear of the end while m_bInLoop is still TRUE, and the final
    // layout waits until CancelLoop has given up the capture and, in outline mode, the lock on
    // screen drawing.
    TellListeners();
    CancelLoop();
    if (bResult)
        m_pDockSite->RecalcLayout(TRUE);
    m_bInLoop = FALSE;
    return bResult;
}

// ---- dragging ----------------------------------------------------------------------------------

void CTkDockContext::StartDrag(CPoint pt)
{
    if (m_pDockSite == NULL || m_pBar->m_hWnd == NULL)
        return;
    m_bDragging = TRUE;
    // These copies are taken before the first step because testing for a dock bar may replace
    // m_pDockSite, and EndDrag and Float overwrite the remembered dock and floating places.
    CFrameWnd* pDockSiteBefore = m_pDockSite;
    BOOL bWasFloating = m_pBar->IsFloating();
    CDockBar* pOldDockBar = m_pBar->m_pDockBar;
    UINT uMRUDockID = m_uMRUDockID;
    CRect rectMRUDockPos = m_rectMRUDockPos;
    DWORD dwMRUFloatStyle = m_dwMRUFloatStyle;
    CPoint ptMRUFloatPos = m_ptMRUFloatPos;

    InitLoop();
    CalcDragRects(pt);
    if (!bWasFloating) {
        // the bar may say where in its floating frame the pointer should be
        SIZE size = {m_rectFrameDragHorz.Width(), m_rectFrameDragHorz.Height()};
        // size goes out with the frame's width and height and, on a nonzero answer, is read back
        // as the pointer's offset from the frame's corner. With the pointer at (500, 300) and an
        // answer of (40, 10), the frame's corner moves to (460, 290).
        if (m_pBar->SendMessage(TKWM_QUERY_FLOATOFFSET, 0, (LPARAM)&size))
            m_rectFrameDragHorz.OffsetRect(pt.x - size.cx - m_rectFrameDragHorz.left, pt.y - size.cy - m_rectFrameDragHorz.top);
    }
    // Kept after the offset above and before any move, so that a cancelled full window drag can
    // return to exactly this start.
    CRect rectHorz = m_rectDragHorz, rectVert = m_rectDragVert;
    CRect rectFrameHorz = m_rectFrameDragHorz, rectFrameVert = m_rectFrameDragVert;

    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    // Windows sends no WM_SETCURSOR while the mouse is captured, so one is posted; the loop in
    // Track dispatches it through its default case.
    m_pBar->PostMessage(WM_SETCURSOR, (WPARAM)m_pBar->m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    Move(pt);

    if (Track()) {
        // the place of the other state stays what it was before this drag
        if (m_pBar->IsFloating() && !bWasFloating) {
            // In full window drag the bar may have docked along the way. Those passing places must
            // not replace the one that ToggleDocking returns to.
            m_uMRUDockID = uMRUDockID;
            m_rectMRUDockPos = rectMRUDockPos;
        } else if (!m_pBar->IsFloating() && bWasFloating) {
            m_dwMRUFloatStyle = dwMRUFloatStyle;
            m_ptMRUFloatPos = ptMRUFloatPos;
        }
    } else {
        // a drag given up leaves the bar with the frame it came from
        m_pDockSite = pDockSiteBefore;
        // In outline mode the bar was never moved, so resetting the dock site is enough.
        if (m_bFullWindowDrag) {
            // the bar moved along: it goes back
            MoveBarToDockSite();
            // The bar is back with its old frame by now, so the start rectangles can be used to
            // place it there.
            m_rectDragHorz = rectHorz;
            m_rectDragVert = rectVert;
            m_rectFrameDragHorz = rectFrameHorz;
            m_rectFrameDragVert = rectFrameVert;
            if (bWasFloating) {
                // A zero dock style sends EndDrag into its floating branch, which puts the bar at
                // the restored corner of m_rectFrameDragHorz.
                m_dwOverDockStyle = 0;
                EndDrag();
            } else if (pOldDockBar != NULL && pOldDockBar->m_hWnd != NULL) {
                CRect rect = IsVert(pOldDockBar->m_dwStyle) ? rectVert : rectHorz;
                DockInto(pOldDockBar, m_pBar, &rect);
            }
            // Has to come after the bar is put back, because EndDrag and Float have just written
            // these fields again.
            m_uMRUDockID = uMRUDockID;
            m_rectMRUDockPos = rectMRUDockPos;
            m_dwMRUFloatStyle = dwMRUFloatStyle;
            m_ptMRUFloatPos = ptMRUFloatPos;
            m_pDockSite->RecalcLayout();
        }
    }
    // (no frame touched by this drag stays listed for the next one)
    RunPendingLayouts();
    m_bDragging = FALSE;
}

void CTkDockContext::Move(CPoint pt)
{
    // In full window drag a step docks or floats the bar, so a move to the same point is dropped
    // here.
    if (pt == m_ptLast)
        return;
    CDockContext::Move(pt);
}

CRect CTkDockContext::CalcDockWindowOutline(const CRect& rectOutline, const CRect& rectDockBar, BOOL bHorz)
{
    // An outline centred over the dock bar keeps its size, to show a place in a row; otherwise it
    // is stretched along the side. For a horizontal dock bar (0, 0)-(1000, 30), an outline (300,
    // 40)-(500, 140) has its centre at (400, 90), outside, and becomes (0, 40)-(1000, 140).
    if (rectDockBar.PtInRect(rectOutline.CenterPoint()))
        return rectOutline;
    CRect rect = rectOutline;
    if (bHorz) {
        rect.left = rectDockBar.left;
        rect.right = rectDockBar.right;
    } else {
        rect.top = rectDockBar.top;
        rect.bottom = rectDockBar.bottom;
    }
    return rect;
}

void CTkDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    if (!m_bFullWindowDrag) {
        CDockBar* pDockBar = NULL;
        if (!bRemoveRect && AsDockWindow(m_pBar) != NULL && (m_dwOverDockStyle & CBRS_ORIENT_ANY) != 0)
            pDockBar = GetDockBar(m_dwOverDockStyle);
        if (pDockBar == NULL) {
            CDockContext::DrawFocusRect(bRemoveRect);
            return;
        }
        // a docking window shows the whole side it will take when it is not yet over the dock bar
        BOOL bHorz = IsHorz(m_dwOverDockStyle);
        // A reference, because the base class draws from the member itself. The stretched
        // rectangle is in place just for that call; left there, it would be shifted by the next
        // move and used for docking.
        CRect& rectDrag = bHorz ? m_rectDragHorz : m_rectDragVert;
        CRect rectKept = rectDrag;
        CRect rectDockBar;
        pDockBar->GetWindowRect(&rectDockBar);
        rectDrag = CalcDockWindowOutline(rectKept, rectDockBar, bHorz);
        CDockContext::DrawFocusRect(FALSE);
        rectDrag = rectKept;
        return;
    }
    // the bar itself is where the outline would be
    if (bRemoveRect)
        return;
    // Here a request to draw is a request to act: the bar takes the place or size that the last
    // step worked out.
    if (m_bDragging)
        EndDrag();
    else
        EndResize();
}

BOOL CTkDockContext::HitsDockBar(CRect rectBar, BOOL bEmpty, BOOL bHorz, const CRect& rectClip, CPoint ptCursor,
                                 BOOL bHaveCursor, const CRect& rectOutline)
{
    // An empty dock bar has no thickness to hit, so it gets 4 pixels on both sides. A horizontal
    // one at y 60 grows to 56-64, and a client area starting at 60 clips that to 60-64.
    if (bEmpty) {
        if (bHorz)
            rectBar.InflateRect(0, 4);
        else
            rectBar.InflateRect(4, 0);
    }
    CRect rect;
    if (!rect.IntersectRect(&rectBar, &rectClip))
        return FALSE;
    // With a known pointer position the pointer alone decides and the outline is ignored; overlap
    // with the outline is the fallback.
    if (bHaveCursor)
        return rect.PtInRect(ptCursor);
    CRect rectMeet;
    return rectMeet.IntersectRect(&rect, &rectOutline);
}

DWORD CTkDockContext::TestFrame(CFrameWnd* pFrame, const CRect& rect, DWORD dwStyle, CDockBar** ppDockBar)
{
    // Returns the style bits of the first dock bar in the frame's list that is visible, shares a
    // requested side and is hit, or 0 for none. A floating dock bar qualifies only if the request
    // has CBRS_FLOAT_MULTI.
    dwStyle &= CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
        CControlBar* pBar = (CControlBar*)pFrame->m_listControlBars.GetNext(pos);
        if (!pBar->IsDockBar() || pBar->m_hWnd == NULL || !(pBar->GetStyle() & WS_VISIBLE))
            continue;
        CDockBar* pDockBar = (CDockBar*)pBar;
        if (!(pDockBar->m_dwStyle & dwStyle & CBRS_ALIGN_ANY))
            continue;
        if (pDockBar->m_bFloating && !(dwStyle & CBRS_FLOAT_MULTI))
            continue;
        CRect rectBar;
        pDockBar->GetWindowRect(&rectBar);
        CRect rectClip;
        CWnd* pParent = pDockBar->GetParent();
        pParent->GetClientRect(&rectClip);
        pParent->ClientToScreen(&rectClip);
        if (HitsDockBar(rectBar, pDockBar->GetDockedCount() == 0, IsHorz(pDockBar->m_dwStyle), rectClip, m_ptCursor,
                        m_bHaveCursor, rect)) {
            if (ppDockBar != NULL)
                *ppDockBar = pDockBar;
            // The result can include CBRS_FLOAT_MULTI when both styles have it. GetDockBar sends
            // the result back as its request, so that bit decides whether a floating dock bar is
            // found again.
            return pDockBar->m_dwStyle & dwStyle;
        }
    }
    return 0;
}

DWORD CTkDockContext::TestDock(const CRect& rect, DWORD dwStyle, CDockBar** ppDockBar)
{
    // Cleared first, so that GetDockBar returns NULL when neither frame has a match.
    if (ppDockBar != NULL)
        *ppDockBar = NULL;
    DWORD dwDock = TestFrame(m_pDockSite, rect, dwStyle, ppDockBar);
    if (dwDock != 0)
        return dwDock;
    CFrameWnd* pFrame = FindDockFrame();
    if (pFrame == NULL)
        return 0;
    dwDock = TestFrame(pFrame, rect, dwStyle, ppDockBar);
    // This test has a side effect: a hit in the other frame makes it the dock site, so later tests
    // search it first. The old site must be listed before m_pDockSite is overwritten.
    if (dwDock != 0) {
        // the bar goes to the other frame; both lay out again
        m_pDockSite->DelayRecalcLayout();
        pFrame->DelayRecalcLayout();
        m_arrTouchedFrames.Add(m_pDockSite);
        m_arrTouchedFrames.Add(pFrame);
        m_pDockSite = pFrame;
    }
    return dwDock;
}

DWORD CTkDockContext::CanDock()
{
    POINT pt;
    BOOL bHave = ::GetCursorPos(&pt);
    return CanDockAt(pt, bHave);
}

DWORD CTkDockContext::CanDockAt(CPoint ptCursor, BOOL bHaveCursor)
{
    // The pointer is stored so that a later GetDockBar tests the same point and finds the dock bar
    // that this test found.
    m_ptCursor = ptCursor;
    m_bHaveCursor = bHaveCursor;
    const DWORD dwHorzSides = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
    const DWORD dwVertSides = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
    BOOL bStyleHorz = IsHorz(m_dwStyle);
    // First the bar's own orientation is tried, reversed when m_bFlip is set; a horizontal bar
    // that may not dock at the top or bottom goes straight to the vertical sides.
    if (m_bFlip)
        bStyleHorz = !bStyleHorz;
    DWORD dwDock = 0;
    if (bStyleHorz && (m_dwDockStyle & dwHorzSides))
        dwDock = TestDock(m_rectDragHorz, m_dwDockStyle & ~dwVertSides, NULL);
    else if (m_dwDockStyle & dwVertSides)
        dwDock = TestDock(m_rectDragVert, m_dwDockStyle & ~dwHorzSides, NULL);
    // Without a flip, the sides are tried again and count only if both rectangles give the same
    // answer. A horizontal bar with the pointer over the left dock bar gets 0 for top and bottom,
    // then CBRS_ALIGN_LEFT twice, and so docks left. With a flip the chosen orientation stands and
    // the bar floats instead.
    if (!m_bFlip && dwDock == 0) {
        if (m_dwDockStyle & dwHorzSides) {
            DWORD dwCurr = TestDock(m_rectDragVert, m_dwDockStyle & ~dwVertSides, NULL);
            DWORD dwHorz = TestDock(m_rectDragHorz, m_dwDockStyle & ~dwVertSides, NULL);
            dwDock = dwHorz == dwCurr ? dwHorz : 0;
        }
        if (dwDock == 0 && (m_dwDockStyle & dwVertSides)) {
            DWORD dwCurr = TestDock(m_rectDragHorz, m_dwDockStyle & ~dwHorzSides, NULL);
            DWORD dwVert = TestDock(m_rectDragVert, m_dwDockStyle & ~dwHorzSides, NULL);
            dwDock = dwVert == dwCurr ? dwVert : 0;
        }
    }
    return dwDock;
}

CDockBar* CTkDockContext::GetDockBar(DWORD dwOverDockStyle)
{
    // Repeats the test for a style that CanDock returned, this time to get the dock bar. It goes
    // through TestDock, so it too may change m_pDockSite.
    CDockBar* pDockBar = NULL;
    if (IsHorz(dwOverDockStyle))
        TestDock(m_rectDragHorz, dwOverDockStyle & ~CBRS_ORIENT_VERT, &pDockBar);
    else if (IsVert(dwOverDockStyle))
        TestDock(m_rectDragVert, dwOverDockStyle & ~CBRS_ORIENT_HORZ, &pDockBar);
    return pDockBar;
}

CFrameWnd* CTkDockContext::FindDockFrame()
{
    if (m_pDockSite == NULL || !m_pBar->IsKindOf(RUNTIME_CLASS(CTkControlBar)))
        return NULL;
    CTkControlBar* pBar = (CTkControlBar*)m_pBar;
    POINT pt;
    ::GetCursorPos(&pt);
    // Walks the top-level windows from the top of the Z order. Windows without a permanent MFC
    // object are passed over, and so are floating dock frames, since the dragged bar's own frame
    // may lie under the pointer.
    CWnd* pMain = AfxGetMainWnd();
    HWND hWnd = pMain != NULL && pMain->m_hWnd != NULL ? ::GetWindow(pMain->m_hWnd, GW_HWNDFIRST) : NULL;
    for (; hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) || pWnd->IsKindOf(RUNTIME_CLASS(CTkMiniDockFrameWnd)))
            continue;
        CRect rect;
        pWnd->GetWindowRect(&rect);
        if (!rect.PtInRect(pt))
            continue;
        if (pWnd == m_pDockSite)
            break;
        // The topmost frame under the pointer decides alone: if the bar may not dock there, frames
        // beneath it are not considered.
        return pBar->CanDockToFrame((CFrameWnd*)pWnd) ? (CFrameWnd*)pWnd : NULL;
    }
    // Reached when the dock site itself is under the pointer or no frame is. GetActiveFrame
    // returns the frame itself when it has no active child, hence the comparison with m_pDockSite.
    CFrameWnd* pActive = m_pDockSite->GetActiveFrame();
    if (pActive != NULL && pActive != m_pDockSite && pBar->CanDockToFrame(pActive))
        return pActive;
    CFrameWnd* pParent = m_pDockSite->GetParentFrame();
    if (pParent != NULL && pParent != m_pDockSite && pBar->CanDockToFrame(pParent))
        return pParent;
    return NULL;
}

void CTkDockContext::MoveBarToDockSite()
{
    CFrameWnd* pOld = m_pBar->m_pDockSite;
    if (m_pDockSite == NULL || pOld == m_pDockSite)
        return;
    if (pOld != NULL && pOld->m_hWnd != NULL) {
        // nothing of the bar stays with the frame it leaves: no placeholder, no entry in its list
        for (POSITION pos = pOld->m_listControlBars.GetHeadPosition(); pos != NULL;) {
            CControlBar* pBar = (CControlBar*)pOld->m_listControlBars.GetNext(pos);
            if (pBar != m_pBar && pBar->IsDockBar())
                ((CDockBar*)pBar)->RemovePlaceHolder(m_pBar);
        }
        pOld->RemoveControlBar(m_pBar);
        pOld->DelayRecalcLayout();
        m_arrTouchedFrames.Add(pOld);
    }
    m_pDockSite->AddControlBar(m_pBar);
    m_pBar->m_pDockSite = m_pDockSite;
    // An owner set to some other window is kept; only a missing owner or the frame being left is
    // replaced, so that the bar's commands go to the new frame.
    if (m_pBar->m_hWndOwner == NULL || (pOld != NULL && m_pBar->m_hWndOwner == pOld->m_hWnd))
        m_pBar->SetOwner(m_pDockSite);
}

void CTkDockContext::EndDrag()
{
    CTkDockWindow* pWindow = AsDockWindow(m_pBar);
    if (m_dwOverDockStyle != 0) {
        CDockBar* pDockBar = GetDockBar(m_dwOverDockStyle);
        // Without a dock bar at that place the bar stays where it is.
        if (pDockBar == NULL)
            return;
        if (pDockBar->GetDockingFrame() == m_pDockSite)
            MoveBarToDockSite();
        // an expanded docking window that leaves its row gives the row its lengths back
        if (pWindow != NULL && pDockBar != m_pBar->m_pDockBar)
            pWindow->LeaveExpandedState();
        CRect rect = IsVert(m_dwOverDockStyle) ? m_rectDragVert : m_rectDragHorz;
        // The rectangle is remembered in the dock bar's client coordinates, which stay right when
        // the frame moves; ToggleDocking converts it back. Docking itself uses the screen
        // rectangle.
        m_uMRUDockID = pDockBar->GetDlgCtrlID();
        m_rectMRUDockPos = rect;
        pDockBar->ScreenToClient(&m_rectMRUDockPos);
        DockInto(pDockBar, m_pBar, &rect);
        m_pDockSite->RecalcLayout(FALSE);
        return;
    }
    // Picks the orientation of the floating frame. A horizontal bar gives CBRS_ALIGN_TOP and, when
    // flipped, CBRS_ALIGN_LEFT; a vertical one the reverse. A bar with CBRS_SIZE_DYNAMIC gets
    // CBRS_ALIGN_TOP in either case.
    DWORD dwStyle = (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) || (IsHorz(m_dwStyle) && !m_bFlip) || (IsVert(m_dwStyle) && m_bFlip)
                        ? CBRS_ALIGN_TOP
                        : CBRS_ALIGN_LEFT;
    if (pWindow != NULL)
        pWindow->LeaveExpandedState();
    MoveBarToDockSite();
    Float(dwStyle | (m_dwDockStyle & CBRS_FLOAT_MULTI));
    if (pWindow != NULL)
        pWindow->OnFloated();
}

void CTkDockContext::Float(DWORD dwStyle)
{
    // The corner comes from the horizontal frame rectangle for both orientations, so callers must
    // place that one.
    CPoint pt = m_rectFrameDragHorz.TopLeft();
    m_ptMRUFloatPos = pt;
    m_dwMRUFloatStyle = dwStyle;
    CDockBar* pDockBar = m_pBar->m_pDockBar;
    // Moving the existing frame avoids building a new one at each step of a full window drag.
    // Other bars in the frame or another orientation call for a new frame.
    if (pDockBar != NULL && pDockBar->m_bFloating && pDockBar->GetDockedCount() == 1 &&
        (dwStyle & pDockBar->m_dwStyle & CBRS_ALIGN_ANY) != 0) {
        // alone in a floating frame of the same orientation: the frame moves
        CFrameWnd* pFrame = pDockBar->GetParentFrame();
        if (pFrame != NULL) {
            pFrame->ModifyStyleEx(0, WS_EX_DLGMODALFRAME);
            pFrame->SetWindowPos(NULL, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
            return;
        }
    }
    if (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
        dwStyle |= CBRS_SIZE_DYNAMIC;
    CMiniDockFrameWnd* pFrame = m_pDockSite->CreateFloatingFrame(dwStyle);
    pFrame->SetWindowPos(NULL, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (pFrame->m_hWndOwner == NULL)
        pFrame->m_hWndOwner = m_pBar->m_hWnd;
    pFrame->m_wndDockBar.DockControlBar(m_pBar);
    pFrame->RecalcLayout(TRUE);
    // A hidden bar leaves its new frame hidden. SW_SHOWNA shows the frame without activating it,
    // so the active window does not change.
    if (m_pBar->GetStyle() & WS_VISIBLE) {
        pFrame->ShowWindow(SW_SHOWNA);
        pFrame->UpdateWindow();
    }
}

// ---- resizing ----------------------------------------------------------------------------------

void CTkDockContext::StartResize(int nHitTest, CPoint pt)
{
    if (m_pDockSite == NULL || m_pBar->m_hWnd == NULL || !(m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC))
        return;
    // FALSE makes Track send moves to Stretch and the release to EndResize.
    m_bDragging = FALSE;
    InitLoop();
    // Turns off mirroring on the screen DC, so that the outline is drawn at plain left-to-right
    // screen coordinates.
    if (m_pDC != NULL)
        ::SetLayout(m_pDC->m_hDC, 0);
    CalcResizeRects(nHitTest, pt);
    m_dwOverDockStyle = 0;
    Stretch(pt);
    // the bar followed the mouse: the size it had at the release is the one it keeps (a stretch to
    // the press point would take the resize back)
    if (Track() && m_bFullWindowDrag)
        Stretch(m_ptLast);
}

void CTkDockContext::EndResize()
{
    // The width is committed before the bar is floated, because the floating layout works from the
    // width the bar remembers.
    m_pBar->CalcDynamicLayout(m_rectActualSize.Width(), LM_HORZ | LM_COMMIT);
    m_pDockSite->FloatControlBar(m_pBar, m_rectActualFrameSize.TopLeft(),
                                 CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI) | CBRS_SIZE_DYNAMIC);
}

// ---- double click ------------------------------------------------------------------------------

void CTkDockContext::ToggleDocking()
{
    if (m_pDockSite == NULL || m_pBar->m_hWnd == NULL)
        return;
    CTkDockWindow* pWindow = AsDockWindow(m_pBar);
    if (!m_pBar->IsFloating()) {
        // at the last floating place, else where it is docked
        CPoint pt = m_ptMRUFloatPos;
        // A negative coordinate counts as no floating position. The next choice is the remembered
        // dock place, converted from the dock bar's client coordinates, and the last is the bar's
        // present place on the screen.
        if (pt.x < 0 || pt.y < 0) {
            pt = m_rectMRUDockPos.TopLeft();
            CWnd* pParent = m_pBar->GetParent();
            if (m_uMRUDockID == 0 || m_rectMRUDockPos.IsRectNull()) {
                CRect rect;
                m_pBar->GetWindowRect(&rect);
                pt = rect.TopLeft();
            } else if (pParent != NULL) {
                pParent->ClientToScreen(&pt);
            }
        }
        // Float takes its position from this rectangle's corner, so the rectangle is shifted
        // there: with left at 200 and pt.x at 350 it moves by 150.
        m_rectFrameDragHorz.OffsetRect(pt.x - m_rectFrameDragHorz.left, pt.y - m_rectFrameDragHorz.top);
        if (pWindow != NULL)
            pWindow->LeaveExpandedState();
        Float(CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI));
        if (pWindow != NULL)
            pWindow->OnFloated();
        return;
    }
    // A bar that may not dock on any side stays floating.
    if (!(m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY))
        return;
    CRect rect = m_rectMRUDockPos;
    if (m_uMRUDockID != 0) {
        CDockBar* pDockBar = (CDockBar*)m_pDockSite->GetControlBar(m_uMRUDockID);
        // The remembered number is looked up in the present dock site, which need not have such a
        // dock bar.
        if (pDockBar != NULL && pDockBar->IsDockBar()) {
            pDockBar->ClientToScreen(&rect);
            if (pWindow != NULL)
                pWindow->ModifyTkBarStyle(0, TKCBRS_JUST_DOCKED, FALSE);
            DockInto(pDockBar, m_pBar, &rect);
            m_pDockSite->RecalcLayout(TRUE);
            return;
        }
    }
    // With no dock bar found by number, NULL leaves the choice of one to the frame.
    m_pDockSite->ReDockControlBar(m_pBar, NULL, &rect);
    m_pDockSite->RecalcLayout(TRUE);
}
