// Recurrence expansion: each kind of pattern on the cases that decide its rules (list order, the
// range and its clamps, the first candidate, month ends and leap days, intervals below 1, values
// no occurrence can be made of). The regular patterns are compared with python3-dateutil's rrule
// over 1900-2099 by RecurrenceInteropTest.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CDataSerienTermin.h"
#include "DaySerials.h"
#include "Recurrence.h"

namespace {

using datatest::Day;
const auto Text = datatest::DayText;

// A pattern from the start to the end (no end flags).
CDataSerienTermin Pattern(LONG nType, const char* pszStart, const char* pszEnd)
{
    // Both end flags are cleared so that the given end date counts; either flag would replace it.
    // Values the builders below do not set keep what the constructor gave them.
    CDataSerienTermin p;
    p.m_nType = nType;
    p.m_nPatternStart = Day(pszStart);
    p.m_nPatternEnd = Day(pszEnd);
    p.m_bNoEnd = FALSE;
    p.m_bDefaultEnd = FALSE;
    return p;
}

CDataSerienTermin Daily(const char* pszStart, const char* pszEnd, int nInterval)
{
    CDataSerienTermin p = Pattern(CDataSerienTermin::daily, pszStart, pszEnd);
    // The field has 16 bits, so a caller can pass 0xFFFF to store the bit pattern of -1.
    p.m_nDailyInterval = (WORD)nInterval;
    return p;
}

CDataSerienTermin WorkingDays(const char* pszStart, const char* pszEnd)
{
    CDataSerienTermin p = Pattern(CDataSerienTermin::daily, pszStart, pszEnd);
    // Working days are a variant of the daily type, not a weekly pattern; the interval is left at
    // its default.
    p.m_bEveryWorkday = TRUE;
    return p;
}

// Weekdays as letters of "SMTWTFS" positions: "0101000" is Monday and Wednesday.
CDataSerienTermin Weekly(const char* pszStart, const char* pszEnd, int nInterval, const char* pszDays)
{
    // Reads exactly seven characters, so pszDays must not be shorter. These flags count from 0 for
    // Sunday, while the weekday number of the monthly and yearly patterns counts from 1 for
    // Sunday.
    CDataSerienTermin p = Pattern(CDataSerienTermin::weekly, pszStart, pszEnd);
    p.m_nWeeklyInterval = (WORD)nInterval;
    for (int i = 0; i < 7; ++i)
        p.m_bWeekdays[i] = pszDays[i] == '1';
    return p;
}

CDataSerienTermin MonthlyByDay(const char* pszStart, const char* pszEnd, int nInterval, int nDay)
{
    CDataSerienTermin p = Pattern(CDataSerienTermin::monthly, pszStart, pszEnd);
    p.m_bMonthlyByDay = TRUE;
    p.m_nMonthlyInterval = (WORD)nInterval;
    p.m_nDayOfMonth = (WORD)nDay;
    return p;
}

// The instance runs from 1 to 5, and 5 means the last such weekday even in a month that has only
// four. Weekday 2 is Monday and 6 is Friday.
CDataSerienTermin MonthlyByWeekday(const char* pszStart, const char* pszEnd, int nInterval, int nInstance, int nWeekday)
{
    CDataSerienTermin p = Pattern(CDataSerienTermin::monthly, pszStart, pszEnd);
    p.m_bMonthlyByDay = FALSE;
    p.m_nMonthlyInterval = (WORD)nInterval;
    p.m_nInstance = (WORD)nInstance;
    p.m_nWeekday = (WORD)nWeekday;
    return p;
}

CDataSerienTermin YearlyByDate(const char* pszStart, const char* pszEnd, int nMonth, int nDay)
{
    CDataSerienTermin p = Pattern(CDataSerienTermin::yearly, pszStart, pszEnd);
    p.m_bYearlyByDate = TRUE;
    p.m_nMonth = (WORD)nMonth;
    // Monthly and yearly patterns share this field, as they share the instance and the weekday;
    // the type and the by-day or by-date flag decide which of them are used.
    p.m_nDayOfMonth = (WORD)nDay;
    return p;
}

CDataSerienTermin YearlyByWeekday(const char* pszStart, const char* pszEnd, int nMonth, int nInstance, int nWeekday)
{
    CDataSerienTermin p = Pattern(CDataSerienTermin::yearly, pszStart, pszEnd);
    p.m_bYearlyByDate = FALSE;
    p.m_nMonth = (WORD)nMonth;
    p.m_nInstance = (WORD)nInstance;
    p.m_nWeekday = (WORD)nWeekday;
    return p;
}

// Takes its pattern by value, so it can wrap any of the builders above. The end date stays in the
// pattern but no longer counts, even when it lies before the start.
CDataSerienTermin WithoutEnd(CDataSerienTermin p)
{
    p.m_bNoEnd = TRUE;
    return p;
}

CDataSerienTermin WithDefaultEnd(CDataSerienTermin p)
{
    // The end date is ignored here too; the range then ends ten years after the start.
    p.m_bDefaultEnd = TRUE;
    return p;
}

struct Expansion {
    int nResult;
    std::vector<std::string> days; // in list order
    std::string first;
};

Expansion Expand(const CDataSerienTermin& pattern)
{
    CList<DWORD, DWORD> days(100);
    days.AddTail(4711); // the expansion empties the list first
    // Starts at a value no expansion should give, so a call that fails to set the first occurrence
    // is noticed.
    long nFirst = -1;
    Expansion e;
    e.nResult = ExpandRecurrence(pattern, days, nFirst);
    for (POSITION pos = days.GetHeadPosition(); pos != NULL;)
        e.days.push_back(Text((long)days.GetNext(pos)));
    e.first = Text(nFirst);
    return e;
}

struct Case {
    const char* name;
    CDataSerienTermin pattern;
    std::vector<std::string> days;
    // The smallest day, which need not be the head of the list, or kNone when there are no days.
    const char* first;
};

// The expansion that lists only its first days, at a limit: the count and the smallest day of the
// whole expansion, the list its first days.
struct LimitedExpansion {
    int nResult;
    std::vector<std::string> days;
    std::string first;
    long nCount;
};

// The limit shortens only the list; the count and the first occurrence still describe the whole
// expansion.
LimitedExpansion ExpandListing(const CDataSerienTermin& pattern, long nMaxListed)
{
    CList<DWORD, DWORD> days(100);
    days.AddTail(4711);
    long nFirst = -1, nCount = -1;
    LimitedExpansion e;
    e.nResult = ExpandRecurrence(pattern, days, nFirst, nMaxListed, nCount);
    for (POSITION pos = days.GetHeadPosition(); pos != NULL;)
        e.days.push_back(Text((long)days.GetNext(pos)));
    e.first = Text(nFirst);
    e.nCount = nCount;
    return e;
}

// Runs each pattern through the list, the vector and the limited form, which must agree. A new
// case added to a table below is therefore covered in all three.
void CheckCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Expansion e = Expand(c.pattern);
        // An expansion without any day also succeeds with 1, so patterns that must fail with 0
        // cannot be checked through this helper.
        EXPECT_EQ(1, e.nResult);
        EXPECT_EQ(c.days, e.days);
        EXPECT_EQ(c.first, e.first);
        // Into a vector (emptied first): the same days in the same order.
        std::vector<DWORD> vectorDays{4711};
        long nVectorFirst = -1;
        EXPECT_EQ(1, ExpandRecurrence(c.pattern, vectorDays, nVectorFirst));
        std::vector<std::string> vectorTexts;
        for (DWORD nDay : vectorDays)
            vectorTexts.push_back(Text((long)nDay));
        EXPECT_EQ(c.days, vectorTexts);
        EXPECT_EQ(c.first, Text(nVectorFirst));
        // Listed up to a limit: below, at and above the number of days, and none.
        const long nDays = (long)c.days.size();
        // With seven days the limits 0, 1, 6, 7 and 8 list 0, 1, 6, 7 and 7 of them, and the count
        // is 7 each time. With no days nDays - 1 is negative and is skipped.
        for (long nLimit : {0L, 1L, nDays - 1, nDays, nDays + 1}) {
            if (nLimit < 0)
                continue;
            SCOPED_TRACE(nLimit);
            const LimitedExpansion limited = ExpandListing(c.pattern, nLimit);
            EXPECT_EQ(1, limited.nResult);
            EXPECT_EQ(nDays, limited.nCount);
            EXPECT_EQ(c.first, limited.first);
            // The listed days are the first in list order, not the earliest. For Monday and
            // Wednesday from 2003-01-01, a limit of 1 lists only 2003-01-06, although the first
            // occurrence is 2003-01-01.
            EXPECT_EQ(std::vector<std::string>(c.days.begin(), c.days.begin() + std::min(nLimit, nDays)), limited.days);
        }
    }
}

