// The hue and saturation picker of the colour dialog: hue runs from left to right, saturation
// from the bottom (grey) to the top (full), all at luminance 0.5; a crosshair marks the point.
#pragma once

#include "CTkColorBase.h"

class CTkColorSpectrumCtrl : public CTkColorBase {
public:
    CTkColorSpectrumCtrl();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The point moves to the colour's hue and saturation with bMovePoint. No fill (0xFFFFFFFF) is
    // ignored: the point stays and later colours are taken.
    void SetColor(COLORREF clr, BOOL bMovePoint) override;
    void SelectPoint(int x, int y, BOOL bNotify) override;
    void SetHue(double dHue);
    void SetSaturation(double dSat);

    // The picture's colour at (x, y) of a picture of cx x cy pixels.
    static COLORREF PictureColor(int x, int y, int cx, int cy);

protected:
    COLORREF GetPicturePixel(int x, int y) override;
    // Builds the picture at the client size once.
    void BuildPicture();
    void Draw(CDC* pDC);
    void DrawCrosshair(CDC* pDC);

    CBitmap m_bmpPicture;
    CSize m_sizePicture;

    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
