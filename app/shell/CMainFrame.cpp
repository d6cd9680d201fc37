/*
 * Builds the main window with its docked bars and status panes, and turns view commands, tray
 * clicks and registered messages into view state, visibility and data reloads. The close command
 * of the title bar only hides the window, while a WM_CLOSE message really closes it. A timer
 * watches for the administrator's marker file and posts that message; OnClose then cancels open
 * dialogs and posts the close again until their loops have unwound. Settings, document and data
 * controller come from theApp and are tested for NULL before each use.
 */
#include "CMainFrame.h"

#include "CAppSettings.h"
#include "CDataController.h"
#include "CDataMultiReminderWindow.h"
#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "CReminderDialog.h"
#include "CTkGlobalData.h"
#include "MfxWindows.h"
#include "ShellResource.h"

IMPLEMENT_DYNCREATE(CMainFrame, CTkFrameWnd)

namespace {

// The view commands of the modes 0-4.
const UINT kViewCommands[] = {32780, 32779, 32778, 32790, 32777};

// All four panes are separators, so no text comes from string resources; the frame sets the texts
// itself.
const UINT kIndicators[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};

// Window styles of the bars: child, visible, gripper, top, bottom border, fly-by, tooltips and
// dynamic size; the toolbar also clips its children, the filter bar starts hidden until docked.
const DWORD kMenuBarStyle = 0x50402834;
const DWORD kToolBarStyle = 0x52402834;
const DWORD kFilterBarStyle = 0x00402834;
// child, visible, clip-children, bottom, top border
const DWORD kStatusBarStyle = 0x52008200;
// the bars dock at the top and at the bottom only
const DWORD kDockTopBottom = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
// the menu bar's extra toolkit bar style
const DWORD kMenuBarTkStyle = 0x306B;
const UINT kMenuBarId = 59480;
// LoadBarState and SaveBarState must name the same section, or the layout is not found again at
// the next start.
const char kBarStatesSection[] = "BarStates3";
const char kMainFrameClass[] = "OrvexMainFrame";

// Tests shorten the marker check (OX_TEST_MARKER_INTERVAL, milliseconds).
UINT MarkerInterval()
{
    char szValue[16];
    if (::GetEnvironmentVariableA("OX_TEST_MARKER_INTERVAL", szValue, sizeof(szValue)) != 0) {
        int n = atoi(szValue);
        // Text that is no number reads as 0 and, like a negative value, falls through to the
        // normal interval.
        if (n > 0)
            return (UINT)n;
    }
    return CMainFrame::kMarkerInterval;
}

// The reminder windows are modeless and live as long as their entries: they are not ended here.
BOOL IsReminderWindow(HWND hWnd)
{
    // The permanent map yields only windows that already have a lasting CWnd object; for others it
    // gives NULL, which the cast passes on.
    if (dynamic_cast<CDataReminderWindow*>(CWnd::FromHandlePermanent(hWnd)) != NULL)
        return TRUE;
    CDataController* pController = theApp.GetDataController();
    CDataMultiReminderWindow* pCollective = pController != NULL ? pController->GetCollectiveReminder() : NULL;
    return pCollective != NULL && pCollective->GetWindowHandle() == hWnd;
}

// Picks visible dialogs by window class: #32770 is the system's dialog class, and the VlmrDialog
// prefix covers further classes. Returning TRUE keeps the enumeration going for the rest.
BOOL CALLBACK CollectDialog(HWND hWnd, LPARAM lParam)
{
    char szClass[64];
    if (::IsWindowVisible(hWnd) && !IsReminderWindow(hWnd) && ::GetClassNameA(hWnd, szClass, sizeof(szClass)) != 0 &&
        (strcmp(szClass, "#32770") == 0 || strncmp(szClass, "VlmrDialog", 10) == 0))
        ((CArray<HWND, HWND>*)lParam)->Add(hWnd);
    return TRUE;
}

} // namespace

// Both registered once at program start.
static const UINT s_nUpdateViewsMessage = CMainFrame::GetUpdateViewsMessage();
// The message map stores the address of this variable, not its value, so it has to be a static
// variable rather than a call in the map.
static const UINT s_nTaskbarCreatedMessage = CMainFrame::GetTaskbarCreatedMessage();

