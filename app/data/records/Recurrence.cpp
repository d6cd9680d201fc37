/*
 * Turns a series pattern into day serials and works out from them where a series' reminders
 * resume. The ExpandRecurrence overloads are thin fronts for Expand, which empties the output,
 * settles the range of days, checks the pattern's numbers and hands over to the CExpansion method
 * for the kind. Those methods pass each day to CExpansion::Add, which stores it, counts it and
 * tracks the smallest. Days are stored in the order they are generated, which for weekly and
 * working-day patterns need not be chronological, so the first occurrence comes from nFirst and
 * not from the head of the list. The reminder functions at the end expand the whole pattern again
 * on each call.
 */
#include "Recurrence.h"

#include <climits>
#include <vector>

#include "CDataAppointment.h"
#include "CDataSerienTermin.h"
#include "CDateValue.h"

namespace {

const long kFirstDay = 0; // 1900-01-01
const int kDaysPerWeek = 7;
const int kMonday = 2;
const int kFriday = 6;
const int kLastInstance = 5;
const int kDefaultEndYears = 10;

long DaySerial(int nYear, int nMonth, int nDay)
{
    CDateValue date;
    date.SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
    return date.GetDaySerial();
}

long LastDay()
{
    static const long s_nLast = DaySerial(2099, 12, 31);
    return s_nLast;
}

// Weekday of a day serial as COleDateTime numbers it (1 Sunday ... 7 Saturday); 1900-01-01 was a
// Monday.
int Weekday(long nDay) { return (int)(((nDay % kDaysPerWeek) + kDaysPerWeek + 1) % kDaysPerWeek) + 1; }

// A month without a day, so that stepping by months cannot land on a day the target month lacks;
// ClampedDay or NthWeekday picks the day afterwards.
struct YearMonth {
    int nYear;
    int nMonth;

    void AddMonths(int nCount)
    {
        // Months are counted from 0 here so that division and remainder split the sum: November
        // 2024 plus 3 is 2024 * 12 + 10 + 3 = 24301, which gives year 2025, remainder 1, February.
        const int nIndex = nYear * 12 + (nMonth - 1) + nCount;
        nYear = nIndex / 12;
        nMonth = nIndex % 12 + 1;
    }
    int DaysInMonth() const { return CDateValue::DaysInMonth(nMonth, nYear); }
    // Day D of the month, or its last day when the month is shorter.
    long ClampedDay(int nDay) const { return DaySerial(nYear, nMonth, nDay < DaysInMonth() ? nDay : DaysInMonth()); }
    // The Nth (1 to 4) or last (5) day of the month on the weekday.
    long NthWeekday(int n, int nWeekday) const
    {
        if (n == kLastInstance) {
            const long nLast = DaySerial(nYear, nMonth, DaysInMonth());
            // Steps back from the month's last day by 0 to 6 days. If that day is a Wednesday (4)
            // and Friday (6) is wanted, (4 - 6 + 7) % 7 = 5 days back.
            return nLast - (Weekday(nLast) - nWeekday + kDaysPerWeek) % kDaysPerWeek;
        }
        const long nFirst = DaySerial(nYear, nMonth, 1);
        // If the 1st is a Wednesday (4), the second Monday (2) is 1 + (2 - 4 + 7) % 7 + 7 = the
        // 13th. With n up to 4 the result is the 28th at the latest, so it stays within the month.
        return nFirst + (nWeekday - Weekday(nFirst) + kDaysPerWeek) % kDaysPerWeek + kDaysPerWeek * (n - 1);
    }
};

YearMonth MonthOf(long nDay)
{
    CDateValue date;
    date.SetDaySerial(nDay);
    return YearMonth{date.GetYear(), date.GetMonth()};
}

// The days go to a list or to a vector (one of the two).
class CExpansion {
public:
    CExpansion(CList<DWORD, DWORD>* pList, std::vector<DWORD>* pVector, long nStart, long nEnd, long nMaxListed)
        : m_pList(pList), m_pVector(pVector), m_nStart(nStart), m_nEnd(nEnd), m_nMaxListed(nMaxListed)
    {
    }

    // The limit applies to storing only: count and smallest day go on being kept for days past
    // nMaxListed, so both describe the whole series.
    void Add(long nDay)
    {
        if (m_nCount < m_nMaxListed) {
            if (m_pVector != NULL)
                m_pVector->push_back((DWORD)nDay);
            else
                m_pList->AddTail((DWORD)nDay);
        }
        ++m_nCount;
        if (nDay < m_nFirst)
            m_nFirst = nDay;
    }

