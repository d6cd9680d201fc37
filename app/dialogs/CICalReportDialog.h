// The window after an iCalendar export or import: its summary (what was written, made, changed,
// adjusted, skipped) and the report's lines, one per component that was adjusted or skipped, in a
// read-only field the user can select and copy.
#pragma once

#include <afxwin.h>

class CICalReportDialog : public CDialog {
public:
    CICalReportDialog(const CString& strTitle, const CString& strSummary, const CString& strLines, CWnd* pParent);

    CString m_strTitle;
    CString m_strSummary;
    CString m_strLines;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
