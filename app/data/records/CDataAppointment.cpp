/*
 * Builds, copies, compares, merges and archives a whole schedule entry, leaving the recurrence
 * pattern and the action to their own classes. A new entry gets its user from the application
 * object, unless it is built with NoDefaultUser. Store and Load must name the members in the same
 * order, since the image holds no member names. A new member has to be added by hand to
 * CopyMembers and, where it applies, to the comparison, the list in TakeChanges and both archive
 * methods.
 */
#include "CDataAppointment.h"

#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CDataUserSource.h"

IMPLEMENT_SERIAL(CDataAppointment, CDataImage, 1)

namespace {

// A default COleDateTime is a valid date (30 December 1899, midnight), so the status must be set
// to null for the date to count as absent.
COleDateTime NullDate()
{
    COleDateTime dt;
    dt.SetStatus(COleDateTime::null);
    return dt;
}

// The user of a new entry.
CString DefaultUser()
{
    CDataApplication* pApp = CDataApplication::Get();
    CDataUserSource* pUsers = pApp != NULL ? pApp->GetUserSource() : NULL;
    if (pUsers == NULL)
        return CString();
    // Without a settings object the setting counts as off, and the current user is taken.
    CAppSettings* pSettings = pApp->GetSettings();
    CString strUser;
    if (pSettings != NULL && pSettings->m_bMarkFilterUser)
        strUser = pUsers->GetFilterUser();
    if (strUser.IsEmpty())
        strUser = pUsers->GetCurrentUser();
    return strUser;
}

} // namespace

// m_pattern and m_action are not listed, so they start from their own constructors' defaults, the
// pattern for instance with a start and end time of -1.
CDataAppointment::CDataAppointment()
    : m_nVersion(1), m_bPrivate(FALSE), m_bRemind(FALSE), m_nRemindSpan(0), m_bSeries(FALSE), m_nDbRecId(0),
      m_bTodo(FALSE), m_nPercentDone(0), m_strUser(DefaultUser()), m_dtCreated(NullDate()), m_dtChanged(NullDate()),
      m_dtNextOccurrence(NullDate())
{
}

CDataAppointment::CDataAppointment(NoDefaultUser)
    : m_nVersion(1), m_bPrivate(FALSE), m_bRemind(FALSE), m_nRemindSpan(0), m_bSeries(FALSE), m_nDbRecId(0),
      m_bTodo(FALSE), m_nPercentDone(0), m_dtCreated(NullDate()), m_dtChanged(NullDate()),
      m_dtNextOccurrence(NullDate())
{
}

// Pattern and action are copy-constructed here, which brings their versions along; CopyMembers
// does not touch these two members, so each caller has to copy them itself.
CDataAppointment::CDataAppointment(const CDataAppointment& other)
    : CDataImage(), m_nVersion(other.m_nVersion), m_pattern(other.m_pattern), m_action(other.m_action)
{
    CopyMembers(other);
}

CDataAppointment& CDataAppointment::operator=(const CDataAppointment& other)
{
    if (this != &other) {
        // Assigning the pattern and the action keeps the versions these two already have, just as
        // this record keeps its own.
        m_pattern = other.m_pattern;
        m_action = other.m_action;
        CopyMembers(other);
    }
    return *this;
}

CDataAppointment::~CDataAppointment() {}

