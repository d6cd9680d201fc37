// The data controller's reload passes after the start: what an incremental pass makes of changed,
// new, deleted and unchanged rows (maps, list, day index, timers, moved count); that a pass the
// busy counter stops is run again, going on after its last row while table and filter stand; that passes of the user-interface thread are not stopped by
// the counter their caller raised and never store into it; ReloadNow; the switch to another data
// directory. The table is changed through a table instance of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <thread>
#include <tuple>

#include "CMfxUiQueue.h"
#include "CRowsAhead.h"
#include "ControllerTestKit.h"

namespace {

using namespace controllertest;

class ReloadTest : public ControllerTest {
protected:
    // Changes the stored row of the subject through the test's own table instance: the edit is
    // applied to the row's record and written back (the footprint goes up).
    void Change(const std::string& subject, std::function<void(CDataAppointment&)> edit)
    {
        CTerminTable table(m_session.get(), TRUE);
        table.SetUserName(kUser);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        const long nRecNo = table.FindRecordById(IdText(Id(subject)).c_str());
        ASSERT_GT(nRecNo, 0);
        ASSERT_EQ(0, row.LockAndRead(nRecNo));
        CDataAppointment record;
        row.GetAppointment(record);
        edit(record);
        row.PutAppointment(record);
        ASSERT_EQ(0, row.WriteRecord());
    }

    void Delete(const std::string& subject)
    {
        CTerminTable table(m_session.get(), TRUE);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        const long nRecNo = table.FindRecordById(IdText(Id(subject)).c_str());
        ASSERT_GT(nRecNo, 0);
        table.GoTo(nRecNo);
        ASSERT_TRUE(table.DeleteRecord(FALSE));
    }

    // 10,000 entries of two users from the day on, with series (some of more than 200 days, which
    // the occurrence thread spreads), to-dos, moved, acknowledged and private rows; some rows
    // deleted, scattered over the table.
    // With bNotes every fourth entry has notes (every eighth a long one) and the to-dos have
    // priorities and states.
    void WriteMixedTable(long nFirst, int nCount = 10000, bool bNotes = false, int nDeleteStep = 997)
    {
        std::deque<std::string> dates;
        std::vector<Entry> entries;
        for (int n = 0; n < nCount; ++n) {
            Entry e{"E" + std::to_string(n)};
            e.user = n % 3 == 2 ? kOtherUser : kUser;
            e.todo = n % 17 == 0;
            dates.push_back(DayText(nFirst + n % 120));
            e.start = e.end = dates.back().c_str();
            e.startTime = 420 + (n * 37) % 660;
            e.endTime = e.startTime + 30;
            e.remind = n % 4 == 0;
            e.isPrivate = n % 5 == 0;
            e.place = n % 2 ? "Raum 4" : "";
            if (bNotes && n % 4 == 1)
                e.notes = "Notiz f\xFCr E" + std::to_string(n) + (n % 8 == 1 ? std::string(600, 'x') : "");
            if (bNotes && e.todo) {
                e.priority = std::to_string(1 + n % 5);
                e.todoState = n % 2 ? "E" : "N";
            }
            if (!e.todo && n % 10 == 1) {
                e.series = true;
                dates.push_back(DayText(nFirst + n % 120 + (n % 20 == 1 ? 400 : 60)));
                e.end = dates.back().c_str();
                if (n % 30 == 1)
                    e.pattern = Weekly(1, "0101010");
                else
                    e.pattern = Daily(1 + n % 3);
            }
            if (!e.series && n % 50 == 3) {
                e.movedId = "0000000001";
                e.status = n % 100 == 3 ? "N" : "C";
            }
            entries.push_back(e);
        }
        Write(entries);
        for (int n = 7; n < nCount; n += nDeleteStep)
            Delete("E" + std::to_string(n));
    }

    std::vector<std::string> SortedCalls()
    {
        std::vector<std::string> calls = m_timers.Calls();
        std::sort(calls.begin(), calls.end());
        return calls;
    }

    std::string Line(const std::string& head, const std::string& subject, const std::string& tail = "")
    {
        return head + std::to_string(Id(subject)) + tail;
    }
};

std::vector<Entry> Entries()
{
    std::vector<Entry> entries;
    Entry e;
    e = Entry{"Bleibt"}; e.remind = true; entries.push_back(e);
    e = Entry{"Wandert"}; e.remind = true; e.lead = 5; entries.push_back(e);
    e = Entry{"Geht"}; e.remind = true; e.start = e.end = "2005-03-02"; entries.push_back(e);
    e = Entry{"Serie"}; e.series = true; e.start = "2005-03-01"; e.end = "2005-03-03"; e.pattern = Daily(1);
    entries.push_back(e);
    e = Entry{"Fremd"}; e.user = kOtherUser; entries.push_back(e);
    e = Entry{"Aufgabe"}; e.todo = true; e.remind = true; e.end = "2005-03-05"; entries.push_back(e);
    return entries;
}

} // namespace

using controllertest::ControllerTest;

// One pass after changes: a changed entry is registered again (old key, days and timer first),
// a new one is added, a deleted one and one that no longer passes the filter leave with their days
// and timers, an unchanged one stays as it was.
TEST_F(ReloadTest, IncrementalPassFollowsTheTable)
{
    Write(Entries());
    CDataController& c = Start();
    ASSERT_EQ(4, c.GetAppointmentMap().GetCount());
    const CItemVersionRef unchanged = c.GetAppointmentMap().Find(Id("Bleibt"));

    Change("Wandert", [](CDataAppointment& r) { r.m_pattern.m_nPatternStart = r.m_pattern.m_nPatternEnd = Day("2005-03-07"); });
    Change("Serie", [](CDataAppointment& r) { r.m_strUser = kOtherUser; });
    Delete("Geht");
    Entry added{"Neu"};
    added.remind = true;
    added.start = added.end = "2005-02-28";
    Entry moved{"Kopie"};
    moved.movedId = "0000000001";
    moved.status = "C";
    Write({added, moved});
    Change("Aufgabe", [](CDataAppointment& r) { r.m_strSubject = "Aufgabe, neu"; });
    m_timers.Clear();
    ASSERT_TRUE(RunUpdatePass());

    std::vector<std::string> expected = {
        Line("Delete 7 ", "Wandert"), Line("AddFixed 7 2005-03-07 09:00 ", "Wandert", " 5"),
        Line("Delete 7 ", "Geht"),    Line("Delete 7 ", "Serie"),
        Line("AddFixed 7 2005-02-28 09:00 ", "Neu", " 0"),
        Line("Delete 7 ", "Aufgabe"), Line("AddFixed 7 2005-03-05 09:00 ", "Aufgabe", " 0"),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, SortedCalls());
    EXPECT_EQ((std::set<std::string>{"Bleibt", "Wandert", "Neu", "Kopie"}), MapSubjects(c.GetAppointmentMap()));
    EXPECT_EQ(unchanged.Get(), c.GetAppointmentMap().Find(Id("Bleibt")).Get()) << "an unchanged entry keeps its key";
    EXPECT_EQ((std::vector<std::string>{"Neu", "Bleibt", "Wandert"}), ListSubjects(c.GetAppointmentList()));
    EXPECT_EQ(1, c.GetMovedAppointmentCount());
    EXPECT_EQ((std::vector<std::string>{"2005-03-07"}), DaysOf("Wandert"));
    EXPECT_TRUE(DaysOf("Geht").empty());
    EXPECT_TRUE(DaysOf("Serie").empty()) << "no longer the filter user's";
    EXPECT_TRUE(DaysOf("Kopie").empty()) << "a moved entry is on no day";
    EXPECT_EQ(1, c.GetDayItemCount(Day("2005-03-01"))) << "Bleibt";
    EXPECT_EQ(1, c.GetTaskMap().Find(Id("Aufgabe"))->GetFootprint());
}

