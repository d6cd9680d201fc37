// The 20 exports of VL32T1.dll. Each takes the library's API lock for its whole run, resolves
// the job handle (-1 for a handle that names no open job) and runs the job operation. Nothing
// thrown inside (memory exhaustion) leaves an export: the call answers -1.
#include "CTimerApp.h"
#include "CTimerJob.h"
#include "CTimerRuleDaily.h"
#include "CTimerRuleFixed.h"
#include "CTimerRuleMonthly.h"
#include "CTimerRuleSeconds.h"
#include "CTimerRuleWeekly.h"
#include "CTimerRuleYearly.h"
#include "CTimerRuleYearlyWeekday.h"
#include "VL32T1.h"

#include <limits.h>

namespace {

// Copies the caller's date value and status directly into the members, so a null end still reaches
// the rule as null, meaning an open series. A status outside the range from valid to null becomes
// invalid.
COleDateTime ToDate(const TimerDateTime& date)
{
    COleDateTime result;
    result.m_dt = date.dt;
    result.m_status = (date.status >= COleDateTime::valid && date.status <= COleDateTime::null)
                          ? (COleDateTime::DateTimeStatus)date.status
                          : COleDateTime::invalid;
    return result;
}

// Runs operation(job) under the API lock for an open job; -1 otherwise.
template <class OPERATION> int WithJob(long lJob, OPERATION operation)
{
    // The lock lives inside the try block, so an exception releases it before the handler returns.
    try {
        CSingleLock lock(&theApp.m_csApi, TRUE);
        // The pointer is used only while the lock is held. TimerJobClose takes the same lock, so
        // it cannot close the job from another thread while the operation runs.
        CTimerJob* pJob = theApp.GetJob(lJob);
        if (pJob == NULL)
            return TIMER_ERROR;
        return operation(*pJob);
    } catch (...) {
        return TIMER_ERROR;
    }
}

// Adds the rule that makeRule creates (only once the job is known).
template <class MAKE_RULE> int AddRule(long lJob, MAKE_RULE makeRule)
{
    // The rule is built inside WithJob, so a failed allocation also ends in its handler and gives
    // -1. The lambdas capture by reference, which holds because they run before the export
    // returns.
    return WithJob(lJob, [&](CTimerJob& job) { return job.AddTimer(makeRule()); });
}

} // namespace

long WINAPI TimerJobOpen(void)
{
    // There is no job to look up yet, so this takes the lock and catches exceptions itself instead
    // of going through WithJob.
    try {
        CSingleLock lock(&theApp.m_csApi, TRUE);
        return theApp.OpenJob();
    } catch (...) {
        return TIMER_ERROR;
    }
}

int WINAPI TimerJobClose(long lJob)
{
    try {
        CSingleLock lock(&theApp.m_csApi, TRUE);
        // The handle goes to the application object as it is, without the lookup WithJob makes.
        return theApp.CloseJob(lJob);
    } catch (...) {
        return TIMER_ERROR;
    }
}

int WINAPI TimerSetMessageChannel(long lJob, UINT nMessage, HWND hWnd)
{
    return WithJob(lJob, [&](CTimerJob& job) { return job.SetMessageChannel(nMessage, hWnd); });
}

int WINAPI TimerSetMessageCallback(long lJob, TimerCallback pfnCallback)
{
    return WithJob(lJob, [&](CTimerJob& job) { return job.SetCallback(pfnCallback); });
}

int WINAPI TimerSetPollTime(long lJob, int nSeconds)
{
    return WithJob(lJob, [&](CTimerJob& job) { return job.SetPollTime(nSeconds); });
}

int WINAPI TimerStartPolling(long lJob)
{
    // StartPolling answers a BOOL, which is turned into the result codes of the exports.
    return WithJob(lJob, [&](CTimerJob& job) { return job.StartPolling() ? TIMER_OK : TIMER_ERROR; });
}

int WINAPI TimerStopPolling(long lJob)
{
    return WithJob(lJob, [&](CTimerJob& job) {
        // StopPolling's outcome is not examined: any open job gets TIMER_OK.
        job.StopPolling();
        return TIMER_OK;
    });
}

int WINAPI TimerDelete(long lJob, long lId)
{
    return WithJob(lJob, [&](CTimerJob& job) { return job.DeleteTimers(lId); });
}

int WINAPI TimerDump(long lJob, char* pszBuffer, int nSize)
{
    // Checked first, because the code below writes at index nSize - 1. A size of 1 is accepted and
    // gives an empty string.
    if (pszBuffer == NULL || nSize < 1)
        return TIMER_ERROR;
    return WithJob(lJob, [&](CTimerJob& job) {
        CString strText;
        job.Dump(strText);
        // At most nSize - 1 characters, the rest of the buffer zero: always terminated.
        strncpy(pszBuffer, strText, (size_t)nSize - 1);
        // strncpy writes no terminator when the text fills its limit: with a size of 10 and a text
        // of 20 characters, 9 are copied and this adds the zero.
        pszBuffer[nSize - 1] = '\0';
        return TIMER_OK;
    });
}

int WINAPI TimerAddFixed(long lJob, TimerDateTime when, long lId, int nLeadMinutes)
{
    return AddRule(lJob, [&] { return new CTimerRuleFixed(lId, ToDate(when), nLeadMinutes); });
}

int WINAPI TimerAddCyclicSec(long lJob, long lId, TimerDateTime start, TimerDateTime end, int nSeconds)
{
    return AddRule(lJob, [&] { return new CTimerRuleSeconds(lId, ToDate(start), ToDate(end), nSeconds); });
}

