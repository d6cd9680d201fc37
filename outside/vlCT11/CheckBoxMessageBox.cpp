/*
 * Runs MessageBoxA under a thread hook that adds a check box to it and reads the tick back.
 * MessageBoxWithCheckBox publishes a stack state through t_state; BoxHook fills it in during the
 * call, first on activation, then on destruction, and the result is taken from it after the box
 * has closed. The hook must therefore stay installed until MessageBoxA returns.
 */
#include "CheckBoxMessageBox.h"

#include "CaptionFit.h"

#include <algorithm>

namespace {

const int kCheckBoxId = 0x5A01;

struct BoxState {
    HWND box = nullptr;
    bool ticked = false;
};

thread_local BoxState* t_state = nullptr;

// Makes the box taller (and wider when the text needs it) and puts the check box in the room.
void AddCheckBox(HWND box)
{
    HFONT font = (HFONT)SendMessageA(box, WM_GETFONT, 0, 0);
    HDC dc = GetDC(box);
    HGDIOBJ previous = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32A(dc, kDontShowAgainText, lstrlenA(kDontShowAgainText), &extent);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);

    const int margin = std::max(8, (int)metrics.tmAveCharWidth * 2);
    const int height = std::max((int)metrics.tmHeight, GetSystemMetrics(SM_CYMENUCHECK)) + 4;
    const int width = extent.cx + GetSystemMetrics(SM_CXMENUCHECK) + 8;
    RECT window{}, client{};
    GetWindowRect(box, &window);
    GetClientRect(box, &client);
    // The client area starts at 0, so its right edge is its width. With a check box 200 wide,
    // margins of 12 and a client area of 180, the box grows by 200 + 24 - 180 = 44; a box with
    // enough room keeps its width.
    const int growX = std::max(0, width + 2 * margin - (int)client.right);
    SetWindowPos(box, nullptr, 0, 0, window.right - window.left + growX, window.bottom - window.top + height + margin,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The client rectangle was taken before the box grew, so its bottom is where the new strip
    // begins; half a margin is left above the check box and half below.
    HWND check = CreateWindowExA(0, "BUTTON", kDontShowAgainText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                                 margin, client.bottom + margin / 2, width, height, box,
                                 (HMENU)(INT_PTR)kCheckBoxId, (HINSTANCE)GetWindowLongPtrA(box, GWLP_HINSTANCE),
                                 nullptr);
    if (check && font)
        SendMessageA(check, WM_SETFONT, (WPARAM)font, FALSE);
}

// The tick is read at HCBT_DESTROYWND because the check box still exists then; after MessageBoxA
// has returned there is no control left to ask.
LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam)
{
    BoxState* state = t_state;
    if (state) {
        HWND hwnd = (HWND)wParam;
        if (code == HCBT_ACTIVATE && !state->box && IsBoxWindow(hwnd)) {
            state->box = hwnd;
            // The caption comes first: AddCheckBox measures the client area, and a box already
            // widened for its title may need no further width.
            FitBoxToCaption(hwnd);
            AddCheckBox(hwnd);
        } else if (code == HCBT_DESTROYWND && hwnd == state->box)
            state->ticked = IsDlgButtonChecked(hwnd, kCheckBoxId) == BST_CHECKED;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

// The ticked pointer must be valid, as it is written in every case. A failed box (answer 0)
// reports false, and so does a box shown without the hook.
int MessageBoxWithCheckBox(HWND owner, const char* text, const char* caption, UINT style, bool* ticked)
{
    BoxState state;
    BoxState* outer = t_state;
    t_state = &state;
    HHOOK hook = SetWindowsHookExA(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
    int answer = MessageBoxA(owner, text, caption, style);
    if (hook)
        UnhookWindowsHookEx(hook);
    t_state = outer;
    *ticked = answer != 0 && state.ticked;
    return answer;
}
