#include "CICalImport.h"

#include <windows.h>
#include <stdio.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <vector>

#include "CDataApplication.h"
#include "CDataController.h"
#include "CDataDocument.h"
#include "CDateValue.h"
#include "CICalComponent.h"
#include "CICalDirectory.h"
#include "CICalExport.h"
#include "CICalMapping.h"
#include "CICalReader.h"
#include "CICalReport.h"
#include "CMfxString.h"
#include "CQuietEntryWarnings.h"
#include "CSaveSlices.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "DataStrings.h"
#include "ICalStrings.h"
#include "ICalText.h"
#include "Recurrence.h"
#include "RtfToText.h"

namespace {

const int kLastMinute = 1439;
// FOOTPRINT runs "0000" to "9998".
const int kFootprints = 9999;

// The day of an occurrence part ("R:yyyymmdd...", also with a day "/D:..."); LONG_MAX for a part
// of any other kind.
long PartDay(const std::string& strPart)
{
    CICalDateTime day;
    if (strPart.compare(0, 2, "R:") != 0 || !day.Parse(strPart.substr(2, 8)))
        return LONG_MAX;
    return day.GetDay();
}

struct Existing {
    CString strId;
    CDataAppointment record;
};

// The user's entries by UID and part: each one under the UID its export writes (as a whole
// component), and an imported one also under the UID and part it was imported with.
typedef std::map<std::string, std::map<std::string, Existing>> ExistingEntries;

std::function<void()> s_lookedUpHook;
// Tests only: the time the import takes for now (null: the clock's).
COleDateTime NullTime()
{
    COleDateTime time;
    time.SetStatus(COleDateTime::null);
    return time;
}
COleDateTime s_now = NullTime();

// The entries under the identities the import finds them by: first each one's UID in the file
// its export writes (CICalMapping::FileUids: OX's own file of them, imported again, finds every
// entry, also a single appointment made of an occurrence or a day of a component), then the UID
// and part each imported one was imported with, where no other entry is found already (the
// original file, imported again, finds its parts).
void Remember(ExistingEntries& existing, const std::vector<CDataAppointment>& entries, const std::vector<std::string>& uids)
{
    auto itemOf = [](const CDataAppointment& entry) {
        Existing item;
        item.strId = entry.m_strRecordId;
        item.record = entry;
        return item;
    };
    for (size_t i = 0; i < entries.size(); ++i)
        existing[uids[i]].emplace("", itemOf(entries[i]));
    for (const CDataAppointment& entry : entries) {
        CICalExchangeInfo info;
        if (info.Parse(entry.m_strExchange) && info.AppliesTo(entry.m_strUser))
            existing[info.m_strUid].emplace(info.m_strPart, itemOf(entry));
    }
}

// The rows appended to the table since the import looked the user's entries up: another station
// importing the same file at the same moment makes the entries the import found absent. Read only
// under the import lock or the slice's file lock (CSaveSlices::BeforeNew), where no other
// importing station makes an entry and what one made is written whole, and only when the table's
// count moved past the rows known: an import alone reads no row again.
class CAppendedRows {
public:
    explicit CAppendedRows(long nKnown) : m_nKnown(nKnown) {}
    // The user's entries among the rows appended since the last look, into the entries held.
    void Look(CTerminTable& table, const CString& strUser, const std::string& strDirectoryId, ExistingEntries& existing)
    {
        const long nCount = (long)table.GetRecCount();
        if (nCount <= m_nKnown)
            return;
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        const CString strUpperUser = CICalExport::UserKey(strUser);
        for (long nRecNo = m_nKnown + 1; nRecNo <= nCount; ++nRecNo) {
            if (row.ReadRecord(nRecNo) != 0 || row.IsRowDeleted())
                continue;
            CDataAppointment entry(CDataAppointment::NoDefaultUser{});
            row.GetAppointment(entry, FALSE);
            if (CICalExport::UserKey(entry.m_strUser) == strUpperUser && entry.m_strMovedRecordId.IsEmpty())
                Remember(existing, {entry}, {CICalMapping::UidOf(entry, strDirectoryId)});
        }
        m_nKnown = nCount;
    }
    // After the save of a new entry, still under the lock of the look: when the table grew by that
    // one row alone, it is known.
    void Made(CTerminTable& table)
    {
        if ((long)table.GetRecCount() == m_nKnown + 1)
            ++m_nKnown;
    }

private:
    long m_nKnown;
};

// The days and times an entry shows, for comparing what it holds with a component.
std::vector<long> DaysOf(const CDataAppointment& entry)
{
    std::vector<long> days;
    if (entry.m_bSeries && !entry.m_bTodo) {
        std::vector<DWORD> list;
        long nFirst = 0;
        ExpandRecurrence(entry.m_pattern, list, nFirst);
        days.assign(list.begin(), list.end());
        std::sort(days.begin(), days.end());
    } else {
        days.push_back(entry.m_pattern.m_nPatternStart);
        if (entry.m_bTodo)
            days.push_back(entry.m_pattern.m_nPatternEnd);
    }
    return days;
}

bool AllDay(const CDataSerienTermin& p)
{
    return p.m_nStartTime < 0 || p.m_nStartTime > kLastMinute || (p.m_nStartTime == 0 && p.m_nEndTime == kLastMinute);
}

CString PlainText(const CString& strNotes)
{
    CString strText = strNotes;
    if (strNotes.Left(5) == "{\\rtf")
        RtfToText(strNotes, strText);
    strText = ical::WithLf(strText);
    strText.TrimRight();
    return strText;
}

// The entry holds what the component brings: texts, flags, reminder, days and times, to-do fields
// (the days of an undated to-do are the import's, no content of the file).
bool SameContent(const CDataAppointment& stored, const CDataAppointment& imported, bool bUndated)
{
    if (stored.m_bTodo != imported.m_bTodo || stored.m_strSubject != imported.m_strSubject ||
        stored.m_strPlace != imported.m_strPlace || stored.m_strParticipants != imported.m_strParticipants ||
        PlainText(stored.m_strNotes) != PlainText(imported.m_strNotes) || !stored.m_bPrivate != !imported.m_bPrivate ||
        !stored.m_bRemind != !imported.m_bRemind || (stored.m_bRemind && stored.m_nRemindSpan != imported.m_nRemindSpan))
        return false;
    const CDataSerienTermin &a = stored.m_pattern, &b = imported.m_pattern;
    if (stored.m_bTodo)
        return (bUndated || (a.m_nPatternStart == b.m_nPatternStart && a.m_nPatternEnd == b.m_nPatternEnd &&
                             a.m_nStartTime == b.m_nStartTime)) &&
               stored.m_strPriority == imported.m_strPriority &&
               stored.m_nPercentDone == imported.m_nPercentDone && stored.m_strTodoState == imported.m_strTodoState;
    if (!stored.m_bSeries != !imported.m_bSeries || AllDay(a) != AllDay(b))
        return false;
    if (!AllDay(a) && (a.m_nStartTime != b.m_nStartTime ||
                       (a.m_nEndTime > a.m_nStartTime ? a.m_nEndTime : -1) != (b.m_nEndTime > b.m_nStartTime ? b.m_nEndTime : -1)))
        return false;
    if (stored.m_bSeries && !a.m_bNoEnd != !b.m_bNoEnd)
        return false;
    return DaysOf(stored) == DaysOf(imported);
}

// The groups of fields a component brings: subject, place, participants, notes, private,
// reminder, days and times, to-do fields.
enum { kSubject, kPlace, kParticipants, kNotes, kPrivate, kReminder, kWhen, kTodo, kGroups };

std::string GroupText(const CDataAppointment& entry, int nGroup, bool bUndated)
{
    char sz[64];
    switch (nGroup) {
    case kSubject:
        return (LPCTSTR)entry.m_strSubject;
    case kPlace:
        return (LPCTSTR)entry.m_strPlace;
    case kParticipants:
        return (LPCTSTR)entry.m_strParticipants;
    case kNotes:
        return (LPCTSTR)PlainText(entry.m_strNotes);
    case kPrivate:
        return entry.m_bPrivate ? "1" : "0";
    case kReminder:
        snprintf(sz, sizeof sz, "%d %ld", entry.m_bRemind ? 1 : 0, entry.m_bRemind ? (long)entry.m_nRemindSpan : 0L);
        return sz;
    case kWhen: {
        if (bUndated)
            return "undated";
        const CDataSerienTermin& p = entry.m_pattern;
        std::string text;
        snprintf(sz, sizeof sz, "%d %d %d %d %d|", entry.m_bSeries ? 1 : 0, AllDay(p) ? 1 : 0,
                 AllDay(p) ? 0 : (int)p.m_nStartTime, AllDay(p) ? 0 : (int)p.m_nEndTime, entry.m_bSeries && p.m_bNoEnd ? 1 : 0);
        text = sz;
        for (long nDay : DaysOf(entry))
            text += std::to_string(nDay) + ",";
        return text;
    }
    default:
        snprintf(sz, sizeof sz, "%ld|", (long)entry.m_nPercentDone);
        return std::string((LPCTSTR)entry.m_strPriority) + "|" + sz + (LPCTSTR)entry.m_strTodoState;
    }
}

// The digests of the groups (FNV-1a), as the exchange info keeps them.
std::string Digests(const CDataAppointment& entry, bool bUndated)
{
    std::string strDigests;
    for (int nGroup = 0; nGroup < kGroups; ++nGroup) {
        unsigned int h = 2166136261u;
        for (unsigned char c : GroupText(entry, nGroup, bUndated))
            h = (h ^ c) * 16777619u;
        char sz[16];
        snprintf(sz, sizeof sz, "%s%08x", nGroup > 0 ? "," : "", h);
        strDigests += sz;
    }
    return strDigests;
}

// The groups the other calendar changed since the last import (all of them when the entry keeps
// no digests of it).
std::vector<bool> ChangedGroups(const CDataAppointment& stored, const std::string& strDigests)
{
    CICalExchangeInfo held;
    std::vector<bool> changed(kGroups, true);
    if (!held.Parse(stored.m_strExchange) || !held.AppliesTo(stored.m_strUser) ||
        held.m_strDigests.size() != strDigests.size())
        return changed;
    for (int nGroup = 0; nGroup < kGroups; ++nGroup)
        changed[nGroup] = held.m_strDigests.compare(nGroup * 9, 8, strDigests, nGroup * 9, 8) != 0;
    return changed;
}

bool AnyOf(const std::vector<bool>& flags) { return std::find(flags.begin(), flags.end(), true) != flags.end(); }

// Puts what the other calendar changed into the entry as it was read (its other members, and
// the groups OX changed since the last import while the other calendar did not, stay).
void TakeImported(CDataAppointment& record, const CDataAppointment& imported, const std::vector<bool>& changed)
{
    if (changed[kSubject])
        record.m_strSubject = imported.m_strSubject;
    if (changed[kPlace])
        record.m_strPlace = imported.m_strPlace;
    if (changed[kParticipants])
        record.m_strParticipants = imported.m_strParticipants;
    if (changed[kNotes])
        record.m_strNotes = imported.m_strNotes;
    if (changed[kPrivate])
        record.m_bPrivate = imported.m_bPrivate;
    if (changed[kReminder]) {
        record.m_bRemind = imported.m_bRemind;
        if (imported.m_bRemind)
            record.m_nRemindSpan = imported.m_nRemindSpan;
    }
    if (changed[kWhen]) {
        record.m_bSeries = imported.m_bSeries;
        record.m_pattern = imported.m_pattern;
        record.m_dtNextOccurrence = imported.m_dtNextOccurrence;
    }
    // The reminder as the import settled it (the save registers the entry's timer again): a
    // reminder whose time is past is acknowledged; an acknowledged one whose new day or lead lies
    // ahead is active again; a series reminds from no occurrence before its next one.
    if (imported.m_strStatus == CDataAppointment::kStatusAcknowledged)
        record.m_strStatus = CDataAppointment::kStatusAcknowledged;
    else if ((changed[kWhen] || changed[kReminder]) && record.m_strStatus == CDataAppointment::kStatusAcknowledged)
        record.m_strStatus.Empty();
    if (record.m_bSeries && imported.m_dtNextOccurrence.GetStatus() == COleDateTime::valid &&
        (record.m_dtNextOccurrence.GetStatus() != COleDateTime::valid ||
         record.m_dtNextOccurrence < imported.m_dtNextOccurrence))
        record.m_dtNextOccurrence = imported.m_dtNextOccurrence;
    if (record.m_bTodo && changed[kTodo]) {
        record.m_strPriority = imported.m_strPriority;
        record.m_nPercentDone = imported.m_nPercentDone;
        record.m_strTodoState = imported.m_strTodoState;
    }
    record.m_strExchange = imported.m_strExchange;
}

// The day of OX's last change of an entry, at its midnight, in UTC ("YYYYMMDDTHHMMSSZ").
std::string ChangeStamp(const CDataAppointment& entry, const CICalTimeZone& zone)
{
    const COleDateTime& date = entry.m_dtChanged.GetStatus() == COleDateTime::valid ? entry.m_dtChanged : entry.m_dtCreated;
    if (date.GetStatus() != COleDateTime::valid || date.m_dt <= 1.0)
        return std::string();
    CDateValue day(date);
    return CICalDateTime::FromLinear(zone.ToUtc((long long)day.GetDaySerial() * 86400), true).Format();
}

// The component is a later version than what the entry holds: an imported entry is compared with
// the version it was last imported from (so that a change of the other calendar comes in, merged
// with OX's changes since), an entry of OX's own with the SEQUENCE its export writes.
bool IsNewer(const CICalExchangeInfo& incoming, const CDataAppointment& entry, const CICalTimeZone& zone)
{
    CICalExchangeInfo held;
    int nSequence = CICalMapping::RevisionOf(entry);
    std::string strModified = ChangeStamp(entry, zone);
    if (held.Parse(entry.m_strExchange) && held.AppliesTo(entry.m_strUser)) {
        nSequence = std::max(0, held.m_nSequence);
        if (held.m_strLastModified > strModified)
            strModified = held.m_strLastModified;
    }
    const int nIncoming = std::max(0, incoming.m_nSequence);
    if (nIncoming != nSequence)
        return nIncoming > nSequence;
    return !incoming.m_strLastModified.empty() && incoming.m_strLastModified > strModified;
}

// The controller's waits for the time of the import: no pauses after each save; the reminder
// polling stopped (the reminders that fall due meanwhile arrive after the import).
class CImportTimings {
public:
    explicit CImportTimings(CDataController& controller) : m_controller(controller), m_saved(controller.GetTimings())
    {
        CControllerTimings quick = m_saved;
        quick.dwSavePause = quick.dwSeriesPause = quick.dwNoticePause = quick.dwDeletePause = 0;
        controller.SetTimings(quick);
        controller.PauseReminderPolling(TRUE);
    }
    ~CImportTimings()
    {
        m_controller.PauseReminderPolling(FALSE);
        m_controller.SetTimings(m_saved);
    }

private:
    CDataController& m_controller;
    CControllerTimings m_saved;
};


// The components by UID: the master and the ones that override its occurrences, in the order
// their UIDs first came.
struct ComponentGroup {
    const CICalComponent* pMaster = nullptr;
    std::vector<const CICalComponent*> overrides;
    std::vector<const CICalComponent*> duplicates;
};
struct ComponentGroups {
    std::vector<std::string> order;
    std::map<std::string, ComponentGroup> byUid;
};

// The calendars' time zones into the context, and their events and to-dos grouped by UID; every
// other component (broken, a journal, free/busy, of another kind) is a line of the report.
void GroupComponents(const CICalComponent& root, CICalMapping::ImportContext& context, CICalReport& report,
                     ComponentGroups& groups)
{
    for (const auto& pCalendar : root.m_children) {
        if (pCalendar->GetName() != "VCALENDAR")
            continue;
        for (const auto& pChild : pCalendar->m_children)
            if (pChild->GetName() == "VTIMEZONE" && !pChild->IsBroken()) {
                CICalTimeZone zone;
                if (zone.FromComponent(*pChild))
                    context.zones[zone.GetId()] = zone;
            }
        for (const auto& pChild : pCalendar->m_children) {
            const std::string& strName = pChild->GetName();
            if (strName == "VTIMEZONE")
                continue;
            report.NextComponent();
            const CString strSubject = CICalMapping::SubjectOf(*pChild);
            if (pChild->IsBroken()) {
                CMfxString strReason;
                strReason.FormatId(IDS_ICAL_BROKEN, pChild->GetBrokenLine());
                report.Add(strSubject, strReason, TRUE);
                continue;
            }
            if (strName == "VJOURNAL" || strName == "VFREEBUSY") {
                report.Add(strSubject, CMfxString(strName == "VJOURNAL" ? IDS_ICAL_JOURNAL : IDS_ICAL_FREEBUSY), TRUE);
                continue;
            }
            if (strName != "VEVENT" && strName != "VTODO") {
                CMfxString strReason;
                strReason.FormatId(IDS_ICAL_OTHER_COMPONENT, (LPCTSTR)ical::AnsiFromUtf8(strName, NULL));
                report.Add(strSubject, strReason, TRUE);
                continue;
            }
            const std::string strUid = CICalMapping::UidOfComponent(*pChild);
            ComponentGroup& group = groups.byUid[strUid];
            if (group.pMaster == nullptr && group.overrides.empty() && group.duplicates.empty())
                groups.order.push_back(strUid);
            if (pChild->Find("RECURRENCE-ID") != NULL)
                group.overrides.push_back(pChild.get());
            else if (group.pMaster == nullptr)
                group.pMaster = pChild.get();
            else {
                // The same UID twice: the later version counts.
                auto version = [](const CICalComponent& c) {
                    return std::make_pair(atoi(c.Text("SEQUENCE").c_str()), c.Text("LAST-MODIFIED"));
                };
                if (version(*pChild) > version(*group.pMaster)) {
                    group.duplicates.push_back(group.pMaster);
                    group.pMaster = pChild.get();
                } else
                    group.duplicates.push_back(pChild.get());
            }
        }
    }
}

// The saves of one import: each master component with its overrides becomes the entries it maps
// to, made, changed or left as they are against the user's entries of the same UID.
class ImportSaves {
public:
    ImportSaves(CDataController& controller, const CString& strUser, const std::string& strDirectoryId,
                CICalMapping::ImportContext& context, ExistingEntries& existing, CAppendedRows& appended,
                CSaveSlices& slices, CQuietEntryWarnings& warnings, CICalReport& report)
        : m_controller(controller), m_strUser(strUser), m_strDirectoryId(strDirectoryId), m_context(context),
          m_existing(existing), m_appended(appended), m_slices(slices), m_warnings(warnings), m_report(report)
    {
    }
    long GetTaken() const { return m_nTaken; }

