// The customize sheet's keyboard page ("Tastatur"): the commands of a category of the frame's
// menu, the shortcuts the accelerator manager holds for the selected one, and a key field to
// assign a new one. Shortcuts are assigned and removed in the manager's working table; the frame
// gets that table when the page goes.
#pragma once

#include <afxwin.h>

#include "CTkListBox.h"
#include "CTkResizePropertyPage.h"
#include "CTkShortcutEdit.h"

class CTkCustomizeContext;

class CTkCustAccelerators : public CTkResizePropertyPage {
    DECLARE_DYNAMIC(CTkCustAccelerators)
public:
    explicit CTkCustAccelerators(CTkCustomizeContext* pContext);
    ~CTkCustAccelerators() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    CTkCustomizeContext* m_pContext;
    CTkShortcutEdit m_editShortcut;
    CTkListBox m_listShortcuts;
    CTkListBox m_listCommands;
    CComboBox m_comboCategory;
    CString m_strAssigned;
    CString m_strDescription;
    int m_nCategory;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The command id of the selected command, 0 when none is selected.
    UINT GetSelectedCommand();
    // Appends a command with its id as item data.
    void AddCommand(const CString& strName, UINT nID);

    afx_msg void OnCategoryChange();
    afx_msg void OnCommandChange();
    afx_msg void UpdateButtons();
    afx_msg void OnAssign();
    afx_msg void OnRemoveAll();
    afx_msg void OnRemove();
    DECLARE_MESSAGE_MAP()
};
