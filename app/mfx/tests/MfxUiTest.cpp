// The wait cursor, the skin guard, the status-bar progress (through a recording status bar), the
// queue of work for the user-interface thread and the window helpers, the waiting messages' pump
// among them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CMfxUiQueue.h"
#include "CMfxWaitCursor.h"
#include "CSkinHookGuard.h"
#include "CStatusProgress.h"
#include "CStatusProgressSink.h"
#include "CAfxDispatchLevel.h"
#include "MfxWindows.h"
#include "TestKit.h"
#include "vlCT11.h"

namespace {

HWND TopWindow(const char* title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
{
    return CreateWindowExA(0, "STATIC", title, style, 30, 30, 300, 200, NULL, NULL, GetModuleHandleA(NULL), NULL);
}

TEST(CMfxWaitCursor, ShowsTheWaitCursorWhileItLives)
{
    HCURSOR wait = LoadCursorA(NULL, (LPCSTR)IDC_WAIT);
    HCURSOR cross = LoadCursorA(NULL, (LPCSTR)IDC_CROSS);
    CWinApp app("mfx_test");
    SetCursor(cross);
    {
        CMfxWaitCursor outer;
        EXPECT_EQ(wait, GetCursor());
        {
            CMfxWaitCursor inner;
            EXPECT_EQ(2, app.m_nWaitCursorCount);
        }
        EXPECT_EQ(wait, GetCursor()) << "the outer one still lives";
    }
    EXPECT_EQ(cross, GetCursor());
    EXPECT_EQ(0, app.m_nWaitCursorCount);

    // With a main window it works through that window, for the same application.
    CWnd main;
    main.Attach(TopWindow("OX"));
    app.m_pMainWnd = &main;
    {
        CMfxWaitCursor guard;
        EXPECT_EQ(1, app.m_nWaitCursorCount);
    }
    EXPECT_EQ(0, app.m_nWaitCursorCount);
}

TEST(CSkinHookGuard, SetsThreeAndPutsThePreviousFlagsBack)
{
    CtlSkinHookingProhibitionFlags(5);
    {
        CSkinHookGuard guard;
        EXPECT_EQ(3, CtlSkinHookingProhibitionFlags(3));
    }
    EXPECT_EQ(5, CtlSkinHookingProhibitionFlags(0));
}

// A status bar that writes down what it is asked to do.
class RecordingStatusBar : public CStatusProgressSink {
public:
    void SetPaneText(LPCTSTR lpszText) override
    {
        calls.push_back(std::string("text ") + lpszText);
        threads.push_back(GetCurrentThreadId());
    }
    BOOL StartProgress() override
    {
        calls.push_back("start");
        threads.push_back(GetCurrentThreadId());
        position = 0;
        return startResult;
    }
    void StopProgress() override
    {
        calls.push_back("stop");
        position = -1;
    }
    void SetProgress(int nPos) override
    {
        calls.push_back("pos " + std::to_string(nPos));
        position = nPos;
    }
    void StepProgress(int nStep) override
    {
        calls.push_back("step " + std::to_string(nStep));
        threads.push_back(GetCurrentThreadId());
        position = (position + nStep) % 100;
    }
    int GetProgressPos() override { return position; }

    std::vector<std::string> calls;
    std::vector<DWORD> threads; // of the text, start and step calls
    int position = -1;
    BOOL startResult = TRUE;
};

using oxtest::PumpMessages;

class StatusProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_main.Attach(TopWindow("OX"));
        m_app.m_pMainWnd = &m_main;
        CStatusProgress::AttachSink(&m_bar);
    }
    void TearDown() override { CStatusProgress::AttachSink(NULL); }

    CWinApp m_app{"mfx_test"};
    CWnd m_main;
    RecordingStatusBar m_bar;
};

TEST_F(StatusProgressTest, ProgressWithPositionsEndsWithPleaseWait)
{
    CStatusProgress progress;
    EXPECT_TRUE(progress.Begin("Termine werden geladen"));
    progress.Step(20);
    progress.SetPos(100);
    progress.End();
    EXPECT_EQ((std::vector<std::string>{"text Termine werden geladen", "start", "step 20", "pos 100",
                                        "text Moment bitte...", "stop"}),
              m_bar.calls);
}

TEST_F(StatusProgressTest, ProgressWithoutPositionEndsWithReady)
{
    {
        CStatusProgress progress(TRUE); // ends itself
        progress.Begin("Filter");
        progress.SetPos(0);
    }
    EXPECT_EQ((std::vector<std::string>{"text Filter", "start", "pos 0", "text Fertig!", "stop"}), m_bar.calls);
}

