/*
 * Draws a CTkOutBarCtrl as a toolbox, with small icons and text in rows across the bar and raised
 * edges on folder and scroll buttons. GetIconRect is the common base: it widens the base class's
 * rectangle to a full row, and GetItemRect, DrawItem and DrawIcon use the result, so they agree on
 * where a row lies. For rows beside a scroll arrow it relies on the range last stored by
 * OnVisibleRange. SetSelFolder holds back the selection box during the folder change and then
 * restores the folder's own selected item.
 */
#include "CTkToolBox.h"

#include "CTkGlobalData.h"

IMPLEMENT_DYNCREATE(CTkToolBox, CTkOutBarCtrl)

BEGIN_MESSAGE_MAP(CTkToolBox, CTkOutBarCtrl)
ON_WM_PAINT()
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CTkToolBox::CTkToolBox() : m_nFirstVisible(0), m_nLastVisible(-1), m_bAnimating(FALSE) {}

CTkToolBox::~CTkToolBox() {}

BOOL CTkToolBox::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwFlag)
{
    // The two flags are added to the caller's, so these behaviours cannot be left out through
    // dwFlag.
    if (!CTkOutBarCtrl::CreateEx(dwExStyle, dwStyle, rect, pParentWnd, nID, dwFlag | TKOB_ANIMATEFOLDERS | TKOB_SELFRAME))
        return FALSE;
    SetSmallIconView(TRUE, -1);
    return TRUE;
}

