/*
 * Shows one month as a grid of six weeks and lets the user or the container choose a day in it.
 * Automation reaches the state through the member table and GetValue, PutValue and CallMethod,
 * while mouse and keys go through ChooseDate and StepMonth, which also raise the events. The
 * marks, colours, holidays and selection bits are indexed by day number and belong to the shown
 * month. An event handler may write back another date or close the window, so m_hWnd is tested
 * after an event before work goes on. Paint and HitTest take their geometry from Layout, which
 * keeps clicks and drawing in step.
 */
#include "QzMonth.h"

#include <stdio.h>

#include "QzDate.h"
#include "QzPaint.h"
#include "QzText.h"

using namespace qz;

namespace {

// Each row holds the id, the name, the allowed access, the value's type, the argument count and
// the argument types. GetValue sets the result's type from the row, and a property with one
// argument is taken to be indexed by day. A new row also needs its case in the switches below.
const Member kMembers[] = {
    {QZ_MONTH_MARKCOLORB, L"Option1", kGet, VT_I4, 0, {}},
    {QZ_MONTH_MARKCOLORA, L"Option2", kGet, VT_I4, 0, {}},
    {QZ_MONTH_DATE, L"Date", kGet | kPut, VT_I4, 0, {}},
    {QZ_MONTH_DAY, L"Day", kGet, VT_I2, 0, {}},
    {QZ_MONTH_MONTH, L"Month", kGet | kPut, VT_I2, 0, {}},
    {QZ_MONTH_YEAR, L"Year", kGet | kPut, VT_I2, 0, {}},
    {QZ_MONTH_DAYNAMES, L"DayNames", kGet | kPut, VT_BSTR, 0, {}},
    {QZ_MONTH_MONTHNAMES, L"MonthNames", kGet | kPut, VT_BSTR, 0, {}},
    {QZ_MONTH_CAPTIONCOLOR, L"CaptionColor", kGet | kPut, VT_I4, 0, {}},
    {QZ_MONTH_BACKCOLOR, L"BackColor", kGet | kPut, VT_I4, 0, {}},
    {QZ_MONTH_OPTION55, L"Option55", kGet | kPut, VT_BOOL, 0, {}},
    {QZ_MONTH_SHOWWEEKNUMBERS, L"ShowWeekNumbers", kGet | kPut, VT_BOOL, 0, {}},
    {QZ_MONTH_OPTION67, L"Option67", kGet | kPut, VT_I2, 0, {}},
    {QZ_MONTH_OPTION89, L"Option89", kGet | kPut, VT_I2, 0, {}},
    {QZ_MONTH_OPTION90, L"Option90", kGet, VT_I2, 0, {}},
    {QZ_MONTH_CELLWIDTH, L"CellWidth", kGet | kPut, VT_I2, 0, {}},
    {QZ_MONTH_CELLMARGIN, L"CellMargin", kGet, VT_I2, 0, {}},
    {QZ_MONTH_OPTION93, L"Option93", kGet | kPut, VT_I2, 0, {}},
    {QZ_MONTH_ROWSPACING, L"RowSpacing", kGet | kPut, VT_I2, 0, {}},
    {QZ_MONTH_OPTION95, L"Option95", kGet | kPut, VT_I4, 0, {}},
    {QZ_MONTH_SELECTTODAY, L"SelectToday", kMethod, VT_EMPTY, 0, {}},
    {QZ_MONTH_CLEARDAYMARKS, L"ClearDayMarks", kMethod, VT_EMPTY, 0, {}},
    {QZ_MONTH_ADDDAYMARK, L"AddDayMark", kMethod, VT_I2, 2, {VT_I2, VT_I4}},
    {QZ_MONTH_DAYSELECTED, L"DaySelected", kGet | kPut, VT_BOOL, 1, {VT_I2}},
    {QZ_MONTH_DAYBACKCOLOR, L"DayBackColor", kGet | kPut, VT_I4, 1, {VT_I2}},
    {QZ_MONTH_DAYTEXTCOLOR, L"DayTextColor", kGet | kPut, VT_I4, 1, {VT_I2}},
    {QZ_MONTH_HOLIDAYCOLOR, L"HolidayColor", kGet | kPut, VT_I4, 0, {}},
    {QZ_MONTH_DAYHOLIDAY, L"DayHoliday", kGet | kPut, VT_BOOL, 1, {VT_I2}},
};

// The argument types must match the VARIANTs built in RaiseDateChanged, ChooseDate, Hover and
// RaiseKey. VT_BYREF arguments point at the sender's local variables, which a handler can
// overwrite.
const EventInfo kEvents[] = {
    {QZ_MONTH_EV_DATECHANGED, 4, {VT_BYREF | VT_I2, VT_BYREF | VT_I2, VT_BYREF | VT_I2, VT_BYREF | VT_I2}},
    {QZ_MONTH_EV_DAYHOVER, 1, {VT_BYREF | VT_I2}},
    {QZ_MONTH_EV_DAYCLICKED, 1, {VT_BYREF | VT_I2}},
    {QZ_EV_CLICK, 0, {}},
    {QZ_EV_KEYDOWN, 2, {VT_BYREF | VT_I2, VT_I2}},
    {QZ_EV_KEYPRESS, 1, {VT_BYREF | VT_I2}},
};

// The two colours of the day marks, the marks' band and the cells' margin.
const COLORREF kMarkColorA = RGB(0x1F, 0x4E, 0xB4);
const COLORREF kMarkColorB = RGB(0xD0, 0x3A, 0x2A);
const COLORREF kTodayFrame = RGB(0xC0, 0x00, 0x00);
const short kMarkBand = 3;
const short kCellMargin = 1;
// Marks a colour as not set. RGB leaves the top byte 0, so no RGB colour equals -1, and black,
// which is 0, stays usable.
const long kNoColor = -1;
const int kSundayColumn = 6; // the weeks run from Monday

// The list starts with Sunday although the columns start with Monday; Paint shifts the index.
const char* const kDefaultDayNames = "S,M,D,M,D,F,S";
// The escape is one byte for the ANSI text calls. It ends before the r, which is no hex digit, so
// the literal needs no split.
const char* const kDefaultMonthNames =
    "Januar,Februar,M\xe4rz,April,Mai,Juni,Juli,August,September,Oktober,November,Dezember";

long Clamp(long n, long nLow, long nHigh) { return n < nLow ? nLow : n > nHigh ? nHigh : n; }

const long kLastSerial = SerialOf(kLastYear, 12, 31);

} // namespace

