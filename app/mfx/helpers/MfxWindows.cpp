#include "MfxWindows.h"

#include "CAfxDispatchLevel.h"

#include <string.h>

BOOL MfxForceForegroundWindow(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return FALSE;
    HWND hWnd = pWnd->m_hWnd;
    BOOL bShown = FALSE;
    if (::IsWindowEnabled(hWnd) && !::IsWindowVisible(hWnd)) {
        ::ShowWindow(hWnd, SW_SHOW);
        bShown = TRUE;
    }
    if (::IsIconic(hWnd)) {
        ::ShowWindow(hWnd, SW_RESTORE);
        ::UpdateWindow(hWnd);
    } else if (bShown)
        ::UpdateWindow(hWnd);

    ::SetForegroundWindow(hWnd);
    if (::GetForegroundWindow() == hWnd)
        return TRUE;

    HWND hForeground = ::GetForegroundWindow();
    DWORD dwForegroundThread = hForeground != NULL ? ::GetWindowThreadProcessId(hForeground, NULL) : 0;
    DWORD dwThisThread = ::GetCurrentThreadId();
    BOOL bAttached = dwForegroundThread != 0 && dwForegroundThread != dwThisThread &&
                     ::AttachThreadInput(dwThisThread, dwForegroundThread, TRUE);
    BOOL bResult = ::SetForegroundWindow(hWnd);
    if (bAttached)
        ::AttachThreadInput(dwThisThread, dwForegroundThread, FALSE);
    ::InvalidateRect(hWnd, NULL, TRUE);
    return bResult;
}

int MfxGetCtrlID(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return 0;
    HWND hWnd = pWnd->m_hWnd;
    HWND hParent = ::GetParent(hWnd);
    if (hParent != NULL) {
        char szClass[16] = "";
        ::GetClassNameA(hParent, szClass, sizeof szClass);
        if (_strnicmp(szClass, "COMBOBOX", 8) == 0)
            return ::GetDlgCtrlID(hParent);
    }
    return ::GetDlgCtrlID(hWnd);
}

namespace {

// The thread's mouse and keys are read by a loop of the system that runs now (a menu being
// tracked, a window being moved or sized): that loop takes them from the queue itself, and a
// message dispatched elsewhere would not reach it.
BOOL InputIsAModalLoopsOwn()
{
    GUITHREADINFO info = {sizeof(info)};
    return ::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && (info.flags & (GUI_INMENUMODE | GUI_INMOVESIZE)) != 0;
}

// A dialog of the system (a message box): a top-level window of the dialog class that is no
// window of the class library (those translate their keys themselves).
BOOL IsSystemDialog(HWND hWnd)
{
    char szClass[8] = "";
    return hWnd != NULL && CWnd::FromHandlePermanent(hWnd) == NULL && ::GetClassNameA(hWnd, szClass, sizeof szClass) &&
           strcmp(szClass, "#32770") == 0;
}

// What the thread's message loop does to a message before it dispatches it: the thread's and its
// windows' translation (a dialog's keys, the frame's accelerators), and for a key of a dialog of
// the system the dialog's keyboard handling, which its own loop gives it. TRUE when it was handled.
BOOL PreTranslate(MSG* pMsg)
{
    if (AfxPreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || pMsg->hwnd == NULL)
        return FALSE;
    const HWND hRoot = ::GetAncestor(pMsg->hwnd, GA_ROOT);
    return IsSystemDialog(hRoot) && ::IsDialogMessageA(hRoot, pMsg);
}

} // namespace

void MfxPumpWaitingMessages()
{
    // (While a menu or a move is tracked, which dispatched the caller's work, its input stays for
    // it: the other messages are dispatched.)
    const UINT nWhich = InputIsAModalLoopsOwn() ? PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE : 0;
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE | nWhich)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            return;
        }
        // (somebody else's work, the user's click or key: a level deeper than the code that pumps,
        // also when a system window handles it and tells a window of the program, and when an
        // accelerator turns it into a command)
        CAfxDispatchLevel level;
        if (!PreTranslate(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

BOOL IsWindowsXPOrLater()
{
    OSVERSIONINFOA info = {sizeof(info)};
    if (!::GetVersionExA(&info))
        return FALSE;
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           (info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion > 0));
}
