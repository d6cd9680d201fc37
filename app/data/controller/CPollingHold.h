// Holds the timer job's polling off (CDataController::HoldPolling) while the data controller
// changes many timers, and lets it go when it goes (every way out of the scope). Taken at once, or
// with Take at the first change that needs it.
#pragma once

#include <afx.h>

class CDataController;

class CPollingHold {
public:
    explicit CPollingHold(CDataController& controller, BOOL bTakeNow = TRUE);
    ~CPollingHold() { Release(); }
    CPollingHold(const CPollingHold&) = delete;
    CPollingHold& operator=(const CPollingHold&) = delete;

    // Takes the hold (once; nothing when it is held already).
    void Take();
    // Lets the hold go now (once).
    void Release();

private:
    CDataController& m_controller;
    BOOL m_bHeld;
};
