// A dialog the user can resize (when its template has a thick frame): its controls follow their
// anchors, a size grip sits in the bottom-right corner and the placement can be kept.
#pragma once

#include <afxwin.h>

#include "CTkResizeLayout.h"

class CTkResizeDialog : public CDialog, public CTkResizeLayout {
    DECLARE_DYNCREATE(CTkResizeDialog)
public:
    // Binds the engine to the dialog like the other constructor (no flags).
    CTkResizeDialog();
    CTkResizeDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL, UINT nFlags = 0);
    ~CTkResizeDialog() override;

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pMMI);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
