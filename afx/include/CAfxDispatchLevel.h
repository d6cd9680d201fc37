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
    // thread sent it (its work goes on at the sender's level), TRUE when it came from outside.
    // Watches the messages sent to the thread's windows from the first call on (the creation of
    // the library's windows calls it before their first message).
    static BOOL AFXAPI IsFromOutside(HWND hWnd, UINT nMsg);
    static void AFXAPI WatchSends();

    // While it lives, the code's own call of a window procedure of the library (AfxCallWndProc
    // called directly, as SendMessageToDescendants does) counts as a send of the thread.
    class OwnSend {
    public:
        OwnSend(HWND hWnd, UINT nMsg);
        ~OwnSend();
        OwnSend(const OwnSend&) = delete;
        OwnSend& operator=(const OwnSend&) = delete;
    };

private:
    BOOL m_bDeeper;
};
