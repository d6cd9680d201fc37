// The floor of a program's start on this platform: a window program that makes one top-level
// window of its own class, shows it and runs its message loop, and nothing else. With the argument
// "ole" it first initialises OLE and the common controls as OX does, for the share of those two.
// The start-up benchmark starts it and waits for the window as it waits for OX's.
// The floor of showing a dialog: the message kShowDialog (wParam the width, lParam the height in
// pixels) posted to the window makes an empty modeless dialog of that size and shows it (caption
// "Leerer Dialog"); its Cancel (or WM_CLOSE) destroys it. The interaction benchmark measures it
// beside OX's dialogs and views.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <string.h>

namespace {

const UINT kShowDialog = WM_APP + 1;

INT_PTR CALLBACK EmptyDialogProc(HWND hDlg, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg) {
    case WM_INITDIALOG: {
        // the size asked for, over the middle of the owner
        const int cx = LOWORD(lParam), cy = HIWORD(lParam);
        RECT owner;
        ::GetWindowRect(::GetWindow(hDlg, GW_OWNER), &owner);
        ::SetWindowPos(hDlg, NULL, (owner.left + owner.right - cx) / 2, (owner.top + owner.bottom - cy) / 2, cx, cy,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)
            ::DestroyWindow(hDlg);
        return TRUE;
    case WM_CLOSE:
        ::DestroyWindow(hDlg);
        return TRUE;
    }
    return FALSE;
}

// An empty dialog of cx x cy pixels owned by hOwner, shown.
void ShowEmptyDialog(HWND hOwner, int cx, int cy)
{
    // a template without controls: the header, then no menu, the default class and the caption
    struct {
        DLGTEMPLATE header;
        WORD wMenu, wClass;
        WCHAR szTitle[16];
    } dialog = {};
    dialog.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    dialog.header.cx = 100;
    dialog.header.cy = 60;
    memcpy(dialog.szTitle, L"Leerer Dialog", sizeof(L"Leerer Dialog"));
    ::CreateDialogIndirectParamW(::GetModuleHandleW(NULL), &dialog.header, hOwner, EmptyDialogProc,
                                 MAKELPARAM(cx, cy));
}

LRESULT CALLBACK FloorWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (nMsg == kShowDialog) {
        ShowEmptyDialog(hWnd, (int)wParam, (int)lParam);
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int)
{
    const bool bOle = strstr(lpCmdLine, "ole") != NULL;
    if (bOle) {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES | ICC_COOL_CLASSES};
        InitCommonControlsEx(&icc);
        if (FAILED(OleInitialize(NULL)))
            return 1;
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FloorWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "OxStartFloor";
    if (!RegisterClassA(&wc))
        return 1;
    HWND hWnd = CreateWindowA("OxStartFloor", "floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, NULL,
                              NULL, hInstance, NULL);
    if (hWnd == NULL)
        return 1;
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (bOle)
        OleUninitialize();
    return 0;
}
