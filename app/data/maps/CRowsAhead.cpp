/*
 * Read gives each wanted row a place in key order and has the table fill one contiguous block with
 * them; Take turns an id back into its place in that block and forgets the id.
 */
#include "CRowsAhead.h"

#include "CDbTable.h"

CRowsAhead::CRowsAhead(BOOL bNotes, int nAhead) : m_bNotes(bNotes), m_nAhead(nAhead > 0 ? nAhead : 1) {}

long CRowsAhead::Read(CDbTable* pTable, const std::vector<CItemVersionRef>& keys)
{
    Clear();
    if (pTable == NULL)
        return -1;
    for (const CItemVersionRef& key : keys) {
        if (!key || key->GetRecNo() <= 0)
            continue;
        if (m_rowOf.emplace(key->GetRecordId(), m_recnos.size()).second) {
            m_recnos.push_back(key->GetRecNo());
        }
    }
    if (m_recnos.empty())
        return 0;
    if (pTable->ReadRecords(m_recnos, m_rows) < 0) {
        Clear();
        return -1;
    }
    m_nRowSize = pTable->GetStoredRecordSize();
    return (long)m_recnos.size();
}

const char* CRowsAhead::Take(long nRecordId, long& nRecNo)
{
    auto it = m_rowOf.find(nRecordId);
    if (it == m_rowOf.end())
        return NULL;
    const size_t nRow = it->second;
    m_rowOf.erase(it);
    // A row that would end past the bytes read counts as not held: with 100-byte records and 250
    // bytes, row 2 would need 300.
    if ((nRow + 1) * m_nRowSize > m_rows.size())
        return NULL;
    nRecNo = m_recnos[nRow];
    return m_rows.data() + nRow * m_nRowSize;
}

void CRowsAhead::Clear()
{
    m_rowOf.clear();
    m_recnos.clear();
    m_rows.clear();
    m_nRowSize = 0;
}
