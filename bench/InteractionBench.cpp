// What a user waits for in the running program, beside the platform's floor of showing an empty
// dialog of the same size: on users' tables (BenchUserTable.h) of 10,000 and 50,000 entries, OX.exe
// started and settled (its start's work done), then
// - a double click on the first entry of the day view (real mouse input) until its dialog is
//   visible with the entry's subject in it (goal under 150 ms at 50,000 entries);
// - the to-do dialog of a new to-do, from the command until it is visible (goal under 150 ms);
// - both dialogs also until they are painted (their thread has handled what it was sent);
// - each switch between the five views, from the view command until the window is painted (goal
//   under 150 ms; the lists of 10,000 rows under 400 ms), the lists' rows counted.
// Each is the median of the rounds (9 by default) of each start (2 by default); the floor is
// start_floor_window.exe showing an empty dialog of the dialog's size (for the views, of the
// working area's size), posted to it as the command is to OX and waited for the same way. With
// OX_BENCH_BASE naming the program folder of another build (the base), its OX.exe starts in turn
// with this one on the same tables and the ratios base/new are printed. Arguments: "rows=<n>" (one
// table size), "rounds=<n>", "starts=<n>". The settings "MainPath", "CurrentUser",
// "MaximizedDlgMain" and "PackOnStart" are changed while it runs and given back at the end.
// The split of each dialog's opening comes from the marks OX.exe writes (MfxStartMark): the item
// opened by the day view, the entry's row read, the dialog's windows made from its template, its
// set-up done, the dialog shown and painted (ms after the click or command, medians).
#include <afx.h>

#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchOxProgram.h"
#include "BenchOxWindows.h"
#include "BenchTable.h"
#include "BenchUserTable.h"

