// The collective reminder window on the shared desktop, over a data controller whose reminder
// window map holds the entries (as the main frame leaves them) and a recording window standing in
// for the main frame: rows, caption, panel and button states, the codes sent per selected row and
// which rows stay, sorting, the span and unit defaults, the layout and placement kept in the
// registry, resizing, and the switch between single and collective windows. Clicks are real input.
// Screenshots go to build/shots/reminder-list.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BrowseTestSupport.h"
#include "CBrowserCheckList.h"
#include "CBrowserReminderList.h"
#include "CMultiReminderDialog.h"
#include "CProgramDialogs.h"
#include "CReminderDialog.h"
#include "CStatusProgress.h"
#include "CStatusProgressSink.h"
#include "ControllerTestKit.h"
#include "MultiReminderResource.h"
#include "ReminderPanelText.h"
#include "ReminderResource.h"
#include "TestKit.h"
#include "vlCT11.h"

namespace {

using namespace controllertest;

// Name handed to SaveShot by both Shot and the check list picture at the end, so the pictures of
// all tests here land together.
const char kShots[] = "reminder-list";

// Stands in for the main frame: records each result (code, id, whether the id's row was still
// listed) and lets its entry leave the map unless the test makes the code fail.
class CRecordingFrame : public CWnd {
public:
    // bRowListed is sampled while the code is being handled, which lets a test tell whether the
    // dialog took the row out before or after it asked the frame.
    struct Result {
        int nCode;
        DWORD nId;
        bool bRowListed;
    };
    // Created without WS_VISIBLE: the dialog needs a real window handle to send its codes to, but
    // the window must not cover or take clicks on the shared desktop.
    BOOL CreateHidden()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "Hauptfenster", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL);
    }
    std::vector<Result> m_results;
    // A code listed here leaves its entry in the map, which is how the dialog learns that the
    // frame could not carry it out. The return value of the message is 0 either way.
    std::vector<int> m_failing;
    // Has to be set before the first result arrives, because WindowProc removes entries through it
    // without a check.
    CDataController* m_pController = NULL;
    // Points at the fixture's pointer and not at the dialog, so the frame also finds a dialog
    // opened later and sees NULL when there is none.
    CMultiReminderDialog** m_ppDialog = NULL;
    // Runs after the result is recorded and before the entry is removed, so the entry can still be
    // looked up and the dialog's fields still hold what the user chose.
    std::function<void(int, DWORD)> m_react;
    // The frame's status texts asked for by id (WM_SETMESSAGESTRING).
    std::vector<WPARAM> m_messageStrings;

    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Result& r : m_results)
            codes.push_back(r.nCode);
        return codes;
    }

protected:
    // Status text requests are noted and still passed on to CWnd. A reminder result is answered
    // here: record it, run the test's reaction, then drop the entry unless the code is set to fail
    // or is one that leaves the reminder open.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETMESSAGESTRING)
            m_messageStrings.push_back(wParam);
        if (message != WM_REMINDER_RESULT)
            return CWnd::WindowProc(message, wParam, lParam);
        const int nCode = (int)wParam;
        // lParam is the address of the id, not the id itself. The value is copied at once so that
        // the reaction and the removal below don't depend on the sender's storage.
        const DWORD nId = *(const DWORD*)lParam;
        int nRow = -1;
        // Stops at the first NULL: no dialog may be open yet, or its list may not exist. nRow only
        // receives the position and isn't used further.
        const bool bListed = m_ppDialog != NULL && *m_ppDialog != NULL && (*m_ppDialog)->m_pList != NULL &&
                             (*m_ppDialog)->m_pList->FindItemData((LPARAM)nId, nRow);
        m_results.push_back({nCode, nId, bListed});
        if (m_react)
            m_react(nCode, nId);
        const bool bFails = std::find(m_failing.begin(), m_failing.end(), nCode) != m_failing.end();
        // Running the action, going to the record and appending notes don't finish a reminder, so
        // these three keep the entry even when they succeed. REMINDER_MOVE, for example, removes
        // it unless the test lists that code in m_failing.
        if (!bFails && nCode != REMINDER_RUN_ACTION && nCode != REMINDER_GOTO_RECORD && nCode != REMINDER_APPEND_NOTES)
            m_pController->GetReminderWindows().RemoveKeyAndDelete(nId);
        return 0;
    }
};

