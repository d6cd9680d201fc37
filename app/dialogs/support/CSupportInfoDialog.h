// "Informationen für den Support": a read-only text for the program's support, made when the
// dialog opens: the loaded modules with their file versions, user and data directory, the user's
// rights, whether the update thread is off, the linked applications, the system, the processor
// and the memory. The user can select and copy it; the dialog changes nothing.
#pragma once

#include <afxwin.h>

class CDataController;

class CSupportInfoDialog : public CDialog {
public:
    // pController may be NULL (no data controller yet): user, directory and rights then read as
    // empty and "nein".
    CSupportInfoDialog(CDataController* pController, CWnd* pParent);

    // The report as the dialog shows it; bNoUpdateThread is the setting "NOUPDTH".
    static CString BuildReport(CDataController* pController, BOOL bNoUpdateThread);
    // The module lines: every module mapped into the process (a region that starts its
    // allocation) with a file version, by its lower-cased file name, each name once.
    static CString ModuleLines();
    // The widest label (a line's text before its tab), the widest value after it and the widest
    // other line (separators left out) of a report, in pixels of the DC's font.
    struct Widths {
        int cxLabel, cxValue, cxOther;
    };
    static Widths MeasureLines(CDC& dc, const CString& strReport);

    CString m_strReport;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDestroy();
    afx_msg void OnCopy();
    // One tab stop just past the widest label, so labels and values stand in two aligned
    // columns; the dialog grows (within the work area) until they fit its width.
    void LayOutColumns();
    DECLARE_MESSAGE_MAP()

private:
    CDataController* m_pController;
};
