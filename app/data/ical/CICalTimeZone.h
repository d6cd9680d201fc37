// A time zone as iCalendar describes it: observances (standard and daylight time) with their
// offsets and onsets (DTSTART, a yearly RRULE, RDATEs). Made from a VTIMEZONE of a file, from the
// machine's Windows time-zone rules, or from a zone Windows knows by its name (the registry's
// "Time Zones", also reached from every IANA name through ICalZoneNames). Converts between the
// zone's wall time and UTC and writes itself as a VTIMEZONE. Times are seconds since 1900-01-01
// 00:00 (before it negative: observances of many files begin in 1601).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "CICalRule.h"

class CICalComponent;
class CICalWriter;

class CICalTimeZone {
public:
    CICalTimeZone() {}

    // The machine's zone (its Windows rules; named by its Windows key name, else its standard name).
    static CICalTimeZone Machine();
    // A zone from Windows rules under a name.
    static CICalTimeZone FromWindowsRules(const std::string& strId, const TIME_ZONE_INFORMATION& tzi);
    // A zone Windows knows: a key of the registry's "Time Zones" (or its display text), or an IANA
    // name (ICalZoneNames). false when none is found.
    static bool FromWellKnownName(const std::string& strName, CICalTimeZone& zone);
    // A VTIMEZONE of a file; false when it has no TZID or no observance that can be read.
    bool FromComponent(const CICalComponent& component);

    const std::string& GetId() const { return m_strId; }
    bool IsEmpty() const { return m_observances.empty(); }

    // UTC of a wall time of the zone, and the wall time of a UTC instant.
    long long ToUtc(long long nLocal) const;
    long long FromUtc(long long nUtc) const;
    // The offset (wall time - UTC, seconds) at a UTC instant.
    int OffsetAt(long long nUtc) const;
    // The same offsets as the other zone at every transition of either between 1970 and 2100.
    bool SameRulesAs(const CICalTimeZone& other) const;

    void Write(CICalWriter& writer) const;

private:
    struct Observance {
        bool bDaylight = false;
        int nOffsetFrom = 0;
        int nOffsetTo = 0;
        long long nStart = 0; // wall time before the onset
        bool bRule = false;
        CICalRule rule;
        std::vector<long long> rdates;
    };
    struct Transition {
        long long nUtc;
        int nOffset;
        bool operator<(const Transition& other) const { return nUtc < other.nUtc; }
    };

    void BuildTransitions() const;

    std::string m_strId;
    std::vector<Observance> m_observances;
    mutable std::vector<Transition> m_transitions;
    mutable bool m_bBuilt = false;
    mutable int m_nFirstOffset = 0;
};
