// Writes the schedule table of the list views' OX walk, and changes it as another station would
// while OX runs.
//   ox_lists_fixture <data directory> fixture
//       appointments and to-dos of MEIER (and of SCHULZ, one of them private) around today;
//       prints "<subject>\t<id>" per row
//   ox_lists_fixture <data directory> week
//       the filter walk's week: entries of MEIER, SCHULZ and two resources, and to-dos; prints
//       "<subject>\t<id>" per row
//   ox_lists_fixture <data directory> add <user> <subject> [todo]
//       one more single appointment (or to-do) today; prints its id
//   ox_lists_fixture <data directory> delete <record id>
//       marks the row deleted; prints "deleted 1" or "deleted 0"
#include <afxdisp.h>

#include <stdio.h>
#include <string.h>

#include "CDataAppointment.h"
#include "CDateValue.h"
#include "CDbSession.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"

namespace {

// Returns the RECORDID of the new row, or 0 when the fields cannot be attached or the write fails.
// Callers print that number as it is, so a row that was not written shows up as id 0.
long WriteEntry(CTerminTable& table, const CDataAppointment& entry)
{
    CTerminRecordBuffer row(&table);
    if (row.AttachFields() != 0)
        return 0;
    // PutAppointment gets a copy, so nothing it does to its argument can reach the caller's entry,
    // whose subject is printed in the same printf call.
    CDataAppointment copy = entry;
    row.PutAppointment(copy);
    if (row.WriteRecord() != 0)
        return 0;
    // The id is taken from the table's current record after the write and before the lock is
    // released. atol turns an empty or non-numeric field into 0, which reads like a failed write.
    const long nId = atol(table.FieldValue("RECORDID", TRUE));
    row.UnlockRecord();
    return nId;
}

// Day serial of the local date. Hours, minutes and seconds are set to zero first, so the time of
// the run has no part in the result.
long Today()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return CDateValue(COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0)).GetDaySerial();
}

// Builds a single entry on one day. nDay is a day serial, and nStart and nEnd are minutes after
// midnight: 540 and 600 mean 09:00 to 10:00. The user is also entered as creator and last changer.
CDataAppointment Appointment(const char* pszUser, const char* pszSubject, const char* pszWith, long nDay, int nStart,
                             int nEnd)
{
    CDataAppointment entry;
    entry.m_strSubject = pszSubject;
    entry.m_strParticipants = pszWith;
    entry.m_strUser = pszUser;
    entry.m_strCreatedBy = pszUser;
    entry.m_strChangedBy = pszUser;
    // Both dates count from the entry's own day, not from today: an entry on d - 7 is created on d
    // - 27 and changed on d - 9.
    entry.m_dtCreated = CDateValue(nDay - 20, 0);
    entry.m_dtChanged = CDateValue(nDay - 2, 0);
    // Start and end are the same day here; a series or a to-do that lasts longer has to overwrite
    // m_nPatternEnd afterwards.
    entry.m_pattern.m_nPatternStart = entry.m_pattern.m_nPatternEnd = nDay;
    entry.m_pattern.m_bDefaultEnd = FALSE;
    entry.m_pattern.m_nStartTime = (short)nStart;
    entry.m_pattern.m_nEndTime = (short)nEnd;
    return entry;
}

// A to-do is an appointment without participants whose start and end time are both 480 (08:00).
// nStart and nDue are day serials, and the created and changed dates follow from nStart.
CDataAppointment Todo(const char* pszUser, const char* pszSubject, long nStart, long nDue, const char* pszState,
                      const char* pszPriority, int nPercent)
{
    CDataAppointment entry = Appointment(pszUser, pszSubject, "", nStart, 480, 480);
    entry.m_bTodo = TRUE;
    // The due day is kept in the pattern's end, replacing the start day that Appointment put
    // there.
    entry.m_pattern.m_nPatternEnd = nDue;
    entry.m_strTodoState = pszState;
    entry.m_strPriority = pszPriority;
    entry.m_nPercentDone = nPercent;
    return entry;
}

