// The toolkit frame for a person to try under Wine: the menu bar by mouse and keys (Alt, F10,
// mnemonics, arrows), the toolbar, cool menus with pictures, fly-by texts in the status bar, a
// button with a colour drop-down (popup, "weitere Farben...", colour dialog).
// The accelerator manager serves the frame (the program keeps it inactive): the frame's
// shortcuts are the program's, and the menus show the manager's texts of them ("Ctrl+Shift+T").
// "Bearbeiten" > "Bearbeitungsfelder..." opens browse edits of every style and an edit list.
// Every menu command shows its id in the status bar; "Beenden" ends the program.
#include <afxwin.h>

#include "CDemoFrame.h"
#include "CTkAccelManager.h"
#include "ToolkitTestResource.h"

class CDemoApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        CDemoFrame* pFrame = new CDemoFrame;
        if (!pFrame->Create(NULL, "Termine - Werkzeugrahmen", WS_OVERLAPPEDWINDOW, CRect(40, 40, 1064, 808)))
            return FALSE;
        m_pMainWnd = pFrame;
        pFrame->AddColorButton();
        pFrame->AddEditsCommand();
        pFrame->LoadAccelTable(MAKEINTRESOURCE(IDR_MAINFRAME));
        CTkAccelManager::Instance()->Attach(pFrame);
        pFrame->ShowWindow(SW_SHOW);
        pFrame->UpdateWindow();
        return TRUE;
    }
};

CDemoApp theApp;

// The library's WinMain is not taken from it here: the run time's start code, which asks for
// WinMain, comes after the library on the link line.
extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
