// The import's direction: a VEVENT or VTODO (with the components overriding its occurrences) into
// the entries OX keeps of it.
#include "CICalMapping.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <set>

#include "CDateValue.h"
#include "CICalComponent.h"
#include "CICalReport.h"
#include "CMfxString.h"
#include "ICalStrings.h"
#include "ICalText.h"
#include "Recurrence.h"

namespace {

// The last minute of a day, 23 * 60 + 59. SpanOf gives an all-day instance the minutes 0 to 1439,
// and the export's HasNoTime reads exactly that pair as an entry without a time. A timed event
// from midnight to midnight comes to the same pair and so goes out again with DATE values.
const int kLastMinute = 1439;
const int kSubjectLength = 140;
const int kPlaceLength = 100;
const int kParticipantsLength = 100;
const int kNotesLength = 60000;
// Upper bound of a reminder's lead, in minutes. ReadAlarm applies it while the value is still a
// long long, so a trigger far in the past cannot wrap when it is narrowed to LONG.
const long kMaxLead = 9999999;

// Day serials count from 1900-01-01, which is day 0. Days before that come out negative, and the
// readers below compare against this bound before they store a day.
long FirstDay() { return 0; }
long LastDay() { return CICalDateTime::DayOf(2099, 12, 31); }

// How the times of a component's values become the machine's wall time.
struct Clock {
    // date and local values are wall time already and pass through ToLocal unchanged; utc and zone
    // values need a conversion. A TZID whose rules equal the machine's gets local, and so does one
    // nobody knows.
    enum Kind { date, local, utc, zone };
    Kind kind = local;
    // Set for the kind zone only. It points into ImportContext::resolved and is not owned, so a
    // Clock must not outlive the context it was made from.
    const CICalTimeZone* pZone = nullptr;
    const CICalTimeZone* pMachine = nullptr;

    // From the component's own clock into the machine's wall time. A zone only knows its way to
    // and from UTC, so another zone's time takes two steps: 09:00 in a zone at UTC-5 is 14:00 UTC,
    // and 15:00 on a machine at UTC+1.
    long long ToLocal(long long nOwn) const
    {
        switch (kind) {
        case utc:
            return pMachine->FromUtc(nOwn);
        case zone:
            return pMachine->FromUtc(pZone->ToUtc(nOwn));
        default:
            return nOwn;
        }
    }
    // A value of another clock (UNTIL, RDATE, EXDATE, RECURRENCE-ID) in this one.
    long long Own(const CICalDateTime& value, const Clock& of) const
    {
        long long nUtc;
        // A date names a day and no moment, so shifting it by an offset could move it to the
        // neighbouring day. As soon as either side is a date, the value is kept as written.
        if (kind == date || of.kind == date || value.IsDate())
            return value.GetLinear();
        if (of.kind == utc)
            nUtc = value.GetLinear();
        else if (of.kind == zone)
            nUtc = of.pZone->ToUtc(value.GetLinear());
        else
            return value.GetLinear();
        if (kind == utc)
            return nUtc;
        if (kind == zone)
            return pZone->FromUtc(nUtc);
        // Left here is a UTC moment for a component on local time: it becomes the machine's wall
        // time, which is what local stands for.
        return pMachine->FromUtc(nUtc);
    }
};

// The clock of a value; an unknown zone is taken as local time and named in strUnknown.
Clock ClockOf(const CICalDateTime& value, CICalMapping::ImportContext& context, std::string& strUnknown)
{
    // The clock starts as local; the steps below change it only when the value says more. A value
    // without TZID therefore stays at the wall time it was written with.
    Clock clock;
    clock.pMachine = &context.machine;
    if (value.IsDate()) {
        clock.kind = Clock::date;
        return clock;
    }
    if (value.IsUtc()) {
        clock.kind = Clock::utc;
        return clock;
    }
    if (value.GetZone().empty())
        return clock;
    // Each TZID is resolved once and kept in the context, which all components read with that
    // context share. A change to how zones resolve must thus not depend on the component that
    // happens to name the zone first.
    auto found = context.resolved.find(value.GetZone());
    if (found == context.resolved.end()) {
        CICalMapping::ResolvedZone resolved;
        // The file's own VTIMEZONE comes first; the well-known names are asked only when the file
        // has none for this TZID or an empty one. If both fail, the kind is 2 and the time is
        // taken as local.
        auto inFile = context.zones.find(value.GetZone());
        if (inFile != context.zones.end())
            resolved.zone = inFile->second;
        if (resolved.zone.IsEmpty() && !CICalTimeZone::FromWellKnownName(value.GetZone(), resolved.zone))
            resolved.nKind = 2;
        else
            resolved.nKind = resolved.zone.SameRulesAs(context.machine) ? 0 : 1;
        found = context.resolved.emplace(value.GetZone(), resolved).first;
    }
    // strUnknown is written only for an unknown zone and not cleared otherwise, so a caller can
    // pass the same string for several values and still hold a name at the end. The clock stays
    // local in this case.
    if (found->second.nKind == 2)
        strUnknown = value.GetZone();
    else if (found->second.nKind == 1) {
        clock.kind = Clock::zone;
        // The address of a std::map element stays valid when more zones are added later, so clocks
        // made earlier keep working.
        clock.pZone = &found->second.zone;
    }
    return clock;
}

// An ISO 8601 duration ("-P1W", "PT1H30M", "P2DT10M") in seconds; false when it is none.
bool ParseDuration(const std::string& strText, long long& nSeconds)
{
    // Reads a sign, the P, then pairs of number and unit, adding up seconds. "P2DT10M" gives 2 *
    // 86400 + 10 * 60 = 173400, and "-P1W" gives -604800. On false nSeconds may hold a partial
    // sum, so callers use it only after true.
    size_t i = 0;
    bool bNegative = false;
    if (i < strText.size() && (strText[i] == '+' || strText[i] == '-'))
        bNegative = strText[i++] == '-';
    if (i >= strText.size() || (strText[i] != 'P' && strText[i] != 'p'))
        return false;
    ++i;
    bool bTime = false, bAny = false;
    nSeconds = 0;
    while (i < strText.size()) {
        const char c = (char)toupper((unsigned char)strText[i]);
        if (c == 'T') {
            bTime = true;
            ++i;
            continue;
        }
        long long n = 0;
        const size_t nStart = i;
        while (i < strText.size() && strText[i] >= '0' && strText[i] <= '9')
            n = n * 10 + (strText[i++] - '0');
        // A unit without digits before it, or digits at the end without a unit, makes the whole
        // text no duration.
        if (i == nStart || i >= strText.size())
            return false;
        switch (toupper((unsigned char)strText[i++])) {
        case 'W':
            nSeconds += n * 7 * 86400;
            break;
        case 'D':
            nSeconds += n * 86400;
            break;
        case 'H':
            if (!bTime)
                return false;
            nSeconds += n * 3600;
            break;
        case 'M':
            // Before the T an M would mean months, which have no fixed number of seconds, so it is
            // refused; "PT15M" is fine and "P15M" is not.
            if (!bTime)
                return false;
            nSeconds += n * 60;
            break;
        case 'S':
            if (!bTime)
                return false;
            nSeconds += n;
            break;
        default:
            return false;
        }
        bAny = true;
    }
    if (bNegative)
        nSeconds = -nSeconds;
    // "P" or "PT" alone passes the loop without a number and is refused here.
    return bAny;
}

CString Field(UINT nId) { return CMfxString(nId); }

// A text of the component into the program's text, cut to its field; replacements and cuts are
// counted and named.
CString TextOf(const std::string& strUtf8, int nLength, UINT nField, int& nReplaced, CStringArray& cuts)
{
    // The length is measured after line breaks have become CR LF, so in the notes each break takes
    // two characters of the limit. The note on a cut goes into a list of its own because the same
    // text is read again for each occurrence; Finish drops the repeats.
    CString strText = ical::WithCrLf(ical::AnsiFromUtf8(strUtf8, &nReplaced));
    if (nLength > 0 && strText.GetLength() > nLength) {
        strText = strText.Left(nLength);
        CMfxString strCut;
        strCut.FormatId(IDS_ICAL_TEXT_CUT, (LPCTSTR)Field(nField), nLength);
        cuts.Add(strCut);
    }
    return strText;
}

// The key that tells one occurrence from the others: "R:20240315" for a date, "R:20240315T090000"
// for a time. It is built from the time in the component's clock, before ToLocal, because
// RECURRENCE-ID is brought to that same clock and must give the same text. Entries are stored with
// it, so another format would no longer match those imported before.
std::string PartOf(long long nOwn, bool bDate)
{
    return "R:" + CICalDateTime::FromLinear(nOwn, false).Format().substr(0, bDate ? 8 : 15);
}

std::string DayText(long nDay)
{
    int y, m, d;
    CICalDateTime::CivilOf(nDay, y, m, d);
    char sz[16];
    snprintf(sz, sizeof sz, "%02d.%02d.%04d", d, m, y);
    return sz;
}

// One instance of a component: when it begins and ends in the machine's wall time, the part key,
// the component its fields come from.
struct Instance {
    // Start and end are seconds since 1900 in the machine's wall time. The end is exclusive: an
    // all-day event on 15 March ends at 00:00 on 16 March, and SpanOf turns that back into the
    // last day.
    long long nStart;
    long long nEnd; // == nStart: no end
    bool bDate;
    std::string strPart;
    // Not owned: the component itself, or the override that replaced this occurrence. Texts and
    // alarms are read from here.
    const CICalComponent* pSource;
};

// The reminder of a component: a VALARM before the start (an event's) or before the due time
// (a to-do's); the rest listed.
void ReadAlarm(const CICalComponent& component, bool bTodo, long long nStart, long long nEnd, long long nDue,
               const CICalTimeZone& machine, CDataAppointment& record, CStringArray& notes)
{
    // OX holds one reminder per entry, as a lead in minutes before the start or the due time. Each
    // VALARM is reduced to that lead; one that cannot be put so is named in notes, and of several
    // usable ones the first in the file wins.
    int nFound = 0;
    for (const auto& pChild : component.m_children) {
        if (pChild->GetName() != "VALARM")
            continue;
        const CICalProperty* pTrigger = pChild->Find("TRIGGER");
        const std::string strAction = ical::Upper(pChild->Text("ACTION"));
        long long nLeadSeconds = -1;
        // An alarm without ACTION is taken like DISPLAY or AUDIO. Other actions, such as EMAIL,
        // are not turned into a reminder window but listed.
        bool bHeld = pTrigger != NULL && (strAction.empty() || strAction == "DISPLAY" || strAction == "AUDIO");
        if (bHeld) {
            long long nOffset = 0;
            CICalDateTime at;
            const long long nReference = bTodo ? nDue : nStart;
            // An absolute trigger is recognised by its VALUE parameter, or without one by its
            // text: "20240315T090000" has 15 characters, the shortest form of a date with a time.
            if (ical::Upper(pTrigger->Param("VALUE")) == "DATE-TIME" || (pTrigger->strValue.size() >= 15 &&
                                                                        at.Parse(pTrigger->strValue))) {
                // At a moment: in UTC, or the wall time as it is.
                bHeld = at.Parse(pTrigger->strValue) && !at.IsDate();
                if (bHeld) {
                    const long long nAt = at.IsUtc() ? machine.FromUtc(at.GetLinear()) : at.GetLinear();
                    nLeadSeconds = nReference - nAt;
                }
            } else if (ParseDuration(pTrigger->strValue, nOffset)) {
                // The trigger may count from the start or the end, but the lead counts from the
                // reference. An event from 10:00 to 11:00 with RELATED=END and -PT90M rings at
                // 09:30, which is a lead of 30 minutes. For a to-do without RELATED=END the offset
                // counts from its start, while the lead still counts back from the due time.
                const bool bEnd = ical::Upper(pTrigger->Param("RELATED")) == "END";
                const long long nBase = bTodo ? (bEnd ? nDue : nStart) : (bEnd ? nEnd : nStart);
                nLeadSeconds = nReference - (nBase + nOffset);
            } else
                bHeld = false;
            // An alarm after the start or the due time has a negative lead and cannot be held, so
            // it is listed below with the others that were left out.
            bHeld = bHeld && nLeadSeconds >= 0;
        }
        if (!bHeld) {
            CMfxString strNote;
            std::string strWhat = strAction.empty() ? std::string("TRIGGER") : strAction;
            if (pTrigger != NULL)
                strWhat += " " + pTrigger->strValue;
            strNote.FormatId(IDS_ICAL_ALARM_LEFT, (LPCTSTR)ical::AnsiFromUtf8(strWhat, NULL));
            notes.Add(strNote);
            continue;
        }
        // Further usable alarms are still counted, since the note after the loop names how many
        // there were.
        if (++nFound > 1)
            continue;
        record.m_bRemind = TRUE;
        // Seconds are cut to whole minutes, so a trigger 90 seconds ahead becomes a lead of one
        // minute.
        record.m_nRemindSpan = (LONG)std::min<long long>(nLeadSeconds / 60, kMaxLead);
    }
    if (nFound > 1) {
        CMfxString strNote;
        strNote.FormatId(IDS_ICAL_ALARMS_MORE, nFound);
        notes.Add(strNote);
    }
}

} // namespace

