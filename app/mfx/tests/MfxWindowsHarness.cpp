/*
 * Drives MFC windows with synthesized system input and reads back what they draw. The mouse
 * helpers all end in SendMouseEvent; most then poll the cursor or button state and pump messages,
 * so the window has seen the event when they return. ClickMenuCommand and InjectMouse only queue
 * input, because a modal menu loop has to take it itself. Code for such a loop runs from thread
 * timers, whose callables are kept in g_repeaters until they answer true. The application object
 * must exist before a window is created, which CreateHost sees to.
 */
#include "MfxWindowsHarness.h"

#include <commctrl.h>

#include <map>

#include "TestKit.h"

namespace harness {

const char kShots[] = "periphery";
const char kAppKey[] = "Software\\OX Test\\mfx_windows_test";

namespace {

class CHarnessApp : public CWinApp {
public:
    CHarnessApp() : CWinApp("mfx_windows_test")
    {
        AfxWinInit(::GetModuleHandleA(NULL), NULL, (LPTSTR) "", SW_SHOWNORMAL);
        // Together with the application name this gives the profile path that kAppKey spells out,
        // so the two must change together.
        SetRegistryKey("OX Test");
    }
};

std::map<UINT_PTR, std::function<bool()>> g_repeaters;
bool g_menuActionRan = false;

void CALLBACK RepeatTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    auto it = g_repeaters.find(id);
    if (it == g_repeaters.end()) {
        ::KillTimer(NULL, id);
        return;
    }
    // The copy stays alive even if the map entry is erased while fn runs. It also means that a
    // value changed inside the callable is lost by the next tick; state has to be captured by
    // reference.
    std::function<bool()> fn = it->second;
    if (fn()) {
        ::KillTimer(NULL, id);
        g_repeaters.erase(id);
    }
}

void SendMouseEvent(DWORD dwFlags, CPoint screen)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Absolute input counts 0 to 65535 across the primary screen. On a screen 1920 wide, x = 960
    // becomes 960 * 65535 / 1919, rounded to 32785, and the last column 1919 becomes 65535.
    in.mi.dx = ::MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = ::MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    ::SendInput(1, &in, sizeof(in));
}

CPoint CursorNow()
{
    POINT pt;
    ::GetCursorPos(&pt);
    return pt;
}

} // namespace

void InjectMouse(DWORD dwFlags, CPoint screen) { SendMouseEvent(dwFlags, screen); }

void EnsureApp()
{
    // MFC allows one application object per module; the static builds it at the first call and
    // keeps it until the process ends.
    static CHarnessApp app;
}

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
    ON_MESSAGE(WM_USER + 1, OnBarNotify)
END_MESSAGE_MAP()

BOOL CHostWnd::CreateHost(LPCTSTR pszTitle)
{
    EnsureApp();
    LPCTSTR pszClass = AfxRegisterWndClass(0, ::LoadCursorA(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1), NULL);
    // The 800 x 600 pixels include the frame and the title, so the client area is smaller.
    if (!CreateEx(0, pszClass, pszTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 840, 640), NULL, 0))
        return FALSE;
    UpdateWindow();
    oxtest::BringToForeground(m_hWnd);
    oxtest::PumpMessages();
    return TRUE;
}

LRESULT CHostWnd::OnBarNotify(WPARAM wParam, LPARAM lParam)
{
    Notice notice = {wParam, lParam, {-1, -1, -1}};
    if (wParam == CMfxOutBarCtrl::kNotifyItemMoved && lParam != 0)
        notice.move = *(const CMfxOutBarCtrl::MoveRecord*)lParam;
    m_notices.push_back(notice);
    return wParam == CMfxOutBarCtrl::kNotifyItemMoved ? m_nMoveAnswer : 0;
}

CPoint ToScreen(CWnd* pWnd, CPoint point)
{
    pWnd->ClientToScreen(&point);
    return point;
}

