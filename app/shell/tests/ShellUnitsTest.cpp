// The main window's parts that work without the program around them: the filter bar's choices
// and its user list, the layout settings as the frame reads them (damaged ones included), the
// ledger of due reminders (what the timer's signals do after the user's answers, in any order),
// and the status bar's block progress display, painted into a memory DC and driven on a hidden
// frame.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

#include "CFilterBarChoices.h"
#include "CLinkedApplication.h"
#include "CLinkedApplicationList.h"
#include "CMainFrameLayout.h"
#include "CProgressBlocksWnd.h"
#include "CProgressStatusBar.h"
#include "CDataAppointment.h"
#include "CReminderLedger.h"
#include "CStatusProgress.h"

namespace {

CWinApp s_app("ox_shell_units");

const char kAllUsers[] = " < Alle Benutzer >";

std::string Date(const COleDateTime& date)
{
    if (date.GetStatus() == COleDateTime::null)
        return "null";
    char sz[32];
    snprintf(sz, sizeof(sz), "%04d-%02d-%02d %02d:%02d", date.GetYear(), date.GetMonth(), date.GetDay(),
             date.GetHour(), date.GetMinute());
    return sz;
}

std::vector<std::string> Entries(const CStringList& list)
{
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
        out.push_back((LPCTSTR)list.GetNext(pos));
    return out;
}

// ---- the filter choices ------------------------------------------------------------------------

struct AppointmentCase {
    int nEntry;
    const char *status, *priv, *series, *from, *to;
    BOOL bNot;
};

TEST(FilterBarChoices, AppointmentEntriesPassTheirArguments)
{
    // Friday, 5 April 2024, 14:30
    const COleDateTime now(2024, 4, 5, 14, 30, 0);
    const AppointmentCase cases[] = {
        {0, "", "", "", "null", "null", FALSE},
        {1, "", "", "", "2024-04-05 14:30", "2024-04-05 14:30", FALSE},
        {2, "", "", "", "2024-04-06 14:30", "2024-04-06 14:30", FALSE},
        {3, "N", "", "", "null", "null", TRUE},
        {4, "", "1", "", "null", "null", FALSE},
        {5, "", "", "1", "null", "null", FALSE},
    };
    for (const AppointmentCase& c : cases) {
        SCOPED_TRACE(c.nEntry);
        CFilterBarChoices::AppointmentArgs args;
        ASSERT_TRUE(CFilterBarChoices::GetAppointmentArgs(c.nEntry, now, args));
        EXPECT_STREQ(c.status, args.strStatus);
        EXPECT_STREQ(c.priv, args.strPrivate);
        EXPECT_STREQ(c.series, args.strSeries);
        EXPECT_EQ(c.from, Date(args.dtFrom));
        EXPECT_EQ(c.to, Date(args.dtTo));
        EXPECT_EQ(c.bNot, args.bNotStatus);
    }
    // the advanced entry opens the dialog instead; no entry and entries past the list do nothing
    CFilterBarChoices::AppointmentArgs args;
    EXPECT_FALSE(CFilterBarChoices::GetAppointmentArgs(CFilterBarChoices::kAppointmentAdvanced, now, args));
    EXPECT_FALSE(CFilterBarChoices::GetAppointmentArgs(-1, now, args));
    EXPECT_FALSE(CFilterBarChoices::GetAppointmentArgs(7, now, args));
}

struct TaskCase {
    int nEntry;
    COleDateTime now;
    const char *prioFrom, *prioTo, *state, *dueUntil;
    BOOL bNot;
};

TEST(FilterBarChoices, TaskEntriesPassTheirArguments)
{
    const COleDateTime friday(2024, 4, 5, 9, 15, 0);
    const COleDateTime sunday(2024, 3, 3, 9, 15, 0);
    const COleDateTime monday(2024, 3, 4, 9, 15, 0);
    const COleDateTime leapFebruary(2024, 2, 10, 9, 15, 0);
    const COleDateTime december(2023, 12, 31, 9, 15, 0);
    const TaskCase cases[] = {
        {0, friday, "", "", "", "null", FALSE},
        {1, friday, "", "", "E", "null", TRUE},
        {2, friday, "", "", "E", "2024-04-05 09:15", TRUE},
        // this week: a Sunday is its own end, a Monday runs to the next Sunday
        {3, sunday, "", "", "E", "2024-03-03 09:15", TRUE},
        {3, monday, "", "", "E", "2024-03-10 09:15", TRUE},
        {3, friday, "", "", "E", "2024-04-07 09:15", TRUE},
        // this month: its last day, a leap February's 29th, December's 31st
        {4, leapFebruary, "", "", "E", "2024-02-29 09:15", TRUE},
        {4, december, "", "", "E", "2023-12-31 09:15", TRUE},
        {4, friday, "", "", "E", "2024-04-30 09:15", TRUE},
        {5, friday, "1", "1", "", "null", FALSE},
        {6, friday, "2", "2", "", "null", FALSE},
        {7, friday, "3", "5", "", "null", FALSE},
    };
    for (const TaskCase& c : cases) {
        SCOPED_TRACE(c.nEntry);
        SCOPED_TRACE(Date(c.now));
        CFilterBarChoices::TaskArgs args;
        ASSERT_TRUE(CFilterBarChoices::GetTaskArgs(c.nEntry, c.now, args));
        EXPECT_STREQ(c.prioFrom, args.strPrioFrom);
        EXPECT_STREQ(c.prioTo, args.strPrioTo);
        EXPECT_STREQ(c.state, args.strState);
        EXPECT_EQ("null", Date(args.dtFrom));
        EXPECT_EQ(c.dueUntil, Date(args.dtDueUntil));
        EXPECT_EQ(c.bNot, args.bNotState);
    }
    CFilterBarChoices::TaskArgs args;
    EXPECT_FALSE(CFilterBarChoices::GetTaskArgs(CFilterBarChoices::kTaskAdvanced, friday, args));
    EXPECT_FALSE(CFilterBarChoices::GetTaskArgs(-1, friday, args));
}

TEST(FilterBarChoices, UserEntryBecomesTheFilterUser)
{
    const struct {
        const char* text;
        const char* user;
    } cases[] = {
        {"MEIER", "MEIER"},
        {"[\xAERaum 1]", "Raum 1"},
        {kAllUsers, ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.user, CFilterBarChoices::FilterUserOfText(c.text, kAllUsers)) << c.text;
    EXPECT_STREQ("[\xAERaum 1]", CFilterBarChoices::ResourceText("Raum 1"));
}

// Two linked applications that share a user, plus an empty name.
class UserListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLinkedApplication* pFirst = new CLinkedApplication("AKTEN");
        pFirst->m_users.AddTail("Meier");
        pFirst->m_users.AddTail("Schulz");
        CLinkedApplication* pSecond = new CLinkedApplication("BUERO");
        pSecond->m_users.AddTail("");
        pSecond->m_users.AddTail("Schulz");
        pSecond->m_users.AddTail("Albers");
        m_applications.AddTail(pFirst);
        m_applications.AddTail(pSecond);
        m_resources.AddTail("Raum 1");
        m_resources.AddTail("Beamer");
    }
    void TearDown() override
    {
        for (POSITION pos = m_applications.GetHeadPosition(); pos != NULL;)
            delete m_applications.GetNext(pos);
        m_applications.RemoveAll();
    }

