// Index creation and rebuild: the trees a build writes (read back by the file layout), the sort
// modes, unique and date keys, the errors of db_index_on and db_reindex, and the keys that record
// writing keeps up to date afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BTree.h"
#include "IndexBuild.h"
#include "IndexTestKit.h"
#include "Job.h"
#include "KeySort.h"
#include "Locks.h"
#include "NtxFormat.h"
#include "vlDB07.h"

using namespace idxtest;
using ntxtest::Entry;
using tabletest::Get16;
using tabletest::Get32;

namespace {

// Names with repeats, so that equal keys of several records occur.
std::vector<Row> Rows(int count, int distinct = 37)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        Row row;
        // With the default of 37 names the result is i % 37, as 7919 is 214 * 37 + 1. With 250
        // names, 7919 shares no factor with 250, so 250 rows get 250 different names in a mixed
        // order.
        row.name = "N" + std::to_string((i * 7919) % distinct);
        // Gives quarters from -250 to 250, which two decimals hold exactly. The first 2,001 rows
        // all differ, and half of them are negative, so a key that sorted by its text would be
        // noticed.
        row.amount = ((i * 31) % 2001 - 1000) / 4.0;
        // Each fifth row, beginning with the first, keeps an empty date.
        if (i % 5 != 0) {
            char date[16];
            // Days stop at 28, so the date exists in every month. For i = 1 the result is
            // 19630802.
            std::snprintf(date, sizeof date, "%04d%02d%02d", 1950 + (i * 13) % 70, 1 + (i * 7) % 12, 1 + i % 28);
            row.born = date;
        }
        // Marks records 5, 14, 23 and so on as deleted. OrderBy makes no exception for them, so
        // the indexes must hold their keys too.
        row.deleted = i % 9 == 4;
        rows.push_back(row);
    }
    return rows;
}

std::string NameKey(const Row& row) { return NameField(row); }
// The stored date key: CCYYMMDD, an empty date as 0xFF and seven blanks.
std::string BornKey(const Row& row) { return row.born.empty() ? "\xFF       " : row.born; }

// Record numbers of the rows in the order of a key, equal keys by record number.
template <typename Less>
std::vector<long> OrderBy(const std::vector<Row>& rows, Less less)
{
    std::vector<long> order;
    for (size_t i = 0; i < rows.size(); ++i)
        order.push_back((long)i + 1);
    // The list starts in record-number order and the sort is stable, so equal keys keep that
    // order. Record numbers start at 1, hence the - 1 for the vector.
    std::stable_sort(order.begin(), order.end(), [&](long a, long b) { return less(rows[a - 1], rows[b - 1]); });
    return order;
}

class IndexBuild : public IndexFixture {};

} // namespace

// ---- the trees of a build ----------------------------------------------------------------------

