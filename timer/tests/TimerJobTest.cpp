// The job's registry seen from inside: deleting an id's timers takes every sub-index of it, and a
// duplicate key registers nothing.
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

// A weekly series on several weekdays has a timer per weekday under its id; the timer of a weekday
// whose last date comes before another's ends first and leaves its sub-index free. Deleting the
// id (when the series is registered again) takes every timer of it, past such a gap.
TEST(CTimerJob, DeletionTakesEveryTimerOfTheIdPastAGap)
{
    CTimerJob job;
    ASSERT_EQ(0, job.AddTimer(FixedWithSubIndex(4711, 0, 1)));
    ASSERT_EQ(0, job.AddTimer(FixedWithSubIndex(4711, 1, 2)));
    ASSERT_EQ(0, job.AddTimer(FixedWithSubIndex(4711, 3, 3)));
    ASSERT_EQ(0, job.AddTimer(FixedWithSubIndex(815, 1, 4)));
    ASSERT_EQ(0, job.AddTimer(FixedWithSubIndex(815, 2, 5)));
    EXPECT_EQ(3, job.CountTimersOfId(4711));
    EXPECT_EQ(2, job.FirstFreeSubIndex(4711));
    EXPECT_EQ(0, job.FirstFreeSubIndex(815));

    EXPECT_EQ(0, job.DeleteTimers(4711));
    EXPECT_EQ(0, job.CountTimersOfId(4711)) << "sub-index 3 goes too, past the missing 2";
    EXPECT_EQ(0, job.DeleteTimers(815)) << "sub-index 0 is missing";
    EXPECT_EQ(0, job.CountTimersOfId(815));
    CString strDump;
    job.Dump(strDump);
    EXPECT_EQ("", std::string((LPCTSTR)strDump)) << "the dues of the deleted timers go with them";

    EXPECT_EQ(-3, job.DeleteTimers(4711));
    EXPECT_EQ(-3, job.DeleteTimers(999));
    EXPECT_EQ(0, job.GetTimerCount());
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
