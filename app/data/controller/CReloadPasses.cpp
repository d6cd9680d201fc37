// The reload passes of the data controller (CReloadPasses): the full load of an empty map and the
// incremental pass of the update thread, which finds the rows other stations changed, added or
// deleted.
#include "CReloadPasses.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "CDataAppointment.h"
#include "CIdSet.h"
#include "CPollingHold.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CTimerLibrary.h"
#include "DbTableDef.h"
#include "vlDB07.h"

namespace {

// The row type prefixes of the two kinds in the composite key.
const char kAppointmentType[] = "A";
const char kTodoType[] = "TD";
// The status of acknowledged entries: a moved row with it is not loaded by the full load.
// MOVERECID as the row holds it when the row is not moved.
const char kNotMoved[] = "0";
// The rows a pass reads in one engine call (under one index lock). Each call off the file lock
// takes the index's lock and gives it up, two requests to the file system that cost as much as
// reading some forty rows held in memory; a call of 1,024 rows holds the lock for a few ms.
const long kPassRows = 1024;

// A numeric field of a stored record: its text without the blanks around it (what the field map
// holds of a whole number) and its value, read without building the row; nothing when the table
// has no such field.
class StoredNumber {
public:
    StoredNumber(const CDbTable& table, LPCTSTR lpszName) { m_bKnown = table.GetStoredField(lpszName, m_nOffset, m_nLength); }
    CString Text(const char* pRecord) const
    {
        const char* pBegin;
        const char* pEnd;
        Bounds(pRecord, pBegin, pEnd);
        return CString(pBegin, (int)(pEnd - pBegin));
    }
    // The value as CItemVersion::ParseNumber reads the text.
    long Value(const char* pRecord) const
    {
        const char* pBegin;
        const char* pEnd;
        Bounds(pRecord, pBegin, pEnd);
        char szText[32];
        const size_t nLength = std::min<size_t>((size_t)(pEnd - pBegin), sizeof szText - 1);
        memcpy(szText, pBegin, nLength);
        szText[nLength] = '\0';
        return CItemVersion::ParseNumber(szText);
    }
    // The text is empty or exactly the given one.
    bool IsEmptyOr(const char* pRecord, const char* pszText) const
    {
        const char* pBegin;
        const char* pEnd;
        Bounds(pRecord, pBegin, pEnd);
        const size_t nLength = strlen(pszText);
        return pBegin == pEnd || ((size_t)(pEnd - pBegin) == nLength && memcmp(pBegin, pszText, nLength) == 0);
    }

private:
    void Bounds(const char* pRecord, const char*& pBegin, const char*& pEnd) const
    {
        pBegin = pEnd = pRecord;
        if (!m_bKnown)
            return;
        pBegin = pRecord + m_nOffset;
        const char* pLast = pBegin + m_nLength;
        while (pBegin < pLast && *pBegin == ' ')
            ++pBegin;
        pEnd = pBegin;
        while (pEnd < pLast && *pEnd != '\0')
            ++pEnd;
        while (pEnd > pBegin && pEnd[-1] == ' ')
            --pEnd;
    }

