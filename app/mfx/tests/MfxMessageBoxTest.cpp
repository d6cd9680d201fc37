// The program's message boxes as the controls library sees them: texts, captions by selector,
// answer keys and extended values from its log; owners and the focus from attended boxes; the
// fatal error box in a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AttendedBox.h"
#include "CMfxBoxDiversion.h"
#include "CMfxUiErrand.h"
#include "CMfxUiQueue.h"
#include "CtlLog.h"
#include "MfxMessageBox.h"
#include "MfxWindows.h"
#include "MfxTestResource.h"
#include "TestKit.h"

namespace {

using oxtest::AttendedBox;
using oxtest::CtlLog;
using Record = CtlLog::Record;

const char kAnswersKey[] = "Software\\velmar\\vlCT11\\Answers";
const char kMainTitle[] = "OX Hauptfenster";
const char kActiveTitle[] = "Aktives Fenster";
const char kText[] = "Bitte prüfen Sie die Eingabe.";

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// An application with a main window ("OX Hauptfenster") and a second top-level window that is
// active ("Aktives Fenster"); the controls library unattended with a fresh log.
class BoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "OxMfxBoxTest";
        RegisterClassA(&wc);
        m_main.Attach(Frame(kMainTitle));
        m_app.m_pMainWnd = &m_main;
        m_active.Attach(Frame(kActiveTitle));
        SetForegroundWindow(m_active.m_hWnd);
        SetActiveWindow(m_active.m_hWnd);
    }

    void TearDown() override { CWnd::DeleteTempMap(); }

    HWND Frame(const char* title)
    {
        return CreateWindowExA(0, "OxMfxBoxTest", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, NULL, NULL,
                               GetModuleHandleA(NULL), NULL);
    }

    CWinApp m_app{"mfx_test"};
    CWnd m_main, m_active;
    CtlLog m_log;
};

// Each box of the table must reach the library with this caption and text.
struct CaptionCase {
    const char* what;
    std::function<int()> show;
    bool withMainWindow;
    const char* caption;
    const char* text;
};

TEST_F(BoxTest, CaptionsBySelector)
{
    CWnd* pOwner = &m_main;
    const CaptionCase cases[] = {
        {"Id -1", [] { return MfxMessageBoxId(IDS_TEST_TEXT, -1, MB_ICONEXCLAMATION); }, true, kMainTitle, kText},
        {"Id -1 without main window", [] { return MfxMessageBoxId(IDS_TEST_TEXT, -1, MB_ICONEXCLAMATION); }, false,
         "", kText},
        {"Id -2", [] { return MfxMessageBoxId(IDS_TEST_TEXT, -2, MB_ICONEXCLAMATION); }, true, kActiveTitle, kText},
        {"Id string", [] { return MfxMessageBoxId(IDS_TEST_TEXT, IDS_TEST_CAPTION, MB_ICONEXCLAMATION); }, true,
         "Prüfung", kText},
        {"Id unknown string", [] { return MfxMessageBoxId(999, 998, MB_ICONEXCLAMATION); }, true, "", ""},
        {"Id -3 is a string id", [] { return MfxMessageBoxId(IDS_TEST_TEXT, -3, MB_ICONEXCLAMATION); }, true, "",
         kText},
        {"Text -1", [] { return MfxMessageBoxText("Freier Text", -1, MB_ICONEXCLAMATION); }, true, kMainTitle,
         "Freier Text"},
        {"Text -2", [] { return MfxMessageBoxText("Freier Text", -2, MB_ICONEXCLAMATION); }, true, kActiveTitle,
         "Freier Text"},
        {"Str", [] { return MfxMessageBoxStr("Text", "Titel", MB_ICONEXCLAMATION); }, true, "Titel", "Text"},
        {"core", [] { return MfxMessageBox(NULL, "Text", "Titel", MB_ICONEXCLAMATION); }, true, "Titel", "Text"},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.Clear();
        m_app.m_pMainWnd = c.withMainWindow ? pOwner : NULL;
        EXPECT_EQ(IDOK, c.show());
        EXPECT_EQ((std::vector<Record>{{"MessageBox", c.caption, c.text, "0x30", "1"}}), m_log.Records());
    }
}

