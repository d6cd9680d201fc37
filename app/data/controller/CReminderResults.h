// The answers of the reminder windows, owned by the data controller (CDataController): acknowledge,
// postpone (the postponement copy, then the entry "D"), move by a span, store the next occurrence,
// postpone every open reminder, and the reads that find a reminder's entry. The controller's
// public reminder calls hand over to it; it works through the controller's tables, maps, timer
// job, busy counter and saves, on the user-interface thread, as the controller's calls did.
#pragma once

#include <afxdisp.h>

#include <memory>

class CDataAppointment;
class CDataController;
class CTerminRecordBuffer;

class CReminderResults {
public:
    explicit CReminderResults(CDataController& controller) : m_c(controller) {}
    CReminderResults(const CReminderResults&) = delete;
    CReminderResults& operator=(const CReminderResults&) = delete;

    // What CDataController's calls of the same names promise (see there).
    int AcknowledgeReminder(long nRecordId, BOOL bRemoveOnly, const CDataAppointment* pDue);
    BOOL ReadEntryOfId(long nRecordId, CDataAppointment& record, BOOL& bTodo);
    int ReadDueReminder(long nDueId, CDataAppointment& record, long& nShownId, long& nFiredId, BOOL bReportFailure,
                        CDataAppointment* pFiredRow);
    BOOL PostponeReminder(LPCTSTR lpszRecordId, const CDataAppointment& reminder, const COleDateTimeSpan& span,
                          long nCopyId, CDataAppointment* pShown);
    BOOL MoveItemBySpan(LPCTSTR lpszRecordId, const CDataAppointment& record, const COleDateTimeSpan& span);
    BOOL SetNextOccurrence(long nRecordId, const COleDateTime& next, const CDataAppointment* pDue);
    BOOL SettleSeriesDate(long nRecordId, const COleDateTime& answered, BOOL bAcknowledgeLast);
    int PostponeReminders();

private:
    // PostponeReminder without its message (the bulk postponement reports once).
    BOOL Postpone(LPCTSTR lpszRecordId, const CDataAppointment& reminder, const COleDateTimeSpan& span,
                  long nCopyId, CDataAppointment* pShown);
    // The row of the id locked and read into a buffer of the table of its map (the appointment map
    // first); 1, 0 when neither map holds the id or its row is gone, -1 when the row is held by
    // another station.
    int LockEntryRow(long nRecordId, std::unique_ptr<CTerminRecordBuffer>& row, BOOL& bTodo);
    // The same on the table of one side, whatever the maps hold.
    int LockRowOfSide(BOOL bTodo, long nRecordId, std::unique_ptr<CTerminRecordBuffer>& row);
    // AcknowledgeReminder's work on one row: STATUS "N" (REMIND "0" unless a series), the entry
    // registered again, its timer gone. nEntryOfCopy: the entry (MOVERECID) when the row is a
    // postponement copy, else 0; bTodo: the row's side. bEntryOfCopy: the row is that entry (on
    // the side bTodo names), which is left as it is when it is a series, and whose timer stays
    // as registered. pDue (not for the entry of a copy): the row as it fell due; a row that falls
    // due otherwise now is left with its timer (bDueChanged). FALSE when the row is held by
    // another station or could not be written.
    BOOL AcknowledgeRow(long nRecordId, BOOL bEntryOfCopy, const CDataAppointment* pDue, long& nEntryOfCopy,
                        BOOL& bTodo, BOOL& bDueChanged);
    // Both busy counters raised, the entry of the id read (ReadEntryOfId) for work(record, bTodo),
    // whose result it answers; FALSE when the entry cannot be read.
    template <class WORK> BOOL OnEntryOfId(long nRecordId, WORK work);
    // D_NEXT_OC := the occurrence's day, into the entry's row as read (record, on the side bTodo
    // names), through its open dialog's row when it has one; the save's result.
    BOOL StoreNextOccurrence(long nRecordId, CDataAppointment& record, BOOL bTodo, const COleDateTime& occurrence);

    CDataController& m_c;
};
