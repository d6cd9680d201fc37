// The month grid (qzCalend.dll) in a dialog of the class library at 1000 x 700 pixels, set up and
// filled as the month view does for February 2010: its member contract, bad input, the user's
// clicks, double clicks, hover, right button and keys through the event sink map, a handler that
// destroys the grid inside DayOpened, and screenshots (build/shots/qz-calendar).
#include <gtest/gtest.h>

#include <afxdisp.h>

#include "OleTestSupport.h"
#include "QzTestSupport.h"

using namespace qztest;
using afxtest::Var;

namespace {

const long kFirst = 40201;    // 25.01.2010, the Monday before 1 February
const long kLast = 40242;     // 07.03.2010, the Sunday after 28 February
const long kFeb10 = 40217;    // 10.02.2010
const long kFeb1 = 40208;
const long kLastSerial = 2958463; // 31.12.9999

// A day of the fixture month with its lines (time and subject, sorted) and picture.
struct Day {
    long nSerial;
    const char* lines[3];
    short nImage;
};

const Day kDays[] = {
    {40203, {"12:00 Geburtstag Anna"}, 4},
    {kFeb1, {"08:00 Fr\xfchst\xfc" "ck", "09:30 Zahnarzt", "14:00 Vertrieb"}, 8},
    {40210, {"10:00 Teambesprechung"}, 2},
    {40212, {"09:00 Kundentermin Schmidt", "13:00 Mittagessen"}, 1},
    {kFeb10, {"08:00 Teambesprechung", "10:30 Angebot Meier pr\xfc" "fen", "15:00 Lieferantengespr\xe4" "ch"}, 13},
    {40221, {"19:00 Essen mit Claudia"}, 3},
    {40222, {"Rosenmontag"}, 0},
    {40225, {"08:30 Messevorbereitung", "10:00 Abteilungsleitersitzung", "15:00 Bericht schreiben"}, 9},
    {40229, {"10:00 "}, 3},
    {40232, {"16:00 Zahnarzt M\xfcller"}, 1},
    {40233, {"07:00 Abflug Hamburg", "18:30 R\xfc" "ckflug"}, 5},
    {40236, {"09:00 Quartalsplanung", "11:00 Budget 2010", "14:00 Schulung Buchhaltung"}, 10},
};

// The pictures of the fifteen combinations of private, reminder, series and more than three
// entries, in the month view's order: a small mark for each flag.
const bool kFlags[15][4] = {
    {false, true, false, false}, {false, false, true, false}, {true, false, false, false}, {true, true, false, false},
    {false, true, true, false},  {true, false, true, false},  {true, true, true, false},   {false, false, false, true},
    {false, true, false, true},  {false, false, true, true},  {true, false, false, true},  {true, true, false, true},
    {false, true, true, true},   {true, false, true, true},   {true, true, true, true},
};

IDispatch* MakePicture(int nIndex)
{
    HDC hScreen = ::GetDC(NULL);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 16, 16);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    RECT all = {0, 0, 16, 16};
    ::FillRect(hdc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    static const COLORREF colors[4] = {RGB(0xC0, 0x30, 0x30), RGB(0xE0, 0xA0, 0x00), RGB(0x2E, 0x8B, 0x57), RGB(0x2F, 0x62, 0xB8)};
    static const POINT corners[4] = {{1, 1}, {9, 1}, {1, 9}, {9, 9}};
    for (int i = 0; i < 4; i++) {
        if (!kFlags[nIndex][i])
            continue;
        HBRUSH hBrush = ::CreateSolidBrush(colors[i]);
        RECT mark = {corners[i].x, corners[i].y, corners[i].x + 6, corners[i].y + 6};
        ::FillRect(hdc, &mark, hBrush);
        ::DeleteObject(hBrush);
    }
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    PICTDESC desc = {sizeof(PICTDESC), PICTYPE_BITMAP};
    desc.bmp.hbitmap = hBitmap;
    IDispatch* pPicture = NULL;
    ::OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, (void**)&pPicture);
    return pPicture;
}

Var DispatchVar(IDispatch* pDispatch)
{
    Var var;
    var.v.vt = VT_DISPATCH;
    var.v.pdispVal = pDispatch;
    if (pDispatch != NULL)
        pDispatch->AddRef();
    return var;
}

