// The data controller's item maps and day index: registering entries, spreading series over the
// day index, and the reading walks of the user-interface thread.
#include "CDataController.h"

#include "CControllerBusyGuard.h"
#include "DbTableDef.h"

#include "CDataAppointment.h"
#include "CDateValue.h"
#include "CMfxString.h"
#include "CRowsAhead.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "DataStrings.h"
#include "MfxMessageBox.h"
#include "Recurrence.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The to-do state of finished to-dos, which get no timer.
const char kTodoStateDone[] = "E";
// The fields a view shows: every one but the memos.
const DWORD kDisplayMask = kDbFieldMaskVersion | kDbFieldMaskReload | kDbFieldMaskRow;
// The memo of the notes, which reports print.
const char kNotesField[] = "NOTIZEN";

} // namespace

struct CDataController::OccurrenceHolder {
    CItemVersionRef key;
    CDataSerienTermin pattern;
};

namespace {

// The occurrence thread waits this long for more series before it ends, so that a load that hands
// over its series a batch at a time keeps one thread.
const DWORD kOccurrenceLingerMs = 250;
// The occurrence thread spreads at most this many series together.
const int kSeriesPerSpread = 64;

} // namespace

// ---- registration ----------------------------------------------------------------------------------

int CDataController::AddAppointmentItem(CDataAppointment& record, LPCTSTR lpszRecordId, LPCTSTR lpszFootprint)
{
    return RegisterAppointment(record, lpszRecordId, lpszFootprint, NULL);
}

int CDataController::RegisterAppointment(CDataAppointment& record, LPCTSTR lpszRecordId, LPCTSTR lpszFootprint,
                                         LoadBatch* pBatch)
{
    // This call keeps a reference of its own: another thread may remove the key from the map at
    // once.
    if (!record.m_bSeries) {
        CItemVersionRef key(new CItemVersion(lpszRecordId, lpszFootprint, !record.m_strMovedRecordId.IsEmpty()), FALSE);
        key->AddRef();
        m_appointmentMap.Add(key.Get());
        NoteCopy(record, lpszRecordId);
        if (record.m_strMovedRecordId.IsEmpty()) {
            if (pBatch != NULL)
                pBatch->days.emplace_back(record.m_pattern.m_nPatternStart, key);
            else
                m_dayIndex.Add(record.m_pattern.m_nPatternStart, key.Get());
        }
        // A single appointment's timer takes its own start (the occurrence is a series' matter).
        if (record.HasActiveReminder())
            ScheduleReminderTimer(key.Get(), record, COleDateTime());
        return 1;
    }

    // A long series is only counted here: the occurrence thread expands it again.
    CList<DWORD, DWORD> days(100);
    long nFirst = 0, nCount = 0;
    if (!ExpandRecurrence(record.m_pattern, days, nFirst, kOccurrenceThreadThreshold + 1, nCount))
        return 1;
    CItemVersionRef key(new CItemVersion(lpszRecordId, lpszFootprint, !record.m_strMovedRecordId.IsEmpty()), FALSE);
    key->AddRef();
    m_appointmentMap.Add(key.Get());
    if (record.HasActiveReminder())
        ScheduleReminderTimer(key.Get(), record, CDateValue(nFirst, 0));
    if (nCount > kOccurrenceThreadThreshold) {
        // The thread expands the pattern again: the days of the series waiting are not held.
        std::vector<OccurrenceHolder*> holders(1, new OccurrenceHolder{key, record.m_pattern});
        if (pBatch != NULL)
            pBatch->series.push_back(holders.front());
        else
            QueueOccurrences(holders);
        return 1;
    }
    if (pBatch != NULL) {
        for (POSITION pos = days.GetHeadPosition(); pos != NULL;)
            pBatch->days.emplace_back((long)days.GetNext(pos), key);
        return 1;
    }
    POSITION pos = days.GetHeadPosition();
    m_dayIndex.AddDays(days, pos, kOccurrenceThreadThreshold, key.Get());
    return 1;
}

