#include "QzPaint.h"

namespace qz {

COLORREF Mix(COLORREF a, COLORREF b, int nPercentB)
{
    int nA = 100 - nPercentB;
    return RGB((GetRValue(a) * nA + GetRValue(b) * nPercentB) / 100, (GetGValue(a) * nA + GetGValue(b) * nPercentB) / 100,
               (GetBValue(a) * nA + GetBValue(b) * nPercentB) / 100);
}

void Fill(HDC hdc, const RECT& rect, COLORREF color)
{
    SetBkColor(hdc, color);
    ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &rect, NULL, 0, NULL);
}

void Line(HDC hdc, int x0, int y0, int x1, int y1)
{
    MoveToEx(hdc, x0, y0, NULL);
    LineTo(hdc, x1, y1);
}

} // namespace qz
