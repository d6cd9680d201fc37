/*
 * Answers the program's dialogs from a queue of steps prepared by the test, without showing
 * anything. Each dialog call is logged first, then NextStep takes the step due, and the step's
 * edits reach the caller's data only when its result is IDOK. A call that does not fit the script
 * fails the test and returns IDCANCEL, so the program carries on as if the user had cancelled.
 */
#include "CScriptedDialogs.h"

#include <gtest/gtest.h>

bool CScriptedDialogs::NextStep(Kind kind, Step& step)
{
    if (m_script.empty()) {
        ADD_FAILURE() << "dialog " << kind << " opened without a scripted step";
        return false;
    }
    // A step of another kind stays at the front of the queue, so it still answers when its own
    // dialog opens.
    if (m_script.front().kind != kind) {
        ADD_FAILURE() << "dialog " << kind << " opened where the script expects dialog " << m_script.front().kind;
        return false;
    }
    // The step is copied and removed before its actions run, so a dialog opened from whileShown
    // gets the following step.
    step = m_script.front();
    m_script.pop_front();
    return true;
}

int CScriptedDialogs::Entry(Kind kind, CDataAppointment& record, BOOL bNew, CStringList& users)
{
    // Logged with the subject as passed in, before editRecord can change it.
    m_calls.push_back({kind, bNew, (LPCTSTR)record.m_strSubject});
    Step step;
    if (!NextStep(kind, step))
        return IDCANCEL;
    if (step.whileShown)
        step.whileShown();
    if (step.nResult == IDOK) {
        if (step.editRecord)
            step.editRecord(record);
        // Only a new record takes the scripted users, which replace the whole list; for an
        // existing record they are ignored.
        if (bNew) {
            users.RemoveAll();
            for (const std::string& strUser : step.users)
                users.AddTail(strUser.c_str());
        }
    }
    return step.nResult;
}

int CScriptedDialogs::EditAppointment(CDataAppointment& record, BOOL bNew, CStringList& users)
{
    return Entry(appointment, record, bNew, users);
}

int CScriptedDialogs::EditTodo(CDataAppointment& record, BOOL bNew, CStringList& users)
{
    return Entry(todo, record, bNew, users);
}

// pEdit selects which edit function of the step applies to this choice type, so both filter
// dialogs share one path; an unset one leaves the choice unchanged.
template <class Choice>
int CScriptedDialogs::Filter(Kind kind, Choice& choice, std::function<void(Choice&)> Step::*pEdit)
{
    m_calls.push_back({kind, FALSE, {}});
    Step step;
    if (!NextStep(kind, step))
        return IDCANCEL;
    if (step.nResult == IDOK && step.*pEdit)
        (step.*pEdit)(choice);
    return step.nResult;
}

int CScriptedDialogs::FilterAppointments(CAppointmentFilterChoice& choice)
{
    return Filter(appointmentFilter, choice, &Step::editAppointmentFilter);
}

int CScriptedDialogs::FilterTodos(CTodoFilterChoice& choice)
{
    return Filter(todoFilter, choice, &Step::editTodoFilter);
}

int CScriptedDialogs::Delegate(CString& strUser, BOOL& bMove)
{
    m_calls.push_back({delegate, FALSE, {}});
    Step step;
    if (!NextStep(delegate, step))
        return IDCANCEL;
    if (step.whileShown)
        step.whileShown();
    if (step.nResult == IDOK) {
        strUser = step.strDelegateUser.c_str();
        bMove = step.bMove;
    }
    return step.nResult;
}

CDataMultiReminderWindow* CScriptedDialogs::MakeCollectiveReminder(HWND hNotify, HWND hParent)
{
    // Uses no scripted step; the handles kept are those of the latest request.
    ++m_nCollectiveMade;
    m_hCollectiveNotify = hNotify;
    m_hCollectiveParent = hParent;
    return new CTestMultiReminderWindow(hNotify, hParent, &m_reminderJournal, m_bCollectiveFails);
}
