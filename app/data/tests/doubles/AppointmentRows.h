// Rows of the schedule table written as the program writes them, for the test programs and
// benchmarks that fill a table of their own.
#pragma once

#include "CDataAppointment.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"

// Writes the appointment as a new row of the open table and unlocks it; false when the row could
// not be attached or written.
inline bool WriteAppointmentRow(CTerminTable& table, CDataAppointment& a)
{
    CTerminRecordBuffer row(&table);
    if (row.AttachFields() != 0)
        return false;
    row.PutAppointment(a);
    if (row.WriteRecord() != 0)
        return false;
    row.UnlockRecord();
    return true;
}
