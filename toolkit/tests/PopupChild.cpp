// A program that ends inside a menu loop: it opens a popup of its toolkit frame's menu bar, writes
// the system's menu animation and menu shadow settings as it sees them there into the file named
// on its command line ("<animation> <shadow>"), and ends the process from inside the loop.
#include <afxwin.h>

#include <cstdio>
#include <cstdlib>

#include "CDemoFrame.h"

namespace {

CString g_strOut;

void CALLBACK InsideLoop(HWND, UINT, UINT_PTR, DWORD)
{
    HWND hPopup = ::FindWindowA("#32768", NULL);
    if (hPopup == NULL || !::IsWindowVisible(hPopup))
        return;
    BOOL bAnimation = -1, bShadow = -1;
    ::SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &bAnimation, 0);
    ::SystemParametersInfoA(SPI_GETDROPSHADOW, 0, &bShadow, 0);
    FILE* pFile = fopen(g_strOut, "wb");
    if (pFile != NULL) {
        fprintf(pFile, "%d %d", bAnimation, bShadow);
        fclose(pFile);
    }
    exit(0);
}

} // namespace

class CChildApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        g_strOut = __argc > 1 ? __argv[1] : "";
        CDemoFrame* pFrame = new CDemoFrame;
        if (!pFrame->Create(NULL, "Termine", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 480)))
            return FALSE;
        m_pMainWnd = pFrame;
        pFrame->ShowWindow(SW_SHOW);
        pFrame->UpdateWindow();
        ::SetTimer(NULL, 0, 20, InsideLoop);
        pFrame->m_menuBar.TrackPopup(4);
        return FALSE; // not reached: the process ends inside the loop
    }
};

CChildApp theApp;

extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
