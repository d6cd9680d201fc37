// The program's start measured against the platform's floor: from CreateProcess of OX.exe to its
// visible main window, to that window painted (its thread has answered a message and painted what
// was left: the bars and views; the floor's paint is trivial, so its painted window is its visible
// one and a message), and to the status bar showing the current user's counts, with an empty data
// directory (the tables are created) and on users' tables of 10,000 and 50,000 entries
// (BenchUserTable.h: random record ids, the mix of kinds over the year around today, two users 3:2,
// the first the current user). Each run starts the floor, start_floor_window.exe (a program that
// shows one window and nothing else), and OX in turn, so that both meet the same load; the medians
// of the runs (7 by default) and OX's times as multiples of the floor's are printed. Goals, judged
// at the painted window: at most 2.5 x the floor on the empty directory and at most 3.0 x at 50,000
// entries on several CPUs, 2.0 x and 2.5 x when the benchmark runs on one CPU (OX_BENCH_CPUS=<one
// CPU>); the counts within 0.2 s after the window. With OX_BENCH_BASE naming the program folder of
// another build (the base), its OX.exe starts in turn with this one on the same tables and the
// ratios base/new are printed. Once the program is idle after its start (its private bytes standing
// still), its private bytes and working set are read through the process's counters; their growth
// per entry between the empty directory and 50,000 entries has the goal under 1 KB. The data
// controller's share is the same controller made in this process on the same directory; the rest
// is the program's own start (OLE, registration, document, frame).
// Then, with OX running, 1,000 gets of "CurrentUser" by an automation client out of process.
// The main window's creation: from the moment its window exists (hidden, while the frame makes
// its bars and client area) to its showing; and 100 switches between the five views, each a view
// command sent to the running window and handled before the next.
// The split: OX.exe writes its marks (OX_BENCH_START_LOG) from WinMain through InitInstance's steps,
// the frame's creation and the views' reloads to the first paint and the posted work after it; the
// medians of their times from CreateProcess are printed per table size. The floor after OLE and
// the common controls are initialised is printed once beside it.
// OX.exe is the program as it ships (build/release: stripped, its symbols beside it) when that
// folder holds one, else the one of this program's folder; OX_BENCH_BASE names the base's folder
// as it is (point it at another build's release folder to compare shipped forms). Arguments
// "rows=<n>" (one table size of 0, 10000, 50000) and "runs=<n>" shorten a run; "maximized" starts
// OX with its window stored maximised. The settings "MainPath" and "MaximizedDlgMain" are changed
// while it runs.
#include <afx.h>

#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <ole2.h>
#include <oleauto.h>
#include <commctrl.h>
#include <psapi.h>

#include "BenchClock.h"
#include "BenchTable.h"
#include "BenchOxProgram.h"
#include "BenchUserTable.h"
#include "CDataController.h"
#include "CDbSession.h"
#include "CTerminTable.h"

namespace {

const int kRuns = 7;

// The directory of a start: empty, or a copy of the users' table of that size (made once, in
// master).
bool FillDirectory(const std::string& dir, long rows, const std::string& master)
{
    if (rows == 0) {
        RemoveBenchFolder(dir);
        return CreateDirectoryA(dir.c_str(), NULL) != 0;
    }
    return CopyUserTable(master, dir);
}

// Reads the marks of the program that has ended; a label met again gets "#2", "#3"...
void ReadMarks(StartTimes& times)
{
    FILE* pFile = fopen(MarksPath().c_str(), "r");
    if (pFile == NULL)
        return;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::map<std::string, int> seen;
    char szLabel[64];
    long long ticks = 0;
    while (fscanf(pFile, "%63s %lld", szLabel, &ticks) == 2) {
        std::string label = szLabel;
        const int n = ++seen[label];
        if (n > 1)
            label += "#" + std::to_string(n);
        times.marks.emplace_back(label, double(ticks - times.nStartTicks) * 1000.0 / double(frequency.QuadPart));
    }
    fclose(pFile);
}

// The medians of each mark's time over the runs, in the order of those times: one line per mark
// with its time from the start and its step from the mark before. Marks of fewer than half the
// runs (the view switches after the last start) are left out.
void PrintSplit(const char* pszProgram, const std::vector<StartTimes>& runs)
{
    std::map<std::string, std::vector<double>> byLabel;
    for (const StartTimes& t : runs)
        for (const auto& mark : t.marks)
            byLabel[mark.first].push_back(mark.second);
    if (byLabel.empty())
        return;
    std::vector<std::pair<double, std::string>> order;
    for (auto& entry : byLabel) {
        if (entry.second.size() * 2 <= runs.size())
            continue;
        std::sort(entry.second.begin(), entry.second.end());
        order.emplace_back(entry.second[entry.second.size() / 2], entry.first);
    }
    std::sort(order.begin(), order.end());
    printf("    %s split (ms from CreateProcess, step):", pszProgram);
    double previous = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        printf("%s %s %.0f (+%.0f)", i % 6 == 0 ? "\n     " : ";", order[i].second.c_str(), order[i].first,
               order[i].first - previous);
        previous = order[i].first;
    }
    printf("\n");
}

