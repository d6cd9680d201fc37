/*
 * Paints the name given at construction, centred and grey; DT_NOPREFIX keeps an ampersand in it
 * visible.
 */
#include "CPlaceholderView.h"

IMPLEMENT_DYNAMIC(CPlaceholderView, CView)

void CPlaceholderView::OnDraw(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_WINDOW));
    CFont* pOldFont = (CFont*)pDC->SelectStockObject(DEFAULT_GUI_FONT);
    pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(m_strName, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(pOldFont);
}
