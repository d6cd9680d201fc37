// The recurrence dialog: on a series of the test's own (what it shows when it opens, the duration
// and time rules, the checks of OK and what OK writes), and from the appointment dialog as the data
// controller opens it on a schedule table of the test's own (each kind stored and opened again,
// damaged stored values, a tick whose pattern is cancelled, both dialogs ended at once). The test
// acts from a timer while the dialogs run their modal loops; the controls library's unattended
// mode keeps the dialogs open for it and answers and logs the boxes.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxdisp.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppointmentResource.h"
#include "CAppointmentDialog.h"
#include "CCtDEdit.h"
#include "CDataController.h"
#include "CDialogTestApp.h"
#include "CProgramDialogs.h"
#include "CRecordingTimerLibrary.h"
#include "CRecurrenceDialog.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CTestDataApp.h"
#include "ControllerTestKit.h"
#include "DataTestKit.h"
#include "DialogControllerTest.h"
#include "DialogSteps.h"
#include "DaySerials.h"
#include "OleTestSupport.h"
#include "RecurrenceResource.h"
#include "TestKit.h"
#include "qzcontrols.h"
#include "vlCT11.h"

namespace {

using namespace dialogsteps;
using datatest::Day;

// The fixture's base class gets this name, and WriteSeries puts it on the table and into the
// entry, so a row written past the controller belongs to the same user as the controller.
const char kUser[] = "Anna";
// The blank at the end belongs to the caption: EachKindShowsItsOwnControlsAndCaptions compares the
// window text with it exactly, so trimming it here fails that test.
const char kSeriesCaption[] = "Terminserie ";
// This is also how kSeriesCaption begins, so the two dialogs can be told apart by whole captions,
// not by their first letters.
const char kEntryCaption[] = "Termin";

// The tests call this with two arguments. The qualified name inside is needed: the function here
// hides the one that the using directive brings in, so an unqualified call with three arguments
// would not compile.
std::string Shot(CDialog& d, const std::string& name) { return dialogsteps::Shot(d, "recurrence-dialog", name); }

// The 80 bytes of the pattern as hexadecimal digits (to show a difference).
std::string Image(const CDataSerienTermin& pattern)
{
    // The cast lets a const pattern, such as one in a row from Rows, be passed to ToText. The text
    // is copied into the returned string before strText goes out of scope.
    CString strText;
    const_cast<CDataSerienTermin&>(pattern).ToText(strText, 0);
    return (LPCTSTR)strText;
}

// A test queues its steps with Steps, then makes a call that runs the modal loops (DoModal in
// RunOn, or NewAppointment and EditAppointment of the controller), and checks with ExpectStepsRan
// that the queue was worked off. Rows and WriteSeries go to the table directly, past the
// controller, so they show and set what is really stored.
class RecurrenceDialogTest : public DialogControllerTest {
protected:
    RecurrenceDialogTest() : DialogControllerTest(kUser, &OnTick) {}
    void SetUp() override
    {
        DialogControllerTest::SetUp();
        // A failed ASSERT in the base class only returns from its own SetUp, so this one must stop
        // by itself before it uses the settings.
        if (HasFatalFailure())
            return;
        m_nUnit = m_app.GetSettings()->GetTimeUnitMinutes();
    }
    void TearDown() override
    {
        // The steps hold lambdas that refer to local variables of the test body, which are gone by
        // now. A step left over from a failed test must therefore not stay in the queue for a
        // later tick.
        g_steps.clear();
        DialogControllerTest::TearDown();
    }

    // The steps to run; every dialog of the controls library is kept open for them.
    void Steps(std::vector<Step> steps)
    {
        // Set again for each run, since a test may run its dialogs many times in a loop. The list
        // has four answers; the runs here script one or two dialogs.
        m_log.SetDialogAnswers("KEEP|KEEP|KEEP|KEEP");
        g_steps.assign(steps.begin(), steps.end());
        // The idle count and the time-out flag are shared by all runs, so they start afresh here.
        // Otherwise the waiting of one case would count against the next case of the same test.
        g_nIdleTicks = 0;
        g_bTimedOut = false;
    }
    void ExpectStepsRan()
    {
        // The text after the macro is evaluated only when the check fails, that is when the queue
        // is not empty, so front() is not called on an empty queue.
        EXPECT_TRUE(g_steps.empty()) << g_steps.size() << " steps did not run, the next in \"" << g_steps.front().caption
                                     << "\"";
        // Checked apart from the queue: that the last step was taken does not show that the
        // dialogs also closed in time.
        EXPECT_FALSE(g_bTimedOut);
    }

    // The recurrence dialog alone on the series; its result.
    int RunOn(CDataSerienTermin& series, std::function<void(CDialog&)> action, BOOL bAllDay = FALSE)
    {
        // The step must be queued before DoModal, which returns only after the dialog has closed.
        // The action thus runs inside this call, and its references to the caller's variables are
        // still good.
        Steps({{kSeriesCaption, std::move(action)}});
        // The dialog works on the caller's series through the pointer, so after RunOn the test
        // finds in its own variable what OK wrote, or sees that Cancel left it alone.
        CRecurrenceDialog dialog(&series, bAllDay, NULL);
        const int nResult = (int)dialog.DoModal();
        ExpectStepsRan();
        return nResult;
    }

    // A series of 10.03.2026 from 10:00 to 11:00, ending on 31.03.2026, daily.
    static CDataSerienTermin Series()
    {
        CDataSerienTermin s;
        // Times are minutes since midnight: 600 is 10 * 60 for 10:00, 660 is 11:00, and the last
        // minute of a day is 23 * 60 + 59 = 1439.
        s.m_nStartTime = 600;
        s.m_nEndTime = 660;
        s.m_nPatternStart = Day("2026-03-10");
        s.m_nPatternEnd = Day("2026-03-31");
        // With this flag on, the series ends in ten years and the end date does not count. It is
        // off so that 31.03.2026 is the end in force; tests that want the ten years turn it on
        // again.
        s.m_bDefaultEnd = FALSE;
        s.m_nDailyInterval = 1;
        return s;
    }

    // The rows of the table: record id and record, in record order; the TERMIN texts too.
    std::vector<std::pair<long, CDataAppointment>> Rows(std::vector<std::string>* pTermin = nullptr)
    {
        std::vector<std::pair<long, CDataAppointment>> rows;
        CTerminTable table(m_session.get(), FALSE);
        // A table that cannot be opened gives an empty list and leaves pTermin as it was.
        if (table.OpenMain(m_strPath.c_str(), 0, 0) == DB_OPEN_FAILED)
            return rows;
        // Record order puts the newest row last. EachKindIsStoredAndOpensAgainAsSet relies on it
        // when it takes rows.back() for the entry it has just made.
        table.SetOrder(0);
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        for (table.GoTo(0); !table.IsEof(); table.Skip(1))
            if (row.ReadRecord((long)table.GetRecNo()) == 0) {
                // A new object for each row, so that no value of the row before can show through.
                CDataAppointment a;
                row.GetAppointment(a);
                rows.emplace_back(atol(row.FieldValue("RECORDID")), a);
                // The columns are joined as they stand in the table, without decoding, so a
                // comparison of two texts also finds a change that decodes to the same pattern.
                // The texts are appended, one for each row returned: a caller that reuses its
                // vector must clear it first.
                if (pTermin != nullptr)
                    pTermin->push_back(
                        std::string(row.FieldValue("TERMIN")) + "|" + (LPCTSTR)row.FieldValue("TYPE") + "|" +
                        (LPCTSTR)row.FieldValue("SERIE") + "|" + (LPCTSTR)row.FieldValue("D_FIRST_OC") + "|" +
                        (LPCTSTR)row.FieldValue("D_LAST_OC") + "|" + (LPCTSTR)row.FieldValue("L_DAT"));
            }
        return rows;
    }

