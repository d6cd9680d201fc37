// The date or time field (qzdedit.dll) in dialogs of the class library: its members through
// the dispatch driver, its state from the template, its events through the sink map, and what
// a user's typing, arrows and clicks do.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <commctrl.h>

#include "OleTestSupport.h"
#include "QzTestSupport.h"
#include "TestKit.h"

using namespace qztest;
using afxtest::Var;

namespace {

// Drives date and time fields inside a real dialog and checks their value, their text and the
// events they raise. The fixture makes a dialog for each test and destroys it before asking the
// DLL whether it can unload, so a leaked reference fails the test that leaked it. Members are
// reached through the control's CWnd, or by raw dispatch calls where the HRESULT is to be
// compared. Input goes to points worked out from the font and the client rectangle.
// m_host.m_events collects the events of all fields in order, so a test compares the whole list or
// clears it first.
const long k07012008 = 39452;
// Dates are day numbers with 01.01.1900 as 0, two less than an OLE DATE of the same day. The years
// 1900 to 2007 have 39446 days, so 07.01.2008 is 39446 + 6 = 39452 and 24.12.2008 is 39446 + 358 =
// 39804.
const long k24122008 = 39804;

class QzDEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ServeClasses()); }
    static void TearDownTestSuite() { RevokeClasses(); }
    void SetUp() override
    {
        // The assertions here are fatal: when one fails, the test body is skipped and does not run
        // into null pointers.
        ASSERT_TRUE(m_host.Make());
        m_pDate = m_host.Control(IDC_QZ_DATE);
        m_pTime = m_host.Control(IDC_QZ_TIME);
        ASSERT_NE(nullptr, m_pDate);
        ASSERT_NE(nullptr, m_pTime);
        // A window alone is not enough: the template must have produced an OLE control behind it,
        // because Dispatch() uses this pointer unchecked.
        ASSERT_NE(nullptr, m_pDate->GetControlUnknown());
    }
    void TearDown() override
    {
        // The order matters: the dialog lets go of its controls first, pending messages and
        // temporary CWnd wrappers go next, and the DLL is asked last. Asked earlier, it could
        // still count a field that is just being released.
        if (m_host.m_hWnd != NULL)
            m_host.DestroyWindow();
        Settle();
        CWnd::DeleteTempMap();
        CoFreeUnusedLibraries();
        EXPECT_EQ(S_OK, CanUnloadNow(QZ_DEDIT_DLL)) << "every field is released with its dialog";
    }
    // Gives back a borrowed pointer: callers must not release it, and it is good only while the
    // dialog lives.
    IDispatch* Dispatch(CWnd* pCtl)
    {
        IDispatch* pDispatch = NULL;
        pCtl->GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch);
        pDispatch->Release(); // the control holds it
        return pDispatch;
    }
    // The point of a field's part, its spin arrows and its button (client coordinates).
    static POINT TextPoint(CWnd* pCtl, int nChar)
    {
        CRect rect;
        pCtl->GetClientRect(&rect);
        CClientDC dc(pCtl);
        // The field's text is measured in the dialog's font; the DC's default font would give
        // another digit width and clicks beside the intended part.
        dc.SelectObject(pCtl->GetParent()->GetFont());
        CSize size = dc.GetTextExtent("0");
        // Aims at the middle of character nChar, counting each one as wide as a "0". With digits 6
        // pixels wide, character 3 is at 4 + 18 + 3 = 25, which is in the month of "07.01.2008"
        // even when the dot is narrower than a digit.
        return CPoint(2 + 2 + size.cx * nChar + size.cx / 2, rect.Height() / 2);
    }
    static POINT ButtonPoint(CWnd* pCtl)
    {
        CRect rect;
        pCtl->GetClientRect(&rect);
        return CPoint(rect.right - 5, rect.Height() / 2);
    }
    static POINT SpinPoint(CWnd* pCtl, bool bUp)
    {
        CRect rect;
        pCtl->GetClientRect(&rect);
        // The arrows stand left of the drop-down button, so its width is taken off first. With a
        // scroll bar width of 17 and a height of 20 it is min(17, 18) = 17, and the point lies 23
        // pixels in from the right edge.
        int cxButton = std::min<int>(::GetSystemMetrics(SM_CXVSCROLL), rect.Height() - 2);
        return CPoint(rect.right - 2 - cxButton - 4, bUp ? rect.top + 4 : rect.bottom - 4);
    }

    // The text of the field's balloon while it shows, else "".
    static std::string ShownHint(CWnd* pCtl)
    {
        struct Found {
            HWND hOwner;
            std::string text;
        } found{pCtl->m_hWnd, ""};
        // The callback has to be a plain function pointer, so the lambda captures nothing and
        // reaches the owner window and the result through lParam.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND hWnd, LPARAM lParam) -> BOOL {
                Found& f = *(Found*)lParam;
                char szClass[64] = "";
                GetClassNameA(hWnd, szClass, sizeof(szClass));
                // (a popup's owner is the field's top-level window)
                if (_stricmp(szClass, TOOLTIPS_CLASSA) != 0 || !IsWindowVisible(hWnd) ||
                    GetWindow(hWnd, GW_OWNER) != GetAncestor(f.hOwner, GA_ROOT))
                    return TRUE;
                char szText[256] = "";
                TTTOOLINFOA info = {};
                // The V1 size is accepted by the older common controls as well as by version 6, so
                // the query does not depend on the test program's manifest.
                info.cbSize = TTTOOLINFOA_V1_SIZE;
                info.hwnd = f.hOwner;
                // Window and id together name the tool, so both must match what the field
                // registered; otherwise the text stays empty.
                info.uId = 1;
                info.lpszText = szText;
                SendMessageA(hWnd, TTM_GETTEXTA, sizeof(szText), (LPARAM)&info);
                f.text = szText;
                // TRUE goes on to the next window, so a visible tooltip without text for this
                // field does not end the search, while the first text found does.
                return f.text.empty();
            },
            (LPARAM)&found);
        return found.text;
    }

    // Built anew for every test, so the event list starts empty. The two pointers below belong to
    // this dialog and are null until SetUp.
    CQzHost m_host{IDD_QZ_FIELDS};
    CWnd* m_pDate = nullptr;
    CWnd* m_pTime = nullptr;
};

