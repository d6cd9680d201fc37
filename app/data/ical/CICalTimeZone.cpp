/*
 * Keeps a zone as a list of observances and answers conversions from UTC transitions derived from
 * them. The machine's settings and the registry both pass through FromWindowsRules, while
 * FromComponent reads the observances of a VTIMEZONE directly. The first lookup expands the
 * observances into a sorted list that the const methods share and that is not rebuilt afterwards,
 * so the observances must be complete before it. FromUtc, ToUtc and SameRulesAs all rest on
 * OffsetAt, a binary search in that list.
 */
#include "CICalTimeZone.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "CICalComponent.h"
#include "CICalWriter.h"
#include "ICalText.h"
#include "ICalZoneNames.h"

namespace {

const int kFirstYear = 1970;
// Rules are expanded no further than 31 December of this year; for later instants the last
// transition stays in force.
const int kLastYear = 2100;
const char kZonesKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones";

// "+HHMM[SS]" / "-HHMM[SS]" in seconds.
bool ParseOffset(const std::string& s, int& nSeconds)
{
    // A sign and four or six digits; nSeconds stays untouched when the text is refused.
    if (s.size() != 5 && s.size() != 7)
        return false;
    if (s[0] != '+' && s[0] != '-')
        return false;
    int n[3] = {0, 0, 0};
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        // Each pair of digits fills one element: "+0530" gives 5, 30, 0 and so 19800 seconds.
        n[(i - 1) / 2] = n[(i - 1) / 2] * 10 + (s[i] - '0');
    }
    nSeconds = n[0] * 3600 + n[1] * 60 + n[2];
    if (s[0] == '-')
        nSeconds = -nSeconds;
    return true;
}

std::string FormatOffset(int nSeconds)
{
    // The sign is taken from nSeconds and the digits from its absolute value, so -12600 gives
    // "-0330" and zero gets a plus. Seconds appear only when they are not zero.
    char sz[16];
    const int n = nSeconds < 0 ? -nSeconds : nSeconds;
    if (n % 60 != 0)
        snprintf(sz, sizeof sz, "%c%02d%02d%02d", nSeconds < 0 ? '-' : '+', n / 3600, n / 60 % 60, n % 60);
    else
        snprintf(sz, sizeof sz, "%c%02d%02d", nSeconds < 0 ? '-' : '+', n / 3600, n / 60 % 60);
    return sz;
}

#pragma pack(push, 4)
// The layout of the binary TZI value: three LONGs and two SYSTEMTIMEs, 12 + 32 bytes.
// TIME_ZONE_INFORMATION has the zone names in between, so the fields are copied over one by one.
struct RegistryTzi {
    LONG Bias;
    LONG StandardBias;
    LONG DaylightBias;
    SYSTEMTIME StandardDate;
    SYSTEMTIME DaylightDate;
};
#pragma pack(pop)
static_assert(sizeof(RegistryTzi) == 44, "the registry's TZI value is 44 bytes");

bool ReadZoneKey(HKEY hZones, const char* pszKey, TIME_ZONE_INFORMATION& tzi)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(hZones, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    // A value of any other size counts as unreadable, and tzi is written only after a complete
    // read.
    RegistryTzi value;
    DWORD dwSize = sizeof value, dwType = 0;
    const bool bRead = ::RegQueryValueExA(hKey, "TZI", NULL, &dwType, (BYTE*)&value, &dwSize) == ERROR_SUCCESS &&
                       dwSize == sizeof value;
    ::RegCloseKey(hKey);
    if (!bRead)
        return false;
    memset(&tzi, 0, sizeof tzi);
    tzi.Bias = value.Bias;
    tzi.StandardBias = value.StandardBias;
    tzi.DaylightBias = value.DaylightBias;
    tzi.StandardDate = value.StandardDate;
    tzi.DaylightDate = value.DaylightDate;
    return true;
}

