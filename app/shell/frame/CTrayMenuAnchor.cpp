#include "CTrayMenuAnchor.h"

namespace {

// The anchor of the menu open now (the user-interface thread's; menus do not nest here).
CTrayMenuAnchor* g_pActive = NULL;
HWND g_hKeys = NULL;

} // namespace

CTrayMenuAnchor::CTrayMenuAnchor(CWnd* pOwner, POINT point) : m_hWnd(NULL), m_hHook(NULL), m_pOuter(g_pActive)
{
    HWND hOwner = pOwner != NULL ? pOwner->GetSafeHwnd() : NULL;
    // (a window entirely off the screen is never shown on the display, and a shown one is needed)
    m_hWnd = ::CreateWindowExA(WS_EX_TOOLWINDOW, "Static", "", WS_POPUP, point.x, point.y, 1, 1, hOwner, NULL,
                               AfxGetInstanceHandle(), NULL);
    if (m_hWnd != NULL) {
        ::ShowWindow(m_hWnd, SW_SHOW);
        ::SetForegroundWindow(m_hWnd);
        m_hHook = ::SetWindowsHookExA(WH_KEYBOARD_LL, &CTrayMenuAnchor::KeyboardHook, AfxGetInstanceHandle(), 0);
    } else if (hOwner != NULL) {
        ::SetForegroundWindow(hOwner);
    }
    g_pActive = this;
    g_hKeys = m_hWnd;
}

CTrayMenuAnchor::~CTrayMenuAnchor()
{
    if (m_hHook != NULL)
        ::UnhookWindowsHookEx(m_hHook);
    g_pActive = m_pOuter;
    g_hKeys = m_pOuter != NULL ? m_pOuter->m_hWnd : NULL;
    if (m_hWnd != NULL)
        ::DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CTrayMenuAnchor::KeyboardHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // Every key goes to the window of the program's own, where the menu's loop takes it (it takes
    // the thread's keys whatever window they are for), and nowhere else.
    const KBDLLHOOKSTRUCT* pKey = (const KBDLLHOOKSTRUCT*)lParam;
    if (nCode == HC_ACTION && g_hKeys != NULL && pKey != NULL &&
        (wParam == WM_KEYDOWN || wParam == WM_KEYUP || wParam == WM_SYSKEYDOWN || wParam == WM_SYSKEYUP)) {
        const bool bUp = wParam == WM_KEYUP || wParam == WM_SYSKEYUP;
        LPARAM lKey = 1 | ((LPARAM)(pKey->scanCode & 0xFF) << 16);
        if (pKey->flags & LLKHF_EXTENDED)
            lKey |= (LPARAM)1 << 24;
        if (bUp)
            lKey |= (LPARAM)0xC0000000;
        ::PostMessageA(g_hKeys, (UINT)wParam, (WPARAM)pKey->vkCode, lKey);
        return 1;
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}