    CLinkedApplicationList m_applications;
    CStringList m_resources;
};

TEST_F(UserListTest, OthersVisibleListsEveryUserOnceThenTheResources)
{
    CStringList entries;
    int nSelect = -1;
    CFilterBarChoices::BuildUserList(TRUE, "schulz", m_applications, m_resources, kAllUsers, entries, nSelect);
    EXPECT_EQ((std::vector<std::string>{kAllUsers, "Meier", "Schulz", "Albers", "[\xAERaum 1]", "[\xAE" "Beamer]"}),
              Entries(entries));
    EXPECT_EQ(2, nSelect); // the first entry that begins with the current user, letter case aside

    CFilterBarChoices::BuildUserList(TRUE, "Niemand", m_applications, m_resources, kAllUsers, entries, nSelect);
    EXPECT_EQ(0, nSelect);
    CFilterBarChoices::BuildUserList(TRUE, "", m_applications, m_resources, kAllUsers, entries, nSelect);
    EXPECT_EQ(0, nSelect);
}

TEST_F(UserListTest, WithoutTheRightOnlyTheUserAndTheResources)
{
    CStringList entries;
    int nSelect = -1;
    CFilterBarChoices::BuildUserList(FALSE, "Meier", m_applications, m_resources, kAllUsers, entries, nSelect);
    EXPECT_EQ((std::vector<std::string>{"Meier", "[\xAERaum 1]", "[\xAE" "Beamer]"}), Entries(entries));
    EXPECT_EQ(0, nSelect);
}

