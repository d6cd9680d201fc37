/*
 * Keeps the user's external tools as one array of TK_TOOL records, stores it as a binary registry
 * value and shows it as a popup that can be hung into menus. After the array changes,
 * BuildToolsMenu renews the command map and the popup items; FindTool and GetLaunch go through
 * that map from a command id to a record. Changes only set m_bModified or m_bEmptied until Commit
 * writes them, at the latest in the destructor when m_bSaveOnDestroy is set. The map and a filled
 * list box hold pointers into the array, which stay valid only until it changes again.
 */
#include "CTkToolsManager.h"

#include <io.h>
#include <shellapi.h>

#include <memory>

#include "CTkIconReceiver.h"
#include "CTkMenuItemInfo.h"
#include "CTkRegistryHelper.h"
#include "TkDrawing.h"
#include "TkResources.h"
#include "ToolkitResource.h"

namespace {

const TCHAR kSection[] = "Settings";
const TCHAR kEntry[] = "Tools";
const UINT kSysIconFlags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON; // 0x4001

// What the temporary .htm file holds while its icon is looked up.
const char kTempPage[] =
    "<html>\n<head>\n<title>Temporary File</title>\n</head>\n\n<body>\n<font face=\"verndana\" size=\"2\">\n\n"
    "This file is temporary and can be deleted.\n\n</font>\n\n</body>\n</html>\n";

BOOL IsToolCommand(UINT nCmd) { return nCmd >= TK_FIRST_TOOL_COMMAND && nCmd <= TK_LAST_TOOL_COMMAND; }

BOOL IsWebAddress(const CString& str) { return str.Find("http://") >= 0 || str.Find("ftp://") >= 0; }

// A menu item's text (by position), at most 255 characters.
CString ItemText(HMENU hMenu, int nPos)
{
    char szText[256] = "";
    ::GetMenuStringA(hMenu, nPos, szText, sizeof(szText), MF_BYPOSITION);
    return szText;
}

// Writes the page into a new file of a name no other file has: a name the system reserves
// ("~tk*.tmp") with ".htm" appended. Both files are removed by DeleteTempPage.
BOOL WriteTempPage(CString& strReserved, CString& strPage)
{
    char szDir[MAX_PATH + 1] = "";
    // GetTempPath returns 0 on failure and the needed size when the buffer is too small; in both
    // cases szDir is unusable.
    DWORD n = ::GetTempPathA(sizeof(szDir), szDir);
    if (n == 0 || n >= sizeof(szDir))
        return FALSE;
    // never into the root of a drive
    CString strDir(szDir);
    strDir.TrimRight('\\');
    // "C:\" trims to "C:", two characters, and is refused, while "C:\Temp\" leaves seven and
    // passes.
    if (strDir.GetLength() <= 2)
        return FALSE;
    char szName[MAX_PATH + 1] = "";
    // With 0 as the number the system picks a unique name and creates the empty file, which keeps
    // the name reserved until it is deleted.
    if (::GetTempFileNameA(szDir, "~tk", 0, szName) == 0)
        return FALSE;
    strReserved = szName;
    strPage = strReserved + ".htm";
    HANDLE hFile = ::CreateFileA(strPage, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        ::DeleteFileA(strReserved);
        return FALSE;
    }
    DWORD dwWritten = 0;
    BOOL bWritten = ::WriteFile(hFile, kTempPage, sizeof(kTempPage) - 1, &dwWritten, NULL);
    ::CloseHandle(hFile);
    if (!bWritten) {
        ::DeleteFileA(strPage);
        ::DeleteFileA(strReserved);
        return FALSE;
    }
    return TRUE;
}

} // namespace

CTkToolsManager* CTkToolsManager::Instance()
{
    static CTkToolsManager manager;
    return &manager;
}

