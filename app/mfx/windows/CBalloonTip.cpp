/*
 * Shows a tooltip-coloured popup whose window region joins a rounded body and a triangular tail.
 * Create stores the texts and options, makes a small provisional window and lets PositionWindow
 * measure the text, size the window and set the region; OnNcCalcSize then cuts out the client area
 * and OnNcPaint draws the frame around it. After that, timers drive fade-in, time-out, mouse
 * watching and fade-out through OnTimer. Closing by click, time-out or mouse movement goes through
 * StartClose, whose fade ends in DestroyWindow. The anchor must be stored before the window
 * exists, because the client area depends on its quadrant.
 */
#include "CBalloonTip.h"

#include <shellapi.h>

namespace {

const int kMargin = 8;
// Height of the strip that GetWindowSize adds for the tail. PositionWindow leaves it out of the
// body and OnNcCalcSize out of the client area, so the three must use the same value.
const int kTailHeight = 20;
const int kTailWidth = 20;
const int kIconCell = 24;
const int kCloseCell = 24;
// Least height of the title line, in measuring and in painting alike. A title 13 pixels high still
// puts the body at 24, below the 16-pixel icon and close button.
const int kMinLine = 24;
const int kMinWidth = 96;
const char kClassName[] = "BalloonHelpClass";

// The desktop window spans the primary monitor, so anchors are clamped to that screen and
// quadrants are taken from its middle.
CRect DesktopRect()
{
    CRect rect;
    ::GetWindowRect(::GetDesktopWindow(), &rect);
    return rect;
}

} // namespace

// Zero until a registration succeeds; after that every balloon of the process shares the class.
ATOM CBalloonTip::s_atom = 0;
LONG CBalloonTip::s_nLive = 0;
HINSTANCE(WINAPI* CBalloonTip::s_pfnOpenUrl)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT) = &::ShellExecuteA;