TEST_F(StatusProgressTest, BeginAnswersTheStatusBarsStart)
{
    m_bar.startResult = FALSE;
    CStatusProgress progress;
    EXPECT_FALSE(progress.Begin("x"));
}

TEST_F(StatusProgressTest, NothingHappensWithoutBarOrMainWindow)
{
    CStatusProgress::AttachSink(NULL);
    CStatusProgress progress(TRUE);
    EXPECT_TRUE(progress.Begin("x"));
    progress.Step(5);
    progress.End();

    CStatusProgress::AttachSink(&m_bar);
    m_app.m_pMainWnd = NULL;
    EXPECT_TRUE(progress.Begin("x"));
    progress.SetPos(10);
    progress.End();
    EXPECT_TRUE(m_bar.calls.empty());
}

// Only the user-interface thread touches the bar: another thread's calls wait until the
// user-interface thread runs its message loop, and come in their order.
TEST_F(StatusProgressTest, CallsOfOtherThreadsAreMadeByTheUserInterfaceThread)
{
    CMfxUiQueue::Attach();
    m_bar.startResult = FALSE;
    BOOL begun = FALSE;
    std::thread worker([&] {
        CStatusProgress progress;
        begun = progress.Begin("Termine werden geladen");
        progress.Step(10);
        progress.SetPos(100);
        progress.End();
    });
    worker.join();
    EXPECT_TRUE(begun) << "a start that has to wait answers TRUE";
    EXPECT_TRUE(m_bar.calls.empty());
    PumpMessages();
    EXPECT_EQ((std::vector<std::string>{"text Termine werden geladen", "start", "step 10", "pos 100",
                                        "text Moment bitte...", "stop"}),
              m_bar.calls);
    ASSERT_FALSE(m_bar.threads.empty());
    for (DWORD thread : m_bar.threads)
        EXPECT_EQ(GetCurrentThreadId(), thread);
}

// While the user-interface thread holds a lock (a hold of the queue), its own calls wait for the
// end of the hold.
TEST_F(StatusProgressTest, CallsDuringAHoldWaitForItsEnd)
{
    CStatusProgress progress;
    CMfxUiQueue::EnterHold();
    CMfxUiQueue::EnterHold();
    progress.Step(5);
    CMfxUiQueue::LeaveHold();
    const std::vector<std::string> insideOuterHold = m_bar.calls;
    CMfxUiQueue::LeaveHold();
    EXPECT_TRUE(insideOuterHold.empty());
    EXPECT_EQ((std::vector<std::string>{"step 5"}), m_bar.calls);
}

// The queue itself: tasks of other threads run on the user-interface thread in their order; a
// task that pumps messages (a box) starts no queued task inside it; a task that throws does not
// keep the others from running.
TEST(MfxUiQueue, QueuedTasksRunInOrderAndNeverNested)
{
    CMfxUiQueue::Attach();
    std::vector<std::string> events;
    std::thread worker([&] {
        CMfxUiQueue::Run([&] {
            events.push_back("first begins");
            PumpMessages(); // as a box's message loop would
            events.push_back("first ends");
        });
        CMfxUiQueue::Run([&] {
            events.push_back("second");
            AfxThrowUserException();
        });
        CMfxUiQueue::Run([&] { events.push_back("third"); });
    });
    worker.join();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(3, CMfxUiQueue::GetPendingCount());
    PumpMessages();
    EXPECT_EQ((std::vector<std::string>{"first begins", "first ends", "second", "third"}), events);
    EXPECT_EQ(0, CMfxUiQueue::GetPendingCount());

    // On the user-interface thread outside a hold a task runs at once.
    events.clear();
    EXPECT_TRUE(CMfxUiQueue::Run([&] { events.push_back("now"); }));
    EXPECT_EQ((std::vector<std::string>{"now"}), events);
}

TEST(MfxGetCtrlID, ComboBoxEditAnswersTheComboBox)
{
    CWnd frame;
    frame.Attach(TopWindow("Dialog"));
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 10, 150, 100,
                                 frame.m_hWnd, (HMENU)1234, GetModuleHandleA(NULL), NULL);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 50, 100, 20, frame.m_hWnd, (HMENU)77,
                                GetModuleHandleA(NULL), NULL);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    ASSERT_NE(nullptr, info.hwndItem);

    EXPECT_EQ(1234, MfxGetCtrlID(CWnd::FromHandle(info.hwndItem)));
    EXPECT_EQ(1234, MfxGetCtrlID(CWnd::FromHandle(combo)));
    EXPECT_EQ(77, MfxGetCtrlID(CWnd::FromHandle(edit)));
    EXPECT_EQ(0, MfxGetCtrlID(NULL));
    CWnd::DeleteTempMap();
}

