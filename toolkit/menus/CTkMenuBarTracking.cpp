// CTkMenuBar's tracking: the keyboard mode, the popups with their message filter, the mouse.
#include "CTkMenuBar.h"
#include "CTkMenuBarPrivate.h"

#include <afxpriv.h>

#include <algorithm>
#include <climits>

#include "CTkButtonDesc.h"
#include "CTkCommandCategory.h"
#include "CTkCrc32.h"
#include "CTkCustomizeManager.h"
#include "CTkToolsManager.h"
#include "CTkGlobalData.h"
#include "CTkMBarMDIWndHook.h"
#include "CTkMBarWndHook.h"
#include "CTkMemDC.h"
#include "CTkMenuItemInfo.h"
#include "CTkMenuBarFrameButton.h"
#include "CTkMenuBarIconItem.h"
#include "CTkMenuBarTextItem.h"
#include "CTkPopupMenu.h"
#include "TkDrawing.h"
#include "TkMenuState.h"
#include "TkOSVersion.h"
#include "ToolkitResource.h"

namespace {

// The message filter of the menu bar whose popup loop runs (thread-local in effect: the user
// interface has one thread).
struct TkMenuBarFilter {
    // Set only while a popup loop runs; the filter procedure passes messages on when it is NULL.
    CTkMenuBar* pBar;
    HHOOK hHook;
    // Counts running Track calls: the step from 0 to 1 installs the hook, the step back to 0
    // removes it.
    int nNesting;
};
TkMenuBarFilter tkMenuBarFilter = {NULL, NULL, 0};

LRESULT CALLBACK TkMenuBarMsgFilterProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // FALSE tells the bar that mouse positions of the menu loop are already screen coordinates.
    // Answering 1 keeps the message from the menu.
    if (nCode == MSGF_MENU && tkMenuBarFilter.pBar != NULL &&
        tkMenuBarFilter.pBar->OnTrackingMessage((MSG*)lParam, FALSE))
        return 1;
    return ::CallNextHookEx(tkMenuBarFilter.hHook, nCode, wParam, lParam);
}

// Virtual-key codes of the digit row and the letters equal their uppercase ASCII codes, which lets
// TranslateFrameMessage compare them with mnemonics. Numeric keypad keys have other codes and fail
// here.
BOOL IsAlphaNumericKey(WPARAM vk) { return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'); }

} // namespace

// ---- tracking: keyboard mode, popups, mouse ----------------------------------------------------

CWnd* CTkMenuBar::GetOwnerFrame() const
{
    CWnd* pOwner = GetOwner();
    // An owner that is no frame is passed over for the top-level frame, then the parent. The
    // answer can still be NULL.
    if (pOwner == NULL || !pOwner->IsFrameWnd())
        pOwner = GetTopLevelFrame();
    return pOwner != NULL ? pOwner : GetParent();
}

void CTkMenuBar::SetShowMnemonics(BOOL bShow)
{
    // Both sides are reduced to true or false, and the bar repaints only on a real change, since
    // each mouse button message of the frame comes through here.
    if ((tkMenuState.bShowMnemonics != 0) != (bShow != 0)) {
        tkMenuState.bShowMnemonics = bShow ? 1 : 0;
        Invalidate();
    }
}

int CTkMenuBar::HitVisible(CPoint point, int nSelector)
{
    int items[kMaxItems];
    int n = GetVisibleItems(items, nSelector);
    // An empty list must end here, because the hit test takes pointers to the first and the last
    // entry, both inclusive.
    if (n == 0)
        return -1;
    return HitTestItem(point, items, items + n - 1);
}

