// Writing, deleting and appending records: the write path's errors, the stored bytes of db_write
// and db_insert with the header's date and count, the deleted mark, the indexes following the
// keys, db_zap, db_append_from, db_lupdate and the flush at close.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Area.h"
#include "EngineHooks.h"
#include "Job.h"
#include "NtxFormat.h"
#include "RecordWrite.h"
#include "WriteTestKit.h"

using namespace tabletest;
using namespace writetest;

namespace {

// Drives the engine's record writes on a small table with known bytes and compares the file, the
// reported error and the area's state after each step. The Writing fixture lays down a five-record
// table with a memo file, and Reopen restores it between cases. ReadOnlyHandle makes real write
// failures, and PlugKeyHooks replaces the index functions by ones that log their calls and can
// fail on demand. AppendFrom adds a second area as the source of copied records. Position, lock
// and buffer contents carry over from call to call, so the order of steps inside a test matters.
const std::vector<FieldDef> kFields = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"NOTE", 'M', 10, 0}};
// Four 32-byte blocks, for the file header and three fields, and 2 closing bytes: records begin at
// 130.
const unsigned kHeaderLength = 32 * 4 + 2;
// The deleted mark, NAME, AMOUNT and NOTE: 29 bytes.
const unsigned kRecordLength = 1 + 10 + 8 + 10;

// Builds the stored form of a live record. The name is padded or cut to 10 characters, but the
// amount is taken as given and must be 8 wide; ten blanks in NOTE mean no memo.
std::string Row(const std::string& name, const std::string& amount = "    1.00")
{
    std::string row = " " + name;
    row.resize(11, ' ');
    return row + amount + "          ";
}

// Five records, changed last on 3 February 2001.
std::string TableImage()
{
    std::string image = DbfImage(kFields, {Row("Row 1"), Row("Row 2"), Row("Row 3"), Row("Row 4"), Row("Row 5")}, 0x83);
    // The header stores the year less 1900, so 101 is 2001. An old date lets a test tell whether a
    // write stamped a new one.
    image[1] = 101;
    image[2] = 2;
    image[3] = 3;
    return image;
}

std::string StoredRecord(const std::string& image, int n)
{
    // Record numbers start at 1: record 2 lies at 130 + 29 = 159.
    return image.substr(kHeaderLength + (size_t)(n - 1) * kRecordLength, kRecordLength);
}

// The three bytes of the header's change date, year less 1900, month and day, taken in UTC as the
// engine does it.
std::string Today()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return std::string{(char)(now.wYear - 1900), (char)now.wMonth, (char)now.wDay};
}

s_Area& Current() { return *g_Job->currentArea; }

class Writing : public TableTest {
public:
    void SetUp() override
    {
        TableTest::SetUp();
        // Tests overwrite entries of g_EngineHooks, which all areas share, so the whole set is
        // saved here and put back in TearDown.
        m_savedHooks = g_EngineHooks;
        // Tables are opened shared, which is what makes the locks checked below necessary.
        g_Job->exclusive = 0;
        // The memo file has to be there before the open, because the table's version byte 0x83
        // announces one.
        ASSERT_TRUE(oxtest::WriteFileText(File("table.dbt"), MemoImage(1)));
        ASSERT_TRUE(Use("table.dbf", TableImage(), 0));
    }
    void TearDown() override
    {
        // The base class cleans up first, while the test's own hooks are still in place; the saved
        // ones return afterwards.
        TableTest::TearDown();
        g_EngineHooks = m_savedHooks;
    }
    std::string Image() const { return oxtest::ReadFileText(File("table.dbf")); }
    // Opens the table afresh (shared; flags 0x10: read-only).
    void Reopen(unsigned flags)
    {
        // The table is closed before its file is overwritten, so that a late flush can't alter the
        // fresh image.
        db_close(0);
        ASSERT_TRUE(Use("table.dbf", TableImage(), flags));
    }
    // Positions on a record under the caller's lock, with the record read.
    void LockRecord(long n)
    {
        ASSERT_EQ(n, db_goto(n));
        ASSERT_TRUE(db_rlock(0));
        // Asking for a field brings the record into the buffer, which the tests then change and
        // write.
        ASSERT_NE("<failed>", Contents("NAME"));
    }

    s_EngineHooks m_savedHooks;
};

