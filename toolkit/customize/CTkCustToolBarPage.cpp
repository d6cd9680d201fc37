/*
 * Shows the known bars as a check list and turns ticks and buttons into calls on the frame, the
 * manager's hooks or the callbacks in a bar's record. A row's item data indexes m_arrBars. While
 * the window lives, records are appended or blanked but not removed, so the indexes hold when rows
 * go. The handlers for New, Rename and Delete leave the list to the manager's notifications:
 * OnBarAdded, OnBarRenamed and OnBarDestroyed bring it up to date. The existing bars are collected
 * first, then the page registers for changes.
 */
#include "CTkCustToolBarPage.h"

#include <afxpriv.h>

#include "CTkCustomizeContext.h"
#include "CTkGlobalData.h"
#include "CTkToolBarNameDlg.h"
#include "TkMessageBox.h"
#include "ToolkitResource.h"
#include "TkResources.h"

namespace {

const char kPlacementSection[] = "CTkCustToolBarPage";

// These plain functions turn the manager's callbacks into member calls. The void pointer has to be
// the CTkCustToolBarPage pointer given at registration.
void AddBarEntry(void* pPage, TK_BARINFO* pInfo) { static_cast<CTkCustToolBarPage*>(pPage)->AddBar(pInfo); }
void BarAddedEntry(void* pPage, TK_BARINFO* pInfo) { static_cast<CTkCustToolBarPage*>(pPage)->OnBarAdded(pInfo); }
void BarShownEntry(void* pPage, CControlBar* pBar, BOOL bVisible)
{
    static_cast<CTkCustToolBarPage*>(pPage)->OnBarShown(pBar, bVisible);
}
void BarRenamedEntry(void* pPage, CControlBar* pBar, LPCTSTR lpszText)
{
    static_cast<CTkCustToolBarPage*>(pPage)->OnBarRenamed(pBar, lpszText);
}
void BarDestroyedEntry(void* pPage, CControlBar* pBar) { static_cast<CTkCustToolBarPage*>(pPage)->OnBarDestroyed(pBar); }

BOOL HasCallback(const TK_CALLBACK& cb) { return !cb.IsEmpty(); }

} // namespace

BEGIN_MESSAGE_MAP(CTkCustToolBarPage, CTkResizePropertyPage)
ON_CONTROL(CLBN_CHKCHANGE, IDC_TK_BAR_LIST, OnCheckChange)
ON_BN_CLICKED(IDC_TK_BAR_NEW, OnNew)
ON_LBN_SELCHANGE(IDC_TK_BAR_LIST, OnSelChange)
ON_BN_CLICKED(IDC_TK_BAR_RENAME, OnRename)
ON_BN_CLICKED(IDC_TK_BAR_DELETE, OnDelete)
ON_BN_CLICKED(IDC_TK_BAR_RESET, OnReset)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTkCustToolBarPage::CTkCustToolBarPage(CTkCustomizeContext* pContext)
    : CTkResizePropertyPage(IDD_TK_CUST_TOOLBARS), m_pContext(pContext), m_listBars(IDB_TK_CHECKBOXES)
{
}

// The page may also go without its window having been destroyed first, so the destructor
// unregisters as well as OnDestroy.
CTkCustToolBarPage::~CTkCustToolBarPage() { CTkCustomizeManager::Instance()->UnregisterAll(this); }

// NULL without a context. OnNew then does nothing, and OnCheckChange leaves the bar alone.
CFrameWnd* CTkCustToolBarPage::GetFrame() const { return m_pContext != NULL ? m_pContext->m_pFrame : NULL; }

void CTkCustToolBarPage::DoDataExchange(CDataExchange* pDX)
{
    CTkResizePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TK_BAR_LIST, m_listBars);
    DDX_Control(pDX, IDC_TK_BAR_RESET, m_btnReset);
    DDX_Control(pDX, IDC_TK_BAR_RENAME, m_btnRename);
    DDX_Control(pDX, IDC_TK_BAR_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_TK_BAR_NEW, m_btnNew);
}

