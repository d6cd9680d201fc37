// The button of a browse edit: "..." for a folder or file chooser, a right arrow for a popup
// menu. A click, Enter or Space runs the edit's browse action (Enter never reaches the dialog's
// default button).
#pragma once

#include <afxwin.h>

#include "CTkButton.h"
#include "CTkIconHolder.h"

class CTkBrowseEdit;

class CTkBrowseBtn : public CTkButton {
    DECLARE_DYNAMIC(CTkBrowseBtn)
public:
    CTkBrowseBtn();
    ~CTkBrowseBtn() override;

    // A button beside pEdit (a sibling right after it in the tab order) for browse style 1, 2 or 4
    // (TRUE even when its window could not be made); FALSE for any other style.
    virtual BOOL Create(CTkBrowseEdit* pEdit, DWORD dwBrowseStyle, UINT nID, UINT nMenuID, int nSubMenu);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    DWORD m_dwBrowseStyle;
    UINT m_nMenuID;
    int m_nSubMenu;
    CTkBrowseEdit* m_pEdit;
    CTkIconHolder m_iconArrow; // the menu button's picture

protected:
    afx_msg void OnClicked();
    DECLARE_MESSAGE_MAP()
};
