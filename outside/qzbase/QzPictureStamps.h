// The pictures one paint of a grid puts on many items (a series' mark on every occurrence in the
// day and week grid, a day's picture in every cell of the month grid): a picture rendered over a
// background changes each byte of a pixel as a function of that byte alone (the picture's own
// colour and coverage at that pixel are fixed), so the paint learns, for every byte value a
// stamp's background holds, what the render makes of it (one render over a plain background of
// that value), and stamps every picture by looking its background's bytes up. Under Wine a
// render costs about 0.2 ms and asks the server some ten times (a bitmap's three of them for the
// display's state); a week of a full table puts a thousand series marks on the grid, over a few
// dozen byte values. A picture drawn through its masks alone, or an opaque bitmap, changes each
// byte bit by bit: four renders then give every value.
//
// Exactly what the render gives: the stamp is read from and written to the paint's own bitmap
// format (32 bits a pixel; any other format renders in place; the plain backgrounds set every byte
// of a pixel, the fourth too, which a render leaves set); a stamp the clip cuts is copied back
// through the clip, which leaves what lies outside it as the render would. The environment
// variable QZ_RENDER_EACH (tests, benchmarks) renders every stamp in place. What the renders over
// plain backgrounds gave for an icon or a bitmap is kept for the process (by its bits, its size
// and the DC's colours and modes: a render depends on nothing else), so a later paint, also of
// another grid, renders only byte values no paint met before.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

class CQzPictureStamps {
public:
    // For one paint into hdc; the stamps are nCx x nCy pixels.
    CQzPictureStamps(HDC hdc, int nCx, int nCy);
    ~CQzPictureStamps();
    CQzPictureStamps(const CQzPictureStamps&) = delete;
    CQzPictureStamps& operator=(const CQzPictureStamps&) = delete;

    // The picture (number nPicture of the grid's list) at (x, y) as
    // IPicture::Render(hdc, x, y, cx, cy, 0, height, width, -height) renders it.
    void Stamp(IPicture* pPicture, int nPicture, int x, int y);

    // Stamps rendered in place, stamps looked up, and renders over a plain background so far
    // (tests and benchmarks).
    int Renders() const { return m_nRenders; }
    int Copies() const { return m_nCopies; }
    int Learnt() const { return m_nLearnt; }

private:
    // What the render of one picture makes of plain backgrounds: per byte value met, the
    // stamp's bytes after the render (empty: not learnt yet).
    struct PlainRenders {
        std::vector<std::vector<BYTE>> after = std::vector<std::vector<BYTE>>(256);
        // A picture drawn through its masks (no partial transparency) changes each byte bit by
        // bit, (byte & andBits) ^ xorBits: known from the renders over 0x00 and 0xFF and checked
        // over 0x5A and 0xA5, it gives every byte value without a render of its own (1 when that
        // holds, -1 when the checks found it does not, 0 not tried yet).
        int nBitwise = 0;
        std::vector<BYTE> andBits, xorBits;
    };
    void Render(IPicture* pPicture, HDC hdc, int x, int y) const;
    bool MakeScratch();
    bool Learn(IPicture* pPicture, PlainRenders& learnt, BYTE value);
    // Tries the bit by bit rule of PlainRenders on the picture (four renders).
    void TryBitwise(IPicture* pPicture, PlainRenders& learnt);

    HDC m_hdc;
    int m_nCx, m_nCy;
    bool m_bEach;
    bool m_bScratchTried = false;
    HDC m_hScratch = NULL;
    HBITMAP m_hBitmap = NULL;
    HGDIOBJ m_hOld = NULL;
    std::vector<BYTE> m_pixels, m_stamp;
    // Per picture and the paint DC's colours and modes when a mark is drawn (a monochrome
    // picture takes the text and background colours; a bitmap of colours keys none).
    struct Key {
        int nPicture;
        COLORREF crText, crBack;
        int nBkMode, nStretch, nRop2;
        bool operator<(const Key& other) const
        {
            return std::tie(nPicture, crText, crBack, nBkMode, nStretch, nRop2) <
                   std::tie(other.nPicture, other.crText, other.crBack, other.nBkMode, other.nStretch, other.nRop2);
        }
    };
    std::map<Key, std::shared_ptr<PlainRenders>> m_learnt;
    int m_nRenders = 0, m_nCopies = 0, m_nLearnt = 0;
    // What the paints of the process learnt of an icon or a bitmap: by its bits and size and the
    // DC's colours and modes (a new view's grid paints the same picture from an object of its own).
    std::shared_ptr<PlainRenders> SharedRenders(IPicture* pPicture, const Key& key);
};