    // Writes a series entry "Serie" with the pattern into the table; its record id. pszTermin: a
    // TERMIN text written over the pattern's image.
    long WriteSeries(const CDataSerienTermin& pattern, const char* pszTermin = nullptr)
    {
        CTerminTable table(m_session.get(), FALSE);
        // The user is set before the table is opened, as the table needs it for the record written
        // below.
        table.SetUserName(kUser);
        if (table.OpenMain(m_strPath.c_str(), 0, 0) == DB_OPEN_FAILED)
            return 0;
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        CDataAppointment a;
        a.m_strSubject = "Serie";
        a.m_strUser = kUser;
        a.m_bSeries = TRUE;
        a.m_pattern = pattern;
        row.PutAppointment(a);
        // This must follow PutAppointment, which fills TERMIN from the pattern. The other columns
        // then still come from the sound pattern and only the TERMIN text is replaced.
        if (pszTermin != nullptr)
            row.SetFieldValue("TERMIN", pszTermin);
        EXPECT_EQ(0, row.WriteRecord());
        // The table still stands on the record just written, so its RECORDID is the one of the new
        // entry. The callers use it to open the entry and to find its row again.
        const long nId = atol(table.FieldValue("RECORDID", TRUE));
        // The lock is given up before the controller reads the table again and before a dialog
        // wants to write to the row.
        row.UnlockRecord();
        // The row came into the table without the controller's knowledge. It has to load it before
        // EditAppointment can be asked for the entry by its id.
        m_controller->ReloadAll();
        return nId;
    }