void CTkToolBox::SetSelFolder(int nIndex)
{
    // no selection box while the folders slide
    m_bAnimating = TRUE;
    CTkOutBarCtrl::SetSelFolder(nIndex);
    m_bAnimating = FALSE;
    // the folder shown keeps the item chosen there before
    CTkOutBarFolder* pFolder = GetFolder(m_nSelFolder);
    if (pFolder == NULL)
        return;
    // The selection lives in each folder; m_nSelItem is a copy for the current one, which DrawItem
    // reads. A negative value means that nothing is selected, and no box is drawn.
    m_nSelItem = pFolder->GetSelectedItem();
    if (m_nSelItem >= 0)
        pFolder->SelectItem(m_nSelItem);
    if (::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

void CTkToolBox::OnVisibleRange(int nFirst, int nLast)
{
    m_nFirstVisible = nFirst;
    m_nLastVisible = nLast;
}

// With an inside from 0 to 120 and an icon from 20 to 36, the row is 2 to 118 across and 16 to 40
// down. Beside an arrow with a 16-pixel thumb another 22 go, so it ends at 96.
CRect CTkToolBox::CalcRowRect(const CRect& rcIcon, const CRect& rcInside, BOOL bBesideArrow, int cxHThumb)
{
    CRect rect(rcInside.left + 2, rcIcon.top - 4, rcInside.right - 2, rcIcon.bottom + 4);
    if (bBesideArrow)
        rect.right -= cxHThumb + 6;
    return rect;
}

void CTkToolBox::GetIconRect(int nFolder, int nIndex, CRect& rect)
{
    CTkOutBarCtrl::GetIconRect(nFolder, nIndex, rect);
    // An empty rectangle must stay empty: CalcRowRect would turn it into a row at least 8 pixels
    // high.
    if (rect.IsRectEmpty())
        return;
    CRect I;
    GetInsideRect(I);
    // The up arrow shortens the first visible row only, the down arrow the last two.
    BOOL bBesideArrow = (m_bUpArrowShown && nIndex == m_nFirstVisible) ||
                        (m_bDownArrowShown && (nIndex == m_nLastVisible || nIndex == m_nLastVisible - 1));
    rect = CalcRowRect(rect, I, bBesideArrow, tkAfxData.cxHThumb);
}

void CTkToolBox::GetItemRect(int nFolder, int nIndex, CRect& rect) { GetIconRect(nFolder, nIndex, rect); }

void CTkToolBox::OnPaint()
{
    CPaintDC dc(this);
    // the palette's colours, whatever the caller set
    m_clrBack = tkAfxData.clr3DFace;
    m_clrText = tkAfxData.clrBtnText;
    PaintBar(dc);
}

// Goes straight to the default window procedure, past the base class's handler.
void CTkToolBox::OnRButtonUp(UINT, CPoint) { Default(); }

void CTkToolBox::DrawFolder(CDC* pDC, int nIndex, CRect rect, int nState)
{
    CTkOutBarFolder* pFolder = GetFolder(nIndex);
    if (pFolder == NULL)
        return;
    pDC->FillSolidRect(rect, m_clrBack);
    CRect I;
    GetInsideRect(I);
    CRect rcButton(I.left + 2, rect.top + 1, I.right - 2, rect.bottom - 1);
    pDC->FillSolidRect(rcButton, tkAfxData.clr3DFace);
    // Shadow at the top left makes the button look pressed in; in other states the colours swap
    // and it looks raised.
    if (nState == 1)
        pDC->Draw3dRect(rcButton, tkAfxData.clr3DShadow, tkAfxData.clr3DHilight);
    else
        pDC->Draw3dRect(rcButton, tkAfxData.clr3DHilight, tkAfxData.clr3DShadow);
    CRect rcText = rcButton;
    rcText.DeflateRect(4, 0);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF clrOld = pDC->SetTextColor(m_clrText);
    CFont* pOldFont = pDC->SelectObject(&m_font);
    pDC->DrawText(pFolder->m_strName, rcText, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
}

void CTkToolBox::DrawItem(CDC* pDC, int nFolder, CRect R, int nIndex, BOOL bOnlyImage)
{
    CTkOutBarItem* pItem = GetItem(nFolder, nIndex);
    if (pItem == NULL)
        return;
    // The saved state also holds the clip region, which the arrow exclusions below change and
    // RestoreDC brings back.
    int nSaved = pDC->SaveDC();
    pDC->SelectObject(&m_font);
    pDC->SetTextColor(m_clrText);
    pDC->SetBkMode(TRANSPARENT);
    if (m_bUpArrowShown)
        pDC->ExcludeClipRect(m_rcUpArrow);
    if (m_bDownArrowShown)
        pDC->ExcludeClipRect(m_rcDownArrow);
    // Filled before the icon and text, which would otherwise be covered.
    if (pItem->m_bSelected && !m_bAnimating && m_nSelItem >= 0) {
        CRect rcSel;
        GetIconRect(nFolder, m_nSelItem, rcSel);
        pDC->FillSolidRect(rcSel, tkAfxData.clr3DFaceLight);
        pDC->Draw3dRect(rcSel, tkAfxData.clr3DShadow, tkAfxData.clr3DHilight);
    }
    // the base's rows are as wide as the item; a toolbox row runs across the items area
    CRect rcRow;
    GetIconRect(nFolder, nIndex, rcRow);
    R.left = rcRow.left;
    R.right = rcRow.right;
    CImageList* pList = GetFolderImageList(nFolder, TRUE);
    if (pList != NULL && pList->GetSafeHandle() != NULL) {
        CTkIconHolder icon(pItem->m_nImage >= 0 ? pList->ExtractIcon(pItem->m_nImage) : NULL);
        // Without an icon the size is zero, so the text moves left into its place.
        CSize sizeIcon = icon.m_hIcon != NULL ? GetItemSize(nFolder, nIndex, 1) : CSize(0, 0);
        if (icon.m_hIcon != NULL)
            DrawItemIcon(pDC, CPoint(R.left + 2, R.top + (R.Height() - sizeIcon.cy) / 2), icon, pItem->m_bEnabled);
        if (!bOnlyImage)
            DrawItemText(pDC, CRect(R.left + 2 + sizeIcon.cx + m_nSmallTextGap, R.top, R.right, R.bottom), pItem->m_strText,
                         DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, pItem->m_bEnabled);
    }
    pDC->RestoreDC(nSaved);
}

void CTkToolBox::DrawIcon(CDC* pDC, int nIndex, int nFolder, BOOL bHighlight)
{
    CTkOutBarItem* pItem = GetItem(nFolder, nIndex);
    if (pItem == NULL)
        return;
    CRect R;
    GetIconRect(nFolder, nIndex, R);
    // Wipes the edge of an earlier highlight, so a call with bHighlight FALSE is enough to remove
    // it.
    pDC->Draw3dRect(R, m_clrBack, m_clrBack);
    if (bHighlight) {
        if (m_bHotItemPressed)
            pDC->Draw3dRect(R, tkAfxData.clr3DShadow, tkAfxData.clr3DHilight);
        else
            pDC->Draw3dRect(R, tkAfxData.clr3DHilight, tkAfxData.clr3DShadow);
    }
    CImageList* pList = GetFolderImageList(nFolder, TRUE);
    if (pList == NULL || pList->GetSafeHandle() == NULL || pItem->m_nImage < 0)
        return;
    CTkIconHolder icon(pList->ExtractIcon(pItem->m_nImage));
    CSize sizeIcon = GetItemSize(nFolder, nIndex, 1);
    DrawItemIcon(pDC, CPoint(R.left + 2, R.top + (R.Height() - sizeIcon.cy) / 2), icon, pItem->m_bEnabled);
}

void CTkToolBox::DrawScrollButton(CDC* pDC, CRect rect, UINT nType, UINT nState)
{
    CRect I;
    GetInsideRect(I);
    // The button keeps its left edge, grows one pixel up and down and ends 3 before the inside's
    // right: (100, 10, 116, 26) with an inside ending at 120 becomes (100, 9, 117, 27).
    rect.InflateRect(1, 2);
    rect.right = I.right - 2;
    rect.DeflateRect(1, 1);
    pDC->DrawFrameControl(rect, nType, nState);
    // Paints over the inner ring of the system's thicker border, leaving a thin edge like that of
    // the folder buttons.
    CRect rcInner = rect;
    rcInner.DeflateRect(1, 1);
    pDC->Draw3dRect(rcInner, tkAfxData.clr3DFace, tkAfxData.clr3DFace);
    if (nState & DFCS_PUSHED)
        pDC->Draw3dRect(rect, tkAfxData.clr3DShadow, tkAfxData.clr3DHilight);
    else
        pDC->Draw3dRect(rect, tkAfxData.clr3DHilight, tkAfxData.clr3DShadow);
}
