// The reminder results: what the main frame asks the data controller for when a reminder window
// is answered (acknowledge, postpone, move, store the next occurrence, postpone every open
// reminder). They change STATUS and the dates of the entry's row and save it without a dialog; a
// postponement also writes the postponement copy, a row that carries the reminder (MOVERECID = the
// entry's id).
#include "CReminderResults.h"

#include "CDataController.h"

#include "CControllerBusyGuard.h"
#include "CDataAppointment.h"
#include "CDataApplication.h"
#include "CDataReminderWindow.h"
#include "CDateValue.h"
#include "CDbAreaHold.h"
#include "CDbProgressDialog.h"
#include "CFrameBusyGuard.h"
#include "CMfxString.h"
#include "CMfxWaitCursor.h"
#include "CPollingHold.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CTimerLibrary.h"
#include "CViewHintHold.h"
#include "DataStrings.h"
#include "MfxMessageBox.h"
#include "Recurrence.h"

#include <algorithm>

namespace {

// STATUS: acknowledged, postponed (the entry whose reminder was postponed), moved or a copy.
const char kStatusPostponed[] = "D";
const char kStatusMoved[] = "C";
// The last minute of a day.
const int kLastMinute = 1439;
// The progress of the bulk postponement moves at least this far per window.
const double kMinProgressStep = 0.05;

CDataMainFrame* MainFrame()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? pApp->GetMainFrame() : NULL;
}

CString IdText(long nRecordId)
{
    CString strId;
    strId.Format("%ld", nRecordId);
    return strId;
}

// The record id as the table stores it.
CString StoredIdText(long nRecordId)
{
    CString strId;
    strId.Format("%010ld", nRecordId);
    return strId;
}

// Minutes after midnight of the time.
short MinuteOfDay(const COleDateTime& time) { return (short)(time.GetHour() * 60 + time.GetMinute()); }

// The day serial at the minute (none: midnight).
COleDateTime DayAt(long nDay, short nMinute) { return CDateValue(nDay, std::max<int>(nMinute, 0)); }

} // namespace

// ---- finding the entry of an id --------------------------------------------------------------------

int CReminderResults::LockEntryRow(long nRecordId, std::unique_ptr<CTerminRecordBuffer>& row, BOOL& bTodo)
{
    for (BOOL bTodoSide : {FALSE, TRUE}) {
        CItemMap& map = bTodoSide ? m_c.m_todoMap : m_c.m_appointmentMap;
        if (!map.Find(nRecordId))
            continue;
        const int nFound = LockRowOfSide(bTodoSide, nRecordId, row);
        if (nFound != 0) {
            bTodo = bTodoSide;
            return nFound;
        }
    }
    return 0;
}

int CReminderResults::LockRowOfSide(BOOL bTodo, long nRecordId, std::unique_ptr<CTerminRecordBuffer>& row)
{
    const CString strId = StoredIdText(nRecordId);
    CTerminTable* pTable = bTodo ? m_c.m_pTodoTable : m_c.m_pAppointmentTable;
    row.reset();
    const long nRecNo = pTable->FindRecordById(strId);
    if (nRecNo <= 0)
        return 0;
    row.reset(new CTerminRecordBuffer(pTable));
    row->AttachFields();
    // Locked first, then read: nothing another station writes can come between. A row deleted
    // meanwhile is no entry any more.
    const int nRead = m_c.LockLiveRow(*row, nRecNo, strId);
    if (nRead == -1)
        return -1;
    if (nRead != 0) {
        row.reset();
        return 0;
    }
    return 1;
}

