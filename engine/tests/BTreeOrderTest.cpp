// The depth of trees grown by the orders in which a program adds and deletes keys. A new row is
// saved as an append (the blank row's key is added) and a write (the blank key is deleted and the
// row's key added), so every save deletes a key at the left end while the row's keys arrive at the
// right end, at the left end, among equal keys or anywhere. Each order runs with the smallest
// pages (key size 226 and the largest key, 330: two keys a page) and with pages of 50 keys. After
// every run of saves the file read by the layout's rules (not through the engine) holds the
// model's keys in order with every leaf at one depth, a depth that a tree of that many keys needs
// (so that no path outgrows what any station can follow), and the engine's walks and finds agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BTree.h"
#include "BoxObj.h"
#include "Job.h"
#include "NtxTestKit.h"
#include "vlDB07.h"

using namespace ntxtest;

namespace {

enum class Order { Ascending, Descending, Equal, Shuffled, Window, DeleteFromLeft, DeleteFromRight };

struct OrderCase {
    const char* what;
    Order order;
    unsigned keySize;
    int rows;
    bool blankFirst;   // each row saved as an append of a blank row, then a write of its key
};

// The key of row i (1 .. rows) in the case's order.
std::string RowKey(const OrderCase& c, int i, const std::vector<int>& shuffled)
{
    int k = i;
    if (c.order == Order::Descending)
        k = c.rows + 1 - i;
    else if (c.order == Order::Shuffled)
        k = shuffled[(size_t)i - 1];
    else if (c.order == Order::Equal)
        k = 0;
    // As the program's composite key: a user, a day and a time, then a long tail.
    std::string text = "ANNA " + std::to_string(20250000 + k);
    if (c.keySize > 100)
        text = Padded(text, 100) + std::string(c.keySize - 101, (char)('a' + k % 26)) + "z";
    return Padded(text, c.keySize);
}

class BTreeOrder : public IndexTest {
protected:
    void Run(const OrderCase& c);

    std::vector<Entry> Walk(unsigned keySize, bool forward)
    {
        std::vector<Entry> walk;
        if (!(forward ? _ntx_first(Slot()) : _ntx_last(Slot())))
            return walk;
        for (const uint8_t* e = _ntx_current_key(Slot()); e; e = _ntx_current_key(Slot())) {
            walk.push_back({std::string((const char*)e + 8, keySize), tabletest::Get32(std::string((const char*)e, 8), 4)});
            if (_ntx_step(Slot(), forward ? 1 : -1) != (forward ? 1 : -1))
                break;
        }
        if (!forward)
            walk = std::vector<Entry>(walk.rbegin(), walk.rend());
        return walk;
    }

