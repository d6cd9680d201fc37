/*
 * Keeps an editable copy of a frame's keyboard shortcuts and stores it in the registry under the
 * current user. Attach copies the frame's own table as the default, then loads the stored one and
 * gives it to the frame. AddAccelerator and RemoveAccelerator change only the array in memory;
 * ApplyToFrame makes the changes work and SaveChanges stores them. m_bModified and m_bResetPending
 * are never both set, and they decide whether SaveChanges writes the table or deletes the stored
 * value. Separately, BuildCommandLists walks the menu to collect names and categories for the
 * commands.
 */
#include "CTkAccelManager.h"

#include <memory>

#include "CTkMenuItemInfo.h"
#include "CTkRegistryHelper.h"
#include "TkDrawing.h"

namespace {

const TCHAR kSection[] = "Settings";
const TCHAR kEntry[] = "Accelerators";

// The virtual-key codes of digits and letters equal their character codes, so the table can write
// them as '0' or 'A'.
struct TK_KEYNAME {
    WORD wKey;
    LPCTSTR lpszName;
};

// Searched in this order; the first match wins.
const TK_KEYNAME kKeyNames[] = {
    {'0', "0"}, {'1', "1"}, {'2', "2"}, {'3', "3"}, {'4', "4"}, {'5', "5"}, {'6', "6"}, {'7', "7"},
    {'8', "8"}, {'9', "9"}, {'A', "A"}, {'B', "B"}, {'C', "C"}, {'D', "D"}, {'E', "E"}, {'F', "F"},
    {'G', "G"}, {'H', "H"}, {'I', "I"}, {'J', "J"}, {'K', "K"}, {'L', "L"}, {'M', "M"}, {'N', "N"},
    {'O', "O"}, {'P', "P"}, {'Q', "Q"}, {'R', "R"}, {'S', "S"}, {'T', "T"}, {'U', "U"}, {'V', "V"},
    {'W', "W"}, {'X', "X"}, {'Y', "Y"}, {'Z', "Z"},
    {0x01, "Left Button"}, {0x02, "Right Button"}, {0x03, "Cancel"}, {0x04, "Middle Button"},
    {0x08, "Back"}, {0x09, "Tab"}, {0x0C, "Clear"}, {0x0D, "Enter"}, {0x10, "Shift"}, {0x11, "Ctrl"},
    {0x12, "Alt"}, {0x13, "Pause"}, {0x14, "Caps Lock"}, {0x1B, "Esc"}, {0x20, "Space"},
    {0x21, "Page Up"}, {0x22, "Page Down"}, {0x23, "End"}, {0x24, "Home"}, {0x25, "Left Arrow"},
    {0x26, "Up Arrow"}, {0x27, "Right Arrow"}, {0x28, "Down Arrow"}, {0x29, "Select"}, {0x2A, "Print"},
    {0x2B, "Execute"}, {0x2C, "Snapshot"}, {0x2D, "Ins"}, {0x2E, "Del"}, {0x2F, "Help"},
    {0x5B, "Left Windows"}, {0x5C, "Right Windows"}, {0x5D, "Application"}, {0x6A, "Num *"},
    {0x6B, "Num +"}, {0x6C, "Separator"}, {0x6D, "Num -"}, {0x6E, "Num ."}, {0x6F, "Num /"},
    {0x70, "F1"}, {0x71, "F2"}, {0x72, "F3"}, {0x73, "F4"}, {0x74, "F5"}, {0x75, "F6"}, {0x76, "F7"},
    {0x77, "F8"}, {0x78, "F9"}, {0x79, "F10"}, {0x7A, "F11"}, {0x7B, "F12"},
    {0x60, "Num 0"}, {0x61, "Num 1"}, {0x62, "Num 2"}, {0x63, "Num 3"}, {0x64, "Num 4"},
    {0x65, "Num 5"}, {0x66, "Num 6"}, {0x67, "Num 7"}, {0x68, "Num 8"}, {0x69, "Num 9"},
    {0x90, "Num Lock"}, {0x91, "Scrl Lock"}, {0xF6, "Attn"}, {0xF7, "Crsel"}, {0xF8, "Exsel"},
    {0xF9, "Ereof"}, {0xFA, "Play"}, {0xFB, "Zoom"}, {0xFC, "No Name"}, {0xFD, "Pa1"}, {0xFE, "Oem Clear"},
};

// Lookups compare only these bits, so an entry stored as FVIRTKEY | FCONTROL is found by FVIRTKEY
// | FNOINVERT | FCONTROL.
const BYTE kModifierMask = FSHIFT | FCONTROL | FALT;

// Writes an entry byte by byte: the padding byte after the flags is stored with the table and
// must be 0 (a store to the flags may leave anything there).
void SetEntry(ACCEL* pEntry, BYTE fVirt, WORD wKey, WORD wCmd)
{
    BYTE* p = reinterpret_cast<BYTE*>(pEntry);
    // Layout of the 6 bytes: flags at 0, padding at 1, key at 2, command at 4.
    p[0] = fVirt;
    p[1] = 0;
    memcpy(p + 2, &wKey, sizeof(WORD));
    memcpy(p + 4, &wCmd, sizeof(WORD));
}

// A copy of an accelerator table's entries (NULL for an empty or missing table).
ACCEL* CopyTable(HACCEL hAccel, int* pnCount)
{
    *pnCount = hAccel != NULL ? ::CopyAcceleratorTableA(hAccel, NULL, 0) : 0;
    if (*pnCount <= 0) {
        *pnCount = 0;
        return NULL;
    }
    // The caller owns the returned array and releases it with delete[].
    ACCEL* pTable = new ACCEL[*pnCount]();
    ::CopyAcceleratorTableA(hAccel, pTable, *pnCount);
    // The fields are passed by value, so an entry can be rewritten from its own contents; this
    // clears the padding byte the system may have filled.
    for (int i = 0; i < *pnCount; i++)
        SetEntry(&pTable[i], pTable[i].fVirt, pTable[i].key, pTable[i].cmd);
    return pTable;
}

// The text of a menu item (by position), at most 255 characters.
CString MenuItemText(HMENU hMenu, int nPos)
{
    char szText[256] = "";
    ::GetMenuStringA(hMenu, nPos, szText, sizeof(szText), MF_BYPOSITION);
    return szText;
}

} // namespace

