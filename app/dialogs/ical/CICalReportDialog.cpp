/*
 * Shows a finished report: a title, a summary and a field of lines, all handed over in the
 * constructor. OnInitDialog puts the texts into the controls and then lets FitSummary divide the
 * height between summary and lines. The dialog changes none of the texts.
 */
#include "CICalReportDialog.h"

#include <algorithm>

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
    FitSummary();
    // FALSE tells the dialog manager to keep the focus set here; TRUE would move it to the first
    // control in tab order.
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->SetFocus();
    return FALSE;
}

void CICalReportDialog::FitSummary()
{
    CWnd* pSummary = GetDlgItem(IDC_ICAL_SUMMARY);
    CWnd* pLabel = GetDlgItem(IDC_ICAL_LINES_LABEL);
    CWnd* pLines = GetDlgItem(IDC_ICAL_LINES);
    if (pSummary == NULL || pLabel == NULL || pLines == NULL)
        return;
    CRect rcSummary, rcLabel, rcLines;
    pSummary->GetWindowRect(&rcSummary);
    pLabel->GetWindowRect(&rcLabel);
    pLines->GetWindowRect(&rcLines);
    // SetWindowPos places child windows in the parent's client coordinates, so the screen
    // rectangles are converted.
    ScreenToClient(&rcSummary);
    ScreenToClient(&rcLabel);
    ScreenToClient(&rcLines);
    // The summary's lines as the field breaks them.
    CClientDC dc(pSummary);
    // The text is measured in the summary's own font, since the width of its letters decides where
    // lines break.
    CFont* pOldFont = dc.SelectObject(pSummary->GetFont());
    CRect rcText(0, 0, rcSummary.Width(), 0);
    dc.DrawText(m_strSummary, &rcText, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    dc.SelectObject(pOldFont);
    const int nGrow = std::min(rcText.Height() - rcSummary.Height(), rcLines.Height() / 2);
    if (nGrow <= 0)
        return;
    const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    pSummary->SetWindowPos(NULL, rcSummary.left, rcSummary.top, rcSummary.Width(), rcSummary.Height() + nGrow, nFlags);
    pLabel->SetWindowPos(NULL, rcLabel.left, rcLabel.top + nGrow, rcLabel.Width(), rcLabel.Height(), nFlags);
    pLines->SetWindowPos(NULL, rcLines.left, rcLines.top + nGrow, rcLines.Width(), rcLines.Height() - nGrow, nFlags);
}

void CICalReportDialog::OnHelpClicked() { OnHelpButton(m_nIDHelp); }

void CICalReportDialog::OnDestroy()
{
    CDialog::OnDestroy();
    CountDialogClosed();
}
