/*
 * Wraps the system's property sheet in a window object that runs modeless through Create or
 * modally through DoModal. Pages gather in m_pages, and BuildPropPageArray copies their
 * descriptions into m_psh just before PropertySheetA reads it; once the window exists, changes go
 * to it as PSM messages. Both ways make a modeless system sheet, but DoModal disables the owner
 * and runs a message loop until ContinueModal says stop. The handlers leave the button that ended
 * the sheet in m_nModalResult.
 */
#include "afxwin.h"
#include "afxcmn.h"
#include "afxdlgs.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
ON_WM_CLOSE()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

namespace {

// The ids of the standard buttons and the tab control of a sheet.
const int kStandardButtons[] = {IDOK, IDCANCEL, 0x3021 /* Apply Now */, IDHELP};
const int kTabControl = 0x3020;

// Gives a modeless sheet the window style it was created with: the sheet's template arrives
// here before the window is made.
int CALLBACK SheetCallback(HWND, UINT message, LPARAM lParam)
{
    if (message != PSCB_PRECREATE || lParam == 0)
        return 0;
    // No window exists yet to look the object up by, so it is taken from the creation hook that
    // Create set for this thread.
    CWnd* pWnd = AfxGetThreadState()->m_pWndInit;
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
        return 0;
    CPropertySheet* pSheet = (CPropertySheet*)pWnd;
    // The mark for "no style asked for", which CommonConstruct sets and Create restores when it is
    // done.
    if (pSheet->m_dwCreateStyle == (DWORD)-1)
        return 0;
    // an extended template begins with 1, 0xFFFF; its styles follow its help id
    WORD* pw = (WORD*)lParam;
    if (pw[0] == 1 && pw[1] == 0xFFFF) {
        // Counted in bytes, the help id is at 4, the extended style at 8 and the style at 12. The
        // plain template below has the two styles the other way round.
        DWORD* pdw = (DWORD*)(pw + 2);
        pdw[1] = pSheet->m_dwCreateExStyle; // after the help id
        pdw[2] = pSheet->m_dwCreateStyle;
    } else {
        DLGTEMPLATE* pTemplate = (DLGTEMPLATE*)lParam;
        pTemplate->style = pSheet->m_dwCreateStyle;
        pTemplate->dwExtendedStyle = pSheet->m_dwCreateExStyle;
    }
    return 0;
}

} // namespace

CPropertySheet::CPropertySheet() { CommonConstruct(NULL, 0); }

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) { Construct(nIDCaption, pParentWnd, iSelectPage); }

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    Construct(pszCaption, pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    // Comes first, because it resets the fields to their defaults; the caption is filled in
    // afterwards.
    CommonConstruct(pParentWnd, iSelectPage);
    AfxLoadString(nIDCaption, m_strCaption);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption = pszCaption != NULL ? pszCaption : "";
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    memset(&m_psh, 0, sizeof(m_psh));
    m_psh.dwSize = sizeof(m_psh);
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    // the "Hilfe" button while the program has help (a sheet that wants none clears the flag)
    if (AfxHelpEnabled())
        m_psh.dwFlags |= PSH_HASHELP;
    // Only a starting value: SetActivePage can still change it until the window is made.
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
    m_bStacked = TRUE;
    m_bModeless = FALSE;
    m_dwCreateStyle = (DWORD)-1;
    m_dwCreateExStyle = 0;
}

CPropertySheet::~CPropertySheet()
{
    // The array belongs to the sheet. The page objects in m_pages are not deleted here; they stay
    // with whoever added them.
    delete[] (PROPSHEETPAGEA*)m_psh.ppsp;
    m_psh.ppsp = NULL;
}

// Runs at each Create and DoModal, so pages and caption changed since the last showing are picked
// up.
void CPropertySheet::BuildPropPageArray()
{
    delete[] (PROPSHEETPAGEA*)m_psh.ppsp;
    m_psh.ppsp = NULL;
    INT_PTR nPages = m_pages.GetSize();
    PROPSHEETPAGEA* ppsp = new PROPSHEETPAGEA[nPages > 0 ? nPages : 1];
    // Each copy keeps the page's lParam, by which the page's dialog procedure finds its object
    // again.
    for (INT_PTR i = 0; i < nPages; i++)
        ppsp[i] = GetPage((int)i)->m_psp;
    m_psh.ppsp = ppsp;
    m_psh.nPages = (UINT)nPages;
    m_psh.dwFlags |= PSH_PROPSHEETPAGE;
    // Points into the string's own buffer, so it must be set again after the caption changes and
    // before PropertySheetA reads it.
    m_psh.pszCaption = m_strCaption;
    if (m_psh.hInstance == NULL)
        m_psh.hInstance = AfxGetResourceHandle();
}