class CCalendarHost : public CDialog {
public:
    CCalendarHost() : CDialog(IDD_QZ_CALENDAR) {}
    BOOL Make(int cx = 1000, int cy = 700)
    {
        if (!Create(IDD_QZ_CALENDAR))
            return FALSE;
        Resize(cx, cy);
        ShowWindow(SW_SHOW);
        Settle();
        return TRUE;
    }
    void Resize(int cx, int cy)
    {
        CRect rect(0, 0, cx, cy);
        ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
        SetWindowPos(NULL, 20, 20, rect.Width(), rect.Height(), SWP_NOZORDER);
        Grid()->SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOZORDER);
        Settle();
    }
    CWnd* Grid() { return GetDlgItem(IDC_QZ_CALEND); }

    // The month view's set-up and reload for February 2010 with the fixture's days.
    void SetUpView();
    void Reload();

    std::vector<std::string> m_events;
    bool m_bDestroyOnOpen = false;
    // A chosen day of March shows March's range (as the month view shows a grey day's month).
    bool m_bShowMarchOnSelect = false;

    std::vector<std::string> Events(const char* pszWithout = "mousedown")
    {
        std::vector<std::string> events;
        std::string strWithout = std::string(" ") + pszWithout + " ";
        for (const std::string& str : m_events)
            if (strWithout.find(" " + str.substr(0, str.find(' ')) + " ") == std::string::npos)
                events.push_back(str);
        return events;
    }
    void OnCancel() override {}
    void OnOK() override {}