// The first occurrence reported when there is none. It lies a century after the last day of the
// range, so no real occurrence can be mistaken for it.
const char kNone[] = "2199-12-31";

} // namespace

// The list runs weekday by weekday from Sunday on, each with all its days, and is not sorted by
// date. Callers that need the earliest day must take the first occurrence, not the head of the
// list.
TEST(RecurrenceTest, ListOrderAndFirstOccurrenceOfTheWeekdayKinds)
{
    // In the first case each weekday counts its two weeks from its own first day: Monday gives the
    // 6th and 20th, Wednesday the 1st, 15th and 29th, so the two do not share a week. When working
    // days start on a working day, that day moves to the front and is not repeated under its
    // weekday.
    CheckCases({
        {"Monday and Wednesday every two weeks from a Wednesday",
         Weekly("2003-01-01", "2003-01-31", 2, "0101000"),
         {"2003-01-06", "2003-01-20", "2003-01-01", "2003-01-15", "2003-01-29"},
         "2003-01-01"},
        {"working days from a Saturday: Mondays first, the start is no working day",
         WorkingDays("2005-01-01", "2005-01-11"),
         {"2005-01-03", "2005-01-10", "2005-01-04", "2005-01-11", "2005-01-05", "2005-01-06", "2005-01-07"},
         "2005-01-03"},
        {"working days from a Wednesday: the start first, then weekday by weekday",
         WorkingDays("2005-01-05", "2005-01-11"),
         {"2005-01-05", "2005-01-10", "2005-01-11", "2005-01-06", "2005-01-07"},
         "2005-01-05"},
        {"weekly on Sunday and Saturday every week",
         Weekly("2005-01-05", "2005-01-20", 1, "1000001"),
         {"2005-01-09", "2005-01-16", "2005-01-08", "2005-01-15"},
         "2005-01-08"},
    });
}