    // The master (bOwnMaster FALSE: an override without its master, an event of its own) with the
    // overrides of its occurrences.
    void Take(const CICalComponent& master, bool bOwnMaster, const std::vector<const CICalComponent*>& overrides)
    {
        std::vector<CICalMapping::ImportedEntry> entries;
        CStringArray adjustments;
        if (!CICalMapping::ReadComponent(master, overrides, m_context, entries, m_report, adjustments))
            return;
        const CString strSubject = CICalMapping::SubjectOf(master);
        if (!bOwnMaster)
            for (auto& entry : entries) {
                // An override alone: its own part, so that each one is an entry of its own.
                const CICalProperty* pId = master.Find("RECURRENCE-ID");
                entry.info.m_strPart = "R:" + (pId != NULL ? pId->strValue : std::string());
            }
        for (auto& entry : entries) {
            entry.info.m_strDigests = Digests(entry.record, entry.bUndated);
            entry.record.m_strExchange = entry.info.Format();
        }
        std::map<std::string, Existing>& held = m_existing[entries[0].info.m_strUid];
        // A later version changes what differs and drops the parts it no longer has.
        bool bNewer = false, bDiffers = false;
        for (const auto& entry : entries) {
            auto found = held.find(entry.info.m_strPart);
            if (found == held.end())
                continue;
            // What the other calendar did not change since the last import brings nothing.
            if (!AnyOf(ChangedGroups(found->second.record, entry.info.m_strDigests)))
                continue;
            if (!SameContent(found->second.record, entry.record, entry.bUndated)) {
                bDiffers = true;
                bNewer = bNewer || IsNewer(entry.info, found->second.record, m_context.machine);
            } else if (IsNewer(entry.info, found->second.record, m_context.machine))
                bNewer = true;
        }
        if (bDiffers && !bNewer) {
            m_report.Add(strSubject, CMfxString(IDS_ICAL_NOT_NEWER), TRUE);
            return;
        }
        bool bBusy = false;
        int nTakenHere = 0;
        std::vector<std::pair<CString, BOOL>> lines; // the save's own lines, after the adjustments
        std::map<std::string, bool> kept;
        for (auto& entry : entries) {
            kept[entry.info.m_strPart] = true;
            m_warnings.Reset();
            const int nSaved = Save(entry, held);
            if (nSaved < 0)
                continue;
            if (nSaved > 0) {
                ++m_nTaken;
                ++nTakenHere;
                if (entry.bPastReminder)
                    ++m_report.m_nPastReminders;
                if (entry.record.m_bTodo)
                    ++m_report.m_nTodos;
                else
                    ++m_report.m_nAppointments;
            } else {
                bBusy = bBusy || m_warnings.WasBusy();
                lines.emplace_back(CMfxString(m_warnings.WasBusy() ? IDS_ICAL_BUSY : IDS_ICAL_NOT_SAVED), TRUE);
            }
        }
        if (bNewer && !bBusy)
            DropFormerParts(entries, kept, held, lines);
        // What the entries hold other than the file says is listed when they were made or
        // changed now: an import of the same file again lists nothing of them.
        if (nTakenHere > 0)
            for (int i = 0; i < adjustments.GetSize(); ++i)
                m_report.Add(strSubject, adjustments[i], FALSE);
        for (const auto& line : lines)
            m_report.Add(strSubject, line.first, line.second);
    }

private:
    // The entry made, or its held entry changed: 1 saved, 0 not saved, -1 unchanged (the held
    // entry holds it already).
    int Save(CICalMapping::ImportedEntry& entry, std::map<std::string, Existing>& held)
    {
        auto found = held.find(entry.info.m_strPart);
        CString strId;
        BOOL bSaved = FALSE;
        CTerminTable* pTable = entry.record.m_bTodo ? m_controller.GetTaskTable() : m_controller.GetAppointmentTable();
        if (found == held.end()) {
            // Made by another station meanwhile: that entry is this event's (changed below when
            // it differs, as for a UID found at the start).
            m_slices.BeforeNew(entry.record.m_bTodo);
            m_appended.Look(*pTable, m_strUser, m_strDirectoryId, m_existing);
            found = held.find(entry.info.m_strPart);
            if (found != held.end())
                m_slices.AfterNew();
        }
        if (found != held.end()) {
            const std::vector<bool> changed = ChangedGroups(found->second.record, entry.info.m_strDigests);
            if (!AnyOf(changed) || SameContent(found->second.record, entry.record, entry.bUndated)) {
                ++m_report.m_nUnchanged;
                return -1;
            }
            strId = found->second.strId;
            // Found by the UID its export writes: the entry keeps the UID and part it was imported
            // with, so that the file it came from finds it again.
            CICalExchangeInfo held;
            if (held.Parse(found->second.record.m_strExchange) && held.AppliesTo(found->second.record.m_strUser)) {
                entry.info.m_strUid = held.m_strUid;
                entry.info.m_strPart = held.m_strPart;
            }
            m_slices.Before(entry.record.m_bTodo);
            CDataAppointment record;
            CTerminRecordBuffer buffer(entry.record.m_bTodo ? m_controller.GetTaskTable()
                                                            : m_controller.GetAppointmentTable());
            const BOOL bRead = entry.record.m_bTodo ? m_controller.ReadTask(strId, record, buffer)
                                                   : m_controller.ReadAppointment(strId, record, buffer);
            if (bRead) {
                // The footprint this save gives the row: the export counts OX's writes from it on.
                entry.info.m_nFootprint = (atoi(record.m_strReadFootprint) + 1) % kFootprints;
                entry.record.m_strExchange = entry.info.Format();
                TakeImported(record, entry.record, changed);
                bSaved = record.m_bTodo ? m_controller.SaveTask(record, strId, TRUE, FALSE)
                                        : m_controller.SaveAppointment(record, strId, TRUE, FALSE);
            }
            if (bSaved) {
                ++m_report.m_nChanged;
                found->second.record = record;
            }
            return bSaved ? 1 : 0;
        }
        // The import lock or the slice taken before the look is held to the end of the save.
        entry.info.m_nFootprint = 0; // a new row's
        entry.record.m_strExchange = entry.info.Format();
        CDataAppointment record = entry.record;
        try {
            bSaved = record.m_bTodo ? m_controller.SaveTask(record, strId, TRUE, FALSE)
                                    : m_controller.SaveAppointment(record, strId, TRUE, FALSE);
            if (bSaved)
                m_appended.Made(*pTable);
        } catch (...) {
            m_slices.AfterNew();
            throw;
        }
        m_slices.AfterNew();
        if (bSaved) {
            ++m_report.m_nMade;
            Existing item;
            item.strId = strId;
            item.record = entry.record;
            held[entry.info.m_strPart] = item;
        }
        return bSaved ? 1 : 0;
    }

