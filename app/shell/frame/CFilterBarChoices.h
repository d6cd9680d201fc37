// What the filter bar's choices mean for the data controller: the arguments of its filter calls
// for each entry of the appointment list (1004) and the to-do list (1005), the filter user of an
// entry of the user list (1003), and the names that list offers.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include <afxdisp.h>

class CLinkedApplicationList;

class CFilterBarChoices {
public:
    enum {
        kAppointmentEntries = 7, // the last one opens the filter dialog
        kTaskEntries = 9,
        kAppointmentAdvanced = 6,
        kTaskAdvanced = 8,
    };

    // The arguments of CDataController::SetAppointmentFilter.
    struct AppointmentArgs {
        CString strStatus, strPrivate, strSeries;
        COleDateTime dtFrom, dtTo;
        BOOL bNotStatus;
    };
    // The arguments of CDataController::SetTaskFilter.
    struct TaskArgs {
        CString strPrioFrom, strPrioTo, strState;
        COleDateTime dtFrom, dtDueUntil;
        BOOL bNotState;
    };

    // FALSE for the advanced entry and for entries that are not there.
    static BOOL GetAppointmentArgs(int nEntry, const COleDateTime& now, AppointmentArgs& args);
    static BOOL GetTaskArgs(int nEntry, const COleDateTime& now, TaskArgs& args);

    // The filter user of an entry's text: brackets and the resource mark taken out, the entry of
    // all users (strAllUsers) the empty text.
    static CString FilterUserOfText(const CString& strText, const CString& strAllUsers);
    // A resource as the list shows it: "[®name]".
    static CString ResourceText(const CString& strName);
    // The user names of the linked applications in their order, each name once.
    static void CollectUserNames(CLinkedApplicationList& applications, CStringList& names);
    // The entries of the user list and the one to select: with bSeeOthers the entry of all users
    // and the linked applications' users, selecting the first that begins with the current user
    // (letter case aside), else entry 0; without it the current user alone. The resources follow.
    static void BuildUserList(BOOL bSeeOthers, const CString& strCurrent, CLinkedApplicationList& applications,
                              const CStringList& resources, const CString& strAllUsers, CStringList& entries,
                              int& nSelect);
    static COleDateTime NullDate();
};