// Real mouse input at client coordinates of the window, which is brought to the front first.
void SendMouse(DWORD dwFlags, POINT pt = {0, 0})
{
    // The point is taken in screen pixels: ClickRow converts its client point and brings the
    // dialog to the front before it calls this.
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = dwFlags;
    if (dwFlags & MOUSEEVENTF_ABSOLUTE) {
        // Absolute input runs from 0 to 65535 over the primary screen, so the last pixel has to
        // map to 65535, hence the minus 1. On a screen 1920 wide, x = 1919 gives 65535 and x = 960
        // gives 32785.
        in.mi.dx = MulDiv(pt.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = MulDiv(pt.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    SendInput(1, &in, sizeof in);
}

// The key counts as held for the whole desktop until the matching call with bUp = true, so presses
// and releases must come in pairs.
void SendKey(WORD vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

// Waits while still dispatching messages, because the windows under test live on this thread and
// would stand still during a plain Sleep.
void PumpFor(DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x00000010
    // it gives 32 ms.
    while (GetTickCount() - dwStart < dwMs) {
        oxtest::PumpMessages();
        // With no handles to wait for, this is a pause of at most 10 ms that ends early when new
        // input arrives, so the loop neither spins nor reacts late.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
    // Handles what came in during the last pause, and makes a wait of 0 ms still pump once.
    oxtest::PumpMessages();
}

// Returns whether the window really became the foreground window. The system may refuse or delay
// the change, so the result is polled for up to the scaled three seconds. The window remains
// topmost afterwards.
bool BringToFront(HWND hWnd)
{
    // Topmost first, so that no ordinary window lies over the spot where real mouse input is about
    // to land.
    SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(hWnd);
    const DWORD dwStart = GetTickCount();
    while (GetForegroundWindow() != hWnd && GetTickCount() - dwStart < oxtest::Scaled(3000))
        PumpFor(20);
    return GetForegroundWindow() == hWnd;
}

// The middle of a row of the list, in its client coordinates.
POINT RowPoint(HWND hList, int nRow)
{
    HDC dc = GetDC(hList);
    // Measured with the list's own font, since header and row heights follow from it. The former
    // font is selected back before the device context is released.
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(hList, WM_GETFONT, 0, 0));
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hList, dc);
    const int nHeader = tm.tmHeight + 9;
    // Rows are the font height plus 5 but at least 19 pixels. With a font height of 13 the header
    // takes 22 and a row 19, so the middle of row 2 is 22 + 38 + 9 = 69. These sums must agree
    // with what the list draws, and they hold while the list is not scrolled.
    const int nRowHeight = tm.tmHeight + 5 > 19 ? tm.tmHeight + 5 : 19;
    return POINT{120, nHeader + nRow * nRowHeight + nRowHeight / 2};
}

// Selects through the same path as a user: a plain click replaces the selection, bCtrl adds the
// row to it, and bDouble sends two clicks.
void ClickRow(HWND hList, int nRow, bool bCtrl = false, bool bDouble = false)
{
    BringToFront(GetParent(hList));
    POINT pt = RowPoint(hList, nRow);
    ClientToScreen(hList, &pt);
    // The pointer is moved and the move handled before the button goes down, so that the click
    // meets a list that already knows where the mouse is.
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, pt);
    PumpFor(30);
    // Ctrl is held around the click only. If it stayed down, later plain clicks would extend the
    // selection instead of replacing it.
    if (bCtrl)
        SendKey(VK_CONTROL, false);
    oxtest::SendClicks(pt, bDouble ? 2 : 1);
    if (bCtrl)
        SendKey(VK_CONTROL, true);
    // Injected input arrives asynchronously. The selection change and the codes it may lead to
    // have to be dispatched before the caller looks at the rows.
    PumpFor(150);
}

// 05.03.2024 and the like as a day serial.
long DaySerial(int y, int m, int d) { return CDateValue(COleDateTime(y, m, d, 0, 0, 0)).GetDaySerial(); }

CDataAppointment Appointment(long nId, const char* pszSubject)
{
    CDataAppointment entry;
    // Ten digits with leading zeros, so 7 becomes "0000000007". Register turns this text back into
    // the number that serves as map key and row id.
    entry.m_strRecordId.Format("%010ld", nId);
    entry.m_strSubject = pszSubject;
    entry.m_strParticipants = "Frau Kowalski";
    entry.m_strPlace = "Raum 3.14";
    entry.m_bRemind = TRUE;
    entry.m_strUser = "MEIER";
    entry.m_strCreatedBy = "MEIER";
    entry.m_strChangedBy = "SCHULZ";
    entry.m_dtCreated = COleDateTime(2024, 2, 12, 9, 0, 0);
    entry.m_dtChanged = COleDateTime(2024, 3, 1, 10, 0, 0);
    // Start and end fall on the same day, which makes it a single appointment unless a test sets
    // m_bSeries.
    entry.m_pattern.m_nPatternStart = entry.m_pattern.m_nPatternEnd = DaySerial(2024, 3, 5);
    // Times are minutes since midnight: 870 for 14:30 and 945 for 15:45, the times the delete
    // question shows later.
    entry.m_pattern.m_nStartTime = 14 * 60 + 30;
    entry.m_pattern.m_nEndTime = 15 * 60 + 45;
    return entry;
}

// Owns the dialog through m_pDialog. A test that deletes the dialog itself has to clear or replace
// the pointer, because TearDown deletes whatever it holds and the recording frame looks through
// it.
class MultiReminder : public ControllerTest {
protected:
    // The base class builds the controller that the frame is then wired to. A failed ASSERT here
    // skips the test body but still runs TearDown, so m_pDialog starts as NULL.
    void SetUp() override
    {
        ControllerTest::SetUp();
        Start();
        ASSERT_GE(CtlJobOpen(), 1);
        // KEEP leaves windows open that the log would otherwise answer and end.
        m_log.SetDialogAnswers("KEEP");
        ASSERT_TRUE(m_frame.CreateHidden());
        m_frame.m_pController = m_controller.get();
        m_frame.m_ppDialog = &m_pDialog;
        CAppSettings* pSettings = m_app.GetSettings();
        // Fixed before the dialog opens, since it takes its first span from these settings. Unit 0
        // is the first entry of the unit box, minutes, so the default is 15 minutes.
        pSettings->m_nDefMoveSpan = 15;
        pSettings->m_nDefMoveUnit = 0;
    }
    // Goes backwards through SetUp: the dialog leaves while its frame and controller still exist,
    // then the frame, then messages still queued are handled before the control library closes.
    // The base class comes last because the controller belongs to it.
    void TearDown() override
    {
        delete m_pDialog;
        m_pDialog = NULL;
        m_frame.DestroyWindow();
        oxtest::PumpMessages();
        CtlJobClose();
        ControllerTest::TearDown();
    }
    // The entry as the main frame enters it into the map (a reminder window never created).
    void Register(const CDataAppointment& entry)
    {
        // atol reads decimal in spite of the leading zeros, so "0000000101" gives 101. The dialog
        // is later told this same number by Add.
        const DWORD nId = (DWORD)atol(entry.m_strRecordId);
        m_controller->GetReminderWindows().SetAt(
            nId, new CReminderDialog(entry, &m_frame, CWnd::GetDesktopWindow(), m_controller.get()));
    }
    // Uses EXPECT and not ASSERT because a fatal assertion can't stand in a function that returns
    // a value. A failed Create therefore shows up here while the caller goes on.
    CMultiReminderDialog* Open()
    {
        m_pDialog = new CMultiReminderDialog(&m_frame, CWnd::GetDesktopWindow(), m_controller.get());
        EXPECT_TRUE(m_pDialog->Create());
        EXPECT_FALSE(m_pDialog->IsWindowVisible()) << "hidden until an entry comes";
        // Moved while still hidden and without activation, to a fixed spot, so that real clicks
        // and pictures don't depend on where the window was last placed.
        m_pDialog->SetWindowPos(NULL, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return m_pDialog;
    }
    // Sent, not posted, so the row exists on return. The answer is 1 for a new row and 0 when the
    // id is not in the map or is listed already.
    LRESULT Add(long nId) { return m_pDialog->SendMessage(CMultiReminderDialog::msgAddEntry, 0, (LPARAM)nId); }
    // Three entries: a private series, an all-day appointment and a timed one.
    void AddThree()
    {
        // Each kind answers differently to the buttons: of the three, only the timed entry 103 may
        // be moved. They are added in the order 101, 102, 103, which become rows 0, 1 and 2.
        CDataAppointment series = Appointment(101, "Wochenbesprechung");
        series.m_bSeries = TRUE;
        series.m_bPrivate = TRUE;
        CDataAppointment allDay = Appointment(102, "Betriebsausflug");
        // 0 to 1439 covers the day from 00:00 to 23:59, and this is what makes the entry count as
        // all-day.
        allDay.m_pattern.m_nStartTime = 0;
        allDay.m_pattern.m_nEndTime = 1439;
        CDataAppointment single = Appointment(103, "Zahnarzt");
        // The entries must be in the map before Add, because the dialog looks the id up there and
        // refuses one it can't find.
        for (const CDataAppointment& e : {series, allDay, single})
            Register(e);
        Open();
        for (long nId : {101, 102, 103})
            ASSERT_EQ(1, Add(nId));
        oxtest::PumpMessages();
    }
    void Click(int nId)
    {
        // Goes straight to the dialog's handler, which has finished when SendMessage returns.
        // Unlike a mouse click it is not held back by a disabled button, so button states are
        // checked separately through Enabled.
        m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)m_pDialog->GetDlgItem(nId)->m_hWnd);
        oxtest::PumpMessages();
    }
    std::string Text(int nId)
    {
        CString str;
        m_pDialog->GetDlgItemText(nId, str);
        return (LPCTSTR)str;
    }
    bool Enabled(int nId) { return m_pDialog->GetDlgItem(nId)->IsWindowEnabled() != FALSE; }
    std::string Caption()
    {
        CString str;
        m_pDialog->GetWindowText(str);
        return (LPCTSTR)str;
    }
    // Dereferences the list that Create makes, so it may be called only between Open and the
    // deletion of the dialog.
    CBrowserReminderList& List() { return *m_pDialog->m_pList; }
    HWND ListWindow() { return List().GetControl(); }
    // Each row carries its entry's id as item data, so the result follows the displayed order and
    // shows both sorting and removal.
    std::vector<DWORD> RowIds()
    {
        std::vector<DWORD> ids;
        for (int i = 0; i < List().GetCount(); ++i)
            ids.push_back((DWORD)List().GetItemData(i));
        return ids;
    }
    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        for (int i = 0; i < List().GetCount(); ++i)
            if (List().GetSel(i) > 0)
                rows.push_back(i);
        return rows;
    }
    bool Registered(DWORD nId)
    {
        CDataReminderWindow* p = NULL;
        return m_controller->GetReminderWindows().Lookup(nId, p) != FALSE;
    }
    // The picture is copied from the screen, so the window has to be visible and uncovered, and
    // fully painted before the copy. An empty path from SaveShot fails the test.
    void Shot(const char* pszName)
    {
        HWND h = m_pDialog->m_hWnd;
        ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        PumpFor(100);
        RECT r;
        ::GetWindowRect(h, &r);
        HDC screen = ::GetDC(NULL);
        EXPECT_FALSE(oxtest::SaveShot(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, kShots, pszName).empty());
        ::ReleaseDC(NULL, screen);
    }
    RECT ControlRect(int nId)
    {
        // Client coordinates of the dialog, so that moving the whole window leaves them unchanged.
        // The rectangle is mapped as two points, its top left and bottom right corners.
        RECT r;
        ::GetWindowRect(::GetDlgItem(m_pDialog->m_hWnd, nId), &r);
        ::MapWindowPoints(NULL, m_pDialog->m_hWnd, (LPPOINT)&r, 2);
        return r;
    }

    CRecordingFrame m_frame;
    CMultiReminderDialog* m_pDialog = NULL;
};

