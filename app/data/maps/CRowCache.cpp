/*
 * Keeps one vector of packed row entries together with the epoch they were loaded in, and answers
 * from it only when the caller's epoch matches. Store replaces both in one locked step.
 */
#include "CRowCache.h"

#include <stdlib.h>

CString CRowCache::MakeEntry(LPCTSTR lpszRowText, long nRecordId)
{
    CString strEntry;
    strEntry.Format("%s%c%ld", lpszRowText != NULL ? lpszRowText : "", kSeparator, nRecordId);
    return strEntry;
}

BOOL CRowCache::SplitEntry(const CString& strEntry, CString& strRowText, long& nRecordId)
{
    // The last separator: a row text never holds one, but a record id never does either.
    const int nAt = strEntry.ReverseFind(kSeparator);
    if (nAt < 0)
        return FALSE;
    strRowText = strEntry.Left(nAt);
    // An entry of Lunch, the separator and 42 gives Lunch and 42; atol gives 0 for text that does
    // not start with a number.
    nRecordId = atol(strEntry.Mid(nAt + 1));
    return TRUE;
}

void CRowCache::Store(std::vector<CString> entries, LONG nEpoch)
{
    CSingleLock lock(&m_lock, TRUE);
    m_entries = std::move(entries);
    m_nEpoch = nEpoch;
}

BOOL CRowCache::Get(LONG nEpoch, std::vector<CString>& entries)
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_entries.empty() || m_nEpoch != nEpoch) {
        // Entries of another epoch are dropped at once instead of being held until the next Store.
        m_entries.clear();
        return FALSE;
    }
    // The caller gets a copy, so the cache can answer again.
    entries = m_entries;
    return TRUE;
}

BOOL CRowCache::GetLastId(LONG nEpoch, int nCount, long& nRecordId) const
{
    CSingleLock lock(&m_lock, TRUE);
    // A differing row count is refused too, even when the epoch matches.
    if (m_entries.empty() || m_nEpoch != nEpoch || (int)m_entries.size() != nCount)
        return FALSE;
    CString strRow;
    nRecordId = 0;
    if (!SplitEntry(m_entries.back(), strRow, nRecordId))
        nRecordId = 0;
    return TRUE;
}

void CRowCache::Empty()
{
    CSingleLock lock(&m_lock, TRUE);
    m_entries.clear();
}

int CRowCache::GetCount() const
{
    CSingleLock lock(&m_lock, TRUE);
    return (int)m_entries.size();
}

LONG CRowCache::GetEpoch() const
{
    CSingleLock lock(&m_lock, TRUE);
    return m_nEpoch;
}