// The median over the runs of the time from the program's WinMain to its visible main window (0
// without marks).
double AfterWinMain(const std::vector<StartTimes>& runs)
{
    std::vector<double> after;
    for (const StartTimes& t : runs)
        for (const auto& mark : t.marks)
            if (mark.first == "winmain" && t.dWindow > 0) {
                after.push_back(t.dWindow - mark.second);
                break;
            }
    if (after.empty())
        return 0;
    std::sort(after.begin(), after.end());
    return after[after.size() / 2];
}

struct FloorTimes {
    double dWindow = -1;  // to the visible window
    double dPainted = -1; // to the window painted, measured as OX's is
};

// The floor: start_floor_window.exe (with "ole" after OLE and the common controls) from
// CreateProcess to its visible and to its painted window, medians of nRuns; -1 when it did not
// show it.
FloorTimes FloorStart(const std::string& program, const char* pszArgs, int nRuns)
{
    std::vector<double> times, painted;
    for (int run = 0; run < nRuns; ++run) {
        std::string command = "\"" + program + "\" " + pszArgs;
        STARTUPINFOA si = {sizeof(si)};
        PROCESS_INFORMATION info;
        const double start = BenchNow();
        if (!CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &info))
            return FloorTimes();
        HWND hWnd = NULL;
        while (hWnd == NULL && BenchNow() - start < 30) {
            for (HWND h = FindWindowA("OxStartFloor", NULL); h != NULL; h = FindWindowExA(NULL, h, "OxStartFloor", NULL)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(h, &owner);
                if (owner == info.dwProcessId && IsWindowVisible(h))
                    hWnd = h;
            }
            if (hWnd == NULL && WaitForSingleObject(info.hProcess, 1) == WAIT_OBJECT_0)
                break;
        }
        if (hWnd != NULL) {
            times.push_back((BenchNow() - start) * 1000.0);
            WaitHandled(hWnd);
            painted.push_back((BenchNow() - start) * 1000.0);
            PostMessageA(hWnd, WM_CLOSE, 0, 0);
        }
        if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0)
            TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        if (hWnd == NULL)
            return FloorTimes();
    }
    FloorTimes floor;
    floor.dWindow = Median(times);
    floor.dPainted = Median(painted);
    return floor;
}

// 100 view switches, each handled before the next; then the windows painted once.
void ViewSwitches(HWND hWnd)
{
    const UINT commands[] = {32780, 32779, 32778, 32790, 32777};
    const double start = BenchNow();
    int nFailed = 0;
    for (int i = 0; i < 100; ++i) {
        DWORD_PTR dwResult = 0;
        if (!SendMessageTimeoutA(hWnd, WM_COMMAND, commands[i % 5], 0, SMTO_NORMAL, 10000, &dwResult))
            nFailed++;
    }
    RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DWORD_PTR dwResult = 0;
    SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &dwResult);
    const double ms = (BenchNow() - start) * 1000.0;
    printf("100 view switches: %.0f ms (%.2f ms each), %d failed\n", ms, ms / 100, nFailed);
}

void PropertyGets()
{
    CoInitialize(NULL);
    CLSID clsid;
    IUnknown* pUnknown = NULL;
    IDispatch* pDispatch = NULL;
    if (FAILED(CLSIDFromProgID(L"Orvex.Application", &clsid)) || FAILED(GetActiveObject(clsid, NULL, &pUnknown)) ||
        FAILED(pUnknown->QueryInterface(IID_IDispatch, (void**)&pDispatch))) {
        printf("  no running Orvex.Application\n");
        CoUninitialize();
        return;
    }
    LPOLESTR name = (LPOLESTR)L"CurrentUser";
    DISPID dispid = 0;
    pDispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &dispid);
    const double start = BenchNow();
    int nFailed = 0;
    for (int i = 0; i < 1000; ++i) {
        VARIANT value;
        VariantInit(&value);
        DISPPARAMS params = {NULL, NULL, 0, 0};
        if (FAILED(pDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, &value,
                                     NULL, NULL)))
            nFailed++;
        VariantClear(&value);
    }
    const double ms = (BenchNow() - start) * 1000.0;
    printf("1,000 gets of CurrentUser out of process: %.0f ms (%.3f ms each), %d failed\n", ms, ms / 1000, nFailed);
    pDispatch->Release();
    pUnknown->Release();
    CoUninitialize();
}

