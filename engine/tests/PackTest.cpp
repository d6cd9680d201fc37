// Packing a table (db_pack): the kept records in their order, the cut file and the header with its
// new write ticket, the refusals, memo references that cannot be read, a protected table, the
// caller's unwritten change, failures that must leave the table as it was, a pack left unfinished
// that the next open completes or throws away, the rebuilt index, and the trace lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "Area.h"
#include "DebugCapture.h"
#include "DebugOutput.h"
#include "EngineHooks.h"
#include "Job.h"
#include "Pack.h"
#include "RecordWrite.h"
#include "TableFile.h"
#include "TableTestKit.h"

using namespace tabletest;

namespace {

const std::vector<FieldDef> kFields = {{"NAME", 'C', 10, 0}, {"NUM", 'N', 5, 0}};
const unsigned kHeaderLength = 32 * 3 + 2;
const unsigned kRecordLength = 1 + 10 + 5;

// A record: the deleted flag, "Row <n>" and n.
std::string Row(int n, char flag = ' ')
{
    char text[32];
    std::snprintf(text, sizeof text, "%cRow %-6d%5d", flag, n, n);
    return text;
}

// Records 1..count, those in deleted marked with '*'.
std::vector<std::string> Rows(int count, const std::vector<int>& deleted = {})
{
    std::vector<std::string> rows;
    for (int n = 1; n <= count; ++n) {
        bool marked = false;
        for (int d : deleted)
            marked = marked || d == n;
        rows.push_back(Row(n, marked ? '*' : ' '));
    }
    return rows;
}

std::string Joined(const std::vector<std::string>& rows)
{
    std::string all;
    for (const std::string& r : rows)
        all += r;
    return all;
}

std::string Today()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return std::string{(char)(now.wYear - 1900), (char)now.wMonth, (char)now.wDay};
}

// The names of the files in a folder.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

std::vector<unsigned> s_callbackErrors;
void DB_CALL CollectError(unsigned code) { s_callbackErrors.push_back(code); }

// The failing record write of a case: the place and the record number.
PackWriteTarget s_failTarget;
int32_t s_failRecno;
bool FailOneWrite(PackWriteTarget target, int32_t recno) { return !(target == s_failTarget && recno == s_failRecno); }
// Records of the table a reader can give.
int s_readable;

// The write steps of a pack (RecordWrite.h) as they come, by name: "side" (a record into the side
// file, or its header), "header" (the table's header), "flush" (the table flushed to disk), "copy"
// (a record copied back), "cut", "removed" (the side file). A run of one step shows as "<name>*<n>".
std::vector<int> s_steps;
void NoteStep(int step, int) { s_steps.push_back(step); }
std::string TakeSteps()
{
    std::string text;
    for (size_t i = 0; i < s_steps.size();) {
        size_t run = 1;
        while (i + run < s_steps.size() && s_steps[i + run] == s_steps[i])
            ++run;
        const char* name = "other";
        switch (s_steps[i]) {
        case DB_STEP_PACK_SIDE: name = "side"; break;
        case DB_STEP_HEADER: name = "header"; break;
        case DB_STEP_TABLE_FLUSHED: name = "flush"; break;
        case DB_STEP_PACK_COPY: name = "copy"; break;
        case DB_STEP_CUT: name = "cut"; break;
        case DB_STEP_PACK_REMOVED: name = "removed"; break;
        }
        text += (text.empty() ? "" : " ") + std::string(name) + (run > 1 ? "*" + std::to_string(run) : "");
        i += run;
    }
    s_steps.clear();
    return text;
}

// A cipher of the tests: every byte XORed with a value of its file offset, so that a record
// enciphered for one position reads as garbage at any other.
void Xor(int64_t position, void* buffer, unsigned length)
{
    auto* bytes = (uint8_t*)buffer;
    for (unsigned i = 0; i < length; ++i)
        bytes[i] ^= (uint8_t)((position + i) * 37 + 11);
}
void XorCipher(s_Area&, int32_t position, void* buffer, unsigned length) { Xor(position, buffer, length); }
std::string Enciphered(const std::string& record, int recno)
{
    std::string out = record;
    Xor(kHeaderLength + (int64_t)(recno - 1) * kRecordLength, &out[0], (unsigned)out.size());
    return out;
}

