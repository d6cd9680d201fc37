/*
 * Holds a record id and footprint under a thread-safe reference count. The creator owns the first
 * reference, and the last Release deletes the object, so it must be created with new.
 */
#include "CItemVersion.h"

#include <stdlib.h>

CItemVersion::CItemVersion(LPCTSTR lpszRecordId, LPCTSTR lpszFootprint, BOOL bMoved)
    : CItemVersion(ParseNumber(lpszRecordId), (short)ParseNumber(lpszFootprint), bMoved)
{
}

CItemVersion::CItemVersion(long nRecordId, short nFootprint, BOOL bMoved)
    : m_nRecordId(nRecordId), m_nFootprint(nFootprint), m_bMoved(bMoved), m_nRefs(1), m_bRetired(0)
{
}

void CItemVersion::AddRef() { ::InterlockedIncrement(&m_nRefs); }

void CItemVersion::Release()
{
    if (::InterlockedDecrement(&m_nRefs) == 0)
        delete this;
}

CString CItemVersion::GetIdText() const
{
    CString strId;
    strId.Format("%010d", (int)m_nRecordId);
    return strId;
}

long CItemVersion::ParseNumber(LPCTSTR lpszText)
{
    if (lpszText == NULL)
        return 0;
    // Base 10 keeps the leading zeros of GetIdText from meaning octal: "0000000123" gives 123.
    return strtol(lpszText, NULL, 10);
}
