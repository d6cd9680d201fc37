// The pictures one paint of the grid puts on many items (a series' mark on every occurrence),
// each drawn once per background: a picture rendered (alpha-blended) over the same 12 x 12 pixels
// gives the same pixels, so the result over a background met before is copied instead of
// rendering the picture again (under Wine a render costs about 0.2 ms; a week of a full table
// puts a thousand series marks on the grid).
//
// Exactly what the render gives: the background is compared byte for byte, the render happens
// on a bitmap of the paint DC's own format, and a stamp that the clip would cut is rendered in
// place as before. The environment variable QZ_MDAY_RENDER_EACH (tests) renders every stamp.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <vector>

class CQzPictureStamps {
public:
    // For one paint into hdc; the stamps are nCx x nCy pixels.
    CQzPictureStamps(HDC hdc, int nCx, int nCy);
    ~CQzPictureStamps();
    CQzPictureStamps(const CQzPictureStamps&) = delete;
    CQzPictureStamps& operator=(const CQzPictureStamps&) = delete;

    // The picture (number nPicture of the grid's list) rendered at (x, y) as
    // IPicture::Render(hdc, x, y, cx, cy, 0, height, width, -height) renders it.
    void Stamp(IPicture* pPicture, int nPicture, int x, int y);

    // Renders and copies so far (tests and benchmarks).
    int Renders() const { return m_nRenders; }
    int Copies() const { return m_nCopies; }

private:
    struct Kept {
        int nPicture;
        std::vector<BYTE> before, after;
    };
    void Render(IPicture* pPicture, HDC hdc, int x, int y) const;

    HDC m_hdc;
    int m_nCx, m_nCy;
    bool m_bEach;
    HDC m_hScratch = NULL;
    HBITMAP m_hBitmap = NULL;
    HGDIOBJ m_hOld = NULL;
    std::vector<BYTE> m_pixels;
    std::vector<Kept> m_kept;
    size_t m_nNext = 0; // the kept result a new one replaces once the list is full
    int m_nRenders = 0, m_nCopies = 0;
};
