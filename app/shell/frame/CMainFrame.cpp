#include "CMainFrame.h"

#include "CMainFrameLayout.h"
#include "CAppSettings.h"
#include "CAppointmentDialog.h"
#include "CConfigDialog.h"
#include "CControllerBusyGuard.h"
#include "CDataController.h"
#include "CDataMultiReminderWindow.h"
#include "CFrameBusyGuard.h"
#include "CLateComboBox.h"
#include "CMfxString.h"
#include "CMfxWaitCursor.h"
#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "CReminderDialog.h"
#include "CStatusProgress.h"
#include "CTkGlobalData.h"
#include "CTkPopupMenu.h"
#include "CTrayMenuAnchor.h"
#include "CViewSubSplitter.h"
#include "MfxMessageBox.h"
#include "MfxStartMarks.h"
#include "MfxWindows.h"
#include "ShellResource.h"
#include "ToolkitResource.h"
#include "vlCT11.h"
#include "vlUT11.h"

#include <shellapi.h>

#include <memory>

IMPLEMENT_DYNCREATE(CMainFrame, CTkFrameWnd)

namespace {

// The view commands of the modes 0-4.
const UINT kViewCommands[] = {ID_VIEW_DAY, ID_VIEW_WEEK, ID_VIEW_MONTH, ID_VIEW_APPOINTMENTS, ID_VIEW_TASKS};

// The view bar's items in their order: text, picture and view mode.
struct ViewBarItem {
    UINT nText;
    int nImage;
    int nMode;
};
const ViewBarItem kViewBarItems[] = {
    {IDS_VIEWBAR_DAY, 0, 0},          {IDS_VIEWBAR_WEEK, 2, 1},  {IDS_VIEWBAR_MONTH, 1, 2},
    {IDS_VIEWBAR_APPOINTMENTS, 4, 3}, {IDS_VIEWBAR_TASKS, 3, 4},
};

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
// the view bar: large icons, the selected item framed
const DWORD kViewBarFlags = 0x0202;
// the view bar's picture mask colours
const COLORREF kViewBarMask = 0x7800F0;
const COLORREF kViewBarMask8 = 0xFF00FF;
const char kBarStatesSection[] = "BarStates3";
const char kMainFrameClass[] = "OrvexMainFrame";
const char kSoundsCommand[] = "rundll32 shell32.dll,Control_RunDLL mmsys.cpl,@1";

struct WebPage {
    UINT nID;
    const char* lpszAddress;
};
const WebPage kWebPages[] = {
    {ID_WEB_HOMEPAGE, "http://www.velmar.de/"},
    {ID_SUPPORT_KNOWLEDGEBASE, "http://www.velmar.de/support/knowledgebase/"},
    {ID_SUPPORT_NEWSGROUPS, "http://www.velmar.de/support/newsgroups/"},
    {ID_SUPPORT_AREA, "http://www.velmar.de/support/"},
};

// Tests shorten the timers (OX_TEST_MARKER_INTERVAL, OX_TEST_UPDATE_INTERVAL, milliseconds).
UINT TestInterval(LPCSTR lpszName, UINT nDefault)
{
    char szValue[16];
    if (::GetEnvironmentVariableA(lpszName, szValue, sizeof(szValue)) != 0) {
        int n = atoi(szValue);
        if (n > 0)
            return (UINT)n;
    }
    return nDefault;
}

// The main window cannot be made without one of its bars: a debug line names the bar that failed,
// and the window's creation fails (-1).
int CreationFailed(const char* lpszWhat)
{
    UtilDebug("CMainFrame::OnCreate: the %s could not be created\n", lpszWhat);
    return -1;
}

// The reminder windows are modeless and live as long as their entries: they are not ended here.
BOOL IsReminderWindow(HWND hWnd)
{
    if (dynamic_cast<CDataReminderWindow*>(CWnd::FromHandlePermanent(hWnd)) != NULL)
        return TRUE;
    CDataController* pController = theApp.GetDataController();
    CDataMultiReminderWindow* pCollective = pController != NULL ? pController->GetCollectiveReminder() : NULL;
    return pCollective != NULL && pCollective->GetWindowHandle() == hWnd;
}

// The controls library registers its dialog classes as "vlmrDialog1132" and "vlmrDialog21132";
// class names compare without case.
BOOL CALLBACK CollectDialog(HWND hWnd, LPARAM lParam)
{
    char szClass[64];
    if (::IsWindowVisible(hWnd) && !IsReminderWindow(hWnd) && ::GetClassNameA(hWnd, szClass, sizeof(szClass)) != 0 &&
        (strcmp(szClass, "#32770") == 0 || _strnicmp(szClass, "VlmrDialog", 10) == 0))
        ((CArray<HWND, HWND>*)lParam)->Add(hWnd);
    return TRUE;
}

} // namespace

// Both registered once at program start.
static const UINT s_nUpdateViewsMessage = CMainFrame::GetUpdateViewsMessage();
static const UINT s_nTaskbarCreatedMessage = CMainFrame::GetTaskbarCreatedMessage();

