// The shortcut bar made a tool palette: folder headers are inset buttons with their names on the
// left, every folder shows small icons in rows running across the bar, and each folder keeps its
// selected item, shown in a sunken box, for when it is shown again. No context menu.
#pragma once

#include "CTkOutBarCtrl.h"

class CTkToolBox : public CTkOutBarCtrl {
    DECLARE_DYNCREATE(CTkToolBox)
public:
    CTkToolBox();
    ~CTkToolBox() override;

    void SetSelFolder(int nIndex) override;
    BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwFlag = 0xFC) override;
    void GetIconRect(int nFolder, int nIndex, CRect& rect) override;
    void GetItemRect(int nFolder, int nIndex, CRect& rect) override;
    void DrawScrollButton(CDC* pDC, CRect rect, UINT nType, UINT nState) override;
    void DrawItem(CDC* pDC, int nFolder, CRect rect, int nIndex, BOOL bOnlyImage = FALSE) override;
    void DrawFolder(CDC* pDC, int nIndex, CRect rect, int nState) override;
    void DrawIcon(CDC* pDC, int nIndex, int nFolder, BOOL bHighlight) override;

    // A row: the icon rectangle stretched across the items area (2 pixels in), 4 pixels higher at
    // top and bottom, and kept clear of a scroll arrow beside it (cxHThumb + 6).
    static CRect CalcRowRect(const CRect& rcIcon, const CRect& rcInside, BOOL bBesideArrow, int cxHThumb);

    int m_nFirstVisible;
    int m_nLastVisible;
    BOOL m_bAnimating;

protected:
    void OnVisibleRange(int nFirst, int nLast) override;

    afx_msg void OnPaint();
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
