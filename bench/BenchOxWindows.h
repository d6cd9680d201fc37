// OX.exe's windows driven from another process by the benchmarks: top-level windows found by
// title, a window waited for until its thread has handled what it was sent and it is painted,
// dialogs closed with their Cancel, the day grid's first entry found and clicked with real input.
#pragma once

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "BenchClock.h"
#include "qzcontrols.h"

// OX's commands: a new to-do, the five views (day, week, month, appointment list, to-do list);
// the appointment dialog's subject field.
const UINT kOxNewTask = 32776;
const UINT kOxViewCommands[] = {32780, 32779, 32778, 32790, 32777};
const char* const kOxViewNames[] = {"day", "week", "month", "appointment list", "to-do list"};
const char* const kOxViewSteps[] = {"day", "week", "month", "applist", "todolist"};
const int kOxSubjectId = 1039;

namespace bench_ox_windows {

struct Found {
    DWORD pid;
    const char* pszTitle;
    HWND hWnd;
};

inline BOOL CALLBACK FindTitled(HWND hWnd, LPARAM lParam)
{
    Found* pFound = (Found*)lParam;
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hWnd, &owner);
    char szTitle[128] = "";
    // (the title of another process's window comes from the server: no message to it)
    if (owner != pFound->pid || !::IsWindowVisible(hWnd) || ::GetWindowTextA(hWnd, szTitle, sizeof szTitle) <= 0 ||
        strcmp(szTitle, pFound->pszTitle) != 0)
        return TRUE;
    pFound->hWnd = hWnd;
    return FALSE;
}

} // namespace bench_ox_windows

// The visible top-level window of the process with the title, or NULL.
inline HWND FindTitledWindow(DWORD pid, const char* pszTitle)
{
    bench_ox_windows::Found found = {pid, pszTitle, NULL};
    ::EnumWindows(bench_ox_windows::FindTitled, (LPARAM)&found);
    return found.hWnd;
}

// The control's text (of another process's window: a message its thread answers).
inline std::string ControlText(HWND hDialog, int nId)
{
    HWND hControl = ::GetDlgItem(hDialog, nId);
    char szText[256] = "";
    DWORD_PTR dwResult = 0;
    if (hControl != NULL)
        ::SendMessageTimeoutA(hControl, WM_GETTEXT, sizeof szText, (LPARAM)szText, SMTO_NORMAL, 2000, &dwResult);
    return szText;
}

// Waits for the visible window of the title (with text in the control when nFilledId is not 0);
// ms from dStart, -1 after 20 s. Without a control nothing is sent to the process meanwhile.
inline double WaitForWindow(DWORD pid, const char* pszTitle, int nFilledId, double dStart, HWND* phWnd)
{
    while (BenchNow() - dStart < 20) {
        HWND hWnd = FindTitledWindow(pid, pszTitle);
        if (hWnd != NULL && (nFilledId == 0 || !ControlText(hWnd, nFilledId).empty())) {
            *phWnd = hWnd;
            return (BenchNow() - dStart) * 1000.0;
        }
        ::Sleep(0);
    }
    return -1;
}

// Closes the dialog with its Cancel and waits until it is gone.
inline void CloseDialog(DWORD pid, const char* pszTitle, HWND hDialog)
{
    ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    const double dStart = BenchNow();
    while (::IsWindow(hDialog) && ::IsWindowVisible(hDialog) && BenchNow() - dStart < 20)
        ::Sleep(1);
    // what the close left to paint
    while (FindTitledWindow(pid, pszTitle) != NULL && BenchNow() - dStart < 20)
        ::Sleep(1);
}

// The window's thread has handled everything sent and posted so far, and the window and its
// children are painted (what was left to paint is painted now, as sent paint messages).
inline void WaitHandled(HWND hWnd)
{
    DWORD_PTR dwResult = 0;
    ::SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &dwResult);
    ::RedrawWindow(hWnd, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &dwResult);
}

// The first visible descendant of the class, or NULL.
inline HWND FindChildOfClass(HWND hParent, const char* pszClass)
{
    struct Find {
        const char* pszClass;
        HWND hFound;
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            Find* pFind = (Find*)lParam;
            char szClass[64] = "";
            if (::IsWindowVisible(hWnd) && ::GetClassNameA(hWnd, szClass, sizeof szClass) > 0 &&
                _stricmp(szClass, pFind->pszClass) == 0) {
                pFind->hFound = hWnd;
                return FALSE;
            }
            return TRUE;
        }
    } find = {pszClass, NULL};
    ::EnumChildWindows(hParent, &Find::Each, (LPARAM)&find);
    return find.hFound;
}

// The screen point just inside the top middle of the day grid's first entry; false when the grid
// shows none.
inline bool FirstEntryPoint(HWND hMain, POINT* pPoint)
{
    HWND hGrid = FindChildOfClass(hMain, "QzMultiDayWindow");
    if (hGrid == NULL)
        return false;
    const UINT nMessage = ::RegisterWindowMessageA(QZ_MDAY_TEST_ITEMRECT_MESSAGE);
    LONG edges[4];
    for (int i = 0; i < 4; ++i) {
        DWORD_PTR dwResult = 0;
        if (!::SendMessageTimeoutA(hGrid, nMessage, 1, i, SMTO_NORMAL, 5000, &dwResult) || (LONG)dwResult < 0)
            return false;
        edges[i] = (LONG)dwResult;
    }
    POINT point = {(edges[0] + edges[2]) / 2, edges[1] + 4};
    ::ClientToScreen(hGrid, &point);
    *pPoint = point;
    return true;
}

// The left mouse button pressed or released (real input, where the cursor is).
inline void Click(bool bDown)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &input, sizeof input);
}

// A double click where the cursor is.
inline void DoubleClick()
{
    Click(true);
    Click(false);
    Click(true);
    Click(false);
}
