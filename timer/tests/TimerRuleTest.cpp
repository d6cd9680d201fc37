// The timer rules: the next occurrence of each kind, the lead, the end of a series (including its
// calendar-date end test), intervals below 1, parameters no occurrence can be made of, and the
// first due of a newly added rule.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "CTimerRuleDaily.h"
#include "CTimerRuleFixed.h"
#include "CTimerRuleMonthly.h"
#include "CTimerRuleSeconds.h"
#include "CTimerRuleWeekly.h"
#include "CTimerRuleYearly.h"
#include "CTimerRuleYearlyWeekday.h"
#include "TimerTestDates.h"

using timertest::At;
using timertest::NullDate;
using timertest::Show;

namespace {

// All rules in these tests can share one id because each is built, run and deleted on its own and
// none is added to a job.
const long kId = 4711;

// One call of NextOccurrence: the time of the check and what it must give; an empty expected due
// means the series has ended.
struct Step {
    // For calendar rules this moment only decides whether the series has ended; the next date is
    // counted from the rule's own m_cur, so it may lie before this moment. A seconds rule does
    // count from it: 23:59:00 plus 90 seconds gives 00:00:30.
    COleDateTime from;
    // Compared as text with what Show gives, so it must be written as yyyy-mm-dd hh:mm:ss with the
    // seconds.
    const char* due;
    // Not the due plus the lead for every kind. The yearly rule with a lead of 60 reports 10:00
    // for a due of 09:00, while the weekly and one-shot rules with a lead report the due time
    // itself. In an ended step this field is not compared.
    const char* occurrence;
};

// The steps of a case belong together: they run in order on one rule, and each starts from the
// m_cur the step before it left. Reordering or removing a step changes what the later ones must
// expect.
struct RuleCase {
    const char* what;
    // Makes the rule only when the case runs; the caller owns the pointer it returns.
    std::function<CTimerRule*()> make;
    std::vector<Step> steps;
};

// The checks happen at the due time of the previous occurrence, as a sweep at that moment would.
const char* const kEnded = "";

// Runs the steps on a single rule without calling FirstDue, so the first step starts from the
// state the constructor left. The weekly case with a Saturday start relies on this: its first step
// already gives 16 January, one week after the Wednesday it was moved to.
void RunCase(const RuleCase& c)
{
    std::unique_ptr<CTimerRule> rule(c.make());
    for (size_t i = 0; i < c.steps.size(); i++) {
        const Step& step = c.steps[i];
        // Marker dates that no case expects. If an ended rule wrote to its due, or a successful
        // call left an output unset, the comparisons below would show it.
        COleDateTime due = At(1999, 9, 9), occurrence = At(1999, 9, 9);
        // Has to be copied before the call, since a successful NextOccurrence may move m_cur on.
        const COleDateTime curBefore = rule->m_cur;
        const BOOL bNext = rule->NextOccurrence(step.from, due, occurrence);
        // Looks at the first character and not at the pointer, so kEnded and any other empty
        // string mean the same. An ended step must leave both m_cur and the due untouched, which
        // lets a later step ask the same rule again.
        if (*step.due == '\0') {
            EXPECT_FALSE(bNext) << c.what << ", step " << i << ": the series must have ended";
            EXPECT_EQ(Show(curBefore), Show(rule->m_cur)) << c.what << ", step " << i << ": an ended rule stays";
            EXPECT_EQ("1999-09-09 00:00:00", Show(due)) << c.what << ", step " << i << ": outputs stay";
            continue;
        }
        // These expectations don't stop the test, so a wrong step still reports its due and
        // occurrence, and the following steps run from whatever state the rule is in.
        EXPECT_TRUE(bNext) << c.what << ", step " << i;
        EXPECT_EQ(step.due, Show(due)) << c.what << ", step " << i << " (due)";
        EXPECT_EQ(step.occurrence, Show(occurrence)) << c.what << ", step " << i << " (occurrence)";
    }
}

} // namespace