BOOL CTkMenuBar::TranslateFrameMessage(MSG* pMsg)
{
    UINT message = pMsg->message;
    WPARAM vk = pMsg->wParam;
    BOOL bKey = message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
    // The range spans press, release and double click of the left, right and middle buttons, but
    // neither moves nor the wheel.
    BOOL bButton = message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK;
    // Only keys and mouse buttons concern the bar: every other message of the frame's thread goes
    // by without the keys' state (each key asks the system once under Wine).
    if (!bKey && !bButton)
        return FALSE;
    if (m_hWnd == NULL || !IsWindowVisible())
        return FALSE;
    // With Shift or Ctrl held the key belongs to the frame, so combinations such as Shift+F10
    // never start the keyboard mode.
    if (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0)
        return FALSE;
    // Bit 29 of lParam is set when Alt is held with the key. F10 alone also arrives as
    // WM_SYSKEYDOWN, but with the bit clear.
    m_bAltDown = ::GetKeyState(VK_MENU) < 0 || (message == WM_SYSKEYDOWN && (pMsg->lParam & (1 << 29)));
    // F10 is left out of this range because it toggles the keyboard mode below.
    if (bKey && ((vk >= VK_F1 && vk <= VK_F9) || vk == VK_F11))
        return FALSE;
    if (message == WM_SYSKEYDOWN && (pMsg->lParam & (1 << 29)))
        SetShowMnemonics(TRUE);
    if (bButton) {
        // A click elsewhere ends tracking. One on the bar keeps the state for the bar's own mouse
        // handlers. Either way the click goes on to its window.
        if (pMsg->hwnd != m_hWnd && m_nTrackingState > 0)
            SetTrackingState(0, -1);
        SetShowMnemonics(FALSE);
        return FALSE;
    }
    if (!bKey)
        return FALSE;
    // The mode toggles on release, yet the press is consumed too, so that the system's own menu
    // mode does not start beside the bar's. Alt+F10 is not taken as F10.
    if (vk == VK_MENU || (vk == VK_F10 && !m_bAltDown)) {
        if (message == WM_SYSKEYUP)
            ToggleKeyboardMode();
        return TRUE;
    }
    if (message == WM_SYSKEYUP)
        return FALSE;
    if (m_nTrackingState == 1) {
        switch (vk) {
        case VK_RETURN:
        case VK_SPACE:
        case VK_UP:
        case VK_DOWN:
            TrackPopup(m_nHotItem);
            return TRUE;
        case VK_ESCAPE:
            SetTrackingState(0, -1);
            SetShowMnemonics(FALSE);
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
            SetHotItem(GetNextItem(m_nHotItem, vk == VK_LEFT));
            return TRUE;
        }
    }
    // Alt with a letter or digit works without the keyboard mode; a bare one counts only inside
    // it, otherwise typing would open menus.
    if ((m_bAltDown || m_nTrackingState == 1) && IsAlphaNumericKey(vk)) {
        int items[kMaxItems];
        int n = GetVisibleItems(items, 1);
        for (int k = 0; k < n; k++) {
            TCHAR ch = 0;
            // CharUpperA converts a single character when the upper part of its argument is zero,
            // hence the cast through BYTE, which prevents sign extension. For "&file" it turns f
            // into F, which equals the key code of F.
            if (Item(items[k])->GetMnemonic(ch) && (WPARAM)(BYTE)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)(BYTE)ch) == vk) {
                TrackPopup(items[k]);
                return TRUE;
            }
        }
        // In keyboard mode an unmatched bare key is eaten with a beep, so it does not reach the
        // window that has the focus. With Alt it goes on to the frame.
        if (m_nTrackingState == 1 && !m_bAltDown) {
            ::MessageBeep(0);
            return TRUE;
        }
    }
    return FALSE;
}

void CTkMenuBar::SetTrackingState(int nState, int nItem)
{
    // An unchanged state ignores nItem as well. TrackPopup therefore has to leave state 2 between
    // two popups, or m_nTrackedItem would stay on the first title.
    if (nState == m_nTrackingState)
        return;
    if (nState == 0)
        nItem = -1;
    SetHotItem(nItem);
    if (nState == 2) {
        // Each popup starts with no Escape seen and both arrows moving between titles, until
        // OnMenuSelect reports a highlighted submenu.
        m_bEscape = 0;
        m_bLeftArrow = m_bRightArrow = 1;
        m_nTrackedItem = nItem;
    }
    m_nTrackingState = nState;
}