CTkToolsManager::CTkToolsManager()
    : m_nURLIconIndex(-1), m_nArgsMenuID(0), m_nDirectoryMenuID(0), m_nFrameMenuPos(0), m_nOtherMenuPos(0), m_nCount(0),
      m_bModified(0), m_bSaveOnDestroy(1), m_bEnabled(0), m_bEmptied(0), m_hToolsMenu(NULL), m_pTools(NULL),
      m_hSysImageList(NULL), m_pIconReceiver(NULL)
{
    m_mapCommands.InitHashTable(17);
    m_mapMenus.InitHashTable(17);
    // Without a stored value Load fails and m_hToolsMenu stays NULL until a later BuildToolsMenu
    // call creates the popup.
    if (Load())
        BuildToolsMenu(TRUE);
}

CTkToolsManager::~CTkToolsManager()
{
    if (m_bSaveOnDestroy)
        Commit(FALSE);
    FreeTools();
    if (m_hToolsMenu != NULL && ::IsMenu(m_hToolsMenu)) {
        // items copied from another menu share its sub-menus: they are not the manager's to destroy
        RemoveAllItems(m_hToolsMenu);
        ::DestroyMenu(m_hToolsMenu);
    }
    m_hToolsMenu = NULL;
}

void CTkToolsManager::FreeTools()
{
    m_mapCommands.RemoveAll();
    delete[] m_pTools;
    m_pTools = NULL;
    m_nCount = 0;
}

CString CTkToolsManager::GetField(const char* pField, size_t nSize)
{
    size_t nLength = strnlen(pField, nSize);
    // strnlen returns nSize when it finds no terminator: a 4-byte field holding "abcd" then yields
    // "abc".
    if (nLength == nSize)
        nLength = nSize - 1; // the last byte is the terminator's place
    return CString(pField, (int)nLength);
}

void CTkToolsManager::SetField(char* pField, size_t nSize, LPCTSTR lpsz)
{
    // Clearing the whole field ends the string even when strncpy fills nSize - 1 bytes, and no old
    // bytes reach the registry behind a shorter text. lpsz must not point into pField, which is
    // wiped first.
    memset(pField, 0, nSize);
    if (lpsz != NULL)
        strncpy(pField, lpsz, nSize - 1);
}

BOOL CTkToolsManager::IsStartable(LPCTSTR lpszCommand)
{
    CString str(lpszCommand);
    if (!str.IsEmpty() && _access(str, 0) == 0)
        return TRUE;
    return IsWebAddress(str);
}

BOOL CTkToolsManager::Load()
{
    FreeTools();
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    BYTE* pData = NULL;
    UINT nBytes = 0;
    if (!reg.GetProfileBinary(kSection, kEntry, &pData, &nBytes) || pData == NULL)
        return FALSE;
    std::unique_ptr<BYTE[]> guard(pData);
    // A trailing piece smaller than one record is dropped. Records are stored as raw memory, so
    // after a change to the layout of TK_TOOL, values already stored no longer fit.
    int nCount = (int)(nBytes / sizeof(TK_TOOL));
    if (nCount > 0) {
        m_pTools = new TK_TOOL[nCount];
        memcpy(m_pTools, pData, nCount * sizeof(TK_TOOL));
        m_nCount = nCount;
    }
    std::unique_ptr<TK_TOOL*[]> apTools(new TK_TOOL*[nCount > 0 ? nCount : 1]);
    for (int i = 0; i < m_nCount; i++) {
        TK_TOOL& tool = m_pTools[i];
        // The bytes come from the registry and may lack terminators, so each text is closed before
        // it is used as a string.
        tool.szText[sizeof(tool.szText) - 1] = 0;
        tool.szArgs[sizeof(tool.szArgs) - 1] = 0;
        tool.szCommand[sizeof(tool.szCommand) - 1] = 0;
        tool.szDirectory[sizeof(tool.szDirectory) - 1] = 0;
        apTools[i] = &tool;
    }
    AssignCommands(apTools.get(), m_nCount);
    RebuildCommandMap();
    return TRUE;
}

BOOL CTkToolsManager::Save(const TK_TOOL* pTools, int nCount)
{
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    return reg.WriteProfileBinary(kSection, kEntry, (LPBYTE)pTools, nCount * sizeof(TK_TOOL));
}

