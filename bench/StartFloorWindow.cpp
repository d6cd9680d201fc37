// The floor of a program's start on this platform: a window program that makes one top-level
// window of its own class, shows it and runs its message loop, and nothing else. With the argument
// "ole" it first initialises OLE and the common controls as OX does, for the share of those two.
// The start-up benchmark starts it and waits for the window as it waits for OX's.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <string.h>

static LRESULT CALLBACK FloorWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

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
