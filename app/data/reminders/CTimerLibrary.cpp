/*
 * Passes each call straight to a function of the timer library and returns that function's result
 * unchecked, so judging failures is up to the caller. The one conversion on the way is that of
 * dates, which go through TimerDateTimeFrom. JobOpen comes first, because the number it answers is
 * the lJob that the other operations take.
 */
#include "CTimerLibrary.h"

CTimerLibrary::~CTimerLibrary() {}

CTimerLibrary* CTimerLibrary::GetDefault()
{
    // Created at the first call and kept until the process ends. Callers share this one object and
    // must not delete it.
    static CTimerLibrary s_library;
    return &s_library;
}

long CTimerLibrary::JobOpen() { return TimerJobOpen(); }

int CTimerLibrary::JobClose(long lJob) { return TimerJobClose(lJob); }

int CTimerLibrary::SetPollTime(long lJob, int nSeconds) { return TimerSetPollTime(lJob, nSeconds); }

int CTimerLibrary::SetMessageCallback(long lJob, TimerCallback pfnCallback)
{
    return TimerSetMessageCallback(lJob, pfnCallback);
}

int CTimerLibrary::StartPolling(long lJob) { return TimerStartPolling(lJob); }

int CTimerLibrary::StopPolling(long lJob) { return TimerStopPolling(lJob); }

int CTimerLibrary::Delete(long lJob, long lId) { return TimerDelete(lJob, lId); }

// The date comes before the id here, while the AddCyclic operations take the id right after the
// job.
int CTimerLibrary::AddFixed(long lJob, const COleDateTime& when, long lId, int nLeadMinutes)
{
    return TimerAddFixed(lJob, TimerDateTimeFrom(when), lId, nLeadMinutes);
}

int CTimerLibrary::AddCyclicDay(long lJob, long lId, const COleDateTime& start, const COleDateTime& end,
                                int bWorkingDaysOnly, int nEveryDays, int nLeadMinutes)
{
    return TimerAddCyclicDay(lJob, lId, TimerDateTimeFrom(start), TimerDateTimeFrom(end), bWorkingDaysOnly, nEveryDays,
                             nLeadMinutes);
}

// pWeekdays goes on as a bare pointer with no length and no check here, so the caller must supply
// all eight elements.
int CTimerLibrary::AddCyclicWeekByDay(long lJob, long lId, const COleDateTime& start, const COleDateTime& end,
                                      int nEveryWeeks, const int* pWeekdays, int nLeadMinutes)
{
    return TimerAddCyclicWeekByDay(lJob, lId, TimerDateTimeFrom(start), TimerDateTimeFrom(end), nEveryWeeks, pWeekdays,
                                   nLeadMinutes);
}

int CTimerLibrary::AddCyclicMonth(long lJob, long lId, const COleDateTime& start, const COleDateTime& end,
                                  int nEveryMonths, int nDayOfMonth, int nLeadMinutes)
{
    return TimerAddCyclicMonth(lJob, lId, TimerDateTimeFrom(start), TimerDateTimeFrom(end), nEveryMonths, nDayOfMonth,
                               nLeadMinutes);
}

// The order is week index, weekday, then interval in months. All of them are int, so the compiler
// does not notice swapped arguments.
int CTimerLibrary::AddCyclicMonthExt(long lJob, long lId, const COleDateTime& start, const COleDateTime& end,
                                     int nWeekIndex, int nWeekday, int nEveryMonths, int nLeadMinutes)
{
    return TimerAddCyclicMonthExt(lJob, lId, TimerDateTimeFrom(start), TimerDateTimeFrom(end), nWeekIndex, nWeekday,
                                  nEveryMonths, nLeadMinutes);
}

int CTimerLibrary::AddCyclicYearDayInMonth(long lJob, long lId, const COleDateTime& start, const COleDateTime& end,
                                           int nMonth, int nDay, int nLeadMinutes)
{
    return TimerAddCyclicYearDayInMonth(lJob, lId, TimerDateTimeFrom(start), TimerDateTimeFrom(end), nMonth, nDay,
                                        nLeadMinutes);
}

// Unlike in AddCyclicMonthExt, the month stands before the week index and the weekday, and there
// is no interval.
int CTimerLibrary::AddCyclicYearExt(long lJob, long lId, const COleDateTime& start, const COleDateTime& end,
                                    int nMonth, int nWeekIndex, int nWeekday, int nLeadMinutes)
{
    return TimerAddCyclicYearExt(lJob, lId, TimerDateTimeFrom(start), TimerDateTimeFrom(end), nMonth, nWeekIndex,
                                 nWeekday, nLeadMinutes);
}
