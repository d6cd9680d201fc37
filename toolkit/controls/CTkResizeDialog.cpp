/*
 * Connects a dialog's messages to the layout engine: initialisation starts it, WM_SIZE moves the
 * controls and WM_DESTROY saves the placement.
 */
#include "CTkResizeDialog.h"

IMPLEMENT_DYNCREATE(CTkResizeDialog, CDialog)

BEGIN_MESSAGE_MAP(CTkResizeDialog, CDialog)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTkResizeDialog::CTkResizeDialog() : CTkResizeLayout(this, 0) {}

CTkResizeDialog::CTkResizeDialog(UINT nIDTemplate, CWnd* pParentWnd, UINT nFlags)
    : CDialog(nIDTemplate, pParentWnd), CTkResizeLayout(this, nFlags)
{
}

CTkResizeDialog::~CTkResizeDialog() {}

BOOL CTkResizeDialog::OnInitDialog()
{
    // InitLayout reads this flag, so it has to be set before.
    if (!(GetStyle() & WS_THICKFRAME))
        SetFlag(TK_RESIZE_NOGRIP);
    CDialog::OnInitDialog();
    // Drops earlier items: a derived dialog anchors its controls after this OnInitDialog.
    InitLayout();
    EnableToolTips(TRUE);
    return TRUE;
}

void CTkResizeDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    RepositionControls();
}

void CTkResizeDialog::OnGetMinMaxInfo(MINMAXINFO* pMMI) { FillMinMaxInfo(pMMI); }

void CTkResizeDialog::OnDestroy()
{
    // Comes first, while the window can still report its placement.
    OnLayoutDestroy();
    CDialog::OnDestroy();
}
