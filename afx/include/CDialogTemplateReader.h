// Reads a dialog template as the dialog manager does: the header of the plain (DLGTEMPLATE) or the
// extended form (DLGTEMPLATEEX, which the resource compiler writes for DIALOGEX), then its items
// one by one in their order. The fields are WORDs and DWORDs that need not be aligned to their
// size; name or ordinal fields are 0 (none), 0xFFFF and an ordinal, or a UTF-16 string.
#pragma once

#include "AfxWindowLayer.h"

class CDialogTemplateReader {
public:
    struct Item {
        const BYTE* pStart; // the item's first byte (DWORD-aligned)
        const BYTE* pEnd;   // past its creation data
        DWORD dwStyle;
        DWORD dwExStyle;
        RECT rect; // in dialog units
        DWORD nID;
        const BYTE* pClass; // name or ordinal field
        const BYTE* pText;  // name or ordinal field
        WORD cbExtra;       // creation data, at pExtra
        const BYTE* pExtra;
    };

    explicit CDialogTemplateReader(const void* pTemplate);

    BOOL IsExtended() const { return m_bExtended; }
    DWORD GetStyle() const { return m_dwStyle; }
    int GetItemCount() const { return m_nItems; }
    // Where the item count is, from the template's start.
    size_t GetCountOffset() const { return m_bExtended ? 16 : 8; }
    // Past the header (DWORD-aligned): where the first item begins.
    const BYTE* GetHeaderEnd() const { return m_pHeaderEnd; }
    // The next item in template order; FALSE after the last.
    BOOL NextItem(Item& item);

    static WORD ReadWord(const BYTE* p);
    static DWORD ReadDword(const BYTE* p);
    // Past a name or ordinal field.
    static const BYTE* SkipField(const BYTE* p);
    // The ordinal of a field, 0 when it holds none or a string.
    static WORD FieldOrdinal(const BYTE* p);
    // The string of a field in the ANSI code page, "" for none or an ordinal.
    static CString FieldText(const BYTE* p);

private:
    const BYTE* m_pBase;
    const BYTE* m_pHeaderEnd;
    const BYTE* m_pNext;
    BOOL m_bExtended;
    DWORD m_dwStyle;
    int m_nItems;
    int m_nRead;
};
