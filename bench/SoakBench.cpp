// An hour of OX.exe's passes and reminders: does its memory grow? On a users' table of 10,000
// entries (BenchUserTable.h), OX.exe runs with its update thread woken every 2 s, its timer job
// polling every 2 s and its views refreshed every 10 s (the program's test settings for these
// intervals). This program is another station on the same table: every 10 s it changes the place
// of one of the user's entries (the passes find a changed row), and every 30 s it moves one of five
// of the user's entries to two minutes ahead with a reminder a minute before, so that a reminder
// falls due every 30 s; the reminder windows are closed with their OK as they come (the entry is
// then acknowledged, and moved again in its turn). Every minute the process's private bytes,
// working set, handles and GDI and USER objects are read (under Wine only the first two: it
// gives no counts of another process's objects). After a warm-up (10 minutes, a third of
// a shorter run) each one's growth over the rest is given as a least-squares slope per hour and as
// the last 10 minutes' mean less the first 10 minutes' after the warm-up (goal: no growth). With
// OX_BENCH_BASE naming the program folder of another build (the base), its OX.exe runs beside this
// one at the same time, on a table of its own, and gets the same changes. Arguments:
// "minutes=<n>" (default 60), "rows=<n>" (default 10,000). The settings "MainPath",
// "CurrentUser", "PackOnStart", "AutoUpdate" and "MaximizedDlgMain" are changed while it runs and
// given back at the end.
#include <afx.h>

#include <stdio.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchOxProgram.h"
#include "BenchTable.h"
#include "BenchUserTable.h"
#include "CDataAppointment.h"
#include "CDateValue.h"
#include "CDbSession.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"

namespace {

const char kUser[] = "MEIER";
const int kMovedEntries = 5;

struct Sample {
    double dMinute;
    double dPrivateMB, dWorkingMB;
    DWORD dwHandles, dwGdi, dwUser;
};

// One program under the soak: its process, its table (as the other station sees it) and its
// figures.
struct Soaked {
    const char* pszName;
    std::string program, dir;
    PROCESS_INFORMATION info = {};
    HWND hMain = NULL;
    std::unique_ptr<CDbSession> pSession;
    std::unique_ptr<CTerminTable> pTable;
    std::vector<CString> ids;   // single appointments of the user
    std::vector<Sample> samples;
    std::set<HWND> closing; // reminder windows whose OK was posted, until they are gone
    int nRemindersClosed = 0, nRowsChanged = 0, nEntriesMoved = 0;
};

// The record ids of the user's single appointments in the table (in record order).
std::vector<CString> UserSingles(CTerminTable& table)
{
    std::vector<CString> ids;
    table.SetOrder(0);
    CTerminRecordBuffer row(&table);
    row.AttachFields();
    for (table.GoTo(0); !table.IsEof(); table.Skip(1)) {
        if (row.ReadRecord((long)table.GetRecNo()) != 0)
            continue;
        CString strUser = row.FieldValue("USER");
        strUser.TrimRight();
        if (strUser == kUser && row.FieldValue("TYPE") == "AF")
            ids.push_back(row.FieldValue("RECORDID"));
    }
    return ids;
}

// Changes the entry's row as another station does (locked, read, changed, written); false when
// the row could not be had.
template <class Change> bool ChangeEntry(CTerminTable& table, const CString& strId, Change change)
{
    const long nRecNo = table.FindRecordById(strId);
    if (nRecNo <= 0)
        return false;
    CTerminRecordBuffer row(&table);
    row.AttachFields();
    if (row.LockAndRead(nRecNo) != 0)
        return false;
    CDataAppointment a;
    row.GetAppointment(a);
    change(a);
    row.PutAppointment(a);
    const bool bWritten = row.WriteRecord() == 0;
    row.UnlockRecord();
    return bWritten;
}

BOOL CALLBACK CloseReminders(HWND hWnd, LPARAM lParam)
{
    Soaked* pSoaked = (Soaked*)lParam;
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hWnd, &owner);
    char szTitle[128] = "";
    if (owner == pSoaked->info.dwProcessId && ::IsWindowVisible(hWnd) && ::GetWindowTextA(hWnd, szTitle, sizeof szTitle) > 0 &&
        strncmp(szTitle, "Erinnerung - ", 13) == 0 && pSoaked->closing.insert(hWnd).second) {
        ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        pSoaked->nRemindersClosed++;
    }
    return TRUE;
}