// A pass over an unchanged file reads no row; ReloadNow reads them all.
TEST_F(ReloadTest, UnchangedFileAndReloadNow)
{
    Write(Entries());
    CDataController& c = Start();
    // Taken out of the map behind the controller's back: only a pass that reads the rows puts it
    // back.
    c.GetAppointmentMap().RemoveKeyAndDelete((DWORD)Id("Bleibt"));
    m_timers.Clear();
    ASSERT_TRUE(RunUpdatePass());
    EXPECT_FALSE(c.GetAppointmentMap().Find(Id("Bleibt")));
    EXPECT_TRUE(m_timers.Calls().empty());

    c.ReloadNow();
    EXPECT_TRUE(c.GetAppointmentMap().Find(Id("Bleibt")));
    EXPECT_EQ((std::vector<std::string>{Line("AddFixed 7 2005-03-01 09:00 ", "Bleibt", " 0")}), m_timers.Calls());
    EXPECT_EQ(0, c.GetReloadCount());
}

// The busy counter raised while a pass runs stops the pass at its next row; the rows not reached
// are loaded by the next pass, each once, although the file has not changed since.
TEST_F(ReloadTest, StoppedPassIsRunAgain)
{
    Write({Entry{"Erster"}});
    CDataController& c = Start();
    std::vector<Entry> rows;
    for (int i = 0; i < 200; ++i) {
        Entry e{"Termin " + std::to_string(i)};
        e.remind = true;
        rows.push_back(e);
    }
    Write(rows);
    // The user-interface thread raises the counter when the pass has registered 50 rows.
    std::atomic<int> added{0};
    m_timers.SetOnCall([&](const std::string& line) {
        if (line.compare(0, 8, "AddFixed") == 0 && ++added == 50)
            InterlockedIncrement(c.GetBusyCounter());
    });
    m_timers.Clear();
    ASSERT_TRUE(RunUpdatePass());
    m_timers.SetOnCall(nullptr);
    const size_t nFirst = m_timers.CallsStartingWith("AddFixed").size();
    EXPECT_GE(nFirst, 50u);
    EXPECT_LT(nFirst, 200u) << "the pass stopped early";
    EXPECT_EQ((int)nFirst + 1, c.GetAppointmentMap().GetCount());

    // Still busy: no pass.
    ASSERT_TRUE(RunUpdatePass());
    EXPECT_EQ(nFirst, m_timers.CallsStartingWith("AddFixed").size());
    c.LeaveBusy();
    ASSERT_TRUE(RunUpdatePass());
    EXPECT_EQ(201, c.GetAppointmentMap().GetCount());
    std::vector<std::string> adds = m_timers.CallsStartingWith("AddFixed");
    EXPECT_EQ(200u, adds.size());
    std::sort(adds.begin(), adds.end());
    EXPECT_TRUE(std::adjacent_find(adds.begin(), adds.end()) == adds.end()) << "no timer set twice";
    EXPECT_EQ(201, c.GetAppointmentList().GetCount());
}