// ---- the layout settings -----------------------------------------------------------------------

TEST(MainFrameLayout, ViewBarWidthLeavesTheViewsRoom)
{
    const struct {
        int nStored, cxClient, cxExpected;
    } cases[] = {
        {0, 1000, 125},   // not stored: an eighth
        {180, 1000, 180}, // stored
        {-40, 1000, 125}, // damaged
        {900, 1000, 900}, // the views keep 100 pixels
        {901, 1000, 125}, // wider than the client leaves: an eighth
        {5000, 1000, 125},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cxExpected, CMainFrameLayout::ViewBarWidth(c.nStored, c.cxClient)) << c.nStored;
}

TEST(MainFrameLayout, DamagedRectanglesOpenOnTheWorkArea)
{
    const CRect work(0, 0, 1024, 738);
    const struct {
        const char* name;
        CRect stored, expected;
    } cases[] = {
        {"not stored", CRect(0, 0, 0, 0), CRect(0, 0, 0, 0)},
        {"inside", CRect(100, 50, 900, 650), CRect(100, 50, 900, 650)},
        {"inverted", CRect(900, 650, 100, 50), CRect(0, 0, 0, 0)},
        {"empty", CRect(100, 100, 100, 400), CRect(0, 0, 0, 0)},
        {"far off the screen", CRect(5000, 5000, 5800, 5600), CRect(0, 0, 0, 0)},
        {"partly off to the right", CRect(600, 100, 1400, 700), CRect(224, 100, 1024, 700)},
        {"partly above", CRect(100, -300, 900, 400), CRect(100, 0, 900, 700)},
        {"larger than the work area", CRect(-10, -10, 3000, 2000), CRect(0, 0, 1024, 738)},
    };
    for (const auto& c : cases) {
        CRect rect = CMainFrameLayout::PlacementOfStoredRect(c.stored, work);
        EXPECT_EQ(c.expected, rect) << c.name;
    }
}

TEST(MainFrameLayout, UpdateIntervalIsAtLeastOneMinute)
{
    EXPECT_EQ(60000u, CMainFrameLayout::UpdateInterval(1));
    EXPECT_EQ(120000u, CMainFrameLayout::UpdateInterval(2));
    EXPECT_EQ(60000u, CMainFrameLayout::UpdateInterval(0));
    EXPECT_EQ(60000u, CMainFrameLayout::UpdateInterval(-5));
}

// ---- the ledger of due reminders ---------------------------------------------------------------

// One reminder's signals and answers in the order they come, each step a word: "due" (the frame
// takes the due signal), "read" (its row read as it fell due first: a single appointment
// tomorrow at 10:00; "moved": the same moved to the day after; "series": a daily series),
// "shown", "waits", "unseen" (no window: an action only), "close" (the user's "Schließen" before
// the timer ended), "answer" (Verschieben, Verlegen, Bearbeiten, Löschen), "finished+w"/
// "finished" (with or without a window showing the reminder now) and "next" (a series' next
// occurrence, which the frame only takes for its due: an answer stores a series' next date). What
// the frame is told to do, in order: for a read "show", "closed" (the close stands, nothing
// shows) or "changed" (the waiting reminder goes); for a finished signal "mark" (the window keeps
// it), "ack" (acknowledge now), "-" (nothing).
struct LedgerCase {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> outcomes;
};

