/*
 * Shows hue and saturation as a cached picture with a crosshair over it and turns points into
 * colours and back. BuildPicture runs once, on the first need, and m_sizePicture then bounds
 * lookups and key steps. SetColor, SetHue and SetSaturation derive the point from values, while
 * the arrow keys move the point and let SelectPoint notify. s_nFocusKind is 1 while this control
 * has the focus; it selects the crosshair's colour and enables the keys.
 */
#include "CTkColorHueSatCtrl.h"

#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "TkColors.h"

BEGIN_MESSAGE_MAP(CTkColorSpectrumCtrl, CTkColorBase)
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTkColorSpectrumCtrl::CTkColorSpectrumCtrl() : m_sizePicture(0, 0) {}

COLORREF CTkColorSpectrumCtrl::PictureColor(int x, int y, int cx, int cy)
{
    // Rows count from the top but saturation from the bottom, so y is turned round. In a picture
    // of 200 x 100, the pixel (50, 24) has i = 75, thus hue 0.25 and saturation 0.75.
    int i = cy - 1 - y;
    return TkHSLtoRGB((double)x / cx, (double)i / cy, 0.5);
}

void CTkColorSpectrumCtrl::BuildPicture()
{
    if (m_dcPicture.m_hDC != NULL || m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    // With an empty client area no DC is made, so a later call tries again.
    if (rc.Width() <= 0 || rc.Height() <= 0)
        return;
    CClientDC dc(this);
    m_dcPicture.CreateCompatibleDC(&dc);
    m_bmpPicture.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    m_dcPicture.SelectObject(&m_bmpPicture);
    m_sizePicture = rc.Size();
    for (int x = 0; x < rc.Width(); x++)
        for (int y = 0; y < rc.Height(); y++)
            m_dcPicture.SetPixel(x, y, PictureColor(x, y, rc.Width(), rc.Height()));
}

COLORREF CTkColorSpectrumCtrl::GetPicturePixel(int x, int y)
{
    // The picture has to exist before the range check: until it is built m_sizePicture is 0 x 0
    // and every point would be refused.
    BuildPicture();
    if (x < 0 || y < 0 || x >= m_sizePicture.cx || y >= m_sizePicture.cy)
        return CLR_INVALID;
    return CTkColorBase::GetPicturePixel(x, y);
}

void CTkColorSpectrumCtrl::SetColor(COLORREF clr, BOOL bMovePoint)
{
    if (clr == TK_CLR_NOFILL)
        return;
    CTkColorBase::SetColor(clr, bMovePoint);
    if (bMovePoint && m_hWnd != NULL) {
        CRect rc;
        GetClientRect(&rc);
        // The inverse of PictureColor, taken from the members after the base call. At 200 x 100,
        // hue 0.25 and saturation 0.75 lead to the point (50, 25), with rounding within a row.
        m_nPointX = (int)(rc.Width() * m_dHue);
        m_nPointY = rc.Height() - (int)(rc.Height() * m_dSat);
    }
}

void CTkColorSpectrumCtrl::SelectPoint(int x, int y, BOOL bNotify)
{
    CTkColorBase::SelectPoint(x, y, bNotify);
    // The whole control is drawn again, since the crosshair at the old point has to be covered by
    // the picture.
    if (m_hWnd != NULL && IsWindowVisible()) {
        CClientDC dc(this);
        Draw(&dc);
    }
}

void CTkColorSpectrumCtrl::SetHue(double dHue)
{
    m_dHue = dHue;
    CRect rc;
    GetClientRect(&rc);
    // Only x follows the hue; the row stays, and FALSE keeps the parent from being notified of a
    // value set from outside.
    SelectPoint((int)(rc.Width() * dHue), m_nPointY, FALSE);
}

void CTkColorSpectrumCtrl::SetSaturation(double dSat)
{
    m_dSat = dSat;
    CRect rc;
    GetClientRect(&rc);
    SelectPoint(m_nPointX, rc.Height() - (int)(rc.Height() * dSat), FALSE);
}

void CTkColorSpectrumCtrl::Draw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    BuildPicture();
    CTkMemDC dcMem(pDC, rc, tkAfxData.clr3DFace);
    if (m_dcPicture.m_hDC != NULL)
        dcMem.BitBlt(0, 0, m_sizePicture.cx, m_sizePicture.cy, &m_dcPicture, 0, 0, SRCCOPY);
    DrawCrosshair(&dcMem);
}

