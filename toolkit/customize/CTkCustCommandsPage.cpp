/*
 * Collects command categories and icons through the customize manager's callbacks, lists the
 * commands of the chosen category and starts dragging them. Two indexes link the lists to the
 * data: a category row holds an index into m_arrCategories, a command row one into that category's
 * m_arrDescs. SelectedCategory and DescAt resolve them with range checks, so the list box can pass
 * plain numbers to its owner, this page. The command indexes shift when a descriptor is removed,
 * which is why OnCommandRemoved refills the list.
 */
#include "CTkCustCommandsPage.h"

#include <afxpriv.h>

#include "CTkButtonDesc.h"
#include "CTkCommandCategory.h"
#include "CTkCustomizeContext.h"
#include "CTkCustomizeManager.h"
#include "CTkGlobalData.h"
#include "ToolkitResource.h"
#include "TkResources.h"

#include <stdlib.h>
#include <string.h>

namespace {

const char kPlacementSection[] = "CTkCustCommandsPage";

// The page has two base classes, so the void pointer must be made from a CTkCustCommandsPage
// pointer, as the constructor does. A pointer to the second base would cast back to a wrong
// address.
void CommandRemovedEntry(void* pPage, UINT nCmdID) { static_cast<CTkCustCommandsPage*>(pPage)->OnCommandRemoved(nCmdID); }

// qsort passes the addresses of the array elements, which are pointers themselves, hence the
// double indirection.
int CompareCategories(const void* p1, const void* p2)
{
    const CTkCommandCategory* pA = *(CTkCommandCategory* const*)p1;
    const CTkCommandCategory* pB = *(CTkCommandCategory* const*)p2;
    // Ids are compared, not subtracted, so that no difference can overflow. Example: (3, "View"),
    // (3, "edit"), (1, "File") become File, edit, View.
    if (pA->m_nID != pB->m_nID)
        return pA->m_nID < pB->m_nID ? -1 : 1;
    return ::lstrcmpiA(pA->m_strName, pB->m_strName);
}

// The program's string of a command (up to 255 characters).
CString CommandString(UINT nID)
{
    char sz[256] = "";
    // The resource module is asked first, then the program's own module if that is a different
    // one. A miss in both gives an empty string, which CommandDescription replaces.
    if (::LoadStringA(AfxGetResourceHandle(), nID, sz, sizeof(sz)) == 0 && AfxGetResourceHandle() != AfxGetInstanceHandle())
        ::LoadStringA(AfxGetInstanceHandle(), nID, sz, sizeof(sz));
    return CString(sz);
}

// The map keeps its own handles, and the receiver gets one it can destroy.
HICON CopyOf(HICON hIcon) { return hIcon != NULL ? ::CopyIcon(hIcon) : NULL; }

} // namespace

BEGIN_MESSAGE_MAP(CTkCustCommandsPage, CTkResizePropertyPage)
ON_WM_CTLCOLOR()
ON_LBN_SELCHANGE(IDC_TK_CATEGORY_LIST, OnCategoryChange)
ON_BN_CLICKED(IDC_TK_DESCRIPTION, OnDescription)
ON_LBN_SELCHANGE(IDC_TK_COMMAND_LIST, OnCommandChange)
END_MESSAGE_MAP()

CTkCustCommandsPage::CTkCustCommandsPage(CTkCustomizeContext* pContext)
    : CTkResizePropertyPage(IDD_TK_CUST_COMMANDS), m_pContext(pContext), m_listCommands(this)
{
    // Registered from construction on, so a removal can be reported before the page has a window.
    // OnCommandRemoved tests m_hWnd for that case.
    CTkCustomizeManager::Instance()->m_cbCommandRemoved.Register(CommandRemovedEntry, this);
}

CTkCustCommandsPage::~CTkCustCommandsPage()
{
    // Takes the page out of the manager's lists, which would otherwise keep a pointer to a
    // destroyed object.
    CTkCustomizeManager::Instance()->UnregisterAll(this);
    m_arrCategories.RemoveAll();
}

void CTkCustCommandsPage::DoDataExchange(CDataExchange* pDX)
{
    CTkResizePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TK_COMMAND_LIST, m_listCommands);
    DDX_Control(pDX, IDC_TK_CATEGORY_LIST, m_listCategories);
    DDX_Control(pDX, IDC_TK_DESCRIPTION, m_btnDescription);
    DDX_Control(pDX, IDC_TK_SELECTED_COMMAND, m_staticSelected);
}

void CTkCustCommandsPage::SortCategories(CPtrArray& arrCategories)
{
    if (arrCategories.GetSize() > 1)
        qsort(arrCategories.GetData(), (size_t)arrCategories.GetSize(), sizeof(void*), CompareCategories);
}

