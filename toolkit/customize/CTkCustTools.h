// The customize sheet's tools page ("Werkzeuge"): the user's tools in an edit list (new, delete,
// rename, move) with the command, arguments and start directory of the selected one in browse
// edits. The page works on copies of the tools manager's records; when its window goes, the
// manager gets the list in the order shown, and the page's destruction stores it (enabled
// manager only).
//
// A tool whose command is neither an existing file nor a web address keeps the page (and the
// sheet) from being left: Validate names it and selects it.
#pragma once

#include <afxwin.h>

#include "CTkBrowseEdit.h"
#include "CTkEditListBox.h"
#include "CTkResizePropertyPage.h"

class CTkCustomizeContext;
struct TK_TOOL;

class CTkCustTools : public CTkResizePropertyPage {
    DECLARE_DYNAMIC(CTkCustTools)
public:
    explicit CTkCustTools(CTkCustomizeContext* pContext);
    ~CTkCustTools() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    // TRUE while a browse edit browses, or when every tool can be started; otherwise the first
    // tool that cannot is named (message 4665), selected and shown, and FALSE.
    BOOL Validate();

    // The record of the selected item, or NULL.
    TK_TOOL* GetSelectedTool();

    CTkCustomizeContext* m_pContext;
    CStatic m_wndDirectoryLabel;
    CStatic m_wndArgsLabel;
    CStatic m_wndCommandLabel;
    CString m_strDirectory;
    CString m_strArgs;
    CString m_strCommand;
    CTkBrowseEdit m_editDirectory;
    CTkBrowseEdit m_editArgs;
    CTkBrowseEdit m_editCommand;
    CTkEditListBox m_listTools;
    CPtrList m_listRecords; // the page's records (TK_TOOL*), owned
    TK_TOOL* m_pDeleting;   // the record of the item being deleted
    int m_nDeleting;        // and its index

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The record, taken out of m_listRecords and freed.
    void FreeRecord(TK_TOOL* pTool);
    void SelectTool(int nIndex);

    afx_msg void OnToolChange();
    afx_msg void OnFieldChange();
    afx_msg void OnLabelEditEnd();
    afx_msg void OnLabelEditCancel();
    afx_msg void OnNewTool();
    afx_msg void OnPreDeleteTool();
    afx_msg void OnDeleteTool();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    bool m_bShowing; // the edits are being filled from a record
};
