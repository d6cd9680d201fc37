// The data controller's filters on a data directory of the test's own: each change empties the
// maps it concerns and waits for exactly one wake-up of the update thread, which loads what the
// new filter admits; unchanged values do nothing; the filter dialogs' choices, " < Alle Benutzer >"
// and the fallback to the own user without rights bit 1; link filters and the reset to the filter
// user before them; a changed entry's timer is deleted before the reload registers it again; a
// saved entry is shown as the filter shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CDateValue.h"
#include "CMfxBoxDiversion.h"
#include "CMfxUiQueue.h"
#include "ControllerTestKit.h"
#include "DataStrings.h"
#include "DataTestKit.h"
#include "MfxWindows.h"

namespace {

using namespace controllertest;

class FiltersTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        m_app.m_frame.MakeWindow();
        Entry e;
        e = Entry{"Offen"}; m_entries.push_back(e);
        e = Entry{"Quittiert"}; e.status = "N"; m_entries.push_back(e);
        e = Entry{"Privat"}; e.isPrivate = true; e.startTime = 600; m_entries.push_back(e);
        e = Entry{"Verknuepft"}; e.dbPath = "C:\\ADRION\\KUNDEN"; e.dbRecId = 42; e.startTime = 660; m_entries.push_back(e);
        e = Entry{"Serie"}; e.series = true; e.end = "2005-03-05"; e.pattern = Daily(1); m_entries.push_back(e);
        e = Entry{"Fremd"}; e.user = kOtherUser; m_entries.push_back(e);
        e = Entry{"Aufgabe 1"}; e.todo = true; e.priority = "1"; m_entries.push_back(e);
        e = Entry{"Aufgabe 3"}; e.todo = true; e.priority = "3"; m_entries.push_back(e);
        e = Entry{"Fremde Aufgabe"}; e.todo = true; e.user = kOtherUser; e.priority = "2"; m_entries.push_back(e);
        Write(m_entries);
    }

    static COleDateTime Null()
    {
        COleDateTime date;
        date.SetStatus(COleDateTime::null);
        return date;
    }

    // The schedule table cut in the middle of its last row (its header still counts it).
    void CutLastRow()
    {
        const std::string table = m_strPath + "OX4.DBE";
        FILE* pFile = fopen(table.c_str(), "rb");
        ASSERT_TRUE(pFile != NULL);
        unsigned char header[12] = {};
        ASSERT_EQ(sizeof header, fread(header, 1, sizeof header, pFile));
        fclose(pFile);
        const DWORD nCount = header[4] | header[5] << 8 | header[6] << 16 | (DWORD)header[7] << 24;
        const DWORD nHeader = header[8] | header[9] << 8, nRecord = header[10] | header[11] << 8;
        HANDLE hFile = CreateFileA(table.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                   OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
        LARGE_INTEGER cut;
        cut.QuadPart = nHeader + (LONGLONG)(nCount - 1) * nRecord + nRecord / 2;
        EXPECT_TRUE(SetFilePointerEx(hFile, cut, NULL, FILE_BEGIN) && SetEndOfFile(hFile));
        CloseHandle(hFile);
    }

    // The appointments and the to-dos loaded.
    std::set<std::string> Appointments() { return MapSubjects(m_controller->GetAppointmentMap()); }
    std::set<std::string> Todos() { return MapSubjects(m_controller->GetTaskMap()); }

    std::vector<Entry> m_entries;
};

const std::set<std::string> kOwnAppointments = {"Offen", "Quittiert", "Privat", "Verknuepft", "Serie"};
const std::set<std::string> kOwnTodos = {"Aufgabe 1", "Aufgabe 3"};

} // namespace

