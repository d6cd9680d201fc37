/*
 * Keeps a job's timers and turns their dues into signals. A rule that is added goes into the timer
 * list, the key map, the per-id bit mask and the due list, and these four must change together.
 * Sweep signals each due that has come, then either appends the rule's next due or drops the rule,
 * and hands the follow-up signal to a queue that Notify empties later. Both paths end in Signal,
 * which picks the callback or the window message. Changes to the registry need the polling thread
 * stopped first, since the sweep walks the same lists.
 */
#include "CTimerJob.h"

#include "CTimerDue.h"
#include "CTimerNotification.h"
#include "CTimerRule.h"

#include <time.h>

const char CTimerJob::kSharedEventName[] = "vl32t1EventSignal";

namespace {

// The message channel's records. Every signal of the process writes the next one, so the record a
// posted message points to stays unchanged until kRingRecords further signals; before any signal
// each holds time 0 with status valid.
struct SharedRecords {
    SharedRecords()
    {
        for (TimerInfo& info : records) {
            info.nSize = (uint16_t)sizeof(TimerInfo);
            info.nPadding = 0;
            info.lTimerId = 0;
            info.dtTime = 0;
            info.lStatus = TIMER_STATUS_VALID;
        }
    }
    TimerInfo records[CTimerJob::kRingRecords];
    // Starts at -1 so that the first increment yields record 0.
    volatile LONG nNext = -1;
};

SharedRecords g_shared;

} // namespace

TimerInfo* CTimerJob::NextSharedRecord()
{
    // The unsigned cast keeps the index in range once the counter wraps to negative values. As
    // 1024 divides 2^32, the order of the records is unbroken there too.
    const ULONG nIndex = (ULONG)InterlockedIncrement(&g_shared.nNext) % (ULONG)kRingRecords;
    return &g_shared.records[nIndex];
}

// The stop and closed events are manual-reset and stay set once signalled; the queued event resets
// itself when it wakes the notification thread. An event that could not be created is noticed in
// StartPolling.
CTimerJob::CTimerJob()
    : m_timers(10), m_dues(10), m_keys(10), m_nMessage(0), m_hWnd(NULL), m_nPollSeconds(1), m_pfnCallback(NULL),
      m_bPolling(false), m_hSharedEvent(NULL), m_hStopEvent(CreateEventA(NULL, TRUE, FALSE, NULL)),
      m_nLastSweep(0), m_notifications(10), m_hQueuedEvent(CreateEventA(NULL, FALSE, FALSE, NULL)),
      m_hClosedEvent(CreateEventA(NULL, TRUE, FALSE, NULL)), m_bClosed(FALSE), m_subIndexes(10)
{
    // Made with the first key. A program registers a timer per reminder of its entries (thousands
    // of them): with the class library's 17 buckets every add walked a chain of count/17 keys.
    m_keys.InitHashTable(kKeyBuckets, FALSE);
    m_subIndexes.InitHashTable(kKeyBuckets, FALSE);
}

CTimerJob::~CTimerJob()
{
    // The threads use the lists and events released below, so they have to be finished first.
    if (!m_bClosed)
        Close(FALSE);
    for (POSITION pos = m_dues.GetHeadPosition(); pos != NULL;)
        delete m_dues.GetNext(pos);
    m_dues.RemoveAll();
    m_keys.RemoveAll();
    m_subIndexes.RemoveAll();
    for (POSITION pos = m_timers.GetHeadPosition(); pos != NULL;)
        delete m_timers.GetNext(pos);
    m_timers.RemoveAll();
    for (POSITION pos = m_notifications.GetHeadPosition(); pos != NULL;)
        delete m_notifications.GetNext(pos);
    m_notifications.RemoveAll();
    for (HANDLE h : {m_hStopEvent, m_hQueuedEvent, m_hClosedEvent}) {
        if (h != NULL)
            CloseHandle(h);
    }
}

// ---- registry ------------------------------------------------------------------------------

