// The keeper of user-defined keyboard shortcuts: a working copy of a frame's accelerator table
// that the frame's key filter, its menus (shortcut texts after a tab) and the toolbar's tips ask.
// One manager exists per process (Instance); user-interface thread only.
//
// "Accelerators" (binary, HKEY_CURRENT_USER, section "Settings"): the working table as n ACCEL
// records of 6 bytes (flags, padding, key WORD, command WORD; little-endian), nothing else; the
// count is the value's length / 6.
//
// The manager stays inactive until a frame attaches itself (Attach): then the frame's own table
// becomes the default table, the stored table (or a copy of the default one) the working table,
// and the frame gets the working table.
//
// For the keyboard page it also collects the commands of the frame's menu: the categories (every
// popup that holds commands, named by its path "Datei | Reparatur"), every command's name
// ("Reparatur\Reindex", the path below its top-level popup) and category (the top-level popup's
// text, "Datei").
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

// A popup of the frame's menu that holds commands, with its path.
struct TK_ACCEL_CATEGORY {
    HMENU hMenu;
    CString strName;
};

// A command of the frame's menu with its name.
struct TK_ACCEL_COMMANDNAME {
    UINT nID;
    CString strName;
};

// A command outside the menu that the keyboard page lists under a category (compared with a
// top-level popup's text without regard to case).
struct TK_ADDITIONAL_COMMAND {
    UINT nID;
    CString strCategory;
    CString strName;
};

class CComboBox;

class CTkAccelManager {
public:
    static CTkAccelManager* Instance();

    CTkAccelManager();
    virtual ~CTkAccelManager();

    // Replaces the working table by the stored one; FALSE (empty table) when none is stored.
    virtual BOOL Load();
    virtual BOOL Save(ACCEL* pTable, int nCount);

    // Serves pFrame from now on (see above). FALSE when the frame's table cannot be given to it.
    BOOL Attach(CFrameWnd* pFrame);
    // Serves no frame any more; the frame keeps its table.
    void Detach();
    // Writes the working table when modified (deletes the value after a reset); bDeactivate
    // clears the active flag.
    BOOL SaveChanges(BOOL bDeactivate);
    // Gives the frame a table made from the working table.
    BOOL ApplyToFrame();

    // The working table becomes the frame's own again (the default table); the next SaveChanges
    // deletes the stored value. FALSE when the frame cannot be given the table.
    BOOL ResetToDefault();

    BOOL AddAccelerator(WORD nCmd, BYTE fVirt, WORD wKey);
    // Removes the first entry FindAccelerator finds; FALSE when there is none.
    BOOL RemoveAccelerator(BYTE fVirt, WORD wKey);
    // The first entry for wKey whose Shift, Ctrl and Alt flags agree with fVirt.
    BOOL FindAccelerator(BYTE fVirt, WORD wKey, UINT* pnCmd) const;
    // A WM_KEYDOWN or WM_SYSKEYDOWN (not of Shift, Ctrl or Alt themselves) that is one of the shortcuts, with the
    // modifiers held at the moment.
    BOOL IsAccelerator(const MSG* pMsg) const;
    // "Ctrl+Shift+F5": the modifiers held, then the key's name; empty for key 0.
    static void GetKeyText(const ACCEL& accel, CString& strText);
    static LPCTSTR GetKeyName(WORD wKey);
    // Every shortcut of the command in table order, separated by ", " (appended to strText).
    void GetShortcutText(UINT nCmd, CString& strText) const;
    // From entry *pnPos on, the next shortcut of nCmd (its text, flags and key); *pnPos moves past
    // it. FALSE when none is left. Any of the out pointers may be NULL.
    BOOL GetNextShortcut(int* pnPos, UINT nCmd, CString* pstrText, BYTE* pfVirt, WORD* pwKey) const;

    // A menu item's text without mnemonic marks, cut at its first tab.
    static void CleanMenuText(CString& str);
    // The frame's window menu, else the menu its menu bar shows (toolkit frames); NULL otherwise.
    CMenu* GetFrameMenu() const;
    // Rebuilds the categories, command names and command categories from hMenu (NULL: the frame's).
    void BuildCommandLists(HMENU hMenu);
    // Every category's name with its menu as item data, in list order.
    void FillCategoryCombo(CComboBox* pCombo) const;
    void AddCommandName(UINT nCmd, CString strName);
    // The first name stored for the command.
    BOOL GetCommandName(UINT nCmd, CString& strName) const;

    // How a toolkit frame tells the menu its menu bar shows (set by the toolkit's frames, which
    // this layer does not know): NULL when pFrame is none of them.
    typedef CMenu* (*TKFRAMEMENUPROC)(CFrameWnd* pFrame);
    static TKFRAMEMENUPROC s_pfnToolkitFrameMenu;

    CFrameWnd* m_pFrame;
    CList<TK_ACCEL_CATEGORY, const TK_ACCEL_CATEGORY&> m_listCategories;
    CList<TK_ACCEL_COMMANDNAME, const TK_ACCEL_COMMANDNAME&> m_listCommandNames;
    CMap<UINT, UINT, CString, LPCTSTR> m_mapCommandCategories;
    CList<TK_ADDITIONAL_COMMAND, const TK_ADDITIONAL_COMMAND&> m_listAdditionalCommands;
    int m_nCount;
    int m_nDefaultCount;
    BYTE m_bResetPending;
    BYTE m_bModified;
    BYTE m_bSaveOnDestroy; // the destructor saves; a toolkit frame clears it and saves itself
    BYTE m_bActive;
    ACCEL* m_pTable;
    ACCEL* m_pDefaultTable;

private:
    void FreeTable();
    // Gives the frame a table made of nCount entries of pTable (none for an empty table).
    BOOL ReplaceFrameTable(const ACCEL* pTable, int nCount);
    void CollectCategories(HMENU hMenu, const CString& strPath);
    void CollectCommands(HMENU hMenu, const CString& strPath, const CString& strCategory);
    CTkAccelManager(const CTkAccelManager&) = delete;
    CTkAccelManager& operator=(const CTkAccelManager&) = delete;
};