int CReminderResults::ReadDueReminder(long nDueId, CDataAppointment& record, long& nShownId, long& nFiredId,
                                     BOOL bReportFailure, CDataAppointment* pFiredRow)
{
    nShownId = nDueId;
    nFiredId = 0;
    // A to-do (and the postponement copy of one) is read from the to-do instance, everything else
    // from the appointment instance.
    const CDataController::EntrySide side = m_c.m_todoMap.Find(nDueId) ? m_c.TodoSide() : m_c.AppointmentSide();
    m_c.EnterBusy();
    CControllerBusyGuard busy(m_c);
    auto read = [&](long nId, CDataAppointment& into, BOOL bReport) {
        CTerminRecordBuffer row(side.pTable);
        return m_c.ReadEntry(side.pTable, StoredIdText(nId), into, row, bReport);
    };
    if (side.pTable == NULL)
        return 0;
    // A row that is gone reminds of nothing (its read shows no box); one that is there but cannot
    // be read now is still due.
    if (!read(nDueId, record, bReportFailure))
        return side.pTable->FindRecordById(StoredIdText(nDueId)) > 0 ? -1 : 0;
    if (pFiredRow != NULL)
        *pFiredRow = record;
    if (record.m_strMovedRecordId.IsEmpty())
        return 1;
    // The postponement copy fell due: the reminder shows the entry it was made for. A copy whose
    // entry is gone (deleted by a station that did not know the copy) goes too, and nothing shows.
    const long nTarget = CItemVersion::ParseNumber(record.m_strMovedRecordId);
    if (side.pTable->FindRecordById(StoredIdText(nTarget)) <= 0) {
        m_c.DeleteCopyRow(side, nDueId, nTarget);
        return 0;
    }
    nFiredId = nDueId;
    nShownId = nTarget;
    CDataAppointment target;
    if (read(nTarget, target, bReportFailure))
        record = target;
    return 1;
}

BOOL CReminderResults::ReadEntryOfId(long nRecordId, CDataAppointment& record, BOOL& bTodo)
{
    m_c.WaitForFirstLoad();
    const CString strId = StoredIdText(nRecordId);
    CTerminRecordBuffer appointmentRow(m_c.m_pAppointmentTable);
    if (m_c.m_appointmentMap.Find(nRecordId) && m_c.ReadAppointment(strId, record, appointmentRow)) {
        bTodo = FALSE;
        return TRUE;
    }
    CTerminRecordBuffer todoRow(m_c.m_pTodoTable);
    if (m_c.m_todoMap.Find(nRecordId) && m_c.ReadTask(strId, record, todoRow)) {
        bTodo = TRUE;
        return TRUE;
    }
    return FALSE;
}

// ---- acknowledging ---------------------------------------------------------------------------------

int CReminderResults::AcknowledgeReminder(long nRecordId, BOOL bRemoveOnly, const CDataAppointment* pDue)
{
    if (nRecordId == 0)
        return 1;
    if (bRemoveOnly) {
        m_c.m_pTimers->Delete(m_c.m_nTimerJob, nRecordId);
        return 1;
    }
    CFrameBusyGuard frameBusy(MainFrame());
    m_c.EnterBusy();
    CControllerBusyGuard busy(m_c);
    long nEntryOfCopy = 0;
    BOOL bTodo = FALSE, bDueChanged = FALSE;
    if (!AcknowledgeRow(nRecordId, FALSE, pDue, nEntryOfCopy, bTodo, bDueChanged))
        return 0;
    // The reminder acknowledged is the one that fell due: a row moved since (by another station),
    // or given another lead time, reminds at its new time.
    if (bDueChanged)
        return 1;
    // A postponement copy carried the reminder of its entry, which was left with STATUS "D" and
    // its reminder flag: the copy's reminder answered is the entry's answered, as if its own
    // reminder had been. A single entry loses its reminder now; a series keeps reminding of its
    // later occurrences, and an entry moved or acknowledged since (no longer "D") has its own
    // reminder. (An entry held elsewhere keeps its reminder; the copy is answered.)
    if (nEntryOfCopy != 0 && nEntryOfCopy != nRecordId) {
        long nNone = 0;
        BOOL bNone = FALSE;
        AcknowledgeRow(nEntryOfCopy, TRUE, NULL, nNone, bTodo, bNone);
    }
    return 1;
}

namespace {

// What acknowledging does to a row: STATUS "N"; a single entry's reminder flag goes too (a series
// keeps it for its later occurrences).
void MarkAcknowledged(CTerminRecordBuffer& row)
{
    row.SetFieldValue("STATUS", CDataAppointment::kStatusAcknowledged);
    if (row.FieldValue("SERIE") != "1")
        row.SetFieldValue("REMIND", "0");
}

} // namespace

