// The filter dialogs and the delegate dialog as the data controller opens them ("Erweitert..." of
// the filter bar, "Delegieren...") on a schedule table of the test's own: what they show when
// they open, the entries each choice leaves in the controller's lists, the rows a delegation
// leaves, Cancel, the user lists and the open-dialog count. Steps run from a timer while the
// dialog runs its modal loop.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CAppointmentFilterDialog.h"
#include "CDelegateDialog.h"
#include "CDialogTestApp.h"
#include "CLinkedApplication.h"
#include "CDataController.h"
#include "CProgramDialogs.h"
#include "CRecordingTimerLibrary.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CTestDataApp.h"
#include "ControllerTestKit.h"
#include "DataTestKit.h"
#include "DialogSteps.h"
#include "FilterDialogResource.h"
#include "vlCT11.h"

namespace {

using namespace dialogsteps;
using controllertest::Entry;

// This user is the current user of the settings, the controller and the tables the tests open.
// Entries that name no user become rows of this one, as the expected "Anna: Projekt Alpha" relies
// on.
const char kUser[] = "Anna";
// OnTick compares these captions with the window title for exact equality. If a title changes, the
// step waits in vain and the dialog is cancelled only after more than 2000 ticks of 30 ms, about a
// minute.
const char kCaption[] = "Termin Filter";
const char kTodoCaption[] = "Aufgaben Filter";
const char kDelegateCaption[] = "Delegieren eines Termins / Aufgabe";

// A test hands a step to Filter, FilterTodos or Delegate, which queue it and let the controller
// open the dialog. That call blocks in the modal loop, where the thread timer runs OnTick and
// OnTick runs the step on the open dialog. The step must end the dialog itself. Afterwards Listed
// reads the controller's lists and Rows reads the table. The queue and its counters are globals,
// so each helper sets them up anew and only one dialog run can be under way.
class FilterDialogTest : public datatest::DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        CtlJobOpen();
        m_app.m_users.m_strCurrentUser = kUser;
        m_app.CreateSettings();
        m_strPath = m_dir->Path() + "\\";
        // Each of the next four entries differs in one property that a filter box asks about:
        // private, series, done (status "N") and reminder. "Fremd" belongs to another user and
        // shows only with the right to see others. A further entry here changes the expected sets
        // of nearly every appointment test.
        Entry alpha{"Projekt Alpha"};
        alpha.isPrivate = true;
        Entry beta{"Projekt Beta"};
        beta.series = true;
        beta.end = "2005-03-03";
        beta.pattern = controllertest::Daily(1);
        Entry done{"Erledigt"};
        done.status = "N";
        Entry remind{"Besprechung"};
        remind.remind = true;
        remind.lead = 15;
        Entry other{"Fremd"};
        other.user = "Bert";
        std::vector<Entry> entries = {alpha, beta, done, remind, other};
        // to-dos of priority 1 to 5, each in another state
        const char* const states[] = {"N", "I", "E", "W", "Z"};
        // The subject carries priority and state, so expected sets explain themselves: i = 2 gives
        // "Aufgabe 3E" with priority "3" and state "E". The states stand in the order of the
        // dialog's state list, so index 2 there finds this same entry.
        for (int i = 0; i < 5; ++i) {
            Entry todo{"Aufgabe " + std::to_string(i + 1) + states[i]};
            todo.todo = true;
            todo.priority = std::to_string(i + 1);
            todo.todoState = states[i];
            entries.push_back(todo);
        }
        // The rows are written before the controller opens the same directory, and the table
        // object used for writing is a local of Write that is gone by then.
        Write(entries);
        m_controller = std::make_unique<CDataController>(m_strPath.c_str(), kUser, &m_timers, &m_timings);
        ASSERT_TRUE(m_controller->IsOpen());
        m_app.m_pController = m_controller.get();
        // Without a window this is a timer of the thread, so whichever message loop is running
        // calls OnTick, the modal loop of a dialog included. The id passed is ignored in that
        // case; the returned one is needed for KillTimer.
        m_nTimer = SetTimer(NULL, 0, 30, &OnTick);
        // Drops what the setup recorded, so that a test counts only its own message boxes.
        m_log.Clear();
    }
    void TearDown() override
    {
        // The timer stops first, so no tick can run a step while the objects below are taken down.
        KillTimer(NULL, m_nTimer);
        // The queue is a global and outlives the fixture. A leftover step would run in the next
        // test and use references to locals of a test that has ended.
        g_steps.clear();
        // The application's pointer is cleared before the controller is destroyed, so it never
        // points to a deleted object.
        m_app.m_pController = NULL;
        m_controller.reset();
        CtlJobClose();
    }

    // Returns nothing because the fatal ASSERT macros of the test library can be used only in
    // functions returning void. The same holds for Delegate.
    void Write(const std::vector<Entry>& entries)
    {
        CTerminTable table(m_session.get(), FALSE);
        table.SetUserName(kUser);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        for (const Entry& e : entries) {
            CTerminRecordBuffer row(&table);
            ASSERT_EQ(0, row.AttachFields());
            CDataAppointment a = controllertest::Record(e);
            row.PutAppointment(a);
            ASSERT_EQ(0, row.WriteRecord()) << e.subject;
            // The id is read back once the row is written, and it ties the row to its subject for
            // Listed and Delegate. atol drops the leading zeros: "0000000007" is kept as 7.
            m_subjects[atol(table.FieldValue("RECORDID", TRUE))] = e.subject;
            row.UnlockRecord();
        }
    }

    // The dialog run by the controller with the step; the subjects the appointment list holds after.
    std::set<std::string> Filter(std::function<void(CDialog&)> step)
    {
        m_log.SetDialogAnswers("KEEP");
        // Replaces whatever is still queued, so the run starts with exactly this step.
        g_steps.assign({{kCaption, std::move(step)}});
        // Idle ticks add up across runs, so a count left from an earlier dialog would shorten this
        // one's time limit.
        g_nIdleTicks = 0;
        g_bTimedOut = false;
        // Returns only after the dialog has closed; the step runs inside this call.
        m_controller->EditAppointmentFilter();
        // An empty queue alone does not prove that the step ran, since the time limit also clears
        // the queue. The next check tells the two cases apart.
        EXPECT_TRUE(g_steps.empty());
        EXPECT_FALSE(g_bTimedOut);
        return Listed();
    }

    // The to-do filter run by the controller with the step; the subjects the to-do list holds after.
    std::set<std::string> FilterTodos(std::function<void(CDialog&)> step)
    {
        m_log.SetDialogAnswers("KEEP");
        // The step waits for the to-do caption; with the appointment caption it would never be
        // matched here.
        g_steps.assign({{kTodoCaption, std::move(step)}});
        g_nIdleTicks = 0;
        g_bTimedOut = false;
        m_controller->EditTaskFilter();
        EXPECT_TRUE(g_steps.empty());
        EXPECT_FALSE(g_bTimedOut);
        // TRUE picks the to-do list instead of the appointment list.
        return Listed(TRUE);
    }

    // The delegate dialog run by the controller for the entry with the steps (the dialog's, then a
    // message box's, if any).
    void Delegate(const std::string& strSubject, std::deque<Step> steps)
    {
        m_log.SetDialogAnswers("KEEP");
        g_steps = std::move(steps);
        g_nIdleTicks = 0;
        g_bTimedOut = false;
        CString strId;
        // Looks up the id by subject and turns it back into the ten-digit form, so 7 becomes
        // "0000000007". With equal subjects the highest id would win, so the fixture keeps its
        // subjects distinct.
        for (const auto& entry : m_subjects)
            if (entry.second == strSubject)
                strId.Format("%010ld", entry.first);
        // An unknown subject stops here, before a dialog is opened with an empty id.
        ASSERT_FALSE(strId.IsEmpty()) << strSubject;
        m_controller->DelegateItem(strId);
        EXPECT_TRUE(g_steps.empty());
        EXPECT_FALSE(g_bTimedOut);
    }

    // "user: subject" of every row not deleted.
    std::multiset<std::string> Rows()
    {
        // A multiset, so that a copy written twice shows up as two equal lines instead of merging
        // into one.
        std::multiset<std::string> rows;
        // Opens a table of its own on the same path, so the result shows what was stored and not
        // what the controller holds in memory.
        CTerminTable table(m_session.get(), FALSE);
        table.SetUserName(kUser);
        // EXPECT rather than ASSERT, because this function returns a value.
        EXPECT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        for (table.GoTo(0); !table.IsEof(); table.Skip(1)) {
            if (table.IsRowDeleted())
                continue;
            CString strUser, strSubject;
            table.ReadField("USER", strUser);
            table.ReadField("BETREFF", strSubject);
            // Trailing blanks are cut from both fields, so that padded values still compare equal
            // to the plain names in the tests.
            strUser.TrimRight();
            strSubject.TrimRight();
            rows.insert(std::string((LPCTSTR)strUser) + ": " + (LPCTSTR)strSubject);
        }
        return rows;
    }

    // The texts of a list control of the dialog, in list order.
    static std::vector<std::string> Entries(CDialog& d, int nId)
    {
        std::vector<std::string> texts;
        CComboBox* pList = (CComboBox*)d.GetDlgItem(nId);
        for (int i = 0; i < pList->GetCount(); ++i) {
            CString s;
            pList->GetLBText(i, s);
            texts.push_back((LPCTSTR)s);
        }
        return texts;
    }

    std::set<std::string> Listed(BOOL bTodos = FALSE)
    {
        std::set<std::string> subjects;
        // The controller's lists hold ids only; m_subjects turns them into subjects.
        CDataController::CIdList& list = bTodos ? m_controller->GetTaskList() : m_controller->GetAppointmentList();
        // The list's own lock is held for the whole walk and released when the function returns,
        // so the list cannot change under the position by code that takes the same lock.
        CSingleLock lock(list.GetLock(), TRUE);
        // An id the fixture did not write gets an empty subject from the map's operator[]. It then
        // appears as "" and breaks the comparison instead of passing unnoticed.
        for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
            subjects.insert(m_subjects[(long)list.GetNext(pos)]);
        return subjects;
    }

    CDialogTestApp m_app;
    // Timers and timings are declared before m_controller, which receives their addresses. Members
    // are destroyed in reverse order, so both outlive the controller.
    CRecordingTimerLibrary m_timers;
    CControllerTimings m_timings = controllertest::TestTimings();
    std::string m_strPath;
    std::unique_ptr<CDataController> m_controller;
    std::map<long, std::string> m_subjects;
    UINT_PTR m_nTimer = 0;
};

