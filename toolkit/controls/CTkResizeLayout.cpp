/*
 * Keeps a list of items, each with a rectangle and four edge fractions, and moves their windows
 * when the owner changes size. InitLayout records the starting size and must run before controls
 * are anchored, since it clears the list. RepositionControls then works out the growth since the
 * last layout, and DeferControlPos applies it to one item within a single deferred batch. Size
 * limits and the stored placement use the same owner window but not the items.
 */
#include "CTkResizeLayout.h"

#include "CTkResizeLayoutItem.h"

namespace {

const int kGripSize = 16;
// Without SS_NOTIFY a static lets mouse messages through to its parent, and the grip would get no
// clicks.
const DWORD kGripStyle = WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP;
const char kPlacementValue[] = "WindowPlacement";

// A window rectangle in the client coordinates of pOwner.
CRect ClientRectOf(HWND hWnd, CWnd* pOwner)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    pOwner->ScreenToClient(&rect);
    return rect;
}

} // namespace

CTkResizeLayout::CTkResizeLayout(CWnd* pOwner, UINT nFlags)
    : m_nLayoutFlags(nFlags), m_pOwner(pOwner), m_rectLast(0, 0, 0, 0), m_rectInitial(0, 0, 0, 0), m_sizeMin(0, 0),
      m_sizeMax(0, 0)
{
}

CTkResizeLayout::~CTkResizeLayout()
{
    DeleteItems();
    m_grip.m_bitmap.DeleteObject();
    if (m_grip.m_hWnd != NULL)
        m_grip.DestroyWindow();
}

void CTkResizeLayout::DeleteItems()
{
    for (INT_PTR i = 0; i < m_items.GetSize(); i++)
        delete m_items[i];
    m_items.RemoveAll();
}

BOOL CTkResizeLayout::IsGroupBox(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return FALSE;
    // Room for "Button" and its terminator with one to spare: a longer name such as "ButtonEx" is
    // cut to "ButtonE" and still doesn't match.
    char szClass[8];
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpiA(szClass, "Button") != 0)
        return FALSE;
    // Style 0x50000007 passes; 0x50010007 doesn't, because the bit 0x10000 must be clear.
    return (::GetWindowLongA(hWnd, GWL_STYLE) & 0x10007) == 7;
}