void CTkMenuBar::ToggleKeyboardMode()
{
    // Nothing happens in state 2, so the toggle does not disturb an open popup.
    if (m_nTrackingState == 0) {
        m_bOverFrameButtons = 0;
        SetTrackingState(1, m_nHotItem >= 0 ? m_nHotItem : 1);
    } else if (m_nTrackingState == 1) {
        SetTrackingState(0, -1);
    }
}

int CTkMenuBar::GetNextItem(int nItem, BOOL bPrev) const
{
    int items[kMaxItems];
    int n = GetVisibleItems(items, 1);
    if (n == 0)
        return -1;
    // With items 1, 2 and 3 visible, the next after 3 is (2 + 1) % 3 = 0, item 1, and the one
    // before 1 is (0 + 3 - 1) % 3 = 2, item 3. Adding n keeps the index from going negative.
    for (int k = 0; k < n; k++) {
        if (items[k] >= nItem)
            return bPrev ? items[(k + n - 1) % n] : items[(k + 1) % n];
    }
    return items[0];
}

// Blocks until the last popup has closed. Each pass of the loop runs one popup; while it is open,
// the message filter calls OnTrackingMessage, whose TrackNext leaves the following title in
// m_nNextItem and makes the popup end.
void CTkMenuBar::TrackPopup(int nItem)
{
    tkMenuState.bOutsideMenuBarLoop = 0;
    tkMenuState.bFullMenusRequested = 0;
    CTkPopupMenu popup; // cool menus treat the popups as the toolkit's while it exists
    popup.Attach(m_hMenu);
    while (nItem >= 0 && nItem < m_arrItems.GetSize()) {
        m_nOpeningItem = nItem;
        // Cleared before the popup opens, so one that closes without a call of TrackNext ends the
        // loop.
        m_nNextItem = -1;
        SetPressedItem(nItem);
        SetTrackingState(2, nItem);
        // Only the outermost loop hooks the thread; a nested one shares its hook and its bar.
        if (tkMenuBarFilter.nNesting++ == 0) {
            tkMenuBarFilter.pBar = this;
            tkMenuBarFilter.hHook =
                ::SetWindowsHookExA(WH_MSGFILTER, TkMenuBarMsgFilterProc, NULL, ::GetCurrentThreadId());
        }
        m_nTrackNesting++;
        Item(nItem)->Track();
        m_nTrackNesting--;
        if (--tkMenuBarFilter.nNesting == 0) {
            if (tkMenuBarFilter.hHook != NULL)
                ::UnhookWindowsHookEx(tkMenuBarFilter.hHook);
            tkMenuBarFilter.hHook = NULL;
            tkMenuBarFilter.pBar = NULL;
        }
        if (m_hWnd == NULL || !::IsWindow(m_hWnd))
            break; // the bar went with its frame while the popup was open
        SetPressedItem(-1);
        // Escape falls back to the keyboard mode with the title still hot, any other end to no
        // tracking. Leaving state 2 here also lets the next pass record its own title. A nested
        // loop leaves the state to the outer one.
        if (m_nTrackNesting == 0)
            SetTrackingState(m_bEscape ? 1 : 0, nItem);
        nItem = m_nNextItem;
        m_nOpeningItem = nItem;
        // Paints the released title now, before the next popup's loop takes over.
        UpdateWindow();
    }
    // OnTrackingMessage starts this timer on the owner frame, so it has to be stopped there if the
    // popup ends while it runs.
    if (m_bExpandTimer) {
        CWnd* pOwner = GetOwnerFrame();
        if (pOwner != NULL)
            pOwner->KillTimer(m_nExpandTimerId);
        m_bExpandTimer = 0;
    }
    tkMenuState.bFullMenusRequested = 0;
    m_nOpeningItem = -1;
    // The local object only borrows the menu handle; detaching it leaves the menu with the bar.
    popup.Detach();
    tkMenuState.bOutsideMenuBarLoop = 1;
}

