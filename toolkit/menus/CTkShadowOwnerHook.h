// The hook on a window that casts a shadow: the shadow follows the window's moves and goes back to
// the pool when the window is destroyed.
#pragma once

#include "CTkWndHook.h"

class CTkShadowWnd;

class CTkShadowOwnerHook : public CTkWndHook {
public:
    explicit CTkShadowOwnerHook(CTkShadowWnd* pShadow);
    ~CTkShadowOwnerHook() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CTkShadowWnd* m_pShadow;
};
