// The single reminder window on the shared desktop: its caption, panel, buttons and unit list for
// appointments and to-dos, the result codes its buttons send (to a recording window standing in
// for the main frame), the span check, and a receiver that deletes the window from inside the
// message the window sent. Screenshots go to build/shots/reminders.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

#include "CReminderDialog.h"
#include "CTestDataApp.h"
#include "CDateValue.h"
#include "CtlLog.h"
#include "ReminderPanelText.h"
#include "ReminderResource.h"
#include "TestKit.h"
#include "vlCT11.h"

namespace {

const char kShots[] = "reminders";

// The lambda runs on the first call only, so the tests here share one application and one settings
// object, which is never deleted. A setting changed by one test is still there in the next, which
// is why SetUp writes the two span defaults again each time.
CTestDataApp& App()
{
    static CTestDataApp* pApp = [] {
        CTestDataApp* p = new CTestDataApp;
        p->CreateSettings();
        return p;
    }();
    return *pApp;
}

// Stands in for the main frame: records every result (code and id) and runs the test's reaction.
class CRecordingFrame : public CWnd {
public:
    // The id is held by value: the message carries only a pointer to it, and a record must stay
    // readable after the sending dialog is gone.
    struct Result {
        int nCode;
        DWORD nId;
    };
    // Without WS_VISIBLE and without a parent the frame never appears on the desktop; it exists to
    // have a handle that can receive messages.
    BOOL CreateHidden()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "Hauptfenster", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL);
    }
    std::vector<Result> m_results;
    // Called after the result is recorded, with the result code. It may delete the dialog that is
    // still sending. Left empty, the frame only records and the dialog stays.
    std::function<void(int)> m_react;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // wParam carries the result code, lParam points to a DWORD with the record id. The message
        // ends here with 0 and does not reach CWnd.
        if (message == WM_REMINDER_RESULT) {
            // The id is read before the reaction runs, since the reaction may delete the sender
            // and lParam must not be followed after that.
            m_results.push_back({(int)wParam, *(const DWORD*)lParam});
            if (m_react)
                m_react((int)wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// 05.03.2024 as a day serial.
long Day(int nYear, int nMonth, int nDay) { return CDateValue(COleDateTime(nYear, nMonth, nDay, 0, 0, 0)).GetDaySerial(); }

// The base entry the tests vary: private, on a single day, with no series, linked record or action
// set. Its record id "0000000042" comes back from the dialog as the number 42.
CDataAppointment Appointment()
{
    CDataAppointment entry;
    entry.m_strRecordId = "0000000042";
    entry.m_strSubject = "Besprechung Jahresabschluss";
    entry.m_strParticipants = "Frau Kowalski";
    entry.m_strPlace = "Raum 3.14";
    entry.m_bPrivate = TRUE;
    entry.m_bRemind = TRUE;
    entry.m_pattern.m_nPatternStart = entry.m_pattern.m_nPatternEnd = Day(2024, 3, 5);
    // Times are minutes since midnight: 14:30 is 870 and 15:45 is 945.
    entry.m_pattern.m_nStartTime = 14 * 60 + 30;
    entry.m_pattern.m_nEndTime = 15 * 60 + 45;
    return entry;
}

// Takes over the appointment and changes what makes it a to-do. The pattern's end day, 8 March, is
// the due day the panel shows, and the start time of 540 minutes is shown as 09:00. The end time
// of 945 is still set but does not appear in the due line.
CDataAppointment Todo()
{
    CDataAppointment entry = Appointment();
    entry.m_bTodo = TRUE;
    entry.m_bPrivate = FALSE;
    entry.m_strParticipants.Empty();
    entry.m_strPlace.Empty();
    entry.m_strSubject = "Steuererklärung abgeben";
    entry.m_pattern.m_nPatternEnd = Day(2024, 3, 8);
    entry.m_pattern.m_nStartTime = 9 * 60;
    return entry;
}

// Holds the frame and at most one dialog at a time. The order matters: the control library's job
// is opened before a window is created and closed after the windows are gone, and the dialog goes
// before the frame it was given.
class ReminderDialog : public ::testing::Test {
protected:
    // When an ASSERT fails here the test body is skipped but TearDown still runs; m_pDialog is
    // NULL then, and deleting NULL does nothing.
    void SetUp() override
    {
        App();
        ASSERT_GE(CtlJobOpen(), 1);
        m_log.SetDialogAnswers("KEEP");
        ASSERT_TRUE(m_frame.CreateHidden());
        // Needed for every test because the settings are shared: 15 with unit index 0 means 15
        // minutes.
        CAppSettings* pSettings = App().GetSettings();
        pSettings->m_nDefMoveSpan = 15;
        pSettings->m_nDefMoveUnit = 0;
    }
    // Also correct for tests that deleted the dialog themselves, provided they set m_pDialog to
    // NULL. The messages left over from the destroyed windows are pumped before the job closes.
    void TearDown() override
    {
        delete m_pDialog;
        m_pDialog = NULL;
        m_frame.DestroyWindow();
        oxtest::PumpMessages();
        CtlJobClose();
    }
    // Overwrites m_pDialog without deleting the old dialog, so a test that opens several must
    // delete the previous one first. The dialog is created hidden, which is checked, and then
    // shown here in the main frame's place.
    CReminderDialog* Open(const CDataAppointment& entry, int x = 40, int y = 40)
    {
        m_pDialog = new CReminderDialog(entry, &m_frame, CWnd::GetDesktopWindow());
        EXPECT_TRUE(m_pDialog->Create());
        EXPECT_FALSE(m_pDialog->IsWindowVisible()) << "the main frame shows the window";
        // The zero width and height are ignored because of SWP_NOSIZE: the call moves the window
        // and shows it.
        m_pDialog->SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        oxtest::PumpMessages();
        return m_pDialog;
    }
    // Sends the command a button would send, so the frame's reaction has finished when SendMessage
    // returns. The button itself is bypassed: whether it is enabled or visible has to be checked
    // separately.
    void Click(int nId)
    {
        m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)m_pDialog->GetDlgItem(nId)->m_hWnd);
        oxtest::PumpMessages();
    }
    std::string Text(int nId)
    {
        CString str;
        m_pDialog->GetDlgItemText(nId, str);
        return (LPCTSTR)str;
    }
    // Reads the control's own WS_VISIBLE bit. IsWindowVisible would also depend on the parent
    // being shown.
    bool Visible(int nId) { return (m_pDialog->GetDlgItem(nId)->GetStyle() & WS_VISIBLE) != 0; }
    void Shot(const char* name)
    {
        // The window is painted at once and the queue emptied before the copy, because the picture
        // is taken from the screen and not from the window.
        HWND h = m_pDialog->m_hWnd;
        ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        oxtest::PumpMessages();
        RECT r;
        ::GetWindowRect(h, &r);
        HDC screen = ::GetDC(NULL);
        EXPECT_FALSE(oxtest::SaveShot(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, kShots, name).empty());
        ::ReleaseDC(NULL, screen);
    }
    // In each record, field 2 is the box's text and field 3 its style flags in hexadecimal.
    std::vector<oxtest::CtlLog::Record> Boxes() { return m_log.Records("MessageBox"); }

    oxtest::CtlLog m_log;
    CRecordingFrame m_frame;
    // Owned by the fixture. Whoever deletes the dialog early must set this to NULL, or TearDown
    // deletes it a second time.
    CReminderDialog* m_pDialog = NULL;
};

