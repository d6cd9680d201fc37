#include "QzPictureStamps.h"

#include <stdio.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "QzPaint.h"

namespace {

// One bitmap's size and bits as a key (a bitmap of its own, or a NULL one as a mark); FALSE when
// they cannot be read.
bool AppendBitmap(HBITMAP hBitmap, std::string& content)
{
    BITMAP bm = {};
    if (hBitmap == NULL) {
        content.append(1, '\0');
        return true;
    }
    if (::GetObjectA(hBitmap, sizeof bm, &bm) != sizeof bm)
        return false;
    const LONG nBytes = bm.bmWidthBytes * bm.bmHeight;
    std::string bits((size_t)std::max<LONG>(nBytes, 0), '\0');
    if (nBytes <= 0 || ::GetBitmapBits(hBitmap, nBytes, &bits[0]) != nBytes)
        return false;
    content.append(1, '\1');
    content.append((const char*)&bm.bmWidth, sizeof bm.bmWidth);
    content.append((const char*)&bm.bmHeight, sizeof bm.bmHeight);
    content.append((const char*)&bm.bmBitsPixel, sizeof bm.bmBitsPixel);
    content += bits;
    return true;
}

// The kind, bits and size of an icon or bitmap picture as a key; FALSE for any other picture.
bool PictureContent(IPicture* pPicture, std::string& content)
{
    SHORT nType = PICTYPE_UNINITIALIZED;
    OLE_HANDLE handle = 0;
    OLE_XSIZE_HIMETRIC cx = 0;
    OLE_YSIZE_HIMETRIC cy = 0;
    if (FAILED(pPicture->get_Type(&nType)) || (nType != PICTYPE_ICON && nType != PICTYPE_BITMAP) ||
        FAILED(pPicture->get_Handle(&handle)) || FAILED(pPicture->get_Width(&cx)) || FAILED(pPicture->get_Height(&cy)))
        return false;
    content.assign((const char*)&nType, sizeof nType);
    content.append((const char*)&cx, sizeof cx);
    content.append((const char*)&cy, sizeof cy);
    if (nType == PICTYPE_BITMAP)
        return AppendBitmap((HBITMAP)(UINT_PTR)handle, content);
    ICONINFO info = {};
    if (!::GetIconInfo((HICON)(UINT_PTR)handle, &info))
        return false;
    content.append((const char*)&info.fIcon, sizeof info.fIcon);
    bool bDone = true;
    for (HBITMAP hBitmap : {info.hbmColor, info.hbmMask})
        if (!AppendBitmap(hBitmap, content))
            bDone = false;
    if (info.hbmColor != NULL)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask != NULL)
        ::DeleteObject(info.hbmMask);
    return bDone;
}

// Whether a render of the picture takes the DC's text and background colours: a monochrome bitmap
// does, a bitmap of colours does not (its stamps then share what was learnt in any colours); an
// icon is taken to.
bool TakesColours(IPicture* pPicture)
{
    SHORT nType = PICTYPE_UNINITIALIZED;
    OLE_HANDLE handle = 0;
    BITMAP bm = {};
    if (FAILED(pPicture->get_Type(&nType)) || nType != PICTYPE_BITMAP || FAILED(pPicture->get_Handle(&handle)) ||
        ::GetObjectA((HBITMAP)(UINT_PTR)handle, sizeof bm, &bm) != sizeof bm)
        return true;
    return bm.bmBitsPixel * bm.bmPlanes == 1;
}

} // namespace

CQzPictureStamps::CQzPictureStamps(HDC hdc, int nCx, int nCy)
    : m_hdc(hdc), m_nCx(nCx), m_nCy(nCy), m_bEach(::GetEnvironmentVariableA("QZ_RENDER_EACH", NULL, 0) > 0)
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

bool CQzPictureStamps::MakeScratch()
{
    if (m_bScratchTried)
        return !m_pixels.empty();
    m_bScratchTried = true;
    // A bitmap of the paint's own format (the DC's selected bitmap), so that a render blends there
    // as it would in place.
    m_hScratch = ::CreateCompatibleDC(m_hdc);
    m_hBitmap = m_hScratch != NULL ? qz::CreateBufferBitmap(m_hdc, m_nCx, m_nCy) : NULL;
    BITMAP info = {};
    if (m_hBitmap == NULL || ::GetObjectA(m_hBitmap, sizeof info, &info) != sizeof info || info.bmBitsPixel != 32 ||
        info.bmWidthBytes != m_nCx * 4)
        return false;
    m_hOld = ::SelectObject(m_hScratch, m_hBitmap);
    m_pixels.resize((size_t)m_nCx * (size_t)m_nCy * 4);
    m_stamp.resize(m_pixels.size());
    return true;
}

