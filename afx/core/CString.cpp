/*
 * Implements a byte string whose characters sit behind a header holding a reference count, a
 * length and a capacity. Copies share one buffer, and methods that change text first obtain a
 * buffer of their own or build a new string and assign it. A count of 1 or more means normal use,
 * while a negative one marks a locked buffer or the shared empty string. Lengths and indexes are
 * in bytes, but searches and trims step by whole characters so that they do not match half of a
 * double-byte character.
 */
#include "afx.h"

#include <oleauto.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CStringBlocks.h"

namespace {

// The shared empty string: a header that is never freed (nRefs -1) followed by a zero. Constant
// initialised, so strings built during static initialisation can use it.
long g_nilData[4] = {-1, 0, 0, 0};

// Many strings point at this block at once, so code that stores a length or text has to test for
// it first.
inline CStringData* NilData() { return (CStringData*)g_nilData; }
inline LPTSTR NilChars() { return NilData()->data(); }

// Characters of the ANSI code page: lead bytes of double-byte characters and the case-folded
// form of single-byte characters. The code page does not change while the process runs.
struct CodePageTables {
    bool lead[256];
    unsigned char fold[256];
    CodePageTables()
    {
        for (int c = 0; c < 256; ++c) {
            // Zero is excluded so that the terminator never counts as a lead byte.
            lead[c] = c != 0 && IsDBCSLeadByte((BYTE)c);
            char ch[2] = {(char)c, 0};
            if (c != 0 && !lead[c])
                CharLowerBuffA(ch, 1);
            fold[c] = (unsigned char)ch[0];
        }
    }
};

// The tables are filled on the first call, which lets strings built during static initialisation
// use them.
const CodePageTables& Tables()
{
    static const CodePageTables tables;
    return tables;
}

// Length in bytes of the character at p (1 or 2; a lead byte before the terminator counts 1).
inline int CharLen(LPCTSTR p)
{
    // Counting a lone lead byte as 1 stops loops that advance by CharLen from stepping over the
    // terminator.
    return (Tables().lead[(BYTE)*p] && p[1] != '\0') ? 2 : 1;
}

// TRUE when the character of nLen bytes at pCh is one of the characters of lpszSet.
bool CharInSet(LPCTSTR pCh, int nLen, LPCTSTR lpszSet)
{
    for (LPCTSTR p = lpszSet; *p != '\0';) {
        int n = CharLen(p);
        // Both length and bytes must agree, so a single-byte character does not match one half of
        // a double-byte one.
        if (n == nLen && memcmp(p, pCh, n) == 0)
            return true;
        p += n;
    }
    return false;
}

// First occurrence of lpszSub in lpsz that starts on a character boundary, or NULL.
LPCTSTR FindSub(LPCTSTR lpsz, LPCTSTR lpszSub)
{
    size_t nSub = strlen(lpszSub);
    for (LPCTSTR p = lpsz;; p += CharLen(p)) {
        // The match is tried before the terminator test, so an empty lpszSub is found at once,
        // even at the end of the text.
        if (strncmp(p, lpszSub, nSub) == 0)
            return p;
        if (*p == '\0')
            return NULL;
    }
}

inline bool IsTrimSpace(TCHAR ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

} // namespace

// ---- construction ------------------------------------------------------------------------------

void CString::Init() { m_pchData = NilChars(); }

CString::CString() { Init(); }

CString::CString(const CString& stringSrc)
{
    // A locked buffer and the shared empty string both have a negative count, so they take the
    // copying branch; any other buffer just gains a reference.
    if (stringSrc.GetData()->nRefs >= 0) {
        m_pchData = stringSrc.m_pchData;
        InterlockedIncrement(&GetData()->nRefs);
    } else {
        Init();
        AssignCopy(stringSrc.GetData()->nDataLength, stringSrc.m_pchData);
    }
}

CString::CString(TCHAR ch, int nRepeat)
{
    Init();
    if (nRepeat >= 1) {
        AllocBuffer(nRepeat);
        memset(m_pchData, ch, nRepeat);
    }
}

CString::CString(LPCSTR lpsz)
{
    Init();
    // A pointer value that fits in 16 bits is a string resource number, as made by
    // MAKEINTRESOURCE. NULL would pass that test too, so it is excluded first and gives an empty
    // string.
    if (lpsz != NULL && IS_INTRESOURCE(lpsz)) {
        LoadString(LOWORD((DWORD_PTR)lpsz));
        return;
    }
    int nLen = SafeStrlen(lpsz);
    if (nLen != 0) {
        AllocBuffer(nLen);
        memcpy(m_pchData, lpsz, nLen);
    }
}

CString::CString(LPCWSTR lpsz)
{
    Init();
    *this = lpsz;
}

CString::CString(LPCTSTR lpch, int nLength)
{
    Init();
    if (lpch != NULL && nLength > 0) {
        AllocBuffer(nLength);
        memcpy(m_pchData, lpch, nLength);
    }
}

CString::CString(const unsigned char* psz)
{
    Init();
    *this = (LPCSTR)psz;
}

CString::~CString() { Release(); }

// ---- buffer management -------------------------------------------------------------------------

void CString::FreeData(CStringData* pData)
{
    // The size must equal the one AllocBuffer asked for, so nAllocLength must not change during a
    // buffer's life.
    CStringBlocks::Free(pData, sizeof(CStringData) + (size_t)pData->nAllocLength + 1);
}

// Points the string at a fresh buffer without releasing the current one, so callers must have
// released or saved it. Length and capacity both start at nLen, and the characters are unset apart
// from the terminator.
void CString::AllocBuffer(int nLen)
{
    if (nLen < 0 || (size_t)nLen > (size_t)INT_MAX - sizeof(CStringData) - 1)
        AfxThrowMemoryException();
    if (nLen == 0) {
        Init();
        return;
    }
    CStringData* pData = (CStringData*)CStringBlocks::Allocate(sizeof(CStringData) + (size_t)nLen + 1);
    if (pData == NULL)
        AfxThrowMemoryException();
    pData->nRefs = 1;
    pData->data()[nLen] = '\0';
    pData->nDataLength = nLen;
    pData->nAllocLength = nLen;
    m_pchData = pData->data();
}

void PASCAL CString::Release(CStringData* pData)
{
    // The last owner takes the count from 1 to 0. A locked buffer goes from -1 to -2, which frees
    // it as well.
    if (pData != NilData() && InterlockedDecrement(&pData->nRefs) <= 0)
        FreeData(pData);
}

void CString::Release()
{
    if (GetData() != NilData()) {
        Release(GetData());
        Init();
    }
}

void CString::Empty()
{
    if (GetData()->nDataLength == 0)
        return;
    // A locked buffer is emptied in place through assignment, which keeps its address.
    if (GetData()->nRefs >= 0)
        Release();
    else
        *this = "";
}

void CString::CopyBeforeWrite()
{
    if (GetData()->nRefs > 1) {
        CStringData* pData = GetData();
        Release();
        AllocBuffer(pData->nDataLength);
        memcpy(m_pchData, pData->data(), pData->nDataLength + 1);
    }
}

// Makes room for nLen bytes without keeping the old text, so it suits callers that overwrite the
// whole string.
void CString::AllocBeforeWrite(int nLen)
{
    if (GetData()->nRefs > 1 || nLen > GetData()->nAllocLength) {
        Release();
        AllocBuffer(nLen);
    }
}

// Copies nCopyLen bytes from nCopyIndex into dest and leaves nExtraLen unset bytes after them.
// dest must be empty, since its buffer is replaced without being released.
void CString::AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const
{
    int nNewLen = nCopyLen + nExtraLen;
    if (nNewLen == 0) {
        dest.Init();
        return;
    }
    dest.AllocBuffer(nNewLen);
    memcpy(dest.m_pchData, m_pchData + nCopyIndex, nCopyLen);
}

void CString::AssignCopy(int nSrcLen, LPCTSTR lpszSrcData)
{
    if (nSrcLen == 0) {
        // A locked buffer stays in place and just gets length 0; other strings go back to the
        // shared empty one.
        if (GetData()->nRefs < 0 && GetData() != NilData()) {
            GetData()->nDataLength = 0;
            m_pchData[0] = '\0';
        } else
            Release();
        return;
    }
    // The source may lie inside this string's own buffer (s = (LPCTSTR)s + n): keep the old
    // buffer alive until the characters are copied.
    CStringData* pOld = NULL;
    if (GetData()->nRefs > 1 || nSrcLen > GetData()->nAllocLength) {
        pOld = GetData();
        Init();
        AllocBuffer(nSrcLen);
    }
    // Source and target may overlap when the buffer is reused, which rules out memcpy.
    memmove(m_pchData, lpszSrcData, nSrcLen);
    GetData()->nDataLength = nSrcLen;
    m_pchData[nSrcLen] = '\0';
    if (pOld != NULL)
        Release(pOld);
}

// Builds the joined text in a new buffer, so the string it is called on must be empty.
void CString::ConcatCopy(int nSrc1Len, LPCTSTR lpszSrc1Data, int nSrc2Len, LPCTSTR lpszSrc2Data)
{
    if ((long long)nSrc1Len + nSrc2Len > INT_MAX)
        AfxThrowMemoryException();
    int nNewLen = nSrc1Len + nSrc2Len;
    if (nNewLen != 0) {
        AllocBuffer(nNewLen);
        memcpy(m_pchData, lpszSrc1Data, nSrc1Len);
        memcpy(m_pchData + nSrc1Len, lpszSrc2Data, nSrc2Len);
    }
}

void CString::ConcatInPlace(int nSrcLen, LPCTSTR lpszSrcData)
{
    if (nSrcLen == 0)
        return;
    CStringData* pData = GetData();
    if ((long long)pData->nDataLength + nSrcLen > INT_MAX)
        AfxThrowMemoryException();
    int nNewLen = pData->nDataLength + nSrcLen;
    if (pData->nRefs > 1 || nNewLen > pData->nAllocLength) {
        // Grow by half again, so that appending in a loop stays linear.
        long long nAlloc = (long long)pData->nDataLength + pData->nDataLength / 2;
        // A full buffer of 100 bytes grows to 150 when 10 are added, but to 180 when 80 are added,
        // because half again would not be enough. A shared buffer is copied at the exact size.
        if (nAlloc < nNewLen || pData->nRefs > 1)
            nAlloc = nNewLen;
        if (nAlloc > INT_MAX - 64)
            nAlloc = nNewLen;
        Init();
        AllocBuffer((int)nAlloc);
        memcpy(m_pchData, pData->data(), pData->nDataLength);
        memcpy(m_pchData + pData->nDataLength, lpszSrcData, nSrcLen);
        // AllocBuffer set the length to the whole capacity, so it is corrected to the text
        // actually present.
        GetData()->nDataLength = nNewLen;
        m_pchData[nNewLen] = '\0';
        // The old buffer is released last because lpszSrcData may point into it, as in s += s.
        Release(pData);
    } else {
        memmove(m_pchData + pData->nDataLength, lpszSrcData, nSrcLen);
        pData->nDataLength = nNewLen;
        m_pchData[nNewLen] = '\0';
    }
}

int PASCAL CString::SafeStrlen(LPCTSTR lpsz) { return lpsz == NULL ? 0 : (int)strlen(lpsz); }

// Returns a buffer with room for at least nMinBufLength bytes plus the terminator, keeping the
// current text and length. After writing through the pointer, callers must use ReleaseBuffer to
// set the new length. Asking an empty string for 0 bytes can return the shared empty string, which
// must not be written to.
LPTSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength < 0)
        nMinBufLength = 0;
    if (GetData()->nRefs > 1 || nMinBufLength > GetData()->nAllocLength) {
        CStringData* pOldData = GetData();
        int nOldLen = pOldData->nDataLength;
        if (nMinBufLength < nOldLen)
            nMinBufLength = nOldLen;
        Init();
        AllocBuffer(nMinBufLength);
        memcpy(m_pchData, pOldData->data(), nOldLen + 1);
        GetData()->nDataLength = nOldLen;
        Release(pOldData);
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    CopyBeforeWrite();
    // With -1 the length is taken from the text, and the search for the terminator stops at the
    // capacity.
    if (nNewLength == -1)
        nNewLength = (int)strnlen(m_pchData, GetData()->nAllocLength);
    if (nNewLength < 0)
        nNewLength = 0;
    if (nNewLength > GetData()->nAllocLength)
        nNewLength = GetData()->nAllocLength;
    // The shared empty string must stay unchanged, so nothing is stored in it.
    if (GetData() == NilData())
        return;
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

// Sets the length at once, so no ReleaseBuffer is needed for it. Bytes added beyond the old text
// are not initialised.
LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = 0;
    GetBuffer(nNewLength);
    if (GetData() != NilData()) {
        GetData()->nDataLength = nNewLength;
        m_pchData[nNewLength] = '\0';
    }
    return m_pchData;
}

