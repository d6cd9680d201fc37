// The common body of the root object's two collections, of appointments and of to-dos. A
// collection holds no entries of its own: it walks the data controller's item map of its kind and
// reads each entry into a new entry object whose only reference goes to the client.
//
// Item remembers where it last read (its position, the next one and its index), so that a client
// counting from 1 to Count reads one row per call; any other order walks from the start. The
// remembered place is trusted only while the item map's generation is the one it was taken at: a
// deletion or a reload in between sends the walk back to the start.
//
// Each member that reads or changes entries is a script's call (CScriptCall): no message box of
// the program shows meanwhile, and what one would have said is the call's error: Remove when the
// entry could not be removed, RemoveAll when one entry stayed (after trying the others), Item,
// ItemByUniqueID and SetFilter when a read or the filter failed. No entry at an index or an id is
// no error (no object, as before).
#pragma once

#include <afxdisp.h>
#include <afxmt.h>

class CDataAppointment;
class CDataController;
class CItemMap;
class CTerminRecordBuffer;
class CTerminTable;
class COleAppointment;

class COleItemList : public CCmdTarget {
public:
    long GetCount();
    void SetCount(long);
    LPDISPATCH Item(long nIndex);
    BOOL Remove(long nIndex);
    LPDISPATCH Add();
    BOOL SetFilter(long nFlags, LPCTSTR lpszHostId, LPCTSTR lpszHostRecordId, LPCTSTR lpszUser);
    LPDISPATCH ItemByUniqueID(LPCTSTR lpszRecordId);
    BOOL RemoveAll();

protected:
    // bTodos: the collection of to-dos, else of appointments.
    explicit COleItemList(BOOL bTodos);

private:
    CItemMap& Map(CDataController& controller) const;
    CTerminTable* Table(CDataController& controller) const;
    POSITION Start(CDataController& controller) const;
    BOOL Next(CDataController& controller, POSITION& rPosition, CDataAppointment& record, CTerminRecordBuffer& row) const;
    COleAppointment* NewObject() const;
    void ClearCache();
    // The n-th entry as Item finds it (moving the cache), read into the record; FALSE when none.
    BOOL Find(CDataController& controller, long nIndex, CDataAppointment& record);
    int Delete(CDataController& controller, long nRecordId) const;

    const BOOL m_bTodos;
    POSITION m_posCached;
    POSITION m_posNext;
    long m_nCachedIndex;
    LONG m_nGeneration;
    CCriticalSection m_lock;
};
