// Figures of the data controller on users' tables (BenchUserTable.h: record ids at random over
// 1 .. 2^31-1, singles, all-day entries, series and to-dos over the year around today): a full
// start on a table of 10,000 rows of two users 3:2 (goals at 50,000 rows: usable maps under 400
// ms, day index complete under 3 s), registering the former way and in batches taking turns, the
// memory the loaded entries take, where the full load's time per row goes, the incremental pass on
// that table, and the day-index build of one ten-year daily series; the controller uses the real
// timer library, as the program does. Then the entry operations and the update thread's pass on a
// table of one user with about 10,000 appointments: saving one appointment end to end, the
// incremental pass over the unchanged rows (goal under 15 ms; the former way of reading beside the
// records held in blocks) and with 100 changed rows, the set of the ids a pass met (the former
// hash set beside the program's), and where the pass's time goes; the same pass without and with
// slices read under the file lock. Last, a filter change until its reload is complete on those
// rows, with the program's waits and without them. With writes: what the writes between stations
// cost on such a table, and an edit's OK before and after it reads its row again.
//
//   bench_controller [start] [passes] [dayindex] [filter] [writes] [memory] [rows=<n>] (no argument: start,
//                                                           passes and filter on 10,000 rows;
//                                                           dayindex: the day-index build alone,
//                                                           part of start)
//   bench_controller calls=walk|bulk|none [rows=<n>]        one walk over the filtered rows, for
//                                                           strace -c (the table is made once)
//   bench_controller calls=bulk3|part|slices|none3 [rows=<n>] the same on a table of two users:
//                                                           the whole order with the user's clause,
//                                                           or the user's part of it alone (slices:
//                                                           in slices under the file lock)
//   bench_controller calls=start3 [rows=<n>]                one controller start on the table of two
//                                                           users until its day index is complete
//   bench_controller calls=pass|pass0 [rows=<n>]            five incremental passes (OX_PASSES=<n>:
//                                                           n) over the unchanged rows of this user's
//                                                           table (pass0: none)
#include <afx.h>
#include <psapi.h>

#include <stdio.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchClock.h"
#include "BenchSilentTimers.h"
#include "BenchTable.h"
#include "BenchUserTable.h"
#include "CDataAppointment.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "CTerminRecordBuffer.h"
#include "DbTableDef.h"
#include "vlDB07.h"
#include "CDbSession.h"
#include "CTerminTable.h"
#include "CExistingTerminTable.h"
#include "CIdSet.h"
#include "CTimerLibrary.h"
#include "Recurrence.h"

namespace {

// The table's rows (argument rows=<n>).
long kRows = 10000;
const char kUser[] = "MEIER";
const int kRuns = 5;

double PrivateMB(bool peak)
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return double(peak ? pmc.PeakPagefileUsage : pmc.PagefileUsage) / (1024.0 * 1024.0);
}

// CPU seconds of the process so far (all its threads), for figures that do not depend on how busy
// the machine is.
double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto value = [](const FILETIME& t) { return (double)(((ULONGLONG)t.dwHighDateTime << 32) | t.dwLowDateTime); };
    return (value(kernel) + value(user)) / 1e7;
}