BOOL CReminderResults::AcknowledgeRow(long nRecordId, BOOL bEntryOfCopy, const CDataAppointment* pDue,
                                      long& nEntryOfCopy, BOOL& bTodo, BOOL& bDueChanged)
{
    nEntryOfCopy = 0;
    bDueChanged = FALSE;
    if (m_c.IsOpenInDialog(nRecordId)) {
        // (the dialog holds the row's lock; it is read as it stands)
        CDataAppointment current;
        BOOL bCurrentTodo = FALSE;
        if (pDue != NULL && ReadEntryOfId(nRecordId, current, bCurrentTodo) && !current.HasSameDue(*pDue)) {
            bDueChanged = TRUE;
            return TRUE;
        }
        // The entry's dialog holds its row (the timer's finished signal came meanwhile): marked
        // through that dialog's row, whose OK keeps it. (Copies are never open in a dialog.)
        const BOOL bWritten = m_c.WriteRowOfOpenDialog(
            nRecordId,
            [bEntryOfCopy](CTerminRecordBuffer& row) {
                if (!bEntryOfCopy || (row.FieldValue("STATUS") == kStatusPostponed && row.FieldValue("SERIE") != "1"))
                    MarkAcknowledged(row);
            },
            TRUE);
        if (!bWritten)
            return FALSE;
        if (!bEntryOfCopy)
            m_c.m_pTimers->Delete(m_c.m_nTimerJob, nRecordId);
        return TRUE;
    }
    std::unique_ptr<CTerminRecordBuffer> row;
    // The entry of a copy is looked for on the copy's side, also when the filter left it out of
    // the maps.
    const int nFound = bEntryOfCopy ? LockRowOfSide(bTodo, nRecordId, row) : LockEntryRow(nRecordId, row, bTodo);
    if (nFound < 0)
        return FALSE;
    if (nFound > 0) {
        // The copy carried the entry's reminder only while the entry stands postponed ("D"); a
        // series keeps reminding of its later occurrences.
        if (bEntryOfCopy && (row->FieldValue("STATUS") != kStatusPostponed || row->FieldValue("SERIE") == "1")) {
            row->UnlockRecord();
            return TRUE;
        }
        if (pDue != NULL) {
            CDataAppointment current;
            row->GetAppointment(current);
            if (!current.HasSameDue(*pDue)) {
                row->UnlockRecord();
                bDueChanged = TRUE;
                return TRUE;
            }
        }
        if (!bEntryOfCopy)
            nEntryOfCopy = CItemVersion::ParseNumber(row->FieldValue("MOVERECID"));
        MarkAcknowledged(*row);
        const BOOL bWritten = row->WriteRecord() == 0;
        const BOOL bUnlocked = row->UnlockRecord() == 0;
        // A row that was not written keeps its reminder.
        if (!bWritten || !bUnlocked)
            return FALSE;
        // The entry is registered again from the row as written (an acknowledged reminder gets no
        // timer) and the views hear of it at once: the lists drop the bell of a single entry now,
        // not after the next reload pass. Its timer goes with the entry registered before.
        if (row->ReadRecord(row->GetRecNo()) == 0) {
            m_c.RegisterRowAgain(bTodo ? m_c.TodoSide() : m_c.AppointmentSide(), *row, StoredIdText(nRecordId));
            return TRUE;
        }
    }
    if (!bEntryOfCopy)
        m_c.m_pTimers->Delete(m_c.m_nTimerJob, nRecordId);
    return TRUE;
}

// ---- postponing ------------------------------------------------------------------------------------

BOOL CReminderResults::PostponeReminder(LPCTSTR lpszRecordId, const CDataAppointment& reminder,
                                        const COleDateTimeSpan& span, long nCopyId, CDataAppointment* pShown)
{
    if (m_c.IsOpenInDialog(CItemVersion::ParseNumber(lpszRecordId))) {
        // The entry's own dialog holds its row: nothing is postponed until that window is closed.
        MfxMessageBoxText(m_c.GetOpenInDialogText(CItemVersion::ParseNumber(lpszRecordId)), -1, MB_ICONEXCLAMATION);
        return FALSE;
    }
    const BOOL bPostponed = Postpone(lpszRecordId, reminder, span, nCopyId, pShown);
    if (!bPostponed)
        MfxMessageBoxId(IDS_POSTPONE_FAILED, -1, MB_ICONEXCLAMATION);
    return bPostponed;
}