class Pack : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        m_savedHooks = g_EngineHooks;
        s_callbackErrors.clear();
        g_Job->exclusive = 0; // the open flags say it
    }
    void TearDown() override
    {
        _db_set_pack_write_probe(nullptr);
        _db_set_write_probe(nullptr);
        TableTest::TearDown();
        g_EngineHooks = m_savedHooks;
    }
    std::string Path() const { return File("table.dbf"); }
    // The table file's bytes, through the handle of the area while the table is open (exclusively
    // open, the file cannot be opened a second time).
    std::string Image() const
    {
        if (!g_Job->currentArea || g_Job->currentArea->file == INVALID_HANDLE_VALUE)
            return oxtest::ReadFileText(Path());
        HANDLE file = g_Job->currentArea->file;
        LARGE_INTEGER size{}, zero{};
        GetFileSizeEx(file, &size);
        std::string bytes((size_t)size.QuadPart, '\0');
        DWORD read = 0;
        SetFilePointerEx(file, zero, nullptr, FILE_BEGIN);
        if (!bytes.empty() && !ReadFile(file, &bytes[0], (DWORD)bytes.size(), &read, nullptr))
            read = 0;
        bytes.resize(read);
        return bytes;
    }
    s_Area& Current() { return *g_Job->currentArea; }
    // db_pack with the copy back of record recno failing as a short write does: error 16.
    void PackFailingAtCopy(int32_t recno)
    {
        s_failTarget = PACK_WRITE_TABLE;
        s_failRecno = recno;
        _db_set_pack_write_probe(FailOneWrite);
        EXPECT_FALSE(db_pack());
        EXPECT_EQ(16u, db_error());
        _db_set_pack_write_probe(nullptr);
    }

    s_EngineHooks m_savedHooks;
};

} // namespace

TEST_F(Pack, KeepsTheRecordsInOrderAndCutsTheFile)
{
    // Record 5's deleted flag is another character than '*': it is kept.
    std::vector<std::string> rows = Rows(250, {2, 101, 250});
    rows[4][0] = 'x';
    ASSERT_TRUE(Use("table.dbf", DbfImage(kFields, rows)));
    ASSERT_TRUE(db_goto(200));

    EXPECT_TRUE(db_pack());
    EXPECT_EQ(0u, db_error());
    EXPECT_EQ(0u, m_error);

    std::vector<std::string> kept;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i][0] != '*')
            kept.push_back(rows[i]);
    ASSERT_EQ(247u, kept.size());
    const std::string image = Image();
    EXPECT_EQ(kHeaderLength + 247 * kRecordLength, image.size());
    EXPECT_EQ(247u, Get32(image, 4));
    EXPECT_EQ(2u, Get16(image, 12)) << "a new write ticket before the records were copied back, a further one with "
                                      "the count: every index lags";
    EXPECT_EQ(Today(), image.substr(1, 3));
    EXPECT_TRUE(image.substr(kHeaderLength) == Joined(kept)) << "the kept records in their old order";

    EXPECT_EQ(247u, db_reccount());
    EXPECT_EQ(1u, db_recno()) << "the area stands at the first record";
    EXPECT_EQ(0u, db_indexord());
    ASSERT_EQ(100, db_goto(100));
    EXPECT_EQ("Row 102   ", Contents("NAME"));
    EXPECT_EQ(std::vector<std::string>{"table.dbf"}, FilesIn(m_dir->Path())) << "no temporary file is left";
}

