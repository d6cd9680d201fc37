// The toolkit frame for a person to try under Wine: the menu bar by mouse and keys (Alt, F10,
// mnemonics, arrows), the toolbar, cool menus with pictures, fly-by texts in the status bar, a
// button with a colour drop-down (popup, "weitere Farben...", colour dialog), and the tab control
// bar "Aufgaben" docked at the bottom with a toolbox (its caption buttons hide it and expand it,
// the bars menu of a right click shows it again).
// The accelerator manager serves the frame (the program keeps it inactive): the frame's
// shortcuts are the program's, and the menus show the manager's texts of them ("Ctrl+Shift+T").
// The user's tools have their menu "&Werkzeuge"; "Anpassen..." (at its end, in the toolbar's
// chevron and the bars menu) opens the customize sheet with all five pages: toolbars, commands,
// keyboard, tools and options (the program keeps the last three off). What they change is kept
// below HKEY_CURRENT_USER\Software\<key>\tk_frame_demo ("OX Werkzeugrahmen", or the key given as
// "/key:<name>" on the command line).
// "Bearbeiten" > "Bearbeitungsfelder..." opens browse edits of every style and an edit list.
// With /mdi on the command line: the toolkit's MDI frame with three children and the window menu's
// "Fenster..." (the window list).
// Every menu command shows its id in the status bar; "Beenden" ends the program.
#include <afxwin.h>

#include "CDemoFrame.h"
#include "CTkAccelManager.h"
#include "CDemoMDIFrame.h"
#include "ToolkitTestResource.h"

class CDemoApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        CString strKey = "OX Werkzeugrahmen";
        CString strLine(m_lpCmdLine);
        int nKey = strLine.Find("/key:");
        if (nKey >= 0) {
            strKey = strLine.Mid(nKey + 5);
            strKey.TrimRight();
        }
        SetRegistryKey(strKey);
        if (CString(m_lpCmdLine).Find("/mdi") >= 0) {
            CDemoMDIFrame* pMDI = new CDemoMDIFrame;
            if (!pMDI->Create(NULL, "Termine - MDI-Rahmen", WS_OVERLAPPEDWINDOW, CRect(40, 40, 1064, 808), NULL,
                              MAKEINTRESOURCE(IDR_MDI_DEMO)))
                return FALSE;
            m_pMainWnd = pMDI;
            pMDI->ShowWindow(SW_SHOW);
            for (const char* pszTitle : {"Woche", "Monat", "Aufgaben"})
                pMDI->AddChild(pszTitle);
            pMDI->UpdateWindow();
            return TRUE;
        }
        CDemoFrame* pFrame = new CDemoFrame;
        if (!pFrame->Create(NULL, "Termine - Werkzeugrahmen", WS_OVERLAPPEDWINDOW, CRect(40, 40, 1064, 808)))
            return FALSE;
        m_pMainWnd = pFrame;
        pFrame->AddColorButton();
        pFrame->AddEditsCommand();
        pFrame->LoadAccelTable(MAKEINTRESOURCE(IDR_MAINFRAME));
        CTkAccelManager::Instance()->Attach(pFrame);
        pFrame->EnableUserSettings();
        pFrame->AddTasksBar();
        pFrame->ShowWindow(SW_SHOW);
        pFrame->UpdateWindow();
        return TRUE;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDemoApp, CWinApp)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CDemoApp theApp;

// The library's WinMain is not taken from it here: the run time's start code, which asks for
// WinMain, comes after the library on the link line.
extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
