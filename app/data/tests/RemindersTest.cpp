// The data controller's reminder results on a data directory of the test's own: acknowledging,
// postponing (the entry's new status and the postponement copy, checked in the stored rows),
// rewriting a copy, moving by a span, storing the next occurrence and postponing every open
// reminder window, with the timer calls each makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CDateValue.h"
#include "CTestReminderWindow.h"
#include "CTimerLibrary.h"
#include "ControllerPeer.h"
#include "ControllerTestKit.h"
#include "DataStrings.h"

namespace {

using namespace controllertest;

class RemindersTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        m_app.m_frame.MakeWindow();
    }

    CDataAppointment Stored(long nId)
    {
        CDataAppointment record;
        EXPECT_TRUE(StoredRow(nId, record)) << nId;
        return record;
    }

    // The stored rows that are not the ids given.
    std::vector<long> OtherRows(const std::vector<long>& known)
    {
        std::vector<long> others;
        for (const auto& row : StoredRows())
            if (std::find(known.begin(), known.end(), row.first) == known.end())
                others.push_back(row.first);
        return others;
    }

    // Postpones the stored entry's reminder by the minutes (no copy to reuse): the id of the one
    // postponement copy beside the rows known, 0 when the postponement failed or wrote no single copy.
    long PostponeToNewCopy(CDataController& c, long nId, int nMinutes, const std::vector<long>& known)
    {
        if (!c.PostponeReminder(IdText(nId).c_str(), Stored(nId), COleDateTimeSpan(0, 0, nMinutes, 0), 0))
            return 0;
        const std::vector<long> copies = OtherRows(known);
        return copies.size() == 1 ? copies[0] : 0;
    }

    // The calls about the id.
    std::vector<std::string> CallsOf(long nId)
    {
        std::vector<std::string> calls;
        const std::string id = " " + std::to_string(nId);
        for (const std::string& call : m_timers.Calls()) {
            const size_t at = call.find(id);
            if (at != std::string::npos && (at + id.size() == call.size() || call[at + id.size()] == ' '))
                calls.push_back(call);
        }
        return calls;
    }

    // The registrations among the calls.
    static std::vector<std::string> AddsOf(const std::vector<std::string>& calls)
    {
        std::vector<std::string> adds;
        for (const std::string& call : calls)
            if (call.rfind("Add", 0) == 0)
                adds.push_back(call);
        return adds;
    }

    // A reminded daily series from 01.03.2005 to 20.03.2005.
    static Entry RemindedSeries(const char* pszSubject)
    {
        Entry series{pszSubject};
        series.remind = true;
        series.series = true;
        series.start = "2005-03-01";
        series.end = "2005-03-20";
        series.pattern = Daily(1);
        return series;
    }

    // Minutes since the start of 1900 of the day serial and minute.
    static long long Minutes(long nDay, int nMinute) { return (long long)nDay * 1440 + nMinute; }

    static long long MinutesOf(const COleDateTime& time)
    {
        return Minutes(CDateValue(time).GetDaySerial(), time.GetHour() * 60 + time.GetMinute());
    }
};

} // namespace

// The row of a reminder that falls due: read (1), or gone (0: nothing reminds of it, and no box
// says so, whether failures are reported or not).
TEST_F(RemindersTest, ADueReminderOfARowThatIsGoneRemindsOfNothing)
{
    Entry single{"Zahnarzt"};
    single.remind = true;
    Write({single});
    const long nId = Id("Zahnarzt");
    CDataController& c = Start();

    struct Case {
        const char* pszWhat;
        long nId;
        BOOL bReportFailure;
        int nRead;
    };
    const Case cases[] = {
        {"a row read", nId, TRUE, 1},
        {"a row that is gone", nId + 1000, TRUE, 0},
        {"a row that is gone, tried again", nId + 1000, FALSE, 0},
    };
    for (const Case& k : cases) {
        m_log.Clear();
        CDataAppointment record;
        long nShown = 0, nFired = 0;
        EXPECT_EQ(k.nRead, c.ReadDueReminder(k.nId, record, nShown, nFired, k.bReportFailure)) << k.pszWhat;
        EXPECT_EQ(std::vector<std::string>{}, BoxTexts()) << k.pszWhat;
        if (k.nRead == 1)
            EXPECT_EQ("Zahnarzt", std::string(record.m_strSubject)) << k.pszWhat;
    }
}

// Acknowledging: STATUS "N" in the stored row, REMIND cleared for single entries only, the timer
// deleted; the remove-only mode and id 0 touch no row; an id in neither map still loses its timer.
TEST_F(RemindersTest, Acknowledge)
{
    Entry single{"Einzeln"};
    single.remind = true;
    Entry series{"Serie"};
    series.remind = true;
    series.series = true;
    series.end = "2005-03-20";
    series.pattern = Daily(1);
    Entry todo{"Aufgabe"};
    todo.todo = true;
    todo.remind = true;
    Write({single, series, todo});
    CDataController& c = Start();

    struct Case {
        const char* name;
        const char* subject;
        BOOL removeOnly;
        const char* status;
        bool remind;
    };
    const Case cases[] = {
        {"single: acknowledged, reminder off", "Einzeln", FALSE, "N", false},
        {"series: acknowledged, reminder kept", "Serie", FALSE, "N", true},
        {"to-do", "Aufgabe", FALSE, "N", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m_timers.Clear();
        const long nId = Id(k.subject);
        EXPECT_EQ(1, c.AcknowledgeReminder(nId, k.removeOnly));
        const CDataAppointment stored = Stored(nId);
        EXPECT_EQ(k.status, std::string(stored.m_strStatus));
        EXPECT_EQ(k.remind, stored.m_bRemind != FALSE);
        EXPECT_EQ((std::vector<std::string>{"Delete 7 " + std::to_string(nId)}), m_timers.Calls());
    }
    EXPECT_EQ(0, *c.GetBusyCounter());
    EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());

    // Only the timer, or nothing at all.
    Entry other{"Anderes"};
    other.remind = true;
    Write({other});
    m_timers.Clear();
    EXPECT_EQ(1, c.AcknowledgeReminder(Id("Anderes"), TRUE));
    EXPECT_EQ("", std::string(Stored(Id("Anderes")).m_strStatus)) << "the row stays as it was";
    EXPECT_EQ(1, c.AcknowledgeReminder(0, FALSE));
    // Not loaded yet: in neither map.
    EXPECT_EQ(1, c.AcknowledgeReminder(Id("Anderes"), FALSE));
    EXPECT_EQ("", std::string(Stored(Id("Anderes")).m_strStatus));
    EXPECT_EQ((std::vector<std::string>{"Delete 7 " + std::to_string(Id("Anderes")),
                                        "Delete 7 " + std::to_string(Id("Anderes"))}),
              m_timers.Calls());
}

