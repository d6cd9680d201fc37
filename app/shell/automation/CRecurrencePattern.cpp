/*
 * Translates between the recurrence numbers a client uses and the type, flags, days and minutes of
 * the record's CDataSerienTermin. Attach has to come first: without a record the getters answer 0,
 * FALSE or -1 and the setters do nothing. GetRecurrenceType is the hinge, since the members for
 * the day of the month, the weekday mask and the instance consult it when read. The mask and
 * instance setters consult it too, so a client sets RecurrenceType before those two.
 */
#include "CRecurrencePattern.h"

#include "CDataAppointment.h"
#include "CDateValue.h"
#include "COleAppointment.h"

IMPLEMENT_DYNCREATE(CRecurrencePattern, CCmdTarget)

// The members' positions are their DISPIDs (1-12).
BEGIN_DISPATCH_MAP(CRecurrencePattern, CCmdTarget)
DISP_PROPERTY_EX(CRecurrencePattern, "DayOfMonth", GetDayOfMonth, SetDayOfMonth, VT_I4)
DISP_PROPERTY_EX(CRecurrencePattern, "DayOfWeekMask", GetDayOfWeekMask, SetDayOfWeekMask, VT_I4)
DISP_PROPERTY_EX(CRecurrencePattern, "Duration", GetDuration, SetDuration, VT_I4)
DISP_PROPERTY_EX(CRecurrencePattern, "EndTime", GetEndTime, SetEndTime, VT_DATE)
DISP_PROPERTY_EX(CRecurrencePattern, "Instance", GetInstance, SetInstance, VT_I4)
DISP_PROPERTY_EX(CRecurrencePattern, "Interval", GetInterval, SetInterval, VT_I4)
DISP_PROPERTY_EX(CRecurrencePattern, "MonthOfYear", GetMonthOfYear, SetMonthOfYear, VT_I4)
DISP_PROPERTY_EX(CRecurrencePattern, "NoEndDate", GetNoEndDate, SetNoEndDate, VT_BOOL)
DISP_PROPERTY_EX(CRecurrencePattern, "PatternEndDate", GetPatternEndDate, SetPatternEndDate, VT_DATE)
DISP_PROPERTY_EX(CRecurrencePattern, "PatternStartDate", GetPatternStartDate, SetPatternStartDate, VT_DATE)
DISP_PROPERTY_EX(CRecurrencePattern, "RecurrenceType", GetRecurrenceType, SetRecurrenceType, VT_I4)
DISP_PROPERTY_EX(CRecurrencePattern, "StartTime", GetStartTime, SetStartTime, VT_DATE)
END_DISPATCH_MAP()

// {E52C6997-EBBF-4E8C-9CDC-DC8E26C265C3}
static const IID IID_IRecurrencePattern = {0xE52C6997, 0xEBBF, 0x4E8C, {0x9C, 0xDC, 0xDC, 0x8E, 0x26, 0xC2, 0x65, 0xC3}};

BEGIN_INTERFACE_MAP(CRecurrencePattern, CCmdTarget)
INTERFACE_PART(CRecurrencePattern, IID_IRecurrencePattern, Dispatch)
END_INTERFACE_MAP()

namespace {

// 1900-01-01 00:00:00 and 2199-12-31 00:00:00.
const DATE kEarliestDate = 2.0;
const DATE kLatestEndDate = 109574.0;

// Client types: 0 daily, 1 weekly, 2 monthly on a day, 3 monthly on the Nth weekday, 5 yearly on a
// date, 6 yearly on the Nth weekday of a month.
enum { kDaily = 0, kWeekly = 1, kMonthlyByDay = 2, kMonthlyByWeekday = 3, kYearlyByDate = 5, kYearlyByWeekday = 6 };

// Monday to Friday in the mask (bit 0 Sunday ... bit 6 Saturday).
const long kWorkdays = 62;

short MinuteOf(DATE date)
{
    const COleDateTime value(date);
    return (short)(value.GetHour() * 60 + value.GetMinute());
}

} // namespace

// Dynamic creation passes no arguments, so the object starts untied. EnableAutomation is what
// makes the dispatch map reachable through IDispatch.
CRecurrencePattern::CRecurrencePattern() : m_pAppointment(NULL), m_pRecord(NULL) { EnableAutomation(); }

