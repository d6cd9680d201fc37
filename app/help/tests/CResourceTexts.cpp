/*
 * Collects the texts of a program file's dialogs, menus and string tables as UTF-8 and offers them
 * in a plain form for comparison. Read loads the file as data and fills the three lists, taking
 * dialogs apart field by field with CTemplateReader. NormalisedTexts then sends the chosen texts
 * and parts of them through Normalise into one set. Read clears nothing, so the texts of several
 * files add up.
 */
#include "CResourceTexts.h"

#include <cstdio>

namespace {

// n counts UTF-16 units without the closing NUL. Zero returns early, because the conversion takes
// a length of 0 as an error.
std::string Utf8(const WCHAR* p, int n)
{
    if (n <= 0)
        return std::string();
    int nBytes = ::WideCharToMultiByte(CP_UTF8, 0, p, n, NULL, 0, NULL, NULL);
    std::string text(nBytes, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, p, n, &text[0], nBytes, NULL, NULL);
    return text;
}

// Reads a template's fields from its bytes, never past their end.
class CTemplateReader {
public:
    // m_bOk turns false at the first step past the end and stays so. A failed read gives 0 and
    // does not move, so callers may read on and ask Ok later.
    CTemplateReader(const BYTE* p, DWORD cb) : m_p(p), m_cb(cb), m_pos(0), m_bOk(true) {}

    WORD Word()
    {
        WORD w = 0;
        Take(&w, 2);
        return w;
    }
    DWORD Dword()
    {
        DWORD d = 0;
        Take(&d, 4);
        return d;
    }
    void Skip(DWORD n)
    {
        if (m_pos + n > m_cb)
            m_bOk = false;
        else
            m_pos += n;
    }
    // Counted from the start of the template: position 30 skips 2 bytes, position 32 skips none.
    void AlignDword() { Skip((4 - (m_pos & 3)) & 3); }
    // A NUL-terminated UTF-16 text.
    std::string Text()
    {
        DWORD start = m_pos;
        // Word also gives 0 at the end of the data, so a text without its NUL ends the loop too;
        // m_bOk tells the two cases apart.
        while (m_bOk && Word() != 0) {
        }
        if (!m_bOk)
            return std::string();
        // m_pos already lies behind the NUL: a text of two characters read from 10 ends at 16, and
        // 6 / 2 - 1 gives 2.
        return Utf8((const WCHAR*)(m_p + start), (int)((m_pos - start) / 2 - 1));
    }
    // A text or an ordinal (0xFFFF and a number); the ordinal as its number, or as its name for
    // the system's control classes.
    std::string TextOrOrdinal(bool bClass)
    {
        DWORD start = m_pos;
        WORD first = Word();
        if (first == 0)
            return std::string();
        if (first == 0xFFFF) {
            WORD nOrdinal = Word();
            static const char* const kClasses[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
            // The predefined classes have consecutive ordinals in the order of the table: 0x82
            // gives "Static".
            if (bClass && nOrdinal >= 0x80 && nOrdinal <= 0x85)
                return kClasses[nOrdinal - 0x80];
            return "#" + std::to_string(nOrdinal);
        }
        // The word was the first character of a text, so reading starts over in front of it.
        m_pos = start;
        return Text();
    }
    bool Ok() const { return m_bOk; }

private:
    void Take(void* pOut, DWORD n)
    {
        if (m_pos + n > m_cb) {
            m_bOk = false;
            return;
        }
        memcpy(pOut, m_p + m_pos, n);
        m_pos += n;
    }
    const BYTE* m_p;
    DWORD m_cb;
    DWORD m_pos;
    bool m_bOk;
};

struct EnumContext {
    std::vector<WORD> ids;
};

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR lpszName, LONG_PTR lParam)
{
    // A numbered resource carries its number in the pointer itself. Resources with a text as their
    // name are passed over.
    if (IS_INTRESOURCE(lpszName))
        ((EnumContext*)lParam)->ids.push_back(LOWORD((ULONG_PTR)lpszName));
    return TRUE;
}

// A module without resources of the type gives an empty list, and the loop over it in Read does
// not run.
std::vector<WORD> ResourceIds(HMODULE hModule, LPCSTR lpszType)
{
    EnumContext context;
    ::EnumResourceNamesA(hModule, lpszType, CollectName, (LONG_PTR)&context);
    return context.ids;
}

// Walks the menu depth first, so the title of a submenu comes before its entries.
void ReadMenu(HMENU hMenu, std::vector<std::string>& items)
{
    for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
        WCHAR szText[256] = L"";
        // Set up anew for each entry, because the call overwrites cch with the length of the text
        // found.
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = szText;
        info.cch = sizeof(szText) / sizeof(szText[0]);
        if (!::GetMenuItemInfoW(hMenu, i, TRUE, &info) || (info.fType & MFT_SEPARATOR))
            continue;
        items.push_back(Utf8(szText, lstrlenW(szText)));
        if (info.hSubMenu != NULL)
            ReadMenu(info.hSubMenu, items);
    }
}

} // namespace