CTkAccelManager::TKFRAMEMENUPROC CTkAccelManager::s_pfnToolkitFrameMenu = NULL;

// The one shared manager is made at the first call and destroyed at program end, where its
// destructor may still write to the registry.
CTkAccelManager* CTkAccelManager::Instance()
{
    static CTkAccelManager manager;
    return &manager;
}

CTkAccelManager::CTkAccelManager()
    : m_pFrame(NULL), m_nCount(0), m_nDefaultCount(0), m_bResetPending(0), m_bModified(0), m_bSaveOnDestroy(1),
      m_bActive(0), m_pTable(NULL), m_pDefaultTable(NULL)
{
    m_mapCommandCategories.InitHashTable(17);
}

CTkAccelManager::~CTkAccelManager()
{
    // Saving needs m_pTable, so it comes before the table is freed.
    if (m_bSaveOnDestroy)
        SaveChanges(FALSE);
    FreeTable();
    delete[] m_pDefaultTable;
    m_pDefaultTable = NULL;
    m_listCategories.RemoveAll();
    m_listCommandNames.RemoveAll();
    m_mapCommandCategories.RemoveAll();
    m_listAdditionalCommands.RemoveAll();
}

void CTkAccelManager::FreeTable()
{
    delete[] m_pTable;
    m_pTable = NULL;
    m_nCount = 0;
}

// Returns TRUE whenever the stored value exists, even with no complete record in it, so a caller
// has to look at m_nCount too. The old table is freed first; a failed load therefore leaves the
// manager with an empty one.
BOOL CTkAccelManager::Load()
{
    FreeTable();
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    BYTE* pData = NULL;
    UINT nBytes = 0;
    if (!reg.GetProfileBinary(kSection, kEntry, &pData, &nBytes) || pData == NULL)
        return FALSE;
    // The helper hands over the buffer; the guard releases it on every way out, also when an
    // allocation below throws.
    std::unique_ptr<BYTE[]> guard(pData);
    // A remainder shorter than one record is ignored.
    int nCount = (int)(nBytes / sizeof(ACCEL));
    if (nCount > 0) {
        m_pTable = new ACCEL[nCount]();
        memcpy(m_pTable, pData, nCount * sizeof(ACCEL));
        m_nCount = nCount;
    }
    return TRUE;
}