void CDataController::FlushLoadBatch(LoadBatch& batch)
{
    if (!batch.days.empty()) {
        m_dayIndex.AddEach(batch.days);
        batch.days.clear();
    }
    if (!batch.series.empty())
        QueueOccurrences(batch.series);
}

int CDataController::AddTaskItem(CDataAppointment& record, LPCTSTR lpszRecordId, LPCTSTR lpszFootprint)
{
    CItemVersionRef key(new CItemVersion(lpszRecordId, lpszFootprint, !record.m_strMovedRecordId.IsEmpty()), FALSE);
    key->AddRef();
    m_todoMap.Add(key.Get());
    NoteCopy(record, lpszRecordId);
    if (record.HasActiveReminder() && record.m_strTodoState != kTodoStateDone)
        ScheduleReminderTimer(key.Get(), record, COleDateTime::GetCurrentTime());
    return 1;
}

void CDataController::NoteCopy(const CDataAppointment& record, LPCTSTR lpszRecordId)
{
    if (record.m_strMovedRecordId.IsEmpty())
        return;
    CSingleLock lock(&m_copyLock, TRUE);
    m_copyTargets[CItemVersion::ParseNumber(lpszRecordId)] = CItemVersion::ParseNumber(record.m_strMovedRecordId);
}

void CDataController::ForgetCopy(long nCopyId)
{
    CSingleLock lock(&m_copyLock, TRUE);
    m_copyTargets.erase(nCopyId);
}

std::vector<std::pair<long, long>> CDataController::CopyTargets()
{
    CSingleLock lock(&m_copyLock, TRUE);
    return std::vector<std::pair<long, long>>(m_copyTargets.begin(), m_copyTargets.end());
}

std::vector<long> CDataController::CopiesOf(long nRecordId)
{
    std::vector<long> copies;
    CSingleLock lock(&m_copyLock, TRUE);
    for (const auto& copy : m_copyTargets)
        if (copy.second == nRecordId)
            copies.push_back(copy.first);
    return copies;
}

