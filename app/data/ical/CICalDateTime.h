// A DATE or DATE-TIME value of an iCalendar file: a calendar day, with a time of day unless it is a
// date, in UTC ("Z"), in a named zone (TZID) or floating. Days are counted as the program's day
// serials (days since 1900-01-01, Gregorian throughout the years a file can bring).
#pragma once

#include <string>

struct CICalProperty;

class CICalDateTime {
public:
    CICalDateTime() {}
    CICalDateTime(long nDay, int nSeconds, bool bDate) : m_nDay(nDay), m_nSeconds(nSeconds), m_bDate(bDate) {}

    // "YYYYMMDD" or "YYYYMMDDTHHMMSS[Z]"; false for anything else (or an impossible date).
    bool Parse(const std::string& strValue);
    // The property's value with its VALUE and TZID parameters; false when the value is none.
    bool ParseProperty(const CICalProperty& property);

    long GetDay() const { return m_nDay; }
    int GetSeconds() const { return m_nSeconds; }
    int GetMinute() const { return m_nSeconds / 60; }
    bool IsDate() const { return m_bDate; }
    bool IsUtc() const { return m_bUtc; }
    const std::string& GetZone() const { return m_strZone; }
    void SetUtc(bool bUtc) { m_bUtc = bUtc; }
    void SetZone(const std::string& strZone) { m_strZone = strZone; }
    // Seconds since 1900-01-01 00:00 of the value's own clock.
    long long GetLinear() const { return (long long)m_nDay * 86400 + m_nSeconds; }
    static CICalDateTime FromLinear(long long nLinear, bool bUtc);
    // The day and the second of that day of a linear time; floor division, so that a time before
    // 1900-01-01 (negative) falls on its own day, never on the one after it.
    static long DayOfLinear(long long nLinear);
    static int SecondOfDay(long long nLinear);

    // "YYYYMMDD", "YYYYMMDDTHHMMSS" or with "Z" when in UTC.
    std::string Format() const;
    static std::string FormatDay(long nDay);

    // Day serials and the calendar.
    static long DayOf(int nYear, int nMonth, int nDay);
    static void CivilOf(long nDay, int& nYear, int& nMonth, int& nDayOfMonth);
    // 0 Monday ... 6 Sunday.
    static int WeekdayOf(long nDay);
    static int DaysInMonth(int nYear, int nMonth);

private:
    long m_nDay = 0;
    int m_nSeconds = 0;
    bool m_bDate = false;
    bool m_bUtc = false;
    std::string m_strZone;
};
