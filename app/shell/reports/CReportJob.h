// One run of the report engine (ReportEngine.h): opens an engine job for its lifetime, lets the
// derived class offer its data as named variables and fields, and drives a print run (printer,
// preview or export file, chosen in the engine's options dialog) or a design run (the engine's
// layout designer). A job whose engine could not be loaded or whose engine job could not be
// opened has the handle 0: its runs do nothing and return 0.
#pragma once

#include <afxwin.h>

class CReportJob {
public:
    // Loads the engine and opens its job; messages 41200 (engine missing) or 42050.
    CReportJob();
    // Closes the engine job and drops the engine.
    virtual ~CReportJob();
    CReportJob(const CReportJob&) = delete;
    CReportJob& operator=(const CReportJob&) = delete;

    // mode: 1 list reports, 2000 card reports. definitionPass: only names and types are asked
    // for; else the next record. percent: progress out; end: set when no further record exists.
    virtual void DefineVariables(int nMode, BOOL bDefinitionPass, int& nPercent, BOOL& bEnd) = 0;
    virtual void DefineFields(int nMode, BOOL bDefinitionPass, int& nPercent, BOOL& bEnd) = 0;

    // A print run: 0, -99 when the user cancelled or aborted (no message), else the engine's code
    // (its message shown). strProjectFile receives the project the user chose (bSelectFile).
    // Types 1 and 3 are card reports, record by record; others are lists.
    int Print(int nMode, int nType, CString& strProjectFile, BOOL bSelectFile, int nPrintFlags, int nBoxKind,
              CWnd* pParent, const CString& strTitle, BOOL bOptionsDialog, const CString& strMediumKey,
              CString& strPreviewDirectory);
    // A design run on the project (nTypeFlags: the project type with bit 0x8000).
    int Design(int nMode, CWnd* pParent, const CString& strTitle, int nTypeFlags, CString& strProjectFile,
               BOOL bSelectFile);

    // The message of an engine code under "Fehler beim Drucken!"; -99 shows nothing. For -23 the
    // job's expression error follows (job >= 1).
    static void ShowEngineError(int nCode, int nJob);
    // The German text of an engine code (as ShowEngineError shows it).
    static CString EngineErrorText(int nCode, int nJob);

    int GetJob() const { return m_nJob; }

protected:
    int m_nJob = 0;

private:
    int SelectFile(int nType, CWnd* pParent, CString& strProjectFile);
};
