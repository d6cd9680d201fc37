#include "CAfxDispatchLevel.h"

namespace {

thread_local int t_nLevel = 0;

// The messages being sent to the thread's windows, the innermost last, as the thread's hooks of
// the window procedures see them while a watch lives: a sent message passes them, a dispatched one
// does not. Plain arrays (a thread_local object with a destructor would keep a DLL from being
// unloaded); sends nested deeper than the array are counted only.
struct SentMessage {
    HWND hWnd;
    UINT nMsg;
    bool bThisThread;
    bool bClaimed;
};
const int kMaxSends = 64;
thread_local SentMessage t_sends[kMaxSends];
thread_local int t_nSends = 0;
thread_local int t_nWatches = 0;
thread_local HHOOK t_hSendHook = NULL;
thread_local HHOOK t_hSentHook = NULL;

void PushSend(HWND hWnd, UINT nMsg, bool bThisThread)
{
    if (t_nSends < kMaxSends)
        t_sends[t_nSends] = SentMessage{hWnd, nMsg, bThisThread, false};
    ++t_nSends;
}

void PopSend()
{
    // (A send that began before the watch ends after it, when the hooks are gone: every end the
    // hooks see has its beginning noted.)
    if (t_nSends > 0)
        --t_nSends;
}

LRESULT CALLBACK OnSend(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION) {
        const CWPSTRUCT* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
        PushSend(pMsg->hwnd, pMsg->message, wParam != 0);
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

LRESULT CALLBACK OnSent(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION)
        PopSend();
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

} // namespace

CAfxDispatchLevel::CAfxDispatchLevel(BOOL bDeeper) : m_bDeeper(bDeeper)
{
    if (m_bDeeper)
        ++t_nLevel;
}

CAfxDispatchLevel::~CAfxDispatchLevel()
{
    if (m_bDeeper)
        --t_nLevel;
}

int AFXAPI CAfxDispatchLevel::GetCurrent() { return t_nLevel; }

CAfxDispatchLevel::Watch::Watch()
{
    if (t_nWatches++ > 0)
        return;
    t_nSends = 0;
    t_hSendHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &OnSend, NULL, ::GetCurrentThreadId());
    t_hSentHook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, &OnSent, NULL, ::GetCurrentThreadId());
}

CAfxDispatchLevel::Watch::~Watch()
{
    if (--t_nWatches > 0)
        return;
    if (t_hSendHook != NULL)
        ::UnhookWindowsHookEx(t_hSendHook);
    if (t_hSentHook != NULL)
        ::UnhookWindowsHookEx(t_hSentHook);
    t_hSendHook = t_hSentHook = NULL;
    t_nSends = 0;
}

BOOL AFXAPI CAfxDispatchLevel::IsWatching() { return t_nWatches > 0; }

BOOL AFXAPI CAfxDispatchLevel::IsFromOutside(HWND hWnd, UINT nMsg)
{
    // The innermost send not yet handled by a window procedure of the library is this message
    // when it was sent (a subclass before the library's procedure may send others meanwhile: they
    // have ended when it passes the message on). Its parameters are not compared: the system may
    // hand a converted copy.
    if (t_nWatches == 0 || t_nSends < 1 || t_nSends > kMaxSends)
        return TRUE;
    SentMessage& sent = t_sends[t_nSends - 1];
    if (sent.bClaimed || sent.hWnd != hWnd || sent.nMsg != nMsg)
        return TRUE;
    sent.bClaimed = true;
    return !sent.bThisThread;
}

CAfxDispatchLevel::OwnSend::OwnSend(HWND hWnd, UINT nMsg) : m_bNoted(t_nWatches > 0)
{
    if (m_bNoted)
        PushSend(hWnd, nMsg, true);
}

CAfxDispatchLevel::OwnSend::~OwnSend()
{
    if (m_bNoted)
        PopSend();
}