TEST_F(IndexBuild, WritesTheSortedKeysAsAFullTree)
{
    // Key size 10: 50 keys a page.
    const struct {
        int count;
        int depth;   // 0: not checked
    } cases[] = {
        {0, 1},     // header page and one empty leaf
        {1, 1},
        {50, 1},    // one full leaf
        {51, 2},    // the last key is held back and added through the b-tree: a split
        {101, 2},   // two full leaves and a separator
        {102, 2},   // a key on the next leaf
        {2601, 3},  // 51 full leaves: the separators fill a branch page, the last goes up
        {3000, 0},
    };
    // The counts sit on the edges where the tree changes its shape. For three levels: 51 leaves
    // hold 2,550 keys and the 50 separators fill the page above them, 2,600 in all, so key 2,601
    // needs another level.
    for (const auto& c : cases) {
        SCOPED_TRACE("rows: " + std::to_string(c.count));
        const std::vector<Row> rows = Rows(c.count);
        ASSERT_TRUE(Open(rows));
        // (a file of its own: a build over an existing file goes on counting its changes)
        const std::string name = "N" + std::to_string(c.count);
        ASSERT_TRUE(db_index_on(1, "name", File(name).c_str(), 0));
        EXPECT_EQ(std::vector<unsigned>{}, TakeErrors());
        // The table is closed before its files are read, so the images show what remains on disk.
        ASSERT_TRUE(db_close(3));
        const std::string image = Image(name + ".NTX");
        const std::string table = Image("table.dbf");
        // The scan follows the pages by the file layout and does not go through the engine, so a
        // mistake shared by the engine's writer and reader would still show.
        const ntxtest::Scan scan = ntxtest::ScanIndex(image);
        EXPECT_EQ("", scan.error);
        EXPECT_EQ(Expected(rows, NameKey), scan.entries);
        if (c.depth) {
            EXPECT_EQ(c.depth, scan.depth);
        }
        EXPECT_EQ(6u, Get16(image, 0)) << "signature";
        EXPECT_EQ(1u, Get16(image, 2)) << "change counter: one build";
        EXPECT_EQ(0u, Get32(image, 8)) << "no free page";
        // An entry takes the 10 bytes of the key and 8 more, 4 for the child page and 4 for the
        // record number.
        EXPECT_EQ(18u, Get16(image, 12));
        EXPECT_EQ(10u, Get16(image, 14));
        // A page has a 2-byte count, then offsets and entries for one more than its keys: 2 + 51 *
        // 2 + 51 * 18 = 1,022 of 1,024 bytes. One more key would need 1,042.
        EXPECT_EQ(50u, Get16(image, 18));
        EXPECT_EQ(25u, Get16(image, 20));
        // The length of 5 takes the closing 0 byte into the comparison. The index was asked for
        // with "name", so the upper case comes from the build.
        EXPECT_EQ(std::string("NAME\0", 5), image.substr(22, 5)) << "the expression in upper case";
        EXPECT_EQ(std::string(17, '\0'), image.substr(280, 17)) << "no packed marker";
        // Bytes 12 and 13 of the table and 297 and 298 of the index must agree. An index with
        // another ticket counts as lagging behind its table.
        EXPECT_EQ(table.substr(12, 2), image.substr(297, 2)) << "the table's write ticket";
        EXPECT_TRUE(ntx::TicketMarked((const uint8_t*)image.data())) << "marked as this engine's ticket";
        EXPECT_EQ(std::string(1024 - 303, '\0'), image.substr(303, 1024 - 303)) << "the header page's rest";
        // Without keys the file is the header page and one leaf, 1,024 bytes each.
        if (c.count == 0) {
            EXPECT_EQ(2048u, image.size());
            EXPECT_EQ(1024u, Get32(image, 4)) << "the empty leaf is the root";
        }
    }
}

// Looks at the pages one by one, since a scan of the entries alone would not show how full the
// leaves are.
TEST_F(IndexBuild, LeavesAreFullAndTheRootIsWrittenLast)
{
    // 250 keys of 50 a page: five full leaves with four separators in between, the last key on a
    // leaf of its own.
    const std::vector<Row> rows = Rows(250, 250);
    // All 250 names differ, though the shape of the tree depends on the number of keys and not on
    // their values.
    ASSERT_TRUE(Open(rows));
    ASSERT_TRUE(db_index_on(1, "NAME", File("name").c_str(), 0));
    ASSERT_TRUE(db_close(3));
    const std::string image = Image("NAME.NTX");
    const uint32_t root = Get32(image, 4);
    EXPECT_EQ(image.size() - 1024, root) << "the root is the file's last page";
    unsigned leaves = 0, full = 0;
    // Starts behind the header page and takes the pages in file order, whatever their place in the
    // tree.
    for (size_t page = 1024; page < image.size(); page += 1024) {
        // The word at page + 2 is the offset of the first entry, and an entry begins with its
        // child page. A leaf has no children, so the value there is 0.
        const bool leaf = Get32(image, page + Get16(image, page + 2)) == 0;
        leaves += leaf;
        full += leaf && Get16(image, page) == 50;
    }
    // Four times 50 keys on a leaf and one in the root make 204, which leaves 46 keys for the
    // fifth leaf.
    EXPECT_EQ(5u, leaves);
    EXPECT_EQ(4u, full) << "every leaf but the last is full";
    EXPECT_EQ(std::vector<unsigned>{}, TakeErrors());
}

// Checks the order through the engine by walking each index, and for the dates also the key bytes
// in the file.
TEST_F(IndexBuild, FollowsTheValueOrderOfNumericAndDateKeys)
{
    const std::vector<Row> rows = Rows(700);
    ASSERT_TRUE(Open(rows));
    ASSERT_TRUE(db_index_on(1, "AMOUNT", File("amount").c_str(), 0));
    ASSERT_TRUE(db_index_on(2, "BORN", File("born").c_str(), 0));
    EXPECT_EQ(std::vector<unsigned>{}, TakeErrors());
    ASSERT_TRUE(db_set_order(1));
    // The rows are compared as numbers, so -250 has to come before -0.25 and both before 0.
    EXPECT_EQ(OrderBy(rows, [](const Row& a, const Row& b) { return a.amount < b.amount; }), Walk());
    ASSERT_TRUE(db_set_order(2));
    // Empty dates after all others.
    EXPECT_EQ(OrderBy(rows, [](const Row& a, const Row& b) { return BornKey(a) < BornKey(b); }), Walk());
    ASSERT_TRUE(db_close(3));
    const ntxtest::Scan scan = ScanFile("BORN.NTX");
    EXPECT_EQ("", scan.error);
    EXPECT_EQ(Expected(rows, BornKey), scan.entries) << "an empty date key begins with 0xFF";
}