// The appointment filter: one wake-up of the update thread per change, none for the same values;
// what each value admits; the views get hint 0; the timer job's polling stops meanwhile and the
// busy counters are down afterwards.
TEST_F(FiltersTest, AppointmentFilterValues)
{
    CDataController& c = Start();
    ASSERT_EQ(kOwnAppointments, Appointments());
    struct Case {
        const char* name;
        const char* status;
        const char* privat;
        const char* series;
        const char* firstFrom;
        const char* firstTo;
        BOOL notStatus;
        std::set<std::string> expected;
        bool reloads;
    };
    const Case cases[] = {
        {"acknowledged", "N", "", "", nullptr, nullptr, FALSE, {"Quittiert"}, true},
        {"the same again: nothing", "N", "", "", nullptr, nullptr, FALSE, {"Quittiert"}, false},
        {"not acknowledged (negated only)", "N", "", "", nullptr, nullptr, TRUE,
         {"Offen", "Privat", "Verknuepft", "Serie"}, true},
        {"private", "", "1", "", nullptr, nullptr, FALSE, {"Privat"}, true},
        {"series", "", "", "1", nullptr, nullptr, FALSE, {"Serie"}, true},
        {"first day in a range that holds none", "", "", "", "2005-03-02", "2005-03-31", FALSE, {}, true},
        {"no condition", "", "", "", nullptr, nullptr, FALSE, kOwnAppointments, true},
        {"no condition again: nothing", "", "", "", nullptr, nullptr, FALSE, kOwnAppointments, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m_app.m_document.m_notices.clear();
        m_timers.Clear();
        const LONG nCycles = c.GetUpdateCycles();
        const COleDateTime from = k.firstFrom ? (COleDateTime)CDateValue(Day(k.firstFrom), 0) : Null();
        const COleDateTime to = k.firstTo ? (COleDateTime)CDateValue(Day(k.firstTo), 0) : Null();
        EXPECT_EQ(1, c.SetAppointmentFilter(k.status, k.privat, k.series, from, to, k.notStatus));
        EXPECT_EQ(k.expected, Appointments());
        EXPECT_EQ(kOwnTodos, Todos()) << "the to-dos are not touched";
        EXPECT_EQ(k.reloads ? nCycles + 1 : nCycles, c.GetUpdateCycles()) << "wake-ups of the update thread";
        EXPECT_EQ(k.reloads ? std::vector<LPARAM>{0} : std::vector<LPARAM>{}, m_app.m_document.Hints());
        if (k.reloads) {
            const std::vector<std::string> calls = m_timers.Calls();
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ("StopPolling 7", calls.front());
            EXPECT_EQ("StartPolling 7", calls.back());
        } else
            EXPECT_TRUE(m_timers.Calls().empty());
        EXPECT_EQ(0, *c.GetBusyCounter());
        EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());
    }
    // The day index follows the map: the series is on its days again, the rest on theirs.
    ASSERT_TRUE(c.WaitForOccurrences(60000));
    EXPECT_EQ((std::vector<std::string>{"2005-03-01", "2005-03-02", "2005-03-03", "2005-03-04", "2005-03-05"}),
              DaysOf("Serie"));
    EXPECT_EQ(5, c.GetDayItemCount(Day("2005-03-01")));
}

// The to-do filter: a priority range, a state; the appointments are not touched.
TEST_F(FiltersTest, TaskFilterValues)
{
    CDataController& c = Start();
    const LONG nCycles = c.GetUpdateCycles();
    EXPECT_EQ(1, c.SetTaskFilter("2", "3", "", Null(), Null(), FALSE));
    EXPECT_EQ((std::set<std::string>{"Aufgabe 3"}), Todos());
    EXPECT_EQ(kOwnAppointments, Appointments());
    EXPECT_EQ(1, c.SetTaskFilter("2", "3", "", Null(), Null(), FALSE));
    EXPECT_EQ(nCycles + 1, c.GetUpdateCycles());
    EXPECT_EQ(1, c.SetTaskFilter("", "", "", Null(), Null(), FALSE));
    EXPECT_EQ(kOwnTodos, Todos());
    EXPECT_EQ(nCycles + 2, c.GetUpdateCycles());
}

