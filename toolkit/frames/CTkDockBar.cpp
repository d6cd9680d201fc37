/*
 * Arranges docked bars in rows and lets the user drag the strips between docking windows and
 * beside their rows. The rows live in m_arrBars, where a NULL entry ends a row; docking inserts
 * there, and CalcFixedLayout walks the array to place the bars and build the trackers anew. A drag
 * moves an inverted rectangle within limits taken at the press, then writes new docked sizes and
 * asks for a later layout. A layout deletes the trackers, so it must not run inside a tracker's
 * method. Docked sizes hold the length along the row in cx and the thickness in cy, in both
 * orientations.
 */
#include "CTkDockBar.h"

#include "CTkControlBar.h"
#include "CTkDockWindow.h"
#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "CTkMenuBar.h"
#include "CTkPopupMenu.h"
#include "CTkToolBar.h"
#include "ToolkitResource.h"

namespace {

// Pixels a tracker takes from the row or from the dock bar. The row sizing subtracts it and the
// placing steps advance by it, so both must use the same value.
const int kTrackerSize = 6;

int Max(int a, int b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }

// Accepts NULL, so the result of GetDockedControlBar can be passed straight in: row ends and
// placeholders of undocked bars come back from it as NULL.
CTkDockWindow* AsDockWindow(CControlBar* pBar)
{
    return pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(CTkDockWindow)) ? (CTkDockWindow*)pBar : NULL;
}

// The halftone brush of the drag rectangle.
CBrush* HalftoneBrush()
{
    static CBrush brush;
    if (brush.m_hObject == NULL) {
        WORD pattern[8];
        for (int i = 0; i < 8; i++)
            pattern[i] = (WORD)(0x5555 << (i & 1));
        CBitmap bitmap;
        bitmap.CreateBitmap(8, 8, 1, 1, pattern);
        brush.CreatePatternBrush(&bitmap);
    }
    return &brush;
}

} // namespace

// ---- trackers ----------------------------------------------------------------------------------

CTkDockTracker::CTkDockTracker(CTkDockBar* pDockBar, int nOrientation, int nBarIndex)
    : m_rect(0, 0, 0, 0), m_rectDrag(0, 0, 0, 0), m_ptLast(0, 0), m_nStart(0), m_nPos(0), m_nMax(0), m_nMin(0),
      m_nOrientation(nOrientation), m_nBarIndex(nBarIndex), m_pDockBar(pDockBar)
{
}

// Draws by inversion, so a second call with an unchanged m_rectDrag removes the rectangle again;
// the calls around a move have to come in such pairs. FALSE means that nothing was drawn, and
// BeginTrack hands that on so that the drag does not start.
BOOL CTkDockTracker::DrawDragRect()
{
    CFrameWnd* pFrame = m_pDockBar->GetDockingFrame();
    if (pFrame == NULL)
        return FALSE;
    if (m_rectDrag.IsRectEmpty()) {
        m_pDockBar->GetParent()->Invalidate();
        return FALSE;
    }
    // A copy is narrowed, one pixel on both long sides, so a strip 6 pixels wide is drawn 4 wide.
    // m_rectDrag itself must keep its size for the later moves.
    CRect rect = m_rectDrag;
    if (m_nOrientation == 1)
        rect.DeflateRect(1, 0);
    else
        rect.DeflateRect(0, 1);
    CClientDC dc(pFrame);
    CBrush whiteBrush(RGB(255, 255, 255));
    CBrush* pBrush = ((m_pDockBar->m_dwTkBarStyle & TKCBRS_FLAT_TRACKERS) || tkAfxData.bFlatLook) ? &whiteBrush : HalftoneBrush();
    CBrush* pOld = dc.SelectObject(pBrush);
    dc.PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    dc.SelectObject(pOld);
    return TRUE;
}

// m_rect is in the dock bar's client coordinates, but the rectangle is drawn over the frame, hence
// the way through screen coordinates. m_ptLast stays in dock bar coordinates, the same ones that
// Track and EndTrack receive. InitLimits sets the range that Move clamps to, so it has to run
// before the first move.
BOOL CTkDockTracker::BeginTrack(CPoint pt)
{
    m_rectDrag = m_rect;
    m_pDockBar->ClientToScreen(&m_rectDrag);
    CFrameWnd* pFrame = m_pDockBar->GetDockingFrame();
    if (pFrame != NULL)
        pFrame->ScreenToClient(&m_rectDrag);
    m_ptLast = pt;
    InitLimits();
    return DrawDragRect();
}

BOOL CTkDockTracker::Track(int x, int y)
{
    // Erase at the old place, move, draw at the new one: the first call must see m_rectDrag before
    // Move changes it, or the old rectangle would stay on the screen.
    DrawDragRect();
    Move(x, y);
    DrawDragRect();
    return TRUE;
}

BOOL CTkDockTracker::EndTrack(int x, int y)
{
    DrawDragRect();
    Move(x, y);
    // Apply writes the docked sizes and leaves the windows where they are. The layout is delayed
    // because running it here would go through CalcFixedLayout, which deletes the trackers, this
    // object among them. A drag that ends where it began changes nothing.
    if (m_nPos != m_nStart) {
        Apply();
        CFrameWnd* pFrame = m_pDockBar->GetDockingFrame();
        if (pFrame != NULL)
            pFrame->DelayRecalcLayout();
    }
    return TRUE;
}

// m_nPos is the row's thickness, not a coordinate. A positive change makes the row thicker, so the
// sign depends on the side: at the top and left the strip moves away from the frame's edge with
// growing coordinates, at the right and bottom with falling ones.
void CTkRowTracker::Move(int x, int y)
{
    int nChange;
    switch (m_pDockBar->GetDlgCtrlID()) {
    case AFX_IDW_DOCKBAR_TOP:
        nChange = y - m_ptLast.y;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        nChange = x - m_ptLast.x;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        nChange = m_ptLast.x - x;
        break;
    default: // the bottom dock bar
        nChange = m_ptLast.y - y;
        break;
    }
    // m_ptLast later follows the clamped change, not the mouse, so the strip waits at its limit
    // until the pointer is back. With thickness 100, maximum 120 and m_ptLast.y 200 at the top, y
    // 250 gives 120 and m_ptLast.y 220; y 240 still gives 120, and y 215 gives 115.
    int nNew = Min(Max(m_nPos + nChange, m_nMin), m_nMax);
    nChange = nNew - m_nPos;
    m_nPos = nNew;
    switch (m_pDockBar->GetDlgCtrlID()) {
    case AFX_IDW_DOCKBAR_TOP:
        m_rectDrag.OffsetRect(0, nChange);
        m_ptLast.y += nChange;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        m_rectDrag.OffsetRect(nChange, 0);
        m_ptLast.x += nChange;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        m_rectDrag.OffsetRect(-nChange, 0);
        m_ptLast.x -= nChange;
        break;
    default:
        m_rectDrag.OffsetRect(0, -nChange);
        m_ptLast.y -= nChange;
        break;
    }
}

