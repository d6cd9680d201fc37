// The customize sheet over a toolkit frame with two toolbars, one of them customizable, worked
// with real input: customize mode while it is open, the mouse filter (views and other bars
// blocked, the customizable bar and its floating frame reached), keys kept from the frame, the
// return after another program was active, the caption that stays active, "Schließen" and the
// close box, and the active page remembered for the next opening. Then its two pages on a frame
// set up like the program's main frame: the toolbars page (bars shown and hidden, toolbars of the
// user's own made, renamed and deleted with the name dialog), the commands page (categories,
// excluded commands, descriptions, commands dragged onto toolbars with real input), and a user
// toolbar made in a rebar.
#include <gtest/gtest.h>

#include <afxext.h>
#include <afxpriv.h>

#include "CTkButtonDesc.h"
#include "CTkCommandCategory.h"
#include "CTkCustCommandsPage.h"
#include "CTkCustToolBarPage.h"
#include "CTkCustomToolBar.h"
#include "CTkCustomizeManager.h"
#include "CTkCustomizeSheet.h"
#include "CTkMiniDockFrameWnd.h"
#include "CTkReBar.h"
#include "CTkToolBarNameDlg.h"
#include "TkMessageBox.h"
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

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const DWORD kToolBarStyle = 0x52402834;

using tktest::HoverUntil;
using tktest::ItemCentre;
using tktest::SendKey;
using tktest::SendMouse;
using tktest::WaitFor;

// Press and release at one screen point. This is input, not a direct call, so the effect appears
// after the message loop has run; callers check it in a later script step.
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
    // Both client and non-client presses count, since a toolbar can receive either. The message is
    // counted first and then passed on, so the window behaves as it does without the hook.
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
    // One entry per notification in order: opening and closing the sheet once gives TRUE, FALSE.
    std::vector<BOOL> modes;
};
void LogMode(void* pObject, BOOL bOn) { ((CModeLog*)pObject)->modes.push_back(bOn); }

// Steps run from a thread timer inside the sheet's modal loop: each waits for its condition, then
// acts. A step that never becomes ready ends the loop through the sheet.
struct ScriptStep {
    // ready is asked on each timer tick until it returns true, then act runs once. Conditions
    // should therefore be cheap and repeatable, and an act should start something slow and leave
    // the waiting to the next step.
    const char* pszName;
    std::function<bool()> ready;
    std::function<void()> act;
};
struct Script {
    std::vector<ScriptStep> steps;
    // Index of the step being waited for. Once it equals the number of steps, the script has
    // nothing left but to see the sheet end.
    size_t nNext = 0;
    int nTicks = 0;
    // Stays empty on success. Otherwise it holds the name of the step that did not become ready,
    // or a text saying how the run ended.
    std::string stuck;
};
// A timer procedure gets no user pointer, so the running script is reached through this global. It
// must be set before the timer starts and stay valid until the timer is killed.
Script* g_pScript = NULL;

// Runs at most one step per tick. Before scaling, the limit of 500 ticks at 20 ms is about ten
// seconds for each step, because the counter restarts whenever a step acts.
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
        // The sheet needs some more ticks to close, and those now go through the branch above. The
        // far negative count keeps that branch from reaching its limit and overwriting the name of
        // the stuck step.
        s.nTicks = -1000000;
        if (CTkCustomizeSheet* pSheet = CTkCustomizeSheet::GetRunning())
            pSheet->EndDialog(IDCANCEL);
        return;
    }
    if (s.steps[s.nNext].ready()) {
        s.nTicks = 0;
        // The index moves on before act is called. An act that pumps messages can let another tick
        // in, and that tick then waits for the following step instead of running this one a second
        // time.
        s.steps[s.nNext++].act();
    }
}

// Runs the sheet with the script acting from a thread timer; pRunning points at the sheet while it
// runs.
INT_PTR RunScripted(CTkCustomizeSheet& sheet, Script& script, CTkCustomizeSheet*& pRunning)
{
    // Set before DoModal, because the steps reach the sheet through this pointer. At that moment
    // the sheet has no window yet, so a first step has to check the handle as well as the pointer.
    pRunning = &sheet;
    g_pScript = &script;
    // A timer without a window is delivered by whichever message loop runs on this thread. It
    // therefore keeps ticking inside the sheet and also inside a dialog opened from the sheet.
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 20, ScriptTimer);
    INT_PTR nResult = sheet.DoModal();
    ::KillTimer(NULL, nTimer);
    // A sheet that closes too early leaves steps undone without any timeout. Naming the next step
    // here turns that into a visible failure, since the tests expect stuck to be empty.
    if (script.stuck.empty() && script.nNext < script.steps.size())
        script.stuck = std::string("ended before ") + script.steps[script.nNext].pszName;
    g_pScript = NULL;
    pRunning = NULL;
    tktest::RunToIdle();
    return nResult;
}

// A test page whose list grows with the sheet and whose button follows the right edge.
class CAnchoredPage : public CTkResizePropertyPage {
public:
    explicit CAnchoredPage(UINT nIDTemplate) : CTkResizePropertyPage(nIDTemplate) {}
    BOOL OnInitDialog() override
    {
        CTkResizePropertyPage::OnInitDialog();
        // The four factors say how far each edge follows the sheet: (0, 0, 1, 1) holds the top
        // left corner and moves the bottom right one, so the list grows. (1, 0, 1, 0) moves both
        // vertical edges, so the button keeps its width.
        AnchorControl(IDC_PAGE_LIST, NULL, CTkResizeAnchors(0, 0, 1, 1));
        AnchorControl(IDC_PAGE_BUTTON, NULL, CTkResizeAnchors(1, 0, 1, 0));
        return TRUE;
    }
};

} // namespace

// Fixture with one frame, two toolbars made from the same resource and a plain child window as the
// view. Three counting hooks tell which windows receive input, and m_standIn records the mode
// changes the manager announces.
class CustomizeSheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the frame is made, so that window creation and the sheet already work with
        // the test's own settings.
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
        // The size of 10 by 10 does not matter: with the id AFX_IDW_PANE_FIRST, RecalcLayout gives
        // this window the client area left over by the bars.
        ASSERT_TRUE(m_view.Create(AfxRegisterWndClass(0, ::LoadCursorA(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)), "",
                                  WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), m_pFrame, AFX_IDW_PANE_FIRST));
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
        std::string why;
        // The tests inject mouse and keyboard input, and keys go to the foreground window. Without
        // the foreground, the counts below would say nothing about the sheet's filter.
        ASSERT_TRUE(oxtest::BringToForeground(m_pFrame->m_hWnd, &why)) << why;
        m_viewHook.HookWindow(m_view.m_hWnd);
        m_bar1Hook.HookWindow(m_bar1.m_hWnd);
        m_bar2Hook.HookWindow(m_bar2.m_hWnd);

        // the first toolbar is customizable, the second not
        m_bar1.SetCustomizable(TRUE);
        // The manager is a single instance that outlives the fixture, so the pointer registered
        // here has to be taken out again in TearDown.
        CTkCustomizeManager::Instance()->m_cbCustomizeMode.Register(LogMode, &m_standIn);
    }
    // Undoes SetUp in reverse: first the registration and the hooks, which point into this
    // fixture, then the frame with its child windows. The frame is ended through DestroyWindow and
    // is not deleted here.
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
        // The pages are locals declared before the sheet and live until DoModal has returned, as
        // the sheet works with them while it is open.
        CAnchoredPage page1(IDD_PAGE_TEST);
        CAnchoredPage page2(IDD_PAGE_TEST2);
        CTkCustomizeSheet sheet(m_pFrame, 0);
        sheet.AddPage(&page1);
        sheet.AddPage(&page2);
        return RunScripted(sheet, script, m_pSheet);
    }
    // False while the sheet object exists but its window does not, and false again after the run,
    // when RunScripted has reset the pointer.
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

