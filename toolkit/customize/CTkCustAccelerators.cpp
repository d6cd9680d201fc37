/*
 * Lets the user pick a category, then a command, and edit the shortcuts the accelerator manager
 * holds for that command. A change runs downhill: OnCategoryChange refills the command list and
 * calls OnCommandChange, which refills the shortcut list and the description and ends in
 * UpdateButtons. Command ids and packed shortcuts travel as item data of the two lists, so the
 * handlers read their target back from the selection. Assigning and removing act on the manager at
 * once, and the destructor then has an active manager apply its table to the frame.
 */
#include "CTkCustAccelerators.h"

#include "CTkAccelManager.h"
#include "CTkGlobalData.h"
#include "CTkMenuItemInfo.h"
#include "TkMessageBox.h"
#include "TkResources.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkCustAccelerators, CTkResizePropertyPage)

BEGIN_MESSAGE_MAP(CTkCustAccelerators, CTkResizePropertyPage)
ON_CBN_SELCHANGE(IDC_TK_KEY_CATEGORY, OnCategoryChange)
ON_LBN_SELCHANGE(IDC_TK_KEY_COMMANDS, OnCommandChange)
ON_LBN_SELCHANGE(IDC_TK_KEY_SHORTCUTS, UpdateButtons)
ON_EN_CHANGE(IDC_TK_KEY_NEW, UpdateButtons)
ON_BN_CLICKED(IDC_TK_KEY_ASSIGN, OnAssign)
ON_BN_CLICKED(IDC_TK_KEY_REMOVE_ALL, OnRemoveAll)
ON_BN_CLICKED(IDC_TK_KEY_REMOVE, OnRemove)
END_MESSAGE_MAP()

namespace {

// The same section as the toolbars page.
const char kPlacementSection[] = "CTkCustToolBarPage";
// The recent-file commands are no commands of their own.
const UINT kFirstRecentFile = 57616;
// Both ends belong to the range, which makes 16 ids: 57616 and 57631 are left out of the command
// list, 57632 is not.
const UINT kLastRecentFile = 57631;

// Returns the button pressed. Callers compare it with IDYES, so any other result counts as a
// refusal.
int Ask(HWND hWnd, const CString& strText)
{
    CWinApp* pApp = AfxGetApp();
    return TkMessageBox(hWnd, strText, pApp != NULL ? pApp->m_pszAppName : NULL, MB_YESNO | MB_ICONEXCLAMATION);
}

} // namespace

CTkCustAccelerators::CTkCustAccelerators(CTkCustomizeContext* pContext)
    : CTkResizePropertyPage(IDD_TK_CUST_KEYBOARD), m_pContext(pContext), m_nCategory(0)
{
}

CTkCustAccelerators::~CTkCustAccelerators()
{
    // This runs however the sheet was closed: the edits are already in the manager, and cancelling
    // does not take them back here.
    CTkAccelManager* pManager = CTkAccelManager::Instance();
    if (pManager->m_bActive)
        pManager->ApplyToFrame();
}

void CTkCustAccelerators::DoDataExchange(CDataExchange* pDX)
{
    CTkResizePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TK_KEY_NEW, m_editShortcut);
    DDX_Control(pDX, IDC_TK_KEY_SHORTCUTS, m_listShortcuts);
    DDX_Control(pDX, IDC_TK_KEY_COMMANDS, m_listCommands);
    DDX_Control(pDX, IDC_TK_KEY_CATEGORY, m_comboCategory);
    DDX_Text(pDX, IDC_TK_KEY_ASSIGNED, m_strAssigned);
    DDX_Text(pDX, IDC_TK_KEY_DESCRIPTION, m_strDescription);
    DDX_CBIndex(pDX, IDC_TK_KEY_CATEGORY, m_nCategory);
}