// Every write of the file fails while the area works on a read-only handle of it.
class ReadOnlyHandle {
public:
    // Swaps the area's handle for a read-only one on the same file. The original stays open, so
    // the new handle must share writing or the open would fail.
    ReadOnlyHandle(s_Area& area, const std::string& path) : m_area(area), m_saved(area.file)
    {
        area.file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    }
    // Must run before the area closes its file, or the original handle would be lost; that is why
    // each use sits in an inner block.
    ~ReadOnlyHandle()
    {
        CloseHandle(m_area.file);
        m_area.file = m_saved;
    }

private:
    s_Area& m_area;
    HANDLE m_saved;
};

} // namespace

// Three stages: refused or empty calls that must leave the file alone, writes that fail in the
// file system, and calls made while the files are closed.
TEST_F(Writing, WritePathErrors)
{
    const struct {
        const char* what;
        unsigned flags;
        std::function<void(Writing&)> setup;
        std::function<BOOL()> call;
        // Result and error are checked apart: an unchanged record gives TRUE without a write, and
        // db_delete at end of file gives FALSE without raising an error.
        BOOL result;
        unsigned error;
    } cases[] = {
        {"db_write, read-only table", 0x10, [](Writing&) { db_goto(2); }, [] { return db_write(); }, FALSE, 54},
        {"db_write after db_blank", 0, [](Writing&) { db_blank(), db_replace("NAME", "Neu"); },
         [] { return db_write(); }, FALSE, 50},
        {"db_write beyond the last record", 0, [](Writing&) { db_goto(99); }, [] { return db_write(); }, FALSE, 50},
        {"db_write, the buffer holds another record", 0, [](Writing& t) { t.LockRecord(2), db_skip(1); },
         [] { return db_write(); }, FALSE, 52},
        {"db_write of an unchanged record", 0, [](Writing& t) { t.LockRecord(2); }, [] { return db_write(); }, TRUE, 0},
        {"db_insert, read-only table", 0x10, [](Writing&) {}, [] { return db_insert(); }, FALSE, 54},
        {"db_insert right after opening", 0, [](Writing&) {}, [] { return db_insert(); }, TRUE, 0},
        {"db_delete, read-only table", 0x10, [](Writing&) { db_goto(2); }, [] { return db_delete(); }, FALSE, 54},
        {"db_delete at end of file", 0, [](Writing&) { db_goto(99); }, [] { return db_delete(); }, FALSE, 0},
        {"db_recall, read-only table", 0x10, [](Writing&) { db_goto(2); }, [] { return db_recall(); }, FALSE, 54},
        {"db_recall of the blank template", 0, [](Writing&) { db_blank(); }, [] { return db_recall(); }, FALSE, 0},
        {"db_zap, read-only table", 0x10, [](Writing&) {}, [] { return db_zap(); }, FALSE, 54},
        {"db_append_from, read-only destination", 0x10, [](Writing&) {},
         [] { return db_append_from(DB_AREAREF(1), nullptr); }, FALSE, 54},
        {"db_append_from, unknown alias", 0, [](Writing&) {}, [] { return db_append_from("NOWHERE", nullptr); }, FALSE, 6},
        {"db_append_from, unused source area", 0, [](Writing&) {},
         [] { return db_append_from(DB_AREAREF(7), nullptr); }, FALSE, 51},
        {"db_append_from, the current area as its own source", 0, [](Writing&) {},
         [] { return db_append_from(nullptr, nullptr); }, FALSE, 51},
        {"db_append_from, the same table open in the source area", 0,
         [this](Writing&) {
             // The same file is opened a second time under the alias SAME, then area 1 is made
             // current again, as it is the destination.
             db_select_area(2);
             db_use(File("table.dbf").c_str(), 0, "SAME", 0);
             db_select_area(1);
         },
         [] { return db_append_from("SAME", nullptr); }, FALSE, 51},
        {"db_memo_write, read-only table", 0x10, [](Writing&) { db_goto(2); },
         [] { return db_memo_write("NOTE", "Text"); }, FALSE, 54},
    };
    for (const auto& c : cases) {
        Reopen(c.flags);
        // Setup runs before the file is copied and the error cleared, so the checks cover what the
        // call itself does.
        c.setup(*this);
        const std::string before = Image();
        m_error = 0;
        EXPECT_EQ(c.result, c.call()) << c.what;
        EXPECT_EQ(c.error, m_error) << c.what;
        EXPECT_EQ(before, Image()) << c.what << ": the file is unchanged";
    }

    // Short writes: of the header (written first), and of the record.
    Reopen(0);
    LockRecord(2);
    ASSERT_TRUE(db_replace("NAME", "Neu"));
    {
        // The header is written first, so its failure is the one db_write reports, and the record
        // isn't reached.
        ReadOnlyHandle readOnly(Current(), File("table.dbf"));
        m_error = 0;
        EXPECT_FALSE(db_write());
        EXPECT_EQ((unsigned)DBE_WRITE, m_error);
        EXPECT_EQ(0, Current().changed) << "the changed flag is cleared either way";
        // The failed write cleared the changed flag, so the field has to be replaced again or the
        // flush would have nothing to write.
        ASSERT_TRUE(db_replace("NAME", "Neu"));
        // With no header write pending, the flush goes straight to the record, and the error is
        // the one for records.
        ASSERT_EQ(0, Current().headerDirty);
        EXPECT_FALSE(_db_flush_buffer(Current(), false));
        EXPECT_EQ((unsigned)DBE_WRITE_RECORD, m_error);
    }
    EXPECT_EQ(Row("Row 2"), StoredRecord(Image(), 2));

    // With the table file closed every export reports error 9.
    Reopen(0);
    db_goto(2);
    ASSERT_TRUE(db_files_close());
    // The results are cast to unsigned so that calls returning BOOL and db_filetime fit one table;
    // each must give 0.
    const struct {
        const char* what;
        std::function<unsigned()> call;
    } closed[] = {
        {"db_write", [] { return (unsigned)db_write(); }},
        {"db_insert", [] { return (unsigned)db_insert(); }},
        {"db_delete", [] { return (unsigned)db_delete(); }},
        {"db_recall", [] { return (unsigned)db_recall(); }},
        {"db_deleted", [] { return (unsigned)db_deleted(); }},
        {"db_zap", [] { return (unsigned)db_zap(); }},
        {"db_lupdate", [] { char b[16]; return (unsigned)db_lupdate(b, sizeof b); }},
        {"db_filetime", [] { return db_filetime(); }},
        {"db_append_from", [] { return (unsigned)db_append_from(DB_AREAREF(1), nullptr); }},
    };
    for (const auto& c : closed) {
        m_error = 0;
        EXPECT_EQ(0u, c.call()) << c.what;
        EXPECT_EQ((unsigned)DBE_FILES_CLOSED, m_error) << c.what;
    }
}

