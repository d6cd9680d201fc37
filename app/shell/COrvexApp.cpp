#include "COrvexApp.h"
#include "COleEntryObjects.h"
#include "CReportCardPrinter.h"

#include <afxdisp.h>
#include <afxole.h>
#include <afxcmn.h>
#include <commctrl.h>
#include <locale.h>

#include "AfxRegistry.h"
#include "CAboutDlg.h"
#include "CAppSettings.h"
#include "CDataController.h"
#include "CDropListLetters.h"
#include "ClassObjectHook.h"
#include "CMainFrame.h"
#include "CMfxString.h"
#include "COrvexDoc.h"
#include "CProgramDialogs.h"
#include "CStatusProgress.h"
#include "CViewDays.h"
#include "ViewsResource.h"
#include "DataStrings.h"
#include "MfxFiles.h"
#include "MfxMessageBox.h"
#include "MfxStartMarks.h"
#include "MfxWindows.h"
#include "ShellResource.h"
#include "TkHelp.h"
#include "vlCT11.h"

// {AC47253D-62EA-11D4-9CE1-0060086FEFC0}
static const CLSID clsid = {0xAC47253D, 0x62EA, 0x11D4, {0x9C, 0xE1, 0x00, 0x60, 0x08, 0x6F, 0xEF, 0xC0}};

COrvexApp theApp;

namespace {

// The default value of the key below HKEY_CLASSES_ROOT (made when missing). FALSE when the user
// may not write there; a value that is already the one given is not written again.
BOOL SetClassesDefaultValue(const CString& strKey, const CString& strValue)
{
    HKEY hKey;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, strKey, 0, NULL, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return FALSE;
    const LONG lResult = AfxRegSetStringValue(hKey, NULL, strValue);
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

} // namespace

BEGIN_MESSAGE_MAP(COrvexApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_NEW_APPOINTMENT, OnNewAppointment)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_APP_EXIT, CWinApp::OnAppExit)
END_MESSAGE_MAP()

COrvexApp::COrvexApp()
    : m_pSettings(NULL), m_pController(NULL), m_pDocument(NULL), m_bStartedForAutomation(FALSE),
      m_dwLastUserInput(0), m_bUserInput(FALSE)
{
}

BOOL COrvexApp::PreTranslateMessage(MSG* pMsg)
{
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        m_dwLastUserInput = ::GetTickCount();
        m_bUserInput = TRUE;
        break;
    }
    return CWinApp::PreTranslateMessage(pMsg);
}

BOOL COrvexApp::IsUserWorking() const
{
    if (m_bUserInput && ::GetTickCount() - m_dwLastUserInput < (DWORD)kWorkingSpan)
        return TRUE;
    // keys or clicks the thread has not taken yet (the reminder's message is sent, and sent
    // messages come before them)
    if (HIWORD(::GetQueueStatus(QS_KEY | QS_MOUSEBUTTON)) != 0)
        return TRUE;
    GUITHREADINFO info = {sizeof info};
    return ::GetGUIThreadInfo(::GetCurrentThreadId(), &info) &&
           (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) != 0;
}

CMainFrame* GetMainFrame()
{
    CWnd* pWnd = theApp.m_pMainWnd;
    return pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? (CMainFrame*)pWnd : NULL;
}

CString COrvexApp::GetRegistryPath()
{
    CString strPath;
    strPath.Format("Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
    return strPath;
}

CDataUserSource* COrvexApp::GetUserSource()
{
    return m_pController;
}

CDataDocument* COrvexApp::GetDocument()
{
    return m_pDocument;
}

CDataMainFrame* COrvexApp::GetMainFrame()
{
    return ::GetMainFrame();
}

DWORD_PTR COrvexApp::MapHelpId(DWORD_PTR dwData)
{
    return dwData > 0x20000 ? dwData - 0x20000 : dwData;
}

void COrvexApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    CWinApp::WinHelp(MapHelpId(dwData), nCmd);
}

BOOL COrvexApp::ShowHelp(HWND, DWORD_PTR dwData, UINT nCmd)
{
    return m_help.Show(dwData, nCmd);
}