// The filter dialogs: their choices applied after OK, nothing after Cancel; the user choice
// " < Alle Benutzer >" shows every user's entries; without a user choice, a user lacking rights
// bit 1 falls back to their own entries, one with it keeps the filter user.
TEST_F(FiltersTest, FilterDialogs)
{
    CDataController& c = Start();
    auto appointmentStep = [](int nResult, std::function<void(CAppointmentFilterChoice&)> edit) {
        CScriptedDialogs::Step step;
        step.kind = CScriptedDialogs::appointmentFilter;
        step.nResult = nResult;
        step.editAppointmentFilter = edit;
        return step;
    };
    auto todoStep = [](std::function<void(CTodoFilterChoice&)> edit) {
        CScriptedDialogs::Step step;
        step.kind = CScriptedDialogs::todoFilter;
        step.nResult = IDOK;
        step.editTodoFilter = edit;
        return step;
    };

    // Cancel: nothing.
    const LONG nCycles = c.GetUpdateCycles();
    m_app.m_dialogs.Expect(appointmentStep(IDCANCEL, nullptr));
    EXPECT_EQ(1, c.EditAppointmentFilter());
    EXPECT_EQ(nCycles, c.GetUpdateCycles());

    // Every user, through the dialog's choice.
    m_app.m_dialogs.Expect(appointmentStep(IDOK, [](CAppointmentFilterChoice& choice) {
        choice.bUserChoice = TRUE;
        choice.strUser = ResourceText(IDS_ALL_USERS).c_str();
    }));
    EXPECT_EQ(1, c.EditAppointmentFilter());
    EXPECT_EQ("", std::string(c.GetFilterUser()));
    std::set<std::string> all = kOwnAppointments;
    all.insert("Fremd");
    EXPECT_EQ(all, Appointments());
    EXPECT_EQ((std::set<std::string>{"Aufgabe 1", "Aufgabe 3", "Fremde Aufgabe"}), Todos())
        << "another filter user loads the to-dos again too";

    // Subject, not acknowledged, another user chosen by name.
    m_app.m_dialogs.Expect(appointmentStep(IDOK, [](CAppointmentFilterChoice& choice) {
        choice.bSubject = TRUE;
        choice.strSubject = "Fr";
        choice.bUserChoice = TRUE;
        choice.strUser = kOtherUser;
    }));
    EXPECT_EQ(1, c.EditAppointmentFilter());
    EXPECT_EQ(kOtherUser, std::string(c.GetFilterUser()));
    EXPECT_EQ((std::set<std::string>{"Fremd"}), Appointments());

    // Without a user choice and without rights bit 1: the own entries.
    m_app.m_dialogs.Expect(appointmentStep(IDOK, [](CAppointmentFilterChoice& choice) {
        choice.bStatusOpen = FALSE;
        choice.bAcknowledged = FALSE;
    }));
    EXPECT_EQ(1, c.EditAppointmentFilter());
    EXPECT_EQ(kUser, std::string(c.GetFilterUser()));
    EXPECT_EQ((std::set<std::string>{"Offen", "Privat", "Verknuepft", "Serie"}), Appointments())
        << "subject back to all, not acknowledged";
    EXPECT_EQ(kOwnTodos, Todos());

    // With rights bit 1 the filter user stays as it is.
    ASSERT_EQ(1, c.SetFilterUser(kOtherUser));
    c.SetRights("FFFFFT");
    m_app.m_dialogs.Expect(appointmentStep(IDOK, [](CAppointmentFilterChoice& choice) {
        choice.bPrivateOpen = FALSE;
        choice.bPrivate = FALSE;
    }));
    EXPECT_EQ(1, c.EditAppointmentFilter());
    EXPECT_EQ(kOtherUser, std::string(c.GetFilterUser()));
    EXPECT_EQ((std::set<std::string>{"Fremd"}), Appointments());

    // The to-do dialog: a priority range for every user; every map is loaded again.
    m_app.m_dialogs.Expect(todoStep([](CTodoFilterChoice& choice) {
        choice.bPriorityRange = TRUE;
        choice.strPriorityFrom = "1";
        choice.strPriorityTo = "2";
        choice.bUserChoice = TRUE;
        choice.strUser = ResourceText(IDS_ALL_USERS).c_str();
    }));
    const LONG nBefore = c.GetUpdateCycles();
    EXPECT_EQ(1, c.EditTaskFilter());
    EXPECT_EQ(nBefore + 1, c.GetUpdateCycles());
    EXPECT_EQ((std::set<std::string>{"Aufgabe 1", "Fremde Aufgabe"}), Todos());
    EXPECT_EQ((std::set<std::string>{"Offen", "Quittiert", "Verknuepft", "Serie", "Fremd"}), Appointments())
        << "the appointments of every user that are not private";
    EXPECT_EQ(0u, m_app.m_dialogs.Pending());
    EXPECT_EQ(0, *c.GetBusyCounter());
    EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());
}