// The users' table of the benchmark (BenchUserTable.h): of kRows rows, two users 3:2 (this user
// first); bAllMine: every row this user's, and as many rows that the appointments (82 % of the
// rows) are about kRows.
bool Prepare(const std::string& dir, bool bAllMine)
{
    if (!bAllMine)
        return MakeUserTable(dir, kRows);
    static const std::vector<BenchUser> kMine = {{kUser, 1}};
    return MakeUserTable(dir, kRows * 100 / 82, kMine);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The timer library itself, with the time its registrations take counted (the start's split).
class CTimedTimers : public CTimerLibrary {
public:
    double Seconds() const { return m_seconds; }
    long Calls() const { return m_nCalls; }
    void Reset() { m_seconds = 0, m_nCalls = 0; }
    int AddFixed(long lJob, const COleDateTime& when, long lId, int nLead) override
    {
        return Timed([&] { return CTimerLibrary::AddFixed(lJob, when, lId, nLead); });
    }
    int AddCyclicDay(long lJob, long lId, const COleDateTime& start, const COleDateTime& end, int bWork, int nEvery,
                     int nLead) override
    {
        return Timed([&] { return CTimerLibrary::AddCyclicDay(lJob, lId, start, end, bWork, nEvery, nLead); });
    }
    int AddCyclicWeekByDay(long lJob, long lId, const COleDateTime& start, const COleDateTime& end, int nEvery,
                           const int* pWeekdays, int nLead) override
    {
        return Timed([&] { return CTimerLibrary::AddCyclicWeekByDay(lJob, lId, start, end, nEvery, pWeekdays, nLead); });
    }
    int AddCyclicMonth(long lJob, long lId, const COleDateTime& start, const COleDateTime& end, int nEvery, int nDay,
                       int nLead) override
    {
        return Timed([&] { return CTimerLibrary::AddCyclicMonth(lJob, lId, start, end, nEvery, nDay, nLead); });
    }
    int AddCyclicMonthExt(long lJob, long lId, const COleDateTime& start, const COleDateTime& end, int nWeekIndex,
                          int nWeekday, int nEvery, int nLead) override
    {
        return Timed(
            [&] { return CTimerLibrary::AddCyclicMonthExt(lJob, lId, start, end, nWeekIndex, nWeekday, nEvery, nLead); });
    }
    int AddCyclicYearDayInMonth(long lJob, long lId, const COleDateTime& start, const COleDateTime& end, int nMonth,
                                int nDay, int nLead) override
    {
        return Timed([&] { return CTimerLibrary::AddCyclicYearDayInMonth(lJob, lId, start, end, nMonth, nDay, nLead); });
    }
    int AddCyclicYearExt(long lJob, long lId, const COleDateTime& start, const COleDateTime& end, int nMonth,
                         int nWeekIndex, int nWeekday, int nLead) override
    {
        return Timed(
            [&] { return CTimerLibrary::AddCyclicYearExt(lJob, lId, start, end, nMonth, nWeekIndex, nWeekday, nLead); });
    }

private:
    template <class CALL> int Timed(CALL call)
    {
        const double t = BenchNow();
        const int nResult = call();
        m_seconds += BenchNow() - t;
        ++m_nCalls;
        return nResult;
    }
    double m_seconds = 0;
    long m_nCalls = 0;
};

long DayEntries(CDataController& c)
{
    CArray<DWORD, DWORD> days;
    CArray<CDayList*, CDayList*> lists;
    c.GetDayIndex().GetSnapshot(days, lists);
    long nEntries = 0;
    for (long nDay : std::vector<DWORD>(days.GetData(), days.GetData() + days.GetSize()))
        nEntries += c.GetDayItemCount(nDay);
    return nEntries;
}

// Full starts, the former way of registering (each entry on its own as it is read, the long series
// spread one after the other: base) and in batches with the series spread together (new) taking
// turns: the time to usable maps and to the complete day index, and the
// process's CPU time.
void FullStart(const std::string& dir, CTimerLibrary* pTimers, CTimedTimers* pTimed = NULL)
{
    std::vector<double> usable[2], complete[2], cpu[2], inTimers[2];
    for (int run = 0; run < kRuns; ++run)
        for (int way = 0; way < 2; ++way) {
            CControllerTimings timings;
            timings.bLoadInBatches = way == 1;
            // Base: the former way of spreading long series too (one after the other).
            timings.bSpreadTogether = way == 1;
            const double before = PrivateMB(false);
            const double cpuStart = ProcessCpuSeconds();
            if (pTimed != NULL)
                pTimed->Reset();
            const double start = BenchNow();
            CDataController* pController = new CDataController(dir.c_str(), kUser, pTimers, &timings);
            const double tUsable = BenchNow() - start;
            if (pTimed != NULL)
                inTimers[way].push_back(pTimed->Seconds() * 1000.0);
            pController->WaitForOccurrences(INFINITE);
            const double tComplete = BenchNow() - start;
            cpu[way].push_back((ProcessCpuSeconds() - cpuStart) * 1000.0);
            usable[way].push_back(tUsable * 1000.0);
            complete[way].push_back(tComplete * 1000.0);
            const double loaded = PrivateMB(false);
            if (run == 0 && way == 1) {
                printf("  loaded: %d appointments, %d to-dos, %d listed, %ld day entries on %d days\n",
                       pController->GetAppointmentMap().GetCount(), pController->GetTaskMap().GetCount(),
                       pController->GetAppointmentList().GetCount(), DayEntries(*pController),
                       pController->GetDayIndex().GetCount());
                printf("  memory: %.1f MB more private bytes with the entries loaded (peak %.1f MB in all)\n",
                       loaded - before, PrivateMB(true));
            }
            delete pController;
        }
    for (int way = 0; way < 2; ++way) {
        std::sort(usable[way].begin(), usable[way].end());
        std::sort(complete[way].begin(), complete[way].end());
        std::sort(cpu[way].begin(), cpu[way].end());
    }
    if (pTimed != NULL)
        printf("  of it in the timer library's registrations (%ld calls a start): base %.0f ms, new %.0f ms\n",
               pTimed->Calls(), Median(inTimers[0]), Median(inTimers[1]));
    const double goal = kRows >= 50000 ? 400 : 1000;
    printf("  usable maps: base %.0f ms, new %.0f ms, base/new %.2f (goal < %.0f ms at %ld rows: %s); day index "
           "complete: base %.0f ms, new %.0f ms; CPU time of the process until complete: base %.0f ms, new %.0f ms; "
           "medians of %d runs, load %s\n",
           usable[0][kRuns / 2], usable[1][kRuns / 2], usable[0][kRuns / 2] / usable[1][kRuns / 2], goal, kRows,
           usable[1][kRuns / 2] < goal ? "met" : "MISSED", complete[0][kRuns / 2], complete[1][kRuns / 2],
           cpu[0][kRuns / 2], cpu[1][kRuns / 2], kRuns, BenchMachineLoad());
}

// Where a full load's time per row goes: the steps of the pass, one after the other, each over
// all the filter user's rows of the start's table, read from the user's part of the key order
// (a step's figure is the loop with it less the loop without it): the bulk read (also on the
// records held in blocks, and in slices under the file lock), the stored row's fields cut into
// the row buffer, the appointment taken from the buffer, the record id and footprint, the keys
// into a map (with the look-up that notes the row), the series' days expanded, and the days of
// singles and short series into a day index in batches.
void LoadSplit(const std::string& dir)
{
    CDbSession session;
    CTerminTable table(&session, FALSE);
    if (table.OpenMain(dir.c_str(), 0, 0) == DB_OPEN_FAILED)
        return;
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    // The pass's way: the filter without the user's clause, from the user's part of the key order
    // to its end.
    table.BuildFilter(NULL, "A", NULL, NULL, NULL, NULL, 0, none, none, none, none, NULL, FALSE, NULL, NULL, NULL,
                      FALSE, NULL, NULL, NULL);
    unsigned nUserAt = 0, nUserLength = 0;
    table.GetStoredField("USER", nUserAt, nUserLength);
    const CString strKey = table.UserKeyPart(kUser);
    const size_t nSize = table.GetStoredRecordSize();
    std::vector<double> read, readHeld, readLocked, take, appointment, ids, keys, expand, days;
    long nRows = 0, nDayEntries = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<long> recnos, allRecnos;
        std::vector<char> rows, allRows;
        double t = BenchNow();
        table.SeekUserPart(strKey);
        for (bool bEnded = false; !bEnded;) {
            const long nRead = table.ReadRows(256, recnos, rows);
            for (long i = 0; i < nRead && !bEnded; ++i) {
                const char* pRecord = rows.data() + (size_t)i * nSize;
                bEnded = _strnicmp(pRecord + nUserAt, strKey, CTerminTable::kUserKeyWidth) != 0;
                if (!bEnded) {
                    allRecnos.push_back(recnos[(size_t)i]);
                    allRows.insert(allRows.end(), pRecord, pRecord + nSize);
                }
            }
            bEnded = bEnded || nRead < 256;
        }
        read.push_back(BenchNow() - t);
        nRows = (long)allRecnos.size();
        // The same reads on the records held in blocks, and in slices under the file lock.
        for (int how = 0; how < 2; ++how) {
            long nSeen = 0;
            const BOOL bHeld = how == 0 && table.HoldRecords(TRUE);
            t = BenchNow();
            table.SeekUserPart(strKey);
            for (bool bEnded = false; !bEnded;) {
                BOOL bLocked = FALSE, bEnd = FALSE;
                const long nRead = how == 0 ? table.ReadRows(256, recnos, rows)
                                            : table.ReadRowsLocked(1000, 256, 50, 0, nullptr, recnos, rows, bLocked, bEnd);
                for (long i = 0; i < nRead && !bEnded; ++i) {
                    bEnded = _strnicmp(rows.data() + (size_t)i * nSize + nUserAt, strKey, CTerminTable::kUserKeyWidth) != 0;
                    nSeen += bEnded ? 0 : 1;
                }
                bEnded = bEnded || (how == 0 ? nRead < 256 : (bEnd || nRead <= 0));
            }
            (how == 0 ? readHeld : readLocked).push_back(BenchNow() - t);
            if (bHeld)
                table.HoldRecords(FALSE);
            if (nSeen != nRows)
                printf("  %ld rows read the other way, %ld the first\n", nSeen, nRows);
        }
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        t = BenchNow();
        for (long i = 0; i < nRows; ++i)
            row.TakeStoredRow(allRecnos[(size_t)i], allRows.data() + (size_t)i * nSize, kDbFieldMaskReload);
        take.push_back(BenchNow() - t);
        std::vector<CDataAppointment> records((size_t)nRows, CDataAppointment(CDataAppointment::NoDefaultUser()));
        t = BenchNow();
        for (long i = 0; i < nRows; ++i) {
            row.TakeStoredRow(allRecnos[(size_t)i], allRows.data() + (size_t)i * nSize, kDbFieldMaskReload);
            row.GetAppointment(records[(size_t)i], FALSE);
        }
        appointment.push_back(BenchNow() - t - take.back());
        std::vector<std::pair<CString, CString>> texts((size_t)nRows);
        t = BenchNow();
        for (long i = 0; i < nRows; ++i) {
            row.TakeStoredRow(allRecnos[(size_t)i], allRows.data() + (size_t)i * nSize, kDbFieldMaskReload);
            texts[(size_t)i].first = row.FieldValue("RECORDID");
            texts[(size_t)i].second = row.FieldValue("FOOTPRINT");
        }
        ids.push_back(BenchNow() - t - take.back());
        CItemMap map;
        std::vector<CItemVersion*> made((size_t)nRows);
        t = BenchNow();
        for (long i = 0; i < nRows; ++i) {
            made[(size_t)i] = new CItemVersion(texts[(size_t)i].first, texts[(size_t)i].second,
                                               !records[(size_t)i].m_strMovedRecordId.IsEmpty());
            map.Add(made[(size_t)i]);
            map.Find(made[(size_t)i]->GetRecordId())->SetRecNo(allRecnos[(size_t)i]);
        }
        keys.push_back(BenchNow() - t);
        CDayEntries batch;
        t = BenchNow();
        for (long i = 0; i < nRows; ++i) {
            const CDataAppointment& record = records[(size_t)i];
            if (!record.m_bSeries)
                continue;
            CList<DWORD, DWORD> list(100);
            long nFirst = 0;
            ExpandRecurrence(record.m_pattern, list, nFirst);
        }
        expand.push_back(BenchNow() - t);
        // The batch as the load makes it: a single's start, a short series' days (long series go
        // to the occurrence thread); the expansion is counted above, the adding here.
        std::vector<std::pair<long, CItemVersion*>> entries;
        for (long i = 0; i < nRows; ++i) {
            const CDataAppointment& record = records[(size_t)i];
            if (!record.m_bSeries) {
                entries.emplace_back(record.m_pattern.m_nPatternStart, made[(size_t)i]);
                continue;
            }
            CList<DWORD, DWORD> list(100);
            long nFirst = 0;
            ExpandRecurrence(record.m_pattern, list, nFirst);
            if (list.GetCount() <= CDataController::kOccurrenceThreadThreshold)
                for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
                    entries.emplace_back((long)list.GetNext(pos), made[(size_t)i]);
        }
        CDayIndex index;
        t = BenchNow();
        for (size_t i = 0; i < entries.size(); i += 256) {
            for (size_t k = i; k < std::min(entries.size(), i + 256); ++k)
                batch.emplace_back(entries[k].first, CItemVersionRef(entries[k].second));
            index.AddEach(batch);
            batch.clear();
        }
        days.push_back(BenchNow() - t);
        nDayEntries = (long)entries.size();
    }
    auto us = [&](const std::vector<double>& v) { return Median(v) * 1e6 / (double)std::max(1L, nRows); };
    printf("  the full load's steps over the %ld rows of the user, us per row (medians of %d): bulk read %.2f (records "
           "held in blocks %.2f, in slices under the file lock %.2f); "
           "stored row to buffer %.2f; appointment from buffer %.2f; record id and footprint texts %.2f; key into the "
           "map and its row noted %.2f; series expanded %.2f; day index batches %.2f (%ld day entries, %.0f ns "
           "each); load %s\n",
           nRows, kRuns, us(read), us(readHeld), us(readLocked), us(take), us(appointment), us(ids), us(keys), us(expand), us(days), nDayEntries,
           Median(days) * 1e9 / (double)std::max(1L, nDayEntries), BenchMachineLoad());
}

void TenYearDailySeries(const std::string& dir)
{
    CDataController controller(dir.c_str(), kUser);
    controller.WaitForOccurrences(INFINITE);
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        CDataAppointment record;
        record.m_strUser = "HUBER"; // no timer
        record.m_bSeries = TRUE;
        record.m_pattern.m_nType = CDataSerienTermin::daily;
        record.m_pattern.m_nDailyInterval = 1;
        record.m_pattern.m_nPatternStart = CDateValue(COleDateTime(2024, 1, 1, 0, 0, 0)).GetDaySerial();
        record.m_pattern.m_bDefaultEnd = TRUE;
        char szId[16];
        snprintf(szId, sizeof szId, "%010d", 900000 + run);
        const double start = BenchNow();
        controller.AddAppointmentItem(record, szId, "0000");
        controller.WaitForOccurrences(INFINITE);
        times.push_back((BenchNow() - start) * 1000.0);
    }
    std::sort(times.begin(), times.end());
    printf("  one ten-year daily series (3,654 days) into the loaded day index: median %.1f ms, best %.1f ms\n",
           times[times.size() / 2], times.front());
}

