/*
 * Gives automation clients indexed access to the appointments or the tasks held by the data
 * controller. One flag, m_bTodos, is fixed at construction, and small helpers use it to choose
 * map, table, reader and object class, so the public members are written once for both kinds. Item
 * and Remove find their entry through Find, which remembers the last position so that a loop over
 * rising indexes reads one entry per step. Entries go out as separate objects holding a copy of
 * the record. Public members that touch the list hold m_lock.
 */
#include "COleItemList.h"

#include <stdio.h>

#include <set>

#include "CDataApplication.h"
#include "CDataController.h"
#include "COleAppointment.h"
#include "COleTodo.h"
#include "CScriptCall.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "DataStrings.h"

namespace {

// A record id as a client writes it: one to ten digits, leading zeros allowed ("4711" and
// "0000004711" name the same entry). Anything else names no entry.
BOOL ParseRecordId(LPCTSTR lpsz, long& nId)
{
    if (lpsz == NULL)
        return FALSE;
    const size_t nLength = strlen(lpsz);
    // Ten is the width that StoredId produces.
    if (nLength == 0 || nLength > 10)
        return FALSE;
    // Ten digits can reach 9999999999, more than a 32-bit long holds, so the sum is built in 64
    // bits and checked afterwards.
    unsigned long long nValue = 0;
    for (size_t i = 0; i < nLength; i++) {
        if (lpsz[i] < '0' || lpsz[i] > '9')
            return FALSE;
        nValue = nValue * 10 + (unsigned)(lpsz[i] - '0');
    }
    // Zero stands for an entry not stored, and 0x7FFFFFFF (2147483647) is the largest id a long
    // can carry. "0000004711" passes as 4711.
    if (nValue == 0 || nValue > 0x7FFFFFFF)
        return FALSE;
    nId = (long)nValue;
    return TRUE;
}

// Tests name a file (OX_TEST_ITEM_LOG) that gets "<index> <rows read>" for each Item call.
void LogItemReads(long nIndex, long nReads)
{
    char szPath[MAX_PATH];
    const DWORD n = ::GetEnvironmentVariableA("OX_TEST_ITEM_LOG", szPath, sizeof szPath);
    // The result is 0 when the variable is not set, and at least the buffer size when the path
    // does not fit. Nothing is logged in either case.
    if (n == 0 || n >= sizeof szPath)
        return;
    // Opened for appending and closed at once, so the lines of successive calls add up.
    if (FILE* pFile = fopen(szPath, "a")) {
        fprintf(pFile, "%ld %ld\n", nIndex, nReads);
        fclose(pFile);
    }
}

} // namespace

// The cache starts empty: index 0 with NULL positions matches no request.
COleItemList::COleItemList(BOOL bTodos)
    : m_bTodos(bTodos), m_posCached(NULL), m_posNext(NULL), m_nCachedIndex(0), m_nGeneration(0)
{
    EnableAutomation();
}

CItemMap& COleItemList::Map(CDataController& controller) const
{
    return m_bTodos ? controller.GetTaskMap() : controller.GetAppointmentMap();
}

CTerminTable* COleItemList::Table(CDataController& controller) const
{
    return m_bTodos ? controller.GetTaskTable() : controller.GetAppointmentTable();
}

POSITION COleItemList::Start(CDataController& controller) const
{
    return m_bTodos ? controller.GetTaskStartPosition() : controller.GetAppointmentStartPosition();
}

// Reads the entry at the position and moves the position on. NULL is the end of the walk, and
// FALSE can also mean that a read failed.
BOOL COleItemList::Next(CDataController& controller, POSITION& rPosition, CDataAppointment& record,
                        CTerminRecordBuffer& row) const
{
    if (rPosition == NULL)
        return FALSE;
    return (m_bTodos ? controller.GetNextTask(rPosition, record, row)
                     : controller.GetNextAppointment(rPosition, record, row)) != 0;
}

// The caller receives the object with its first reference and has to pass that on or release it.
COleAppointment* COleItemList::NewObject() const
{
    return m_bTodos ? new COleTodo : new COleAppointment;
}

