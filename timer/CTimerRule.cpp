/*
 * Steps a timer rule from one occurrence to the next and derives when each is due. m_cur holds the
 * current occurrence; NextOccurrence asks the virtual-style step NextAfter for a later one, checks
 * it against the end and the lead time, and only then moves m_cur. FirstDue begins a recurring
 * series at its start and sends other rules through NextOccurrence.
 */
#include "CTimerRule.h"

#include "CTimerDate.h"

CTimerRule::CTimerRule(BOOL bRecurring, long lId, int nSubIndex, const COleDateTime& start, const COleDateTime& end,
                       int nLeadMinutes)
    : m_lId(lId), m_strKey(MakeKey(lId, nSubIndex)), m_cur(start), m_end(end), m_nLeadMinutes(nLeadMinutes),
      m_bRecurring(bRecurring)
{
}

CTimerRule::~CTimerRule()
{
    m_lId = 0;
    m_strKey.Empty();
}

CString CTimerRule::MakeKey(long lId, int nSubIndex)
{
    CString strKey;
    strKey.Format("%ld_%d", lId, nSubIndex);
    return strKey;
}

int CTimerRule::SubIndexOfKey(const CString& strKey)
{
    const int nAt = strKey.ReverseFind('_');
    // "12_3" gives 3, while a key with no underscore or nothing behind it gives -1.
    return nAt >= 0 && nAt + 1 < strKey.GetLength() ? atoi((LPCTSTR)strKey + nAt + 1) : -1;
}

int CTimerRule::MakeWeekdayCode(int nWeekIndex, int nWeekday)
{
    if (nWeekIndex < 0 || nWeekIndex > 4 || nWeekday < 1 || nWeekday > 7)
        return 0;
    return 50 + 10 * nWeekIndex + nWeekday;
}

BOOL CTimerRule::DecodeWeekdayCode(int nCode, int& n, int& nWeekday)
{
    if (nCode <= 50)
        return FALSE;
    // The week index is zero-based when encoded and one-based here: index 1 with weekday 2 makes
    // 62, which decodes to n 2 and weekday 2. Code 58 gives weekday 8 and is refused.
    n = (nCode - 50) / 10 + 1;
    nWeekday = (nCode - 50) % 10;
    return n >= 1 && n <= 5 && nWeekday >= 1 && nWeekday <= 7;
}

BOOL CTimerRule::FirstDue(const COleDateTime& now, COleDateTime& due)
{
    // The start is taken even when it is past, so the sweeps catch up from there.
    if (m_bRecurring && m_cur.GetStatus() == COleDateTime::valid) {
        const COleDateTime first = MinusLead(m_cur);
        if (first.GetStatus() != COleDateTime::valid)
            return FALSE;
        due = first;
        return TRUE;
    }
    COleDateTime occurrence;
    return NextOccurrence(now, due, occurrence);
}

BOOL CTimerRule::NextOccurrence(const COleDateTime& from, COleDateTime& due, COleDateTime& occurrence)
{
    if (m_cur.GetStatus() != COleDateTime::valid || HasEndedAt(from))
        return FALSE;
    const CTimerDate cur(m_cur);
    CTimerDate next;
    // A step that does not move forward ends the series; otherwise a sweep could go on signalling
    // the same due.
    if (!NextAfter(cur, next) || next.GetStatus() != COleDateTime::valid || next <= cur)
        return FALSE;
    const COleDateTime nextDue = MinusLead(next);
    if (LiesAfterEndDate(next) || nextDue.GetStatus() != COleDateTime::valid)
        return FALSE;
    // Changed after the last check, so a refused step leaves the rule as it was.
    m_cur = next;
    due = nextDue;
    occurrence = ReportsOccurrence() ? COleDateTime(next) : due;
    return TRUE;
}

BOOL CTimerRule::NextAfter(const CTimerDate& cur, CTimerDate& next) const
{
    UNUSED(cur);
    UNUSED(next);
    return FALSE;
}

BOOL CTimerRule::HasEndedAt(const COleDateTime& from) const
{
    if (m_end.GetStatus() == COleDateTime::null)
        return FALSE;
    // The end names the series' last day: a check made on that day, however late (an earlier
    // occurrence signalled only now, after a pause of the job or at the caller's start), still
    // goes on to the day's occurrence. (An end without a calendar date is compared as a value.)
    if (m_end.GetStatus() != COleDateTime::valid || from.GetStatus() != COleDateTime::valid)
        return from >= m_end;
    return LiesAfterEndDate(from);
}

BOOL CTimerRule::LiesAfterEndDate(const COleDateTime& occurrence) const
{
    if (m_end.GetStatus() != COleDateTime::valid)
        return FALSE;
    // Dates become numbers such as 20240305 for 5 March 2024, so the comparison ignores the time
    // of day.
    const long nOccurrence = occurrence.GetYear() * 10000L + occurrence.GetMonth() * 100L + occurrence.GetDay();
    const long nEnd = m_end.GetYear() * 10000L + m_end.GetMonth() * 100L + m_end.GetDay();
    return nOccurrence > nEnd;
}

COleDateTime CTimerRule::MinusLead(const COleDateTime& occurrence) const
{
    // An occurrence at 09:00 with a lead of 15 is due at 08:45.
    return occurrence - COleDateTimeSpan(0, 0, m_nLeadMinutes, 0);
}