bool CResourceTexts::ParseDialog(const BYTE* p, DWORD cb, Dialog& dialog)
{
    CTemplateReader r(p, cb);
    // An extended template starts with version 1 and signature 0xFFFF, where the older form has
    // its style. The size is checked first, so that a shorter block is not read here.
    const bool bExtended = cb >= 4 && ((const WORD*)p)[0] == 1 && ((const WORD*)p)[1] == 0xFFFF;
    WORD nItems = 0;
    if (bExtended) {
        r.Skip(4); // version and signature
        dialog.nHelpId = r.Dword();
        r.Dword(); // extended style
        dialog.dwStyle = r.Dword();
    } else {
        dialog.nHelpId = 0;
        dialog.dwStyle = r.Dword();
        r.Dword();
    }
    nItems = r.Word();
    r.Skip(8); // x, y, cx, cy
    r.TextOrOrdinal(false); // menu
    r.TextOrOrdinal(false); // class
    dialog.caption = r.Text();
    // The font fields exist only with this style; reading them without it would eat into the first
    // control.
    if (dialog.dwStyle & DS_SETFONT) {
        r.Word(); // size
        if (bExtended)
            r.Skip(4); // weight, italic, character set
        r.Text();
    }
    // A count larger than the data stops at the first failed read. The incomplete control is still
    // added, but the result is then false and Read drops the dialog.
    for (WORD i = 0; i < nItems && r.Ok(); i++) {
        // Each control starts on a multiple of four bytes; the texts before it can end in between.
        r.AlignDword();
        Control control;
        if (bExtended) {
            r.Skip(12); // help id, extended style, style
            r.Skip(8);
            control.nId = r.Dword();
        } else {
            // The older form has style and extended style here, then the place, and an id of only
            // 16 bits.
            r.Skip(8);
            r.Skip(8);
            control.nId = r.Word();
        }
        control.cls = r.TextOrOrdinal(true);
        control.text = r.TextOrOrdinal(false);
        // Creation data of any length may follow; it has to be skipped to find the next control.
        WORD cbExtra = r.Word();
        r.Skip(cbExtra);
        dialog.controls.push_back(control);
    }
    return r.Ok();
}

bool CResourceTexts::Read(const std::string& path, std::string* pFault)
{
    // Loaded as data, the file runs no code of its own; only its resources are reached.
    HMODULE hModule = ::LoadLibraryExA(path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hModule == NULL) {
        *pFault = path + " does not load";
        return false;
    }
    // A fault ends only the loop it occurs in: the other kinds are still collected and the module
    // is released before the answer.
    bool bOk = true;
    for (WORD nId : ResourceIds(hModule, (LPCSTR)RT_DIALOG)) {
        HRSRC hInfo = ::FindResourceA(hModule, MAKEINTRESOURCEA(nId), (LPCSTR)RT_DIALOG);
        const BYTE* p = hInfo != NULL ? (const BYTE*)::LockResource(::LoadResource(hModule, hInfo)) : NULL;
        Dialog dialog;
        dialog.nId = nId;
        if (p == NULL || !ParseDialog(p, ::SizeofResource(hModule, hInfo), dialog)) {
            *pFault = "dialog " + std::to_string(nId) + " of " + path + " ends early";
            bOk = false;
            break;
        }
        m_dialogs.push_back(dialog);
    }
    for (WORD nId : ResourceIds(hModule, (LPCSTR)RT_MENU)) {
        HMENU hMenu = ::LoadMenuW(hModule, MAKEINTRESOURCEW(nId));
        if (hMenu == NULL) {
            *pFault = "menu " + std::to_string(nId) + " of " + path + " does not load";
            bOk = false;
            break;
        }
        ReadMenu(hMenu, m_menuItems);
        ::DestroyMenu(hMenu);
    }
    for (WORD nBlock : ResourceIds(hModule, (LPCSTR)RT_STRING)) {
        // Strings lie in blocks of 16, and block 1 holds the ids 0 to 15. Block 426 therefore
        // covers 6800 to 6815.
        for (UINT nId = (nBlock - 1u) * 16; nId < nBlock * 16u; nId++) {
            WCHAR szText[4096] = L"";
            // Unused ids of a block give a length of 0 and are left out.
            int n = ::LoadStringW(hModule, nId, szText, sizeof(szText) / sizeof(szText[0]));
            if (n > 0)
                m_strings.push_back(Utf8(szText, n));
        }
    }
    ::FreeLibrary(hModule);
    return bOk;
}

