// A dialog with a browse edit of every style (none, folder, file, a popup menu: the second popup
// of menu 128) and an edit list with a few folders. It notes the commands and notifications it
// gets. Used by the browse-edit tests and by the demo program.
#pragma once

#include <afxwin.h>

#include <vector>

#include "CTkBrowseEdit.h"
#include "CTkEditListBox.h"

class CEditsDemoDialog : public CDialog {
public:
    CEditsDemoDialog(CWnd* pParent = NULL);

    // The edit list's style and whether OK and Cancel close the dialog (the tests keep it open);
    // set before the dialog is made.
    DWORD m_dwListStyle;
    bool m_bKeepOpen;

    CTkBrowseEdit m_edits[4]; // browse styles 0, 1, 2, 4
    CTkEditListBox m_list;
    int m_nOK;
    std::vector<UINT> m_commands;      // menu commands that arrived
    std::vector<UINT> m_notifications; // the edit list's codes, in order

    // The edits and the list have their buttons and strip.
    bool IsSetUp() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