// What is answered is the due the reminder showed: the row as it fell due (ReadDueReminder's
// fired row) goes with the acknowledgement and the next occurrence. A row that falls due otherwise
// since (another station moved it, gave it another start time, lead time or pattern) keeps its
// reminder and its timer, and its next occurrence; a change that leaves the due as it was (the
// subject, the end time, the next occurrence stored) does not stand in the way.
TEST_F(RemindersTest, OnlyTheDueThatFellIsAnswered)
{
    struct Case {
        const char* name;
        bool series;
        std::function<void(CDataAppointment&)> change;
        bool answered;
    };
    const Case cases[] = {
        {"moved to the next day", false,
         [](CDataAppointment& r) { r.m_pattern.m_nPatternStart = r.m_pattern.m_nPatternEnd = r.m_pattern.m_nPatternStart + 1; },
         false},
        {"another start time", false, [](CDataAppointment& r) { r.m_pattern.m_nStartTime += 60; }, false},
        {"another lead time", false, [](CDataAppointment& r) { r.m_nRemindSpan = 30; }, false},
        {"another subject and end time", false,
         [](CDataAppointment& r) {
             r.m_strSubject = "Anders";
             r.m_pattern.m_nEndTime = 700;
         },
         true},
        {"a series every other day", true, [](CDataAppointment& r) { r.m_pattern.m_nDailyInterval = 2; }, false},
        {"a series with a later last day", true, [](CDataAppointment& r) { r.m_pattern.m_nPatternEnd += 10; }, false},
        {"a series' next occurrence stored meanwhile", true,
         [](CDataAppointment& r) { r.m_dtNextOccurrence = CDateValue(Day("2005-03-05"), 0); }, true},
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        Entry e = cases[i].series ? RemindedSeries("") : Entry{""};
        e.subject = "F" + std::to_string(i);
        e.remind = true;
        e.lead = 15;
        entries.push_back(e);
    }
    Write(entries);
    CDataController& c = Start();
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        const std::string subject = "F" + std::to_string(i);
        const long nId = Id(subject);
        CDataAppointment shown, fired;
        long nShown = 0, nFired = 0;
        ASSERT_EQ(1, c.ReadDueReminder(nId, shown, nShown, nFired, TRUE, &fired));
        Change(subject, k.change);
        m_timers.Clear();
        if (k.series) {
            EXPECT_EQ(k.answered, c.SetNextOccurrence(nId, CDateValue(Day("2005-03-10"), 540), &fired) != FALSE);
            const COleDateTime next = Stored(nId).m_dtNextOccurrence;
            if (k.answered)
                EXPECT_EQ("2005-03-10", DayText(CDateValue(next).GetDaySerial()));
            else
                EXPECT_NE(COleDateTime::valid, next.GetStatus()) << "the row's own next occurrence stays";
            m_timers.Clear();
        }
        EXPECT_EQ(1, c.AcknowledgeReminder(nId, FALSE, &fired));
        const CDataAppointment stored = Stored(nId);
        EXPECT_EQ(k.answered ? "N" : "", std::string(stored.m_strStatus));
        EXPECT_EQ(!(k.answered && !k.series), stored.m_bRemind != FALSE);
        const std::vector<std::string> deletes = {"Delete 7 " + std::to_string(nId)};
        EXPECT_EQ(k.answered ? deletes : std::vector<std::string>(), m_timers.Calls()) << "the timer of a changed row stays";
    }
    EXPECT_EQ(0, *c.GetBusyCounter());
    EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());
}

// A postponement copy carries the reminder of its entry (STATUS "D", REMIND kept): acknowledging
// the copy acknowledges the entry as its own reminder would be, so a single appointment or to-do
// keeps no bell; a series keeps reminding of its later occurrences (its row and timer untouched);
// an entry moved since has a reminder of its own, which stays.
TEST_F(RemindersTest, AcknowledgingAPostponementCopyAcknowledgesItsEntry)
{
    struct Case {
        const char* name;
        Entry entry;
        bool movedSince;
        const char* entryStatus;
        bool entryRemind;
    };
    Entry single{"Zahnarzt"};
    single.remind = true;
    const Entry series = RemindedSeries("Jour fixe");
    Entry todo{"Bericht"};
    todo.todo = true;
    todo.remind = true;
    const Case cases[] = {
        {"single appointment", single, false, "N", false},
        {"to-do", todo, false, "N", false},
        {"series", series, false, "D", true},
        {"single appointment moved since", single, true, "C", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m_controller.reset();
        m_dir = std::make_unique<oxtest::TempDir>("reminders");
        m_strPath = m_dir->Path() + "\\";
        Write({k.entry});
        const long nId = Id(k.entry.subject);
        CDataController& c = Start();
        const long nCopy = PostponeToNewCopy(c, nId, 15, {nId});
        ASSERT_NE(0, nCopy);
        ASSERT_TRUE(RunUpdatePass());
        if (k.movedSince)
            ASSERT_TRUE(c.MoveItemBySpan(IdText(nId).c_str(), Stored(nId), COleDateTimeSpan(0, 1, 0, 0)));
        m_timers.Clear();

        EXPECT_EQ(1, c.AcknowledgeReminder(nCopy, FALSE));
        const CDataAppointment copy = Stored(nCopy);
        EXPECT_EQ("N", std::string(copy.m_strStatus));
        EXPECT_FALSE(copy.m_bRemind);
        const CDataAppointment entry = Stored(nId);
        EXPECT_EQ(k.entryStatus, std::string(entry.m_strStatus));
        EXPECT_EQ(k.entryRemind, entry.m_bRemind != FALSE);
        const std::vector<std::string> entryCalls = CallsOf(nId);
        EXPECT_EQ(0, std::count_if(entryCalls.begin(), entryCalls.end(),
                                   [](const std::string& call) { return call.rfind("Add", 0) == 0; }))
            << "no timer comes for the entry";
        if (std::string(k.entryStatus) != "N")
            EXPECT_TRUE(entryCalls.empty()) << "the entry's own timer stays";
        EXPECT_EQ(0, *c.GetBusyCounter());
        EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());
    }
}

// A row another station holds is not acknowledged: 0, and the timer stays.
TEST_F(RemindersTest, AcknowledgeRowHeldElsewhere)
{
    Entry single{"Einzeln"};
    single.remind = true;
    Write({single});
    CDataController& c = Start();
    CTerminTable other(m_session.get(), FALSE);
    ASSERT_NE(DB_OPEN_FAILED, other.OpenMain(m_strPath.c_str(), 0, 0));
    CTerminRecordBuffer held(&other);
    held.AttachFields();
    ASSERT_EQ(0, held.LockAndRead(other.FindRecordById(IdText(Id("Einzeln")).c_str())));
    m_timers.Clear();
    EXPECT_EQ(0, c.AcknowledgeReminder(Id("Einzeln"), FALSE));
    EXPECT_TRUE(m_timers.Calls().empty());
    held.UnlockRecord();
    EXPECT_EQ("", std::string(Stored(Id("Einzeln")).m_strStatus));
    EXPECT_EQ(0, *c.GetBusyCounter());
    EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());
}

