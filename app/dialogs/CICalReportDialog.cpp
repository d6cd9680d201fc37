/*
 * Shows three texts the caller supplies and counts the window as open from its initialisation
 * until WM_DESTROY.
 */
#include "CICalReportDialog.h"

#include "ICalReportResource.h"
#include "SharedDialogHandlers.h"

BEGIN_MESSAGE_MAP(CICalReportDialog, CDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CICalReportDialog::CICalReportDialog(const CString& strTitle, const CString& strSummary, const CString& strLines,
                                     CWnd* pParent)
    : CDialog(IDD_ICAL_REPORT, pParent), m_strTitle(strTitle), m_strSummary(strSummary), m_strLines(strLines)
{
}

BOOL CICalReportDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CountDialogOpened();
    SetWindowText(m_strTitle);
    SetDlgItemText(IDC_ICAL_SUMMARY, m_strSummary);
    SetDlgItemText(IDC_ICAL_LINES, m_strLines);
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->SetFocus();
    // FALSE keeps the focus that was just put on OK; with TRUE the dialog manager would set it to
    // its own default control.
    return FALSE;
}

void CICalReportDialog::OnDestroy()
{
    CDialog::OnDestroy();
    CountDialogClosed();
}
