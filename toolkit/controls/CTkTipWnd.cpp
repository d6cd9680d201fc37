/*
 * Shows a popup tip and takes it away again. SetTipText stores the text; ShowTipWindow, directly
 * or through ShowTipWindowAt, splits it into lines and shows it at once or starts a timer. Both
 * ways run Layout, which computes the rectangles, and then ShowNow, which needs them to size the
 * window and copy the screen; OnPaint draws from the same rectangles. Mouse movement, clicks, loss
 * of focus and the display timer all end in HideTipWindow, which stops both timers and clears the
 * hot rectangle.
 */
#include "CTkTipWnd.h"

#include "CTkGlobalData.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTkTipWnd, CWnd)

BEGIN_MESSAGE_MAP(CTkTipWnd, CWnd)
ON_WM_MOUSEMOVE()
ON_WM_KILLFOCUS()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_MBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

const int kShadow = 5;

// Darkens one colour channel, never below 0.
BYTE Darker(BYTE value, int nBy) { return (BYTE)(value > nBy ? value - nBy : 0); }

} // namespace

// The two timer ids must differ, because OnTimer tells the timers apart by them alone. The system
// colours are read once, here. m_pTabStops is only borrowed: this class neither fills nor deletes
// the array.
CTkTipWnd::CTkTipWnd()
    : m_nTitleGap(0), m_nHideTimer(1), m_nShowTimer(2), m_bShowPending(FALSE), m_dwStyle(0),
      m_clrBack(::GetSysColor(COLOR_INFOBK)), m_clrText(::GetSysColor(COLOR_INFOTEXT)), m_rectBody(0, 0, 0, 0),
      m_rectWindow(0, 0, 0, 0), m_rectShadow(0, 0, 0, 0), m_pOwner(NULL), m_nMarginX(0), m_nMarginY(0), m_cxTitle(0),
      m_cyTitle(0), m_nTabStops(0), m_bDismissed(FALSE), m_bCentre(FALSE), m_pTabStops(NULL), m_rectHot(0, 0, 0, 0),
      m_rectLast(0, 0, 0, 0), m_nOffsetX(0), m_nOffsetY(20), m_point(0, 0)
{
}

CTkTipWnd::~CTkTipWnd()
{
    // Destroying the window here, while the object is still a CTkTipWnd, lets this class's
    // handlers get the closing messages.
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CTkTipWnd::CreateTipWnd(CWnd* pParentWnd)
{
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW, NULL, NULL, NULL);
    if (!CreateEx(0, lpszClass, "", WS_POPUP, CRect(0, 0, 0, 0), pParentWnd, 0))
        return FALSE;
    m_pOwner = pParentWnd;
    return TRUE;
}

void CTkTipWnd::SetTipText(LPCTSTR lpszTitle, LPCTSTR lpszText, BOOL bRedraw)
{
    m_strTitle = lpszTitle != NULL ? lpszTitle : "";
    m_strText = lpszText != NULL ? lpszText : "";
    m_strText.Remove('\r');
    if (bRedraw && m_hWnd != NULL)
        Invalidate(TRUE);
}

void CTkTipWnd::HideTipWindow()
{
    if (m_hWnd == NULL)
        return;
    KillTimer(m_nHideTimer);
    KillTimer(m_nShowTimer);
    m_bShowPending = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (IsWindowVisible())
        ShowWindow(SW_HIDE);
    m_rectHot.SetRectEmpty();
}

BOOL CTkTipWnd::ShowTipWindow(const CPoint& point, DWORD dwStyle, UINT nDelay, UINT nDisplayTime, BOOL bCentre)
{
    if (m_strTitle.IsEmpty() && m_strText.IsEmpty())
        return FALSE;
    // Position and centring are taken over even while a tip is pending, so a delayed tip appears
    // at the latest point.
    m_point = point;
    m_bCentre = bCentre;
    if (m_bShowPending || IsWindowVisible())
        return FALSE;
    m_lines.RemoveAll();
    // "one\n\ntwo" gives "one", an empty line and "two"; a text ending in a newline gets an empty
    // last line. Without a newline m_lines stays empty, and Layout and OnPaint use m_strText
    // instead.
    if (m_strText.Find('\n') >= 0) {
        int nStart = 0;
        for (;;) {
            int nEnd = m_strText.Find('\n', nStart);
            if (nEnd < 0) {
                m_lines.Add(m_strText.Mid(nStart));
                break;
            }
            m_lines.Add(m_strText.Mid(nStart, nEnd - nStart));
            nStart = nEnd + 1;
        }
    }
    m_dwStyle = dwStyle;
    if (nDelay == 0) {
        Layout(m_point, m_bCentre);
        ShowNow();
    } else {
        SetTimer(m_nShowTimer, nDelay, NULL);
        m_bShowPending = TRUE;
    }
    // Both timers start now, so the delay is added: with a delay of 500 and a display time of 3000
    // the tip goes after 3500 ms, having been visible for 3000.
    if (nDisplayTime != 0)
        SetTimer(m_nHideTimer, nDelay + nDisplayTime, NULL);
    return TRUE;
}

