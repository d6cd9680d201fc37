/*
 * Runs an edit control together with the browse button at its right, and carries out the button's
 * action. Creation or subclassing posts a message to the edit itself; when it arrives,
 * InitBrowseEdit makes the button and narrows the edit to give it room. From then on the size,
 * move, enable and show handlers keep the button in step with the edit. A press comes back through
 * OnBrowse, which picks the folder, file or menu action by m_dwBrowseStyle and then returns the
 * focus to the edit.
 */
#include "CTkBrowseEdit.h"

#include <afxdlgs.h>

#include <algorithm>

#include "CTkBrowseBtn.h"
#include "CTkBrowseDialog.h"
#include "CTkCoolMenu.h"
#include "CTkGlobalData.h"
#include "CTkPopupMenu.h"
#include "TkControlMessages.h"
#include "TkResources.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkBrowseEdit, CTkEdit)

BEGIN_MESSAGE_MAP(CTkBrowseEdit, CTkEdit)
ON_WM_CREATE()
ON_MESSAGE(TKWM_DEFERRED_INIT, OnDeferredInit)
ON_WM_WINDOWPOSCHANGING()
ON_WM_WINDOWPOSCHANGED()
ON_WM_ENABLE()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

int CTkBrowseEdit::GetBrowseButtonWidth()
{
    // Kept for the life of the process, so later changes of the system metrics do not show. With a
    // thumb of 17 and edges of 2 the width is 17 + 2 * 2 = 21.
    static const int s_cx = ::GetSystemMetrics(SM_CXHTHUMB) + 2 * ::GetSystemMetrics(SM_CXEDGE);
    return s_cx;
}

CTkBrowseEdit::CTkBrowseEdit()
    : m_nGap(::GetSystemMetrics(SM_CXEDGE)), m_bBrowsing(false), m_bOpenFileDialog(TRUE), m_nMenuID(0), m_nSubMenu(0),
      m_pDlgOwner(NULL), m_dwDlgStyle(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY), m_dwBrowseStyle(TK_BROWSE_FOLDER),
      m_nInitSequence(1), m_pFileDialog(NULL), m_pBrowseBtn(NULL)
{
    GetBrowseButtonWidth(); // measured once, before any window asks
    m_strDefExt = TkLoadString(IDS_TK_DEFAULT_EXT);
    m_strFilter = TkLoadString(IDS_TK_ALL_FILES_FILTER);
    m_strTitle = TkLoadString(IDS_TK_CHOOSE_FOLDER_NAME);
}

CTkBrowseEdit::~CTkBrowseEdit()
{
    // The button's window is a child of the edit's parent, not of the edit, so it does not go away
    // with the edit's own window and is destroyed here.
    if (m_pBrowseBtn != NULL) {
        m_pBrowseBtn->DestroyWindow();
        delete m_pBrowseBtn;
        m_pBrowseBtn = NULL;
    }
}

// Only the pointer is kept: the dialog must stay alive for as long as a file browse can use it.
// NULL goes back to the dialog built from the other fields.
void CTkBrowseEdit::SetFileDialog(CFileDialog* pFileDialog) { m_pFileDialog = pFileDialog; }
void CTkBrowseEdit::SetOpenFileDialog(BOOL bOpen) { m_bOpenFileDialog = bOpen; }
void CTkBrowseEdit::SetDefaultExt(LPCTSTR lpszExt) { m_strDefExt = lpszExt; }
void CTkBrowseEdit::SetFileName(LPCTSTR lpszFileName) { m_strFileName = lpszFileName; }
void CTkBrowseEdit::SetDlgStyle(DWORD dwFlags) { m_dwDlgStyle = dwFlags; }
void CTkBrowseEdit::SetDlgFilter(LPCTSTR lpszFilter) { m_strFilter = lpszFilter; }
void CTkBrowseEdit::SetDlgOwner(CWnd* pOwner) { m_pDlgOwner = pOwner; }
void CTkBrowseEdit::SetDlgTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }

void CTkBrowseEdit::SetBrowseStyle(DWORD dwStyle, UINT nMenuID, int nSubMenu)
{
    m_dwBrowseStyle = dwStyle;
    m_nMenuID = nMenuID;
    m_nSubMenu = nSubMenu;
}