std::string CICalMapping::UidOfComponent(const CICalComponent& component)
{
    std::string strUid = component.Text("UID");
    if (!strUid.empty())
        return strUid;
    // Recognised again by its start and subject (FNV-1a).
    const CICalProperty* pStart = component.Find("DTSTART");
    // Start, subject and kind identify a component without UID, so the same file read again finds
    // its entries. Two such components that agree in all three come to the same UID. The key must
    // stay as it is: with another one, entries imported earlier would no longer be recognised.
    const std::string strKey = (pStart != NULL ? pStart->strValue : std::string()) + "|" + component.Text("SUMMARY") +
                               "|" + component.GetName();
    unsigned long long h = 1469598103934665603ULL;
    for (unsigned char c : strKey)
        h = (h ^ c) * 1099511628211ULL;
    char sz[40];
    // The result ends in a hexadecimal digit, so OwnRecordId, which asks for a tail ending in
    // "@ox", does not take it for the UID of an entry of OX's own, although both begin with "ox-".
    snprintf(sz, sizeof sz, "ox-ohne-uid-%016llx", h);
    return sz;
}

CString CICalMapping::SubjectOf(const CICalComponent& component)
{
    CString strSubject = ical::AnsiFromUtf8(component.Text("SUMMARY"), NULL);
    // The text has not been through WithCrLf here, so it may hold lone line feeds; that is why CR
    // and LF are replaced one by one, unlike in FieldsOf, which replaces the pair.
    strSubject.Replace("\r", " ");
    strSubject.Replace("\n", " ");
    return strSubject.Left(kSubjectLength);
}

