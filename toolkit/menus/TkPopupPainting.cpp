/*
 * Attaches a hook object to a popup-menu window as it is created and deletes it when the window
 * goes, then supplies what painting such a popup needs. The watch, the style change and the
 * settings switch meet in tkMenuState, which belongs to the user-interface thread and has no lock.
 * A popup's animation is first resolved to a number by TkGetMenuAnimation and then played by
 * TkAnimateMenuWindow from an image the caller has already drawn. The system's animation and
 * shadow settings are saved once and must be restored before the program ends.
 */
#include "TkPopupPainting.h"

#include "CTkGlobalData.h"
#include "CTkMenuPopupHook.h"
#include "TkMenuState.h"

#include <cstdlib>

namespace {

BOOL IsPopupMenuWindow(HWND hWnd)
{
    char szClass[128] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    return lstrcmpA(szClass, "#32768") == 0;
}

// Waits for what remains of a step that started at dwStart.
void SleepRest(DWORD dwStart, int nStepMs)
{
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps to zero.
    DWORD dwSpent = ::GetTickCount() - dwStart;
    // A step of 20 ms that has used 5 sleeps 15 more; one that has used 20 or more does not sleep,
    // so the difference passed on stays positive.
    if ((int)dwSpent < nStepMs)
        ::Sleep(nStepMs - dwSpent);
}

} // namespace

void CALLBACK TkMenuWindowWatch(int nCode, WPARAM wParam, LPARAM)
{
    // A nested call, from a window made while a hook is being set up or deleted, passes straight
    // on, and until the first cool menu is installed popups stay unhooked.
    if (tkMenuState.nCbtReentry > 0 || !tkMenuState.bCoolMenusEnabled)
        return;
    // The matching decrement is at the very end: a return added in between would leave the count
    // up and switch the watch off for good.
    tkMenuState.nCbtReentry++;
    if (nCode == HCBT_CREATEWND) {
        HWND hWnd = (HWND)wParam;
        if (IsPopupMenuWindow(hWnd)) {
            CTkMenuPopupHook* pHook = new CTkMenuPopupHook;
            pHook->HookWindow(hWnd);
            tkMenuState.listPopupHooks.AddTail(pHook);
            // A hook that HookWindow left without a menu takes the waiting slot from any older
            // one; a hook that has its menu empties the slot.
            if (pHook->m_hMenu == NULL)
                tkMenuState.pWaitingHook = pHook;
            else
                tkMenuState.pWaitingHook = NULL;
            // The button's rectangle is used once. Clearing the side gives it to the first popup
            // opened after the button and keeps it from the submenus that follow.
            if (tkMenuState.nTrackButtonSide != 0) {
                pHook->m_rcExclude = tkMenuState.rcTrackButton;
                tkMenuState.nTrackButtonSide = 0;
            }
        }
    } else if (nCode == HCBT_DESTROYWND && tkMenuState.nPopupHooks > 0 && IsPopupMenuWindow((HWND)wParam)) {
        POSITION pos = tkMenuState.listPopupHooks.GetHeadPosition();
        while (pos != NULL) {
            // GetNext moves pos on, so the position of the element being looked at is kept for
            // RemoveAt.
            POSITION posThis = pos;
            CTkMenuPopupHook* pHook = tkMenuState.listPopupHooks.GetNext(pos);
            if (pHook->m_hWnd == (HWND)wParam) {
                tkMenuState.listPopupHooks.RemoveAt(posThis);
                // Both references to the hook, in the list and in the waiting slot, go before the
                // object, so that neither is left dangling.
                if (tkMenuState.pWaitingHook == pHook)
                    tkMenuState.pWaitingHook = NULL;
                delete pHook;
                break;
            }
        }
    }
    tkMenuState.nCbtReentry--;
}

