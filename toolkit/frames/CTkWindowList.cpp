/*
 * Runs a dialog over the children of an MDI frame. FillList stores each child's window handle as
 * item data, and the activating, saving, closing, arranging and drawing code gets its windows back
 * from there. The selection drives the rest: UpdateButtons enables the commands by its size, and
 * GetChosenWindows or Arrange turns it into windows. Saving and closing can change titles or
 * remove children, so both end in Refill, which reads the frame again. Activating ends the dialog
 * instead.
 */
#include "CTkWindowList.h"

#include <afxext.h>

#include "CTkFrameHelper.h"
#include "CTkGlobalData.h"
#include "CTkMDIFrameWnd.h"
#include "ToolkitResource.h"

namespace {
const char kPlacementSection[] = "CTkWindowList";
const UINT kButtons[] = {IDC_TK_WL_ACTIVATE, IDOK, IDC_TK_WL_SAVE, IDC_TK_WL_CLOSE,
                         IDC_TK_WL_CASCADE, IDC_TK_WL_TILE_HORZ, IDC_TK_WL_TILE_VERT, IDC_TK_WL_MINIMIZE};
} // namespace

BEGIN_MESSAGE_MAP(CTkWindowList, CTkResizeDialog)
ON_LBN_SELCHANGE(IDC_TK_WL_LIST, OnSelChange)
ON_BN_CLICKED(IDC_TK_WL_ACTIVATE, OnActivate)
ON_BN_CLICKED(IDC_TK_WL_SAVE, OnSave)
ON_BN_CLICKED(IDC_TK_WL_CLOSE, OnCloseWindows)
ON_BN_CLICKED(IDC_TK_WL_TILE_HORZ, OnTileHorz)
ON_BN_CLICKED(IDC_TK_WL_TILE_VERT, OnTileVert)
ON_BN_CLICKED(IDC_TK_WL_CASCADE, OnCascade)
ON_BN_CLICKED(IDC_TK_WL_MINIMIZE, OnMinimize)
ON_WM_DRAWITEM()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTkWindowList::CTkWindowList(CWnd* pParentFrame)
    : CTkResizeDialog(IDD_TK_WINDOW_LIST, pParentFrame, 0), m_hWndMDIClient(NULL), m_hIcon(NULL), m_pFrame(NULL),
      m_wndList(tkAfxData.clr3DFace)
{
    // With any other parent the frame stays NULL, so the list stays empty and the selection
    // commands are disabled.
    if (pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(CTkMDIFrameWnd))) {
        m_pFrame = (CTkMDIFrameWnd*)pParentFrame;
        m_hWndMDIClient = m_pFrame->m_hWndMDIClient;
    }
}

CTkWindowList::~CTkWindowList() {}

void CTkWindowList::DoDataExchange(CDataExchange* pDX)
{
    CTkResizeDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TK_WL_MINIMIZE, m_btnMinimize);
    DDX_Control(pDX, IDC_TK_WL_CASCADE, m_btnCascade);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_TK_WL_LIST, m_wndList);
    DDX_Control(pDX, IDC_TK_WL_TILE_VERT, m_btnTileVert);
    DDX_Control(pDX, IDC_TK_WL_TILE_HORZ, m_btnTileHorz);
    DDX_Control(pDX, IDC_TK_WL_SAVE, m_btnSave);
    DDX_Control(pDX, IDC_TK_WL_CLOSE, m_btnClose);
    DDX_Control(pDX, IDC_TK_WL_ACTIVATE, m_btnActivate);
}

BOOL CTkWindowList::OnInitDialog()
{
    // The base call runs the data exchange that attaches the controls, so the list and buttons can
    // be used only after it.
    CTkResizeDialog::OnInitDialog();
    // rows as high as the small icons they show
    int nHeight = (int)m_wndList.GetItemHeight(0);
    // With 16 pixel small icons a row is at least 18 high.
    if (nHeight < ::GetSystemMetrics(SM_CYSMICON) + 2)
        m_wndList.SetItemHeight(0, ::GetSystemMetrics(SM_CYSMICON) + 2);
    FillList();
    SelectActive();
    UpdateButtons();
    AnchorControl(IDC_TK_WL_LIST, NULL, CTkResizeAnchors(0, 0, 1, 1));
    for (UINT nID : kButtons)
        AnchorControl(nID, NULL, CTkResizeAnchors(1, 0, 1, 0));
    LoadPlacement(kPlacementSection);
    // LoadIcon returns a shared icon, so nothing has to destroy it.
    if (m_hIcon == NULL)
        m_hIcon = ::LoadIconA(tkAfxData.hInstance != NULL ? tkAfxData.hInstance : AfxGetResourceHandle(),
                              MAKEINTRESOURCEA(IDI_TK_WINDOW_LIST));
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);
    m_wndList.m_clrFill = tkAfxData.clrWindow;
    return TRUE;
}