void CTkMenuBar::TrackNext(int nItem)
{
    // The title whose popup is open needs no change, and cancelling would only close it.
    if (nItem == m_nTrackedItem)
        return;
    CWnd* pOwner = GetOwnerFrame();
    // WM_CANCELMODE ends the menu loop, after which TrackPopup reads m_nNextItem. As the message
    // is posted, setting the item afterwards is still in time.
    if (pOwner != NULL)
        pOwner->PostMessage(WM_CANCELMODE);
    m_nNextItem = nItem;
}

DWORD CTkMenuBar::GetDockSide() const
{
    // Floating wins over any side bits that are still set; the popups then drop below the titles.
    if (m_dwStyle & CBRS_FLOATING)
        return CBRS_ALIGN_TOP;
    if (m_dwStyle & CBRS_ALIGN_BOTTOM)
        return CBRS_ALIGN_BOTTOM;
    if (m_dwStyle & CBRS_ALIGN_TOP)
        return CBRS_ALIGN_TOP;
    if (m_dwStyle & CBRS_ALIGN_LEFT)
        return CBRS_ALIGN_LEFT;
    if (m_dwStyle & CBRS_ALIGN_RIGHT)
        return CBRS_ALIGN_RIGHT;
    // With none of the four side bits set this gives 0, which CalcTrackingPos treats like top or
    // bottom.
    return m_dwStyle & CBRS_ALIGN_ANY;
}

// Takes the item in screen coordinates. The excluded rectangle keeps the popup off its title when
// the system has to move it to fit the screen.
void CTkMenuBar::CalcTrackingPos(CPoint* pPoint, const CRect& rcItem, TPMPARAMS* pTPM, UINT* pnFlags)
{
    pTPM->cbSize = sizeof(TPMPARAMS);
    CRect rcExclude = rcItem;
    if (tkAfxData.bFlatLook)
        rcExclude.DeflateRect(1, 1);
    DWORD dwSide = GetDockSide();
    // On a side bar the popup opens beside the title, and without TPM_VERTICAL the system favours
    // the horizontal placement. An item from (10, 0) to (60, 20) gives (59, 0) here, but (10, 19)
    // on a horizontal bar.
    if (dwSide & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) {
        *pPoint = CPoint(rcItem.right - 1, rcItem.top);
        if (tkAfxData.bFlatLook)
            rcExclude.left += 4;
        *pnFlags &= ~TPM_VERTICAL;
    } else {
        *pPoint = CPoint(rcItem.left, rcItem.bottom - 1);
    }
    pTPM->rcExclude = rcExclude;
    if (m_hWnd != NULL) {
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        HMONITOR hMonitor = ::MonitorFromPoint(ptCursor, MONITOR_DEFAULTTONULL);
        MONITORINFO mi = {sizeof(MONITORINFO)};
        // A title partly beyond the left or top edge of the pointer's monitor would open its popup
        // off screen. With the monitor starting at 0, an x of -30 becomes 0. Without a monitor
        // under the pointer the position stays.
        if (hMonitor != NULL && ::GetMonitorInfoA(hMonitor, &mi)) {
            pPoint->x = std::max<LONG>(pPoint->x, mi.rcMonitor.left);
            pPoint->y = std::max<LONG>(pPoint->y, mi.rcMonitor.top);
        }
    }
}

