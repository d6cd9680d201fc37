/*
 * Drives the report engine through a run: it offers names in a definition pass, starts the job,
 * feeds records and closes the run. The data comes from the derived class through DefineVariables
 * and DefineFields, which also report progress and the end of the data. Print has two loops, one
 * card per record or rows filling pages, and both read an engine answer of 0 as permission to go
 * on. The handle m_nJob ties everything together: 0 turns Print and Design into calls without
 * effect. Once a run has been started, its exits pass through RpPrintEnd.
 */
#include "CReportJob.h"

#include <cstring>

#include "CMfxString.h"
#include "MfxMessageBox.h"
#include "ReportEngine.h"
#include "ReportStrings.h"

namespace {

// This answer ends a run quietly: Print hands it to its caller, and ShowEngineError shows nothing
// for it.
const int kUserAbort = -99;
// For the loops this is no failure but a request to go on with the same data.
const int kPageFull = -998;
const int kPathChars = 260;
// A bound on the engine's "call again" answers: an engine that never stops asking cannot hang
// the program.
const int kMostRepeats = 100000;

HWND WindowOf(CWnd* pWnd)
{
    return pWnd ? pWnd->GetSafeHwnd() : NULL;
}

// Keeps the progress within 0 to 100, since a derived class may count past its total: 4 records
// done of an expected 3 give 133, shown as 100.
int Clamped(int nPercent)
{
    return nPercent < 0 ? 0 : nPercent > 100 ? 100 : nPercent;
}

} // namespace

CReportJob::CReportJob()
{
    if (LoadReportEngine() < 0) {
        MfxMessageBoxId(IDS_REPORT_ENGINE_MISSING, -2, MB_ICONEXCLAMATION);
        m_nJob = 0;
        return;
    }
    m_nJob = ReportEngine().RpJobOpen(0x4000);
    // A refused job becomes handle 0, so the tests for 0 elsewhere cover it too. The message is
    // the one for code -1, whichever negative value came back.
    if (m_nJob < 0) {
        ShowEngineError(-1, 0);
        m_nJob = 0;
        return;
    }
    if (m_nJob > 0) {
        ReportEngine().RpSetOptionStringA(m_nJob, 12, "vlrp11db.rpx");
        ReportEngine().RpSetOption(m_nJob, 83, 8);
    }
}

CReportJob::~CReportJob()
{
    // The handle is 0 here when the job never opened or when a derived constructor closed it
    // already, so a job is not closed twice.
    if (m_nJob > 0 && ReportEngine().RpJobClose)
        ReportEngine().RpJobClose(m_nJob);
    // Needed even after a failed load, because LoadReportEngine counts a reference in that case
    // too.
    UnloadReportEngine();
}

int CReportJob::SelectFile(int nType, CWnd* pParent, CString& strProjectFile)
{
    // The proposal is cut to the engine's path length; the answer is terminated whatever the
    // engine wrote.
    char buffer[kPathChars + 1] = "";
    std::strncpy(buffer, strProjectFile, kPathChars);
    buffer[kPathChars] = '\0';
    int r = ReportEngine().RpSelectFileDlgTitleExA(m_nJob, WindowOf(pParent), NULL, nType, buffer, kPathChars, NULL);
    buffer[kPathChars] = '\0';
    // A cancelled dialog answers -99, which is returned without a message; strProjectFile then
    // keeps its old value.
    if (r != 0) {
        ShowEngineError(r, m_nJob);
        return r;
    }
    strProjectFile = buffer;
    return 0;
}