TEST(RecurrenceTest, RangeIsClampedTo1900Through2099)
{
    // The interval of 1000 days keeps the default-end case short: the fourth day is 2013-05-18,
    // and the next would be 2016-02-12, after the end on 2015-03-01.
    CheckCases({
        {"no end: the last day is 2099-12-31", WithoutEnd(Daily("2099-12-29", "2000-01-01", 1)),
         {"2099-12-29", "2099-12-30", "2099-12-31"}, "2099-12-29"},
        {"an end after 2099 is cut", Daily("2099-12-30", "2105-06-01", 1), {"2099-12-30", "2099-12-31"}, "2099-12-30"},
        {"a start before 1900 begins on 1900-01-01", Daily("1899-12-28", "1900-01-02", 1),
         {"1900-01-01", "1900-01-02"}, "1900-01-01"},
        {"the default end is ten years after the start", WithDefaultEnd(Daily("2005-03-01", "2005-03-02", 1000)),
         {"2005-03-01", "2007-11-26", "2010-08-22", "2013-05-18"}, "2005-03-01"},
        {"a start after 2099 gives nothing", WithoutEnd(Daily("2100-01-01", "2100-01-01", 1)), {}, kNone},
    });
}

// The end is compared only with the days after the first candidate, so a series whose end precedes
// its start still gets one day, or one for each chosen weekday. The start is a hard limit, though:
// a first candidate before it is dropped, and the following one is then past the end.
TEST(RecurrenceTest, FirstCandidateIsListedEvenAfterTheEnd)
{
    // 2005-03-10 is a Thursday, so Monday's first day is the 14th and Friday's the 11th. The first
    // Monday of March is the 7th, before that start, and April's is beyond the end, which leaves
    // nothing.
    CheckCases({
        {"daily", Daily("2005-03-10", "2005-03-01", 1), {"2005-03-10"}, "2005-03-10"},
        {"weekly: the first day of each weekday", Weekly("2005-03-10", "2005-03-01", 1, "0100010"),
         {"2005-03-14", "2005-03-11"}, "2005-03-11"},
        {"monthly on a day", MonthlyByDay("2005-03-10", "2005-03-01", 1, 20), {"2005-03-20"}, "2005-03-20"},
        {"monthly on a weekday", MonthlyByWeekday("2005-03-01", "2005-02-15", 1, 1, 2), {"2005-03-07"}, "2005-03-07"},
        {"yearly on a date", YearlyByDate("2005-03-10", "2005-03-01", 3, 20), {"2005-03-20"}, "2005-03-20"},
        {"a weekday candidate before the start is not listed", MonthlyByWeekday("2005-03-10", "2005-03-01", 1, 1, 2),
         {}, kNone},
        {"a yearly candidate before the start is not listed", YearlyByDate("2005-03-10", "2005-03-01", 3, 5), {},
         kNone},
    });
}

