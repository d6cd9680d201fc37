// The data controller's loads: its two sides (appointments and to-dos), the reload passes handed
// to CReloadPasses, and the reloads on request: ReloadNow, ReloadAll and the switch of the data
// directory.
#include "CDataController.h"

#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CDataDocument.h"
#include "CFrameBusyGuard.h"
#include "CControllerBusyGuard.h"
#include "CPollingHold.h"
#include "CReloadPasses.h"
#include "CTerminTable.h"
#include "CTimerLibrary.h"
#include "MfxFiles.h"

namespace {

CDataMainFrame* MainFrame()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? pApp->GetMainFrame() : NULL;
}

} // namespace

CDataController::EntrySide CDataController::AppointmentSide()
{
    return EntrySide{FALSE,
                     m_pAppointmentTable,
                     &m_appointmentMap,
                     &m_appointmentList,
                     &m_bAppointmentTimersCleared,
                     CDataDocument::hintAppointmentCreated,
                     CDataDocument::hintAppointmentDeleted,
                     CDataDocument::hintAppointmentChanged};
}

CDataController::EntrySide CDataController::TodoSide()
{
    return EntrySide{TRUE,
                     m_pTodoTable,
                     &m_todoMap,
                     &m_todoList,
                     &m_bTodoTimersCleared,
                     CDataDocument::hintTodoCreated,
                     CDataDocument::hintTodoDeleted,
                     CDataDocument::hintTodoChanged};
}

void CDataController::ReloadAppointments(BOOL bIgnoreBusy)
{
    EntrySide side = AppointmentSide();
    m_passes->Run(side, bIgnoreBusy);
}

void CDataController::ReloadTasks(BOOL bIgnoreBusy)
{
    EntrySide side = TodoSide();
    m_passes->Run(side, bIgnoreBusy);
}

void CDataController::NewRowCacheEpoch(BOOL bTodo)
{
    ::InterlockedIncrement(bTodo ? &m_nTodoRowsEpoch : &m_nAppointmentRowsEpoch);
    (bTodo ? m_todoRows : m_appointmentRows).Empty();
}

void CDataController::ResetFileTime(BOOL bTodo) { m_passes->ResetStamp(bTodo); }

LONG CDataController::GetLockedSlices() const { return m_passes->GetLockedSlices(); }

void CDataController::SetPassReadHook(std::function<BOOL(long)> hook) { m_passes->SetReadHook(std::move(hook)); }

// ---- reloading on request ------------------------------------------------------------------------

void CDataController::ReloadNow()
{
    // Every pass reads the table from the top again.
    m_passes->NewResumeEpoch();
    ResetFileTime(FALSE);
    ResetFileTime(TRUE);
    if (m_pUpdateThread == NULL)
        return;
    // A wake-up that begins after this one has read the reset stamps.
    const LONG nBegun = m_nUpdateCyclesStarted;
    WakeUpdateThread();
    for (int i = 0; i < m_timings.nReloadNowPolls; ++i) {
        if (m_nUpdateCyclesDone > nBegun && m_nReloading == 0)
            break;
        ::Sleep(m_timings.dwReloadNowPoll);
    }
    // The views read the day index next: the series the pass found are spread first.
    AwaitQueuedSeries();
}

void CDataController::ForgetEntries(BOOL bAppointments, BOOL bTodos)
{
    // A stopped pass's state is of the entries that go (and of the old filter or directory).
    m_passes->NewResumeEpoch();
    // A timer exists only for an entry a map holds: nothing would bring the timer of an entry
    // that is not loaded again (deleted or changed by another station, or outside the new filter)
    // in step with its row. The full load that follows registers the timers of the entries it
    // loads. Deleted while the job's polling is held: each delete would stop and start a polling
    // thread (minutes for a table of 30,000 entries), and a reminder that falls due meanwhile
    // would be signalled before its timer goes and again once it is registered anew.
    CPollingHold polling(*this, (bTodos && !m_todoMap.IsEmpty()) || (bAppointments && !m_appointmentMap.IsEmpty()));
    if (bTodos) {
        for (const CItemVersionRef& key : m_todoMap.GetKeys())
            m_pTimers->Delete(m_nTimerJob, key->GetRecordId());
        m_bTodoTimersCleared = TRUE;
        m_todoMap.DeleteAllValues();
        NewRowCacheEpoch(TRUE);
    }
    if (bAppointments) {
        for (const CItemVersionRef& key : m_appointmentMap.GetKeys())
            m_pTimers->Delete(m_nTimerJob, key->GetRecordId());
        m_bAppointmentTimersCleared = TRUE;
        m_appointmentMap.DeleteAllValues();
        m_dayIndex.DeleteAllValues();
        NewRowCacheEpoch(FALSE);
    }
}

