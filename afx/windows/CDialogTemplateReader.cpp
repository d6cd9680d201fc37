/*
 * Walks a binary dialog template, standard or extended, and hands out its controls one by one. The
 * constructor reads the header and stops at the first item; each NextItem call then decodes one
 * item and moves m_pNext past it. Items point into the template, so it has to outlive them.
 */
#include "CDialogTemplateReader.h"

#include <string.h>

#include <string>

namespace {

// Rounds the offset from the template's start, not the address: offset 29 becomes 32, and 32
// stays.
const BYTE* AlignDword(const BYTE* p, const BYTE* pBase) { return pBase + ((p - pBase + 3) & ~(ptrdiff_t)3); }

} // namespace

WORD CDialogTemplateReader::ReadWord(const BYTE* p)
{
    WORD w;
    memcpy(&w, p, sizeof(w));
    return w;
}

DWORD CDialogTemplateReader::ReadDword(const BYTE* p)
{
    DWORD dw;
    memcpy(&dw, p, sizeof(dw));
    return dw;
}

// A field is a single 0 word (2 bytes), 0xFFFF with an ordinal (4 bytes), or a NUL-terminated
// UTF-16 string: "OK" takes 6 bytes.
const BYTE* CDialogTemplateReader::SkipField(const BYTE* p)
{
    const WORD w = ReadWord(p);
    if (w == 0)
        return p + 2;
    if (w == 0xFFFF)
        return p + 4;
    while (ReadWord(p) != 0)
        p += 2;
    return p + 2;
}

// Gives 0 for a field that holds text or nothing.
WORD CDialogTemplateReader::FieldOrdinal(const BYTE* p) { return ReadWord(p) == 0xFFFF ? ReadWord(p + 2) : 0; }

CString CDialogTemplateReader::FieldText(const BYTE* p)
{
    WORD w = ReadWord(p);
    if (w == 0 || w == 0xFFFF)
        return CString();
    std::wstring strWide;
    for (; (w = ReadWord(p)) != 0; p += 2)
        strWide += (wchar_t)w;
    return CString(strWide.c_str());
}

CDialogTemplateReader::CDialogTemplateReader(const void* pTemplate)
    : m_pBase((const BYTE*)pTemplate), m_pHeaderEnd(NULL), m_pNext(NULL), m_bExtended(FALSE), m_dwStyle(0),
      m_nItems(0), m_nRead(0)
{
    // m_pNext stays NULL, so NextItem returns FALSE at once.
    if (m_pBase == NULL)
        return;
    // An extended template starts with version 1 and the signature 0xFFFF, where a standard one
    // has its style.
    m_bExtended = ReadWord(m_pBase) == 1 && ReadWord(m_pBase + 2) == 0xFFFF;
    m_dwStyle = m_bExtended ? ReadDword(m_pBase + 12) : ReadDword(m_pBase);
    m_nItems = ReadWord(m_pBase + GetCountOffset());
    const BYTE* p = m_pBase + (m_bExtended ? 26 : 18);
    p = SkipField(p); // menu
    p = SkipField(p); // class
    p = SkipField(p); // caption
    // The font fields exist only with this style; reading them regardless would misplace the first
    // item.
    if (m_dwStyle & DS_SETFONT) {
        p += m_bExtended ? 6 : 2; // size (weight, italic, character set)
        p = SkipField(p);
    }
    m_pHeaderEnd = AlignDword(p, m_pBase);
    m_pNext = m_pHeaderEnd;
}

BOOL CDialogTemplateReader::NextItem(Item& item)
{
    if (m_pNext == NULL || m_nRead >= m_nItems)
        return FALSE;
    const BYTE* p = AlignDword(m_pNext, m_pBase);
    item.pStart = p;
    if (m_bExtended) {
        item.dwExStyle = ReadDword(p + 4);
        item.dwStyle = ReadDword(p + 8);
        // Positions are signed words, so the cast keeps negative ones. Width and height become
        // edges: x 7 with width 50 gives right 57.
        item.rect.left = (short)ReadWord(p + 12);
        item.rect.top = (short)ReadWord(p + 14);
        item.rect.right = item.rect.left + (short)ReadWord(p + 16);
        item.rect.bottom = item.rect.top + (short)ReadWord(p + 18);
        item.nID = ReadDword(p + 20);
        p += 24;
    } else {
        item.dwStyle = ReadDword(p);
        item.dwExStyle = ReadDword(p + 4);
        item.rect.left = (short)ReadWord(p + 8);
        item.rect.top = (short)ReadWord(p + 10);
        item.rect.right = item.rect.left + (short)ReadWord(p + 12);
        item.rect.bottom = item.rect.top + (short)ReadWord(p + 14);
        item.nID = ReadWord(p + 16);
        p += 18;
    }
    item.pClass = p;
    p = SkipField(p);
    item.pText = p;
    p = SkipField(p);
    item.cbExtra = ReadWord(p);
    item.pExtra = item.cbExtra != 0 ? p : NULL;
    p += 2 + item.cbExtra;
    item.pEnd = p;
    m_pNext = p;
    ++m_nRead;
    return TRUE;
}
