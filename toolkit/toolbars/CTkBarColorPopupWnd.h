// The colour popup that a toolbar's colour drop-down button opens below itself: it holds the
// mouse, closes itself on a choice, a click outside, Escape or when the application is left, has
// a flat one-pixel frame with a joint to the button and shadows in the flat look, and tells the
// toolbar when it opens and closes.
#pragma once

#include "CTkColorPopupWnd.h"

class CTkBarColorPopupWnd : public CTkColorPopupWnd {
public:
    CTkBarColorPopupWnd(BOOL bAutoDelete, UINT nCommandID);

    // rcButton in screen co-ordinates.
    virtual BOOL CreatePopup(const RECT& rcButton, CWnd* pOwner, DWORD dwStyle, COLORREF clrCurrent,
                             COLORREF clrDefault);
    void EndSelection(int nIndex) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL m_bAutoDelete;
    BOOL m_bShadows;
    CRect m_rcButton;
    UINT m_nCommandID;

protected:
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnNcPaint();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    DECLARE_MESSAGE_MAP()
};