// The new reference is taken before the old one is dropped, so attaching the same appointment
// again cannot release it to zero in between. The record is merely pointed to, not owned; a null
// appointment just gives up the old reference.
void CRecurrencePattern::Attach(COleAppointment* pAppointment, CDataAppointment* pRecord)
{
    if (pAppointment != NULL)
        pAppointment->InternalAddRef();
    if (m_pAppointment != NULL)
        m_pAppointment->InternalRelease();
    m_pAppointment = pAppointment;
    m_pRecord = pRecord;
}

// The members are cleared before the release, because that may destroy the appointment and the
// record with it. The base call deletes this object and therefore comes last.
void CRecurrencePattern::OnFinalRelease()
{
    COleAppointment* pAppointment = m_pAppointment;
    m_pAppointment = NULL;
    m_pRecord = NULL;
    if (pAppointment != NULL)
        pAppointment->InternalRelease();
    CCmdTarget::OnFinalRelease();
}

// Monthly and yearly each split into two client types by their flag. The answer -1 covers no
// record, no series and an unknown stored type, so any other answer guarantees that m_pRecord is
// set; callers rely on that.
long CRecurrencePattern::GetRecurrenceType()
{
    if (m_pRecord == NULL || !m_pRecord->m_bSeries)
        return -1;
    const CDataSerienTermin& p = m_pRecord->m_pattern;
    switch (p.m_nType) {
    case CDataSerienTermin::daily:
        return kDaily;
    case CDataSerienTermin::weekly:
        return kWeekly;
    case CDataSerienTermin::monthly:
        return p.m_bMonthlyByDay ? kMonthlyByDay : kMonthlyByWeekday;
    case CDataSerienTermin::yearly:
        return p.m_bYearlyByDate ? kYearlyByDate : kYearlyByWeekday;
    default:
        return -1;
    }
}

// An unknown number, 4 among them, returns before anything is written. A known one also turns the
// record into a series; fields of the other types keep their values, so switching back finds them
// again.
void CRecurrencePattern::SetRecurrenceType(long n)
{
    if (m_pRecord == NULL)
        return;
    CDataSerienTermin& p = m_pRecord->m_pattern;
    switch (n) {
    case kDaily:
        p.m_nType = CDataSerienTermin::daily;
        break;
    case kWeekly:
        p.m_nType = CDataSerienTermin::weekly;
        break;
    case kMonthlyByDay:
    case kMonthlyByWeekday:
        p.m_nType = CDataSerienTermin::monthly;
        p.m_bMonthlyByDay = n == kMonthlyByDay;
        break;
    case kYearlyByDate:
    case kYearlyByWeekday:
        p.m_nType = CDataSerienTermin::yearly;
        p.m_bYearlyByDate = n == kYearlyByDate;
        break;
    default:
        return;
    }
    m_pRecord->m_bSeries = TRUE;
}

long CRecurrencePattern::GetDayOfMonth()
{
    const long nType = GetRecurrenceType();
    return nType == kMonthlyByDay || nType == kYearlyByDate ? m_pRecord->m_pattern.m_nDayOfMonth : 0;
}

// Stores the day whatever the type is, but GetDayOfMonth shows it only for types 2 and 5.
void CRecurrencePattern::SetDayOfMonth(long n)
{
    if (m_pRecord != NULL && n >= 1 && n <= 31)
        m_pRecord->m_pattern.m_nDayOfMonth = (WORD)n;
}

// Weekly builds the mask from the seven flags: Monday and Wednesday give 2 + 8 = 10. The
// Nth-weekday types store one weekday counted from 1 for Sunday, so 4 (Wednesday) gives bit 3,
// which is 8. Daily answers 62 or 0. The pointer p is null only when the type is -1, and then no
// branch reads it.
long CRecurrencePattern::GetDayOfWeekMask()
{
    const long nType = GetRecurrenceType();
    const CDataSerienTermin* p = m_pRecord != NULL ? &m_pRecord->m_pattern : NULL;
    if (nType == kDaily)
        return p->m_bEveryWorkday ? kWorkdays : 0;
    if (nType == kWeekly) {
        long nMask = 0;
        for (int i = 0; i < 7; i++)
            if (p->m_bWeekdays[i])
                nMask |= 1L << i;
        return nMask;
    }
    if ((nType == kMonthlyByWeekday || nType == kYearlyByWeekday) && p->m_nWeekday >= 1 && p->m_nWeekday <= 7)
        return 1L << (p->m_nWeekday - 1);
    return 0;
}