namespace {

// The rule's BYDAY as plain weekdays (Monday 0); false when one has a count ("2MO").
bool PlainDays(const CICalRule& rule, std::vector<int>& weekdays)
{
    // A rule without BYDAY returns true with an empty list, and each caller decides what that
    // means. On false the list may be partly filled.
    for (const auto& entry : rule.m_byDay) {
        if (entry.first != 0)
            return false;
        weekdays.push_back(entry.second);
    }
    return true;
}

bool IsWorkdays(std::vector<int> weekdays)
{
    // The list is a copy, so sorting it leaves the caller's order alone. A rule that names a
    // weekday twice fails the comparison, as the sizes differ.
    std::sort(weekdays.begin(), weekdays.end());
    return weekdays == std::vector<int>{0, 1, 2, 3, 4};
}

// A single "Nth weekday": BYDAY=nWD, or BYDAY=WD with BYSETPOS=n.
bool NthWeekday(const CICalRule& rule, int& nInstance, int& nWeekday)
{
    if (rule.m_byDay.size() != 1 || !rule.m_byMonthDay.empty())
        return false;
    // "2TU" carries its count itself; "TU" with BYSETPOS=2 carries it apart, and both come to
    // instance 2. A count together with a BYSETPOS, or several positions, is refused.
    int n = rule.m_byDay[0].first;
    if (n == 0 && rule.m_bySetPos.size() == 1)
        n = rule.m_bySetPos[0];
    else if (!rule.m_bySetPos.empty())
        return false;
    // OX's instance 5 is the last such weekday of the month, as the export shows by writing 5 as
    // -1.
    if (n == -1)
        n = 5;
    // "5FR" is refused because it skips months with four Fridays, while OX's 5 falls on the last
    // Friday of every month. "FR" with BYSETPOS=5 gets through here; PatternOfRule's comparison of
    // the days then settles it.
    if (n < 1 || n > 5 || (n == 5 && rule.m_byDay[0].first != -1 && rule.m_bySetPos.empty()))
        return false;
    nInstance = n;
    // From Monday 0 to OX's Sunday 1: Monday 0 gives 2, Sunday 6 gives 1. The export goes back
    // with (n + 5) % 7.
    nWeekday = (rule.m_byDay[0].second + 1) % 7 + 1; // OX: 1 Sunday ... 7 Saturday
    return true;
}

// A day of month: BYMONTHDAY=D, =-1 (the last: day 31), or 28..D with BYSETPOS=-1; without any,
// the first day's.
bool MonthDay(const CICalRule& rule, int nDayOfMonth, int& nDay)
{
    if (!rule.m_byDay.empty())
        return false;
    if (rule.m_byMonthDay.empty() && rule.m_bySetPos.empty()) {
        nDay = nDayOfMonth;
        return true;
    }
    if (rule.m_byMonthDay.size() == 1 && rule.m_bySetPos.empty()) {
        // OX moves a day beyond the month's end to its last day, so the last day is day 31.
        // BYMONTHDAY=31 gives 31 as well although such a rule skips the shorter months; the
        // comparison in PatternOfRule keeps the two apart.
        nDay = rule.m_byMonthDay[0] == -1 ? 31 : rule.m_byMonthDay[0];
        return nDay >= 1 && nDay <= 31;
    }
    if (rule.m_bySetPos.size() == 1 && rule.m_bySetPos[0] == -1) {
        // The form the export writes for days after the 28th: 28,29,30 with BYSETPOS=-1 picks the
        // latest of them that the month has, which is day 30. The list must run from 28 without a
        // gap or a repeat, in whatever order the file gives it.
        std::vector<int> days = rule.m_byMonthDay;
        std::sort(days.begin(), days.end());
        if (days.empty() || days.front() != 28)
            return false;
        for (size_t i = 0; i < days.size(); ++i)
            if (days[i] != 28 + (int)i)
                return false;
        nDay = days.back();
        return nDay <= 31;
    }
    return false;
}

// The patterns OX could hold a daily rule in.
void DailyCandidates(const CICalRule& rule, const CDataSerienTermin& base, std::vector<CDataSerienTermin>& candidates)
{
    std::vector<int> weekdays;
    // A daily rule narrowed by months, month days or positions has no counterpart in a daily
    // pattern. Leaving the list empty makes PatternOfRule return false, and the event becomes
    // single appointments.
    if (!rule.m_byMonth.empty() || !rule.m_byMonthDay.empty() || !rule.m_bySetPos.empty())
        return;
    if (rule.m_byDay.empty()) {
        CDataSerienTermin p = base;
        p.m_nType = CDataSerienTermin::daily;
        p.m_nDailyInterval = (WORD)rule.m_nInterval;
        candidates.push_back(p);
    } else if (rule.m_nInterval == 1 && PlainDays(rule, weekdays) && IsWorkdays(weekdays)) {
        CDataSerienTermin p = base;
        p.m_nType = CDataSerienTermin::daily;
        p.m_bEveryWorkday = TRUE;
        candidates.push_back(p);
    }
}

// The same of a weekly rule whose series begins on nFirst.
void WeeklyCandidates(const CICalRule& rule, const CDataSerienTermin& base, long nFirst,
                      std::vector<CDataSerienTermin>& candidates)
{
    std::vector<int> weekdays;
    if (!rule.m_byMonth.empty() || !rule.m_byMonthDay.empty() || !rule.m_bySetPos.empty() || !PlainDays(rule, weekdays))
        return;
    const int nFirstWeekday = CICalDateTime::WeekdayOf(nFirst); // Monday 0
    // A weekly rule without BYDAY repeats on the weekday it starts on.
    if (weekdays.empty())
        weekdays.push_back(nFirstWeekday);
    CDataSerienTermin p = base;
    p.m_nType = CDataSerienTermin::weekly;
    p.m_nWeeklyInterval = (WORD)rule.m_nInterval;
    // The flags are Sunday first, the rule's days Monday first: Monday 0 sets flag 1, Sunday 6
    // sets flag 0.
    for (int nDay : weekdays)
        p.m_bWeekdays[(nDay + 1) % 7] = TRUE;
    candidates.push_back(p);
    // OX counts weeks from the series' start: the rule's week start as the start.
    p.m_nPatternStart = nFirst - (nFirstWeekday - rule.m_nWeekStart + 7) % 7;
    if (p.m_nPatternStart != nFirst)
        candidates.push_back(p);
    // Candidates are tried in order, so the working-day pattern is taken only when neither weekly
    // pattern above gives the rule's days.
    if (rule.m_nInterval == 1 && IsWorkdays(weekdays)) {
        CDataSerienTermin w = base;
        w.m_nType = CDataSerienTermin::daily;
        w.m_bEveryWorkday = TRUE;
        candidates.push_back(w);
    }
}

// The same of a monthly or yearly rule whose series begins on nFirst.
void MonthlyCandidates(const CICalRule& rule, const CDataSerienTermin& base, long nFirst,
                       std::vector<CDataSerienTermin>& candidates)
{
    const int nInterval = rule.m_nInterval;
    int nYear, nMonth, nDayOfMonth;
    CICalDateTime::CivilOf(nFirst, nYear, nMonth, nDayOfMonth);
    const bool bYearly = rule.m_freq == CICalRule::yearly;
    // OX's yearly pattern has one month. A rule for several months, or for another month than the
    // first day's, gets no candidate. Without BYMONTH the first day's month is tried, and the
    // comparison tells whether that was right.
    if (bYearly && (rule.m_byMonth.size() > 1 || (rule.m_byMonth.size() == 1 && rule.m_byMonth[0] != nMonth)))
        return;
    if (!bYearly && !rule.m_byMonth.empty())
        return;
    // The yearly pattern has no interval, so "every 2 years" is tried as a monthly pattern of 24
    // months. The bound keeps the product within a positive short, as which the export reads the
    // interval back.
    const long nMonths = bYearly ? 12L * nInterval : nInterval;
    if (nMonths > 32767)
        return;
    int nDay = 0, nInstance = 0, nWeekday = 0;
    if (MonthDay(rule, nDayOfMonth, nDay)) {
        // A plain yearly rule gets two candidates, the yearly one first. They differ for 29
        // February: the yearly pattern shows the 28th in every later year, the monthly one of 12
        // months the last day of February, so the comparison can find the one the rule means.
        if (bYearly && nInterval == 1) {
            CDataSerienTermin p = base;
            p.m_nType = CDataSerienTermin::yearly;
            p.m_bYearlyByDate = TRUE;
            p.m_nMonth = (WORD)nMonth;
            p.m_nDayOfMonth = (WORD)nDay;
            candidates.push_back(p);
        }
        CDataSerienTermin p = base;
        p.m_nType = CDataSerienTermin::monthly;
        p.m_bMonthlyByDay = TRUE;
        p.m_nMonthlyInterval = (WORD)nMonths;
        p.m_nDayOfMonth = (WORD)nDay;
        candidates.push_back(p);
    } else if (NthWeekday(rule, nInstance, nWeekday)) {
        if (bYearly && nInterval == 1) {
            CDataSerienTermin p = base;
            p.m_nType = CDataSerienTermin::yearly;
            p.m_bYearlyByDate = FALSE;
            p.m_nMonth = (WORD)nMonth;
            p.m_nInstance = (WORD)nInstance;
            p.m_nWeekday = (WORD)nWeekday;
            candidates.push_back(p);
        }
        CDataSerienTermin p = base;
        p.m_nType = CDataSerienTermin::monthly;
        p.m_bMonthlyByDay = FALSE;
        p.m_nMonthlyInterval = (WORD)nMonths;
        p.m_nInstance = (WORD)nInstance;
        p.m_nWeekday = (WORD)nWeekday;
        candidates.push_back(p);
    }
}

} // namespace