    BOOL m_bKnown = FALSE;
    unsigned m_nOffset = 0, m_nLength = 0;
};

// The filter user's part of the key order (CTerminTable::SeekUserPart): a pass with a filter user
// begins at the part and ends at the first row of another user, instead of weighing every key of
// the order against the filter. Without a filter user, or on a table whose USER field is not the
// key's first part, the part is not used and the pass walks the whole order with the user in the
// filter.
class UserPart {
public:
    // lpszBoundType: the pass's filter is bounded after the part (the to-do pass), so the row the
    // walk ends at may be of any type; a row taken from the file again (InUserPart) must be of
    // this type as well.
    UserPart(CTerminTable& table, const CString& strUser, LPCTSTR lpszBoundType)
    {
        unsigned nLength = 0;
        m_bUsed = !strUser.IsEmpty() && table.GetStoredField("USER", m_nOffset, nLength) &&
                  nLength == (unsigned)CTerminTable::kUserKeyWidth;
        if (!m_bUsed)
            return;
        m_strKey = table.UserKeyPart(strUser);
        table.GetUpperCase(m_upper);
        if (lpszBoundType != NULL && table.GetStoredField("TYPE", m_nTypeOffset, nLength) &&
            strlen(lpszBoundType) <= nLength)
            m_strBoundType = lpszBoundType;
    }
    BOOL IsUsed() const { return m_bUsed; }
    const CString& Key() const { return m_strKey; }
    // The stored record belongs to the part: its USER in the table's upper case is the key's.
    BOOL Contains(const char* pRecord) const
    {
        if (!m_bUsed)
            return TRUE;
        const unsigned char* pUser = (const unsigned char*)pRecord + m_nOffset;
        for (int i = 0; i < CTerminTable::kUserKeyWidth; ++i)
            if (m_upper[pUser[i]] != (unsigned char)m_strKey[i])
                return FALSE;
        return TRUE;
    }
    // The stored record is of the bounded pass's type (TRUE for a pass without a bound).
    BOOL HasBoundType(const char* pRecord) const
    {
        const unsigned char* pType = (const unsigned char*)pRecord + m_nTypeOffset;
        for (int i = 0; i < m_strBoundType.GetLength(); ++i)
            if (m_upper[pType[i]] != (unsigned char)m_strBoundType[i])
                return FALSE;
        return TRUE;
    }

private:
    BOOL m_bUsed = FALSE;
    unsigned m_nOffset = 0;
    CString m_strKey;
    unsigned char m_upper[256] = {};
    unsigned m_nTypeOffset = 0;
    CString m_strBoundType;
};

// A pass's walk begins at the filter user's part, or at the top of the order.
void BeginPassWalk(CTerminTable& table, const UserPart& part)
{
    if (!part.IsUsed() || !table.SeekUserPart(part.Key()))
        table.GoTo(0);
}

// A pass's reads from where the walk stands on: slices under the table's file lock
// (CDbTable::ReadRowsLocked). While the lock is held no other station can append or write a row,
// so the engine keeps the count and the index locks from one call to the next. A slice
// ends after the timings' rows or time, or at the end of the user's part; the file lock is given
// up before the rows are worked on, so that nothing of the program (the maps' and the day
// index's locks, the timers, the views) is waited for under it. Between two slices the table
// stays off the file lock for longer than a writer's retry period, and the pass reads a call of
// kPassRows rows at a time without it: another station's save that meets a slice waits one
// retry. When the lock cannot be had at once (another station writes, or holds a row), the pass
// reads without it, as between slices.
class PassReader {
public:
    PassReader(CTerminTable& table, const CControllerTimings& timings, const UserPart& part, volatile LONG& nSlices)
        : m_table(table), m_timings(timings), m_part(part), m_nSlices(nSlices)
    {
    }
    // The next rows of the walk; -1 when the engine failed. bEnd: the walk reached the end.
    long Read(std::vector<long>& recnos, std::vector<char>& rows, BOOL& bEnd)
    {
        if (m_timings.nSliceRows <= 0) {
            const long nRead = m_table.ReadRows(kPassRows, recnos, rows);
            bEnd = nRead >= 0 && nRead < kPassRows;
            return nRead;
        }
        BOOL bLocked = FALSE;
        const long nRead = m_table.ReadRowsLocked(
            m_timings.nSliceRows, kPassRows, m_timings.dwSliceMs, m_timings.dwSliceGapMs,
            [this](const char* pLast) { return m_part.Contains(pLast) != FALSE; }, recnos, rows, bLocked, bEnd);
        if (bLocked)
            ::InterlockedIncrement(&m_nSlices);
        return nRead;
    }

private:
    CTerminTable& m_table;
    const CControllerTimings& m_timings;
    const UserPart& m_part;
    volatile LONG& m_nSlices;
};

// The row buffers of a pass, kept by the controller from one pass to the next (a slice's rows take
// about a megabyte, and memory the process has not used before costs a page fault for every page
// when it is first written). A pass that begins while another holds them has buffers of its own.
// (Not kept per thread: objects with destructors in thread-local storage are freed at the end of a
// thread in an order this platform's runtime does not keep, which corrupts the heap.)
class PassBuffers {
public:
    PassBuffers(std::vector<long>& keptRecnos, std::vector<char>& keptRows, volatile LONG& nInUse)
        : m_nInUse(nInUse), m_bMine(::InterlockedCompareExchange(&nInUse, 1, 0) == 0),
          m_recnos(m_bMine ? keptRecnos : m_ownRecnos), m_rows(m_bMine ? keptRows : m_ownRows)
    {
    }
    ~PassBuffers()
    {
        if (m_bMine)
            ::InterlockedExchange(&m_nInUse, 0);
    }
    PassBuffers(const PassBuffers&) = delete;
    PassBuffers& operator=(const PassBuffers&) = delete;
    std::vector<long>& Recnos() { return m_recnos; }
    std::vector<char>& Rows() { return m_rows; }

private:
    volatile LONG& m_nInUse;
    const bool m_bMine;
    std::vector<long> m_ownRecnos;
    std::vector<char> m_ownRows;
    std::vector<long>& m_recnos;
    std::vector<char>& m_rows;
};

// The table's records held for the pass's reads (CDbTable::HoldRecords) while it lives; or only
// some of their fields (CDbTable::HoldRecordFields): the rows a read hands out then hold those
// fields alone, and a row needed whole is read again (Whole).
class RecordHold {
public:
    RecordHold(CDbTable& table, BOOL bHold) : m_table(table), m_bHeld(bHold && table.HoldRecords(TRUE)) {}
    // No fields: whole records.
    RecordHold(CDbTable& table, BOOL bHold, const std::vector<CString>& fields)
        : m_table(table), m_bHeld(bHold && (fields.empty() ? table.HoldRecords(TRUE) : table.HoldRecordFields(fields)))
    {
        if (!m_bHeld || fields.empty())
            return;
        m_parts.emplace_back(0u, 1u);
        for (const CString& strName : fields) {
            unsigned nOffset = 0, nLength = 0;
            if (table.GetStoredField(strName, nOffset, nLength))
                m_parts.emplace_back(nOffset, nLength);
        }
    }
    ~RecordHold()
    {
        if (!m_bHeld)
            return;
        try {
            m_table.HoldRecords(FALSE);
        } catch (CException* e) {
            e->Delete();
        }
    }
    BOOL IsHeld() const { return m_bHeld; }
    RecordHold(const RecordHold&) = delete;
    RecordHold& operator=(const RecordHold&) = delete;

