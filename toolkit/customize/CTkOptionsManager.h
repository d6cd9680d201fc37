// The keeper of the toolkit's look-and-behaviour options that the customize sheet's options page
// edits: six flags of tkAfxData and the menu animation. One manager exists per process (Instance);
// user-interface thread only. Nothing is read or stored unless a program asks (Load) or the
// manager is enabled (the options page hands its values over then).
//
// "Options" (binary, HKEY_CURRENT_USER, section "Settings"), exactly 12 bytes (TK_OPTIONS),
// little-endian; a value of any other length is ignored:
//
//   offset  size  content                                        tkAfxData field
//   0       4     menu animation (0 system default, 1 random, 2 unfold, 3 slide, 4 fade, 5 none)
//   4       1     show toolbar contents while dragging            bFullWindowDrag
//   5       1     menus cast shadows                              bMenuShadows
//   6       1     recently used commands first                    bRecentlyUsedFirst
//   7       1     tooltips on toolbars                            bToolBarTips
//   8       1     full menus after a short delay                  bFullMenusAfterDelay
//   9       1     shortcut keys in tooltips                       bToolBarAccelTips
//   10      2     not used (0)
#pragma once

#include <afxwin.h>

#include "CTkCallbackList.h"

#pragma pack(push, 1)
struct TK_OPTIONS {
    DWORD nMenuAnimation;
    BYTE bFullWindowDrag;
    BYTE bMenuShadows;
    BYTE bRecentlyUsedFirst;
    BYTE bToolBarTips;
    BYTE bFullMenusAfterDelay;
    BYTE bToolBarAccelTips;
    BYTE reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(TK_OPTIONS) == 12, "the options are stored as 12 bytes");

class CTkOptionsManager {
public:
    static CTkOptionsManager* Instance();

    CTkOptionsManager();
    virtual ~CTkOptionsManager();

    // The stored options become the record and are applied; otherwise (no value, or not 12
    // bytes) the record is taken from what is in force, and FALSE.
    virtual BOOL Load();
    // Stores the record and applies it; FALSE when the registry refused.
    virtual BOOL Save();

    void SetOptions(const TK_OPTIONS& options);
    const TK_OPTIONS& GetOptions() const { return m_options; }
    // The record from the tkAfxData fields and the menu animation in force.
    void TakeCurrent();
    // The record into the tkAfxData fields and the menu animation.
    void Apply() const;
    // Deletes the value (m_bDeleteValue) or stores a modified record; FALSE when that fails.
    BOOL Commit();

    BYTE m_bEnabled;
    BYTE m_bSaveAtExit;
    BYTE m_bModified;
    BYTE m_bDeleteValue;
    WORD m_wReserved;
    TK_OPTIONS m_options;
    // Resets the personalised menus for "Persönliche Einstellungen rücksetzen" (no arguments);
    // empty: the button is disabled.
    TK_CALLBACK m_resetTarget;

private:
    CTkOptionsManager(const CTkOptionsManager&) = delete;
    CTkOptionsManager& operator=(const CTkOptionsManager&) = delete;
};