int WriteFixture(CTerminTable& table)
{
    // Read once, so every row of the run is placed relative to the same day.
    const long d = Today();
    CDataAppointment entries[] = {
        Appointment("MEIER", "Abteilungsbesprechung", "Team Vertrieb", d, 540, 600),
        Appointment("MEIER", "Kundentermin Müller GmbH", "Herr Müller", d + 1, 600, 690),
        Appointment("MEIER", "Zahnarzt", "Dr. Lang", d + 2, 480, 659),
        Appointment("MEIER", "Messe Hannover", "Frau Schröder", d + 5, 480, 1080),
        Appointment("MEIER", "Mittagessen mit Anna", "Anna", d - 1, 720, 780),
        Appointment("MEIER", "budgetplanung 2027", "Controlling", d + 3, 840, 1020),
        Appointment("SCHULZ", "Einarbeitung Azubi", "Jonas", d, 600, 720),
        Appointment("SCHULZ", "Arzttermin", "Praxis Dr. Weiß", d + 1, 900, 960),
        Appointment("MEIER", "Jahresgespräch", "Frau Becker", d - 3, 600, 660),
    };
    // The flags go by position in the array: 3 is "Messe Hannover", 7 "Arzttermin", 2 "Zahnarzt".
    // A row inserted ahead of them moves the flags to other entries.
    entries[3].m_bRemind = TRUE;
    entries[7].m_bPrivate = TRUE;
    entries[7].m_bRemind = TRUE;
    entries[2].m_bPrivate = TRUE;
    for (CDataAppointment& e : entries)
        printf("%s\t%ld\n", (LPCTSTR)e.m_strSubject, WriteEntry(table, e));

    // Starting exactly seven days back puts the series on today's weekday, so a weekly step from
    // the start lands on today.
    CDataAppointment weekly = Appointment("MEIER", "Wochenbesprechung", "Abteilung", d - 7, 510, 570);
    weekly.m_bSeries = TRUE;
    weekly.m_pattern.m_nType = CDataSerienTermin::weekly;
    weekly.m_pattern.m_nWeeklyInterval = 1;
    // GetDayOfWeek counts from 1 while the array counts from 0, hence the - 1. The weekday marked
    // must be that of the start day.
    weekly.m_pattern.m_bWeekdays[CDateValue(d - 7, 0).GetDayOfWeek() - 1] = TRUE;
    weekly.m_pattern.m_bDefaultEnd = TRUE;
    // 3640 days are 520 whole weeks, so the end falls on the weekday of the series too.
    weekly.m_pattern.m_nPatternEnd = d + 3640;
    CDataAppointment daily = Appointment("MEIER", "Postrunde", "", d - 2, 450, 465);
    daily.m_bSeries = TRUE;
    daily.m_pattern.m_nType = CDataSerienTermin::daily;
    daily.m_pattern.m_nDailyInterval = 1;
    // With this flag set, m_nPatternEnd is left at the start day d - 2 that Appointment gave it.
    daily.m_pattern.m_bNoEnd = TRUE;
    CDataAppointment monthly = Appointment("MEIER", "Monatsabschluss", "Buchhaltung", d + 4, 780, 900);
    monthly.m_bSeries = TRUE;
    monthly.m_bRemind = TRUE;
    monthly.m_pattern.m_nType = CDataSerienTermin::monthly;
    monthly.m_pattern.m_nMonthlyInterval = 1;
    monthly.m_pattern.m_bMonthlyByDay = TRUE;
    // Taken from the start day, so the series begins on one of its own days: if d + 4 is the 12th,
    // the day of the month is 12.
    monthly.m_pattern.m_nDayOfMonth = (WORD)CDateValue(d + 4, 0).GetDay();
    monthly.m_pattern.m_nPatternEnd = d + 4 + 330;
    for (CDataAppointment* e : {&weekly, &daily, &monthly})
        printf("%s\t%ld\n", (LPCTSTR)e->m_strSubject, WriteEntry(table, *e));

    CDataAppointment todos[] = {
        Todo("MEIER", "Angebot Stadtwerke schreiben", d - 2, d + 3, "I", "5", 40),
        Todo("MEIER", "Reisekosten abrechnen", d - 5, d + 1, "N", "3", 0),
        Todo("MEIER", "Präsentation vorbereiten", d - 1, d + 6, "I", "4", 9),
        Todo("MEIER", "Ablage sortieren", d - 10, d + 14, "Z", "1", 10),
        Todo("MEIER", "Urlaubsantrag einreichen", d - 4, d - 1, "E", "2", 100),
        Todo("SCHULZ", "Lieferanten anrufen", d, d + 2, "X", "", 0),
    };
    // Again by position: 1 is "Reisekosten abrechnen".
    todos[1].m_bRemind = TRUE;
    for (CDataAppointment& e : todos)
        printf("%s\t%ld\n", (LPCTSTR)e.m_strSubject, WriteEntry(table, e));
    return 0;
}

