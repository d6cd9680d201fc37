// Two stations on one data directory: this test's data controller and another one in a process of
// its own (data_controller_probe). The other station's changes, additions and deletions reach this
// controller's maps, day index and timers with its next pass, also a change within the same
// 2-second step of the file time; a row the other station holds cannot be edited, saved or
// deleted here; a row being edited here is locked before it is read, and stays locked while its
// dialog is open, whatever the update thread and the views read meanwhile.
#include <gtest/gtest.h>

#include "TestKit.h"

#include <algorithm>
#include <functional>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "CDateValue.h"
#include "ControllerPeer.h"
#include "ControllerTestKit.h"
#include "DataStrings.h"

namespace {

using namespace controllertest;

std::string Text(UINT nId)
{
    CString strText;
    strText.LoadString(nId);
    return (LPCTSTR)strText;
}

class StationsTest : public ControllerTest {
protected:
    std::unique_ptr<datatest::ControllerPeer> Peer()
    {
        auto peer = std::make_unique<datatest::ControllerPeer>(m_strPath, kUser);
        EXPECT_EQ("ready", peer->Greeting());
        return peer;
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : Boxes())
            texts.push_back(box.size() > 2 ? box[2] : "");
        return texts;
    }

    static CScriptedDialogs::Step Edit(std::function<void(CDataAppointment&)> edit, int nResult = IDOK)
    {
        CScriptedDialogs::Step step;
        step.kind = CScriptedDialogs::appointment;
        step.nResult = nResult;
        step.editRecord = edit;
        return step;
    }

    // The row of the id when the table holds it marked deleted, read through a table instance of
    // the test's own.
    bool DeletedRow(long nId, CDataAppointment& record)
    {
        CTerminTable table(m_session.get(), FALSE);
        if (table.OpenMain(m_strPath.c_str(), 0, 0) == DB_OPEN_FAILED ||
            table.CDbTable::FindInOrder(CTerminTable::kOrderRecordId, "RECORDID", IdText(nId).c_str()) !=
                DB_FIND_DELETED)
            return false;
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        if (row.ReadRecord((long)table.GetRecNo()) != 0)
            return false;
        row.GetAppointment(record);
        return row.IsRowDeleted() != FALSE;
    }

    std::string Cmd(const char* format, long nId, const char* rest = "")
    {
        char szLine[128];
        snprintf(szLine, sizeof szLine, format, nId, rest);
        return szLine;
    }
};

} // namespace

// The other station edits, deletes and adds; this controller sees each change after its next pass
// (ReloadNow): the changed entry's old key leaves the map and its day, its timer is deleted and set
// again; the deleted entry's key, days and timer go; the new entry comes with its timer.
TEST_F(StationsTest, ChangesOfTheOtherStationReachThisOne)
{
    Entry a{"Arzt"};
    a.remind = true;
    Entry b{"Besuch"};
    b.remind = true;
    b.start = b.end = "2005-03-02";
    Write({a, b, Entry{"Bleibt"}});
    CDataController& c = Start();
    auto peer = Peer();
    const long nArzt = Id("Arzt"), nBesuch = Id("Besuch");
    const std::string sArzt = std::to_string(nArzt), sBesuch = std::to_string(nBesuch);

    EXPECT_EQ("ok", peer->Run(Cmd("change %ld Arzttermin %s", nArzt, std::to_string(Day("2005-03-08")).c_str())));
    EXPECT_EQ("ok", peer->Run(Cmd("delete %ld%s", nBesuch)));
    const long nNeu = peer->RunNumber("new Neu " + std::to_string(Day("2005-03-09")) + " 720");
    ASSERT_GT(nNeu, 0);
    m_timers.Clear();
    c.ReloadNow();

    std::vector<std::string> calls = m_timers.Calls();
    std::sort(calls.begin(), calls.end());
    std::vector<std::string> expected = {"AddFixed 7 2005-03-08 09:00 " + sArzt + " 0", "Delete 7 " + sArzt,
                                         "Delete 7 " + sBesuch,
                                         "AddFixed 7 2005-03-09 12:00 " + std::to_string(nNeu) + " 0"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, calls);
    const CItemVersionRef key = c.GetAppointmentMap().Find(nArzt);
    ASSERT_TRUE(key);
    EXPECT_EQ(1, key->GetFootprint());
    EXPECT_EQ((std::vector<std::string>{"2005-03-08"}), DaysOf("Arzt"));
    EXPECT_FALSE(c.GetAppointmentMap().Find(nBesuch));
    EXPECT_TRUE(DaysOf("Besuch").empty());
    EXPECT_EQ((std::vector<long>{Day("2005-03-09")}), c.GetDayIndex().GetDaysOf(nNeu));
    EXPECT_EQ(3, c.GetAppointmentMap().GetCount());
    m_ids["Neu"] = nNeu;
    EXPECT_EQ((std::vector<std::string>{"Bleibt", "Arzt", "Neu"}), ListSubjects(c.GetAppointmentList()))
        << "the list in the order of the filter's index (day, time)";

    // A pass over the unchanged file reads nothing and changes nothing.
    m_timers.Clear();
    ASSERT_TRUE(RunUpdatePass());
    EXPECT_TRUE(m_timers.Calls().empty());
}

