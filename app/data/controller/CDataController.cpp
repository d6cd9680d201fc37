// The data controller's construction, start and shut-down, its threads, the busy counter and the
// user and rights members, and the reminder results handed to CReminderResults. Registration and
// reading: CDataControllerItems.cpp; the reloads: CDataControllerLoad.cpp (the passes themselves:
// CReloadPasses); the reminder timers: CDataControllerTimers.cpp.
#include "CDataController.h"

#include <string.h>

#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CDataMainFrame.h"
#include "CDataMultiReminderWindow.h"
#include "CDataReminderWindow.h"
#include "CDbSession.h"
#include "CMfxUiQueue.h"
#include "CReloadPasses.h"
#include "CTerminTable.h"
#include "CTimerLibrary.h"
#include "DbTableDef.h"
#include "MfxFiles.h"

namespace {

// The timer job's poll interval, in seconds.
const int kTimerPollSeconds = 30;

// Tests shorten the timer job's poll (OX_TEST_TIMER_POLL, seconds).
int TimerPollSeconds()
{
    char szValue[16];
    if (::GetEnvironmentVariableA("OX_TEST_TIMER_POLL", szValue, sizeof(szValue)) != 0) {
        const int n = atoi(szValue);
        if (n > 0)
            return n;
    }
    return kTimerPollSeconds;
}
// The program's waits; tests shorten the update thread's interval (OX_TEST_RELOAD_INTERVAL,
// milliseconds), so that another station's change reaches a running program in a test's time.
CControllerTimings ProgramTimings()
{
    CControllerTimings timings;
    char szValue[16];
    if (::GetEnvironmentVariableA("OX_TEST_RELOAD_INTERVAL", szValue, sizeof(szValue)) != 0) {
        const long n = atol(szValue);
        if (n > 0)
            timings.dwUpdateInterval = (DWORD)n;
    }
    return timings;
}

// The update event's name, with the id of the thread that makes it.
const char kUpdateEventFormat[] = "OXUpdateSignal1_%ld";

// The rights text's positions and the bits they set.
const struct {
    int nPosition;
    DWORD nBit;
} kRightPositions[] = {{4, CDataController::kRightDelegate},
                       {5, CDataController::kRightFilterOthers},
                       {6, CDataController::kRightReserved},
                       {7, CDataController::kRightManageOthers}};

COleDateTime NullDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

} // namespace

CDataController::CDataController(LPCTSTR lpszDataPath, LPCTSTR lpszCurrentUser, CTimerLibrary* pTimers,
                                 const CControllerTimings* pTimings, BOOL bLoadBehind, BOOL bHoldFirstLoad)
    : m_strDataPath(lpszDataPath), m_pSession(NULL),
      m_pAppointmentTable(NULL), m_pTodoTable(NULL), m_dayIndex(100000), m_appointmentMap(1000), m_todoMap(1000),
      m_appointmentList(1000), m_todoList(1000), m_strCurrentUser(lpszCurrentUser), m_nRights(0), m_nTimerJob(0),
      m_dueMap(10), m_bStop(FALSE), m_nBusy(0), m_nAppointmentLinkRecord(0),
      m_nTodoLinkRecord(0), m_bNotStatus(FALSE), m_dtFirstFrom(NullDate()), m_dtFirstTo(NullDate()),
      m_bNotTodoState(FALSE), m_dtLastFrom(NullDate()), m_dtLastTo(NullDate()), m_bAppointmentTimersCleared(FALSE),
      m_bTodoTimersCleared(FALSE), m_reminderWindows(10), m_pCollectiveReminder(NULL), m_pUpdateThread(NULL),
      m_hUpdateEvent(NULL), m_hStopEvent(::CreateEventA(NULL, TRUE, FALSE, NULL)), m_nReloading(0),
      m_bLoadBehind(bLoadBehind), m_bFirstLoadDone(TRUE), m_hFirstLoadDone(::CreateEventA(NULL, TRUE, TRUE, NULL)),
      m_bEntriesLoaded(TRUE), m_nUpdateThreadId(0), m_nUpdateCyclesStarted(0), m_nUpdateCyclesDone(0),
      m_timings(pTimings != NULL ? *pTimings : ProgramTimings()), m_pTimers(pTimers != NULL ? pTimers : CTimerLibrary::GetDefault()),
      m_nOccurrencesInHand(0), m_bOccurrenceThreadRuns(FALSE), m_pOccurrenceThread(NULL),
      m_hOccurrencesDone(::CreateEventA(NULL, TRUE, TRUE, NULL)), m_hOccurrenceWork(::CreateEventA(NULL, FALSE, FALSE, NULL)),
      m_passes(new CReloadPasses(*this)), m_reminders(*this)
{
    m_hFirstLoadGate = bLoadBehind && bHoldFirstLoad ? ::CreateEventA(NULL, TRUE, FALSE, NULL) : NULL;
    // Absolute from the start: the tables, their side files and the dialogs' table instances are
    // opened again later, when a file dialog may have moved the current directory.
    m_strDataPath = MfxFullPath(m_strDataPath);
    if (!m_strDataPath.IsEmpty() && m_strDataPath.Right(1) != "\\" && m_strDataPath.Right(1) != "/")
        m_strDataPath += "\\";
    Initialize();
}

