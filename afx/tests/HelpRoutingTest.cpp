// Where help goes: F1 pressed as a user presses it in a dialog, a property page and a dialog of
// no object of the library; the "Hilfe" button of property sheets while the program has help; and
// the help viewer behind CWnd::WinHelp, which a program may replace (CWinApp::ShowHelp).
#include <gtest/gtest.h>

#include <afxdlgs.h>
#include <afxwin.h>

#include <functional>
#include <string>

#include "FrameTestSupport.h"
#include "FramesTestResource.h"
#include "MessageBoxProbe.h"
#include "TestKit.h"

using framestest::CProbeApp;
using framestest::PumpUntil;
using framestest::RunToIdle;

namespace {

const UINT kFrameHelpId = 77;

// The main window of a program with help: F1 (ID_HELP) asks the windows for their context.
class CHelpFrame : public CFrameWnd {
public:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHelpFrame, CFrameWnd)
ON_COMMAND(ID_HELP, CFrameWnd::OnHelp)
END_MESSAGE_MAP()

// The application records what reaches the help viewer too.
class CViewerApp : public CProbeApp {
public:
    struct ShowCall {
        HWND hWndMain;
        DWORD_PTR dwData;
        UINT nCmd;
    };
    std::vector<ShowCall> m_showCalls;
    BOOL m_bShowResult = TRUE;
    BOOL ShowHelp(HWND hWndMain, DWORD_PTR dwData, UINT nCmd) override
    {
        m_showCalls.push_back({hWndMain, dwData, nCmd});
        return m_bShowResult;
    }
};

// A modal sheet that runs m_run once it is up, then ends with "Abbrechen".
const UINT WM_RUN = WM_APP + 7;
class CRunSheet : public CPropertySheet {
public:
    explicit CRunSheet(CWnd* pParent) : CPropertySheet(IDS_SHEET_CAPTION, pParent) {}
    std::function<void(CRunSheet*)> m_run;
    BOOL OnInitDialog() override
    {
        BOOL bResult = CPropertySheet::OnInitDialog();
        PostMessage(WM_RUN);
        return bResult;
    }
    afx_msg LRESULT OnRun(WPARAM, LPARAM)
    {
        if (m_run)
            m_run(this);
        ::SendMessageA(::GetDlgItem(m_hWnd, IDCANCEL), BM_CLICK, 0, 0);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRunSheet, CPropertySheet)
ON_MESSAGE(WM_RUN, OnRun)
END_MESSAGE_MAP()

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class HelpRoutingTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_pFrame = new CHelpFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Hilfe-Rahmen", WS_OVERLAPPEDWINDOW, CRect(60, 60, 460, 360)));
        m_pFrame->m_nIDHelp = kFrameHelpId;
        m_app.m_pMainWnd = m_pFrame;
        m_pFrame->ShowWindow(SW_SHOW);
        RunToIdle();
    }
    void TearDown() override
    {
        if (m_app.m_pMainWnd != NULL)
            m_app.m_pMainWnd->DestroyWindow();
        framestest::TakeQuitMessage();
    }

    // F1 as the keyboard gives it, with the focus on hWndFocus; answers the help calls it made.
    std::vector<std::pair<DWORD_PTR, UINT>> PressF1(HWND hWndFocus)
    {
        m_app.m_helpCalls.clear();
        HWND hTop = ::GetAncestor(hWndFocus, GA_ROOT);
        std::string why;
        EXPECT_TRUE(oxtest::BringToForeground(hTop, &why)) << why;
        ::SetFocus(hWndFocus);
        EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == hWndFocus; }, oxtest::Scaled(5000)));
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wVk = input[1].ki.wVk = VK_F1;
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, input, sizeof(INPUT));
        PumpUntil([this] { return !m_app.m_helpCalls.empty(); }, oxtest::Scaled(5000));
        RunToIdle();
        return m_app.m_helpCalls;
    }

    CViewerApp m_app;
    CHelpFrame* m_pFrame = nullptr;
};

using Calls = std::vector<std::pair<DWORD_PTR, UINT>>;

} // namespace

TEST_F(HelpRoutingTest, F1AsksTheFocusedWindowsDialogForItsHelp)
{
    // A dialog of the library answers with its help id (its template's number unless set); a
    // dialog of a plain dialog procedure with the help id of its template; a window that knows
    // none (the frame's own edit) leaves the frame's.
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_HELP_PROBE, m_pFrame));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ((Calls{{HID_BASE_RESOURCE + IDD_HELP_PROBE, HELP_CONTEXT}}), PressF1(::GetDlgItem(dialog.m_hWnd, IDC_HELP_EDIT)));
    dialog.SetHelpID(153);
    EXPECT_EQ((Calls{{HID_BASE_RESOURCE + 153, HELP_CONTEXT}}), PressF1(::GetDlgItem(dialog.m_hWnd, IDOK)));
    dialog.DestroyWindow();

    HWND hForeign = ::CreateDialogParamA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_HELP_FOREIGN), m_pFrame->m_hWnd,
                                         PlainDialogProc, 0);
    ASSERT_NE(nullptr, hForeign);
    EXPECT_EQ((DWORD)IDH_HELP_FOREIGN, ::GetWindowContextHelpId(hForeign)) << "the template's help id";
    ::ShowWindow(hForeign, SW_SHOW);
    EXPECT_EQ((Calls{{IDH_HELP_FOREIGN, HELP_CONTEXT}}), PressF1(::GetDlgItem(hForeign, IDC_HELP_EDIT)));
    ::SetWindowContextHelpId(hForeign, 0);
    EXPECT_EQ((Calls{{HID_BASE_RESOURCE + kFrameHelpId, HELP_CONTEXT}}), PressF1(::GetDlgItem(hForeign, IDC_HELP_EDIT)))
        << "without an id its owner, the frame, answers";
    ::DestroyWindow(hForeign);

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), m_pFrame, 1));
    EXPECT_EQ((Calls{{HID_BASE_RESOURCE + kFrameHelpId, HELP_CONTEXT}}), PressF1(edit.m_hWnd));
}