    // Parts of a former version that the new one no longer has go (when the new one is single
    // appointments again, those before the day of the import stay: its singles begin there).
    void DropFormerParts(const std::vector<CICalMapping::ImportedEntry>& entries, const std::map<std::string, bool>& kept,
                         std::map<std::string, Existing>& held, std::vector<std::pair<CString, BOOL>>& lines)
    {
        const bool bSingles = std::any_of(entries.begin(), entries.end(), [](const CICalMapping::ImportedEntry& e) {
            return e.info.m_strPart.compare(0, 2, "R:") == 0;
        });
        int nDeleted = 0;
        for (auto it = held.begin(); it != held.end();) {
            if (kept.count(it->first) != 0 || (bSingles && PartDay(it->first) < m_context.nToday)) {
                ++it;
                continue;
            }
            const BOOL bTodo = it->second.record.m_bTodo;
            m_slices.Before(bTodo);
            const int nResult = bTodo ? m_controller.DeleteTask(it->second.strId, FALSE)
                                      : m_controller.DeleteAppointment(it->second.strId, FALSE);
            if (nResult > 0) {
                ++nDeleted;
                it = held.erase(it);
            } else
                ++it;
        }
        if (nDeleted > 0) {
            CMfxString strNote;
            strNote.FormatId(IDS_ICAL_OCCURRENCES_GONE, nDeleted);
            lines.emplace_back(strNote, FALSE);
            m_report.m_nDeleted += nDeleted;
        }
    }