void CString::FreeExtra()
{
    CStringData* pData = GetData();
    // Moves the text to a buffer of its exact length; other strings sharing the old one keep it.
    if (pData != NilData() && pData->nDataLength != pData->nAllocLength) {
        Init();
        AllocBuffer(pData->nDataLength);
        memcpy(m_pchData, pData->data(), pData->nDataLength);
        Release(pData);
    }
}

LPTSTR CString::LockBuffer()
{
    // GetBuffer(0) gives this string a buffer of its own if it was shared, so the lock does not
    // affect other strings.
    LPTSTR lpsz = GetBuffer(0);
    if (GetData() != NilData())
        GetData()->nRefs = -1;
    return lpsz;
}

void CString::UnlockBuffer()
{
    if (GetData() != NilData() && GetData()->nRefs < 0)
        GetData()->nRefs = 1;
}

// ---- element access ----------------------------------------------------------------------------

TCHAR CString::GetAt(int nIndex) const
{
    ASSERT(nIndex >= 0 && nIndex < GetData()->nDataLength);
    // An index equal to the length gives the terminator. The ASSERT works in debug builds, while
    // this test also holds in release builds.
    if (nIndex < 0 || nIndex > GetData()->nDataLength)
        return '\0';
    return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, TCHAR ch)
{
    if (nIndex < 0 || nIndex >= GetData()->nDataLength)
        return;
    CopyBeforeWrite();
    m_pchData[nIndex] = ch;
}

