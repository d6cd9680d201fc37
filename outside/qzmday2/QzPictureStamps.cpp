#include "QzPictureStamps.h"

#include <stdlib.h>

namespace {

// Backgrounds kept per paint: enough for the few a column's items show under their marks.
const size_t kKeptMax = 64;

} // namespace

CQzPictureStamps::CQzPictureStamps(HDC hdc, int nCx, int nCy)
    : m_hdc(hdc), m_nCx(nCx), m_nCy(nCy), m_bEach(::GetEnvironmentVariableA("QZ_MDAY_RENDER_EACH", NULL, 0) > 0)
{
}

CQzPictureStamps::~CQzPictureStamps()
{
    if (m_hScratch != NULL) {
        ::SelectObject(m_hScratch, m_hOld);
        ::DeleteDC(m_hScratch);
    }
    if (m_hBitmap != NULL)
        ::DeleteObject(m_hBitmap);
}

void CQzPictureStamps::Render(IPicture* pPicture, HDC hdc, int x, int y) const
{
    OLE_XSIZE_HIMETRIC cx = 0;
    OLE_YSIZE_HIMETRIC cy = 0;
    pPicture->get_Width(&cx);
    pPicture->get_Height(&cy);
    pPicture->Render(hdc, x, y, m_nCx, m_nCy, 0, cy, cx, -cy, NULL);
}

void CQzPictureStamps::Stamp(IPicture* pPicture, int nPicture, int x, int y)
{
    // Only a stamp the clip leaves whole is copied: the render draws nothing outside the clip.
    RECT clip, stamp = {x, y, x + m_nCx, y + m_nCy}, both;
    const int nRegion = ::GetClipBox(m_hdc, &clip);
    bool bWhole = nRegion == SIMPLEREGION && ::IntersectRect(&both, &clip, &stamp) && ::EqualRect(&both, &stamp);
    if (bWhole && m_hScratch == NULL) {
        // A bitmap of the paint's own format (the DC's selected bitmap), so that the render
        // blends as it would in place.
        m_hScratch = ::CreateCompatibleDC(m_hdc);
        m_hBitmap = m_hScratch != NULL ? ::CreateCompatibleBitmap(m_hdc, m_nCx, m_nCy) : NULL;
        BITMAP info = {};
        if (m_hBitmap != NULL && ::GetObjectA(m_hBitmap, sizeof info, &info) == sizeof info) {
            m_hOld = ::SelectObject(m_hScratch, m_hBitmap);
            m_pixels.resize((size_t)info.bmWidthBytes * (size_t)info.bmHeight);
        }
    }
    if (m_bEach || !bWhole || m_pixels.empty()) {
        ++m_nRenders;
        Render(pPicture, m_hdc, x, y);
        return;
    }
    const LONG nBytes = (LONG)m_pixels.size();
    ::BitBlt(m_hScratch, 0, 0, m_nCx, m_nCy, m_hdc, x, y, SRCCOPY);
    if (::GetBitmapBits(m_hBitmap, nBytes, m_pixels.data()) != nBytes) {
        ++m_nRenders;
        Render(pPicture, m_hdc, x, y);
        return;
    }
    for (const Kept& kept : m_kept)
        if (kept.nPicture == nPicture && kept.before == m_pixels) {
            ++m_nCopies;
            ::SetBitmapBits(m_hBitmap, nBytes, kept.after.data());
            ::BitBlt(m_hdc, x, y, m_nCx, m_nCy, m_hScratch, 0, 0, SRCCOPY);
            return;
        }
    ++m_nRenders;
    Kept kept{nPicture, m_pixels, {}};
    Render(pPicture, m_hScratch, 0, 0);
    kept.after.resize(m_pixels.size());
    if (::GetBitmapBits(m_hBitmap, nBytes, kept.after.data()) != nBytes) {
        // Not read back: rendered in place, nothing kept.
        Render(pPicture, m_hdc, x, y);
        return;
    }
    ::BitBlt(m_hdc, x, y, m_nCx, m_nCy, m_hScratch, 0, 0, SRCCOPY);
    if (m_kept.size() < kKeptMax) {
        m_kept.push_back(std::move(kept));
    } else {
        m_kept[m_nNext] = std::move(kept);
        m_nNext = (m_nNext + 1) % kKeptMax;
    }
}
