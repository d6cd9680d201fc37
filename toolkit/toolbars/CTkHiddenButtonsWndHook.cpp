/*
 * Watches the owner's messages for the popup: it keeps the caption active, ends the popup when a
 * command arrives and closes it after a colour popup.
 */
#include "CTkHiddenButtonsWndHook.h"

#include "CTkExpMenuWnd.h"

#include "TkControlMessages.h"

CTkHiddenButtonsWndHook::CTkHiddenButtonsWndHook() : m_pPopup(NULL) {}

LRESULT CTkHiddenButtonsWndHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCACTIVATE:
        return CTkWndHook::WindowProc(message, TRUE, lParam);
    case WM_COMMAND:
        if (m_pPopup != NULL && m_pPopup->m_hWnd != NULL) {
            HWND hHidden = m_pPopup->m_wndHidden.m_hWnd;
            HWND hChild = hHidden != NULL ? ::GetDlgItem(hHidden, LOWORD(wParam)) : NULL;
            // Commands from a control sitting in the hidden bar pass through and leave the popup
            // open.
            if (hChild == NULL) {
                // the popup goes first (with this hook); the command comes back to the owner
                ::PostMessageA(m_hWnd, WM_COMMAND, wParam, lParam);
                // This hook is a member of the popup and goes with it, so no member may be used
                // after this call.
                m_pPopup->DestroyWindow();
                return 0;
            }
        }
        break;
    case TKWM_COLOR_POPUP_CLOSED:
        if (m_pPopup != NULL && m_pPopup->m_hWnd != NULL)
            m_pPopup->PostMessage(WM_CLOSE);
        break;
    }
    return CTkWndHook::WindowProc(message, wParam, lParam);
}