// Postponing a single appointment by 15 minutes: the entry gets STATUS "D" and loses its timer;
// a new row, the copy, carries the reminder (MOVERECID = the id, STATUS "C", lead 0, start now +
// 15 minutes) and gets its fixed timer; the copy is in the map but not listed and on no day.
// Postponing the copy again rewrites that row.
TEST_F(RemindersTest, PostponeSingleAppointment)
{
    Entry single{"Zahnarzt"};
    single.remind = true;
    single.lead = 15;
    Write({single});
    const long nId = Id("Zahnarzt");
    CDataController& c = Start();
    m_timers.Clear();

    const CDataAppointment reminder = Stored(nId);
    const long long nBefore = MinutesOf(COleDateTime::GetCurrentTime());
    ASSERT_TRUE(c.PostponeReminder(IdText(nId).c_str(), reminder, COleDateTimeSpan(0, 0, 15, 0), 0));
    const long long nAfter = MinutesOf(COleDateTime::GetCurrentTime());
    ASSERT_TRUE(RunUpdatePass());

    EXPECT_EQ("D", std::string(Stored(nId).m_strStatus));
    const std::vector<long> copies = OtherRows({nId});
    ASSERT_EQ(1u, copies.size());
    const long nCopy = copies[0];
    CDataAppointment copy = Stored(nCopy);
    EXPECT_EQ(nId, atol(copy.m_strMovedRecordId));
    EXPECT_EQ("C", std::string(copy.m_strStatus));
    EXPECT_EQ(0, copy.m_nRemindSpan);
    EXPECT_FALSE(copy.m_bSeries);
    EXPECT_TRUE(copy.m_bRemind);
    EXPECT_EQ("Zahnarzt", std::string(copy.m_strSubject));
    const long long nDue = Minutes(copy.m_pattern.m_nPatternStart, copy.m_pattern.m_nStartTime);
    EXPECT_GE(nDue, nBefore + 15);
    EXPECT_LE(nDue, nAfter + 15);

    // The entry has no timer any more; the copy has its fixed one.
    const std::vector<std::string> entryCalls = CallsOf(nId);
    ASSERT_FALSE(entryCalls.empty());
    EXPECT_EQ(0u, std::count_if(entryCalls.begin(), entryCalls.end(),
                                [](const std::string& call) { return call.rfind("Add", 0) == 0; }));
    const std::vector<std::string> newCopyCalls = CallsOf(nCopy);
    EXPECT_EQ((std::vector<std::string>{"AddFixed 7 " +
                                        TimerDateText(CDateValue(copy.m_pattern.m_nPatternStart,
                                                                 copy.m_pattern.m_nStartTime)) +
                                        " " + std::to_string(nCopy) + " 0"}),
              AddsOf(newCopyCalls));
    ASSERT_FALSE(newCopyCalls.empty());
    EXPECT_EQ(0u, newCopyCalls.back().rfind("AddFixed", 0));
    EXPECT_TRUE(c.GetAppointmentMap().Find(nCopy));
    EXPECT_EQ((std::vector<std::string>{"Zahnarzt"}), ListSubjects(c.GetAppointmentList()));
    EXPECT_TRUE(c.GetDayIndex().GetDaysOf(nCopy).empty());
    EXPECT_EQ(1, c.GetMovedAppointmentCount());
    EXPECT_EQ(0, *c.GetBusyCounter());
    EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());

    // The copy's own reminder postponed by 30 minutes: the same row, a later start.
    m_timers.Clear();
    ASSERT_TRUE(c.PostponeReminder(IdText(nId).c_str(), copy, COleDateTimeSpan(0, 0, 30, 0), nCopy));
    ASSERT_TRUE(RunUpdatePass());
    EXPECT_EQ((std::vector<long>{nCopy}), OtherRows({nId})) << "no second copy";
    const CDataAppointment rewritten = Stored(nCopy);
    EXPECT_GE(Minutes(rewritten.m_pattern.m_nPatternStart, rewritten.m_pattern.m_nStartTime), nBefore + 30);
    EXPECT_EQ(nId, atol(rewritten.m_strMovedRecordId));
    EXPECT_EQ("C", std::string(rewritten.m_strStatus));
    const std::vector<std::string> copyCalls = CallsOf(nCopy);
    ASSERT_FALSE(copyCalls.empty());
    EXPECT_EQ(0u, copyCalls.back().rfind("AddFixed", 0)) << "the rewritten copy has its timer again";
}

// The reminder window's answer holds the controller busy while it postpones (the main frame does),
// so the update pass the postponement wakes passes the table over. The copy's timer is set all the
// same before the answer is done: the reminder comes at its minute, not when the update thread
// next wakes on its own (up to its interval later).
TEST_F(RemindersTest, APostponedReminderHasItsTimerWhenTheAnswerIsDone)
{
    Entry single{"Zahnarzt"};
    single.remind = true;
    Write({single});
    const long nId = Id("Zahnarzt");
    CDataController& c = Start();
    m_timers.Clear();

    const LONG nCycles = c.GetUpdateCycles();
    c.EnterBusy();
    ASSERT_TRUE(c.PostponeReminder(IdText(nId).c_str(), Stored(nId), COleDateTimeSpan(0, 0, 1, 0), 0));
    // the wake-up the postponement asked for ends, passing over the busy tables
    const DWORD dwStart = GetTickCount();
    while (c.GetUpdateCycles() == nCycles && GetTickCount() - dwStart < oxtest::Scaled(30000))
        Sleep(1);
    EXPECT_NE(nCycles, c.GetUpdateCycles()) << "the postponement woke the update thread";
    c.LeaveBusy();

    const std::vector<long> copies = OtherRows({nId});
    ASSERT_EQ(1u, copies.size());
    const CDataAppointment copy = Stored(copies[0]);
    EXPECT_EQ((std::vector<std::string>{"AddFixed 7 " +
                                        TimerDateText(CDateValue(copy.m_pattern.m_nPatternStart,
                                                                 copy.m_pattern.m_nStartTime)) +
                                        " " + std::to_string(copies[0]) + " 0"}),
              AddsOf(CallsOf(copies[0])));
    EXPECT_TRUE(c.GetAppointmentMap().Find(copies[0]));
    EXPECT_TRUE(c.GetDayIndex().GetDaysOf(copies[0]).empty());
    EXPECT_EQ(0, *c.GetBusyCounter());
}

// The copy that fired is held by another station (which may be postponing the same reminder): the
// postponement fails with message 40062 and appends no second copy beside it; the copy and the
// entry stay as they were. Once the row is free the same postponement rewrites that copy.
TEST_F(RemindersTest, PostponingACopyHeldElsewhereAddsNoSecondCopy)
{
    Entry single{"Zahnarzt"};
    single.remind = true;
    Write({single});
    const long nId = Id("Zahnarzt");
    CDataController& c = Start();
    const long nCopy = PostponeToNewCopy(c, nId, 15, {nId});
    ASSERT_NE(0, nCopy);
    const CDataAppointment copy = Stored(nCopy);

    CTerminTable other(m_session.get(), FALSE);
    ASSERT_NE(DB_OPEN_FAILED, other.OpenMain(m_strPath.c_str(), 0, 0));
    CTerminRecordBuffer held(&other);
    held.AttachFields();
    ASSERT_EQ(0, held.LockAndRead(other.FindRecordById(IdText(nCopy).c_str())));
    m_log.Clear();
    EXPECT_FALSE(c.PostponeReminder(IdText(nId).c_str(), copy, COleDateTimeSpan(0, 0, 30, 0), nCopy));
    const std::vector<std::string> texts = BoxTexts();
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), ResourceText(IDS_POSTPONE_FAILED)));
    EXPECT_EQ((std::vector<long>{nCopy}), OtherRows({nId})) << "no second copy";
    const CDataAppointment kept = Stored(nCopy);
    EXPECT_EQ(copy.m_pattern.m_nPatternStart, kept.m_pattern.m_nPatternStart);
    EXPECT_EQ(copy.m_pattern.m_nStartTime, kept.m_pattern.m_nStartTime);
    EXPECT_EQ(0, *c.GetBusyCounter());
    EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());

    held.UnlockRecord();
    ASSERT_TRUE(c.PostponeReminder(IdText(nId).c_str(), copy, COleDateTimeSpan(0, 0, 30, 0), nCopy));
    EXPECT_EQ((std::vector<long>{nCopy}), OtherRows({nId}));
    const CDataAppointment rewritten = Stored(nCopy);
    EXPECT_GT(Minutes(rewritten.m_pattern.m_nPatternStart, rewritten.m_pattern.m_nStartTime),
              Minutes(copy.m_pattern.m_nPatternStart, copy.m_pattern.m_nStartTime));
}

