/*
 * Forwards control events to the owner by synchronous message, so the owner's answers to
 * comparisons, row heights and keys return through the handler. The menu events instead meet in
 * one popup routine whose command goes to the main window.
 */
#include "CBrowserViewList.h"

#include "BrowseMenus.h"

CBrowserViewList::CBrowserViewList(HWND hControl, BOOL bAttachEvents, HWND hOwner)
    : CBrowserConfigList(hControl, bAttachEvents, hOwner)
{
}

LRESULT CBrowserViewList::SendToOwner(UINT nMsg, LPARAM lParam)
{
    return SendMessageA(GetOwner(), nMsg, 0, lParam);
}

void CBrowserViewList::TrackViewMenu(POINT ptScreen)
{
    CWnd* pMain = AfxGetMainWnd();
    HMENU hMenu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_BROWSE_VIEW_MENU));
    if (hMenu == NULL)
        return;
    HMENU hPopup = GetSubMenu(hMenu, 0);
    // Without TPM_RETURNCMD the choice arrives at the main window as WM_COMMAND; with no main
    // window the menu is only loaded and destroyed.
    if (hPopup != NULL && pMain != NULL)
        TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, 0, pMain->GetSafeHwnd(), NULL);
    DestroyMenu(hMenu);
}

void CBrowserViewList::OnMouseClick(LPARAM lParam)
{
    const BRMOUSE* pMouse = (const BRMOUSE*)lParam;
    if (pMouse == NULL || pMouse->button != BRBUTTON_RIGHT)
        return;
    POINT pt = {pMouse->x, pMouse->y};
    // TrackPopupMenu needs screen coordinates, so the control-relative point is converted.
    ClientToScreen(GetControl(), &pt);
    TrackViewMenu(pt);
}

void CBrowserViewList::OnSelChange(LPARAM lParam) { SendToOwner(WM_BROWSE_SELCHANGE, lParam); }
LRESULT CBrowserViewList::OnCompareRows(LPARAM lParam)
{
    return m_compareHandler ? m_compareHandler(lParam) : SendToOwner(WM_BROWSE_COMPARE, lParam);
}
void CBrowserViewList::OnSortChanged() { SendToOwner(WM_BROWSE_SORTCHANGED, 0); }
LRESULT CBrowserViewList::OnMeasureRow(LPARAM lParam) { return SendToOwner(WM_BROWSE_ROWHEIGHT, lParam); }

LRESULT CBrowserViewList::OnKey(BOOL bKeyDown, LPARAM lParam)
{
    // The virtual key fills the low word and the message the high: VK_RETURN (0x0D) pressed gives
    // 0x0100000D, released 0x0101000D.
    DWORD dwKey = MAKELONG(LOWORD((DWORD)lParam), bKeyDown ? WM_KEYDOWN : WM_KEYUP);
    return SendToOwner(WM_BROWSE_KEY, (LPARAM)dwKey);
}

void CBrowserViewList::OnContextMenu()
{
    POINT pt;
    GetCursorPos(&pt);
    TrackViewMenu(pt);
}
