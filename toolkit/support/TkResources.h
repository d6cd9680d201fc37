// The toolkit's own resources, loaded from the module named in tkAfxData.hInstance.
#pragma once

#include <afxwin.h>
#include <commctrl.h>

// The string nID; empty when it is missing.
CString TkLoadString(UINT nID);
// An image list of 24-bit colour with a mask, made of bitmap nIDBitmap cut into images of cx x cy
// (clrMask transparent); NULL when the bitmap is missing. Owned by the caller.
HIMAGELIST TkLoadMaskedImageList(UINT nIDBitmap, int cx, int cy, COLORREF clrMask);