// The week of the filter walk: appointments of MEIER, SCHULZ and the resources "Raum 1" and
// 'Lager "Süd"' from this week's Monday to its Friday, private or not, series or not, with or
// without reminder, done (STATUS "N") or not; to-dos of each priority and state.
int WriteWeek(CTerminTable& table)
{
    const long d = Today();
    // Goes back to Monday, with Sunday counted as 1. On a Wednesday (4) it is (4 + 5) % 7 = 2 days
    // back, on a Monday (2) none, and on a Sunday (1) six, so Sunday belongs to the week that is
    // ending.
    const long m = d - (CDateValue(d, 0).GetDayOfWeek() + 5) % 7;
    CDataAppointment alpha = Appointment("MEIER", "Projekt Alpha", "Team Alpha", m, 540, 600);
    alpha.m_bPrivate = TRUE;
    alpha.m_bRemind = TRUE;
    alpha.m_strNotes = "Unterlagen mitbringen";
    CDataAppointment beta = Appointment("MEIER", "Projekt \"Beta\"", "Herr Brandt", m + 1, 600, 660);
    beta.m_bSeries = TRUE;
    beta.m_pattern.m_nType = CDataSerienTermin::daily;
    beta.m_pattern.m_nDailyInterval = 1;
    // Runs daily from Tuesday (m + 1) to Thursday (m + 3).
    beta.m_pattern.m_nPatternEnd = m + 3;
    CDataAppointment oneil = Appointment("MEIER", "O'Neil Termin", "Mr. O'Neil", m + 2, 840, 900);
    oneil.m_strStatus = "N";
    CDataAppointment planning = Appointment("MEIER", "Wochenplanung", "Abteilung", m + 3, 480, 540);
    planning.m_bRemind = TRUE;
    planning.m_strNotes = "Raumplan für Mai prüfen";
    CDataAppointment visit = Appointment("SCHULZ", "Kundenbesuch Köln", "Firma Jansen", m + 1, 780, 900);
    visit.m_bPrivate = TRUE;
    CDataAppointment team = Appointment("SCHULZ", "Teamrunde", "Vertrieb", m, 660, 720);
    team.m_bSeries = TRUE;
    team.m_bRemind = TRUE;
    team.m_pattern.m_nType = CDataSerienTermin::weekly;
    team.m_pattern.m_nWeeklyInterval = 1;
    team.m_pattern.m_bWeekdays[CDateValue(m, 0).GetDayOfWeek() - 1] = TRUE;
    // m + 28 is the fifth Monday counting m itself, so the series reaches beyond the week shown.
    team.m_pattern.m_nPatternEnd = m + 28;
    CDataAppointment accepted = Appointment("SCHULZ", "Abnahme Lager", "Bauleitung", m + 4, 540, 600);
    accepted.m_strStatus = "N";
    // A resource has no field of its own here: its name stands where a user's name would, in
    // m_strUser.
    CDataAppointment training = Appointment("Raum 1", "Schulung Buchhaltung", "Frau Kaiser", m + 2, 540, 720);
    CDataAppointment blocked = Appointment("Raum 1", "Raum gesperrt", "Hausmeister", m + 4, 780, 840);
    CDataAppointment stock = Appointment("Lager \"Süd\"", "Inventur Süd", "Lagerteam", m + 3, 600, 720);
    for (CDataAppointment* e : {&alpha, &beta, &oneil, &planning, &visit, &team, &accepted, &training, &blocked, &stock})
        printf("%s\t%ld\n", (LPCTSTR)e->m_strSubject, WriteEntry(table, *e));
    CDataAppointment todos[] = {
        Todo("MEIER", "Angebot schreiben", m, m + 4, "N", "1", 0),
        Todo("MEIER", "Rechnung prüfen", m, m + 2, "I", "2", 30),
        Todo("MEIER", "Bericht abgeben", m + 1, m + 3, "E", "3", 100),
        Todo("MEIER", "Lieferung abwarten", m + 1, m + 4, "W", "4", 10),
        Todo("MEIER", "Umzug planen", m + 2, m + 4, "Z", "5", 20),
        Todo("SCHULZ", "Messe vorbereiten", m, m + 4, "Z", "3", 50),
    };
    for (CDataAppointment& e : todos)
        printf("%s\t%ld\n", (LPCTSTR)e.m_strSubject, WriteEntry(table, e));
    return 0;
}

} // namespace