void CDataController::QueueOccurrences(std::vector<OccurrenceHolder*>& holders)
{
    CSingleLock lock(&m_occurrenceLock, TRUE);
    if (m_bStop) {
        for (OccurrenceHolder* pHolder : holders)
            delete pHolder;
        holders.clear();
        return;
    }
    m_occurrenceQueue.insert(m_occurrenceQueue.end(), holders.begin(), holders.end());
    m_nSeriesQueued += (LONGLONG)holders.size();
    holders.clear();
    if (m_bOccurrencesDoneSet) {
        ::ResetEvent(m_hOccurrencesDone);
        m_bOccurrencesDoneSet = FALSE;
    }
    if (m_bOccurrenceThreadRuns) {
        // A thread that waits for more work takes these; one that works finds them when done.
        if (m_bOccurrenceThreadWaits)
            ::SetEvent(m_hOccurrenceWork);
        return;
    }
    // The thread that ran before has decided to end (under this lock) and ends at once.
    if (m_pOccurrenceThread != NULL) {
        ::WaitForSingleObject(m_pOccurrenceThread->m_hThread, INFINITE);
        delete m_pOccurrenceThread;
        m_pOccurrenceThread = NULL;
    }
    m_pOccurrenceThread = AfxBeginThread(AddOccurrencesThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (m_pOccurrenceThread == NULL) {
        // No thread to be had: the series are spread here (without waiting for more).
        m_bOccurrenceThreadRuns = TRUE;
        lock.Unlock();
        AddOccurrencesThread(this);
        return;
    }
    // The object stays until the thread has been waited for.
    m_pOccurrenceThread->m_bAutoDelete = FALSE;
    m_bOccurrenceThreadRuns = TRUE;
    m_pOccurrenceThread->ResumeThread();
}

std::atomic<void (*)()> CDataController::s_pOccurrenceWakeHook{nullptr};

UINT CDataController::AddOccurrencesThread(LPVOID pParam)
{
    CDataController* pThis = (CDataController*)pParam;
    // Called on the loading thread itself when no thread could be made: it does not wait.
    const BOOL bOwnThread = pThis->m_pOccurrenceThread != NULL &&
                            pThis->m_pOccurrenceThread->m_nThreadID == ::GetCurrentThreadId();
    BOOL bWaited = FALSE;
    std::vector<OccurrenceHolder*> holders;
    for (;;) {
        {
            CSingleLock lock(&pThis->m_occurrenceLock, TRUE);
            if (pThis->m_occurrenceQueue.empty() || pThis->m_bStop) {
                // Nothing to do: the day index is complete.
                if (!pThis->m_bOccurrencesDoneSet) {
                    ::SetEvent(pThis->m_hOccurrencesDone);
                    pThis->m_bOccurrencesDoneSet = TRUE;
                }
                if (bOwnThread && !bWaited && !pThis->m_bStop && pThis->m_hOccurrenceWork != NULL) {
                    // A while for more series before the thread ends.
                    pThis->m_bOccurrenceThreadWaits = TRUE;
                    lock.Unlock();
                    const HANDLE events[2] = {pThis->m_hOccurrenceWork, pThis->m_hStopEvent};
                    ::WaitForMultipleObjects(pThis->m_hStopEvent != NULL ? 2 : 1, events, FALSE, kOccurrenceLingerMs);
                    if (void (*pHook)() = s_pOccurrenceWakeHook.load())
                        pHook();
                    lock.Lock();
                    pThis->m_bOccurrenceThreadWaits = FALSE;
                    bWaited = TRUE;
                    continue;
                }
                // The end: series left when the controller stops are dropped.
                for (OccurrenceHolder* pLeft : pThis->m_occurrenceQueue)
                    delete pLeft;
                pThis->FinishSeries((LONGLONG)pThis->m_occurrenceQueue.size());
                pThis->m_occurrenceQueue.clear();
                // The working memory goes with the thread (a few megabytes for a load's series).
                pThis->m_spreadMemory = CDayIndex::SpreadMemory();
                pThis->m_bOccurrenceThreadRuns = FALSE;
                if (!pThis->m_bOccurrencesDoneSet) {
                    ::SetEvent(pThis->m_hOccurrencesDone);
                    pThis->m_bOccurrencesDoneSet = TRUE;
                }
                return 0;
            }
            // The series waiting, up to a number, are spread together.
            const size_t nPerSpread = pThis->m_timings.bSpreadTogether ? (size_t)kSeriesPerSpread : 1;
            while (!pThis->m_occurrenceQueue.empty() && holders.size() < nPerSpread) {
                holders.push_back(pThis->m_occurrenceQueue.front());
                pThis->m_occurrenceQueue.pop_front();
            }
            pThis->m_nOccurrencesInHand = (int)holders.size();
            bWaited = FALSE;
        }
        pThis->SpreadOccurrences(holders);
        for (OccurrenceHolder* pHolder : holders)
            delete pHolder;
        CSingleLock lock(&pThis->m_occurrenceLock, TRUE);
        pThis->m_nOccurrencesInHand = 0;
        pThis->FinishSeries((LONGLONG)holders.size());
        holders.clear();
    }
}

void CDataController::FinishSeries(LONGLONG nSeries)
{
    // (the occurrence lock is held)
    if (nSeries == 0)
        return;
    m_nSeriesFinished += nSeries;
    if (m_hSeriesFinished != NULL)
        ::SetEvent(m_hSeriesFinished);
}

void CDataController::SpreadOccurrences(const std::vector<OccurrenceHolder*>& holders)
{
    // Whole days of all the series under one hold of the index's lock, about this many entries,
    // so readers and loading get their turn in between.
    const long kEntriesPerHold = 1024;
    std::vector<CItemVersion*> keys(holders.size(), NULL);
    std::vector<std::vector<DWORD>>& days = m_spreadMemory.days;
    if (days.size() < holders.size())
        days.resize(holders.size());
    for (std::vector<DWORD>& seriesDays : days)
        seriesDays.clear();
    for (size_t i = 0; i < holders.size() && !m_bStop; ++i) {
        CItemVersion* pKey = holders[i]->key.Get();
        // A removed (retired) key is not added again.
        if (pKey == NULL || pKey->GetRecordId() == 0 || pKey->IsRetired())
            continue;
        long nFirst = 0;
        ExpandRecurrence(holders[i]->pattern, days[i], nFirst);
        keys[i] = pKey;
    }
    keys.resize(days.size(), NULL);
    if (!m_timings.bSpreadTogether) {
        // The former way: 256 days of the one series per hold.
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == NULL)
                continue;
            CList<DWORD, DWORD> list(100);
            for (DWORD nDay : days[i])
                list.AddTail(nDay);
            for (POSITION pos = list.GetHeadPosition(); pos != NULL && !m_bStop;)
                if (m_dayIndex.AddDays(list, pos, 256, keys[i]) == 0)
                    break;
        }
        return;
    }
    if (!m_bStop)
        m_dayIndex.AddKeysDays(keys, m_spreadMemory, kEntriesPerHold, &m_bStop);
}