TEST_F(Pack, TableWithoutDeletedRecordsOrWithoutKeptOnes)
{
    const struct {
        const char* what;
        std::vector<int> deleted;
        unsigned count;
        unsigned ticket;   // the table's write ticket afterwards (0 before)
    } cases[] = {
        {"nothing deleted", {}, 5, 0},
        {"everything deleted", {1, 2, 3, 4, 5}, 0, 1},
        {"only the last deleted", {5}, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = Rows(5, c.deleted);
        ASSERT_TRUE(Use("table.dbf", DbfImage(kFields, rows)));
        EXPECT_TRUE(db_pack());
        EXPECT_EQ(0u, db_error());
        std::vector<std::string> kept;
        for (const std::string& r : rows)
            if (r[0] != '*')
                kept.push_back(r);
        const std::string image = Image();
        EXPECT_EQ(c.count, Get32(image, 4));
        EXPECT_EQ(c.ticket, Get16(image, 12));
        EXPECT_TRUE(image.substr(kHeaderLength) == Joined(kept));
        EXPECT_EQ(c.count == 0 ? (unsigned)DB_EOF : 1u, db_recno());
        db_close(3);
    }
}

TEST_F(Pack, RefusedTablesStayAsTheyAre)
{
    const struct {
        const char* what;
        unsigned flags;
        bool fakeLock;
        std::vector<std::string> rows;
        unsigned error;
    } cases[] = {
        {"shared", 0x00, false, Rows(5, {2}), 17},
        {"exclusive with a fake record lock", 0x01, true, Rows(5, {2}), 17},
        {"without records", 0x01, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = DbfImage(kFields, c.rows);
        ASSERT_TRUE(Use("table.dbf", before, c.flags));
        if (c.fakeLock) {
            ASSERT_TRUE(db_goto(1));
            ASSERT_TRUE(db_fake_rlock());
        }
        EXPECT_FALSE(db_pack());
        EXPECT_EQ(c.error, db_error());
        EXPECT_EQ(c.error, m_error);
        db_close(3);
        EXPECT_TRUE(Image() == before);
    }

    // A table just defined has no lock bits until it is opened again.
    ASSERT_TRUE(db_define_begin(File("new.dbf").c_str(), 1, nullptr, 0, 1));
    ASSERT_TRUE(db_define_field("NAME", 'C', 10, 0));
    ASSERT_TRUE(db_define_end());
    EXPECT_FALSE(db_pack());
    EXPECT_EQ(17u, db_error());
}

TEST_F(Pack, FailedReadsAndWritesLeaveTheTableAsItWas)
{
    const struct {
        const char* what;
        int readable;     // records that can be read; the table holds 8
        PackWriteTarget target;
        int32_t recno;    // the failing write; 0: none
        unsigned error;
    } cases[] = {
        {"the first moved record cannot be written", 8, PACK_WRITE_SIDE_FILE, 2, 16},
        {"a later moved record cannot be written", 8, PACK_WRITE_SIDE_FILE, 5, 16},
        {"record 7 cannot be read", 6, PACK_WRITE_SIDE_FILE, 0, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = DbfImage(kFields, Rows(8, {2}));
        ASSERT_TRUE(Use("table.dbf", before));
        s_Area& area = *g_Job->currentArea;
        if (c.readable < 8) {
            // A table whose file ends before its count is refused when it is opened; the records
            // come through a reader that gives out after the readable ones instead.
            s_readable = c.readable;
            area.packed = 1;
            g_EngineHooks.packedSize = [](s_Area&) { return (int64_t)kHeaderLength + 8 * kRecordLength; };
            g_EngineHooks.readPacked = [](s_Area& a, int64_t offset, void* buffer, unsigned count) -> unsigned {
                if (offset + count > (int64_t)kHeaderLength + (int64_t)s_readable * kRecordLength)
                    return 0;
                return _db_read_at(a, buffer, offset, count);
            };
        }
        s_failTarget = c.target;
        s_failRecno = c.recno;
        _db_set_pack_write_probe(FailOneWrite);
        EXPECT_FALSE(db_pack());
        EXPECT_EQ(c.error, db_error());
        EXPECT_EQ(c.error, m_error);
        _db_set_pack_write_probe(nullptr);
        area.packed = 0;
        g_EngineHooks = m_savedHooks;
        db_close(3);
        EXPECT_TRUE(Image() == before);
        EXPECT_EQ(std::vector<std::string>{"table.dbf"}, FilesIn(m_dir->Path())) << "no side file is left";
    }
}

// A copy back that fails half-way (a write error; a killed station stops the same way) leaves the
// whole side file, and a table whose header took a new ticket (every index lags) and the mark of a
// copy back (a zero date) before the first record was copied: a station that only reads refuses the
// table meanwhile (error 1), the next station that opens it completes the pack before it reads a
// record, with the new count and a further ticket.
TEST_F(Pack, ACopyBackThatFailsIsCompletedByTheNextOpen)
{
    const std::vector<std::string> rows = Rows(8, {2});
    const std::string before = DbfImage(kFields, rows);
    ASSERT_TRUE(Use("table.dbf", before));
    PackFailingAtCopy(4);
    db_close(3);
    const std::string half = Image();
    EXPECT_TRUE(half.substr(kHeaderLength, 4 * kRecordLength) == Joined({Row(1), Row(3), Row(4), Row(4)}))
        << "records 3 and 4 moved up one place, record 4 twice";
    EXPECT_EQ(8u, Get32(half, 4)) << "the count of before the pack";
    EXPECT_EQ(1u, Get16(half, 12)) << "a new ticket before the first record copied back: every index lags";
    EXPECT_EQ(std::string(3, '\0'), half.substr(1, 3)) << "the mark of a table half copied back";
    std::vector<std::string> files = FilesIn(m_dir->Path());
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"table.dbf", "table.dbf.pack"}), files);

    m_error = 0;
    EXPECT_FALSE(db_use(Path().c_str(), 0x10, nullptr, 0)) << "read-only";
    EXPECT_EQ(1u, m_error);
    EXPECT_TRUE(Image() == half);

    ASSERT_TRUE(db_use(Path().c_str(), 0x00, nullptr, 0)) << "shared";
    EXPECT_EQ(7u, db_reccount());
    const std::string image = Image();
    EXPECT_EQ(kHeaderLength + 7 * kRecordLength, image.size());
    EXPECT_EQ(7u, Get32(image, 4));
    EXPECT_EQ(2u, Get16(image, 12)) << "a further ticket with the new count";
    EXPECT_EQ(Today(), image.substr(1, 3));
    EXPECT_TRUE(image.substr(kHeaderLength) == Joined({Row(1), Row(3), Row(4), Row(5), Row(6), Row(7), Row(8)}));
    EXPECT_EQ(std::vector<std::string>{"table.dbf"}, FilesIn(m_dir->Path()));
}