// Exit codes: 2 for missing arguments or an unknown command, 1 when the table cannot be opened,
// otherwise 0. A row that failed to be written or deleted still gives 0 and is told only by the
// printed output.
int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    CString strPath = argv[1];
    // OpenMain is given the directory with a closing backslash, whether or not the caller typed
    // one.
    if (strPath.Right(1) != "\\")
        strPath += "\\";
    // Declared before the table, which holds a pointer to it, so that the table is destroyed
    // first.
    CDbSession session;
    CTerminTable table(&session, FALSE);
    // The user is set before the table is opened. For "add" it is the user named on the command
    // line; argc is tested first because argv[3] may not exist.
    table.SetUserName(argc > 3 && strcmp(argv[2], "add") == 0 ? argv[3] : "MEIER");
    if (table.OpenMain(strPath, 0, 0) == DB_OPEN_FAILED) {
        printf("cannot open\n");
        return 1;
    }
    if (strcmp(argv[2], "fixture") == 0)
        return WriteFixture(table);
    if (strcmp(argv[2], "week") == 0)
        return WriteWeek(table);
    if (strcmp(argv[2], "add") == 0 && argc > 4) {
        // The presence of a fifth argument makes it a to-do; its text is not compared. The to-do
        // is due tomorrow, the appointment lasts from 11:00 to 12:00 today.
        CDataAppointment entry = argc > 5 ? Todo(argv[3], argv[4], Today(), Today() + 1, "N", "3", 0)
                                          : Appointment(argv[3], argv[4], "Beirat", Today(), 660, 720);
        printf("%ld\n", WriteEntry(table, entry));
        return 0;
    }
    if (strcmp(argv[2], "delete") == 0 && argc > 3) {
        const long nRecNo = table.FindRecordById(argv[3]);
        // Each step runs only if the one before succeeded: the id must be found and GoTo must land
        // on that very record before DeleteRecord is called, so an unknown id deletes nothing and
        // prints "deleted 0".
        const BOOL bDeleted = nRecNo > 0 && table.GoTo(nRecNo) == nRecNo && table.DeleteRecord(TRUE);
        printf("deleted %d\n", bDeleted ? 1 : 0);
        return 0;
    }
    return 2;
}