protected:
    void Record(const std::string& str) { m_events.push_back(str); }
    void OnSelected(long n)
    {
        Record("selected " + std::to_string(n));
        if (m_bShowMarchOnSelect && n > kLast - 7) {
            SetLong(Grid(), QZ_CALEND_FIRSTDAY, kLast - 6);      // 01.03.2010, a Monday
            SetLong(Grid(), QZ_CALEND_LASTDAY, kLast - 6 + 41); // 11.04.2010
        }
    }
    void OnOpened(long n)
    {
        Record("opened " + std::to_string(n));
        if (m_bDestroyOnOpen)
            DestroyWindow(); // the view goes to the day view: the grid ends inside its event
    }
    void OnFive(long n) { Record("five " + std::to_string(n)); }
    void OnHover(long n) { Record("hover " + std::to_string(n)); }
    void OnMouseDown(short nButton, short, long x, long y)
    {
        Record("mousedown " + std::to_string(nButton) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void OnMouseMove(short, short, long x, long y) { m_ptLastMove = {x, y}; }
    DECLARE_EVENTSINK_MAP()

public:
    POINT m_ptLastMove = {-1, -1};
};

BEGIN_EVENTSINK_MAP(CCalendarHost, CDialog)
ON_EVENT(CCalendarHost, IDC_QZ_CALEND, QZ_CALEND_EV_DAYSELECTED, OnSelected, VTS_I4)
ON_EVENT(CCalendarHost, IDC_QZ_CALEND, QZ_CALEND_EV_DAYOPENED, OnOpened, VTS_I4)
ON_EVENT(CCalendarHost, IDC_QZ_CALEND, QZ_CALEND_EV_5, OnFive, VTS_I4)
ON_EVENT(CCalendarHost, IDC_QZ_CALEND, QZ_CALEND_EV_DAYHOVER, OnHover, VTS_I4)
ON_EVENT(CCalendarHost, IDC_QZ_CALEND, QZ_EV_MOUSEDOWN, OnMouseDown, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
ON_EVENT(CCalendarHost, IDC_QZ_CALEND, QZ_EV_MOUSEMOVE, OnMouseMove, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

BOOL SelectDay(CWnd* pGrid, long nDay, BOOL bAdd)
{
    static const BYTE parms[] = VTS_I4 VTS_BOOL;
    BOOL bResult = FALSE;
    pGrid->InvokeHelper(QZ_CALEND_SELECTDAY, DISPATCH_METHOD, VT_BOOL, &bResult, parms, nDay, bAdd);
    return bResult;
}

void PutDayText(CWnd* pGrid, DISPID dispid, long nDay, const char* psz)
{
    static const BYTE parms[] = VTS_I4 VTS_BSTR;
    pGrid->InvokeHelper(dispid, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, nDay, psz);
}

void PutDayLong(CWnd* pGrid, DISPID dispid, long nDay, long n)
{
    static const BYTE parms[] = VTS_I4 VTS_I4;
    pGrid->InvokeHelper(dispid, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, nDay, n);
}

void PutDayImage(CWnd* pGrid, long nDay, short n)
{
    static const BYTE parms[] = VTS_I4 VTS_I2;
    pGrid->InvokeHelper(QZ_CALEND_DAYIMAGE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, nDay, n);
}

std::string DayText(CWnd* pGrid, DISPID dispid, long nDay)
{
    static const BYTE parms[] = VTS_I4;
    CString str;
    pGrid->InvokeHelper(dispid, DISPATCH_PROPERTYGET, VT_BSTR, &str, parms, nDay);
    return (LPCTSTR)str;
}

short DayImage(CWnd* pGrid, long nDay)
{
    static const BYTE parms[] = VTS_I4;
    short n = 0;
    pGrid->InvokeHelper(QZ_CALEND_DAYIMAGE, DISPATCH_PROPERTYGET, VT_I2, &n, parms, nDay);
    return n;
}

// The day's cell in client pixels; empty when it is not shown.
CRect CellOf(CWnd* pGrid, long nDay)
{
    static const BYTE parms[] = VTS_I4 VTS_I2;
    short edges[4];
    for (short i = 0; i < 4; i++)
        pGrid->InvokeHelper(QZ_CALEND_TEST_DAYRECT, DISPATCH_PROPERTYGET, VT_I2, &edges[i], parms, nDay, i);
    if (edges[0] < 0)
        return CRect(0, 0, 0, 0);
    return CRect(edges[0], edges[1], edges[2], edges[3]);
}

short AddImage(CWnd* pGrid, IDispatch* pPicture)
{
    static const BYTE parms[] = VTS_DISPATCH;
    short n = 0;
    pGrid->InvokeHelper(QZ_CALEND_ADDIMAGE, DISPATCH_METHOD, VT_I2, &n, parms, pPicture);
    return n;
}

void CCalendarHost::SetUpView()
{
    CWnd* pGrid = Grid();
    SetLong(pGrid, QZ_TEST_TODAY, kFeb1 + 3); // 04.02.2010
    SetLong(pGrid, QZ_CALEND_FIRSTDAY, kFirst);
    SetLong(pGrid, QZ_CALEND_LASTDAY, kLast);
    SelectDay(pGrid, kFeb10, FALSE);
    SetLong(pGrid, QZ_CALEND_CURRENTDAY, kFeb10);
    pGrid->SetProperty(QZ_CALEND_DAYNAMES, VT_BSTR, "So,Montag,Dienstag,Mittwoch,Donnerstag,Freitag,Sa");
    pGrid->SetProperty(QZ_CALEND_MONTHNAMES, VT_BSTR,
                       "Januar,Februar,M\xe4rz,April,Mai,Juni,Juli,August,September,Oktober,November,Dezember");
    SetBool(pGrid, QZ_CALEND_OPTION55, TRUE);
    SetShort(pGrid, QZ_CALEND_OPTION60, 18);
    SetShort(pGrid, QZ_CALEND_OPTION58, 1);
    SetShort(pGrid, QZ_CALEND_OPTION59, 1);
    SetBool(pGrid, QZ_CALEND_OPTION47, TRUE);
    for (int i = 0; i < 15; i++) {
        IDispatch* pPicture = MakePicture(i);
        AddImage(pGrid, pPicture);
        pPicture->Release();
    }
    SetShort(pGrid, QZ_CALEND_OPTION53, 20);
    SetShort(pGrid, QZ_CALEND_OPTION54, 14);
    SetShort(pGrid, QZ_CALEND_OPTION51, 1);
    SetShort(pGrid, QZ_CALEND_OPTION52, 1);
    Reload();
}

void CCalendarHost::Reload()
{
    CWnd* pGrid = Grid();
    pGrid->InvokeHelper(QZ_CALEND_CLEARDAYS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
    SetLong(pGrid, QZ_CALEND_FIRSTDAY, kFirst);
    SetLong(pGrid, QZ_CALEND_LASTDAY, kLast);
    SetShort(pGrid, QZ_CALEND_YEAR, 2010);
    SetShort(pGrid, QZ_CALEND_MONTH, 2);
    SelectDay(pGrid, kFeb10, FALSE);
    SetLong(pGrid, QZ_CALEND_CURRENTDAY, kFeb10);
    const long nInfo = (long)::GetSysColor(COLOR_INFOBK);
    for (const Day& day : kDays) {
        for (int i = 0; i < 3 && day.lines[i] != NULL; i++) {
            PutDayText(pGrid, QZ_CALEND_DAYLINETEXT1 + i, day.nSerial, day.lines[i]);
            PutDayLong(pGrid, QZ_CALEND_DAYLINECOLOR1 + i, day.nSerial, nInfo);
        }
        PutDayImage(pGrid, day.nSerial, day.nImage);
    }
    Settle();
}

class QzCalendarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ServeClasses()); }
    static void TearDownTestSuite() { RevokeClasses(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Make());
        m_pGrid = m_host.Grid();
        ASSERT_NE(nullptr, m_pGrid);
        m_host.SetUpView();
        m_host.m_events.clear();
    }
    void TearDown() override
    {
        if (m_host.m_hWnd != NULL)
            m_host.DestroyWindow();
        Settle();
        CWnd::DeleteTempMap();
        EXPECT_EQ(S_OK, CanUnloadNow(QZ_CALEND_DLL)) << "the grid and its pictures are released with its dialog";
    }
    IDispatch* Dispatch()
    {
        IDispatch* pDispatch = NULL;
        m_pGrid->GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch);
        pDispatch->Release();
        return pDispatch;
    }
    POINT Inside(long nDay) { return CellOf(m_pGrid, nDay).CenterPoint(); }
    // A pixel of the day's cell away from its number and lines (the cell's background).
    COLORREF Background(long nDay)
    {
        CRect cell = CellOf(m_pGrid, nDay);
        m_pGrid->UpdateWindow();
        CClientDC dc(m_pGrid);
        return dc.GetPixel(cell.right - 6, cell.bottom - 6);
    }

    CCalendarHost m_host;
    CWnd* m_pGrid = nullptr;
};