// A saved entry is shown as the next complete pass shows it: one the active filter excludes is
// written but not registered (a changed one leaves the map, the list and its days, and the views
// are told it went, as the lists show the rows they read); one the filter admits is registered
// as before.
TEST_F(FiltersTest, ASavedEntryIsShownAsTheFilterShowsIt)
{
    CDataController& c = Start();
    // saveNew...: a new entry saved through SaveAppointment or SaveTask, without its dialog (as a
    // script saves one) or with it.
    enum Save { newTodo, editTodo, saveTodo, newAppointment, editAppointment, saveNewAppointment, saveNewTodoDialog,
                saveNewAppointmentDialog };
    struct Case {
        const char* name;
        const char* filterUser;
        const char* prioFrom;
        const char* prioTo;
        const char* todoState;    // not this state ("": none)
        const char* status;       // acknowledged ("N") or none ("")
        Save save;
        const char* edited;       // the entry changed (nullptr: a new one)
        std::function<void(CDataAppointment&)> edit;
        const char* user;         // a new entry's user
        bool shown;
    };
    auto prio = [](const char* p) { return [p](CDataAppointment& r) { r.m_strPriority = p; }; };
    auto state = [](const char* t) { return [t](CDataAppointment& r) { r.m_strTodoState = t; }; };
    auto status = [](const char* t) { return [t](CDataAppointment& r) { r.m_strStatus = t; }; };
    auto place = [](CDataAppointment& r) { r.m_strPlace = "Saal 2"; };
    const Case cases[] = {
        {"new to-do of priority 3, filter priority 1", kUser, "1", "1", "", "", newTodo, nullptr, prio("3"), kUser,
         false},
        {"new to-do of priority 1, filter priority 1", kUser, "1", "1", "", "", newTodo, nullptr, prio("1"), kUser,
         true},
        {"new done to-do, filter not done", kUser, "", "", "E", "", newTodo, nullptr, state("E"), kUser, false},
        {"new open to-do, filter not done", kUser, "", "", "E", "", newTodo, nullptr, state("A"), kUser, true},
        {"new to-do of another user, filter user", kUser, "", "", "", "", newTodo, nullptr, prio("1"), kOtherUser,
         false},
        {"new to-do of another user, every user", "", "", "", "", "", newTodo, nullptr, prio("1"), kOtherUser, true},
        {"changed to-do kept by the filter", kUser, "1", "1", "", "", editTodo, "Aufgabe 1", place, kUser, true},
        {"changed to-do to priority 3, filter priority 1", kUser, "1", "1", "", "", editTodo, "Aufgabe 1", prio("3"),
         kUser, false},
        {"changed to-do to done through SaveTask's dialog, filter not done", kUser, "", "", "E", "", saveTodo,
         "Aufgabe 3", state("E"), kUser, false},
        {"new appointment, filter acknowledged", kUser, "", "", "", "N", newAppointment, nullptr, status(""), kUser,
         false},
        {"new acknowledged appointment, filter acknowledged", kUser, "", "", "", "N", newAppointment, nullptr,
         status("N"), kUser, true},
        {"changed appointment kept by the filter", kUser, "", "", "", "N", editAppointment, "Quittiert", place, kUser,
         true},
        {"changed appointment no longer acknowledged, filter acknowledged", kUser, "", "", "", "N", editAppointment,
         "Quittiert", status(""), kUser, false},
        {"new appointment saved without its dialog, filter acknowledged", kUser, "", "", "", "N", saveNewAppointment,
         nullptr, status(""), kUser, false},
        {"new acknowledged appointment saved without its dialog, filter acknowledged", kUser, "", "", "", "N",
         saveNewAppointment, nullptr, status("N"), kUser, true},
        {"new appointment of another user saved without its dialog, filter user", kUser, "", "", "", "",
         saveNewAppointment, nullptr, status(""), kOtherUser, false},
        {"new to-do of priority 3 saved through SaveTask's dialog, filter priority 1", kUser, "1", "1", "", "",
         saveNewTodoDialog, nullptr, prio("3"), kUser, false},
        {"new appointment saved through SaveAppointment's dialog, filter acknowledged", kUser, "", "", "", "N",
         saveNewAppointmentDialog, nullptr, status(""), kUser, false},
    };
    int nNew = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(1, c.SetFilterUser(k.filterUser));
        ASSERT_EQ(1, c.SetTaskFilter(k.prioFrom, k.prioTo, k.todoState, Null(), Null(), *k.todoState != 0));
        ASSERT_EQ(1, c.SetAppointmentFilter(k.status, "", "", Null(), Null(), FALSE));
        const bool todo = k.save == newTodo || k.save == editTodo || k.save == saveTodo || k.save == saveNewTodoDialog;
        const std::string subject = k.edited != nullptr ? std::string(k.edited) : "Neu " + std::to_string(++nNew);
        CScriptedDialogs::Step step;
        step.kind = todo ? CScriptedDialogs::todo : CScriptedDialogs::appointment;
        step.nResult = IDOK;
        step.editRecord = [&](CDataAppointment& r) {
            r.m_strSubject = subject.c_str();
            k.edit(r);
        };
        if (k.edited == nullptr)
            step.users = {k.user};
        if (k.save != saveNewAppointment)
            m_app.m_dialogs.Expect(step);
        m_app.m_document.m_notices.clear();
        switch (k.save) {
        case newTodo:
            ASSERT_TRUE(c.NewTask());
            break;
        case newAppointment:
            ASSERT_TRUE(c.NewAppointment(Day("2005-03-01"), 600));
            break;
        case editTodo:
            ASSERT_EQ(1, c.EditTask(IdText(Id(subject)).c_str()));
            break;
        case editAppointment:
            ASSERT_EQ(1, c.EditAppointment(IdText(Id(subject)).c_str()));
            break;
        case saveTodo: {
            CDataAppointment record;
            CTerminRecordBuffer buffer(c.GetTaskTable());
            ASSERT_TRUE(c.ReadTask(IdText(Id(subject)).c_str(), record, buffer));
            CString strId = IdText(Id(subject)).c_str();
            ASSERT_TRUE(c.SaveTask(record, strId, FALSE, TRUE));
            break;
        }
        case saveNewAppointment:
        case saveNewTodoDialog:
        case saveNewAppointmentDialog: {
            Entry e{subject};
            e.user = k.user;
            e.todo = todo;
            CDataAppointment record = Record(e);
            if (k.save == saveNewAppointment)
                step.editRecord(record);
            CString strId;
            ASSERT_TRUE(todo ? c.SaveTask(record, strId, FALSE, TRUE)
                             : c.SaveAppointment(record, strId, k.save == saveNewAppointment, TRUE));
            EXPECT_LT(0, atol(strId)) << "the new id comes back";
            break;
        }
        }
        ASSERT_EQ(0u, m_app.m_dialogs.Pending());
        if (k.edited == nullptr)
            for (const auto& row : StoredRows())
                if (row.second == subject)
                    m_ids[subject] = row.first;
        ASSERT_EQ(1u, m_ids.count(subject)) << "written";
        const long nId = Id(subject);
        EXPECT_EQ(k.shown, (bool)(todo ? c.GetTaskMap() : c.GetAppointmentMap()).Find(nId)) << "in the map";
        const std::vector<std::string> listed = ListSubjects(todo ? c.GetTaskList() : c.GetAppointmentList());
        EXPECT_EQ(k.shown, std::find(listed.begin(), listed.end(), subject) != listed.end()) << "in the list";
        if (!todo) {
            EXPECT_EQ(k.shown, !DaysOf(subject).empty()) << "on its day";
        }
        // The views: a new entry's hint makes them read the maps again; a changed one is
        // replaced in the lists, or taken out of them.
        const LPARAM hints[2][3] = {{CDataDocument::hintAppointmentCreated, CDataDocument::hintAppointmentChanged,
                                     CDataDocument::hintAppointmentDeleted},
                                    {CDataDocument::hintTodoCreated, CDataDocument::hintTodoChanged,
                                     CDataDocument::hintTodoDeleted}};
        const LPARAM lHint = hints[todo ? 1 : 0][k.edited == nullptr ? 0 : k.shown ? 1 : 2];
        EXPECT_EQ(std::vector<LPARAM>{lHint}, m_app.m_document.Hints());
        if (k.edited != nullptr && !m_app.m_document.m_notices.empty()) {
            EXPECT_EQ(std::vector<std::string>{IdText(nId)}, m_app.m_document.m_notices[0].recordIds);
        }
        // What the next complete pass holds is what the save left.
        const std::set<std::string> shown = todo ? Todos() : Appointments();
        c.ReloadNow();
        EXPECT_EQ(shown, todo ? Todos() : Appointments()) << "the same after a reload";
        EXPECT_EQ(0, *c.GetBusyCounter());
    }
}