std::vector<std::string> RunLedger(CReminderLedger& ledger, long nId, const std::vector<std::string>& steps)
{
    const char* const finishes[] = {"-", "mark", "ack"};
    const char* const takes[] = {"show", "closed", "changed"};
    CDataAppointment row;
    row.m_pattern.m_nPatternStart = row.m_pattern.m_nPatternEnd = 46409;
    row.m_pattern.m_nStartTime = 600;
    row.m_nRemindSpan = 15;
    CDataAppointment moved(row);
    moved.m_pattern.m_nPatternStart = moved.m_pattern.m_nPatternEnd = 46410;
    CDataAppointment series(row);
    series.m_bSeries = TRUE;
    series.m_pattern.m_nDailyInterval = 1;
    std::vector<std::string> outcomes;
    for (const std::string& step : steps) {
        if (step == "due")
            ledger.Due(nId, COleDateTime(2027, 1, 21, 9, 45, 0));
        else if (step == "read" || step == "moved" || step == "series")
            outcomes.push_back(takes[ledger.TakeRow(nId, step == "read" ? row : step == "moved" ? moved : series)]);
        else if (step == "shown")
            ledger.Shown(nId);
        else if (step == "waits")
            ledger.Wait(nId);
        else if (step == "unseen")
            ledger.Unseen(nId);
        else if (step == "close" || step == "answer")
            ledger.Answered(nId, step == "close");
        else if (step.rfind("finished", 0) == 0)
            outcomes.push_back(finishes[ledger.Finished(nId, step == "finished+w")]);
        else if (step == "next")
            ledger.NextOccurrence(nId);
        else
            ADD_FAILURE() << "unknown step " << step;
    }
    return outcomes;
}

// The timer's "finished" comes some 350 ms after its due signal from another thread, whatever the
// user did meanwhile: only "Schließen" acknowledges, at once or at the timer's end; an answer that
// postponed, moved or opened the entry leaves its row as the answer left it. A reminder that waited
// keeps its timer's end for the window that shows it later; a signal without a due taken (the due
// dropped while reminders were off) changes nothing. A series' date answered is settled with the
// answer (its next date stored, its last acknowledged): no later signal of its timer acts on it,
// also where a weekday of the series ended without a signal after its due.
TEST(ReminderLedger, OnlySchliessenAcknowledgesWhicheverSignalComesFirst)
{
    const LedgerCase cases[] = {
        {"answered after the timer ended", {"due", "shown", "finished+w"}, {"mark"}},
        {"postponed, moved or edited before the timer ended", {"due", "shown", "answer", "finished"}, {"-"}},
        {"closed before the timer ended", {"due", "shown", "close", "finished"}, {"ack"}},
        {"an action without a reminder", {"due", "unseen", "finished"}, {"ack"}},
        {"its window went without an answer the frame saw", {"due", "shown", "finished"}, {"-"}},
        // the end taken while it waited goes to its window when it shows (TimerFinished); a
        // second end is of no due taken
        {"waiting behind its entry's window", {"due", "waits", "finished", "shown", "finished+w"}, {"-", "-"}},
        {"no due taken", {"finished", "next"}, {"-"}},
        // a signal beyond the dues taken is of a due dropped while reminders were switched off
        {"a series' dates caught up while its window is open, the last one's end", {"due", "series", "shown", "next",
         "due", "series", "shown", "finished+w"}, {"show", "show", "mark"}},
        {"a series closed after its next date came, then a date dropped and its last one",
         {"due", "series", "shown", "next", "close", "next", "finished"}, {"show", "-"}},
        // its weekday ended without a signal, the last weekday's due dropped: that due's end
        {"a series closed on a weekday that ended, then its last date's end", {"due", "series", "shown", "close",
         "finished"}, {"show", "-"}},
        {"a series closed at once, its next date due before the signal", {"due", "series", "shown", "close", "due",
         "series", "shown", "next", "next", "finished+w"}, {"show", "show", "-"}},
        {"a series postponed before its date came", {"due", "series", "shown", "answer", "next", "finished"},
         {"show", "-"}},

        // the copy rewritten and due again before the old due's end came: that end stands for
        // the new due's, which is a one-time timer's as well
        {"due again before the old due's end", {"due", "shown", "answer", "due", "shown", "finished+w"}, {"mark"}},
        {"closed, then due again", {"due", "shown", "close", "due", "waits", "finished"}, {"-"}},
        // registered again (a reload) with its row unchanged: the close stands for the new due too
        {"closed, then the same due again", {"due", "read", "shown", "close", "due", "read", "finished", "finished"},
         {"show", "closed", "ack", "-"}},
        {"closed, then due again moved", {"due", "read", "shown", "close", "due", "moved", "finished"},
         {"show", "show", "-"}},
        {"waiting while its entry was moved", {"due", "read", "waits", "moved"}, {"show", "changed"}},
        {"waiting, its row unchanged", {"due", "read", "waits", "read", "shown", "finished+w"}, {"show", "show", "mark"}},
        {"each signal once", {"due", "shown", "close", "finished", "finished"}, {"ack", "-"}},
    };
    for (const LedgerCase& k : cases) {
        SCOPED_TRACE(k.name);
        CReminderLedger ledger;
        EXPECT_EQ(k.outcomes, RunLedger(ledger, 4711, k.steps));
    }
}

