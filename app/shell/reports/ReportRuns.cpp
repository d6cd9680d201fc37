#include "ReportRuns.h"

#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CDataController.h"
#include "CReportListJob.h"
#include "CTerminTable.h"
#include "MfxFiles.h"

namespace {

CAppSettings* Settings()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? pApp->GetSettings() : NULL;
}

// The project offered first: the last one chosen ("DefPrnPath"); before any, OX's data folder,
// where the engine proposes a new project of the report's kind ("Terminliste.ltd", ...). Never a
// bare name: that would be the current directory's, the folder of whatever file dialog ran last.
CString DefaultProject(CDataController* pController)
{
    CAppSettings* pSettings = Settings();
    const CString strChosen = pSettings != NULL ? pSettings->m_strDefPrnPath : CString();
    if (!strChosen.IsEmpty())
        return strChosen;
    return pController != NULL ? pController->GetDatabaseDirectory() : CString();
}

// The setting changes only when the user chose a file.
void KeepProject(const CString& strOffered, const CString& strChosen)
{
    CAppSettings* pSettings = Settings();
    if (pSettings != NULL && !strChosen.IsEmpty() && strChosen != strOffered)
        pSettings->m_strDefPrnPath = strChosen;
}

CString Title(UINT nTitle)
{
    CString strTitle;
    strTitle.LoadString(nTitle);
    return strTitle;
}

} // namespace

int RunReportPrint(CDataController* pController, int nKind, BOOL bSingle, LPCTSTR lpszRecordId, int nMode, int nType,
                   UINT nTitle, LPCTSTR lpszMedium, CWnd* pParent)
{
    CReportListJob job(pController, nKind, bSingle, lpszRecordId, FALSE);
    CString strPreview;
    MfxGetTempPath(strPreview);
    const CString strOffered = DefaultProject(pController);
    CString strProject = strOffered;
    const int nResult = job.Print(nMode, nType, strProject, TRUE, 0x800, 0, pParent, Title(nTitle), TRUE,
                                  lpszMedium != NULL ? lpszMedium : "", strPreview);
    KeepProject(strOffered, strProject);
    return nResult;
}

int RunReportDesign(CDataController* pController, int nKind, int nMode, int nTypeFlags, UINT nTitle, CWnd* pParent)
{
    CReportListJob job(pController, nKind, FALSE, "", TRUE);
    const CString strOffered = DefaultProject(pController);
    CString strProject = strOffered;
    const int nResult = job.Design(nMode, pParent, Title(nTitle), nTypeFlags, strProject, TRUE);
    KeepProject(strOffered, strProject);
    return nResult;
}

BOOL RepairCommandsEnabled(CDataController* pController)
{
    CTerminTable* pTable = pController != NULL ? pController->GetAppointmentTable() : NULL;
    return pTable != NULL && pTable->IsOpen();
}
