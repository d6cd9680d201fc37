// Looks at OX.exe's help window from outside for the help walk (ox_help_walk).
//   ox_help_probe title <seconds>    waits for a shown help window ("Hilfe - <page>"); prints
//                                    "title <its caption>" or "none"
//   ox_help_probe gone <seconds>     waits until no help window shows; prints "gone <0|1>"
//   ox_help_probe front              "front <0|1>": the help window holds the foreground
//   ox_help_probe popup              the left edges of the shown popup menus, from the top:
//                                    "popup <x> ...", "popup none" (their menus are not readable
//                                    from another process under Wine: a menu is told by its place)
//   ox_help_probe shot <png>         the help window as it is on the screen; "shot <0|1>"
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "Png.h"
#include "TestKit.h"

namespace {

const char kPrefix[] = "Hilfe - ";

struct Found {
    HWND hWnd;
    std::string caption;
};

BOOL CALLBACK FindHelp(HWND hWnd, LPARAM lParam)
{
    char szText[256] = "";
    ::GetWindowTextA(hWnd, szText, sizeof(szText));
    if (::IsWindowVisible(hWnd) && strncmp(szText, kPrefix, strlen(kPrefix)) == 0) {
        ((Found*)lParam)->hWnd = hWnd;
        ((Found*)lParam)->caption = szText;
        return FALSE;
    }
    return TRUE;
}

Found HelpWindow()
{
    Found found = {NULL, std::string()};
    ::EnumWindows(FindHelp, (LPARAM)&found);
    return found;
}

Found WaitHelp(int nSeconds, bool bGone)
{
    const DWORD dwEnd = ::GetTickCount() + oxtest::Scaled(nSeconds * 1000);
    for (;;) {
        Found found = HelpWindow();
        if ((found.hWnd == NULL) == bGone || (LONG)(::GetTickCount() - dwEnd) > 0)
            return found;
        ::Sleep(50);
    }
}

BOOL CALLBACK FindPopups(HWND hWnd, LPARAM lParam)
{
    char szClass[16] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (strcmp(szClass, "#32768") == 0 && ::IsWindowVisible(hWnd))
        ((std::vector<HWND>*)lParam)->push_back(hWnd);
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string command = argv[1];
    if (command == "title" && argc > 2) {
        Found found = WaitHelp(atoi(argv[2]), false);
        found.hWnd != NULL ? printf("title %s\n", found.caption.c_str()) : printf("none\n");
    } else if (command == "gone" && argc > 2) {
        printf("gone %d\n", WaitHelp(atoi(argv[2]), true).hWnd == NULL ? 1 : 0);
    } else if (command == "front") {
        Found found = HelpWindow();
        printf("front %d\n", found.hWnd != NULL && ::GetForegroundWindow() == found.hWnd ? 1 : 0);
    } else if (command == "popup") {
        std::vector<HWND> popups;
        ::EnumWindows(FindPopups, (LPARAM)&popups);
        std::string line = "popup";
        for (HWND hPopup : popups) {
            RECT rect = {};
            ::GetWindowRect(hPopup, &rect);
            line += " " + std::to_string(rect.left);
        }
        printf("%s\n", line == "popup" ? "popup none" : line.c_str());
    } else if (command == "shot" && argc > 2) {
        Found found = HelpWindow();
        RECT rect = {};
        bool bDone = false;
        if (found.hWnd != NULL) {
            ::RedrawWindow(found.hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
            ::GetWindowRect(found.hWnd, &rect);
            HDC hdc = ::GetDC(NULL);
            bDone = oxtest::WriteDcPng(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, argv[2]);
            ::ReleaseDC(NULL, hdc);
        }
        printf("shot %d\n", bDone ? 1 : 0);
    } else {
        return 2;
    }
    return 0;
}