// ---- pages -------------------------------------------------------------------------------------

int CPropertySheet::GetPageCount() const { return (int)m_pages.GetSize(); }

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    if (nPage < 0 || nPage >= m_pages.GetSize())
        return NULL;
    return (CPropertyPage*)m_pages[nPage];
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage)
{
    for (int i = 0; i < (int)m_pages.GetSize(); i++) {
        if (m_pages[i] == pPage)
            return i;
    }
    // Callers can pass this on: SetActivePage refuses a negative index, and RemovePage tests for
    // it.
    return -1;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (pPage == NULL)
        return;
    // Entered in the list before the window is told; the failure paths below take this last entry
    // out again, so list and sheet keep the same pages.
    m_pages.Add(pPage);
    if (m_hWnd == NULL)
        return;
    // the sheet exists: the page joins it at once
    PROPSHEETPAGEA psp = pPage->m_psp;
    HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&psp);
    if (hPage == NULL) {
        m_pages.RemoveAt(m_pages.GetSize() - 1);
        AfxThrowMemoryException();
    }
    // Once the message succeeds the sheet owns the page handle; after a failure it is still ours
    // to destroy.
    if (!SendMessage(PSM_ADDPAGE, 0, (LPARAM)hPage)) {
        ::DestroyPropertySheetPage(hPage);
        m_pages.RemoveAt(m_pages.GetSize() - 1);
        AfxThrowMemoryException();
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    int nPage = GetPageIndex(pPage);
    if (nPage >= 0)
        RemovePage(nPage);
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= m_pages.GetSize())
        return;
    // The window is told while the index still means the same page in both places.
    if (m_hWnd != NULL)
        SendMessage(PSM_REMOVEPAGE, (WPARAM)nPage);
    m_pages.RemoveAt(nPage);
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    if (m_hWnd == NULL)
        return NULL;
    // the control has no object of its own: the wrapper adds no data to CWnd
    return (CTabCtrl*)CWnd::FromHandle((HWND)::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0));
}

int CPropertySheet::GetActiveIndex() const
{
    // Before creation the answer is the page the sheet will open with; later the tab control's
    // selection counts, or -1 without a tab control.
    if (m_hWnd == NULL)
        return (int)m_psh.nStartPage;
    HWND hTab = (HWND)::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0);
    return hTab != NULL ? (int)::SendMessageA(hTab, TCM_GETCURSEL, 0, 0) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    if (m_hWnd != NULL) {
        // the page whose window the sheet shows
        HWND hPage = (HWND)::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0);
        for (INT_PTR i = 0; i < m_pages.GetSize(); i++) {
            CPropertyPage* pPage = (CPropertyPage*)m_pages[i];
            // A page not yet shown has no window either, so without the NULL test it would match a
            // sheet that has no current page.
            if (hPage != NULL && pPage->m_hWnd == hPage)
                return pPage;
        }
    }
    return GetPage(GetActiveIndex());
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= m_pages.GetSize())
        return FALSE;
    // Without a window the choice is only noted, and the sheet opens on that page.
    if (m_hWnd == NULL) {
        m_psh.nStartPage = (UINT)nPage;
        return TRUE;
    }
    return SendMessage(PSM_SETCURSEL, (WPARAM)nPage, 0) != 0;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    m_strCaption = lpszText != NULL ? lpszText : "";
    // Only the PSH_PROPTITLE bit is taken from nStyle; the other flags of the sheet stay as they
    // are.
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
    if (m_hWnd != NULL)
        SendMessage(PSM_SETTITLEA, nStyle, (LPARAM)(LPCTSTR)m_strCaption);
}

// PropertySheetA reads the flag, so it has to be set before Create or DoModal.
void CPropertySheet::SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    // Posted, not sent, so a page can call this while it is being activated and the buttons change
    // after the switch is finished.
    if (m_hWnd != NULL)
        PostMessage(PSM_SETWIZBUTTONS, 0, (LPARAM)dwFlags);
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText)
{
    if (m_hWnd != NULL)
        SendMessage(PSM_SETFINISHTEXTA, 0, (LPARAM)lpszText);
}