// A row registered again after its reminder was acknowledged is shown as the filter shows it:
// under "not acknowledged" the entry leaves the map, the list and its days, and the views are told
// it went; without a status condition it stays and the views are told it changed.
TEST_F(FiltersTest, AnAcknowledgedEntryIsShownAsTheFilterShowsIt)
{
    CDataController& c = Start();
    const struct {
        const char* name;
        const char* subject;
        BOOL notAcknowledged;
        bool shown;
    } cases[] = {
        {"filter not acknowledged", "Offen", TRUE, false},
        {"no status condition", "Privat", FALSE, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(1, c.SetAppointmentFilter(k.notAcknowledged ? "N" : "", "", "", Null(), Null(), k.notAcknowledged));
        const long nId = Id(k.subject);
        ASSERT_TRUE(c.GetAppointmentMap().Find(nId)) << "shown before";
        m_app.m_document.m_notices.clear();
        EXPECT_EQ(1, c.AcknowledgeReminder(nId, FALSE));
        CDataAppointment stored;
        ASSERT_TRUE(StoredRow(nId, stored));
        EXPECT_EQ("N", std::string(stored.m_strStatus));
        EXPECT_EQ(k.shown, (bool)c.GetAppointmentMap().Find(nId)) << "in the map";
        const std::vector<std::string> listed = ListSubjects(c.GetAppointmentList());
        EXPECT_EQ(k.shown, std::find(listed.begin(), listed.end(), k.subject) != listed.end()) << "in the list";
        EXPECT_EQ(k.shown, !DaysOf(k.subject).empty()) << "on its day";
        EXPECT_EQ(std::vector<LPARAM>{k.shown ? CDataDocument::hintAppointmentChanged
                                               : CDataDocument::hintAppointmentDeleted},
                  m_app.m_document.Hints());
        const std::set<std::string> shown = Appointments();
        c.ReloadNow();
        EXPECT_EQ(shown, Appointments()) << "the same after a reload";
        EXPECT_EQ(0, *c.GetBusyCounter());
    }
}

namespace {

class EuroFilterTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        m_app.m_frame.MakeWindow();
        Entry euro{"Kosten 50 \x80 Anzahlung"};
        euro.place = "Kasse \x80";
        Write({euro, Entry{"Kosten 50 EUR Anzahlung"}, Entry{"Kosten 40 \x80"}});
    }
};

} // namespace

// The euro sign in a subject filter: the filter's text is compared with the index key as the table
// holds it (the euro sign as code page 858 keeps it), so "Kosten 50 €" admits the entry with the
// euro sign and neither the one with "EUR" nor another sum; the entry reads back with it.
TEST_F(EuroFilterTest, ASubjectFilterWithTheEuroSign)
{
    CDataController& c = Start();
    ASSERT_EQ(3u, MapSubjects(c.GetAppointmentMap()).size());
    CScriptedDialogs::Step step;
    step.kind = CScriptedDialogs::appointmentFilter;
    step.nResult = IDOK;
    step.editAppointmentFilter = [](CAppointmentFilterChoice& choice) {
        choice.bSubject = TRUE;
        choice.strSubject = "Kosten 50 \x80";
    };
    m_app.m_dialogs.Expect(step);
    EXPECT_EQ(1, c.EditAppointmentFilter());
    EXPECT_EQ((std::set<std::string>{"Kosten 50 \x80 Anzahlung"}), MapSubjects(c.GetAppointmentMap()));
    CDataAppointment record;
    CTerminRecordBuffer row(c.GetAppointmentTable());
    ASSERT_TRUE(c.ReadAppointment(IdText(Id("Kosten 50 \x80 Anzahlung")).c_str(), record, row));
    EXPECT_STREQ("Kosten 50 \x80 Anzahlung", record.m_strSubject);
    EXPECT_STREQ("Kasse \x80", record.m_strPlace);
}

