/*
 * Runs the program's modal dialogs over the main window and carries their results back through the
 * caller's reference parameters. The two entry dialogs edit the caller's record through a pointer
 * and share RunEntryDialog, which hands back the chosen users. The filter and delegate dialogs
 * copy their members out only after IDOK; any other result becomes IDCANCEL and leaves the
 * parameters untouched. The collective reminder window is not run here: it is allocated and
 * returned, and needs SetDataController to have been called before.
 */
#include "CProgramDialogs.h"

#include "CAppointmentDialog.h"
#include "CAppointmentFilterDialog.h"
#include "CDelegateDialog.h"
#include "CMultiReminderDialog.h"
#include "CTodoDialog.h"
#include "CTodoFilterDialog.h"

namespace {

// Runs an entry dialog; after OK the users it was made for.
int RunEntryDialog(CAppointmentDialog& dialog, CStringList& users)
{
    // The code is passed on as it is, since an entry dialog can also end with its delete result;
    // the user list then stays as the caller had it.
    const int nResult = (int)dialog.DoModal();
    if (nResult == IDOK) {
        users.RemoveAll();
        // AddTail takes a non-const list pointer although it only reads the list, hence the cast.
        users.AddTail(const_cast<CStringList*>(&dialog.GetSelectedUserList()));
    }
    return nResult;
}

} // namespace

int CProgramDialogs::EditAppointment(CDataAppointment& record, BOOL bNew, CStringList& users)
{
    CAppointmentDialog dialog(&record, AfxGetMainWnd(), bNew, kAppointmentTemplate);
    return RunEntryDialog(dialog, users);
}

int CProgramDialogs::EditTodo(CDataAppointment& record, BOOL bNew, CStringList& users)
{
    // CTodoDialog is passed on as a CAppointmentDialog, so both kinds of entry return their users
    // the same way.
    CTodoDialog dialog(&record, AfxGetMainWnd(), bNew, kTodoTemplate);
    return RunEntryDialog(dialog, users);
}

int CProgramDialogs::FilterAppointments(CAppointmentFilterChoice& choice)
{
    CAppointmentFilterDialog dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return IDCANCEL;
    choice.bSubject = dialog.m_bSubject == BST_CHECKED;
    // The texts are copied whether or not their box is checked, so a filled text alone does not
    // mean that its condition was chosen.
    choice.strSubject = dialog.m_strSubject;
    choice.bPartner = dialog.m_bWith == BST_CHECKED;
    choice.strPartner = dialog.m_strWith;
    choice.bPrivateOpen = dialog.m_bPrivateAny;
    choice.bPrivate = dialog.m_nPrivate == BST_CHECKED;
    choice.bReminderOpen = dialog.m_bReminderAny;
    choice.bReminder = dialog.m_nReminder == BST_CHECKED;
    choice.bSeriesOpen = dialog.m_bSeriesAny;
    choice.bSeries = dialog.m_nSeries == BST_CHECKED;
    // "Aktiv" checked: entries not done (STATUS other than "N"); unchecked: the done ones.
    choice.bStatusOpen = dialog.m_bActiveAny;
    // The test is the reverse of the others: a box state of 1 gives FALSE and 0 gives TRUE.
    choice.bAcknowledged = dialog.m_nActive == BST_UNCHECKED;
    choice.bUserChoice = dialog.m_bUser == BST_CHECKED;
    choice.strUser = dialog.m_strUser;
    return IDOK;
}

int CProgramDialogs::FilterTodos(CTodoFilterChoice& choice)
{
    CTodoFilterDialog dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return IDCANCEL;
    choice.bSubject = dialog.m_bSubject == BST_CHECKED;
    choice.strSubject = dialog.m_strSubject;
    choice.bPartner = dialog.m_bWith == BST_CHECKED;
    choice.strPartner = dialog.m_strWith;
    choice.bPrivateOpen = dialog.m_bPrivateAny;
    choice.bPrivate = dialog.m_nPrivate == BST_CHECKED;
    choice.bReminderOpen = dialog.m_bReminderAny;
    choice.bReminder = dialog.m_nReminder == BST_CHECKED;
    choice.bPriorityRange = dialog.m_bPriority == BST_CHECKED;
    choice.strPriorityFrom = dialog.m_strPriorityFrom;
    choice.strPriorityTo = dialog.m_strPriorityTo;
    choice.bTodoState = dialog.m_bStatus == BST_CHECKED;
    choice.strTodoState = dialog.m_strStatus;
    choice.bUserChoice = dialog.m_bUser == BST_CHECKED;
    choice.strUser = dialog.m_strUser;
    return IDOK;
}

int CProgramDialogs::Delegate(CString& strUser, BOOL& bMove)
{
    CDelegateDialog dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return IDCANCEL;
    strUser = dialog.m_strTargetUser;
    bMove = dialog.m_bDeleteOriginal == BST_CHECKED;
    return IDOK;
}

// ---- the collective reminder window ----

CDataMultiReminderWindow* CProgramDialogs::MakeCollectiveReminder(HWND hNotify, HWND hParent)
{
    if (m_pController == NULL)
        return NULL;
    return new CMultiReminderDialog(CWnd::FromHandle(hNotify), CWnd::FromHandle(hParent), m_pController);
}
