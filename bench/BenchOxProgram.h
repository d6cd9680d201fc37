// The program OX.exe driven from outside by the benchmarks that start it: its settings, its main
// window and status bar, its start timed to the visible window and the user's counts, its memory
// through the process's counters, and its end.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "BenchClock.h"
#include "BenchOxWindows.h"

// The programs a benchmark runs in turn, by name: "base", the OX.exe of the folder OX_BENCH_BASE
// names (another build's, to compare with), when it is set; then "new", this build's program as
// it ships (build/release: stripped, its symbols beside it) when that folder holds one, else the
// one beside the benchmark. With bSeveralBases OX_BENCH_BASE may name several folders separated
// by ';' ("base", "base2", "base3", ... in that order; only benchmarks that print a column for
// each program ask for that).
inline std::vector<std::pair<const char*, std::string>> BenchOxPrograms(bool bSeveralBases = false)
{
    static const char* const kBaseNames[] = {"base", "base2", "base3", "base4"};
    char szSelf[MAX_PATH];
    ::GetModuleFileNameA(NULL, szSelf, MAX_PATH);
    std::string self = szSelf;
    self = self.substr(0, self.find_last_of('\\') + 1);
    std::vector<std::pair<const char*, std::string>> programs;
    char szBase[4 * MAX_PATH] = "";
    if (::GetEnvironmentVariableA("OX_BENCH_BASE", szBase, sizeof szBase) > 0) {
        std::string bases = szBase;
        for (size_t nBase = 0; !bases.empty() && nBase < sizeof kBaseNames / sizeof kBaseNames[0]; ++nBase) {
            const size_t at = bSeveralBases ? bases.find(';') : std::string::npos;
            std::string base = bases.substr(0, at);
            bases = at == std::string::npos ? std::string() : bases.substr(at + 1);
            if (base.empty())
                continue;
            if (base.back() != '\\' && base.back() != '/')
                base += "\\";
            programs.emplace_back(kBaseNames[nBase], base + "OX.exe");
        }
    }
    const std::string shipped = self + "..\\release\\OX.exe";
    programs.emplace_back("new",
                          ::GetFileAttributesA(shipped.c_str()) != INVALID_FILE_ATTRIBUTES ? shipped : self + "OX.exe");
    return programs;
}

inline const char* BenchSettingsKey() { return "Software\\velmar\\chronivo\\Settings"; }

// The settings of the names as they are now, put back (a missing one deleted again) when it goes.
class CBenchSettingsKept {
public:
    explicit CBenchSettingsKept(std::vector<std::string> names) : m_names(std::move(names))
    {
        for (const std::string& name : m_names) {
            Value value;
            DWORD cb = 0;
            value.bThere = ::RegGetValueA(HKEY_CURRENT_USER, BenchSettingsKey(), name.c_str(), RRF_RT_ANY,
                                          &value.dwType, NULL, &cb) == ERROR_SUCCESS;
            value.bytes.resize(cb);
            if (value.bThere && cb > 0)
                ::RegGetValueA(HKEY_CURRENT_USER, BenchSettingsKey(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, NULL,
                               value.bytes.data(), &cb);
            m_values.push_back(value);
        }
    }
    ~CBenchSettingsKept()
    {
        HKEY hKey;
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, BenchSettingsKey(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) !=
            ERROR_SUCCESS)
            return;
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (m_values[i].bThere)
                ::RegSetValueExA(hKey, m_names[i].c_str(), 0, m_values[i].dwType, m_values[i].bytes.data(),
                                 (DWORD)m_values[i].bytes.size());
            else
                ::RegDeleteValueA(hKey, m_names[i].c_str());
        }
        ::RegCloseKey(hKey);
    }
    CBenchSettingsKept(const CBenchSettingsKept&) = delete;
    CBenchSettingsKept& operator=(const CBenchSettingsKept&) = delete;

private:
    struct Value {
        bool bThere = false;
        DWORD dwType = 0;
        std::vector<BYTE> bytes;
    };
    std::vector<std::string> m_names;
    std::vector<Value> m_values;
};

inline std::string GetSetting(const char* pszName)
{
    char szValue[MAX_PATH] = "";
    DWORD cb = sizeof(szValue);
    if (RegGetValueA(HKEY_CURRENT_USER, BenchSettingsKey(), pszName, RRF_RT_REG_SZ, NULL, szValue, &cb) != ERROR_SUCCESS)
        return std::string();
    return szValue;
}

