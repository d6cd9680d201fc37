// Test double of the timer library: the recording one, whose first AddFixed (the first load's
// first reminder, on the thread that loads) holds that thread until the test lets it go on. The
// load is then under way and has registered at most one entry.
#pragma once

#include <windows.h>

#include <atomic>
#include <thread>

#include "CRecordingTimerLibrary.h"

class CHeldTimerLibrary : public CRecordingTimerLibrary {
public:
    CHeldTimerLibrary()
        : m_hHeld(::CreateEventA(NULL, TRUE, FALSE, NULL)), m_hRelease(::CreateEventA(NULL, TRUE, FALSE, NULL))
    {
    }
    ~CHeldTimerLibrary() override
    {
        ::CloseHandle(m_hHeld);
        ::CloseHandle(m_hRelease);
    }
    int AddFixed(long lJob, const COleDateTime& when, long lId, int nLeadMinutes) override
    {
        if (!m_bHeldOnce.exchange(true)) {
            ::SetEvent(m_hHeld);
            ::WaitForSingleObject(m_hRelease, INFINITE);
        }
        return CRecordingTimerLibrary::AddFixed(lJob, when, lId, nLeadMinutes);
    }
    // Waits until the load is held; false after dwMilliseconds.
    bool WaitHeld(DWORD dwMilliseconds) { return ::WaitForSingleObject(m_hHeld, dwMilliseconds) == WAIT_OBJECT_0; }
    // Lets the held load go on.
    void Release() { ::SetEvent(m_hRelease); }
    // Lets it go on after the pause at the latest (Release sooner ends the pause), from a thread
    // of its own, so that the caller may wait for the load meanwhile; the caller joins it.
    std::thread ReleaseAfter(DWORD dwMilliseconds)
    {
        return std::thread([this, dwMilliseconds] {
            ::WaitForSingleObject(m_hRelease, dwMilliseconds);
            ::SetEvent(m_hRelease);
        });
    }

private:
    HANDLE m_hHeld, m_hRelease;
    std::atomic<bool> m_bHeldOnce{false};
};