// The index given to a row tracker is its row's first entry, so the walk covers the row up to the
// NULL that ends it. The thickest docking window gives the start value, and the thickest ordinary
// bar, or 2 pixels without one, is the lower limit because such bars cannot be squeezed.
void CTkRowTracker::InitLimits()
{
    const BOOL bHorz = m_pDockBar->IsHorz();
    int nThickness = 0, nOrdinary = 2;
    for (int nPos = m_nBarIndex; nPos < m_pDockBar->m_arrBars.GetSize() && m_pDockBar->m_arrBars[nPos] != NULL; nPos++) {
        CControlBar* pBar = m_pDockBar->GetDockedControlBar(nPos);
        if (pBar == NULL || pBar->m_hWnd == NULL || !pBar->IsVisible())
            continue;
        if (CTkDockWindow* pWnd = AsDockWindow(pBar)) {
            nThickness = Max(nThickness, pWnd->GetDockedSize(bHorz).cy);
        } else {
            CRect rect;
            pBar->GetWindowRect(&rect);
            nOrdinary = Max(nOrdinary, bHorz ? rect.Height() : rect.Width());
        }
    }
    m_nStart = m_nPos = nThickness;
    m_nMin = nOrdinary;
    // what the frame's client area has left
    int nLeft = 0;
    CFrameWnd* pFrame = m_pDockBar->GetDockingFrame();
    if (pFrame != NULL) {
        CRect rectClient;
        pFrame->GetClientRect(&rectClient);
        // The upper limit is the start plus the client area that visible dock bars, and for
        // horizontal rows the status bar, leave free. With a client height of 600, a top dock bar
        // of 80 and a status bar of 20, 500 are left, so a row of 60 may grow to 560. The 0 in the
        // table only fills up the shorter line.
        nLeft = bHorz ? rectClient.Height() : rectClient.Width();
        static const UINT kTaken[2][3] = {{AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_STATUS_BAR},
                                          {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, 0}};
        for (UINT nID : kTaken[bHorz ? 0 : 1]) {
            if (nID == 0)
                continue;
            CWnd* pWnd = pFrame->GetDlgItem((int)nID);
            if (pWnd == NULL || !pWnd->IsWindowVisible())
                continue;
            CRect rect;
            pWnd->GetWindowRect(&rect);
            nLeft -= bHorz ? rect.Height() : rect.Width();
        }
    }
    // A negative rest counts as none, so the maximum never falls below the thickness the drag
    // starts from.
    m_nMax = m_nStart + Max(nLeft, 0);
}

void CTkRowTracker::Apply()
{
    const BOOL bHorz = m_pDockBar->IsHorz();
    CTkDockWindow* pExpanded = NULL;
    // Hidden docking windows get the new thickness too, since visibility is not tested here; the
    // row is then even when one of them is shown again.
    for (int nPos = m_nBarIndex; nPos < m_pDockBar->m_arrBars.GetSize() && m_pDockBar->m_arrBars[nPos] != NULL; nPos++) {
        CTkDockWindow* pWnd = AsDockWindow(m_pDockBar->GetDockedControlBar(nPos));
        if (pWnd == NULL || pWnd->m_hWnd == NULL)
            continue;
        CSize size = pWnd->GetDockedSize(bHorz);
        size.cy = m_nPos;
        pWnd->SetDockedSize(bHorz, size);
        if (pExpanded == NULL && pWnd->IsExpanded())
            pExpanded = pWnd;
    }
    // The expansion is made again with the new sizes in place. FALSE keeps the frame from laying
    // out at once, because EndTrack asks for the layout after this call.
    if (pExpanded != NULL)
        m_pDockBar->ExpandDockWindow(pExpanded, FALSE);
}

void CTkBarTracker::Move(int x, int y)
{
    // Here m_nPos is the strip's coordinate along the row, so the mouse movement counts directly
    // and the side of the frame the dock bar is on does not matter.
    int nChange = m_nOrientation == 2 ? y - m_ptLast.y : x - m_ptLast.x;
    int nNew = Min(Max(m_nPos + nChange, m_nMin), m_nMax);
    nChange = nNew - m_nPos;
    m_nPos = nNew;
    if (m_nOrientation == 2) {
        m_rectDrag.OffsetRect(0, nChange);
        m_ptLast.y += nChange;
    } else {
        m_rectDrag.OffsetRect(nChange, 0);
        m_ptLast.x += nChange;
    }
}

void CTkBarTracker::InitLimits()
{
    const BOOL bHorz = m_pDockBar->IsHorz();
    m_nStart = m_nPos = m_nOrientation == 2 ? m_rect.top : m_rect.left;
    // the room the windows before and after the strip can give up
    int nBefore = 0, nAfter = 0;
    int nRowStart = m_pDockBar->RowStart(m_nBarIndex);
    for (int nPos = nRowStart; nPos < m_pDockBar->m_arrBars.GetSize() && m_pDockBar->m_arrBars[nPos] != NULL; nPos++) {
        CTkDockWindow* pWnd = AsDockWindow(m_pDockBar->GetDockedControlBar(nPos));
        if (pWnd == NULL || pWnd->m_hWnd == NULL || !pWnd->IsVisible())
            continue;
        // A window can give what it has above its minimum length. With the strip at 200, 150 to
        // spare before it and 200 after it, the strip may go from 50 to 400. m_nBarIndex is the
        // entry right after the strip, so it divides the row into the two sides.
        int nSpare = Max(pWnd->GetDockedSize(bHorz).cx - pWnd->GetMinimumLength(bHorz), 0);
        if (nPos < m_nBarIndex)
            nBefore += nSpare;
        else
            nAfter += nSpare;
    }
    m_nMin = m_nStart - nBefore;
    m_nMax = m_nStart + nAfter;
}

void CTkBarTracker::Apply()
{
    const BOOL bHorz = m_pDockBar->IsHorz();
    int nRowStart = m_pDockBar->RowStart(m_nBarIndex);
    CPtrArray arrBefore, arrAfter; // nearest first
    BOOL bExpanded = FALSE;
    for (int nPos = nRowStart; nPos < m_pDockBar->m_arrBars.GetSize() && m_pDockBar->m_arrBars[nPos] != NULL; nPos++) {
        CTkDockWindow* pWnd = AsDockWindow(m_pDockBar->GetDockedControlBar(nPos));
        if (pWnd == NULL || pWnd->m_hWnd == NULL || !pWnd->IsVisible())
            continue;
        bExpanded = bExpanded || pWnd->IsExpanded();
        if (nPos < m_nBarIndex)
            arrBefore.InsertAt(0, pWnd);
        else
            arrAfter.Add(pWnd);
    }
    // a row that had an expanded window keeps the lengths the user drags to, not expanded
    if (bExpanded) {
        for (int i = 0; i < arrBefore.GetSize(); i++)
            ((CTkDockWindow*)arrBefore[i])->DropExpandedState();
        for (int i = 0; i < arrAfter.GetSize(); i++)
            ((CTkDockWindow*)arrAfter[i])->DropExpandedState();
    }
    // The sum of the lengths is kept, because the growing side gets just what was taken. Moved by
    // 80 towards windows of 100 (minimum 60) and 90 (minimum 40), the first gives 40 and the
    // second 40, and the window right before the strip grows by 80. Keeping the sum is also what
    // lets the next row sizing leave the dragged lengths alone.
    int nDiff = m_nPos - m_nStart;
    // the side that shrinks gives the length, nearest first, each down to its minimum
    CPtrArray& arrShrink = nDiff > 0 ? arrAfter : arrBefore;
    CPtrArray& arrGrow = nDiff > 0 ? arrBefore : arrAfter;
    int nLeft = nDiff > 0 ? nDiff : -nDiff;
    int nTaken = 0;
    for (int i = 0; i < arrShrink.GetSize() && nLeft > 0; i++) {
        CTkDockWindow* pWnd = (CTkDockWindow*)arrShrink[i];
        CSize size = pWnd->GetDockedSize(bHorz);
        int nGive = Min(nLeft, Max(size.cx - pWnd->GetMinimumLength(bHorz), 0));
        size.cx -= nGive;
        pWnd->SetDockedSize(bHorz, size);
        nLeft -= nGive;
        nTaken += nGive;
    }
    if (arrGrow.GetSize() > 0) {
        CTkDockWindow* pWnd = (CTkDockWindow*)arrGrow[0];
        CSize size = pWnd->GetDockedSize(bHorz);
        size.cx += nTaken;
        pWnd->SetDockedSize(bHorz, size);
    }
}

// ---- the dock bar ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTkDockBar, CDockBar)

BEGIN_MESSAGE_MAP(CTkDockBar, CDockBar)
ON_WM_NCHITTEST()
ON_WM_SETCURSOR()
ON_WM_NCLBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
ON_WM_NCPAINT()
ON_WM_ERASEBKGND()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CTkDockBar::CTkDockBar(BOOL bFloating)
    : CDockBar(bFloating), m_nHotTracker(-1), m_bTracking(FALSE), m_hWndFocusBefore(NULL), m_dwTkBarStyle(0)
{
}

