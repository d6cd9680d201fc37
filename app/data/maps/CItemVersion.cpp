#include "CItemVersion.h"

#include <climits>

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
    // strtol's reading in base 10 (white space, a sign, the digits up to the first other
    // character, LONG_MAX or LONG_MIN beyond the range), without the runtime's locale look-ups
    // per call: a pass reads two numbers of every row.
    if (lpszText == NULL)
        return 0;
    const unsigned char* p = (const unsigned char*)lpszText;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const BOOL bNegative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    const unsigned long long nLimit = bNegative ? (unsigned long long)LONG_MAX + 1 : (unsigned long long)LONG_MAX;
    unsigned long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (n <= nLimit)
            n = n * 10 + (unsigned long long)(*p - '0');
    if (n > nLimit)
        return bNegative ? LONG_MIN : LONG_MAX;
    return bNegative ? (long)(0 - n) : (long)n;
}
