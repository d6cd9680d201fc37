// The schedule data's report job against the recording engine (outside/rprecorder) on a data
// directory of the test's own: the names, types and values the layouts see, the walk over the
// filtered lists, the empty list, and single index cards printed through the data controller.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CAppSettings.h"
#include "CReportCardPrinter.h"
#include "CReportListJob.h"
#include "ControllerTestKit.h"
#include "ReportEngine.h"
#include "ReportRuns.h"
#include "TestKit.h"

using namespace controllertest;

namespace {

// One definition call as "name=value:type" (type 0 for the plain text call); icons are "icon".
struct Item {
    std::string name, value;
    long type;
};

class ReportListJobTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        m_calls = m_dir->Path() + "\\calls.log";
        SetEnvironmentVariableA("RPRECORDER_LOG", m_calls.c_str());
        SetEnvironmentVariableA("RPRECORDER_RESULTS", nullptr);
        SetEnvironmentVariableA("RPRECORDER_BUFFER", nullptr);
        // The program's load by name finds the recorder, loaded here first.
        m_recorder = LoadLibraryA((oxtest::ProgramDir() + "\\rprecorder\\VLRP11.dll").c_str());
        ASSERT_NE(nullptr, m_recorder);
    }
    void TearDown() override
    {
        m_app.m_pCardPrinter = NULL;
        ControllerTest::TearDown();
        if (m_recorder)
            FreeLibrary(m_recorder);
        SetEnvironmentVariableA("RPRECORDER_LOG", nullptr);
        SetEnvironmentVariableA("RPRECORDER_RESULTS", nullptr);
        SetEnvironmentVariableA("RPRECORDER_BUFFER", nullptr);
    }

    // The calls so far, each split at its tabs (name first), the result left off.
    std::vector<std::vector<std::string>> Calls()
    {
        std::vector<std::vector<std::string>> out;
        for (std::string line : oxtest::SplitLines(oxtest::ReadFileText(m_calls))) {
            if (line.rfind("Rp", 0) != 0)
                continue;
            line = line.substr(0, line.find("\t= "));
            std::vector<std::string> parts;
            size_t from = 0;
            for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
                parts.push_back(line.substr(from, tab - from));
            parts.push_back(line.substr(from));
            out.push_back(parts);
        }
        return out;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& call : Calls())
            names.push_back(call[0]);
        return names;
    }
    // The definitions of variables (or fields) in call order, in groups: a new group starts with
    // each "Betreff" (one entry's items).
    std::vector<std::vector<Item>> Definitions(bool fields)
    {
        std::vector<std::vector<Item>> groups;
        for (const auto& call : Calls()) {
            const std::string& name = call[0];
            const bool variable = name.rfind("RpDefineVariable", 0) == 0;
            const bool field = name.rfind("RpDefineField", 0) == 0 && name != "RpDefineFieldStart";
            if ((fields ? !field : !variable) || name == "RpDefineVariableStart" || call.size() < 4)
                continue;
            Item item{call[2], call[3], call.size() > 4 ? std::stol(call[4]) : 0};
            if (name == "RpDefineVariableExtHandleA")
                item.value = call[3] == "handle" ? "icon" : "no icon";
            if (groups.empty() || item.name == "Betreff" || item.name == "Aktueller Benutzer")
                groups.emplace_back();
            groups.back().push_back(item);
        }
        return groups;
    }
    static std::map<std::string, std::string> Values(const std::vector<Item>& items)
    {
        std::map<std::string, std::string> values;
        for (const Item& item : items) {
            std::string value = item.value;
            // The engine takes a date's decimal point or comma alike.
            if (item.type == 0x4000002)
                for (char& c : value)
                    if (c == ',')
                        c = '.';
            values[item.name] = value;
        }
        return values;
    }
    void WriteRecords(std::vector<CDataAppointment> records)
    {
        CTerminTable table(m_session.get(), FALSE);
        table.SetUserName(kUser);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        for (CDataAppointment& a : records) {
            CTerminRecordBuffer row(&table);
            ASSERT_EQ(0, row.AttachFields());
            row.PutAppointment(a);
            ASSERT_EQ(0, row.WriteRecord());
            m_ids[(LPCTSTR)a.m_strSubject] = atol(table.FieldValue("RECORDID", TRUE));
            row.UnlockRecord();
        }
    }
    int Print(CReportListJob& job, int mode, int type)
    {
        CString project = "C:\\P\\liste.ltd", preview = "C:\\Vorschau";
        return job.Print(mode, type, project, FALSE, 0x800, 0, NULL, "T", TRUE, "PDF", preview);
    }

    std::string m_calls;
    HMODULE m_recorder = nullptr;
    CReportCardPrinter m_printer;
};

