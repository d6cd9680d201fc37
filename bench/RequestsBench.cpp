// The steps whose Wine server requests bench/bench_requests.py counts: this program drives OX.exe
// (the base build's and this one's in turn, as the other benchmarks do: OX_BENCH_BASE) through
// - its start on a copy of a users' table (BenchUserTable.h) until it is idle: the main window
//   painted, the program's private bytes standing still for a second ("still=<seconds>") and the
//   counts in the status bar (its start's work done);
// - a double click on the day view's first entry until its dialog is painted (the dialog's thread
//   has handled what it was sent and painted what was left), the dialog closed after the step;
// - the to-do dialog of a new to-do until it is painted, closed after the step;
// - each switch between the five views until the window is painted (week, month, appointment
//   list, to-do list, day);
// - with "rounds=<n>", n rounds of the five switches more, the step "rounds", with the GDI objects
//   of OX before and after them (USER objects made and freed: the trace's requests);
// and marks each step's begin and end in the server's trace: a named event made and closed at once,
// whose name ("OxBenchRequests:<begin|end>:<step>:<program>:<process id>") the trace lists in the
// order the server handled it among OX's requests. What it waits for meanwhile it reads from the
// server (windows, titles, the process's counters) without sending OX anything, so that OX's
// requests of a step are its own and those of the messages a step needs (a message that makes the
// dialog's thread answer and the paints that answer brings).
// Arguments: "make" makes the users' table in the folder "dir=<folder>" ("rows=<n>", default
// 10,000) and ends; without it, "runs=<n>" (default 3) rounds of the steps on copies of that table
// in the folder "<dir>run\". The settings "MainPath", "CurrentUser", "MaximizedDlgMain" and
// "PackOnStart" are changed while it runs and given back at the end.
#include <afx.h>

#include <winternl.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchOxProgram.h"
#include "BenchOxWindows.h"
#include "BenchTable.h"
#include "BenchUserTable.h"

namespace {

// Polls of this program wait so long between two looks (its own requests stay few in the trace).
const DWORD kPollMs = 10;

// A mark in the server's trace, and on standard error (which OX inherits: Wine's debug output of
// OX, such as a relay trace of its calls, gets the marks between its lines).
void Mark(const char* pszEdge, const char* pszStep, const char* pszProgram, DWORD pid)
{
    char szName[160];
    snprintf(szName, sizeof szName, "OxBenchRequests:%s:%s:%s:%lu", pszEdge, pszStep, pszProgram, (unsigned long)pid);
    HANDLE hEvent = ::CreateEventA(NULL, TRUE, FALSE, szName);
    if (hEvent != NULL)
        ::CloseHandle(hEvent);
    fprintf(stderr, "%s\n", szName);
    fflush(stderr);
}

// The GDI objects of a process: the entries in use of the GDI handle table its PEB names (entries
// of 24 bytes, the object's type in byte 14, 0 for a free entry: the layout Windows and Wine
// share); -1 where it cannot be read.
long GdiObjects(HANDLE hProcess)
{
    typedef LONG(WINAPI * QueryProcess)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    static const QueryProcess query =
        (QueryProcess)::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess");
    PROCESS_BASIC_INFORMATION basic = {};
    if (query == NULL || query(hProcess, ProcessBasicInformation, &basic, sizeof basic, NULL) != 0 ||
        basic.PebBaseAddress == NULL)
        return -1;
    const size_t kTableAt = 0xF8, kEntries = 0x10000, kEntrySize = 24, kTypeAt = 14;
    BYTE* pTable = NULL;
    SIZE_T got = 0;
    if (!::ReadProcessMemory(hProcess, (BYTE*)basic.PebBaseAddress + kTableAt, &pTable, sizeof pTable, &got) ||
        pTable == NULL)
        return -1;
    std::vector<BYTE> entries(kEntries * kEntrySize);
    if (!::ReadProcessMemory(hProcess, pTable, entries.data(), entries.size(), &got) || got != entries.size())
        return -1;
    long nUsed = 0;
    for (size_t i = 0; i < kEntries; ++i)
        nUsed += entries[i * kEntrySize + kTypeAt] != 0;
    return nUsed;
}

// GdiObjects read from this process counts brushes made and deleted as they are.
bool GdiObjectsCount()
{
    const long nBefore = GdiObjects(::GetCurrentProcess());
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 64; ++i)
        brushes.push_back(::CreateSolidBrush(RGB(i, 2 * i, 3 * i)));
    const long nMade = GdiObjects(::GetCurrentProcess());
    for (HBRUSH hBrush : brushes)
        ::DeleteObject(hBrush);
    const long nAfter = GdiObjects(::GetCurrentProcess());
    return nBefore > 0 && nMade == nBefore + 64 && nAfter == nBefore;
}

