/*
 * Drives the window of a popup menu from its first paint to its end. WindowProc passes messages on
 * while the menu holds no toolkit item; otherwise it takes painting over, unless bOldWindows is
 * set, and corrects position and styles after the base class has answered. OnPaint composes the
 * image in memory, has it animated once and sets m_bPainted, which lets WM_NCPAINT and
 * ShowPopupShadows do their work. Constructor and destructor count the hooks in tkMenuState, so
 * that the system's menu settings stay off while a hook exists.
 */
#include "CTkMenuPopupHook.h"

#include "TkDrawing.h"
#include "CTkGlobalData.h"
#include "CTkMenuItemData.h"
#include "CTkMenuItemInfo.h"
#include "CTkShadowWndManager.h"
#include "TkColors.h"
#include "TkMenuState.h"
#include "TkPopupPainting.h"

#define TKWM_POPUP_REFRESH 0x800A

CTkMenuPopupHook::CTkMenuPopupHook() : m_bFirstPosChange(1), m_bPainted(FALSE), m_hMenu(tkMenuState.hPendingMenu)
{
    ::SetRectEmpty(&m_rcExclude);
    // Taken over by this hook, so that the next one does not pick up the same menu.
    tkMenuState.hPendingMenu = NULL;
    if (tkMenuState.nPopupHooks++ == 0)
        TkSaveAndSwitchOffMenuSettings();
}

CTkMenuPopupHook::~CTkMenuPopupHook()
{
    if (m_hWnd != NULL)
        HookWindow((HWND)NULL);
    if (--tkMenuState.nPopupHooks <= 0) {
        tkMenuState.nPopupHooks = 0;
        TkRestoreMenuSettings();
    }
    tkMenuState.hPendingMenu = NULL;
}

void CTkMenuPopupHook::SetMenu(HMENU hMenu)
{
    m_hMenu = hMenu;
    // somebody else's menu keeps its window as it is (a cool menu gets the styles again when its
    // window is placed, after its items were converted)
    if (m_hWnd != NULL && HasToolkitItems(hMenu))
        TkApplyFlatPopupStyle(CWnd::FromHandle(m_hWnd));
}

BOOL CTkMenuPopupHook::HasToolkitItems(HMENU hMenu)
{
    if (hMenu == NULL || !::IsMenu(hMenu))
        return FALSE;
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        CTkMenuItemInfo mii;
        mii.fMask = MIIM_FTYPE | MIIM_DATA;
        if (::GetMenuItemInfoA(hMenu, i, TRUE, &mii) && (mii.fType & MFT_OWNERDRAW) &&
            CTkMenuItemData::FromItemData(mii.dwItemData) != NULL)
            return TRUE;
    }
    return FALSE;
}

void CTkMenuPopupHook::AdjustFlatPosition(WINDOWPOS* pwp, int nPopupHooks, BYTE& bFirstPosChange, int nFrameWidth)
{
    // The flag stays set until a change meets all the conditions, so the shift happens once. With
    // two popups open, a first change to x 200, y 100 becomes 201, 102; later changes keep their
    // position.
    if (nPopupHooks > 1 && pwp->x > 1 && bFirstPosChange) {
        pwp->x += 1;
        pwp->y += 2;
        bFirstPosChange = 0;
    }
    // A frame of 6 takes 4 off, so a width of 120 becomes 116; a frame of 0 takes -2 off and gives
    // 122.
    pwp->cx -= nFrameWidth - kFlatPopupFrame;
}