const long kText = 0, kIcon = 0x20000005, kBool = 0x2000000, kRtf = 0x1000000, kDate = 0x4000002,
           kNumber = 0x8000000;

// The items each of the four report kinds defines before printing or designing: names, type codes
// and the values of the definition pass (dates: now).
TEST_F(ReportListJobTest, DefinitionPassOfTheFourReportKinds)
{
    Write({Entry{"Zahnarzt"}, Entry{"Steuer", kUser, true}});
    Start();
    const std::vector<Item> appointmentItems = {
        {"Betreff", "Betreff", kText}, {"Ort", "Ort", kText}, {"Mit", "Mit", kText}, {"Serie", "T", kBool},
        {"Privat", "T", kBool}, {"Erinnerung", "T", kBool}, {"Notizen.formatiert", "", kRtf},
        {"Notizen.unformatiert", "", kText}, {"Beginn", "now", kDate}, {"Ende", "now", kDate},
        {"Serienende", "now", kDate}, {"Serientyp", "", kText}, {"Erstellt am", "now", kDate},
        {"Erstellt von", "UNKNOWN", kText}, {"Letzte Änderung", "now", kDate}, {"Geändert von", "UNKNOWN", kText},
        {"Benutzer", "UNKNOWN", kText}};
    const std::vector<Item> taskItems = {
        {"Betreff", "Betreff", kText}, {"Mit", "Mit", kText}, {"Privat", "T", kBool}, {"Erinnerung", "T", kBool},
        {"Notizen.formatiert", "", kRtf}, {"Notizen.unformatiert", "", kText}, {"Beginn", "now", kDate},
        {"Ende", "now", kDate}, {"Priorität", "1", kText}, {"% erledigt", "0", kNumber},
        {"Erstellt am", "now", kDate}, {"Erstellt von", "UNKNOWN", kText}, {"Letzte Änderung", "now", kDate},
        {"Geändert von", "UNKNOWN", kText}, {"Benutzer", "UNKNOWN", kText}};
    const std::vector<Item> appointmentPage = {{"Aktueller Benutzer", kUser, kText}, {"Symbole.Erinnerung", "icon", kIcon},
                                               {"Symbole.Privat", "icon", kIcon}, {"Symbole.Serie", "icon", kIcon}};
    const std::vector<Item> taskPage = {{"Aktueller Benutzer", kUser, kText}, {"Symbole.Erinnerung", "icon", kIcon},
                                        {"Symbole.Privat", "icon", kIcon}, {"Symbole.Aufgabe", "icon", kIcon},
                                        {"Symbole.Erledigt", "icon", kIcon}};
    struct Case {
        const char* name;
        int kind, mode, typeFlags;
        std::vector<Item> page, record;
        const char* extensions;
    } cases[] = {
        {"appointment list", CReportListJob::kAppointments, 1, 0x8002, appointmentPage, appointmentItems, "ltd ltp ltv ctd ctp ctv"},
        {"to-do list", CReportListJob::kTasks, 1, 0x8002, taskPage, taskItems, "lad lap lav cad cap cav"},
        {"appointment cards", CReportListJob::kAppointments, 2000, 0x8003, appointmentPage, appointmentItems, "ltd ltp ltv ctd ctp ctv"},
        {"to-do cards", CReportListJob::kTasks, 2000, 0x8003, taskPage, taskItems, "lad lap lav cad cap cav"},
    };
    const double now = COleDateTime::GetCurrentTime().m_dt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(m_calls.c_str());
        {
            CReportListJob job(m_controller.get(), c.kind, FALSE, "", TRUE);
            ASSERT_NE(0, job.GetJob());
            CString project = "C:\\P\\x";
            job.Design(c.mode, NULL, "T", c.typeFlags, project, FALSE);
        }
        std::string extensions;
        for (const auto& call : Calls())
            if (call[0] == "RpSetFileExtensionsA")
                extensions += (extensions.empty() ? "" : " ") + call[3] + " " + call[4] + " " + call[5];
        EXPECT_EQ(c.extensions, extensions);
        // Variables: the page items, then (cards) the record items; fields: the record items.
        std::vector<Item> variables = c.page;
        if (c.mode == 2000)
            variables.insert(variables.end(), c.record.begin(), c.record.end());
        for (bool fields : {false, true}) {
            const auto groups = Definitions(fields);
            ASSERT_EQ(1u, groups.size() - (fields ? 0 : (c.mode == 2000 ? 1 : 0)));
            std::vector<Item> got;
            for (const auto& g : groups)
                got.insert(got.end(), g.begin(), g.end());
            const std::vector<Item>& want = fields ? c.record : variables;
            ASSERT_EQ(want.size(), got.size());
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(want[i].name, got[i].name) << i;
                EXPECT_EQ(want[i].type, got[i].type) << want[i].name;
                if (want[i].value == "now") {
                    std::string v = got[i].value;
                    for (char& ch : v)
                        if (ch == ',')
                            ch = '.';
                    EXPECT_NEAR(now, std::stod(v), 0.01) << want[i].name;
                } else {
                    EXPECT_EQ(want[i].value, got[i].value) << want[i].name;
                }
            }
        }
    }
}

