// How an entry of OX and an iCalendar component stand for each other, in both directions.
//
// Appointments and series are VEVENTs, to-dos VTODOs. An appointment without a time (all day, or
// no start time) has DATE values; times carry the machine's zone (TZID). A series is a VEVENT
// whose DTSTART is its first day and whose RRULE gives exactly the days OX shows: daily every N
// days, working days (WEEKLY on MO-FR), weekly on days every N weeks (WKST the weekday the series
// starts on: OX counts its weeks from the start), monthly on a day (a day beyond a month's end
// falls on its last day: BYMONTHDAY=28,...,D;BYSETPOS=-1) or on the Nth or last weekday, yearly on
// a date or on the Nth or last weekday of a month; UNTIL the last day (none for a series without
// an end). A yearly series on 29 February that begins on one falls on 28 February in every later
// year: the rule gives the last day of February, EXDATE and RDATE move the later 29ths to the 28th.
// To-do priorities 1 (highest) to 5 are RFC 5545's 1, 3, 5, 7, 9; the to-do states are STATUS
// (NEEDS-ACTION, IN-PROCESS, COMPLETED, CANCELLED for "Zurückgestellt", NEEDS-ACTION for
// "Wartend") and exactly in X-OX-STATE. Participants are X-OX-WITH, the reminder a VALARM.
#pragma once

#include <afx.h>
#include <afxcoll.h>

#include <map>
#include <string>
#include <vector>

#include "CDataAppointment.h"
#include "CICalExchangeInfo.h"
#include "CICalRule.h"
#include "CICalTimeZone.h"

class CICalComponent;
class CICalReport;
class CICalWriter;

class CICalMapping {
public:
    // ---- export ------------------------------------------------------------------------------------
    struct ExportContext {
        std::string strDirectoryId; // the data directory's id (UIDs of OX's own entries)
        CICalTimeZone zone;         // the machine's zone
        bool bZoneUsed = false;     // a written value carries the zone: the file needs its VTIMEZONE
        std::string strStamp;       // DTSTAMP: the export's time in UTC ("YYYYMMDDTHHMMSSZ")
    };
    // The entry's component, of the UID strUid, into the writer; false, with a line in the report,
    // when it is not written (a series that shows no day). A postponement copy is no entry: the
    // caller skips it.
    static bool WriteEntry(CICalWriter& writer, const CDataAppointment& entry, const std::string& strUid,
                           ExportContext& context, CICalReport& report);
    // The entry's UID: the one it was imported with (with its part), else one made of the data
    // directory's id and the record id, the same at every export.
    static std::string UidOf(const CDataAppointment& entry, const std::string& strDirectoryId);
    // The UID the file gives each of the entries: UidOf, but no UID twice. Where entries come to
    // the same UID (an entry and its copy, made by imports of former builds or by two stations of
    // the former code at once), the one imported as that whole component keeps it, else the one
    // made first (the lowest record id); each other one gets the UID made of its record id. The
    // import finds every entry under the UID given here, so the file makes no entry anew.
    static std::vector<std::string> FileUids(const std::vector<CDataAppointment>& entries,
                                             const std::string& strDirectoryId);
    // The record id an UID made by UidOf names, when it was made for that data directory; 0 else.
    static long OwnRecordId(const std::string& strUid, const std::string& strDirectoryId);
    // The entry's SEQUENCE: it grows with every write of the row. The table counts the writes in
    // FOOTPRINT ("0000" for a new row, then one more each write, "9998" followed by "0000"): an
    // entry of OX's own has its footprint, an imported one the file's SEQUENCE plus the writes
    // since its import (the footprint its exchange info noted; without one, all of them).
    static int RevisionOf(const CDataAppointment& entry);

    // The recurrence of a series pattern: the first day, the rule, and the days a rule alone cannot
    // say (EXDATE, RDATE). false when the pattern shows no day.
    struct SeriesRule {
        long nFirst = 0;
        long nLast = 0;
        CICalRule rule;
        std::vector<long> exdates;
        std::vector<long> rdates;
    };
    static bool RuleOfPattern(const CDataSerienTermin& pattern, SeriesRule& series);

    // ---- import ------------------------------------------------------------------------------------
    struct ImportedEntry {
        CDataAppointment record; // what the entry is to hold (no record id, user, stamps)
        CICalExchangeInfo info;  // UID, part, SEQUENCE, LAST-MODIFIED
        // A to-do without DUE and DTSTART: its days (the import's) are no content of the file.
        bool bUndated = false;
        // Every reminder of the entry lay before the import: it is stored acknowledged.
        bool bPastReminder = false;
    };
    struct ResolvedZone {
        CICalTimeZone zone;
        int nKind = 0; // 0 the machine's rules (no conversion), 1 other rules, 2 unknown (taken as local)
    };
    struct ImportContext {
        CICalTimeZone machine;
        std::map<std::string, CICalTimeZone> zones; // the file's VTIMEZONEs by TZID
        std::map<std::string, ResolvedZone> resolved; // every TZID met, as it was resolved
        long nToday = 0;                            // day serial of the import
        long long nNow = 0;                         // the import's wall time, seconds since 1900
        CString strUser;
        // A recurrence OX cannot hold becomes single appointments: those from the day of the
        // import (or from its first day, when that comes later) for this many days, at most
        // this many.
        size_t nMaxOccurrences = 500;
        long nOccurrenceDays = 731;
    };
    // The entries a VEVENT or VTODO becomes, with the components that override occurrences of
    // it (same UID, RECURRENCE-ID). false, with a line in the report, when it becomes none.
    // adjustments: what the entries hold other than the file says (a line each), for the report
    // when the entries are taken.
    static bool ReadComponent(const CICalComponent& component, const std::vector<const CICalComponent*>& overrides,
                              ImportContext& context, std::vector<ImportedEntry>& entries, CICalReport& report,
                              CStringArray& adjustments);
    // The entry's reminder against the time of the import (wall time, seconds since 1900): one
    // whose every reminder time lies before it is stored acknowledged (STATUS "N"; the reminder
    // flag and lead stay) and marked so; a series whose first reminders lie before it reminds
    // from its next occurrence (D_NEXT_OC), so that its timer does not catch them up.
    static void SettleReminder(ImportedEntry& entry, long long nNow);
    // The UID of a component, or one made of its start and subject when it has none.
    static std::string UidOfComponent(const CICalComponent& component);
    // The pattern of a rule, when OX's expansion of it shows exactly the rule's days (with RDATE
    // and EXDATE) from the first day on; false when OX cannot hold the recurrence.
    static bool PatternOfRule(const CICalRule& rule, long nFirst, const std::vector<long>& ruleDays, bool bOpenEnd,
                              CDataSerienTermin& pattern);

    // The subject of a component in the program's text, for the report.
    static CString SubjectOf(const CICalComponent& component);
};
