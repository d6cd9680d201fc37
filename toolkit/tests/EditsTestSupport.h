// What the tests of the browse edits and the edit list share: a message pump that lets windows
// translate their messages first (as a program's loop does), a file dialog answered without a
// window, and the dialog with every kind of browse edit and an edit list, on screen.
#pragma once

#include <gtest/gtest.h>

#include <afxdlgs.h>
#include <afxwin.h>

#include <string>

#include "CEditsDemoDialog.h"
#include "TestKit.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

namespace edits {

// Dispatches the waiting messages through the framework's loop step (PreTranslateMessage of the
// window and its parents first).
void PumpTranslated();
// Posts a key message to hWnd and lets the loop step handle it.
void PostKey(HWND hWnd, UINT message, WPARAM vk);

// A file dialog that shows nothing: DoModal answers nResult with strPath chosen. While "open" it
// may take the focus to hFocus and let waiting messages run, as a real dialog does.
class CFakeFileDialog : public CFileDialog {
public:
    CFakeFileDialog() : CFileDialog(TRUE) {}
    INT_PTR DoModal() override;

    int m_nCalls = 0;
    INT_PTR m_nResult = IDOK;
    std::string m_strPath = "C:\\windows\\system.ini";
    HWND m_hFocus = NULL;
    bool m_bFocusGone = false; // the caller's window had lost the focus while the dialog was open
    HWND m_hCaller = NULL;
};

class EditsDialogTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The dialog's edit list gets this style before the dialog is made.
    virtual DWORD ListStyle() const { return TK_BROWSE_FOLDER; }
    CRect RectInDialog(CWnd* pWnd);

    tktest::CTestApp m_app;
    CEditsDemoDialog m_dlg;
};

} // namespace edits