// A Windows transition date (month, weekday, week 1-5 with 5 the last, hour) in a year, as a
// wall time.
long long TransitionIn(int nYear, const SYSTEMTIME& st)
{
    // SYSTEMTIME counts weekdays from Sunday 0, CICalDateTime from Monday 0: Sunday becomes (0 +
    // 6) % 7 = 6.
    const int nWeekday = (st.wDayOfWeek + 6) % 7; // Monday 0
    long nDay;
    // With a year set, wDay is a day of the month rather than a week number. It is cut to the
    // month's length, as 29 February does not exist in every nYear.
    if (st.wYear != 0)
        nDay = CICalDateTime::DayOf(nYear, st.wMonth, std::min<int>(st.wDay, CICalDateTime::DaysInMonth(nYear, st.wMonth)));
    else if (st.wDay >= 5) {
        // Steps back from the month's last day to the weekday. For the last Sunday of October
        // 1970, the 31st is a Saturday (5), (5 - 6 + 7) % 7 = 6 days back, the 25th.
        const long nLast = CICalDateTime::DayOf(nYear, st.wMonth, CICalDateTime::DaysInMonth(nYear, st.wMonth));
        nDay = nLast - (CICalDateTime::WeekdayOf(nLast) - nWeekday + 7) % 7;
    } else {
        // Steps forward from the 1st to the weekday, then by whole weeks. For the second Sunday of
        // March 1970, the 1st is itself a Sunday, so 0 + 7 days lead to the 8th.
        const long nFirst = CICalDateTime::DayOf(nYear, st.wMonth, 1);
        nDay = nFirst + (nWeekday - CICalDateTime::WeekdayOf(nFirst) + 7) % 7 + 7 * (st.wDay - 1);
    }
    return (long long)nDay * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
}

} // namespace

CICalTimeZone CICalTimeZone::Machine()
{
    DYNAMIC_TIME_ZONE_INFORMATION dtzi;
    memset(&dtzi, 0, sizeof dtzi);
    TIME_ZONE_INFORMATION tzi;
    memset(&tzi, 0, sizeof tzi);
    std::string strId;
    if (::GetDynamicTimeZoneInformation(&dtzi) != TIME_ZONE_ID_INVALID) {
        char szKey[256] = "";
        ::WideCharToMultiByte(CP_UTF8, 0, dtzi.TimeZoneKeyName, -1, szKey, sizeof szKey, NULL, NULL);
        strId = szKey;
        tzi.Bias = dtzi.Bias;
        tzi.StandardBias = dtzi.StandardBias;
        tzi.DaylightBias = dtzi.DaylightBias;
        tzi.StandardDate = dtzi.StandardDate;
        tzi.DaylightDate = dtzi.DaylightDate;
        memcpy(tzi.StandardName, dtzi.StandardName, sizeof tzi.StandardName);
    } else
        ::GetTimeZoneInformation(&tzi);
    // Reached without a key name or when the first call failed. The name must not stay empty,
    // since FromComponent refuses a VTIMEZONE with an empty TZID.
    if (strId.empty()) {
        char szName[128] = "";
        ::WideCharToMultiByte(CP_UTF8, 0, tzi.StandardName, -1, szName, sizeof szName, NULL, NULL);
        strId = szName[0] != '\0' ? szName : "Local";
    }
    return FromWindowsRules(strId, tzi);
}

CICalTimeZone CICalTimeZone::FromWindowsRules(const std::string& strId, const TIME_ZONE_INFORMATION& tzi)
{
    CICalTimeZone zone;
    zone.m_strId = strId;
    // Windows biases are minutes to add to local time to get UTC, hence the negation. Bias -60
    // with DaylightBias -60 gives 3600 for standard and 7200 for daylight time.
    const int nStandard = -(int)(tzi.Bias + tzi.StandardBias) * 60;
    const int nDaylight = -(int)(tzi.Bias + tzi.DaylightBias) * 60;
    // Month 0 means that Windows knows no change of clock. One observance with equal offsets on
    // both sides then covers all times, those before its start included.
    if (tzi.StandardDate.wMonth == 0 || tzi.DaylightDate.wMonth == 0 || nStandard == nDaylight) {
        Observance standard;
        standard.nOffsetFrom = standard.nOffsetTo = nStandard;
        standard.nStart = (long long)CICalDateTime::DayOf(kFirstYear, 1, 1) * 86400;
        zone.m_observances.push_back(standard);
        return zone;
    }
    for (int k = 0; k < 2; ++k) {
        const bool bDaylight = k == 1;
        const SYSTEMTIME& st = bDaylight ? tzi.DaylightDate : tzi.StandardDate;
        Observance observance;
        observance.bDaylight = bDaylight;
        // Each observance starts from the other's offset, because its onset is a wall time on the
        // clock still in force before the change.
        observance.nOffsetFrom = bDaylight ? nStandard : nDaylight;
        observance.nOffsetTo = bDaylight ? nDaylight : nStandard;
        observance.nStart = TransitionIn(kFirstYear, st);
        observance.bRule = true;
        observance.rule.m_freq = CICalRule::yearly;
        observance.rule.m_byMonth.push_back(st.wMonth);
        // Mirrors the cases of TransitionIn, so that the yearly rule continues the onset computed
        // for kFirstYear. Week 5, the last, becomes n = -1: the last Sunday is the pair (-1, 6).
        if (st.wYear != 0)
            observance.rule.m_byMonthDay.push_back(st.wDay);
        else
            observance.rule.m_byDay.emplace_back(st.wDay >= 5 ? -1 : st.wDay, (st.wDayOfWeek + 6) % 7);
        zone.m_observances.push_back(observance);
    }
    return zone;
}