bool CICalMapping::PatternOfRule(const CICalRule& rule, long nFirst, const std::vector<long>& ruleDays, bool bOpenEnd,
                                 CDataSerienTermin& pattern)
{
    // The candidate functions only propose; what counts is that the pattern, expanded by the same
    // ExpandRecurrence the export uses, shows the rule's days and no others. ruleDays must be
    // ascending and without repeats, since only the pattern's days are sorted here. pattern is
    // left alone when nothing fits.
    if (ruleDays.empty() || !rule.m_byHour.empty() || !rule.m_byMinute.empty() || !rule.m_bySecond.empty() ||
        !rule.m_byYearDay.empty() || !rule.m_byWeekNo.empty() || rule.m_freq < CICalRule::daily)
        return false;
    std::vector<CDataSerienTermin> candidates;
    CDataSerienTermin base;
    base.m_nPatternStart = nFirst;
    base.m_bNoEnd = bOpenEnd;
    base.m_bDefaultEnd = FALSE;
    // A pattern without end still gets a valid end day, its first; m_bNoEnd says that it goes on.
    // With an end, the last day the rule gives closes the series, whether it came from UNTIL or
    // from COUNT.
    base.m_nPatternEnd = bOpenEnd ? nFirst : ruleDays.back();
    // Checked before the candidates are made, as they narrow the interval to WORD and the export
    // reads it back as a short.
    if (rule.m_nInterval > 32767)
        return false;
    switch (rule.m_freq) {
    case CICalRule::daily:
        DailyCandidates(rule, base, candidates);
        break;
    case CICalRule::weekly:
        WeeklyCandidates(rule, base, nFirst, candidates);
        break;
    case CICalRule::monthly:
    case CICalRule::yearly:
        MonthlyCandidates(rule, base, nFirst, candidates);
        break;
    default:
        break;
    }
    for (const CDataSerienTermin& candidate : candidates) {
        std::vector<DWORD> days;
        long nFirstOx = 0;
        ExpandRecurrence(candidate, days, nFirstOx);
        std::sort(days.begin(), days.end());
        // The sizes are compared first because std::equal walks ruleDays by the length of days
        // alone and would otherwise run past its end.
        if (days.size() == ruleDays.size() && std::equal(days.begin(), days.end(), ruleDays.begin(),
                                                         [](DWORD a, long b) { return (long)a == b; })) {
            pattern = candidate;
            return true;
        }
    }
    return false;
}

// ---- reading a component ---------------------------------------------------------------------------

namespace {

// A timed event over more days than this becomes one appointment a day for its first days only.
const long kMaxDayParts = 31;

// Reads one VEVENT or VTODO (with the components overriding its occurrences) into entries, in
// steps: its times, the fields every entry shares, then a to-do, or the instances of an event and
// either the series OX holds of them or single appointments.
class CComponentReader {
public:
    typedef CICalMapping::ImportedEntry ImportedEntry;

    // The reader keeps references to its arguments, so they must outlive it. It serves one
    // component: Read empties the caller's lists but not its own members, where notes, cuts and
    // instances would pile up on a second call.
    CComponentReader(const CICalComponent& component, const std::vector<const CICalComponent*>& overrides,
                     CICalMapping::ImportContext& context, std::vector<ImportedEntry>& entries, CICalReport& report,
                     CStringArray& adjustments)
        : m_component(component), m_overrides(overrides), m_context(context), m_entries(entries), m_report(report),
          m_adjustments(adjustments), m_strSubject(CICalMapping::SubjectOf(component)),
          m_bTodo(component.GetName() == "VTODO")
    {
        m_clock.pMachine = &context.machine;
    }

    bool Read()
    {
        // The order matters. ReadTimes sets the clock with which all later values are read, and
        // ReadExchangeInfo must run before the first Add, which writes the UID into the entry. On
        // false the entries and adjustments are empty and the report holds the reason.
        m_entries.clear();
        m_adjustments.RemoveAll();
        m_report.NextComponent();
        if (!ReadTimes())
            return false;
        ReadExchangeInfo();
        if (m_bTodo)
            return ReadTodo();
        ReadInstances();
        if (m_instances.empty()) {
            m_report.Add(m_strSubject, CMfxString(IDS_ICAL_RULE_NONE), TRUE);
            return false;
        }
        // The series is tried first. When it cannot be held, ReadHeldSeries has added no entry,
        // but may have set the reason that ReadSingles then gives for the single appointments.
        if (ReadHeldSeries())
            return Finish();
        return ReadSingles();
    }

private:
    // ---- times -----------------------------------------------------------------------------------
    // DTSTART and DUE, the clock of the component's times, the end (an event's DTEND or DURATION;
    // a to-do's DUE or DTSTART + DURATION) in the start's clock.
    bool ReadTimes()
    {
        const CICalProperty* pStart = m_component.Find("DTSTART");
        const CICalProperty* pDue = m_bTodo ? m_component.Find("DUE") : NULL;
        // A property that is there but cannot be parsed counts as missing. For an event that ends
        // the import of the component; a to-do falls back on its other date or on the day of the
        // import.
        m_bStart = pStart != NULL && m_start.ParseProperty(*pStart);
        m_bDue = pDue != NULL && m_due.ParseProperty(*pDue);
        if (!m_bTodo && !m_bStart) {
            m_report.Add(m_strSubject, CMfxString(IDS_ICAL_NO_START), TRUE);
            return false;
        }
        // The start decides the clock; a to-do without one takes that of DUE. All "own" times of
        // the component are seconds in this clock.
        if (m_bStart)
            m_clock = ClockOf(m_start, m_context, m_strUnknownZone);
        else if (m_bDue)
            m_clock = ClockOf(m_due, m_context, m_strUnknownZone);
        m_nOwnStart = m_bStart ? m_start.GetLinear() : 0;
        m_nOwnEnd = m_nOwnStart;
        if (!m_bTodo) {
            CICalDateTime end;
            long long nDuration = 0;
            const CICalProperty* pEnd = m_component.Find("DTEND");
            const CICalProperty* pDuration = m_component.Find("DURATION");
            if (pEnd != NULL && end.ParseProperty(*pEnd)) {
                std::string strOther;
                m_nOwnEnd = m_clock.Own(end, ClockOf(end, m_context, strOther));
            } else if (pDuration != NULL && ParseDuration(pDuration->strValue, nDuration))
                m_nOwnEnd = m_nOwnStart + nDuration;
            else if (m_start.IsDate())
                m_nOwnEnd = m_nOwnStart + 86400;
            // An end before the start is replaced by the default length, and Finish adds the note,
            // so that it appears once per component.
            if (m_nOwnEnd < m_nOwnStart) {
                m_bEndBeforeStart = true;
                m_nOwnEnd = m_nOwnStart + (m_start.IsDate() ? 86400 : 0);
            }
        } else if (!m_bDue && m_bStart) {
            long long nDuration = 0;
            const CICalProperty* pDuration = m_component.Find("DURATION");
            if (pDuration != NULL && ParseDuration(pDuration->strValue, nDuration)) {
                m_due = CICalDateTime::FromLinear(m_nOwnStart + nDuration, m_start.IsUtc());
                m_due.SetZone(m_start.GetZone());
                m_bDue = true;
            }
        }
        return true;
    }

    // ---- the fields every entry of the component shares --------------------------------------------
    void FieldsOf(const CICalComponent& source, CDataAppointment& record)
    {
        record.m_strSubject = TextOf(source.Text("SUMMARY"), kSubjectLength, IDS_ICAL_FIELD_SUBJECT, m_nReplaced, m_cuts);
        // Single-line fields get a space for each break. This follows the cut, so the text can
        // only become shorter than its limit.
        record.m_strSubject.Replace("\r\n", " ");
        record.m_strPlace = TextOf(source.Text("LOCATION"), kPlaceLength, IDS_ICAL_FIELD_PLACE, m_nReplaced, m_cuts);
        record.m_strPlace.Replace("\r\n", " ");
        std::string strWith = source.Text("X-OX-WITH");
        // X-OX-WITH wins as soon as it is there, even when empty; the attendees are asked only in
        // files without it. An attendee without CN is named by the address, with "mailto:"
        // removed.
        if (source.Find("X-OX-WITH") == NULL) {
            // Participants of other programs: the attendees' names.
            for (const CICalProperty* pAttendee : source.FindAll("ATTENDEE")) {
                std::string strName = pAttendee->Param("CN");
                if (strName.empty()) {
                    strName = pAttendee->strValue;
                    if (ical::Upper(strName.substr(0, 7)) == "MAILTO:")
                        strName = strName.substr(7);
                }
                if (!strName.empty())
                    strWith += (strWith.empty() ? "" : ", ") + strName;
            }
        }
        record.m_strParticipants =
            TextOf(strWith, kParticipantsLength, IDS_ICAL_FIELD_PARTICIPANTS, m_nReplaced, m_cuts);
        record.m_strParticipants.Replace("\r\n", " ");
        record.m_strNotes = TextOf(source.Text("DESCRIPTION"), kNotesLength, IDS_ICAL_FIELD_NOTES, m_nReplaced, m_cuts);
        const std::string strClass = ical::Upper(source.Text("CLASS"));
        // OX knows private or not, so CONFIDENTIAL is taken as private too, and goes out as
        // PRIVATE at the next export.
        record.m_bPrivate = strClass == "PRIVATE" || strClass == "CONFIDENTIAL";
        record.m_strUser = m_context.strUser;
    }

