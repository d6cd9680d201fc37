// The report engine through its exports, driven as the program's report jobs drive it.
#include <gtest/gtest.h>

#include <windows.h>
#include <zlib.h>

#include "CtlLog.h"
#include "PrintRun.h"
#include "TestKit.h"
#include "VLRP11.h"

namespace {

const char kListProject[] = "VLRP11 project 1\n"
                            "type = list\n"
                            "font = 7 12\n"
                            "rows = 50\n"
                            "header = \"Terminliste\"\n"
                            "column = Beginn | Beginn | 30 | left\n"
                            "column = Betreff | Betreff | 60 | left\n"
                            "column = Mit | Mit | 40 | left\n"
                            "footer = \"Seite \" + Seite\n";
// The subject stands first, so every printed card carries one "<dd>Termin 001</dd>" or the like in
// HTML, which the copies test counts. The notes line is the one that can make a card longer than a
// page.
const char kCardProject[] = "VLRP11 project 1\n"
                            "type = card\n"
                            "line = Betreff | Betreff\n"
                            "line = Beginn | Beginn\n"
                            "line = Notizen | Notizen.unformatiert\n";

// googletest builds this fixture anew for each test, so both project files are written afresh and
// a test may overwrite list or card with a project of its own without touching the next one.
class ReportEngine : public ::testing::Test {
protected:
    // The asserts are fatal: if a project file cannot be written, googletest does not enter the
    // test body, and no run fails later with a misleading engine code.
    void SetUp() override
    {
        log.SetDialogAnswers("");
        list = dir.File("liste.ltd");
        card = dir.File("karte.ctd");
        ASSERT_TRUE(oxtest::WriteFileText(list, kListProject));
        ASSERT_TRUE(oxtest::WriteFileText(card, kCardProject));
    }

    // Answers the options dialog with OK, an output file and copies.
    void AnswerOptions(const std::string& output, int copies = 1)
    {
        // Backslashes are doubled because the answers are one string in which the backslash is an
        // escape sign: the path C:\a.pdf goes in as C:\\a.pdf. A path put in unescaped would not
        // name the intended file.
        std::string escaped;
        for (char c : output)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        // The button comes first, then the control numbers with their values: 1020 takes the
        // output file and 1030 the number of copies. For b.pdf and 3 copies the string ends in
        // "b.pdf;1030=3".
        log.SetDialogAnswers("IDOK;1020=" + escaped + ";1030=" + std::to_string(copies));
    }

    // Sets what the tests vary most and leaves the other members at the defaults of RunSetup, so a
    // run goes to PDF with point dates unless the test changes the returned setup before RunPrint.
    rptest::RunSetup Setup(int type, const std::string& project, int entries)
    {
        rptest::RunSetup setup;
        setup.type = type;
        setup.project = project;
        setup.entries = rptest::Appointments(entries);
        return setup;
    }

