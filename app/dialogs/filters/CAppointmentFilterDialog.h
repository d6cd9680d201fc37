// The dialog "Termin Filter" that restricts the appointments the views show: by subject, by the
// "with" text, by user or resource, and by the private, reminder, series and active state (three
// states each: undecided leaves the state open). It always opens with its defaults; the caller
// reads the members after IDOK. It counts itself open on the document, so the program does not
// close under it.
#pragma once

#include <afxcoll.h>
#include <afxwin.h>

class CAppointmentFilterDialog : public CDialog {
    DECLARE_DYNAMIC(CAppointmentFilterDialog)
public:
    explicit CAppointmentFilterDialog(CWnd* pParent);

    BOOL OnInitDialog() override;

    // The user list of the filter dialogs: with rights bit 1 the entry of all users (6402, unless
    // bAllUsers is FALSE) and the linked applications' users, then the current user when missing,
    // then "[Â®name]" per resource; entry 0 selected.
    static void FillUserList(CComboBox& list, BOOL bAllUsers = TRUE);
    // The user or resource name of a list entry: "[", "]" and the resource mark taken out.
    static CString NameOfEntry(const CString& strEntry);
    // The user rights of the data controller behind the application's user source (0 without).
    static DWORD UserRights();
    // Appends "[®name]" for each name of the resource list.
    static void AddResourceEntries(CStringList& names);
    // The user or resource name of the list's selected entry; strName unchanged when none is.
    static void SelectedName(CComboBox& list, CString& strName);
    // A checked condition's value the schedule table cannot filter by (all three quote characters
    // in it): box 6433, the focus on the field, and FALSE. TRUE for any other value.
    static BOOL CheckFilterValue(CDialog& dialog, int bOn, const CString& strValue, int nField);

    CComboBox m_cmbUser;
    CEdit m_edtWith;
    CEdit m_edtSubject;
    CString m_strSubject;
    int m_nActive;
    int m_bSubject;
    int m_bWith;
    int m_nPrivate;
    int m_nReminder;
    int m_nSeries;
    int m_bUser;
    CString m_strWith;
    BOOL m_bPrivateAny;
    BOOL m_bSeriesAny;
    BOOL m_bActiveAny;
    BOOL m_bReminderAny;
    CString m_strUser;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void EnableFields();

    afx_msg void OnConditionClicked();
    afx_msg void OnHelpClicked();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
