// The rows of a list view kept by the data controller between loads, so that a list shown again
// need not read the table: one entry per row, the row text, the character 0x01 and the record id
// in decimal. The cache carries the epoch of the table load its rows come from; it is handed out
// only while the controller's epoch of that kind of entry is still the same (see
// CDataController::GetRowCacheEpoch), so rows that may have changed since are never shown from it.
// Every operation takes the cache's lock.
#pragma once

#include <afxmt.h>

#include <vector>

class CRowCache {
public:
    enum : char { kSeparator = 0x01 };

    // One entry: the row text, the separator and the record id.
    static CString MakeEntry(LPCTSTR lpszRowText, long nRecordId);
    // The row text and the record id of an entry; FALSE when it has no separator.
    static BOOL SplitEntry(const CString& strEntry, CString& strRowText, long& nRecordId);

    // The entries become the cache's, valid for the epoch.
    void Store(std::vector<CString> entries, LONG nEpoch);
    // The entries when the cache holds some for the epoch; otherwise the cache is emptied and
    // FALSE answered.
    BOOL Get(LONG nEpoch, std::vector<CString>& entries);
    // The record id of the last entry when the cache holds nCount entries for the epoch (an
    // entry without a separator gives 0); FALSE otherwise. The cache stays as it is.
    BOOL GetLastId(LONG nEpoch, int nCount, long& nRecordId) const;
    void Empty();
    int GetCount() const;
    BOOL IsEmpty() const { return GetCount() == 0; }
    LONG GetEpoch() const;

private:
    mutable CCriticalSection m_lock;
    std::vector<CString> m_entries;
    LONG m_nEpoch = 0;
};
