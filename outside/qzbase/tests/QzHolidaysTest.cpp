// The holidays of the day and week grid (qzmday2), the month grid (qzCalend) and the small month
// calendar (qzmonth) in dialogs of the class library: their members' contract and bad input, the
// test message a driver in another process asks, and what they draw, read from the screen: the
// holiday colour (a green nothing else of the controls uses) only on Sundays and holidays, a
// holiday's header tinted and its working hours free, names cut before a cell's picture, and
// nothing of it while the colour is -1.
#include <gtest/gtest.h>

#include <afxdisp.h>

#include <memory>
#include <vector>

#include "OleTestSupport.h"
#include "QzTestSupport.h"

using namespace qztest;
using afxtest::Var;

namespace {

const COLORREF kGreen = RGB(0x00, 0xA0, 0x00);
const long kLastSerial = 2958463;   // 31.12.9999
const long kPentecostMonday = 46165; // 25.05.2026, a Monday
const long kChristmas = 46379;       // 25.12.2026, a Friday
const long kDecemberFirst = 46354;   // 30.11.2026, the Monday before December 2026
const long kDecemberLast = 46395;    // 10.01.2027

// The client area as it stands on the screen, read once.
class CPixels {
public:
    explicit CPixels(CWnd* pWnd)
    {
        pWnd->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        Settle();
        CRect client;
        pWnd->GetClientRect(&client);
        m_cx = client.Width();
        m_cy = client.Height();
        CClientDC dc(pWnd);
        HDC hdcMem = ::CreateCompatibleDC(dc.m_hDC);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = m_cx;
        bi.bmiHeader.biHeight = -m_cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* pBits = NULL;
        HBITMAP hBitmap = ::CreateDIBSection(dc.m_hDC, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
        HGDIOBJ hOld = ::SelectObject(hdcMem, hBitmap);
        ::BitBlt(hdcMem, 0, 0, m_cx, m_cy, dc.m_hDC, 0, 0, SRCCOPY);
        ::GdiFlush();
        const DWORD* p = (const DWORD*)pBits;
        m_pixels.assign(p, p + (size_t)m_cx * m_cy);
        ::SelectObject(hdcMem, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hdcMem);
    }
    COLORREF At(int x, int y) const
    {
        const DWORD bgr = m_pixels[(size_t)y * m_cx + x];
        return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    // Pixels of the rectangle within a few steps of the colour (text may be smoothed).
    int Count(const CRect& rect, COLORREF color) const
    {
        int n = 0;
        for (int y = std::max<int>(rect.top, 0); y < std::min<int>(rect.bottom, m_cy); y++)
            for (int x = std::max<int>(rect.left, 0); x < std::min<int>(rect.right, m_cx); x++) {
                const COLORREF c = At(x, y);
                if (abs(GetRValue(c) - GetRValue(color)) <= 24 && abs(GetGValue(c) - GetGValue(color)) <= 24 &&
                    abs(GetBValue(c) - GetBValue(color)) <= 24)
                    n++;
            }
        return n;
    }
    CRect All() const { return CRect(0, 0, m_cx, m_cy); }

private:
    int m_cx = 0, m_cy = 0;
    std::vector<DWORD> m_pixels;
};

// A dialog of the test templates with its control filling it.
class CHost : public CDialog {
public:
    CHost(UINT nTemplate, UINT nControl) : CDialog(nTemplate), m_nTemplate(nTemplate), m_nControl(nControl) {}
    BOOL Make(int cx, int cy)
    {
        if (!Create(m_nTemplate))
            return FALSE;
        CRect rect(0, 0, cx, cy);
        ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
        SetWindowPos(NULL, 20, 20, rect.Width(), rect.Height(), SWP_NOZORDER);
        Control()->SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOZORDER);
        ShowWindow(SW_SHOW);
        Settle();
        return TRUE;
    }
    CWnd* Control() { return GetDlgItem(m_nControl); }
    IDispatch* Dispatch()
    {
        IDispatch* pDispatch = NULL;
        Control()->GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch);
        pDispatch->Release();
        return pDispatch;
    }
    void OnCancel() override {}
    void OnOK() override {}
    UINT m_nTemplate, m_nControl;
};

HRESULT Put(IDispatch* pDispatch, DISPID dispid, const Var& index, const Var& value)
{
    afxtest::CallResult r;
    afxtest::Call(r, pDispatch, dispid, DISPATCH_PROPERTYPUT, {index, value});
    return r.hr;
}

// The answer of a get with an index: its HRESULT and its text (a BSTR) or flag.
struct Answer {
    HRESULT hr;
    std::string text;
    bool b;
};
Answer Get(IDispatch* pDispatch, DISPID dispid, const Var& index)
{
    afxtest::CallResult r;
    afxtest::Call(r, pDispatch, dispid, DISPATCH_PROPERTYGET, {index});
    const VARIANT& v = r.result.v;
    return Answer{r.hr, v.vt == VT_BSTR ? afxtest::Ansi(v.bstrVal) : "?", v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE};
}

std::string Text(const Answer& a) { return a.text; }

int AskHoliday(CWnd* pControl, WPARAM wDay)
{
    return (int)pControl->SendMessage(::RegisterWindowMessageA(QZ_TEST_DAYHOLIDAY_MESSAGE), wDay, 0);
}

class QzHolidaysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ServeClasses()); }
    static void TearDownTestSuite() { RevokeClasses(); }
    void TearDown() override
    {
        if (m_pHost != nullptr && m_pHost->m_hWnd != NULL)
            m_pHost->DestroyWindow();
        m_pHost.reset();
        Settle();
        CWnd::DeleteTempMap();
    }
    CWnd* Make(UINT nTemplate, UINT nControl, int cx, int cy)
    {
        m_pHost = std::make_unique<CHost>(nTemplate, nControl);
        if (!m_pHost->Make(cx, cy))
            return nullptr;
        return m_pHost->Control();
    }
    std::unique_ptr<CHost> m_pHost;
};

