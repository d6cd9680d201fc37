// The help window on the desktop: pages with their caption, list and history, the buttons and
// keys as a user presses them, a link clicked with the mouse, and its place kept over closing.
// Three pages of the test's own, so that the window's behaviour does not hang on the shipped text.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <richedit.h>

#include <functional>
#include <string>

#include "CHelpWindow.h"
#include "CProgramHelp.h"
#include "TestKit.h"

namespace {

// The application object with a registry key of this run (the window keeps its place there).
class CHelpWindowTestApp : public CWinApp {
public:
    CHelpWindowTestApp()
    {
        AfxWinInit(::GetModuleHandleA(NULL), NULL, (LPTSTR) "", SW_SHOWNORMAL);
        m_strKey.Format("OxHelpTest-%lu", ::GetCurrentProcessId());
        SetRegistryKey(m_strKey);
    }
    ~CHelpWindowTestApp() override { DelRegTree(HKEY_CURRENT_USER, "Software\\" + m_strKey); }
    CString m_strKey;
};

const char* const kPages[] = {
    "Titel: Inhalt\nKennung: 128\n\nDie Seiten: [Zwei] und [Drei].\n",
    "Titel: Zwei\nKennung: 153\n\nDie zweite Seite mit \xC2\xBBOK\xC2\xAB.\n\n- Zur\xC3\xBC"
    "ck zum [Inhalt]\n",
    "Titel: Drei\nKennung: 163\n\n== \xC3\x9C"
    "berschrift\nDie dritte Seite.\n",
};

// Pumps the thread's messages as the program's loop does (with the windows' PreTranslateMessage)
// until done() holds or Scaled(ms) passed; answers done().
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 10000)
{
    const DWORD dwEnd = ::GetTickCount() + oxtest::Scaled(ms);
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT)
            AfxPumpMessage();
        if (done())
            return true;
        if ((LONG)(::GetTickCount() - dwEnd) > 0)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
}

std::string Caption(HWND hWnd)
{
    char szText[256] = "";
    ::GetWindowTextA(hWnd, szText, sizeof(szText));
    return szText;
}

void SendKeys(std::initializer_list<WORD> keys)
{
    // the keys pressed in order, released in reverse (Alt held over the arrow)
    std::vector<INPUT> inputs;
    for (WORD vk : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        inputs.push_back(input);
    }
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *--it;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    ::SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
}

class HelpWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* pszPage : kPages)
            ASSERT_TRUE(m_topics.Add(pszPage, "test"));
        // the window the user asks from, which gets the foreground back
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0, NULL, (HBRUSH)(COLOR_WINDOW + 1)), "Fragender",
                                     WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 320, 220), NULL, 0));
        std::string why;
        ASSERT_TRUE(oxtest::BringToForeground(m_owner.m_hWnd, &why)) << why;
    }
    void TearDown() override
    {
        m_window.Close();
        m_owner.DestroyWindow();
        oxtest::PumpMessages();
    }
    std::string Shown() { return m_window.m_hWnd != NULL ? Caption(m_window.m_hWnd) : std::string("(kein Fenster)"); }
    bool WaitShown(const std::string& caption)
    {
        return PumpUntil([&] { return Shown() == caption; });
    }
    void Foreground()
    {
        std::string why;
        ASSERT_TRUE(oxtest::BringToForeground(m_window.m_hWnd, &why)) << why;
        m_window.m_text.SetFocus();
    }

    CHelpWindowTestApp m_app;
    CHelpTopics m_topics;
    CHelpWindow m_window{m_topics};
    CWnd m_owner;
};

} // namespace

