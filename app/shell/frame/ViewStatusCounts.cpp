// Connects the views to the main window: after each reload the day, week and month views hand
// over the counts of appointments and to-dos shown in the status bar, and the month view switches
// to the day view when a day is opened; the to-do list asks for the view mode shown.
#include "CMainFrame.h"
#include "COrvexApp.h"
#include "CViewDays.h"
#include "CViewEntryList.h"
#include "CViewMonth.h"

namespace {

void ShowEntryCounts(int nAppointments, int nTodos)
{
    if (CMainFrame* pFrame = GetMainFrame()) {
        pFrame->SetAppointmentCountText(nAppointments);
        pFrame->SetTaskCountText(nTodos);
    }
}

void SelectViewMode(int nMode)
{
    if (CMainFrame* pFrame = GetMainFrame())
        pFrame->SelectViewMode(nMode);
}

int GetViewMode()
{
    CMainFrame* pFrame = GetMainFrame();
    return pFrame != NULL ? pFrame->GetViewMode() : 0;
}

struct Connect {
    Connect()
    {
        CViewDays::s_pfnShowEntryCounts = &ShowEntryCounts;
        CViewMonth::s_pfnSelectViewMode = &SelectViewMode;
        CViewEntryList::s_pfnGetViewMode = &GetViewMode;
    }
} s_connect;

} // namespace