    void Check(const OrderCase& c, const std::set<Entry>& model, const std::string& where)
    {
        const std::vector<Entry> expected(model.begin(), model.end());
        const Scan scan = ScanIndex(Commit());
        ASSERT_EQ("", scan.error) << where;
        ASSERT_EQ(expected, scan.entries) << where;
        EXPECT_EQ(scan.depth, scan.shallowest) << where << ": every leaf at one depth, " << scan.shape.substr(0, 400);
        // A tree of d levels whose pages below the root hold a key at least has 2^(d-1) keys.
        EXPECT_LE(1ull << (scan.depth - 1), std::max<size_t>(model.size(), 1)) << where << ": depth " << scan.depth;
        EXPECT_LE(scan.depth, 20) << where;
        ASSERT_EQ(expected, Walk(c.keySize, true)) << where << ": forward walk";
        ASSERT_EQ(expected, Walk(c.keySize, false)) << where << ": backward walk";
        for (size_t i = 0; i < expected.size(); i += 1 + expected.size() / 16)
            ASSERT_EQ(0, _ntx_find_recno(Slot(), expected[i].key.c_str(), (int32_t)expected[i].recno))
                << where << ": find " << expected[i];
    }
};

void BTreeOrder::Run(const OrderCase& c)
{
    ASSERT_TRUE(Open(EmptyIndex(c.keySize)));
    std::vector<int> shuffled(c.rows);
    for (int i = 0; i < c.rows; ++i)
        shuffled[(size_t)i] = i + 1;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20251101));
    const std::string blank = Padded("", c.keySize);
    std::set<Entry> model;
    auto add = [&](const std::string& key, int recno, const std::string& where) {
        ASSERT_TRUE(_ntx_add_counted(Slot(), key.c_str(), recno)) << where << ": add, error " << TakeError();
        ASSERT_EQ(0u, TakeError()) << where;
        model.insert({key, (uint32_t)recno});
    };
    auto remove = [&](const std::string& key, int recno, const std::string& where) {
        ASSERT_TRUE(_ntx_delete(Slot(), key.c_str(), recno)) << where << ": delete, error " << TakeError();
        ASSERT_EQ(0u, TakeError()) << where;
        model.erase({key, (uint32_t)recno});
    };
    const int window = 40;
    for (int i = 1; i <= c.rows; ++i) {
        const std::string where = std::string(c.what) + ", row " + std::to_string(i);
        if (c.blankFirst) {
            add(blank, i, where + " (append)");
            if (HasFatalFailure())
                return;
            remove(blank, i, where + " (write)");
            if (HasFatalFailure())
                return;
        }
        add(RowKey(c, i, shuffled), i, where);
        if (HasFatalFailure())
            return;
        if (c.order == Order::Window && i > window) {
            remove(RowKey(c, i - window, shuffled), i - window, where + " (oldest)");
            if (HasFatalFailure())
                return;
        }
        if (i % 97 == 0) {
            Check(c, model, where);
            if (HasFatalFailure())
                return;
            if (i % 3 == 0)
                _ntx_drop_pages(Slot());   // as when another station changed the index
        }
    }
    Check(c, model, std::string(c.what) + ", all rows");
    if (HasFatalFailure())
        return;
    // Then every row goes: from the left end, from the right end, or every other one first.
    if (c.order == Order::DeleteFromLeft || c.order == Order::DeleteFromRight) {
        std::vector<Entry> all(model.begin(), model.end());
        if (c.order == Order::DeleteFromRight)
            std::reverse(all.begin(), all.end());
        std::stable_partition(all.begin(), all.end(), [&](const Entry& e) { return e.recno % 2 == 0; });
        for (size_t n = 0; n < all.size(); ++n) {
            const std::string where = std::string(c.what) + ", delete " + std::to_string(n + 1);
            remove(all[n].key, (int)all[n].recno, where);
            if (HasFatalFailure())
                return;
            if (n % 89 == 0) {
                Check(c, model, where);
                if (HasFatalFailure())
                    return;
            }
        }
        Check(c, model, std::string(c.what) + ", all deleted");
    }
}

} // namespace

TEST_F(BTreeOrder, EveryOrderKeepsEveryLeafAtOneDepth)
{
    const OrderCase cases[] = {
        {"saves at the right end, two keys a page", Order::Ascending, 226, 600, true},
        {"saves at the left end, two keys a page", Order::Descending, 226, 600, true},
        {"saves of equal keys, two keys a page", Order::Equal, 226, 600, true},
        {"saves in no order, two keys a page", Order::Shuffled, 226, 600, true},
        {"saves at the right end, the oldest deleted, two keys a page", Order::Window, 226, 600, true},
        {"saves at the right end, keys of the largest size", Order::Ascending, 330, 600, true},
        {"saves of equal keys of the largest size", Order::Equal, 330, 400, true},
        {"saves at the right end, 50 keys a page", Order::Ascending, 10, 6000, true},
        {"saves at the left end, 50 keys a page", Order::Descending, 10, 3000, true},
        {"saves of equal keys, 50 keys a page", Order::Equal, 10, 3000, true},
        {"adds at the right end, then deletes from the left end", Order::DeleteFromLeft, 226, 500, false},
        {"adds at the right end, then deletes from the right end", Order::DeleteFromRight, 226, 500, false},
        {"adds at the right end, then deletes from the left end, 50 keys a page", Order::DeleteFromLeft, 10, 3000, false},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        Run(c);
        if (HasFatalFailure())
            return;
    }
}
