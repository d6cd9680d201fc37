// What a new user saw of the toolbar: disabled pictures that stand out from the bar in the flat
// look, and a hot button that stops being hot when the mouse has left a bar that was floated and
// docked back.
#include <gtest/gtest.h>

#include <afxext.h>
#include <afxpriv.h>

#include "CDemoFrame.h"
#include "CTkGlobalData.h"
#include "TestKit.h"
#include "TkColors.h"
#include "ToolkitTestResource.h"

#include <functional>

namespace {

class CDisablingFrame : public CDemoFrame {
public:
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDisablingFrame, CDemoFrame)
ON_UPDATE_COMMAND_UI(ID_EDIT_ENTRY, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_DELETE_ENTRY, OnUpdateDisabled)
END_MESSAGE_MAP()

void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

bool WaitFor(std::function<bool()> f, DWORD dwMs = 20000)
{
    DWORD dwStart = ::GetTickCount();
    while (!f()) {
        if (::GetTickCount() - dwStart > dwMs)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        Pump();
    }
    return true;
}

void MoveMouse(CPoint pt)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = pt.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = pt.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof(INPUT));
}

class ToolBarLookTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_pFrame = new CDisablingFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Termine", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768)));
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->SetForegroundWindow();
        m_pFrame->RecalcLayout();
        m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        Pump();
    }
    void TearDown() override
    {
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        Pump();
    }
    CTkToolBar& Bar() { return m_pFrame->m_wndToolBar; }
    CDisablingFrame* m_pFrame = NULL;
};

// The largest brightness difference between the pixels of a button and the bar's face, read
// from the screen.
int ButtonContrast(CTkToolBar& bar, UINT nID)
{
    CRect rc;
    bar.GetItemRect(bar.CommandToIndex(nID), &rc);
    bar.ClientToScreen(&rc);
    int nFace = TkBrightness(bar.GetBackgroundColor());
    HDC hdc = ::GetDC(NULL);
    int nMax = 0;
    for (int y = rc.top + 2; y < rc.bottom - 2; y++) {
        for (int x = rc.left + 2; x < rc.right - 2; x++) {
            int d = TkBrightness(::GetPixel(hdc, x, y)) - nFace;
            nMax = std::max(nMax, d < 0 ? -d : d);
        }
    }
    ::ReleaseDC(NULL, hdc);
    return nMax;
}

TEST_F(ToolBarLookTest, DisabledPicturesStandOutFromTheFlatBar)
{
    ASSERT_TRUE(tkAfxData.bFlatLook);
    ASSERT_TRUE(WaitFor([&] {
        return (Bar().GetButtonStyle(Bar().CommandToIndex(ID_EDIT_ENTRY)) & (TBSTATE_ENABLED << 16)) != 0;
    }));
    Bar().RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    Pump();
    CRect rc;
    Bar().GetWindowRect(&rc);
    HDC hdc = ::GetDC(NULL);
    EXPECT_FALSE(oxtest::SaveShot(hdc, rc.left, rc.top, rc.Width(), rc.Height(), "toolbar", "disabled-flat").empty());
    ::ReleaseDC(NULL, hdc);
    EXPECT_GE(ButtonContrast(Bar(), ID_EDIT_ENTRY), 48);
    EXPECT_GE(ButtonContrast(Bar(), ID_DELETE_ENTRY), 48);
    // the rule itself: the colour where it stands out, else the fallback
    EXPECT_EQ(RGB(0xFE, 0xFE, 0xFE), TkVisibleColor(RGB(0xFE, 0xFE, 0xFE), RGB(0x40, 0x40, 0x40), RGB(0x80, 0x80, 0x80)));
    EXPECT_EQ(RGB(0x80, 0x80, 0x80), TkVisibleColor(RGB(0xFE, 0xFE, 0xFE), RGB(0xF7, 0xF7, 0xF7), RGB(0x80, 0x80, 0x80)));
}

TEST_F(ToolBarLookTest, HotButtonEndsWhenTheMouseLeavesABarDockedBack)
{
    CTkToolBar& bar = Bar();
    m_pFrame->FloatControlBar(&bar, CPoint(300, 300), CBRS_ALIGN_TOP);
    Pump();
    ASSERT_TRUE(bar.m_dwStyle & CBRS_FLOATING);
    CRect rc;
    bar.GetItemRect(0, &rc);
    bar.ClientToScreen(&rc);
    MoveMouse(rc.CenterPoint());
    ASSERT_TRUE(WaitFor([&] { return bar.DefWindowProc(TB_GETHOTITEM, 0, 0) == 0; }));
    // docked back as by a double click on the floating frame's caption
    ASSERT_NE(nullptr, bar.m_pDockContext);
    bar.m_pDockContext->ToggleDocking();
    Pump();
    ASSERT_FALSE(bar.m_dwStyle & CBRS_FLOATING);
    MoveMouse(CPoint(700, 500));
    MoveMouse(CPoint(710, 510));
    EXPECT_TRUE(WaitFor([&] { return bar.DefWindowProc(TB_GETHOTITEM, 0, 0) == -1; }, 5000));
}

} // namespace