// It opens with every condition off or undecided, counts itself open and asks for help 166.
TEST_F(FilterDialogTest, ItOpensWithItsDefaults)
{
    std::string strShot;
    // Starts at -1, a value no count of open dialogs gives, so a step that never ran is noticed.
    LONG nOpen = -1;
    Filter([&](CDialog& d) {
        // The size is given in dialog units and converted by the dialog itself, so the check holds
        // for whatever font and screen resolution are in use.
        CRect client, units(0, 0, 284, 116);
        d.GetClientRect(client);
        d.MapDialogRect(units);
        EXPECT_EQ(units.Size(), client.Size());
        // These boxes have three states: checked asks for entries with the property, unchecked for
        // entries without it, and undecided does not ask at all.
        for (int nId : {IDC_FILTER_PRIVATE, IDC_FILTER_REMINDER, IDC_FILTER_SERIES, IDC_FILTER_ACTIVE})
            EXPECT_EQ((UINT)BST_INDETERMINATE, d.IsDlgButtonChecked(nId)) << nId;
        for (int nId : {IDC_FILTER_SUBJECT_ON, IDC_FILTER_WITH_ON, IDC_FILTER_USER_ON})
            EXPECT_EQ((UINT)BST_UNCHECKED, d.IsDlgButtonChecked(nId)) << nId;
        for (int nId : {IDC_FILTER_SUBJECT, IDC_FILTER_WITH, IDC_FILTER_USER})
            EXPECT_FALSE(d.GetDlgItem(nId)->IsWindowEnabled()) << nId;
        // a box enables its field; 31 characters typed keep 30
        Press(d, IDC_FILTER_SUBJECT_ON);
        EXPECT_TRUE(d.GetDlgItem(IDC_FILTER_SUBJECT)->IsWindowEnabled());
        // The characters are typed because an edit control's text limit applies to input, not to
        // text set by the program. Here 26 letters and 5 digits make 31 characters, and the last
        // one, "4", is dropped.
        Type(d, IDC_FILTER_SUBJECT, "abcdefghijklmnopqrstuvwxyz01234");
        EXPECT_EQ(std::string("abcdefghijklmnopqrstuvwxyz0123"), Caption(d, IDC_FILTER_SUBJECT));
        // Read while the dialog is open; after it has closed the count must be back at 0.
        nOpen = m_app.m_countingDocument.m_nOpenDialogs;
        Command(d, IDC_FILTER_HELP);
        strShot = Shot(d, "filter-dialogs", "termin-filter");
        Command(d, IDCANCEL);
    });
    EXPECT_EQ(1, nOpen);
    EXPECT_EQ(0, m_app.m_countingDocument.m_nOpenDialogs);
    EXPECT_EQ((std::vector<std::pair<DWORD_PTR, UINT>>{{166, HELP_CONTEXT}}), m_app.m_helpCalls);
    EXPECT_FALSE(strShot.empty());
}

