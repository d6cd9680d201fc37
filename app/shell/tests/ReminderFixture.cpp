// Writes schedule rows of the user MEIER into a data directory before OX starts, for the due
// reminder tests of OX and the reminder handler benchmark. Each set prints "<name> <record id>"
// per row it wrote.
//   ox_reminder_fixture <data directory> due
//       todo     a to-do due now ("Angebot abschicken", reminded without lead time)
//       target   an appointment in 30 days at 10:00 ("Umzugsplanung" in "Zielraum") whose
//                reminder was postponed ...
//       copy     ... by the postponement copy due now (MOVERECID = target, in "Kopie")
//       before   two appointments tomorrow at 10:00 with a reminder that does not fall due
//       after    while the test runs ("Vorher", "Nachher")
//       series   a daily series from tomorrow at 10:00 ("Wochenplanung"), postponed before
//                (STATUS "D") ...
//       seriescopy  ... and its postponement copy tomorrow at 9:00; neither falls due while the
//                test runs
//       refused  "Kundenbesuch", editing "Angebot prüfen", beside "Telefonat": appointments
//                tomorrow at 10:00 with a reminder that does not fall due while the test runs
//   ox_reminder_fixture <data directory> many <n>
//       entry    n appointments tomorrow at 10:00 with a reminder ("Termin <i>")
//   ox_reminder_fixture <data directory> reports
//       entry    appointments of MEIER and SCHULZ tomorrow, to-dos of MEIER with umlauts, for
//                the report commands; one appointment and one to-do of MEIER are private with a
//                reminder that does not fall due while the test runs
//   ox_reminder_fixture <data directory> resource
//       entry    an appointment of the resource "Lager" on this week's Monday, 10:00 to 11:00
//   ox_reminder_fixture <data directory> rows
//       dentist  "Zahnarzt", today ten minutes ago: due when OX starts
//       waiting  "Kundenbesuch", closed "Telefonat", switched "Vorlage": tomorrow at 10:00, with a
//                reminder that does not fall due while the test runs
//   ox_reminder_fixture <data directory> otherrows <record id>
//       entry    an appointment tomorrow at 10:00 ("Andere"), with a reminder, under the record id
//                given (a row of another directory's id)
//   ox_reminder_fixture <data directory> others
//       schulz   an appointment and a to-do of SCHULZ tomorrow ("Schulz allein")
//       target   an appointment of MEIER in 30 days ("Umzug" in "Zielraum") ...
//       copy     ... and its postponement copy tomorrow (MOVERECID = target, in "Kopie");
//                none of them with a reminder
#include <afxdisp.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "CDataAppointment.h"
#include "CDateValue.h"
#include "CDbSession.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"

namespace {

long WriteEntry(CTerminTable& table, const CDataAppointment& entry)
{
    CTerminRecordBuffer row(&table);
    if (row.AttachFields() != 0)
        return 0;
    CDataAppointment copy = entry;
    row.PutAppointment(copy);
    if (row.WriteRecord() != 0)
        return 0;
    const long nId = atol(table.FieldValue("RECORDID", TRUE));
    row.UnlockRecord();
    return nId;
}

long DayOf(const COleDateTime& moment)
{
    return CDateValue(COleDateTime(moment.GetYear(), moment.GetMonth(), moment.GetDay(), 0, 0, 0)).GetDaySerial();
}

CDataAppointment Base(const char* pszSubject, long nDay, short nStart, short nEnd)
{
    CDataAppointment entry;
    entry.m_strSubject = pszSubject;
    entry.m_strUser = "MEIER";
    entry.m_strCreatedBy = "MEIER";
    entry.m_bRemind = TRUE;
    entry.m_nRemindSpan = 0;
    entry.m_pattern.m_nPatternStart = entry.m_pattern.m_nPatternEnd = nDay;
    entry.m_pattern.m_bDefaultEnd = FALSE;
    entry.m_pattern.m_nStartTime = nStart;
    entry.m_pattern.m_nEndTime = nEnd;
    return entry;
}

void WriteDueSet(CTerminTable& table)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const long nToday = DayOf(now);
    const short nMinute = (short)(now.GetHour() * 60 + now.GetMinute());
    const short nEnd = (short)(nMinute < 1409 ? nMinute + 30 : 1439);