// Weekdays count from 1 for Sunday to 7 for Saturday, so 4 is Wednesday and 6 is Friday. Leads are
// in minutes. The interval of a working-day rule has no effect: the case passing 5 still goes from
// Thursday to Friday and then to Monday.
TEST(CTimerRule, NextOccurrenceOfEachKind)
{
    // Two kinds treat a missing day differently. Monthly on day 31 keeps the 31 and returns to it:
    // 29 February, 31 March, 30 April, 31 May. Yearly on 29 February goes on from the date it
    // reached, so it stays on 28 February even in the leap year 2012. Day 61 of the year is 1
    // March in 2008 (31 + 29 + 1) but 2 March in 2009 (31 + 28 + 2).
    const RuleCase cases[] = {
        {"daily every 3 days keeps the time",
         [] { return new CTimerRuleDaily(kId, At(2008, 12, 30, 9, 45), NullDate(), FALSE, 3, 0); },
         {{At(2008, 12, 30, 9, 45), "2009-01-02 09:45:00", "2009-01-02 09:45:00"},
          {At(2009, 1, 2, 9, 45), "2009-01-05 09:45:00", "2009-01-05 09:45:00"}}},
        {"working days: Thursday, Friday to Monday",
         [] { return new CTimerRuleDaily(kId, At(2008, 1, 17, 18, 0), NullDate(), TRUE, 5, 0); },
         {{At(2008, 1, 17, 18, 0), "2008-01-18 18:00:00", "2008-01-18 18:00:00"},
          {At(2008, 1, 18, 18, 0), "2008-01-21 18:00:00", "2008-01-21 18:00:00"}}},
        {"working days: a Saturday start goes to Monday",
         [] { return new CTimerRuleDaily(kId, At(2008, 1, 19, 9, 0), NullDate(), TRUE, 1, 0); },
         {{At(2008, 1, 19, 9, 0), "2008-01-21 09:00:00", "2008-01-21 09:00:00"}}},
        {"working days: a Sunday start goes to Monday",
         [] { return new CTimerRuleDaily(kId, At(2008, 1, 20, 9, 0), NullDate(), TRUE, 1, 0); },
         {{At(2008, 1, 20, 9, 0), "2008-01-21 09:00:00", "2008-01-21 09:00:00"}}},
        {"weekly every 2 weeks on Wednesday",
         [] { return new CTimerRuleWeekly(kId, 0, At(2008, 1, 2, 9, 0), NullDate(), 2, 4, 0); },
         {{At(2008, 1, 2, 9, 0), "2008-01-16 09:00:00", "2008-01-16 09:00:00"},
          {At(2008, 1, 16, 9, 0), "2008-01-30 09:00:00", "2008-01-30 09:00:00"}}},
        {"weekly: a Saturday start moves to the Wednesday after it",
         [] { return new CTimerRuleWeekly(kId, 0, At(2008, 1, 5, 10, 0), NullDate(), 1, 4, 0); },
         {{At(2008, 1, 9, 10, 0), "2008-01-16 10:00:00", "2008-01-16 10:00:00"}}},
        {"monthly on day 31 falls back in short months and returns",
         [] { return new CTimerRuleMonthly(kId, At(2008, 1, 31, 8, 0), NullDate(), 1, 31, 0); },
         {{At(2008, 1, 31, 8, 0), "2008-02-29 08:00:00", "2008-02-29 08:00:00"},
          {At(2008, 2, 29, 8, 0), "2008-03-31 08:00:00", "2008-03-31 08:00:00"},
          {At(2008, 3, 31, 8, 0), "2008-04-30 08:00:00", "2008-04-30 08:00:00"},
          {At(2008, 4, 30, 8, 0), "2008-05-31 08:00:00", "2008-05-31 08:00:00"}}},
        {"monthly on day 15 every 5 months across a year",
         [] { return new CTimerRuleMonthly(kId, At(2008, 10, 15), NullDate(), 5, 15, 0); },
         {{At(2008, 10, 15), "2009-03-15 00:00:00", "2009-03-15 00:00:00"}}},
        {"monthly on the last Friday at 00:00",
         [] {
             // Week index 4 means the last one, not the fourth: February 2008 has five Fridays and
             // gives the 29th, March has four and gives the 28th. The code passed is (4 + 5) * 10
             // + 6 = 96.
             return new CTimerRuleMonthly(kId, At(2008, 1, 25), NullDate(), 1, CTimerRule::MakeWeekdayCode(4, 6), 0);
         },
         {{At(2008, 1, 25), "2008-02-29 00:00:00", "2008-02-29 00:00:00"},
          {At(2008, 2, 29), "2008-03-28 00:00:00", "2008-03-28 00:00:00"}}},
        {"monthly on the third Friday from a start before it in the month",
         [] {
             // Index 2 is the third Friday. The start on 1 January lies before it, so the first
             // step stays in January and gives the 18th; only from there is the interval of one
             // month added, giving 15 February.
             return new CTimerRuleMonthly(kId, At(2008, 1, 1, 9, 0), NullDate(), 1, CTimerRule::MakeWeekdayCode(2, 6),
                                          0);
         },
         {{At(2008, 1, 1, 9, 0), "2008-01-18 09:00:00", "2008-01-18 09:00:00"},
          {At(2008, 1, 18, 9, 0), "2008-02-15 09:00:00", "2008-02-15 09:00:00"}}},
        {"yearly on day 61: leap year, common years",
         [] { return new CTimerRuleYearly(kId, At(2008, 3, 1, 10, 0), NullDate(), 61, 0); },
         {{At(2008, 3, 1, 10, 0), "2009-03-02 10:00:00", "2009-03-02 10:00:00"},
          {At(2009, 3, 2, 10, 0), "2010-03-02 10:00:00", "2010-03-02 10:00:00"}}},
        {"yearly on day 61 reports the occurrence without the lead",
         [] { return new CTimerRuleYearly(kId, At(2008, 3, 1, 10, 0), NullDate(), 61, 60); },
         {{At(2008, 3, 1, 9, 0), "2009-03-02 09:00:00", "2009-03-02 10:00:00"}}},
        {"yearly on day 100 from a start earlier in the year",
         [] { return new CTimerRuleYearly(kId, At(2009, 1, 10, 7, 0), NullDate(), 100, 0); },
         {{At(2009, 1, 10, 7, 0), "2009-04-10 07:00:00", "2009-04-10 07:00:00"}}},
        {"yearly on 1 March stays on 1 March",
         [] { return new CTimerRuleYearly(kId, At(2008, 3, 1, 10, 0), NullDate(), 3, 1, 0); },
         {{At(2008, 3, 1, 10, 0), "2009-03-01 10:00:00", "2009-03-01 10:00:00"},
          {At(2009, 3, 1, 10, 0), "2010-03-01 10:00:00", "2010-03-01 10:00:00"}}},
        {"yearly on 29 February: 28 February from the first common year on, as adding years gives",
         [] { return new CTimerRuleYearly(kId, At(2008, 2, 29, 8, 0), NullDate(), 2, 29, 30); },
         {{At(2008, 2, 29, 7, 30), "2009-02-28 07:30:00", "2009-02-28 08:00:00"},
          {At(2009, 2, 28, 7, 30), "2010-02-28 07:30:00", "2010-02-28 08:00:00"},
          {At(2010, 2, 28, 7, 30), "2011-02-28 07:30:00", "2011-02-28 08:00:00"},
          {At(2011, 2, 28, 7, 30), "2012-02-28 07:30:00", "2012-02-28 08:00:00"}}},
        {"yearly on a month and day from a start earlier in the year",
         [] { return new CTimerRuleYearly(kId, At(2009, 1, 10, 7, 0), NullDate(), 3, 1, 0); },
         {{At(2009, 1, 10, 7, 0), "2009-03-01 07:00:00", "2009-03-01 07:00:00"}}},
        {"yearly on the last Sunday of March",
         [] {
             // This constructor takes the weekday code before the month, here 91 for the last
             // Sunday and then 3 for March. The last Sunday is the fifth in March 2009 (the 29th)
             // and the fourth in March 2010 (the 28th).
             return new CTimerRuleYearlyWeekday(kId, At(2008, 3, 30, 2, 0), NullDate(),
                                                CTimerRule::MakeWeekdayCode(4, 1), 3, 0);
         },
         {{At(2008, 3, 30, 2, 0), "2009-03-29 02:00:00", "2009-03-29 02:00:00"},
          {At(2009, 3, 29, 2, 0), "2010-03-28 02:00:00", "2010-03-28 02:00:00"}}},
        {"every 90 seconds from the time of the check; the start stays",
         [] { return new CTimerRuleSeconds(kId, At(2008, 1, 1), NullDate(), 90); },
         {{At(2008, 5, 5, 23, 59), "2008-05-06 00:00:30", "2008-05-06 00:00:30"},
          {At(2008, 5, 6, 0, 0, 30), "2008-05-06 00:02:00", "2008-05-06 00:02:00"}}},
        {"a one-shot timer always gives its due time",
         [] { return new CTimerRuleFixed(kId, At(2008, 12, 24, 18, 15), 15); },
         {{At(2008, 1, 1), "2008-12-24 18:00:00", "2008-12-24 18:00:00"},
          {At(2010, 1, 1), "2008-12-24 18:00:00", "2008-12-24 18:00:00"}}},
    };
    for (const auto& c : cases)
        RunCase(c);
}

