// One window anchored by the resize layout: its anchors and its rectangle in the owner's client
// coordinates, held as floats so that proportional moves add up without rounding drift (the window
// is placed at the values truncated toward zero).
#pragma once

#include <afxwin.h>

#include "CTkResizeLayout.h"

class CTkResizeLayoutItem {
public:
    CTkResizeLayoutItem();
    // An item that owns its window object detaches and deletes it.
    virtual ~CTkResizeLayoutItem();

    BOOL m_bOwnsWnd; // a temporary window object made for a child without a permanent one
    BOOL m_bPlaced;  // positioned since the last reset
    CWnd* m_pWnd;
    CTkResizeAnchors m_anchors;
    float m_rect[4];  // current: left, top, right, bottom
    float m_start[4]; // when the item was added

    void SetRect(const CRect& rect);

private:
    CTkResizeLayoutItem(const CTkResizeLayoutItem&) = delete;
    CTkResizeLayoutItem& operator=(const CTkResizeLayoutItem&) = delete;
};