// FirstDay and LastDay answer what was set; pictures count on from 1 over ClearDays; SelectDay
// answers whether the day lies in the range; indexed members outside the range are refused;
// the cells are laid out from FirstDay in weeks of seven filling the window.
TEST_F(QzCalendarTest, RangePicturesSelectionAndCellsKeepTheirContract)
{
    IDispatch* pDispatch = Dispatch();
    EXPECT_EQ(kFirst, GetLong(m_pGrid, QZ_CALEND_FIRSTDAY));
    EXPECT_EQ(kLast, GetLong(m_pGrid, QZ_CALEND_LASTDAY));
    EXPECT_EQ(kFeb10, GetLong(m_pGrid, QZ_CALEND_CURRENTDAY));
    EXPECT_EQ(2, GetShort(m_pGrid, QZ_CALEND_MONTH));
    EXPECT_EQ(2010, GetShort(m_pGrid, QZ_CALEND_YEAR));

    // the cell contents as filled, then ClearDays: texts, colours and pictures of the cells go,
    // the pictures themselves stay and the next one is number 16
    EXPECT_EQ("09:30 Zahnarzt", DayText(m_pGrid, QZ_CALEND_DAYLINETEXT2, kFeb1));
    EXPECT_EQ(8, DayImage(m_pGrid, kFeb1));
    m_pGrid->InvokeHelper(QZ_CALEND_CLEARDAYS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
    EXPECT_EQ("", DayText(m_pGrid, QZ_CALEND_DAYLINETEXT2, kFeb1));
    EXPECT_EQ(0, DayImage(m_pGrid, kFeb1));
    afxtest::CallResult color;
    afxtest::Call(color, pDispatch, QZ_CALEND_DAYLINECOLOR1, DISPATCH_PROPERTYGET, {Var::I4(kFeb1)});
    EXPECT_EQ(-1, color.result.v.lVal);
    IDispatch* pPicture = MakePicture(0);
    EXPECT_EQ(16, AddImage(m_pGrid, pPicture));
    pPicture->Release();
    EXPECT_EQ(kFirst, GetLong(m_pGrid, QZ_CALEND_FIRSTDAY)) << "ClearDays keeps the range";

    struct Select {
        long nDay;
        bool bInside;
    };
    for (const Select& s : {Select{kFirst, true}, Select{kLast, true}, Select{kFeb10, true}, Select{kFirst - 1, false},
                            Select{kLast + 1, false}}) {
        EXPECT_EQ(s.bInside, SelectDay(m_pGrid, s.nDay, FALSE) != FALSE) << s.nDay;
    }

    // indexed members outside the range
    for (long nDay : {kFirst - 1, kLast + 1}) {
        for (DISPID dispid : {QZ_CALEND_DAYLINETEXT1, QZ_CALEND_DAYLINETEXT3}) {
            afxtest::CallResult r;
            afxtest::Call(r, pDispatch, dispid, DISPATCH_PROPERTYPUT, {Var::I4(nDay), Var::Ansi("x")});
            EXPECT_EQ(DISP_E_BADINDEX, r.hr) << dispid << " " << nDay;
        }
        for (DISPID dispid : {QZ_CALEND_DAYIMAGE, QZ_CALEND_DAYLINECOLOR2}) {
            afxtest::CallResult r;
            afxtest::Call(r, pDispatch, dispid, DISPATCH_PROPERTYPUT, {Var::I4(nDay), Var::I2(1)});
            EXPECT_EQ(DISP_E_BADINDEX, r.hr) << dispid << " " << nDay;
        }
    }

    // six rows of seven cells from Monday 25 January fill the grid under caption and header
    CRect first = CellOf(m_pGrid, kFirst), last = CellOf(m_pGrid, kLast);
    EXPECT_EQ(0, first.left);
    EXPECT_EQ(20 + 14, first.top);
    EXPECT_EQ(1000, last.right);
    EXPECT_EQ(700, last.bottom);
    EXPECT_EQ(first.top, CellOf(m_pGrid, kFirst + 6).top);
    EXPECT_EQ(first.bottom, CellOf(m_pGrid, kFirst + 7).top);
    EXPECT_EQ(first.left, CellOf(m_pGrid, kFirst + 7).left);
    EXPECT_TRUE(CellOf(m_pGrid, kLast + 1).IsRectEmpty());

    // the options read back what was put; sizes outside their bounds are clamped
    struct Option {
        DISPID dispid;
        VARTYPE vt;
        long nPut, nRead;
    };
    const Option options[] = {
        {QZ_CALEND_OPTION47, VT_BOOL, 0, 0},     {QZ_CALEND_OPTION55, VT_BOOL, 0, 0},
        {QZ_CALEND_OPTION51, VT_I2, 2, 2},       {QZ_CALEND_OPTION51, VT_I2, 100, 8},
        {QZ_CALEND_OPTION52, VT_I2, 0, 0},       {QZ_CALEND_OPTION53, VT_I2, -4, 0},
        {QZ_CALEND_OPTION54, VT_I2, 30, 30},     {QZ_CALEND_OPTION58, VT_I2, 4, 4},
        {QZ_CALEND_OPTION59, VT_I2, 300, 50},    {QZ_CALEND_OPTION60, VT_I2, 2, 8},
        {QZ_CALEND_MONTH, VT_I2, 13, 12},        {QZ_CALEND_YEAR, VT_I2, 1000, 1900},
    };
    for (const Option& o : options) {
        if (o.vt == VT_BOOL) {
            SetBool(m_pGrid, o.dispid, (BOOL)o.nPut);
            BOOL b = TRUE;
            m_pGrid->GetProperty(o.dispid, VT_BOOL, &b);
            EXPECT_EQ(o.nRead != 0, b != FALSE) << o.dispid;
        } else {
            SetShort(m_pGrid, o.dispid, (short)o.nPut);
            EXPECT_EQ(o.nRead, GetShort(m_pGrid, o.dispid)) << o.dispid << " " << o.nPut;
        }
    }
}

// Bad input answers a dispatch error or keeps a clamped value; the grid paints on.
TEST_F(QzCalendarTest, BadInputGetsAnErrorOrAClampedValueNeverACrash)
{
    IDispatch* pDispatch = Dispatch();
    // a first day after the last is kept; nothing is shown until the range makes sense
    SetLong(m_pGrid, QZ_CALEND_FIRSTDAY, 40300);
    EXPECT_EQ(40300, GetLong(m_pGrid, QZ_CALEND_FIRSTDAY));
    EXPECT_EQ(kLast, GetLong(m_pGrid, QZ_CALEND_LASTDAY));
    m_pGrid->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(CellOf(m_pGrid, 40300).IsRectEmpty());
    EXPECT_FALSE(SelectDay(m_pGrid, kFeb10, FALSE));
    SetLong(m_pGrid, QZ_CALEND_LASTDAY, 40300 + 41);
    EXPECT_FALSE(CellOf(m_pGrid, 40300).IsRectEmpty()) << "drawn once the range makes sense";

    // twenty weeks: the values stay, the first six weeks are shown
    SetLong(m_pGrid, QZ_CALEND_FIRSTDAY, kFirst);
    SetLong(m_pGrid, QZ_CALEND_LASTDAY, kFirst + 20 * 7 - 1);
    EXPECT_EQ(kFirst + 139, GetLong(m_pGrid, QZ_CALEND_LASTDAY));
    EXPECT_EQ(700, CellOf(m_pGrid, kFirst + 41).bottom);
    EXPECT_TRUE(CellOf(m_pGrid, kFirst + 42).IsRectEmpty());
    PutDayText(m_pGrid, QZ_CALEND_DAYLINETEXT1, kFirst + 100, "in range, not shown");
    EXPECT_EQ("in range, not shown", DayText(m_pGrid, QZ_CALEND_DAYLINETEXT1, kFirst + 100));
    m_pGrid->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);

    // serials outside the days the grid knows
    struct Serial {
        DISPID dispid;
        long nSerial;
        HRESULT hr;
    };
    const Serial serials[] = {
        {QZ_CALEND_FIRSTDAY, -5, DISP_E_OVERFLOW},
        {QZ_CALEND_LASTDAY, kLastSerial + 1, DISP_E_OVERFLOW},
        {QZ_CALEND_CURRENTDAY, -5, DISP_E_OVERFLOW},
        {QZ_CALEND_LASTDAY, 200000, S_OK}, // 27.07.2447 is a day
    };
    for (const Serial& s : serials) {
        long nBefore = GetLong(m_pGrid, s.dispid);
        afxtest::CallResult r;
        afxtest::Call(r, pDispatch, s.dispid, DISPATCH_PROPERTYPUT, {Var::I4(s.nSerial)});
        EXPECT_EQ(s.hr, r.hr) << s.dispid << " " << s.nSerial;
        EXPECT_EQ(s.hr == S_OK ? s.nSerial : nBefore, GetLong(m_pGrid, s.dispid)) << s.dispid << " " << s.nSerial;
    }
    SetLong(m_pGrid, QZ_CALEND_LASTDAY, kLast);
    for (long nSerial : {-5L, 200000L}) {
        EXPECT_FALSE(SelectDay(m_pGrid, nSerial, TRUE)) << nSerial;
        afxtest::CallResult r;
        afxtest::Call(r, pDispatch, QZ_CALEND_DAYLINETEXT2, DISPATCH_PROPERTYPUT, {Var::I4(nSerial), Var::Ansi("x")});
        EXPECT_EQ(DISP_E_BADINDEX, r.hr) << nSerial;
        EXPECT_EQ(-1, (int)m_pGrid->SendMessage(::RegisterWindowMessageA(QZ_CALEND_TEST_DAYRECT_MESSAGE), (WPARAM)nSerial, 0));
    }

    // a picture never added draws none; a negative one is none
    PutDayImage(m_pGrid, kFeb10, 99);
    EXPECT_EQ(99, DayImage(m_pGrid, kFeb10));
    PutDayImage(m_pGrid, kFeb1, -3);
    EXPECT_EQ(0, DayImage(m_pGrid, kFeb1));

    // names with another count are refused and the old ones stay
    afxtest::CallResult names;
    afxtest::Call(names, pDispatch, QZ_CALEND_DAYNAMES, DISPATCH_PROPERTYPUT, {Var::Ansi("So,Mo,Di")});
    EXPECT_EQ(E_INVALIDARG, names.hr);
    CString strNames;
    m_pGrid->GetProperty(QZ_CALEND_DAYNAMES, VT_BSTR, &strNames);
    EXPECT_STREQ("So,Montag,Dienstag,Mittwoch,Donnerstag,Freitag,Sa", (LPCTSTR)strNames);
    afxtest::CallResult months;
    afxtest::Call(months, pDispatch, QZ_CALEND_MONTHNAMES, DISPATCH_PROPERTYPUT, {Var::Ansi("Januar")});
    EXPECT_EQ(E_INVALIDARG, months.hr);

    // a line of 2,000 characters is kept whole and cut when drawn; what is no picture is refused
    std::string strLong(2000, 'x');
    PutDayText(m_pGrid, QZ_CALEND_DAYLINETEXT3, kFeb10, strLong.c_str());
    EXPECT_EQ(strLong, DayText(m_pGrid, QZ_CALEND_DAYLINETEXT3, kFeb10));
    for (IDispatch* pNoPicture : {(IDispatch*)NULL, pDispatch}) {
        afxtest::CallResult r;
        afxtest::Call(r, pDispatch, QZ_CALEND_ADDIMAGE, DISPATCH_METHOD, {DispatchVar(pNoPicture)});
        EXPECT_EQ(E_INVALIDARG, r.hr);
    }
    m_pGrid->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(::IsWindow(m_pGrid->m_hWnd));
}

