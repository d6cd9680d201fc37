/*
 * Prepares one user's key and the table's upper-case map once, so that Contains can test raw
 * records byte by byte without building strings.
 */
#include "CTerminUserPart.h"

#include "CTerminTable.h"

CTerminUserPart::CTerminUserPart(CTerminTable& table, const CString& strUser)
{
    unsigned nLength = 0;
    // GetStoredField must run before the comparison, as it sets nLength.
    m_bUsed = !strUser.IsEmpty() && table.GetStoredField("USER", m_nOffset, nLength) &&
              nLength == (unsigned)CTerminTable::kUserKeyWidth;
    if (!m_bUsed)
        return;
    m_strKey = table.UserKeyPart(strUser);
    table.GetUpperCase(m_upper);
}

BOOL CTerminUserPart::Contains(const char* pRecord) const
{
    if (!m_bUsed)
        return TRUE;
    const unsigned char* pUser = (const unsigned char*)pRecord + m_nOffset;
    for (int i = 0; i < CTerminTable::kUserKeyWidth; ++i)
        if (m_upper[pUser[i]] != (unsigned char)m_strKey[i])
            return FALSE;
    return TRUE;
}