// A day the month lacks becomes the month's last day, but the wanted day is kept: day 31 gives 28
// February and then 31 March again. For a weekday pattern whose day in the start's month or year
// has already passed, the series begins one period later.
TEST(RecurrenceTest, MonthEndsAndLeapDays)
{
    // Day 30 from 31 January is the special case. January's 30th has passed and February has none,
    // so the series begins on 30 March, yet February 2006 later gets its 28th. Similarly, 29
    // February is kept only if the series starts with it; in each following year, 2008 included,
    // the day is the 28th.
    CheckCases({
        {"day 31 from 31 January: the day comes back whenever the month has it",
         MonthlyByDay("2005-01-31", "2005-05-31", 1, 31),
         {"2005-01-31", "2005-02-28", "2005-03-31", "2005-04-30", "2005-05-31"},
         "2005-01-31"},
        {"day 31 in a leap year", MonthlyByDay("2004-01-31", "2004-03-31", 1, 31),
         {"2004-01-31", "2004-02-29", "2004-03-31"}, "2004-01-31"},
        {"day 31 from 10 April: the month's last day, not nothing", MonthlyByDay("2005-04-10", "2005-06-30", 1, 31),
         {"2005-04-30", "2005-05-31", "2005-06-30"}, "2005-04-30"},
        {"day 30 from 31 January: the next month that has a 30th, then every month",
         MonthlyByDay("2005-01-31", "2006-03-31", 1, 30),
         {"2005-03-30", "2005-04-30", "2005-05-30", "2005-06-30", "2005-07-30", "2005-08-30", "2005-09-30",
          "2005-10-30", "2005-11-30", "2005-12-30", "2006-01-30", "2006-02-28", "2006-03-30"},
         "2005-03-30"},
        {"day 31 from 2 February of a leap year: the month's last day", MonthlyByDay("2004-02-02", "2004-04-30", 1, 31),
         {"2004-02-29", "2004-03-31", "2004-04-30"}, "2004-02-29"},
        {"day 15 from the 20th: the 15th of the next month", MonthlyByDay("2005-01-20", "2005-04-01", 1, 15),
         {"2005-02-15", "2005-03-15"}, "2005-02-15"},
        {"day 10 every three months", MonthlyByDay("2005-01-05", "2005-12-31", 3, 10),
         {"2005-01-10", "2005-04-10", "2005-07-10", "2005-10-10"}, "2005-01-10"},
        {"the last Friday of every month", MonthlyByWeekday("2005-01-01", "2005-04-30", 1, 5, 6),
         {"2005-01-28", "2005-02-25", "2005-03-25", "2005-04-29"}, "2005-01-28"},
        {"the first Monday, before the start in the start's month", MonthlyByWeekday("2005-01-05", "2005-03-31", 1, 1, 2),
         {"2005-02-07", "2005-03-07"}, "2005-02-07"},
        {"29 February from a leap year: 28 February in every later year", YearlyByDate("2004-02-29", "2009-12-31", 2, 29),
         {"2004-02-29", "2005-02-28", "2006-02-28", "2007-02-28", "2008-02-28", "2009-02-28"},
         "2004-02-29"},
        {"29 February from a common year: 28 February, also in leap years",
         YearlyByDate("2005-01-01", "2008-12-31", 2, 29), {"2005-02-28", "2006-02-28", "2007-02-28", "2008-02-28"},
         "2005-02-28"},
        {"29 February from after it in a leap year", YearlyByDate("2004-03-01", "2006-12-31", 2, 29),
         {"2005-02-28", "2006-02-28"}, "2005-02-28"},
        {"31 April is 30 April", YearlyByDate("2005-01-01", "2006-12-31", 4, 31), {"2005-04-30", "2006-04-30"},
         "2005-04-30"},
        {"the last Monday of May", YearlyByWeekday("2005-01-01", "2007-12-31", 5, 5, 2),
         {"2005-05-30", "2006-05-29", "2007-05-28"}, "2005-05-30"},
        {"the second Sunday of May, after the start in the start's year",
         YearlyByWeekday("2005-05-09", "2007-12-31", 5, 2, 1), {"2006-05-14", "2007-05-13"}, "2006-05-14"},
    });
}