// Calendar rules compare dates without the time of day, and in two ways. A series ends when the
// check falls on a day after the end's day, even if the next date would still fit: from 1 January,
// checked on the 11th, with an end on the 10th. It also ends when the next occurrence falls after
// the end's day: 20 March against an end on 25 February. A seconds rule compares moments, and the
// end itself still counts: 10:00:00 is given, 10:01:00 is not.
TEST(CTimerRule, EndOfASeries)
{
    const RuleCase cases[] = {
        {"daily until 10 January 00:00: checked on the 9th it schedules the 10th, on the 10th it ends",
         [] { return new CTimerRuleDaily(kId, At(2008, 1, 8, 9, 45), At(2008, 1, 10), FALSE, 1, 0); },
         {{At(2008, 1, 8, 9, 45), "2008-01-09 09:45:00", "2008-01-09 09:45:00"},
          {At(2008, 1, 9, 9, 45), "2008-01-10 09:45:00", "2008-01-10 09:45:00"},
          {At(2008, 1, 10, 9, 45), kEnded, kEnded}}},
        {"weekly on Monday until Wednesday: no occurrence after the end's date",
         [] { return new CTimerRuleWeekly(kId, 0, At(2008, 1, 7, 9, 0), At(2008, 1, 16), 1, 2, 0); },
         {{At(2008, 1, 7, 9, 0), "2008-01-14 09:00:00", "2008-01-14 09:00:00"},
          {At(2008, 1, 14, 9, 0), kEnded, kEnded}}},
        {"monthly on day 20 until the 25th: ended although checked before the end",
         [] { return new CTimerRuleMonthly(kId, At(2008, 1, 20), At(2008, 2, 25), 1, 20, 0); },
         {{At(2008, 1, 20), "2008-02-20 00:00:00", "2008-02-20 00:00:00"}, {At(2008, 2, 20), kEnded, kEnded}}},
        {"yearly on a date until a later date of the last year",
         [] { return new CTimerRuleYearly(kId, At(2008, 6, 1), At(2010, 12, 31), 6, 1, 0); },
         {{At(2008, 6, 1), "2009-06-01 00:00:00", "2009-06-01 00:00:00"},
          {At(2009, 6, 1), "2010-06-01 00:00:00", "2010-06-01 00:00:00"},
          {At(2010, 6, 1), kEnded, kEnded}}},
        // The day before's occurrence signalled only on the last day (the caller was not
        // running, or the job paused): the last day's occurrence still comes, however late the
        // check, and is the last one.
        {"daily until 10 January 00:00: the 9th signalled late on the 10th goes on to the 10th",
         [] { return new CTimerRuleDaily(kId, At(2008, 1, 9, 9, 45), At(2008, 1, 10), FALSE, 1, 0); },
         {{At(2008, 1, 10, 23, 59, 59), "2008-01-10 09:45:00", "2008-01-10 09:45:00"},
          {At(2008, 1, 10, 23, 59, 59), kEnded, kEnded}}},
        {"weekly on Thursday until Thursday 00:00, with a lead: the last day's occurrence still comes",
         [] { return new CTimerRuleWeekly(kId, 0, At(2008, 1, 3, 8, 0), At(2008, 1, 10), 1, 5, 30); },
         {{At(2008, 1, 10, 7, 0), "2008-01-10 07:30:00", "2008-01-10 07:30:00"}, {At(2008, 1, 10, 7, 30), kEnded, kEnded}}},
        {"an end already passed: checked the day after the end's day",
         [] { return new CTimerRuleDaily(kId, At(2008, 1, 1), At(2008, 1, 10), FALSE, 1, 0); },
         {{At(2008, 1, 11), kEnded, kEnded}, {At(2008, 2, 1), kEnded, kEnded}}},
        {"seconds: the end is a moment",
         [] { return new CTimerRuleSeconds(kId, At(2008, 1, 1), At(2008, 1, 1, 10, 0), 60); },
         {{At(2008, 1, 1, 9, 59), "2008-01-01 10:00:00", "2008-01-01 10:00:00"},
          {At(2008, 1, 1, 10, 0), kEnded, kEnded}}},
        {"seconds: an end that is not valid is ignored",
         [] {
             COleDateTime end = At(2008, 1, 1, 10, 0);
             // SetStatus leaves the stored 10:00 in place. The check at 11:00 is past it, so the
             // case passes only if the rule looks at the status and not just at the value.
             end.SetStatus(COleDateTime::invalid);
             return new CTimerRuleSeconds(kId, At(2008, 1, 1), end, 60);
         },
         {{At(2008, 1, 1, 11, 0), "2008-01-01 11:01:00", "2008-01-01 11:01:00"}}},
    };
    for (const auto& c : cases)
        RunCase(c);
}