// ---- assignment and concatenation --------------------------------------------------------------

const CString& CString::operator=(const CString& stringSrc)
{
    // Strings already on the same buffer, including a string assigned to itself, need no work.
    if (m_pchData != stringSrc.m_pchData) {
        // The shared empty string as a source also has a negative count, so its count is never
        // incremented.
        if ((GetData()->nRefs < 0 && GetData() != NilData()) || stringSrc.GetData()->nRefs < 0) {
            // A locked buffer is never shared: copy the characters.
            AssignCopy(stringSrc.GetData()->nDataLength, stringSrc.m_pchData);
        } else {
            CStringData* pOld = GetData();
            m_pchData = stringSrc.m_pchData;
            InterlockedIncrement(&GetData()->nRefs);
            Release(pOld);
        }
    }
    return *this;
}

const CString& CString::operator=(TCHAR ch)
{
    AssignCopy(1, &ch);
    return *this;
}

const CString& CString::operator=(LPCSTR lpsz)
{
    AssignCopy(SafeStrlen(lpsz), lpsz);
    return *this;
}

const CString& CString::operator=(LPCWSTR lpsz)
{
    int nSrcLen = lpsz != NULL ? (int)wcslen(lpsz) : 0;
    if (nSrcLen == 0) {
        AssignCopy(0, "");
        return *this;
    }
    // The first call just measures. Since the source length excludes the terminator, so does nLen,
    // and the terminator is added by hand.
    int nLen = WideCharToMultiByte(CP_ACP, 0, lpsz, nSrcLen, NULL, 0, NULL, NULL);
    AllocBeforeWrite(nLen);
    WideCharToMultiByte(CP_ACP, 0, lpsz, nSrcLen, m_pchData, nLen, NULL, NULL);
    GetData()->nDataLength = nLen;
    m_pchData[nLen] = '\0';
    return *this;
}

