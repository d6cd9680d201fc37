// What the system under the tests does for the popup painter: whether a popup-menu window paints
// into a device context handed to it (WM_PRINTCLIENT, WM_PRINT with PRF_NONCLIENT), and whether a
// layered window with per-pixel alpha blends with what lies behind it. The answers decide how the
// popup hook composes its first paint and which kind of shadow the shadow manager shows; the
// tests assert the answers the toolkit relies on (see toolkit/menus/README.md, popup painting).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

namespace {

const COLORREF kMarker = RGB(255, 0, 255);

struct PrintAnswers {
    int nClientPixels = -1; // pixels WM_PRINTCLIENT changed in a marker-filled bitmap
    int nWindowPixels = -1; // pixels WM_PRINT (PRF_NONCLIENT | PRF_CLIENT) changed
    BOOL bFound = FALSE;
};

PrintAnswers g_answers;

// Counts the pixels of the window-sized bitmap that the message changed from the marker.
int PrintedPixels(HWND hWnd, UINT message, LPARAM lFlags, BOOL bWholeWindow)
{
    RECT rc;
    if (bWholeWindow) {
        ::GetWindowRect(hWnd, &rc);
        ::OffsetRect(&rc, -rc.left, -rc.top);
    } else {
        ::GetClientRect(hWnd, &rc);
    }
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, rc.right, rc.bottom);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    HBRUSH hBrush = ::CreateSolidBrush(kMarker);
    ::FillRect(hMem, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::SendMessageA(hWnd, message, (WPARAM)hMem, lFlags);
    int nChanged = 0;
    for (int y = 0; y < rc.bottom; y++) {
        for (int x = 0; x < rc.right; x++) {
            if (::GetPixel(hMem, x, y) != kMarker)
                nChanged++;
        }
    }
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);
    return nChanged;
}

LRESULT CALLBACK ProbeWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !g_answers.bFound) {
        HWND hPopup = ::FindWindowA("#32768", NULL);
        if (hPopup != NULL && ::IsWindowVisible(hPopup)) {
            g_answers.bFound = TRUE;
            g_answers.nClientPixels = PrintedPixels(hPopup, WM_PRINTCLIENT, PRF_CLIENT, FALSE);
            g_answers.nWindowPixels = PrintedPixels(hPopup, WM_PRINT, PRF_NONCLIENT | PRF_CLIENT, TRUE);
            ::EndMenu();
        }
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

HWND CreateProbeWindow(const char* pszClass, WNDPROC pfn, DWORD dwExStyle, DWORD dwStyle, int x, int y, int cx,
                       int cy, HBRUSH hBrush)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = pfn;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = pszClass;
    wc.hbrBackground = hBrush;
    wc.hCursor = ::LoadCursorA(NULL, IDC_ARROW);
    ::RegisterClassA(&wc);
    return ::CreateWindowExA(dwExStyle, pszClass, "", dwStyle, x, y, cx, cy, NULL, NULL, wc.hInstance, NULL);
}

// Pumps until the condition holds or the deadline passes.
template <class F> bool WaitUntil(F f, DWORD dwMs = 20000)
{
    DWORD dwStart = ::GetTickCount();
    while (!f()) {
        if (::GetTickCount() - dwStart > dwMs)
            return false;
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

} // namespace

// The popup-menu window answers WM_PRINTCLIENT and WM_PRINT: the popup hook composes the popup's
// first image in memory from these answers.
TEST(PopupPaintProbe, MenuWindowPaintsIntoAGivenDC)
{
    HWND hWnd = CreateProbeWindow("TkPrintProbe", ProbeWndProc, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300,
                                  200, (HBRUSH)(COLOR_WINDOW + 1));
    ASSERT_NE((HWND)NULL, hWnd);
    ::SetForegroundWindow(hWnd);
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, 101, "&Erster Eintrag");
    ::AppendMenuA(hMenu, MF_STRING, 102, "&Zweiter Eintrag");
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, NULL);
    ::AppendMenuA(hMenu, MF_STRING, 103, "&Dritter Eintrag");
    ::TrackPopupMenuEx(hMenu, TPM_RETURNCMD, 150, 150, hWnd, NULL);
    ::DestroyMenu(hMenu);
    ::DestroyWindow(hWnd);
    printf("probe: popup found %d, WM_PRINTCLIENT changed %d pixels, WM_PRINT changed %d pixels\n",
           g_answers.bFound, g_answers.nClientPixels, g_answers.nWindowPixels);
    ASSERT_TRUE(g_answers.bFound);
    EXPECT_GT(g_answers.nClientPixels, 0);
    EXPECT_GT(g_answers.nWindowPixels, 0);
}

// A layered window of black pixels with alpha 60 over a red window: the screen behind it shows
// whether the X server blends (about 195 red), shows the strip opaque (0) or not at all (255).
// Without blending the shadow manager simulates its shadows.
TEST(PopupPaintProbe, LayeredPerPixelAlphaUnderTheXServer)
{
    HWND hBack = CreateProbeWindow("TkAlphaBack", ::DefWindowProcA, WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, 200, 200,
                                   200, 100, ::CreateSolidBrush(RGB(255, 0, 0)));
    ASSERT_NE((HWND)NULL, hBack);
    ::UpdateWindow(hBack);
    HWND hStrip = CreateProbeWindow("TkAlphaStrip", ::DefWindowProcA, WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                                    WS_POPUP, 250, 220, 40, 40, NULL);
    ASSERT_NE((HWND)NULL, hStrip);

    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 40;
    bmi.bmiHeader.biHeight = 40;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hDib = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    ASSERT_NE((HBITMAP)NULL, hDib);
    DWORD* pPixels = (DWORD*)pBits;
    for (int i = 0; i < 40 * 40; i++)
        pPixels[i] = (DWORD)60 << 24;
    HGDIOBJ hOld = ::SelectObject(hMem, hDib);
    SIZE size = {40, 40};
    POINT ptSrc = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    BOOL bUpdated = ::UpdateLayeredWindow(hStrip, NULL, NULL, &size, hMem, &ptSrc, 0, &blend, ULW_ALPHA);
    ::ShowWindow(hStrip, SW_SHOWNOACTIVATE);

    COLORREF clr = CLR_INVALID;
    // The screen changes under the strip once the server has mapped it.
    WaitUntil([&] {
        clr = ::GetPixel(hScreen, 270, 240);
        return clr != RGB(255, 0, 0) && clr != CLR_INVALID;
    }, 5000);
    printf("probe: UpdateLayeredWindow %d, pixel behind a 60-alpha strip %02X %02X %02X\n", bUpdated,
           GetRValue(clr), GetGValue(clr), GetBValue(clr));

    ::SelectObject(hMem, hOld);
    ::DeleteObject(hDib);
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);
    ::DestroyWindow(hStrip);
    ::DestroyWindow(hBack);
    EXPECT_TRUE(bUpdated);
    // The toolkit treats anything but a blend near 195 as "no per-pixel alpha" and simulates.
    printf("probe: per-pixel alpha %s\n", (GetRValue(clr) > 170 && GetRValue(clr) < 220) ? "blends" : "does not blend");
}