BOOL CTkAccelManager::Save(ACCEL* pTable, int nCount)
{
    static_assert(sizeof(ACCEL) == 6, "an accelerator record is stored as 6 bytes");
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    return reg.WriteProfileBinary(kSection, kEntry, (LPBYTE)pTable, nCount * sizeof(ACCEL));
}

// pFrame must not be NULL. The default is copied before ApplyToFrame destroys the frame's original
// table, as ResetToDefault needs it later. A stored table without entries counts like a missing
// one: the working table becomes a copy of the default, and the frame keeps the table it has.
BOOL CTkAccelManager::Attach(CFrameWnd* pFrame)
{
    delete[] m_pDefaultTable;
    m_pFrame = pFrame;
    m_pDefaultTable = CopyTable(pFrame->m_hAccelTable, &m_nDefaultCount);
    m_bModified = 0;
    m_bResetPending = 0;
    if (!Load() || m_nCount == 0) {
        FreeTable();
        if (m_nDefaultCount > 0) {
            m_pTable = new ACCEL[m_nDefaultCount]();
            memcpy(m_pTable, m_pDefaultTable, m_nDefaultCount * sizeof(ACCEL));
            m_nCount = m_nDefaultCount;
        }
        m_bActive = 1;
        return TRUE;
    }
    m_bActive = 1;
    return ApplyToFrame();
}

// The tables and the change flags stay, so SaveChanges still works after detaching, while
// ApplyToFrame returns FALSE.
void CTkAccelManager::Detach()
{
    m_bActive = 0;
    m_pFrame = NULL;
}

BOOL CTkAccelManager::SaveChanges(BOOL bDeactivate)
{
    // A reset is stored by deleting the value: the next Attach finds nothing and takes the table
    // the frame brings along.
    if (m_bResetPending) {
        CTkRegistryHelper reg(HKEY_CURRENT_USER);
        return reg.DeleteProfileValue(kSection, kEntry);
    }
    if (m_bModified) {
        // A failed write keeps the changes marked, so that a later save tries again.
        if (!Save(m_pTable, m_nCount))
            return FALSE;
        m_bModified = 0;
        if (bDeactivate)
            m_bActive = 0;
    }
    return TRUE;
}

// The new table is created before the old one is destroyed, so a failure at either step leaves the
// frame with its old table. On success the frame holds the new handle, and the next replacement
// destroys it.
BOOL CTkAccelManager::ReplaceFrameTable(const ACCEL* pTable, int nCount)
{
    if (m_pFrame == NULL)
        return FALSE;
    // An empty table leaves the frame without one: the last shortcut removed must stop working.
    HACCEL hNew = NULL;
    if (nCount > 0) {
        hNew = ::CreateAcceleratorTableA(const_cast<ACCEL*>(pTable), nCount);
        if (hNew == NULL)
            return FALSE;
    }
    if (m_pFrame->m_hAccelTable != NULL && !::DestroyAcceleratorTable(m_pFrame->m_hAccelTable)) {
        if (hNew != NULL)
            ::DestroyAcceleratorTable(hNew);
        return FALSE;
    }
    m_pFrame->m_hAccelTable = hNew;
    return TRUE;
}

BOOL CTkAccelManager::ApplyToFrame() { return ReplaceFrameTable(m_pTable, m_nCount); }

BOOL CTkAccelManager::ResetToDefault()
{
    // The frame first: when it cannot be given the default table, everything stays as it was.
    if (m_pFrame != NULL && !ReplaceFrameTable(m_pDefaultTable, m_nDefaultCount))
        return FALSE;
    // With a frame the working table is read back from the handle just installed; without one it
    // is copied from the saved default, and no frame is touched.
    FreeTable();
    if (m_pFrame != NULL)
        m_pTable = CopyTable(m_pFrame->m_hAccelTable, &m_nCount);
    else if (m_nDefaultCount > 0) {
        m_pTable = new ACCEL[m_nDefaultCount]();
        memcpy(m_pTable, m_pDefaultTable, m_nDefaultCount * sizeof(ACCEL));
        m_nCount = m_nDefaultCount;
    }
    m_bModified = 0;
    m_bResetPending = 1;
    return TRUE;
}