TEST_F(ReminderDialog, AppointmentShowsCaptionPanelAndUnits)
{
    Open(Appointment());
    CString strCaption;
    m_pDialog->GetWindowText(strCaption);
    EXPECT_STREQ("Erinnerung - Termin", strCaption);
    // Formatted by the same class as the panel's day, because the weekday name from %a depends on
    // the locale.
    const CString strDay = CDateValue(Day(2024, 3, 5), 0).Format("%d.%m.%y %a");
    // The first line has two picture slots: the first holds IDB_PRIV_I because the entry is
    // private, the second is empty because it is no series. Then come day and times, participants,
    // place and subject, a line for each filled field.
    const std::string expected =
        ".f,0~.w:4~.f,1~.w:22~.b:IDB_PRIV_I~.f,2~.w:22~.b:~.l~.f,0~.w:4~.f,1~.w:60~.tf(Arial,8)b:Am:~.f,2~.tf(Arial,8):" +
        std::string(strDay) +
        "  um  14:30 - 15:45 Uhr~.l"
        "~.f,0~.w:4~.f,1~.w:60~.tf(Arial,8)b:Mit:~.f,2~.tf(Arial,8):Frau Kowalski~.l"
        "~.f,0~.w:4~.f,1~.w:60~.tf(Arial,8)b:Ort:~.f,2~.tf(Arial,8):Raum 3.14~.l"
        "~.f,0~.w:4~.f,1~.w:60~.tf(Arial,8)b:Betreff:~.f,2~.tf(Arial,8):Besprechung Jahresabschluss~.xif";
    EXPECT_EQ(expected, Text(IDC_REMINDER_INFO));
    EXPECT_EQ("15", Text(IDC_REMINDER_COUNT));
    CComboBox* pUnit = (CComboBox*)m_pDialog->GetDlgItem(IDC_REMINDER_UNIT);
    ASSERT_EQ(3, pUnit->GetCount());
    const char* units[] = {"Minute(n)", "Stunde(n)", "Tage(n)"};
    // Each unit carries its length in minutes as item data, so a span is the count times this
    // value: 2 with "Stunde(n)" gives 120.
    const DWORD minutes[] = {1, 60, 1440};
    for (int i = 0; i < 3; i++) {
        CString str;
        pUnit->GetLBText(i, str);
        EXPECT_STREQ(units[i], str);
        EXPECT_EQ(minutes[i], (DWORD)pUnit->GetItemData(i));
    }
    EXPECT_EQ(0, pUnit->GetCurSel());
    EXPECT_FALSE(Visible(IDC_REMINDER_GOTO)) << "no linked record";
    EXPECT_FALSE(Visible(IDC_REMINDER_NOTES));
    EXPECT_FALSE(Visible(IDC_REMINDER_RUN)) << "no action";
    // Both rectangles are in screen coordinates, so their bottoms compare directly, though the
    // action button is hidden.
    RECT rcPanel, rcRun;
    m_pDialog->GetDlgItem(IDC_REMINDER_INFO)->GetWindowRect(&rcPanel);
    m_pDialog->GetDlgItem(IDC_REMINDER_RUN)->GetWindowRect(&rcRun);
    EXPECT_EQ(rcRun.bottom, rcPanel.bottom) << "the panel reaches down to the action row's bottom";
    CMenu* pMenu = m_pDialog->GetSystemMenu(FALSE);
    // GetMenuState gives -1 for an item that does not exist: the close command has been taken out
    // of the system menu.
    EXPECT_EQ((UINT)-1, pMenu->GetMenuState(SC_CLOSE, MF_BYCOMMAND));
    Shot("appointment");
}