    // UID, SEQUENCE and LAST-MODIFIED (in UTC).
    void ReadExchangeInfo()
    {
        m_info.m_strUser = m_context.strUser;
        m_info.m_strUid = CICalMapping::UidOfComponent(m_component);
        if (m_component.Find("UID") == NULL)
            m_notes.Add(CMfxString(IDS_ICAL_NO_UID));
        const CICalProperty* pSequence = m_component.Find("SEQUENCE");
        // A file without SEQUENCE counts as revision 0, from which RevisionOf goes on counting the
        // writes in OX.
        m_info.m_nSequence = pSequence != NULL ? atoi(pSequence->strValue.c_str()) : 0;
        if (const CICalProperty* pModified = m_component.Find("LAST-MODIFIED")) {
            CICalDateTime modified;
            if (modified.ParseProperty(*pModified)) {
                std::string strOther;
                Clock modifiedClock = ClockOf(modified, m_context, strOther);
                // The stamp is stored in UTC in one fixed form, because stamps are compared as
                // text: WriteEntry takes the greater of two strings as the later one. A value
                // without a known zone is read as the machine's time.
                long long nUtc = modified.GetLinear();
                if (modifiedClock.kind == Clock::zone)
                    nUtc = modifiedClock.pZone->ToUtc(nUtc);
                else if (modifiedClock.kind != Clock::utc)
                    nUtc = m_context.machine.ToUtc(nUtc);
                m_info.m_strLastModified = CICalDateTime::FromLinear(nUtc, true).Format();
            }
        }
    }

    // ---- to-dos ----------------------------------------------------------------------------------------
    bool ReadTodo()
    {
        ImportedEntry entry;
        CDataAppointment& record = entry.record;
        record.m_bTodo = TRUE;
        FieldsOf(m_component, record);
        long long nLocalDue = 0, nLocalStart = 0;
        // DUE may have another zone than DTSTART, so it goes into the component's clock first and
        // from there to the machine's time.
        if (m_bDue)
            nLocalDue = m_clock.ToLocal(m_clock.Own(m_due, ClockOf(m_due, m_context, m_strUnknownZone)));
        if (m_bStart)
            nLocalStart = m_clock.ToLocal(m_nOwnStart);
        // A to-do without either date is due on the day of the import, and says so.
        entry.bUndated = !m_bDue && !m_bStart;
        // The due day comes from DUE, else from DTSTART, else it is the day of the import. A
        // missing start day takes the due day.
        const long nDueDay = m_bDue ? CICalDateTime::DayOfLinear(nLocalDue)
                                    : (m_bStart ? CICalDateTime::DayOfLinear(nLocalStart) : m_context.nToday);
        const long nStartDay = m_bStart ? CICalDateTime::DayOfLinear(nLocalStart) : nDueDay;
        if (nDueDay < FirstDay() || nDueDay > LastDay() || nStartDay < FirstDay() || nStartDay > LastDay()) {
            m_report.Add(m_strSubject, CMfxString(IDS_ICAL_RANGE), TRUE);
            return false;
        }
        if (entry.bUndated) {
            CMfxString strNote;
            strNote.FormatId(IDS_ICAL_TODO_UNDATED, DayText(nDueDay).c_str());
            m_notes.Add(strNote);
        }
        // A start after the due day is drawn back to it, so the pattern does not end before it
        // begins.
        record.m_pattern.m_nPatternStart = std::min(nStartDay, nDueDay);
        record.m_pattern.m_nPatternEnd = nDueDay;
        // A to-do keeps a time only for its due moment: 14:30 becomes 870, and -1 means without a
        // time. The time of day of DTSTART is dropped; the export writes the start day at minute
        // 0.
        record.m_pattern.m_nStartTime =
            m_bDue && !m_due.IsDate() ? (short)(CICalDateTime::SecondOfDay(nLocalDue) / 60) : (short)-1;
        // State, priority, percentage.
        const CICalProperty* pState = m_component.Find("X-OX-STATE");
        std::string strState = pState != NULL ? ical::Upper(ical::UnescapeText(pState->strValue)) : std::string();
        // OX's own letter comes first, since STATUS cannot carry every state: "W" goes out as
        // NEEDS-ACTION and would return as "N". An empty letter is valid and kept; an unknown one
        // falls back on STATUS.
        if (pState == NULL || (strState != "" && strState != "N" && strState != "I" && strState != "E" &&
                               strState != "W" && strState != "Z")) {
            const std::string strStatus = ical::Upper(m_component.Text("STATUS"));
            if (strStatus == "IN-PROCESS")
                strState = "I";
            else if (strStatus == "COMPLETED")
                strState = "E";
            else if (strStatus == "CANCELLED")
                strState = "Z";
            else {
                strState = "N";
                if (!strStatus.empty() && strStatus != "NEEDS-ACTION") {
                    CMfxString strNote;
                    strNote.FormatId(IDS_ICAL_TODO_STATE, (LPCTSTR)ical::AnsiFromUtf8(strStatus, NULL));
                    m_notes.Add(strNote);
                }
            }
        }
        record.m_strTodoState = strState.c_str();
        const int nPriority = atoi(m_component.Text("PRIORITY").c_str());
        // Nine steps become five by integer division: 1 and 2 give 1, 3 and 4 give 2, 9 gives 5.
        // It undoes the export's 2 * n - 1. The value 0, undefined in iCalendar, leaves the
        // priority untouched.
        if (nPriority >= 1 && nPriority <= 9)
            record.m_strPriority.Format("%d", (nPriority + 1) / 2);
        const CICalProperty* pPercent = m_component.Find("PERCENT-COMPLETE");
        record.m_nPercentDone = pPercent != NULL ? std::min(100, std::max(0, atoi(pPercent->strValue.c_str()))) : 0;
        // Without DUE the reminder counts from midnight of the due day, the same moment
        // SettleReminder takes for a to-do without a time.
        const long long nDueAt = m_bDue ? nLocalDue : (long long)nDueDay * 86400;
        ReadAlarm(m_component, true, m_bStart ? nLocalStart : nDueAt, nDueAt, nDueAt, m_context.machine, record,
                  m_notes);
        entry.info = m_info;
        Add(entry);
        return Finish();
    }