CTkDockBar::~CTkDockBar() { DeleteTrackers(); }

// The dock bar owns the trackers, and the array holds plain pointers, so they are deleted one by
// one before it is emptied. During a drag the hot index is kept; the mouse handlers test it
// against the array size before they use it.
void CTkDockBar::DeleteTrackers()
{
    for (int i = 0; i < m_arrTrackers.GetSize(); i++)
        delete (CTkDockTracker*)m_arrTrackers[i];
    m_arrTrackers.RemoveAll();
    if (!m_bTracking)
        m_nHotTracker = -1;
}

BOOL CTkDockBar::ModifyTkBarStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw)
{
    // Bits are removed before others are added, so a bit named in both arguments ends up set.
    // FALSE tells the caller that the style was already as asked, and then nothing is repainted.
    DWORD dwNew = (m_dwTkBarStyle & ~dwRemove) | dwAdd;
    if (dwNew == m_dwTkBarStyle)
        return FALSE;
    m_dwTkBarStyle = dwNew;
    if (bRedraw && m_hWnd != NULL)
        Invalidate();
    return TRUE;
}

int CTkDockBar::GetDockedVisibleCount() const
{
    int nCount = 0;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); nPos++) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (pBar != NULL && pBar->m_hWnd != NULL && pBar->IsVisible())
            nCount++;
    }
    return nCount;
}

// Goes back to the entry after the previous NULL. In NULL, A, B, NULL, C position 2 gives 1 and
// position 4 gives 4; the row end at position 3 gives 1, the start of the row it closes. Position
// 0 is answered as it is.
int CTkDockBar::RowStart(int nPos) const
{
    while (nPos > 0 && m_arrBars[nPos - 1] != NULL)
        nPos--;
    return nPos;
}

// Appends to the caller's array without clearing it, in row order. It starts at nFirst, so for a
// whole row the caller has to pass the row's start.
void CTkDockBar::GetRowDockWindows(int nFirst, CPtrArray& arrWindows) const
{
    for (int nPos = nFirst; nPos < m_arrBars.GetSize() && m_arrBars[nPos] != NULL; nPos++) {
        CTkDockWindow* pWnd = AsDockWindow(GetDockedControlBar(nPos));
        if (pWnd != NULL && pWnd->m_hWnd != NULL && pWnd->IsVisible())
            arrWindows.Add(pWnd);
    }
}

// ---- docking -----------------------------------------------------------------------------------

void CTkDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    // The mark is set before the base call so that the layout after docking finds it.
    // SizeRowDockWindows then lets this window take what the others leave, and clears the mark.
    if (CTkDockWindow* pWnd = AsDockWindow(pBar))
        pWnd->ModifyTkBarStyle(0, TKCBRS_JUST_DOCKED, FALSE);
    // the class library's procedure, which calls Insert for a rectangle
    CDockBar::DockControlBar(pBar, lpRect);
}

// Finds the place for a bar dropped at rect and answers its index. nAfter is the entry to insert
// behind: the last bar of the row that begins before the dropped one, or else the row end in
// front. ptMid chooses the row, against the thicknesses added up in nTotal.
int CTkDockBar::Insert(CControlBar* pBarIns, CRect rect, CPoint ptMid)
{
    const BOOL bHorz = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    int nAfter = 0;
    int nWidth = 0;
    int nTotal = 0;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); nPos++) {
        void* pEntry = m_arrBars[nPos];
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (pBar != NULL && pBar->m_hWnd != NULL && pBar->IsVisible()) {
            CRect rectBar;
            pBar->GetWindowRect(&rectBar);
            ScreenToClient(&rectBar);
            nWidth = Max(nWidth, bHorz ? rectBar.Height() : rectBar.Width() - 1);
            if (bHorz ? rect.left > rectBar.left : rect.top > rectBar.top)
                nAfter = nPos;
            continue;
        }
        // For NULL, A (26 high), NULL and a border of 2, nTotal is -2 at the first entry and 22 at
        // the second NULL. A middle at 10 falls in A's row, one at 40 below it, one at -5 before
        // it. A row without visible bars must not be counted, or it would take 2 off the total.
        if (pEntry == NULL && (nPos == 0 || nWidth > 0)) {
            nTotal += nWidth - afxData.cyBorder2;
            nWidth = 0;
        }
        // a row end, an invisible bar or a placeholder
        if ((bHorz ? ptMid.y : ptMid.x) < nTotal) {
            if (nPos == 0)
                m_arrBars.InsertAt(nAfter + 1, (void*)NULL); // a new first row
            // Both inserts use the same index, so the bar put in last stands in front of the NULL,
            // which thus ends the new row.
            m_arrBars.InsertAt(nAfter + 1, (void*)pBarIns);
            return nAfter + 1;
        }
        if (pEntry == NULL)
            nAfter = nPos;
    }
    // below every row: a new last row
    m_arrBars.InsertAt(nAfter + 1, (void*)NULL);
    // As above, the row end goes in first: NULL, A, NULL becomes NULL, A, NULL, bar, NULL.
    m_arrBars.InsertAt(nAfter + 1, (void*)pBarIns);
    return nAfter + 1;
}

// ---- expanded docking windows ------------------------------------------------------------------

