/*
 * Loads strings and masked image lists from the toolkit's resource module.
 */
#include "TkResources.h"

#include "CTkGlobalData.h"

CString TkLoadString(UINT nID)
{
    // Text beyond 511 characters is cut off; a failed load leaves the empty string.
    char sz[512] = "";
    ::LoadStringA(tkAfxData.hInstance, nID, sz, sizeof(sz));
    return sz;
}

HIMAGELIST TkLoadMaskedImageList(UINT nIDBitmap, int cx, int cy, COLORREF clrMask)
{
    // Made by hand: a list of the system's default depth would keep only 16 colours.
    HBITMAP hBitmap = (HBITMAP)::LoadImageA(tkAfxData.hInstance, MAKEINTRESOURCEA(nIDBitmap), IMAGE_BITMAP, 0, 0,
                                            LR_CREATEDIBSECTION);
    if (hBitmap == NULL)
        return NULL;
    BITMAP bm = {};
    ::GetObjectA(hBitmap, sizeof(bm), &bm);
    // Only whole images count: a bitmap 100 wide with cx 16 gives 6.
    int nImages = cx > 0 ? bm.bmWidth / cx : 0;
    HIMAGELIST hList = nImages > 0 ? ::ImageList_Create(cx, cy, ILC_COLOR24 | ILC_MASK, nImages, 0) : NULL;
    if (hList != NULL && ::ImageList_AddMasked(hList, hBitmap, clrMask) < 0) {
        ::ImageList_Destroy(hList);
        // The list holds its own copy of the pixels, so the bitmap is deleted on success and
        // failure alike.
        hList = NULL;
    }
    ::DeleteObject(hBitmap);
    return hList;
}