BOOL CTkToolsManager::Commit(BOOL bDisable)
{
    // RemoveAll sets both flags, so this test comes first: an emptied list deletes the value
    // instead of writing one with no records. A failed delete or write returns with the flags
    // still set, and the next Commit tries again.
    if (m_bEmptied) {
        CTkRegistryHelper reg(HKEY_CURRENT_USER);
        if (!reg.DeleteProfileValue(kSection, kEntry))
            return FALSE;
        m_bEmptied = 0;
    } else if (m_bModified) {
        if (!Save(m_pTools, m_nCount))
            return FALSE;
        if (bDisable)
            m_bEnabled = 0;
    } else {
        return TRUE;
    }
    m_bModified = 0;
    BuildToolsMenu(FALSE);
    return TRUE;
}

void CTkToolsManager::RebuildCommandMap()
{
    m_mapCommands.RemoveAll();
    for (int i = 0; i < m_nCount; i++) {
        TK_TOOL* pOther = NULL;
        UINT nCmd = m_pTools[i].nCmd;
        // The first record with an id wins; a later one with the same id stays out of the map and
        // therefore out of the popup.
        if (IsToolCommand(nCmd) && !m_mapCommands.Lookup(nCmd, pOther))
            m_mapCommands.SetAt(nCmd, &m_pTools[i]);
    }
}

void CTkToolsManager::RemoveAllItems(HMENU hMenu)
{
    // RemoveMenu detaches a sub-menu without destroying it, which DeleteMenu would do. Counting
    // down keeps the remaining positions valid.
    for (int i = ::GetMenuItemCount(hMenu) - 1; i >= 0; i--)
        ::RemoveMenu(hMenu, i, MF_BYPOSITION);
}

// ---- the popup -----------------------------------------------------------------------------------