// Builds the same index once with the sort in memory and once with it in a file, and compares the
// results byte by byte.
TEST_F(IndexBuild, MemoryAndFileSortGiveTheSameFile)
{
    // 20,000 keys of 14 bytes with the record number: five runs; 37 names, so equal keys span
    // runs and must stay in record-number order.
    const std::vector<Row> rows = Rows(20000);
    ASSERT_TRUE(Open(rows));
    const std::string profile = File("sort.ini");
    // The callback is a lambda without captures, so what it shares with the test has to be static.
    static bool s_fileMode;
    static bool s_sampled;
    db_set_positioncallback([](int, int position, int) {
        // The sort's layout is looked at halfway through the records, while the build is still
        // feeding it. Once per build is enough.
        if (position == 10000 && !s_sampled) {
            s_fileMode = _sort_layout().fileMode;
            s_sampled = true;
        }
    });
    for (const char* mode : {"1", "0"}) {
        // The mode is set through a profile file in the test's own directory, so no other settings
        // are touched.
        ASSERT_TRUE(WritePrivateProfileStringA("Tabstor", "ReindexTryAlloc", mode, profile.c_str()));
        _sort_profile_file(profile.c_str());
        // Statics keep their value from the build before, so without this the second pass would
        // not sample its own mode.
        s_sampled = false;
        const std::string name = std::string("mode") + mode;
        EXPECT_TRUE(db_index_on(mode[0] == '1' ? 1 : 2, "NAME", File(name.c_str()).c_str(), 0)) << name;
        EXPECT_TRUE(s_sampled);
        EXPECT_EQ(mode[0] == '0', s_fileMode) << name << ": the sort ran in the mode asked for";
    }
    // Profile and callback are put back before the next ASSERT, which could leave the test early
    // and pass them on to other tests.
    _sort_profile_file(nullptr);
    db_set_positioncallback(nullptr);
    ASSERT_TRUE(db_close(3));
    const std::string memory = Image("MODE1.NTX"), file = Image("MODE0.NTX");
    EXPECT_EQ(memory.size(), file.size());
    // Compared inside EXPECT_TRUE, so that a difference does not print both images in full.
    EXPECT_TRUE(memory == file) << "the two files differ";
    const ntxtest::Scan scan = ntxtest::ScanIndex(file);
    EXPECT_EQ("", scan.error);
    EXPECT_EQ(Expected(rows, NameKey), scan.entries) << "equal keys in record-number order";
    EXPECT_EQ(std::vector<unsigned>{}, TakeErrors());
}

// A duplicate in a unique index is reported but does not stop the build: the call still succeeds
// and the keys of all six records go into the file.
TEST_F(IndexBuild, UniqueIndexReportsTheFirstDuplicateOnceAndKeepsAllKeys)
{
    // A stands in records 2, 4 and 6 and B in 1 and 5. That makes three duplicates, for which one
    // error is expected.
    const std::vector<Row> rows = {{"B"}, {"A"}, {"C"}, {"A"}, {"B"}, {"A"}};
    ASSERT_TRUE(Open(rows));
    EXPECT_TRUE(db_index_on(1, "NAME", File("uniq").c_str(), 1));
    EXPECT_EQ(std::vector<unsigned>{DBE_NOT_UNIQUE}, TakeErrors());
    EXPECT_TRUE(db_reindex(1));
    EXPECT_EQ(std::vector<unsigned>{DBE_NOT_UNIQUE}, TakeErrors()) << "a rebuild reports it again, once";
    ASSERT_TRUE(db_close(3));
    const std::string image = Image("UNIQ.NTX");
    EXPECT_EQ(1u, Get16(image, 278)) << "unique flag";
    EXPECT_EQ(Expected(rows, NameKey), ntxtest::ScanIndex(image).entries);
}

