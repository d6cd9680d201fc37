/*
 * Runs a calendar window of one or more day columns as an OLE automation control. Host calls
 * arrive through GetValue, PutValue and CallMethod, which change items and settings, mark the
 * cached lanes and band height as outdated where needed and ask for a repaint. Mouse messages go
 * from WindowProc to BeginPress, TrackDrag and EndDrag and return to the host as events. Drawing,
 * hit testing and scrolling take their geometry from GetLayout. Items and columns count from 1,
 * and 0 means none. A handler may clear items or end the window, so m_hWnd is looked at again
 * after events.
 */
#include "QzMultiDay.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "QzDate.h"
#include "QzPaint.h"
#include "QzPictureStamps.h"
#include "QzText.h"

using namespace qz;

namespace {

// A row holds id, name, access, value type, argument count and argument types. GetValue, PutValue
// and CallMethod read args[0], args[1] and so on by these types (iVal for VT_I2, lVal for VT_I4),
// so a changed type here needs the matching change in the switch. For the item properties the
// first argument is the item number.
const Member kMembers[] = {
    {QZ_MDAY_TIMEUNITS, L"TimeUnits", kGet | kPut, VT_I4, 0, {}},
    {QZ_MDAY_DAYSTARTMINUTE, L"DayStartMinute", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_DAYENDMINUTE, L"DayEndMinute", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_WORKDAYSTART, L"WorkDayStart", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_WORKDAYEND, L"WorkDayEnd", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_WORKTIMECOLOR, L"WorkTimeColor", kGet | kPut, VT_I4, 0, {}},
    {QZ_MDAY_BACKCOLOR, L"BackColor", kGet | kPut, VT_I4, 0, {}},
    {QZ_MDAY_OPTION24, L"Option24", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_TOPMINUTE, L"TopMinute", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_DAYCOUNT, L"DayCount", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_STARTDATE, L"StartDate", kGet | kPut, VT_I4, 0, {}},
    {QZ_MDAY_STARTDAY, L"StartDay", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_STARTMONTH, L"StartMonth", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_STARTYEAR, L"StartYear", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_DAYNAMES, L"DayNames", kGet | kPut, VT_BSTR, 0, {}},
    {QZ_MDAY_MONTHNAMES, L"MonthNames", kGet | kPut, VT_BSTR, 0, {}},
    {QZ_MDAY_HEADERFORMAT, L"HeaderFormat", kGet | kPut, VT_BSTR, 0, {}},
    {QZ_MDAY_SELECTEDITEM, L"SelectedItem", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_WEEKCAPTION, L"WeekCaption", kGet | kPut, VT_BSTR, 0, {}},
    {QZ_MDAY_OPTION91, L"Option91", kGet | kPut, VT_BOOL, 0, {}},
    {QZ_MDAY_OPTION96, L"Option96", kGet | kPut, VT_BOOL, 0, {}},
    {QZ_MDAY_OPTION128, L"Option128", kGet | kPut, VT_I2, 0, {}},
    {QZ_MDAY_CLEARITEMS, L"ClearItems", kMethod, VT_EMPTY, 0, {}},
    {QZ_MDAY_ADDITEM, L"AddItem", kMethod, VT_I2, 5, {VT_I2, VT_I2, VT_I4, VT_BSTR, VT_BSTR}},
    {QZ_MDAY_GETCOLUMNDATE, L"GetColumnDate", kMethod, VT_I4, 1, {VT_I2}},
    {QZ_MDAY_ADDIMAGE, L"AddImage", kMethod, VT_I2, 1, {VT_DISPATCH}},
    {QZ_MDAY_HITTEST, L"HitTest", kMethod, VT_I2, 2, {VT_I2, VT_I2}},
    {QZ_MDAY_ITEMBACKCOLOR, L"ItemBackColor", kGet | kPut, VT_I4, 1, {VT_I2}},
    {QZ_MDAY_ITEMTEXTCOLOR, L"ItemTextColor", kGet | kPut, VT_I4, 1, {VT_I2}},
    {QZ_MDAY_ITEMSTART, L"ItemStart", kGet | kPut, VT_I2, 1, {VT_I2}},
    {QZ_MDAY_ITEMEND, L"ItemEnd", kGet | kPut, VT_I2, 1, {VT_I2}},
    {QZ_MDAY_ITEMCOLOR, L"ItemColor", kGet | kPut, VT_I4, 1, {VT_I2}},
    {QZ_MDAY_ITEMHASLOCATION, L"ItemHasLocation", kGet | kPut, VT_BOOL, 1, {VT_I2}},
    {QZ_MDAY_ITEMPRIVATE, L"ItemPrivate", kGet | kPut, VT_BOOL, 1, {VT_I2}},
    {QZ_MDAY_ITEMREMINDER, L"ItemReminder", kGet | kPut, VT_BOOL, 1, {VT_I2}},
    {QZ_MDAY_ITEMLOCATION, L"ItemLocation", kGet | kPut, VT_BSTR, 1, {VT_I2}},
    {QZ_MDAY_ITEMOPTION188, L"ItemOption188", kGet | kPut, VT_BOOL, 1, {VT_I2}},
    {QZ_MDAY_ITEMOPTION189, L"ItemOption189", kGet | kPut, VT_BOOL, 1, {VT_I2}},
    {QZ_MDAY_ITEMKEY, L"ItemKey", kGet, VT_BSTR, 1, {VT_I2}},
    {QZ_MDAY_ITEMDATE, L"ItemDate", kGet | kPut, VT_I4, 1, {VT_I2}},
    {QZ_MDAY_ITEMOPTION196, L"ItemOption196", kGet | kPut, VT_BOOL, 1, {VT_I2}},
    {QZ_MDAY_ITEMSERIES, L"ItemSeries", kGet | kPut, VT_I2, 1, {VT_I2}},
    {QZ_MDAY_ITEMALLDAY, L"ItemAllDay", kGet | kPut, VT_BOOL, 1, {VT_I2}},
    {QZ_MDAY_HOLIDAYCOLOR, L"HolidayColor", kGet | kPut, VT_I4, 0, {}},
    {QZ_MDAY_DAYHOLIDAY, L"DayHoliday", kGet | kPut, VT_BSTR, 1, {VT_I4}},
    {QZ_MDAY_CLEARHOLIDAYS, L"ClearHolidays", kMethod, VT_EMPTY, 0, {}},
    {QZ_MDAY_TEST_ITEMRECT, L"TestItemRect", kGet, VT_I2, 2, {VT_I2, VT_I2}},
};

// Argument counts and types have to match the VARIANT arrays built where the events are fired:
// ItemChanged, for one, sends five values whose second is the key as a BSTR, as EndDrag fills it.
const EventInfo kEvents[] = {
    {QZ_MDAY_EV_SELECTED, 1, {VT_I2}},
    {QZ_MDAY_EV_ITEMHIGHLIGHT, 1, {VT_I2}},
    {QZ_MDAY_EV_ITEMUNHIGHLIGHT, 1, {VT_I2}},
    {QZ_MDAY_EV_ITEMOPEN, 1, {VT_I2}},
    {QZ_MDAY_EV_RANGESELECTED, 3, {VT_I2, VT_I2, VT_I2}},
    {QZ_MDAY_EV_ITEMCHANGED, 5, {VT_I2, VT_BSTR, VT_I2, VT_I2, VT_I2}},
    {QZ_MDAY_EV_HEADERCLICKED, 3, {VT_I2, VT_I2, VT_I2}},
    {QZ_EV_CLICK, 0, {}},
    {QZ_EV_DBLCLICK, 0, {}},
    {QZ_EV_KEYDOWN, 2, {VT_BYREF | VT_I2, VT_I2}},
    {QZ_EV_KEYPRESS, 1, {VT_BYREF | VT_I2}},
    {QZ_EV_MOUSEDOWN, 4, {VT_I2, VT_I2, VT_I4, VT_I4}},
    {QZ_EV_MOUSEMOVE, 4, {VT_I2, VT_I2, VT_I4, VT_I4}},
};

// The list starts with Sunday and is split at semicolons; HeaderText relies on that order. The
// month list below is split at commas instead.
const char* const kDefaultDayNames = "So;Mo;Di;Mi;Do;Fr;Sa";
const char* const kDefaultMonthNames = "Jan,Feb,Mrz,Apr,Mai,Juni,Juli,Aug,Sep,Okt,Nov,Dez";
// D, N, M and Y are placeholders that HeaderText replaces by day name, day number, month name and
// year; other characters are copied.
const char* const kDefaultHeaderFormat = "D, N. M Y";
const COLORREF kDefaultItemColor = RGB(0x2F, 0x62, 0xB8);
const COLORREF kReminderColor = RGB(0xC8, 0x8A, 0x00);
const COLORREF kPrivateColor = RGB(0xA0, 0x1E, 0x1E);
const COLORREF kSeriesColor = RGB(0x1E, 0x78, 0x32);
const COLORREF kTodayHeader = RGB(0xFF, 0xE4, 0xA8);
// Minutes count from midnight, so the last one is 23 * 60 + 59 = 1439. An end at midnight is
// therefore held as 1439, not 1440.
const short kLastMinute = 1439;
// Item numbers travel to the host as VT_I2, whose largest value this is.
const int kMaxItems = 32767;
const int kEdge = 4; // pixels above an item's lower edge that resize it
const UINT_PTR kScrollTimer = 1;

long Clamp(long n, long nLow, long nHigh) { return n < nLow ? nLow : n > nHigh ? nHigh : n; }
// Brings a host's minute into 0 to 1439, so -5 becomes 0 and 1440 becomes 1439.
short Minute(long n) { return (short)Clamp(n, 0, kLastMinute); }

const long kLastSerial = SerialOf(kLastYear, 12, 31);

} // namespace

CQzMultiDay::CQzMultiDay()
    : CQzControl(CLSID_QzMultiDay, DIID_QzMultiDayEvents, "QzMultiDayWindow", (DWORD)QZ_MDAY_STATE_MARK)
{
    InitState();
}

// The list owns one reference for each picture, taken by QueryInterface in AddImage, and gives it
// back here.
CQzMultiDay::~CQzMultiDay()
{
    for (IPictureDisp* pPicture : m_images)
        pPicture->Release();
}

// The cast chooses the IOleObject base as the way to IUnknown.
IUnknown* CQzMultiDay::Create() { return static_cast<IOleObject*>(new CQzMultiDay()); }

// The count comes from the size of the table, so a new row is reported without a second place to
// change.
const Member* CQzMultiDay::Members(int* pnCount) const
{
    *pnCount = (int)(sizeof(kMembers) / sizeof(kMembers[0]));
    return kMembers;
}

const EventInfo* CQzMultiDay::Events(int* pnCount) const
{
    *pnCount = (int)(sizeof(kEvents) / sizeof(kEvents[0]));
    return kEvents;
}

// Puts back the items, holidays, names, colours, start date, selection and range. The picture
// list, the time unit, the day's bounds and the column count are not touched here.
void CQzMultiDay::InitState()
{
    m_items.clear();
    m_holidays.clear();
    m_nHolidayColor = -1;
    m_dayNames = Split(kDefaultDayNames, ';');
    m_monthNames = Split(kDefaultMonthNames, ',');
    m_strHeaderFormat = kDefaultHeaderFormat;
    m_strWeekCaption.clear();
    m_nWorkColor = (long)RGB(0xFF, 0xFF, 0xE8);
    m_nBackColor = (long)RGB(0xF0, 0xF0, 0xE0);
    // Goes through SetStartDate so that the separate day, month and year fields agree with the
    // date.
    SetStartDate(Today());
    m_nSelected = 0;
    m_nRangeColumn = 0;
}

