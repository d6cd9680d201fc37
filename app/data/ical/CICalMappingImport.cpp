// The import's direction: a VEVENT or VTODO (with the components overriding its occurrences) into
// the entries OX keeps of it.
#include "CICalMapping.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <set>

#include "CDateValue.h"
#include "CICalComponent.h"
#include "CICalReport.h"
#include "CMfxString.h"
#include "ICalStrings.h"
#include "ICalText.h"
#include "Recurrence.h"

namespace {

const int kLastMinute = 1439;
const int kSubjectLength = 140;
const int kPlaceLength = 100;
const int kParticipantsLength = 100;
const int kNotesLength = 60000;
const long kMaxLead = 9999999;

long FirstDay() { return 0; }
long LastDay() { return CICalDateTime::DayOf(2099, 12, 31); }

// How the times of a component's values become the machine's wall time.
struct Clock {
    enum Kind { date, local, utc, zone };
    Kind kind = local;
    const CICalTimeZone* pZone = nullptr;
    const CICalTimeZone* pMachine = nullptr;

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
        return pMachine->FromUtc(nUtc);
    }
};

// The clock of a value; an unknown zone is taken as local time and named in strUnknown.
Clock ClockOf(const CICalDateTime& value, CICalMapping::ImportContext& context, std::string& strUnknown)
{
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
    auto found = context.resolved.find(value.GetZone());
    if (found == context.resolved.end()) {
        CICalMapping::ResolvedZone resolved;
        auto inFile = context.zones.find(value.GetZone());
        if (inFile != context.zones.end())
            resolved.zone = inFile->second;
        if (resolved.zone.IsEmpty() && !CICalTimeZone::FromWellKnownName(value.GetZone(), resolved.zone))
            resolved.nKind = 2;
        else
            resolved.nKind = resolved.zone.SameRulesAs(context.machine) ? 0 : 1;
        found = context.resolved.emplace(value.GetZone(), resolved).first;
    }
    if (found->second.nKind == 2)
        strUnknown = value.GetZone();
    else if (found->second.nKind == 1) {
        clock.kind = Clock::zone;
        clock.pZone = &found->second.zone;
    }
    return clock;
}

// An ISO 8601 duration ("-P1W", "PT1H30M", "P2DT10M") in seconds; false when it is none.
bool ParseDuration(const std::string& strText, long long& nSeconds)
{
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
    return bAny;
}

CString Field(UINT nId) { return CMfxString(nId); }

// A text of the component into the program's text, cut to its field; replacements and cuts are
// counted and named.
CString TextOf(const std::string& strUtf8, int nLength, UINT nField, int& nReplaced, CStringArray& cuts)
{
    CString strText = ical::WithCrLf(ical::AnsiFromUtf8(strUtf8, &nReplaced));
    if (nLength > 0 && strText.GetLength() > nLength) {
        strText = strText.Left(nLength);
        CMfxString strCut;
        strCut.FormatId(IDS_ICAL_TEXT_CUT, (LPCTSTR)Field(nField), nLength);
        cuts.Add(strCut);
    }
    return strText;
}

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
    long long nStart;
    long long nEnd; // == nStart: no end
    bool bDate;
    std::string strPart;
    const CICalComponent* pSource;
};

