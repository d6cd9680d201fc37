/*
 * Provides off-screen bitmaps, the disabled image look, a checker fill and mnemonic removal,
 * mostly through plain GDI calls. TkDrawEmbossed takes its colour buffer from TkCreateBufferBitmap
 * and reduces it to a black and white shape before painting. The two painting functions read their
 * colours from tkAfxData and put back the context's colours, and the brush where they changed it,
 * before returning.
 */
#include "TkDrawing.h"

#include "CTkGlobalData.h"

// Where the source is white the destination stays; elsewhere the selected brush shows.
#define TK_ROP_PSDPXAX 0x00B8074A

namespace {

// Bits a pixel of the display's device contexts, asked once (-1 until then).
volatile LONG g_nDisplayBits = -1;

} // namespace

HBITMAP TkCreateBufferBitmap(HDC hdc, int cx, int cy)
{
    int nBits = 0;
    const DWORD dwType = ::GetObjectType(hdc);
    if (dwType == OBJ_DC && ::GetDeviceCaps(hdc, TECHNOLOGY) == DT_RASDISPLAY) {
        // The depth is kept for the life of the process; a later change of display depth is not
        // noticed here.
        if (g_nDisplayBits < 0)
            ::InterlockedExchange(&g_nDisplayBits, ::GetDeviceCaps(hdc, BITSPIXEL) * ::GetDeviceCaps(hdc, PLANES));
        nBits = g_nDisplayBits;
    } else if (dwType == OBJ_MEMDC) {
        // A memory context takes its format from the selected bitmap. A fresh one holds a
        // monochrome bitmap, so it falls through to the compatible bitmap below.
        BITMAP bm = {};
        HGDIOBJ hSelected = ::GetCurrentObject(hdc, OBJ_BITMAP);
        if (hSelected != NULL && ::GetObjectA(hSelected, sizeof(bm), &bm) == sizeof(bm))
            nBits = bm.bmBitsPixel * bm.bmPlanes;
    }
    if (nBits == 32 && cx > 0 && cy > 0) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = cx;
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* pBits = NULL;
        if (HBITMAP hBitmap = ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0))
            return hBitmap;
    }
    // Also reached for other depths, empty sizes and a failed DIB section.
    return ::CreateCompatibleBitmap(hdc, cx, cy);
}

