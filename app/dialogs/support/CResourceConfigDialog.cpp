/*
 * Edits resource names in a list control and hands them back only when OK accepts them.
 * OnInitDialog creates the control and fills it from m_names; adding and deleting then change rows
 * only. OnOK gathers the rows, checks them and replaces m_names, so cancelling leaves the names as
 * they came in. The control exists from OnInitDialog to OnDestroy, and m_pList is NULL outside
 * that time.
 */
#include "CResourceConfigDialog.h"

#include "CBrowserConfigList.h"
#include "CMfxString.h"
#include "MfxMessageBox.h"
#include "SharedDialogHandlers.h"
#include "SupportDialogsResource.h"

namespace {

const DWORD kHelpId = 168;
const int kOptionEditing = 71;
const int kOptionColumnLines = 47;
const DWORD kListStyle = 8;
const DWORD kColumnFlags = 0x04000020; // stretched to the client width, not movable
const int kColumnEditLimit = 20;

} // namespace

BEGIN_MESSAGE_MAP(CResourceConfigDialog, CDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_RESOURCE_ADD, OnAddRow)
ON_BN_CLICKED(IDC_RESOURCE_DELETE, OnDeleteRow)
ON_BN_CLICKED(IDC_RESOURCE_HELP, OnHelp)
END_MESSAGE_MAP()

CResourceConfigDialog::CResourceConfigDialog(const CStringList& names, CWnd* pParent)
    : CDialog(IDD_RESOURCE_CONFIG, pParent), m_names(10), m_pList(NULL)
{
    // AddTail takes a non-const list pointer but only copies the strings out of it, hence the
    // cast; the caller's list is not changed.
    m_names.AddTail(const_cast<CStringList*>(&names));
}

// After OnDestroy the pointer is NULL and this delete does nothing.
CResourceConfigDialog::~CResourceConfigDialog() { delete m_pList; }

BOOL CResourceConfigDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetHelpID(kHelpId);
    CountDialogOpened();
    CenterWindow();

    m_pList = new CBrowserConfigList(::GetDlgItem(m_hWnd, IDC_RESOURCE_LIST), TRUE, m_hWnd);
    m_pList->SetOption(kOptionEditing, 1);
    m_pList->SetStyle(kListStyle);
    m_pList->SetColumnTitles(CMfxString(IDS_RESOURCE_TITLES));
    m_pList->SetOption(kOptionColumnLines, 0);
    BRCOLUMN column = {};
    // The column is read first and written back, so that the flags it already has are kept and the
    // new ones are added to them.
    if (m_pList->GetColumn(0, &column) == 0) {
        column.flags |= kColumnFlags;
        column.editLimit = kColumnEditLimit;
        m_pList->SetColumn(&column);
    }
    FillList();
    return TRUE;
}

void CResourceConfigDialog::FillList()
{
    // Drawing is off while the rows are replaced, so the list repaints once at the end.
    m_pList->SetRedraw(FALSE);
    m_pList->ResetContent();
    for (POSITION pos = m_names.GetHeadPosition(); pos != NULL;)
        m_pList->AddString(m_names.GetNext(pos));
    m_pList->SetCurrentRow(0);
    m_pList->SetRedraw(TRUE);
}

void CResourceConfigDialog::OnAddRow()
{
    if (m_pList == NULL)
        return;
    const int nRow = m_pList->AddString("");
    if (nRow < 0)
        return;
    // The new row becomes the current one before editing starts, so the user types straight into
    // the empty cell. A row left empty is dropped on OK.
    m_pList->SetCurrentRow(nRow);
    m_pList->BeginEdit(0);
}

void CResourceConfigDialog::OnDeleteRow()
{
    if (m_pList == NULL)
        return;
    const int nRow = m_pList->GetCurSel();
    if (nRow >= 0)
        m_pList->DeleteString(nRow);
}

void CResourceConfigDialog::OnHelp() { OnHelpButton(kHelpId); }

CString CResourceConfigDialog::FindUnusableName(const CStringList& names)
{
    for (POSITION pos = names.GetHeadPosition(); pos != NULL;) {
        const CString& strName = names.GetNext(pos);
        // FindOneOf gives the index of the first matching character or -1: "Raum [2]" gives 5 and
        // is returned, "Raum 2" gives -1 and passes.
        if (strName.FindOneOf("[]\xAE") >= 0)
            return strName;
    }
    return CString();
}

void CResourceConfigDialog::CollectNames(CBrowserConfigList& list, CStringList& names)
{
    names.RemoveAll();
    const int nCount = list.GetCount();
    for (int nRow = 0; nRow < nCount; ++nRow) {
        CString strText;
        list.GetTextString(nRow, strText);
        strText.TrimLeft();
        strText.TrimRight();
        if (!strText.IsEmpty())
            names.AddTail(strText);
    }
}

void CResourceConfigDialog::OnOK()
{
    if (m_pList == NULL) {
        EndDialog(IDOK);
        return;
    }
    // The rows go into a local list first: when a name is refused, m_names is still unchanged and
    // the dialog stays open for correction.
    CStringList names(10);
    CollectNames(*m_pList, names);
    // The names are read back from an INI file and offered in the user filter, which strips the
    // resource marks: a name holding them could never be chosen again.
    const CString strBad = FindUnusableName(names);
    if (!strBad.IsEmpty()) {
        CString strText;
        strText.Format(CMfxString(IDS_RESOURCE_BAD_NAME), (LPCTSTR)strBad);
        MfxMessageBoxText(strText, -2, MB_ICONEXCLAMATION, this);
        return;
    }
    m_names.RemoveAll();
    m_names.AddTail(&names);
    EndDialog(IDOK);
}

void CResourceConfigDialog::OnDestroy()
{
    CDialog::OnDestroy();
    // Deleting and clearing the pointer here makes the button handlers return early and leaves the
    // destructor nothing to free. The closing count matches the one taken in OnInitDialog.
    delete m_pList;
    m_pList = NULL;
    CountDialogClosed();
}
