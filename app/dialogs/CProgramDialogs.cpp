#include "CProgramDialogs.h"

#include "CAppointmentDialog.h"
#include "CMultiReminderDialog.h"
#include "CTodoDialog.h"

namespace {

// Runs an entry dialog; after OK the users it was made for.
int RunEntryDialog(CAppointmentDialog& dialog, CStringList& users)
{
    const int nResult = (int)dialog.DoModal();
    if (nResult == IDOK) {
        users.RemoveAll();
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
    CTodoDialog dialog(&record, AfxGetMainWnd(), bNew, kTodoTemplate);
    return RunEntryDialog(dialog, users);
}

int CProgramDialogs::FilterAppointments(CAppointmentFilterChoice&) { return IDCANCEL; }

int CProgramDialogs::FilterTodos(CTodoFilterChoice&) { return IDCANCEL; }

int CProgramDialogs::Delegate(CString&, BOOL&) { return IDCANCEL; }

// ---- the collective reminder window ----

CDataMultiReminderWindow* CProgramDialogs::MakeCollectiveReminder(HWND hNotify, HWND hParent)
{
    if (m_pController == NULL)
        return NULL;
    return new CMultiReminderDialog(CWnd::FromHandle(hNotify), CWnd::FromHandle(hParent), m_pController);
}