void CTkMenuBar::TrackMenuItem(CTkMenuBarItem* pItemBase)
{
    // The cast holds because CTkMenuBarTextItem is the class that registers this operation.
    CTkMenuBarTextItem* pItem = (CTkMenuBarTextItem*)pItemBase;
    int nIndex = -1;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        if (m_arrItems[i] == pItem)
            nIndex = (int)i;
    }
    CRect rect = GetItemRect(nIndex);
    // Two copies are needed: client coordinates for the redraw, screen coordinates for placing the
    // popup.
    CRect rectScreen = rect;
    ClientToScreen(&rectScreen);
    UINT nFlags = TPM_VERTICAL;
    TPMPARAMS tpm = {};
    CPoint pt;
    CalcTrackingPos(&pt, rectScreen, &tpm, &nFlags);
    // TrackPopup clears the request only when its run starts and ends, so titles the user moves to
    // in the same run open expanded too.
    tkMenuState.bExpandMenus = tkMenuState.bFullMenusRequested;

    CTkMenuItemInfo info;
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    ::GetMenuItemInfoA(m_hMenu, pItem->m_nMenuPos, TRUE, &info);
    CWnd* pOwner = GetOwnerFrame();
    // An entry without a popup acts as a command. Posting it lets TrackPopup remove its hook and
    // reset its state before the command runs.
    if (info.hSubMenu == NULL) {
        if (pOwner != NULL)
            pOwner->PostMessage(WM_COMMAND, info.wID);
        m_pOpenPopup = NULL;
        return;
    }
    m_pOpenPopup = CTkPopupMenu::FromHandle(info.hSubMenu);
    // Holds client coordinates during the immediate redraw, then screen coordinates while the
    // popup is open.
    tkMenuState.rcTrackButton = rect;
    RedrawWindow(&rect, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ClientToScreen(&tkMenuState.rcTrackButton);
    tkMenuState.nTrackButtonSide = GetDockSide();
    // Returns only when the popup has closed, so the shared button state and m_pOpenPopup can be
    // reset right after it.
    m_pOpenPopup->TrackPopupMenuEx(nFlags, pt.x, pt.y, pOwner, &tpm, TRUE);
    tkMenuState.nTrackButtonSide = 0;
    ::SetRectEmpty(&tkMenuState.rcTrackButton);
    m_pOpenPopup = NULL;
}

void CTkMenuBar::TrackSystemMenu(CTkMenuBarItem* pItem)
{
    HWND hChild = GetActiveChild();
    HMENU hSysMenu = hChild != NULL ? ::GetSystemMenu(hChild, FALSE) : NULL;
    // Without a child or a window menu nothing opens, and TrackPopup's loop ends because
    // m_nNextItem is still -1.
    if (hSysMenu == NULL)
        return;
    int nIndex = 0;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        if (m_arrItems[i] == pItem)
            nIndex = (int)i;
    }
    CRect rect = GetItemRect(nIndex);
    ClientToScreen(&rect);
    UINT nFlags = TPM_VERTICAL;
    TPMPARAMS tpm = {};
    CPoint pt;
    CalcTrackingPos(&pt, rect, &tpm, &nFlags);
    tkMenuState.nSkipInitMenuPopup++;
    // The child's window menu acts on the child: its commands go to the child as WM_SYSCOMMAND.
    ::TrackPopupMenuEx(hSysMenu, nFlags, pt.x, pt.y, hChild, &tpm);
}

void CTkMenuBar::OnIconDblClk(CTkMenuBarItem*)
{
    // The close is posted, so the child goes only after this call and the item's OnDblClk have
    // returned.
    HWND hChild = GetActiveChild();
    if (hChild != NULL)
        ::PostMessageA(hChild, WM_SYSCOMMAND, SC_CLOSE, 0);
    m_nCapturedButton = -1;
}

