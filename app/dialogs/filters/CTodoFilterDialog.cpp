/*
 * Collects the conditions for filtering to-dos and leaves them in public members for the caller.
 * The check boxes drive which fields are enabled: a click reads the controls into the members, and
 * EnableFields works from those members. The two priority lists correct each other on each change
 * of selection. OnOK derives the user name, the status letter and the priority bounds from the
 * lists, and keeps the dialog open when a value is refused.
 */
#include "CTodoFilterDialog.h"

#include <stdlib.h>

#include "CAppointmentFilterDialog.h"
#include "CLateComboBox.h"
#include "DataStrings.h"
#include "FilterDialogResource.h"
#include "SharedDialogHandlers.h"

namespace {

// The edits take as much as the filter compares.
const int kTextLimit = 30;
// The states of a to-do, in the order of the status list.
const UINT kStates[] = {IDS_TODO_STATE_NOT_STARTED, IDS_TODO_STATE_IN_PROGRESS, IDS_TODO_STATE_DONE,
                        IDS_TODO_STATE_WAITING, IDS_TODO_STATE_DEFERRED};

// The text of the list's selected entry; empty when none is selected.
CString SelectedText(CComboBox& list)
{
    // GetLBText is called only with a valid index, so a list without a selection gives an empty
    // string.
    CString strText;
    const int nIndex = list.GetCurSel();
    if (nIndex >= 0)
        list.GetLBText(nIndex, strText);
    return strText;
}

} // namespace

IMPLEMENT_DYNAMIC(CTodoFilterDialog, CDialog)

BEGIN_MESSAGE_MAP(CTodoFilterDialog, CDialog)
ON_BN_CLICKED(IDC_FILTER_SUBJECT_ON, OnConditionClicked)
ON_BN_CLICKED(IDC_FILTER_WITH_ON, OnConditionClicked)
ON_BN_CLICKED(IDC_FILTER_USER_ON, OnConditionClicked)
ON_BN_CLICKED(IDC_FILTER_PRIORITY_ON, OnConditionClicked)
ON_BN_CLICKED(IDC_FILTER_STATUS_ON, OnConditionClicked)
ON_CBN_SELCHANGE(IDC_FILTER_PRIORITY_FROM, OnPriorityFromChanged)
ON_CBN_SELCHANGE(IDC_FILTER_PRIORITY_TO, OnPriorityToChanged)
ON_BN_CLICKED(IDC_FILTER_HELP, OnHelpClicked)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTodoFilterDialog::CTodoFilterDialog(CWnd* pParent)
    : CDialog(IDD_TODO_FILTER, pParent), m_bSubject(0), m_bWith(0), m_bPriority(0), m_nPrivate(BST_INDETERMINATE),
      m_nReminder(BST_INDETERMINATE), m_bUser(0), m_nStatusIndex(-1), m_bStatus(0), m_bPrivateAny(FALSE),
      m_bReminderAny(FALSE)
{
    // (the template's combo boxes that are made when first used)
    CLateComboBox::Register();
}

void CTodoFilterDialog::DoDataExchange(CDataExchange* pDX)
{
    // The controls are bound to their members first; OnInitDialog and EnableFields call the list
    // and edit members directly and need that binding.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILTER_WITH, m_edtWith);
    DDX_Control(pDX, IDC_FILTER_USER, m_cmbUser);
    DDX_Control(pDX, IDC_FILTER_STATUS, m_cmbStatus);
    DDX_Control(pDX, IDC_FILTER_PRIORITY_FROM, m_cmbPriorityFrom);
    DDX_Control(pDX, IDC_FILTER_PRIORITY_TO, m_cmbPriorityTo);
    DDX_Control(pDX, IDC_FILTER_SUBJECT, m_edtSubject);
    DDX_Text(pDX, IDC_FILTER_SUBJECT, m_strSubject);
    DDX_Check(pDX, IDC_FILTER_SUBJECT_ON, m_bSubject);
    DDX_Check(pDX, IDC_FILTER_WITH_ON, m_bWith);
    DDX_Check(pDX, IDC_FILTER_PRIORITY_ON, m_bPriority);
    DDX_Check(pDX, IDC_FILTER_PRIVATE, m_nPrivate);
    DDX_Check(pDX, IDC_FILTER_REMINDER, m_nReminder);
    DDX_Check(pDX, IDC_FILTER_USER_ON, m_bUser);
    DDX_CBIndex(pDX, IDC_FILTER_STATUS, m_nStatusIndex);
    DDX_Text(pDX, IDC_FILTER_WITH, m_strWith);
    DDX_Check(pDX, IDC_FILTER_STATUS_ON, m_bStatus);
}

