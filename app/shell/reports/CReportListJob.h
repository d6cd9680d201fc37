// The report job of the schedule data: appointments or to-dos, either all entries of the data
// controller's filtered list (list and card reports from the "Ausgabe" menu) or one entry given by
// its record id (a single index card). The names of its variables and fields are what the users'
// layouts refer to.
#pragma once

#include <afxwin.h>

#include <map>
#include <memory>

#include "CReportJob.h"
#include "CRowsAhead.h"

class CDataController;
class CDataAppointment;
class CTerminRecordBuffer;

class CReportListJob : public CReportJob {
public:
    enum { kAppointments = 0, kTasks = 1 };

    // kind: kAppointments or kTasks. bSingle: supply only the entry lpszRecordId. bForDesign: a
    // design run, which opens also without entries; otherwise an empty filtered list shows
    // "Es sind keine Datensätze vorhanden!" and leaves the job without an engine job.
    CReportListJob(CDataController* pController, int nKind, BOOL bSingle, LPCTSTR lpszRecordId, BOOL bForDesign);
    ~CReportListJob() override;

    // The page variables in every call; the record items as variables only for card reports
    // (mode 2000), read from the next entry unless bDefinitionPass.
    void DefineVariables(int nMode, BOOL bDefinitionPass, int& nPercent, BOOL& bEnd) override;
    // The record items as fields, read from the next entry unless bDefinitionPass.
    void DefineFields(int nMode, BOOL bDefinitionPass, int& nPercent, BOOL& bEnd) override;

    int GetTotal() const { return m_nTotal; }
    int GetDone() const { return m_nDone; }

    // The value under which the engine takes a date: the OLE date value as "%lf" text.
    static CString DateText(double dDate);

private:
    void DefineRecordItems(bool bFields, BOOL bDefinitionPass, int& nPercent, BOOL& bEnd);
    void DefineSymbol(const CString& strName, HICON hIcon);
    // The picture nImage of the image list as an icon, made at its first use and destroyed with
    // the job: the engine copies the icon at each definition, and every row defines the same ones.
    HICON Symbol(int nImage);
    CString Name(UINT nId) const;
    // The names loaded so far, by string id: a run defines the same twenty names on every row.
    mutable std::map<UINT, CString> m_names;

    CDataController* m_pController;
    std::unique_ptr<CDataAppointment> m_pRecord;
    std::unique_ptr<CTerminRecordBuffer> m_pBuffer;
    CBitmap m_bitmaps[3];
    CImageList m_images;
    HICON m_hSymbols[3] = {NULL, NULL, NULL};
    int m_nKind;
    POSITION m_position = NULL;
    // The list's rows read several at a time, with the notes the report prints.
    CRowsAhead m_ahead{TRUE};
    int m_nTotal = 0;
    int m_nDone = 0;
    BOOL m_bSingle;
    CString m_strRecordId;
};