namespace {

const UINT kFloorShowDialog = WM_APP + 1;

// The rows of the list the view shows (the browse control's row count is not asked: the status bar
// counts stand for them).
struct Figures {
    std::vector<double> entryDialog, todoDialog;
    // the same until the dialog's thread has handled what it was sent and the dialog is painted
    std::vector<double> entryPainted, todoPainted;
    std::vector<double> views[5];
    // the marks of each dialog's opening: ms after the click or command, per label
    std::map<std::string, std::vector<double>> entrySplit, todoSplit;
    SIZE entrySize = {0, 0}, todoSize = {0, 0}, viewSize = {0, 0};
    std::string counts;
};

SIZE SizeOf(HWND hWnd)
{
    RECT rect = {};
    ::GetWindowRect(hWnd, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The marks OX.exe wrote since dStart (BenchNow's seconds): each label's first, in ms after dStart.
std::map<std::string, double> MarksSince(double dStart)
{
    std::map<std::string, double> marks;
    FILE* pFile = fopen(MarksPath().c_str(), "r");
    if (pFile == NULL)
        return marks;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    char szLabel[64];
    long long ticks = 0;
    while (fscanf(pFile, "%63s %lld", szLabel, &ticks) == 2) {
        const double ms = (double(ticks) / double(frequency.QuadPart) - dStart) * 1000.0;
        if (ms >= 0)
            marks.emplace(szLabel, ms);
    }
    fclose(pFile);
    return marks;
}

void KeepMarks(double dStart, std::map<std::string, std::vector<double>>& split)
{
    for (const auto& mark : MarksSince(dStart))
        split[mark.first].push_back(mark.second);
}

// The rounds in the running program.
void Measure(PROCESS_INFORMATION& info, HWND hMain, int nRounds, Figures& figures)
{
    const DWORD pid = info.dwProcessId;
    ::SetForegroundWindow(hMain);
    WaitHandled(hMain);
    for (int round = 0; round < nRounds; ++round) {
        // the day view, its first entry opened by a double click
        ::SendMessageTimeoutA(hMain, WM_COMMAND, kOxViewCommands[0], 0, SMTO_NORMAL, 20000, NULL);
        WaitHandled(hMain);
        POINT point;
        if (FirstEntryPoint(hMain, &point)) {
            ::SetCursorPos(point.x, point.y);
            WaitHandled(hMain);
            const double dStart = BenchNow();
            DoubleClick();
            HWND hDialog = NULL;
            const double ms = WaitForWindow(pid, "Termin", kOxSubjectId, dStart, &hDialog);
            if (ms >= 0) {
                figures.entryDialog.push_back(ms);
                // (the size first: the library's unattended answer closes the dialog once it
                // runs its loop)
                figures.entrySize = SizeOf(hDialog);
                WaitHandled(hDialog);
                figures.entryPainted.push_back((BenchNow() - dStart) * 1000.0);
                KeepMarks(dStart, figures.entrySplit);
                CloseDialog(pid, "Termin", hDialog);
            }
        }
        WaitHandled(hMain);
        // a new to-do
        {
            const double dStart = BenchNow();
            ::PostMessageA(hMain, WM_COMMAND, kOxNewTask, 0);
            HWND hDialog = NULL;
            const double ms = WaitForWindow(pid, "Aufgabe", 0, dStart, &hDialog);
            if (ms >= 0) {
                figures.todoDialog.push_back(ms);
                // (the size first: the library's unattended answer closes the dialog once it
                // runs its loop)
                figures.todoSize = SizeOf(hDialog);
                WaitHandled(hDialog);
                figures.todoPainted.push_back((BenchNow() - dStart) * 1000.0);
                KeepMarks(dStart, figures.todoSplit);
                CloseDialog(pid, "Aufgabe", hDialog);
            }
        }
        WaitHandled(hMain);
        // the views, each from the one before
        for (int v = 0; v < 5; ++v) {
            const double dStart = BenchNow();
            DWORD_PTR dwResult = 0;
            ::SendMessageTimeoutA(hMain, WM_COMMAND, kOxViewCommands[(v + 1) % 5], 0, SMTO_NORMAL, 20000, &dwResult);
            WaitHandled(hMain);
            figures.views[(v + 1) % 5].push_back((BenchNow() - dStart) * 1000.0);
        }
    }
    RECT client;
    ::GetClientRect(hMain, &client);
    figures.viewSize = {client.right - client.left, client.bottom - client.top};
    HWND hStatus = NULL;
    ::EnumChildWindows(hMain, FindStatusBar, (LPARAM)&hStatus);
    void* pRemote = ::VirtualAllocEx(info.hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
    if (hStatus != NULL && pRemote != NULL)
        figures.counts = PaneText(info.hProcess, hStatus, 2, pRemote) + ", " + PaneText(info.hProcess, hStatus, 3, pRemote);
    if (pRemote != NULL)
        ::VirtualFreeEx(info.hProcess, pRemote, 0, MEM_RELEASE);
}

// The floor: an empty dialog of the size shown by the floor program, nRounds times; the median ms.
double FloorDialog(const std::string& program, SIZE size, int nRounds)
{
    if (size.cx <= 0 || size.cy <= 0)
        return -1;
    std::string command = "\"" + program + "\"";
    STARTUPINFOA si = {sizeof(si)};
    PROCESS_INFORMATION info;
    if (!::CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &info))
        return -1;
    HWND hFloor = NULL;
    const double dStart = BenchNow();
    while (hFloor == NULL && BenchNow() - dStart < 30) {
        for (HWND h = ::FindWindowA("OxStartFloor", NULL); h != NULL; h = ::FindWindowExA(NULL, h, "OxStartFloor", NULL)) {
            DWORD owner = 0;
            ::GetWindowThreadProcessId(h, &owner);
            if (owner == info.dwProcessId && ::IsWindowVisible(h))
                hFloor = h;
        }
        ::Sleep(1);
    }
    std::vector<double> times;
    for (int round = 0; hFloor != NULL && round < nRounds; ++round) {
        WaitHandled(hFloor);
        const double dShow = BenchNow();
        ::PostMessageA(hFloor, kFloorShowDialog, (WPARAM)size.cx, (LPARAM)size.cy);
        HWND hDialog = NULL;
        const double ms = WaitForWindow(info.dwProcessId, "Leerer Dialog", 0, dShow, &hDialog);
        if (ms < 0)
            break;
        times.push_back(ms);
        CloseDialog(info.dwProcessId, "Leerer Dialog", hDialog);
    }
    if (hFloor != NULL)
        ::PostMessageA(hFloor, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0)
        ::TerminateProcess(info.hProcess, 1);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return times.empty() ? -1 : Median(times);
}

void PrintFigure(const char* pszWhat, const std::vector<double> (&times)[2], size_t nPrograms, double dFloor,
                 double dGoal)
{
    printf("    %-22s", pszWhat);
    double medians[2] = {0, 0};
    for (size_t p = 0; p < nPrograms; ++p) {
        if (times[p].empty()) {
            printf(" %s: none", nPrograms == 2 && p == 0 ? "base" : "new");
            continue;
        }
        medians[p] = Median(times[p]);
        printf(" %s %6.1f ms", nPrograms == 2 && p == 0 ? "base" : "new ", medians[p]);
        if (dFloor > 0)
            printf(" (%.1f x the floor)", medians[p] / dFloor);
        printf(";");
    }
    if (dFloor > 0)
        printf(" floor %.1f ms;", dFloor);
    if (nPrograms == 2 && medians[0] > 0 && medians[1] > 0)
        printf(" base/new %.2f;", medians[0] / medians[1]);
    if (dGoal > 0 && medians[nPrograms - 1] > 0)
        printf(" goal %.0f ms: %s", dGoal, medians[nPrograms - 1] < dGoal ? "met" : "MISSED");
    printf("\n");
}

// The split of a dialog's opening: per program the median of each mark (ms after the click or
// command) with its step from the mark before (a build without the marks: none).
void PrintSplit(const char* pszWhat, const Figures (&figures)[2], size_t nPrograms,
                std::map<std::string, std::vector<double>> Figures::*pSplit)
{
    static const char* const kSteps[] = {"open-item", "entry-read", "dialog-made", "dialog-filled", "dialog-shown"};
    for (size_t p = 0; p < nPrograms; ++p) {
        const std::map<std::string, std::vector<double>>& split = figures[p].*pSplit;
        printf("    %-22s %s:", pszWhat, nPrograms == 2 && p == 0 ? "base" : "new ");
        double previous = 0;
        bool bAny = false;
        for (const char* pszStep : kSteps) {
            const auto found = split.find(pszStep);
            if (found == split.end() || found->second.empty())
                continue;
            const double ms = Median(found->second);
            printf(" %s %.1f (+%.1f);", pszStep, ms, ms - previous);
            previous = ms;
            bAny = true;
        }
        printf("%s\n", bAny ? "" : " none");
    }
}

} // namespace

int main(int argc, char** argv)
{
    long onlyRows = -1;
    int nRounds = 9, nStarts = 2;
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "rows=", 5) == 0)
            onlyRows = atol(argv[i] + 5);
        else if (strncmp(argv[i], "rounds=", 7) == 0)
            nRounds = std::max(1, atoi(argv[i] + 7));
        else if (strncmp(argv[i], "starts=", 7) == 0)
            nStarts = std::max(1, atoi(argv[i] + 7));
    }
    char szSelf[MAX_PATH];
    ::GetModuleFileNameA(NULL, szSelf, MAX_PATH);
    std::string self = szSelf;
    self = self.substr(0, self.find_last_of('\\') + 1);
    const std::vector<std::pair<const char*, std::string>> programs = BenchOxPrograms();
    for (const auto& program : programs)
        printf("%s: %s\n", program.first, program.second.c_str());
    const std::string floor = self + "start_floor_window.exe";
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    // No box of the controls library waits for a click.
    ::SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");

