// CTkOutBarCtrl under the mouse: hot tracking, the mouse loops of clicks, arrows and drags, and
// the drag marker.
#include "CTkOutBarCtrl.h"
#include "CTkOutBarCtrlPrivate.h"

#include <algorithm>
#include <windowsx.h>

#include "CTkCoolMenu.h"
#include "CTkEditItem.h"
#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "TkColors.h"
#include "ToolkitResource.h"

namespace {

// The pressed state of the last HighlightItem call, shared by all bars.
BOOL g_bLastHighlightPressed = FALSE;

} // namespace

// ---- hot tracking ----

BOOL CTkOutBarCtrl::IsEditing()
{
    // Tests only whether the focused window is a direct child of the bar. While it is,
    // HighlightFolder and HighlightItem return at once, so hot tracking draws nothing over a label
    // being edited. No focus window in this thread counts as not editing.
    HWND hFocus = ::GetFocus();
    return hFocus != NULL && ::GetParent(hFocus) == m_hWnd;
}

// Moves the hot look from one header to another: the old one is redrawn in state 0, the new one in
// state 2. An index of -1 only clears. The early return keeps the repeated calls from OnMouseMove
// from redrawing the same header.
void CTkOutBarCtrl::HighlightFolder(int nIndex)
{
    if (IsEditing() || nIndex == m_nHotFolder)
        return;
    CClientDC dc(this);
    CRect rc;
    if (GetFolderRect(m_nHotFolder, rc))
        DrawFolder(&dc, m_nHotFolder, rc, 0);
    if (nIndex >= 0 && GetFolderRect(nIndex, rc))
        DrawFolder(&dc, nIndex, rc, 2);
    m_nHotFolder = nIndex;
}

// Clears the old hot icon and draws the new one directly on the window, without waiting for a
// paint. An index of -1 means no hot item. The order matters: the owner is asked first, then the
// old icon is redrawn while m_nHotItem still names it, then the field changes.
void CTkOutBarCtrl::HighlightItem(int nIndex, BOOL bPressed)
{
    if (IsEditing())
        return;
    // The pressed state is compared too, because TrackItem calls this with an unchanged index to
    // switch the same icon between pressed and raised.
    if (nIndex == m_nHotItem && bPressed == g_bLastHighlightPressed)
        return;
    CTkOutBarItem* pItem = GetItem(m_nSelFolder, nIndex);
    // A disabled or missing item leaves the present hot item as it is; only -1 or an enabled item
    // gets past this point.
    if (nIndex != -1 && (pItem == NULL || !pItem->m_bEnabled))
        return;
    m_bHotItemPressed = FALSE;
    g_bLastHighlightPressed = bPressed;
    // The owner has a veto: any reply but 1 leaves m_nHotItem and the screen unchanged. When the
    // highlight is being cleared, the index is -1 and the text NULL.
    if (Notify(OBN_ITEMHOVER, nIndex, -1, -1, false, pItem != NULL ? (const char*)pItem->m_strText : NULL) != 1)
        return;
    CClientDC dc(this);
    CRect I;
    GetInsideRect(I);
    // This drawing happens outside a paint, so the clip region has to keep a partly scrolled icon
    // from running over the headers and the two arrows.
    dc.IntersectClipRect(I);
    if (m_bUpArrowShown)
        dc.ExcludeClipRect(m_rcUpArrow);
    if (m_bDownArrowShown)
        dc.ExcludeClipRect(m_rcDownArrow);
    if (IsValidItem(m_nHotItem))
        DrawIcon(&dc, m_nHotItem, m_nSelFolder, FALSE);
    // The selected item does not become hot while it is animated or framed, as both would draw on
    // the same pixels; m_nHotItem then becomes -1. If nothing is selected and nIndex is -1, the
    // two branches end with the same result.
    BOOL bRefuse = nIndex == m_nSelItem && (m_nAnimPeriod > 0 || (m_dwFlags & TKOB_SELFRAME));
    if (!bRefuse) {
        m_nHotItem = nIndex;
        m_bHotItemPressed = bPressed;
        if (IsValidItem(nIndex))
            DrawIcon(&dc, nIndex, m_nSelFolder, TRUE);
    } else {
        m_nHotItem = -1;
    }
}