const CString& CString::operator=(const unsigned char* psz) { return *this = (LPCSTR)psz; }

const CString& CString::operator+=(const CString& string)
{
    ConcatInPlace(string.GetData()->nDataLength, string.m_pchData);
    return *this;
}

const CString& CString::operator+=(TCHAR ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

const CString& CString::operator+=(LPCTSTR lpsz)
{
    ConcatInPlace(SafeStrlen(lpsz), lpsz);
    return *this;
}

CString AFXAPI operator+(const CString& string1, const CString& string2)
{
    CString s;
    s.ConcatCopy(string1.GetData()->nDataLength, string1.m_pchData, string2.GetData()->nDataLength,
                 string2.m_pchData);
    return s;
}

CString AFXAPI operator+(const CString& string, TCHAR ch)
{
    CString s;
    s.ConcatCopy(string.GetData()->nDataLength, string.m_pchData, 1, &ch);
    return s;
}

CString AFXAPI operator+(TCHAR ch, const CString& string)
{
    CString s;
    s.ConcatCopy(1, &ch, string.GetData()->nDataLength, string.m_pchData);
    return s;
}

CString AFXAPI operator+(const CString& string, LPCTSTR lpsz)
{
    CString s;
    s.ConcatCopy(string.GetData()->nDataLength, string.m_pchData, CString::SafeStrlen(lpsz), lpsz);
    return s;
}

CString AFXAPI operator+(LPCTSTR lpsz, const CString& string)
{
    CString s;
    s.ConcatCopy(CString::SafeStrlen(lpsz), lpsz, string.GetData()->nDataLength, string.m_pchData);
    return s;
}

// ---- comparison --------------------------------------------------------------------------------

int CString::Compare(LPCTSTR lpsz) const { return strcmp(m_pchData, lpsz != NULL ? lpsz : ""); }

int CString::CompareNoCase(LPCTSTR lpsz) const
{
    // Each byte is compared through the folding table, and the result is -1, 0 or 1. The
    // terminator folds to itself, so a shorter string that matches so far comes first.
    const unsigned char* fold = Tables().fold;
    const unsigned char* p1 = (const unsigned char*)m_pchData;
    const unsigned char* p2 = (const unsigned char*)(lpsz != NULL ? lpsz : "");
    for (;; ++p1, ++p2) {
        int c1 = fold[*p1];
        int c2 = fold[*p2];
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
        if (c1 == 0)
            return 0;
    }
}

int CString::Collate(LPCTSTR lpsz) const
{
    // CompareStringA answers 1, 2 or 3 for less, equal and greater; subtracting CSTR_EQUAL, which
    // is 2, gives -1, 0 or 1.
    return CompareStringA(LOCALE_USER_DEFAULT, 0, m_pchData, -1, lpsz != NULL ? lpsz : "", -1) - CSTR_EQUAL;
}

int CString::CollateNoCase(LPCTSTR lpsz) const
{
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_pchData, -1, lpsz != NULL ? lpsz : "", -1) -
           CSTR_EQUAL;
}

