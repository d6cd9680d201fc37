// How the main frame reads its layout settings, damaged ones included: the view bar's width, the
// stored window rectangle and the periodic refresh's interval.
#pragma once

#include <afxwin.h>

class CMainFrameLayout {
public:
    // what column 1 keeps at least when a stored view-bar width would take the client
    enum { kMinInnerWidth = 100 };

    // The width of the view bar for a client width: the stored width when it is set and leaves
    // column 1 room, else one eighth of the client.
    static int ViewBarWidth(int nStored, int cxClient);
    // The stored main rectangle as the window opens with it: the null rectangle (the default
    // placement) when it is null, inverted or lies wholly outside the work area; otherwise at most
    // the work area's size, moved into it.
    static CRect PlacementOfStoredRect(const RECT& stored, const RECT& workArea);
    // The periodic refresh's interval in milliseconds for "UpdateViewTimer" (minutes, at least 1).
    static UINT UpdateInterval(int nMinutes);
};