int CTkDockBar::ExpandDockWindow(CTkDockWindow* pWnd, BOOL bRecalc)
{
    // Lengthens a window by what the docking windows behind it in the row can give; those before
    // it are not touched. Position 0 holds the leading row end, so a result of 0 or less from
    // FindBar means that the window is not docked here, and the answer is -1.
    int nPos = pWnd != NULL ? FindBar(pWnd) : -1;
    if (nPos <= 0)
        return -1;
    const BOOL bHorz = IsHorz();
    // The total is added up before anything is changed: the window's own length along the row plus
    // GetExpandLength of the others. Expand and GiveLength come after it, since they change the
    // lengths that are read here.
    CSize size = pWnd->CalcDynamicLayout(-1, bHorz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
    int nLength = bHorz ? size.cx : size.cy;
    int nEnd = nPos + 1;
    for (; nEnd < m_arrBars.GetSize() && m_arrBars[nEnd] != NULL; nEnd++) {
        CTkDockWindow* pOther = AsDockWindow(GetDockedControlBar(nEnd));
        if (pOther != NULL && pOther->m_hWnd != NULL)
            nLength += pOther->GetExpandLength(bHorz);
    }
    int nResult = pWnd->Expand(nLength, bHorz);
    // the others keep only their minimum lengths
    for (int nOther = nPos + 1; nOther < nEnd; nOther++) {
        CTkDockWindow* pOther = AsDockWindow(GetDockedControlBar(nOther));
        if (pOther != NULL && pOther->m_hWnd != NULL)
            pOther->GiveLength(bHorz);
    }
    // nEnd is one past the row's last entry. When that entry is a docking window and the caller
    // wants it, the frame lays out at once and the answer is 0, not the result of Expand. The
    // callers in a layout or a drag pass FALSE, as a layout here would start inside theirs.
    if (AsDockWindow(GetDockedControlBar(nEnd - 1)) != NULL && bRecalc) {
        CFrameWnd* pFrame = GetDockingFrame();
        if (pFrame != NULL)
            pFrame->RecalcLayout(TRUE);
        return 0;
    }
    return nResult;
}

void CTkDockBar::RestoreDockWindows(CTkDockWindow* pWnd, BOOL bRecalc)
{
    int nPos = pWnd != NULL ? FindBar(pWnd) : -1;
    if (nPos <= 0)
        return;
    const BOOL bHorz = IsHorz();
    int nEnd = nPos;
    // The walk starts at the window itself, so it is restored together with those behind it;
    // windows earlier in the row stay as they are.
    for (; nEnd < m_arrBars.GetSize() && m_arrBars[nEnd] != NULL; nEnd++) {
        CTkDockWindow* pOther = AsDockWindow(GetDockedControlBar(nEnd));
        if (pOther != NULL && pOther->m_hWnd != NULL)
            pOther->Restore(bHorz);
    }
    if (AsDockWindow(GetDockedControlBar(nEnd - 1)) != NULL && bRecalc) {
        CFrameWnd* pFrame = GetDockingFrame();
        if (pFrame != NULL)
            pFrame->RecalcLayout(TRUE);
    }
}

// ---- layout ------------------------------------------------------------------------------------

void CTkDockBar::SizeRowDockWindows(int nRowStart, int nAvail, BOOL bHorz)
{
    // Shares the row's length among its visible docking windows, gives them one common thickness
    // and sizes them. It has to run before the bars of the row are measured, because BarSize reads
    // the docked sizes written here.
    CPtrArray arrWindows;
    GetRowDockWindows(nRowStart, arrWindows);
    if (arrWindows.GetSize() == 0)
        return;
    // the room the row's ordinary bars and trackers leave, and the row's thickness
    int nOrdinary = 0, nThickness = 0, nLengths = 0;
    CTkDockWindow* pJustDocked = NULL;
    CTkDockWindow* pExpanded = NULL;
    int nPrevWindow = 0;
    for (int nPos = nRowStart; nPos < m_arrBars.GetSize() && m_arrBars[nPos] != NULL; nPos++) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (pBar == NULL || pBar->m_hWnd == NULL || !pBar->IsVisible())
            continue;
        if (CTkDockWindow* pWnd = AsDockWindow(pBar)) {
            CSize size = pWnd->GetDockedSize(bHorz);
            nThickness = Max(nThickness, size.cy);
            nLengths += size.cx;
            // A docking window after the first brings a tracker with it, so two windows in a room
            // of 800 share 794.
            if (nPrevWindow > 0)
                nOrdinary += kTrackerSize;
            nPrevWindow++;
            if (pJustDocked == NULL && (pWnd->GetTkBarStyle() & TKCBRS_JUST_DOCKED))
                pJustDocked = pWnd;
            if (pExpanded == NULL && pWnd->IsExpanded() && !pWnd->HasGivenLength())
                pExpanded = pWnd;
        } else {
            CSize size = pBar->CalcDynamicLayout(-1, bHorz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
            nOrdinary += bHorz ? size.cx : size.cy;
            nThickness = Max(nThickness, bHorz ? size.cy : size.cx);
        }
    }
    // Lengths that already fill the row are left alone: 500 and 294 with a 6-pixel tracker make
    // 800. Lengths set by dragging a tracker therefore survive the next layout. A window just
    // docked always leads to a new sharing out.
    if (pJustDocked == NULL && nLengths + nOrdinary == nAvail)
        return;
    // The expansion is undone first, so that the lengths read again below are the normal ones and
    // not those of an expanded window and its shrunken neighbours.
    RestoreDockWindows(pExpanded != NULL ? pExpanded : (CTkDockWindow*)arrWindows[0], FALSE);

    int nRoom = nAvail - nOrdinary;
    // The mark counts for one sizing. Left set, it would make later layouts share out the row anew
    // and undo the lengths the user dragged to.
    if (pJustDocked != NULL)
        pJustDocked->ModifyTkBarStyle(TKCBRS_JUST_DOCKED, 0, FALSE);
    if (arrWindows.GetSize() == 1) {
        CTkDockWindow* pWnd = (CTkDockWindow*)arrWindows[0];
        pWnd->SetDockedSize(bHorz, CSize(Max(nRoom, pWnd->GetMinimumLength(bHorz)), nThickness));
    } else {
        // the others share what the remembered window's preferred length leaves
        int nSpare = nRoom;
        // The window just docked is included with the length it asks for. The result is negative
        // when the windows are together longer than the room, and the loop below then shortens
        // them.
        for (int i = 0; i < arrWindows.GetSize(); i++)
            nSpare -= ((CTkDockWindow*)arrWindows[i])->GetDockedSize(bHorz).cx;
        int nToDo = (int)arrWindows.GetSize() - (pJustDocked != NULL ? 1 : 0);
        int nUsed = 0;
        for (int i = 0; i < arrWindows.GetSize(); i++) {
            CTkDockWindow* pWnd = (CTkDockWindow*)arrWindows[i];
            if (pWnd == pJustDocked)
                continue;
            CSize size = pWnd->GetDockedSize(bHorz);
            // Dividing by the windows still to do carries rounding and shortfalls on to later
            // ones. A spare 100 for three windows becomes 33, 33 and 34. With -90, a first window
            // that can give just 10 leaves -80, so the other two give 40 each.
            int nAdd = nToDo > 0 ? nSpare / nToDo : 0;
            int nNew = Max(size.cx + nAdd, pWnd->GetMinimumLength(bHorz));
            nSpare -= nNew - size.cx;
            nToDo--;
            pWnd->SetDockedSize(bHorz, CSize(nNew, nThickness));
            nUsed += nNew;
        }
        // The window just docked comes last and takes what is really left, so it also absorbs what
        // the minimum lengths of the others cost. Its own minimum still holds, even if the row
        // then becomes too long.
        if (pJustDocked != NULL)
            pJustDocked->SetDockedSize(bHorz, CSize(Max(nRoom - nUsed, pJustDocked->GetMinimumLength(bHorz)), nThickness));
    }
    // An expanded window takes the rest of the row again at its new length; a window just docked
    // into the row ends the expansion (the user arranges the row anew).
    if (pExpanded != NULL && pJustDocked == NULL)
        ExpandDockWindow(pExpanded, FALSE);
    for (int i = 0; i < arrWindows.GetSize(); i++) {
        CTkDockWindow* pWnd = (CTkDockWindow*)arrWindows[i];
        CSize size = pWnd->GetDockedSize(bHorz);
        CSize sizeWindow = bHorz ? size : CSize(size.cy, size.cx);
        // Sizes are set here and positions later in PlaceBar, hence SWP_NOMOVE. A vertical row
        // swaps length and thickness into width and height.
        pWnd->SetWindowPos(NULL, 0, 0, sizeWindow.cx, sizeWindow.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// ---- the fixed layout, step by step ------------------------------------------------------------

// The state of one CalcFixedLayout: where the next bar goes along the row (x when horizontal) and
// across the rows, the current row's bars and trackers, and the borders computed for the bars.
struct CTkDockBar::FixedLayout {
    FixedLayout(CTkDockBar& barLaidOut, CSize sizeStart, BOOL bHorzLayout);
    FixedLayout(const FixedLayout&) = delete;
    FixedLayout& operator=(const FixedLayout&) = delete;

    void PlaceRows();
    void EndRow();
    void EndLastWindowRow();
    void AddEdgeBelowLastRow();
    void ApplyBorders();
    void StretchRowTrackers();

    void MoveMenuBarToOwnRow(int nPos, CControlBar* pBar);
    void BeginRow(int nPos);
    void AddTrackerBefore(CControlBar* pBar, CTkDockWindow* pWindow, int nPos);
    CSize BarSize(CControlBar* pBar, CTkDockWindow* pWindow);
    int FitToolBarToRow(CControlBar* pBar, int nPos, int nStart, int nLength);
    void PlaceBar(CControlBar* pBar, CRect rect, const CRect& rectBar, int nStart, int nLength);
    void RemoveBorder(CControlBar* pBar, DWORD dwBits);
    void AddTracker(CTkDockTracker* pTracker) { bar.m_arrTrackers.Add(pTracker); }

    CTkDockBar& bar;
    const BOOL bHorz;
    CSize sizeResult;
    // The length a row may have, along the row; two pixels less than the client height in a
    // vertical dock bar.
    int nAvail;
    UINT nID;
    // TRUE for top and left dock bars, whose first row lies at the frame's edge. It decides
    // whether a row tracker comes after its row or before it.
    BOOL bNearEdgeFirst;
    AFX_SIZEPARENTPARAMS layout;
    int nAlong;
    int nAcross;
    // Zero until a bar has been placed in the current row, so it also tells whether there is a row
    // to end.
    int nRowThickness;
    // How far the next bar or row moves back over the border of the one before. Set for the bar at
    // hand, and still used by EndRow with the last bar's value.
    int nOverlapAlong;
    int nOverlapAcross;
    BOOL bRowStarted;
    // Set when a bar was sent to a new row; its second visit clears it.
    BOOL bWrapped;
    BOOL bAnyRow;
    BOOL bFirstRow;
    BOOL bPrevRowHadWindows;
    int nRowWindows;   // visible docking windows of the current row
    int nWindowsDone;  // of them, laid out
    CControlBar* pPrevBar;
    CControlBar* pLastBar;
    CPtrArray arrRowTrackers;  // bar trackers of the current row (their far edge comes at its end)
    CPtrArray arrRowBars;
    // The border bits a bar is to keep. They are collected while placing, because a later bar or
    // the row's end can still take a border from an earlier bar.
    CMap<CControlBar*, CControlBar*, DWORD, DWORD> mapBorders;
    BOOL bStop;  // the menu bar was moved into a row of its own: the layout is made again
};

CTkDockBar::FixedLayout::FixedLayout(CTkDockBar& barLaidOut, CSize sizeStart, BOOL bHorzLayout)
    : bar(barLaidOut), bHorz(bHorzLayout), sizeResult(sizeStart)
{
    CSize sizeAvail(0, 0);
    // A layout rectangle set by the caller goes before the frame's client area. With neither, the
    // available length stays at or below zero.
    if (!bar.m_rectLayout.IsRectEmpty()) {
        sizeAvail = bar.m_rectLayout.Size();
    } else {
        CFrameWnd* pFrame = bar.GetDockingFrame();
        if (pFrame != NULL) {
            CRect rect;
            pFrame->GetClientRect(&rect);
            sizeAvail = rect.Size();
        }
    }
    if (!bHorz)
        sizeAvail.cy -= 2;
    nAvail = bHorz ? sizeAvail.cx : sizeAvail.cy;
    nID = (UINT)bar.GetDlgCtrlID();
    bNearEdgeFirst = nID == AFX_IDW_DOCKBAR_TOP || nID == AFX_IDW_DOCKBAR_LEFT;

    memset(&layout, 0, sizeof(layout));
    // In a layout query the handle stays NULL, and AfxRepositionWindow then moves nothing, so the
    // same steps just measure. Otherwise the moves are collected and carried out together at the
    // end of CalcFixedLayout.
    layout.hDWP = bar.m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)bar.m_arrBars.GetSize());

    nAlong = bHorz ? 0 : -1;
    nAcross = bHorz ? -1 : (nID == AFX_IDW_DOCKBAR_RIGHT ? -1 : 0);
    nRowThickness = 0;
    nOverlapAlong = 0;
    nOverlapAcross = 0;
    bRowStarted = FALSE;
    bWrapped = FALSE;
    bAnyRow = FALSE;
    bFirstRow = TRUE;
    bPrevRowHadWindows = FALSE;
    nRowWindows = 0;
    nWindowsDone = 0;
    pPrevBar = NULL;
    pLastBar = NULL;
    bStop = FALSE;
}

void CTkDockBar::FixedLayout::RemoveBorder(CControlBar* pBar, DWORD dwBits)
{
    // Lookup leaves dw alone when the bar has no entry yet, so the first removal starts from all
    // four borders and further ones add up.
    DWORD dw = CBRS_BORDER_ANY;
    mapBorders.Lookup(pBar, dw);
    mapBorders[pBar] = dw & ~dwBits;
}

void CTkDockBar::FixedLayout::PlaceRows()
{
    for (int nPos = 0; nPos < bar.m_arrBars.GetSize() && !bStop; nPos++) {
        void* pEntry = bar.m_arrBars[nPos];
        if (pEntry == NULL) {
            // A row in which all bars are hidden has no thickness; it takes no space and gets no
            // row end of its own.
            if (nRowThickness > 0)
                EndRow();
            else
                bRowStarted = FALSE;
            continue;
        }
        CControlBar* pBar = bar.GetDockedControlBar(nPos);
        if (pBar == NULL || pBar->m_hWnd == NULL)
            continue;
        if (!pBar->IsVisible()) {
            // A bar that is not to be visible still has its pending hide carried out with the
            // other deferred moves.
            pBar->RecalcDelayShow(&layout);
            continue;
        }
        // bRowStarted is set once a visible bar has come before in this row, so a menu bar that
        // leads its row stays. Otherwise the array has changed under the loop and the walk stops;
        // the delayed layout starts over with the new rows.
        if (bRowStarted && pBar->IsKindOf(RUNTIME_CLASS(CTkMenuBar))) {
            MoveMenuBarToOwnRow(nPos, pBar);
            bStop = TRUE;
            break;
        }
        CTkDockWindow* pWindow = AsDockWindow(pBar);
        if (!bRowStarted)
            BeginRow(nPos);
        const BOOL bToolkit = pBar->IsKindOf(RUNTIME_CLASS(CTkControlBar));
        nOverlapAlong = bToolkit ? 0 : 2 * ::GetSystemMetrics(bHorz ? SM_CXBORDER : SM_CYBORDER);
        nOverlapAcross = bToolkit ? 0 : 2;
        AddTrackerBefore(pBar, pWindow, nPos);

        CSize size = BarSize(pBar, pWindow);
        CRect rect = bHorz ? CRect(CPoint(nAlong, nAcross), size) : CRect(CPoint(nAcross, nAlong), size);
        CRect rectBar;
        pBar->GetWindowRect(&rectBar);
        bar.ScreenToClient(&rectBar);

        // along the row, told as x (the same with y when vertical)
        int nStart = bHorz ? rect.left : rect.top;
        int nLength = bHorz ? rect.Width() : rect.Height();
        int nBarStart = bHorz ? rectBar.left : rectBar.top;
        // A bar the user placed with a gap before it keeps the gap: packed it would start at 100,
        // but its window stands at 160, so it starts at 160. Rows with docking windows have no
        // gaps, as their lengths fill the row.
        if (nBarStart > nStart && !bar.m_bFloating && nRowWindows == 0) {
            nStart = nBarStart;
            mapBorders[pBar] = CBRS_BORDER_ANY;
        }
        // A bar that would stick out is pushed back, but not over the one before it. With 800
        // available and no overlap, a bar of 200 at 700 moves to 600; if the previous one ends at
        // 650, it starts at 650.
        if (nStart + nLength > nAvail && !bar.m_bFloating)
            nStart = Max(nAvail - nLength - nOverlapAlong, nAlong);
        // On the second visit the bar starts the new row and the wrap test is passed over, so a
        // bar that never fits cannot wrap without end. On the first visit a NULL goes in before it
        // and the index steps back, so that the loop meets this row end first.
        if (bWrapped) {
            nStart = -nOverlapAlong;
            bWrapped = FALSE;
        } else if (nStart >= nAvail - nOverlapAlong && nPos > 0 && bar.m_arrBars[nPos - 1] != NULL) {
            // it wraps into a new row; the row end comes next, then this bar again
            bar.m_arrBars.InsertAt(nPos, (void*)NULL);
            CFrameWnd* pFrame = bar.GetDockingFrame();
            if (pFrame != NULL)
                pFrame->DelayRecalcLayout();
            bWrapped = TRUE;
            nPos--;
            continue;
        }
        nLength = FitToolBarToRow(pBar, nPos, nStart, nLength);
        PlaceBar(pBar, rect, rectBar, nStart, nLength);
    }
}

// The menu bar always has a row of its own, in front of the bars it was placed with.
void CTkDockBar::FixedLayout::MoveMenuBarToOwnRow(int nPos, CControlBar* pBar)
{
    // NULL, A, menu, NULL becomes NULL, menu, NULL, A, NULL. Removing at nPos does not shift
    // nStart, which is never behind it, and the row end goes in before the menu bar so that it
    // ends up after it.
    int nStart = bar.RowStart(nPos);
    bar.m_arrBars.RemoveAt(nPos);
    bar.m_arrBars.InsertAt(nStart, (void*)NULL);
    bar.m_arrBars.InsertAt(nStart, (void*)pBar);
    CFrameWnd* pFrame = bar.GetDockingFrame();
    if (pFrame != NULL)
        pFrame->DelayRecalcLayout();
}

// A row of docking windows gets a row tracker on the side away from the frame's edge, and its
// windows their lengths.
void CTkDockBar::FixedLayout::BeginRow(int nPos)
{
    bRowStarted = TRUE;
    // nPos may be past the row's first entry when hidden bars lead the row, so the start is looked
    // up again.
    int nRowStart = bar.RowStart(nPos);
    CPtrArray arrWindows;
    bar.GetRowDockWindows(nRowStart, arrWindows);
    nRowWindows = (int)arrWindows.GetSize();
    if ((bNearEdgeFirst && bPrevRowHadWindows) || (!bNearEdgeFirst && nRowWindows > 0)) {
        // At the top and left the strip belongs to the row before it, which is nearer the edge;
        // otherwise to the row now starting. In NULL, A, B, NULL, C the row of C starts at 4, so
        // RowStart(2) gives 1, the row of A and B.
        CTkDockTracker* pTracker = new CTkRowTracker(&bar, bHorz ? 2 : 1, bNearEdgeFirst ? bar.RowStart(nRowStart - 1 > 0 ? nRowStart - 2 : 0) : nRowStart);
        pTracker->m_rect = bHorz ? CRect(0, nAcross, nAvail, nAcross + kTrackerSize) : CRect(nAcross, 0, nAcross + kTrackerSize, nAvail);
        AddTracker(pTracker);
        nAcross += bHorz ? kTrackerSize : kTrackerSize + 1;
    }
    if (nRowWindows > 0)
        bar.SizeRowDockWindows(nRowStart, nAvail, bHorz);
}

// A tracker before a docking window that follows another, or after one when more follow.
void CTkDockBar::FixedLayout::AddTrackerBefore(CControlBar* pBar, CTkDockWindow* pWindow, int nPos)
{
    // The first half covers an ordinary bar that follows a docking window while more windows are
    // to come, the second a docking window after an earlier one.
    if (!((AsDockWindow(pPrevBar) != NULL && nWindowsDone < nRowWindows) || (pWindow != NULL && nWindowsDone > 0)))
        return;
    CTkDockTracker* pTracker = new CTkBarTracker(&bar, bHorz ? 1 : 2, nPos);
    // The strip has no extent across the row yet, because the thickness is not known before all
    // its bars are placed; EndRow fills it in. The two bars beside it lose the borders that face
    // it.
    pTracker->m_rect = bHorz ? CRect(nAlong, nAcross, nAlong + kTrackerSize, nAcross) : CRect(nAcross, nAlong, nAcross, nAlong + kTrackerSize);
    AddTracker(pTracker);
    arrRowTrackers.Add(pTracker);
    RemoveBorder(pBar, bHorz ? CBRS_BORDER_LEFT : CBRS_BORDER_TOP);
    RemoveBorder(pPrevBar, bHorz ? CBRS_BORDER_RIGHT : CBRS_BORDER_BOTTOM);
    nAlong += kTrackerSize;
}

// A docking window's size as the row sizing left it, a bar's as it asks in its docked mode.
CSize CTkDockBar::FixedLayout::BarSize(CControlBar* pBar, CTkDockWindow* pWindow)
{
    if (pWindow != NULL) {
        CSize sizeDocked = pWindow->GetDockedSize(bHorz);
        // Records whether the window is the only visible docking window of its row. The count
        // raised next is what AddTrackerBefore reads for the following bars.
        pWindow->m_barPosition.nValue1 = nRowWindows == 1 ? 1 : 0;
        nWindowsDone++;
        return bHorz ? sizeDocked : CSize(sizeDocked.cy, sizeDocked.cx);
    }
    DWORD dwMode;
    if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING))
        dwMode = LM_HORZ | LM_MRUWIDTH;
    else if (pBar->m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
        dwMode = LM_HORZ | LM_HORZDOCK;
    else
        dwMode = LM_VERTDOCK;
    return pBar->CalcDynamicLayout(-1, dwMode);
}

// The last toolbar of a row hides buttons behind its chevron when the row is too short; every
// other chevron toolbar shows them all again. Answers the bar's length along the row.
int CTkDockBar::FixedLayout::FitToolBarToRow(CControlBar* pBar, int nPos, int nStart, int nLength)
{
    // Runs before PlaceBar because hiding buttons changes the length to be placed. Toolbars
    // without a chevron button, and other bars, keep the length they had.
    if (!pBar->IsKindOf(RUNTIME_CLASS(CTkToolBar)) || ((CTkToolBar*)pBar)->m_pExpButton == NULL)
        return nLength;
    CTkToolBar* pToolBar = (CTkToolBar*)pBar;
    BOOL bLast = TRUE;
    for (int nNext = nPos + 1; nNext < bar.m_arrBars.GetSize() && bar.m_arrBars[nNext] != NULL; nNext++) {
        CControlBar* pNext = bar.GetDockedControlBar(nNext);
        if (pNext != NULL && pNext->m_hWnd != NULL && pNext->IsVisible()) {
            bLast = FALSE;
            break;
        }
    }
    // A toolbar with visible bars behind it is given 32767 as room, which stands for no limit. A
    // last one of 260 starting at 600 in a row of 800 has to fit into 200.
    if (!bLast)
        return pToolBar->ShowButtonsForRoom(nLength, 32767, bHorz);
    if (nStart + nLength > nAvail)
        return pToolBar->HideButtonsForRoom(nLength, nAvail - nStart, bHorz);
    return pToolBar->ShowButtonsForRoom(nLength, nAvail - nStart, bHorz);
}

// Moves the bar to [nStart, nStart + nLength) along the row and goes on after it.
void CTkDockBar::FixedLayout::PlaceBar(CControlBar* pBar, CRect rect, const CRect& rectBar, int nStart, int nLength)
{
    if (bHorz)
        rect = CRect(nStart, rect.top, nStart + nLength, rect.bottom);
    else
        rect = CRect(rect.left, nStart, rect.right, nStart + nLength);
    // A bar already in place is not moved, but it still counts for the row below. The docking
    // context remembers the new place only in a real layout and for a bar that is not floating, so
    // that a query leaves no trace.
    if (rect != rectBar) {
        if (!bar.m_bLayoutQuery && !(pBar->m_dwStyle & CBRS_FLOATING) && pBar->m_pDockContext != NULL)
            pBar->m_pDockContext->m_rectMRUDockPos = rect;
        AfxRepositionWindow(&layout, pBar->m_hWnd, &rect);
    }
    nAlong = nStart + nLength - nOverlapAlong;
    nRowThickness = Max(nRowThickness, bHorz ? rect.Height() : rect.Width());
    pBar->RecalcDelayShow(&layout);
    arrRowBars.Add(pBar);
    pPrevBar = pBar;
    pLastBar = pBar;
}

// A row ends: the borders of its docking windows at the frame's edges go, its bar trackers reach
// across it, and the next row starts after it.
void CTkDockBar::FixedLayout::EndRow()
{
    if (bHorz) {
        // The right border goes only when the row really reaches the end of the dock bar; a
        // shorter row keeps it as its visible edge.
        if (AsDockWindow(pLastBar) != NULL && nAlong >= nAvail)
            RemoveBorder(pLastBar, CBRS_BORDER_RIGHT);
        if (bFirstRow)
            for (int i = 0; i < arrRowBars.GetSize(); i++)
                if (AsDockWindow((CControlBar*)arrRowBars[i]) != NULL)
                    RemoveBorder((CControlBar*)arrRowBars[i], CBRS_BORDER_TOP);
        sizeResult.cx = Max(sizeResult.cx, nAlong);
        nAcross += nRowThickness - nOverlapAcross;
        sizeResult.cy = Max(sizeResult.cy, nAcross);
        nAlong = -nOverlapAlong;
    } else {
        if (nRowWindows > 0 && bar.GetDockingFrame() != NULL && bar.GetDockingFrame()->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM) == NULL &&
            pLastBar != NULL)
            RemoveBorder(pLastBar, CBRS_BORDER_BOTTOM);
        if (bFirstRow)
            for (int i = 0; i < arrRowBars.GetSize(); i++)
                if (AsDockWindow((CControlBar*)arrRowBars[i]) != NULL)
                    RemoveBorder((CControlBar*)arrRowBars[i], CBRS_BORDER_LEFT);
        nAcross += nRowThickness - nOverlapAlong;
        sizeResult.cx = Max(sizeResult.cx, nAcross);
        sizeResult.cy = Max(sizeResult.cy, nAlong);
        nAlong = -1 - nOverlapAcross;
    }
    // nAcross is now the far edge of the row just ended, which is the edge these strips were
    // waiting for. Emptying the list afterwards deletes no tracker; m_arrTrackers still holds
    // them.
    for (int i = 0; i < arrRowTrackers.GetSize(); i++) {
        CTkDockTracker* pTracker = (CTkDockTracker*)arrRowTrackers[i];
        if (bHorz)
            pTracker->m_rect.bottom = nAcross;
        else
            pTracker->m_rect.right = nAcross;
    }
    arrRowTrackers.RemoveAll();
    bPrevRowHadWindows = nRowWindows > 0;
    bFirstRow = FALSE;
    bAnyRow = TRUE;
    bRowStarted = FALSE;
    // Back at zero, so that CalcFixedLayout does not end the same row a second time.
    nRowThickness = 0;
    nRowWindows = 0;
    nWindowsDone = 0;
    pPrevBar = NULL;
    pLastBar = NULL;
    arrRowBars.RemoveAll();
}

