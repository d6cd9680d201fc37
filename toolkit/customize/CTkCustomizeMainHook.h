// The customize sheet's watch on the program's main window while the sheet runs: it notes when
// the program loses and regains activation (WM_ACTIVATEAPP) and swallows message 0x0313.
#pragma once

#include "CTkWndHook.h"

class CTkCustomizeMainHook : public CTkWndHook {
public:
    // pbAppActive follows wParam of WM_ACTIVATEAPP.
    explicit CTkCustomizeMainHook(BYTE* pbAppActive);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BYTE* m_pbAppActive;
};