TEST_F(BoxTest, RememberingBoxesCaptionsAndKeys)
{
    std::string longText(300, 't');
    longText[0] = 'A';
    const struct {
        const char* what;
        std::function<int()> show;
        bool withMainWindow;
        std::string caption, text, key;
    } cases[] = {
        {"AutoId -2, key from the ids", [] { return MfxMessageBoxAutoId(IDS_TEST_REMINDER_OFF, -2, MB_OK); }, true,
         kActiveTitle, "Die Erinnerung ist ausgeschaltet.", "#-2#40076"},
        {"AutoId -1", [] { return MfxMessageBoxAutoId(IDS_TEST_TEXT, -1, MB_OK); }, true, kMainTitle, kText,
         "#-1#901"},
        {"AutoId -1 without main window: the program title",
         [] { return MfxMessageBoxAutoId(IDS_TEST_TEXT, -1, MB_OK); }, false, "OX Testprogramm", kText, "#-1#901"},
        {"AutoId -3 with owner", [this] { return MfxMessageBoxAutoId(IDS_TEST_TEXT, -3, MB_OK, &m_main); }, true,
         kMainTitle, kText, "#-3#901"},
        {"AutoId -3 without owner: the active window", [] { return MfxMessageBoxAutoId(IDS_TEST_TEXT, -3, MB_OK); },
         true, kActiveTitle, kText, "#-3#901"},
        {"AutoId string caption, given key",
         [] { return MfxMessageBoxAutoId(IDS_TEST_TEXT, IDS_TEST_CAPTION, MB_OK, NULL, -1, "WRNREMIND"); }, true,
         "Prüfung", kText, "WRNREMIND"},
        {"Auto without key: the text", [] { return MfxMessageBoxAuto(NULL, "Text", "Titel", MB_OK); }, true, "Titel",
         "Text", "Text"},
        {"Auto with a 300-character text: its first 255 characters",
         [&] { return MfxMessageBoxAuto(NULL, longText.c_str(), "Titel", MB_OK); }, true, "Titel", longText,
         longText.substr(0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.Clear();
        m_app.m_pMainWnd = c.withMainWindow ? &m_main : NULL;
        EXPECT_EQ(IDOK, c.show());
        EXPECT_EQ((std::vector<Record>{{"MessageBoxAuto", c.caption, c.text, "0x0", c.key, "1", "shown"}}),
                  m_log.Records());
    }
}

TEST_F(BoxTest, AnswerRememberedUnderTheIdKey)
{
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kAnswersKey, "#-2#40076");
    m_log.SetAnswers("IDNO*");
    EXPECT_EQ(IDNO, MfxMessageBoxAutoId(IDS_TEST_REMINDER_OFF, -2, MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(IDNO, MfxMessageBoxAutoId(IDS_TEST_REMINDER_OFF, -2, MB_YESNO | MB_ICONQUESTION));
    std::vector<Record> records = m_log.Records();
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kAnswersKey, "#-2#40076");
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ("#-2#40076", records[1][4]);
    EXPECT_EQ("remembered", records[1][6]);
}

TEST_F(BoxTest, ExtendedValueGoesToTheExtendedBoxes)
{
    m_log.SetAnswers("IDCANCEL,IDRETRY");
    EXPECT_EQ(IDCANCEL, MfxMessageBoxId(IDS_TEST_TEXT, IDS_TEST_CAPTION, MB_OKCANCEL, NULL, 5));
    EXPECT_EQ(IDRETRY, MfxMessageBoxAutoId(IDS_TEST_TEXT, IDS_TEST_CAPTION, MB_RETRYCANCEL, NULL, 9));
    EXPECT_EQ((std::vector<Record>{{"MessageBox", "Prüfung", kText, "0x1", "2", "5"},
                                   {"MessageBoxAuto", "Prüfung", kText, "0x5", "#902#901", "4", "shown", "9"}}),
              m_log.Records());
}

TEST_F(BoxTest, OwnerIsTheMainWindowUnlessGiven)
{
    const struct {
        const char* what;
        std::function<int()> show;
        HWND owner;
    } cases[] = {
        {"Id without owner", [] { return MfxMessageBoxId(IDS_TEST_TEXT, -1, MB_OK); }, m_main.m_hWnd},
        {"Text with owner", [this] { return MfxMessageBoxText(kText, -1, MB_OK, &m_active); }, m_active.m_hWnd},
        {"Str without owner", [] { return MfxMessageBoxStr(kText, "Titel", MB_OK); }, m_main.m_hWnd},
        {"core without owner", [] { return MfxMessageBox(NULL, kText, "Titel", MB_OK); }, (HWND)NULL},
        {"AutoId -2 without owner: the active window",
         [] { return MfxMessageBoxAutoId(IDS_TEST_TEXT, -2, MB_OK, NULL, -1, ""); }, m_active.m_hWnd},
        {"AutoId -1 without owner: the main window",
         [] { return MfxMessageBoxAutoId(IDS_TEST_TEXT, -1, MB_OK, NULL, -1, ""); }, m_main.m_hWnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetActiveWindow(m_active.m_hWnd);
        AttendedBox::Seen seen;
        EXPECT_EQ(IDOK, AttendedBox::Answer(IDOK, false, seen, c.show));
        ASSERT_NE(nullptr, seen.box);
        EXPECT_EQ(c.owner, seen.owner);
    }
}

TEST_F(BoxTest, FocusGoesBackAfterTheBox)
{
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, m_main.m_hWnd, NULL,
                                GetModuleHandleA(NULL), NULL);
    SetForegroundWindow(m_main.m_hWnd);
    SetFocus(edit);
    ASSERT_EQ(edit, GetFocus());
    AttendedBox::Seen seen;
    EXPECT_EQ(IDOK, AttendedBox::Answer(IDOK, false, seen, [] { return MfxMessageBoxId(IDS_TEST_TEXT, -1, MB_OK); }));
    ASSERT_NE(nullptr, seen.box);
    EXPECT_EQ(edit, GetFocus());
}

// A window of the class library whose posted message asks the user a question (as a click of the
// user that opens a dialog does), and then ends the loop that dispatched it: a modal loop of its
// own, or the system's message box shown by the test.
class CQuestionWindow : public CWnd {
public:
    enum { kAsk = WM_APP + 7 };
    int m_nAnswer = 0;
    bool m_bEndModal = false;
    bool m_bEndBox = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kAsk)
            return CWnd::WindowProc(message, wParam, lParam);
        m_nAnswer = MfxMessageBox(NULL, "Trotzdem speichern?", "Termin", MB_YESNO | MB_ICONQUESTION);
        if (m_bEndModal)
            EndModalLoop(IDOK);
        if (m_bEndBox)
            ::EnumThreadWindows(::GetCurrentThreadId(), &CQuestionWindow::EndBox, 0);
        return 0;
    }

private:
    static BOOL CALLBACK EndBox(HWND hWnd, LPARAM)
    {
        char szClass[16] = "";
        ::GetClassNameA(hWnd, szClass, sizeof szClass);
        if (strcmp(szClass, "#32770") == 0 && ::IsWindowVisible(hWnd))
            ::PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
};

// While a diversion lives (a script's call), a message that a pump dispatches is somebody else's
// work (the user's click): its box is shown and answered there, and the diversion takes nothing
// of it; the diversion's own box is still taken. Each pump the program's code meets: the waiting
// messages, a modal loop, a message box's own loop, a plain loop.
TEST_F(BoxTest, AMessageDispatchedInADiversionShowsItsBox)
{
    CQuestionWindow window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "Frage", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    const struct {
        const char* what;
        std::function<void()> pump;
    } pumps[] = {
        {"the waiting messages", [] { MfxPumpWaitingMessages(); }},
        {"a modal loop",
         [&] {
             window.m_bEndModal = true;
             window.RunModalLoop(MLF_NOIDLEMSG | MLF_NOKICKIDLE);
             window.m_bEndModal = false;
         }},
        {"a message box's own loop",
         [&] {
             window.m_bEndBox = true;
             ::MessageBoxA(NULL, "Bitte warten", "Schleife", MB_OK);
             window.m_bEndBox = false;
         }},
        {"a plain loop",
         [&] {
             MSG msg;
             while (window.m_nAnswer == 0 && ::GetMessageA(&msg, NULL, 0, 0) > 0)
                 ::DispatchMessageA(&msg);
         }},
    };
    for (const auto& p : pumps) {
        SCOPED_TRACE(p.what);
        m_log.Clear();
        window.m_nAnswer = 0;
        CMfxBoxDiversion diversion;
        ASSERT_TRUE(window.PostMessage(CQuestionWindow::kAsk));
        p.pump();
        EXPECT_EQ(IDYES, window.m_nAnswer) << "answered by the library's default, not declined by the diversion";
        EXPECT_EQ((std::vector<Record>{{"MessageBox", "Termin", "Trotzdem speichern?", "0x24", "6"}}),
                  m_log.Records("MessageBox"))
            << "the question shown";
        EXPECT_FALSE(diversion.HasError()) << "the user's question is no error of the diversion";
        EXPECT_EQ(0, diversion.GetCount());
        EXPECT_EQ(IDNO, MfxMessageBox(NULL, "Eigene Frage", "Titel", MB_YESNO | MB_ICONQUESTION));
        EXPECT_STREQ("Eigene Frage", diversion.GetErrorText()) << "the diversion's own box still taken";
        EXPECT_EQ(1u, m_log.Records("MessageBox").size());
    }
    window.DestroyWindow();
}

// A message that the diversion's own work sends on its thread (a script's save that tells a view)
// is that work: its box is taken. One that another thread sends comes from outside: shown. A system
// window between (a control that tells its parent by a send) belongs to whoever reached it: the
// code's send, or a pump that dispatched the user's message to it.
TEST_F(BoxTest, AMessageSentInADiversionIsItsSendersWork)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Dialog", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    CQuestionWindow window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "Frage", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, NULL));
    const HWND hWnd = window.m_hWnd;
    // A system window that tells the library's window by a send when it gets WM_APP.
    static HWND s_hQuestion;
    static WNDPROC s_pfnEdit;
    s_hQuestion = hWnd;
    const HWND hEdit = ::CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hEdit != NULL);
    s_pfnEdit = (WNDPROC)::SetWindowLongPtrA(
        hEdit, GWLP_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_APP)
                return ::SendMessageA(s_hQuestion, CQuestionWindow::kAsk, 0, 0);
            return ::CallWindowProcA(s_pfnEdit, h, m, w, l);
        });
    const struct {
        const char* what;
        std::function<void()> send;
        bool shown;
    } cases[] = {
        {"sent by the thread itself", [&] { window.SendMessage(CQuestionWindow::kAsk); }, false},
        {"handed to the descendants by the thread itself",
         [&] { parent.SendMessageToDescendants(CQuestionWindow::kAsk, 0, 0, TRUE, TRUE); }, false},
        {"sent by a system window the thread sent a message", [&] { ::SendMessageA(hEdit, WM_APP, 0, 0); }, false},
        {"sent by a system window the waiting messages gave a message",
         [&] {
             ::PostMessageA(hEdit, WM_APP, 0, 0);
             MfxPumpWaitingMessages();
         },
         true},
        {"sent by another thread",
         [&] {
             std::thread sender([hWnd] { ::SendMessageA(hWnd, CQuestionWindow::kAsk, 0, 0); });
             const bool bAnswered = oxtest::WaitUntil([&] { return window.m_nAnswer != 0; });
             sender.join();
             ASSERT_TRUE(bAnswered);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.Clear();
        window.m_nAnswer = 0;
        CMfxBoxDiversion diversion;
        c.send();
        EXPECT_EQ(c.shown ? IDYES : IDNO, window.m_nAnswer);
        EXPECT_EQ(c.shown ? 1u : 0u, m_log.Records("MessageBox").size());
        EXPECT_EQ(c.shown ? "" : "Trotzdem speichern?", std::string(diversion.GetErrorText()));
    }
    ::SetWindowLongPtrA(hEdit, GWLP_WNDPROC, (LONG_PTR)s_pfnEdit);
    ::DestroyWindow(hEdit);
    window.DestroyWindow();
    parent.DestroyWindow();
}

// A task that another thread queued for the user-interface thread (an engine report of the update
// thread) is not the work of a script's call that runs there when it comes: its box is shown,
// whether its wake-up is dispatched or the end of a hold runs it. A task the thread itself queued
// in a hold is its own work, and the diversion takes its box.
TEST_F(BoxTest, AnotherThreadsTaskShowsItsBoxInADiversion)
{
    CMfxUiQueue::Attach();
    ASSERT_TRUE(CMfxUiQueue::IsUiThread());
    auto report = [](const char* text) { return [text] { MfxMessageBox(NULL, text, "Fehler", MB_ICONHAND); }; };
    auto queueElsewhere = [&](const char* text) { std::thread([&] { CMfxUiQueue::Run(report(text)); }).join(); };
    const struct {
        const char* what;
        std::function<void()> run;
        bool shown;
    } cases[] = {
        {"another thread's, its wake-up dispatched",
         [&] {
             queueElsewhere("Bericht");
             oxtest::WaitUntil([] { return CMfxUiQueue::GetPendingCount() == 0; });
         },
         true},
        {"another thread's, at the end of a hold",
         [&] {
             CMfxUiQueue::EnterHold();
             queueElsewhere("Bericht");
             CMfxUiQueue::LeaveHold();
         },
         true},
        {"the thread's own, at the end of a hold",
         [&] {
             CMfxUiQueue::EnterHold();
             CMfxUiQueue::Run(report("Bericht"));
             CMfxUiQueue::LeaveHold();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.Clear();
        CMfxBoxDiversion diversion;
        c.run();
        EXPECT_EQ(0, CMfxUiQueue::GetPendingCount());
        EXPECT_EQ(c.shown ? 1u : 0u, m_log.Records("MessageBox").size());
        EXPECT_EQ(c.shown ? "" : "Bericht", std::string(diversion.GetErrorText()));
    }
    MfxPumpWaitingMessages(); // (the wake-ups of the tasks that ran at the end of the holds)
}

// A thread that does an errand for a caller that waits (the update thread's reload that a
// script's filter asked for) reports to that caller: the caller runs the report at its own level,
// and its diversion takes the box. Once the errand has ended, the same thread's report is
// somebody else's again and shows.
TEST_F(BoxTest, AnErrandsReportIsTheWaitingCallersWork)
{
    CMfxUiQueue::Attach();
    auto report = [] { MfxMessageBox(NULL, "Lesefehler", "Fehler", MB_ICONHAND); };
    {
        m_log.Clear();
        CMfxBoxDiversion call;
        CMfxUiErrand errand;
        std::thread([&] {
            CMfxUiErrand::Doing doing(errand.GetRef());
            CMfxUiQueue::Run(report);
        }).join();
        EXPECT_EQ(0, CMfxUiQueue::GetPendingCount()) << "held by the errand, not queued";
        errand.RunTasks();
        EXPECT_STREQ("Lesefehler", call.GetErrorText()) << "the caller's error";
        EXPECT_EQ(0u, m_log.Records("MessageBox").size());
    }
    {
        m_log.Clear();
        CMfxBoxDiversion call;
        CMfxUiErrand::Ref ended;
        {
            CMfxUiErrand errand;
            ended = errand.GetRef();
        }
        std::thread([&] {
            CMfxUiErrand::Doing doing(ended);
            CMfxUiQueue::Run(report);
        }).join();
        CMfxUiQueue::RunPending();
        EXPECT_EQ(0, CMfxUiQueue::GetPendingCount());
        EXPECT_FALSE(call.HasError()) << "an ended errand's report is nobody's call";
        EXPECT_EQ(1u, m_log.Records("MessageBox").size()) << "shown";
    }
    MfxPumpWaitingMessages(); // (the wake-up of the task that ran)
}

// The box before the program ends is shown also in a diversion, which notes its text.
TEST_F(BoxTest, TheFinalBoxIsShownInADiversion)
{
    m_log.Clear();
    CMfxBoxDiversion diversion;
    EXPECT_EQ(IDOK, MfxFinalMessageBox(NULL, "Die Anwendung wird beendet!!!", "FEHLER", MB_ICONHAND));
    EXPECT_EQ((std::vector<Record>{{"MessageBox", "FEHLER", "Die Anwendung wird beendet!!!", "0x10", "1"}}),
              m_log.Records());
    EXPECT_STREQ("Die Anwendung wird beendet!!!", diversion.GetErrorText());
}

// What the final box's own loop dispatches meanwhile is not the work of the code that reported:
// a click waiting for a system control (a button of a reminder window, which tells its window by a
// send) asks its question on the screen, also in a diversion, which keeps only the final text.
TEST_F(BoxTest, WhatTheFinalBoxDispatchesShowsItsBoxInADiversion)
{
    CQuestionWindow window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "Erinnerung", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    static HWND s_hQuestion;
    static WNDPROC s_pfnButton;
    s_hQuestion = window.m_hWnd;
    const HWND hButton = ::CreateWindowExA(0, "BUTTON", "OK", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hButton != NULL);
    s_pfnButton = (WNDPROC)::SetWindowLongPtrA(
        hButton, GWLP_WNDPROC, (LONG_PTR)(WNDPROC)[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m != WM_APP)
                return ::CallWindowProcA(s_pfnButton, h, m, w, l);
            // (the question unattended: the test reads it from the log, the final box is attended)
            ::SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
            const LRESULT lResult = ::SendMessageA(s_hQuestion, CQuestionWindow::kAsk, 0, 0);
            ::SetEnvironmentVariableA("VLCT11_UNATTENDED", "0");
            return lResult;
        });
    m_log.Clear();
    {
        CMfxBoxDiversion diversion;
        ASSERT_TRUE(::PostMessageA(hButton, WM_APP, 0, 0));
        AttendedBox::Seen seen;
        EXPECT_EQ(IDOK, AttendedBox::Answer(IDOK, false, seen, [] {
            return MfxFinalMessageBox(NULL, "Die Anwendung wird beendet!!!", "FEHLER", MB_ICONHAND);
        }));
        EXPECT_NE(nullptr, seen.box) << "the final box on the screen";
        EXPECT_EQ(IDYES, window.m_nAnswer) << "the question answered on the screen, not declined by the diversion";
        const std::vector<Record> boxes = m_log.Records("MessageBox");
        EXPECT_EQ(1, std::count_if(boxes.begin(), boxes.end(),
                                   [](const Record& r) { return r.size() > 2 && r[2] == "Trotzdem speichern?"; }))
            << "the question shown";
        EXPECT_STREQ("Die Anwendung wird beendet!!!", diversion.GetErrorText()) << "the final text kept, not the question";
    }
    ::SetWindowLongPtrA(hButton, GWLP_WNDPROC, (LONG_PTR)s_pfnButton);
    ::DestroyWindow(hButton);
    window.DestroyWindow();
}

// The fatal error box ends the program: mfx_probe shows it in a process of its own.
TEST(MfxFatalErrorBox, ShowsTheTaskModalErrorBoxAndEndsTheProgram)
{
    CtlLog log;
    const struct {
        const char* arguments;
        Record box;
    } cases[] = {
        {"fatal 903 108 2095 main", {"MessageBox", kMainTitle, "Modul 108, Zeile 2095", "0x2010", "1"}},
        {"fatal 903 1 2", {"MessageBox", "", "Modul 1, Zeile 2", "0x2010", "1"}},
        {"fatal 0 1 2 main", {"MessageBox", kMainTitle, "", "0x2010", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        log.Clear();
        std::string command = "\"" + oxtest::ProgramDir() + "\\mfx_probe.exe\" " + c.arguments;
        EXPECT_EQ(3, oxtest::RunProcess(command)) << "the program ends through AfxAbort";
        EXPECT_EQ((std::vector<Record>{c.box}), log.Records());
    }
}

} // namespace

// While a diversion lives (a script's call), no box reaches the controls library: each answers as
// a user who declines, the first box that says an error keeps its text and string id, information
// boxes say none; a Shown scope inside shows its boxes, and the boxes after the diversion's end
// are shown again.
TEST_F(BoxTest, ADiversionKeepsTheBoxesOffTheScreen)
{
    const struct {
        const char* what;
        std::function<int()> show;
        int answer;
    } cases[] = {
        {"information", [] { return MfxMessageBox(NULL, "Hinweis", "Titel", MB_ICONINFORMATION); }, IDOK},
        {"Id exclamation", [] { return MfxMessageBoxId(IDS_TEST_TEXT, -1, MB_ICONEXCLAMATION); }, IDOK},
        {"question Yes/No", [] { return MfxMessageBoxStr("Frage?", "Titel", MB_YESNO | MB_ICONQUESTION); }, IDNO},
        {"Yes/No/Cancel", [] { return MfxMessageBox(NULL, "Frage?", "Titel", MB_YESNOCANCEL); }, IDCANCEL},
        {"OK/Cancel", [] { return MfxMessageBoxText("Weiter?", -1, MB_OKCANCEL); }, IDCANCEL},
        {"Retry/Cancel, remembering", [] { return MfxMessageBoxAutoId(IDS_TEST_TEXT, -1, MB_RETRYCANCEL); }, IDCANCEL},
        {"Abort/Retry/Ignore", [] { return MfxMessageBox(NULL, "Fehler", "Titel", MB_ABORTRETRYIGNORE); }, IDABORT},
    };
    m_log.Clear();
    {
        CMfxBoxDiversion diversion;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(c.answer, c.show());
        }
        EXPECT_EQ(7, diversion.GetCount());
        EXPECT_TRUE(diversion.HasError());
        EXPECT_STREQ(kText, diversion.GetErrorText()) << "the first box that said an error";
        EXPECT_EQ((UINT)IDS_TEST_TEXT, diversion.GetErrorId());
        EXPECT_EQ(std::vector<Record>{}, m_log.Records()) << "no box shown";
        {
            CMfxBoxDiversion::Shown shown;
            EXPECT_EQ(IDOK, MfxMessageBox(NULL, "Im Dialog", "Titel", MB_ICONEXCLAMATION));
        }
        EXPECT_EQ(1u, m_log.Records().size()) << "a box of the user's own dialog is shown";
        CMfxBoxDiversion inner;
        MfxMessageBox(NULL, "Innen", "Titel", MB_ICONHAND);
        EXPECT_STREQ("Innen", inner.GetErrorText());
        EXPECT_EQ(0u, inner.GetErrorId()) << "a box given a text has no id";
    }
    CMfxBoxDiversion info;
    MfxMessageBox(NULL, "Hinweis", "Titel", MB_ICONINFORMATION);
    EXPECT_FALSE(info.HasError()) << "an information box says no error";
    EXPECT_EQ(1u, m_log.Records().size());
}

TEST_F(BoxTest, AfterADiversionTheBoxesShowAgain)
{
    {
        CMfxBoxDiversion diversion;
        MfxMessageBox(NULL, "Weg", "Titel", MB_ICONEXCLAMATION);
    }
    m_log.Clear();
    EXPECT_EQ(IDOK, MfxMessageBox(NULL, "Text", "Titel", MB_ICONEXCLAMATION));
    EXPECT_EQ((std::vector<Record>{{"MessageBox", "Titel", "Text", "0x30", "1"}}), m_log.Records());
}