BOOL CTkTipWnd::ShowTipWindowAt(const CRect& hotRect, const CPoint& point, DWORD dwStyle, UINT nDelay,
                                UINT nDisplayTime, BOOL bCentre, BOOL bBelowCursor)
{
    if (hotRect.left == 0 && hotRect.top == 0 && hotRect.right == 0 && hotRect.bottom == 0)
        return ShowTipWindow(point, dwStyle, nDelay, nDisplayTime, bCentre);
    if (m_bDismissed && hotRect == m_rectLast)
        return FALSE; // closed by a click: not again for the same rectangle
    // This must come before m_rectHot is set, since hiding empties it. It also ends a pending or
    // visible showing, which would make ShowTipWindow refuse.
    HideTipWindow();
    m_rectHot = hotRect;
    m_rectHot.OffsetRect(-hotRect.left, -hotRect.top);
    CPoint ptTip = hotRect.TopLeft();
    if (bBelowCursor) {
        // With hotRect (10, 30, 110, 50), point (40, 35) and the default offsets (0, 20), the tip
        // goes to (40, 55). m_rectHot, so far (0, 0, 100, 20), moves by (-30, -25) to (-30, -25,
        // 70, -5), which is hotRect again when seen from the tip's new origin.
        CPoint ptBelow(point.x + m_nOffsetX, point.y + m_nOffsetY);
        // the hot rectangle keeps covering hotRect on the screen
        m_rectHot.OffsetRect(ptTip - ptBelow);
        ptTip = ptBelow;
    }
    m_bDismissed = FALSE;
    m_rectLast = hotRect;
    if (m_pOwner != NULL && m_pOwner->m_hWnd != NULL)
        m_pOwner->ClientToScreen(&ptTip);
    return ShowTipWindow(ptTip, dwStyle, nDelay, nDisplayTime, bCentre);
}

void CTkTipWnd::Layout(const CPoint& point, BOOL bCentre)
{
    CWindowDC dc(NULL);
    CFont* pOldFont = dc.SelectObject(&tkAfxData.fontMenuBold);
    CSize sizeTitle = dc.GetTabbedTextExtent(m_strTitle, m_strTitle.GetLength(), m_nTabStops, m_pTabStops);
    m_cxTitle = sizeTitle.cx;
    m_cyTitle = sizeTitle.cy;
    dc.SelectObject(&tkAfxData.fontMenu);
    int cxText = 0;
    int cyText = 0;
    if (m_lines.GetSize() > 0) {
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        for (INT_PTR i = 0; i < m_lines.GetSize(); i++) {
            const CString& strLine = m_lines[i];
            if (strLine.IsEmpty()) {
                cyText += tm.tmHeight;
                continue;
            }
            CSize size = dc.GetTabbedTextExtent(strLine, strLine.GetLength(), m_nTabStops, m_pTabStops);
            cxText = std::max(cxText, (int)size.cx);
            cyText += size.cy;
        }
    } else {
        CSize size = dc.GetTabbedTextExtent(m_strText, m_strText.GetLength(), m_nTabStops, m_pTabStops);
        cxText = size.cx;
        cyText = size.cy;
    }
    dc.SelectObject(pOldFont);
    // With a title of 80 by 16, a title gap of 4, a text of 120 by 32 and margins of 6 and 4, the
    // body is 120 + 12 + 2 = 134 wide and 20 + 8 + 32 = 60 high; centring then moves the window 67
    // to the left.
    int cx = std::max(m_cxTitle, cxText) + 2 * m_nMarginX + 2;
    int cy = (m_strTitle.IsEmpty() ? 0 : m_cyTitle + m_nTitleGap) + 2 * m_nMarginY + cyText;
    m_rectWindow.SetRect(point.x, point.y, point.x + cx, point.y + cy);
    if (bCentre)
        m_rectWindow.OffsetRect(-cx / 2, 0);
    m_rectBody.SetRect(0, 0, cx, cy);
    m_rectShadow = m_rectBody;
    if (m_dwStyle & TK_TIP_SHADOW)
        m_rectShadow.OffsetRect(kShadow, kShadow);
}