// ---- the day and week grid -----------------------------------------------------------------------

// The week of Pfingsten 2026 from Monday on, working hours 8:00 to 17:00.
CWnd* SetUpWeek(CWnd* pGrid)
{
    SetLong(pGrid, QZ_TEST_TODAY, kPentecostMonday + 30); // today out of sight
    SetLong(pGrid, QZ_MDAY_STARTDATE, kPentecostMonday);
    SetShort(pGrid, QZ_MDAY_DAYCOUNT, 7);
    pGrid->SetProperty(QZ_MDAY_HEADERFORMAT, VT_BSTR, "D, N.");
    SetShort(pGrid, QZ_MDAY_WORKDAYSTART, 480);
    SetShort(pGrid, QZ_MDAY_WORKDAYEND, 1020);
    SetLong(pGrid, QZ_MDAY_WORKTIMECOLOR, 0xCCFFCC);
    SetLong(pGrid, QZ_MDAY_BACKCOLOR, 0xFFE2B4);
    SetShort(pGrid, QZ_MDAY_TOPMINUTE, 480);
    return pGrid;
}

// The header of a day column: from the grid's top to the timed grid of that column.
CRect HeaderOf(CWnd* pGrid, short nColumn, CRect* pTimes = NULL)
{
    static const BYTE parms[] = VTS_I2 VTS_I2;
    short edges[4];
    for (short i = 0; i < 4; i++)
        pGrid->InvokeHelper(QZ_MDAY_TEST_ITEMRECT, DISPATCH_PROPERTYGET, VT_I2, &edges[i], parms, (short)-nColumn, i);
    if (pTimes != NULL)
        *pTimes = CRect(edges[0], edges[1], edges[2], edges[3]);
    // the headers lie above the all-day band, whose height is one row
    return CRect(edges[0], 0, edges[2], edges[1] / 2);
}

