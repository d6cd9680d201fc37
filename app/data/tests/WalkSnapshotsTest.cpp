// The snapshots of walks: walks over an unchanged collection share one snapshot, the open walks
// stay bounded, and every walk gives the items it began with.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "CWalkSnapshots.h"

namespace {

std::vector<DWORD> Items(size_t n)
{
    std::vector<DWORD> items(n);
    std::iota(items.begin(), items.end(), 1);
    return items;
}

// A script reading a collection backwards begins a walk per item over the same keys and steps it
// to its index: one snapshot is held for all of them, and each walk gives its item.
TEST(WalkSnapshotsTest, WalksOverTheSameItemsShareOneSnapshot)
{
    const size_t n = 10000;
    CWalkSnapshots<DWORD> walks;
    std::vector<POSITION> left;
    for (size_t i = 0; i < 600; ++i) {
        POSITION pos = walks.Begin(Items(n));
        DWORD item = 0;
        for (size_t k = 0; k <= i; ++k)
            ASSERT_TRUE(walks.Next(pos, item, [&] { return Items(n); }));
        EXPECT_EQ(i + 1, item);
        left.push_back(pos);
    }
    EXPECT_LE(walks.GetOpenCount(), 16u);
    EXPECT_EQ(n, walks.GetHeldItemCount());
    // a walk whose snapshot went on with the refill at its index
    DWORD item = 0;
    ASSERT_TRUE(walks.Next(left[3], item, [&] { return Items(n); }));
    EXPECT_EQ(5u, item);
}

// Walks over changing items (a removal after each, as RemoveAll restarts its walk) keep at most
// kMaxWalks snapshots; a walk begun before the changes still gives its own items in order.
TEST(WalkSnapshotsTest, WalksOverChangingItemsStayBounded)
{
    const size_t n = 5000;
    CWalkSnapshots<DWORD> walks;
    POSITION first = walks.Begin(Items(n));
    DWORD item = 0;
    ASSERT_TRUE(walks.Next(first, item, nullptr));
    ASSERT_EQ(1u, item);
    const std::vector<DWORD> all = Items(n);
    for (size_t i = 1; i < 1000; ++i) {
        std::vector<DWORD> fewer(all.begin() + (ptrdiff_t)i, all.end());
        POSITION pos = walks.Begin(fewer);
        ASSERT_TRUE(walks.Next(pos, item, nullptr));
        EXPECT_EQ(i + 1, item);
    }
    // a few walks' copies at most, whatever the count of walks begun
    EXPECT_LE(walks.GetOpenCount(), 16u);
    EXPECT_LE(walks.GetHeldItemCount(), n * 16);
    // the first walk's snapshot went: its next step refills and goes on at its index
    ASSERT_TRUE(walks.Next(first, item, [&] { return Items(n); }));
    EXPECT_EQ(2u, item);
}

// Two walks sharing a snapshot: one ending leaves the other whole.
TEST(WalkSnapshotsTest, AWalkEndingLeavesTheSharedSnapshotToTheOther)
{
    CWalkSnapshots<DWORD> walks;
    POSITION a = walks.Begin(Items(3)), b = walks.Begin(Items(3));
    EXPECT_EQ(3u, walks.GetHeldItemCount());
    DWORD item = 0;
    std::vector<DWORD> seenA, seenB;
    while (walks.Next(a, item, nullptr))
        seenA.push_back(item);
    while (walks.Next(b, item, nullptr))
        seenB.push_back(item);
    EXPECT_EQ(Items(3), seenA);
    EXPECT_EQ(Items(3), seenB);
    EXPECT_EQ(0u, walks.GetOpenCount());
}

} // namespace