// The system may write a file's pages to the disk in any order, and a power loss keeps some of
// them: the header that moves the ticket and marks the copy back is on the disk before the first
// record copied back, the records copied back before the header that counts them, and the side
// file goes only after the table's last flush. At the pack, and at the open that completes a pack
// whose copy back failed.
TEST_F(Pack, CopiedRecordsReachTheDiskBeforeTheHeaderThatCountsThem)
{
    // Of Rows(8, {2}) record 1 stays, records 3 to 8 move one place up.
    const std::string copyBack = "header flush copy*6 flush header cut flush removed";
    ASSERT_TRUE(Use("table.dbf", DbfImage(kFields, Rows(8, {2}))));
    _db_set_write_probe(NoteStep);
    EXPECT_TRUE(db_pack());
    EXPECT_EQ("side*7 " + copyBack, TakeSteps()) << "the pack: six records and the header into the side file";
    db_close(3);

    ASSERT_TRUE(Use("table.dbf", DbfImage(kFields, Rows(8, {2}))));
    PackFailingAtCopy(2);
    db_close(3);
    TakeSteps();
    ASSERT_TRUE(db_use(Path().c_str(), 0x01, nullptr, 0));
    EXPECT_EQ(copyBack, TakeSteps()) << "the open that completes the pack";
    EXPECT_EQ(7u, db_reccount());
}

// A copy back that fails while the station lives (a write error, a share gone away) leaves the
// table half copied back: the area that packed reads and writes it no more (its files are closed:
// error 9, nothing written) until its files are opened again, whose open completes the pack; a
// change made then stays.
TEST_F(Pack, AnAreaWhoseCopyBackFailedTouchesTheTableOnlyOnceItsFilesAreOpenedAgain)
{
    const std::vector<FieldDef> fields = {{"NAME", 'C', 10, 0}, {"NUM", 'N', 5, 0}, {"NOTE", 'M', 10, 0}};
    std::vector<std::string> rows;
    for (const std::string& row : Rows(8, {2}))
        rows.push_back(row + std::string(10, ' '));
    std::string memo(512, '\0');
    Put32(memo, 0, 1);
    // The names of the rows as a walk in natural order meets them (none when the walk is refused).
    const auto walk = [] {
        std::vector<std::string> names;
        for (db_goto(0); !db_error() && !db_eof() && names.size() < 20; db_skip(1))
            names.push_back(Contents("NAME"));
        return names;
    };
    std::vector<std::string> kept;
    for (int n : {1, 3, 4, 5, 6, 7, 8})
        kept.push_back(Row(n).substr(1, 10));
    const struct {
        const char* what;
        bool (*change)();
        bool (*stays)();  // read on the table opened again
    } cases[] = {
        {"a walk through the rows", [] { return db_goto(1) == 1; }, [] { return db_reccount() == 7; }},
        {"a deletion", [] { return db_goto(5) == 5 && db_delete() != FALSE; },
         [] { return db_goto(5) == 5 && db_deleted() != FALSE; }},
        {"a memo write", [] { return db_goto(5) == 5 && db_memo_write("NOTE", "Notiz") != FALSE; },
         [] {
             char text[32] = {};
             return db_goto(5) == 5 && db_memo_read_buffer("NOTE", text, sizeof text) && std::string(text) == "Notiz";
         }},
        {"a name change", [] { return db_goto(5) == 5 && db_replace("NAME", "Neu") && db_write(); },
         [] { return db_goto(5) == 5 && Contents("NAME") == "Neu       "; }},
        {"an append", [] { return db_blank() && db_replace("NAME", "Neu") && db_insert(); },
         [] { return db_reccount() == 8 && db_goto(8) == 8 && Contents("NAME") == "Neu       "; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(oxtest::WriteFileText(File("table.dbt"), memo));
        ASSERT_TRUE(Use("table.dbf", DbfImage(fields, rows, 0x83)));
        PackFailingAtCopy(4);
        const std::string half = oxtest::ReadFileText(Path());
        const std::string memoHalf = oxtest::ReadFileText(File("table.dbt"));

        EXPECT_EQ(std::vector<std::string>{}, walk()) << "no row is read";
        EXPECT_EQ(9u, db_error());
        EXPECT_FALSE(c.change());
        EXPECT_EQ(9u, db_error());
        EXPECT_TRUE(oxtest::ReadFileText(Path()) == half) << "nothing written";
        EXPECT_TRUE(oxtest::ReadFileText(File("table.dbt")) == memoHalf) << "nothing written";

        EXPECT_TRUE(db_files_close());
        EXPECT_TRUE(db_files_open()) << "the open completes the pack";
        EXPECT_EQ(kept, walk());
        EXPECT_TRUE(c.change());
        EXPECT_EQ(0u, db_error());
        db_close(3);
        ASSERT_TRUE(db_use(Path().c_str(), 0x01, nullptr, 0));
        EXPECT_TRUE(c.stays());
        db_close(3);
    }
}

// The side file is named from the table's full path: a station that opened the table by a relative
// name and changed its current folder since leaves it beside the table, where the next open of the
// table finds it.
TEST_F(Pack, TheSideFileLiesBesideTheTableWhateverTheCurrentFolder)
{
    const std::string other = File("other");
    ASSERT_TRUE(CreateDirectoryA(other.c_str(), nullptr));
    ASSERT_TRUE(oxtest::WriteFileText(Path(), DbfImage(kFields, Rows(8, {2}))));
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof current, current);
    ASSERT_TRUE(SetCurrentDirectoryA(m_dir->Path().c_str()));
    db_files_open();
    const BOOL opened = db_use("table.dbf", 0x01, nullptr, 0);
    SetCurrentDirectoryA(other.c_str());
    if (opened) {
        PackFailingAtCopy(4);
        db_close(3);
    }
    const std::vector<std::string> left = FilesIn(other);
    SetCurrentDirectoryA(current);
    ASSERT_TRUE(opened);
    std::vector<std::string> files = FilesIn(m_dir->Path());
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"table.dbf", "table.dbf.pack"}), files);
    EXPECT_EQ(std::vector<std::string>{}, left) << "nothing in the current folder";

    ASSERT_TRUE(db_use(Path().c_str(), 0x01, nullptr, 0));
    EXPECT_EQ(7u, db_reccount());
    EXPECT_TRUE(Image().substr(kHeaderLength) == Joined({Row(1), Row(3), Row(4), Row(5), Row(6), Row(7), Row(8)}));
}