// One long script for the input filter. Blocked clicks come first and a permitted one last, then
// follow the floating bar, the keyboard focus, the return from another program and the page
// change. Results that can be judged only after closing are checked below the run.
TEST_F(CustomizeSheetTest, OnlyTheSheetAndTheCustomizableBarsGetInput)
{
    // Filled inside the script and compared after the sheet has closed, so it has to live outside
    // the steps.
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
             // The sheet is open and customize mode is on, so the bar marked customizable in SetUp
             // has its customizer object. It disappears again when the sheet closes.
             EXPECT_NE(nullptr, m_bar1.GetCustomizer()) << "the customizable bar is in customize mode";
             Click(ButtonPoint(m_bar2, 0));
             Click(ButtonPoint(m_bar1, 1));
         }},
        {"click on the customizable bar selected a button",
         [this] { return m_bar1.GetCustomizer() != NULL && m_bar1.GetCustomizer()->m_nSelected == 1; },
         [this, &clrCaption] {
             // The click on m_bar1 was sent last and has already selected button 1. The two
             // earlier clicks have therefore been handled, and a count of zero means blocked, not
             // merely late.
             EXPECT_EQ(0, m_viewHook.m_nPresses) << "a click into a view never reaches it";
             EXPECT_EQ(0, m_bar2Hook.m_nPresses) << "nor one on a bar that is not customizable";
             HDC hdc = ::GetWindowDC(m_pSheet->m_hWnd);
             // Window coordinates: 8 pixels from the left edge and 3 pixels below the height of
             // the sizing frame, a point in the caption background.
             clrCaption = ::GetPixel(hdc, 8, ::GetSystemMetrics(SM_CYFRAME) + 3);
             ::ReleaseDC(m_pSheet->m_hWnd, hdc);
             // The keys are sent right after a click on a toolbar of the frame. The view's key
             // count, checked after the run, shows whether one of them got through.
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
             // While the bar floats, its parent frame is the small floating window and not
             // m_pFrame. The filter must let that window through so that the user can move or
             // close it.
             CFrameWnd* pFloat = m_bar1.GetParentFrame();
             EXPECT_TRUE(m_pSheet->AllowMouse(pFloat->m_hWnd)) << "the bar's floating frame";
             EXPECT_TRUE(m_pSheet->AllowMouse(m_bar1.m_hWnd));
             EXPECT_FALSE(m_pSheet->AllowMouse(m_view.m_hWnd));
             EXPECT_FALSE(m_pSheet->AllowMouse(m_pFrame->m_hWnd)) << "the frame itself";
             EXPECT_TRUE(m_pSheet->AllowMouse(m_pSheet->GetDlgItem(IDCANCEL)->m_hWnd));
             // keys: the sheet's, and those of a window of the program's own beside the frame (a
             // help window), not those of the frame's windows
             HWND hOwn = ::CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 40, 40, 120, 24, NULL, NULL,
                                           NULL, NULL);
             // Each row moves the focus and states whether a key may pass. hOwn is a window
             // without owner or parent, so it does not belong to the frame although the same
             // thread made it.
             const std::pair<HWND, BOOL> focusCases[] = {
                 {m_view.m_hWnd, FALSE}, {m_pFrame->m_hWnd, FALSE}, {hOwn, TRUE}, {m_pSheet->m_hWnd, TRUE}};
             for (const auto& focus : focusCases) {
                 ::SetFocus(focus.first);
                 EXPECT_EQ(focus.second, m_pSheet->AllowKey()) << "focus on " << focus.first;
             }
             ::DestroyWindow(hOwn);
             // Gives the focus back to the sheet, because the last window tried before was
             // destroyed or blocked and the following steps expect a working sheet.
             m_pSheet->SetFocus();
             m_pFrame->DockControlBar(&m_bar1, AFX_IDW_DOCKBAR_TOP, NULL);
             m_pFrame->RecalcLayout();
             // another program comes to the front and goes again
             hOther = ::CreateWindowExA(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), "Anderes Programm",
                                        WS_POPUP | WS_BORDER, 10, 10, 300, 200, NULL, NULL, NULL, NULL);
             ::SetWindowPos(hOther, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
             // The window of the "other program" belongs to this same process, so Windows sends no
             // WM_ACTIVATEAPP when it comes up. The message is sent by hand to make the sheet
             // believe that the program has lost activation.
             m_pFrame->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
             EXPECT_EQ(0, m_pSheet->m_bAppActive) << "the main window's hook saw the program go";
             // A plain move without a button. The next step waits for m_bAppActive to return, and
             // the one after it for the windows to be raised.
             SendMouse(ScreenRect(m_pSheet->m_hWnd).CenterPoint() + CPoint(3, 3), 0);
         }},
        {"back on the first mouse event", [this] { return m_pSheet->m_bAppActive != 0; }, [] {}},
        {"main window above the other program, the sheet above it",
         [this, &hOther] {
             // Walks the top-level windows from the top down, so a smaller index means higher on
             // the screen. An order of sheet 3, frame 4, other 7 passes. An index still at -1
             // means that the window was not met; the test of nSheet covers the frame and the
             // other window too, as both must be larger.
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
    // Sum of the differences of the three colour channels: (10, 20, 30) against (13, 18, 30) gives
    // 3 + 2 + 0 = 5. The caption pixel need not equal a system colour, it only has to lie nearer
    // to the active one.
    auto distance = [](COLORREF a, COLORREF b) {
        return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b));
    };
    EXPECT_LT(distance(clrCaption, clrActive), distance(clrCaption, clrInactive))
        << "the caption stays active while a toolbar is clicked";
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    // The default of -1 comes back as a huge unsigned number when no value is stored, so 1 can
    // only be the page index that was written.
    EXPECT_EQ(1u, reg.GetProfileInt("Settings", "Active Page", -1)) << "the active page is kept";

    // the next opening starts on that page; the close box ends it
    m_standIn.modes.clear();
    Script second;
    second.steps = {
        {"sheet up", [this] { return SheetUp(); },
         [this] {
             EXPECT_EQ(1, m_pSheet->GetActiveIndex()) << "the active page returns";
             tktest::SaveWindowShot(m_pSheet->m_hWnd, "customize-sheet-page2", "customize");
             // Goes back to page 0 so that the value checked at the end differs from the 1 stored
             // by the first run.
             m_pSheet->SetActivePage(0);
             CRect rect = ScreenRect(m_pSheet->m_hWnd);
             m_pSheet->SetWindowPos(NULL, 0, 0, rect.Width() + 80, rect.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
         }},
        {"resized", [] { return true; },
         [this] {
             tktest::SaveWindowShot(m_pSheet->m_hWnd, "customize-sheet-resized", "customize");
             // Posted, not sent, so this step returns to the timer before the sheet begins to
             // close.
             m_pSheet->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
         }},
    };
    nResult = RunSheet(second);
    EXPECT_EQ("", second.stuck);
    EXPECT_EQ(IDCANCEL, nResult) << "the close box ends it";
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), m_standIn.modes);
    EXPECT_EQ(0u, reg.GetProfileInt("Settings", "Active Page", -1));
}

// Here the frame creates the sheet itself, so RunScripted cannot be used. The script finds the
// sheet through GetRunning, and the timer is set up and killed by hand around the command.
TEST_F(CustomizeSheetTest, Command53782RunsTheSheetWithBothPages)
{
    // the frame's command opens the sheet with the toolbars and the commands page, and cleans up
    std::vector<std::string> tabs;
    Script script;
    script.steps = {
        {"sheet up", [] { return CTkCustomizeSheet::GetRunning() != NULL && CTkCustomizeSheet::GetRunning()->IsWindowVisible(); },
         [&tabs] {
             CTkCustomizeSheet* pSheet = CTkCustomizeSheet::GetRunning();
             CTabCtrl* pTab = pSheet->GetTabControl();
             for (int i = 0; pTab != NULL && i < pTab->GetItemCount(); i++) {
                 char sz[64] = "";
                 TCITEMA item = {};
                 item.mask = TCIF_TEXT;
                 item.pszText = sz;
                 item.cchTextMax = sizeof(sz);
                 // Reads each tab caption into a local buffer. Its order is the order of the
                 // pages, which the comparison after the run depends on.
                 pTab->SendMessage(TCM_GETITEMA, i, (LPARAM)&item);
                 tabs.push_back(sz);
             }
             pSheet->EndDialog(IDCANCEL);
         }},
    };
    g_pScript = &script;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 20, ScriptTimer);
    // SendMessage returns only after the modal sheet has closed. The script must already be
    // installed by then, or nothing would end the sheet.
    m_pFrame->SendMessage(WM_COMMAND, IDS_TK_CUSTOMIZE_TOOLBAR);
    ::KillTimer(NULL, nTimer);
    g_pScript = NULL;
    tktest::RunToIdle();
    EXPECT_EQ("", script.stuck);
    EXPECT_EQ((std::vector<std::string>{"Symbolleisten", "Kommandos"}), tabs);
    EXPECT_EQ(nullptr, CTkFrameHelper::s_pCustomizeSheet);
    EXPECT_EQ(nullptr, CTkCustomizeSheet::GetRunning());
    // No entry at all is accepted too, so this checks the final state of the mode and not that it
    // was switched on.
    EXPECT_TRUE(m_standIn.modes.empty() || m_standIn.modes.back() == FALSE) << "customize mode is off afterwards";
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
}

// The sheet has two pages with the indices 0 and 1, so a stored 7 matches neither. The first page
// has to open instead.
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