// A change the other station makes within the same 2-second step of the file time that this
// controller's last pass saw is found by the next pass all the same.
TEST_F(StationsTest, ChangeWithinTheSameTwoSecondStep)
{
    Write({Entry{"Arzt"}});
    CDataController& c = Start();
    auto peer = Peer();
    const long nId = Id("Arzt");
    bool sameStep = false;
    for (int attempt = 0; attempt < 10 && !sameStep; ++attempt) {
        // Waits until a new 2-second step has just begun, so that the pass and the change fall into
        // it.
        SYSTEMTIME now;
        do {
            GetSystemTime(&now);
            Sleep(5);
        } while (now.wSecond % 2 != 0 || now.wMilliseconds > 300);
        c.ReloadNow();
        const long nBefore = peer->RunNumber("filetime");
        const std::string change = "Arzt" + std::to_string(attempt) + " " + std::to_string(Day("2005-03-01"));
        ASSERT_EQ("ok", peer->Run(Cmd("change %ld %s", nId, change.c_str())));
        const long nAfter = peer->RunNumber("filetime");
        sameStep = nBefore == nAfter;
        m_timers.Clear();
        ASSERT_TRUE(RunUpdatePass());
        CDataAppointment stored;
        std::string footprint;
        ASSERT_TRUE(StoredRow(nId, stored, &footprint));
        const CItemVersionRef key = c.GetAppointmentMap().Find(nId);
        ASSERT_TRUE(key);
        EXPECT_EQ(atoi(footprint.c_str()), key->GetFootprint()) << "attempt " << attempt;
        EXPECT_EQ((std::vector<std::string>{"Delete 7 " + std::to_string(nId)}), m_timers.Calls());
    }
    EXPECT_TRUE(sameStep) << "no change fell into the step of the pass before it";
}