TEST_F(MultiReminder, EntriesBecomeRowsAndTheFirstSelectsItself)
{
    AddThree();
    EXPECT_TRUE(m_pDialog->IsWindowVisible());
    EXPECT_EQ("3 Erinnerung(en)", Caption());
    EXPECT_EQ((std::vector<DWORD>{101, 102, 103}), RowIds());
    EXPECT_EQ(std::vector<int>{0}, SelectedRows()) << "the second and third entry leave the selection as it is";
    EXPECT_EQ(0, List().GetCurrentRow());
    CDataReminderWindow* pEntry = NULL;
    ASSERT_TRUE(m_controller->GetReminderWindows().Lookup(101, pEntry));
    // The expected text comes from the same function applied to the entry in the map. This checks
    // that the panel shows the right record, not how the text is worded.
    EXPECT_EQ(std::string(BuildReminderPanelText(pEntry->GetRecord())), Text(IDC_REMINDER_INFO));

    CString strRow;
    List().GetTextString(0, strRow);
    // Built with the same format as the cell instead of written out, because the weekday from %a
    // depends on the locale in force.
    const std::string created = (LPCTSTR)COleDateTime(2024, 2, 12, 0, 0, 0).Format("%d.%m.%Y %a");
    const std::string changed = (LPCTSTR)COleDateTime(2024, 3, 1, 0, 0, 0).Format("%d.%m.%Y %a");
    // Cells are separated by tabs. The literals are split after \x02 because a hex escape takes in
    // all hex digits that follow, so "\x021141" would be read as one character code.
    EXPECT_EQ("\x02" "1141\x02\t\x02" "4000\x02\tWochenbesprechung\tFrau Kowalski\tRaum 3.14\t" + created +
                  "\tMEIER\t" + changed + "\tSCHULZ\tMEIER",
              std::string(strRow));
    List().GetTextString(2, strRow);
    // Position 0 means the row begins with this text. The cells after the subject are left open
    // here, as row 0 has already shown them.
    EXPECT_EQ(0u, std::string(strRow).find("\x02" "1124\x02\t\x02" "0\x02\tZahnarzt\t")) << (LPCTSTR)strRow;
    BRCOLUMN column;
    ASSERT_EQ(0, List().GetColumn(0, &column));
    EXPECT_STREQ("\x02" "1118\x02", column.title);
    // Masking before the comparison demands all three flags and allows others beside them. For
    // column 1 a single flag is asked for, so not equal to zero is enough.
    EXPECT_EQ(BRCF_NOMOVE | BRCF_CENTER | BRCF_OWNERSORT, column.flags & (BRCF_NOMOVE | BRCF_CENTER | BRCF_OWNERSORT));
    ASSERT_EQ(0, List().GetColumn(1, &column));
    EXPECT_STREQ("\x02" "1140\x02", column.title);
    EXPECT_NE(0u, column.flags & BRCF_OWNERSORT);
    EXPECT_NE(nullptr, List().GetIcon(IDI_LIST_PRIVATE_MARK));
    Shot("three_rows");
}

TEST_F(MultiReminder, AnEntryTakesNoActivationFromTheUsersWindow)
{
    // Stands for the program the user is working in. It belongs to this thread as the dialog does,
    // so a dialog that activated itself would change both the thread's active window and the
    // system's foreground window.
    CWnd work;
    ASSERT_TRUE(work.CreateEx(0, AfxRegisterWndClass(0), "Arbeitsfenster", WS_POPUP | WS_CAPTION | WS_VISIBLE, 500, 300,
                              200, 120, NULL, NULL));
    ASSERT_TRUE(BringToFront(work.m_hWnd));
    Register(Appointment(7, "Einmal"));
    Open();
    EXPECT_EQ(work.m_hWnd, ::GetActiveWindow()) << "the hidden window took the activation";
    ASSERT_EQ(1, Add(7));
    PumpFor(100);
    EXPECT_TRUE(m_pDialog->IsWindowVisible());
    EXPECT_EQ(work.m_hWnd, ::GetForegroundWindow()) << "the user's window stays active";
    EXPECT_EQ(work.m_hWnd, ::GetActiveWindow());
    // activated by the user, the window has the focus in the count
    ASSERT_TRUE(BringToFront(m_pDialog->m_hWnd));
    PumpFor(100);
    EXPECT_EQ(m_pDialog->GetDlgItem(IDC_REMINDER_COUNT)->m_hWnd, ::GetFocus());
    work.DestroyWindow();
}

TEST_F(MultiReminder, UnknownAndRepeatedEntriesAddNoRow)
{
    Register(Appointment(7, "Einmal"));
    Open();
    EXPECT_EQ(0, Add(99)) << "not in the map";
    // The window shows itself with its first row, not with the message, so a refused id leaves it
    // hidden.
    EXPECT_FALSE(m_pDialog->IsWindowVisible());
    EXPECT_EQ(1, Add(7));
    EXPECT_EQ(0, Add(7)) << "listed already";
    EXPECT_EQ(1, List().GetCount());
    EXPECT_EQ("1 Erinnerung(en)", Caption());
}

