/*
 * Runs a property sheet modally over a main window that stays enabled, so the user can work on the
 * bars while the sheet is open. DoModal installs mouse and keyboard hooks on the thread, creates
 * the sheet modeless and runs its own message loop. The hooks reach the sheet through one global
 * pointer and discard input that AllowMouse or AllowKey refuses. AllowMouse relies on a map of bar
 * window handles, which OnInitDialog fills through the customize manager and manager callbacks
 * keep current. OnDestroy leaves customize mode and withdraws those callbacks.
 */
#include "CTkCustomizeSheet.h"

#include <afxpriv.h>

#include "CTkCustCommandsPage.h"
#include "CTkCustToolBarPage.h"
#include "CTkCustAccelerators.h"
#include "CTkCustOptions.h"
#include "CTkCustTools.h"
#include "CTkCustomizeMainHook.h"
#include "CTkCustomizeManager.h"
#include "CTkRegistryHelper.h"
#include "CTkToolsManager.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkCustomizeSheet, CTkResizePropertySheet)

BEGIN_MESSAGE_MAP(CTkCustomizeSheet, CTkResizePropertySheet)
ON_WM_DESTROY()
ON_WM_NCACTIVATE()
ON_WM_SYSCOMMAND()
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

const char kSettings[] = "Settings";
const char kActivePage[] = "Active Page";
const char kPlacementSection[] = "CTkCustomizeSheet";

// The sheet whose DoModal runs; the input filters reach it through this pointer.
CTkCustomizeSheet* g_pRunningSheet = NULL;

// The object arrives as void*, so registrations must pass a CTkCustomizeSheet pointer, as
// OnInitDialog does with this.
void AddBarWindowEntry(void* pObject, TK_BARINFO* pInfo) { static_cast<CTkCustomizeSheet*>(pObject)->AddBarWindow(pInfo); }

void RemoveBarWindowEntry(void* pObject, CControlBar* pBar)
{
    static_cast<CTkCustomizeSheet*>(pObject)->RemoveBarWindow(pBar);
}

// Returning 1 discards the mouse message before a window gets it; CallNextHookEx lets it through.
// With no running sheet everything passes.
LRESULT CALLBACK MouseFilter(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode < 0)
        return 1;
    CTkCustomizeSheet* pSheet = g_pRunningSheet;
    const MOUSEHOOKSTRUCT* pInfo = (const MOUSEHOOKSTRUCT*)lParam;
    if (pSheet == NULL || pSheet->AllowMouse(pInfo->hwnd))
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    return 1;
}

LRESULT CALLBACK KeyboardFilter(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode < 0)
        return 1;
    CTkCustomizeSheet* pSheet = g_pRunningSheet;
    if (pSheet == NULL || pSheet->AllowKey())
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    return 1;
}

} // namespace