// The day-index build alone: expanding a ten-year daily series and adding its days to an index,
// one series after the other on one thread, as the occurrence thread does.
void DayIndexBuild()
{
    CDataSerienTermin pattern;
    pattern.m_nType = CDataSerienTermin::daily;
    pattern.m_nDailyInterval = 1;
    pattern.m_nPatternStart = CDateValue(COleDateTime(2024, 1, 1, 0, 0, 0)).GetDaySerial();
    pattern.m_bDefaultEnd = TRUE;
    const int kSeriesCount = 100;
    CDayIndex index;
    std::vector<CItemVersionRef> keys;
    double tExpand = 0, tAdd = 0;
    long nDays = 0;
    for (int i = 0; i < kSeriesCount; ++i) {
        CList<DWORD, DWORD> days(100);
        long nFirst = 0;
        double t = BenchNow();
        ExpandRecurrence(pattern, days, nFirst);
        tExpand += BenchNow() - t;
        keys.emplace_back(new CItemVersion(1000L + i, 0), FALSE);
        t = BenchNow();
        POSITION pos = days.GetHeadPosition();
        while (pos != NULL)
            index.AddDays(days, pos, 256, keys.back().Get());
        tAdd += BenchNow() - t;
        nDays += days.GetCount();
    }
    printf("  day-index build, %d ten-year daily series one after the other: expansion %.2f ms, adding %.2f ms "
           "per series (%.0f ns per day entry)\n",
           kSeriesCount, tExpand * 1000.0 / kSeriesCount, tAdd * 1000.0 / kSeriesCount, tAdd * 1e9 / nDays);
    // The occurrence thread's way: up to 64 series spread together a day at a time.
    CDayIndex together;
    CDayIndex::SpreadMemory memory;
    std::vector<CItemVersionRef> togetherKeys;
    double tTogether = 0;
    for (int i = 0; i < kSeriesCount; i += 64) {
        std::vector<CItemVersion*> group;
        memory.days.assign((size_t)std::min(64, kSeriesCount - i), std::vector<DWORD>());
        for (size_t k = 0; k < memory.days.size(); ++k) {
            CList<DWORD, DWORD> days(100);
            long nFirst = 0;
            ExpandRecurrence(pattern, days, nFirst);
            for (POSITION pos = days.GetHeadPosition(); pos != NULL;)
                memory.days[k].push_back(days.GetNext(pos));
            togetherKeys.emplace_back(new CItemVersion(1000L + i + (long)k, 0), FALSE);
            group.push_back(togetherKeys.back().Get());
        }
        const double t = BenchNow();
        together.AddKeysDays(group, memory, 1024, NULL);
        tTogether += BenchNow() - t;
    }
    printf("  the same spread together (64 series a group): %.2f ms per series (%.0f ns per day entry), one after the "
           "other/together %.2f, load %s\n",
           tTogether * 1000.0 / kSeriesCount, tTogether * 1e9 / nDays, tAdd / tTogether, BenchMachineLoad());
}

// Saving one existing appointment without its dialog, end to end (find, lock, read, write, read
// back, new key, timer, notice), and one new appointment; with the program's pauses after a save
// and without them.
void SaveOne(const std::string& dir)
{
    CSilentTimers silent;
    for (bool bPauses : {false, true}) {
        CControllerTimings timings;
        if (!bPauses)
            timings.dwSavePause = timings.dwSeriesPause = timings.dwNoticePause = 0;
        CDataController controller(dir.c_str(), kUser, &silent, &timings);
        controller.WaitForOccurrences(INFINITE);
        std::vector<CItemVersionRef> keys = controller.GetAppointmentMap().GetKeys();
        std::vector<double> existing, created;
        const int kSaves = bPauses ? 5 : 25;
        for (int i = 0; i < kSaves; ++i) {
            const CString strKey = keys[(size_t)i * 37 % keys.size()]->GetIdText();
            CDataAppointment record;
            CTerminRecordBuffer buffer(controller.GetAppointmentTable());
            controller.ReadAppointment(strKey, record, buffer);
            if (record.m_bSeries)
                continue;
            record.m_strSubject.Format("Geändert %d", i);
            CString strId = strKey;
            double t = BenchNow();
            controller.SaveAppointment(record, strId, TRUE, TRUE);
            existing.push_back((BenchNow() - t) * 1000.0);

            CDataAppointment fresh;
            fresh.m_strUser = kUser;
            fresh.m_strSubject.Format("Neu %d", i);
            fresh.m_bRemind = TRUE;
            fresh.m_pattern.m_nPatternStart = fresh.m_pattern.m_nPatternEnd = record.m_pattern.m_nPatternStart;
            fresh.m_pattern.m_nStartTime = 600;
            CString strNew;
            t = BenchNow();
            controller.SaveAppointment(fresh, strNew, TRUE, TRUE);
            created.push_back((BenchNow() - t) * 1000.0);
        }
        printf("  save one appointment without dialog%s: existing median %.2f ms, new median %.2f ms (%d saves)\n",
               bPauses ? " (with the program's pauses of 200 ms)" : "", Median(existing), Median(created),
               (int)existing.size());
    }
}