LRESULT CTkMenuPopupHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Asked again for each message, because SetMenu can change the menu and its items may be
    // converted while the window exists.
    if (!HasToolkitItems(m_hMenu))
        return CTkWndHook::WindowProc(message, wParam, lParam);

    // A key press ends selection by mouse. Other messages count as mouse use only if the cursor
    // has left its last known position, so a popup that opens under a resting mouse does not
    // switch over.
    if (message == WM_KEYDOWN) {
        tkMenuState.bMouseSelection = 0;
    } else {
        POINT pt;
        if (::GetCursorPos(&pt) && (pt.x != tkMenuState.ptLastCursor.x || pt.y != tkMenuState.ptLastCursor.y)) {
            tkMenuState.bMouseSelection = 1;
            tkMenuState.ptLastCursor = pt;
        }
    }

    BOOL bOld = tkMenuState.bOldWindows;
    switch (message) {
    case WM_NCPAINT:
        // Held back until OnPaint has shown the composed image; otherwise the frame would appear
        // ahead of the animation.
        if (!m_bPainted && !bOld)
            return 1;
        if (tkAfxData.bFlatLook && tkMenuState.nPopupHooks > 0) {
            CWindowDC dc(CWnd::FromHandle(m_hWnd));
            DrawBorder(&dc);
            return 1;
        }
        return CTkWndHook::WindowProc(message, wParam, lParam);
    case WM_ERASEBKGND:
        // OnPaint fills the background in its buffer; erasing on the screen as well would flicker.
        if (!bOld)
            return 1;
        return CTkWndHook::WindowProc(message, wParam, lParam);
    case WM_PAINT:
        if (!bOld) {
            OnPaint();
            return 1;
        }
        // Here the window paints itself, so the first WM_PAINT only sets the flag that
        // ShowPopupShadows asks for.
        if (!m_bPainted) {
            m_bPainted = TRUE;
            ShowPopupShadows();
        }
        return CTkWndHook::WindowProc(message, wParam, lParam);
    }

    // Called before the switch below, so that the WINDOWPOS is corrected after the window has made
    // its own changes to it.
    LRESULT lResult = CTkWndHook::WindowProc(message, wParam, lParam);
    if (tkMenuState.nPopupHooks <= 0 || m_hWnd == NULL)
        return lResult;
    switch (message) {
    case WM_WINDOWPOSCHANGING:
        if (tkAfxData.bFlatLook && lParam != 0) {
            // the frame of the window's styles now (its size may not be set yet)
            RECT rcFrame = {0, 0, 100, 100};
            ::AdjustWindowRectEx(&rcFrame, (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_STYLE), FALSE,
                                 (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
            // The rectangle began as a client area 100 wide, so what exceeds 100 is the frame: a
            // width of 106 gives 6.
            AdjustFlatPosition((WINDOWPOS*)lParam, tkMenuState.nPopupHooks, m_bFirstPosChange,
                               (rcFrame.right - rcFrame.left) - 100);
        }
        break;
    case WM_WINDOWPOSCHANGED:
        TkApplyFlatPopupStyle(CWnd::FromHandle(m_hWnd));
        break;
    case 0x00AF:
        // Only the exact version: the refresh is what that version needs.
        if (tkAfxData.bFlatLook && tkAfxData.bWinXP)
            ::PostMessageA(m_hWnd, TKWM_POPUP_REFRESH, 0, 0);
        break;
    // Arrives by PostMessage, so the items are written back only after the message that asked for
    // it is finished.
    case TKWM_POPUP_REFRESH:
        RefreshItems();
        break;
    }
    return lResult;
}

// Has the client area printed into one bitmap. At the first paint it also builds a second bitmap
// of the whole window, frame included, and shows that through the window's DC; later paints copy
// the client bitmap only.
void CTkMenuPopupHook::OnPaint()
{
    HWND hWnd = m_hWnd;
    COLORREF clrFill = tkAfxData.bFlatLook ? TkGetSysColor(41) : tkAfxData.clrMenu;
    PAINTSTRUCT ps;
    HDC hPaintDC = ::BeginPaint(hWnd, &ps);
    CRect rcClient;
    ::GetClientRect(hWnd, &rcClient);
    CDC* pPaintDC = CDC::FromHandle(hPaintDC);

    CDC dcClient;
    CBitmap bmpClient;
    // Without a DC or a bitmap nothing is printed or copied, but BeginPaint and EndPaint still
    // clear the update region.
    BOOL bClient = dcClient.CreateCompatibleDC(pPaintDC) &&
                   bmpClient.Attach(TkCreateBufferBitmap(pPaintDC->m_hDC, rcClient.Width(), rcClient.Height()));
    CBitmap* pOldClient = NULL;
    if (bClient) {
        pOldClient = dcClient.SelectObject(&bmpClient);
        dcClient.FillSolidRect(0, 0, rcClient.Width(), rcClient.Height(), clrFill);
        ::SendMessageA(hWnd, WM_PRINTCLIENT, (WPARAM)dcClient.m_hDC, PRF_CLIENT);
    }

    if (!m_bPainted) {
        CRect rcWindow;
        ::GetWindowRect(hWnd, &rcWindow);
        CRect rcImage(0, 0, rcWindow.Width(), rcWindow.Height());
        HDC hWindowDC = ::GetWindowDC(hWnd);
        CDC* pWindowDC = CDC::FromHandle(hWindowDC);
        CDC dcWindow;
        CBitmap bmpWindow;
        if (dcWindow.CreateCompatibleDC(pWindowDC) &&
            bmpWindow.Attach(TkCreateBufferBitmap(pWindowDC->m_hDC, rcImage.Width(), rcImage.Height()))) {
            CBitmap* pOld = dcWindow.SelectObject(&bmpWindow);
            dcWindow.FillSolidRect(&rcImage, clrFill);
            // Centred, which takes the frame to be equally wide on opposite sides: a client of 120
            // in a window of 126 starts at 3.
            if (bClient)
                dcWindow.BitBlt((rcImage.Width() - rcClient.Width()) / 2, (rcImage.Height() - rcClient.Height()) / 2,
                                rcClient.Width(), rcClient.Height(), &dcClient, 0, 0, SRCCOPY);
            if (tkAfxData.bFlatLook)
                DrawBorder(&dcWindow);
            else
                ::SendMessageA(hWnd, WM_PRINT, (WPARAM)dcWindow.m_hDC, PRF_NONCLIENT);
            Animate(pWindowDC, &dcWindow, rcImage);
            // Set before the call below, which does nothing while the flag is clear. The shadows
            // come after the animation, so that they do not surround a half-shown popup.
            m_bPainted = TRUE;
            ShowPopupShadows();
            // Replaces whatever the animation left on the window by the finished image.
            pWindowDC->BitBlt(0, 0, rcImage.Width(), rcImage.Height(), &dcWindow, 0, 0, SRCCOPY);
            dcWindow.SelectObject(pOld);
        }
        ::ReleaseDC(hWnd, hWindowDC);
        // Also reached when no window buffer could be made; WM_NCPAINT would otherwise be held
        // back for good.
        m_bPainted = TRUE;
    }

    if (bClient) {
        pPaintDC->BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &dcClient, 0, 0, SRCCOPY);
        dcClient.SelectObject(pOldClient);
    }
    ::EndPaint(hWnd, &ps);
}

