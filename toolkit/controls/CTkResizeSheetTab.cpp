/*
 * Lets the tab control paint itself into a memory device context instead of straight onto the
 * screen.
 */
#include "CTkResizeSheetTab.h"

#include "CTkGlobalData.h"
#include "CTkMemDC.h"

IMPLEMENT_DYNAMIC(CTkResizeSheetTab, CTabCtrl)

BEGIN_MESSAGE_MAP(CTkResizeSheetTab, CTabCtrl)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CTkResizeSheetTab::CTkResizeSheetTab() : m_clrBack(tkAfxData.clr3DFace) {}

CTkResizeSheetTab::~CTkResizeSheetTab() {}

// Nothing is erased on the screen, since OnPaint covers the whole client rectangle.
BOOL CTkResizeSheetTab::OnEraseBkgnd(CDC*) { return TRUE; }

void CTkResizeSheetTab::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    CTkMemDC memDC(&dc, rect, m_clrBack);
    DefWindowProc(WM_PAINT, (WPARAM)memDC.GetSafeHdc(), 0);
}