CQzMonth::CQzMonth() : CQzControl(CLSID_QzMonth, DIID_QzMonthEvents, "QzMonthWindow", (DWORD)QZ_MONTH_STATE_MARK)
{
    InitState();
}

// The cast names one path to IUnknown, which a class with several COM interfaces inherits more
// than once.
IUnknown* CQzMonth::Create() { return static_cast<IOleObject*>(new CQzMonth()); }

const Member* CQzMonth::Members(int* pnCount) const
{
    *pnCount = (int)(sizeof(kMembers) / sizeof(kMembers[0]));
    return kMembers;
}

const EventInfo* CQzMonth::Events(int* pnCount) const
{
    *pnCount = (int)(sizeof(kEvents) / sizeof(kEvents[0]));
    return kEvents;
}

void CQzMonth::InitState()
{
    long nYear;
    int nMonth, nDay;
    DateOf(Today(), &nYear, &nMonth, &nDay);
    m_nYear = nYear;
    m_nMonth = nMonth;
    m_nDay = nDay;
    // Bit n stands for day n and bit 0 is unused: day 5 gives 0x20. Day 31 takes the top bit of
    // the 32.
    m_selected = 1UL << nDay;
    ClearDays();
    m_nHolidayColor = kNoColor;
    m_dayNames = Split(kDefaultDayNames, ',');
    m_monthNames = Split(kDefaultMonthNames, ',');
    m_nCaptionColor = (long)GetSysColor(COLOR_ACTIVECAPTION);
    m_nBackColor = (long)GetSysColor(COLOR_WINDOW);
    m_bWeekNumbers = FALSE;
}

// A word with any bit besides the week number flag is refused before the state is touched.
HRESULT CQzMonth::LoadWord(WORD wWord)
{
    if ((wWord & ~QZ_MONTH_FLAG_WEEKNUMBERS) != 0)
        return E_FAIL;
    m_bWeekNumbers = (wWord & QZ_MONTH_FLAG_WEEKNUMBERS) != 0;
    return S_OK;
}

// ---- state -------------------------------------------------------------------------------------

int CQzMonth::ShownDay() const
{
    // m_nDay may lie past the end of the month for a while, as StepMonth leaves it: 31 in April
    // shows as 30. Code that needs a real date has to go through here.
    int nLast = DaysInMonth(m_nYear, m_nMonth);
    return m_nDay < 1 ? 1 : m_nDay > nLast ? nLast : m_nDay;
}

long CQzMonth::SelectedSerial() const { return SerialOf(m_nYear, m_nMonth, ShownDay()); }

// The arrays have a slot for each number from 0 to 31, so a day number indexes them directly. The
// selection and the holiday colour are not touched.
void CQzMonth::ClearDays()
{
    for (int i = 0; i < 32; i++) {
        m_marks[i].clear();
        m_backColors[i] = kNoColor;
        m_textColors[i] = kNoColor;
        m_holidays[i] = false;
    }
}

// Year and month are clamped, not refused. The day data belongs to one month, so it is dropped
// when the month really changes and kept when the same month is set again. The chosen day and the
// selection are left to the caller.
void CQzMonth::ShowMonth(long nYear, int nMonth)
{
    nYear = Clamp(nYear, kFirstYear, kLastYear);
    nMonth = (int)Clamp(nMonth, 1, 12);
    if (nYear != m_nYear || nMonth != m_nMonth) {
        m_nYear = nYear;
        m_nMonth = nMonth;
        ClearDays();
        // Forgotten so that the same day number in the new month counts as a new day for Hover.
        m_nHoverDay = 0;
    }
    Invalidate();
}