// The least-squares slope of the values over the minutes, per hour.
double SlopePerHour(const std::vector<double>& minutes, const std::vector<double>& values)
{
    const size_t n = minutes.size();
    if (n < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += minutes[i];
        sy += values[i];
        sxx += minutes[i] * minutes[i];
        sxy += minutes[i] * values[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d * 60.0;
}

double Mean(const std::vector<double>& values, size_t from, size_t to)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < to && i < values.size(); ++i, ++n)
        sum += values[i];
    return n > 0 ? sum / (double)n : 0;
}

void Report(const Soaked& soaked, double dWarmup)
{
    std::vector<double> minutes;
    std::vector<double> series[5];
    for (const Sample& s : soaked.samples) {
        if (s.dMinute < dWarmup)
            continue;
        minutes.push_back(s.dMinute);
        series[0].push_back(s.dPrivateMB);
        series[1].push_back(s.dWorkingMB);
        series[2].push_back((double)s.dwHandles);
        series[3].push_back((double)s.dwGdi);
        series[4].push_back((double)s.dwUser);
    }
    const char* const names[] = {"private bytes (MB)", "working set (MB)", "handles", "GDI objects", "USER objects"};
    printf("%s: %d reminders closed, %d entries moved, %d rows changed; after the warm-up of %.0f minutes (%zu "
           "samples):\n",
           soaked.pszName, soaked.nRemindersClosed, soaked.nEntriesMoved, soaked.nRowsChanged, dWarmup, minutes.size());
    const size_t nWindow = std::min<size_t>(10, minutes.size() / 2);
    for (int k = 0; k < 5; ++k) {
        if (series[k].empty())
            continue;
        const double first = Mean(series[k], 0, nWindow), last = Mean(series[k], series[k].size() - nWindow, series[k].size());
        printf("  %-20s first %9.2f, last %9.2f, last 10 minutes' mean less the first 10 minutes' %+8.2f, slope %+8.2f "
               "an hour\n",
               names[k], series[k].front(), series[k].back(), last - first, SlopePerHour(minutes, series[k]));
    }
}

} // namespace