TEST(CTimerRule, IntervalsBelowOneCountAsOneAndBadParametersEndTheSeries)
{
    // The yearly rule has two constructors told apart by the number of arguments: day of the year
    // and lead, or month, day and lead. Day 0 tests the first and month 13 the second. Leaving an
    // argument out of the longer form would select the other meaning.
    const RuleCase cases[] = {
        {"every 0 days", [] { return new CTimerRuleDaily(kId, At(2008, 1, 1, 9, 0), NullDate(), FALSE, 0, 0); },
         {{At(2008, 1, 1, 9, 0), "2008-01-02 09:00:00", "2008-01-02 09:00:00"}}},
        {"every -3 weeks", [] { return new CTimerRuleWeekly(kId, 0, At(2008, 1, 2), NullDate(), -3, 4, 0); },
         {{At(2008, 1, 2), "2008-01-09 00:00:00", "2008-01-09 00:00:00"}}},
        {"every 0 months", [] { return new CTimerRuleMonthly(kId, At(2008, 1, 10), NullDate(), 0, 10, 0); },
         {{At(2008, 1, 10), "2008-02-10 00:00:00", "2008-02-10 00:00:00"}}},
        {"every 0 seconds", [] { return new CTimerRuleSeconds(kId, At(2008, 1, 1), NullDate(), 0); },
         {{At(2008, 1, 1, 12, 0), "2008-01-01 12:00:01", "2008-01-01 12:00:01"}}},
        {"monthly on day 0", [] { return new CTimerRuleMonthly(kId, At(2008, 1, 10), NullDate(), 1, 0, 0); },
         {{At(2008, 1, 10), kEnded, kEnded}}},
        {"monthly on week index 5",
         [] {
             // Index 5 is above the highest index of 4, so MakeWeekdayCode gives 0 and the rule
             // sees the same parameter as in the case for day 0. Code 99 in the next case is
             // passed directly to reach the rule with a weekday above 7.
             return new CTimerRuleMonthly(kId, At(2008, 1, 10), NullDate(), 1, CTimerRule::MakeWeekdayCode(5, 2), 0);
         },
         {{At(2008, 1, 10), kEnded, kEnded}}},
        {"monthly on code 99 (weekday 9)",
         [] { return new CTimerRuleMonthly(kId, At(2008, 1, 10), NullDate(), 1, 99, 0); },
         {{At(2008, 1, 10), kEnded, kEnded}}},
        {"weekly on weekday 0", [] { return new CTimerRuleWeekly(kId, 0, At(2008, 1, 2), NullDate(), 1, 0, 0); },
         {{At(2008, 1, 2), kEnded, kEnded}}},
        {"yearly on day 0 of the year", [] { return new CTimerRuleYearly(kId, At(2008, 1, 1), NullDate(), 0, 0); },
         {{At(2008, 1, 1), kEnded, kEnded}}},
        {"yearly in month 13", [] { return new CTimerRuleYearly(kId, At(2008, 1, 1), NullDate(), 13, 1, 0); },
         {{At(2008, 1, 1), kEnded, kEnded}}},
        {"yearly on code 50",
         [] { return new CTimerRuleYearlyWeekday(kId, At(2008, 1, 1), NullDate(), 50, 3, 0); },
         {{At(2008, 1, 1), kEnded, kEnded}}},
        {"calendar rule without a valid start",
         [] { return new CTimerRuleDaily(kId, NullDate(), NullDate(), FALSE, 1, 0); },
         {{At(2008, 1, 1), kEnded, kEnded}}},
        {"no occurrence after the last valid date",
         [] { return new CTimerRuleDaily(kId, At(9999, 12, 31, 8, 0), NullDate(), FALSE, 1, 0); },
         {{At(9999, 12, 31, 8, 0), kEnded, kEnded}}},
    };
    for (const auto& c : cases)
        RunCase(c);
}

