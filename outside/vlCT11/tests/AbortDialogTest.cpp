// The abort dialogs: real modeless windows whose controls show what the caller set, an abort by
// the button or by the script, unknown handles.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <climits>

#include "CtlLog.h"
#include "ProgressDialog.h"
#include "TestKit.h"
#include "vlCT11.h"

namespace {

using oxtest::CtlLog;

// Carries the wanted caption into the enumeration callback and the matching window back out. found
// stays null when no window matches, and the tests check for that.
struct Search {
    const char* caption;
    HWND found;
};

// Returning FALSE ends the enumeration, so the first match wins. A dialog that a test looks up
// therefore needs a caption that no other top-level window of the thread has at that moment.
BOOL CALLBACK MatchCaption(HWND hwnd, LPARAM lParam)
{
    Search* search = reinterpret_cast<Search*>(lParam);
    // Holds 255 characters and the terminator; a longer caption would be cut and never match.
    char text[256] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    if (std::string(text) == search->caption) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The top-level window of this thread with the caption.
HWND FindThreadWindow(const char* caption)
{
    Search search{caption, nullptr};
    // The callbacks run before this call returns, so the address of the local is good for all of
    // them. The result is not checked because it is also FALSE when the callback stops at a match.
    EnumThreadWindows(GetCurrentThreadId(), MatchCaption, (LPARAM)&search);
    return search.found;
}

// The buffer starts empty, so a missing control gives the same "" as an empty one. Texts are cut
// after 511 characters.
std::string ItemText(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// m_log is built before each test and destroyed after TearDown, so the dialogs ended in TearDown
// still run with its settings and log into its file.
class AbortDialog : public testing::Test {
protected:
    void TearDown() override
    {
        // Tests that end their dialogs themselves clear m_started, or start the dialog without
        // Start, so that no handle is ended a second time here.
        for (int handle : m_started)
            CtlAbortDlgEnd(handle);
    }

    // Starts a dialog that the fixture ends; returns its handle.
    int Start(const char* caption, const char* text, int mode, HWND owner = nullptr)
    {
        int handle = CtlAbortDlgStartA(owner, caption, text, mode);
        // Only a positive result is a handle; a failed start leaves nothing to end.
        if (handle > 0)
            m_started.push_back(handle);
        return handle;
    }

    CtlLog m_log;
    std::vector<int> m_started;
};

TEST_F(AbortDialog, Mode2ShowsCaptionTextBarAndAbortButton)
{
    int handle = Start("Reorganisation", "Tabellen werden geprüft", 2);
    ASSERT_GT(handle, 0);
    HWND dialog = FindThreadWindow("Reorganisation");
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ("Tabellen werden geprüft", ItemText(dialog, ProgressDialog::kTextId));
    HWND bar = GetDlgItem(dialog, ProgressDialog::kBarId);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(0, SendMessageA(bar, PBM_GETPOS, 0, 0));
    EXPECT_EQ("Abbrechen", ItemText(dialog, ProgressDialog::kAbortId));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, ProgressDialog::kAbortId)));
    // The start is the test's first library call, so its record comes first: kind, caption, text,
    // mode, handle. at(0) throws on an empty log, which fails the test instead of reading past the
    // end.
    EXPECT_EQ((CtlLog::Record{"AbortDlgStart", "Reorganisation", "Tabellen werden geprüft", "2",
                              std::to_string(handle)}),
              m_log.Records().at(0));
}

TEST_F(AbortDialog, Mode5ShowsTextAndAbortButtonWithoutBar)
{
    // The line break must come back from the text control exactly as it was passed in.
    const char* text = "Warte auf Freigabe des Datensatzes oder der Datenbank. Bitte haben Sie etwas Geduld\n"
                       "(in 300 Sekunden wird automatisch abgebrochen)";
    int handle = Start("Test: Datensatz ist gesperrt", text, 5);
    ASSERT_GT(handle, 0);
    HWND dialog = FindThreadWindow("Test: Datensatz ist gesperrt");
    ASSERT_NE(nullptr, dialog);
    // Mode 5 differs from mode 2 here: the bar is not created at all, rather than hidden.
    EXPECT_EQ(nullptr, GetDlgItem(dialog, ProgressDialog::kBarId));
    EXPECT_EQ(text, ItemText(dialog, ProgressDialog::kTextId));
    EXPECT_EQ("Abbrechen", ItemText(dialog, ProgressDialog::kAbortId));
}

