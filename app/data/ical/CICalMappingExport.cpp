// The export's direction: an entry into its VEVENT or VTODO.
#include "CICalMapping.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>

#include "CDateValue.h"
#include "CICalReport.h"
#include "CICalWriter.h"
#include "CMfxString.h"
#include "ICalStrings.h"
#include "ICalText.h"
#include "Recurrence.h"
#include "RtfToText.h"

namespace {

const int kLastMinute = 1439;
// FOOTPRINT runs "0000" to "9998".
const int kFootprints = 9999;
const char kOwnUidPrefix[] = "ox-";
const char kOwnUidSuffix[] = "@ox";

long LastDay() { return CICalDateTime::DayOf(2099, 12, 31); }

bool HasNoTime(const CDataSerienTermin& pattern)
{
    return pattern.m_nStartTime < 0 || pattern.m_nStartTime > kLastMinute ||
           (pattern.m_nStartTime == 0 && pattern.m_nEndTime == kLastMinute);
}

// A TZID parameter: quoted when the name holds a character a parameter value cannot.
std::string ZoneParam(const std::string& strId)
{
    if (strId.find_first_of(":;,") != std::string::npos)
        return ";TZID=\"" + strId + "\"";
    return ";TZID=" + strId;
}

// "NAME;VALUE=DATE:day" or "NAME;TZID=zone:dayThhmm00".
void WriteWhen(CICalWriter& writer, const char* pszName, long nDay, int nMinute, bool bDate,
               CICalMapping::ExportContext& context)
{
    if (bDate) {
        writer.Line(std::string(pszName) + ";VALUE=DATE", CICalDateTime::FormatDay(nDay));
        return;
    }
    context.bZoneUsed = true;
    writer.Line(pszName + ZoneParam(context.zone.GetId()), CICalDateTime(nDay, nMinute * 60, false).Format());
}

void WriteDayList(CICalWriter& writer, const char* pszName, const std::vector<long>& days, int nMinute, bool bDate,
                  CICalMapping::ExportContext& context)
{
    if (days.empty())
        return;
    std::string strValue;
    for (long nDay : days) {
        if (!strValue.empty())
            strValue += ',';
        strValue += bDate ? CICalDateTime::FormatDay(nDay) : CICalDateTime(nDay, nMinute * 60, false).Format();
    }
    if (bDate)
        writer.Line(std::string(pszName) + ";VALUE=DATE", strValue);
    else {
        context.bZoneUsed = true;
        writer.Line(pszName + ZoneParam(context.zone.GetId()), strValue);
    }
}

// A day of the program's stamps (creation, change) at the zone's midnight, in UTC.
std::string StampOf(const COleDateTime& date, const CICalTimeZone& zone)
{
    CDateValue day(date);
    const long long nUtc = zone.ToUtc((long long)day.GetDaySerial() * 86400);
    return CICalDateTime::FromLinear(nUtc, true).Format();
}

std::string Digits(long n) { return std::to_string(n); }

// The notes as plain text: RTF through the converter, plain text as it is; without the line
// breaks at their end (the converter ends every paragraph with one), so that notes of nothing but
// line breaks are no notes.
CString PlainNotes(const CString& strNotes)
{
    CString strText = strNotes;
    if (strNotes.Left(5) == "{\\rtf") {
        CString strConverted;
        if (RtfToText(strNotes, strConverted))
            strText = strConverted;
    }
    strText.TrimRight("\r\n");
    return strText;
}

const char* TodoStatus(const CString& strState)
{
    if (strState == "I")
        return "IN-PROCESS";
    if (strState == "E")
        return "COMPLETED";
    if (strState == "Z")
        return "CANCELLED";
    return "NEEDS-ACTION";
}

// The UID made of the data directory's id and the entry's record id.
std::string RecordUid(const CDataAppointment& entry, const std::string& strDirectoryId)
{
    char szId[16];
    snprintf(szId, sizeof szId, "%010ld", atol(entry.m_strRecordId));
    return kOwnUidPrefix + std::string(szId) + "-" + strDirectoryId + kOwnUidSuffix;
}

} // namespace

std::string CICalMapping::UidOf(const CDataAppointment& entry, const std::string& strDirectoryId)
{
    CICalExchangeInfo info;
    if (info.Parse(entry.m_strExchange) && info.AppliesTo(entry.m_strUser)) {
        if (info.m_strPart.empty())
            return info.m_strUid;
        // A part of a component (an occurrence, a day) is an event of its own here.
        std::string strPart = info.m_strPart;
        strPart.erase(std::remove(strPart.begin(), strPart.end(), ':'), strPart.end());
        return info.m_strUid + "-" + strPart;
    }
    return RecordUid(entry, strDirectoryId);
}