// The filter user: a change loads both kinds again, the same user does nothing.
TEST_F(FiltersTest, FilterUser)
{
    CDataController& c = Start();
    const LONG nCycles = c.GetUpdateCycles();
    EXPECT_EQ(1, c.SetFilterUser(kUser));
    EXPECT_EQ(nCycles, c.GetUpdateCycles());
    EXPECT_TRUE(m_app.m_document.Hints().empty());
    EXPECT_EQ(1, c.SetFilterUser(kOtherUser));
    EXPECT_EQ(nCycles + 1, c.GetUpdateCycles());
    EXPECT_EQ((std::set<std::string>{"Fremd"}), Appointments());
    EXPECT_EQ((std::set<std::string>{"Fremde Aufgabe"}), Todos());
    EXPECT_EQ((std::vector<std::string>{"Fremd"}), ListSubjects(c.GetAppointmentList()));
    EXPECT_EQ(0, c.GetDayItemCount(Day("2005-03-02")));
    EXPECT_EQ((std::vector<LPARAM>{0}), m_app.m_document.Hints());
}

// The link filters: only the entries of a linked record; a user given with flag 4 filters both
// kinds; no flag does nothing. The reset goes back to the filter user before the link filter
// (rights bit 1) or to the own user (without), and clears every other value.
TEST_F(FiltersTest, LinkFiltersAndReset)
{
    CDataController& c = Start();
    const LONG nCycles = c.GetUpdateCycles();
    EXPECT_EQ(1, c.SetAppointmentLinkFilter(0, "C:\\ADRION\\KUNDEN", "42", kOtherUser));
    EXPECT_EQ(nCycles, c.GetUpdateCycles());

    EXPECT_EQ(1, c.SetAppointmentLinkFilter(CDataController::kLinkRecord, "C:\\ADRION\\KUNDEN", "42", kOtherUser));
    EXPECT_EQ((std::set<std::string>{"Verknuepft"}), Appointments());
    EXPECT_EQ(kOwnTodos, Todos());
    EXPECT_EQ(kUser, std::string(c.GetFilterUser()));

    EXPECT_EQ(1, c.SetTaskLinkFilter(CDataController::kLinkUser, "", "", kOtherUser));
    EXPECT_EQ(kOtherUser, std::string(c.GetFilterUser()));
    EXPECT_EQ((std::set<std::string>{"Fremde Aufgabe"}), Todos());
    EXPECT_EQ((std::set<std::string>{}), Appointments()) << "the other user's entries linked to the record";
    EXPECT_EQ(kUser, std::string(c.GetPreviousFilterUser()));

    // Without rights bit 1: the own user, every value cleared.
    EXPECT_EQ(1, c.ResetFilters());
    EXPECT_EQ(kUser, std::string(c.GetFilterUser()));
    EXPECT_EQ(kOwnAppointments, Appointments());
    EXPECT_EQ(kOwnTodos, Todos());
    EXPECT_EQ("", std::string(c.GetPreviousFilterUser()));

    // With rights bit 1: the filter user from before the link filter (here: every user).
    c.SetRights("FFFFFT");
    ASSERT_EQ(1, c.SetFilterUser(""));
    EXPECT_EQ(1, c.SetAppointmentLinkFilter(CDataController::kLinkUser | CDataController::kLinkRecord,
                                            "C:\\ADRION\\KUNDEN", "42", kUser));
    EXPECT_EQ((std::set<std::string>{"Verknuepft"}), Appointments());
    EXPECT_EQ(kOwnTodos, Todos());
    const LONG nBefore = c.GetUpdateCycles();
    EXPECT_EQ(1, c.ResetFilters());
    EXPECT_EQ(nBefore + 1, c.GetUpdateCycles()) << "one reload";
    EXPECT_EQ("", std::string(c.GetFilterUser()));
    std::set<std::string> all = kOwnAppointments;
    all.insert("Fremd");
    EXPECT_EQ(all, Appointments());
    EXPECT_EQ((std::set<std::string>{"Aufgabe 1", "Aufgabe 3", "Fremde Aufgabe"}), Todos());
    EXPECT_EQ(0, *c.GetBusyCounter());
    EXPECT_EQ(0, *m_app.m_frame.GetBusyCounter());
}