BOOL CTkCustCommandsPage::OnInitDialog()
{
    CTkResizePropertyPage::OnInitDialog();
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    m_arrCategories.RemoveAll();
    // The callbacks fill this local array by address, and its pointers are then copied into the
    // member.
    CObArray arrCollected;
    pManager->m_cbCategories.CallAll<CObArray*>(&arrCollected);
    for (int i = 0; i < arrCollected.GetSize(); i++)
        m_arrCategories.Add(arrCollected[i]);
    // Sorting has to come before the rows are added, because each row stores its category's
    // position in the sorted array.
    SortCategories(m_arrCategories);
    m_listCategories.ResetContent();
    for (int i = 0; i < m_arrCategories.GetSize(); i++) {
        int nIndex = m_listCategories.AddString(((CTkCommandCategory*)m_arrCategories[i])->m_strName);
        if (nIndex >= 0)
            m_listCategories.SetItemData(nIndex, (DWORD_PTR)i);
    }

    m_iconMap.RemoveAll();
    pManager->m_cbIcons.CallAll<CTkCommandIconMap*>(&m_iconMap);

    // Selecting by code sends no notification, so the command list is filled by a direct call.
    // With no categories it just stays empty.
    m_listCategories.SetCurSel(0);
    OnCategoryChange();

    AnchorControl(IDC_TK_CATEGORY_LIST, NULL, CTkResizeAnchors(0, 0, 0.5f, 1));
    AnchorControl(IDC_TK_COMMAND_LABEL, NULL, CTkResizeAnchors(0.5f, 0, 0.5f, 0));
    AnchorControl(IDC_TK_COMMAND_LIST, NULL, CTkResizeAnchors(0.5f, 0, 1, 1));
    AnchorControl(IDC_TK_SELECTED_COMMAND, NULL, CTkResizeAnchors(0, 1, 0, 1));
    AnchorControl(IDC_TK_DESCRIPTION, NULL, CTkResizeAnchors(0, 1, 0, 1));
    AutoLoadPlacement(kPlacementSection);

    if (m_tip.m_hWnd == NULL && m_tip.CreateTipWnd(this)) {
        m_tip.m_nMarginX = 5;
        m_tip.m_nMarginY = 5;
        m_tip.m_nTitleGap = 0;
    }
    return TRUE;
}

CTkCommandCategory* CTkCustCommandsPage::SelectedCategory()
{
    // Without a window there is no selection to ask for, and callers get NULL as they do for an
    // empty selection.
    if (m_listCategories.m_hWnd == NULL)
        return NULL;
    int nIndex = m_listCategories.GetCurSel();
    if (nIndex < 0)
        return NULL;
    int nCategory = (int)m_listCategories.GetItemData(nIndex);
    return nCategory >= 0 && nCategory < m_arrCategories.GetSize() ? (CTkCommandCategory*)m_arrCategories[nCategory] : NULL;
}

// The number has a meaning only together with the selected category: the same value names another
// command once the category changes.
CTkButtonDesc* CTkCustCommandsPage::DescAt(int nItemData)
{
    CTkCommandCategory* pCategory = SelectedCategory();
    if (pCategory == NULL || nItemData < 0 || nItemData >= pCategory->m_arrDescs.GetSize())
        return NULL;
    return (CTkButtonDesc*)pCategory->m_arrDescs[nItemData];
}

void CTkCustCommandsPage::OnCategoryChange()
{
    // Redrawing is off during the refill to avoid flicker. Switching it on again does not repaint
    // the list, so Invalidate follows.
    m_listCommands.SetRedraw(FALSE);
    m_listCommands.ResetContent();
    CTkCommandCategory* pCategory = SelectedCategory();
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    for (int i = 0; pCategory != NULL && i < pCategory->m_arrDescs.GetSize(); i++) {
        CTkButtonDesc* pDesc = (CTkButtonDesc*)pCategory->m_arrDescs[i];
        // Skipped descriptors make row numbers and indexes differ: if descriptor 1 is left out,
        // descriptor 2 follows descriptor 0 in the list but still carries the data 2.
        if (pDesc == NULL || pDesc->m_nKind != 0 || !pManager->CallIsCustomizable(pDesc->m_nCmdID))
            continue;
        CString strTitle = pDesc->m_strTitle;
        int nNewLine = strTitle.Find('\n');
        if (nNewLine >= 0)
            strTitle = strTitle.Left(nNewLine);
        int nIndex = m_listCommands.AddString(strTitle);
        if (nIndex >= 0)
            m_listCommands.SetItemData(nIndex, (DWORD_PTR)i);
    }
    m_listCommands.SetRedraw(TRUE);
    m_listCommands.Invalidate();
    // The new list starts without a selection. No notification comes from this, so the button is
    // disabled and the text repainted here.
    m_listCommands.SetCurSel(-1);
    m_btnDescription.EnableWindow(FALSE);
    m_staticSelected.Invalidate();
}

CString CTkCustCommandsPage::CommandDescription(UINT nCmdID)
{
    if (nCmdID == 0)
        return CString();
    CString str = CommandString(nCmdID);
    // A command without a string gets a general text with its id, so a nonzero command can still
    // be described.
    if (str.IsEmpty())
        str.Format(TkLoadString(IDS_TK_NO_COMMAND_TEXT), (int)nCmdID);
    int nNewLine = str.Find('\n');
    return nNewLine >= 0 ? str.Left(nNewLine) : str;
}