// Each choice leaves the entries it asks for; the current user without rights bit 1 sees his own.
TEST_F(FilterDialogTest, EachChoiceLeavesItsEntries)
{
    // The expected sets below leave out "Fremd", which is right only as long as this user may not
    // see the entries of others.
    ASSERT_EQ(0u, m_controller->GetRights() & CDataController::kRightFilterOthers);
    const std::set<std::string> all = {"Projekt Alpha", "Projekt Beta", "Erledigt", "Besprechung"};
    const struct {
        const char* pszWhat;
        std::function<void(CDialog&)> choose;
        std::set<std::string> expected;
    } cases[] = {
        {"as opened", [](CDialog&) {}, all},
        {"private", [](CDialog& d) { d.CheckDlgButton(IDC_FILTER_PRIVATE, BST_CHECKED); }, {"Projekt Alpha"}},
        {"not private", [](CDialog& d) { d.CheckDlgButton(IDC_FILTER_PRIVATE, BST_UNCHECKED); },
         {"Projekt Beta", "Erledigt", "Besprechung"}},
        {"series", [](CDialog& d) { d.CheckDlgButton(IDC_FILTER_SERIES, BST_CHECKED); }, {"Projekt Beta"}},
        {"active", [](CDialog& d) { d.CheckDlgButton(IDC_FILTER_ACTIVE, BST_CHECKED); },
         {"Projekt Alpha", "Projekt Beta", "Besprechung"}},
        {"done", [](CDialog& d) { d.CheckDlgButton(IDC_FILTER_ACTIVE, BST_UNCHECKED); }, {"Erledigt"}},
        {"reminder", [](CDialog& d) { d.CheckDlgButton(IDC_FILTER_REMINDER, BST_CHECKED); }, {"Besprechung"}},
        {"subject prefix, any case",
         [](CDialog& d) {
             Press(d, IDC_FILTER_SUBJECT_ON);
             SetText(d, IDC_FILTER_SUBJECT, "projekt");
         },
         {"Projekt Alpha", "Projekt Beta"}},
    };
    // All cases share one controller, yet each expects the result of its own choice alone.
    // "active" follows "series" and expects three entries, not just "Projekt Beta", so a new
    // filter must replace the one before.
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, Filter([&](CDialog& d) {
                      c.choose(d);
                      Command(d, IDOK);
                  }))
            << c.pszWhat;
    }
    // Cancel keeps the filter in force.
    const std::set<std::string> before = Listed();
    const BOOL bSetBefore = m_controller->IsFilterSet();
    // The subject filter of the last case is in force, which lists the two projects. If Cancel
    // applied the unchecked series box, the list would be "Projekt Alpha", "Erledigt" and
    // "Besprechung", so the comparison would fail.
    EXPECT_EQ(before, Filter([](CDialog& d) {
                  d.CheckDlgButton(IDC_FILTER_SERIES, BST_UNCHECKED);
                  Command(d, IDCANCEL);
              }));
    EXPECT_EQ(bSetBefore, m_controller->IsFilterSet());
}