TEST_F(QzDEditTest, TheTemplateChoosesDateOrTimeAndPutsShowTheValueWithoutChange)
{
    EXPECT_EQ(QZ_DEDIT_MODE_DATE, GetShort(m_pDate, QZ_DEDIT_MODE));
    EXPECT_EQ(QZ_DEDIT_MODE_TIME, GetShort(m_pTime, QZ_DEDIT_MODE));
    EXPECT_EQ(QZ_DEDIT_DEFAULT_MAXDATE, GetLong(m_pDate, QZ_DEDIT_MAXDATE));

    SetLong(m_pDate, QZ_DEDIT_DATE, k07012008);
    // Times are minutes since midnight: 9 * 60 + 45 = 585 is 09:45.
    SetShort(m_pTime, QZ_DEDIT_TIME, 9 * 60 + 45);
    CWnd* pDisabled = m_host.Control(IDC_QZ_DISABLED);
    // Disabling stops the user, not the program: a put still changes the value and the text.
    SetLong(pDisabled, QZ_DEDIT_DATE, k24122008);
    EXPECT_EQ("07.01.2008", WindowText(m_pDate));
    EXPECT_EQ("09:45", WindowText(m_pTime));
    EXPECT_EQ("24.12.2008", WindowText(pDisabled));
    EXPECT_FALSE(pDisabled->IsWindowEnabled());
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(m_host.m_events.empty()) << "puts raise no Change: " << m_host.m_events.front();

    // the fields at their template sizes
    CRect rect, expected(50, 8, 148, 20);
    // Converts dialog units to pixels, so the comparison holds for whatever font and resolution
    // the test runs with. Only the size is compared, not the position.
    m_host.MapDialogRect(&expected);
    m_pDate->GetWindowRect(&rect);
    m_host.ScreenToClient(&rect);
    EXPECT_EQ(expected.Size(), rect.Size());
    EXPECT_FALSE(SaveShot(&m_host, "fields-date-time-disabled").empty());
}

