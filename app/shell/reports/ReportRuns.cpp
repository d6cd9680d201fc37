#include "ReportRuns.h"

#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CDataController.h"
#include "CReportListJob.h"
#include "CTerminTable.h"
#include "MfxFiles.h"
#include "MfxWindows.h"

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

// The keys go back where they were when a run ends, whichever way out it took: the engine's
// windows (the options, the print progress, the preview, the designer, a box of its own) may end
// leaving no window of the program active, and the keys would reach nobody. The window active
// before the run (the main window, or the entry's dialog for a card) is made active and the
// foreground window again, and given the focus when nothing in it has it.
class CKeysBack {
public:
    CKeysBack() : m_hWnd(::GetActiveWindow()) {}
    ~CKeysBack()
    {
        if (m_hWnd == NULL || !::IsWindow(m_hWnd) || !::IsWindowVisible(m_hWnd) || !::IsWindowEnabled(m_hWnd))
            return;
        if (::GetActiveWindow() != m_hWnd || ::GetForegroundWindow() != m_hWnd) {
            ::SetActiveWindow(m_hWnd);
            MfxForceForegroundWindow(CWnd::FromHandle(m_hWnd));
        }
        const HWND hFocus = ::GetFocus();
        if (hFocus == NULL || (hFocus != m_hWnd && !::IsChild(m_hWnd, hFocus)))
            ::SetFocus(m_hWnd);
    }
    CKeysBack(const CKeysBack&) = delete;
    CKeysBack& operator=(const CKeysBack&) = delete;

private:
    HWND m_hWnd;
};

} // namespace

int RunReportPrint(CDataController* pController, int nKind, BOOL bSingle, LPCTSTR lpszRecordId, int nMode, int nType,
                   UINT nTitle, LPCTSTR lpszMedium, CWnd* pParent)
{
    CKeysBack keys;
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
    CKeysBack keys;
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