void CTkCustCommandsPage::OnCommandChange()
{
    int nIndex = m_listCommands.GetCurSel();
    CTkButtonDesc* pDesc = nIndex >= 0 ? DescAt((int)m_listCommands.GetItemData(nIndex)) : NULL;
    CString strDescription = pDesc != NULL ? CommandDescription(pDesc->m_nCmdID) : CString();
    if (!strDescription.IsEmpty()) {
        CString strTitle;
        m_listCommands.GetText(nIndex, strTitle);
        // The tip gets its text on selection and is shown later by OnDescription, which needs no
        // lookup of its own.
        m_tip.SetTipText(strTitle, strDescription, FALSE);
    }
    // The button's enabled state also decides the colour in OnCtlColor, so it is set before the
    // static control is repainted.
    m_btnDescription.EnableWindow(!strDescription.IsEmpty());
    m_staticSelected.Invalidate();
}

void CTkCustCommandsPage::OnDescription()
{
    if (m_tip.m_hWnd == NULL)
        return;
    CRect rect;
    m_btnDescription.GetWindowRect(&rect);
    // The tip opens 50 pixels left of the button's edge and 5 below it: a button with left 200 and
    // bottom 300 puts it at (150, 305).
    m_tip.ShowTipWindow(CPoint(rect.left - 50, rect.bottom + 5), TK_TIP_INNERFRAME | TK_TIP_SHADOW, 0, 5000, FALSE);
}

HBRUSH CTkCustCommandsPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CTkResizePropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
    // The base class supplies the brush, and just the text colour of this one control is changed:
    // grey while no description is available.
    if (pWnd != NULL && pWnd->GetDlgCtrlID() == IDC_TK_SELECTED_COMMAND)
        pDC->SetTextColor(m_btnDescription.IsWindowEnabled() ? tkAfxData.clrBtnText : tkAfxData.clr3DShadow);
    return hBrush;
}

void CTkCustCommandsPage::OnCommandRemoved(UINT nCmdID)
{
    for (int i = 0; i < m_arrCategories.GetSize(); i++) {
        CTkCommandCategory* pCategory = (CTkCommandCategory*)m_arrCategories[i];
        for (int j = 0; j < pCategory->m_arrDescs.GetSize(); j++) {
            CTkButtonDesc* pDesc = (CTkButtonDesc*)pCategory->m_arrDescs[j];
            if (pDesc != NULL && pDesc->m_nCmdID == nCmdID) {
                // The pointer leaves the array before the object is deleted. Later descriptors
                // move down by one, so the rows' data is stale until OnCategoryChange refills the
                // list.
                pCategory->m_arrDescs.RemoveAt(j);
                delete pDesc;
                if (m_hWnd != NULL)
                    OnCategoryChange();
                return;
            }
        }
    }
}

BOOL CTkCustCommandsPage::GetCommandIcons(UINT nCmdID, HICON* phNormal, HICON* phDisabled, HICON* phHot)
{
    HICON hNormal = NULL, hDisabled = NULL, hHot = NULL;
    // On a miss the requested outputs are set to NULL, so a caller finds no leftover handles. A
    // NULL output pointer means that this icon is not wanted.
    if (!m_iconMap.Lookup(nCmdID, &hNormal, &hDisabled, &hHot)) {
        if (phNormal != NULL)
            *phNormal = NULL;
        if (phDisabled != NULL)
            *phDisabled = NULL;
        if (phHot != NULL)
            *phHot = NULL;
        return FALSE;
    }
    if (phNormal != NULL)
        *phNormal = CopyOf(hNormal);
    if (phDisabled != NULL)
        *phDisabled = CopyOf(hDisabled);
    if (phHot != NULL)
        *phHot = CopyOf(hHot);
    return TRUE;
}

UINT CTkCustCommandsPage::GetCommandAt(int nItemData)
{
    CTkButtonDesc* pDesc = DescAt(nItemData);
    return pDesc != NULL ? pDesc->m_nCmdID : 0;
}

BOOL CTkCustCommandsPage::BeginCommandDrag(int nItemData)
{
    CTkButtonDesc* pDesc = DescAt(nItemData);
    if (pDesc == NULL)
        return FALSE;
    HICON hNormal = NULL, hDisabled = NULL, hHot = NULL;
    // A menu entry (command 0) or a command missing from the map keeps the icons its descriptor
    // already has.
    if (pDesc->m_nCmdID != 0 && GetCommandIcons(pDesc->m_nCmdID, &hNormal, &hDisabled, &hHot)) {
        pDesc->m_iconNormal = hNormal;
        pDesc->m_iconDisabled = hDisabled;
        pDesc->m_iconHot = hHot;
    }
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    pManager->m_cbClearSelection.CallAll();
    // the descriptor stays in its category; the bar it is dropped on inserts a copy
    return pManager->DoDragDrop(this, FALSE, pDesc);
}