// What the writes between stations cost on that table (10,000 rows of the user): one locked read
// of a row (lock, read, unlock) as the unit, the save of an existing appointment, postponing the
// reminder of a single appointment and of a daily series, deleting an appointment without and
// with a postponement copy (deleted with it); an edit's OK before and after it reads its row
// again.
void Writes(const std::string& dir)
{
    CSilentTimers silent;
    CControllerTimings timings;
    timings.dwSavePause = timings.dwSeriesPause = timings.dwNoticePause = timings.dwDeletePause = 0;
    CDataController controller(dir.c_str(), kUser, &silent, &timings);
    controller.WaitForOccurrences(INFINITE);
    CTerminTable* pTable = controller.GetAppointmentTable();
    const long nDay = CDateValue(COleDateTime(2025, 6, 2, 0, 0, 0)).GetDaySerial();
    auto create = [&](int i, BOOL bSeries) {
        CDataAppointment fresh;
        fresh.m_strUser = kUser;
        fresh.m_strSubject.Format("Schreiben %d", i);
        fresh.m_bRemind = TRUE;
        fresh.m_pattern.m_nPatternStart = fresh.m_pattern.m_nPatternEnd = nDay;
        fresh.m_pattern.m_nStartTime = 600;
        if (bSeries) {
            fresh.m_bSeries = TRUE;
            fresh.m_pattern.m_nType = CDataSerienTermin::daily;
            fresh.m_pattern.m_nDailyInterval = 1;
            fresh.m_pattern.m_nPatternEnd = nDay + 30;
        }
        CString strId;
        controller.SaveAppointment(fresh, strId, TRUE, FALSE);
        return strId;
    };
    auto read = [&](const CString& strId, CDataAppointment& record) {
        CTerminRecordBuffer buffer(pTable);
        return controller.ReadAppointment(strId, record, buffer);
    };
    std::vector<double> locked, saved, single, series, plain, withCopy;
    const int kTimes = 15;
    for (int i = 0; i < kTimes; ++i) {
        const CString strId = create(i, FALSE);
        {
            CTerminRecordBuffer row(pTable);
            row.AttachFields();
            const long nRecNo = pTable->FindRecordById(strId);
            const double t = BenchNow();
            row.LockAndRead(nRecNo);
            row.UnlockRecord();
            locked.push_back((BenchNow() - t) * 1000.0);
        }
        CDataAppointment record;
        read(strId, record);
        record.m_strPlace.Format("Raum %d", i);
        CString strSave = strId;
        double t = BenchNow();
        controller.SaveAppointment(record, strSave, TRUE, FALSE);
        saved.push_back((BenchNow() - t) * 1000.0);

        read(strId, record);
        t = BenchNow();
        controller.PostponeReminder(strId, record, COleDateTimeSpan(0, 0, 15, 0), 0);
        single.push_back((BenchNow() - t) * 1000.0);
        t = BenchNow();
        controller.DeleteAppointment(strId, FALSE);
        withCopy.push_back((BenchNow() - t) * 1000.0);

        const CString strSeries = create(100 + i, TRUE);
        read(strSeries, record);
        t = BenchNow();
        controller.PostponeReminder(strSeries, record, COleDateTimeSpan(0, 0, 15, 0), 0);
        series.push_back((BenchNow() - t) * 1000.0);

        const CString strPlain = create(200 + i, FALSE);
        t = BenchNow();
        controller.DeleteAppointment(strPlain, FALSE);
        plain.push_back((BenchNow() - t) * 1000.0);
    }
    printf("  writes on %ld rows of the user (medians of %d): one locked read %.3f ms; save of an existing "
           "appointment %.2f ms\n",
           kRows, kTimes, Median(locked), Median(saved));
    printf("  postpone a single reminder %.2f ms, a series occurrence %.2f ms; delete without a copy %.2f ms, "
           "with its postponement copy %.2f ms\n",
           Median(single), Median(series), Median(plain), Median(withCopy));

    // An edit's OK on a row its dialog holds (locked on a table instance of the dialog's own, as
    // the controller holds it). Before: the record the dialog showed was written over the row as
    // the dialog had read it. Now: the row is read again under its lock and only what the dialog
    // changed goes over it (CDataController::WriteChangedEntry). Both on the same kind of rows in
    // one run, taking turns which goes first, beside one locked read of a row; the update thread
    // (woken by the postponements above) is kept off meanwhile.
    controller.EnterBusy();
    CDbSession session;
    CExistingTerminTable dialogTable(&session, FALSE);
    dialogTable.SetUserName(kUser);
    dialogTable.OpenMain(controller.GetDataPath(), 0, 0);
    const int kOks = 41;
    std::vector<double> before, now, extra, reads;
    for (int i = 0; i < kOks; ++i) {
        const CString strId = create(300 + i, FALSE);
        const long nRecNo = pTable->FindRecordById(strId);
        double pair[2] = {0, 0};
        for (int nTurn = 0; nTurn < 2; ++nTurn) {
            const bool bNow = (nTurn + i) % 2 == 1;
            CTerminRecordBuffer row(&dialogTable);
            row.AttachFields();
            double t = BenchNow();
            row.LockAndRead(nRecNo);
            reads.push_back((BenchNow() - t) * 1000.0);
            CDataAppointment record;
            row.GetAppointment(record);
            const CDataAppointment asRead(record);
            record.m_strSubject.Format("Bearbeitet %d %d", i, nTurn);
            t = BenchNow();
            if (bNow)
                controller.WriteChangedEntry(row, nRecNo, strId, &asRead, record, TRUE, FALSE, FALSE);
            else {
                row.PutAppointment(record);
                row.LockRecord();
                row.WriteRecord();
            }
            pair[bNow ? 1 : 0] = (BenchNow() - t) * 1000.0;
            row.UnlockRecord();
        }
        before.push_back(pair[0]);
        now.push_back(pair[1]);
        extra.push_back(pair[1] - pair[0]);
    }
    controller.LeaveBusy();
    printf("  an edit's OK (medians of %d): before %.3f ms, now with the row read again %.3f ms, %.3f ms more "
           "(median of the differences on the same row); one locked read %.3f ms\n",
           kOks, Median(before), Median(now), Median(extra), Median(reads));
}

// Changes the footprint of every n-th row of the appointment instance (the way another station's
// save does), nCount rows in all.
void ChangeRows(CDataController& controller, int nCount)
{
    std::vector<CItemVersionRef> keys = controller.GetAppointmentMap().GetKeys();
    CDbSession session;
    CTerminTable table(&session, TRUE);
    table.SetUserName("HUBER");
    table.OpenMain(controller.GetDataPath(), 0, 0);
    for (int i = 0; i < nCount; ++i) {
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        const long nRecNo = table.FindRecordById(keys[(size_t)i * keys.size() / nCount]->GetIdText());
        if (nRecNo <= 0 || row.LockAndRead(nRecNo) != 0)
            continue;
        row.SetFieldValue("ORT", "Raum");
        row.WriteRecord();
    }
}

// The update thread's incremental pass on the start's table (three users, the pass reads this
// user's part): over the unchanged rows (the file stamp reset, so the rows are walked) and with
// one row changed by another station.
void StartTablePasses(const std::string& dir)
{
    CSilentTimers silent;
    CControllerTimings timings;
    timings.dwUpdateInterval = INFINITE;
    CDataController controller(dir.c_str(), kUser, &silent, &timings);
    controller.WaitForOccurrences(INFINITE);
    std::vector<double> unchanged, oneChanged;
    for (int run = 0; run < 5; ++run) {
        controller.ResetFileTime(FALSE);
        double t = BenchNow();
        controller.ReloadAppointments();
        unchanged.push_back((BenchNow() - t) * 1000.0);
        ChangeRows(controller, 1);
        t = BenchNow();
        controller.ReloadAppointments();
        oneChanged.push_back((BenchNow() - t) * 1000.0);
        controller.WaitForOccurrences(INFINITE);
    }
    printf("  incremental pass over the %d listed rows of %ld: unchanged median %.1f ms (goal < 20 ms at 10,000 "
           "rows); one row changed by another station median %.1f ms\n",
           controller.GetAppointmentList().GetCount(), kRows, Median(unchanged), Median(oneChanged));
}