TEST_F(MultiReminder, TabsInsideValuesDoNotShiftColumns)
{
    // A row reaches the list as one text with tabs between its cells, so the dialog has to put a
    // space in place of a tab inside a value.
    CDataAppointment entry = Appointment(8, "Angebot\tprüfen");
    entry.m_strParticipants = "Herr\tLange";
    entry.m_strPlace = "Raum\t1";
    Register(entry);
    Open();
    ASSERT_EQ(1, Add(8));
    // Left as it was, the tab in the subject would give "Angebot" in column 2 and push "prüfen"
    // into column 3, and the cells after it with it.
    const std::pair<int, const char*> cells[] = {{2, "Angebot prüfen"}, {3, "Herr Lange"}, {4, "Raum 1"}, {9, "MEIER"}};
    for (const auto& cell : cells) {
        CString str;
        ASSERT_EQ(0, List().GetCellText(0, cell.first, str));
        EXPECT_STREQ(cell.second, str) << cell.first;
    }
}

TEST_F(MultiReminder, SelectionDecidesPanelAndButtons)
{
    // The application id, database path and record number tie the entry to a record elsewhere.
    // With them set, going to the record and appending notes become available.
    CDataAppointment linked = Appointment(104, "Kunde anrufen");
    linked.m_strAppId = "ADRION";
    linked.m_strDbPath = "C:\\Daten\\kunden.dbf";
    linked.m_nDbRecId = 17;
    Register(linked);
    AddThree();
    // Registered before the others but added after them, so it becomes row 3.
    ASSERT_EQ(1, Add(104));
    // single rows: series, all-day, timed, linked
    struct Case {
        int nRow;
        bool bMove, bLinks;
    } cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, true, true}};
    // Each plain click replaces the previous selection, so every round sees the buttons for one
    // row alone.
    for (const Case& c : cases) {
        ClickRow(ListWindow(), c.nRow);
        ASSERT_EQ(std::vector<int>{c.nRow}, SelectedRows());
        EXPECT_EQ(c.bMove, Enabled(IDC_REMINDER_MOVE)) << c.nRow;
        EXPECT_EQ(c.bLinks, Enabled(IDC_REMINDER_GOTO)) << c.nRow;
        EXPECT_EQ(c.bLinks, Enabled(IDC_REMINDER_NOTES)) << c.nRow;
        EXPECT_TRUE(Enabled(IDC_REMINDER_EDIT));
        EXPECT_FALSE(Enabled(IDC_REMINDER_RUN)) << "no action";
        EXPECT_EQ("< keine Aktion ausgewählt >", Text(IDC_REMINDER_ACTION));
        EXPECT_NE(std::string::npos, Text(IDC_REMINDER_INFO).find("Betreff:")) << c.nRow;
    }
    // Ctrl+click adds the series row: several selected
    ClickRow(ListWindow(), 0, true);
    ASSERT_EQ((std::vector<int>{0, 3}), SelectedRows());
    // With several rows selected the panel shows this fixed text instead of any one record.
    EXPECT_EQ(".f,0~.tf(Arial,12)bc:\xB6<Multiselektion>~.xif", Text(IDC_REMINDER_INFO));
    EXPECT_TRUE(Enabled(IDC_REMINDER_MOVE)) << "a selection may be moved (series and all-day rows are skipped)";
    for (int nId : {IDC_REMINDER_EDIT, IDC_REMINDER_RUN, IDC_REMINDER_GOTO, IDC_REMINDER_NOTES})
        EXPECT_FALSE(Enabled(nId)) << nId;
    Shot("multi_selection");
    // Selecting rows, however many, sends nothing to the frame. Codes go out when a button or a
    // double click asks for them.
    EXPECT_TRUE(m_frame.m_results.empty());
}

TEST_F(MultiReminder, CodesGoPerSelectedRowAndRowsLeaveOnlyWithTheirEntries)
{
    AddThree();
    List().SelectAll();
    oxtest::PumpMessages();
    // A count of 2 with the second unit, hours, has to arrive at the frame as 120 minutes.
    m_pDialog->SetDlgItemText(IDC_REMINDER_COUNT, "2");
    m_pDialog->m_cmbUnit.SetCurSel(1);
    std::vector<double> spans;
    // The span is read while the code is being handled, as the dialog returns its fields to the
    // defaults once the list is empty.
    m_frame.m_react = [&](int, DWORD) { spans.push_back(m_pDialog->GetSpan().GetTotalMinutes()); };

    // move: the series and the all-day rows are skipped
    Click(IDC_REMINDER_MOVE);
    // Three rows were selected but one code was sent, for 103. Its entry then left the map, and
    // its row with it.
    ASSERT_EQ(1u, m_frame.m_results.size());
    EXPECT_EQ(REMINDER_MOVE, m_frame.m_results[0].nCode);
    EXPECT_EQ(103u, m_frame.m_results[0].nId);
    EXPECT_EQ(std::vector<double>{120.0}, spans);
    EXPECT_EQ((std::vector<DWORD>{101, 102}), RowIds());
    EXPECT_EQ("2 Erinnerung(en)", Caption());

    // a postponement that fails keeps the rows and the entries
    List().SelectAll();
    m_frame.m_results.clear();
    // Both codes now leave their entries in the map. The dialog must decide by the map whether a
    // row goes, not by having sent the code.
    m_frame.m_failing = {REMINDER_POSTPONE, REMINDER_DELETE};
    Click(IDC_REMINDER_POSTPONE);
    EXPECT_EQ((std::vector<int>{REMINDER_POSTPONE, REMINDER_POSTPONE}), m_frame.Codes());
    EXPECT_EQ((std::vector<DWORD>{101, 102}), RowIds());
    EXPECT_TRUE(Registered(101) && Registered(102));
    // so does a refused delete (after Yes to 41006)
    m_log.SetAnswers("IDYES");
    List().SelectAll();
    m_frame.m_results.clear();
    Click(IDC_REMINDER_DELETE);
    EXPECT_EQ((std::vector<int>{REMINDER_DELETE, REMINDER_DELETE}), m_frame.Codes());
    EXPECT_EQ((std::vector<DWORD>{101, 102}), RowIds());

    // an entry that left the map meanwhile: its row goes without a code
    m_frame.m_failing.clear();
    // Taken from the map behind the dialog's back, so row 101 is still listed and selected when
    // the button is pressed.
    m_controller->GetReminderWindows().RemoveKeyAndDelete(101);
    m_frame.m_results.clear();
    List().SelectAll();
    // Values that differ from the defaults, so that the return to 15 and to the first unit can be
    // seen below.
    m_pDialog->SetDlgItemText(IDC_REMINDER_COUNT, "7");
    m_pDialog->m_cmbUnit.SetCurSel(2);
    Click(IDOK);
    ASSERT_EQ(1u, m_frame.m_results.size());
    EXPECT_EQ(REMINDER_CLOSE, m_frame.m_results[0].nCode);
    EXPECT_EQ(102u, m_frame.m_results[0].nId);
    EXPECT_EQ(0, List().GetCount());
    EXPECT_FALSE(m_pDialog->IsWindowVisible()) << "an empty list hides the window";
    EXPECT_EQ("15", Text(IDC_REMINDER_COUNT)) << "span back to the default";
    EXPECT_EQ(0, m_pDialog->m_cmbUnit.GetCurSel()) << "unit back to the default";
}