BOOL CTkCustToolBarPage::OnInitDialog()
{
    CTkResizePropertyPage::OnInitDialog();
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    // Without a hook that creates bars there is nothing the button could do.
    m_btnNew.EnableWindow(!pManager->m_hookCreateBar.IsEmpty());

    m_listBars.ResetContent();
    // List and array are emptied together, since the rows index the array.
    m_arrBars.RemoveAll();
    // The page sends out a callback of its own, through which bars are reported to AddBar. It
    // lives on the stack, so it may be used during CallAll and not kept.
    TK_CALLBACK requester(AddBarEntry, this);
    pManager->m_cbBars.CallAll<TK_CALLBACK*>(&requester);
    // Selects the first row. In an empty list this disables Reset, Rename and Delete.
    UpdateButtons(0);
    pManager->m_cbBarAdded.Register(BarAddedEntry, this);
    pManager->m_cbBarShown.Register(BarShownEntry, this);
    pManager->m_cbBarRenamed.Register(BarRenamedEntry, this);
    pManager->m_cbBarDestroyed.Register(BarDestroyedEntry, this);

    AnchorControl(IDC_TK_BAR_LIST, NULL, CTkResizeAnchors(0, 0, 1, 1));
    for (UINT nID : {IDC_TK_BAR_NEW, IDC_TK_BAR_RENAME, IDC_TK_BAR_DELETE, IDC_TK_BAR_RESET})
        AnchorControl(nID, NULL, CTkResizeAnchors(1, 0, 1, 0));
    AutoLoadPlacement(kPlacementSection);
    // FALSE keeps Windows from setting the focus to the dialog's default control.
    return FALSE;
}

void CTkCustToolBarPage::OnDestroy()
{
    CTkResizePropertyPage::OnDestroy();
    // From here on no notification reaches a page whose list has no window.
    CTkCustomizeManager::Instance()->UnregisterAll(this);
}

int CTkCustToolBarPage::AddBar(TK_BARINFO* pInfo)
{
    if (pInfo == NULL || pInfo->pBar == NULL || m_listBars.m_hWnd == NULL)
        return -1;
    // The array holds its own copy of the record, so pInfo is not needed after the call. The
    // position returned here becomes the row's data.
    int nRecord = (int)m_arrBars.Add(*pInfo);
    CString strTitle;
    if (pInfo->pBar->m_hWnd != NULL)
        pInfo->pBar->GetWindowText(strTitle);
    if (strTitle.IsEmpty())
        strTitle = TkLoadString(IDS_TK_TOOLBAR);
    int nIndex = m_listBars.AddString(strTitle);
    if (nIndex < 0)
        return -1;
    m_listBars.SetItemData(nIndex, (DWORD_PTR)nRecord);
    // A bar that has no window yet counts as hidden.
    m_listBars.SetCheck(nIndex, pInfo->pBar->m_hWnd != NULL && pInfo->pBar->IsVisible() ? 1 : 0);
    return nIndex;
}

int CTkCustToolBarPage::FindBarItem(CControlBar* pBar)
{
    if (pBar == NULL || m_listBars.m_hWnd == NULL)
        return -1;
    // The search goes through the rows and returns a row index, not a record index. A record whose
    // row was deleted is therefore not found.
    int nCount = m_listBars.GetCount();
    for (int i = 0; i < nCount; i++) {
        int nRecord = (int)m_listBars.GetItemData(i);
        if (nRecord >= 0 && nRecord < m_arrBars.GetSize() && m_arrBars[nRecord].pBar == pBar)
            return i;
    }
    return -1;
}

// The pointer leads into m_arrBars itself and holds until the array grows.
TK_BARINFO* CTkCustToolBarPage::SelectedRecord()
{
    int nIndex = m_listBars.GetCurSel();
    if (nIndex < 0)
        return NULL;
    int nRecord = (int)m_listBars.GetItemData(nIndex);
    return nRecord >= 0 && nRecord < m_arrBars.GetSize() ? &m_arrBars[nRecord] : NULL;
}

// Selects the given row as well as setting the buttons. An index outside the list, such as -1,
// leaves the selection alone and disables the three buttons. SetCurSel sends no notification, so
// OnSelChange is not entered again.
void CTkCustToolBarPage::UpdateButtons(int nIndex)
{
    if (m_listBars.m_hWnd == NULL)
        return;
    TK_BARINFO* pInfo = NULL;
    if (nIndex >= 0 && nIndex < m_listBars.GetCount() && m_listBars.SetCurSel(nIndex) != LB_ERR)
        pInfo = SelectedRecord();
    m_btnReset.EnableWindow(pInfo != NULL && HasCallback(pInfo->cbReset));
    m_btnRename.EnableWindow(pInfo != NULL && HasCallback(pInfo->cbRename));
    m_btnDelete.EnableWindow(pInfo != NULL && HasCallback(pInfo->cbDelete));
}

