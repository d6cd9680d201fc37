// The dialogs the data controller opens, as the program's dialogs provide them. The application
// object hands one of these out (CDataApplication::GetDialogs).
#pragma once

#include "CDataDialogs.h"

class CDataController;

class CProgramDialogs : public CDataDialogs {
public:
    // The appointment dialog over the record, with the main window as parent.
    int EditAppointment(CDataAppointment& record, BOOL bNew, CStringList& users) override;
    int EditTodo(CDataAppointment& record, BOOL bNew, CStringList& users) override;
    int FilterAppointments(CAppointmentFilterChoice& choice) override;
    int FilterTodos(CTodoFilterChoice& choice) override;
    int Delegate(CString& strUser, BOOL& bMove) override;

    // ---- the collective reminder window ----
    // The data controller whose reminder-window map the collective reminder window lists.
    void SetDataController(CDataController* pController) { m_pController = pController; }
    // A CMultiReminderDialog (not created yet); NULL without a data controller.
    CDataMultiReminderWindow* MakeCollectiveReminder(HWND hNotify, HWND hParent) override;

private:
    CDataController* m_pController = NULL;
};