    // The time unit of the settings in minutes, read in SetUp. The dialog puts it between start
    // and end when they would meet, so expected ends are computed from it, for example 600 + 30 =
    // 630.
    int m_nUnit = 30;
};

// ---- opening and the rules of the fields -----------------------------------------------------------

TEST_F(RecurrenceDialogTest, TheDurationShowsWholeHoursAboveAnHourElseMinutes)
{
    // 600 to 720 is 120 minutes, a whole number of hours above one, and shows as 2 hours. Exactly
    // 60 stays in minutes, and so do 45 and 1439, which 60 does not divide. 600 to 1200 is 600
    // minutes and shows as 10 hours.
    const struct {
        int nStart, nEnd;
        const char* pszNumber;
        const char* pszUnit;
    } cases[] = {{600, 720, "2", "Stunde(n)"}, {600, 660, "60", "Minute(n)"}, {600, 645, "45", "Minute(n)"},
                 {0, 1439, "1439", "Minute(n)"}, {600, 1200, "10", "Stunde(n)"}};
    for (const auto& c : cases) {
        CDataSerienTermin s = Series();
        s.m_nStartTime = (short)c.nStart;
        s.m_nEndTime = (short)c.nEnd;
        const CDataSerienTermin before = s;
        EXPECT_EQ(IDCANCEL, RunOn(s, [&](CDialog& d) {
                      EXPECT_EQ(c.pszNumber, Shown(d, IDC_REC_DURATION)) << c.nStart << "-" << c.nEnd;
                      EXPECT_EQ(c.pszUnit, Shown(d, IDC_REC_DURATION_UNIT)) << c.nStart << "-" << c.nEnd;
                      // The end must be the one of the series: filling the duration field when the
                      // dialog opens must not move it, not even for 1439.
                      EXPECT_EQ(c.nEnd, Field(d, IDC_REC_END_TIME).GetTime());
                      Command(d, IDCANCEL);
                  }));
        EXPECT_TRUE(s == before);
    }
}

// A new duration moves the end, never past 23:59; an end not after the start opens as start + unit.
TEST_F(RecurrenceDialogTest, TheDurationMovesTheEndWithinTheDay)
{
    // 1320 + 3 * 60 = 1500 lies past the day and is cut to 1439, and so is 600 + 999 * 60. The
    // other two fit: 600 + 2 * 60 = 720 and 600 + 90 = 690.
    const struct {
        int nStart;
        int nUnitIndex; // 0 minutes, 1 hours
        const char* pszDuration;
        int nEnd;
    } cases[] = {{1320, 1, "3", 1439}, {600, 1, "999", 1439}, {600, 1, "2", 720}, {600, 0, "90", 690}};
    for (const auto& c : cases) {
        CDataSerienTermin s = Series();
        s.m_nStartTime = (short)c.nStart;
        // The end starts 30 minutes after the start, which is none of the expected ends, so a
        // duration that had no effect would be noticed.
        s.m_nEndTime = (short)(c.nStart + 30);
        EXPECT_EQ(IDOK, RunOn(s, [&](CDialog& d) {
                      // The unit is chosen before the number is typed, so that the number is read
                      // in that unit: 2 gives 120 minutes, not 2.
                      Select(d, IDC_REC_DURATION_UNIT, c.nUnitIndex);
                      // The field is emptied first, otherwise the typed digits could join those of
                      // the duration shown on opening.
                      SetText(d, IDC_REC_DURATION, "");
                      Type(d, IDC_REC_DURATION, c.pszDuration);
                      // Looked at before OK, because the end has to follow while the duration is
                      // typed and not just when the dialog stores the series.
                      EXPECT_EQ(c.nEnd, Field(d, IDC_REC_END_TIME).GetTime()) << c.pszDuration;
                      Command(d, IDOK);
                  }));
        EXPECT_EQ(c.nStart, s.m_nStartTime);
        EXPECT_EQ(c.nEnd, s.m_nEndTime) << c.pszDuration;
    }

    CDataSerienTermin s = Series();
    s.m_nEndTime = 600; // the same as the start
    EXPECT_EQ(IDCANCEL, RunOn(s, [&](CDialog& d) {
                  // An end equal to the start would be a duration of 0. With a unit of 30 the
                  // dialog shows 630 as the end and 30 as the duration.
                  EXPECT_EQ(600 + m_nUnit, Field(d, IDC_REC_END_TIME).GetTime());
                  EXPECT_EQ(std::to_string(m_nUnit), Shown(d, IDC_REC_DURATION));
                  Command(d, IDCANCEL);
              }));
}

// The spins and the start's list keep the end after the start.
TEST_F(RecurrenceDialogTest, TheTimeSpinsKeepTheEndAfterTheStart)
{
    CDataSerienTermin s = Series();
    // Start and end lie one and two minutes after midnight, so a few single steps reach both
    // limits: 0 at the bottom and the end just above the start.
    s.m_nStartTime = 1;
    s.m_nEndTime = 2;
    EXPECT_EQ(IDCANCEL, RunOn(s, [&](CDialog& d) {
                  // the start down from 1 gives 0
                  Field(d, IDC_REC_START_TIME).SendMessage(WM_KEYDOWN, VK_DOWN, 0);
                  EXPECT_EQ(0, Field(d, IDC_REC_START_TIME).GetTime());
                  // the start up to the end moves the end
                  Field(d, IDC_REC_START_TIME).SendMessage(WM_KEYDOWN, VK_UP, 0);
                  Field(d, IDC_REC_START_TIME).SendMessage(WM_KEYDOWN, VK_UP, 0);
                  // Two steps up take the start from 0 over 1 to 2, where it meets the end. The
                  // end then moves one unit past the start, to 32 with a unit of 30.
                  EXPECT_EQ(2, Field(d, IDC_REC_START_TIME).GetTime());
                  EXPECT_EQ(2 + m_nUnit, Field(d, IDC_REC_END_TIME).GetTime());
                  // the end down onto the start moves the start, never below 0
                  Field(d, IDC_REC_END_TIME).SetTime(3);
                  // The end was put at 3, one above the start at 2, so one step down makes them
                  // equal. The start would go back by a unit, 2 - 30 = -28, and stops at 0.
                  Field(d, IDC_REC_END_TIME).SendMessage(WM_KEYDOWN, VK_DOWN, 0);
                  EXPECT_EQ(2, Field(d, IDC_REC_END_TIME).GetTime());
                  EXPECT_EQ(0, Field(d, IDC_REC_START_TIME).GetTime());
                  Command(d, IDCANCEL);
              }));
}

// Each refusal names its control; an end before the start is accepted when the series has no end
// or ends in ten years.
TEST_F(RecurrenceDialogTest, OkRefusesWithTheMessageAndFocusOfEachCheck)
{
    // In each case fill makes one change to the series of Series() and OK is pressed. A refusal
    // must leave the dialog open with one box and the focus on the control to correct; the last
    // two cases must be accepted without a box.
    const struct {
        const char* pszWhat;
        std::function<void(CDialog&)> fill;
        UINT nMessage; // 0: accepted
        int nFocus;
    } cases[] = {
        {"weekly without a day", [](CDialog& d) { Press(d, IDC_REC_WEEKLY); }, IDS_REC_NO_WEEKDAY, IDC_REC_MONDAY},
        {"end date before the start",
         [](CDialog& d) {
             Field(d, IDC_REC_END_DATE).SetDate(Day("2026-03-09"));
             Press(d, IDC_REC_END_ON);
         },
         IDS_SERIES_END_BEFORE_START, IDC_REC_END_DATE},
        {"end date on the start",
         [](CDialog& d) {
             // The start day itself is refused too: a series that ends on a date must end later
             // than the day on which it starts.
             Field(d, IDC_REC_END_DATE).SetDate(Day("2026-03-10"));
             Press(d, IDC_REC_END_ON);
         },
         IDS_SERIES_END_BEFORE_START, IDC_REC_END_DATE},
        {"end time typed before the start", [](CDialog& d) { Type(d, IDC_REC_END_TIME, "0900"); }, IDS_END_BEFORE_START,
         IDC_REC_END_TIME},
        {"end date before the start, ten years",
         [](CDialog& d) {
             // The date is set first and the button pressed last, because a changed end date may
             // itself choose the dated end. The ten years must be the choice in force when OK
             // checks the series.
             Field(d, IDC_REC_END_DATE).SetDate(Day("2026-03-09"));
             Press(d, IDC_REC_TEN_YEARS);
         },
         0, 0},
        {"end date before the start, no end",
         [](CDialog& d) {
             Field(d, IDC_REC_END_DATE).SetDate(Day("2026-03-09"));
             Press(d, IDC_REC_NO_END);
         },
         0, 0},
    };
    for (const auto& c : cases) {
        // The boxes of earlier cases must go, since the list is compared as a whole below. The
        // answers that keep the dialog open are set again by RunOn.
        m_log.Clear();
        CDataSerienTermin s = Series();
        const CDataSerienTermin before = s;
        bool bOpenAfterOk = false, bFocus = false;
        const int nResult = RunOn(s, [&](CDialog& d) {
            c.fill(d);
            Command(d, IDOK);
            // EndDialog hides the dialog at once, but the window is destroyed only when the modal
            // loop ends, and this step still runs inside that loop. An accepted OK is therefore
            // known by a window that is gone or hidden.
            bOpenAfterOk = ::IsWindow(d.m_hWnd) && d.IsWindowVisible();
            if (bOpenAfterOk) {
                // The focus has to be read before Cancel, which closes the dialog. The Cancel is
                // needed because DoModal would not return from a dialog that refused OK.
                bFocus = HasFocus(d, c.nFocus);
                if (c.nMessage == IDS_REC_NO_WEEKDAY)
                    Shot(d, "refused-40077");
                Command(d, IDCANCEL);
            }
        });
        if (c.nMessage != 0) {
            EXPECT_EQ(IDCANCEL, nResult) << c.pszWhat;
            EXPECT_TRUE(bFocus) << c.pszWhat;
            EXPECT_EQ(std::vector<std::string>{controllertest::ResourceText(c.nMessage)}, BoxTexts()) << c.pszWhat;
            EXPECT_TRUE(s == before) << c.pszWhat << ": a refused OK changed the series";
        } else {
            EXPECT_EQ(IDOK, nResult) << c.pszWhat;
            EXPECT_TRUE(BoxTexts().empty()) << c.pszWhat;
            // The date is written as it stood in the field although it has no effect here. Ten
            // years and no end leave out the check, not the storing.
            EXPECT_EQ(Day("2026-03-09"), s.m_nPatternEnd) << c.pszWhat;
        }
    }
}

// The day of the month is stored within 1 to 31, whatever is typed.
TEST_F(RecurrenceDialogTest, TheDayOfTheMonthIsStoredWithinOneToThirtyOne)
{
    // "0" and an empty field both give the lowest day 1, 45 is cut to 31, and 31 and 7 lie within
    // the range and stay as they are.
    const struct {
        const char* pszTyped;
        int nStored;
    } cases[] = {{"0", 1}, {"", 1}, {"45", 31}, {"31", 31}, {"7", 7}};
    for (const auto& c : cases) {
        CDataSerienTermin s = Series();
        EXPECT_EQ(IDOK, RunOn(s, [&](CDialog& d) {
                      Press(d, IDC_REC_MONTHLY);
                      SetText(d, IDC_REC_NUMBER, c.pszTyped);
                      Command(d, IDOK);
                  }));
        EXPECT_EQ(CDataSerienTermin::monthly, s.m_nType);
        // Only the kind was pressed. The way by day of the month comes from the defaults in
        // Series(), and the number field means that day.
        EXPECT_TRUE(s.m_bMonthlyByDay);
        EXPECT_EQ(c.nStored, s.m_nDayOfMonth) << "typed \"" << c.pszTyped << "\"";
    }
}

// A date typed into the end field chooses "E&ndet am:"; so does one chosen from its calendar.
TEST_F(RecurrenceDialogTest, AnEndDateTypedOrChosenChoosesEndsOn)
{
    CDataSerienTermin s = Series();
    // The dialog has to open on the ten years, or the change of the choice by typing could not be
    // seen.
    s.m_bDefaultEnd = TRUE;
    EXPECT_EQ(IDOK, RunOn(s, [&](CDialog& d) {
                  EXPECT_EQ("1", Shown(d, IDC_REC_TEN_YEARS));
                  // The two digits replace the day alone. Month and year stay those of 31.03.2026,
                  // which gives 24.03.2026.
                  Type(d, IDC_REC_END_DATE, "24");
                  EXPECT_EQ("1", Shown(d, IDC_REC_END_ON));
                  EXPECT_EQ("0", Shown(d, IDC_REC_TEN_YEARS));
                  Command(d, IDOK);
              }));
    // With both flags off, the stored end date is the one that counts.
    EXPECT_FALSE(s.m_bDefaultEnd);
    EXPECT_FALSE(s.m_bNoEnd);
    EXPECT_EQ(Day("2026-03-24"), s.m_nPatternEnd);
}

// An entry lasting all day: the times and the duration cannot be changed and stay 00:00 to 23:59.
TEST_F(RecurrenceDialogTest, AnAllDayEntryKeepsItsTimesAndDisablesThem)
{
    CDataSerienTermin s = Series();
    // The series brings the times of the whole day with it; the flag passed to the dialog locks
    // the fields. The last argument of RunOn below is that flag.
    s.m_nStartTime = 0;
    s.m_nEndTime = 1439;
    EXPECT_EQ(IDOK, RunOn(
                        s,
                        [&](CDialog& d) {
                            for (int nId : {IDC_REC_START_TIME, IDC_REC_END_TIME, IDC_REC_DURATION, IDC_REC_DURATION_UNIT})
                                EXPECT_FALSE(d.GetDlgItem(nId)->IsWindowEnabled()) << nId;
                            // The start time is disabled and cannot take the focus, so it goes to
                            // the start date when the dialog opens.
                            EXPECT_TRUE(HasFocus(d, IDC_REC_START_DATE));
                            // The kind is changed and stored, so that OK really writes the series
                            // and the unchanged times are not just the effect of an OK that wrote
                            // nothing.
                            Press(d, IDC_REC_WEEKLY);
                            Press(d, IDC_REC_FRIDAY);
                            Command(d, IDOK);
                        },
                        TRUE));
    EXPECT_EQ(0, s.m_nStartTime);
    EXPECT_EQ(1439, s.m_nEndTime);
    // The days are held by index, with Tuesday at 2, Thursday at 4 and Friday at 5. m_nWeekday
    // counts one higher: there Friday is 6.
    EXPECT_TRUE(s.m_bWeekdays[5]);
}

// Switching the kind writes the new kind's fields only: a monthly series made weekly keeps its day
// of month and instance in the image.
TEST_F(RecurrenceDialogTest, ASwitchedKindKeepsTheFieldsOfTheOtherKinds)
{
    CDataSerienTermin s = Series();
    // The helper returns a function that is applied to the series at once. Its numbers are the
    // interval 1, the instance 3 and the weekday 4, which the dialog shows as the third Wednesday.
    controllertest::MonthlyByWeekday(1, 3, 4)(s);
    // The way by weekday does not use the day of the month, so the 15 tests a field that neither
    // the old way nor the new kind needs.
    s.m_nDayOfMonth = 15;
    EXPECT_EQ(IDOK, RunOn(s, [&](CDialog& d) {
                  EXPECT_EQ("1", Shown(d, IDC_REC_MONTHLY));
                  EXPECT_EQ("dritten", Shown(d, IDC_REC_INSTANCE));
                  EXPECT_EQ("Mittwoch", Shown(d, IDC_REC_WEEKDAY));
                  Press(d, IDC_REC_WEEKLY);
                  Press(d, IDC_REC_TUESDAY);
                  Command(d, IDOK);
              }));
    EXPECT_EQ(CDataSerienTermin::weekly, s.m_nType);
    EXPECT_EQ(15, s.m_nDayOfMonth);
    EXPECT_EQ(3, s.m_nInstance);
    EXPECT_EQ(4, s.m_nWeekday);
    EXPECT_FALSE(s.m_bMonthlyByDay);
}

// The help button asks for the dialog's help.
TEST_F(RecurrenceDialogTest, TheHelpButtonAsksForTheDialogsHelp)
{
    CDataSerienTermin s = Series();
    RunOn(s, [&](CDialog& d) {
        Command(d, IDC_REC_HELP);
        Command(d, IDCANCEL);
    });
    // The list must hold this one call and no other: a second request, or one with another command
    // than HELP_CONTEXT, fails.
    EXPECT_EQ((std::vector<std::pair<DWORD_PTR, UINT>>{{142, HELP_CONTEXT}}), m_app.m_helpCalls);
}

// ---- from the appointment dialog, stored and opened again ------------------------------------------

struct KindCase {
    const char* pszName;
    // fills the recurrence dialog (on a new series of 10.03.2026)
    std::function<void(CDialog&)> fill;
    // the pattern stored (on the default pattern of a new entry with its dates and times)
    std::function<void(CDataSerienTermin&)> expected;
    // what the reopened dialog shows: control and text ("1"/"0" for buttons)
    std::vector<std::pair<int, std::string>> shown;
};

// Each case makes two runs. The first creates an entry through both dialogs and compares the
// stored pattern with one built by hand; the second opens that entry again, compares the controls
// and cancels. The rows of earlier cases stay in the table, so a new row is counted against the
// number before.
TEST_F(RecurrenceDialogTest, EachKindIsStoredAndOpensAgainAsSet)
{
    const long nTuesday = Day("2026-03-10");
    // 28 days after 10.03.2026, so again a Tuesday.
    const long nFourWeeksOn = Day("2026-04-07");
    const KindCase cases[] = {
        {"daily every 3 days",
         [](CDialog& d) {
             Press(d, IDC_REC_DAILY);
             SetText(d, IDC_REC_NUMBER, "3");
         },
         [](CDataSerienTermin& p) { p.m_nDailyInterval = 3; },
         {{IDC_REC_DAILY, "1"}, {IDC_REC_NUMBER, "3"}, {IDC_REC_FIRST_WAY, "1"}, {IDC_REC_TEN_YEARS, "1"}}},
        {"daily every working day",
         [](CDialog& d) {
             Press(d, IDC_REC_DAILY);
             Press(d, IDC_REC_SECOND_WAY);
         },
         [](CDataSerienTermin& p) {
             // Working days are a flag beside the daily interval, which is stored as 1 and not as
             // 0 or empty.
             p.m_nDailyInterval = 1;
             p.m_bEveryWorkday = TRUE;
         },
         {{IDC_REC_DAILY, "1"}, {IDC_REC_SECOND_WAY, "1"}, {IDC_REC_FIRST_WAY, "0"}}},
        {"weekly",
         [=](CDialog& d) {
             Press(d, IDC_REC_WEEKLY);
             Press(d, IDC_REC_TUESDAY);
             Press(d, IDC_REC_THURSDAY);
             Press(d, IDC_REC_END_ON);
             Field(d, IDC_REC_END_DATE).SetDate(nFourWeeksOn);
         },
         [=](CDataSerienTermin& p) {
             p.m_nType = CDataSerienTermin::weekly;
             p.m_nWeeklyInterval = 1;
             // The other days must stay off, and the reopened dialog is asked for Monday to show
             // it. A new weekly pattern has no day chosen, which is why OK refuses it until one is
             // pressed.
             p.m_bWeekdays[2] = p.m_bWeekdays[4] = TRUE;
             p.m_bDefaultEnd = FALSE;
             p.m_nPatternEnd = nFourWeeksOn;
         },
         {{IDC_REC_WEEKLY, "1"},
          {IDC_REC_NUMBER, "1"},
          {IDC_REC_TUESDAY, "1"},
          {IDC_REC_THURSDAY, "1"},
          {IDC_REC_MONDAY, "0"},
          {IDC_REC_END_ON, "1"},
          {IDC_REC_END_DATE, "07.04.2026"}}},
        {"monthly on the 15th every 2 months",
         [](CDialog& d) {
             Press(d, IDC_REC_MONTHLY);
             SetText(d, IDC_REC_NUMBER, "15");
             SetText(d, IDC_REC_MONTH_INTERVAL, "2");
         },
         [](CDataSerienTermin& p) {
             p.m_nType = CDataSerienTermin::monthly;
             p.m_nDayOfMonth = 15;
             p.m_nMonthlyInterval = 2;
         },
         {{IDC_REC_MONTHLY, "1"}, {IDC_REC_FIRST_WAY, "1"}, {IDC_REC_NUMBER, "15"}, {IDC_REC_MONTH_INTERVAL, "2"}}},
        {"monthly on the last Friday every 2 months",
         [](CDialog& d) {
             Press(d, IDC_REC_MONTHLY);
             Press(d, IDC_REC_SECOND_WAY);
             // The lists count from 0 and the fields do not. Entry 4 of the instances is stored as
             // 5, the last one, and entry 4 of the weekdays as 6 for Friday, since Monday is entry
             // 0 and stored as 2.
             Select(d, IDC_REC_INSTANCE, 4);
             Select(d, IDC_REC_WEEKDAY, 4);
             SetText(d, IDC_REC_INSTANCE_INTERVAL, "2");
             Press(d, IDC_REC_NO_END);
         },
         [](CDataSerienTermin& p) {
             p.m_nType = CDataSerienTermin::monthly;
             p.m_bMonthlyByDay = FALSE;
             p.m_nInstance = 5;
             p.m_nWeekday = 6;
             p.m_nMonthlyInterval = 2;
             // The three choices of the end are held in two flags. No end needs the first one on
             // and the default end off; both off means the end date.
             p.m_bNoEnd = TRUE;
             p.m_bDefaultEnd = FALSE;
         },
         {{IDC_REC_SECOND_WAY, "1"},
          {IDC_REC_INSTANCE, "letzten"},
          {IDC_REC_WEEKDAY, "Freitag"},
          {IDC_REC_INSTANCE_INTERVAL, "2"},
          {IDC_REC_NO_END, "1"}}},
        {"yearly on 29 February",
         [](CDialog& d) {
             Press(d, IDC_REC_YEARLY);
             SetText(d, IDC_REC_NUMBER, "29");
             // Entry 1 of the list is February, stored as month 2. The day 29 is taken as typed,
             // although it does not exist in February of most years.
             Select(d, IDC_REC_MONTH, 1);
         },
         [](CDataSerienTermin& p) {
             p.m_nType = CDataSerienTermin::yearly;
             p.m_nDayOfMonth = 29;
             p.m_nMonth = 2;
         },
         {{IDC_REC_YEARLY, "1"}, {IDC_REC_FIRST_WAY, "1"}, {IDC_REC_NUMBER, "29"}, {IDC_REC_MONTH, "Februar"}}},
        {"yearly on the first Monday in September",
         [](CDialog& d) {
             Press(d, IDC_REC_YEARLY);
             Press(d, IDC_REC_SECOND_WAY);
             Select(d, IDC_REC_INSTANCE, 0);
             Select(d, IDC_REC_WEEKDAY, 0);
             Select(d, IDC_REC_INSTANCE_MONTH, 8);
         },
         [](CDataSerienTermin& p) {
             p.m_nType = CDataSerienTermin::yearly;
             p.m_bYearlyByDate = FALSE;
             p.m_nInstance = 1;
             p.m_nWeekday = 2;
             p.m_nMonth = 9;
         },
         {{IDC_REC_SECOND_WAY, "1"},
          {IDC_REC_INSTANCE, "ersten"},
          {IDC_REC_WEEKDAY, "Montag"},
          {IDC_REC_INSTANCE_MONTH, "September"},
          {IDC_REC_IN_LABEL, "im"}}},
    };
    // Names for the pictures, in the order of the four radio buttons. The index is the button's
    // distance from IDC_REC_DAILY, so the control numbers must follow each other in this order.
    const char* const kinds[] = {"daily", "weekly", "monthly", "yearly"};
    for (const KindCase& c : cases) {
        // New entry, "Serientermin" ticked, the pattern chosen, OK, OK.
        const size_t nRowsBefore = Rows().size();
        Steps({{kEntryCaption,
                [](CDialog& d) {
                    SetText(d, IDC_APPT_SUBJECT, "Teamsitzung");
                    // The end is set before the tick, so that it is already 11:00 when the
                    // recurrence dialog takes over the times of the entry.
                    Field(d, IDC_APPT_END).SetTime(660);
                    // The press opens the recurrence dialog and comes back only after that has
                    // closed. The second step runs during this call, from the timer in the inner
                    // modal loop, and the OK below follows it.
                    Press(d, IDC_APPT_SERIES);
                    Command(d, IDOK);
                }},
               {kSeriesCaption, [&](CDialog& d) {
                    EXPECT_EQ("10.03.2026", Shown(d, IDC_REC_START_DATE));
                    EXPECT_EQ("10:00", Shown(d, IDC_REC_START_TIME));
                    EXPECT_EQ("11:00", Shown(d, IDC_REC_END_TIME));
                    c.fill(d);
                    const int nKind = d.GetCheckedRadioButton(IDC_REC_DAILY, IDC_REC_YEARLY) - IDC_REC_DAILY;
                    // With no button checked GetCheckedRadioButton gives 0 and the difference is
                    // negative, so the index must be tested. The number of the case keeps the
                    // pictures of one kind apart, as in daily-0 and daily-1.
                    if (nKind >= 0 && nKind < 4)
                        Shot(d, std::string(kinds[nKind]) + "-" + std::to_string(&c - cases));
                    Command(d, IDOK);
                }}});
        EXPECT_TRUE(m_controller->NewAppointment(nTuesday, 600)) << c.pszName;
        ExpectStepsRan();
        std::vector<std::string> termin;
        auto rows = Rows(&termin);
        // Must stop the test here, because the lines below take the last row for the new entry,
        // and without it that would be a row of an earlier case or none.
        ASSERT_EQ(nRowsBefore + 1, rows.size()) << c.pszName;
        const long nId = rows.back().first;
        const CDataAppointment& a = rows.back().second;
        CDataSerienTermin expected;
        expected.m_nStartTime = 600;
        expected.m_nEndTime = 660;
        // A new pattern starts with the entry's date as both start and end. For the ten years the
        // end date keeps this value; the weekly case sets another one.
        expected.m_nPatternStart = expected.m_nPatternEnd = nTuesday;
        c.expected(expected);
        EXPECT_TRUE(a.m_bSeries) << c.pszName;
        // The images are compared instead of the objects: a difference in a field the case did not
        // mention is found as well, and the failure prints the digits.
        EXPECT_EQ(Image(expected), Image(a.m_pattern)) << c.pszName;

        // Opened again: "Serientyp..." shows the pattern; Cancel there and in the entry changes nothing.
        const std::string strRowBefore = termin.back();
        Steps({{kEntryCaption,
                [](CDialog& d) {
                    Command(d, IDC_APPT_SERIES_TYPE);
                    Command(d, IDCANCEL);
                }},
               {kSeriesCaption, [&](CDialog& d) {
                    for (const auto& shown : c.shown)
                        EXPECT_EQ(shown.second, Shown(d, shown.first)) << c.pszName << ": control " << shown.first;
                    Command(d, IDCANCEL);
                }}});
        // The result is 1 although both dialogs were cancelled, so it does not tell whether
        // something was written. That is shown by the unchanged row below.
        EXPECT_EQ(1, m_controller->EditAppointment(controllertest::IdText(nId).c_str())) << c.pszName;
        ExpectStepsRan();
        // Rows appends to the vector, so the texts of the first reading are removed.
        termin.clear();
        Rows(&termin);
        EXPECT_EQ(strRowBefore, termin.back()) << c.pszName;
    }
    EXPECT_TRUE(BoxTexts().empty());
}

// The kind's controls are the only ones shown, with the kind's captions.
TEST_F(RecurrenceDialogTest, EachKindShowsItsOwnControlsAndCaptions)
{
    const struct {
        int nKind;
        std::vector<int> shown;
        std::vector<std::pair<int, std::string>> captions;
    } cases[] = {
        {IDC_REC_DAILY,
         {IDC_REC_NUMBER, IDC_REC_NUMBER_LABEL, IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY},
         {{IDC_REC_NUMBER_LABEL, "Tag(e)"}, {IDC_REC_FIRST_WAY, "Al&le"}, {IDC_REC_SECOND_WAY, "Jeden &Arbeitstag"}}},
        {IDC_REC_WEEKLY,
         {IDC_REC_NUMBER, IDC_REC_NUMBER_LABEL, IDC_REC_EVERY_LABEL, IDC_REC_MONDAY, IDC_REC_TUESDAY, IDC_REC_WEDNESDAY,
          IDC_REC_THURSDAY, IDC_REC_FRIDAY, IDC_REC_SATURDAY, IDC_REC_SUNDAY},
         {{IDC_REC_EVERY_LABEL, "Jede/Alle"}, {IDC_REC_NUMBER_LABEL, "Woche(n) am"}}},
        {IDC_REC_MONTHLY,
         {IDC_REC_NUMBER, IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY, IDC_REC_MONTH_INTERVAL, IDC_REC_NUMBER_LABEL,
          IDC_REC_MONTHS_LABEL, IDC_REC_INSTANCE, IDC_REC_WEEKDAY, IDC_REC_IN_LABEL, IDC_REC_INSTANCE_INTERVAL,
          IDC_REC_INSTANCE_MONTHS_LABEL},
         {{IDC_REC_FIRST_WAY, "&Am"}, {IDC_REC_SECOND_WAY, "A&m"}, {IDC_REC_NUMBER_LABEL, ". Tag jedes"},
          {IDC_REC_MONTHS_LABEL, ". Monats"}, {IDC_REC_IN_LABEL, "jedes"}, {IDC_REC_INSTANCE_MONTHS_LABEL, ".Monats"}}},
        {IDC_REC_YEARLY,
         {IDC_REC_NUMBER, IDC_REC_MONTH, IDC_REC_NUMBER_LABEL, IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY, IDC_REC_INSTANCE,
          IDC_REC_WEEKDAY, IDC_REC_IN_LABEL, IDC_REC_INSTANCE_MONTH},
         {{IDC_REC_FIRST_WAY, "&Jeden"}, {IDC_REC_SECOND_WAY, "A&m"}, {IDC_REC_NUMBER_LABEL, "."},
          {IDC_REC_IN_LABEL, "im"}}},
    };
    // The controls that come and go with the kind. What is listed here and not in the shown list
    // of a case must be hidden, so a new control of this group has to be added here to be tested
    // at all.
    const int pattern[] = {IDC_REC_EVERY_LABEL, IDC_REC_NUMBER, IDC_REC_MONTH, IDC_REC_NUMBER_LABEL,
                           IDC_REC_MONTH_INTERVAL, IDC_REC_MONTHS_LABEL, IDC_REC_MONDAY, IDC_REC_TUESDAY,
                           IDC_REC_WEDNESDAY, IDC_REC_THURSDAY, IDC_REC_FRIDAY, IDC_REC_SATURDAY, IDC_REC_SUNDAY,
                           IDC_REC_INSTANCE_MONTHS_LABEL, IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY, IDC_REC_INSTANCE,
                           IDC_REC_WEEKDAY, IDC_REC_IN_LABEL, IDC_REC_INSTANCE_INTERVAL, IDC_REC_INSTANCE_MONTH};
    CDataSerienTermin s = Series();
    RunOn(s, [&](CDialog& d) {
        char szCaption[32] = "";
        ::GetWindowTextA(d.m_hWnd, szCaption, sizeof szCaption);
        EXPECT_STREQ(kSeriesCaption, szCaption);
        CRect client;
        d.GetClientRect(client);
        // 340 x 200 dialog units
        CRect units(0, 0, 340, 200);
        // MapDialogRect converts with the font of this dialog, so the expected size in pixels
        // holds for different fonts and screen settings.
        d.MapDialogRect(units);
        EXPECT_EQ(units.Size(), client.Size());
        for (const auto& c : cases) {
            // The kinds are switched within one open dialog. Each press thus has to hide the
            // controls and change the captions the kind before had left, not just set up a fresh
            // window.
            Press(d, c.nKind);
            for (int nId : pattern) {
                const bool bExpected = std::find(c.shown.begin(), c.shown.end(), nId) != c.shown.end();
                EXPECT_EQ(bExpected, IsShown(d, nId)) << "kind " << c.nKind << " control " << nId;
            }
            for (const auto& caption : c.captions)
                EXPECT_EQ(caption.second, Caption(d, caption.first)) << "kind " << c.nKind;
            // the second way's radio (where shown): 1038's height, twice its width when daily,
            // else its width
            if (c.nKind != IDC_REC_WEEKLY) {
                CRect first, second;
                d.GetDlgItem(IDC_REC_FIRST_WAY)->GetWindowRect(first);
                d.GetDlgItem(IDC_REC_SECOND_WAY)->GetWindowRect(second);
                EXPECT_EQ(first.Height(), second.Height());
                EXPECT_EQ(first.Width() * (c.nKind == IDC_REC_DAILY ? 2 : 1), second.Width()) << "kind " << c.nKind;
            }
        }
        Command(d, IDCANCEL);
    });
}

// ---- damaged stored values -------------------------------------------------------------------------

// Stored values outside their ranges open corrected and OK stores the corrected values; nothing
// reaches the table as the data of an empty list selection.
TEST_F(RecurrenceDialogTest, StoredValuesOutsideTheirRangesOpenCorrected)
{
    // Number fields are moved to the nearest limit: day 99 becomes 31, interval 0 becomes 1. Lists
    // fall back to their first entry instead: instance 9 becomes the first, month 13 becomes
    // January and not December, weekdays 0 and 8 become Monday.
    const struct {
        const char* pszName;
        std::function<void(CDataSerienTermin&)> damage;
        std::vector<std::pair<int, std::string>> shown;
        std::function<void(const CDataSerienTermin&)> check;
    } cases[] = {
        {"daily interval 0", controllertest::Daily(0), {{IDC_REC_NUMBER, "1"}},
         [](const CDataSerienTermin& p) { EXPECT_EQ(1, p.m_nDailyInterval); }},
        {"weekly interval 0", controllertest::Weekly(0, "0100000"), {{IDC_REC_NUMBER, "1"}},
         [](const CDataSerienTermin& p) { EXPECT_EQ(1, p.m_nWeeklyInterval); }},
        {"monthly day 99, interval 0", controllertest::MonthlyByDay(0, 99),
         {{IDC_REC_NUMBER, "31"}, {IDC_REC_MONTH_INTERVAL, "1"}},
         [](const CDataSerienTermin& p) {
             EXPECT_EQ(31, p.m_nDayOfMonth);
             EXPECT_EQ(1, p.m_nMonthlyInterval);
         }},
        {"monthly instance 9, weekday 0", controllertest::MonthlyByWeekday(0, 9, 0),
         {{IDC_REC_INSTANCE, "ersten"}, {IDC_REC_WEEKDAY, "Montag"}, {IDC_REC_INSTANCE_INTERVAL, "1"}},
         [](const CDataSerienTermin& p) {
             EXPECT_EQ(1, p.m_nInstance);
             EXPECT_EQ(2, p.m_nWeekday);
             EXPECT_EQ(1, p.m_nMonthlyInterval);
         }},
        {"yearly month 13, day 99", controllertest::YearlyByDate(13, 99),
         {{IDC_REC_MONTH, "Januar"}, {IDC_REC_NUMBER, "31"}},
         [](const CDataSerienTermin& p) {
             EXPECT_EQ(1, p.m_nMonth);
             EXPECT_EQ(31, p.m_nDayOfMonth);
         }},
        {"yearly month 0, weekday 8", controllertest::YearlyByWeekday(0, 2, 8),
         {{IDC_REC_INSTANCE_MONTH, "Januar"}, {IDC_REC_WEEKDAY, "Montag"}, {IDC_REC_INSTANCE, "zweiten"}},
         [](const CDataSerienTermin& p) {
             EXPECT_EQ(1, p.m_nMonth);
             EXPECT_EQ(2, p.m_nWeekday);
             // The instance 2 was within its range. It must survive the correction of the month
             // and the weekday beside it.
             EXPECT_EQ(2, p.m_nInstance);
         }},
    };
    for (const auto& c : cases) {
        CDataSerienTermin pattern = Series();
        pattern.m_bDefaultEnd = TRUE;
        // The damage comes last, after the other fields are set, and the pattern goes to the table
        // through WriteSeries, so no dialog can correct it on the way.
        c.damage(pattern);
        const long nId = WriteSeries(pattern);
        ASSERT_NE(0, nId);
        Steps({{kEntryCaption,
                [](CDialog& d) {
                    // Both dialogs end with OK. The inner one hands the corrected pattern to the
                    // entry, and the OK of the entry brings it into the table.
                    Command(d, IDC_APPT_SERIES_TYPE);
                    Command(d, IDOK);
                }},
               {kSeriesCaption, [&](CDialog& d) {
                    for (const auto& shown : c.shown)
                        EXPECT_EQ(shown.second, Shown(d, shown.first)) << c.pszName << ": control " << shown.first;
                    Command(d, IDOK);
                }}});
        EXPECT_EQ(1, m_controller->EditAppointment(controllertest::IdText(nId).c_str())) << c.pszName;
        ExpectStepsRan();
        // The table grows with each case, so the row is looked up by its id.
        for (const auto& row : Rows())
            if (row.first == nId) {
                SCOPED_TRACE(c.pszName);
                c.check(row.second.m_pattern);
            }
    }
    EXPECT_TRUE(BoxTexts().empty());
}

// A TERMIN that does not decode opens on the defaults; Cancel writes nothing.
TEST_F(RecurrenceDialogTest, ATerminThatDoesNotDecodeOpensOnTheDefaults)
{
    // The text is far shorter than the image of a whole pattern. It replaces TERMIN alone; the row
    // is still marked as a series, so the series type button can open the dialog.
    const long nId = WriteSeries(Series(), "0100580270");
    ASSERT_NE(0, nId);
    std::vector<std::string> before, after;
    Rows(&before);
    Steps({{kEntryCaption,
            [](CDialog& d) {
                Command(d, IDC_APPT_SERIES_TYPE);
                Command(d, IDCANCEL);
            }},
           {kSeriesCaption, [&](CDialog& d) {
                // These are the values of a newly constructed pattern: daily with interval 1, the
                // first way, ending in ten years. The series written had a dated end, so none of
                // its choice of end is shown.
                EXPECT_EQ("1", Shown(d, IDC_REC_DAILY));
                EXPECT_EQ("1", Shown(d, IDC_REC_NUMBER));
                EXPECT_EQ("1", Shown(d, IDC_REC_TEN_YEARS));
                EXPECT_EQ("1", Shown(d, IDC_REC_FIRST_WAY));
                Command(d, IDCANCEL);
            }}});
    EXPECT_EQ(1, m_controller->EditAppointment(controllertest::IdText(nId).c_str()));
    ExpectStepsRan();
    Rows(&after);
    // The texts hold TERMIN as it stands in the table. Looking at the entry and cancelling must
    // leave even the damaged text as it was and not put a default pattern in its place.
    EXPECT_EQ(before, after);
    CDataAppointment a;
    for (const auto& row : Rows())
        if (row.first == nId)
            a = row.second;
    EXPECT_TRUE(a.m_pattern == CDataSerienTermin()) << Image(a.m_pattern);
}

// ---- the series tick and the ends of both dialogs --------------------------------------------------

// A tick in "Serientermin" whose pattern is cancelled leaves the entry single.
TEST_F(RecurrenceDialogTest, ATickWhosePatternIsCancelledLeavesTheEntrySingle)
{
    // Both start as true, the opposite of what is expected, so a step that never ran cannot pass
    // for a tick taken back.
    bool bTickAfter = true, bTypeEnabled = true;
    Steps({{kEntryCaption,
            [&](CDialog& d) {
                SetText(d, IDC_APPT_SUBJECT, "Teamsitzung");
                Field(d, IDC_APPT_END).SetTime(660);
                Press(d, IDC_APPT_SERIES);
                // Read after Press has returned, and so after the recurrence dialog was cancelled.
                // The tick must be gone and the series type button disabled before OK stores the
                // entry.
                bTickAfter = d.IsDlgButtonChecked(IDC_APPT_SERIES) == BST_CHECKED;
                bTypeEnabled = d.GetDlgItem(IDC_APPT_SERIES_TYPE)->IsWindowEnabled() != FALSE;
                Command(d, IDOK);
            }},
           {kSeriesCaption, [](CDialog& d) { Command(d, IDCANCEL); }}});
    EXPECT_TRUE(m_controller->NewAppointment(Day("2026-03-10"), 600));
    ExpectStepsRan();
    EXPECT_FALSE(bTickAfter);
    EXPECT_FALSE(bTypeEnabled);
    std::vector<std::string> termin;
    auto rows = Rows(&termin);
    ASSERT_EQ(1u, rows.size());
    EXPECT_FALSE(rows[0].second.m_bSeries);
    // For a single entry the pattern holds its one day as both start and end.
    EXPECT_EQ(rows[0].second.m_pattern.m_nPatternStart, rows[0].second.m_pattern.m_nPatternEnd);
    // In the joined text the type stands before SERIE, so this finds the type AF followed by an
    // empty SERIE column.
    EXPECT_NE(std::string::npos, termin[0].find("|AF||")) << termin[0];
}

// The series buttons take only the series from the recurrence dialog: the ticks "Privat" and
// "Erinnerung", the subject and the place the user changed before keep what the user entered, on
// the screen and in the stored row (a new entry ticked as a series, an existing series' "Serientyp").
TEST_F(RecurrenceDialogTest, TheSeriesButtonsKeepTheUsersTicks)
{
    const long nSeries = WriteSeries(Series());
    // The steps are only queued here and run later, inside the controller's call, after this
    // lambda has returned. nButton is its own parameter and is therefore copied into the step; the
    // other three refer to variables of the loop below, which live until the dialogs have closed.
    auto steps = [&](int nButton, BOOL& bPrivate, BOOL& bRemind, std::string& subject) {
        Steps({{kEntryCaption,
                [&, nButton](CDialog& d) {
                    SetText(d, IDC_APPT_SUBJECT, "Jour fixe");
                    SetText(d, IDC_APPT_PLACE, "Raum 2");
                    // both ticks turned from what the dialog opened with
                    bPrivate = d.IsDlgButtonChecked(IDC_APPT_PRIVATE) != BST_CHECKED;
                    bRemind = d.IsDlgButtonChecked(IDC_APPT_REMIND) != BST_CHECKED;
                    // The expected values were taken as the opposite of the ticks found on
                    // opening, so the test does not depend on what a new entry or the stored
                    // series starts with.
                    Press(d, IDC_APPT_PRIVATE);
                    Press(d, IDC_APPT_REMIND);
                    if (nButton == IDC_APPT_SERIES)
                        Press(d, nButton);
                    else
                        Command(d, nButton);
                    // By now the recurrence dialog has closed with OK. If its result refilled the
                    // whole entry and not just the series, these ticks would be back at their
                    // first state.
                    EXPECT_EQ(bPrivate, d.IsDlgButtonChecked(IDC_APPT_PRIVATE) == BST_CHECKED) << "Privat shown";
                    EXPECT_EQ(bRemind, d.IsDlgButtonChecked(IDC_APPT_REMIND) == BST_CHECKED) << "Erinnerung shown";
                    CString strSubject;
                    d.GetDlgItemText(IDC_APPT_SUBJECT, strSubject);
                    subject = (LPCTSTR)strSubject;
                    Command(d, IDOK);
                }},
               {kSeriesCaption, [](CDialog& d) { Command(d, IDOK); }}});
    };
    for (int nButton : {IDC_APPT_SERIES, IDC_APPT_SERIES_TYPE}) {
        SCOPED_TRACE(nButton == IDC_APPT_SERIES ? "the tick of a new entry" : "Serientyp of a series");
        BOOL bPrivate = FALSE, bRemind = FALSE;
        std::string subject;
        steps(nButton, bPrivate, bRemind, subject);
        // A new entry has no id known beforehand. Its row is the one whose id is not in this set;
        // the existing series is found by nSeries.
        std::set<long> before;
        for (const auto& row : Rows())
            before.insert(row.first);
        if (nButton == IDC_APPT_SERIES)
            EXPECT_TRUE(m_controller->NewAppointment(Day("2026-03-10"), 600));
        else
            EXPECT_EQ(1, m_controller->EditAppointment(controllertest::IdText(nSeries).c_str()));
        ExpectStepsRan();
        EXPECT_EQ("Jour fixe", subject) << "the subject on the screen";
        CDataAppointment stored;
        bool bFound = false;
        for (const auto& row : Rows())
            if (nButton == IDC_APPT_SERIES ? !before.count(row.first) : row.first == nSeries) {
                stored = row.second;
                bFound = true;
            }
        ASSERT_TRUE(bFound);
        EXPECT_TRUE(stored.m_bSeries);
        EXPECT_EQ(bPrivate, stored.m_bPrivate) << "Privat stored";
        EXPECT_EQ(bRemind, stored.m_bRemind) << "Erinnerung stored";
        EXPECT_EQ("Jour fixe", std::string(stored.m_strSubject));
        EXPECT_EQ("Raum 2", std::string(stored.m_strPlace));
    }
}

// Both dialogs ended at once (as the administrator's shutdown ends the open dialogs): nothing is
// stored, and an existing series keeps its row.
TEST_F(RecurrenceDialogTest, BothDialogsEndedAtOnceStoreNothing)
{
    CDataSerienTermin pattern = Series();
    controllertest::Weekly(1, "0010100")(pattern);
    const long nId = WriteSeries(pattern);
    std::vector<std::string> before, after;
    Rows(&before);
    // Opening the recurrence dialog is the last thing this step does. CancelAll has ended the
    // entry as well when the command comes back, so nothing may use d after it.
    Steps({{kEntryCaption, [](CDialog& d) { Command(d, IDC_APPT_SERIES_TYPE); }},
           {kSeriesCaption, [](CDialog& d) {
                // A change is made first, so there is something in the recurrence dialog that must
                // be lost.
                Press(d, IDC_REC_MONTHLY);
                CancelAll();
            }}});
    EXPECT_EQ(1, m_controller->EditAppointment(controllertest::IdText(nId).c_str()));
    ExpectStepsRan();
    Rows(&after);
    EXPECT_EQ(before, after);

    Steps({{kEntryCaption,
            [](CDialog& d) {
                SetText(d, IDC_APPT_SUBJECT, "Neu");
                Press(d, IDC_APPT_SERIES);
            }},
           {kSeriesCaption, [](CDialog&) { CancelAll(); }}});
    // A new entry that was ended reports FALSE, while EditAppointment above gives 1 in the same
    // situation.
    EXPECT_FALSE(m_controller->NewAppointment(Day("2026-03-10"), 600));
    ExpectStepsRan();
    after.clear();
    Rows(&after);
    // Compared with the rows from before both runs: the series is unchanged and the new entry has
    // added no row.
    EXPECT_EQ(before, after);
    // Both runs must also have signed off their dialogs; the count returns to 0 even when they are
    // ended from inside a step.
    EXPECT_EQ(0, m_app.m_countingDocument.m_nOpenDialogs);
}

// A series whose end is not after its start, refused by the entry's OK, opens the recurrence
// dialog again; the pattern chosen there is stored.
TEST_F(RecurrenceDialogTest, TheEntrysOkReopensTheRecurrenceDialogForAnEndBeforeTheStart)
{
    CDataSerienTermin pattern = Series();
    // The end date counts because Series() turns the default end off, and an end on the start day
    // is not late enough.
    pattern.m_nPatternEnd = pattern.m_nPatternStart;
    const long nId = WriteSeries(pattern);
    Steps({{kEntryCaption, [](CDialog& d) {
                // This OK shows the refusal and opens the recurrence dialog, whose step runs
                // before the command returns. Whether the entry is then closed or still open is
                // tested below, and an open one gets a second OK.
                Command(d, IDOK);
                if (::IsWindow(d.m_hWnd) && d.IsWindowVisible())
                    Command(d, IDOK);
            }},
           {kSeriesCaption, [](CDialog& d) {
                EXPECT_EQ("1", Shown(d, IDC_REC_END_ON));
                // Without an end the date is not checked any more, so the pattern passes although
                // its end date was not corrected.
                Press(d, IDC_REC_NO_END);
                Command(d, IDOK);
            }}});
    EXPECT_EQ(1, m_controller->EditAppointment(controllertest::IdText(nId).c_str()));
    ExpectStepsRan();
    // Exactly one box: the OK after the correction must not refuse the series a second time.
    EXPECT_EQ(std::vector<std::string>{controllertest::ResourceText(IDS_SERIES_END_BEFORE_START)}, BoxTexts());
    for (const auto& row : Rows())
        if (row.first == nId)
            EXPECT_TRUE(row.second.m_pattern.m_bNoEnd);
}

} // namespace