// The reminder of a component: a VALARM before the start (an event's) or before the due time
// (a to-do's); the rest listed.
void ReadAlarm(const CICalComponent& component, bool bTodo, long long nStart, long long nEnd, long long nDue,
               const CICalTimeZone& machine, CDataAppointment& record, CStringArray& notes)
{
    int nFound = 0;
    for (const auto& pChild : component.m_children) {
        if (pChild->GetName() != "VALARM")
            continue;
        const CICalProperty* pTrigger = pChild->Find("TRIGGER");
        const std::string strAction = ical::Upper(pChild->Text("ACTION"));
        long long nLeadSeconds = -1;
        bool bHeld = pTrigger != NULL && (strAction.empty() || strAction == "DISPLAY" || strAction == "AUDIO");
        if (bHeld) {
            long long nOffset = 0;
            CICalDateTime at;
            const long long nReference = bTodo ? nDue : nStart;
            if (ical::Upper(pTrigger->Param("VALUE")) == "DATE-TIME" || (pTrigger->strValue.size() >= 15 &&
                                                                        at.Parse(pTrigger->strValue))) {
                // At a moment: in UTC, or the wall time as it is.
                bHeld = at.Parse(pTrigger->strValue) && !at.IsDate();
                if (bHeld) {
                    const long long nAt = at.IsUtc() ? machine.FromUtc(at.GetLinear()) : at.GetLinear();
                    nLeadSeconds = nReference - nAt;
                }
            } else if (ParseDuration(pTrigger->strValue, nOffset)) {
                const bool bEnd = ical::Upper(pTrigger->Param("RELATED")) == "END";
                const long long nBase = bTodo ? (bEnd ? nDue : nStart) : (bEnd ? nEnd : nStart);
                nLeadSeconds = nReference - (nBase + nOffset);
            } else
                bHeld = false;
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
        if (++nFound > 1)
            continue;
        record.m_bRemind = TRUE;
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
    const std::string strKey = (pStart != NULL ? pStart->strValue : std::string()) + "|" + component.Text("SUMMARY") +
                               "|" + component.GetName();
    unsigned long long h = 1469598103934665603ULL;
    for (unsigned char c : strKey)
        h = (h ^ c) * 1099511628211ULL;
    char sz[40];
    snprintf(sz, sizeof sz, "ox-ohne-uid-%016llx", h);
    return sz;
}

CString CICalMapping::SubjectOf(const CICalComponent& component)
{
    CString strSubject = ical::AnsiFromUtf8(component.Text("SUMMARY"), NULL);
    strSubject.Replace("\r", " ");
    strSubject.Replace("\n", " ");
    return strSubject.Left(kSubjectLength);
}

bool CICalMapping::PatternOfRule(const CICalRule& rule, long nFirst, const std::vector<long>& ruleDays, bool bOpenEnd,
                                 CDataSerienTermin& pattern)
{
    if (ruleDays.empty() || !rule.m_byHour.empty() || !rule.m_byMinute.empty() || !rule.m_bySecond.empty() ||
        !rule.m_byYearDay.empty() || !rule.m_byWeekNo.empty() || rule.m_freq < CICalRule::daily)
        return false;
    int nYear, nMonth, nDayOfMonth;
    CICalDateTime::CivilOf(nFirst, nYear, nMonth, nDayOfMonth);
    const int nFirstWeekday = CICalDateTime::WeekdayOf(nFirst); // Monday 0
    std::vector<CDataSerienTermin> candidates;
    CDataSerienTermin base;
    base.m_nPatternStart = nFirst;
    base.m_bNoEnd = bOpenEnd;
    base.m_bDefaultEnd = FALSE;
    base.m_nPatternEnd = bOpenEnd ? nFirst : ruleDays.back();
    const int nInterval = rule.m_nInterval;
    if (nInterval > 32767)
        return false;
    auto plainDays = [&rule](std::vector<int>& weekdays) {
        for (const auto& entry : rule.m_byDay) {
            if (entry.first != 0)
                return false;
            weekdays.push_back(entry.second);
        }
        return true;
    };
    auto isWorkdays = [](std::vector<int> weekdays) {
        std::sort(weekdays.begin(), weekdays.end());
        return weekdays == std::vector<int>{0, 1, 2, 3, 4};
    };
    // A single "Nth weekday": BYDAY=nWD, or BYDAY=WD with BYSETPOS=n.
    auto nthWeekday = [&rule](int& nInstance, int& nWeekday) {
        if (rule.m_byDay.size() != 1 || !rule.m_byMonthDay.empty())
            return false;
        int n = rule.m_byDay[0].first;
        if (n == 0 && rule.m_bySetPos.size() == 1)
            n = rule.m_bySetPos[0];
        else if (!rule.m_bySetPos.empty())
            return false;
        if (n == -1)
            n = 5;
        if (n < 1 || n > 5 || (n == 5 && rule.m_byDay[0].first != -1 && rule.m_bySetPos.empty()))
            return false;
        nInstance = n;
        nWeekday = (rule.m_byDay[0].second + 1) % 7 + 1; // OX: 1 Sunday ... 7 Saturday
        return true;
    };
    // A day of month: BYMONTHDAY=D, =-1 (the last: day 31), or 28..D with BYSETPOS=-1.
    auto monthDay = [&rule, nDayOfMonth](int& nDay) {
        if (!rule.m_byDay.empty())
            return false;
        if (rule.m_byMonthDay.empty() && rule.m_bySetPos.empty()) {
            nDay = nDayOfMonth;
            return true;
        }
        if (rule.m_byMonthDay.size() == 1 && rule.m_bySetPos.empty()) {
            nDay = rule.m_byMonthDay[0] == -1 ? 31 : rule.m_byMonthDay[0];
            return nDay >= 1 && nDay <= 31;
        }
        if (rule.m_bySetPos.size() == 1 && rule.m_bySetPos[0] == -1) {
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
    };
    std::vector<int> weekdays;
    switch (rule.m_freq) {
    case CICalRule::daily:
        if (!rule.m_byMonth.empty() || !rule.m_byMonthDay.empty() || !rule.m_bySetPos.empty())
            break;
        if (rule.m_byDay.empty()) {
            CDataSerienTermin p = base;
            p.m_nType = CDataSerienTermin::daily;
            p.m_nDailyInterval = (WORD)nInterval;
            candidates.push_back(p);
        } else if (nInterval == 1 && plainDays(weekdays) && isWorkdays(weekdays)) {
            CDataSerienTermin p = base;
            p.m_nType = CDataSerienTermin::daily;
            p.m_bEveryWorkday = TRUE;
            candidates.push_back(p);
        }
        break;
    case CICalRule::weekly: {
        if (!rule.m_byMonth.empty() || !rule.m_byMonthDay.empty() || !rule.m_bySetPos.empty() || !plainDays(weekdays))
            break;
        if (weekdays.empty())
            weekdays.push_back(nFirstWeekday);
        CDataSerienTermin p = base;
        p.m_nType = CDataSerienTermin::weekly;
        p.m_nWeeklyInterval = (WORD)nInterval;
        for (int nDay : weekdays)
            p.m_bWeekdays[(nDay + 1) % 7] = TRUE;
        candidates.push_back(p);
        // OX counts weeks from the series' start: the rule's week start as the start.
        p.m_nPatternStart = nFirst - (nFirstWeekday - rule.m_nWeekStart + 7) % 7;
        if (p.m_nPatternStart != nFirst)
            candidates.push_back(p);
        if (nInterval == 1 && isWorkdays(weekdays)) {
            CDataSerienTermin w = base;
            w.m_nType = CDataSerienTermin::daily;
            w.m_bEveryWorkday = TRUE;
            candidates.push_back(w);
        }
        break;
    }
    case CICalRule::monthly:
    case CICalRule::yearly: {
        const bool bYearly = rule.m_freq == CICalRule::yearly;
        if (bYearly && (rule.m_byMonth.size() > 1 || (rule.m_byMonth.size() == 1 && rule.m_byMonth[0] != nMonth)))
            break;
        if (!bYearly && !rule.m_byMonth.empty())
            break;
        const long nMonths = bYearly ? 12L * nInterval : nInterval;
        if (nMonths > 32767)
            break;
        int nDay = 0, nInstance = 0, nWeekday = 0;
        if (monthDay(nDay)) {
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
        } else if (nthWeekday(nInstance, nWeekday)) {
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
        break;
    }
    default:
        break;
    }
    for (const CDataSerienTermin& candidate : candidates) {
        std::vector<DWORD> days;
        long nFirstOx = 0;
        ExpandRecurrence(candidate, days, nFirstOx);
        std::sort(days.begin(), days.end());
        if (days.size() == ruleDays.size() && std::equal(days.begin(), days.end(), ruleDays.begin(),
                                                         [](DWORD a, long b) { return (long)a == b; })) {
            pattern = candidate;
            return true;
        }
    }
    return false;
}

bool CICalMapping::ReadComponent(const CICalComponent& component, const std::vector<const CICalComponent*>& overrides,
                                 ImportContext& context, std::vector<ImportedEntry>& entries, CICalReport& report)
{
    entries.clear();
    const CString strSubject = SubjectOf(component);
    report.NextComponent();
    const bool bTodo = component.GetName() == "VTODO";
    std::string strUnknownZone;
    CStringArray notes; // lines for the report (adjustments)

    // ---- times ---------------------------------------------------------------------------------
    const CICalProperty* pStart = component.Find("DTSTART");
    const CICalProperty* pDue = bTodo ? component.Find("DUE") : NULL;
    CICalDateTime start, due;
    bool bStart = pStart != NULL && start.ParseProperty(*pStart);
    bool bDue = pDue != NULL && due.ParseProperty(*pDue);
    if (!bTodo && !bStart) {
        report.Add(strSubject, CMfxString(IDS_ICAL_NO_START), TRUE);
        return false;
    }
    Clock clock;
    clock.pMachine = &context.machine;
    if (bStart)
        clock = ClockOf(start, context, strUnknownZone);
    else if (bDue)
        clock = ClockOf(due, context, strUnknownZone);

    // The end (an event's DTEND or DURATION; a to-do's DUE or DTSTART + DURATION) in the start's clock.
    long long nOwnStart = bStart ? start.GetLinear() : 0;
    long long nOwnEnd = nOwnStart;
    bool bEndBeforeStart = false;
    if (!bTodo) {
        CICalDateTime end;
        long long nDuration = 0;
        const CICalProperty* pEnd = component.Find("DTEND");
        const CICalProperty* pDuration = component.Find("DURATION");
        if (pEnd != NULL && end.ParseProperty(*pEnd)) {
            std::string strOther;
            Clock endClock = ClockOf(end, context, strOther);
            nOwnEnd = clock.Own(end, endClock);
        } else if (pDuration != NULL && ParseDuration(pDuration->strValue, nDuration))
            nOwnEnd = nOwnStart + nDuration;
        else if (start.IsDate())
            nOwnEnd = nOwnStart + 86400;
        if (nOwnEnd < nOwnStart) {
            bEndBeforeStart = true;
            nOwnEnd = nOwnStart + (start.IsDate() ? 86400 : 0);
        }
    } else if (!bDue && bStart) {
        long long nDuration = 0;
        const CICalProperty* pDuration = component.Find("DURATION");
        if (pDuration != NULL && ParseDuration(pDuration->strValue, nDuration)) {
            due = CICalDateTime::FromLinear(nOwnStart + nDuration, start.IsUtc());
            due.SetZone(start.GetZone());
            bDue = true;
        }
    }

    // ---- the fields every entry of the component shares -------------------------------------------
    auto fieldsOf = [&](const CICalComponent& source, CDataAppointment& record, int& nReplaced, CStringArray& cuts) {
        record.m_strSubject = TextOf(source.Text("SUMMARY"), kSubjectLength, IDS_ICAL_FIELD_SUBJECT, nReplaced, cuts);
        record.m_strSubject.Replace("\r\n", " ");
        record.m_strPlace = TextOf(source.Text("LOCATION"), kPlaceLength, IDS_ICAL_FIELD_PLACE, nReplaced, cuts);
        record.m_strPlace.Replace("\r\n", " ");
        std::string strWith = source.Text("X-OX-WITH");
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
        record.m_strParticipants = TextOf(strWith, kParticipantsLength, IDS_ICAL_FIELD_PARTICIPANTS, nReplaced, cuts);
        record.m_strParticipants.Replace("\r\n", " ");
        record.m_strNotes = TextOf(source.Text("DESCRIPTION"), kNotesLength, IDS_ICAL_FIELD_NOTES, nReplaced, cuts);
        const std::string strClass = ical::Upper(source.Text("CLASS"));
        record.m_bPrivate = strClass == "PRIVATE" || strClass == "CONFIDENTIAL";
        record.m_strUser = context.strUser;
    };

    CICalExchangeInfo info;
    info.m_strUser = context.strUser;
    info.m_strUid = UidOfComponent(component);
    if (component.Find("UID") == NULL)
        notes.Add(CMfxString(IDS_ICAL_NO_UID));
    const CICalProperty* pSequence = component.Find("SEQUENCE");
    info.m_nSequence = pSequence != NULL ? atoi(pSequence->strValue.c_str()) : 0;
    if (const CICalProperty* pModified = component.Find("LAST-MODIFIED")) {
        CICalDateTime modified;
        if (modified.ParseProperty(*pModified)) {
            std::string strOther;
            Clock modifiedClock = ClockOf(modified, context, strOther);
            long long nUtc = modified.GetLinear();
            if (modifiedClock.kind == Clock::zone)
                nUtc = modifiedClock.pZone->ToUtc(nUtc);
            else if (modifiedClock.kind != Clock::utc)
                nUtc = context.machine.ToUtc(nUtc);
            info.m_strLastModified = CICalDateTime::FromLinear(nUtc, true).Format();
        }
    }

    int nReplaced = 0;
    CStringArray cuts;
    auto finish = [&](bool bAny) {
        if (!strUnknownZone.empty()) {
            CMfxString strNote;
            strNote.FormatId(IDS_ICAL_ZONE_UNKNOWN, (LPCTSTR)ical::AnsiFromUtf8(strUnknownZone, NULL));
            notes.InsertAt(0, strNote);
        }
        if (bEndBeforeStart)
            notes.Add(CMfxString(IDS_ICAL_END_BEFORE_START));
        // Cuts and replacements once per component, however many entries it became.
        CStringArray seen;
        for (int i = 0; i < cuts.GetSize(); ++i) {
            bool bSeen = false;
            for (int k = 0; k < seen.GetSize() && !bSeen; ++k)
                bSeen = seen[k] == cuts[i];
            if (!bSeen) {
                seen.Add(cuts[i]);
                notes.Add(cuts[i]);
            }
        }
        if (nReplaced > 0) {
            CMfxString strNote;
            strNote.FormatId(IDS_ICAL_CHARS_REPLACED, nReplaced);
            notes.Add(strNote);
        }
        if (bAny)
            for (int i = 0; i < notes.GetSize(); ++i)
                report.Add(strSubject, notes[i], FALSE);
        return bAny;
    };

    // ---- to-dos -------------------------------------------------------------------------------------
    if (bTodo) {
        ImportedEntry entry;
        CDataAppointment& record = entry.record;
        record.m_bTodo = TRUE;
        fieldsOf(component, record, nReplaced, cuts);
        long long nLocalDue = 0, nLocalStart = 0;
        if (bDue)
            nLocalDue = clock.ToLocal(clock.Own(due, ClockOf(due, context, strUnknownZone)));
        if (bStart)
            nLocalStart = clock.ToLocal(nOwnStart);
        const long nToday = context.nToday;
        const long nDueDay = bDue ? (long)(nLocalDue / 86400) : (bStart ? (long)(nLocalStart / 86400) : nToday);
        const long nStartDay = bStart ? (long)(nLocalStart / 86400) : nDueDay;
        if (nDueDay < FirstDay() || nDueDay > LastDay() || nStartDay < FirstDay() || nStartDay > LastDay()) {
            report.Add(strSubject, CMfxString(IDS_ICAL_RANGE), TRUE);
            return false;
        }
        record.m_pattern.m_nPatternStart = std::min(nStartDay, nDueDay);
        record.m_pattern.m_nPatternEnd = nDueDay;
        record.m_pattern.m_nStartTime = bDue && !due.IsDate() ? (short)(nLocalDue % 86400 / 60) : (short)-1;
        // State, priority, percentage.
        const CICalProperty* pState = component.Find("X-OX-STATE");
        std::string strState = pState != NULL ? ical::Upper(ical::UnescapeText(pState->strValue)) : std::string();
        if (pState == NULL || (strState != "" && strState != "N" && strState != "I" && strState != "E" &&
                               strState != "W" && strState != "Z")) {
            const std::string strStatus = ical::Upper(component.Text("STATUS"));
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
                    notes.Add(strNote);
                }
            }
        }
        record.m_strTodoState = strState.c_str();
        const int nPriority = atoi(component.Text("PRIORITY").c_str());
        if (nPriority >= 1 && nPriority <= 9)
            record.m_strPriority.Format("%d", (nPriority + 1) / 2);
        const CICalProperty* pPercent = component.Find("PERCENT-COMPLETE");
        record.m_nPercentDone = pPercent != NULL ? std::min(100, std::max(0, atoi(pPercent->strValue.c_str()))) : 0;
        const long long nDueAt = bDue ? nLocalDue : (long long)nDueDay * 86400;
        ReadAlarm(component, true, bStart ? nLocalStart : nDueAt, nDueAt, nDueAt, context.machine, record, notes);
        entry.info = info;
        record.m_strExchange = info.Format();
        entries.push_back(entry);
        return finish(true);
    }

    // ---- events: the instances ----------------------------------------------------------------------
    const bool bDate = start.IsDate();
    std::vector<Instance> instances;
    CString strRuleReason;
    bool bRecurring = false;
    bool bHoldable = true;
    CICalRule rule;
    const CICalProperty* pRule = component.Find("RRULE");
    bool bRule = false;
    if (pRule != NULL) {
        bRule = rule.Parse(pRule->strValue);
        if (!bRule)
            notes.Add(CMfxString(IDS_ICAL_RULE_BROKEN));
    }
    const std::vector<const CICalProperty*> rdates = component.FindAll("RDATE");
    const std::vector<const CICalProperty*> exdates = component.FindAll("EXDATE");
    const long long nDuration = nOwnEnd - nOwnStart;
    const long long nLimitOwn = (long long)(LastDay() + 1) * 86400 - 1;
    std::vector<long long> occurrences; // own clock
    if (bRule || !rdates.empty() || !overrides.empty()) {
        bRecurring = true;
        if (bRule) {
            long long nUntil = LLONG_MAX;
            if (rule.m_bUntil) {
                if (rule.m_until.IsDate())
                    nUntil = rule.m_until.GetLinear() + (bDate ? 0 : 86399);
                else {
                    Clock utcClock;
                    utcClock.kind = rule.m_until.IsUtc() ? Clock::utc : clock.kind;
                    utcClock.pZone = clock.pZone;
                    utcClock.pMachine = &context.machine;
                    nUntil = bDate ? (long long)(rule.m_until.GetDay()) * 86400 : clock.Own(rule.m_until, utcClock);
                }
            }
            rule.Expand(nOwnStart, bDate, nUntil, nLimitOwn, 200000, occurrences);
            if (!rule.m_unknown.empty() || !rule.m_byHour.empty() || !rule.m_byMinute.empty() ||
                !rule.m_bySecond.empty())
                bHoldable = false;
        }
        // DTSTART is the first instance.
        if (std::find(occurrences.begin(), occurrences.end(), nOwnStart) == occurrences.end())
            occurrences.insert(occurrences.begin(), nOwnStart);
        auto valuesOf = [&](const CICalProperty* pProperty, std::vector<long long>& out) {
            CICalProperty one = *pProperty;
            size_t nPos = 0;
            const std::string& strAll = pProperty->strValue;
            while (nPos <= strAll.size()) {
                size_t nEnd = strAll.find(',', nPos);
                if (nEnd == std::string::npos)
                    nEnd = strAll.size();
                one.strValue = strAll.substr(nPos, nEnd - nPos);
                nPos = nEnd + 1;
                // A PERIOD (start/end) counts by its start.
                const size_t nSlash = one.strValue.find('/');
                if (nSlash != std::string::npos)
                    one.strValue = one.strValue.substr(0, nSlash);
                CICalDateTime value;
                if (!value.Parse(one.strValue))
                    continue;
                if (!value.IsUtc())
                    value.SetZone(pProperty->Param("TZID"));
                std::string strOther;
                Clock valueClock = ClockOf(value, context, strOther);
                long long nOwn = clock.Own(value, valueClock);
                if (bDate || value.IsDate())
                    nOwn = nOwn / 86400 * 86400 + (bDate ? 0 : nOwnStart % 86400);
                out.push_back(nOwn);
            }
        };
        std::vector<long long> extra, excluded;
        for (const CICalProperty* pDates : rdates)
            valuesOf(pDates, extra);
        for (const CICalProperty* pDates : exdates)
            valuesOf(pDates, excluded);
        std::set<long long> all(occurrences.begin(), occurrences.end());
        for (long long t : extra)
            if (t <= nLimitOwn)
                all.insert(t);
        for (long long t : excluded)
            all.erase(t);
        occurrences.assign(all.begin(), all.end());
        if (!overrides.empty()) {
            bHoldable = false;
            strRuleReason = "RECURRENCE-ID";
        } else if (!rdates.empty() || !exdates.empty())
            strRuleReason = !exdates.empty() ? "EXDATE" : "RDATE";
        else if (bRule)
            strRuleReason = ical::AnsiFromUtf8(pRule->strValue, NULL);
    }
    if (!bRecurring)
        occurrences.push_back(nOwnStart);
    if (occurrences.empty()) {
        report.Add(strSubject, CMfxString(IDS_ICAL_RULE_NONE), TRUE);
        return false;
    }
    for (long long t : occurrences)
        instances.push_back(Instance{clock.ToLocal(t), clock.ToLocal(t + nDuration), bDate,
                                     bRecurring ? PartOf(t, bDate) : std::string(), &component});
    // Overrides replace their instance (or add one); a cancelled one takes it away.
    for (const CICalComponent* pOverride : overrides) {
        const CICalProperty* pId = pOverride->Find("RECURRENCE-ID");
        CICalDateTime id;
        if (pId == NULL || !id.ParseProperty(*pId))
            continue;
        std::string strOther;
        const long long nOwnId = clock.Own(id, ClockOf(id, context, strOther));
        const std::string strPart = PartOf(nOwnId, bDate);
        instances.erase(std::remove_if(instances.begin(), instances.end(),
                                       [&strPart](const Instance& i) { return i.strPart == strPart; }),
                        instances.end());
        if (ical::Upper(pOverride->Text("STATUS")) == "CANCELLED")
            continue;
        CICalDateTime overrideStart;
        const CICalProperty* pOverrideStart = pOverride->Find("DTSTART");
        long long nStartOwn = nOwnId, nEndOwn = nOwnId + nDuration;
        if (pOverrideStart != NULL && overrideStart.ParseProperty(*pOverrideStart)) {
            nStartOwn = clock.Own(overrideStart, ClockOf(overrideStart, context, strOther));
            nEndOwn = nStartOwn + nDuration;
            CICalDateTime overrideEnd;
            const CICalProperty* pOverrideEnd = pOverride->Find("DTEND");
            long long nOverrideDuration = 0;
            if (pOverrideEnd != NULL && overrideEnd.ParseProperty(*pOverrideEnd))
                nEndOwn = std::max(nStartOwn, clock.Own(overrideEnd, ClockOf(overrideEnd, context, strOther)));
            else if (const CICalProperty* pD = pOverride->Find("DURATION"))
                if (ParseDuration(pD->strValue, nOverrideDuration))
                    nEndOwn = nStartOwn + std::max(0LL, nOverrideDuration);
        }
        instances.push_back(Instance{clock.ToLocal(nStartOwn), clock.ToLocal(nEndOwn), overrideStart.IsDate() || bDate,
                                     strPart, pOverride});
    }
    std::sort(instances.begin(), instances.end(),
              [](const Instance& a, const Instance& b) { return a.nStart < b.nStart; });

    // An instance's first and last day and its minutes.
    auto spanOf = [](const Instance& instance, long& nFirst, long& nLast, int& nStartMinute, int& nEndMinute) {
        nFirst = (long)(instance.nStart / 86400);
        if (instance.bDate) {
            nLast = std::max(nFirst, (long)((instance.nEnd - 1) / 86400));
            nStartMinute = 0;
            nEndMinute = kLastMinute;
            return;
        }
        long long nEnd = instance.nEnd;
        nStartMinute = (int)(instance.nStart % 86400 / 60);
        if (nEnd <= instance.nStart) {
            nLast = nFirst;
            nEndMinute = -1;
            return;
        }
        // An end at midnight ends the day before, at its last minute.
        if (nEnd % 86400 == 0) {
            nLast = (long)(nEnd / 86400) - 1;
            nEndMinute = kLastMinute;
        } else {
            nLast = (long)(nEnd / 86400);
            nEndMinute = (int)(nEnd % 86400 / 60);
        }
        if (nLast < nFirst)
            nLast = nFirst;
    };

    // ---- a series OX can hold ---------------------------------------------------------------------
    if (bRecurring && bHoldable && bRule && !instances.empty()) {
        long nFirst0, nLast0;
        int nStart0, nEnd0;
        spanOf(instances[0], nFirst0, nLast0, nStart0, nEnd0);
        bool bSame = nLast0 == nFirst0;
        std::vector<long> ruleDays;
        for (const Instance& instance : instances) {
            long nFirst, nLast;
            int nStartMinute, nEndMinute;
            spanOf(instance, nFirst, nLast, nStartMinute, nEndMinute);
            if (nFirst != nLast || nStartMinute != nStart0 || nEndMinute != nEnd0) {
                bSame = false;
                // Days OX cannot hold as one series: over several days, or times a zone's changes
                // move (a rule of days in another zone or in UTC); else the rule itself.
                if (nFirst != nLast)
                    strRuleReason = CMfxString(IDS_ICAL_REASON_DAYS);
                else if (rule.m_freq >= CICalRule::daily && (clock.kind == Clock::zone || clock.kind == Clock::utc))
                    strRuleReason = CMfxString(IDS_ICAL_REASON_ZONE);
                break;
            }
            if (nFirst >= FirstDay() && nFirst <= LastDay())
                ruleDays.push_back(nFirst);
        }
        CDataSerienTermin pattern;
        const bool bOpen = !rule.m_bUntil && rule.m_nCount == 0 && !instances.empty();
        if (bSame && PatternOfRule(rule, nFirst0, ruleDays, bOpen, pattern)) {
            ImportedEntry entry;
            CDataAppointment& record = entry.record;
            fieldsOf(component, record, nReplaced, cuts);
            record.m_bSeries = TRUE;
            record.m_pattern = pattern;
            record.m_pattern.m_nStartTime = (short)nStart0;
            record.m_pattern.m_nEndTime = (short)nEnd0;
            ReadAlarm(component, false, instances[0].nStart, instances[0].nEnd, instances[0].nStart, context.machine,
                      record, notes);
            entry.info = info;
            record.m_strExchange = info.Format();
            entries.push_back(entry);
            return finish(true);
        }
    }

    // ---- single entries: the instances (of a recurrence OX cannot hold, up to the limit) -----------
    std::vector<Instance> taken = instances;
    bool bLimited = false;
    long nLimitDay = context.nToday + context.nOccurrenceDays;
    if (bRecurring) {
        taken.erase(std::remove_if(taken.begin(), taken.end(),
                                   [nLimitDay](const Instance& i) { return i.nStart / 86400 > nLimitDay; }),
                    taken.end());
        bLimited = taken.size() < instances.size();
        if (taken.size() > context.nMaxOccurrences) {
            // The ones nearest to the import day: from it on, filled up with earlier ones.
            size_t nFrom = 0;
            while (nFrom < taken.size() && taken[nFrom].nStart / 86400 < context.nToday)
                ++nFrom;
            nFrom = std::min(nFrom, taken.size() - context.nMaxOccurrences);
            taken = std::vector<Instance>(taken.begin() + nFrom, taken.begin() + nFrom + context.nMaxOccurrences);
            bLimited = true;
        }
    }
    int nEntries = 0;
    bool bMultiDay = false;
    long nSpanFirst = 0, nSpanLast = 0;
    for (const Instance& instance : taken) {
        long nFirst, nLast;
        int nStartMinute, nEndMinute;
        spanOf(instance, nFirst, nLast, nStartMinute, nEndMinute);
        if (nFirst < FirstDay() || nLast > LastDay())
            continue;
        ImportedEntry entry;
        fieldsOf(*instance.pSource, entry.record, nReplaced, cuts);
        ReadAlarm(*instance.pSource, false, instance.nStart, instance.nEnd, instance.nStart, context.machine,
                  entry.record, cuts);
        entry.info = info;
        entry.info.m_strPart = instance.strPart;
        CDataSerienTermin& p = entry.record.m_pattern;
        if (nFirst == nLast) {
            p.m_nPatternStart = p.m_nPatternEnd = nFirst;
            p.m_nStartTime = (short)nStartMinute;
            p.m_nEndTime = (short)nEndMinute;
            entry.record.m_strExchange = entry.info.Format();
            entries.push_back(entry);
            ++nEntries;
            continue;
        }
        bMultiDay = true;
        nSpanFirst = nFirst;
        nSpanLast = nLast;
        if (instance.bDate && !bRecurring) {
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
            entry.record.m_strExchange = entry.info.Format();
            entries.push_back(entry);
            ++nEntries;
            continue;
        }
        // Timed over several days: one appointment a day, the first from its start, the last to
        // its end, the days between all day.
        for (long nDay = nFirst; nDay <= nLast; ++nDay) {
            ImportedEntry part = entry;
            CDataSerienTermin& q = part.record.m_pattern;
            q.m_nPatternStart = q.m_nPatternEnd = nDay;
            q.m_nStartTime = (short)(nDay == nFirst && !instance.bDate ? nStartMinute : 0);
            q.m_nEndTime = (short)(nDay == nLast && !instance.bDate ? nEndMinute : kLastMinute);
            if (nDay != nFirst)
                part.record.m_bRemind = FALSE;
            part.info.m_strPart = (instance.strPart.empty() ? "" : instance.strPart + "/") + "D:" +
                                  CICalDateTime::FormatDay(nDay);
            part.record.m_strExchange = part.info.Format();
            entries.push_back(part);
            ++nEntries;
        }
    }
    if (entries.empty()) {
        report.Add(strSubject, CMfxString(bRecurring ? IDS_ICAL_RULE_NONE : IDS_ICAL_RANGE), TRUE);
        return false;
    }
    if (bRecurring) {
        CMfxString strNote;
        if (strRuleReason.IsEmpty())
            strRuleReason = CMfxString(IDS_ICAL_REASON_RULE);
        strNote.FormatId(IDS_ICAL_RULE_SINGLES, (LPCTSTR)strRuleReason, nEntries);
        notes.Add(strNote);
        if (bLimited) {
            CMfxString strLimit;
            strLimit.FormatId(IDS_ICAL_RULE_LIMIT, (int)taken.size(), (int)context.nMaxOccurrences,
                              DayText(std::min<long>(nLimitDay, LastDay())).c_str());
            notes.Add(strLimit);
        }
    } else if (bMultiDay) {
        CMfxString strNote;
        if (entries.size() == 1 && entries[0].record.m_bSeries)
            strNote.FormatId(IDS_ICAL_DAYS_SERIES, DayText(nSpanFirst).c_str(), DayText(nSpanLast).c_str());
        else
            strNote.FormatId(IDS_ICAL_DAYS_PARTS, DayText(nSpanFirst).c_str(), DayText(nSpanLast).c_str(),
                             (int)entries.size());
        notes.Add(strNote);
    }
    return finish(true);
}