// The incremental pass over the unchanged rows, the former ways (every record read on its own, the
// table's order put back after the pass: base; the whole records held in blocks: whole) and the
// program's (only the fields the pass looks at held: new), three controllers on the table taking
// turns.
void PassesBaseNew(const std::string& dir)
{
    CSilentTimers silent;
    const int kWays = 3;
    CControllerTimings timings[kWays];
    std::unique_ptr<CDataController> controllers[kWays];
    for (int way = 0; way < kWays; ++way) {
        timings[way].dwUpdateInterval = INFINITE;
        timings[way].bHoldRecords = way > 0;
        timings[way].bHoldPassFields = way == 2;
        controllers[way].reset(new CDataController(dir.c_str(), kUser, &silent, &timings[way]));
        controllers[way]->WaitForOccurrences(INFINITE);
    }
    std::vector<double> times[kWays];
    double cpu[kWays] = {0, 0, 0};
    const int kTurns = 11;
    for (int run = 0; run < kTurns; ++run)
        for (int way = 0; way < kWays; ++way) {
            controllers[way]->ResetFileTime(FALSE);
            const double cpuStart = ProcessCpuSeconds();
            const double t = BenchNow();
            controllers[way]->ReloadAppointments();
            times[way].push_back((BenchNow() - t) * 1000.0);
            cpu[way] += (ProcessCpuSeconds() - cpuStart) * 1000.0 / kTurns;
        }
    const double base = Median(times[0]), whole = Median(times[1]), fresh = Median(times[2]);
    printf("  incremental pass over %d unchanged rows: base %.1f ms, whole records held %.1f ms, new %.1f ms (best "
           "%.1f ms), whole/new %.2f (goal < 15 ms: %s); CPU time a pass: base %.1f ms, whole %.1f ms, new %.1f ms; "
           "medians of %d, load %s\n",
           controllers[2]->GetAppointmentList().GetCount(), base, whole, fresh,
           *std::min_element(times[2].begin(), times[2].end()), whole / fresh, fresh < 15 ? "met" : "MISSED", cpu[0],
           cpu[1], cpu[2], kTurns, BenchMachineLoad());
}

// The set of the ids a pass met, as the pass uses it (made for the ids, each inserted, each key of
// the map looked up): the former set of ids far apart (a hash set with a node per id: base) and
// the program's (CIdSet), on the record ids of the map (drawn at random, as the program draws them)
// and on as many ids in a run.
void IdSets(const std::string& dir)
{
    CSilentTimers silent;
    CControllerTimings timings;
    timings.dwUpdateInterval = INFINITE;
    CDataController controller(dir.c_str(), kUser, &silent, &timings);
    controller.WaitForOccurrences(INFINITE);
    std::vector<DWORD> drawn;
    for (const CItemVersionRef& key : controller.GetAppointmentMap().GetKeys())
        drawn.push_back((DWORD)key->GetRecordId());
    std::vector<DWORD> run(drawn.size());
    for (size_t i = 0; i < run.size(); ++i)
        run[i] = 1000000 + (DWORD)i;
    const int kTurns = 21;
    for (const std::vector<DWORD>* pIds : {&drawn, &run}) {
        const std::vector<DWORD>& ids = *pIds;
        std::vector<double> times[2];
        size_t nFound[2] = {0, 0};
        for (int turn = 0; turn < kTurns; ++turn) {
            double t = BenchNow();
            {
                std::unordered_set<DWORD> former;
                former.reserve(ids.size());
                for (DWORD nId : ids)
                    former.insert(nId);
                nFound[0] = 0;
                for (DWORD nId : ids)
                    nFound[0] += former.count(nId);
            }
            times[0].push_back((BenchNow() - t) * 1000.0);
            t = BenchNow();
            {
                CIdSet set = CIdSet::For(ids.begin(), ids.end());
                for (DWORD nId : ids)
                    set.Insert(nId);
                nFound[1] = 0;
                for (DWORD nId : ids)
                    nFound[1] += set.Contains(nId) ? 1 : 0;
            }
            times[1].push_back((BenchNow() - t) * 1000.0);
        }
        printf("  the ids a pass met, %zu %s: former hash set %.2f ms, the program's %.2f ms, base/new %.2f (medians of "
               "%d)%s\n",
               ids.size(), pIds == &drawn ? "drawn at random" : "in a run", Median(times[0]), Median(times[1]),
               Median(times[0]) / Median(times[1]), kTurns, nFound[0] == nFound[1] ? "" : ", the two found different ids");
    }
}

// The incremental pass over the unchanged rows by how it reads: without slices, in the
// program's slices (1,000 rows or 50 ms under the file lock, then 150 ms off it; the passes here
// are 200 ms apart, as the update thread's are much further apart), and in slices back to back
// (no time off the lock for writers: what slices could give at most).
void PassesBySlices(const std::string& dir)
{
    struct Variant {
        const char* what;
        long nSliceRows;
        DWORD dwGapMs;
    };
    const Variant variants[] = {{"without slices", 0, 150}, {"the program's slices", 1000, 150},
                                {"slices of 1,000 rows back to back", 1000, 0}};
    for (const Variant& variant : variants) {
        CSilentTimers silent;
        CControllerTimings timings;
        timings.dwUpdateInterval = INFINITE;
        timings.nSliceRows = variant.nSliceRows;
        timings.dwSliceGapMs = variant.dwGapMs;
        CDataController controller(dir.c_str(), kUser, &silent, &timings);
        controller.WaitForOccurrences(INFINITE);
        std::vector<double> unchanged;
        const LONG nSlicesBefore = controller.GetLockedSlices();
        for (int run = 0; run < 5; ++run) {
            Sleep(200);
            controller.ResetFileTime(FALSE);
            const double t = BenchNow();
            controller.ReloadAppointments();
            unchanged.push_back((BenchNow() - t) * 1000.0);
        }
        printf("  incremental pass over %d unchanged rows, %s: median %.1f ms (%ld slices in 5 passes)\n",
               controller.GetAppointmentList().GetCount(), variant.what, Median(unchanged),
               (long)(controller.GetLockedSlices() - nSlicesBefore));
    }
}

// The table's visible rows from the top through the engine's bulk read, 256 a call: ms.
double BulkRead(CTerminTable& table)
{
    std::vector<long> recnos;
    std::vector<char> rows;
    const double t = BenchNow();
    table.GoTo(0);
    while (table.ReadRows(256, recnos, rows) == 256) {
    }
    return (BenchNow() - t) * 1000.0;
}

// The passes' runs of the bench.
const int kRunsPass = 5;

// The incremental pass of the appointment instance, as the update thread runs it, over the
// unchanged table, over the table with 100 changed rows, and on an unchanged file.
void PassTimes(CDataController& controller)
{
    std::vector<double> unchanged, unchangedFile, changed;
    for (int run = 0; run < kRunsPass; ++run) {
        controller.ResetFileTime(FALSE);
        double t = BenchNow();
        controller.ReloadAppointments();
        unchanged.push_back((BenchNow() - t) * 1000.0);
        t = BenchNow();
        controller.ReloadAppointments();
        unchangedFile.push_back((BenchNow() - t) * 1000.0);
        ChangeRows(controller, 100);
        t = BenchNow();
        controller.ReloadAppointments();
        changed.push_back((BenchNow() - t) * 1000.0);
        controller.WaitForOccurrences(INFINITE);
    }
    printf("  incremental pass over %d unchanged rows: median %.1f ms (goal < 15 ms: %s); with 100 changed rows: "
           "median %.1f ms; on an unchanged file: median %.3f ms; load %s\n",
           controller.GetAppointmentList().GetCount(), Median(unchanged), Median(unchanged) < 15 ? "met" : "MISSED",
           Median(changed), Median(unchangedFile), BenchMachineLoad());
}

