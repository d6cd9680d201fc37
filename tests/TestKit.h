// Helpers shared by the Windows test programs.
#pragma once

#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace oxtest {

// A fresh directory below the Windows temp folder, removed with everything in it at the end.
class TempDir {
public:
    explicit TempDir(const char* tag = "ox");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a file inside the directory.
    std::string File(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

// Reads a whole file; empty when it does not exist.
std::string ReadFileText(const std::string& path);
// Writes a whole file (binary).
bool WriteFileText(const std::string& path, const std::string& data);
// Removes a directory tree.
void RemoveTree(const std::string& path);

// Dispatches waiting messages of the calling thread until none is left.
void PumpMessages();

// Runs a command line, waits for its end and returns its exit code (or -1 when it could not start).
int RunProcess(const std::string& commandLine, DWORD timeoutMs = 60000);

// Folder of the running test program (where the DLLs and helper programs are).
std::string ProgramDir();

// Splits text into lines at CR/LF or LF.
std::vector<std::string> SplitLines(const std::string& text);

// A PNG file of cx x cy pixels at (x, y) of the device context, for screenshots that people look
// at. The folder <build>\shots\<area> is made when missing; answers the file's path, empty when
// it failed.
std::string SaveShot(HDC hdc, int x, int y, int cx, int cy, const std::string& area, const std::string& name);

// ---- Deadlines under load -------------------------------------------------------------------
// Every deadline of a test (a wait for a window, a row, a file, a process) is written for an idle
// machine and multiplied by Slowdown(): the number in OX_TEST_SLOWDOWN (default 1, never below 1).
// CI and tools/stress.sh raise it; a test then runs slower, never differently.
double Slowdown();
// A deadline of ms milliseconds on this machine (ms * Slowdown(); INFINITE stays INFINITE).
DWORD Scaled(DWORD ms);
// Waits until done() answers true, trying every pollMs milliseconds and dispatching the calling
// thread's messages in between, for at most Scaled(timeoutMs). Answers the last done().
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000, DWORD pollMs = 20);

// ---- The foreground -------------------------------------------------------------------------
// Names the window that holds the foreground now: "\"<caption>\" [<class>] pid <n>", or "none".
std::string ForegroundText();
// Makes hWnd the foreground window and waits (Scaled(timeoutMs)) until it is. A check that relies
// on the foreground calls this first and fails with the answer's text when it is false: why holds
// the window that has the foreground instead.
bool BringToForeground(HWND hWnd, std::string* why = nullptr, DWORD timeoutMs = 5000);

// ---- Steps made again for the harness's sake -----------------------------------------------------
// A step of real input that had no effect is made again only for a cause in the input's way that
// the test has seen, and says so; never on the symptom alone, which could be a fault of the
// program that shows once. InputInTheWay() answers such a cause, or "" when it sees none: a window
// of another program holds the foreground, or a modifier key or mouse button is down that the test
// does not hold (GetAsyncKeyState; heldByTest names the virtual keys the test holds itself).
std::string InputInTheWay(const std::vector<int>& heldByTest = {});
// Prints "harness retry: <step>: <why>" to the test's output (ctest's log; tools/test.sh lists the
// run's retries at its end).
void SayRetry(const std::string& step, const std::string& why);

// Records the key presses that a thread of this program takes from its queue (WM_KEYDOWN,
// WM_SYSKEYDOWN) while the watch lives: how a key pressed as real input reached the program's
// window when it had no effect. One watch at a time.
class KeyWatch {
public:
    explicit KeyWatch(DWORD dwThreadId);
    ~KeyWatch();
    KeyWatch(const KeyWatch&) = delete;
    KeyWatch& operator=(const KeyWatch&) = delete;

    void Clear();
    // The message of the last press of the key vk the thread took: WM_SYSKEYDOWN (with Alt, or in
    // a menu), WM_KEYDOWN (without Alt), 0 when none came.
    UINT LastPress(WORD vk) const;
};

// ---- Dates over a step -------------------------------------------------------------------------
// The local days a step ran on: the day it began (the object made) and the day it is checked (a
// call of Holds). A date the step took from the clock is right when it is either: a step over
// midnight, a month's or a year's end took one of the two.
class StepDays {
public:
    StepDays();
    // Whether text is the day the step began or today, written with the format (strftime's %d,
    // %m, %Y, %y, %a, ...; other text as it is: "15.%m.%Y").
    bool Holds(const std::string& text, const char* pszFormat) const;
    // The two days in the format, for a failure's message: "<begun>" or "<begun> or <today>".
    std::string Text(const char* pszFormat) const;
    // The day the step began, moved by nDays days.
    SYSTEMTIME Begun(int nDays = 0) const;
    static SYSTEMTIME Today(int nDays = 0);

private:
    SYSTEMTIME m_begun;
};

// ---- Real input ------------------------------------------------------------------------------
// nClicks presses of the left button at the screen point pt, as real input. Each event carries the
// point: a window that handles the display's late motion events of an earlier mouse move (another
// process's view of where the mouse was) cannot put the presses elsewhere. The presses of a double
// click carry their own times, 5 ms apart: a busy machine that holds this program back between
// them cannot make two single clicks of them.
void SendClicks(POINT pt, int nClicks);

// ---- Probe programs ----------------------------------------------------------------------------
// A probe program's main: "<program> serve" answers command after command from standard input
// (one a line, its words separated by tabs; each answer ends with a line of the character 1 and
// the command's exit code), so a walk that asks many questions pays for one process start instead
// of one each; any other command line runs the one command. Answers the program's exit code.
int ServeOrRun(int argc, char** argv, int (*command)(int, char**));

} // namespace oxtest