std::vector<std::string> CICalMapping::FileUids(const std::vector<CDataAppointment>& entries,
                                                const std::string& strDirectoryId)
{
    std::vector<std::string> uids;
    uids.reserve(entries.size());
    std::map<std::string, size_t> keeper; // a UID: the entry that keeps it
    // OX's own entry (its UID is its record's), then the entry imported as the whole component of
    // that UID, then the one made first.
    auto rank = [&](size_t i) {
        CICalExchangeInfo info;
        int nRank = 2;
        if (!info.Parse(entries[i].m_strExchange) || !info.AppliesTo(entries[i].m_strUser))
            nRank = 0;
        else if (info.m_strPart.empty())
            nRank = 1;
        return std::make_pair(nRank, atol(entries[i].m_strRecordId));
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        uids.push_back(UidOf(entries[i], strDirectoryId));
        auto found = keeper.emplace(uids[i], i);
        if (!found.second && rank(i) < rank(found.first->second))
            found.first->second = i;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (keeper[uids[i]] == i)
            continue;
        // (a UID another entry keeps is never given twice)
        std::string strUid = RecordUid(entries[i], strDirectoryId);
        for (int n = 2; keeper.count(strUid) != 0; ++n)
            strUid = RecordUid(entries[i], strDirectoryId) + "-" + std::to_string(n);
        keeper.emplace(strUid, i);
        uids[i] = strUid;
    }
    return uids;
}

long CICalMapping::OwnRecordId(const std::string& strUid, const std::string& strDirectoryId)
{
    const std::string strTail = "-" + strDirectoryId + kOwnUidSuffix;
    const size_t nPrefix = sizeof kOwnUidPrefix - 1;
    if (strUid.size() != nPrefix + 10 + strTail.size() || strUid.compare(0, nPrefix, kOwnUidPrefix) != 0 ||
        strUid.compare(nPrefix + 10, std::string::npos, strTail) != 0)
        return 0;
    long nId = 0;
    for (size_t i = nPrefix; i < nPrefix + 10; ++i) {
        if (strUid[i] < '0' || strUid[i] > '9')
            return 0;
        nId = nId * 10 + (strUid[i] - '0');
    }
    return nId;
}

int CICalMapping::RevisionOf(const CDataAppointment& entry)
{
    const int nFootprint = entry.m_strReadFootprint.IsEmpty() ? 0 : std::max(0, atoi(entry.m_strReadFootprint));
    CICalExchangeInfo info;
    if (!info.Parse(entry.m_strExchange) || !info.AppliesTo(entry.m_strUser))
        return nFootprint;
    const int nBase = std::max(0, info.m_nSequence);
    if (entry.m_strReadFootprint.IsEmpty())
        return nBase;
    return nBase + (info.m_nFootprint >= 0 ? (nFootprint - info.m_nFootprint + kFootprints) % kFootprints : nFootprint);
}