void CTkToolsManager::BuildToolsMenu(BOOL bFull)
{
    if (m_hToolsMenu != NULL && ::IsMenu(m_hToolsMenu)) {
        // a partial rebuild keeps the icons made already (one rebuild follows every added tool)
        if (bFull) {
            m_icons.RemoveAll();
            m_mapIconOfCommand.clear();
            RemoveAllItems(m_hToolsMenu);
        } else {
            // Takes out the tools and the customize item with the separator before it, while items
            // copied from a former menu stay. Of F1, F2, separator, tool, separator, customize,
            // the first three remain, and since they end in a separator none is added.
            BOOL bStayed = FALSE;
            for (int i = ::GetMenuItemCount(m_hToolsMenu) - 1; i >= 0; i--) {
                UINT nID = ::GetMenuItemID(m_hToolsMenu, i);
                if (nID == IDS_TK_CUSTOMIZE_TOOLBAR) {
                    ::RemoveMenu(m_hToolsMenu, i, MF_BYPOSITION);
                    // For an item with a sub-menu GetMenuState returns the number of its items in
                    // the high byte, so 8 items give 0x800, the value of MF_SEPARATOR; the
                    // GetSubMenu test rules this out.
                    if (i > 0 && (::GetMenuState(m_hToolsMenu, i - 1, MF_BYPOSITION) & MF_SEPARATOR) &&
                        ::GetSubMenu(m_hToolsMenu, i - 1) == NULL) {
                        ::RemoveMenu(m_hToolsMenu, i - 1, MF_BYPOSITION);
                        i--;
                    }
                } else if (::GetSubMenu(m_hToolsMenu, i) == NULL && IsToolCommand(nID)) {
                    ::RemoveMenu(m_hToolsMenu, i, MF_BYPOSITION);
                } else {
                    bStayed = TRUE;
                }
            }
            int nLeft = ::GetMenuItemCount(m_hToolsMenu);
            if (bStayed && nLeft > 0 && !(::GetMenuState(m_hToolsMenu, nLeft - 1, MF_BYPOSITION) & MF_SEPARATOR))
                ::AppendMenuA(m_hToolsMenu, MF_SEPARATOR, 0, NULL);
        }
    } else {
        m_hToolsMenu = ::CreatePopupMenu();
        if (m_hToolsMenu == NULL)
            return;
    }

    if (m_hSysImageList == NULL) {
        SHFILEINFOA sfi = {};
        // With SHGFI_SYSICONINDEX the call returns the system image list itself, and the icon
        // index of the path is not used. The list belongs to the shell and must not be destroyed
        // here.
        m_hSysImageList = (HIMAGELIST)::SHGetFileInfoA("C:\\", 0, &sfi, sizeof(sfi), kSysIconFlags);
    }
    CSize szImage(0, 0);
    if (m_pIconReceiver != NULL)
        szImage = m_pIconReceiver->GetImageSize();

    RebuildCommandMap();
    int nItems = 0;
    for (int i = 0; i < m_nCount; i++) {
        const TK_TOOL& tool = m_pTools[i];
        TK_TOOL* pMapped = NULL;
        // a tool without an id of its own cannot be run from the menu
        if (!m_mapCommands.Lookup(tool.nCmd, pMapped) || pMapped != &tool)
            continue;
        CString strCommand = GetField(tool.szCommand, sizeof(tool.szCommand));
        int nIcon = -1;
        if (!strCommand.IsEmpty() && _access(strCommand, 0) == 0) {
            nIcon = GetFileIconIndex(strCommand);
        } else if (IsWebAddress(strCommand)) {
            nIcon = GetURLIconIndex();
        } else {
            // A tool whose command is neither an existing file nor a web address gets no item, yet
            // its record stays in the array and is saved.
            continue;
        }
        auto itMade = m_mapIconOfCommand.find(tool.nCmd);
        // An icon is reused only if the id had the same image index before and m_icons still holds
        // it. After a removal the id can pass to another tool, whose different index then forces a
        // new icon.
        BOOL bMade = itMade != m_mapIconOfCommand.end() && itMade->second == nIcon && m_icons.Lookup(tool.nCmd, NULL, NULL, NULL);
        HICON hIcon = (!bMade && m_hSysImageList != NULL && nIcon >= 0) ? ::ImageList_GetIcon(m_hSysImageList, nIcon, 0) : NULL;
        if (hIcon != NULL) {
            m_mapIconOfCommand[tool.nCmd] = nIcon;
            m_icons.SetAt(tool.nCmd, hIcon, ::CopyIcon(hIcon), NULL);
            if (m_pIconReceiver != NULL)
                m_pIconReceiver->AddImage(tool.nCmd, ::CopyIcon(hIcon), szImage.cx, szImage.cy, TRUE);
        }
        ::AppendMenuA(m_hToolsMenu, MF_STRING, tool.nCmd, GetField(tool.szText, sizeof(tool.szText)));
        nItems++;
    }
    if (nItems > 0)
        ::AppendMenuA(m_hToolsMenu, MF_SEPARATOR, 0, NULL);
    ::AppendMenuA(m_hToolsMenu, MF_STRING, IDS_TK_CUSTOMIZE_TOOLBAR, TkLoadString(IDS_TK_CUSTOMIZE));
}

int CTkToolsManager::GetFileIconIndex(const CString& strPath)
{
    CString strKey = strPath;
    strKey.MakeLower();
    auto it = m_mapFileIcons.find((LPCTSTR)strKey);
    if (it != m_mapFileIcons.end())
        return it->second;
    SHFILEINFOA sfi = {};
    int nIcon = ::SHGetFileInfoA(strPath, 0, &sfi, sizeof(sfi), kSysIconFlags) != 0 ? sfi.iIcon : -1;
    // A failed lookup is stored as -1 too, so the shell is asked only once for each path; the
    // lower-case key lets "C:\A.exe" and "c:\a.exe" share an entry.
    m_mapFileIcons[(LPCTSTR)strKey] = nIcon;
    return nIcon;
}

