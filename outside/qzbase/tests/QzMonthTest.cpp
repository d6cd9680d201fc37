// The small month calendar (qzmonth.dll) in dialogs of the class library: its members, its
// events through the sink map with the handler's corrections taken back, the grid's size
// arithmetic, and what a user's clicks, mouse and keys do.
#include <gtest/gtest.h>

#include "OleTestSupport.h"
#include "QzTestSupport.h"

using namespace qztest;
using afxtest::Var;

namespace {

// These dates count days from 1 January 1900 as day 0: 108 years of 365 days plus 26 leap days
// give 39446 for 1 January 2008, and 6 more give 39452 for the 7th. An OLE Automation DATE of the
// same day is two higher, so the two must not be mixed.
const long k07012008 = 39452;
const long k31032008 = 39536;
const long k30042008 = 39566;

// The centre of a cell by the documented size arithmetic: the window is
// 4 + columns * (CellWidth + 2 * CellMargin) wide and 4 + 8 * (Option93 + Option90 + 5 * RowSpacing)
// high, rows are the caption, the day letters and six weeks from Monday. nFirst: weekday of
// the month's first day (0 = Monday).
POINT CellCentre(CWnd* pCtl, int nRow, int nColumn)
{
    // The week number column takes the leftmost place and shifts the day columns by one, so the
    // grid has eight columns with it and seven without.
    bool bWeeks = GetShort(pCtl, QZ_MONTH_SHOWWEEKNUMBERS) != 0;
    int nColumns = bWeeks ? 8 : 7;
    CRect rect;
    pCtl->GetClientRect(&rect);
    // Integer division gives the size of a whole cell. Pixels that don't fill another cell stay
    // over and go to the border in the next step.
    int xCell = (rect.Width() - 4) / nColumns, yRow = (rect.Height() - 4) / 8;
    // The rest is split evenly on both sides of the grid. With a client width of 112 and seven
    // columns, xCell is 108 / 7 = 15, three pixels remain, and xGrid becomes 2 + 1 = 3.
    int xGrid = 2 + ((rect.Width() - 4) - xCell * nColumns) / 2, yGrid = 2 + ((rect.Height() - 4) - yRow * 8) / 2;
    return CPoint(xGrid + nColumn * xCell + xCell / 2, yGrid + nRow * yRow + yRow / 2);
}

// Points at a day of the month now shown, so nFirst must belong to that month; a wrong one hits a
// neighbouring day without any error.
POINT DayCentre(CWnd* pCtl, int nFirst, int nDay)
{
    bool bWeeks = GetShort(pCtl, QZ_MONTH_SHOWWEEKNUMBERS) != 0;
    // Counts cells from the Monday of the first week. For January 2008 nFirst is 1, so day 15 has
    // index 15: row 2 + 15 / 7 = 4 and column 15 % 7 = 1, a Tuesday.
    int nIndex = nFirst + nDay - 1;
    return CellCentre(pCtl, 2 + nIndex / 7, (bWeeks ? 1 : 0) + nIndex % 7);
}

// The arrows sit in the outermost cells of the caption row, so the next arrow moves to column 7
// when week numbers are shown, while the previous arrow stays in column 0.
POINT NextArrow(CWnd* pCtl) { return CellCentre(pCtl, 0, GetShort(pCtl, QZ_MONTH_SHOWWEEKNUMBERS) ? 7 : 6); }
POINT PreviousArrow(CWnd* pCtl) { return CellCentre(pCtl, 0, 0); }

// Gives each test a fresh dialog with one calendar whose today and date are both 7 January 2008,
// so that results don't depend on the clock. The host logs the events it handles as text in
// m_events, and its flags and write values choose what its handlers do to the calendar.
class QzMonthTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ServeClasses()); }
    static void TearDownTestSuite() { RevokeClasses(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Make());
        m_pMonth = m_host.Control(IDC_QZ_MONTH);
        ASSERT_NE(nullptr, m_pMonth);
        // Today is fixed through a test member because SelectToday is expected to land on this
        // day.
        SetLong(m_pMonth, QZ_TEST_TODAY, k07012008);
        SetLong(m_pMonth, QZ_MONTH_DATE, k07012008);
    }
    void TearDown() override
    {
        // The window may be gone already, either because a handler ended the dialog during the
        // test or because SetUp failed before making it.
        if (m_host.m_hWnd != NULL)
            m_host.DestroyWindow();
        Settle();
        // The temporary CWnd objects go before the unload check. The check needs the dialog
        // destroyed first, since a calendar still alive would keep the server from answering S_OK.
        CWnd::DeleteTempMap();
        EXPECT_EQ(S_OK, CanUnloadNow(QZ_MONTH_DLL)) << "every calendar is released with its dialog";
    }
    IDispatch* Dispatch()
    {
        IDispatch* pDispatch = NULL;
        m_pMonth->GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch);
        // The reference is given back at once, so the result is a borrowed pointer: callers must
        // not release it or use it after the dialog is destroyed. Keeping the reference would hold
        // the calendar past the check in TearDown.
        pDispatch->Release();
        return pDispatch;
    }
    // The date as day.month.year.
    std::string Shown()
    {
        // The numbers have no leading zeros, so expected texts are written like 7.12.2007.
        return std::to_string(GetShort(m_pMonth, QZ_MONTH_DAY)) + "." + std::to_string(GetShort(m_pMonth, QZ_MONTH_MONTH)) +
               "." + std::to_string(GetShort(m_pMonth, QZ_MONTH_YEAR));
    }

    // A member of the fixture outlives TearDown, which is why TearDown destroys the window itself
    // and doesn't wait for the destructor.
    CQzHost m_host{IDD_QZ_PICKER};
    // Belongs to the dialog in m_host and is not to be used once that window is destroyed.
    CWnd* m_pMonth = nullptr;
};