CTkCustomizeSheet::CTkCustomizeSheet(CFrameWnd* pFrame, DWORD dwPages)
    : CTkResizePropertySheet(IDS_TK_CUSTOMIZE_CAPTION, pFrame, 0), m_barWindows(10), m_bAppActive(1),
      m_pToolsPage(NULL), m_pOptionsPage(NULL), m_pToolBarsPage(NULL), m_context(pFrame), m_pCommandsPage(NULL),
      m_pKeyboardPage(NULL), m_pFrame(pFrame), m_hMouseHook(NULL), m_hKeyboardHook(NULL)
{
    // FALSE puts off allocating the 17 buckets until the first handle is stored.
    m_barWindows.InitHashTable(17, FALSE);
    // The pages of dwPages join in the order toolbars, commands, keyboard, tools (the start page
    // when present), options.
    if (dwPages & TK_CUST_TOOLBARS) {
        m_pToolBarsPage = new CTkCustToolBarPage(&m_context);
        AddPage(m_pToolBarsPage);
    }
    if (dwPages & TK_CUST_COMMANDS) {
        m_pCommandsPage = new CTkCustCommandsPage(&m_context);
        AddPage(m_pCommandsPage);
    }
    if (dwPages & TK_CUST_KEYBOARD) {
        m_pKeyboardPage = new CTkCustAccelerators(&m_context);
        AddPage(m_pKeyboardPage);
    }
    if (dwPages & TK_CUST_TOOLS) {
        m_pToolsPage = new CTkCustTools(&m_context);
        // The count is taken before AddPage and so equals the index this page will get: with
        // toolbars, commands and keyboard present it is 3. OnInitDialog may still switch to the
        // stored page.
        m_psh.nStartPage = GetPageCount();
        AddPage(m_pToolsPage);
    }
    if (dwPages & TK_CUST_OPTIONS) {
        m_pOptionsPage = new CTkCustOptions(&m_context);
        AddPage(m_pOptionsPage);
    }
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CTkCustomizeSheet::~CTkCustomizeSheet()
{
    // Pages left out by dwPages are NULL, which delete ignores. The pages were given the address
    // of m_context, a member that still exists while this body runs.
    delete m_pToolsPage;
    delete m_pOptionsPage;
    delete m_pToolBarsPage;
    delete m_pCommandsPage;
    delete m_pKeyboardPage;
    if (g_pRunningSheet == this)
        g_pRunningSheet = NULL;
}

CTkCustomizeSheet* CTkCustomizeSheet::GetRunning() { return g_pRunningSheet; }

// ---- the bar windows -----------------------------------------------------------------------------

void CTkCustomizeSheet::AddBarWindow(TK_BARINFO* pInfo)
{
    // The window handle is the map key, so a bar without a window cannot be entered. Reporting the
    // same bar twice leaves one entry.
    if (pInfo == NULL || pInfo->pBar == NULL || pInfo->pBar->m_hWnd == NULL)
        return;
    m_barWindows.SetAt(pInfo->pBar->m_hWnd, 1);
}

void CTkCustomizeSheet::RemoveBarWindow(CControlBar* pBar)
{
    // The notification has to come while the bar still has its window, because the entry is found
    // by its handle.
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    m_barWindows.RemoveKey(pBar->m_hWnd);
    if (m_barWindows.IsEmpty())
        m_barWindows.RemoveAll();
}

// ---- the dialog ----------------------------------------------------------------------------------

BOOL CTkCustomizeSheet::OnInitDialog()
{
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    pManager->m_cbCustomizeMode.CallAll<BOOL>(TRUE);

    m_barWindows.RemoveAll();
    // Each function in m_cbBars is handed this requester and answers by calling it with its
    // TK_BARINFO, which ends in AddBarWindow. The requester lives on the stack, so it is valid
    // only during CallAll; bars created later come through m_cbBarAdded.
    TK_CALLBACK requester(AddBarWindowEntry, this);
    pManager->m_cbBars.CallAll<TK_CALLBACK*>(&requester);
    pManager->m_cbBarAdded.Register(AddBarWindowEntry, this);
    pManager->m_cbBarDestroyed.Register(RemoveBarWindowEntry, this);

    BOOL bResult = CTkResizePropertySheet::OnInitDialog();

    CWnd* pOK = GetDlgItem(IDOK);
    if (pOK != NULL)
        pOK->ShowWindow(SW_HIDE);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    if (pCancel != NULL) {
        CString strClose;
        AfxLoadString(IDS_TK_CLOSE, strClose);
        pCancel->SetWindowText(strClose);
    }
    AutoLoadPlacement(kPlacementSection);

    // a stored page the sheet lacks leaves the first page active
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    int nPage = (int)reg.GetProfileInt(kSettings, kActivePage, 0);
    if (nPage > 0 && nPage < GetPageCount())
        SetActivePage(nPage);
    return bResult;
}

void CTkCustomizeSheet::OnDestroy()
{
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    pManager->m_cbCustomizeMode.CallAll<BOOL>(FALSE);
    // The lists hold a raw pointer to this sheet; an entry left behind would be called after the
    // sheet is gone.
    pManager->UnregisterAll(this);
    int nActive = GetActiveIndex();
    if (nActive >= 0 && nActive < GetPageCount()) {
        CTkRegistryHelper reg(HKEY_CURRENT_USER);
        reg.WriteProfileInt(kSettings, kActivePage, nActive);
    }
    CTkResizePropertySheet::OnDestroy();
}

BOOL CTkCustomizeSheet::OnNcActivate(BOOL bActive)
{
    // Becoming active draws the active caption; becoming inactive is not drawn, so the caption
    // keeps its active look while the user works on the bars.
    if (bActive)
        return CTkResizePropertySheet::OnNcActivate(bActive);
    // For an enabled sheet this is 0, which tells Windows not to deactivate the frame. A disabled
    // sheet, as under a modal dialog of its own, returns 1 and lets the change proceed.
    return !IsWindowEnabled();
}

BOOL CTkCustomizeSheet::ValidateTools()
{
    // A property page gets its window when first shown, so a tools page without one was never
    // opened and has no input to check.
    if (!CTkToolsManager::Instance()->m_bEnabled || m_pToolsPage == NULL || m_pToolsPage->m_hWnd == NULL)
        return TRUE;
    return m_pToolsPage->Validate();
}

void CTkCustomizeSheet::OnSysCommand(UINT nID, LPARAM lParam)
{
    // the close box keeps the sheet open while a tool cannot be started
    if ((nID & 0xFFF0) == SC_CLOSE && !ValidateTools())
        return;
    CTkResizePropertySheet::OnSysCommand(nID, lParam);
}

void CTkCustomizeSheet::OnCancel()
{
    if (!ValidateTools())
        return;
    // This only ends the loop in DoModal, which then hides and destroys the window itself.
    EndDialog(IDCANCEL);
}

// ---- the modal loop ------------------------------------------------------------------------------

INT_PTR CTkCustomizeSheet::DoModal()
{
    AfxInitCommonControls();
    BuildPropPageArray();
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->EnableModeless(FALSE);

    // The NULL second argument means no top-level window gets disabled, unlike in an ordinary
    // modal dialog. The two hooks do the blocking instead.
    HWND hWndParent = AfxGetSafeOwner(m_pParentWnd, NULL);
    m_psh.hwndParent = hWndParent;
    // The previous pointer is put back at the end, so a nested run returns the filters to the
    // outer sheet.
    CTkCustomizeSheet* pPrevious = g_pRunningSheet;
    g_pRunningSheet = this;
    if (hWndParent != NULL) {
        DWORD dwThread = ::GetCurrentThreadId();
        m_hMouseHook = ::SetWindowsHookExA(WH_MOUSE, MouseFilter, NULL, dwThread);
        m_hKeyboardHook = ::SetWindowsHookExA(WH_KEYBOARD, KeyboardFilter, NULL, dwThread);
        // A window in the middle of a mouse operation is told to cancel it before the sheet
        // appears.
        HWND hWndCapture = ::GetCapture();
        if (hWndCapture != NULL)
            ::SendMessageA(hWndCapture, WM_CANCELMODE, 0, 0);
    }

    m_nModalResult = 0;
    // Set before the window exists, so that an EndDialog during initialization clears it;
    // ContinueModal then fails, the loop is skipped and m_nModalResult is returned.
    m_nFlags |= WF_CONTINUEMODAL;
    AfxHookWindowCreate(this);
    // With this flag PropertySheetA returns the window handle at once instead of running its own
    // loop. It is taken off again so that m_psh is unchanged for later use.
    m_psh.dwFlags |= PSH_MODELESS;
    HWND hWnd = (HWND)::PropertySheetA(&m_psh);
    m_psh.dwFlags &= ~PSH_MODELESS;
    AfxUnhookWindowCreate();
    INT_PTR nResult = m_nModalResult;
    if (hWnd == NULL || hWnd == (HWND)-1) {
        m_nFlags &= ~WF_CONTINUEMODAL;
    } else if (ContinueModal()) {
        // The hook object receives the address of m_bAppActive, the flag AllowMouse tests and sets
        // back to 1. It is unhooked before it goes out of scope, since the main window outlives
        // it.
        CTkCustomizeMainHook mainHook(&m_bAppActive);
        CWnd* pMainWnd = AfxGetMainWnd();
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMainWnd != this)
            mainHook.HookWindow(pMainWnd->m_hWnd);
        DWORD dwFlags = MLF_SHOWONIDLE;
        if (GetStyle() & DS_NOIDLEMSG)
            dwFlags |= MLF_NOIDLEMSG;
        nResult = RunModalLoop(dwFlags);
        if (mainHook.IsWindowHooked())
            mainHook.HookWindow((HWND)NULL);
    }
    m_nFlags &= ~WF_CONTINUEMODAL;

    // Must be read before the sheet is hidden, because hiding an active window moves the
    // activation elsewhere. Only a sheet that was active hands activation back to its owner.
    BOOL bWasActive = m_hWnd != NULL && ::GetActiveWindow() == m_hWnd;
    if (m_hWnd != NULL)
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    if (m_hMouseHook != NULL)
        ::UnhookWindowsHookEx(m_hMouseHook);
    if (m_hKeyboardHook != NULL)
        ::UnhookWindowsHookEx(m_hKeyboardHook);
    m_hMouseHook = m_hKeyboardHook = NULL;
    // Runs OnDestroy, and with it the end of customize mode, after the filters are gone, so
    // neither blocks input during the teardown.
    if (m_hWnd != NULL)
        DestroyWindow();
    if (bWasActive && hWndParent != NULL)
        ::SetActiveWindow(hWndParent);
    g_pRunningSheet = pPrevious;
    if (pApp != NULL)
        pApp->EnableModeless(TRUE);
    return nResult;
}