void TkApplyFlatPopupStyle(CWnd* pWnd)
{
    if (!tkAfxData.bFlatLook || pWnd == NULL || pWnd->m_hWnd == NULL)
        return;
    HWND hWnd = pWnd->m_hWnd;
    LONG_PTR dwStyle = ::GetWindowLongPtrA(hWnd, GWL_STYLE);
    LONG_PTR dwExStyle = ::GetWindowLongPtrA(hWnd, GWL_EXSTYLE);
    // New style bits do not redraw the frame by themselves; the SetWindowPos call with
    // SWP_FRAMECHANGED below makes the system calculate it again.
    LONG_PTR dwNewStyle = dwStyle & ~(LONG_PTR)(WS_CAPTION | WS_THICKFRAME);
    LONG_PTR dwNewExStyle =
        (dwExStyle & ~(LONG_PTR)(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_STATICEDGE)) | WS_EX_STATICEDGE;
    if (dwNewStyle == dwStyle && dwNewExStyle == dwExStyle)
        return; // nothing changes: no frame recalculation (it would come back here)
    ::SetWindowLongPtrA(hWnd, GWL_STYLE, dwNewStyle);
    ::SetWindowLongPtrA(hWnd, GWL_EXSTYLE, dwNewExStyle);
    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

// Works from the overlap of the two rectangles, so they must share a strip of pixels; edges that
// merely meet give FALSE. A button (100,50,150,71) over a popup (100,70,300,200) share
// (100,70,150,71), which is shortened to (101,70,149,71) and moved to (1,0,49,1). lprcGap is
// written on success alone.
BOOL TkGetPopupBorderGap(LPCRECT lprcButton, LPCRECT lprcPopup, LPRECT lprcGap)
{
    RECT rc;
    if (lprcButton == NULL || lprcPopup == NULL || !::IntersectRect(&rc, lprcButton, lprcPopup))
        return FALSE;
    // Height is tested first, so an overlap of a single pixel comes here too, ends with left
    // beyond right and is turned down below.
    if (rc.bottom - rc.top == 1) {
        rc.left++;
        rc.right--;
    } else if (rc.right - rc.left == 1) {
        rc.top++;
        rc.bottom--;
    } else {
        // An overlap thicker than one pixel both ways is no joint between two borders.
        return FALSE;
    }
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return FALSE;
    ::OffsetRect(&rc, -lprcPopup->left, -lprcPopup->top);
    *lprcGap = rc;
    return TRUE;
}

void TkDrawPopupBorderGap(CDC* pDC, COLORREF clr, LPCRECT lprcButton, LPCRECT lprcPopup)
{
    RECT rc;
    if (pDC != NULL && TkGetPopupBorderGap(lprcButton, lprcPopup, &rc))
        pDC->FillSolidRect(&rc, clr);
}

int TkResolveMenuAnimation(int nType, BOOL bHasMask, DWORD dwMask, int nRandom)
{
    if (nType == 0) {
        // Traced by mask: 0x202 gives 4, 0x2 gives 3, and 0x200 alone gives 0 because the first
        // bit is missing.
        if (!bHasMask || !(dwMask & 0x2))
            return 0;
        return (dwMask & 0x200) ? 4 : 3;
    }
    if (nType == 1) {
        static const int kRandomTypes[3] = {4, 3, 2};
        // The second modulo brings a negative remainder back into the table: -1 gives -1, then 2,
        // hence type 2.
        return kRandomTypes[((nRandom % 3) + 3) % 3];
    }
    return nType;
}

int TkGetMenuAnimation(int nType)
{
    BOOL bHasMask = FALSE;
    DWORD dwMask = 0;
    if (nType == 0) {
        HKEY hKey;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
            BYTE abValue[4] = {};
            DWORD dwType = 0, cb = sizeof(abValue);
            LONG lResult = ::RegQueryValueExA(hKey, "UserPreferencesMask", NULL, &dwType, abValue, &cb);
            // A longer value holds more bits than these four bytes: read its beginning only.
            if (lResult == ERROR_MORE_DATA || (lResult == ERROR_SUCCESS && cb >= 4)) {
                // The value is read again because a failed first read need not have filled its
                // buffer. One longer than 64 bytes fails here too and counts as missing.
                BYTE abLong[64] = {};
                cb = sizeof(abLong);
                if (::RegQueryValueExA(hKey, "UserPreferencesMask", NULL, &dwType, abLong, &cb) == ERROR_SUCCESS &&
                    cb >= 4) {
                    // The lowest byte comes first: 02 02 00 00 becomes 0x202. The cast keeps the
                    // top byte from being shifted into the sign of an int.
                    dwMask = abLong[0] | (abLong[1] << 8) | (abLong[2] << 16) | ((DWORD)abLong[3] << 24);
                    bHasMask = TRUE;
                }
            }
            ::RegCloseKey(hKey);
        }
    }
    // rand() is called for type 1 alone, so the other types leave its sequence untouched.
    return TkResolveMenuAnimation(nType, bHasMask, dwMask, nType == 1 ? rand() : 0);
}