TEST_F(HelpWindowTest, PagesComeWithTheirCaptionListEntryAndHistory)
{
    ASSERT_TRUE(m_window.ShowPage(1));
    EXPECT_TRUE(m_window.IsWindowVisible());
    EXPECT_EQ("Hilfe - Zwei", Shown());
    EXPECT_EQ(3, m_window.m_list.GetCount());
    EXPECT_EQ(1, m_window.m_list.GetCurSel());
    CString strText;
    m_window.m_text.GetWindowText(strText);
    EXPECT_EQ(0, strText.Find("Zwei")) << (LPCTSTR)strText;
    EXPECT_FALSE(m_window.m_back.IsWindowEnabled());
    EXPECT_FALSE(m_window.m_forward.IsWindowEnabled());

    // a choice in the list, the buttons, a page shown in the middle of the history
    struct Step {
        const char* pszWhat;
        std::function<void()> act;
        const char* pszCaption;
        BOOL bBack;
        BOOL bForward;
    } const steps[] = {
        {"list: Drei",
         [&] {
             m_window.m_list.SetCurSel(2);
             m_window.SendMessage(WM_COMMAND, MAKEWPARAM(CHelpWindow::IDC_HELP_LIST, LBN_SELCHANGE),
                                  (LPARAM)m_window.m_list.m_hWnd);
         },
         "Hilfe - Drei", TRUE, FALSE},
        {"Zur\xFC"
         "ck",
         [&] { m_window.m_back.SendMessage(BM_CLICK); }, "Hilfe - Zwei", FALSE, TRUE},
        {"Vorw\xE4rts", [&] { m_window.m_forward.SendMessage(BM_CLICK); }, "Hilfe - Drei", TRUE, FALSE},
        {"Zur\xFC"
         "ck again",
         [&] { m_window.m_back.SendMessage(BM_CLICK); }, "Hilfe - Zwei", FALSE, TRUE},
        // a new page cuts the pages that followed
        {"Inhalt", [&] { m_window.m_contents.SendMessage(BM_CLICK); }, "Hilfe - Inhalt", TRUE, FALSE},
        {"the same page again", [&] { m_window.ShowPage(0); }, "Hilfe - Inhalt", TRUE, FALSE},
        {"Zur\xFC"
         "ck to the first",
         [&] { m_window.m_back.SendMessage(BM_CLICK); }, "Hilfe - Zwei", FALSE, TRUE},
    };
    for (const Step& step : steps) {
        step.act();
        PumpUntil([] { return true; });
        EXPECT_EQ(step.pszCaption, Shown()) << step.pszWhat;
        EXPECT_EQ(step.bBack, m_window.m_back.IsWindowEnabled()) << step.pszWhat;
        EXPECT_EQ(step.bForward, m_window.m_forward.IsWindowEnabled()) << step.pszWhat;
        EXPECT_EQ(m_window.GetPage(), m_window.m_list.GetCurSel()) << step.pszWhat;
    }
    EXPECT_FALSE(m_window.ShowPage(3)) << "no such page";
    EXPECT_FALSE(m_window.ShowPage(-1));
    EXPECT_EQ("Hilfe - Zwei", Shown());
}

TEST_F(HelpWindowTest, KeysGoBackAndForwardAndEscapeGivesTheForegroundBack)
{
    ASSERT_TRUE(m_window.ShowPage(1));
    ASSERT_TRUE(m_window.ShowPage(2));
    Foreground();
    SendKeys({VK_MENU, VK_LEFT});
    EXPECT_TRUE(WaitShown("Hilfe - Zwei")) << "Alt+Links: " << Shown();
    SendKeys({VK_MENU, VK_RIGHT});
    EXPECT_TRUE(WaitShown("Hilfe - Drei")) << "Alt+Rechts: " << Shown();
    // Alt+I: the contents
    SendKeys({VK_MENU, 'I'});
    EXPECT_TRUE(WaitShown("Hilfe - Inhalt")) << "Alt+I: " << Shown();
    // Tab walks from the text to the buttons and the list
    m_window.m_text.SetFocus();
    SendKeys({VK_TAB});
    EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() != m_window.m_text.m_hWnd; })) << "Tab leaves the text";
    HWND hFocus = ::GetFocus();
    EXPECT_TRUE(hFocus == m_window.m_back.m_hWnd || hFocus == m_window.m_list.m_hWnd ||
                hFocus == m_window.m_contents.m_hWnd || hFocus == m_window.m_forward.m_hWnd);
    SendKeys({VK_ESCAPE});
    EXPECT_TRUE(PumpUntil([&] { return m_window.m_hWnd == NULL; })) << "Escape closes the help";
    EXPECT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == m_owner.m_hWnd; }))
        << "the foreground goes back to " << Caption(m_owner.m_hWnd) << ", not " << oxtest::ForegroundText();
    // shown again, the history starts anew
    ASSERT_TRUE(m_window.ShowPage(2));
    EXPECT_FALSE(m_window.CanGoBack());
}