// Numbers each request so that only the last one counts. A created window passes through
// PreSubclassWindow (1 becomes 2) and OnCreate (2 becomes 3), a subclassed one through the first
// alone. 0 means that initialisation is done.
void CTkBrowseEdit::PostDeferredInit()
{
    if (m_nInitSequence == 0)
        return;
    m_nInitSequence++;
    PostMessage(TKWM_DEFERRED_INIT, 0, (LPARAM)m_nInitSequence);
}

void CTkBrowseEdit::PreSubclassWindow()
{
    CTkEdit::PreSubclassWindow();
    PostDeferredInit();
}

int CTkBrowseEdit::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CTkEdit::OnCreate(lpcs) == -1)
        return -1;
    PostDeferredInit();
    return 0;
}

// Being posted, the message is handled after the creating call has returned, so a browse style set
// straight after creation still counts. With requests 2 and 3 in the queue, 2 fails the comparison
// and 3 runs the initialisation.
LRESULT CTkBrowseEdit::OnDeferredInit(WPARAM, LPARAM lParam)
{
    if (m_nInitSequence != 0 && lParam == (LPARAM)m_nInitSequence) {
        m_nInitSequence = 0;
        InitBrowseEdit();
    }
    return 0;
}

void CTkBrowseEdit::InitBrowseEdit()
{
    // A mix such as 3 passes this test but is refused by the button's Create, which leaves a
    // button object without a window. That is why the handlers below check both the pointer and
    // the window.
    if (m_dwBrowseStyle & (TK_BROWSE_FOLDER | TK_BROWSE_FILE | TK_BROWSE_MENU)) {
        m_pBrowseBtn = new CTkBrowseBtn;
        m_pBrowseBtn->m_nBorderGap = 0;
        m_pBrowseBtn->m_nImageGap = 0;
        m_pBrowseBtn->SetXButtonStyle(0x10, FALSE); // 3-D frame with a focus rectangle
        HIMAGELIST hList = TkLoadMaskedImageList(IDB_TK_BROWSE_GLYPHS, 11, 11, RGB(255, 0, 255));
        if (hList != NULL) {
            // ImageList_GetIcon makes an icon of its own, so the list can go at once. The arrow
            // must be in place before Create, which passes it on to the button.
            m_pBrowseBtn->m_iconArrow = ::ImageList_GetIcon(hList, 4, ILD_NORMAL);
            ::ImageList_Destroy(hList);
        }
        m_pBrowseBtn->Create(this, m_dwBrowseStyle, IDC_TK_BROWSE_BUTTON, m_nMenuID, m_nSubMenu);
        PositionBrowseButton(TRUE);
    }
    SetFont(&tkAfxData.fontMenu, TRUE);
    // An owner the caller chose before stays.
    if (m_pDlgOwner == NULL)
        m_pDlgOwner = this;
}

void CTkBrowseEdit::PositionBrowseButton(BOOL bSizeEdit)
{
    if (m_pBrowseBtn == NULL || !::IsWindow(m_pBrowseBtn->m_hWnd) || !::IsWindow(m_hWnd))
        return;
    CWnd* pParent = GetParent();
    CRect rect;
    GetWindowRect(&rect);
    if (pParent != NULL)
        pParent->ScreenToClient(&rect);
    // Setting the present rectangle again is enough, because OnWindowPosChanging narrows it on the
    // way. Each such pass takes the room off once more, so ask for it only while the edit still
    // has its full width.
    if (bSizeEdit) {
        // The size handler takes the button's room off; the moved handler places the button.
        SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                     SWP_FRAMECHANGED | SWP_NOREDRAW | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        m_pBrowseBtn->SetWindowPos(this, rect.right + m_nGap, rect.top, GetBrowseButtonWidth(), rect.Height(),
                                   SWP_FRAMECHANGED | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
    if (pParent != NULL)
        pParent->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// With a gap of 2 and a button of 21, a requested width of 200 becomes 200 - 2 - 21 = 177; the
// button then covers 179 to 200 and the pair fills the requested width. A request of 15 would give
// -8 and is held at 0. Pure moves carry SWP_NOSIZE and must stay untouched, or each would shrink
// the edit.
void CTkBrowseEdit::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CTkEdit::OnWindowPosChanging(lpwndpos);
    if (m_pBrowseBtn != NULL && ::IsWindow(m_pBrowseBtn->m_hWnd) && !(lpwndpos->flags & SWP_NOSIZE))
        lpwndpos->cx = std::max(0, lpwndpos->cx - m_nGap - GetBrowseButtonWidth());
}

void CTkBrowseEdit::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CTkEdit::OnWindowPosChanged(lpwndpos);
    PositionBrowseButton(FALSE);
}

void CTkBrowseEdit::OnEnable(BOOL bEnable)
{
    CTkEdit::OnEnable(bEnable);
    if (m_pBrowseBtn != NULL && ::IsWindow(m_pBrowseBtn->m_hWnd))
        m_pBrowseBtn->EnableWindow(bEnable);
}

void CTkBrowseEdit::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CTkEdit::OnShowWindow(bShow, nStatus);
    if (m_pBrowseBtn != NULL && ::IsWindow(m_pBrowseBtn->m_hWnd))
        m_pBrowseBtn->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CTkBrowseEdit::OnBrowse()
{
    m_bBrowsing = true;
    // A style of 0 or a mix of bits matches no case; the text is still selected and the focus set.
    switch (m_dwBrowseStyle & (TK_BROWSE_FOLDER | TK_BROWSE_FILE | TK_BROWSE_MENU)) {
    case TK_BROWSE_FOLDER:
        BrowseForDirectory();
        break;
    case TK_BROWSE_FILE:
        BrowseForFile();
        break;
    case TK_BROWSE_MENU:
        BrowsePopupMenu();
        break;
    }
    // The focus comes back while the flag still says that the browse action runs, so that an
    // in-place editor does not take the focus changes of the action for the end of its edit.
    if (::IsWindow(m_hWnd)) {
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET);
        SetFocus();
    }
    m_bBrowsing = false;
}