// A row the other station holds: the edit, the save and the delete here report it and change
// nothing.
TEST_F(StationsTest, RowHeldByTheOtherStation)
{
    Write({Entry{"Arzt"}});
    CDataController& c = Start();
    m_app.m_frame.MakeWindow();
    auto peer = Peer();
    const long nId = Id("Arzt");
    ASSERT_EQ("ok", peer->Run(Cmd("hold %ld%s", nId)));

    EXPECT_EQ(0, c.EditAppointment(IdText(nId).c_str()));
    EXPECT_TRUE(m_app.m_dialogs.m_calls.empty()) << "no dialog opened";
    EXPECT_EQ((std::vector<std::string>{Text(IDS_DB_RECORD_IN_USE)}), BoxTexts());

    m_log.Clear();
    CDataAppointment record = Record(Entry{"Arzt neu"});
    CString strId = IdText(nId).c_str();
    EXPECT_FALSE(c.SaveAppointment(record, strId, TRUE, TRUE));
    EXPECT_EQ((std::vector<std::string>{Text(IDS_DB_RECORD_IN_USE)}), BoxTexts());

    m_log.Clear();
    EXPECT_EQ(0, c.DeleteAppointment(IdText(nId).c_str(), FALSE));
    EXPECT_EQ((std::vector<std::string>{Text(IDS_DB_RECORD_IN_USE), Text(IDS_DELETE_ERROR)}), BoxTexts());
    EXPECT_EQ((std::vector<LPARAM>{CDataDocument::hintAppointmentDeleted}), m_app.m_document.Hints())
        << "the views are told also after a failed delete";

    CDataAppointment stored;
    std::string footprint;
    ASSERT_TRUE(StoredRow(nId, stored, &footprint));
    EXPECT_STREQ("Arzt", stored.m_strSubject);
    EXPECT_EQ(0, atoi(footprint.c_str()));
    EXPECT_TRUE(c.GetAppointmentMap().Find(nId));
    EXPECT_EQ(0, *c.GetBusyCounter());
    EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());

    // Released: the edit goes through; a cancelled one gives the row free again.
    ASSERT_EQ("ok", peer->Run("release"));
    m_app.m_dialogs.Expect(Edit(nullptr, IDCANCEL));
    EXPECT_EQ(1, c.EditAppointment(IdText(nId).c_str()));
    EXPECT_EQ("ok", peer->Run(Cmd("hold %ld%s", nId))) << "the cancelled dialog released the row";
}

// The row of an edit is locked before it is read: the other station's change either comes before
// the lock (and is in what the dialog shows and writes back) or is refused; it is never lost.
TEST_F(StationsTest, LockBeforeReadLosesNoUpdate)
{
    Entry e{"Arzt"};
    Write({e});
    CDataController& c = Start();
    auto peer = Peer();
    const long nId = Id("Arzt");
    std::string peerAnswer;
    // Right after the edit has read the row, the other station writes another field of it.
    c.SetRowReadHook([&](long) { peerAnswer = peer->Run(Cmd("place %ld %s", nId, "Raum2")); });
    m_app.m_dialogs.Expect(Edit([](CDataAppointment& r) { r.m_strSubject = "Arzt, verlegt"; }));
    EXPECT_EQ(1, c.EditAppointment(IdText(nId).c_str()));
    c.SetRowReadHook(nullptr);

    CDataAppointment stored;
    ASSERT_TRUE(StoredRow(nId, stored));
    EXPECT_STREQ("Arzt, verlegt", stored.m_strSubject);
    EXPECT_EQ("locked", peerAnswer) << "the row was locked when it was read";
    if (peerAnswer == "ok") {
        EXPECT_STREQ("Raum2", stored.m_strPlace) << "the other station's change was written over";
    }

    // The same for a save without dialog.
    c.SetRowReadHook([&](long) { peerAnswer = peer->Run(Cmd("place %ld %s", nId, "Raum3")); });
    CDataAppointment record = stored;
    record.m_strSubject = "Arzt, bestätigt";
    CString strId = IdText(nId).c_str();
    EXPECT_TRUE(c.SaveAppointment(record, strId, TRUE, FALSE));
    c.SetRowReadHook(nullptr);
    EXPECT_EQ("locked", peerAnswer);

    // A change made before the edit is what the dialog shows.
    ASSERT_EQ("ok", peer->Run(Cmd("place %ld %s", nId, "Raum4")));
    std::string shown;
    m_app.m_dialogs.Expect(Edit([&](CDataAppointment& r) { shown = (LPCTSTR)r.m_strPlace; }));
    EXPECT_EQ(1, c.EditAppointment(IdText(nId).c_str()));
    EXPECT_EQ("Raum4", shown);
}