    const CBenchSettingsKept kept({"MainPath", "CurrentUser", "MaximizedDlgMain", "PackOnStart"});
    SetSetting("CurrentUser", "MEIER");
    SetSettingNumber("MaximizedDlgMain", 0);
    SetSettingNumber("PackOnStart", 0);
    printf("Interaction in OX.exe beside an empty dialog of the same size (medians of %d rounds in each of %d "
           "starts); %s\n",
           nRounds, nStarts, BenchMachineLine());
    for (long rows : {10000L, 50000L}) {
        if (onlyRows >= 0 && rows != onlyRows)
            continue;
        const std::string master = std::string(temp) + "ox_bench_users_" + std::to_string(rows) + "\\";
        const std::string dir = std::string(temp) + "ox_bench_interaction\\";
        if (!MakeUserTable(master, rows)) {
            printf("cannot make the users' table of %ld entries\n", rows);
            break;
        }
        Figures figures[2];
        bool bFailed = false;
        for (int start = 0; start < nStarts && !bFailed; ++start)
            for (size_t p = 0; p < programs.size() && !bFailed; ++p) {
                if (!CopyUserTable(master, dir)) {
                    printf("cannot copy the table to %s\n", dir.c_str());
                    bFailed = true;
                    break;
                }
                SetSetting("MainPath", dir);
                PROCESS_INFORMATION info;
                HWND hMain = NULL;
                if (!StartOxSettled(programs[p].first, programs[p].second, &info, &hMain, 30)) {
                    bFailed = true;
                    break;
                }
                Measure(info, hMain, nRounds, figures[p]);
                EndOx(info, hMain);
            }
        if (bFailed)
            break;
        Figures& last = figures[programs.size() - 1];
        const double dEntryFloor = FloorDialog(floor, last.entrySize, nRounds);
        const double dTodoFloor = FloorDialog(floor, last.todoSize, nRounds);
        const double dViewFloor = FloorDialog(floor, last.viewSize, nRounds);
        printf("  %ld entries (status bar: %s); load now %s\n", rows, last.counts.c_str(), BenchLoadNow());
        std::vector<double> pair[2];
        for (size_t p = 0; p < programs.size(); ++p)
            pair[p] = figures[p].entryDialog;
        PrintFigure("entry by double click", pair, programs.size(), dEntryFloor, rows >= 50000 ? 150 : 0);
        for (size_t p = 0; p < programs.size(); ++p)
            pair[p] = figures[p].todoDialog;
        PrintFigure("new to-do dialog", pair, programs.size(), dTodoFloor, rows >= 50000 ? 150 : 0);
        for (size_t p = 0; p < programs.size(); ++p)
            pair[p] = figures[p].entryPainted;
        PrintFigure("  ... entry painted", pair, programs.size(), 0, 0);
        for (size_t p = 0; p < programs.size(); ++p)
            pair[p] = figures[p].todoPainted;
        PrintFigure("  ... to-do painted", pair, programs.size(), 0, 0);
        PrintSplit("  ... entry's split", figures, programs.size(), &Figures::entrySplit);
        PrintSplit("  ... to-do's split", figures, programs.size(), &Figures::todoSplit);
        for (int v = 0; v < 5; ++v) {
            for (size_t p = 0; p < programs.size(); ++p)
                pair[p] = figures[p].views[v];
            const std::string what = std::string("to the ") + kOxViewNames[v];
            PrintFigure(what.c_str(), pair, programs.size(), dViewFloor, v >= 3 ? 400 : 150);
        }
    }
    return 0;
}