// A pass the busy counter stops keeps what it has done, and the next pass goes on after the last
// row it finished, when the table and the filter are still the ones it read under; anything in
// between that could make the kept state wrong (a change before or after the stop point, a
// deletion, ReloadNow, a filter change) makes the next pass read from the top. Either way the maps
// and the list end as one pass over the whole table would leave them (ReloadAll shows that).
// Both kinds of pass: the incremental pass, and the full load that follows a filter change.
TEST_F(ReloadTest, AStoppedPassGoesOnAfterItsLastRowWhileTableAndFilterStand)
{
    const int kRows = 40, kDone = 10;
    // What a pass leaves behind: each entry's footprint and days, the list, the moved count.
    auto state = [this](CDataController& c) {
        std::map<std::string, std::pair<int, std::vector<std::string>>> entries;
        for (const std::string& subject : MapSubjects(c.GetAppointmentMap()))
            entries[subject] = {c.GetAppointmentMap().Find(Id(subject))->GetFootprint(), DaysOf(subject)};
        return std::make_tuple(entries, ListSubjects(c.GetAppointmentList()), c.GetMovedAppointmentCount());
    };
    const struct Case {
        const char* what;
        std::function<void(CDataController&)> between;
        bool resumes;
        int reads;
    } cases[] = {
        {"nothing", [](CDataController&) {}, true, kRows - kDone},
        {"a row before the stop point changed",
         [this](CDataController&) { Change("T03", [](CDataAppointment& r) { r.m_strPlace = "Raum 3"; }); }, false, kRows},
        {"a row after the stop point changed",
         [this](CDataController&) { Change("T30", [](CDataAppointment& r) { r.m_strPlace = "Raum 30"; }); }, false,
         kRows},
        {"a row before the stop point deleted", [this](CDataController&) { Delete("T02"); }, false, kRows - 1},
        {"ReloadNow", [](CDataController& c) { c.ReloadNow(); }, false, kRows},
        {"the filter user changed",
         [](CDataController& c) { ASSERT_EQ(1, c.SetFilterUser(c.GetFilterUser().IsEmpty() ? kUser : "")); }, false,
         kRows},
    };
    for (const bool bFull : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(bFull ? "full load: " : "incremental pass: ") + k.what);
            m_controller.reset();
            for (const char* ext : {"DBE", "DBT", "nt0", "nt1"})
                DeleteFileA((m_strPath + "OX4." + ext).c_str());
            // In the key order one after the other by their times; the rows around the stop point
            // have equal keys (same time, same first 30 characters of the subject), so only the
            // record number tells where the pass stopped among them.
            std::vector<Entry> rows;
            for (int i = 0; i < kRows + 1; ++i) {
                char subject[8];
                sprintf(subject, "T%02d", i);
                const bool bEqualKey = i >= kDone - 2 && i <= kDone + 2;
                Entry e{bEqualKey ? std::string("Derselbe Termin in der Reihe, ") + subject : std::string(subject)};
                e.startTime = 480 + (bEqualKey ? kDone : i);
                e.remind = !bEqualKey && i % 2 == 0;
                if (i == 35)
                    e.movedId = "0000000001";
                rows.push_back(e);
            }
            Write(rows);
            CDataController& c = Start();
            ASSERT_EQ(kRows + 1, c.GetAppointmentMap().GetCount());

            // The pass is stopped at the row after kDone: raised from the row's read, as the
            // user-interface thread would raise it.
            std::atomic<int> reads{0};
            c.SetPassReadHook([&](long) {
                if (++reads == kDone + 1)
                    InterlockedIncrement(c.GetBusyCounter());
                return TRUE;
            });
            // A row deleted before the pass, which comes after the stop point in the key order: the
            // incremental pass may drop its entry only when it has seen every row. The full load
            // is the one after a filter change, run by the update thread.
            Delete("T40");
            if (bFull)
                ASSERT_EQ(1, c.SetFilterUser(""));
            else
                ASSERT_TRUE(RunUpdatePass());
            ASSERT_EQ(kDone + 1, reads.load()) << "stopped";
            if (bFull)
                ASSERT_EQ(kDone, c.GetAppointmentMap().GetCount());
            else
                ASSERT_TRUE(c.GetAppointmentMap().Find(Id("T40"))) << "a stopped pass drops nothing";
            c.LeaveBusy();

            reads = 0;
            c.SetPassReadHook([&](long) {
                ++reads;
                return TRUE;
            });
            k.between(c);
            ASSERT_TRUE(RunUpdatePass());
            EXPECT_EQ(k.reads, reads.load()) << (k.resumes ? "went on after the stop point" : "read from the top");
            c.SetPassReadHook(nullptr);
            const auto passed = state(c);
            EXPECT_FALSE(c.GetAppointmentMap().Find(Id("T40")));
            c.ReloadAll();
            EXPECT_EQ(state(c), passed);
        }
    }
}

// ReloadAll runs its passes on this thread with the busy counter raised: they load everything
// whatever the caller raised, the counter is never stored into (another thread's raising and
// lowering meanwhile keeps its balance), and the views get hint 107.
TEST_F(ReloadTest, ReloadAllOnThisThread)
{
    std::vector<Entry> entries = Entries();
    for (int i = 0; i < 100; ++i)
        entries.push_back(Entry{"Termin " + std::to_string(i)});
    Write(entries);
    m_app.m_frame.MakeWindow();
    CDataController& c = Start();
    ASSERT_TRUE(c.WaitForOccurrences(60000));
    const std::set<std::string> appointments = MapSubjects(c.GetAppointmentMap());
    const std::set<std::string> todos = MapSubjects(c.GetTaskMap());

    c.EnterBusy();
    std::atomic<bool> done{false};
    std::thread other([&] {
        while (!done) {
            InterlockedIncrement(c.GetBusyCounter());
            InterlockedDecrement(c.GetBusyCounter());
        }
    });
    for (int round = 0; round < 3; ++round) {
        c.GetAppointmentMap().DeleteAllValues();
        c.GetTaskMap().DeleteAllValues();
        c.ReloadAll();
        EXPECT_EQ(appointments, MapSubjects(c.GetAppointmentMap())) << "round " << round;
        EXPECT_EQ(todos, MapSubjects(c.GetTaskMap()));
    }
    done = true;
    other.join();
    EXPECT_EQ(1, *c.GetBusyCounter()) << "the caller's raise, nothing else";
    c.LeaveBusy();
    EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());
    EXPECT_EQ((std::vector<LPARAM>{107, 107, 107}), m_app.m_document.Hints());
    ASSERT_TRUE(c.WaitForOccurrences(60000));
    EXPECT_EQ(2, c.GetDayItemCount(Day("2005-03-02"))) << "Geht and the series, once each";
}