BEGIN_MESSAGE_MAP(CMainFrame, CTkFrameWnd)
// window messages
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SYSCOMMAND()
ON_WM_TIMER()
ON_WM_ENDSESSION()
ON_WM_GETMINMAXINFO()
ON_WM_ACTIVATE()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_REGISTERED_MESSAGE(s_nUpdateViewsMessage, OnUpdateViewsMessage)
ON_MESSAGE(CMainFrame::msgCompleteStart, OnCompleteStart)
// Datei
ON_COMMAND(ID_FILE_ICAL_IMPORT, OnFileImport)
ON_UPDATE_COMMAND_UI(ID_FILE_ICAL_IMPORT, OnUpdateNeedsController)
ON_COMMAND(ID_FILE_ICAL_EXPORT, OnFileExport)
ON_UPDATE_COMMAND_UI(ID_FILE_ICAL_EXPORT, OnUpdateNeedsController)
ON_COMMAND(ID_REPAIR_REINDEX, OnReindex)
ON_UPDATE_COMMAND_UI(ID_REPAIR_REINDEX, OnUpdateRepairCommand)
ON_COMMAND(ID_REPAIR_REORGANIZE, OnReorganize)
ON_UPDATE_COMMAND_UI(ID_REPAIR_REORGANIZE, OnUpdateRepairCommand)
// Bearbeiten
ON_COMMAND(ID_NEW_APPOINTMENT, OnNewAppointment)
ON_UPDATE_COMMAND_UI(ID_NEW_APPOINTMENT, OnUpdateNeedsController)
ON_COMMAND(ID_NEW_TASK, OnNewTask)
ON_UPDATE_COMMAND_UI(ID_NEW_TASK, OnUpdateNeedsController)
ON_COMMAND(ID_POSTPONE_REMINDERS, OnPostponeReminders)
ON_UPDATE_COMMAND_UI(ID_POSTPONE_REMINDERS, OnUpdatePostponeReminders)
// Ausgabe: lists and index cards of appointments and to-dos
ON_COMMAND_RANGE(ID_REPORT_APPOINTMENT_LIST_PRN, ID_REPORT_TASK_LIST_RTF, OnReportOutput)
ON_COMMAND_RANGE(ID_REPORT_APPOINTMENT_LIST_PDF, ID_REPORT_TASK_LIST_PDF, OnReportOutput)
ON_COMMAND_RANGE(ID_REPORT_APPOINTMENT_CARDS_PRN, ID_REPORT_TASK_CARDS_RTF, OnReportOutput)
ON_COMMAND_RANGE(ID_REPORT_TASK_CARDS_PDF, ID_REPORT_TASK_CARDS_PDF, OnReportOutput)
ON_UPDATE_COMMAND_UI_RANGE(ID_REPORT_APPOINTMENT_LIST_PRN, ID_REPORT_TASK_LIST_RTF, OnUpdatePrintCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REPORT_APPOINTMENT_LIST_PDF, ID_REPORT_TASK_LIST_PDF, OnUpdatePrintCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REPORT_APPOINTMENT_CARDS_PRN, ID_REPORT_TASK_CARDS_RTF, OnUpdatePrintCommand)
ON_UPDATE_COMMAND_UI(ID_REPORT_TASK_CARDS_PDF, OnUpdatePrintCommand)
// Ansicht: the view modes, the view bar, refresh, today and the filters' reset
ON_COMMAND_EX(ID_VIEW_DAY, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_WEEK, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_MONTH, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_APPOINTMENTS, OnViewCommand)
ON_COMMAND_EX(ID_VIEW_TASKS, OnViewCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TASKS, ID_VIEW_DAY, OnUpdateViewCommand)
ON_UPDATE_COMMAND_UI(ID_VIEW_APPOINTMENTS, OnUpdateViewCommand)
ON_COMMAND(ID_VIEW_VIEWBAR, OnToggleViewBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_VIEWBAR, OnUpdateToggleViewBar)
ON_MESSAGE(TKWM_OUTBAR_NOTIFY, OnViewBarNotify)
ON_COMMAND(CMainFrame::kRefreshCommand, OnRefresh)
ON_UPDATE_COMMAND_UI(CMainFrame::kRefreshCommand, OnUpdateAlwaysOn)
ON_COMMAND(ID_GOTO_TODAY, OnGotoToday)
ON_UPDATE_COMMAND_UI(ID_GOTO_TODAY, OnUpdateNeedsDocument)
ON_COMMAND(ID_RESET_FILTERS, OnResetFilters)
ON_UPDATE_COMMAND_UI(ID_RESET_FILTERS, OnUpdateResetFilters)
// Konfiguration
ON_COMMAND(ID_OPTIONS_GENERAL, OnOptions)
ON_COMMAND(ID_OPTIONS_SOUNDS, OnSounds)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_SOUNDS, OnUpdatePrintCommand)
ON_COMMAND_RANGE(ID_DESIGN_APPOINTMENT_LIST, ID_DESIGN_TASK_LIST, OnReportDesign)
ON_COMMAND_RANGE(ID_DESIGN_APPOINTMENT_CARD, ID_DESIGN_TASK_CARD, OnReportDesign)
ON_COMMAND(ID_OPTIONS_RESOURCES, OnResources)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_RESOURCES, OnUpdateNeedsController)
// ? (help), with the tray's help topics and the keys' help commands
ON_COMMAND(ID_HELP_FINDER, CMainFrame::OnHelpFinder)
ON_COMMAND(ID_HELP_TOPICS, OnHelpTopics)
ON_COMMAND(ID_HELP, CMainFrame::OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, CMainFrame::OnContextHelp)
ON_COMMAND(ID_DEFAULT_HELP, CMainFrame::OnHelpFinder)
ON_COMMAND_EX(ID_WEB_HOMEPAGE, OnWebPage)
ON_COMMAND_EX(ID_SUPPORT_KNOWLEDGEBASE, OnWebPage)
ON_COMMAND_EX(ID_SUPPORT_NEWSGROUPS, OnWebPage)
ON_COMMAND_EX(ID_SUPPORT_AREA, OnWebPage)
// the tray icon and its menu
ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
ON_REGISTERED_MESSAGE(s_nTaskbarCreatedMessage, OnTaskbarCreated)
ON_COMMAND(ID_TRAY_SHOW, OnTrayShow)
ON_COMMAND_EX(ID_TRAY_VIEW_DAY, OnTrayView)
ON_COMMAND_EX(ID_TRAY_VIEW_WEEK, OnTrayView)
ON_COMMAND_EX(ID_TRAY_VIEW_TASKS, OnTrayView)
ON_COMMAND(ID_TRAY_NEW_APPOINTMENT, OnNewAppointment)
ON_UPDATE_COMMAND_UI(ID_TRAY_NEW_APPOINTMENT, OnUpdateNeedsController)
ON_COMMAND(ID_TRAY_NEW_TASK, OnNewTask)
ON_UPDATE_COMMAND_UI(ID_TRAY_NEW_TASK, OnUpdateNeedsController)
ON_COMMAND(ID_TRAY_POSTPONE_REMINDERS, OnPostponeReminders)
ON_UPDATE_COMMAND_UI(ID_TRAY_POSTPONE_REMINDERS, OnUpdatePostponeReminders)
ON_COMMAND(ID_TRAY_CONFIGURE, OnOptions)
ON_COMMAND(ID_TRAY_EXIT, OnTrayExit)
// the filter bar
ON_CBN_SELENDOK(IDC_FILTER_USER, OnUserFilterChosen)
ON_CBN_SELENDOK(IDC_FILTER_APPOINTMENTS, OnAppointmentFilterChosen)
ON_CBN_SELENDOK(IDC_FILTER_TASKS, OnTaskFilterChosen)
// the reminders: the timer's signals through the data controller and the windows' answers
ON_MESSAGE(CDataMainFrame::msgDue, OnReminderDue)
ON_MESSAGE(WM_REMINDER_RESULT, OnReminderResult)
ON_MESSAGE(CDataMainFrame::msgFinished, OnReminderFinished)
ON_MESSAGE(CDataMainFrame::msgNextScheduled, OnReminderRescheduled)
ON_MESSAGE(CMainFrame::msgRaiseReminders, OnRaiseReminders)
ON_MESSAGE(CMainFrame::msgRetryReminders, OnRetryReminders)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : m_pInnerFrame(NULL), m_nBusy(0), m_bTakingSignals(FALSE), m_nViewMode(-1), m_nPreviousViewMode(-1), m_bViewBarVisible(TRUE),
      m_bCreationDone(FALSE), m_bHoldLayout(FALSE), m_bLayoutAsked(FALSE), m_bStartCompleted(FALSE), m_bActionImagesStarted(FALSE), m_nMarkerCloses(0), m_nShownAppointments(-1), m_nShownTasks(-1),
      m_nAppointmentFilterEntry(0), m_nTaskFilterEntry(0)
{
    tkAfxData.bFlatLook = TRUE;
    tkAfxData.bMenuShadows = TRUE;
}