    // ---- events: the instances ----------------------------------------------------------------------
    // Every instance in the machine's wall time: DTSTART, the rule's (RFC 5545, DTSTART counting
    // as the first of COUNT), RDATE, less EXDATE, then the overrides.
    void ReadInstances()
    {
        m_bDate = m_start.IsDate();
        const CICalProperty* pRule = m_component.Find("RRULE");
        if (pRule != NULL) {
            // A rule that cannot be read does not cost the event: it is noted, and without RDATE
            // or overrides the event comes in once, at its start.
            m_bRule = m_rule.Parse(pRule->strValue);
            if (!m_bRule)
                m_notes.Add(CMfxString(IDS_ICAL_RULE_BROKEN));
        }
        const std::vector<const CICalProperty*> rdates = m_component.FindAll("RDATE");
        const std::vector<const CICalProperty*> exdates = m_component.FindAll("EXDATE");
        // The length is taken in the component's clock and added to each occurrence there, before
        // the conversion, so an event from 09:00 to 10:00 keeps these times on both sides of a
        // clock change in its zone.
        const long long nDuration = m_nOwnEnd - m_nOwnStart;
        const long long nLimitOwn = (long long)(LastDay() + 1) * 86400 - 1;
        std::vector<long long> occurrences; // own clock
        if (m_bRule || !rdates.empty() || !m_overrides.empty()) {
            m_bRecurring = true;
            if (m_bRule) {
                long long nUntil = LLONG_MAX;
                if (m_rule.m_bUntil) {
                    // UNTIL given as a date includes that whole day, so for a timed event the
                    // bound is its last second, 86399 after midnight.
                    if (m_rule.m_until.IsDate())
                        nUntil = m_rule.m_until.GetLinear() + (m_bDate ? 0 : 86399);
                    else {
                        Clock utcClock;
                        utcClock.kind = m_rule.m_until.IsUtc() ? Clock::utc : m_clock.kind;
                        utcClock.pZone = m_clock.pZone;
                        utcClock.pMachine = &m_context.machine;
                        // A UTC bound is brought to the start's clock, or the last occurrence
                        // could be lost or one too many kept: 08:00 UTC is 09:00 in a zone at
                        // UTC+1, and an occurrence at 09:00 that day still belongs to the rule.
                        nUntil = m_bDate ? (long long)(m_rule.m_until.GetDay()) * 86400
                                         : m_clock.Own(m_rule.m_until, utcClock);
                    }
                }
                m_rule.Expand(m_nOwnStart, m_bDate, nUntil, nLimitOwn, 200000, occurrences);
                // A rule with parts the parser does not know, or with times of day of its own, may
                // show other moments than a pattern of days can say, so it goes to the single
                // appointments.
                if (!m_rule.m_unknown.empty() || !m_rule.m_byHour.empty() || !m_rule.m_byMinute.empty() ||
                    !m_rule.m_bySecond.empty())
                    m_bHoldable = false;
            }
            // DTSTART is the first instance, and the first that COUNT counts (RFC 5545 3.8.5.3),
            // also when the rule itself does not give it.
            if (std::find(occurrences.begin(), occurrences.end(), m_nOwnStart) == occurrences.end()) {
                // For COUNT=3 and a start the rule does not give, two of the rule's occurrences
                // stay and the start goes in front, which makes three again.
                if (m_bRule && m_rule.m_nCount > 0 && occurrences.size() > (size_t)m_rule.m_nCount - 1)
                    occurrences.resize((size_t)m_rule.m_nCount - 1);
                occurrences.insert(occurrences.begin(), m_nOwnStart);
            }
            std::vector<long long> extra, excluded;
            for (const CICalProperty* pDates : rdates)
                ValuesOf(*pDates, extra);
            for (const CICalProperty* pDates : exdates)
                ValuesOf(*pDates, excluded);
            // The set sorts the times and joins those given twice. EXDATE is applied after RDATE,
            // so a time in both is gone, and it may take away the start as well. Times must agree
            // to the second, which is why ValuesOf fits dates to the start's time of day.
            std::set<long long> all(occurrences.begin(), occurrences.end());
            for (long long t : extra)
                if (t <= nLimitOwn)
                    all.insert(t);
            for (long long t : excluded)
                all.erase(t);
            occurrences.assign(all.begin(), all.end());
            if (!m_overrides.empty()) {
                m_bHoldable = false;
                // Names what made the recurrence special, for the note in case it ends as single
                // appointments. EXDATE and RDATE alone do not prevent a series: PatternOfRule may
                // still find one with exactly the remaining days.
                m_strRuleReason = "RECURRENCE-ID";
            } else if (!rdates.empty() || !exdates.empty())
                m_strRuleReason = !exdates.empty() ? "EXDATE" : "RDATE";
            else if (m_bRule)
                m_strRuleReason = ical::AnsiFromUtf8(pRule->strValue, NULL);
        }
        if (!m_bRecurring)
            occurrences.push_back(m_nOwnStart);
        // Start and end are converted each on its own, because the offset between the two clocks
        // can change between them. An event without recurrence gets an empty part and so stands
        // for the whole component.
        for (long long t : occurrences)
            m_instances.push_back(Instance{m_clock.ToLocal(t), m_clock.ToLocal(t + nDuration), m_bDate,
                                           m_bRecurring ? PartOf(t, m_bDate) : std::string(), &m_component});
        // The overrides need the finished list, as they look up their occurrence by its part key.
        // The sort comes last, since an override may have moved an occurrence; the window in
        // ReadSingles and the days in ReadHeldSeries rely on the order.
        ReadOverrides(nDuration);
        std::sort(m_instances.begin(), m_instances.end(),
                  [](const Instance& a, const Instance& b) { return a.nStart < b.nStart; });
    }

    // The values of an RDATE or EXDATE in the start's clock (a date at the start's time of day).
    void ValuesOf(const CICalProperty& property, std::vector<long long>& out)
    {
        const std::string& strAll = property.strValue;
        size_t nPos = 0;
        while (nPos <= strAll.size()) {
            size_t nEnd = strAll.find(',', nPos);
            if (nEnd == std::string::npos)
                nEnd = strAll.size();
            std::string strOne = strAll.substr(nPos, nEnd - nPos);
            nPos = nEnd + 1;
            // A PERIOD (start/end) counts by its start.
            const size_t nSlash = strOne.find('/');
            if (nSlash != std::string::npos)
                strOne = strOne.substr(0, nSlash);
            CICalDateTime value;
            if (!value.Parse(strOne))
                continue;
            // The zone stands once on the property and holds for each value of its list, except
            // for a value in UTC.
            if (!value.IsUtc())
                value.SetZone(property.Param("TZID"));
            std::string strOther;
            long long nOwn = m_clock.Own(value, ClockOf(value, m_context, strOther));
            // A date in a timed series means the occurrence of that day: EXDATE 20240315 for a
            // start at 09:00 becomes 15 March, 09:00, and so equals the occurrence it is to
            // remove. For an all-day series the time of day is cut off instead.
            if (m_bDate || value.IsDate())
                nOwn = (long long)CICalDateTime::DayOfLinear(nOwn) * 86400 +
                       (m_bDate ? 0 : CICalDateTime::SecondOfDay(m_nOwnStart));
            out.push_back(nOwn);
        }
    }

    // Overrides replace their instance (or add one); a cancelled one takes it away.
    void ReadOverrides(long long nDuration)
    {
        for (const CICalComponent* pOverride : m_overrides) {
            const CICalProperty* pId = pOverride->Find("RECURRENCE-ID");
            CICalDateTime id;
            if (pId == NULL || !id.ParseProperty(*pId))
                continue;
            std::string strOther;
            const long long nOwnId = m_clock.Own(id, ClockOf(id, m_context, strOther));
            const std::string strPart = PartOf(nOwnId, m_bDate);
            // The planned occurrence is removed even when the override only moves it. The override
            // keeps the key of the original time, so a moved occurrence is the same entry again at
            // the next import.
            m_instances.erase(std::remove_if(m_instances.begin(), m_instances.end(),
                                             [&strPart](const Instance& i) { return i.strPart == strPart; }),
                              m_instances.end());
            // This test must follow the removal above: that is what a cancelled occurrence comes
            // to.
            if (ical::Upper(pOverride->Text("STATUS")) == "CANCELLED")
                continue;
            CICalDateTime overrideStart;
            const CICalProperty* pOverrideStart = pOverride->Find("DTSTART");
            // What the override does not say it takes from the recurrence: the original time and
            // the usual length. Its own DTEND goes before its DURATION.
            long long nStartOwn = nOwnId, nEndOwn = nOwnId + nDuration;
            if (pOverrideStart != NULL && overrideStart.ParseProperty(*pOverrideStart)) {
                nStartOwn = m_clock.Own(overrideStart, ClockOf(overrideStart, m_context, strOther));
                nEndOwn = nStartOwn + nDuration;
                CICalDateTime overrideEnd;
                const CICalProperty* pOverrideEnd = pOverride->Find("DTEND");
                long long nOverrideDuration = 0;
                if (pOverrideEnd != NULL && overrideEnd.ParseProperty(*pOverrideEnd))
                    nEndOwn = m_clock.Own(overrideEnd, ClockOf(overrideEnd, m_context, strOther));
                else if (const CICalProperty* pD = pOverride->Find("DURATION"))
                    if (ParseDuration(pD->strValue, nOverrideDuration))
                        nEndOwn = nStartOwn + nOverrideDuration;
                // An end before the start: the occurrence is taken at its start, and listed.
                if (nEndOwn < nStartOwn) {
                    m_bEndBeforeStart = true;
                    nEndOwn = nStartOwn;
                }
            }
            m_instances.push_back(Instance{m_clock.ToLocal(nStartOwn), m_clock.ToLocal(nEndOwn),
                                           overrideStart.IsDate() || m_bDate, strPart, pOverride});
        }
    }

    // An instance's first and last day and its minutes (days by floor division: an instance
    // before 1900 lies on its own days).
    static void SpanOf(const Instance& instance, long& nFirst, long& nLast, int& nStartMinute, int& nEndMinute)
    {
        nFirst = CICalDateTime::DayOfLinear(instance.nStart);
        if (instance.bDate) {
            // An all-day end is the first day after the event: from 15 March to 17 March covers
            // the 15th and 16th, and one second less than the end lies on the 16th. When end and
            // start are equal, that second falls on the day before, which max corrects.
            nLast = std::max(nFirst, CICalDateTime::DayOfLinear(instance.nEnd - 1));
            nStartMinute = 0;
            nEndMinute = kLastMinute;
            return;
        }
        const long long nEnd = instance.nEnd;
        nStartMinute = CICalDateTime::SecondOfDay(instance.nStart) / 60;
        if (nEnd <= instance.nStart) {
            // No length: it ends at its start (an end of -1, "none", would make the lists count
            // its length from minute -1).
            nLast = nFirst;
            nEndMinute = nStartMinute;
            return;
        }
        // An end at midnight ends the day before, at its last minute.
        if (CICalDateTime::SecondOfDay(nEnd) == 0) {
            // From 22:00 to midnight gives 1320 to 1439 on one day. Taken literally, the end would
            // lie on the next day and split the appointment in two.
            nLast = CICalDateTime::DayOfLinear(nEnd) - 1;
            nEndMinute = kLastMinute;
        } else {
            nLast = CICalDateTime::DayOfLinear(nEnd);
            nEndMinute = CICalDateTime::SecondOfDay(nEnd) / 60;
        }
        if (nLast < nFirst)
            nLast = nFirst;
    }