TEST_F(AbortDialog, SetTextShowsTextAndClippedPercent)
{
    int handle = Start("Fortschritt", "Start", 2);
    HWND dialog = FindThreadWindow("Fortschritt");
    ASSERT_NE(nullptr, dialog);
    struct Step {
        const char* text;
        int percent;
        int shown;
    };
    // Percentages outside 0 to 100 go to the nearer end: 150 shows as 100 and -5 as 0. The last
    // step has an empty text, which must replace "Schritt 3" and not leave it standing.
    const Step steps[] = {{"Schritt 1", 40, 40}, {"Schritt 2", 150, 100}, {"Schritt 3", -5, 0}, {"", 100, 100}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.percent);
        EXPECT_EQ(0, CtlAbortDlgSetTextA(handle, step.text, step.percent));
        EXPECT_EQ(step.text, ItemText(dialog, ProgressDialog::kTextId));
        EXPECT_EQ(step.shown, SendDlgItemMessageA(dialog, ProgressDialog::kBarId, PBM_GETPOS, 0, 0));
    }
    std::vector<CtlLog::Record> lines = m_log.Records("AbortDlgSetText");
    ASSERT_EQ(4u, lines.size());
    // The log keeps the percentage as the caller passed it, 150, although the bar shows 100.
    EXPECT_EQ((CtlLog::Record{"AbortDlgSetText", std::to_string(handle), "Schritt 2", "150"}), lines[1]);
    EXPECT_EQ((CtlLog::Record{"AbortDlgSetText", std::to_string(handle), "", "100"}), lines[3]);
}

// With a limit of 3, the first dialog's checks 1 and 2 answer 0, and checks 3 and 4 report the
// abort. If the count were shared, the second dialog's first check would be the fifth and would
// abort too.
TEST_F(AbortDialog, ScriptAbortsFromTheNthCheckOfEachDialog)
{
    m_log.SetAbortAfter(3);
    int first = Start("Erster", "Text", 5);
    ASSERT_GT(first, 0);
    EXPECT_EQ(0, CtlAbortDlgCheckAbort(first));
    EXPECT_EQ(0, CtlAbortDlgCheckAbort(first));
    EXPECT_NE(0, CtlAbortDlgCheckAbort(first));
    EXPECT_NE(0, CtlAbortDlgCheckAbort(first));
    int second = Start("Zweiter", "Text", 5);
    EXPECT_EQ(0, CtlAbortDlgCheckAbort(second)); // counts its own checks
    std::vector<CtlLog::Record> lines = m_log.Records("AbortDlgCheckAbort");
    ASSERT_EQ(2u, lines.size()); // only the non-zero answers
    EXPECT_EQ((CtlLog::Record{"AbortDlgCheckAbort", std::to_string(first), "1"}), lines[0]);
}

