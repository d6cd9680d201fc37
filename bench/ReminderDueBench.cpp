// The data side of a due reminder: what the main frame's handler asks of the data controller for
// each due signal, with 100 entries of the user in the maps (80 appointments, 10 postponement
// copies, 10 to-dos): the entry of the fired id read from the table of its map, and for a copy the
// entry it was made for. No window is made. Measured while the update thread sleeps, and while its
// passes run one after another (the handler's busy counter then waits for the pass to end, in
// steps of the program's busy poll).
//
//   bench_reminder_due [signals=<n>]   (default 2,000 signals, cycling over the 100 ids)
#include <afx.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "BenchClock.h"
#include "BenchSilentTimers.h" // no signal comes by itself: the benchmark makes them
#include "CDataAppointment.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "CDbSession.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CTimerLibrary.h"
#include "vlDB07.h"

namespace {

const char kUser[] = "MEIER";
long kSignals = 2000;

std::string IdText(long nId)
{
    char szId[16];
    snprintf(szId, sizeof szId, "%010ld", nId);
    return szId;
}

// 80 appointments and 10 to-dos of the user with reminders, then a postponement copy for each of
// the first 10 appointments; the ids of all 100 rows.
bool Prepare(const std::string& dir, std::vector<long>& ids)
{
    CreateDirectoryA(dir.c_str(), NULL);
    for (const char* name : {"OX4.DBE", "OX4.DBT", "OX4.nt0", "OX4.nt1"})
        DeleteFileA((dir + name).c_str());
    CDbSession session;
    CTerminTable table(&session, FALSE);
    table.SetUserName(kUser);
    if (table.OpenMain(dir.c_str(), 0, 0) == DB_OPEN_FAILED)
        return false;
    const long nToday = CDateValue(COleDateTime::GetCurrentTime()).GetDaySerial();
    auto write = [&](CDataAppointment& a) {
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        row.PutAppointment(a);
        if (row.WriteRecord() != 0)
            return 0L;
        // The table's write stamped the new id into the table's cache.
        const long nId = atol(table.FieldValue("RECORDID", TRUE));
        row.UnlockRecord();
        return nId;
    };
    for (int i = 0; i < 90; ++i) {
        CDataAppointment a;
        a.m_strUser = kUser;
        a.m_strSubject.Format("Eintrag %d", i);
        a.m_strPlace = "Besprechungsraum";
        a.m_bRemind = TRUE;
        a.m_nRemindSpan = 15;
        a.m_bTodo = i >= 80;
        a.m_pattern.m_nPatternStart = a.m_pattern.m_nPatternEnd = nToday + 1 + i % 30;
        a.m_pattern.m_nStartTime = (short)(480 + i % 20 * 15);
        a.m_pattern.m_nEndTime = (short)(a.m_pattern.m_nStartTime + 30);
        const long nId = write(a);
        if (nId <= 0)
            return false;
        ids.push_back(nId);
    }
    for (int i = 0; i < 10; ++i) {
        CDataAppointment copy;
        copy.m_strUser = kUser;
        copy.m_strSubject.Format("Eintrag %d", i);
        copy.m_bRemind = TRUE;
        copy.m_strStatus = "C";
        copy.m_strMovedRecordId = IdText(ids[(size_t)i]).c_str();
        copy.m_pattern.m_nPatternStart = copy.m_pattern.m_nPatternEnd = nToday + 1;
        copy.m_pattern.m_nStartTime = 600;
        const long nId = write(copy);
        if (nId <= 0)
            return false;
        ids.push_back(nId);
    }
    return true;
}

// The handler's data work for one due id: the fired entry from the table of its map; for a copy,
// the entry it was made for as well. False when an entry could not be read.
bool HandleDue(CDataController& c, long nId)
{
    CDataAppointment record;
    BOOL bTodo = FALSE;
    if (!c.ReadEntryOfId(nId, record, bTodo))
        return false;
    if (!record.m_strMovedRecordId.IsEmpty()) {
        CDataAppointment target;
        if (!c.ReadEntryOfId(atol(record.m_strMovedRecordId), target, bTodo))
            return false;
    }
    return true;
}

void Measure(CDataController& c, const std::vector<long>& ids, const char* what)
{
    std::vector<double> times;
    times.reserve((size_t)kSignals);
    long nFailed = 0;
    for (long n = 0; n < kSignals; ++n) {
        const double t0 = BenchNow();
        if (!HandleDue(c, ids[(size_t)n % ids.size()]))
            ++nFailed;
        times.push_back(BenchNow() - t0);
    }
    std::sort(times.begin(), times.end());
    double total = 0;
    for (double t : times)
        total += t;
    printf("  %-44s mean %8.3f ms  median %8.3f ms  95%% %8.3f ms  max %8.3f ms%s\n", what,
           1000.0 * total / (double)times.size(), 1000.0 * times[times.size() / 2],
           1000.0 * times[times.size() * 95 / 100], 1000.0 * times.back(), nFailed != 0 ? "  (FAILED reads)" : "");
    if (nFailed != 0)
        printf("  %ld of %ld signals found no entry\n", nFailed, kSignals);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (strncmp(argv[i], "signals=", 8) == 0)
            kSignals = std::max(100L, atol(argv[i] + 8));
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string dir = std::string(temp) + "ox_bench_reminder_due\\";
    std::vector<long> ids;
    if (!Prepare(dir, ids)) {
        printf("cannot prepare the table in %s\n", dir.c_str());
        return 1;
    }
    CSilentTimers silent;
    CControllerTimings timings;
    timings.dwUpdateInterval = INFINITE;
    CDataController controller(dir.c_str(), kUser, &silent, &timings);
    printf("data side of a due signal, %ld signals over %d entries in the maps (%d appointments, %d to-dos)\n",
           kSignals, (int)ids.size(), (int)controller.GetAppointmentMap().GetCount(),
           (int)controller.GetTaskMap().GetCount());
    Measure(controller, ids, "update thread asleep");

    // The update thread's passes one after another, as when another station keeps writing: the
    // handler's reads wait for the pass that runs.
    std::atomic<bool> bStop{false};
    std::thread passes([&] {
        while (!bStop) {
            controller.ResetFileTime(FALSE);
            controller.ResetFileTime(TRUE);
            const LONG nBefore = controller.GetUpdateCycles();
            controller.WakeUpdateThread();
            while (!bStop && controller.GetUpdateCycles() == nBefore)
                Sleep(1);
        }
    });
    const long nSignals = kSignals;
    kSignals = std::min(kSignals, 200L);
    Measure(controller, ids, "passes running one after another");
    kSignals = nSignals;
    bStop = true;
    passes.join();
    return 0;
}