// The walk's parts: the filtered walk alone, the bulk reads (held, under the file lock), the reads
// of record id, footprint and moved id, the map look-ups; then the same without the filter.
void PassParts(CDataController& controller)
{
    // Where the time goes: the same walk over the filtered table, step by step.
    CTerminTable* pTable = controller.GetAppointmentTable();
    controller.EnterBusy();
    std::vector<double> walk, bulk, bulkHeld, bulkSlices, bulkWhole, reads, lookups;
    for (int run = 0; run < kRunsPass; ++run) {
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        pTable->BuildFilter(kUser, "A", NULL, NULL, NULL, NULL, 0, none, none, none, none, NULL, FALSE, NULL, NULL,
                            NULL, FALSE, NULL, NULL, NULL);
        double t = BenchNow();
        long nRows = 0;
        pTable->GoTo(0);
        for (unsigned n = pTable->GetRecNo(); n != (unsigned)DB_EOF; n = pTable->GetRecNo()) {
            ++nRows;
            if (pTable->Skip(1) == 0)
                break;
        }
        walk.push_back((BenchNow() - t) * 1000.0);
        // The same rows through the engine's bulk read, as the passes read them.
        t = BenchNow();
        std::vector<long> recnos;
        std::vector<char> rows;
        long nBulk = 0;
        pTable->GoTo(0);
        for (;;) {
            const long nRead = pTable->ReadRows(256, recnos, rows);
            nBulk += nRead > 0 ? nRead : 0;
            if (nRead < 256)
                break;
        }
        bulk.push_back((BenchNow() - t) * 1000.0);
        if (nBulk != nRows)
            printf("  the bulk read gave %ld rows, the walk %ld\n", nBulk, nRows);
        // The same on the records held in blocks (the blocks' memory is there from the passes).
        t = BenchNow();
        pTable->HoldRecords(TRUE);
        pTable->GoTo(0);
        while (pTable->ReadRows(256, recnos, rows) == 256) {
        }
        pTable->HoldRecords(FALSE);
        bulkHeld.push_back((BenchNow() - t) * 1000.0);
        // The same under the table's file lock (the engine reads through its caches): slices of
        // 1,000 rows back to back, and the whole table in one slice.
        for (long nSlice : {1000L, 0L}) {
            t = BenchNow();
            pTable->GoTo(0);
            BOOL bLocked = FALSE, bEnd = FALSE, bAllLocked = TRUE;
            long nLocked = 0;
            while (!bEnd) {
                const long nRead = pTable->ReadRowsLocked(nSlice > 0 ? nSlice : kRows + 1000, 256, INFINITE, 0,
                                                          nullptr, recnos, rows, bLocked, bEnd);
                if (nRead < 0)
                    break;
                nLocked += nRead;
                bAllLocked = bAllLocked && bLocked;
            }
            (nSlice > 0 ? bulkSlices : bulkWhole).push_back((BenchNow() - t) * 1000.0);
            if (nLocked != nRows || !bAllLocked)
                printf("  the locked read gave %ld rows (locked: %d), the walk %ld\n", nLocked, bAllLocked, nRows);
        }
        CTerminRecordBuffer row(pTable);
        row.AttachFields();
        t = BenchNow();
        std::vector<long> ids;
        pTable->GoTo(0);
        for (unsigned n = pTable->GetRecNo(); n != (unsigned)DB_EOF; n = pTable->GetRecNo()) {
            row.ReadRecordFields((long)n, kDbFieldMaskVersion);
            ids.push_back(CItemVersion::ParseNumber(row.FieldValue("RECORDID")));
            if (pTable->Skip(1) == 0)
                break;
        }
        reads.push_back((BenchNow() - t) * 1000.0);
        t = BenchNow();
        for (long nId : ids)
            controller.GetAppointmentMap().Find(nId);
        lookups.push_back((BenchNow() - t) * 1000.0);
        if (run == 0)
            printf("  the pass's parts over %ld rows:\n", nRows);
    }
    // The same walk without the filter (the index order alone), in record order without index or
    // filter, and the masked reads alone in record order: what the engine's filtered index walk
    // costs over a plain pass over the rows.
    std::vector<double> indexWalk, recordWalk, recordReads, bulkIndex, bulkRecord;
    const unsigned nRecords = pTable->GetRecCount();
    for (int run = 0; run < kRunsPass; ++run) {
        pTable->SetFilter(NULL);
        double t = BenchNow();
        pTable->GoTo(0);
        for (unsigned n = pTable->GetRecNo(); n != (unsigned)DB_EOF; n = pTable->GetRecNo())
            if (pTable->Skip(1) == 0)
                break;
        indexWalk.push_back((BenchNow() - t) * 1000.0);
        bulkIndex.push_back(BulkRead(*pTable));
        pTable->SetOrder(0);
        t = BenchNow();
        pTable->GoTo(0);
        for (unsigned n = pTable->GetRecNo(); n != (unsigned)DB_EOF; n = pTable->GetRecNo())
            if (pTable->Skip(1) == 0)
                break;
        recordWalk.push_back((BenchNow() - t) * 1000.0);
        bulkRecord.push_back(BulkRead(*pTable));
        CTerminRecordBuffer row(pTable);
        row.AttachFields();
        t = BenchNow();
        for (unsigned n = 1; n <= nRecords; ++n)
            row.ReadRecordFields((long)n, kDbFieldMaskVersion);
        recordReads.push_back((BenchNow() - t) * 1000.0);
        pTable->SetOrder(CTerminTable::kOrderKey);
    }
    controller.LeaveBusy();
    printf("    filtered walk alone (goto, skip, record number): median %.1f ms (%.2f us per row)\n", Median(walk),
           Median(walk) * 1000.0 / kRows);
    printf("    the same rows through the bulk read (256 a call), stored records included: median %.1f ms (%.2f us "
           "per row)\n",
           Median(bulk), Median(bulk) * 1000.0 / kRows);
    printf("    the same with the records held in blocks: median %.1f ms (%.2f us per row)\n", Median(bulkHeld),
           Median(bulkHeld) * 1000.0 / kRows);
    printf("    the same under the file lock: slices of 1,000 rows back to back median %.1f ms, the whole table in "
           "one slice median %.1f ms\n",
           Median(bulkSlices), Median(bulkWhole));
    printf("    walk with the reads of record id, footprint, moved id: median %.1f ms\n", Median(reads));
    printf("    map look-ups of the ids: median %.2f ms\n", Median(lookups));
    printf("    the same index order without the filter: median %.1f ms; record order without index: median %.1f ms\n",
           Median(indexWalk), Median(recordWalk));
    printf("    the bulk read without the filter: index order median %.1f ms, record order median %.1f ms\n",
           Median(bulkIndex), Median(bulkRecord));
    printf("    masked reads of record id, footprint, moved id alone, record order: median %.1f ms (%.2f us per row)\n",
           Median(recordReads), Median(recordReads) * 1000.0 / nRecords);
}

// A changed or deleted entry leaves the day index: the cost of one removal over the index as
// loaded, for entries spread over the map (singles and series; the last thing done here, the
// removed keys stay retired).
void DayIndexRemovals(CDataController& controller)
{
    std::vector<double> removals;
    double tLongest = 0;
    const long nEntriesBefore = DayEntries(controller);
    const std::vector<CItemVersionRef> keys = controller.GetAppointmentMap().GetKeys();
    for (int i = 0; i < 40; ++i) {
        const CItemVersionRef& key = keys[(size_t)i * keys.size() / 40];
        const double t = BenchNow();
        controller.GetDayIndex().Remove(key.Get());
        removals.push_back((BenchNow() - t) * 1000.0);
        tLongest = std::max(tLongest, removals.back());
    }
    printf("    one entry out of the day index (%ld day entries before): median %.3f ms, longest %.3f ms\n",
           nEntriesBefore, Median(removals), tLongest);
}

// The incremental pass of the appointment instance (PassTimes), the walk's parts (PassParts) and
// the removal of an entry from the day index (DayIndexRemovals).
void Passes(const std::string& dir)
{
    CSilentTimers silent;
    CControllerTimings timings;
    timings.dwUpdateInterval = INFINITE;
    CDataController controller(dir.c_str(), kUser, &silent, &timings);
    controller.WaitForOccurrences(INFINITE);
    printf("  %d appointments loaded, %d listed, %ld day entries\n", controller.GetAppointmentMap().GetCount(),
           controller.GetAppointmentList().GetCount(), DayEntries(controller));
    PassTimes(controller);
    PassParts(controller);
    DayIndexRemovals(controller);
}