// While the edit dialog is open, the update thread passes over the table, the views read other
// entries of the same table instance, and another entry's dialog opens and writes its row: the
// edited row stays locked all the time.
TEST_F(StationsTest, OpenDialogKeepsItsRowLocked)
{
    Write({Entry{"Arzt"}, Entry{"Besuch"}});
    CDataController& c = Start();
    auto peer = Peer();
    const long nId = Id("Arzt");
    std::string afterPass, afterRead, afterOtherDialog;
    m_app.m_dialogs.Expect(Edit([&](CDataAppointment& r) {
        c.ReloadNow();
        afterPass = peer->Run(Cmd("hold %ld%s", nId));
        CDataAppointment other;
        CTerminRecordBuffer buffer(c.GetAppointmentTable());
        EXPECT_TRUE(c.ReadAppointment(IdText(Id("Besuch")).c_str(), other, buffer));
        afterRead = peer->Run(Cmd("hold %ld%s", nId));
        m_app.m_dialogs.Expect(Edit([](CDataAppointment& o) { o.m_strPlace = "Praxis"; }));
        EXPECT_EQ(1, c.EditAppointment(IdText(Id("Besuch")).c_str()));
        afterOtherDialog = peer->Run(Cmd("hold %ld%s", nId));
        r.m_strSubject = "Arzt, gelesen";
    }));
    EXPECT_EQ(1, c.EditAppointment(IdText(nId).c_str()));
    EXPECT_EQ("locked", afterPass) << "after a pass of the update thread";
    EXPECT_EQ("locked", afterRead) << "after a view read another entry";
    EXPECT_EQ("locked", afterOtherDialog) << "after another entry's dialog wrote its row";
    CDataAppointment stored;
    ASSERT_TRUE(StoredRow(nId, stored));
    EXPECT_STREQ("Arzt, gelesen", stored.m_strSubject);
    ASSERT_TRUE(StoredRow(Id("Besuch"), stored));
    EXPECT_STREQ("Praxis", stored.m_strPlace);
    EXPECT_EQ("ok", peer->Run(Cmd("hold %ld%s", nId))) << "the row is free once the dialog has ended";
}

// The data directory switches while an entry's dialog is open: the dialog's OK writes the row of
// the directory it was opened in, and the next dialog holds and writes its row in the new one (the
// instance the first dialog held its row on belongs to the old directory and is not used again).
TEST_F(StationsTest, ADialogAfterADirectorySwitchHoldsItsRowInTheNewDirectory)
{
    Write({Entry{"Arzt"}});
    const std::string firstPath = m_strPath;
    oxtest::TempDir second("ox_second");
    m_strPath = second.Path() + "\\";
    Write({Entry{"Zahnarzt"}});
    m_strPath = firstPath;
    CDataController& c = Start();
    m_app.m_dialogs.Expect(Edit([&](CDataAppointment& r) {
        c.SetDataPath(second.Path().c_str());
        r.m_strSubject = "Arzt, verlegt";
    }));
    EXPECT_EQ(1, c.EditAppointment(IdText(Id("Arzt")).c_str()));
    CDataAppointment stored;
    ASSERT_TRUE(StoredRow(Id("Arzt"), stored));
    EXPECT_STREQ("Arzt, verlegt", stored.m_strSubject);

    m_app.m_dialogs.Expect(Edit([](CDataAppointment& r) { r.m_strSubject = "Zahnarzt, verlegt"; }));
    m_log.Clear();
    EXPECT_EQ(1, c.EditAppointment(IdText(Id("Zahnarzt")).c_str()));
    EXPECT_TRUE(BoxTexts().empty());
    m_strPath = second.Path() + "\\";
    ASSERT_TRUE(StoredRow(Id("Zahnarzt"), stored));
    EXPECT_STREQ("Zahnarzt, verlegt", stored.m_strSubject);
    m_controller.reset();
}

