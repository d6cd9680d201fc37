// The keeper of the user's tools: programs, documents or web addresses started from a "Werkzeuge"
// menu with the commands 53000-53250. One manager exists per process (Instance); user-interface
// thread only. The constructor reads the stored tools and builds the Tools popup; nothing is put
// into a menu or saved unless the manager is enabled.
//
// "Tools" (binary, HKEY_CURRENT_USER, section "Settings"): the records one after the other, the
// count is the value's length / 780 (a remainder is ignored). A record (TK_TOOL), little-endian:
//
//   offset  size  content
//   0       4     command id (53000-53250; 0 for a tool without one yet)
//   4       128   menu text
//   132     128   arguments
//   260     260   command: a program, a document or a web address
//   520     260   start directory
//
// The texts end with a zero byte: a stored field without one is cut at its last byte when it is
// read, and texts put into a record are cut to 127 or 259 characters.
//
// List, popup and stored value keep one order: the first record first. Every record gets a
// command id of its own as long as one is free (ids used by the popup or by another record are
// never given twice).
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include <map>
#include <string>

#include "CTkCommandIconMap.h"

#define TK_FIRST_TOOL_COMMAND 53000
#define TK_LAST_TOOL_COMMAND 53250

#pragma pack(push, 1)
struct TK_TOOL {
    DWORD nCmd;
    char szText[128];
    char szArgs[128];
    char szCommand[260];
    char szDirectory[260];
};
#pragma pack(pop)
static_assert(sizeof(TK_TOOL) == 780, "a tool record is stored as 780 bytes");

class CListBox;
class CTkIconReceiver;

// A Tools popup a menu had before the manager's took its place.
struct TK_FORMER_TOOLS_MENU {
    HMENU hPopup;
    CString strText;
};

class CTkToolsManager {
public:
    static CTkToolsManager* Instance();

    CTkToolsManager();
    virtual ~CTkToolsManager();

    // Replaces the records by the stored ones (whole records, fields cut at their ends, command
    // ids given where missing); FALSE (no records) when none are stored.
    virtual BOOL Load();
    virtual BOOL Save(const TK_TOOL* pTools, int nCount);
    // Stores the list when it changed (deletes the value when it was emptied) and rebuilds the
    // popup; bDisable clears the enabled flag. FALSE when the registry refused.
    BOOL Commit(BOOL bDisable);

    // Rebuilds the Tools popup (made when missing) and the command map: bFull empties the popup
    // first, otherwise only the tools and "Anpassen..." are replaced and other items stay. A tool
    // whose command is neither an existing file nor a web address gets no item.
    void BuildToolsMenu(BOOL bFull);
    // The lowest id of 53000-53250 that neither an item of the popup nor a record uses; 0 when
    // all are used.
    UINT FindFreeCommand() const;
    // Gives every record of ppTools without an id of its own (0, outside 53000-53250, or one an
    // earlier record of ppTools has) the lowest id that neither the popup nor any of them uses.
    void AssignCommands(TK_TOOL** ppTools, int nCount) const;
    // Appends a record with the tool's texts and its id (a free one when it has none).
    void Add(const TK_TOOL& tool);
    // Removes that record (by address); FALSE when it is not one of the manager's.
    BOOL Remove(const TK_TOOL* pTool);
    void RemoveAll();

    // The title of the Tools menu: m_strMenuTitle, or "&Werkzeuge" when that is empty.
    CString GetMenuTitle() const;
    // The popup of hMenu whose text is the title (without mnemonics and case); NULL and -1 when
    // there is none.
    HMENU FindToolsMenu(HMENU hMenu, int* pnPos) const;
    // Puts the Tools popup into hMenu at nPos, or where hMenu has a Tools popup of its own, whose
    // items then lead the manager's popup. FALSE when hMenu is no menu.
    BOOL InsertToolsMenu(HMENU hMenu, int nPos);
    // Takes the manager's popup out of hMenu (without destroying it) and gives hMenu back the Tools
    // popup it had; for a menu that is about to be destroyed.
    void RemoveToolsMenu(HMENU hMenu);
    // The tools' menu texts in list order, each with its record's address as item data.
    void FillList(CListBox* pList) const;
    // The system image list's index of an .htm file's icon (a temporary file of a unique name
    // shows it); -1 when no such file can be made.
    int GetURLIconIndex();

    // A tool is started by its command when that is an existing file or a web address.
    static BOOL IsStartable(LPCTSTR lpszCommand);
    // The text of a field of nSize bytes, ending at its zero byte or at the field's last byte.
    static CString GetField(const char* pField, size_t nSize);
    // Copies lpsz into a field of nSize bytes, cut to nSize - 1 characters, and zero-fills the rest.
    static void SetField(char* pField, size_t nSize, LPCTSTR lpsz);

    // The record of a command id, or NULL.
    const TK_TOOL* FindTool(UINT nCmd) const;
    // The command, arguments and start directory of the command id's tool. FALSE for an unknown id.
    BOOL GetLaunch(UINT nCmd, CString& strCommand, CString& strArgs, CString& strDirectory) const;

    int m_nURLIconIndex;    // -1 until determined
    UINT m_nArgsMenuID;     // popups the tools page offers for arguments and start directory
    UINT m_nDirectoryMenuID;
    int m_nFrameMenuPos;    // where the Tools popup goes in the frame's own menu
    int m_nOtherMenuPos;    // and in other menus
    int m_nCount;
    BYTE m_bModified;
    BYTE m_bSaveOnDestroy; // the destructor saves; a toolkit frame clears it and saves itself
    BYTE m_bEnabled;
    BYTE m_bEmptied;
    HMENU m_hToolsMenu;
    CString m_strMenuTitle;
    TK_TOOL* m_pTools;
    CTkCommandIconMap m_icons;
    HIMAGELIST m_hSysImageList;
    CMap<UINT, UINT, TK_TOOL*, TK_TOOL*> m_mapCommands;
    CTkIconReceiver* m_pIconReceiver; // gets every tool's icon for its menus when set
    CMap<HMENU, HMENU, TK_FORMER_TOOLS_MENU, const TK_FORMER_TOOLS_MENU&> m_mapMenus;

private:
    std::map<std::string, int> m_mapFileIcons; // lower-case path -> icon index
    std::map<UINT, int> m_mapIconOfCommand;    // the icon index each entry of m_icons was made of
    // The system image list's index of the icon of an existing file (looked up once per path).
    int GetFileIconIndex(const CString& strPath);
    void FreeTools();
    void RebuildCommandMap();
    // Whether an item of the popup or a record other than pExcept uses nCmd.
    BOOL IsCommandUsed(UINT nCmd, const TK_TOOL* pExcept) const;
    // Removes every item from hMenu without destroying sub-menus (copied items share them).
    static void RemoveAllItems(HMENU hMenu);
    CTkToolsManager(const CTkToolsManager&) = delete;
    CTkToolsManager& operator=(const CTkToolsManager&) = delete;
};
