// The toolbar inside the chevron popup that shows the buttons its source toolbar hid for room
// (and the popup's one-button "Anpassen..." bar). Always drawn flat, on the popup's face.
#pragma once

#include "CTkToolBar.h"

class CTkExpMenuWnd;

class CTkHiddenButtonsToolbar : public CTkToolBar {
public:
    CTkHiddenButtonsToolbar();

    COLORREF GetBackgroundColor() const override;
    BOOL IsFullWindowDrag() override { return TRUE; }
    BOOL IsFlatDrawn() const override { return TRUE; }
    BOOL IsExpandButtonEnabled() override { return FALSE; }
    // The colour popup also tells the toolbar the buttons come from.
    CTkBarColorPopupWnd* CreateColorPopup(TK_DROPDOWN* pRecord, CRect rect) override;

    CTkExpMenuWnd* m_pPopup;

protected:
    // The popup lays the bar out in its own width, never in a floating bar's remembered one.
    afx_msg LRESULT OnDeferredLayout(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