TEST_F(IndexBuild, KeysBeginningWithAZeroByteAreStoredLikeAnyOther)
{
    // The tree writer takes the end of the sorted keys from the sort, not from a key's first byte.
    ASSERT_TRUE(Open({}));
    // Building over the empty table gives an open slot with its header for 10-byte keys. The test
    // then feeds the sort and calls the tree writer itself, because names in a table would not
    // give such keys.
    ASSERT_TRUE(db_index_on(1, "NAME", File("zero").c_str(), 0));
    std::vector<Entry> entries;
    // Every third key begins with a 0 byte and every eleventh consists of 0 bytes, among ordinary
    // keys with repeats.
    for (int i = 0; i < 120; ++i) {
        std::string key = "K" + std::to_string(i % 17);
        key.resize(10, ' ');
        if (i % 3 == 0)
            key[0] = '\0';
        if (i % 11 == 0)
            key = std::string(10, '\0');
        entries.push_back({key, (uint32_t)(i + 1)});
    }
    // Each sort item is a key of 10 bytes followed by the 4 bytes of its record number.
    ASSERT_TRUE(_SORTINIT((int32_t)entries.size(), 10, 4));
    for (const Entry& e : entries)
        ASSERT_TRUE(_SORTADD(e.key.data(), &e.recno));
    char pendingKey[16];
    // Starts at a value that is not expected, so that the 0 checked below must come from the tree
    // writer.
    int32_t pendingRecno = -1;
    const bool written = _idx_write_tree(Area(), 0, (int32_t)entries.size(), pendingKey, &pendingRecno);
    // The sort is ended before the result is checked, so a failed ASSERT does not leave it open
    // for the next test.
    _SORTDONE();
    ASSERT_TRUE(written);
    // 120 keys are two full leaves with their separators, 2 * 51 = 102, and 18 more. A last key is
    // held back when it would come right after a separator, as with 51 keys, and that is not so
    // here.
    EXPECT_EQ(0, pendingRecno) << "120 keys leave 18 on the last leaf";
    s_Index& slot = Area().indexes[0];
    DWORD bytes = 0;
    // Called on its own, the tree writer leaves the header to its caller. It is written here so
    // that the scan starts from the new root.
    ASSERT_NE(INVALID_SET_FILE_POINTER, SetFilePointer(slot.file, 0, nullptr, FILE_BEGIN));
    ASSERT_TRUE(WriteFile(slot.file, slot.header, DB_INDEX_HEADER_SIZE, &bytes, nullptr));
    ASSERT_TRUE(db_close(3));
    // Keys compare as texts (ASCII order: up to their first 0 byte), equal keys by record number.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // The comparison stops at a 0 byte, so all keys that begin with one are equal, whatever
        // follows. The stable sort leaves them in record-number order, as the index must.
        return std::strncmp(a.key.c_str(), b.key.c_str(), 10) < 0;
    });
    const ntxtest::Scan scan = ScanFile("ZERO.NTX");
    EXPECT_EQ("", scan.error);
    EXPECT_EQ(entries, scan.entries);
    EXPECT_EQ(std::vector<unsigned>{}, TakeErrors());
}

// The tree writer must notice that it runs out of level pages and give an error instead of going
// past them.
TEST_F(IndexBuild, ATreeDeeperThanItsLevelPagesFailsCleanly)
{
    // Level pages are set up for the count a build announces: a leaf and one branch level for no
    // key. 3,000 keys of 50 a page need a second branch level (from the 2,601st key on).
    ASSERT_TRUE(Open({}));
    ASSERT_TRUE(db_index_on(1, "NAME", File("deep").c_str(), 0));
    const int32_t keys = 3000;
    ASSERT_TRUE(_SORTINIT(keys, 10, 4));
    for (int32_t n = 1; n <= keys; ++n) {
        char key[16];
        // Leading zeros make the order of the texts the order of the numbers.
        std::snprintf(key, sizeof key, "%010ld", (long)n);
        ASSERT_TRUE(_SORTADD(key, &n));
    }
    char pendingKey[16];
    int32_t pendingRecno = 0;
    g_Job->currentError = 0;
    // Announces 0 keys while the sort holds 3,000, which is how the tree grows past the levels set
    // up for it.
    const bool written = _idx_write_tree(Area(), 0, 0, pendingKey, &pendingRecno);
    _SORTDONE();
    EXPECT_FALSE(written);
    EXPECT_EQ((unsigned)DBE_INDEX_BAD, g_Job->currentError);
    // The error was expected, so it is cleared here and taken from the list below.
    g_Job->currentError = 0;
    TakeErrors();
}

// ---- what a build leaves behind ---------------------------------------------------------------

