// Texts that name an entry to the user: the question before a delete says which entry goes (its
// subject, and for an appointment its day and, unless it lasts all day, its times), wherever the
// delete is asked for (the day and week view, a reminder window).
#pragma once

#include <afx.h>

class CDataAppointment;

// The subject, and for an appointment a line "dd.mm.yyyy, hh:mm - hh:mm" (the day alone for an
// all-day one); empty parts are left out. nDay (a day serial) names the day of one occurrence of
// a series (a reminder's, the one chosen in a view); 0, and any day of an entry that is not a
// series, names the entry's first day.
CString DescribeEntry(const CDataAppointment& record, BOOL bTodo, long nDay = 0);

// 41003 "Wollen Sie diesen Eintrag wirklich löschen?" followed by a blank line and the entry. A
// series named by one occurrence's day (nDay) adds that the whole series goes (41040).
CString DeleteEntryQuestion(const CDataAppointment& record, BOOL bTodo, long nDay = 0);