// A new user's clicks, double click, passing mouse, right button and keys reach the sink map.
TEST_F(QzCalendarTest, ClicksHoverRightButtonAndKeysRaiseTheirEvents)
{
    ASSERT_TRUE(BringToFront(m_pGrid));
    // a click on 11 February moves the highlight there
    ClickAt(m_pGrid, Inside(kFeb10 + 1));
    EXPECT_EQ((std::vector<std::string>{"selected 40218"}), m_host.Events("mousedown hover"));
    MoveTo(m_pGrid, CPoint(4, 4)); // the caption: no cell lit
    COLORREF selected = Background(kFeb10 + 1), plain = Background(kFeb10 + 2);
    EXPECT_NE(selected, plain);
    EXPECT_EQ(plain, Background(kFeb10));

    // a click on 10 February, then a double click there
    m_host.m_events.clear();
    ClickAt(m_pGrid, Inside(kFeb10));
    EXPECT_EQ((std::vector<std::string>{"selected 40217"}), m_host.Events("mousedown hover"));
    MoveTo(m_pGrid, CPoint(4, 4));
    EXPECT_EQ(selected, Background(kFeb10));
    EXPECT_EQ(plain, Background(kFeb10 + 1));
    ClickAt(m_pGrid, CPoint(4, 4)); // the caption: the next press is no double click of the last one
    m_host.m_events.clear();
    DoubleClickAt(m_pGrid, Inside(kFeb10));
    EXPECT_EQ((std::vector<std::string>{"selected 40217", "opened 40217"}), m_host.Events("mousedown hover"));

    // crossing three cells: one DayHover each, in order; MouseMove carries the client point
    m_host.m_events.clear();
    for (long nDay : {kFeb10 + 1, kFeb10 + 2, kFeb10 + 9})
        MoveTo(m_pGrid, Inside(nDay));
    EXPECT_EQ((std::vector<std::string>{"hover 40218", "hover 40219", "hover 40226"}), m_host.Events());
    EXPECT_EQ(Inside(kFeb10 + 9).x, m_host.m_ptLastMove.x);
    EXPECT_EQ(Inside(kFeb10 + 9).y, m_host.m_ptLastMove.y);

    // the right button: MouseDown button 2 at the point the cell predicts, no selection
    m_host.m_events.clear();
    CRect cell = CellOf(m_pGrid, kFeb1);
    POINT ptRight = {cell.left + 7, cell.top + 5};
    RightClickAt(m_pGrid, ptRight);
    for (DWORD dwStart = ::GetTickCount(); m_host.Events("hover").empty() && ::GetTickCount() - dwStart < 20000;)
        Settle();
    EXPECT_EQ((std::vector<std::string>{"mousedown 2 " + std::to_string(ptRight.x) + " " + std::to_string(ptRight.y)}),
              m_host.Events("hover"));

    // keys: Down moves the selection a week on, Return opens it, an arrow past the range chooses
    // the day beyond it (the host may show its month)
    m_host.m_events.clear();
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    EXPECT_EQ((std::vector<std::string>{"selected 40224", "opened 40224"}), m_host.Events("mousedown hover"));
    SelectDay(m_pGrid, kLast, FALSE);
    m_host.m_events.clear();
    PressKey(VK_RIGHT);
    PressKey(VK_LEFT);
    EXPECT_EQ((std::vector<std::string>{"selected " + std::to_string(kLast + 1), "selected " + std::to_string(kLast)}),
              m_host.Events("mousedown hover"));
    EXPECT_NE(nullptr, m_host.m_hWnd) << "Return did not end the dialog";
}

