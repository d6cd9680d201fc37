/*
 * Gives test programs their temporary files, deadlines, child processes, real mouse input, date
 * checks and a command loop. Waits in WaitUntil and RunProcess pass through Scaled, which reads
 * the slowdown factor from the environment at each call. WaitUntil also dispatches the calling
 * thread's messages, so window procedures can run inside it, including under BringToForeground.
 * KeyWatch keeps its records in one global state that it shares with its message hook.
 */
#include "TestKit.h"

#include "Png.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace oxtest {

TempDir::TempDir(const char* tag)
{
    static std::atomic<unsigned> counter{0};
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    for (;;) {
        char name[MAX_PATH + 64];
        // The process id separates programs running at once, the counter the objects within one. A
        // directory left by an earlier process with the same id makes the creation fail, and the
        // next number is tried. GetTempPathA's result already ends in a backslash.
        std::snprintf(name, sizeof name, "%s%s_%lu_%u", base, tag, GetCurrentProcessId(), counter++);
        if (CreateDirectoryA(name, nullptr)) {
            m_path = name;
            break;
        }
    }
}

TempDir::~TempDir() { RemoveTree(m_path); }

// Works from the inside out, because RemoveDirectoryA only removes an empty directory.
void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string n = fd.cFileName;
            if (n == "." || n == "..")
                continue;
            std::string full = path + "\\" + n;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else {
                // DeleteFileA refuses a read-only file.
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(h, &fd));
        // The search must be closed first, since its open handle would keep the directory from
        // going away.
        FindClose(h);
    }
    RemoveDirectoryA(path.c_str());
}

std::string ReadFileText(const std::string& path)
{
    std::string out;
    // The wide sharing lets a test read a file that another program still has open for writing or
    // deleting. A file that cannot be opened gives the same empty text as an empty one.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
        out.append(buf, n);
    CloseHandle(h);
    return out;
}

bool WriteFileText(const std::string& path, const std::string& data)
{
    // Sharing nothing makes this fail while somebody else has the file open. Earlier contents are
    // cut off.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    BOOL ok = WriteFile(h, data.data(), (DWORD)data.size(), &n, nullptr);
    CloseHandle(h);
    return ok && n == data.size();
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

double Slowdown()
{
    char value[32];
    const DWORD n = GetEnvironmentVariableA("OX_TEST_SLOWDOWN", value, sizeof value);
    // 0 means unset or empty; a result as large as the buffer means the value did not fit. Text
    // that is no number becomes 0 in atof and so ends up as 1.0 too.
    if (n == 0 || n >= sizeof value)
        return 1.0;
    const double factor = std::atof(value);
    return factor > 1.0 ? factor : 1.0;
}

DWORD Scaled(DWORD ms)
{
    if (ms == INFINITE)
        return INFINITE;
    const double scaled = ms * Slowdown();
    // The cap keeps a large finite deadline from turning into INFINITE. With a factor of 2.5,
    // 30000 ms become 75000.
    return scaled >= (double)(INFINITE - 1) ? INFINITE - 1 : (DWORD)scaled;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs)
{
    const ULONGLONG deadline = GetTickCount64() + Scaled(timeoutMs);
    for (;;) {
        if (done())
            return true;
        // One last try after the deadline: this thread may have been held up since the previous
        // check, and the condition may have come true meanwhile. Even a timeout of 0 tries done()
        // at least once.
        if (GetTickCount64() >= deadline)
            return done();
        PumpMessages();
        Sleep(pollMs);
    }
}

std::string ForegroundText()
{
    HWND h = GetForegroundWindow();
    if (h == nullptr)
        return "none";
    char caption[256] = "";
    char cls[128] = "";
    GetWindowTextA(h, caption, sizeof caption);
    GetClassNameA(h, cls, sizeof cls);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    char text[512];
    std::snprintf(text, sizeof text, "\"%s\" [%s] pid %lu", caption, cls, (unsigned long)pid);
    return text;
}

bool BringToForeground(HWND hWnd, std::string* why, DWORD timeoutMs)
{
    const bool front = WaitUntil(
        [&] {
            if (GetForegroundWindow() == hWnd)
                return true;
            // Windows may refuse the request, so its result is ignored and only the window
            // actually in front counts. WaitUntil repeats the request every 50 ms.
            SetForegroundWindow(hWnd);
            return GetForegroundWindow() == hWnd;
        },
        timeoutMs, 50);
    if (!front && why != nullptr)
        *why = "another window holds the foreground: " + ForegroundText();
    return front;
}

int RunProcess(const std::string& commandLine, DWORD timeoutMs)
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = commandLine;
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    // Stays -1 when the time runs out: the caller then sees -1, as for a failed start, and not the
    // 99 given to TerminateProcess.
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(pi.hProcess, Scaled(timeoutMs)) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return (int)code;
}