// FirstDue doesn't apply the pattern of a working-day rule: a Saturday start is itself the first
// due, although NextOccurrence would skip to Monday. The first due may also lie long before now,
// as 19 January does here against 1 June.
TEST(CTimerRule, FirstDueOfANewRule)
{
    // Fixed so that the results don't depend on the clock. It shows in the seconds rules without a
    // start: 12:00:00 plus 30 seconds gives 12:00:30, and an end on 1 May is already over.
    const COleDateTime now = At(2008, 6, 1, 12, 0);
    const struct {
        const char* what;
        std::function<CTimerRule*()> make;
        BOOL bHasFirst;
        // Left empty where no first due exists, and not compared then. In the last case 00:30 on 1
        // January of the year 100 less 60 minutes falls before the earliest date COleDateTime can
        // hold.
        const char* due;
    } cases[] = {
        {"recurring: the start minus the lead, whatever its day",
         [] { return new CTimerRuleDaily(kId, At(2008, 1, 19, 9, 0), NullDate(), TRUE, 1, 15); }, TRUE,
         "2008-01-19 08:45:00"},
        {"weekly: the start moved to the weekday",
         [] { return new CTimerRuleWeekly(kId, 0, At(2008, 1, 5, 10, 0), NullDate(), 1, 4, 60); }, TRUE,
         "2008-01-09 09:00:00"},
        {"one-shot: the time minus the lead",
         [] { return new CTimerRuleFixed(kId, At(2008, 12, 24, 18, 15), 15); }, TRUE, "2008-12-24 18:00:00"},
        {"one-shot without a valid time", [] { return new CTimerRuleFixed(kId, NullDate(), 0); }, FALSE, ""},
        {"seconds without a start: now plus the interval",
         [] { return new CTimerRuleSeconds(kId, NullDate(), NullDate(), 30); }, TRUE, "2008-06-01 12:00:30"},
        {"seconds without a start whose series has ended",
         [] { return new CTimerRuleSeconds(kId, NullDate(), At(2008, 5, 1), 30); }, FALSE, ""},
        {"calendar rule without a start", [] { return new CTimerRuleMonthly(kId, NullDate(), NullDate(), 1, 5, 0); },
         FALSE, ""},
        {"a due before the first valid date",
         [] { return new CTimerRuleDaily(kId, At(100, 1, 1, 0, 30), NullDate(), FALSE, 1, 60); }, FALSE, ""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTimerRule> rule(c.make());
        COleDateTime due;
        // Compares the values themselves, so a nonzero result other than TRUE would fail here.
        EXPECT_EQ(c.bHasFirst, rule->FirstDue(now, due)) << c.what;
        if (c.bHasFirst) {
            EXPECT_EQ(c.due, Show(due)) << c.what;
        }
    }
}

TEST(CTimerRule, KeysAndWeekdayCodes)
{
    // The key joins id and sub-index with an underscore. The cast to LPCTSTR fits std::string only
    // in a build with narrow characters.
    EXPECT_EQ("4711_0", std::string((LPCTSTR)CTimerRule::MakeKey(4711, 0)));
    // A negative id keeps its sign, and the sub-index may have more than one digit.
    EXPECT_EQ("-5_12", std::string((LPCTSTR)CTimerRule::MakeKey(-5, 12)));
    const struct {
        // A valid code is (week index + 5) * 10 + weekday, so index 3 and weekday 6 give 86. The
        // smallest is 51, above any day of a month, which lets the monthly rule take a day or a
        // code in the same parameter. An index outside 0 to 4 or a weekday outside 1 to 7 gives 0.
        int nWeekIndex, nWeekday, nCode;
    } codes[] = {{0, 1, 51}, {3, 6, 86}, {4, 7, 97}, {5, 1, 0}, {-1, 3, 0}, {0, 0, 0}, {0, 8, 0}};
    for (const auto& c : codes) {
        EXPECT_EQ(c.nCode, CTimerRule::MakeWeekdayCode(c.nWeekIndex, c.nWeekday))
            << "week index " << c.nWeekIndex << ", weekday " << c.nWeekday;
        int n = 0, nWeekday = 0;
        // Code 0 must be refused by the decoder too, so a failed MakeWeekdayCode can't turn into a
        // weekday later.
        EXPECT_EQ(c.nCode != 0, CTimerRule::DecodeWeekdayCode(c.nCode, n, nWeekday) != FALSE) << c.nCode;
        if (c.nCode != 0) {
            // Decoding counts weeks from 1 where encoding counts from 0: code 97, made from index
            // 4, comes back as 5 with weekday 7.
            EXPECT_EQ(c.nWeekIndex + 1, n) << c.nCode;
            EXPECT_EQ(c.nWeekday, nWeekday) << c.nCode;
        }
    }
}