// Should the dialog's lock be lost all the same (here: every lock of the program released while
// the dialog is open), what the other station did meanwhile is not overwritten by the OK: a
// change of another field is kept beside the dialog's, and the footprint counts both writes; a
// change of the same field to another value refuses the OK (message 40190), keeps the other
// station's value, and the entry's key takes the row as it stands; a delete refuses the OK
// (message 40074), nothing is written into the deleted row, and the entry leaves the map.
TEST_F(StationsTest, AnOkAfterALostLockKeepsWhatTheOtherStationDid)
{
    struct Case {
        const char* subject;        // of the entry
        std::function<std::string(long)> otherStation;
        int nResult;                // EditAppointment
        UINT nMessage;              // 0: none
        bool bLive;                 // the row afterwards
        const char* storedSubject;
        const char* storedPlace;
        int nFootprint;
    };
    const std::string day = std::to_string(Day("2005-03-01"));
    const Case cases[] = {
        {"Arzt", [&](long nId) { return "place " + std::to_string(nId) + " Raum2"; }, 1, 0, true, "Arzt, verlegt",
         "Raum2", 2},
        {"Zahnarzt", [&](long nId) { return "change " + std::to_string(nId) + " Zahnarzttermin " + day; }, 0,
         IDS_ENTRY_CHANGED_MEANWHILE, true, "Zahnarzttermin", "", 1},
        {"Friseur", [&](long nId) { return "delete " + std::to_string(nId); }, 0, IDS_ENTRY_GONE, false, "Friseur", "",
         0},
    };
    Write({Entry{"Arzt"}, Entry{"Zahnarzt"}, Entry{"Friseur"}});
    CDataController& c = Start();
    auto peer = Peer();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.subject);
        const long nId = Id(k.subject);
        std::string peerAnswer;
        m_app.m_dialogs.Expect(Edit([&](CDataAppointment& r) {
            c.GetAppointmentTable()->UnlockRecord(1);
            peerAnswer = peer->Run(k.otherStation(nId));
            r.m_strSubject = (std::string(k.subject) + ", verlegt").c_str();
        }));
        m_log.Clear();
        EXPECT_EQ(k.nResult, c.EditAppointment(IdText(nId).c_str()));
        EXPECT_EQ("ok", peerAnswer) << "the lock was lost";
        EXPECT_EQ(k.nMessage != 0 ? std::vector<std::string>{Text(k.nMessage)} : std::vector<std::string>{},
                  BoxTexts());
        CDataAppointment stored;
        std::string footprint;
        EXPECT_EQ(k.bLive, StoredRow(nId, stored, &footprint));
        const CItemVersionRef key = c.GetAppointmentMap().Find(nId);
        EXPECT_EQ(k.bLive, (bool)key) << "the entry's key follows the row";
        if (k.bLive) {
            EXPECT_STREQ(k.storedSubject, stored.m_strSubject);
            EXPECT_STREQ(k.storedPlace, stored.m_strPlace);
            EXPECT_EQ(k.nFootprint, atoi(footprint.c_str()));
            if (key) {
                EXPECT_EQ(k.nFootprint, key->GetFootprint());
            }
        }
    }
    CDataAppointment gone;
    ASSERT_TRUE(DeletedRow(Id("Friseur"), gone)) << "the deleted row";
    EXPECT_STREQ("Friseur", gone.m_strSubject) << "nothing written into it";
}

