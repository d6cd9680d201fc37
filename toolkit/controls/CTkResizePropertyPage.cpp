/*
 * Connects a property page to the CTkResizeLayout base: the layout starts in OnInitDialog, follows
 * each WM_SIZE through RepositionControls, and ends in OnDestroy before the base class handles the
 * message.
 */
#include "CTkResizePropertyPage.h"

IMPLEMENT_DYNCREATE(CTkResizePropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CTkResizePropertyPage, CPropertyPage)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTkResizePropertyPage::CTkResizePropertyPage() : CTkResizeLayout(this, TK_RESIZE_NOGRIP) {}

// Whatever nFlags holds, TK_RESIZE_NOGRIP is added, so a caller cannot give a page a size grip.
CTkResizePropertyPage::CTkResizePropertyPage(UINT nIDTemplate, UINT nIDCaption, UINT nFlags)
    : CPropertyPage(nIDTemplate, nIDCaption), CTkResizeLayout(this, nFlags | TK_RESIZE_NOGRIP)
{
}

CTkResizePropertyPage::~CTkResizePropertyPage() {}

BOOL CTkResizePropertyPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitLayout();
    EnableToolTips(TRUE);
    return TRUE;
}

void CTkResizePropertyPage::OnSize(UINT nType, int cx, int cy)
{
    CPropertyPage::OnSize(nType, cx, cy);
    RepositionControls();
}

void CTkResizePropertyPage::OnGetMinMaxInfo(MINMAXINFO* pMMI) { FillMinMaxInfo(pMMI); }

void CTkResizePropertyPage::OnDestroy()
{
    OnLayoutDestroy();
    CPropertyPage::OnDestroy();
}
