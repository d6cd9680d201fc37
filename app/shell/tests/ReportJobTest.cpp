// Report jobs against the recording engine (outside/rprecorder): the print and design runs call
// by call, and the engine's codes as messages.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "CReportJob.h"
#include "CtlLog.h"
#include "ReportEngine.h"
#include "TestKit.h"

namespace {

// A job over n rows "Termin 1" ... as the list job supplies them: the record items as fields
// (lists) or variables (cards, mode 2000); end is set with the last one.
class RowsJob : public CReportJob {
public:
    explicit RowsJob(int rows) : m_rows(rows) {}
    // In modes other than 2000 this leaves nPercent and bEnd alone. The list run uses mode 1, so
    // progress and the end come from DefineFields there.
    void DefineVariables(int nMode, BOOL bDefinitionPass, int& nPercent, BOOL& bEnd) override
    {
        ReportEngine().RpDefineVariableA(m_nJob, "Aktueller Benutzer", "MEIER");
        if (nMode == 2000)
            Record(false, bDefinitionPass, nPercent, bEnd);
    }
    void DefineFields(int nMode, BOOL bDefinitionPass, int& nPercent, BOOL& bEnd) override
    {
        Record(true, bDefinitionPass, nPercent, bEnd);
    }

private:
    // The definition pass only registers the item under a placeholder value and must not advance
    // m_done, or the first row would be lost. A data pass supplies the next row: with 4 rows, the
    // third call defines "Termin 3" with 75 percent and the fourth sets 100 percent and bEnd.
    void Record(bool bField, BOOL bDefinitionPass, int& nPercent, BOOL& bEnd)
    {
        std::string value = "Betreff";
        if (!bDefinitionPass) {
            // Past the last row, or with a job of 0 rows, nothing is defined and only the end is
            // reported. Returning here also keeps m_rows = 0 away from the division below.
            if (m_done >= m_rows) {
                bEnd = TRUE;
                return;
            }
            value = "Termin " + std::to_string(++m_done);
            nPercent = m_done * 100 / m_rows;
            bEnd = m_done >= m_rows;
        }
        (bField ? ReportEngine().RpDefineFieldA : ReportEngine().RpDefineVariableA)(m_nJob, "Betreff", value.c_str());
    }
    // m_done is not reset, so one object supplies its rows for one run; the tests build a new job
    // for each.
    int m_rows, m_done = 0;
};

// Fixture with a fresh call log per test. The recorder is steered through environment variables,
// which belong to the whole process, so SetUp clears scripted results and buffer text that an
// earlier test may have left.
class ReportJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls = dir.File("calls.log");
        SetEnvironmentVariableA("RPRECORDER_LOG", calls.c_str());
        SetEnvironmentVariableA("RPRECORDER_RESULTS", nullptr);
        SetEnvironmentVariableA("RPRECORDER_BUFFER", nullptr);
        // The program's load by name finds the recorder, loaded here first.
        recorder = LoadLibraryA((oxtest::ProgramDir() + "\\rprecorder\\VLRP11.dll").c_str());
        // A failure here skips the test body but still runs TearDown, which is why the handle is
        // checked for null before it is freed.
        ASSERT_NE(nullptr, recorder);
        log.Clear();
    }
    void TearDown() override
    {
        if (recorder)
            FreeLibrary(recorder);
        SetEnvironmentVariableA("RPRECORDER_LOG", nullptr);
    }
    // The calls of the run, without the results, each "name arg arg ...".
    std::vector<std::string> Calls(bool withResults = false)
    {
        std::vector<std::string> out;
        for (std::string line : oxtest::SplitLines(oxtest::ReadFileText(calls))) {
            // Drops the lines that are not engine calls, such as the library's "Load" and "Free".
            if (line.rfind("Rp", 0) != 0)
                continue;
            // The result has to be cut while the tabs are still there, since the search looks for
            // one: "RpPrintFields\t1\t= -998" becomes "RpPrintFields 1". A line without a result
            // stays whole, because substr takes npos as the rest.
            if (!withResults)
                line = line.substr(0, line.find("\t= "));
            for (char& c : line)
                if (c == '\t')
                    c = ' ';
            out.push_back(line);
        }
        return out;
    }
    // The calls from the first one starting with `from` on, those starting with one of `names`.
    std::vector<std::string> Only(const std::vector<std::string>& names)
    {
        std::vector<std::string> out;
        // Goes through the whole log in call order. The space appended to each name keeps
        // "RpPrint" from matching "RpPrintFields", and lets a name include leading arguments:
        // "RpDefineVariableA 1 Betreff" leaves out the user variable.
        for (const std::string& call : Calls())
            for (const std::string& name : names)
                if (call.rfind(name + " ", 0) == 0) {
                    out.push_back(call);
                    // A call is listed once even if two names match it.
                    break;
                }
        return out;
    }

    oxtest::TempDir dir{"reportjob"};
    oxtest::CtlLog log;
    std::string calls;
    // This handle holds its own reference, so the recorder stays loaded when a job releases the
    // engine.
    HMODULE recorder = nullptr;
};