// These operators all rest on Compare, so they are case-sensitive and treat a NULL pointer as an
// empty string.
bool AFXAPI operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
bool AFXAPI operator==(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) == 0; }
bool AFXAPI operator==(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
bool AFXAPI operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
bool AFXAPI operator!=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) != 0; }
bool AFXAPI operator!=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
bool AFXAPI operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
bool AFXAPI operator<(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) < 0; }
// With the pointer on the left the operands are swapped, so the sign test is reversed: s1 < s2
// holds when s2 compares greater than s1.
bool AFXAPI operator<(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
bool AFXAPI operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
bool AFXAPI operator>(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) > 0; }
bool AFXAPI operator>(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
bool AFXAPI operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
bool AFXAPI operator<=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) <= 0; }
bool AFXAPI operator<=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
bool AFXAPI operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
bool AFXAPI operator>=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) >= 0; }
bool AFXAPI operator>=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }

// ---- extraction --------------------------------------------------------------------------------

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetData()->nDataLength); }

// Out-of-range arguments are clamped: on "abcdef", Mid(4, 10) becomes 2 bytes from index 4 and
// gives "ef". The one-argument form relies on this by passing the full length as its count.
CString CString::Mid(int nFirst, int nCount) const
{
    int nLen = GetData()->nDataLength;
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst > nLen)
        nFirst = nLen;
    if ((long long)nFirst + nCount > nLen)
        nCount = nLen - nFirst;
    // The whole string is returned as a copy of the object, which can share the buffer.
    if (nFirst == 0 && nCount == nLen)
        return *this;
    CString dest;
    AllocCopy(dest, nCount, nFirst, 0);
    return dest;
}

CString CString::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount >= GetData()->nDataLength)
        return *this;
    CString dest;
    AllocCopy(dest, nCount, 0, 0);
    return dest;
}

CString CString::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount >= GetData()->nDataLength)
        return *this;
    CString dest;
    // The last nCount bytes start at the length minus nCount: for 2 bytes of "abcdef" that is
    // index 4.
    AllocCopy(dest, nCount, GetData()->nDataLength - nCount, 0);
    return dest;
}

// Returns the leading run of characters found in the set. A NULL set counts as empty, which gives
// an empty result here and the whole string in SpanExcluding.
CString CString::SpanIncluding(LPCTSTR lpszCharSet) const
{
    LPCTSTR p = m_pchData;
    while (*p != '\0' && CharInSet(p, CharLen(p), lpszCharSet != NULL ? lpszCharSet : ""))
        p += CharLen(p);
    return Left((int)(p - m_pchData));
}

CString CString::SpanExcluding(LPCTSTR lpszCharSet) const
{
    LPCTSTR p = m_pchData;
    while (*p != '\0' && !CharInSet(p, CharLen(p), lpszCharSet != NULL ? lpszCharSet : ""))
        p += CharLen(p);
    return Left((int)(p - m_pchData));
}

// ---- changes in place --------------------------------------------------------------------------

void CString::MakeUpper()
{
    CopyBeforeWrite();
    if (GetData()->nDataLength > 0)
        CharUpperBuffA(m_pchData, GetData()->nDataLength);
}

void CString::MakeLower()
{
    CopyBeforeWrite();
    if (GetData()->nDataLength > 0)
        CharLowerBuffA(m_pchData, GetData()->nDataLength);
}