int CTimerJob::AddTimer(CTimerRule* pRule)
{
    // Remembered so that a job whose polling was off stays off after the add.
    const BOOL bWasPolling = IsPolling();
    StopPolling();
    int nResult = TIMER_ERROR;
    POSITION posTimer = NULL;
    BOOL bKeyStored = FALSE;
    try {
        POSITION posExisting;
        COleDateTime due;
        if (!m_keys.IsEmpty() && m_keys.Lookup(pRule->m_strKey, posExisting)) {
            nResult = TIMER_DUPLICATE;
        } else if (pRule->FirstDue(COleDateTime::GetCurrentTime(), due)) {
            // The due refers to its timer by list position, so the rule has to be in the list
            // before the due can be made.
            posTimer = m_timers.AddTail(pRule);
            m_keys.SetAt(pRule->m_strKey, posTimer);
            NoteKey(*pRule, TRUE);
            bKeyStored = TRUE;
            m_dues.AddTail(new CTimerDue(due, posTimer));
            nResult = TIMER_OK;
        }
    } catch (...) {
        // Memory ran out: nothing of the rule stays registered.
        if (bKeyStored) {
            m_keys.RemoveKey(pRule->m_strKey);
            NoteKey(*pRule, FALSE);
        }
        if (posTimer != NULL)
            m_timers.RemoveAt(posTimer);
        nResult = TIMER_ERROR;
    }
    // A refused rule is deleted here, and an accepted one may be deleted by a later sweep, so the
    // caller must not use pRule after the call.
    if (nResult != TIMER_OK)
        delete pRule;
    if (bWasPolling)
        StartPolling();
    return nResult;
}

int CTimerJob::DeleteTimers(long lId)
{
    const BOOL bWasPolling = IsPolling();
    StopPolling();
    int nResult = TIMER_NO_TIMER;
    // Only the keys the id holds are looked up: a reload deletes the timers of every entry it had
    // loaded, most of which have none.
    const DWORD dwHeld = HeldSubIndexes(lId);
    POSITION posTimer;
    for (int nSubIndex = 0; nSubIndex < kMaxSubIndexes; nSubIndex++) {
        if ((dwHeld & (1u << nSubIndex)) == 0 || !m_keys.Lookup(CTimerRule::MakeKey(lId, nSubIndex), posTimer))
            continue;
        RemoveTimer(posTimer);
        nResult = TIMER_OK;
    }
    if (bWasPolling)
        StartPolling();
    return nResult;
}

void CTimerJob::RemoveTimer(POSITION posTimer)
{
    // GetNext moves pos on before the node is removed, because RemoveAt frees the node that posDue
    // names.
    for (POSITION pos = m_dues.GetHeadPosition(); pos != NULL;) {
        POSITION posDue = pos;
        CTimerDue* pDue = m_dues.GetNext(pos);
        if (pDue->m_posTimer == posTimer) {
            m_dues.RemoveAt(posDue);
            delete pDue;
        }
    }
    // The rule is deleted last, as its key and id are still needed to clear the map and the mask.
    CTimerRule* pRule = m_timers.GetAt(posTimer);
    m_keys.RemoveKey(pRule->m_strKey);
    NoteKey(*pRule, FALSE);
    m_timers.RemoveAt(posTimer);
    delete pRule;
}

void CTimerJob::NoteKey(const CTimerRule& rule, BOOL bHeld)
{
    const int nSubIndex = CTimerRule::SubIndexOfKey(rule.m_strKey);
    // A sub-index outside 0 to 29 has no bit, so the timer works by its key but is neither counted
    // nor deleted by id.
    if (nSubIndex < 0 || nSubIndex >= kMaxSubIndexes)
        return;
    // Held across the lookup and the store, since the map's own locking covers just one operation
    // at a time.
    CSingleLock lock(m_subIndexes.GetLock(), TRUE);
    const DWORD dwBit = 1u << nSubIndex;
    DWORD dwHeld = 0;
    m_subIndexes.Lookup(rule.m_lId, dwHeld);
    // An id with sub-indexes 0 and 2 has mask 5. Dropping 2 leaves 1, and dropping 0 leaves 0, at
    // which point the entry is removed so that the map holds no idle ids.
    dwHeld = bHeld ? (dwHeld | dwBit) : (dwHeld & ~dwBit);
    if (dwHeld != 0)
        m_subIndexes.SetAt(rule.m_lId, dwHeld);
    else
        m_subIndexes.RemoveKey(rule.m_lId);
}