// ==== the toolbars and commands pages, toolbars of the user's own ================================

namespace {

// Together with the main toolbar's 0xE800, these two ids leave 0xE802 as the lowest free one. The
// tests below expect a new user toolbar to receive exactly that id.
const UINT kStatusBarID = 0xE801;
const UINT kFixedBarID = 0xE803;
const UINT kIndicators[] = {ID_SEPARATOR};

// A customizable toolbar that the toolbars page may neither hide nor reset.
class CFixedToolBar : public CTkToolBar {
public:
    // The base class fills the record first and two entries are then overruled. With bCanHide 0
    // the page puts a cleared check back, and with an empty reset callback it disables the reset
    // button.
    void GetBarInfo(TK_BARINFO* pInfo) override
    {
        CTkToolBar::GetBarInfo(pInfo);
        pInfo->bCanHide = 0;
        pInfo->cbReset = TK_CALLBACK();
    }
};

// The program's main frame in small: the menu bar with menu 128, the customizable toolbar 0xE800
// "Symbolleiste", the status bar 0xE801, and a toolbar "Fest" that stays.
class CPagesFrame : public CTkFrameWnd {
public:
    CTkToolBar m_toolBar;
    CFixedToolBar m_fixedBar;
    CStatusBar m_statusBar;

    // Creates the bars, then makes them dockable, then docks them; the frame's own EnableDocking
    // has to come before the first DockControlBar, since it creates the dock bars. FALSE on the
    // first failure, which SetUp turns into a failed test.
    BOOL Build()
    {
        if (!Create(NULL, "Termine", WS_OVERLAPPEDWINDOW, CRect(20, 20, 900, 660)))
            return FALSE;
        if (!m_menuBar.CreateEx(this, TBSTYLE_FLAT, 0x50402834, CRect(0, 0, 0, 0), AFX_IDW_MENUBAR) ||
            !m_menuBar.LoadMenuBar(IDR_MAINFRAME))
            return FALSE;
        if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
            !m_toolBar.LoadToolBar(IDR_MAINFRAME))
            return FALSE;
        m_toolBar.SetWindowText("Symbolleiste");
        if (!m_fixedBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), kFixedBarID) ||
            !m_fixedBar.LoadToolBar(IDR_MAINFRAME))
            return FALSE;
        m_fixedBar.SetWindowText("Fest");
        if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kStatusBarID) ||
            !m_statusBar.SetIndicators(kIndicators, 1))
            return FALSE;
        m_menuBar.EnableDocking(0xA000, 0x306B);
        m_toolBar.SetCustomizable(TRUE);
        m_toolBar.EnableDocking(0xA000);
        m_fixedBar.SetCustomizable(TRUE);
        m_fixedBar.EnableDocking(0xA000);
        EnableDocking(0xA000);
        DockControlBar(&m_menuBar, 0, NULL);
        DockControlBar(&m_toolBar, 0, NULL);
        DockControlBar(&m_fixedBar, 0, NULL);
        return TRUE;
    }
};

std::vector<std::string> g_boxTexts;
int g_nBoxAnswer = IDOK;
// Takes the place of the message box while a test runs. It returns at once, so a refusal or a
// question cannot stop the script. With the default IDOK the question about deleting a toolbar is
// answered with yes.
int WINAPI RecordBox(HWND, LPCSTR lpszText, LPCSTR, UINT)
{
    g_boxTexts.push_back(lpszText != NULL ? lpszText : "");
    return g_nBoxAnswer;
}

// Returns the texts in display order, so a comparison checks the contents and the sorting
// together.
std::vector<std::string> ListTexts(CListBox& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); i++) {
        CString str;
        list.GetText(i, str);
        texts.push_back((LPCSTR)str);
    }
    return texts;
}

// Exact comparison including letter case. Returns -1 when the text is missing, and callers that
// use the result as an index rely on the entry being there.
int ListIndex(CListBox& list, const char* pszText)
{
    std::vector<std::string> texts = ListTexts(list);
    for (size_t i = 0; i < texts.size(); i++) {
        if (texts[i] == pszText)
            return (int)i;
    }
    return -1;
}

// Selects an item as a click does: the selection, then the notification to the page.
void SelectItem(CWnd* pPage, CListBox& list, int nIndex)
{
    list.SetCurSel(nIndex);
    // SetCurSel does not notify the parent, so the page would keep its old state without this
    // message. With it, the page updates its buttons, its description or the list of commands.
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), LBN_SELCHANGE), (LPARAM)list.m_hWnd);
}

// Posted because several of these buttons open a modal dialog. A sent click would not return until
// that dialog had closed, and the step that is to operate the dialog would wait behind it.
void PostClick(CWnd* pDialog, UINT nID) { ::PostMessageA(::GetDlgItem(pDialog->m_hWnd, nID), BM_CLICK, 0, 0); }

// Searches the top-level windows by exact title. NULL covers both a window that does not exist and
// one that is not visible yet, so the result can serve directly as a step's condition.
HWND VisibleWindow(const char* pszTitle)
{
    HWND hWnd = ::FindWindowA(NULL, pszTitle);
    return hWnd != NULL && ::IsWindowVisible(hWnd) ? hWnd : NULL;
}

std::string ItemText(HWND hDialog, UINT nID)
{
    char sz[256] = "";
    ::GetDlgItemTextA(hDialog, (int)nID, sz, sizeof(sz));
    return sz;
}

CPoint ListItemCentre(CListBox& list, int nIndex)
{
    CRect rect;
    list.GetItemRect(nIndex, &rect);
    list.ClientToScreen(&rect);
    return rect.CenterPoint();
}

// The categories a test adds: two with the same id (named in other letter case), one holding the
// commands the page never lists beside two it lists.
struct CTestCategories {
    // Fills the array that the manager passes round. The categories and commands are created on
    // the heap because CObArray stores bare pointers, which must stay valid after this function
    // returns.
    static void Add(void*, CObArray* pArray)
    {
        auto addDesc = [](CTkCommandCategory* pCategory, UINT nID, const char* pszTitle) {
            CTkButtonDesc* pDesc = new CTkButtonDesc;
            pDesc->m_nCmdID = nID;
            pDesc->m_strTitle = pszTitle;
            pCategory->m_arrDescs.Add(pDesc);
        };
        CTkCommandCategory* pBeta = new CTkCommandCategory;
        pBeta->m_nID = 5000;
        // "beta" is added before "Alpha" with the same id. The page has to sort them by name, and
        // the reverse order here would show if it did not.
        pBeta->m_strName = "beta";
        // Ids that the manager reports as not customizable. Their title "nie" must not appear in
        // the list of commands.
        for (UINT nID : {57616u, 57631u, 65280u, 65288u, 53783u})
            addDesc(pBeta, nID, "nie");
        // The title has two lines. The list is expected to show "Alles l\xf6schen", the part
        // before the line feed.
        addDesc(pBeta, 57632, "Alles l\xf6schen\nzweite Zeile");
        addDesc(pBeta, ID_REPAIR_REINDEX, "Reindex");
        pArray->Add(pBeta);
        CTkCommandCategory* pAlpha = new CTkCommandCategory;
        pAlpha->m_nID = 5000;
        pAlpha->m_strName = "Alpha";
        pArray->Add(pAlpha);
    }
};

} // namespace