TEST_F(Writing, WriteStoresTheRecordAndStampsTheHeader)
{
    LockRecord(2);
    ASSERT_TRUE(db_replace("NAME", "Neu"));
    // AMOUNT is 8 wide with 2 decimals, so 3.14159 is stored as four blanks and 3.14.
    ASSERT_TRUE(db_replace("AMOUNT", "3.14159"));
    EXPECT_TRUE(db_write());
    const std::string image = Image();
    EXPECT_EQ(Row("Neu", "    3.14"), StoredRecord(image, 2));
    EXPECT_EQ(Row("Row 3"), StoredRecord(image, 3));
    EXPECT_EQ(Today(), image.substr(1, 3)) << "the change date (UTC)";
    // Rewriting a record leaves the count at 5; the stamp of the date is the change to the header
    // seen here.
    EXPECT_EQ(5u, Get32(image, 4));
    EXPECT_EQ(0, Current().beforeImageValid);
    EXPECT_FALSE(db_eof());
    EXPECT_EQ((unsigned)DB_LOCK_CALLER_RECORD, Current().lockBits) << "the caller's lock stays";
}

TEST_F(Writing, InsertAppendsBehindTheCountOfTheHeader)
{
    ASSERT_TRUE(db_blank());
    ASSERT_TRUE(db_replace("NAME", "Sechs"));
    EXPECT_TRUE(db_insert());
    EXPECT_EQ(6u, db_recno());
    std::string image = Image();
    EXPECT_EQ(6u, Get32(image, 4));
    // 130 + 6 * 29 = 304: the file ends with the last record, with no end-of-file byte behind it.
    EXPECT_EQ(kHeaderLength + 6 * kRecordLength, image.size());
    EXPECT_EQ(Row("Sechs", "        "), StoredRecord(image, 6));
    EXPECT_EQ(Today(), image.substr(1, 3));
    EXPECT_EQ("Sechs     ", Contents("NAME")) << "the new record is the current one";

    // Other stations appended two records meanwhile: the count in the header decides.
    HANDLE h = CreateFileA(File("table.dbf").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    const std::string more = Row("Fremd 7") + Row("Fremd 8");
    // The record count is four bytes at offset 4, lowest byte first.
    const uint8_t count[4] = {8, 0, 0, 0};
    DWORD done = 0;
    // Records 7 and 8 go in through a separate handle, so the area isn't told of them. The next
    // insert has to take the count 8 from the file and write record 9 at 130 + 8 * 29 = 362; going
    // by its own count of 6 it would overwrite record 7.
    SetFilePointer(h, 0, nullptr, FILE_END);
    WriteFile(h, more.data(), (DWORD)more.size(), &done, nullptr);
    SetFilePointer(h, 4, nullptr, FILE_BEGIN);
    WriteFile(h, count, 4, &done, nullptr);
    CloseHandle(h);
    db_blank();
    db_replace("NAME", "Neun");
    EXPECT_TRUE(db_insert());
    EXPECT_EQ(9u, db_recno());
    image = Image();
    EXPECT_EQ(9u, Get32(image, 4));
    EXPECT_EQ(Row("Fremd 8"), StoredRecord(image, 8));
    EXPECT_EQ(Row("Neun", "        "), StoredRecord(image, 9));
}

TEST_F(Writing, DeleteAndRecallWriteOnlyTheMark)
{
    // Deleting sets the first byte of the record to '*' and recalling sets it back to a blank; the
    // row compared at the end shows that nothing else moved.
    ASSERT_EQ(3, db_goto(3));
    EXPECT_FALSE(db_deleted());
    EXPECT_TRUE(db_delete());
    EXPECT_TRUE(db_deleted());
    EXPECT_EQ('*', StoredRecord(Image(), 3)[0]);
    {
        // A record marked already is not written again (a write would fail here).
        ReadOnlyHandle readOnly(Current(), File("table.dbf"));
        m_error = 0;
        EXPECT_TRUE(db_delete());
        EXPECT_EQ(0u, m_error);
    }
    EXPECT_TRUE(db_recall());
    EXPECT_FALSE(db_deleted());
    EXPECT_EQ(Row("Row 3"), StoredRecord(Image(), 3));
    {
        // Recalling a live record is likewise no write, so the read-only handle does no harm and
        // the error stays 0.
        ReadOnlyHandle readOnly(Current(), File("table.dbf"));
        EXPECT_TRUE(db_recall());
        EXPECT_EQ(0u, m_error);
    }
    db_goto(99);
    EXPECT_FALSE(db_deleted()) << "the blank template at end of file";
}

// ---- indexes follow the keys --------------------------------------------------------------------

namespace {

// The hooks are lambdas without captures, so whatever they share with the tests has to live at
// file level. Each call adds one line, in the order the engine makes them.
std::vector<std::string> s_keyLog;
// -1 means no failure. The hook sets it back when it fires, so one setting fails a single call.
int s_failAdd = -1;     // the slot whose next add fails
int s_failDelete = -1;  // the slot whose next delete fails

// Reads exactly 10 bytes, the key length, so the key needs no terminator.
std::string Key(const char* key) { return std::string(key, 10); }

// Gives the area two indexes made of a real header file and logging hooks. Must be called after
// the table is open, and the fixture's TearDown takes the hooks out again.
void PlugKeyHooks(s_Area& area, const std::function<std::string(const std::string&)>& file)
{
    s_keyLog.clear();
    s_failAdd = s_failDelete = -1;
    // Slot 1 stays empty on purpose of the test's expectations: the log must show slots 0 and 2
    // and nothing for the gap.
    for (int slot : {0, 2}) {
        const std::string path = file("key" + std::to_string(slot) + ".ntx");
        ASSERT_TRUE(oxtest::WriteFileText(path, IndexImage(1, 10)));
        s_Index& index = area.indexes[slot];
        std::snprintf(index.name, sizeof index.name, "KEY%d.NTX", slot);
        index.file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
        // The header in memory has to match the one in the file, since the engine keeps the write
        // ticket there.
        std::memcpy(index.header, IndexImage(1, 10).data(), DB_INDEX_HEADER_SIZE);
    }
    // Slot 2 controls the order, so a changed key is followed by a seek in that slot.
    area.order = 2;
    // These fake indexes are not walked: navigation keeps the natural order of the records.
    g_EngineHooks.firstKey = nullptr;
    g_EngineHooks.lastKey = nullptr;
    g_EngineHooks.stepKeys = nullptr;
    g_EngineHooks.currentKey = nullptr;
    // The key of both indexes: the NAME field of the buffer.
    g_EngineHooks.evaluateKey = [](s_Area& a, int, char* key) {
        // Byte 0 of the buffer is the deleted mark, and NAME is the 10 bytes behind it.
        std::memcpy(key, a.record.get() + 1, 10);
        return true;
    };
    g_EngineHooks.addKey = [](s_Area& a, int slot, const char* key, int32_t recno) {
        // In a shared area the count must be above 0; in an exclusive one 0 will do, as 0 is
        // greater than -1.
        EXPECT_GT(a.indexes[slot].lockCount, a.exclusive ? -1 : 0) << "keys change under the index lock";
        s_keyLog.push_back("add " + std::to_string(slot) + " " + Key(key) + " " + std::to_string(recno));
        // Cleared before failing, because the engine answers a failed addition by adding the old
        // key to the same slot, and that call has to succeed.
        if (slot == s_failAdd) {
            s_failAdd = -1;
            _db_raise_error(DBE_KEY_EXISTS);
            return false;
        }
        return true;
    };
    g_EngineHooks.deleteKey = [](s_Area&, int slot, const char* key, int32_t recno) {
        s_keyLog.push_back("del " + std::to_string(slot) + " " + Key(key) + " " + std::to_string(recno));
        if (slot == s_failDelete) {
            s_failDelete = -1;
            _db_raise_error(DBE_KEY_MISSING);
            return false;
        }
        return true;
    };
    g_EngineHooks.seekKey = [](s_Area&, int slot, const char* key, int32_t recno) {
        s_keyLog.push_back("seek " + std::to_string(slot) + " " + Key(key) + " " + std::to_string(recno));
        return true;
    };
    // An index that lags the table (a write failed half-way) is built again by the next write.
    g_EngineHooks.rebuildStaleIndex = [](s_Area& a, int slot) {
        s_keyLog.push_back("build " + std::to_string(slot));
        // Giving the index the table's ticket marks it as up to date; without this the next write
        // would build it again.
        ntx::SetTicket(a.indexes[slot].header, (uint32_t)a.writeTicket);
        return true;
    };
}

using Log = std::vector<std::string>;

// A line of the key log: the key as the index holds it (10 characters).
std::string Entry(const char* verb, int slot, std::string key, int recno)
{
    key.resize(10, ' ');
    return std::string(verb) + " " + std::to_string(slot) + " " + key + " " + std::to_string(recno);
}

} // namespace

// The cases form one sequence: each starts from the position, the locks and the index tickets that
// the one before it left behind, so they can't be reordered.
TEST_F(Writing, IndexesFollowTheKeys)
{
    PlugKeyHooks(Current(), [this](const std::string& name) { return File(name); });
    const struct {
        const char* what;
        std::function<BOOL()> change;
        BOOL result;
        unsigned error;
        // The exact calls in order. When slot 2 refuses to delete "Row 3", slot 0 already holds
        // "Gamma", so the engine undoes slot 0 by deleting "Gamma" and adding "Row 3" again.
        Log log;
    } cases[] = {
        {"a new key replaces the old one; the controlling order follows",
         [] { return db_replace("NAME", "Zeta") && db_write(); }, TRUE, 0,
         {Entry("del", 0, "Row 1", 1), Entry("add", 0, "Zeta", 1), Entry("del", 2, "Row 1", 1),
          Entry("add", 2, "Zeta", 1), Entry("seek", 2, "Zeta", 1)}},
        {"an unchanged key leaves the indexes alone", [] { return db_replace("AMOUNT", "7") && db_write(); }, TRUE, 0, {}},
        {"deleting leaves the keys", [] { return db_delete(); }, TRUE, 0, {}},
        {"recalling leaves the keys", [] { return db_recall(); }, TRUE, 0, {}},
        {"an appended record gets its keys, no repositioning",
         [] { return db_blank() && db_replace("NAME", "Neu") && db_insert(); }, TRUE, 0,
         {Entry("add", 0, "Neu", 6), Entry("add", 2, "Neu", 6)}},
        {"a failed addition puts the old key back and writes no record",
         [] { return (s_failAdd = 0), db_goto(2) && db_rlock(0) && Contents("NAME") != "" && db_replace("NAME", "Beta") && db_write(); },
         FALSE, 45, {Entry("del", 0, "Row 2", 2), Entry("add", 0, "Beta", 2), Entry("add", 0, "Row 2", 2)}},
        {"a failed deletion in the second index undoes the first index's change; the failed write left both "
         "indexes lagging the table, so the next write builds them first",
         [] { return (s_failDelete = 2), db_goto(3) && db_rlock(0) && Contents("NAME") != "" && db_replace("NAME", "Gamma") && db_write(); },
         FALSE, 46,
         {"build 0", "build 2", Entry("del", 0, "Row 3", 3), Entry("add", 0, "Gamma", 3), Entry("del", 2, "Row 3", 3),
          Entry("del", 0, "Gamma", 3), Entry("add", 0, "Row 3", 3)}},
        {"a failed addition ends the visit; the append stays done",
         [] { return (s_failAdd = 0), db_blank() && db_replace("NAME", "Sieben") && db_insert(); }, TRUE, 45,
         {"build 0", "build 2", Entry("add", 0, "Sieben", 7)}},
        {"the index whose key the append could not add lags the table: the next write builds it",
         [] { return db_blank() && db_replace("NAME", "Acht") && db_insert(); }, TRUE, 0,
         {"build 0", "build 2", Entry("add", 0, "Acht", 8), Entry("add", 2, "Acht", 8)}},
    };
    // The first case writes record 1 at once and needs it locked and read beforehand.
    LockRecord(1);
    for (const auto& c : cases) {
        s_keyLog.clear();
        m_error = 0;
        EXPECT_EQ(c.result, c.change()) << c.what;
        EXPECT_EQ(c.error, m_error) << c.what;
        EXPECT_EQ(c.log, s_keyLog) << c.what;
        EXPECT_EQ(0, Current().indexes[0].lockCount) << c.what << ": the index locks are released";
        EXPECT_EQ(0, Current().indexes[2].lockCount) << c.what;
        // Disarms a failure that no call has used up, so it can't hit the next case.
        s_failAdd = s_failDelete = -1;
    }
    EXPECT_EQ(Row("Row 2", "    1.00"), StoredRecord(Image(), 2)) << "a failed write leaves the row as it was";
    EXPECT_EQ(Row("Row 3", "    1.00"), StoredRecord(Image(), 3));
    // Five records and three appended ones. "Sieben" counts although its key could not be added,
    // because an append isn't taken back.
    EXPECT_EQ(8u, Get32(Image(), 4));
}

// ---- emptying a table ---------------------------------------------------------------------------

TEST_F(Writing, ZapEmptiesTheTableItsMemoFileAndIndexes)
{
    // Static, as the hook below captures nothing. It is set to 0 by a separate statement, since a
    // static's initialiser would run once and not for a repeated test.
    static int s_rebuilds;
    s_rebuilds = 0;
    g_EngineHooks.rebuildIndexes = [](s_Area&) { return ++s_rebuilds, true; };
    ASSERT_TRUE(db_blank());
    ASSERT_TRUE(db_memo_write("NOTE", "Ein Memo"));
    ASSERT_TRUE(db_insert());
    // More than the 512-byte header block, so there is memo text for db_zap to remove.
    ASSERT_GT(oxtest::ReadFileText(File("table.dbt")).size(), 512u);
    // An unsaved change of the buffer.
    db_goto(2);
    ASSERT_EQ("Row 2     ", Contents("NAME"));
    // The buffer is altered directly and flagged as changed: if db_zap flushed it late, a record
    // would appear behind the header.
    Current().record[1] = 'X';
    Current().changed = 1;
    const unsigned ticket = Get16(Image(), 12);

    EXPECT_TRUE(db_zap());
    const std::string image = Image();
    EXPECT_EQ(kHeaderLength, image.size()) << "nothing behind the header, not even the changed buffer";
    EXPECT_EQ(0u, Get32(image, 4));
    // The ticket is 16 bits wide, so the expected value wraps from 65535 to 0.
    EXPECT_EQ((ticket + 1) & 0xFFFF, Get16(image, 12)) << "a new write ticket with the count: every index lags";
    EXPECT_EQ(Today(), image.substr(1, 3));
    const std::string memo = oxtest::ReadFileText(File("table.dbt"));
    // The memo file is cut to a 24-byte header whose first number, the next free block, is 1
    // again.
    ASSERT_EQ(24u, memo.size());
    EXPECT_EQ(1u, Get32(memo, 0));
    // The name is compared in capitals, since its letter case in the header isn't the point. The
    // length 9 is given because the expected text contains zero bytes.
    std::string name = memo.substr(8, 9);
    CharUpperBuffA(name.data(), (DWORD)name.size());
    EXPECT_EQ(std::string("TABLE\0\0\0\0", 9), name) << "the table's name";
    EXPECT_EQ(0x0102u, Get16(memo, 18));
    EXPECT_EQ(512u, Get16(memo, 20));
    EXPECT_EQ(1, s_rebuilds);
    // An empty table is at its beginning and its end at once, and the record number is DB_EOF.
    EXPECT_TRUE(db_eof());
    EXPECT_TRUE(db_bof());
    EXPECT_EQ((unsigned)DB_EOF, db_recno());
    EXPECT_EQ(0u, Current().lockBits) << "the engine's file lock is gone";
    // The table takes new records from number 1 on.
    db_blank();
    db_replace("NAME", "Neu");
    EXPECT_TRUE(db_insert());
    EXPECT_EQ(1u, db_recno());
}

// ---- appending from another area ----------------------------------------------------------------

namespace {

// The source: ANSI text (charset mark 3), a wider name and amount, a memo, a date and a tag.
const std::vector<FieldDef> kSourceFields = {
    {"FULLNAME", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2}, {"NOTE", 'M', 10, 0}, {"BORN", 'D', 8, 0}, {"TAG", 'C', 3, 0}};
// The destination: OEM text.
const std::vector<FieldDef> kTargetFields = {
    {"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"NOTE", 'M', 10, 0}, {"BORN", 'D', 8, 0}, {"OTHER", 'C', 5, 0}};

// Pads just the name. The caller passes the other fields at full width: amount 10, memo 10, born 8
// and tag 3, which gives 52 bytes with the mark.
std::string SourceRow(bool deleted, const std::string& name, const std::string& amount, const std::string& memo,
                      const std::string& born, const std::string& tag)
{
    std::string row(deleted ? "*" : " ");
    std::string n = name;
    n.resize(20, ' ');
    return row + n + amount + memo + born + tag;
}

// Area 2 holds the source and area 1, the current one, an empty destination. The field names,
// widths and character sets differ, so copying has to map, cut and convert.
class AppendFrom : public Writing {
protected:
    void SetUp() override
    {
        Writing::SetUp();
        // The name literal is split after \xFC because the following "d" is a hex digit and would
        // be taken into the escape.
        std::string source = DbfImage(kSourceFields,
                                      {SourceRow(false, "M\xFCller-L\xFC" "denscheid", "   1234.50", "         1", "20240517", "abc"),
                                       SourceRow(true, "Gel\xF6scht", "      2.00", "          ", "19991231", "del"),
                                       SourceRow(false, "Kurz", "     -0.25", "          ", "        ", "xyz")},
                                      0x83);
        source[31] = 3; // ANSI
        // The text ends at the 0x1A. The zero byte is added as a character, since inside the
        // literal it would end the string.
        std::string block1 = std::string("Notiz \xFC\x1A") + '\0';
        block1.resize(512, ' ');
        ASSERT_TRUE(oxtest::WriteFileText(File("src.dbt"), MemoImage(2, block1)));
        db_select_area(2);
        ASSERT_TRUE(Use("src.dbf", source, 0, "SRC"));
        db_select_area(1);
        std::string target = DbfImage(kTargetFields, {}, 0x83);
        ASSERT_TRUE(oxtest::WriteFileText(File("dst.dbt"), MemoImage(1)));
        ASSERT_TRUE(Use("dst.dbf", target, 0, "DST"));
    }
    // The appended records: the fields as stored, the memo texts read back.
    std::vector<std::string> Appended()
    {
        std::vector<std::string> rows;
        for (long r = 1; r <= (long)db_reccount(); ++r) {
            db_goto(r);
            // Zeroed for each row, so a record without a memo shows an empty text and not the one
            // before it.
            char memo[64] = {};
            db_memo_read_buffer("NOTE", memo, sizeof memo);
            rows.push_back(Contents("NAME") + "|" + Contents("AMOUNT") + "|" + memo + "|" + Contents("BORN") + "|" +
                           Contents("OTHER"));
        }
        return rows;
    }
};

// A filter result of 0 hides a record, so with this one the source seems empty.
int DB_CALL HideEverything() { return 0; }

} // namespace

TEST_F(AppendFrom, FieldListNamesTheSources)
{
    // An entry is either destination=source or one name for both sides, in any letter case. OTHER
    // isn't listed and stays blank.
    EXPECT_TRUE(db_append_from("SRC", "NAME=FULLNAME,amount,NOTE,BORN"));
    EXPECT_EQ(1, db_select(nullptr)) << "the destination is current again";
    // The \xFC of the ANSI source becomes \x81 in the OEM destination, in the memo as well. The
    // 18-character name is cut to 10, and the amount goes from width 10 to 8 by losing leading
    // blanks.
    EXPECT_EQ((std::vector<std::string>{"M\x81ller-L\x81" "d| 1234.50|Notiz \x81|20240517|     ",
                                        "Gel\x94scht  |    2.00||19991231|     ",
                                        "Kurz      |   -0.25||        |     "}),
              Appended());
}

TEST_F(AppendFrom, FieldsByPositionAndHiddenRecords)
{
    // With this setting deleted records are skipped in the source, so two of the three rows
    // arrive.
    g_Job->deleted = 1;
    // Without a field list the position decides: FULLNAME goes into NAME and TAG into OTHER,
    // though their names differ.
    EXPECT_TRUE(db_append_from(DB_AREAREF(2), nullptr));
    EXPECT_EQ((std::vector<std::string>{"M\x81ller-L\x81" "d| 1234.50|Notiz \x81|20240517|abc  ",
                                        "Kurz      |   -0.25||        |xyz  "}),
              Appended())
        << "the deleted record is hidden";

    // Any source type goes into a memo field.
    ASSERT_TRUE(db_zap());
    // Deleted records are visible again, which is why "del" turns up in the next result.
    g_Job->deleted = 0;
    EXPECT_TRUE(db_append_from("SRC", "NOTE=TAG"));
    EXPECT_EQ((std::vector<std::string>{"          |        |abc|        |     ",
                                        "          |        |del|        |     ",
                                        "          |        |xyz|        |     "}),
              Appended());

    // A filter that hides every record leaves nothing to append.
    ASSERT_TRUE(db_zap());
    db_select_area(2);
    // The filter belongs to the source area, so that area is made current to set it and the
    // destination is selected again before the append.
    g_Job->currentArea->filterProc = &HideEverything;
    db_select_area(1);
    EXPECT_TRUE(db_append_from("SRC", nullptr));
    EXPECT_EQ(0u, db_reccount());
}

// ---- dates and closing --------------------------------------------------------------------------

TEST_F(Writing, LupdateInTheJobsDateFormat)
{
    const struct {
        int format;
        // Includes the terminator: size 6 leaves room for five characters, so "03.02.2001" is cut
        // to "03.02".
        unsigned size;
        const char* expected;
    } cases[] = {
        {0, 32, "02/03/2001"}, {1, 32, "2001.02.03"}, {3, 32, "03.02.2001"}, {3, 6, "03.02"},
    };
    for (const auto& c : cases) {
        g_Job->dateFormat = c.format;
        char buffer[32] = "x";
        EXPECT_TRUE(db_lupdate(buffer, c.size)) << c.format;
        EXPECT_STREQ(c.expected, buffer) << c.format;
    }
    m_error = 0;
    char none[1] = {'x'};
    EXPECT_FALSE(db_lupdate(none, 0));
    EXPECT_EQ('x', none[0]) << "a buffer of size 0 takes nothing";
}

TEST_F(Writing, CloseWritesAChangedBuffer)
{
    LockRecord(4);
    ASSERT_TRUE(db_replace("NAME", "Vergessen"));
    // No db_write came before: closing the table is what writes the changed buffer.
    ASSERT_TRUE(db_close(3));
    const std::string image = Image();
    EXPECT_EQ(Row("Vergessen"), StoredRecord(image, 4));
    // 0x65 is 101, so the header still says 3 February 2001: the flush at close stores the record
    // but not a new date, unlike db_write.
    EXPECT_EQ(std::string("\x65\x02\x03"), image.substr(1, 3)) << "no change date was stamped";
}