void CDataController::Initialize()
{
    // Reports of other threads reach this (the user-interface) thread through the queue's window.
    CMfxUiQueue::Attach();
    m_pSession = new CDbSession;
    m_pAppointmentTable = new CTerminTable(m_pSession, TRUE);
    m_pTodoTable = new CTerminTable(m_pSession, TRUE);
    if (!OpenTables(m_strDataPath)) {
        CDataApplication* pApp = CDataApplication::Get();
        CDataMainFrame* pFrame = pApp != NULL ? pApp->GetMainFrame() : NULL;
        HWND hMain = pFrame != NULL ? pFrame->GetFrameWindow() : NULL;
        if (hMain != NULL)
            ::PostMessageA(hMain, WM_CLOSE, 0, 0);
        return;
    }
    m_pAppointmentTable->SetUserName(m_strCurrentUser);
    m_pTodoTable->SetUserName(m_strCurrentUser);
    SetRights(GetSettingsRights());
    {
        CSingleLock lock(&m_filterUserLock, TRUE);
        m_strFilterUser = m_strCurrentUser;
    }

    m_nTimerJob = m_pTimers->JobOpen();
    m_pTimers->SetPollTime(m_nTimerJob, TimerPollSeconds());
    m_pTimers->SetMessageCallback(m_nTimerJob, TimerMessageCallback);
    RegisterTimerCallback(this);
    // The job is new: the first loads need not delete timers before they register them.
    m_bAppointmentTimersCleared = m_bTodoTimersCleared = TRUE;
    LoadResourceList(m_resources);
    LoadLinkedApplications();

    if (!m_bLoadBehind) {
        ReloadAppointments();
        ReloadTasks();
        BeginPolling();
    }
    m_nBusy = 0;

    CString strEvent;
    strEvent.Format(kUpdateEventFormat, (long)::GetCurrentThreadId());
    m_hUpdateEvent = ::CreateEventA(NULL, FALSE, FALSE, strEvent);
    if (m_bLoadBehind) {
        // The load counts as a reload pass from now on: whoever raises the busy counter waits
        // for it, and nobody sees the collections before it has ended.
        ::InterlockedIncrement(&m_nReloading);
        m_bEntriesLoaded = FALSE;
        ::InterlockedExchange(&m_bFirstLoadDone, FALSE);
        ::ResetEvent(m_hFirstLoadDone);
    }
    StartUpdateThread();
    if (m_bLoadBehind && m_pUpdateThread == NULL) {
        // No thread to load behind the start: the load runs here.
        RunFirstLoad();
        AwaitFirstLoad();
    }
}