void MoveTo(CPoint screen)
{
    // a move to where the cursor is would bring the window no mouse message
    if (CursorNow() == screen) {
        CPoint nudge(screen.x + 1, screen.y);
        SendMouseEvent(0, nudge);
        oxtest::WaitUntil([&] { return CursorNow() == nudge; }, 2000, 10);
    }
    SendMouseEvent(0, screen);
    oxtest::WaitUntil([&] { return CursorNow() == screen; }, 2000, 10);
    oxtest::PumpMessages();
}

void MoveInSteps(CPoint screen, int nSteps)
{
    // Each step is computed from the starting point, so rounding does not add up: from x 100 to
    // 110 in 4 steps gives 102, 105, 107, 110.
    CPoint from = CursorNow();
    for (int i = 1; i <= nSteps; i++)
        MoveTo(CPoint(from.x + (screen.x - from.x) * i / nSteps, from.y + (screen.y - from.y) * i / nSteps));
}

void ButtonDown(bool bRight)
{
    SendMouseEvent(bRight ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, CursorNow());
    oxtest::WaitUntil([&] { return (::GetAsyncKeyState(bRight ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0; }, 2000, 10);
    oxtest::PumpMessages();
}

void ButtonUp(bool bRight)
{
    SendMouseEvent(bRight ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, CursorNow());
    oxtest::WaitUntil([&] { return (::GetAsyncKeyState(bRight ? VK_RBUTTON : VK_LBUTTON) & 0x8000) == 0; }, 2000, 10);
    oxtest::PumpMessages();
}

// If the window opens a modal menu from the click, the pump inside stays in that loop, so menu
// actions must be registered before this call.
void ClickAt(CWnd* pWnd, CPoint client, bool bRight)
{
    MoveTo(ToScreen(pWnd, client));
    ButtonDown(bRight);
    ButtonUp(bRight);
    oxtest::PumpMessages();
}

void RepeatUntilDone(std::function<bool()> fn)
{
    // Without a window the id passed in is ignored and a new one comes back. The callback needs a
    // message loop to run, so the entry below is stored before the first tick.
    UINT_PTR id = ::SetTimer(NULL, 0, 50, &RepeatTimer);
    g_repeaters[id] = std::move(fn);
}

void WhenMenuOpens(std::function<void(HWND, HMENU)> fn)
{
    g_menuActionRan = false;
    RepeatUntilDone([fn] {
        HWND hMenuWnd = ::FindWindowA("#32768", NULL);
        if (hMenuWnd == NULL || !::IsWindowVisible(hMenuWnd))
            return false;
        HMENU hMenu = (HMENU)::SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0);
        // Set before fn is called: it tells that the action was started, not that it succeeded.
        g_menuActionRan = true;
        fn(hMenuWnd, hMenu);
        return true;
    });
}

bool MenuActionRan() { return g_menuActionRan; }

bool ClickMenuCommand(HMENU hMenu, UINT nID)
{
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        if (::GetMenuItemID(hMenu, i) != nID)
            continue;
        RECT rc;
        if (!::GetMenuItemRect(NULL, hMenu, i, &rc))
            return false;
        CPoint pt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        // No pumping between these events, since the menu's own loop has to receive them. True
        // therefore means that the click was sent, not that the command has run.
        SendMouseEvent(0, pt);
        SendMouseEvent(MOUSEEVENTF_LEFTDOWN, pt);
        SendMouseEvent(MOUSEEVENTF_LEFTUP, pt);
        return true;
    }
    return false;
}

bool Shot(HWND hWnd, const char* pszName, const RECT* pExtra)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT r;
    ::GetWindowRect(hWnd, &r);
    if (pExtra != NULL)
        ::UnionRect(&r, &r, pExtra);
    HDC screen = ::GetDC(NULL);
    bool bDone = !oxtest::SaveShot(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, kShots, pszName).empty();
    ::ReleaseDC(NULL, screen);
    return bDone;
}