TEST_F(ReminderDialog, TodoShowsDueDayAndLinkButtons)
{
    CDataAppointment entry = Todo();
    // The link to a record is what brings up the two buttons that stay hidden for the plain
    // appointment.
    entry.m_strAppId = "ADRION";
    entry.m_strDbPath = "C:\\Daten\\adressen";
    entry.m_nDbRecId = 17;
    entry.m_bSeries = FALSE;
    Open(entry, 60, 60);
    CString strCaption;
    m_pDialog->GetWindowText(strCaption);
    EXPECT_STREQ("Erinnerung - Aufgabe", strCaption);
    const std::string panel = Text(IDC_REMINDER_INFO);
    const CString strDue = CDateValue(Day(2024, 3, 8), 0).Format("%d.%m.%y %a");
    // The day comes from the pattern's end, 8 March, and not from its start on the 5th; 540
    // minutes give 09:00.
    EXPECT_NE(std::string::npos, panel.find("b:Frist:~.f,2~.tf(Arial,8):" + std::string(strDue) + "  um  09:00 Uhr~.l")) << panel;
    EXPECT_EQ(std::string::npos, panel.find("Mit:")) << "an empty field gives no line";
    // Position 0 means the panel begins with this line, with both picture slots empty.
    EXPECT_EQ(0u, panel.find(".f,0~.w:4~.f,1~.w:22~.b:~.f,2~.w:22~.b:~.l")) << "neither private nor a series";
    EXPECT_TRUE(Visible(IDC_REMINDER_GOTO));
    EXPECT_TRUE(Visible(IDC_REMINDER_NOTES));
    EXPECT_TRUE(m_pDialog->GetDlgItem(IDC_REMINDER_MOVE)->IsWindowEnabled());
    Shot("todo");
}