// A waiting reminder keeps what its timer said meanwhile for its window, and when its due was
// taken; the waiting ones are tried in the order they fell due; a new due forgets what the one
// before left.
TEST(ReminderLedger, AWaitingReminderKeepsItsTimersNews)
{
    CReminderLedger ledger;
    const COleDateTime first(2027, 1, 22, 9, 45, 0), later(2027, 1, 23, 9, 45, 0);
    ledger.Due(30, first);
    ledger.Due(20, first);
    ledger.Due(10, first);
    ledger.Shown(20);
    EXPECT_EQ((std::vector<long>{30, 10}), ledger.Waiting());
    ledger.SetActionStarted(30);
    ledger.Finished(30, FALSE);
    ledger.NextOccurrence(10);
    EXPECT_EQ(CReminderLedger::kWaiting, ledger.StateOf(30));
    EXPECT_EQ(CReminderLedger::kWaiting, ledger.StateOf(10));
    EXPECT_EQ((std::vector<bool>{true, true, false}),
              (std::vector<bool>{!!ledger.ActionStarted(30), !!ledger.TimerFinished(30), !!ledger.TimerFinished(10)}));
    EXPECT_EQ(Date(first), Date(ledger.DueTime(10)));
    EXPECT_EQ("null", Date(ledger.DueTime(50)));
    ledger.Due(30, later);
    EXPECT_EQ((std::vector<long>{10, 30}), ledger.Waiting());
    EXPECT_EQ(Date(later), Date(ledger.DueTime(30)));
    EXPECT_FALSE(ledger.ActionStarted(30));
    EXPECT_FALSE(ledger.TimerFinished(30));
    ledger.Forget(10);
    EXPECT_EQ(CReminderLedger::kNone, ledger.StateOf(10));
    // "Schließen" of a window whose due the ledger does not know (the data directory's before a
    // switch) leaves nothing for a timer's end to acknowledge
    ledger.Answered(99, TRUE);
    EXPECT_EQ(CReminderLedger::kFinishNothing, ledger.Finished(99, FALSE));
    ledger.Answered(98, FALSE);
    EXPECT_EQ(CReminderLedger::kNone, ledger.StateOf(98));
    // a switch of the data directory: what was due goes, a waiting reminder and a close alike
    ledger.Due(40, first);
    ledger.Shown(40);
    ledger.Answered(40, TRUE);
    ledger.Clear();
    EXPECT_EQ((std::vector<long>{}), ledger.Waiting());
    EXPECT_EQ(CReminderLedger::kFinishNothing, ledger.Finished(40, FALSE));
}

// ---- the block progress display ----------------------------------------------------------------

// The filled blocks along the middle row: their count and widths.
struct Blocks {
    int nFilled;
    std::vector<int> widths;
};

Blocks PaintBlocks(int cx, int cy, int nPos)
{
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    CProgressBlocksWnd::Draw(&dc, cx, cy, nPos);
    ::GdiFlush();
    Blocks blocks = {0, {}};
    const DWORD* pRow = (const DWORD*)pBits + (cy / 2) * cx;
    int nRun = 0;
    for (int x = 0; x <= cx; x++) {
        bool bBlue = x < cx && pRow[x] == 0x00007F; // 0x00RRGGBB: red 0, green 0, blue 127
        if (bBlue) {
            nRun++;
        } else if (nRun > 0) {
            blocks.widths.push_back(nRun);
            nRun = 0;
        }
    }
    blocks.nFilled = (int)blocks.widths.size();
    // nothing is filled above row 2 or below row cy - 3
    EXPECT_NE(0x00007Fu, ((const DWORD*)pBits)[1 * cx + cx - 3]);
    EXPECT_NE(0x00007Fu, ((const DWORD*)pBits)[(cy - 2) * cx + cx - 3]);
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
    return blocks;
}

