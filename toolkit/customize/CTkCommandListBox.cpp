/*
 * Draws a list of commands and menus with an icon column and starts a command drag from a mouse
 * press. The item data is the number the owner understands: GetCommandAt turns it into a command
 * for drawing, and BeginCommandDrag receives it for dragging. When a list painter is present, it
 * takes over both the painting of the window and the drawing of the items; otherwise OnPaint has
 * the list box paint into a memory DC and DrawItem draws each item.
 */
#include "CTkCommandListBox.h"

#include "CTkCommandListOwner.h"
#include "CTkGlobalData.h"
#include "CTkIconHolder.h"
#include "CTkMemDC.h"
#include "CTkPainters.h"


BEGIN_MESSAGE_MAP(CTkCommandListBox, CListBox)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CTkCommandListBox::CTkCommandListBox(CTkCommandListOwner* pOwner) : m_cxIconColumn(22), m_cyItem(22), m_pOwner(pOwner) {}

CTkCommandListBox::~CTkCommandListBox() {}

void CTkCommandListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) { lpMIS->itemHeight = (UINT)m_cyItem; }

void CTkCommandListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // The item number is -1 when an empty list box draws only its focus.
    if ((int)lpDIS->itemID < 0)
        return;
    // Without an owner the command is 0, so the built-in drawing shows the item as a menu.
    UINT nCmd = m_pOwner != NULL ? m_pOwner->GetCommandAt((int)lpDIS->itemData) : 0;
    if (CTkListPainter* pPainter = TkGetPainters()->GetListPainter()) {
        // the painter knows the item by its command
        DRAWITEMSTRUCT dis = *lpDIS;
        dis.itemData = nCmd;
        pPainter->DrawItem(&dis, this, m_cxIconColumn);
        return;
    }
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect(lpDIS->rcItem);
    pDC->FillSolidRect(&rect, tkAfxData.clr3DFace);
    COLORREF clrText = tkAfxData.clrWindowText;
    const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    if (bSelected) {
        CRect rectSel(rect.left + m_cxIconColumn + 1, rect.top, rect.right, rect.bottom);
        pDC->FillSolidRect(&rectSel, tkAfxData.clrHighlight);
        clrText = tkAfxData.clrHighlightText;
    }
    if ((lpDIS->itemAction & ODA_FOCUS) && (lpDIS->itemState & ODS_FOCUS)) {
        CRect rectFocus = rect;
        rectFocus.DeflateRect(2, 2);
        pDC->DrawFocusRect(&rectFocus);
    }
    CFont* pOldFont = pDC->SelectObject(GetFont());
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF clrOld = pDC->SetTextColor(clrText);
    CString strText;
    GetText((int)lpDIS->itemID, strText);
    // With the 22 pixel column the text starts 28 pixels from the left edge, and 22 pixels stay
    // free at the right, where the menu arrow is drawn.
    CRect rectText(rect.left + m_cxIconColumn + 6, rect.top, rect.right - m_cxIconColumn, rect.bottom);
    CRect rectMeasure = rectText;
    pDC->DrawText(strText, &rectMeasure, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    pDC->DrawText(strText, &rectText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);

    if (nCmd == 0) {
        // a menu: an arrow pointing right, 11 pixels before the item's end
        int x = rect.right - 11;
        // Each column is 2 pixels shorter than the one before and starts 1 lower: heights 9, 7, 5,
        // 3, 1 from top + 6 to top + 10, all centred on row top + 10.
        for (int i = 0; i < 5; i++)
            pDC->FillSolidRect(x + i, rect.top + 6 + i, 1, 9 - 2 * i, clrText);
    } else if (m_pOwner != NULL) {
        HICON hNormal = NULL, hDisabled = NULL, hHot = NULL;
        if (m_pOwner->GetCommandIcons(nCmd, &hNormal, &hDisabled, &hHot)) {
            // A selected item without a hot icon falls back to the normal one.
            HICON hIcon = bSelected && hHot != NULL ? hHot : hNormal;
            if (bSelected) {
                CRect rectIcon(rect.left, rect.top, rect.left + m_cxIconColumn, rect.bottom);
                pDC->Draw3dRect(&rectIcon, tkAfxData.clr3DHilight, tkAfxData.clr3DShadow);
            }
            DrawIcon(pDC, rect, hIcon);
        }
        // The handles are destroyed here whether drawn or not; starting them as NULL marks those
        // the owner did not fill.
        for (HICON h : {hNormal, hDisabled, hHot}) {
            if (h != NULL)
                ::DestroyIcon(h);
        }
    }
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
}

void CTkCommandListBox::DrawIcon(CDC* pDC, const CRect& rectItem, HICON hIcon)
{
    if (hIcon == NULL)
        return;
    CTkIconHolder holder(hIcon);
    CSize size = holder.GetExtent();
    CSize sizeSmall(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON));
    HICON hScaled = NULL;
    if (size.cx > sizeSmall.cx || size.cy > sizeSmall.cy) {
        hScaled = holder.ScaleToFit(sizeSmall);
        size = sizeSmall;
    }
    holder.m_hIcon = NULL; // the caller's icon
    // Centres the icon in the column: a 16 pixel icon in 22 pixels starts 3 pixels in.
    int x = rectItem.left + (m_cxIconColumn - size.cx) / 2;
    int y = rectItem.top + (rectItem.Height() - size.cy) / 2;
    pDC->DrawState(CPoint(x, y), size, hScaled != NULL ? hScaled : hIcon, DST_ICON);
    if (hScaled != NULL)
        ::DestroyIcon(hScaled);
}

void CTkCommandListBox::OnPaint()
{
    if (CTkListPainter* pPainter = TkGetPainters()->GetListPainter()) {
        // No CPaintDC exists on this path, so the painter must validate the window itself, or
        // WM_PAINT keeps coming.
        pPainter->Paint(this, m_cxIconColumn);
        return;
    }
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    // Declared after dc, so it is destroyed first, while dc is still valid.
    CTkMemDC memDC(&dc, rect, tkAfxData.clr3DFace);
    DefWindowProc(WM_PAINT, (WPARAM)memDC.m_hDC, 0);
}

BOOL CTkCommandListBox::OnEraseBkgnd(CDC*) { return FALSE; }

void CTkCommandListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    DWORD dwHit = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    if (HIWORD(dwHit) != 0)
        return; // below the last item
    int nItem = (int)LOWORD(dwHit);
    CWnd* pTarget = GetOwner() != NULL ? GetOwner() : GetParent();
    if (SetCurSel(nItem) != LB_ERR) {
        SetFocus();
        // SetCurSel sends no LBN_SELCHANGE, so the notification is made here; posting queues it
        // instead of handling it before the drag call below.
        if (pTarget != NULL)
            pTarget->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE), (LPARAM)m_hWnd);
        if (m_pOwner != NULL)
            m_pOwner->BeginCommandDrag((int)GetItemData(nItem));
        return;
    }
    // Reached when SetCurSel fails; the standard click handling runs first, and a drag then starts
    // only if DragDetect sees the mouse move.
    Default();
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    CPoint ptScreen = point;
    // DragDetect expects screen coordinates.
    ClientToScreen(&ptScreen);
    if (m_pOwner != NULL && ::DragDetect(m_hWnd, ptScreen))
        m_pOwner->BeginCommandDrag((int)GetItemData(nItem));
}
