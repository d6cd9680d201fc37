// The dialog "Aufgaben Filter" that restricts the to-dos the to-do list shows: the appointment
// filter's subject, "with", user, private and reminder conditions, and a priority range and a
// to-do status instead of series and active. The two priority lists keep from <= to. It always
// opens with its defaults; the caller reads the members after IDOK. It counts itself open on the
// document, so the program does not close under it.
#pragma once

#include <afxwin.h>

class CTodoFilterDialog : public CDialog {
    DECLARE_DYNAMIC(CTodoFilterDialog)
public:
    explicit CTodoFilterDialog(CWnd* pParent);

    BOOL OnInitDialog() override;

    CEdit m_edtWith;
    CComboBox m_cmbUser;
    CComboBox m_cmbStatus;
    CComboBox m_cmbPriorityFrom;
    CComboBox m_cmbPriorityTo;
    CEdit m_edtSubject;
    CString m_strSubject;
    int m_bSubject;
    int m_bWith;
    int m_bPriority;
    int m_nPrivate;
    int m_nReminder;
    int m_bUser;
    int m_nStatusIndex;
    CString m_strWith;
    int m_bStatus;
    BOOL m_bPrivateAny;
    BOOL m_bReminderAny;
    CString m_strUser;
    CString m_strStatus;
    CString m_strPriorityFrom;
    CString m_strPriorityTo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void EnableFields();
    // Selects in the other list the text of the changed one when the range would turn round.
    void KeepRange(CComboBox& changed, CComboBox& other, bool bChangedIsFrom);

    afx_msg void OnConditionClicked();
    afx_msg void OnPriorityFromChanged();
    afx_msg void OnPriorityToChanged();
    afx_msg void OnHelpClicked();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
