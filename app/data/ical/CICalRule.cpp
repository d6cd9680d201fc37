/*
 * Reads and writes the text of a recurrence rule and computes its occurrences. Parse fills the
 * members and Format writes text from them. Expand works in linear seconds, day number times 86400
 * plus second of the day: it fills gaps from the start with DayPartsFor, then walks whole periods
 * in ExpandByPeriods for DAILY and slower, or single steps in ExpandBySteps for faster rules. Both
 * test days with DayPasses. Comparing m_freq with daily and monthly needs the enumeration ordered
 * from fast to slow.
 */
#include "CICalRule.h"

#include <stdlib.h>

#include <algorithm>

#include "ICalText.h"

namespace {

// Monday is 0, the numbering that m_nWeekStart, the BYDAY entries and the weekdays computed from
// dates share.
const char* const kWeekdays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

int WeekdayNumber(const std::string& strCode)
{
    for (int i = 0; i < 7; ++i)
        if (strCode == kWeekdays[i])
            return i;
    return -1;
}

// Takes an optional sign and digits, then checks the range. A negative nLow marks values that
// count from both ends, where 0 names nothing and is refused. nValue is left alone on failure.
bool ParseNumber(const std::string& s, int& nValue, int nLow, int nHigh)
{
    if (s.empty())
        return false;
    size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (i == s.size())
        return false;
    long n = 0;
    for (size_t k = i; k < s.size(); ++k) {
        // The size is tested before the multiplication, so n stays at or below 10000009 and fits a
        // 32-bit long.
        if (s[k] < '0' || s[k] > '9' || n > 1000000)
            return false;
        n = n * 10 + (s[k] - '0');
    }
    if (s[0] == '-')
        n = -n;
    if (n < nLow || n > nHigh || (nLow < 0 && n == 0))
        return false;
    nValue = (int)n;
    return true;
}

// Empty parts are kept, and an empty string gives one empty part, so "1,,2" and "" both fail in
// ParseList.
std::vector<std::string> Split(const std::string& s, char cSep)
{
    std::vector<std::string> parts;
    size_t nPos = 0;
    for (;;) {
        const size_t nEnd = s.find(cSep, nPos);
        parts.push_back(s.substr(nPos, nEnd == std::string::npos ? std::string::npos : nEnd - nPos));
        if (nEnd == std::string::npos)
            return parts;
        nPos = nEnd + 1;
    }
}

bool ParseList(const std::string& s, std::vector<int>& values, int nLow, int nHigh)
{
    for (const std::string& part : Split(s, ',')) {
        int n = 0;
        if (!ParseNumber(part, n, nLow, nHigh))
            return false;
        values.push_back(n);
    }
    return true;
}

std::string Join(const std::vector<int>& values)
{
    std::string s;
    for (int n : values)
        s += (s.empty() ? "" : ",") + std::to_string(n);
    return s;
}

bool Contains(const std::vector<int>& values, int n) { return std::find(values.begin(), values.end(), n) != values.end(); }

// The ISO-style week number of a day for weeks starting on nWeekStart: week 1 is the first week
// with at least four days in the year; days before it belong to the last week of the year before.
int WeekNumber(long nDay, int nWeekStart, int* pnWeeksInYear)
{
    int y, m, d;
    CICalDateTime::CivilOf(nDay, y, m, d);
    auto firstWeekStart = [nWeekStart](int nYear) {
        const long nJan1 = CICalDateTime::DayOf(nYear, 1, 1);
        // With weeks from Monday, Jan 1 2020, a Wednesday, has offset 2 and week 1 starts on Dec
        // 30; Jan 1 2021, a Friday, has offset 4 and week 1 starts on Jan 4.
        const int nOffset = (CICalDateTime::WeekdayOf(nJan1) - nWeekStart + 7) % 7;
        // Jan 1 in a week with at least four days of the year: that week is week 1.
        return nOffset <= 3 ? nJan1 - nOffset : nJan1 + (7 - nOffset);
    };
    // The calendar year is only a first guess: Jan 1 2021 lies before Jan 4 and becomes week 53 of
    // 2020, while late December can already be week 1 of the next year.
    long nStart = firstWeekStart(y);
    if (nDay < nStart) {
        --y;
        nStart = firstWeekStart(y);
    } else if (nDay >= firstWeekStart(y + 1)) {
        ++y;
        nStart = firstWeekStart(y);
    }
    if (pnWeeksInYear != NULL)
        *pnWeeksInYear = (int)((firstWeekStart(y + 1) - nStart) / 7);
    return (int)((nDay - nStart) / 7) + 1;
}

} // namespace

