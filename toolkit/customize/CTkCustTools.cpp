/*
 * Edits the user's tools in a dialog page, working on the page's own records. OnInitDialog copies
 * each record of the tools manager; the list's item data points to a copy, and m_listRecords owns
 * it. Picking an item fills the edits from its record, typing writes the fields back, and the
 * list's notifications rename, add and delete records. OnDestroy then replaces the manager's list
 * with the page's, and the destructor frees the copies and commits, so the two must run in that
 * order.
 */
#include "CTkCustTools.h"

#include <memory>

#include "CTkCustomizeContext.h"
#include "CTkCustomizeManager.h"
#include "CTkToolsManager.h"
#include "TkControlMessages.h"
#include "TkMessageBox.h"
#include "TkResources.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkCustTools, CTkResizePropertyPage)

BEGIN_MESSAGE_MAP(CTkCustTools, CTkResizePropertyPage)
ON_LBN_SELCHANGE(IDC_TK_TOOL_LIST, OnToolChange)
ON_EN_CHANGE(IDC_TK_TOOL_COMMAND, OnFieldChange)
ON_EN_CHANGE(IDC_TK_TOOL_ARGS, OnFieldChange)
ON_EN_CHANGE(IDC_TK_TOOL_DIRECTORY, OnFieldChange)
ON_WM_DESTROY()
ON_CONTROL(LBN_TK_LABELEDITEND, IDC_TK_TOOL_LIST, OnLabelEditEnd)
ON_CONTROL(LBN_TK_LABELEDITCANCEL, IDC_TK_TOOL_LIST, OnLabelEditCancel)
ON_CONTROL(LBN_TK_NEWITEM, IDC_TK_TOOL_LIST, OnNewTool)
ON_CONTROL(LBN_TK_PREDELETEITEM, IDC_TK_TOOL_LIST, OnPreDeleteTool)
ON_CONTROL(LBN_TK_DELETEITEM, IDC_TK_TOOL_LIST, OnDeleteTool)
END_MESSAGE_MAP()

namespace {

// The characters a record field holds.
const int kTextLimit = (int)sizeof(TK_TOOL::szText) - 1;
const int kArgsLimit = (int)sizeof(TK_TOOL::szArgs) - 1;
const int kCommandLimit = (int)sizeof(TK_TOOL::szCommand) - 1;
const int kDirectoryLimit = (int)sizeof(TK_TOOL::szDirectory) - 1;

} // namespace

CTkCustTools::CTkCustTools(CTkCustomizeContext* pContext)
    : CTkResizePropertyPage(IDD_TK_CUST_TOOLS), m_pContext(pContext), m_pDeleting(NULL), m_nDeleting(-1),
      m_bShowing(false)
{
    // the caption goes to the strip the list makes once its window is subclassed
    m_listTools.SetEditStyle(TkLoadString(IDS_TK_TOOLS_CAPTION), 0);
    m_listTools.SetItemTextLimit(kTextLimit);
}

CTkCustTools::~CTkCustTools()
{
    // The copies live until here because OnDestroy still reads them through the list's item data.
    while (!m_listRecords.IsEmpty())
        delete static_cast<TK_TOOL*>(m_listRecords.RemoveHead());
    // A page whose window was never made has run no OnDestroy; the commit then covers the list the
    // manager already had.
    CTkToolsManager* pManager = CTkToolsManager::Instance();
    if (pManager->m_bEnabled)
        pManager->Commit(FALSE);
}

void CTkCustTools::DoDataExchange(CDataExchange* pDX)
{
    CTkResizePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TK_TOOL_DIRECTORY_LABEL, m_wndDirectoryLabel);
    DDX_Control(pDX, IDC_TK_TOOL_ARGS_LABEL, m_wndArgsLabel);
    DDX_Control(pDX, IDC_TK_TOOL_COMMAND_LABEL, m_wndCommandLabel);
    DDX_Control(pDX, IDC_TK_TOOL_DIRECTORY, m_editDirectory);
    DDX_Control(pDX, IDC_TK_TOOL_ARGS, m_editArgs);
    DDX_Control(pDX, IDC_TK_TOOL_COMMAND, m_editCommand);
    DDX_Control(pDX, IDC_TK_TOOL_LIST, m_listTools);
    DDX_Text(pDX, IDC_TK_TOOL_DIRECTORY, m_strDirectory);
    DDX_Text(pDX, IDC_TK_TOOL_ARGS, m_strArgs);
    DDX_Text(pDX, IDC_TK_TOOL_COMMAND, m_strCommand);
}