TEST_F(HelpWindowTest, ItsKeysWorkInALoopThatTranslatesNothing)
{
    // A dialog of another module runs a loop that only dispatches (the report engine's): the text
    // reports its keys itself.
    ASSERT_TRUE(m_window.ShowPage(1));
    ASSERT_TRUE(m_window.ShowPage(2));
    Foreground();
    auto plainPump = [](const std::function<bool()>& done) {
        return oxtest::WaitUntil(done, 10000); // PeekMessage, TranslateMessage, DispatchMessage
    };
    SendKeys({VK_MENU, VK_LEFT});
    EXPECT_TRUE(plainPump([&] { return Shown() == "Hilfe - Zwei"; })) << "Alt+Links: " << Shown();
    m_window.m_list.SetFocus();
    SendKeys({VK_ESCAPE});
    EXPECT_TRUE(plainPump([&] { return m_window.m_hWnd == NULL; })) << "Escape in the list closes the help";
    ASSERT_TRUE(m_window.ShowPage(0));
    Foreground();
    SendKeys({VK_ESCAPE});
    EXPECT_TRUE(plainPump([&] { return m_window.m_hWnd == NULL; })) << "Escape in the text closes the help";
}

TEST_F(HelpWindowTest, AClickOnALinkOpensItsPage)
{
    ASSERT_TRUE(m_window.ShowPage(0));
    Foreground();
    oxtest::PumpMessages();
    ASSERT_EQ(2u, m_window.GetLinks().size());
    const CHelpTopic::LinkRange link = m_window.GetLinks()[1];
    EXPECT_EQ("Drei", link.target);
    POINTL pt = {};
    m_window.m_text.SendMessage(EM_POSFROMCHAR, (WPARAM)&pt, link.nStart + 1);
    CPoint point(pt.x + 2, pt.y + 4);
    m_window.m_text.ClientToScreen(&point);
    oxtest::SendClicks(point, 1);
    EXPECT_TRUE(WaitShown("Hilfe - Drei")) << "after a click at " << point.x << "," << point.y << ": " << Shown();
    EXPECT_TRUE(m_window.CanGoBack());
}

TEST_F(HelpWindowTest, ItKeepsItsPlaceOverClosing)
{
    ASSERT_TRUE(m_window.ShowPage(0));
    const CRect placed(120, 90, 700, 540);
    m_window.MoveWindow(placed);
    m_window.Close();
    EXPECT_EQ(nullptr, m_window.m_hWnd);
    BYTE* pData = NULL;
    UINT nBytes = 0;
    ASSERT_TRUE(m_app.GetProfileBinary("Settings", "Window PositionWndPosHelp", &pData, &nBytes));
    delete[] pData;
    EXPECT_EQ(48u, nBytes);
    ASSERT_TRUE(m_window.ShowPage(1));
    CRect rect;
    m_window.GetWindowRect(&rect);
    EXPECT_EQ(placed, rect);
}

TEST_F(HelpWindowTest, TheProgramsHelpShowsThePageOfAnIdAndClosesOnQuit)
{
    // the pages this program carries, as OX.exe does
    CProgramHelp help;
    ASSERT_TRUE(help.Show(163, HELP_CONTEXT));
    ASSERT_NE(nullptr, help.GetWindow());
    EXPECT_EQ("Hilfe - Aufgabe", Caption(help.GetWindow()->m_hWnd));
    ASSERT_TRUE(help.Show(4711, HELP_CONTEXT));
    EXPECT_EQ("Hilfe - Inhalt", Caption(help.GetWindow()->m_hWnd)) << "an id without a page: the contents";
    EXPECT_TRUE(help.GetWindow()->CanGoBack());
    ASSERT_TRUE(help.Show(0, HELP_QUIT));
    EXPECT_EQ(nullptr, help.GetWindow()->m_hWnd);
}