BOOL COrvexApp::ShowToolkitHelp(HWND, UINT nHelpId)
{
    // The toolkit's windows pass their templates' numbers, as the customize sheet's pages do: a
    // page of the program's with that id opens through the program's help calls.
    COrvexApp* pApp = dynamic_cast<COrvexApp*>(AfxGetApp());
    if (pApp == NULL || pApp->m_help.GetTopics().FindId(nHelpId) < 0)
        return FALSE;
    pApp->WinHelp(nHelpId, HELP_CONTEXT);
    return TRUE;
}

void COrvexApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

namespace {

// The tray icon's tip.
const char kTrayTip[] = "velmar chronivo";

// The window's tray icon (id 1) with its callback message and the tip; no flags set.
NOTIFYICONDATAA TrayIconData(CWnd* pWnd, LPCSTR lpszTip)
{
    NOTIFYICONDATAA data;
    ZeroMemory(&data, sizeof(data));
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
    data.uID = 1;
    data.uCallbackMessage = WM_TRAY_NOTIFY;
    lstrcpynA(data.szTip, lpszTip, sizeof(data.szTip));
    return data;
}

} // namespace

void COrvexApp::SetTrayIcon(int nAction, CWnd* pWnd)
{
    NOTIFYICONDATAA data = TrayIconData(pWnd, kTrayTip);
    data.hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(),
                                     MAKEINTRESOURCEA(IsWindowsXPOrLater() ? IDI_TRAY_XP : IDI_TRAY_OLD), IMAGE_ICON,
                                     16, 16, 0);
    DWORD dwMessage;
    switch (nAction) {
    case 0:
        dwMessage = NIM_ADD;
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        break;
    case 1:
        dwMessage = NIM_MODIFY;
        data.uFlags = NIF_ICON;
        break;
    default:
        dwMessage = NIM_DELETE;
        data.uFlags = 0;
        break;
    }
    ::Shell_NotifyIconA(dwMessage, &data);
    if (data.hIcon != NULL)
        ::DestroyIcon(data.hIcon);
}

void COrvexApp::ShowTrayTip(BOOL bShow, CWnd* pWnd)
{
    NOTIFYICONDATAA data = TrayIconData(pWnd, bShow ? kTrayTip : "");
    data.uFlags = NIF_TIP;
    ::Shell_NotifyIconA(NIM_MODIFY, &data);
}

void COrvexApp::InitRichEditLate()
{
    if (!AfxInitRichEdit())
        AfxMessageBox(IDS_RICHEDIT_MISSING);
}

// ---- the steps of the start ------------------------------------------------------------------------

BOOL COrvexApp::InitLibraries()
{
    ClassObjectHook::InstallClassObjectHook();
    // The language with its country and code page: the run time's search for a language named
    // alone reads every installed locale (under Wine it loads each one's code page table); the
    // locale set is the same ("German_Germany.1252").
    setlocale(LC_ALL, "German_Germany.1252");
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES | ICC_COOL_CLASSES};
    ::InitCommonControlsEx(&icc);
    MfxStartMark("commoncontrols");

    // 4.-8. OLE on this (the user-interface) thread, the control container (rich edit comes once
    // the main window is painted: InitRichEditLate).
    if (!AfxOleInit()) {
        AfxMessageBox(IDS_OLE_INIT_FAILED);
        return FALSE;
    }
    AfxEnableControlContainer();
    Enable3dControls();
    // Every drop-down list made on this thread from now on keeps its list open at a letter.
    CDropListLetters::WatchThread();
    WriteAppearanceDefaults();
    MfxStartMark("ole");

    // 9. The controls library.
    CtlJobOpen();
    CtlSetDialogboxMode(0x200C);
    CtlSetHelpWindowDelay(600);
    CtlSkinHookingProhibitionFlags(0);
    TkSetHelpHook(ShowToolkitHelp);
    MfxStartMark("controls");
    return TRUE;
}