// A value with all three quote characters (subject or "with", in both filters) is refused with a
// German box before anything is stored: the dialog stays with the focus on the field, the lists
// keep what they showed, and a value without them then filters as usual.
TEST_F(FilterDialogTest, AValueWithAllThreeQuotesIsRefusedBeforeItIsStored)
{
    const std::string strBox = "Ein Filterwert darf nicht alle drei Anf\xFChrungszeichen \" ' \xB4 zugleich enthalten. "
                               "Bitte lassen Sie eines davon weg.";
    const struct {
        const char* pszWhat;
        bool bTodos;
        int nOn, nField;
    } cases[] = {
        {"appointments' subject", false, IDC_FILTER_SUBJECT_ON, IDC_FILTER_SUBJECT},
        {"appointments' with", false, IDC_FILTER_WITH_ON, IDC_FILTER_WITH},
        {"to-dos' subject", true, IDC_FILTER_SUBJECT_ON, IDC_FILTER_SUBJECT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const std::set<std::string> before = Listed(c.bTodos);
        const BOOL bSetBefore = m_controller->IsFilterSet();
        // Cleared for each case, so that exactly one box is expected every time.
        m_log.Clear();
        bool bStayed = false, bFocused = false;
        size_t nBoxes = 0;
        std::string strText;
        auto step = [&](CDialog& d) {
            Press(d, c.nOn);
            // The literal is split before the "d" because a hex escape takes every hex digit that
            // follows; "\xB4d" would be read as one number.
            SetText(d, c.nField, "a\"b'c\xB4" "d");
            // The command is sent, not posted, so when it returns the box has been shown and
            // answered and the dialog's state can be read at once.
            Command(d, IDOK);
            bStayed = ::IsWindow(d.m_hWnd) && d.IsWindowVisible();
            bFocused = ::GetFocus() == d.GetDlgItem(c.nField)->m_hWnd;
            const auto boxes = m_log.Records("MessageBox");
            nBoxes = boxes.size();
            if (!boxes.empty() && boxes[0].size() > 2)
                strText = boxes[0][2];
            // The refused dialog is still open and no step is left, so it has to be ended here.
            Command(d, IDCANCEL);
        };
        // The step is copied into the queue but captures by reference, so its results arrive in
        // the locals checked below.
        const std::set<std::string> after = c.bTodos ? FilterTodos(step) : Filter(step);
        EXPECT_TRUE(bStayed);
        EXPECT_TRUE(bFocused);
        EXPECT_EQ(1u, nBoxes);
        EXPECT_EQ(strBox, strText);
        EXPECT_EQ(before, after);
        EXPECT_EQ(bSetBefore, m_controller->IsFilterSet());
    }
    EXPECT_EQ((std::set<std::string>{"Projekt Alpha", "Projekt Beta"}), Filter([](CDialog& d) {
                  Press(d, IDC_FILTER_SUBJECT_ON);
                  SetText(d, IDC_FILTER_SUBJECT, "projekt");
                  Command(d, IDOK);
              }));
}

// The user list: the current user alone without rights bit 1; with it the entry of all users first.
// A resource's entry filters by its bare name.
TEST_F(FilterDialogTest, TheUserListFollowsTheRights)
{
    auto entries = [](CDialog& d) {
        std::vector<std::string> texts;
        CComboBox* pList = (CComboBox*)d.GetDlgItem(IDC_FILTER_USER);
        for (int i = 0; i < pList->GetCount(); ++i) {
            CString s;
            pList->GetLBText(i, s);
            texts.push_back((LPCTSTR)s);
        }
        return texts;
    };
    std::vector<std::string> without, with;
    Filter([&](CDialog& d) {
        without = entries(d);
        Command(d, IDCANCEL);
    });
    EXPECT_EQ(std::vector<std::string>{kUser}, without);

    // The rights are changed between two runs, and the dialog opened next fills its list by the
    // new ones.
    m_controller->SetRights("TTTTTTTT");
    std::string strSelected;
    EXPECT_EQ((std::set<std::string>{"Projekt Alpha", "Projekt Beta", "Erledigt", "Besprechung", "Fremd"}),
              Filter([&](CDialog& d) {
                  with = entries(d);
                  Press(d, IDC_FILTER_USER_ON);
                  // The box is pressed first because the list is disabled until then. Entry 0
                  // stands for all users, which is why Bert's "Fremd" joins the expected set.
                  Select(d, IDC_FILTER_USER, 0);
                  strSelected = Shown(d, IDC_FILTER_USER);
                  Command(d, IDOK);
              }));
    // Stops the test before with[0] would read from an empty vector.
    ASSERT_FALSE(with.empty());
    EXPECT_EQ(" < Alle Benutzer >", with[0]);
    EXPECT_EQ(" < Alle Benutzer >", strSelected);
    // The list shows a resource as "[\xAERaum 1]", and the filter needs the name without brackets
    // and sign. A plain user name comes back unchanged.
    EXPECT_STREQ("Raum 1", CAppointmentFilterDialog::NameOfEntry("[\xAERaum 1]"));
    EXPECT_STREQ("MEIER", CAppointmentFilterDialog::NameOfEntry("MEIER"));
}

// The to-do filter opens with its defaults: boxes off, their fields (the priority lists and "bis"
// too) disabled, the five states, priorities 1 to 5 with "1" chosen in both lists.
TEST_F(FilterDialogTest, TheTodoFilterOpensWithItsDefaultsAndKeepsTheRange)
{
    std::string strShot;
    LONG nOpen = -1;
    std::vector<std::string> states, priorities;
    std::vector<std::pair<std::string, std::string>> ranges;
    FilterTodos([&](CDialog& d) {
        CRect client, units(0, 0, 284, 144);
        d.GetClientRect(client);
        d.MapDialogRect(units);
        EXPECT_EQ(units.Size(), client.Size());
        for (int nId : {IDC_FILTER_PRIVATE, IDC_FILTER_REMINDER})
            EXPECT_EQ((UINT)BST_INDETERMINATE, d.IsDlgButtonChecked(nId)) << nId;
        // The fields are disabled although the lists already have a choice, so a preselected value
        // does not mean that the condition is on.
        for (int nId : {IDC_FILTER_SUBJECT, IDC_FILTER_WITH, IDC_FILTER_USER, IDC_FILTER_STATUS,
                        IDC_FILTER_PRIORITY_FROM, IDC_FILTER_PRIORITY_TO, IDC_FILTER_PRIORITY_TO_LABEL})
            EXPECT_FALSE(d.GetDlgItem(nId)->IsWindowEnabled()) << nId;
        states = Entries(d, IDC_FILTER_STATUS);
        priorities = Entries(d, IDC_FILTER_PRIORITY_TO);
        EXPECT_EQ(std::string("Nicht begonnen"), Shown(d, IDC_FILTER_STATUS));
        EXPECT_EQ(std::string("1"), Shown(d, IDC_FILTER_PRIORITY_FROM));
        EXPECT_EQ(std::string("1"), Shown(d, IDC_FILTER_PRIORITY_TO));
        Press(d, IDC_FILTER_PRIORITY_ON);
        for (int nId : {IDC_FILTER_PRIORITY_FROM, IDC_FILTER_PRIORITY_TO, IDC_FILTER_PRIORITY_TO_LABEL})
            EXPECT_TRUE(d.GetDlgItem(nId)->IsWindowEnabled()) << nId;
        // The box of this field is still off. The characters are sent straight to the control,
        // which takes them even while it is disabled.
        Type(d, IDC_FILTER_WITH, "abcdefghijklmnopqrstuvwxyz01234");
        EXPECT_EQ(std::string("abcdefghijklmnopqrstuvwxyz0123"), Caption(d, IDC_FILTER_WITH));
        // upper 2, then lower 4: the upper one follows; lower 3, then upper 1: the lower one follows
        auto range = [&] {
            ranges.emplace_back(Shown(d, IDC_FILTER_PRIORITY_FROM), Shown(d, IDC_FILTER_PRIORITY_TO));
        };
        // Index n stands for priority n + 1. From 1-1 the steps give 1-2, then 4-4 as the upper
        // end is pushed up, 3-4, then 1-1 as the lower end is pulled down. The last pair of
        // choices, 5 and then 2, gives 2-5 without either end moving the other.
        Select(d, IDC_FILTER_PRIORITY_TO, 1);
        range();
        Select(d, IDC_FILTER_PRIORITY_FROM, 3);
        range();
        Select(d, IDC_FILTER_PRIORITY_FROM, 2);
        range();
        Select(d, IDC_FILTER_PRIORITY_TO, 0);
        range();
        Select(d, IDC_FILTER_PRIORITY_TO, 4);
        Select(d, IDC_FILTER_PRIORITY_FROM, 1);
        range();
        nOpen = m_app.m_countingDocument.m_nOpenDialogs;
        strShot = Shot(d, "filter-dialogs", "aufgaben-filter");
        Command(d, IDCANCEL);
    });
    EXPECT_EQ((std::vector<std::string>{"Nicht begonnen", "In Bearbeitung", "Erledigt", "Wartend", "Zur\xfc" "ckgestellt"}),
              states);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5"}), priorities);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"1", "2"}, {"4", "4"}, {"3", "4"}, {"1", "1"}, {"2", "5"}}),
              ranges);
    EXPECT_EQ(1, nOpen);
    EXPECT_EQ(0, m_app.m_countingDocument.m_nOpenDialogs);
    EXPECT_FALSE(strShot.empty());
}

