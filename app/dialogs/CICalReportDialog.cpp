#include "CICalReportDialog.h"

#include "ICalReportResource.h"
#include "SharedDialogHandlers.h"

BEGIN_MESSAGE_MAP(CICalReportDialog, CDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_ICAL_HELP, OnHelpClicked)
END_MESSAGE_MAP()

CICalReportDialog::CICalReportDialog(const CString& strTitle, const CString& strSummary, const CString& strLines,
                                     UINT nHelpId, CWnd* pParent)
    : CDialog(IDD_ICAL_REPORT, pParent), m_strTitle(strTitle), m_strSummary(strSummary), m_strLines(strLines),
      m_nHelpId(nHelpId)
{
}

BOOL CICalReportDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CountDialogOpened();
    // F1 asks for the help id as the help button does.
    SetHelpID(m_nHelpId);
    SetWindowText(m_strTitle);
    SetDlgItemText(IDC_ICAL_SUMMARY, m_strSummary);
    SetDlgItemText(IDC_ICAL_LINES, m_strLines);
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->SetFocus();
    return FALSE;
}

void CICalReportDialog::OnHelpClicked() { OnHelpButton(m_nIDHelp); }

void CICalReportDialog::OnDestroy()
{
    CDialog::OnDestroy();
    CountDialogClosed();
}
