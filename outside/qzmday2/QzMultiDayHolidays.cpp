// The grid's holidays: their names by day serial, the colour of Sundays and holidays, and the
// headers that show them (a name too long for one line of its column is broken onto two or three,
// and every header grows by the rows it needs).
#include "QzMultiDay.h"

#include <algorithm>

#include "QzPaint.h"
#include "QzText.h"

using namespace qz;

namespace {

const long kLastSerial = SerialOf(kLastYear, 12, 31);
const int kSunday = 6; // WeekdayOf: 0 Monday ... 6 Sunday
// A holiday's header: this much of the holiday colour over the button face.
const int kTintPercent = 18;
// The header's text lies this far inside its edge.
const int kHeaderInset = 2;
// A holiday's name takes at most this many lines of its header.
const int kMaxNameRows = 3;

} // namespace

bool CQzMultiDay::IsHolidayMember(DISPID dispid)
{
    return dispid == QZ_MDAY_HOLIDAYCOLOR || dispid == QZ_MDAY_DAYHOLIDAY || dispid == QZ_MDAY_CLEARHOLIDAYS;
}

// The pointer leads into the map, so it holds until that entry is erased or the map cleared. NULL
// means the day has no name; PutHolidayValue stores no empty ones.
const std::string* CQzMultiDay::HolidayOf(long nSerial) const
{
    auto it = m_holidays.find(nSerial);
    return it != m_holidays.end() ? &it->second : NULL;
}

// Gives -1 for a day outside the grid, 0 for a shown day without a holiday, otherwise the name's
// length in bytes. With start date 100 and 7 days, 100 to 106 are shown and 107 gives -1.
int CQzMultiDay::TestHoliday(long nSerial) const
{
    if (nSerial < m_nStartDate || nSerial >= m_nStartDate + m_nDayCount)
        return -1;
    const std::string* pName = HolidayOf(nSerial);
    return pName != NULL ? (int)pName->size() : 0;
}

