/*
 * Holds the rule by which an entry recurs, together with its times of day, and copies, compares
 * and archives it. No dates are worked out here; the fields are only carried. Store and Load must
 * list them in the same order, and CopyMembers and operator== each name them one by one, so a new
 * field has to be entered in all four.
 */
#include "CDataSerienTermin.h"

// The 1 given here is the schema number MFC keeps for the class; it is separate from m_nVersion,
// which is part of the image.
IMPLEMENT_SERIAL(CDataSerienTermin, CDataImage, 1)

CDataSerienTermin::CDataSerienTermin()
    : m_nVersion(1), m_nStartTime(-1), m_nEndTime(-1), m_nPatternStart(0), m_nPatternEnd(0), m_bNoEnd(FALSE),
      m_bDefaultEnd(TRUE), m_nType(daily), m_nDailyInterval(0), m_bEveryWorkday(FALSE), m_nWeeklyInterval(0),
      m_bWeekdays{}, m_bMonthlyByDay(TRUE), m_nMonthlyInterval(0), m_nDayOfMonth(0), m_nInstance(0), m_nWeekday(0),
      m_bYearlyByDate(TRUE), m_nMonth(0)
{
}

// The base is default-constructed because a CObject cannot be copied. The version is taken over
// here and not in CopyMembers, so assignment leaves the target's version alone.
CDataSerienTermin::CDataSerienTermin(const CDataSerienTermin& other) : CDataImage(), m_nVersion(other.m_nVersion)
{
    CopyMembers(other);
}

CDataSerienTermin& CDataSerienTermin::operator=(const CDataSerienTermin& other)
{
    if (this != &other)
        CopyMembers(other);
    return *this;
}

CDataSerienTermin::~CDataSerienTermin() {}

void CDataSerienTermin::CopyMembers(const CDataSerienTermin& other)
{
    m_nStartTime = other.m_nStartTime;
    m_nEndTime = other.m_nEndTime;
    m_nPatternStart = other.m_nPatternStart;
    m_nPatternEnd = other.m_nPatternEnd;
    m_bNoEnd = other.m_bNoEnd;
    m_bDefaultEnd = other.m_bDefaultEnd;
    m_nType = other.m_nType;
    m_nDailyInterval = other.m_nDailyInterval;
    m_bEveryWorkday = other.m_bEveryWorkday;
    m_nWeeklyInterval = other.m_nWeeklyInterval;
    for (int i = 0; i < 7; ++i)
        m_bWeekdays[i] = other.m_bWeekdays[i];
    m_bMonthlyByDay = other.m_bMonthlyByDay;
    m_nMonthlyInterval = other.m_nMonthlyInterval;
    m_nDayOfMonth = other.m_nDayOfMonth;
    m_nInstance = other.m_nInstance;
    m_nWeekday = other.m_nWeekday;
    m_bYearlyByDate = other.m_bYearlyByDate;
    m_nMonth = other.m_nMonth;
}

bool CDataSerienTermin::operator==(const CDataSerienTermin& other) const
{
    for (int i = 0; i < 7; ++i) {
        if (m_bWeekdays[i] != other.m_bWeekdays[i])
            return false;
    }
    return m_nVersion == other.m_nVersion && m_nStartTime == other.m_nStartTime && m_nEndTime == other.m_nEndTime &&
           m_nPatternStart == other.m_nPatternStart && m_nPatternEnd == other.m_nPatternEnd &&
           m_bNoEnd == other.m_bNoEnd && m_bDefaultEnd == other.m_bDefaultEnd && m_nType == other.m_nType &&
           m_nDailyInterval == other.m_nDailyInterval && m_bEveryWorkday == other.m_bEveryWorkday &&
           m_nWeeklyInterval == other.m_nWeeklyInterval && m_bMonthlyByDay == other.m_bMonthlyByDay &&
           m_nMonthlyInterval == other.m_nMonthlyInterval && m_nDayOfMonth == other.m_nDayOfMonth &&
           m_nInstance == other.m_nInstance && m_nWeekday == other.m_nWeekday &&
           m_bYearlyByDate == other.m_bYearlyByDate && m_nMonth == other.m_nMonth;
}

// Works on a copy whose version and times are first set to the other's, so that operator== can
// only find differences in the remaining fields. Two patterns with the same weekdays and range,
// one from 9 to 10 and one from 14 to 15 o'clock, therefore have the same days. A field added to
// operator== counts here too without further change.
bool CDataSerienTermin::HasSameDays(const CDataSerienTermin& other) const
{
    CDataSerienTermin mine(*this);
    mine.m_nVersion = other.m_nVersion;
    mine.m_nStartTime = other.m_nStartTime;
    mine.m_nEndTime = other.m_nEndTime;
    return mine == other;
}

void CDataSerienTermin::Store(CArchive& ar)
{
    // Storing resets the version in the object as well, so a pattern loaded with another number
    // carries 1 afterwards.
    m_nVersion = 1;
    ar << m_nVersion << m_nStartTime << m_nEndTime << m_nPatternStart << m_nPatternEnd << (LONG)m_bNoEnd
       << (LONG)m_bDefaultEnd << m_nType << m_nDailyInterval << (LONG)m_bEveryWorkday << m_nWeeklyInterval;
    // The seven weekday flags stand one after another in index order, each as a LONG, 28 bytes
    // together, without a count in front.
    for (int i = 0; i < 7; ++i)
        ar << (LONG)m_bWeekdays[i];
    ar << (LONG)m_bMonthlyByDay << m_nMonthlyInterval << m_nDayOfMonth << m_nInstance << m_nWeekday
       << (LONG)m_bYearlyByDate << m_nMonth;
}

// The version is read but not evaluated: whatever its value, the same fields are expected after
// it.
void CDataSerienTermin::Load(CArchive& ar)
{
    ar >> m_nVersion >> m_nStartTime >> m_nEndTime >> m_nPatternStart >> m_nPatternEnd >> m_bNoEnd >>
        m_bDefaultEnd >> m_nType >> m_nDailyInterval >> m_bEveryWorkday >> m_nWeeklyInterval;
    for (int i = 0; i < 7; ++i)
        ar >> m_bWeekdays[i];
    ar >> m_bMonthlyByDay >> m_nMonthlyInterval >> m_nDayOfMonth >> m_nInstance >> m_nWeekday >> m_bYearlyByDate >>
        m_nMonth;
}