// OnInitDialog reads this while the sheet starts, so a later call does not change the tabs on
// screen.
void CPropertySheet::EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked; }

// ---- creation and the modal loop -----------------------------------------------------------------

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    if (dwStyle == (DWORD)-1) {
        dwStyle = DS_MODALFRAME | DS_3DLOOK | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION;
        // A wizard gets no system menu and therefore no close box.
        if (!IsWizard())
            dwStyle |= WS_SYSMENU;
    }
    // Kept for SheetCallback, which writes both styles into the template while PropertySheetA
    // runs.
    m_dwCreateStyle = dwStyle;
    m_dwCreateExStyle = dwExStyle;
    AfxInitCommonControls();
    BuildPropPageArray();
    m_bModeless = TRUE;
    m_psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
    m_psh.pfnCallback = &SheetCallback;
    m_psh.hwndParent = pParentWnd->GetSafeHwnd();
    // Ties the window that PropertySheetA creates to this object; the hook must be taken off right
    // after the call.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::PropertySheetA(&m_psh);
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // Callback and style serve this one creation, and a later DoModal must not find them.
    m_psh.dwFlags &= ~PSH_USECALLBACK;
    m_dwCreateStyle = (DWORD)-1;
    // PropertySheetA reports failure as -1, so testing for NULL alone is not enough.
    return hWnd != NULL && hWnd != (HWND)-1;
}