// A timer lives only while its entry is loaded: entries that a full reload or a filter change
// does not load again (deleted or given away by another station, outside the new filter) lose
// their timers, so no reminder comes for a row nobody keeps in step; entries loaded again get
// theirs back.
TEST_F(ReloadTest, ATimerLivesOnlyWhileItsEntryIsLoaded)
{
    // The last timer call about the id: a live timer's is an Add.
    auto lastCall = [this](long nId) {
        std::string last;
        const std::string id = " " + std::to_string(nId);
        for (const std::string& call : m_timers.Calls()) {
            const size_t at = call.find(id);
            if (at != std::string::npos && (at + id.size() == call.size() || call[at + id.size()] == ' '))
                last = call;
        }
        return last;
    };
    const struct Case {
        const char* what;
        std::function<void(CDataController&)> act;
        std::vector<std::string> gone;
        std::vector<std::string> kept;
    } cases[] = {
        {"deleted by another station, then ReloadAll",
         [this](CDataController& c) {
             Delete("Weg");
             c.ReloadAll();
         },
         {"Weg"}, {"Bleibt", "Vergeben", "Aufgabe"}},
        {"given to another user by another station, then ReloadAll",
         [this](CDataController& c) {
             Change("Vergeben", [](CDataAppointment& r) { r.m_strUser = kOtherUser; });
             c.ReloadAll();
         },
         {"Vergeben"}, {"Bleibt", "Aufgabe"}},
        {"the filter user changed to another user",
         [](CDataController& c) { c.SetFilterUser(kOtherUser); },
         {"Bleibt", "Aufgabe"}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Entry stays{"Bleibt"}, gone{"Weg"}, given{"Vergeben"}, todo{"Aufgabe"};
        for (Entry* e : {&stays, &gone, &given, &todo})
            e->remind = true;
        todo.todo = true;
        todo.end = "2005-03-10";
        Write({stays, gone, given, todo});
        m_timers.Clear();
        CDataController& c = Start();
        for (const char* subject : {"Bleibt", "Weg", "Vergeben", "Aufgabe"})
            ASSERT_EQ(0u, lastCall(Id(subject)).rfind("Add", 0)) << subject;
        k.act(c);
        for (const std::string& subject : k.gone) {
            EXPECT_EQ("Delete 7 " + std::to_string(Id(subject)), lastCall(Id(subject))) << subject;
            EXPECT_FALSE(c.GetAppointmentMap().Find(Id(subject)) || c.GetTaskMap().Find(Id(subject))) << subject;
        }
        for (const std::string& subject : k.kept)
            EXPECT_EQ(0u, lastCall(Id(subject)).rfind("Add", 0)) << subject << ": " << lastCall(Id(subject));
        m_controller.reset();
        DeleteFileA((m_strPath + "OX4.DBE").c_str());
        DeleteFileA((m_strPath + "OX4.DBT").c_str());
        DeleteFileA((m_strPath + "OX4.nt0").c_str());
        DeleteFileA((m_strPath + "OX4.nt1").c_str());
    }
}

// One rule for a row that cannot be read, in both passes: the row is passed over, the pass goes
// on to the end, keeps what it could not see and does not remember the file's stamp, so the next
// wake-up tries again. A full load that passed over a row loads it at the next wake-up; an
// incremental pass still sees the changes of the rows after it.
TEST_F(ReloadTest, AnUnreadableRowIsPassedOverAndTriedAgain)
{
    // Written first: row 1, and first in the pass's order too.
    Write({Entry{"A Kaputt"}, Entry{"B Zwei"}, Entry{"C Drei"}});
    CDataController& c = Start();
    c.SetPassReadHook([](long nRecNo) { return nRecNo != 1; });
    c.ReloadAll();
    EXPECT_EQ((std::set<std::string>{"B Zwei", "C Drei"}), MapSubjects(c.GetAppointmentMap()));

    c.SetPassReadHook(nullptr);
    ASSERT_TRUE(RunUpdatePass());
    EXPECT_EQ((std::set<std::string>{"A Kaputt", "B Zwei", "C Drei"}), MapSubjects(c.GetAppointmentMap()))
        << "the next wake-up reads the table again";

    c.SetPassReadHook([](long nRecNo) { return nRecNo != 1; });
    Change("C Drei", [](CDataAppointment& r) { r.m_pattern.m_nPatternStart = r.m_pattern.m_nPatternEnd = Day("2005-03-07"); });
    ASSERT_TRUE(RunUpdatePass());
    EXPECT_EQ((std::vector<std::string>{"2005-03-07"}), DaysOf("C Drei")) << "the pass went on after the row";
    EXPECT_TRUE(c.GetAppointmentMap().Find(Id("A Kaputt"))) << "an entry it could not see keeps its key";

    c.SetPassReadHook(nullptr);
    Change("A Kaputt", [](CDataAppointment& r) { r.m_strPlace = "Raum 3"; });
    ASSERT_TRUE(RunUpdatePass());
    const CItemVersionRef key = c.GetAppointmentMap().Find(Id("A Kaputt"));
    ASSERT_TRUE(key);
    EXPECT_EQ(1, key->GetFootprint()) << "read again once it can be read";
}

// The switch to another data directory: the old entries leave with their timers, the new ones are
// loaded with theirs; the timer job stops polling meanwhile. A directory that does not exist
// changes nothing.
TEST_F(ReloadTest, SwitchOfTheDataDirectory)
{
    Entry old{"Alt"};
    old.remind = true;
    Write({old});
    const long nOld = Id("Alt");
    oxtest::TempDir second("ox_second");
    const std::string firstPath = m_strPath;
    m_strPath = second.Path() + "\\";
    Entry fresh{"Neu"};
    fresh.remind = true;
    fresh.start = fresh.end = "2005-03-04";
    Write({fresh});
    m_strPath = firstPath;
    CDataController& c = Start();
    ASSERT_EQ((std::set<std::string>{"Alt"}), MapSubjects(c.GetAppointmentMap()));

    m_timers.Clear();
    c.SetDataPath((second.Path() + "\\fehlt").c_str());
    EXPECT_TRUE(m_timers.Calls().empty());
    EXPECT_EQ((std::set<std::string>{"Alt"}), MapSubjects(c.GetAppointmentMap()));

    c.SetDataPath(second.Path().c_str());
    EXPECT_EQ(second.Path() + "\\", std::string(c.GetDataPath()));
    EXPECT_TRUE(c.IsOpen());
    EXPECT_EQ((std::vector<std::string>{"StopPolling 7", "Delete 7 " + std::to_string(nOld),
                                        "AddFixed 7 2005-03-04 09:00 " + std::to_string(Id("Neu")) + " 0",
                                        "StartPolling 7"}),
              m_timers.Calls());
    EXPECT_EQ((std::set<std::string>{"Neu"}), MapSubjects(c.GetAppointmentMap()));
    EXPECT_EQ((std::vector<std::string>{"Neu"}), ListSubjects(c.GetAppointmentList()));
    EXPECT_EQ(0, c.GetDayItemCount(Day("2005-03-01")));
    EXPECT_EQ(1, c.GetDayItemCount(Day("2005-03-04")));
    EXPECT_EQ(0, *c.GetBusyCounter());

    // The update thread now follows the new directory.
    m_strPath = second.Path() + "\\";
    Write({Entry{"Dazu"}});
    c.ReloadNow();
    EXPECT_EQ((std::set<std::string>{"Neu", "Dazu"}), MapSubjects(c.GetAppointmentMap()));
    m_controller.reset();
}

// This program writes the table while the update thread's passes read slices under its file
// lock, back to back: through a table instance of its own (another file handle, whose locks the
// file lock excludes) and through the controller (the busy counter stops the pass). A slice holds
// the file lock only within one hold of the engine lock, with nothing of the program under it,
// so no write of another thread ever waits for it: each one goes through at its first attempt,
// nothing hangs, and the pass after the last write shows every change.
TEST_F(ReloadTest, WritesOfThisProgramWhileThePassesReadSlices)
{
    const int kRows = 1000;
    std::vector<Entry> entries;
    for (int i = 0; i < kRows; ++i)
        entries.push_back(Entry{"Eintrag" + std::to_string(i)});
    Write(entries);
    m_timings.nSliceRows = 100;
    m_timings.dwSliceGapMs = 0;
    CDataController& c = Start();
    ASSERT_EQ(kRows, c.GetAppointmentMap().GetCount());
    int nRetries = 0;
    c.GetAppointmentTable()->SetRecordLockRetryHook([&](int) { ++nRetries; });
    const LONG nSlicesBefore = c.GetLockedSlices();
    std::atomic<bool> bStop{false};
    std::thread passes = BackToBackPasses(bStop);
    std::map<long, std::string> places;
    for (int i = 0; i < 30 || c.GetLockedSlices() - nSlicesBefore < 10; ++i) {
        ASSERT_LT(i, 1000) << "the passes read no slices";
        const std::string subject = "Eintrag" + std::to_string((i * 37) % kRows);
        const std::string place = "Raum" + std::to_string(i);
        if (i % 2 == 0)
            Change(subject, [&](CDataAppointment& r) { r.m_strPlace = place.c_str(); });
        else {
            CDataAppointment record;
            CTerminRecordBuffer buffer(c.GetAppointmentTable());
            ASSERT_TRUE(c.ReadAppointment(IdText(Id(subject)).c_str(), record, buffer)) << i;
            record.m_strPlace = place.c_str();
            CString strId = IdText(Id(subject)).c_str();
            ASSERT_TRUE(c.SaveAppointment(record, strId, TRUE, FALSE)) << i;
        }
        places[Id(subject)] = place;
    }
    bStop = true;
    passes.join();
    c.GetAppointmentTable()->SetRecordLockRetryHook(nullptr);
    EXPECT_EQ(0, nRetries) << "a save of this program waited for a slice";

    c.ReloadNow();
    for (const auto& place : places) {
        CDataAppointment stored;
        std::string footprint;
        ASSERT_TRUE(StoredRow(place.first, stored, &footprint));
        EXPECT_EQ(place.second, std::string(stored.m_strPlace));
        const CItemVersionRef key = c.GetAppointmentMap().Find(place.first);
        ASSERT_TRUE(key);
        EXPECT_EQ(atoi(footprint.c_str()), key->GetFootprint()) << place.second;
    }
    EXPECT_EQ(kRows, c.GetAppointmentMap().GetCount());
    EXPECT_TRUE(Boxes().empty());
}

// A table damaged under a running pass, through its header's record count (written by the hook
// between two of the pass's reads, with or without the file lock): a count beyond the rows the
// file holds, and a count below the records the index names. The pass ends (no hang), drops no entry, shows no box but the engine's
// error for the index; once the header is mended, the next pass shows the change it was to find.
TEST_F(ReloadTest, ATableDamagedUnderAPassEndsItAndKeepsTheMaps)
{
    const int kRows = 300; // more than one bulk read of the pass
    std::vector<Entry> entries;
    for (int i = 0; i < kRows; ++i)
        entries.push_back(Entry{"Eintrag" + std::to_string(i)});
    Write(entries);
    const std::string table = m_strPath + "OX4.DBE";
    auto writeCount = [&table](DWORD nCount) {
        HANDLE file = CreateFileA(table.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  NULL, OPEN_EXISTING, 0, NULL);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        OVERLAPPED at = {};
        at.Offset = 4;
        DWORD nWritten = 0;
        const bool bWritten = WriteFile(file, &nCount, sizeof nCount, &nWritten, &at) && nWritten == sizeof nCount;
        CloseHandle(file);
        return bWritten;
    };

    // How the pass reads: the damage comes after its first read, and the next read is a call
    // without the file lock, or a slice under it (slices of 100 rows back to back).
    struct Reading {
        const char* what;
        long nSliceRows;
        DWORD dwGapMs;
    };
    const Reading readings[] = {{"no slices", 0, 0}, {"slices back to back", 100, 0}};
    // A count beyond the file is cut to the rows the file holds, and the pass reads them; index
    // entries beyond the count end the pass with the engine's error: its box and the hint to
    // rebuild the indexes (the to-do pass of the same wake-up meets the damage as well).
    struct Case {
        const char* what;
        DWORD nCount;
        bool bErrorBox;
    };
    const Case cases[] = {{"count beyond the file", 100000, false}, {"index entries beyond the count", 5, true}};
    const std::set<std::string> errorBoxes = {
        "Fehlercode: 33\\n(Read error index file)",
        "Achtung, die Datenbank ist in einem instabilen Zustand! Versuchen Sie Datei>Reparatur>Reindex, beenden das "
        "Programm und starten es erneut!"};
    int nChange = 0;
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.what);
        m_timings.nSliceRows = reading.nSliceRows;
        m_timings.dwSliceGapMs = reading.dwGapMs;
        CDataController& c = Start();
        ASSERT_EQ(kRows, c.GetAppointmentMap().GetCount());
        for (const Case& k : cases) {
            const std::string subject = "Eintrag" + std::to_string(kRows - 1 - nChange);
            Change(subject, [&](CDataAppointment& r) { r.m_strPlace.Format("Raum %d", ++nChange); });
            std::atomic<bool> bDamaged{false};
            c.SetPassReadHook([&](long) {
                if (!bDamaged.exchange(true))
                    writeCount(k.nCount);
                return TRUE;
            });
            m_log.Clear();
            ASSERT_TRUE(RunUpdatePass()) << k.what;
            c.SetPassReadHook(nullptr);
            // The boxes of the update thread's errors wait for this (the user-interface) thread.
            CMfxUiQueue::RunPending();
            EXPECT_TRUE(bDamaged) << k.what;
            EXPECT_EQ(kRows, c.GetAppointmentMap().GetCount()) << k.what << ": no entry is dropped";
            const std::vector<std::string> texts = BoxTexts();
            EXPECT_EQ(k.bErrorBox, !texts.empty()) << k.what;
            for (const std::string& text : texts)
                EXPECT_TRUE(errorBoxes.count(text)) << k.what << ": " << text;

            ASSERT_TRUE(writeCount(kRows)) << k.what;
            ASSERT_TRUE(RunUpdatePass()) << k.what;
            std::string footprint;
            CDataAppointment stored;
            ASSERT_TRUE(StoredRow(Id(subject), stored, &footprint));
            const CItemVersionRef key = c.GetAppointmentMap().Find(Id(subject));
            ASSERT_TRUE(key) << k.what;
            EXPECT_EQ(atoi(footprint.c_str()), key->GetFootprint()) << k.what << ": the next pass finds the change";
            EXPECT_EQ(kRows, c.GetAppointmentMap().GetCount()) << k.what;
        }
        EXPECT_EQ(reading.nSliceRows > 0, c.GetLockedSlices() > 0);
    }
}