// 0 to 1439 runs from 00:00 to 23:59, which makes an appointment an all-day one that cannot be
// moved. The same times on a to-do leave the button enabled, so the to-do flag has to be
// considered before the times.
TEST_F(ReminderDialog, MoveIsOfferedForSingleTimedEntriesOnly)
{
    struct Case {
        const char* name;
        BOOL bTodo, bSeries;
        short nStart, nEnd;
        bool bEnabled;
    } cases[] = {
        {"single", FALSE, FALSE, 600, 660, true},
        {"series", FALSE, TRUE, 600, 660, false},
        {"all day", FALSE, FALSE, 0, 1439, false},
        {"to-do 0-1439", TRUE, FALSE, 0, 1439, true},
    };
    for (const Case& c : cases) {
        CDataAppointment entry = Appointment();
        entry.m_bTodo = c.bTodo;
        entry.m_bSeries = c.bSeries;
        entry.m_pattern.m_nStartTime = c.nStart;
        entry.m_pattern.m_nEndTime = c.nEnd;
        Open(entry);
        EXPECT_EQ(c.bEnabled, m_pDialog->GetDlgItem(IDC_REMINDER_MOVE)->IsWindowEnabled() != FALSE) << c.name;
        delete m_pDialog;
        m_pDialog = NULL;
    }
}

TEST_F(ReminderDialog, SpanMustBePositiveBeforePostponeOrMoveIsSent)
{
    Open(Appointment());
    for (const char* count : {"0", ""}) {
        for (int nButton : {IDC_REMINDER_POSTPONE, IDC_REMINDER_MOVE}) {
            // Emptied before each of the four combinations, so that exactly one box must come from
            // this click.
            m_log.Clear();
            m_pDialog->SetDlgItemText(IDC_REMINDER_COUNT, count);
            Click(nButton);
            auto boxes = Boxes();
            ASSERT_EQ(1u, boxes.size()) << count;
            EXPECT_EQ("Der von Ihnen eingegebene Zeitraum ist fehlerhaft. Bitte korrigieren Sie Ihre Eingabe.", boxes[0][2]);
            // 0x30 is the warning icon with a single OK button. Afterwards the focus is on the
            // count field, ready for the correction.
            EXPECT_EQ("0x30", boxes[0][3]);
            EXPECT_EQ(m_pDialog->GetDlgItem(IDC_REMINDER_COUNT)->m_hWnd, ::GetFocus());
        }
    }
    EXPECT_TRUE(m_frame.m_results.empty()) << "nothing is sent for a bad span";

    m_pDialog->SetDlgItemText(IDC_REMINDER_COUNT, "2");
    ((CComboBox*)m_pDialog->GetDlgItem(IDC_REMINDER_UNIT))->SetCurSel(1);
    COleDateTimeSpan span;
    // The span is read while the dialog is still sending, the moment at which a receiver needs it.
    m_frame.m_react = [&](int) { span = m_pDialog->GetSpan(); };
    Click(IDC_REMINDER_POSTPONE);
    ASSERT_EQ(1u, m_frame.m_results.size());
    EXPECT_EQ(REMINDER_POSTPONE, m_frame.m_results[0].nCode);
    EXPECT_EQ(42u, m_frame.m_results[0].nId);
    // Unit index 1 stands for 60 minutes, so a count of 2 gives 120.
    EXPECT_EQ(120.0, span.GetTotalMinutes());
    Click(IDC_REMINDER_MOVE);
    ASSERT_EQ(2u, m_frame.m_results.size());
    EXPECT_EQ(REMINDER_MOVE, m_frame.m_results[1].nCode);
}

