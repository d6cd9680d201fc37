/*
 * Draws a calendar grid of up to six weeks as an automation control, keeping per-day texts,
 * colours, pictures and holiday names in a map keyed by day serial. Property puts and methods
 * change that state and ask for a repaint through Redraw; WM_PAINT then runs Paint, which lays out
 * and draws the cells one by one. Mouse and key input goes through DayAt, ChooseDay and Hover,
 * which store the new state first and fire the event afterwards. A host handler may change the
 * range or destroy the window during an event, so code that continues after one checks m_hWnd.
 */
#include "QzCalendar.h"

#include <stdio.h>

#include <algorithm>

#include "QzDate.h"
#include "QzPaint.h"
#include "QzPictureStamps.h"
#include "QzText.h"

using namespace qz;

namespace {

// Each row gives the id that GetValue, PutValue and CallMethod switch on, the name, the allowed
// access, the result type, and the number and types of the arguments. GetValue copies the result
// type into the returned VARIANT, so it must match the union field that the case fills.
const Member kMembers[] = {
    {QZ_CALEND_MONTHNAMES, L"MonthNames", kGet | kPut, VT_BSTR, 0, {}},
    {QZ_CALEND_DAYNAMES, L"DayNames", kGet | kPut, VT_BSTR, 0, {}},
    {QZ_CALEND_LASTDAY, L"LastDay", kGet | kPut, VT_I4, 0, {}},
    {QZ_CALEND_FIRSTDAY, L"FirstDay", kGet | kPut, VT_I4, 0, {}},
    {QZ_CALEND_CURRENTDAY, L"CurrentDay", kGet | kPut, VT_I4, 0, {}},
    {QZ_CALEND_OPTION47, L"Option47", kGet | kPut, VT_BOOL, 0, {}},
    {QZ_CALEND_OPTION51, L"Option51", kGet | kPut, VT_I2, 0, {}},
    {QZ_CALEND_OPTION52, L"Option52", kGet | kPut, VT_I2, 0, {}},
    {QZ_CALEND_OPTION53, L"Option53", kGet | kPut, VT_I2, 0, {}},
    {QZ_CALEND_OPTION54, L"Option54", kGet | kPut, VT_I2, 0, {}},
    {QZ_CALEND_OPTION55, L"Option55", kGet | kPut, VT_BOOL, 0, {}},
    {QZ_CALEND_OPTION58, L"Option58", kGet | kPut, VT_I2, 0, {}},
    {QZ_CALEND_OPTION59, L"Option59", kGet | kPut, VT_I2, 0, {}},
    {QZ_CALEND_OPTION60, L"Option60", kGet | kPut, VT_I2, 0, {}},
    {QZ_CALEND_MONTH, L"Month", kGet | kPut, VT_I2, 0, {}},
    {QZ_CALEND_YEAR, L"Year", kGet | kPut, VT_I2, 0, {}},
    {QZ_CALEND_CLEARDAYS, L"ClearDays", kMethod, VT_EMPTY, 0, {}},
    {QZ_CALEND_ADDIMAGE, L"AddImage", kMethod, VT_I2, 1, {VT_DISPATCH}},
    {QZ_CALEND_SELECTDAY, L"SelectDay", kMethod, VT_BOOL, 2, {VT_I4, VT_BOOL}},
    {QZ_CALEND_DAYIMAGE, L"DayImage", kGet | kPut, VT_I2, 1, {VT_I4}},
    {QZ_CALEND_DAYLINECOLOR1, L"DayLineColor1", kGet | kPut, VT_I4, 1, {VT_I4}},
    {QZ_CALEND_DAYLINECOLOR2, L"DayLineColor2", kGet | kPut, VT_I4, 1, {VT_I4}},
    {QZ_CALEND_DAYLINECOLOR3, L"DayLineColor3", kGet | kPut, VT_I4, 1, {VT_I4}},
    {QZ_CALEND_DAYLINETEXT1, L"DayLineText1", kGet | kPut, VT_BSTR, 1, {VT_I4}},
    {QZ_CALEND_DAYLINETEXT2, L"DayLineText2", kGet | kPut, VT_BSTR, 1, {VT_I4}},
    {QZ_CALEND_DAYLINETEXT3, L"DayLineText3", kGet | kPut, VT_BSTR, 1, {VT_I4}},
    {QZ_CALEND_HOLIDAYCOLOR, L"HolidayColor", kGet | kPut, VT_I4, 0, {}},
    {QZ_CALEND_DAYHOLIDAY, L"DayHoliday", kGet | kPut, VT_BSTR, 1, {VT_I4}},
    {QZ_CALEND_TEST_DAYRECT, L"TestDayRect", kGet, VT_I2, 2, {VT_I4, VT_I2}},
};

// The argument types stand in the order in which Raise and RaiseMouse pass them; for the mouse
// events that is button, shift state, x and y.
const EventInfo kEvents[] = {
    {QZ_CALEND_EV_DAYSELECTED, 1, {VT_I4}},
    {QZ_CALEND_EV_DAYOPENED, 1, {VT_I4}},
    {QZ_CALEND_EV_5, 1, {VT_I4}},
    {QZ_CALEND_EV_DAYHOVER, 1, {VT_I4}},
    {QZ_EV_MOUSEDOWN, 4, {VT_I2, VT_I2, VT_I4, VT_I4}},
    {QZ_EV_MOUSEMOVE, 4, {VT_I2, VT_I2, VT_I4, VT_I4}},
};

// The list begins with Sunday, while WeekdayOf begins with Monday. Paint bridges the difference
// when it picks a header name.
const char* const kDefaultDayNames = "So,Mo,Di,Mi,Do,Fr,Sa";
// 0xE4 is the a-umlaut in the Western Windows code page, written as an escape so that the source
// file's encoding does not matter. The escape ends before the r, which is no hex digit.
const char* const kDefaultMonthNames =
    "Januar,Februar,M\xe4rz,April,Mai,Juni,Juli,August,September,Oktober,November,Dezember";

const COLORREF kTodayColor = RGB(0xC0, 0x20, 0x20);
// Marks a colour that is not set. RGB leaves the high byte zero, so no colour built with it can
// equal -1.
const long kNoColor = -1;
const int kMaxWeeks = 6;
const int kSunday = 6; // WeekdayOf: 0 Monday ... 6 Sunday

long Clamp(long n, long nLow, long nHigh) { return n < nLow ? nLow : n > nHigh ? nHigh : n; }

// The upper limit for FirstDay, LastDay and CurrentDay puts and for days reached by the arrow
// keys.
const long kLastSerial = SerialOf(kLastYear, 12, 31);

} // namespace

