#include "TkIconStrip.h"

namespace {

// Whether the icon's own size is cx x cy: its mask drawn at that size into a larger 32-bit bitmap
// of another colour covers the last pixel of that size and nothing beyond it (the list would take
// an icon of another size anew from its resource, or scale it otherwise than a strip).
bool HasSize(HICON hIcon, int cx, int cy)
{
    const DWORD kGround = 0x00010203;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = cx + 1;
    bmi.bmiHeader.biHeight = -(cy + 1);
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    DWORD* pBits = NULL;
    HDC hdc = ::CreateCompatibleDC(NULL);
    HBITMAP hProbe = hdc != NULL ? ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0) : NULL;
    bool bSize = false;
    if (hProbe != NULL) {
        HGDIOBJ hOld = ::SelectObject(hdc, hProbe);
        for (int i = 0; i < (cx + 1) * (cy + 1); ++i)
            pBits[i] = kGround;
        // (width and height 0: the icon's own)
        ::DrawIconEx(hdc, 0, 0, hIcon, 0, 0, 0, NULL, DI_MASK);
        ::GdiFlush();
        const int nStride = cx + 1;
        bSize = pBits[(cy - 1) * nStride + cx - 1] != kGround && pBits[cx] == kGround && pBits[cy * nStride] == kGround;
        ::SelectObject(hdc, hOld);
        ::DeleteObject(hProbe);
    }
    if (hdc != NULL)
        ::DeleteDC(hdc);
    return bSize;
}

} // namespace

BOOL TkAddIconStrip(HIMAGELIST hList, const HICON* pIcons, int nCount)
{
    int cx = 0, cy = 0;
    if (hList == NULL || pIcons == NULL || nCount <= 0 || !::ImageList_GetIconSize(hList, &cx, &cy) || cx <= 0 ||
        cy <= 0)
        return FALSE;
    for (int i = 0; i < nCount; ++i)
        if (pIcons[i] == NULL || !HasSize(pIcons[i], cx, cy))
            return FALSE;
    // The pictures in a 32-bit strip (each icon's colours as they are, SRCCOPY, as the list copies an
    // icon's colour bitmap), the masks in a monochrome one.
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = cx * nCount;
    bmi.bmiHeader.biHeight = cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HDC hdc = ::CreateCompatibleDC(NULL);
    if (hdc == NULL)
        return FALSE;
    HBITMAP hbmImage = ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HBITMAP hbmMask = ::CreateBitmap(cx * nCount, cy, 1, 1, NULL);
    BOOL bAdded = FALSE;
    if (hbmImage != NULL && hbmMask != NULL) {
        HGDIOBJ hOld = ::SelectObject(hdc, hbmImage);
        ::PatBlt(hdc, 0, 0, cx * nCount, cy, BLACKNESS);
        for (int i = 0; i < nCount; ++i)
            ::DrawIconEx(hdc, i * cx, 0, pIcons[i], cx, cy, 0, NULL, DI_IMAGE);
        ::SelectObject(hdc, hbmMask);
        ::PatBlt(hdc, 0, 0, cx * nCount, cy, WHITENESS);
        for (int i = 0; i < nCount; ++i)
            ::DrawIconEx(hdc, i * cx, 0, pIcons[i], cx, cy, 0, NULL, DI_MASK);
        ::SelectObject(hdc, hOld);
        const int nBefore = ::ImageList_GetImageCount(hList);
        bAdded = ::ImageList_Add(hList, hbmImage, hbmMask) == nBefore &&
                 ::ImageList_GetImageCount(hList) == nBefore + nCount;
        if (!bAdded)
            ::ImageList_SetImageCount(hList, (UINT)nBefore);
    }
    if (hbmImage != NULL)
        ::DeleteObject(hbmImage);
    if (hbmMask != NULL)
        ::DeleteObject(hbmMask);
    ::DeleteDC(hdc);
    return bAdded;
}
