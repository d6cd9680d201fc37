// The program's application object: brings the program up (InitInstance) and takes it down
// (ExitInstance), owns the settings and the data controller, serves the document as the
// automation root "Orvex.Application", and carries the process-wide services: the tray icon, the
// sound events, the unhandled-exception filter, the version tests, the administrator's shutdown
// marker, the help-id mapping and the About box.
#pragma once

#include <afxdisp.h>
#include <afxwin.h>

#include "CDataApplication.h"
#include "CProgramHelp.h"
#include "MfxWindows.h"

class CAppSettings;
class CDataController;
class COrvexDoc;
class CMainFrame;

class COrvexApp : public CWinApp, public CDataApplication {
public:
    COrvexApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Notes the time of the user's keys and clicks in the program's windows (IsUserWorking).
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The user works in the program: a key or a click reached it in the last kWorkingSpan ms or
    // waits in its queue, or one of its menus is open. A reminder falling due then comes to the
    // front without the focus.
    enum { kWorkingSpan = 10000 };
    BOOL IsUserWorking() const;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
    // The end of every help call: the program's own help window (CProgramHelp).
    BOOL ShowHelp(HWND hWndMain, DWORD_PTR dwData, UINT nCmd) override;
    CProgramHelp& GetHelp() { return m_help; }

    // Action 0 adds, 1 modifies, 2 deletes the tray icon of the window.
    void SetTrayIcon(int nAction, CWnd* pWnd);
    // The tip of the window's tray icon: the program's name, or none (bShow FALSE) while the tray
    // menu is open, which the tip of the icon under the resting pointer would otherwise cover.
    void ShowTrayTip(BOOL bShow, CWnd* pWnd);
    // The rich edit library loaded once the main window is painted (the main frame's completion of
    // the start): only the appointment dialog's notes and the help window use it, and each loads it
    // itself; a library that cannot be loaded is said in a box.
    void InitRichEditLate();

    CAppSettings* GetSettings() override { return m_pSettings; }
    CDataController* GetDataController() override { return m_pController; }
    COrvexDoc* GetOrvexDocument() { return m_pDocument; }
    void SetOrvexDocument(COrvexDoc* pDocument) { m_pDocument = pDocument; }
    BOOL IsStartedForAutomation() const { return m_bStartedForAutomation; }

    // CDataApplication
    CWinApp* GetWinApp() override { return this; }
    CString GetRegistryPath() override;
    CString GetProgramDirectory() override { return m_strProgramDirectory; }
    CDataUserSource* GetUserSource() override;
    CDataDocument* GetDocument() override;
    CDataMainFrame* GetMainFrame() override;
    // The dialogs the data controller opens (CProgramDialogs).
    CDataDialogs* GetDialogs() override;
    // The automation objects of single entries (COleEntryObjects).
    CDataEntryObjects* GetEntryObjects() override;
    CDataCardPrinter* GetCardPrinter() override;

    // The help id as the help file knows it: ids above 0x20000 lose that offset.
    static DWORD_PTR MapHelpId(DWORD_PTR dwData);
    // The toolkit's help hook (TkSetHelpHook): the page of nHelpId, FALSE when the program has none.
    static BOOL WINAPI ShowToolkitHelp(HWND hWndOwner, UINT nHelpId);

    COleTemplateServer m_server;

protected:
    CAppSettings* m_pSettings;
    CDataController* m_pController;
    COrvexDoc* m_pDocument;
    BOOL m_bStartedForAutomation;
    CString m_strProgramDirectory;
    CProgramHelp m_help;
    // When the last key or click reached the program (GetTickCount), and whether one did.
    DWORD m_dwLastUserInput;
    BOOL m_bUserInput;

    // The steps of InitInstance. The class hook, the locale, the common controls, OLE, the control
    // container and the controls library; FALSE when OLE cannot be had (after its box).
    BOOL InitLibraries();
    // The data controller for the settings' data directory (relative: the program folder's); a
    // directory that does not exist is named in one box and FALSE ends the start before anything
    // is made there.
    BOOL MakeController();
    // The automation server's class below HKEY_CLASSES_ROOT, when the user may write there.
    void RegisterServer(CSingleDocTemplate& docTemplate);
    // The main window shown (or hidden for automation), painted, then filled once the first load
    // has ended.
    void ShowWithEntries();

    afx_msg void OnAppAbout();
    // "Neuer Termin..." (Strg+Umschalt+T): the appointment dialog for the document's day.
    afx_msg void OnNewAppointment();
    DECLARE_MESSAGE_MAP()
};

extern COrvexApp theApp;

// The application's main window (NULL before it exists).
CMainFrame* GetMainFrame();

// The sound events "OX_Starten", "OX_Beenden" and "OX_Erinnerung".
void RegisterSoundEvents();
BOOL GetSoundEventFile(LPCTSTR lpszEvent, CString& strFile);
void PlaySoundEvent(LPCTSTR lpszEvent);

// IsWindowsXPOrLater lives in the class library extensions (MfxWindows.h).
BOOL IsOlderThanWindows2000();
// The file beside the program with the extension "SHT" exists.
BOOL AdminShutdownMarkerExists();
void WriteAppearanceDefaults();
LONG WINAPI MyExceptionHandler(EXCEPTION_POINTERS* pExceptionInfo);

// "/regserver" or "/noregserver" (any letter case) as the only argument of the command line.
BOOL IsOnlyArgument(LPCTSTR lpszCommandLine, LPCTSTR lpszSwitch);