CQzCalendar::CQzCalendar()
    : CQzControl(CLSID_QzCalendar, DIID_QzCalendarEvents, "QzCalendarWindow", (DWORD)QZ_CALEND_STATE_MARK)
{
    InitState();
}

CQzCalendar::~CQzCalendar()
{
    // Gives back the one reference per picture that AddImage got from QueryInterface.
    for (IPictureDisp* pPicture : m_images)
        pPicture->Release();
}

IUnknown* CQzCalendar::Create() { return static_cast<IOleObject*>(new CQzCalendar()); }

const Member* CQzCalendar::Members(int* pnCount) const
{
    *pnCount = (int)(sizeof(kMembers) / sizeof(kMembers[0]));
    return kMembers;
}

const EventInfo* CQzCalendar::Events(int* pnCount) const
{
    *pnCount = (int)(sizeof(kEvents) / sizeof(kEvents[0]));
    return kEvents;
}

void CQzCalendar::InitState()
{
    // this month's six weeks from Monday
    long nYear;
    int nMonth, nDay;
    long nToday = Today();
    DateOf(nToday, &nYear, &nMonth, &nDay);
    long nFirstOfMonth = SerialOf(nYear, nMonth, 1);
    // Steps back to the Monday on or before the 1st. If the 1st is a Thursday, WeekdayOf gives 3
    // and the grid begins three days earlier.
    m_nFirst = nFirstOfMonth - WeekdayOf(nFirstOfMonth);
    // The last day is inclusive: six weeks are 42 days, so it lies 41 after the first.
    m_nLast = m_nFirst + kMaxWeeks * 7 - 1;
    m_nYear = (short)nYear;
    m_nMonth = (short)nMonth;
    // Serials from 0 up are real days, so -1 stands for no day here and in the anchor and hover
    // fields.
    m_nCurrent = -1;
    m_selected.clear();
    m_nAnchor = -1;
    m_cells.clear();
    m_nHolidayColor = kNoColor;
    m_dayNames = Split(kDefaultDayNames, ',');
    m_monthNames = Split(kDefaultMonthNames, ',');
    m_nHover = -1;
}

// ---- state -------------------------------------------------------------------------------------

int CQzCalendar::Weeks() const
{
    // FirstDay and LastDay are put one at a time, so the range can be reversed between the two
    // puts. It then counts as no weeks, which also keeps DayRect from dividing by zero.
    if (m_nFirst > m_nLast)
        return 0;
    // A started week counts as a whole one: 42 days give 41 / 7 + 1 = 6, and 30 days give 29 / 7 +
    // 1 = 5. A longer range is cut to kMaxWeeks.
    long nWeeks = (m_nLast - m_nFirst) / 7 + 1;
    return (int)std::min<long>(nWeeks, kMaxWeeks);
}

bool CQzCalendar::Shown(long nSerial) const
{
    int nWeeks = Weeks();
    // The last test matters when the range is longer than the six weeks drawn: a day after them
    // can lie before m_nLast and still have no cell on screen.
    return nWeeks > 0 && nSerial >= m_nFirst && nSerial <= m_nLast && nSerial < m_nFirst + nWeeks * 7;
}

void CQzCalendar::TrimCells()
{
    // erase returns the next iterator, so the loop never steps from an erased element.
    for (auto it = m_cells.begin(); it != m_cells.end();)
        it = InRange(it->first) ? std::next(it) : m_cells.erase(it);
}

void CQzCalendar::Redraw()
{
    // one pending redraw however many puts come before it
    if (m_bPaintPending || m_hWnd == NULL)
        return;
    // The flag stays set until WM_PAINT clears it. Without a window it is not set at all,
    // otherwise later calls would return early with no paint on its way.
    m_bPaintPending = true;
    Invalidate();
}

// ---- automation --------------------------------------------------------------------------------