// Fixture for the real pages. The message box hook replaces boxes by recorded texts, and m_input
// carries mouse input from a second thread for the tests in which the main thread is busy in a
// modal loop.
class CustomizePagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_app.UseTestRegistryKey();
        m_pFrame = new CPagesFrame;
        ASSERT_TRUE(m_pFrame->Build());
        m_app.m_pMainWnd = m_pFrame;
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
        std::string why;
        ASSERT_TRUE(oxtest::BringToForeground(m_pFrame->m_hWnd, &why)) << why;
        // The previous hook is kept and put back in TearDown, since the setting is global and
        // would otherwise reach later tests.
        m_pfnOldBox = TkSetMessageBoxHook(RecordBox);
        g_boxTexts.clear();
        g_nBoxAnswer = IDOK;
    }
    void TearDown() override
    {
        // The input thread uses members of this fixture and must have ended before they go.
        // Destroying a joinable std::thread would also terminate the program.
        if (m_input.joinable())
            m_input.join();
        TkSetMessageBoxHook(m_pfnOldBox);
        CTkCustomizeManager::Instance()->UnregisterAll(&m_categories);
        m_app.m_pMainWnd = NULL;
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        tktest::RunToIdle();
        // Toolbars made in a test may still be waiting in the manager's queue. They are deleted
        // after the frame is gone, so that none is carried into the next test.
        CTkCustomizeManager::Instance()->DeleteDeferred();
    }
    INT_PTR RunSheet(Script& script, int nPage = 0)
    {
        CTkCustomizeSheet sheet(m_pFrame, TK_CUST_TOOLBARS | TK_CUST_COMMANDS);
        sheet.SetActivePage(nPage);
        CTkRegistryHelper reg(HKEY_CURRENT_USER);
        // The sheet reopens on the page stored in the settings, so the wanted index is written
        // there before each run. Otherwise the page left by an earlier run could decide which page
        // has a window.
        reg.WriteProfileInt("Settings", "Active Page", nPage);
        return RunScripted(sheet, script, m_pSheet);
    }
    bool SheetUp() { return m_pSheet != NULL && m_pSheet->m_hWnd != NULL && m_pSheet->IsWindowVisible(); }
    // Valid only while the sheet runs, since m_pSheet is NULL outside RunScripted. The page's
    // window may still be missing then, which is why the first steps test its handle.
    CTkCustToolBarPage* BarsPage() { return m_pSheet->m_pToolBarsPage; }
    CTkCustCommandsPage* CommandsPage() { return m_pSheet->m_pCommandsPage; }
    // The frame's user-defined toolbar with this title, NULL when there is none.
    CTkCustomToolBar* UserBar(const char* pszTitle)
    {
        // Goes through the frame's own list of bars. The class test comes before the cast, because
        // the list also holds dock bars, the status bar and ordinary toolbars. A bar whose window
        // is gone is passed over, so a deleted toolbar counts as missing while its object still
        // exists.
        for (POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;) {
            CControlBar* pBar = (CControlBar*)m_pFrame->m_listControlBars.GetNext(pos);
            CString strText;
            if (pBar->m_hWnd != NULL && pBar->IsKindOf(RUNTIME_CLASS(CTkCustomToolBar))) {
                pBar->GetWindowText(strText);
                if (strText == pszTitle)
                    return (CTkCustomToolBar*)pBar;
            }
        }
        return NULL;
    }
    // Whether the bar's saved layout ("Settings", "<profile>-Bar<id>") exists.
    bool HasLayoutValue(UINT nID)
    {
        CString strName;
        // The id is printed in decimal: 0xE802 gives a name ending in "-Bar59394".
        strName.Format("%s-Bar%u", m_app.m_pszProfileName, nID);
        CTkRegistryHelper reg(HKEY_CURRENT_USER);
        BYTE* pData = NULL;
        UINT nBytes = 0;
        BOOL bFound = reg.GetProfileBinary("Settings", strName, &pData, &nBytes) && pData != NULL;
        // The helper returns a buffer that the caller has to free. It stays NULL when nothing is
        // stored, and delete[] accepts that.
        delete[] pData;
        return bFound != FALSE;
    }

    tktest::CTestApp m_app;
    CPagesFrame* m_pFrame = NULL;
    CTkCustomizeSheet* m_pSheet = NULL;
    TK_MESSAGEBOX_HOOK m_pfnOldBox = NULL;
    std::thread m_input;
    std::atomic<bool> m_bInputDone{false};
    // The value is not used. Its address identifies the registration, so that TearDown can remove
    // the source again.
    int m_categories = 0; // the object of the test's category source
};

// Checks the dialog's logic without showing it: ProposeName for the first free numbered title,
// CheckName for the refusal text or the lowest free id. Each case builds its extra bars and
// removes them again.
TEST_F(CustomizePagesTest, NameDialogProposesNamesAndChoosesIds)
{
    // titles and ids of bars added to the frame, what the user typed, what the dialog answers
    struct Case {
        const char* pszName;
        std::vector<std::string> titles; // extra bars, ids from 0xE804 on
        // The count is written as a difference of ids. 0xE8FE - 0xE804 is 250 bars, filling 0xE804
        // to 0xE8FD and leaving 0xE8FE free; one bar more fills the range and brings the refusal.
        int nIdsTaken;                   // extra untitled bars taking 0xE804.. (plus 0xE802 and up to here)
        const char* pszTyped;            // NULL: the proposal
        // The title the bar had before a rename. It may be kept although a bar already carries it,
        // while the title of another bar is refused.
        const char* pszPrevious;
        const char* pszProposal;
        UINT nRefusal;
        UINT nID;
    } cases[] = {
        {"no user bar", {}, 0, NULL, "", "Angepa\xdft 1", 0, 0xE802},
        {"1 and 2 taken", {"Angepa\xdft 1", "Angepa\xdft 2"}, 0, NULL, "", "Angepa\xdft 3", 0, 0xE802},
        {"empty name", {}, 0, "", "", NULL, IDS_TK_EMPTY_BAR_NAME, 0},
        {"a taken title", {}, 0, "Symbolleiste", "", NULL, IDS_TK_BAR_NAME_TAKEN, 0},
        {"other letter case", {}, 0, "SYMBOLLEISTE", "", NULL, 0, 0xE802},
        {"rename keeping the name", {"Meine Leiste"}, 0, "Meine Leiste", "Meine Leiste", NULL, 0, 0xE802},
        {"rename onto another bar", {"Meine Leiste", "Andere"}, 0, "Andere", "Meine Leiste", NULL, IDS_TK_BAR_NAME_TAKEN, 0},
        {"all ids but the last", {}, 0xE8FE - 0xE804, "Neu", "", NULL, 0, 0xE8FE},
        {"ids exhausted", {}, 0xE8FF - 0xE804, "Neu", "", NULL, IDS_TK_BAR_LIMIT, 0},
    };
    for (const Case& c : cases) {
        std::vector<CControlBar*> extra;
        // The frame already uses 0xE800, 0xE801 and 0xE803. Starting at 0xE804 leaves the gap at
        // 0xE802, which the simple cases expect as the answer.
        UINT nID = 0xE804;
        for (const std::string& title : c.titles) {
            CTkToolBar* pBar = new CTkToolBar;
            pBar->CreateEx(m_pFrame, TBSTYLE_FLAT, WS_CHILD, CRect(0, 0, 0, 0), nID++);
            pBar->SetWindowText(title.c_str());
            extra.push_back(pBar);
        }
        for (int i = 0; i < c.nIdsTaken; i++) {
            CStatusBar* pBar = new CStatusBar;
            pBar->Create(m_pFrame, WS_CHILD, nID++);
            extra.push_back(pBar);
        }
        if (c.nIdsTaken > 0) {
            // 0xE802 too, and the dock bars' 0xE81B-0xE81E stand in the range already
            CStatusBar* pBar = new CStatusBar;
            pBar->Create(m_pFrame, WS_CHILD, 0xE802);
            extra.push_back(pBar);
        }
        CTkToolBarNameDlg dlg(m_pFrame);
        if (c.pszTyped == NULL) {
            EXPECT_TRUE(dlg.ProposeName()) << c.pszName;
            EXPECT_STREQ(c.pszProposal, dlg.m_strName) << c.pszName;
        } else {
            dlg.m_strName = c.pszTyped;
        }
        dlg.m_strPrevious = c.pszPrevious;
        // CheckName writes the id only for an accepted name to matter here; after a refusal the
        // value is not looked at.
        UINT nGot = 0;
        EXPECT_EQ(c.nRefusal, dlg.CheckName(&nGot)) << c.pszName;
        if (c.nRefusal == 0) {
            EXPECT_EQ(c.nID, nGot) << c.pszName;
        }
        // Removes the bars after each case, since their titles and ids would otherwise count as
        // taken in the next one.
        for (CControlBar* pBar : extra) {
            pBar->DestroyWindow();
            delete pBar;
        }
    }

    // 254 titles taken: no proposal
    std::vector<CTkToolBar*> titled;
    for (int i = 1; i <= 254; i++) {
        CTkToolBar* pBar = new CTkToolBar;
        // The ids lie above 0xE8FE, outside the range for user toolbars. The missing proposal can
        // therefore only come from the 254 taken titles.
        pBar->CreateEx(m_pFrame, TBSTYLE_FLAT, WS_CHILD, CRect(0, 0, 0, 0), 0xE900 + i);
        CString str;
        str.Format("Angepa\xdft %d", i);
        pBar->SetWindowText(str);
        titled.push_back(pBar);
    }
    CTkToolBarNameDlg dlg(m_pFrame);
    EXPECT_FALSE(dlg.ProposeName());
    // Deleting is enough here, because the destructor of CControlBar destroys the window as well.
    for (CTkToolBar* pBar : titled)
        delete pBar;
}