inline DWORD GetSettingNumber(const char* pszName)
{
    DWORD dwValue = 0, cb = sizeof(dwValue);
    RegGetValueA(HKEY_CURRENT_USER, BenchSettingsKey(), pszName, RRF_RT_REG_DWORD, NULL, &dwValue, &cb);
    return dwValue;
}

inline void SetSettingNumber(const char* pszName, DWORD dwValue)
{
    HKEY hKey;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, BenchSettingsKey(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) == ERROR_SUCCESS) {
        RegSetValueExA(hKey, pszName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
        RegCloseKey(hKey);
    }
}

inline void SetSetting(const char* pszName, const std::string& value)
{
    HKEY hKey;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, BenchSettingsKey(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) == ERROR_SUCCESS) {
        RegSetValueExA(hKey, pszName, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
        RegCloseKey(hKey);
    }
}

inline HWND FindMain(DWORD pid, bool bVisible)
{
    // the main window's own class: message boxes share its title
    for (HWND hWnd = FindWindowA("OrvexMainFrame", "velmar chronivo"); hWnd != NULL;
         hWnd = FindWindowExA(NULL, hWnd, "OrvexMainFrame", "velmar chronivo")) {
        DWORD owner = 0;
        GetWindowThreadProcessId(hWnd, &owner);
        if (owner == pid && (!bVisible || IsWindowVisible(hWnd)))
            return hWnd;
    }
    return NULL;
}

inline BOOL CALLBACK FindStatusBar(HWND hWnd, LPARAM lParam)
{
    char szClass[64] = "";
    GetClassNameA(hWnd, szClass, sizeof szClass);
    if (_stricmp(szClass, "msctls_statusbar32") != 0)
        return TRUE;
    *(HWND*)lParam = hWnd;
    return FALSE;
}

// The text of a pane of the status bar of another process (read through a buffer in that process).
inline std::string PaneText(HANDLE hProcess, HWND hStatus, int nPane, void* pRemote)
{
    DWORD_PTR dwResult = 0;
    if (!SendMessageTimeoutA(hStatus, SB_GETTEXTA, nPane, (LPARAM)pRemote, SMTO_NORMAL, 200, &dwResult))
        return std::string();
    char szText[256] = "";
    SIZE_T nRead = 0;
    ReadProcessMemory(hProcess, pRemote, szText, sizeof szText - 1, &nRead);
    szText[sizeof szText - 1] = '\0';
    return szText;
}

struct StartTimes {
    double dWindow = -1;    // to the visible main window
    double dPainted = -1;   // to the main window painted (its bars and views; WaitHandled)
    double dCounts = -1;    // to the appointment count in the status bar
    double dCreation = 0;   // from the window's existence to its showing
    LONGLONG nStartTicks = 0; // the performance counter before CreateProcess
    double dPrivateMB = 0, dWorkingSetMB = 0; // once idle after the start
    std::vector<std::pair<std::string, double>> marks; // the program's marks, ms from its start
};

// The file the started program writes its marks to (inherited environment).
inline std::string MarksPath()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "ox_bench_start_marks.txt";
}

