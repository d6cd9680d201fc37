// The customize sheet's page "Symbolleisten": every customizable bar in a check list whose check
// shows and hides the bar, and the buttons that make a toolbar of the user's own ("Neu..."),
// rename it, delete it, and put a bar back to its default buttons, each enabled as far as the
// selected bar offers it. The page follows the bars through the customize manager: bars made,
// shown or hidden (also by their own close box), renamed and destroyed meanwhile.
#pragma once

#include <afxext.h>
#include <afxtempl.h>

#include "CTkCheckListBox.h"
#include "CTkCustomizeManager.h"
#include "CTkResizePropertyPage.h"

class CTkCustomizeContext;

class CTkCustToolBarPage : public CTkResizePropertyPage {
public:
    explicit CTkCustToolBarPage(CTkCustomizeContext* pContext);
    ~CTkCustToolBarPage() override;

    // Appends the bar's record, lists its title (checked when the bar is visible) and answers
    // the list index.
    int AddBar(TK_BARINFO* pInfo);
    // Selects the item and enables Reset, Rename and Delete as its record offers them.
    void UpdateButtons(int nIndex);
    // The list index of the bar, -1 when it is not listed.
    int FindBarItem(CControlBar* pBar);

    // ---- entries of the customize manager's lists ----
    void OnBarAdded(TK_BARINFO* pInfo);
    void OnBarShown(CControlBar* pBar, BOOL bVisible);
    void OnBarRenamed(CControlBar* pBar, LPCTSTR lpszText);
    void OnBarDestroyed(CControlBar* pBar);

    CArray<TK_BARINFO, const TK_BARINFO&> m_arrBars; // the list's item data indexes it
    CTkCustomizeContext* m_pContext;
    CTkCheckListBox m_listBars;
    CButton m_btnReset;
    CButton m_btnRename;
    CButton m_btnDelete;
    CButton m_btnNew;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The record of the selected item, NULL when none is selected.
    TK_BARINFO* SelectedRecord();
    CFrameWnd* GetFrame() const;

    afx_msg void OnCheckChange();
    afx_msg void OnNew();
    afx_msg void OnSelChange();
    afx_msg void OnRename();
    afx_msg void OnDelete();
    afx_msg void OnReset();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