BOOL COrvexApp::MakeController()
{
    // A relative data directory is the program folder's, whatever folder OX started in.
    CString strData = MfxFullPath(m_pSettings->m_strMainPath, m_strProgramDirectory);
    CString strDir = strData;
    if (strDir.GetLength() > 3 && (strDir.Right(1) == "\\" || strDir.Right(1) == "/"))
        strDir = strDir.Left(strDir.GetLength() - 1);
    DWORD dwAttributes = ::GetFileAttributesA(strDir);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CString strFormat, strText, strCaption;
        strFormat.LoadString(IDS_DATA_DIR_MISSING);
        strText.Format(strFormat, (LPCTSTR)strData);
        strCaption.LoadString(IDS_PROGRAM_NAME);
        MfxMessageBox(NULL, strText, strCaption, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // The tables' rows load on the controller's update thread while the main window is made;
    // the views are filled once they are there (step 26). A process that may run on one CPU
    // only gains nothing from the two at once: there the load waits until the window is
    // painted and the entries are asked for, so that the window comes first.
    DWORD_PTR dwProcessCpus = 0, dwSystemCpus = 0;
    const BOOL bOneCpu = ::GetProcessAffinityMask(::GetCurrentProcess(), &dwProcessCpus, &dwSystemCpus) &&
                         dwProcessCpus != 0 && (dwProcessCpus & (dwProcessCpus - 1)) == 0;
    m_pController = new CDataController(strData, m_pSettings->m_strCurrentUser, NULL, NULL, TRUE, bOneCpu);
    m_pController->SetRights(m_pSettings->m_strCurrentRights);
    return TRUE;
}

void COrvexApp::RegisterServer(CSingleDocTemplate& docTemplate)
{
    CString strProgId;
    docTemplate.GetDocString(strProgId, CDocTemplate::regFileTypeId);
    LPOLESTR pwszClsid = NULL;
    if (!strProgId.IsEmpty() && SUCCEEDED(::StringFromCLSID(clsid, &pwszClsid))) {
        CString strClsid(pwszClsid);
        ::CoTaskMemFree(pwszClsid);
        if (SetClassesDefaultValue(strProgId + "\\CLSID", strClsid) &&
            SetClassesDefaultValue("CLSID\\" + strClsid + "\\ProgID", strProgId)) {
            m_server.UpdateRegistry(OAT_DISPATCH_OBJECT);
            COleObjectFactory::UpdateRegistryAll();
        }
    }
}

void COrvexApp::ShowWithEntries()
{
    if (m_pSettings->m_bVisible && !m_bStartedForAutomation) {
        m_pMainWnd->ShowWindow(m_pSettings->m_bMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    } else {
        m_pMainWnd->ShowWindow(SW_HIDE);
        ::SetWindowPos(m_pMainWnd->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    MfxStartMark("show");
    // Until the first load has ended the views show no entries and the status bar no counts:
    // its first pane says that the views are being updated.
    CStatusProgress progress;
    const BOOL bWaitsForEntries = !m_pController->AreEntriesLoaded();
    if (bWaitsForEntries)
        progress.Begin(CMfxString((UINT)IDS_VIEW_UPDATING));
    m_pMainWnd->UpdateWindow();
    MfxStartMark("paint");
    // (A load held for the window begins here.)
    m_pController->AwaitFirstLoad();
    MfxStartMark("entries");
    // The counts show before the views fill (the lists take a while on large tables), and a
    // program that asked the status bar for them meanwhile gets its answer now.
    if (CMainFrame* pFrame = ::GetMainFrame())
        pFrame->ShowCountsNow();
    MSG msg;
    ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (m_pDocument != NULL)
        m_pDocument->UpdateAllViews(NULL, 0, NULL);
    if (bWaitsForEntries)
        progress.End();
}

BOOL COrvexApp::InitInstance()
{
    MfxStartMark("initinstance");
    // 1.-3.
    HWND hForeground = ::GetForegroundWindow();
    if (!InitLibraries())
        return FALSE;

    // 10.-12.
    char szPath[MAX_PATH];
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    char szDrive[_MAX_DRIVE], szDir[_MAX_DIR];
    _splitpath(szPath, szDrive, szDir, NULL, NULL);
    m_strProgramDirectory = CString(szDrive) + szDir;
    SetRegistryKey("velmar");
    m_pSettings = new CAppSettings(this);
    MfxStartMark("settings");

    // 13. The administrator's start lock.
    if (m_pSettings->m_bNoStart) {
        if (!m_pSettings->m_strNoStartMessage.IsEmpty()) {
            CString strCaption;
            strCaption.LoadString(IDS_PROGRAM_NAME);
            MfxMessageBox(NULL, m_pSettings->m_strNoStartMessage, strCaption, MB_OK | MB_ICONEXCLAMATION);
        }
        return FALSE;
    }

    // 14.-16.
    LoadStdProfileSettings(0);
    RegisterSoundEvents();
    PlaySoundEvent("OX_Starten");
    ::SetUnhandledExceptionFilter(MyExceptionHandler);
    MfxStartMark("sounds");

    // Tests force an access violation here (OX_TEST_CRASH=1) to see the filter's report.
    char szCrash[8];
    if (::GetEnvironmentVariableA("OX_TEST_CRASH", szCrash, sizeof(szCrash)) != 0 && szCrash[0] == '1')
    {
        volatile int* volatile pNowhere = NULL;
        *pNowhere = 0;
    }

    // 19. (early) Registration alone needs no data directory.
    const BOOL bRegisterOnly = IsOnlyArgument(m_lpCmdLine, "/regserver");
    const BOOL bNoRegister = IsOnlyArgument(m_lpCmdLine, "/noregserver");

    // 17. The data controller on this thread.
    if (!bRegisterOnly && !MakeController())
        return FALSE;
    MfxStartMark("controller");

    // 18. The document template and its automation class factory (multi-instance).
    CSingleDocTemplate* pTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(COrvexDoc),
                                                           RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CViewDays));
    AddDocTemplate(pTemplate);
    m_server.ConnectTemplate(clsid, pTemplate, TRUE);
    MfxStartMark("template");

    // 19.-20.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (COleMessageFilter* pFilter = AfxOleGetMessageFilter()) {
        pFilter->SetMessagePendingDelay(90000);
        pFilter->SetRetryReply(60000);
    }

    // 21. An automation start.
    if (cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated) {
        COleTemplateServer::RegisterAll();
        m_bStartedForAutomation = TRUE;
        m_nCmdShow = SW_HIDE;
    } else if (!m_pSettings->m_bVisible) {
        m_nCmdShow = SW_HIDE;
    } else {
        // The frame's first showing is already the one below: a maximised window is laid out
        // and drawn once, at its final size.
        m_nCmdShow = m_pSettings->m_bMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }

    // 22. Registration below HKEY_CLASSES_ROOT, when the user may write there.
    if (!bNoRegister)
        RegisterServer(*pTemplate);

    MfxStartMark("registration");
    // 23.-24.
    if (bRegisterOnly)
        return FALSE;
    if (m_pController == NULL || !m_pController->IsOpen())
        return FALSE;

    // 25. The document and the main frame.
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    MfxStartMark("document");

    // 26. Show the main window.
    if (m_pMainWnd == NULL)
        return FALSE;
    ShowWithEntries();

    // 27. The automation client keeps the foreground.
    if (m_bStartedForAutomation && ::IsWindow(hForeground) && ::IsWindowVisible(hForeground))
        MfxForceForegroundWindow(CWnd::FromHandle(hForeground));

    // Reminders of the first load that fell due before the main window existed.
    m_pController->DeliverHeldTimerSignals();
    return TRUE;
}

int COrvexApp::ExitInstance()
{
    if (m_pSettings != NULL && !m_pSettings->m_bNoStart)
        PlaySoundEvent("OX_Beenden");
    CtlJobClose();
    delete m_pController;
    m_pController = NULL;
    delete m_pSettings;
    m_pSettings = NULL;
    return CWinApp::ExitInstance();
}

void COrvexApp::OnNewAppointment()
{
    if (m_pController != NULL)
        m_pController->NewAppointmentOnDocumentDate();
}

CDataDialogs* COrvexApp::GetDialogs()
{
    // The dialogs object also makes the collective reminder window, for which it needs the
    // controller.
    static CProgramDialogs s_dialogs;
    s_dialogs.SetDataController(m_pController);
    return &s_dialogs;
}

CDataEntryObjects* COrvexApp::GetEntryObjects()
{
    static COleEntryObjects s_objects;
    return &s_objects;
}

CDataCardPrinter* COrvexApp::GetCardPrinter()
{
    static CReportCardPrinter s_printer;
    return &s_printer;
}