// Draws one icon with or without its hot frame. The background is filled first, which also wipes a
// frame left by an earlier call, so calling it with bHighlight FALSE is how HighlightItem removes
// the highlight.
void CTkOutBarCtrl::DrawIcon(CDC* pDC, int nIndex, int nFolder, BOOL bHighlight)
{
    CTkOutBarItem* pItem = GetItem(nFolder, nIndex);
    if (pItem == NULL)
        return;
    BOOL bSmall = IsSmallIconView(nFolder);
    CRect R;
    GetIconRect(nFolder, nIndex, R);
    if (bSmall) {
        R.left--;
        R.top--;
    } else {
        R.InflateRect(1, 1);
    }
    pDC->FillSolidRect(R, m_clrBack);
    if (bHighlight) {
        // The flat look shows the press by the fill colour, the classic look by the frame:
        // swapping the upper-left and lower-right colours of Draw3dRect turns the raised edge into
        // a sunken one.
        if (tkAfxData.bFlatLook) {
            pDC->FillSolidRect(R, m_bHotItemPressed ? tkAfxData.clrToolkit[3] : tkAfxData.clrToolkit[1]);
            pDC->Draw3dRect(R, tkAfxData.clrHighlight, tkAfxData.clrHighlight);
        } else if (m_bHotItemPressed) {
            pDC->Draw3dRect(R, tkAfxData.clrWindowFrame, tkAfxData.clr3DFace);
        } else {
            pDC->Draw3dRect(R, tkAfxData.clr3DFace, tkAfxData.clrWindowFrame);
        }
    }
    CImageList* pList = GetFolderImageList(nFolder, bSmall);
    // An item without an image keeps the background and frame drawn above and ends here.
    if (pList == NULL || pList->GetSafeHandle() == NULL || pItem->m_nImage < 0)
        return;
    CSize sizeIcon = GetItemSize(nFolder, nIndex, 1);
    CRect F, rcItem;
    GetFolderRect(nFolder, F);
    GetItemRect(nFolder, nIndex, rcItem);
    CPoint pt;
    // Small icons stand 6 pixels in from the header's left edge and are centred on the item's
    // height. Large ones are centred between margins of 4: with a header from 0 to 100 and an icon
    // 32 wide, x is 4 + (96 - 32 - 4) / 2 = 34.
    if (bSmall)
        pt = CPoint(F.left + 4 + 2, rcItem.top + (rcItem.Height() - sizeIcon.cy) / 2);
    else
        pt = CPoint(F.left + 4 + ((F.right - 4) - sizeIcon.cx - (F.left + 4)) / 2, rcItem.top);
    DrawItemImage(pDC, pt, pList, pItem->m_nImage, pItem->m_bEnabled);
}

void CTkOutBarCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    int nIndex = -1;
    // Hit codes used throughout: 0 is a folder header, 1 an item, 2 the up arrow, 3 the down
    // arrow. The old highlight of the other kind is cleared first, so a header and an item are not
    // left hot together.
    int nHit = HitTestEx(point, nIndex);
    if (nHit != 0 && m_nHotFolder >= 0)
        HighlightFolder(-1);
    if (nHit != 1 && m_nHotItem >= 0)
        HighlightItem(-1, FALSE);
    if (nHit == 0) {
        HighlightFolder(nIndex);
        // No mouse move arrives once the pointer has left the window, so a 100 ms timer watches
        // for that and OnTimer clears the highlight. Setting it again under the same id replaces
        // the running timer.
        SetTimer(kHotTimer, 100, NULL);
    } else if (nHit == 1) {
        HighlightItem(nIndex, FALSE);
        SetTimer(kHotTimer, 100, NULL);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CTkOutBarCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kHotTimer) {
        DWORD dwPos = ::GetMessagePos();
        // The position is in screen coordinates and may be negative on a monitor left of or above
        // the primary one; the GET_X_LPARAM and GET_Y_LPARAM macros keep the sign, which LOWORD
        // and HIWORD would lose.
        CPoint pt(GET_X_LPARAM(dwPos), GET_Y_LPARAM(dwPos));
        ScreenToClient(&pt);
        CRect rc;
        GetClientRect(&rc);
        if (!rc.PtInRect(pt)) {
            HighlightFolder(-1);
            HighlightItem(-1, FALSE);
            KillTimer(kHotTimer);
        }
        return;
    }
    if (nIDEvent == kAnimTimer) {
        if (m_nSelItem < 0)
            return;
        // The step runs from 0 to 10, then -1, so one round takes 12 ticks. Steps 0 to 3 draw the
        // icon down-left, at rest, down-right and at rest again; in the other eight ticks it stays
        // still.
        if (++m_nAnimStep > 10)
            m_nAnimStep = -1;
        if (m_nAnimStep == 0)
            DrawAnimItem(-1, 1, m_nSelItem);
        else if (m_nAnimStep == 1 || m_nAnimStep == 3)
            DrawAnimItem(0, 0, m_nSelItem);
        else if (m_nAnimStep == 2)
            DrawAnimItem(1, 1, m_nSelItem);
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

void CTkOutBarCtrl::DrawAnimItem(int dx, int dy, int nIndex)
{
    CTkOutBarItem* pItem = GetItem(m_nSelFolder, nIndex);
    if (pItem == NULL || m_nSelItem < m_nFirstItem)
        return;
    CRect I, rcItem;
    GetInsideRect(I);
    GetItemRect(m_nSelFolder, nIndex, rcItem);
    // The DC below is not clipped to the items area, so an item that touches or crosses its upper
    // or lower edge is skipped altogether.
    if (!(rcItem.top > I.top && rcItem.bottom < I.bottom))
        return;
    BOOL bSmall = IsSmallIconView(m_nSelFolder);
    CImageList* pList = GetFolderImageList(m_nSelFolder, bSmall);
    if (pList == NULL || pList->GetSafeHandle() == NULL || pItem->m_nImage < 0)
        return;
    CSize sizeIcon = GetItemSize(m_nSelFolder, nIndex, 1);
    CPoint pt = bSmall ? CPoint(rcItem.left + 2, rcItem.top + (rcItem.Height() - sizeIcon.cy) / 2)
                       : CPoint(rcItem.left + (rcItem.Width() - sizeIcon.cx) / 2, rcItem.top);
    CClientDC dc(this);
    // The fill reaches one pixel beyond the icon on the left and top and two on the right and
    // bottom, which covers the offsets OnTimer uses (dx from -1 to 1, dy 0 or 1) and so wipes the
    // previous step.
    dc.FillSolidRect(CRect(pt.x - 1, pt.y - 1, pt.x + sizeIcon.cx + 2, pt.y + sizeIcon.cy + 2),
                     tkAfxData.clr3DShadow);
    DrawItemImage(&dc, CPoint(pt.x + dx, pt.y + dy), pList, pItem->m_nImage, pItem->m_bEnabled);
}

// ---- mouse loops ----

void CTkOutBarCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Taking the focus from a child window must come first: while a child has it, IsEditing is
    // true and the highlighting that TrackItem relies on does nothing.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    int nIndex = -1;
    int nHit = HitTestEx(point, nIndex);
    m_nDragMarkerKind = -1;
    CRect I;
    GetInsideRect(I);
    // The tracking methods run their own message loops for as long as the bar holds the capture,
    // so none is started while a window of this thread already has it. They return only when the
    // press is over; the base class sees the click after that.
    if (::GetCapture() == NULL) {
        if (nHit == 0)
            TrackFolder(nIndex);
        else if (nHit == 1)
            TrackItem(nIndex, I);
        else if (nHit == 2 || nHit == 3)
            TrackArrow(nHit, I);
    }
    if (nHit != 1)
        m_nHotItem = -1;
    CWnd::OnLButtonDown(nFlags, point);
}

namespace {
// The loops fetch messages for the whole thread, and a mouse message carries coordinates relative
// to its own window. A point from another window is converted by way of the screen.
CPoint ClientPoint(const MSG& msg, HWND hWnd)
{
    CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
    if (msg.hwnd != hWnd) {
        ::ClientToScreen(msg.hwnd, &pt);
        ::ScreenToClient(hWnd, &pt);
    }
    return pt;
}
} // namespace