    // ---- a series OX can hold ----------------------------------------------------------------------
    // Every instance on one day at the same times, and a pattern whose expansion gives exactly the
    // instances' days from 1900-01-01 on (OX shows no earlier day: a series that begins before
    // then begins in OX on its first day from then on, and the report counts what it left out).
    bool ReadHeldSeries()
    {
        // Dates from RDATE alone have no rule to make a pattern of and go to the single
        // appointments.
        if (!m_bRecurring || !m_bHoldable || !m_bRule)
            return false;
        long nFirst0, nLast0;
        int nStart0, nEnd0;
        SpanOf(m_instances[0], nFirst0, nLast0, nStart0, nEnd0);
        std::vector<long> ruleDays;
        long nEarlier = 0;
        for (const Instance& instance : m_instances) {
            long nFirst, nLast;
            int nStartMinute, nEndMinute;
            SpanOf(instance, nFirst, nLast, nStartMinute, nEndMinute);
            // The first instance sets the times that all must have in the machine's wall time. A
            // daily 09:00 in New York is mostly 15:00 in Berlin, but 14:00 in the weeks when only
            // one side has changed its clocks, and a series has one start time.
            if (nFirst != nLast || nStartMinute != nStart0 || nEndMinute != nEnd0) {
                // Days OX cannot hold as one series: over several days, or times a zone's changes
                // move (a rule of days in another zone or in UTC); else the rule itself.
                if (nFirst != nLast)
                    m_strRuleReason = CMfxString(IDS_ICAL_REASON_DAYS);
                else if (m_rule.m_freq >= CICalRule::daily && (m_clock.kind == Clock::zone || m_clock.kind == Clock::utc))
                    m_strRuleReason = CMfxString(IDS_ICAL_REASON_ZONE);
                return false;
            }
            if (nFirst < FirstDay())
                ++nEarlier;
            else if (nFirst <= LastDay())
                ruleDays.push_back(nFirst);
        }
        if (ruleDays.empty())
            return false;
        CDataSerienTermin pattern;
        // Whether the series goes on for good is read from the rule, not from the days, which end
        // with 2099 in either case.
        const bool bOpen = !m_rule.m_bUntil && m_rule.m_nCount == 0;
        if (!CICalMapping::PatternOfRule(m_rule, ruleDays.front(), ruleDays, bOpen, pattern))
            return false;
        ImportedEntry entry;
        CDataAppointment& record = entry.record;
        FieldsOf(m_component, record);
        record.m_bSeries = TRUE;
        record.m_pattern = pattern;
        // PatternOfRule settles only the days; the times come from the first instance, with which
        // all others were found to agree.
        record.m_pattern.m_nStartTime = (short)nStart0;
        record.m_pattern.m_nEndTime = (short)nEnd0;
        ReadAlarm(m_component, false, m_instances[0].nStart, m_instances[0].nEnd, m_instances[0].nStart,
                  m_context.machine, record, m_notes);
        if (nEarlier > 0) {
            CMfxString strNote;
            strNote.FormatId(IDS_ICAL_SERIES_BEFORE_1900, DayText(nFirst0).c_str(), DayText(ruleDays.front()).c_str(),
                             (int)nEarlier);
            m_notes.Add(strNote);
        }
        // The part stays empty: the entry stands for the whole component, and the export gives it
        // the file's UID unchanged.
        entry.info = m_info;
        Add(entry);
        return true;
    }

    // ---- single entries --------------------------------------------------------------------------------
    // The instances as single appointments; of a recurrence OX cannot hold those from the day of
    // the import (or the recurrence's first day, when that comes later) for two years, at most
    // 500; an event over several days as a daily series (all day) or an appointment a day.
    bool ReadSingles()
    {
        std::vector<Instance> taken = m_instances;
        long nEarlier = 0, nLater = 0, nWindowFirst = 0, nWindowLast = 0;
        if (m_bRecurring) {
            // Only recurrences get a window. A single event is taken whatever its date, also when
            // it lies in the past.
            nWindowFirst = std::max(m_context.nToday, CICalDateTime::DayOfLinear(m_instances.front().nStart));
            nWindowLast = nWindowFirst + m_context.nOccurrenceDays - 1;
            taken.clear();
            for (const Instance& instance : m_instances) {
                const long nDay = CICalDateTime::DayOfLinear(instance.nStart);
                // The instances are sorted, so the limit keeps the earliest ones of the window.
                // What lies beyond the window and what exceeds the number are counted together as
                // later.
                if (nDay < nWindowFirst)
                    ++nEarlier;
                else if (nDay > nWindowLast || taken.size() >= m_context.nMaxOccurrences)
                    ++nLater;
                else
                    taken.push_back(instance);
            }
            if (taken.empty()) {
                if (m_strRuleReason.IsEmpty())
                    m_strRuleReason = CMfxString(IDS_ICAL_REASON_RULE);
                CMfxString strReason;
                strReason.FormatId(IDS_ICAL_RULE_ALL_PAST, (LPCTSTR)m_strRuleReason, (int)nEarlier,
                                   DayText(m_context.nToday).c_str());
                m_report.Add(m_strSubject, strReason, TRUE);
                return false;
            }
        }
        int nEntries = 0;
        bool bMultiDay = false, bCut = false;
        long nSpanFirst = 0, nSpanLast = 0;
        for (const Instance& instance : taken) {
            long nFirst, nLast;
            int nStartMinute, nEndMinute;
            SpanOf(instance, nFirst, nLast, nStartMinute, nEndMinute);
            if (nFirst < FirstDay() || nLast > LastDay())
                continue;
            ImportedEntry entry;
            // The fields come from the instance's own source: an overridden occurrence shows the
            // texts of its override, without filling gaps from the main component.
            FieldsOf(*instance.pSource, entry.record);
            // The notes go to m_cuts instead of m_notes, because the same alarm is read for each
            // occurrence; Finish lists equal lines once.
            ReadAlarm(*instance.pSource, false, instance.nStart, instance.nEnd, instance.nStart, m_context.machine,
                      entry.record, m_cuts);
            entry.info = m_info;
            entry.info.m_strPart = instance.strPart;
            CDataSerienTermin& p = entry.record.m_pattern;
            if (nFirst == nLast) {
                p.m_nPatternStart = p.m_nPatternEnd = nFirst;
                p.m_nStartTime = (short)nStartMinute;
                p.m_nEndTime = (short)nEndMinute;
                Add(entry);
                ++nEntries;
                continue;
            }
            bMultiDay = true;
            nSpanFirst = nFirst;
            nSpanLast = nLast;
            // A series inside a recurrence would need one series per occurrence, so this form is
            // kept for an event that happens once. Its part is empty, as the one entry holds the
            // whole component.
            if (instance.bDate && !m_bRecurring) {
                // All day over several days: one daily series over the days.
                entry.record.m_bSeries = TRUE;
                p.m_nType = CDataSerienTermin::daily;
                p.m_nDailyInterval = 1;
                p.m_bNoEnd = FALSE;
                p.m_bDefaultEnd = FALSE;
                p.m_nPatternStart = nFirst;
                p.m_nPatternEnd = nLast;
                p.m_nStartTime = 0;
                p.m_nEndTime = kLastMinute;
                Add(entry);
                ++nEntries;
                continue;
            }
            // Timed over several days: one appointment a day, the first from its start, the last
            // to its end, the days between all day; the first kMaxDayParts days only.
            const long nStop = std::min(nLast, nFirst + kMaxDayParts - 1);
            bCut = bCut || nStop < nLast;
            for (long nDay = nFirst; nDay <= nStop; ++nDay) {
                ImportedEntry part = entry;
                CDataSerienTermin& q = part.record.m_pattern;
                q.m_nPatternStart = q.m_nPatternEnd = nDay;
                q.m_nStartTime = (short)(nDay == nFirst && !instance.bDate ? nStartMinute : 0);
                q.m_nEndTime = (short)(nDay == nLast && !instance.bDate ? nEndMinute : kLastMinute);
                // The reminder belongs to the start of the event; on every part it would come
                // again each day.
                if (nDay != nFirst)
                    part.record.m_bRemind = FALSE;
                // Each day needs a key of its own beside the occurrence's, such as
                // "R:20240315T090000/D:20240316", or the parts of one event could not be told
                // apart at the next import.
                part.info.m_strPart = (instance.strPart.empty() ? "" : instance.strPart + "/") + "D:" +
                                      CICalDateTime::FormatDay(nDay);
                Add(part);
                ++nEntries;
            }
        }
        if (m_entries.empty()) {
            m_report.Add(m_strSubject, CMfxString(m_bRecurring ? IDS_ICAL_RULE_NONE : IDS_ICAL_RANGE), TRUE);
            return false;
        }
        if (m_bRecurring) {
            CMfxString strNote;
            if (m_strRuleReason.IsEmpty())
                m_strRuleReason = CMfxString(IDS_ICAL_REASON_RULE);
            strNote.FormatId(IDS_ICAL_RULE_SINGLES, (LPCTSTR)m_strRuleReason, nEntries);
            m_notes.Add(strNote);
            if (nEarlier > 0 || nLater > 0) {
                CMfxString strWindow;
                // (the last day taken when the count ended them before the window's end)
                const long nShown = taken.size() >= m_context.nMaxOccurrences
                                        ? CICalDateTime::DayOfLinear(taken.back().nStart)
                                        : std::min(nWindowLast, LastDay());
                // A rule without end has no count of the later occurrences (what the expansion
                // reached is no number a user can use): the note says that they all are left out.
                const bool bOpen = m_bRule && !m_rule.m_bUntil && m_rule.m_nCount == 0;
                if (!bOpen)
                    strWindow.FormatId(IDS_ICAL_RULE_WINDOW, DayText(nWindowFirst).c_str(), DayText(nShown).c_str(),
                                       (int)nEarlier, (int)nLater);
                else if (nEarlier > 0)
                    strWindow.FormatId(IDS_ICAL_RULE_WINDOW_OPEN, DayText(nWindowFirst).c_str(), DayText(nShown).c_str(),
                                       (int)nEarlier);
                else
                    strWindow.FormatId(IDS_ICAL_RULE_WINDOW_OPEN_LATER, DayText(nWindowFirst).c_str(),
                                       DayText(nShown).c_str());
                m_notes.Add(strWindow);
            }
            if (bCut) {
                CMfxString strNote;
                strNote.FormatId(IDS_ICAL_DAYS_CUT, (int)kMaxDayParts);
                m_notes.Add(strNote);
            }
        } else if (bMultiDay) {
            CMfxString strNote;
            // Without recurrence there was one instance, so the span kept in the loop is that of
            // this event. For an event over 40 days the limit leaves 31 entries, and the note
            // names the 9 days left out.
            if (m_entries.size() == 1 && m_entries[0].record.m_bSeries)
                strNote.FormatId(IDS_ICAL_DAYS_SERIES, DayText(nSpanFirst).c_str(), DayText(nSpanLast).c_str());
            else if (bCut)
                strNote.FormatId(IDS_ICAL_DAYS_PARTS_LIMIT, DayText(nSpanFirst).c_str(), DayText(nSpanLast).c_str(),
                                 (int)m_entries.size(), DayText(nSpanFirst + kMaxDayParts - 1).c_str(),
                                 (int)(nSpanLast - nSpanFirst + 1 - kMaxDayParts));
            else
                strNote.FormatId(IDS_ICAL_DAYS_PARTS, DayText(nSpanFirst).c_str(), DayText(nSpanLast).c_str(),
                                 (int)m_entries.size());
            m_notes.Add(strNote);
        }
        return Finish();
    }

