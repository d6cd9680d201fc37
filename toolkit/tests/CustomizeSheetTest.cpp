// The customize sheet over a toolkit frame with two toolbars, one of them customizable, worked
// with real input: customize mode while it is open, the mouse filter (views and other bars
// blocked, the customizable bar and its floating frame reached), keys kept from the frame, the
// return after another program was active, the caption that stays active, "Schließen" and the
// close box, and the active page remembered for the next opening.
#include <gtest/gtest.h>

#include <afxext.h>
#include <afxpriv.h>

#include "CTkCustomizeManager.h"
#include "CTkCustomizeSheet.h"
#include "CTkFrameWnd.h"
#include "CTkGlobalData.h"
#include "CTkRegistryHelper.h"
#include "CTkResizePropertyPage.h"
#include "CTkToolBar.h"
#include "CTkToolBarCustomizer.h"
#include "CTkWndHook.h"
#include "TestKit.h"
#include "ToolkitResource.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

const DWORD kToolBarStyle = 0x52402834;

using tktest::SendKey;
using tktest::SendMouse;

void Click(CPoint pt)
{
    SendMouse(pt, MOUSEEVENTF_LEFTDOWN);
    SendMouse(pt, MOUSEEVENTF_LEFTUP);
}

CRect ScreenRect(HWND hWnd)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    return rect;
}

// Counts the mouse presses and keys a window receives.
class CCountHook : public CTkWndHook {
public:
    int m_nPresses = 0;
    int m_nKeys = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN)
            m_nPresses++;
        else if (message == WM_KEYDOWN || message == WM_CHAR)
            m_nKeys++;
        return CTkWndHook::WindowProc(message, wParam, lParam);
    }
};

// Records customize mode as every registered object sees it.
struct CModeLog {
    std::vector<BOOL> modes;
};
void LogMode(void* pObject, BOOL bOn) { ((CModeLog*)pObject)->modes.push_back(bOn); }

// Steps run from a thread timer inside the sheet's modal loop: each waits for its condition, then
// acts. A step that never becomes ready ends the loop through the sheet.
struct ScriptStep {
    const char* pszName;
    std::function<bool()> ready;
    std::function<void()> act;
};
struct Script {
    std::vector<ScriptStep> steps;
    size_t nNext = 0;
    int nTicks = 0;
    std::string stuck;
};
Script* g_pScript = NULL;

void CALLBACK ScriptTimer(HWND, UINT, UINT_PTR, DWORD)
{
    Script& s = *g_pScript;
    if (s.nNext >= s.steps.size()) {
        // the last step should have ended the sheet
        if (++s.nTicks > (int)oxtest::Scaled(500) && CTkCustomizeSheet::GetRunning() != NULL) {
            s.stuck = "the sheet did not end";
            CTkCustomizeSheet::GetRunning()->EndDialog(IDCANCEL);
        }
        return;
    }
    if (++s.nTicks > (int)oxtest::Scaled(500)) {
        s.stuck = s.steps[s.nNext].pszName;
        s.nNext = s.steps.size();
        s.nTicks = -1000000;
        if (CTkCustomizeSheet* pSheet = CTkCustomizeSheet::GetRunning())
            pSheet->EndDialog(IDCANCEL);
        return;
    }
    if (s.steps[s.nNext].ready()) {
        s.nTicks = 0;
        s.steps[s.nNext++].act();
    }
}

// A test page whose list grows with the sheet and whose button follows the right edge.
class CAnchoredPage : public CTkResizePropertyPage {
public:
    explicit CAnchoredPage(UINT nIDTemplate) : CTkResizePropertyPage(nIDTemplate) {}
    BOOL OnInitDialog() override
    {
        CTkResizePropertyPage::OnInitDialog();
        AnchorControl(IDC_PAGE_LIST, NULL, CTkResizeAnchors(0, 0, 1, 1));
        AnchorControl(IDC_PAGE_BUTTON, NULL, CTkResizeAnchors(1, 0, 1, 0));
        return TRUE;
    }
};

} // namespace

class CustomizeSheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_app.UseTestRegistryKey();
        m_pFrame = new CTkFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Termine", WS_OVERLAPPEDWINDOW, CRect(20, 20, 820, 620)));
        m_app.m_pMainWnd = m_pFrame;
        ASSERT_TRUE(m_bar1.CreateEx(m_pFrame, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
        ASSERT_TRUE(m_bar1.LoadToolBar(IDR_MAINFRAME));
        m_bar1.SetWindowText("Standard");
        ASSERT_TRUE(m_bar2.CreateEx(m_pFrame, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR + 1));
        ASSERT_TRUE(m_bar2.LoadToolBar(IDR_MAINFRAME));
        m_bar2.SetWindowText("Format");
        m_bar1.EnableDocking(CBRS_ALIGN_ANY);
        m_bar2.EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(&m_bar1, 0, NULL);
        m_pFrame->DockControlBar(&m_bar2, 0, NULL);
        ASSERT_TRUE(m_view.Create(AfxRegisterWndClass(0, ::LoadCursorA(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)), "",
                                  WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), m_pFrame, AFX_IDW_PANE_FIRST));
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
        std::string why;
        ASSERT_TRUE(oxtest::BringToForeground(m_pFrame->m_hWnd, &why)) << why;
        m_viewHook.HookWindow(m_view.m_hWnd);
        m_bar1Hook.HookWindow(m_bar1.m_hWnd);
        m_bar2Hook.HookWindow(m_bar2.m_hWnd);

        // the first toolbar is customizable, the second not
        m_bar1.SetCustomizable(TRUE);
        CTkCustomizeManager::Instance()->m_cbCustomizeMode.Register(LogMode, &m_standIn);
    }
    void TearDown() override
    {
        CTkCustomizeManager::Instance()->UnregisterAll(&m_standIn);
        m_bar1.SetCustomizable(FALSE);
        m_viewHook.HookWindow((HWND)NULL);
        m_bar1Hook.HookWindow((HWND)NULL);
        m_bar2Hook.HookWindow((HWND)NULL);
        m_app.m_pMainWnd = NULL;
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        tktest::RunToIdle();
    }
    // Runs the sheet with two test pages; the script acts while it is open.
    INT_PTR RunSheet(Script& script)
    {
        CAnchoredPage page1(IDD_PAGE_TEST);
        CAnchoredPage page2(IDD_PAGE_TEST2);
        CTkCustomizeSheet sheet(m_pFrame, 0);
        sheet.AddPage(&page1);
        sheet.AddPage(&page2);
        m_pSheet = &sheet;
        g_pScript = &script;
        UINT_PTR nTimer = ::SetTimer(NULL, 0, 20, ScriptTimer);
        INT_PTR nResult = sheet.DoModal();
        ::KillTimer(NULL, nTimer);
        if (script.stuck.empty() && script.nNext < script.steps.size())
            script.stuck = std::string("ended before ") + script.steps[script.nNext].pszName;
        g_pScript = NULL;
        m_pSheet = NULL;
        tktest::RunToIdle();
        return nResult;
    }
    bool SheetUp() { return m_pSheet != NULL && m_pSheet->m_hWnd != NULL && m_pSheet->IsWindowVisible(); }
    CPoint ButtonPoint(CTkToolBar& bar, int nIndex)
    {
        CRect rect;
        bar.GetItemRect(nIndex, &rect);
        bar.ClientToScreen(&rect);
        return rect.CenterPoint();
    }

    tktest::CTestApp m_app;
    CTkFrameWnd* m_pFrame = NULL;
    CTkToolBar m_bar1;
    CTkToolBar m_bar2;
    CWnd m_view;
    CCountHook m_viewHook, m_bar1Hook, m_bar2Hook;
    CModeLog m_standIn;
    CTkCustomizeSheet* m_pSheet = NULL;
};