void CQzMultiDay::OnWindowCreated()
{
    // A flag left set by an earlier window would make InvalidateAll return early, and the new
    // window would miss its repaints.
    m_bPaintPending = false; // a new window is drawn whole
    m_bScrollBarSet = false;
    m_bScrollBarStale = false;
    // the time ruler scrolls with a vertical bar of the window's own
    LONG_PTR nStyle = GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    SetWindowLongPtrA(m_hWnd, GWL_STYLE, nStyle | WS_VSCROLL);
    // Windows applies a changed frame style only after SWP_FRAMECHANGED; the other flags leave
    // position, size, order and activation alone.
    SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    UpdateScrollBar();
}

// ---- state -------------------------------------------------------------------------------------

// The whole window is drawn again; while that is pending, further changes need no call.
void CQzMultiDay::InvalidateAll()
{
    if (m_bPaintPending || m_hWnd == NULL)
        return;
    // OnPaint clears this flag, so a burst of property changes leads to one invalidation and one
    // paint.
    m_bPaintPending = true;
    Invalidate();
}

// Turns a one-based number into a pointer, or NULL when out of range. The pointer goes into the
// vector's storage, so adding or clearing items makes it invalid; fetch it again after an event.
CQzMultiDay::Item* CQzMultiDay::ItemAt(int nIndex)
{
    return nIndex >= 1 && nIndex <= (int)m_items.size() ? &m_items[(size_t)nIndex - 1] : NULL;
}

// Minutes per grid row. The host's code is stored unchecked, and a code other than the three
// listed gives 15, so the result can be used as a divisor.
int CQzMultiDay::Unit() const
{
    switch (m_nUnitCode) {
    case QZ_MDAY_UNITS_10: return 10;
    case QZ_MDAY_UNITS_30: return 30;
    case QZ_MDAY_UNITS_60: return 60;
    }
    return 15;
}

void CQzMultiDay::SetStartDate(long nSerial)
{
    // The limit leaves room for the widest grid: with 31 columns the last one shows start + 30,
    // which is at most kLastSerial - 1 and still a date within range.
    m_nStartDate = Clamp(nSerial, 0, kLastSerial - 31);
    long nYear;
    int nMonth, nDay;
    DateOf(m_nStartDate, &nYear, &nMonth, &nDay);
    // The parts follow the date, so that a later change of just the day, month or year starts from
    // what is shown.
    m_nStartYear = (short)nYear;
    m_nStartMonth = (short)nMonth;
    m_nStartDay = (short)nDay;
}

// Builds the date from the three stored parts without writing the clamped values back. With
// February shown, putting day 31 gives the last of February, but m_nStartDay stays 31; when month
// 3 arrives next, the date becomes 31 March as the host meant.
void CQzMultiDay::TakeStartParts()
{
    // the parts arrive one at a time: a day the month lacks meanwhile is clamped
    long nYear = Clamp(m_nStartYear, kFirstYear, kLastYear);
    int nMonth = (int)Clamp(m_nStartMonth, 1, 12);
    int nDay = (int)Clamp(m_nStartDay, 1, DaysInMonth(nYear, nMonth));
    m_nStartDate = Clamp(SerialOf(nYear, nMonth, nDay), 0, kLastSerial - 31);
}

// Overlapping timed items of a day share its width: each cluster of overlapping items gets as
// many lanes as it needs at most at one time; an item takes the first lane free at its start.
void CQzMultiDay::ArrangeLanes() const
{
    // The lanes are a cache stored in the items themselves. Whatever changes an item's day, times
    // or all-day state, or the unit, has to set m_bLanesDirty, or items are drawn and hit with old
    // lanes.
    if (!m_bLanesDirty)
        return;
    m_bLanesDirty = false;
    std::vector<int> order;
    for (int i = 0; i < (int)m_items.size(); i++)
        if (!m_items[(size_t)i].bAllDay)
            order.push_back(i);
    int nUnit = Unit();
    // A short item is drawn at least one unit high, so overlap is judged by that height: with 30
    // minute units an item from 9:00 to 9:10 blocks its lane until 9:30. ItemRect uses the same
    // rule.
    auto shownEnd = [&](const Item& item) { return std::max<int>(item.nEnd, item.nStart + nUnit); };
    // The order by day and start is what lets one pass find the clusters. With equal starts the
    // longer item comes first and gets the lane further left; the stable sort keeps full ties in
    // the order they were added.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Item& ia = m_items[(size_t)a];
        const Item& ib = m_items[(size_t)b];
        if (ia.nDay != ib.nDay)
            return ia.nDay < ib.nDay;
        if (ia.nStart != ib.nStart)
            return ia.nStart < ib.nStart;
        return shownEnd(ia) > shownEnd(ib);
    });
    size_t nFirst = 0;
    while (nFirst < order.size()) {
        // one cluster: items of one day that overlap one another in a chain
        std::vector<int> laneEnds;
        size_t nLast = nFirst;
        // Grows to the latest shown end in the cluster; an item that starts at or after it begins
        // the next cluster.
        int nClusterEnd = -1;
        long nDay = m_items[(size_t)order[nFirst]].nDay;
        for (; nLast < order.size(); nLast++) {
            const Item& item = m_items[(size_t)order[nLast]];
            // The test nLast > nFirst lets the first item in whatever its start. Without it the
            // cluster would stay empty, nFirst would not advance and the outer loop would not end.
            if (item.nDay != nDay || (nLast > nFirst && item.nStart >= nClusterEnd))
                break;
            size_t nLane = 0;
            // Items 9:00-10:00, 9:30-11:00 and 10:00-10:30 show the rule: the first takes lane 0
            // until 600, the second lane 1 until 660, and the third starts at 600, when lane 0 is
            // free again. The cluster has two lanes, not three.
            while (nLane < laneEnds.size() && laneEnds[nLane] > item.nStart)
                nLane++;
            if (nLane == laneEnds.size())
                laneEnds.push_back(0);
            laneEnds[nLane] = shownEnd(item);
            item.nLane = (int)nLane;
            nClusterEnd = std::max(nClusterEnd, shownEnd(item));
        }
        // The number of lanes is known only when the cluster is complete, so it is written in a
        // second pass. It is at least 1 here, and ItemRect divides by it.
        for (size_t i = nFirst; i < nLast; i++)
            m_items[(size_t)order[i]].nLanes = (int)laneEnds.size();
        nFirst = nLast;
    }
}

// The all-day band is as high as the most all-day items of a shown day. It is all the grid's rows
// and scroll bar need: the lanes wait for what draws or finds the items (a reload that adds
// thousands of items asks for the rows after each all-day item and each change of the range).
void CQzMultiDay::ArrangeBand() const
{
    if (!m_bBandDirty)
        return;
    m_bBandDirty = false;
    // One counter per shown column; all-day items before the start date or after the last column
    // do not make the band higher.
    std::vector<int> counts((size_t)std::max<int>(m_nDayCount, 0), 0);
    for (const Item& item : m_items) {
        const long nColumn = item.nDay - m_nStartDate;
        if (item.bAllDay && nColumn >= 0 && nColumn < (long)counts.size())
            counts[(size_t)nColumn]++;
    }
    // The band keeps one row even without all-day items.
    m_nBandRows = 1;
    for (int nCount : counts)
        m_nBandRows = std::max(m_nBandRows, nCount);
}

// The way to read the band height, since it first brings the cached count up to date.
int CQzMultiDay::BandRows() const
{
    ArrangeBand();
    return m_nBandRows;
}

// ---- layout ------------------------------------------------------------------------------------

void CQzMultiDay::Measure() const
{
    HFONT hFont = Font();
    // Text sizes are kept until the font handle changes. Without a window the earlier values stay
    // in use.
    if (hFont == m_hMeasuredFont || m_hWnd == NULL)
        return;
    HDC hdc = GetDC(m_hWnd);
    if (hdc == NULL)
        return;
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    TEXTMETRICA tm;
    if (GetTextMetricsA(hdc, &tm))
        m_cyText = tm.tmHeight;
    SIZE size;
    // The ruler is as wide as a full time in this font plus 16 pixels.
    if (GetTextExtentPoint32A(hdc, "00:00", 5, &size))
        m_xRuler = size.cx + 16;
    SelectObject(hdc, hOld);
    ReleaseDC(m_hWnd, hdc);
    m_hMeasuredFont = hFont;
}

// Computes the rectangles and row counts afresh on each call from the client area, the font and
// the settings. From top to bottom come the headers, the all-day band and the timed grid; the
// ruler takes the left side of the last two.
void CQzMultiDay::GetLayout(Layout* pLayout) const
{
    RECT client = {0, 0, 0, 0};
    if (m_hWnd != NULL)
        GetClientRect(m_hWnd, &client);
    Measure();
    int cyText = m_cyText;
    pLayout->xRuler = m_xRuler;
    pLayout->cyRow = std::max(cyText + 6, 16);
    pLayout->cyBandRow = cyText + 6;
    pLayout->header = {0, 0, client.right, cyText * (1 + HeaderNameRows()) + 8};
    int yBand = pLayout->header.bottom;
    // Without the band its rectangle has no height, so PtInRect finds nothing in it and the timed
    // grid begins right below the headers.
    pLayout->band = {pLayout->xRuler, yBand, client.right, yBand};
    if (m_bBand)
        pLayout->band.bottom = yBand + BandRows() * pLayout->cyBandRow + 4;
    pLayout->times = {pLayout->xRuler, pLayout->band.bottom, client.right, client.bottom};
    int nUnit = Unit();
    // The day's end is an inclusive minute, hence the + 1: 0 to 1439 spans 1440 minutes.
    int nSpan = std::max(0, m_nDayEnd - m_nDayStart + 1);
    // Rounded up, so a part of a unit at the end gets a row of its own: 1440 minutes in units of
    // 15 give 96 rows, while 480 to 1080 is 601 minutes and gives 41.
    pLayout->nRows = std::max(1, (nSpan + nUnit - 1) / nUnit);
    // Counts whole rows only, and at least one even when the window is too low for the grid, so
    // that paging still moves.
    pLayout->nVisible = std::max(1, (int)(pLayout->times.bottom - pLayout->times.top) / pLayout->cyRow);
}

// The first shown row is derived from m_nTopMinute on each call and limited to what the window can
// scroll to. The stored minute is left alone, so a top that a tall window cannot reach counts
// again once the window is lower.
int CQzMultiDay::FirstRow() const
{
    Layout layout;
    GetLayout(&layout);
    // With a day start of 480, a top minute of 600 and units of 30 this is (600 - 480) / 30 = 4. A
    // top before the day's start is brought up to row 0 below.
    int nRow = (m_nTopMinute - m_nDayStart) / Unit();
    return (int)Clamp(nRow, 0, std::max(0, layout.nRows - layout.nVisible));
}