TEST(ProgressBlocks, BlockCountAndWidthFollowThePaneHalf)
{
    const struct {
        int cx, nPos, nFilled, cxBlock, nBlocks;
    } cases[] = {
        {300, 100, 20, 13, 20},
        {150, 100, 10, 13, 10}, // (150 - 38) / 20 = 5: ten blocks
        {300, 55, 11, 13, 20},
        {150, 55, 5, 13, 10},
        {300, 0, 0, 13, 20},
        {300, 4, 0, 13, 20},
        {300, 250, 20, 13, 20}, // above 100 draws as 100
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cx);
        SCOPED_TRACE(c.nPos);
        int nBlocks = 0, cxBlock = 0, xFirst = 0;
        CProgressBlocksWnd::CalcBlocks(c.cx, nBlocks, cxBlock, xFirst);
        EXPECT_EQ(c.nBlocks, nBlocks);
        EXPECT_EQ(c.cxBlock, cxBlock);
        EXPECT_EQ(c.cx - nBlocks * (cxBlock + 2), xFirst); // aligned to the right
        Blocks blocks = PaintBlocks(c.cx, 18, c.nPos > 100 ? 100 : c.nPos);
        EXPECT_EQ(c.nFilled, blocks.nFilled);
        for (int w : blocks.widths)
            EXPECT_EQ(c.cxBlock, w);
    }
}

// A hidden frame with the progress status bar, the application's main window while it lives.
class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Fortschritt", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 200)));
        static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR};
        ASSERT_TRUE(m_bar.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM));
        ASSERT_TRUE(m_bar.SetIndicators(indicators, 2));
        m_bar.SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS | SBPS_STRETCH, 0);
        m_bar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 80);
        m_pFrame->RecalcLayout();
        s_app.m_pMainWnd = m_pFrame;
        CStatusProgress::AttachSink(&m_bar);
    }
    void TearDown() override
    {
        CStatusProgress::AttachSink(NULL);
        s_app.m_pMainWnd = NULL;
        m_bar.StopProgress();
        m_bar.DestroyWindow();
        m_pFrame->DestroyWindow(); // deletes itself
    }
    CString PaneText()
    {
        CString text;
        m_bar.GetPaneText(0, text);
        return text;
    }

    CFrameWnd* m_pFrame = NULL;
    CProgressStatusBar m_bar;
};

TEST_F(ProgressBarTest, DisplayTakesTheRightHalfOfPaneZero)
{
    ASSERT_TRUE(m_bar.StartProgress());
    CProgressBlocksWnd* pDisplay = m_bar.GetProgressWnd();
    ASSERT_NE(nullptr, pDisplay);
    EXPECT_EQ(CProgressBlocksWnd::kControlId, pDisplay->GetDlgCtrlID());
    CRect pane, display;
    m_bar.GetItemRect(0, &pane);
    pDisplay->GetWindowRect(&display);
    m_bar.ScreenToClient(&display);
    EXPECT_EQ(pane.left + pane.Width() / 2, display.left);
    EXPECT_EQ(pane.right, display.right);
    // a second start only resets the position
    m_bar.SetProgress(40);
    ASSERT_TRUE(m_bar.StartProgress());
    EXPECT_EQ(pDisplay, m_bar.GetProgressWnd());
    EXPECT_EQ(0, m_bar.GetProgressPos());
    m_bar.StopProgress();
    EXPECT_EQ(nullptr, m_bar.GetProgressWnd());
    EXPECT_EQ(-1, m_bar.GetProgressPos());
    EXPECT_FALSE(m_bar.IsProgressActive());
}

TEST_F(ProgressBarTest, StepsWrapRoundAndPositionsStopAtHundred)
{
    ASSERT_TRUE(m_bar.StartProgress());
    for (int i = 0; i < 10; i++)
        m_bar.StepProgress(15);
    EXPECT_EQ(50, m_bar.GetProgressPos()); // 150 mod 100
    m_bar.SetProgress(180);
    EXPECT_EQ(100, m_bar.GetProgressPos());
    m_bar.StepProgress(0);
    EXPECT_EQ(0, m_bar.GetProgressPos()); // stepping never shows 100
    // without a running display positions and steps are ignored
    m_bar.StopProgress();
    m_bar.SetProgress(30);
    m_bar.StepProgress(10);
    EXPECT_EQ(-1, m_bar.GetProgressPos());
}