BEGIN_MESSAGE_MAP(CMainFrame, CTkFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SYSCOMMAND()
ON_WM_TIMER()
ON_WM_ENDSESSION()
ON_WM_GETMINMAXINFO()
ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
ON_REGISTERED_MESSAGE(s_nUpdateViewsMessage, OnUpdateViewsMessage)
ON_REGISTERED_MESSAGE(s_nTaskbarCreatedMessage, OnTaskbarCreated)
ON_COMMAND_EX(ID_VIEW_DAY, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_WEEK, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_MONTH, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_APPOINTMENTS, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_TASKS, OnViewCommand)
ON_COMMAND(CMainFrame::kRefreshCommand, OnRefresh)
ON_MESSAGE(CDataMainFrame::msgDue, OnReminderDue)
ON_MESSAGE(WM_REMINDER_RESULT, OnReminderResult)
ON_MESSAGE(CDataMainFrame::msgFinished, OnReminderFinished)
ON_MESSAGE(CDataMainFrame::msgNextScheduled, OnReminderRescheduled)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_nBusy(0), m_nViewMode(-1), m_nPreviousViewMode(-1), m_nMarkerCloses(0)
{
    tkAfxData.bFlatLook = TRUE;
    tkAfxData.bMenuShadows = TRUE;
}

UINT CMainFrame::GetUpdateViewsMessage()
{
    // Every program that registers this name gets the same number in a session, so another process
    // can ask this window to reload. The number is known only at run time.
    static const UINT nMessage = ::RegisterWindowMessageA("Orvex.Application.UpdateViews");
    return nMessage;
}

UINT CMainFrame::GetTaskbarCreatedMessage()
{
    // Explorer broadcasts this message when it has created the taskbar anew, at which point
    // earlier tray icons are gone; OnTaskbarCreated puts the icon back.
    static const UINT nMessage = ::RegisterWindowMessageA("TaskbarCreated");
    return nMessage;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The base class has to run first, since it fills in cs.lpszClass, the class copied below.
    if (!CTkFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The framework's class under the program's own name, with the program's icon.
    WNDCLASSA wc;
    HINSTANCE hInstance = AfxGetInstanceHandle();
    // Registered only on the first pass; a later frame in the same process finds the class and
    // uses it as it is.
    if (!::GetClassInfoA(hInstance, kMainFrameClass, &wc)) {
        if (!::GetClassInfoA(hInstance, cs.lpszClass, &wc))
            return FALSE;
        wc.hIcon = ::LoadIconA(hInstance, MAKEINTRESOURCEA(IsWindowsXPOrLater() ? IDR_MAINFRAME : IDI_ABOUT));
        wc.lpszClassName = kMainFrameClass;
        if (!AfxRegisterClass(&wc))
            return FALSE;
    }
    cs.lpszClass = kMainFrameClass;
    cs.style |= WS_CLIPCHILDREN;
    cs.style &= ~FWS_ADDTOTITLE; // the title is the program's name alone
    CAppSettings* pSettings = theApp.GetSettings();
    // A rectangle of four zeros means that no position has been saved, and the default placement
    // stays. Otherwise a left edge of 100 and a right edge of 900 give a width of 800.
    if (pSettings != NULL && !CRect(pSettings->m_rectMain).IsRectNull()) {
        CRect rect(pSettings->m_rectMain);
        cs.x = rect.left;
        cs.y = rect.top;
        cs.cx = rect.Width();
        cs.cy = rect.Height();
    }
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTkFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A result of -1 from here on makes the creation of the frame fail, so each bar must exist
    // before the next step.
    if (!m_menuBar.CreateEx(this, TBSTYLE_FLAT, kMenuBarStyle, CRect(0, 0, 0, 0), kMenuBarId) ||
        !m_menuBar.LoadMenuBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    CString strTitle;
    strTitle.LoadString(IDS_TOOLBAR_TITLE);
    m_wndToolBar.SetWindowText(strTitle);
    if (!m_wndFilterBar.Create(this, IDR_MAINFRAME, kFilterBarStyle, ID_VIEW_FILTERBAR))
        return -1;
    strTitle.LoadString(IDS_FILTERBAR_TITLE);
    m_wndFilterBar.SetWindowText(strTitle);
    m_wndFilterBar.ModifyTkBarStyle(2, 1, TRUE);
    if (!m_wndStatusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, 4))
        return -1;
    // Pane 0 takes the remaining width. Panes 1 to 3 are fixed and receive the user, the
    // appointment count and the task count, so their order is tied to the indexes in the setters
    // below.
    m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS | SBPS_STRETCH, 0);
    m_wndStatusBar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 80);
    m_wndStatusBar.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 85);
    m_wndStatusBar.SetPaneInfo(3, ID_SEPARATOR, SBPS_NORMAL, 85);

    m_menuBar.EnableDocking(kDockTopBottom, kMenuBarTkStyle);
    m_wndToolBar.EnableDocking(kDockTopBottom);
    m_wndFilterBar.EnableDocking(kDockTopBottom);
    // The bars and the frame must both allow a side before a bar can dock there, so the docking
    // calls follow this line.
    EnableDocking(kDockTopBottom);
    DockControlBar(&m_menuBar, 0, NULL);
    DockControlBar(&m_wndToolBar, 0, NULL);
    DockControlBar(&m_wndFilterBar, 0, NULL);
    InstallCoolMenus(IDR_MAINFRAME);
    // Restores the saved layout over the default one, so it has to come after all the bars are
    // created and docked.
    LoadBarState(kBarStatesSection);
    // Set directly instead of through OnViewCommand, which would overwrite the last active view in
    // the settings.
    m_nViewMode = 0;

    CDataController* pController = theApp.GetDataController();
    if (pController != NULL) {
        SetUserPane(pController->GetCurrentUser());
        SetAppointmentCountText(0);
        SetTaskCountText(0);
    }
    // The user list draws each user with its colour, as high as the appointment filter's items.
    if (m_userCombo.SubclassDlgItem(IDC_FILTER_USER, &m_wndFilterBar)) {
        CComboBox* pAppointments = (CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_APPOINTMENTS);
        if (pAppointments != NULL)
            m_userCombo.SetItemHeight(0, pAppointments->GetItemHeight(0));
    }
    COrvexDoc* pDocument = theApp.GetOrvexDocument();
    // Without a document the icon is requested as well; only a document that declines the tray
    // prevents it.
    if (pDocument == NULL || pDocument->IsVisibleInTray())
        theApp.SetTrayIcon(0, this);
    // The first check for the marker comes one full interval after creation.
    SetTimer(kMarkerTimer, MarkerInterval(), NULL);
    return 0;
}