// What the next open does with a pack's side file that a station left, by the state it left: one
// that is not whole (the station ended before its mark) goes and the table stays as it was; a whole
// one is completed (copied back, header, cut) while the table's header marks a copy back under way
// (the date 0.0.0, which only a pack writes), or only cut where the header with the new count was
// written; beside a table that is not marked it is thrown away and the table kept as it stands: the
// pack ended before it touched the table, and stations may have written the table since (one that
// cannot name the side file; a single change of keys gives the table the very ticket of the copy
// back). The side file names the ticket the table carries while the records are copied back and the
// one it takes with the new count: this build and the one before move the ticket (and mark the
// date) before they copy back, and this build's side file says so (byte 31); the build before that
// copied back under the table's ticket without a mark, and its side file is completed where the
// table's first moved place holds the first moved record (its copy back had begun). Every station
// that may write does so, exclusive or shared; a read-only one leaves the file and refuses only a
// table that may be half copied back. A marked table whose side file is missing, not whole, or not
// its pack's is refused by every station, and the side file stays.
TEST_F(Pack, ASideFileLeftByAPackIsCompletedOrThrownAwayWhenTheTableIsOpened)
{
    // The side file of a pack of Rows(6, {2}) that copies back under the ticket `copying` and ends
    // with the ticket `after`: records 3 to 6 moved one place up. `marks`: this build's, whose pack
    // marks the table before its copy back.
    const auto side = [](bool whole, unsigned count, unsigned copying, unsigned after, bool marks = false) {
        std::string header(64, '\0');
        if (whole) {
            header.replace(0, 8, std::string("DBPACK\x1A\x01", 8));
            header[8] = (char)kHeaderLength;
            header[10] = (char)kRecordLength;
            header[12] = (char)count;
            header[16] = 5;   // kept
            header[20] = 1;   // records that stay
            header[24] = (char)copying;
            header[26] = (char)after;
            header.replace(28, 3, Today());
            header[31] = marks ? 1 : 0;
        }
        return header + Joined({Row(3), Row(4), Row(5), Row(6)});
    };
    const std::string unmarking = side(true, 6, 5, 6);        // the build before the last
    const std::string lastBuild = side(true, 6, 6, 7);        // the last build: it marks, byte 31 0
    const std::string moving = side(true, 6, 6, 7, true);     // this build
    // A table image with a ticket, records behind its count and the mark of a copy back.
    const auto table = [](const std::vector<std::string>& rows, unsigned ticket, unsigned extra = 0,
                          bool marked = false) {
        std::string image = DbfImage(kFields, rows);
        image[12] = (char)ticket;
        if (marked)
            image.replace(1, 3, std::string(3, '\0'));
        for (unsigned i = 0; i < extra; ++i)
            image += Row(9);
        return image;
    };
    const std::string original = table(Rows(6, {2}), 5);
    const auto packedImage = [&](unsigned ticket) {
        std::string image = table(Rows(5), ticket);
        image.replace(kHeaderLength, std::string::npos, Joined({Row(1), Row(3), Row(4), Row(5), Row(6)}));
        image.replace(1, 3, Today());
        return image;
    };
    const std::vector<std::string> halfRows = {Row(1), Row(3), Row(4), Row(4), Row(5), Row(6)};
    // The table after a station that cannot name the side file changed the name of record 4 (one of
    // the moved ones), a key of an index: one ticket on.
    std::vector<std::string> changedRows = Rows(6, {2});
    changedRows[3].replace(1, 10, "Geaendert ");
    const std::string changed = table(changedRows, 6);
    const struct {
        const char* what;
        std::string table, side;  // no side file: empty
        std::string after;        // the table once a station that may write opened it
        bool readOnlyOpens;
        bool writersOpen;
    } cases[] = {
        {"not whole", original, side(false, 6, 5, 6), original, true, true},
        {"whole, nothing copied back yet, the build before the last", original, unmarking, original, true, true},
        {"whole, copied back half-way, the build before the last", table(halfRows, 5), unmarking, packedImage(6),
         false, true},
        {"whole, the header written, the file not yet cut", table({Row(1), Row(3), Row(4), Row(5), Row(6)}, 6, 1),
         unmarking, table({Row(1), Row(3), Row(4), Row(5), Row(6)}, 6), true, true},
        {"whole, the table changed since", table(Rows(7, {2}), 5), unmarking, table(Rows(7, {2}), 5), true, true},
        {"whole, ended before the ticket moved", original, moving, original, true, true},
        {"whole, ended before the ticket moved, a station's one change of keys since", changed, moving, changed, true,
         true},
        {"whole, ended before the ticket moved, the last build, a station's one change of keys since", changed,
         lastBuild, changed, true, true},
        {"whole, the ticket moved, nothing copied back yet", table(Rows(6, {2}), 6, 0, true), moving, packedImage(7),
         false, true},
        {"whole, the ticket moved, copied back half-way", table(halfRows, 6, 0, true), moving, packedImage(7), false,
         true},
        {"whole, the ticket moved, copied back half-way, the last build", table(halfRows, 6, 0, true), lastBuild,
         packedImage(7), false, true},
        {"whole, the header written after the ticket moved", table({Row(1), Row(3), Row(4), Row(5), Row(6)}, 7, 1),
         moving, table({Row(1), Row(3), Row(4), Row(5), Row(6)}, 7), true, true},
        {"copied back half-way, the side file out of reach", table(halfRows, 6, 0, true), "",
         table(halfRows, 6, 0, true), false, false},
        {"copied back half-way, the side file not whole", table(halfRows, 6, 0, true), side(false, 6, 6, 7, true),
         table(halfRows, 6, 0, true), false, false},
        {"copied back half-way, the side file another pack's", table(halfRows, 6, 0, true),
         side(true, 6, 9, 10, true), table(halfRows, 6, 0, true), false, false},
    };
    for (const auto& c : cases)
        for (const unsigned flags : {0x10u, 0x00u, 0x01u}) {
            SCOPED_TRACE(std::string(c.what) + (flags == 0x10 ? ", read-only" : flags ? ", exclusive" : ", shared"));
            db_close(3);
            DeleteFileA((Path() + ".pack").c_str());
            ASSERT_TRUE(oxtest::WriteFileText(Path(), c.table));
            if (!c.side.empty()) {
                ASSERT_TRUE(oxtest::WriteFileText(Path() + ".pack", c.side));
            }
            m_error = 0;
            const bool readOnly = flags == 0x10;
            const bool opens = readOnly ? c.readOnlyOpens : c.writersOpen;
            EXPECT_EQ(opens, db_use(Path().c_str(), flags, nullptr, 0) != FALSE);
            EXPECT_EQ(opens ? 0u : 1u, m_error);
            db_close(3);
            const std::string image = oxtest::ReadFileText(Path());
            if (readOnly || !c.writersOpen) {
                EXPECT_TRUE(image == c.table) << "left as it was";
                EXPECT_EQ(c.side.empty() ? 1u : 2u, FilesIn(m_dir->Path()).size());
                if (!c.side.empty()) {
                    EXPECT_TRUE(oxtest::ReadFileText(Path() + ".pack") == c.side) << "the side file as it was";
                }
                continue;
            }
            EXPECT_TRUE(image == c.after);
            EXPECT_EQ(std::vector<std::string>{"table.dbf"}, FilesIn(m_dir->Path())) << "the side file is gone";
        }
}