// Both stations show the reminder of one entry; the other station postpones it first. This
// station's window still has the entry as it was: its postponement fails with message 40062 and
// adds no second copy (the other station's copy reminds here too).
TEST_F(RemindersTest, AReminderPostponedByTheOtherStationIsNotPostponedTwice)
{
    Entry single{"Zahnarzt"};
    single.remind = true;
    Write({single});
    const long nId = Id("Zahnarzt");
    CDataController& c = Start();
    const CDataAppointment shown = Stored(nId);
    datatest::ControllerPeer peer(m_strPath, kUser);
    ASSERT_EQ("ready", peer.Greeting());
    ASSERT_EQ("ok", peer.Run("postpone " + std::to_string(nId) + " 15"));
    const std::vector<long> copies = OtherRows({nId});
    ASSERT_EQ(1u, copies.size());

    m_log.Clear();
    EXPECT_FALSE(c.PostponeReminder(IdText(nId).c_str(), shown, COleDateTimeSpan(0, 0, 30, 0), 0));
    const std::vector<std::string> texts = BoxTexts();
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), ResourceText(IDS_POSTPONE_FAILED)));
    EXPECT_EQ(copies, OtherRows({nId})) << "no second copy";
    EXPECT_EQ("D", std::string(Stored(nId).m_strStatus));
    EXPECT_EQ(0, *c.GetBusyCounter());
}

// A series keeps reminding of its later occurrences: its timer is not deleted, its STATUS "D"
// keeps its reminder active, and its copy is a single row. A to-do's copy is due (pattern end)
// at now + span. A copy id whose row is gone gives a new row instead.
TEST_F(RemindersTest, PostponeSeriesAndTodo)
{
    const Entry series = RemindedSeries("Serie");
    Entry todo{"Aufgabe"};
    todo.todo = true;
    todo.remind = true;
    todo.end = "2005-03-10";
    Write({series, todo});
    CDataController& c = Start();
    m_timers.Clear();

    const long nSeries = Id("Serie");
    ASSERT_TRUE(c.PostponeReminder(IdText(nSeries).c_str(), Stored(nSeries), COleDateTimeSpan(0, 1, 0, 0), 0));
    EXPECT_EQ("D", std::string(Stored(nSeries).m_strStatus));
    // The save registers the series again with its timer (status "D" keeps a series reminding).
    const std::vector<std::string> seriesCalls = CallsOf(nSeries);
    ASSERT_FALSE(seriesCalls.empty());
    EXPECT_EQ(0u, seriesCalls.back().rfind("AddCyclicDay", 0));
    const std::vector<long> seriesCopies = OtherRows({nSeries, Id("Aufgabe")});
    ASSERT_EQ(1u, seriesCopies.size());
    const CDataAppointment seriesCopy = Stored(seriesCopies[0]);
    EXPECT_FALSE(seriesCopy.m_bSeries);
    EXPECT_EQ(nSeries, atol(seriesCopy.m_strMovedRecordId));

    const long nTodo = Id("Aufgabe");
    const long long nBefore = MinutesOf(COleDateTime::GetCurrentTime());
    // A copy id that names no row: a new row.
    ASSERT_TRUE(c.PostponeReminder(IdText(nTodo).c_str(), Stored(nTodo), COleDateTimeSpan(1, 0, 0, 0), 99));
    const std::vector<long> todoCopies = OtherRows({nSeries, nTodo, seriesCopies[0]});
    ASSERT_EQ(1u, todoCopies.size());
    const CDataAppointment todoCopy = Stored(todoCopies[0]);
    EXPECT_TRUE(todoCopy.m_bTodo);
    EXPECT_EQ("C", std::string(todoCopy.m_strStatus));
    EXPECT_GE(Minutes(todoCopy.m_pattern.m_nPatternEnd, todoCopy.m_pattern.m_nStartTime), nBefore + 1440);
    EXPECT_EQ("D", std::string(Stored(nTodo).m_strStatus));

    // An entry that is gone: nothing written.
    const size_t nRows = StoredRows().size();
    EXPECT_FALSE(c.PostponeReminder(IdText(12345).c_str(), Stored(nTodo), COleDateTimeSpan(0, 0, 5, 0), 0));
    EXPECT_EQ(nRows, StoredRows().size());
    EXPECT_EQ(0, *c.GetBusyCounter());
    EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());
}

// A postponement that cannot be carried out loses no reminder: the copy cannot be written (the
// table's write fails: the controller's copy hook), or another station holds the entry's own row
// (stations lock row n at byte 1,000,000,000 + n of the table file), so the entry cannot be marked
// after its copy was written. Either way PostponeReminder answers FALSE after message 40062, the
// entry keeps its status and its timer, and no row carries a second reminder (a copy written
// before the entry's save failed is deleted again); no other row is left behind, not even a blank
// one.
TEST_F(RemindersTest, APostponementThatFailsLeavesTheEntryAndItsTimer)
{
    struct Case {
        const char* what;
        bool lockEntry;
    };
    const Case cases[] = {{"the copy cannot be written", false}, {"the entry cannot be marked", true}};
    Entry single{"Zahnarzt"};
    single.remind = true;
    single.lead = 15;
    Write({single});
    const long nId = Id("Zahnarzt");
    CDataController& c = Start();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        m_timers.Clear();
        m_log.Clear();
        const std::string strTable = m_strPath + "OX4.DBE";
        HANDLE hOther = CreateFileA(strTable.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                    OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, hOther);
        BYTE header[8] = {};
        DWORD nRead = 0;
        ASSERT_TRUE(ReadFile(hOther, header, sizeof header, &nRead, NULL) && nRead == sizeof header);
        const DWORD nRows = header[4] | header[5] << 8 | header[6] << 16 | (DWORD)header[7] << 24;
        ASSERT_GE(nRows, 1u);
        const ULONGLONG nLockAt = 1000000000ULL + 1;
        OVERLAPPED at = {};
        at.Offset = (DWORD)nLockAt;
        at.OffsetHigh = (DWORD)(nLockAt >> 32);
        if (test.lockEntry)
            ASSERT_TRUE(LockFileEx(hOther, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
        else
            c.SetCopyWriteHook([](const CDataAppointment&) { return FALSE; });

        const BOOL bPostponed = c.PostponeReminder(IdText(nId).c_str(), Stored(nId), COleDateTimeSpan(0, 0, 15, 0), 0);
        c.SetCopyWriteHook(nullptr);
        if (test.lockEntry)
            UnlockFileEx(hOther, 0, 1, 0, &at);
        CloseHandle(hOther);
        EXPECT_FALSE(bPostponed);
        const std::vector<std::string> texts = BoxTexts();
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), ResourceText(IDS_POSTPONE_FAILED)));

        EXPECT_EQ("", std::string(Stored(nId).m_strStatus)) << "the entry is not marked postponed";
        for (const auto& row : StoredRows())
            EXPECT_EQ(nId, row.first) << "a row with record id " << row.first;
        ASSERT_TRUE(RunUpdatePass());
        for (const std::string& call : CallsOf(nId))
            EXPECT_NE(0u, call.rfind("Delete", 0)) << "the entry keeps its timer: " << call;
        EXPECT_TRUE(c.GetAppointmentMap().Find(nId));
        EXPECT_EQ(0, c.GetMovedAppointmentCount());
        EXPECT_EQ(0, *c.GetBusyCounter());
        EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());
    }
    // With the locks gone, the same postponement succeeds.
    ASSERT_TRUE(c.PostponeReminder(IdText(nId).c_str(), Stored(nId), COleDateTimeSpan(0, 0, 15, 0), 0));
    EXPECT_EQ("D", std::string(Stored(nId).m_strStatus));
    EXPECT_EQ(1u, OtherRows({nId, 0}).size());
}

