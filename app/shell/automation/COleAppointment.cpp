/*
 * Lets an automation client work on a private copy of an appointment's record. Property members
 * read or write that copy under the object's lock, and the database is reached when Save, Remove
 * or Display calls the data controller. A record id of 0 marks an entry that is not stored yet.
 * Save fills in missing times, stores the copy, takes over the id given to a new entry and reads
 * the row back as the base of the next save. The virtual members CompleteForSave, SaveRecord,
 * ReadStored and DeleteStored are the steps a derived kind of entry can replace.
 */
#include "COleAppointment.h"

#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CDataController.h"
#include "CDataDocument.h"
#include "CDateValue.h"
#include "CFrameBusyGuard.h"
#include "CMfxBoxDiversion.h"
#include "CRecurrencePattern.h"
#include "CScriptCall.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "DataStrings.h"
#include "RtfToText.h"

// Besides creation by class, this supplies the run-time class data that the downcast in
// FromDispatch tests.
IMPLEMENT_DYNCREATE(COleAppointment, CCmdTarget)

// The members' positions are their DISPIDs (1-31).
BEGIN_DISPATCH_MAP(COleAppointment, CCmdTarget)
DISP_PROPERTY_EX(COleAppointment, "Private", GetPrivate, SetPrivate, VT_BOOL)
DISP_PROPERTY_EX(COleAppointment, "ReminderMinutesBeforeStart", GetReminderMinutesBeforeStart,
                 SetReminderMinutesBeforeStart, VT_I4)
