// One user's part of the schedule table's composite key order: the rows of one user stand
// together there (the key begins with the user in the table's upper case), so a walk over one
// user's rows can begin at the part (CTerminTable::SeekUserPart) and end after it.
#pragma once

#include <afx.h>

class CTerminTable;

class CTerminUserPart {
public:
    // Unused for an empty user or a table whose USER field is not as wide as the key part.
    CTerminUserPart(CTerminTable& table, const CString& strUser);
    BOOL IsUsed() const { return m_bUsed; }
    const CString& Key() const { return m_strKey; }
    // The stored record belongs to the part: its USER in the table's upper case is the key's (any
    // record when the part is unused).
    BOOL Contains(const char* pRecord) const;

private:
    BOOL m_bUsed = FALSE;
    unsigned m_nOffset = 0;
    CString m_strKey;
    unsigned char m_upper[256] = {};
};