void CDataController::RunFirstLoad()
{
    // The start's load runs at the priority it had on the user-interface thread; the thread goes
    // back to its lowest priority for its waits and passes.
    const HANDLE hThread = ::GetCurrentThread();
    const int nPriority = ::GetThreadPriority(hThread);
    if (m_pUpdateThread != NULL && ::GetCurrentThreadId() == m_nUpdateThreadId)
        ::SetThreadPriority(hThread, THREAD_PRIORITY_NORMAL);
    try {
        // (A controller that ended while its load was held loads nothing.)
        if (!m_bStop)
            ReloadAppointments(TRUE);
        if (!m_bStop)
            ReloadTasks(TRUE);
    } catch (CException* e) {
        // An engine failure ends the load here; the update thread's next wake-up loads the rest
        // (an empty map gets the full load again).
        e->Delete();
    }
    // A controller that ends meanwhile has stopped the polling for good (BeginPolling starts
    // nothing then).
    if (!m_bStop)
        BeginPolling();
    // Done before it stops counting as a pass: whoever waited for the passes to end (EnterBusy)
    // finds the load done.
    ::InterlockedExchange(&m_bFirstLoadDone, TRUE);
    ::SetEvent(m_hFirstLoadDone);
    ::InterlockedDecrement(&m_nReloading);
    if (::GetThreadPriority(hThread) != nPriority)
        ::SetThreadPriority(hThread, nPriority);
}

void CDataController::OpenFirstLoadGate()
{
    if (m_hFirstLoadGate != NULL)
        ::SetEvent(m_hFirstLoadGate);
}

