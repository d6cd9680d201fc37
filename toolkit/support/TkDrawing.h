// Small drawing helpers that several toolkit classes share.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

// A bitmap of cx x cy pixels to draw into off screen and copy to hdc, of hdc's own format (as
// CreateCompatibleBitmap makes it). Where that format is 32 bits a pixel (a window's or the
// screen's context on a display of that depth, or a memory context holding such a bitmap) it is a
// device-independent bitmap of that format (top-down), whose making and selecting asks the
// wineserver nothing; a compatible device-dependent bitmap costs three requests to make and three
// to select (its format is looked up among the display devices). NULL when none could be made.
HBITMAP TkCreateBufferBitmap(HDC hdc, int cx, int cy);

// Draws image nIndex of the list in the disabled look: the image's shape in the highlight colour
// one pixel down and right, and in the shadow colour at pt. bInColor: the shape is taken from a
// colour copy of the image (else a monochrome one).
void TkDrawEmbossed(CDC* pDC, CImageList* pImageList, int nIndex, CPoint pt, BOOL bInColor);

// Fills the rectangle with the checker pattern of a checked button in the classic look (face and
// highlight colours).
void TkFillDitherRect(CDC* pDC, LPCRECT lpRect);

// Removes every single '&' of the text; "&&" stays as it is.
void TkStripMnemonics(CString& strText);