bool CQzPictureStamps::Learn(IPicture* pPicture, PlainRenders& learnt, BYTE value)
{
    // The plain background: every byte of every pixel the value (the fourth byte too, which a
    // render over the grid's earlier marks finds set).
    const LONG nBytes = (LONG)m_pixels.size();
    std::vector<BYTE> plain(m_pixels.size(), value);
    if (::SetBitmapBits(m_hBitmap, nBytes, plain.data()) != nBytes)
        return false;
    // The render meets the paint's colours and modes (a monochrome picture takes the text and
    // background colours), as it would in place.
    ::SetTextColor(m_hScratch, ::GetTextColor(m_hdc));
    ::SetBkColor(m_hScratch, ::GetBkColor(m_hdc));
    ::SetBkMode(m_hScratch, ::GetBkMode(m_hdc));
    ::SetStretchBltMode(m_hScratch, ::GetStretchBltMode(m_hdc));
    ::SetROP2(m_hScratch, ::GetROP2(m_hdc));
    ++m_nLearnt;
    Render(pPicture, m_hScratch, 0, 0);
    std::vector<BYTE>& after = learnt.after[value];
    after.resize(m_pixels.size());
    if (::GetBitmapBits(m_hBitmap, nBytes, after.data()) != nBytes) {
        after.clear();
        return false;
    }
    return true;
}

void CQzPictureStamps::Stamp(IPicture* pPicture, int nPicture, int x, int y)
{
    // A stamp the clip cuts is looked up too: the render draws nothing outside the clip, and
    // neither does the copy back into the paint's bitmap (its pixels outside the clip, or outside
    // the bitmap, are looked up for nothing).
    const LONG nBytes = (LONG)((size_t)m_nCx * (size_t)m_nCy * 4);
    bool bDone = false;
    if (!m_bEach && MakeScratch()) {
        ::BitBlt(m_hScratch, 0, 0, m_nCx, m_nCy, m_hdc, x, y, SRCCOPY);
        if (::GetBitmapBits(m_hBitmap, nBytes, m_pixels.data()) == nBytes) {
            const bool bColours = TakesColours(pPicture);
            const Key key = {nPicture, bColours ? ::GetTextColor(m_hdc) : 0, bColours ? ::GetBkColor(m_hdc) : 0,
                             ::GetBkMode(m_hdc), ::GetStretchBltMode(m_hdc), ::GetROP2(m_hdc)};
            std::shared_ptr<PlainRenders>& pLearnt = m_learnt[key];
            if (pLearnt == nullptr)
                pLearnt = SharedRenders(pPicture, key);
            PlainRenders& learnt = *pLearnt;
            if (learnt.nBitwise == 0)
                TryBitwise(pPicture, learnt);
            bDone = true;
            if (learnt.nBitwise > 0) {
                for (size_t i = 0; i < m_pixels.size(); ++i)
                    m_stamp[i] = (BYTE)((m_pixels[i] & learnt.andBits[i]) ^ learnt.xorBits[i]);
            } else {
                for (size_t i = 0; i < m_pixels.size() && bDone; ++i) {
                    const BYTE value = m_pixels[i];
                    if (learnt.after[value].empty() && !Learn(pPicture, learnt, value))
                        bDone = false;
                    else
                        m_stamp[i] = learnt.after[value][i];
                }
            }
            if (bDone) {
                ++m_nCopies;
                ::SetBitmapBits(m_hBitmap, nBytes, m_stamp.data());
                ::BitBlt(m_hdc, x, y, m_nCx, m_nCy, m_hScratch, 0, 0, SRCCOPY);
            }
        }
    }
    if (!bDone) {
        ++m_nRenders;
        Render(pPicture, m_hdc, x, y);
    }
}

void CQzPictureStamps::TryBitwise(IPicture* pPicture, PlainRenders& learnt)
{
    learnt.nBitwise = -1;
    for (BYTE value : {0x00, 0xFF, 0x5A, 0xA5})
        if (learnt.after[value].empty() && !Learn(pPicture, learnt, value))
            return;
    const std::vector<BYTE>&zero = learnt.after[0x00], &ones = learnt.after[0xFF];
    std::vector<BYTE> andBits(zero.size()), xorBits(zero.size());
    for (size_t i = 0; i < zero.size(); ++i) {
        xorBits[i] = zero[i];
        andBits[i] = (BYTE)(ones[i] ^ zero[i]);
        for (BYTE value : {0x5A, 0xA5})
            if (learnt.after[value][i] != (BYTE)((value & andBits[i]) ^ xorBits[i]))
                return;
    }
    learnt.andBits.swap(andBits);
    learnt.xorBits.swap(xorBits);
    learnt.nBitwise = 1;
}

std::shared_ptr<CQzPictureStamps::PlainRenders> CQzPictureStamps::SharedRenders(IPicture* pPicture, const Key& key)
{
    std::string content;
    if (!PictureContent(pPicture, content))
        return std::make_shared<PlainRenders>();
    char szState[96];
    snprintf(szState, sizeof szState, "|%d %d %lu %lu %d %d %d", m_nCx, m_nCy, (unsigned long)key.crText,
             (unsigned long)key.crBack, key.nBkMode, key.nStretch, key.nRop2);
    content += szState;
    // A few pictures in a few colours: a store grown beyond that is begun anew (a paint keeps the
    // entries it holds).
    static std::mutex s_lock;
    static std::map<std::string, std::shared_ptr<PlainRenders>> s_store;
    std::lock_guard<std::mutex> lock(s_lock);
    std::shared_ptr<PlainRenders>& pShared = s_store[content];
    if (pShared == nullptr) {
        if (s_store.size() > 64) {
            s_store.clear();
            return s_store[content] = std::make_shared<PlainRenders>();
        }
        pShared = std::make_shared<PlainRenders>();
    }
    return pShared;
}
