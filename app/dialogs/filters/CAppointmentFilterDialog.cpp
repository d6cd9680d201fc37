/*
 * Asks for the conditions of an appointment filter and leaves the answers in members for the
 * caller. Subject, partner and user each have a check box that enables their field, while the
 * other four conditions are three-state boxes whose middle state accepts both values. OnOK reads
 * the controls, derives the flags for "either" and refuses values the table's filter cannot take.
 * The static helpers build and read lists of users and resources, and the configuration dialog
 * fills its own list with them.
 */
#include "CAppointmentFilterDialog.h"

#include "CDataApplication.h"
#include "CDataController.h"
#include "CTerminTable.h"
#include "MfxMessageBox.h"
#include "DataStrings.h"
#include "FilterDialogResource.h"
#include "SharedDialogHandlers.h"

namespace {

// The edits take as much as the filter compares.
const int kTextLimit = 30;
// The mark in front of a resource's name.
const char kResourceMark = (char)0xAE;

} // namespace

IMPLEMENT_DYNAMIC(CAppointmentFilterDialog, CDialog)

BEGIN_MESSAGE_MAP(CAppointmentFilterDialog, CDialog)
ON_BN_CLICKED(IDC_FILTER_SUBJECT_ON, OnConditionClicked)
ON_BN_CLICKED(IDC_FILTER_WITH_ON, OnConditionClicked)
ON_BN_CLICKED(IDC_FILTER_USER_ON, OnConditionClicked)
ON_BN_CLICKED(IDC_FILTER_HELP, OnHelpClicked)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CAppointmentFilterDialog::CAppointmentFilterDialog(CWnd* pParent)
    : CDialog(IDD_APPOINTMENT_FILTER, pParent), m_nActive(BST_INDETERMINATE), m_bSubject(0), m_bWith(0),
      m_nPrivate(BST_INDETERMINATE), m_nReminder(BST_INDETERMINATE), m_nSeries(BST_INDETERMINATE), m_bUser(0),
      m_bPrivateAny(FALSE), m_bSeriesAny(FALSE), m_bActiveAny(FALSE), m_bReminderAny(FALSE)
{
}

void CAppointmentFilterDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILTER_USER, m_cmbUser);
    DDX_Control(pDX, IDC_FILTER_WITH, m_edtWith);
    DDX_Control(pDX, IDC_FILTER_SUBJECT, m_edtSubject);
    DDX_Text(pDX, IDC_FILTER_SUBJECT, m_strSubject);
    DDX_Check(pDX, IDC_FILTER_ACTIVE, m_nActive);
    DDX_Check(pDX, IDC_FILTER_SUBJECT_ON, m_bSubject);
    DDX_Check(pDX, IDC_FILTER_WITH_ON, m_bWith);
    DDX_Check(pDX, IDC_FILTER_PRIVATE, m_nPrivate);
    DDX_Check(pDX, IDC_FILTER_REMINDER, m_nReminder);
    DDX_Check(pDX, IDC_FILTER_SERIES, m_nSeries);
    DDX_Check(pDX, IDC_FILTER_USER_ON, m_bUser);
    DDX_Text(pDX, IDC_FILTER_WITH, m_strWith);
}

BOOL CAppointmentFilterDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetHelpID(IDH_FILTER_DIALOGS);
    // Counted open: the program refuses to close under it.
    CountDialogOpened();
    m_edtSubject.LimitText(kTextLimit);
    m_edtWith.LimitText(kTextLimit);
    // Needs the combo box tied to its window, which the exchange in CDialog::OnInitDialog has done
    // by now.
    FillUserList(m_cmbUser);
    EnableFields();
    return TRUE;
}

// Rights are known only when the user source is a CDataController. With another source, or without
// an application, the result is 0, and FillUserList then leaves out the linked users.
DWORD CAppointmentFilterDialog::UserRights()
{
    CDataApplication* pApp = CDataApplication::Get();
    CDataController* pController =
        pApp != NULL ? dynamic_cast<CDataController*>(pApp->GetUserSource()) : NULL;
    return pController != NULL ? pController->GetRights() : 0;
}

// Puts each resource into brackets behind the mark, so "Raum 1" becomes "[®Raum 1]" and cannot be
// confused with a user of that name. NameOfEntry is the way back.
void CAppointmentFilterDialog::AddResourceEntries(CStringList& names)
{
    CDataApplication* pApp = CDataApplication::Get();
    CDataUserSource* pSource = pApp != NULL ? pApp->GetUserSource() : NULL;
    if (pSource == NULL)
        return;
    CStringList resources;
    pSource->GetResourceNames(resources);
    for (POSITION pos = resources.GetHeadPosition(); pos != NULL;) {
        CString strEntry;
        strEntry.Format("[%c%s]", kResourceMark, (LPCTSTR)resources.GetNext(pos));
        names.AddTail(strEntry);
    }
}