// Runs the dialog modally and lets a timer type names and press OK. Two refused names leave it
// open and the third is accepted. A second dialog then meets a frame without a free id.
TEST_F(CustomizePagesTest, NameDialogAnswersTheUser)
{
    // the dialog as the user meets it: the proposal selected, refusals in message boxes
    struct Step {
        const char* pszTyped; // NULL: OK on what is there
        std::string box;      // the message shown, "" none
        bool bOpen;           // the dialog stays open
    };
    std::vector<Step> steps = {
        {"", "Der Symbolleistenname darf nicht leer sein. Geben Sie einen Namen ein.", true},
        {"Fest", "Eine Symbolleiste mit dem Namen 'Fest' existiert bereits. Geben Sie ihr einen anderen Namen.", true},
        {"fest", "", false},
    };
    CTkToolBarNameDlg dlg(m_pFrame);
    size_t nStep = 0;
    std::string proposal, failure;
    bool bShot = false;
    struct Ctx {
        CTkToolBarNameDlg* pDlg;
        std::vector<Step>* pSteps;
        size_t* pnStep;
        std::string* pProposal;
        std::string* pFailure;
        bool* pbShot;
        int nTicks;
    } ctx = {&dlg, &steps, &nStep, &proposal, &failure, &bShot, 0};
    // A lambda used as a timer procedure cannot capture anything, so it reaches the locals of this
    // test through a static pointer.
    static Ctx* s_pCtx;
    s_pCtx = &ctx;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
        Ctx& c = *s_pCtx;
        // Ticks may arrive before the dialog is up or after it has closed; both are ignored.
        if (c.pDlg->m_hWnd == NULL || !c.pDlg->IsWindowVisible())
            return;
        if (++c.nTicks > (int)oxtest::Scaled(600)) {
            *c.pFailure = "stuck";
            c.pDlg->EndDialog(IDABORT);
            return;
        }
        if (!*c.pbShot) {
            *c.pProposal = ItemText(c.pDlg->m_hWnd, IDC_TK_BAR_NAME);
            // The low word is the start of the selection and the high word its end. For the
            // proposal "Angepa\xdft 1" the whole text is selected when they are 0 and 10.
            DWORD dwSel = (DWORD)c.pDlg->SendDlgItemMessage(IDC_TK_BAR_NAME, EM_GETSEL);
            if (LOWORD(dwSel) != 0 || HIWORD(dwSel) != (WORD)c.pProposal->size())
                *c.pFailure = "the proposal is not selected";
            tktest::SaveWindowShot(c.pDlg->m_hWnd, "name-dialog", "customize");
            *c.pbShot = true;
        }
        // Each tick first judges the message of the step before and then performs the next one.
        // The accepted last step closes the dialog and is not judged here but through the result
        // and the counter below.
        if (*c.pnStep > 0) {
            const Step& done = (*c.pSteps)[*c.pnStep - 1];
            std::string shown = g_boxTexts.empty() ? "" : g_boxTexts.back();
            if (shown != done.box)
                *c.pFailure += " step " + std::to_string(*c.pnStep) + " showed '" + shown + "'";
            g_boxTexts.clear();
        }
        if (*c.pnStep < c.pSteps->size()) {
            // Counted before the command is sent, so the step number is right even if the command
            // closes the dialog.
            const Step& step = (*c.pSteps)[(*c.pnStep)++];
            c.pDlg->SetDlgItemText(IDC_TK_BAR_NAME, step.pszTyped);
            c.pDlg->SendMessage(WM_COMMAND, IDOK);
        }
    });
    INT_PTR nResult = dlg.DoModal();
    ::KillTimer(NULL, nTimer);
    EXPECT_EQ("", failure);
    EXPECT_EQ("Angepa\xdft 1", proposal);
    EXPECT_EQ(3u, nStep);
    EXPECT_EQ(IDOK, nResult);
    EXPECT_STREQ("fest", dlg.m_strName);
    EXPECT_EQ(0xE802u, dlg.m_nBarID) << "0xE800 and 0xE801 are taken, 0xE803 too";

    // no id left: the message, and the dialog ends with IDCANCEL
    std::vector<CStatusBar*> taken;
    // Fills the gaps between the existing bars. Ids that the frame already uses are skipped, the
    // dock bars among them, so that afterwards the whole range is taken.
    for (UINT nID = 0xE800; nID <= 0xE8FE; nID++) {
        if (m_pFrame->GetControlBar(nID) != NULL)
            continue;
        CStatusBar* pBar = new CStatusBar;
        pBar->Create(m_pFrame, WS_CHILD, nID);
        taken.push_back(pBar);
    }
    CTkToolBarNameDlg full(m_pFrame);
    g_boxTexts.clear();
    // The context keeps pointing at the same locals, so it is enough to exchange the dialog and
    // reset the counters.
    ctx.pDlg = &full;
    steps = {{"Neu", "Leider haben Sie das Limit erreicht.", false}};
    nStep = 0;
    ctx.nTicks = 0;
    failure.clear();
    nTimer = ::SetTimer(NULL, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
        Ctx& c = *s_pCtx;
        // This dialog is operated once. The counter blocks later ticks, which might otherwise send
        // a second command while it closes.
        if (c.pDlg->m_hWnd == NULL || *c.pnStep > 0)
            return;
        (*c.pnStep)++;
        c.pDlg->SetDlgItemText(IDC_TK_BAR_NAME, "Neu");
        c.pDlg->SendMessage(WM_COMMAND, IDOK);
    });
    nResult = full.DoModal();
    ::KillTimer(NULL, nTimer);
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_EQ(std::vector<std::string>{"Leider haben Sie das Limit erreicht."}, g_boxTexts);
    for (CStatusBar* pBar : taken)
        delete pBar;
}