DWORD CTimerJob::HeldSubIndexes(long lId) const
{
    DWORD dwHeld = 0;
    m_subIndexes.Lookup(lId, dwHeld);
    return dwHeld;
}

void CTimerJob::Dump(CString& strText)
{
    const BOOL bWasPolling = IsPolling();
    StopPolling();
    for (POSITION pos = m_dues.GetHeadPosition(); pos != NULL;) {
        const CTimerDue* pDue = m_dues.GetNext(pos);
        const CTimerRule* pRule = m_timers.GetAt(pDue->m_posTimer);
        CString strLine;
        strLine.Format("%ld;%s\n", pRule->m_lId, (LPCTSTR)pDue->m_due.Format("%d.%m.%Y;%H:%M"));
        strText += strLine;
    }
    if (bWasPolling)
        StartPolling();
}

int CTimerJob::CountTimersOfId(long lId) const
{
    int nCount = 0;
    // Each pass clears the lowest set bit: 1101 becomes 1100, 1000 and 0, which counts three.
    for (DWORD dwHeld = HeldSubIndexes(lId); dwHeld != 0; dwHeld &= dwHeld - 1)
        nCount++;
    return nCount;
}

int CTimerJob::FirstFreeSubIndex(long lId) const
{
    const DWORD dwHeld = HeldSubIndexes(lId);
    int nSubIndex = 0;
    // Mask 1011 stops at sub-index 2. The bound is tested first, so the shift stays below 30.
    while (nSubIndex < kMaxSubIndexes && (dwHeld & (1u << nSubIndex)) != 0)
        nSubIndex++;
    return nSubIndex;
}

// ---- settings ------------------------------------------------------------------------------

int CTimerJob::SetMessageChannel(UINT nMessage, HWND hWnd)
{
    // Message and window change together under the signal lock, so no signal is posted with one
    // new and one old value.
    CSingleLock lock(&m_csSignal, TRUE);
    m_nMessage = nMessage;
    m_hWnd = hWnd;
    return (nMessage == 0 || hWnd == NULL) ? TIMER_ERROR : TIMER_OK;
}

int CTimerJob::SetCallback(TimerCallback pfnCallback)
{
    // Waits for a signal being delivered on another thread; once this returns, the previous
    // callback is not called again.
    CSingleLock lock(&m_csSignal, TRUE);
    m_pfnCallback = pfnCallback;
    return pfnCallback == NULL ? TIMER_ERROR : TIMER_OK;
}

int CTimerJob::SetPollTime(int nSeconds)
{
    // Read at the start of each polling round, so a wait already under way keeps its old length.
    m_nPollSeconds = nSeconds;
    return nSeconds == 0 ? TIMER_ERROR : TIMER_OK;
}

// ---- polling -------------------------------------------------------------------------------

BOOL CTimerJob::StartPolling()
{
    CSingleLock lock(&m_csStartStop, TRUE);
    if (m_bPolling)
        return TRUE;
    if (m_bClosed || m_hStopEvent == NULL || m_hQueuedEvent == NULL || m_hClosedEvent == NULL)
        return FALSE;
    // Started before the polling thread so that queued notifications have a receiver. It keeps
    // running across later stops and starts.
    if (!m_notifier.IsRunning() && !m_notifier.Start(&NotifyBody, this, 8 * 1024, THREAD_PRIORITY_LOWEST))
        return FALSE;
    // The name makes jobs share one event object, each opening its own handle. It is created
    // auto-reset, so one set wakes one waiting thread.
    m_hSharedEvent = CreateEventA(NULL, FALSE, FALSE, kSharedEventName);
    if (m_hSharedEvent == NULL)
        return FALSE;
    // The previous stop left this event set. Without the reset, each wait would return at once and
    // the new thread would sweep without a break.
    ResetEvent(m_hStopEvent);
    // Counting from 0 would make the whole system uptime look like elapsed time, and the first
    // sweep would come without any wait.
    if (m_nLastSweep == 0)
        m_nLastSweep = GetTickCount64();
    // Set before the thread starts, because Poll leaves its loop as soon as it reads false.
    m_bPolling = true;
    if (!m_poller.Start(&PollBody, this, 32 * 1024, THREAD_PRIORITY_LOWEST)) {
        m_bPolling = false;
        CloseHandle(m_hSharedEvent);
        m_hSharedEvent = NULL;
        return FALSE;
    }
    return TRUE;
}