// Daily needs all five workday bits: 127 sets the flag, 30 (no Friday) clears it. Weekly replaces
// all seven flags, so a mask of 0 clears them.
void CRecurrencePattern::SetDayOfWeekMask(long nMask)
{
    const long nType = GetRecurrenceType();
    if (m_pRecord == NULL)
        return;
    CDataSerienTermin& p = m_pRecord->m_pattern;
    if (nType == kDaily)
        p.m_bEveryWorkday = (nMask & kWorkdays) == kWorkdays;
    else if (nType == kWeekly) {
        for (int i = 0; i < 7; i++)
            p.m_bWeekdays[i] = (nMask & (1L << i)) != 0;
    } else if (nType == kMonthlyByWeekday || nType == kYearlyByWeekday) {
        // One weekday is all these types hold, so the lowest set bit wins: 40 (Wednesday and
        // Friday) stores 4. With none of the seven bits set the old weekday stays.
        for (int i = 0; i < 7; i++)
            if (nMask & (1L << i)) {
                p.m_nWeekday = (WORD)(i + 1);
                break;
            }
    }
}

long CRecurrencePattern::GetDuration()
{
    if (m_pRecord == NULL)
        return 0;
    return m_pRecord->m_pattern.m_nEndTime - m_pRecord->m_pattern.m_nStartTime;
}

// Moves the end and leaves the start alone: start 600 with 90 gives end 690. From 1380 (23:00),
// 120 is cut at 1439, and GetDuration then answers 59.
void CRecurrencePattern::SetDuration(long n)
{
    if (m_pRecord == NULL || n < 0)
        return;
    CDataSerienTermin& p = m_pRecord->m_pattern;
    // A span longer than a day ends at the day's last minute; held to the day before the adding,
    // so a script's largest long cannot wrap around to an early end.
    n = std::min(n, 1439L);
    p.m_nEndTime = (short)std::min((long)p.m_nStartTime + n, 1439L);
}

// The day is that of the pattern's start, so this is the end of the span on the start day and not
// the end of the series.
DATE CRecurrencePattern::GetEndTime()
{
    if (m_pRecord == NULL || !m_pRecord->m_bSeries)
        return 0.0;
    return CDateValue(m_pRecord->m_pattern.m_nPatternStart, m_pRecord->m_pattern.m_nEndTime).m_dt;
}

void CRecurrencePattern::SetEndTime(DATE date)
{
    if (m_pRecord != NULL)
        m_pRecord->m_pattern.m_nEndTime = MinuteOf(date);
}

long CRecurrencePattern::GetInstance()
{
    const long nType = GetRecurrenceType();
    return nType == kMonthlyByWeekday || nType == kYearlyByWeekday ? m_pRecord->m_pattern.m_nInstance : 0;
}

// Ignored unless the type is already one of the two Nth-weekday types.
void CRecurrencePattern::SetInstance(long n)
{
    const long nType = GetRecurrenceType();
    if (n >= 1 && n <= 5 && (nType == kMonthlyByWeekday || nType == kYearlyByWeekday))
        m_pRecord->m_pattern.m_nInstance = (WORD)n;
}

// A yearly series has no interval here and answers 0; SetInterval ignores it likewise.
long CRecurrencePattern::GetInterval()
{
    if (m_pRecord == NULL || !m_pRecord->m_bSeries)
        return 0;
    const CDataSerienTermin& p = m_pRecord->m_pattern;
    switch (p.m_nType) {
    case CDataSerienTermin::daily:
        return p.m_nDailyInterval;
    case CDataSerienTermin::weekly:
        return p.m_nWeeklyInterval;
    case CDataSerienTermin::monthly:
        return p.m_nMonthlyInterval;
    default:
        return 0;
    }
}