BOOL CTkCustTools::OnInitDialog()
{
    CTkResizePropertyPage::OnInitDialog();
    // the list's and the edits' rectangles include their strip and button
    AnchorControl(IDC_TK_TOOL_LIST, NULL, CTkResizeAnchors(0, 0, 1, 1));
    AnchorControl(IDC_TK_TOOL_COMMAND_LABEL, NULL, CTkResizeAnchors(0, 1, 0, 1));
    AnchorControl(IDC_TK_TOOL_ARGS_LABEL, NULL, CTkResizeAnchors(0, 1, 0, 1));
    AnchorControl(IDC_TK_TOOL_DIRECTORY_LABEL, NULL, CTkResizeAnchors(0, 1, 0, 1));
    AnchorControl(IDC_TK_TOOL_COMMAND, NULL, CTkResizeAnchors(0, 1, 1, 1));
    AnchorControl(IDC_TK_TOOL_ARGS, NULL, CTkResizeAnchors(0, 1, 1, 1));
    AnchorControl(IDC_TK_TOOL_DIRECTORY, NULL, CTkResizeAnchors(0, 1, 1, 1));

    CTkToolsManager* pManager = CTkToolsManager::Instance();
    m_editCommand.SetBrowseStyle(TK_BROWSE_FILE);
    m_editCommand.SetDlgFilter(TkLoadString(IDS_TK_TOOLS_FILTER));
    m_editCommand.SetDlgTitle(TkLoadString(IDS_TK_TOOLS_FOLDER_PROMPT));
    // A menu id of 0 means there is no menu to offer, so the arguments fall back to browsing for a
    // file and the directory below to a folder.
    if (pManager->m_nArgsMenuID != 0)
        m_editArgs.SetBrowseStyle(TK_BROWSE_MENU, pManager->m_nArgsMenuID);
    else
        m_editArgs.SetBrowseStyle(TK_BROWSE_FILE);
    if (pManager->m_nDirectoryMenuID != 0)
        m_editDirectory.SetBrowseStyle(TK_BROWSE_MENU, pManager->m_nDirectoryMenuID);
    else
        m_editDirectory.SetBrowseStyle(TK_BROWSE_FOLDER);
    // nothing longer than a record's field is taken
    m_editCommand.LimitText(kCommandLimit);
    m_editArgs.LimitText(kArgsLimit);
    m_editDirectory.LimitText(kDirectoryLimit);

    // the page edits copies: the manager's records stay as they are until the page goes
    pManager->FillList(&m_listTools);
    // FillList leaves the manager's records as item data; each is swapped for a copy, so that
    // later typing and deleting act on the copy.
    for (int i = 0; i < m_listTools.GetCount(); i++) {
        const TK_TOOL* pTool = static_cast<const TK_TOOL*>(m_listTools.GetItemDataPtr(i));
        TK_TOOL* pCopy = new TK_TOOL(*pTool);
        m_listRecords.AddTail(pCopy);
        m_listTools.SetItemDataPtr(i, pCopy);
    }
    // SetCurSel sends no LBN_SELCHANGE, so OnToolChange is called by hand. In an empty list
    // nothing gets selected, and the edits end up empty and disabled.
    m_listTools.SetCurSel(0);
    OnToolChange();
    return TRUE;
}

BOOL CTkCustTools::OnKillActive()
{
    // MFC calls this when another page is chosen or the sheet is confirmed; FALSE keeps this page
    // active.
    if (!Validate())
        return FALSE;
    return CTkResizePropertyPage::OnKillActive();
}