// A filter change (the filter user to every user and back, the appointments' series condition on
// and off) until the update thread has loaded the emptied maps again: the time the call takes,
// and until the day index is complete; with the program's waits (a first wait of 1 s, then polls
// of 500 ms) and with polls of 1 ms.
void FilterChange(const std::string& dir)
{
    CSilentTimers silent;
    for (bool bProgramWaits : {false, true}) {
        CControllerTimings timings;
        if (!bProgramWaits) {
            timings.dwFilterSettle = timings.dwFilterFirstWait = 0;
            timings.dwFilterPoll = timings.dwLinkFilterPoll = 1;
            timings.nFilterPolls = timings.nLinkFilterPolls = 1000000;
        }
        CDataController controller(dir.c_str(), kUser, &silent, &timings);
        controller.WaitForOccurrences(INFINITE);
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        std::vector<double> users, usersComplete, series;
        int nLoaded = 0;
        const int kChanges = bProgramWaits ? 3 : 6;
        for (int i = 0; i < kChanges; ++i) {
            double t = BenchNow();
            controller.SetFilterUser(i % 2 == 0 ? "" : kUser);
            users.push_back((BenchNow() - t) * 1000.0);
            controller.WaitForOccurrences(INFINITE);
            usersComplete.push_back((BenchNow() - t) * 1000.0);
            nLoaded = controller.GetAppointmentMap().GetCount() + controller.GetTaskMap().GetCount();
            t = BenchNow();
            controller.SetAppointmentFilter("", "", i % 2 == 0 ? "0" : "", none, none, FALSE);
            series.push_back((BenchNow() - t) * 1000.0);
            controller.WaitForOccurrences(INFINITE);
        }
        printf("  filter change%s: filter user (both kinds, %d entries loaded) median %.0f ms, day index complete "
               "%.0f ms; appointments' series condition median %.0f ms (%d changes each)\n",
               bProgramWaits ? " with the program's waits" : " (polls of 1 ms)", nLoaded, Median(users),
               Median(usersComplete), Median(series), kChanges);
    }
}

// What the loaded entries cost in private bytes: the controller started on users' tables of
// 10,000 and 50,000 rows (two users 3:2, as OX starts), the growth after the full load and the
// occurrence thread, after one incremental pass of each kind over the unchanged rows, and what
// stays once the controller is gone; the parts counted beside it (keys, day entries).
void MemoryParts(const std::string& base)
{
    for (long nRows : {10000L, 50000L}) {
        const std::string dir = base + "ox_bench_memory_" + std::to_string(nRows) + "\\";
        const long nKeep = kRows;
        kRows = nRows;
        const bool bReady = Prepare(dir, false);
        kRows = nKeep;
        if (!bReady) {
            printf("cannot prepare the table in %s\n", dir.c_str());
            return;
        }
        {
            // The engine's share: one table instance walking the user's appointments in key order
            // as a pass does (its index pages stay cached).
            const double beforeWalk = PrivateMB(false);
            CDbSession session;
            CTerminTable table(&session, TRUE);
            table.SetUserName(kUser);
            table.OpenMain(dir.c_str(), 0, 0);
            const double opened = PrivateMB(false);
            COleDateTime none;
            none.SetStatus(COleDateTime::null);
            table.BuildFilter(kUser, "A", NULL, NULL, NULL, NULL, 0, none, none, none, none, NULL, FALSE, NULL, NULL,
                              NULL, FALSE, NULL, NULL, NULL);
            std::vector<long> recnos;
            std::vector<char> rows;
            long nWalked = 0;
            table.GoTo(0);
            for (long nRead; (nRead = table.ReadRows(1024, recnos, rows)) > 0;) {
                nWalked += nRead;
                if (nRead < 1024)
                    break;
            }
            recnos = std::vector<long>();
            rows = std::vector<char>();
            printf("  %ld rows: one table instance opened +%.2f MB, its walk over %ld rows in key order +%.2f MB\n", nRows,
                   opened - beforeWalk, nWalked, PrivateMB(false) - opened);
        }
        CSilentTimers silent;
        CControllerTimings timings;
        timings.dwUpdateInterval = INFINITE;
        const double before = PrivateMB(false);
        CDataController* pController = new CDataController(dir.c_str(), kUser, &silent, &timings);
        pController->WaitForOccurrences(INFINITE);
        const double loaded = PrivateMB(false);
        const long nAppointments = pController->GetAppointmentMap().GetCount();
        const long nEntries = nAppointments + pController->GetTaskMap().GetCount();
        const long nDayEntries = DayEntries(*pController);
        const int nDays = pController->GetDayIndex().GetCount();
        pController->ResetFileTime(FALSE);
        pController->ResetFileTime(TRUE);
        pController->ReloadAppointments();
        pController->ReloadTasks();
        const double passed = PrivateMB(false);
        delete pController;
        const double after = PrivateMB(false);
        printf("  %ld rows: %ld entries (%ld appointments), %ld day entries on %d days; private bytes %.1f MB "
               "before, +%.2f MB loaded (%.0f bytes an entry, %.1f day entries an entry), +%.2f MB after "
               "a pass of each kind (%.0f bytes an entry), %.2f MB more than before once the controller is gone\n",
               nRows, nEntries, nAppointments, nDayEntries, nDays, before, loaded - before,
               (loaded - before) * 1048576.0 / (double)std::max(1L, nEntries), (double)nDayEntries / (double)std::max(1L, nEntries),
               passed - before, (passed - before) * 1048576.0 / (double)std::max(1L, nEntries), after - before);
    }
}