void CTimerJob::StopPolling(BOOL bUnloading)
{
    CSingleLock lock(&m_csStartStop, TRUE);
    if (!m_bPolling)
        return;
    // Cleared before the event is set, so that the woken thread finds the flag false and leaves.
    // The shared handle is closed after the wait because the thread waits on it.
    m_bPolling = false;
    SetEvent(m_hStopEvent);
    m_poller.Wait(bUnloading, kUnloadTimeout);
    CloseHandle(m_hSharedEvent);
    m_hSharedEvent = NULL;
}

void CTimerJob::Close(BOOL bUnloading)
{
    StopPolling(bUnloading);
    {
        // The braces release the signal lock before the wait for the notification thread, which
        // may need that lock to finish a signal; holding it would block both.
        CSingleLock lock(&m_csSignal, TRUE);
        m_bClosed = TRUE;
        m_pfnCallback = NULL;
    }
    SetEvent(m_hClosedEvent);
    CSingleLock lock(&m_csStartStop, TRUE);
    m_notifier.Wait(bUnloading, kUnloadTimeout);
}

void CTimerJob::PollBody(void* pParam) { ((CTimerJob*)pParam)->Poll(); }

void CTimerJob::Poll()
{
    while (m_bPolling) {
        // The wait runs from the previous sweep, so a thread restarted by an add or a delete
        // does not put the next sweep off by a whole interval again.
        const int nSeconds = m_nPollSeconds;
        // With 10 seconds set and the last sweep 4 seconds ago, the wait is 6 seconds; after 12
        // seconds it is 0.
        const ULONGLONG nInterval = (ULONGLONG)(nSeconds < 1 ? 1 : nSeconds) * 1000;
        const ULONGLONG nElapsed = GetTickCount64() - m_nLastSweep;
        const ULONGLONG nWait = nElapsed >= nInterval ? 0 : nInterval - nElapsed;
        // A large interval in milliseconds exceeds a DWORD, and 0xFFFFFFFF would mean an endless
        // wait, so the value is capped just below it.
        WaitForWakeUp(nWait > 0xFFFFFFF0ULL ? 0xFFFFFFF0UL : (DWORD)nWait);
        if (!m_bPolling)
            break;
        // Taken before the sweep, so the time the sweep needs counts towards the next interval.
        m_nLastSweep = GetTickCount64();
        Sweep();
    }
}

void CTimerJob::WaitForWakeUp(DWORD dwMilliseconds)
{
    const HANDLE handles[2] = {m_hStopEvent, m_hSharedEvent};
    // The result is not needed: callers test m_bPolling to tell a stop from a timeout or an
    // outside wake-up.
    WaitForMultipleObjects(2, handles, FALSE, dwMilliseconds);
}

void CTimerJob::Sweep()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    int nCount = 0;
    POSITION pos = m_dues.GetHeadPosition();
    while (pos != NULL) {
        // A stop takes effect between two dues; those not reached stay in the list for a later
        // sweep.
        if (!m_bPolling)
            return;
        const POSITION posDue = pos;
        CTimerDue* pDue = m_dues.GetAt(posDue);
        BOOL bRemove = FALSE;
        if (pDue->m_due <= now) {
            bRemove = TRUE;
            const POSITION posTimer = pDue->m_posTimer;
            CTimerRule* pRule = m_timers.GetAt(posTimer);
            POSITION posKey;
            // Signals only if the key still leads to this very timer; otherwise the due is just
            // removed.
            if (m_keys.Lookup(pRule->m_strKey, posKey) && posKey == posTimer) {
                const long lId = pRule->m_lId;
                Signal(TIMER_SIGNAL_DUE, lId, NowWithNullStatus());
                nCount++;
                COleDateTime due, occurrence;
                if (pRule->m_bRecurring && pRule->NextOccurrence(COleDateTime::GetCurrentTime(), due, occurrence)) {
                    // Appended before the walk moves on, so this sweep reaches it too.
                    m_dues.AddTail(new CTimerDue(due, posTimer));
                    QueueNotification(TIMER_SIGNAL_NEXT, lId, occurrence);
                } else {
                    // Asked while this timer still counts, so 1 means it is the last of its id. Of
                    // three timers under one id, only the last to end reports the finish.
                    if (CountTimersOfId(lId) == 1)
                        QueueNotification(TIMER_SIGNAL_FINISHED, lId, NowWithNullStatus());
                    m_keys.RemoveKey(pRule->m_strKey);
                    NoteKey(*pRule, FALSE);
                    m_timers.RemoveAt(posTimer);
                    delete pRule;
                }
            }
        }
        // The walk advances after the append, so a new due is found even when the current node was
        // the tail, and before the removal, which frees that node.
        m_dues.GetNext(pos);
        if (bRemove) {
            m_dues.RemoveAt(posDue);
            delete pDue;
        }
        if (nCount >= kSignalsBeforePause) {
            // A series far in the past catches up one occurrence per signal: let the receiver
            // breathe after every ten.
            nCount = 0;
            // A stop request ends this pause early, and the test at the top of the loop then
            // leaves the sweep.
            WaitForWakeUp(kPauseAfterSignals);
        }
    }
}