BOOL CReminderResults::Postpone(LPCTSTR lpszRecordId, const CDataAppointment& reminder, const COleDateTimeSpan& span,
                                long nCopyId, CDataAppointment* pShown)
{
    CFrameBusyGuard frameBusy(MainFrame());
    m_c.EnterBusy();
    CControllerBusyGuard busy(m_c);
    const CDataController::EntrySide side = reminder.m_bTodo ? m_c.TodoSide() : m_c.AppointmentSide();
    const long nId = CItemVersion::ParseNumber(lpszRecordId);
    // The entry's row is locked from the read that decides to the save of its status: another
    // station postponing the same reminder at the same moment waits for this one, and then finds
    // its copy (a deleted entry is postponed by nobody).
    CTerminRecordBuffer entryRow(side.pTable);
    entryRow.AttachFields();
    const long nEntryRecNo = side.pTable->FindRecordById(lpszRecordId);
    if (nEntryRecNo <= 0 || m_c.LockLiveRow(entryRow, nEntryRecNo, lpszRecordId) != 0)
        return FALSE;
    CDataAppointment record;
    entryRow.GetAppointment(record);
    // A reminder whose copy is there already (another station postponed it first; its window was
    // open as long as this one) keeps that copy: a second one would remind twice. A single entry
    // says so by its status; a series (which keeps reminding of its later occurrences) by its
    // status and a row written since the reminder's record was read from it (its footprint).
    const BOOL bPostponedMeanwhile =
        record.m_strStatus == kStatusPostponed &&
        (!record.m_bSeries ||
         (!reminder.m_strReadFootprint.IsEmpty() && reminder.m_strReadFootprint != record.m_strReadFootprint));
    if (nCopyId == 0 && record.m_strMovedRecordId.IsEmpty() && bPostponedMeanwhile) {
        // A series whose reminder was read with STATUS "D" already (postponed at an earlier
        // occurrence) says nothing more by its status: any change of its row since then looks
        // the same. The window takes the row as it stands now, so that the user, told that
        // nothing was postponed, postpones it at the next try; another station's copy is then
        // one the user has been warned of.
        if (pShown != NULL && record.m_bSeries && reminder.m_strStatus == kStatusPostponed)
            *pShown = record;
        return FALSE;
    }

    // The copy carries the reminder: due at now + span, without lead time, never a series. It is
    // written first: until it is there, the entry keeps its status and its timer, so a copy that
    // cannot be written loses no reminder.
    CDataAppointment copy(record);
    copy.m_strMovedRecordId = IdText(nId);
    copy.m_strStatus = kStatusMoved;
    copy.m_nRemindSpan = 0;
    copy.m_bSeries = FALSE;
    const CDateValue due(COleDateTime::GetCurrentTime() + span);
    if (copy.m_bTodo)
        copy.m_pattern.m_nPatternEnd = due.GetDaySerial();
    else
        copy.m_pattern.m_nPatternStart = due.GetDaySerial();
    copy.m_pattern.m_nStartTime = MinuteOfDay(due);

    // Through the look-up instance, a work area of its own: the engine keeps one record lock per
    // area, and the copy's lock must not take the entry's.
    CTerminTable* pCopyTable = side.pTable->GetSecondInstance() != NULL ? side.pTable->GetSecondInstance() : side.pTable;
    CTerminRecordBuffer copyRow(pCopyTable);
    copyRow.AttachFields();
    BOOL bOverCopy = FALSE;
    if (nCopyId != 0) {
        const long nRecNo = side.pTable->FindRecordById(StoredIdText(nCopyId));
        if (nRecNo > 0) {
            // The copy is there: it is rewritten or nothing is. A copy another station holds (it
            // may be postponing the same reminder) or that cannot be read keeps reminding as it
            // is; a new copy beside it would remind a second time. (Only a lock this buffer holds
            // is given up: unlocking releases every lock of the table's area.)
            if (copyRow.LockAndRead(nRecNo) != 0) {
                if (copyRow.IsLocked())
                    copyRow.UnlockRecord();
                return FALSE;
            }
            bOverCopy = TRUE;
        }
        // A copy that is gone: the reminder gets a new one.
    }
    copyRow.PutAppointment(copy);
    const BOOL bWritten = (!m_c.m_copyWriteHook || m_c.m_copyWriteHook(copy)) && copyRow.WriteRecord() == 0;
    const long nCopyRecNo = copyRow.GetRecNo();
    // A copy that was not written is no success, whatever the unlock says.
    const BOOL bUnlocked = copyRow.UnlockRecord() == 0;
    if (!bWritten || !bUnlocked) {
        m_c.ResetFileTime(side.bTodo);
        return FALSE;
    }

    // The entry: its reminder is postponed (a series keeps reminding of its later occurrences).
    // The save locks the row this one holds, and releases it.
    CDataAppointment postponed(record);
    postponed.m_strStatus = kStatusPostponed;
    CString strId = lpszRecordId;
    const BOOL bSaved =
        side.bTodo ? m_c.SaveTask(postponed, strId, TRUE, TRUE) : m_c.SaveAppointment(postponed, strId, TRUE, TRUE);
    entryRow.UnlockRecord();
    if (!bSaved) {
        // The entry keeps its reminder: a new copy would remind a second time, so it goes again.
        if (!bOverCopy && nCopyRecNo > 0) {
            CDbAreaHold hold(side.pTable);
            if (side.pTable->GoTo(nCopyRecNo) == nCopyRecNo)
                side.pTable->DeleteRecord(TRUE);
        }
        m_c.ResetFileTime(side.bTodo);
        return FALSE;
    }
    if (!reminder.m_bSeries && reminder.m_strMovedRecordId.IsEmpty())
        m_c.m_pTimers->Delete(m_c.m_nTimerJob, nId);

    // The copy is registered, with its timer, now: the update pass woken below is passed over
    // while the answer that postponed the reminder still holds the controller busy, and the next
    // one, up to the update interval later, set the copy's timer only then (the reminder came
    // that late). A rewritten copy's old timer goes with its old key.
    if (copyRow.ReadRecord(nCopyRecNo) == 0)
        m_c.RegisterRow(side, copyRow, copyRow.FieldValue("RECORDID"));
    // The update thread reads the table again at once (another station's changes meanwhile).
    m_c.ResetFileTime(side.bTodo);
    busy.Release();
    m_c.WakeUpdateThread();
    return TRUE;
}

