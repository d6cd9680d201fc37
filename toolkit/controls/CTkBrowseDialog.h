// The shell's folder chooser: it opens at the start folder in m_szPath (the current directory when
// that is empty) and leaves the chosen folder there.
#pragma once

#include <afxwin.h>
#include <shlobj.h>

class CTkBrowseDialog {
public:
    explicit CTkBrowseDialog(CWnd* pParent = NULL);
    virtual ~CTkBrowseDialog();

    // IDOK with the chosen folder in m_szPath; IDCANCEL when cancelled, when the shell's allocator
    // is missing or when the choice has no file-system path (m_szPath is then undefined).
    INT_PTR DoModal();

    BROWSEINFOA m_bi;
    char m_szPath[MAX_PATH];
    CString m_strTitle;

protected:
    static int CALLBACK BrowseCallbackProc(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
};