// The values of the entries of a list run: another user's private entry keeps its dates, flags and
// users only; a series without end ends 31.12.2199; the series kind by name; dates as OLE values.
TEST_F(ReportListJobTest, ListRunGivesEachEntrysValues)
{
    CDataAppointment own = Record(Entry{"Zahnarzt"});
    own.m_strPlace = "Praxis";
    own.m_strParticipants = "Dr. Weiß";
    own.m_pattern.m_nEndTime = 630;
    own.m_bRemind = TRUE;
    own.m_strNotes = "{\\rtf1\\ansi Bitte N\\'fcchtern kommen\\par}";
    Entry secret{"Geheim"};
    secret.isPrivate = true;
    secret.place = "Versteck";
    secret.partner = "Niemand";
    CDataAppointment hidden = Record(secret);
    hidden.m_strNotes = "geheime Notiz";
    Entry weekly{"Jour fixe"};
    weekly.series = true;
    weekly.end = "2005-03-10";
    weekly.pattern = NoEnd(Weekly(1, "0100000"));
    WriteRecords({own, hidden, Record(weekly)});
    Start();
    // Another user takes over the station: Anna's private entry is not his to read.
    m_controller->SetCurrentUser("SCHULZ");

    CReportListJob job(m_controller.get(), CReportListJob::kAppointments, FALSE, "", FALSE);
    ASSERT_NE(0, job.GetJob());
    EXPECT_EQ(3, job.GetTotal());
    EXPECT_EQ(0, Print(job, 1, 2));
    EXPECT_EQ(3, job.GetDone());

    auto groups = Definitions(true);
    ASSERT_EQ(4u, groups.size()); // the definition pass and three entries
    std::map<std::string, std::map<std::string, std::string>> rows;
    for (size_t i = 1; i < groups.size(); ++i) {
        auto values = Values(groups[i]);
        rows[values["Betreff"].empty() ? "Geheim" : values["Betreff"]] = values;
    }
    ASSERT_EQ(3u, rows.size());

    auto& z = rows["Zahnarzt"];
    EXPECT_EQ("Praxis", z["Ort"]);
    EXPECT_EQ("Dr. Weiß", z["Mit"]);
    EXPECT_EQ("F", z["Serie"]);
    EXPECT_EQ("F", z["Privat"]);
    EXPECT_EQ("T", z["Erinnerung"]);
    EXPECT_NE(std::string::npos, z["Notizen.formatiert"].find("\\rtf1"));
    EXPECT_EQ("Bitte Nüchtern kommen", z["Notizen.unformatiert"].substr(0, 21));
    EXPECT_EQ("38412.375000", z["Beginn"]);
    EXPECT_EQ("38412.437500", z["Ende"]);
    EXPECT_EQ("", z["Serientyp"]);
    EXPECT_EQ(kUser, z["Benutzer"]);
    EXPECT_EQ(kUser, z["Erstellt von"]);

    auto& g = rows["Geheim"];
    for (const char* name : {"Betreff", "Ort", "Mit", "Notizen.formatiert", "Notizen.unformatiert"})
        EXPECT_EQ("", g[name]) << name;
    EXPECT_EQ("T", g["Privat"]);
    EXPECT_EQ("38412.375000", g["Beginn"]);
    EXPECT_EQ(kUser, g["Benutzer"]);

    auto& w = rows["Jour fixe"];
    EXPECT_EQ("T", w["Serie"]);
    EXPECT_EQ("Wöchentlich", w["Serientyp"]);
    EXPECT_EQ("109574.000000", w["Serienende"]); // 31.12.2199 00:00

    // The progress reaches 100 with the last entry.
    std::string lastPercent;
    for (const auto& call : Calls())
        if (call[0] == "RpPrintSetBoxTextA")
            lastPercent = call[3];
    EXPECT_EQ("100", lastPercent);
}