    CDataAppointment todo = Base("Angebot abschicken", nToday, nMinute, nMinute);
    todo.m_bTodo = TRUE;
    todo.m_strPriority = "1";
    printf("todo %ld\n", WriteEntry(table, todo));

    CDataAppointment target = Base("Umzugsplanung", nToday + 30, 600, 660);
    target.m_strPlace = "Zielraum";
    target.m_nRemindSpan = 15;
    target.m_strStatus = "D";
    const long nTarget = WriteEntry(table, target);
    printf("target %ld\n", nTarget);
    // The copy as a postponement writes it: the entry's fields, due at its own day and minute,
    // without lead time.
    CDataAppointment copy = Base("Umzugsplanung", nToday, nMinute, nEnd);
    copy.m_strPlace = "Kopie";
    copy.m_strMovedRecordId.Format("%010ld", nTarget);
    copy.m_strStatus = "C";
    printf("copy %ld\n", WriteEntry(table, copy));

    printf("before %ld\n", WriteEntry(table, Base("Vorher", nToday + 1, 600, 660)));
    printf("after %ld\n", WriteEntry(table, Base("Nachher", nToday + 1, 600, 660)));

    CDataAppointment series = Base("Wochenplanung", nToday + 1, 600, 660);
    series.m_bSeries = TRUE;
    series.m_pattern.m_nType = CDataSerienTermin::daily;
    series.m_pattern.m_nDailyInterval = 1;
    series.m_pattern.m_bNoEnd = TRUE;
    series.m_strStatus = "D";
    const long nSeries = WriteEntry(table, series);
    printf("series %ld\n", nSeries);
    CDataAppointment seriesCopy = Base("Wochenplanung", nToday + 1, 540, 600);
    seriesCopy.m_strMovedRecordId.Format("%010ld", nSeries);
    seriesCopy.m_strStatus = "C";
    printf("seriescopy %ld\n", WriteEntry(table, seriesCopy));
    printf("refused %ld\n", WriteEntry(table, Base("Kundenbesuch", nToday + 1, 600, 660)));
    printf("editing %ld\n", WriteEntry(table, Base("Angebot pr\xFC" "fen", nToday + 1, 600, 660)));
    printf("beside %ld\n", WriteEntry(table, Base("Telefonat", nToday + 1, 600, 660)));
}

void WriteRowsSet(CTerminTable& table)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const long nToday = DayOf(now);
    const int nMinute = now.GetHour() * 60 + now.GetMinute();
    // (shortly after midnight: yesterday's last minutes)
    const long nDay = nMinute >= 10 ? nToday : nToday - 1;
    const short nStart = (short)(nMinute >= 10 ? nMinute - 10 : nMinute + 1430);
    printf("dentist %ld\n", WriteEntry(table, Base("Zahnarzt", nDay, nStart, (short)std::min(nStart + 30, 1439))));
    printf("waiting %ld\n", WriteEntry(table, Base("Kundenbesuch", nToday + 1, 600, 660)));
    printf("closed %ld\n", WriteEntry(table, Base("Telefonat", nToday + 1, 600, 660)));
    printf("switched %ld\n", WriteEntry(table, Base("Vorlage", nToday + 1, 600, 660)));
}

void WriteRowOfId(CTerminTable& table, long nId)
{
    // Written as a new row, then given the id (a row's id stays when it is written again).
    const long nWritten = WriteEntry(table, Base("Andere", DayOf(COleDateTime::GetCurrentTime()) + 1, 600, 660));
    CString strWritten, strId;
    strWritten.Format("%010ld", nWritten);
    strId.Format("%010ld", nId);
    CTerminRecordBuffer row(&table);
    const long nRecNo = nWritten != 0 ? table.FindRecordById(strWritten) : 0;
    if (nRecNo <= 0 || row.AttachFields() != 0 || row.LockAndRead(nRecNo) != 0) {
        printf("entry 0\n");
        return;
    }
    row.SetFieldValue("RECORDID", strId);
    const BOOL bWritten = row.WriteRecord() == 0;
    row.UnlockRecord();
    printf("entry %ld\n", bWritten ? atol(table.FieldValue("RECORDID", TRUE)) : 0L);
}

