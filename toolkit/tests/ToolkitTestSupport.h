// Helpers of the toolkit's tests: the application object of a test, pumping messages, and
// screenshots of the toolkit's look.
#pragma once

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

class CTkToolBar;

namespace tktest {

// An application object set up as a program start sets it up; with a registry key of this test
// run (HKCU\Software\<key>), removed with everything below it when the object goes.
class CTestApp : public CWinApp {
public:
    CTestApp();
    ~CTestApp() override;

    // Switches the settings to the registry below a key of this process.
    void UseTestRegistryKey();
    CString m_strKey;
};

// Dispatches waiting messages until none is left.
void RunToIdle();

// The visible popup menu window of the desktop ("#32768"), or NULL.
HWND FindPopupWindow();

// Inside a popup menu's loop (a WM_ENTERIDLE of its owner hOwner): the visible popup; while none
// is shown yet and the deadline (GetTickCount64) has not passed, NULL with bAgain set: the caller
// arms its idle step once more, and a message posted to hOwner brings the loop's next idle. After
// the deadline NULL with bAgain clear (the caller ends the loop, and the test fails).
HWND PopupOfLoop(HWND hOwner, ULONGLONG deadline, bool& bAgain);
// The deadline for PopupOfLoop: a scaled 10 seconds from now.
ULONGLONG PopupDeadline();

// After a popup menu's loop ended before the test's step ran inside it: true, said in the test's
// output, when a cause in the input's way is seen (oxtest::InputInTheWay: another program's window
// took the activation, ...) and the menu is opened again; false when none is seen: a loop that
// ended by itself is the toolkit's fault, and the test goes on to fail.
bool OpenMenuAgain(const std::string& what);

// Real mouse input: a move to the screen point, with dwButton (MOUSEEVENTF_LEFTDOWN, ...) there
// when it is not 0.
void SendMouse(CPoint pt, DWORD dwButton);

// Waits (from an input thread) until the condition holds; false after the deadline.
bool WaitFor(const std::function<bool()>& done);

// Keeps the pointer moving by a pixel over pt until the condition holds (moves that come quickly
// one after the other may reach a drag loop as one, leaving a bar without entering the next).
bool HoverUntil(CPoint pt, const std::function<bool()>& done);

// The screen centre of a toolbar's button.
CPoint ItemCentre(CTkToolBar& bar, int nIndex);

// Paints the window and writes it into <build>\shots\<area>\<name>.png.
std::string SaveWindowShot(HWND hWnd, const char* pszName, const char* pszArea = "toolkit-foundation");

// The visible popup-menu windows of the desktop.
std::vector<HWND> PopupWindows();

// Real keyboard input: the key pressed and released.
void SendKey(WORD vk);

// The output of a command line run under the test's prefix (through cmd /c), and its exit code.
// Every command run so prints something when it runs (the registry tool its values or an error).
// One that printed nothing at all and failed never ran: Wine could not set up its process (its
// message goes to the test's error channel, not into the output). Such a start is made again, up
// to three starts in all, and said ("harness retry: ...").
std::string RunAndCapture(const std::string& commandLine, int* pnExitCode = NULL);

// A script of steps run from a thread timer, so that it goes on inside a modal loop (a drag, a
// menu, a dialog): each step waits until its condition holds, then acts.
struct ScriptStep {
    const char* pszName;
    std::function<bool()> ready;
    std::function<void()> act;
};
struct Script {
    std::vector<ScriptStep> steps;
    size_t nNext = 0;
    int nTicks = 0;
};

// Runs the script; the name of the step that never became ready (after about ten seconds, scaled
// by the slowdown setting, the loop is ended with Escape and a button release), or "".
std::string RunScript(Script& script);

} // namespace tktest
