/*
 * Sends one entry's card through the shared print routine as a single-entry run in mode 2000, with
 * project type 3.
 */
#include "CReportCardPrinter.h"

#include "CReportListJob.h"
#include "ReportRuns.h"
#include "ReportStrings.h"

void CReportCardPrinter::PrintCard(CDataController& controller, LPCTSTR lpszRecordId, BOOL bTodo)
{
    RunReportPrint(&controller, bTodo ? CReportListJob::kTasks : CReportListJob::kAppointments, TRUE, lpszRecordId,
                   2000, 3, bTodo ? IDS_REPORT_TASK_CARDS : IDS_REPORT_APPOINTMENT_CARDS, "PRN", AfxGetMainWnd());
}