// An empty filtered list: the output job says so and has no engine job; a design job opens.
TEST_F(ReportListJobTest, EmptyListShowsNoRecordsButDesignOpens)
{
    Start();
    {
        CReportListJob job(m_controller.get(), CReportListJob::kTasks, FALSE, "", FALSE);
        EXPECT_EQ(0, job.GetJob());
        EXPECT_EQ(0, Print(job, 1, 2));
    }
    EXPECT_EQ(std::vector<std::string>{"Es sind keine Datensätze vorhanden!"}, BoxTexts());
    auto names = Names();
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "RpJobClose"));
    EXPECT_EQ(0, std::count(names.begin(), names.end(), "RpPrintWithBoxStartA"));

    DeleteFileA(m_calls.c_str());
    {
        CReportListJob job(m_controller.get(), CReportListJob::kTasks, FALSE, "", TRUE);
        EXPECT_NE(0, job.GetJob());
        CString project = "C:\\P\\x.lad";
        job.Design(1, NULL, "T", 0x8002, project, FALSE);
    }
    names = Names();
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "RpDefineLayoutA"));
    EXPECT_EQ(1u, BoxTexts().size());
}

// "&Reindex" and the reorganisation are greyed while the appointment table is closed (as during
// maintenance) and without a controller; enabled again once the table is open.
TEST_F(ReportListJobTest, RepairCommandsNeedTheOpenAppointmentTable)
{
    EXPECT_FALSE(RepairCommandsEnabled(NULL));
    Start();
    EXPECT_TRUE(RepairCommandsEnabled(m_controller.get()));
    // The update thread keeps off the tables while the counter is raised.
    m_controller->WaitIdleEnterBusy();
    m_controller->GetAppointmentTable()->Close();
    EXPECT_FALSE(RepairCommandsEnabled(m_controller.get()));
    EXPECT_NE(DB_OPEN_FAILED, m_controller->GetAppointmentTable()->OpenMain(m_strPath.c_str(), 0, 0, 1));
    EXPECT_TRUE(RepairCommandsEnabled(m_controller.get()));
    m_controller->LeaveBusy();
}