UINT CMainFrame::GetUpdateViewsMessage()
{
    static const UINT nMessage = ::RegisterWindowMessageA("Orvex.Application.UpdateViews");
    return nMessage;
}

UINT CMainFrame::GetTaskbarCreatedMessage()
{
    static const UINT nMessage = ::RegisterWindowMessageA("TaskbarCreated");
    return nMessage;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    MfxStartMark("precreate");
    if (!CTkFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The framework's class under the program's own name, with the program's icon.
    WNDCLASSA wc;
    HINSTANCE hInstance = AfxGetInstanceHandle();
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
    if (pSettings != NULL) {
        // A damaged rectangle (inverted, off the screen) leaves the default placement.
        CRect work;
        if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
            work.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        CRect rect = CMainFrameLayout::PlacementOfStoredRect(pSettings->m_rectMain, work);
        if (!rect.IsRectNull()) {
            cs.x = rect.left;
            cs.y = rect.top;
            cs.cx = rect.Width();
            cs.cy = rect.Height();
        }
    }
    return TRUE;
}

void CMainFrame::RecalcLayout(BOOL bNotify)
{
    if (m_bHoldLayout) {
        m_bLayoutAsked = TRUE;
        return;
    }
    m_bLayoutAsked = FALSE;
    CTkFrameWnd::RecalcLayout(bNotify);
}

void CMainFrame::ActivateFrame(int nCmdShow)
{
    MfxStartMark("activate");
    CTkFrameWnd::ActivateFrame(nCmdShow);
    MfxStartMark("activated");
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE | WS_BORDER, AFX_IDW_PANE_FIRST))
        return FALSE;
    // Column 1: the inner frame that shows the view of the mode.
    if (!m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CViewSubSplitter), CSize(0, 0), pContext))
        return FALSE;
    m_pInnerFrame = (CViewSubSplitter*)m_wndSplitter.GetPane(0, 1);
    MfxStartMark("innerframe");

    // Column 0: the view bar; its owner is this frame, which gets its notifications.
    if (!m_wndViewBar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_wndSplitter, m_wndSplitter.IdFromRowCol(0, 0),
                             kViewBarFlags))
        return FALSE;
    m_wndViewBar.SetOwner(this);
    HDC hScreen = ::GetDC(NULL);
    int nBits = ::GetDeviceCaps(hScreen, BITSPIXEL);
    ::ReleaseDC(NULL, hScreen);
    if (IsOlderThanWindows2000() && nBits < 24) {
        m_largeImages.Create(IDB_VIEWBAR_LARGE_8, 32, 1, kViewBarMask8);
        m_smallImages.Create(IDB_VIEWBAR_SMALL_8, 16, 1, kViewBarMask8);
    } else {
        m_largeImages.Create(32, 32, ILC_COLOR24 | ILC_MASK, 2, 1);
        m_smallImages.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1);
        CBitmap large, small;
        if (large.LoadBitmap(IDB_VIEWBAR_LARGE))
            m_largeImages.Add(&large, kViewBarMask);
        if (small.LoadBitmap(IDB_VIEWBAR_SMALL))
            m_smallImages.Add(&small, kViewBarMask);
    }
    m_wndViewBar.SetImageList(&m_largeImages, 2); // the large icons
    m_wndViewBar.SetImageList(&m_smallImages, TKOB_SMALLICONS);
    m_wndViewBar.AddFolder(CMfxString((UINT)IDS_VIEWBAR_FOLDER), 0);
    for (int i = 0; i < (int)(sizeof(kViewBarItems) / sizeof(kViewBarItems[0])); i++)
        m_wndViewBar.InsertItem(0, i, CMfxString(kViewBarItems[i].nText), kViewBarItems[i].nImage,
                                (DWORD)kViewBarItems[i].nMode);
    m_wndViewBar.SetSelFolder(0);

    CRect rectClient;
    GetClientRect(&rectClient);
    CAppSettings* pSettings = theApp.GetSettings();
    int cxViewBar = CMainFrameLayout::ViewBarWidth(pSettings != NULL ? pSettings->m_nWidthViewBar : 0, rectClient.Width());
    m_wndSplitter.SetColumnInfo(0, cxViewBar, 0);
    m_wndSplitter.SetColumnInfo(1, rectClient.Width() - cxViewBar, 0);
    m_wndSplitter.RecalcLayout();
    m_wndSplitter.SetSplitterStyle(TK_SPLIT_NOFULLDRAG);
    m_wndSplitter.EnableFlatLook(TRUE);

    StartUpdateTimer();
    SetTimer(kMarkerTimer, TestInterval("OX_TEST_MARKER_INTERVAL", kMarkerInterval), NULL);
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    MfxStartMark("frame");
    if (CTkFrameWnd::OnCreate(lpCreateStruct) == -1)
        return CreationFailed("frame window");
    MfxStartMark("client");
    // The client area has had its first layout (the side column takes its rows from it); the bars
    // below change the layout four times more: it waits for the last of them.
    m_bHoldLayout = TRUE;
    if (!m_menuBar.CreateEx(this, TBSTYLE_FLAT, kMenuBarStyle, CRect(0, 0, 0, 0), kMenuBarId) ||
        !m_menuBar.LoadMenuBar(IDR_MAINFRAME))
        return CreationFailed("menu bar");
    MfxStartMark("menubar");
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return CreationFailed("toolbar");
    CString strTitle;
    strTitle.LoadString(IDS_TOOLBAR_TITLE);
    m_wndToolBar.SetWindowText(strTitle);
    MfxStartMark("toolbar");
    // (the bar's plain lists are made when first used)
    CLateComboBox::Register();
    if (!m_wndFilterBar.Create(this, IDR_MAINFRAME, kFilterBarStyle, ID_VIEW_FILTERBAR))
        return CreationFailed("filter bar");
    strTitle.LoadString(IDS_FILTERBAR_TITLE);
    m_wndFilterBar.SetWindowText(strTitle);
    m_wndFilterBar.ModifyTkBarStyle(2, 1, TRUE);
    if (!m_wndStatusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, 4))
        return CreationFailed("status bar");
    m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS | SBPS_STRETCH, 0);
    m_wndStatusBar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 80);
    m_wndStatusBar.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 85);
    m_wndStatusBar.SetPaneInfo(3, ID_SEPARATOR, SBPS_NORMAL, 85);
    MfxStartMark("bars");

    m_menuBar.EnableDocking(kDockTopBottom, kMenuBarTkStyle);
    // customizable before docking is enabled, which restores the user's saved buttons
    m_wndToolBar.SetCustomizable(TRUE);
    m_wndToolBar.EnableDocking(kDockTopBottom);
    m_wndFilterBar.EnableDocking(kDockTopBottom);
    EnableDocking(kDockTopBottom);
    DockControlBar(&m_menuBar, 0, NULL);
    DockControlBar(&m_wndToolBar, 0, NULL);
    DockControlBar(&m_wndFilterBar, 0, NULL);
    MfxStartMark("docking");
    LoadBarState(kBarStatesSection);
    m_bHoldLayout = FALSE;
    if (m_bLayoutAsked)
        RecalcLayout();
    MfxStartMark("barstate");
    m_bCreationDone = TRUE;
    CStatusProgress::AttachSink(&m_wndStatusBar);

    // The program always starts in the day view.
    OnViewCommand(ID_VIEW_DAY);
    MfxStartMark("dayview");
    CAppSettings* pSettings = theApp.GetSettings();
    m_bViewBarVisible = pSettings == NULL || pSettings->m_bShowViewBar;
    if (!m_bViewBarVisible) {
        m_wndSplitter.HideColumn(0);
        SetActiveView(NULL);
    }

    CDataController* pController = theApp.GetDataController();
    if (pController != NULL)
        SetUserPane(pController->GetCurrentUser());
    UpdateCountPanes();
    MfxStartMark("panes");
    if (pSettings != NULL)
        pSettings->LoadUserColors();

    // The user list draws each user with its colour, as high as the appointment filter's items.
    if (pSettings != NULL)
        m_userCombo.SetUserColorMap(&pSettings->m_userColors);
    if (m_userCombo.SubclassDlgItem(IDC_FILTER_USER, &m_wndFilterBar)) {
        CComboBox* pAppointments = (CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_APPOINTMENTS);
        if (pAppointments != NULL)
            m_userCombo.SetItemHeight(0, pAppointments->GetItemHeight(0));
    }
    MfxStartMark("usercolors");
    InitFilterBar();
    MfxStartMark("filterbar");
    // The menus' pictures, the tray icon and the rich edit library come once the window is on the
    // screen: nobody opens a menu or sees the tray before the message loop runs, and the windows
    // with rich text (the appointment dialog's notes, the help) load the library themselves.
    PostMessage(msgCompleteStart);
    PostMessage(WM_COMMAND, ID_GOTO_TODAY);
    SetTimer(kPackTimer, kPackDelay, NULL);
    CtlAddCtlSupportA(m_hWnd, -2, NULL);
    return 0;
}