TEST_F(IndexBuild, MakesTheNewIndexControllingOnTheSameRecord)
{
    const std::vector<Row> rows = Rows(300);
    ASSERT_TRUE(Open(rows));
    // Record 7 is current before the build. The build reads the whole table, so it has to come
    // back to this record by itself.
    ASSERT_EQ(7, db_goto(7));
    // Static because the callback has no captures, and emptied here because it would keep its
    // contents if the test ran again.
    static std::vector<int> s_positions;
    s_positions.clear();
    db_set_positioncallback([](int area, int position, int direction) {
        // A call for another area or direction is noted as -1, which cannot match the expected 1
        // to 300.
        s_positions.push_back(area == 1 && direction == 1 ? position : -1);
    });
    ASSERT_TRUE(db_index_on(1, "NAME", File("name").c_str(), 0));
    // Switched off before the checks, which move through the table themselves.
    db_set_positioncallback(nullptr);
    std::vector<int> every(rows.size());
    for (size_t i = 0; i < every.size(); ++i)
        every[i] = (int)i + 1;
    EXPECT_EQ(every, s_positions) << "the position callback sees every record once";
    EXPECT_EQ(1u, db_indexord());
    EXPECT_EQ(7u, db_recno());
    const std::vector<long> order = OrderBy(rows, [](const Row& a, const Row& b) { return a.name < b.name; });
    // Finds record 7 in key order. Its name is N6, which record 44 has too, so the skip is
    // expected to go to 44.
    const size_t at = std::find(order.begin(), order.end(), 7) - order.begin();
    ASSERT_LT(at + 1, order.size());
    EXPECT_EQ(order[at + 1], db_skip(1)) << "the next record in key order";
}

// Unlike db_index_on, a rebuild of the controlling index does not return to the record that was
// current, here 50, but goes to the first in key order.
TEST_F(IndexBuild, ReindexOfTheControllingIndexGoesToTheTop)
{
    const std::vector<Row> rows = Rows(120);
    ASSERT_TRUE(Open(rows));
    ASSERT_TRUE(db_index_on(1, "NAME", File("name").c_str(), 0));
    db_goto(50);
    ASSERT_TRUE(db_reindex(1));
    const std::vector<long> order = OrderBy(rows, [](const Row& a, const Row& b) { return a.name < b.name; });
    EXPECT_EQ(order.front(), (long)db_recno());
    EXPECT_EQ(order, Walk());
    // The first build counts 1 and the rebuild adds one more.
    EXPECT_EQ(2u, dbf::Get16(Area().indexes[0].header + 2)) << "change counter";
}

