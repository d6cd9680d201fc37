// The commands page's list of commands: owner-drawn rows of 22 pixels, each command's picture in
// an icon column of 22 pixels (raised while selected), its title beside it and an arrow at the end
// of a menu entry. A press on an item selects it and starts dragging it at once. In the flat look
// the painter set's list painter draws the rows.
#pragma once

#include <afxwin.h>

class CTkCommandListOwner;

class CTkCommandListBox : public CListBox {
public:
    explicit CTkCommandListBox(CTkCommandListOwner* pOwner);
    ~CTkCommandListBox() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;

    int m_cxIconColumn;
    int m_cyItem;
    CTkCommandListOwner* m_pOwner;

protected:
    // The icon of an item drawn centred in the icon column, reduced to the small icon size.
    void DrawIcon(CDC* pDC, const CRect& rectItem, HICON hIcon);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