void CTkMenuPopupHook::Animate(CDC* pDestDC, CDC* pImageDC, const CRect& rect)
{
    int nType = TkGetMenuAnimation(tkMenuState.nMenuAnimationType);
    // A procedure set in tkMenuState takes the place of TkAnimateMenuWindow.
    TK_ANIMATE_PROC pfn = tkMenuState.pfnAnimate != NULL ? tkMenuState.pfnAnimate : TkAnimateMenuWindow;
    pfn(rect.left, rect.top, rect.right, rect.bottom, pDestDC, pImageDC, nType, tkMenuState.nAnimationSteps,
        tkMenuState.nAnimationDuration);
}

// Draws in window coordinates, so pDC has to start at the window's top-left corner, frame
// included: a window DC or a bitmap of the window's size. The gap is drawn after the border, over
// the line already there.
void CTkMenuPopupHook::DrawBorder(CDC* pDC)
{
    CRect rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    CRect rc(0, 0, rcWindow.Width(), rcWindow.Height());
    COLORREF clr = TkGetSysColor(43);
    pDC->Draw3dRect(&rc, clr, clr);
    TkDrawPopupBorderGap(pDC, TkGetSysColor(30), &m_rcExclude, &rcWindow);
}

void CTkMenuPopupHook::ShowPopupShadows()
{
    if (!m_bPainted || !tkAfxData.bMenuShadows)
        return;
    // In the flat look popup and button cast their shadows as one shape: the button's rectangle is
    // cut out of the popup's shadows and gets two of its own, tied to the popup's window. An empty
    // rectangle cuts nothing and adds none.
    if (tkAfxData.bFlatLook) {
        theShadowWndManager.ShowShadows(m_hWnd, CRect(m_rcExclude));
        if (!::IsRectEmpty(&m_rcExclude))
            theShadowWndManager.ShowRectShadows(m_rcExclude.left, m_rcExclude.top, m_rcExclude.right,
                                                m_rcExclude.bottom, m_hWnd);
    } else if (tkAfxData.IsWinXPOrLater() || !tkAfxData.bNoSimulatedShadows) {
        theShadowWndManager.ShowShadows(m_hWnd, CRect(0, 0, 0, 0));
    }
}

void CTkMenuPopupHook::RefreshItems()
{
    if (m_hMenu == NULL || !::IsMenu(m_hMenu))
        return;
    int nCount = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < nCount; i++) {
        // Set up anew for each item, because GetMenuItemInfoA overwrites cch with the length of
        // the text it found.
        char szText[256] = "";
        CTkMenuItemInfo mii;
        mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
        mii.dwTypeData = szText;
        mii.cch = sizeof(szText);
        if (::GetMenuItemInfoA(m_hMenu, i, TRUE, &mii))
            ::SetMenuItemInfoA(m_hMenu, i, TRUE, &mii);
    }
}