// "Alle Erinnerungen verschieben..." of the menus postpones the controller's entries, not through
// the window: at the window's next tick (timer 30) the rows of the entries that left go, the
// caption follows, and the window hides once it lists none.
TEST_F(MultiReminder, RowsWhoseEntriesLeftTheControllerGoAtTheNextTick)
{
    AddThree();
    ASSERT_TRUE(m_pDialog->IsWindowVisible());
    m_controller->GetReminderWindows().RemoveKeyAndDelete(101);
    // The tick is sent directly with its timer number, so the test doesn't have to wait for a real
    // timer.
    m_pDialog->SendMessage(WM_TIMER, 30, 0);
    EXPECT_EQ((std::vector<DWORD>{102, 103}), RowIds());
    EXPECT_EQ("2 Erinnerung(en)", Caption());
    EXPECT_TRUE(m_pDialog->IsWindowVisible());
    for (DWORD nId : {102u, 103u})
        m_controller->GetReminderWindows().RemoveKeyAndDelete(nId);
    m_pDialog->SendMessage(WM_TIMER, 30, 0);
    EXPECT_EQ(0, List().GetCount());
    EXPECT_FALSE(m_pDialog->IsWindowVisible()) << "an empty list hides the window";
}

TEST_F(MultiReminder, CloseSendsOneCodePerRowAndEmptiesTheList)
{
    AddThree();
    List().SelectAll();
    // IDOK is the button that closes reminders. All rows are selected, so each entry gets one
    // code, and the window hides when the last row has gone.
    Click(IDOK);
    EXPECT_EQ((std::vector<int>{REMINDER_CLOSE, REMINDER_CLOSE, REMINDER_CLOSE}), m_frame.Codes());
    EXPECT_EQ(0, List().GetCount());
    EXPECT_FALSE(m_pDialog->IsWindowVisible());
    EXPECT_EQ(0, (int)m_controller->GetReminderWindows().GetCount());
}