    void Daily(int nInterval)
    {
        Add(m_nStart);
        // The loop below would not advance with an interval below 1.
        if (nInterval < 1)
            return;
        for (long nDay = m_nStart + nInterval; nDay <= m_nEnd; nDay += nInterval)
            Add(nDay);
    }

    void WorkingDays()
    {
        // The start is added here and the weekly runs begin the day after it, so it is not listed
        // twice. From a Wednesday start the list holds that Wednesday, then the Mondays from start
        // + 5, then the Tuesdays from start + 6.
        if (Weekday(m_nStart) >= kMonday && Weekday(m_nStart) <= kFriday)
            Add(m_nStart);
        for (int nWeekday = kMonday; nWeekday <= kFriday; ++nWeekday) {
            // The first such day after the start, then every week.
            long nDay = m_nStart + 1 + (nWeekday - Weekday(m_nStart + 1) + kDaysPerWeek) % kDaysPerWeek;
            for (; nDay <= m_nEnd; nDay += kDaysPerWeek)
                Add(nDay);
        }
    }

    void Weekly(const BOOL bWeekdays[7], int nInterval)
    {
        for (int nWeekday = 1; nWeekday <= kDaysPerWeek; ++nWeekday) {
            if (!bWeekdays[nWeekday - 1])
                continue;
            // The offset is 0 when the start itself is on the weekday. Every weekday counts its
            // weeks from its own first day, not from a common calendar week: with a Wednesday
            // start and interval 2, Friday falls on start + 2 and start + 16, Monday on start + 5
            // and start + 19.
            long nDay = m_nStart + (nWeekday - Weekday(m_nStart) + kDaysPerWeek) % kDaysPerWeek;
            Add(nDay);
            if (nInterval < 1)
                continue;
            for (nDay += kDaysPerWeek * nInterval; nDay <= m_nEnd; nDay += kDaysPerWeek * nInterval)
                Add(nDay);
        }
    }

    void MonthlyByDay(int nDayOfMonth, int nInterval)
    {
        // A start after day D of its month begins on the next day D there is: a month that has no
        // day D is passed over (day 30 from 31 January is 30 March). A start on or before day D
        // of a month that has none begins on that month's last day.
        YearMonth month = MonthOf(m_nStart);
        long nDay = month.ClampedDay(nDayOfMonth);
        if (nDay < m_nStart) {
            // Ends only because Expand admits no day above 31.
            do
                month.AddMonths(1);
            while (month.DaysInMonth() < nDayOfMonth);
            nDay = month.ClampedDay(nDayOfMonth);
        }
        Add(nDay);
        if (nInterval < 1)
            return;
        while (nDay <= m_nEnd) {
            month.AddMonths(nInterval);
            // Clamped anew from the wanted day, not from the previous result, so day 31 gives 28
            // February and then 31 March again.
            nDay = month.ClampedDay(nDayOfMonth);
            if (nDay <= m_nEnd)
                Add(nDay);
        }
    }

    void MonthlyByWeekday(int n, int nWeekday, int nInterval)
    {
        // An interval below 1 looks month by month for the first occurrence only.
        const int nStep = nInterval < 1 ? 1 : nInterval;
        YearMonth month = MonthOf(m_nStart);
        long nDay = month.NthWeekday(n, nWeekday);
        if (nDay >= m_nStart) {
            Add(nDay);
            if (nInterval < 1)
                return;
        }
        // Months are counted from the start's month even when its own occurrence came before the
        // start: for the second Monday every 2 months from 20 January, the next month tried is
        // March.
        while (nDay <= m_nEnd) {
            month.AddMonths(nStep);
            nDay = month.NthWeekday(n, nWeekday);
            if (nDay <= m_nEnd) {
                Add(nDay);
                if (nInterval < 1)
                    return;
            }
        }
    }

    // Calls dayIn once per year in ascending order, beginning with the start's year even if that
    // day is before the start and is not added. YearlyByDate depends on this order.
    template <class DAY_OF_YEAR> void Yearly(int nMonth, DAY_OF_YEAR dayIn)
    {
        YearMonth month{MonthOf(m_nStart).nYear, nMonth};
        long nDay = dayIn(month);
        if (nDay >= m_nStart)
            Add(nDay);
        while (nDay <= m_nEnd) {
            month.AddMonths(12);
            nDay = dayIn(month);
            if (nDay <= m_nEnd)
                Add(nDay);
        }
    }