void CTkResizeLayout::AnchorControl(UINT nID, HWND hWnd, const CTkResizeAnchors& anchors)
{
    if (m_pOwner == NULL)
        return;
    // a control anchored already: the fractions add up (the first matching item wins)
    CTkResizeLayoutItem* pFound = NULL;
    // Runs backwards without stopping, so the lowest matching index is left in pFound.
    for (INT_PTR i = m_items.GetSize() - 1; i >= 0; i--) {
        CTkResizeLayoutItem* pItem = m_items[i];
        HWND hItem = pItem->m_pWnd != NULL ? pItem->m_pWnd->m_hWnd : NULL;
        if (hItem != NULL && ::IsWindow(hItem) && (UINT)::GetDlgCtrlID(hItem) == nID)
            pFound = pItem;
    }
    if (pFound != NULL) {
        // For example (0, 0, 1, 0) followed by (0, 1, 0, 1) gives (0, 1, 1, 1): the control widens
        // with the owner and moves down with its bottom edge.
        pFound->m_anchors.left += anchors.left;
        pFound->m_anchors.top += anchors.top;
        pFound->m_anchors.right += anchors.right;
        pFound->m_anchors.bottom += anchors.bottom;
        return;
    }
    if (hWnd == NULL) {
        HWND hChild = ::GetDlgItem(m_pOwner->m_hWnd, (int)nID);
        if (hChild != NULL && ::IsWindow(hChild))
            hWnd = hChild;
    }
    CTkResizeLayoutItem* pItem = new CTkResizeLayoutItem;
    pItem->m_anchors = anchors;
    if (hWnd != NULL) {
        // The item keeps this pointer, so a temporary CWnd from FromHandle won't do, as MFC
        // deletes those at idle time. A CWnd made here is marked as the item's own.
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd == NULL) {
            pWnd = new CWnd;
            pWnd->Attach(hWnd);
            pItem->m_bOwnsWnd = TRUE;
        }
        pItem->m_pWnd = pWnd;
        pItem->SetRect(ClientRectOf(hWnd, m_pOwner));
    }
    m_items.Add(pItem);
    if (!(m_nLayoutFlags & TK_RESIZE_NOTRANSPARENTGROUPS) && IsGroupBox(hWnd))
        ::SetWindowLongA(hWnd, GWL_EXSTYLE, ::GetWindowLongA(hWnd, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
}

void CTkResizeLayout::AddItem(CWnd* pWnd, const CTkResizeAnchors& anchors, const CRect& rect)
{
    // The caller keeps ownership of pWnd, and a second call for the same window adds a second
    // item.
    CTkResizeLayoutItem* pItem = new CTkResizeLayoutItem;
    pItem->m_pWnd = pWnd;
    pItem->m_anchors = anchors;
    pItem->SetRect(rect);
    m_items.Add(pItem);
}

void CTkResizeLayout::InitLayout()
{
    if (m_pOwner == NULL || m_pOwner->m_hWnd == NULL)
        return;
    DeleteItems();
    m_pOwner->GetWindowRect(&m_rectInitial);
    m_rectLast = m_rectInitial;
    if (!(m_nLayoutFlags & TK_RESIZE_NOMINSIZE))
        m_sizeMin = CSize(m_rectInitial.Width(), m_rectInitial.Height());
    if (!(m_nLayoutFlags & TK_RESIZE_NOCLIPCHILDREN))
        m_pOwner->ModifyStyle(0, WS_CLIPCHILDREN);
    if (!(m_nLayoutFlags & TK_RESIZE_NOGRIP)) {
        // A second InitLayout uses the existing grip again.
        if (m_grip.m_hWnd == NULL)
            m_grip.Create("", kGripStyle, CRect(0, 0, kGripSize, kGripSize), m_pOwner, TK_ID_SIZEGRIP);
        if (m_grip.m_hWnd != NULL) {
            CRect rectClient, rectGrip;
            m_pOwner->GetClientRect(&rectClient);
            m_grip.GetWindowRect(&rectGrip);
            ::SetWindowPos(m_grip.m_hWnd, HWND_TOP, rectClient.Width() - rectGrip.Width(),
                           rectClient.Height() - rectGrip.Height(), 0, 0, SWP_NOSIZE);
            // Anchored only after it was moved, because AnchorControl takes the current position
            // as the start. In a 300 x 200 client area a 16 x 16 grip starts at (284, 184); four
            // fractions of 1 move it without changing its size.
            AnchorControl(TK_ID_SIZEGRIP, m_grip.m_hWnd, CTkResizeAnchors(1, 1, 1, 1));
        }
    }
}

void CTkResizeLayout::RepositionControls()
{
    // A WM_SIZE that arrives before InitLayout ends here, as there are no items yet.
    if (m_items.GetSize() == 0 || m_pOwner == NULL || m_pOwner->m_hWnd == NULL)
        return;
    CRect rect;
    m_pOwner->GetWindowRect(&rect);
    int cxChange = rect.Width() - m_rectLast.Width();
    int cyChange = rect.Height() - m_rectLast.Height();
    HDWP hdwp = ::BeginDeferWindowPos((int)m_items.GetSize());
    BOOL bAny = FALSE;
    for (INT_PTR i = 0; i < m_items.GetSize(); i++) {
        // hdwp goes by reference because each DeferWindowPos may return a different handle, and
        // only the latest is valid.
        if (DeferControlPos(hdwp, m_items[i], cxChange, cyChange))
            bAny = TRUE;
    }
    if (bAny && hdwp != NULL)
        ::EndDeferWindowPos(hdwp);
    // group boxes with a transparent background are drawn anew over what lies behind them
    for (INT_PTR i = 0; i < m_items.GetSize(); i++) {
        CWnd* pWnd = m_items[i]->m_pWnd;
        if (pWnd != NULL && IsGroupBox(pWnd->m_hWnd))
            pWnd->Invalidate(TRUE);
    }
    m_rectLast = rect;
}

BOOL CTkResizeLayout::DeferControlPos(HDWP& hdwp, CTkResizeLayoutItem* pItem, int cxChange, int cyChange)
{
    CWnd* pWnd = pItem->m_pWnd;
    // No window is no failure. m_bPlaced stays as it is, so a page created later still gets its
    // first full placement.
    if (pWnd == NULL || pWnd->m_hWnd == NULL || !::IsWindow(pWnd->m_hWnd))
        return TRUE;
    if (!pItem->m_bPlaced) {
        // reset, or created after the layout began: straight to where the current size puts it
        CRect rect;
        m_pOwner->GetWindowRect(&rect);
        // With an initial width of 400, a last one of 480 and a current one of 500, an unplaced
        // item moves by 100, not by 20.
        cxChange = rect.Width() - m_rectInitial.Width();
        cyChange = rect.Height() - m_rectInitial.Height();
        pItem->m_bPlaced = TRUE;
    }
    const CTkResizeAnchors& a = pItem->m_anchors;
    // Fractions of a pixel are kept in m_rect and cut only for the window: at 0.5, an edge at 10
    // goes to 10.5 and then to 11 over two steps of one pixel.
    float r[4] = {pItem->m_rect[0] + cxChange * a.left, pItem->m_rect[1] + cyChange * a.top,
                  pItem->m_rect[2] + cxChange * a.right, pItem->m_rect[3] + cyChange * a.bottom};
    if (r[0] == pItem->m_rect[0] && r[1] == pItem->m_rect[1] && r[2] == pItem->m_rect[2] && r[3] == pItem->m_rect[3])
        return TRUE;
    int x = (int)r[0];
    int y = (int)r[1];
    int cx = (int)(r[2] - r[0]);
    int cy = (int)(r[3] - r[1]);
    CRect rectActual = ClientRectOf(pWnd->m_hWnd, m_pOwner);
    UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (x == rectActual.left && y == rectActual.top)
        nFlags |= SWP_NOMOVE;
    // A change of size discards the old pixels so that the whole control is repainted; a mere move
    // may copy them.
    if ((int)r[2] - x == rectActual.Width() && (int)r[3] - y == rectActual.Height())
        nFlags |= SWP_NOSIZE;
    else
        nFlags |= SWP_NOCOPYBITS;
    if (hdwp == NULL)
        return FALSE;
    hdwp = ::DeferWindowPos(hdwp, pWnd->m_hWnd, NULL, x, y, cx, cy, nFlags);
    if (hdwp == NULL)
        return FALSE;
    // Stored only once the system has taken the move, so a refused one leaves the item's old
    // rectangle.
    for (int i = 0; i < 4; i++)
        pItem->m_rect[i] = r[i];
    return TRUE;
}

void CTkResizeLayout::ResetLayout()
{
    // Moves no window itself; the next RepositionControls places each item from its start
    // rectangle by the whole growth since InitLayout.
    for (INT_PTR i = 0; i < m_items.GetSize(); i++) {
        CTkResizeLayoutItem* pItem = m_items[i];
        for (int j = 0; j < 4; j++)
            pItem->m_rect[j] = pItem->m_start[j];
        pItem->m_bPlaced = FALSE;
    }
}

void CTkResizeLayout::FillMinMaxInfo(MINMAXINFO* pMMI)
{
    // WM_GETMINMAXINFO also comes during window creation, when m_rectLast is still zero and would
    // limit the window to nothing.
    if (!m_rectLast.IsRectNull()) {
        if (m_nLayoutFlags & TK_RESIZE_FIXEDWIDTH)
            pMMI->ptMaxSize.x = pMMI->ptMaxTrackSize.x = m_rectLast.Width();
        if (m_nLayoutFlags & TK_RESIZE_FIXEDHEIGHT)
            pMMI->ptMaxSize.y = pMMI->ptMaxTrackSize.y = m_rectLast.Height();
    }
    if (m_sizeMin.cx != 0)
        pMMI->ptMinTrackSize.x = m_sizeMin.cx;
    if (m_sizeMin.cy != 0)
        pMMI->ptMinTrackSize.y = m_sizeMin.cy;
    // Applied last, so an explicit maximum replaces the tracking limit of the fixed-size flags.
    if (m_sizeMax.cx != 0)
        pMMI->ptMaxTrackSize.x = m_sizeMax.cx;
    if (m_sizeMax.cy != 0)
        pMMI->ptMaxTrackSize.y = m_sizeMax.cy;
}

void CTkResizeLayout::AutoLoadPlacement(LPCTSTR lpszSection)
{
    m_strSection = lpszSection != NULL ? lpszSection : "";
    LoadPlacement(lpszSection);
}

void CTkResizeLayout::LoadPlacement(LPCTSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    // Needs an existing owner window; called earlier, it loads nothing.
    if (pApp == NULL || m_pOwner == NULL || m_pOwner->m_hWnd == NULL)
        return;
    LPBYTE pData = NULL;
    UINT nBytes = 0;
    // MFC allocates the buffer with new[], and the caller has to free it, even when the length is
    // wrong.
    pApp->GetProfileBinary(lpszSection, kPlacementValue, &pData, &nBytes);
    if (pData != NULL && nBytes == sizeof(WINDOWPLACEMENT)) {
        WINDOWPLACEMENT wp;
        memcpy(&wp, pData, sizeof(wp));
        // SetWindowPlacement requires the right length, so the stored one isn't relied on.
        wp.length = sizeof(wp);
        m_pOwner->SetWindowPlacement(&wp);
    }
    delete[] pData;
}

void CTkResizeLayout::SavePlacement(LPCTSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || m_pOwner == NULL || m_pOwner->m_hWnd == NULL)
        return;
    WINDOWPLACEMENT wp;
    memset(&wp, 0, sizeof(wp));
    // GetWindowPlacement needs the length filled in; if the call fails, the value stored earlier
    // is left alone.
    wp.length = sizeof(wp);
    if (!m_pOwner->GetWindowPlacement(&wp))
        return;
    static_assert(sizeof(WINDOWPLACEMENT) == 44, "the stored placement is 44 bytes");
    pApp->WriteProfileBinary(lpszSection, kPlacementValue, (LPBYTE)&wp, sizeof(wp));
}

void CTkResizeLayout::OnLayoutDestroy()
{
    if (!m_strSection.IsEmpty())
        SavePlacement(m_strSection);
}