// The display is painted again when the blocks it shows change, also when it comes back from
// beyond 100, at once when its last update is 50 ms ago, else at the first call after that or at
// its thread's next paints; a position whose blocks it shows already leaves it as it is. The frame
// is shown off the screen's visible area, without activation, and the display's paints are counted.
// The paints of one window of the thread (a WH_CALLWNDPROC hook).
HWND g_hCountedWnd = NULL;
int g_nPaints = 0;

LRESULT CALLBACK CountPaints(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pMsg = (const CWPSTRUCT*)lParam;
    if (nCode == HC_ACTION && pMsg->message == WM_PAINT && pMsg->hwnd == g_hCountedWnd)
        ++g_nPaints;
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

TEST_F(ProgressBarTest, TheDisplayIsPaintedAgainWhenItsPositionChanges)
{
    m_pFrame->SetWindowPos(NULL, -3000, -3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);
    ASSERT_TRUE(m_bar.StartProgress());
    CProgressBlocksWnd* pDisplay = m_bar.GetProgressWnd();
    ASSERT_NE(nullptr, pDisplay);
    pDisplay->UpdateWindow();
    g_hCountedWnd = pDisplay->m_hWnd;
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, CountPaints, NULL, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hHook);
    CRect client;
    pDisplay->GetClientRect(&client);
    int nBlocks = 0, cxBlock = 0, xFirst = 0;
    CProgressBlocksWnd::CalcBlocks(client.Width(), nBlocks, cxBlock, xFirst);
    ASSERT_EQ(20, nBlocks);
    // Five positions a block: 40 and 44 show eight blocks, 45 nine. Times in ms after the first
    // call; after some calls the thread paints what waits (UpdateWindow).
    enum { kNoPaints = -1 };
    const struct {
        int nPos;
        DWORD dwAt;
        int nShown;
        bool bPainted;      // in the call
        int nPaintedAfter;  // by the thread's paints after it (0, 1 or kNoPaints: none asked)
    } steps[] = {
        {40, 0, 40, true, 0},             {40, 60, 40, false, 0},            {44, 61, 44, false, 0},
        {45, 70, 45, true, 0},            {50, 80, 50, false, 1},            {180, 90, 100, false, kNoPaints},
        {99, 95, 99, false, kNoPaints},   {99, 125, 99, true, 0},            {250, 130, 100, false, kNoPaints},
        {100, 240, 100, true, 0},         {100, 300, 100, false, 0},         {0, 301, 0, true, 0},
        {4, 420, 4, false, 0},            {120, 421, 100, false, 1},
    };
    const DWORD dwFirst = ::GetTickCount() + 100000;
    for (const auto& step : steps) {
        g_nPaints = 0;
        pDisplay->SetPosAt(step.nPos, dwFirst + step.dwAt);
        EXPECT_EQ(step.nShown, m_bar.GetProgressPos()) << step.nPos;
        EXPECT_EQ(step.bPainted, g_nPaints > 0) << "after " << step.nPos << " at " << step.dwAt;
        if (step.nPaintedAfter == kNoPaints)
            continue;
        g_nPaints = 0;
        pDisplay->UpdateWindow();
        EXPECT_EQ(step.nPaintedAfter, g_nPaints) << "paints after " << step.nPos << " at " << step.dwAt;
    }
    ::UnhookWindowsHookEx(hHook);
    m_pFrame->ShowWindow(SW_HIDE);
}

// A new text of the bar is painted at once, once; a text the bar has already paints nothing
// but what waits to be painted; a progress's end paints the pane once, with its text and without
// the display, and leaves nothing to paint. The bar's paints in each step are counted.