// One user toolbar from making to deletion, all through the page's buttons. Each step starts an
// action and the condition of the next one waits for its visible result, because the name dialog
// and the floating window need the message loop to run.
TEST_F(CustomizePagesTest, ToolbarsPageShowsHidesMakesRenamesAndDeletesBars)
{
    // Set by the condition of the step that waits for the new bar, and used by the steps after it.
    CTkCustomToolBar* pUserBar = NULL;
    HWND hFloat = NULL;
    Script script;
    script.steps = {
        {"sheet up", [this] { return SheetUp() && BarsPage()->m_hWnd != NULL; },
         [this] {
             CTkCustToolBarPage* pPage = BarsPage();
             // Only the two toolbars are listed, sorted by name: "Fest" is item 0 and
             // "Symbolleiste" item 1. The menu bar and the status bar do not appear.
             EXPECT_EQ((std::vector<std::string>{"Fest", "Symbolleiste"}), ListTexts(pPage->m_listBars));
             EXPECT_EQ(1, pPage->m_listBars.GetCheck(0));
             EXPECT_EQ(1, pPage->m_listBars.GetCheck(1));
             EXPECT_TRUE(pPage->m_btnNew.IsWindowEnabled());
             // the main toolbar: reset only
             SelectItem(pPage, pPage->m_listBars, 1);
             EXPECT_TRUE(pPage->m_btnReset.IsWindowEnabled());
             EXPECT_FALSE(pPage->m_btnRename.IsWindowEnabled());
             EXPECT_FALSE(pPage->m_btnDelete.IsWindowEnabled());
             // unchecked it is hidden, checked shown again
             pPage->m_listBars.SendMessage(WM_KEYDOWN, VK_SPACE);
             // The space key works on the selected item. The check and the visibility of the bar
             // have to change together, in both directions.
             EXPECT_EQ(0, pPage->m_listBars.GetCheck(1));
             EXPECT_FALSE(m_pFrame->m_toolBar.IsVisible());
             pPage->m_listBars.SendMessage(WM_KEYDOWN, VK_SPACE);
             EXPECT_TRUE(m_pFrame->m_toolBar.IsVisible());
             // a bar without bCanHide gets its check back
             SelectItem(pPage, pPage->m_listBars, 0);
             EXPECT_FALSE(pPage->m_btnReset.IsWindowEnabled());
             pPage->m_listBars.SendMessage(WM_KEYDOWN, VK_SPACE);
             EXPECT_EQ(1, pPage->m_listBars.GetCheck(0));
             EXPECT_TRUE(m_pFrame->m_fixedBar.IsVisible());
             tktest::SaveWindowShot(m_pSheet->m_hWnd, "page-toolbars", "customize");
             PostClick(pPage, IDC_TK_BAR_NEW);
         }},
        {"the name dialog proposes", [] { return VisibleWindow("Neue Symbolleiste") != NULL; },
         [] {
             HWND hDialog = VisibleWindow("Neue Symbolleiste");
             EXPECT_EQ("Angepa\xdft 1", ItemText(hDialog, IDC_TK_BAR_NAME));
             ::PostMessageA(::GetDlgItem(hDialog, IDOK), BM_CLICK, 0, 0);
         }},
        {"a new floating bar", [this, &pUserBar] { return (pUserBar = UserBar("Angepa\xdft 1")) != NULL && pUserBar->IsVisible(); },
         [this, &pUserBar, &hFloat] {
             CTkCustToolBarPage* pPage = BarsPage();
             EXPECT_EQ(0xE802, pUserBar->GetDlgCtrlID()) << "0xE800, 0xE801 and 0xE803 are taken";
             EXPECT_TRUE(pUserBar->IsFloating());
             // Kept as a handle, because after the deletion the bar can no longer be asked for its
             // parent.
             hFloat = pUserBar->GetParentFrame()->m_hWnd;
             int nIndex = ListIndex(pPage->m_listBars, "Angepa\xdft 1");
             ASSERT_GE(nIndex, 0);
             EXPECT_EQ(nIndex, pPage->m_listBars.GetCurSel());
             EXPECT_EQ(1, pPage->m_listBars.GetCheck(nIndex));
             // a user bar: all three
             EXPECT_TRUE(pPage->m_btnReset.IsWindowEnabled());
             EXPECT_TRUE(pPage->m_btnRename.IsWindowEnabled());
             EXPECT_TRUE(pPage->m_btnDelete.IsWindowEnabled());
             PostClick(pPage, IDC_TK_BAR_RENAME);
         }},
        {"the name dialog with the bar's title", [] { return VisibleWindow("Neue Symbolleiste") != NULL; },
         [] {
             // Renaming uses the same dialog with the same title as making a toolbar. The text in
             // its field tells the two apart: here it is the bar's present title instead of a
             // proposal.
             HWND hDialog = VisibleWindow("Neue Symbolleiste");
             EXPECT_EQ("Angepa\xdft 1", ItemText(hDialog, IDC_TK_BAR_NAME));
             ::SetDlgItemTextA(hDialog, IDC_TK_BAR_NAME, "Meine Leiste");
             ::PostMessageA(::GetDlgItem(hDialog, IDOK), BM_CLICK, 0, 0);
         }},
        {"renamed", [this, &pUserBar] { return VisibleWindow("Neue Symbolleiste") == NULL && UserBar("Meine Leiste") == pUserBar; },
         [this, &hFloat] {
             CTkCustToolBarPage* pPage = BarsPage();
             char sz[64] = "";
             ::GetWindowTextA(hFloat, sz, sizeof(sz));
             EXPECT_STREQ("Meine Leiste", sz) << "the floating frame's caption";
             int nIndex = ListIndex(pPage->m_listBars, "Meine Leiste");
             EXPECT_GE(nIndex, 0);
             EXPECT_EQ(nIndex, pPage->m_listBars.GetCurSel());
             EXPECT_EQ(1, pPage->m_listBars.GetCheck(nIndex));
             tktest::SaveWindowShot(hFloat, "renamed-floating-bar", "customize");
             // a rename that keeps the name closes without a word
             PostClick(pPage, IDC_TK_BAR_RENAME);
         }},
        {"the name dialog again", [] { return VisibleWindow("Neue Symbolleiste") != NULL; },
         [] { ::PostMessageA(::GetDlgItem(VisibleWindow("Neue Symbolleiste"), IDOK), BM_CLICK, 0, 0); }},
        {"closed without a message", [] { return VisibleWindow("Neue Symbolleiste") == NULL; },
         [&hFloat] {
             EXPECT_TRUE(g_boxTexts.empty());
             // the floating bar closed with its close box
             CRect rectWindow;
             ::GetWindowRect(hFloat, &rectWindow);
             // Works out where the close box is drawn from the window rectangle and clicks there,
             // so the frame is closed by mouse input and not by a call.
             Click(CTkMiniDockFrameWnd::CalcButtonRect(rectWindow, 0, tkAfxData.bFlatLook, NULL).CenterPoint());
         }},
        {"its check cleared", [this, &pUserBar] { return !pUserBar->IsVisible(); },
         [this, &pUserBar] {
             CTkCustToolBarPage* pPage = BarsPage();
             int nIndex = ListIndex(pPage->m_listBars, "Meine Leiste");
             EXPECT_EQ(0, pPage->m_listBars.GetCheck(nIndex));
             // its layout is saved; deleting asks and removes bar and value
             pUserBar->SaveToolBarState();
             EXPECT_TRUE(HasLayoutValue(0xE802));
             SelectItem(pPage, pPage->m_listBars, nIndex);
             PostClick(pPage, IDC_TK_BAR_DELETE);
         }},
        {"deleted", [this] { return UserBar("Meine Leiste") == NULL; },
         [this, &pUserBar, &hFloat] {
             CTkCustToolBarPage* pPage = BarsPage();
             EXPECT_EQ(std::vector<std::string>{"Sind Sie sicher, dass Sie die Symbolleiste 'Meine Leiste' l\xf6schen wollen?"},
                       g_boxTexts);
             // The object can still be read although its window is destroyed, because deletion is
             // deferred until customize mode ends. The queue length below confirms that exactly
             // one object is waiting.
             EXPECT_EQ(nullptr, pUserBar->m_hWnd);
             EXPECT_FALSE(::IsWindow(hFloat)) << "its floating frame goes with it";
             EXPECT_FALSE(HasLayoutValue(0xE802));
             EXPECT_EQ((std::vector<std::string>{"Fest", "Symbolleiste"}), ListTexts(pPage->m_listBars));
             EXPECT_EQ(1, CTkCustomizeManager::Instance()->m_arrDeferred.GetSize()) << "deleted when the sheet closes";
             m_pSheet->EndDialog(IDCANCEL);
         }},
    };
    RunSheet(script);
    EXPECT_EQ("", script.stuck);
    EXPECT_EQ(0, CTkCustomizeManager::Instance()->m_arrDeferred.GetSize());
}

// The categories come from three places: the menu's popups, the source registered here and the
// toolbars. The script goes through a menu entry, a command without help text and one with it, and
// ends with the tip window.
TEST_F(CustomizePagesTest, CommandsPageListsCategoriesCommandsAndDescriptions)
{
    CTkCustomizeManager::Instance()->m_cbCategories.Register(CTestCategories::Add, &m_categories);
    Script script;
    script.steps = {
        {"sheet up", [this] { return SheetUp() && CommandsPage() != NULL && CommandsPage()->m_hWnd != NULL; },
         [this] {
             CTkCustCommandsPage* pPage = CommandsPage();
             EXPECT_EQ((std::vector<std::string>{"Datei", "Bearbeiten", "Ausgabe", "Ansicht", "Konfiguration", "?", "Alpha",
                                                 "beta", "Symbolleiste", "Fest"}),
                       ListTexts(pPage->m_listCategories));
             // Nothing was selected by the test yet, so the page itself must have chosen the first
             // category and filled this list.
             EXPECT_EQ((std::vector<std::string>{"Reparatur", "Beenden"}), ListTexts(pPage->m_listCommands))
                 << "the first category is selected";
             // a menu entry: no description, the arrow at its end
             SelectItem(pPage, pPage->m_listCommands, 0);
             // The item data is a position that GetCommandAt turns into a command id. The result 0
             // stands for an entry that opens a popup and has no command of its own.
             EXPECT_EQ(0u, pPage->GetCommandAt((int)pPage->m_listCommands.GetItemData(0)));
             EXPECT_FALSE(pPage->m_btnDescription.IsWindowEnabled());
             // Forces the list to be painted now, because the pixels are read directly afterwards.
             pPage->m_listCommands.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
             CRect rect;
             pPage->m_listCommands.GetItemRect(0, &rect);
             CDC* pDC = pPage->m_listCommands.GetDC();
             // Two pixels in the same column near the right edge, 10 and 4 below the top of the
             // item. Both lie on the item's background unless something is drawn, so a difference
             // shows the arrow.
             COLORREF clrArrow = pDC->GetPixel(rect.right - 9, rect.top + 10);
             COLORREF clrBeside = pDC->GetPixel(rect.right - 9, rect.top + 4);
             pPage->m_listCommands.ReleaseDC(pDC);
             EXPECT_NE(clrArrow, clrBeside) << "the arrow";

             // excluded commands never show; titles end at their line feed
             SelectItem(pPage, pPage->m_listCategories, ListIndex(pPage->m_listCategories, "beta"));
             EXPECT_EQ((std::vector<std::string>{"Alles l\xf6schen", "Reindex"}), ListTexts(pPage->m_listCommands));
             // Choosing another category clears the choice of command, so the button must be
             // disabled until a command is selected again.
             EXPECT_FALSE(pPage->m_btnDescription.IsWindowEnabled());
             // a command without string: the first line of 4566
             SelectItem(pPage, pPage->m_listCommands, 1);
             EXPECT_TRUE(pPage->m_btnDescription.IsWindowEnabled());
             EXPECT_STREQ("Reindex", pPage->m_tip.m_strTitle);
             EXPECT_STREQ("Mit diesem Kommando wurde kein Hilfetext verkn\xfcpft.", pPage->m_tip.m_strText);

             // a command with its string; "Beschreibung" shows the tip
             SelectItem(pPage, pPage->m_listCategories, ListIndex(pPage->m_listCategories, "Bearbeiten"));
             EXPECT_EQ((std::vector<std::string>{"Neuer Termin...", "Neue Aufgabe...", "Bearbeiten...", "Delegieren...",
                                                 "L\xf6schen", "Gehe zu Datensatz", "Alle Erinnerungen verschieben..."}),
                       ListTexts(pPage->m_listCommands));
             SelectItem(pPage, pPage->m_listCommands, 0);
             EXPECT_STREQ("Einen neuen Termin anlegen", pPage->m_tip.m_strText);
             PostClick(pPage, IDC_TK_DESCRIPTION);
         }},
        {"the tip shows", [this] { return CommandsPage()->m_tip.IsWindowVisible() != FALSE; },
         [this] {
             CTkCustCommandsPage* pPage = CommandsPage();
             CRect rectButton, rectTip;
             pPage->m_btnDescription.GetWindowRect(&rectButton);
             pPage->m_tip.GetWindowRect(&rectTip);
             // The tip opens 50 pixels to the left of the button's left edge and 5 below its
             // bottom. A button with left 200 and bottom 300 puts it at (150, 305).
             EXPECT_EQ(CPoint(rectButton.left - 50, rectButton.bottom + 5), rectTip.TopLeft());
             EXPECT_EQ((UINT)(TK_TIP_INNERFRAME | TK_TIP_SHADOW), (UINT)pPage->m_tip.m_dwStyle);
             CRect rectShot;
             m_pSheet->GetWindowRect(&rectShot);
             // The tip may reach beyond the sheet, so the picture covers both rectangles and is
             // taken from the screen.
             rectShot.UnionRect(&rectShot, &rectTip);
             HDC hdc = ::GetDC(NULL);
             oxtest::SaveShot(hdc, rectShot.left, rectShot.top, rectShot.Width(), rectShot.Height(), "customize",
                              "page-commands-description");
             ::ReleaseDC(NULL, hdc);
             m_pSheet->EndDialog(IDCANCEL);
         }},
    };
    RunSheet(script, 1);
    EXPECT_EQ("", script.stuck);
}