// Call it after ShowMonth, since the selection bit depends on the length of the shown month.
// m_nDay keeps the day as given.
void CQzMonth::SelectOnly(int nDay)
{
    m_nDay = nDay;
    m_selected = 1UL << ShownDay();
    Invalidate();
}

// ---- automation --------------------------------------------------------------------------------

HRESULT CQzMonth::GetValue(const Member& member, const VARIANT* args, VARIANT* pResult)
{
    int nDayIndex = 0;
    // The properties with one argument take a day of the shown month: in April, 31 is refused.
    // This check also guards the array indexes and the shifts below.
    if (member.nArgs == 1) {
        nDayIndex = args[0].iVal;
        if (nDayIndex < 1 || nDayIndex > DaysInMonth(m_nYear, m_nMonth))
            return DISP_E_BADINDEX;
    }
    switch (member.vtValue) {
    case VT_I2:
        pResult->vt = VT_I2;
        break;
    case VT_I4:
        pResult->vt = VT_I4;
        break;
    case VT_BOOL:
        pResult->vt = VT_BOOL;
        break;
    case VT_BSTR:
        pResult->vt = VT_BSTR;
        break;
    }
    switch (member.id) {
    case QZ_MONTH_MARKCOLORB: pResult->lVal = (long)kMarkColorB; break;
    case QZ_MONTH_MARKCOLORA: pResult->lVal = (long)kMarkColorA; break;
    case QZ_MONTH_DATE: pResult->lVal = SelectedSerial(); break;
    case QZ_MONTH_DAY: pResult->iVal = (short)ShownDay(); break;
    case QZ_MONTH_MONTH: pResult->iVal = (short)m_nMonth; break;
    case QZ_MONTH_YEAR: pResult->iVal = (short)m_nYear; break;
    case QZ_MONTH_DAYNAMES: pResult->bstrVal = BstrOf(Join(m_dayNames, ',')); break;
    case QZ_MONTH_MONTHNAMES: pResult->bstrVal = BstrOf(Join(m_monthNames, ',')); break;
    case QZ_MONTH_CAPTIONCOLOR: pResult->lVal = m_nCaptionColor; break;
    case QZ_MONTH_BACKCOLOR: pResult->lVal = m_nBackColor; break;
    case QZ_MONTH_OPTION55: pResult->boolVal = m_bOption55 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_MONTH_SHOWWEEKNUMBERS: pResult->boolVal = m_bWeekNumbers ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_MONTH_OPTION67: pResult->iVal = m_nOption67; break;
    case QZ_MONTH_OPTION89: pResult->iVal = m_nOption89; break;
    case QZ_MONTH_OPTION90: pResult->iVal = kMarkBand; break;
    case QZ_MONTH_CELLWIDTH: pResult->iVal = m_nCellWidth; break;
    case QZ_MONTH_CELLMARGIN: pResult->iVal = kCellMargin; break;
    case QZ_MONTH_OPTION93: pResult->iVal = m_nOption93; break;
    case QZ_MONTH_ROWSPACING: pResult->iVal = m_nRowSpacing; break;
    case QZ_MONTH_OPTION95: pResult->lVal = m_nOption95; break;
    case QZ_MONTH_DAYSELECTED:
        pResult->boolVal = (m_selected & (1UL << nDayIndex)) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case QZ_MONTH_DAYBACKCOLOR: pResult->lVal = m_backColors[nDayIndex]; break;
    case QZ_MONTH_DAYTEXTCOLOR: pResult->lVal = m_textColors[nDayIndex]; break;
    case QZ_MONTH_HOLIDAYCOLOR: pResult->lVal = m_nHolidayColor; break;
    case QZ_MONTH_DAYHOLIDAY: pResult->boolVal = m_holidays[nDayIndex] ? VARIANT_TRUE : VARIANT_FALSE; break;
    default:
        // Takes back the type set above, so a failed call doesn't hand out a typed result without
        // a value.
        pResult->vt = VT_EMPTY;
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

HRESULT CQzMonth::PutValue(const Member& member, const VARIANT* args, const VARIANT& value)
{
    int nDayIndex = 0;
    if (member.nArgs == 1) {
        nDayIndex = args[0].iVal;
        if (nDayIndex < 1 || nDayIndex > DaysInMonth(m_nYear, m_nMonth))
            return DISP_E_BADINDEX;
    }
    switch (member.id) {
    case QZ_MONTH_DATE: {
        long nYear;
        int nMonth, nDay;
        // A serial out of range is moved to the nearest end instead of failing. Setting the date
        // from the container raises no DateChanged event.
        DateOf(Clamp(value.lVal, 0, kLastSerial), &nYear, &nMonth, &nDay);
        ShowMonth(nYear, nMonth);
        SelectOnly(nDay);
        break;
    }
    case QZ_MONTH_MONTH:
        ShowMonth(m_nYear, value.iVal);
        // The clamp is made lasting here: going from 31 January to April leaves day 30, and going
        // back to January stays at 30.
        m_nDay = ShownDay();
        break;
    case QZ_MONTH_YEAR:
        ShowMonth(value.iVal, m_nMonth);
        m_nDay = ShownDay();
        break;
    case QZ_MONTH_DAYNAMES:
    case QZ_MONTH_MONTHNAMES: {
        std::vector<std::string> names = Split(AnsiOf(value.bstrVal), ',');
        // Paint indexes the names without a check, so exactly 7 or 12 must be present. A wrong
        // count keeps the old names.
        if (names.size() != (member.id == QZ_MONTH_DAYNAMES ? 7u : 12u))
            return E_INVALIDARG;
        (member.id == QZ_MONTH_DAYNAMES ? m_dayNames : m_monthNames) = names;
        break;
    }
    case QZ_MONTH_CAPTIONCOLOR: m_nCaptionColor = value.lVal; break;
    case QZ_MONTH_BACKCOLOR: m_nBackColor = value.lVal; break;
    case QZ_MONTH_OPTION55: m_bOption55 = value.boolVal != VARIANT_FALSE; break;
    case QZ_MONTH_SHOWWEEKNUMBERS: m_bWeekNumbers = value.boolVal != VARIANT_FALSE; break;
    case QZ_MONTH_OPTION67: m_nOption67 = value.iVal; break;
    case QZ_MONTH_OPTION89: m_nOption89 = value.iVal; break;
    // Here and in the two limited cases below, a value that is too small is raised to the minimum
    // and the call still succeeds.
    case QZ_MONTH_CELLWIDTH: m_nCellWidth = value.iVal < 1 ? 1 : value.iVal; break;
    case QZ_MONTH_OPTION93: m_nOption93 = value.iVal < 1 ? 1 : value.iVal; break;
    case QZ_MONTH_ROWSPACING: m_nRowSpacing = value.iVal < 2 ? 2 : value.iVal; break;
    case QZ_MONTH_OPTION95: m_nOption95 = value.lVal; break;
    case QZ_MONTH_DAYSELECTED:
        // Changes one bit, so several days can be selected at once; the chosen day itself does not
        // move.
        if (value.boolVal != VARIANT_FALSE)
            m_selected |= 1UL << nDayIndex;
        else
            m_selected &= ~(1UL << nDayIndex);
        break;
    case QZ_MONTH_DAYBACKCOLOR: m_backColors[nDayIndex] = value.lVal; break;
    case QZ_MONTH_DAYTEXTCOLOR: m_textColors[nDayIndex] = value.lVal; break;
    case QZ_MONTH_HOLIDAYCOLOR: m_nHolidayColor = value.lVal; break;
    case QZ_MONTH_DAYHOLIDAY: m_holidays[nDayIndex] = value.boolVal != VARIANT_FALSE; break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    Invalidate();
    return S_OK;
}

HRESULT CQzMonth::CallMethod(const Member& member, const VARIANT* args, VARIANT* pResult)
{
    switch (member.id) {
    case QZ_MONTH_SELECTTODAY: {
        long nYear;
        int nMonth, nDay;
        DateOf(Today(), &nYear, &nMonth, &nDay);
        ShowMonth(nYear, nMonth);
        SelectOnly(nDay);
        return S_OK;
    }
    case QZ_MONTH_CLEARDAYMARKS:
        // Drops more than the marks: the days' colours and holidays go too.
        ClearDays();
        Invalidate();
        return S_OK;
    case QZ_MONTH_ADDDAYMARK: {
        int nDay = args[0].iVal;
        if (nDay < 1 || nDay > DaysInMonth(m_nYear, m_nMonth))
            return DISP_E_BADINDEX;
        // The limit is tested before adding, and a full day is left unchanged. On success the
        // result is the new count, 1 for the first mark.
        if (m_marks[nDay].size() >= QZ_MONTH_MAXMARKS)
            return DISP_E_OVERFLOW;
        m_marks[nDay].push_back((COLORREF)args[1].lVal);
        Invalidate();
        pResult->vt = VT_I2;
        pResult->iVal = (short)m_marks[nDay].size();
        return S_OK;
    }
    }
    return DISP_E_MEMBERNOTFOUND;
}

// ---- the user's choices ------------------------------------------------------------------------

bool CQzMonth::RaiseDateChanged()
{
    // Local copies that the event passes by reference; they need to live just until Fire returns.
    // The first is sent as 0 and its value is not read afterwards.
    short nUnused = 0, nDay = (short)m_nDay, nMonth = (short)m_nMonth, nYear = (short)m_nYear;
    VARIANT args[4];
    short* values[4] = {&nUnused, &nDay, &nMonth, &nYear};
    for (int i = 0; i < 4; i++) {
        VariantInit(&args[i]);
        args[i].vt = VT_BYREF | VT_I2;
        args[i].piVal = values[i];
    }
    Fire(QZ_MONTH_EV_DATECHANGED, args, 4);
    // The handler may have closed the window. False tells ChooseDate to raise nothing more.
    if (m_hWnd == NULL)
        return false;
    // what the handler wrote back; a day still outside the month is clamped
    ShowMonth(nYear, nMonth);
    // The month has to be in place first, because its length decides the clamp. If the handler
    // leaves day 31 in April, bit 30 is selected and m_nDay then becomes 30.
    SelectOnly(nDay);
    m_nDay = ShownDay();
    return true;
}

void CQzMonth::ChooseDate(long nSerial, bool bClicked)
{
    nSerial = Clamp(nSerial, 0, kLastSerial);
    long nYear;
    int nMonth, nDay;
    DateOf(nSerial, &nYear, &nMonth, &nDay);
    // Compared before ShowMonth and SelectOnly, which change what SelectedSerial returns. Choosing
    // the same date again raises no DateChanged, but a click still raises DayClicked.
    bool bChanged = nSerial != SelectedSerial();
    ShowMonth(nYear, nMonth);
    SelectOnly(nDay);
    if (bChanged && !RaiseDateChanged())
        return;
    if (!bClicked)
        return;
    // Read after DateChanged, so the click reports the day its handler settled on, not the one
    // under the mouse.
    short nClicked = (short)ShownDay();
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BYREF | VT_I2;
    arg.piVal = &nClicked;
    Fire(QZ_MONTH_EV_DAYCLICKED, &arg, 1);
    if (m_hWnd != NULL)
        Fire(QZ_EV_CLICK);
}

void CQzMonth::StepMonth(int nDelta)
{
    // Months are counted through from year 0 to carry over the year's end. One step back from
    // January 2024 gives 24288 - 1 = 24287, which splits into year 2023 and remainder 11, so
    // December.
    long nMonths = m_nYear * 12 + (m_nMonth - 1) + nDelta;
    long nYear = nMonths / 12;
    int nMonth = (int)(nMonths % 12) + 1;
    // At either end of the range the control beeps and keeps its month, and no event is raised.
    if (nYear < kFirstYear || nYear > kLastYear) {
        MessageBeep(MB_OK);
        return;
    }
    int nDay = m_nDay; // kept: the handler sees the day as it was chosen
    ShowMonth(nYear, nMonth);
    m_nDay = nDay;
    // The selection uses the clamped day while m_nDay stays raw. From 31 January to February the
    // handler is given 31, and RaiseDateChanged clamps whatever remains afterwards.
    m_selected = 1UL << ShownDay();
    RaiseDateChanged();
}

// Mouse moves within one day raise nothing; the event comes when the day changes. 0 stands for no
// day and is noted silently, so coming back to the same day raises the event again.
void CQzMonth::Hover(int nDay)
{
    if (nDay == m_nHoverDay)
        return;
    m_nHoverDay = nDay;
    if (nDay == 0)
        return;
    short nHover = (short)nDay;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BYREF | VT_I2;
    arg.piVal = &nHover;
    Fire(QZ_MONTH_EV_DAYHOVER, &arg, 1);
}

// KeyDown carries the shift state as a second argument, KeyPress just the key. False means the
// window is gone after the event and the caller must stop.
bool CQzMonth::RaiseKey(DISPID dispid, WPARAM wKey)
{
    short nKey = (short)wKey;
    short nShift = ShiftState();
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_BYREF | VT_I2;
    args[0].piVal = &nKey;
    args[1].vt = VT_I2;
    args[1].iVal = nShift;
    Fire(dispid, args, dispid == QZ_EV_KEYDOWN ? 2 : 1);
    return m_hWnd != NULL;
}

// ---- layout ------------------------------------------------------------------------------------

void CQzMonth::Layout(int* pxCell, int* pyRow, RECT* pGrid) const
{
    // The height is split into 8 rows: the caption, the day letters and six weeks. The inset of 2
    // keeps the cells clear of the sunken edge.
    RECT client;
    GetClientRect(m_hWnd, &client);
    InflateRect(&client, -2, -2);
    *pxCell = (client.right - client.left) / Columns();
    *pyRow = (client.bottom - client.top) / 8;
    // HitTest divides by both sizes, so a tiny window must not bring them down to 0.
    if (*pxCell < 1)
        *pxCell = 1;
    if (*pyRow < 1)
        *pyRow = 1;
    // the cells centred in the window
    int cx = *pxCell * Columns(), cy = *pyRow * 8;
    // Half of what the division left over goes before the cells: 200 pixels over 7 columns give
    // cells of 28 and a rest of 4, so the grid starts 2 pixels in.
    pGrid->left = client.left + ((client.right - client.left) - cx) / 2;
    pGrid->top = client.top + ((client.bottom - client.top) - cy) / 2;
    pGrid->right = pGrid->left + cx;
    pGrid->bottom = pGrid->top + cy;
}

// Row 0 is the caption, row 1 the day letters and rows 2 to 7 the weeks. Column 0 holds the week
// numbers when they are shown, so day columns must be shifted by the caller.
RECT CQzMonth::CellRect(int nRow, int nColumn) const
{
    int xCell, yRow;
    RECT grid;
    Layout(&xCell, &yRow, &grid);
    RECT rect = {grid.left + nColumn * xCell, grid.top + nRow * yRow, grid.left + (nColumn + 1) * xCell,
                 grid.top + (nRow + 1) * yRow};
    return rect;
}

// The Monday on or before the first of the month. If the first is a Thursday, weekday 3, the grid
// starts 3 days earlier. Six weeks suffice: at most 6 leading days and 31 of the month make 37 of
// 42 cells.
long CQzMonth::FirstShownSerial() const
{
    long nFirst = SerialOf(m_nYear, m_nMonth, 1);
    return nFirst - WeekdayOf(nFirst);
}

CQzMonth::Hit CQzMonth::HitTest(POINT pt) const
{
    Hit hit = {kHitNone, 0};
    int xCell, yRow;
    RECT grid;
    Layout(&xCell, &yRow, &grid);
    if (!PtInRect(&grid, pt))
        return hit;
    int nRow = (pt.y - grid.top) / yRow;
    int nColumn = (pt.x - grid.left) / xCell;
    // In the caption just the outermost cells act, as the arrows; the month's name between them is
    // no target.
    if (nRow == 0) {
        if (nColumn == 0)
            hit.kind = kHitPrevious;
        else if (nColumn == Columns() - 1)
            hit.kind = kHitNext;
        return hit;
    }
    int nDayColumn = nColumn - (m_bWeekNumbers ? 1 : 0);
    if (nRow < 2 || nDayColumn < 0)
        return hit;
    hit.kind = kHitDay;
    // The third cell of the second week is 7 + 2 = 9 days after the first shown one. The day may
    // belong to a neighbouring month, and ChooseDate then turns to that month.
    hit.nSerial = FirstShownSerial() + (nRow - 2) * 7 + nDayColumn;
    return hit;
}

// ---- painting ----------------------------------------------------------------------------------

void CQzMonth::Paint(HDC hdc)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    bool bEnabled = IsWindowEnabled(m_hWnd) != FALSE;
    HBRUSH hBack = CreateSolidBrush((COLORREF)m_nBackColor);
    FillRect(hdc, &client, hBack);
    DeleteObject(hBack);
    DrawEdge(hdc, &client, EDGE_SUNKEN, BF_RECT);
    SetBkMode(hdc, TRANSPARENT);

    HFONT hFont = Font();
    // The bold font is the control's own with another weight, made for this paint and deleted at
    // its end.
    LOGFONTA lf;
    GetObjectA(hFont, sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    HFONT hBold = CreateFontIndirectA(&lf);
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);

    int xCell, yRow;
    RECT grid;
    Layout(&xCell, &yRow, &grid);

    // caption: the month and year between the arrows
    RECT caption = {grid.left, grid.top, grid.right, grid.top + yRow};
    HBRUSH hCaption = CreateSolidBrush((COLORREF)m_nCaptionColor);
    FillRect(hdc, &caption, hCaption);
    DeleteObject(hCaption);
    SetTextColor(hdc, GetSysColor(COLOR_CAPTIONTEXT));
    SelectObject(hdc, hBold);
    char szCaption[64];
    // The month runs from 1 and the list from 0. A long name is cut to fit the buffer.
    snprintf(szCaption, sizeof(szCaption), "%s %ld", m_monthNames[(size_t)m_nMonth - 1].c_str(), m_nYear);
    DrawTextA(hdc, szCaption, -1, &caption, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    HBRUSH hArrow = CreateSolidBrush(GetSysColor(COLOR_CAPTIONTEXT));
    HGDIOBJ hOldBrush = SelectObject(hdc, hArrow);
    // Without a pen the polygon is filled and gets no outline in a foreign colour.
    HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    // A third of the row after a margin of 4, at least 2: a row of 20 gives 5, a row of 10 gives
    // 2.
    int nArrow = (yRow - 4) / 3 > 2 ? (yRow - 4) / 3 : 2;
    for (int nSide = 0; nSide < 2; nSide++) {
        RECT cell = CellRect(0, nSide == 0 ? 0 : Columns() - 1);
        int xMid = (cell.left + cell.right) / 2, yMid = (cell.top + cell.bottom) / 2;
        // The sign turns the triangle. On the left side the tip lies nArrow to the left of the
        // middle and the base as far to the right; on the right side they swap.
        int nTip = nSide == 0 ? -nArrow : nArrow;
        POINT pts[3] = {{xMid + nTip, yMid}, {xMid - nTip, yMid - nArrow}, {xMid - nTip, yMid + nArrow}};
        Polygon(hdc, pts, 3);
    }
    // The brush must be out of the DC before it is deleted.
    SelectObject(hdc, hOldPen);
    SelectObject(hdc, hOldBrush);
    DeleteObject(hArrow);

    // day letters from Monday, a line below them
    int nFirstColumn = m_bWeekNumbers ? 1 : 0;
    const bool bHolidayColor = m_nHolidayColor != kNoColor && bEnabled;
    for (int i = 0; i < 7; i++) {
        RECT cell = CellRect(1, nFirstColumn + i);
        // Column 0 takes name 1, Monday, and column 6 wraps round to name 0, Sunday.
        const std::string& strName = m_dayNames[(size_t)((i + 1) % 7)];
        SetTextColor(hdc, bHolidayColor && i == kSundayColumn ? (COLORREF)m_nHolidayColor
                                                               : GetSysColor(bEnabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        DrawTextA(hdc, strName.c_str(), -1, &cell, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
    // The caption and the letters are bold; the week and day numbers from here on use the plain
    // font.
    SelectObject(hdc, hFont);
    HPEN hLine = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    SelectObject(hdc, hLine);
    MoveToEx(hdc, grid.left + nFirstColumn * xCell, grid.top + 2 * yRow - 1, NULL);
    LineTo(hdc, grid.right, grid.top + 2 * yRow - 1);
    if (m_bWeekNumbers) {
        MoveToEx(hdc, grid.left + xCell - 1, grid.top + 2 * yRow, NULL);
        LineTo(hdc, grid.left + xCell - 1, grid.bottom);
    }

    long nToday = Today();
    // Runs on through all 42 cells. At the start of each row it stands on a Monday, and as ISO
    // weeks run from Monday to Sunday, that day's week number holds for the whole row.
    long nSerial = FirstShownSerial();
    for (int nRow = 2; nRow < 8; nRow++) {
        if (m_bWeekNumbers) {
            char szWeek[8];
            snprintf(szWeek, sizeof(szWeek), "%d", IsoWeekOf(nSerial));
            RECT cell = CellRect(nRow, 0);
            SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
            DrawTextA(hdc, szWeek, -1, &cell, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        for (int i = 0; i < 7; i++, nSerial++) {
            long nYear;
            int nMonth, nDay;
            DateOf(nSerial, &nYear, &nMonth, &nDay);
            bool bInMonth = nYear == m_nYear && nMonth == m_nMonth;
            RECT cell = CellRect(nRow, nFirstColumn + i);
            InflateRect(&cell, -kCellMargin, 0);
            // A neighbouring month's day has the same number as one of this month, so bInMonth
            // must be tested before any per-day value is used. Otherwise a 30 of the month before
            // would show the selection of this month's 30.
            bool bSelected = bInMonth && (m_selected & (1UL << nDay)) != 0;
            // Later steps override earlier ones: grey, then the day's own colour, then the holiday
            // colour, then the selection's text colour.
            COLORREF textColor = GetSysColor(COLOR_GRAYTEXT);
            if (bInMonth && bEnabled)
                textColor = m_textColors[nDay] != kNoColor ? (COLORREF)m_textColors[nDay] : GetSysColor(COLOR_WINDOWTEXT);
            // Sundays and holidays in the holiday colour, over the day's own
            if (bInMonth && bHolidayColor && (m_holidays[nDay] || i == kSundayColumn))
                textColor = (COLORREF)m_nHolidayColor;
            // The selection hides the day's own background, while today's frame is drawn over
            // either.
            if (bSelected) {
                FillRect(hdc, &cell, GetSysColorBrush(bEnabled ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
                textColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
            } else if (bInMonth && m_backColors[nDay] != kNoColor) {
                HBRUSH hDay = CreateSolidBrush((COLORREF)m_backColors[nDay]);
                FillRect(hdc, &cell, hDay);
                DeleteObject(hDay);
            }
            if (nSerial == nToday) {
                HBRUSH hFrame = CreateSolidBrush(kTodayFrame);
                FrameRect(hdc, &cell, hFrame);
                DeleteObject(hFrame);
            }
            // the number above the marks' band
            RECT number = cell;
            number.bottom -= kMarkBand + 1;
            char szDay[4];
            snprintf(szDay, sizeof(szDay), "%d", nDay);
            SetTextColor(hdc, textColor);
            DrawTextA(hdc, szDay, -1, &number, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            if (!bInMonth || m_marks[nDay].empty())
                continue;
            int nMarks = (int)m_marks[nDay].size();
            int cxMark = 3, cxGap = 1;
            // The marks are centred as one group: three of them take 3 * 3 + 2 * 1 = 11 pixels.
            int cxAll = nMarks * cxMark + (nMarks - 1) * cxGap;
            int x = (cell.left + cell.right - cxAll) / 2;
            int yBottom = cell.bottom - 1;
            for (COLORREF color : m_marks[nDay]) {
                RECT bar = {x, yBottom - kMarkBand, x + cxMark, yBottom};
                HBRUSH hMark = CreateSolidBrush(color);
                FillRect(hdc, &bar, hMark);
                DeleteObject(hMark);
                x += cxMark + cxGap;
            }
        }
    }
    SelectObject(hdc, hOldFont);
    // The old pen was put back before the lines were drawn, so a stock pen now takes hLine out of
    // the DC and it can be deleted.
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    DeleteObject(hLine);
    DeleteObject(hBold);
    if (GetFocus() == m_hWnd) {
        RECT focus = client;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(hdc, &focus);
    }
}

// Edges are numbered 0 left, 1 top, 2 right and 3 bottom, in client pixels; a bad day or edge
// gives -1. In a month starting on a Thursday, day 10 has index 12, so it lies in row 3 and day
// column 5.
int CQzMonth::TestEdge(int nDay, int nEdge) const
{
    if (nDay < 1 || nDay > DaysInMonth(m_nYear, m_nMonth) || nEdge < 0 || nEdge > 3)
        return -1;
    const long nIndex = SerialOf(m_nYear, m_nMonth, nDay) - FirstShownSerial();
    const RECT rect = CellRect(2 + (int)(nIndex / 7), (int)(nIndex % 7) + (m_bWeekNumbers ? 1 : 0));
    const long nEdges[4] = {rect.left, rect.top, rect.right, rect.bottom};
    return (int)nEdges[nEdge];
}

LRESULT CQzMonth::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // RegisterWindowMessage returns 0 on failure. The test for 0 keeps a plain WM_NULL from being
    // taken for a test message then.
    static const UINT s_nTestDayRect = RegisterWindowMessageA(QZ_MONTH_TEST_DAYRECT_MESSAGE);
    if (message == s_nTestDayRect && message != 0)
        return TestEdge((int)wParam, (int)lParam);
    static const UINT s_nTestHoliday = RegisterWindowMessageA(QZ_TEST_DAYHOLIDAY_MESSAGE);
    if (message == s_nTestHoliday && message != 0)
        return (int)wParam >= 1 && (int)wParam <= DaysInMonth(m_nYear, m_nMonth) ? (m_holidays[wParam] ? 1 : 0) : -1;
    static const UINT s_nTestMarks = RegisterWindowMessageA(QZ_MONTH_TEST_DAYMARKS_MESSAGE);
    if (message == s_nTestMarks && message != 0)
        return (int)wParam >= 1 && (int)wParam <= DaysInMonth(m_nYear, m_nMonth) ? (LRESULT)m_marks[wParam].size() : -1;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(m_hWnd, &ps);
        RECT client;
        GetClientRect(m_hWnd, &client);
        // Everything is drawn into a bitmap and copied over in one go, so no half-drawn month is
        // seen. The old bitmap is selected back before the buffer is deleted.
        HDC hdcMem = CreateCompatibleDC(hdc);
        HBITMAP hBitmap = qz::CreateBufferBitmap(hdc, client.right, client.bottom);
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
        // Reported as erased, because Paint fills the whole client area itself; erasing first
        // would flicker.
        return 1;
    case WM_GETDLGCODE: {
        // Inside a dialog the arrow keys would otherwise move the focus instead of the date.
        LRESULT lCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
        const MSG* pMsg = (const MSG*)lParam;
        if (pMsg != NULL && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
            lCode |= DLGC_WANTMESSAGE; // Return reaches the control (the picker takes the date)
        return lCode;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SIZE:
    case WM_ENABLE:
        Invalidate();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(m_hWnd);
        // Taking the focus can run other code that closes the window, so it is tested before the
        // hit test uses it.
        if (m_hWnd == NULL)
            return 0;
        // The cast to short keeps the sign: a coordinate of -1 arrives as 0xFFFF and would
        // otherwise read as 65535.
        POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        Hit hit = HitTest(pt);
        if (hit.kind == kHitPrevious || hit.kind == kHitNext)
            StepMonth(hit.kind == kHitPrevious ? -1 : 1);
        else if (hit.kind == kHitDay)
            ChooseDate(hit.nSerial, true);
        return 0;
    }
    case WM_MOUSEMOVE: {
        // Windows sends WM_MOUSELEAVE once per request, so tracking is asked for again after each
        // leave. If the request fails, the next move tries again.
        if (!m_bTracking) {
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
            m_bTracking = TrackMouseEvent(&tme) != FALSE;
        }
        POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        Hit hit = HitTest(pt);
        int nDay = 0;
        if (hit.kind == kHitDay) {
            long nYear;
            int nMonth, nHitDay;
            DateOf(hit.nSerial, &nYear, &nMonth, &nHitDay);
            // Days of the neighbouring months count as no day for the hover event, though they can
            // be clicked.
            if (nYear == m_nYear && nMonth == m_nMonth)
                nDay = nHitDay;
        }
        Hover(nDay);
        return 0;
    }
    case WM_MOUSELEAVE:
        m_bTracking = false;
        // Cleared so that returning to the same day raises the hover event again.
        m_nHoverDay = 0;
        return 0;
    case WM_KEYDOWN: {
        if (!RaiseKey(QZ_EV_KEYDOWN, wParam))
            return 0;
        // Read after the KeyDown event, so the step starts from a date its handler may have set.
        long nSelected = SelectedSerial();
        switch (wParam) {
        // The arrow keys change the date without the click events. At either end of the range the
        // clamp in ChooseDate gives the same date again, so no DateChanged follows.
        case VK_LEFT: ChooseDate(nSelected - 1, false); break;
        case VK_RIGHT: ChooseDate(nSelected + 1, false); break;
        case VK_UP: ChooseDate(nSelected - 7, false); break;
        case VK_DOWN: ChooseDate(nSelected + 7, false); break;
        case VK_PRIOR: StepMonth(-1); break;
        case VK_NEXT: StepMonth(1); break;
        }
        return 0;
    }
    case WM_CHAR:
        RaiseKey(QZ_EV_KEYPRESS, wParam);
        return 0;
    }
    return CQzControl::WindowProc(message, wParam, lParam);
}