// A status bar that writes down what it is asked to do.
class RecordingStatusBar : public CStatusProgressSink {
public:
    void SetPaneText(LPCTSTR lpszText) override { calls.push_back(std::string("text ") + lpszText); }
    // Returning TRUE lets the caller go on with its progress. The position starts at 0 and falls
    // back to -1, the value for no progress running, when it stops.
    BOOL StartProgress() override
    {
        calls.push_back("start");
        position = 0;
        return TRUE;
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
    // Steps are written down but don't change the position, which follows SetProgress alone.
    void StepProgress(int nStep) override { calls.push_back("step " + std::to_string(nStep)); }
    int GetProgressPos() override { return position; }

    // Kept in order of arrival, so a test can check what came first and last as well as what came
    // at all.
    std::vector<std::string> calls;
    int position = -1;
};

// Several acknowledged reminders closed at once, as the main frame answers them (the timer of each
// has finished, so its row is marked done): the status bar shows how far the work is and then the
// frame's idle prompt ("Bereit"), not "Moment bitte..."; the views hear of every entry in one hint
// with all their ids (the lists drop the bells at once), not one reload per entry.
TEST_F(MultiReminder, ClosingSeveralShowsProgressEndsReadyAndTellsTheViewsOnce)
{
    std::vector<Entry> entries;
    for (int i = 1; i <= 5; ++i) {
        Entry e{"Erinnerung " + std::to_string(i)};
        e.remind = true;
        entries.push_back(e);
    }
    // The entries go into the appointment table and are loaded by the controller, because closing
    // them must change stored records that are read back at the end.
    Write(entries);
    m_controller->ReloadNow();
    std::vector<std::string> ids;
    for (const Entry& e : entries) {
        CDataAppointment record;
        CTerminRecordBuffer row(m_controller->GetAppointmentTable());
        ASSERT_TRUE(m_controller->ReadAppointment(IdText(Id(e.subject)).c_str(), record, row)) << e.subject;
        Register(record);
        CDataReminderWindow* pWindow = NULL;
        ASSERT_TRUE(m_controller->GetReminderWindows().Lookup((DWORD)Id(e.subject), pWindow));
        // The map holds the base type, but Register put a CReminderDialog there, so the cast is
        // right. The flag stands in for a timer that has run out.
        static_cast<CReminderDialog*>(pWindow)->m_bTimerFinished = TRUE;
        // Collected in the order the rows are added. The hint is compared with this list as a
        // whole, so its order counts too.
        ids.push_back(IdText(Id(e.subject)));
    }
    Open();
    for (const Entry& e : entries)
        ASSERT_EQ(1, Add(Id(e.subject)));
    oxtest::PumpMessages();
    // The main frame's answer to a close of a finished reminder.
    m_frame.m_react = [&](int nCode, DWORD nId) {
        if (nCode == REMINDER_CLOSE)
            m_controller->AcknowledgeReminder((long)nId, FALSE);
    };
    RecordingStatusBar bar;
    CWnd* pMainBefore = AfxGetApp()->m_pMainWnd;
    // The request for the idle prompt goes to the application's main window, so the recording
    // frame takes that place for the duration of the click.
    AfxGetApp()->m_pMainWnd = &m_frame;
    CStatusProgress::AttachSink(&bar);
    // Registering and adding may have left notices and status requests behind. Cleared here, so
    // the counts below belong to the click on the button alone.
    m_app.m_document.m_notices.clear();
    m_frame.m_messageStrings.clear();
    List().SelectAll();
    Click(IDOK);
    // The sink is a local object and has to be detached before it goes out of scope. No ASSERT
    // stands between attaching it and this point, as a fatal one would skip both this and the
    // return of the main window.
    CStatusProgress::AttachSink(NULL);
    AfxGetApp()->m_pMainWnd = pMainBefore;

    EXPECT_EQ(5u, m_frame.m_results.size());
    ASSERT_EQ(1u, m_app.m_document.m_notices.size()) << "one hint for all";
    EXPECT_EQ(CDataDocument::hintAppointmentChanged, m_app.m_document.m_notices[0].lHint);
    EXPECT_EQ(ids, m_app.m_document.m_notices[0].recordIds);
    // A fatal check, because the lines below read the first two calls by index.
    ASSERT_GE(bar.calls.size(), 4u);
    EXPECT_EQ("text Erinnerungen werden geschlossen...", bar.calls.front());
    EXPECT_EQ("start", bar.calls[1]);
    // Progress is given in percent of the rows: 2 of 5 is 40.
    EXPECT_NE(bar.calls.end(), std::find(bar.calls.begin(), bar.calls.end(), "pos 40"));
    EXPECT_EQ("stop", bar.calls.back());
    EXPECT_EQ(std::vector<WPARAM>{AFX_IDS_IDLEMESSAGE}, m_frame.m_messageStrings) << "the idle prompt at the end";
    // Read afresh from the table, to show that the change was stored and not merely made in the
    // objects of the reminder windows.
    for (const Entry& e : entries) {
        CDataAppointment record;
        CTerminRecordBuffer row(m_controller->GetAppointmentTable());
        ASSERT_TRUE(m_controller->ReadAppointment(IdText(Id(e.subject)).c_str(), record, row)) << e.subject;
        EXPECT_STREQ("N", record.m_strStatus) << e.subject;
        EXPECT_FALSE(record.m_bRemind) << e.subject << ": the bell gone";
    }
}

TEST_F(MultiReminder, SpanAndDeleteAreCheckedBeforeAnythingIsSent)
{
    AddThree();
    // Zero and an empty field are both refused. Postpone and move are tried with each, so there
    // are four rounds.
    for (const char* pszCount : {"0", ""}) {
        for (int nButton : {IDC_REMINDER_POSTPONE, IDC_REMINDER_MOVE}) {
            // Emptied in each round, so the single box expected below is the one from this click.
            m_log.Clear();
            m_pDialog->SetDlgItemText(IDC_REMINDER_COUNT, pszCount);
            Click(nButton);
            auto boxes = Boxes();
            ASSERT_EQ(1u, boxes.size()) << pszCount;
            EXPECT_EQ("Der von Ihnen eingegebene Zeitraum ist fehlerhaft. Bitte korrigieren Sie Ihre Eingabe.", boxes[0][2]);
            // The focus goes to the count so that the user can correct it straight away.
            EXPECT_EQ(m_pDialog->GetDlgItem(IDC_REMINDER_COUNT)->m_hWnd, ::GetFocus());
        }
    }
    // The delete question names the entries that go: the one selected as the single window
    // names it (a series saying that all of it goes), several after 41006.
    m_log.Clear();
    // Two answers in order, one for each of the two questions that follow.
    m_log.SetAnswers("IDNO,IDNO");
    // No row is clicked first: adding the first entry had already selected it, so this question
    // concerns the series alone.
    Click(IDC_REMINDER_DELETE);
    List().SelectAll();
    Click(IDC_REMINDER_DELETE);
    auto boxes = Boxes();
    ASSERT_EQ(2u, boxes.size());
    // The doubled backslashes match the log, which writes a line break as a backslash and an n.
    // The all-day entry in the second text is named with its date but without times.
    EXPECT_EQ("Wollen Sie diesen Eintrag wirklich löschen?\\n\\nWochenbesprechung\\n05.03.2024, 14:30 - 15:45"
              "\\n\\nGelöscht wird der ganze Serientermin mit allen seinen Terminen.",
              boxes[0][2]);
    EXPECT_EQ("0x24", boxes[0][3]);
    EXPECT_EQ("Wollen Sie wirklich die markierten Einträge löschen?\\n\\nWochenbesprechung\\n05.03.2024, 14:30 - 15:45"
              "\\n\\nBetriebsausflug\\n05.03.2024\\n\\nZahnarzt\\n05.03.2024, 14:30 - 15:45",
              boxes[1][2]);
    // After two refusals no code was sent and the three rows remain.
    EXPECT_TRUE(m_frame.m_results.empty());
    EXPECT_EQ(3, List().GetCount());
}

TEST_F(MultiReminder, EditSendsItsCodeAfterTheRowLeft)
{
    AddThree();
    // A double click on row 1 does what the edit button does for entry 102.
    ClickRow(ListWindow(), 1, false, true);
    ASSERT_EQ(1u, m_frame.m_results.size());
    EXPECT_EQ(REMINDER_EDIT, m_frame.m_results[0].nCode);
    EXPECT_EQ(102u, m_frame.m_results[0].nId);
    EXPECT_FALSE(m_frame.m_results[0].bRowListed) << "the row left before the editor was asked for";
    EXPECT_EQ((std::vector<DWORD>{101, 103}), RowIds());
    // With the row gone, the first remaining row is selected, so the edit button pressed next
    // works on 101 without another click.
    EXPECT_EQ(std::vector<int>{0}, SelectedRows());
    EXPECT_EQ("2 Erinnerung(en)", Caption());
    Click(IDC_REMINDER_EDIT);
    ASSERT_EQ(2u, m_frame.m_results.size());
    EXPECT_EQ(101u, m_frame.m_results[1].nId);
    EXPECT_FALSE(m_frame.m_results[1].bRowListed);
}

TEST(MultiReminderSort, DatesByDateEmptyFirstOthersIgnoringCase)
{
    // Compared directly, with no window needed. Dates go by their value: "02.01.2008" comes after
    // "15.12.2007" although its text sorts lower. A text that is not a date, an impossible date
    // such as 31.02., and a null pointer all rank like an empty cell, before the dates and equal
    // to one another.
    struct Case {
        int nColumn;
        const char *a, *b;
        int nOrder;
    } cases[] = {
        {CMultiReminderDialog::colCreated, "02.01.2008 Mi", "15.12.2007 Sa", 1},
        {CMultiReminderDialog::colCreated, "15.12.2007 Sa", "01.02.2008 Fr", -1},
        {CMultiReminderDialog::colChanged, "01.02.2008 Fr", "01.02.2008 Fr", 0},
        {CMultiReminderDialog::colCreated, "", "15.12.2007 Sa", -1},
        {CMultiReminderDialog::colCreated, "15.12.2007 Sa", "", 1},
        {CMultiReminderDialog::colCreated, "", "", 0},
        {CMultiReminderDialog::colChanged, "gestern", "15.12.2007 Sa", -1},
        {CMultiReminderDialog::colChanged, "gestern", "", 0},
        {CMultiReminderDialog::colChanged, "31.02.2008 Fr", "01.01.1990 Mo", -1},
        {CMultiReminderDialog::colCreated, nullptr, "01.01.1990 Mo", -1},
        {CMultiReminderDialog::colSubject, "apfel", "Birne", -1},
        {CMultiReminderDialog::colSubject, "Zahnarzt", "birne", 1},
        {CMultiReminderDialog::colUser, "MEIER", "meier", 0},
        // the weekday's text does not decide
        {CMultiReminderDialog::colCreated, "03.01.2008 Do", "04.01.2008 Fr", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nOrder, CMultiReminderDialog::CompareCells(c.nColumn, c.a, c.b))
            << c.nColumn << " " << (c.a ? c.a : "(null)") << " / " << c.b;
}

TEST_F(MultiReminder, ListSortsThroughTheWindow)
{
    struct Row {
        long nId;
        const char* pszSubject;
        COleDateTime created;
    };
    // A date with null status gives an empty cell, unlike a default date, which would show as a
    // day.
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    const Row rows[] = {{11, "zahnarzt", COleDateTime(2008, 1, 2, 8, 0, 0)},
                        {12, "Birne", COleDateTime(2007, 12, 15, 8, 0, 0)},
                        {13, "apfel", COleDateTime(2008, 2, 1, 8, 0, 0)},
                        {14, "Mango", none}};
    for (const Row& r : rows) {
        CDataAppointment entry = Appointment(r.nId, r.pszSubject);
        entry.m_dtCreated = r.created;
        Register(entry);
    }
    Open();
    for (const Row& r : rows)
        ASSERT_EQ(1, Add(r.nId));
    // The sort order is the column number plus 1, so that the sign can carry the direction even
    // for column 0. Positive sorts ascending, negative descending.
    List().SetSortOrder(CMultiReminderDialog::colCreated + 1);
    EXPECT_EQ((std::vector<DWORD>{14, 12, 11, 13}), RowIds()) << "by date, the empty date first";
    List().SetSortOrder(CMultiReminderDialog::colSubject + 1);
    EXPECT_EQ((std::vector<DWORD>{13, 12, 14, 11}), RowIds()) << "apfel, Birne, Mango, zahnarzt";
}

TEST_F(MultiReminder, UnitSettingOutsideTheListTakesMinutes)
{
    // The unit box has no entry 7, so the first one is taken. The span is valid and is kept, which
    // gives 5 minutes.
    m_app.GetSettings()->m_nDefMoveUnit = 7;
    m_app.GetSettings()->m_nDefMoveSpan = 5;
    Register(Appointment(5, "Einmal"));
    Open();
    EXPECT_EQ(0, m_pDialog->m_cmbUnit.GetCurSel());
    ASSERT_EQ(1, Add(5));
    EXPECT_EQ(5.0, m_pDialog->GetSpan().GetTotalMinutes());
    // Changed while the dialog is open: closing the last row makes it read the settings again, and
    // -1 has to fall back to the first unit as well. Unit 2 is chosen first so that the reset can
    // be seen.
    m_app.GetSettings()->m_nDefMoveUnit = -1;
    m_pDialog->m_cmbUnit.SetCurSel(2);
    Click(IDOK);
    EXPECT_EQ(0, m_pDialog->m_cmbUnit.GetCurSel()) << "reset by the empty list";
}

TEST_F(MultiReminder, ResizingMovesTheAnchoredControlsAndMinimisingNone)
{
    AddThree();
    // The order must match that of expected further down, as the rectangles in before are paired
    // with it by index.
    const int nIds[] = {IDC_REMINDER_INFO, IDC_REMINDER_LIST, IDOK, IDC_REMINDER_COUNT, IDC_REMINDER_UNIT,
                        IDC_REMINDER_ACTION, IDC_REMINDER_LINE, IDC_REMINDER_HELP};
    std::vector<RECT> before;
    for (int nId : nIds)
        before.push_back(ControlRect(nId));
    // Minimising reports a tiny client area. If the controls were laid out for it, rounding or
    // clipped sizes could leave them elsewhere after the restore.
    m_pDialog->ShowWindow(SW_MINIMIZE);
    oxtest::PumpMessages();
    m_pDialog->ShowWindow(SW_RESTORE);
    oxtest::PumpMessages();
    for (size_t i = 0; i < before.size(); ++i) {
        const RECT r = ControlRect(nIds[i]);
        EXPECT_TRUE(EqualRect(&r, &before[i])) << "minimising moved control " << nIds[i];
    }

    RECT window;
    m_pDialog->GetWindowRect(&window);
    // The frame around the client area keeps its size, so the client area grows by the same 200
    // and 150 pixels.
    m_pDialog->SetWindowPos(NULL, 0, 0, window.right - window.left + 200, window.bottom - window.top + 150,
                            SWP_NOMOVE | SWP_NOZORDER);
    oxtest::PumpMessages();
    // (id, dx, dy, dw, dh) from the anchors: move x, move y, grow x, grow y in percent
    struct Expect {
        int nId, dx, dy, dw, dh;
    } expected[] = {
        {IDC_REMINDER_INFO, 0, 0, 200, 45}, {IDC_REMINDER_LIST, 0, 45, 200, 105}, {IDOK, 200, 150, 0, 0},
        {IDC_REMINDER_COUNT, 0, 150, 80, 0}, {IDC_REMINDER_UNIT, 80, 150, 120, 0},
        {IDC_REMINDER_ACTION, 0, 150, 200, 0}, {IDC_REMINDER_LINE, 0, 150, 200, 0}, {IDC_REMINDER_HELP, 0, 150, 0, 0},
    };
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        const Expect& e = expected[i];
        const RECT r = ControlRect(e.nId);
        EXPECT_EQ(before[i].left + e.dx, r.left) << e.nId;
        EXPECT_EQ(before[i].top + e.dy, r.top) << e.nId;
        EXPECT_EQ(before[i].right - before[i].left + e.dw, r.right - r.left) << e.nId;
        EXPECT_EQ(before[i].bottom - before[i].top + e.dh, r.bottom - r.top) << e.nId;
    }
    Shot("grown_200x150");
}

TEST_F(MultiReminder, LayoutAndPlacementAreKeptInTheRegistry)
{
    const CString strKey = m_app.GetRegistryPath() + "\\BrwConfig";
    // a cut layout value: the list starts with its default layout and writes a whole one at close
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, strKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL));
    // Six bytes are far short of the 136 expected for ten columns. The value is written before the
    // dialog opens, because that is when the layout is read.
    const BYTE cut[6] = {'B', 'R', 'L', 'Y', 1, 0};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(hKey, "RemindList", 0, REG_BINARY, cut, sizeof cut));
    AddThree();
    EXPECT_EQ(10, List().GetColumnCount());
    // Negative for descending order by subject, which is not the default and so shows later
    // whether the layout came back.
    List().SetSortOrder(-(CMultiReminderDialog::colSubject + 1));
    m_pDialog->SetWindowPos(NULL, 70, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Deleting the dialog stores layout and placement. The pointer is cleared because the frame
    // and TearDown still look at it.
    delete m_pDialog;
    m_pDialog = NULL;
    DWORD dwType = 0, cbData = 0;
    // Asked without a data buffer, the call gives the size of the value alone.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(hKey, "RemindList", NULL, &dwType, NULL, &cbData));
    // 16 bytes and 12 for each of the ten columns make 136.
    EXPECT_EQ(16u + 12u * 10u, cbData) << "rewritten whole";
    RegCloseKey(hKey);

    // opened again: the order and the place come back, hidden
    Open();
    EXPECT_EQ(-(CMultiReminderDialog::colSubject + 1), List().GetSortOrder());
    // AddThree would register the entries a second time. They are still in the map, as deleting
    // the dialog doesn't touch them, so the ids are enough.
    for (long nId : {101, 102, 103})
        ASSERT_EQ(1, Add(nId));
    EXPECT_EQ((std::vector<DWORD>{103, 101, 102}), RowIds()) << "Zahnarzt, Wochenbesprechung, Betriebsausflug";
}