// This controller's passes run one after the other while the other station changes and adds
// rows: every write of the other station lands, and the pass after the last write shows every
// change (a row read during a pass is read anew at the next pass's positioning). The passes read
// in slices under the table's file lock, here as long as the slice's time allows (the whole
// table), so that the other station's saves meet them: its record locks wait a slice out, and
// none of its saves fails.
TEST_F(StationsTest, PassesWhileTheOtherStationWrites)
{
    std::vector<Entry> entries;
    for (int i = 0; i < 2500; ++i)
        entries.push_back(Entry{"Eintrag" + std::to_string(i)});
    Write(entries);
    m_timings.nSliceRows = 2500;
    CDataController& c = Start();
    ASSERT_EQ(2500, c.GetAppointmentMap().GetCount());
    auto peer = Peer();
    const LONG nSlicesBefore = c.GetLockedSlices();

    std::atomic<bool> bStop{false};
    std::atomic<int> nPasses{0};
    std::thread passes = BackToBackPasses(bStop, &nPasses);
    // The other station writes, each time after another pass of this one has begun, until these
    // passes have read a few slices under the file lock. Twelve rows are changed over and over;
    // the last version of each counts.
    std::map<long, std::pair<std::string, long>> changed;
    std::vector<long> added;
    int nWrites = 0;
    for (; nWrites < 300 && (c.GetLockedSlices() - nSlicesBefore < 4 || nWrites < 24); ++nWrites) {
        const int nPassesBefore = nPasses;
        for (DWORD dwStart = GetTickCount(); nPasses == nPassesBefore && GetTickCount() - dwStart < oxtest::Scaled(5000);)
            Sleep(1);
        const int i = nWrites / 2;
        if (nWrites % 2 == 0) {
            const long nId = Id("Eintrag" + std::to_string((i % 12) * 199));
            const std::string subject = "Neu" + std::to_string(i);
            const long nDay = Day("2005-04-01") + i % 30;
            EXPECT_EQ("ok", peer->Run(Cmd("change %ld %s", nId, (subject + " " + std::to_string(nDay)).c_str())))
                << "change " << i;
            changed[nId] = {subject, nDay};
        } else {
            const long nNew = peer->RunNumber("new Dazu" + std::to_string(i) + " " + std::to_string(Day("2005-05-01")) +
                                              " 600");
            EXPECT_GT(nNew, 0) << "addition " << i;
            added.push_back(nNew);
        }
    }
    bStop = true;
    passes.join();
    EXPECT_GE(c.GetLockedSlices() - nSlicesBefore, 4) << "the passes read under the file lock";
    // How long the other station's record locks waited (in retries) is a figure of the run, not
    // a condition of it: it depends on the machine's load. A lock never retries beyond its limit
    // (a save that ran out of retries failed, and the changes above would say so).
    const long nRetries = peer->RunNumber("retries");
    ASSERT_GE(nRetries, 0) << "the other station answered";
    const long nMostRetries = CDbTable::kRecordLockRetries;
    EXPECT_LE(nRetries, nMostRetries) << "one record lock retried more often than it may";
    RecordProperty("most_record_lock_retries", (int)nRetries);
    printf("writes: %d, passes: %d, slices: %ld, most record lock retries of the other station: %ld\n", nWrites,
           nPasses.load(), (long)(c.GetLockedSlices() - nSlicesBefore), nRetries);

    c.ReloadNow();
    EXPECT_EQ(2500 + (int)added.size(), c.GetAppointmentMap().GetCount());
    for (const auto& change : changed) {
        CDataAppointment stored;
        std::string footprint;
        ASSERT_TRUE(StoredRow(change.first, stored, &footprint));
        EXPECT_EQ(change.second.first, std::string(stored.m_strSubject));
        const CItemVersionRef key = c.GetAppointmentMap().Find(change.first);
        ASSERT_TRUE(key);
        EXPECT_EQ(atoi(footprint.c_str()), key->GetFootprint()) << change.second.first;
        EXPECT_EQ((std::vector<long>{change.second.second}), c.GetDayIndex().GetDaysOf(change.first));
    }
    for (long nId : added)
        EXPECT_TRUE(c.GetAppointmentMap().Find(nId)) << nId;
    EXPECT_TRUE(BoxTexts().empty());
}

