/*
 * Fills a combo box with the names entries can be handed to, and on OK passes the chosen name and
 * the delete flag to the caller through the members. OnInitDialog adds the users first, picks a
 * preselection, and only then adds the resources. OnOK turns the selected entry back into a plain
 * name and closes only when there is one.
 */
#include "CDelegateDialog.h"

#include "CAppointmentFilterDialog.h"
#include "CDataApplication.h"
#include "CDataController.h"
#include "CDataUserSource.h"
#include "FilterDialogResource.h"
#include "MfxMessageBox.h"
#include "SharedDialogHandlers.h"

IMPLEMENT_DYNAMIC(CDelegateDialog, CDialog)

BEGIN_MESSAGE_MAP(CDelegateDialog, CDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDelegateDialog::CDelegateDialog(CWnd* pParent) : CDialog(IDD_DELEGATE, pParent), m_bDeleteOriginal(0) {}

void CDelegateDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_DELEGATE_DELETE_ORIGINAL, m_bDeleteOriginal);
}

BOOL CDelegateDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CountDialogOpened();
    CComboBox* pList = (CComboBox*)GetDlgItem(IDC_DELEGATE_USER);
    CDataApplication* pApp = CDataApplication::Get();
    CDataUserSource* pSource = pApp != NULL ? pApp->GetUserSource() : NULL;
    const CString strCurrent = pSource != NULL ? pSource->GetCurrentUser() : CString();
    if (pSource != NULL && (CAppointmentFilterDialog::UserRights() & CDataController::kRightDelegate) != 0) {
        CStringList linked;
        pSource->GetLinkedUsers(linked);
        CStringList names;
        for (POSITION pos = linked.GetHeadPosition(); pos != NULL;) {
            const CString strUser = linked.GetNext(pos);
            // A user linked through several applications is listed once; the string list serves
            // only to find such repeats.
            if (names.Find(strUser) == NULL) {
                names.AddTail(strUser);
                pList->AddString(strUser);
            }
        }
        // The current user is not preselected when another name can be.
        int nSelect = 0;
        // With A and B in the list and A the current user, entry 1 (B) is selected; with B the
        // current user, entry 0 (A) stays.
        if (pList->GetCount() >= 2) {
            CString strFirst;
            pList->GetLBText(0, strFirst);
            if (strFirst == strCurrent)
                nSelect = 1;
        }
        pList->SetCurSel(nSelect);
    } else {
        pList->SetCurSel(pList->AddString(strCurrent));
    }
    // The resources sort in among the names: the chosen name stays chosen.
    CString strChosen;
    // The text is kept, not the index, since a resource sorted in ahead of it shifts the index. An
    // empty list has no selection and leaves strChosen empty.
    if (pList->GetCurSel() >= 0)
        pList->GetLBText(pList->GetCurSel(), strChosen);
    CStringList resources;
    CAppointmentFilterDialog::AddResourceEntries(resources);
    for (POSITION pos = resources.GetHeadPosition(); pos != NULL;)
        pList->AddString(resources.GetNext(pos));
    // When no user could be chosen, no resource is chosen in his place.
    if (!strChosen.IsEmpty())
        pList->SetCurSel(pList->FindStringExact(-1, strChosen));
    return TRUE;
}

void CDelegateDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CAppointmentFilterDialog::SelectedName(*(CComboBox*)GetDlgItem(IDC_DELEGATE_USER), m_strTargetUser);
    // Without a name the copy would have no owner: nothing is delegated, the dialog stays.
    if (m_strTargetUser.IsEmpty()) {
        MfxMessageBoxId(IDS_DELEGATE_NO_TARGET, -2, MB_ICONEXCLAMATION, this);
        return;
    }
    CDialog::OnOK();
}

void CDelegateDialog::OnDestroy()
{
    CountDialogClosed();
    CDialog::OnDestroy();
}
