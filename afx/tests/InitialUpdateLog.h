// Who gets WM_INITIALUPDATE on the calling thread, in order: a hook on the messages sent, for the
// time an object of this class lives.
#pragma once

#include <windows.h>

#include <vector>

#include <afxwin.h>

class CInitialUpdateLog {
public:
    CInitialUpdateLog() : m_hHook(::SetWindowsHookExA(WH_CALLWNDPROC, &Log, NULL, ::GetCurrentThreadId()))
    {
        Windows().clear();
    }
    ~CInitialUpdateLog() { Stop(); }
    CInitialUpdateLog(const CInitialUpdateLog&) = delete;
    CInitialUpdateLog& operator=(const CInitialUpdateLog&) = delete;

    bool IsLogging() const { return m_hHook != NULL; }
    void Stop()
    {
        if (m_hHook != NULL)
            ::UnhookWindowsHookEx(m_hHook);
        m_hHook = NULL;
    }
    // The windows that got it, in order.
    static std::vector<HWND>& Windows()
    {
        static std::vector<HWND> s_windows;
        return s_windows;
    }

private:
    HHOOK m_hHook;
    static LRESULT CALLBACK Log(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* pMsg = (const CWPSTRUCT*)lParam;
        if (nCode == HC_ACTION && pMsg->message == WM_INITIALUPDATE)
            Windows().push_back(pMsg->hwnd);
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
};