    // The whole stored record of row nRecNo, which a read handed out as pRecord. A hold of fields
    // handed out those fields alone: the record is read from the file again and taken only when
    // its fields are still the ones the hold handed out (another station may have written the
    // row since its block was read); FALSE otherwise, or when it cannot be read.
    BOOL Whole(long nRecNo, const char* pRecord, std::vector<char>& whole) const
    {
        const size_t nSize = m_table.GetStoredRecordSize();
        if (m_parts.empty()) {
            whole.assign(pRecord, pRecord + nSize);
            return TRUE;
        }
        if (m_table.ReadRecords(std::vector<long>{nRecNo}, whole) != 1 || whole.size() != nSize)
            return FALSE;
        return SameFields(whole.data(), pRecord);
    }
    // The two stored records agree in the held fields (in every byte without a hold of fields).
    BOOL SameFields(const char* pOne, const char* pOther) const
    {
        if (m_parts.empty())
            return memcmp(pOne, pOther, m_table.GetStoredRecordSize()) == 0;
        for (const std::pair<unsigned, unsigned>& part : m_parts)
            if (memcmp(pOne + part.first, pOther + part.first, part.second) != 0)
                return FALSE;
        return TRUE;
    }

private:
    CDbTable& m_table;
    const BOOL m_bHeld;
    // The held fields' bytes (the deletion flag first); none when whole records are held.
    std::vector<std::pair<unsigned, unsigned>> m_parts;
};

// The row at nRecNo, read by the pass, belongs to the filter user's part (and, in a pass whose
// filter is bounded after the part, is of the pass's type: the row the walk ends at may be of any
// type). A held row is what the file held when its block was read: one that seems to lie beyond
// the part, or to be of another type, may be a row another station has changed since (moved into
// the part, or out of it to the row after the part), so the row as the file holds it now decides,
// and replaces the held one.
BOOL InUserPart(CDbTable& table, const UserPart& part, const RecordHold& hold, long nRecNo, char* pRecord,
                BOOL* pbTakenAgain = NULL)
{
    if (pbTakenAgain != NULL)
        *pbTakenAgain = FALSE;
    if (part.Contains(pRecord) && part.HasBoundType(pRecord))
        return TRUE;
    if (!hold.IsHeld())
        return FALSE;
    std::vector<char> row;
    if (table.ReadRecords(std::vector<long>{nRecNo}, row) != 1 || !part.Contains(row.data()) ||
        !part.HasBoundType(row.data()))
        return FALSE;
    memcpy(pRecord, row.data(), row.size());
    if (pbTakenAgain != NULL)
        *pbTakenAgain = TRUE;
    return TRUE;
}

// Where the row of a registered entry lies, for reading it again (CItemVersion::GetRecNo).
// FALSE when the map does not hold the id (the entry was not registered).
BOOL NoteRecNo(const CItemMap& map, long nId, long nRecNo)
{
    const CItemVersionRef key = map.Find(nId);
    if (!key)
        return FALSE;
    key->SetRecNo(nRecNo);
    return TRUE;
}

COleDateTime NullDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

// The table's row, put back when the pass ends, and its order unless bKeepOrder: moving the
// order of a shared table away from an index drops that index's cached pages, and the next pass
// would read all of them again.
class CPositionKeeper {
public:
    CPositionKeeper(CTerminTable* pTable, BOOL bKeepOrder)
        : m_pTable(pTable), m_nOrder(pTable->GetOrder()), m_nRecNo(pTable->GetRecNo()), m_bKeepOrder(bKeepOrder)
    {
    }
    ~CPositionKeeper()
    {
        try {
            m_pTable->GoTo((long)m_nRecNo);
            if (!m_bKeepOrder)
                m_pTable->SetOrder((int)m_nOrder);
        } catch (CException* e) {
            e->Delete();
        }
    }
    CPositionKeeper(const CPositionKeeper&) = delete;
    CPositionKeeper& operator=(const CPositionKeeper&) = delete;

private:
    CTerminTable* m_pTable;
    unsigned m_nOrder;
    unsigned m_nRecNo;
    BOOL m_bKeepOrder;
};

// The record ids and footprints of a read of rows, taken from their stored records, and what the
// map says of each (CItemMap::MatchFootprints: one hold of the map's lock for the read).
struct ReadMatches {
    std::vector<long> ids;
    std::vector<short> footprints;
    std::vector<int> matches;
    void Match(CItemMap& map, const StoredNumber& recordId, const StoredNumber& footprint, long nRead,
               const char* pRows, size_t nRowSize, const long* pRecnos)
    {
        ids.resize((size_t)nRead);
        footprints.resize((size_t)nRead);
        matches.resize((size_t)nRead);
        for (long i = 0; i < nRead; ++i) {
            const char* pRecord = pRows + (size_t)i * nRowSize;
            ids[(size_t)i] = recordId.Value(pRecord);
            footprints[(size_t)i] = (short)footprint.Value(pRecord);
        }
        map.MatchFootprints((size_t)nRead, ids.data(), footprints.data(), pRecnos, matches.data());
    }
};

} // namespace