// A row changed through the controller's own table (lock, read, change, write, as another part of
// the program does it) while the update thread's passes walk that table: the change lands on its
// row only. No other row is written over with it (which would leave two rows with one record id
// and lose the other row), and nothing is appended.
TEST_F(ReloadTest, AWriteWhilePassesWalkTheSameTableChangesOnlyItsRow)
{
    std::vector<Entry> entries;
    for (int i = 0; i < 600; ++i)
        entries.push_back(Entry{"Eintrag" + std::to_string(i)});
    Write(entries);
    CDataController& c = Start();
    std::atomic<bool> bStop{false};
    std::thread passes = BackToBackPasses(bStop);
    const long nId = Id("Eintrag300");
    int nFailed = 0;
    for (int i = 0; i < 150; ++i) {
        CTerminRecordBuffer row(c.GetAppointmentTable());
        row.AttachFields();
        const long nRecNo = c.GetAppointmentTable()->FindRecordById(IdText(nId).c_str());
        if (nRecNo <= 0 || row.LockAndRead(nRecNo) != 0) {
            ++nFailed;
            continue;
        }
        row.SetFieldValue("ORT", ("Raum" + std::to_string(i)).c_str());
        if (row.WriteRecord() != 0)
            ++nFailed;
    }
    bStop = true;
    passes.join();
    EXPECT_EQ(0, nFailed);

    const auto rows = StoredRows();
    EXPECT_EQ(entries.size(), rows.size());
    std::map<long, int> seen;
    for (const auto& row : rows) {
        ++seen[row.first];
        EXPECT_EQ(m_ids.at(row.second), row.first) << row.second;
    }
    for (const auto& id : seen)
        EXPECT_EQ(1, id.second) << "record id " << id.first;
    CDataAppointment stored;
    ASSERT_TRUE(StoredRow(nId, stored));
    EXPECT_EQ("Raum149", std::string(stored.m_strPlace));
    EXPECT_EQ("Eintrag300", std::string(stored.m_strSubject));
}