TEST(RecurrenceTest, IntervalsBelowOneGiveTheFirstOccurrenceOnly)
{
    // With interval 0 the search for the first occurrence still moves on by a month: the first
    // Monday of March 2005 is the 7th, before the start on the 10th, so 4 April is found. Only the
    // steps after that are left out.
    CheckCases({
        {"daily", Daily("2005-03-01", "2005-03-31", 0), {"2005-03-01"}, "2005-03-01"},
        {"daily, a negative interval", Daily("2005-03-01", "2005-03-31", 0xFFFF), {"2005-03-01"}, "2005-03-01"},
        {"weekly: each weekday once", Weekly("2005-03-01", "2005-12-31", 0, "0100100"),
         {"2005-03-07", "2005-03-03"}, "2005-03-03"},
        {"monthly on a day", MonthlyByDay("2005-03-01", "2005-12-31", 0, 5), {"2005-03-05"}, "2005-03-05"},
        {"monthly on a weekday", MonthlyByWeekday("2005-03-10", "2005-12-31", 0, 1, 2), {"2005-04-04"}, "2005-04-04"},
    });
}

// The accepted ranges are 1 to 31 for the day, 1 to 5 for the instance, 1 to 7 for the weekday and
// 1 to 12 for the month. The day is checked against 31, not against the month's length, which is
// why 31 April above is still moved to the 30th.
TEST(RecurrenceTest, ValuesNoOccurrenceCanBeMadeOfGiveNone)
{
    // Each of these would have walked or stepped for ever, or formed no date: the expansion ends
    // with no occurrence and succeeds, so the entry is still registered.
    CheckCases({
        {"monthly on day 0", MonthlyByDay("2005-03-01", "2005-12-31", 1, 0), {}, kNone},
        {"monthly on day 32", MonthlyByDay("2005-03-01", "2005-12-31", 1, 32), {}, kNone},
        {"monthly on a 16-bit negative day", MonthlyByDay("2005-03-01", "2005-12-31", 1, 0xFFFF), {}, kNone},
        {"monthly instance 0", MonthlyByWeekday("2005-03-01", "2005-12-31", 1, 0, 2), {}, kNone},
        {"monthly instance 6", MonthlyByWeekday("2005-03-01", "2005-12-31", 1, 6, 2), {}, kNone},
        {"monthly weekday 0", MonthlyByWeekday("2005-03-01", "2005-12-31", 1, 1, 0), {}, kNone},
        {"monthly weekday 8", MonthlyByWeekday("2005-03-01", "2005-12-31", 1, 1, 8), {}, kNone},
        {"yearly month 0", YearlyByDate("2005-03-01", "2007-12-31", 0, 1), {}, kNone},
        {"yearly month 13", YearlyByDate("2005-03-01", "2007-12-31", 13, 1), {}, kNone},
        {"yearly day 0", YearlyByDate("2005-03-01", "2007-12-31", 6, 0), {}, kNone},
        {"yearly on weekday 9", YearlyByWeekday("2005-03-01", "2007-12-31", 6, 1, 9), {}, kNone},
        {"weekly without a weekday", Weekly("2005-03-01", "2005-12-31", 1, "0000000"), {}, kNone},
    });
}

