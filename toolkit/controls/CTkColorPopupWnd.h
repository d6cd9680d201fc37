// A small window of named colour cells under an "Automatisch" (or "nicht gefüllt") item, with an
// optional row of the colours chosen last and "weitere Farben..." that opens the colour dialog.
// It is worked by mouse and keys, shows each cell's name as a tip and tells its listeners the
// outcome (TKWM_COLOR_*).
#pragma once

#include <afxcmn.h>
#include <afxcoll.h>
#include <afxtempl.h>
#include <afxwin.h>

#include "TkControlMessages.h"

class CTkColorDialog;

// One item of the popup.
struct TK_COLORCELL {
    DWORD nTipID;          // the string of its tip
    int nIndex;            // 0 the first item, then the cells, the recent colours, "weitere Farben..."
    BYTE bShowsCurrent;    // the item shows the current colour
    RECT rect;             // client co-ordinates
    DWORD nKind;           // the popup style (first item), 8 (a colour), 16 ("weitere Farben...")
    char szLabel[256];     // empty for colours
    COLORREF clr;
};
static_assert(sizeof(TK_COLORCELL) == 292, "a colour item keeps its 292 bytes");

class CTkColorPopupWnd : public CWnd {
public:
    enum {
        kStyleNoFill = 0x01,     // the first item chooses no fill, else the default colour
        kStyle40Colors = 0x02,   // the 40-colour palette, else the 16 standard colours
        kStyleMore = 0x04,       // "weitere Farben..." and the recent colours
        kStyleDialog = 0x60,     // handed to the colour dialog
        kStylePopup = 0x80000000, // a popup window, else a child
        kKindColor = 8,
        kKindMore = 16,
        kColumns = 8,
    };

    CTkColorPopupWnd();
    ~CTkColorPopupWnd() override;

    // Opens the popup below rect (the owner's client co-ordinates for a child, the screen's for a
    // popup) and makes the owner a listener.
    BOOL CreatePopup(const RECT& rect, CWnd* pOwner, DWORD dwStyle, COLORREF clrCurrent, COLORREF clrDefault);
    void AddListener(HWND hWnd);
    // Ends with item nIndex (-1: cancelled).
    virtual void EndSelection(int nIndex);
    // Settles the outcome of item nIndex and tells every listener (lParam goes with the message).
    void SelectColor(int nIndex, LPARAM lParam);
    TK_COLORCELL* GetItem(int nIndex);
    BOOL IsDialogOpen() const { return m_pDialog != NULL; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The window's size for a style with nRecent recent colours and the given margins.
    static CSize CalcWindowSize(DWORD dwStyle, int nRecent, int l, int t, int r, int b);
    // The palette of a style: its colours and their name strings (16 or 40 entries).
    static int GetPalette(DWORD dwStyle, const COLORREF** ppColors, const UINT** ppNames);
    // The item a key leads to from nCurrent (-1: none) with nRows rows of colours and the last index.
    static int NextIndexForKey(UINT nKey, int nCurrent, int nRows, int nLast);
    // The item at a point of the client area (-1: none).
    int ItemFromPoint(CPoint point);

    // The colours chosen last through the dialog, oldest first (one list for the whole process).
    static CDWordArray s_arrRecentColors;

    int m_nRows;
    int m_nColumns;
    int m_nLastIndex;
    int m_nCurrent;
    int m_nPressed;
    CWnd* m_pOwner;
    int m_cxCell;
    int m_cyCell;
    CRect m_rectWindow;
    int m_nMarginLeft;
    int m_nMarginTop;
    int m_nMarginRight;
    int m_nMarginBottom;
    DWORD m_dwStyle;
    int m_nLastMouseX;
    int m_nLastMouseY;
    COLORREF m_clrCurrent;
    COLORREF m_clrDefault;
    CToolTipCtrl m_wndToolTip;
    CArray<HWND, HWND> m_arrListeners;
    CList<TK_COLORCELL*, TK_COLORCELL*> m_listItems;
    CTkColorDialog* m_pDialog;

protected:
    TK_COLORCELL* AddItem(int nIndex, const CRect& rect, DWORD nKind, UINT nTipID, COLORREF clr);
    void DrawItem(CDC* pDC, TK_COLORCELL* pItem);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()
};