namespace {

std::string ItemLine(long nDay, const CDataAppointment& a)
{
    CString strLine;
    strLine.Format("%s %s|%s|%s|%s|%d-%d|%d|%d|%d|%s|%s|%s|%s", DayText(nDay).c_str(), (LPCTSTR)a.m_strRecordId,
                   (LPCTSTR)a.m_strSubject, (LPCTSTR)a.m_strPlace, (LPCTSTR)a.m_strUser, a.m_pattern.m_nStartTime,
                   a.m_pattern.m_nEndTime, a.m_bPrivate, a.m_bRemind, a.m_bSeries, (LPCTSTR)a.m_strStatus,
                   (LPCTSTR)a.m_strParticipants, (LPCTSTR)a.m_strNotes, (LPCTSTR)a.m_strReadFootprint);
    return (LPCTSTR)strLine;
}

// The week's items as the views read them: one at a time through the day walks, and all at once;
// the two ways must give the same items in the same order.
std::vector<std::string> WeekItems(CDataController& c, long nMonday, const char* pszWhen)
{
    c.WaitForOccurrences(INFINITE);
    std::vector<std::string> walked;
    for (long nDay = nMonday; nDay < nMonday + 7; ++nDay) {
        POSITION pos = c.GetDayItemHeadPosition(nDay);
        while (pos != NULL) {
            CDataAppointment entry;
            if (c.GetNextDayAppointment(nDay, pos, entry, FALSE))
                walked.push_back(ItemLine(nDay, entry));
        }
    }
    std::vector<std::pair<long, CDataAppointment>> together;
    c.ReadDayAppointments(nMonday, 7, together);
    std::vector<std::string> read;
    for (const auto& item : together)
        read.push_back(ItemLine(item.first, item.second));
    EXPECT_EQ(walked.size(), read.size()) << pszWhen;
    for (size_t i = 0; i < std::min(walked.size(), read.size()); ++i)
        if (walked[i] != read[i]) {
            ADD_FAILURE() << pszWhen << ": item " << i << " read one at a time " << walked[i] << ", together "
                          << read[i];
            break;
        }
    return read;
}

bool HasItem(const std::vector<std::string>& items, const std::string& part)
{
    return std::any_of(items.begin(), items.end(),
                       [&](const std::string& item) { return item.find(part) != std::string::npos; });
}

} // namespace

// A view's days read together (ReadDayAppointments: the rows at the record numbers the passes
// noted, in one engine call) give item by item what the day walks read one at a time give, on
// 10,000 entries of two users with series (some spread by the occurrence thread), to-dos, moved,
// acknowledged, private and deleted rows; and still after another station changed a row, moved
// one to another day, added one and deleted one (its key stays on its day until a full reload:
// neither way shows it), and after this program saved an entry (a key without a noted row).
TEST_F(ReloadTest, DaysReadTogetherGiveWhatTheDayWalksGive)
{
    const long nFirst = Day("2005-01-03");
    WriteMixedTable(nFirst);

    CDataController& c = Start();
    const long nMonday = nFirst + 14;
    const std::vector<std::string> loaded = WeekItems(c, nMonday, "the full load");
    ASSERT_GT(loaded.size(), 300u);
    ASSERT_TRUE(HasItem(loaded, "|E16|"));
    ASSERT_TRUE(HasItem(loaded, "|E19|"));
    ASSERT_FALSE(HasItem(loaded, "|E9|"));

    // Another station: a changed subject, a row moved to another day, a new row, a deleted row.
    Change("E19", [](CDataAppointment& r) { r.m_strSubject = "E19 neu"; });
    Change("E9", [&](CDataAppointment& r) { r.m_pattern.m_nPatternStart = r.m_pattern.m_nPatternEnd = nMonday + 1; });
    Entry added{"Neu"};
    added.start = added.end = "2005-01-18";
    Write({added});
    Delete("E16");
    c.ResetFileTime(FALSE);
    ASSERT_TRUE(RunUpdatePass());
    const std::vector<std::string> changed = WeekItems(c, nMonday, "after the incremental pass");
    EXPECT_TRUE(HasItem(changed, "|E9|")) << "moved into the week";
    EXPECT_TRUE(HasItem(changed, "|Neu|"));
    EXPECT_TRUE(HasItem(changed, "|E19 neu|"));
    EXPECT_FALSE(HasItem(changed, "|E16|")) << "deleted";

    // This program saves an entry: its new key has no row noted yet.
    CDataAppointment record;
    CTerminRecordBuffer buffer(c.GetAppointmentTable());
    ASSERT_TRUE(c.ReadAppointment(IdText(Id("E9")).c_str(), record, buffer));
    record.m_strPlace = "Saal";
    CString strId = record.m_strRecordId;
    ASSERT_TRUE(c.SaveAppointment(record, strId, TRUE, FALSE));
    EXPECT_TRUE(HasItem(WeekItems(c, nMonday, "after a save"), "|E9|Saal|"));
}

