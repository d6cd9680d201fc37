/*
 * Maps the to-do's automation properties onto the record it inherits from the appointment object,
 * whose m_pattern holds the start day, the due day and one minute of the day for both. Names in
 * the dispatch map that this class does not define itself, such as Subject or Save, resolve to the
 * inherited members. The date, priority and percent members take the object's lock for their whole
 * body, while the four overrides at the end, which complete, store, read and delete the record,
 * take none themselves.
 */
#include "COleTodo.h"

#include "CDataController.h"
#include "CDateValue.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"

// The runtime class names COleAppointment as its base, so IsKindOf accepts a to-do as an
// appointment, although the two maps below go straight to CCmdTarget.
IMPLEMENT_DYNCREATE(COleTodo, COleAppointment)

// The members' positions are their DISPIDs (1-29). The map does not chain to the appointment's:
// its location and recurrence members are not the to-do's.
BEGIN_DISPATCH_MAP(COleTodo, CCmdTarget)
DISP_PROPERTY_EX(COleTodo, "Private", GetPrivate, SetPrivate, VT_BOOL)
DISP_PROPERTY_EX(COleTodo, "ReminderMinutesBeforeStart", GetReminderMinutesBeforeStart,
                 SetReminderMinutesBeforeStart, VT_I4)
DISP_PROPERTY_EX(COleTodo, "Subject", GetSubject, SetSubject, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "Reminder", GetReminder, SetReminder, VT_BOOL)
DISP_PROPERTY_EX(COleTodo, "Start", GetStart, SetStart, VT_DATE)
DISP_PROPERTY_EX(COleTodo, "End", GetEnd, SetEnd, VT_DATE)
DISP_PROPERTY_EX(COleTodo, "Body", GetBody, SetBody, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "HostDatabase", GetHostDatabase, SetHostDatabase, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "HostRecordID", GetHostRecordID, SetHostRecordID, VT_I4)
DISP_PROPERTY_EX(COleTodo, "HostID", GetHostID, SetHostID, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "Contact", GetContact, SetContact, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "UniqueID", GetUniqueID, SetUniqueID, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "ActionID", GetActionID, SetActionID, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "ActionData", GetActionData, SetActionData, VT_VARIANT)
DISP_PROPERTY_EX(COleTodo, "Importance", GetImportance, SetImportance, VT_I4)
DISP_PROPERTY_EX(COleTodo, "PercentComplete", GetPercentComplete, SetPercentComplete, VT_I4)
DISP_PROPERTY_EX(COleTodo, "CreationUser", GetCreationUser, SetCreationUser, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "ChangeUser", GetChangeUser, SetChangeUser, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "CreationDate", GetCreationDate, SetCreationDate, VT_DATE)
DISP_PROPERTY_EX(COleTodo, "ChangeDate", GetChangeDate, SetChangeDate, VT_DATE)
DISP_PROPERTY_EX(COleTodo, "User", GetUser, SetUser, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "BodyPlain", GetBodyPlain, SetBodyPlain, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "ActionDataString", GetActionDataString, SetActionDataString, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "ActionType", GetActionType, SetActionType, VT_I4)
DISP_PROPERTY_EX(COleTodo, "TimeStamp", GetTimeStamp, SetTimeStamp, VT_BSTR)
DISP_PROPERTY_EX(COleTodo, "SerializedString", GetSerializedString, SetSerializedString, VT_BSTR)
DISP_FUNCTION(COleTodo, "Save", Save, VT_BOOL, VTS_NONE)
DISP_FUNCTION(COleTodo, "Remove", Remove, VT_BOOL, VTS_NONE)
DISP_FUNCTION(COleTodo, "Display", Display, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP()

// {21F2EFEE-04FA-4CE4-99BA-E164F9BF37D8}
static const IID IID_IOleTodo = {0x21F2EFEE, 0x04FA, 0x4CE4, {0x99, 0xBA, 0xE1, 0x64, 0xF9, 0xBF, 0x37, 0xD8}};

// A query for the to-do's interface ID is answered with the object's IDispatch.
BEGIN_INTERFACE_MAP(COleTodo, CCmdTarget)
INTERFACE_PART(COleTodo, IID_IOleTodo, Dispatch)
END_INTERFACE_MAP()

namespace {

// The day serial of 1900-12-31: the day an unset or too early date stands for.
const LONG kNoDay = 364;

} // namespace

// Declares a local, so the lock lasts to the end of the enclosing scope; a returned value is built
// before it is released.
#define LOCK_OBJECT() CSingleLock lock(&m_lock, TRUE)

// A new to-do begins "N" (not begun), as one of the to-do dialog does; a stored one takes its row's
// state with its record.
COleTodo::COleTodo()
{
    // The record comes from the base class's constructor, which has already run here.
    m_pRecord->m_bTodo = TRUE;
    m_pRecord->m_strTodoState = "N";
}

DATE COleTodo::GetStart()
{
    LOCK_OBJECT();
    return CDateValue(m_pRecord->m_pattern.m_nPatternStart, (short)m_pRecord->m_pattern.m_nStartTime).m_dt;
}

// Start and due date share m_nStartTime, so the setter called last decides the time of both: a due
// date of 14:30 followed by a start of 09:00 leaves 540 for the two. A date not after
// kEarliestDate stores kNoDay and midnight.
void COleTodo::SetStart(DATE date)
{
    LOCK_OBJECT();
    CDataSerienTermin& pattern = m_pRecord->m_pattern;
    if (date > kEarliestDate) {
        const COleDateTime value(date);
        pattern.m_nPatternStart = CDateValue(value).GetDaySerial();
        pattern.m_nStartTime = MinuteOf(value);
    } else {
        pattern.m_nPatternStart = kNoDay;
        pattern.m_nStartTime = 0;
    }
}

// The due date carries the to-do's one time of day, the start minute.
DATE COleTodo::GetEnd()
{
    LOCK_OBJECT();
    return CDateValue(m_pRecord->m_pattern.m_nPatternEnd, (short)m_pRecord->m_pattern.m_nStartTime).m_dt;
}

// Rewrites the shared start minute as well; a due date without a time of day therefore resets the
// start's time to midnight.
void COleTodo::SetEnd(DATE date)
{
    LOCK_OBJECT();
    CDataSerienTermin& pattern = m_pRecord->m_pattern;
    if (date > kEarliestDate) {
        const COleDateTime value(date);
        pattern.m_nStartTime = MinuteOf(value);
        pattern.m_nPatternEnd = CDateValue(value).GetDaySerial();
    } else {
        pattern.m_nStartTime = 0;
        pattern.m_nPatternEnd = kNoDay;
    }
}

// Text and byte arrays as the appointment takes them; a value of another type leaves the action.
void COleTodo::SetActionData(const VARIANT& data)
{
    // The types are compared exactly, so a by-reference string (VT_BSTR with VT_BYREF) leaves the
    // action as well.
    if (data.vt == VT_BSTR || data.vt == (VT_ARRAY | VT_UI1))
        COleAppointment::SetActionData(data);
}

long COleTodo::GetImportance()
{
    LOCK_OBJECT();
    // The priority is kept as text; atol gives 0 for an empty one, a value SetImportance never
    // writes.
    return atol(m_pRecord->m_strPriority);
}

// Holds the number to 1 to 5 before writing it as text: 0 becomes "1", 9 becomes "5".
void COleTodo::SetImportance(long n)
{
    LOCK_OBJECT();
    m_pRecord->m_strPriority.Format("%d", (int)std::min(std::max(n, 1L), 5L));
}

long COleTodo::GetPercentComplete()
{
    LOCK_OBJECT();
    return m_pRecord->m_nPercentDone;
}

// Keeps percentage and state in step: 150 is held to 100 and gives "E", 0 gives "N". A value
// between replaces just "E", "N" or an empty state with "I", so 40 on a finished to-do reopens it,
// while another state survives until 0 or 100 is set.
void COleTodo::SetPercentComplete(long n)
{
    LOCK_OBJECT();
    m_pRecord->m_nPercentDone = std::min(std::max(n, 0L), 100L);
    CString& strState = m_pRecord->m_strTodoState;
    if (m_pRecord->m_nPercentDone == 100)
        strState = "E";
    else if (m_pRecord->m_nPercentDone == 0)
        strState = "N";
    else if (strState == "E" || strState == "N" || strState.IsEmpty())
        strState = "I";
}

// Fills in what is still unset, marked by minute -1 and day 0. A date cleared through a setter
// holds kNoDay and minute 0 and so stays as it is. The start day must be settled before the due
// day, which copies it.
void COleTodo::CompleteForSave(const COleDateTime& now)
{
    CDataSerienTermin& pattern = m_pRecord->m_pattern;
    if (pattern.m_nStartTime == -1)
        pattern.m_nStartTime = MinuteOf(now);
    if (pattern.m_nPatternStart == 0)
        pattern.m_nPatternStart = CDateValue(now).GetDaySerial();
    if (pattern.m_nPatternEnd == 0)
        pattern.m_nPatternEnd = pattern.m_nPatternStart;
}

BOOL COleTodo::SaveRecord(CDataController& controller, CString& strId, BOOL bNoDialog, BOOL bUpdate)
{
    return controller.SaveTask(*m_pRecord, strId, bNoDialog, bUpdate);
}

// The row buffer is laid over the to-do table and lives just for this read; the result is handed
// back in the caller's record.
BOOL COleTodo::ReadStored(CDataController& controller, CDataAppointment& stored)
{
    CTerminRecordBuffer row(controller.GetTaskTable());
    return controller.ReadTask(StoredId(m_nRecordId), stored, row);
}

BOOL COleTodo::DeleteStored(CDataController& controller)
{
    return controller.DeleteTask(StoredId(m_nRecordId), FALSE) != 0;
}