TEST(MfxForceForegroundWindow, ShowsRestoresAndActivates)
{
    CWnd hidden, minimised, other;
    other.Attach(TopWindow("anderes"));
    hidden.Attach(TopWindow("versteckt", WS_OVERLAPPEDWINDOW));
    minimised.Attach(TopWindow("minimiert"));
    ShowWindow(minimised.m_hWnd, SW_MINIMIZE);
    SetForegroundWindow(other.m_hWnd);

    EXPECT_TRUE(MfxForceForegroundWindow(&hidden));
    EXPECT_TRUE(IsWindowVisible(hidden.m_hWnd));
    EXPECT_EQ(hidden.m_hWnd, GetForegroundWindow());

    EXPECT_TRUE(MfxForceForegroundWindow(&minimised));
    EXPECT_FALSE(IsIconic(minimised.m_hWnd));
    EXPECT_EQ(minimised.m_hWnd, GetForegroundWindow());

    // A disabled hidden window is not shown.
    CWnd disabled;
    disabled.Attach(TopWindow("gesperrt", WS_OVERLAPPEDWINDOW | WS_DISABLED));
    MfxForceForegroundWindow(&disabled);
    EXPECT_FALSE(IsWindowVisible(disabled.m_hWnd));
}

// ---- the waiting messages' pump ------------------------------------------------------------------

// A dialog template in memory: an edit field (id 100, which has the focus) and a default OK button.
class CDialogTemplate {
public:
    CDialogTemplate()
    {
        Dialog(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE, 2, 0, 0, 160, 60, "Termin");
        Item(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 100, 14, 100, 0x0081);
        Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 30, 50, 14, IDOK, 0x0080);
    }
    LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data()); }

private:
    void Align()
    {
        if (m_words.size() % 2 != 0)
            m_words.push_back(0);
    }
    void Long(DWORD dw)
    {
        m_words.push_back(LOWORD(dw));
        m_words.push_back(HIWORD(dw));
    }
    void Text(const char* psz)
    {
        do
            m_words.push_back((WORD)(BYTE)*psz);
        while (*psz++ != '\0');
    }
    void Dialog(DWORD style, WORD nItems, short x, short y, short cx, short cy, const char* title)
    {
        Long(style);
        Long(0);
        m_words.insert(m_words.end(), {nItems, (WORD)x, (WORD)y, (WORD)cx, (WORD)cy, 0, 0});
        Text(title);
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom)
    {
        Align();
        Long(style);
        Long(0);
        m_words.insert(m_words.end(), {(WORD)x, (WORD)y, (WORD)cx, (WORD)cy, id, 0xFFFF, atom, 0, 0});
    }
    std::vector<WORD> m_words;
};

// The frame of an application with one accelerator (F5: command 0x8010) and a child window that
// has the keyboard's messages; it notes the commands it gets.
class CCommandFrame : public CFrameWnd {
public:
    std::vector<UINT> m_commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

// A dialog of the class library that notes its OK.
class COkDialog : public CDialog {
public:
    int m_nOk = 0;

protected:
    void OnOK() override { ++m_nOk; }
};

int s_nSystemOk = 0;

INT_PTR CALLBACK SystemDialogProc(HWND, UINT nMsg, WPARAM wParam, LPARAM)
{
    if (nMsg == WM_COMMAND && LOWORD(wParam) == IDOK)
        ++s_nSystemOk;
    return nMsg == WM_INITDIALOG;
}

class PumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ACCEL accel = {FVIRTKEY, VK_F5, kRefresh};
        m_pFrame = new CCommandFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "OX Hauptfenster", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 420, 320)));
        m_pFrame->m_hAccelTable = ::CreateAcceleratorTableA(&accel, 1);
        m_app.m_pMainWnd = m_pFrame;
        m_hView = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, m_pFrame->m_hWnd, NULL, NULL,
                                    NULL);
        MfxPumpWaitingMessages();
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = NULL;
        m_pFrame->DestroyWindow();
        CWnd::DeleteTempMap();
    }

    static const UINT kRefresh = 0x8010;
    CWinApp m_app{"mfx_test"};
    CCommandFrame* m_pFrame = NULL;
    HWND m_hView = NULL;
};