// A slice is bounded by its time, not by the rows of one engine call: on a slow share (every row
// read under the file lock takes 3 ms, so one call of the pass's 256 rows would hold the lock for
// the better part of a second) a slice holds the file lock for its time and about one row's
// read, so that the other station's saves that meet one get in at their first retry.
TEST_F(StationsTest, ASliceOnASlowShareKeepsAWriterWaitingForASliceNotForTheTable)
{
    std::vector<Entry> entries;
    for (int i = 0; i < 600; ++i)
        entries.push_back(Entry{"Eintrag" + std::to_string(i)});
    Write(entries);
    m_timings.nSliceRows = 600;
    m_timings.dwSliceMs = 20;
    CDataController& c = Start();
    ASSERT_EQ(600, c.GetAppointmentMap().GetCount());
    // The other station writes rows by their record numbers: a look-up in the record-id index
    // would wait inside the engine for the index lock a slice holds, and its record lock would
    // then never meet a slice.
    std::vector<long> recnos;
    for (int i = 0; i < 600; ++i)
        recnos.push_back(c.GetAppointmentTable()->FindRecordById(IdText(Id("Eintrag" + std::to_string(i))).c_str()));
    c.GetAppointmentTable()->SetLockedReadHook([](long nRows) { Sleep((DWORD)(3 * nRows)); });
    auto peer = Peer();
    const LONG nSlicesBefore = c.GetLockedSlices();
    std::atomic<bool> bStop{false};
    std::thread passes = BackToBackPasses(bStop);
    int nWrites = 0;
    // Saves go on until the passes have read ten slices meanwhile (at least 20 saves); a loaded
    // machine makes the passes slower, never the test different.
    const DWORD dwStart = GetTickCount();
    for (; (nWrites < 20 || c.GetLockedSlices() - nSlicesBefore < 10) &&
           GetTickCount() - dwStart < oxtest::Scaled(120000);
         ++nWrites) {
        const long nRecNo = recnos[(size_t)((nWrites * 37) % 600)];
        EXPECT_EQ("ok", peer->Run(Cmd("placerow %ld %s", nRecNo, ("Raum" + std::to_string(nWrites)).c_str())))
            << nWrites;
    }
    bStop = true;
    passes.join();
    c.GetAppointmentTable()->SetLockedReadHook(nullptr);
    EXPECT_GE(c.GetLockedSlices() - nSlicesBefore, 10) << "the passes read under the file lock";
    // A slice holds the file lock about 23 ms (20 ms and one row), so a save that meets one gets
    // in at its first retry, 100 ms later; one more retry allows for a reader descheduled inside
    // a slice on a busy machine. A slice of 200 ms or more makes such a save retry three times
    // (its last retry) or fail; a reload holding the lock for the whole table (1.8 s) fails it.
    EXPECT_LE(peer->RunNumber("retries"), 2) << "a save waited for more than a slice";
}

