/*
 * Turns controls of a dialog template into four browse edits and an edit list, fills them, and
 * records the commands and list notifications that reach the dialog. The public settings must be
 * made before the dialog is created, because OnInitDialog reads the list style.
 */
#include "CEditsDemoDialog.h"

#include "CTkBrowseBtn.h"
#include "ToolkitTestResource.h"

namespace {
const UINT kEditIDs[4] = {IDC_DEMO_BROWSE_NONE, IDC_DEMO_BROWSE_FOLDER, IDC_DEMO_BROWSE_FILE, IDC_DEMO_BROWSE_MENU};
// Runs parallel to kEditIDs: the same index gives an edit its control and its style.
const DWORD kStyles[4] = {0, TK_BROWSE_FOLDER, TK_BROWSE_FILE, TK_BROWSE_MENU};
} // namespace

CEditsDemoDialog::CEditsDemoDialog(CWnd* pParent)
    : CDialog(IDD_EDITS_DEMO, pParent), m_dwListStyle(TK_BROWSE_FOLDER), m_bKeepOpen(false), m_nOK(0)
{
}

BOOL CEditsDemoDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < 4; i++) {
        // The style is set before the control is subclassed. Only the menu style gets a menu
        // resource; the others get 0.
        m_edits[i].SetBrowseStyle(kStyles[i], kStyles[i] == TK_BROWSE_MENU ? IDR_MAINFRAME : 0, 1);
        m_edits[i].SubclassDlgItem(kEditIDs[i], this);
    }
    m_edits[0].SetWindowText("ohne Knopf");
    m_edits[1].SetWindowText("C:\\windows");
    m_edits[2].SetWindowText("C:\\windows\\win.ini");
    m_edits[3].SetWindowText("Befehl aus dem Menü");
    m_list.SetEditStyle(" Verzeichnisse:", m_dwListStyle);
    m_list.SubclassDlgItem(IDC_DEMO_EDIT_LIST, this);
    m_list.AddString("C:\\windows");
    m_list.AddString("C:\\windows\\system32");
    m_list.AddString("C:\\users\\Public\\Dokumente");
    return TRUE;
}

bool CEditsDemoDialog::IsSetUp() const
{
    // One edit with a step of its set-up pending is enough for false.
    for (const CTkBrowseEdit& edit : m_edits) {
        if (edit.m_nInitSequence != 0)
            return false;
    }
    return !m_list.m_bNeedsGroup;
}

void CEditsDemoDialog::OnOK()
{
    // Counted even when the dialog stays open.
    m_nOK++;
    if (!m_bKeepOpen)
        CDialog::OnOK();
}

void CEditsDemoDialog::OnCancel()
{
    if (!m_bKeepOpen)
        CDialog::OnCancel();
}

BOOL CEditsDemoDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam), nCode = HIWORD(wParam);
    // lParam is 0 when no control sent the command, as with menu commands.
    if (lParam == 0 && nID >= 32768 && nID < 33000)
        m_commands.push_back(nID);
    if (nID == IDC_DEMO_EDIT_LIST && nCode >= 0x89CA && nCode <= 0x89D0)
        m_notifications.push_back(nCode);
    return CDialog::OnCommand(wParam, lParam);
}