// Appends without looking for duplicates. As FindAccelerator returns the first match, an older
// entry with the same key and modifiers hides the new one, so a caller that reassigns a key should
// remove the old entry first.
BOOL CTkAccelManager::AddAccelerator(WORD nCmd, BYTE fVirt, WORD wKey)
{
    ACCEL* pTable = new ACCEL[m_nCount + 1]();
    if (m_nCount > 0)
        memcpy(pTable, m_pTable, m_nCount * sizeof(ACCEL));
    SetEntry(&pTable[m_nCount], fVirt, wKey, nCmd);
    delete[] m_pTable;
    m_pTable = pTable;
    m_nCount++;
    // An edit after a reset cancels the pending deletion; SaveChanges tests that flag first and
    // would otherwise delete the stored table instead of writing this one.
    m_bResetPending = 0;
    m_bModified = 1;
    return TRUE;
}

// Removes the first match only, so a duplicate of the same key stays. FALSE means that nothing
// matched and nothing changed.
BOOL CTkAccelManager::RemoveAccelerator(BYTE fVirt, WORD wKey)
{
    for (int i = 0; i < m_nCount; i++) {
        if (m_pTable[i].key != wKey || (m_pTable[i].fVirt & kModifierMask) != (fVirt & kModifierMask))
            continue;
        ACCEL* pTable = NULL;
        if (m_nCount > 1) {
            pTable = new ACCEL[m_nCount - 1]();
            memcpy(pTable, m_pTable, i * sizeof(ACCEL));
            // Closes the gap: with 5 entries and i = 2, entries 0 and 1 are copied above, and
            // entries 3 and 4 move to 2 and 3. Removing the only entry leaves a NULL table with
            // count 0, which ReplaceFrameTable accepts.
            memcpy(pTable + i, m_pTable + i + 1, (m_nCount - i - 1) * sizeof(ACCEL));
        }
        delete[] m_pTable;
        m_pTable = pTable;
        m_nCount--;
        m_bModified = 1;
        m_bResetPending = 0;
        return TRUE;
    }
    return FALSE;
}

// *pnCmd is written only when a match is found; pnCmd may be NULL.
BOOL CTkAccelManager::FindAccelerator(BYTE fVirt, WORD wKey, UINT* pnCmd) const
{
    for (int i = 0; i < m_nCount; i++) {
        if (m_pTable[i].key == wKey && (m_pTable[i].fVirt & kModifierMask) == (fVirt & kModifierMask)) {
            if (pnCmd != NULL)
                *pnCmd = m_pTable[i].cmd;
            return TRUE;
        }
    }
    return FALSE;
}

// Tells whether a key press matches the table in memory, which can differ from the frame's until
// ApplyToFrame is called. Shift, Ctrl and Alt pressed by themselves are turned away at once, since
// they only modify another key.
BOOL CTkAccelManager::IsAccelerator(const MSG* pMsg) const
{
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN; they are shortcuts as well.
    if ((pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) || pMsg->wParam == VK_SHIFT || pMsg->wParam == VK_CONTROL ||
        pMsg->wParam == VK_MENU)
        return FALSE;
    BYTE fVirt = FVIRTKEY | FNOINVERT;
    // A negative key state means that the key is down.
    if (::GetKeyState(VK_MENU) < 0)
        fVirt |= FALT;
    if (::GetKeyState(VK_CONTROL) < 0)
        fVirt |= FCONTROL;
    if (::GetKeyState(VK_SHIFT) < 0)
        fVirt |= FSHIFT;
    UINT nCmd = 0;
    return FindAccelerator(fVirt, (WORD)pMsg->wParam, &nCmd);
}

// The modifiers come in a fixed order: FCONTROL | FSHIFT with 'S' gives "Ctrl+Shift+S". A key of 0
// gives an empty text, which GetShortcutText skips.
void CTkAccelManager::GetKeyText(const ACCEL& accel, CString& strText)
{
    strText.Empty();
    if (accel.key == 0)
        return;
    if (accel.fVirt & FCONTROL)
        strText += "Ctrl+";
    if (accel.fVirt & FALT)
        strText += "Alt+";
    if (accel.fVirt & FSHIFT)
        strText += "Shift+";
    strText += GetKeyName(accel.key);
}

// Returns a constant string the caller must not free; a key without a name gives "", not NULL.
LPCTSTR CTkAccelManager::GetKeyName(WORD wKey)
{
    for (const TK_KEYNAME& entry : kKeyNames) {
        if (entry.wKey == wKey)
            return entry.lpszName;
    }
    return "";
}

