/*
 * Gives tests an initialised MFC application, real mouse and keyboard input, waits with a
 * deadline, window shots and scripts that go on inside modal loops. Input goes through SendInput
 * and so arrives later through the message queue; a caller has to pump messages or wait for a
 * condition before it checks the effect. Time limits pass through oxtest::Scaled, so they stretch
 * together on a slow machine. A script is driven by a thread timer, whose callback reaches it
 * through one global pointer, so only one script can run at a time.
 */
#include "ToolkitTestSupport.h"

#include "CTkToolBar.h"
#include "TestKit.h"

#include <cstdio>

namespace tktest {

CTestApp::CTestApp() { AfxWinInit(::GetModuleHandleA(NULL), NULL, (LPTSTR) "", SW_SHOWNORMAL); }

CTestApp::~CTestApp()
{
    // Without this check an empty key name would make the path "Software\" itself, and the delete
    // would be aimed at every program's settings.
    if (!m_strKey.IsEmpty())
        DelRegTree(HKEY_CURRENT_USER, "Software\\" + m_strKey);
}

void CTestApp::UseTestRegistryKey()
{
    static int s_nCount = 0;
    // The process id separates test runs in parallel, and the counter separates objects in one
    // process: the second call in process 412 gives OxToolkitTest-412-2.
    m_strKey.Format("OxToolkitTest-%lu-%d", ::GetCurrentProcessId(), ++s_nCount);
    SetRegistryKey(m_strKey);
}

void RunToIdle() { oxtest::PumpMessages(); }

HWND PopupOfLoop(HWND hOwner, ULONGLONG deadline, bool& bAgain)
{
    bAgain = false;
    if (HWND hPopup = FindPopupWindow())
        return hPopup;
    if (GetTickCount64() < deadline) {
        bAgain = true;
        ::Sleep(10);
        ::PostMessageA(hOwner, WM_NULL, 0, 0);
    }
    return NULL;
}

ULONGLONG PopupDeadline() { return GetTickCount64() + oxtest::Scaled(10000); }

bool OpenMenuAgain(const std::string& what)
{
    const std::string why = oxtest::InputInTheWay();
    if (why.empty()) {
        std::printf("%s: the menu's loop ended before the test's step ran in it, with nothing in the input's way\n",
                    what.c_str());
        std::fflush(stdout);
        return false;
    }
    oxtest::SayRetry(what, why);
    return true;
}

HWND FindPopupWindow()
{
    HWND hPopup = NULL;
    // Each search goes on behind the last window found, because a hidden menu window may stand
    // before the visible one.
    while ((hPopup = ::FindWindowExA(NULL, hPopup, "#32768", NULL)) != NULL) {
        if (::IsWindowVisible(hPopup))
            return hPopup;
    }
    return NULL;
}

void SendMouse(CPoint pt, DWORD dwButton)
{
    int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    // Absolute moves use 0 to 65535 across the primary screen. On a screen 1920 wide, x = 1919
    // gives 65535 and x = 960 gives 32784, rounded down.
    input[0].mi.dx = pt.x * 65535 / (cxScreen - 1);
    input[0].mi.dy = pt.y * 65535 / (cyScreen - 1);
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    int n = 1;
    if (dwButton != 0) {
        // The button event repeats the move's coordinates, and both go in one SendInput call, so
        // no other input can come between them.
        input[1] = input[0];
        input[1].mi.dwFlags = dwButton | MOUSEEVENTF_ABSOLUTE;
        n = 2;
    }
    ::SendInput(n, input, sizeof(INPUT));
}

bool WaitFor(const std::function<bool()>& done)
{
    DWORD dwEnd = ::GetTickCount() + oxtest::Scaled(20000);
    while (!done()) {
        // The signed difference stays right when the tick count wraps: with an end of 5 and a
        // current count of 0xFFFFFFF0 it is -21, so the wait goes on.
        if ((int)(::GetTickCount() - dwEnd) > 0)
            return false;
        ::Sleep(15);
    }
    return true;
}

bool HoverUntil(CPoint pt, const std::function<bool()>& done)
{
    int n = 0;
    return WaitFor([&] {
        if (done())
            return true;
        // The offset alternates between 1 and 0, so each call really changes the position.
        SendMouse(pt + CPoint(++n % 2, 0), 0);
        return false;
    });
}

CPoint ItemCentre(CTkToolBar& bar, int nIndex)
{
    CRect rect;
    // Goes straight to the control's own window procedure, past the class's message handlers. The
    // rectangle comes back in client coordinates.
    bar.DefWindowProc(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)&rect);
    bar.ClientToScreen(&rect);
    return rect.CenterPoint();
}