// A table half copied back whose side file no station can use: every station refuses it (error 1),
// nothing is written to the table or the side file, and db_pack_left tells why, reading only: the
// side file missing, one that cannot be read (a folder of its name, a file another program holds
// open without sharing it) or one not of the table's pack. Once the side file can be read again,
// the next open completes the pack. Beside a table that is not marked, a side file that cannot be
// read stops the open as well (it may be an earlier build's half copied back); a table without a
// pack left answers 0, a table that is not there -1.
TEST_F(Pack, ATableHalfCopiedBackWithoutItsSideFileIsRefusedAndNamed)
{
    ASSERT_TRUE(Use("table.dbf", DbfImage(kFields, Rows(8, {2}))));
    PackFailingAtCopy(4);
    db_close(3);
    const std::string half = oxtest::ReadFileText(Path());
    const std::string sideName = Path() + ".pack";
    const std::string sideBytes = oxtest::ReadFileText(sideName);
    ASSERT_EQ(std::string(3, '\0'), half.substr(1, 3)) << "marked as half copied back";
    char lower[MAX_PATH];
    GetFullPathNameA(sideName.c_str(), sizeof lower, lower, nullptr);
    CharLowerA(lower);

    // The side file out of the way in the case's manner, and back.
    HANDLE held = INVALID_HANDLE_VALUE;
    const struct {
        const char* what;
        std::function<bool()> away, back;
        int left;
    } cases[] = {
        {"missing", [&] { return DeleteFileA(sideName.c_str()) != FALSE; },
         [&] { return oxtest::WriteFileText(sideName, sideBytes); }, DB_PACK_LEFT_MISSING},
        {"a folder of its name",
         [&] { return DeleteFileA(sideName.c_str()) && CreateDirectoryA(sideName.c_str(), nullptr); },
         [&] { return RemoveDirectoryA(sideName.c_str()) && oxtest::WriteFileText(sideName, sideBytes); },
         DB_PACK_LEFT_UNREADABLE},
        {"held by another program",
         [&] {
             held = CreateFileA(sideName.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
             return held != INVALID_HANDLE_VALUE;
         },
         [&] { return CloseHandle(held) != FALSE; }, DB_PACK_LEFT_UNREADABLE},
        {"damaged (not whole)",
         [&] { return oxtest::WriteFileText(sideName, std::string(64, '\0') + sideBytes.substr(64)); },
         [&] { return oxtest::WriteFileText(sideName, sideBytes); }, DB_PACK_LEFT_UNREADABLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.away());
        const std::string sideThen = oxtest::ReadFileText(sideName);
        for (const unsigned flags : {0x10u, 0x00u, 0x01u}) {
            m_error = 0;
            EXPECT_FALSE(db_use(Path().c_str(), flags, nullptr, 0)) << "flags " << flags;
            EXPECT_EQ(1u, m_error);
        }
        char named[MAX_PATH] = "x";
        EXPECT_EQ(c.left, db_pack_left(Path().c_str(), named, sizeof named));
        EXPECT_STREQ(lower, named);
        EXPECT_TRUE(oxtest::ReadFileText(Path()) == half) << "nothing written to the table";
        if (c.left == DB_PACK_LEFT_MISSING) {
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(sideName.c_str())) << "nothing made in its place";
        } else if (GetFileAttributesA(sideName.c_str()) != FILE_ATTRIBUTE_DIRECTORY) {
            EXPECT_TRUE(oxtest::ReadFileText(sideName) == sideThen) << "the side file as it was";
        }
        ASSERT_TRUE(c.back());
    }
    EXPECT_EQ(0, db_pack_left(Path().c_str(), nullptr, 0)) << "a side file the next open completes";
    ASSERT_TRUE(db_use(Path().c_str(), 0x00, nullptr, 0)) << "completed";
    EXPECT_EQ(7u, db_reccount());
    db_close(3);
    EXPECT_EQ(std::vector<std::string>{"table.dbf"}, FilesIn(m_dir->Path()));
    EXPECT_EQ(0, db_pack_left(Path().c_str(), nullptr, 0));

    // Beside a table that is not marked: a folder of the side file's name stops the open too.
    const std::string whole = oxtest::ReadFileText(Path());
    ASSERT_TRUE(CreateDirectoryA(sideName.c_str(), nullptr));
    m_error = 0;
    EXPECT_FALSE(db_use(Path().c_str(), 0x00, nullptr, 0));
    EXPECT_EQ(1u, m_error);
    EXPECT_EQ(DB_PACK_LEFT_UNREADABLE, db_pack_left(Path().c_str(), nullptr, 0));
    EXPECT_TRUE(oxtest::ReadFileText(Path()) == whole);
    ASSERT_TRUE(RemoveDirectoryA(sideName.c_str()));
    EXPECT_EQ(-1, db_pack_left(File("none.dbf").c_str(), nullptr, 0));
}