void CDataController::ReloadAll()
{
    CFrameBusyGuard frameBusy(MainFrame());
    // Raised before waiting (as EnterBusy), so that no pass of the update thread begins while
    // this thread loads.
    EnterBusy();
    CControllerBusyGuard busy(*this);
    {
        // Every timer goes and the loaded entries' come again with the job's polling held, as a
        // filter change and a switch of the directory change them: a reminder that falls due
        // meanwhile (or fell due and was not signalled yet) is signalled once, after the load.
        CPollingHold polling(*this);
        ForgetEntries(TRUE, TRUE);
        ReloadAppointments(TRUE);
        ReloadTasks(TRUE);
    }
    UpdateViews(CDataDocument::hintReloaded, NULL);
}

void CDataController::RefreshViews()
{
    UpdateViews(CDataDocument::hintPeriodicRefresh, NULL);
}

namespace {

// TRUE when the folder (or file) lies in the directory or below it (both full paths; case and the kind of
// slash do not count).
BOOL IsInDirectory(const CString& strFolder, const CString& strDirectory)
{
    CString strInner = MfxFullPath(strFolder);
    CString strOuter = MfxFullPath(strDirectory);
    strInner.Replace('/', '\\');
    strOuter.Replace('/', '\\');
    if (strInner.Right(1) != "\\")
        strInner += "\\";
    if (strOuter.Right(1) != "\\")
        strOuter += "\\";
    return strInner.GetLength() >= strOuter.GetLength() &&
           strInner.Left(strOuter.GetLength()).CompareNoCase(strOuter) == 0;
}

} // namespace

void CDataController::SetDataPath(LPCTSTR lpszDataPath)
{
    if (lpszDataPath == NULL || !MfxFileExists(lpszDataPath))
        return;
    CPollingHold polling(*this);
    {
        CFrameBusyGuard frameBusy(MainFrame());
        EnterBusy();
        CControllerBusyGuard busy(*this);
        CloseDialogTables();
        if (m_pAppointmentTable != NULL)
            m_pAppointmentTable->Close();
        if (m_pTodoTable != NULL)
            m_pTodoTable->Close();
        const CString strOldPath = m_strDataPath;
        m_strDataPath = MfxFullPath(lpszDataPath);
        if (m_strDataPath.Right(1) != "\\" && m_strDataPath.Right(1) != "/")
            m_strDataPath += "\\";
        ++m_nDataPathEpoch;
        // The report project last chosen in the old directory (or below it) belongs to that
        // directory: kept, the next report would offer it and write its output there. The next
        // report offers the new directory instead; a folder elsewhere stays, and so does the project
        // when the directory named is the one already in use.
        CDataApplication* pApp = CDataApplication::Get();
        if (CAppSettings* pSettings = pApp != NULL ? pApp->GetSettings() : NULL)
            if (!strOldPath.IsEmpty() && strOldPath.CompareNoCase(m_strDataPath) != 0 &&
                !pSettings->m_strDefPrnPath.IsEmpty() && IsInDirectory(pSettings->m_strDefPrnPath, strOldPath))
                pSettings->m_strDefPrnPath.Empty();
        // The entries of the old directory go, and their reminders with them (also what the main
        // frame keeps of those that fell due, and, when the directory is another one, their
        // windows: nothing of the new directory is answered through a window of the old one).
        ForgetEntries(TRUE, TRUE);
        if (CDataMainFrame* pFrame = MainFrame())
            pFrame->ForgetReminders();
        if (strOldPath.CompareNoCase(m_strDataPath) != 0)
            CloseReminderWindows();
        m_appointmentList.RemoveAll();
        m_todoList.RemoveAll();
        ResetFileTime(FALSE);
        ResetFileTime(TRUE);
        OpenTables(m_strDataPath);
        ReloadAppointments(TRUE);
        ReloadTasks(TRUE);
    }
}