void CTkWindowList::OnDestroy()
{
    SavePlacement(kPlacementSection);
    CTkResizeDialog::OnDestroy();
}

// Not a pure query: an untitled child gets its document's title as window text, so the next call
// returns at the first test.
CString CTkWindowList::GetListTitle(HWND hWnd)
{
    CString strTitle;
    if (hWnd == NULL || !::IsWindow(hWnd))
        return strTitle;
    CWnd::FromHandle(hWnd)->GetWindowText(strTitle);
    if (!strTitle.IsEmpty())
        return strTitle;
    for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        // Only windows with a permanent class library object can be views; plain child windows are
        // passed over.
        CWnd* pWnd = CWnd::FromHandlePermanent(hChild);
        if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CView)))
            continue;
        CDocument* pDoc = ((CView*)pWnd)->GetDocument();
        if (pDoc != NULL) {
            strTitle = pDoc->GetTitle();
            ::SetWindowTextA(hWnd, strTitle);
        }
        // The search ends at the first view, even one without a document; the title is then empty.
        break;
    }
    return strTitle;
}

// Without an active child the list is left empty, which is also how a frame without children ends
// up.
void CTkWindowList::FillList()
{
    m_wndList.ResetContent();
    CMDIChildWnd* pActive = m_pFrame != NULL ? m_pFrame->MDIGetActive() : NULL;
    if (pActive == NULL)
        return;
    // Siblings are walked from the bottom of the Z order to the top.
    for (HWND hWnd = ::GetWindow(pActive->m_hWnd, GW_HWNDLAST); hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDPREV)) {
        // The handle goes to the index AddString returns, so it stays with its title wherever the
        // list box inserts the row.
        int nIndex = m_wndList.AddString(GetListTitle(hWnd));
        if (nIndex >= 0)
            m_wndList.SetItemData(nIndex, (DWORD_PTR)hWnd);
    }
}

void CTkWindowList::SelectActive()
{
    int nCount = m_wndList.GetCount();
    if (nCount <= 0)
        return;
    // A first index above the last one clears the range: with 4 items, 3 and 0 deselect items 0 to
    // 3.
    m_wndList.SendMessage(LB_SELITEMRANGEEX, (WPARAM)(nCount - 1), 0);
    CMDIChildWnd* pActive = m_pFrame != NULL ? m_pFrame->MDIGetActive() : NULL;
    for (int i = 0; pActive != NULL && i < nCount; i++) {
        if ((HWND)m_wndList.GetItemData(i) == pActive->m_hWnd) {
            m_wndList.SetSel(i, TRUE);
            // The caret moves along with the selection because OnActivate asks for the current
            // item, which in a multiple-selection list is the one with the focus.
            m_wndList.SendMessage(LB_SETCARETINDEX, (WPARAM)i, FALSE);
            break;
        }
    }
}

void CTkWindowList::UpdateButtons()
{
    // GetSelCount gives a negative error value on a single-selection list; that counts as nothing
    // chosen.
    int n = m_wndList.GetSelCount();
    if (n < 0)
        n = 0;
    m_btnActivate.EnableWindow(n == 1);
    m_btnSave.EnableWindow(n >= 1);
    m_btnClose.EnableWindow(n >= 1);
    m_btnMinimize.EnableWindow(n >= 1);
    // Arranging needs two windows or more, while one is enough to save, close or minimize.
    m_btnCascade.EnableWindow(n >= 2);
    m_btnTileHorz.EnableWindow(n >= 2);
    m_btnTileVert.EnableWindow(n >= 2);
    CTkMenuBar* pBar = m_pFrame != NULL ? CTkFrameHelper::GetMenuBar(m_pFrame) : NULL;
    if (pBar != NULL && pBar->m_hWnd != NULL) {
        int nCmdShow = pBar->m_bShowMDIControls ? SW_SHOW : SW_HIDE;
        for (CButton* pButton : {&m_btnCascade, &m_btnTileVert, &m_btnTileHorz, &m_btnMinimize})
            pButton->ShowWindow(nCmdShow);
    }
}

void CTkWindowList::GetChosenWindows(CArray<HWND, HWND>& arrWindows)
{
    arrWindows.RemoveAll();
    for (int i = m_wndList.GetCount() - 1; i >= 0; i--)
        if (m_wndList.GetSel(i) > 0)
            arrWindows.Add((HWND)m_wndList.GetItemData(i));
}

void CTkWindowList::Refill()
{
    FillList();
    SelectActive();
    UpdateButtons();
}

void CTkWindowList::OnSelChange() { UpdateButtons(); }

void CTkWindowList::OnActivate()
{
    int nIndex = m_wndList.GetCurSel();
    if (nIndex < 0)
        return;
    DWORD_PTR dwData = m_wndList.GetItemData(nIndex);
    // Item data of -1 is the list box's error value, not a window handle.
    if (dwData == (DWORD_PTR)-1)
        return;
    HWND hWnd = (HWND)dwData;
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    // A minimized child is restored first, as activation alone would leave it an icon.
    if (::GetWindowPlacement(hWnd, &wp) && wp.showCmd == SW_SHOWMINIMIZED)
        ::ShowWindow(hWnd, SW_RESTORE);
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)hWnd, 0);
    OnOK();
}

