/*
 * Checks a name and picks an id for a toolbar by walking the frame's list of control bars, in
 * which only bars that have a window count. OnInitDialog fills an empty m_strName through
 * ProposeName and remembers the starting name in m_strPrevious. OnOK reads the edit, lets
 * CheckName judge the name and stores the id only when it passes. A bad name keeps the dialog open
 * for another try, while running out of names or ids ends it with IDCANCEL.
 */
#include "CTkToolBarNameDlg.h"

#include <afxext.h>

#include "CTkCustomizeManager.h"
#include "CTkGlobalData.h"
#include "TkMessageBox.h"
#include "ToolkitResource.h"
#include "TkResources.h"

namespace {

const int kLastCounter = 254;

// Whether a control bar of the frame carries the title (letter case counts).
BOOL IsTitleTaken(CFrameWnd* pFrame, const CString& strTitle)
{
    if (pFrame == NULL)
        return FALSE;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
        CControlBar* pBar = (CControlBar*)pFrame->m_listControlBars.GetNext(pos);
        if (pBar == NULL || pBar->m_hWnd == NULL)
            continue;
        CString strText;
        pBar->GetWindowText(strText);
        if (strText == strTitle)
            return TRUE;
    }
    return FALSE;
}

BOOL IsIDTaken(CFrameWnd* pFrame, UINT nID)
{
    if (pFrame == NULL)
        return FALSE;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
        CControlBar* pBar = (CControlBar*)pFrame->m_listControlBars.GetNext(pos);
        if (pBar != NULL && pBar->m_hWnd != NULL && (UINT)pBar->GetDlgCtrlID() == nID)
            return TRUE;
    }
    return FALSE;
}

} // namespace

CTkToolBarNameDlg::CTkToolBarNameDlg(CFrameWnd* pFrame, CWnd* pParentWnd)
    : CDialog(IDD_TK_TOOLBAR_NAME, pParentWnd != NULL ? pParentWnd : pFrame), m_nBarID(TK_FIRST_CUSTOM_BAR_ID), m_pFrame(pFrame)
{
}

CTkToolBarNameDlg::~CTkToolBarNameDlg() {}

void CTkToolBarNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TK_BAR_NAME, m_editName);
    DDX_Text(pDX, IDC_TK_BAR_NAME, m_strName);
}

BOOL CTkToolBarNameDlg::ProposeName()
{
    CString strFormat = TkLoadString(IDS_TK_NEW_BAR_NAME);
    // The first gap wins: when the titles for 1 and 3 are taken, the loop stops at 2.
    for (int i = 1; i <= kLastCounter; i++) {
        CString strCandidate;
        strCandidate.Format(strFormat, i);
        if (!IsTitleTaken(m_pFrame, strCandidate)) {
            m_strName = strCandidate;
            return TRUE;
        }
    }
    return FALSE;
}

UINT CTkToolBarNameDlg::CheckName(UINT* pnID) const
{
    if (m_strName.IsEmpty())
        return IDS_TK_EMPTY_BAR_NAME;
    // In a rename the bar itself still carries m_strPrevious, so without this exemption keeping
    // the name would be refused as taken.
    if (m_strName != m_strPrevious && IsTitleTaken(m_pFrame, m_strName))
        return IDS_TK_BAR_NAME_TAKEN;
    for (UINT nID = TK_FIRST_CUSTOM_BAR_ID; nID <= TK_LAST_CUSTOM_BAR_ID; nID++) {
        if (!IsIDTaken(m_pFrame, nID)) {
            if (pnID != NULL)
                *pnID = nID;
            return 0;
        }
    }
    return IDS_TK_BAR_LIMIT;
}

BOOL CTkToolBarNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_strName.IsEmpty()) {
        if (!ProposeName()) {
            ShowRefusal(IDS_TK_BAR_LIMIT);
            EndDialog(IDCANCEL);
            return FALSE;
        }
        // CDialog::OnInitDialog has already copied the empty name into the edit, so the proposal
        // needs a transfer of its own.
        UpdateData(FALSE);
    }
    m_strPrevious = m_strName;
    m_editName.SetFocus();
    m_editName.SetSel(0, -1);
    m_editName.SendMessage(EM_SCROLLCARET);
    // FALSE tells the dialog manager to leave the focus set above alone.
    return FALSE;
}

void CTkToolBarNameDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // CheckName writes to a local, so m_nBarID changes only when the name is accepted.
    UINT nID = m_nBarID;
    UINT nRefusal = CheckName(&nID);
    // No other name can help when the ids are used up, so this refusal closes the dialog.
    if (nRefusal == IDS_TK_BAR_LIMIT) {
        ShowRefusal(nRefusal);
        EndDialog(IDCANCEL);
        return;
    }
    if (nRefusal != 0) {
        ShowRefusal(nRefusal);
        m_editName.SetFocus();
        m_editName.SetSel(0, -1);
        return;
    }
    m_nBarID = nID;
    EndDialog(IDOK);
}

void CTkToolBarNameDlg::ShowRefusal(UINT nIDText)
{
    CString strText;
    strText.Format(TkLoadString(nIDText), (LPCTSTR)m_strName);
    CWinApp* pApp = AfxGetApp();
    TkMessageBox(m_hWnd, strText, pApp != NULL ? pApp->m_pszAppName : NULL, MB_ICONHAND);
}
