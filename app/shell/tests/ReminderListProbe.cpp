// Watches and drives OX's collective reminder window from outside (real mouse input).
//   ox_reminder_list_probe rows <caption>           prints "rows <n>", then "row <i> <id> <0|1 selected>"
//   ox_reminder_list_probe click <caption> <row> [double|ctrlheld|shiftheld]
//                                                   a click on the row (the window is brought to the
//                                                   front first); prints "clicked", "norow" or
//                                                   "nofront: <the window in front>"
//   ox_reminder_list_probe shot <caption> <name>    build/shots/reminder-list/<name>.png
//   ox_reminder_list_probe hidden <caption> <seconds>  prints "hidden <0|1>": the window exists and
//                                                   is not visible
//   ox_reminder_list_probe singles <caption>        prints "singles <n>": visible windows of the caption
//   ox_reminder_list_probe enabled <caption> <ids...>  prints "enabled" and 0 or 1 for each control
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "TestKit.h"

namespace {

const int kListId = 1072;
// The list's messages (the browse control's protocol).
const UINT kGetHitRow = 0x0B1B;
const UINT kGetCount = 0x0B3E;

struct Search {
    const char* pszCaption;
    bool bVisibleOnly;
    HWND hFound;
    int nCount;
};

BOOL CALLBACK Collect(HWND hWnd, LPARAM lParam)
{
    Search* p = (Search*)lParam;
    char szText[256];
    if ((!p->bVisibleOnly || IsWindowVisible(hWnd)) && GetWindowTextA(hWnd, szText, sizeof szText) > 0 &&
        strcmp(szText, p->pszCaption) == 0) {
        if (p->hFound == NULL)
            p->hFound = hWnd;
        p->nCount++;
    }
    return TRUE;
}

Search Find(const char* pszCaption, bool bVisibleOnly)
{
    Search search{pszCaption, bVisibleOnly, NULL, 0};
    EnumWindows(Collect, (LPARAM)&search);
    return search;
}

HWND WaitFor(const char* pszCaption, int nSeconds, bool bVisibleOnly)
{
    HWND h = NULL;
    oxtest::WaitUntil([&] { return (h = Find(pszCaption, bVisibleOnly).hFound) != NULL; }, nSeconds * 1000, 100);
    return h;
}

void SendMouse(DWORD dwFlags, POINT pt = {0, 0})
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags;
    if (dwFlags & MOUSEEVENTF_ABSOLUTE) {
        in.mi.dx = MulDiv(pt.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = MulDiv(pt.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    SendInput(1, &in, sizeof in);
}

void MoveTo(POINT pt)
{
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, pt);
    oxtest::WaitUntil(
        [&] {
            POINT now;
            GetCursorPos(&now);
            return now.x == pt.x && now.y == pt.y;
        },
        500, 10);
}

// The screen point of the row's middle, found by asking the list for the row under the mouse.
bool RowPoint(HWND hList, int nRow, POINT& pt)
{
    RECT rc;
    GetClientRect(hList, &rc);
    for (int y = 2; y < rc.bottom; y += 2) {
        POINT p = {60, y};
        ClientToScreen(hList, &p);
        MoveTo(p);
        const LRESULT hit = SendMessageA(hList, kGetHitRow, 0, 0);
        if (hit != -1 && (int)(short)HIWORD((DWORD)hit) == nRow) {
            pt = p;
            pt.y += 4;
            return true;
        }
    }
    return false;
}

bool BringToFront(HWND hWnd, std::string& why)
{
    SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const bool bFront = oxtest::BringToForeground(hWnd, &why);
    SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return bFront;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string command = argv[1];
    const char* pszCaption = argv[2];
    if (command == "singles") {
        printf("singles %d\n", Find(pszCaption, true).nCount);
        return 0;
    }
    if (command == "hidden" && argc >= 4) {
        const bool bHidden = oxtest::WaitUntil(
            [&] {
                HWND h = Find(pszCaption, false).hFound;
                return h != NULL && !IsWindowVisible(h);
            },
            atoi(argv[3]) * 1000, 100);
        printf("hidden %d\n", bHidden ? 1 : 0);
        return 0;
    }
    HWND hWnd = WaitFor(pszCaption, 30, true);
    if (hWnd == NULL) {
        printf("none\n");
        return 0;
    }
    HWND hList = GetDlgItem(hWnd, kListId);
    if (command == "rows") {
        const int nRows = (int)SendMessageA(hList, kGetCount, 0, 0);
        printf("rows %d\n", nRows);
        for (int i = 0; i < nRows; i++)
            printf("row %d %ld %d\n", i, (long)SendMessageA(hList, LB_GETITEMDATA, i, 0),
                   SendMessageA(hList, LB_GETSEL, i, 0) > 0 ? 1 : 0);
    } else if (command == "click" && argc >= 4) {
        const std::string how = argc >= 5 ? argv[4] : "";
        // The click goes where the mouse is: the window must be in front.
        std::string why;
        if (!BringToFront(hWnd, why)) {
            printf("nofront: %s\n", why.c_str());
            return 0;
        }
        POINT pt;
        if (!RowPoint(hList, atoi(argv[3]), pt)) {
            printf("norow\n");
            return 0;
        }
        MoveTo(pt);
        if (how == "ctrlheld" || how == "shiftheld") {
            // The driver holds the key down on the display itself (xdotool): a key sent here alone
            // is taken back by the display's own key state whenever OX's window gets the focus
            // event late, as a busy machine delivers it. The click waits until the key is seen down.
            const int vk = how == "ctrlheld" ? VK_CONTROL : VK_SHIFT;
            if (!oxtest::WaitUntil([vk] { return (GetAsyncKeyState(vk) & 0x8000) != 0; }, 5000, 20)) {
                printf("nokey\n");
                return 0;
            }
        }
        oxtest::SendClicks(pt, how == "double" ? 2 : 1);
        // The input reaches OX through the display server, out of this program's sight; the
        // drivers wait for the click's effect, this only lets the common case settle.
        Sleep(300);
        printf("clicked\n");
    } else if (command == "enabled" && argc >= 4) {
        printf("enabled");
        for (int i = 3; i < argc; i++)
            printf(" %d", IsWindowEnabled(GetDlgItem(hWnd, atoi(argv[i]))) ? 1 : 0);
        printf("\n");
    } else if (command == "shot" && argc >= 4) {
        RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        Sleep(300); // the painting happens in OX's process
        RECT r;
        GetWindowRect(hWnd, &r);
        HDC screen = GetDC(NULL);
        const std::string path =
            oxtest::SaveShot(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, "reminder-list", argv[3]);
        ReleaseDC(NULL, screen);
        printf("shot %s\n", path.empty() ? "failed" : "ok");
    } else
        return 2;
    return 0;
}