// After the last row of docking windows: its row tracker on the frame's side (top and left dock
// bars), and its windows lose their border away from the frame's edge.
void CTkDockBar::FixedLayout::EndLastWindowRow()
{
    if (bNearEdgeFirst) {
        // The array ends with a NULL, so the last bar is at size - 2: for NULL, A, B, NULL that is
        // 2, and its row starts at 1. Right and bottom dock bars need no strip here, as BeginRow
        // put theirs before the row.
        int nLastStart = bar.RowStart(Max((int)bar.m_arrBars.GetSize() - 2, 0));
        CTkDockTracker* pTracker = new CTkRowTracker(&bar, bHorz ? 2 : 1, nLastStart);
        pTracker->m_rect = bHorz ? CRect(0, nAcross, nAvail, nAcross + kTrackerSize) : CRect(nAcross, 0, nAcross + kTrackerSize, nAvail);
        AddTracker(pTracker);
        if (bHorz)
            sizeResult.cy += 5;
        else
            sizeResult.cx += 5;
    }
    for (int nPos = bar.RowStart(Max((int)bar.m_arrBars.GetSize() - 2, 0)); nPos < bar.m_arrBars.GetSize() && bar.m_arrBars[nPos] != NULL; nPos++)
        if (AsDockWindow(bar.GetDockedControlBar(nPos)) != NULL)
            RemoveBorder(bar.GetDockedControlBar(nPos), bHorz ? CBRS_BORDER_BOTTOM : CBRS_BORDER_RIGHT);
}