// Moving by a span: an appointment keeps its duration up to 23:59, a to-do's due time moves; the
// moved entry gets STATUS "C", its new day and its new timer.
TEST_F(RemindersTest, MoveBySpan)
{
    struct Case {
        const char* name;
        Entry entry;
        COleDateTimeSpan span;
        const char* day;
        int start;
        int end;
    };
    auto appointment = [](const char* subject, int start, int end) {
        Entry e{subject};
        e.remind = true;
        e.startTime = start;
        e.endTime = end;
        return e;
    };
    Entry todo{"Aufgabe"};
    todo.todo = true;
    todo.remind = true;
    todo.end = "2005-03-10";
    todo.startTime = 600;
    const Case cases[] = {
        {"two hours, ending at 23:30: end clamped", appointment("Spaet", 1290, 1410), COleDateTimeSpan(0, 2, 0, 0),
         "2005-03-01", 1410, 1439},
        {"past midnight: the next day", appointment("Nacht", 1380, 1410), COleDateTimeSpan(0, 2, 0, 0), "2005-03-02",
         60, 90},
        {"one day back", appointment("Frueh", 480, 540), COleDateTimeSpan(-1, 0, 0, 0), "2005-02-28", 480, 540},
        {"to-do: its due time", todo, COleDateTimeSpan(0, 3, 30, 0), "2005-03-10", 810, -1},
    };
    std::vector<Entry> entries;
    for (const Case& k : cases)
        entries.push_back(k.entry);
    Write(entries);
    CDataController& c = Start();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const long nId = Id(k.entry.subject);
        m_timers.Clear();
        ASSERT_TRUE(c.MoveItemBySpan(IdText(nId).c_str(), Stored(nId), k.span));
        const CDataAppointment moved = Stored(nId);
        EXPECT_EQ("C", std::string(moved.m_strStatus));
        const long nDay = k.entry.todo ? moved.m_pattern.m_nPatternEnd : moved.m_pattern.m_nPatternStart;
        EXPECT_EQ(k.day, DayText(nDay));
        EXPECT_EQ(k.start, moved.m_pattern.m_nStartTime);
        if (!k.entry.todo) {
            EXPECT_EQ(k.end, moved.m_pattern.m_nEndTime);
            EXPECT_EQ(moved.m_pattern.m_nPatternStart, moved.m_pattern.m_nPatternEnd);
            EXPECT_EQ((std::vector<std::string>{k.day}), DaysOf(k.entry.subject));
        }
        const std::vector<std::string> calls = CallsOf(nId);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ("Delete 7 " + std::to_string(nId), calls.front());
        EXPECT_EQ("AddFixed 7 " + TimerDateText(CDateValue(nDay, k.start)) + " " + std::to_string(nId) + " 0",
                  calls.back());
    }
}

// The next occurrence goes into D_NEXT_OC of the entry's row; id 0, a date that is not valid and
// an id in neither map change nothing.
TEST_F(RemindersTest, SetNextOccurrence)
{
    Entry series{"Serie"};
    series.remind = true;
    series.series = true;
    series.start = "2005-03-01";
    series.end = "2005-06-30";
    series.pattern = Daily(7);
    Entry todo{"Aufgabe"};
    todo.todo = true;
    Write({series, todo});
    CDataController& c = Start();
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    const COleDateTime next = CDateValue(Day("2005-03-15"), 0);
    EXPECT_FALSE(c.SetNextOccurrence(0, next));
    EXPECT_FALSE(c.SetNextOccurrence(Id("Serie"), invalid));
    EXPECT_FALSE(c.SetNextOccurrence(4711, next));
    EXPECT_NE(COleDateTime::valid, Stored(Id("Serie")).m_dtNextOccurrence.GetStatus());

    m_timers.Clear();
    EXPECT_TRUE(c.SetNextOccurrence(Id("Serie"), next));
    EXPECT_EQ("2005-03-15", DayText(CDateValue(Stored(Id("Serie")).m_dtNextOccurrence).GetDaySerial()));
    // The series' timer starts at its next occurrence.
    EXPECT_EQ("AddCyclicDay 7 " + std::to_string(Id("Serie")) + " 2005-03-15 09:00 2005-06-30 00:00 0 7 0",
              CallsOf(Id("Serie")).back());
    EXPECT_TRUE(c.SetNextOccurrence(Id("Aufgabe"), CDateValue(Day("2005-04-01"), 0)));
    EXPECT_EQ("2005-04-01", DayText(CDateValue(Stored(Id("Aufgabe")).m_dtNextOccurrence).GetDaySerial()));
}

// A series' date answered: its next date is the first of its pattern, on any of its days, whose
// reminder comes after the due answered (never the answered weekday's date a week on while
// another weekday comes first), never earlier than a later date the row holds, and the last date
// answered acknowledges the series (only when asked: "Schließen").
TEST_F(RemindersTest, ASeriesDateAnsweredStoresTheSeriesNextDateOnAnyOfItsDays)
{
    auto weekly = [](const char* pszSubject, const char* pszStart, const char* pszEnd, const char* pszDays,
                     const char* pszNext, int nLead) {
        Entry e{pszSubject};
        e.remind = true;
        e.series = true;
        e.start = pszStart;
        e.end = pszEnd;
        e.startTime = 2; // 00:02
        e.lead = nLead;
        e.nextOccurrence = pszNext;
        e.pattern = Weekly(1, pszDays);
        return e;
    };
    struct Case {
        Entry entry;
        COleDateTime answered;
        BOOL bAcknowledgeLast;
        const char* next;   // D_NEXT_OC after the answer ("" null)
        const char* status; // STATUS after the answer
    } cases[] = {
        // 2005-03-01 is a Tuesday; Tuesday 00:02 answered at 00:02:40: Wednesday comes first
        {weekly("TueWed", "2005-03-01", "2005-06-30", "0011000", nullptr, 0), COleDateTime(2005, 3, 1, 0, 2, 40),
         TRUE, "2005-03-02", ""},
        // the reminder a day before: Tuesday's reminder (Monday 00:02) answered; Wednesday's comes
        // on Tuesday 00:02
        {weekly("TueWedLead", "2005-03-01", "2005-06-30", "0011000", nullptr, 1440), COleDateTime(2005, 2, 28, 0, 3, 0),
         TRUE, "2005-03-02", ""},
        // Friday 4 March answered, Saturday next
        {weekly("FriSat", "2005-03-01", "2005-06-30", "0000011", nullptr, 0), COleDateTime(2005, 3, 4, 8, 0, 0), TRUE,
         "2005-03-05", ""},
        // a window that stood for a week of dates: the first date after the last of them
        {weekly("Caught", "2005-03-01", "2005-06-30", "0011000", nullptr, 0), COleDateTime(2005, 3, 9, 0, 3, 0), TRUE,
         "2005-03-15", ""},
        // another station's later date stays
        {weekly("Later", "2005-03-01", "2005-06-30", "0011000", "2005-03-08", 0), COleDateTime(2005, 3, 1, 0, 3, 0),
         TRUE, "2005-03-08", ""},
        // the last week: Tuesday's timer ended without a signal; Wednesday, the last date, next
        {weekly("LastWeek", "2005-02-22", "2005-03-02", "0011000", nullptr, 0), COleDateTime(2005, 3, 1, 0, 3, 0), TRUE,
         "2005-03-02", ""},
        // the last date closed: acknowledged; postponed or opened: nothing stored
        {weekly("LastClosed", "2005-02-22", "2005-03-02", "0011000", "2005-03-02", 0), COleDateTime(2005, 3, 2, 0, 3, 0),
         TRUE, "2005-03-02", "N"},
        {weekly("LastEdited", "2005-02-22", "2005-03-02", "0011000", "2005-03-02", 0), COleDateTime(2005, 3, 2, 0, 3, 0),
         FALSE, "2005-03-02", ""},
    };
    std::vector<Entry> entries;
    for (const Case& k : cases)
        entries.push_back(k.entry);
    Write(entries);
    CDataController& c = Start();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.entry.subject);
        const long nId = Id(k.entry.subject.c_str());
        EXPECT_TRUE(c.SettleSeriesDate(nId, k.answered, k.bAcknowledgeLast));
        const CDataAppointment stored = Stored(nId);
        EXPECT_EQ(k.next, stored.m_dtNextOccurrence.GetStatus() == COleDateTime::valid
                              ? DayText(CDateValue(stored.m_dtNextOccurrence).GetDaySerial())
                              : std::string());
        EXPECT_EQ(k.status, std::string(stored.m_strStatus));
    }
    EXPECT_FALSE(c.SettleSeriesDate(4711, COleDateTime(2005, 3, 1, 0, 3, 0), TRUE)) << "no entry";
}

