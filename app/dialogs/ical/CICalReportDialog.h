// The window after an iCalendar export or import: its summary (what was written, made, changed,
// adjusted, skipped) and the report's lines, one per component that was adjusted or skipped, in a
// read-only field the user can select and copy. Its help button and F1 open the page of its help
// id (the export's or the import's).
#pragma once

#include <afxwin.h>

class CICalReportDialog : public CDialog {
public:
    CICalReportDialog(const CString& strTitle, const CString& strSummary, const CString& strLines, UINT nHelpId,
                      CWnd* pParent);

    CString m_strTitle;
    CString m_strSummary;
    CString m_strLines;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnDestroy();
    afx_msg void OnHelpClicked();
    DECLARE_MESSAGE_MAP()

private:
    // A summary longer than its field (a long file name) takes the room it needs from the field
    // of the lines below it.
    void FitSummary();

    UINT m_nHelpId;
};
