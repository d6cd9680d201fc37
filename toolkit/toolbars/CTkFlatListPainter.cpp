/*
 * Paints a command list in colours of the toolkit table. Paint prepares the empty background and
 * the icon column in a memory DC and has the list box draw into it; DrawItem draws one row on the
 * DC it is handed. A row's item data is its command id, and 0 marks a category, which gets an
 * arrow in place of a picture.
 */
#include "CTkFlatListPainter.h"

#include "CTkGlobalData.h"
#include "CTkImageManager.h"
#include "CTkMemDC.h"

namespace {

// The table starts at colour 30, so Toolkit(41) reads entry 11; an index below 30 would read
// before the array.
COLORREF Toolkit(int nIndex) { return tkAfxData.clrToolkit[nIndex - 30]; }

} // namespace

void CTkFlatListPainter::DrawItem(LPDRAWITEMSTRUCT lpDIS, CListBox* pList, int cxIconColumn)
{
    // An empty list box reports item -1 when it has the focus; there is no text to fetch then.
    if (lpDIS == NULL || pList == NULL || (int)lpDIS->itemID < 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect(lpDIS->rcItem);
    pDC->FillSolidRect(&rect, Toolkit(41));
    pDC->FillSolidRect(rect.left, rect.top, cxIconColumn, rect.Height(), Toolkit(30));
    CFont* pOldFont = pDC->SelectObject(pList->GetFont());
    const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    if (bSelected) {
        pDC->FillSolidRect(&rect, Toolkit(31));
        pDC->Draw3dRect(&rect, Toolkit(32), Toolkit(32));
    }
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF clrOld = pDC->SetTextColor(Toolkit(bSelected ? 45 : 44));

    CString strText;
    pList->GetText((int)lpDIS->itemID, strText);
    // The right margin keeps long texts off the category arrow: in a row from 0 to 200 with a 22
    // pixel column the text runs from 28 to 178 and the arrow starts at 189.
    CRect rectText(rect.left + cxIconColumn + 6, rect.top, rect.right - cxIconColumn, rect.bottom);
    CRect rectMeasure = rectText;
    pDC->DrawText(strText, &rectMeasure, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    pDC->DrawText(strText, &rectText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);

    UINT nCmd = (UINT)lpDIS->itemData;
    CTkIconRecord* pRecord = nCmd != 0 ? TkGetImageManager().Lookup(nCmd, TRUE) : NULL;
    if (pRecord != NULL && pRecord->hNormal != NULL) {
        int x = rect.left + (cxIconColumn - 16) / 2;
        int y = rect.top + (rect.Height() - 16) / 2;
        if (bSelected) {
            if (HICON hShadow = pRecord->GetShadow())
                pDC->DrawState(CPoint(x + 1, y + 1), CSize(16, 16), hShadow, DST_ICON);
            pDC->DrawState(CPoint(x - 1, y - 1), CSize(16, 16), pRecord->hNormal, DST_ICON);
        } else {
            // Full-colour mode, or a record that gives no faded icon, falls back to the normal
            // one.
            HICON hIcon = tkAfxData.bFullColorIcons ? NULL : pRecord->GetFaded();
            if (hIcon == NULL)
                hIcon = pRecord->hNormal;
            pDC->DrawState(CPoint(x, y), CSize(16, 16), hIcon, DST_ICON);
        }
    } else if (nCmd == 0) {
        // a category: an arrow pointing right at the item's end
        int x = rect.right - 11;
        // Column heights, each starting one pixel lower: the first covers rows 6 to 14, the last
        // only row 10, the tip.
        static const int kLines[5] = {9, 7, 5, 3, 1};
        for (int i = 0; i < 5; i++)
            pDC->FillSolidRect(x + i, rect.top + 6 + i, 1, kLines[i], Toolkit(44));
    }
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
}

void CTkFlatListPainter::Paint(CListBox* pList, int cxIconColumn)
{
    CPaintDC dc(pList);
    CRect rect;
    pList->GetClientRect(&rect);
    CTkMemDC memDC(&dc, rect, Toolkit(41));
    memDC.FillSolidRect(0, 0, cxIconColumn, rect.Height(), Toolkit(30));
    // With a DC in wParam the list box draws there instead of starting a paint of its own.
    pList->DefWindowProc(WM_PAINT, (WPARAM)memDC.m_hDC, 0);
}