TEST_F(QzDEditTest, EveryMemberTakesAndAnswersItsTypeAndClampsWhatIsOutside)
{
    // Pins the field's notion of today, which makes the answer of SETTODAY below predictable.
    SetLong(m_pDate, QZ_TEST_TODAY, k07012008);
    struct Case {
        DISPID dispid;
        VARTYPE vt;
        long nPut;
        long nGot;
    };
    // The order counts: the put of 200000 leaves the date at the default latest date, and the last
    // row then lowers that limit to 40000. Times stop at 1439, which is 23:59. The date field
    // takes a time too, so both values exist whatever the mode.
    const Case cases[] = {
        {QZ_DEDIT_TIME, VT_I2, 585, 585},       {QZ_DEDIT_TIME, VT_I2, 1440, 1439},
        {QZ_DEDIT_TIME, VT_I2, -5, 0},          {QZ_DEDIT_DATE, VT_I4, k24122008, k24122008},
        {QZ_DEDIT_DATE, VT_I4, -1, 0},          {QZ_DEDIT_DATE, VT_I4, 200000, QZ_DEDIT_DEFAULT_MAXDATE},
        {QZ_DEDIT_MODE, VT_I2, 1, 1},           {QZ_DEDIT_MODE, VT_I2, 0, 0},
        {QZ_DEDIT_MAXDATE, VT_I4, 40000, 40000},
    };
    for (const Case& c : cases) {
        if (c.vt == VT_I2) {
            SetShort(m_pDate, c.dispid, (short)c.nPut);
            EXPECT_EQ(c.nGot, GetShort(m_pDate, c.dispid)) << "DISPID " << c.dispid << " put " << c.nPut;
        } else {
            SetLong(m_pDate, c.dispid, c.nPut);
            EXPECT_EQ(c.nGot, GetLong(m_pDate, c.dispid)) << "DISPID " << c.dispid << " put " << c.nPut;
        }
    }
    // No date was put since the limit changed; the field itself moved it from the old limit to
    // 40000.
    EXPECT_EQ(40000, GetLong(m_pDate, QZ_DEDIT_DATE)) << "a lower latest date pulls the date back";

    // the methods answer what they set
    SetLong(m_pDate, QZ_DEDIT_MAXDATE, QZ_DEDIT_DEFAULT_MAXDATE);
    long nResult = 0;
    m_pDate->InvokeHelper(QZ_DEDIT_SETTODAY, DISPATCH_METHOD, VT_I4, &nResult, NULL);
    EXPECT_EQ(k07012008, nResult);
    EXPECT_EQ(k07012008, GetLong(m_pDate, QZ_DEDIT_DATE));
    // The time comes from the running clock, so only its range can be checked. The get is compared
    // with this answer and not with a second call, which might fall in the next minute.
    m_pTime->InvokeHelper(QZ_DEDIT_SETNOW, DISPATCH_METHOD, VT_I4, &nResult, NULL);
    EXPECT_GE(nResult, 0);
    EXPECT_LE(nResult, 1439);
    EXPECT_EQ(nResult, GetShort(m_pTime, QZ_DEDIT_TIME));
    EXPECT_TRUE(m_host.m_events.empty());
}