std::string SaveWindowShot(HWND hWnd, const char* pszName, const char* pszArea)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT rect;
    ::GetWindowRect(hWnd, &rect);
    // The window DC starts at the outer corner, so the size from GetWindowRect takes in the frame
    // and title.
    HDC hdc = ::GetWindowDC(hWnd);
    std::string strPath =
        oxtest::SaveShot(hdc, 0, 0, rect.right - rect.left, rect.bottom - rect.top, pszArea, pszName);
    ::ReleaseDC(hWnd, hdc);
    return strPath;
}

std::vector<HWND> PopupWindows()
{
    std::vector<HWND> popups;
    for (HWND h = ::FindWindowExA(NULL, NULL, "#32768", NULL); h != NULL; h = ::FindWindowExA(NULL, h, "#32768", NULL)) {
        if (::IsWindowVisible(h))
            popups.push_back(h);
    }
    return popups;
}

void SendKey(WORD vk)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

std::string RunAndCapture(const std::string& commandLine, int* pnExitCode)
{
    oxtest::TempDir dir("tkcap");
    std::string strOut = dir.File("out.txt");
    std::string out;
    int nExit = 0;
    for (int nStart = 1; nStart <= 3; nStart++) {
        ::DeleteFileA(strOut.c_str());
        // Error output goes into the same file, so an error message counts as output and stops the
        // retries.
        nExit = oxtest::RunProcess("cmd.exe /c " + commandLine + " > \"" + strOut + "\" 2>&1");
        out = oxtest::ReadFileText(strOut);
        if (!out.empty() || nExit == 0 || nStart == 3)
            break;
        oxtest::SayRetry(commandLine.substr(0, 60), "it printed nothing and ended with " + std::to_string(nExit) +
                                                        ": it never ran (Wine could not set up its process)");
    }
    if (pnExitCode != NULL)
        *pnExitCode = nExit;
    return out;
}

namespace {
Script* g_pScript = NULL;

void CALLBACK ScriptTimer(HWND, UINT, UINT_PTR, DWORD)
{
    Script& s = *g_pScript;
    if (s.nNext >= s.steps.size())
        return;
    // Counts the ticks since the last step acted: 500 ticks of 20 ms are about ten seconds for
    // each step, not for the whole script.
    if (++s.nTicks > (int)oxtest::Scaled(500)) {
        // a step that never comes (about ten seconds on an idle machine): the loop is ended so
        // that the test can fail
        s.nNext = s.steps.size() + 1;
        SendKey(VK_ESCAPE);
        SendMouse(CPoint(5, 5), MOUSEEVENTF_LEFTUP);
        return;
    }
    if (s.steps[s.nNext].ready()) {
        s.nTicks = 0;
        // nNext moves on before act runs. If act opens a modal loop, the timer fires again inside
        // it and must find the next step, not start this one a second time.
        s.steps[s.nNext++].act();
    }
}

} // namespace

std::string RunScript(Script& script)
{
    g_pScript = &script;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 20, ScriptTimer);
    while (script.nNext < script.steps.size()) {
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT);
        tktest::RunToIdle();
    }
    ::KillTimer(NULL, nTimer);
    g_pScript = NULL;
    tktest::RunToIdle();
    // nNext was overwritten at the timeout, so the conditions are asked again to find a name. If
    // all of them hold by now, the answer is "timeout".
    if (script.nNext > script.steps.size())
        for (size_t i = 0; i < script.steps.size(); i++)
            if (!script.steps[i].ready())
                return script.steps[i].pszName;
    return script.nNext > script.steps.size() ? "timeout" : "";
}


} // namespace tktest