void CReloadPasses::Run(EntrySide& side, BOOL bIgnoreBusy)
{
    if (side.pTable == NULL || !side.pTable->IsOpen())
        return;
    // A full pass the busy counter stopped has filled the map in part: it goes on as a full pass
    // when it can be resumed (ReloadFull hands it to the incremental pass otherwise).
    const LONG nGeneration = side.pMap->GetGeneration();
    if (side.pMap->IsEmpty() || (State(side).kept.bKept && State(side).kept.bFull))
        ReloadFull(side, bIgnoreBusy);
    else
        ReloadIncremental(side, bIgnoreBusy);
    // The pass tells the views nothing of the rows it changed: what the lists keep is void.
    if (side.pMap->GetGeneration() != nGeneration)
        m_c.NewRowCacheEpoch(side.bTodo);
}

CString CReloadPasses::PassFilterKey(const EntrySide& side, const CString& strUser)
{
    return strUser + "\n" + side.pTable->GetBuiltFilter();
}

BOOL CReloadPasses::ResumeKeptPass(EntrySide& side, BOOL bFull, const CTableFileStamp& stamp, LONG nEpoch,
                                   const CString& strFilter)
{
    KeptPass& kept = State(side).kept;
    if (!kept.bKept)
        return FALSE;
    // Taken out first: an engine error on the way leaves nothing kept.
    KeptPass candidate = std::move(kept);
    kept.Discard();
    if (candidate.bFull != bFull || candidate.stamp != stamp || candidate.nEpoch != nEpoch ||
        candidate.strFilter != strFilter || stamp.IsEmpty())
        return FALSE;
    // The walk goes on after the last row the pass finished. Placed on that row by its record
    // number, the controlling index stands on the row's own entry (key and record number: the key
    // alone is not unique), so rows with equal keys are neither passed over nor read twice; the
    // row is read once more (which moves the walk on to the next one) and must be the one kept.
    std::vector<long> recnos;
    std::vector<char> rows;
    if (side.pTable->GoTo(candidate.nRecNo) != candidate.nRecNo || side.pTable->ReadRows(1, recnos, rows) != 1 ||
        recnos[0] != candidate.nRecNo || rows != candidate.lastRow)
        return FALSE;
    kept = std::move(candidate);
    return TRUE;
}