void CTkWindowList::OnSave()
{
    CArray<HWND, HWND> arrWindows;
    GetChosenWindows(arrWindows);
    for (int i = 0; i < arrWindows.GetSize(); i++) {
        CWnd* pWnd = CWnd::FromHandlePermanent(arrWindows[i]);
        // The handle must belong to a permanent frame object before the cast below is valid.
        if (arrWindows[i] == NULL || pWnd == NULL || !pWnd->IsFrameWnd())
            continue;
        CDocument* pDoc = ((CFrameWnd*)pWnd)->GetActiveDocument();
        if (pDoc != NULL)
            pDoc->SaveModified();
    }
    Refill();
}

void CTkWindowList::OnCloseWindows()
{
    CArray<HWND, HWND> arrWindows;
    // The handles are collected before the first close, so the loop does not depend on the list.
    GetChosenWindows(arrWindows);
    for (int i = 0; i < arrWindows.GetSize(); i++)
        if (::IsWindow(arrWindows[i]))
            ::SendMessageA(arrWindows[i], WM_CLOSE, 0, 0);
    Refill();
}

// nMessage 0 stands for minimizing: chosen windows are minimized, the others keep their state, and
// a cascade is sent. With another message the unchosen windows are minimized first, which keeps
// them out of the tiling or cascade. The client's drawing is locked meanwhile; only one window can
// be locked at a time, so the lock has to be released at the end.
void CTkWindowList::Arrange(UINT nMessage, WPARAM wParam)
{
    int nCount = m_wndList.GetCount();
    if (nCount <= 0)
        return;
    ::LockWindowUpdate(m_hWndMDIClient);
    for (int i = nCount - 1; i >= 0; i--) {
        HWND hWnd = (HWND)m_wndList.GetItemData(i);
        if (nMessage == 0) {
            // minimize: only the chosen ones
            if (m_wndList.GetSel(i) > 0)
                ::ShowWindow(hWnd, SW_MINIMIZE);
        } else {
            ::ShowWindow(hWnd, m_wndList.GetSel(i) > 0 ? SW_RESTORE : SW_MINIMIZE);
        }
    }
    ::SendMessageA(m_hWndMDIClient, nMessage != 0 ? nMessage : WM_MDICASCADE, wParam, 0);
    ::LockWindowUpdate(NULL);
}

void CTkWindowList::OnTileHorz() { Arrange(WM_MDITILE, MDITILE_HORIZONTAL); }

void CTkWindowList::OnTileVert() { Arrange(WM_MDITILE, MDITILE_VERTICAL); }

void CTkWindowList::OnCascade() { Arrange(WM_MDICASCADE, 0); }

void CTkWindowList::OnMinimize() { Arrange(0, 0); }

// Draws one list row; other controls go to the base class. With 16 pixel icons the icon covers 2
// to 18 from the row's left edge, the background starts at 19 and the text at 20.
void CTkWindowList::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS)
{
    if (nIDCtl != IDC_TK_WL_LIST) {
        CTkResizeDialog::OnDrawItem(nIDCtl, lpDIS);
        return;
    }
    // An empty list box sends -1 when only its focus is to be drawn.
    if ((int)lpDIS->itemID == -1)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    int nSaved = pDC->SaveDC();
    BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    COLORREF clrBack = ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF clrText = ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const int cxIcon = ::GetSystemMetrics(SM_CXSMICON), cyIcon = ::GetSystemMetrics(SM_CYSMICON);
    CRect rcText = lpDIS->rcItem;
    rcText.left += cxIcon + 3;
    if (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))
        pDC->FillSolidRect(rcText, clrBack);
    // DrawFocusRect inverts pixels, so a second call on the same rectangle removes the frame when
    // the focus leaves.
    if (lpDIS->itemAction & ODA_FOCUS)
        pDC->DrawFocusRect(rcText);
    CString strText;
    m_wndList.GetText((int)lpDIS->itemID, strText);
    CRect rcDraw = lpDIS->rcItem;
    rcDraw.left += cxIcon + 4;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(clrText);
    pDC->DrawText(strText, rcDraw, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    HWND hWnd = (HWND)lpDIS->itemData;
    HICON hIcon = CTkMDIFrameWnd::GetSmallIcon(hWnd);
    if (hIcon == NULL)
        hIcon = ::LoadIcon(NULL, IDI_WINLOGO);
    ::DrawIconEx(lpDIS->hDC, lpDIS->rcItem.left + 2, lpDIS->rcItem.top, hIcon, cxIcon, cyIcon, 0, NULL, DI_NORMAL);
    // Puts back the text colour and background mode, since the context belongs to the list box.
    pDC->RestoreDC(nSaved);
}
