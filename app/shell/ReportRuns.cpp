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

CString DefaultProject()
{
    CAppSettings* pSettings = Settings();
    return pSettings != NULL ? pSettings->m_strDefPrnPath : CString();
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

// The report engine's windows (the file selection, the options, the preview, the designer) take
// the activation, and the last of them may leave it nowhere when it goes: once the run has ended,
// the window the command came from (the main window, a dialog) is active again, in front, with the
// focus where it was (in the main window's view), so that its keys and menu keys work at once.
class CReturnAfterRun {
public:
    explicit CReturnAfterRun(CWnd* pParent)
        : m_hActive(::GetActiveWindow()), m_hFocus(::GetFocus()),
          m_hParent(pParent != NULL ? ::GetAncestor(pParent->GetSafeHwnd(), GA_ROOT) : NULL)
    {
    }
    ~CReturnAfterRun()
    {
        HWND hReturn = Usable(m_hActive) ? m_hActive : Usable(m_hParent) ? m_hParent : NULL;
        if (hReturn == NULL)
            return;
        if (::GetForegroundWindow() != hReturn)
            MfxForceForegroundWindow(CWnd::FromHandle(hReturn));
        if (::GetActiveWindow() != hReturn)
            ::SetActiveWindow(hReturn);
        if (m_hFocus != NULL && ::IsWindow(m_hFocus) && ::IsWindowVisible(m_hFocus) &&
            ::GetAncestor(m_hFocus, GA_ROOT) == hReturn)
            ::SetFocus(m_hFocus);
        else if (::GetFocus() == NULL || ::GetAncestor(::GetFocus(), GA_ROOT) != hReturn)
            ::SetFocus(hReturn);
    }

private:
    // A window to return to: still there, shown and not disabled by a dialog.
    static BOOL Usable(HWND hWnd) { return hWnd != NULL && ::IsWindow(hWnd) && ::IsWindowVisible(hWnd) && ::IsWindowEnabled(hWnd); }

    HWND m_hActive;
    HWND m_hFocus;
    HWND m_hParent;
};

} // namespace

int RunReportPrint(CDataController* pController, int nKind, BOOL bSingle, LPCTSTR lpszRecordId, int nMode, int nType,
                   UINT nTitle, LPCTSTR lpszMedium, CWnd* pParent)
{
    CReturnAfterRun back(pParent);
    CReportListJob job(pController, nKind, bSingle, lpszRecordId, FALSE);
    CString strPreview;
    MfxGetTempPath(strPreview);
    const CString strOffered = DefaultProject();
    CString strProject = strOffered;
    const int nResult = job.Print(nMode, nType, strProject, TRUE, 0x800, 0, pParent, Title(nTitle), TRUE,
                                  lpszMedium != NULL ? lpszMedium : "", strPreview);
    KeepProject(strOffered, strProject);
    return nResult;
}

int RunReportDesign(CDataController* pController, int nKind, int nMode, int nTypeFlags, UINT nTitle, CWnd* pParent)
{
    CReturnAfterRun back(pParent);
    CReportListJob job(pController, nKind, FALSE, "", TRUE);
    const CString strOffered = DefaultProject();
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
