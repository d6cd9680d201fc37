// The root object's exchange with other calendars: the current user's entries exported as an
// iCalendar file and such files imported, for scripts and for the "Datei" menu.
#include "COrvexDoc.h"

#include "CDataController.h"
#include "CFrameBusyGuard.h"
#include "CICalExport.h"
#include "CICalImport.h"
#include "CICalReport.h"
#include "CMainFrame.h"
#include "CMfxString.h"
#include "COrvexApp.h"
#include "ICalStrings.h"


// Does the work for the menu and, through ExportICalendar, for scripts. Failure is reported by the
// return value and strError, so each caller can present it in its own way.
long COrvexDoc::RunICalendarExport(const CString& strPath, CICalReport& report, CString& strError)
{
    CDataController* pController = theApp.GetDataController();
    // This early exit leaves the stored report alone: GetICalendarReport still returns the lines
    // of the run before.
    if (pController == NULL || !pController->IsOpen()) {
        strError = CMfxString(IDS_ICAL_NOT_OPEN);
        return -1;
    }
    // The guard lives until the function returns and so spans the whole run.
    CFrameBusyGuard busy(GetMainFrame());
    const long nWritten = CICalExport::Run(*pController, pController->GetCurrentUser(), strPath, report, strError);
    // Copied whatever Run returned, so the report of a failed run replaces the previous one too.
    m_strICalendarReport = report.GetText();
    return nWritten;
}

long COrvexDoc::RunICalendarImport(const CString& strPath, CICalReport& report, CString& strError)
{
    CDataController* pController = theApp.GetDataController();
    if (pController == NULL || !pController->IsOpen()) {
        strError = CMfxString(IDS_ICAL_NOT_OPEN);
        return -1;
    }
    CFrameBusyGuard busy(GetMainFrame());
    const long nTaken = CICalImport::Run(*pController, pController->GetCurrentUser(), strPath, report, strError);
    m_strICalendarReport = report.GetText();
    return nTaken;
}

long COrvexDoc::ExportICalendar(LPCTSTR lpszPath)
{
    CICalReport report;
    CString strError;
    const long nWritten = RunICalendarExport(lpszPath != NULL ? lpszPath : "", report, strError);
    // Only a negative result is a failure; 0 is an ordinary count and goes back to the client.
    if (nWritten < 0)
        AfxThrowOleDispatchException(0, strError);
    return nWritten;
}

long COrvexDoc::ImportICalendar(LPCTSTR lpszPath)
{
    CICalReport report;
    CString strError;
    const long nTaken = RunICalendarImport(lpszPath != NULL ? lpszPath : "", report, strError);
    if (nTaken < 0)
        AfxThrowOleDispatchException(0, strError);
    return nTaken;
}

BSTR COrvexDoc::GetICalendarReport() { return m_strICalendarReport.AllocSysString(); }

// Accepts a value and drops it, so the report stays as the last run left it.
void COrvexDoc::SetICalendarReport(LPCTSTR) {}
