/*
 * Plain arithmetic on the arguments: no state is read or kept, so the functions can be called in
 * any order.
 */
#include "CMainFrameLayout.h"

int CMainFrameLayout::ViewBarWidth(int nStored, int cxClient)
{
    // With an 800-pixel client, 700 is kept but 701 falls back to 100.
    if (nStored > 0 && nStored <= cxClient - kMinInnerWidth)
        return nStored;
    return cxClient / 8;
}

CRect CMainFrameLayout::PlacementOfStoredRect(const RECT& stored, const RECT& workArea)
{
    CRect rect(stored);
    CRect work(workArea);
    if (rect.IsRectNull() || rect.right <= rect.left || rect.bottom <= rect.top)
        return CRect(0, 0, 0, 0);
    CRect overlap;
    if (!overlap.IntersectRect(&rect, &work))
        return CRect(0, 0, 0, 0);
    // Size is capped before any shift, so the later left and top corrections cannot push the far
    // edges out again.
    if (rect.Width() > work.Width())
        rect.right = rect.left + work.Width();
    if (rect.Height() > work.Height())
        rect.bottom = rect.top + work.Height();
    if (rect.right > work.right)
        rect.OffsetRect(work.right - rect.right, 0);
    if (rect.bottom > work.bottom)
        rect.OffsetRect(0, work.bottom - rect.bottom);
    if (rect.left < work.left)
        rect.OffsetRect(work.left - rect.left, 0);
    if (rect.top < work.top)
        rect.OffsetRect(0, work.top - rect.top);
    return rect;
}

// Clamped before the cast: -5 gives 60000, not a huge unsigned value.
UINT CMainFrameLayout::UpdateInterval(int nMinutes) { return (UINT)(nMinutes < 1 ? 1 : nMinutes) * 60000u; }