// Appends to strText without clearing it, so a caller normally passes an empty string. Two
// shortcuts of one command give, for instance, "Ctrl+C, Ctrl+Ins".
void CTkAccelManager::GetShortcutText(UINT nCmd, CString& strText) const
{
    for (int i = 0; i < m_nCount; i++) {
        if (m_pTable[i].cmd != nCmd)
            continue;
        CString strKey;
        GetKeyText(m_pTable[i], strKey);
        if (strKey.IsEmpty())
            continue;
        if (!strText.IsEmpty())
            strText += ", ";
        strText += strKey;
    }
}

// Steps through the shortcuts of one command: start with *pnPos at 0 and pass it back unchanged
// until FALSE is returned. It then points one past the entry found, so after removing that entry
// the caller has to step it back by one, because the later entries have moved down. Each output
// pointer except pnPos may be NULL.
BOOL CTkAccelManager::GetNextShortcut(int* pnPos, UINT nCmd, CString* pstrText, BYTE* pfVirt, WORD* pwKey) const
{
    for (int i = *pnPos < 0 ? 0 : *pnPos; i < m_nCount; i++) {
        if (m_pTable[i].cmd != nCmd)
            continue;
        if (pstrText != NULL)
            GetKeyText(m_pTable[i], *pstrText);
        if (pfVirt != NULL)
            *pfVirt = m_pTable[i].fVirt;
        if (pwKey != NULL)
            *pwKey = m_pTable[i].key;
        *pnPos = i + 1;
        return TRUE;
    }
    *pnPos = m_nCount;
    return FALSE;
}

// Cuts off the shortcut that follows the tab in a menu text: "Save\tCtrl+S" becomes "Save".
void CTkAccelManager::CleanMenuText(CString& str)
{
    TkStripMnemonics(str);
    int nTab = str.Find('\t');
    if (nTab >= 0)
        str = str.Left(nTab);
}

// A frame without a standard menu is asked through s_pfnToolkitFrameMenu, if that is set.
// CMenu::FromHandle may return a temporary object, so the pointer is for immediate use and not for
// keeping.
CMenu* CTkAccelManager::GetFrameMenu() const
{
    if (m_pFrame == NULL || m_pFrame->m_hWnd == NULL)
        return NULL;
    HMENU hMenu = ::GetMenu(m_pFrame->m_hWnd);
    if (hMenu != NULL)
        return CMenu::FromHandle(hMenu);
    return s_pfnToolkitFrameMenu != NULL ? s_pfnToolkitFrameMenu(m_pFrame) : NULL;
}

// Rebuilds the three lists from hMenu, or from the frame's menu when it is NULL; without a valid
// menu they stay empty. m_listAdditionalCommands is input and is not cleared.
void CTkAccelManager::BuildCommandLists(HMENU hMenu)
{
    m_listCommandNames.RemoveAll();
    m_mapCommandCategories.RemoveAll();
    m_listCategories.RemoveAll();
    if (hMenu == NULL) {
        CMenu* pMenu = GetFrameMenu();
        hMenu = pMenu != NULL ? pMenu->m_hMenu : NULL;
    }
    if (hMenu == NULL || !::IsMenu(hMenu))
        return;
    CollectCategories(hMenu, CString());
    int nCount = ::GetMenuItemCount(hMenu);
    for (int nPos = 0; nPos < nCount; nPos++) {
        HMENU hPopup = ::GetSubMenu(hMenu, nPos);
        if (hPopup == NULL)
            continue;
        CString strCategory = MenuItemText(hMenu, nPos);
        CleanMenuText(strCategory);
        CollectCommands(hPopup, CString(), strCategory);
        // Additional commands join the top-level popup whose name equals their category, ignoring
        // case; one whose category matches no popup is not listed.
        for (POSITION pos = m_listAdditionalCommands.GetHeadPosition(); pos != NULL;) {
            const TK_ADDITIONAL_COMMAND& command = m_listAdditionalCommands.GetNext(pos);
            if (command.strCategory.CompareNoCase(strCategory) != 0)
                continue;
            AddCommandName(command.nID, command.strName);
            m_mapCommandCategories.SetAt(command.nID, strCategory);
        }
    }
}