int CTkToolsManager::GetURLIconIndex()
{
    if (m_nURLIconIndex >= 0)
        return m_nURLIconIndex;
    CString strReserved, strPage;
    if (!WriteTempPage(strReserved, strPage))
        return -1;
    SHFILEINFOA sfi = {};
    // The page has to exist on disk because the flags don't include SHGFI_USEFILEATTRIBUTES. Its
    // icon then serves for every web address, and only a found index is kept, so a failure is
    // tried again.
    if (::SHGetFileInfoA(strPage, 0, &sfi, sizeof(sfi), kSysIconFlags) != 0)
        m_nURLIconIndex = sfi.iIcon;
    // a file that cannot be deleted is left to the temporary folder's cleaning
    ::DeleteFileA(strPage);
    ::DeleteFileA(strReserved);
    return m_nURLIconIndex;
}

BOOL CTkToolsManager::IsCommandUsed(UINT nCmd, const TK_TOOL* pExcept) const
{
    // The popup is searched as well because items copied from a former menu may carry ids from the
    // tool range. After RemoveAll the old tool items also count until the popup is rebuilt.
    if (m_hToolsMenu != NULL && ::IsMenu(m_hToolsMenu)) {
        int nItems = ::GetMenuItemCount(m_hToolsMenu);
        for (int i = 0; i < nItems; i++) {
            if (::GetSubMenu(m_hToolsMenu, i) == NULL && ::GetMenuItemID(m_hToolsMenu, i) == nCmd)
                return TRUE;
        }
    }
    for (int i = 0; i < m_nCount; i++) {
        if (&m_pTools[i] != pExcept && m_pTools[i].nCmd == nCmd)
            return TRUE;
    }
    return FALSE;
}

UINT CTkToolsManager::FindFreeCommand() const
{
    for (UINT nCmd = TK_FIRST_TOOL_COMMAND; nCmd <= TK_LAST_TOOL_COMMAND; nCmd++) {
        if (!IsCommandUsed(nCmd, NULL))
            return nCmd;
    }
    return 0;
}

void CTkToolsManager::AssignCommands(TK_TOOL** ppTools, int nCount) const
{
    CMap<UINT, UINT, BYTE, BYTE> taken;
    taken.InitHashTable(257);
    // the ids that stay: each first holder of a valid id keeps it
    CArray<int, int> arrMissing;
    for (int i = 0; i < nCount; i++) {
        UINT nCmd = ppTools[i]->nCmd;
        BYTE b;
        if (IsToolCommand(nCmd) && !taken.Lookup(nCmd, b))
            taken.SetAt(nCmd, 1);
        else
            arrMissing.Add(i);
    }
    // Free ids are handed out only after all kept ids are known. With F as the first tool id,
    // records with F+1, 0, F+1, F keep the first and the last; the second gets F+2 and the third
    // F+3 if nothing else uses them. nNext needn't go back, because every id below it is in use.
    UINT nNext = TK_FIRST_TOOL_COMMAND;
    for (INT_PTR j = 0; j < arrMissing.GetSize(); j++) {
        TK_TOOL* pTool = ppTools[arrMissing[j]];
        BYTE b;
        // ids of the popup and of the manager's other records are taken as well
        while (nNext <= TK_LAST_TOOL_COMMAND && (taken.Lookup(nNext, b) || IsCommandUsed(nNext, pTool)))
            nNext++;
        if (nNext > TK_LAST_TOOL_COMMAND) {
            pTool->nCmd = 0; // none is left
            continue;
        }
        pTool->nCmd = nNext;
        taken.SetAt(nNext, 1);
    }
}