BOOL CTkMenuBar::OnTrackingMessage(MSG* pMsg, BOOL bClientCoords)
{
    switch (pMsg->message) {
    case WM_KEYDOWN:
        // An arrow whose flag is 0 goes to the menu itself, for instance Right on an entry with a
        // submenu.
        if ((pMsg->wParam == VK_LEFT && m_bLeftArrow) || (pMsg->wParam == VK_RIGHT && m_bRightArrow)) {
            TrackNext(GetNextItem(m_nTrackedItem, pMsg->wParam == VK_LEFT));
            return TRUE;
        }
        // The key is noted but not eaten: the menu still closes on it, and TrackPopup reads the
        // flag afterwards.
        if (pMsg->wParam == VK_ESCAPE)
            m_bEscape = 1;
        return FALSE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: {
        // The casts to short keep the sign of positions left of or above the primary monitor:
        // 0xFFF6 is -10, not 65526.
        CPoint pt((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
        if (bClientCoords && pMsg->hwnd != NULL)
            ::ClientToScreen(pMsg->hwnd, &pt);
        HWND hUnder = ::WindowFromPoint(pt);
        // Over another window, such as the popup itself, the menu handles the mouse.
        if (hUnder != NULL && hUnder != m_hWnd)
            return FALSE;
        ScreenToClient(&pt);
        int nHit = HitVisible(pt, 1);
        if (pMsg->message == WM_MOUSEMOVE) {
            // Moves are also reported when the pointer rests and a window changes beneath it.
            // Without this test, a title reached with the arrow keys would lose its popup to the
            // one under the resting mouse.
            if (m_bMousePosKnown && pt.x == m_xLastMouse && pt.y == m_yLastMouse)
                return FALSE;
            if (nHit >= 0 && nHit != m_nTrackedItem)
                TrackNext(nHit);
            // TrackNext leaves m_nTrackedItem alone, so this turns 0 as soon as the pointer is on
            // a different title.
            m_bOnTrackedTitle = nHit >= 0 && nHit == m_nTrackedItem;
            m_xLastMouse = pt.x;
            m_yLastMouse = pt.y;
            m_bMousePosKnown = 1;
            // With hidden commands, resting on the open title starts the expand timer and leaving
            // the title stops it. m_bExpandTimer prevents each further move from restarting the
            // delay.
            if (!tkMenuState.bOldWindows && m_arrHiddenCommands.GetSize() > 0) {
                CWnd* pOwner = GetOwnerFrame();
                if (m_bOnTrackedTitle && !m_bExpandTimer && pOwner != NULL) {
                    pOwner->SetTimer(m_nExpandTimerId, m_nExpandTimerDelay, NULL);
                    m_bExpandTimer = 1;
                } else if (!m_bOnTrackedTitle && m_bExpandTimer && pOwner != NULL) {
                    pOwner->KillTimer(m_nExpandTimerId);
                    m_bExpandTimer = 0;
                }
            }
            return FALSE;
        }
        // A press on the open title closes its popup. It is eaten because the same click would
        // otherwise open the popup again.
        if (nHit >= 0 && nHit == m_nTrackedItem) {
            TrackNext(-1);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

void CTkMenuBar::OnMenuSelect(HMENU hMenu, UINT nItem)
{
    if (m_nTrackingState <= 0)
        return;
    // On an entry with a submenu, Right must reach the menu to open it, while Left still moves to
    // the previous title.
    if (hMenu != NULL && ::GetSubMenu(hMenu, nItem) != NULL) {
        m_bLeftArrow = 1;
        m_bRightArrow = 0;
    } else {
        m_bLeftArrow = m_bRightArrow = 1;
    }
}

HWND CTkMenuBar::GetInPlaceTarget(BOOL*, UINT, WPARAM, LPARAM)
{
    // Server menus exist only with in-place activation, which the class library does not offer:
    // the map stays empty, so no message goes elsewhere.
    return NULL;
}

// Follows one click on a frame button across several messages: m_nCapturedButton remembers the
// button from press to release, and m_bPointerInCaptured whether the pointer is on it. TRUE means
// the message was used up here.
BOOL CTkMenuBar::OnFrameButtonMouse(UINT message, UINT, CPoint point)
{
    m_bOverFrameButtons = 1;
    BOOL bMaximized = FALSE;
    HWND hChild = GetActiveChild(&bMaximized);
    if (hChild == NULL || !bMaximized || !m_bChildMaximized)
        return FALSE;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        // Only a press chooses the button; later moves and the release refer to that choice
        // wherever the pointer is.
        m_nCapturedButton = HitVisible(point, 2);
        m_bPointerInCaptured = m_nCapturedButton >= 0;
    }
    DWORD dwStyle = ::GetWindowLongA(hChild, GWL_STYLE);
    if (!(dwStyle & WS_SYSMENU)) {
        m_nCapturedButton = -1;
        return FALSE;
    }
    SetPressedItem(m_bPointerInCaptured ? m_nCapturedButton : -1);
    if (m_nCapturedButton < 0)
        return FALSE;
    // Selector 2 finds frame buttons only, which makes this cast valid.
    CTkMenuBarFrameButton* pButton = (CTkMenuBarFrameButton*)Item(m_nCapturedButton);
    if ((pButton->m_nKind == DFCS_CAPTIONMIN && !(dwStyle & WS_MINIMIZEBOX)) ||
        (pButton->m_nKind == DFCS_CAPTIONRESTORE && !(dwStyle & WS_MAXIMIZEBOX))) {
        // drawn disabled: it takes no clicks
        m_nCapturedButton = -1;
        m_bPointerInCaptured = 0;
        SetPressedItem(-1);
        return FALSE;
    }
    switch (message) {
    case WM_LBUTTONDBLCLK:
        // Only the close button acts on a double click.
        if (pButton->m_nKind != DFCS_CAPTIONCLOSE)
            return FALSE;
        ::PostMessageA(hChild, WM_SYSCOMMAND, SC_CLOSE, 0);
        m_nCapturedButton = -1;
        m_bPointerInCaptured = 0;
        return TRUE;
    case WM_LBUTTONDOWN:
        UpdateWindow();
        m_bPointerInCaptured = 1;
        // Capture brings the moves and the release here even when the pointer leaves the bar.
        SetCapture();
        return TRUE;
    case WM_MOUSEMOVE:
        if (::GetCapture() != m_hWnd)
            return FALSE;
        // Sliding off the button lifts it and sliding back presses it again, so a release outside
        // cancels the click.
        m_bPointerInCaptured = GetItemRect(m_nCapturedButton).PtInRect(point);
        SetPressedItem(m_bPointerInCaptured ? m_nCapturedButton : -1);
        return TRUE;
    case WM_LBUTTONUP:
        if (::GetCapture() != m_hWnd)
            return FALSE;
        ::ReleaseCapture();
        // Posted, so the child changes only after the press state below has been cleared.
        if (m_bPointerInCaptured)
            ::PostMessageA(hChild, WM_SYSCOMMAND, pButton->m_nSysCommand, 0);
        m_bPointerInCaptured = 0;
        SetPressedItem(-1);
        m_nCapturedButton = -1;
        return TRUE;
    }
    return FALSE;
}

void CTkMenuBar::ShowFrameButtonTip(int x, int y, int nKind)
{
    // The tip's window is made when a frame button first wants it.
    if (!(m_dwStyle & CBRS_TOOLTIPS) || (m_toolTip.m_hWnd == NULL && !m_toolTip.Create(this, 0)))
        return;
    m_toolTip.SendMessage(TTM_POP);
    // The tip holds one tool at a time, with id 0; the previous button's is removed before the
    // next is added.
    if (m_toolTip.SendMessage(TTM_GETTOOLCOUNT) > 0) {
        m_toolTip.DelTool(this, 0);
        m_toolTip.Activate(FALSE);
    }
    UINT nText = nKind == DFCS_CAPTIONMIN ? IDS_TK_MINIMIZE_WINDOW
                 : nKind == DFCS_CAPTIONRESTORE ? IDS_TK_RESTORE_WINDOW
                 : nKind == DFCS_CAPTIONCLOSE ? IDS_TK_CLOSE_WINDOW
                                              : 0;
    if (nText != 0) {
        char sz[128] = "";
        ::LoadStringA(tkAfxData.hInstance, nText, sz, sizeof(sz));
        m_toolTip.AddTool(this, sz, NULL, 0);
        m_toolTip.Activate(TRUE);
    }
    // The move that led here came before the tool existed, so an equivalent one is built and
    // relayed to start the tip. lParam is in client coordinates, pt in screen coordinates.
    MSG msg = {};
    msg.hwnd = m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(x, y);
    ::GetCursorPos(&msg.pt);
    m_toolTip.RelayEvent(&msg);
}

void CTkMenuBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (OnFrameButtonMouse(WM_MOUSEMOVE, nFlags, point))
        return;
    if (m_nTrackingState == 2) {
        // Shares the last position with OnTrackingMessage, which then ignores a pointer that has
        // not moved.
        m_xLastMouse = point.x;
        m_yLastMouse = point.y;
        m_bMousePosKnown = 1;
        Default();
        return;
    }
    int nHit = HitVisible(point, 3);
    if (m_nTrackingState == 1) {
        BOOL bMoved = !m_bMousePosKnown || point.x != m_xLastMouse || point.y != m_yLastMouse;
        m_xLastMouse = point.x;
        m_yLastMouse = point.y;
        m_bMousePosKnown = 1;
        // A resting pointer, or one off the items, must not take the hot title away from the
        // keyboard.
        if (!bMoved || nHit < 0)
            return;
    }
    // The last three items are the frame buttons, with 9 items 6, 7 and 8; the cast relies on that
    // order. Comparing with the hot item shows the tip on entry, not on each move.
    if (nHit != m_nHotItem && nHit >= (int)m_arrItems.GetSize() - 3)
        ShowFrameButtonTip(point.x, point.y, ((CTkMenuBarFrameButton*)Item(nHit))->m_nKind);
    SetHotItem(nHit);
}

void CTkMenuBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    int nHit = HitVisible(point, 1);
    if (nHit < 0) {
        if (OnFrameButtonMouse(WM_LBUTTONDOWN, nFlags, point) || m_pDockSite == NULL)
            return;
        // The base class may change the docking during this call, so m_pDockSite is tested again
        // before use.
        CTkControlBar::OnLButtonDown(nFlags, point);
        if (m_pDockSite != NULL)
            m_pDockSite->m_nIdleFlags |= CFrameWnd::idleLayout | CFrameWnd::idleNotify;
        return;
    }
    // Outside an open popup the tracked item is left over from the last one; clearing it lets the
    // same title open again.
    if (m_nTrackingState != 2)
        m_nTrackedItem = -1;
    if (nHit != m_nTrackedItem)
        TrackPopup(nHit);
}

void CTkMenuBar::OnLButtonUp(UINT nFlags, CPoint point) { OnFrameButtonMouse(WM_LBUTTONUP, nFlags, point); }

void CTkMenuBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    int nHit = HitVisible(point, 1);
    if (nHit < 0) {
        if (!OnFrameButtonMouse(WM_LBUTTONDBLCLK, nFlags, point))
            CTkControlBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    // m_nTrackedItem outlives its popup, so the second click on the same item is known as a double
    // click. For the icon it closes the child; titles have no such operation.
    if (nHit != m_nTrackedItem)
        TrackPopup(nHit);
    else
        Item(nHit)->OnDblClk();
}

BOOL CTkMenuBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // With a maximized child, the bar sets the arrow over its visible items itself; elsewhere the
    // base class chooses the cursor.
    if (m_bChildMaximized) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        if (HitVisible(pt, 3) >= 0) {
            ::SetCursor(::LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
            return TRUE;
        }
    }
    return CTkControlBar::OnSetCursor(pWnd, nHitTest, message);
}
