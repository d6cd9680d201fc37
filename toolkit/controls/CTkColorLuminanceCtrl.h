// The luminance bar of the colour dialog: the hue and saturation of its colour from white at the
// top to black at the bottom, with a triangle that points at the picked row.
#pragma once

#include "CTkColorBase.h"

class CTkColorLuminanceCtrl : public CTkColorBase {
public:
    CTkColorLuminanceCtrl();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The marker moves to the colour's luminance with bMovePoint. No fill (0xFFFFFFFF) is ignored.
    void SetColor(COLORREF clr, BOOL bMovePoint) override;
    // y is a row of the picture.
    void SelectPoint(int x, int y, BOOL bNotify) override;
    void SetLuminance(double dLum);

    // The height of the bar's picture (client height less 8).
    int GetBarHeight();
    // The colour of row r of a picture h rows high.
    static COLORREF RowColor(double dHue, double dSat, int r, int h);

    int m_nMarkerRow;

protected:
    COLORREF GetPicturePixel(int x, int y) override;
    CPoint MouseToPicture(CPoint point) override;
    // Builds the picture for the current hue and saturation (when they or the size changed).
    void BuildPicture();
    void Draw(CDC* pDC);
    void DrawMarker(CDC* pDC);

    CBitmap m_bmpPicture;
    int m_nPictureHeight;
    double m_dPictureHue;
    double m_dPictureSat;

    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
