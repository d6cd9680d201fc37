// The standard page's picker: 144 colour cells laid out as a hexagon (13 rows of small cells),
// two rows of greys and a large white and a large black cell. Cells are picked with the mouse or
// walked with the arrow keys; the picked colour goes to the page (TKWM_UPDATECOLOR) and the cell
// of the dialog's colour is outlined.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include <vector>

#include "TkControlMessages.h"

// One cell: its neighbours (indexes into the cell list, -1 none), its kind (1 small, 0 large),
// the pixels of its shape (the first is the anchor) and its colour.
struct TK_COLORHEXCELL {
    int nLeft;
    int nUp;
    int nRight;
    int nDown;
    int nKind;
    std::vector<POINT> arrPixels;
    COLORREF clr;
};

class CTkColorHexagonCtrl : public CStatic {
public:
    enum { kCellCount = 144, kLargeWhite = 142, kLargeBlack = 143 };

    CTkColorHexagonCtrl();
    ~CTkColorHexagonCtrl() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // TRUE for the colours of the cell table.
    virtual BOOL IsStandardColor(COLORREF clr);
    // Makes clr the selected colour (also before the cells exist).
    void SelectColor(COLORREF clr);
    COLORREF GetSelectedColor() const { return m_clrSelected; }

    // The cell table: the 144 cells in order with their shapes and neighbours (the caller frees).
    static void BuildCells(CList<TK_COLORHEXCELL*, TK_COLORHEXCELL*>& listCells);
    // The colour of the cell at (x, y) (0xFFFFFFFF: none); the selection anchor and kind follow it.
    COLORREF HitTest(int x, int y);
    // The cell of a colour: the first of that colour, for white by the selection anchor.
    int FindCell(COLORREF clr) const;
    TK_COLORHEXCELL* GetCell(int nIndex) const;
    int GetCellCount() const { return (int)m_listCells.GetCount(); }

    CDC m_dcPicture;
    BOOL m_bNeedsInit;
    BOOL m_bTracking;
    int m_nSelKind;
    CPoint m_ptSelAnchor;
    COLORREF m_clrSelected;
    CList<TK_COLORHEXCELL*, TK_COLORHEXCELL*> m_listCells;

protected:
    void PreSubclassWindow() override;
    // Selects the cell at the point: a new colour goes to the page and is shown at once.
    void SelectAt(int x, int y);
    void BuildPicture();
    void Draw(CDC* pDC);
    void DrawSelection(CDC* pDC);
    void DrawOutline(CDC* pDC, CPoint ptAnchor, int nKind);

    CBitmap m_bmpPicture;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnDeferredInit(WPARAM wParam, LPARAM lParam);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()
};