void CTkToolsManager::Add(const TK_TOOL& tool)
{
    TK_TOOL* pTools = new TK_TOOL[m_nCount + 1];
    if (m_nCount > 0)
        memcpy(pTools, m_pTools, m_nCount * sizeof(TK_TOOL));
    TK_TOOL& added = pTools[m_nCount];
    SetField(added.szText, sizeof(added.szText), GetField(tool.szText, sizeof(tool.szText)));
    SetField(added.szArgs, sizeof(added.szArgs), GetField(tool.szArgs, sizeof(tool.szArgs)));
    SetField(added.szCommand, sizeof(added.szCommand), GetField(tool.szCommand, sizeof(tool.szCommand)));
    SetField(added.szDirectory, sizeof(added.szDirectory), GetField(tool.szDirectory, sizeof(tool.szDirectory)));
    added.nCmd = tool.nCmd;
    // The argument may be a record of the old array, so it is read in full before that array is
    // deleted.
    UINT nCmd = tool.nCmd;
    BOOL bFree = IsToolCommand(nCmd);
    for (int i = 0; bFree && i < m_nCount; i++)
        bFree = m_pTools[i].nCmd != nCmd;
    delete[] m_pTools;
    m_pTools = pTools;
    m_nCount++;
    // an id another record has already would run the wrong tool: the new one gets a free id
    if (!bFree) {
        added.nCmd = 0;
        added.nCmd = FindFreeCommand();
    }
    m_bModified = 1;
    m_bEmptied = 0;
    BuildToolsMenu(FALSE);
}

BOOL CTkToolsManager::Remove(const TK_TOOL* pTool)
{
    int nIndex = -1;
    for (int i = 0; i < m_nCount; i++) {
        // Matches by address, not by content: pTool must point into the current array, as the item
        // data set by FillList does. The removal shifts the later records down, so pointers taken
        // before it no longer fit.
        if (&m_pTools[i] == pTool) {
            nIndex = i;
            break;
        }
    }
    if (nIndex < 0)
        return FALSE;
    memmove(m_pTools + nIndex, m_pTools + nIndex + 1, (m_nCount - nIndex - 1) * sizeof(TK_TOOL));
    m_nCount--;
    if (m_nCount == 0) {
        delete[] m_pTools;
        m_pTools = NULL;
    }
    m_bModified = 1;
    BuildToolsMenu(FALSE);
    return TRUE;
}

void CTkToolsManager::RemoveAll()
{
    FreeTools();
    // The popup is left as it is; Commit or the next Add rebuilds it.
    m_bEmptied = 1;
    m_bModified = 1;
}

CString CTkToolsManager::GetMenuTitle() const
{
    return m_strMenuTitle.IsEmpty() ? TkLoadString(IDS_TK_TOOLS_TITLE) : m_strMenuTitle;
}

HMENU CTkToolsManager::FindToolsMenu(HMENU hMenu, int* pnPos) const
{
    if (pnPos != NULL)
        *pnPos = -1;
    if (hMenu == NULL || !::IsMenu(hMenu))
        return NULL;
    CString strTitle = GetMenuTitle();
    // Mnemonics and letter case are ignored, so "&Tools" matches "tools". The popup found may be
    // the manager's own or a foreign one, which the caller tells apart by its handle.
    TkStripMnemonics(strTitle);
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        HMENU hPopup = ::GetSubMenu(hMenu, i);
        if (hPopup == NULL)
            continue;
        CString strText = ItemText(hMenu, i);
        TkStripMnemonics(strText);
        if (strText.CompareNoCase(strTitle) == 0) {
            if (pnPos != NULL)
                *pnPos = i;
            return hPopup;
        }
    }
    return NULL;
}