BOOL CReloadPasses::SetPassFilter(const EntrySide& side, const CString& strUser, BOOL bUserPart)
{
    const LPCTSTR lpszUser = bUserPart ? NULL : (LPCTSTR)strUser;
    const CDataController& c = m_c;
    const BOOL bBuilt =
        !side.bTodo
            ? side.pTable->BuildFilter(lpszUser, kAppointmentType, NULL, NULL, c.m_strAppointmentAppId,
                                       c.m_strAppointmentLinkPath, c.m_nAppointmentLinkRecord, c.m_dtFirstFrom,
                                       c.m_dtFirstTo, NullDate(), NullDate(), NULL, FALSE, c.m_strAppointmentPrivate,
                                       c.m_strStatus, c.m_strSeries, c.m_bNotStatus,
                                       c.m_appointmentSubject.GetCondition(), c.m_appointmentPartner.GetCondition(),
                                       c.m_strAppointmentRemind)
            : side.pTable->BuildFilter(lpszUser, kTodoType, c.m_strPrioFrom, c.m_strPrioTo, c.m_strTodoAppId,
                                       c.m_strTodoLinkPath, c.m_nTodoLinkRecord, NullDate(), NullDate(),
                                       c.m_dtLastFrom, c.m_dtLastTo, c.m_strTodoState, c.m_bNotTodoState,
                                       c.m_strTodoPrivate, NULL, NULL, FALSE, c.m_todoSubject.GetCondition(),
                                       c.m_todoPartner.GetCondition(), c.m_strTodoRemind);
    // Without the bound the to-do walk of a user without to-dos (or after the last of them)
    // weighed every key of the later users' parts. The appointment walk needs none: the next
    // user's first appointment ends it, and the bound's clause costs a test of every key. A bound
    // the engine refuses leaves the built filter: the walk is longer, not other.
    if (bBuilt && bUserPart && side.bTodo)
        side.pTable->BoundFilterAfterUserPart(strUser);
    return bBuilt;
}

BOOL CReloadPasses::AdmitsRow(const EntrySide& side, long nRecNo)
{
    if (side.pTable == NULL || !side.pTable->IsOpen())
        return TRUE;
    try {
        CPositionKeeper position(side.pTable, FALSE);
        // The pass sets its own filter again before it reads.
        if (!SetPassFilter(side, m_c.GetFilterUser(), FALSE))
            return TRUE;
        return side.pTable->AdmitsRow(nRecNo);
    } catch (CException* e) {
        e->Delete();
        return TRUE;
    }
}

void CReloadPasses::ReplaceList(const EntrySide& side, const std::vector<DWORD>& ids)
{
    // The walk can meet a row twice: one that another station moved to a later key while the walk
    // was off the file lock, or a stretch of the order read again after the index changed under
    // it. Each entry is listed once, where the walk met it first.
    CIdSet listed = CIdSet::For(ids.begin(), ids.end());
    CSingleLock lock(side.pList->GetLock(), TRUE);
    side.pList->RemoveAll();
    for (DWORD nId : ids)
        if (listed.Insert(nId))
            side.pList->AddTail(nId);
}

// ---- file stamps -------------------------------------------------------------------------------------

BOOL CReloadPasses::StampChanged(const EntrySide& side, CTableFileStamp& stamp, LONG& nGeneration)
{
    stamp = CTableFileStamp::Read(*side.pTable);
    CSingleLock lock(&m_stampLock, TRUE);
    nGeneration = State(side).nStampGeneration;
    return stamp != State(side).stamp;
}

void CReloadPasses::RememberStamp(const EntrySide& side, const CTableFileStamp& stamp, LONG nGeneration)
{
    // A stamp read before the pass began: a change made while the pass ran shows at the next
    // wake-up. A reset during the pass (ReloadNow) is not undone.
    CSingleLock lock(&m_stampLock, TRUE);
    if (State(side).nStampGeneration == nGeneration)
        State(side).stamp = stamp;
}

void CReloadPasses::ResetStamp(BOOL bTodo)
{
    SideState& state = bTodo ? m_todos : m_appointments;
    CSingleLock lock(&m_stampLock, TRUE);
    state.stamp = CTableFileStamp();
    ++state.nStampGeneration;
}

// ---- the passes ------------------------------------------------------------------------------------