// The timer reports a series' next time as its reminder's due time (a yearly series by date as
// the occurrence). The row keeps the occurrence's day, and the timer starts again from it: where
// the lead reaches back over midnight, the due time's day would make the timer start at the
// occurrence just reminded, and its reminder would come again.
TEST_F(RemindersTest, TheNextOccurrenceIsStoredAsTheOccurrencesDay)
{
    struct Case {
        const char* name;
        int startTime, lead;
        std::function<void(CDataSerienTermin&)> pattern;
        COleDateTime reported;
        const char* stored;
        const char* timerStart;
    };
    const Case cases[] = {
        {"daily at 00:01, two minutes before", 1, 2, Daily(1), COleDateTime(2005, 3, 14, 23, 59, 0), "2005-03-15",
         "2005-03-15 00:01"},
        {"weekly at 10:00, a day before", 600, 1440, Weekly(1, "0010000"), COleDateTime(2005, 3, 14, 10, 0, 0),
         "2005-03-15", "2005-03-15 10:00"},
        {"daily at 09:00, a quarter before", 540, 15, Daily(1), COleDateTime(2005, 3, 15, 8, 45, 0), "2005-03-15",
         "2005-03-15 09:00"},
        {"yearly by date, a day before: the occurrence itself", 480, 1440, YearlyByDate(12, 25),
         COleDateTime(2005, 12, 25, 8, 0, 0), "2005-12-25", "2005-12-25 08:00"},
        {"the last Monday of May, a day before", 480, 1440, YearlyByWeekday(5, 5, 2), COleDateTime(2006, 5, 28, 8, 0, 0),
         "2006-05-29", "2006-05-29 08:00"},
    };
    std::vector<Entry> entries;
    for (const Case& k : cases) {
        Entry e{k.name};
        e.remind = true;
        e.series = true;
        e.start = "2005-01-01";
        e.end = "2009-12-31";
        e.startTime = k.startTime;
        e.endTime = std::min(k.startTime + 30, 1439);
        e.lead = k.lead;
        e.pattern = k.pattern;
        entries.push_back(e);
    }
    Write(entries);
    CDataController& c = Start();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const long nId = Id(k.name);
        m_timers.Clear();
        EXPECT_TRUE(c.SetNextOccurrence(nId, k.reported));
        EXPECT_EQ(k.stored, DayText(CDateValue(Stored(nId).m_dtNextOccurrence).GetDaySerial()));
        const std::vector<std::string> calls = CallsOf(nId);
        ASSERT_FALSE(calls.empty());
        EXPECT_NE(std::string::npos, calls.back().find(" " + std::to_string(nId) + " " + k.timerStart + " "))
            << calls.back();
    }
}

// Postponing every open single reminder window: each by its own span, the windows of the
// reminders postponed go, the timer job's polling stops meanwhile and a progress dialog runs.
// Without windows nothing happens; a reminder whose entry is gone keeps its window and gives
// message 40062.
TEST_F(RemindersTest, PostponeEveryOpenReminder)
{
    Entry first{"Erster"};
    first.remind = true;
    Entry second{"Zweiter"};
    second.remind = true;
    second.todo = true;
    Entry series = RemindedSeries("Serie");
    Write({first, second, series});
    CDataController& c = Start();
    EXPECT_EQ(0, c.PostponeReminders()) << "no window open";
    EXPECT_TRUE(m_log.Records("AbortDlgStart").empty());

    CTestReminderWindow::Journal& journal = m_app.m_dialogs.m_reminderJournal;
    auto open = [&](long nId, int nMinutes) {
        CDataAppointment record;
        if (nId != 4711)
            record = Stored(nId);
        auto* pWindow = new CTestReminderWindow(nId, record, &journal);
        pWindow->m_span = COleDateTimeSpan(0, 0, nMinutes, 0);
        c.GetReminderWindows().SetAt((DWORD)nId, pWindow);
        return pWindow;
    };
    open(Id("Erster"), 10);
    open(Id("Zweiter"), 20);
    // a series' window that stood for its dates up to 5 March, 09:00
    open(Id("Serie"), 30)->m_dtDue = COleDateTime(2005, 3, 5, 9, 0, 10);
    m_timers.Clear();
    const long long nBefore = MinutesOf(COleDateTime::GetCurrentTime());
    EXPECT_EQ(1, c.PostponeReminders());
    EXPECT_TRUE(c.GetReminderWindows().IsEmpty());
    // in either order (the windows' map is keyed by the ids, which are drawn at random)
    std::vector<std::string> expected{"delete " + std::to_string(Id("Erster")),
                                      "delete " + std::to_string(Id("Zweiter")),
                                      "delete " + std::to_string(Id("Serie"))};
    std::sort(expected.begin(), expected.end());
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(expected, journal);
    const std::vector<std::string> calls = m_timers.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ("StopPolling 7", calls.front());
    EXPECT_EQ("StartPolling 7", calls.back());
    EXPECT_EQ("D", std::string(Stored(Id("Erster")).m_strStatus));
    EXPECT_NE(COleDateTime::valid, Stored(Id("Zweiter")).m_dtNextOccurrence.GetStatus()) << "no series";
    // the series' dates up to the one its window stood for are answered
    EXPECT_EQ("2005-03-06", DayText(CDateValue(Stored(Id("Serie")).m_dtNextOccurrence).GetDaySerial()));
    std::vector<long long> dues;
    for (long nCopy : OtherRows({Id("Erster"), Id("Zweiter"), Id("Serie")})) {
        const CDataAppointment copy = Stored(nCopy);
        dues.push_back(Minutes(copy.m_bTodo ? copy.m_pattern.m_nPatternEnd : copy.m_pattern.m_nPatternStart,
                               copy.m_pattern.m_nStartTime) -
                       nBefore);
    }
    std::sort(dues.begin(), dues.end());
    ASSERT_EQ(3u, dues.size());
    EXPECT_TRUE(dues[0] >= 10 && dues[0] <= 11) << dues[0];
    EXPECT_TRUE(dues[1] >= 20 && dues[1] <= 21) << dues[1];
    EXPECT_TRUE(dues[2] >= 30 && dues[2] <= 31) << dues[2];
    const auto progress = m_log.Records("AbortDlgStart");
    ASSERT_EQ(1u, progress.size());
    EXPECT_EQ(ResourceText(IDS_POSTPONING_REMINDERS), progress[0].size() > 2 ? progress[0][2] : "");
    EXPECT_TRUE(Boxes().empty());

    // An entry that is no longer there: its window stays, and the user is told.
    journal.clear();
    open(4711, 5);
    EXPECT_EQ(0, c.PostponeReminders());
    EXPECT_EQ(1, c.GetReminderWindows().GetCount());
    EXPECT_TRUE(journal.empty());
    const auto boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(ResourceText(IDS_POSTPONE_FAILED), boxes.back().size() > 2 ? boxes.back()[2] : "");
    EXPECT_EQ(0, *c.GetBusyCounter());
    EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());
}