void CMainFrame::OnDestroy()
{
    CStatusProgress::AttachSink(NULL);
    KillTimer(kUpdateTimer);
    KillTimer(kPackTimer);
    KillTimer(kMarkerTimer);
    if (CAppSettings* pSettings = theApp.GetSettings()) {
        if (m_wndSplitter.GetSafeHwnd() != NULL && m_wndSplitter.GetColumnCount() == 2) {
            int cxCurrent = 0, cxMin = 0;
            m_wndSplitter.GetColumnInfo(0, cxCurrent, cxMin);
            pSettings->m_nWidthViewBar = cxCurrent;
        }
        WINDOWPLACEMENT placement = {sizeof(placement)};
        if (GetWindowPlacement(&placement)) {
            pSettings->m_rectMain = placement.rcNormalPosition;
            pSettings->m_bMaximized = placement.showCmd == SW_SHOWMAXIMIZED;
        }
    }
    m_pInnerFrame = NULL;
    theApp.SetTrayIcon(2, this);
    CTkFrameWnd::OnDestroy();
}

void CMainFrame::SetUserPane(LPCTSTR lpszUser)
{
    if (m_wndStatusBar.GetSafeHwnd() != NULL)
        m_wndStatusBar.SetPaneText(1, lpszUser);
}

void CMainFrame::SetAppointmentCountText(int nCount)
{
    CString strText;
    strText.Format(CMfxString((UINT)IDS_PANE_APPOINTMENT_COUNT), nCount < 0 ? 0 : nCount);
    if (m_wndStatusBar.GetSafeHwnd() != NULL)
        m_wndStatusBar.SetPaneText(2, strText);
}