TEST_F(ReportJob, PrintRunsCallByCall)
{
    struct Case {
        const char* name;
        int type;            // 2 list, 3 card
        int rows;
        // Written "Name=first,second;Other=...": successive calls of an entry take successive
        // values.
        const char* results; // scripted engine results
        int expected;        // the run's result
        std::vector<std::string> names;    // the calls compared
        std::vector<std::string> sequence; // expected, in order
    };
    const std::vector<std::string> rowCalls = {"RpPrint", "RpPrintFields", "RpDefineFieldA", "RpPrintFieldsEnd", "RpPrintEnd"};
    // In the first case the third RpPrintFields answers -998, so the run calls RpPrint for a new
    // page and prints row 3 again without redefining it, then goes on to row 4. RpPrintFieldsEnd
    // is simply repeated until it stops answering -998. In the card case, 3 copies of card 1 take
    // four RpPrint calls because the second answers -998; card 2 takes three.
    Case cases[] = {
        {"row 3 meets a full page", 2, 4, "RpPrintFields=0,0,-998;RpPrintFieldsEnd=-998,-998,0", 0, rowCalls,
         {"RpDefineFieldA 1 Betreff Betreff", "RpPrint 1", "RpDefineFieldA 1 Betreff Termin 1", "RpPrintFields 1",
          "RpDefineFieldA 1 Betreff Termin 2", "RpPrintFields 1", "RpDefineFieldA 1 Betreff Termin 3", "RpPrintFields 1",
          "RpPrint 1", "RpPrintFields 1", "RpDefineFieldA 1 Betreff Termin 4", "RpPrintFields 1", "RpPrintFieldsEnd 1",
          "RpPrintFieldsEnd 1", "RpPrintFieldsEnd 1", "RpPrintEnd 1 0"}},
        {"cards, copies 3, a card goes on", 3, 2, "RpPrintGetOption=5,3;RpPrint=0,-998,0", 0,
         {"RpPrintSetOption 1 0", "RpPrint", "RpDefineVariableA 1 Betreff", "RpPrintEnd"},
         {"RpDefineVariableA 1 Betreff Betreff", "RpPrintSetOption 1 0 1", "RpPrintSetOption 1 0 1",
          "RpDefineVariableA 1 Betreff Termin 1", "RpPrint 1", "RpPrint 1", "RpPrint 1", "RpPrint 1",
          "RpDefineVariableA 1 Betreff Termin 2", "RpPrint 1", "RpPrint 1", "RpPrint 1", "RpPrintEnd 1 0"}},
        {"abort in the progress box", 2, 4, "RpPrintSetBoxTextA=0,-99", -99,
         {"RpPrintFields", "RpPrintEnd", "RpPreviewDisplayA"}, {"RpPrintFields 1", "RpPrintEnd 1 0"}},
        {"Abbrechen in the options", 2, 4, "RpPrintOptionsDialogA=-99", -99,
         {"RpPrint", "RpPrintFields", "RpPrintEnd"}, {"RpPrintEnd 1 0"}},
        {"preview", 2, 1, "RpPrintGetOption=2", 0,
         {"RpPreviewSetTempPathA", "RpPrintEnd", "RpPreviewDisplayA", "RpPreviewDeleteFilesA"},
         {"RpPreviewSetTempPathA 1 C:\\Vorschau", "RpPrintEnd 1 0", "RpPreviewDisplayA 1 C:\\P\\liste.ltd C:\\Vorschau null",
          "RpPreviewDeleteFilesA 1 C:\\P\\liste.ltd C:\\Vorschau"}},
        // A positive answer of the options dialog is no error: it only skips the loops.
        {"a positive answer of the list's options", 2, 4, "RpPrintOptionsDialogA=1", 0,
         {"RpPrint", "RpPrintFields", "RpPrintEnd"}, {"RpPrintEnd 1 0"}},
        {"a positive answer of the options", 3, 2, "RpPrintOptionsDialogA=2", 0,
         {"RpPrint", "RpDefineVariableA 1 Betreff", "RpPrintEnd"}, {"RpDefineVariableA 1 Betreff Betreff", "RpPrintEnd 1 0"}},
        {"the engine fails on a row", 2, 4, "RpPrintFields=0,-13", -13, {"RpPrintFields", "RpPrintEnd"},
         {"RpPrintFields 1", "RpPrintFields 1", "RpPrintEnd 1 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the sequence would also contain the calls of the cases before.
        DeleteFileA(calls.c_str());
        log.Clear();
        SetEnvironmentVariableA("RPRECORDER_RESULTS", c.results);
        int result;
        {
            // The block destroys the job before the log is read, so calls made on destruction are
            // included when the last call is checked.
            RowsJob job(c.rows);
            // The expected sequences spell the job handle as 1.
            ASSERT_EQ(1, job.GetJob());
            CString project = "C:\\P\\liste.ltd", preview = "C:\\Vorschau";
            // Mode 2000 goes with type 3 and makes RowsJob supply its record as variables; mode 1
            // makes it supply fields.
            result = job.Print(c.type == 3 ? 2000 : 1, c.type, project, FALSE, 0x800, 0, NULL, "Terminliste", TRUE, "PDF",
                               preview);
        }
        EXPECT_EQ(c.expected, result);
        EXPECT_EQ(c.sequence, Only(c.names));
        auto boxes = log.Records("MessageBox");
        // Only the real engine error brings up a box. -99 is returned to the caller as well, but
        // silently.
        if (c.expected == -13) {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ("Fehler beim Drucken!", boxes[0][1]);
            EXPECT_NE(std::string::npos, boxes[0][2].find("(Code -13)"));
        } else {
            EXPECT_TRUE(boxes.empty()) << "no message";
        }
        // Every run opens the job with its options and closes it.
        auto all = Calls();
        ASSERT_GE(all.size(), 3u);
        EXPECT_EQ("RpJobOpen 16384", all[0]);
        EXPECT_EQ("RpSetOptionStringA 1 12 vlrp11db.rpx", all[1]);
        EXPECT_EQ("RpSetOption 1 83 8", all[2]);
        EXPECT_EQ("RpJobClose 1", all.back());
    }
}

// The type 0x8002 reaches the chooser whole, logged as 32770, while RpDefineLayoutA gets 2, the
// value without 0x8000.
TEST_F(ReportJob, DesignRunDefinesBothSetsAndPassesTheTypeWithoutItsFlag)
{
    // The recorder hands this text back as the chosen file; it must replace the path in project
    // and be the one passed to the layout call.
    SetEnvironmentVariableA("RPRECORDER_BUFFER", "C:\\P\\gewaehlt.ltd");
    CString project = "C:\\P\\alt.ltd";
    {
        RowsJob job(0);
        EXPECT_EQ(0, job.Design(1, NULL, "Terminlisten konfigurieren", 0x8002, project, TRUE));
    }
    EXPECT_EQ("C:\\P\\gewaehlt.ltd", std::string(project)) << "the chosen project";
    EXPECT_EQ((std::vector<std::string>{"RpSelectFileDlgTitleExA 1 null null 32770 C:\\P\\alt.ltd 260 null",
                                        "RpDefineVariableStart 1", "RpDefineFieldStart 1",
                                        "RpDefineLayoutA 1 null Terminlisten konfigurieren 2 C:\\P\\gewaehlt.ltd"}),
              Only({"RpSelectFileDlgTitleExA", "RpDefineVariableStart", "RpDefineFieldStart", "RpDefineLayoutA"}));

    // Cancel in the chooser: no message, nothing designed.
    DeleteFileA(calls.c_str());
    // The log was deleted just before, so an empty list below speaks for this run alone.
    SetEnvironmentVariableA("RPRECORDER_RESULTS", "RpSelectFileDlgTitleExA=-99");
    {
        RowsJob job(0);
        EXPECT_EQ(-99, job.Design(1, NULL, "Liste", 0x8002, project, TRUE));
    }
    EXPECT_TRUE(Only({"RpDefineLayoutA"}).empty());
    EXPECT_TRUE(log.Records("MessageBox").empty());
}

TEST_F(ReportJob, EngineCodesBecomeGermanMessages)
{
    struct Case {
        int code;
        // Only the beginning of the message is compared, so an entry may stop in mid-sentence. The
        // last case stands for codes without a text of their own, which get a general message with
        // the number.
        const char* start;
    } cases[] = {
        {-1, "Ungültiger Job."},
        {-3, "Ungültige Druckdefinitionsdatei."},
        {-4, "Kein gültiger Druckjob."},
        {-11, "Auf Ihrem System ist kein Drucker eingerichtet!"},
        {-21, "In der angegebenen Druckdefinitionsdatei ist kein Tabellenobjekt vorhanden."},
        {-22, "Die angegebene Druckdefinitionsdatei konnte nicht gefunden"},
        {-23, "Ungültiger Ausdruck im Formular enthalten. Wählen Sie Konfiguration > Druck, um den Fehler zu beheben.\n(Unbekannter Name \"Bettreff\")"},
        {-24, "Die angegebene Druckdefinitionsdatei hat ein ungültiges Format"},
        {-100, "Ungültige DLL-Versionen:"},
        {-101, "Die Datei VL32L700.LNG konnte nicht geladen werden"},
        {-102, "Nicht genügend Arbeitsspeicher für diese Operation."},
        {12345, "Der Druckvorgang konnte nicht korrekt durchgeführt werden!\n(Code 12345)"},
    };
    // This is the engine's error text that the -23 message must show in parentheses.
    SetEnvironmentVariableA("RPRECORDER_BUFFER", "Unbekannter Name \"Bettreff\"");
    // No rows are needed: the job only provides the handle, and one serves all cases.
    RowsJob job(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        log.Clear();
        CReportJob::ShowEngineError(c.code, job.GetJob());
        auto boxes = log.Records("MessageBox");
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("Fehler beim Drucken!", boxes[0][1]);
        // The log writes a line break as the two characters \n.
        std::string expected = c.start;
        size_t at;
        // Ends because the replacement, a backslash and an n, contains no line break itself.
        while ((at = expected.find('\n')) != std::string::npos)
            expected.replace(at, 1, "\\n");
        EXPECT_EQ(0u, boxes[0][2].rfind(expected, 0)) << boxes[0][2];
        EXPECT_EQ("0x30", boxes[0][3]) << "an exclamation box";
    }
    // Otherwise the box of the last case would still be counted.
    log.Clear();
    CReportJob::ShowEngineError(-99, job.GetJob());
    EXPECT_TRUE(log.Records("MessageBox").empty()) << "-99 shows nothing";
}

} // namespace
