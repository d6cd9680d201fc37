// The dialog "Delegieren eines Termins / Aufgabe": the user or resource to whom entries are handed
// over, and whether the entries are deleted from their present owner. With the right to delegate
// the list holds the linked applications' users (the current user not preselected when another
// name sorts after him), else only the current user; the resources always. OK without a chosen
// name stays open. It counts itself open on the document, so the program does not close under it.
#pragma once

#include <afxwin.h>

class CDelegateDialog : public CDialog {
    DECLARE_DYNAMIC(CDelegateDialog)
public:
    explicit CDelegateDialog(CWnd* pParent);

    BOOL OnInitDialog() override;

    int m_bDeleteOriginal;
    CString m_strTargetUser;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