void CMainFrame::SetTaskCountText(int nCount)
{
    CString strText;
    strText.Format(CMfxString((UINT)IDS_PANE_TASK_COUNT), nCount < 0 ? 0 : nCount);
    if (m_wndStatusBar.GetSafeHwnd() != NULL)
        m_wndStatusBar.SetPaneText(3, strText);
}

// The counts are those of the controller's maps less the moved rows they keep. They follow the
// frame's own filter and refresh commands at once, and changes made elsewhere when idle.
void CMainFrame::UpdateCountPanes()
{
    int nAppointments = 0, nTasks = 0;
    CDataController* pController = theApp.GetDataController();
    // No counts before the program has its entries (the first load runs behind the start).
    if (pController != NULL && !pController->AreEntriesLoaded())
        return;
    if (pController != NULL) {
        nAppointments = (int)pController->GetAppointmentMap().GetCountWithoutMoved();
        nTasks = (int)pController->GetTaskMap().GetCountWithoutMoved();
    }
    nAppointments = nAppointments < 0 ? 0 : nAppointments;
    nTasks = nTasks < 0 ? 0 : nTasks;
    if (nAppointments != m_nShownAppointments) {
        m_nShownAppointments = nAppointments;
        SetAppointmentCountText(nAppointments);
    }
    if (nTasks != m_nShownTasks) {
        m_nShownTasks = nTasks;
        SetTaskCountText(nTasks);
    }
}

void CMainFrame::ShowCountsNow()
{
    UpdateCountPanes();
    if (m_wndStatusBar.GetSafeHwnd() != NULL)
        m_wndStatusBar.UpdateWindow();
}

LRESULT CMainFrame::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = CTkFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
    if (m_bCreationDone)
        UpdateCountPanes();
    // Once the window shows and the program is idle, the appointment dialog's action pictures
    // are made ahead, a few at each timer tick (a timer comes after any input), so that the first
    // double click does not wait for them.
    if (m_bCreationDone && !m_bActionImagesStarted && IsWindowVisible()) {
        m_bActionImagesStarted = TRUE;
        SetTimer(kActionImagesTimer, 0, NULL);
    }
    return lResult;
}

void CMainFrame::UpdateAllViews(LPARAM lHint)
{
    if (COrvexDoc* pDocument = theApp.GetOrvexDocument())
        pDocument->UpdateAllViews(NULL, lHint);
}

void CMainFrame::SelectViewMode(int nMode)
{
    if (nMode >= 0 && nMode <= 4)
        PostMessage(WM_COMMAND, kViewCommands[nMode]);
    if (m_wndViewBar.GetSafeHwnd() != NULL)
        m_wndViewBar.Invalidate(FALSE);
}

void CMainFrame::ApplyViewMode(int nMode)
{
    // The inner frame puts the mode's view into its left pane.
    if (m_pInnerFrame == NULL || !::IsWindow(m_pInnerFrame->m_hWnd))
        return;
    m_pInnerFrame->SetViewMode(nMode);
}