    // Works in both directions: it hands the controls library the answers for coming dialogs and
    // gives back records of the dialogs, message boxes and progress boxes that were shown. Index 1
    // of a record is the title, index 2 the text.
    oxtest::CtlLog log;
    oxtest::TempDir dir{"vlrp11"};
    std::string list, card;
};

// With 50 rows to a page the entries split into 50, 50 and 20. A row answered with RP_PAGE_FULL
// was not printed, so the run has to open a page and offer the same entry again; dropping or
// doubling it is the mistake this test catches.
TEST_F(ReportEngine, ListRowThatMetAFullPageIsPrintedOnceOnTheNextPage)
{
    std::string pdf = dir.File("liste.pdf");
    AnswerOptions(pdf);
    rptest::RunStats stats = rptest::RunPrint(Setup(2, list, 120));
    ASSERT_EQ(0, stats.result) << stats.exprError;
    EXPECT_EQ(2, stats.pageFullRows); // rows 51 and 101 opened pages 2 and 3
    // The size is asserted first because the loop below indexes rowOrder up to 119. The order
    // holds just successful rows, so a row refused at the page end and then printed counts once.
    ASSERT_EQ(120u, stats.rowOrder.size());
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(i, stats.rowOrder[i]) << "each entry printed once, in order";
    EXPECT_EQ(1, stats.fieldsEndCalls);
    EXPECT_EQ("PDF-Datei liste.pdf", stats.device);
    EXPECT_EQ(1, stats.engineCopies);
    // The header has to stand at offset 0, and the blank after the 3 keeps a count such as 30 from
    // matching.
    std::string data = oxtest::ReadFileText(pdf);
    EXPECT_EQ(0u, data.find("%PDF-1.4")) << "a PDF file";
    EXPECT_NE(std::string::npos, data.find("/Count 3 ")) << "three pages";
}

// A file medium does not repeat pages by itself. The caller reads the copies from the dialog,
// prints each card that many times and leaves the engine's own count at 1; if both multiplied, 3
// copies would come out as 9.
TEST_F(ReportEngine, CardCopiesAreMadeByTheCallerAndTheEngineCopiesOne)
{
    std::string html = dir.File("karten.html");
    AnswerOptions(html, 3);
    rptest::RunSetup setup = Setup(3, card, 4);
    setup.mediumKey = "HTML";
    rptest::RunStats stats = rptest::RunPrint(setup);
    ASSERT_EQ(0, stats.result) << stats.exprError;
    EXPECT_EQ(3, stats.copies);
    EXPECT_EQ(1, stats.engineCopies);
    EXPECT_EQ("HTML-Datei karten.html", stats.device);
    std::string text = oxtest::ReadFileText(html);
    size_t cards = 0;
    for (size_t at = text.find("<div class=\"card\">"); at != std::string::npos; at = text.find("<div class=\"card\">", at + 1))
        ++cards;
    // 4 entries with 3 copies each make 12 cards.
    EXPECT_EQ(12u, cards);
    // Each card three times before the next entry.
    size_t second = text.find("<dd>Termin 002</dd>");
    ASSERT_NE(std::string::npos, second);
    // Counts the first entry's cards that stand before the second entry's first one. Three means
    // the copies follow card by card; repeating the whole run three times would give 1 here.
    size_t copiesBeforeSecond = 0;
    for (size_t at = text.find("<dd>Termin 001</dd>"); at != std::string::npos && at < second;
         at = text.find("<dd>Termin 001</dd>", at + 1))
        ++copiesBeforeSecond;
    EXPECT_EQ(3u, copiesBeforeSecond);
}

// When a card does not fit, RpPrint answers RP_PAGE_FULL and the next call goes on with the rest
// of the same card. The caller must therefore not move to the next entry on that answer.
TEST_F(ReportEngine, ACardTallerThanAPageGoesOnPageByPage)
{
    std::string pdf = dir.File("karten.pdf");
    AnswerOptions(pdf);
    rptest::RunSetup setup = Setup(3, card, 2);
    std::string notes;
    for (int i = 1; i <= 300; ++i)
        notes += "Notizzeile " + std::to_string(i) + "\n";
    // Just the second entry is long, so the first card is an ordinary one and the full pages
    // counted come from the tall card that follows it.
    setup.entries[1].notes = notes;
    rptest::RunStats stats = rptest::RunPrint(setup);
    ASSERT_EQ(0, stats.result) << stats.exprError;
    // 300 lines of 9 pt fill about four pages after the first card.
    EXPECT_GE(stats.pageFullCards, 3);
    // The upper bound catches a card that starts over or creeps forward after each full page. A
    // range is used because the exact count hangs on margins and line spacing.
    EXPECT_LE(stats.pageFullCards, 6);
}

// A row that can fit no page must not be answered with RP_PAGE_FULL on an empty page: a caller
// that opens a page and repeats the row, as the engine asks, would loop without end. So the row is
// cut there.
TEST_F(ReportEngine, ARowTallerThanAPageIsCutInsteadOfFullForEver)
{
    ASSERT_TRUE(oxtest::WriteFileText(list, "VLRP11 project 1\ncolumn = Notizen | Notizen.unformatiert | 100 | left\n"));
    int job = RpJobOpen(0x4000);
    RpDefineFieldStart(job);
    // Defines the name before the start, because the start checks the project's expressions
    // against the defined names and fails with RP_ERR_EXPRESSION for an unknown one. The value
    // itself is replaced before each row.
    RpDefineFieldA(job, "Notizen.unformatiert", "");
    ASSERT_EQ(0, RpPrintWithBoxStartA(job, 2, list.c_str(), 0x800, 0, nullptr, "Liste"));
    // Option 2 takes the medium key and option 3 the output file, which lets a run skip the
    // options dialog.
    ASSERT_EQ(0, RpPrintSetOptionStringA(job, 2, "PDF"));
    ASSERT_EQ(0, RpPrintSetOptionStringA(job, 3, dir.File("lang.pdf").c_str()));
    std::string tall;
    for (int i = 0; i < 200; ++i)
        tall += "Zeile\n";
    // Page 1 gets this short row, the 200-line row is then refused there, and page 2 takes it
    // alone. That is why the file counts two pages at the end.
    RpDefineFieldA(job, "Notizen.unformatiert", "kurz");
    ASSERT_EQ(0, RpPrint(job));
    EXPECT_EQ(0, RpPrintFields(job));
    RpDefineFieldA(job, "Notizen.unformatiert", tall.c_str());
    EXPECT_EQ(RP_PAGE_FULL, RpPrintFields(job)) << "does not fit below the first row";
    // Opens the next page. The field still holds the tall text, so the row is repeated without
    // defining it again.
    ASSERT_EQ(0, RpPrint(job));
    EXPECT_EQ(0, RpPrintFields(job)) << "alone on a page it is cut";
    EXPECT_EQ(0, RpPrintFieldsEnd(job));
    EXPECT_EQ(0, RpPrintEnd(job, 0));
    EXPECT_EQ(0, RpJobClose(job));
    EXPECT_NE(std::string::npos, oxtest::ReadFileText(dir.File("lang.pdf")).find("/Count 2 "));
}

// Runs one failure after another, ordered by how far the run gets: at the start, in the options
// dialog, then while printing. The checks after the loop look at what all these runs left in the
// log and in the folder together.
TEST_F(ReportEngine, ErrorsOfTheRunAndWhatTheyLeave)
{
    std::string older = dir.File("alt.pdf");
    const std::string olderText = "%PDF-1.4 older file";
    ASSERT_TRUE(oxtest::WriteFileText(older, olderText));
    std::string noTable = dir.File("leer.ltd"), damaged = dir.File("kaputt.ltd"), unknown = dir.File("falsch.ltd");
    ASSERT_TRUE(oxtest::WriteFileText(noTable, "VLRP11 project 1\nheader = \"Liste\"\n"));
    // The column lacks its expression, width and alignment, and it stands on the second line,
    // which is the line the error text has to name.
    ASSERT_TRUE(oxtest::WriteFileText(damaged, "VLRP11 project 1\ncolumn = Betreff\n"));
    // The line is well formed, so reading the project succeeds. The misspelt name is found when
    // the expressions are checked, which gives a different code than a damaged file.
    ASSERT_TRUE(oxtest::WriteFileText(unknown, "VLRP11 project 1\ncolumn = Betreff | Bettreff | 40 | left\n"));

    struct Case {
        const char* name;
        int type;
        std::string project;
        std::string answers;  // options dialog
        int abortAfter;       // progress checks before an abort; -1: none
        // The step tells a refused start (1) from a dialog that ended the run (2) and a stop while
        // printing (3). The code alone would not do: RP_ERR_USER_ABORT comes from both the
        // cancelled dialog and the progress box.
        int result, step;
        const char* exprError; // part of RpExprErrorA's text
    } cases[] = {
        {"missing project", 2, dir.File("fehlt.ltd"), "", -1, RP_ERR_PROJECT_MISSING, 1, "fehlt.ltd"},
        {"card project for a list", 2, card, "", -1, RP_ERR_WRONG_PROJECT, 1, ""},
        {"list project for cards", 3, list, "", -1, RP_ERR_WRONG_PROJECT, 1, ""},
        {"list without table", 2, noTable, "", -1, RP_ERR_NO_TABLE, 1, ""},
        {"damaged file", 2, damaged, "", -1, RP_ERR_BAD_PROJECT, 1, "Zeile 2"},
        {"unknown item", 2, unknown, "", -1, RP_ERR_EXPRESSION, 1, "\"Bettreff\" in Spalte 1"},
        {"Abbrechen in the options", 2, list, "IDCANCEL", -1, RP_ERR_USER_ABORT, 2, ""},
        {"printer", 2, list, "IDOK", -1, RP_ERR_NO_PRINTER, 2, ""},
        {"abort after two rows", 2, list, "", 3, RP_ERR_USER_ABORT, 3, ""},
    };
    char printer[512];
    DWORD printerSize = sizeof printer;
    // The "printer" case expects RP_ERR_NO_PRINTER, which can come true just on a machine without
    // a default printer, so the case depends on this answer.
    const bool hasPrinter = GetDefaultPrinterA(printer, &printerSize) != FALSE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (hasPrinter && std::string(c.name) == "printer")
            continue; // a test prints on no real printer
        std::string escaped;
        for (char ch : older)
            escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        // The abort case alone gets as far as writing, so its output is pointed at the existing
        // file. The other cases use the answers of their table row.
        log.SetDialogAnswers(c.abortAfter >= 0 ? "IDOK;1020=" + escaped : c.answers);
        log.SetAbortAfter(c.abortAfter);
        rptest::RunSetup setup = Setup(c.type, c.project, 10);
        setup.mediumKey = std::string(c.name) == "printer" ? "PRN" : "PDF";
        rptest::RunStats stats = rptest::RunPrint(setup);
        EXPECT_EQ(c.result, stats.result);
        EXPECT_EQ(c.step, stats.step);
        EXPECT_NE(std::string::npos, stats.exprError.find(c.exprError)) << stats.exprError;
        if (c.abortAfter >= 0) {
            // The abort is noticed after two rows have gone through, so the run stops in the
            // middle of its output and not before it. This is the state in which a half-written
            // file could be left.
            EXPECT_EQ(2u, stats.rowOrder.size());
        }
        // A finished run may replace an existing file, but a failed or aborted one must leave its
        // bytes alone. The new output therefore must not be written over the old file before the
        // run has ended well.
        EXPECT_EQ(olderText, oxtest::ReadFileText(older)) << "the older file is untouched";
        // This is the list project's own name with the PDF ending, which no case gives as its
        // output.
        EXPECT_EQ("", oxtest::ReadFileText(dir.File("liste.pdf"))) << "no output of a failed run";
    }
    // Switches the abort off again, as the loop's last case had set it.
    log.SetAbortAfter(-1);
    // The progress box showed the run's title and was closed by every run that opened it.
    auto starts = log.Records("AbortDlgStart"), ends = log.Records("AbortDlgEnd");
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ("Terminliste ausgeben", starts[0][1]);
    // Just the abort case names alt.pdf, so finding it in the first record also shows that the
    // runs which failed earlier had opened no progress box.
    EXPECT_EQ("PDF-Datei alt.pdf", starts[0][2]);
    EXPECT_EQ(starts.size(), ends.size());
    // No temporary file is left behind.
    WIN32_FIND_DATAA found;
    // FindFirstFileA answers INVALID_HANDLE_VALUE when nothing matches. A handle that was found
    // has to be closed with FindClose, also when the test fails.
    HANDLE find = FindFirstFileA(dir.File("*.tmp").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

// Two groups of calls: first with a handle that belongs to no job, then on an open job that has no
// run. The engine has to answer these with a code and not touch any run state.
TEST_F(ReportEngine, CallsOutsideAJobOrARun)
{
    const int bad = 0x7654321;
    char buffer[16];
    struct Case {
        const char* call;
        // The calls run while the table is being built, from top to bottom, and the loop below
        // merely compares the stored answers. A call added here must therefore not depend on a
        // check made in the loop.
        int result;
    } badJob[] = {
        {"RpJobClose", RpJobClose(bad)},
        {"RpSetOption", RpSetOption(bad, 83, 8)},
        {"RpDefineVariableA", RpDefineVariableA(bad, "a", "b")},
        {"RpDefineFieldExtA", RpDefineFieldExtA(bad, "a", "T", RP_ITEM_BOOLEAN, 0)},
        {"RpSelectFileDlgTitleExA", RpSelectFileDlgTitleExA(bad, nullptr, nullptr, 2, buffer, 15, nullptr)},
        {"RpPrintWithBoxStartA", RpPrintWithBoxStartA(bad, 2, list.c_str(), 0x800, 0, nullptr, "")},
        {"RpPrint", RpPrint(bad)},
        {"RpPrintEnd", RpPrintEnd(bad, 0)},
        {"RpExprErrorA", RpExprErrorA(bad, buffer, 15)},
        {"RpDefineLayoutA", RpDefineLayoutA(bad, nullptr, "", 2, "x.ltd")},
    };
    for (const Case& c : badJob)
        EXPECT_EQ(RP_ERR_BAD_JOB, c.result) << c.call;

    int job = RpJobOpen(0x4000);
    // A second job stays open while the first is closed, which shows that closing one handle
    // leaves the other valid.
    int other = RpJobOpen(0x4000);
    ASSERT_GT(job, 0);
    ASSERT_GT(other, 0);
    EXPECT_NE(job, other);
    // These calls also run while the table is built, so the job must not have a run started before
    // this point.
    Case notPrinting[] = {
        {"RpPrint", RpPrint(job)},
        {"RpPrintFields", RpPrintFields(job)},
        {"RpPrintFieldsEnd", RpPrintFieldsEnd(job)},
        {"RpPrintOptionsDialogA", RpPrintOptionsDialogA(job, nullptr, "")},
        {"RpPrintSetBoxTextA", RpPrintSetBoxTextA(job, "x", 5)},
        {"RpPrintGetOption", RpPrintGetOption(job, 0)},
        {"RpPrintEnd", RpPrintEnd(job, 0)},
    };
    for (const Case& c : notPrinting)
        EXPECT_EQ(RP_ERR_NOT_PRINTING, c.result) << c.call;
    EXPECT_EQ(RP_ERR_NOT_PRINTING, RpPreviewDisplayA(job, list.c_str(), "C:\\", nullptr)) << "no preview made";
    // Deleting when there is nothing to delete counts as success, so a caller can clean up without
    // knowing whether a preview was made. Displaying, in contrast, is an error without one.
    EXPECT_EQ(0, RpPreviewDeleteFilesA(job, list.c_str(), "C:\\"));
    EXPECT_EQ(0, RpJobClose(job));
    // The handle was valid a moment ago. A second close has to be refused like any unknown handle.
    EXPECT_EQ(RP_ERR_BAD_JOB, RpJobClose(job));
    EXPECT_EQ(0, RpJobClose(other));
}

// GetProcAddress compares names exactly, so an export under a decorated name such as _RpJobOpen@4
// would not be found. A program that looks the functions up by name needs the plain form.
TEST_F(ReportEngine, AllEntryPointsAreExportedUnderPlainNames)
{
    // The test calls the exports directly, so the library is already loaded and asking for its
    // handle is enough. This call does not raise the load count, so nothing has to be freed.
    HMODULE module = GetModuleHandleA("VLRP11.dll");
    ASSERT_NE(nullptr, module);
    const char* names[] = {"RpJobOpen", "RpJobClose", "RpSetOption", "RpSetOptionStringA", "RpSetFileExtensionsA",
                           "RpDefineVariableStart", "RpDefineFieldStart", "RpDefineVariableA", "RpDefineVariableExtA",
                           "RpDefineVariableExtHandleA", "RpDefineFieldA", "RpDefineFieldExtA",
                           "RpSelectFileDlgTitleExA", "RpDefineLayoutA", "RpPrintWithBoxStartA", "RpPrintOptionsDialogA",
                           "RpPrintGetOption", "RpPrintSetOption", "RpPrintSetOptionStringA", "RpPrintGetPrinterInfoA",
                           "RpPreviewSetTempPathA", "RpPrintSetBoxTextA", "RpPrint", "RpPrintFields", "RpPrintFieldsEnd",
                           "RpPrintEnd", "RpPreviewDisplayA", "RpPreviewDeleteFilesA", "RpExprErrorA"};
    // Stops the build when a name is added to or lost from the list, so that the list is changed
    // on purpose.
    static_assert(sizeof names / sizeof names[0] == 29, "the entry points the program calls");
    for (const char* name : names)
        EXPECT_NE(nullptr, (void*)GetProcAddress(module, name)) << name;
}

// The page size is looked for in three places: the project's own page line wins, then the defaults
// file set for the job, then the built-in A4. A defaults file that is missing or damaged falls
// back to A4 and does not fail the start.
TEST_F(ReportEngine, PageDefaultsComeFromTheJobsDefaultsFile)
{
    std::string a5 = dir.File("a5.rpx"), broken = dir.File("kaputt.rpx"), own = dir.File("eigen.ltd");
    ASSERT_TRUE(oxtest::WriteFileText(a5, "VLRP11 project 1\npage = 148 210\nfont = 8\n"));
    ASSERT_TRUE(oxtest::WriteFileText(broken, "VLRP11 project 1\ntype = card\n"));
    ASSERT_TRUE(oxtest::WriteFileText(own, std::string(kListProject) + "page = 100 100\n"));
    struct Case {
        const char* name;
        std::string defaults; // option 12; empty: not set
        std::string project;
        // The box is in points, millimetres times 72 / 25.4: 210 by 297 mm give 595.28 by 841.89,
        // 148 by 210 give 419.53 by 595.28, and 100 by 100 give 283.46 by 283.46.
        const char* box;
    } cases[] = {
        {"built in", "", list, "[0 0 595.28 841.89]"},
        {"shipped beside the library", "vlrp11db.rpx", list, "[0 0 595.28 841.89]"},
        {"a file of its own", a5, list, "[0 0 419.53 595.28]"},
        {"missing", dir.File("fehlt.rpx"), list, "[0 0 595.28 841.89]"},
        {"damaged", broken, list, "[0 0 595.28 841.89]"},
        {"the project's own page wins", a5, own, "[0 0 283.46 283.46]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pdf = dir.File("seite.pdf");
        int job = RpJobOpen(0x4000);
        // Has to come before the start, which reads the project and its page settings. The option
        // belongs to the job, so a new job is opened for each case and no case inherits the file
        // of the one before.
        if (!c.defaults.empty())
            RpSetOptionStringA(job, RP_OPTION_DATABASE, c.defaults.c_str());
        RpDefineFieldStart(job);
        for (const char* name : {"Beginn", "Betreff", "Mit"})
            RpDefineFieldA(job, name, name);
        ASSERT_EQ(0, RpPrintWithBoxStartA(job, 2, c.project.c_str(), 0x800, 0, nullptr, "Liste"));
        RpPrintSetOptionStringA(job, RP_PRINT_MEDIUM_KEY, "PDF");
        RpPrintSetOptionStringA(job, RP_PRINT_OUTPUT_FILE, pdf.c_str());
        // No rows are printed; opening one page is enough for the file to carry a page box.
        ASSERT_EQ(0, RpPrint(job));
        ASSERT_EQ(0, RpPrintEnd(job, 0));
        RpJobClose(job);
        std::string data = oxtest::ReadFileText(pdf);
        EXPECT_NE(std::string::npos, data.find(std::string("/MediaBox ") + c.box)) << data.substr(0, 2000);
    }
}

// One job holds one run at a time. Starting again without RpPrintEnd throws the open run away, and
// its file must not appear, because an output counts as made just when the run is ended.
TEST_F(ReportEngine, ARunNeverEndedIsDroppedByTheNextStart)
{
    std::string first = dir.File("erste.pdf"), second = dir.File("zweite.pdf");
    int job = RpJobOpen(0x4000);
    RpDefineFieldStart(job);
    for (const char* name : {"Beginn", "Betreff", "Mit"})
        RpDefineFieldA(job, name, name);
    // The first pass leaves its run open on purpose, so the start in the second pass meets it. The
    // fields are defined once before the loop and still serve the second run.
    for (const std::string& output : {first, second}) {
        ASSERT_EQ(0, RpPrintWithBoxStartA(job, 2, list.c_str(), 0x800, 0, nullptr, "Liste"));
        RpPrintSetOptionStringA(job, RP_PRINT_MEDIUM_KEY, "PDF");
        RpPrintSetOptionStringA(job, RP_PRINT_OUTPUT_FILE, output.c_str());
        ASSERT_EQ(0, RpPrint(job));
        ASSERT_EQ(0, RpPrintFields(job));
    }
    ASSERT_EQ(0, RpPrintEnd(job, 0));
    EXPECT_EQ("", oxtest::ReadFileText(first));
    EXPECT_NE("", oxtest::ReadFileText(second));
    // Closing a job in the middle of a run leaves no file either.
    ASSERT_EQ(0, RpPrintWithBoxStartA(job, 2, list.c_str(), 0x800, 0, nullptr, "Liste"));
    RpPrintSetOptionStringA(job, RP_PRINT_MEDIUM_KEY, "PDF");
    RpPrintSetOptionStringA(job, RP_PRINT_OUTPUT_FILE, first.c_str());
    ASSERT_EQ(0, RpPrint(job));
    EXPECT_EQ(0, RpJobClose(job));
    EXPECT_EQ("", oxtest::ReadFileText(first));
}

// RunPrint shows the preview, deletes its files and asks for the display again. The second display
// has to answer as if no preview had ever been made.
TEST_F(ReportEngine, PreviewShowsThePagesOfTheRunUntilTheyAreDeleted)
{
    std::string picture = dir.File("vorschau.bmp");
    // Names a file into which the preview puts a picture of its window, so the test can tell that
    // something was drawn. The variable belongs to the whole process and is removed again right
    // after the run, or later previews would write there too.
    SetEnvironmentVariableA("VLRP11_PREVIEW_PICTURE", picture.c_str());
    log.SetDialogAnswers("IDOK");
    rptest::RunSetup setup = Setup(2, list, 60);
    setup.mediumKey = "PRV";
    rptest::RunStats stats = rptest::RunPrint(setup);
    SetEnvironmentVariableA("VLRP11_PREVIEW_PICTURE", nullptr);
    EXPECT_EQ(0, stats.result) << stats.exprError;
    EXPECT_EQ(0, stats.step);
    EXPECT_TRUE(stats.preview);
    EXPECT_EQ(0, stats.previewResult);
    EXPECT_EQ(RP_ERR_NOT_PRINTING, stats.previewAfterDelete) << "the pages are gone after the delete";
    EXPECT_EQ("Vorschau", stats.device);
    std::string bmp = oxtest::ReadFileText(picture);
    // The size is asserted as fatal before the first two characters are taken, and it is far above
    // a bare bitmap header, so a picture without pixels does not pass.
    ASSERT_GT(bmp.size(), 10000u) << "a picture of the window";
    EXPECT_EQ("BM", bmp.substr(0, 2));
    // The window is gone: nothing of it is left on the desktop.
    EXPECT_EQ(nullptr, FindWindowA("VLRP11Preview", nullptr));
}

// Goes through the designer on one job: a new file from the default list, a printing start with
// the saved file, two refused inputs, and files it cannot open. The text saved first is kept and
// compared after each refusal.
TEST_F(ReportEngine, DesignerSavesTheEditedLayout)
{
    // Opens a job with the names a layout may use. The designer checks expressions against them as
    // a start does, so the default list's columns and the variable in the header have to be known
    // here.
    auto open = [] {
        int job = RpJobOpen(0x4000);
        RpSetFileExtensionsA(job, 2, "ltd", "ltp", "ltv");
        RpDefineVariableStart(job);
        RpDefineVariableA(job, "Aktueller Benutzer", "Müller");
        RpDefineFieldStart(job);
        for (const char* name : {"Beginn", "Ende", "Betreff", "Ort", "Mit", "Benutzer"})
            RpDefineFieldA(job, name, name);
        return job;
    };
    std::string created = dir.File("neu.ltd");
    int job = open();
    // A new file starts from the default list; the header and the first column's expression are
    // changed.
    log.SetDialogAnswers("IDOK;2016=\"Meine Liste\" + Aktueller Benutzer;2011=Betreff;2018=8,5;2020=40");
    // The mask takes the 0x8000 bit off: 0x8002 & 0x7FFF leaves 2, the list type.
    ASSERT_EQ(0, RpDefineLayoutA(job, nullptr, "Terminlisten konfigurieren", 0x8002 & 0x7FFF, created.c_str()));
    auto dialogs = log.Records("Dialog");
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ("Terminlisten konfigurieren", dialogs[0][1]);
    std::string text = oxtest::ReadFileText(created);
    EXPECT_NE(std::string::npos, text.find("header = \"Meine Liste\" + Aktueller Benutzer\r\n")) << text;
    // Just the expression was answered, so the title "Beginn" and the width stay as they were in
    // the default list. The column checked next shows that the others are untouched.
    EXPECT_NE(std::string::npos, text.find("column = Beginn | Betreff | 28 | left\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("column = Benutzer | Benutzer | 22 | left\r\n")) << text;
    // The size was typed as 8,5 and is stored as 8.5: the dialog takes the decimal comma, while
    // the project file has a point.
    EXPECT_NE(std::string::npos, text.find("font = 8.5 14\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("rows = 40\r\n")) << text;
    // The designer writes page settings just when they were changed. Writing the defaults into the
    // file would fix them there and shut out the job's defaults file.
    EXPECT_EQ(std::string::npos, text.find("page = ")) << "the page defaults stay in force: " << text;
    // The saved layout prints.
    ASSERT_EQ(0, RpPrintWithBoxStartA(job, 2, created.c_str(), 0x800, 0, nullptr, "Liste")) << text;
    RpPrintEnd(job, 0);

    // An unknown name is refused with a message; Abbrechen leaves the file as it was.
    log.Clear();
    // The bar separates the answers one after the other: OK with the bad name is refused and the
    // dialog stays open, so a second answer must follow to end it. The log is cleared before, so
    // exactly one message box belongs to this call.
    log.SetDialogAnswers("IDOK;2011=Bettreff|IDCANCEL");
    EXPECT_EQ(RP_ERR_USER_ABORT, RpDefineLayoutA(job, nullptr, "Liste", 2, created.c_str()));
    auto boxes = log.Records("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0][2].find("Spalte 1: Unbekannter Name \"Bettreff\"")) << boxes[0][2];
    // Byte for byte the same as before: nothing may be saved before the whole input has been
    // accepted.
    EXPECT_EQ(text, oxtest::ReadFileText(created));

    // A text size out of range is refused.
    log.Clear();
    log.SetDialogAnswers("IDOK;2018=99|IDCANCEL");
    EXPECT_EQ(RP_ERR_USER_ABORT, RpDefineLayoutA(job, nullptr, "Liste", 2, created.c_str()));
    boxes = log.Records("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0][2].find("4 bis 72")) << boxes[0][2];

    // Files it cannot edit.
    std::string damaged = dir.File("kaputt.ltd");
    ASSERT_TRUE(oxtest::WriteFileText(damaged, "VLRP11 project 1\nfarbe = rot\n"));
    // A card project opened as a list is refused by its kind, while the next file fails on a
    // setting the reader does not know. In both cases the call returns without needing a dialog
    // answer.
    EXPECT_EQ(RP_ERR_WRONG_PROJECT, RpDefineLayoutA(job, nullptr, "Liste", 2, card.c_str()));
    EXPECT_EQ(RP_ERR_BAD_PROJECT, RpDefineLayoutA(job, nullptr, "Liste", 2, damaged.c_str()));
    EXPECT_EQ(RP_ERR_PROJECT_MISSING, RpDefineLayoutA(job, nullptr, "Liste", 2, ""));
    RpJobClose(job);
}

// The same notes, one bold and one italic word with plain text between them, go to HTML, RTF and
// PDF. Each format is checked for its own way of switching the styles on and off.
TEST_F(ReportEngine, FormattedNotesKeepTheirStylesInEveryFile)
{
    ASSERT_TRUE(oxtest::WriteFileText(card, "VLRP11 project 1\ntype = card\nline = Notizen | Notizen.formatiert\n"));
    struct Case {
        const char* key;
        const char* file;
        const char* expected;
    } cases[] = {
        {"HTML", "karte.html", "<span style=\"font-weight: bold; \">fett</span> und <span style=\"font-style: italic; \">kursiv</span>"},
        {"RTF", "karte.rtf", "\\b \\i0 \\ulnone fett\\b0 \\i0 \\ulnone  und \\b0 \\i \\ulnone kursiv\\b0\\i0\\ulnone "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        AnswerOptions(dir.File(c.file));
        rptest::RunSetup setup = Setup(3, card, 1);
        setup.mediumKey = c.key;
        setup.entries[0].notes = "{\\b fett} und {\\i kursiv}";
        ASSERT_EQ(0, rptest::RunPrint(setup).result);
        std::string text = oxtest::ReadFileText(dir.File(c.file));
        EXPECT_NE(std::string::npos, text.find(c.expected)) << text;
    }
    // PDF: the parts in the bold and the oblique font, on the same line one after the other.
    AnswerOptions(dir.File("karte.pdf"));
    rptest::RunSetup setup = Setup(3, card, 1);
    setup.entries[0].notes = "{\\b fett} und {\\i kursiv}";
    ASSERT_EQ(0, rptest::RunPrint(setup).result);
    std::string pdf = oxtest::ReadFileText(dir.File("karte.pdf")), content;
    // The page contents are packed with zlib, so the drawing commands cannot be searched in the
    // file directly. The marker ends exactly where the packed bytes begin.
    const std::string marker = "/FlateDecode >>\nstream\n";
    for (size_t at = pdf.find(marker); at != std::string::npos; at = pdf.find(marker, at + 1)) {
        size_t start = at + marker.size(), end = pdf.find("\nendstream", start);
        // uncompress needs to know the room it has, here 65,536 bytes, and writes the true length
        // back into size. A stream that does not unpack into this room fails and is passed over.
        std::string plain(1 << 16, '\0');
        uLongf size = (uLongf)plain.size();
        // The check for npos stands first, so the length end - start is used just when the end of
        // the stream was found.
        if (end != std::string::npos &&
            uncompress((Bytef*)&plain[0], &size, (const Bytef*)pdf.data() + start, (uLong)(end - start)) == Z_OK)
            content += plain.substr(0, size);
    }
    // The font is chosen before the word is drawn: /F2 for the bold part and /F4 for the oblique
    // one, both at 9 points.
    EXPECT_NE(std::string::npos, content.find("/F2 9 Tf")) << content.substr(0, 600);
    EXPECT_NE(std::string::npos, content.find("(fett) Tj"));
    EXPECT_NE(std::string::npos, content.find("/F4 9 Tf"));
    EXPECT_NE(std::string::npos, content.find("(kursiv) Tj"));
}

// Yes/no values: a card line (and a header) names the value either way, "Ja" or "Nein"; a list
// cell is a column of check marks where the value is yes.
TEST_F(ReportEngine, YesNoValuesAreWordsInLinesAndMarksInCells)
{
    ASSERT_TRUE(oxtest::WriteFileText(card, "VLRP11 project 1\ntype = card\n"
                                            "line = Betreff | Betreff\n"
                                            "line = Privat | Privat\n"
                                            "line = Erinnerung | Erinnerung\n"
                                            "line = | \"Serie: \" + Serie\n"));
    ASSERT_TRUE(oxtest::WriteFileText(list, "VLRP11 project 1\ntype = list\n"
                                            "header = \"Termine von \" + Aktueller Benutzer\n"
                                            "column = Betreff | Betreff | 40 | left\n"
                                            "column = Privat | Privat | 20 | center\n"
                                            "column = Erinnerung | Erinnerung | 20 | center\n"));
    // The second entry leaves the three flags at their default false, so one run shows both
    // values.
    std::vector<rptest::Entry> entries(2);
    entries[0].subject = "Geheim";
    entries[0].isPrivate = entries[0].reminder = entries[0].series = true;
    entries[1].subject = "Offen";
    struct Case {
        int type;
        const char* file;
        // The parts have to be found in this order, so the "Ja" lines belong to the first card and
        // the "Nein" lines to the second. In the list the whole row is matched, with cells left
        // empty for no.
        std::vector<std::string> expected;
    } cases[] = {
        {3, "karten.html",
         {"<dt>Privat</dt><dd>Ja</dd>", "<dt>Erinnerung</dt><dd>Ja</dd>", "<dt></dt><dd>Serie: Ja</dd>",
          "<dt>Privat</dt><dd>Nein</dd>", "<dt>Erinnerung</dt><dd>Nein</dd>", "<dt></dt><dd>Serie: Nein</dd>"}},
        {2, "liste.html",
         {"<tr><td>Geheim</td><td style=\"text-align: center\">&#10003;</td>"
          "<td style=\"text-align: center\">&#10003;</td></tr>",
          "<tr><td>Offen</td><td style=\"text-align: center\"></td><td style=\"text-align: center\"></td></tr>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AnswerOptions(dir.File(c.file));
        // Asks for no made-up appointments, since the two entries above replace them.
        rptest::RunSetup setup = Setup(c.type, c.type == 3 ? card : list, 0);
        setup.entries = entries;
        setup.mediumKey = "HTML";
        ASSERT_EQ(0, rptest::RunPrint(setup).result);
        const std::string text = oxtest::ReadFileText(dir.File(c.file));
        size_t at = 0;
        for (const std::string& part : c.expected) {
            size_t found = text.find(part, at);
            EXPECT_NE(std::string::npos, found) << part << "\n" << text;
            // Goes on behind the part just found, which enforces the order. After a miss the
            // position stays, so the remaining parts are still checked and reported.
            at = found == std::string::npos ? at : found + part.size();
        }
    }
}

// The size is entered as paper width and height, and the orientation decides which way round they
// are stored. Wrong values are refused in the dialog, and the same wrong values in a file are
// refused at the start.
TEST_F(ReportEngine, DesignerSetsPaperOrientationAndMargins)
{
    int job = RpJobOpen(0x4000);
    RpDefineFieldStart(job);
    for (const char* name : {"Beginn", "Betreff", "Mit"})
        RpDefineFieldA(job, name, name);
    // A5 typed, "Querformat" clicked, margins of 10 mm; then OK.
    log.SetDialogAnswers("2025;2022=148;2023=210;2026=10;2027=10;2028=10;2029=10|IDOK");
    ASSERT_EQ(0, RpDefineLayoutA(job, nullptr, "Liste", 2, list.c_str()));
    std::string text = oxtest::ReadFileText(list);
    // 148 by 210 was typed, and the click on the orientation exchanged the two numbers before the
    // layout was saved.
    EXPECT_NE(std::string::npos, text.find("page = 210 148\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("margins = 10 10 10 10\r\n")) << text;
    // The next PDF is A5 across.
    std::string pdf = dir.File("quer.pdf");
    ASSERT_EQ(0, RpPrintWithBoxStartA(job, 2, list.c_str(), 0x800, 0, nullptr, "Liste"));
    RpPrintSetOptionStringA(job, RP_PRINT_MEDIUM_KEY, "PDF");
    RpPrintSetOptionStringA(job, RP_PRINT_OUTPUT_FILE, pdf.c_str());
    ASSERT_EQ(0, RpPrint(job));
    ASSERT_EQ(0, RpPrintEnd(job, 0));
    // 210 mm across are 595.28 points and 148 mm down are 419.53, so the orientation reaches the
    // file through the saved page line alone.
    EXPECT_NE(std::string::npos, oxtest::ReadFileText(pdf).find("/MediaBox [0 0 595.28 419.53]"));

    // Pages the text does not fit are refused with a message; the file stays as it was.
    struct Case {
        const char* name;
        const char* answer;
        const char* message;
    } cases[] = {
        {"left margin 150 on A5", "2024;2022=148;2023=210;2026=150", "20 mm"},
        {"negative margin", "IDOK;2027=-5", "negativ"},
        {"paper over 1,000 mm", "IDOK;2023=1200", "1.000 mm"},
        {"no number", "IDOK;2029=viel", "unteren Rand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // A click on an orientation leaves the dialog open for the OK that follows.
        std::string answers = std::string(c.answer) + (std::string(c.answer).rfind("IDOK", 0) == 0 ? "|IDCANCEL" : "|IDOK|IDCANCEL");
        log.SetDialogAnswers(answers);
        EXPECT_EQ(RP_ERR_USER_ABORT, RpDefineLayoutA(job, nullptr, "Liste", 2, list.c_str()));
        auto boxes = log.Records("MessageBox");
        ASSERT_EQ(1u, boxes.size());
        EXPECT_NE(std::string::npos, boxes[0][2].find(c.message)) << boxes[0][2];
        EXPECT_EQ(text, oxtest::ReadFileText(list));
    }

    // Such a page in a file is a damaged project naming its line.
    std::string negative = dir.File("negativ.ltd");
    ASSERT_TRUE(oxtest::WriteFileText(negative, std::string(kListProject) + "margins = -5 0 0 0\n"));
    // The setting is appended to the nine lines of the list project, hence "Zeile 10" in the error
    // text. The start checks the margins too, because a file can be changed without the designer.
    EXPECT_EQ(RP_ERR_BAD_PROJECT, RpPrintWithBoxStartA(job, 2, negative.c_str(), 0x800, 0, nullptr, "Liste"));
    char error[256] = "";
    RpExprErrorA(job, error, 255);
    EXPECT_NE(std::string::npos, std::string(error).find("Zeile 10")) << error;
    RpJobClose(job);
}

// The size handed over counts characters without the terminator, so a buffer has to be one byte
// larger than the number passed. Longer texts are cut and still terminated.
TEST_F(ReportEngine, TextsIntoCallersBuffersAreCutAndTerminated)
{
    // The unknown name of 300 characters is repeated in the error text, which makes that text
    // longer than the 255 characters asked for.
    ASSERT_TRUE(oxtest::WriteFileText(list, "VLRP11 project 1\ncolumn = X | " + std::string(300, 'N') + " | 40 | left\n"));
    int job = RpJobOpen(0x4000);
    ASSERT_EQ(RP_ERR_EXPRESSION, RpPrintWithBoxStartA(job, 2, list.c_str(), 0x800, 0, nullptr, ""));
    char buffer[300];
    // Filled with x to make writes visible: with size 255 the text takes indexes 0 to 254, the
    // terminator 255, and index 256 must still be an x.
    memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(0, RpExprErrorA(job, buffer, 255));
    EXPECT_EQ(255u, strlen(buffer));
    EXPECT_EQ('x', buffer[256]) << "nothing written past the terminator";

    // Printer information: 127 and 39 characters.
    std::string longName = dir.File(std::string(150, 'p') + ".pdf");
    // Puts the good project back. The start before failed, so the same job can start again without
    // an RpPrintEnd.
    ASSERT_TRUE(oxtest::WriteFileText(list, kListProject));
    RpDefineVariableStart(job);
    RpDefineFieldStart(job);
    for (const char* name : {"Beginn", "Betreff", "Mit"})
        RpDefineFieldA(job, name, name);
    ASSERT_EQ(0, RpPrintWithBoxStartA(job, 2, list.c_str(), 0x800, 0, nullptr, ""));
    RpPrintSetOptionStringA(job, 2, "PDF");
    RpPrintSetOptionStringA(job, 3, longName.c_str());
    char device[200], port[60];
    memset(device, 'x', sizeof device);
    memset(port, 'x', sizeof port);
    // The two limits work separately, and both buffers are larger than their limits, so strlen
    // finds a terminator where the engine put it and not by chance in the filling.
    ASSERT_EQ(0, RpPrintGetPrinterInfoA(job, device, 127, port, 39));
    EXPECT_EQ(127u, strlen(device));
    EXPECT_EQ(0, strncmp(device, "PDF-Datei ppp", 13)) << device;
    EXPECT_EQ(39u, strlen(port));
    EXPECT_EQ(0, RpPrintEnd(job, 0)) << "a run without rows gives one page";
    RpJobClose(job);
}

// The medium is set before the dialog opens and the answer names none, so RTF coming back shows
// the preselection. Copies and file come from the answer.
TEST_F(ReportEngine, OptionsDialogPreselectsTheMediumAndTakesFileAndCopies)
{
    std::string rtf = dir.File("liste.rtf");
    int job = RpJobOpen(0x4000);
    RpDefineFieldStart(job);
    for (const char* name : {"Beginn", "Betreff", "Mit"})
        RpDefineFieldA(job, name, name);
    ASSERT_EQ(0, RpPrintWithBoxStartA(job, 2, list.c_str(), 0x800, 0, nullptr, "Terminliste ausgeben"));
    ASSERT_EQ(0, RpPrintSetOptionStringA(job, 2, "RTF"));
    AnswerOptions(rtf, 4);
    ASSERT_EQ(0, RpPrintOptionsDialogA(job, nullptr, "Terminliste ausgeben"));
    EXPECT_EQ(RP_MEDIUM_RTF, RpPrintGetOption(job, RP_PRINT_MEDIUM));
    EXPECT_EQ(4, RpPrintGetOption(job, RP_PRINT_COPIES));
    // Tells the caller to print the copies itself: 4 are wanted, and the engine makes none of them
    // for a file.
    EXPECT_EQ(0, RpPrintGetOption(job, RP_PRINT_ENGINE_COPIES)) << "a file does not copy itself";
    auto dialogs = log.Records("Dialog");
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ("Terminliste ausgeben", dialogs[0][1]);
    // An unknown key is refused and leaves the medium as it was; the run goes on and still writes
    // RTF.
    EXPECT_EQ(RP_ERR_BAD_ARGUMENT, RpPrintSetOptionStringA(job, 2, "FAX"));
    ASSERT_EQ(0, RpPrint(job));
    RpDefineFieldA(job, "Betreff", "Größe");
    ASSERT_EQ(0, RpPrintFields(job));
    ASSERT_EQ(0, RpPrintEnd(job, 0));
    RpJobClose(job);
    std::string data = oxtest::ReadFileText(rtf);
    EXPECT_EQ(0u, data.find("{\\rtf1\\ansi\\ansicpg1252")) << data.substr(0, 40);
    // Characters beyond ASCII are written as hexadecimal codes of code page 1252: F6 for ö and DF
    // for ß.
    EXPECT_NE(std::string::npos, data.find("Gr\\'f6\\'dfe"));

    // A copies count out of range is refused with a message, and the next answer is taken.
    job = RpJobOpen(0x4000);
    RpDefineFieldStart(job);
    for (const char* name : {"Beginn", "Betreff", "Mit"})
        RpDefineFieldA(job, name, name);
    ASSERT_EQ(0, RpPrintWithBoxStartA(job, 2, list.c_str(), 0x800, 0, nullptr, "Liste"));
    log.Clear();
    // 0 copies are refused with a message and the dialog stays open, so the second answer is
    // needed to leave it.
    log.SetDialogAnswers("IDOK;1030=0|IDCANCEL");
    EXPECT_EQ(RP_ERR_USER_ABORT, RpPrintOptionsDialogA(job, nullptr, "Liste"));
    auto boxes = log.Records("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0][2].find("1 bis 999"));
    // The cancelled dialog does not end the run; the caller still has to do so.
    RpPrintEnd(job, 0);
    RpJobClose(job);
}

// A chosen name without a file gets a new default project. Its kind follows the extension: two
// cases have type 2, yet "ltd" gives the appointment list and "lad" the to-do list with its
// priority column.
TEST_F(ReportEngine, ChooserCreatesTheDefaultProjectOfTheChosenKind)
{
    struct Case {
        int type;
        const char* extension;
        const char* chosen;   // as the user typed it
        const char* expected; // file name and first setting of the new project
        const char* content;
    } cases[] = {
        {2, "ltd", "neu", "neu.ltd", "column = Beginn"},
        {0x8003, "cad", "aufgaben.cad", "aufgaben.cad", "line = Priorit\xE4t"},
        {2, "lad", "todo.lad", "todo.lad", "column = Priorit\xE4t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        int job = RpJobOpen(0x4000);
        // The extension is kept for the plain type, so the mask takes the 0x8000 bit off: 0x8003 &
        // 0x0F is 3. It has to be set before the chooser opens, which appends it to a name typed
        // without one, as "neu" becomes "neu.ltd".
        RpSetFileExtensionsA(job, c.type & 0x0F, c.extension, "x", "y");
        log.SetFileName(dir.File(c.chosen));
        char buffer[261];
        // The buffer goes in with an earlier choice and comes back with the new path, so the
        // comparison below cannot pass on what was there before.
        strcpy(buffer, "C:\\anders\\alt.ltd");
        ASSERT_EQ(0, RpSelectFileDlgTitleExA(job, nullptr, nullptr, c.type, buffer, 260, nullptr));
        EXPECT_EQ(dir.File(c.expected), buffer);
        EXPECT_NE(std::string::npos, oxtest::ReadFileText(buffer).find(c.content));
        RpJobClose(job);
    }
    // An existing project is chosen as it is; cancel is -99.
    int job = RpJobOpen(0x4000);
    RpSetFileExtensionsA(job, 2, "ltd", "ltp", "ltv");
    log.SetFileName(list);
    char buffer[261] = "";
    ASSERT_EQ(0, RpSelectFileDlgTitleExA(job, nullptr, nullptr, 2, buffer, 260, nullptr));
    // The project is compared with its first text, because creating a default over an existing
    // file would destroy the user's layout.
    EXPECT_EQ(kListProject, oxtest::ReadFileText(list));
    log.SetFileName("");
    EXPECT_EQ(RP_ERR_USER_ABORT, RpSelectFileDlgTitleExA(job, nullptr, nullptr, 2, buffer, 260, nullptr));
    auto names = log.Records("GetNameDlg");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ("Druckdefinition w\xE4hlen", names.back()[1]);
    RpJobClose(job);
}

// 45418.375 is 6 May 2024 at 9:00, since 0.375 of a day are 9 hours. A reader that stopped at the
// comma would lose the time and print midnight.
TEST_F(ReportEngine, DatesWithADecimalCommaPrintAsWithAPoint)
{
    std::string point = dir.File("punkt.html"), comma = dir.File("komma.html");
    for (bool useComma : {false, true}) {
        AnswerOptions(useComma ? comma : point);
        rptest::RunSetup setup = Setup(2, list, 1);
        setup.entries[0].start = 45418.375;
        setup.commaDates = useComma;
        setup.mediumKey = "HTML";
        ASSERT_EQ(0, rptest::RunPrint(setup).result);
    }
    std::string text = oxtest::ReadFileText(comma);
    EXPECT_NE(std::string::npos, text.find("<td>06.05.2024 09:00</td>"));
    // The two files are compared whole, so a difference in any other place shows as well.
    EXPECT_EQ(oxtest::ReadFileText(point), text);
}

} // namespace

namespace {

// The preview window driven as a person drives it: the thread's timer clicks its buttons once it
// is active, notes what it shows, and closes it.
struct PreviewDriver {
    // The state is static because neither a hook procedure nor a timer procedure is handed a
    // pointer of the caller's. It also serves as the mark that the window was already found.
    static inline HWND window = nullptr;
    static inline std::vector<std::string> seen;
    // Filled in by Drive while the window is still open and read by the test after it has closed,
    // when its style can no longer be asked for.
    static inline bool widthScrolls = false, acrossScrolls = false, wholeFits = false;
    // CB_SETCURSEL changes the selection without telling the parent, so the CBN_SELCHANGE message
    // that a user's choice would cause is sent by hand. Without it the zoom would stay as it is.
    static void Zoom(int index)
    {
        HWND list = FindWindowExA(window, nullptr, "ComboBox", nullptr);
        SendMessageA(list, CB_SETCURSEL, (WPARAM)index, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE), (LPARAM)list);
    }

    static std::string PageText()
    {
        char text[64] = "";
        HWND label = FindWindowExA(window, nullptr, "Static", nullptr);
        GetWindowTextA(label, text, sizeof text);
        return text;
    }
    static void Click(const char* text)
    {
        // BM_CLICK is sent and not posted, so the button's work is done when Click returns and the
        // next line can read the result. The text has to match the button's caption in full,
        // including an ampersand.
        SendMessageA(FindWindowExA(window, nullptr, "Button", text), BM_CLICK, 0, 0);
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        char name[32] = "";
        // Other windows of the thread pass through this hook too, so the class name decides. The
        // test for an empty window lets just the first activation start the timer.
        if (code == HCBT_ACTIVATE && !window && GetClassNameA((HWND)wParam, name, sizeof name) &&
            std::string(name) == "VLRP11Preview") {
            window = (HWND)wParam;
            // The hook runs before the activation is complete, so the clicks are left to a timer
            // that fires from the window's own message loop 50 ms later.
            SetTimer(nullptr, 0, 50, Drive);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD)
    {
        // A timer goes on firing until it is killed. Stopping it first keeps the sequence from
        // running a second time.
        KillTimer(nullptr, id);
        seen.push_back(PageText());
        Click(">");
        seen.push_back(PageText());
        Click(">|");
        seen.push_back(PageText());
        // On the last page the button for the next one has to be disabled, which is noted as an
        // empty entry. This is the fourth value the test expects.
        seen.push_back(IsWindowEnabled(FindWindowExA(window, nullptr, "Button", ">")) ? ">" : "");
        Zoom(1); // "Seitenbreite"
        // Windows keeps WS_VSCROLL and WS_HSCROLL in the window style while the bar is shown, so
        // the style tells which bars are visible.
        widthScrolls = (GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL) != 0;
        Zoom(6); // 200 %: the page is wider than the window
        acrossScrolls = (GetWindowLongA(window, GWL_STYLE) & WS_HSCROLL) != 0;
        Zoom(0); // "Ganze Seite"
        wholeFits = (GetWindowLongA(window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) == 0;
        // The Home key leads back to the first page, which makes the last entry "Seite 1 von 3"
        // again.
        SendMessageA(window, WM_KEYDOWN, VK_HOME, 0);
        seen.push_back(PageText());
        // The literal is split because e is a hexadecimal digit: written in one piece, the escape
        // \xDF would take it in as part of the number. The click ends the display call the test is
        // waiting in.
        Click("&Schlie\xDF" "en");
    }
};

TEST_F(ReportEngine, PreviewPagesAndZoomsByItsButtons)
{
    int job = RpJobOpen(0x4000);
    RpDefineFieldStart(job);
    for (const char* name : {"Beginn", "Betreff", "Mit"})
        RpDefineFieldA(job, name, name);
    ASSERT_EQ(0, RpPrintWithBoxStartA(job, 2, list.c_str(), 0x800, 0, nullptr, "Terminliste ausgeben"));
    ASSERT_EQ(0, RpPrintSetOptionStringA(job, RP_PRINT_MEDIUM_KEY, "PRV"));
    ASSERT_EQ(0, RpPrint(job));
    for (int row = 0; row < 120; ++row) {
        RpDefineFieldA(job, "Betreff", ("Termin " + std::to_string(row)).c_str());
        // The row that found the page full is printed again on the new page, with its field still
        // defined. 120 rows at 50 to a page make the three pages the driver goes through.
        if (RpPrintFields(job) == RP_PAGE_FULL) {
            ASSERT_EQ(0, RpPrint(job));
            ASSERT_EQ(0, RpPrintFields(job));
        }
    }
    ASSERT_EQ(0, RpPrintEnd(job, 0));

    // The driver's state outlives a test, so it is reset; a handle left over would keep the hook
    // from starting the timer.
    PreviewDriver::window = nullptr;
    PreviewDriver::seen.clear();
    // The window has to wait for the driver's clicks here, so the unattended mode is switched off
    // for this one call and on again afterwards.
    SetEnvironmentVariableA("VLCT11_UNATTENDED", "0");
    // A hook for the current thread alone needs no module handle. It is set right before the
    // display, which returns after the window is closed, and is removed directly after it.
    HHOOK hook = SetWindowsHookExA(WH_CBT, PreviewDriver::Hook, nullptr, GetCurrentThreadId());
    int result = RpPreviewDisplayA(job, list.c_str(), dir.Path().c_str(), nullptr);
    UnhookWindowsHookEx(hook);
    SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
    EXPECT_EQ(0, result);
    EXPECT_EQ((std::vector<std::string>{"Seite 1 von 3", "Seite 2 von 3", "Seite 3 von 3", "", "Seite 1 von 3"}),
              PreviewDriver::seen);
    EXPECT_TRUE(PreviewDriver::widthScrolls) << "a page at the window's width scrolls";
    EXPECT_TRUE(PreviewDriver::acrossScrolls) << "a page at 200 % scrolls across";
    EXPECT_TRUE(PreviewDriver::wholeFits) << "a whole page needs no scroll bar";
    EXPECT_FALSE(IsWindow(PreviewDriver::window));
    RpJobClose(job);
}

} // namespace