TEST_F(QzDEditTest, CallersGetDispatchErrorsAndTheValueStays)
{
    IDispatch* pDispatch = Dispatch(m_pTime);
    SetShort(m_pTime, QZ_DEDIT_TIME, 600);
    struct Case {
        const char* pszWhat;
        DISPID dispid;
        WORD wFlags;
        std::vector<Var> args;
        HRESULT hr;
    };
    // A mode of 5 is refused, whereas a time or date out of range is clamped; 70000 fails earlier
    // because it does not fit in a short at all.
    const Case cases[] = {
        {"a text for a short", QZ_DEDIT_TIME, DISPATCH_PROPERTYPUT, {Var::Str(L"zehn")}, DISP_E_TYPEMISMATCH},
        {"a long beyond a short", QZ_DEDIT_TIME, DISPATCH_PROPERTYPUT, {Var::I4(70000)}, DISP_E_OVERFLOW},
        {"two values", QZ_DEDIT_TIME, DISPATCH_PROPERTYPUT, {Var::I2(1), Var::I2(2)}, DISP_E_BADPARAMCOUNT},
        {"a get with an index", QZ_DEDIT_TIME, DISPATCH_PROPERTYGET, {Var::I2(1)}, DISP_E_BADPARAMCOUNT},
        {"a member that is not there", 77, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
        {"a put of a method", QZ_DEDIT_SETNOW, DISPATCH_PROPERTYPUT, {Var::I2(1)}, DISP_E_MEMBERNOTFOUND},
        {"a mode that does not exist", QZ_DEDIT_MODE, DISPATCH_PROPERTYPUT, {Var::I2(5)}, DISP_E_OVERFLOW},
        {"an argument for a method without", QZ_DEDIT_SETTODAY, DISPATCH_METHOD, {Var::I2(1)}, DISP_E_BADPARAMCOUNT},
    };
    for (const Case& c : cases) {
        afxtest::CallResult r;
        // Called on the raw interface because InvokeHelper turns a failure into an exception, and
        // here the exact HRESULT is the result.
        afxtest::Call(r, pDispatch, c.dispid, c.wFlags, c.args);
        EXPECT_EQ(c.hr, r.hr) << c.pszWhat;
    }
    EXPECT_EQ(600, GetShort(m_pTime, QZ_DEDIT_TIME));
    EXPECT_EQ(QZ_DEDIT_MODE_TIME, GetShort(m_pTime, QZ_DEDIT_MODE));

    // a script's long for a short is coerced, and names reach the members
    afxtest::CallResult put;
    afxtest::Call(put, pDispatch, QZ_DEDIT_TIME, DISPATCH_PROPERTYPUT, {Var::I4(615)});
    EXPECT_EQ(S_OK, put.hr);
    EXPECT_EQ(615, GetShort(m_pTime, QZ_DEDIT_TIME));
    EXPECT_EQ(QZ_DEDIT_DATE, afxtest::IdOf(pDispatch, L"Date"));
    EXPECT_EQ(QZ_DEDIT_TIME, afxtest::IdOf(pDispatch, L"Time"));
    EXPECT_TRUE(m_host.m_events.empty());
}

TEST_F(QzDEditTest, TheTestMemberRaisesEveryEventAtTheSinkMap)
{
    short nSinks = 0;
    // Each VTS_ literal adds one byte for one argument, and adjacent literals join. InvokeHelper
    // reads its variable arguments by this list, so its length and types must match what is
    // passed.
    static const BYTE parmsSpin[] = VTS_I2 VTS_I2;
    m_pTime->InvokeHelper(QZ_TEST_FIRE, DISPATCH_METHOD, VT_I2, &nSinks, parmsSpin, (short)QZ_DEDIT_EV_SPIN, (short)1);
    EXPECT_EQ(1, nSinks);
    static const BYTE parmsOne[] = VTS_I2;
    m_pDate->InvokeHelper(QZ_TEST_FIRE, DISPATCH_METHOD, VT_I2, &nSinks, parmsOne, (short)QZ_DEDIT_EV_DROPDOWN);
    m_pDate->InvokeHelper(QZ_TEST_FIRE, DISPATCH_METHOD, VT_I2, &nSinks, parmsOne, (short)QZ_DEDIT_EV_CHANGE);
    // An entry is the event's name, the control's id (1013 the time field, 1015 the date field)
    // and the argument, if there is one.
    EXPECT_EQ((std::vector<std::string>{"spin 1013 1", "dropdown 1015", "change 1015"}), m_host.m_events);
    EXPECT_EQ(S_OK, GetLong(m_pDate, QZ_TEST_RESULT));

    afxtest::CallResult r;
    afxtest::Call(r, Dispatch(m_pDate), QZ_TEST_FIRE, DISPATCH_METHOD, {Var::I2(3)});
    EXPECT_EQ(DISP_E_BADINDEX, r.hr) << "qzdedit has no event 3";
}

// ---- what a user does --------------------------------------------------------------------------

TEST_F(QzDEditTest, TypedDigitsFillTheDayMonthAndYear)
{
    SetLong(m_pDate, QZ_DEDIT_DATE, k07012008);
    ASSERT_TRUE(BringToFront(&m_host));
    ClickAt(m_pDate, TextPoint(m_pDate, 0)); // the day
    // Fatal, because without the focus the digits would go to another window and the later
    // failures would mislead.
    ASSERT_EQ(m_pDate->m_hWnd, ::GetFocus());
    // No separators: two digits fill the day, two the month, and the caret moves on by itself. The
    // dates on the way, such as 24.01.2008, must be valid too, or they would be refused.
    TypeText("24122008");
    EXPECT_EQ(k24122008, GetLong(m_pDate, QZ_DEDIT_DATE));
    EXPECT_EQ("24.12.2008", WindowText(m_pDate));
    // Guards the back() below, which must not be called on an empty list.
    ASSERT_FALSE(m_host.m_events.empty());
    EXPECT_EQ("change 1015", m_host.m_events.back());

    // impossible dates and dates past the latest one are refused, and a balloon under the field
    // says why
    struct Case {
        const char* pszWhat;
        long nStart;
        int nPart;
        const char* pszTyped;
        const char* pszHint;
    };
    // nPart is 0 for the day, 1 for the month and 2 for the year. The start date decides the
    // refusal: 31 typed over the day of 29.02.2008 would give 31.02.2008.
    const Case cases[] = {
        {"31 in February", 39505 /* 29.02.2008 */, 0, "31", "Den 31.02.2008 gibt es nicht: der Monat hat 29 Tage."},
        {"31.12., then month 02", 39811 /* 31.12.2008 */, 1, "02", "Den 31.02.2008 gibt es nicht: der Monat hat 29 Tage."},
        {"month 13", k07012008, 1, "13", "Einen Monat 13 gibt es nicht."},
        {"29.02. of 2007", 39505, 2, "2007", "Den 29.02.2007 gibt es nicht: der Monat hat 28 Tage."},
        {"beyond 31.12.2199", 109208 /* 01.01.2199 */, 2, "2200", "Das sp\xE4teste Datum ist der 31.12.2199."},
        {"a short year", k07012008, 2, "99", "Bitte das Jahr vierstellig eingeben (ab 1900)."},
    };
    for (const Case& c : cases) {
        SetLong(m_pDate, QZ_DEDIT_DATE, c.nStart);
        m_host.m_events.clear();
        // Parts begin at characters 0, 3 and 6 of "dd.mm.yyyy", hence the factor 3.
        ClickAt(m_pDate, TextPoint(m_pDate, c.nPart * 3));
        TypeText(c.pszTyped);
        // Leaves the part, which is what gets the short year "99" judged: two digits do not fill a
        // four-digit year.
        PressKey(VK_RIGHT);
        EXPECT_EQ(c.nStart, GetLong(m_pDate, QZ_DEDIT_DATE)) << c.pszWhat;
        EXPECT_TRUE(m_host.m_events.empty()) << c.pszWhat;
        EXPECT_EQ(c.pszHint, ShownHint(m_pDate)) << c.pszWhat;
        if (c.nPart == 1) {
            // the field with its balloon, from the screen
            CRect rc;
            m_host.GetWindowRect(&rc);
            // Taken from the screen DC because the balloon is a top-level window of its own and
            // may reach past the dialog; the extra 120 and 40 pixels leave room for it.
            HDC hdc = ::GetDC(NULL);
            EXPECT_FALSE(oxtest::SaveShot(hdc, rc.left, rc.top, rc.Width() + 120, rc.Height() + 40, "qz-controls",
                                          "field-refused-date")
                             .empty());
            ::ReleaseDC(NULL, hdc);
        }
    }
    // the next character typed takes the balloon away
    ClickAt(m_pDate, TextPoint(m_pDate, 0));
    TypeText("1");
    EXPECT_EQ("", ShownHint(m_pDate));
    EXPECT_FALSE(SaveShot(&m_host, "fields-after-typing").empty());
}

TEST_F(QzDEditTest, ASeparatorRightAfterAPartFilledItselfIsThatMove)
{
    // Whole dates and times typed from the first part as people type them: with the separators
    // of the German forms or without, the day or hour with one digit or two.
    const long k18122027 = 46737, k05122026 = 46359;
    struct Case {
        bool bTime;
        long nStart; // date or minutes
        const char* pszTyped;
        const char* pszShown;
    };
    // In "26.3.2027" the 26 fills the day and moves the caret, so the dot after it must not skip
    // the month; the dot after the single 3 is what ends the month.
    const Case cases[] = {
        {false, k18122027, "26.03.2027", "26.03.2027"},
        {false, k18122027, "26.3.2027", "26.03.2027"},
        {false, k18122027, "26032027", "26.03.2027"},
        {false, k05122026, "21.01.2027", "21.01.2027"},
        {false, k18122027, "6.3.2027", "06.03.2027"},
        {false, k18122027, "1.3.2027", "01.03.2027"},
        {false, k18122027, "03.1.2027", "03.01.2027"},
        {false, k18122027, "26,03,2027", "26.03.2027"},
        {false, k18122027, "26 03 2027", "26.03.2027"},
        {true, 8 * 60, "14:30", "14:30"},
        {true, 8 * 60, "9:05", "09:05"},
        {true, 8 * 60, "0930", "09:30"},
        {true, 8 * 60, "14.30", "14:30"},
        {true, 8 * 60, "1:5", "01:05"},
    };
    ASSERT_TRUE(BringToFront(&m_host));
    for (const Case& c : cases) {
        CWnd* pField = c.bTime ? m_pTime : m_pDate;
        if (c.bTime)
            SetShort(pField, QZ_DEDIT_TIME, (short)c.nStart);
        else
            SetLong(pField, QZ_DEDIT_DATE, c.nStart);
        // Tab moved the focus away in the round before, so each case has to click its way back to
        // the first part.
        ClickAt(pField, TextPoint(pField, 0)); // the day or the hour
        ASSERT_EQ(pField->m_hWnd, ::GetFocus()) << c.pszTyped;
        TypeText(c.pszTyped);
        // (a minute of one digit waits for a second one until the focus leaves)
        PressKey(VK_TAB);
        EXPECT_EQ(c.pszShown, WindowText(pField)) << c.pszTyped;
        EXPECT_EQ("", ShownHint(pField)) << c.pszTyped << ": nothing refused";
    }
    // These values come from the last date row and the last time row of the table; adding rows
    // after them changes what is expected here.
    EXPECT_EQ(46470 /* 26.03.2027 */, GetLong(m_pDate, QZ_DEDIT_DATE));
    EXPECT_EQ(1 * 60 + 5, GetShort(m_pTime, QZ_DEDIT_TIME));

    // A separator typed where the caret did not go on by itself still goes on: a part skipped
    // keeps its value.
    SetLong(m_pDate, QZ_DEDIT_DATE, k18122027);
    ClickAt(m_pDate, TextPoint(m_pDate, 0));
    // Two separators pass over day and month, so 18.12. stays and only the year is replaced.
    TypeText("..2030");
    PressKey(VK_TAB);
    EXPECT_EQ("18.12.2030", WindowText(m_pDate));
}

TEST_F(QzDEditTest, ArrowsStepTheDateAndAskTheHostToStepTheTime)
{
    SetLong(m_pDate, QZ_DEDIT_DATE, k07012008);
    SetShort(m_pTime, QZ_DEDIT_TIME, 9 * 60 + 45);
    ASSERT_TRUE(BringToFront(&m_host));

    ClickAt(m_pTime, TextPoint(m_pTime, 0));
    PressKey(VK_UP);
    // The last number is the direction: 0 for up, 1 for down.
    EXPECT_EQ((std::vector<std::string>{"spin 1013 0"}), m_host.m_events);
    EXPECT_EQ(585, GetShort(m_pTime, QZ_DEDIT_TIME)) << "the host steps a time";
    ClickAt(m_pTime, SpinPoint(m_pTime, false));
    EXPECT_EQ("spin 1013 1", m_host.m_events.back());
    EXPECT_EQ("09:45", WindowText(m_pTime));

    m_host.m_events.clear();
    ClickAt(m_pDate, TextPoint(m_pDate, 0));
    PressKey(VK_UP);
    EXPECT_EQ(k07012008 + 1, GetLong(m_pDate, QZ_DEDIT_DATE));
    ClickAt(m_pDate, SpinPoint(m_pDate, false));
    ClickAt(m_pDate, SpinPoint(m_pDate, false));
    // One step up and two down: 39452 + 1 - 2 = 39451. The date field steps itself and raises a
    // change for each step, where the time field raised only spin.
    EXPECT_EQ(k07012008 - 1, GetLong(m_pDate, QZ_DEDIT_DATE));
    EXPECT_EQ((std::vector<std::string>{"change 1015", "change 1015", "change 1015"}), m_host.m_events);
}

TEST_F(QzDEditTest, TheButtonF4AndAltDownAskForTheDropDown)
{
    ASSERT_TRUE(BringToFront(&m_host));
    ClickAt(m_pDate, ButtonPoint(m_pDate));
    EXPECT_EQ((std::vector<std::string>{"dropdown 1015"}), m_host.m_events);
    ClickAt(m_pTime, TextPoint(m_pTime, 0));
    PressKey(VK_F4);
    // The second argument holds Alt down.
    PressKey(VK_DOWN, true);
    EXPECT_EQ((std::vector<std::string>{"dropdown 1015", "dropdown 1013", "dropdown 1013"}), m_host.m_events);
}

TEST_F(QzDEditTest, ADisabledFieldTakesNoInput)
{
    CWnd* pDisabled = m_host.Control(IDC_QZ_DISABLED);
    SetLong(pDisabled, QZ_DEDIT_DATE, k07012008);
    ASSERT_TRUE(BringToFront(&m_host));
    ClickAt(pDisabled, TextPoint(pDisabled, 0));
    ClickAt(pDisabled, ButtonPoint(pDisabled));
    TypeText("15");
    EXPECT_NE(pDisabled->m_hWnd, ::GetFocus());
    EXPECT_EQ(k07012008, GetLong(pDisabled, QZ_DEDIT_DATE));
    // Filtered by id because the typed digits go to whichever window has the focus, and another
    // field's events would not count against this one.
    EXPECT_TRUE(Of(m_host.m_events, IDC_QZ_DISABLED).empty()) << Of(m_host.m_events, IDC_QZ_DISABLED).front();
}

// ---- damaged templates -------------------------------------------------------------------------

TEST(QzDEditTemplateTest, ADamagedSavedStateFailsTheDialog)
{
    // This test stands outside the fixture, so it has to serve the classes itself.
    ASSERT_TRUE(ServeClasses());
    for (UINT nID : {IDD_QZ_BAD_MARK, IDD_QZ_BAD_SHORT, IDD_QZ_BAD_MODE}) {
        CQzHost host(nID);
        // One control that cannot load its saved state makes the creation of the whole dialog
        // fail, so no window handle remains.
        EXPECT_FALSE(host.Create(nID)) << "template " << nID;
        EXPECT_EQ(nullptr, host.m_hWnd);
    }
    EXPECT_EQ(nullptr, ::FindWindowA(NULL, "Defekt"));
    // The same check as in the fixture's TearDown: a field that failed while loading must also
    // have been released.
    CoFreeUnusedLibraries();
    EXPECT_EQ(S_OK, CanUnloadNow(QZ_DEDIT_DLL)) << "no field is left alive";
}

} // namespace