// Without the right to filter others, only the current user and the resources are listed. The
// current user is added in either case unless already among the linked ones, so the list has at
// least one entry for the selection at the end.
void CAppointmentFilterDialog::FillUserList(CComboBox& list, BOOL bAllUsers)
{
    CStringList names;
    CDataApplication* pApp = CDataApplication::Get();
    CDataUserSource* pSource = pApp != NULL ? pApp->GetUserSource() : NULL;
    if (pSource != NULL && (UserRights() & CDataController::kRightFilterOthers) != 0) {
        if (bAllUsers) {
            CString strAll;
            strAll.LoadString(IDS_ALL_USERS);
            names.AddTail(strAll);
        }
        CStringList linked;
        pSource->GetLinkedUsers(linked);
        for (POSITION pos = linked.GetHeadPosition(); pos != NULL;) {
            const CString strUser = linked.GetNext(pos);
            if (names.Find(strUser) == NULL)
                names.AddTail(strUser);
        }
    }
    const CString strCurrent = pSource != NULL ? pSource->GetCurrentUser() : CString();
    if (names.Find(strCurrent) == NULL)
        names.AddTail(strCurrent);
    AddResourceEntries(names);
    list.ResetContent();
    for (POSITION pos = names.GetHeadPosition(); pos != NULL;)
        list.AddString(names.GetNext(pos));
    list.SetCurSel(0);
}

// Removes the characters wherever they occur, not just at the ends, so brackets inside a name are
// lost too. A user's plain name comes back unchanged.
CString CAppointmentFilterDialog::NameOfEntry(const CString& strEntry)
{
    CString strName = strEntry;
    strName.Remove('[');
    strName.Remove(']');
    strName.Remove(kResourceMark);
    return strName;
}

// Without a selection strName keeps the value it had.
void CAppointmentFilterDialog::SelectedName(CComboBox& list, CString& strName)
{
    const int nIndex = list.GetCurSel();
    if (nIndex < 0)
        return;
    CString strEntry;
    list.GetLBText(nIndex, strEntry);
    strName = NameOfEntry(strEntry);
}

// A value whose condition is switched off is not looked at. On a refusal the message comes first
// and then the focus moves to the field, so the user can correct it at once.
BOOL CAppointmentFilterDialog::CheckFilterValue(CDialog& dialog, int bOn, const CString& strValue, int nField)
{
    if (bOn != BST_CHECKED || CTerminTable::IsFilterValueAllowed(strValue))
        return TRUE;
    MfxMessageBoxId(IDS_FILTER_THREE_QUOTES, -2, MB_ICONEXCLAMATION, &dialog);
    if (CWnd* pField = dialog.GetDlgItem(nField))
        dialog.GotoDlgCtrl(pField);
    return FALSE;
}

// Goes by the members, not the check boxes, so an exchange must have run before. A disabled field
// keeps its text.
void CAppointmentFilterDialog::EnableFields()
{
    m_edtSubject.EnableWindow(m_bSubject == BST_CHECKED);
    m_edtWith.EnableWindow(m_bWith == BST_CHECKED);
    m_cmbUser.EnableWindow(m_bUser == BST_CHECKED);
}

void CAppointmentFilterDialog::OnConditionClicked()
{
    UpdateData(TRUE);
    EnableFields();
}

void CAppointmentFilterDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // A box in its middle state does not restrict the filter; the flag tells this apart from a
    // plain yes or no.
    m_bPrivateAny = m_nPrivate == BST_INDETERMINATE;
    m_bSeriesAny = m_nSeries == BST_INDETERMINATE;
    m_bActiveAny = m_nActive == BST_INDETERMINATE;
    m_bReminderAny = m_nReminder == BST_INDETERMINATE;
    if (m_bUser)
        SelectedName(m_cmbUser, m_strUser);
    // Stops at the first refused value, so one message appears at a time. The user's name must
    // have been fetched above, since it is checked here without its brackets and mark.
    if (!CheckFilterValue(*this, m_bSubject, m_strSubject, IDC_FILTER_SUBJECT) ||
        !CheckFilterValue(*this, m_bWith, m_strWith, IDC_FILTER_WITH) ||
        !CheckFilterValue(*this, m_bUser, m_strUser, IDC_FILTER_USER))
        return;
    // Runs the exchange once more, which leaves m_strUser alone because it is not part of it.
    CDialog::OnOK();
}

void CAppointmentFilterDialog::OnHelpClicked() { OnHelpButton(m_nIDHelp); }

// Takes back the count made in OnInitDialog, whether the dialog ended with OK or Cancel.
void CAppointmentFilterDialog::OnDestroy()
{
    CountDialogClosed();
    CDialog::OnDestroy();
}
