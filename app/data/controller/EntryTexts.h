// Texts that name an entry to the user: the question before a delete says which entry goes (its
// subject, and for an appointment its day and, unless it lasts all day, its times), wherever the
// delete is asked for (the day and week view, a reminder window).
#pragma once

#include <afx.h>

class CDataAppointment;

// The subject, and for an appointment a line "dd.mm.yyyy, hh:mm - hh:mm" (the day alone for an
// all-day one); empty parts are left out.
CString DescribeEntry(const CDataAppointment& record, BOOL bTodo);

// 41003 "Wollen Sie diesen Eintrag wirklich löschen?" followed by a blank line and the entry.
CString DeleteEntryQuestion(const CDataAppointment& record, BOOL bTodo);