// One table size's medians: each program's times against the floor with the goals, its memory,
// the split of its start, base against new, and the controller's share; the private bytes of the
// empty directory and of the largest size go to emptyMB and fullMB (nFullRows: that size).
void PrintSize(long rows, const std::vector<std::pair<const char*, std::string>>& programs,
               const std::vector<std::vector<StartTimes>>& times, const std::vector<double>& floors,
               const std::vector<double>& floorsPainted, const std::vector<double>& controller, bool bOneCpu,
               std::vector<double>& emptyMB, std::vector<double>& fullMB, long& nFullRows)
{
    const double dFloor = Median(floors), dFloorPainted = Median(floorsPainted);
    const double goalRatio = rows == 0 ? (bOneCpu ? 2.0 : 2.5) : rows >= 50000 ? (bOneCpu ? 2.5 : 3.0) : 0;
    std::vector<double> window(programs.size()), painted(programs.size()), counts(programs.size()),
        afterMain(programs.size());
    printf("  %6ld entries: the floor %.0f ms, painted %.0f ms\n", rows, dFloor, dFloorPainted);
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> w, pw, c, creation, privateMB, workingMB;
        for (const StartTimes& t : times[p]) {
            w.push_back(t.dWindow);
            pw.push_back(t.dPainted);
            c.push_back(t.dCounts);
            creation.push_back(t.dCreation);
            privateMB.push_back(t.dPrivateMB);
            workingMB.push_back(t.dWorkingSetMB);
        }
        window[p] = Median(w);
        painted[p] = Median(pw);
        counts[p] = Median(c);
        afterMain[p] = AfterWinMain(times[p]);
        printf("  %6ld entries, %-4s: window %.0f ms = %.2f x the floor; painted %.0f ms = %.2f x the floor's",
               rows, programs[p].first, window[p], window[p] / dFloor, painted[p], painted[p] / dFloorPainted);
        if (goalRatio > 0)
            printf(" (goal %.1f x: %s)", goalRatio, painted[p] / dFloorPainted <= goalRatio ? "met" : "MISSED");
        printf("; counts %.0f ms, %.0f ms after the window (goal 200 ms: %s); main window from its creation to "
               "its showing %.0f ms; private bytes %.1f MB, working set %.1f MB\n",
               counts[p], counts[p] - window[p], counts[p] - window[p] <= 200 ? "met" : "MISSED",
               Median(creation), Median(privateMB), Median(workingMB));
        if (rows == 0)
            emptyMB[p] = Median(privateMB);
        else if (rows >= nFullRows) {
            fullMB[p] = Median(privateMB);
            nFullRows = rows;
        }
    }
    for (size_t p = 0; p < programs.size(); ++p)
        PrintSplit(programs[p].first, times[p]);
    // (a program of another folder reaches WinMain later than the one beside the benchmark, also
    // the same program copied there: the window from WinMain compares their own work)
    const size_t nNew = programs.size() - 1;
    for (size_t p = 0; p < nNew; ++p)
        printf("  %6ld entries: %s/new window %.2f, painted %.2f, counts %.2f; window after WinMain %.0f / %.0f ms "
               "(%.2f)\n",
               rows, programs[p].first, window[p] / window[nNew], painted[p] / painted[nNew], counts[p] / counts[nNew],
               afterMain[p], afterMain[nNew], afterMain[nNew] > 0 ? afterMain[p] / afterMain[nNew] : 0.0);
    const double c = Median(controller);
    printf("  %6ld entries: controller in this process %.0f ms (%.0f %% of the new window time); load now %s\n",
           rows, c, 100.0 * c / window[programs.size() - 1], BenchLoadNow());
}

} // namespace