void TkAnimateMenuWindow(int left, int top, int right, int bottom, CDC* pDestDC, CDC* pImageDC, int nType,
                         int nSteps, int nDuration)
{
    TkAnimateMenuWindowEx(left, top, right, bottom, pDestDC, pImageDC, nType, nSteps, nDuration, NULL, NULL);
}

// Blocks the calling thread for about nDuration while it draws. Unfold ends on the whole image,
// but slide and fade stop short of it and a type other than 2, 3 or 4 draws nothing, so the
// finished popup is left to the caller to draw.
void TkAnimateMenuWindowEx(int left, int top, int right, int bottom, CDC* pDestDC, CDC* pImageDC, int nType,
                           int nSteps, int nDuration, TK_ANIMATE_FRAME_PROC pfnFrame, void* pContext)
{
    int nFrame = 0;
    int w = right - left, h = bottom - top;
    if (pDestDC == NULL || pImageDC == NULL || w <= 0 || h <= 0 || nSteps <= 0)
        return;
    int nStepMs = nDuration / nSteps;
    if (nType == 2) {
        // Both sides grow together from the top left corner: 200 by 100 in five steps shows 40 by
        // 20 first and the full size last.
        for (int k = 1; k <= nSteps; k++) {
            pDestDC->BitBlt(left, top, w * k / nSteps, h * k / nSteps, pImageDC, 0, 0, SRCCOPY);
            ::GdiFlush();
            if (pfnFrame != NULL)
                pfnFrame(pContext, ++nFrame, pDestDC);
            ::Sleep(nStepMs);
        }
    } else if (nType == 3) {
        int nStep = h / nSteps;
        // The extra pixel keeps the loop moving when the height is smaller than nSteps and nStep
        // is 0. With a height of 100 and five steps, s runs 0, 21, 42, 63, 84.
        for (int s = 0; s < h; s += nStep + 1) {
            // The lowest s rows of the image land at the top of the target, so the popup seems to
            // slide down from its upper edge.
            pDestDC->BitBlt(left, top, w, s, pImageDC, 0, h - s, SRCCOPY);
            ::GdiFlush();
            if (pfnFrame != NULL)
                pfnFrame(pContext, ++nFrame, pDestDC);
            ::Sleep(nStepMs);
        }
    } else if (nType == 4) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        // Three bitmaps of one layout: 0 the popup's image, 1 the screen behind it, 2 the mixture
        // shown. The mixing can therefore run byte by byte without regard to rows or colour
        // channels.
        BYTE* apBits[3] = {};
        HBITMAP ahBmp[3] = {};
        HDC ahDC[3] = {};
        HGDIOBJ ahOld[3] = {};
        BOOL bOk = TRUE;
        for (int i = 0; i < 3; i++) {
            ahBmp[i] = ::CreateDIBSection(pDestDC->m_hDC, &bmi, DIB_RGB_COLORS, (void**)&apBits[i], NULL, 0);
            ahDC[i] = ::CreateCompatibleDC(pDestDC->m_hDC);
            if (ahBmp[i] == NULL || ahDC[i] == NULL)
                bOk = FALSE;
            else
                ahOld[i] = ::SelectObject(ahDC[i], ahBmp[i]);
        }
        // If a bitmap or device context could not be made, the fade is left out and the loop below
        // frees whatever was.
        if (bOk) {
            ::BitBlt(ahDC[0], 0, 0, w, h, pImageDC->m_hDC, 0, 0, SRCCOPY);
            ::BitBlt(ahDC[1], 0, 0, w, h, pDestDC->m_hDC, left, top, SRCCOPY);
            ::GdiFlush();
            int nBytes = w * h * 4;
            for (int k = 1; k < nSteps; k++) {
                DWORD dwStart = ::GetTickCount();
                // The weight of the new image, out of 255. At step 2 of 5 it is 102, so a
                // background byte of 200 and an image byte of 100 give (200 * 153 + 100 * 102) >>
                // 8 = 159.
                int a = 255 * k / nSteps;
                for (int i = 0; i < nBytes; i++)
                    apBits[2][i] = (BYTE)((apBits[1][i] * (255 - a) + apBits[0][i] * a) >> 8);
                ::BitBlt(pDestDC->m_hDC, left, top, w, h, ahDC[2], 0, 0, SRCCOPY);
                ::GdiFlush();
                if (pfnFrame != NULL)
                    pfnFrame(pContext, ++nFrame, pDestDC);
                // The clock started before the mixing, so a large popup's computing time comes out
                // of the pause and does not lengthen the fade.
                SleepRest(dwStart, nStepMs);
            }
        }
        // The old bitmap is selected back first, because a bitmap still selected into a device
        // context cannot be deleted.
        for (int i = 0; i < 3; i++) {
            if (ahOld[i] != NULL)
                ::SelectObject(ahDC[i], ahOld[i]);
            if (ahDC[i] != NULL)
                ::DeleteDC(ahDC[i]);
            if (ahBmp[i] != NULL)
                ::DeleteObject(ahBmp[i]);
        }
    }
}