// The visible top-level window of the title, looked for every kPollMs; NULL after 60 s.
HWND AwaitWindow(DWORD pid, const char* pszTitle)
{
    const double dStart = BenchNow();
    while (BenchNow() - dStart < 60) {
        if (HWND hWnd = FindTitledWindow(pid, pszTitle))
            return hWnd;
        ::Sleep(kPollMs);
    }
    return NULL;
}

// One round: OX started, its steps, its end. False when a step did not come about.
bool Round(const char* pszProgram, const std::string& program, const std::string& master, const std::string& dir,
           double dStillSeconds, int nRounds)
{
    if (!CopyUserTable(master, dir)) {
        printf("cannot copy the table to %s\n", dir.c_str());
        return false;
    }
    SetSetting("MainPath", dir);
    std::string command = "\"" + program + "\"";
    STARTUPINFOA si = {sizeof(si)};
    PROCESS_INFORMATION info;
    if (!::CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, CREATE_SUSPENDED, NULL, NULL, &si, &info)) {
        printf("%s: cannot start %s\n", pszProgram, program.c_str());
        return false;
    }
    const DWORD pid = info.dwProcessId;
    Mark("begin", "start", pszProgram, pid);
    ::ResumeThread(info.hThread);
    HWND hMain = NULL;
    const double dStart = BenchNow();
    while ((hMain = FindMain(pid, true)) == NULL && BenchNow() - dStart < 60 &&
           ::WaitForSingleObject(info.hProcess, kPollMs) == WAIT_TIMEOUT)
        ;
    if (hMain == NULL) {
        printf("%s: OX did not show its window\n", pszProgram);
        ::TerminateProcess(info.hProcess, 1);
        return false;
    }
    WaitHandled(hMain);
    // Idle: the private bytes stood still for a while, and the counts are there (a start slowed
    // down by a trace may stand still before it has read its entries: it is waited for again).
    bool bAll = true;
    bool bCounts = false;
    const double dIdleStart = BenchNow();
    while (!bCounts && BenchNow() - dIdleStart < 120) {
        double dPrivate = 0, dWorking = 0;
        WaitMemorySettled(info.hProcess, 60, dPrivate, dWorking, dStillSeconds);
        HWND hStatus = NULL;
        ::EnumChildWindows(hMain, FindStatusBar, (LPARAM)&hStatus);
        void* pRemote = ::VirtualAllocEx(info.hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
        const std::string counts = hStatus != NULL && pRemote != NULL ? PaneText(info.hProcess, hStatus, 2, pRemote) : "";
        if (pRemote != NULL)
            ::VirtualFreeEx(info.hProcess, pRemote, 0, MEM_RELEASE);
        bCounts = counts.find_first_of("0123456789") != std::string::npos;
    }
    Mark("end", "start", pszProgram, pid);
    if (!bCounts) {
        printf("%s: no counts in the status bar after the start\n", pszProgram);
        bAll = false;
    }
    ::SetForegroundWindow(hMain);

    // The day view, its first entry opened by a double click.
    ::SendMessageTimeoutA(hMain, WM_COMMAND, kOxViewCommands[0], 0, SMTO_NORMAL, 20000, NULL);
    WaitHandled(hMain);
    POINT point;
    if (FirstEntryPoint(hMain, &point)) {
        ::SetCursorPos(point.x, point.y);
        WaitHandled(hMain);
        Mark("begin", "dblclick", pszProgram, pid);
        DoubleClick();
        HWND hDialog = AwaitWindow(pid, "Termin");
        if (hDialog != NULL)
            WaitHandled(hDialog);
        Mark("end", "dblclick", pszProgram, pid);
        if (hDialog == NULL || ControlText(hDialog, kOxSubjectId).empty()) {
            printf("%s: the double click showed no filled dialog\n", pszProgram);
            bAll = false;
        }
        if (hDialog != NULL)
            CloseDialog(pid, "Termin", hDialog);
    } else {
        printf("%s: the day view shows no entry\n", pszProgram);
        bAll = false;
    }
    WaitHandled(hMain);

    // A new to-do.
    Mark("begin", "todo", pszProgram, pid);
    ::PostMessageA(hMain, WM_COMMAND, kOxNewTask, 0);
    HWND hTodo = AwaitWindow(pid, "Aufgabe");
    if (hTodo != NULL)
        WaitHandled(hTodo);
    Mark("end", "todo", pszProgram, pid);
    if (hTodo != NULL)
        CloseDialog(pid, "Aufgabe", hTodo);
    else {
        printf("%s: no to-do dialog\n", pszProgram);
        bAll = false;
    }
    WaitHandled(hMain);

    // The views, each from the one before.
    for (int v = 1; v <= 5; ++v) {
        const int nView = v % 5;
        const std::string step = std::string("view-") + kOxViewSteps[nView];
        Mark("begin", step.c_str(), pszProgram, pid);
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeoutA(hMain, WM_COMMAND, kOxViewCommands[nView], 0, SMTO_NORMAL, 20000, &dwResult);
        WaitHandled(hMain);
        Mark("end", step.c_str(), pszProgram, pid);
    }
    // More rounds of the five switches: what they leave behind.
    if (nRounds > 0) {
        const long nGdiBefore = GdiObjects(info.hProcess);
        Mark("begin", "rounds", pszProgram, pid);
        for (int r = 0; r < nRounds; ++r)
            for (int v = 1; v <= 5; ++v) {
                DWORD_PTR dwResult = 0;
                ::SendMessageTimeoutA(hMain, WM_COMMAND, kOxViewCommands[v % 5], 0, SMTO_NORMAL, 20000, &dwResult);
                WaitHandled(hMain);
            }
        Mark("end", "rounds", pszProgram, pid);
        printf("%s: GDI objects before and after %d rounds of the five view switches: %ld -> %ld\n", pszProgram,
               nRounds, nGdiBefore, GdiObjects(info.hProcess));
    }
    EndOx(info, hMain);
    return bAll;
}

} // namespace