// Whether a filter is set (the main frame's reset command follows it): each kind of condition sets
// it, the filter user alone does not, and the reset clears it.
TEST_F(FiltersTest, FilterSetUntilTheReset)
{
    CDataController& c = Start();
    EXPECT_FALSE(c.IsFilterSet());
    c.SetRights("FFFFFT");
    ASSERT_EQ(1, c.SetFilterUser(""));
    EXPECT_FALSE(c.IsFilterSet()) << "the filter user is no condition";
    const struct {
        const char* name;
        std::function<void()> set;
    } cases[] = {
        {"status", [&] { c.SetAppointmentFilter("N", "", "", Null(), Null(), TRUE); }},
        {"private", [&] { c.SetAppointmentFilter("", "1", "", Null(), Null(), FALSE); }},
        {"first day", [&] { c.SetAppointmentFilter("", "", "", COleDateTime(2005, 3, 2, 0, 0, 0), Null(), FALSE); }},
        {"priority", [&] { c.SetTaskFilter("3", "5", "", Null(), Null(), FALSE); }},
        {"due", [&] { c.SetTaskFilter("", "", "E", Null(), COleDateTime(2005, 3, 6, 0, 0, 0), TRUE); }},
        {"link record",
         [&] { c.SetAppointmentLinkFilter(CDataController::kLinkRecord, "C:\\ADRION\\KUNDEN", "42", kUser); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        k.set();
        EXPECT_TRUE(c.IsFilterSet());
        EXPECT_EQ(1, c.ResetFilters());
        EXPECT_FALSE(c.IsFilterSet());
    }
}

// Another station moves an entry to another time; a filter change reloads before the update
// thread noticed: the entry's old timer is deleted before its new one is registered, so the job
// does not keep the old time. The start of the job registers without deleting.
TEST_F(FiltersTest, ReloadDeletesTheOldTimerFirst)
{
    Entry reminded{"Erinnert"};
    reminded.remind = true;
    reminded.lead = 15;
    Write({reminded});
    const long nId = Id("Erinnert");
    CDataController& c = Start();
    EXPECT_TRUE(m_timers.CallsStartingWith("Delete").empty()) << "a new job holds no timers";
    {
        CTerminTable other(m_session.get(), FALSE);
        ASSERT_NE(DB_OPEN_FAILED, other.OpenMain(m_strPath.c_str(), 0, 0));
        CTerminRecordBuffer row(&other);
        row.AttachFields();
        ASSERT_EQ(0, row.LockAndRead(other.FindRecordById(IdText(nId).c_str())));
        CDataAppointment record;
        row.GetAppointment(record);
        record.m_pattern.m_nStartTime = 600;
        row.PutAppointment(record);
        ASSERT_EQ(0, row.WriteRecord());
        row.UnlockRecord();
    }
    m_timers.Clear();
    ASSERT_EQ(1, c.SetFilterUser(""));
    std::vector<std::string> calls;
    for (const std::string& call : m_timers.Calls())
        if (call.find(std::to_string(nId)) != std::string::npos)
            calls.push_back(call);
    EXPECT_EQ((std::vector<std::string>{"Delete 7 " + std::to_string(nId),
                                        "AddFixed 7 2005-03-01 10:00 " + std::to_string(nId) + " 15"}),
              calls);
}

// The filter user's rows and no others, whatever stands beside them in the key order (the passes
// read only the user's part of it): the same name in other case, umlauts included; names that
// begin with the user's or that the user's begins with; users before and after; a user without
// rows. The full load at the change, then an incremental pass after a row of the user and one of
// the users beside it came.
TEST_F(FiltersTest, FilterUserLoadsExactlyTheUsersRows)
{
    std::vector<Entry> more;
    auto add = [&more](const char* subject, const char* user, bool todo) {
        Entry e{subject};
        e.user = user;
        e.todo = todo;
        more.push_back(e);
    };
    add("Gross", "ANNA", false);
    add("Klein", "anna", true);
    add("Lang", "Annabel", false);
    add("Kurz", "Ann", false);
    add("Vorher", "Aaron", false);
    add("Danach", "Zoe", true);
    add("Mueller", "M\xFCller", false);
    add("MUELLER", "M\xDCLLER", true);
    add("Muellerin", "M\xFCllerin", false);
    Write(more);
    CDataController& c = Start();

    struct Case {
        const char* user;
        std::set<std::string> appointments, todos;
    };
    std::set<std::string> annasAppointments = kOwnAppointments;
    annasAppointments.insert("Gross");
    std::set<std::string> annasTodos = kOwnTodos;
    annasTodos.insert("Klein");
    const Case cases[] = {
        {"aNNa", annasAppointments, annasTodos},
        {"m\xFCLLER", {"Mueller"}, {"MUELLER"}},
        {"Ann", {"Kurz"}, {}},
        {"Annabel", {"Lang"}, {}},
        {"Zoe", {}, {"Danach"}},
        {"Aaron", {"Vorher"}, {}},
        {"Niemand", {}, {}},
    };
    // The rows the cases add, by their user in upper case (ANSI; the only letter beyond ASCII
    // here is the u umlaut).
    auto upper = [](std::string text) {
        for (char& ch : text)
            ch = ch == '\xFC' ? '\xDC' : (char)toupper((unsigned char)ch);
        return text;
    };
    std::map<std::string, std::set<std::string>> added;
    int n = 0;
    for (const Case& k : cases) {
        ASSERT_EQ(1, c.SetFilterUser(k.user)) << k.user;
        std::set<std::string> expected = k.appointments;
        expected.insert(added[upper(k.user)].begin(), added[upper(k.user)].end());
        EXPECT_EQ(expected, Appointments()) << k.user;
        EXPECT_EQ(k.todos, Todos()) << k.user;

        // A new row of the user, and rows of users right before and after the user's part.
        const std::string user = k.user;
        std::vector<Entry> rows = {Entry{"Neu " + std::to_string(++n)}, Entry{"Davor " + std::to_string(n)},
                                   Entry{"Dahinter " + std::to_string(n)}};
        rows[0].user = user;
        rows[1].user = user.substr(0, user.size() - 1);
        rows[2].user = user + "x";
        Write(rows);
        for (const Entry& e : rows)
            added[upper(e.user)].insert(e.subject);
        c.ReloadNow();
        expected.insert(rows[0].subject);
        EXPECT_EQ(expected, Appointments()) << k.user;
        EXPECT_EQ(k.todos, Todos()) << k.user;
    }
}

// A filter's reload meets a table cut in the middle of its last row. The update thread's passes
// report the engine's read error, but the reload is the work of the call that changed the filter
// and waits for it: in a script's call (its boxes diverted) the error is the call's, and no box
// shows; the user's own filter change shows the same boxes. Either way the boxes belong to the
// call that ends: nothing waits in the queue afterwards.
TEST_F(FiltersTest, AReloadsErrorIsTheErrorOfTheFilterThatAskedForIt)
{
    CDataController& c = Start();
    ASSERT_EQ(kOwnAppointments, Appointments());
    ASSERT_NO_FATAL_FAILURE(CutLastRow());
    const std::vector<oxtest::CtlLog::Record> errorBoxes =
        datatest::EngineErrorBoxes("DBF-RuntimeError", "OX4", 29, "Lesefehler");
    // (the log writes a line break as "\n")
    const std::string readError = "Fehlercode: 29\n(Lesefehler)";

    // A script's call: the boxes diverted.
    m_log.Clear();
    {
        CMfxBoxDiversion call;
        EXPECT_EQ(1, c.SetAppointmentLinkFilter(CDataController::kLinkUser, "", "", kUser));
        EXPECT_STREQ(readError.c_str(), call.GetErrorText()) << "the read error is the call's";
        EXPECT_EQ(0, CMfxUiQueue::GetPendingCount()) << "no report left for later";
    }
    CMfxUiQueue::RunPending();
    MfxPumpWaitingMessages();
    EXPECT_EQ(std::vector<std::string>{}, BoxTexts()) << "no box shown";

    // The user's own filter change: the boxes shown, before the change returns.
    m_log.Clear();
    EXPECT_EQ(1, c.SetAppointmentLinkFilter(CDataController::kLinkUser, "", "", kUser));
    const std::vector<oxtest::CtlLog::Record> shown = Boxes();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(errorBoxes, std::vector<oxtest::CtlLog::Record>(shown.begin(), shown.begin() + 2));
    EXPECT_EQ(0, CMfxUiQueue::GetPendingCount());
}

// The filter's call waits for one wake-up of the update thread. A later wake-up (the next interval's,
// while the call still shows a report of its own) is nobody's call: its reports show as another
// thread's, also when the call's boxes are diverted.
TEST_F(FiltersTest, AWakeUpAfterTheFiltersOwnIsNobodysCall)
{
    // (more rows than one read of the pass takes: a row is read before the cut one is met)
    std::vector<Entry> entries;
    for (int i = 0; i < 1100; ++i)
        entries.push_back(Entry{"Zeile" + std::to_string(i)});
    Write(entries);
    CDataController& c = Start();
    ASSERT_NO_FATAL_FAILURE(CutLastRow());
    // The filter's pass hands the call a task that runs while the call waits: it wakes the update
    // thread once more and waits until that wake-up has ended too.
    std::atomic<bool> bHanded{false};
    std::atomic<bool> bWaited{false};
    c.SetPassReadHook([&](long) {
        if (!bHanded.exchange(true)) {
            const LONG nDone = c.GetUpdateCycles();
            CMfxUiQueue::Run([&c, &bWaited, nDone] {
                c.WakeUpdateThread();
                bWaited = oxtest::WaitUntil([&] { return c.GetUpdateCycles() >= nDone + 2; });
            });
        }
        return TRUE;
    });
    m_log.Clear();
    {
        CMfxBoxDiversion call;
        EXPECT_EQ(1, c.SetAppointmentLinkFilter(CDataController::kLinkUser, "", "", kUser));
        EXPECT_STREQ("Fehlercode: 29\n(Lesefehler)", call.GetErrorText()) << "the filter's own wake-up is the call's";
    }
    c.SetPassReadHook(nullptr);
    ASSERT_TRUE(bHanded);
    EXPECT_TRUE(bWaited) << "the later wake-up ended while the call waited";
    CMfxUiQueue::RunPending();
    MfxPumpWaitingMessages();
    const std::vector<oxtest::CtlLog::Record> shown = Boxes();
    ASSERT_GE(shown.size(), 2u) << "the later wake-up's boxes shown";
    EXPECT_EQ(datatest::EngineErrorBoxes("DBF-RuntimeError", "OX4", 29, "Lesefehler"),
              std::vector<oxtest::CtlLog::Record>(shown.begin(), shown.begin() + 2));
}
