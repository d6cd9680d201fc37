/*
 * Converts text in place in three steps: note where the euro bytes stand, let Windows convert the
 * whole buffer, then write the other side's euro byte at those offsets. The CString functions and
 * the round-trip test all go through the two buffer functions.
 */
#include "TableText.h"

#include <string.h>

#include <vector>

namespace {

// The offsets of the byte in the text (most texts hold none: one memchr then).
std::vector<int> OffsetsOf(const char* pText, int nLength, unsigned char ch)
{
    std::vector<int> offsets;
    const char* pAt = pText;
    const char* const pEnd = pText + nLength;
    while (pAt < pEnd) {
        const void* pFound = memchr(pAt, ch, (size_t)(pEnd - pAt));
        if (pFound == NULL)
            break;
        const char* pByte = (const char*)pFound;
        offsets.push_back((int)(pByte - pText));
        // Going on one byte past the hit finds adjacent signs too: two at the start give offsets 0
        // and 1.
        pAt = pByte + 1;
    }
    return offsets;
}

} // namespace

void AnsiToTableText(char* pText, int nLength)
{
    if (pText == NULL || nLength <= 0)
        return;
    // Both code pages have one byte a character: the offsets stay.
    const std::vector<int> euros = OffsetsOf(pText, nLength, kAnsiEuro);
    ::CharToOemBuffA(pText, pText, (DWORD)nLength);
    // Must come last: the conversion has just put '?' at these offsets.
    for (int nAt : euros)
        pText[nAt] = (char)kTableEuro;
}

void TableToAnsiText(char* pText, int nLength)
{
    if (pText == NULL || nLength <= 0)
        return;
    const std::vector<int> euros = OffsetsOf(pText, nLength, kTableEuro);
    ::OemToCharBuffA(pText, pText, (DWORD)nLength);
    for (int nAt : euros)
        pText[nAt] = (char)kAnsiEuro;
}

void MakeTableText(CString& strAnsi)
{
    const int nLength = strAnsi.GetLength();
    if (nLength == 0)
        return;
    // GetBuffer unshares the string's data, so ToTableText's source stays unchanged.
    AnsiToTableText(strAnsi.GetBuffer(nLength), nLength);
    strAnsi.ReleaseBuffer(nLength);
}

void MakeAnsiText(CString& strTable)
{
    const int nLength = strTable.GetLength();
    if (nLength == 0)
        return;
    TableToAnsiText(strTable.GetBuffer(nLength), nLength);
    // The explicit length keeps text behind an embedded NUL.
    strTable.ReleaseBuffer(nLength);
}

CString ToTableText(const CString& strAnsi)
{
    CString strTable = strAnsi;
    MakeTableText(strTable);
    return strTable;
}

CString FromTableText(const CString& strTable)
{
    CString strAnsi = strTable;
    MakeAnsiText(strAnsi);
    return strAnsi;
}

BOOL TableHoldsAnsiChar(unsigned char ch)
{
    // The NUL ends the tables' texts.
    if (ch == 0)
        return FALSE;
    char c = (char)ch;
    AnsiToTableText(&c, 1);
    TableToAnsiText(&c, 1);
    // 0x93 comes back as 0x22 and fails, 0x80 returns through 0xD5 and passes; uncast, a signed
    // char would compare as negative.
    return (unsigned char)c == ch;
}