int COleItemList::Delete(CDataController& controller, long nRecordId) const
{
    const CString strId = COleAppointment::StoredId(nRecordId);
    return m_bTodos ? controller.DeleteTask(strId, FALSE) : controller.DeleteAppointment(strId, FALSE);
}

// With the index at 0, a request for index 1 looks like the next entry, so m_posNext must be NULL
// too to send Find back to the start.
void COleItemList::ClearCache()
{
    m_posCached = NULL;
    m_posNext = NULL;
    m_nCachedIndex = 0;
}

long COleItemList::GetCount()
{
    CSingleLock lock(&m_lock, TRUE);
    CDataController* pController = CDataApplication::Controller();
    if (pController == NULL)
        return 0;
    // Moved entries are left out of the count, and a negative result is shown as 0.
    const long nCount = Map(*pController).GetCountWithoutMoved();
    return nCount < 0 ? 0 : nCount;
}

// The count follows from the map; assigning it has no effect.
void COleItemList::SetCount(long) {}

// Indexes run from 1 to GetCount. There are three ways to the entry: the cached position again,
// the one after it, or a walk from the start.
BOOL COleItemList::Find(CDataController& controller, long nIndex, CDataAppointment& record)
{
    // GetCount takes m_lock a second time, which the owning thread may do.
    if (nIndex <= 0 || nIndex > GetCount()) {
        ClearCache();
        return FALSE;
    }
    // Positions taken before the map changed are not read again.
    const LONG nGeneration = Map(controller).GetGeneration();
    // The map's generation number differs once the map has changed, and then both stored positions
    // are given up.
    if (nGeneration != m_nGeneration) {
        ClearCache();
        m_nGeneration = nGeneration;
    }
    CTerminRecordBuffer row(Table(controller));
    BOOL bRead = FALSE;
    if (nIndex == m_nCachedIndex && m_posCached != NULL) {
        // Next moves the position it gets, so a copy is passed and m_posCached still points at
        // this entry.
        POSITION pos = m_posCached;
        bRead = Next(controller, pos, record, row);
        m_posNext = pos;
    } else if (nIndex == m_nCachedIndex + 1 && m_posNext != NULL) {
        // The usual step of a client's loop: after index 3, index 4 is found with a single call of
        // Next.
        POSITION pos = m_posNext;
        bRead = Next(controller, pos, record, row);
        m_posCached = m_posNext;
        m_posNext = pos;
    } else {
        // Any other jump is walked from the head: with index 3 cached, a request for 7 reads seven
        // entries.
        POSITION pos = Start(controller);
        POSITION posRead = pos;
        for (long i = 0; i < nIndex && pos != NULL; i++) {
            // Remembers where the current read began, which becomes the cached position once the
            // loop ends.
            posRead = pos;
            bRead = Next(controller, pos, record, row);
            if (!bRead)
                break;
        }
        m_posCached = posRead;
        m_posNext = pos;
    }
    // After a failed read the positions no longer belong to a known index.
    if (!bRead) {
        ClearCache();
        return FALSE;
    }
    m_nCachedIndex = nIndex;
    return TRUE;
}

LPDISPATCH COleItemList::Item(long nIndex)
{
    CSingleLock lock(&m_lock, TRUE);
    CScriptCall call;
    CDataController* pController = CDataApplication::Controller();
    CDataAppointment record;
    // The counter runs on for the whole thread, so the cost of this call is the difference between
    // two readings.
    const long nReadsBefore = CDataController::GetThreadEntryReads();
    const BOOL bFound = pController != NULL && Find(*pController, nIndex, record);
    LogItemReads(nIndex, CDataController::GetThreadEntryReads() - nReadsBefore);
    if (!bFound) {
        // No entry at the index is no error; an entry that could not be read is.
        call.FailOnBox();
        return NULL;
    }
    COleAppointment* pObject = NewObject();
    pObject->SetRecord(record);
    pObject->SetRecordId(atol(record.m_strRecordId));
    // FALSE adds no reference: the client takes over the one from construction and destroys the
    // object with its last Release.
    return pObject->GetIDispatch(FALSE);
}

