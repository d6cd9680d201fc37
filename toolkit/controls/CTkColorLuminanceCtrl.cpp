/*
 * Shows a bar of one hue and saturation from light to dark, with a triangular marker beside it at
 * the chosen row. BuildPicture keeps the bar in a memory DC and renews it when height, hue or
 * saturation differ from those it was made for. SelectPoint reads the colour of a row back from
 * that picture, tells the parent and moves the marker. SetColor and SetLuminance go the other way,
 * from a luminance to a row. Rows count from the top of the bar, which lies kBarTop below the top
 * of the client area.
 */
#include "CTkColorLuminanceCtrl.h"

#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "TkColors.h"

namespace {
const int kBarWidth = 14;
const int kBarTop = 4;
const int kMarkerLeft = 17;
} // namespace

BEGIN_MESSAGE_MAP(CTkColorLuminanceCtrl, CTkColorBase)
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTkColorLuminanceCtrl::CTkColorLuminanceCtrl()
    : m_nMarkerRow(0), m_nPictureHeight(-1), m_dPictureHue(-1.0), m_dPictureSat(-1.0)
{
}

int CTkColorLuminanceCtrl::GetBarHeight()
{
    if (m_hWnd == NULL)
        return 0;
    CRect rc;
    GetClientRect(&rc);
    // Four pixels stay free above and below the bar, room for the half of the 9-row marker that
    // sticks out at either end.
    return rc.Height() - 8;
}

COLORREF CTkColorLuminanceCtrl::RowColor(double dHue, double dSat, int r, int h)
{
    // The last four rows are pure black, which the formula alone would not reach. With h = 100,
    // row 0 has luminance 1.0, row 95 has 0.05 and rows 96 to 99 are black.
    if (r > h - 5)
        return RGB(0, 0, 0);
    return TkHSLtoRGB(dHue, dSat, (double)(h - r) / h);
}

void CTkColorLuminanceCtrl::BuildPicture()
{
    int h = GetBarHeight();
    if (h <= 0)
        return;
    // Building is skipped while the picture still fits; the initial -1 values match no real bar,
    // so the first call builds.
    if (m_dcPicture.m_hDC != NULL && h == m_nPictureHeight && m_dHue == m_dPictureHue && m_dSat == m_dPictureSat)
        return;
    CClientDC dc(this);
    if (m_dcPicture.m_hDC == NULL)
        m_dcPicture.CreateCompatibleDC(&dc);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, kBarWidth, h);
    // The new bitmap is selected first because GDI does not delete a bitmap that is still selected
    // into a DC. Detach then hands it to the member, so that bmp does not free it on return.
    m_dcPicture.SelectObject(&bmp);
    m_bmpPicture.DeleteObject();
    m_bmpPicture.Attach(bmp.Detach());
    for (int r = 0; r < h; r++)
        m_dcPicture.FillSolidRect(0, r, kBarWidth, 1, RowColor(m_dHue, m_dSat, r, h));
    m_nPictureHeight = h;
    m_dPictureHue = m_dHue;
    m_dPictureSat = m_dSat;
}

COLORREF CTkColorLuminanceCtrl::GetPicturePixel(int x, int y)
{
    BuildPicture();
    // If no picture could be built m_nPictureHeight is still -1, and every row is refused.
    if (y < 0 || y >= m_nPictureHeight || x < 0 || x >= kBarWidth)
        return CLR_INVALID;
    return CTkColorBase::GetPicturePixel(x, y);
}

CPoint CTkColorLuminanceCtrl::MouseToPicture(CPoint point)
{
    int h = GetBarHeight();
    int y = point.y - kBarTop;
    // A row has one colour throughout, so x is simply 0. Points above or below the bar count as
    // its ends: with h = 100, y = 2 becomes row 0 and y = 110 row 99.
    return CPoint(0, std::max(0, std::min(y, h - 1)));
}

void CTkColorLuminanceCtrl::SetColor(COLORREF clr, BOOL bMovePoint)
{
    if (clr == TK_CLR_NOFILL)
        return;
    CTkColorBase::SetColor(clr, bMovePoint);
    if (bMovePoint) {
        int h = GetBarHeight();
        // The inverse of RowColor: with h = 100, luminance 0.75 leads to row 25.
        m_nPointY = m_nMarkerRow = h - (int)(h * m_dLum);
    }
}