TEST_F(QzMonthTest, PropertiesAndMethodsTakeAndAnswerTheirTypesWithoutEvents)
{
    IDispatch* pDispatch = Dispatch();
    struct Case {
        DISPID dispid;
        // An empty Var means that the row only reads, and the answer must then be a VT_I2.
        Var put;
        long nGot; // as a long
    };
    // The rows run in order on one calendar and build on each other: the date 31 March, then month
    // 4, leaves day 30 for the third row to read. Moving a row can change what later ones find.
    const Case cases[] = {
        {QZ_MONTH_DATE, Var::I4(k31032008), k31032008},
        {QZ_MONTH_MONTH, Var::I2(4), 4},
        {QZ_MONTH_DAY, Var(), 30}, // 31 March shown as April keeps a day of April
        {QZ_MONTH_YEAR, Var::I2(2009), 2009},
        {QZ_MONTH_MONTH, Var::I2(13), 12},
        {QZ_MONTH_MONTH, Var::I2(0), 1},
        {QZ_MONTH_YEAR, Var::I2(1800), 1900},
        {QZ_MONTH_CAPTIONCOLOR, Var::I4(RGB(10, 20, 30)), RGB(10, 20, 30)},
        {QZ_MONTH_BACKCOLOR, Var::I4(RGB(250, 250, 240)), RGB(250, 250, 240)},
        {QZ_MONTH_OPTION55, Var::Bool(false), 0},
        {QZ_MONTH_SHOWWEEKNUMBERS, Var::Bool(true), -1},
        {QZ_MONTH_OPTION67, Var::I2(4), 4},
        {QZ_MONTH_OPTION89, Var::I2(65), 65},
        {QZ_MONTH_CELLWIDTH, Var::I2(13), 13},
        {QZ_MONTH_OPTION93, Var::I2(13), 13},
        {QZ_MONTH_ROWSPACING, Var::I2(1), 2}, // at least 2
        {QZ_MONTH_ROWSPACING, Var::I2(5), 5},
        {QZ_MONTH_OPTION95, Var::I4(1), 1},
        {QZ_MONTH_OPTION90, Var(), 3},
        {QZ_MONTH_CELLMARGIN, Var(), 1},
    };
    for (const Case& c : cases) {
        if (c.put.v.vt != VT_EMPTY) {
            afxtest::CallResult put;
            afxtest::Call(put, pDispatch, c.dispid, DISPATCH_PROPERTYPUT, {c.put});
            EXPECT_EQ(S_OK, put.hr) << "put of " << c.dispid;
        }
        afxtest::CallResult get;
        afxtest::Call(get, pDispatch, c.dispid, DISPATCH_PROPERTYGET);
        ASSERT_EQ(S_OK, get.hr) << "get of " << c.dispid;
        VARTYPE vt = get.result.v.vt;
        // A property must answer in the same type it was put in, not merely with an equal value.
        EXPECT_EQ(c.put.v.vt != VT_EMPTY ? c.put.v.vt : (VARTYPE)VT_I2, vt) << "type of " << c.dispid;
        // Only the member of the variant that matches its type is valid. A true VT_BOOL reads as
        // -1, which is why the row for the week numbers expects -1 and not 1.
        long nGot = vt == VT_I2 ? get.result.v.iVal : vt == VT_BOOL ? get.result.v.boolVal : get.result.v.lVal;
        EXPECT_EQ(c.nGot, nGot) << "DISPID " << c.dispid;
    }
    // the two mark colours differ and are colours
    long nA = GetLong(m_pMonth, QZ_MONTH_MARKCOLORA), nB = GetLong(m_pMonth, QZ_MONTH_MARKCOLORB);
    EXPECT_NE(nA, nB);
    EXPECT_EQ(0, nA & 0xFF000000);

    // names as the program joins them
    m_pMonth->SetProperty(QZ_MONTH_DAYNAMES, VT_BSTR, "S,M,D,M,D,F,S");
    m_pMonth->SetProperty(QZ_MONTH_MONTHNAMES, VT_BSTR, "Jan,Feb,Mrz,Apr,Mai,Jun,Jul,Aug,Sep,Okt,Nov,Dez");
    CString strNames;
    m_pMonth->GetProperty(QZ_MONTH_MONTHNAMES, VT_BSTR, &strNames);
    EXPECT_EQ(CString("Jan,Feb,Mrz,Apr,Mai,Jun,Jul,Aug,Sep,Okt,Nov,Dez"), strNames);

    // indexed day properties and marks
    SetLong(m_pMonth, QZ_MONTH_DATE, k07012008);
    // InvokeHelper reads its variable arguments by these tables, so count, order and types must
    // match the call. The day index comes first and the new value last, because MFC passes the
    // last argument of a put as the named property value.
    static const BYTE parmsDayBool[] = VTS_I2 VTS_BOOL;
    static const BYTE parmsDayLong[] = VTS_I2 VTS_I4;
    static const BYTE parmsDay[] = VTS_I2;
    m_pMonth->InvokeHelper(QZ_MONTH_DAYSELECTED, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parmsDayBool, (short)7, FALSE);
    // Starts as TRUE so that the FALSE read below must have come from the calendar.
    BOOL bSelected = TRUE;
    m_pMonth->InvokeHelper(QZ_MONTH_DAYSELECTED, DISPATCH_PROPERTYGET, VT_BOOL, &bSelected, parmsDay, (short)7);
    EXPECT_FALSE(bSelected);
    m_pMonth->InvokeHelper(QZ_MONTH_DAYBACKCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parmsDayLong, (short)9, RGB(1, 2, 3));
    long nColor = 0;
    m_pMonth->InvokeHelper(QZ_MONTH_DAYBACKCOLOR, DISPATCH_PROPERTYGET, VT_I4, &nColor, parmsDay, (short)9);
    EXPECT_EQ((long)RGB(1, 2, 3), nColor);
    short nMarks = 0;
    // AddDayMark answers the number of marks the day has after the call, so three calls on the
    // 15th give 1, 2 and 3.
    for (short n = 1; n <= 3; n++) {
        m_pMonth->InvokeHelper(QZ_MONTH_ADDDAYMARK, DISPATCH_METHOD, VT_I2, &nMarks, parmsDayLong, (short)15, nA);
        EXPECT_EQ(n, nMarks);
    }
    m_pMonth->InvokeHelper(QZ_MONTH_CLEARDAYMARKS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
    m_pMonth->InvokeHelper(QZ_MONTH_DAYBACKCOLOR, DISPATCH_PROPERTYGET, VT_I4, &nColor, parmsDay, (short)9);
    // An RGB value has a zero top byte, so -1 can't be confused with a colour and stands for a day
    // without one of its own.
    EXPECT_EQ(-1, nColor) << "clearing the marks clears the day colours";
    // The count starts again at 1, which shows that the three earlier marks are gone.
    m_pMonth->InvokeHelper(QZ_MONTH_ADDDAYMARK, DISPATCH_METHOD, VT_I2, &nMarks, parmsDayLong, (short)15, nA);
    EXPECT_EQ(1, nMarks);

    m_pMonth->InvokeHelper(QZ_MONTH_SELECTTODAY, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
    EXPECT_EQ(k07012008, GetLong(m_pMonth, QZ_MONTH_DATE));
    // The message is only built when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(m_host.m_events.empty()) << "puts and methods raise nothing: " << m_host.m_events.front();
}

TEST_F(QzMonthTest, BadIndexesCountsAndTypesGetTheirDispatchErrors)
{
    IDispatch* pDispatch = Dispatch();
    // A leap February makes day 30 a bad index although it lies within 1 to 31: the limit is the
    // length of the month shown.
    SetLong(m_pMonth, QZ_MONTH_DATE, 39505); // 29.02.2008
    struct Case {
        const char* pszWhat;
        DISPID dispid;
        WORD wFlags;
        std::vector<Var> args;
        HRESULT hr;
    };
    // The rows expect distinct errors for a wrong index, count, type or member. The day can be
    // read but not put; it changes through the date, the month or an event handler.
    const Case cases[] = {
        {"day 0", QZ_MONTH_DAYSELECTED, DISPATCH_PROPERTYPUT, {Var::I2(0), Var::Bool(true)}, DISP_E_BADINDEX},
        {"day 32", QZ_MONTH_DAYBACKCOLOR, DISPATCH_PROPERTYGET, {Var::I2(32)}, DISP_E_BADINDEX},
        {"30 February", QZ_MONTH_ADDDAYMARK, DISPATCH_METHOD, {Var::I2(30), Var::I4(0)}, DISP_E_BADINDEX},
        {"a mark without colour", QZ_MONTH_ADDDAYMARK, DISPATCH_METHOD, {Var::I2(3)}, DISP_E_BADPARAMCOUNT},
        {"an index missing", QZ_MONTH_DAYTEXTCOLOR, DISPATCH_PROPERTYPUT, {Var::I4(0)}, DISP_E_BADPARAMCOUNT},
        {"a text for a date", QZ_MONTH_DATE, DISPATCH_PROPERTYPUT, {Var::Str(L"morgen")}, DISP_E_TYPEMISMATCH},
        {"a put of the day", QZ_MONTH_DAY, DISPATCH_PROPERTYPUT, {Var::I2(3)}, DISP_E_MEMBERNOTFOUND},
        {"six day names", QZ_MONTH_DAYNAMES, DISPATCH_PROPERTYPUT, {Var::Str(L"M,D,M,D,F,S")}, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        afxtest::CallResult r;
        afxtest::Call(r, pDispatch, c.dispid, c.wFlags, c.args);
        EXPECT_EQ(c.hr, r.hr) << c.pszWhat;
    }
    // A refused put must leave the old value in place; the date and the day names stand for this
    // here.
    EXPECT_EQ(39505, GetLong(m_pMonth, QZ_MONTH_DATE));
    CString strNames;
    m_pMonth->GetProperty(QZ_MONTH_DAYNAMES, VT_BSTR, &strNames);
    // Counts one-letter names with a comma between them: 13 characters give 13 / 2 + 1 = 7, while
    // six names would have 11 characters and give 6.
    EXPECT_EQ(7, strNames.GetLength() / 2 + 1) << "seven names stay";

    // a day holds QZ_MONTH_MAXMARKS marks
    static const BYTE parms[] = VTS_I2 VTS_I4;
    short nMarks = 0;
    // Day 3 must still be unmarked here. Had the refused call without a colour added a mark, the
    // last round would already overflow.
    for (int i = 0; i < QZ_MONTH_MAXMARKS; i++)
        m_pMonth->InvokeHelper(QZ_MONTH_ADDDAYMARK, DISPATCH_METHOD, VT_I2, &nMarks, parms, (short)3, 0L);
    EXPECT_EQ(QZ_MONTH_MAXMARKS, nMarks);
    afxtest::CallResult r;
    // Goes through Call because InvokeHelper turns a failed HRESULT into an exception, and the
    // code itself is what is checked.
    afxtest::Call(r, pDispatch, QZ_MONTH_ADDDAYMARK, DISPATCH_METHOD, {Var::I2(3), Var::I4(0)});
    EXPECT_EQ(DISP_E_OVERFLOW, r.hr);
}

TEST_F(QzMonthTest, TheTestMemberRaisesEventsAndAnswersWhatTheHandlerWrote)
{
    m_host.m_bCorrectDay = true;
    afxtest::CallResult r;
    // The first argument names the event and the rest are its own arguments. The log keeps the day
    // as it arrived, 31, although the handler changes it afterwards.
    afxtest::Call(r, Dispatch(), QZ_TEST_FIRE, DISPATCH_METHOD,
                  {Var::I2(QZ_MONTH_EV_DATECHANGED), Var::I2(-1), Var::I2(31), Var::I2(4), Var::I2(2008)});
    ASSERT_EQ(S_OK, r.hr);
    EXPECT_EQ(1, r.result.v.iVal) << "one sink";
    EXPECT_EQ((std::vector<std::string>{"datechanged 1002 -1 31.4.2008"}), m_host.m_events);
    static const BYTE parms[] = VTS_I2;
    short nDay = 0;
    // Event arguments are numbered from 0, so 1 is the day, behind the -1. April has 30 days,
    // hence the corrected value.
    m_pMonth->InvokeHelper(QZ_TEST_ARG, DISPATCH_PROPERTYGET, VT_I2, &nDay, parms, (short)1);
    EXPECT_EQ(30, nDay) << "the by-reference day as the handler left it";
}

// ---- what a user does --------------------------------------------------------------------------

TEST_F(QzMonthTest, AClickedDayRaisesDateChangedTakesTheCorrectionThenDayClicked)
{
    ASSERT_TRUE(BringToFront(&m_host));
    // January 2008 begins on a Tuesday
    ClickAt(m_pMonth, DayCentre(m_pMonth, 1, 15));
    EXPECT_EQ((std::vector<std::string>{"datechanged 1002 0 15.1.2008", "clicked 1002 15", "click 1002"}),
              Without(m_host.m_events, "hover"));
    EXPECT_EQ(k07012008 + 8, GetLong(m_pMonth, QZ_MONTH_DATE));

    m_host.m_events.clear();
    ClickAt(m_pMonth, DayCentre(m_pMonth, 1, 15));
    // A click on the day that is already the date changes nothing, so only the two click events
    // follow.
    EXPECT_EQ((std::vector<std::string>{"clicked 1002 15", "click 1002"}), Without(m_host.m_events, "hover"))
        << "the same date";

    m_host.m_events.clear();
    m_host.m_nWriteDay = 20;
    ClickAt(m_pMonth, DayCentre(m_pMonth, 1, 10));
    // The change reports the day that was clicked, but the click after it reports 20: the calendar
    // takes over what the handler wrote before it raises the next event.
    EXPECT_EQ((std::vector<std::string>{"datechanged 1002 0 10.1.2008", "clicked 1002 20", "click 1002"}),
              Without(m_host.m_events, "hover"));
    EXPECT_EQ("20.1.2008", Shown()) << "what the handler wrote back";

    // what a handler writes that is no date is brought into range
    struct Case {
        short nDay, nMonth;
        const char* pszShown;
    };
    // The month is limited to 1 to 12 and the day to the length of that month: -3 and 13 become 1
    // December, 40 and -1 become 31 January, and 31 in February 2008 becomes the 29th.
    const Case cases[] = {{31, 2, "29.2.2008"}, {-3, 13, "1.12.2008"}, {40, -1, "31.1.2008"}};
    for (const Case& c : cases) {
        // Each round must start in January again, because the previous one may have left another
        // month on show. In February 2008, which begins on a Friday, the cell clicked for the 16th
        // would hold the 13th.
        SetLong(m_pMonth, QZ_MONTH_DATE, k07012008);
        m_host.m_nWriteDay = c.nDay;
        m_host.m_nWriteMonth = c.nMonth;
        ClickAt(m_pMonth, DayCentre(m_pMonth, 1, 16));
        EXPECT_EQ(c.pszShown, Shown()) << "day " << c.nDay << ", month " << c.nMonth;
    }
}

// A sink of the event interface besides the dialog's: it counts what reaches it.
class CCountingSink : public IDispatch {
public:
    int m_nEvents = 0;
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // A dispinterface is called through the methods of IDispatch, so the same pointer serves
        // for all three identifiers.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, DIID_QzMonthEvents)) {
            *ppv = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    // The sink lives on the stack of the test and no count ever deletes it, so AddRef and Release
    // answer constants. The test must therefore disconnect it before it goes out of scope.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(GetTypeInfoCount)(UINT* pn) override
    {
        *pn = 0;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        // Counts without looking at the DISPID, so hover events are included.
        m_nEvents++;
        return S_OK;
    }
};

TEST_F(QzMonthTest, EveryConnectedSinkReceivesTheEvents)
{
    IConnectionPointContainer* pContainer = NULL;
    ASSERT_EQ(S_OK, m_pMonth->GetControlUnknown()->QueryInterface(IID_IConnectionPointContainer, (void**)&pContainer));
    IConnectionPoint* pPoint = NULL;
    ASSERT_EQ(S_OK, pContainer->FindConnectionPoint(DIID_QzMonthEvents, &pPoint));
    pContainer->Release();
    CCountingSink sink;
    DWORD dwCookie = 0;
    ASSERT_EQ(S_OK, pPoint->Advise(&sink, &dwCookie));
    // The dialog's own sink is the first connection and the counting sink the second.
    EXPECT_EQ(2, GetShort(m_pMonth, QZ_TEST_SINKS));

    ASSERT_TRUE(BringToFront(&m_host));
    m_host.m_events.clear();
    ClickAt(m_pMonth, DayCentre(m_pMonth, 1, 16));
    EXPECT_EQ((std::vector<std::string>{"datechanged 1002 0 16.1.2008", "clicked 1002 16", "click 1002"}),
              Without(m_host.m_events, "hover"));
    // Compared with the unfiltered list, because the counting sink received the hover events as
    // well.
    EXPECT_EQ(m_host.m_events.size(), (size_t)sink.m_nEvents);

    EXPECT_EQ(S_OK, pPoint->Unadvise(dwCookie));
    // A cookie is good for one disconnection; using it again is an error, not a silent success.
    EXPECT_EQ(CONNECT_E_NOCONNECTION, pPoint->Unadvise(dwCookie));
    EXPECT_EQ(1, GetShort(m_pMonth, QZ_TEST_SINKS));
    // A connection point still held here would keep the server loaded and fail the check in
    // TearDown.
    pPoint->Release();
}

TEST_F(QzMonthTest, TheMonthArrowsKeepTheDayUntilTheHandlerCorrectsIt)
{
    ASSERT_TRUE(BringToFront(&m_host));
    struct Case {
        long nStart;
        bool bNext;
        bool bCorrect;
        const char* pszReported;
        const char* pszShown;
    };
    // The event carries the old day in the new month even when no such date exists, as 31.4.2008.
    // The handler may correct it; otherwise the calendar cuts it to the last day, here 29
    // February. December and January also carry the year along.
    const Case cases[] = {
        {k31032008, true, true, "datechanged 1002 0 31.4.2008", "30.4.2008"},
        {k31032008, false, false, "datechanged 1002 0 31.2.2008", "29.2.2008"}, // clamped by the calendar
        {39796 /* 16.12.2008 */, true, false, "datechanged 1002 0 16.1.2009", "16.1.2009"},
        {39452, false, false, "datechanged 1002 0 7.12.2007", "7.12.2007"},
    };
    for (const Case& c : cases) {
        SetLong(m_pMonth, QZ_MONTH_DATE, c.nStart);
        m_host.m_events.clear();
        m_host.m_bCorrectDay = c.bCorrect;
        ClickAt(m_pMonth, c.bNext ? NextArrow(m_pMonth) : PreviousArrow(m_pMonth));
        // The whole log is compared: an arrow raises the date change alone, with no click event
        // behind it.
        EXPECT_EQ((std::vector<std::string>{c.pszReported}), m_host.m_events);
        EXPECT_EQ(c.pszShown, Shown());
        if (c.nStart == k31032008 && c.bCorrect) {
            EXPECT_EQ(k30042008, GetLong(m_pMonth, QZ_MONTH_DATE));
        }
    }
}

TEST_F(QzMonthTest, APopupThatEndsInDayClickedKeepsTheDate)
{
    m_host.m_bDestroyOnDayClicked = true;
    ASSERT_TRUE(BringToFront(&m_host));
    ClickAt(m_pMonth, DayCentre(m_pMonth, 1, 23));
    // From here on only m_host is read, since the calendar behind m_pMonth went down with the
    // dialog.
    EXPECT_EQ(nullptr, m_host.m_hWnd) << "the handler ended the dialog";
    // The picked date is packed as year * 10000 + month * 100 + day.
    EXPECT_EQ(20080123, m_host.m_nPicked);
    // This stays the last entry: the click event that otherwise follows no longer arrives once the
    // handler has destroyed the dialog.
    EXPECT_EQ("clicked 1002 23", m_host.m_events.back());
}

TEST_F(QzMonthTest, HoverArrowsAndReturnReachTheControlInADialog)
{
    ASSERT_TRUE(BringToFront(&m_host));
    // The mouse is first parked on the caption and the log cleared, so that the move onto the 9th
    // is sure to enter a new day.
    MoveTo(m_pMonth, CellCentre(m_pMonth, 0, 3));
    m_host.m_events.clear();
    MoveTo(m_pMonth, DayCentre(m_pMonth, 1, 9));
    MoveTo(m_pMonth, DayCentre(m_pMonth, 1, 10));
    MoveTo(m_pMonth, CellCentre(m_pMonth, 0, 3)); // the caption
    MoveTo(m_pMonth, DayCentre(m_pMonth, 1, 10));
    // Hover is raised on entering a day. Leaving for the caption forgets the day, so the 10th is
    // reported again on the way back.
    EXPECT_EQ((std::vector<std::string>{"hover 1002 9", "hover 1002 10", "hover 1002 10"}), m_host.m_events);

    m_host.m_events.clear();
    m_host.GotoDlgCtrl(m_pMonth);
    Settle();
    // A dialog normally uses arrows to move the focus and Return to press its default button. Here
    // right adds a day, 7 to 8, and down adds a week, 8 to 15, each with the key event before the
    // date change.
    PressKey(VK_RIGHT);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    ASSERT_NE(nullptr, m_host.m_hWnd) << "Return went to the calendar, not to the dialog";
    EXPECT_EQ((std::vector<std::string>{"keydown 1002 39 0", "datechanged 1002 0 8.1.2008", "keydown 1002 40 0",
                                        "datechanged 1002 0 15.1.2008", "keydown 1002 13 0"}),
              m_host.m_events);
}

TEST_F(QzMonthTest, TheGridAgreesWithTheSizeArithmetic)
{
    struct Case {
        BOOL bWeeks;
        short nCellWidth;
        short nRowSpacing;
        int nDay;
    };
    const Case cases[] = {{FALSE, 13, 2, 15}, {FALSE, 20, 4, 31}, {TRUE, 16, 3, 22}, {TRUE, 13, 2, 1}};
    // Makes room for the added calendars: the widest ends at 300 + 158 and the tallest at 10 +
    // 292.
    m_host.MoveWindow(0, 0, 600, 500);
    for (const Case& c : cases) {
        CWnd ctl;
        int nColumns = c.bWeeks ? 8 : 7;
        // The window is sized from plain numbers: 1 for the cell margin, 13 and 3 for Option93 and
        // Option90. These must equal the calendar's defaults, which the two checks after the puts
        // confirm. The first row gives 4 + 7 * 15 = 109 by 4 + 8 * 26 = 212.
        int cx = 4 + nColumns * (c.nCellWidth + 2 * 1);
        int cy = 4 + 8 * (13 + 3 + 5 * c.nRowSpacing);
        ASSERT_TRUE(ctl.CreateControl(CLSID_QzMonth, "", WS_VISIBLE, CRect(300, 10, 300 + cx, 10 + cy), &m_host,
                                      IDC_QZ_MONTH1));
        SetLong(&ctl, QZ_MONTH_DATE, k07012008);
        SetBool(&ctl, QZ_MONTH_SHOWWEEKNUMBERS, c.bWeeks);
        SetShort(&ctl, QZ_MONTH_CELLWIDTH, c.nCellWidth);
        SetShort(&ctl, QZ_MONTH_ROWSPACING, c.nRowSpacing);
        EXPECT_EQ(c.nCellWidth + 2 * GetShort(&ctl, QZ_MONTH_CELLMARGIN), (cx - 4) / nColumns);
        EXPECT_EQ(GetShort(&ctl, QZ_MONTH_OPTION93) + GetShort(&ctl, QZ_MONTH_OPTION90) + 5 * c.nRowSpacing, (cy - 4) / 8);
        ASSERT_TRUE(BringToFront(&m_host));
        m_host.m_events.clear();
        // the cell of the day from CellWidth and RowSpacing alone
        int nIndex = 1 + c.nDay - 1; // January 2008 begins on a Tuesday
        int nColumn = (c.bWeeks ? 1 : 0) + nIndex % 7, nRow = 2 + nIndex / 7;
        int xCell = c.nCellWidth + 2, yRow = 13 + 3 + 5 * c.nRowSpacing;
        // the same cell as a driver in another process asks for it; a day outside the month has none
        const UINT nDayRect = ::RegisterWindowMessageA(QZ_MONTH_TEST_DAYRECT_MESSAGE);
        // Left, top, right and bottom, in the order of the edge numbers 0 to 3. For the 31st with
        // cell width 20 and row spacing 4, column 3 and row 6 with cells of 22 by 36 give 68, 218,
        // 90 and 254.
        const int nEdges[4] = {2 + nColumn * xCell, 2 + nRow * yRow, 2 + (nColumn + 1) * xCell, 2 + (nRow + 1) * yRow};
        for (int nEdge = 0; nEdge < 4; nEdge++)
            EXPECT_EQ(nEdges[nEdge], (int)ctl.SendMessage(nDayRect, c.nDay, nEdge)) << "edge " << nEdge;
        EXPECT_EQ(-1, (int)ctl.SendMessage(nDayRect, 32, 0));
        EXPECT_EQ(-1, (int)ctl.SendMessage(nDayRect, 0, 0));
        // An edge number beyond 3 is refused like a day outside the month.
        EXPECT_EQ(-1, (int)ctl.SendMessage(nDayRect, c.nDay, 4));
        ClickAt(&ctl, CPoint(2 + nColumn * xCell + xCell / 2, 2 + nRow * yRow + yRow / 2));
        std::vector<std::string> events = Without(m_host.m_events, "hover");
        // Stops before the index below could run past the end. None of the rows uses the 7th, so
        // the date change comes first and the click is the second event.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ("clicked 1007 " + std::to_string(c.nDay), events[1]) << "cell width " << c.nCellWidth;
        // The next round creates its calendar with the same identifier in the same place, so this
        // one has to go first.
        ctl.DestroyWindow();
    }
}

TEST_F(QzMonthTest, Screenshots)
{
    // the picker at 126 x 102 dialog units: today (7 January) in the today colours and
    // framed, marks A, ABA and ABABA, the 15th selected
    long nA = GetLong(m_pMonth, QZ_MONTH_MARKCOLORA), nB = GetLong(m_pMonth, QZ_MONTH_MARKCOLORB);
    m_pMonth->SetProperty(QZ_MONTH_DAYNAMES, VT_BSTR, "S,M,D,M,D,F,S");
    SetLong(m_pMonth, QZ_MONTH_CAPTIONCOLOR, (long)::GetSysColor(COLOR_ACTIVECAPTION));
    SetLong(m_pMonth, QZ_MONTH_DATE, k07012008 + 8);
    static const BYTE parms[] = VTS_I2 VTS_I4;
    short nMarks = 0;
    // Pairs of a day and its number of marks. The inner loop starts with colour A and alternates,
    // so 1, 3 and 5 give A, ABA and ABABA.
    const int kMarks[][2] = {{8, 1}, {9, 3}, {10, 5}, {21, 3}};
    for (const auto& m : kMarks)
        for (int i = 0; i < m[1]; i++)
            m_pMonth->InvokeHelper(QZ_MONTH_ADDDAYMARK, DISPATCH_METHOD, VT_I2, &nMarks, parms, (short)m[0], i % 2 ? nB : nA);
    m_pMonth->InvokeHelper(QZ_MONTH_DAYBACKCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, (short)7,
                           (long)::GetSysColor(COLOR_BTNFACE));
    m_pMonth->InvokeHelper(QZ_MONTH_DAYTEXTCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, (short)7,
                           (long)::GetSysColor(COLOR_WINDOWTEXT));
    CRect rect, expected(0, 0, 126, 102);
    // Dialog units depend on the dialog's font, so the expected pixel size is computed by the
    // dialog and not written down.
    m_host.MapDialogRect(&expected);
    m_pMonth->GetWindowRect(&rect);
    EXPECT_EQ(expected.Size(), rect.Size());
    EXPECT_FALSE(SaveShot(&m_host, "month-picker-marks-today").empty());

    // two calendars with week numbers from their saved state
    CQzHost two(IDD_QZ_TWO_MONTHS);
    ASSERT_TRUE(two.Make());
    CWnd* pLeft = two.Control(IDC_QZ_MONTH1);
    CWnd* pRight = two.Control(IDC_QZ_MONTH2);
    // Nothing has put this property yet, so the value must come from the state stored with the
    // dialog.
    EXPECT_NE(0, GetShort(pLeft, QZ_MONTH_SHOWWEEKNUMBERS));
    for (CWnd* pCtl : {pLeft, pRight}) {
        SetLong(pCtl, QZ_TEST_TODAY, k07012008);
        pCtl->SetProperty(QZ_MONTH_MONTHNAMES, VT_BSTR, "Jan,Feb,Mrz,Apr,Mai,Jun,Jul,Aug,Sep,Okt,Nov,Dez");
    }
    SetLong(pLeft, QZ_MONTH_DATE, k07012008);
    // 31 days after 7 January is 7 February, so the right calendar shows the following month.
    SetLong(pRight, QZ_MONTH_DATE, k07012008 + 31);
    static const BYTE parmsSel[] = VTS_I2 VTS_BOOL;
    // Takes the selection off the 7th although it is the date of this calendar.
    pRight->InvokeHelper(QZ_MONTH_DAYSELECTED, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parmsSel, (short)7, FALSE);
    for (int i = 0; i < 3; i++)
        pRight->InvokeHelper(QZ_MONTH_ADDDAYMARK, DISPATCH_METHOD, VT_I2, &nMarks, parms, (short)14, i % 2 ? nB : nA);
    EXPECT_FALSE(SaveShot(&two, "month-two-with-week-numbers").empty());
    EXPECT_TRUE(Without(two.m_events, "hover").empty()) << "puts raise nothing";
    // The calendars of this second dialog count in the unload check of TearDown too, so they must
    // be gone by then.
    two.DestroyWindow();
}

} // namespace