const char* CICalRule::WeekdayCode(int nWeekday) { return kWeekdays[nWeekday % 7]; }

// Starts from a fresh rule, so nothing of an earlier one is left. The first bad part ends it with
// false and leaves the members partly filled. Names it does not know go to m_unknown without
// failing the rule. FREQ is required, and COUNT together with UNTIL is refused.
bool CICalRule::Parse(const std::string& strValue)
{
    *this = CICalRule();
    for (const std::string& strPart : Split(strValue, ';')) {
        if (strPart.empty())
            continue;
        const size_t nEq = strPart.find('=');
        if (nEq == std::string::npos)
            return false;
        const std::string strName = ical::Upper(strPart.substr(0, nEq));
        const std::string strValueOf = ical::Upper(strPart.substr(nEq + 1));
        bool bRead = true;
        if (strName == "FREQ") {
            static const char* const kNames[] = {"", "SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
            m_freq = none;
            // The index is cast to Frequency, so this table and the one in Format must keep the
            // enumeration's order. Entry 0 is passed over, so an empty value does not match.
            for (int i = 1; i < 8; ++i)
                if (strValueOf == kNames[i])
                    m_freq = (Frequency)i;
            bRead = m_freq != none;
        } else if (strName == "INTERVAL")
            bRead = ParseNumber(strValueOf, m_nInterval, 1, 1000000);
        else if (strName == "COUNT")
            bRead = ParseNumber(strValueOf, m_nCount, 1, 1000000);
        else if (strName == "UNTIL") {
            m_bUntil = true;
            bRead = m_until.Parse(strValueOf);
        } else if (strName == "WKST")
            bRead = (m_nWeekStart = WeekdayNumber(strValueOf)) >= 0;
        else if (strName == "BYDAY") {
            for (const std::string& strDay : Split(strValueOf, ',')) {
                if (strDay.size() < 2)
                    return false;
                // The last two letters are the weekday, the rest is the ordinal: "-1FR" gives (-1,
                // 4) and "MO" gives (0, 0). ParseNumber refuses a written 0 here, so 0 means that
                // no ordinal was given.
                const int nWeekday = WeekdayNumber(strDay.substr(strDay.size() - 2));
                int n = 0;
                if (nWeekday < 0 || (strDay.size() > 2 && !ParseNumber(strDay.substr(0, strDay.size() - 2), n, -53, 53)))
                    return false;
                m_byDay.emplace_back(n, nWeekday);
            }
        } else if (strName == "BYMONTHDAY")
            bRead = ParseList(strValueOf, m_byMonthDay, -31, 31);
        else if (strName == "BYMONTH")
            bRead = ParseList(strValueOf, m_byMonth, 1, 12);
        else if (strName == "BYSETPOS")
            bRead = ParseList(strValueOf, m_bySetPos, -366, 366);
        else if (strName == "BYYEARDAY")
            bRead = ParseList(strValueOf, m_byYearDay, -366, 366);
        else if (strName == "BYWEEKNO")
            bRead = ParseList(strValueOf, m_byWeekNo, -53, 53);
        else if (strName == "BYHOUR")
            bRead = ParseList(strValueOf, m_byHour, 0, 23);
        else if (strName == "BYMINUTE")
            bRead = ParseList(strValueOf, m_byMinute, 0, 59);
        else if (strName == "BYSECOND")
            bRead = ParseList(strValueOf, m_bySecond, 0, 60);
        else
            m_unknown.push_back(strName);
        if (!bRead)
            return false;
    }
    return m_freq != none && !(m_nCount > 0 && m_bUntil);
}

std::string CICalRule::Format() const
{
    static const char* const kNames[] = {"", "SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    std::string s = std::string("FREQ=") + kNames[m_freq];
    if (m_nInterval != 1)
        s += ";INTERVAL=" + std::to_string(m_nInterval);
    if (!m_byDay.empty()) {
        s += ";BYDAY=";
        for (size_t i = 0; i < m_byDay.size(); ++i) {
            if (i > 0)
                s += ',';
            if (m_byDay[i].first != 0)
                s += std::to_string(m_byDay[i].first);
            s += kWeekdays[m_byDay[i].second];
        }
    }
    if (!m_byMonthDay.empty())
        s += ";BYMONTHDAY=" + Join(m_byMonthDay);
    if (!m_byMonth.empty())
        s += ";BYMONTH=" + Join(m_byMonth);
    if (!m_bySetPos.empty())
        s += ";BYSETPOS=" + Join(m_bySetPos);
    if (m_nWeekStart != 0)
        s += std::string(";WKST=") + kWeekdays[m_nWeekStart];
    if (m_nCount > 0)
        s += ";COUNT=" + std::to_string(m_nCount);
    else if (m_bUntil)
        s += ";UNTIL=" + m_until.Format();
    return s;
}

// Fills occurrences in ascending order. m_until is not read here: the caller passes the end as
// nUntil, on the same scale as nStart, and the earlier of it and nLimit applies, inclusive.
void CICalRule::Expand(long long nStart, bool bDateOnly, long long nUntil, long long nLimit, size_t nMax,
                       std::vector<long long>& occurrences) const
{
    occurrences.clear();
    if (m_freq == none || nMax == 0)
        return;
    const long nStartDay = CICalDateTime::DayOfLinear(nStart);
    // COUNT becomes a cap on the results, the smaller of it and nMax. Only occurrences at or after
    // nStart use it up, since earlier ones are not stored.
    const Bounds bounds{nStart, std::min(nUntil, nLimit), m_nCount > 0 ? std::min<size_t>(nMax, (size_t)m_nCount) : nMax};
    const int nInterval = m_nInterval < 1 ? 1 : m_nInterval;
    const DayParts parts = DayPartsFor(nStartDay);
    if (m_freq >= daily)
        ExpandByPeriods(parts, TimesOfDay(bDateOnly, CICalDateTime::SecondOfDay(nStart)), nStartDay, nInterval, bounds,
                        occurrences);
    else
        ExpandBySteps(parts, nInterval, bounds, occurrences);
}

// Without a day part the rule takes its day from the start. For Friday 2024-03-15, YEARLY gets
// month 3 and day 15, MONTHLY day 15 and WEEKLY Friday; YEARLY with BYMONTH=6 gives June 15. DAILY
// needs nothing, as its period is a single day. The parts are copies, so the members stay as
// parsed.
CICalRule::DayParts CICalRule::DayPartsFor(long nStartDay) const
{
    int nStartYear, nStartMonth, nStartDom;
    CICalDateTime::CivilOf(nStartDay, nStartYear, nStartMonth, nStartDom);
    DayParts parts{m_byDay, m_byMonthDay, m_byMonth};
    if (m_freq >= daily && parts.byDay.empty() && m_byMonthDay.empty() && m_byYearDay.empty() && m_byWeekNo.empty()) {
        if (m_freq == yearly) {
            if (parts.byMonth.empty())
                parts.byMonth.push_back(nStartMonth);
            parts.byMonthDay.push_back(nStartDom);
        } else if (m_freq == monthly)
            parts.byMonthDay.push_back(nStartDom);
        else if (m_freq == weekly)
            parts.byDay.emplace_back(0, CICalDateTime::WeekdayOf(nStartDay));
    }
    return parts;
}

// A day must satisfy each part that is present, but within a part one matching entry is enough.
bool CICalRule::DayPasses(const DayParts& parts, long nDay) const
{
    int y, m, d;
    CICalDateTime::CivilOf(nDay, y, m, d);
    if (!parts.byMonth.empty() && !Contains(parts.byMonth, m))
        return false;
    if (!m_byWeekNo.empty()) {
        int nWeeks = 52;
        const int nWeek = WeekNumber(nDay, m_nWeekStart, &nWeeks);
        // Negative numbers count from the end: week 52 of 52 is also 52 - 52 - 1 = -1. The days of
        // the year and of the month below are turned the same way.
        if (!Contains(m_byWeekNo, nWeek) && !Contains(m_byWeekNo, nWeek - nWeeks - 1))
            return false;
    }
    if (!m_byYearDay.empty()) {
        const long nJan1 = CICalDateTime::DayOf(y, 1, 1);
        const int nDoy = (int)(nDay - nJan1) + 1;
        const int nDays = (int)(CICalDateTime::DayOf(y + 1, 1, 1) - nJan1);
        if (!Contains(m_byYearDay, nDoy) && !Contains(m_byYearDay, nDoy - nDays - 1))
            return false;
    }
    if (!parts.byMonthDay.empty()) {
        const int nDim = CICalDateTime::DaysInMonth(y, m);
        if (!Contains(parts.byMonthDay, d) && !Contains(parts.byMonthDay, d - nDim - 1))
            return false;
    }
    if (parts.byDay.empty())
        return true;
    const int nWeekday = CICalDateTime::WeekdayOf(nDay);
    for (const auto& entry : parts.byDay) {
        if (entry.second != nWeekday)
            continue;
        if (entry.first == 0 || m_freq < monthly)
            return true;
        // The nth such weekday of the month (monthly, or yearly with BYMONTH) or the year.
        long nFrom, nTo;
        if (m_freq == monthly || !parts.byMonth.empty()) {
            nFrom = CICalDateTime::DayOf(y, m, 1);
            nTo = nFrom + CICalDateTime::DaysInMonth(y, m) - 1;
        } else {
            nFrom = CICalDateTime::DayOf(y, 1, 1);
            nTo = CICalDateTime::DayOf(y, 12, 31);
        }
        // In a 31-day month the 24th gives 23 / 7 + 1 = 4 from the start and -(7 / 7 + 1) = -2
        // from the end, so the entries 4 and -2 both match it.
        const int nFromStart = (int)((nDay - nFrom) / 7) + 1;
        const int nFromEnd = -((int)((nTo - nDay) / 7) + 1);
        if (entry.first == nFromStart || entry.first == nFromEnd)
            return true;
    }
    return false;
}

// Combines the hours, minutes and seconds into seconds of the day; a part the rule lacks comes
// from the start. A start at 09:30 with BYHOUR=8,14 gives 30600 and 52200. A date-only rule gets
// midnight alone.
std::vector<int> CICalRule::TimesOfDay(bool bDateOnly, int nStartSeconds) const
{
    std::vector<int> times;
    if (bDateOnly) {
        times.push_back(0);
        return times;
    }
    std::vector<int> hours = m_byHour, minutes = m_byMinute, seconds = m_bySecond;
    if (hours.empty())
        hours.push_back(nStartSeconds / 3600);
    if (minutes.empty())
        minutes.push_back(nStartSeconds / 60 % 60);
    if (seconds.empty())
        seconds.push_back(nStartSeconds % 60);
    for (int h : hours)
        for (int mi : minutes)
            for (int se : seconds)
                times.push_back(h * 3600 + mi * 60 + (se > 59 ? 59 : se));
    // EmitPeriod relies on ascending times, whatever order the rule lists them in. Second 60 was
    // cut to 59 above, which can repeat a time.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// Appends the occurrences of one period; false tells the caller to stop, because the end was
// passed or the maximum reached. period must be sorted, and its content may be swapped out.
bool CICalRule::EmitPeriod(std::vector<long long>& period, const Bounds& bounds,
                           std::vector<long long>& occurrences) const
{
    std::vector<long long> chosen;
    if (m_bySetPos.empty())
        chosen.swap(period);
    else {
        // With five candidates, position 1 gives index 0 and -1 gives index 4; a position beyond
        // the period is skipped.
        const int nSize = (int)period.size();
        for (int nPos : m_bySetPos) {
            const int nIndex = nPos > 0 ? nPos - 1 : nSize + nPos;
            if (nIndex >= 0 && nIndex < nSize)
                chosen.push_back(period[nIndex]);
        }
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    }
    for (long long t : chosen) {
        // Times before the start are dropped only after the choice by position, so BYSETPOS counts
        // over the whole period.
        if (t < bounds.nStart)
            continue;
        if (t > bounds.nEnd)
            return false;
        occurrences.push_back(t);
        if (occurrences.size() >= bounds.nMax)
            return false;
    }
    return true;
}

void CICalRule::ExpandByPeriods(const DayParts& parts, const std::vector<int>& times, long nStartDay, int nInterval,
                                const Bounds& bounds, std::vector<long long>& occurrences) const
{
    // Each period: its days, filtered, with their times.
    int nYear, nMonth, nDom;
    CICalDateTime::CivilOf(nStartDay, nYear, nMonth, nDom);
    long nPeriodDay = nStartDay;
    // Weeks are stepped from their first day, which decides which ones count when INTERVAL is
    // above 1. A Wednesday start with WKST=SU goes back (2 - 6 + 7) % 7 = 3 days to Sunday.
    if (m_freq == weekly)
        nPeriodDay = nStartDay - (CICalDateTime::WeekdayOf(nStartDay) - m_nWeekStart + 7) % 7;
    std::vector<long long> period;
    for (;;) {
        long nFrom, nCount;
        if (m_freq == yearly) {
            nFrom = CICalDateTime::DayOf(nYear, 1, 1);
            nCount = CICalDateTime::DayOf(nYear + 1, 1, 1) - nFrom;
        } else if (m_freq == monthly) {
            nFrom = CICalDateTime::DayOf(nYear, nMonth, 1);
            nCount = CICalDateTime::DaysInMonth(nYear, nMonth);
        } else if (m_freq == weekly) {
            nFrom = nPeriodDay;
            nCount = 7;
        } else {
            nFrom = nPeriodDay;
            nCount = 1;
        }
        // Also ends a rule whose filters never match. The cast avoids an overflow where long has
        // 32 bits.
        if ((long long)nFrom * 86400 > bounds.nEnd)
            break;
        period.clear();
        for (long nDay = nFrom; nDay < nFrom + nCount; ++nDay)
            if (DayPasses(parts, nDay))
                for (int t : times)
                    period.push_back((long long)nDay * 86400 + t);
        if (!EmitPeriod(period, bounds, occurrences))
            break;
        if (m_freq == yearly)
            nYear += nInterval;
        else if (m_freq == monthly) {
            // Months as one running number: November 2023 plus 3 is 24289, which gives year 2024
            // and remainder 1, so February.
            const int nIndex = nYear * 12 + nMonth - 1 + nInterval;
            nYear = nIndex / 12;
            nMonth = nIndex % 12 + 1;
        } else
            nPeriodDay += (m_freq == weekly ? 7 : 1) * nInterval;
    }
}

void CICalRule::ExpandBySteps(const DayParts& parts, int nInterval, const Bounds& bounds,
                              std::vector<long long>& occurrences) const
{
    // The day and time parts as filters; bounded in steps.
    const long long nStep = (long long)nInterval * (m_freq == hourly ? 3600 : m_freq == minutely ? 60 : 1);
    // Bounds the work for a rule whose filters match rarely or never while its end is far off.
    const long long kMaxSteps = 5000000;
    // Stepping from the start itself carries over what the rule leaves open: HOURLY from 09:30
    // stays at minute 30 without any filling in.
    long long t = bounds.nStart;
    for (long long nSteps = 0; nSteps < kMaxSteps && t <= bounds.nEnd; ++nSteps, t += nStep) {
        const int nSeconds = CICalDateTime::SecondOfDay(t);
        if (!DayPasses(parts, CICalDateTime::DayOfLinear(t)))
            continue;
        if (!m_byHour.empty() && !Contains(m_byHour, nSeconds / 3600))
            continue;
        if (!m_byMinute.empty() && !Contains(m_byMinute, nSeconds / 60 % 60))
            continue;
        if (!m_bySecond.empty() && !Contains(m_bySecond, nSeconds % 60))
            continue;
        occurrences.push_back(t);
        if (occurrences.size() >= bounds.nMax)
            break;
    }
}