void CReloadPasses::ReloadFull(EntrySide& side, BOOL bIgnoreBusy)
{
    CTerminTable* pTable = side.pTable;
    KeptPass& kept = State(side).kept;
    CTableFileStamp stamp;
    LONG nGeneration;
    StampChanged(side, stamp, nGeneration);
    const LONG nEpoch = m_nResumeEpoch;
    CPositionKeeper position(pTable, m_c.m_timings.bHoldRecords);
    const CString strUser = m_c.GetFilterUser();
    const UserPart part(*pTable, strUser, side.bTodo ? kTodoType : NULL);
    if (!SetPassFilter(side, strUser, part.IsUsed())) {
        kept.Discard();
        return;
    }
    const CString strFilter = PassFilterKey(side, strUser);
    const BOOL bResumed = ResumeKeptPass(side, TRUE, stamp, nEpoch, strFilter);
    if (!bResumed && !side.pMap->IsEmpty()) {
        // The rest of a stopped full pass that cannot go on where it stopped (the table or the
        // filter changed): the incremental pass brings the map in step from the top, and runs
        // even when the stamp is the one remembered before the map was emptied.
        ResetStamp(side.bTodo);
        ReloadIncremental(side, bIgnoreBusy);
        return;
    }

    CTerminRecordBuffer row(pTable);
    row.AttachFields();
    std::vector<DWORD> listed;
    // An entry's timer may still be in the job with the time of an older version of its row (the
    // map was emptied by a filter change or ReloadAll): it goes before the entry registers its
    // timer, or the job would keep the old time.
    BOOL bDeleteTimers = !*side.pTimersCleared;
    *side.pTimersCleared = FALSE;
    // A row that cannot be read is passed over, and the pass goes on; the stamp is then not
    // remembered, so the next wake-up reads the table again (the same rule as the incremental
    // pass).
    BOOL bPassedOver = FALSE;
    // The last row the pass finished (registered, passed over or not loaded).
    long nLastRecNo = 0;
    std::vector<char> lastRow;
    if (bResumed) {
        listed = std::move(kept.listed);
        bPassedOver = kept.bPassedOver;
        bDeleteTimers = kept.bDeleteTimers;
        nLastRecNo = kept.nRecNo;
        lastRow = std::move(kept.lastRow);
        kept.Discard();
    } else {
        // The map's hash table sized for the table's rows, before the first key goes in.
        side.pMap->PrepareFor((long)pTable->GetRecCount());
        BeginPassWalk(*pTable, part);
    }
    BOOL bFailed = FALSE;
    PassBuffers buffers(m_passRecnos, m_passRows, m_nPassBuffersInUse);
    std::vector<long>& recnos = buffers.Recnos();
    std::vector<char>& rows = buffers.Rows();
    const size_t nRowSize = pTable->GetStoredRecordSize();
    // The days and long series the pass registered go on a read at a time; whatever is left goes
    // when the pass ends, also by an exception.
    CDataController::LoadBatch batch;
    struct BatchFlush {
        CDataController* pThis;
        CDataController::LoadBatch& batch;
        ~BatchFlush() { pThis->FlushLoadBatch(batch); }
    } flushAtEnd{&m_c, batch};
    BOOL bStopped = FALSE;
    BOOL bPartEnded = FALSE;
    PassReader reader(*pTable, m_c.m_timings, part, m_nLockedSlices);
    const RecordHold hold(*pTable, m_c.m_timings.bHoldRecords && m_c.m_timings.bHoldForFullPass);
    // The pass registers (and deletes) a timer for every entry with a reminder: with the job's
    // polling held from its first entry on, not a stop and a start of the polling thread each.
    CPollingHold polling(m_c, FALSE);
    while (!bStopped && !bPartEnded && !IsPassStopped(bIgnoreBusy)) {
        m_c.FlushLoadBatch(batch);
        BOOL bEnd = FALSE;
        const long nRead = reader.Read(recnos, rows, bEnd);
        if (nRead < 0) {
            bFailed = TRUE;
            break;
        }
        long nDone = -1;
        for (long i = 0; i < nRead; ++i) {
            if (IsPassStopped(bIgnoreBusy)) {
                bStopped = TRUE;
                break;
            }
            if (!InUserPart(*pTable, part, hold, recnos[(size_t)i], rows.data() + (size_t)i * nRowSize)) {
                bPartEnded = TRUE;
                break;
            }
            const BOOL bRead = ReadPassRow(row, recnos[(size_t)i], rows.data() + (size_t)i * nRowSize, kDbFieldMaskReload);
            // Stopped before the row counts: a resumed pass begins with it.
            if (IsPassStopped(bIgnoreBusy)) {
                bStopped = TRUE;
                break;
            }
            nDone = i;
            if (!bRead) {
                bPassedOver = TRUE;
                continue;
            }
            CDataAppointment record{CDataAppointment::NoDefaultUser()};
            row.GetAppointment(record, FALSE);
            const BOOL bMoved = !record.m_strMovedRecordId.IsEmpty();
            // A moved row that was acknowledged is not loaded at all.
            if (bMoved && record.m_strStatus == CDataAppointment::kStatusAcknowledged)
                continue;
            const CString strId = row.FieldValue("RECORDID");
            if (!bMoved)
                listed.push_back((DWORD)CItemVersion::ParseNumber(strId));
            polling.Take();
            if (bDeleteTimers)
                m_c.m_pTimers->Delete(m_c.m_nTimerJob, CItemVersion::ParseNumber(strId));
            m_c.RegisterEntry(side, record, strId, row.FieldValue("FOOTPRINT"), m_c.m_timings.bLoadInBatches ? &batch : NULL);
            NoteRecNo(*side.pMap, CItemVersion::ParseNumber(strId), recnos[(size_t)i]);
        }
        if (nDone >= 0) {
            nLastRecNo = recnos[(size_t)nDone];
            lastRow.assign(rows.begin() + (ptrdiff_t)((size_t)nDone * nRowSize),
                           rows.begin() + (ptrdiff_t)((size_t)(nDone + 1) * nRowSize));
        }
        if (bEnd)
            break;
    }
    m_c.FlushLoadBatch(batch);
    // The list as far as the pass came (the entries registered so far are listed).
    ReplaceList(side, listed);
    if (bFailed || bStopped || IsPassStopped(bIgnoreBusy) || (!bPartEnded && pTable->GetRecNo() != (unsigned)DB_EOF)) {
        // Not complete: the remembered stamp no longer stands for the map, which holds only part
        // of the rows (an incremental pass that follows must not take the file for unchanged).
        ResetStamp(side.bTodo);
        if (!bFailed && nLastRecNo != 0 && (bStopped || IsPassStopped(bIgnoreBusy))) {
            kept.bKept = TRUE;
            kept.bFull = TRUE;
            kept.stamp = stamp;
            kept.nEpoch = nEpoch;
            kept.strFilter = strFilter;
            kept.listed = std::move(listed);
            kept.bPassedOver = bPassedOver;
            kept.bDeleteTimers = bDeleteTimers;
            kept.nRecNo = nLastRecNo;
            kept.lastRow = std::move(lastRow);
        }
        return;
    }
    // The copies whose entries another station deleted (without knowing them) go now.
    m_c.DropOrphanCopies(side);
    if (!bPassedOver)
        RememberStamp(side, stamp, nGeneration);
    else
        ResetStamp(side.bTodo);
}