// Another station killed while it runs passes (in the middle of one, most likely inside a slice
// it reads under the table's file lock, or the engine's read of a batch of rows under the index
// lock): it leaves no lock behind, so this station's saves of a changed and a new entry go
// through without a box, nothing hangs, and this station's next pass, which takes the file lock
// for its slices again, shows both.
TEST_F(StationsTest, AStationKilledDuringItsPassesLeavesNoLockBehind)
{
    const int kRows = 2000;
    std::vector<Entry> entries;
    for (int i = 0; i < kRows; ++i)
        entries.push_back(Entry{"Eintrag" + std::to_string(i)});
    Write(entries);
    CDataController& c = Start();
    ASSERT_EQ(kRows, c.GetAppointmentMap().GetCount());
    for (int round = 0; round < 3; ++round) {
        auto peer = Peer();
        // Passes follow one another without a pause, and read slices of 100 rows back to back:
        // wherever the kill lands, it is most likely inside one, and often inside a slice.
        ASSERT_EQ("ok", peer->Run("passes 100 0")) << round;
        Sleep((DWORD)(2 + 7 * round));
        peer->Kill();
        const LONG nSlicesBefore = c.GetLockedSlices();

        const long nId = Id("Eintrag" + std::to_string(round * 97));
        CDataAppointment record;
        CTerminRecordBuffer buffer(c.GetAppointmentTable());
        ASSERT_TRUE(c.ReadAppointment(IdText(nId).c_str(), record, buffer)) << round;
        record.m_strSubject.Format("Geaendert%d", round);
        CString strId = IdText(nId).c_str();
        EXPECT_TRUE(c.SaveAppointment(record, strId, TRUE, FALSE)) << round;
        CDataAppointment fresh;
        fresh.m_strUser = kUser;
        fresh.m_strSubject.Format("Neu%d", round);
        fresh.m_pattern.m_nPatternStart = fresh.m_pattern.m_nPatternEnd = Day("2005-03-02");
        CString strNew;
        EXPECT_TRUE(c.SaveAppointment(fresh, strNew, TRUE, FALSE)) << round;

        c.ReloadNow();
        EXPECT_GT(c.GetLockedSlices(), nSlicesBefore) << round << ": the file lock is free again";
        CDataAppointment stored;
        std::string footprint;
        ASSERT_TRUE(StoredRow(nId, stored, &footprint)) << round;
        EXPECT_EQ("Geaendert" + std::to_string(round), std::string(stored.m_strSubject)) << round;
        const CItemVersionRef key = c.GetAppointmentMap().Find(nId);
        ASSERT_TRUE(key) << round;
        EXPECT_EQ(atoi(footprint.c_str()), key->GetFootprint()) << round;
        EXPECT_TRUE(c.GetAppointmentMap().Find(CItemVersion::ParseNumber(strNew))) << round;
        EXPECT_EQ(kRows + round + 1, c.GetAppointmentMap().GetCount()) << round;
    }
    EXPECT_TRUE(BoxTexts().empty());
}

// The program's own waits with the test setting for the update thread's interval: without being
// woken, the update thread finds the other station's new to-do and appointment within a few of its
// intervals (the program's default would be 90 s).
TEST_F(StationsTest, TheUpdateThreadFindsTheOtherStationsRowsByItself)
{
    Write({Entry{"Vorhanden"}});
    SetEnvironmentVariableA("OX_TEST_RELOAD_INTERVAL", "200");
    m_controller = std::make_unique<CDataController>(m_strPath.c_str(), kUser, &m_timers, nullptr);
    SetEnvironmentVariableA("OX_TEST_RELOAD_INTERVAL", NULL);
    CDataController& c = *m_controller;
    auto peer = Peer();
    const long nTodo = peer->RunNumber("todo Rueckruf " + std::to_string(Day("2005-03-02")) + " 600");
    const long nEntry = peer->RunNumber("new Termin " + std::to_string(Day("2005-03-03")) + " 600");
    ASSERT_GT(nTodo, 0);
    ASSERT_GT(nEntry, 0);
    const std::string todoTimer =
        "AddFixed 7 " + TimerDateText(CDateValue(Day("2005-03-02"), 600)) + " " + std::to_string(nTodo) + " 0";
    // The pass puts the to-do into the map first and gives its timer to the job after that.
    auto TimerAdded = [&] {
        const std::vector<std::string> calls = m_timers.Calls();
        return std::find(calls.begin(), calls.end(), todoTimer) != calls.end();
    };
    oxtest::WaitUntil([&] { return c.GetTaskMap().Find(nTodo) && c.GetAppointmentMap().Find(nEntry) && TimerAdded(); }, 20000);
    EXPECT_TRUE(c.GetTaskMap().Find(nTodo));
    EXPECT_TRUE(c.GetAppointmentMap().Find(nEntry));
    EXPECT_TRUE(TimerAdded()) << todoTimer;
}