DISP_PROPERTY_EX(COleAppointment, "Subject", GetSubject, SetSubject, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "Location", GetLocation, SetLocation, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "Reminder", GetReminder, SetReminder, VT_BOOL)
DISP_PROPERTY_EX(COleAppointment, "Start", GetStart, SetStart, VT_DATE)
DISP_PROPERTY_EX(COleAppointment, "End", GetEnd, SetEnd, VT_DATE)
DISP_PROPERTY_EX(COleAppointment, "Body", GetBody, SetBody, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "HostDatabase", GetHostDatabase, SetHostDatabase, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "HostRecordID", GetHostRecordID, SetHostRecordID, VT_I4)
DISP_PROPERTY_EX(COleAppointment, "HostID", GetHostID, SetHostID, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "Contact", GetContact, SetContact, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "UniqueID", GetUniqueID, SetUniqueID, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "ActionID", GetActionID, SetActionID, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "ActionData", GetActionData, SetActionData, VT_VARIANT)
DISP_PROPERTY_EX(COleAppointment, "CreationUser", GetCreationUser, SetCreationUser, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "ChangeUser", GetChangeUser, SetChangeUser, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "CreationDate", GetCreationDate, SetCreationDate, VT_DATE)
DISP_PROPERTY_EX(COleAppointment, "ChangeDate", GetChangeDate, SetChangeDate, VT_DATE)
DISP_PROPERTY_EX(COleAppointment, "User", GetUser, SetUser, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "BodyPlain", GetBodyPlain, SetBodyPlain, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "ActionDataString", GetActionDataString, SetActionDataString, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "ActionType", GetActionType, SetActionType, VT_I4)
DISP_PROPERTY_EX(COleAppointment, "RecurrencePattern", GetRecurrencePattern, SetRecurrencePattern, VT_DISPATCH)
DISP_PROPERTY_EX(COleAppointment, "IsRecurring", GetIsRecurring, SetIsRecurring, VT_BOOL)
DISP_PROPERTY_EX(COleAppointment, "TimeStamp", GetTimeStamp, SetTimeStamp, VT_BSTR)
DISP_PROPERTY_EX(COleAppointment, "SerializedString", GetSerializedString, SetSerializedString, VT_BSTR)
DISP_FUNCTION(COleAppointment, "Save", Save, VT_BOOL, VTS_NONE)
DISP_FUNCTION(COleAppointment, "Remove", Remove, VT_BOOL, VTS_NONE)
DISP_FUNCTION(COleAppointment, "Display", Display, VT_BOOL, VTS_NONE)
DISP_FUNCTION(COleAppointment, "ClearRecurrencePattern", ClearRecurrencePattern, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

// {C75B6CAC-5712-4DD6-800B-2880A19E12EA}
static const IID IID_IOleAppointment = {0xC75B6CAC, 0x5712, 0x4DD6, {0x80, 0x0B, 0x28, 0x80, 0xA1, 0x9E, 0x12, 0xEA}};

// The object's own IID leads to the same Dispatch part that serves IDispatch, so both ways end in
// the dispatch map above.
BEGIN_INTERFACE_MAP(COleAppointment, CCmdTarget)
INTERFACE_PART(COleAppointment, IID_IOleAppointment, Dispatch)
END_INTERFACE_MAP()

CString COleAppointment::StoredId(long nId)
{
    // Zeros fill the number up to ten digits, so 4711 becomes "0000004711". The controller is
    // asked with this form, while clients see the plain number from GetUniqueID.
    CString strId;
    strId.Format("%010ld", nId);
    return strId;
}

// Counts minutes from midnight and drops the seconds: 14:30:59 gives 14 * 60 + 30 = 870. A valid
// time lies between 0 and 1439, which fits a short.
short COleAppointment::MinuteOf(const COleDateTime& time) { return (short)(time.GetHour() * 60 + time.GetMinute()); }

namespace {

// Allocates a new BSTR that belongs to the caller. A caller inside the program that uses a getter
// directly has to free it with SysFreeString.
BSTR Text(const CString& str) { return str.AllocSysString(); }

// NULL leaves the field as it is, whereas an empty string clears it.
void SetText(CString& field, LPCTSTR lpsz)
{
    if (lpsz != NULL)
        field = lpsz;
}

// Same NULL rule as SetText, but the value is kept in capitals.
void SetUpper(CString& field, LPCTSTR lpsz)
{
    if (lpsz != NULL) {
        field = lpsz;
        field.MakeUpper();
    }
}

} // namespace

// Declares a local that holds the critical section until the enclosing scope ends, early returns
// included. The owning thread can enter it again, so one locked member may call another.
#define LOCK_OBJECT() CSingleLock lock(&m_lock, TRUE)

// A new object starts with an empty record and id 0, so its first Save creates an entry.
// EnableAutomation must have run before GetIDispatch can hand out an interface.
COleAppointment::COleAppointment() : m_nRecordId(0), m_pRecord(new CDataAppointment)
{
    EnableAutomation();
}

COleAppointment::~COleAppointment() {}

// Works in two steps: MFC finds the CCmdTarget behind the interface, then the downcast turns down
// objects of other classes. No reference is added, so the result is valid as long as the caller's
// interface pointer is held.
COleAppointment* COleAppointment::FromDispatch(LPDISPATCH pDispatch)
{
    CCmdTarget* pTarget = pDispatch != NULL ? CCmdTarget::FromIDispatch(pDispatch) : NULL;
    return pTarget != NULL ? DYNAMIC_DOWNCAST(COleAppointment, pTarget) : NULL;
}

BOOL COleAppointment::GetPrivate() { LOCK_OBJECT(); return m_pRecord->m_bPrivate; }
void COleAppointment::SetPrivate(BOOL b) { LOCK_OBJECT(); m_pRecord->m_bPrivate = b; }
long COleAppointment::GetReminderMinutesBeforeStart() { LOCK_OBJECT(); return m_pRecord->m_nRemindSpan; }
void COleAppointment::SetReminderMinutesBeforeStart(long n) { LOCK_OBJECT(); m_pRecord->m_nRemindSpan = n; }
BSTR COleAppointment::GetSubject() { LOCK_OBJECT(); return Text(m_pRecord->m_strSubject); }
void COleAppointment::SetSubject(LPCTSTR lpsz) { LOCK_OBJECT(); SetText(m_pRecord->m_strSubject, lpsz); }
BSTR COleAppointment::GetLocation() { LOCK_OBJECT(); return Text(m_pRecord->m_strPlace); }
void COleAppointment::SetLocation(LPCTSTR lpsz) { LOCK_OBJECT(); SetText(m_pRecord->m_strPlace, lpsz); }
BOOL COleAppointment::GetReminder() { LOCK_OBJECT(); return m_pRecord->m_bRemind; }
void COleAppointment::SetReminder(BOOL b) { LOCK_OBJECT(); m_pRecord->m_bRemind = b; }

// The record keeps the day and the minute of the day apart; here they are joined into one DATE.
DATE COleAppointment::GetStart()
{
    LOCK_OBJECT();
    return CDateValue(m_pRecord->m_pattern.m_nPatternStart, (short)m_pRecord->m_pattern.m_nStartTime).m_dt;
}

void COleAppointment::SetStart(DATE date)
{
    LOCK_OBJECT();
    // A bare time of day is below the limit and is ignored: 14:30 without a date is about 0.604.
    // The client gets no error for it.
    if (date <= kEarliestDate)
        return;
    const COleDateTime value(date);
    // Day and time are split into the two pattern fields. A DATE whose fraction is .5 gives minute
    // 720, noon. The end time stays untouched, so a client that moves an appointment to another
    // hour has to set End as well.
    m_pRecord->m_pattern.m_nPatternStart = CDateValue(value).GetDaySerial();
    m_pRecord->m_pattern.m_nStartTime = MinuteOf(value);
}

// There is no end day of its own here: the end is the end minute on the start day, so moving Start
// to another day moves End along with it.
DATE COleAppointment::GetEnd()
{
    LOCK_OBJECT();
    return CDateValue(m_pRecord->m_pattern.m_nPatternStart, (short)m_pRecord->m_pattern.m_nEndTime).m_dt;
}

void COleAppointment::SetEnd(DATE date)
{
    LOCK_OBJECT();
    // The date part serves for the range check alone; what is stored is the time of day. An end of
    // 15:45 is kept as 945, whatever day came with it.
    if (date > kEarliestDate)
        m_pRecord->m_pattern.m_nEndTime = MinuteOf(COleDateTime(date));
}

BSTR COleAppointment::GetBody() { LOCK_OBJECT(); return Text(m_pRecord->m_strNotes); }
void COleAppointment::SetBody(LPCTSTR lpsz) { LOCK_OBJECT(); SetText(m_pRecord->m_strNotes, lpsz); }
BSTR COleAppointment::GetHostDatabase() { LOCK_OBJECT(); return Text(m_pRecord->m_strDbPath); }
void COleAppointment::SetHostDatabase(LPCTSTR lpsz) { LOCK_OBJECT(); SetText(m_pRecord->m_strDbPath, lpsz); }
long COleAppointment::GetHostRecordID() { LOCK_OBJECT(); return m_pRecord->m_nDbRecId; }
void COleAppointment::SetHostRecordID(long n) { LOCK_OBJECT(); m_pRecord->m_nDbRecId = n; }
BSTR COleAppointment::GetHostID() { LOCK_OBJECT(); return Text(m_pRecord->m_strAppId); }
void COleAppointment::SetHostID(LPCTSTR lpsz) { LOCK_OBJECT(); SetText(m_pRecord->m_strAppId, lpsz); }
BSTR COleAppointment::GetContact() { LOCK_OBJECT(); return Text(m_pRecord->m_strParticipants); }
void COleAppointment::SetContact(LPCTSTR lpsz) { LOCK_OBJECT(); SetText(m_pRecord->m_strParticipants, lpsz); }

// Gives the number without leading zeros, "4711" for example, and "0" for an entry not stored yet.
// The collection's ItemByUniqueID takes the first form back and finds nothing for "0".
BSTR COleAppointment::GetUniqueID()
{
    LOCK_OBJECT();
    CString strId;
    strId.Format("%ld", m_nRecordId);
    return Text(strId);
}

// The id is set by the program through SetRecordId or by Save. A client's assignment is accepted
// and has no effect.
void COleAppointment::SetUniqueID(LPCTSTR) {}

BSTR COleAppointment::GetActionID() { LOCK_OBJECT(); return Text(m_pRecord->m_action.m_strName); }
void COleAppointment::SetActionID(LPCTSTR lpsz) { LOCK_OBJECT(); SetText(m_pRecord->m_action.m_strName, lpsz); }

// The action's parameter is either text or bytes, and m_bBinary tells which field counts. The
// variant returned owns its string or array, so the caller has to clear it.
VARIANT COleAppointment::GetActionData()
{
    LOCK_OBJECT();
    VARIANT result;
    ::VariantInit(&result);
    const CDataAction& action = m_pRecord->m_action;
    if (action.m_bBinary) {
        // An action with no bytes gives an array of zero elements, which a client can still tell
        // from a text.
        const ULONG nCount = (ULONG)action.m_binParameter.GetSize();
        SAFEARRAY* pArray = ::SafeArrayCreateVector(VT_UI1, 0, nCount);
        // If the array cannot be created, the result stays VT_EMPTY from VariantInit.
        if (pArray != NULL) {
            void* pData = NULL;
            if (SUCCEEDED(::SafeArrayAccessData(pArray, &pData))) {
                // GetData may return NULL for an empty array, so memcpy is kept away from it.
                if (nCount > 0)
                    memcpy(pData, action.m_binParameter.GetData(), nCount);
                ::SafeArrayUnaccessData(pArray);
            }
            result.vt = VT_ARRAY | VT_UI1;
            result.parray = pArray;
        }
    } else {
        result.vt = VT_BSTR;
        result.bstrVal = Text(action.m_strParameter);
    }
    return result;
}

// The variant's type decides the kind of parameter: a string makes it text, a byte array makes it
// binary, and a type handled by neither branch leaves an empty text.
void COleAppointment::SetActionData(const VARIANT& data)
{
    LOCK_OBJECT();
    CDataAction& action = m_pRecord->m_action;
    if (data.vt == VT_BSTR) {
        action.m_strParameter = CString(data.bstrVal);
        action.m_bBinary = FALSE;
    } else if (data.vt == (VT_ARRAY | VT_UI1)) {
        // Only a one-dimensional array with elements is taken; anything else leaves the action.
        SAFEARRAY* pArray = data.parray;
        // These start values describe an empty range.
        LONG nLower = 0, nUpper = -1;
        if (pArray == NULL || ::SafeArrayGetDim(pArray) != 1 || FAILED(::SafeArrayGetLBound(pArray, 1, &nLower)) ||
            FAILED(::SafeArrayGetUBound(pArray, 1, &nUpper)) || nUpper < nLower)
            return;
        // Both bounds are inclusive and the lower one need not be 0: bounds 1 to 4 give 4
        // elements. The data pointer refers to the first element whatever the lower bound is.
        const LONG nCount = nUpper - nLower + 1;
        void* pData = NULL;
        if (FAILED(::SafeArrayAccessData(pArray, &pData)))
            return;
        // One element is one byte, so the element count is also the length for memcpy. SetSize has
        // to come first, as it makes the room that is copied into.
        action.m_binParameter.SetSize(nCount);
        memcpy(action.m_binParameter.GetData(), pData, nCount);
        ::SafeArrayUnaccessData(pArray);
        // The flag changes after the bytes are in place. The text field keeps its old value, which
        // the getters ignore while the flag is set.
        action.m_bBinary = TRUE;
    } else {
        // VT_EMPTY or a number ends up here. Old bytes may remain in the binary field, but with
        // the flag off they are not read.
        action.m_strParameter.Empty();
        action.m_bBinary = FALSE;
    }
}

BSTR COleAppointment::GetCreationUser() { LOCK_OBJECT(); return Text(m_pRecord->m_strCreatedBy); }
// User names are stored in capitals: "user1" is read back as "USER1".
void COleAppointment::SetCreationUser(LPCTSTR lpsz) { LOCK_OBJECT(); SetUpper(m_pRecord->m_strCreatedBy, lpsz); }
BSTR COleAppointment::GetChangeUser() { LOCK_OBJECT(); return Text(m_pRecord->m_strChangedBy); }
void COleAppointment::SetChangeUser(LPCTSTR lpsz) { LOCK_OBJECT(); SetUpper(m_pRecord->m_strChangedBy, lpsz); }

DATE COleAppointment::GetCreationDate()
{
    LOCK_OBJECT();
    // A record without a valid date reports 0.0. Writing that value back does nothing, because the
    // setter takes dates above kEarliestDate only, so copying the property between objects cannot
    // plant a false date.
    return m_pRecord->m_dtCreated.GetStatus() == COleDateTime::valid ? m_pRecord->m_dtCreated.m_dt : 0.0;
}

void COleAppointment::SetCreationDate(DATE date)
{
    LOCK_OBJECT();
    // A refused date leaves the stored one, so a client cannot clear it through this property.
    if (date > kEarliestDate)
        m_pRecord->m_dtCreated = COleDateTime(date);
}

DATE COleAppointment::GetChangeDate()
{
    LOCK_OBJECT();
    // Follows the same rule as the creation date: 0.0 stands for no valid date.
    return m_pRecord->m_dtChanged.GetStatus() == COleDateTime::valid ? m_pRecord->m_dtChanged.m_dt : 0.0;
}

void COleAppointment::SetChangeDate(DATE date)
{
    LOCK_OBJECT();
    if (date > kEarliestDate)
        m_pRecord->m_dtChanged = COleDateTime(date);
}

BSTR COleAppointment::GetUser() { LOCK_OBJECT(); return Text(m_pRecord->m_strUser); }
// Kept in capitals like the creating and changing user.
void COleAppointment::SetUser(LPCTSTR lpsz) { LOCK_OBJECT(); SetUpper(m_pRecord->m_strUser, lpsz); }

// Gives the notes without formatting. The stored notes stay as they are; the conversion works on a
// local string.
BSTR COleAppointment::GetBodyPlain()
{
    LOCK_OBJECT();
    const CString& strNotes = m_pRecord->m_strNotes;
    // Notes are taken for RTF by their first five characters, compared exactly. Anything else, a
    // leading blank before the brace included, is returned unchanged.
    if (strNotes.Left(5) != "{\\rtf")
        return Text(strNotes);
    CString strText;
    RtfToText(strNotes, strText);
    // A conversion that leaves nothing but a single line break counts as no text, so a client can
    // test for an empty string.
    if (strText == "\r" || strText == "\n")
        strText.Empty();
    return Text(strText);
}

// Stores the text as given, without wrapping it in RTF. The lock is taken inside SetBody.
void COleAppointment::SetBodyPlain(LPCTSTR lpsz) { SetBody(lpsz); }

BSTR COleAppointment::GetActionDataString()
{
    LOCK_OBJECT();
    // A binary parameter has no text form here and gives an empty string; GetActionData delivers
    // its bytes.
    return Text(m_pRecord->m_action.m_bBinary ? CString() : m_pRecord->m_action.m_strParameter);
}

void COleAppointment::SetActionDataString(LPCTSTR lpsz)
{
    LOCK_OBJECT();
    // Unlike the other text setters, NULL empties the value here. The assignment also turns a
    // binary action into a text one.
    m_pRecord->m_action.m_strParameter = lpsz != NULL ? lpsz : "";
    m_pRecord->m_action.m_bBinary = FALSE;
}

long COleAppointment::GetActionType() { LOCK_OBJECT(); return m_pRecord->m_action.m_nActionType; }
void COleAppointment::SetActionType(long n) { LOCK_OBJECT(); m_pRecord->m_action.m_nActionType = n; }

// A new pattern on every read; it works on this object's record and keeps this object alive.
LPDISPATCH COleAppointment::GetRecurrencePattern()
{
    LOCK_OBJECT();
    CRecurrencePattern* pPattern = new CRecurrencePattern;
    // The pattern works through the plain pointer to this record. The record object must therefore
    // stay the same for the life of this object: change its contents by assignment, as Save does,
    // and do not reset m_pRecord.
    pPattern->Attach(this, m_pRecord.get());
    // FALSE adds no reference, so the one from construction passes to the client, and its last
    // Release destroys the pattern.
    return pPattern->GetIDispatch(FALSE);
}

// Assigning a pattern has no effect. A client changes the series through the object it reads from
// this property.
void COleAppointment::SetRecurrencePattern(LPDISPATCH) {}
BOOL COleAppointment::GetIsRecurring() { LOCK_OBJECT(); return m_pRecord->m_bSeries; }
// The flag cannot be switched from here; ClearRecurrencePattern is the way to turn it off.
void COleAppointment::SetIsRecurring(BOOL) {}

// Joins the day of the last change and the stored entry's footprint with a colon.
BSTR COleAppointment::GetTimeStamp()
{
    LOCK_OBJECT();
    CDataController* pController = CDataApplication::Controller();
    // An entry that is not stored has no footprint to ask for, so its stamp is empty.
    if (m_nRecordId == 0 || pController == NULL)
        return Text(CString());
    CString strDate;
    if (m_pRecord->m_dtChanged.GetStatus() == COleDateTime::valid)
        strDate = m_pRecord->m_dtChanged.Format("%Y%m%d");
    else
        strDate = COleDateTime(0.0).Format("%Y%m%d");
    CString strStamp;
    // The date comes from this object's copy, the footprint from the controller by padded id.
    strStamp.Format("%s:%s", (LPCTSTR)strDate, (LPCTSTR)pController->GetItemFootprint(StoredId(m_nRecordId)));
    return Text(strStamp);
}

void COleAppointment::SetTimeStamp(LPCTSTR) {}

BSTR COleAppointment::GetSerializedString()
{
    LOCK_OBJECT();
    CString strText;
    m_pRecord->ToText(strText, 0);
    return Text(strText);
}

void COleAppointment::SetSerializedString(LPCTSTR lpsz)
{
    LOCK_OBJECT();
    if (lpsz == NULL)
        return;
    // A text that does not decode whole (odd length, other characters, cut) leaves the record.
    const CString strText(lpsz);
    // An empty text would carry no record, and an odd length cannot be whole, so both are turned
    // away before decoding.
    if (strText.IsEmpty() || strText.GetLength() % 2 != 0)
        return;
    // Decoding goes into a separate record, so a failure halfway through cannot damage the one in
    // use. FromText reports success with 0.
    CDataAppointment loaded;
    if (loaded.FromText(strText) != 0)
        return;
    // These values tie the object to its own entry and have to be set aside before the assignment
    // overwrites them. Without this, text taken from another entry would bring that entry's record
    // id along.
    const CString strRecordId = m_pRecord->m_strRecordId;
    const CString strMoved = m_pRecord->m_strMovedRecordId;
    const COleDateTime dtNext = m_pRecord->m_dtNextOccurrence;
    const CString strStatus = m_pRecord->m_strStatus;
    // The entry stays the one read from its row: a save puts over the row what the text changed.
    const std::shared_ptr<const CDataAppointment> pAsRead = m_pRecord->m_pAsRead;
    // The footprint belongs with the row as read and is kept together with it.
    const CString strReadFootprint = m_pRecord->m_strReadFootprint;
    *m_pRecord = loaded;
    m_pRecord->m_pAsRead = pAsRead;
    m_pRecord->m_strReadFootprint = strReadFootprint;
    m_pRecord->m_strRecordId = strRecordId;
    m_pRecord->m_strMovedRecordId = strMoved;
    m_pRecord->m_dtNextOccurrence = dtNext;
    m_pRecord->m_strStatus = strStatus;
}

// Fills what the client left open, in a fixed order: the end depends on the start time, and the
// last day depends on the first.
void COleAppointment::CompleteForSave(const COleDateTime& now)
{
    CDataSerienTermin& pattern = m_pRecord->m_pattern;
    // The mark for a missing time is -1, since 0 is a valid start at midnight.
    if (pattern.m_nStartTime == -1)
        pattern.m_nStartTime = MinuteOf(now);
    // The end defaults to one time unit after the start. With 15 minutes, a start at 600 (10:00)
    // gives 615, while 1430 (23:50) would give 1445 and is held at 1439.
    if (pattern.m_nEndTime == -1) {
        CDataApplication* pApp = CDataApplication::Get();
        CAppSettings* pSettings = pApp != NULL ? pApp->GetSettings() : NULL;
        // Without settings, a quarter of an hour is assumed.
        const int nUnit = pSettings != NULL ? pSettings->GetTimeUnitMinutes() : 15;
        // An appointment ends on its day: at 23:59 at the latest.
        pattern.m_nEndTime = (short)std::min(pattern.m_nStartTime + nUnit, 1439);
    }
    // Day 0 means that no date was set, and the entry is placed on today.
    if (pattern.m_nPatternStart == 0)
        pattern.m_nPatternStart = CDateValue(now).GetDaySerial();
    // A single appointment's last day is its first, as the appointment dialog stores it (the
    // schedule table's order and the lists read D_LAST_OC).
    if (!m_pRecord->m_bSeries)
        pattern.m_nPatternEnd = pattern.m_nPatternStart;
}

BOOL COleAppointment::SaveRecord(CDataController& controller, CString& strId, BOOL bNoDialog, BOOL bUpdate)
{
    // The id goes in empty for a new entry and is passed by reference, so the controller can
    // return the one it assigned.
    return controller.SaveAppointment(*m_pRecord, strId, bNoDialog, bUpdate);
}

BOOL COleAppointment::ReadStored(CDataController& controller, CDataAppointment& stored)
{
    // The row buffer is built for the appointment table, the same table the controller reads from.
    CTerminRecordBuffer row(controller.GetAppointmentTable());
    return controller.ReadAppointment(StoredId(m_nRecordId), stored, row);
}

BOOL COleAppointment::DeleteStored(CDataController& controller)
{
    // Turns the controller's nonzero result into success.
    return controller.DeleteAppointment(StoredId(m_nRecordId), FALSE) != 0;
}

// FALSE means that there is no controller. A refused save is reported through the script call
// instead of the return value.
BOOL COleAppointment::Save()
{
    LOCK_OBJECT();
    CDataController* pController = CDataApplication::Controller();
    if (pController == NULL)
        return FALSE;
    CScriptCall call;
    // An empty id asks for a new entry; a padded one names the row to change.
    CString strId = m_nRecordId != 0 ? StoredId(m_nRecordId) : CString();
    CDataApplication* pApp = CDataApplication::Get();
    CDataDocument* pDocument = pApp != NULL ? pApp->GetDocument() : NULL;
    // Views are brought up to date unless the document has script updates switched off. Without a
    // document the answer is TRUE.
    const BOOL bUpdate = !(pDocument != NULL && pDocument->IsScriptUpdateOff());
    CompleteForSave(COleDateTime::GetCurrentTime());
    if (!SaveRecord(*pController, strId, TRUE, bUpdate))
        call.Fail(IDS_SAVE_ERROR);
    // From now on the object stands for the stored row, so a second Save changes that entry
    // instead of adding another.
    if (m_nRecordId == 0)
        m_nRecordId = atol(strId);
    // The object goes on from the row as written (with its stamps and what it kept of another
    // station's change): the next save puts over the row what the script changes after this one.
    CFrameBusyGuard busy(pApp != NULL ? pApp->GetMainFrame() : NULL);
    // The row is read into its own record, so if the reading fails the object keeps the values it
    // had.
    CDataAppointment stored;
    if (ReadStored(*pController, stored))
        *m_pRecord = stored;
    return TRUE;
}

BOOL COleAppointment::Remove()
{
    LOCK_OBJECT();
    CDataController* pController = CDataApplication::Controller();
    // An object that was never saved has no row to delete.
    if (m_nRecordId == 0 || pController == NULL)
        return FALSE;
    CScriptCall call;
    if (!DeleteStored(*pController))
        call.Fail(IDS_DELETE_ERROR);
    return TRUE;
}

BOOL COleAppointment::Display()
{
    LOCK_OBJECT();
    CDataController* pController = CDataApplication::Controller();
    if (pController == NULL)
        return FALSE;
    // The user's dialog asks and tells the user, whoever called.
    CMfxBoxDiversion::Shown shown;
    // The controller's exceptions end here, and the client sees FALSE. MFC exceptions are caught
    // by pointer and have to be released with Delete.
    try {
        CString strId = m_nRecordId != 0 ? StoredId(m_nRecordId) : CString();
        // bNoDialog is FALSE, so the user completes the entry. CompleteForSave is not called on
        // this path, and missing times reach the controller as they are.
        return SaveRecord(*pController, strId, FALSE, TRUE);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

void COleAppointment::ClearRecurrencePattern()
{
    LOCK_OBJECT();
    // Drops the series mark alone; the other pattern fields keep their values. At the next Save,
    // CompleteForSave sees a single appointment and sets its last day to its first.
    m_pRecord->m_bSeries = FALSE;
}