TEST_F(ReminderDialog, UnitSettingOutsideTheListTakesMinutes)
{
    // The list has the indexes 0 to 2. With 7 the dialog selects index 0, and the span of 5 is
    // then 5 times 1 minute.
    App().GetSettings()->m_nDefMoveUnit = 7;
    App().GetSettings()->m_nDefMoveSpan = 5;
    Open(Appointment());
    EXPECT_EQ(0, ((CComboBox*)m_pDialog->GetDlgItem(IDC_REMINDER_UNIT))->GetCurSel());
    EXPECT_EQ(5.0, m_pDialog->GetSpan().GetTotalMinutes());
}

TEST_F(ReminderDialog, ButtonsSendTheirCodesAndDeleteAsksFirst)
{
    Open(Appointment());
    // The answers are used up in order: the first delete gets No, the second Yes. Four clicks
    // therefore give three results.
    m_log.SetAnswers("IDNO,IDYES");
    Click(IDC_REMINDER_DELETE);
    EXPECT_TRUE(m_frame.m_results.empty()) << "No sends nothing";
    Click(IDC_REMINDER_DELETE);
    Click(IDC_REMINDER_EDIT);
    Click(IDOK);
    ASSERT_EQ(3u, m_frame.m_results.size());
    EXPECT_EQ(REMINDER_DELETE, m_frame.m_results[0].nCode);
    EXPECT_EQ(REMINDER_EDIT, m_frame.m_results[1].nCode);
    EXPECT_EQ(REMINDER_CLOSE, m_frame.m_results[2].nCode);
    // Two boxes for four clicks: editing and closing ask nothing. The log gives a line break as
    // the two characters backslash and n, hence the doubled backslashes in the expected text.
    auto boxes = Boxes();
    ASSERT_EQ(2u, boxes.size());
    // the question names the entry (with several windows open the user sees which one goes)
    EXPECT_EQ("Wollen Sie diesen Eintrag wirklich löschen?\\n\\nBesprechung Jahresabschluss\\n05.03.2024, 14:30 - 15:45",
              boxes[0][2]);
    // 0x24 is a Yes/No box with the question icon.
    EXPECT_EQ("0x24", boxes[0][3]);
}

// The delete question names the window's entry: an appointment with its day and times, an all-day
// one with its day, a to-do with its subject, a series by the day of the occurrence the reminder
// is for (not its first day), saying that the whole series goes.
TEST_F(ReminderDialog, TheDeleteQuestionNamesTheEntry)
{
    CDataAppointment allDay = Appointment();
    allDay.m_strSubject = "Betriebsausflug";
    allDay.m_pattern.m_nStartTime = 0;
    allDay.m_pattern.m_nEndTime = 1439;
    CDataAppointment series = Appointment();
    series.m_bSeries = TRUE;
    series.m_pattern.m_nType = CDataSerienTermin::weekly;
    series.m_pattern.m_nPatternEnd = Day(2024, 12, 31);
    series.m_nRemindSpan = 15;
    // This is the time of the reminder, not of the appointment: 14:15 plus the lead of 15 minutes
    // is the occurrence at 14:30 on 19 March. The question must show that day and not the
    // pattern's first, 5 March.
    series.m_dtNextOccurrence = COleDateTime(2024, 3, 19, 14, 15, 0);
    const struct {
        CDataAppointment entry;
        const char* pszNamed;
    } cases[] = {
        {Appointment(), "Besprechung Jahresabschluss\\n05.03.2024, 14:30 - 15:45"},
        {allDay, "Betriebsausflug\\n05.03.2024"},
        {Todo(), "Steuererklärung abgeben"},
        {series, "Besprechung Jahresabschluss\\n19.03.2024, 14:30 - 15:45\\n\\n"
                 "Gelöscht wird der ganze Serientermin mit allen seinen Terminen."},
    };
    for (const auto& c : cases) {
        // Open does not delete the previous case's dialog. In the first round the pointer is NULL
        // and nothing happens.
        delete m_pDialog;
        m_pDialog = NULL;
        Open(c.entry);
        m_log.Clear();
        m_log.SetAnswers("IDNO");
        m_frame.m_results.clear();
        Click(IDC_REMINDER_DELETE);
        auto boxes = Boxes();
        ASSERT_EQ(1u, boxes.size()) << c.pszNamed;
        EXPECT_EQ(std::string("Wollen Sie diesen Eintrag wirklich löschen?\\n\\n") + c.pszNamed, boxes[0][2]);
        EXPECT_TRUE(m_frame.m_results.empty()) << "No sends nothing";
    }
}