// Follows a press on a header until the button goes up, the capture is lost or WM_QUIT ends
// GetMessage. The header is redrawn only when the pointer crosses its edge, with bPressed holding
// what is on screen.
void CTkOutBarCtrl::TrackFolder(int nIndex)
{
    CRect rcHeader;
    GetFolderRect(nIndex, rcHeader);
    SetCapture();
    // Dispatching messages here could let MFC delete temporary wrapper objects that callers
    // further up the stack still use. The lock prevents that and must be matched by the unlock at
    // the end, on whichever way the loop is left.
    AfxLockTempMaps();
    {
        CClientDC dc(this);
        DrawFolder(&dc, nIndex, rcHeader, 1);
        BOOL bPressed = TRUE;
        MSG msg;
        while (::GetCapture() == m_hWnd && ::GetMessage(&msg, NULL, 0, 0)) {
            if (msg.message == WM_MOUSEMOVE) {
                BOOL bOver = rcHeader.PtInRect(ClientPoint(msg, m_hWnd));
                if (bOver != bPressed) {
                    DrawFolder(&dc, nIndex, rcHeader, bOver ? 1 : 0);
                    bPressed = bOver;
                }
            } else if (msg.message == WM_KEYDOWN) {
                // Of the key presses only Escape is passed on; the others are dropped while the
                // button is down.
                if (msg.wParam == VK_ESCAPE)
                    ::DispatchMessage(&msg);
            } else if (msg.message == WM_LBUTTONUP) {
                ::ReleaseCapture();
                // The header is drawn released before the folder changes, because rcHeader is its
                // place under the old current folder.
                DrawFolder(&dc, nIndex, rcHeader, 0);
                bPressed = FALSE;
                int nUp = -1;
                // The header under the pointer at release decides, not the one pressed: pressing
                // header 1 and letting go over header 3 selects folder 3.
                if (HitTestEx(ClientPoint(msg, m_hWnd), nUp) == 0 && nUp != m_nSelFolder)
                    SetSelFolder(nUp);
                break;
            } else {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        // Still set only if the loop ended without a button-up while the header looked pressed, so
        // a repaint has to restore it.
        if (bPressed)
            InvalidateRect(rcHeader, FALSE);
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    AfxUnlockTempMaps();
}

// Takes the item out and puts the same object back, correcting the target for the gap this leaves.
// With 5 items, moving 1 to 3 inserts at 2, moving 3 to 1 inserts at 1, and moving 1 to 5 inserts
// at 4. In the first case a selected item 2 slides down to 1.
void CTkOutBarCtrl::MoveItem(int nFrom, int nTo)
{
    CTkOutBarFolder* pFolder = GetFolder(m_nSelFolder);
    int nCount = pFolder->GetItemCount();
    CTkOutBarItem* pItem = pFolder->RemoveItem(nFrom);
    if (pItem == NULL)
        return;
    // in front of the item that was at nTo; at or past the count: last
    int nNew = nTo >= nCount ? nCount - 1 : (nTo > nFrom ? nTo - 1 : nTo);
    pFolder->InsertItem(nNew, pItem);
    // the selected index keeps naming the same item, wherever the move puts it
    if (m_nSelItem == nFrom)
        m_nSelItem = nNew;
    else if (m_nSelItem >= 0 && nFrom < m_nSelItem && nNew >= m_nSelItem)
        m_nSelItem--;
    else if (m_nSelItem >= 0 && nFrom > m_nSelItem && nNew <= m_nSelItem)
        m_nSelItem++;
}

// Follows a press on an item, which ends as a click or, with TKOB_DRAGITEMS, as a drag. The owner
// is asked before a click selects or a drop moves, and any reply but 1 leaves things as they were.
void CTkOutBarCtrl::TrackItem(int nIndex, const CRect& I)
{
    m_nDragMarker = -1;
    HighlightItem(nIndex, TRUE);
    HCURSOR hCursor = ::GetCursor();
    BOOL bDragging = FALSE;
    SetCapture();
    AfxLockTempMaps();
    {
        CClientDC dc(this);
        MSG msg;
        while (::GetCapture() == m_hWnd && ::GetMessage(&msg, NULL, 0, 0)) {
            if (msg.message == WM_SETCURSOR) {
                ::SetCursor(hCursor);
            } else if (msg.message == WM_MOUSEMOVE) {
                CPoint pt = ClientPoint(msg, m_hWnd);
                int nOver = -1;
                int nHit = HitTestEx(pt, nOver);
                // Until a drag starts, the pressed item looks pressed under the pointer and raised
                // while the pointer is over another item. The drag starts only when the pointer is
                // over no item at all, and from then on the release can no longer count as a
                // click.
                if (!bDragging) {
                    if (nHit == 1 && nOver == nIndex) {
                        HighlightItem(nIndex, TRUE);
                        m_bButtonHeld = TRUE;
                    } else if (nHit == 1) {
                        HighlightItem(nIndex, FALSE);
                    } else if (m_dwFlags & TKOB_DRAGITEMS) {
                        bDragging = TRUE;
                        HighlightItem(nIndex, TRUE);
                        CTkOutBarItem* pItem = GetItem(m_nSelFolder, nIndex);
                        Notify(OBN_DRAGOUT, nIndex, -1, -1, false, pItem != NULL ? (const char*)pItem->m_strText : NULL);
                        hCursor = tkAfxData.hcurDragMove;
                        ::SetCursor(hCursor);
                        m_bButtonHeld = TRUE;
                    }
                } else {
                    // The space below the last item is a drop target too, marked with the item
                    // count as its index. Anywhere else that is not an item, -1 takes the marker
                    // away and the cursor shows that a drop is refused.
                    CRect rcLast;
                    GetItemRect(m_nSelFolder, GetItemCount() - 1, rcLast);
                    if (nHit == 1) {
                        DrawDragMarker(&dc, m_nDragMarker, nOver);
                        hCursor = tkAfxData.hcurDragMove;
                    } else if (I.PtInRect(pt) && pt.y > rcLast.bottom) {
                        DrawDragMarker(&dc, m_nDragMarker, GetItemCount());
                        hCursor = tkAfxData.hcurDragMove;
                    } else {
                        DrawDragMarker(&dc, m_nDragMarker, -1);
                        hCursor = tkAfxData.hcurDragNone;
                    }
                    ::SetCursor(hCursor);
                }
            } else if (msg.message == WM_LBUTTONUP) {
                ::ReleaseCapture();
                HighlightItem(-1, FALSE);
                CPoint pt = ClientPoint(msg, m_hWnd);
                int nOver = -1;
                int nHit = HitTestEx(pt, nOver);
                CTkOutBarItem* pItem = GetItem(m_nSelFolder, nIndex);
                if (!bDragging) {
                    if (nHit == 1 && nOver == nIndex && pItem != NULL && pItem->m_bEnabled) {
                        // The owner may switch folders or remove items while handling the click.
                        // The selection goes ahead only if the same folder is current and the same
                        // object is still at nIndex; the old pointer is compared, not followed.
                        int nFolderBefore = m_nSelFolder;
                        if (Notify(OBN_ITEMCLICK, nIndex, -1, -1, false, pItem->m_strText) == 1 &&
                            m_nSelFolder == nFolderBefore && GetItem(m_nSelFolder, nIndex) == pItem) {
                            GetFolder(m_nSelFolder)->SelectItem(nIndex);
                            int nOld = m_nSelItem;
                            // The animation may have left the old icon off its place, so it is
                            // drawn once more at rest. This must precede the change of m_nSelItem,
                            // which DrawAnimItem checks against the first visible item.
                            if (m_nAnimPeriod > 0 && nOld >= 0 && nOld != nIndex)
                                DrawAnimItem(0, 0, nOld);
                            // The frame lies one pixel outside the icon, hence the inflated
                            // rectangles. They are only marked here; the paint comes later, when
                            // m_nSelItem already names the new item.
                            if (m_dwFlags & TKOB_SELFRAME) {
                                CRect rc;
                                GetIconRect(m_nSelFolder, nOld, rc);
                                rc.InflateRect(1, 1);
                                InvalidateRect(rc, TRUE);
                                GetIconRect(m_nSelFolder, nIndex, rc);
                                rc.InflateRect(1, 1);
                                InvalidateRect(rc, TRUE);
                            }
                            m_nSelItem = nIndex;
                        }
                    }
                } else if (pItem != NULL) {
                    CRect rcLast;
                    GetItemRect(m_nSelFolder, GetItemCount() - 1, rcLast);
                    if (nHit == 1 && nOver != nIndex) {
                        // For a drop on an item, nIndex and nDragIndex both name the dragged item
                        // and nDropIndex the target. For a drop below the last one, nIndex and
                        // nDropIndex both carry the item count, and only nDragIndex names the
                        // dragged item.
                        if (Notify(OBN_ITEMMOVED, nIndex, nOver, nIndex, false, pItem->m_strText) == 1)
                            MoveItem(nIndex, nOver);
                    } else if (nHit != 1 && I.PtInRect(pt) && pt.y > rcLast.bottom) {
                        int nCount = GetItemCount();
                        if (Notify(OBN_ITEMMOVED, nCount, nCount, nIndex, false, pItem->m_strText) == 1)
                            MoveItem(nIndex, nCount);
                    }
                }
                break;
            } else {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    AfxUnlockTempMaps();
    m_nDragMarker = -1;
    // A full repaint removes the drag marker, which was drawn directly on the window and is
    // already forgotten in m_nDragMarker.
    if (bDragging)
        Invalidate(TRUE);
    m_bButtonHeld = FALSE;
    if (m_nHotItem >= 0 && m_bHotItemPressed) {
        CRect rc;
        GetItemRect(m_nSelFolder, m_nHotItem, rc);
        InvalidateRect(rc, FALSE);
    }
}

// Scrolls by one whole item and answers FALSE at either end. Going down stops once the last item
// fits: with the area ending at 300, a last item ending at 340 allows a step, one ending at 300
// does not.
BOOL CTkOutBarCtrl::ScrollStep(int nHit)
{
    CRect I;
    GetInsideRect(I);
    if (nHit == 2) {
        if (m_nFirstItem <= 0)
            return FALSE;
        m_nFirstItem--;
    } else {
        CRect rcLast;
        GetItemRect(m_nSelFolder, GetItemCount() - 1, rcLast);
        if (rcLast.bottom <= I.bottom)
            return FALSE;
        m_nFirstItem++;
    }
    InvalidateRect(I, TRUE);
    return TRUE;
}

void CTkOutBarCtrl::TrackArrow(int nHit, const CRect& I)
{
    CRect rcArrow = nHit == 2 ? m_rcUpArrow : m_rcDownArrow;
    // A reference to the field itself, so the state is also visible outside this loop, for
    // instance during the UpdateWindow below.
    BOOL& bPressed = nHit == 2 ? m_bUpArrowPressed : m_bDownArrowPressed;
    UINT nType = nHit == 2 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
    SetCapture();
    AfxLockTempMaps();
    {
        CClientDC dc(this);
        bPressed = TRUE;
        DrawScrollButton(&dc, rcArrow, DFC_SCROLL, nType | DFCS_PUSHED);
        // Holding the arrow scrolls every 300 ms, and the release over it adds one more step. A
        // quick click therefore scrolls once, and a hold of about a second scrolls three times and
        // once again on release.
        SetTimer(kArrowTimer, 300, NULL);
        MSG msg;
        while (::GetCapture() == m_hWnd && ::GetMessage(&msg, NULL, 0, 0)) {
            if (msg.message == WM_MOUSEMOVE) {
                BOOL bOver = rcArrow.PtInRect(ClientPoint(msg, m_hWnd));
                if (bOver != bPressed) {
                    bPressed = bOver;
                    DrawScrollButton(&dc, rcArrow, DFC_SCROLL, nType | (bOver ? DFCS_PUSHED : 0));
                }
            } else if (msg.message == WM_TIMER && msg.hwnd == m_hWnd && msg.wParam == kArrowTimer) {
                CPoint pt(GET_X_LPARAM(::GetMessagePos()), GET_Y_LPARAM(::GetMessagePos()));
                ScreenToClient(&pt);
                if (bPressed && rcArrow.PtInRect(pt)) {
                    // At the end of the list the loop stops with the button still down, so the
                    // capture is given up after the loop rather than at a button-up.
                    if (!ScrollStep(nHit))
                        break;
                    // paint now: the next step reads the arrows' places
                    UpdateWindow();
                    dc.SelectClipRgn(NULL);
                    DrawScrollButton(&dc, rcArrow, DFC_SCROLL, nType | DFCS_PUSHED);
                }
            } else if (msg.message == WM_KEYDOWN) {
                if (msg.wParam == VK_ESCAPE)
                    ::DispatchMessage(&msg);
            } else if (msg.message == WM_LBUTTONUP) {
                ::ReleaseCapture();
                DrawScrollButton(&dc, rcArrow, DFC_SCROLL, nType);
                if (rcArrow.PtInRect(ClientPoint(msg, m_hWnd)))
                    ScrollStep(nHit);
                break;
            } else {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
    }
    KillTimer(kArrowTimer);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    AfxUnlockTempMaps();
    m_bUpArrowPressed = m_bDownArrowPressed = FALSE;
    if (nHit == 2)
        m_bUpArrowShown = FALSE;
    else
        m_bDownArrowShown = FALSE;
    InvalidateRect(I, TRUE);
}

// ---- drag marker ----

int CTkOutBarCtrl::GetDragItemRect(int nIndex, CRect& rect)
{
    // Works out where the marker for a drop at nIndex goes and answers its kind: 0 before the
    // first item, 1 between two, 2 after the last. An index equal to the count has no item of its
    // own, so the place is taken from the bottom of the last one.
    CRect I;
    GetInsideRect(I);
    I.DeflateRect(2, 0);
    int nCount = GetItemCount();
    CRect rcRef;
    GetItemRect(m_nSelFolder, nIndex < nCount ? nIndex : nIndex - 1, rcRef);
    int y = nIndex < nCount ? rcRef.top - 4 : rcRef.bottom + 6;
    if (nIndex == 0) {
        rect.SetRect(I.left, y + 2, I.right, y + 7);
        return 0;
    }
    // The marker's line is drawn at rect.top. For an item whose top is 100, y is 96 and the
    // rectangle runs from 87 to 96; in small icon view, it is moved down by 8, to 95 to 104.
    if (nIndex < nCount) {
        rect.SetRect(I.left, y - 9, I.right, y);
        if (IsSmallIconView(m_nSelFolder))
            rect.OffsetRect(0, 8);
        return 1;
    }
    rect.SetRect(I.left, y, I.right, y + 5);
    return 2;
}

void CTkOutBarCtrl::DrawDragMarker(CDC* pDC, int nFrom, int nTo)
{
    // Mouse moves within the same target end here, which avoids erasing and redrawing the marker
    // each time.
    if (nTo == m_nDragMarker)
        return;
    if (m_nDragMarker >= 0) {
        CRect rc;
        int nKind = GetDragItemRect(m_nDragMarker, rc);
        int top = rc.top;
        // The strip to erase follows the shape drawn below: the line with four rows beneath it for
        // kind 0, four on both sides for kind 1, four above for kind 2.
        if (nKind == 0)
            rc.SetRect(rc.left, top, rc.right, top + 5);
        else if (nKind == 1)
            rc.SetRect(rc.left, top - 4, rc.right, top + 5);
        else
            rc.SetRect(rc.left, top - 4, rc.right, top + 1);
        InvalidateRect(rc, TRUE);
        // The old marker must be painted over now; a paint left pending could wipe parts of the
        // new one where they overlap.
        UpdateWindow();
    }
    m_nDragMarker = nTo;
    if (nTo < 0)
        return;
    CRect R;
    m_nDragMarkerKind = GetDragItemRect(nTo, R);
    CPen* pOld = pDC->SelectObject(&m_penMarker);
    pDC->MoveTo(R.left, R.top);
    pDC->LineTo(R.right, R.top);
    // The wedges at both ends point away from the line into the neighbouring items: the lower
    // halves are left out after the last item, the upper halves before the first.
    if (m_nDragMarkerKind != 2) {
        for (int i = 1; i <= 4; i++) {
            pDC->MoveTo(R.left, R.top + i);
            pDC->LineTo(R.left + 9 - 2 * i, R.top + i);
        }
        for (int i = 1; i <= 3; i++) {
            pDC->MoveTo(R.right - 1, R.top + i);
            pDC->LineTo(R.right - 1 - (8 - 2 * i), R.top + i);
        }
    }
    if (m_nDragMarkerKind != 0) {
        // LineTo leaves out its end point, so the rows are 7, 5, 3 and 1 pixels long, narrowing
        // away from the line.
        for (int i = 1; i <= 4; i++) {
            pDC->MoveTo(R.left, R.top - i);
            pDC->LineTo(R.left + 9 - 2 * i, R.top - i);
            pDC->MoveTo(R.right - 1, R.top - i);
            pDC->LineTo(R.right - 1 - (9 - 2 * i), R.top - i);
        }
    }
    // The caller's DC outlives this call, and a pen must not stay selected in it when the pen is
    // deleted.
    pDC->SelectObject(pOld);
}