TEST_F(AbortDialog, NoAbortWithoutScriptOrPerson)
{
    // None of these may cause an abort: no variable at all (null removes it), an empty value, a
    // word and a negative number. m_log puts the variable back after the test.
    for (const char* setting : {(const char*)nullptr, "", "nie", "-2"}) {
        SCOPED_TRACE(setting ? setting : "(not set)");
        SetEnvironmentVariableA("VLCT11_ABORT_AFTER", setting);
        // The dialogs of earlier passes stay open until TearDown; each pass checks only its own
        // handle.
        int handle = Start("Warten", "Text", 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(0, CtlAbortDlgCheckAbort(handle));
    }
    EXPECT_TRUE(m_log.Records("AbortDlgCheckAbort").empty());
}

TEST_F(AbortDialog, CheckDispatchesAPendingAbortOfThePerson)
{
    // The caller does not pump: the click waits in the queue until the check hands it over.
    struct Way {
        const char* name;
        bool toButton;
        UINT message;
    };
    // The button's click goes to the button itself, the close box's message to the dialog. Both
    // must end in the same aborted state.
    const Way ways[] = {{"button click", true, BM_CLICK}, {"close box", false, WM_CLOSE}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        int handle = Start(way.name, "Text", 2);
        HWND dialog = FindThreadWindow(way.name);
        ASSERT_NE(nullptr, dialog);
        HWND button = GetDlgItem(dialog, ProgressDialog::kAbortId);
        // Shows that the dialog is not aborted beforehand, so the next answer can only come from
        // the posted message.
        EXPECT_EQ(0, CtlAbortDlgCheckAbort(handle));
        // Posted and not sent: SendMessage would call the window procedure directly and bypass the
        // queue that the check has to empty.
        PostMessageA(way.toButton ? button : dialog, way.message, 0, 0);
        EXPECT_NE(0, CtlAbortDlgCheckAbort(handle));
        EXPECT_NE(0, CtlAbortDlgCheckAbort(handle)); // stays aborted
        // After an abort the button is disabled, but the window stays until CtlAbortDlgEnd.
        EXPECT_FALSE(IsWindowEnabled(button));
        EXPECT_TRUE(IsWindow(dialog)); // the caller ends it
    }
}

TEST_F(AbortDialog, EndClosesTheWindowAndRetiresTheHandle)
{
    // Started without Start, so TearDown does not end this handle again.
    int handle = CtlAbortDlgStartA(nullptr, "Ende", "Text", 2);
    ASSERT_GT(handle, 0);
    HWND dialog = FindThreadWindow("Ende");
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(0, CtlAbortDlgEnd(handle));
    EXPECT_FALSE(IsWindow(dialog));
    // EXPECT_GT(0, x) demands a negative result: after its end the handle is refused by all three
    // functions.
    EXPECT_GT(0, CtlAbortDlgEnd(handle));
    EXPECT_GT(0, CtlAbortDlgSetTextA(handle, "x", 1));
    EXPECT_GT(0, CtlAbortDlgCheckAbort(handle));
    int next = Start("Danach", "Text", 2);
    EXPECT_GT(next, 0);
    // The new dialog must not get the number just retired, or a caller still holding the old
    // handle would reach the wrong dialog.
    EXPECT_NE(handle, next);
    // The filter leaves out the other calls' records. Both ends are logged with their results, the
    // refused one with -1.
    std::vector<CtlLog::Record> ends = m_log.Records("AbortDlgEnd");
    ASSERT_EQ(2u, ends.size());
    EXPECT_EQ((CtlLog::Record{"AbortDlgEnd", std::to_string(handle), "0"}), ends[0]);
    EXPECT_EQ((CtlLog::Record{"AbortDlgEnd", std::to_string(handle), "-1"}), ends[1]);
}

TEST_F(AbortDialog, UnknownHandlesGiveNegativeResults)
{
    // No dialog is started in this test, so neither the edge values nor an ordinary number may be
    // taken for a handle.
    for (int handle : {0, -1, 4711, INT_MAX}) {
        SCOPED_TRACE(handle);
        EXPECT_GT(0, CtlAbortDlgSetTextA(handle, "Text", 10));
        EXPECT_GT(0, CtlAbortDlgCheckAbort(handle));
        EXPECT_GT(0, CtlAbortDlgEnd(handle));
    }
}

TEST_F(AbortDialog, OutlivesItsOwnerWindow)
{
    // The owner belongs to the test's own thread, which is the only one that may destroy it with
    // DestroyWindow.
    HWND owner = CreateWindowExA(0, "STATIC", "Besitzer", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, owner);
    int handle = Start("Besessen", "Text", 2, owner);
    HWND dialog = FindThreadWindow("Besessen");
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(owner, GetWindow(dialog, GW_OWNER));
    DestroyWindow(owner); // takes the owned dialog with it
    EXPECT_FALSE(IsWindow(dialog));
    // The handle outlives its window: text, check and end still answer 0, so a caller whose owner
    // window went away needs no special handling. Only CtlAbortDlgEnd retires the handle.
    EXPECT_EQ(0, CtlAbortDlgSetTextA(handle, "weiter", 50));
    EXPECT_EQ(0, CtlAbortDlgCheckAbort(handle));
    EXPECT_EQ(0, CtlAbortDlgEnd(handle));
    // The handle is already ended; TearDown must not end it again.
    m_started.clear();
}

// The dialog shows without taking the activation: the window the user works in keeps it (and
// with it the keys) while the dialog shows and after it went; a dialog the user clicked into gives
// it back to its owner when it goes.
TEST_F(AbortDialog, TheOwnerKeepsTheActivation)
{
    HWND owner = CreateWindowExA(0, "STATIC", "Arbeitsfenster", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, owner);
    // The checks below mean something only when the owner is active before the dialog starts, so
    // the test stops here with the reason if that cannot be reached.
    std::string why;
    ASSERT_TRUE(oxtest::BringToForeground(owner, &why)) << why;
    int handle = Start("Fortschritt", "Text", 2, owner);
    HWND dialog = FindThreadWindow("Fortschritt");
    ASSERT_NE(nullptr, dialog);
    // Messages still waiting are handled first, so that an activation arriving late would be
    // noticed by the check.
    oxtest::PumpMessages();
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(owner, GetActiveWindow()) << "while the dialog shows";
    EXPECT_EQ(0, CtlAbortDlgEnd(handle));
    oxtest::PumpMessages();
    EXPECT_EQ(owner, GetActiveWindow()) << "after the dialog went";

    handle = Start("Angeklickt", "Text", 2, owner);
    dialog = FindThreadWindow("Angeklickt");
    ASSERT_NE(nullptr, dialog);
    // Stands for the user's click into the dialog; the assertion after it makes sure that the
    // dialog really had the activation to give back.
    SetActiveWindow(dialog);
    ASSERT_EQ(dialog, GetActiveWindow());
    EXPECT_EQ(0, CtlAbortDlgEnd(handle));
    // Checked without pumping: the owner must be active again by the time CtlAbortDlgEnd returns.
    EXPECT_EQ(owner, GetActiveWindow()) << "given back to the owner";
    // Both handles, from the first and the second half, were ended above.
    m_started.clear();
    DestroyWindow(owner);
}

TEST_F(AbortDialog, OwnerThatIsNoWindowIsIgnored)
{
    // A handle value that names no window must not make the start fail; the dialog opens without
    // an owner.
    int handle = Start("Ohne Besitzer", "Text", 2, (HWND)(intptr_t)0x7FFF0001);
    ASSERT_GT(handle, 0);
    HWND dialog = FindThreadWindow("Ohne Besitzer");
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(nullptr, GetWindow(dialog, GW_OWNER));
}

} // namespace
