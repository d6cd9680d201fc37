// A docking window whose child is a tab control with its tabs at the bottom (control 12320). The
// tab control tells the bar before and after its selection changes; the bar hands both on to its
// operations, which a bar built on this one overrides.
#pragma once

#include "CTkDockWindow.h"
#include "CTkTabCtrl.h"

class CTkTabCtrlBar : public CTkDockWindow {
    DECLARE_DYNAMIC(CTkTabCtrlBar)
public:
    CTkTabCtrlBar();
    ~CTkTabCtrlBar() override;

    virtual CTkTabCtrl& GetTabCtrl() { return m_wndTabCtrl; }
    // wParam the tab control's id, lParam the tab control; the answer is not used.
    virtual LRESULT OnSelChange(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSelChanging(WPARAM wParam, LPARAM lParam);

    CTkTabCtrl m_wndTabCtrl;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnTabSelChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabSelChanging(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