void TkSaveAndSwitchOffMenuSettings()
{
    // A second save would read the values already switched off and lose the user's own.
    if (tkMenuState.bSettingsSaved)
        return;
    // The variables keep FALSE where the system does not know a setting and the query fails.
    BOOL bAnimation = FALSE, bShadow = FALSE;
    ::SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &bAnimation, 0);
    ::SystemParametersInfoA(SPI_GETDROPSHADOW, 0, &bShadow, 0);
    tkMenuState.bSavedMenuAnimation = bAnimation;
    tkMenuState.bSavedDropShadow = bShadow;
    tkMenuState.bSavedXPOrLater = tkAfxData.IsWinXPOrLater();
    tkMenuState.bSettingsSaved = TRUE;
    // For this session only: never written to the user's profile.
    ::SystemParametersInfoA(SPI_SETMENUANIMATION, 0, (PVOID)(UINT_PTR)FALSE, 0);
    ::SystemParametersInfoA(SPI_SETDROPSHADOW, 0, (PVOID)(UINT_PTR)FALSE, 0);
}

// Calls are not counted: the first one restores however many saves were asked for, and further
// ones do nothing. The program's end relies on this when it calls here with no popup open.
void TkRestoreMenuSettings()
{
    if (!tkMenuState.bSettingsSaved)
        return;
    tkMenuState.bSettingsSaved = FALSE;
    ::SystemParametersInfoA(SPI_SETMENUANIMATION, 0, (PVOID)(UINT_PTR)tkMenuState.bSavedMenuAnimation, 0);
    ::SystemParametersInfoA(SPI_SETDROPSHADOW, 0, (PVOID)(UINT_PTR)tkMenuState.bSavedDropShadow, 0);
}