HRESULT CQzMultiDay::GetHolidayValue(const Member& member, const VARIANT* args, VARIANT* pResult) const
{
    switch (member.id) {
    case QZ_MDAY_HOLIDAYCOLOR:
        pResult->vt = VT_I4;
        pResult->lVal = m_nHolidayColor;
        return S_OK;
    case QZ_MDAY_DAYHOLIDAY: {
        if (args[0].lVal < 0 || args[0].lVal > kLastSerial)
            return DISP_E_BADINDEX;
        const std::string* pName = HolidayOf(args[0].lVal);
        pResult->vt = VT_BSTR;
        // A day without a holiday reads as an empty string, not as an error, which mirrors
        // PutHolidayValue, where an empty string removes the name.
        pResult->bstrVal = BstrOf(pName != NULL ? *pName : std::string());
        return S_OK;
    }
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CQzMultiDay::PutHolidayValue(const Member& member, const VARIANT* args, const VARIANT& value)
{
    switch (member.id) {
    case QZ_MDAY_HOLIDAYCOLOR: m_nHolidayColor = value.lVal; break;
    case QZ_MDAY_DAYHOLIDAY: {
        if (args[0].lVal < 0 || args[0].lVal > kLastSerial)
            return DISP_E_BADINDEX;
        std::string strName = AnsiOf(value.bstrVal);
        if (strName.empty())
            m_holidays.erase(args[0].lVal);
        else
            m_holidays[args[0].lVal] = strName;
        // The count is part of the key in HeaderNameRows. Without this step the headers would keep
        // the row count worked out for the old names.
        ++m_nHolidaysChanged;
        break;
    }
    default: return DISP_E_MEMBERNOTFOUND;
    }
    InvalidateAll();
    return S_OK;
}

HRESULT CQzMultiDay::CallHolidayMethod(const Member& member)
{
    if (member.id != QZ_MDAY_CLEARHOLIDAYS)
        return DISP_E_MEMBERNOTFOUND;
    if (!m_holidays.empty()) {
        m_holidays.clear();
        ++m_nHolidaysChanged;
        InvalidateAll();
    }
    return S_OK;
}

// Gives the lines the name needs in cxColumn pixels, or 0 when it can't be shown whole within
// kMaxNameRows. The measuring uses the font selected into hdc, so the caller must select the right
// one first.
int CQzMultiDay::NameLines(HDC hdc, const std::string& name, int cxColumn)
{
    SIZE size;
    GetTextExtentPoint32A(hdc, name.c_str(), (int)name.size(), &size);
    if (size.cx <= cxColumn)
        return 1;
    RECT wrapped = {0, 0, cxColumn, 0};
    DrawTextA(hdc, name.c_str(), (int)name.size(), &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    TEXTMETRICA tm;
    GetTextMetricsA(hdc, &tm);
    // Rounded up to whole lines: a height of 40 with lines of 16 gives (40 + 15) / 16 = 3. The
    // inner max keeps a zero text height from dividing by zero.
    const int nLines = (wrapped.bottom - wrapped.top + tm.tmHeight - 1) / std::max<int>(tm.tmHeight, 1);
    // a word wider than the column widens the rectangle
    return wrapped.right - wrapped.left <= cxColumn && nLines <= kMaxNameRows ? std::max(nLines, 1) : 0;
}

// Columns count from 1, and m_nDayCount must not be 0. The width is the difference of two rounded
// edges, so the widths add up to the whole: 100 pixels over 3 days give 33, 33 and 34.
int CQzMultiDay::ColumnWidth(int nColumn, int cxClient) const
{
    const int cx = std::max(0, cxClient - m_xRuler);
    return nColumn * cx / m_nDayCount - (nColumn - 1) * cx / m_nDayCount;
}

// The rows of the name that needs the most, at least 1. The result is kept with the key it was
// worked out for, and measured again once the client width, the days, the holidays or the font
// differ.
int CQzMultiDay::HeaderNameRows() const
{
    RECT client = {0, 0, 0, 0};
    if (m_hWnd != NULL)
        GetClientRect(m_hWnd, &client);
    Measure();
    HeaderRowsKey key;
    key.cxClient = client.right;
    key.nStartDate = m_nStartDate;
    key.nDayCount = m_nDayCount;
    key.nHolidays = m_nHolidaysChanged;
    key.hFont = m_hMeasuredFont;
    if (key == m_headerRowsKey)
        return m_nHeaderNameRows;
    // Stored before the early return, so that the plain answer of 1 is remembered too.
    m_headerRowsKey = key;
    m_nHeaderNameRows = 1;
    if (m_holidays.empty() || m_hWnd == NULL || m_nDayCount < 1)
        return m_nHeaderNameRows;
    HDC hdc = NULL;
    HGDIOBJ hOld = NULL;
    for (int nColumn = 1; nColumn <= m_nDayCount; nColumn++) {
        const std::string* pName = HolidayOf(m_nStartDate + nColumn - 1);
        if (pName == NULL)
            continue;
        // The DC is fetched at the first holiday among the shown days; a range without one needs
        // no measuring.
        if (hdc == NULL) {
            hdc = GetDC(m_hWnd);
            hOld = SelectObject(hdc, Font());
        }
        // A name that doesn't fit measures 0 and so leaves the maximum alone: it is cut short in
        // its header instead of making all headers taller.
        m_nHeaderNameRows =
            std::max(m_nHeaderNameRows, NameLines(hdc, *pName, ColumnWidth(nColumn, client.right) - 2 * kHeaderInset));
    }
    if (hdc != NULL) {
        SelectObject(hdc, hOld);
        ReleaseDC(m_hWnd, hdc);
    }
    return m_nHeaderNameRows;
}

// Gives the name's length when its header has the rows to show it whole, 0 when it would be cut or
// there is no holiday, and -1 for a day outside the grid.
int CQzMultiDay::TestHolidayWhole(long nSerial) const
{
    if (nSerial < m_nStartDate || nSerial >= m_nStartDate + m_nDayCount)
        return -1;
    const std::string* pName = HolidayOf(nSerial);
    if (pName == NULL)
        return 0;
    RECT client = {0, 0, 0, 0};
    GetClientRect(m_hWnd, &client);
    HDC hdc = GetDC(m_hWnd);
    HGDIOBJ hOld = SelectObject(hdc, Font());
    const int nLines =
        NameLines(hdc, *pName, ColumnWidth((int)(nSerial - m_nStartDate) + 1, client.right) - 2 * kHeaderInset);
    SelectObject(hdc, hOld);
    ReleaseDC(m_hWnd, hdc);
    return nLines != 0 && nLines <= HeaderNameRows() ? (int)pName->size() : 0;
}

void CQzMultiDay::PaintHeader(HDC hdc, long nSerial, const RECT& cell, COLORREF text, HFONT hHeaderFont,
                              HFONT hNameFont) const
{
    RECT inner = cell;
    const std::string* pName = HolidayOf(nSerial);
    // A holiday colour of -1 means none is set, and a disabled grid leaves it out as well.
    const bool bColor = m_nHolidayColor != -1 && IsWindowEnabled(m_hWnd);
    const COLORREF holiday = (COLORREF)m_nHolidayColor;
    if (pName != NULL && bColor && nSerial != Today())
        Fill(hdc, inner, Mix(GetSysColor(COLOR_BTNFACE), holiday, kTintPercent));
    // Without BF_ADJUST the edge leaves inner as it is, so the text's inset is taken separately
    // below.
    DrawEdge(hdc, &inner, EDGE_RAISED, BF_RECT | BF_SOFT);
    SetTextColor(hdc, bColor && (pName != NULL || WeekdayOf(nSerial) == kSunday) ? holiday : text);
    SelectObject(hdc, hHeaderFont);
    const std::string str = HeaderText(nSerial);
    const UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
    if (pName == NULL) {
        DrawTextA(hdc, str.c_str(), -1, &inner, nFormat);
        return;
    }
    // the day above, the holiday's name below it: on one line, or broken onto two when the headers
    // have the rows for it
    InflateRect(&inner, -kHeaderInset, -kHeaderInset);
    const int nRows = HeaderNameRows();
    // The day gets one share of the height and the name nRows shares: 60 pixels with nRows 2 split
    // into 20 and 40.
    const int yName = inner.top + (inner.bottom - inner.top) / (1 + nRows);
    RECT upper = {inner.left, inner.top, inner.right, yName};
    RECT lower = {inner.left, yName, inner.right, inner.bottom};
    DrawTextA(hdc, str.c_str(), -1, &upper, nFormat);
    SelectObject(hdc, hNameFont);
    if (!bColor)
        SetTextColor(hdc, text);
    const int nLines = NameLines(hdc, *pName, inner.right - inner.left);
    // Word breaking is for a name that fits the rows at hand. One that measures 0, or needs more
    // rows, is drawn on a single line and ends in an ellipsis.
    if (nLines > 1 && nLines <= nRows)
        DrawTextA(hdc, pName->c_str(), -1, &lower, DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    else
        DrawTextA(hdc, pName->c_str(), -1, &lower, nFormat);
}