void CDataAppointment::CopyMembers(const CDataAppointment& other)
{
    m_strRecordId = other.m_strRecordId;
    m_strSubject = other.m_strSubject;
    m_strParticipants = other.m_strParticipants;
    m_strPlace = other.m_strPlace;
    m_strNotes = other.m_strNotes;
    m_bPrivate = other.m_bPrivate;
    m_bRemind = other.m_bRemind;
    m_nRemindSpan = other.m_nRemindSpan;
    m_bSeries = other.m_bSeries;
    m_strAppId = other.m_strAppId;
    m_strDbPath = other.m_strDbPath;
    m_nDbRecId = other.m_nDbRecId;
    m_bTodo = other.m_bTodo;
    m_strPriority = other.m_strPriority;
    m_nPercentDone = other.m_nPercentDone;
    m_strTodoState = other.m_strTodoState;
    m_strUser = other.m_strUser;
    m_strCreatedBy = other.m_strCreatedBy;
    m_strChangedBy = other.m_strChangedBy;
    m_dtCreated = other.m_dtCreated;
    m_dtChanged = other.m_dtChanged;
    m_dtNextOccurrence = other.m_dtNextOccurrence;
    m_strStatus = other.m_strStatus;
    m_strMovedRecordId = other.m_strMovedRecordId;
    // This copies the pointer, so both records refer to the same unchangeable entry as read.
    m_pAsRead = other.m_pAsRead;
    m_strReadFootprint = other.m_strReadFootprint;
    m_strExchange = other.m_strExchange;
}

namespace {

// One member of a three-way save: whether mine changed it, and whether that collides with a change
// of the current row (another value than mine).
template <class T> struct CMemberChange {
    // Written with == alone, so a member's type needs no operator != of its own.
    static bool Changed(const T& base, const T& mine) { return !(mine == base); }
    static bool Collides(const T& base, const T& mine, const T& current)
    {
        // With base 10 and mine 20, a current value of 30 collides; 10 (unchanged here) and 20
        // (the same change made twice) do not. If mine is still 10, nothing collides and the
        // current value stays.
        return Changed(base, mine) && !(current == base) && !(current == mine);
    }
};

} // namespace

// Works in two passes over one member list: the first only looks for collisions, the second takes
// the values. A single pass could return false with some members already replaced. The pattern and
// the action are each merged as one value, so two different changes inside the same pattern
// collide even when they touch different fields of it.
bool CDataAppointment::TakeChanges(const CDataAppointment& base, const CDataAppointment& mine)
{
    // Every member a user or an operation changes; the change stamp is handled below.
#define OX_APPOINTMENT_MEMBERS(X)                                                                                    \
    X(m_strSubject) X(m_strParticipants) X(m_strPlace) X(m_strNotes) X(m_bPrivate) X(m_bRemind) X(m_nRemindSpan)  \
        X(m_bSeries) X(m_pattern) X(m_strAppId) X(m_strDbPath) X(m_nDbRecId) X(m_bTodo) X(m_strPriority)          \
            X(m_nPercentDone) X(m_strTodoState) X(m_action) X(m_strUser) X(m_strCreatedBy) X(m_dtCreated)         \
                X(m_dtNextOccurrence) X(m_strStatus) X(m_strMovedRecordId) X(m_strExchange)
// The bare member name is this record's, the current row; the return leaves TakeChanges itself.
#define OX_COLLIDES(member)                                                                                          \
    if (CMemberChange<decltype(member)>::Collides(base.member, mine.member, member))                                \
        return false;
#define OX_TAKE(member)                                                                                              \
    if (CMemberChange<decltype(member)>::Changed(base.member, mine.member))                                         \
        member = mine.member;
    OX_APPOINTMENT_MEMBERS(OX_COLLIDES)
    OX_APPOINTMENT_MEMBERS(OX_TAKE)
    OX_TAKE(m_strChangedBy)
    OX_TAKE(m_dtChanged)
#undef OX_TAKE
#undef OX_COLLIDES
#undef OX_APPOINTMENT_MEMBERS
    return true;
}