void TkDrawEmbossed(CDC* pDC, CImageList* pImageList, int nIndex, CPoint pt, BOOL bInColor)
{
    // All images of a list share one size, so image 0 gives the size for any nIndex; an empty list
    // fails here and nothing is drawn.
    IMAGEINFO info;
    if (pDC == NULL || pImageList == NULL || !pImageList->GetImageInfo(0, &info))
        return;
    const int cx = info.rcImage.right - info.rcImage.left, cy = info.rcImage.bottom - info.rcImage.top;
    HDC hdcMem = ::CreateCompatibleDC(pDC->m_hDC);
    HBITMAP hbm = bInColor ? TkCreateBufferBitmap(pDC->m_hDC, cx, cy) : ::CreateBitmap(cx, cy, 1, 1, NULL);
    // Either object may exist without the other, so each is released on its own.
    if (hdcMem == NULL || hbm == NULL) {
        if (hbm != NULL)
            ::DeleteObject(hbm);
        if (hdcMem != NULL)
            ::DeleteDC(hdcMem);
        return;
    }
    HGDIOBJ hOldBitmap = ::SelectObject(hdcMem, hbm);
    ::PatBlt(hdcMem, 0, 0, cx, cy, WHITENESS);
    ::ImageList_Draw(pImageList->m_hImageList, nIndex, hdcMem, 0, 0, ILD_TRANSPARENT);
    if (bInColor) {
        // Every pixel that is not white belongs to the shape (drawn into a monochrome bitmap
        // directly, light colours would turn white and drop out): the raster operation below
        // needs a black and white source, as a coloured one would tint the destination.
        HBITMAP hbmMono = ::CreateBitmap(cx, cy, 1, 1, NULL);
        HDC hdcMono = hbmMono != NULL ? ::CreateCompatibleDC(pDC->m_hDC) : NULL;
        if (hdcMono != NULL) {
            HGDIOBJ hOldMono = ::SelectObject(hdcMono, hbmMono);
            ::SetBkColor(hdcMem, RGB(255, 255, 255));
            ::BitBlt(hdcMono, 0, 0, cx, cy, hdcMem, 0, 0, SRCCOPY);
            ::SelectObject(hdcMono, hOldMono);
            ::DeleteDC(hdcMono);
            ::SelectObject(hdcMem, hOldBitmap);
            ::DeleteObject(hbm);
            // The mono bitmap takes over the variable, so the clean-up at the end frees whichever
            // bitmap is in use.
            hbm = hbmMono;
            hOldBitmap = ::SelectObject(hdcMem, hbm);
        } else if (hbmMono != NULL) {
            ::DeleteObject(hbmMono);
        }
    }

    // A monochrome source takes these colours in the copy: shape bits (0) become black and let the
    // brush show, the rest (1) becomes white and keeps the destination. Other colours left in the
    // context would tint the result.
    COLORREF clrOldText = ::SetTextColor(pDC->m_hDC, RGB(0, 0, 0));
    COLORREF clrOldBk = ::SetBkColor(pDC->m_hDC, RGB(255, 255, 255));
    HBRUSH hbrHilight = ::CreateSolidBrush(tkAfxData.clr3DHilight);
    // The highlight goes first, so the shadow drawn afterwards covers it wherever the two shapes
    // overlap.
    HGDIOBJ hOldBrush = ::SelectObject(pDC->m_hDC, hbrHilight);
    ::BitBlt(pDC->m_hDC, pt.x + 1, pt.y + 1, cx, cy, hdcMem, 0, 0, TK_ROP_PSDPXAX);
    HBRUSH hbrShadow = ::CreateSolidBrush(tkAfxData.clr3DShadow);
    ::SelectObject(pDC->m_hDC, hbrShadow);
    ::BitBlt(pDC->m_hDC, pt.x, pt.y, cx, cy, hdcMem, 0, 0, TK_ROP_PSDPXAX);
    ::SelectObject(pDC->m_hDC, hOldBrush);
    ::DeleteObject(hbrHilight);
    ::DeleteObject(hbrShadow);
    ::SetTextColor(pDC->m_hDC, clrOldText);
    ::SetBkColor(pDC->m_hDC, clrOldBk);

    ::SelectObject(hdcMem, hOldBitmap);
    ::DeleteObject(hbm);
    ::DeleteDC(hdcMem);
}

void TkFillDitherRect(CDC* pDC, LPCRECT lpRect)
{
    // CreateBitmap expects rows aligned to 16 bits, hence one WORD for each row of 8 pixels.
    static const WORD s_pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP hbm = ::CreateBitmap(8, 8, 1, 1, s_pattern);
    if (hbm == NULL)
        return;
    HBRUSH hbr = ::CreatePatternBrush(hbm);
    if (hbr != NULL) {
        // A monochrome pattern brush gets its colours from the context when it paints: 1 bits take
        // the background colour, 0 bits the text colour. Both must therefore be set before
        // FillRect.
        COLORREF clrOldBk = ::SetBkColor(pDC->m_hDC, tkAfxData.clr3DFace);
        COLORREF clrOldText = ::SetTextColor(pDC->m_hDC, tkAfxData.clr3DHilight);
        ::FillRect(pDC->m_hDC, lpRect, hbr);
        ::SetBkColor(pDC->m_hDC, clrOldBk);
        ::SetTextColor(pDC->m_hDC, clrOldText);
        ::DeleteObject(hbr);
    }
    ::DeleteObject(hbm);
}

// Builds the result in a second string: "&Save && E&xit" becomes "Save && Exit", and a single '&'
// at the end is dropped.
void TkStripMnemonics(CString& strText)
{
    CString strResult;
    int nLength = strText.GetLength();
    for (int i = 0; i < nLength; i++) {
        TCHAR ch = strText[i];
        if (ch == '&') {
            if (i + 1 < nLength && strText[i + 1] == '&') {
                strResult += "&&";
                // Skips the second '&' of the pair, which would otherwise be read as the start of
                // another mnemonic.
                i++;
            }
            continue;
        }
        strResult += ch;
    }
    strText = strResult;
}