// ---- moving ----------------------------------------------------------------------------------------

BOOL CReminderResults::MoveItemBySpan(LPCTSTR lpszRecordId, const CDataAppointment& record, const COleDateTimeSpan& span)
{
    // The save registers the moved entry again (its old timer goes then); a save that fails
    // leaves the entry and its timer as they were. Only the dates and the status are the move's:
    // the save puts just these over the row, so what another station changed meanwhile stays.
    CDataAppointment moved(record);
    CDataSerienTermin& pattern = moved.m_pattern;
    moved.m_strStatus = kStatusMoved;
    CString strId = lpszRecordId;
    if (moved.m_bTodo) {
        const CDateValue due(DayAt(pattern.m_nPatternEnd, pattern.m_nStartTime) + span);
        pattern.m_nPatternEnd = due.GetDaySerial();
        pattern.m_nStartTime = MinuteOfDay(due);
        return m_c.SaveTask(moved, strId, TRUE, TRUE);
    }
    const short nDuration = (short)(pattern.m_nEndTime - pattern.m_nStartTime);
    const CDateValue start(DayAt(pattern.m_nPatternStart, pattern.m_nStartTime) + span);
    pattern.m_nPatternStart = pattern.m_nPatternEnd = start.GetDaySerial();
    pattern.m_nStartTime = MinuteOfDay(start);
    pattern.m_nEndTime = (short)std::min<int>(pattern.m_nStartTime + nDuration, kLastMinute);
    return m_c.SaveAppointment(moved, strId, TRUE, TRUE);
}

