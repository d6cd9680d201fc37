// The report engine binding against the recording engine (outside/rprecorder): loads and frees
// counted per job, the table bound by plain names, and engines that cannot serve a job.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ReportEngine.h"
#include "TestKit.h"

namespace {

class ReportEngineBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        logFile = dir.File("calls.log");
        SetEnvironmentVariableA("RPRECORDER_LOG", logFile.c_str());
        SetEnvironmentVariableA("RPRECORDER_RESULTS", nullptr);
        full = oxtest::ProgramDir() + "\\rprecorder\\VLRP11.dll";
        partial = oxtest::ProgramDir() + "\\rprecorder-partial\\VLRP11.dll";
    }
    void TearDown() override
    {
        while (ReportEngineReferences() > 0)
            UnloadReportEngine();
        SetEnvironmentVariableA("RPRECORDER_LOG", nullptr);
    }
    // The library's loads and frees, in order ("Load", "Free").
    std::vector<std::string> Lifetime()
    {
        std::vector<std::string> events;
        for (const std::string& line : oxtest::SplitLines(oxtest::ReadFileText(logFile)))
            if (line.rfind("Load", 0) == 0 || line == "Free")
                events.push_back(line.substr(0, 4));
        return events;
    }
    bool TableEmpty()
    {
        const ReportEngineCalls& calls = ReportEngine();
        const FARPROC* slots = reinterpret_cast<const FARPROC*>(&calls);
        for (int i = 0; i < kReportEngineEntryCount; ++i)
            if (slots[i])
                return false;
        return true;
    }

    oxtest::TempDir dir{"rpbinding"};
    std::string logFile, full, partial;
};

TEST_F(ReportEngineBinding, JobsOneAfterTheOtherLoadTwiceJobsAliveTogetherOnce)
{
    // One after the other.
    for (int job = 0; job < 2; ++job) {
        ASSERT_EQ(0, LoadReportEngineLibrary(full.c_str()));
        EXPECT_NE(nullptr, ReportEngineModule());
        EXPECT_NE(0, UnloadReportEngine()) << "FreeLibrary's result";
        EXPECT_EQ(nullptr, ReportEngineModule());
        EXPECT_TRUE(TableEmpty());
    }
    EXPECT_EQ((std::vector<std::string>{"Load", "Free", "Load", "Free"}), Lifetime());

    // Alive together: one load, freed with the second job.
    DeleteFileA(logFile.c_str());
    ASSERT_EQ(0, LoadReportEngineLibrary(full.c_str()));
    ASSERT_EQ(0, LoadReportEngineLibrary(full.c_str()));
    EXPECT_EQ(2, ReportEngineReferences());
    EXPECT_EQ(1, UnloadReportEngine()) << "the remaining count";
    EXPECT_NE(nullptr, ReportEngine().RpJobOpen) << "still bound for the job alive";
    EXPECT_EQ(1, ReportEngine().RpJobOpen(0x4000));
    EXPECT_NE(0, UnloadReportEngine());
    EXPECT_EQ(0, ReportEngineReferences());
    EXPECT_EQ((std::vector<std::string>{"Load", "Free"}), Lifetime());
    EXPECT_EQ(0, UnloadReportEngine()) << "nothing loaded";
    EXPECT_EQ(0, ReportEngineReferences());
}

TEST_F(ReportEngineBinding, EveryEntryIsBoundByItsPlainNameAndCallsTheEngine)
{
    ASSERT_EQ(0, LoadReportEngineLibrary(full.c_str()));
    const FARPROC* slots = reinterpret_cast<const FARPROC*>(&ReportEngine());
    ASSERT_EQ(29, kReportEngineEntryCount);
    for (int i = 0; i < kReportEngineEntryCount; ++i) {
        std::string decorated = ReportEngineEntryName(i);
        SCOPED_TRACE(decorated);
        ASSERT_EQ('_', decorated[0]);
        std::string plain = decorated.substr(1, decorated.find('@') - 1);
        EXPECT_EQ(GetProcAddress(ReportEngineModule(), plain.c_str()), slots[i]);
    }
    EXPECT_STREQ("_RpPrintWithBoxStartA@28", ReportEngineEntryName(14));
    // The icon argument is a whole handle on x64.
    HANDLE icon = (HANDLE)(ULONG_PTR)0x123456789ULL;
    SetEnvironmentVariableA("RPRECORDER_RESULTS", "RpPrintFields=0,-998");
    EXPECT_EQ(0, ReportEngine().RpDefineVariableExtHandleA(1, "Symbole.Privat", icon, 0x20000005, 0));
    EXPECT_EQ(0, ReportEngine().RpPrintFields(1));
    EXPECT_EQ(-998, ReportEngine().RpPrintFields(1));
    UnloadReportEngine();
    auto lines = oxtest::SplitLines(oxtest::ReadFileText(logFile));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ("RpDefineVariableExtHandleA\t1\tSymbole.Privat\thandle\t536870917\t0\t= 0", lines[1]);
    EXPECT_EQ("RpPrintFields\t1\t= -998", lines[3]);
}

TEST_F(ReportEngineBinding, EnginesThatCannotServeAJobCountAsMissing)
{
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> lifetime; // the library's loads and frees during the job
    } cases[] = {
        {"no such file", dir.File("VLRP11.DLL"), {}},
        {"lacking RpPrintFieldsEnd", partial, {"Load", "Free"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(logFile.c_str());
        // The error mode keeps the system quiet while the file is looked for, and is restored.
        SetErrorMode(SEM_FAILCRITICALERRORS);
        EXPECT_EQ(-1, LoadReportEngineLibrary(c.file.c_str()));
        EXPECT_EQ((UINT)SEM_FAILCRITICALERRORS, SetErrorMode(0));
        EXPECT_EQ(1, ReportEngineReferences()) << "the job holds its reference";
        EXPECT_EQ(nullptr, ReportEngineModule());
        EXPECT_TRUE(TableEmpty());
        // A second job meanwhile does not try again, and is told so.
        EXPECT_EQ(-1, LoadReportEngineLibrary(full.c_str()));
        EXPECT_EQ(nullptr, ReportEngineModule());
        EXPECT_EQ(1, UnloadReportEngine());
        EXPECT_EQ(0, UnloadReportEngine());
        EXPECT_EQ(0, ReportEngineReferences());
        EXPECT_EQ(c.lifetime, Lifetime());
        // The next job tries again.
        EXPECT_EQ(0, LoadReportEngineLibrary(full.c_str()));
        EXPECT_NE(nullptr, ReportEngine().RpPrintFieldsEnd);
        UnloadReportEngine();
    }
    // The partial engine was loaded with the error mode that hides the system's boxes.
    DeleteFileA(logFile.c_str());
    LoadReportEngineLibrary(partial.c_str());
    UnloadReportEngine();
    auto lines = oxtest::SplitLines(oxtest::ReadFileText(logFile));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Load\t0x8000", lines[0]);
}

} // namespace