// ---- signalling ----------------------------------------------------------------------------

COleDateTime CTimerJob::NowWithNullStatus()
{
    COleDateTime now(time(NULL));
    // Changes the status alone: the record carries the current time together with the null status.
    now.SetStatus(COleDateTime::null);
    return now;
}

void CTimerJob::QueueNotification(int nType, long lId, const COleDateTime& time)
{
    try {
        // The delay is the same for each entry, so the list stays ordered by due tick and Notify
        // need look only at the head.
        m_notifications.AddTail(new CTimerNotification(nType, lId, time, GetTickCount64() + kNotificationDelay));
        SetEvent(m_hQueuedEvent);
    } catch (...) {
        // Without memory the notification is lost; the timer itself goes on.
    }
}

void CTimerJob::NotifyBody(void* pParam) { ((CTimerJob*)pParam)->Notify(); }

void CTimerJob::Notify()
{
    // When both events are set, the wait reports the lower index, so closing wins over pending
    // notifications.
    const HANDLE handles[2] = {m_hClosedEvent, m_hQueuedEvent};
    for (;;) {
        DWORD dwWait = INFINITE;
        CTimerNotification* pNext = NULL;
        {
            CSingleLock lock(m_notifications.GetLock(), TRUE);
            if (!m_notifications.IsEmpty()) {
                pNext = m_notifications.GetHead();
                const ULONGLONG nNow = GetTickCount64();
                dwWait = pNext->m_nDueTick > nNow ? (DWORD)(pNext->m_nDueTick - nNow) : 0;
            }
        }
        if (WaitForMultipleObjects(2, handles, FALSE, dwWait) == WAIT_OBJECT_0)
            return;
        // A wait above 0 ended by a new entry or by its timeout. Either way the next round works
        // out the remaining time again and delivers once it is 0.
        if (pNext == NULL || dwWait > 0)
            continue;
        // Only this thread removes notifications: the head is still pNext.
        m_notifications.RemoveHead();
        // Called without the list lock, so a slow receiver does not keep the polling thread from
        // queueing.
        Signal(pNext->m_nType, pNext->m_lId, pNext->m_time);
        delete pNext;
    }
}

void CTimerJob::Signal(int nType, long lId, const COleDateTime& time)
{
    CSingleLock lock(&m_csSignal, TRUE);
    // Tested under the lock that Close takes to set it, so a signal either finishes before Close
    // goes on or is dropped.
    if (m_bClosed)
        return;
    TimerInfo info;
    info.nSize = (uint16_t)sizeof(TimerInfo);
    info.nPadding = 0;
    info.lTimerId = (int32_t)lId;
    info.dtTime = time.m_dt;
    info.lStatus = (int32_t)time.GetStatus();
    TimerInfo* pShared = NextSharedRecord();
    *pShared = info;
    // The callback takes precedence over the window. Its record lives on this stack and ends with
    // the call, while a posted message is read later and so needs the ring record.
    if (m_pfnCallback != NULL)
        m_pfnCallback(nType, &info);
    else if (m_hWnd != NULL)
        PostMessageA(m_hWnd, m_nMessage, (WPARAM)nType, (LPARAM)pShared);
}
