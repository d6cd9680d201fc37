// A recurrence rule (RRULE) of an iCalendar file: read from and written as its value text, and
// expanded into occurrences as RFC 5545 defines them. Occurrences are counted in seconds since
// 1900-01-01 00:00 of the event's own clock (its zone's wall time, UTC or floating); the caller
// converts UNTIL into that clock.
#pragma once

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "CICalDateTime.h"

class CICalRule {
public:
    enum Frequency { none, secondly, minutely, hourly, daily, weekly, monthly, yearly };

    // false for a value that is no rule (no or an unknown FREQ, a part whose value cannot be read).
    bool Parse(const std::string& strValue);
    // The value text: FREQ, INTERVAL (when not 1), BYDAY, BYMONTHDAY, BYMONTH, BYSETPOS, WKST (when
    // not Monday), COUNT or UNTIL.
    std::string Format() const;

    // The occurrences from nStart (DTSTART, which counts only when the rule gives it) up to the
    // UNTIL (nUntil in the event's clock, LLONG_MAX without one), COUNT and nLimit, at most nMax
    // of them, in time order. Rules that would step past nLimit without giving an occurrence
    // end there.
    void Expand(long long nStart, bool bDateOnly, long long nUntil, long long nLimit, size_t nMax,
                std::vector<long long>& occurrences) const;

    Frequency m_freq = none;
    int m_nInterval = 1;
    int m_nCount = 0;           // 0: no COUNT
    bool m_bUntil = false;
    CICalDateTime m_until;
    int m_nWeekStart = 0;       // 0 Monday ... 6 Sunday
    std::vector<std::pair<int, int>> m_byDay; // (n, weekday 0 Monday ... 6 Sunday); n 0: every such day
    std::vector<int> m_byMonthDay, m_byMonth, m_bySetPos, m_byYearDay, m_byWeekNo, m_byHour, m_byMinute,
        m_bySecond;
    // Parts of the rule not known to the reader (X- parts), by name.
    std::vector<std::string> m_unknown;

    static const char* WeekdayCode(int nWeekday);

private:
    // The day-level parts of an expansion, with the defaults RFC 5545 takes from DTSTART.
    struct DayParts {
        std::vector<std::pair<int, int>> byDay;
        std::vector<int> byMonthDay, byMonth;
    };
    // The bounds of an expansion: from nStart to nEnd (seconds), at most nMax occurrences.
    struct Bounds {
        long long nStart;
        long long nEnd;
        size_t nMax;
    };
    DayParts DayPartsFor(long nStartDay) const;
    // The day passes the day-level parts (BYMONTH, BYWEEKNO, BYYEARDAY, BYMONTHDAY, BYDAY).
    bool DayPasses(const DayParts& parts, long nDay) const;
    // The times of day (seconds) of the daily and longer frequencies, in order.
    std::vector<int> TimesOfDay(bool bDateOnly, int nStartSeconds) const;
    // The period's times chosen by BYSETPOS into the occurrences, within the bounds; false when the
    // expansion ends (past the end, or the most it takes).
    bool EmitPeriod(std::vector<long long>& period, const Bounds& bounds, std::vector<long long>& occurrences) const;
    // The daily and longer frequencies: a period (day, week, month, year) at a time.
    void ExpandByPeriods(const DayParts& parts, const std::vector<int>& times, long nStartDay, int nInterval,
                         const Bounds& bounds, std::vector<long long>& occurrences) const;
    // Hourly, minutely, secondly: a step of the interval at a time.
    void ExpandBySteps(const DayParts& parts, int nInterval, const Bounds& bounds,
                       std::vector<long long>& occurrences) const;
};