// Lists a popup before its own subpopups and names it by its path, so "Toolbars" inside "View"
// becomes "View | Toolbars". The handles belong to the menu, so the entries are useful only while
// that menu exists.
void CTkAccelManager::CollectCategories(HMENU hMenu, const CString& strPath)
{
    int nCount = ::GetMenuItemCount(hMenu);
    for (int nPos = 0; nPos < nCount; nPos++) {
        CTkMenuItemInfo mii;
        char szText[256] = "";
        mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
        mii.dwTypeData = szText;
        // GetMenuItemInfo takes the buffer size from cch and overwrites it with the text length,
        // so it is set again for every item.
        mii.cch = sizeof(szText);
        if (!::GetMenuItemInfoA(hMenu, nPos, TRUE, &mii) || mii.hSubMenu == NULL)
            continue;
        CString strName = (mii.fType & MFT_SEPARATOR) ? CString() : CString(szText);
        CleanMenuText(strName);
        CString strSubPath = strPath.IsEmpty() ? strName : strPath + " | " + strName;
        // A popup is a category when it holds a command itself, not only further popups.
        int nItems = ::GetMenuItemCount(mii.hSubMenu);
        for (int i = 0; i < nItems; i++) {
            UINT nState = ::GetMenuState(mii.hSubMenu, i, MF_BYPOSITION);
            UINT nID = ::GetMenuItemID(mii.hSubMenu, i);
            if (!(nState & MF_SEPARATOR) && nID != 0 && nID != (UINT)-1 && ::GetSubMenu(mii.hSubMenu, i) == NULL) {
                TK_ACCEL_CATEGORY category = {mii.hSubMenu, strSubPath};
                m_listCategories.AddTail(category);
                break;
            }
        }
        CollectCategories(mii.hSubMenu, strSubPath);
    }
}

// Paths start below the top-level popup: "PDF" in the popup "Export" of "File" is named
// "Export\PDF" with the category "File". A command that occurs twice gets two names, but the map
// keeps only its last category.
void CTkAccelManager::CollectCommands(HMENU hMenu, const CString& strPath, const CString& strCategory)
{
    int nCount = ::GetMenuItemCount(hMenu);
    for (int nPos = 0; nPos < nCount; nPos++) {
        HMENU hPopup = ::GetSubMenu(hMenu, nPos);
        UINT nState = ::GetMenuState(hMenu, nPos, MF_BYPOSITION);
        if (hPopup == NULL && (nState & MF_SEPARATOR))
            continue;
        CString strText = MenuItemText(hMenu, nPos);
        CleanMenuText(strText);
        CString strName = strPath.IsEmpty() ? strText : strPath + "\\" + strText;
        if (hPopup != NULL) {
            CollectCommands(hPopup, strName, strCategory);
            continue;
        }
        UINT nID = ::GetMenuItemID(hMenu, nPos);
        if (nID == 0)
            continue;
        AddCommandName(nID, strName);
        m_mapCommandCategories.SetAt(nID, strCategory);
    }
}

void CTkAccelManager::FillCategoryCombo(CComboBox* pCombo) const
{
    if (pCombo == NULL || pCombo->m_hWnd == NULL)
        return;
    for (POSITION pos = m_listCategories.GetHeadPosition(); pos != NULL;) {
        const TK_ACCEL_CATEGORY& category = m_listCategories.GetNext(pos);
        int nIndex = (int)::SendMessageA(pCombo->m_hWnd, CB_ADDSTRING, 0, (LPARAM)(LPCTSTR)category.strName);
        // The returned index is used because a sorted combo box may insert the string anywhere; a
        // negative value reports an error, and no data is set then.
        if (nIndex >= 0)
            ::SendMessageA(pCombo->m_hWnd, CB_SETITEMDATA, nIndex, (LPARAM)category.hMenu);
    }
}

void CTkAccelManager::AddCommandName(UINT nCmd, CString strName)
{
    TK_ACCEL_COMMANDNAME name = {nCmd, strName};
    m_listCommandNames.AddTail(name);
}

// The first name collected for the command wins; strName stays unchanged when there is none.
BOOL CTkAccelManager::GetCommandName(UINT nCmd, CString& strName) const
{
    for (POSITION pos = m_listCommandNames.GetHeadPosition(); pos != NULL;) {
        const TK_ACCEL_COMMANDNAME& name = m_listCommandNames.GetNext(pos);
        if (name.nID == nCmd) {
            strName = name.strName;
            return TRUE;
        }
    }
    return FALSE;
}