// Gives the part of a horizontal band (headers, all-day band or timed grid) that belongs to a
// one-based column.
RECT CQzMultiDay::ColumnRect(const Layout& layout, int nColumn, const RECT& band) const
{
    // Both edges are computed from the whole width, so rounding does not add up and neighbours
    // share an edge: 100 pixels in 3 columns give 0, 33, 66 and 100. PutValue keeps the column
    // count at 1 or more, which the division needs.
    int cx = layout.times.right - layout.times.left;
    RECT rect = {layout.times.left + (nColumn - 1) * cx / m_nDayCount, band.top, layout.times.left + nColumn * cx / m_nDayCount,
                 band.bottom};
    return rect;
}

// Converts a minute to a client y and may return a value above or below the visible grid, so
// callers clip. With 20 pixel rows, units of 30 and a day start of 480, minute 525 lies 45 * 20 /
// 30 = 30 pixels below the first row, less the rows scrolled away.
int CQzMultiDay::RowY(const Layout& layout, int nMinute) const
{
    return layout.times.top + (nMinute - m_nDayStart) * layout.cyRow / Unit() - FirstRow() * layout.cyRow;
}

// Column 0 stands for no range. A range whose column fell away when the day count was lowered is
// not reported either.
bool CQzMultiDay::RangeRect(const Layout& layout, RECT* pRect) const
{
    if (m_nRangeColumn < 1 || m_nRangeColumn > m_nDayCount)
        return false;
    const RECT column = ColumnRect(layout, m_nRangeColumn, layout.times);
    *pRect = {column.left, RowY(layout, m_nRangeStart), column.right, RowY(layout, m_nRangeEnd)};
    return true;
}

// Gives the place of an item in client pixels, or false when its day is not shown, the band is
// off, or a timed item is scrolled out of sight. Painting, hit testing and dragging share it, so
// the box a user sees is the box that reacts.
bool CQzMultiDay::ItemRect(int nIndex, RECT* pRect) const
{
    if (nIndex < 1 || nIndex > (int)m_items.size())
        return false;
    // Has to come before nLane and nLanes are read below.
    ArrangeLanes();
    const Item& item = m_items[(size_t)nIndex - 1];
    long nColumn = item.nDay - m_nStartDate + 1;
    if (nColumn < 1 || nColumn > m_nDayCount)
        return false;
    Layout layout;
    GetLayout(&layout);
    if (item.bAllDay) {
        if (!m_bBand)
            return false;
        // All-day items of a day are stacked in the order of their numbers: the row is the count
        // of earlier all-day items on the same day.
        int nRow = 0;
        for (int i = 0; i < nIndex - 1; i++)
            if (m_items[(size_t)i].bAllDay && m_items[(size_t)i].nDay == item.nDay)
                nRow++;
        RECT column = ColumnRect(layout, (int)nColumn, layout.band);
        *pRect = {column.left + 2, layout.band.top + 2 + nRow * layout.cyBandRow, column.right - 3,
                  layout.band.top + 2 + (nRow + 1) * layout.cyBandRow - 2};
        return true;
    }
    RECT column = ColumnRect(layout, (int)nColumn, layout.times);
    // Seven pixels of the column are kept free of items, so a press on an empty cell stays
    // possible beside a full-width item.
    int cx = (column.right - column.left) - 7;
    int nEnd = std::max<int>(item.nEnd, item.nStart + Unit());
    // Multiplying before dividing spreads the rounding over the lanes. In a column 107 pixels wide
    // cx is 100, and lane 1 of 3 runs from offset 1 + 33 = 34 to 1 + 66 = 67, less one pixel for
    // the gap to the next lane.
    RECT rect = {column.left + 1 + item.nLane * cx / item.nLanes, RowY(layout, item.nStart),
                 column.left + 1 + (item.nLane + 1) * cx / item.nLanes, RowY(layout, nEnd)};
    if (item.nLane + 1 < item.nLanes)
        rect.right -= 1;
    // The intersection serves only as a test of visibility. The full rectangle is returned, with
    // parts that may lie above or below the grid, so the lower edge used for resizing stays the
    // real one.
    RECT visible;
    if (!IntersectRect(&visible, &rect, &layout.times))
        return false;
    *pRect = rect;
    return true;
}

// Returns the one-based number of the item under a client point, or 0.
int CQzMultiDay::ItemAtPoint(POINT pt) const
{
    Layout layout;
    GetLayout(&layout);
    // A point belongs to the band or to the grid. Comparing this with bAllDay keeps a timed item
    // that is scrolled partly under the band from being hit there.
    bool bBand = PtInRect(&layout.band, pt) != FALSE;
    if (!bBand && !PtInRect(&layout.times, pt))
        return 0;
    // the last drawn lies on top
    for (int i = (int)m_items.size(); i >= 1; i--) {
        RECT rect;
        if (m_items[(size_t)i - 1].bAllDay == bBand && ItemRect(i, &rect) && PtInRect(&rect, pt))
            return i;
    }
    return 0;
}

// Turns a point into column and row. The column is 0 beside the grid, but the row goes on past
// both ends, even below 0, because a drag needs to know how far outside the pointer is; bTimes
// tells whether the spot is a real cell.
CQzMultiDay::Spot CQzMultiDay::SpotAt(POINT pt) const
{
    Layout layout;
    GetLayout(&layout);
    Spot spot = {0, 0, false};
    int cx = layout.times.right - layout.times.left;
    if (cx > 0 && pt.x >= layout.times.left) {
        // In a grid 300 pixels wide with 3 columns, offset 150 gives 150 * 3 / 300 + 1 = column 2.
        spot.nColumn = (int)((pt.x - layout.times.left) * m_nDayCount / cx) + 1;
        if (spot.nColumn > m_nDayCount)
            spot.nColumn = 0;
    }
    int y = pt.y - layout.times.top;
    // Division in C++ rounds towards zero, so negative offsets are shifted first to round down.
    // With 20 pixel rows, y = -1 and y = -20 both give -1 and y = -21 gives -2; otherwise the row
    // above the grid would count as row 0.
    spot.nRow = (y >= 0 ? y / layout.cyRow : (y - layout.cyRow + 1) / layout.cyRow) + FirstRow();
    spot.bTimes = PtInRect(&layout.times, pt) != FALSE && spot.nColumn != 0 && spot.nRow < layout.nRows;
    return spot;
}

// Accepts any row and limits it to the scrollable ones, so callers may overshoot.
void CQzMultiDay::ScrollTo(int nRow)
{
    Layout layout;
    GetLayout(&layout);
    nRow = (int)Clamp(nRow, 0, std::max(0, layout.nRows - layout.nVisible));
    // The position is kept as a minute, not a row, so the same time stays at the top when the unit
    // changes.
    m_nTopMinute = (short)(m_nDayStart + nRow * Unit());
    UpdateScrollBar();
    InvalidateAll();
}

void CQzMultiDay::UpdateScrollBar()
{
    if (m_hWnd == NULL)
        return;
    Layout layout;
    GetLayout(&layout);
    // Windows lets a bar reach nMax - nPage + 1, so for 48 rows with 20 visible the last position
    // is 47 - 20 + 1 = 28, the same limit that FirstRow and ScrollTo use. SIF_DISABLENOSCROLL
    // greys the bar instead of hiding it, which would change the client width and thereby the
    // layout.
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, layout.nRows - 1,
                     (UINT)layout.nVisible, FirstRow(), 0};
    // Setting the values the bar already has would only draw it again: every change of the start
    // date or the items comes here, several times in one reload.
    SCROLLINFO now = {sizeof(now), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (m_bScrollBarSet && GetScrollInfo(m_hWnd, SB_VERT, &now) && now.nMin == si.nMin && now.nMax == si.nMax &&
        now.nPage == si.nPage && now.nPos == si.nPos)
        return;
    // The bar takes its values at once but is drawn with the window's next paint: a reload changes
    // them several times (the start date, the cleared items, each all-day item that makes the band
    // higher), and each drawing of a themed bar asks the wineserver some sixty times.
    SetScrollInfo(m_hWnd, SB_VERT, &si, FALSE);
    m_bScrollBarSet = true;
    // OnPaint sees this and has the frame drawn along with the client area; WM_NCPAINT clears it.
    m_bScrollBarStale = true;
    InvalidateAll();
}

// Expands the header format for one date. With the default format and names, a Monday the 5th in
// May gives "Mo, 5. Mai" and the year. The four letters have no escape, so a format cannot show
// them as plain text.
std::string CQzMultiDay::HeaderText(long nSerial) const
{
    long nYear;
    int nMonth, nDay;
    DateOf(nSerial, &nYear, &nMonth, &nDay);
    std::string str;
    for (char ch : m_strHeaderFormat) {
        switch (ch) {
        // The name list begins with Sunday, so the weekday number is moved by one and wrapped: 0
        // reads entry 1 (Mo) and 6 reads entry 0 (So). PutValue accepts only lists of 7 and 12
        // names, so these lookups stay in range.
        case 'D': str += m_dayNames[(size_t)((WeekdayOf(nSerial) + 1) % 7)]; break;
        case 'N': str += std::to_string(nDay); break;
        case 'M': str += m_monthNames[(size_t)nMonth - 1]; break;
        case 'Y': str += std::to_string(nYear); break;
        default: str += ch;
        }
    }
    return str;
}

// ---- automation --------------------------------------------------------------------------------