void CTkColorSpectrumCtrl::DrawCrosshair(CDC* pDC)
{
    CPen pen(PS_SOLID, 1, s_nFocusKind == 1 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&pen);
    const int px = m_nPointX, py = m_nPointY;
    // LineTo leaves out its end point, so each arm is 5 pixels long and 3 thick. For px = 50 the
    // horizontal arms cover columns 41 to 45 and 55 to 59, which leaves the chosen spot itself
    // visible.
    for (int d = -1; d <= 1; d++) {
        // horizontal arms at rows py - 1 .. py + 1, vertical arms at columns px - 1 .. px + 1
        pDC->MoveTo(px - 9, py + d);
        pDC->LineTo(px - 4, py + d);
        pDC->MoveTo(px + 5, py + d);
        pDC->LineTo(px + 10, py + d);
        pDC->MoveTo(px + d, py - 9);
        pDC->LineTo(px + d, py - 4);
        pDC->MoveTo(px + d, py + 5);
        pDC->LineTo(px + d, py + 10);
    }
    pDC->SelectObject(pOldPen);
}

void CTkColorSpectrumCtrl::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}

BOOL CTkColorSpectrumCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CTkColorSpectrumCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CTkColorBase::OnSetFocus(pOldWnd);
    // Set before drawing, because DrawCrosshair takes its pen colour from it. The crosshair has
    // not moved, so drawing over the old one is enough.
    s_nFocusKind = 1;
    CClientDC dc(this);
    DrawCrosshair(&dc);
    CRect rc;
    GetClientRect(&rc);
    // The arms reach 9 pixels from the point, so inside this rectangle they fit the control. For a
    // point nearer to the edge the parent is repainted too.
    rc.DeflateRect(10, 10);
    if (!rc.PtInRect(CPoint(m_nPointX, m_nPointY)) && GetParent() != NULL)
        GetParent()->Invalidate(TRUE);
}

void CTkColorSpectrumCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CTkColorBase::OnKillFocus(pNewWnd);
    // Windows sends WM_KILLFOCUS to the old window before WM_SETFOCUS to the new one, so this 0
    // does not overwrite the value of the control that takes over.
    s_nFocusKind = 0;
    CClientDC dc(this);
    DrawCrosshair(&dc);
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(10, 10);
    if (!rc.PtInRect(CPoint(m_nPointX, m_nPointY)) && GetParent() != NULL)
        GetParent()->Invalidate(TRUE);
}

BOOL CTkColorSpectrumCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && s_nFocusKind == 1) {
        switch (pMsg->wParam) {
        case VK_RETURN:
        case VK_SPACE:
            EndColorDialog(this);
            break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            BuildPicture();
            int x = m_nPointX, y = m_nPointY;
            if (pMsg->wParam == VK_LEFT)
                x--;
            else if (pMsg->wParam == VK_RIGHT)
                x++;
            else if (pMsg->wParam == VK_UP)
                y--;
            else
                y++;
            // At an edge the point stays put: a step left from x = 0 selects x = 0 again.
            x = std::max(0, std::min(x, (int)m_sizePicture.cx - 1));
            y = std::max(0, std::min(y, (int)m_sizePicture.cy - 1));
            SelectPoint(x, y, TRUE);
            // The arrow is used up here; passed on, it could move the focus within the dialog.
            return TRUE;
        }
        }
    }
    return CTkColorBase::PreTranslateMessage(pMsg);
}
