/*
 * Sees the hooked window's messages first, notes activation in a byte the caller owns, and passes
 * all but message 0x0313 on to CTkWndHook.
 */
#include "CTkCustomizeMainHook.h"

namespace {
const UINT kSwallowed = 0x0313; // the taskbar's system-menu request
}

CTkCustomizeMainHook::CTkCustomizeMainHook(BYTE* pbAppActive) : m_pbAppActive(pbAppActive) {}

LRESULT CTkCustomizeMainHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATEAPP && m_pbAppActive != NULL)
        *m_pbAppActive = (BYTE)(wParam != 0);
    else if (message == kSwallowed)
        return 0;
    return CTkWndHook::WindowProc(message, wParam, lParam);
}
