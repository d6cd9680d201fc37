// Icons put into an image list together: each icon's picture and mask drawn side by side into one
// strip, the strip added to the list at once. Under Wine every icon added by itself costs some
// two dozen requests to the server (the icon copied, its bitmaps selected into device contexts); a
// strip of any length costs none. For icons made from bitmaps (CreateIconIndirect) of the list's picture size,
// not loaded from a resource (the list would load those anew at its size), a list of up to 24 bits
// a pixel (ILC_COLOR4 ... ILC_COLOR24; a list of 32-bit pictures takes an icon's alpha channel,
// which a strip does not carry) gets the same pixels as from ImageList_AddIcon of each icon in
// turn.
#pragma once

#include <windows.h>
#include <commctrl.h>

// Appends the icons (nCount of them, none NULL, each of the list's picture size) to the end of the
// list; FALSE (the list unchanged) when an icon has another size or the strip could not be made or
// added.
BOOL TkAddIconStrip(HIMAGELIST hList, const HICON* pIcons, int nCount);