void CString::MakeReverse()
{
    int nLen = GetData()->nDataLength;
    if (nLen < 2)
        return;
    CopyBeforeWrite();
    // Reverse the characters, keeping the two bytes of a double-byte character in order.
    CString copy(m_pchData, nLen);
    LPTSTR pDest = m_pchData + nLen;
    for (LPCTSTR p = copy.m_pchData; p < copy.m_pchData + nLen;) {
        int n = CharLen(p);
        pDest -= n;
        memcpy(pDest, p, n);
        p += n;
    }
}

int CString::Replace(TCHAR chOld, TCHAR chNew)
{
    if (chOld == chNew || chOld == '\0')
        return 0;
    int nCount = 0;
    for (int i = 0; i < GetData()->nDataLength;) {
        int n = CharLen(m_pchData + i);
        // A double-byte character is skipped whole, so a second byte equal to chOld is left alone.
        if (n == 1 && m_pchData[i] == chOld) {
            // Only the first match can cause a copy; afterwards the buffer is no longer shared.
            // Indexing from m_pchData on each pass picks up the new address.
            CopyBeforeWrite();
            m_pchData[i] = chNew;
            ++nCount;
        }
        i += n;
    }
    return nCount;
}

// Counts the matches, allocates the exact result and then fills it in a second pass that finds the
// same matches. Matches do not overlap: replacing "aa" in "aaa" finds one. The original stays
// untouched until the final assignment, so both arguments may point into this string.
int CString::Replace(LPCTSTR lpszOld, LPCTSTR lpszNew)
{
    int nOldLen = SafeStrlen(lpszOld);
    if (nOldLen == 0)
        return 0;
    int nNewLen = SafeStrlen(lpszNew);

    int nCount = 0;
    for (LPCTSTR p = FindSub(m_pchData, lpszOld); p != NULL; p = FindSub(p + nOldLen, lpszOld))
        ++nCount;
    if (nCount == 0)
        return 0;

    // Replacing "X" with "12" in "aXbX" gives 4 + (2 - 1) * 2 = 6 bytes.
    long long nResultLen = (long long)GetData()->nDataLength + (long long)(nNewLen - nOldLen) * nCount;
    if (nResultLen > INT_MAX)
        AfxThrowMemoryException();
    CString result;
    if (nResultLen > 0)
        result.AllocBuffer((int)nResultLen);
    LPTSTR pDest = result.m_pchData;
    LPCTSTR pSrc = m_pchData;
    for (LPCTSTR p = FindSub(pSrc, lpszOld); p != NULL; p = FindSub(pSrc, lpszOld)) {
        memcpy(pDest, pSrc, p - pSrc);
        pDest += p - pSrc;
        memcpy(pDest, lpszNew, nNewLen);
        pDest += nNewLen;
        pSrc = p + nOldLen;
    }
    // Copies what follows the last match; AllocBuffer has already placed the terminator.
    memcpy(pDest, pSrc, m_pchData + GetData()->nDataLength - pSrc);
    *this = result;
    return nCount;
}

int CString::Remove(TCHAR chRemove)
{
    int nLen = GetData()->nDataLength;
    int nCount = 0;
    // Counting first avoids separating a shared buffer when there is nothing to remove.
    for (int i = 0; i < nLen; i += CharLen(m_pchData + i)) {
        if (m_pchData[i] == chRemove && CharLen(m_pchData + i) == 1)
            ++nCount;
    }
    if (nCount == 0)
        return 0;
    CopyBeforeWrite();
    LPTSTR pDest = m_pchData;
    for (int i = 0; i < nLen;) {
        int n = CharLen(m_pchData + i);
        if (!(n == 1 && m_pchData[i] == chRemove)) {
            // Kept characters slide down over the removed ones. pDest never passes the reading
            // position, so no unread byte is overwritten.
            memmove(pDest, m_pchData + i, n);
            pDest += n;
        }
        i += n;
    }
    *pDest = '\0';
    GetData()->nDataLength = (int)(pDest - m_pchData);
    return nCount;
}

int CString::Insert(int nIndex, TCHAR ch)
{
    TCHAR sz[2] = {ch, '\0'};
    return Insert(nIndex, sz);
}

// Inserts before byte nIndex, clamped to the string, and returns the resulting length. Inserting
// "XY" at 1 in "abc" joins "aXY" and then "bc", giving 5.
int CString::Insert(int nIndex, LPCTSTR pstr)
{
    int nLen = GetData()->nDataLength;
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > nLen)
        nIndex = nLen;
    int nInsertLen = SafeStrlen(pstr);
    if (nInsertLen == 0)
        return nLen;
    // Building the result separately lets pstr point into this string's own text.
    CString result;
    result.ConcatCopy(nIndex, m_pchData, nInsertLen, pstr);
    result += m_pchData + nIndex;
    *this = result;
    return GetData()->nDataLength;
}

