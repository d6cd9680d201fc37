// Connects the day and week view to the main window's status bar: after each reload the view
// hands over the counts of appointments and to-dos shown there.
#include "CMainFrame.h"
#include "COrvexApp.h"
#include "CViewDays.h"

namespace {

void ShowEntryCounts(int nAppointments, int nTodos)
{
    if (CMainFrame* pFrame = GetMainFrame()) {
        pFrame->SetAppointmentCountText(nAppointments);
        pFrame->SetTaskCountText(nTodos);
    }
}

struct Connect {
    Connect() { CViewDays::s_pfnShowEntryCounts = &ShowEntryCounts; }
} s_connect;

} // namespace
