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
    // The tab-stop value in dialog units for an edit nWidth pixels wide at base unit nBaseUnit.
    static int TabStopFor(int nWidth, int nBaseUnit);

    CString m_strReport;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CDataController* m_pController;
};
