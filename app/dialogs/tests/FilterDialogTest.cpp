// The appointment filter dialog as the data controller opens it ("Erweitert..." of the filter
// bar) on a schedule table of the test's own: what it shows when it opens, the entries each
// choice leaves in the controller's appointment list, Cancel, the user list and the open-dialog
// count. Steps run from a timer while the dialog runs its modal loop.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CAppointmentFilterDialog.h"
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

const char kUser[] = "Anna";
const char kCaption[] = "Termin Filter";

class CCountingDocument : public CHintRecorder {
public:
    volatile LONG* GetOpenDialogCounter() override { return &m_nOpenDialogs; }
    volatile LONG m_nOpenDialogs = 0;
};

class CFilterTestApp : public CTestDataApp {
public:
    CDataDocument* GetDocument() override { return &m_countingDocument; }
    CDataUserSource* GetUserSource() override
    {
        return m_pController != NULL ? (CDataUserSource*)m_pController : (CDataUserSource*)&m_users;
    }
    CDataDialogs* GetDialogs() override { return &m_programDialogs; }
    void WinHelp(DWORD_PTR dwData, UINT nCmd) override { m_helpCalls.emplace_back(dwData, nCmd); }
    CCountingDocument m_countingDocument;
    CDataController* m_pController = NULL;
    CProgramDialogs m_programDialogs;
    std::vector<std::pair<DWORD_PTR, UINT>> m_helpCalls;
};

class FilterDialogTest : public datatest::DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        CtlJobOpen();
        m_app.m_users.m_strCurrentUser = kUser;
        m_app.CreateSettings();
        m_strPath = m_dir->Path() + "\\";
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
        Write({alpha, beta, done, remind, other});
        m_controller = std::make_unique<CDataController>(m_strPath.c_str(), kUser, &m_timers, &m_timings);
        ASSERT_TRUE(m_controller->IsOpen());
        m_app.m_pController = m_controller.get();
        m_nTimer = SetTimer(NULL, 0, 30, &OnTick);
        m_log.Clear();
    }
    void TearDown() override
    {
        KillTimer(NULL, m_nTimer);
        g_steps.clear();
        m_app.m_pController = NULL;
        m_controller.reset();
        CtlJobClose();
    }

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
            m_subjects[atol(table.FieldValue("RECORDID", TRUE))] = e.subject;
            row.UnlockRecord();
        }
    }

    // The dialog run by the controller with the step; the subjects the appointment list holds after.
    std::set<std::string> Filter(std::function<void(CDialog&)> step)
    {
        m_log.SetDialogAnswers("KEEP");
        g_steps.assign({{kCaption, std::move(step)}});
        g_nIdleTicks = 0;
        g_bTimedOut = false;
        m_controller->EditAppointmentFilter();
        EXPECT_TRUE(g_steps.empty());
        EXPECT_FALSE(g_bTimedOut);
        return Listed();
    }

    std::set<std::string> Listed()
    {
        std::set<std::string> subjects;
        CDataController::CIdList& list = m_controller->GetAppointmentList();
        CSingleLock lock(list.GetLock(), TRUE);
        for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
            subjects.insert(m_subjects[(long)list.GetNext(pos)]);
        return subjects;
    }

    CFilterTestApp m_app;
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
    LONG nOpen = -1;
    Filter([&](CDialog& d) {
        CRect client, units(0, 0, 284, 116);
        d.GetClientRect(client);
        d.MapDialogRect(units);
        EXPECT_EQ(units.Size(), client.Size());
        for (int nId : {IDC_FILTER_PRIVATE, IDC_FILTER_REMINDER, IDC_FILTER_SERIES, IDC_FILTER_ACTIVE})
            EXPECT_EQ((UINT)BST_INDETERMINATE, d.IsDlgButtonChecked(nId)) << nId;
        for (int nId : {IDC_FILTER_SUBJECT_ON, IDC_FILTER_WITH_ON, IDC_FILTER_USER_ON})
            EXPECT_EQ((UINT)BST_UNCHECKED, d.IsDlgButtonChecked(nId)) << nId;
        for (int nId : {IDC_FILTER_SUBJECT, IDC_FILTER_WITH, IDC_FILTER_USER})
            EXPECT_FALSE(d.GetDlgItem(nId)->IsWindowEnabled()) << nId;
        // a box enables its field; 31 characters typed keep 30
        Press(d, IDC_FILTER_SUBJECT_ON);
        EXPECT_TRUE(d.GetDlgItem(IDC_FILTER_SUBJECT)->IsWindowEnabled());
        Type(d, IDC_FILTER_SUBJECT, "abcdefghijklmnopqrstuvwxyz01234");
        EXPECT_EQ(std::string("abcdefghijklmnopqrstuvwxyz0123"), Caption(d, IDC_FILTER_SUBJECT));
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
    EXPECT_EQ(before, Filter([](CDialog& d) {
                  d.CheckDlgButton(IDC_FILTER_SERIES, BST_UNCHECKED);
                  Command(d, IDCANCEL);
              }));
    EXPECT_EQ(bSetBefore, m_controller->IsFilterSet());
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

    m_controller->SetRights("TTTTTTTT");
    std::string strSelected;
    EXPECT_EQ((std::set<std::string>{"Projekt Alpha", "Projekt Beta", "Erledigt", "Besprechung", "Fremd"}),
              Filter([&](CDialog& d) {
                  with = entries(d);
                  Press(d, IDC_FILTER_USER_ON);
                  Select(d, IDC_FILTER_USER, 0);
                  strSelected = Shown(d, IDC_FILTER_USER);
                  Command(d, IDOK);
              }));
    ASSERT_FALSE(with.empty());
    EXPECT_EQ(" < Alle Benutzer >", with[0]);
    EXPECT_EQ(" < Alle Benutzer >", strSelected);
    EXPECT_STREQ("Raum 1", CAppointmentFilterDialog::NameOfEntry("[\xAERaum 1]"));
    EXPECT_STREQ("MEIER", CAppointmentFilterDialog::NameOfEntry("MEIER"));
}

} // namespace