TEST_F(MultiReminder, PlacementComesBackHidden)
{
    Register(Appointment(5, "Einmal"));
    Open();
    m_pDialog->SetWindowPos(NULL, 70, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    delete m_pDialog;
    // Made by hand and not through Open, which would move the window to 40, 40 and hide whether
    // the stored place was used.
    m_pDialog = new CMultiReminderDialog(&m_frame, CWnd::GetDesktopWindow(), m_controller.get());
    ASSERT_TRUE(m_pDialog->Create());
    EXPECT_FALSE(m_pDialog->IsWindowVisible());
    RECT r;
    m_pDialog->GetWindowRect(&r);
    EXPECT_EQ(70, r.left);
    EXPECT_EQ(90, r.top);
    ASSERT_EQ(1, Add(5));
    EXPECT_TRUE(m_pDialog->IsWindowVisible());
}

TEST_F(MultiReminder, ProgramDialogsMakeTheWindowForTheController)
{
    CProgramDialogs dialogs;
    // Without a controller there is no map to take entries from, so no window is made.
    EXPECT_EQ(nullptr, dialogs.MakeCollectiveReminder(m_frame.m_hWnd, ::GetDesktopWindow())) << "no controller";
    dialogs.SetDataController(m_controller.get());
    CDataMultiReminderWindow* pWindow = dialogs.MakeCollectiveReminder(m_frame.m_hWnd, ::GetDesktopWindow());
    ASSERT_NE(nullptr, pWindow);
    ASSERT_TRUE(pWindow->Create());
    Register(Appointment(9, "Über die Dialoge"));
    // Message and handle come from the base class, which is all that the caller of
    // MakeCollectiveReminder knows of the window.
    EXPECT_EQ(1, ::SendMessageA(pWindow->GetWindowHandle(), CDataMultiReminderWindow::msgAddEntry, 0, 9));
    // The caller owns the window. It was never put in m_pDialog, so TearDown would not delete it.
    delete pWindow;
}

} // namespace

