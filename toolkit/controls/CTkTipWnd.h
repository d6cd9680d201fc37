// A borderless tip: a bold title above one or more lines of text in the tooltip colours,
// optionally with a second inner frame and a shadow. It is shown at a point, at once or after a
// delay, and goes after a display time, when the mouse leaves a hot rectangle, or at the first
// click anywhere, which then reaches the window under the mouse as an ordinary click. While
// shown it holds the mouse capture.
//
// The shadow shows the screen beneath, darkened. The screen area is copied just before the tip
// appears (a newly shown window has no defined contents under X11) and the copy is painted
// under the shadow.
#pragma once

#include <afxwin.h>
#include <afxcoll.h>

// Tip styles.
#define TK_TIP_INNERFRAME 0x1 // a second, inner one-pixel frame
#define TK_TIP_SHADOW 0x2     // a shadow 5 pixels wide to the right and below
#define TK_TIP_SOFTSHADOW 0x4 // with TK_TIP_SHADOW: five graded rings instead of a dithered shadow

class CTkTipWnd : public CWnd {
    DECLARE_DYNAMIC(CTkTipWnd)
public:
    CTkTipWnd();
    ~CTkTipWnd() override;

    // An invisible popup owned by pParentWnd; FALSE when it cannot be made.
    virtual BOOL CreateTipWnd(CWnd* pParentWnd);
    // hotRect and point in the owner's client coordinates; an empty hotRect shows at point.
    virtual BOOL ShowTipWindowAt(const CRect& hotRect, const CPoint& point, DWORD dwStyle, UINT nDelay,
                                 UINT nDisplayTime, BOOL bCentre, BOOL bBelowCursor);
    // point in screen coordinates, times in milliseconds (0: at once / no display limit).
    virtual BOOL ShowTipWindow(const CPoint& point, DWORD dwStyle, UINT nDelay, UINT nDisplayTime, BOOL bCentre);

    // Carriage returns are dropped from the text.
    void SetTipText(LPCTSTR lpszTitle, LPCTSTR lpszText, BOOL bRedraw = FALSE);
    void HideTipWindow();
    // Measures title and text for a showing at point: the window, body and shadow rectangles.
    void Layout(const CPoint& point, BOOL bCentre);

    int m_nTitleGap;
    int m_nHideTimer;
    int m_nShowTimer;
    BOOL m_bShowPending;
    DWORD m_dwStyle;
    COLORREF m_clrBack;
    COLORREF m_clrText;
    CRect m_rectBody;   // (0, 0, width, height)
    CRect m_rectWindow; // the body on the screen
    CRect m_rectShadow; // the body, moved by (5, 5) with a shadow
    CWnd* m_pOwner;
    int m_nMarginX;
    int m_nMarginY;
    int m_cxTitle;
    int m_cyTitle;
    CString m_strTitle;
    CString m_strText;
    CStringArray m_lines;
    int m_nTabStops;
    BOOL m_bDismissed;
    BOOL m_bCentre;
    int* m_pTabStops;
    CRect m_rectHot;  // client coordinates of the tip; empty: no hot rectangle
    CRect m_rectLast; // the rectangle of the last ShowTipWindowAt
    int m_nOffsetX;
    int m_nOffsetY;
    CPoint m_point;
    CBitmap m_bitmapScreen; // the screen under the window, copied before it appears

protected:
    // Places the window for the current layout, copies the screen beneath, shows it without
    // activation and takes the capture.
    void ShowNow();
    void ForwardClick(UINT message, UINT nFlags, CPoint point);
    void PaintShadow(CDC* pDC);

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