// "Alle Erinnerungen verschieben..." while a postponed reminder is shown again (its window shows
// the entry, STATUS "D", and names the copy that fired): the reminder is postponed over that copy,
// as from its own window, not refused as one postponed meanwhile.
TEST_F(RemindersTest, PostponeEveryOpenReminderPostponesAPostponedOneOverItsCopy)
{
    Entry single{"Zahnarzt"};
    single.remind = true;
    Write({single});
    const long nId = Id("Zahnarzt");
    CDataController& c = Start();
    const long nCopy = PostponeToNewCopy(c, nId, 5, {nId});
    ASSERT_NE(0, nCopy);
    ASSERT_TRUE(RunUpdatePass());
    const CDataAppointment before = Stored(nCopy);

    auto* pWindow = new CTestReminderWindow(nId, Stored(nId), &m_app.m_dialogs.m_reminderJournal);
    pWindow->m_span = COleDateTimeSpan(0, 0, 30, 0);
    pWindow->m_nFiredId = nCopy;
    c.GetReminderWindows().SetAt((DWORD)nId, pWindow);
    m_log.Clear();
    EXPECT_EQ(1, c.PostponeReminders());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(c.GetReminderWindows().IsEmpty());
    EXPECT_EQ((std::vector<long>{nCopy}), OtherRows({nId})) << "no second copy";
    const CDataAppointment after = Stored(nCopy);
    EXPECT_EQ("C", std::string(after.m_strStatus));
    EXPECT_GE(Minutes(after.m_pattern.m_nPatternStart, after.m_pattern.m_nStartTime),
              Minutes(before.m_pattern.m_nPatternStart, before.m_pattern.m_nStartTime) + 25);
    EXPECT_EQ("D", std::string(Stored(nId).m_strStatus));
}

namespace {

// The timer library itself, with a wait of the test's own before the first delete asked for once
// it is armed (on the calling thread).
class CDeleteWaitTimers : public CTimerLibrary {
public:
    int Delete(long lJob, long lId) override
    {
        if (std::function<void()> wait = std::exchange(m_beforeFirstDelete, nullptr))
            wait();
        return CTimerLibrary::Delete(lJob, lId);
    }

    std::function<void()> m_beforeFirstDelete;
};

// The reminders with the timer library itself (VL32T1.dll), polling every second: the signals
// reach the frame double's window as the program's frame gets them.
class DueSignalsTest : public RemindersTest {
protected:
    void SetUp() override
    {
        RemindersTest::SetUp();
        SetEnvironmentVariableA("OX_TEST_TIMER_POLL", "1");
    }

    void TearDown() override
    {
        RemindersTest::TearDown();
        SetEnvironmentVariableA("OX_TEST_TIMER_POLL", NULL);
    }

    CDataController& StartWithTheLibrary()
    {
        m_controller = std::make_unique<CDataController>(m_strPath.c_str(), kUser, CTimerLibrary::GetDefault(),
                                                         &m_timings);
        return *m_controller;
    }

    // An entry whose start (a to-do: due time) lies the minutes from the current minute.
    Entry At(const std::string& subject, int nMinutes)
    {
        const COleDateTime now = COleDateTime::GetCurrentTime();
        const COleDateTime minute(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), 0);
        const CDateValue when(minute + COleDateTimeSpan(0, 0, nMinutes, 0));
        m_days.push_back(DayText(when.GetDaySerial()));
        Entry e{subject};
        e.start = e.end = m_days.back().c_str();
        e.startTime = when.GetHour() * 60 + when.GetMinute();
        e.remind = true;
        return e;
    }

    // The due signals of each id so far, after the frame's window has taken what was sent to it.
    std::map<long, int> DueSignals()
    {
        m_app.m_frame.PumpMessages();
        std::map<long, int> dues;
        for (const auto& message : m_app.m_frame.m_messages)
            if (message.nMsg == CDataMainFrame::msgDue)
                ++dues[(long)message.lParam];
        return dues;
    }

    // Pumps until every id of the set has had its due signal, at most 15 s, then two sweeps more
    // (a signal that should not come would come by then).
    std::map<long, int> DueSignalsOf(const std::set<long>& ids)
    {
        const DWORD dwStart = GetTickCount();
        for (;;) {
            const std::map<long, int> dues = DueSignals();
            bool bAll = true;
            for (long nId : ids)
                bAll = bAll && dues.count(nId) > 0;
            if (bAll || GetTickCount() - dwStart > oxtest::Scaled(15000))
                break;
            MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
        }
        const DWORD dwSettle = GetTickCount();
        while (GetTickCount() - dwSettle < 2500)
            MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
        return DueSignals();
    }

    // The texts the entries' dates point to (a list: they stay where they are).
    std::list<std::string> m_days;
    // The library with a wait before a delete (the controller is gone before it, in TearDown).
    CDeleteWaitTimers m_deleteWait;
};

} // namespace

// A reminder that is due or past due when its entry is registered (at the start, or by a pass
// that finds another station's new row) signals once at the next sweep; one that is due later,
// acknowledged or without a reminder does not signal. An acknowledged reminder does not signal
// again when its row is loaded again.
TEST_F(DueSignalsTest, DueAndPastDueRemindersSignalOnceWhenRegistered)
{
    struct Case {
        const char* subject;
        int nMinutes;
        int nDue;
        std::function<void(Entry&)> adjust;
    };
    const Case atStart[] = {
        {"VorEinerMinute", -1, 1, nullptr},
        {"Jetzt", 0, 1, nullptr},
        {"VorEinemMonat", -30 * 1440, 1, nullptr},
        {"VorlaufVorbei", 10, 1, [](Entry& e) { e.lead = 15; }},
        {"AufgabeFaellig", -1, 1, [](Entry& e) { e.todo = true; }},
        {"InZweiMinuten", 2, 0, nullptr},
        {"Quittiert", -1, 0, [](Entry& e) {
             e.status = "N";
             e.remind = false;
         }},
        {"OhneErinnerung", -1, 0, [](Entry& e) { e.remind = false; }},
        {"AndererBenutzer", -1, 0, [](Entry& e) { e.user = kOtherUser; }},
    };
    std::vector<Entry> entries;
    for (const Case& test : atStart) {
        entries.push_back(At(test.subject, test.nMinutes));
        if (test.adjust)
            test.adjust(entries.back());
    }
    Write(entries);
    CDataController& c = StartWithTheLibrary();

    std::set<long> expected;
    for (const Case& test : atStart)
        if (test.nDue > 0)
            expected.insert(Id(test.subject));
    std::map<long, int> dues = DueSignalsOf(expected);
    for (const Case& test : atStart)
        EXPECT_EQ(test.nDue, dues[Id(test.subject)]) << test.subject;

    // Another station's postponement copy, due in the current minute, found by a pass after that
    // minute may have ended; and another station's new to-do due a minute ago.
    Entry copy = At("Kopie", 0);
    copy.movedId = IdText(Id("InZweiMinuten"));
    copy.status = "C";
    Entry todo = At("NeueAufgabe", -1);
    todo.todo = true;
    Write({copy, todo});
    c.ReloadNow();
    dues = DueSignalsOf({Id("Kopie"), Id("NeueAufgabe")});
    EXPECT_EQ(1, dues[Id("Kopie")]);
    EXPECT_EQ(1, dues[Id("NeueAufgabe")]);
    for (const Case& test : atStart)
        EXPECT_EQ(test.nDue, dues[Id(test.subject)]) << test.subject << " after the pass";

    // Acknowledged, then loaded again (another station changes the row): no further signal.
    EXPECT_EQ(1, c.AcknowledgeReminder(Id("VorEinerMinute"), FALSE));
    {
        CTerminTable table(m_session.get(), FALSE);
        table.SetUserName(kOtherUser);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        ASSERT_EQ(0, row.LockAndRead(table.FindRecordById(IdText(Id("VorEinerMinute")).c_str())));
        row.SetFieldValue("ORT", "Anderswo");
        ASSERT_EQ(0, row.WriteRecord());
    }
    c.ReloadNow();
    dues = DueSignalsOf({});
    EXPECT_EQ(1, dues[Id("VorEinerMinute")]);
}