TEST_F(Pack, UnreadableMemoReferencesAreEmptied)
{
    // Block 1 holds a memo; a reference to block 40 lies beyond the end of the memo file.
    std::string memo(512, '\0');
    Put32(memo, 0, 2);
    Put16(memo, 20, 512);
    std::string block = std::string("Erste Notiz") + "\x1A" + '\0';
    block.resize(512, ' ');
    ASSERT_TRUE(oxtest::WriteFileText(File("table.dbt"), memo + block));
    const std::vector<FieldDef> fields = {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}};
    const std::vector<std::string> rows = {"*Gone               1", " Good               1", " Lost              40",
                                           " Blank               "};
    ASSERT_TRUE(Use("table.dbf", DbfImage(fields, rows, 0x83)));
    db_set_errorcallback(CollectError);

    EXPECT_TRUE(db_pack());
    EXPECT_EQ(0u, db_error()) << "the memo check's errors are not the pack's";
    EXPECT_EQ(0u, m_error);
    EXPECT_EQ(std::vector<unsigned>{10}, s_callbackErrors) << "they still reach the callback";

    ASSERT_EQ(3u, db_reccount());
    const std::string image = Image();
    const unsigned header = 32 * 3 + 2;
    EXPECT_EQ(rows[1], image.substr(header, 21));
    EXPECT_EQ(" Lost      " + std::string(10, ' '), image.substr(header + 21, 21)) << "the lost reference is blank";
    EXPECT_EQ(rows[3], image.substr(header + 42, 21));
    char text[64];
    ASSERT_EQ(1, db_goto(1));
    ASSERT_TRUE(db_memo_read_buffer("NOTE", text, sizeof text));
    EXPECT_STREQ("Erste Notiz", text);
}

