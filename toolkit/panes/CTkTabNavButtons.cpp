/*
 * Places scroll arrows and a close button at the end of a tab control's row. They live in a window
 * that is either the tab control's up-down control, subclassed, or a child made here; without
 * buttons the strip can be painted straight into the tab control. Bind comes first, and the strip
 * is drawn only after ShowButtons. Painting computes the button rectangles and enabled states, and
 * the mouse handlers rely on those stored values. A press runs its own message loop, which scrolls
 * the tabs or ends in a close command to the tab control.
 */
#include "CTkTabNavButtons.h"

#include "CTkGlobalData.h"
#include "CTkMemDC.h"

namespace {

COLORREF StripColour() { return tkAfxData.clrToolkit[48 - 30]; }
COLORREF GlyphColour() { return tkAfxData.clrToolkit[49 - 30]; }

const UINT kRepeatTimer = 1;
const UINT kRepeatMs = 150;
const int kButtonHeight = 15;
const int kArrowWidth = 14;

// One guard for all instances: a move of a buttons window moves no other one.
BOOL s_bPlacing = FALSE;

} // namespace

// TRUE means that the index exists. The last index of an empty control, -1, fails here, so callers
// need not check the count first.
BOOL TkGetTabItemRect(const CTabCtrl* pTabCtrl, int nItem, CRect& rect)
{
    rect.SetRectEmpty();
    if (nItem < 0 || nItem >= pTabCtrl->GetItemCount())
        return FALSE;
    // the answer is FALSE for a tab scrolled out of sight, whose rectangle is given all the same
    pTabCtrl->GetItemRect(nItem, &rect);
    return TRUE;
}

// Unites the rectangles of all tabs, including those scrolled out of sight, so the left and right
// edges can lie outside the control. The callers here use only its top, bottom and height. FALSE
// when there are no tabs.
BOOL TkGetTabRowRect(const CTabCtrl* pTabCtrl, CRect& rect)
{
    rect.SetRectEmpty();
    int nCount = pTabCtrl->GetItemCount();
    BOOL bAny = FALSE;
    for (int i = 0; i < nCount; i++) {
        CRect rectItem;
        if (!TkGetTabItemRect(pTabCtrl, i, rectItem))
            continue;
        if (!bAny)
            rect = rectItem;
        else
            rect.UnionRect(&rect, &rectItem);
        bAny = TRUE;
    }
    return bAny;
}

// NULL when there is no up-down control; a tab control makes one only while its tabs do not fit in
// a single row.
HWND TkFindTabSpin(const CTabCtrl* pTabCtrl)
{
    HWND hWnd = ::GetDlgItem(pTabCtrl->m_hWnd, 1);
    if (hWnd != NULL)
        return hWnd;
    return ::FindWindowExA(pTabCtrl->m_hWnd, NULL, "msctls_updown32", NULL);
}

BEGIN_MESSAGE_MAP(CTkTabNavButtons, CWnd)
ON_WM_PAINT()
ON_WM_WINDOWPOSCHANGED()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CTkTabNavButtons::CTkTabNavButtons()
    : m_dwOptions(TK_TABNAV_ARROWS), m_pTabCtrl(NULL), m_bShown(FALSE), m_hWndSpin(NULL), m_hWndOwn(NULL)
{
    // The rectangles stay empty until the first paint places them, so no click or hover can hit a
    // button before that.
    m_btnClose = {{0, 0, 0, 0}, CTkTabNavButton::kClose, NULL};
    m_btnLeft = {{0, 0, 0, 0}, CTkTabNavButton::kLeft, NULL};
    m_btnRight = {{0, 0, 0, 0}, CTkTabNavButton::kRight, NULL};
}

CTkTabNavButtons::~CTkTabNavButtons() { Release(); }

void CTkTabNavButtons::Bind(CTabCtrl* pTabCtrl)
{
    m_pTabCtrl = pTabCtrl;
    m_btnClose.pTabCtrl = m_btnLeft.pTabCtrl = m_btnRight.pTabCtrl = pTabCtrl;
}

