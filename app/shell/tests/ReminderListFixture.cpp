// Writes the schedule table of the collective reminder window's second OX test into a data
// directory before OX starts: for the user MEIER, a daily series, an all-day appointment tomorrow
// and a private single appointment, each reminded about now (the all-day one by a lead time up to
// its midnight). Prints "series <id>", "allday <id>", "single <id>".
//   ox_reminder_list_fixture <data directory> [<name> ...]
// With names, only the entries named; "later" is one more: the single appointment "Zahnarzt Lang"
// tomorrow 10:00 - 10:45, reminded 15 minutes before (not due while a test runs). "many=<n>" writes
// n single appointments "Rückruf 001" ... reminded about now as the others; prints "many <count>".
// Two more without a reminder, only when named: "weekly", the series "Jour fixe" every Friday
// 10:00 - 11:00 from 18.12.2026 to 22.01.2027 (six dates), and "todo", the to-do "Ablage
// sortieren" due today, in progress. "postponed", only when named: the single appointment
// "Steuerberater" whose reminder was postponed (STATUS "D") and its postponement copy, due now;
// prints "postponed <id>" and "postponedcopy <id>".
#include <afxdisp.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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

CDataAppointment Base(const char* pszSubject, long nDay, short nStart, short nEnd, long nLead)
{
    CDataAppointment entry;
    entry.m_strSubject = pszSubject;
    entry.m_strUser = "MEIER";
    entry.m_strCreatedBy = "MEIER";
    entry.m_bRemind = TRUE;
    entry.m_nRemindSpan = nLead;
    entry.m_pattern.m_nPatternStart = entry.m_pattern.m_nPatternEnd = nDay;
    entry.m_pattern.m_bDefaultEnd = FALSE;
    entry.m_pattern.m_nStartTime = nStart;
    entry.m_pattern.m_nEndTime = nEnd;
    return entry;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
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
    // Starting two minutes from now with a lead of two: due at once.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime start = now + COleDateTimeSpan(0, 0, 2, 0);
    const long nDay = CDateValue(COleDateTime(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0)).GetDaySerial();
    const short nStart = (short)(start.GetHour() * 60 + start.GetMinute());
    const short nMinuteNow = (short)(now.GetHour() * 60 + now.GetMinute());
    const long nToday = CDateValue(COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0)).GetDaySerial();

    CDataAppointment series = Base("Wochenbesprechung", nDay, nStart, (short)std::min(nStart + 30, 1439), 2);
    series.m_bSeries = TRUE;
    series.m_pattern.m_nType = CDataSerienTermin::daily;
    series.m_pattern.m_nDailyInterval = 1;
    series.m_pattern.m_bNoEnd = TRUE;
    // tomorrow all day, reminded the minutes up to its midnight before
    CDataAppointment allDay = Base("Betriebsausflug", nToday + 1, 0, 1439, 1440 - nMinuteNow);
    CDataAppointment single = Base("Zahnarzt", nDay, nStart, (short)std::min(nStart + 45, 1439), 2);
    single.m_bPrivate = TRUE;
    single.m_strPlace = "Praxis Dr. Lang";

    CDataAppointment later = Base("Zahnarzt Lang", nToday + 1, 600, 645, 15);

    const long nFirstFriday = CDateValue(COleDateTime(2026, 12, 18, 0, 0, 0)).GetDaySerial();
    CDataAppointment weekly = Base("Jour fixe", nFirstFriday, 600, 660, 0);
    weekly.m_bRemind = FALSE;
    weekly.m_bSeries = TRUE;
    weekly.m_pattern.m_nPatternEnd = nFirstFriday + 35;
    weekly.m_pattern.m_nType = CDataSerienTermin::weekly;
    weekly.m_pattern.m_nWeeklyInterval = 1;
    weekly.m_pattern.m_bWeekdays[5] = TRUE;
    CDataAppointment todo = Base("Ablage sortieren", nToday, 480, 480, 0);
    todo.m_bRemind = FALSE;
    todo.m_bTodo = TRUE;
    todo.m_strTodoState = "I";

    auto wanted = [&](const char* pszName) {
        if (argc <= 2)
            return strcmp(pszName, "later") != 0 && strcmp(pszName, "weekly") != 0 && strcmp(pszName, "todo") != 0 &&
                   strcmp(pszName, "postponed") != 0;
        for (int i = 2; i < argc; ++i)
            if (strcmp(argv[i], pszName) == 0)
                return true;
        return false;
    };
    if (wanted("series"))
        printf("series %ld\n", WriteEntry(table, series));
    if (wanted("allday"))
        printf("allday %ld\n", WriteEntry(table, allDay));
    if (wanted("single"))
        printf("single %ld\n", WriteEntry(table, single));
    if (wanted("later"))
        printf("later %ld\n", WriteEntry(table, later));
    if (wanted("weekly"))
        printf("weekly %ld\n", WriteEntry(table, weekly));
    if (wanted("todo"))
        printf("todo %ld\n", WriteEntry(table, todo));
    if (wanted("postponed")) {
        CDataAppointment postponed =
            Base("Steuerberater", nToday, nMinuteNow, (short)std::min(nMinuteNow + 60, 1439), 0);
        postponed.m_strStatus = "D";
        const long nPostponed = WriteEntry(table, postponed);
        CDataAppointment copy = postponed;
        copy.m_strStatus = "C";
        copy.m_strMovedRecordId.Format("%ld", nPostponed);
        printf("postponed %ld\npostponedcopy %ld\n", nPostponed, WriteEntry(table, copy));
    }
    for (int i = 2; i < argc; ++i) {
        if (strncmp(argv[i], "many=", 5) != 0)
            continue;
        const int nMany = atoi(argv[i] + 5);
        int nWritten = 0;
        for (int n = 1; n <= nMany; ++n) {
            CString strSubject;
            strSubject.Format("R\xFC" "ckruf %03d", n);
            if (WriteEntry(table, Base(strSubject, nDay, nStart, (short)std::min(nStart + 15, 1439), 2)) != 0)
                ++nWritten;
        }
        printf("many %d\n", nWritten);
    }
    return 0;
}
