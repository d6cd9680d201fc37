/*
 * Runs a popup menu until the user has chosen and returns the command. TrackPopupMenu only packs
 * its exclusion rectangle for TrackPopupMenuEx, which enters window and menu in MFC's thread
 * state, closes the hooked popups, tracks, and then either starts over or posts the command.
 */
#include "CTkPopupMenu.h"

#include <AfxThreadState.h>
#include <AfxWinState.h>

#include "CTkCustomizeManager.h"
#include "CTkMenuPopupHook.h"
#include "TkMenuState.h"

CTkPopupMenu::CTkPopupMenu() { tkMenuState.bPopupActive = 1; }

CTkPopupMenu::~CTkPopupMenu()
{
    tkMenuState.bPopupActive = 0;
    DestroyMenu();
}

UINT CTkPopupMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRectExclude, BOOL bNotify)
{
    TPMPARAMS tpm = {};
    tpm.cbSize = sizeof(TPMPARAMS);
    if (lpRectExclude != NULL)
        tpm.rcExclude = *lpRectExclude;
    return TrackPopupMenuEx(nFlags, x, y, pWnd, &tpm, bNotify);
}

UINT CTkPopupMenu::TrackPopupMenuEx(UINT nFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm, BOOL bNotify)
{
    HWND hWnd = pWnd != NULL ? pWnd->m_hWnd : NULL;
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    DWORD nSide = tkMenuState.nTrackButtonSide;
    HWND hOldTrackingWindow = pState->m_hTrackingWindow;
    HMENU hOldTrackingMenu = pState->m_hTrackingMenu;
    // The old values are put back after tracking, so that one tracking call can run inside
    // another.
    pState->m_hTrackingWindow = hWnd;
    pState->m_hTrackingMenu = m_hMenu;

    // Other popups close, and what is waiting happens, before this one opens.
    POSITION pos = tkMenuState.listPopupHooks.GetHeadPosition();
    while (pos != NULL) {
        CTkMenuPopupHook* pHook = tkMenuState.listPopupHooks.GetNext(pos);
        if (pHook->m_hWnd != NULL)
            ::PostMessageA(pHook->m_hWnd, WM_CLOSE, 0, 0);
    }
    // The WM_CLOSE messages above are only posted and take effect as this loop pumps them. It ends
    // with an empty queue or when AfxPumpMessage meets WM_QUIT.
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
        if (!AfxPumpMessage())
            break;
    }

    UINT nResult = (UINT)::TrackPopupMenuEx(m_hMenu, nFlags | TPM_RETURNCMD, x, y, hWnd, lptpm);
    pState->m_hTrackingWindow = hOldTrackingWindow;
    pState->m_hTrackingMenu = hOldTrackingMenu;

    // The window is told by SendMessage, so it has dealt with the command before the menu opens
    // again with the same button side.
    if (nResult == TK_SHOW_FULL_MENUS) {
        tkMenuState.nTrackButtonSide = nSide;
        ::SendMessageA(hWnd, WM_COMMAND, TK_SHOW_FULL_MENUS, 0);
        return TrackPopupMenuEx(nFlags, x, y, pWnd, lptpm, bNotify);
    }
    if (bNotify && nResult != 0)
        ::PostMessageA(hWnd, WM_COMMAND, nResult, 0);
    return nResult;
}

CTkPopupMenu* CTkPopupMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

CTkPopupMenu* CTkPopupMenu::FromHandle(HMENU hMenu) { return static_cast<CTkPopupMenu*>(CMenu::FromHandle(hMenu)); }
