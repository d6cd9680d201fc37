// The keeper of the drop shadows of popup menus, the chevron popup and the buttons that opened
// them: the active shadows and a pool of hidden shadow windows for reuse.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

class CTkShadowWnd;

typedef BOOL(WINAPI* TK_UPDATELAYEREDWINDOW)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

class CTkShadowWndManager {
public:
    CTkShadowWndManager();
    ~CTkShadowWndManager();

    // A right and a bottom shadow that follow hWnd, without the part over rcExclude.
    void ShowShadows(HWND hWnd, const CRect& rcExclude);
    // A right and a bottom shadow of a fixed rectangle, released with hOwner.
    void ShowRectShadows(int left, int top, int right, int bottom, HWND hOwner);
    // Hides the shadow and puts it into the pool.
    void ReleaseShadow(CTkShadowWnd* pShadow);
    // Adjusts a shadow against the other active shadows of the other side; repaints it when moved.
    void AdjustShadow(CTkShadowWnd* pShadow);
    // Whether layered windows blend with the screen behind them here (see the Wine probe in
    // toolkit/menus/README.md).
    BOOL IsLayeredAvailable() const { return m_pfnUpdateLayeredWindow != NULL; }

    HMODULE m_hUser32;
    TK_UPDATELAYEREDWINDOW m_pfnUpdateLayeredWindow;
    CList<CTkShadowWnd*, CTkShadowWnd*> m_listActive;
    CList<CTkShadowWnd*, CTkShadowWnd*> m_listPool;

protected:
    CTkShadowWnd* CreateShadow(BOOL bHorizontal, const CRect& rcOwner, const CRect& rcExclude, HWND hOwner,
                               BOOL bFollow);
};

extern CTkShadowWndManager theShadowWndManager;