// A window made here is destroyed, while the up-down control is only given back, since it belongs
// to the tab control. If the up-down control's window is already gone, just the handle is dropped.
// Comparing with m_hWnd keeps a window that went down with its parent from being destroyed twice.
void CTkTabNavButtons::Release()
{
    if (m_hWndOwn != NULL) {
        if (m_hWnd == m_hWndOwn)
            DestroyWindow();
        m_hWndOwn = NULL;
    } else if (m_hWndSpin != NULL) {
        if (m_hWnd == m_hWndSpin && ::IsWindow(m_hWndSpin))
            UnsubclassWindow();
        else if (m_hWnd == m_hWndSpin)
            Detach();
        m_hWndSpin = NULL;
    }
}

// With a handle, takes over that up-down control; with NULL, makes a window of its own if buttons
// are wanted and none exists. TRUE tells that a change of window was attempted, not that it
// succeeded.
BOOL CTkTabNavButtons::AttachSpin(HWND hWndSpin)
{
    if (m_pTabCtrl == NULL || m_pTabCtrl->m_hWnd == NULL)
        return FALSE;
    if (hWndSpin != NULL) {
        if (hWndSpin == m_hWndSpin)
            return FALSE;
        // One window object holds one handle, so the previous window has to go first.
        Release();
        if (SubclassWindow(hWndSpin))
            m_hWndSpin = hWndSpin;
        return TRUE;
    }
    // without buttons the tab control's paint draws the empty end (under Wine a window made and
    // painted is many requests to the server)
    if (m_hWnd != NULL || !HasButtons())
        return FALSE;
    LPCTSTR pszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW));
    // The id 0 keeps this window apart from the up-down control, which TkFindTabSpin looks up by
    // id 1.
    if (CreateEx(0, pszClass, NULL, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_pTabCtrl->m_hWnd, (HMENU)0, NULL))
        m_hWndOwn = m_hWnd;
    return TRUE;
}

void CTkTabNavButtons::SetOptions(DWORD dwOptions)
{
    // Stored first, because the width and the layout below are worked out from it. Before
    // ShowButtons nothing more happens.
    m_dwOptions = dwOptions;
    if (!m_bShown)
        return;
    // The strip may have been painted in place until now; buttons need a window that gets the
    // mouse. A window that exists is kept even when the new options have no buttons.
    if (m_hWnd == NULL && HasButtons())
        AttachSpin(NULL);
    if (m_hWnd != NULL)
        Layout();
    else if (m_pTabCtrl != NULL && m_pTabCtrl->m_hWnd != NULL)
        m_pTabCtrl->Invalidate(FALSE);
}

// For the tab control's own paint. FALSE means that nothing was drawn, which includes the case
// where a buttons window exists and paints itself.
BOOL CTkTabNavButtons::PaintInPlace(CDC* pDC) const
{
    CRect rect;
    if (m_hWnd != NULL || !m_bShown || !GetNavRect(rect))
        return FALSE;
    DrawStrip(pDC, rect);
    return TRUE;
}

void CTkTabNavButtons::DrawStrip(CDC* pDC, const CRect& rect) const
{
    pDC->FillSolidRect(&rect, StripColour());
    // The one-pixel line runs along the side that faces the page: the top when the tabs are at the
    // bottom, otherwise the bottom.
    if (m_pTabCtrl->GetStyle() & TCS_BOTTOM)
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, tkAfxData.clrBtnText);
    else
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, tkAfxData.clr3DHilight);
}

// The 10 pixels are a margin of 5 at each end. Arrows alone give 38, the close button alone 24 and
// both 52. PlaceButtons counts back from the right end with the same numbers, so the two must
// change together.
int CTkTabNavButtons::WidthFor(DWORD dwOptions)
{
    int cx = 10;
    if (dwOptions & TK_TABNAV_ARROWS)
        cx += 2 * kArrowWidth;
    if (dwOptions & TK_TABNAV_CLOSE)
        cx += 14;
    return cx;
}