TEST_F(Pack, ProtectedTableIsEncipheredForTheNewPositions)
{
    const std::vector<std::string> plain = Rows(6, {1, 4});
    std::vector<std::string> stored;
    for (size_t i = 0; i < plain.size(); ++i)
        stored.push_back(Enciphered(plain[i], (int)i + 1));
    ASSERT_TRUE(Use("table.dbf", DbfImage(kFields, stored)));
    g_EngineHooks.encryptBuffer = XorCipher;
    g_EngineHooks.decryptBuffer = XorCipher;
    Current().protectedTable = 1;

    EXPECT_TRUE(db_pack());
    EXPECT_EQ(0u, db_error());
    const int kept[] = {2, 3, 5, 6};
    const std::string image = Image();
    ASSERT_EQ(kHeaderLength + 4 * kRecordLength, image.size());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(image.substr(kHeaderLength + i * kRecordLength, kRecordLength) == Enciphered(plain[kept[i] - 1], i + 1));
        ASSERT_EQ(i + 1, db_goto(i + 1));
        EXPECT_EQ(plain[kept[i] - 1].substr(1, 10), Contents("NAME"));
    }
}

TEST_F(Pack, UnwrittenChangeStaysWithItsRecord)
{
    ASSERT_TRUE(Use("table.dbf", DbfImage(kFields, Rows(5, {2}))));
    ASSERT_EQ(4, db_goto(4));
    ASSERT_TRUE(db_replace("NAME", "Changed"));

    EXPECT_TRUE(db_pack());
    std::string changed = Row(4);
    changed.replace(1, 10, "Changed   ");
    EXPECT_EQ(Joined({Row(1), Row(3), changed, Row(5)}), Image().substr(kHeaderLength));
}

TEST_F(Pack, RebuiltIndexFindsTheNewRecordNumbers)
{
    ASSERT_TRUE(Use("table.dbf", DbfImage(kFields, Rows(30, {3, 10, 11}))));
    ASSERT_TRUE(db_index_on(1, "NAME", File("names.ntx").c_str(), 0));

    ASSERT_TRUE(db_pack());
    ASSERT_TRUE(db_reindex(0));
    ASSERT_TRUE(db_set_order(1));
    EXPECT_TRUE(db_seek("Row 20    "));
    EXPECT_EQ(17u, db_recno());
    EXPECT_FALSE(db_seek("Row 10    "));
}

TEST_F(Pack, TraceLines)
{
    ASSERT_TRUE(Use("table.dbf", DbfImage(kFields, Rows(2, {1}))));
    oxtest::MailslotCapture capture;
    ASSERT_TRUE(capture.IsOpen());
    DebugChannelOpen(GetModuleHandleA(nullptr));
    capture.Take();
    db_set_debug(1);
    db_pack();
    db_set_debug(0);
    DebugChannelClose();

    // Without the program's name, process, thread and time; the indentation kept.
    const std::regex prefix("^engine_pack_test:( *)([0-9a-f]{8}/[0-9a-f]{8}: [0-9]{2}:[0-9]{2}\\.[0-9]{3} )?");
    std::vector<std::string> lines;
    for (const std::string& l : capture.Take())
        if (l.find("@DbSetDebug") == std::string::npos)
            lines.push_back(std::regex_replace(l, prefix, "$1"));
    const std::vector<std::string> expected = {
        "@DbPack()", " @DbSetOrder(0)", "=1", " @DbReccount()", "=1", " @DbGoto(1)", "=1", " @DbGoto(0)", "=1", "=1",
    };
    EXPECT_EQ(expected, lines);
}