void CDataController::AwaitFirstLoad()
{
    if (m_bFirstLoadDone == 0 && ::GetCurrentThreadId() != m_nUpdateThreadId) {
        OpenFirstLoadGate();
        // Messages sent by other threads are answered meanwhile (a thread that waits for this
        // one waits no longer than the load); posted ones stay for the message loop.
        while (::MsgWaitForMultipleObjects(1, &m_hFirstLoadDone, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
            MSG msg;
            ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
    if (m_bFirstLoadDone != 0 && CMfxUiQueue::IsUiThread())
        m_bEntriesLoaded = TRUE;
}

CDataController::~CDataController()
{
    EndPolling();
    ::InterlockedExchange(&m_bStop, TRUE);
    // (A held first load is let go here: it loads nothing now that the controller stops.)
    EnterBusy();
    StopThreads();
    if (m_nTimerJob > 0) {
        m_pTimers->JobClose(m_nTimerJob);
        m_nTimerJob = 0;
    }
    // The job signals nothing from now on.
    RegisterTimerCallback(NULL, this);
    if (m_hUpdateEvent != NULL) {
        ::CloseHandle(m_hUpdateEvent);
        m_hUpdateEvent = NULL;
    }
    if (m_hStopEvent != NULL) {
        ::CloseHandle(m_hStopEvent);
        m_hStopEvent = NULL;
    }
    if (m_hFirstLoadDone != NULL) {
        ::CloseHandle(m_hFirstLoadDone);
        m_hFirstLoadDone = NULL;
    }
    if (m_hFirstLoadGate != NULL) {
        ::CloseHandle(m_hFirstLoadGate);
        m_hFirstLoadGate = NULL;
    }
    CDataApplication* pApp = CDataApplication::Get();
    if (CAppSettings* pSettings = pApp != NULL ? pApp->GetSettings() : NULL)
        pSettings->m_strFilterUser = GetFilterUser();
    // The collective reminder window and its window go.
    CDataMultiReminderWindow* pCollective = m_pCollectiveReminder;
    m_pCollectiveReminder = NULL;
    CReminderWindowLife::Discard(pCollective);

    try {
        CloseDialogTables();
        delete m_pTodoTable;
        m_pTodoTable = NULL;
        delete m_pAppointmentTable;
        m_pAppointmentTable = NULL;
        if (m_pSession != NULL)
            m_pSession->Close();
    } catch (CException* e) {
        e->Delete();
    }
    delete m_pSession;
    m_pSession = NULL;
    if (m_hOccurrencesDone != NULL)
        ::CloseHandle(m_hOccurrencesDone);
    if (m_hOccurrenceWork != NULL)
        ::CloseHandle(m_hOccurrenceWork);
    if (m_hSeriesFinished != NULL)
        ::CloseHandle(m_hSeriesFinished);
    CloseReminderWindows();
    // The walks, then the collections go with the members: the maps first, the day index (which
    // holds the last references of the keys) last.
}

BOOL CDataController::OpenTables(LPCTSTR lpszDataPath)
{
    if (m_pAppointmentTable == NULL || m_pTodoTable == NULL)
        return FALSE;
    if (m_pAppointmentTable->OpenMain(lpszDataPath, 0, 0, 1) == DB_OPEN_FAILED)
        return FALSE;
    return m_pTodoTable->OpenMain(lpszDataPath, 0, 0, 1) != DB_OPEN_FAILED;
}

BOOL CDataController::IsOpen() const
{
    return m_pSession != NULL && m_pAppointmentTable != NULL && m_pTodoTable != NULL && m_pAppointmentTable->IsOpen() &&
           m_pTodoTable->IsOpen();
}

// ---- user and rights -------------------------------------------------------------------------------

CString CDataController::GetSettingsRights() const
{
    CDataApplication* pApp = CDataApplication::Get();
    CAppSettings* pSettings = pApp != NULL ? pApp->GetSettings() : NULL;
    return pSettings != NULL ? pSettings->m_strCurrentRights : CString();
}

void CDataController::SetRights(LPCTSTR lpszRights)
{
    const CString strRights = lpszRights != NULL ? lpszRights : "";
    // A damaged text (a character that is neither T nor F) grants nothing.
    for (int i = 0; i < strRights.GetLength(); ++i)
        if (strchr("TFtf", strRights[i]) == NULL)
            return;
    for (const auto& position : kRightPositions)
        if (position.nPosition < strRights.GetLength() && strRights[position.nPosition] == 'T')
            m_nRights |= position.nBit;
}

CString CDataController::GetCurrentUser() const
{
    CSingleLock lock(&m_currentUserLock, TRUE);
    return m_strCurrentUser;
}

void CDataController::SetCurrentUser(LPCTSTR lpszUser)
{
    const CString strUser = lpszUser != NULL ? lpszUser : "";
    {
        CSingleLock lock(&m_currentUserLock, TRUE);
        m_strCurrentUser = strUser;
    }
    if (m_pAppointmentTable != NULL)
        m_pAppointmentTable->SetUserName(strUser);
    if (m_pTodoTable != NULL)
        m_pTodoTable->SetUserName(strUser);
    // The rows kept show the private subjects the user before could see.
    NewRowCacheEpoch(FALSE);
    NewRowCacheEpoch(TRUE);
}

CString CDataController::GetFilterUser() const
{
    CSingleLock lock(&m_filterUserLock, TRUE);
    return m_strFilterUser;
}

void CDataController::GetResourceNames(CStringList& names) const
{
    names.RemoveAll();
    names.AddTail(const_cast<CStringList*>(&m_resources));
}

// ---- the busy counter ----------------------------------------------------------------------------

void CDataController::EnterBusy()
{
    OpenFirstLoadGate();
    ::InterlockedIncrement(&m_nBusy);
    for (int i = 0; i < m_timings.nBusyPolls && m_nReloading != 0; ++i)
        ::Sleep(m_timings.dwBusyPoll);
}

void CDataController::WaitIdleEnterBusy()
{
    OpenFirstLoadGate();
    for (int i = 0; i < m_timings.nBusyPolls && m_nReloading != 0; ++i)
        ::Sleep(m_timings.dwBusyPoll);
    ::InterlockedIncrement(&m_nBusy);
}

void CDataController::PauseReminderPolling(BOOL bPause)
{
    if (bPause)
        HoldPolling();
    else
        ReleasePolling();
}

// ---- the timer job's polling -----------------------------------------------------------------------

void CDataController::HoldPolling()
{
    CSingleLock lock(&m_pollingLock, TRUE);
    if (m_nPollingHolds++ == 0 && m_bPollingOn)
        m_pTimers->StopPolling(m_nTimerJob);
}

void CDataController::ReleasePolling()
{
    CSingleLock lock(&m_pollingLock, TRUE);
    if (m_nPollingHolds > 0 && --m_nPollingHolds == 0 && m_bPollingOn)
        m_pTimers->StartPolling(m_nTimerJob);
}

BOOL CDataController::IsPolling() const
{
    CSingleLock lock(&m_pollingLock, TRUE);
    return m_bPollingOn && m_nPollingHolds == 0;
}

void CDataController::BeginPolling()
{
    CSingleLock lock(&m_pollingLock, TRUE);
    if (m_bPollingEnded || m_bPollingOn)
        return;
    m_bPollingOn = TRUE;
    if (m_nPollingHolds == 0)
        m_pTimers->StartPolling(m_nTimerJob);
}

void CDataController::EndPolling()
{
    CSingleLock lock(&m_pollingLock, TRUE);
    m_bPollingEnded = TRUE;
    m_bPollingOn = FALSE;
    // (also when the job never polled, and for a job that was never opened)
    m_pTimers->StopPolling(m_nTimerJob);
}

void CDataController::Pause(DWORD dwMilliseconds) const
{
    if (dwMilliseconds > 0)
        ::Sleep(dwMilliseconds);
}

// ---- the update thread ---------------------------------------------------------------------------

void CDataController::WakeUpdateThread()
{
    OpenFirstLoadGate();
    if (m_hUpdateEvent != NULL)
        ::SetEvent(m_hUpdateEvent);
}

void CDataController::StartUpdateThread()
{
    // The thread object stays until the destructor has waited for the thread.
    m_pUpdateThread = AfxBeginThread(ReloadWorker, this, THREAD_PRIORITY_LOWEST, 0, CREATE_SUSPENDED);
    if (m_pUpdateThread == NULL)
        return;
    m_pUpdateThread->m_bAutoDelete = FALSE;
    m_nUpdateThreadId = m_pUpdateThread->m_nThreadID;
    m_pUpdateThread->ResumeThread();
}

UINT CDataController::ReloadWorker(LPVOID pParam)
{
    CDataController* pThis = (CDataController*)pParam;
    pThis->m_nUpdateThreadId = ::GetCurrentThreadId();
    if (pThis->m_bFirstLoadDone == 0) {
        // A held load waits until it is asked for, or until the controller ends (it then loads
        // nothing and still reports its end to whoever waits for it).
        const HANDLE gate[2] = {pThis->m_hFirstLoadGate, pThis->m_hStopEvent};
        if (gate[0] != NULL)
            ::WaitForMultipleObjects(gate[1] != NULL ? 2 : 1, gate, FALSE, INFINITE);
        pThis->RunFirstLoad();
    }
    for (;;) {
        const HANDLE events[2] = {pThis->m_hUpdateEvent, pThis->m_hStopEvent};
        ::WaitForMultipleObjects(pThis->m_hStopEvent != NULL ? 2 : 1, events, FALSE, pThis->m_timings.dwUpdateInterval);
        ::InterlockedIncrement(&pThis->m_nReloading);
        const LONG nCycle = ::InterlockedIncrement(&pThis->m_nUpdateCyclesStarted);
        // (a call that waits for this wake-up's passes gets their reports: its own work)
        CMfxUiErrand::Ref waitingCall;
        {
            CSingleLock lock(&pThis->m_waitingCallLock, TRUE);
            waitingCall = pThis->m_waitingCall;
        }
        CMfxUiErrand::Doing doing(waitingCall);
        struct AwaitedEnd {
            CDataController* pThis;
            const CMfxUiErrand::Ref& waitingCall;
            LONG nCycle;
            // The wake-up the call waits for has ended: the call's errand is done.
            ~AwaitedEnd()
            {
                if (!waitingCall)
                    return;
                CSingleLock lock(&pThis->m_waitingCallLock, TRUE);
                if (pThis->m_waitingCall == waitingCall && nCycle > pThis->m_nWaitingCallFrom)
                    pThis->m_waitingCall.reset();
            }
        } awaited{pThis, waitingCall, nCycle};
        if (!pThis->m_bStop) {
            try {
                if (pThis->m_nBusy == 0) {
                    pThis->ReloadAppointments();
                    if (!pThis->m_bStop && pThis->m_nBusy == 0)
                        pThis->ReloadTasks();
                }
            } catch (CException* e) {
                // An engine failure ends this pass; its stamp stays, so the next wake-up tries
                // again.
                e->Delete();
            }
        }
        ::InterlockedDecrement(&pThis->m_nReloading);
        ::InterlockedIncrement(&pThis->m_nUpdateCyclesDone);
        if (pThis->m_bStop)
            return 0;
    }
}

void CDataController::StopThreads()
{
    // The stop flag is set: the update thread leaves its pass at the next row, or wakes now. (Its
    // stop event is the controller's own: the named update event is shared by every controller
    // that a thread makes, and setting it may wake another one's thread.)
    // The stop event also ends the occurrence thread's wait for more work.
    if (m_hStopEvent != NULL)
        ::SetEvent(m_hStopEvent);
    if (m_pUpdateThread != NULL) {
        ::WaitForSingleObject(m_pUpdateThread->m_hThread, INFINITE);
        delete m_pUpdateThread;
        m_pUpdateThread = NULL;
    }
    // The occurrence thread stops after its current days and drops the series left.
    WaitForOccurrences(INFINITE);
    // The thread is waited for outside the lock: one that woke from its wait for more work takes
    // the lock before it ends.
    CWinThread* pThread;
    {
        CSingleLock lock(&m_occurrenceLock, TRUE);
        pThread = m_pOccurrenceThread;
        m_pOccurrenceThread = NULL;
    }
    if (pThread != NULL) {
        ::WaitForSingleObject(pThread->m_hThread, INFINITE);
        delete pThread;
    }
}

// ---- the occurrence thread -------------------------------------------------------------------------

int CDataController::GetPendingOccurrenceSeries()
{
    CSingleLock lock(&m_occurrenceLock, TRUE);
    return (int)m_occurrenceQueue.size() + m_nOccurrencesInHand;
}

BOOL CDataController::WaitForOccurrences(DWORD dwMilliseconds)
{
    return m_hOccurrencesDone == NULL || ::WaitForSingleObject(m_hOccurrencesDone, dwMilliseconds) == WAIT_OBJECT_0;
}

void CDataController::AwaitQueuedSeries()
{
    CSingleLock lock(&m_occurrenceLock, TRUE);
    const LONGLONG nQueued = m_nSeriesQueued;
    while (m_nSeriesFinished < nQueued && m_hSeriesFinished != NULL) {
        // Reset under the lock: the thread counts and sets it under the same lock, so no finish
        // goes unseen.
        ::ResetEvent(m_hSeriesFinished);
        lock.Unlock();
        ::WaitForSingleObject(m_hSeriesFinished, INFINITE);
        lock.Lock();
    }
}

// ---- reminder results (CReminderResults) ----------------------------------------------------------

int CDataController::AcknowledgeReminder(long nRecordId, BOOL bRemoveOnly, const CDataAppointment* pDue)
{
    return m_reminders.AcknowledgeReminder(nRecordId, bRemoveOnly, pDue);
}

BOOL CDataController::ReadEntryOfId(long nRecordId, CDataAppointment& record, BOOL& bTodo)
{
    return m_reminders.ReadEntryOfId(nRecordId, record, bTodo);
}

int CDataController::ReadDueReminder(long nDueId, CDataAppointment& record, long& nShownId, long& nFiredId,
                                    BOOL bReportFailure, CDataAppointment* pFiredRow)
{
    return m_reminders.ReadDueReminder(nDueId, record, nShownId, nFiredId, bReportFailure, pFiredRow);
}

BOOL CDataController::PostponeReminder(LPCTSTR lpszRecordId, const CDataAppointment& reminder,
                                       const COleDateTimeSpan& span, long nCopyId, CDataAppointment* pShown)
{
    return m_reminders.PostponeReminder(lpszRecordId, reminder, span, nCopyId, pShown);
}

BOOL CDataController::MoveItemBySpan(LPCTSTR lpszRecordId, const CDataAppointment& record, const COleDateTimeSpan& span)
{
    return m_reminders.MoveItemBySpan(lpszRecordId, record, span);
}

BOOL CDataController::SetNextOccurrence(long nRecordId, const COleDateTime& next, const CDataAppointment* pDue)
{
    return m_reminders.SetNextOccurrence(nRecordId, next, pDue);
}

BOOL CDataController::SettleSeriesDate(long nRecordId, const COleDateTime& answered, BOOL bAcknowledgeLast)
{
    return m_reminders.SettleSeriesDate(nRecordId, answered, bAcknowledgeLast);
}

int CDataController::PostponeReminders() { return m_reminders.PostponeReminders(); }
