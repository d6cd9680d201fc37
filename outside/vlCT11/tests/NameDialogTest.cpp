// The file-name dialog in unattended mode, and the filter it hands to the common dialog.
#include <gtest/gtest.h>

#include <cstring>

#include "CtlLog.h"
#include "FileFilter.h"
#include "vlCT11.h"

namespace {

using oxtest::CtlLog;
using namespace std::string_literals;

// The top bit of the flags. It is logged along with the others, so kSave | 0x4 appears as
// 0x80000004.
const DWORD kSave = 0x80000000;

struct NameCase {
    const char* scripted; // VLCT11_FILENAME, NULL: not set
    // Counts the terminating NUL: the path C:\ab\cd.txt has 12 characters and needs 13.
    int size;
    int answer;
    // "vorher" is what the buffer held before the call, so it stands for a buffer left untouched.
    const char* buffer; // expected buffer afterwards
};

const NameCase kNameCases[] = {
    {"C:\\Daten\\Übergabe.txt", 260, IDOK, "C:\\Daten\\Übergabe.txt"},
    {nullptr, 260, IDCANCEL, "vorher"},
    {"", 260, IDCANCEL, "vorher"},
    {"C:\\ab\\cd.txt", 13, IDOK, "C:\\ab\\cd.txt"},    // exactly fits with its NUL
    {"C:\\ab\\cd.txt", 12, IDCANCEL, "vorher"},         // would be cut: no answer
};

TEST(CtlGetNameDlgA, AnswersTheScriptedPathWithinTheBuffer)
{
    CtlLog log;
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(std::string(c.scripted ? c.scripted : "(not set)") + " size " + std::to_string(c.size));
        // A null value removes the variable, which differs from setting it empty; both must end in
        // IDCANCEL.
        SetEnvironmentVariableA("VLCT11_FILENAME", c.scripted);
        // Larger than the biggest size in the table, so at least 40 bytes are left to show a write
        // past the end.
        char buffer[300];
        // The fill comes before the old text, so each byte behind the given size must still be '#'
        // after the call.
        std::memset(buffer, '#', sizeof buffer);
        std::strcpy(buffer, "vorher");
        int answer = CtlGetNameDlgA(nullptr, "Datei wählen", GetModuleHandleA(nullptr), 0, 0, 0, "*.*",
                                    "Alle Dateien (*.*) | *.*||", 0x40001004, buffer, c.size);
        EXPECT_EQ(c.answer, answer);
        EXPECT_STREQ(c.buffer, buffer);
        for (size_t i = (size_t)c.size; i < sizeof buffer; ++i)
            ASSERT_EQ('#', buffer[i]) << "written beyond the size at " << i;
    }
}

TEST(CtlGetNameDlgA, LogsTitleFlagsAnswerPathAndProposal)
{
    CtlLog log;
    char buffer[261] = "";
    log.SetFileName("C:\\Export\\termine.csv");
    EXPECT_EQ(IDOK, CtlGetNameDlgA(nullptr, "Speichern unter", nullptr, 0, 0, 0, "C:\\Daten\\liste.csv", "",
                                   kSave | 0x4, buffer, 260));
    // The buffer still holds the first path during the next call, yet its record has an empty path
    // column, because a cancelled dialog has no answer to log. The null title and proposal become
    // empty columns too.
    log.SetFileName("");
    EXPECT_EQ(IDCANCEL, CtlGetNameDlgA(nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0, buffer, 260));
    std::vector<CtlLog::Record> records = log.Records();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ((CtlLog::Record{"GetNameDlg", "Speichern unter", "0x80000004", "1", "C:\\Export\\termine.csv",
                              "C:\\Daten\\liste.csv"}),
              records[0]);
    EXPECT_EQ((CtlLog::Record{"GetNameDlg", "", "0x0", "2", "", ""}), records[1]);
}

TEST(CtlGetNameDlgA, NoBufferIsNoAnswer)
{
    CtlLog log;
    // A usable path is set, so each IDCANCEL below is due to the buffer: none at all, size zero or
    // a negative size.
    log.SetFileName("C:\\a.txt");
    char buffer[4] = "abc";
    EXPECT_EQ(IDCANCEL, CtlGetNameDlgA(nullptr, "T", nullptr, 0, 0, 0, "", "", 0, nullptr, 260));
    EXPECT_EQ(IDCANCEL, CtlGetNameDlgA(nullptr, "T", nullptr, 0, 0, 0, "", "", 0, buffer, 0));
    EXPECT_EQ(IDCANCEL, CtlGetNameDlgA(nullptr, "T", nullptr, 0, 0, 0, "", "", 0, buffer, -5));
    EXPECT_STREQ("abc", buffer);
}

struct FilterCase {
    const char* filter;
    // A std::string, because the expected form contains NULs at which a plain C string would end.
    std::string expected;
};

// The last NUL ends the list, the one before it the last pattern. A lone "*.dbf" serves as name
// and pattern. In the fifth case "Rest" has an empty pattern and takes its name instead, and the
// list ends there, so "Danach" is dropped. Input without any entry gives an empty string, without
// NULs.
const FilterCase kFilterCases[] = {
    {"Alle Dateien (*.*) | *.*||", "Alle Dateien (*.*)\0*.*\0\0"s},
    {"Texte|*.txt;*.csv|Alle|*.*||", "Texte\0*.txt;*.csv\0Alle\0*.*\0\0"s},
    {"Texte|*.txt", "Texte\0*.txt\0\0"s},
    {"*.dbf", "*.dbf\0*.dbf\0\0"s},
    {"Texte|*.txt|Rest||Danach|*.x", "Texte\0*.txt\0Rest\0Rest\0\0"s},
    {"", std::string()},
    {"||", std::string()},
    {nullptr, std::string()},
};

TEST(DialogFilter, TurnsBarSeparatedPairsIntoTheDialogForm)
{
    for (const FilterCase& c : kFilterCases) {
        SCOPED_TRACE(c.filter ? c.filter : "(null)");
        // Compares length and bytes, so a missing or surplus NUL at the end fails as well.
        EXPECT_EQ(c.expected, DialogFilter(c.filter));
    }
}

} // namespace