// ---- reading ------------------------------------------------------------------------------------

namespace {

thread_local long t_nEntryReads = 0;

} // namespace

long CDataController::GetThreadEntryReads() { return t_nEntryReads; }

BOOL CDataController::ReadEntry(CTerminTable* pTable, LPCTSTR lpszRecordId, CDataAppointment& record,
                                CTerminRecordBuffer& buffer, BOOL bReportFailure)
{
    if (pTable == NULL)
        return FALSE;
    EnterBusy();
    struct Lower {
        CDataController* pThis;
        ~Lower() { pThis->LeaveBusy(); }
    } lower{this};
    const long nRecNo = pTable->FindRecordById(lpszRecordId);
    if (nRecNo <= 0)
        return FALSE;
    CTerminRecordBuffer row(pTable);
    row.AttachFields();
    t_nEntryReads++;
    if (row.ReadRecord(nRecNo) != 0) {
        if (bReportFailure)
            MfxMessageBoxId(IDS_DB_READ_ERROR, -1, MB_ICONEXCLAMATION);
        return FALSE;
    }
    row.GetAppointment(record);
    buffer = row;
    return TRUE;
}

BOOL CDataController::ReadKeyedEntry(CTerminTable* pTable, CItemVersion& key, CDataAppointment& record,
                                     CTerminRecordBuffer& buffer, BOOL bReportFailure)
{
    if (pTable == NULL)
        return FALSE;
    const long nNoted = key.GetRecNo();
    if (nNoted > 0) {
        EnterBusy();
        CControllerBusyGuard busy(*this);
        // The row where the key saw it, read whole from the file: it is the entry's live row when
        // it is not deleted and still holds the id (the id index finds live rows only, and an id
        // has one live row). A row packed away, deleted or reused for another entry is not taken;
        // nor is one that could not be read (the look-up below reads it again and reports).
        CTerminRecordBuffer row(pTable);
        row.AttachFields();
        t_nEntryReads++;
        if (row.ReadRecord(nNoted) == 0 && !row.IsRowDeleted() &&
            CItemVersion::ParseNumber(row.FieldValue("RECORDID")) == key.GetRecordId()) {
            row.GetAppointment(record);
            buffer = row;
            return TRUE;
        }
    }
    // The key keeps what it notes: the next pass notes where the row is now.
    return ReadEntry(pTable, key.GetIdText(), record, buffer, bReportFailure);
}

