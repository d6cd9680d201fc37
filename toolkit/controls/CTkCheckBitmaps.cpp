/*
 * Owns one bitmap resource for the life of the object; when loading fails the handle stays NULL
 * and both sizes 0, so size arithmetic still works.
 */
#include "CTkCheckBitmaps.h"

#include "CTkGlobalData.h"

CTkCheckBitmaps::CTkCheckBitmaps(UINT nIDBitmap) : m_hBitmap(NULL), m_cxCheck(0), m_cyCheck(0)
{
    m_hBitmap = ::LoadBitmapA(tkAfxData.hInstance, MAKEINTRESOURCEA(nIDBitmap));
    BITMAP bm;
    if (m_hBitmap != NULL && ::GetObjectA(m_hBitmap, sizeof(bm), &bm) != 0) {
        m_cxCheck = bm.bmWidth / 3;
        m_cyCheck = bm.bmHeight;
    }
}

CTkCheckBitmaps::~CTkCheckBitmaps()
{
    if (m_hBitmap != NULL)
        ::DeleteObject(m_hBitmap);
}