// Later entries move up by one, so a client that removes several by index should count downwards.
BOOL COleItemList::Remove(long nIndex)
{
    CSingleLock lock(&m_lock, TRUE);
    CScriptCall call;
    CDataController* pController = CDataApplication::Controller();
    CDataAppointment record;
    if (pController == NULL || !Find(*pController, nIndex, record)) {
        call.FailOnBox();
        return FALSE;
    }
    const long nRecordId = atol(record.m_strRecordId);
    // Without an id there is nothing the controller could delete.
    if (nRecordId == 0)
        return FALSE;
    if (Delete(*pController, nRecordId) == 0)
        call.Fail(IDS_DELETE_ERROR);
    return TRUE;
}

LPDISPATCH COleItemList::Add()
{
    CSingleLock lock(&m_lock, TRUE);
    // The new object has id 0 and joins the collection when the client calls its Save.
    return NewObject()->GetIDispatch(FALSE);
}

BOOL COleItemList::SetFilter(long nFlags, LPCTSTR lpszHostId, LPCTSTR lpszHostRecordId, LPCTSTR lpszUser)
{
    CSingleLock lock(&m_lock, TRUE);
    CDataController* pController = CDataApplication::Controller();
    if (pController == NULL)
        return FALSE;
    CScriptCall call;
    const int nResult = m_bTodos ? pController->SetTaskLinkFilter((int)nFlags, lpszHostId, lpszHostRecordId, lpszUser)
                                 : pController->SetAppointmentLinkFilter((int)nFlags, lpszHostId, lpszHostRecordId, lpszUser);
    // Checked after the filter is set, so that a message raised on the way becomes the call's
    // error.
    call.FailOnBox();
    return nResult != 0;
}

LPDISPATCH COleItemList::ItemByUniqueID(LPCTSTR lpszRecordId)
{
    CSingleLock lock(&m_lock, TRUE);
    CDataController* pController = CDataApplication::Controller();
    long nId = 0;
    // The row buffer below needs the table, and a malformed id gives NULL without an error.
    if (pController == NULL || Table(*pController) == NULL || !ParseRecordId(lpszRecordId, nId))
        return NULL;
    CScriptCall call;
    CDataAppointment record;
    CTerminRecordBuffer row(Table(*pController));
    // Padding makes "4711" and "0000004711" the same key. The entry is read by this key, without
    // its index and without touching the cached positions.
    const CString strId = COleAppointment::StoredId(nId);
    if (!(m_bTodos ? pController->ReadTask(strId, record, row) : pController->ReadAppointment(strId, record, row))) {
        call.FailOnBox();
        return NULL;
    }
    COleAppointment* pObject = NewObject();
    pObject->SetRecord(record);
    pObject->SetRecordId(atol(record.m_strRecordId));
    return pObject->GetIDispatch(FALSE);
}

// Each deletion takes the entry out of the map, so the walk starts again at the head; entries that
// were tried once (refused, or still there) are passed over, and the walk ends after one pass.
BOOL COleItemList::RemoveAll()
{
    CSingleLock lock(&m_lock, TRUE);
    CDataController* pController = CDataApplication::Controller();
    if (pController == NULL || Table(*pController) == NULL)
        return FALSE;
    CScriptCall call;
    ClearCache();
    // The walk restarts after each deletion, so this set is what makes it end: a refused entry
    // would otherwise come up first again and again.
    std::set<long> tried;
    CDataAppointment record;
    CTerminRecordBuffer row(Table(*pController));
    POSITION pos = Start(*pController);
    while (Next(*pController, pos, record, row)) {
        const long nRecordId = atol(record.m_strRecordId);
        // Next has already moved the position on, so continue goes to the following entry. If the
        // first of two entries is refused, it is passed over in the second round and the other one
        // is tried.
        if (nRecordId == 0 || !tried.insert(nRecordId).second)
            continue;
        // The result is not needed here, as an entry that stays is already in the set.
        Delete(*pController, nRecordId);
        // The old position may belong to the entry just taken out, so a new one is fetched.
        pos = Start(*pController);
    }
    // The entries that could not be removed stay; the first refusal is the call's error.
    call.FailOnBox();
    return TRUE;
}
