/*
 * Watches the messages of one shadow's owner. Once the owner has handled a message, its
 * destruction hands the shadow back to the manager, and a move or resize posts TKWM_SHADOW_REPLACE
 * to the shadow's window.
 */
#include "CTkShadowOwnerHook.h"

#include "CTkShadowWnd.h"
#include "CTkShadowWndManager.h"

CTkShadowOwnerHook::CTkShadowOwnerHook(CTkShadowWnd* pShadow) : m_pShadow(pShadow) {}

CTkShadowOwnerHook::~CTkShadowOwnerHook()
{
    if (m_hWnd != NULL)
        HookWindow((HWND)NULL);
}

LRESULT CTkShadowOwnerHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CTkShadowWnd* pShadow = m_pShadow;
    LRESULT lResult = CTkWndHook::WindowProc(message, wParam, lParam);
    if (message == WM_DESTROY) {
        // Releasing deletes this hook: nothing of it is used afterwards.
        theShadowWndManager.ReleaseShadow(pShadow);
    } else if (message == WM_WINDOWPOSCHANGED && lParam != 0) {
        const WINDOWPOS* pwp = (const WINDOWPOS*)lParam;
        // A change of z-order or visibility alone carries both flags and needs no new place.
        if ((pwp->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) && pShadow->m_hWnd != NULL)
            ::PostMessageA(pShadow->m_hWnd, TKWM_SHADOW_REPLACE, 0, 0);
    }
    return lResult;
}
