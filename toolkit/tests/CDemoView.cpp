/*
 * Fills the client area with the window colour and, if the view has a document, writes its title
 * at the top left.
 */
#include "CDemoView.h"

IMPLEMENT_DYNCREATE(CDemoView, CView)

CDemoView::CDemoView() {}

void CDemoView::OnDraw(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(rect, ::GetSysColor(COLOR_WINDOW));
    CDocument* pDoc = GetDocument();
    if (pDoc == NULL)
        return;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    // The old font goes back into the DC below; the stock font is not deleted.
    CFont* pOld = pDC->SelectObject(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    rect.DeflateRect(8, 8);
    pDC->DrawText(pDoc->GetTitle(), rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(pOld);
}