// The result is in the tab control's client coordinates. It needs at least one tab, because the
// height comes from the row. In a client area 300 wide, a strip with all buttons runs from 248 to
// 300.
BOOL CTkTabNavButtons::GetNavRect(CRect& rect) const
{
    rect.SetRectEmpty();
    if (m_pTabCtrl == NULL || m_pTabCtrl->m_hWnd == NULL)
        return FALSE;
    CRect rectClient;
    m_pTabCtrl->GetClientRect(&rectClient);
    CRect rectRow;
    if (!TkGetTabRowRect(m_pTabCtrl, rectRow))
        return FALSE;
    BOOL bBottom = (m_pTabCtrl->GetStyle() & TCS_BOTTOM) != 0;
    rect.SetRect(rectClient.right - WidthFor(m_dwOptions), bBottom ? rectRow.top - 2 : rectRow.top, rectClient.right,
                 rectRow.bottom + 1);
    return TRUE;
}

void CTkTabNavButtons::ShowButtons(BOOL bShow)
{
    m_bShown = bShow;
    if (bShow)
        Layout();
    else if (m_hWnd != NULL)
        ShowWindow(SW_HIDE);
}

void CTkTabNavButtons::Layout()
{
    if (m_hWnd == NULL || m_pTabCtrl == NULL)
        return;
    CRect rect;
    BOOL bTabs = GetNavRect(rect);
    // SetWindowPos sends WM_WINDOWPOSCHANGED before it returns; the flag keeps OnWindowPosChanged
    // from placing the window a second time from within this call.
    s_bPlacing = TRUE;
    ::SetWindowPos(m_hWnd, HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_NOACTIVATE | (bTabs ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    s_bPlacing = FALSE;
    // The window may have moved under a resting mouse, which sends no move message of its own, so
    // the hot button is worked out from the cursor's real position.
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    UpdateHot(pt);
    Invalidate(FALSE);
}

void CTkTabNavButtons::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CWnd::OnWindowPosChanged(lpwndpos);
    if (s_bPlacing || !m_bShown || m_pTabCtrl == NULL || m_pTabCtrl->GetItemCount() == 0)
        return;
    // the tab control moves its up-down control where it wants it: back to the row's end
    CRect rect;
    if (!GetNavRect(rect))
        return;
    CRect rectNow;
    GetWindowRect(&rectNow);
    // GetNavRect answers in the tab control's coordinates, so the window's screen rectangle is
    // converted before the two are compared. When they agree, nothing is moved.
    m_pTabCtrl->ScreenToClient(&rectNow);
    if (rectNow == rect && IsWindowVisible())
        return;
    s_bPlacing = TRUE;
    ::SetWindowPos(m_hWnd, HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    s_bPlacing = FALSE;
}

// Works from right to left. With all buttons and cx 52, the close button spans 33 to 47, the right
// arrow 19 to 33 and the left arrow 5 to 19. Without a close button the arrows move up to the
// right margin. A button that is switched off gets an empty rectangle, which is neither drawn nor
// hit.
void CTkTabNavButtons::PlaceButtons(int cx, const CRect& rectRow)
{
    int y = (rectRow.Height() - 13) / 2;
    int xEnd = cx - 5;
    if (m_dwOptions & TK_TABNAV_CLOSE) {
        ::SetRect(&m_btnClose.rect, cx - 19, y, cx - 5, y + kButtonHeight);
        xEnd = cx - 19;
    } else {
        ::SetRectEmpty(&m_btnClose.rect);
    }
    if (m_dwOptions & TK_TABNAV_ARROWS) {
        ::SetRect(&m_btnRight.rect, xEnd - kArrowWidth, y, xEnd, y + kButtonHeight);
        ::SetRect(&m_btnLeft.rect, xEnd - 2 * kArrowWidth, y, xEnd - kArrowWidth, y + kButtonHeight);
    } else {
        ::SetRectEmpty(&m_btnRight.rect);
        ::SetRectEmpty(&m_btnLeft.rect);
    }
    // the arrows can scroll only while tabs lie beyond the row's ends
    int nCount = m_pTabCtrl->GetItemCount();
    CRect rectFirst, rectLast, rectClient;
    m_pTabCtrl->GetClientRect(&rectClient);
    // The right arrow works while the last tab reaches under the strip: with a client width of 300
    // and a strip of 52, a right edge of 260 enables it and one of 248 does not.
    m_btnRight.EnableButton(TkGetTabItemRect(m_pTabCtrl, nCount - 1, rectLast) &&
                            rectLast.right > rectClient.Width() - WidthFor(m_dwOptions));
    // Some tab controls give tabs scrolled off to the left an empty rectangle at 0: the first
    // visible tab then tells.
    TCHITTESTINFO hit = {{5, (rectRow.top + rectRow.bottom) / 2}, 0};
    // A hit test that finds no tab gives -1, which leaves the left arrow disabled just as tab 0
    // does.
    m_btnLeft.EnableButton(TkGetTabItemRect(m_pTabCtrl, 0, rectFirst) &&
                           (rectFirst.left < 0 || m_pTabCtrl->HitTest(&hit) > 0));
}

void CTkTabNavButtons::OnPaint()
{
    CPaintDC dcPaint(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    CTkMemDC dc(&dcPaint, rectClient);
    CRect rectRow;
    if (!m_bShown || m_pTabCtrl == NULL || !TkGetTabRowRect(m_pTabCtrl, rectRow)) {
        // A subclassed up-down control then draws itself as usual, into the memory DC passed in
        // wParam.
        DefWindowProc(WM_PAINT, (WPARAM)dc.m_hDC, 0);
        return;
    }
    DrawStrip(&dc, rectClient);
    // Done at each paint, so that the rectangles and the enabled states follow scrolling, resizing
    // and changed options; whatever changes one of these has to invalidate the window.
    PlaceButtons(rectClient.Width(), rectRow);
    if (m_dwOptions & TK_TABNAV_CLOSE)
        DrawButton(&dc, m_btnClose);
    if (m_dwOptions & TK_TABNAV_ARROWS) {
        DrawButton(&dc, m_btnLeft);
        DrawButton(&dc, m_btnRight);
    }
}

// A pressed button gets a sunken frame and its glyph moves by one pixel; a hot one gets a raised
// frame. A disabled button has no frame, whatever its flags.
void CTkTabNavButtons::DrawButton(CDC* pDC, const CTkTabNavButton& button)
{
    CRect rect(button.rect);
    if (rect.IsRectEmpty())
        return;
    int dx = 0;
    if (button.IsEnabled()) {
        if (button.flags & CTkTabNavButton::kPressed) {
            pDC->Draw3dRect(&rect, RGB(0, 0, 0), ::GetSysColor(COLOR_3DLIGHT));
            dx = 1;
        } else if (button.flags & CTkTabNavButton::kHot) {
            pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_3DLIGHT), RGB(0, 0, 0));
        }
    }
    rect.OffsetRect(dx, dx);
    COLORREF clrGlyph = GlyphColour();
    CPen pen(PS_SOLID, 1, clrGlyph);
    CBrush brush(clrGlyph);
    CPen* pOldPen = pDC->SelectObject(&pen);
    if (button.flags & CTkTabNavButton::kClose) {
        // The second pass repeats both strokes one pixel to the right, which makes the cross two
        // pixels thick.
        for (int i = 0; i < 2; i++) {
            pDC->MoveTo(rect.left + 3 + i, rect.top + 3);
            pDC->LineTo(rect.right - 4 + i, rect.bottom - 5 + 1);
            pDC->MoveTo(rect.left + 3 + i, rect.bottom - 6);
            pDC->LineTo(rect.right - 4 + i, rect.top + 2);
        }
    } else {
        POINT pts[3];
        if (button.flags & CTkTabNavButton::kLeft) {
            // In a 14-pixel button at 0 the corners are (9,2), (5,6) and (9,10), so the tip points
            // left; the other branch gives (4,2), (8,6) and (4,10).
            pts[0] = {rect.right - 5, rect.top + 2};
            pts[1] = {rect.right - 9, rect.top + 6};
            pts[2] = {rect.right - 5, rect.top + 10};
        } else {
            pts[0] = {rect.left + 4, rect.top + 2};
            pts[1] = {rect.left + 8, rect.top + 6};
            pts[2] = {rect.left + 4, rect.top + 10};
        }
        // A disabled arrow is drawn as an outline only.
        HGDIOBJ hOldBrush = ::SelectObject(pDC->m_hDC, button.IsEnabled() ? brush.m_hObject : ::GetStockObject(NULL_BRUSH));
        pDC->Polygon(pts, 3);
        ::SelectObject(pDC->m_hDC, hOldBrush);
    }
    // The pen must be out of the DC before it is deleted at the end of the function.
    pDC->SelectObject(pOldPen);
}

void CTkTabNavButtons::RedrawButton(const CTkTabNavButton& button)
{
    if (m_hWnd != NULL)
        InvalidateRect(&button.rect, FALSE);
}

// Only an enabled button can become hot, but a hot one is cleared even if it has been disabled
// since. Only buttons whose state changes are redrawn.
void CTkTabNavButtons::UpdateHot(CPoint pt)
{
    CTkTabNavButton* buttons[] = {&m_btnClose, &m_btnLeft, &m_btnRight};
    for (CTkTabNavButton* pButton : buttons) {
        BOOL bOver = ::PtInRect(&pButton->rect, pt);
        if ((pButton->flags & CTkTabNavButton::kHot) && !bOver) {
            pButton->flags &= ~(DWORD)CTkTabNavButton::kHot;
            RedrawButton(*pButton);
        } else if (bOver && pButton->IsEnabled() && !(pButton->flags & CTkTabNavButton::kHot)) {
            pButton->flags |= CTkTabNavButton::kHot;
            RedrawButton(*pButton);
            // A request for WM_MOUSELEAVE is used up once the message is sent, so it is made again
            // each time a button becomes hot.
            TRACKMOUSEEVENT tme = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
        }
    }
}

void CTkTabNavButtons::OnMouseMove(UINT nFlags, CPoint point)
{
    UpdateHot(point);
    CWnd::OnMouseMove(nFlags, point);
}

LRESULT CTkTabNavButtons::OnMouseLeave(WPARAM, LPARAM)
{
    // A point outside the client area clears the hot button.
    UpdateHot(CPoint(-1, -1));
    return 0;
}

void CTkTabNavButtons::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bShown) {
        // While the buttons are not shown, the click goes on to the window's original procedure,
        // so an up-down control keeps working.
        Default();
        return;
    }
    if ((m_dwOptions & TK_TABNAV_CLOSE) && ::PtInRect(&m_btnClose.rect, point)) {
        // The command is sent only when the mouse is released over the button; dragging off it
        // first cancels the click. The arrows need no result, as they scroll during tracking.
        if (TrackButton(m_btnClose, FALSE) && m_pTabCtrl != NULL)
            m_pTabCtrl->SendMessage(WM_COMMAND, TK_ID_TABNAV_CLOSE, 0);
    } else if ((m_dwOptions & TK_TABNAV_ARROWS) && ::PtInRect(&m_btnLeft.rect, point)) {
        TrackButton(m_btnLeft, TRUE);
    } else if ((m_dwOptions & TK_TABNAV_ARROWS) && ::PtInRect(&m_btnRight.rect, point)) {
        TrackButton(m_btnRight, TRUE);
    }
}