BOOL CTkToolsManager::InsertToolsMenu(HMENU hMenu, int nPos)
{
    if (hMenu == NULL || !::IsMenu(hMenu) || ::GetMenuItemCount(hMenu) < 0)
        return FALSE;
    // The full rebuild removes copies made by an earlier call, which would otherwise appear twice.
    BuildToolsMenu(TRUE);
    if (m_hToolsMenu == NULL)
        return FALSE;
    int nFound = -1;
    HMENU hFound = FindToolsMenu(hMenu, &nFound);
    BOOL bInMenu = hFound == m_hToolsMenu;
    if (hFound != NULL && !bInMenu) {
        // The foreign popup is detached but not destroyed, and its handle and text are kept so
        // that RemoveToolsMenu can put it back.
        TK_FORMER_TOOLS_MENU former = {hFound, ItemText(hMenu, nFound)};
        m_mapMenus.SetAt(hMenu, former);
        ::RemoveMenu(hMenu, nFound, MF_BYPOSITION);
        nPos = nFound;
    }
    if (nPos < 0 || nPos >= ::GetMenuItemCount(hMenu))
        nPos = 0;

    TK_FORMER_TOOLS_MENU former;
    if (m_mapMenus.Lookup(hMenu, former) && ::IsMenu(former.hPopup)) {
        ::InsertMenuA(m_hToolsMenu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, NULL);
        // Copies go in at their old index, above the separator just inserted: former items A and B
        // land at 0 and 1, the separator moves to 2 and the tools follow. A sub-menu is shared by
        // handle, not duplicated.
        int nFormer = ::GetMenuItemCount(former.hPopup);
        for (int i = 0; i < nFormer; i++) {
            char szText[256] = "";
            CTkMenuItemInfo mii;
            mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE | MIIM_DATA;
            mii.dwTypeData = szText;
            mii.cch = sizeof(szText);
            if (!::GetMenuItemInfoA(former.hPopup, i, TRUE, &mii))
                continue;
            if (mii.fType & MFT_SEPARATOR)
                mii.dwTypeData = NULL;
            else
                mii.dwTypeData = szText;
            ::InsertMenuItemA(m_hToolsMenu, i, TRUE, &mii);
        }
    }
    if (!bInMenu)
        ::InsertMenuA(hMenu, nPos, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)m_hToolsMenu, GetMenuTitle());
    return TRUE;
}

void CTkToolsManager::RemoveToolsMenu(HMENU hMenu)
{
    if (hMenu == NULL || m_hToolsMenu == NULL || !::IsMenu(hMenu))
        return;
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        if (::GetSubMenu(hMenu, i) != m_hToolsMenu)
            continue;
        ::RemoveMenu(hMenu, i, MF_BYPOSITION);
        TK_FORMER_TOOLS_MENU former;
        // The entry is dropped once used, and a former popup that was destroyed meanwhile isn't
        // put back.
        if (m_mapMenus.Lookup(hMenu, former)) {
            m_mapMenus.RemoveKey(hMenu);
            if (::IsMenu(former.hPopup))
                ::InsertMenuA(hMenu, i, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)former.hPopup, former.strText);
        }
        // the copies of the former items share its sub-menus, which now go with hMenu
        BuildToolsMenu(TRUE);
        return;
    }
}

void CTkToolsManager::FillList(CListBox* pList) const
{
    if (pList == NULL || pList->m_hWnd == NULL)
        return;
    pList->ResetContent();
    for (int i = 0; i < m_nCount; i++) {
        int nIndex = pList->AddString(GetField(m_pTools[i].szText, sizeof(m_pTools[i].szText)));
        // The item data goes to the index AddString returned, since a sorted list box may place
        // the text elsewhere than at i. Refill the list after the array changes, because the
        // pointers lead into it.
        if (nIndex >= 0)
            pList->SetItemDataPtr(nIndex, &m_pTools[i]);
    }
}

// ---- starting a tool -----------------------------------------------------------------------------

const TK_TOOL* CTkToolsManager::FindTool(UINT nCmd) const
{
    TK_TOOL* pTool = NULL;
    return m_mapCommands.Lookup(nCmd, pTool) ? pTool : NULL;
}

BOOL CTkToolsManager::GetLaunch(UINT nCmd, CString& strCommand, CString& strArgs, CString& strDirectory) const
{
    // The caller gets copies, which outlast a later change of the array; for an unknown id the
    // three strings are left untouched.
    const TK_TOOL* pTool = FindTool(nCmd);
    if (pTool == NULL)
        return FALSE;
    strCommand = GetField(pTool->szCommand, sizeof(pTool->szCommand));
    strArgs = GetField(pTool->szArgs, sizeof(pTool->szArgs));
    strDirectory = GetField(pTool->szDirectory, sizeof(pTool->szDirectory));
    return TRUE;
}