void CMainFrame::OnDestroy()
{
    KillTimer(kMarkerTimer);
    theApp.SetTrayIcon(2, this);
    CTkFrameWnd::OnDestroy();
}

void CMainFrame::SetUserPane(LPCTSTR lpszUser)
{
    // The guard allows calls while the status bar has no window yet or no longer has one; the text
    // is then dropped.
    if (m_wndStatusBar.GetSafeHwnd() != NULL)
        m_wndStatusBar.SetPaneText(1, lpszUser);
}

void CMainFrame::SetAppointmentCountText(int nCount)
{
    CString strText;
    // A negative count is shown as 0, so -1 reads "Termine: 0".
    strText.Format("Termine: %d", nCount < 0 ? 0 : nCount);
    if (m_wndStatusBar.GetSafeHwnd() != NULL)
        m_wndStatusBar.SetPaneText(2, strText);
}

void CMainFrame::SetTaskCountText(int nCount)
{
    CString strText;
    strText.Format("Aufgaben: %d", nCount < 0 ? 0 : nCount);
    if (m_wndStatusBar.GetSafeHwnd() != NULL)
        m_wndStatusBar.SetPaneText(3, strText);
}

void CMainFrame::SelectViewMode(int nMode)
{
    // Goes through the same command as the menu: mode 3 posts 32790, which OnViewCommand maps back
    // to 3. The mode changes only once that message is handled; a number outside 0 to 4 just
    // repaints.
    if (nMode >= 0 && nMode <= 4)
        PostMessage(WM_COMMAND, kViewCommands[nMode]);
    Invalidate(FALSE);
}

BOOL CMainFrame::OnViewCommand(UINT nID)
{
    for (int nMode = 0; nMode < 5; nMode++) {
        if (kViewCommands[nMode] == nID) {
            // Saved before the new mode replaces it: going from 0 to 2 leaves 0 as the previous
            // mode. Choosing the current view again makes both equal.
            m_nPreviousViewMode = m_nViewMode;
            m_nViewMode = nMode;
            if (CAppSettings* pSettings = theApp.GetSettings())
                pSettings->m_nLastActiveView = nMode;
            Invalidate(FALSE);
        }
    }
    // For ON_COMMAND_EX, TRUE ends the routing, so no later handler receives the command.
    return TRUE;
}