TK_TOOL* CTkCustTools::GetSelectedTool()
{
    if (m_listTools.m_hWnd == NULL)
        return NULL;
    int nSel = m_listTools.GetCurSel();
    if (nSel < 0)
        return NULL;
    void* p = m_listTools.GetItemDataPtr(nSel);
    // The list box answers -1 for a failed query, and an item without a record has NULL; callers
    // get NULL for both.
    return p == (void*)-1 ? NULL : static_cast<TK_TOOL*>(p);
}

BOOL CTkCustTools::Validate()
{
    if (m_editCommand.m_bBrowsing || m_editArgs.m_bBrowsing || m_editDirectory.m_bBrowsing)
        return TRUE;
    if (m_listTools.m_hWnd == NULL)
        return TRUE;
    // The check reads the page's copies in list order and stops at the first that fails, so an
    // empty list passes.
    for (int i = 0; i < m_listTools.GetCount(); i++) {
        void* p = m_listTools.GetItemDataPtr(i);
        if (p == NULL || p == (void*)-1)
            continue;
        const TK_TOOL* pTool = static_cast<const TK_TOOL*>(p);
        if (CTkToolsManager::IsStartable(CTkToolsManager::GetField(pTool->szCommand, sizeof(pTool->szCommand))))
            continue;
        CWinApp* pApp = AfxGetApp();
        TkMessageBox(m_hWnd, TkLoadString(IDS_TK_INVALID_TOOL), pApp != NULL ? pApp->m_pszAppName : NULL, MB_OK);
        m_listTools.SetFocus();
        m_listTools.SetCurSel(i);
        OnToolChange();
        return FALSE;
    }
    return TRUE;
}

void CTkCustTools::SelectTool(int nIndex)
{
    // After the last of four items is deleted, nIndex is 3 and nCount 3, so item 2 is selected. An
    // emptied list turns 0 into -1, which clears the selection.
    int nCount = m_listTools.GetCount();
    if (nIndex >= nCount)
        nIndex = nCount - 1;
    m_listTools.SetCurSel(nIndex);
    OnToolChange();
}

void CTkCustTools::OnToolChange()
{
    const TK_TOOL* pTool = GetSelectedTool();
    if (pTool != NULL) {
        m_strDirectory = CTkToolsManager::GetField(pTool->szDirectory, sizeof(pTool->szDirectory));
        m_strArgs = CTkToolsManager::GetField(pTool->szArgs, sizeof(pTool->szArgs));
        m_strCommand = CTkToolsManager::GetField(pTool->szCommand, sizeof(pTool->szCommand));
    } else {
        m_strDirectory.Empty();
        m_strArgs.Empty();
        m_strCommand.Empty();
    }
    // While the flag is set OnFieldChange returns at once, so filling the edits does not count as
    // typing and leaves m_bModified alone.
    m_bShowing = true;
    UpdateData(FALSE);
    m_bShowing = false;
    BOOL bEnable = pTool != NULL;
    CWnd* apWnd[] = {&m_editCommand, &m_editArgs, &m_editDirectory, &m_wndCommandLabel, &m_wndArgsLabel, &m_wndDirectoryLabel};
    for (CWnd* pWnd : apWnd) {
        if (pWnd->m_hWnd != NULL)
            pWnd->EnableWindow(bEnable);
    }
}

void CTkCustTools::OnFieldChange()
{
    if (m_bShowing || m_listTools.m_hWnd == NULL)
        return;
    // The three edits share this handler: whichever changed, all three texts are read and stored
    // in the selected record.
    UpdateData(TRUE);
    TK_TOOL* pTool = GetSelectedTool();
    if (pTool == NULL)
        return;
    // a text longer than the field is cut
    CTkToolsManager::SetField(pTool->szCommand, sizeof(pTool->szCommand), m_strCommand);
    CTkToolsManager::SetField(pTool->szArgs, sizeof(pTool->szArgs), m_strArgs);
    CTkToolsManager::SetField(pTool->szDirectory, sizeof(pTool->szDirectory), m_strDirectory);
    // Only this flag reaches the manager now; its records change in OnDestroy.
    CTkToolsManager::Instance()->m_bModified = 1;
}