int main(int argc, char** argv)
{
    long nRows = 10000;
    int nRuns = 3;
    double dStill = 1.0;
    int nRounds = 0;
    bool bMake = false;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "make") == 0)
            bMake = true;
        else if (strncmp(argv[i], "rows=", 5) == 0)
            nRows = std::max(1L, atol(argv[i] + 5));
        else if (strncmp(argv[i], "runs=", 5) == 0)
            nRuns = std::max(1, atoi(argv[i] + 5));
        else if (strncmp(argv[i], "dir=", 4) == 0)
            dir = argv[i] + 4;
        else if (strncmp(argv[i], "still=", 6) == 0)
            dStill = std::max(0.2, atof(argv[i] + 6));
        else if (strncmp(argv[i], "rounds=", 7) == 0)
            nRounds = std::max(0, atoi(argv[i] + 7));
    }
    if (dir.empty()) {
        char temp[MAX_PATH];
        ::GetTempPathA(sizeof temp, temp);
        dir = std::string(temp) + "ox_bench_requests\\";
    }
    if (dir.back() != '\\')
        dir += "\\";
    const std::string master = dir + "table\\";
    if (bMake) {
        ::CreateDirectoryA(dir.c_str(), NULL);
        if (!MakeUserTable(master, nRows)) {
            printf("cannot make the users' table of %ld entries\n", nRows);
            return 1;
        }
        printf("the users' table of %ld entries made in %s\n", nRows, master.c_str());
        return 0;
    }
    const std::vector<std::pair<const char*, std::string>> programs = BenchOxPrograms();
    for (const auto& program : programs)
        printf("%s: %s\n", program.first, program.second.c_str());
    // The controls library answers no dialog by itself here (unattended it would close the
    // appointment dialog as soon as that runs its loop, inside the step).
    ::SetEnvironmentVariableA("VLCT11_UNATTENDED", NULL);
    const CBenchSettingsKept kept({"MainPath", "CurrentUser", "MaximizedDlgMain", "PackOnStart"});
    SetSetting("CurrentUser", "MEIER");
    SetSettingNumber("MaximizedDlgMain", 0);
    SetSettingNumber("PackOnStart", 0);
    if (nRounds > 0 && !GdiObjectsCount())
        printf("the GDI handle table cannot be read here: GDI objects -1\n");
    int nFailed = 0;
    for (int run = 0; run < nRuns; ++run)
        for (const auto& program : programs)
            if (!Round(program.first, program.second, master, dir + "run\\", dStill, nRounds))
                nFailed++;
    printf("%d rounds of %zu programs, %d with a step that did not come about; %s\n", nRuns, programs.size(), nFailed,
           BenchMachineLine());
    return nFailed == 0 ? 0 : 1;
}