    // ---- the entries and the report ----------------------------------------------------------------
    // An entry for the component; its reminder settled against the time of the import.
    void Add(ImportedEntry& entry)
    {
        // Each entry goes through here, so that its reminder is settled and its exchange info
        // written in one place. Format takes the info as it is now: UID and part must be set
        // before.
        CICalMapping::SettleReminder(entry, m_context.nNow);
        entry.record.m_strExchange = entry.info.Format();
        m_entries.push_back(entry);
    }

    // The adjustments for the caller, who lists them when the import takes the entries.
    bool Finish()
    {
        if (!m_strUnknownZone.empty()) {
            CMfxString strNote;
            strNote.FormatId(IDS_ICAL_ZONE_UNKNOWN, (LPCTSTR)ical::AnsiFromUtf8(m_strUnknownZone, NULL));
            // Put first, because an unknown zone may shift every time of the entry.
            m_notes.InsertAt(0, strNote);
        }
        if (m_bEndBeforeStart)
            m_notes.Add(CMfxString(IDS_ICAL_END_BEFORE_START));
        // Cuts and replacements once per component, however many entries it became.
        CStringArray seen;
        for (int i = 0; i < m_cuts.GetSize(); ++i) {
            bool bSeen = false;
            for (int k = 0; k < seen.GetSize() && !bSeen; ++k)
                bSeen = seen[k] == m_cuts[i];
            if (!bSeen) {
                seen.Add(m_cuts[i]);
                m_notes.Add(m_cuts[i]);
            }
        }
        if (m_nReplaced > 0) {
            CMfxString strNote;
            if (m_nReplaced == 1)
                strNote.LoadString(IDS_ICAL_CHAR_REPLACED);
            else
                strNote.FormatId(IDS_ICAL_CHARS_REPLACED, m_nReplaced);
            m_notes.Add(strNote);
        }
        m_adjustments.Append(m_notes);
        return true;
    }

    const CICalComponent& m_component;
    const std::vector<const CICalComponent*>& m_overrides;
    // Not const, because ClockOf adds each newly met TZID to the context's resolved zones.
    CICalMapping::ImportContext& m_context;
    std::vector<ImportedEntry>& m_entries;
    CICalReport& m_report;
    CStringArray& m_adjustments;
    const CString m_strSubject;
    const bool m_bTodo;

    std::string m_strUnknownZone;
    CStringArray m_notes; // adjustments
    CStringArray m_cuts;  // texts cut, alarms left (once per component)
    int m_nReplaced = 0;
    CICalExchangeInfo m_info;

    // times
    CICalDateTime m_start, m_due;
    bool m_bStart = false, m_bDue = false;
    Clock m_clock;
    // Seconds since 1900 in m_clock, not in the machine's time; ToLocal must come before any
    // comparison with the day or time of the import.
    long long m_nOwnStart = 0, m_nOwnEnd = 0;
    bool m_bEndBeforeStart = false;

    // an event's instances
    bool m_bDate = false;
    std::vector<Instance> m_instances;
    CString m_strRuleReason;
    bool m_bRecurring = false;
    // Cleared by overrides and by rule parts that go beyond days. It only rules a series out
    // early; when it stays true, ReadHeldSeries still has to find a pattern.
    bool m_bHoldable = true;
    CICalRule m_rule;
    bool m_bRule = false;
};

} // namespace

bool CICalMapping::ReadComponent(const CICalComponent& component, const std::vector<const CICalComponent*>& overrides,
                                 ImportContext& context, std::vector<ImportedEntry>& entries, CICalReport& report,
                                 CStringArray& adjustments)
{
    return CComponentReader(component, overrides, context, entries, report, adjustments).Read();
}

void CICalMapping::SettleReminder(ImportedEntry& entry, long long nNow)
{
    CDataAppointment& record = entry.record;
    entry.bPastReminder = false;
    // A done to-do needs no reminder and is left as it is, not marked as past.
    if (!record.m_bRemind || (record.m_bTodo && record.m_strTodoState == "E"))
        return;
    const CDataSerienTermin& p = record.m_pattern;
    const long long nLead = (long long)record.m_nRemindSpan * 60;
    const long long nTime = std::max<int>(p.m_nStartTime, 0) * 60LL;
    // A to-do reminds before its due day, the pattern's end; an appointment before its start.
    // Without a time, -1 is raised to 0, so the lead counts from midnight. With 10:00 and a lead
    // of 30 minutes the reminder is at 09:30: an import at 09:15 leaves it open, one at 09:45
    // stores it acknowledged.
    if (!record.m_bSeries || record.m_bTodo) {
        if ((long long)(record.m_bTodo ? p.m_nPatternEnd : p.m_nPatternStart) * 86400 + nTime - nLead >= nNow)
            return;
    } else if (RemindSeriesFrom(record, nNow)) {
        // A series reminds from its next occurrence whose reminder is still to come: the timer
        // would otherwise begin at its first day and catch up every occurrence since.
        return;
    }
    // Every reminder of the entry lay before the import: stored acknowledged, as after a closed
    // reminder window; the reminder flag and its lead stay as the file has them.
    record.m_strStatus = CDataAppointment::kStatusAcknowledged;
    entry.bPastReminder = true;
}
