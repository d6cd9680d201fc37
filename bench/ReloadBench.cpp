// The ways OX.exe loads its entries again, side by side in one run on the same users' table
// (BenchUserTable.h; 25,000 entries by default, two users 3:2, reminders on 30 % of the entries
// that begin tomorrow or later, so that the user's timers exist): a script's reload through the
// registered message "Orvex.Application.UpdateViews" (sent; it returns once the reload has told the
// views) and through the automation's UpdateViewsDeterministic (the running program's object),
// F5 ("Aktualisieren", command 32784, sent), and a filter change: the filter bar's appointment
// list to today's appointments and back to every appointment, each chosen as a user chooses it
// (the status bar's count shows each taken). Each
// is timed from the call to its return, with the main window handled and painted after it; the
// medians of the rounds (3 by default) are printed with their ratios to F5 (goal: a script's
// reload within 1.5 x F5). With OX_BENCH_BASE naming the program folder of another build (or a
// commit, tools/bench.sh), its OX.exe runs in turn on a copy of the same table and base/new is
// printed as well. Arguments: "rows=<n>", "rounds=<n>". The settings "MainPath", "CurrentUser",
// "MaximizedDlgMain" and "PackOnStart" are changed while it runs and given back at the end.
#include <afxdisp.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchOxProgram.h"
#include "BenchOxWindows.h"
#include "BenchTable.h"
#include "BenchUserTable.h"
#include "CDataAppointment.h"
#include "CDbSession.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"