// ---- the next occurrence ---------------------------------------------------------------------------

template <class WORK> BOOL CReminderResults::OnEntryOfId(long nRecordId, WORK work)
{
    CFrameBusyGuard frameBusy(MainFrame());
    m_c.EnterBusy();
    CControllerBusyGuard busy(m_c);
    CDataAppointment record;
    BOOL bTodo = FALSE;
    if (!ReadEntryOfId(nRecordId, record, bTodo))
        return FALSE;
    return work(record, bTodo);
}

BOOL CReminderResults::SetNextOccurrence(long nRecordId, const COleDateTime& next, const CDataAppointment* pDue)
{
    if (nRecordId == 0 || next.GetStatus() != COleDateTime::valid)
        return FALSE;
    return OnEntryOfId(nRecordId, [&](CDataAppointment& record, BOOL bTodo) {
        // The date is the successor of the due that fell: a row moved since (by another station),
        // or given another lead time or pattern, goes on from its own next occurrence.
        if (pDue != NULL && !record.HasSameDue(*pDue))
            return FALSE;
        // The row keeps the occurrence's day, from which the timer starts again at the series'
        // start time: the due time's day lies a day early where the lead reaches back over
        // midnight, and the occurrence just reminded would be reminded again.
        return StoreNextOccurrence(nRecordId, record, bTodo, CDataController::OccurrenceOfTimerTime(record, next));
    });
}

BOOL CReminderResults::StoreNextOccurrence(long nRecordId, CDataAppointment& record, BOOL bTodo,
                                           const COleDateTime& occurrence)
{
    if (m_c.IsOpenInDialog(nRecordId)) {
        // The entry's dialog holds its row: the date goes through that dialog's row (no message,
        // nobody asked for it), and the dialog's OK keeps it, a member the user did not change.
        return m_c.WriteRowOfOpenDialog(
            nRecordId,
            [&](CTerminRecordBuffer& row) {
                CDataAppointment stored;
                row.GetAppointment(stored);
                stored.m_dtNextOccurrence = occurrence;
                stored.m_strChangedBy = m_c.m_strCurrentUser;
                stored.m_dtChanged = COleDateTime::GetCurrentTime();
                row.PutAppointment(stored);
            },
            TRUE);
    }
    record.m_dtNextOccurrence = occurrence;
    CString strId = StoredIdText(nRecordId);
    return bTodo ? m_c.SaveTask(record, strId, TRUE, TRUE) : m_c.SaveAppointment(record, strId, TRUE, TRUE);
}

BOOL CReminderResults::SettleSeriesDate(long nRecordId, const COleDateTime& answered, BOOL bAcknowledgeLast)
{
    if (nRecordId == 0 || answered.GetStatus() != COleDateTime::valid)
        return FALSE;
    return OnEntryOfId(nRecordId, [&](CDataAppointment& record, BOOL bTodo) {
        if (!record.m_bSeries)
            return FALSE;
        // The row's one next date stands for every day of the series (a weekly series' weekdays
        // each have a timer of their own): it is the first date of the row's pattern, on whichever
        // day, whose reminder comes after the due answered (so a pattern another station changed
        // meanwhile goes on from its own first date still to come after it, and the date answered
        // does not come again while it is one of its days). A later date stored (by another
        // station, which answered the same reminder later or changed the days since) stays: the
        // dates before it were answered.
        const long nNext =
            FirstOccurrenceRemindedFrom(record.m_pattern, record.m_nRemindSpan, SecondsSince1900(answered) + 1);
        // The date answered was the series' last: "Schließen" acknowledges the series now, whether
        // its timer has ended yet or not (a weekday whose last date comes before another's ends
        // without a signal, so the end of the timer may come after a due nobody saw).
        if (nNext < 0)
            return bAcknowledgeLast ? AcknowledgeReminder(nRecordId, FALSE, NULL) != 0 : TRUE;
        if (record.m_dtNextOccurrence.GetStatus() == COleDateTime::valid &&
            CDateValue(record.m_dtNextOccurrence).GetDaySerial() >= nNext)
            return TRUE;
        return StoreNextOccurrence(nRecordId, record, bTodo, CDateValue(nNext, 0));
    });
}

