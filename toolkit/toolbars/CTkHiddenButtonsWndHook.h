// The hook on the owner of a toolbar whose chevron popup is open: the owner's caption stays active
// while the popup has the activation, and a command chosen in the popup reaches the owner again
// after the popup closed.
#pragma once

#include "CTkWndHook.h"

class CTkExpMenuWnd;

class CTkHiddenButtonsWndHook : public CTkWndHook {
public:
    CTkHiddenButtonsWndHook();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CTkExpMenuWnd* m_pPopup;
};