CPixels::CPixels(CWnd* pWnd, const CRect& client) : m_rect(client)
{
    pWnd->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    oxtest::PumpMessages();
    HDC hdcWnd = ::GetDC(pWnd->m_hWnd);
    m_hdc = ::CreateCompatibleDC(hdcWnd);
    // Made from the window's DC, because a fresh memory DC holds a monochrome bitmap and would
    // give a monochrome copy.
    m_hBitmap = ::CreateCompatibleBitmap(hdcWnd, client.Width(), client.Height());
    m_hOld = ::SelectObject(m_hdc, m_hBitmap);
    ::BitBlt(m_hdc, 0, 0, client.Width(), client.Height(), hdcWnd, client.left, client.top, SRCCOPY);
    ::ReleaseDC(pWnd->m_hWnd, hdcWnd);
}

CPixels::~CPixels()
{
    ::SelectObject(m_hdc, m_hOld);
    ::DeleteObject(m_hBitmap);
    ::DeleteDC(m_hdc);
}

// For a rectangle starting at (10, 20), the client point (12, 25) is read at (2, 5) of the copy.
// Outside the copy GetPixel returns CLR_INVALID, which equals no RGB colour.
COLORREF CPixels::At(int x, int y) const { return ::GetPixel(m_hdc, x - m_rect.left, y - m_rect.top); }

int CPixels::Count(const CRect& rect, COLORREF cr) const
{
    int n = 0;
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++)
            n += At(x, y) == cr;
    return n;
}

int CPixels::Leftmost(const CRect& rect, COLORREF cr) const
{
    for (int x = rect.left; x < rect.right; x++)
        for (int y = rect.top; y < rect.bottom; y++)
            if (At(x, y) == cr)
                return x;
    return -1;
}

int CPixels::Rightmost(const CRect& rect, COLORREF cr) const
{
    for (int x = rect.right - 1; x >= rect.left; x--)
        for (int y = rect.top; y < rect.bottom; y++)
            if (At(x, y) == cr)
                return x;
    return -1;
}

bool MakeToolbarImages(CImageList& images, int nScale)
{
    HBITMAP hSource = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(128));
    if (hSource == NULL)
        return false;
    BITMAP bm;
    ::GetObjectA(hSource, sizeof(bm), &bm);
    // The strip holds pictures 16 pixels wide: a width of 192 gives 12 of them, each 32 wide at
    // scale 2.
    int cx = 16 * nScale, cy = bm.bmHeight * nScale, nCount = bm.bmWidth / 16;
    HDC hScreen = ::GetDC(NULL);
    HDC hSrc = ::CreateCompatibleDC(hScreen), hDst = ::CreateCompatibleDC(hScreen);
    HBITMAP hScaled = ::CreateCompatibleBitmap(hScreen, bm.bmWidth * nScale, cy);
    HGDIOBJ hOldSrc = ::SelectObject(hSrc, hSource), hOldDst = ::SelectObject(hDst, hScaled);
    ::StretchBlt(hDst, 0, 0, bm.bmWidth * nScale, cy, hSrc, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    ::SelectObject(hSrc, hOldSrc);
    ::SelectObject(hDst, hOldDst);
    ::DeleteDC(hSrc);
    ::DeleteDC(hDst);
    ::ReleaseDC(NULL, hScreen);
    // The bitmap had to be deselected before this. Enlarging by a whole number repeats pixels, so
    // the grey that becomes transparent is still matched exactly.
    bool bDone = images.Create(cx, cy, ILC_COLOR24 | ILC_MASK, nCount, 0) &&
                 ::ImageList_AddMasked(images.GetSafeHandle(), hScaled, RGB(192, 192, 192)) >= 0;
    ::DeleteObject(hScaled);
    ::DeleteObject(hSource);
    return bDone;
}

} // namespace harness