BOOL CDataController::ReadEntryForDisplay(LPCTSTR lpszRecordId, CDataAppointment& record, BOOL bTodo)
{
    CTerminTable* pTable = bTodo ? m_pTodoTable : m_pAppointmentTable;
    if (pTable == NULL)
        return FALSE;
    EnterBusy();
    CControllerBusyGuard busy(*this);
    return ReadDisplayRow(pTable, lpszRecordId, record);
}

BOOL CDataController::ReadDisplayRow(CTerminTable* pTable, LPCTSTR lpszRecordId, CDataAppointment& record,
                                     long* pRecNo, BOOL bReportFailure, BOOL bNotes)
{
    const long nRecNo = pTable->FindRecordById(lpszRecordId);
    if (nRecNo <= 0)
        return FALSE;
    // Every field but the memos (notes and the actions' data), which a view does not show.
    CTerminRecordBuffer row(pTable);
    row.AttachFields();
    if (row.ReadRecordFields(nRecNo, kDisplayMask, bNotes ? kNotesField : NULL) != 0) {
        if (bReportFailure)
            MfxMessageBoxId(IDS_DB_READ_ERROR, -1, MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The action is read from its memo only when there is one: none of another entry stays.
    record.m_action = CDataAction();
    row.GetAppointment(record);
    if (pRecNo != NULL)
        *pRecNo = nRecNo;
    return TRUE;
}

void CDataController::ReadDayAppointments(long nFirstDay, int nDays,
                                          std::vector<std::pair<long, CDataAppointment>>& entries)
{
    WaitForFirstLoad();
    entries.clear();
    std::vector<long> days;
    std::vector<CItemVersionRef> keys;
    for (int i = 0; i < nDays; ++i)
        for (CItemVersionRef& key : m_dayIndex.GetDayKeys(nFirstDay + i))
            if (key) {
                days.push_back(nFirstDay + i);
                keys.push_back(std::move(key));
            }
    entries.reserve(keys.size());
    ReadKeyedAppointments(keys, [&](size_t nKey, const CDataAppointment& entry) { entries.emplace_back(days[nKey], entry); });
}

void CDataController::ReadDayHeads(long nFirstDay, int nDays, int nPerDay, std::vector<int>& counts,
                                   std::vector<std::pair<long, CDataAppointment>>& entries, std::vector<int>& positions)
{
    WaitForFirstLoad();
    counts.assign((size_t)std::max(nDays, 0), 0);
    entries.clear();
    positions.clear();
    std::vector<std::pair<long, int>> places; // each key's day and position
    std::vector<CItemVersionRef> keys;
    for (int i = 0; i < nDays; ++i) {
        std::vector<CItemVersionRef> dayKeys = m_dayIndex.GetDayKeys(nFirstDay + i);
        counts[(size_t)i] = (int)dayKeys.size();
        for (int nPosition = 0; nPosition < nPerDay && nPosition < (int)dayKeys.size(); ++nPosition)
            if (dayKeys[(size_t)nPosition]) {
                places.emplace_back(nFirstDay + i, nPosition);
                keys.push_back(std::move(dayKeys[(size_t)nPosition]));
            }
    }
    ReadKeyedAppointments(keys, [&](size_t nKey, const CDataAppointment& entry) {
        entries.emplace_back(places[nKey].first, entry);
        positions.push_back(places[nKey].second);
    });
}

void CDataController::ReadKeyedAppointments(const std::vector<CItemVersionRef>& keys,
                                            const std::function<void(size_t, const CDataAppointment&)>& take)
{
    CTerminTable* pTable = m_pAppointmentTable;
    if (pTable == NULL || keys.empty())
        return;
    EnterBusy();
    CControllerBusyGuard busy(*this);
    // One row for each entry, however many days it is on.
    std::unordered_map<long, size_t> rowOf;
    std::vector<CItemVersionRef> rowKeys;
    for (const CItemVersionRef& key : keys)
        if (rowOf.emplace(key->GetRecordId(), rowKeys.size()).second)
            rowKeys.push_back(key);
    CRowsAhead ahead(FALSE, (int)rowKeys.size());
    ahead.Read(pTable, rowKeys);
    // Each entry's record once, copied to its other days.
    std::vector<int> state(rowKeys.size(), 0); // 0 not yet, 1 read, -1 cannot be read
    std::vector<CDataAppointment> records(rowKeys.size());
    for (size_t nKey = 0; nKey < keys.size(); ++nKey) {
        const size_t nRow = rowOf[keys[nKey]->GetRecordId()];
        if (state[nRow] == 0)
            state[nRow] = ReadRowAhead(pTable, ahead, *keys[nKey].Get(), records[nRow], FALSE) ? 1 : -1;
        if (state[nRow] == 1)
            take(nKey, records[nRow]);
    }
}

BOOL CDataController::ReadRowAhead(CTerminTable* pTable, CRowsAhead& ahead, CItemVersion& key,
                                   CDataAppointment& record, BOOL bReportFailure)
{
    const long nId = key.GetRecordId();
    long nRecNo = 0;
    const char* pRecord = ahead.Take(nId, nRecNo);
    // The row where the key saw it: a row that is not deleted and still holds the id.
    if (pRecord != NULL && pRecord[0] == ' ') {
        auto taken = [&](CTerminRecordBuffer& row, BOOL bTaken) {
            if (!bTaken || CItemVersion::ParseNumber(row.FieldValue("RECORDID")) != nId)
                return FALSE;
            // The action is read from its memo only when there is one: none of another entry stays.
            record.m_action = CDataAction();
            row.GetAppointment(record);
            return TRUE;
        };
        if (ahead.WithNotes() && pTable->StoredRecordHasMemo(pRecord, kNotesField)) {
            // The notes are read with the row where it lies, as it is now.
            CTerminRecordBuffer row(pTable);
            row.AttachFields();
            if (taken(row, row.ReadRecordFields(nRecNo, kDisplayMask, kNotesField) == 0 && !row.IsRowDeleted()))
                return TRUE;
        } else {
            // One buffer for the walk's stored rows, emptied for each (a row takes only the
            // fields of the mask; nothing of the row before may stay).
            CTerminRecordBuffer* pRow = dynamic_cast<CTerminRecordBuffer*>(ahead.GetReaderBuffer(pTable));
            if (pRow == NULL) {
                auto pNew = std::make_unique<CTerminRecordBuffer>(pTable);
                pNew->AttachFields();
                pRow = pNew.get();
                ahead.KeepReaderBuffer(std::move(pNew));
            } else {
                pRow->Clear();
            }
            if (taken(*pRow, pRow->TakeStoredRow(nRecNo, pRecord, kDisplayMask) == 0))
                return TRUE;
        }
    }
    ahead.CountLookUp();
    nRecNo = 0;
    const BOOL bRead = ReadDisplayRow(pTable, key.GetIdText(), record, &nRecNo, bReportFailure, ahead.WithNotes());
    if (nRecNo > 0)
        key.SetRecNo(nRecNo);
    return bRead;
}

BOOL CDataController::ReadAppointment(LPCTSTR lpszRecordId, CDataAppointment& record, CTerminRecordBuffer& buffer)
{
    return ReadEntry(m_pAppointmentTable, lpszRecordId, record, buffer, TRUE);
}

BOOL CDataController::ReadTask(LPCTSTR lpszRecordId, CDataAppointment& record, CTerminRecordBuffer& buffer)
{
    return ReadEntry(m_pTodoTable, lpszRecordId, record, buffer, TRUE);
}

int CDataController::GetDayItemCount(long nDay) const
{
    const_cast<CDataController*>(this)->WaitForFirstLoad();
    return m_dayIndex.GetDayCount(nDay);
}

std::vector<int> CDataController::GetDayItemCounts(long nFirst, int nDays) const
{
    const_cast<CDataController*>(this)->WaitForFirstLoad();
    return m_dayIndex.GetDayCounts(nFirst, nDays);
}

POSITION CDataController::GetDayItemHeadPosition(long nDay)
{
    WaitForFirstLoad();
    return m_dayWalks.Begin(m_dayIndex.GetDayKeys(nDay));
}

int CDataController::GetNextDayAppointment(long nDay, POSITION& rPosition, CDataAppointment& record, BOOL bMemos)
{
    CItemVersionRef key;
    if (!m_dayWalks.Next(rPosition, key, [&] { return m_dayIndex.GetDayKeys(nDay); }) || !key)
        return 0;
    if (!bMemos)
        return ReadEntryForDisplay(key->GetIdText(), record, FALSE) ? 1 : 0;
    CTerminRecordBuffer buffer(m_pAppointmentTable);
    return ReadEntry(m_pAppointmentTable, key->GetIdText(), record, buffer, FALSE) ? 1 : 0;
}

namespace {

std::vector<DWORD> ListIds(CDataController::CIdList& list)
{
    CArray<DWORD, DWORD> ids;
    list.GetSnapshot(ids);
    return std::vector<DWORD>(ids.GetData(), ids.GetData() + ids.GetSize());
}

} // namespace

POSITION CDataController::GetAppointmentStartPosition()
{
    WaitForFirstLoad();
    return m_mapWalks.Begin(m_appointmentMap.GetKeys());
}

POSITION CDataController::GetTaskStartPosition()
{
    WaitForFirstLoad();
    return m_mapWalks.Begin(m_todoMap.GetKeys());
}

POSITION CDataController::GetAppointmentListHeadPosition()
{
    WaitForFirstLoad();
    return m_listWalks.Begin(ListIds(m_appointmentList));
}

POSITION CDataController::GetTaskListHeadPosition()
{
    WaitForFirstLoad();
    return m_listWalks.Begin(ListIds(m_todoList));
}

bool CDataController::StepWalk(BOOL bListed, BOOL bAppointments, POSITION& rPosition, CItemVersionRef& key)
{
    CItemMap& map = bAppointments ? m_appointmentMap : m_todoMap;
    if (!bListed)
        return m_mapWalks.Next(rPosition, key, [&map] { return map.GetKeys(); });
    // Each id is looked up in its map when the walk reaches it.
    CIdList& list = bAppointments ? m_appointmentList : m_todoList;
    DWORD nId = 0;
    if (!m_listWalks.Next(rPosition, nId, [&list] { return ListIds(list); }))
        return false;
    key = map.Find((long)nId);
    return true;
}

std::vector<CItemVersionRef> CDataController::PeekWalk(BOOL bListed, BOOL bAppointments, POSITION position,
                                                      size_t nMax)
{
    if (!bListed)
        return m_mapWalks.Peek(position, nMax);
    const CItemMap& map = bAppointments ? m_appointmentMap : m_todoMap;
    std::vector<CItemVersionRef> keys;
    for (DWORD nId : m_listWalks.Peek(position, nMax))
        if (CItemVersionRef key = map.Find((long)nId))
            keys.push_back(key);
    return keys;
}

int CDataController::NextInWalk(BOOL bListed, BOOL bAppointments, POSITION& rPosition, CDataAppointment& record,
                                CTerminRecordBuffer& buffer)
{
    CTerminTable* pTable = bAppointments ? m_pAppointmentTable : m_pTodoTable;
    while (rPosition != NULL) {
        CItemVersionRef key;
        if (!StepWalk(bListed, bAppointments, rPosition, key) || !key ||
            !ReadKeyedEntry(pTable, *key.Get(), record, buffer, TRUE))
            return 0;
        // A moved entry is passed over; at the end of the walk it ends the walk with 0.
        if (record.m_strMovedRecordId.IsEmpty())
            return 1;
    }
    return 0;
}

int CDataController::NextInWalk(BOOL bListed, BOOL bAppointments, POSITION& rPosition, CDataAppointment& record,
                                CRowsAhead& ahead)
{
    CTerminTable* pTable = bAppointments ? m_pAppointmentTable : m_pTodoTable;
    while (rPosition != NULL) {
        CItemVersionRef key;
        if (!StepWalk(bListed, bAppointments, rPosition, key) || !key || pTable == NULL)
            return 0;
        EnterBusy();
        CControllerBusyGuard busy(*this);
        if (!ahead.Holds(key->GetRecordId())) {
            std::vector<CItemVersionRef> keys{key};
            if (ahead.GetAhead() > 1) {
                const std::vector<CItemVersionRef> next =
                    PeekWalk(bListed, bAppointments, rPosition, (size_t)ahead.GetAhead() - 1);
                keys.insert(keys.end(), next.begin(), next.end());
            }
            t_nEntryReads += std::max(ahead.Read(pTable, keys), 0L);
        }
        const int nLookUps = ahead.GetLookUps();
        const BOOL bRead = ReadRowAhead(pTable, ahead, *key.Get(), record, TRUE);
        t_nEntryReads += ahead.GetLookUps() - nLookUps;
        if (!bRead)
            return 0;
        // A moved entry is passed over; at the end of the walk it ends the walk with 0.
        if (record.m_strMovedRecordId.IsEmpty())
            return 1;
    }
    return 0;
}

int CDataController::GetNextAppointment(POSITION& rPosition, CDataAppointment& record, CTerminRecordBuffer& buffer)
{
    return NextInWalk(FALSE, TRUE, rPosition, record, buffer);
}

int CDataController::GetNextTask(POSITION& rPosition, CDataAppointment& record, CTerminRecordBuffer& buffer)
{
    return NextInWalk(FALSE, FALSE, rPosition, record, buffer);
}

int CDataController::GetNextListedAppointment(POSITION& rPosition, CDataAppointment& record,
                                              CTerminRecordBuffer& buffer)
{
    return NextInWalk(TRUE, TRUE, rPosition, record, buffer);
}

int CDataController::GetNextListedTask(POSITION& rPosition, CDataAppointment& record, CTerminRecordBuffer& buffer)
{
    return NextInWalk(TRUE, FALSE, rPosition, record, buffer);
}

int CDataController::GetNextAppointment(POSITION& rPosition, CDataAppointment& record, CRowsAhead& ahead)
{
    return NextInWalk(FALSE, TRUE, rPosition, record, ahead);
}

int CDataController::GetNextTask(POSITION& rPosition, CDataAppointment& record, CRowsAhead& ahead)
{
    return NextInWalk(FALSE, FALSE, rPosition, record, ahead);
}

int CDataController::GetNextListedAppointment(POSITION& rPosition, CDataAppointment& record, CRowsAhead& ahead)
{
    return NextInWalk(TRUE, TRUE, rPosition, record, ahead);
}

int CDataController::GetNextListedTask(POSITION& rPosition, CDataAppointment& record, CRowsAhead& ahead)
{
    return NextInWalk(TRUE, FALSE, rPosition, record, ahead);
}

CString CDataController::GetItemFootprint(LPCTSTR lpszRecordId) const
{
    const_cast<CDataController*>(this)->WaitForFirstLoad();
    if (lpszRecordId == NULL || *lpszRecordId == '\0')
        return CString();
    const long nId = CItemVersion::ParseNumber(lpszRecordId);
    CItemVersionRef key = m_todoMap.Find(nId);
    if (!key)
        key = m_appointmentMap.Find(nId);
    if (!key)
        return CString();
    CString strFootprint;
    strFootprint.Format("%04d", (int)key->GetFootprint());
    return strFootprint;
}
