/*
 * Widens a message box while it opens, when its title would not fit. MessageBoxFittingCaption
 * points the thread's t_fit at a state on its own stack and hooks the thread; inside MessageBoxA,
 * FitHook catches the first dialog activated and passes it to FitBoxToCaption, which measures the
 * title, enlarges the window and shifts the buttons.
 */
#include "CaptionFit.h"

#include <algorithm>

namespace {

struct FitState {
    HWND box = nullptr;
};

thread_local FitState* t_fit = nullptr;

LRESULT CALLBACK FitHook(int code, WPARAM wParam, LPARAM lParam)
{
    FitState* state = t_fit;
    // Activation comes again when the user returns to the box; the remembered handle keeps the
    // widening to one time per call.
    if (state && code == HCBT_ACTIVATE && !state->box && IsBoxWindow((HWND)wParam)) {
        state->box = (HWND)wParam;
        FitBoxToCaption(state->box);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK MoveButton(HWND child, LPARAM shift)
{
    char name[16] = "";
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Button") != 0)
        return TRUE;
    RECT rect{};
    GetWindowRect(child, &rect);
    // SetWindowPos places a child in its parent's client coordinates, so the screen rectangle is
    // converted before the shift is added.
    MapWindowPoints(nullptr, GetParent(child), (POINT*)&rect, 2);
    SetWindowPos(child, nullptr, rect.left + (int)shift, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

} // namespace

void FitBoxToCaption(HWND box)
{
    char caption[512] = "";
    const int length = GetWindowTextA(box, caption, sizeof caption);
    if (length <= 0)
        return;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    HDC dc = GetDC(box);
    HGDIOBJ previous = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32A(dc, caption, length, &extent);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    if (font)
        DeleteObject(font);
    // The title, the close button beside it, the margins of the caption and the frame's edges.
    const int frame = GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CXEDGE);
    // A title 300 wide, a button of 30 and a frame of 5 need 300 + 30 + 10 + 16 = 356. A box 256
    // wide then grows by 100: its left edge moves 50 to the left, its buttons 50 to the right.
    const int needed = extent.cx + GetSystemMetrics(SM_CXSIZE) + 2 * frame + 16;
    RECT window{};
    GetWindowRect(box, &window);
    const int grow = needed - (window.right - window.left);
    if (grow <= 0)
        return;
    SetWindowPos(box, nullptr, window.left - grow / 2, window.top, window.right - window.left + grow,
                 window.bottom - window.top, SWP_NOZORDER | SWP_NOACTIVATE);
    EnumChildWindows(box, MoveButton, (LPARAM)(grow / 2));
}

int MessageBoxFittingCaption(HWND owner, const char* text, const char* caption, UINT style)
{
    FitState state;
    // A box opened while another is up gets its own state; the outer one is put back once the
    // inner box has closed.
    FitState* outer = t_fit;
    t_fit = &state;
    HHOOK hook = SetWindowsHookExA(WH_CBT, FitHook, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxA(owner, text, caption, style);
    if (hook)
        UnhookWindowsHookEx(hook);
    t_fit = outer;
    return answer;
}

bool IsBoxWindow(HWND hwnd)
{
    char name[16] = "";
    GetClassNameA(hwnd, name, sizeof name);
    return lstrcmpA(name, "#32770") == 0;
}
