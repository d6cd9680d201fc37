/*
 * Turns the filter bar's chosen entries into query arguments and builds the texts of its user
 * list. The two argument functions clear every field before they look at the entry, so nothing of
 * an earlier choice lingers, and return FALSE for an unknown entry. BuildUserList marks resources
 * through ResourceText, and FilterUserOfText takes the marks off again.
 */
#include "CFilterBarChoices.h"

#include "CLinkedApplication.h"
#include "CLinkedApplicationList.h"

namespace {

const char kResourceMark = (char)174; // the registered sign

} // namespace

// Stands for a date that sets no bound.
COleDateTime CFilterBarChoices::NullDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

BOOL CFilterBarChoices::GetAppointmentArgs(int nEntry, const COleDateTime& now, AppointmentArgs& args)
{
    args.strStatus.Empty();
    args.strPrivate.Empty();
    args.strSeries.Empty();
    args.dtFrom = args.dtTo = NullDate();
    args.bNotStatus = FALSE;
    switch (nEntry) {
    case 0: // every appointment
        return TRUE;
    case 1: // today's
        // Both ends are the same moment and keep the time of day of now.
        args.dtFrom = args.dtTo = now;
        return TRUE;
    case 2: // tomorrow's
        args.dtFrom = args.dtTo = now + COleDateTimeSpan(1, 0, 0, 0);
        return TRUE;
    case 3: // active: every status but "N"
        args.strStatus = "N";
        args.bNotStatus = TRUE;
        return TRUE;
    case 4:
        args.strPrivate = "1";
        return TRUE;
    case 5:
        args.strSeries = "1";
        return TRUE;
    default:
        return FALSE;
    }
}

// Entries 1 to 4 break out to the shared tail that excludes done to-dos; 0 and the priority
// entries 5 to 7 return directly and so include them.
BOOL CFilterBarChoices::GetTaskArgs(int nEntry, const COleDateTime& now, TaskArgs& args)
{
    args.strPrioFrom.Empty();
    args.strPrioTo.Empty();
    args.strState.Empty();
    args.dtFrom = args.dtDueUntil = NullDate();
    args.bNotState = FALSE;
    switch (nEntry) {
    case 0: // every to-do
        return TRUE;
    case 1: // not done
        break;
    case 2: // due today
        args.dtDueUntil = now;
        break;
    case 3: { // due this week: until the next Sunday, today included (day of week 1 is Sunday)
        // Sunday gives 7 % 7 = 0, Monday 6, Saturday 1.
        int nDays = (8 - now.GetDayOfWeek()) % 7;
        args.dtDueUntil = now + COleDateTimeSpan(nDays, 0, 0, 0);
        break;
    }
    case 4: { // due this month: until its last day
        // No month is longer than 31 days, so the first plus 31 falls in the next month; the day
        // before that month's first is the last day sought. For February 2023: 4 March, 1 March,
        // 28 February. Using the year of next carries December over.
        COleDateTime first(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
        COleDateTime next = first + COleDateTimeSpan(31, 0, 0, 0);
        COleDateTime last = COleDateTime(next.GetYear(), next.GetMonth(), 1, 0, 0, 0) - COleDateTimeSpan(1, 0, 0, 0);
        args.dtDueUntil.SetDateTime(now.GetYear(), now.GetMonth(), last.GetDay(), now.GetHour(), now.GetMinute(),
                                    now.GetSecond());
        break;
    }
    case 5:
        args.strPrioFrom = args.strPrioTo = "1";
        return TRUE;
    case 6:
        args.strPrioFrom = args.strPrioTo = "2";
        return TRUE;
    case 7:
        args.strPrioFrom = "3";
        args.strPrioTo = "5";
        return TRUE;
    default:
        return FALSE;
    }
    // entries 1-4: every state but done
    args.strState = "E";
    args.bNotState = TRUE;
    return TRUE;
}

// An empty result means no user filter.
CString CFilterBarChoices::FilterUserOfText(const CString& strText, const CString& strAllUsers)
{
    if (strText == strAllUsers)
        return CString();
    CString strUser = strText;
    strUser.Remove('[');
    strUser.Remove(']');
    strUser.Remove(kResourceMark);
    return strUser;
}

CString CFilterBarChoices::ResourceText(const CString& strName)
{
    CString strText;
    strText.Format("[%c%s]", kResourceMark, (LPCTSTR)strName);
    return strText;
}

// Names keep the order in which they first appear; Find compares case, so spellings that differ in
// case both stay.
void CFilterBarChoices::CollectUserNames(CLinkedApplicationList& applications, CStringList& names)
{
    names.RemoveAll();
    for (POSITION pos = applications.GetHeadPosition(); pos != NULL;) {
        CLinkedApplication* pApplication = applications.GetNext(pos);
        if (pApplication == NULL)
            continue;
        for (POSITION user = pApplication->m_users.GetHeadPosition(); user != NULL;) {
            const CString& strName = pApplication->m_users.GetNext(user);
            if (!strName.IsEmpty() && names.Find(strName) == NULL)
                names.AddTail(strName);
        }
    }
}

void CFilterBarChoices::BuildUserList(BOOL bSeeOthers, const CString& strCurrent, CLinkedApplicationList& applications,
                                      const CStringList& resources, const CString& strAllUsers, CStringList& entries,
                                      int& nSelect)
{
    entries.RemoveAll();
    nSelect = 0;
    if (bSeeOthers) {
        entries.AddTail(strAllUsers);
        CStringList names;
        CollectUserNames(applications, names);
        entries.AddTail(&names);
        int nIndex = 0;
        for (POSITION pos = entries.GetHeadPosition(); pos != NULL; nIndex++) {
            // The first entry that begins with strCurrent, ignoring case, is selected; the length
            // test keeps shorter entries out. Without a match, or with an empty strCurrent, entry
            // 0 (all users) stays selected.
            const CString& strEntry = entries.GetNext(pos);
            if (!strCurrent.IsEmpty() && strEntry.GetLength() >= strCurrent.GetLength() &&
                strEntry.Left(strCurrent.GetLength()).CompareNoCase(strCurrent) == 0) {
                nSelect = nIndex;
                break;
            }
        }
    } else {
        entries.AddTail(strCurrent);
    }
    // Appended after the search, so a resource is never preselected and the index found stays
    // valid.
    for (POSITION pos = resources.GetHeadPosition(); pos != NULL;)
        entries.AddTail(ResourceText(resources.GetNext(pos)));
}