void CTkTabNavButtons::ScrollTabs(const CTkTabNavButton& button)
{
    CRect rectRow;
    if (m_pTabCtrl == NULL || !TkGetTabRowRect(m_pTabCtrl, rectRow))
        return;
    // Five pixels from the left edge, halfway down the row, lies the first visible tab, whose
    // index is also the scroll position.
    TCHITTESTINFO hit = {{5, (rectRow.top + rectRow.bottom) / 2}, 0};
    int nFirst = m_pTabCtrl->HitTest(&hit);
    if (button.flags & CTkTabNavButton::kLeft) {
        if (nFirst > 0)
            m_pTabCtrl->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, nFirst - 1), 0);
    } else if (m_pTabCtrl->GetItemCount() > 0) {
        // With tab 3 first, the left arrow asks for position 2 and the right one for 4. The upper
        // end is not checked here: the repaint disables the right arrow once the last tab is clear
        // of the strip.
        m_pTabCtrl->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, nFirst + 1), 0);
    }
    m_pTabCtrl->Invalidate();
    Invalidate(FALSE);
}

// Holds the mouse capture and runs a message loop until the button is released or tracking is
// cancelled. TRUE only for a release over the button; a disabled button or a capture held by
// another window gives FALSE at once.
BOOL CTkTabNavButtons::TrackButton(CTkTabNavButton& button, BOOL bRepeat)
{
    if ((::GetCapture() != NULL && ::GetCapture() != m_hWnd) || !button.IsEnabled())
        return FALSE;
    SetCapture();
    if (bRepeat)
        SetTimer(kRepeatTimer, kRepeatMs, NULL);
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    BOOL bResult = FALSE;
    for (;;) {
        // An arrow scrolls once right after the press; later the timer wakes the loop about every
        // 150 ms for the next step.
        if (bRepeat && button.IsEnabled())
            ScrollTabs(button);
        if (::PtInRect(&button.rect, pt))
            button.flags |= CTkTabNavButton::kPressed;
        else
            button.flags &= ~(DWORD)CTkTabNavButton::kPressed;
        RedrawButton(button);
        MSG msg;
        // Pending paints are handled before the wait, so the pressed look shows at once and the
        // enabled state tested in the next step takes the last scroll into account.
        while (::PeekMessageA(&msg, NULL, WM_PAINT, WM_PAINT, PM_REMOVE))
            ::DispatchMessageA(&msg);
        // Zero means WM_QUIT, which this loop has now taken from the queue; it is posted again so
        // that the application's main loop ends too.
        if (!::GetMessageA(&msg, NULL, 0, 0)) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        // Something else took the capture during the wait: the message is still delivered, but
        // tracking ends without a click.
        if (::GetCapture() != m_hWnd) {
            ::DispatchMessageA(&msg);
            break;
        }
        bool bEnd = false;
        switch (msg.message) {
        case WM_CANCELMODE:
        case WM_RBUTTONDOWN:
            bEnd = true;
            break;
        case WM_KEYDOWN:
            bEnd = msg.wParam == VK_ESCAPE;
            break;
        case WM_MOUSEMOVE:
            // With the mouse captured, positions left of or above the window are negative; the
            // casts to short keep their sign.
            pt = CPoint((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            if (msg.hwnd != m_hWnd)
                ::MapWindowPoints(msg.hwnd, m_hWnd, &pt, 1);
            break;
        case WM_LBUTTONUP:
            pt = CPoint((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            if (msg.hwnd != m_hWnd)
                ::MapWindowPoints(msg.hwnd, m_hWnd, &pt, 1);
            bResult = ::PtInRect(&button.rect, pt);
            bEnd = true;
            break;
        case WM_TIMER:
            if (msg.hwnd == m_hWnd && msg.wParam == kRepeatTimer)
                break; // only wakes the loop up for the next step
            ::DispatchMessageA(&msg);
            break;
        default:
            ::DispatchMessageA(&msg);
            break;
        }
        if (bEnd)
            break;
    }
    // Released only if still held here, so that a capture taken by another window meanwhile is
    // left alone.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (bRepeat)
        KillTimer(kRepeatTimer);
    button.flags &= ~(DWORD)CTkTabNavButton::kPressed;
    // Uses the last known mouse position, so a button released under the mouse goes back to its
    // hot look.
    UpdateHot(pt);
    RedrawButton(button);
    return bResult;
}