// One walk over the filtered rows of a prepared table, for counting system calls under strace:
// "walk" the pass's former way (goto, record number, masked read and skip per row), "bulk" the
// bulk read with the version fields cut from each stored record, "none" only the opening and
// the filter (the count to subtract).
void CallsWalk(const std::string& dir, const char* pszHow)
{
    if (strcmp(pszHow, "pass") == 0 || strcmp(pszHow, "pass0") == 0) {
        // Five incremental passes (OX_PASSES: another number) over the unchanged rows of this
        // user's table ("pass0": none, the count to subtract); OX_HOLD_FIELDS=0: whole records
        // held.
        CSilentTimers silent;
        CControllerTimings timings;
        timings.dwUpdateInterval = INFINITE;
        if (const char* pszFields = getenv("OX_HOLD_FIELDS"))
            timings.bHoldPassFields = atoi(pszFields) != 0;
        CDataController controller(dir.c_str(), kUser, &silent, &timings);
        controller.WaitForOccurrences(INFINITE);
        std::vector<double> times;
        const double cpuStart = ProcessCpuSeconds();
        const char* pszPasses = getenv("OX_PASSES");
        const int nPasses = strcmp(pszHow, "pass") != 0 ? 0 : pszPasses != NULL ? atoi(pszPasses) : 5;
        for (int run = 0; run < nPasses; ++run) {
            controller.ResetFileTime(FALSE);
            const double t = BenchNow();
            controller.ReloadAppointments();
            times.push_back((BenchNow() - t) * 1000.0);
        }
        printf("  calls=%s: %d listed rows, %d passes, median %.1f ms, CPU %.1f ms a pass\n", pszHow,
               controller.GetAppointmentList().GetCount(), (int)times.size(), times.empty() ? 0.0 : Median(times),
               times.empty() ? 0.0 : (ProcessCpuSeconds() - cpuStart) * 1000.0 / (double)times.size());
        return;
    }
    if (strcmp(pszHow, "start3") == 0) {
        // OX_STARTS=<n>: n starts one after the other (for a profile of the start alone).
        const char* pszStarts = getenv("OX_STARTS");
        for (int n = pszStarts != NULL ? std::max(1, atoi(pszStarts)) : 1; n > 0; --n) {
            // OX_HOLD_FULL=0/1: the full pass without or with its records held in blocks.
            CControllerTimings timings;
            if (const char* pszHold = getenv("OX_HOLD_FULL"))
                timings.bHoldForFullPass = atoi(pszHold) != 0;
            const double t = BenchNow();
            CDataController* pController = new CDataController(dir.c_str(), kUser, NULL, &timings);
            const double tUsable = BenchNow() - t;
            pController->WaitForOccurrences(INFINITE);
            printf("  calls=start3: %d appointments; usable maps %.1f ms, day index complete %.1f ms\n",
                   pController->GetAppointmentMap().GetCount(), tUsable * 1000.0, (BenchNow() - t) * 1000.0);
            delete pController;
        }
        return;
    }
    CDbSession session;
    CTerminTable table(&session, FALSE);
    if (table.OpenMain(dir.c_str(), 0, 0) == DB_OPEN_FAILED) {
        printf("cannot open the table in %s\n", dir.c_str());
        return;
    }
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    table.BuildFilter(kUser, "A", NULL, NULL, NULL, NULL, 0, none, none, none, none, NULL, FALSE, NULL, NULL, NULL,
                      FALSE, NULL, NULL, NULL);
    CTerminRecordBuffer row(&table);
    row.AttachFields();
    long nRows = 0;
    const double t = BenchNow();
    if (strcmp(pszHow, "walk") == 0) {
        table.GoTo(0);
        for (unsigned n = table.GetRecNo(); n != (unsigned)DB_EOF; n = table.GetRecNo()) {
            row.ReadRecordFields((long)n, kDbFieldMaskVersion);
            ++nRows;
            if (table.Skip(1) == 0)
                break;
        }
    } else if (strcmp(pszHow, "part") == 0 || strcmp(pszHow, "slices") == 0) {
        // The passes' way on a table of several users: the user's part of the key order alone,
        // the filter without the user's clause, ended at the first row of another user; with
        // slices, read in slices of 1,000 rows under the file lock, back to back.
        table.BuildFilter(NULL, "A", NULL, NULL, NULL, NULL, 0, none, none, none, none, NULL, FALSE, NULL, NULL, NULL,
                          FALSE, NULL, NULL, NULL);
        unsigned nUserAt = 0, nUserLength = 0;
        table.GetStoredField("USER", nUserAt, nUserLength);
        const CString strKey = table.UserKeyPart(kUser);
        std::vector<long> recnos;
        std::vector<char> rows;
        table.SeekUserPart(strKey);
        const bool bSlices = strcmp(pszHow, "slices") == 0;
        for (bool bEnded = false; !bEnded;) {
            BOOL bLocked = FALSE, bEnd = FALSE;
            const long nRead = bSlices ? table.ReadRowsLocked(1000, 256, 50, 0, nullptr, recnos, rows, bLocked, bEnd)
                                       : table.ReadRows(256, recnos, rows);
            for (long i = 0; i < nRead && !bEnded; ++i) {
                const char* pRecord = rows.data() + (size_t)i * table.GetStoredRecordSize();
                if (_strnicmp(pRecord + nUserAt, strKey, CTerminTable::kUserKeyWidth) != 0)
                    bEnded = true;
                else {
                    row.TakeStoredRow(recnos[(size_t)i], pRecord, kDbFieldMaskVersion);
                    ++nRows;
                }
            }
            if (bSlices ? (bEnd || nRead <= 0) : nRead < 256)
                bEnded = true;
        }
    } else if (strcmp(pszHow, "bulk") == 0 || strcmp(pszHow, "bulk3") == 0) {
        std::vector<long> recnos;
        std::vector<char> rows;
        table.GoTo(0);
        for (;;) {
            const long nRead = table.ReadRows(256, recnos, rows);
            for (long i = 0; i < nRead; ++i)
                row.TakeStoredRow(recnos[(size_t)i], rows.data() + (size_t)i * table.GetStoredRecordSize(),
                                  kDbFieldMaskVersion);
            nRows += nRead > 0 ? nRead : 0;
            if (nRead < 256)
                break;
        }
    }
    printf("  calls=%s: %ld rows in %.1f ms\n", pszHow, nRows, (BenchNow() - t) * 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    bool bStart = argc < 2, bPasses = argc < 2, bDayIndex = false, bFilter = argc < 2, bWrites = false, bMemory = false;
    int nModes = 0;
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "rows=", 5) == 0) {
            kRows = std::max(100L, atol(argv[i] + 5));
            continue;
        }
        ++nModes;
    }
    for (int i = 1; i < argc; ++i)
        if (strncmp(argv[i], "calls=", 6) == 0) {
            char temp[MAX_PATH];
            GetTempPathA(sizeof temp, temp);
            // "part" and "bulk3" on a table of three users, the others on one of this user alone.
            const bool bThreeUsers = strcmp(argv[i] + 6, "part") == 0 || strcmp(argv[i] + 6, "slices") == 0 ||
                                     strcmp(argv[i] + 6, "bulk3") == 0 || strcmp(argv[i] + 6, "start3") == 0 ||
                                     strcmp(argv[i] + 6, "none3") == 0;
            const std::string dir = std::string(temp) + (bThreeUsers ? "ox_bench_calls3\\" : "ox_bench_calls\\");
            if (GetFileAttributesA((dir + "OX4.DBE").c_str()) == INVALID_FILE_ATTRIBUTES &&
                !Prepare(dir, !bThreeUsers)) {
                printf("cannot prepare the table in %s\n", dir.c_str());
                return 1;
            }
            CallsWalk(dir, argv[i] + 6);
            return 0;
        }
    bStart = bPasses = bFilter = nModes == 0;
    for (int i = 1; i < argc; ++i) {
        bStart |= strcmp(argv[i], "start") == 0;
        bPasses |= strcmp(argv[i], "passes") == 0;
        bDayIndex |= strcmp(argv[i], "dayindex") == 0;
        bFilter |= strcmp(argv[i], "filter") == 0;
        bWrites |= strcmp(argv[i], "writes") == 0;
        bMemory |= strcmp(argv[i], "memory") == 0;
    }
    if (bDayIndex && !bStart)
        DayIndexBuild();
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    if (bStart) {
        const std::string dir = std::string(temp) + "ox_bench_controller\\";
        if (!Prepare(dir, false)) {
            printf("cannot prepare the table in %s\n", dir.c_str());
            return 1;
        }
        printf("data controller start on a users' table of %ld rows, two users 3:2 (user %s)\n", kRows, kUser);
        CTimedTimers timed;
        FullStart(dir, &timed, &timed);
        printf("the same without the timer library's work:\n");
        CSilentTimers silent;
        FullStart(dir, &silent);
        LoadSplit(dir);
        StartTablePasses(dir);
        TenYearDailySeries(dir);
        DayIndexBuild();
    }
    if (bPasses) {
        const std::string dir = std::string(temp) + "ox_bench_passes\\";
        if (!Prepare(dir, true)) {
            printf("cannot prepare the table in %s\n", dir.c_str());
            return 1;
        }
        printf("entries and passes on a users' table of user %s alone, about %ld appointments\n", kUser, kRows);
        SaveOne(dir);
        PassesBaseNew(dir);
        IdSets(dir);
        Passes(dir);
        PassesBySlices(dir);
    }
    if (bMemory) {
        printf("private bytes of the loaded entries, users' tables (two users 3:2, user %s)\n", kUser);
        MemoryParts(temp);
    }
    if (bWrites) {
        const std::string dir = std::string(temp) + "ox_bench_writes\\";
        if (!Prepare(dir, true)) {
            printf("cannot prepare the table in %s\n", dir.c_str());
            return 1;
        }
        printf("writes between stations on %ld rows of user %s\n", kRows, kUser);
        Writes(dir);
    }
    if (bFilter) {
        const std::string dir = std::string(temp) + "ox_bench_filter\\";
        if (!Prepare(dir, true)) {
            printf("cannot prepare the table in %s\n", dir.c_str());
            return 1;
        }
        printf("filter changes on a users' table of user %s alone, about %ld appointments\n", kUser, kRows);
        FilterChange(dir);
    }
    return 0;
}