int CReportJob::Print(int nMode, int nType, CString& strProjectFile, BOOL bSelectFile, int nPrintFlags, int nBoxKind,
                      CWnd* pParent, const CString& strTitle, BOOL bOptionsDialog, const CString& strMediumKey,
                      CString& strPreviewDirectory)
{
    if (m_nJob == 0)
        return 0;
    const ReportEngineCalls& rp = ReportEngine();
    // Only the low four bits name the project type: 0x8002 counts as type 2, a list.
    const int nProjectType = nType & 0x0F;
    const bool bCard = nProjectType == 1 || nProjectType == 3;
    HWND hParent = WindowOf(pParent);
    if (bSelectFile) {
        int r = SelectFile(nProjectType, pParent, strProjectFile);
        if (r != 0)
            return r;
    }
    int nPercent = 0;
    BOOL bEnd = FALSE;
    // The definition pass tells the engine the names before the run starts; it must not consume a
    // record. Fields are offered for type 2 only, as cards live on variables alone.
    rp.RpDefineVariableStart(m_nJob);
    DefineVariables(nMode, TRUE, nPercent, bEnd);
    if (nProjectType == 2) {
        rp.RpDefineFieldStart(m_nJob);
        DefineFields(nMode, TRUE, nPercent, bEnd);
    }
    const CString strProject = strProjectFile.Left(kPathChars);
    int result = rp.RpPrintWithBoxStartA(m_nJob, nProjectType, strProject, nPrintFlags, nBoxKind, hParent, strTitle);
    if (result < 0) {
        ShowEngineError(result, m_nJob);
        return result;
    }
    int nCopies = 1;
    bool bPreview = true; // a run without the options dialog is a preview run
    if (bOptionsDialog) {
        rp.RpPrintSetOption(m_nJob, bCard ? 0 : 14, 1);
        if (!strMediumKey.IsEmpty())
            rp.RpPrintSetOptionStringA(m_nJob, 2, strMediumKey);
        result = rp.RpPrintOptionsDialogA(m_nJob, hParent, strTitle);
        if (result < 0) {
            // The run has already been started, so it must be ended even when the user only
            // cancels the dialog.
            rp.RpPrintEnd(m_nJob, 0);
            ShowEngineError(result, m_nJob);
            return result;
        }
        rp.RpPrintSetOption(m_nJob, 1, 1);
        bPreview = rp.RpPrintGetOption(m_nJob, 13) == 2;
        if (bCard) {
            // The program repeats each card itself.
            nCopies = rp.RpPrintGetOption(m_nJob, 0);
            // The engine's own count goes back to 1 because the card loop does the repeating: with
            // 3 copies chosen, nCopies is 3 and each record is printed three times in a row.
            rp.RpPrintSetOption(m_nJob, 0, 1);
        } else if (rp.RpPrintGetOption(m_nJob, 3) == 0)
            rp.RpPrintSetOption(m_nJob, 0, 1);
    }
    char szBoxText[128] = "", szSecond[40] = "";
    rp.RpPrintGetPrinterInfoA(m_nJob, szBoxText, 127, szSecond, 39);
    szBoxText[127] = '\0';
    // Must be set before the first page is printed; the same directory is used below to show and
    // to delete the preview.
    if (bPreview)
        rp.RpPreviewSetTempPathA(m_nJob, strPreviewDirectory);

    bool bAborted = false;
    // Cleared again, since a derived class may have set it during the definition pass.
    bEnd = FALSE;
    if (bCard) {
        // bEnd arrives together with the last record, so it is tested only after that record's
        // card has been printed.
        while (!bEnd && result == 0) {
            rp.RpDefineVariableStart(m_nJob);
            DefineVariables(nMode, FALSE, nPercent, bEnd);
            result = rp.RpPrintSetBoxTextA(m_nJob, szBoxText, Clamped(nPercent));
            if (result == kUserAbort) {
                bAborted = true;
                break;
            }
            for (int nCopy = 0; nCopy < nCopies && result == 0; ++nCopy) {
                int nRepeats = 0;
                // If the bound is reached, result stays at -998, which ends both loops and is
                // reported as an engine error below.
                do
                    result = rp.RpPrint(m_nJob); // a card overflowing its page goes on with the same data
                while (result == kPageFull && ++nRepeats < kMostRepeats);
            }
            if (result == kUserAbort)
                bAborted = true;
        }
    } else {
        rp.RpSetOption(m_nJob, 42, 1);
        rp.RpSetOption(m_nJob, 47, 1);
        BOOL bRepeatRow = FALSE;
        // One pass per page. bRepeatRow keeps the loop alive when the last row did not fit: bEnd
        // is TRUE by then, yet that row still needs a page.
        while (result == 0 && (!bEnd || bRepeatRow) && !bAborted) {
            DefineVariables(nMode, FALSE, nPercent, bEnd); // page variables
            result = rp.RpPrint(m_nJob);
            if (result == kUserAbort) {
                bAborted = true;
                break;
            }
            while (result == 0 && (!bEnd || bRepeatRow)) {
                // DefineFields moves on to the next record, so it is skipped for a repeated row,
                // whose values the engine still holds. If row 41 overflows, the new page starts
                // with row 41 and only then is row 42 read; defining again would lose row 41.
                if (!bRepeatRow)
                    DefineFields(nMode, FALSE, nPercent, bEnd);
                if (rp.RpPrintSetBoxTextA(m_nJob, szBoxText, Clamped(nPercent)) == kUserAbort) {
                    bAborted = true;
                    break;
                }
                result = rp.RpPrintFields(m_nJob);
                if (result == kPageFull) {
                    // The row did not fit: a new page, and the same row again.
                    bRepeatRow = TRUE;
                    result = 0;
                    break;
                }
                bRepeatRow = FALSE;
            }
        }
        if (!bAborted) {
            // Closing the list can itself overflow a page, so the call is repeated for as long as
            // it asks for another, up to the bound.
            int nRepeats = 0;
            while (rp.RpPrintFieldsEnd(m_nJob) == kPageFull && ++nRepeats < kMostRepeats)
                ;
        }
    }
    // The flag decides, not result: an abort noticed by RpPrintSetBoxTextA in the list loop leaves
    // result at 0.
    if (bAborted) {
        rp.RpPrintEnd(m_nJob, 0);
        return kUserAbort;
    }
    if (result < 0) {
        // The engine failed in the run: its code, not the end's, is the run's result. A positive
        // answer of the start or the options dialog only skipped the loops.
        rp.RpPrintEnd(m_nJob, 0);
        ShowEngineError(result, m_nJob);
        return result;
    }
    result = rp.RpPrintEnd(m_nJob, 0);
    if (result < 0) {
        ShowEngineError(result, m_nJob);
        return result;
    }
    if (bPreview && result == 0) {
        result = rp.RpPreviewDisplayA(m_nJob, strProject, strPreviewDirectory, hParent);
        if (result < 0)
            ShowEngineError(result, m_nJob);
        // The preview's files go in any case: the folder is left as it was found.
        rp.RpPreviewDeleteFilesA(m_nJob, strProject, strPreviewDirectory);
    }
    return result;
}

