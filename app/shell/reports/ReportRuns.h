// One print or design run of the schedule data's report job from start to end, as the output,
// design and card commands make it: the job is made, run once and destroyed. The project file
// offered first is the setting "DefPrnPath"; a file the user chose becomes that setting.
#pragma once

#include <afxwin.h>

class CDataController;

// A print run (printer, preview or export file, chosen in the engine's options dialog where
// lpszMedium is preselected). nKind: CReportListJob kind; bSingle with lpszRecordId: one entry.
// nMode 1 list, 2000 card; nType 2 list, 3 card. The run's result (0, -99 or an engine code).
// The caller holds the controller's busy counter.
int RunReportPrint(CDataController* pController, int nKind, BOOL bSingle, LPCTSTR lpszRecordId, int nMode, int nType,
                   UINT nTitle, LPCTSTR lpszMedium, CWnd* pParent);
// A design run in the engine's layout designer; opens also when the filtered list is empty.
int RunReportDesign(CDataController* pController, int nKind, int nMode, int nTypeFlags, UINT nTitle, CWnd* pParent);
// Whether the repair commands ("&Reindex", reorganisation) can run: the controller's appointment
// table is open (during maintenance, or when the data directory could not be opened, it is not).
BOOL RepairCommandsEnabled(CDataController* pController);