bool CDataAppointment::operator==(const CDataAppointment& other) const
{
    return m_nVersion == other.m_nVersion && m_strRecordId == other.m_strRecordId &&
           m_strSubject == other.m_strSubject && m_strParticipants == other.m_strParticipants &&
           m_strPlace == other.m_strPlace && m_strNotes == other.m_strNotes && m_bPrivate == other.m_bPrivate &&
           m_bRemind == other.m_bRemind && m_nRemindSpan == other.m_nRemindSpan && m_bSeries == other.m_bSeries &&
           m_pattern == other.m_pattern && m_strAppId == other.m_strAppId && m_strDbPath == other.m_strDbPath &&
           m_nDbRecId == other.m_nDbRecId && m_bTodo == other.m_bTodo && m_strPriority == other.m_strPriority &&
           m_nPercentDone == other.m_nPercentDone && m_strTodoState == other.m_strTodoState &&
           m_action == other.m_action && m_strUser == other.m_strUser && m_strCreatedBy == other.m_strCreatedBy &&
           m_strChangedBy == other.m_strChangedBy && m_dtCreated == other.m_dtCreated &&
           m_dtChanged == other.m_dtChanged && m_dtNextOccurrence == other.m_dtNextOccurrence &&
           m_strStatus == other.m_strStatus && m_strMovedRecordId == other.m_strMovedRecordId;
}

// A single entry with status "D" is no longer active, while a series with "D" still is; any other
// status except "C" switches the reminder off, even when m_bRemind is set.
BOOL CDataAppointment::HasActiveReminder() const
{
    if (!m_bRemind && m_action.m_strName.IsEmpty())
        return FALSE;
    return m_strStatus.IsEmpty() || m_strStatus == "C" || (m_bSeries && m_strStatus == "D");
}

BOOL CDataAppointment::HasSameDue(const CDataAppointment& other) const
{
    if (m_bTodo != other.m_bTodo || m_bSeries != other.m_bSeries || m_nRemindSpan != other.m_nRemindSpan ||
        m_pattern.m_nStartTime != other.m_pattern.m_nStartTime)
        return FALSE;
    // For single entries only one day counts: two to-dos that start on different days but end on
    // the same one are due alike, while two such appointments are not.
    if (!m_bSeries)
        return m_bTodo ? m_pattern.m_nPatternEnd == other.m_pattern.m_nPatternEnd
                       : m_pattern.m_nPatternStart == other.m_pattern.m_nPatternStart;
    // HasSameDays ignores the start time as well as the end time, which is why the start time is
    // compared above.
    return m_pattern.HasSameDays(other.m_pattern);
}

// Pattern and action are written through Store rather than WriteTo: WriteTo would swallow an
// archive exception and the rest of the image would be written after a gap. The flags are cast to
// LONG to fix their width at 4 bytes.
void CDataAppointment::Store(CArchive& ar)
{
    m_nVersion = 1;
    ar << m_nVersion << m_strRecordId << m_strSubject << m_strParticipants << m_strPlace << m_strNotes;
    ar << (LONG)m_bPrivate << (LONG)m_bRemind << m_nRemindSpan << (LONG)m_bSeries;
    m_pattern.Store(ar);
    ar << m_strAppId << m_strDbPath << m_nDbRecId;
    ar << m_strUser;
    m_action.Store(ar);
    ar << (LONG)m_bTodo << m_strPriority << m_nPercentDone << m_strTodoState;
    ar << m_strCreatedBy << m_strChangedBy;
    ar << m_dtCreated << m_dtChanged;
    ar << m_strMovedRecordId << m_strStatus;
    ar << m_dtNextOccurrence;
}

// Fills the members directly, in the order of Store. An exception part way leaves those already
// read with their new values and the rest with their old ones, so load into a fresh object when
// the old content matters.
void CDataAppointment::Load(CArchive& ar)
{
    ar >> m_nVersion >> m_strRecordId >> m_strSubject >> m_strParticipants >> m_strPlace >> m_strNotes;
    ar >> m_bPrivate >> m_bRemind >> m_nRemindSpan >> m_bSeries;
    m_pattern.Load(ar);
    ar >> m_strAppId >> m_strDbPath >> m_nDbRecId;
    ar >> m_strUser;
    m_action.Load(ar);
    ar >> m_bTodo >> m_strPriority >> m_nPercentDone >> m_strTodoState;
    ar >> m_strCreatedBy >> m_strChangedBy;
    ar >> m_dtCreated >> m_dtChanged;
    ar >> m_strMovedRecordId >> m_strStatus;
    ar >> m_dtNextOccurrence;
}