int CReportJob::Design(int nMode, CWnd* pParent, const CString& strTitle, int nTypeFlags, CString& strProjectFile,
                       BOOL bSelectFile)
{
    if (m_nJob == 0)
        return 0;
    const ReportEngineCalls& rp = ReportEngine();
    if (bSelectFile) {
        // The file dialog gets the type together with bit 0x8000, while the designer below gets
        // the flags without it: 0x8002 goes to the dialog as it is and to the designer as 2.
        int r = SelectFile(nTypeFlags & 0x800F, pParent, strProjectFile);
        if (r != 0)
            return r;
    }
    int nPercent = 0;
    BOOL bEnd = FALSE;
    rp.RpDefineVariableStart(m_nJob);
    DefineVariables(nMode, TRUE, nPercent, bEnd);
    // Unlike Print, fields are offered here for every project type.
    rp.RpDefineFieldStart(m_nJob);
    DefineFields(nMode, TRUE, nPercent, bEnd);
    int r = rp.RpDefineLayoutA(m_nJob, WindowOf(pParent), strTitle, nTypeFlags & ~0x8000, strProjectFile.Left(kPathChars));
    if (r < 0)
        ShowEngineError(r, m_nJob);
    return r;
}

CString CReportJob::EngineErrorText(int nCode, int nJob)
{
    UINT nId = 0;
    switch (nCode) {
    case -1: nId = 42050; break;
    case -3: nId = 42051; break;
    case -4: nId = 42052; break;
    case -11: nId = IDS_REPORT_NO_PRINTER; break;
    case -21: nId = 42060; break;
    case -22: nId = 42058; break;
    case -23: nId = 42057; break;
    case -24: nId = 42059; break;
    case -100: nId = 42053; break;
    case -101: nId = 42054; break;
    case -102: nId = 42055; break;
    }
    CMfxString strText;
    // A code without a text of its own, such as -998, gets the general message with the number in
    // it.
    if (nId == 0) {
        CMfxString strFormat(IDS_REPORT_ERROR_OTHER);
        strText.Format(strFormat, nCode);
        return strText;
    }
    strText = CMfxString(nId);
    // The function is static and may run with no engine loaded, when the table of calls is empty;
    // hence the test of the pointer besides that of the job.
    if (nCode == -23 && nJob >= 1 && ReportEngine().RpExprErrorA) {
        char szExpression[256] = "";
        ReportEngine().RpExprErrorA(nJob, szExpression, 255);
        szExpression[255] = '\0';
        strText += "\n(";
        strText += szExpression;
        strText += ")";
    }
    return strText;
}

void CReportJob::ShowEngineError(int nCode, int nJob)
{
    if (nCode == kUserAbort)
        return;
    MfxMessageBoxStr(EngineErrorText(nCode, nJob), CMfxString(IDS_REPORT_ERROR_CAPTION), MB_ICONEXCLAMATION);
}