TEST_F(QzHolidaysTest, TheGridKeepsItsHolidaysApartFromTheItems)
{
    CWnd* pGrid = Make(IDD_QZ_MULTIDAY, IDC_QZ_MDAY, 1000, 600);
    ASSERT_NE(nullptr, pGrid);
    SetUpWeek(pGrid);
    IDispatch* pDispatch = m_pHost->Dispatch();
    EXPECT_EQ(-1, GetLong(pGrid, QZ_MDAY_HOLIDAYCOLOR)) << "no colour of its own";
    SetLong(pGrid, QZ_MDAY_HOLIDAYCOLOR, kGreen);
    EXPECT_EQ((long)kGreen, GetLong(pGrid, QZ_MDAY_HOLIDAYCOLOR));

    EXPECT_EQ(S_OK, Put(pDispatch, QZ_MDAY_DAYHOLIDAY, Var::I4(kPentecostMonday), Var::Ansi("Pfingstmontag")));
    EXPECT_EQ(S_OK, Put(pDispatch, QZ_MDAY_DAYHOLIDAY, Var::I4(kChristmas), Var::Ansi("1. Weihnachtstag")));
    EXPECT_EQ("Pfingstmontag", Text(Get(pDispatch, QZ_MDAY_DAYHOLIDAY, Var::I4(kPentecostMonday))));
    EXPECT_EQ("", Text(Get(pDispatch, QZ_MDAY_DAYHOLIDAY, Var::I4(kPentecostMonday + 1))));
    for (long nBad : {-1L, kLastSerial + 1}) {
        EXPECT_EQ(DISP_E_BADINDEX, Put(pDispatch, QZ_MDAY_DAYHOLIDAY, Var::I4(nBad), Var::Ansi("X"))) << nBad;
        EXPECT_EQ(DISP_E_BADINDEX, Get(pDispatch, QZ_MDAY_DAYHOLIDAY, Var::I4(nBad)).hr) << nBad;
    }
    // the driver's question: shown days only
    EXPECT_EQ(13, AskHoliday(pGrid, kPentecostMonday));
    EXPECT_EQ(0, AskHoliday(pGrid, kPentecostMonday + 6));
    EXPECT_EQ(-1, AskHoliday(pGrid, kPentecostMonday + 7));
    EXPECT_EQ(-1, AskHoliday(pGrid, kChristmas)) << "kept, but not shown";

    // items come and go without them; "" takes one, ClearHolidays all
    pGrid->InvokeHelper(QZ_MDAY_CLEARITEMS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
    EXPECT_EQ("Pfingstmontag", Text(Get(pDispatch, QZ_MDAY_DAYHOLIDAY, Var::I4(kPentecostMonday))));
    EXPECT_EQ(S_OK, Put(pDispatch, QZ_MDAY_DAYHOLIDAY, Var::I4(kPentecostMonday), Var::Ansi("")));
    EXPECT_EQ(0, AskHoliday(pGrid, kPentecostMonday));
    EXPECT_EQ("1. Weihnachtstag", Text(Get(pDispatch, QZ_MDAY_DAYHOLIDAY, Var::I4(kChristmas))));
    pGrid->InvokeHelper(QZ_MDAY_CLEARHOLIDAYS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
    EXPECT_EQ("", Text(Get(pDispatch, QZ_MDAY_DAYHOLIDAY, Var::I4(kChristmas))));
}

// Pfingstmontag's working hours are not shaded and its name stands under the day; with the colour
// its header is tinted and shows day and name in it, Sunday's shows its day in it, Tuesday's
// neither. Without a colour: no green at all.
TEST_F(QzHolidaysTest, TheGridShowsHolidaysAndSundaysInTheirColour)
{
    CWnd* pGrid = Make(IDD_QZ_MULTIDAY, IDC_QZ_MDAY, 1000, 600);
    ASSERT_NE(nullptr, pGrid);
    SetUpWeek(pGrid);
    ASSERT_TRUE(BringToFront(m_pHost.get()));
    static const BYTE parms[] = VTS_I4 VTS_BSTR;
    pGrid->InvokeHelper(QZ_MDAY_DAYHOLIDAY, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, kPentecostMonday, "Pfingstmontag");

    CRect mondayTimes, tuesdayTimes;
    const CRect monday = HeaderOf(pGrid, 1, &mondayTimes), tuesday = HeaderOf(pGrid, 2, &tuesdayTimes);
    const CRect sunday = HeaderOf(pGrid, 7);
    ASSERT_GT(monday.Height(), 10);
    {
        const CPixels plain(pGrid);
        EXPECT_EQ(0, plain.Count(plain.All(), kGreen));
        CRect lower = monday;
        lower.top = lower.CenterPoint().y;
        EXPECT_GT(plain.Count(lower, ::GetSysColor(COLOR_BTNTEXT)), 10) << "the name under the day";
        // 8:00 on the grid's first row: Tuesday's in the working colour, Pfingstmontag's free
        EXPECT_EQ((COLORREF)0xFFE2B4, plain.At(mondayTimes.left + 20, mondayTimes.top + 5)) << "a free day";
        EXPECT_EQ((COLORREF)0xCCFFCC, plain.At(tuesdayTimes.left + 20, tuesdayTimes.top + 5)) << "a working day";
    }
    SetLong(pGrid, QZ_MDAY_HOLIDAYCOLOR, kGreen);
    const CPixels shown(pGrid);
    EXPECT_GT(shown.Count(monday, kGreen), 10) << "Pfingstmontag's day and name";
    EXPECT_GT(shown.Count(sunday, kGreen), 5) << "Sunday's day";
    EXPECT_EQ(0, shown.Count(tuesday, kGreen));
    EXPECT_NE(shown.At(monday.left + 3, monday.top + 3), shown.At(tuesday.left + 3, tuesday.top + 3))
        << "the holiday's header tinted";
    EXPECT_EQ((COLORREF)0xFFE2B4, shown.At(mondayTimes.left + 20, mondayTimes.top + 5));
    SaveShot(m_pHost.get(), "holidays", "qz-multiday");
}

// ---- the month grid ------------------------------------------------------------------------------

// December 2026 as the month view shows it, today out of sight; picture 1 on Christmas.
void SetUpDecember(CWnd* pGrid)
{
    SetLong(pGrid, QZ_TEST_TODAY, kChristmas - 60);
    SetLong(pGrid, QZ_CALEND_FIRSTDAY, kDecemberFirst);
    SetLong(pGrid, QZ_CALEND_LASTDAY, kDecemberLast);
    SetShort(pGrid, QZ_CALEND_YEAR, 2026);
    SetShort(pGrid, QZ_CALEND_MONTH, 12);
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 16, 16);
    ::ReleaseDC(NULL, hScreen);
    PICTDESC desc = {sizeof(PICTDESC), PICTYPE_BITMAP};
    desc.bmp.hbitmap = hBitmap;
    IDispatch* pPicture = NULL;
    ::OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, (void**)&pPicture);
    static const BYTE parmsImage[] = VTS_DISPATCH;
    short n = 0;
    pGrid->InvokeHelper(QZ_CALEND_ADDIMAGE, DISPATCH_METHOD, VT_I2, &n, parmsImage, pPicture);
    pPicture->Release();
    static const BYTE parms[] = VTS_I4 VTS_I2;
    pGrid->InvokeHelper(QZ_CALEND_DAYIMAGE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, kChristmas, (short)1);
}

