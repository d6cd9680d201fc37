// The n-th entry of the iCalendar benchmark's large tables: appointments over 700 days,
// every fifth a to-do, every tenth (from the second) a weekly series, every third reminded.
#pragma once

#include "CDataAppointment.h"

inline CDataAppointment ICalMixRecord(long i, long nFirstDay, const char* pszUser)
{
    CDataAppointment record;
    record.m_strUser = pszUser;
    record.m_strSubject.Format("Termin %ld \xfc" "ber M\xe4rz, Raum %ld", i, i % 17);
    record.m_strPlace.Format("Raum %ld", i % 17);
    record.m_strNotes = "Tagesordnung:\r\n1. Bericht\r\n2. Verschiedenes";
    record.m_bRemind = i % 3 == 0;
    record.m_nRemindSpan = 15;
    CDataSerienTermin& p = record.m_pattern;
    p.m_nPatternStart = p.m_nPatternEnd = nFirstDay + i % 700;
    p.m_nStartTime = (short)(480 + (i % 20) * 30);
    p.m_nEndTime = (short)(p.m_nStartTime + 60);
    if (i % 5 == 4) {
        record.m_bTodo = TRUE;
        record.m_strPriority.Format("%ld", 1 + i % 5);
        record.m_strTodoState = "I";
        record.m_nPercentDone = 40;
    } else if (i % 10 == 1) {
        record.m_bSeries = TRUE;
        p.m_nType = CDataSerienTermin::weekly;
        p.m_nWeeklyInterval = 1;
        p.m_bWeekdays[2] = TRUE;
        p.m_bDefaultEnd = FALSE;
        p.m_nPatternEnd = p.m_nPatternStart + 365;
    }
    return record;
}