int main(int argc, char** argv)
{
    int nMinutes = 60;
    long nRows = 10000;
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "minutes=", 8) == 0)
            nMinutes = std::max(1, atoi(argv[i] + 8));
        else if (strncmp(argv[i], "rows=", 5) == 0)
            nRows = std::max(100L, atol(argv[i] + 5));
    }
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    std::vector<std::unique_ptr<Soaked>> soaked;
    for (const auto& program : BenchOxPrograms()) {
        soaked.push_back(std::make_unique<Soaked>());
        soaked.back()->pszName = program.first;
        soaked.back()->program = program.second;
    }

    const CBenchSettingsKept kept({"MainPath", "CurrentUser", "PackOnStart", "AutoUpdate", "MaximizedDlgMain"});
    SetSetting("CurrentUser", kUser);
    SetSettingNumber("PackOnStart", 0);
    SetSettingNumber("AutoUpdate", 1);
    SetSettingNumber("MaximizedDlgMain", 0);
    ::SetEnvironmentVariableA("OX_TEST_RELOAD_INTERVAL", "2000");
    ::SetEnvironmentVariableA("OX_TEST_TIMER_POLL", "2");
    ::SetEnvironmentVariableA("OX_TEST_UPDATE_INTERVAL", "10000");
    // The reminder windows stay until closed here (the controls library answers its dialogs by
    // itself when told to run unattended).
    ::SetEnvironmentVariableA("VLCT11_UNATTENDED", NULL);

    const std::string master = std::string(temp) + "ox_bench_users_" + std::to_string(nRows) + "\\";
    if (!MakeUserTable(master, nRows)) {
        printf("cannot make the users' table of %ld entries\n", nRows);
        return 1;
    }
    for (size_t p = 0; p < soaked.size(); ++p) {
        Soaked& s = *soaked[p];
        s.dir = std::string(temp) + "ox_bench_soak_" + s.pszName + "\\";
        if (!CopyUserTable(master, s.dir)) {
            printf("cannot copy the table to %s\n", s.dir.c_str());
            return 1;
        }
        s.pSession = std::make_unique<CDbSession>();
        s.pTable = std::make_unique<CTerminTable>(s.pSession.get(), FALSE);
        s.pTable->SetUserName("STATION2");
        if (s.pTable->OpenMain(s.dir.c_str(), 0, 0) == DB_OPEN_FAILED) {
            printf("cannot open the table in %s\n", s.dir.c_str());
            return 1;
        }
        s.ids = UserSingles(*s.pTable);
        if ((int)s.ids.size() < kMovedEntries + 10) {
            printf("too few entries of %s in %s\n", kUser, s.dir.c_str());
            return 1;
        }
        SetSetting("MainPath", s.dir);
        StartTimes times;
        if (!StartOx(s.program, &s.info, &s.hMain, times)) {
            printf("%s: OX did not show its window and counts\n", s.pszName);
            return 1;
        }
        printf("%s: %s on %s, pid %lu\n", s.pszName, s.program.c_str(), s.dir.c_str(), s.info.dwProcessId);
    }
    printf("Soak of %d minutes on %ld entries: a changed row every 10 s, a reminder due every 30 s, the memory every "
           "minute; load %s\n",
           nMinutes, nRows, BenchMachineLoad());
    printf("minute; per program: private MB, working set MB, handles, GDI, USER, reminders closed\n");
    fflush(stdout);
    std::mt19937 rng(17);
    const double dStart = BenchNow();
    double dNextChange = 0, dNextMove = 0, dNextSample = 0;
    int nMoveTurn = 0;
    while (BenchNow() - dStart < nMinutes * 60.0 + 1) {
        const double dNow = BenchNow() - dStart;
        for (auto& pSoaked : soaked) {
            Soaked& s = *pSoaked;
            if (::WaitForSingleObject(s.info.hProcess, 0) == WAIT_OBJECT_0) {
                printf("%s: OX ended after %.1f minutes\n", s.pszName, dNow / 60.0);
                return 1;
            }
            for (auto it = s.closing.begin(); it != s.closing.end();)
                it = ::IsWindow(*it) && ::IsWindowVisible(*it) ? std::next(it) : s.closing.erase(it);
            ::EnumWindows(CloseReminders, (LPARAM)&s);
        }
        if (dNow >= dNextChange) {
            dNextChange += 10;
            for (auto& pSoaked : soaked) {
                Soaked& s = *pSoaked;
                const CString& strId = s.ids[kMovedEntries + rng() % (s.ids.size() - kMovedEntries)];
                const int nPlace = (int)(rng() % 100);
                if (ChangeEntry(*s.pTable, strId, [&](CDataAppointment& a) { a.m_strPlace.Format("Raum %d", nPlace); }))
                    s.nRowsChanged++;
            }
        }
        if (dNow >= dNextMove) {
            dNextMove += 30;
            const COleDateTime start = COleDateTime::GetCurrentTime() + COleDateTimeSpan(0, 0, 2, 0);
            const long nDay = CDateValue(COleDateTime(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0)).GetDaySerial();
            const short nMinute = (short)(start.GetHour() * 60 + start.GetMinute());
            for (auto& pSoaked : soaked) {
                Soaked& s = *pSoaked;
                if (ChangeEntry(*s.pTable, s.ids[nMoveTurn % kMovedEntries], [&](CDataAppointment& a) {
                        a.m_pattern.m_nPatternStart = a.m_pattern.m_nPatternEnd = nDay;
                        a.m_pattern.m_nStartTime = nMinute;
                        a.m_pattern.m_nEndTime = (short)std::min(1439, nMinute + 30);
                        a.m_bRemind = TRUE;
                        a.m_nRemindSpan = 1;
                        a.m_strStatus.Empty();
                        a.m_dtNextOccurrence.SetStatus(COleDateTime::null);
                    }))
                    s.nEntriesMoved++;
            }
            nMoveTurn++;
        }
        if (dNow >= dNextSample) {
            dNextSample += 60;
            printf("%5.1f", dNow / 60.0);
            for (auto& pSoaked : soaked) {
                Soaked& s = *pSoaked;
                Sample sample = {dNow / 60.0, 0, 0, 0, 0, 0};
                ReadMemory(s.info.hProcess, sample.dPrivateMB, sample.dWorkingMB);
                ::GetProcessHandleCount(s.info.hProcess, &sample.dwHandles);
                sample.dwGdi = ::GetGuiResources(s.info.hProcess, GR_GDIOBJECTS);
                sample.dwUser = ::GetGuiResources(s.info.hProcess, GR_USEROBJECTS);
                s.samples.push_back(sample);
                printf("  %s %7.1f %7.1f %5lu %5lu %5lu %4d", s.pszName, sample.dPrivateMB, sample.dWorkingMB,
                       sample.dwHandles, sample.dwGdi, sample.dwUser, s.nRemindersClosed);
            }
            printf("\n");
            fflush(stdout);
        }
        ::Sleep(250);
    }
    const double dWarmup = std::min(10.0, nMinutes / 3.0);
    for (auto& pSoaked : soaked) {
        Report(*pSoaked, dWarmup);
        pSoaked->pTable->Close();
        EndOx(pSoaked->info, pSoaked->hMain);
    }
    printf("load at the end %s\n", BenchLoadNow());
    return 0;
}
