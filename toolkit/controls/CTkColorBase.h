// The base of the colour dialog's spectrum and luminance pickers: a static control of the page
// that shows a picture of colours kept in a memory device context, remembers the colour picked
// last and the point where it was picked, and tells its page (TKWM_UPDATECOLOR) about every pick.
#pragma once

#include <afxwin.h>

#include "TkControlMessages.h"

class CTkColorBase : public CStatic {
public:
    CTkColorBase();
    ~CTkColorBase() override;

    // Stores the colour and its HSL values and repaints; bMovePoint is for the kinds that show
    // where a colour lies.
    virtual void SetColor(COLORREF clr, BOOL bMovePoint);
    virtual COLORREF GetColor();
    // Picks the picture's pixel at (x, y): a valid pixel becomes the colour (told to the page with
    // bNotify); the point moves there either way.
    virtual void SelectPoint(int x, int y, BOOL bNotify);

    // Which kind of picker has the keyboard focus: 0 none, 1 a spectrum, 2 a luminance bar
    // (one value for the whole process).
    static int s_nFocusKind;
    // Ends the colour dialog that holds the control's page with IDOK.
    static void EndColorDialog(CWnd* pControl);

    CDC m_dcPicture;
    COLORREF m_clr;
    BOOL m_bNeedsInit;
    double m_dLum;
    double m_dSat;
    double m_dHue;
    int m_nPointX;
    int m_nPointY;

protected:
    void PreSubclassWindow() override;
    // The pixel of the picture (CLR_INVALID where there is none).
    virtual COLORREF GetPicturePixel(int x, int y);
    // The picture's point for a mouse position in client co-ordinates.
    virtual CPoint MouseToPicture(CPoint point) { return point; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnDeferredInit(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