HRESULT CQzMultiDay::GetValue(const Member& member, const VARIANT* args, VARIANT* pResult)
{
    if (IsHolidayMember(member.id))
        return GetHolidayValue(member, args, pResult);
    const Item* pItem = NULL;
    // A member with arguments takes an item number first, and a wrong one ends here, so the cases
    // below can use pItem unchecked. TestItemRect is the exception: its 0 and negative numbers
    // stand for the range and the columns.
    if (member.nArgs >= 1 && !(member.id == QZ_MDAY_TEST_ITEMRECT && args[0].iVal <= 0)) {
        pItem = ItemAt(args[0].iVal);
        if (pItem == NULL)
            return DISP_E_BADINDEX;
    }
    // Set before the switch for the common case; the branches that fail put VT_EMPTY back.
    pResult->vt = member.vtValue;
    switch (member.id) {
    case QZ_MDAY_TIMEUNITS: pResult->lVal = m_nUnitCode; break;
    case QZ_MDAY_DAYSTARTMINUTE: pResult->iVal = m_nDayStart; break;
    case QZ_MDAY_DAYENDMINUTE: pResult->iVal = m_nDayEnd; break;
    case QZ_MDAY_WORKDAYSTART: pResult->iVal = m_nWorkStart; break;
    case QZ_MDAY_WORKDAYEND: pResult->iVal = m_nWorkEnd; break;
    case QZ_MDAY_WORKTIMECOLOR: pResult->lVal = m_nWorkColor; break;
    case QZ_MDAY_BACKCOLOR: pResult->lVal = m_nBackColor; break;
    case QZ_MDAY_OPTION24: pResult->iVal = m_nOption24; break;
    // Reports the row really shown, not the stored minute. With a day start of 480 and units of
    // 30, a top put as 610 reads back as 600, and less if the window cannot scroll that far.
    case QZ_MDAY_TOPMINUTE: pResult->iVal = (short)(m_nDayStart + FirstRow() * Unit()); break;
    case QZ_MDAY_DAYCOUNT: pResult->iVal = m_nDayCount; break;
    case QZ_MDAY_STARTDATE: pResult->lVal = m_nStartDate; break;
    case QZ_MDAY_STARTDAY:
    case QZ_MDAY_STARTMONTH:
    // Taken from the valid date rather than from the stored parts, which may hold a day that the
    // month lacks.
    case QZ_MDAY_STARTYEAR: {
        long nYear;
        int nMonth, nDay;
        DateOf(m_nStartDate, &nYear, &nMonth, &nDay);
        pResult->iVal = (short)(member.id == QZ_MDAY_STARTDAY ? nDay : member.id == QZ_MDAY_STARTMONTH ? nMonth : nYear);
        break;
    }
    case QZ_MDAY_DAYNAMES: pResult->bstrVal = BstrOf(Join(m_dayNames, ';')); break;
    case QZ_MDAY_MONTHNAMES: pResult->bstrVal = BstrOf(Join(m_monthNames, ',')); break;
    case QZ_MDAY_HEADERFORMAT: pResult->bstrVal = BstrOf(m_strHeaderFormat); break;
    case QZ_MDAY_SELECTEDITEM: pResult->iVal = (short)m_nSelected; break;
    case QZ_MDAY_WEEKCAPTION: pResult->bstrVal = BstrOf(m_strWeekCaption); break;
    case QZ_MDAY_OPTION91: pResult->boolVal = m_bCaption ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_MDAY_OPTION96: pResult->boolVal = m_bBand ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_MDAY_OPTION128: pResult->iVal = m_nBarWidth; break;
    case QZ_MDAY_ITEMBACKCOLOR: pResult->lVal = pItem->nBackColor; break;
    case QZ_MDAY_ITEMTEXTCOLOR: pResult->lVal = pItem->nTextColor; break;
    case QZ_MDAY_ITEMSTART: pResult->iVal = pItem->nStart; break;
    case QZ_MDAY_ITEMEND: pResult->iVal = pItem->nEnd; break;
    case QZ_MDAY_ITEMCOLOR: pResult->lVal = pItem->nColor; break;
    case QZ_MDAY_ITEMHASLOCATION: pResult->boolVal = pItem->bHasLocation ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_MDAY_ITEMPRIVATE: pResult->boolVal = pItem->bPrivate ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_MDAY_ITEMREMINDER: pResult->boolVal = pItem->bReminder ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_MDAY_ITEMLOCATION: pResult->bstrVal = BstrOf(pItem->strLocation); break;
    case QZ_MDAY_ITEMOPTION188: pResult->boolVal = pItem->bMarks ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_MDAY_ITEMOPTION189: pResult->boolVal = pItem->bLocked ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_MDAY_ITEMKEY: pResult->bstrVal = BstrOf(pItem->strKey); break;
    case QZ_MDAY_ITEMDATE: pResult->lVal = pItem->nDay; break;
    case QZ_MDAY_ITEMOPTION196: pResult->boolVal = pItem->bFixedDay ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_MDAY_ITEMSERIES: pResult->iVal = pItem->nSeries; break;
    case QZ_MDAY_ITEMALLDAY: pResult->boolVal = pItem->bAllDay ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QZ_MDAY_TEST_ITEMRECT: {
        if (args[1].iVal < 0 || args[1].iVal > 3) {
            pResult->vt = VT_EMPTY;
            return DISP_E_BADINDEX;
        }
        const int nEdge = TestEdge(args[0].iVal, args[1].iVal);
        // A missing item or range and any other negative result all read as -1.
        pResult->iVal = (short)(nEdge < 0 ? -1 : nEdge);
        break;
    }
    default:
        pResult->vt = VT_EMPTY;
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

// Stores one property, then refreshes as much as the change calls for. A rejected value returns
// before the refresh at the end, with nothing changed.
HRESULT CQzMultiDay::PutValue(const Member& member, const VARIANT* args, const VARIANT& value)
{
    if (IsHolidayMember(member.id))
        return PutHolidayValue(member, args, value);
    Item* pItem = NULL;
    if (member.nArgs >= 1) {
        pItem = ItemAt(args[0].iVal);
        if (pItem == NULL)
            return DISP_E_BADINDEX;
    }
    // A new case that moves rows, columns or items has to set this, or the cached lanes and the
    // band height stay as they were.
    bool bBounds = false; // the grid's rows or the item layout changed
    switch (member.id) {
    case QZ_MDAY_TIMEUNITS: m_nUnitCode = value.lVal; bBounds = true; break;
    case QZ_MDAY_DAYSTARTMINUTE:
        m_nDayStart = Minute(value.iVal);
        // The other bound is pushed along so that the day's start does not come after its end.
        // With 480 to 1080, a new start of 1200 gives 1200 to 1200, one row, until the host sets
        // the end.
        if (m_nDayEnd < m_nDayStart)
            m_nDayEnd = m_nDayStart;
        bBounds = true;
        break;
    case QZ_MDAY_DAYENDMINUTE:
        m_nDayEnd = Minute(value.iVal);
        if (m_nDayStart > m_nDayEnd)
            m_nDayStart = m_nDayEnd;
        bBounds = true;
        break;
    case QZ_MDAY_WORKDAYSTART: m_nWorkStart = Minute(value.iVal); break;
    case QZ_MDAY_WORKDAYEND: m_nWorkEnd = Minute(value.iVal); break;
    case QZ_MDAY_WORKTIMECOLOR: m_nWorkColor = value.lVal; break;
    case QZ_MDAY_BACKCOLOR: m_nBackColor = value.lVal; break;
    case QZ_MDAY_OPTION24: m_nOption24 = value.iVal; break;
    case QZ_MDAY_TOPMINUTE: m_nTopMinute = Minute(value.iVal); bBounds = true; break;
    case QZ_MDAY_DAYCOUNT: m_nDayCount = (short)Clamp(value.iVal, 1, 31); bBounds = true; break;
    case QZ_MDAY_STARTDATE: SetStartDate(value.lVal); bBounds = true; break;
    case QZ_MDAY_STARTDAY: m_nStartDay = value.iVal; TakeStartParts(); bBounds = true; break;
    case QZ_MDAY_STARTMONTH: m_nStartMonth = value.iVal; TakeStartParts(); bBounds = true; break;
    case QZ_MDAY_STARTYEAR: m_nStartYear = value.iVal; TakeStartParts(); bBounds = true; break;
    case QZ_MDAY_DAYNAMES:
    case QZ_MDAY_MONTHNAMES: {
        bool bDays = member.id == QZ_MDAY_DAYNAMES;
        std::vector<std::string> names = Split(AnsiOf(value.bstrVal), bDays ? ';' : ',');
        // Checked before the list is replaced, because HeaderText reads the names by index without
        // testing the size.
        if (names.size() != (bDays ? 7u : 12u))
            return E_INVALIDARG;
        (bDays ? m_dayNames : m_monthNames) = names;
        break;
    }
    case QZ_MDAY_HEADERFORMAT: m_strHeaderFormat = AnsiOf(value.bstrVal); break;
    case QZ_MDAY_SELECTEDITEM:
        // a number without an item selects nothing (the view puts 1 into an empty grid)
        m_nSelected = ItemAt(value.iVal) != NULL ? value.iVal : 0;
        break;
    case QZ_MDAY_WEEKCAPTION: m_strWeekCaption = AnsiOf(value.bstrVal); break;
    // Options 91, 96 and 128 switch the week caption, switch the all-day band and set the width in
    // pixels of an item's colour bar.
    case QZ_MDAY_OPTION91: m_bCaption = value.boolVal != VARIANT_FALSE; break;
    case QZ_MDAY_OPTION96: m_bBand = value.boolVal != VARIANT_FALSE; bBounds = true; break;
    case QZ_MDAY_OPTION128: m_nBarWidth = (short)Clamp(value.iVal, 1, 20); break;
    case QZ_MDAY_ITEMBACKCOLOR: pItem->nBackColor = value.lVal; break;
    case QZ_MDAY_ITEMTEXTCOLOR: pItem->nTextColor = value.lVal; break;
    case QZ_MDAY_ITEMSTART:
        pItem->nStart = Minute(value.iVal);
        // The end is raised with the start, while a new end is held at the start. To move an item
        // from 540-600 to 420-480 the start must come first: putting 480 as the end while the
        // start is still 540 would give 540, and the item would end up as 420-540.
        if (pItem->nEnd < pItem->nStart)
            pItem->nEnd = pItem->nStart;
        bBounds = true;
        break;
    case QZ_MDAY_ITEMEND:
        pItem->nEnd = std::max(Minute(value.iVal), pItem->nStart);
        bBounds = true;
        break;
    case QZ_MDAY_ITEMCOLOR: pItem->nColor = value.lVal; break;
    case QZ_MDAY_ITEMHASLOCATION: pItem->bHasLocation = value.boolVal != VARIANT_FALSE; break;
    case QZ_MDAY_ITEMPRIVATE: pItem->bPrivate = value.boolVal != VARIANT_FALSE; break;
    case QZ_MDAY_ITEMREMINDER: pItem->bReminder = value.boolVal != VARIANT_FALSE; break;
    case QZ_MDAY_ITEMLOCATION: pItem->strLocation = AnsiOf(value.bstrVal); break;
    case QZ_MDAY_ITEMOPTION188: pItem->bMarks = value.boolVal != VARIANT_FALSE; break;
    case QZ_MDAY_ITEMOPTION189: pItem->bLocked = value.boolVal != VARIANT_FALSE; break;
    case QZ_MDAY_ITEMDATE: pItem->nDay = Clamp(value.lVal, 0, kLastSerial); bBounds = true; break;
    case QZ_MDAY_ITEMOPTION196: pItem->bFixedDay = value.boolVal != VARIANT_FALSE; break;
    // The number names a picture from AddImage, counted from 1; 0 means that the item shows no
    // series mark.
    case QZ_MDAY_ITEMSERIES: pItem->nSeries = value.iVal < 0 ? 0 : value.iVal; break;
    case QZ_MDAY_ITEMALLDAY: pItem->bAllDay = value.boolVal != VARIANT_FALSE; bBounds = true; break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    if (bBounds) {
        m_bLanesDirty = m_bBandDirty = true;
        // Start and end of a timed item do not alter the number of rows or the band's height, so
        // the scroll bar is left alone for them.
        if (pItem == NULL || member.id == QZ_MDAY_ITEMALLDAY || member.id == QZ_MDAY_ITEMDATE)
            UpdateScrollBar(); // the grid's rows or the all-day band's height
    }
    InvalidateAll();
    return S_OK;
}

// Runs the methods of the table. Failing branches return before pResult is written.
HRESULT CQzMultiDay::CallMethod(const Member& member, const VARIANT* args, VARIANT* pResult)
{
    if (IsHolidayMember(member.id))
        return CallHolidayMethod(member);
    switch (member.id) {
    case QZ_MDAY_CLEARITEMS:
        m_items.clear();
        m_nSelected = 0;
        m_nHover = 0; // no Unhighlight for an item that is gone
        // Both item drags refer to an item by number, which no longer exists. A range drag depends
        // on cells alone and goes on.
        if (m_drag == kDragMove || m_drag == kDragResize)
            CancelDrag();
        UpdateScrollBar();
        InvalidateAll();
        return S_OK;
    case QZ_MDAY_ADDITEM: {
        // The key is what ItemChanged hands to the host to say which item was moved.
        if (SysStringLen(args[4].bstrVal) == 0) // an item without a key cannot be found again
            return E_INVALIDARG;
        if ((int)m_items.size() >= kMaxItems)
            return DISP_E_OVERFLOW;
        Item item;
        item.nStart = Minute(args[0].iVal);
        // An end before the start is raised to the start, which gives an item without length; it
        // is still drawn one unit high.
        item.nEnd = std::max(Minute(args[1].iVal), item.nStart);
        item.nDay = Clamp(args[2].lVal, 0, kLastSerial);
        item.strText = AnsiOf(args[3].bstrVal);
        item.strKey = AnsiOf(args[4].bstrVal);
        m_items.push_back(item);
        m_bLanesDirty = m_bBandDirty = true;
        InvalidateAll();
        pResult->vt = VT_I2;
        // The new item's number is its position counted from 1, which is the number the item
        // properties and events use.
        pResult->iVal = (short)m_items.size();
        return S_OK;
    }
    case QZ_MDAY_GETCOLUMNDATE:
        pResult->vt = VT_I4;
        // Column 1 is the start date itself; a number outside the shown columns gives 0.
        pResult->lVal = args[0].iVal >= 1 && args[0].iVal <= m_nDayCount ? m_nStartDate + args[0].iVal - 1 : 0;
        return S_OK;
    case QZ_MDAY_ADDIMAGE: {
        IPictureDisp* pPicture = NULL;
        // A successful QueryInterface adds the reference that the list keeps. On overflow it is
        // released at once, since the destructor would not see it.
        if (args[0].pdispVal == NULL ||
            FAILED(args[0].pdispVal->QueryInterface(IID_IPictureDisp, (void**)&pPicture)))
            return E_INVALIDARG;
        if (m_images.size() >= 32767) {
            pPicture->Release();
            return DISP_E_OVERFLOW;
        }
        m_images.push_back(pPicture);
        // Items may already carry the number this picture has just received, and their mark
        // changes from the drawn sign to the picture.
        InvalidateAll();
        pResult->vt = VT_I2;
        pResult->iVal = (short)m_images.size();
        return S_OK;
    }
    case QZ_MDAY_HITTEST: {
        // The point is in client pixels, as in the mouse events.
        POINT pt = {args[0].iVal, args[1].iVal};
        pResult->vt = VT_I2;
        pResult->iVal = (short)ItemAtPoint(pt);
        return S_OK;
    }
    }
    return DISP_E_MEMBERNOTFOUND;
}

// ---- the user's choices ------------------------------------------------------------------------

void CQzMultiDay::Select(int nItem, bool bRaise)
{
    // Item selection and time range exclude each other; choosing an item drops the range.
    if (nItem != 0)
        m_nRangeColumn = 0;
    if (nItem == m_nSelected)
        return;
    // Stored before the event, so a handler that reads SelectedItem gets the new number. The
    // handler may also clear the items or end the window, which callers must expect when bRaise is
    // true.
    m_nSelected = nItem;
    InvalidateAll();
    if (bRaise) {
        VARIANT arg = ShortArg((short)nItem);
        Fire(QZ_MDAY_EV_SELECTED, &arg, 1);
    }
}

// Moves the highlight, telling the host first which item lost it and then which one gained it. The
// number 0 means that the pointer is over no item.
void CQzMultiDay::Hover(int nItem)
{
    if (nItem == m_nHover)
        return;
    int nOld = m_nHover;
    m_nHover = nItem;
    InvalidateAll();
    if (nOld > 0) {
        VARIANT arg = ShortArg((short)nOld);
        Fire(QZ_MDAY_EV_ITEMUNHIGHLIGHT, &arg, 1);
        if (m_hWnd == NULL)
            return;
    }
    // The handler of the first event may have changed the hover, as ClearItems does by setting it
    // to 0. The second event is then dropped, since nItem may not exist any more.
    if (nItem > 0 && m_nHover == nItem) {
        VARIANT arg = ShortArg((short)nItem);
        Fire(QZ_MDAY_EV_ITEMHIGHLIGHT, &arg, 1);
    }
}

// Decides what a left press starts: a header click, the selection and perhaps the drag of an item,
// or a new range in an empty cell. No drag kind is set for a header, so the later button release
// does nothing.
void CQzMultiDay::BeginPress(POINT pt)
{
    m_drag = kDragNone;
    m_bDragging = false;
    m_bLastPressDragged = false;
    m_ptPress = pt;
    m_spotPress = m_spotNow = SpotAt(pt);
    Layout layout;
    GetLayout(&layout);
    if (PtInRect(&layout.header, pt) && m_spotPress.nColumn != 0) {
        long nYear;
        int nMonth, nDay;
        DateOf(m_nStartDate + m_spotPress.nColumn - 1, &nYear, &nMonth, &nDay);
        VARIANT args[3] = {ShortArg((short)nDay), ShortArg((short)nMonth), ShortArg((short)nYear)};
        Fire(QZ_MDAY_EV_HEADERCLICKED, args, 3);
        return;
    }
    int nItem = ItemAtPoint(pt);
    if (nItem > 0) {
        Select(nItem, true);
        if (m_hWnd == NULL)
            return;
        // Looked up after the selection event, because its handler may have changed the list. The
        // rectangle is asked for at the same late point.
        const Item* pItem = ItemAt(nItem);
        RECT rect;
        if (pItem == NULL || pItem->bAllDay || pItem->bLocked || !ItemRect(nItem, &rect))
            return; // selected, not dragged
        m_nDragItem = nItem;
        // A press in the lowest 4 pixels of the box changes the end; one anywhere else moves the
        // item.
        m_drag = pt.y >= rect.bottom - kEdge ? kDragResize : kDragMove;
        // With the capture the window gets the mouse moves and the release even when the pointer
        // leaves it.
        SetCapture(m_hWnd);
        return;
    }
    if (!m_spotPress.bTimes)
        return;
    // an empty cell: one unit selected, the item selection goes
    Select(0, true);
    if (m_hWnd == NULL)
        return;
    m_drag = kDragRange;
    m_nRangeColumn = m_spotPress.nColumn;
    // Row 4 of a day that starts at 480, in units of 30, gives 600 to 630. In the day's last row
    // Minute holds the end at 1439.
    m_nRangeStart = Minute(m_nDayStart + m_spotPress.nRow * Unit());
    m_nRangeEnd = Minute(m_nRangeStart + Unit());
    InvalidateAll();
    SetCapture(m_hWnd);
}

// Where the dragged item or the range would go now (start, end, column); false when nothing
// would change.
bool CQzMultiDay::DragTarget(short* pStart, short* pEnd, int* pColumn) const
{
    // Works from the distance between pressed and present row, which include scrolling. It changes
    // no state, so Paint calls it for the preview and EndDrag for the result, and both agree.
    int nUnit = Unit();
    int nRows = m_spotNow.nRow - m_spotPress.nRow;
    if (m_drag == kDragRange) {
        // Dragging upwards works like dragging downwards, and the pressed row stays included. A
        // press in row 4 dragged to row 2, with units of 30 from 480, gives 480 + 2 * 30 = 540 to
        // 480 + 5 * 30 = 630. Sideways moves are ignored.
        int nFirst = std::min(m_spotPress.nRow, m_spotNow.nRow), nLast = std::max(m_spotPress.nRow, m_spotNow.nRow);
        Layout layout;
        GetLayout(&layout);
        nFirst = (int)Clamp(nFirst, 0, layout.nRows - 1);
        nLast = (int)Clamp(nLast, 0, layout.nRows - 1);
        *pStart = Minute(m_nDayStart + nFirst * nUnit);
        *pEnd = Minute(m_nDayStart + (nLast + 1) * nUnit);
        *pColumn = m_spotPress.nColumn;
        return true;
    }
    if (m_nDragItem < 1 || m_nDragItem > (int)m_items.size())
        return false;
    const Item& item = m_items[(size_t)m_nDragItem - 1];
    int nColumn = (int)(item.nDay - m_nStartDate + 1);
    int nStart = item.nStart, nEnd = item.nEnd;
    if (m_drag == kDragMove) {
        // An item with bFixedDay moves within its day only; beside the columns the item keeps its
        // day.
        if (!item.bFixedDay && m_spotNow.nColumn != 0)
            nColumn = m_spotNow.nColumn;
        int nLength = nEnd - nStart;
        nStart += nRows * nUnit;
        // Only an item that really moves is aligned to the rows. One at 550 dragged down a row of
        // 30 reaches 580, and with a day start of 480 the remainder 100 % 30 = 10 takes it to 570.
        if (nRows != 0 || nColumn != item.nDay - m_nStartDate + 1)
            nStart -= (nStart - m_nDayStart) % nUnit; // on the grid
        // The upper limit takes off the length, so an item pushed against midnight keeps its
        // duration instead of being cut.
        nStart = (int)Clamp(nStart, 0, kLastMinute - nLength);
        nEnd = nStart + nLength;
    } else {
        nEnd += nRows * nUnit;
        if (nRows != 0 && nEnd < kLastMinute)
            nEnd -= (nEnd - m_nDayStart) % nUnit;
        // The item keeps at least one unit of height. The inner minimum holds the lower limit
        // within the day: a start of 1430 with units of 30 would ask for 1460, and 1439 is used.
        nEnd = (int)Clamp(nEnd, std::min<int>(nStart + nUnit, kLastMinute), kLastMinute);
    }
    *pStart = (short)nStart;
    *pEnd = (short)nEnd;
    *pColumn = nColumn;
    // A drag that comes back to its place reports no change, so neither a preview is drawn nor an
    // event raised.
    return nStart != item.nStart || nEnd != item.nEnd || nColumn != item.nDay - m_nStartDate + 1;
}

// Follows the pointer during a press. It is called for mouse moves, for the scroll timer and once
// more from EndDrag.
void CQzMultiDay::TrackDrag(POINT pt)
{
    if (!m_bDragging) {
        // Small tremors of the hand stay a click: the drag begins when the pointer has gone the
        // system's drag distance in either direction.
        if (abs(pt.x - m_ptPress.x) < GetSystemMetrics(SM_CXDRAG) && abs(pt.y - m_ptPress.y) < GetSystemMetrics(SM_CYDRAG))
            return;
        m_bDragging = true;
        m_bLastPressDragged = true; // even when the drag is given up, the next press is a new one
    }
    // above or below the timed grid it scrolls, a unit at a time, while the button is held
    Layout layout;
    GetLayout(&layout);
    int nScroll = pt.y < layout.times.top ? -1 : pt.y >= layout.times.bottom ? 1 : 0;
    int nFirstRow = FirstRow();
    if (nScroll != 0)
        ScrollTo(nFirstRow + nScroll);
    // The timer runs only while scrolling still achieves something; at the first or last row it
    // stops.
    if (nScroll != 0 && FirstRow() != nFirstRow)
        SetTimer(m_hWnd, kScrollTimer, 60, NULL);
    else
        KillTimer(m_hWnd, kScrollTimer);
    // Taken after ScrollTo, since the row under a still pointer changes when the grid moves
    // beneath it.
    Spot spot = SpotAt(pt);
    if (spot.nColumn == 0) // beside the columns: the nearest one
        spot.nColumn = m_spotNow.nColumn;
    if (spot.nColumn == m_spotNow.nColumn && spot.nRow == m_spotNow.nRow)
        return;
    m_spotNow = spot;
    if (m_drag == kDragRange) {
        int nColumn;
        // Writing straight into the range fields lets RangeRect show the growing range while the
        // button is down.
        DragTarget(&m_nRangeStart, &m_nRangeEnd, &nColumn);
    }
    InvalidateAll();
}

void CQzMultiDay::CancelDrag()
{
    bool bRange = m_drag == kDragRange;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler would
    // otherwise call CancelDrag again.
    m_drag = kDragNone;
    m_bDragging = false;
    if (m_hWnd != NULL)
        KillTimer(m_hWnd, kScrollTimer);
    if (bRange)
        m_nRangeColumn = 0;
    if (m_hWnd != NULL && GetCapture() == m_hWnd)
        ReleaseCapture();
    InvalidateAll();
}

// Finishes a press at the point of release. The drag state is copied and cleared before events are
// fired, so a handler finds no drag in progress.
void CQzMultiDay::EndDrag(POINT pt)
{
    TrackDrag(pt);
    DragKind drag = m_drag;
    bool bDragged = m_bDragging;
    m_bLastPressDragged = bDragged;
    short nStart = 0, nEnd = 0;
    int nColumn = 0;
    // Has to be asked while m_drag is still set, because DragTarget chooses its calculation by it.
    bool bChange = drag != kDragNone && DragTarget(&nStart, &nEnd, &nColumn);
    int nItem = m_nDragItem;
    m_drag = kDragNone;
    m_bDragging = false;
    KillTimer(m_hWnd, kScrollTimer);
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    InvalidateAll();
    // A plain press on an empty cell raises this event too, with one unit as the range, and then
    // Click below, as nothing was dragged.
    if (drag == kDragRange) {
        VARIANT args[3] = {ShortArg(nStart), ShortArg(nEnd), ShortArg((short)nColumn)};
        Fire(QZ_MDAY_EV_RANGESELECTED, args, 3);
    } else if ((drag == kDragMove || drag == kDragResize) && bDragged && bChange) {
        // the item takes its new place first: a handler that fails to save puts it back
        Item& item = m_items[(size_t)nItem - 1];
        item.nStart = nStart;
        item.nEnd = nEnd;
        // Column 1 is the start date, so column 3 means start + 2.
        item.nDay = m_nStartDate + nColumn - 1;
        m_bLanesDirty = m_bBandDirty = true;
        VARIANT args[5] = {ShortArg((short)nItem), ShortArg(0), ShortArg(nStart), ShortArg(nEnd), ShortArg((short)nColumn)};
        args[1].vt = VT_BSTR;
        args[1].bstrVal = BstrOf(item.strKey);
        Fire(QZ_MDAY_EV_ITEMCHANGED, args, 5);
        // The string was made for this event and belongs to this method. The item is not touched
        // after Fire, as the handler may have removed it.
        SysFreeString(args[1].bstrVal);
        InvalidateAll(); // drawn from whatever the handler left
        return;
    }
    if (m_hWnd != NULL && !bDragged)
        Fire(QZ_EV_CLICK);
}

// Raises a key event whose first argument points to a local copy of the key, so the handler may
// write to it; the copy ends with this method. Returns false when the handler ended the window.
bool CQzMultiDay::RaiseKey(DISPID dispid, WPARAM wKey)
{
    short nKey = (short)wKey;
    VARIANT args[2];
    VariantInit(&args[0]);
    args[0].vt = VT_BYREF | VT_I2;
    args[0].piVal = &nKey;
    args[1] = ShortArg(ShiftState());
    Fire(dispid, args, dispid == QZ_EV_KEYDOWN ? 2 : 1);
    return m_hWnd != NULL;
}

bool CQzMultiDay::RaiseMouse(DISPID dispid, short nButton, LPARAM lParam)
{
    VARIANT args[4] = {ShortArg(nButton), ShortArg(ShiftState()), ShortArg(0), ShortArg(0)};
    args[2].vt = args[3].vt = VT_I4;
    // The cast to short keeps the sign: with the mouse captured, a position left of the window
    // arrives as 65535 and must become -1.
    args[2].lVal = (short)LOWORD(lParam);
    args[3].lVal = (short)HIWORD(lParam);
    Fire(dispid, args, 4);
    return m_hWnd != NULL;
}

// ---- painting ----------------------------------------------------------------------------------

namespace {

// Small marks at the top right of an item, 11 pixels square.
void PaintBell(HDC hdc, int x, int y)
{
    HBRUSH hBrush = CreateSolidBrush(kReminderColor);
    HGDIOBJ hOldBrush = SelectObject(hdc, hBrush);
    HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    POINT pts[7] = {{x + 5, y}, {x + 8, y + 2}, {x + 8, y + 6}, {x + 10, y + 8}, {x, y + 8}, {x + 2, y + 6}, {x + 2, y + 2}};
    Polygon(hdc, pts, 7);
    Ellipse(hdc, x + 4, y + 8, x + 8, y + 12);
    // A brush or pen must not be deleted while selected, so the old objects go back first. The
    // other two marks keep the same order.
    SelectObject(hdc, hOldPen);
    SelectObject(hdc, hOldBrush);
    DeleteObject(hBrush);
}

void PaintLock(HDC hdc, int x, int y)
{
    HPEN hPen = CreatePen(PS_SOLID, 2, kPrivateColor);
    HGDIOBJ hOldPen = SelectObject(hdc, hPen);
    HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    // GDI draws arcs counterclockwise by default, so from the right end to the left end this is
    // the upper half, the lock's shackle.
    Arc(hdc, x + 2, y, x + 10, y + 9, x + 10, y + 5, x + 2, y + 5);
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
    DeleteObject(hPen);
    RECT body = {x + 1, y + 5, x + 11, y + 11};
    Fill(hdc, body, kPrivateColor);
}

void PaintSeriesGlyph(HDC hdc, int x, int y)
{
    HPEN hPen = CreatePen(PS_SOLID, 2, kSeriesColor);
    HGDIOBJ hOldPen = SelectObject(hdc, hPen);
    HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    // The two calls swap their start and end points, and so together they go round the whole
    // circle.
    Arc(hdc, x + 1, y + 1, x + 11, y + 11, x + 11, y + 3, x + 1, y + 9);
    Arc(hdc, x + 1, y + 1, x + 11, y + 11, x + 1, y + 9, x + 11, y + 3);
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
    DeleteObject(hPen);
}

} // namespace

// Draws one item in its rectangle, or only a dotted frame with the new times when bGhost is set.
// The lines of text drawn are noted in the item, where TestMessage reads them. Without pStamps a
// series picture is rendered directly.
void CQzMultiDay::PaintItem(HDC hdc, const Item& item, const RECT& rect, bool bSelected, bool bHover, bool bGhost,
                            CQzPictureStamps* pStamps)
{
    // A colour of -1 means that the host chose none, and the system or default colour is used.
    COLORREF back = item.nBackColor != -1 ? (COLORREF)item.nBackColor : GetSysColor(COLOR_WINDOW);
    COLORREF text = item.nTextColor != -1 ? (COLORREF)item.nTextColor : GetSysColor(COLOR_WINDOWTEXT);
    COLORREF bar = item.nColor != -1 ? (COLORREF)item.nColor : kDefaultItemColor;
    if (bGhost) {
        // where a dragged item would go: a frame of dots in the bar's colour
        HPEN hPen = CreatePen(PS_DOT, 1, bar);
        HGDIOBJ hOldPen = SelectObject(hdc, hPen);
        HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        SetBkColor(hdc, back);
        SetBkMode(hdc, OPAQUE);
        Rectangle(hdc, rect.left, rect.top, rect.right, rect.bottom);
        Rectangle(hdc, rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
        SetBkMode(hdc, TRANSPARENT);
        SelectObject(hdc, hOldBrush);
        SelectObject(hdc, hOldPen);
        DeleteObject(hPen);
        // the times it would take
        char szTimes[32];
        snprintf(szTimes, sizeof(szTimes), "%d:%02d - %d:%02d", item.nStart / 60, item.nStart % 60, item.nEnd / 60,
                 item.nEnd % 60);
        HGDIOBJ hOldFont = SelectObject(hdc, Font());
        SetTextColor(hdc, text);
        RECT textRect = {rect.left + 4, rect.top + 2, rect.right - 2, rect.bottom - 1};
        DrawTextA(hdc, szTimes, -1, &textRect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(hdc, hOldFont);
        return;
    }
    Fill(hdc, rect, back);
    // A wide bar is cut to the box, so it does not run over the right frame of a narrow lane.
    RECT barRect = {rect.left + 1, rect.top + 1, std::min<LONG>(rect.left + 1 + m_nBarWidth, rect.right - 1), rect.bottom - 1};
    // An all-day item shows the bar only in a colour of its own. The text still starts behind the
    // bar's place, so the texts line up.
    if (!item.bAllDay || item.nColor != -1)
        Fill(hdc, barRect, bar);
    COLORREF frame = bSelected ? GetSysColor(COLOR_WINDOWTEXT) : bHover ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNSHADOW);
    HPEN hPen = CreatePen(PS_SOLID, 1, frame);
    HGDIOBJ hOldPen = SelectObject(hdc, hPen);
    HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    Rectangle(hdc, rect.left, rect.top, rect.right, rect.bottom);
    if (bSelected || bHover)
        Rectangle(hdc, rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
    DeleteObject(hPen);
    // Shown only where a press on the edge can resize, so not on locked or all-day items, and not
    // in boxes too low for it.
    if (bSelected && !item.bAllDay && !item.bLocked && rect.bottom - rect.top > 12) {
        // the grip of the lower edge
        int xMid = (rect.left + rect.right) / 2;
        RECT grip = {xMid - 3, rect.bottom - 4, xMid + 3, rect.bottom - 1};
        Fill(hdc, grip, GetSysColor(COLOR_WINDOWTEXT));
    }

    // marks from the right
    int xMarks = rect.right - 3;
    if (item.bMarks) {
        int y = rect.top + 3;
        if (item.nSeries > 0) {
            xMarks -= 12;
            IPicture* pPicture = NULL;
            // A number beyond the pictures added, or an object without IPicture, falls back to the
            // drawn sign.
            if (item.nSeries <= (int)m_images.size() &&
                SUCCEEDED(m_images[(size_t)item.nSeries - 1]->QueryInterface(IID_IPicture, (void**)&pPicture))) {
                if (pStamps != NULL) {
                    pStamps->Stamp(pPicture, item.nSeries, xMarks - 1, y - 1);
                } else {
                    OLE_XSIZE_HIMETRIC cx = 0;
                    OLE_YSIZE_HIMETRIC cy = 0;
                    pPicture->get_Width(&cx);
                    pPicture->get_Height(&cy);
                    // OLE picture units count upwards from the bottom, so the source starts at cy
                    // with height -cy; otherwise the picture would stand on its head.
                    pPicture->Render(hdc, xMarks - 1, y - 1, 12, 12, 0, cy, cx, -cy, NULL);
                }
                pPicture->Release();
            } else {
                PaintSeriesGlyph(hdc, xMarks, y);
            }
        }
        if (item.bPrivate) {
            xMarks -= 13;
            PaintLock(hdc, xMarks, y);
        }
        if (item.bReminder) {
            xMarks -= 13;
            PaintBell(hdc, xMarks, y);
        }
    }

    HFONT hFont = Font();
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    SetTextColor(hdc, text);
    RECT textRect = {barRect.right + 3, rect.top + 2, xMarks - 1, rect.bottom - 1};
    if (!item.bAllDay) {
        // The text wraps over the lines the box has (at blanks, the last line cut with an
        // ellipsis); the place takes the line after it when there is one to spare.
        TEXTMETRICA tm;
        GetTextMetricsA(hdc, &tm);
        const int cyLine = std::max<int>(tm.tmHeight, 1);
        // A box with 50 pixels for text and lines of 16 has 3 lines: two for the text and the last
        // for the place, if there is one. With a single line the place is left out.
        const int nLines = std::max<int>((textRect.bottom - textRect.top) / cyLine, 1);
        const bool bPlace = !item.strLocation.empty() && nLines > 1;
        const std::vector<std::string> lines =
            WrapLines(hdc, item.strText, textRect.right - textRect.left, bPlace ? nLines - 1 : nLines);
        RECT lineRect = textRect;
        for (const std::string& line : lines) {
            lineRect.bottom = std::min<LONG>(lineRect.top + cyLine, textRect.bottom);
            DrawTextA(hdc, line.c_str(), -1, &lineRect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            item.drawnLines.push_back(line);
            lineRect.top += cyLine;
        }
        if (bPlace) {
            // Without any text the place still goes to the second line, where it also keeps clear
            // of the marks.
            if (lines.empty())
                lineRect.top += cyLine;
            RECT locationRect = {lineRect.left, lineRect.top, rect.right - 3, lineRect.top + cyLine};
            SetTextColor(hdc, Mix(text, back, 40));
            char szPlace[512];
            // DT_MODIFYSTRING writes the shortened text back and may add up to four characters,
            // for which the copy leaves room.
            lstrcpynA(szPlace, item.strLocation.c_str(), sizeof szPlace - 4);
            DrawTextA(hdc, szPlace, -1, &locationRect,
                      DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_MODIFYSTRING);
            item.drawnLines.push_back(szPlace);
        }
    } else {
        // An all-day item has one row, so the place follows the text in brackets on the same line.
        std::string str = item.strText;
        if (!item.strLocation.empty())
            str += " (" + item.strLocation + ")";
        std::vector<char> shown(str.begin(), str.end());
        // Room for the four characters that DT_MODIFYSTRING may add, and for the end of the
        // string.
        shown.resize(shown.size() + 5, '\0');
        DrawTextA(hdc, shown.data(), -1, &textRect,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_MODIFYSTRING);
        item.drawnLines.push_back(shown.data());
    }
    SelectObject(hdc, hOldFont);
}

// Draws one header per column, with today's filled and in bold, and then the corner above the
// ruler. The bold font may stay selected on return; Paint puts the old font back at its end.
void CQzMultiDay::PaintHeaders(HDC hdc, const Layout& layout, COLORREF text, HFONT hFont, HFONT hBold)
{
    long nToday = Today();
    for (int nColumn = 1; nColumn <= m_nDayCount; nColumn++) {
        RECT cell = ColumnRect(layout, nColumn, layout.header);
        long nSerial = m_nStartDate + nColumn - 1;
        if (nSerial == nToday)
            Fill(hdc, cell, kTodayHeader);
        PaintHeader(hdc, nSerial, cell, text, nSerial == nToday ? hBold : hFont, hFont);
    }
    RECT corner = {0, 0, layout.xRuler, layout.header.bottom};
    DrawEdge(hdc, &corner, EDGE_RAISED, BF_RECT | BF_SOFT);
    if (m_bCaption && !m_strWeekCaption.empty()) {
        SelectObject(hdc, hBold);
        SetTextColor(hdc, text);
        DrawTextA(hdc, m_strWeekCaption.c_str(), -1, &corner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void CQzMultiDay::PaintRows(HDC hdc, const Layout& layout, COLORREF text, HPEN hShadow, HPEN hUnit, HFONT hFont,
                            HFONT hHour)
{
    const int nUnit = Unit();
    // Goes one row past the last, so the line that closes the grid is drawn; labels and ticks are
    // held back there by the test on nRows.
    for (int nRow = FirstRow(); nRow <= layout.nRows; nRow++) {
        int nMinute = m_nDayStart + nRow * nUnit;
        int y = RowY(layout, nMinute);
        if (y > layout.times.bottom)
            break;
        bool bHour = nMinute % 60 == 0;
        SelectObject(hdc, bHour ? hShadow : hUnit);
        // The line lies on the last pixel of the row above, so a row's own cell starts clear at y.
        Line(hdc, layout.times.left, y - 1, layout.times.right, y - 1);
        // the ruler: the hour large, its minutes small beside it; a tick for the other units
        SelectObject(hdc, hShadow);
        if (bHour && nRow < layout.nRows) {
            Line(hdc, 4, y - 1, layout.xRuler - 4, y - 1);
            char szHour[8], szMinutes[8];
            snprintf(szHour, sizeof(szHour), "%d", nMinute / 60);
            snprintf(szMinutes, sizeof(szMinutes), "%02d", nMinute % 60);
            // The large hour may take the height of its hour, but two rows at most: with 20 pixel
            // rows and units of 15 the hour is 80 pixels high and the box is cut to 40.
            RECT hourRect = {0, y, layout.xRuler - 22, y + std::max(layout.cyRow, 2 * layout.cyRow * 60 / nUnit / 2)};
            if (hourRect.bottom - hourRect.top > 2 * layout.cyRow)
                hourRect.bottom = hourRect.top + 2 * layout.cyRow;
            SetTextColor(hdc, text);
            // True when an hour has two rows or more, which holds for units of 10, 15 and 30 but
            // not for 60.
            if (layout.cyRow * 60 / nUnit >= 2 * layout.cyRow) {
                SelectObject(hdc, hHour);
                DrawTextA(hdc, szHour, -1, &hourRect, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
                RECT minuteRect = {layout.xRuler - 21, y + 1, layout.xRuler - 4, y + layout.cyRow};
                SelectObject(hdc, hFont);
                DrawTextA(hdc, szMinutes, -1, &minuteRect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            } else {
                // an hour a row: no room for the large hour, so "10:00" in the row's font (the
                // hour and its minutes side by side in one font would read as "1000")
                char szTime[16];
                snprintf(szTime, sizeof(szTime), "%d:%s", nMinute / 60, szMinutes);
                RECT timeRect = {0, y, layout.xRuler - 4, y + layout.cyRow};
                SelectObject(hdc, hFont);
                DrawTextA(hdc, szTime, -1, &timeRect, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            }
        } else if (nRow < layout.nRows) {
            Line(hdc, layout.xRuler - 8, y - 1, layout.xRuler - 4, y - 1);
        }
    }
}

// Draws the whole window in layers, back to front: headers, band, cell colours, the chosen range,
// lines, items and the drag preview. A layer moved earlier would be covered by the fills that
// follow.
void CQzMultiDay::Paint(HDC hdc)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    Layout layout;
    GetLayout(&layout);
    // Emptied for items out of view as well, so that the noted lines belong to this paint alone.
    for (const Item& item : m_items)
        item.drawnLines.clear();
    int nUnit = Unit();
    int nFirstRow = FirstRow();
    COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF text = GetSysColor(IsWindowEnabled(m_hWnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    Fill(hdc, client, face);
    SetBkMode(hdc, TRANSPARENT);
    HFONT hFont = Font();
    LOGFONTA lf;
    GetObjectA(hFont, sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    HFONT hBold = CreateFontIndirectA(&lf);
    LOGFONTA lfHour = lf;
    // A negative height means character height, and one and a half times that is used: -12 becomes
    // -18. For other heights the size is taken from the row.
    lfHour.lfHeight = lf.lfHeight < 0 ? lf.lfHeight * 3 / 2 : -(layout.cyRow - 4);
    HFONT hHour = CreateFontIndirectA(&lfHour);
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    HPEN hShadow = CreatePen(PS_SOLID, 1, shadow);
    HGDIOBJ hOldPen = SelectObject(hdc, hShadow);
    // the timed items' series marks, looked up from renders over plain backgrounds
    CQzPictureStamps stamps(hdc, 12, 12);

    // day headers; the week caption over the ruler
    PaintHeaders(hdc, layout, text, hFont, hBold);

    // the all-day band
    if (m_bBand) {
        RECT band = {0, layout.band.top, client.right, layout.band.bottom};
        Fill(hdc, band, Mix(face, GetSysColor(COLOR_WINDOW), 50));
        for (int nColumn = 2; nColumn <= m_nDayCount; nColumn++) {
            RECT cell = ColumnRect(layout, nColumn, layout.band);
            Line(hdc, cell.left, cell.top, cell.left, cell.bottom);
        }
        Line(hdc, 0, band.bottom - 1, client.right, band.bottom - 1);
        Line(hdc, layout.xRuler - 1, band.top, layout.xRuler - 1, band.bottom);
        for (int i = 1; i <= (int)m_items.size(); i++) {
            RECT rect;
            // All-day items pass no stamps, so their series pictures are rendered each time.
            if (m_items[(size_t)i - 1].bAllDay && ItemRect(i, &rect))
                PaintItem(hdc, m_items[(size_t)i - 1], rect, i == m_nSelected, i == m_nHover, false);
        }
    }

    // the timed grid: working hours Monday to Friday, the rest in the back colour
    int nSave = SaveDC(hdc);
    IntersectClipRect(hdc, 0, layout.times.top, client.right, client.bottom);
    COLORREF unitLine = Mix(shadow, (COLORREF)m_nWorkColor, 55);
    HPEN hUnit = CreatePen(PS_SOLID, 1, unitLine);
    for (int nColumn = 1; nColumn <= m_nDayCount; nColumn++) {
        RECT column = ColumnRect(layout, nColumn, layout.times);
        bool bWorkday = !IsFreeDay(m_nStartDate + nColumn - 1);
        for (int nRow = nFirstRow; nRow < layout.nRows; nRow++) {
            int nMinute = m_nDayStart + nRow * nUnit;
            int y = RowY(layout, nMinute);
            if (y >= layout.times.bottom)
                break;
            // A row is judged by its first minute, and the end is exclusive: with working hours
            // 480 to 1020, the row that starts at 1020 has the back colour.
            bool bWork = bWorkday && nMinute >= m_nWorkStart && nMinute < m_nWorkEnd;
            RECT cell = {column.left, y, column.right, y + layout.cyRow};
            Fill(hdc, cell, (COLORREF)(bWork ? m_nWorkColor : m_nBackColor));
        }
    }
    // the selected range
    RECT range;
    if (RangeRect(layout, &range))
        Fill(hdc, range, GetSysColor(COLOR_HIGHLIGHT));
    PaintRows(hdc, layout, text, hShadow, hUnit, hFont, hHour);
    SelectObject(hdc, hShadow);
    for (int nColumn = 1; nColumn <= m_nDayCount; nColumn++) {
        RECT column = ColumnRect(layout, nColumn, layout.times);
        Line(hdc, column.left, layout.times.top, column.left, layout.times.bottom);
    }
    Line(hdc, layout.xRuler - 1, layout.times.top, layout.xRuler - 1, layout.times.bottom);

    // the timed items, then where a dragged one would go
    IntersectClipRect(hdc, layout.times.left, layout.times.top, layout.times.right, layout.times.bottom);
    for (int i = 1; i <= (int)m_items.size(); i++) {
        RECT rect;
        if (!m_items[(size_t)i - 1].bAllDay && ItemRect(i, &rect))
            PaintItem(hdc, m_items[(size_t)i - 1], rect, i == m_nSelected, i == m_nHover, false, &stamps);
    }
    short nStart, nEnd;
    int nColumn;
    if ((m_drag == kDragMove || m_drag == kDragResize) && m_bDragging && DragTarget(&nStart, &nEnd, &nColumn)) {
        RECT column = ColumnRect(layout, nColumn, layout.times);
        int nShownEnd = std::max<int>(nEnd, nStart + nUnit);
        RECT ghost = {column.left + 2, RowY(layout, nStart), column.right - 4, RowY(layout, nShownEnd)};
        // The preview changes a copy; the item itself keeps its times until EndDrag.
        Item target = m_items[(size_t)m_nDragItem - 1];
        target.nStart = nStart;
        target.nEnd = nEnd;
        PaintItem(hdc, target, ghost, false, false, true);
    }
    RestoreDC(hdc, nSave);

    // The old pen and font go back before the ones made here are deleted.
    SelectObject(hdc, hOldPen);
    SelectObject(hdc, hOldFont);
    DeleteObject(hUnit);
    DeleteObject(hShadow);
    DeleteObject(hBold);
    DeleteObject(hHour);
    m_nLastStampCopies = stamps.Copies();
    m_nLastStampRenders = stamps.Renders();
    m_nLastStampsLearnt = stamps.Learnt();
}

// A double click opens a timed item (ItemOpen), then raises DblClick; on an all-day item or an
// empty cell only DblClick (the view opens or creates there).
LRESULT CQzMultiDay::OnDoubleClick(LPARAM lParam)
{
    SetFocus(m_hWnd);
    // Taking the focus sends messages that can run host code, so the window is checked again.
    if (m_hWnd == NULL)
        return 0;
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    int nItem = ItemAtPoint(pt);
    if (nItem > 0) {
        Select(nItem, true);
        const Item* pItem = ItemAt(nItem);
        if (m_hWnd != NULL && pItem != NULL && !pItem->bAllDay) {
            VARIANT arg = ShortArg((short)nItem);
            Fire(QZ_MDAY_EV_ITEMOPEN, &arg, 1);
        }
    }
    if (m_hWnd != NULL)
        Fire(QZ_EV_DBLCLICK);
    return 0;
}

// Returns one edge (0 left, 1 top, 2 right, 3 bottom) of an item for a positive number, of a
// column for a negative one, or of the chosen range for 0. The result is -1 for something not
// shown now and -2 for a number or edge that does not exist.
int CQzMultiDay::TestEdge(int nItem, int nEdge) const
{
    RECT rect;
    if (nItem > 0) {
        if (nItem > (int)m_items.size())
            return -2;
        // edge 4: the key the host gave the item, read as a number (the host's keys are digits)
        if (nEdge == 4)
            return atoi(m_items[nItem - 1].strKey.c_str());
        if (!ItemRect(nItem, &rect))
            return -1;
    } else if (-nItem >= 1 && -nItem <= m_nDayCount) {
        Layout layout;
        GetLayout(&layout);
        rect = ColumnRect(layout, -nItem, layout.times);
    } else if (nItem == 0) {
        // the range the user chose (the press that chooses it ended); none while a press goes on
        Layout layout;
        GetLayout(&layout);
        if (m_drag != kDragNone || !RangeRect(layout, &rect))
            return -1;
    } else {
        return -2;
    }
    const long nEdges[4] = {rect.left, rect.top, rect.right, rect.bottom};
    return nEdge >= 0 && nEdge <= 3 ? (int)nEdges[nEdge] : -2;
}

bool CQzMultiDay::TestMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    static const UINT s_nTestItemRect = RegisterWindowMessageA(QZ_MDAY_TEST_ITEMRECT_MESSAGE);
    static const UINT s_nTestItemLine = RegisterWindowMessageA(QZ_MDAY_TEST_ITEMLINE_MESSAGE);
    static const UINT s_nTestHoliday = RegisterWindowMessageA(QZ_TEST_DAYHOLIDAY_MESSAGE);
    static const UINT s_nTestStamps = RegisterWindowMessageA(QZ_MDAY_TEST_STAMPS_MESSAGE);
    // RegisterWindowMessage returns 0 when it fails, and a message numbered 0 would then match one
    // of the tests below.
    if (message == 0)
        return false;
    if (message == s_nTestItemRect)
        lResult = TestEdge((short)LOWORD(wParam), (int)lParam);
    else if (message == s_nTestHoliday)
        lResult = lParam == 1 ? TestHolidayWhole((long)wParam) : TestHoliday((long)wParam);
    else if (message == s_nTestStamps)
        lResult = wParam == 0 ? m_nLastStampRenders : wParam == 1 ? m_nLastStampCopies : m_nLastStampsLearnt;
    else if (message == s_nTestItemLine) {
        const int nItem = (short)LOWORD(wParam);
        if (nItem < 1 || nItem > (int)m_items.size() || lParam < 0 ||
            (size_t)lParam >= m_items[(size_t)nItem - 1].drawnLines.size()) {
            lResult = 0;
            return true;
        }
        const std::string& line = m_items[(size_t)nItem - 1].drawnLines[(size_t)lParam];
        // A global atom needs a text of 1 to 255 bytes: an empty line is sent as a blank, and a
        // longer one is cut.
        lResult = GlobalAddAtomA(line.empty() ? " " : line.substr(0, 255).c_str());
    } else
        return false;
    return true;
}

void CQzMultiDay::OnPaint()
{
    // Cleared before drawing, so a change made while the paint runs can ask for another.
    m_bPaintPending = false;
    // a bar whose values changed since the frame was drawn is drawn with this paint
    if (m_bScrollBarStale)
        RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(m_hWnd, &client);
    HDC hdcMem = CreateCompatibleDC(hdc);
    // Drawing goes to a bitmap that is copied in one step, which avoids flicker. The size is at
    // least 1 by 1, as a collapsed window would otherwise ask for an empty bitmap.
    HBITMAP hBitmap = qz::CreateBufferBitmap(hdc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
    HGDIOBJ hOld = SelectObject(hdcMem, hBitmap);
    Paint(hdcMem);
    BitBlt(hdc, 0, 0, client.right, client.bottom, hdcMem, 0, 0, SRCCOPY);
    SelectObject(hdcMem, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hdcMem);
    EndPaint(m_hWnd, &ps);
}

void CQzMultiDay::OnVScroll(WPARAM wParam)
{
    Layout layout;
    GetLayout(&layout);
    int nRow = FirstRow();
    switch (LOWORD(wParam)) {
    case SB_LINEUP: nRow--; break;
    case SB_LINEDOWN: nRow++; break;
    case SB_PAGEUP: nRow -= layout.nVisible; break;
    case SB_PAGEDOWN: nRow += layout.nVisible; break;
    case SB_TOP: nRow = 0; break;
    // One past the scrollable rows on purpose; ScrollTo brings it back to the last position.
    case SB_BOTTOM: nRow = layout.nRows; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si = {sizeof(si), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(m_hWnd, SB_VERT, &si);
        // The position in wParam has only 16 bits, so it is read from the bar.
        nRow = si.nTrackPos;
        break;
    }
    }
    ScrollTo(nRow);
}

LRESULT CQzMultiDay::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lTest = 0;
    if (TestMessage(message, wParam, lParam, lTest))
        return lTest;
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // Reported as erased, because OnPaint covers the whole client area.
        return 1;
    case WM_NCPAINT:
        m_bScrollBarStale = false; // the frame, and with it the bar, is drawn now
        break;
    case WM_SIZE:
        UpdateScrollBar();
        InvalidateAll();
        return 0;
    case WM_GETDLGCODE: {
        LRESULT lCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
        const MSG* pMsg = (const MSG*)lParam;
        // Return opens or creates in the view; Escape ends a drag instead of the dialog
        if (pMsg != NULL && pMsg->message == WM_KEYDOWN &&
            (pMsg->wParam == VK_RETURN || (pMsg->wParam == VK_ESCAPE && m_drag != kDragNone)))
            lCode |= DLGC_WANTMESSAGE;
        return lCode;
    }
    case WM_VSCROLL:
        OnVScroll(wParam);
        return 0;
    case WM_MOUSEWHEEL:
        // Three rows per notch: turning towards the user sends -120 and moves the grid down by 3.
        ScrollTo(FirstRow() - 3 * (short)HIWORD(wParam) / WHEEL_DELTA);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (!m_bLastPressDragged)
            return OnDoubleClick(lParam);
        // the first press ended a drag: this one begins a new press
        [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        SetFocus(m_hWnd);
        if (m_hWnd == NULL)
            return 0;
        // Button numbers are 1, 2 and 4 so that the move event can add them: left and middle
        // together are 5.
        short nButton = message == WM_RBUTTONDOWN ? 2 : message == WM_MBUTTONDOWN ? 4 : 1;
        // The host hears of the press first; if its handler ends the window, nothing more is done
        // here.
        if (!RaiseMouse(QZ_EV_MOUSEDOWN, nButton, lParam))
            return 0;
        if (nButton == 1) {
            POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            BeginPress(pt);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        // Without a drag kind, as after a press on a header or an all-day item, the release raises
        // nothing.
        if (m_drag != kDragNone) {
            POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            EndDrag(pt);
        }
        return 0;
    case WM_MOUSEMOVE: {
        if (!m_bTracking) {
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
            // Windows reports a leave once per request, so WM_MOUSELEAVE clears the flag and the
            // next move asks again.
            m_bTracking = TrackMouseEvent(&tme) != FALSE;
        }
        short nButton = (short)(((wParam & MK_LBUTTON) ? 1 : 0) | ((wParam & MK_RBUTTON) ? 2 : 0) | ((wParam & MK_MBUTTON) ? 4 : 0));
        if (!RaiseMouse(QZ_EV_MOUSEMOVE, nButton, lParam))
            return 0;
        POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        if (m_drag != kDragNone)
            TrackDrag(pt);
        else
            Hover(ItemAtPoint(pt));
        return 0;
    }
    case WM_TIMER:
        if (wParam == kScrollTimer) {
            // The timer is stopped first and started again by TrackDrag only if the grid can
            // scroll further.
            KillTimer(m_hWnd, kScrollTimer);
            POINT pt;
            if (m_drag != kDragNone && m_bDragging && GetCursorPos(&pt) && ScreenToClient(m_hWnd, &pt))
                TrackDrag(pt); // scrolls on while the mouse stays outside
            return 0;
        }
        break;
    case WM_MOUSELEAVE:
        m_bTracking = false;
        // During a drag the highlight stays as it is, even when the pointer leaves the window.
        if (m_drag == kDragNone)
            Hover(0);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the button's release may not arrive here. The drag
        // is given up and the item stays in its place.
        if (m_drag != kDragNone && (HWND)lParam != m_hWnd)
            CancelDrag();
        return 0;
    case WM_KEYDOWN:
        // Escape is used up by the drag and does not reach the host as a key.
        if (wParam == VK_ESCAPE && m_drag != kDragNone) {
            CancelDrag();
            return 0;
        }
        RaiseKey(QZ_EV_KEYDOWN, wParam);
        return 0;
    case WM_CHAR:
        RaiseKey(QZ_EV_KEYPRESS, wParam);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateAll();
        return 0;
    }
    return CQzControl::WindowProc(message, wParam, lParam);
}