// One pixel below the last row of a horizontal dock bar; a left dock bar gives one back.
void CTkDockBar::FixedLayout::AddEdgeBelowLastRow()
{
    if (!bAnyRow)
        return;
    // A horizontal layout starts at -1 across, so a toolkit row 30 high ends at 29 and this brings
    // the height to 30. After a last row of docking windows, the 5 added there and this 1 make up
    // the tracker's 6.
    if (bHorz)
        sizeResult.cy += 1;
    else if (nID == AFX_IDW_DOCKBAR_LEFT)
        sizeResult.cx -= 1;
}

// The borders computed for the bars (ordinary bars only unless the style copy keeps theirs).
void CTkDockBar::FixedLayout::ApplyBorders()
{
    // Runs after all rows are done, when the bits are final. Bars that no step touched are not in
    // the map and keep their borders, and a NULL key left by a tracker without a previous bar is
    // passed over.
    POSITION pos = mapBorders.GetStartPosition();
    while (pos != NULL) {
        CControlBar* pBar;
        DWORD dwBorders;
        mapBorders.GetNextAssoc(pos, pBar, dwBorders);
        if (pBar == NULL || (AsDockWindow(pBar) == NULL && (bar.m_dwTkBarStyle & TKCBRS_KEEP_BORDERS)))
            continue;
        DWORD dwStyle = (pBar->GetBarStyle() & ~CBRS_BORDER_ANY) | dwBorders;
        if (dwStyle != pBar->GetBarStyle())
            pBar->SetBarStyle(dwStyle);
    }
}