// A host that shows another range when a day is chosen (the month view showing a grey day's
// month): the double click whose first press chose the grey 7 March opens 7 March, not the day
// that lies under the mouse in the new range.
TEST_F(QzCalendarTest, ADoubleClickWhosePressShowedAnotherRangeOpensThePressedDay)
{
    ASSERT_TRUE(BringToFront(m_pGrid));
    ClickAt(m_pGrid, CPoint(4, 4)); // the caption: the next press is no double click of the last one
    m_host.m_bShowMarchOnSelect = true;
    m_host.m_events.clear();
    DoubleClickAt(m_pGrid, Inside(kLast));
    m_host.m_bShowMarchOnSelect = false;
    EXPECT_EQ((std::vector<std::string>{"selected " + std::to_string(kLast), "opened " + std::to_string(kLast)}),
              m_host.Events("mousedown hover"));
    // a double click in the range it began in opens the day under the mouse as before
    m_host.Reload();
    ClickAt(m_pGrid, CPoint(4, 4));
    m_host.m_events.clear();
    DoubleClickAt(m_pGrid, Inside(kFeb10));
    EXPECT_EQ((std::vector<std::string>{"selected 40217", "opened 40217"}), m_host.Events("mousedown hover"));
}

// DayOpened's handler destroys the grid with its dialog: the grid raises nothing more and
// nothing freed is touched; the library unloads (checked in TearDown).
TEST_F(QzCalendarTest, AHandlerThatDestroysTheGridInsideDayOpenedEndsCleanly)
{
    ASSERT_TRUE(BringToFront(m_pGrid));
    m_host.m_bDestroyOnOpen = true;
    DoubleClickAt(m_pGrid, Inside(kFeb10 + 2));
    for (DWORD dwStart = ::GetTickCount(); m_host.m_hWnd != NULL && ::GetTickCount() - dwStart < 20000;)
        Settle();
    EXPECT_EQ(nullptr, m_host.m_hWnd);
    EXPECT_EQ((std::vector<std::string>{"selected 40219", "opened 40219"}), m_host.Events("mousedown hover"));
}

