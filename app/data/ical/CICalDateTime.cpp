/*
 * Converts iCalendar date texts to a day serial plus a second of the day, and back. Parse reads
 * the bare value, and ParseProperty calls it before it weighs the VALUE and TZID parameters. All
 * calendar arithmetic rests on two inverse routines, DaysFromCivil and CivilOf, which count from
 * 1970 and are shifted to 1900 by kDay1900. The linear helpers join day and second into one
 * number, so that times can be added and compared across midnight.
 */
#include "CICalDateTime.h"

#include <stdio.h>

#include "CICalComponent.h"
#include "ICalText.h"

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // The year is taken to begin in March, so that a leap day falls at its end; January and
    // February belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = (unsigned)(y - era * 400);
    // Day of the year from 1 March: the 153 spreads the 31 and 30 day months without a table. 1
    // January has month index 10, so (1530 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

// This is -25567, the distance from 1970 back to 1900; DayOf subtracts it and CivilOf adds it.
const long long kDay1900 = DaysFromCivil(1900, 1, 1);

bool Digits(const std::string& s, size_t nPos, size_t nCount, int& nValue)
{
    if (nPos + nCount > s.size())
        return false;
    nValue = 0;
    for (size_t i = nPos; i < nPos + nCount; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        nValue = nValue * 10 + (s[i] - '0');
    }
    return true;
}

} // namespace

long CICalDateTime::DayOf(int nYear, int nMonth, int nDay) { return (long)(DaysFromCivil(nYear, nMonth, nDay) - kDay1900); }

void CICalDateTime::CivilOf(long nDay, int& nYear, int& nMonth, int& nDayOfMonth)
{
    // The steps of DaysFromCivil backwards: 400-year era, year of the era, day of the year from
    // March, month.
    long long z = nDay + kDay1900 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = (unsigned)(z - era * 146097);
    // The leap days passed so far are taken out first, so that the division by 365 cannot run into
    // the next year at the end of a leap year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    nDayOfMonth = (int)(doy - (153 * mp + 2) / 5 + 1);
    nMonth = (int)(mp < 10 ? mp + 3 : mp - 9);
    nYear = (int)(y + (nMonth <= 2));
}

// The second modulo lifts negative days: -1 (31 December 1899) gives 6, a Sunday.
int CICalDateTime::WeekdayOf(long nDay)
{
    // 1900-01-01 was a Monday.
    return (int)(((nDay % 7) + 7) % 7);
}

int CICalDateTime::DaysInMonth(int nYear, int nMonth)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth == 2 && ((nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0))
        return 29;
    return kDays[(nMonth - 1) % 12];
}

bool CICalDateTime::Parse(const std::string& strValue)
{
    int y, m, d;
    if (!Digits(strValue, 0, 4, y) || !Digits(strValue, 4, 2, m) || !Digits(strValue, 6, 2, d))
        return false;
    // The day is checked against its month here because DayOf would turn 31 February into a day in
    // March without complaint.
    if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return false;
    m_nDay = DayOf(y, m, d);
    m_bUtc = false;
    if (strValue.size() == 8) {
        m_bDate = true;
        m_nSeconds = 0;
        return true;
    }
    int hh, mm, ss;
    if (strValue.size() < 15 || (strValue[8] != 'T' && strValue[8] != 't') || !Digits(strValue, 9, 2, hh) ||
        !Digits(strValue, 11, 2, mm) || !Digits(strValue, 13, 2, ss))
        return false;
    if (hh > 23 || mm > 59 || ss > 60)
        return false;
    if (strValue.size() == 16 && (strValue[15] == 'Z' || strValue[15] == 'z'))
        m_bUtc = true;
    else if (strValue.size() != 15)
        return false;
    m_bDate = false;
    // A leap second is folded into the one before it: "235960" gives 86399, so the seconds stay
    // below 86400.
    m_nSeconds = hh * 3600 + mm * 60 + (ss > 59 ? 59 : ss);
    return true;
}

bool CICalDateTime::ParseProperty(const CICalProperty& property)
{
    if (!Parse(property.strValue))
        return false;
    if (ical::Upper(property.Param("VALUE")) == "DATE" && !m_bDate)
        return false;
    // Parse leaves the zone alone, so it is set here each time; a UTC time or a plain date drops
    // any TZID.
    m_strZone = m_bUtc || m_bDate ? std::string() : property.Param("TZID");
    return true;
}

long CICalDateTime::DayOfLinear(long long nLinear)
{
    // Rounds down where C++ division would round towards zero: -1 and -86400 both give day -1,
    // -86401 gives day -2.
    return (long)(nLinear >= 0 ? nLinear / 86400 : -((-nLinear + 86399) / 86400));
}

int CICalDateTime::SecondOfDay(long long nLinear) { return (int)(nLinear - (long long)DayOfLinear(nLinear) * 86400); }

CICalDateTime CICalDateTime::FromLinear(long long nLinear, bool bUtc)
{
    CICalDateTime value(DayOfLinear(nLinear), SecondOfDay(nLinear), false);
    value.m_bUtc = bUtc;
    return value;
}

std::string CICalDateTime::FormatDay(long nDay)
{
    int y, m, d;
    CivilOf(nDay, y, m, d);
    char sz[16];
    snprintf(sz, sizeof sz, "%04d%02d%02d", y, m, d);
    return sz;
}

std::string CICalDateTime::Format() const
{
    std::string strText = FormatDay(m_nDay);
    if (m_bDate)
        return strText;
    char sz[16];
    snprintf(sz, sizeof sz, "T%02d%02d%02d%s", m_nSeconds / 3600, m_nSeconds / 60 % 60, m_nSeconds % 60,
             m_bUtc ? "Z" : "");
    return strText + sz;
}