TEST_F(CustomizeSheetTest, OnlyTheSheetAndTheCustomizableBarsGetInput)
{
    COLORREF clrCaption = 0;
    HWND hOther = NULL;
    Script script;
    script.steps = {
        {"sheet up", [this] { return SheetUp(); },
         [this] {
             EXPECT_EQ(std::vector<BOOL>{TRUE}, m_standIn.modes) << "customize mode on while open";
             EXPECT_FALSE(m_pSheet->GetDlgItem(IDOK)->IsWindowVisible());
             CString strClose;
             m_pSheet->GetDlgItem(IDCANCEL)->GetWindowText(strClose);
             EXPECT_STREQ("Schließen", strClose);
             EXPECT_NE(nullptr, m_pSheet->GetDlgItem(TK_ID_SIZEGRIP));
             EXPECT_TRUE(m_pFrame->IsWindowEnabled()) << "the frame is not disabled";
             tktest::SaveWindowShot(m_pSheet->m_hWnd, "customize-sheet", "customize");
             Click(ScreenRect(m_view.m_hWnd).CenterPoint());
             EXPECT_NE(nullptr, m_bar1.GetCustomizer()) << "the customizable bar is in customize mode";
             Click(ButtonPoint(m_bar2, 0));
             Click(ButtonPoint(m_bar1, 1));
         }},
        {"click on the customizable bar selected a button",
         [this] { return m_bar1.GetCustomizer() != NULL && m_bar1.GetCustomizer()->m_nSelected == 1; },
         [this, &clrCaption] {
             EXPECT_EQ(0, m_viewHook.m_nPresses) << "a click into a view never reaches it";
             EXPECT_EQ(0, m_bar2Hook.m_nPresses) << "nor one on a bar that is not customizable";
             HDC hdc = ::GetWindowDC(m_pSheet->m_hWnd);
             clrCaption = ::GetPixel(hdc, 8, ::GetSystemMetrics(SM_CYFRAME) + 3);
             ::ReleaseDC(m_pSheet->m_hWnd, hdc);
             SendKey('X');
             SendKey(VK_DOWN);
         }},
        {"keys given", [] { return true; },
         [this] {
             // the floating frame of the customizable bar passes, other windows of the frame not
             m_pFrame->FloatControlBar(&m_bar1, CPoint(300, 300));
             m_pFrame->RecalcLayout();
         }},
        {"bar floating", [this] { return m_bar1.IsFloating() != FALSE; },
         [this, &hOther] {
             CFrameWnd* pFloat = m_bar1.GetParentFrame();
             EXPECT_TRUE(m_pSheet->AllowMouse(pFloat->m_hWnd)) << "the bar's floating frame";
             EXPECT_TRUE(m_pSheet->AllowMouse(m_bar1.m_hWnd));
             EXPECT_FALSE(m_pSheet->AllowMouse(m_view.m_hWnd));
             EXPECT_FALSE(m_pSheet->AllowMouse(m_pFrame->m_hWnd)) << "the frame itself";
             EXPECT_TRUE(m_pSheet->AllowMouse(m_pSheet->GetDlgItem(IDCANCEL)->m_hWnd));
             m_pFrame->DockControlBar(&m_bar1, AFX_IDW_DOCKBAR_TOP, NULL);
             m_pFrame->RecalcLayout();
             // another program comes to the front and goes again
             hOther = ::CreateWindowExA(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), "Anderes Programm",
                                        WS_POPUP | WS_BORDER, 10, 10, 300, 200, NULL, NULL, NULL, NULL);
             ::SetWindowPos(hOther, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
             m_pFrame->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
             EXPECT_EQ(0, m_pSheet->m_bAppActive) << "the main window's hook saw the program go";
             SendMouse(ScreenRect(m_pSheet->m_hWnd).CenterPoint() + CPoint(3, 3), 0);
         }},
        {"back on the first mouse event", [this] { return m_pSheet->m_bAppActive != 0; }, [] {}},
        {"main window above the other program, the sheet above it",
         [this, &hOther] {
             int nFrame = -1, nSheet = -1, nOther = -1, i = 0;
             for (HWND h = ::GetTopWindow(NULL); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT), i++) {
                 if (h == m_pSheet->m_hWnd)
                     nSheet = i;
                 else if (h == m_pFrame->m_hWnd)
                     nFrame = i;
                 else if (h == hOther)
                     nOther = i;
             }
             return nSheet >= 0 && nSheet < nFrame && nFrame < nOther;
         },
         [this, &hOther] {
             ::DestroyWindow(hOther);
             m_pSheet->SetActivePage(1);
         }},
        {"second page", [this] { return m_pSheet->GetActiveIndex() == 1; },
         [this] { Click(ScreenRect(m_pSheet->GetDlgItem(IDCANCEL)->m_hWnd).CenterPoint()); }},
    };
    INT_PTR nResult = RunSheet(script);
    EXPECT_EQ("", script.stuck);
    EXPECT_EQ(IDCANCEL, nResult) << "\"Schließen\" ends it";
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), m_standIn.modes) << "customize mode off after";
    EXPECT_EQ(nullptr, m_bar1.GetCustomizer());
    EXPECT_EQ(0, m_viewHook.m_nKeys) << "keys reach only the sheet";
    EXPECT_EQ(0, m_viewHook.m_nPresses);
    COLORREF clrActive = ::GetSysColor(COLOR_ACTIVECAPTION);
    COLORREF clrInactive = ::GetSysColor(COLOR_INACTIVECAPTION);
    auto distance = [](COLORREF a, COLORREF b) {
        return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b));
    };
    EXPECT_LT(distance(clrCaption, clrActive), distance(clrCaption, clrInactive))
        << "the caption stays active while a toolbar is clicked";
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    EXPECT_EQ(1u, reg.GetProfileInt("Settings", "Active Page", -1)) << "the active page is kept";

    // the next opening starts on that page; the close box ends it
    m_standIn.modes.clear();
    Script second;
    second.steps = {
        {"sheet up", [this] { return SheetUp(); },
         [this] {
             EXPECT_EQ(1, m_pSheet->GetActiveIndex()) << "the active page returns";
             tktest::SaveWindowShot(m_pSheet->m_hWnd, "customize-sheet-page2", "customize");
             m_pSheet->SetActivePage(0);
             CRect rect = ScreenRect(m_pSheet->m_hWnd);
             m_pSheet->SetWindowPos(NULL, 0, 0, rect.Width() + 80, rect.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
         }},
        {"resized", [] { return true; },
         [this] {
             tktest::SaveWindowShot(m_pSheet->m_hWnd, "customize-sheet-resized", "customize");
             m_pSheet->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
         }},
    };
    nResult = RunSheet(second);
    EXPECT_EQ("", second.stuck);
    EXPECT_EQ(IDCANCEL, nResult) << "the close box ends it";
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), m_standIn.modes);
    EXPECT_EQ(0u, reg.GetProfileInt("Settings", "Active Page", -1));
}

TEST_F(CustomizeSheetTest, Command53782RunsTheSheetOverTheFrame)
{
    // without pages the sheet ends at once; the frame's command reaches it and cleans up
    m_pFrame->SendMessage(WM_COMMAND, IDS_TK_CUSTOMIZE_TOOLBAR);
    tktest::RunToIdle();
    EXPECT_EQ(nullptr, CTkFrameHelper::s_pCustomizeSheet);
    EXPECT_EQ(nullptr, CTkCustomizeSheet::GetRunning());
    EXPECT_TRUE(m_standIn.modes.empty() || m_standIn.modes.back() == FALSE) << "customize mode is off afterwards";
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
}

TEST_F(CustomizeSheetTest, AStoredPageTheSheetLacksLeavesTheFirst)
{
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    reg.WriteProfileInt("Settings", "Active Page", 7);
    Script script;
    script.steps = {
        {"sheet up", [this] { return SheetUp(); },
         [this] {
             EXPECT_EQ(0, m_pSheet->GetActiveIndex());
             m_pSheet->EndDialog(IDCANCEL);
         }},
    };
    RunSheet(script);
    EXPECT_EQ("", script.stuck);
}