// The order is by id first, so 1000 and 1001 lead and 61392 ends the list whatever the names are.
// Among the three entries with 5000, a comparison that minds letter case would put "ALPHA2" before
// "Alpha", since capital L sorts before small l.
TEST_F(CustomizePagesTest, CategoriesAreOrderedByIdThenByNameRegardlessOfCase)
{
    struct Entry {
        int nID;
        const char* pszName;
    } entries[] = {{61392, "Symbolleiste"}, {1001, "Bearbeiten"}, {5000, "beta"}, {1000, "Datei"}, {5000, "Alpha"}, {5000, "ALPHA2"}};
    CTkCategoryArray arr;
    for (const Entry& e : entries) {
        CTkCommandCategory* pCategory = new CTkCommandCategory;
        pCategory->m_nID = e.nID;
        pCategory->m_strName = e.pszName;
        arr.Add(pCategory);
    }
    CTkCustCommandsPage::SortCategories(arr);
    std::vector<std::string> names;
    for (int i = 0; i < arr.GetSize(); i++)
        names.push_back((LPCSTR)((CTkCommandCategory*)arr[i])->m_strName);
    EXPECT_EQ((std::vector<std::string>{"Datei", "Bearbeiten", "Alpha", "ALPHA2", "beta", "Symbolleiste"}), names);
}