bool CICalMapping::RuleOfPattern(const CDataSerienTermin& pattern, SeriesRule& series)
{
    std::vector<DWORD> days;
    long nFirst = 0;
    ExpandRecurrence(pattern, days, nFirst);
    if (days.empty())
        return false;
    std::sort(days.begin(), days.end());
    series = SeriesRule();
    series.nFirst = (long)days.front();
    series.nLast = (long)days.back();
    const long nStart = std::max<long>(pattern.m_nPatternStart, 0);
    CICalRule& rule = series.rule;
    int nInterval = 1;
    switch (pattern.m_nType) {
    case CDataSerienTermin::daily:
        if (pattern.m_bEveryWorkday) {
            rule.m_freq = CICalRule::weekly;
            for (int nDay = 0; nDay < 5; ++nDay)
                rule.m_byDay.emplace_back(0, nDay);
        } else {
            rule.m_freq = CICalRule::daily;
            nInterval = (short)pattern.m_nDailyInterval;
        }
        break;
    case CDataSerienTermin::weekly:
        rule.m_freq = CICalRule::weekly;
        nInterval = (short)pattern.m_nWeeklyInterval;
        // Monday first; the flags are Sunday first.
        for (int nDay = 0; nDay < 7; ++nDay)
            if (pattern.m_bWeekdays[(nDay + 1) % 7])
                rule.m_byDay.emplace_back(0, nDay);
        // OX counts a series' weeks from the weekday it starts on.
        rule.m_nWeekStart = CICalDateTime::WeekdayOf(nStart);
        break;
    case CDataSerienTermin::monthly: {
        rule.m_freq = CICalRule::monthly;
        nInterval = (short)pattern.m_nMonthlyInterval;
        if (pattern.m_bMonthlyByDay) {
            const int nDay = (short)pattern.m_nDayOfMonth;
            if (nDay <= 28)
                rule.m_byMonthDay.push_back(nDay);
            else {
                // Day D, or the month's last day when it has none.
                for (int n = 28; n <= nDay; ++n)
                    rule.m_byMonthDay.push_back(n);
                rule.m_bySetPos.push_back(-1);
            }
        } else {
            const int nInstance = (short)pattern.m_nInstance;
            rule.m_byDay.emplace_back(nInstance == 5 ? -1 : nInstance, ((short)pattern.m_nWeekday + 5) % 7);
        }
        break;
    }
    case CDataSerienTermin::yearly: {
        rule.m_freq = CICalRule::yearly;
        rule.m_byMonth.push_back((short)pattern.m_nMonth);
        if (pattern.m_bYearlyByDate) {
            int nYear, nMonth, nDayOfMonth;
            CICalDateTime::CivilOf(series.nFirst, nYear, nMonth, nDayOfMonth);
            if (nMonth == 2 && nDayOfMonth == 29) {
                // 29 February in the first year, 28 February in every later one: the rule's last
                // day of February, its later 29ths moved to the 28th.
                rule.m_byMonthDay.push_back(28);
                rule.m_byMonthDay.push_back(29);
                rule.m_bySetPos.push_back(-1);
                for (int nLeap = nYear + 4; nLeap <= 2099; nLeap += 4) {
                    if (CICalDateTime::DaysInMonth(nLeap, 2) != 29)
                        continue;
                    const long nFeb28 = CICalDateTime::DayOf(nLeap, 2, 28);
                    if (nFeb28 > series.nLast)
                        break;
                    series.exdates.push_back(nFeb28 + 1);
                    series.rdates.push_back(nFeb28);
                }
            } else
                rule.m_byMonthDay.push_back(nDayOfMonth);
        } else {
            const int nInstance = (short)pattern.m_nInstance;
            rule.m_byDay.emplace_back(nInstance == 5 ? -1 : nInstance, ((short)pattern.m_nWeekday + 5) % 7);
        }
        break;
    }
    default:
        return false;
    }
    // An interval below 1 repeats nothing: the first days only, which the end below bounds.
    rule.m_nInterval = nInterval < 1 ? 1 : nInterval;
    if (!pattern.m_bNoEnd || nInterval < 1) {
        rule.m_bUntil = true;
        rule.m_until = CICalDateTime(series.nLast, 0, true);
    }
    return true;
}