BOOL CTkCustAccelerators::OnInitDialog()
{
    CTkResizePropertyPage::OnInitDialog();
    // The fractions divide the page at its middle: category and commands span 0 to 0.5, the
    // shortcut controls 0.5 to 1.
    AnchorControl(IDC_TK_KEY_CATEGORY, NULL, CTkResizeAnchors(0, 0, 0.5f, 0));
    AnchorControl(IDC_TK_KEY_COMMANDS, NULL, CTkResizeAnchors(0, 0, 0.5f, 1));
    AnchorControl(IDC_TK_KEY_DESCRIPTION_LABEL, NULL, CTkResizeAnchors(0, 1, 0, 1));
    AnchorControl(IDC_TK_KEY_DESCRIPTION, NULL, CTkResizeAnchors(0, 1, 1, 1));
    AnchorControl(IDC_TK_KEY_ASSIGNED, NULL, CTkResizeAnchors(0.5f, 0, 1, 0));
    AnchorControl(IDC_TK_KEY_SHORTCUTS_LABEL, NULL, CTkResizeAnchors(0.5f, 0, 1, 0));
    AnchorControl(IDC_TK_KEY_SHORTCUTS, NULL, CTkResizeAnchors(0.5f, 0, 1, 1));
    AnchorControl(IDC_TK_KEY_NEW_LABEL, NULL, CTkResizeAnchors(0.5f, 1, 1, 1));
    AnchorControl(IDC_TK_KEY_NEW, NULL, CTkResizeAnchors(0.5f, 1, 1, 1));
    AnchorControl(IDC_TK_KEY_ASSIGN, NULL, CTkResizeAnchors(1, 0, 1, 0));
    AnchorControl(IDC_TK_KEY_REMOVE, NULL, CTkResizeAnchors(1, 0, 1, 0));
    AnchorControl(IDC_TK_KEY_REMOVE_ALL, NULL, CTkResizeAnchors(1, 0, 1, 0));
    AutoLoadPlacement(kPlacementSection);

    CTkAccelManager* pManager = CTkAccelManager::Instance();
    // The lists are built before the combo is filled. OnCategoryChange later reads the combo's
    // item data as menu handles.
    pManager->BuildCommandLists(NULL);
    m_comboCategory.ResetContent();
    pManager->FillCategoryCombo(&m_comboCategory);
    m_comboCategory.SetFont(&tkAfxData.fontMenu);
    // Member and control are set together, because a later UpdateData(FALSE) selects whatever
    // m_nCategory says.
    m_nCategory = 0;
    m_comboCategory.SetCurSel(0);
    OnCategoryChange();
    UpdateData(FALSE);
    return TRUE;
}

BOOL CTkCustAccelerators::OnSetActive()
{
    // Puts the remembered category back into the combo and rebuilds both lists from the manager,
    // so the page shows the manager's present table. The command selection returns to the first
    // row.
    UpdateData(FALSE);
    OnCategoryChange();
    UpdateButtons();
    return CTkResizePropertyPage::OnSetActive();
}

UINT CTkCustAccelerators::GetSelectedCommand()
{
    int nSel = m_listCommands.GetCurSel();
    return nSel >= 0 ? (UINT)m_listCommands.GetItemData(nSel) : 0;
}

void CTkCustAccelerators::AddCommand(const CString& strName, UINT nID)
{
    // A sorting list box may place the row anywhere, so the id goes to the index AddString
    // returned. A negative result means that no row was added.
    int nIndex = m_listCommands.AddString(strName);
    if (nIndex >= 0)
        m_listCommands.SetItemData(nIndex, nID);
}

void CTkCustAccelerators::OnCategoryChange()
{
    // Fetches the new combo selection into m_nCategory first. Without this, the UpdateData(FALSE)
    // in OnCommandChange would switch the combo back to the former category.
    UpdateData(TRUE);
    m_listCommands.ResetContent();
    int nSel = m_comboCategory.GetCurSel();
    HMENU hMenu = nSel >= 0 ? (HMENU)m_comboCategory.GetItemData(nSel) : NULL;
    // GetItemData reports failure as CB_ERR, and IsMenu rejects a handle that is no menu. Such a
    // category can still list additional commands below.
    if (hMenu != NULL && hMenu != (HMENU)(INT_PTR)CB_ERR && ::IsMenu(hMenu)) {
        int nCount = ::GetMenuItemCount(hMenu);
        for (int nPos = 0; nPos < nCount; nPos++) {
            char szText[256] = "";
            CTkMenuItemInfo mii;
            mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
            mii.dwTypeData = szText;
            // GetMenuItemInfo overwrites cch with the text length, so structure and buffer are set
            // up anew for each item. Texts longer than 255 characters are cut.
            mii.cch = sizeof(szText);
            if (!::GetMenuItemInfoA(hMenu, nPos, TRUE, &mii))
                continue;
            // Submenus are skipped, not descended into, so a category offers the direct commands
            // of its menu.
            if ((mii.fType & MFT_SEPARATOR) || mii.wID == 0 || mii.hSubMenu != NULL ||
                (mii.wID >= kFirstRecentFile && mii.wID <= kLastRecentFile))
                continue;
            CString strName(szText);
            CTkAccelManager::CleanMenuText(strName);
            AddCommand(strName, mii.wID);
        }
    }
    // Additional commands are matched by the category's displayed name, regardless of letter case,
    // since they carry no menu handle.
    CString strCategory;
    if (nSel >= 0)
        m_comboCategory.GetLBText(nSel, strCategory);
    const CTkAccelManager* pManager = CTkAccelManager::Instance();
    for (POSITION pos = pManager->m_listAdditionalCommands.GetHeadPosition(); pos != NULL;) {
        const TK_ADDITIONAL_COMMAND& command = pManager->m_listAdditionalCommands.GetNext(pos);
        if (command.strCategory.CompareNoCase(strCategory) != 0)
            continue;
        CString strName = command.strName;
        CTkAccelManager::CleanMenuText(strName);
        AddCommand(strName, command.nID);
    }
    // SetCurSel sends no LBN_SELCHANGE, hence the direct call that follows. In an empty list
    // nothing gets selected, and OnCommandChange then clears the shortcuts and the description.
    m_listCommands.SetCurSel(0);
    OnCommandChange();
    UpdateButtons();
}