BOOL CReloadPasses::ReadPassRow(CTerminRecordBuffer& row, long nRecNo, const char* pRecord, DWORD dwMask)
{
    if (m_readHook && !m_readHook(nRecNo))
        return FALSE;
    return row.TakeStoredRow(nRecNo, pRecord, dwMask) == 0;
}

void CReloadPasses::ReloadIncremental(EntrySide& side, BOOL bIgnoreBusy)
{
    CTerminTable* pTable = side.pTable;
    KeptPass& kept = State(side).kept;
    CTableFileStamp stamp;
    LONG nGeneration;
    if (!StampChanged(side, stamp, nGeneration) || IsPassStopped(bIgnoreBusy))
        return;
    const LONG nEpoch = m_nResumeEpoch;
    CPositionKeeper position(pTable, m_c.m_timings.bHoldRecords);
    const CString strUser = m_c.GetFilterUser();
    const UserPart part(*pTable, strUser, side.bTodo ? kTodoType : NULL);
    if (!SetPassFilter(side, strUser, part.IsUsed())) {
        kept.Discard();
        return;
    }
    const CString strFilter = PassFilterKey(side, strUser);

    CTerminRecordBuffer row(pTable);
    row.AttachFields();
    IncrementalWalk walk;
    BOOL bComplete = FALSE;
    // A pass the busy counter stopped goes on after its last row while the file and the filter
    // are the ones it read under: what it saw then still holds.
    if (ResumeKeptPass(side, FALSE, stamp, nEpoch, strFilter)) {
        PassProgress& done = walk;
        done = std::move(kept);
        // What the first part of the pass registered is not known here.
        walk.bSeenNotInMap = TRUE;
        kept.Discard();
    } else
        BeginPassWalk(*pTable, part);
    PassBuffers buffers(m_passRecnos, m_passRows, m_nPassBuffersInUse);
    std::vector<long>& recnos = buffers.Recnos();
    std::vector<char>& rows = buffers.Rows();
    const size_t nRowSize = pTable->GetStoredRecordSize();
    const StoredNumber recordId(*pTable, "RECORDID"), footprint(*pTable, "FOOTPRINT"), movedId(*pTable, "MOVERECID");
    BOOL bStopped = FALSE;
    BOOL bPartEnded = FALSE;
    BOOL bFailed = FALSE;
    PassReader reader(*pTable, m_c.m_timings, part, m_nLockedSlices);
    // Of each held record only what the pass looks at: the version fields and what places the row
    // in the user's part; a new or changed row is read whole.
    const RecordHold hold(*pTable, m_c.m_timings.bHoldRecords,
                          m_c.m_timings.bHoldPassFields
                              ? std::vector<CString>{"RECORDID", "FOOTPRINT", "MOVERECID", "USER", "TYPE"}
                              : std::vector<CString>());
    std::vector<char> whole;
    // The rows' ids and footprints as read, and what the map says of them, for a read at a time.
    ReadMatches read;
    while (!bStopped && !IsPassStopped(bIgnoreBusy)) {
        BOOL bEnd = FALSE;
        const long nRead = reader.Read(recnos, rows, bEnd);
        if (nRead < 0) {
            bFailed = TRUE;
            break;
        }
        read.Match(*side.pMap, recordId, footprint, nRead, rows.data(), nRowSize, recnos.data());
        long nDone = -1;
        for (long i = 0; i < nRead; ++i) {
            if (IsPassStopped(bIgnoreBusy)) {
                bStopped = TRUE;
                break;
            }
            const long nRow = recnos[(size_t)i];
            char* pRecord = rows.data() + (size_t)i * nRowSize;
            BOOL bTakenAgain = FALSE;
            if (!InUserPart(*pTable, part, hold, nRow, pRecord, &bTakenAgain)) {
                bPartEnded = TRUE;
                break;
            }
            // The record id, footprint and moved id straight from the stored record; the whole
            // row only when it is new or changed.
            const BOOL bReadable = !m_readHook || m_readHook(nRow);
            // Stopped before the row counts: a resumed pass begins with it.
            if (IsPassStopped(bIgnoreBusy)) {
                bStopped = TRUE;
                break;
            }
            nDone = i;
            if (!bReadable) {
                walk.bPassedOver = TRUE;
                continue;
            }
            // A row taken from the file again (InUserPart) is looked up on its own.
            const long nId = bTakenAgain ? recordId.Value(pRecord) : read.ids[(size_t)i];
            walk.seen.push_back(nId);
            if (movedId.IsEmptyOr(pRecord, kNotMoved))
                walk.listed.push_back((DWORD)nId);
            const int nMatch = bTakenAgain ? side.pMap->MatchFootprint(nId, (short)footprint.Value(pRecord), nRow)
                                           : read.matches[(size_t)i];
            if (nMatch != 1) {
                // The whole row first: an entry whose new version cannot be read keeps its old key.
                if (hold.Whole(nRow, pRecord, whole) && row.TakeStoredRow(nRow, whole.data(), kDbFieldMaskReload) == 0) {
                    if (nMatch == 0)
                        m_c.UnregisterEntry(side, nId);
                    CDataAppointment record{CDataAppointment::NoDefaultUser()};
                    row.GetAppointment(record, FALSE);
                    m_c.RegisterEntry(side, record, recordId.Text(pRecord), footprint.Text(pRecord));
                    if (!NoteRecNo(*side.pMap, nId, nRow))
                        walk.bSeenNotInMap = TRUE;
                } else
                    walk.bPassedOver = TRUE;
            }
        }
        if (nDone >= 0) {
            walk.nRecNo = recnos[(size_t)nDone];
            walk.lastRow.assign(rows.begin() + (ptrdiff_t)((size_t)nDone * nRowSize),
                                rows.begin() + (ptrdiff_t)((size_t)(nDone + 1) * nRowSize));
        }
        if (bPartEnded) {
            bComplete = !bStopped;
            break;
        }
        if (bEnd) {
            bComplete = !bStopped && pTable->GetRecNo() == (unsigned)DB_EOF;
            break;
        }
    }
    if (bComplete && !IsPassStopped(bIgnoreBusy)) {
        CompleteIncremental(side, walk, stamp, nGeneration);
        return;
    }
    // A pass that was left keeps the list of the last complete one. One the busy counter stopped
    // keeps what it has done for the next wake-up to go on with; any other runs again from the
    // top. The row a resumed pass checks is compared whole: a hold of fields handed out its
    // fields alone.
    if (bFailed || bComplete || walk.nRecNo == 0)
        return;
    const std::vector<char> handedOut = walk.lastRow;
    if (!hold.Whole(walk.nRecNo, handedOut.data(), walk.lastRow))
        return;
    kept.bKept = TRUE;
    kept.bFull = FALSE;
    kept.stamp = stamp;
    kept.nEpoch = nEpoch;
    kept.strFilter = strFilter;
    PassProgress& progress = kept;
    progress = std::move(walk);
}

void CReloadPasses::CompleteIncremental(const EntrySide& side, const IncrementalWalk& walk,
                                        const CTableFileStamp& stamp, LONG nGeneration)
{
    ReplaceList(side, walk.listed);
    if (walk.bPassedOver)
        return;
    // The pass saw every row the filter admits: entries it did not see were deleted or no longer
    // pass the filter.
    CIdSet seenIds = CIdSet::For(walk.seen.begin(), walk.seen.end());
    for (long nId : walk.seen)
        seenIds.Insert((DWORD)nId);
    // When every id the pass saw is in the map and the map holds no more ids than those, none is
    // left over.
    if (walk.bSeenNotInMap || (size_t)side.pMap->GetCount() != seenIds.GetCount())
        for (const CItemVersionRef& key : side.pMap->GetKeys())
            if (!seenIds.Contains((DWORD)key->GetRecordId()))
                m_c.UnregisterEntry(side, key->GetRecordId());
    // The copies whose entries another station deleted (without knowing them) go now.
    m_c.DropOrphanCopies(side);
    RememberStamp(side, stamp, nGeneration);
}
