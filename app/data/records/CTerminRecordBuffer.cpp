/*
 * Converts between a schedule row, held as field texts, and an appointment in memory. Reading goes
 * through ReadValue, which resolves field names to positions once per layout; writing sets the
 * fields by name. Both directions share the text forms, "1" or empty for a flag and day.month.year
 * for a date. PutAppointment skips some fields under certain conditions, so what the buffer held
 * before the call can remain in the result.
 */
#include "CTerminRecordBuffer.h"

#include <afxdisp.h>
#include <stdlib.h>

#include "CDataAppointment.h"
#include "CDateValue.h"

namespace {

// The date format of the table's date fields as the buffer holds them.
const char kDateFormat[] = "%d.%m.%Y";
// The field lengths passed to the image texts (not applied).
const int kTerminLength = 180;
const int kActionLength = 64000;

// A creation or change date: empty is no date (null), otherwise the date of the text, which may be
// invalid.
COleDateTime StampDate(const CString& strText)
{
    COleDateTime dt;
    if (strText.IsEmpty())
        dt.SetStatus(COleDateTime::null);
    else
        dt = CDateValue(CDateValue::kDayMonthYear4, strText);
    return dt;
}

// MFC formats an invalid date as an error text, so creation, change and next occurrence dates are
// tested for valid status before they come here.
CString DateText(const COleDateTime& dt) { return dt.Format(kDateFormat); }

// The width in the format counts the sign: with "%04ld" a start at minute 540 becomes "0540", and
// -1, no time, becomes "-001".
CString Number(LPCTSTR lpszFormat, long nValue)
{
    CString strText;
    strText.Format(lpszFormat, nValue);
    return strText;
}

} // namespace

// The names of CTerminRecordBuffer::ReadField's fields, in its order.
const char* const kReadNames[] = {"RECORDID", "BETREFF",  "WITH",     "ORT",     "NOTIZEN",   "SERIE",     "PRIVAT",
                                  "REMIND",   "TYPE",     "PRIO",     "PERCDONE", "TODOSTAT", "TERMIN",    "T_REMSPAN",
                                  "APP_ID",   "DB_PATH",  "DB_RECID", "APP_DAT1", "USER",      "L_USER",    "ERF_USER",
                                  "L_DAT",    "ERF_DAT",  "D_NEXT_OC", "MOVERECID", "STATUS",  "APP_DAT2",  "FOOTPRINT"};

CTerminRecordBuffer::CTerminRecordBuffer(CDbTable* pTable) : CDbRecordBuffer(pTable) {}

const CString& CTerminRecordBuffer::ReadValue(ReadField field)
{
    // Only the count is checked. A name placed differently from its enum value still compiles and
    // puts one field's text into another member.
    static_assert(sizeof kReadNames / sizeof kReadNames[0] == readFieldCount, "a name for every field read");
    // A different layout number makes the kept positions stale, so all of them are looked up again
    // before one is used.
    if (m_nReadLayout != m_fields.GetLayout()) {
        for (int i = 0; i < readFieldCount; ++i)
            m_readAt[i] = m_fields.Find(kReadNames[i]);
        m_nReadLayout = m_fields.GetLayout();
    }
    return FieldAt(m_readAt[field]);
}

CTerminRecordBuffer::~CTerminRecordBuffer() {}

// When both are used, this must follow PutAppointment, which overwrites the two fields with the
// appointment's own change user and date if those are set.
void CTerminRecordBuffer::StampChange(LPCTSTR lpszUser)
{
    SetFieldValue("L_USER", lpszUser);
    SetFieldValue("L_DAT", COleDateTime::GetCurrentTime().Format(kDateFormat));
}

void CTerminRecordBuffer::GetAppointment(CDataAppointment& a, BOOL bKeepAsRead)
{
    a.m_strRecordId = ReadValue(readRecordId);
    a.m_strSubject = ReadValue(readSubject);
    a.m_strParticipants = ReadValue(readWith);
    a.m_strPlace = ReadValue(readPlace);
    a.m_strNotes = ReadValue(readNotes);
    a.m_bSeries = ReadValue(readSeries) == "1";
    a.m_bPrivate = ReadValue(readPrivate) == "1";
    a.m_bRemind = ReadValue(readRemind) == "1";
    a.m_bTodo = ReadValue(readType) == "TD";
    a.m_strPriority = ReadValue(readPriority);
    // atol turns "050" into 50 and an empty field into 0.
    a.m_nPercentDone = atol(ReadValue(readPercentDone));
    a.m_strTodoState = ReadValue(readTodoState);
    // An image that does not decode leaves nothing half read: the pattern is the default one.
    if (a.m_pattern.FromText(ReadValue(readPattern)) != 0)
        a.m_pattern = CDataSerienTermin();
    a.m_nRemindSpan = atol(ReadValue(readRemindSpan));
    a.m_strAppId = ReadValue(readAppId);
    a.m_strDbPath = ReadValue(readDbPath);
    a.m_nDbRecId = atol(ReadValue(readDbRecId));
    const CString& strAction = ReadValue(readAction);
    if (!strAction.IsEmpty())
        a.m_action.FromText(strAction);
    a.m_strUser = ReadValue(readUser);
    a.m_strChangedBy = ReadValue(readChangedBy);
    a.m_strCreatedBy = ReadValue(readCreatedBy);
    a.m_dtChanged = StampDate(ReadValue(readChanged));
    a.m_dtCreated = StampDate(ReadValue(readCreated));
    const CString& strNext = ReadValue(readNextOccurrence);
    // An empty field leaves the member untouched, so an appointment object that is filled twice
    // keeps its earlier date.
    if (!strNext.IsEmpty()) {
        a.m_dtNextOccurrence = CDateValue(CDateValue::kDayMonthYear4, strNext);
        if (a.m_dtNextOccurrence.GetStatus() != COleDateTime::valid) {
            a.m_dtNextOccurrence = COleDateTime::GetCurrentTime();
            a.m_dtNextOccurrence.SetStatus(COleDateTime::null);
        }
    }
    a.m_strMovedRecordId = ReadValue(readMovedRecordId);
    // Exactly "0" is matched; a padded zero would stay as an id.
    if (a.m_strMovedRecordId == "0")
        a.m_strMovedRecordId.Empty();
    a.m_strStatus = ReadValue(readStatus);
    a.m_strExchange = ReadValue(readExchange);
    // What the record was read as: a later save without a dialog writes back only what changed.
    a.m_strReadFootprint = ReadValue(readFootprint);
    // Dropped before the copy is made, so that the snapshot does not carry an older snapshot
    // inside it. The copy comes last because it has to hold every value read above.
    a.m_pAsRead.reset();
    if (bKeepAsRead)
        a.m_pAsRead = std::make_shared<const CDataAppointment>(a);
}