    // On day D of the month every year, a year added to the date each time: a day cut to the
    // month's length stays cut (29 February is 28 February in every year after a common year).
    void YearlyByDate(int nMonth, int nDayOfMonth)
    {
        int nCarried = nDayOfMonth;
        // The lambda is copied into Yearly but refers to this one nCarried, so a cut lasts from
        // year to year. A start in March 2023 with 29 February cuts it to 28 in 2023, although
        // that day is not added, and 2024 then gives 28 February.
        Yearly(nMonth, [&nCarried](const YearMonth& month) {
            nCarried = nCarried < month.DaysInMonth() ? nCarried : month.DaysInMonth();
            return DaySerial(month.nYear, month.nMonth, nCarried);
        });
    }

    long First() const { return m_nFirst; }
    long Count() const { return m_nCount; }

private:
    CList<DWORD, DWORD>* m_pList;
    std::vector<DWORD>* m_pVector;
    long m_nStart;
    long m_nEnd;
    long m_nMaxListed;
    long m_nCount = 0;
    // Later than any day the expansion can add, so the first Add replaces it.
    long m_nFirst = NoOccurrenceDay();
};

bool InRange(int nValue, int nLow, int nHigh) { return nValue >= nLow && nValue <= nHigh; }

// Declared ahead because the public overloads call it before its definition, which follows in the
// reopened unnamed namespace.
int Expand(const CDataSerienTermin& pattern, CList<DWORD, DWORD>* pList, std::vector<DWORD>* pVector, long& nFirst,
           long nMaxListed, long& nCount);

} // namespace

long NoOccurrenceDay()
{
    static const long s_nNone = DaySerial(2199, 12, 31);
    return s_nNone;
}

int ExpandRecurrence(const CDataSerienTermin& pattern, CList<DWORD, DWORD>& days, long& nFirst)
{
    long nCount = 0;
    return Expand(pattern, &days, NULL, nFirst, LONG_MAX, nCount);
}

int ExpandRecurrence(const CDataSerienTermin& pattern, CList<DWORD, DWORD>& days, long& nFirst, long nMaxListed,
                     long& nCount)
{
    return Expand(pattern, &days, NULL, nFirst, nMaxListed, nCount);
}

int ExpandRecurrence(const CDataSerienTermin& pattern, std::vector<DWORD>& days, long& nFirst)
{
    long nCount = 0;
    return Expand(pattern, NULL, &days, nFirst, LONG_MAX, nCount);
}