BEGIN_MESSAGE_MAP(CBalloonTip, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBalloonTip::CBalloonTip()
    : m_nAlpha(255), m_nOptions(0), m_nTimeout(0), m_ptAnchor(0, 0), m_hIcon(NULL), m_hRgn(NULL),
      m_ptMouseStart(0, 0), m_nCloseState(DFCS_CAPTIONCLOSE | DFCS_FLAT), m_bClosePressed(false)
{
    // The lookup at run time lets the program start where USER32 lacks this function; a NULL
    // pointer then turns fading off. GetModuleHandle adds no reference, so nothing has to be
    // freed.
    HMODULE hUser = ::GetModuleHandleA("USER32.DLL");
    m_pfnSetLayered = hUser != NULL ? (PFN_SetLayered)::GetProcAddress(hUser, "SetLayeredWindowAttributes") : NULL;
    m_hBodyFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    LOGFONTA lf;
    ::GetObjectA(m_hBodyFont, sizeof(lf), &lf);
    // Only the weight changes, so the title keeps the face and height of the body font.
    lf.lfWeight = FW_BOLD;
    m_hTitleFont = ::CreateFontIndirectA(&lf);
    InterlockedIncrement(&s_nLive);
}

CBalloonTip::~CBalloonTip()
{
    // This is the object's own copy. The region handed to the window belongs to the system and
    // must not be deleted here.
    if (m_hRgn != NULL)
        ::DeleteObject(m_hRgn);
    if (m_hTitleFont != NULL)
        ::DeleteObject(m_hTitleFont);
    // the body font is the stock object: not deleted
    InterlockedDecrement(&s_nLive);
}

int CBalloonTip::LiveObjects() { return s_nLive; }

ATOM CBalloonTip::RegisterWindowClass()
{
    if (s_atom != 0)
        return s_atom;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_DROPSHADOW;
    // MFC's window procedure brings the messages to the CBalloonTip object that CreateEx attaches,
    // and so to its message map.
    wc.lpfnWndProc = AfxGetAfxWndProc();
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = kClassName;
    s_atom = ::RegisterClassA(&wc);
    // A system that does not know the shadow style may refuse the class, so a second try goes
    // without it. If that fails too, the 0 returned makes Create answer FALSE.
    if (s_atom == 0) {
        wc.style &= ~CS_DROPSHADOW;
        s_atom = ::RegisterClassA(&wc);
    }
    return s_atom;
}

BOOL CBalloonTip::Create(LPCTSTR lpszTitle, LPCTSTR lpszBody, POINT ptAnchor, unsigned nOptions, CWnd* pParent,
                         LPCTSTR lpszUrl, int nTimeoutMs, HICON hIcon)
{
    // The members are filled before CreateEx because creation already sends messages that read
    // them: OnNcCalcSize asks for the quadrant of m_ptAnchor.
    m_strBody = lpszBody != NULL ? lpszBody : "";
    m_nOptions = nOptions;
    m_strUrl = lpszUrl != NULL ? lpszUrl : "";
    m_nTimeout = nTimeoutMs;
    m_hIcon = hIcon;
    // an anchor off the desktop is brought onto its edge
    CRect rcDesktop = DesktopRect();
    // The right and bottom edges lie just outside the desktop: at a width of 1920, an x of 2000
    // becomes 1919 and an x of -5 becomes 0.
    m_ptAnchor.x = ptAnchor.x < rcDesktop.left ? rcDesktop.left : ptAnchor.x >= rcDesktop.right ? rcDesktop.right - 1 : ptAnchor.x;
    m_ptAnchor.y = ptAnchor.y < rcDesktop.top ? rcDesktop.top : ptAnchor.y >= rcDesktop.bottom ? rcDesktop.bottom - 1 : ptAnchor.y;
    if (pParent == NULL)
        pParent = AfxGetMainWnd();
    if (pParent == NULL || RegisterWindowClass() == 0)
        return FALSE;
    // The 10 x 10 size is provisional. Measuring needs a window for its text and device context,
    // so the real size can only come afterwards, from PositionWindow.
    if (!CreateEx(WS_EX_TOOLWINDOW, kClassName, lpszTitle, WS_POPUP, CRect(0, 0, 10, 10), pParent, 0))
        return FALSE;
    PositionWindow();
    if (m_pfnSetLayered != NULL) {
        // OnTimer adds 22 every 30 ms: ten ticks reach 245, the eleventh gives 267, which is cut
        // to 255. The fade-in thus takes about a third of a second, and only then does the
        // time-out start.
        m_nAlpha = 25;
        // A balloon with nothing to click (no link, no close button, no click that closes it) lets
        // the mouse through to the window below: it opens where the mouse rests, and the user's
        // next click (a double click on the day under it) belongs to that window.
        const bool bClickable = (m_nOptions & (kShowCloseButton | kCloseOnLButtonUp | kCloseOnRButtonUp)) != 0 ||
                                !m_strUrl.IsEmpty();
        ModifyStyleEx(0, WS_EX_LAYERED | (bClickable ? 0 : WS_EX_TRANSPARENT));
        // Set before ShowWindow, so that the balloon does not flash up at full strength before it
        // fades in.
        m_pfnSetLayered(m_hWnd, 0, (BYTE)m_nAlpha, LWA_ALPHA);
        SetTimer(kFadeInTimer, 30, NULL);
    } else if (m_nTimeout > 0) {
        // No fade-in will start the time-out here, so it starts at once.
        SetTimer(kTimeoutTimer, m_nTimeout, NULL);
    }
    if (m_nOptions & kCloseOnMouseMove) {
        ::GetCursorPos(&m_ptMouseStart);
        // OnMouseMove compares client coordinates, so the start point is converted too. The window
        // must already be at its final place, or the conversion would be off.
        ScreenToClient(&m_ptMouseStart);
        SetTimer(kMouseTimer, 100, NULL);
    }
    // With the capture, a button release outside the client area can also reach the handlers that
    // close the balloon.
    if (m_nOptions & (kCloseOnLButtonUp | kCloseOnRButtonUp))
        SetCapture();
    // Shown without activation, so the keyboard focus stays where the user is working.
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

HWND CBalloonTip::LaunchBalloon(LPCTSTR lpszTitle, LPCTSTR lpszBody, POINT ptAnchor, UINT nIconId, unsigned nOptions,
                                CWnd* pParent, LPCTSTR lpszUrl, int nTimeoutMs)
{
    // LR_SHARED leaves the icon with the system, so nobody destroys it here. If loading fails, the
    // handle is NULL and the balloon appears without an icon.
    HICON hIcon = (HICON)::LoadImageA(NULL, MAKEINTRESOURCEA(nIconId), IMAGE_ICON, 16, 16, LR_SHARED);
    return LaunchBalloonWithIcon(lpszTitle, lpszBody, ptAnchor, hIcon, nOptions, pParent, lpszUrl, nTimeoutMs);
}

// Only the icon's handle is stored, and it is drawn again at each paint. The caller keeps
// ownership and must not destroy the icon while the balloon is up.
HWND CBalloonTip::LaunchBalloonWithIcon(LPCTSTR lpszTitle, LPCTSTR lpszBody, POINT ptAnchor, HICON hIcon,
                                        unsigned nOptions, CWnd* pParent, LPCTSTR lpszUrl, int nTimeoutMs)
{
    CBalloonTip* pTip = new CBalloonTip;
    if (!pTip->Create(lpszTitle, lpszBody, ptAnchor, nOptions | kDeleteThisOnClose, pParent, lpszUrl, nTimeoutMs,
                      hIcon)) {
        // a window that was made deletes its object when it goes; one that was not, here
        if (pTip->m_hWnd != NULL)
            pTip->DestroyWindow();
        else
            delete pTip;
        return NULL;
    }
    return pTip->m_hWnd;
}

BOOL CBalloonTip::IsBalloon(HWND hWnd)
{
    char szClass[32] = "";
    // The buffer holds 31 characters and the class name has 16, so a longer name is cut but still
    // compares as different.
    return hWnd != NULL && ::IsWindow(hWnd) && ::GetClassNameA(hWnd, szClass, sizeof szClass) > 0 &&
           lstrcmpA(szClass, kClassName) == 0;
}

// On a 1920 x 1080 desktop the middle is (960, 540): an anchor at (100, 900) gives 1 | 2 = 3, one
// at (1200, 100) gives 0. Bit 1 puts the tail at the bottom of the balloon, bit 0 puts its tip
// towards the left end.
int CBalloonTip::GetBalloonQuadrant(POINT ptAnchor)
{
    CRect rect = DesktopRect();
    int nQuadrant = 0;
    if (ptAnchor.x < rect.left + rect.Width() / 2)
        nQuadrant |= 1;
    if (ptAnchor.y >= rect.top + rect.Height() / 2)
        nQuadrant |= 2;
    return nQuadrant;
}

// Measures with the fonts and wrapping flags that OnPaint draws with; if one side changes, the
// other must follow or text is cut off. The window must exist, since its text is the title.
CSize CBalloonTip::GetContentSize()
{
    CRect rcDesktop = DesktopRect();
    CString strTitle;
    GetWindowText(strTitle);
    CClientDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    CRect rcTitle(0, 0, 0, 0), rcBody(0, 0, 0, 0);
    if (!strTitle.IsEmpty()) {
        HGDIOBJ hOld = ::SelectObject(hdc, m_hTitleFont);
        rcTitle.SetRect(0, 0, rcDesktop.Width() - 48, 0);
        ::DrawTextA(hdc, strTitle, -1, &rcTitle, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
        // Room for the icon cell and the close cell, 24 each, whether they are shown or not: a
        // title 100 wide asks for 148.
        rcTitle.right += 48;
        ::SelectObject(hdc, hOld);
    }
    if (!m_strBody.IsEmpty()) {
        HGDIOBJ hOld = ::SelectObject(hdc, m_hBodyFont);
        // The body wraps at half the desktop's width; DT_CALCRECT then narrows the rectangle to
        // the text and sets its height.
        rcBody.SetRect(0, 0, rcDesktop.Width() / 2, 0);
        ::DrawTextA(hdc, m_strBody, -1, &rcBody, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        ::SelectObject(hdc, hOld);
    }
    int cx = rcTitle.Width() > rcBody.Width() ? rcTitle.Width() : rcBody.Width();
    // The title line counts even without a title, because OnPaint starts the body below it. A body
    // 39 high under a title of 13 gives 39 + 24 = 63.
    int cy = rcBody.Height() + (rcTitle.Height() > kMinLine ? rcTitle.Height() : kMinLine);
    return CSize(cx, cy);
}

CSize CBalloonTip::GetWindowSize()
{
    CSize size = GetContentSize();
    int cx = size.cx + 2 * kMargin;
    // Adds what OnNcCalcSize takes off again: content of 148 x 63 gives a window of 164 x 99. The
    // least width of 96 keeps the left tail tip, at w / 3 - 20, at 12 or more.
    return CSize(cx > kMinWidth ? cx : kMinWidth, size.cy + 2 * kMargin + kTailHeight);
}

// Puts tail[1], the tip, exactly on the anchor. If the window would stick out at a side, it is
// shifted and the tail points move back by the same amount, so the tip stays on the anchor.
void CBalloonTip::PositionWindow()
{
    CSize size = GetWindowSize();
    const int w = size.cx, h = size.cy;
    const int nQuadrant = GetBalloonQuadrant(m_ptAnchor);
    POINT tail[3];
    int nTop = 0, nBottom = h;
    // For quadrants 0 and 1 the tail is on top and the body starts below it; for 2 and 3 it hangs
    // below the body. In the left half the tip is near the left third, so most of the body extends
    // to the right, towards the middle of the screen.
    switch (nQuadrant) {
    case 0:
        nTop = kTailHeight;
        tail[0] = {2 * w / 3, 21};
        tail[1] = {2 * w / 3 + kTailWidth, 1};
        tail[2] = {2 * w / 3 + kTailWidth, 21};
        break;
    case 1:
        nTop = kTailHeight;
        tail[0] = {w / 3, 21};
        tail[1] = {w / 3 - kTailWidth, 1};
        tail[2] = {w / 3 - kTailWidth, 21};
        break;
    case 2:
        nBottom = h - kTailHeight;
        tail[0] = {2 * w / 3 + kTailWidth, h - 22};
        tail[1] = {2 * w / 3 + kTailWidth, h - 2};
        tail[2] = {2 * w / 3, h - 22};
        break;
    default:
        nBottom = h - kTailHeight;
        tail[0] = {w / 3 - kTailWidth, h - 22};
        tail[1] = {w / 3 - kTailWidth, h - 2};
        tail[2] = {w / 3, h - 22};
        break;
    }
    int x = m_ptAnchor.x - tail[1].x;
    int y = m_ptAnchor.y - tail[1].y;
    CRect rcDesktop = DesktopRect();
    // With w = 164 the left tip is at 54 - 20 = 34. An anchor at x = 10 gives a window at -24, so
    // it shifts by 24 to 0 and the tip moves to 10 inside the window, which is 10 on the screen
    // again.
    int nShift = 0;
    if (x < 0)
        nShift = -x;
    else if (x + w > rcDesktop.right)
        nShift = rcDesktop.right - (x + w);
    x += nShift;
    for (POINT& pt : tail)
        pt.x -= nShift;
    SetWindowPos(NULL, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);

    // The region's tail reaches one pixel further at the tip and at a right-hand edge: a polygon
    // region leaves out its right and bottom edges, which would keep the tip off the anchor.
    POINT area[3] = {tail[0], tail[1], tail[2]};
    area[1].y += nQuadrant < 2 ? -1 : 1;
    // In the even quadrants the tail's upright side is its right-hand edge, so the two points on
    // it move out by one pixel.
    if (nQuadrant % 2 == 0)
        for (POINT& pt : area)
            if (pt.x == tail[1].x)
                pt.x++;
    HRGN hTail = ::CreatePolygonRgn(area, 3, ALTERNATE);
    HRGN hBody = ::CreateRoundRectRgn(0, nTop, w, nBottom, 16, 16);
    ::CombineRgn(hBody, hBody, hTail, RGN_OR);
    ::DeleteObject(hTail);
    if (m_hRgn != NULL)
        ::DeleteObject(m_hRgn);
    // SetWindowRgn takes hBody over, so OnNcPaint needs a copy to frame. CombineRgn only writes
    // into an existing region, hence the empty one made first.
    m_hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(m_hRgn, hBody, NULL, RGN_COPY);
    ::SetWindowRgn(m_hWnd, hBody, TRUE); // the window owns it now
}

void CBalloonTip::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // On entry this is the window rectangle, on return the client rectangle. A 164 x 99 window
    // with its tail on top gets a client area of 148 x 63, the size that GetContentSize measured.
    RECT& rc = lpncsp->rgrc[0];
    CRect rcWindow(rc);
    rc.left += kMargin;
    rc.right -= kMargin;
    rc.top += kMargin;
    rc.bottom -= kMargin;
    // the tail side: the quadrant of the anchor (the window is already there or at its size)
    if (GetBalloonQuadrant(m_ptAnchor) < 2)
        rc.top += kTailHeight;
    else
        rc.bottom -= kTailHeight;
    // The provisional 10 x 10 window is smaller than the two margins, 10 - 16 = -6, so the client
    // area is made empty rather than inside out.
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
}

BOOL CBalloonTip::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    ::FillRect(pDC->GetSafeHdc(), &rect, ::GetSysColorBrush(COLOR_INFOBK));
    return TRUE;
}

// Painting, pressing, hovering and releasing share this rectangle, so the button reacts exactly
// where it is drawn.
CRect CBalloonTip::CloseButtonRect()
{
    CRect rect;
    GetClientRect(&rect);
    return CRect(rect.right - 16, rect.top, rect.right, rect.top + 16);
}

void CBalloonTip::OnPaint()
{
    CPaintDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    CRect rect;
    GetClientRect(&rect);
    const CRect rcClient = rect;
    ::FillRect(hdc, &rect, ::GetSysColorBrush(COLOR_INFOBK));
    ::SetTextColor(hdc, ::GetSysColor(COLOR_INFOTEXT));
    ::SetBkColor(hdc, ::GetSysColor(COLOR_INFOBK));
    if (m_hIcon != NULL) {
        ::DrawIconEx(hdc, 0, 0, m_hIcon, 16, 16, 0, NULL, DI_NORMAL);
        // Icon and close button narrow only the title's rectangle; the title is centred in what
        // remains.
        rect.left += kIconCell;
    }
    if (m_nOptions & kShowCloseButton) {
        CRect rcClose = CloseButtonRect();
        ::DrawFrameControl(hdc, &rcClose, DFC_CAPTION, m_nCloseState);
        rect.right -= kCloseCell;
    }
    CString strTitle;
    GetWindowText(strTitle);
    HGDIOBJ hOld = ::SelectObject(hdc, m_hTitleFont);
    CRect rcTitle = rect;
    int nTitle = ::DrawTextA(hdc, strTitle, -1, &rcTitle, DT_CENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
    ::SelectObject(hdc, m_hBodyFont);
    // The body lies below the title line, where icon and close button no longer are: it gets the
    // whole width it was measured for (indented, it would wrap anew and lose its last lines).
    CRect rcBody = rcClient;
    rcBody.top += nTitle > kMinLine ? nTitle : kMinLine;
    ::DrawTextA(hdc, m_strBody, -1, &rcBody, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    ::SelectObject(hdc, hOld);
}

void CBalloonTip::OnNcPaint()
{
    HDC hdc = ::GetWindowDC(m_hWnd);
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // The client rectangle must move first: the next line sets the left and top of rcWindow, which
    // are used here, to 0.
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    ::ExcludeClipRect(hdc, rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
    ::FillRect(hdc, &rcWindow, ::GetSysColorBrush(COLOR_INFOBK));
    ::SelectClipRgn(hdc, NULL);
    if (m_hRgn != NULL) {
        COLORREF back = ::GetSysColor(COLOR_INFOBK), text = ::GetSysColor(COLOR_INFOTEXT);
        // The region is moved by 1, then -2, then 1, and so ends where it began; a later paint
        // frames the same m_hRgn. With a background value of 255 the light brush gets 85 + 170 =
        // 255, and with text at 0 the dark one gets 170.
        if (m_nOptions & kShadowFrame) {
            HBRUSH hLight = ::CreateSolidBrush(RGB((GetRValue(back) / 3 + 170) % 256, (GetGValue(back) / 3 + 170) % 256,
                                                   (GetBValue(back) / 3 + 170) % 256));
            HBRUSH hDark = ::CreateSolidBrush(RGB((GetRValue(text) / 3 + 2 * (GetRValue(back) / 3)) % 256,
                                                  (GetGValue(text) / 3 + 2 * (GetGValue(back) / 3)) % 256,
                                                  (GetBValue(text) / 3 + 2 * (GetBValue(back) / 3)) % 256));
            ::OffsetRgn(m_hRgn, 1, 1);
            ::FrameRgn(hdc, m_hRgn, hLight, 2, 2);
            ::OffsetRgn(m_hRgn, -2, -2);
            ::FrameRgn(hdc, m_hRgn, hDark, 2, 2);
            ::OffsetRgn(m_hRgn, 1, 1);
            ::DeleteObject(hLight);
            ::DeleteObject(hDark);
        }
        ::FrameRgn(hdc, m_hRgn, ::GetSysColorBrush(COLOR_INFOTEXT), 1, 1);
    }
    ::ReleaseDC(m_hWnd, hdc);
}

void CBalloonTip::SetAlpha(int nAlpha)
{
    m_nAlpha = nAlpha;
    if (m_pfnSetLayered != NULL)
        m_pfnSetLayered(m_hWnd, 0, (BYTE)nAlpha, LWA_ALPHA);
}

void CBalloonTip::StartClose(int nAlpha)
{
    // Only the start value and a timer are set, so the window still exists when this returns.
    m_nAlpha = nAlpha;
    SetTimer(kFadeOutTimer, 30, NULL);
}

void CBalloonTip::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case kFadeInTimer:
        m_nAlpha += 22;
        if (m_nAlpha > 255) {
            m_nAlpha = 255;
            KillTimer(kFadeInTimer);
            // The time-out counts from full visibility; zero or less means that the balloon stays.
            if (m_nTimeout > 0)
                SetTimer(kTimeoutTimer, m_nTimeout, NULL);
        }
        SetAlpha(m_nAlpha);
        break;
    case kFadeOutTimer:
        // Otherwise a fade-in still running would raise the alpha while this lowers it.
        KillTimer(kFadeInTimer);
        // From 255, ten ticks lead to 5 and the eleventh to -20, which destroys the window.
        // Without layered windows the first tick does so.
        m_nAlpha -= 25;
        if (m_nAlpha >= 0 && m_pfnSetLayered != NULL) {
            SetAlpha(m_nAlpha);
        } else {
            m_nAlpha = 0;
            KillTimer(kFadeOutTimer);
            // This may delete the object through PostNcDestroy, so no member may be used after it.
            DestroyWindow();
        }
        break;
    case kTimeoutTimer:
        KillTimer(kTimeoutTimer);
        StartClose(255);
        break;
    case kMouseTimer: {
        // Used as a one-shot timer that OnMouseMove sets again as needed. Asking for the cursor
        // position also notices a mouse that has left the window, for which no WM_MOUSEMOVE comes.
        KillTimer(kMouseTimer);
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        OnMouseMove(0, pt);
        break;
    }
    default:
        CWnd::OnTimer(nIDEvent);
    }
}

LRESULT CBalloonTip::OnNcHitTest(CPoint point)
{
    // The tail and the edges around the text let the mouse through: the tip of the tail lies on
    // the anchor, where the user's next click (a double click on the day under the mouse) belongs
    // to the window below.
    CRect rcClient;
    GetClientRect(&rcClient);
    // The hit-test point is in screen coordinates, so the client area is converted to match.
    ClientToScreen(&rcClient);
    if (!rcClient.PtInRect(point))
        return HTTRANSPARENT;
    return CWnd::OnNcHitTest(point);
}

void CBalloonTip::OnLButtonDown(UINT nFlags, CPoint point)
{
    if ((m_nOptions & kShowCloseButton) && CloseButtonRect().PtInRect(point)) {
        m_bClosePressed = true;
        // The capture brings the release here even if the mouse has left the button by then.
        SetCapture();
        OnMouseMove(nFlags | MK_LBUTTON, point);
    }
}

void CBalloonTip::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nOptions & kShowCloseButton) {
        UINT nState = DFCS_CAPTIONCLOSE | DFCS_FLAT;
        if (CloseButtonRect().PtInRect(point)) {
            nState = DFCS_CAPTIONCLOSE | DFCS_HOT;
            if (m_bClosePressed && (nFlags & MK_LBUTTON))
                nState |= DFCS_PUSHED;
            // Keeps checking while the mouse is on the button, so that the hot look goes when it
            // leaves.
            SetTimer(kMouseTimer, 500, NULL);
        }
        if (nState != m_nCloseState) {
            m_nCloseState = nState;
            CRect rcClose = CloseButtonRect();
            InvalidateRect(&rcClose, FALSE);
        }
    }
    if (m_nOptions & kCloseOnMouseMove) {
        // More than 5 pixels either way closes: from 40, a move to 45 does not, one to 46 does.
        // Movement during the fade-in is judged once alpha is 255. The start value of 254 makes
        // this test fail at the next move, so the fade-out is not started over.
        if (m_nAlpha == 255 && (abs(point.x - m_ptMouseStart.x) > 5 || abs(point.y - m_ptMouseStart.y) > 5))
            StartClose(254);
        else
            SetTimer(kMouseTimer, 100, NULL);
    }
}

void CBalloonTip::OnLButtonUp(UINT, CPoint point)
{
    // A press on the close button comes first: released elsewhere, it is cancelled and neither
    // closes the balloon nor opens the link. Next comes closing by click, and the link opens only
    // if neither applies.
    if (m_bClosePressed) {
        m_bClosePressed = false;
        ::ReleaseCapture();
        if (CloseButtonRect().PtInRect(point))
            StartClose(255);
    } else if (m_nOptions & kCloseOnLButtonUp) {
        StartClose(255);
    } else if (!m_strUrl.IsEmpty()) {
        StartClose(255);
        s_pfnOpenUrl(NULL, NULL, m_strUrl, NULL, NULL, SW_SHOWNORMAL);
    }
}

void CBalloonTip::OnRButtonUp(UINT, CPoint)
{
    if (m_nOptions & kCloseOnRButtonUp)
        StartClose(255);
}

void CBalloonTip::OnDestroy()
{
    // Gives back a capture taken in Create or OnLButtonDown, if this window still holds it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CWnd::OnDestroy();
}

void CBalloonTip::PostNcDestroy()
{
    CWnd::PostNcDestroy();
    // This is the last call MFC makes for the window, so the object may go here. Without the
    // option it remains the caller's to delete.
    if (m_nOptions & kDeleteThisOnClose)
        delete this;
}