void WriteMany(CTerminTable& table, int nCount)
{
    const long nTomorrow = DayOf(COleDateTime::GetCurrentTime()) + 1;
    for (int i = 1; i <= nCount; i++) {
        CString strSubject;
        strSubject.Format("Termin %d", i);
        printf("entry %ld\n", WriteEntry(table, Base(strSubject, nTomorrow, 600, 660)));
    }
}

void WriteReportSet(CTerminTable& table)
{
    const long nTomorrow = DayOf(COleDateTime::GetCurrentTime()) + 1;
    // One appointment and one to-do of MEIER's are private and remind (tomorrow, without lead).
    const struct {
        const char* pszSubject;
        const char* pszUser;
        bool bTodo;
        bool bPrivateReminding;
    } entries[] = {
        {"Zahnarzt Dr. M\xFCller", "MEIER", false, false}, {"Besprechung Gr\xF6\xDF" "e", "MEIER", false, true},
        {"Kundentermin Schulz", "SCHULZ", false, false}, {"Angebot pr\xFC" "fen", "MEIER", true, true},
        {"Rechnung \xFC" "berweisen", "MEIER", true, false},
    };
    for (const auto& e : entries) {
        CDataAppointment entry = Base(e.pszSubject, nTomorrow, 600, 660);
        entry.m_strUser = entry.m_strCreatedBy = e.pszUser;
        entry.m_bRemind = entry.m_bPrivate = e.bPrivateReminding;
        if (e.bTodo) {
            entry.m_bTodo = TRUE;
            entry.m_strPriority = "2";
        }
        printf("entry %ld\n", WriteEntry(table, entry));
    }
}

void WriteResourceSet(CTerminTable& table)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // GetDayOfWeek: 1 Sunday ... 7 Saturday
    const long nMonday = DayOf(now) - (now.GetDayOfWeek() + 5) % 7;
    CDataAppointment entry = Base("Inventur", nMonday, 600, 660);
    entry.m_strUser = "Lager";
    entry.m_bRemind = FALSE;
    printf("entry %ld\n", WriteEntry(table, entry));
}

void WriteOthersSet(CTerminTable& table)
{
    const long nTomorrow = DayOf(COleDateTime::GetCurrentTime()) + 1;
    CDataAppointment schulz = Base("Schulz allein", nTomorrow, 600, 660);
    schulz.m_strUser = schulz.m_strCreatedBy = "SCHULZ";
    schulz.m_bRemind = FALSE;
    printf("schulz %ld\n", WriteEntry(table, schulz));
    schulz.m_bTodo = TRUE;
    schulz.m_strPriority = "3";
    printf("schulz %ld\n", WriteEntry(table, schulz));
    CDataAppointment target = Base("Umzug", nTomorrow + 29, 600, 660);
    target.m_strPlace = "Zielraum";
    target.m_bRemind = FALSE;
    target.m_strStatus = "D";
    const long nTarget = WriteEntry(table, target);
    printf("target %ld\n", nTarget);
    CDataAppointment copy = Base("Umzug", nTomorrow, 600, 660);
    copy.m_strPlace = "Kopie";
    copy.m_bRemind = FALSE;
    copy.m_strMovedRecordId.Format("%010ld", nTarget);
    copy.m_strStatus = "C";
    printf("copy %ld\n", WriteEntry(table, copy));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    CString strPath = argv[1];
    if (strPath.Right(1) != "\\")
        strPath += "\\";
    CDbSession session;
    CTerminTable table(&session, FALSE);
    table.SetUserName("MEIER");
    if (table.OpenMain(strPath, 0, 0) == DB_OPEN_FAILED) {
        printf("cannot open\n");
        return 1;
    }
    const CString strSet = argv[2];
    if (strSet == "due")
        WriteDueSet(table);
    else if (strSet == "rows")
        WriteRowsSet(table);
    else if (strSet == "otherrows" && argc >= 4)
        WriteRowOfId(table, atol(argv[3]));
    else if (strSet == "many" && argc >= 4)
        WriteMany(table, atoi(argv[3]));
    else if (strSet == "reports")
        WriteReportSet(table);
    else if (strSet == "resource")
        WriteResourceSet(table);
    else if (strSet == "others")
        WriteOthersSet(table);
    else
        return 2;
    return 0;
}