TEST_F(HelpRoutingTest, PropertySheetsShowTheirHelpButtonWhileTheProgramHasHelp)
{
    // With help the sheet's "Hilfe" button asks for the shown page's help, as F1 on the page and
    // on the sheet's buttons do; a sheet that clears the flag, or one made while the program has
    // no help, shows none.
    struct Case {
        const char* pszWhat;
        bool bProgramHelp;
        bool bClearFlag;
        bool bButton;
    } const cases[] = {
        {"the program has help", true, false, true},
        {"the sheet wants none", true, true, false},
        {"the program has no help", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        if (!c.bProgramHelp)
            m_app.m_pMainWnd = NULL;
        EXPECT_EQ(c.bProgramHelp, AfxHelpEnabled() != FALSE);
        CRunSheet sheet(m_pFrame);
        CPropertyPage name(IDD_PAGE_NAME, IDS_PAGE_NAME);
        CPropertyPage number(IDD_PAGE_NUMBER, IDS_PAGE_NUMBER);
        sheet.AddPage(&name);
        sheet.AddPage(&number);
        if (c.bClearFlag) {
            // (a page with the flag would give the sheet its button again)
            sheet.m_psh.dwFlags &= ~PSH_HASHELP;
            name.m_psp.dwFlags &= ~PSP_HASHELP;
            number.m_psp.dwFlags &= ~PSP_HASHELP;
        }
        m_app.m_pMainWnd = m_pFrame;
        bool bRan = false;
        sheet.m_run = [&](CRunSheet* p) {
            bRan = true;
            // (handles: the objects GetDlgItem answers go at the next idle time)
            HWND hHelp = ::GetDlgItem(p->m_hWnd, IDHELP);
            const bool bShown = hHelp != NULL && ::IsWindowVisible(hHelp) && ::IsWindowEnabled(hHelp);
            EXPECT_EQ(c.bButton, bShown);
            if (!bShown)
                return;
            p->SetActivePage(1);
            RunToIdle();
            m_app.m_helpCalls.clear();
            ::SendMessageA(hHelp, BM_CLICK, 0, 0);
            RunToIdle();
            EXPECT_EQ((Calls{{HID_BASE_RESOURCE + IDD_PAGE_NUMBER, HELP_CONTEXT}}), m_app.m_helpCalls) << "the button";
            EXPECT_EQ((Calls{{HID_BASE_RESOURCE + IDD_PAGE_NUMBER, HELP_CONTEXT}}),
                      PressF1(::GetDlgItem(number.m_hWnd, IDC_PAGE_EDIT)))
                << "F1 on the page";
            // the focus on the sheet's own button: the page shown answers, not the first
            EXPECT_EQ((Calls{{HID_BASE_RESOURCE + IDD_PAGE_NUMBER, HELP_CONTEXT}}), PressF1(hHelp))
                << "F1 on the button";
        };
        EXPECT_EQ(IDCANCEL, sheet.DoModal());
        EXPECT_TRUE(bRan);
    }
}

TEST_F(HelpRoutingTest, WinHelpEndsInTheApplicationsHelpViewer)
{
    // The window's help call hands the viewer the top-level window, the data and the command; a
    // viewer that shows nothing is reported with the library's box. The main window going asks
    // the viewer to close.
    afxtest::MessageBoxProbe boxes;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), m_pFrame, 1));
    edit.WinHelp(153, HELP_CONTEXT);
    m_pFrame->WinHelp(0, HELP_FINDER);
    ASSERT_EQ(2u, m_app.m_showCalls.size());
    EXPECT_EQ(m_pFrame->m_hWnd, m_app.m_showCalls[0].hWndMain);
    EXPECT_EQ((DWORD_PTR)153, m_app.m_showCalls[0].dwData);
    EXPECT_EQ((UINT)HELP_CONTEXT, m_app.m_showCalls[0].nCmd);
    EXPECT_EQ((UINT)HELP_FINDER, m_app.m_showCalls[1].nCmd);
    EXPECT_EQ(0, boxes.m_nCalls);

    m_app.m_bShowResult = FALSE;
    m_pFrame->WinHelp(12, HELP_CONTEXT);
    EXPECT_EQ(1, boxes.m_nCalls);
    EXPECT_EQ("Die Hilfe konnte nicht gestartet werden.", boxes.m_lastText);

    m_app.m_showCalls.clear();
    HWND hFrame = m_pFrame->m_hWnd;
    m_pFrame->DestroyWindow();
    m_app.m_pMainWnd = NULL;
    ASSERT_EQ(1u, m_app.m_showCalls.size());
    EXPECT_EQ(hFrame, m_app.m_showCalls[0].hWndMain);
    EXPECT_EQ((UINT)HELP_QUIT, m_app.m_showCalls[0].nCmd);
}