int WINAPI TimerAddCyclicMinutes(long lJob, long lId, TimerDateTime start, TimerDateTime end, int nMinutes)
{
    // Multiplied in 64 bits because the product can exceed an int: 40,000,000 minutes are
    // 2,400,000,000 seconds, which is capped at INT_MAX. An interval of 0 stays 0, and the rule
    // then runs it as 1 second.
    const long long nSeconds = (long long)nMinutes * 60;
    const int nClamped = nSeconds > INT_MAX ? INT_MAX : (int)nSeconds;
    return AddRule(lJob, [&] { return new CTimerRuleSeconds(lId, ToDate(start), ToDate(end), nClamped); });
}

int WINAPI TimerAddCyclicDay(long lJob, long lId, TimerDateTime start, TimerDateTime end, int bWorkingDaysOnly,
                             int nEveryDays, int nLeadMinutes)
{
    // Any non-zero flag selects working days, and nEveryDays then has no effect on the steps.
    return AddRule(lJob, [&] {
        return new CTimerRuleDaily(lId, ToDate(start), ToDate(end), bWorkingDaysOnly != 0, nEveryDays, nLeadMinutes);
    });
}

int WINAPI TimerAddCyclicWeek(long lJob, long lId, TimerDateTime start, TimerDateTime end, int nEveryWeeks,
                              int nWeekday)
{
    // This form has no lead and uses sub-index 0; the form by weekdays below takes a lead and
    // several sub-indexes.
    return AddRule(lJob,
                   [&] { return new CTimerRuleWeekly(lId, 0, ToDate(start), ToDate(end), nEveryWeeks, nWeekday, 0); });
}

int WINAPI TimerAddCyclicWeekByDay(long lJob, long lId, TimerDateTime start, TimerDateTime end, int nEveryWeeks,
                                   const int* pWeekdays, int nLeadMinutes)
{
    // The array needs at least 8 elements, as indexes 1 to 7 are read.
    if (pWeekdays == NULL)
        return TIMER_ERROR;
    return WithJob(lJob, [&](CTimerJob& job) {
        // Element 0 is no weekday. Each weekday's timer takes the lowest sub-index the id does
        // not hold yet: a series every N weeks whose weekdays start in different weeks is
        // registered by one call per start, the timers side by side under its id. The results of
        // the single additions are not passed on.
        for (int nWeekday = 1; nWeekday <= 7; nWeekday++) {
            if (pWeekdays[nWeekday] == 0)
                continue;
            // Asked again for each weekday, because the addition before it may have taken an
            // index. For an id without timers, Monday and Thursday (elements 2 and 5) get 0 and 1
            // when both additions succeed.
            const int nSubIndex = job.FirstFreeSubIndex(lId);
            // Once the id has no index left, the remaining weekdays are skipped and the call still
            // answers TIMER_OK.
            if (nSubIndex >= CTimerJob::kMaxSubIndexes)
                break;
            job.AddTimer(new CTimerRuleWeekly(lId, nSubIndex, ToDate(start), ToDate(end), nEveryWeeks, nWeekday,
                                              nLeadMinutes));
        }
        return TIMER_OK;
    });
}

int WINAPI TimerAddCyclicMonth(long lJob, long lId, TimerDateTime start, TimerDateTime end, int nEveryMonths,
                               int nDayOfMonth, int nLeadMinutes)
{
    // The day is passed as the rule's day code, so 31 falls on the last day of a shorter month.
    return AddRule(lJob, [&] {
        return new CTimerRuleMonthly(lId, ToDate(start), ToDate(end), nEveryMonths, nDayOfMonth, nLeadMinutes);
    });
}

int WINAPI TimerAddCyclicMonthExt(long lJob, long lId, TimerDateTime start, TimerDateTime end, int nWeekIndex,
                                  int nWeekday, int nEveryMonths, int nLeadMinutes)
{
    // Week index 1 and weekday 3 give 50 + 10 + 3 = 63, the second Tuesday. An index or weekday
    // out of range gives 0; the rule is still added, but it finds no occurrence after its start.
    const int nCode = CTimerRule::MakeWeekdayCode(nWeekIndex, nWeekday);
    return AddRule(lJob, [&] {
        return new CTimerRuleMonthly(lId, ToDate(start), ToDate(end), nEveryMonths, nCode, nLeadMinutes);
    });
}

int WINAPI TimerAddCyclicYear(long lJob, long lId, TimerDateTime start, TimerDateTime end, int nDayOfYear,
                              int nLeadMinutes)
{
    // Five arguments select the day-of-year constructor. It leaves the month at 0, which is how
    // NextAfter tells the two forms apart.
    return AddRule(lJob,
                   [&] { return new CTimerRuleYearly(lId, ToDate(start), ToDate(end), nDayOfYear, nLeadMinutes); });
}

int WINAPI TimerAddCyclicYearDayInMonth(long lJob, long lId, TimerDateTime start, TimerDateTime end, int nMonth,
                                        int nDay, int nLeadMinutes)
{
    // The extra argument selects the month-and-day constructor. All the trailing parameters are
    // int, so the compiler does not notice a swapped month and day.
    return AddRule(lJob,
                   [&] { return new CTimerRuleYearly(lId, ToDate(start), ToDate(end), nMonth, nDay, nLeadMinutes); });
}

int WINAPI TimerAddCyclicYearExt(long lJob, long lId, TimerDateTime start, TimerDateTime end, int nMonth,
                                 int nWeekIndex, int nWeekday, int nLeadMinutes)
{
    // Week index 4 and weekday 6 give 96, the last Friday. The rule takes the code before the
    // month, the reverse of the order in this export.
    const int nCode = CTimerRule::MakeWeekdayCode(nWeekIndex, nWeekday);
    return AddRule(lJob, [&] {
        return new CTimerRuleYearlyWeekday(lId, ToDate(start), ToDate(end), nCode, nMonth, nLeadMinutes);
    });
}