namespace {

const char kUser[] = "MEIER";
const UINT kRefreshCommand = 32784;
const int kAppointmentFilterId = 1004;
// The filter bar's appointment entries: every appointment, and today's.
const int kEveryAppointment = 0;
const int kTodaysAppointments = 1;
// The longest a step may take (the script's reload of the builds before took minutes).
const UINT kStepTimeoutMs = 30 * 60 * 1000;

enum Step { kMessage, kAutomation, kRefresh, kFilterToday, kFilterEvery, kSteps };
const char* const kStepNames[kSteps] = {"script's reload, registered message", "script's reload, automation",
                                        "F5", "filter change to today's entries",
                                        "filter change to every appointment"};

// The entries of the user, and those of them whose reminder gets a timer (the reminder set, not
// acknowledged, a to-do not done), read from the table as the program reads it.
void CountEntries(const std::string& dir, long& nEntries, long& nTimers)
{
    nEntries = nTimers = 0;
    CDbSession session;
    CTerminTable table(&session, FALSE);
    if (table.OpenMain(dir.c_str(), 0, 0) == DB_OPEN_FAILED)
        return;
    CTerminRecordBuffer row(&table);
    row.AttachFields();
    for (table.GoTo(0); !table.IsEof(); table.Skip(1)) {
        if (row.ReadRecord((long)table.GetRecNo()) != 0)
            continue;
        CDataAppointment record;
        row.GetAppointment(record);
        if (record.m_strUser != kUser)
            continue;
        ++nEntries;
        if (record.HasActiveReminder() && !(record.m_bTodo && record.m_strTodoState == "E"))
            ++nTimers;
    }
}

struct FindControl {
    int nId;
    const char* pszClass;
    HWND hFound;
};

BOOL CALLBACK FindControlOf(HWND hWnd, LPARAM lParam)
{
    FindControl& find = *(FindControl*)lParam;
    char szClass[64] = "";
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    // (the filter bar's lists are combo boxes of a class of the program's own, "MfxLateComboBox")
    if (::GetDlgCtrlID(hWnd) == find.nId && strstr(szClass, find.pszClass) != NULL) {
        find.hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The running program's automation object, or NULL.
IDispatch* RunningApplication()
{
    CLSID clsid;
    IUnknown* pUnknown = NULL;
    IDispatch* pDispatch = NULL;
    if (FAILED(CLSIDFromProgID(L"Orvex.Application", &clsid)) || FAILED(GetActiveObject(clsid, NULL, &pUnknown)))
        return NULL;
    pUnknown->QueryInterface(IID_IDispatch, (void**)&pDispatch);
    pUnknown->Release();
    return pDispatch;
}

bool CallMethod(IDispatch* pDispatch, const wchar_t* pszName)
{
    LPOLESTR name = (LPOLESTR)pszName;
    DISPID dispid = 0;
    if (FAILED(pDispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &dispid)))
        return false;
    DISPPARAMS params = {NULL, NULL, 0, 0};
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr =
        pDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, NULL, NULL);
    VariantClear(&result);
    return SUCCEEDED(hr);
}

// The status bar's appointment count ("... Termine").
std::string Counts(const PROCESS_INFORMATION& info, HWND hMain)
{
    HWND hStatus = NULL;
    ::EnumChildWindows(hMain, FindStatusBar, (LPARAM)&hStatus);
    void* pRemote = ::VirtualAllocEx(info.hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
    std::string text;
    if (hStatus != NULL && pRemote != NULL)
        text = PaneText(info.hProcess, hStatus, 2, pRemote);
    if (pRemote != NULL)
        ::VirtualFreeEx(info.hProcess, pRemote, 0, MEM_RELEASE);
    return text;
}

struct Figures {
    std::vector<double> times[kSteps];
    std::vector<std::string> counts[kSteps];
    int nFailed = 0;
};

// The rounds in the running program: each step timed from its call to its return, then the window
// handled and painted.
void Measure(const PROCESS_INFORMATION& info, HWND hMain, int nRounds, Figures& figures)
{
    FindControl find = {kAppointmentFilterId, "ComboBox", NULL};
    ::EnumChildWindows(hMain, FindControlOf, (LPARAM)&find);
    IDispatch* pApplication = RunningApplication();
    if (find.hFound == NULL || pApplication == NULL) {
        printf("  the filter bar's appointment list (%s) or the running program's object (%s) not found\n",
               find.hFound != NULL ? "found" : "missing", pApplication != NULL ? "found" : "missing");
        ++figures.nFailed;
    }
    const UINT nUpdateViews = ::RegisterWindowMessageA("Orvex.Application.UpdateViews");
    auto send = [&](UINT nMessage, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR dwResult = 0;
        return ::SendMessageTimeoutA(hMain, nMessage, wParam, lParam, SMTO_NORMAL, kStepTimeoutMs, &dwResult) != 0;
    };
    auto choose = [&](int nEntry) {
        if (find.hFound == NULL)
            return false;
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeoutA(find.hFound, CB_SETCURSEL, (WPARAM)nEntry, 0, SMTO_NORMAL, 20000, &dwResult);
        return send(WM_COMMAND, MAKEWPARAM(kAppointmentFilterId, CBN_SELENDOK), (LPARAM)find.hFound);
    };
    for (int nRound = 0; nRound < nRounds; ++nRound)
        for (int s = 0; s < kSteps; ++s) {
            WaitHandled(hMain);
            const double dStart = BenchNow();
            bool bDone = false;
            switch (s) {
            case kMessage:
                bDone = send(nUpdateViews, 0, 0);
                break;
            case kAutomation:
                bDone = pApplication != NULL && CallMethod(pApplication, L"UpdateViewsDeterministic");
                break;
            case kRefresh:
                bDone = send(WM_COMMAND, kRefreshCommand, 0);
                break;
            case kFilterToday:
                bDone = choose(kTodaysAppointments);
                break;
            case kFilterEvery:
                bDone = choose(kEveryAppointment);
                break;
            }
            WaitHandled(hMain);
            const double ms = (BenchNow() - dStart) * 1000.0;
            if (!bDone) {
                ++figures.nFailed;
                continue;
            }
            figures.times[s].push_back(ms);
            figures.counts[s].push_back(Counts(info, hMain));
            printf("    round %d, %s: %.0f ms (%s)\n", nRound + 1, kStepNames[s], ms,
                   figures.counts[s].back().c_str());
            fflush(stdout);
        }
    if (pApplication != NULL)
        pApplication->Release();
}

} // namespace

int main(int argc, char** argv)
{
    long nRows = 25000;
    int nRounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "rows=", 5) == 0)
            nRows = std::max(1L, atol(argv[i] + 5));
        else if (strncmp(argv[i], "rounds=", 7) == 0)
            nRounds = std::max(1, atoi(argv[i] + 7));
    }
    CoInitialize(NULL);
    const std::vector<std::pair<const char*, std::string>> programs = BenchOxPrograms();
    for (const auto& program : programs)
        printf("%s: %s\n", program.first, program.second.c_str());
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    // No box of the controls library waits for a click.
    ::SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
    const CBenchSettingsKept kept({"MainPath", "CurrentUser", "MaximizedDlgMain", "PackOnStart"});
    SetSetting("CurrentUser", kUser);
    SetSettingNumber("MaximizedDlgMain", 0);
    SetSettingNumber("PackOnStart", 0);

    const std::string master = std::string(temp) + "ox_bench_users_" + std::to_string(nRows) + "\\";
    const std::string dir = std::string(temp) + "ox_bench_reload\\";
    if (!MakeUserTable(master, nRows)) {
        printf("cannot make the users' table of %ld entries\n", nRows);
        return 1;
    }
    long nEntries = 0, nTimers = 0;
    CountEntries(master, nEntries, nTimers);
    printf("Reloads in OX.exe on a users' table of %ld entries (%ld of them the user %s's, %ld with a reminder "
           "timer), medians of %d rounds; %s\n",
           nRows, nEntries, kUser, nTimers, nRounds, BenchMachineLine());
    std::vector<Figures> figures(programs.size());
    for (size_t p = 0; p < programs.size(); ++p) {
        printf("  %s:\n", programs[p].first);
        if (!CopyUserTable(master, dir)) {
            printf("cannot copy the table to %s\n", dir.c_str());
            return 1;
        }
        SetSetting("MainPath", dir);
        PROCESS_INFORMATION info;
        HWND hMain = NULL;
        if (!StartOxSettled(programs[p].first, programs[p].second, &info, &hMain, 60))
            return 1;
        Measure(info, hMain, nRounds, figures[p]);
        EndOx(info, hMain);
    }

    printf("Medians (ms), each with its ratio to F5; load now %s\n", BenchLoadNow());
    for (size_t p = 0; p < programs.size(); ++p) {
        const Figures& f = figures[p];
        if (f.nFailed > 0)
            printf("  %s: %d steps failed\n", programs[p].first, f.nFailed);
        if (f.times[kRefresh].empty())
            continue;
        const double dRefresh = Median(f.times[kRefresh]);
        for (int s = 0; s < kSteps; ++s) {
            if (f.times[s].empty())
                continue;
            const double ms = Median(f.times[s]);
            printf("  %-4s %-40s %9.0f ms  %6.2f x F5%s\n", programs[p].first, kStepNames[s], ms, ms / dRefresh,
                   (s == kMessage || s == kAutomation) && ms > 1.5 * dRefresh ? "  (goal 1.5 x F5 missed)" : "");
        }
    }
    if (programs.size() > 1 && !figures[0].times[kRefresh].empty() && !figures.back().times[kRefresh].empty()) {
        printf("  base/new:\n");
        for (int s = 0; s < kSteps; ++s)
            if (!figures[0].times[s].empty() && !figures.back().times[s].empty())
                printf("       %-40s %6.2f\n", kStepNames[s], Median(figures[0].times[s]) / Median(figures.back().times[s]));
    }
    CoUninitialize();
    return 0;
}
