// The colour dialog's page "Standard": the hexagon of standard colours.
#pragma once

#include <afxdlgs.h>

#include "CTkColorHexagonCtrl.h"

class CTkColorDialog;

class CTkColorPageStandard : public CPropertyPage {
    DECLARE_DYNAMIC(CTkColorPageStandard)
public:
    explicit CTkColorPageStandard(CTkColorDialog* pOwner);

    BOOL OnInitDialog() override;

    // The page neither creates nor deletes the dialog, which must outlive it. NULL is allowed.
    CTkColorDialog* m_pOwner;
    // Has no window until DoDataExchange attaches it to the template's control during
    // OnInitDialog.
    CTkColorHexagonCtrl m_wndHexagon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg LRESULT OnUpdateColor(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