// An unknown type is an error with result 0, unlike a known type with unusable values, which
// succeeds with no days. The outputs are set all the same: the list loses its old entry and the
// first occurrence says none.
TEST(RecurrenceTest, UnknownTypeFails)
{
    for (LONG nType : {4L, -1L, 100L}) {
        SCOPED_TRACE(nType);
        // The pattern is a valid daily one apart from its type, so nothing else can be the cause
        // of the failure.
        CDataSerienTermin p = Daily("2005-03-01", "2005-03-31", 1);
        p.m_nType = nType;
        const Expansion e = Expand(p);
        EXPECT_EQ(0, e.nResult);
        EXPECT_TRUE(e.days.empty());
        EXPECT_EQ(kNone, e.first);
        // 0 is itself a valid day, 1900-01-01, so a failing call that left it untouched would look
        // like a result.
        long nFirst = 0;
        EXPECT_EQ(0, GetFirstOccurrence(p, nFirst));
        EXPECT_EQ(kNone, Text(nFirst));
    }
}

TEST(RecurrenceTest, GetFirstOccurrenceGivesTheSmallestDay)
{
    // The first pattern would give 2003-01-06 if the head of the list were taken instead of the
    // smallest day.
    const struct {
        CDataSerienTermin pattern;
        const char* first;
    } cases[] = {
        {Weekly("2003-01-01", "2003-01-31", 2, "0101000"), "2003-01-01"},
        {WorkingDays("2005-01-01", "2005-12-31"), "2005-01-03"},
        {MonthlyByDay("2005-01-20", "2005-04-01", 1, 15), "2005-02-15"},
        {WithoutEnd(YearlyByWeekday("2005-01-01", "2005-01-01", 5, 5, 2)), "2005-05-30"},
    };
    for (const auto& c : cases) {
        long nFirst = 0;
        EXPECT_EQ(1, GetFirstOccurrence(c.pattern, nFirst));
        EXPECT_EQ(c.first, Text(nFirst));
    }
}

TEST(RecurrenceTest, LongSeriesEndOnTheLastDayOfTheRange)
{
    // A daily series over the whole range: every day once, in order.
    const Expansion e = Expand(WithoutEnd(Daily("1900-01-01", "1900-01-01", 1)));
    // Day numbers start at 0 for 1900-01-01, so the last number plus one is the count of days,
    // 73049. Asserted, because front and back must not be called on an empty vector.
    ASSERT_EQ((size_t)(Day("2099-12-31") + 1), e.days.size());
    EXPECT_EQ("1900-01-01", e.days.front());
    EXPECT_EQ("2099-12-31", e.days.back());
    // Counted without its days: the loading thread's way with a long series.
    const LimitedExpansion counted = ExpandListing(WithoutEnd(WorkingDays("2005-01-05", "2005-01-05")), 201);
    EXPECT_EQ(201u, counted.days.size());
    EXPECT_EQ("2005-01-05", counted.first);
    // The full expansion serves as the reference, so the count is checked without a fixed number
    // that would have to be worked out by hand.
    EXPECT_EQ((long)Expand(WithoutEnd(WorkingDays("2005-01-05", "2005-01-05"))).days.size(), counted.nCount);
}
