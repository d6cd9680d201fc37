// The customize sheet's options page ("Optionen"): menu shadows, recently used commands first,
// full menus after a short delay, toolbar contents while dragging, tooltips and shortcut keys in
// them, the menu animation, and the reset of the personalised menus. The page starts from the
// options manager's record and, when the manager is enabled, hands its values back and stores
// them when it is destroyed.
#pragma once

#include <afxwin.h>

#include "CTkResizePropertyPage.h"

class CTkCustomizeContext;

class CTkCustOptions : public CTkResizePropertyPage {
    DECLARE_DYNAMIC(CTkCustOptions)
public:
    explicit CTkCustOptions(CTkCustomizeContext* pContext);
    ~CTkCustOptions() override;

    BOOL OnInitDialog() override;

    CTkCustomizeContext* m_pContext;
    CComboBox m_comboAnimation;
    CButton m_btnFullMenusAfterDelay;
    CButton m_btnAccelTips;
    BOOL m_bMenuShadows;
    BOOL m_bRecentlyUsedFirst;
    BOOL m_bToolBarTips;
    BOOL m_bFullMenusAfterDelay;
    BOOL m_bToolBarAccelTips;
    BOOL m_bFullWindowDrag;
    int m_nMenuAnimation;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Shortcut keys in tooltips need tooltips and the accelerator manager (it gives the key texts).
    void EnableAccelTips();

    afx_msg void OnChange();
    afx_msg void OnRecentlyUsed();
    afx_msg void OnToolTips();
    afx_msg void OnResetPersonal();
    DECLARE_MESSAGE_MAP()
};