void CTkCustTools::OnLabelEditEnd()
{
    // The renamed item is the one at m_nEditIndex, not the selected one; the selection is set to
    // it at the end.
    int nIndex = m_listTools.m_nEditIndex;
    if (nIndex < 0 || nIndex >= m_listTools.GetCount())
        return;
    void* p = m_listTools.GetItemDataPtr(nIndex);
    if (p != NULL && p != (void*)-1) {
        TK_TOOL* pTool = static_cast<TK_TOOL*>(p);
        CString strText;
        m_listTools.GetText(nIndex, strText);
        CTkToolsManager::SetField(pTool->szText, sizeof(pTool->szText), strText);
        CTkToolsManager::Instance()->m_bModified = 1;
    }
    m_listTools.SetCurSel(nIndex);
    OnToolChange();
}

void CTkCustTools::OnLabelEditCancel()
{
    int nSel = m_listTools.GetCurSel();
    if (nSel < 0 && m_listTools.GetCount() > 0)
        nSel = 0;
    SelectTool(nSel);
}

void CTkCustTools::OnNewTool()
{
    int nIndex = m_listTools.m_nEditIndex;
    if (nIndex < 0 || nIndex >= m_listTools.GetCount())
        return;
    TK_TOOL* pTool = new TK_TOOL;
    // nCmd 0 marks a tool that has no command id yet; OnDestroy has AssignCommands give it one.
    memset(pTool, 0, sizeof(TK_TOOL));
    CString strText;
    m_listTools.GetText(nIndex, strText);
    CTkToolsManager::SetField(pTool->szText, sizeof(pTool->szText), strText);
    m_listTools.SetItemDataPtr(nIndex, pTool);
    m_listRecords.AddTail(pTool);
    SelectTool(nIndex);
}

void CTkCustTools::OnPreDeleteTool()
{
    // Runs while the item still exists: once it is gone, its record can no longer be reached
    // through the list, so OnDeleteTool relies on what is noted here.
    m_nDeleting = m_listTools.GetCurSel();
    m_pDeleting = GetSelectedTool();
}

void CTkCustTools::FreeRecord(TK_TOOL* pTool)
{
    // Taken out of the list first, or the destructor would delete the record a second time.
    POSITION pos = m_listRecords.Find(pTool);
    if (pos != NULL)
        m_listRecords.RemoveAt(pos);
    delete pTool;
}

void CTkCustTools::OnDeleteTool()
{
    TK_TOOL* pTool = m_pDeleting;
    m_pDeleting = NULL;
    if (pTool != NULL) {
        // The id is read before the record is freed; for a tool that has none yet the broadcast
        // below is left out.
        UINT nCmd = pTool->nCmd;
        FreeRecord(pTool);
        // its buttons on the toolbars and its entry on the commands page go with it
        if (nCmd != 0)
            CTkCustomizeManager::Instance()->m_cbCommandRemoved.CallAll<UINT>(nCmd);
        CTkToolsManager::Instance()->m_bModified = 1;
    }
    // The item that moved up takes the selection: deleting index 1 of four selects the former
    // index 2, now at 1. After deleting the last item SelectTool steps back by one.
    SelectTool(m_nDeleting >= 0 ? m_nDeleting : 0);
    m_nDeleting = -1;
}

void CTkCustTools::OnDestroy()
{
    // The manager takes the list in the order shown; new tools get ids none of the others has.
    int nCount = m_listTools.m_hWnd != NULL ? m_listTools.GetCount() : 0;
    std::unique_ptr<TK_TOOL*[]> apTools(new TK_TOOL*[nCount > 0 ? nCount : 1]);
    int n = 0;
    // WM_DESTROY reaches the page before its child windows are destroyed, so the list can still be
    // read.
    for (int i = 0; i < nCount; i++) {
        void* p = m_listTools.GetItemDataPtr(i);
        if (p != NULL && p != (void*)-1)
            apTools[n++] = static_cast<TK_TOOL*>(p);
    }
    CTkToolsManager* pManager = CTkToolsManager::Instance();
    // The ids must be in the page's records before Add hands them over. RemoveAll may drop the
    // manager's records, as the page holds copies.
    pManager->AssignCommands(apTools.get(), n);
    pManager->RemoveAll();
    for (int i = 0; i < n; i++)
        pManager->Add(*apTools[i]);
    CTkResizePropertyPage::OnDestroy();
}