void CTkCustToolBarPage::OnSelChange() { UpdateButtons(m_listBars.GetCurSel()); }

void CTkCustToolBarPage::OnCheckChange()
{
    int nIndex = m_listBars.GetCurSel();
    TK_BARINFO* pInfo = SelectedRecord();
    if (pInfo == NULL)
        return;
    int nCheck = m_listBars.GetCheck(nIndex);
    // The list has already flipped the check when this message arrives, so the opposite value
    // restores it: an unticked box reads 0 and is set back to 1.
    if (!pInfo->bCanHide) {
        // this bar stays as it is
        m_listBars.SetCheck(nIndex, nCheck ? 0 : 1);
        return;
    }
    CFrameWnd* pFrame = GetFrame();
    // FALSE asks for the change without delay. If it is reported back through OnBarShown, the
    // check already agrees and nothing more happens.
    if (pFrame != NULL && pInfo->pBar->m_hWnd != NULL)
        pFrame->ShowControlBar(pInfo->pBar, nCheck != 0, FALSE);
}

void CTkCustToolBarPage::OnNew()
{
    CFrameWnd* pFrame = GetFrame();
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    if (pFrame == NULL || pManager->m_hookCreateBar.IsEmpty())
        return;
    CTkToolBarNameDlg dlg(pFrame, this);
    if (dlg.DoModal() != IDOK)
        return;
    TK_NEWBAR newBar;
    newBar.nID = dlg.m_nBarID;
    newBar.strTitle = dlg.m_strName;
    newBar.pFrame = pFrame;
    // newBar carries the request in and the result out: pBar is read after the call, and a bar
    // that was not created is not placed.
    pManager->m_hookCreateBar.Call<void, TK_NEWBAR*>(&newBar);
    if (newBar.pBar != NULL && !pManager->m_hookPlaceBar.IsEmpty())
        pManager->m_hookPlaceBar.Call<void, CFrameWnd*, CControlBar*>(pFrame, newBar.pBar);
}

void CTkCustToolBarPage::OnRename()
{
    int nIndex = m_listBars.GetCurSel();
    TK_BARINFO* pInfo = SelectedRecord();
    if (pInfo != NULL && HasCallback(pInfo->cbRename) && pInfo->pBar->m_hWnd != NULL) {
        // The callback is copied before use, so the call does not run on a record that may change
        // meanwhile.
        TK_CALLBACK cbRename = pInfo->cbRename;
        CTkToolBarNameDlg dlg(GetFrame(), this);
        pInfo->pBar->GetWindowText(dlg.m_strName);
        if (dlg.DoModal() == IDOK)
            cbRename.Call<void, const CString&>(dlg.m_strName);
        // the item was replaced by the new title: find it again
        nIndex = FindBarItem(pInfo->pBar);
    }
    // The focus returns to the list after the dialog, and the bar's row is selected again even if
    // the dialog was cancelled.
    m_listBars.SetFocus();
    UpdateButtons(nIndex);
}