int CString::Delete(int nIndex, int nCount)
{
    int nLen = GetData()->nDataLength;
    if (nIndex < 0)
        nIndex = 0;
    if (nCount > 0 && nIndex < nLen) {
        if ((long long)nIndex + nCount > nLen)
            nCount = nLen - nIndex;
        CopyBeforeWrite();
        // The extra byte moves the terminator along. For "abcdef" with 3 bytes deleted at 2, the
        // move covers 6 - 2 - 3 + 1 = 2 bytes and leaves "abf".
        memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, nLen - nIndex - nCount + 1);
        GetData()->nDataLength = nLen - nCount;
    }
    return GetData()->nDataLength;
}

void CString::TrimRight()
{
    LPCTSTR pLast = NULL; // start of the trailing run of white space
    // The scan runs forward because a byte met from the end could be the second half of a
    // double-byte character. Any other character resets pLast, so it ends up at the final run; "a
    // b  " gives index 3.
    for (LPCTSTR p = m_pchData; *p != '\0'; p += CharLen(p)) {
        if (IsTrimSpace(*p)) {
            if (pLast == NULL)
                pLast = p;
        } else
            pLast = NULL;
    }
    // The count passed is larger than needed, and Delete cuts it to the bytes that remain.
    if (pLast != NULL)
        Delete((int)(pLast - m_pchData), GetData()->nDataLength);
}

void CString::TrimRight(TCHAR chTarget)
{
    TCHAR sz[2] = {chTarget, '\0'};
    TrimRight(sz);
}

void CString::TrimRight(LPCTSTR lpszTargets)
{
    if (lpszTargets == NULL)
        return;
    LPCTSTR pLast = NULL;
    for (LPCTSTR p = m_pchData; *p != '\0'; p += CharLen(p)) {
        if (CharInSet(p, CharLen(p), lpszTargets)) {
            if (pLast == NULL)
                pLast = p;
        } else
            pLast = NULL;
    }
    if (pLast != NULL)
        Delete((int)(pLast - m_pchData), GetData()->nDataLength);
}

void CString::TrimLeft()
{
    LPCTSTR p = m_pchData;
    // The terminator is not white space, so the loop ends there at the latest.
    while (IsTrimSpace(*p))
        ++p;
    if (p != m_pchData)
        Delete(0, (int)(p - m_pchData));
}

void CString::TrimLeft(TCHAR chTarget)
{
    TCHAR sz[2] = {chTarget, '\0'};
    TrimLeft(sz);
}

void CString::TrimLeft(LPCTSTR lpszTargets)
{
    if (lpszTargets == NULL)
        return;
    LPCTSTR p = m_pchData;
    while (*p != '\0' && CharInSet(p, CharLen(p), lpszTargets))
        p += CharLen(p);
    if (p != m_pchData)
        Delete(0, (int)(p - m_pchData));
}

// ---- searching ---------------------------------------------------------------------------------

int CString::Find(TCHAR ch) const { return Find(ch, 0); }

int CString::Find(TCHAR ch, int nStart) const
{
    int nLen = GetData()->nDataLength;
    if (nStart < 0 || nStart >= nLen || ch == '\0')
        return -1;
    for (int i = nStart; i < nLen; i += CharLen(m_pchData + i)) {
        // The length test skips double-byte characters whose first byte equals ch. Their second
        // byte is never looked at: in Japanese code page 932 it can have the value of a backslash.
        if (m_pchData[i] == ch && CharLen(m_pchData + i) == 1)
            return i;
    }
    return -1;
}

int CString::Find(LPCTSTR lpszSub) const { return Find(lpszSub, 0); }

// The result counts from the start of the string, not from nStart: "bc" sought in "abcabc" from 2
// gives 4. A start equal to the length is allowed, and an empty lpszSub is found right there.
int CString::Find(LPCTSTR lpszSub, int nStart) const
{
    if (lpszSub == NULL || nStart < 0 || nStart > GetData()->nDataLength)
        return -1;
    LPCTSTR p = FindSub(m_pchData + nStart, lpszSub);
    return p == NULL ? -1 : (int)(p - m_pchData);
}

int CString::ReverseFind(TCHAR ch) const
{
    int nFound = -1;
    if (ch == '\0')
        return -1;
    // The search goes forward and remembers the last match, because character boundaries can be
    // known only from the start.
    for (int i = 0; i < GetData()->nDataLength; i += CharLen(m_pchData + i)) {
        if (m_pchData[i] == ch && CharLen(m_pchData + i) == 1)
            nFound = i;
    }
    return nFound;
}