void CTkCustAccelerators::OnCommandChange()
{
    m_listShortcuts.ResetContent();
    UINT nCmd = GetSelectedCommand();
    m_strDescription.Empty();
    if (nCmd != 0) {
        const CTkAccelManager* pManager = CTkAccelManager::Instance();
        int nPos = 0;
        CString strText;
        BYTE fVirt = 0;
        WORD wKey = 0;
        // nPos is the cursor of the walk: it starts at 0 and is handed back to the manager by
        // address on each call.
        while (pManager->GetNextShortcut(&nPos, nCmd, &strText, &fVirt, &wKey)) {
            int nIndex = m_listShortcuts.AddString(strText);
            // Packs the flags above the 16-bit key for OnRemove to take apart. Ctrl+S has the
            // flags 1 + 2 + 8 = 0x0B and the key 0x53, which gives 0x000B0053.
            if (nIndex >= 0)
                m_listShortcuts.SetItemData(nIndex, (DWORD_PTR)fVirt * 65536 + wKey);
        }
        CString strString;
        if (strString.LoadString(nCmd)) {
            // Command strings hold the long text before the newline and the tooltip after it:
            // "Saves the file\nSave" shows "Saves the file".
            int nEnd = strString.FindOneOf("\t\n");
            m_strDescription = nEnd >= 0 ? strString.Left(nEnd) : strString;
        }
    }
    UpdateData(FALSE);
    UpdateButtons();
}

void CTkCustAccelerators::UpdateButtons()
{
    // The edit field has no window until DDX_Control attaches it, and a notification can arrive
    // before that.
    if (m_editShortcut.m_hWnd == NULL)
        return;
    CWnd* pAssign = GetDlgItem(IDC_TK_KEY_ASSIGN);
    CWnd* pRemove = GetDlgItem(IDC_TK_KEY_REMOVE);
    BOOL bComplete = m_editShortcut.GetShortcut(NULL, NULL, NULL, NULL);
    if (pAssign != NULL)
        pAssign->EnableWindow(m_editShortcut.GetWindowTextLength() > 0 && bComplete);
    if (pRemove != NULL)
        pRemove->EnableWindow(m_listShortcuts.GetCurSel() >= 0);
}

void CTkCustAccelerators::OnAssign()
{
    UINT nCmd = GetSelectedCommand();
    WORD wKey = 0;
    BOOL bCtrl = FALSE, bAlt = FALSE, bShift = FALSE;
    if (nCmd == 0 || !m_editShortcut.GetShortcut(&wKey, &bCtrl, &bAlt, &bShift))
        return;
    // FVIRTKEY marks wKey as a virtual key code, not a character. Ctrl+Shift adds 8 and 4 to the
    // base value 3, giving 15.
    BYTE fVirt = FVIRTKEY | FNOINVERT;
    if (bCtrl)
        fVirt |= FCONTROL;
    if (bAlt)
        fVirt |= FALT;
    if (bShift)
        fVirt |= FSHIFT;
    CTkAccelManager* pManager = CTkAccelManager::Instance();
    UINT nOwner = 0;
    // A key that is already taken leads to one of two ends: the same command just clears the
    // field, another command loses the key after a confirmation. A refusal leaves the table and
    // the typed key untouched.
    if (pManager->FindAccelerator(fVirt, wKey, &nOwner)) {
        if (nOwner == nCmd) {
            // the command has this key already
            m_editShortcut.Reset();
            UpdateButtons();
            return;
        }
        CString strName;
        // An owner without a name appears in the question as its id in digits.
        if (!pManager->GetCommandName(nOwner, strName))
            strName.Format("%u", nOwner);
        CString strText;
        strText.Format(TkLoadString(IDS_TK_ASK_REASSIGN_KEY), (LPCTSTR)strName);
        if (Ask(m_hWnd, strText) != IDYES)
            return;
        pManager->RemoveAccelerator(fVirt, wKey);
    }
    if (!pManager->AddAccelerator((WORD)nCmd, fVirt, wKey))
        return;
    // The list is read back from the manager, so it shows the table's own key texts.
    OnCommandChange();
    m_editShortcut.Reset();
    UpdateButtons();
}

void CTkCustAccelerators::OnRemove()
{
    int nSel = m_listShortcuts.GetCurSel();
    if (nSel < 0)
        return;
    DWORD_PTR dwData = m_listShortcuts.GetItemData(nSel);
    // The manager goes first: the row is deleted once the table has given up the key, so the two
    // stay in agreement.
    if (!CTkAccelManager::Instance()->RemoveAccelerator((BYTE)(dwData >> 16), (WORD)(dwData & 0xFFFF)))
        return;
    m_listShortcuts.DeleteString(nSel);
    UpdateButtons();
}

void CTkCustAccelerators::OnRemoveAll()
{
    if (Ask(m_hWnd, TkLoadString(IDS_TK_ASK_RESET_KEYS)) != IDYES)
        return;
    // The reset is not limited to the selected command, so its shortcuts are read again
    // afterwards.
    CTkAccelManager::Instance()->ResetToDefault();
    OnCommandChange();
    UpdateButtons();
}
