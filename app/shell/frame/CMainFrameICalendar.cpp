// "Datei > Exportieren..." and "Datei > Importieren...": the current user's entries to an
// iCalendar file and such a file's entries into the schedule, each through a file dialog and
// followed by a summary.
#include "CMainFrame.h"

#include <afxdlgs.h>

#include "CICalReport.h"
#include "CICalReportDialog.h"
#include "CMfxString.h"
#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "ICalStrings.h"
#include "MfxMessageBox.h"

namespace {

// Export and import run the same way: take the document, ask for a path, let the document do the
// work, then show the outcome. The document fills a report with counts and lines, and a negative
// return value means failure, with the reason in the error string. An empty path from the file
// dialog stands for a cancel and ends the command silently.
const char kExtension[] = "ics";

// The file dialog of an export (bSave) or import; an empty path when the user cancelled.
CString AskForFile(BOOL bSave, CWnd* pParent)
{
    const CString strFilter = CMfxString(IDS_ICAL_FILTER);
    const CString strTitle = CMfxString(bSave ? IDS_ICAL_EXPORT_TITLE : IDS_ICAL_IMPORT_TITLE);
    // Saving asks before it replaces an existing file, while opening accepts only a file that
    // exists.
    const DWORD dwFlags = bSave ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST
                                : OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    // The first argument is TRUE for an open dialog, hence the negation. A name typed without an
    // extension gets the default one, so "Plan" becomes "Plan.ics".
    CFileDialog dialog(!bSave, kExtension, bSave ? "Termine.ics" : NULL, dwFlags, strFilter, pParent);
    // Only the pointer is stored here, so strTitle must live until DoModal has returned.
    dialog.m_ofn.lpstrTitle = strTitle;
    if (dialog.DoModal() != IDOK)
        return CString();
    return dialog.GetPathName();
}

} // namespace

void CMainFrame::OnFileExport()
{
    COrvexDoc* pDocument = theApp.GetOrvexDocument();
    if (pDocument == NULL)
        return;
    const CString strPath = AskForFile(TRUE, this);
    if (strPath.IsEmpty())
        return;
    CICalReport report;
    CString strError;
    const long nWritten = pDocument->RunICalendarExport(strPath, report, strError);
    // Zero is no failure: an export that wrote nothing still gets its summary.
    if (nWritten < 0) {
        MfxMessageBoxText(strError, -1, MB_ICONEXCLAMATION);
        return;
    }
    CMfxString strSummary;
    strSummary.FormatId(IDS_ICAL_EXPORT_SUMMARY, report.m_nAppointments, report.m_nTodos, (LPCTSTR)strPath);
    // Without report lines a plain message box is enough; otherwise the dialog shows them below
    // the summary.
    if (report.GetLines().GetSize() == 0) {
        MfxMessageBoxText(strSummary, -1, MB_ICONINFORMATION);
        return;
    }
    CICalReportDialog dialog(CMfxString(IDS_ICAL_EXPORT_REPORT_TITLE), strSummary, report.GetText(), this);
    dialog.DoModal();
}

void CMainFrame::OnFileImport()
{
    COrvexDoc* pDocument = theApp.GetOrvexDocument();
    if (pDocument == NULL)
        return;
    const CString strPath = AskForFile(FALSE, this);
    if (strPath.IsEmpty())
        return;
    CICalReport report;
    CString strError;
    if (pDocument->RunICalendarImport(strPath, report, strError) < 0) {
        MfxMessageBoxText(strError, -1, MB_ICONEXCLAMATION);
        return;
    }
    CMfxString strSummary;
    strSummary.FormatId(IDS_ICAL_IMPORT_SUMMARY, report.m_nMade, report.m_nChanged, report.m_nUnchanged,
                        report.m_nAdjusted, report.m_nSkipped);
    // Unlike the export, an import opens the report dialog even without lines, with a substitute
    // text in their place. The CString cast gives both branches one type.
    const CString strLines = report.GetLines().GetSize() > 0 ? report.GetText() : CString(CMfxString(IDS_ICAL_REPORT_NONE));
    CICalReportDialog dialog(CMfxString(IDS_ICAL_IMPORT_REPORT_TITLE), strSummary, strLines, this);
    dialog.DoModal();
}