// Row trackers reach along the whole dock bar.
void CTkDockBar::FixedLayout::StretchRowTrackers()
{
    for (int i = 0; i < bar.m_arrTrackers.GetSize(); i++) {
        CTkDockTracker* pTracker = (CTkDockTracker*)bar.m_arrTrackers[i];
        // What an orientation means depends on the dock bar: 2 is a row tracker in a horizontal
        // one and a bar tracker in a vertical one, and 1 the other way round.
        if (pTracker->m_nOrientation == (bHorz ? 2 : 1)) {
            if (bHorz)
                pTracker->m_rect.right = nAvail;
            else
                pTracker->m_rect.bottom = nAvail;
        }
    }
}

// Old trackers go before PlaceRows adds new ones. A last row without a closing NULL is ended here,
// and EndLastWindowRow must follow it because it uses the edge and the window flag that EndRow
// leaves. After a stop for the menu bar the size is provisional, but the deferred moves still have
// to be finished to release their handle.
CSize CTkDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (m_hWnd != NULL)
        InvalidateRect(NULL, FALSE);
    FixedLayout fixed(*this, CControlBar::CalcFixedLayout(bStretch, bHorz), bHorz);
    DeleteTrackers();

    fixed.PlaceRows();
    if (!fixed.bStop && fixed.nRowThickness > 0)
        fixed.EndRow();
    if (!fixed.bStop && fixed.bPrevRowHadWindows)
        fixed.EndLastWindowRow();
    fixed.AddEdgeBelowLastRow();
    fixed.ApplyBorders();
    if (fixed.layout.hDWP != NULL)
        ::EndDeferWindowPos(fixed.layout.hDWP);
    fixed.StretchRowTrackers();
    return fixed.sizeResult;
}

// ---- painting ----------------------------------------------------------------------------------

void CTkDockBar::DoPaint(CDC* pDC)
{
    CDockBar::DoPaint(pDC);
    // The flat look fills the strips with the face colour and leaves out the raised edges.
    const BOOL bFlat = (m_dwTkBarStyle & TKCBRS_FLAT_TRACKERS) || tkAfxData.bFlatLook;
    for (int i = 0; i < m_arrTrackers.GetSize(); i++) {
        CTkDockTracker* pTracker = (CTkDockTracker*)m_arrTrackers[i];
        CRect rect = pTracker->m_rect;
        pDC->FillSolidRect(&rect, tkAfxData.clr3DFace);
        if (bFlat)
            continue;
        // Across a strip 6 wide this gives one column of highlight, three of face, one of shadow
        // and one of window frame colour. The fills overlap at the corners, so their order decides
        // the corner pixels. With TKCBRS_KEEP_BORDERS the last column stays face.
        if (pTracker->m_nOrientation == 1) {
            pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, tkAfxData.clr3DHilight);
            pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), tkAfxData.clr3DHilight);
            pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, tkAfxData.clr3DShadow);
            pDC->FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), tkAfxData.clr3DShadow);
            if (!(m_dwTkBarStyle & TKCBRS_KEEP_BORDERS))
                pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), tkAfxData.clrWindowFrame);
        } else {
            pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), tkAfxData.clr3DHilight);
            pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, tkAfxData.clr3DHilight);
            pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), tkAfxData.clr3DShadow);
            pDC->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, tkAfxData.clr3DShadow);
            if (!(m_dwTkBarStyle & TKCBRS_KEEP_BORDERS))
                pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, tkAfxData.clrWindowFrame);
        }
    }
}

void CTkDockBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    rect.OffsetRect(-rect.left, -rect.top);
    // Declared after dc, so the memory DC is destroyed while the paint DC is still open. A dock
    // bar without visible bars skips the drawing.
    CTkMemDC memDC(&dc, rect, tkAfxData.clr3DFace);
    if (IsWindowVisible() && GetDockedVisibleCount() != 0)
        DoPaint(&memDC);
}

void CTkDockBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    ScreenToClient(&rectWindow);
    // A window DC starts at the window's corner, so both rectangles are shifted to it. The client
    // one has to go first, since it needs the offset that the window rectangle loses two lines
    // further on. Excluding it keeps the border drawing off the bars.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(&rectClient);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    // the border lines: the class library's colours, or the face in the flat look
    COLORREF clrShadow = tkAfxData.bFlatLook ? tkAfxData.clr3DFace : ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF clrHilight = tkAfxData.bFlatLook ? tkAfxData.clr3DFace : ::GetSysColor(COLOR_BTNHIGHLIGHT);
    CRect rect = rectWindow;
    if (m_dwStyle & CBRS_BORDER_TOP) {
        dc.FillSolidRect(rect.left, rect.top, rect.Width(), 1, clrShadow);
        dc.FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, clrHilight);
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        dc.FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, clrShadow);
        dc.FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, clrHilight);
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        dc.FillSolidRect(rect.left, rect.top, 1, rect.Height(), clrShadow);
        dc.FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), clrHilight);
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        dc.FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), clrShadow);
        dc.FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), clrHilight);
    }
    // the rest of the non-client area through the background
    CRect rectInside = rectWindow;
    CalcInsideRect(rectInside, IsHorz());
    dc.IntersectClipRect(&rectInside);
    SendMessage(WM_ERASEBKGND, (WPARAM)dc.m_hDC);
    DrawGripper(&dc, rectInside);
}

// Painting is left to OnPaint and its memory DC; an erase before it would show as flicker.
BOOL CTkDockBar::OnEraseBkgnd(CDC*) { return FALSE; }

// ---- trackers by the mouse ---------------------------------------------------------------------

void CTkDockBar::HitTestTracker(CPoint ptScreen)
{
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    // While a window of the thread holds the mouse the hot index stays as it is, since a running
    // drag finds its tracker by it.
    if (::GetCapture() != NULL)
        return;
    CPoint pt = ptScreen;
    ScreenToClient(&pt);
    m_nHotTracker = -1;
    for (int i = 0; i < m_arrTrackers.GetSize(); i++) {
        CTkDockTracker* pTracker = (CTkDockTracker*)m_arrTrackers[i];
        if (pTracker->m_rect.PtInRect(pt)) {
            m_nHotTracker = i;
            ::SetCursor(pTracker->m_nOrientation == 2 ? tkAfxData.hcurRowSplit : tkAfxData.hcurColSplit);
            break;
        }
    }
}

// HTBORDER makes a press on a strip arrive as a non-client press, where OnNcLButtonDown starts the
// drag. The test also sets the hot tracker that this handler uses.
LRESULT CTkDockBar::OnNcHitTest(CPoint point)
{
    HitTestTracker(point);
    if (m_nHotTracker >= 0)
        return HTBORDER;
    return Default();
}

BOOL CTkDockBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT)
        return CDockBar::OnSetCursor(pWnd, nHitTest, message);
    // Outside the client area, which includes the strips because of their hit code, the default
    // handler is left out; it would replace the split cursor that the hit test has just set.
    return FALSE;
}

void CTkDockBar::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (m_nHotTracker >= 0 && m_nHotTracker < m_arrTrackers.GetSize()) {
        CTkDockTracker* pTracker = (CTkDockTracker*)m_arrTrackers[m_nHotTracker];
        // Non-client messages carry screen coordinates, while the trackers work in client ones.
        // After SetCapture the moves and the release come as client messages, so their points need
        // no conversion.
        CPoint pt = point;
        ScreenToClient(&pt);
        if (pTracker->BeginTrack(pt)) {
            m_hWndFocusBefore = ::GetFocus();
            SetFocus();
            SetCapture();
            m_bTracking = TRUE;
            return;
        }
    }
    CDockBar::OnNcLButtonDown(nHitTest, point);
}

void CTkDockBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bTracking && m_nHotTracker >= 0 && m_nHotTracker < m_arrTrackers.GetSize()) {
        ((CTkDockTracker*)m_arrTrackers[m_nHotTracker])->Track(point.x, point.y);
        return;
    }
    CDockBar::OnMouseMove(nFlags, point);
}

void CTkDockBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bTracking) {
        // The flag goes first, so that the next layout resets the hot index when it deletes the
        // trackers. The window that had the focus may have been destroyed during the drag, hence
        // the IsWindow test.
        m_bTracking = FALSE;
        ::ReleaseCapture();
        if (m_hWndFocusBefore != NULL && ::IsWindow(m_hWndFocusBefore))
            ::SetFocus(m_hWndFocusBefore);
        if (m_nHotTracker >= 0 && m_nHotTracker < m_arrTrackers.GetSize())
            ((CTkDockTracker*)m_arrTrackers[m_nHotTracker])->EndTrack(point.x, point.y);
        return;
    }
    CDockBar::OnLButtonUp(nFlags, point);
}

void CTkDockBar::CancelTracking()
{
    if (m_nHotTracker >= 0 && m_nHotTracker < m_arrTrackers.GetSize())
        ((CTkDockTracker*)m_arrTrackers[m_nHotTracker])->DrawDragRect();
    m_bTracking = FALSE;
    ::ReleaseCapture();
    if (m_hWndFocusBefore != NULL && ::IsWindow(m_hWndFocusBefore))
        ::SetFocus(m_hWndFocusBefore);
}

BOOL CTkDockBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The cancel command is used up here only during a drag; at other times it goes on with the
    // rest to the class library.
    if (LOWORD(wParam) == IDCANCEL && m_bTracking) {
        CancelTracking();
        return TRUE;
    }
    return CDockBar::OnCommand(wParam, lParam);
}

// ---- the bars menu -----------------------------------------------------------------------------

void CTkDockBar::OnRButtonDown(UINT, CPoint point)
{
    if (!tkAfxData.bDockBarMenus)
        return;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL)
        return;
    // the menu is built as a toolkit bar of the frame builds its bars menu
    CTkControlBar* pBuilder = NULL;
    // The first toolkit bar in the frame's list builds the menu; a frame without one shows none.
    POSITION pos = pFrame->m_listControlBars.GetHeadPosition();
    while (pos != NULL && pBuilder == NULL) {
        CControlBar* pBar = (CControlBar*)pFrame->m_listControlBars.GetNext(pos);
        if (pBar->IsKindOf(RUNTIME_CLASS(CTkControlBar)))
            pBuilder = (CTkControlBar*)pBar;
    }
    CTkPopupMenu menu;
    if (pBuilder == NULL || !pBuilder->BuildBarsMenu(menu, pFrame))
        return;
    BOOL bCustomizable = FALSE;
    for (int i = 0; i < (int)menu.GetMenuItemCount(); i++) {
        // Items that list a bar carry its control ID, so looking up the item's ID finds the bar;
        // other items find none and are passed over.
        CControlBar* pBar = pFrame->GetControlBar(menu.GetMenuItemID(i));
        if (pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(CTkToolBar)) && ((CTkToolBar*)pBar)->IsCustomizable())
            bCustomizable = TRUE;
    }
    // once: the builder may be a customizable toolbar that put it in already
    if (bCustomizable && menu.GetMenuState(TK_ID_CUSTOMIZE, MF_BYCOMMAND) == (UINT)-1) {
        char sz[64] = "";
        ::LoadStringA(tkAfxData.hInstance, IDS_TK_CUSTOMIZE, sz, sizeof(sz));
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, TK_ID_CUSTOMIZE, sz);
    }
    ClientToScreen(&point);
    // The frame is the owner, so the chosen command goes to it and not to the dock bar.
    menu.TrackPopupMenu(0, point.x, point.y, pFrame, NULL, TRUE);
}