LRESULT CMainFrame::OnViewBarNotify(WPARAM wParam, LPARAM lParam)
{
    TK_OUTBARNOTIFY* pNotify = (TK_OUTBARNOTIFY*)lParam;
    if (pNotify == NULL)
        return 0;
    if (wParam != OBN_ITEMCLICK)
        return 1;
    int nMode = pNotify->nIndex;
    if (m_wndViewBar.GetSafeHwnd() != NULL && m_wndViewBar.IsValidItem(pNotify->nIndex))
        nMode = (int)m_wndViewBar.GetItemData(pNotify->nIndex);
    if (nMode < 0 || nMode > 4)
        return 1;
    m_nPreviousViewMode = m_nViewMode;
    m_nViewMode = nMode;
    if (CAppSettings* pSettings = theApp.GetSettings())
        pSettings->m_nLastActiveView = nMode;
    ApplyViewMode(nMode);
    // The appointment filter means nothing in the to-do list, the to-do filter nothing in the
    // month view and the appointment list.
    if (CWnd* pAppointments = m_wndFilterBar.GetDlgItem(IDC_FILTER_APPOINTMENTS))
        pAppointments->EnableWindow(nMode != 4);
    if (CWnd* pTasks = m_wndFilterBar.GetDlgItem(IDC_FILTER_TASKS))
        pTasks->EnableWindow(nMode != 2 && nMode != 3);
    return 1;
}

BOOL CMainFrame::OnViewCommand(UINT nID)
{
    for (int nMode = 0; nMode < 5; nMode++) {
        if (kViewCommands[nMode] == nID) {
            Invalidate(FALSE);
            if (m_wndViewBar.GetSafeHwnd() != NULL && m_wndViewBar.GetFolderCount() > 0 &&
                m_wndViewBar.GetItemCount() > nMode)
                m_wndViewBar.SelectItem(0, nMode);
            TK_OUTBARNOTIFY notify = {nMode, -1, -1, false, NULL};
            OnViewBarNotify(OBN_ITEMCLICK, (LPARAM)&notify);
        }
    }
    return TRUE;
}

void CMainFrame::OnUpdateViewCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetRadio(m_nViewMode >= 0 && kViewCommands[m_nViewMode] == pCmdUI->m_nID);
}

void CMainFrame::OnToggleViewBar()
{
    CAppSettings* pSettings = theApp.GetSettings();
    if (m_bViewBarVisible) {
        int cxCurrent = 0, cxMin = 0;
        m_wndSplitter.GetColumnInfo(0, cxCurrent, cxMin);
        if (pSettings != NULL)
            pSettings->m_nWidthViewBar = cxCurrent;
        m_wndSplitter.HideColumn(0);
    } else {
        m_wndSplitter.ShowColumn();
    }
    SetActiveView(NULL);
    m_bViewBarVisible = !m_bViewBarVisible;
    if (pSettings != NULL)
        pSettings->m_bShowViewBar = m_bViewBarVisible;
}

void CMainFrame::OnSetFocus(CWnd* pOldWnd)
{
    // The views live in the inner frame, whose active view this frame does not know: the focus
    // this frame gets (a dialog or a box closed, the window activated, the start) goes on to the
    // view the user works in, so that its keys reach it.
    CView* pView = m_pInnerFrame != NULL && ::IsWindow(m_pInnerFrame->m_hWnd) ? m_pInnerFrame->GetActiveView() : NULL;
    if (pView != NULL && ::IsWindow(pView->m_hWnd) && pView->IsWindowVisible()) {
        pView->SetFocus();
        return;
    }
    CTkFrameWnd::OnSetFocus(pOldWnd);
}

void CMainFrame::OnUpdateToggleViewBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bViewBarVisible ? 1 : 0); }

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    CTkFrameWnd::GetMessageString(nID, rMessage);
    CDataController* pController = theApp.GetDataController();
    if (nID == ID_DELEGATE_ENTRY && pController != NULL &&
        (pController->GetRights() & CDataController::kRightDelegate) == 0)
        rMessage.LoadString(IDS_DELEGATE_NO_RIGHT);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The inner frame and its views see every command first, but the customize sheet works on
    // this frame's bars: the inner frame (a toolkit frame too) would open it over its own, none.
    if (nID != IDS_TK_CUSTOMIZE_TOOLBAR && m_pInnerFrame != NULL && ::IsWindow(m_pInnerFrame->m_hWnd) &&
        m_pInnerFrame->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CTkFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    DWORD_PTR nId = LOWORD(dwData);
    if (nId == IDR_MAINFRAME || nId > 20000) {
        AfxGetApp()->WinHelp(0, HELP_FINDER);
        return;
    }
    CTkFrameWnd::WinHelp(dwData, nCmd);
}

void CMainFrame::StartUpdateTimer()
{
    CAppSettings* pSettings = theApp.GetSettings();
    if (pSettings != NULL && pSettings->m_bAutoUpdate)
        SetTimer(kUpdateTimer, TestInterval("OX_TEST_UPDATE_INTERVAL", CMainFrameLayout::UpdateInterval(pSettings->m_nUpdateViewTimer)),
                 NULL);
}

void CMainFrame::OnRefresh()
{
    CMfxWaitCursor wait;
    CDataController* pController = theApp.GetDataController();
    if (pController == NULL)
        return;
    pController->ReloadNow();
    pController->WaitIdleEnterBusy();
    CControllerBusyGuard busy(*pController);
    // The lists read the table again, not the rows they kept.
    pController->GetAppointmentRowCache().Empty();
    pController->GetTaskRowCache().Empty();
    UpdateAllViews(107);
    UpdateCountPanes();
}

void CMainFrame::OnNewAppointment()
{
    if (CDataController* pController = theApp.GetDataController())
        pController->NewAppointmentOnDocumentDate();
}

void CMainFrame::OnNewTask()
{
    if (CDataController* pController = theApp.GetDataController())
        pController->NewTask();
}

