// The toolkit frame set up the way the program's main frame is: flat look, the menu bar 59480 with
// menu 128, the toolbar 0xE800 with the pictures of toolbar 128, the status bar 59393 with the
// commands' texts, bars docked at the top or bottom and cool menus. Every command of the menu
// shows its id in the status bar. Used by the demo program and the frame's screenshot test.
#pragma once

#include <afxext.h>

#include "CTkFrameWnd.h"
#include "CTkTabCtrlBar.h"
#include "CTkToolBar.h"
#include "CTkToolBox.h"

// What the demo frames share: the program's style of its menu bar, the range of the menu's
// commands, and the handling of a command (its id in the status bar).
const DWORD kDemoMenuBarStyle = 0x50402834;
const UINT kDemoFirstCommand = 32768;
const UINT kDemoLastCommand = 32999;
void ShowDemoCommand(CFrameWnd* pFrame, UINT nID);

class CDemoFrame : public CTkFrameWnd {
public:
    CDemoFrame();

    // Appends a button with a colour drop-down (16 colours, "weitere Farben...", the dialog with
    // hexadecimal value and a 3-D preview) to the toolbar; the demo program shows it.
    TK_DROPDOWN* AddColorButton();
    // Appends "Bearbeitungsfelder..." to the popup "Bearbeiten": it opens a dialog with browse
    // edits of every style and an edit list.
    void AddEditsCommand();
    // What the program keeps off, switched on: the user's tools (their menu "&Werkzeuge" before
    // "&?", with the tools' icons), the options read from the registry and stored by the options
    // page, "Persönliche Einstellungen rücksetzen" forgetting the recently used commands, a
    // customizable toolbar, and "Anpassen..." opening all five pages.
    void EnableUserSettings();
    // Docks the tab control bar "Aufgaben" at the bottom, its first tab "Werkzeuge" a toolbox with
    // three folders of the toolbar's pictures; the demo program shows it.
    CTkTabCtrlBar* AddTasksBar();

    CTkToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CTkTabCtrlBar m_wndTasks;
    CTkToolBox m_wndToolBox;
    CImageList m_imagesToolBox;
    UINT m_nLastCommand;
    DWORD m_dwCustomizePages; // the pages of "Anpassen..."

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMenuCommand(UINT nID);
    afx_msg void OnUpdateMenuCommand(CCmdUI* pCmdUI);
    afx_msg void OnCustomizePages();
    DECLARE_MESSAGE_MAP()
};
