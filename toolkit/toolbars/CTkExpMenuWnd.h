// The chevron popup: a small popup window under (or beside) a toolbar's chevron that shows the
// buttons the toolbar hid for room in a toolbar of its own and, for a customizable toolbar,
// "Anpassen...". Commands chosen in it reach the toolbar's owner; it closes when a command is
// chosen, when it loses the activation or when the application does. The object deletes itself
// when its window goes.
#pragma once

#include "CTkHiddenButtonsToolbar.h"
#include "CTkHiddenButtonsWndHook.h"

#ifndef TKWM_POPUP_CLOSED
#define TKWM_POPUP_CLOSED 0x89DF // sent to the notify window when the popup went
#endif

class CTkExpMenuWnd : public CWnd {
public:
    CTkExpMenuWnd(CWnd* pNotifyWnd, UINT nNotifyMsg);
    ~CTkExpMenuWnd() override;

    // Creates, fills, places and shows the popup for the chevron's screen rectangle. Once its
    // window is made the popup deletes itself when the window goes; when CreatePopup fails the
    // object has no window and is the caller's to delete.
    BOOL CreatePopup(int left, int top, int right, int bottom, CTkToolBar* pSource);
    BOOL DestroyWindow() override;

    // The popup's place for a window of W x H at the chevron rectangle rcExclude of a bar docked
    // at dwSide (0: floating or in a rebar; then rcExclude grows 2 pixels down and 1 right).
    static CPoint CalcPosition(DWORD dwSide, CRect& rcExclude, int cx, int cy);
    // The width of the popup's rows: 6 buttons, at most 250 pixels.
    static int CalcWidthLimit(int cxButton);
    // Lays the two bars out in the client's width; the popup grows until every row shows.
    void LayoutBars();

    int m_bDestroyed;
    BOOL m_bMade; // the window was made: its end deletes the object
    static int s_nLiving; // popup objects alive
    CRect m_rcExclude;
    CTkToolBar* m_pSource;
    CWnd* m_pNotifyWnd;
    UINT m_nNotifyMsg;
    CTkHiddenButtonsToolbar m_wndHidden;
    CTkHiddenButtonsToolbar m_wndCustomize;
    CTkHiddenButtonsWndHook m_hookOwner;

protected:
    void PostNcDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
