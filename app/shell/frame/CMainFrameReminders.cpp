// The main frame's reminder handlers: a due reminder runs the entry's automatic action and opens
// its reminder window (or hands it to the collective window); the windows' results acknowledge,
// postpone, move, edit or delete the entry through the data controller.
#include "CMainFrame.h"

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "ActionJob.h"
#include "CAppSettings.h"
#include "CDataController.h"
#include "CDataMultiReminderWindow.h"
#include "CLinkedApplication.h"
#include "CMultiReminderDialog.h"
#include "COrvexApp.h"
#include "CReminderDialog.h"
#include "CTerminTable.h"
#include "DataStrings.h"
#include "MfxMessageBox.h"
#include "MfxWindows.h"
#include "ReminderLinks.h"
#include "ReminderResource.h"

#include <stdio.h>

namespace {

// Tests name a file (OX_TEST_REMINDER_LOG) that gets a line "<signal> <id>" once a timer signal of
// an entry has been handled: "finished" (closing its window then acknowledges it), "next" (a
// series' next occurrence is known); and "dropped <id>" once a waiting reminder has gone because
// its row no longer falls due as it did.
void LogReminderSignal(const char* pszSignal, long nId)
{
    char szLog[MAX_PATH];
    if (::GetEnvironmentVariableA("OX_TEST_REMINDER_LOG", szLog, MAX_PATH) == 0)
        return;
    FILE* f = fopen(szLog, "a");
    if (f != NULL) {
        fprintf(f, "%s %ld\n", pszSignal, nId);
        fclose(f);
    }
}

// The record id as the table stores it (ten digits).
CString StoredId(long nId)
{
    CString strId;
    strId.Format("%010ld", nId);
    return strId;
}

void PumpWaiting()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Raises the frame's and the controller's busy counters for the handler's run.
class CReminderBusy {
public:
    CReminderBusy(volatile LONG* pFrameCounter, CDataController* pController)
        : m_pFrameCounter(pFrameCounter), m_pController(pController)
    {
        ::InterlockedIncrement(m_pFrameCounter);
        m_pController->EnterBusy();
    }
    ~CReminderBusy()
    {
        m_pController->LeaveBusy();
        ::InterlockedDecrement(m_pFrameCounter);
    }

private:
    volatile LONG* m_pFrameCounter;
    CDataController* m_pController;
};

CReminderDialog* FindWindowOf(CDataController* pController, DWORD nId)
{
    CDataController::CReminderWindowMap& map = pController->GetReminderWindows();
    CSingleLock lock(map.GetLock(), TRUE);
    CDataReminderWindow* pWindow = NULL;
    return map.Lookup(nId, pWindow) ? dynamic_cast<CReminderDialog*>(pWindow) : NULL;
}

// The window that shows the reminder of the postponement copy of the id (kept under its entry's
// id, with the copy's id as the fired one).
CReminderDialog* FindWindowOfCopy(CDataController* pController, long nCopyId)
{
    CArray<DWORD, DWORD> ids;
    CArray<CDataReminderWindow*, CDataReminderWindow*> windows;
    pController->GetReminderWindows().GetSnapshot(ids, windows);
    for (INT_PTR i = 0; i < windows.GetSize(); ++i) {
        CReminderDialog* pDialog = dynamic_cast<CReminderDialog*>(windows[i]);
        if (pDialog != NULL && pDialog->m_nOriginalId == nCopyId)
            return pDialog;
    }
    return NULL;
}

// The window that shows the reminder whose timer fired under the id: the entry's own window, or
// its entry's window showing the postponement copy of that id.
CReminderDialog* WindowShowing(CDataController* pController, long nFiredId)
{
    CReminderDialog* pDialog = FindWindowOf(pController, (DWORD)nFiredId);
    if (pDialog != NULL && pDialog->m_nOriginalId == 0)
        return pDialog;
    return FindWindowOfCopy(pController, nFiredId);
}

// (OX_TEST_REFUSED_REMINDER_WINDOW "<id>[:<count>]": the window of the reminder due under the id
// cannot be made the first <count> times, 1 unless given, as when the system has no room for it;
// "<id>@<file>": as long as the file exists)
BOOL ReminderWindowRefused(long nDueId)
{
    static long s_nId = -1, s_nLeft = 0;
    static char s_szWhile[MAX_PATH] = "";
    if (s_nId < 0) {
        char szValue[MAX_PATH + 32] = "";
        s_nId = 0;
        const DWORD dwLength = ::GetEnvironmentVariableA("OX_TEST_REFUSED_REMINDER_WINDOW", szValue, sizeof szValue);
        if (dwLength > 0 && dwLength < sizeof szValue) {
            s_nId = atol(szValue);
            const char* pszWhile = strchr(szValue, '@');
            const char* pszCount = strchr(szValue, ':');
            if (pszWhile != NULL)
                lstrcpynA(s_szWhile, pszWhile + 1, sizeof s_szWhile);
            else
                s_nLeft = pszCount != NULL ? atol(pszCount + 1) : 1;
        }
    }
    if (s_nId == 0 || nDueId != s_nId)
        return FALSE;
    if (s_szWhile[0] != '\0')
        return ::GetFileAttributesA(s_szWhile) != INVALID_FILE_ATTRIBUTES;
    if (s_nLeft <= 0)
        return FALSE;
    --s_nLeft;
    return TRUE;
}

// Looks the id up again, removes the entry and lets its window go (deleted once nothing holds it).
void RemoveWindowOf(CDataController* pController, DWORD nId)
{
    pController->DiscardReminderWindow(nId);
}

// Whether the entry's row is still in the table (the to-do instance for ids of the to-do map).
BOOL RowExists(CDataController* pController, long nId)
{
    CTerminTable* pTable =
        pController->GetTaskMap().Find(nId) ? pController->GetTaskTable() : pController->GetAppointmentTable();
    return pTable != NULL && pTable->FindRecordById(StoredId(nId)) > 0;
}

// The frame's own follow-up of REMINDER_EDIT, posted to itself with the record id as lParam (a
// window sends its codes with a pointer to the id instead).
const WPARAM kEditQueued = 0x100;

// Opens the entry's dialog (the to-do dialog for ids of the to-do map).
void EditEntryOf(CDataController* pController, long nId)
{
    PumpWaiting();
    if (pController->GetTaskMap().Find(nId))
        pController->EditTask(StoredId(nId));
    else
        pController->EditAppointment(StoredId(nId));
}

// Whether the window shows a date of its entry's series (not a postponement copy's due).
BOOL ShowsSeriesDate(const CReminderDialog* pDialog)
{
    return pDialog->m_nOriginalId == 0 && pDialog->m_record.m_bSeries;
}

// Whether the answer would change the entry's row (a single entry's close before its timer ended
// writes nothing).
BOOL AnswerChangesRow(int nCode, const CReminderDialog* pDialog)
{
    switch (nCode) {
    case REMINDER_CLOSE:
        return pDialog->m_bTimerFinished || ShowsSeriesDate(pDialog);
    case REMINDER_POSTPONE:
    case REMINDER_EDIT:
    case REMINDER_MOVE:
    case REMINDER_DELETE:
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- collective mode ----

// The collective reminder window while the controller has one.
CMultiReminderDialog* CollectiveWindowOf(CDataController* pController)
{
    return dynamic_cast<CMultiReminderDialog*>(pController->GetCollectiveReminder());
}

// The span to postpone or move by: chosen in the collective window in collective mode, else in the
// entry's own window.
COleDateTimeSpan ChosenSpan(CDataController* pController, CReminderDialog* pDialog, BOOL bCollective)
{
    CMultiReminderDialog* pCollective = bCollective ? CollectiveWindowOf(pController) : NULL;
    return pCollective != NULL ? pCollective->GetSpan() : pDialog->GetSpan();
}

// The window the result's messages belong to: the collective window in collective mode.
CWnd* MessageOwner(CDataController* pController, CReminderDialog* pDialog, BOOL bCollective)
{
    CMultiReminderDialog* pCollective = bCollective ? CollectiveWindowOf(pController) : NULL;
    return pCollective != NULL && pCollective->m_hWnd != NULL ? (CWnd*)pCollective : (CWnd*)pDialog;
}

// The entries posted to the collective window reach it now: it shows itself with them, before it
// is brought to the front (or sent to the back).
void DeliverCollectiveEntries(HWND hCollective)
{
    MSG msg;
    while (::PeekMessageA(&msg, hCollective, CDataMultiReminderWindow::msgAddEntry,
                          CDataMultiReminderWindow::msgAddEntry, PM_REMOVE))
        ::DispatchMessageA(&msg);
}

} // namespace

LRESULT CMainFrame::OnReminderDue(WPARAM, LPARAM lParam)
{
    // (OX_TEST_DUE_PAUSE: milliseconds each due signal is taken in later, as on a machine too busy
    // to keep up with them)
    static const DWORD s_dwTestPause = []() {
        char szPause[16] = "";
        return ::GetEnvironmentVariableA("OX_TEST_DUE_PAUSE", szPause, sizeof szPause) > 0 ? (DWORD)atol(szPause) : 0UL;
    }();
    if (s_dwTestPause > 0)
        ::Sleep(s_dwTestPause);
    return TakeTimerSignal(msgDue, (long)lParam);
}

LRESULT CMainFrame::TakeTimerSignal(UINT nMessage, long nId)
{
    // The timer's signals are taken one after the other, in the order they came, never one inside
    // the handling of another: showing a reminder runs messages (its window's making, the
    // collective window's entries, the activation), and many falling due at once (at the start,
    // after a pause of the timer) nested a level deeper for each, until past some sixty levels of
    // window procedures the system called no further one (a row not added to the collective
    // window). A one-time reminder's "finished" comes right behind its due signal and must find
    // the reminder shown: taken before it, it marked the reminder done unseen. The reminders
    // waiting to be shown are tried again in the same turn (msgRetryReminders).
    m_waitingSignals.push_back(std::make_pair(nMessage, nId));
    if (m_bTakingSignals)
        return 0;
    m_bTakingSignals = TRUE;
    struct Done {
        CMainFrame* pThis;
        ~Done()
        {
            pThis->m_bTakingSignals = FALSE;
            // (left by an exception: the rest come through the queue again)
            if (pThis->m_hWnd != NULL) {
                for (const auto& signal : pThis->m_waitingSignals)
                    ::PostMessageA(pThis->m_hWnd, signal.first, 0, (LPARAM)signal.second);
            }
            pThis->m_waitingSignals.clear();
        }
    } done{this};
    LRESULT nOwnResult = 0;
    // (a main window that went meanwhile, the program ending, takes no more: the reminders of the
    // rows fall due again at the next start)
    for (BOOL bOwn = TRUE; !m_waitingSignals.empty() && ::IsWindow(m_hWnd); bOwn = FALSE) {
        const std::pair<UINT, long> signal = m_waitingSignals.front();
        m_waitingSignals.pop_front();
        LRESULT nResult = 0;
        switch (signal.first) {
        case msgDue:
            ShowDueReminder(signal.second);
            break;
        case msgFinished:
            nResult = FinishReminder(signal.second);
            break;
        case msgNextScheduled:
            nResult = RescheduleReminder(signal.second);
            break;
        case msgRetryReminders:
            ShowWaitingReminders();
            break;
        }
        if (bOwn)
            nOwnResult = nResult;
    }
    return nOwnResult;
}

void CMainFrame::ShowDueReminder(long nDueId)
{
    // Whatever an earlier due of the id left behind goes: this one waits until it is shown.
    m_reminders.Due(nDueId, COleDateTime::GetCurrentTime());
    TryShowReminder(nDueId, TRUE);
    FollowWaitingReminders();
}

void CMainFrame::ShowWaitingReminders()
{
    for (long nId : m_reminders.Waiting())
        if (m_reminders.StateOf(nId) == CReminderLedger::kWaiting)
            TryShowReminder(nId, FALSE);
    FollowWaitingReminders();
}

void CMainFrame::ForgetReminders()
{
    // A signal of a timer of the old directory still on its way meets no entry and changes
    // nothing; a reminder waiting to be shown was of an entry that is not loaded any more.
    m_reminders.Clear();
    FollowWaitingReminders();
}

void CMainFrame::FollowWaitingReminders()
{
    // While a reminder waits, the clock tries it again (a window that could not be made, a row
    // that could not be read; also the entry's window gone without an answer the frame saw).
    if (m_hWnd == NULL)
        return;
    if (m_reminders.Waiting().empty())
        KillTimer(kReminderRetryTimer);
    else
        SetTimer(kReminderRetryTimer, kReminderRetryInterval, NULL);
}

void CMainFrame::TryShowReminder(long nDueId, BOOL bFirst)
{
    CDataController* pController = theApp.GetDataController();
    // (without a controller nothing shows: the row keeps its reminder for the next start)
    if (pController == NULL || !pController->IsOpen()) {
        m_reminders.Forget(nDueId);
        return;
    }
    CReminderBusy busy(&m_nBusy, pController);
    // A postponement copy's reminder shows the entry it was made for (a copy whose entry is gone
    // goes, and nothing shows). A row that cannot be read now stays due (one box says so).
    long nId = 0, nFiredId = 0;
    CDataAppointment record, fired;
    const int nRead = pController->ReadDueReminder(nDueId, record, nId, nFiredId, bFirst, &fired);
    if (nRead == 0) {
        m_reminders.Forget(nDueId);
        return;
    }
    if (nRead < 0) {
        m_reminders.Wait(nDueId);
        return;
    }
    // The reminder is of the due that fired: one closed at once and due again with its row
    // unchanged stays closed; one that waited while another station moved its entry (or changed
    // its lead time) goes, and the row's own timer, registered anew, reminds at its time.
    switch (m_reminders.TakeRow(nDueId, fired)) {
    case CReminderLedger::kTakeClosed:
        return;
    case CReminderLedger::kTakeChanged:
        m_reminders.Forget(nDueId);
        LogReminderSignal("dropped", nDueId);
        return;
    default:
        break;
    }

    // The action runs once for the due, when the row is first read.
    if (!m_reminders.ActionStarted(nDueId)) {
        m_reminders.SetActionStarted(nDueId);
        if (!record.m_action.m_strName.IsEmpty() && record.m_action.m_nActionType == 0) {
            ActionJob* pJob =
                new ActionJob(pController, record, FindReminderActionApplication(pController, record.m_action.m_strName));
            AfxBeginThread(RunActionThread, pJob, THREAD_PRIORITY_BELOW_NORMAL, 512);
        }
    }
    if (!record.m_bRemind) {
        // Nothing to show. A series' date is settled now, as an answer settles it: its next date
        // stored (its last date acknowledged). Otherwise the end of its timer acknowledges it, as
        // before.
        if (nFiredId == 0 && record.m_bSeries) {
            pController->SettleSeriesDate(nId, m_reminders.DueTime(nDueId), TRUE);
            m_reminders.Forget(nDueId);
        } else
            m_reminders.Unseen(nDueId);
        return;
    }

    CDataController::CReminderWindowMap& map = pController->GetReminderWindows();
    CReminderDialog* pDialog = NULL;
    {
        CSingleLock lock(map.GetLock(), TRUE);
        CDataReminderWindow* pOpen = NULL;
        if (map.Lookup((DWORD)nId, pOpen)) {
            // The entry's window is open. When it shows this reminder (the same due again, or a
            // series' later date while its window is still open) it stands for it; when it shows
            // another one (a postponement copy's beside the entry's own, or the other way round)
            // this one waits until that window has gone.
            CReminderDialog* pOpenDialog = dynamic_cast<CReminderDialog*>(pOpen);
            const long nOpenFired = pOpenDialog == NULL || pOpenDialog->m_nOriginalId == 0 ? nId : pOpenDialog->m_nOriginalId;
            if (nOpenFired == nDueId) {
                if (pOpenDialog != NULL && m_reminders.TimerFinished(nDueId))
                    pOpenDialog->m_bTimerFinished = TRUE;
                // (the window answers the series' dates up to this one)
                const COleDateTime taken = m_reminders.DueTime(nDueId);
                if (pOpenDialog != NULL && taken.GetStatus() == COleDateTime::valid && pOpenDialog->m_dtDue < taken)
                    pOpenDialog->m_dtDue = taken;
                m_reminders.Shown(nDueId);
            } else
                m_reminders.Wait(nDueId);
            return;
        }
        pDialog = new CReminderDialog(record, this, CWnd::GetDesktopWindow(), pController);
        pDialog->m_nOriginalId = nFiredId;
        // what the timer reported while the reminder waited, and when its due was taken
        pDialog->m_bTimerFinished = m_reminders.TimerFinished(nDueId);
        const COleDateTime taken = m_reminders.DueTime(nDueId);
        if (taken.GetStatus() == COleDateTime::valid)
            pDialog->m_dtDue = taken;
        map.SetAt((DWORD)nId, pDialog);
    }
    // Shown from here on: an answer given while the window is being made (its making runs
    // messages) is the ledger's.
    m_reminders.Shown(nDueId);
    CAppSettings* pSettings = theApp.GetSettings();
    BOOL bCollective = pSettings != NULL && pSettings->m_bMultiReminderDlg;
    const BOOL bToFront = pSettings == NULL || pSettings->m_bReminderToFront;
    // While a dialog or box of the program is open, or the user works in the program (a key or a
    // click in the last seconds, a menu open), the reminder shows above it without taking the
    // focus: the keys typed are the dialog's or the main window's. Once a dialog has closed, the
    // frame puts the reminder above itself again (OnRaiseReminders). Only a reminder falling due
    // while the program was idle takes the focus.
    const BOOL bQuiet = IsDialogOpen() || theApp.IsUserWorking();
    pDialog->m_bWithoutFocus = bQuiet;
    // Without a collective window to be had the reminder gets a window of its own: it is never
    // kept without being shown. A window that cannot be made leaves the reminder due: it is tried
    // again.
    if (bCollective && !pController->ShowInCollectiveReminder(nId))
        bCollective = FALSE;
    if (!bCollective && (ReminderWindowRefused(nDueId) || !pDialog->Create())) {
        RemoveWindowOf(pController, (DWORD)nId);
        if (m_reminders.StateOf(nDueId) == CReminderLedger::kShown)
            m_reminders.Wait(nDueId);
        return;
    }
    PlaySoundEvent("OX_Erinnerung");
    // Creating the window runs messages: a result may have removed the entry meanwhile.
    if (!bCollective && FindWindowOf(pController, (DWORD)nId) != pDialog)
        return;
    const int n = (int)map.GetCount();
    CWnd* pShown = pDialog;
    if (bCollective) {
        CDataMultiReminderWindow* pCollective = pController->GetCollectiveReminder();
        pShown = pCollective != NULL ? CWnd::FromHandle(pCollective->GetWindowHandle()) : NULL;
        if (pShown != NULL)
            DeliverCollectiveEntries(pShown->m_hWnd);
    } else
        pDialog->SetWindowPos(NULL, 10 + 5 * n, 10 + 5 * n, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (pShown != NULL && pShown->m_hWnd != NULL) {
        if (bToFront && bQuiet)
            ::SetWindowPos(pShown->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        else if (bToFront) {
            MfxForceForegroundWindow(pShown);
            pShown->BringWindowToTop();
        } else
            ::SetWindowPos(pShown->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (!bCollective && FindWindowOf(pController, (DWORD)nId) == pDialog)
        pDialog->ShowWindow(bToFront && !bQuiet ? SW_SHOW : SW_SHOWNOACTIVATE);
}

LRESULT CMainFrame::OnReminderResult(WPARAM wParam, LPARAM lParam)
{
    CDataController* pController = theApp.GetDataController();
    if (wParam == kEditQueued) {
        // The editor runs from the frame's own loop: not inside the click handler of the window
        // just deleted, and without the busy counters and the wait cursor of that click for as
        // long as the dialog stays open.
        if (pController != NULL)
            EditEntryOf(pController, (long)lParam);
        return 0;
    }
    if (pController == NULL || lParam == 0)
        return -1;
    const DWORD nId = *(const DWORD*)lParam;
    // The window is held for the handling: the messages it runs (the waiting ones, its boxes, the
    // controller's work) may let it go — answered otherwise, or a script's switch of the data
    // directory, after which the id names another entry of another directory. From then on the
    // answer does nothing more (gone), of either directory; the window is deleted at the end.
    CReminderDialog* pDialog = FindWindowOf(pController, nId);
    if (pDialog == NULL)
        return -1;
    CReminderWindowLife::CHold hold(pDialog);
    auto gone = [pDialog] { return pDialog->IsRetired(); };
    PumpWaiting();
    if (gone())
        return -1;
    const CString strId = StoredId((long)nId);
    CReminderBusy busy(&m_nBusy, pController);
    CAppSettings* pSettings = theApp.GetSettings();
    const BOOL bCollective = pSettings != NULL && pSettings->m_bMultiReminderDlg;
    const BOOL bTodo = pController->GetTaskMap().Find((long)nId) ? TRUE : FALSE;
    // The reminder the window shows is kept under the id whose timer fired.
    const long nFiredId = pDialog->m_nOriginalId != 0 ? pDialog->m_nOriginalId : (long)nId;
    // What is acknowledged is of the due the window showed: a row moved since by another station
    // (or given another lead time) keeps its reminder for its new time. (A postponement copy's
    // due is the copy's row.) A series' date answered stores the series' next date after the
    // dates the window stood for, from the row's pattern (its last date answered by "Schließen"
    // acknowledges the series).
    const std::shared_ptr<const CDataAppointment> pDue = m_reminders.DueRow(nFiredId);
    const BOOL bSeriesDate = ShowsSeriesDate(pDialog);

    if (AnswerChangesRow((int)wParam, pDialog) && pController->IsOpenInDialog((long)nId)) {
        // The entry's own dialog is open and holds its row until it ends: the user is told so, and
        // the reminder stays as it was (the collective window lists again what it let go for the
        // editor).
        MfxMessageBoxText(pController->GetOpenInDialogText((long)nId), -2, MB_ICONEXCLAMATION,
                          MessageOwner(pController, pDialog, bCollective));
        if (wParam == REMINDER_EDIT && bCollective && !gone())
            pController->ShowInCollectiveReminder((long)nId);
        return 0;
    }

    // An answer that removes the window: the reminder is the ledger's to finish (only "Schließen"
    // acknowledges it), and a reminder that waited behind this window is shown next.
    auto answered = [&](BOOL bClosedEarly) {
        if (gone())
            return;
        RemoveWindowOf(pController, nId);
        m_reminders.Answered(nFiredId, bClosedEarly);
        PostMessage(msgRetryReminders);
    };
    switch ((int)wParam) {
    case REMINDER_CLOSE: {
        if (bSeriesDate) {
            pController->SettleSeriesDate((long)nId, pDialog->m_dtDue, TRUE);
            answered(FALSE);
            break;
        }
        // The timer that finished is the copy's when the window shows a postponed reminder:
        // acknowledging the copy acknowledges the entry it was made for. Closed before the
        // timer ended, the reminder is acknowledged when it ends.
        const BOOL bFinished = pDialog->m_bTimerFinished;
        if (bFinished)
            pController->AcknowledgeReminder(nFiredId, FALSE, pDue.get());
        answered(!bFinished);
        break;
    }
    case REMINDER_POSTPONE: {
        const COleDateTimeSpan span = ChosenSpan(pController, pDialog, bCollective);
        // A refused postponement may leave the window the entry as it stands now (the next try
        // postpones that).
        if (pController->PostponeReminder(strId, pDialog->GetRecord(), span, pDialog->m_nOriginalId,
                                          &pDialog->m_record)) {
            if (bSeriesDate && !gone())
                pController->SettleSeriesDate((long)nId, pDialog->m_dtDue, FALSE);
            answered(FALSE);
        } else if (!gone() && !RowExists(pController, (long)nId)) {
            // (the postponement has reported 40062; the entry is gone, so its window goes)
            MfxMessageBoxId(IDS_ENTRY_GONE, -2, MB_ICONEXCLAMATION, MessageOwner(pController, pDialog, bCollective));
            answered(FALSE);
        }
        break;
    }
    case REMINDER_EDIT:
        // A series' next date is stored before the entry's dialog reads the row: the dialog shows
        // and keeps it, whether it ends with OK or "Abbrechen", and the date just answered does
        // not remind again.
        if (bSeriesDate)
            pController->SettleSeriesDate((long)nId, pDialog->m_dtDue, FALSE);
        // The window goes first; the editor opens once this message has been answered.
        if (gone())
            break;
        answered(FALSE);
        PostMessage(WM_REMINDER_RESULT, kEditQueued, (LPARAM)nId);
        break;
    case REMINDER_MOVE: {
        const COleDateTimeSpan span = ChosenSpan(pController, pDialog, bCollective);
        if (!RowExists(pController, (long)nId)) {
            MfxMessageBoxId(IDS_ENTRY_GONE, -2, MB_ICONEXCLAMATION, MessageOwner(pController, pDialog, bCollective));
            answered(FALSE);
        } else if (pController->MoveItemBySpan(strId, pDialog->GetRecord(), span)) {
            // A postponed reminder is answered by the move: its copy, whose timer may have
            // finished while the window was open, reminds no more (the moved entry keeps its own).
            if (pDialog->m_nOriginalId != 0 && !gone())
                pController->AcknowledgeReminder(pDialog->m_nOriginalId, FALSE);
            answered(FALSE);
        } else
            MfxMessageBoxId(IDS_MOVE_FAILED, -2, MB_ICONEXCLAMATION, MessageOwner(pController, pDialog, bCollective));
        break;
    }
    case REMINDER_DELETE: {
        const int nDeleted = bTodo ? pController->DeleteTask(strId, FALSE) : pController->DeleteAppointment(strId, FALSE);
        if (nDeleted != 0 || (!gone() && !RowExists(pController, (long)nId)))
            answered(FALSE);
        break;
    }
    default:
        break;
    }
    return 0;
}

LRESULT CMainFrame::OnRetryReminders(WPARAM, LPARAM) { return TakeTimerSignal(msgRetryReminders, 0); }

LRESULT CMainFrame::OnReminderFinished(WPARAM, LPARAM lParam) { return TakeTimerSignal(msgFinished, (long)lParam); }

LRESULT CMainFrame::FinishReminder(long nId)
{
    CDataController* pController = theApp.GetDataController();
    if (nId == 0 || pController == NULL)
        return 0;
    // The due signal before this one has been taken (TakeTimerSignal keeps their order), and the
    // ledger knows what became of its reminder: an answer given before this signal came (the
    // window gone, or about to go) is never taken for a reminder nobody saw.
    CReminderDialog* pDialog = WindowShowing(pController, nId);
    // (taken before the ledger's entry may end)
    const std::shared_ptr<const CDataAppointment> pDue = m_reminders.DueRow(nId);
    LRESULT nResult = 0;
    switch (m_reminders.Finished(nId, pDialog != NULL)) {
    case CReminderLedger::kFinishMarkWindow:
        // "Schließen" acknowledges it (a postponement copy with its entry), as an entry's own
        // finished reminder.
        pController->AcknowledgeReminder(nId, TRUE);
        pDialog->m_bTimerFinished = TRUE;
        nResult = 1;
        break;
    case CReminderLedger::kFinishAcknowledge:
        nResult = pController->AcknowledgeReminder(nId, FALSE, pDue.get()) ? 0 : -1;
        break;
    default:
        break;
    }
    LogReminderSignal("finished", nId);
    return nResult;
}

LRESULT CMainFrame::OnReminderRescheduled(WPARAM, LPARAM lParam)
{
    return TakeTimerSignal(msgNextScheduled, (long)lParam);
}

LRESULT CMainFrame::RescheduleReminder(long nId)
{
    CDataController* pController = theApp.GetDataController();
    if (nId == 0 || pController == NULL)
        return 0;
    // The series' next date is not the one the timer of one weekday reports: an answer stores it
    // from the series' pattern (SettleSeriesDate), and a due nobody saw leaves it. The signal is
    // taken for its due.
    m_reminders.NextOccurrence(nId);
    LogReminderSignal("next", nId);
    return 0;
}

// ---- keeping due reminders in sight ----

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CTkFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE && !bMinimized)
        PostMessage(msgRaiseReminders);
}

LRESULT CMainFrame::OnRaiseReminders(WPARAM, LPARAM)
{
    // The reminder windows have the desktop as parent: activating the main window (closing a box
    // of it does) would otherwise put it over a reminder that fell due meanwhile.
    CDataController* pController = theApp.GetDataController();
    CAppSettings* pSettings = theApp.GetSettings();
    if (pController == NULL || (pSettings != NULL && !pSettings->m_bReminderToFront))
        return 0;
    CArray<HWND, HWND> windows;
    {
        CDataController::CReminderWindowMap& map = pController->GetReminderWindows();
        CSingleLock lock(map.GetLock(), TRUE);
        for (POSITION pos = map.GetStartPosition(); pos != NULL;) {
            DWORD nId = 0;
            CDataReminderWindow* pWindow = NULL;
            map.GetNextAssoc(pos, nId, pWindow);
            if (pWindow != NULL && pWindow->GetWindowHandle() != NULL)
                windows.Add(pWindow->GetWindowHandle());
        }
    }
    if (CDataMultiReminderWindow* pCollective = pController->GetCollectiveReminder())
        if (pCollective->GetWindowHandle() != NULL)
            windows.Add(pCollective->GetWindowHandle());
    for (int i = 0; i < windows.GetSize(); ++i)
        if (::IsWindow(windows[i]) && ::IsWindowVisible(windows[i]) && !::IsIconic(windows[i]))
            ::SetWindowPos(windows[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return 0;
}