int main(int argc, char** argv)
{
    long onlyRows = -1;
    int nRuns = kRuns;
    bool bMaximized = false;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "maximized") == 0)
            bMaximized = true;
        else if (strncmp(argv[i], "rows=", 5) == 0)
            onlyRows = atol(argv[i] + 5);
        else if (strncmp(argv[i], "runs=", 5) == 0)
            nRuns = std::max(1, atoi(argv[i] + 5));
    }
    char szSelf[MAX_PATH];
    GetModuleFileNameA(NULL, szSelf, MAX_PATH);
    std::string self = szSelf;
    self = self.substr(0, self.find_last_of('\\') + 1);
    // The programs: the base build's (when named) and this one's, taking turns.
    const std::vector<std::pair<const char*, std::string>> programs = BenchOxPrograms(true);
    for (const auto& program : programs)
        printf("%s: %s\n", program.first, program.second.c_str());
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);

    // The user's settings are given back at the end.
    const std::string strUsersPath = GetSetting("MainPath"), strUsersUser = GetSetting("CurrentUser");
    const DWORD dwUsersMaximized = GetSettingNumber("MaximizedDlgMain");
    SetSetting("CurrentUser", "MEIER");
    const std::string floor = self + "start_floor_window.exe";
    printf("The floor after OLE and the common controls (medians of %d): %.0f ms\n", nRuns,
           FloorStart(floor, "ole", nRuns).dWindow);
    const bool bOneCpu = BenchOnOneCpu();
    printf("OX.exe start to the visible main window, to the window painted and to the user's counts in the status "
           "bar beside the floor, a program that shows one window (medians of %d, each run the floor and OX in turn), "
           "users' tables of two users 3:2%s; goals judged at the painted window, %s; %s\n",
           nRuns, bMaximized ? ", the window stored maximised" : "",
           bOneCpu ? "those of one CPU" : "those of several CPUs", BenchMachineLine());
    // private bytes of each program on the empty directory and at the largest size, for the growth
    std::vector<double> emptyMB(programs.size(), -1), fullMB(programs.size(), -1);
    long nFullRows = 0;
    for (long rows : {0L, 10000L, 50000L}) {
        if (onlyRows >= 0 && rows != onlyRows)
            continue;
        const std::string dir = std::string(temp) + "ox_bench_shell_" + std::to_string(rows) + "\\";
        const std::string master = std::string(temp) + "ox_bench_users_" + std::to_string(rows) + "\\";
        if (rows > 0) {
            const double made = BenchNow();
            if (!MakeUserTable(master, rows)) {
                printf("cannot make the users' table of %ld entries\n", rows);
                break;
            }
            printf("  (the users' table of %ld entries made in %.1f s)\n", rows, BenchNow() - made);
        }
        std::vector<std::vector<StartTimes>> times(programs.size());
        std::vector<double> controller, floors, floorsPainted;
        bool bFailed = false;
        for (int run = 0; run < nRuns && !bFailed; ++run) {
            const FloorTimes floorRun = FloorStart(floor, "", 1);
            if (floorRun.dWindow < 0) {
                printf("the floor program did not show its window\n");
                bFailed = true;
                break;
            }
            floors.push_back(floorRun.dWindow);
            floorsPainted.push_back(floorRun.dPainted);
            for (size_t p = 0; p < programs.size() && !bFailed; ++p) {
                // The same rows for every start (the empty directory is made empty again).
                if (!FillDirectory(dir, rows, master)) {
                    printf("cannot fill %s\n", dir.c_str());
                    bFailed = true;
                    break;
                }
                SetSetting("MainPath", dir);
                SetSettingNumber("MaximizedDlgMain", bMaximized ? 1 : 0);
                PROCESS_INFORMATION info;
                HWND hWnd = NULL;
                StartTimes t;
                if (!StartOx(programs[p].second, &info, &hWnd, t)) {
                    printf("%s: OX did not show its window and counts\n", programs[p].first);
                    if (hWnd != NULL)
                        EndOx(info, hWnd);
                    bFailed = true;
                    break;
                }
                // the memory once the start's work is done (at most 20 s)
                WaitMemorySettled(info.hProcess, 20, t.dPrivateMB, t.dWorkingSetMB);
                times[p].push_back(t);
                const bool bLastNew = p + 1 == programs.size() && run == nRuns - 1;
                if (rows == 0 && bLastNew)
                    ViewSwitches(hWnd);
                if (rows == 50000 && bLastNew)
                    PropertyGets();
                EndOx(info, hWnd);
                ReadMarks(times[p].back());
                if (p + 1 == programs.size()) {
                    if (rows == 0)
                        FillDirectory(dir, 0, master);
                    const double start = BenchNow();
                    {
                        CDataController data(dir.c_str(), "MEIER");
                    }
                    controller.push_back((BenchNow() - start) * 1000.0);
                }
            }
        }
        if (bFailed)
            break;
        PrintSize(rows, programs, times, floors, floorsPainted, controller, bOneCpu, emptyMB, fullMB, nFullRows);
    }
    for (size_t p = 0; p < programs.size(); ++p)
        if (emptyMB[p] >= 0 && fullMB[p] >= 0 && nFullRows > 0) {
            const double perEntry = (fullMB[p] - emptyMB[p]) * 1024.0 * 1024.0 / (double)nFullRows;
            printf("%s: private bytes grow by %.0f bytes an entry from the empty directory to %ld entries (goal under "
                   "1 KB: %s)\n",
                   programs[p].first, perEntry, nFullRows, perEntry < 1024 ? "met" : "MISSED");
        }
    if (!strUsersPath.empty())
        SetSetting("MainPath", strUsersPath);
    SetSetting("CurrentUser", strUsersUser);
    SetSettingNumber("MaximizedDlgMain", dwUsersMaximized);
    return 0;
}
