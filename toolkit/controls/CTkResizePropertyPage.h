// A property page whose controls follow its size (the resizable sheet sizes its pages); never
// with a size grip.
#pragma once

#include <afxdlgs.h>

#include "CTkResizeLayout.h"

class CTkResizePropertyPage : public CPropertyPage, public CTkResizeLayout {
    DECLARE_DYNCREATE(CTkResizePropertyPage)
public:
    CTkResizePropertyPage();
    CTkResizePropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, UINT nFlags = 0);
    ~CTkResizePropertyPage() override;

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pMMI);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