void CTerminRecordBuffer::PutAppointment(CDataAppointment& a)
{
    static const char* const kSeriesTypes[] = {"AD", "AW", "AM", "AY"};

    SetFieldValue("BETREFF", a.m_strSubject);
    SetFieldValue("WITH", a.m_strParticipants);
    SetFieldValue("ORT", a.m_strPlace);
    SetFieldValue("NOTIZEN", a.m_strNotes);
    SetFieldValue("SERIE", a.m_bSeries ? "1" : "");
    SetFieldValue("PRIVAT", a.m_bPrivate ? "1" : "");
    SetFieldValue("REMIND", a.m_bRemind ? "1" : "");
    if (a.m_bTodo) {
        SetFieldValue("TYPE", "TD");
        SetFieldValue("PRIO", a.m_strPriority);
        SetFieldValue("PERCDONE", Number("%03ld", a.m_nPercentDone));
        SetFieldValue("TODOSTAT", a.m_strTodoState);
    } else {
        LONG nType = a.m_pattern.m_nType;
        // The check guards the array index. A series with a type outside 0 to 3 leaves TYPE as the
        // buffer held it.
        if (nType >= 0 && nType <= 3)
            SetFieldValue("TYPE", kSeriesTypes[nType]);
        // Overrides the code set just above: a single appointment with the default pattern type 0
        // would otherwise be stored as "AD".
        if (!a.m_bSeries)
            SetFieldValue("TYPE", "AF");
    }

    CString strText;
    a.m_pattern.ToText(strText, kTerminLength);
    SetFieldValue("TERMIN", strText);
    // The key order and the filters work on these columns and not on the image in TERMIN, so both
    // have to come from the same pattern.
    SetFieldValue("T_BEGIN", Number("%04ld", a.m_pattern.m_nStartTime));
    SetFieldValue("T_END", Number("%04ld", a.m_pattern.m_nEndTime));
    SetFieldValue("T_REMSPAN", Number("%07ld", a.m_nRemindSpan));
    SetFieldValue("D_FIRST_OC", DateText(CDateValue(a.m_pattern.m_nPatternStart, 0)));
    SetFieldValue("D_LAST_OC", DateText(CDateValue(a.m_pattern.m_nPatternEnd, 0)));

    a.m_action.ToText(strText, kActionLength);
    SetFieldValue("APP_DAT1", strText);
    SetFieldValue("APP_ID", a.m_strAppId);
    SetFieldValue("DB_RECID", Number("%010ld", a.m_nDbRecId));
    SetFieldValue("DB_PATH", a.m_strDbPath);
    SetFieldValue("USER", a.m_strUser);
    // An unset user or date leaves the buffer's value in place, so a stamp already in the row
    // survives.
    if (!a.m_strChangedBy.IsEmpty())
        SetFieldValue("L_USER", a.m_strChangedBy);
    if (!a.m_strCreatedBy.IsEmpty())
        SetFieldValue("ERF_USER", a.m_strCreatedBy);
    if (a.m_dtChanged.GetStatus() == COleDateTime::valid)
        SetFieldValue("L_DAT", DateText(a.m_dtChanged));
    if (a.m_dtCreated.GetStatus() == COleDateTime::valid)
        SetFieldValue("ERF_DAT", DateText(a.m_dtCreated));
    // Unlike the stamps above, a date that is not valid is written as empty, which clears an
    // earlier next occurrence from the row.
    SetFieldValue("D_NEXT_OC", a.m_dtNextOccurrence.GetStatus() == COleDateTime::valid
                                   ? DateText(a.m_dtNextOccurrence)
                                   : CString());
    SetFieldValue("MOVERECID", a.m_strMovedRecordId);
    SetFieldValue("STATUS", a.m_strStatus);
    SetFieldValue("APP_DAT2", a.m_strExchange);
}
