// The main frame's output commands (lists and index cards to the printer, a preview or an HTML,
// RTF or PDF file), its layout design commands and its repair commands.
#include "CMainFrame.h"

#include "CControllerBusyGuard.h"
#include "CDataController.h"
#include "COrvexApp.h"
#include "CReportListJob.h"
#include "ReportRuns.h"
#include "ReportStrings.h"
#include "ShellResource.h"

namespace {

// One row ties a command id to the arguments OnReportOutput hands to RunReportPrint, so a further
// output needs a row here and no new branch in the handler.
struct OutputCommand {
    UINT nId;
    int nKind;
    // In the rows below, mode 1 goes with type 2 for the lists and mode 2000 with type 3 for the
    // index cards; change the two together.
    int nMode;
    int nType;
    UINT nTitle;
    const char* pszMedium;
};

const int kAppointments = CReportListJob::kAppointments;
const int kTasks = CReportListJob::kTasks;

// The ids are neither contiguous nor in order (32799 stands before 32798, and 32842 is followed by
// 32844), so a row is found by comparing ids, not by an offset from the first. Each id may stand
// here once, as the first match ends the search.
const OutputCommand kOutputs[] = {
    {32794, kAppointments, 1, 2, IDS_REPORT_APPOINTMENT_LIST, "PRN"},
    {32795, kAppointments, 1, 2, IDS_REPORT_APPOINTMENT_LIST, "PRV"},
    {32796, kAppointments, 1, 2, IDS_REPORT_APPOINTMENT_LIST, "HTML"},
    {32797, kAppointments, 1, 2, IDS_REPORT_APPOINTMENT_LIST, "RTF"},
    {32823, kAppointments, 1, 2, IDS_REPORT_APPOINTMENT_LIST, "PDF"},
    {32799, kTasks, 1, 2, IDS_REPORT_TASK_LIST, "PRN"},
    {32798, kTasks, 1, 2, IDS_REPORT_TASK_LIST, "PRV"},
    {32800, kTasks, 1, 2, IDS_REPORT_TASK_LIST, "HTML"},
    {32801, kTasks, 1, 2, IDS_REPORT_TASK_LIST, "RTF"},
    {32824, kTasks, 1, 2, IDS_REPORT_TASK_LIST, "PDF"},
    {32834, kAppointments, 2000, 3, IDS_REPORT_APPOINTMENT_CARDS, "PRN"},
    {32835, kAppointments, 2000, 3, IDS_REPORT_APPOINTMENT_CARDS, "PRV"},
    {32836, kAppointments, 2000, 3, IDS_REPORT_APPOINTMENT_CARDS, "HTML"},
    {32837, kAppointments, 2000, 3, IDS_REPORT_APPOINTMENT_CARDS, "RTF"},
    {32838, kAppointments, 2000, 3, IDS_REPORT_APPOINTMENT_CARDS, "PDF"},
    {32839, kTasks, 2000, 3, IDS_REPORT_TASK_CARDS, "PRN"},
    {32840, kTasks, 2000, 3, IDS_REPORT_TASK_CARDS, "PRV"},
    {32841, kTasks, 2000, 3, IDS_REPORT_TASK_CARDS, "HTML"},
    {32842, kTasks, 2000, 3, IDS_REPORT_TASK_CARDS, "RTF"},
    {32844, kTasks, 2000, 3, IDS_REPORT_TASK_CARDS, "PDF"},
};

struct DesignCommand {
    UINT nId;
    int nKind;
    int nMode;
    // The low digit matches the nType of the output rows: 0x8002 is 0x8000 with 2 for a list,
    // 0x8003 is 0x8000 with 3 for a card.
    int nTypeFlags;
    UINT nTitle;
};

const DesignCommand kDesigns[] = {
    {32802, kAppointments, 1, 0x8002, IDS_REPORT_DESIGN_APPOINTMENT_LIST},
    {32803, kTasks, 1, 0x8002, IDS_REPORT_DESIGN_TASK_LIST},
    {32831, kAppointments, 2000, 0x8003, IDS_REPORT_DESIGN_APPOINTMENT_CARD},
    {32832, kTasks, 2000, 0x8003, IDS_REPORT_DESIGN_TASK_CARD},
};

} // namespace

// Command 32836, for example, finds the row with kAppointments, mode 2000, type 3 and "HTML", and
// so writes the appointment cards as HTML. An id without a row does nothing.
void CMainFrame::OnReportOutput(UINT nID)
{
    for (const OutputCommand& command : kOutputs) {
        if (command.nId != nID)
            continue;
        CDataController* pController = theApp.GetDataController();
        // This has to come before the wait and the guard, which both dereference the pointer.
        if (pController == NULL)
            return;
        // The update thread leaves the filtered lists alone while the job walks them; the counter
        // goes down on every way out (no entries, no engine, cancel, a failed read, an exception).
        pController->WaitIdleEnterBusy();
        // Declared after the busy state is entered and named, so that it lives until
        // RunReportPrint has returned; an unnamed temporary would end on this line.
        CControllerBusyGuard busy(*pController);
        RunReportPrint(pController, command.nKind, FALSE, "", command.nMode, command.nType, command.nTitle,
                       command.pszMedium, this);
        return;
    }
}

// Searches its own table as OnReportOutput does: 32831 opens the design of the appointment card
// with mode 2000 and flags 0x8003.
void CMainFrame::OnReportDesign(UINT nID)
{
    for (const DesignCommand& command : kDesigns)
        if (command.nId == nID) {
            RunReportDesign(theApp.GetDataController(), command.nKind, command.nMode, command.nTypeFlags,
                            command.nTitle, this);
            return;
        }
}

void CMainFrame::OnUpdatePrintCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(theApp.GetDataController() != NULL); }

void CMainFrame::OnReindex()
{
    if (CDataController* pController = theApp.GetDataController())
        pController->Reindex();
}

// The condition is left to RepairCommandsEnabled, which is also asked while there is no controller
// and then receives NULL.
void CMainFrame::OnUpdateRepairCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(RepairCommandsEnabled(theApp.GetDataController()));
}
