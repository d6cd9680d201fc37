/*
 * Drawing helpers for the controls: off-screen bitmaps, colour mixing, solid fills, lines and text
 * wrapping. The functions work on the caller's device context and leave their changes in it, such
 * as the background colour and the current position. WrapLines measures with the font selected
 * there, so the caller selects the font before wrapping and draws with the same one.
 */
#include "QzPaint.h"

#include <algorithm>

namespace qz {

namespace {

// Bits a pixel of the display's device contexts, asked once (-1 until then).
volatile LONG g_nDisplayBits = -1;

} // namespace

// The caller owns the bitmap and deletes it. A 32-bit display or memory context gets a DIB
// section; other contexts, empty sizes and a failed DIB section fall through to
// CreateCompatibleBitmap.
HBITMAP CreateBufferBitmap(HDC hdc, int cx, int cy)
{
    int nBits = 0;
    const DWORD dwType = GetObjectType(hdc);
    if (dwType == OBJ_DC && GetDeviceCaps(hdc, TECHNOLOGY) == DT_RASDISPLAY) {
        if (g_nDisplayBits < 0)
            InterlockedExchange(&g_nDisplayBits, GetDeviceCaps(hdc, BITSPIXEL) * GetDeviceCaps(hdc, PLANES));
        nBits = g_nDisplayBits;
    } else if (dwType == OBJ_MEMDC) {
        // A memory context's depth is that of the bitmap selected into it, so it is asked each
        // time and not cached.
        BITMAP bm = {};
        HGDIOBJ hSelected = GetCurrentObject(hdc, OBJ_BITMAP);
        if (hSelected != NULL && GetObjectA(hSelected, sizeof(bm), &bm) == sizeof(bm))
            nBits = bm.bmBitsPixel * bm.bmPlanes;
    }
    if (nBits == 32 && cx > 0 && cy > 0) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = cx;
        // A negative height makes the rows run from top to bottom.
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* pBits = NULL;
        if (HBITMAP hBitmap = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0))
            return hBitmap;
    }
    return CreateCompatibleBitmap(hdc, cx, cy);
}

COLORREF Mix(COLORREF a, COLORREF b, int nPercentB)
{
    // nPercentB runs from 0 (all a) to 100 (all b). Channels of 0 and 200 at 25 give (0 * 75 + 200
    // * 25) / 100 = 50.
    int nA = 100 - nPercentB;
    return RGB((GetRValue(a) * nA + GetRValue(b) * nPercentB) / 100, (GetGValue(a) * nA + GetGValue(b) * nPercentB) / 100,
               (GetBValue(a) * nA + GetBValue(b) * nPercentB) / 100);
}

void Fill(HDC hdc, const RECT& rect, COLORREF color)
{
    SetBkColor(hdc, color);
    // With ETO_OPAQUE and no text, the call just paints the rectangle in the background colour, so
    // no brush is needed.
    ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &rect, NULL, 0, NULL);
}

void Line(HDC hdc, int x0, int y0, int x1, int y1)
{
    MoveToEx(hdc, x0, y0, NULL);
    // LineTo leaves out the end point: a line from x 0 to 5 draws pixels 0 to 4.
    LineTo(hdc, x1, y1);
}

namespace {

int TextWidth(HDC hdc, const std::string& text)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32A(hdc, text.c_str(), (int)text.size(), &size);
    return size.cx;
}

// How many characters from the start fit in nWidth (at least one, so that every line takes some).
size_t Fitting(HDC hdc, const std::string& text, int nWidth)
{
    INT nFit = 0;
    SIZE size = {0, 0};
    if (!GetTextExtentExPointA(hdc, text.c_str(), (int)text.size(), nWidth, &nFit, NULL, &size))
        nFit = 1;
    return std::min(std::max<size_t>((size_t)nFit, 1), text.size());
}

} // namespace

std::vector<std::string> WrapLines(HDC hdc, const std::string& text, int nWidth, int nMaxLines)
{
    std::vector<std::string> lines;
    nMaxLines = std::max(nMaxLines, 1);
    nWidth = std::max(nWidth, 1);
    std::string rest = text;
    while (!rest.empty() && (int)lines.size() < nMaxLines) {
        rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
        if (rest.empty())
            break;
        if ((int)lines.size() == nMaxLines - 1 || TextWidth(hdc, rest) <= nWidth) {
            // the last line takes the rest, cut where it does not fit
            if (TextWidth(hdc, rest) <= nWidth) {
                lines.push_back(rest);
            } else {
                const std::string strEllipsis = "\x85";
                std::string cut = rest.substr(0, Fitting(hdc, rest, nWidth));
                // Characters go until the text fits together with the ellipsis; in a very narrow
                // line only the ellipsis remains.
                while (!cut.empty() && TextWidth(hdc, cut + strEllipsis) > nWidth)
                    cut.pop_back();
                while (!cut.empty() && cut.back() == ' ')
                    cut.pop_back();
                lines.push_back(cut + strEllipsis);
            }
            break;
        }
        // the longest start that fits and ends before a blank; a word wider than the line is
        // broken inside
        const size_t nFit = Fitting(hdc, rest, nWidth);
        // In "ab cdef" with four characters fitting, the last blank is at 2: the line is "ab", and
        // the blank left in front of "cdef" is dropped in the next round.
        size_t nBreak = rest.rfind(' ', nFit);
        if (nFit < rest.size() && rest[nFit] == ' ')
            nBreak = nFit;
        // nFit is at least 1, so each round shortens the rest and the loop ends.
        if (nBreak == std::string::npos || nBreak == 0)
            nBreak = nFit;
        std::string line = rest.substr(0, nBreak);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
        rest.erase(0, nBreak);
    }
    return lines;
}

} // namespace qz
