// The dispatch level of a thread: how deep it is in handling what reached it from outside the
// code that runs. The library's pumps (CWinThread::PumpMessage, AfxPumpMessage) hold one level
// around each message they take from the queue, whichever window handles it (a system control
// that tells its parent included). The library's window procedure (AfxCallWndProc) holds one level
// while it handles a message that came from outside: one that any loop dispatched (a system
// box's, a plain one), or one that another thread sent. A message the thread sent itself
// (SendMessage, and what the system sends on its behalf, such as WM_SETTEXT or WM_SIZE) is part of
// the sender's work and runs at the sender's level. The library's calls of automation members
// and control events (AfxCallCatching) hold one level too. The program asks for it to tell its
// own work from a nested message's (its box diversion of a script's call).
//
// Sends are told apart only while a Watch lives on the thread (the program's box diversion holds
// one): then two window hooks of the thread (WH_CALLWNDPROC, WH_CALLWNDPROCRET) note every message
// sent to its windows. A hooked send costs the platform some requests to its window server, and
// a window's first paint sends thousands of messages; outside a watch nothing asks for the level
// of a send, and every message the library's window procedure handles counts as from outside (a
// level deeper than its caller). Levels are compared only within one watch: a watch begins and
// ends inside whatever message is being handled when it begins, so every message handled meanwhile
// is told apart.
#pragma once

#include "AfxBase.h"

class CAfxDispatchLevel {
public:
    // One level more for the calling thread while it lives (bDeeper FALSE: none).
    explicit CAfxDispatchLevel(BOOL bDeeper = TRUE);
    ~CAfxDispatchLevel();
    CAfxDispatchLevel(const CAfxDispatchLevel&) = delete;
    CAfxDispatchLevel& operator=(const CAfxDispatchLevel&) = delete;

    // The calling thread's level (0 outside any handling).
    static int AFXAPI GetCurrent();

    // For a window procedure of the library about to handle nMsg for hWnd: FALSE when the calling
    // thread sent it while a Watch lives (its work goes on at the sender's level), TRUE when it
    // came from outside, and always TRUE without a watch.
    static BOOL AFXAPI IsFromOutside(HWND hWnd, UINT nMsg);

    // While one lives, the calling thread's sends are told from the messages that reach it from
    // outside (the window hooks are set with the first and removed with the last; watches nest).
    class Watch {
    public:
        Watch();
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
    };
    // TRUE while a Watch lives on the calling thread.
    static BOOL AFXAPI IsWatching();

    // While it lives, the code's own call of a window procedure of the library (AfxCallWndProc
    // called directly, as SendMessageToDescendants does) counts as a send of the thread.
    class OwnSend {
    public:
        OwnSend(HWND hWnd, UINT nMsg);
        ~OwnSend();
        OwnSend(const OwnSend&) = delete;
        OwnSend& operator=(const OwnSend&) = delete;

    private:
        BOOL m_bNoted;
    };

private:
    BOOL m_bDeeper;
};
