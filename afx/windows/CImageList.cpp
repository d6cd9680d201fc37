/*
 * Wraps an image list handle in an object that owns it. Both Create forms pass the new handle to
 * Attach, which lists the object in the handle map; Detach gives the handle up, and
 * DeleteImageList, also run by the destructor, destroys it. The remaining methods hand the handle
 * to the common controls library.
 */
#include "AfxWindowLayer.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList::CImageList() : m_hImageList(NULL) {}

CImageList::~CImageList() { DeleteImageList(); }

HIMAGELIST CImageList::GetSafeHandle() const
{
    // Read through volatile so that the NULL test on this is not optimized away.
    const CImageList* volatile pThis = this;
    return pThis == NULL ? NULL : pThis->m_hImageList;
}

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList)
{
    return (CImageList*)afxMapHIMAGELIST(TRUE)->FromHandle(hImageList);
}

CImageList* PASCAL CImageList::FromHandlePermanent(HIMAGELIST hImageList)
{
    // Unlike FromHandle, this makes neither a map nor a temporary object: a handle without an
    // owner gives NULL.
    CHandleMap* pMap = afxMapHIMAGELIST();
    return (hImageList != NULL && pMap != NULL) ? (CImageList*)pMap->LookupPermanent(hImageList) : NULL;
}

void PASCAL CImageList::DeleteTempMap()
{
    CHandleMap* pMap = afxMapHIMAGELIST();
    if (pMap != NULL)
        pMap->DeleteTemp();
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // One object holds one handle at a time; NULL, the result of a failed create, is refused too.
    if (hImageList == NULL || m_hImageList != NULL)
        return FALSE;
    m_hImageList = hImageList;
    afxMapHIMAGELIST(TRUE)->SetPermanent(hImageList, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST hImageList = m_hImageList;
    if (hImageList != NULL) {
        CHandleMap* pMap = afxMapHIMAGELIST();
        if (pMap != NULL)
            pMap->RemoveHandle(hImageList, this);
    }
    m_hImageList = NULL;
    return hImageList;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    // Only the width of an image is given; the count follows from the bitmap's width, so 64 pixels
    // with cx 16 make four images. Pixels of the colour crMask become transparent.
    return Attach(ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nBitmapID), cx, nGrow, crMask, IMAGE_BITMAP,
                                       LR_CREATEDIBSECTION));
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == NULL)
        return FALSE;
    // Detach takes the handle out of the map before it becomes invalid.
    return ImageList_Destroy(Detach());
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const { return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo); }

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    // The pixels are copied, so the caller still owns both bitmaps. A NULL pbmMask passes as a
    // NULL handle, for a list without masks.
    return ImageList_Add(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), (HBITMAP)pbmMask->GetSafeHandle());
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), crMask);
}

int CImageList::Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage, (HBITMAP)pbmImage->GetSafeHandle(), (HBITMAP)pbmMask->GetSafeHandle());
}

int CImageList::Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }

// Images after the removed one move down by one index; -1 removes all images.
BOOL CImageList::Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }

// The icon is a new one, which the caller must free with DestroyIcon.
HICON CImageList::ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL); }

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
}

COLORREF CImageList::SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }

COLORREF CImageList::GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }

// Overlay numbers start at 1, whereas nImage counts from 0.
BOOL CImageList::SetOverlayImage(int nImage, int nOverlay) { return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay); }
