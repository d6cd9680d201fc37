// The job's registry seen from inside: deleting an id's timers stops at the first missing
// sub-index, and a duplicate key registers nothing.
#include <gtest/gtest.h>

#include "CTimerJob.h"
#include "CTimerRuleFixed.h"
#include "TimerTestDates.h"

using timertest::At;

namespace {

CTimerRule* FixedWithSubIndex(long lId, int nSubIndex, int nDay)
{
    CTimerRule* pRule = new CTimerRuleFixed(lId, At(2030, 1, nDay, 12, 0), 0);
    pRule->m_strKey = CTimerRule::MakeKey(lId, nSubIndex);
    return pRule;
}

} // namespace

TEST(CTimerJob, DeletionStopsAtTheFirstMissingSubIndex)
{
    CTimerJob job;
    ASSERT_EQ(0, job.AddTimer(FixedWithSubIndex(4711, 0, 1)));
    ASSERT_EQ(0, job.AddTimer(FixedWithSubIndex(4711, 1, 2)));
    ASSERT_EQ(0, job.AddTimer(FixedWithSubIndex(4711, 3, 3)));
    ASSERT_EQ(0, job.AddTimer(FixedWithSubIndex(815, 0, 4)));
    EXPECT_EQ(3, job.CountTimersOfId(4711));

    EXPECT_EQ(0, job.DeleteTimers(4711));
    EXPECT_EQ(1, job.CountTimersOfId(4711)) << "sub-index 3 stays: 2 is missing";
    CString strDump;
    job.Dump(strDump);
    EXPECT_EQ("4711;03.01.2030;12:00\n815;04.01.2030;12:00\n", std::string((LPCTSTR)strDump))
        << "the dues of the deleted timers go with them";

    EXPECT_EQ(-3, job.DeleteTimers(4711)) << "sub-index 0 is gone, so the id has no timer";
    EXPECT_EQ(-3, job.DeleteTimers(999));
    EXPECT_EQ(2, job.GetTimerCount());
}

TEST(CTimerJob, DuplicateKeyRegistersNothing)
{
    CTimerJob job;
    EXPECT_EQ(0, job.AddTimer(FixedWithSubIndex(1, 0, 5)));
    EXPECT_EQ(-2, job.AddTimer(FixedWithSubIndex(1, 0, 6)));
    EXPECT_EQ(1, job.GetTimerCount());
    CString strDump;
    job.Dump(strDump);
    EXPECT_EQ("1;05.01.2030;12:00\n", std::string((LPCTSTR)strDump));
}

// A program's job holds a timer for every reminder of its entries: with more keys than the key
// map has buckets, every key is still found (duplicates refused, deletion of each id).
TEST(CTimerJob, EveryKeyIsFoundAmongThousands)
{
    CTimerJob job;
    const long nTimers = 3 * (long)CTimerJob::kKeyBuckets;
    for (long lId = 1; lId <= nTimers; ++lId)
        ASSERT_EQ(0, job.AddTimer(FixedWithSubIndex(lId, 0, 1 + (int)(lId % 28)))) << lId;
    for (long lId = 1; lId <= nTimers; lId += 97)
        EXPECT_EQ(-2, job.AddTimer(FixedWithSubIndex(lId, 0, 2))) << lId;
    long nDeleted = 0;
    for (long lId = 1; lId <= nTimers; lId += 3, ++nDeleted)
        ASSERT_EQ(0, job.DeleteTimers(lId)) << lId;
    EXPECT_EQ(nTimers - nDeleted, job.GetTimerCount());
    for (long lId = 1; lId <= nTimers; ++lId)
        ASSERT_EQ(lId % 3 == 1 ? 0 : 1, job.CountTimersOfId(lId)) << lId;
}