std::string ProgramDir()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string p(path, n);
    return p.substr(0, p.find_last_of('\\'));
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Drops each CR, also one without LF. "a\r\n\nb" gives "a", "" and "b".
        if (c == '\r')
            continue;
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else
            cur += c;
    }
    // Text after the last LF still counts as a line, but a final LF adds no empty one.
    if (!cur.empty())
        lines.push_back(cur);
    return lines;
}

} // namespace oxtest

namespace oxtest {

// ---- screenshots -------------------------------------------------------------------------------

std::string SaveShot(HDC hdc, int x, int y, int cx, int cy, const std::string& area, const std::string& name)
{
    if (cx <= 0 || cy <= 0)
        return std::string();
    // the programs live in <build>\bin
    std::string folder = ProgramDir() + "\\..\\shots";
    // CreateDirectoryA makes one level at a time, hence two calls. Their results are ignored
    // because the folders may exist already; a real failure shows when the file is written.
    CreateDirectoryA(folder.c_str(), nullptr);
    folder += "\\" + area;
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "\\" + name + ".png";
    if (!WriteDcPng(hdc, x, y, cx, cy, path))
        return std::string();
    return path;
}

void SendClicks(POINT pt, int nClicks)
{
    // A time of 0 lets the system stamp a single click. A double click sends four events at T, T +
    // 5, T + 10 and T + 15, so its presses are 10 ms apart however slowly this loop runs.
    DWORD dwTime = nClicks > 1 ? GetTickCount() : 0;
    for (int i = 0; i < 2 * nClicks; i++) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = (i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP) | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        // Absolute mouse positions run from 0 to 65535 across the primary screen. At a width of
        // 1920, pixel 0 maps to 0 and pixel 1919 to 65535.
        in.mi.dx = MulDiv(pt.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = MulDiv(pt.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        in.mi.time = dwTime;
        SendInput(1, &in, sizeof in);
        if (dwTime != 0)
            dwTime += 5;
    }
}

} // namespace oxtest

namespace oxtest {

// ---- steps made again for the harness's sake ----------------------------------------------------

std::string InputInTheWay(const std::vector<int>& heldByTest)
{
    const HWND hFore = GetForegroundWindow();
    DWORD pid = 0;
    if (hFore != nullptr)
        GetWindowThreadProcessId(hFore, &pid);
    // Having no foreground window at all is not reported as a cause; the keys are still checked.
    if (hFore != nullptr && pid != GetCurrentProcessId())
        return "a window of another program holds the foreground: " + ForegroundText();
    static const struct {
        int vk;
        const char* name;
    } keys[] = {{VK_SHIFT, "Shift"}, {VK_CONTROL, "Ctrl"}, {VK_MENU, "Alt"}, {VK_LBUTTON, "the left button"},
                {VK_RBUTTON, "the right button"}};
    for (const auto& key : keys) {
        bool bHeldByTest = false;
        for (int vk : heldByTest)
            bHeldByTest = bHeldByTest || vk == key.vk;
        // The high bit says the key is down now. The low bit, about earlier presses, is masked
        // out.
        if (!bHeldByTest && (GetAsyncKeyState(key.vk) & 0x8000) != 0)
            return std::string(key.name) + " is still down, and the test does not hold it";
    }
    return std::string();
}

void SayRetry(const std::string& step, const std::string& why)
{
    std::printf("harness retry: %s: %s\n", step.c_str(), why.c_str());
    // Output to a pipe is buffered, so without the flush the line could be lost if the program is
    // ended hard.
    std::fflush(stdout);
}

namespace {

// Global because a hook procedure receives no pointer to an object, which is why two watches would
// overwrite each other. The lock is there because the hook runs in the watched thread while a test
// may read from another.
struct KeyWatchState {
    std::mutex lock;
    HHOOK hHook = nullptr;
    UINT lastPress[256] = {};
};
KeyWatchState g_keyWatch;

LRESULT CALLBACK KeyWatchHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // The hook also sees messages that are merely peeked at. Counting only removed ones records
    // what the thread really took.
    if (nCode == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* pMsg = (const MSG*)lParam;
        if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
            std::lock_guard<std::mutex> guard(g_keyWatch.lock);
            g_keyWatch.lastPress[pMsg->wParam & 0xFF] = pMsg->message;
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

} // namespace

KeyWatch::KeyWatch(DWORD dwThreadId)
{
    // Clearing comes before the hook is set, so no press seen by the new hook is wiped.
    Clear();
    g_keyWatch.hHook = SetWindowsHookExA(WH_GETMESSAGE, &KeyWatchHook, nullptr, dwThreadId);
}

KeyWatch::~KeyWatch()
{
    if (g_keyWatch.hHook != nullptr)
        UnhookWindowsHookEx(g_keyWatch.hHook);
    g_keyWatch.hHook = nullptr;
}

void KeyWatch::Clear()
{
    std::lock_guard<std::mutex> guard(g_keyWatch.lock);
    memset(g_keyWatch.lastPress, 0, sizeof g_keyWatch.lastPress);
}

UINT KeyWatch::LastPress(WORD vk) const
{
    std::lock_guard<std::mutex> guard(g_keyWatch.lock);
    return g_keyWatch.lastPress[vk & 0xFF];
}

} // namespace oxtest

namespace oxtest {

// ---- dates over a step ---------------------------------------------------------------------------

namespace {

// Adds whole days in FILETIME's 100 ns units, which carries over month and year ends: 31 January
// plus 1 gives 1 February. The conversion back also sets the matching weekday, which Formatted
// needs for %a.
SYSTEMTIME MovedBy(SYSTEMTIME day, int nDays)
{
    day.wHour = 12; // (midday: a day's move never meets a change of the clock)
    day.wMinute = day.wSecond = day.wMilliseconds = 0;
    FILETIME ft;
    SystemTimeToFileTime(&day, &ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // A negative nDays wraps when cast to unsigned, and the addition then wraps back to the
    // earlier time.
    t.QuadPart += (ULONGLONG)((LONGLONG)nDays * 24 * 3600 * 10000000LL);
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    SYSTEMTIME moved;
    FileTimeToSystemTime(&ft, &moved);
    return moved;
}

std::string Formatted(const SYSTEMTIME& day, const char* pszFormat)
{
    // Only the date fields are filled, with months counted from 0 and years from 1900, so 2024 is
    // stored as 124. Time fields stay 0, and so does the day of the year.
    struct tm t = {};
    t.tm_mday = day.wDay;
    t.tm_mon = day.wMonth - 1;
    t.tm_year = day.wYear - 1900;
    t.tm_wday = day.wDayOfWeek;
    char szText[256] = "";
    strftime(szText, sizeof szText, pszFormat, &t);
    return szText;
}

} // namespace

StepDays::StepDays() { GetLocalTime(&m_begun); }

SYSTEMTIME StepDays::Today(int nDays)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return MovedBy(now, nDays);
}

SYSTEMTIME StepDays::Begun(int nDays) const { return MovedBy(m_begun, nDays); }

bool StepDays::Holds(const std::string& text, const char* pszFormat) const
{
    return text == Formatted(m_begun, pszFormat) || text == Formatted(Today(), pszFormat);
}

std::string StepDays::Text(const char* pszFormat) const
{
    // Both days are formatted before comparing, so a format such as "%Y" names one value even when
    // midnight has passed.
    const std::string begun = Formatted(m_begun, pszFormat), today = Formatted(Today(), pszFormat);
    return begun == today ? begun : begun + " or " + today;
}

int ServeOrRun(int argc, char** argv, int (*command)(int, char**))
{
    if (argc != 2 || strcmp(argv[1], "serve") != 0)
        return command(argc, argv);
    static char line[8192];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        // The program name comes first, so command finds its words at the same places as in a
        // normal start. The pointers lead into line, which the next fgets overwrites; command must
        // not keep them.
        std::vector<char*> args = {argv[0]};
        // Cuts the line in place at its tabs. Two tabs in a row give an empty word, and an empty
        // line gives one empty word.
        for (char* word = line; word != NULL;) {
            char* tab = strchr(word, '\t');
            if (tab != NULL)
                *tab = '\0';
            args.push_back(word);
            word = tab != NULL ? tab + 1 : NULL;
        }
        const int nResult = command((int)args.size(), args.data());
        // The leading newline ends any unfinished line of the command's output, so the mark with
        // the exit code always starts a line of its own. The flush is needed because the other
        // side waits for this answer before it goes on.
        printf("\n\x01%d\n", nResult);
        fflush(stdout);
    }
    return 0;
}

} // namespace oxtest