// A key that waits for the pump means what it means to the thread's message loop: an accelerator
// of the main frame becomes its command, Return in a dialog of the class library and in a dialog
// of the system (a box) presses the dialog's OK. The pump is what a script's call runs while the
// user types (the loop that dispatched the call does not see the keys).
TEST_F(PumpTest, KeysAreTranslatedAsTheMessageLoopTranslatesThem)
{
    COkDialog dialog;
    CDialogTemplate dialogTemplate;
    ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get(), m_pFrame));
    const HWND hSystem = ::CreateDialogIndirectParamA(NULL, dialogTemplate.Get(), m_pFrame->m_hWnd, SystemDialogProc, 0);
    ASSERT_TRUE(hSystem != NULL);
    const struct {
        const char* what;
        HWND hWnd;
        WPARAM vk;
        std::function<bool()> done;
    } cases[] = {
        {"F5 in the day view: the frame's accelerator", m_hView, VK_F5,
         [&] { return m_pFrame->m_commands == std::vector<UINT>{kRefresh}; }},
        {"Return in the user's dialog", ::GetDlgItem(dialog.m_hWnd, 100), VK_RETURN, [&] { return dialog.m_nOk == 1; }},
        {"Return in a box of the system", ::GetDlgItem(hSystem, 100), VK_RETURN, [&] { return s_nSystemOk == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.hWnd != NULL);
        m_pFrame->m_commands.clear();
        ASSERT_TRUE(::PostMessageA(c.hWnd, WM_KEYDOWN, c.vk, 1));
        ASSERT_TRUE(::PostMessageA(c.hWnd, WM_KEYUP, c.vk, 0xC0000001));
        // (inside a dispatched message, as a script's call runs)
        CAfxDispatchLevel call;
        MfxPumpWaitingMessages();
        EXPECT_TRUE(c.done());
    }
    ::DestroyWindow(hSystem);
    dialog.DestroyWindow();
}

// While a menu is tracked (the tray menu), the loop that tracks it reads the mouse and the keys
// itself: a call that pumps meanwhile (a script's call that the menu's loop dispatched) leaves
// them for it, and the click on the menu's item chooses it. Real input: a click posted to the
// queue is no input of the menu's loop.
TEST_F(PumpTest, TheInputOfATrackedMenuStaysForItsLoop)
{
    std::string why;
    ASSERT_TRUE(oxtest::BringToForeground(m_pFrame->m_hWnd, &why)) << why;
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, 101, "Neuer Termin...");
    ::AppendMenuA(hMenu, MF_STRING, 102, "Beenden");
    // (the items have no handler: the frame would disable them when the menu opens)
    m_pFrame->m_bAutoMenuEnable = FALSE;
    // What the script's call, dispatched by the menu's loop, does: the user's click comes (made
    // while the call runs) and the call pumps the waiting messages.
    static HMENU s_hMenu;
    static std::string s_noClick;
    s_hMenu = hMenu;
    s_noClick = "the menu's loop ran no call";
    ::SetTimer(NULL, 0, 10, [](HWND, UINT, UINT_PTR nId, DWORD) {
        ::KillTimer(NULL, nId);
        RECT rc;
        if (!::GetMenuItemRect(NULL, s_hMenu, 0, &rc)) {
            s_noClick = "the menu's item has no place on the screen";
            return;
        }
        oxtest::SendClicks(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}, 1);
        const DWORD dwStart = ::GetTickCount();
        while (!(HIWORD(::GetQueueStatus(QS_MOUSEBUTTON)) & QS_MOUSEBUTTON) &&
               ::GetTickCount() - dwStart < oxtest::Scaled(5000))
            ::Sleep(20);
        s_noClick = HIWORD(::GetQueueStatus(QS_MOUSEBUTTON)) & QS_MOUSEBUTTON ? "" : oxtest::InputInTheWay();
        CAfxDispatchLevel call;
        MfxPumpWaitingMessages();
    });
    // (should the click not reach the menu, the menu ends after a while)
    const UINT_PTR nEnd = ::SetTimer(NULL, 0, oxtest::Scaled(8000), [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
    const UINT nChosen = (UINT)::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_LEFTALIGN, 60, 60, 0, m_pFrame->m_hWnd, NULL);
    ::KillTimer(NULL, nEnd);
    ::DestroyMenu(hMenu);
    ASSERT_EQ("", s_noClick) << "the click in the menu did not come";
    EXPECT_EQ(101u, nChosen) << "the click made while the call pumped chose the menu's item";
}

} // namespace
