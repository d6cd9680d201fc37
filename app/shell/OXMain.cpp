// The program's entry: the class library's WinMain runs the application object theApp.
#include <afxwin.h>

#include "MfxStartMarks.h"

extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    MfxStartMark("winmain");
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