void CMainFrame::OnGotoToday()
{
    COrvexDoc* pDocument = theApp.GetOrvexDocument();
    if (pDocument == NULL)
        return;
    COleDateTime today = COleDateTime::GetCurrentTime();
    pDocument->SetViewDay(today.GetYear(), today.GetMonth(), today.GetDay());
    UpdateAllViews(108);
    if (m_nViewMode == 3 || m_nViewMode == 4)
        SelectViewMode(0);
    MfxStartMark("gototoday");
}

void CMainFrame::OnReorganize()
{
    CDataController* pController = theApp.GetDataController();
    if (pController == NULL)
        return;
    CFrameBusyGuard busy(this);
    pController->Reorganize(FALSE, TRUE);
}

void CMainFrame::OnPostponeReminders()
{
    CDataController* pController = theApp.GetDataController();
    if (pController == NULL)
        return;
    // the caption is the active window's title
    if (MfxMessageBoxId(IDS_ASK_POSTPONE_ALL, -2, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        pController->PostponeReminders();
        // the reminders that waited behind the windows postponed show now
        PostMessage(msgRetryReminders);
    }
}

void CMainFrame::OnUpdatePostponeReminders(CCmdUI* pCmdUI)
{
    // While reminders are open, in windows of their own or in the collective window (whose rows
    // go with the entries the postponement takes).
    CDataController* pController = theApp.GetDataController();
    pCmdUI->Enable(pController != NULL && pController->GetReminderWindows().GetCount() > 0);
}

void CMainFrame::OnSounds() { ::WinExec(kSoundsCommand, SW_SHOWNORMAL); }

void CMainFrame::OnOptions()
{
    CAppSettings* pSettings = theApp.GetSettings();
    if (pSettings == NULL)
        return;
    const BOOL bWasCollective = pSettings->m_bMultiReminderDlg;
    auto pDialog = std::make_unique<CConfigDialog>(pSettings, this);
    if (pDialog->DoModal() != IDOK)
        return;
    pDialog.reset();
    if (m_userCombo.GetSafeHwnd() != NULL)
        m_userCombo.Invalidate();
    MfxPumpWaitingMessages();
    CDataController* pController = theApp.GetDataController();
    if (pController != NULL && pSettings->m_bMultiReminderDlg != bWasCollective)
        pController->ArrangeReminderWindows();
    StartUpdateTimer();
    SelectViewMode(m_nViewMode);
    UpdateAllViews(kHintSettingsChanged);
}

void CMainFrame::OnHelpTopics() { WinHelp(IDR_MAINFRAME, HELP_CONTEXT); }

BOOL CMainFrame::OnWebPage(UINT nID)
{
    for (const WebPage& page : kWebPages) {
        if (page.nID == nID)
            ::ShellExecuteA(m_hWnd, "open", page.lpszAddress, NULL, ".", SW_SHOWNORMAL);
    }
    return TRUE;
}

void CMainFrame::OnTrayShow() { ShowMainWindow(TRUE); }

BOOL CMainFrame::OnTrayView(UINT nID)
{
    SelectViewMode(nID == ID_TRAY_VIEW_DAY ? 0 : nID == ID_TRAY_VIEW_WEEK ? 1 : 4);
    ShowMainWindow(TRUE);
    return TRUE;
}

void CMainFrame::OnTrayExit() { PostMessage(WM_COMMAND, ID_APP_EXIT); }

void CMainFrame::OnUpdateNeedsController(CCmdUI* pCmdUI) { pCmdUI->Enable(theApp.GetDataController() != NULL); }

void CMainFrame::OnUpdateNeedsDocument(CCmdUI* pCmdUI) { pCmdUI->Enable(theApp.GetOrvexDocument() != NULL); }

void CMainFrame::OnUpdateAlwaysOn(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CMainFrame::ShowMainWindow(BOOL bShow)
{
    if (bShow) {
        ShowWindow(SW_SHOW);
        // While a modal dialog of the program is open (the frame disabled under it), the dialog
        // comes up: the frame in front of it would take no input and hide the one window that does.
        if (HWND hPopup = ModalPopup()) {
            // (over the frame shown just now, which the showing made the active window)
            ::BringWindowToTop(hPopup);
            MfxForceForegroundWindow(CWnd::FromHandle(hPopup));
        } else
            MfxForceForegroundWindow(this);
    } else {
        ShowWindow(SW_HIDE);
        ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (CAppSettings* pSettings = theApp.GetSettings())
        pSettings->m_bVisible = bShow;
}

HWND CMainFrame::ModalPopup() const
{
    if (m_hWnd == NULL || ::IsWindowEnabled(m_hWnd))
        return NULL;
    struct Find {
        HWND hFrame;
        HWND hFound;
        static bool Usable(HWND hWnd, HWND hFrame)
        {
            if (hWnd == NULL || hWnd == hFrame || !::IsWindowVisible(hWnd) || !::IsWindowEnabled(hWnd))
                return false;
            for (HWND hOwner = ::GetWindow(hWnd, GW_OWNER); hOwner != NULL; hOwner = ::GetWindow(hOwner, GW_OWNER))
                if (hOwner == hFrame)
                    return true;
            return false;
        }
        // (the thread's top-level windows come topmost first)
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            Find* pFind = (Find*)lParam;
            if (!Usable(hWnd, pFind->hFrame))
                return TRUE;
            pFind->hFound = hWnd;
            return FALSE;
        }
    } find = {m_hWnd, NULL};
    // The system keeps the last active popup only for a popup that was activated: one opened while
    // the frame was hidden in the tray may never have been.
    const HWND hLast = ::GetLastActivePopup(m_hWnd);
    if (Find::Usable(hLast, m_hWnd))
        return hLast;
    ::EnumThreadWindows(::GetCurrentThreadId(), &Find::Each, (LPARAM)&find);
    return find.hFound;
}

BOOL CMainFrame::EndOpenDialogs()
{
    CArray<HWND, HWND> dialogs;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectDialog, (LPARAM)&dialogs);
    for (int i = 0; i < dialogs.GetSize(); i++)
        ::SendMessageA(dialogs[i], WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return dialogs.GetSize() > 0;
}

BOOL CMainFrame::IsDialogOpen()
{
    if (m_hWnd != NULL && !IsWindowEnabled())
        return TRUE;
    CArray<HWND, HWND> dialogs;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectDialog, (LPARAM)&dialogs);
    return dialogs.GetSize() > 0;
}

void CMainFrame::OnClose()
{
    // An administrator's shutdown first ends the modal dialogs, whose loops must unwind before
    // the document and this frame go; the close comes again from the outer loop.
    if (AdminShutdownMarkerExists() && m_nMarkerCloses < 10 && EndOpenDialogs()) {
        m_nMarkerCloses++;
        PostMessage(WM_CLOSE);
        return;
    }
    // The document's refusals come before anything else: the frame's close hides the program
    // and gives up the user's control of it before it closes the document, so a close refused
    // there would leave the program hidden (and ending with its last client).
    COrvexDoc* pDocument = theApp.GetOrvexDocument();
    if (pDocument != NULL && !pDocument->AskToClose())
        return;
    SaveBarState(kBarStatesSection);
    SetActiveView(NULL);
    CTkFrameWnd::OnClose();
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == SC_CLOSE) {
        ShowMainWindow(FALSE);
        return;
    }
    CTkFrameWnd::OnSysCommand(nID, lParam);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kUpdateTimer) {
        KillTimer(kUpdateTimer);
        if (m_nBusy == 0) {
            // Through the controller: the views read the day index once the series its passes
            // found are on all their days.
            if (CDataController* pController = theApp.GetDataController())
                pController->RefreshViews();
            else
                UpdateAllViews(106);
        }
        StartUpdateTimer();
    } else if (nIDEvent == kPackTimer) {
        KillTimer(kPackTimer);
        CAppSettings* pSettings = theApp.GetSettings();
        CDataController* pController = theApp.GetDataController();
        if (pSettings != NULL && pSettings->m_bPackOnStart && !theApp.IsStartedForAutomation() && pController != NULL) {
            CFrameBusyGuard busy(this);
            pController->Reorganize(TRUE, FALSE);
        }
    } else if (nIDEvent == kActionImagesTimer) {
        if (CAppointmentDialog::PrepareActionImages(kActionImagesStep))
            KillTimer(kActionImagesTimer);
    } else if (nIDEvent == kMarkerTimer) {
        if (AdminShutdownMarkerExists())
            PostMessage(WM_CLOSE);
    } else if (nIDEvent == kReminderRetryTimer) {
        TakeTimerSignal(msgRetryReminders, 0);
    }
    CTkFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::OnEndSession(BOOL bEnding)
{
    if (bEnding) {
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
    lpMMI->ptMinTrackSize.x = kMinTrackWidth;
    lpMMI->ptMinTrackSize.y = kMinTrackHeight;
}

LRESULT CMainFrame::OnTrayNotify(WPARAM, LPARAM lParam)
{
    UINT nMouse = LOWORD(lParam);
    if (nMouse == WM_LBUTTONDOWN || nMouse == WM_LBUTTONDBLCLK) {
        ShowMainWindow(TRUE);
    } else if (nMouse == WM_RBUTTONDOWN) {
        // The menu takes the keyboard (Escape closes it) only with a window of the program's own
        // in the foreground, there for the menu's time.
        CPoint point;
        ::GetCursorPos(&point);
        CTrayMenuAnchor anchor(this, point);
        CTkPopupMenu menu;
        if (menu.LoadMenu(IDR_TRAY_MENU)) {
            CTkPopupMenu* pPopup = menu.GetSubMenu(0);
            if (pPopup != NULL) {
                ::SetMenuDefaultItem(pPopup->m_hMenu, ID_TRAY_SHOW, FALSE);
                // The pointer rests on the icon while the menu is open: the shell would show the
                // icon's tip there, over the menu's last items ("Beenden").
                theApp.ShowTrayTip(FALSE, this);
                pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
                theApp.ShowTrayTip(TRUE, this);
            }
        }
        // the menu closes when the user clicks elsewhere
        PostMessage(WM_NULL);
    }
    return 0;
}

LRESULT CMainFrame::OnUpdateViewsMessage(WPARAM, LPARAM)
{
    if (CDataController* pController = theApp.GetDataController())
        pController->ReloadAll();
    return 0;
}

LRESULT CMainFrame::OnCompleteStart(WPARAM, LPARAM)
{
    if (m_bStartCompleted)
        return 0;
    m_bStartCompleted = TRUE;
    InstallCoolMenus(IDR_MAINFRAME);
    MfxStartMark("coolmenus");
    COrvexDoc* pDocument = theApp.GetOrvexDocument();
    if (pDocument == NULL || pDocument->IsVisibleInTray())
        theApp.SetTrayIcon(0, this);
    MfxStartMark("trayicon");
    theApp.InitRichEditLate();
    return 0;
}

LRESULT CMainFrame::OnTaskbarCreated(WPARAM, LPARAM)
{
    COrvexDoc* pDocument = theApp.GetOrvexDocument();
    if (pDocument != NULL && pDocument->IsVisibleInTray()) {
        theApp.SetTrayIcon(2, this);
        theApp.SetTrayIcon(0, this);
    }
    return 0;
}
