// A property sheet the user can resize: a thick frame and a size grip, the buttons stay in the
// bottom-right corner, the tab control and the pages grow with the sheet, the system menu offers
// Restore, Size, Minimize and Maximize, and the tab control is painted without flicker.
#pragma once

#include <afxdlgs.h>

#include "CTkResizeLayout.h"
#include "CTkResizeSheetTab.h"

class CTkResizePropertySheet : public CPropertySheet, public CTkResizeLayout {
    DECLARE_DYNCREATE(CTkResizePropertySheet)
public:
    CTkResizePropertySheet();
    explicit CTkResizePropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0, UINT nFlags = 0);
    ~CTkResizePropertySheet() override;

    BOOL OnInitDialog() override;

    CTkResizeSheetTab m_tabCtrl;

protected:
    // Texts of the system-menu items the sheet adds when the top-level window's menu lacks them.
    void AddSizingMenuItems();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pMMI);
    afx_msg void OnDestroy();
    afx_msg BOOL OnPageSetActive(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