int CString::FindOneOf(LPCTSTR lpszCharSet) const
{
    if (lpszCharSet == NULL)
        return -1;
    for (LPCTSTR p = m_pchData; *p != '\0'; p += CharLen(p)) {
        if (CharInSet(p, CharLen(p), lpszCharSet))
            return (int)(p - m_pchData);
    }
    return -1;
}

// ---- formatting --------------------------------------------------------------------------------

void CString::FormatV(LPCTSTR lpszFormat, va_list argList)
{
    if (lpszFormat == NULL) {
        Empty();
        return;
    }
    va_list argCount;
    // Measuring consumes an argument list, so it works on a copy and leaves argList for the real
    // formatting.
    va_copy(argCount, argList);
    int nLen = _vscprintf(lpszFormat, argCount);
    va_end(argCount);
    if (nLen < 0) {
        Empty();
        return;
    }
    // Format into a new buffer: the format or an argument may be this string's own text.
    CString result;
    if (nLen > 0) {
        result.AllocBuffer(nLen);
        // The size passed includes the terminator, for which AllocBuffer reserved one byte beyond
        // nLen.
        _vsnprintf(result.m_pchData, nLen + 1, lpszFormat, argList);
        result.m_pchData[nLen] = '\0';
    }
    *this = result;
}

void AFX_CDECL CString::Format(LPCTSTR lpszFormat, ...)
{
    va_list argList;
    va_start(argList, lpszFormat);
    FormatV(lpszFormat, argList);
    va_end(argList);
}

void AFX_CDECL CString::Format(UINT nFormatID, ...)
{
    CString strFormat;
    // If the resource cannot be loaded the format stays empty, and so does the result.
    strFormat.LoadString(nFormatID);
    va_list argList;
    va_start(argList, nFormatID);
    FormatV(strFormat, argList);
    va_end(argList);
}

// ---- conversions -------------------------------------------------------------------------------

void CString::AnsiToOem()
{
    CopyBeforeWrite();
    // Source and target are the same buffer, and the byte length does not change.
    if (GetData()->nDataLength > 0)
        CharToOemBuffA(m_pchData, m_pchData, GetData()->nDataLength);
}

void CString::OemToAnsi()
{
    CopyBeforeWrite();
    if (GetData()->nDataLength > 0)
        OemToCharBuffA(m_pchData, m_pchData, GetData()->nDataLength);
}

// Returns a new BSTR that the caller must free with SysFreeString. The text is measured first,
// then converted straight into the allocated string; failure to allocate throws, so NULL is not
// returned.
BSTR CString::AllocSysString() const
{
    int nLen = GetData()->nDataLength;
    int nWide = nLen > 0 ? MultiByteToWideChar(CP_ACP, 0, m_pchData, nLen, NULL, 0) : 0;
    BSTR bstr = SysAllocStringLen(NULL, nWide);
    if (bstr == NULL)
        AfxThrowMemoryException();
    if (nWide > 0)
        MultiByteToWideChar(CP_ACP, 0, m_pchData, nLen, bstr, nWide);
    return bstr;
}

BSTR CString::SetSysString(BSTR* pbstr) const
{
    int nLen = GetData()->nDataLength;
    int nWide = nLen > 0 ? MultiByteToWideChar(CP_ACP, 0, m_pchData, nLen, NULL, 0) : 0;
    // The caller's BSTR is resized, which may change its address, so the text is written through
    // *pbstr afterwards.
    if (!SysReAllocStringLen(pbstr, NULL, nWide))
        AfxThrowMemoryException();
    if (nWide > 0)
        MultiByteToWideChar(CP_ACP, 0, m_pchData, nLen, *pbstr, nWide);
    return *pbstr;
}

BOOL CString::LoadString(UINT nID)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    for (int nSize = 256;; nSize *= 2) {
        CString buffer;
        LPTSTR p = buffer.GetBuffer(nSize);
        int nLen = ::LoadStringA(hInst, nID, p, nSize + 1);
        // A missing or empty resource returns FALSE and leaves this string as it was.
        if (nLen <= 0)
            return FALSE;
        // LoadStringA cuts text that does not fit, so a completely filled buffer may mean
        // truncation and the size is doubled. A text of 300 characters fills 256, then fits in
        // 512. At 65536 the result is accepted as it is.
        if (nLen < nSize || nSize >= 65536) {
            buffer.ReleaseBuffer(nLen);
            *this = buffer;
            return TRUE;
        }
    }
}