bool CICalTimeZone::FromWellKnownName(const std::string& strName, CICalTimeZone& zone)
{
    // A name without an IANA mapping is tried as a registry key itself. The zone found keeps the
    // name asked for, not the Windows key, so references to that name still match; zone is
    // unchanged when nothing is found.
    const char* pszWindows = ical::WindowsZoneOfIana(strName.c_str());
    const std::string strKey = pszWindows != nullptr ? pszWindows : strName;
    HKEY hZones = NULL;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kZonesKey, 0, KEY_READ, &hZones) != ERROR_SUCCESS)
        return false;
    TIME_ZONE_INFORMATION tzi;
    bool bFound = ReadZoneKey(hZones, strKey.c_str(), tzi);
    if (!bFound) {
        // A zone named by its display text ("(UTC+01:00) Amsterdam, Berlin, ...").
        char szSub[256];
        for (DWORD i = 0; !bFound && ::RegEnumKeyA(hZones, i, szSub, sizeof szSub) == ERROR_SUCCESS; ++i) {
            HKEY hKey = NULL;
            if (::RegOpenKeyExA(hZones, szSub, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
                continue;
            char szDisplay[512] = "";
            // One byte is held back in the zeroed buffer, because a registry string may be stored
            // without its terminator.
            DWORD dwSize = sizeof szDisplay - 1, dwType = 0;
            const bool bMatch = ::RegQueryValueExA(hKey, "Display", NULL, &dwType, (BYTE*)szDisplay, &dwSize) ==
                                    ERROR_SUCCESS &&
                                strName == szDisplay;
            ::RegCloseKey(hKey);
            if (bMatch)
                bFound = ReadZoneKey(hZones, szSub, tzi);
        }
    }
    ::RegCloseKey(hZones);
    if (bFound)
        zone = FromWindowsRules(strName, tzi);
    return bFound;
}

// Starts from a fresh zone, which also drops transitions built earlier; the former content is
// therefore lost even when this returns false.
bool CICalTimeZone::FromComponent(const CICalComponent& component)
{
    *this = CICalTimeZone();
    m_strId = component.Text("TZID");
    if (m_strId.empty())
        return false;
    for (const auto& pChild : component.m_children) {
        if (pChild->GetName() != "STANDARD" && pChild->GetName() != "DAYLIGHT")
            continue;
        Observance observance;
        observance.bDaylight = pChild->GetName() == "DAYLIGHT";
        const CICalProperty* pFrom = pChild->Find("TZOFFSETFROM");
        const CICalProperty* pTo = pChild->Find("TZOFFSETTO");
        const CICalProperty* pStart = pChild->Find("DTSTART");
        CICalDateTime start;
        // An observance lacking a readable offset or DTSTART is left out, and the others still
        // count.
        if (pFrom == NULL || pTo == NULL || pStart == NULL || !ParseOffset(pFrom->strValue, observance.nOffsetFrom) ||
            !ParseOffset(pTo->strValue, observance.nOffsetTo) || !start.Parse(pStart->strValue))
            continue;
        observance.nStart = start.GetLinear();
        // If the rule cannot be parsed, bRule stays false and only DTSTART and the RDATEs give
        // onsets.
        if (const CICalProperty* pRule = pChild->Find("RRULE"))
            observance.bRule = observance.rule.Parse(pRule->strValue);
        for (const CICalProperty* pDates : pChild->FindAll("RDATE"))
            for (size_t nPos = 0; nPos <= pDates->strValue.size();) {
                // Takes the comma-separated dates one at a time and skips those that do not parse.
                // After the last one nPos is size + 1, which ends the loop.
                size_t nEnd = pDates->strValue.find(',', nPos);
                if (nEnd == std::string::npos)
                    nEnd = pDates->strValue.size();
                CICalDateTime date;
                if (date.Parse(pDates->strValue.substr(nPos, nEnd - nPos)))
                    observance.rdates.push_back(date.GetLinear());
                nPos = nEnd + 1;
            }
        m_observances.push_back(observance);
    }
    return !m_observances.empty();
}

void CICalTimeZone::BuildTransitions() const
{
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    m_transitions.clear();
    const long long nLimit = (long long)CICalDateTime::DayOf(kLastYear, 12, 31) * 86400;
    long long nEarliest = LLONG_MAX;
    for (const Observance& observance : m_observances) {
        std::vector<long long> onsets;
        if (observance.bRule) {
            long long nUntil = LLONG_MAX;
            // Expand compares in wall time, so an UNTIL given in UTC is moved to the clock before
            // the onset: 01:00 UTC with nOffsetFrom 7200 becomes 03:00.
            if (observance.rule.m_bUntil)
                nUntil = observance.rule.m_until.GetLinear() + (observance.rule.m_until.IsUtc() ? observance.nOffsetFrom : 0);
            observance.rule.Expand(observance.nStart, false, nUntil, nLimit, 100000, onsets);
        }
        // DTSTART is an onset even if the rule does not give it. If the rule does, the two equal
        // transitions change no lookup.
        onsets.push_back(observance.nStart);
        onsets.insert(onsets.end(), observance.rdates.begin(), observance.rdates.end());
        for (long long nOnset : onsets)
            m_transitions.push_back(Transition{nOnset - observance.nOffsetFrom, observance.nOffsetTo});
        // Before the earliest observance begins, the offset it changes from applies.
        if (observance.nStart < nEarliest) {
            nEarliest = observance.nStart;
            m_nFirstOffset = observance.nOffsetFrom;
        }
    }
    std::sort(m_transitions.begin(), m_transitions.end());
}

int CICalTimeZone::OffsetAt(long long nUtc) const
{
    BuildTransitions();
    // Finds the first transition later than nUtc, so the one before it is in force and a change
    // counts from its very second. The 0 is a filler, as only nUtc is compared. A zone without
    // observances yields offset 0.
    auto it = std::upper_bound(m_transitions.begin(), m_transitions.end(), Transition{nUtc, 0});
    if (it == m_transitions.begin())
        return m_nFirstOffset;
    return (it - 1)->nOffset;
}

long long CICalTimeZone::FromUtc(long long nUtc) const { return nUtc + OffsetAt(nUtc); }

long long CICalTimeZone::ToUtc(long long nLocal) const
{
    // The instants whose wall time this is: one, two when the clock is set back (RFC 5545 3.3.5:
    // the first of them), none in the gap when it is set forward (the offset before the gap).
    // Offsets lie within a day of UTC and changes are days apart: the offsets in force a day
    // before and a day after the wall time are the only candidates.
    const int nBefore = OffsetAt(nLocal - 86400);
    const int nAfter = OffsetAt(nLocal + 86400);
    long long nFirst = LLONG_MAX;
    // A candidate holds only if the zone has that offset at the resulting instant. With 3600 and
    // 7200, 02:30 on the night the clock goes back from 03:00 fits both, and 00:30 UTC wins over
    // 01:30. In the spring gap neither fits, and 3600 gives 01:30 UTC.
    for (int nOffset : {nBefore, nAfter})
        if (OffsetAt(nLocal - nOffset) == nOffset)
            nFirst = std::min(nFirst, nLocal - nOffset);
    return nFirst != LLONG_MAX ? nFirst : nLocal - nBefore;
}

bool CICalTimeZone::SameRulesAs(const CICalTimeZone& other) const
{
    // Both lists are walked directly below, so they must exist first; the OffsetAt calls inside
    // the loops then leave them unchanged.
    BuildTransitions();
    other.BuildTransitions();
    const long long nFrom = (long long)CICalDateTime::DayOf(kFirstYear, 1, 1) * 86400;
    for (const CICalTimeZone* pZone : {this, &other})
        for (const Transition& transition : pZone->m_transitions) {
            if (transition.nUtc < nFrom)
                continue;
            // Checks both sides of each change and an hour later. Zones are compared by effect, so
            // differing names or rule texts do not matter.
            for (long long nAt : {transition.nUtc - 1, transition.nUtc, transition.nUtc + 3600})
                if (OffsetAt(nAt) != other.OffsetAt(nAt))
                    return false;
        }
    // Also decides for zones without any transition since kFirstYear, where the loops compare
    // nothing.
    return OffsetAt(nFrom) == other.OffsetAt(nFrom);
}

void CICalTimeZone::Write(CICalWriter& writer) const
{
    writer.Begin("VTIMEZONE");
    writer.Line("TZID", ical::EscapeText(m_strId));
    // The observances are nested inside VTIMEZONE; the writer does not check the pairing, so each
    // Begin needs its End here.
    for (const Observance& observance : m_observances) {
        const char* pszName = observance.bDaylight ? "DAYLIGHT" : "STANDARD";
        writer.Begin(pszName);
        writer.Line("DTSTART", CICalDateTime::FromLinear(observance.nStart, false).Format());
        if (observance.bRule)
            writer.Line("RRULE", observance.rule.Format());
        writer.Line("TZOFFSETFROM", FormatOffset(observance.nOffsetFrom));
        writer.Line("TZOFFSETTO", FormatOffset(observance.nOffsetTo));
        writer.End(pszName);
    }
    writer.End("VTIMEZONE");
}