void CTkCustToolBarPage::OnDelete()
{
    TK_BARINFO* pInfo = SelectedRecord();
    if (pInfo == NULL || !HasCallback(pInfo->cbDelete))
        return;
    CString strTitle;
    // The question uses the row's text, which has the general title for a bar without one.
    m_listBars.GetText(m_listBars.GetCurSel(), strTitle);
    CString strText;
    strText.Format(TkLoadString(IDS_TK_ASK_DELETE_BAR), (LPCTSTR)strTitle);
    CWinApp* pApp = AfxGetApp();
    if (TkMessageBox(m_hWnd, strText, pApp != NULL ? pApp->m_pszAppName : NULL, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
        // Deleting the bar can lead to OnBarDestroyed, which blanks this record while the callback
        // is still running. The copy outlives that.
        TK_CALLBACK cbDelete = pInfo->cbDelete;
        cbDelete.Call<void>();
    }
}

void CTkCustToolBarPage::OnReset()
{
    TK_BARINFO* pInfo = SelectedRecord();
    if (pInfo != NULL && HasCallback(pInfo->cbReset)) {
        TK_CALLBACK cbReset = pInfo->cbReset;
        cbReset.Call<void>();
    }
}

// ---- entries of the customize manager's lists ----------------------------------------------------

void CTkCustToolBarPage::OnBarAdded(TK_BARINFO* pInfo)
{
    int nIndex = AddBar(pInfo);
    if (nIndex < 0)
        return;
    // A new bar is ticked even if AddBar found it not visible yet.
    m_listBars.SetCheck(nIndex, 1);
    UpdateButtons(nIndex);
}

void CTkCustToolBarPage::OnBarShown(CControlBar* pBar, BOOL bVisible)
{
    int nIndex = FindBarItem(pBar);
    // Both sides are reduced to true or false before comparing, as a BOOL may be any nonzero
    // value. An unknown bar or a matching check ends the call, which also stops echoes of the
    // page's own changes.
    if (nIndex < 0 || (m_listBars.GetCheck(nIndex) != 0) == (bVisible != 0))
        return;
    m_listBars.SetCheck(nIndex, bVisible ? 1 : 0);
    // A floating bar sits in a small frame of its own, which would stay on screen empty if just
    // the bar were hidden.
    if (!bVisible && (pBar->GetBarStyle() & CBRS_FLOATING)) {
        CFrameWnd* pFloat = pBar->GetParentFrame();
        if (pFloat != NULL)
            pFloat->ShowWindow(SW_HIDE);
    }
    CWnd* pParentFrame = pBar->GetParentFrame();
    // Posted, not sent, so that the frame updates its command states after the current message is
    // done.
    if (pParentFrame != NULL)
        pParentFrame->PostMessage(WM_IDLEUPDATECMDUI);
}

void CTkCustToolBarPage::OnBarRenamed(CControlBar* pBar, LPCTSTR lpszText)
{
    int nIndex = FindBarItem(pBar);
    if (nIndex < 0)
        return;
    // A list box cannot change a row's text, so the row is deleted and inserted anew. Data, check
    // and selection are read first because they go with the old row.
    DWORD_PTR dwData = m_listBars.GetItemData(nIndex);
    int nCheck = m_listBars.GetCheck(nIndex);
    BOOL bSelected = m_listBars.GetCurSel() == nIndex;
    m_listBars.DeleteString(nIndex);
    CString strTitle = lpszText != NULL ? lpszText : "";
    if (strTitle.IsEmpty())
        strTitle = TkLoadString(IDS_TK_TOOLBAR);
    // InsertString keeps the given position even in a sorted list, so a renamed bar stays where it
    // was.
    int nNew = m_listBars.InsertString(nIndex, strTitle);
    if (nNew < 0)
        return;
    m_listBars.SetItemData(nNew, dwData);
    m_listBars.SetCheck(nNew, nCheck);
    if (bSelected)
        m_listBars.SetCurSel(nNew);
}

void CTkCustToolBarPage::OnBarDestroyed(CControlBar* pBar)
{
    int nIndex = FindBarItem(pBar);
    if (nIndex < 0)
        return;
    // Read before the deletion, because deleting the selected row clears the selection.
    int nSelected = m_listBars.GetCurSel();
    m_listBars.DeleteString(nIndex);
    int nRecord = 0;
    for (int i = 0; i < m_arrBars.GetSize(); i++) {
        if (m_arrBars[i].pBar == pBar)
            nRecord = i;
    }
    // the record stays (the list's data indexes the array) but no longer names the bar
    if (nRecord < m_arrBars.GetSize() && m_arrBars[nRecord].pBar == pBar)
        m_arrBars[nRecord] = TK_BARINFO();
    // Keeps the same bar selected, or a neighbour of the deleted one. Of four rows with 3
    // selected, deleting row 1 gives 2, the same bar; deleting row 3 also gives 2, now the last
    // row. With row 1 both selected and deleted, 1 stays and means the next bar.
    if (nSelected > nIndex || nSelected >= m_listBars.GetCount())
        nSelected--;
    // If nothing was selected but rows remain, the first is taken. An empty list passes -1, which
    // disables the buttons.
    UpdateButtons(nSelected < 0 && m_listBars.GetCount() > 0 ? 0 : nSelected);
}