// On a shared table a build needs locks on the table and on the index. Both must be given up
// afterwards, or other stations would stay shut out.
TEST_F(IndexBuild, SharedTableReleasesItsLocksAndCountsEveryBuild)
{
    const std::vector<Row> rows = Rows(200);
    ASSERT_TRUE(Open(rows, 0));
    ASSERT_TRUE(db_index_on(1, "NAME", File("name").c_str(), 0));
    ASSERT_TRUE(db_reindex(0));
    EXPECT_EQ(0u, Area().lockBits) << "the table's file lock is given up";
    EXPECT_EQ(0, Area().indexes[0].lockCount);
    // A second handle stands for the other station: Windows refuses a lock on a range that is
    // locked through another handle, even within one process.
    HANDLE other = CreateFileA(File("name.ntx").c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    EXPECT_TRUE(LockRange(other, LOCK_START, 1, FALSE)) << "another station can lock the index";
    UnlockRange(other, LOCK_START, 1);
    CloseHandle(other);
    const std::string image = Image("NAME.NTX");
    EXPECT_EQ(2u, Get16(image, 2)) << "one step of the change counter per build";
    EXPECT_EQ(Expected(rows, NameKey), ntxtest::ScanIndex(image).entries);
    EXPECT_EQ(std::vector<unsigned>{}, TakeErrors());
}

// Slots are rebuilt in order, and a failure in slot 1 has to keep slot 3 from being touched. The
// change counters in the files show which builds took place.
TEST_F(IndexBuild, ReindexOfAllSlotsStopsAtTheFirstFailure)
{
    const std::vector<Row> rows = Rows(150);
    ASSERT_TRUE(Open(rows, 0));
    ASSERT_TRUE(db_index_on(1, "NAME", File("one").c_str(), 0));
    ASSERT_TRUE(db_index_on(3, "AMOUNT", File("three").c_str(), 0));
    ASSERT_EQ(1u, Get16(Image("THREE.NTX"), 2));
    // Slot 1 can no longer write its file.
    s_Index& one = Area().indexes[0];
    // The slot's handle is exchanged for one with read access alone, so that writing the index
    // fails while reading still works.
    CloseHandle(one.file);
    one.file = CreateFileA(File("one.ntx").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, one.file);
    EXPECT_FALSE(db_reindex(0));
    EXPECT_EQ(std::vector<unsigned>{DBE_INDEX_WRITE}, TakeErrors());
    EXPECT_EQ(1u, Get16(Image("ONE.NTX"), 2)) << "the failed build left the old header";
    EXPECT_EQ(1u, Get16(Image("THREE.NTX"), 2)) << "slot 3 was not rebuilt";
    CloseHandle(one.file);
    // With a writable handle back in the slot, the same call must succeed for both indexes. The
    // failed run has left nothing that stands in the way.
    one.file = CreateFileA(File("one.ntx").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_TRUE(db_reindex(0));
    // The counter goes from 1 to 2, so the failed build was not counted.
    EXPECT_EQ(2u, Get16(Image("ONE.NTX"), 2));
    EXPECT_EQ(2u, Get16(Image("THREE.NTX"), 2));
    EXPECT_EQ(Expected(rows, NameKey), ScanFile("ONE.NTX").entries);
    EXPECT_EQ(std::vector<unsigned>{}, TakeErrors());
}

// Emptying the table must also reset the indexes that are open on it, each down to a header page
// and one empty leaf.
TEST_F(IndexBuild, EmptyingTheTableEmptiesItsIndexes)
{
    ASSERT_TRUE(Open(Rows(300)));
    ASSERT_TRUE(db_index_on(1, "NAME", File("name").c_str(), 0));
    ASSERT_TRUE(db_index_on(2, "AMOUNT", File("amount").c_str(), 0));
    ASSERT_TRUE(db_zap());
    ASSERT_TRUE(db_close(3));
    for (const char* name : {"NAME.NTX", "AMOUNT.NTX"}) {
        const std::string image = Image(name);
        EXPECT_EQ(2048u, image.size()) << name;
        EXPECT_EQ("", ntxtest::ScanIndex(image).error) << name;
        EXPECT_EQ(0u, ntxtest::ScanIndex(image).entries.size()) << name;
    }
    EXPECT_EQ(std::vector<unsigned>{}, TakeErrors());
}

TEST_F(IndexBuild, NameWithoutExtensionGoesToTheCurrentDirectory)
{
    ASSERT_TRUE(Open(Rows(10)));
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    // The current directory belongs to the whole process. The results are therefore collected
    // first and checked after it has been set back, so a failed check cannot leave it changed.
    ASSERT_TRUE(SetCurrentDirectoryA(m_dir->Path().c_str()));
    const BOOL created = db_index_on(2, "NAME", "orders", 0);
    char path[MAX_PATH] = {};
    db_get_indexpath(2, path, sizeof path);
    SetCurrentDirectoryA(previous);
    EXPECT_TRUE(created);
    EXPECT_STREQ("ORDERS.NTX", path);
    ASSERT_TRUE(db_close(3));
    EXPECT_EQ(2048u, Image("ORDERS.NTX").size()) << "ten keys on one leaf";
}

// Each refused call must give its one error and leave the area alone: slot 2 unused and slot 1
// still controlling.
TEST_F(IndexBuild, RefusesWhatCannotBeBuilt)
{
    ASSERT_TRUE(Open(Rows(20)));
    ASSERT_TRUE(db_index_on(1, "NAME", File("name").c_str(), 0));
    // The expression lies in the header from byte 22 up to the unique flag at 278, which is 256
    // bytes, so 257 characters cannot fit.
    const std::string tooLong(257, 'A');
    // With ".ntx" added the name no longer fits a path: no shortened name may be made instead.
    const std::string longName = File(std::string(MAX_PATH - File("").size() - 2, 'x'));
    const struct {
        const char* what;
        std::function<BOOL()> call;
        unsigned error;   // 0: none
    } cases[] = {
        {"slot 0", [this] { return db_index_on(0, "NAME", File("x").c_str(), 0); }, DBE_BAD_ORDER},
        {"slot 51", [this] { return db_index_on(51, "NAME", File("x").c_str(), 0); }, DBE_BAD_ORDER},
        {"a path longer than the limit", [&] { return db_index_on(2, "NAME", longName.c_str(), 0); }, DBE_INDEX_OPEN},
        {"an expression of 257 characters", [&] { return db_index_on(2, tooLong.c_str(), File("x").c_str(), 0); }, DBE_EXPR_TOO_LONG},
        {"the file is open in a slot", [this] { return db_index_on(2, "AMOUNT", File("Name.ntx").c_str(), 0); }, DBE_INDEX_IN_USE},
        {"an expression that does not compile", [this] { return db_index_on(2, "NAME +", File("x").c_str(), 0); }, DBE_EXPRESSION},
        {"a logical key", [this] { return db_index_on(2, "AMOUNT > 3", File("x").c_str(), 0); }, DBE_KEY_EVAL},
        {"a key longer than 330", [this] { return db_index_on(2, "NAME+SPACE(330)", File("x").c_str(), 0); }, DBE_EXPR_TOO_LONG},
        {"a file that cannot be made", [this] { return db_index_on(2, "NAME", "no\\such\\dir\\x", 0); }, DBE_INDEX_OPEN},
        {"reindex of slot 51", [] { return db_reindex(51); }, DBE_BAD_ORDER},
        {"reindex of a slot not in use", [] { return db_reindex(4); }, DBE_NO_REINDEX},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(c.error ? std::vector<unsigned>{c.error} : std::vector<unsigned>{}, TakeErrors()) << c.what;
        // Slots count from 1 and the array from 0, so entry 1 is slot 2, which most of the cases
        // try to fill.
        EXPECT_EQ(0, Area().indexes[1].name[0]) << c.what << ": slot 2 stays empty";
        EXPECT_EQ(1u, db_indexord()) << c.what;
    }
    WIN32_FIND_DATAA found;
    // The long path has 258 characters, MAX_PATH (260) less 2, and 262 with its extension. If the
    // engine cut it to fit and made the file, this search would find it by its leading x's.
    HANDLE search = FindFirstFileA(File("xxxxxxxx*").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, search) << "no file under a shortened name: " << found.cFileName;
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
}

// ---- record writing keeps the indexes ---------------------------------------------------------

TEST_F(IndexBuild, AFailedWriteLeavesTheRowAndEveryIndexAsTheyWere)
{
    // Runs the whole scenario once with an exclusive and once with a shared table, as the two
    // differ in locking.
    for (unsigned flags : {0x01u, 0x00u}) {
        SCOPED_TRACE(flags ? "exclusive" : "shared");
        const std::vector<Row> rows = Rows(60);
        ASSERT_TRUE(Open(rows, flags));
        ASSERT_TRUE(db_index_on(1, "NAME", File("name").c_str(), 0));
        ASSERT_TRUE(db_index_on(2, "BORN", File("born").c_str(), 0));
        ASSERT_TRUE(db_close(3));
        // Record 7's date changes behind the engine's back: the date index lacks the key of the
        // date the row holds now.
        const long recno = 7;
        std::vector<Row> changed = rows;
        // The index was built with 19580707 for this record, so it has no key for 19000101. A
        // write that wants to take the old key out will not find it.
        changed[recno - 1].born = "19000101";
        // The job's setting has to match the flags while the table is opened, and is put back
        // straight afterwards.
        db_set_exclusive(flags & 0x01);
        ASSERT_TRUE(Use("table.dbf", TableImage(changed), flags));
        db_set_exclusive(1);
        // The old index files are opened as they are and not built again, which keeps the mismatch
        // in place.
        ASSERT_TRUE(db_set_index_to(1, File("name").c_str()));
        ASSERT_TRUE(db_set_index_to(2, File("born").c_str()));
        std::string table = TableImage(changed);
        // Drops whatever was reported while opening, so that the check after db_write sees the
        // errors of the write alone.
        TakeErrors();

        ASSERT_EQ(recno, db_goto(recno));
        ASSERT_TRUE(db_rlock(1));
        // Besides checking the date, this reads the record into the buffer, which db_replace
        // needs.
        ASSERT_EQ(BornField(changed[recno - 1]), tabletest::Contents("BORN"));
        ASSERT_TRUE(db_replace("NAME", "Neu"));
        ASSERT_TRUE(db_replace("BORN", "20240229"));
        // The old name key does exist, so the name index could already have been changed when the
        // date index fails. That change has to be taken back too.
        EXPECT_FALSE(db_write()) << "the old date key is missing";
        EXPECT_EQ(std::vector<unsigned>{DBE_KEY_MISSING}, TakeErrors());
        EXPECT_EQ(NameField(changed[recno - 1]), tabletest::Contents("NAME")) << "the buffer holds the row as stored";
        ASSERT_TRUE(db_unlock(0));
        ASSERT_TRUE(db_close(3));
        EXPECT_EQ(std::vector<unsigned>{}, TakeErrors()) << "nothing is left to write at the close";
        // The header took the write's date and ticket before any key changed; the rest of the
        // file is as it was.
        std::string after = Image("table.dbf");
        ASSERT_EQ(table.size(), after.size());
        const unsigned ticket = (unsigned char)after[12] | (unsigned char)after[13] << 8;
        // Blanks the date (bytes 1 to 3) and the ticket (12 and 13) in both images. What is left,
        // rows included, must then be equal.
        for (std::string* image : {&after, &table})
            for (size_t at : {1, 2, 3, 12, 13})
                (*image)[at] = '\0';
        EXPECT_EQ(table, after) << "the row stays as it was";
        EXPECT_EQ(Expected(rows, NameKey), ScanFile("NAME.NTX").entries) << "the name index keeps the old key";
        EXPECT_EQ(Expected(rows, BornKey), ScanFile("BORN.NTX").entries);
        // Both indexes lag the table, so the next station builds them again from the rows.
        for (const char* index : {"NAME.NTX", "BORN.NTX"}) {
            const std::string header = Image(index);
            // The ticket ends at byte 298, so a shorter file could not be read for it.
            ASSERT_GE(header.size(), 299u) << index;
            EXPECT_NE(ticket, ntx::Ticket((const uint8_t*)header.data())) << index << " lags its table";
        }
    }
}

// Changes and appends records with three indexes open, while the test keeps its own list of rows.
// At the end the indexes must hold the keys of that list.
TEST_F(IndexBuild, WritesAndAppendsKeepEveryOpenIndex)
{
    for (unsigned flags : {0x01u, 0x00u}) {
        SCOPED_TRACE(flags ? "exclusive" : "shared");
        std::vector<Row> rows = Rows(400);
        ASSERT_TRUE(Open(rows, flags));
        ASSERT_TRUE(db_index_on(1, "NAME", File("name").c_str(), 0));
        ASSERT_TRUE(db_index_on(2, "BORN", File("born").c_str(), 0));
        ASSERT_TRUE(db_index_on(3, "AMOUNT", File("amount").c_str(), 0));
        for (int i = 0; i < 150; ++i) {
            // 37 shares no factor with 400, so the 150 steps reach 150 different records in a
            // scattered order: 1, 38, 75 and so on.
            const long recno = 1 + (i * 37) % (long)rows.size();
            Row& row = rows[(size_t)recno - 1];
            // Thirteen names for 150 records make many equal keys, so a key has to be found and
            // removed by its record number as well.
            row.name = "W" + std::to_string(i % 13);
            row.amount = i - 70.25;
            // Dates become empty and empty dates get a date.
            row.born = row.born.empty() ? "20240229" : (i % 2 ? "" : "19991231");
            ASSERT_EQ(recno, db_goto(recno));
            ASSERT_TRUE(db_rlock(1));
            // Reads the record into the buffer before the first db_replace, after the lock has
            // been taken.
            ASSERT_NE("<failed>", tabletest::Contents("NAME"));
            ASSERT_TRUE(db_replace("NAME", row.name.c_str()));
            ASSERT_TRUE(db_replace("AMOUNT", AmountField(row).c_str()));
            ASSERT_TRUE(db_replace("BORN", BornField(row).c_str()));
            ASSERT_TRUE(db_write()) << "record " << recno;
            ASSERT_TRUE(db_unlock(0));
        }
        for (int i = 0; i < 60; ++i) {
            Row row{"A" + std::to_string(i % 7), i * 1.5, i % 3 ? "20000101" : ""};
            rows.push_back(row);
            // A new record needs no lock before its fields are replaced, on a shared table either.
            ASSERT_TRUE(db_blank());
            ASSERT_TRUE(db_replace("NAME", row.name.c_str()));
            ASSERT_TRUE(db_replace("AMOUNT", AmountField(row).c_str()));
            ASSERT_TRUE(db_replace("BORN", BornField(row).c_str()));
            ASSERT_TRUE(db_insert());
        }
        EXPECT_EQ(std::vector<unsigned>{}, TakeErrors());
        ASSERT_TRUE(db_set_order(1));
        EXPECT_EQ(OrderBy(rows, [](const Row& a, const Row& b) { return NameField(a) < NameField(b); }), Walk());
        ASSERT_TRUE(db_close(3));
        EXPECT_EQ(Expected(rows, NameKey), ScanFile("NAME.NTX").entries);
        EXPECT_EQ(Expected(rows, BornKey), ScanFile("BORN.NTX").entries);
        // For the amounts the structure of the tree is checked, not the list of keys.
        EXPECT_EQ("", ScanFile("AMOUNT.NTX").error);
        // A rebuild of the written table gives the same trees' keys.
        ASSERT_TRUE(Use("table.dbf", Image("table.dbf"), flags));
        // The date index now goes into slot 1, with its path alone. The key expression for the
        // rebuild has to come from the file itself.
        ASSERT_TRUE(db_set_index_to(1, File("born.ntx").c_str()));
        ASSERT_TRUE(db_reindex(1));
        ASSERT_TRUE(db_close(3));
        EXPECT_EQ(Expected(rows, BornKey), ScanFile("BORN.NTX").entries);
        EXPECT_EQ(std::vector<unsigned>{}, TakeErrors());
    }
}