namespace {

// The program's dialogs in the test application: the data controller makes the real collective
// window.
class CListingApp : public CTestDataApp {
public:
    // The controller asks the application for its dialogs, so this override decides that a real
    // collective window is made.
    CDataDialogs* GetDialogs() override { return &m_program; }
    CProgramDialogs m_program;
};

// Builds its own controller, because the application object has to be a CListingApp. Here the
// controller itself creates and drops the collective window, while the tests above open it by
// hand.
class SwitchingModes : public datatest::DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        ASSERT_GE(CtlJobOpen(), 1);
        // three single windows and the collective window stay open for the test
        m_log.SetDialogAnswers("KEEP|KEEP|KEEP|KEEP|KEEP");
        m_app.m_users.m_strCurrentUser = kUser;
        m_app.CreateSettings();
        m_app.m_frame.MakeWindow();
        m_controller = std::make_unique<CDataController>((m_dir->Path() + "\\").c_str(), kUser, &m_timers, &m_timings);
        // Without this the collective window could not be made, as MakeCollectiveReminder returns
        // NULL when it has no controller.
        m_app.m_program.SetDataController(m_controller.get());
    }
    void TearDown() override
    {
        // The controller goes first, while the application, the timers and the control library it
        // works with are still there.
        m_controller.reset();
        oxtest::PumpMessages();
        CtlJobClose();
    }
    HWND Collective()
    {
        CDataMultiReminderWindow* p = m_controller->GetCollectiveReminder();
        return p != NULL ? p->GetWindowHandle() : NULL;
    }
    // Returns -1 when there is no collective window, so that this differs from a window with an
    // empty list. The count is asked of the list control by message, as the controller gives out
    // only the base type.
    int CollectiveRows()
    {
        HWND h = Collective();
        return h != NULL ? (int)::SendDlgItemMessageA(h, IDC_REMINDER_LIST, BRM_GETCOUNT, 0, 0) : -1;
    }

    CListingApp m_app;
    CRecordingTimerLibrary m_timers;
    CControllerTimings m_timings = TestTimings();
    // Declared after the timers and timings it is given pointers to, so that it is also destroyed
    // before them.
    std::unique_ptr<CDataController> m_controller;
};

} // namespace

// Three single windows open; the setting switched on lists them in the collective window (twice
// switched: still three rows), switched off gives the three windows back. The entries stay.
TEST_F(SwitchingModes, OpenRemindersMoveBetweenTheWindowsWithoutLoss)
{
    std::vector<HWND> singles;
    for (long nId : {21, 22, 23}) {
        // Unlike the entries of Register, these windows are really created and shown, since the
        // switch has to hide them and bring them back.
        auto* pDialog = new CReminderDialog(Appointment(nId, "Rundgang"), CWnd::FromHandle(m_app.m_frame.GetFrameWindow()),
                                            CWnd::GetDesktopWindow(), m_controller.get());
        ASSERT_TRUE(pDialog->Create());
        pDialog->ShowWindow(SW_SHOWNA);
        // The handles are kept, so that the end of the test can show that the same windows come
        // back and not new ones.
        singles.push_back(pDialog->m_hWnd);
        m_controller->GetReminderWindows().SetAt((DWORD)nId, pDialog);
    }
    CAppSettings* pSettings = m_app.GetSettings();
    // The second round arranges again with the collective mode already on. The rows must stay at
    // three, as an id that is listed already adds none.
    for (int nRound = 0; nRound < 2; ++nRound) {
        pSettings->m_bMultiReminderDlg = TRUE;
        EXPECT_EQ(1, m_controller->ArrangeReminderWindows());
        oxtest::PumpMessages();
        ASSERT_NE(nullptr, Collective());
        EXPECT_EQ(3, CollectiveRows()) << "round " << nRound;
        EXPECT_TRUE(::IsWindowVisible(Collective()));
        for (HWND h : singles)
            EXPECT_FALSE(::IsWindowVisible(h));
        EXPECT_EQ(3, (int)m_controller->GetReminderWindows().GetCount());
    }
    // Switching off removes the collective window and shows the single ones again. The map keeps
    // its three entries throughout.
    pSettings->m_bMultiReminderDlg = FALSE;
    EXPECT_EQ(1, m_controller->ArrangeReminderWindows());
    oxtest::PumpMessages();
    EXPECT_EQ(nullptr, Collective());
    for (HWND h : singles) {
        EXPECT_TRUE(::IsWindowVisible(h));
        RECT r;
        ::GetWindowRect(h, &r);
        // Each window that comes back is placed at the same left edge.
        EXPECT_EQ(25, r.left);
    }
    EXPECT_EQ(3, (int)m_controller->GetReminderWindows().GetCount());
}

// The users' check list as the entry dialogs show it beside the reminders (a resource among the
// users), photographed for the reminder list's pictures.
TEST(ReminderListPictures, UserCheckListWithAResource)
{
    brtest::TestDialog dialog("Benutzer", 260, 200, true);
    CBrowserCheckList check(dialog.List(), dialog.Dialog(), nullptr, TRUE);
    const char* const users[] = {"Meier", "Müller", "Schmidt", "[®Raum 1]", "[®Raum 2]"};
    // Paired with users by index, and the loop runs over five, so both arrays and the loop must
    // change together.
    const bool marks[] = {true, false, true, true, false};
    for (int i = 0; i < 5; i++)
        check.AddEntry(users[i], marks[i]);
    check.SetCurrentRow(3);
    CString strEntry;
    ASSERT_TRUE(check.GetEntryText(3, strEntry));
    // The resource's name comes back with its brackets and sign, exactly as it was added.
    EXPECT_STREQ("[®Raum 1]", strEntry);
    EXPECT_TRUE(check.IsChecked(3));
    EXPECT_FALSE(check.IsChecked(4));
    // Painted at once and pumped before the copy, because the picture is taken from the screen.
    RedrawWindow(dialog.Dialog(), NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    brtest::PumpIdle();
    RECT r;
    GetWindowRect(dialog.Dialog(), &r);
    HDC screen = GetDC(NULL);
    EXPECT_FALSE(oxtest::SaveShot(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, kShots, "user_check_list").empty());
    ReleaseDC(NULL, screen);
}