void CTkBrowseEdit::BrowseForDirectory()
{
    CTkBrowseDialog dlg(GetParent());
    dlg.m_strTitle = m_strTitle;
    CString strText;
    GetWindowText(strText);
    // The edit's text becomes the start folder, cut to fit the buffer with its terminating zero.
    lstrcpynA(dlg.m_szPath, strText, sizeof(dlg.m_szPath));
    if (dlg.DoModal() == IDOK && ::IsWindow(m_hWnd))
        SetWindowText(dlg.m_szPath);
}

void CTkBrowseEdit::BrowseForFile()
{
    if (m_pFileDialog != NULL) {
        if (m_pFileDialog->DoModal() == IDOK && ::IsWindow(m_hWnd))
            SetWindowText(m_pFileDialog->GetPathName());
        return;
    }
    // A pattern is no extension the dialog could append to a name typed without one.
    LPCTSTR lpszDefExt = m_strDefExt.IsEmpty() || m_strDefExt.FindOneOf("*?") >= 0 ? NULL : (LPCTSTR)m_strDefExt;
    // The dialog's record keeps its full size: the system shows its current dialog for it.
    CFileDialog dlg(m_bOpenFileDialog, lpszDefExt, m_strFileName.IsEmpty() ? NULL : (LPCTSTR)m_strFileName, m_dwDlgStyle,
                    m_strFilter, m_pDlgOwner);
    if (dlg.DoModal() == IDOK && ::IsWindow(m_hWnd))
        SetWindowText(dlg.GetPathName());
}

void CTkBrowseEdit::BrowsePopupMenu()
{
    if (m_pBrowseBtn == NULL || !::IsWindow(m_pBrowseBtn->m_hWnd))
        return;
    // Shows the button pressed for as long as the menu is open; BM_SETSTATE alone sends no click.
    m_pBrowseBtn->SendMessage(BM_SETSTATE, TRUE);
    CTkPopupMenu menu;
    CTkPopupMenu* pPopup = NULL;
    if (menu.LoadMenu(m_nMenuID))
        pPopup = menu.GetSubMenu(m_nSubMenu);
    if (pPopup != NULL && pPopup->m_hMenu != NULL) {
        // Climbs to the first window that is not a child, since that one is to receive the menu's
        // commands.
        CWnd* pOwner = this;
        while ((pOwner->GetStyle() & WS_CHILD) && pOwner->GetParent() != NULL)
            pOwner = pOwner->GetParent();
        CTkCoolMenu coolMenu;
        coolMenu.HookWindow(pOwner->m_hWnd);
        CRect rectButton;
        m_pBrowseBtn->GetWindowRect(&rectButton);
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_VERTICAL, rectButton.right, rectButton.top, pOwner,
                               &rectButton);
        coolMenu.HookWindow((HWND)NULL);
    }
    // Messages handled while the menu was open may have destroyed the button's window.
    if (::IsWindow(m_pBrowseBtn->m_hWnd))
        m_pBrowseBtn->SendMessage(BM_SETSTATE, FALSE);
}