// Escape, Enter and a Cancel command (as a shutdown that ends the open dialogs sends it) neither
// hide the window nor tell the frame anything: the window lives as long as its map entry.
TEST_F(ReminderDialog, EscapeEnterAndCancelLeaveTheWindowAsItIs)
{
    Open(Appointment());
    m_pDialog->GetDlgItem(IDC_REMINDER_COUNT)->SetFocus();
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        // The key goes the way of MFC's message loop: PreTranslateMessage gets it first, where
        // dialog keys are handled, and only a message it leaves is translated and dispatched.
        MSG msg = {m_pDialog->GetDlgItem(IDC_REMINDER_COUNT)->m_hWnd, WM_KEYDOWN, key, 0};
        if (!m_pDialog->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        oxtest::PumpMessages();
    }
    m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    oxtest::PumpMessages();
    EXPECT_TRUE(::IsWindow(m_pDialog->m_hWnd));
    EXPECT_TRUE(m_pDialog->IsWindowVisible());
    EXPECT_TRUE(m_frame.m_results.empty());
}

TEST_F(ReminderDialog, ReceiverMayDeleteTheWindowInsideTheMessage)
{
    Open(Appointment());
    m_frame.m_react = [&](int) {
        delete m_pDialog;
        m_pDialog = NULL;
    };
    // Kept beforehand, since m_pDialog is NULL once the message has been handled.
    const HWND hWnd = m_pDialog->m_hWnd;
    // The call returns through the dialog's own handler after the object is gone, so that handler
    // must not touch a member once the frame has answered.
    m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hWnd, IDOK));
    oxtest::PumpMessages();
    EXPECT_EQ(nullptr, m_pDialog);
    EXPECT_FALSE(::IsWindow(hWnd));
    ASSERT_EQ(1u, m_frame.m_results.size());
}

// The main frame lets waiting messages through before it handles an answer: a second click of
// "OK" already waiting (a quick double click, Return twice, or an answering component that posts
// its next answer) is no second answer handled inside the first, and the window is deleted once.
TEST_F(ReminderDialog, AClickWaitingWhileTheFirstIsHandledIsNoSecondAnswer)
{
    Open(Appointment());
    int nDeleted = 0;
    m_frame.m_react = [&](int) {
        // Dispatches the clicks already waiting while the first answer is still being handled.
        // Were one of them accepted, this reaction would run again inside itself.
        oxtest::PumpMessages();
        // A nested run could have deleted the dialog already; the check keeps the count in
        // nDeleted true.
        if (m_pDialog != NULL) {
            delete m_pDialog;
            m_pDialog = NULL;
            ++nDeleted;
        }
    };
    const HWND hWnd = m_pDialog->m_hWnd;
    const HWND hOk = ::GetDlgItem(hWnd, IDOK);
    // Three clicks wait in the queue before the fourth is sent directly. Of these four only the
    // sent one may reach the frame.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)hOk));
    m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)hOk);
    oxtest::PumpMessages();
    EXPECT_EQ(1u, m_frame.m_results.size());
    EXPECT_EQ(1, nDeleted);
    EXPECT_FALSE(::IsWindow(hWnd));
}

// A window the receiver keeps (a refused answer) takes the next answer.
TEST_F(ReminderDialog, AKeptWindowTakesTheNextAnswer)
{
    // No reaction is set, so the frame records and the dialog survives. Whatever holds back
    // waiting clicks during an answer must end with that answer, or the second OK would be lost.
    Open(Appointment());
    Click(IDOK);
    Click(IDOK);
    ASSERT_EQ(2u, m_frame.m_results.size());
    EXPECT_TRUE(::IsWindow(m_pDialog->m_hWnd));
}

