// The toolkit's owner-drawn list box: the toolkit's colours and menu font, rows of the menu
// height, painting and scrolling without flicker. Once its window exists it makes itself
// owner-drawn with strings (TKWM_DEFERRED_INIT).
#pragma once

#include <afxwin.h>

class CTkListBox : public CListBox {
    DECLARE_DYNAMIC(CTkListBox)
public:
    CTkListBox();
    ~CTkListBox() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;

    bool m_bUseToolkitFont;
    bool m_bNeedsInit;

protected:
    void PreSubclassWindow() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg LRESULT OnDeferredInit(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

    // Scrolling without the redraw of every step, then one repaint.
    void ScrollQuietly(UINT message, WPARAM wParam, LPARAM lParam);
};