namespace {

int Expand(const CDataSerienTermin& pattern, CList<DWORD, DWORD>* pList, std::vector<DWORD>* pVector, long& nFirst,
           long nMaxListed, long& nCount)
{
    // Done before any check, so the outputs are defined on every return, including 0 for an
    // unknown type.
    if (pVector != NULL)
        pVector->clear();
    else
        pList->RemoveAll();
    nFirst = NoOccurrenceDay();
    nCount = 0;
    if (pattern.m_nType < CDataSerienTermin::daily || pattern.m_nType > CDataSerienTermin::yearly)
        return 0;

    long nStart = pattern.m_nPatternStart;
    long nEnd;
    if (pattern.m_bNoEnd)
        nEnd = LastDay();
    else if (pattern.m_bDefaultEnd) {
        // Ten years after the start as stored (a start before 1900 may end before 1900, too).
        static const long s_nOldest = DaySerial(100, 1, 1);
        CDateValue end;
        end.SetDaySerial(nStart < s_nOldest ? s_nOldest : (nStart > LastDay() ? LastDay() : nStart));
        end.AddYears(kDefaultEndYears);
        nEnd = end.GetDaySerial();
    } else
        nEnd = pattern.m_nPatternEnd;
    // Must follow the computation of the default end, which counts from the stored start: a start
    // on 1895-06-01 ends on 1905-06-01, though expansion begins on 1900-01-01.
    if (nStart < kFirstDay)
        nStart = kFirstDay;
    if (nEnd > LastDay())
        nEnd = LastDay();
    // Counts as success with an empty list, and nFirst stays at NoOccurrenceDay().
    if (nStart > LastDay())
        return 1;

    // The stored intervals and numbers are 16-bit signed values.
    const int nDayOfMonth = (short)pattern.m_nDayOfMonth;
    // A stored 65535 thus reads as -1: InRange refuses it as a day, instance, weekday or month,
    // and as an interval it yields first occurrences only.
    const int nInstance = (short)pattern.m_nInstance;
    const int nWeekday = (short)pattern.m_nWeekday;
    const int nMonth = (short)pattern.m_nMonth;
    CExpansion expansion(pList, pVector, nStart, nEnd, nMaxListed);
    switch (pattern.m_nType) {
    case CDataSerienTermin::daily:
        if (pattern.m_bEveryWorkday)
            expansion.WorkingDays();
        else
            expansion.Daily((short)pattern.m_nDailyInterval);
        break;
    case CDataSerienTermin::weekly:
        expansion.Weekly(pattern.m_bWeekdays, (short)pattern.m_nWeeklyInterval);
        break;
    case CDataSerienTermin::monthly:
        // Numbers out of range skip the expansion without an error: the result is still 1, with a
        // count of 0.
        if (pattern.m_bMonthlyByDay) {
            if (InRange(nDayOfMonth, 1, 31))
                expansion.MonthlyByDay(nDayOfMonth, (short)pattern.m_nMonthlyInterval);
        } else if (InRange(nInstance, 1, kLastInstance) && InRange(nWeekday, 1, kDaysPerWeek))
            expansion.MonthlyByWeekday(nInstance, nWeekday, (short)pattern.m_nMonthlyInterval);
        break;
    case CDataSerienTermin::yearly:
        if (!InRange(nMonth, 1, 12))
            break;
        if (pattern.m_bYearlyByDate) {
            if (InRange(nDayOfMonth, 1, 31))
                expansion.YearlyByDate(nMonth, nDayOfMonth);
        } else if (InRange(nInstance, 1, kLastInstance) && InRange(nWeekday, 1, kDaysPerWeek))
            expansion.Yearly(nMonth, [nInstance, nWeekday](const YearMonth& month) {
                return month.NthWeekday(nInstance, nWeekday);
            });
        break;
    }
    nFirst = expansion.First();
    nCount = expansion.Count();
    return 1;
}

} // namespace

int GetFirstOccurrence(const CDataSerienTermin& pattern, long& nFirst)
{
    // The 100 is the list's allocation block, not a limit; the whole series is expanded to find
    // its smallest day.
    CList<DWORD, DWORD> days(100);
    return ExpandRecurrence(pattern, days, nFirst);
}

long long SecondsSince1900(const COleDateTime& moment)
{
    // Widened before multiplying, since from day 24,856 on the seconds exceed a 32-bit long.
    return (long long)CDateValue(moment).GetDaySerial() * 86400 + moment.GetHour() * 3600 + moment.GetMinute() * 60 +
           moment.GetSecond();
}

long FirstOccurrenceRemindedFrom(const CDataSerienTermin& pattern, long nLeadMinutes, long long nMoment)
{
    const long long nLead = (long long)nLeadMinutes * 60;
    // The start time is in minutes after midnight; a negative one counts as midnight.
    const long long nTime = (pattern.m_nStartTime > 0 ? pattern.m_nStartTime : 0) * 60LL;
    std::vector<DWORD> days;
    long nFirst = 0;
    ExpandRecurrence(pattern, days, nFirst);
    long nNext = -1;
    // All days are weighed because the list may be unsorted. With day 45000, start time 540 and a
    // lead of 1440 minutes, the reminder is due at 09:00 on day 44999; one due exactly at the
    // moment still counts.
    for (DWORD d : days)
        if ((long long)d * 86400 + nTime - nLead >= nMoment && (nNext < 0 || (long)d < nNext))
            nNext = (long)d;
    return nNext;
}

BOOL RemindSeriesFrom(CDataAppointment& record, long long nMoment)
{
    const long nNext = FirstOccurrenceRemindedFrom(record.m_pattern, record.m_nRemindSpan, nMoment);
    if (nNext < 0)
        return FALSE;
    long nFirst = 0;
    // An occurrence was found above, so the expansion is not empty and nFirst is a real day.
    GetFirstOccurrence(record.m_pattern, nFirst);
    if (nNext != nFirst)
        record.m_dtNextOccurrence = CDateValue(nNext, 0);
    else
        record.m_dtNextOccurrence.SetStatus(COleDateTime::null);
    return TRUE;
}