void CTkColorLuminanceCtrl::SelectPoint(int, int y, BOOL bNotify)
{
    COLORREF clr = GetPicturePixel(0, y);
    // A row outside the picture leaves colour and marker untouched, and the parent is not told.
    if (clr == CLR_INVALID)
        return;
    m_clr = clr;
    if (bNotify && GetParent() != NULL)
        GetParent()->SendMessage(TKWM_UPDATECOLOR, (WPARAM)clr, 0);
    // Stored after the parent has been told, so the picked row holds even if its handler moved the
    // point meanwhile.
    m_nPointX = 0;
    m_nPointY = y;
    m_nMarkerRow = y;
    if (IsWindowVisible()) {
        // The bar does not depend on the luminance, so redrawing the marker strip is enough.
        CClientDC dc(this);
        DrawMarker(&dc);
    }
}

void CTkColorLuminanceCtrl::SetLuminance(double dLum)
{
    m_dLum = dLum;
    int h = GetBarHeight();
    m_nPointY = m_nMarkerRow = h - (int)(h * dLum);
    SelectPoint(m_nPointX, m_nMarkerRow, FALSE);
}

void CTkColorLuminanceCtrl::DrawMarker(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    // Clearing the whole strip right of the bar removes the marker from its former row.
    pDC->FillSolidRect(kMarkerLeft, 0, rc.right - kMarkerLeft, rc.Height(), tkAfxData.clr3DFace);
    // Keeps all nine rows in the client area. At a client height of 108, row 99 puts the tip at
    // 103 and the marker ends at 107, the last row.
    int my = std::min(m_nMarkerRow + kBarTop, rc.Height() - 5);
    // First column of each marker row; all rows end at column 25. The fifth, starting at 17, is
    // the tip that points left at the bar.
    static const int kRowStart[9] = {24, 22, 20, 18, 17, 19, 21, 23, 25};
    const BOOL bFocus = s_nFocusKind == 2;
    const COLORREF clrBlack = RGB(0, 0, 0);
    for (int i = 0; i < 9; i++) {
        int y = my - 4 + i;
        int x0 = kRowStart[i];
        if (bFocus) {
            pDC->FillSolidRect(x0, y, 26 - x0, 1, clrBlack);
        } else {
            // grey inside, a black outline: the tip, both slanting edges and the column x = 25
            pDC->FillSolidRect(x0, y, 26 - x0, 1, tkAfxData.clr3DShadow);
            pDC->SetPixel(x0, y, clrBlack);
            pDC->SetPixel(25, y, clrBlack);
        }
    }
}

void CTkColorLuminanceCtrl::Draw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    BuildPicture();
    CTkMemDC dcMem(pDC, rc, tkAfxData.clr3DFace);
    if (m_dcPicture.m_hDC != NULL && m_nPictureHeight > 0)
        dcMem.BitBlt(0, kBarTop, kBarWidth, m_nPictureHeight, &m_dcPicture, 0, 0, SRCCOPY);
    DrawMarker(&dcMem);
}

void CTkColorLuminanceCtrl::OnPaint()
{
    CPaintDC dc(this);
    // the picture follows the hue and saturation at every paint
    m_nPictureHeight = -1;
    Draw(&dc);
}

BOOL CTkColorLuminanceCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CTkColorLuminanceCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CTkColorBase::OnSetFocus(pOldWnd);
    // Has to be set before DrawMarker, which fills the marker black for 2 and otherwise draws it
    // grey with an outline.
    s_nFocusKind = 2;
    CClientDC dc(this);
    DrawMarker(&dc);
}

void CTkColorLuminanceCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CTkColorBase::OnKillFocus(pNewWnd);
    s_nFocusKind = 0;
    CClientDC dc(this);
    DrawMarker(&dc);
}

BOOL CTkColorLuminanceCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && s_nFocusKind == 2) {
        switch (pMsg->wParam) {
        case VK_RETURN:
        case VK_SPACE:
            EndColorDialog(this);
            break;
        case VK_UP:
        case VK_DOWN: {
            BuildPicture();
            int y = m_nPointY + (pMsg->wParam == VK_UP ? -1 : 1);
            // Stepping past either end stays on the first or last row; up leads towards the light
            // end.
            y = std::max(0, std::min(y, m_nPictureHeight - 1));
            SelectPoint(m_nPointX, y, TRUE);
            return TRUE;
        }
        }
    }
    return CTkColorBase::PreTranslateMessage(pMsg);
}