bool CICalMapping::WriteEntry(CICalWriter& writer, const CDataAppointment& entry, const std::string& strUid,
                              ExportContext& context, CICalReport& report)
{
    report.NextComponent();
    const CDataSerienTermin& pattern = entry.m_pattern;
    SeriesRule series;
    const bool bSeries = entry.m_bSeries && !entry.m_bTodo;
    if (bSeries && !RuleOfPattern(pattern, series)) {
        report.Add(entry.m_strSubject, CMfxString(IDS_ICAL_SERIES_NO_DAY), TRUE);
        return false;
    }
    const char* pszComponent = entry.m_bTodo ? "VTODO" : "VEVENT";
    writer.Begin(pszComponent);
    writer.Line("UID", ical::EscapeText(strUid));
    CICalExchangeInfo info;
    const bool bImported = info.Parse(entry.m_strExchange) && info.AppliesTo(entry.m_strUser);

    // The times: DTSTAMP the export's; LAST-MODIFIED the file's when the entry was imported and
    // not written since (its footprint is the one the import gave it), else the day of the last
    // change in OX (the table keeps the day, not the time: its midnight), never before the file's;
    // CREATED the day OX made the row. SEQUENCE grows with every write of the row (RevisionOf).
    std::string strModified;
    if (bImported && !info.m_strLastModified.empty() && info.m_nFootprint >= 0 &&
        atoi(entry.m_strReadFootprint) == info.m_nFootprint && !entry.m_strReadFootprint.IsEmpty())
        strModified = info.m_strLastModified;
    else {
        if (entry.m_dtChanged.GetStatus() == COleDateTime::valid && entry.m_dtChanged.m_dt > 1.0)
            strModified = StampOf(entry.m_dtChanged, context.zone);
        else if (entry.m_dtCreated.GetStatus() == COleDateTime::valid && entry.m_dtCreated.m_dt > 1.0)
            strModified = StampOf(entry.m_dtCreated, context.zone);
        if (bImported && !info.m_strLastModified.empty() &&
            (strModified.empty() || info.m_strLastModified > strModified))
            strModified = info.m_strLastModified;
    }
    if (strModified.empty())
        strModified = "19700101T000000Z";
    writer.Line("DTSTAMP", context.strStamp.empty() ? strModified : context.strStamp);
    if (entry.m_dtCreated.GetStatus() == COleDateTime::valid && entry.m_dtCreated.m_dt > 1.0)
        writer.Line("CREATED", StampOf(entry.m_dtCreated, context.zone));
    writer.Line("LAST-MODIFIED", strModified);
    const int nRevision = RevisionOf(entry);
    if (nRevision > 0)
        writer.Line("SEQUENCE", Digits(nRevision));

    writer.Text("SUMMARY", entry.m_strSubject);
    if (!entry.m_strPlace.IsEmpty())
        writer.Text("LOCATION", entry.m_strPlace);
    const CString strNotes = PlainNotes(entry.m_strNotes);
    if (!strNotes.IsEmpty())
        writer.Text("DESCRIPTION", strNotes);
    if (entry.m_bPrivate)
        writer.Line("CLASS", "PRIVATE");
    if (!entry.m_strParticipants.IsEmpty())
        writer.Text("X-OX-WITH", entry.m_strParticipants);

    if (entry.m_bTodo) {
        // Start day, due day and due time; DTSTART takes DUE's value type and is written only when
        // it lies before DUE (RFC 5545 3.8.2.3: DUE is later than DTSTART).
        const bool bDate = pattern.m_nStartTime < 0 || pattern.m_nStartTime > kLastMinute;
        const long nDue = pattern.m_nPatternEnd != 0 ? pattern.m_nPatternEnd : pattern.m_nPatternStart;
        const int nDueMinute = bDate ? 0 : pattern.m_nStartTime;
        if (pattern.m_nPatternStart != 0 &&
            (long long)pattern.m_nPatternStart * 1440 < (long long)nDue * 1440 + nDueMinute)
            WriteWhen(writer, "DTSTART", pattern.m_nPatternStart, 0, bDate, context);
        WriteWhen(writer, "DUE", nDue, pattern.m_nStartTime, bDate, context);
        // A done to-do was completed at its last change at the latest.
        if (entry.m_strTodoState == "E")
            writer.Line("COMPLETED", strModified);
        writer.Line("STATUS", TodoStatus(entry.m_strTodoState));
        writer.Text("X-OX-STATE", entry.m_strTodoState);
        writer.Line("PERCENT-COMPLETE", Digits(std::min<long>(std::max<long>(entry.m_nPercentDone, 0), 100)));
        const int nPriority = atoi(entry.m_strPriority);
        if (nPriority >= 1 && nPriority <= 5)
            writer.Line("PRIORITY", Digits(2 * nPriority - 1));
    } else {
        const bool bDate = HasNoTime(pattern);
        const long nDay = bSeries ? series.nFirst : pattern.m_nPatternStart;
        WriteWhen(writer, "DTSTART", nDay, pattern.m_nStartTime, bDate, context);
        if (bDate)
            WriteWhen(writer, "DTEND", nDay + 1, 0, true, context);
        else if (pattern.m_nEndTime > pattern.m_nStartTime && pattern.m_nEndTime <= kLastMinute)
            WriteWhen(writer, "DTEND", nDay, pattern.m_nEndTime, false, context);
        if (bSeries) {
            CICalRule rule = series.rule;
            if (rule.m_bUntil && !bDate) {
                // UNTIL in UTC: the start of the last day's occurrence.
                const long long nLocal = (long long)series.nLast * 86400 + pattern.m_nStartTime * 60;
                rule.m_until = CICalDateTime::FromLinear(context.zone.ToUtc(nLocal), true);
            }
            writer.Line("RRULE", rule.Format());
            WriteDayList(writer, "EXDATE", series.exdates, pattern.m_nStartTime, bDate, context);
            WriteDayList(writer, "RDATE", series.rdates, pattern.m_nStartTime, bDate, context);
        }
    }
    if (entry.m_bRemind) {
        writer.Begin("VALARM");
        writer.Line("ACTION", "DISPLAY");
        writer.Text("DESCRIPTION", entry.m_strSubject);
        const long nLead = entry.m_nRemindSpan;
        std::string strTrigger = nLead >= 0 ? "-PT" + Digits(nLead) + "M" : "PT" + Digits(-nLead) + "M";
        writer.Line(entry.m_bTodo ? "TRIGGER;RELATED=END" : "TRIGGER", strTrigger);
        writer.End("VALARM");
    }
    writer.End(pszComponent);
    if (!entry.m_action.m_strName.IsEmpty())
        report.Add(entry.m_strSubject, CMfxString(IDS_ICAL_ACTION_LEFT), FALSE);
    ++report.m_nWritten;
    if (entry.m_bTodo)
        ++report.m_nTodos;
    else
        ++report.m_nAppointments;
    return true;
}
