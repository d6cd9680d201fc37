// The customize sheet's page "Kommandos": the categories that bars and the menu bar offer (ordered
// by id, then by name regardless of letter case) and the commands of the selected one. A command
// is dragged from the list onto a toolbar, where the bar inserts a copy; "Beschreibung" shows the
// first line of the command's string in a tip.
#pragma once

#include <afxext.h>

#include "CTkCategoryArray.h"
#include "CTkCommandIconMap.h"
#include "CTkCommandListBox.h"
#include "CTkCommandListOwner.h"
#include "CTkListBox.h"
#include "CTkResizePropertyPage.h"
#include "CTkTipWnd.h"

class CTkButtonDesc;
class CTkCommandCategory;
class CTkCustomizeContext;

class CTkCustCommandsPage : public CTkResizePropertyPage, public CTkCommandListOwner {
public:
    explicit CTkCustCommandsPage(CTkCustomizeContext* pContext);
    ~CTkCustCommandsPage() override;

    // ---- the command list's owner ----
    BOOL GetCommandIcons(UINT nCmdID, HICON* phNormal, HICON* phDisabled, HICON* phHot) override;
    UINT GetCommandAt(int nItemData) override;
    BOOL BeginCommandDrag(int nItemData) override;

    // Entry of the customize manager's m_cbCommandRemoved: the command's first descriptor goes.
    void OnCommandRemoved(UINT nCmdID);
    // Orders categories by id, equal ids by name regardless of letter case.
    static void SortCategories(CPtrArray& arrCategories);
    // The description of a command: the first line of its string, or of string 4566 with the id;
    // empty for a menu entry (command 0).
    static CString CommandDescription(UINT nCmdID);

    // The selected category and the descriptor of an item's data in it (NULL when there is none).
    CTkCommandCategory* SelectedCategory();
    CTkButtonDesc* DescAt(int nItemData);

    CTkCommandIconMap m_iconMap;
    CTkCategoryArray m_arrCategories; // the category list's item data indexes it
    CTkCustomizeContext* m_pContext;
    CTkCommandListBox m_listCommands;
    CTkListBox m_listCategories;
    CButton m_btnDescription;
    CStatic m_staticSelected;
    CTkTipWnd m_tip;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnCategoryChange();
    afx_msg void OnDescription();
    afx_msg void OnCommandChange();
    DECLARE_MESSAGE_MAP()
};