// A card printed through the data controller: one entry's card, copies 3 printed three times, the
// chosen project kept as "DefPrnPath", the busy counter down again; the to-do's card likewise.
TEST_F(ReportListJobTest, SingleCardsThroughTheController)
{
    Write({Entry{"Zahnarzt"}, Entry{"Friseur"}, Entry{"Steuer", kUser, true}});
    Start();
    m_app.m_pCardPrinter = &m_printer;
    struct Case {
        const char* subject;
        bool todo;
        const char* project;
        const char* title;
        const char* symbol;
    } cases[] = {
        {"Friseur", false, "C:\\P\\karte.ctd", "Termin Karteikarten ausgeben", "Symbole.Serie"},
        {"Steuer", true, "C:\\P\\karte.cad", "Aufgaben Karteikarten ausgeben", "Symbole.Erledigt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        DeleteFileA(m_calls.c_str());
        SetEnvironmentVariableA("RPRECORDER_BUFFER", c.project);
        // Not a preview (option 13), three copies (option 0).
        SetEnvironmentVariableA("RPRECORDER_RESULTS", c.todo ? "RpPrintGetOption=0,3;" : "RpPrintGetOption=0,3");
        const std::string id = IdText(Id(c.subject));
        EXPECT_TRUE(c.todo ? m_controller->PrintTaskCard(id.c_str()) : m_controller->PrintAppointmentCard(id.c_str()));
        EXPECT_EQ(0, *m_controller->GetBusyCounter());
        EXPECT_EQ(c.project, std::string((LPCTSTR)m_app.GetSettings()->m_strDefPrnPath));

        std::vector<std::string> title, printed, medium;
        for (const auto& call : Calls()) {
            if (call[0] == "RpPrintWithBoxStartA") {
                title = {call[2], call[3], call[7]};
            } else if (call[0] == "RpPrintSetOptionStringA") {
                medium.push_back(call[3]);
            } else if (call[0] == "RpPrint") {
                printed.push_back(call[0]);
            }
        }
        EXPECT_EQ((std::vector<std::string>{"3", c.project, c.title}), title);
        EXPECT_EQ(std::vector<std::string>{"PRN"}, medium);
        EXPECT_EQ(3u, printed.size());
        // Only that entry is given; the progress is 100 after it.
        auto groups = Definitions(false);
        std::vector<std::string> subjects;
        bool symbol = false;
        for (const auto& group : groups)
            for (const Item& item : group) {
                if (item.name == "Betreff" && item.value != "Betreff")
                    subjects.push_back(item.value);
                symbol = symbol || item.name == c.symbol;
            }
        EXPECT_EQ(std::vector<std::string>{c.subject}, subjects);
        EXPECT_TRUE(symbol);
    }
}

// Before any project was chosen, "Druckdefinition wählen" offers OX's data folder, whatever folder
// a file dialog (an import's) left as the current directory: for a list, a card and the designer;
// the project chosen there is offered next.
TEST_F(ReportListJobTest, TheFirstProjectIsOfferedInTheDataFolderWhateverTheCurrentDirectory)
{
    Write({Entry{"Zahnarzt"}});
    Start();
    m_app.m_pCardPrinter = &m_printer;
    m_app.GetSettings()->m_strDefPrnPath.Empty();
    char szBefore[MAX_PATH] = "";
    ASSERT_NE(0u, GetCurrentDirectoryA(MAX_PATH, szBefore));
    const std::string elsewhere = m_dir->Path() + "\\Import";
    ASSERT_TRUE(CreateDirectoryA(elsewhere.c_str(), NULL));
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.c_str()));
    // Each dialog is cancelled: nothing is chosen, nothing printed.
    SetEnvironmentVariableA("RPRECORDER_RESULTS", "RpSelectFileDlgTitleExA=-99,-99,-99");
    auto offered = [&] {
        std::vector<std::string> projects;
        for (const auto& call : Calls())
            if (call[0] == "RpSelectFileDlgTitleExA" && call.size() > 5)
                projects.push_back(call[5]);
        return projects;
    };
    RunReportPrint(m_controller.get(), CReportListJob::kAppointments, FALSE, "", 1, 2, 0, "PDF", NULL);
    m_controller->PrintAppointmentCard(IdText(Id("Zahnarzt")).c_str());
    RunReportDesign(m_controller.get(), CReportListJob::kTasks, 1, 0x8002, 0, NULL);
    const std::string data = (LPCTSTR)m_controller->GetDatabaseDirectory();
    EXPECT_EQ(m_strPath, data);
    EXPECT_EQ((std::vector<std::string>{data, data, data}), offered());
    EXPECT_STREQ("", m_app.GetSettings()->m_strDefPrnPath) << "a cancelled choice is no choice";

    // A project chosen (the recorder answers with its name) is offered next.
    DeleteFileA(m_calls.c_str());
    const std::string chosen = data + "Terminliste.ltd";
    SetEnvironmentVariableA("RPRECORDER_RESULTS", "RpSelectFileDlgTitleExA=0,0;RpPrintOptionsDialogA=-99,-99");
    SetEnvironmentVariableA("RPRECORDER_BUFFER", chosen.c_str());
    RunReportPrint(m_controller.get(), CReportListJob::kAppointments, FALSE, "", 1, 2, 0, "PDF", NULL);
    RunReportPrint(m_controller.get(), CReportListJob::kAppointments, FALSE, "", 1, 2, 0, "PDF", NULL);
    EXPECT_EQ((std::vector<std::string>{data, chosen}), offered());
    EXPECT_TRUE(SetCurrentDirectoryA(szBefore));
}