// ---- postponing every open reminder ----------------------------------------------------------------

int CReminderResults::PostponeReminders()
{
    CMfxWaitCursor wait;
    if (m_c.m_reminderWindows.IsEmpty())
        return 0;
    CDbProgressDialog progress(FALSE, IDS_PROGRAM_NAME, IDS_POSTPONING_REMINDERS);
    const CMfxString strText(IDS_POSTPONING_REMINDERS);
    // No reminder falls due meanwhile.
    CPollingHold polling(m_c);
    int nFailed = 0, nOpenInDialog = 0;
    long nFirstOpenInDialog = 0;
    {
        CFrameBusyGuard frameBusy(MainFrame());
        m_c.EnterBusy();
        CControllerBusyGuard busy(m_c);
        // The views hear of every postponed entry at the end, once.
        CViewHintHold hints(&m_c);
        CArray<DWORD, DWORD> ids;
        CArray<CDataReminderWindow*, CDataReminderWindow*> windows;
        m_c.m_reminderWindows.GetSnapshot(ids, windows);
        const double dStep = std::max(100.0 / (double)ids.GetSize(), kMinProgressStep);
        double dProgress = 0;
        for (int i = 0; i < ids.GetSize(); ++i) {
            const long nId = (long)ids[i];
            CDataAppointment record;
            COleDateTimeSpan span;
            COleDateTime answered;
            long nFiredId = 0;
            BOOL bOpen;
            {
                // The window may have gone meanwhile (another handler closed it).
                CSingleLock lock(m_c.m_reminderWindows.GetLock(), TRUE);
                CDataReminderWindow* pWindow = NULL;
                bOpen = m_c.m_reminderWindows.Lookup(ids[i], pWindow) && pWindow == windows[i];
                if (bOpen) {
                    record = pWindow->GetRecord();
                    span = pWindow->GetSpan();
                    answered = pWindow->GetDueTime();
                    nFiredId = pWindow->GetFiredId();
                }
            }
            if (bOpen && m_c.IsOpenInDialog(nId)) {
                // Its own dialog holds the entry's row: the window stays, and the user is told why.
                ++nFailed;
                if (nOpenInDialog++ == 0)
                    nFirstOpenInDialog = nId;
            } else if (bOpen) {
                CDataAppointment shown;
                // A postponed reminder shown again is postponed over its copy, as from its window.
                if (Postpone(IdText(nId), record, span, nFiredId, &shown)) {
                    // A series' date postponed is answered: its next date is stored (a
                    // postponement copy's window shows the copy's due, not a date of the series).
                    if (nFiredId == 0 && record.m_bSeries)
                        SettleSeriesDate(nId, answered, FALSE);
                    m_c.DiscardReminderWindow(ids[i]);
                } else {
                    ++nFailed;
                    // The window shows the entry as it stands now (see PostponeReminder).
                    if (!shown.m_strRecordId.IsEmpty()) {
                        CSingleLock lock(m_c.m_reminderWindows.GetLock(), TRUE);
                        CDataReminderWindow* pWindow = NULL;
                        if (m_c.m_reminderWindows.Lookup(ids[i], pWindow) && pWindow == windows[i])
                            pWindow->SetRecord(shown);
                    }
                }
            }
            dProgress += dStep;
            progress.SetText(strText, std::min(100, (int)dProgress));
        }
        hints.Release();
        if (nFailed > nOpenInDialog)
            MfxMessageBoxId(IDS_POSTPONE_FAILED, -1, MB_ICONEXCLAMATION);
        if (nOpenInDialog > 0)
            MfxMessageBoxText(m_c.GetOpenInDialogText(nFirstOpenInDialog), -1, MB_ICONEXCLAMATION);
        progress.End();
    }
    polling.Release();
    return nFailed == 0 ? 1 : 0;
}
