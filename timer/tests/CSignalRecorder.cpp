/*
 * Collects the signals of a timer job from whatever thread delivers them, and lets a test thread
 * wait for them. The static callback forwards to the one recorder of the process, which appends to
 * a list under a critical section and then sets an event. A waiting test copies the list, tests
 * its condition on the copy and sleeps on the event until its deadline. The list and the closed
 * flag last until Clear, so signals of one test would otherwise count in the next.
 */
#include "CSignalRecorder.h"

#include "TestKit.h"

CSignalRecorder& CSignalRecorder::Instance()
{
    static CSignalRecorder recorder;
    return recorder;
}

CSignalRecorder::CSignalRecorder() : m_hRecorded(CreateEventA(NULL, FALSE, FALSE, NULL)), m_bClosed(false)
{
    InitializeCriticalSection(&m_lock);
}

int CALLBACK CSignalRecorder::Callback(int nType, const TimerInfo* pInfo)
{
    Instance().Record(nType, *pInfo);
    return 0;
}

void CSignalRecorder::Record(int nType, const TimerInfo& info)
{
    EnterCriticalSection(&m_lock);
    // The record is stored by value because the pointer is valid only during the callback. The
    // closed flag is read under the lock MarkClosed takes.
    m_signals.push_back({nType, info, GetTickCount64(), GetCurrentThreadId(), m_bClosed});
    LeaveCriticalSection(&m_lock);
    SetEvent(m_hRecorded);
}

void CSignalRecorder::Clear()
{
    EnterCriticalSection(&m_lock);
    m_signals.clear();
    m_bClosed = false;
    LeaveCriticalSection(&m_lock);
}

void CSignalRecorder::MarkClosed()
{
    EnterCriticalSection(&m_lock);
    m_bClosed = true;
    LeaveCriticalSection(&m_lock);
}

std::vector<RecordedSignal> CSignalRecorder::Signals()
{
    EnterCriticalSection(&m_lock);
    std::vector<RecordedSignal> signals = m_signals;
    LeaveCriticalSection(&m_lock);
    return signals;
}

bool CSignalRecorder::WaitFor(const std::function<bool(const std::vector<RecordedSignal>&)>& condition,
                              DWORD dwTimeout)
{
    const ULONGLONG nEnd = GetTickCount64() + oxtest::Scaled(dwTimeout);
    for (;;) {
        if (condition(Signals()))
            return true;
        const ULONGLONG nNow = GetTickCount64();
        if (nNow >= nEnd)
            return false;
        // The event resets itself on wake-up but stays set if a signal arrives after the copy was
        // taken, so this wait then returns at once and the condition is tested again.
        WaitForSingleObject(m_hRecorded, (DWORD)(nEnd - nNow));
    }
}

bool CSignalRecorder::WaitForCount(size_t n, DWORD dwTimeout)
{
    return WaitFor([n](const std::vector<RecordedSignal>& signals) { return signals.size() >= n; }, dwTimeout);
}

std::string CSignalRecorder::Describe(const std::vector<RecordedSignal>& signals)
{
    std::string text;
    for (const RecordedSignal& s : signals) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(s.nType) + ":" + std::to_string(s.info.lTimerId);
    }
    return "[" + text + "]";
}