    CDataController& m_controller;
    const CString& m_strUser;
    const std::string& m_strDirectoryId;
    CICalMapping::ImportContext& m_context;
    ExistingEntries& m_existing;
    CAppendedRows& m_appended;
    CSaveSlices& m_slices;
    CQuietEntryWarnings& m_warnings;
    CICalReport& m_report;
    long m_nTaken = 0;
};

} // namespace

void CICalImport::SetLookedUpHook(std::function<void()> hook) { s_lookedUpHook = std::move(hook); }

void CICalImport::SetNowForTests(const COleDateTime& now) { s_now = now; }

long CICalImport::Run(CDataController& controller, const CString& strUser, const CString& strPath,
                      CICalReport& report, CString& strError)
{
    report.Clear();
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    std::string strData;
    bool bRead = hFile != INVALID_HANDLE_VALUE;
    if (bRead) {
        LARGE_INTEGER size;
        bRead = ::GetFileSizeEx(hFile, &size) && size.QuadPart < (1LL << 30);
        if (bRead) {
            strData.resize((size_t)size.QuadPart);
            DWORD dwRead = 0;
            size_t nDone = 0;
            while (bRead && nDone < strData.size()) {
                bRead = ::ReadFile(hFile, &strData[nDone], (DWORD)std::min<size_t>(strData.size() - nDone, 1 << 24),
                                   &dwRead, NULL) && dwRead > 0;
                nDone += dwRead;
            }
        }
        ::CloseHandle(hFile);
    }
    if (!bRead) {
        CMfxString strText;
        strText.FormatId(IDS_ICAL_READ_FAILED, (LPCTSTR)strPath);
        strError = strText;
        return -1;
    }
    const long nTaken = RunData(controller, strUser, strData, report, strError);
    if (nTaken < 0 && strError.IsEmpty()) {
        CMfxString strText;
        strText.FormatId(IDS_ICAL_NOT_ICALENDAR, (LPCTSTR)strPath);
        strError = strText;
    }
    return nTaken;
}

