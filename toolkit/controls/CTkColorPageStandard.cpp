/*
 * Hosts the hexagon control and hands each colour it reports through TKWM_UPDATECOLOR to the owner
 * dialog, with no state of its own besides the owner pointer.
 */
#include "CTkColorPageStandard.h"

#include "CTkColorDialog.h"
#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkColorPageStandard, CPropertyPage)

BEGIN_MESSAGE_MAP(CTkColorPageStandard, CPropertyPage)
ON_MESSAGE(TKWM_UPDATECOLOR, OnUpdateColor)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTkColorPageStandard::CTkColorPageStandard(CTkColorDialog* pOwner)
    : CPropertyPage(IDD_TK_COLOR_STANDARD), m_pOwner(pOwner)
{
    // Keeps the sheet's Help button disabled for this page.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CTkColorPageStandard::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TK_COLOR_HEXAGON, m_wndHexagon);
}

BOOL CTkColorPageStandard::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    return TRUE;
}

LRESULT CTkColorPageStandard::OnUpdateColor(WPARAM wParam, LPARAM)
{
    // Without an owner the pick is dropped; the message still counts as handled.
    if (m_pOwner != NULL)
        m_pOwner->SetNewColor((COLORREF)wParam, FALSE);
    return 0;
}

void CTkColorPageStandard::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CTkMemDC dcMem(&dc, rc, tkAfxData.clr3DFace);
}

// OnPaint fills the whole client area, so nothing is erased beforehand.
BOOL CTkColorPageStandard::OnEraseBkgnd(CDC*) { return TRUE; }