// Drags commands with injected mouse input. A mere press changes nothing, a plain command becomes
// a button on an empty bar, and a menu entry becomes a menu button that is finally opened.
TEST_F(CustomizePagesTest, CommandsDraggedFromTheListBecomeButtons)
{
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    pManager->m_cbCategories.Register(CTestCategories::Add, &m_categories);
    // a user bar of its own, floating beside the sheet
    TK_NEWBAR newBar;
    // The record works in both directions: id, title and frame go in, and pBar comes back with the
    // new bar.
    newBar.nID = 0xE802;
    newBar.strTitle = "Meine Leiste";
    newBar.pFrame = m_pFrame;
    pManager->CreateCustomBar(&newBar);
    CTkCustomToolBar* pUserBar = (CTkCustomToolBar*)newBar.pBar;
    ASSERT_NE(nullptr, pUserBar);
    EXPECT_EQ(0, pUserBar->GetButtonCount()) << "a new bar starts empty";
    m_pFrame->FloatControlBar(pUserBar, CPoint(60, 420), CBRS_ALIGN_TOP);
    m_pFrame->ShowControlBar(pUserBar, TRUE, FALSE);
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    // The number before the drag. The main toolbar is judged against it, so the test does not
    // depend on how many buttons the resource has.
    const int nMainButtons = m_pFrame->m_toolBar.GetButtonCount();

    // Selecting the category refills the list of commands, so it must happen before the command is
    // looked up. The point returned is in screen coordinates.
    auto listPoint = [this](const char* pszCategory, const char* pszCommand) {
        CTkCustCommandsPage* pPage = CommandsPage();
        SelectItem(pPage, pPage->m_listCategories, ListIndex(pPage->m_listCategories, pszCategory));
        return ListItemCentre(pPage->m_listCommands, ListIndex(pPage->m_listCommands, pszCommand));
    };
    // a press, moves in small steps to the target until the bar shows its mark, the release
    auto drag = [this](CPoint ptFrom, std::function<CPoint()> target, std::function<bool()> entered) {
        m_bInputDone = false;
        if (m_input.joinable())
            m_input.join();
        // The drag runs in a modal loop on the main thread, which would keep a script step from
        // sending the following moves. A separate thread sends them while the loop is running.
        m_input = std::thread([this, ptFrom, target, entered] {
            SendMouse(ptFrom, 0);
            SendMouse(ptFrom, MOUSEEVENTF_LEFTDOWN);
            CPoint ptTo = target();
            for (int i = 1; i <= 8; i++) {
                // Eight equal steps make it look like a real movement. From (100, 100) to (180,
                // 140) the first point is (110, 105) and the last is the target itself.
                SendMouse(ptFrom + CPoint((ptTo.x - ptFrom.x) * i / 8, (ptTo.y - ptFrom.y) * i / 8), 0);
                ::Sleep(20);
            }
            // Releasing at once could come before the toolbar has noticed the drag. Staying over
            // the target until the mark shows makes sure that the drop finds an insertion place.
            if (entered)
                HoverUntil(ptTo, entered);
            SendMouse(ptTo, MOUSEEVENTF_LEFTUP);
            // Set last, after the release has been sent. The steps also wait for the capture to be
            // free, which tells that the drag loop itself has ended.
            m_bInputDone = true;
        });
    };
    // Builds a condition for one toolbar: its customizer exists and has a mark that is not empty,
    // so an insertion place is being shown.
    auto markShown = [](CTkToolBar* pBar) {
        return [pBar] { return pBar->GetCustomizer() != NULL && !pBar->GetCustomizer()->m_rectMark.IsRectEmpty(); };
    };
    CPoint ptPress;
    Script script;
    script.steps = {
        {"sheet up", [this] { return SheetUp() && CommandsPage() != NULL && CommandsPage()->m_hWnd != NULL; },
         [this, &listPoint, &ptPress] {
             // Moves the sheet to the right of the user toolbar, which floats at (60, 420). A
             // covered target could not be reached with real mouse input.
             m_pSheet->SetWindowPos(NULL, 480, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
             tktest::RunToIdle();
             // pressed and released without moving: nothing changes
             ptPress = listPoint("Bearbeiten", "Neuer Termin...");
             m_bInputDone = false;
             m_input = std::thread([this, ptPress] {
                 SendMouse(ptPress, 0);
                 SendMouse(ptPress, MOUSEEVENTF_LEFTDOWN);
                 ::Sleep(100);
                 SendMouse(ptPress, MOUSEEVENTF_LEFTUP);
                 m_bInputDone = true;
             });
         }},
        {"press and release done", [this] { return m_bInputDone && ::GetCapture() == NULL; },
         [this, pUserBar, nMainButtons, &listPoint, &drag, &markShown] {
             // A press without movement must not count as a drag, so both toolbars still have the
             // buttons they had before.
             EXPECT_EQ(0, pUserBar->GetButtonCount());
             EXPECT_EQ(nMainButtons, m_pFrame->m_toolBar.GetButtonCount());
             EXPECT_EQ(0, CommandsPage()->m_listCommands.GetCurSel()) << "the press selected the command";
             // "Reindex" onto the user bar
             CPoint ptFrom = listPoint("beta", "Reindex");
             drag(ptFrom, [pUserBar] {
                 CRect rect;
                 pUserBar->GetWindowRect(&rect);
                 return rect.CenterPoint();
             }, markShown(pUserBar));
         }},
        {"Reindex dropped", [this, pUserBar] { return m_bInputDone && ::GetCapture() == NULL && pUserBar->GetButtonCount() > 0; },
         [this, pUserBar, &listPoint, &drag, &markShown] {
             EXPECT_EQ(1, pUserBar->GetButtonCount());
             EXPECT_EQ((UINT)ID_REPAIR_REINDEX, pUserBar->GetItemID(0));
             EXPECT_STREQ("Reindex", pUserBar->GetButtonText(0)) << "a command without picture shows its title";
             // the menu entry "Reparatur" onto the main toolbar, before its first button
             CTkToolBar* pMain = &m_pFrame->m_toolBar;
             CPoint ptFrom = listPoint("Datei", "Reparatur");
             // Four pixels left of the middle is in the left half of button 0, which puts the new
             // button in front of it. The check after the run finds it at index 0.
             drag(ptFrom, [pMain] { return ItemCentre(*pMain, 0) - CPoint(4, 0); }, markShown(pMain));
         }},
        {"Reparatur dropped", [this, nMainButtons] {
             return m_bInputDone && ::GetCapture() == NULL && m_pFrame->m_toolBar.GetButtonCount() > nMainButtons;
         },
         [this] {
             tktest::SaveWindowShot(m_pFrame->m_hWnd, "dropped-commands", "customize");
             m_pSheet->EndDialog(IDCANCEL);
         }},
    };
    RunSheet(script, 1);
    EXPECT_EQ("", script.stuck);

    // the menu button opens the popup of "Reparatur"
    CTkToolBar& bar = m_pFrame->m_toolBar;
    ASSERT_EQ(nMainButtons + 1, bar.GetButtonCount());
    TBBUTTON button = {};
    // Asks the toolbar control itself for the button, past the message handling of the toolbar
    // class.
    bar.DefWindowProc(TB_GETBUTTON, 0, (LPARAM)&button);
    EXPECT_TRUE(button.fsStyle & BTNS_WHOLEDROPDOWN) << "the menu entry became a menu button";
    EXPECT_STREQ("Reparatur", bar.GetButtonText(0));
    // The menu button has no fixed popup of its own. Its record, found by the button's command id,
    // holds a key, and the menu bar turns that key back into the popup.
    TK_DROPDOWN* pRecord = bar.FindDropDownButton((UINT)button.idCommand);
    ASSERT_NE(nullptr, pRecord);
    EXPECT_TRUE(pRecord->bCustomizePopup);
    // The first entry of the first menu, which is "Reparatur" under "Datei".
    HMENU hRepair = ::GetSubMenu(::GetSubMenu(m_pFrame->m_menuBar.m_hMenu, 0), 0);
    EXPECT_EQ(hRepair, m_pFrame->m_menuBar.FindSubMenuByKey(pRecord->nCustomizeKey));

    // Written by the input thread and read here after that thread has reported that it is done.
    std::atomic<HMENU> hOpened{NULL};
    CPoint ptButton = ItemCentre(bar, 0);
    m_bInputDone = false;
    if (m_input.joinable())
        m_input.join();
    // An open popup menu keeps the main thread in the menu's own loop, so pressing the button,
    // looking at the popup and closing it have to come from a second thread.
    m_input = std::thread([this, ptButton, &hOpened] {
        SendMouse(ptButton, 0);
        SendMouse(ptButton, MOUSEEVENTF_LEFTDOWN);
        SendMouse(ptButton, MOUSEEVENTF_LEFTUP);
        HWND hPopup = NULL;
        // "#32768" is the window class Windows uses for popup menus. MN_GETHMENU then asks that
        // window which menu it shows.
        WaitFor([&hPopup] { return (hPopup = ::FindWindowA("#32768", NULL)) != NULL && ::IsWindowVisible(hPopup); });
        if (hPopup != NULL)
            hOpened = (HMENU)::SendMessageA(hPopup, MN_GETHMENU, 0, 0);
        // Sent even when no popup was found, so that the main thread cannot stay caught in a menu.
        SendKey(VK_ESCAPE);
        m_bInputDone = true;
    });
    EXPECT_TRUE(oxtest::WaitUntil([this] { return m_bInputDone.load(); }, 20000));
    tktest::RunToIdle();
    EXPECT_EQ(hRepair, hOpened.load()) << "the popup of \"Reparatur\"";
}

// Makes the same toolbar twice. The first one leaves a saved layout with one button, the second is
// created through the rebar's hook and must come up as a band with that button.
TEST_F(CustomizePagesTest, AUserToolBarMadeInARebarIsABandWithItsSavedButtons)
{
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    // a layout saved by an earlier bar with the same id: one button
    TK_NEWBAR first;
    first.nID = 0xE802;
    first.strTitle = "Meine Leiste";
    first.pFrame = m_pFrame;
    pManager->CreateCustomBar(&first);
    ASSERT_NE(nullptr, first.pBar);
    CTkButtonDesc desc;
    desc.m_nCmdID = ID_NEW_APPOINTMENT;
    desc.m_strTitle = "Neuer Termin";
    ((CTkCustomToolBar*)first.pBar)->InsertButtonDesc(&desc, 0);
    // Destroying the bar's window writes its layout, as the next line confirms. The id is free
    // again afterwards.
    first.pBar->DestroyWindow();
    ASSERT_TRUE(HasLayoutValue(0xE802));

    CTkReBar rebar;
    ASSERT_TRUE(rebar.Create(m_pFrame));
    ASSERT_FALSE(pManager->m_hookRebarCreateBar.IsEmpty()) << "the rebar registered itself";
    TK_NEWBAR newBar;
    newBar.nID = 0xE802;
    newBar.strTitle = "Meine Leiste";
    newBar.pFrame = m_pFrame;
    // Calls the hook that the rebar registered on its creation instead of CreateCustomBar, so the
    // bar becomes a child of the rebar and not a floating window.
    pManager->m_hookRebarCreateBar.Call<void, TK_NEWBAR*>(&newBar);
    CTkCustomToolBar* pBar = (CTkCustomToolBar*)newBar.pBar;
    ASSERT_NE(nullptr, pBar);
    EXPECT_GE(rebar.FindBand(pBar->m_hWnd), 0) << "a band";
    EXPECT_EQ(&rebar, pBar->GetParent());
    // No button was inserted into this bar, so the one found must come from the layout stored
    // under the id 0xE802.
    ASSERT_EQ(1, pBar->GetButtonCount()) << "its saved buttons";
    EXPECT_EQ((UINT)ID_NEW_APPOINTMENT, pBar->GetItemID(0));
    CString strTitle;
    pBar->GetWindowText(strTitle);
    EXPECT_STREQ("Meine Leiste", strTitle);

    // the other two registrations: its band removed, then added again in a row of its own
    int nBands = (int)rebar.SendMessage(RB_GETBANDCOUNT);
    pManager->m_hookRebarRemoveBar.Call<void, CControlBar*>(pBar);
    EXPECT_EQ(-1, rebar.FindBand(pBar->m_hWnd));
    // The extra parentheses are needed because the comma between the template arguments would
    // otherwise split the macro's argument in two.
    EXPECT_TRUE((pManager->m_hookRebarAddBar.Call<BOOL, CControlBar*>(pBar)));
    EXPECT_EQ(nBands, (int)rebar.SendMessage(RB_GETBANDCOUNT));
    REBARBANDINFOA info = {};
    // The control uses cbSize to tell which form of the structure it is given, so it must be set
    // before the request.
    info.cbSize = sizeof(info);
    info.fMask = RBBIM_STYLE;
    rebar.SendMessage(RB_GETBANDINFOA, rebar.FindBand(pBar->m_hWnd), (LPARAM)&info);
    // RBBS_BREAK makes a band begin a new row, which is how the returning toolbar gets a row to
    // itself.
    EXPECT_TRUE(info.fStyle & RBBS_BREAK);

    // The toolbar goes before its parent, the rebar. Destroying the rebar then has to clear its
    // hook, or the manager would keep calling into an object that no longer exists.
    pBar->DestroyWindow();
    rebar.DestroyWindow();
    EXPECT_TRUE(pManager->m_hookRebarCreateBar.IsEmpty()) << "the rebar's hooks go with it";
}
