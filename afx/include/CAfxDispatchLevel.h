// The dispatch level of a thread: how deep it is in handling what reached it from outside the
// code that runs. The library's window procedure (AfxCallWndProc) and its calls of automation
// members and control events (AfxCallCatching) each hold one level while they run, so a message
// that a pump, a modal loop or a message box's own loop dispatches runs a level deeper than the
// code that pumps. The program asks for it to tell its own work from a nested message's (its box
// diversion of a script's call).
#pragma once

#include "AfxBase.h"

class CAfxDispatchLevel {
public:
    // One level more for the calling thread while it lives.
    CAfxDispatchLevel();
    ~CAfxDispatchLevel();
    CAfxDispatchLevel(const CAfxDispatchLevel&) = delete;
    CAfxDispatchLevel& operator=(const CAfxDispatchLevel&) = delete;

    // The calling thread's level (0 outside any handling).
    static int AFXAPI GetCurrent();
};