// A card of an entry whose row is gone is not printed empty: the box names the entry, the engine
// job closes before the run starts, and no card goes out; an appointment's and a to-do's.
TEST_F(ReportListJobTest, ACardOfAGoneRowIsSkippedAndNamed)
{
    Write({Entry{"Zahnarzt"}, Entry{"Steuer", kUser, true}});
    Start();
    m_app.m_pCardPrinter = &m_printer;
    struct Case {
        bool todo;
        const char* box;
    } cases[] = {
        {false, "Der Termin Nr. 0000777777 ist nicht mehr gespeichert: ein anderer Benutzer hat ihn gelöscht oder "
                "verschoben. Seine Karteikarte wird nicht gedruckt."},
        {true, "Die Aufgabe Nr. 0000777777 ist nicht mehr gespeichert: ein anderer Benutzer hat sie gelöscht oder "
               "verschoben. Ihre Karteikarte wird nicht gedruckt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.todo ? "to-do" : "appointment");
        DeleteFileA(m_calls.c_str());
        m_log.Clear();
        EXPECT_TRUE(c.todo ? m_controller->PrintTaskCard("0000777777") : m_controller->PrintAppointmentCard("0000777777"));
        EXPECT_EQ(std::vector<std::string>{c.box}, BoxTexts());
        auto names = Names();
        EXPECT_EQ(0, std::count(names.begin(), names.end(), "RpPrintWithBoxStartA"));
        EXPECT_EQ(0, std::count(names.begin(), names.end(), "RpPrint"));
        EXPECT_EQ(1, std::count(names.begin(), names.end(), "RpJobClose"));
        EXPECT_EQ(0, *m_controller->GetBusyCounter());
    }
}

// A single card's record items, every one in its order with its type and value: a private
// appointment series that reminds and an appointment that neither is private nor reminds, a
// private to-do and one that reminds; another user's private entry keeps its flags, dates and
// users but not what it is about.
TEST_F(ReportListJobTest, SingleCardGivesEveryItemOfTheEntry)
{
    auto entry = [](const char* subject, bool todo, bool isPrivate, bool remind, const char* user) {
        Entry e{subject, user, todo};
        e.isPrivate = isPrivate;
        e.remind = remind;
        e.place = "Raum Süd";
        e.partner = "Frau Kühn";
        e.startTime = 540;
        e.endTime = 630;
        if (todo) {
            e.end = "2005-03-10";
            e.priority = "4";
        } else if (remind) {
            e.series = true;
            e.end = "2005-03-29";
            e.pattern = Weekly(1, "0010000");
        }
        CDataAppointment a = Record(e);
        a.m_strNotes = "{\\rtf1\\ansi Unterlagen {\\b mitbringen}\\par}";
        a.m_nPercentDone = todo ? 40 : 0;
        a.m_strCreatedBy = "ERFASSER";
        a.m_strChangedBy = "AENDERER";
        a.m_dtCreated = COleDateTime(2005, 2, 1, 0, 0, 0);
        a.m_dtChanged = COleDateTime(2005, 2, 28, 0, 0, 0);
        return a;
    };
    WriteRecords({entry("Messe", false, true, true, kUser), entry("Zahnarzt", false, false, false, kUser),
                  entry("Steuer", true, true, false, kUser), entry("Ablage", true, false, true, kUser),
                  entry("Kur", false, true, true, "SCHULZ")});
    Start();
    m_app.m_pCardPrinter = &m_printer;

    const char* const kNotes = "{\\rtf1\\ansi Unterlagen {\\b mitbringen}\\par}";
    // 1.3.2005 is day 38412; 9:00 and 10:30 are .375 and .4375.
    const std::vector<Item> messe = {
        {"Betreff", "Messe", kText}, {"Ort", "Raum Süd", kText}, {"Mit", "Frau Kühn", kText},
        {"Serie", "T", kBool}, {"Privat", "T", kBool}, {"Erinnerung", "T", kBool},
        {"Notizen.formatiert", kNotes, kRtf}, {"Notizen.unformatiert", "Unterlagen mitbringen", kText},
        {"Beginn", "38412.375000", kDate}, {"Ende", "38412.437500", kDate}, {"Serienende", "38440.000000", kDate},
        {"Serientyp", "Wöchentlich", kText}, {"Erstellt am", "38384.000000", kDate},
        {"Erstellt von", "ERFASSER", kText}, {"Letzte Änderung", "38411.000000", kDate},
        {"Geändert von", "AENDERER", kText}, {"Benutzer", kUser, kText}};
    const std::vector<Item> zahnarzt = {
        {"Betreff", "Zahnarzt", kText}, {"Ort", "Raum Süd", kText}, {"Mit", "Frau Kühn", kText},
        {"Serie", "F", kBool}, {"Privat", "F", kBool}, {"Erinnerung", "F", kBool},
        {"Notizen.formatiert", kNotes, kRtf}, {"Notizen.unformatiert", "Unterlagen mitbringen", kText},
        {"Beginn", "38412.375000", kDate}, {"Ende", "38412.437500", kDate}, {"Serienende", "38412.000000", kDate},
        {"Serientyp", "", kText}, {"Erstellt am", "38384.000000", kDate}, {"Erstellt von", "ERFASSER", kText},
        {"Letzte Änderung", "38411.000000", kDate}, {"Geändert von", "AENDERER", kText}, {"Benutzer", kUser, kText}};
    auto task = [&](const char* subject, const char* isPrivate, const char* remind) {
        return std::vector<Item>{
            {"Betreff", subject, kText}, {"Mit", "Frau Kühn", kText}, {"Privat", isPrivate, kBool},
            {"Erinnerung", remind, kBool}, {"Notizen.formatiert", kNotes, kRtf},
            {"Notizen.unformatiert", "Unterlagen mitbringen", kText}, {"Beginn", "38412.375000", kDate},
            {"Ende", "38421.375000", kDate}, {"Priorität", "4", kText}, {"% erledigt", "40", kNumber},
            {"Erstellt am", "38384.000000", kDate}, {"Erstellt von", "ERFASSER", kText},
            {"Letzte Änderung", "38411.000000", kDate}, {"Geändert von", "AENDERER", kText},
            {"Benutzer", kUser, kText}};
    };
    std::vector<Item> kur = messe;
    for (Item& item : kur) {
        if (item.name == "Betreff" || item.name == "Ort" || item.name == "Mit" || item.name.rfind("Notizen", 0) == 0)
            item.value = "";
        if (item.name == "Benutzer")
            item.value = "SCHULZ";
    }
    struct Case {
        const char* subject;
        bool todo;
        std::vector<Item> items;
    } cases[] = {
        {"Messe", false, messe},
        {"Zahnarzt", false, zahnarzt},
        {"Steuer", true, task("Steuer", "T", "F")},
        {"Ablage", true, task("Ablage", "F", "T")},
        {"Kur", false, kur},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        DeleteFileA(m_calls.c_str());
        SetEnvironmentVariableA("RPRECORDER_BUFFER", "C:\\P\\karte.ctd");
        SetEnvironmentVariableA("RPRECORDER_RESULTS", "RpPrintGetOption=0,1");
        const std::string id = IdText(m_ids[c.subject]);
        EXPECT_TRUE(c.todo ? m_controller->PrintTaskCard(id.c_str()) : m_controller->PrintAppointmentCard(id.c_str()));
        // The groups: the page and the items of the definition pass, then those of the card.
        const auto groups = Definitions(false);
        ASSERT_EQ(4u, groups.size());
        const std::vector<Item>& got = groups[3];
        ASSERT_EQ(c.items.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(c.items[i].name, got[i].name) << i;
            EXPECT_EQ(c.items[i].type, got[i].type) << c.items[i].name;
            std::string value = got[i].value;
            if (got[i].type == kDate)
                std::replace(value.begin(), value.end(), ',', '.');
            EXPECT_EQ(c.items[i].value, value) << c.items[i].name;
        }
    }
}

} // namespace
