// The keys of loaded entries and their collections: the record id and footprint of a key, its
// references (maps, day lists, holders), the day index's additions and removals (first match per
// day, by record id, retiring the key), and threads that read while others add, remove and empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <atomic>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "CDayIndex.h"
#include "CIdSet.h"
#include "CItemMap.h"
#include "CItemVersion.h"

namespace {

// A key held by the test only.
CItemVersionRef NewKey(long nId, short nFootprint = 0) { return CItemVersionRef(new CItemVersion(nId, nFootprint), FALSE); }

} // namespace

TEST(ItemVersionTest, FromTheRowTexts)
{
    const struct {
        const char* id;
        const char* footprint;
        long recordId;
        short footprintValue;
        const char* idText;
    } cases[] = {
        {"0123456789", "0042", 123456789, 42, "0123456789"},
        {"2147483647", "9998", 2147483647L, 9998, "2147483647"},
        {"", "", 0, 0, "0000000000"},
        {"kaputt", "x1", 0, 0, "0000000000"},
        {"  17", "0007", 17, 7, "0000000017"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CItemVersionRef key(new CItemVersion(c.id, c.footprint), FALSE);
        EXPECT_EQ(c.recordId, key->GetRecordId());
        EXPECT_EQ(c.footprintValue, key->GetFootprint());
        EXPECT_STREQ(c.idText, key->GetIdText());
    }
}

// Each holder keeps one reference; the key lives until the last one goes.
// The numbers of a row's texts are read as the runtime's strtol reads them in base 10: white
// space, a sign, the digits up to the first other character, the range's end beyond it.
TEST(ItemVersionTest, NumbersReadAsStrtolReadsThem)
{
    const char* texts[] = {"0", "42", "0000000017", "  17", "\t\n 5", "+8", "-8", "-0", "12ab", "ab12", "", "-",
                           "+", " - 3", "2147483647", "2147483648", "-2147483648", "-2147483649",
                           "99999999999999999999999", "-99999999999999999999999", "0x1F", "1 2", "\x80" "7"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(strtol(text, NULL, 10), CItemVersion::ParseNumber(text));
    }
    EXPECT_EQ(0, CItemVersion::ParseNumber(NULL));
}

// A pass's set of the ids it met: each id counts once, whatever the order and the repeats, for
// ids in runs (a bit each) and for ids far apart (a hash set), and ids outside the range the set
// was made for.
TEST(IdSetTest, EachIdOnceInsideAndOutsideItsRange)
{
    const std::vector<std::vector<DWORD>> cases = {
        {5, 3, 5, 4, 3, 1000, 5},
        {1, 4000000000u, 1, 70000, 4000000000u, 0xFFFFFFFFu},
        {0, 0xFFFFFFFFu},
        {},
    };
    for (const std::vector<DWORD>& ids : cases) {
        SCOPED_TRACE(::testing::PrintToString(ids));
        CIdSet set = CIdSet::For(ids.begin(), ids.end());
        std::vector<DWORD> firsts;
        for (DWORD nId : ids)
            if (set.Insert(nId))
                firsts.push_back(nId);
        std::vector<DWORD> expected;
        for (DWORD nId : ids)
            if (std::find(expected.begin(), expected.end(), nId) == expected.end())
                expected.push_back(nId);
        EXPECT_EQ(expected, firsts);
        EXPECT_EQ(expected.size(), set.GetCount());
        for (DWORD nId : ids)
            EXPECT_TRUE(set.Contains(nId)) << nId;
        for (DWORD nOther : {2u, 6u, 999u, 1001u, 69999u, 3999999999u})
            EXPECT_EQ(std::find(ids.begin(), ids.end(), nOther) != ids.end(), set.Contains(nOther)) << nOther;
        // Ids beyond the range the set was made for.
        const BOOL bNew = set.Insert(123456789);
        EXPECT_EQ(std::find(ids.begin(), ids.end(), 123456789u) == ids.end(), bNew);
        EXPECT_FALSE(set.Insert(123456789));
        EXPECT_TRUE(set.Contains(123456789));
    }
}

// Ids drawn at random over the whole range, as the program draws record ids, with repeats: each
// counts once while the table of a set made for two ids grows to thousands, and ids never inserted
// are not found.
TEST(IdSetTest, IdsDrawnAtRandomEachOnceAsTheSetGrows)
{
    const std::vector<DWORD> two = {1, 0x7FFFFFFEu};
    CIdSet set = CIdSet::For(two.begin(), two.end());
    std::mt19937 rng(17);
    std::set<DWORD> inserted;
    std::vector<DWORD> drawn;
    for (int i = 0; i < 6000; ++i) {
        // one in three a repeat of an id drawn before
        const DWORD nId = i % 3 == 2 ? drawn[rng() % drawn.size()] : 1 + (DWORD)(rng() % 0x7FFFFFFEu);
        drawn.push_back(nId);
        ASSERT_EQ(inserted.insert(nId).second, set.Insert(nId) != FALSE) << nId;
    }
    EXPECT_EQ(inserted.size(), set.GetCount());
    for (DWORD nId : inserted)
        ASSERT_TRUE(set.Contains(nId)) << nId;
    for (int i = 0; i < 6000; ++i) {
        const DWORD nOther = 1 + (DWORD)(rng() % 0x7FFFFFFEu);
        ASSERT_EQ(inserted.count(nOther) != 0, set.Contains(nOther)) << nOther;
    }
}

// The maps hash record ids and day serials as themselves: runs of numbers, as record ids and days
// come, each found under its own number among neighbours, after removals, and walked once each.
TEST(ItemMapTest, RunsOfIdsFoundWalkedAndRemoved)
{
    CItemMap map;
    map.PrepareFor(20000);
    EXPECT_GE(map.GetHashTableSize(), 20000u);
    for (long nId = 1; nId <= 20000; ++nId)
        map.Add(new CItemVersion(nId, (short)(nId % 7)));
    for (long nId = 2; nId <= 20000; nId += 2)
        EXPECT_EQ(0, map.RemoveKeyAndDelete((DWORD)nId));
    for (long nId = 0; nId <= 20001; ++nId) {
        const BOOL bThere = nId % 2 == 1 && nId <= 20000;
        ASSERT_EQ(bThere ? 1 : -1, map.MatchFootprint(nId, (short)(nId % 7), 0)) << nId;
    }
    std::vector<long> walked;
    for (const CItemVersionRef& key : map.GetKeys())
        walked.push_back(key->GetRecordId());
    std::sort(walked.begin(), walked.end());
    ASSERT_EQ(10000u, walked.size());
    for (size_t i = 0; i < walked.size(); ++i)
        ASSERT_EQ((long)(2 * i + 1), walked[i]);
    // A map that holds keys keeps its table.
    const UINT nSize = map.GetHashTableSize();
    map.PrepareFor(1000000);
    EXPECT_EQ(nSize, map.GetHashTableSize());
}

// Footprints looked up for a read of rows at once answer what one look-up a row answers: the same
// footprint 1 (and the row's number noted), another 0 (the number not noted), an absent id -1;
// the lowest and highest ids a record id can have among them.
TEST(ItemMapTest, FootprintsOfARead)
{
    CItemMap map;
    const long kHighest = 0x7FFFFFFF;
    map.Add(new CItemVersion(1, 10));
    map.Add(new CItemVersion(kHighest, 9998));
    map.Add(new CItemVersion(500, 3));
    map.Add(new CItemVersion(501, 4, TRUE));
    const std::vector<long> ids = {1, kHighest, 500, 501, 2, kHighest - 1};
    const std::vector<short> footprints = {10, 9998, 4, 4, 10, 9998};
    const std::vector<long> recnos = {7, 8, 9, 10, 11, 12};
    std::vector<int> results(ids.size(), 99);
    map.MatchFootprints(ids.size(), ids.data(), footprints.data(), recnos.data(), results.data());
    EXPECT_EQ((std::vector<int>{1, 1, 0, 1, -1, -1}), results);
    EXPECT_EQ(7, map.Find(1)->GetRecNo());
    EXPECT_EQ(8, map.Find(kHighest)->GetRecNo());
    EXPECT_EQ(0, map.Find(500)->GetRecNo()) << "the changed footprint's row is not noted";
    EXPECT_EQ(10, map.Find(501)->GetRecNo());
    // The same, one a row.
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(results[i], map.MatchFootprint(ids[i], footprints[i], recnos[i])) << ids[i];
    map.MatchFootprints(0, NULL, NULL, NULL, NULL);
}

TEST(ItemVersionTest, ReferencesOfMapsDayListsAndHolders)
{
    CItemVersionRef key = NewKey(5);
    CItemVersionRef replacement = NewKey(5, 1);
    {
        CItemMap map;
        CDayIndex index;
        key->AddRef();
        map.Add(key.Get());
        EXPECT_EQ(2, key->GetRefCount());
        EXPECT_EQ(1, index.Add(100, key.Get()));
        EXPECT_EQ(1, index.Add(101, key.Get()));
        EXPECT_EQ(4, key->GetRefCount());
        {
            CItemVersionRef found = map.Find(5);
            ASSERT_TRUE((bool)found);
            EXPECT_EQ(key.Get(), found.Get());
            EXPECT_EQ(5, key->GetRefCount());
        }
        EXPECT_FALSE((bool)map.Find(6));
        // Another key under the same id takes the place of the first, which the map lets go of.
        replacement->AddRef();
        map.Add(replacement.Get());
        EXPECT_EQ(3, key->GetRefCount());
        EXPECT_TRUE(key->IsRetired());
        EXPECT_EQ(1, map.GetCount());
        EXPECT_EQ(2, replacement->GetRefCount());
    }
    EXPECT_EQ(1, key->GetRefCount()) << "the day lists let go when the index went";
    EXPECT_EQ(1, replacement->GetRefCount());
    EXPECT_TRUE(replacement->IsRetired()) << "emptying the map retires its keys";
}

TEST(ItemMapTest, RemoveAndDeleteAll)
{
    CItemMap map;
    std::vector<CItemVersionRef> keys;
    for (long nId = 1; nId <= 3; ++nId) {
        keys.push_back(NewKey(nId));
        keys.back()->AddRef();
        map.Add(keys.back().Get());
    }
    EXPECT_EQ(0, map.RemoveKeyAndDelete(2));
    EXPECT_EQ(-1, map.RemoveKeyAndDelete(2)) << "an absent key: nothing deleted";
    EXPECT_EQ(1, keys[1]->GetRefCount());
    EXPECT_TRUE(keys[1]->IsRetired());
    EXPECT_FALSE(keys[0]->IsRetired());
    map.DeleteAllValues();
    EXPECT_TRUE(map.IsEmpty());
    for (const CItemVersionRef& key : keys) {
        EXPECT_EQ(1, key->GetRefCount());
        EXPECT_TRUE(key->IsRetired());
    }
    // The map is usable again after it was emptied.
    CItemVersionRef again = NewKey(9);
    again->AddRef();
    map.Add(again.Get());
    EXPECT_EQ(9, map.Find(9)->GetRecordId());
}

// The map counts the keys of moved rows through every change: an added moved key, a key of the
// same id replaced by one that is moved or no longer is, a removed one, the map emptied.
TEST(ItemMapTest, CountsItsMovedKeysThroughEveryChange)
{
    CItemMap map;
    auto add = [&map](long nId, BOOL bMoved) { map.Add(new CItemVersion(nId, 0, bMoved)); };
    auto counts = [&map] {
        return std::make_pair((int)map.GetMovedCount(), (int)map.GetCountWithoutMoved());
    };
    add(1, FALSE);
    add(2, TRUE);
    add(3, TRUE);
    EXPECT_EQ(std::make_pair(2, 1), counts());
    add(3, FALSE);
    EXPECT_EQ(std::make_pair(1, 2), counts()) << "a moved key replaced by one that is not";
    add(1, TRUE);
    EXPECT_EQ(std::make_pair(2, 1), counts()) << "a key replaced by a moved one";
    add(1, TRUE);
    EXPECT_EQ(std::make_pair(2, 1), counts()) << "a moved key replaced by a moved one";
    EXPECT_EQ(0, map.RemoveKeyAndDelete(2));
    EXPECT_EQ(std::make_pair(1, 1), counts()) << "a moved key removed";
    EXPECT_EQ(0, map.RemoveKeyAndDelete(3));
    EXPECT_EQ(std::make_pair(1, 0), counts()) << "a key removed";
    EXPECT_EQ(-1, map.RemoveKeyAndDelete(3));
    EXPECT_EQ(std::make_pair(1, 0), counts()) << "an absent key";
    map.DeleteAllValues();
    EXPECT_EQ(std::make_pair(0, 0), counts());
    add(4, TRUE);
    EXPECT_EQ(std::make_pair(1, 0), counts()) << "after the map was emptied";
}

// A day list keeps its keys in order however far it grows, with or without the index's pool: a
// removal takes the first key of the id wherever it lies (first, at the end of a block, inside,
// last) and the keys after it move up; later adds go on after the last key; the list's
// references go with it.
TEST(DayListTest, OrderAcrossGrowthAndRemovals)
{
    for (const bool bPool : {true, false}) {
        SCOPED_TRACE(bPool ? "pool" : "heap");
        CDayKeyPool pool;
        std::vector<CItemVersionRef> keys;
        for (long nId = 0; nId < 700; ++nId)
            keys.push_back(NewKey(nId));
        std::vector<long> expected;
        {
            CDayList list(bPool ? &pool : NULL);
            for (long nId = 0; nId < 600; ++nId) {
                list.Add(keys[(size_t)nId].Get());
                expected.push_back(nId);
            }
            std::vector<CItemVersion*> more;
            for (long nId = 600; nId < 650; ++nId) {
                more.push_back(keys[(size_t)nId].Get());
                expected.push_back(nId);
            }
            list.AddKeys(more.data(), more.size());
            // Blocks of 4, 8, 16, ...: ids 3 and 11 end the first two blocks.
            for (long nId : {0L, 3L, 11L, 300L, 649L, 648L}) {
                EXPECT_TRUE(list.RemoveItem(keys[(size_t)nId].Get())) << nId;
                expected.erase(std::find(expected.begin(), expected.end(), nId));
            }
            EXPECT_FALSE(list.RemoveItem(keys[0].Get())) << "removed already";
            for (long nId = 650; nId < 700; ++nId) {
                list.Add(keys[(size_t)nId].Get());
                expected.push_back(nId);
            }
            // A key twice: a removal takes the first of them only.
            list.Add(keys[5].Get());
            expected.push_back(5);
            EXPECT_TRUE(list.RemoveItem(keys[5].Get()));
            expected.erase(std::find(expected.begin(), expected.end(), 5L));
            EXPECT_EQ(1, list.CountId(5));
            EXPECT_EQ(2, keys[5]->GetRefCount());

            std::vector<long> ids;
            for (const CItemVersionRef& key : list.GetKeys())
                ids.push_back(key->GetRecordId());
            EXPECT_EQ(expected, ids);
            EXPECT_EQ((int)expected.size(), list.GetCount());
            EXPECT_EQ(1, keys[0]->GetRefCount());
            EXPECT_EQ(2, keys[699]->GetRefCount());
        }
        for (const CItemVersionRef& key : keys)
            EXPECT_EQ(1, key->GetRefCount()) << key->GetRecordId();
    }
}

// Series spread together take one reference per day entry (a key's for a hold at once), and give
// them back when removed or when the index is emptied; the index fills again after it was emptied.
TEST(DayIndexTest, SpreadReferencesPerEntry)
{
    CDayIndex index;
    CItemVersionRef a = NewKey(1), b = NewKey(2);
    CDayIndex::SpreadMemory memory;
    memory.days.resize(2);
    for (DWORD nDay = 100; nDay < 1100; ++nDay)
        memory.days[nDay % 3 == 0 ? 1 : 0].push_back(nDay);
    memory.days[1].insert(memory.days[1].end(), memory.days[0].begin(), memory.days[0].begin() + 10);
    const long nEntries = (long)(memory.days[0].size() + memory.days[1].size());
    EXPECT_EQ(nEntries, index.AddKeysDays({a.Get(), b.Get()}, memory, 7, NULL));
    EXPECT_EQ(1 + (LONG)memory.days[0].size(), a->GetRefCount());
    EXPECT_EQ(1 + (LONG)memory.days[1].size(), b->GetRefCount());
    EXPECT_EQ(1, index.Remove(a.Get()));
    EXPECT_EQ(1, a->GetRefCount());
    index.DeleteAllValues();
    EXPECT_EQ(1, b->GetRefCount());
    CItemVersionRef c = NewKey(3);
    memory.days = {{5, 6}};
    EXPECT_EQ(2, index.AddKeysDays({c.Get()}, memory, 1024, NULL));
    EXPECT_EQ(1, index.GetDayCount(6));
}

TEST(DayIndexTest, CallsWaitingForTheIndexGoBeforeTheSpreadsNextHold)
{
    // A long spread in the occurrence thread's holds (1,024 entries, 16 days of 64 keys): a thread
    // that took the lock again as soon as it gave it up kept other calls waiting, often until it
    // was done. Each of 200 calls in a row must get its turn while the spread goes on.
    const DWORD nDays = 20000;
    const size_t nKeys = 64;
    const long nPerHold = 1024;
    const int nCalls = 200;
    CDayIndex index;
    std::vector<CItemVersionRef> held;
    std::vector<CItemVersion*> keys;
    CDayIndex::SpreadMemory memory;
    memory.days.resize(nKeys);
    for (size_t k = 0; k < nKeys; ++k) {
        held.push_back(NewKey((long)k + 1));
        keys.push_back(held.back().Get());
        for (DWORD nDay = 0; nDay < nDays; ++nDay)
            memory.days[k].push_back(nDay);
    }
    volatile LONG nStop = 0;
    std::atomic<bool> bSpreadDone{false};
    long nSpread = 0;
    std::thread spread([&] {
        nSpread = index.AddKeysDays(keys, memory, nPerHold, &nStop);
        bSpreadDone = true;
    });
    while (index.GetDayCount(0) == 0 && !bSpreadDone)
        std::this_thread::yield();
    CItemVersionRef single = NewKey(1000);
    for (int i = 0; i < nCalls; ++i) {
        CDayEntries entries;
        entries.emplace_back((long)nDays + 5 + i, single);
        EXPECT_EQ(1, index.AddEach(entries));
    }
    const bool bDoneBeforeTheCalls = bSpreadDone;
    ::InterlockedExchange(&nStop, 1);
    spread.join();
    EXPECT_FALSE(bDoneBeforeTheCalls) << "the calls waited for the whole spread";
    EXPECT_LT(nSpread, (long)(nDays * nKeys));
    EXPECT_EQ(nCalls, (int)index.GetDaysOf(1000).size());
    // A stopped spread ends between two holds: whole days, every key on each.
    EXPECT_EQ(0, nSpread % (long)nKeys);
    EXPECT_EQ((int)nKeys, index.GetDayCount(nSpread / (long)nKeys - 1));
    EXPECT_EQ(0, index.GetDayCount(nSpread / (long)nKeys));
}

TEST(DayIndexTest, AddAndRemove)
{
    CDayIndex index;
    CItemVersionRef a = NewKey(1), b = NewKey(2);
    // Keys are appended without a duplicate check.
    EXPECT_EQ(1, index.Add(10, a.Get()));
    EXPECT_EQ(1, index.Add(10, a.Get()));
    EXPECT_EQ(1, index.Add(10, b.Get()));
    EXPECT_EQ(1, index.Add(11, a.Get()));
    EXPECT_EQ(3, index.GetDayCount(10));
    EXPECT_EQ((std::vector<long>{10, 10, 11}), index.GetDaysOf(1));
    // A run of days' counts at once, days without a list 0.
    EXPECT_EQ((std::vector<int>{0, 3, 1, 0}), index.GetDayCounts(9, 4));
    EXPECT_TRUE(index.GetDayCounts(9, 0).empty());

    // Removal goes by record id (another key object of the same id will do), takes the first match
    // of each day only, and retires the key it was given.
    CItemVersionRef sameId = NewKey(1, 3);
    EXPECT_EQ(1, index.Remove(sameId.Get()));
    EXPECT_TRUE(sameId->IsRetired());
    EXPECT_EQ((std::vector<long>{10}), index.GetDaysOf(1));
    EXPECT_EQ(1, index.Remove(a.Get()));
    EXPECT_TRUE(index.GetDaysOf(1).empty());
    EXPECT_EQ(0, index.Remove(a.Get()));
    EXPECT_EQ(1, a->GetRefCount());
    // A retired key is not taken again; the emptied day stays in the index.
    EXPECT_EQ(0, index.Add(12, a.Get()));
    EXPECT_EQ(0, index.GetDayCount(12));
    EXPECT_EQ(0, index.GetDayCount(11));
    EXPECT_EQ(2, index.GetCount());
    ASSERT_EQ(1u, index.GetDayKeys(10).size());
    EXPECT_EQ(2, index.GetDayKeys(10)[0]->GetRecordId());
    EXPECT_TRUE(index.GetDayKeys(99).empty());
}

// A removal reaches every day the key was added on, singly or in chunks, however far apart the
// days lie, also after the index was emptied and filled again; other keys stay.
TEST(DayIndexTest, RemoveReachesEveryDayAdded)
{
    CDayIndex index;
    CItemVersionRef series = NewKey(5), other = NewKey(6);
    CList<DWORD, DWORD> days;
    for (DWORD nDay : {3u, 700u, 36000u, 72000u, 72001u})
        days.AddTail(nDay);
    POSITION pos = days.GetHeadPosition();
    EXPECT_EQ(2, index.AddDays(days, pos, 2, series.Get()));
    EXPECT_EQ(3, index.AddDays(days, pos, 256, series.Get()));
    EXPECT_EQ(1, index.Add(9, series.Get()));
    EXPECT_EQ(1, index.Add(700, other.Get()));
    EXPECT_EQ((std::vector<long>{3, 9, 700, 36000, 72000, 72001}), index.GetDaysOf(5));

    EXPECT_EQ(1, index.Remove(series.Get()));
    EXPECT_TRUE(index.GetDaysOf(5).empty());
    EXPECT_EQ((std::vector<long>{700}), index.GetDaysOf(6));
    EXPECT_EQ(1, series->GetRefCount()) << "every list let its reference go";

    index.DeleteAllValues();
    CItemVersionRef again = NewKey(6, 2);
    EXPECT_EQ(1, index.Add(41, again.Get()));
    EXPECT_EQ(1, index.Remove(again.Get()));
    EXPECT_TRUE(index.GetDaysOf(6).empty());
    EXPECT_EQ(1, other->GetRefCount());
}

// What a removal finds by the range of its id's days, whether the range is shorter than the index's
// lists (the days looked up) or longer (the lists walked): a weekly series of ten years among a
// crowded day of 600 keys, record ids at the ends of their range, day 0 and a day far on, and a day
// a key of the same id was added to twice; the other keys stay where they were.
TEST(DayIndexTest, RemovalsByTheRangeOfTheIdsDays)
{
    const long kHighest = 0x7FFFFFFF;
    CDayIndex index;
    CItemVersionRef weekly = NewKey(kHighest), single = NewKey(1), edges = NewKey(77), twice = NewKey(78);
    std::vector<CItemVersionRef> crowd;
    const DWORD kFirst = 40000;
    CList<DWORD, DWORD> days;
    for (DWORD nDay = kFirst; nDay < kFirst + 3650; nDay += 7)
        days.AddTail(nDay);
    POSITION pos = days.GetHeadPosition();
    EXPECT_EQ((int)days.GetCount(), index.AddDays(days, pos, 100000, weekly.Get()));
    for (long i = 0; i < 600; ++i) {
        crowd.push_back(NewKey(1000 + i));
        ASSERT_EQ(1, index.Add(kFirst + 7, crowd.back().Get()));
    }
    EXPECT_EQ(1, index.Add(kFirst + 7, single.Get()));
    EXPECT_EQ(1, index.Add(0, edges.Get()));
    EXPECT_EQ(1, index.Add(200000, edges.Get()));
    EXPECT_EQ(1, index.Add(kFirst + 14, twice.Get()));
    EXPECT_EQ(1, index.Add(kFirst + 14, twice.Get()));
    EXPECT_EQ(1, index.Add(kFirst + 21, twice.Get()));
    EXPECT_EQ(602, index.GetDayCount(kFirst + 7));

    // The single's range is one day; the series' 3,644 days are more than the index's lists.
    EXPECT_EQ(1, index.Remove(single.Get()));
    EXPECT_EQ(601, index.GetDayCount(kFirst + 7));
    EXPECT_EQ(1, index.Remove(weekly.Get()));
    EXPECT_TRUE(index.GetDaysOf(kHighest).empty());
    EXPECT_EQ(1, weekly->GetRefCount()) << "every list let its reference go";
    EXPECT_EQ(600, index.GetDayCount(kFirst + 7));
    EXPECT_EQ(0, index.GetDayCount(kFirst));
    // Day 0 to 200,000: the lists are walked.
    EXPECT_EQ(1, index.Remove(edges.Get()));
    EXPECT_TRUE(index.GetDaysOf(77).empty());
    // The first of each day goes; the day it was added to twice keeps one, and a second removal
    // takes it.
    EXPECT_EQ(1, index.Remove(twice.Get()));
    EXPECT_EQ((std::vector<long>{(long)kFirst + 14}), index.GetDaysOf(78));
    EXPECT_EQ(1, index.Remove(NewKey(78, 5).Get()));
    EXPECT_TRUE(index.GetDaysOf(78).empty());
    EXPECT_EQ(0, index.Remove(twice.Get()));
    // The crowd is untouched, in its order.
    const std::vector<CItemVersionRef> left = index.GetDayKeys(kFirst + 7);
    ASSERT_EQ(600u, left.size());
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(1000 + (long)i, left[i]->GetRecordId());
    for (const CItemVersionRef& key : crowd)
        EXPECT_EQ(1, index.Remove(key.Get())) << key->GetRecordId();
    EXPECT_EQ(0, index.GetDayCount(kFirst + 7));
}

// Several series spread together: every day's list gets the keys of that day in the order of the
// series (after what was there), whatever the holds; a retired key and an empty series add
// nothing; a removal reaches every day; a set stop flag adds nothing.
TEST(DayIndexTest, SeriesSpreadTogetherAsOneAfterTheOther)
{
    struct Case {
        long nPerHold;
    };
    for (const Case& c : {Case{1}, Case{3}, Case{1024}}) {
        CDayIndex index;
        CItemVersionRef earlier = NewKey(9), a = NewKey(1), b = NewKey(2), gone = NewKey(3), none = NewKey(4);
        ASSERT_EQ(1, index.Add(20, earlier.Get()));
        gone->Retire();
        CDayIndex::SpreadMemory memory;
        // Days in any order, one far off; b shares days 20 and 22 with a.
        memory.days = {{22, 20, 21, 500}, {20, 22, 23}, {20, 21}, {}};
        const std::vector<CItemVersion*> keys{a.Get(), b.Get(), gone.Get(), none.Get()};
        EXPECT_EQ(7, index.AddKeysDays(keys, memory, c.nPerHold, NULL)) << c.nPerHold;
        auto ids = [&](long nDay) {
            std::vector<long> result;
            for (const CItemVersionRef& key : index.GetDayKeys(nDay))
                result.push_back(key->GetRecordId());
            return result;
        };
        EXPECT_EQ((std::vector<long>{9, 1, 2}), ids(20)) << c.nPerHold;
        EXPECT_EQ((std::vector<long>{1}), ids(21)) << c.nPerHold;
        EXPECT_EQ((std::vector<long>{1, 2}), ids(22)) << c.nPerHold;
        EXPECT_EQ((std::vector<long>{2}), ids(23)) << c.nPerHold;
        EXPECT_EQ((std::vector<long>{1}), ids(500)) << c.nPerHold;
        EXPECT_TRUE(index.GetDaysOf(3).empty());
        EXPECT_EQ((std::vector<long>{20, 21, 22, 500}), index.GetDaysOf(1));

        EXPECT_EQ(1, index.Remove(a.Get()));
        EXPECT_TRUE(index.GetDaysOf(1).empty()) << c.nPerHold;
        EXPECT_EQ(1, a->GetRefCount()) << "every list let its reference go";
        EXPECT_EQ((std::vector<long>{20, 22, 23}), index.GetDaysOf(2));
    }

    CDayIndex index;
    CItemVersionRef key = NewKey(1);
    CDayIndex::SpreadMemory memory;
    memory.days = {{1, 2, 3}};
    const volatile LONG bStop = 1;
    EXPECT_EQ(0, index.AddKeysDays({key.Get()}, memory, 1024, &bStop));
    EXPECT_EQ(0, index.GetCount());
}

// Readers take copies of day lists and of the map while writers replace keys and empty the
// collections, as reloads do; the keys a reader holds stay valid, the stable entries are always
// there, and when all is done every key is back to the test's reference only.
TEST(DayIndexTest, ReadersWhileWritersReplaceAndEmpty)
{
    CDayIndex index;
    CItemMap map;
    const int kStable = 20, kChurned = 30;
    std::vector<CItemVersionRef> stable;
    for (int i = 0; i < kStable; ++i) {
        stable.push_back(NewKey(1000 + i));
        stable.back()->AddRef();
        map.Add(stable.back().Get());
        index.Add(7, stable.back().Get());
    }
    std::atomic<bool> done{false};
    std::atomic<int> incomplete{0}, walks{0};
    auto reader = [&] {
        while (!done) {
            int nStable = 0;
            for (const CItemVersionRef& key : index.GetDayKeys(7))
                if (key->GetRecordId() >= 1000)
                    ++nStable;
            if (nStable != kStable)
                ++incomplete;
            nStable = 0;
            for (const CItemVersionRef& key : map.GetKeys())
                if (key->GetRecordId() >= 1000)
                    ++nStable;
            if (nStable != kStable)
                ++incomplete;
            ++walks;
        }
    };
    std::thread readers[] = {std::thread(reader), std::thread(reader)};
    std::thread writer([&] {
        const DWORD dwStart = GetTickCount();
        for (int round = 0; GetTickCount() - dwStart < 2000; ++round) {
            for (long nId = 1; nId <= kChurned; ++nId) {
                if (CItemVersionRef old = map.Find(nId)) {
                    index.Remove(old.Get());
                    map.RemoveKeyAndDelete((DWORD)nId);
                }
                CItemVersionRef key = NewKey(nId, (short)(round % 9999));
                key->AddRef();
                map.Add(key.Get());
                for (long nDay = 5; nDay <= 9; ++nDay)
                    index.Add(nDay, key.Get());
            }
        }
        done = true;
    });
    writer.join();
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(0, incomplete.load());
    EXPECT_GT(walks.load(), 2);
    EXPECT_EQ(kStable + kChurned, index.GetDayCount(7));
    for (long nId = 1; nId <= kChurned; ++nId)
        EXPECT_EQ((std::vector<long>{5, 6, 7, 8, 9}), index.GetDaysOf(nId)) << nId;
    index.DeleteAllValues();
    map.DeleteAllValues();
    for (const CItemVersionRef& key : stable)
        EXPECT_EQ(1, key->GetRefCount());
}