long CICalImport::RunData(CDataController& controller, const CString& strUser, const std::string& strData,
                          CICalReport& report, CString& strError)
{
    report.Clear();
    CICalComponent root;
    if (!CICalReader::Parse(strData, root))
        return -1;
    if (strUser.IsEmpty()) {
        strError = CMfxString(IDS_ICAL_NO_USER);
        return -1;
    }
    // What the user has: each entry by its UID and part. The rows appended after the count was
    // read are looked at again before a new entry is made.
    CTerminTable* pMain = controller.GetAppointmentTable();
    const long nKnownRows = pMain != NULL && pMain->IsOpen() ? (long)pMain->GetRecCount() : 0;
    std::vector<CDataAppointment> stored;
    if (!CICalExport::ReadEntries(controller, strUser, stored)) {
        strError = CMfxString(IDS_ICAL_NOT_OPEN);
        return -1;
    }
    CICalMapping::ImportContext context;
    context.machine = CICalTimeZone::Machine();
    context.strUser = strUser;
    const COleDateTime now = s_now.GetStatus() == COleDateTime::valid ? s_now : COleDateTime::GetCurrentTime();
    context.nToday = CDateValue(now).GetDaySerial();
    context.nNow = (long long)context.nToday * 86400 + now.GetHour() * 3600 + now.GetMinute() * 60 + now.GetSecond();
    const std::string strDirectoryId = CICalDirectory::GetId(controller.GetDatabaseDirectory());
    ExistingEntries existing;
    Remember(existing, stored, CICalMapping::FileUids(stored, strDirectoryId));
    CAppendedRows appended(nKnownRows < 0 ? 0 : nKnownRows);
    if (s_lookedUpHook)
        s_lookedUpHook();
    ComponentGroups groups;
    GroupComponents(root, context, report, groups);

    CImportTimings timings(controller);
    CQuietEntryWarnings warnings;
    // The entries go in slices under the file lock of the table instance they are written to.
    CSaveSlices slices(controller);
    ImportSaves saves(controller, strUser, strDirectoryId, context, existing, appended, slices, warnings, report);
    for (const std::string& strUid : groups.order) {
        const ComponentGroup& group = groups.byUid[strUid];
        for (const CICalComponent* pDuplicate : group.duplicates) {
            report.NextComponent();
            report.Add(CICalMapping::SubjectOf(*pDuplicate), CMfxString(IDS_ICAL_DUPLICATE), TRUE);
        }
        if (group.pMaster != nullptr)
            saves.Take(*group.pMaster, true, group.overrides);
        else
            // Overrides without their master: each an event of its own.
            for (const CICalComponent* pOverride : group.overrides)
                saves.Take(*pOverride, false, std::vector<const CICalComponent*>());
    }
    slices.End();
    if (report.m_nPastReminders > 0) {
        CMfxString strLine(IDS_ICAL_PAST_REMINDER);
        if (report.m_nPastReminders > 1)
            strLine.FormatId(IDS_ICAL_PAST_REMINDERS, report.m_nPastReminders);
        report.AddGeneral(strLine);
    }
    if (CDataApplication* pApp = CDataApplication::Get())
        if (CDataDocument* pDocument = pApp->GetDocument()) {
            // The views read the day index once the imported series are spread over it.
            controller.AwaitQueuedSeries();
            pDocument->UpdateAllViews(NULL, 0, NULL);
        }
    return saves.GetTaken();
}
