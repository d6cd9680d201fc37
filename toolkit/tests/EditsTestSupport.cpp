/*
 * Pumps queued messages at fixed points: after a posted key, while the fake file dialog holds the
 * focus, and when the demo dialog is made or destroyed. Handlers have thus run before a test
 * checks their effects. The fixture sets the dialog's options before creating it, then waits until
 * it reports itself set up.
 */
#include "EditsTestSupport.h"

#include <afxwin.h>

namespace edits {

void PumpTranslated()
{
    MSG msg;
    // Only peeks, because AfxPumpMessage takes the message out itself; a WM_QUIT ends the loop and
    // stays queued.
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT || !AfxPumpMessage())
            break;
    }
}

// A key-up carries lParam bits 30 and 31 (was down, now released) besides the repeat count 1.
void PostKey(HWND hWnd, UINT message, WPARAM vk)
{
    ::PostMessageA(hWnd, message, vk, message == WM_KEYUP || message == WM_SYSKEYUP ? 0xC0000001 : 1);
    PumpTranslated();
}

INT_PTR CFakeFileDialog::DoModal()
{
    m_nCalls++;
    if (m_hFocus != NULL) {
        m_hCaller = ::GetFocus();
        ::SetFocus(m_hFocus);
        PumpTranslated(); // what a dialog's own loop would let happen meanwhile
        m_bFocusGone = ::GetFocus() != m_hCaller;
    }
    lstrcpynA(m_szFileName, m_strPath.c_str(), sizeof(m_szFileName));
    return m_nResult;
}

void EditsDialogTest::SetUp()
{
    m_dlg.m_bKeepOpen = true;
    m_dlg.m_dwListStyle = ListStyle();
    ASSERT_TRUE(m_dlg.Create(IDD_EDITS_DEMO, NULL));
    m_dlg.SetWindowPos(NULL, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_dlg.ShowWindow(SW_SHOW);
    std::string why;
    ASSERT_TRUE(oxtest::BringToForeground(m_dlg.m_hWnd, &why)) << why;
    ASSERT_TRUE(oxtest::WaitUntil([&] { return m_dlg.IsSetUp(); }, 10000));
    PumpTranslated();
}

void EditsDialogTest::TearDown()
{
    if (m_dlg.m_hWnd != NULL)
        m_dlg.DestroyWindow();
    PumpTranslated();
}

CRect EditsDialogTest::RectInDialog(CWnd* pWnd)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    m_dlg.ScreenToClient(&rect);
    return rect;
}

} // namespace edits