// The attended box 40071: a real window over the reminder window, photographed from a timer of
// its modal loop and then closed.
HWND g_hReminder = NULL;
// Set to NULL at each timer tick and filled by FindBox. The last value stays after the box has
// closed and tells the test that it was seen.
HWND g_hBox = NULL;

// Looks for a visible captioned window of the thread other than the reminder; FALSE ends the
// enumeration at the first match.
BOOL CALLBACK FindBox(HWND hWnd, LPARAM)
{
    if (hWnd != g_hReminder && ::IsWindowVisible(hWnd) && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION) != 0) {
        g_hBox = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Ticks that come before the box is up return and leave the timer running. Once the box is found
// the timer is stopped first, so there is one picture and one close.
void CALLBACK ShootBox(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    g_hBox = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, 0);
    if (g_hBox == NULL)
        return;
    ::KillTimer(NULL, idEvent);
    // The picture covers the smallest rectangle around both windows, wherever the box stands.
    RECT r, box;
    ::GetWindowRect(g_hReminder, &r);
    ::GetWindowRect(g_hBox, &box);
    ::UnionRect(&r, &r, &box);
    ::RedrawWindow(g_hBox, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC screen = ::GetDC(NULL);
    oxtest::SaveShot(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, kShots, "span_invalid_40071");
    ::ReleaseDC(NULL, screen);
    ::PostMessageA(g_hBox, WM_CLOSE, 0, 0);
}

TEST_F(ReminderDialog, AttendedSpanMessageOverTheWindow)
{
    Open(Appointment());
    g_hReminder = m_pDialog->m_hWnd;
    m_pDialog->SetDlgItemText(IDC_REMINDER_COUNT, "0");
    ::SetEnvironmentVariableA("VLCT11_UNATTENDED", "0");
    // With no window given, SetTimer ignores the id passed in and returns a new one, which is
    // needed to stop it. The box's modal loop dispatches the ticks, so ShootBox runs while the
    // click below is still waiting.
    const UINT_PTR timer = ::SetTimer(NULL, 0, 200, ShootBox);
    // Returns only after ShootBox has closed the box. The environment variable is "0" just around
    // this click and goes back to "1" for the tests that follow.
    Click(IDC_REMINDER_POSTPONE);
    ::KillTimer(NULL, timer);
    ::SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
    EXPECT_NE(nullptr, g_hBox) << "the box was shown as a window";
    EXPECT_TRUE(m_frame.m_results.empty());
    EXPECT_TRUE(::IsWindow(g_hReminder));
}

// Works on the entry alone, without a dialog or frame, so it does not use the fixture.
TEST(ReminderPanel, SeriesShowsItsNextOccurrenceOrItsFirst)
{
    App();
    CDataAppointment entry = Appointment();
    entry.m_bSeries = TRUE;
    entry.m_pattern.m_nType = CDataSerienTermin::daily;
    entry.m_pattern.m_nDailyInterval = 1;
    entry.m_pattern.m_nPatternStart = Day(2024, 3, 5);
    entry.m_nRemindSpan = 30;
    // Reminded at 23:45 on the 9th with 30 minutes lead: the occurrence is on the 10th.
    entry.m_dtNextOccurrence = COleDateTime(2024, 3, 9, 23, 45, 0);
    // 23:45 plus 30 minutes is 00:15 on the next day; taking the day of the reminder itself would
    // give the 9th.
    EXPECT_EQ(Day(2024, 3, 10), GetReminderPanelDay(entry));
    // With the null status there is no time to add the lead to, and the pattern's start day is
    // taken.
    entry.m_dtNextOccurrence.SetStatus(COleDateTime::null);
    EXPECT_EQ(Day(2024, 3, 5), GetReminderPanelDay(entry)) << "without a next occurrence: the first";
    // Checks just the second picture slot, which marks a series; the first is filled as well,
    // because the entry is private.
    EXPECT_NE(std::string::npos, std::string(BuildReminderPanelText(entry)).find("~.b:IDB_REPEAT_I~.l"));
}

} // namespace