// ---- the input filters ---------------------------------------------------------------------------

BOOL CTkCustomizeSheet::IsWithin(HWND hWnd, HWND hWndAncestor)
{
    // GetParent returns the owner for a popup window, so the walk also crosses from popups to
    // their owners. A window counts as within itself; a NULL hWnd is within nothing.
    for (HWND h = hWnd; h != NULL; h = ::GetParent(h)) {
        if (h == hWndAncestor)
            return TRUE;
    }
    return FALSE;
}

BOOL CTkCustomizeSheet::AllowMouse(HWND hWnd)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    HWND hWndMain = pMainWnd != NULL ? pMainWnd->m_hWnd : NULL;
    if (!m_bAppActive) {
        // back from another program: the main window and its popups (the sheet among them) on top
        m_bAppActive = 1;
        if (hWndMain != NULL) {
            ::BringWindowToTop(hWndMain);
            ::ShowOwnedPopups(hWndMain, TRUE);
            // the system does not always lift visible owned windows with their owner, and the
            // main window just activated would cover the sheet: the sheet comes on top, active
            if (m_hWnd != NULL)
                ::BringWindowToTop(m_hWnd);
        }
    }
    // Windows outside the main window's chain are not restricted. The sheet, a popup owned by the
    // main window, can fall inside that chain and therefore needs the next test.
    if (hWndMain == NULL || !IsWithin(hWnd, hWndMain))
        return TRUE;
    if (m_hWnd != NULL && IsWithin(hWnd, m_hWnd))
        return TRUE;
    // Climbing the parents admits controls inside a bar: an edit field in a combo box on a toolbar
    // is accepted when the walk reaches the toolbar's handle.
    for (HWND h = hWnd; h != NULL; h = ::GetParent(h)) {
        BYTE b;
        if (m_barWindows.Lookup(h, b))
            return TRUE;
    }
    // the floating frame of a customizable bar
    POSITION pos = m_barWindows.GetStartPosition();
    while (pos != NULL) {
        HWND hBar;
        BYTE b;
        m_barWindows.GetNextAssoc(pos, hBar, b);
        CControlBar* pBar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(hBar));
        if (pBar == NULL || !(pBar->GetBarStyle() & CBRS_FLOATING))
            continue;
        CFrameWnd* pFloat = pBar->GetParentFrame();
        // Only the frame itself is compared, which covers its caption and borders; the bar inside
        // was already accepted by the walk above.
        if (pFloat != NULL && pFloat->m_hWnd == hWnd)
            return TRUE;
    }
    return FALSE;
}

BOOL CTkCustomizeSheet::AllowKey()
{
    HWND hFocus = ::GetFocus();
    if (m_hWnd != NULL && hFocus != NULL && IsWithin(hFocus, m_hWnd))
        return TRUE;
    // a window of the program's own beside the main window (the help) keeps its keys, as it keeps
    // the mouse
    CWnd* pMainWnd = AfxGetMainWnd();
    if (hFocus != NULL && pMainWnd != NULL && pMainWnd->m_hWnd != NULL && !IsWithin(hFocus, pMainWnd->m_hWnd))
        return TRUE;
    // With the focus in the main window, keys are discarded unless some window of the thread has
    // the mouse capture. A drag holds it, so keys such as Ctrl, which makes a drop a copy, still
    // get through.
    return ::GetCapture() != NULL;
}