// The first load's timers can fall due before the program's main window exists. Their signals
// are held until the frame takes them, in their order: a due signal that was dropped while its
// finished signal came through would acknowledge a reminder nobody saw. Signals after the
// delivery go to the window at once.
TEST_F(DueSignalsTest, SignalsBeforeTheMainWindowWaitForIt)
{
    m_app.m_frame.DropWindow();
    Entry series = At("Serie", -1);
    series.series = true;
    series.pattern = Daily(1);
    m_days.push_back(DayText(Day(series.start) + 30));
    series.end = m_days.back().c_str();
    Write({At("Einzeln", -1), series, At("Spaeter", 120)});
    CDataController& c = StartWithTheLibrary();
    const long nSingle = Id("Einzeln"), nSeries = Id("Serie");

    // due and finished for the single entry, due and the next occurrence for the series
    ASSERT_TRUE(oxtest::WaitUntil([&] { return c.HeldTimerSignalCount() >= 4; }, 15000))
        << c.HeldTimerSignalCount() << " signals held";
    m_app.m_frame.MakeWindow();
    c.DeliverHeldTimerSignals();
    EXPECT_EQ(0u, c.HeldTimerSignalCount());
    m_app.m_frame.PumpMessages();
    auto sequence = [&](long nId) {
        std::vector<UINT> messages;
        for (const auto& message : m_app.m_frame.m_messages)
            if ((long)message.lParam == nId)
                messages.push_back(message.nMsg);
        return messages;
    };
    EXPECT_EQ((std::vector<UINT>{CDataMainFrame::msgDue, CDataMainFrame::msgFinished}), sequence(nSingle));
    EXPECT_EQ((std::vector<UINT>{CDataMainFrame::msgDue, CDataMainFrame::msgNextScheduled}), sequence(nSeries));
    EXPECT_TRUE(sequence(Id("Spaeter")).empty());
    COleDateTime due;
    EXPECT_TRUE(c.LookupDueTime(nSeries, due));

    // A reminder that falls due now reaches the window without another delivery.
    Write({At("Danach", -1)});
    c.ReloadNow();
    EXPECT_EQ(1, DueSignalsOf({Id("Danach")})[Id("Danach")]);
    EXPECT_EQ(0u, c.HeldTimerSignalCount());
}

// Another station (a process of its own) saves a to-do due in the current minute and postpones an
// appointment's reminder by 0 minutes. This controller's next update pass finds both rows by the
// table's changed file time: the to-do enters the to-do map, the copy the appointment map, and
// each signals once; the entry the copy was made for does not. Each id reads back from the table
// of its map.
TEST_F(DueSignalsTest, AnotherStationsToDoAndPostponementSignalHere)
{
    Write({At("Vorhanden", 120)});
    CDataController& c = StartWithTheLibrary();
    datatest::ControllerPeer peer(m_strPath, kUser);
    ASSERT_EQ("ready", peer.Greeting());

    const Entry now = At("Jetzt", 0);
    const long nTodo = peer.RunNumber("todo Rueckruf " + std::to_string(Day(now.start)) + " " +
                                      std::to_string(now.startTime));
    ASSERT_GT(nTodo, 0);
    const long nEntry = peer.RunNumber("new Umzug " + std::to_string(Day(now.start) + 30) + " 600");
    ASSERT_GT(nEntry, 0);
    ASSERT_EQ("ok", peer.Run("postpone " + std::to_string(nEntry) + " 0"));
    std::vector<long> copies;
    for (const auto& row : StoredRows()) {
        CDataAppointment stored;
        if (StoredRow(row.first, stored) && atol(stored.m_strMovedRecordId) == nEntry)
            copies.push_back(row.first);
    }
    ASSERT_EQ(1u, copies.size());
    const long nCopy = copies[0];

    ASSERT_TRUE(RunUpdatePass());
    EXPECT_TRUE(c.GetTaskMap().Find(nTodo));
    EXPECT_TRUE(c.GetAppointmentMap().Find(nCopy));
    std::map<long, int> dues = DueSignalsOf({nTodo, nCopy});
    EXPECT_EQ(1, dues[nTodo]);
    EXPECT_EQ(1, dues[nCopy]);
    EXPECT_EQ(0, dues[nEntry]);
    EXPECT_EQ(0, dues[Id("Vorhanden")]);

    CDataAppointment record;
    BOOL bTodo = FALSE;
    ASSERT_TRUE(c.ReadEntryOfId(nTodo, record, bTodo));
    EXPECT_TRUE(bTodo);
    EXPECT_EQ("Rueckruf", std::string(record.m_strSubject));
    ASSERT_TRUE(c.ReadEntryOfId(nCopy, record, bTodo));
    EXPECT_FALSE(bTodo);
    EXPECT_EQ(nEntry, atol(record.m_strMovedRecordId));
    EXPECT_FALSE(c.ReadEntryOfId(12345, record, bTodo));
}

// A reminder that falls due while a script's reload (ReloadAll) deletes the timers, before its
// own timer has gone: the job's polling is held from the first delete to the end of the load, so
// the reminder is signalled once, after the load, by its timer registered anew (its due has
// passed then). With the job polling, its sweep during the deletes signalled it, and the timer
// registered anew signalled it again. The wait before the first delete is the span of the reload
// in which the reminder falls due and the job would sweep (polling every second).
TEST_F(DueSignalsTest, AReminderDueWhileAReloadDeletesTheTimersComesOnce)
{
    // The next whole minute, or the one after when that is too close (the start may take a while
    // on a busy machine): the due falls in the reload, not before it.
    const int nMinutes = COleDateTime::GetCurrentTime().GetSecond() <= 45 ? 1 : 2;
    Entry todo = At("Aufgabe", 120);
    todo.todo = true;
    Write({At("Faellig", nMinutes), At("Spaeter", 120), todo});
    const long nId = Id("Faellig");
    CDataAppointment stored;
    ASSERT_TRUE(StoredRow(nId, stored));
    const COleDateTime due = CDateValue(stored.m_pattern.m_nPatternStart, stored.m_pattern.m_nStartTime);
    m_controller = std::make_unique<CDataController>(m_strPath.c_str(), kUser, &m_deleteWait, &m_timings);
    CDataController& c = *m_controller;
    ASSERT_GT(due, COleDateTime::GetCurrentTime()) << "the reminder falls due after the start";
    EXPECT_EQ(0, DueSignals()[nId]) << "before the reload";

    bool bWaited = false;
    m_deleteWait.m_beforeFirstDelete = [&] {
        bWaited = true;
        while (COleDateTime::GetCurrentTime() < due + COleDateTimeSpan(0, 0, 0, 3))
            Sleep(50);
    };
    c.ReloadAll();
    ASSERT_TRUE(bWaited);
    std::map<long, int> dues = DueSignalsOf({nId});
    EXPECT_EQ(1, dues[nId]) << "due signals of the reminder that fell due in the reload";
    EXPECT_EQ(0, dues[Id("Spaeter")]);
    EXPECT_TRUE(c.IsPolling());
}