void CTkTipWnd::ShowNow()
{
    int cx = m_rectShadow.right;
    int cy = m_rectShadow.bottom;
    // what lies under the window now, for the shadow
    m_bitmapScreen.DeleteObject();
    CWindowDC dcScreen(NULL);
    CDC dcMem;
    // When either object cannot be made, m_bitmapScreen has no handle; the tip is still shown and
    // OnPaint leaves the copy out. The bitmap is deselected afterwards because OnPaint selects it
    // into another device context.
    if (dcMem.CreateCompatibleDC(&dcScreen) && m_bitmapScreen.CreateCompatibleBitmap(&dcScreen, cx, cy)) {
        CBitmap* pOld = dcMem.SelectObject(&m_bitmapScreen);
        dcMem.BitBlt(0, 0, cx, cy, &dcScreen, m_rectWindow.left, m_rectWindow.top, SRCCOPY);
        dcMem.SelectObject(pOld);
    }
    ::SetWindowPos(m_hWnd, HWND_TOP, m_rectWindow.left, m_rectWindow.top, cx, cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // With the capture, mouse messages reach the tip for points outside it too, which the hot
    // rectangle test and the closing click depend on.
    SetCapture();
}

void CTkTipWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == (UINT_PTR)m_nHideTimer) {
        HideTipWindow();
    } else if (nIDEvent == (UINT_PTR)m_nShowTimer) {
        KillTimer(m_nShowTimer);
        if (!m_rectHot.IsRectEmpty()) {
            CRect rectHot(m_rectHot);
            // m_rectHot is relative to the tip's origin; adding m_point, the screen position,
            // makes it comparable with the cursor.
            rectHot.OffsetRect(m_point);
            CPoint ptCursor;
            ::GetCursorPos(&ptCursor);
            if (!rectHot.PtInRect(ptCursor))
                return; // the mouse has left meanwhile
        }
        Layout(m_point, m_bCentre);
        ShowNow();
        m_bShowPending = FALSE;
    }
    CWnd::OnTimer(nIDEvent);
}

BOOL CTkTipWnd::OnEraseBkgnd(CDC*) { return FALSE; }

void CTkTipWnd::PaintShadow(CDC* pDC)
{
    if (m_dwStyle & TK_TIP_SOFTSHADOW) {
        // five rings, darker toward the inside
        for (int y = m_rectShadow.top; y < m_rectShadow.bottom; y++) {
            for (int x = m_rectShadow.left; x < m_rectShadow.right; x++) {
                // The ring number is the distance to the nearest edge of the shadow: ring 0 is
                // darkened by 15, ring 4 by 75, so a channel of 200 becomes 185 or 125, and one of
                // 60 ends at 0 in ring 4. Pixels from ring 5 inward lie under the body, which is
                // painted later, and are skipped.
                int nRing = std::min(std::min(x - m_rectShadow.left, m_rectShadow.right - 1 - x),
                                std::min(y - m_rectShadow.top, m_rectShadow.bottom - 1 - y));
                if (nRing >= kShadow)
                    continue;
                int nBy = 15 * (nRing + 1);
                COLORREF clr = pDC->GetPixel(x, y);
                pDC->SetPixel(x, y, RGB(Darker(GetRValue(clr), nBy), Darker(GetGValue(clr), nBy), Darker(GetBValue(clr), nBy)));
            }
        }
        return;
    }
    // every other pixel black: pattern AND destination
    static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(8, 8, 1, 1, kChecker))
        return;
    CBrush brush;
    if (!brush.CreatePatternBrush(&bitmap))
        return;
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    // A monochrome pattern brush paints its 1 bits in the background colour and its 0 bits in the
    // text colour. Black therefore clears a pixel under AND, and white leaves the destination as
    // it is.
    COLORREF clrOldBack = pDC->SetBkColor(RGB(0, 0, 0));
    COLORREF clrOldText = pDC->SetTextColor(RGB(255, 255, 255));
    pDC->PatBlt(m_rectShadow.left, m_rectShadow.top, m_rectShadow.Width(), m_rectShadow.Height(), 0xA000C9);
    pDC->SetTextColor(clrOldText);
    pDC->SetBkColor(clrOldBack);
    pDC->SelectObject(pOldBrush);
}

