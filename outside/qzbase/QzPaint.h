// Small painting helpers the qz controls share.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qz {

// A bitmap of cx x cy pixels to paint into off screen and copy to hdc, of hdc's own format (as
// CreateCompatibleBitmap makes it): where that is 32 bits a pixel, a device-independent bitmap
// (top-down), which under Wine costs no request to the wineserver to make and select (a
// compatible device-dependent one costs six: its format is looked up among the display devices).
HBITMAP CreateBufferBitmap(HDC hdc, int cx, int cy);

// a and b mixed, nPercentB of b.
COLORREF Mix(COLORREF a, COLORREF b, int nPercentB);
// The rectangle filled with the colour (the device context's background colour is left set to it).
void Fill(HDC hdc, const RECT& rect, COLORREF color);
// A line from (x0, y0) to (x1, y1), the end point left out, in the selected pen.
void Line(HDC hdc, int x0, int y0, int x1, int y1);
// The text in lines no wider than nWidth pixels in the device context's font, at most nMaxLines
// of them (at least one): broken at blanks, a word wider than a line inside the word; a last line
// that cannot take the rest is cut with an ellipsis ("\x85"). Empty for an empty text.
std::vector<std::string> WrapLines(HDC hdc, const std::string& text, int nWidth, int nMaxLines);

} // namespace qz