TEST_F(ProgressBarTest, EachTextIsPaintedOnceAndAnEndInOnePaint)
{
    m_pFrame->SetWindowPos(NULL, -3000, -3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);
    m_pFrame->UpdateWindow();
    m_bar.UpdateWindow();
    g_hCountedWnd = m_bar.m_hWnd;
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, CountPaints, NULL, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hHook);
    CStatusProgress progress(FALSE);
    const struct {
        const char* step;
        std::function<void()> act;
        int nPaints;
        const char* text;
    } steps[] = {
        {"a new text", [&] { m_bar.SetPaneText("Termine werden geladen"); }, 1, "Termine werden geladen"},
        {"the same text", [&] { m_bar.SetPaneText("Termine werden geladen"); }, 0, "Termine werden geladen"},
        {"the same text while the bar waits for a paint",
         [&] {
             m_bar.Invalidate(FALSE);
             m_bar.SetPaneText("Termine werden geladen");
         },
         1, "Termine werden geladen"},
        {"a progress begun", [&] { progress.Begin("Aufgaben werden geladen"); }, 1, "Aufgaben werden geladen"},
        {"its end at a position", [&] {
             progress.SetPos(60);
             progress.End();
         }, 1, "Moment bitte..."},
        {"its end told again", [&] { progress.End(); }, 1, "Fertig!"},
        {"and once more", [&] { progress.End(); }, 0, "Fertig!"},
    };
    for (const auto& s : steps) {
        g_nPaints = 0;
        s.act();
        EXPECT_EQ(s.nPaints, g_nPaints) << s.step;
        EXPECT_STREQ(s.text, PaneText()) << s.step;
        EXPECT_FALSE(::GetUpdateRect(m_bar.m_hWnd, NULL, FALSE)) << s.step << ": nothing left to paint";
    }
    EXPECT_EQ(nullptr, m_bar.GetProgressWnd());
    ::UnhookWindowsHookEx(hHook);
    m_pFrame->ShowWindow(SW_HIDE);
}

// "Moment bitte..." or "Fertig!" left by a progress that ended (at a position or without one)
// stays only while the program is busy: once the thread is idle (the frame's idle update) the
// frame's idle prompt shows. Any other text stays, and so does a progress still running.
TEST_F(ProgressBarTest, TheWaitTextGivesWayToTheIdlePromptOnceIdle)
{
    m_pFrame->SetWindowPos(NULL, -3000, -3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);
    CStatusProgress progress;
    const struct {
        const char* name;
        std::function<void()> act;
        const char* busy; // the pane before the idle update
        const char* idle; // after it
    } cases[] = {
        {"a progress ended at a position", [&] {
             progress.Begin("Aufgabe speichern");
             progress.SetPos(40);
             progress.End();
         }, "Moment bitte...", "Bereit"},
        {"a progress ended without one", [&] {
             progress.Begin("Aufgabe speichern");
             progress.End();
         }, "Fertig!", "Bereit"},
        {"a progress still running", [&] {
             progress.Begin("Termine werden geladen");
             progress.SetPos(40);
         }, "Termine werden geladen", "Termine werden geladen"},
        {"the wait text set while a progress runs", [&] { m_bar.SetPaneText("Moment bitte..."); },
         "Moment bitte...", "Moment bitte..."},
        {"its end", [&] { progress.End(); }, "Moment bitte...", "Bereit"},
        {"another text", [&] { m_bar.SetPaneText("Termine: 3"); }, "Termine: 3", "Termine: 3"},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_STREQ(c.busy, PaneText()) << c.name;
        AfxGetApp()->OnIdle(0);
        EXPECT_STREQ(c.idle, PaneText()) << c.name << ", idle";
    }
    m_pFrame->ShowWindow(SW_HIDE);
}

TEST_F(ProgressBarTest, StatusProgressEndsWithItsText)
{
    CStatusProgress progress;
    EXPECT_TRUE(progress.Begin("Termine werden geladen"));
    EXPECT_STREQ("Termine werden geladen", PaneText());
    progress.SetPos(100);
    progress.End();
    EXPECT_STREQ("Moment bitte...", PaneText());
    EXPECT_EQ(nullptr, m_bar.GetProgressWnd());

    EXPECT_TRUE(progress.Begin("Aufgaben werden geladen"));
    progress.End(); // no position shown
    EXPECT_STREQ("Fertig!", PaneText());

    // before the frame attaches its bar nothing happens and Begin answers TRUE
    CStatusProgress::AttachSink(NULL);
    EXPECT_TRUE(progress.Begin("Nichts"));
    EXPECT_STREQ("Fertig!", PaneText());
    EXPECT_EQ(nullptr, m_bar.GetProgressWnd());
}

} // namespace