void CTkTipWnd::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    if (m_dwStyle & TK_TIP_SHADOW) {
        // the screen as it was beneath the window
        CDC dcMem;
        // PaintShadow darkens whatever is already there, so the untouched copy has to go down
        // first; otherwise every repaint would make the shadow darker.
        if (m_bitmapScreen.GetSafeHandle() != NULL && dcMem.CreateCompatibleDC(&dc)) {
            CBitmap* pOld = dcMem.SelectObject(&m_bitmapScreen);
            dc.BitBlt(0, 0, m_rectShadow.right, m_rectShadow.bottom, &dcMem, 0, 0, SRCCOPY);
            dcMem.SelectObject(pOld);
        }
        PaintShadow(&dc);
    }
    dc.FillSolidRect(&m_rectBody, m_clrBack);
    CBrush brushFrame(tkAfxData.clr3DDkShadow);
    dc.FrameRect(&m_rectBody, &brushFrame);
    if (m_dwStyle & TK_TIP_INNERFRAME) {
        CRect rectInner(m_rectBody);
        rectInner.DeflateRect(1, 1);
        CBrush brushInner(tkAfxData.clr3DShadow);
        dc.FrameRect(&rectInner, &brushInner);
    }
    int x = m_nMarginX + 1;
    dc.SetTextColor(m_clrText);
    CFont* pOldFont = dc.SelectObject(&tkAfxData.fontMenuBold);
    dc.TabbedTextOut(x, m_nMarginY, m_strTitle, m_strTitle.GetLength(), m_nTabStops, m_pTabStops, x);
    dc.SelectObject(&tkAfxData.fontMenu);
    int y = m_nMarginY + (m_strTitle.IsEmpty() ? 0 : m_cyTitle + m_nTitleGap);
    if (m_lines.GetSize() > 0) {
        const CString& strFirst = m_lines[0];
        int cyLine = dc.GetTabbedTextExtent(strFirst, strFirst.GetLength(), m_nTabStops, m_pTabStops).cy;
        for (INT_PTR i = 0; i < m_lines.GetSize(); i++) {
            const CString& strLine = m_lines[i];
            dc.TabbedTextOut(x, y + (int)i * cyLine, strLine, strLine.GetLength(), m_nTabStops, m_pTabStops, x);
        }
    } else {
        dc.TabbedTextOut(x, y, m_strText, m_strText.GetLength(), m_nTabStops, m_pTabStops, x);
    }
    dc.SelectObject(pOldFont);
}

void CTkTipWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_rectHot.IsRectEmpty() && !m_rectHot.PtInRect(point))
        HideTipWindow();
    CWnd::OnMouseMove(nFlags, point);
}

void CTkTipWnd::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    HideTipWindow();
    if ((m_dwStyle & TK_TIP_SHADOW) && m_pOwner != NULL && m_pOwner->m_hWnd != NULL)
        m_pOwner->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Closes the tip and hands the click on. Hiding comes first, so that WindowFromPoint finds the
// window beneath instead of the tip. m_bDismissed makes ShowTipWindowAt refuse the same hot
// rectangle until it has been called with another one.
void CTkTipWnd::ForwardClick(UINT message, UINT nFlags, CPoint point)
{
    m_bDismissed = TRUE;
    HideTipWindow();
    ClientToScreen(&point);
    HWND hWnd = ::WindowFromPoint(point);
    if (hWnd == NULL || hWnd == m_hWnd || ::IsChild(hWnd, m_hWnd))
        return;
    // The target gets the hit test, the activation and the button message in the order of a real
    // click. WM_NCHITTEST takes screen coordinates, the button message the target's client
    // coordinates, hence the conversion in between.
    LRESULT nHit = ::SendMessageA(hWnd, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    CWnd* pMain = AfxGetMainWnd();
    ::SendMessageA(hWnd, WM_MOUSEACTIVATE, (WPARAM)pMain->GetSafeHwnd(), MAKELPARAM((WORD)nHit, message));
    CPoint ptClient(point);
    ::ScreenToClient(hWnd, &ptClient);
    ::SendMessageA(hWnd, message, nFlags, MAKELPARAM(ptClient.x, ptClient.y));
}

void CTkTipWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    ForwardClick(WM_LBUTTONDOWN, nFlags, point);
    CWnd::OnLButtonDown(nFlags, point);
}

void CTkTipWnd::OnRButtonDown(UINT nFlags, CPoint point)
{
    ForwardClick(WM_RBUTTONDOWN, nFlags, point);
    CWnd::OnRButtonDown(nFlags, point);
}

void CTkTipWnd::OnMButtonDown(UINT nFlags, CPoint point)
{
    ForwardClick(WM_MBUTTONDOWN, nFlags, point);
    CWnd::OnMButtonDown(nFlags, point);
}