void CRecurrencePattern::SetInterval(long n)
{
    // The fields are WORDs: 65536 would be cut to 0, so larger numbers are refused rather than
    // stored.
    if (m_pRecord == NULL || n <= 0 || n > 0xFFFF)
        return;
    CDataSerienTermin& p = m_pRecord->m_pattern;
    switch (p.m_nType) {
    case CDataSerienTermin::daily:
        p.m_nDailyInterval = (WORD)n;
        break;
    case CDataSerienTermin::weekly:
        p.m_nWeeklyInterval = (WORD)n;
        break;
    case CDataSerienTermin::monthly:
        p.m_nMonthlyInterval = (WORD)n;
        break;
    default:
        break;
    }
}

// For a monthly series this is the same field as Interval: setting MonthOfYear to 3 makes
// GetInterval answer 3 as well.
long CRecurrencePattern::GetMonthOfYear()
{
    if (m_pRecord == NULL || !m_pRecord->m_bSeries)
        return 0;
    const CDataSerienTermin& p = m_pRecord->m_pattern;
    if (p.m_nType == CDataSerienTermin::yearly)
        return p.m_nMonth;
    if (p.m_nType == CDataSerienTermin::monthly)
        return p.m_nMonthlyInterval;
    return 0;
}

void CRecurrencePattern::SetMonthOfYear(long n)
{
    if (m_pRecord == NULL || n < 1 || n > 12)
        return;
    CDataSerienTermin& p = m_pRecord->m_pattern;
    if (p.m_nType == CDataSerienTermin::yearly)
        p.m_nMonth = (WORD)n;
    else if (p.m_nType == CDataSerienTermin::monthly)
        p.m_nMonthlyInterval = (WORD)n;
}

BOOL CRecurrencePattern::GetNoEndDate()
{
    return m_pRecord != NULL && m_pRecord->m_bSeries && m_pRecord->m_pattern.m_bNoEnd;
}

// Touches the flag alone; turning it off brings back the default end or the stored end day,
// whichever applied before.
void CRecurrencePattern::SetNoEndDate(BOOL b)
{
    if (m_pRecord != NULL)
        m_pRecord->m_pattern.m_bNoEnd = b;
}

// No end takes precedence over the default end, and that over the stored day. The default is
// worked out at each read, so it moves with the start: 2020-03-01 gives 2030-03-01.
DATE CRecurrencePattern::GetPatternEndDate()
{
    if (m_pRecord == NULL)
        return 0.0;
    const CDataSerienTermin& p = m_pRecord->m_pattern;
    if (p.m_bNoEnd)
        return 0.0;
    if (p.m_bDefaultEnd) {
        CDateValue end(p.m_nPatternStart, 0);
        end.AddYears(10);
        return end.m_dt;
    }
    return CDateValue(p.m_nPatternEnd, 0).m_dt;
}

// Too early a date returns before any change. Otherwise both flags must go, or GetPatternEndDate
// would pass over the day stored here.
void CRecurrencePattern::SetPatternEndDate(DATE date)
{
    if (m_pRecord == NULL || date <= kEarliestDate)
        return;
    if (date > kLatestEndDate)
        date = kLatestEndDate;
    CDataSerienTermin& p = m_pRecord->m_pattern;
    p.m_bNoEnd = FALSE;
    p.m_bDefaultEnd = FALSE;
    p.m_nPatternEnd = CDateValue(COleDateTime(date)).GetDaySerial();
}

DATE CRecurrencePattern::GetPatternStartDate()
{
    if (m_pRecord == NULL || !m_pRecord->m_bSeries)
        return 0.0;
    return CDateValue(m_pRecord->m_pattern.m_nPatternStart, 0).m_dt;
}

// Stores the day only; the minutes stay. StartTime, EndTime and a default end are built on this
// day and move with it.
void CRecurrencePattern::SetPatternStartDate(DATE date)
{
    if (m_pRecord != NULL && date > kEarliestDate)
        m_pRecord->m_pattern.m_nPatternStart = CDateValue(COleDateTime(date)).GetDaySerial();
}

DATE CRecurrencePattern::GetStartTime()
{
    if (m_pRecord == NULL || !m_pRecord->m_bSeries)
        return 0.0;
    return CDateValue(m_pRecord->m_pattern.m_nPatternStart, m_pRecord->m_pattern.m_nStartTime).m_dt;
}

// The end minute stays put, so the duration changes; a client that wants a given Duration sets it
// after the start.
void CRecurrencePattern::SetStartTime(DATE date)
{
    if (m_pRecord != NULL)
        m_pRecord->m_pattern.m_nStartTime = MinuteOf(date);
}