namespace {

// What a start leaves in the controller, as texts to compare: both maps (id, footprint, noted
// row), both lists in their order, the moved counts, the day index day by day, the timer calls
// in their order and the week's items as a view reads them.
struct LoadedState {
    std::vector<std::string> appointments, todos;
    std::vector<DWORD> listed, todosListed;
    int nMoved = 0, nTodosMoved = 0;
    // Per day: the entries the loading thread added, in their order; and every entry of the day,
    // sorted (the occurrence thread adds the days of long series while loading goes on, so where
    // they stand in a day's list is a matter of timing, either way).
    std::map<long, std::vector<long>> dayOrder, dayAll;
    std::vector<std::string> timerCalls, week;
};

std::vector<std::string> MapLines(CItemMap& map)
{
    std::vector<std::string> lines;
    for (const CItemVersionRef& key : map.GetKeys())
        lines.push_back(std::to_string(key->GetRecordId()) + "/" + std::to_string(key->GetFootprint()) + "@" +
                        std::to_string(key->GetRecNo()));
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<DWORD> ListIds(CDataController::CIdList& list)
{
    CArray<DWORD, DWORD> ids;
    list.GetSnapshot(ids);
    return std::vector<DWORD>(ids.GetData(), ids.GetData() + ids.GetSize());
}

} // namespace

// The start's full load, registering what it reads a batch at a time, leaves exactly what the
// former way (each entry registered on its own as it is read) leaves, on 10,000 entries of two
// users with short and long series, to-dos, moved, acknowledged, private and deleted rows: the
// maps, lists and moved counts, every day of the day index, the timers and the week's items.
TEST_F(ReloadTest, TheLoadInBatchesLeavesWhatTheFormerLoadLeaves)
{
    const long nFirst = Day("2005-01-03");
    WriteMixedTable(nFirst);
    const long nMonday = nFirst + 14;
    LoadedState states[2];
    for (int nWay = 0; nWay < 2; ++nWay) {
        m_timings.bLoadInBatches = nWay == 0;
        m_timers.Clear();
        CDataController& c = Start();
        ASSERT_TRUE(c.WaitForOccurrences(oxtest::Scaled(60000)));
        LoadedState& state = states[nWay];
        state.timerCalls = m_timers.Calls();
        state.appointments = MapLines(c.GetAppointmentMap());
        state.todos = MapLines(c.GetTaskMap());
        state.listed = ListIds(c.GetAppointmentList());
        state.todosListed = ListIds(c.GetTaskList());
        state.nMoved = c.GetMovedAppointmentCount();
        state.nTodosMoved = c.GetMovedTaskCount();
        CArray<DWORD, DWORD> days;
        CArray<CDayList*, CDayList*> lists;
        c.GetDayIndex().GetSnapshot(days, lists);
        std::map<long, size_t> daysOfId;
        for (int i = 0; i < days.GetSize(); ++i)
            for (const CItemVersionRef& key : lists[i]->GetKeys())
                ++daysOfId[key->GetRecordId()];
        for (int i = 0; i < days.GetSize(); ++i)
            for (const CItemVersionRef& key : lists[i]->GetKeys()) {
                state.dayAll[(long)days[i]].push_back(key->GetRecordId());
                if (daysOfId[key->GetRecordId()] <= (size_t)CDataController::kOccurrenceThreadThreshold)
                    state.dayOrder[(long)days[i]].push_back(key->GetRecordId());
            }
        for (auto& day : state.dayAll)
            std::sort(day.second.begin(), day.second.end());
        state.week = WeekItems(c, nMonday, nWay == 0 ? "loaded in batches" : "loaded the former way");
        m_controller.reset();
    }
    const LoadedState& batched = states[0];
    const LoadedState& former = states[1];
    ASSERT_GT(former.appointments.size(), 5000u);
    ASSERT_GT(former.todos.size(), 300u);
    ASSERT_GT(former.week.size(), 300u);
    EXPECT_EQ(former.appointments, batched.appointments);
    EXPECT_EQ(former.todos, batched.todos);
    EXPECT_EQ(former.listed, batched.listed);
    EXPECT_EQ(former.todosListed, batched.todosListed);
    EXPECT_EQ(former.nMoved, batched.nMoved);
    EXPECT_EQ(former.nTodosMoved, batched.nTodosMoved);
    EXPECT_EQ(former.timerCalls, batched.timerCalls);
    EXPECT_EQ(former.week, batched.week);
    size_t nLongSeriesDays = 0;
    for (const auto& day : former.dayAll)
        nLongSeriesDays += day.second.size() - (former.dayOrder.count(day.first) ? former.dayOrder.at(day.first).size() : 0);
    ASSERT_GT(nLongSeriesDays, 1000u) << "long series spread by the occurrence thread";
    EXPECT_EQ(former.dayAll.size(), batched.dayAll.size());
    for (const auto& day : former.dayAll) {
        const auto found = batched.dayAll.find(day.first);
        ASSERT_TRUE(found != batched.dayAll.end()) << DayText(day.first);
        ASSERT_EQ(day.second, found->second) << DayText(day.first);
        const auto order = former.dayOrder.find(day.first);
        const auto batchedOrder = batched.dayOrder.find(day.first);
        ASSERT_EQ(order != former.dayOrder.end(), batchedOrder != batched.dayOrder.end()) << DayText(day.first);
        if (order != former.dayOrder.end())
            ASSERT_EQ(order->second, batchedOrder->second) << DayText(day.first) << ": order";
    }
}

namespace {

// A record as a walk hands it out (with what the step answered), but its action: the walks with
// rows read ahead do not read the actions' memos. Without bNotes the notes are left out too.
std::string StepLine(int nGot, const CDataAppointment& a, bool bNotes)
{
    CDataAppointment shown = a;
    if (!bNotes)
        shown.m_strNotes.Empty();
    CString strTail;
    strTail.Format("|%d|%s|%s|%ld|%s|%ld|%s", nGot, (LPCTSTR)a.m_strMovedRecordId, (LPCTSTR)a.m_strTodoState,
                   a.m_nPercentDone, (LPCTSTR)a.m_strPriority, a.m_pattern.m_nPatternEnd,
                   (LPCTSTR)a.m_dtNextOccurrence.Format("%Y-%m-%d"));
    return ItemLine(a.m_pattern.m_nPatternStart, shown) + (LPCTSTR)strTail;
}

struct EntryWalk {
    const char* what;
    POSITION (CDataController::*begin)();
    int (CDataController::*one)(POSITION&, CDataAppointment&, CTerminRecordBuffer&);
    int (CDataController::*ahead)(POSITION&, CDataAppointment&, CRowsAhead&);
    bool todo;
};

const EntryWalk kEntryWalks[] = {
    {"appointment map", &CDataController::GetAppointmentStartPosition, &CDataController::GetNextAppointment,
     &CDataController::GetNextAppointment, false},
    {"to-do map", &CDataController::GetTaskStartPosition, &CDataController::GetNextTask, &CDataController::GetNextTask,
     true},
    {"appointment list", &CDataController::GetAppointmentListHeadPosition, &CDataController::GetNextListedAppointment,
     &CDataController::GetNextListedAppointment, false},
    {"to-do list", &CDataController::GetTaskListHeadPosition, &CDataController::GetNextListedTask,
     &CDataController::GetNextListedTask, true},
};

// Every step of the four walks, one row at a time and with the rows read ahead (with and without
// the notes, a few rows and many at a time), each walk keeping one record from step to step as a
// report does: the same steps with the same answers and records. The entries found by their ids
// in the walks with rows read ahead, the most of any of them.
int CompareWalks(CDataController& c, const char* pszWhen)
{
    int nMostLookUps = 0;
    for (const EntryWalk& walk : kEntryWalks) {
        std::vector<std::pair<int, CDataAppointment>> one;
        {
            CTerminRecordBuffer buffer(walk.todo ? c.GetTaskTable() : c.GetAppointmentTable());
            CDataAppointment record;
            for (POSITION pos = (c.*walk.begin)(); pos != NULL;) {
                const int nGot = (c.*walk.one)(pos, record, buffer);
                one.emplace_back(nGot, record);
            }
        }
        for (const bool bNotes : {false, true})
            for (const int nAhead : {7, (int)CRowsAhead::kDefaultAhead}) {
                CRowsAhead rows(bNotes, nAhead);
                CDataAppointment record;
                std::vector<std::string> ahead;
                for (POSITION pos = (c.*walk.begin)(); pos != NULL;)
                    ahead.push_back(StepLine((c.*walk.ahead)(pos, record, rows), record, bNotes));
                nMostLookUps = std::max(nMostLookUps, rows.GetLookUps());
                EXPECT_EQ(one.size(), ahead.size()) << pszWhen << ", " << walk.what;
                for (size_t i = 0; i < std::min(one.size(), ahead.size()); ++i) {
                    const std::string line = StepLine(one[i].first, one[i].second, bNotes);
                    if (line != ahead[i]) {
                        ADD_FAILURE() << pszWhen << ", " << walk.what << (bNotes ? " with notes" : "") << ", "
                                      << nAhead << " ahead: step " << i << " one at a time " << line
                                      << ", read ahead " << ahead[i];
                        break;
                    }
                }
            }
    }
    return nMostLookUps;
}

std::string ListedSubjectsWithNotes(CDataController& c)
{
    std::string text = ";";
    CRowsAhead rows(TRUE);
    CDataAppointment record;
    for (POSITION pos = c.GetAppointmentListHeadPosition(); pos != NULL;)
        if (c.GetNextListedAppointment(pos, record, rows))
            text += std::string(record.m_strSubject) + ":" + std::string(record.m_strNotes) + ";";
    return text;
}

} // namespace

// The walks over the maps and lists with their rows read ahead (the rows at the record numbers the
// passes noted, several in one engine call) give step by step what the walks reading one row at
// a time give, on 2,500 entries of two users with series, to-dos, moved, private, deleted rows and
// notes: after the full load (no entry then needs its id looked up), after another station
// changed rows (subject, notes), added one and deleted one before a pass saw it (the rows come
// fresh from the file; the deleted row's key reads nothing either way), after the pass, with a
// key noting a row that holds another entry (looked up by its id, and the key notes the right
// row again), and after this program saved an entry (a key without a noted row).
TEST_F(ReloadTest, WalksWithRowsReadAheadGiveWhatTheWalksGive)
{
    WriteMixedTable(Day("2005-01-03"), 2500, true, 397);

    CDataController& c = Start();
    c.WaitForOccurrences(INFINITE);
    ASSERT_GT(c.GetAppointmentMap().GetCount(), 1500);
    ASSERT_GT(c.GetTaskMap().GetCount(), 90);
    EXPECT_EQ(0, CompareWalks(c, "the full load")) << "every row where its key saw it";

    // Another station, before a pass has seen it.
    Change("E19", [](CDataAppointment& r) { r.m_strSubject = "E19 neu"; });
    Change("E21", [](CDataAppointment& r) { r.m_strNotes = "neue Notiz"; });
    Change("E22", [](CDataAppointment& r) { r.m_strNotes = "erste Notiz"; });
    Change("E25", [](CDataAppointment& r) { r.m_strNotes.Empty(); });
    Entry added{"Neu"};
    added.notes = "Notiz";
    Write({added});
    Delete("E16");
    EXPECT_GE(CompareWalks(c, "changed before a pass"), 1) << "the deleted row";
    const std::string seen = ListedSubjectsWithNotes(c);
    EXPECT_NE(std::string::npos, seen.find(";E19 neu:;"));
    EXPECT_NE(std::string::npos, seen.find(";E21:neue Notiz;"));
    EXPECT_NE(std::string::npos, seen.find(";E22:erste Notiz;"));
    EXPECT_NE(std::string::npos, seen.find(";E25:;"));
    EXPECT_EQ(std::string::npos, seen.find(";E16:")) << "deleted";

    c.ResetFileTime(FALSE);
    ASSERT_TRUE(RunUpdatePass());
    EXPECT_EQ(0, CompareWalks(c, "after the pass"));
    EXPECT_NE(std::string::npos, ListedSubjectsWithNotes(c).find(";Neu:Notiz;"));

    // A key noting the row of another entry.
    const CItemVersionRef wrong = c.GetAppointmentMap().Find(Id("E30"));
    const CItemVersionRef other = c.GetAppointmentMap().Find(Id("E33"));
    ASSERT_TRUE(wrong && other);
    const long nRight = wrong->GetRecNo();
    wrong->SetRecNo(other->GetRecNo());
    EXPECT_EQ(1, CompareWalks(c, "a key noting another row"));
    EXPECT_EQ(nRight, wrong->GetRecNo()) << "the row found by the id is noted";

    // This program saves an entry: its new key has no row noted until the next pass.
    CDataAppointment record;
    CTerminRecordBuffer buffer(c.GetAppointmentTable());
    ASSERT_TRUE(c.ReadAppointment(IdText(Id("E45")).c_str(), record, buffer));
    record.m_strPlace = "Saal";
    record.m_strNotes = "gespeichert";
    CString strId = record.m_strRecordId;
    ASSERT_TRUE(c.SaveAppointment(record, strId, TRUE, FALSE));
    EXPECT_EQ(1, CompareWalks(c, "after a save"));
    EXPECT_NE(std::string::npos, ListedSubjectsWithNotes(c).find(";E45:gespeichert;"));
}