// Reduces a text to the words a reader sees: "&Drucken...\tStrg+P" loses the part from the tab on,
// then the mnemonic sign, then the dots, and "Drucken" remains.
std::string CResourceTexts::Normalise(const std::string& source)
{
    std::string text = source;
    // a picture button's mnemonic and tip ("{&G}:Gehe zu Datensatz", ":Fett")
    if (text.size() > 1 && text[0] == '{') {
        size_t nEnd = text.find("}:");
        if (nEnd != std::string::npos)
            text = text.substr(nEnd + 2);
    } else if (text.size() > 1 && text[0] == ':') {
        text = text.substr(1);
    }
    size_t nTab = text.find('\t');
    if (nTab != std::string::npos)
        text.resize(nTab);
    std::string plain;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '&' && i + 1 < text.size()) {
            // A doubled & stands for one visible &, so "A && B" becomes "A & B". A single one only
            // marks the next letter and goes; so does one at the very end.
            plain += text[++i] == '&' ? "&" : std::string(1, text[i]);
        } else if (text[i] != '&') {
            plain += text[i];
        }
    }
    bool bChanged = true;
    while (bChanged && !plain.empty()) {
        bChanged = false;
        size_t nFirst = plain.find_first_not_of(" <");
        size_t nLast = plain.find_last_not_of(" >.");
        // Nothing but signs is left: "..." has no last character to keep, and in "<>" the last one
        // kept (0) lies before the first (1).
        if (nFirst == std::string::npos || nLast == std::string::npos || nLast < nFirst)
            return std::string();
        if (nFirst != 0 || nLast != plain.size() - 1) {
            plain = plain.substr(nFirst, nLast - nFirst + 1);
            bChanged = true;
        }
    }
    return plain;
}

// bCommon adds the menu entries and strings, which belong to no dialog; takes decides for each
// dialog whether its caption and control texts count.
std::set<std::string> CResourceTexts::NormalisedTexts(bool bCommon, const std::function<bool(const Dialog&)>& takes) const
{
    std::vector<std::string> all;
    if (bCommon) {
        all = m_menuItems;
        all.insert(all.end(), m_strings.begin(), m_strings.end());
    }
    for (const Dialog& dialog : m_dialogs) {
        if (!takes(dialog))
            continue;
        all.push_back(dialog.caption);
        for (const Control& control : dialog.controls)
            all.push_back(control.text);
    }
    std::set<std::string> texts;
    for (const std::string& text : all) {
        texts.insert(Normalise(text));
        size_t nPos = 0;
        // Each line goes in besides the whole text. With "A\nB" the break at 1 moves nPos to 2,
        // and the second line finds no further break and ends the loop.
        while (nPos <= text.size()) {
            size_t nBreak = text.find('\n', nPos);
            std::string line = text.substr(nPos, nBreak == std::string::npos ? std::string::npos : nBreak - nPos);
            texts.insert(Normalise(line));
            // The part before a semicolon counts as well: "Fett;Schrift" adds "Fett" beside the
            // full line.
            size_t nSemicolon = line.find(';');
            if (nSemicolon != std::string::npos)
                texts.insert(Normalise(line.substr(0, nSemicolon)));
            if (nBreak == std::string::npos)
                break;
            nPos = nBreak + 1;
        }
    }
    // Empty captions and texts made only of signs normalise to nothing, which must not count as a
    // text of the program.
    texts.erase(std::string());
    return texts;
}