HRESULT CQzCalendar::GetValue(const Member& member, const VARIANT* args, VARIANT* pResult)
{
    const Cell* pCell = NULL;
    static const Cell s_empty;
    // Members with an argument take a day serial first and are refused outside the range.
    // TestDayRect is left out because TestEdge answers -1 for a day that is not shown.
    if (member.nArgs >= 1 && member.id != QZ_CALEND_TEST_DAYRECT) {
        if (!InRange(args[0].lVal))
            return DISP_E_BADINDEX;
        auto it = m_cells.find(args[0].lVal);
        // A day without a cell reads as the default values. Using the shared empty cell keeps a
        // get from adding entries to the map.
        pCell = it != m_cells.end() ? &it->second : &s_empty;
    }
    pResult->vt = member.vtValue;
    switch (member.id) {
    case QZ_CALEND_MONTHNAMES: pResult->bstrVal = BstrOf(Join(m_monthNames, ',')); break;
    case QZ_CALEND_DAYNAMES: pResult->bstrVal = BstrOf(Join(m_dayNames, ',')); break;
    case QZ_CALEND_LASTDAY: pResult->lVal = m_nLast; break;
    case QZ_CALEND_FIRSTDAY: pResult->lVal = m_nFirst; break;
    case QZ_CALEND_CURRENTDAY: pResult->lVal = m_nCurrent; break;
    case QZ_CALEND_OPTION47: pResult->boolVal = m_bHoverLight ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_CALEND_OPTION51: pResult->iVal = m_nHLines; break;
    case QZ_CALEND_OPTION52: pResult->iVal = m_nVLines; break;
    case QZ_CALEND_OPTION53: pResult->iVal = m_nCaption; break;
    case QZ_CALEND_OPTION54: pResult->iVal = m_nHeader; break;
    case QZ_CALEND_OPTION55: pResult->boolVal = m_bGreyOutside ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_CALEND_OPTION58: pResult->iVal = m_nMargin; break;
    case QZ_CALEND_OPTION59: pResult->iVal = m_nLineGap; break;
    case QZ_CALEND_OPTION60: pResult->iVal = m_nNumberRow; break;
    case QZ_CALEND_MONTH: pResult->iVal = m_nMonth; break;
    case QZ_CALEND_YEAR: pResult->iVal = m_nYear; break;
    case QZ_CALEND_DAYIMAGE: pResult->iVal = pCell->nImage; break;
    case QZ_CALEND_DAYLINECOLOR1:
    case QZ_CALEND_DAYLINECOLOR2:
    // The subtraction gives the line index 0 to 2, so the three colour ids must stay consecutive
    // and in order. The same holds for the three text ids below.
    case QZ_CALEND_DAYLINECOLOR3: pResult->lVal = pCell->colors[member.id - QZ_CALEND_DAYLINECOLOR1]; break;
    case QZ_CALEND_DAYLINETEXT1:
    case QZ_CALEND_DAYLINETEXT2:
    case QZ_CALEND_DAYLINETEXT3: pResult->bstrVal = BstrOf(pCell->lines[member.id - QZ_CALEND_DAYLINETEXT1]); break;
    case QZ_CALEND_HOLIDAYCOLOR: pResult->lVal = m_nHolidayColor; break;
    case QZ_CALEND_DAYHOLIDAY: pResult->bstrVal = BstrOf(pCell->holiday); break;
    case QZ_CALEND_TEST_DAYRECT:
        if (args[1].iVal < 0 || args[1].iVal > 3) {
            // The type was set before the switch, so a failing path has to empty it again;
            // otherwise the caller would get a typed VARIANT whose value was never filled.
            pResult->vt = VT_EMPTY;
            return DISP_E_BADINDEX;
        }
        pResult->iVal = (short)TestEdge(args[0].lVal, args[1].iVal);
        break;
    default:
        pResult->vt = VT_EMPTY;
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

HRESULT CQzCalendar::PutValue(const Member& member, const VARIANT* args, const VARIANT& value)
{
    Cell* pCell = NULL;
    if (member.nArgs >= 1) {
        if (!InRange(args[0].lVal))
            return DISP_E_BADINDEX;
        // Unlike the lookup in GetValue, this creates the cell when the day has none yet.
        pCell = &m_cells[args[0].lVal];
    }
    switch (member.id) {
    case QZ_CALEND_MONTHNAMES:
    case QZ_CALEND_DAYNAMES: {
        std::vector<std::string> names = Split(AnsiOf(value.bstrVal), ',');
        // Paint indexes these lists by month and weekday without a check of its own, so a list
        // with any other count is refused and the old names stay.
        if (names.size() != (member.id == QZ_CALEND_DAYNAMES ? 7u : 12u))
            return E_INVALIDARG;
        (member.id == QZ_CALEND_DAYNAMES ? m_dayNames : m_monthNames) = names;
        break;
    }
    case QZ_CALEND_FIRSTDAY:
    case QZ_CALEND_LASTDAY:
    case QZ_CALEND_CURRENTDAY:
        // Keeps the serials within what the calendar supports, and negative values free to mean no
        // day.
        if (value.lVal < 0 || value.lVal > kLastSerial)
            return DISP_E_OVERFLOW;
        if (member.id == QZ_CALEND_CURRENTDAY) {
            m_nCurrent = value.lVal;
            break;
        }
        (member.id == QZ_CALEND_FIRSTDAY ? m_nFirst : m_nLast) = value.lVal;
        // Lets a double click notice that the host moved the range after the first press. Putting
        // both ends counts twice, but only the difference matters.
        ++m_nRange;
        // Runs after each end is put, so the range between the two puts counts too: day data
        // outside it is dropped even if the second put would take those days in again. Day data is
        // therefore best put after both ends.
        TrimCells();
        // The same mouse position may now lie over another day, so the next move has to report it
        // afresh.
        m_nHover = -1;
        break;
    case QZ_CALEND_OPTION47: m_bHoverLight = value.boolVal != VARIANT_FALSE; break;
    // Numeric options outside their limits are moved to the nearest one without an error: 12 grid
    // line pixels become 8, and a caption height of 300 becomes 200.
    case QZ_CALEND_OPTION51: m_nHLines = (short)Clamp(value.iVal, 0, 8); break;
    case QZ_CALEND_OPTION52: m_nVLines = (short)Clamp(value.iVal, 0, 8); break;
    case QZ_CALEND_OPTION53: m_nCaption = (short)Clamp(value.iVal, 0, 200); break;
    case QZ_CALEND_OPTION54: m_nHeader = (short)Clamp(value.iVal, 0, 200); break;
    case QZ_CALEND_OPTION55: m_bGreyOutside = value.boolVal != VARIANT_FALSE; break;
    case QZ_CALEND_OPTION58: m_nMargin = (short)Clamp(value.iVal, 0, 50); break;
    case QZ_CALEND_OPTION59: m_nLineGap = (short)Clamp(value.iVal, 0, 50); break;
    case QZ_CALEND_OPTION60: m_nNumberRow = (short)Clamp(value.iVal, 8, 200); break;
    // The limits 1 to 12 keep Paint's index into the month names valid.
    case QZ_CALEND_MONTH: m_nMonth = (short)Clamp(value.iVal, 1, 12); break;
    case QZ_CALEND_YEAR: m_nYear = (short)Clamp(value.iVal, kFirstYear, kLastYear); break;
    // Zero or less means no picture. There is no upper check here, since LayOutCell ignores
    // numbers beyond the list, so a day may be given its number before the picture is added.
    case QZ_CALEND_DAYIMAGE: pCell->nImage = value.iVal < 0 ? (short)0 : value.iVal; break;
    case QZ_CALEND_DAYLINECOLOR1:
    case QZ_CALEND_DAYLINECOLOR2:
    case QZ_CALEND_DAYLINECOLOR3: pCell->colors[member.id - QZ_CALEND_DAYLINECOLOR1] = value.lVal; break;
    case QZ_CALEND_DAYLINETEXT1:
    case QZ_CALEND_DAYLINETEXT2:
    case QZ_CALEND_DAYLINETEXT3: pCell->lines[member.id - QZ_CALEND_DAYLINETEXT1] = AnsiOf(value.bstrVal); break;
    case QZ_CALEND_HOLIDAYCOLOR: m_nHolidayColor = value.lVal; break;
    case QZ_CALEND_DAYHOLIDAY: pCell->holiday = AnsiOf(value.bstrVal); break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    Redraw();
    return S_OK;
}

HRESULT CQzCalendar::CallMethod(const Member& member, const VARIANT* args, VARIANT* pResult)
{
    switch (member.id) {
    case QZ_CALEND_CLEARDAYS:
        // Drops the data of the days only; the pictures, the selection and the current day stay.
        m_cells.clear();
        Redraw();
        return S_OK;
    case QZ_CALEND_ADDIMAGE: {
        IPictureDisp* pPicture = NULL;
        // A successful QueryInterface adds a reference, which the list then owns until the
        // destructor. On the overflow path below it is released at once.
        if (args[0].pdispVal == NULL || FAILED(args[0].pdispVal->QueryInterface(IID_IPictureDisp, (void**)&pPicture)))
            return E_INVALIDARG;
        // The picture's number is returned as a VT_I2, whose largest value is 32767.
        if (m_images.size() >= 32767) {
            pPicture->Release();
            return DISP_E_OVERFLOW;
        }
        m_images.push_back(pPicture);
        Redraw();
        pResult->vt = VT_I2;
        // Numbers count from 1, as the size is taken after the push: the first picture gets 1,
        // which leaves 0 for a day without one.
        pResult->iVal = (short)m_images.size();
        return S_OK;
    }
    // Selects from code without firing DaySelected, unlike ChooseDay. A true second argument adds
    // the day to the selection, false replaces it. A day outside the range gives a false result,
    // not an error.
    case QZ_CALEND_SELECTDAY: {
        long nSerial = args[0].lVal;
        pResult->vt = VT_BOOL;
        pResult->boolVal = VARIANT_FALSE;
        if (!InRange(nSerial))
            return S_OK;
        if (args[1].boolVal == VARIANT_FALSE)
            m_selected.clear();
        m_selected.insert(nSerial);
        m_nAnchor = nSerial;
        pResult->boolVal = VARIANT_TRUE;
        Redraw();
        return S_OK;
    }
    }
    return DISP_E_MEMBERNOTFOUND;
}

// ---- layout ------------------------------------------------------------------------------------

RECT CQzCalendar::GridRect() const
{
    RECT client = {0, 0, 0, 0};
    if (m_hWnd != NULL)
        GetClientRect(m_hWnd, &client);
    RECT grid = client;
    // In a window lower than caption and header together the grid becomes empty instead of upside
    // down.
    grid.top = std::min<LONG>(client.bottom, client.top + m_nCaption + m_nHeader);
    return grid;
}

bool CQzCalendar::DayRect(long nSerial, RECT* pRect) const
{
    if (!Shown(nSerial))
        return false;
    RECT grid = GridRect();
    int nWeeks = Weeks();
    long nIndex = nSerial - m_nFirst;
    int nRow = (int)(nIndex / 7), nColumn = (int)(nIndex % 7);
    int cx = grid.right - grid.left, cy = grid.bottom - grid.top;
    // Multiplying before dividing spreads the leftover pixels and gives neighbours a common edge.
    // With 100 pixels the columns begin at 0, 14, 28 and so on, and the last runs from 85 to 100.
    pRect->left = grid.left + nColumn * cx / 7;
    pRect->right = grid.left + (nColumn + 1) * cx / 7;
    pRect->top = grid.top + nRow * cy / nWeeks;
    pRect->bottom = grid.top + (nRow + 1) * cy / nWeeks;
    return true;
}

// Edges are numbered 0 left, 1 top, 2 right and 3 bottom, in client pixels; -1 means that the day
// is not shown or the edge number is unknown.
int CQzCalendar::TestEdge(long nSerial, int nEdge) const
{
    RECT rect;
    if (!DayRect(nSerial, &rect) || nEdge < 0 || nEdge > 3)
        return -1;
    const long nEdges[4] = {rect.left, rect.top, rect.right, rect.bottom};
    return (int)nEdges[nEdge];
}

long CQzCalendar::DayAt(POINT pt) const
{
    int nWeeks = Weeks();
    RECT grid = GridRect();
    if (nWeeks == 0 || !PtInRect(&grid, pt))
        return -1;
    int cx = grid.right - grid.left, cy = grid.bottom - grid.top;
    int nColumn = 0, nRow = 0;
    // Searches with DayRect's own edge formula, so hits and drawing agree to the pixel. With a
    // width of 100, x = 14 is column 1, whereas 14 * 7 / 100 would give column 0.
    while (nColumn < 6 && grid.left + (nColumn + 1) * cx / 7 <= pt.x)
        nColumn++;
    while (nRow < nWeeks - 1 && grid.top + (nRow + 1) * cy / nWeeks <= pt.y)
        nRow++;
    long nSerial = m_nFirst + nRow * 7 + nColumn;
    // A range that ends in midweek leaves places in its last row that belong to no day.
    return Shown(nSerial) ? nSerial : -1;
}

// ---- the user's choices ------------------------------------------------------------------------

bool CQzCalendar::Raise(DISPID dispid, long nSerial)
{
    VARIANT arg = LongArg(nSerial);
    Fire(dispid, &arg, 1);
    // The host's handler may have destroyed the window during Fire. False tells the caller to stop
    // there.
    return m_hWnd != NULL;
}

bool CQzCalendar::RaiseMouse(DISPID dispid, short nButton, LPARAM lParam)
{
    // The casts to short keep the sign, because client coordinates can be negative on a captured
    // mouse.
    VARIANT args[4] = {ShortArg(nButton), ShortArg(ShiftState()), LongArg((short)LOWORD(lParam)),
                       LongArg((short)HIWORD(lParam))};
    Fire(dispid, args, 4);
    return m_hWnd != NULL;
}

// Replaces the selection by one day. The event comes last, so the handler already sees the new
// selection and nothing here runs after it. The range is not checked, because the arrow keys may
// choose a day beyond the grid.
void CQzCalendar::ChooseDay(long nSerial)
{
    m_selected.clear();
    m_selected.insert(nSerial);
    m_nAnchor = nSerial;
    Redraw();
    Raise(QZ_CALEND_EV_DAYSELECTED, nSerial);
}

void CQzCalendar::Hover(long nSerial)
{
    if (nSerial == m_nHover)
        return;
    // Stored before the event, so further moves within the same cell raise nothing. Leaving the
    // days gives -1, which clears the highlight but fires no event.
    m_nHover = nSerial;
    if (m_bHoverLight)
        Redraw();
    if (nSerial >= 0)
        Raise(QZ_CALEND_EV_DAYHOVER, nSerial);
}

// ---- painting ----------------------------------------------------------------------------------

CQzCalendar::CellLayout CQzCalendar::LayOutCell(HDC hdc, long nSerial, const RECT& cell, HFONT hBold) const
{
    CellLayout layout;
    layout.inner = cell;
    // The pixels left free at the right and bottom are where the grid colour laid down by Paint
    // shows through as lines.
    layout.inner.right -= m_nVLines;
    layout.inner.bottom -= m_nHLines;
    const RECT& inner = layout.inner;
    layout.number = {inner.left + m_nMargin, inner.top, inner.right - m_nMargin, inner.top + m_nNumberRow};
    layout.yLines = inner.top + m_nNumberRow;
    HGDIOBJ hOld = SelectObject(hdc, Font());
    TEXTMETRICA tm;
    GetTextMetricsA(hdc, &tm);
    layout.cyLine = tm.tmHeight + m_nLineGap;

    // the day number from the left (today's on its box), the picture at the right
    long nYear;
    int nMonth, nDay;
    DateOf(nSerial, &nYear, &nMonth, &nDay);
    char szDay[4];
    snprintf(szDay, sizeof(szDay), "%d", nDay);
    SelectObject(hdc, hBold);
    SIZE size;
    GetTextExtentPoint32A(hdc, szDay, (int)strlen(szDay), &size);
    // PaintCell's box for today is 6 pixels wider than the number, so 9 leaves a gap of 3 after
    // it. On other days the name starts 4 pixels after the number.
    const int xName = nSerial == Today() ? layout.number.left + size.cx + 9 : layout.number.left + size.cx + 4;
    auto it = m_cells.find(nSerial);
    const Cell* pCell = it != m_cells.end() ? &it->second : NULL;
    int xPicture = layout.number.right; // where the picture begins, or the row's end
    // The number counts from 1 and may point past the list, so both ends are tested. PaintCell
    // relies on this: a picture rectangle that is not empty means a valid index.
    if (pCell != NULL && pCell->nImage >= 1 && pCell->nImage <= (int)m_images.size()) {
        const int nSize = PictureSize();
        int x = inner.right - m_nMargin - nSize - 1, y = inner.top + (m_nNumberRow - nSize) / 2;
        // In a narrow cell the picture gives way to the day number and is left out.
        if (nSize > 0 && x > layout.number.left + 12) {
            layout.picture = {x, y, x + nSize, y + nSize};
            xPicture = x - 2;
        }
    }
    if (pCell != NULL && !pCell->holiday.empty()) {
        SelectObject(hdc, Font());
        SIZE name;
        GetTextExtentPoint32A(hdc, pCell->holiday.c_str(), (int)pCell->holiday.size(), &name);
        int nLines = 0;
        for (const std::string& line : pCell->lines)
            nLines += line.empty() ? 0 : 1;
        // below the number row the name may take two lines, broken between its words
        RECT below = {inner.left + m_nMargin + 2, layout.yLines, inner.right - m_nMargin - 1, layout.yLines};
        RECT wrapped = below;
        // DT_CALCRECT only measures. It sets the bottom to the wrapped height and widens the
        // rectangle when a single word is too long, which the test of wrapped.right further down
        // catches.
        DrawTextA(hdc, pCell->holiday.c_str(), (int)pCell->holiday.size(), &wrapped,
                  DT_CALCRECT | DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
        // Rounds the height up to whole lines: with a text height of 13, a wrapped height of 26
        // gives (26 + 12) / 13 = 2.
        const int nNameLines = std::max<int>(1, (wrapped.bottom - wrapped.top + tm.tmHeight - 1) / std::max<int>(tm.tmHeight, 1));
        below.bottom = below.top + nNameLines * layout.cyLine - m_nLineGap;
        // First choice is beside the day number in one line. Next come one or two lines below, if
        // the day's non-empty text lines still fit under them. With yLines 20, cyLine 15, two
        // texts and one name line, the cell must reach down to 65.
        if (name.cx <= xPicture - xName) {
            layout.name = {xName, layout.number.top, xPicture, layout.number.bottom};
        } else if (wrapped.right <= below.right && nNameLines <= 2 &&
                   layout.yLines + (nLines + nNameLines) * layout.cyLine <= inner.bottom) {
            // lines of its own: the text lines go down
            layout.name = below;
            // A count above zero also tells PaintCell to wrap the name instead of drawing it as a
            // single line.
            layout.nNameLines = nNameLines;
            layout.yLines += nNameLines * layout.cyLine;
        } else {
            layout.name = {xName, layout.number.top, xPicture, layout.number.bottom};
            // Neither place is big enough, so the name goes beside the number and is cut with an
            // ellipsis.
            layout.bNameWhole = false;
        }
    }
    SelectObject(hdc, hOld);
    return layout;
}

// Gives the length of the holiday name if the layout shows it uncut, 0 if it is cut or there is
// none, and -1 if the day is not shown. It builds the bold font the way Paint does, so the
// measurements match.
int CQzCalendar::TestHolidayWhole(long nSerial) const
{
    RECT rect;
    if (!DayRect(nSerial, &rect))
        return -1;
    auto it = m_cells.find(nSerial);
    if (it == m_cells.end() || it->second.holiday.empty())
        return 0;
    HDC hdc = GetDC(m_hWnd);
    LOGFONTA lf;
    GetObjectA(Font(), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    HFONT hBold = CreateFontIndirectA(&lf);
    const CellLayout layout = LayOutCell(hdc, nSerial, rect, hBold);
    DeleteObject(hBold);
    ReleaseDC(m_hWnd, hdc);
    return layout.bNameWhole ? (int)it->second.holiday.size() : 0;
}

void CQzCalendar::PaintCell(HDC hdc, long nSerial, const RECT& cell, HFONT hBold, CQzPictureStamps& stamps)
{
    long nYear;
    int nMonth, nDay;
    DateOf(nSerial, &nYear, &nMonth, &nDay);
    bool bOutside = m_bGreyOutside && (nYear != m_nYear || nMonth != m_nMonth);
    bool bSelected = m_selected.count(nSerial) != 0;
    bool bEnabled = IsWindowEnabled(m_hWnd) != FALSE;
    COLORREF window = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT);

    CellLayout layout = LayOutCell(hdc, nSerial, cell, hBold);
    const RECT& inner = layout.inner;
    // Leaves before the clip region is created, so there is nothing to clean up on this path.
    if (inner.right <= inner.left || inner.bottom <= inner.top)
        return;
    COLORREF back = bOutside ? Mix(window, GetSysColor(COLOR_BTNFACE), 70) : window;
    // Selection wins over the hover light and also replaces the grey of outside days. It depends
    // on the focus, which is why WM_SETFOCUS and WM_KILLFOCUS repaint.
    if (bSelected)
        back = Mix(window, highlight, GetFocus() == m_hWnd ? 30 : 20);
    else if (m_bHoverLight && nSerial == m_nHover)
        back = Mix(back, highlight, 10);
    Fill(hdc, inner, back);

    HRGN hClip = CreateRectRgnIndirect(&inner);
    // Keeps long numbers, names and texts off the grid lines and the neighbouring cells.
    SelectClipRgn(hdc, hClip);

    // the number row: the day number from the left, the picture at the right
    RECT number = layout.number;
    char szDay[4];
    snprintf(szDay, sizeof(szDay), "%d", nDay);
    SelectObject(hdc, hBold);
    auto it = m_cells.find(nSerial);
    const Cell* pCell = it != m_cells.end() ? &it->second : NULL;
    const bool bHoliday = pCell != NULL && !pCell->holiday.empty();
    // Sundays and holidays in the holiday colour
    const bool bHolidayColor = m_nHolidayColor != kNoColor && !bOutside && bEnabled;
    COLORREF text = bOutside || !bEnabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    // Fixed before today's number turns white, so a holiday name on today's date keeps its own
    // colour.
    const COLORREF nameColor = bHolidayColor ? (COLORREF)m_nHolidayColor : text;
    if (bHolidayColor && (bHoliday || WeekdayOf(nSerial) == kSunday))
        text = nameColor;
    if (nSerial == Today()) {
        // today: the number white on a red box
        SIZE size;
        GetTextExtentPoint32A(hdc, szDay, (int)strlen(szDay), &size);
        RECT mark = {number.left, number.top + 1, number.left + size.cx + 6, number.bottom - 1};
        Fill(hdc, mark, kTodayColor);
        text = RGB(0xFF, 0xFF, 0xFF);
        // Moves the number 3 pixels into the box, half of the 6 that the box is wider than the
        // text.
        number.left += 3;
    }
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, text);
    DrawTextA(hdc, szDay, -1, &number, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX);

    if (!IsRectEmpty(&layout.picture)) {
        // (stamped: pixel for pixel the picture's render at its place, a render in the process)
        IPicture* pPicture = NULL;
        if (SUCCEEDED(m_images[(size_t)pCell->nImage - 1]->QueryInterface(IID_IPicture, (void**)&pPicture))) {
            stamps.Stamp(pPicture, pCell->nImage, layout.picture.left, layout.picture.top);
            pPicture->Release();
        }
    }
    if (bHoliday) {
        SelectObject(hdc, Font());
        SetTextColor(hdc, nameColor);
        DrawTextA(hdc, pCell->holiday.c_str(), (int)pCell->holiday.size(), &layout.name,
                  layout.nNameLines > 0 ? DT_WORDBREAK | DT_LEFT | DT_NOPREFIX
                                        : DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

    // three lines under the number row (and a holiday's own line), each on its colour
    if (pCell != NULL) {
        SelectObject(hdc, Font());
        const int cyLine = layout.cyLine;
        int y = layout.yLines;
        // The step is in the loop header, so a line skipped by continue keeps its place and the
        // third text stays in the third row even when the second is empty.
        for (int i = 0; i < 3 && y < inner.bottom; i++, y += cyLine) {
            RECT line = {inner.left + m_nMargin, y, inner.right - m_nMargin, std::min<LONG>(y + cyLine - m_nLineGap, inner.bottom)};
            if (pCell->lines[i].empty() && pCell->colors[i] == kNoColor)
                continue;
            if (pCell->colors[i] != kNoColor)
                Fill(hdc, line, (COLORREF)pCell->colors[i]);
            RECT textRect = line;
            textRect.left += 2;
            textRect.right -= 1;
            SetBkMode(hdc, TRANSPARENT);
            SetTextColor(hdc, bEnabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
            DrawTextA(hdc, pCell->lines[i].c_str(), (int)pCell->lines[i].size(), &textRect,
                      DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    // The DC is shared by all cells, so the clip must go before the next one is drawn.
    SelectClipRgn(hdc, NULL);
    DeleteObject(hClip);

    // the current day framed
    if (nSerial == m_nCurrent) {
        HBRUSH hFrame = CreateSolidBrush(Mix(highlight, RGB(0, 0, 0), 20));
        RECT frame = inner;
        FrameRect(hdc, &frame, hFrame);
        // The second frame, one pixel further in, makes the border two pixels thick.
        InflateRect(&frame, -1, -1);
        FrameRect(hdc, &frame, hFrame);
        DeleteObject(hFrame);
    }
}

void CQzCalendar::Paint(HDC hdc)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    Fill(hdc, client, GetSysColor(COLOR_WINDOW));
    HFONT hFont = Font();
    LOGFONTA lf;
    GetObjectA(hFont, sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    HFONT hBold = CreateFontIndirectA(&lf);
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    SetBkMode(hdc, TRANSPARENT);
    COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);

    // caption: month and year
    if (m_nCaption > 0) {
        RECT caption = {client.left, client.top, client.right, client.top + m_nCaption};
        Fill(hdc, caption, Mix(face, GetSysColor(COLOR_ACTIVECAPTION), 25));
        SelectObject(hdc, hBold);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        // The index is valid because Month is clamped to 1 to 12 and MonthNames takes only lists
        // of twelve.
        std::string strCaption = m_monthNames[(size_t)m_nMonth - 1] + " " + std::to_string(m_nYear);
        DrawTextA(hdc, strCaption.c_str(), -1, &caption, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    RECT grid = GridRect();
    // the day names over the columns, which begin with FirstDay's weekday
    if (m_nHeader > 0) {
        RECT header = {client.left, client.top + m_nCaption, client.right, grid.top};
        Fill(hdc, header, face);
        SelectObject(hdc, hFont);
        SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
        int cx = grid.right - grid.left;
        for (int i = 0; i < 7; i++) {
            RECT name = {grid.left + i * cx / 7, header.top, grid.left + (i + 1) * cx / 7, header.bottom};
            // Turns Monday-first weekdays into the Sunday-first list: Monday 0 takes entry 1, and
            // Sunday 6 takes entry 7 % 7 = 0.
            const std::string& str = m_dayNames[(size_t)((WeekdayOf(m_nFirst + i) + 1) % 7)];
            DrawTextA(hdc, str.c_str(), -1, &name, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        RECT line = {header.left, header.bottom - 1, header.right, header.bottom};
        Fill(hdc, line, shadow);
    }
    int nWeeks = Weeks();
    // The stamps use the same size as LayOutCell's picture rectangle, but at least one pixel.
    const int nPicture = std::max(PictureSize(), 1);
    CQzPictureStamps stamps(hdc, nPicture, nPicture);
    if (nWeeks > 0) {
        // the grid lines show between the cells, which leave them free on their right and bottom
        Fill(hdc, grid, shadow);
        for (long nSerial = m_nFirst; nSerial < m_nFirst + nWeeks * 7; nSerial++) {
            RECT cell;
            if (DayRect(nSerial, &cell))
                PaintCell(hdc, nSerial, cell, hBold, stamps);
            else if (nSerial > m_nLast) {
                // a range that ends inside its last week: the rest of the week stays empty
                long nIndex = nSerial - m_nFirst;
                int cx = grid.right - grid.left, cy = grid.bottom - grid.top;
                // DayRect refuses days past the end, so its edge formula is repeated here. The
                // whole place is filled, without room for grid lines.
                RECT rest = {grid.left + (int)(nIndex % 7) * cx / 7, grid.top + (int)(nIndex / 7) * cy / nWeeks,
                             grid.left + (int)(nIndex % 7 + 1) * cx / 7, grid.top + (int)(nIndex / 7 + 1) * cy / nWeeks};
                Fill(hdc, rest, GetSysColor(COLOR_WINDOW));
            }
        }
    }
    // Kept after the stamps are gone, so that the test message in WindowProc can read the counts
    // of the last paint.
    m_nLastStampRenders = stamps.Renders();
    m_nLastStampCopies = stamps.Copies();
    m_nLastStampsLearnt = stamps.Learnt();
    // The last cell may have left the bold font selected, and a font must not be deleted while a
    // DC still holds it.
    SelectObject(hdc, hOldFont);
    DeleteObject(hBold);
}

LRESULT CQzCalendar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    static const UINT s_nTestDayRect = RegisterWindowMessageA(QZ_CALEND_TEST_DAYRECT_MESSAGE);
    // RegisterWindowMessage returns 0 on failure, and 0 is also WM_NULL, so the second test keeps
    // a failed registration from catching that message. The same guard stands at the other
    // registered messages.
    if (message == s_nTestDayRect && message != 0)
        return TestEdge((long)wParam, (int)lParam);
    static const UINT s_nTestStamps = RegisterWindowMessageA(QZ_CALEND_TEST_STAMPS_MESSAGE);
    if (message == s_nTestStamps && message != 0)
        return wParam == 0 ? m_nLastStampRenders : wParam == 1 ? m_nLastStampCopies : m_nLastStampsLearnt;
    static const UINT s_nTestLine = RegisterWindowMessageA(QZ_CALEND_TEST_DAYLINE_MESSAGE);
    if (message == s_nTestLine && message != 0) {
        auto it = m_cells.find((long)wParam);
        if (!Shown((long)wParam) || it == m_cells.end() || lParam < 0 || lParam > 2 || it->second.lines[lParam].empty())
            return 0;
        // A global atom carries the text to a caller in another process and holds at most 255
        // characters. Whoever receives it has to delete it; 0 means no text.
        return GlobalAddAtomA(it->second.lines[lParam].substr(0, 255).c_str());
    }
    static const UINT s_nTestHoliday = RegisterWindowMessageA(QZ_TEST_DAYHOLIDAY_MESSAGE);
    if (message == s_nTestHoliday && message != 0) {
        if (lParam == 1)
            return TestHolidayWhole((long)wParam);
        RECT rect;
        auto it = m_cells.find((long)wParam);
        return !DayRect((long)wParam, &rect) ? -1 : it != m_cells.end() ? (int)it->second.holiday.size() : 0;
    }
    switch (message) {
    case WM_PAINT: {
        // Cleared before drawing, so that the next change can ask for a paint again. If it stayed
        // set, Redraw would return early from then on.
        m_bPaintPending = false;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(m_hWnd, &ps);
        RECT client;
        GetClientRect(m_hWnd, &client);
        HDC hdcMem = CreateCompatibleDC(hdc);
        // The picture is built in memory and copied in one go to avoid flicker. At least one pixel
        // each way is asked for, since the client area can be empty.
        HBITMAP hBitmap = qz::CreateBufferBitmap(hdc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
        HGDIOBJ hOld = SelectObject(hdcMem, hBitmap);
        Paint(hdcMem);
        BitBlt(hdc, 0, 0, client.right, client.bottom, hdcMem, 0, 0, SRCCOPY);
        SelectObject(hdcMem, hOld);
        DeleteObject(hBitmap);
        DeleteDC(hdcMem);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, as Paint covers the whole client area itself.
        return 1;
    case WM_GETDLGCODE: {
        LRESULT lCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
        const MSG* pMsg = (const MSG*)lParam;
        // Asks for Return only while that very key is being queried, so Tab and Escape keep their
        // meaning in a dialog. The pointer is null when no particular message is asked about.
        if (pMsg != NULL && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
            lCode |= DLGC_WANTMESSAGE; // Return opens the selected day
        return lCode;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SIZE:
    case WM_ENABLE:
        Redraw();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // Changing the focus can run host code, which may destroy the window, hence the test that
        // follows.
        SetFocus(m_hWnd);
        if (m_hWnd == NULL)
            return 0;
        short nButton = message == WM_RBUTTONDOWN ? 2 : message == WM_MBUTTONDOWN ? 4 : 1;
        if (!RaiseMouse(QZ_EV_MOUSEDOWN, nButton, lParam) || nButton != 1)
            return 0;
        POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        long nSerial = DayAt(pt);
        // The first press may have made the host show another month, which puts another day under
        // the same point. If the range counter differs from the one noted at that press, the
        // remembered day is opened instead.
        if (message == WM_LBUTTONDBLCLK && m_nPressDay >= 0 && m_nPressRange != m_nRange)
            nSerial = m_nPressDay; // the first press's day, whose month the host shows now
        if (nSerial < 0)
            return 0;
        if (message == WM_LBUTTONDOWN) {
            m_nPressDay = nSerial;
            // Noted before ChooseDay fires its event, so that a range change made in the handler
            // shows up as a difference at the double click.
            m_nPressRange = m_nRange;
        }
        // the first press of a double click selected the day already
        if (message == WM_LBUTTONDOWN || !(m_selected.size() == 1 && m_nAnchor == nSerial)) {
            ChooseDay(nSerial);
            if (m_hWnd == NULL)
                return 0;
        }
        if (message == WM_LBUTTONDBLCLK)
            Raise(QZ_CALEND_EV_DAYOPENED, nSerial);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!m_bTracking) {
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
            // Windows reports the mouse leaving only once per request, so the flag is cleared in
            // WM_MOUSELEAVE and the next move asks again. A failed request leaves it false and is
            // retried on the next move.
            m_bTracking = TrackMouseEvent(&tme) != FALSE;
        }
        short nButton = (short)(((wParam & MK_LBUTTON) ? 1 : 0) | ((wParam & MK_RBUTTON) ? 2 : 0) | ((wParam & MK_MBUTTON) ? 4 : 0));
        if (!RaiseMouse(QZ_EV_MOUSEMOVE, nButton, lParam))
            return 0;
        POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        Hover(DayAt(pt));
        return 0;
    }
    // The menu key sends -1 for both coordinates; only that case goes on to the base class.
    case WM_CONTEXTMENU:
        // the right button raised MouseDown already; the keyboard's menu key goes to the host
        if ((short)LOWORD(lParam) != -1 || (short)HIWORD(lParam) != -1)
            return 0;
        break;
    case WM_MOUSELEAVE:
        m_bTracking = false;
        if (m_nHover != -1) {
            m_nHover = -1;
            Redraw();
        }
        return 0;
    case WM_KEYDOWN: {
        // The arrows start from the day chosen last, else from the current day, else from the
        // first day of the range.
        long nFrom = m_nAnchor >= 0 ? m_nAnchor : m_nCurrent >= 0 ? m_nCurrent : m_nFirst;
        long nTo = -1;
        switch (wParam) {
        case VK_LEFT: nTo = nFrom - 1; break;
        case VK_RIGHT: nTo = nFrom + 1; break;
        // A week back can fall below zero: from serial 3 it gives -4, which selects nothing and
        // only beeps.
        case VK_UP: nTo = nFrom - 7; break;
        case VK_DOWN: nTo = nFrom + 7; break;
        case VK_RETURN:
            // The anchor may lie outside the grid after a range change, and such a day is not
            // opened.
            if (Shown(nFrom))
                Raise(QZ_CALEND_EV_DAYOPENED, nFrom);
            return 0;
        default:
            return 0;
        }
        // past the grid's edge the day beyond is chosen all the same: the host may show its month
        if (nTo >= 0 && nTo <= kLastSerial)
            ChooseDay(nTo);
        else
            MessageBeep(MB_OK);
        return 0;
    }
    }
    return CQzControl::WindowProc(message, wParam, lParam);
}
