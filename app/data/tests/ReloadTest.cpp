// The data controller's reload passes after the start: what an incremental pass makes of changed,
// new, deleted and unchanged rows (maps, list, day index, timers, moved count); that a pass the
// busy counter stops is run again, going on after its last row while table and filter stand; that passes of the user-interface thread are not stopped by
// the counter their caller raised and never store into it; ReloadNow; the switch to another data
// directory. The table is changed through a table instance of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <thread>
#include <tuple>

#include "CMfxUiQueue.h"
#include "ControllerTestKit.h"

namespace {

using namespace controllertest;

class ReloadTest : public ControllerTest {
protected:
    // Bert's row moved into the user's part while the incremental pass walks it (the test below).
    void MoveARowIntoTheUsersPartDuringThePass()
    {
        // More rows of the user than one engine call of the pass reads, all of them after Bert's row
        // in the file's first block; in the key order one after the other by their times.
        const int kRows = 300;
        std::vector<Entry> rows;
        for (int i = 0; i < kRows; ++i) {
            Entry e{"A" + std::to_string(i)};
            e.startTime = 480 + 2 * i;
            rows.push_back(e);
            if (i == 0) {
                Entry other{"Von Bert"};
                other.user = kOtherUser;
                rows.push_back(other);
            }
        }
        Write(rows);
        CDataController& c = Start();
        ASSERT_EQ(kRows, c.GetAppointmentMap().GetCount());

        // At the pass's first row (its first call has read its rows, and the block with Bert's row),
        // Bert's row goes to the user, between the rows of times 480 + 2 * 270 and the one after.
        bool bMoved = false;
        c.SetPassReadHook([&](long) {
            if (!bMoved) {
                bMoved = true;
                Change("Von Bert", [](CDataAppointment& r) {
                    r.m_strUser = kUser;
                    r.m_pattern.m_nStartTime = 480 + 2 * 270 + 1;
                });
            }
            return TRUE;
        });
        c.ResetFileTime(FALSE);
        ASSERT_TRUE(RunUpdatePass());
        c.SetPassReadHook(nullptr);
        ASSERT_TRUE(bMoved);
        std::vector<std::string> missing;
        for (int i = 0; i < kRows; ++i)
            if (!c.GetAppointmentMap().Find(Id("A" + std::to_string(i))))
                missing.push_back("A" + std::to_string(i));
        EXPECT_EQ(std::vector<std::string>(), missing) << "entries after the moved row in the key order";
        EXPECT_TRUE(c.GetAppointmentMap().Find(Id("Von Bert"))) << "the moved row, read as it is now";
        EXPECT_EQ(kRows + 1, c.GetAppointmentList().GetCount());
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
    moved.movedId = "@Bleibt";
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

// The pass holds only the fields it looks at of each record, and reads a changed row whole from the
// file: a row another station writes again after its block was held is not taken in the pass that
// held the older version (its entry keeps the key it had, and the next pass, the file having
// changed, registers the row as it is then), so a key never carries a footprint its entry's
// contents do not have.
TEST_F(ReloadTest, ARowWrittenAgainWhileItsFieldsAreHeldIsTakenByTheNextPass)
{
    Write(Entries());
    CDataController& c = Start();
    const short nFirst = c.GetAppointmentMap().Find(Id("Wandert"))->GetFootprint();
    Change("Wandert", [](CDataAppointment& r) { r.m_strPlace = "zweimal"; });
    bool bWritten = false;
    c.SetPassReadHook([&](long) {
        if (!bWritten) {
            bWritten = true;
            Change("Wandert", [](CDataAppointment& r) { r.m_strPlace = "dreimal"; });
        }
        return TRUE;
    });
    ASSERT_TRUE(RunUpdatePass());
    c.SetPassReadHook(nullptr);
    ASSERT_TRUE(bWritten);
    EXPECT_EQ(nFirst, c.GetAppointmentMap().Find(Id("Wandert"))->GetFootprint()) << "the entry keeps its key";
    ASSERT_TRUE(RunUpdatePass());
    EXPECT_EQ((short)(nFirst + 2), c.GetAppointmentMap().Find(Id("Wandert"))->GetFootprint());
    CDataAppointment entry;
    CTerminRecordBuffer buffer(c.GetAppointmentTable());
    ASSERT_TRUE(c.ReadAppointment(IdText(Id("Wandert")).c_str(), entry, buffer));
    EXPECT_EQ("dreimal", std::string(entry.m_strPlace));
    EXPECT_EQ((std::set<std::string>{"Bleibt", "Wandert", "Geht", "Serie"}), MapSubjects(c.GetAppointmentMap()));
}

// The pass holding the fields it looks at and the pass holding whole records (the former way, which
// the benchmarks compare with) find the same: unchanged rows keep their keys, a changed row is
// registered again with its stored footprint, and the list holds every listed entry.
TEST_F(ReloadTest, PassesHoldingFieldsOrWholeRecordsFindTheSame)
{
    Write(Entries());
    for (const BOOL bFields : {TRUE, FALSE}) {
        SCOPED_TRACE(bFields ? "fields held" : "whole records held");
        m_timings.bHoldPassFields = bFields;
        CDataController& c = Start();
        const CItemVersionRef unchanged = c.GetAppointmentMap().Find(Id("Bleibt"));
        Change("Wandert", [&](CDataAppointment& r) { r.m_strPlace = bFields ? "Raum 1" : "Raum 2"; });
        ASSERT_TRUE(RunUpdatePass());
        EXPECT_EQ((std::set<std::string>{"Bleibt", "Wandert", "Geht", "Serie"}), MapSubjects(c.GetAppointmentMap()));
        EXPECT_EQ(unchanged.Get(), c.GetAppointmentMap().Find(Id("Bleibt")).Get());
        std::string footprint;
        CDataAppointment stored;
        ASSERT_TRUE(StoredRow(Id("Wandert"), stored, &footprint));
        EXPECT_EQ(atoi(footprint.c_str()), c.GetAppointmentMap().Find(Id("Wandert"))->GetFootprint());
        EXPECT_EQ(4, c.GetAppointmentList().GetCount());
    }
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
                    e.movedId = "@T00";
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

// The report project last chosen lies in the directory left, or below it: the switch forgets it,
// so that the next report offers the new directory and never writes into the old one. A project
// elsewhere, also in a folder whose name merely begins like the old directory's, stays; a switch
// that does not happen changes nothing.
TEST_F(ReloadTest, SwitchOfTheDataDirectoryForgetsTheOldDirectorysReportProject)
{
    Write({Entry{"Alt"}});
    const std::string oldDir = m_strPath; // ends in a backslash
    oxtest::TempDir second("ox_second");
    m_strPath = second.Path() + "\\";
    Write({Entry{"Neu"}});
    m_strPath = oldDir;
    std::string shouted = oldDir;
    for (char& ch : shouted)
        ch = ch == '\\' ? '/' : static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    const std::string sibling = oldDir.substr(0, oldDir.size() - 1) + "2\\";
    struct Case {
        std::string project;
        bool kept;
    };
    const std::vector<Case> cases = {
        {oldDir + "Terminliste.ltd", false},
        {oldDir, false},
        {oldDir + "Listen\\Monat\\", false},
        {shouted + "Listen/", false},
        {sibling, true},
        {second.Path() + "\\Karte.ltd", true},
        {"C:\\Druck\\", true},
    };
    CDataController& c = Start();
    CAppSettings* pSettings = m_app.GetSettings();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.project);
        c.SetDataPath(oldDir.c_str());
        pSettings->m_strDefPrnPath = k.project.c_str();
        c.SetDataPath((second.Path() + "\\fehlt").c_str());
        EXPECT_EQ(k.project, std::string(pSettings->m_strDefPrnPath)) << "no switch, nothing forgotten";
        c.SetDataPath(second.Path().c_str());
        ASSERT_EQ(second.Path() + "\\", std::string(c.GetDataPath()));
        EXPECT_EQ(k.kept ? k.project : std::string(), std::string(pSettings->m_strDefPrnPath));
    }
    // The directory in use named again: no switch of directory, the project stays.
    pSettings->m_strDefPrnPath = (second.Path() + "\\Karte.ltd").c_str();
    c.SetDataPath(second.Path().c_str());
    EXPECT_EQ(second.Path() + "\\Karte.ltd", std::string(pSettings->m_strDefPrnPath));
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
        "Fehlercode: 33\\n(Lesefehler in der Indexdatei)",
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

// The collections of scripts, the status pane and the views count the map less its moved rows
// (the postponement copies). Deleting an entry takes its copy out of the map with it, and a copy
// can be deleted alone: the count is the user's entries at once, not only after the next pass.
TEST_F(ReloadTest, TheCountWithoutMovedRowsFollowsDeletionsAtOnce)
{
    const char* const kinds[] = {"Termin", "Aufgabe"};
    for (const bool bTodo : {false, true}) {
        const std::string kind = kinds[bTodo];
        std::vector<Entry> entries;
        for (const char* pszSubject : {" Ziel", " bleibt", " Zweites Ziel"}) {
            Entry e{kind + pszSubject};
            e.todo = bTodo;
            entries.push_back(e);
        }
        Write(entries);
        std::vector<Entry> copies;
        for (const char* pszTarget : {" Ziel", " Zweites Ziel"}) {
            Entry copy{"Kopie von " + kind + pszTarget};
            copy.todo = bTodo;
            copy.movedId = IdText(Id(kind + pszTarget));
            copy.status = "C";
            copies.push_back(copy);
        }
        Write(copies);
    }
    CDataController& c = Start();
    for (const bool bTodo : {false, true}) {
        const std::string kind = kinds[bTodo];
        SCOPED_TRACE(kind);
        CItemMap& map = bTodo ? c.GetTaskMap() : c.GetAppointmentMap();
        auto moved = [&] { return bTodo ? c.GetMovedTaskCount() : c.GetMovedAppointmentCount(); };
        auto count = [&] { return (long)map.GetCount() - moved(); };
        auto remove = [&](const std::string& subject) {
            const std::string strId = IdText(Id(subject));
            return bTodo ? c.DeleteTask(strId.c_str(), FALSE) : c.DeleteAppointment(strId.c_str(), FALSE);
        };
        ASSERT_EQ(3, count());
        EXPECT_EQ(2, moved());
        // the entry and its copy
        ASSERT_EQ(1, remove(kind + " Ziel"));
        EXPECT_EQ(2, count());
        EXPECT_EQ(1, moved());
        // a copy alone
        ASSERT_EQ(1, remove("Kopie von " + kind + " Zweites Ziel"));
        EXPECT_EQ(2, count());
        EXPECT_EQ(0, moved());
        // the next pass finds the same
        c.ResetFileTime(bTodo);
        ASSERT_TRUE(RunUpdatePass());
        EXPECT_EQ(2, count());
        EXPECT_EQ((std::set<std::string>{kind + " bleibt", kind + " Zweites Ziel"}), MapSubjects(map));
    }
}

// The incremental pass reads the records held in blocks, each block as it was when the pass
// first needed it. A row that another station moves into the filter user's part after its block
// was read comes up in the key order with the record of before, which names the other user: the
// row as the file holds it now decides, and the pass goes on through the rest of the part (it
// does not take the row for the end of the part and drop the entries after it).
TEST_F(ReloadTest, ARowMovedIntoTheUsersPartAfterItsBlockWasReadDoesNotEndThePart)
{
    MoveARowIntoTheUsersPartDuringThePass();
}

// The to-do pass's filter lets the first row after the user's part through, whatever its type,
// so that the walk ends there. An appointment of the user that another station moves to the start
// of the next user's part after its block was read comes up there with its record of before (the
// user's, an appointment): the row as the file holds it now decides, and it ends the part instead
// of being taken for a to-do.
TEST_F(ReloadTest, AnAppointmentMovedAfterTheUsersPartIsNoToDo)
{
    // More to-dos than one engine call of the pass reads: the walk reaches the end of the part
    // in a later call, after the move. The appointment is the file's first row.
    const int kTodos = 300;
    std::vector<Entry> rows{Entry{"Termin von Anna"}};
    for (int i = 0; i < kTodos; ++i) {
        Entry e{"T" + std::to_string(i)};
        e.todo = true;
        e.startTime = 480 + 2 * i;
        rows.push_back(e);
    }
    Entry later{"Aufgabe von Bert"};
    later.user = kOtherUser;
    later.todo = true;
    later.start = later.end = "2005-06-01";
    rows.push_back(later);
    Write(rows);
    CDataController& c = Start();
    ASSERT_EQ(kTodos, c.GetTaskMap().GetCount());
    ASSERT_EQ(1, c.GetAppointmentMap().GetCount());

    // At the first to-do the pass takes (its first call has read its rows and the block with
    // every row), the appointment goes to Bert, before his to-do in the key order.
    bool bMoved = false;
    c.SetPassReadHook([&](long nRecNo) {
        if (!bMoved && nRecNo > 1) {
            bMoved = true;
            Change("Termin von Anna", [](CDataAppointment& r) {
                r.m_strUser = kOtherUser;
                r.m_pattern.m_nPatternStart = r.m_pattern.m_nPatternEnd = 10;
            });
        }
        return TRUE;
    });
    c.ResetFileTime(TRUE);
    ASSERT_TRUE(RunUpdatePass());
    c.SetPassReadHook(nullptr);
    ASSERT_TRUE(bMoved);
    EXPECT_FALSE(c.GetTaskMap().Find(Id("Termin von Anna"))) << "the moved appointment taken for a to-do";
    EXPECT_EQ(kTodos, c.GetTaskMap().GetCount());
    EXPECT_EQ(kTodos, c.GetTaskList().GetCount());
}

// The same with one row a slice and no gap between slices, as a slow machine reads: the walk
// meets the moved row once more at its new key. Each entry is listed once.
TEST_F(ReloadTest, ARowTheWalkMeetsTwiceIsListedOnce)
{
    m_timings.nSliceRows = 1;
    m_timings.dwSliceMs = 1;
    m_timings.dwSliceGapMs = 0;
    MoveARowIntoTheUsersPartDuringThePass();
}

// Each add and delete of the timer library stops a polling job's thread and starts a new one: a
// script's reload (ReloadAll) that deleted and registered the timers of some 31,000 entries with
// the job polling froze the program for minutes. Every way the maps are loaded anew changes the
// timers with the job's polling held, and holds it once: no timer is deleted or registered while
// the job polls (the recording library's calls, read as the job's state), polling stops once and
// runs again at the end.
TEST_F(ReloadTest, EveryReloadChangesTheTimersWithThePollingHeld)
{
    std::vector<Entry> entries = Entries();
    for (int n = 0; n < 20; ++n) {
        Entry e{"Erinnert " + std::to_string(n)};
        e.remind = true;
        e.todo = n % 4 == 0;
        entries.push_back(e);
    }
    Write(entries);
    const struct {
        const char* what;
        std::function<void(CDataController&)> reload;
    } cases[] = {
        {"a script's reload (ReloadAll)", [](CDataController& c) { c.ReloadAll(); }},
        {"the switch to the same data directory", [&](CDataController& c) { c.SetDataPath(m_strPath.c_str()); }},
        {"a filter change (every user)", [](CDataController& c) { c.SetFilterUser(""); }},
        {"the update thread's load of an emptied map",
         [&](CDataController& c) {
             c.GetAppointmentMap().DeleteAllValues();
             c.GetDayIndex().DeleteAllValues();
             c.ResetFileTime(FALSE);
             ASSERT_TRUE(RunUpdatePass());
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CDataController& c = Start();
        ASSERT_TRUE(c.IsPolling());
        m_timers.Clear();
        k.reload(c);
        bool bPolling = true;
        int nStops = 0, nStarts = 0, nChanges = 0, nChangesWhilePolling = 0;
        for (const std::string& call : m_timers.Calls()) {
            if (call.rfind("StopPolling ", 0) == 0) {
                bPolling = false;
                ++nStops;
            } else if (call.rfind("StartPolling ", 0) == 0) {
                bPolling = true;
                ++nStarts;
            } else if (call.rfind("Delete ", 0) == 0 || call.rfind("Add", 0) == 0) {
                ++nChanges;
                if (bPolling)
                    ++nChangesWhilePolling;
            }
        }
        EXPECT_GE(nChanges, 10) << "the reload changed the entries' timers";
        EXPECT_EQ(0, nChangesWhilePolling) << "timers deleted or registered while the job polled, of " << nChanges;
        EXPECT_EQ(1, nStops);
        EXPECT_EQ(1, nStarts);
        EXPECT_TRUE(bPolling) << "the job polls again";
        EXPECT_TRUE(c.IsPolling());
        m_controller.reset();
    }
}