// Starts OX.exe and measures: the visible main window, the window painted (once visible, its
// thread has answered a message and painted what was left to paint: its bars and views), the
// counts in the status bar; the program is left running in *pInfo (FALSE: it did not show its
// window or its counts).
inline BOOL StartOx(const std::string& program, PROCESS_INFORMATION* pInfo, HWND* phWnd, StartTimes& times)
{
    std::string command = "\"" + program + "\"";
    STARTUPINFOA si = {sizeof(si)};
    DeleteFileA(MarksPath().c_str());
    SetEnvironmentVariableA("OX_BENCH_START_LOG", MarksPath().c_str());
    LARGE_INTEGER ticks;
    QueryPerformanceCounter(&ticks);
    times.nStartTicks = ticks.QuadPart;
    const double start = BenchNow();
    if (!CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, pInfo))
        return FALSE;
    double created = -1;
    for (;;) {
        if (created < 0 && FindMain(pInfo->dwProcessId, false) != NULL)
            created = BenchNow();
        if ((*phWnd = FindMain(pInfo->dwProcessId, true)) != NULL) {
            const double now = BenchNow();
            times.dCreation = created < 0 ? 0 : (now - created) * 1000.0;
            times.dWindow = (now - start) * 1000.0;
            WaitHandled(*phWnd);
            times.dPainted = (BenchNow() - start) * 1000.0;
            break;
        }
        if (WaitForSingleObject(pInfo->hProcess, 1) == WAIT_OBJECT_0 || BenchNow() - start > 60)
            return FALSE;
    }
    // The counts: pane 2 holds the appointments' ("... Termine"), a number in it.
    HWND hStatus = NULL;
    void* pRemote = VirtualAllocEx(pInfo->hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
    while (BenchNow() - start < 60 && pRemote != NULL) {
        if (hStatus == NULL)
            EnumChildWindows(*phWnd, FindStatusBar, (LPARAM)&hStatus);
        if (hStatus != NULL) {
            const std::string text = PaneText(pInfo->hProcess, hStatus, 2, pRemote);
            if (text.find_first_of("0123456789") != std::string::npos) {
                times.dCounts = (BenchNow() - start) * 1000.0;
                break;
            }
        }
        if (WaitForSingleObject(pInfo->hProcess, 1) == WAIT_OBJECT_0)
            break;
    }
    if (pRemote != NULL)
        VirtualFreeEx(pInfo->hProcess, pRemote, 0, MEM_RELEASE);
    return times.dCounts >= 0;
}

// The process's private bytes and working set in MB; false when they cannot be read.
inline bool ReadMemory(HANDLE hProcess, double& dPrivateMB, double& dWorkingSetMB)
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(hProcess, (PROCESS_MEMORY_COUNTERS*)&counters, sizeof counters))
        return false;
    // (Wine leaves PrivateUsage of another process empty; PagefileUsage is the same figure)
    dPrivateMB = double(std::max(counters.PrivateUsage, counters.PagefileUsage)) / (1024.0 * 1024.0);
    dWorkingSetMB = double(counters.WorkingSetSize) / (1024.0 * 1024.0);
    return true;
}

// Reads the process's memory every 200 ms until its private bytes stood still for dStillSeconds
// (its start's work done), at most dLimitSeconds; the last figures read stay in dPrivateMB and
// dWorkingSetMB (unchanged when none could be read).
inline void WaitMemorySettled(HANDLE hProcess, double dLimitSeconds, double& dPrivateMB, double& dWorkingSetMB,
                              double dStillSeconds = 1.0)
{
    double dLast = -1, dSince = BenchNow();
    const double dStart = BenchNow();
    while (BenchNow() - dStart < dLimitSeconds) {
        double dPrivate = 0, dWorking = 0;
        if (!ReadMemory(hProcess, dPrivate, dWorking))
            return;
        if (dPrivate != dLast) {
            dLast = dPrivate;
            dSince = BenchNow();
        }
        dPrivateMB = dPrivate;
        dWorkingSetMB = dWorking;
        if (BenchNow() - dSince >= dStillSeconds)
            return;
        ::Sleep(200);
    }
}

inline void EndOx(PROCESS_INFORMATION& info, HWND hWnd)
{
    PostMessageA(hWnd, WM_COMMAND, 0xE141, 0); // the exit command
    if (WaitForSingleObject(info.hProcess, 30000) != WAIT_OBJECT_0)
        TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

// Starts the program (StartOx) and waits until its start's work is done (WaitMemorySettled, at
// most dSettleSeconds): false, with the reason printed under the program's name, when it did not
// show its window and counts (a program that made its window is ended again).
inline bool StartOxSettled(const char* pszName, const std::string& program, PROCESS_INFORMATION* pInfo, HWND* phMain,
                           double dSettleSeconds)
{
    StartTimes times;
    *phMain = NULL;
    if (!StartOx(program, pInfo, phMain, times)) {
        printf("%s: OX did not show its window and counts\n", pszName);
        if (*phMain != NULL)
            EndOx(*pInfo, *phMain);
        return false;
    }
    double dPrivate = 0, dWorking = 0;
    WaitMemorySettled(pInfo->hProcess, dSettleSeconds, dPrivate, dWorking);
    return true;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

