// Small painting helpers the qz controls share.
#pragma once

#include <windows.h>

namespace qz {

// a and b mixed, nPercentB of b.
COLORREF Mix(COLORREF a, COLORREF b, int nPercentB);
// The rectangle filled with the colour (the device context's background colour is left set to it).
void Fill(HDC hdc, const RECT& rect, COLORREF color);
// A line from (x0, y0) to (x1, y1), the end point left out, in the selected pen.
void Line(HDC hdc, int x0, int y0, int x1, int y1);

} // namespace qz