CRect CellOf(CWnd* pGrid, long nDay)
{
    const UINT nMessage = ::RegisterWindowMessageA(QZ_CALEND_TEST_DAYRECT_MESSAGE);
    return CRect((int)pGrid->SendMessage(nMessage, nDay, 0), (int)pGrid->SendMessage(nMessage, nDay, 1),
                 (int)pGrid->SendMessage(nMessage, nDay, 2), (int)pGrid->SendMessage(nMessage, nDay, 3));
}

TEST_F(QzHolidaysTest, TheMonthGridNamesHolidaysInTheirCells)
{
    CWnd* pGrid = Make(IDD_QZ_CALENDAR, IDC_QZ_CALEND, 900, 600);
    ASSERT_NE(nullptr, pGrid);
    SetUpDecember(pGrid);
    IDispatch* pDispatch = m_pHost->Dispatch();
    EXPECT_EQ(-1, GetLong(pGrid, QZ_CALEND_HOLIDAYCOLOR));
    // a name far longer than the cell: cut before the picture
    EXPECT_EQ(S_OK, Put(pDispatch, QZ_CALEND_DAYHOLIDAY, Var::I4(kChristmas),
                        Var::Ansi("1. Weihnachtstag mit einem Namen, der nicht in die Zelle passt")));
    EXPECT_EQ(S_OK, Put(pDispatch, QZ_CALEND_DAYHOLIDAY, Var::I4(kDecemberLast - 9), Var::Ansi("Neujahr")));
    EXPECT_EQ(DISP_E_BADINDEX, Put(pDispatch, QZ_CALEND_DAYHOLIDAY, Var::I4(kDecemberLast + 1), Var::Ansi("X")));
    EXPECT_EQ(DISP_E_BADINDEX, Get(pDispatch, QZ_CALEND_DAYHOLIDAY, Var::I4(kDecemberFirst - 1)).hr);
    EXPECT_EQ("Neujahr", Text(Get(pDispatch, QZ_CALEND_DAYHOLIDAY, Var::I4(kDecemberLast - 9))));
    EXPECT_EQ(7, AskHoliday(pGrid, kDecemberLast - 9));
    EXPECT_EQ(0, AskHoliday(pGrid, kChristmas + 1));
    EXPECT_EQ(-1, AskHoliday(pGrid, kDecemberLast + 1));

    ASSERT_TRUE(BringToFront(m_pHost.get()));
    const CRect christmas = CellOf(pGrid, kChristmas), monday = CellOf(pGrid, kChristmas + 3);
    const CRect sunday = CellOf(pGrid, kChristmas + 2), newYear = CellOf(pGrid, kDecemberLast - 9);
    ASSERT_GT(christmas.Width(), 60);
    auto numberRow = [](CRect cell) {
        cell.bottom = cell.top + 18;
        return cell;
    };
    {
        const CPixels plain(pGrid);
        EXPECT_EQ(0, plain.Count(plain.All(), kGreen));
    }
    SetLong(pGrid, QZ_CALEND_HOLIDAYCOLOR, kGreen);
    const CPixels shown(pGrid);
    EXPECT_GT(shown.Count(numberRow(christmas), kGreen), 30) << "the number and the name";
    CRect picture = numberRow(christmas);
    picture.left = picture.right - 20;
    EXPECT_EQ(0, shown.Count(picture, kGreen)) << "the name stops before the picture";
    EXPECT_GT(shown.Count(numberRow(sunday), kGreen), 5) << "Sunday's number";
    EXPECT_EQ(0, shown.Count(monday, kGreen));
    EXPECT_EQ(0, shown.Count(newYear, kGreen)) << "January's days are greyed, their names too";
    SaveShot(m_pHost.get(), "holidays", "qz-calendar");

    // ClearDays takes the names; Sundays keep their colour
    pGrid->InvokeHelper(QZ_CALEND_CLEARDAYS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
    EXPECT_EQ("", Text(Get(pDispatch, QZ_CALEND_DAYHOLIDAY, Var::I4(kChristmas))));
    const CPixels cleared(pGrid);
    EXPECT_EQ(0, cleared.Count(numberRow(christmas), kGreen));
    EXPECT_GT(cleared.Count(numberRow(sunday), kGreen), 5);
}

// ---- the small month calendar --------------------------------------------------------------------

TEST_F(QzHolidaysTest, TheCalendarShowsHolidaysAsItsSundays)
{
    CWnd* pCalendar = Make(IDD_QZ_PICKER, IDC_QZ_MONTH, 230, 200);
    ASSERT_NE(nullptr, pCalendar);
    SetLong(pCalendar, QZ_TEST_TODAY, kChristmas); // today in another month
    SetLong(pCalendar, QZ_MONTH_DATE, kPentecostMonday - 80); // 06.03.2026, March shown
    IDispatch* pDispatch = m_pHost->Dispatch();
    EXPECT_EQ(-1, GetLong(pCalendar, QZ_MONTH_HOLIDAYCOLOR));
    EXPECT_EQ(S_OK, Put(pDispatch, QZ_MONTH_DAYHOLIDAY, Var::I2(10), Var::Bool(true)));
    EXPECT_TRUE(Get(pDispatch, QZ_MONTH_DAYHOLIDAY, Var::I2(10)).b);
    EXPECT_FALSE(Get(pDispatch, QZ_MONTH_DAYHOLIDAY, Var::I2(11)).b);
    for (short nBad : {(short)0, (short)32}) {
        EXPECT_EQ(DISP_E_BADINDEX, Put(pDispatch, QZ_MONTH_DAYHOLIDAY, Var::I2(nBad), Var::Bool(true))) << nBad;
        EXPECT_EQ(DISP_E_BADINDEX, Get(pDispatch, QZ_MONTH_DAYHOLIDAY, Var::I2(nBad)).hr) << nBad;
    }
    EXPECT_EQ(1, AskHoliday(pCalendar, 10));
    EXPECT_EQ(0, AskHoliday(pCalendar, 11));
    EXPECT_EQ(-1, AskHoliday(pCalendar, 32));

    ASSERT_TRUE(BringToFront(m_pHost.get()));
    const UINT nMessage = ::RegisterWindowMessageA(QZ_MONTH_TEST_DAYRECT_MESSAGE);
    auto cell = [&](int nDay) {
        return CRect((int)pCalendar->SendMessage(nMessage, nDay, 0), (int)pCalendar->SendMessage(nMessage, nDay, 1),
                     (int)pCalendar->SendMessage(nMessage, nDay, 2), (int)pCalendar->SendMessage(nMessage, nDay, 3));
    };
    {
        const CPixels plain(pCalendar);
        EXPECT_EQ(0, plain.Count(plain.All(), kGreen));
    }
    SetLong(pCalendar, QZ_MONTH_HOLIDAYCOLOR, kGreen);
    const CPixels shown(pCalendar);
    EXPECT_GT(shown.Count(cell(10), kGreen), 3) << "Tuesday 10 March, a holiday";
    EXPECT_GT(shown.Count(cell(15), kGreen), 3) << "Sunday 15 March";
    EXPECT_EQ(0, shown.Count(cell(11), kGreen));
    EXPECT_EQ(0, shown.Count(cell(6), kGreen)) << "the selected day keeps the selection's colours";

    // holidays belong to the month: ClearDayMarks and another month take them
    pCalendar->InvokeHelper(QZ_MONTH_CLEARDAYMARKS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
    EXPECT_EQ(0, AskHoliday(pCalendar, 10));
    EXPECT_EQ(0, CPixels(pCalendar).Count(cell(10), kGreen));
    EXPECT_EQ(S_OK, Put(pDispatch, QZ_MONTH_DAYHOLIDAY, Var::I2(10), Var::Bool(true)));
    SetShort(pCalendar, QZ_MONTH_MONTH, 4);
    EXPECT_EQ(0, AskHoliday(pCalendar, 10));
}

} // namespace