INT_PTR CPropertySheet::DoModal()
{
    AfxInitCommonControls();
    BuildPropPageArray();
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->EnableModeless(FALSE);

    // the owner (never a child window) is disabled while the sheet runs
    HWND hWndTop = NULL;
    HWND hWndParent = AfxGetSafeOwner(m_pParentWnd, &hWndTop);
    m_psh.hwndParent = hWndParent;
    BOOL bEnableParent = FALSE;
    if (hWndParent != NULL && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        // Remembered, so an owner that was disabled beforehand is not enabled at the end.
        bEnableParent = TRUE;
    }
    HWND hWndCapture = ::GetCapture();
    // Ends a drag or menu that still holds the mouse, which would otherwise keep the input from
    // the sheet.
    if (hWndCapture != NULL)
        ::SendMessageA(hWndCapture, WM_CANCELMODE, 0, 0);

    // a modeless sheet in a loop of its own
    m_nModalResult = 0;
    // Set before the window is made: an EndDialog during OnInitDialog clears it again, and the
    // test after creation then skips the loop and returns the stored result.
    m_nFlags |= WF_CONTINUEMODAL;
    AfxHookWindowCreate(this);
    m_psh.dwFlags |= PSH_MODELESS;
    HWND hWnd = (HWND)::PropertySheetA(&m_psh);
    // Only the system is told that the sheet is modeless. m_bModeless stays as it was, so
    // OnInitDialog keeps the buttons of a modal sheet.
    m_psh.dwFlags &= ~PSH_MODELESS;
    AfxUnhookWindowCreate();
    // The answer when the sheet could not be created.
    INT_PTR nResult = -1;
    if (hWnd == NULL || hWnd == (HWND)-1) {
        m_nFlags &= ~WF_CONTINUEMODAL;
    } else {
        nResult = m_nModalResult;
        if (ContinueModal()) {
            DWORD dwFlags = MLF_SHOWONIDLE;
            if (GetStyle() & DS_NOIDLEMSG)
                dwFlags |= MLF_NOIDLEMSG;
            nResult = RunModalLoop(dwFlags);
        }
        // hidden before the owner is enabled, so the owner becomes the active window
        if (m_hWnd != NULL)
            SetWindowPos(NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    // AfxGetSafeOwner may have disabled the top-level window as well, which it reports through
    // hWndTop.
    if (hWndTop != NULL)
        ::EnableWindow(hWndTop, TRUE);
    if (hWndParent != NULL && m_hWnd != NULL && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    // Comes after the owner is enabled; destroying the sheet earlier could let another program's
    // window come to the front.
    DestroyWindow();
    if (pApp != NULL)
        pApp->EnableModeless(TRUE);
    return nResult;
}

BOOL CPropertySheet::ContinueModal()
{
    // RunModalLoop asks this between messages, so the sheet can end without anyone calling
    // EndModalLoop.
    if (!CWnd::ContinueModal())
        return FALSE; // EndModalLoop
    // OK and Cancel leave a modeless sheet without a current page
    return m_hWnd != NULL && SendMessage(PSM_GETCURRENTPAGEHWND) != 0;
}

void CPropertySheet::EndDialog(int nEndID)
{
    // A modeless sheet has no loop to stop, so its window is destroyed at once; a modal one stays
    // until DoModal has cleaned up.
    m_nModalResult = nEndID;
    if (m_bModeless)
        DestroyWindow();
    else
        EndModalLoop(nEndID);
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

LRESULT CPropertySheet::OnCommandHelp(WPARAM wParam, LPARAM lParam)
{
    // the sheet's help is its active page's
    CPropertyPage* pPage = GetActivePage();
    // A page's window is made only when it is needed, so the object alone is not enough to send
    // to.
    if (pPage == NULL || pPage->m_hWnd == NULL)
        return FALSE;
    return pPage->SendMessage(WM_COMMANDHELP, wParam, lParam);
}

BOOL CPropertySheet::OnInitDialog()
{
    // one scrolling row of tabs when stacked tabs are not wanted
    HWND hTab = ::GetDlgItem(m_hWnd, kTabControl);
    if (!m_bStacked && hTab != NULL)
        CWnd::ModifyStyle(hTab, TCS_MULTILINE, TCS_SINGLELINE, 0);
    // the sheet's own initialisation (pages, tabs, buttons)
    BOOL bResult = (BOOL)Default();
    if (m_bModeless && !IsWizard()) {
        // a modeless sheet has no standard buttons: the window ends above them
        CRect rectWnd;
        GetWindowRect(&rectWnd);
        HWND hOK = ::GetDlgItem(m_hWnd, IDOK);
        if (hOK != NULL) {
            CRect rectButton;
            ::GetWindowRect(hOK, &rectButton);
            // Both values are screen coordinates: with the window's top at 100 and the button's at
            // 400, the new height is 300. The width stays.
            SetWindowPos(NULL, 0, 0, rectWnd.Width(), rectButton.top - rectWnd.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        for (int nID : kStandardButtons) {
            HWND hButton = ::GetDlgItem(m_hWnd, nID);
            // Hiding alone would leave the buttons open to the keyboard, so they are disabled too.
            if (hButton != NULL) {
                ::ShowWindow(hButton, SW_HIDE);
                ::EnableWindow(hButton, FALSE);
            }
        }
    }
    // A sheet embedded in another window stays where its parent put it.
    if (!(GetStyle() & WS_CHILD))
        CenterWindow();
    return bResult;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE; // tooltips
    // the keyboard of the sheet and its pages (Tab, mnemonics, Ctrl+Tab between the pages)
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return (BOOL)SendMessage(PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg);
    return FALSE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // the push button that was clicked is the modal result (the sheet ends on OK and Cancel)
    HWND hWndCtrl = (HWND)lParam;
    if (hWndCtrl != NULL && HIWORD(wParam) == BN_CLICKED &&
        (::SendMessageA(hWndCtrl, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON))) {
        // The low four bits hold the button type. A check box on the sheet fails the test and
        // leaves the result alone, while a click on OK stores IDOK.
        LONG lStyle = ::GetWindowLongA(hWndCtrl, GWL_STYLE) & 0x0F;
        if (lStyle == BS_PUSHBUTTON || lStyle == BS_DEFPUSHBUTTON || lStyle == BS_USERBUTTON || lStyle == BS_OWNERDRAW)
            m_nModalResult = LOWORD(wParam);
    }
    return FALSE; // the sheet's own handling follows
}

void CPropertySheet::OnClose()
{
    m_nModalResult = IDCANCEL;
    // For a modal sheet the default handling gives up the current page, which ContinueModal then
    // notices.
    if (m_bModeless)
        DestroyWindow();
    else
        Default();
}

void CPropertySheet::OnSysCommand(UINT nID, LPARAM)
{
    m_nModalResult = IDCANCEL;
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing. WM_CLOSE then takes the sheet through OnClose, which destroys it.
    if ((nID & 0xFFF0) == SC_CLOSE && m_bModeless) {
        SendMessage(WM_CLOSE);
        return;
    }
    Default();
}