BOOL CTodoFilterDialog::OnInitDialog()
{
    // The base call runs the first data exchange, which binds the controls. The lists can be
    // filled only after it.
    CDialog::OnInitDialog();
    SetHelpID(IDH_FILTER_DIALOGS);
    // Counted open: the program refuses to close under it.
    CountDialogOpened();
    m_edtSubject.LimitText(kTextLimit);
    m_edtWith.LimitText(kTextLimit);
    CAppointmentFilterDialog::FillUserList(m_cmbUser);
    EnableFields();
    for (UINT nState : kStates) {
        CString strText;
        strText.LoadString(nState);
        // Only the part of the resource text before a semicolon is shown; a text without one is
        // shown whole.
        const int nSeparator = strText.Find(';');
        const int nIndex = m_cmbStatus.AddString(nSeparator >= 0 ? strText.Left(nSeparator) : strText);
        m_cmbStatus.SetItemData(nIndex, nState);
    }
    // The first exchange ran with m_nStatusIndex at -1, so the list had no selection. This sets it
    // in the control alone; the member follows at the next UpdateData(TRUE).
    m_cmbStatus.SetCurSel(0);
    for (const char* pszPriority : {"1", "2", "3", "4", "5"}) {
        m_cmbPriorityFrom.AddString(pszPriority);
        m_cmbPriorityTo.AddString(pszPriority);
    }
    // Both lists start at "1", so checking the priority condition without touching them gives the
    // range 1 to 1.
    m_cmbPriorityFrom.SetCurSel(0);
    m_cmbPriorityTo.SetCurSel(0);
    return TRUE;
}

void CTodoFilterDialog::EnableFields()
{
    // The members are compared, not the controls, so they must be current when this is called.
    m_edtSubject.EnableWindow(m_bSubject == BST_CHECKED);
    m_edtWith.EnableWindow(m_bWith == BST_CHECKED);
    m_cmbUser.EnableWindow(m_bUser == BST_CHECKED);
    m_cmbStatus.EnableWindow(m_bStatus == BST_CHECKED);
    const BOOL bPriority = m_bPriority == BST_CHECKED;
    GetDlgItem(IDC_FILTER_PRIORITY_TO_LABEL)->EnableWindow(bPriority);
    m_cmbPriorityFrom.EnableWindow(bPriority);
    m_cmbPriorityTo.EnableWindow(bPriority);
}

void CTodoFilterDialog::OnConditionClicked()
{
    // Must come before EnableFields, which would otherwise see the state from before the click.
    UpdateData(TRUE);
    EnableFields();
}

void CTodoFilterDialog::KeepRange(CComboBox& changed, CComboBox& other, bool bChangedIsFrom)
{
    // Without a selection on both sides there is no range to compare.
    if (changed.GetCurSel() < 0 || other.GetCurSel() < 0)
        return;
    const CString strChanged = SelectedText(changed);
    const int nChanged = atoi(strChanged);
    const int nOther = atoi(SelectedText(other));
    // With 2 as the upper bound, changing the lower one to 4 moves the upper one to 4; with 5 as
    // the lower bound, changing the upper one to 3 moves the lower one to 3. Equal bounds are left
    // alone. SelectString matches by prefix, which is exact here because the entries are single
    // digits. It sends no selection change message, so the two handlers do not call each other.
    if (bChangedIsFrom ? nOther < nChanged : nChanged < nOther)
        other.SelectString(-1, strChanged);
}

void CTodoFilterDialog::OnPriorityFromChanged() { KeepRange(m_cmbPriorityFrom, m_cmbPriorityTo, true); }

void CTodoFilterDialog::OnPriorityToChanged() { KeepRange(m_cmbPriorityTo, m_cmbPriorityFrom, false); }

void CTodoFilterDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // A box left undecided sets its flag here; both boxes start that way, so untouched ones set
    // TRUE.
    m_bPrivateAny = m_nPrivate == BST_INDETERMINATE;
    m_bReminderAny = m_nReminder == BST_INDETERMINATE;
    // The name has to be fetched before the checks below, which test m_strUser. With the condition
    // off the member is not written.
    if (m_bUser)
        CAppointmentFilterDialog::SelectedName(m_cmbUser, m_strUser);
    // The checks stop at the first refused value, so at most one box appears and the focus stays
    // on that field.
    if (!CAppointmentFilterDialog::CheckFilterValue(*this, m_bSubject, m_strSubject, IDC_FILTER_SUBJECT) ||
        !CAppointmentFilterDialog::CheckFilterValue(*this, m_bWith, m_strWith, IDC_FILTER_WITH) ||
        !CAppointmentFilterDialog::CheckFilterValue(*this, m_bUser, m_strUser, IDC_FILTER_USER))
        return;
    // The first letter of a state's name stands for it: N, I, E, W, Z.
    if (m_bStatus)
        m_strStatus = SelectedText(m_cmbStatus).Left(1);
    // The bounds are written only while the condition is on, so m_bPriority has to be read before
    // them.
    if (m_bPriority) {
        if (m_cmbPriorityFrom.GetCurSel() >= 0)
            m_strPriorityFrom = SelectedText(m_cmbPriorityFrom);
        if (m_cmbPriorityTo.GetCurSel() >= 0)
            m_strPriorityTo = SelectedText(m_cmbPriorityTo);
    }
    CDialog::OnOK();
}

void CTodoFilterDialog::OnHelpClicked() { OnHelpButton(m_nIDHelp); }

void CTodoFilterDialog::OnDestroy()
{
    // Balances the CountDialogOpened call in OnInitDialog.
    CountDialogClosed();
    CDialog::OnDestroy();
}