// Event 5 is connected; only the test member raises it.
TEST_F(QzCalendarTest, TheTestMemberRaisesEventFive)
{
    afxtest::CallResult r;
    afxtest::Call(r, Dispatch(), QZ_TEST_FIRE, DISPATCH_METHOD, {Var::I2(QZ_CALEND_EV_5), Var::I4(7)});
    EXPECT_EQ(S_OK, r.hr);
    EXPECT_EQ(1, r.result.v.iVal);
    EXPECT_EQ((std::vector<std::string>{"five 7"}), m_host.Events());
}

// The days' pictures are looked up from what renders over plain backgrounds gave: every cell's
// picture (colour bitmaps on white, grey and selected cells, one of 24 bits a pixel among them; a
// monochrome bitmap, drawn in the text and background colours, on today's number row and on a day
// of another month) looks
// exactly as when each is rendered in place, and a later paint renders nothing.
TEST_F(QzCalendarTest, DaysPicturesLookedUpLookAsEachRenderedInPlace)
{
    BYTE bits[16 * 2];
    for (int i = 0; i < (int)sizeof bits; i++)
        bits[i] = (BYTE)(i % 4 < 2 ? 0xF0 : 0x3C);
    PICTDESC mono = {sizeof(PICTDESC), PICTYPE_BITMAP};
    mono.bmp.hbitmap = ::CreateBitmap(16, 16, 1, 1, bits);
    ASSERT_NE(nullptr, mono.bmp.hbitmap);
    IDispatch* pPicture = NULL;
    ASSERT_EQ(S_OK, ::OleCreatePictureIndirect(&mono, IID_IPictureDisp, TRUE, (void**)&pPicture));
    const short nMono = AddImage(m_pGrid, pPicture);
    pPicture->Release();
    ASSERT_EQ(16, nMono);
    // a bitmap of 24 bits a pixel, white with a blue square, as the program loads its pictures
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = 16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    BYTE* pBits = NULL;
    PICTDESC deep = {sizeof(PICTDESC), PICTYPE_BITMAP};
    deep.bmp.hbitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
    ASSERT_NE(nullptr, deep.bmp.hbitmap);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            BYTE* pPixel = pBits + y * 48 + x * 3;
            const bool bSquare = x >= 4 && x < 12 && y >= 4 && y < 12;
            pPixel[0] = 0xFF;
            pPixel[1] = pPixel[2] = bSquare ? 0x40 : 0xFF;
        }
    ASSERT_EQ(S_OK, ::OleCreatePictureIndirect(&deep, IID_IPictureDisp, TRUE, (void**)&pPicture));
    const short nDeep = AddImage(m_pGrid, pPicture);
    pPicture->Release();
    ASSERT_EQ(17, nDeep);
    PutDayImage(m_pGrid, kFeb1 + 3, nMono); // today
    PutDayImage(m_pGrid, kFirst + 1, nMono); // 26 January
    PutDayImage(m_pGrid, kFirst + 3, nDeep); // 28 January
    PutDayImage(m_pGrid, kFeb10 + 2, nDeep);
    PutDayImage(m_pGrid, kFeb10 + 1, 7);
    SelectDay(m_pGrid, kFeb10 + 1, TRUE);
    Settle();

    const UINT nStamps = ::RegisterWindowMessageA(QZ_CALEND_TEST_STAMPS_MESSAGE);
    const std::vector<BYTE> stamped = PaintedPixels(m_pGrid);
    const LRESULT nLookedUp = m_pGrid->SendMessage(nStamps, 1);
    EXPECT_EQ(0, m_pGrid->SendMessage(nStamps, 0)) << "no picture rendered in place";
    EXPECT_GE(nLookedUp, 12) << "every day's picture looked up";
    // a later paint renders nothing over plain backgrounds: what the first one learnt is kept
    const std::vector<BYTE> again = PaintedPixels(m_pGrid);
    EXPECT_EQ(0, m_pGrid->SendMessage(nStamps, 2)) << "nothing learnt again";
    EXPECT_EQ(nLookedUp, m_pGrid->SendMessage(nStamps, 1));
    EXPECT_TRUE(again == stamped) << "the same pixels from what was kept";

    EXPECT_EQ(0u, PixelsDifferingWhenEachRendered(m_pGrid, stamped))
        << "pixels that differ from the pictures rendered in place";
    EXPECT_EQ(0, m_pGrid->SendMessage(nStamps, 1));
    EXPECT_EQ(nLookedUp, m_pGrid->SendMessage(nStamps, 0)) << "the same pictures, each rendered";
}

TEST_F(QzCalendarTest, Screenshots)
{
    // February 2010: lines, pictures, 10 February current, 17 February selected, today the 4th
    SelectDay(m_pGrid, kFeb10 + 7, FALSE);
    MoveTo(m_pGrid, CPoint(-20, -20));
    EXPECT_FALSE(SaveShot(&m_host, "february-2010", "qz-calendar").empty());

    // the light under the mouse on the 18th
    ASSERT_TRUE(BringToFront(m_pGrid));
    MoveTo(m_pGrid, Inside(40225));
    EXPECT_FALSE(SaveShot(&m_host, "hover-light", "qz-calendar").empty());
    MoveTo(m_pGrid, CPoint(-20, -20));

    // a narrow window: lines cut with an ellipsis, names cut to their cells
    m_host.Resize(400, 300);
    EXPECT_FALSE(SaveShot(&m_host, "narrow-400x300", "qz-calendar").empty());
}

} // namespace