// Each choice of the to-do filter leaves the to-dos it asks for.
TEST_F(FilterDialogTest, EachTodoChoiceLeavesItsTodos)
{
    const std::set<std::string> all = {"Aufgabe 1N", "Aufgabe 2I", "Aufgabe 3E", "Aufgabe 4W", "Aufgabe 5Z"};
    // Builds the step for a state index. The index is captured by value because the returned
    // function is used after this call has ended.
    auto status = [](int nIndex) {
        return [nIndex](CDialog& d) {
            Press(d, IDC_FILTER_STATUS_ON);
            Select(d, IDC_FILTER_STATUS, nIndex);
        };
    };
    const struct {
        const char* pszWhat;
        std::function<void(CDialog&)> choose;
        std::set<std::string> expected;
    } cases[] = {
        {"as opened", [](CDialog&) {}, all},
        {"priority 2 to 4",
         [](CDialog& d) {
             Press(d, IDC_FILTER_PRIORITY_ON);
             // The range goes from 1-1 to 1-4 and then to 2-4.
             Select(d, IDC_FILTER_PRIORITY_TO, 3);
             Select(d, IDC_FILTER_PRIORITY_FROM, 1);
         },
         {"Aufgabe 2I", "Aufgabe 3E", "Aufgabe 4W"}},
        {"priority chosen, box off again",
         [](CDialog& d) {
             // Choosing 5 moves the range to 5-5, and the second press switches the condition off
             // again. All five to-dos must stay, so the range left in the disabled lists may not
             // count.
             Press(d, IDC_FILTER_PRIORITY_ON);
             Select(d, IDC_FILTER_PRIORITY_FROM, 4);
             Press(d, IDC_FILTER_PRIORITY_ON);
         },
         all},
        {"Erledigt", status(2), {"Aufgabe 3E"}},
        {"Zur\xfc" "ckgestellt", status(4), {"Aufgabe 5Z"}},
        {"Nicht begonnen", status(0), {"Aufgabe 1N"}},
        {"subject", [](CDialog& d) {
             Press(d, IDC_FILTER_SUBJECT_ON);
             SetText(d, IDC_FILTER_SUBJECT, "aufgabe 4");
         },
         {"Aufgabe 4W"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, FilterTodos([&](CDialog& d) {
                      c.choose(d);
                      Command(d, IDOK);
                  }))
            << c.pszWhat;
    }
    // Cancel keeps the filter in force.
    const std::set<std::string> before = Listed(TRUE);
    // In force is the subject filter of the last case, which lists "Aufgabe 4W". If Cancel applied
    // the chosen state, the list would hold "Aufgabe 3E" instead.
    EXPECT_EQ(before, FilterTodos([&](CDialog& d) {
                  status(2)(d);
                  Command(d, IDCANCEL);
              }));
}

// The delegate dialog: with the right to delegate the linked users, the second one preselected when
// the current user sorts first; a resource chosen takes the copy, and with "löschen" the original
// goes; Cancel writes nothing.
TEST_F(FilterDialogTest, TheDelegateDialogHandsAnEntryOver)
{
    // The fifth letter alone grants the right to delegate, as the next line checks; without it the
    // controller does not open the dialog.
    m_controller->SetRights("FFFFTFFF");
    ASSERT_NE(0u, m_controller->GetRights() & CDataController::kRightDelegate);
    CLinkedApplication* pApp = new CLinkedApplication("OX");
    // "Zora" is added twice on purpose: the dialog must offer each name once.
    pApp->m_users.AddTail("Zora");
    pApp->m_users.AddTail(kUser);
    pApp->m_users.AddTail("Zora");
    m_controller->GetLinkedApplications().AddTail(pApp);
    CStringList resources;
    resources.AddTail("Raum 1");
    m_controller->SetResourceList(resources);
    const std::multiset<std::string> before = Rows();

    std::vector<std::string> names;
    std::string strChosen, strShot;
    LONG nOpen = -1;
    Delegate("Besprechung", {{kDelegateCaption, [&](CDialog& d) {
                                  CRect client, units(0, 0, 172, 68);
                                  d.GetClientRect(client);
                                  d.MapDialogRect(units);
                                  EXPECT_EQ(units.Size(), client.Size());
                                  names = Entries(d, IDC_DELEGATE_USER);
                                  strChosen = Shown(d, IDC_DELEGATE_USER);
                                  nOpen = m_app.m_countingDocument.m_nOpenDialogs;
                                  strShot = Shot(d, "filter-dialogs", "delegieren");
                                  Command(d, IDCANCEL);
                              }}});
    // the linked users once each, and the resource
    std::vector<std::string> sortedNames = names;
    // Only the content of the list is checked, not its order. In byte order "[" comes after "Z",
    // so the resource is expected last.
    std::sort(sortedNames.begin(), sortedNames.end());
    EXPECT_EQ((std::vector<std::string>{kUser, "Zora", "[\xAERaum 1]"}), sortedNames);
    EXPECT_EQ("Zora", strChosen);
    EXPECT_EQ(1, nOpen);
    EXPECT_EQ(0, m_app.m_countingDocument.m_nOpenDialogs);
    EXPECT_FALSE(strShot.empty());
    EXPECT_EQ(before, Rows()) << "Cancel writes nothing";

    // to the resource, keeping the original
    auto toResource = [](bool bDelete) {
        return [bDelete](CDialog& d) {
            CComboBox* pList = (CComboBox*)d.GetDlgItem(IDC_DELEGATE_USER);
            // The entry is looked up by its full text, since its position depends on how the list
            // is ordered; -1 searches from the start.
            Select(d, IDC_DELEGATE_USER, pList->FindStringExact(-1, "[\xAERaum 1]"));
            if (bDelete)
                Press(d, IDC_DELEGATE_DELETE_ORIGINAL);
            Command(d, IDOK);
        };
    };
    Delegate("Besprechung", {{kDelegateCaption, toResource(false)}});
    std::multiset<std::string> expected = before;
    // The copy belongs to the bare name "Raum 1", without the brackets shown in the list.
    expected.insert("Raum 1: Besprechung");
    EXPECT_EQ(expected, Rows());
    // moved: the copy written, the original gone
    Delegate("Projekt Alpha", {{kDelegateCaption, toResource(true)}});
    // Erases through an iterator, which removes one line; erasing by value would remove all equal
    // ones. The deleted original is missing from Rows because deleted rows are skipped there.
    expected.erase(expected.find("Anna: Projekt Alpha"));
    expected.insert("Raum 1: Projekt Alpha");
    EXPECT_EQ(expected, Rows());
}

// Without the right to delegate only the current user and the resources; with nobody to choose OK
// says so and stays, nothing written.
TEST_F(FilterDialogTest, TheDelegateListFollowsTheRights)
{
    CLinkedApplication* pApp = new CLinkedApplication("OX");
    pApp->m_users.AddTail("Zora");
    m_controller->GetLinkedApplications().AddTail(pApp);
    CStringList resources;
    resources.AddTail("Raum 1");
    m_controller->SetResourceList(resources);
    std::vector<std::string> names;
    std::string strChosen;
    // The controller opens the dialog only with the right: the dialog itself without it.
    ASSERT_EQ(0u, m_controller->GetRights() & CDataController::kRightDelegate);
    m_log.SetDialogAnswers("KEEP");
    g_nIdleTicks = 0;
    g_steps.assign({{kDelegateCaption, [&](CDialog& d) {
                         names = Entries(d, IDC_DELEGATE_USER);
                         strChosen = Shown(d, IDC_DELEGATE_USER);
                         Command(d, IDCANCEL);
                     }}});
    CString strUser;
    BOOL bMove = FALSE;
    // The call blocks until the step has cancelled the dialog, so names and strChosen are filled
    // when it returns.
    EXPECT_EQ(IDCANCEL, m_app.m_programDialogs.Delegate(strUser, bMove));
    EXPECT_TRUE(g_steps.empty());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{kUser, "[\xAERaum 1]"}), names);
    // "Zora" is linked but not offered, so the current user is the one preselected.
    EXPECT_EQ(kUser, strChosen);

    // with the right but no linked user and no resource: an empty list
    m_controller->GetLinkedApplications().DeleteAll();
    m_controller->SetResourceList(CStringList());
    // The right is granted now because Delegate goes through the controller, which would not open
    // the dialog otherwise.
    m_controller->SetRights("FFFFTFFF");
    const std::multiset<std::string> before = Rows();
    bool bStayed = false;
    Delegate("Besprechung", {{kDelegateCaption, [&](CDialog& d) {
                                  EXPECT_EQ(0u, Entries(d, IDC_DELEGATE_USER).size());
                                  Command(d, IDOK);
                                  // OK with nothing to choose must leave the window open, so this
                                  // is read before Cancel ends it.
                                  bStayed = ::IsWindow(d.m_hWnd) && d.IsWindowVisible();
                                  Command(d, IDCANCEL);
                              }}});
    EXPECT_TRUE(bStayed);
    const auto boxes = Boxes();
    ASSERT_EQ(1u, boxes.size());
    // Makes sure that the three fields compared below exist; a record holds the call's name, the
    // caption and the text first, and further fields are not compared.
    ASSERT_LE(3u, boxes[0].size());
    EXPECT_EQ((std::vector<std::string>{"MessageBox", kDelegateCaption,
                                        "Bitte wählen Sie den Benutzer oder die Ressource, an die delegiert wird."}),
              std::vector<std::string>(boxes[0].begin(), boxes[0].begin() + 3));
    EXPECT_EQ(before, Rows());
}

} // namespace