void CMainFrame::OnRefresh()
{
    if (CDataController* pController = theApp.GetDataController())
        pController->ReloadAll();
}

// Besides showing or hiding, records the state in the settings, so the close command and the tray
// click both go through here. Hiding also puts the window at the bottom of the stacking order
// without activating it.
void CMainFrame::ShowMainWindow(BOOL bShow)
{
    if (bShow) {
        ShowWindow(SW_SHOW);
        MfxForceForegroundWindow(this);
    } else {
        ShowWindow(SW_HIDE);
        ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (CAppSettings* pSettings = theApp.GetSettings())
        pSettings->m_bVisible = bShow;
}

BOOL CMainFrame::EndOpenDialogs()
{
    CArray<HWND, HWND> dialogs;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectDialog, (LPARAM)&dialogs);
    // The handles are collected first and cancelled afterwards, since cancelling a dialog can
    // destroy windows while the enumeration is still running.
    for (int i = 0; i < dialogs.GetSize(); i++)
        ::SendMessageA(dialogs[i], WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // Tells whether any dialog was asked to cancel, not whether it has closed; OnClose therefore
    // looks again on the next round.
    return dialogs.GetSize() > 0;
}

void CMainFrame::OnClose()
{
    // An administrator's shutdown first ends the modal dialogs, whose loops must unwind before
    // the document and this frame go; the close comes again from the outer loop.
    if (AdminShutdownMarkerExists() && m_nMarkerCloses < 10 && EndOpenDialogs()) {
        // The counter is not reset between rounds, so a dialog that refuses to cancel holds up the
        // close for ten rounds at most.
        m_nMarkerCloses++;
        PostMessage(WM_CLOSE);
        return;
    }
    // The layout is saved while the bars still exist, as the base handler may destroy the frame.
    SaveBarState(kBarStatesSection);
    CTkFrameWnd::OnClose();
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of the command internally, so 0xF063 must still count as
    // SC_CLOSE (0xF060). Returning here keeps the base class from turning the command into
    // WM_CLOSE.
    if ((nID & 0xFFF0) == SC_CLOSE) {
        ShowMainWindow(FALSE);
        return;
    }
    CTkFrameWnd::OnSysCommand(nID, lParam);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kMarkerTimer) {
        // The close is posted, not called, so it also arrives while a modal dialog runs its own
        // message loop.
        if (AdminShutdownMarkerExists())
            PostMessage(WM_CLOSE);
        return;
    }
    CTkFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::OnEndSession(BOOL bEnding)
{
    if (bEnding) {
        // The document must know that the session is ending before the base handler closes it.
        if (COrvexDoc* pDocument = theApp.GetOrvexDocument())
            pDocument->SetSessionEnding(TRUE);
    }
    CTkFrameWnd::OnEndSession(bEnding);
    // The documents are closed and the settings saved (ExitInstance ran): the process ends with
    // the session, here rather than waiting for Windows to end it.
    if (bEnding)
        ::ExitProcess(0);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // Limits only how small the user can drag the window; the other fields keep the system's
    // values.
    lpMMI->ptMinTrackSize.x = 540;
    lpMMI->ptMinTrackSize.y = 400;
}

LRESULT CMainFrame::OnTrayNotify(WPARAM, LPARAM lParam)
{
    // The mouse message is in the low word. A left press or double click brings the window back;
    // other mouse messages are ignored.
    UINT nMouse = LOWORD(lParam);
    if (nMouse == WM_LBUTTONDOWN || nMouse == WM_LBUTTONDBLCLK)
        ShowMainWindow(TRUE);
    return 0;
}

LRESULT CMainFrame::OnUpdateViewsMessage(WPARAM, LPARAM)
{
    if (CDataController* pController = theApp.GetDataController())
        pController->ReloadAll();
    return 0;
}

LRESULT CMainFrame::OnTaskbarCreated(WPARAM, LPARAM)
{
    COrvexDoc* pDocument = theApp.GetOrvexDocument();
    if (pDocument != NULL && pDocument->IsVisibleInTray()) {
        // Repeats the call from OnDestroy and then the one from OnCreate, so the old registration
        // is dropped before the icon is set up in the new taskbar.
        theApp.SetTrayIcon(2, this);
        theApp.SetTrayIcon(0, this);
    }
    return 0;
}
