// The grid's holidays: their names by day serial, the colour of Sundays and holidays, and the
// headers that show them.
#include "QzMultiDay.h"

#include "QzPaint.h"
#include "QzText.h"

using namespace qz;

namespace {

const long kLastSerial = SerialOf(kLastYear, 12, 31);
const int kSunday = 6; // WeekdayOf: 0 Monday ... 6 Sunday
// A holiday's header: this much of the holiday colour over the button face.
const int kTintPercent = 18;

} // namespace

bool CQzMultiDay::IsHolidayMember(DISPID dispid)
{
    return dispid == QZ_MDAY_HOLIDAYCOLOR || dispid == QZ_MDAY_DAYHOLIDAY || dispid == QZ_MDAY_CLEARHOLIDAYS;
}

const std::string* CQzMultiDay::HolidayOf(long nSerial) const
{
    auto it = m_holidays.find(nSerial);
    return it != m_holidays.end() ? &it->second : NULL;
}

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
        InvalidateAll();
    }
    return S_OK;
}

void CQzMultiDay::PaintHeader(HDC hdc, long nSerial, const RECT& cell, COLORREF text, HFONT hHeaderFont,
                              HFONT hNameFont) const
{
    RECT inner = cell;
    const std::string* pName = HolidayOf(nSerial);
    const bool bColor = m_nHolidayColor != -1 && IsWindowEnabled(m_hWnd);
    const COLORREF holiday = (COLORREF)m_nHolidayColor;
    if (pName != NULL && bColor && nSerial != Today())
        Fill(hdc, inner, Mix(GetSysColor(COLOR_BTNFACE), holiday, kTintPercent));
    DrawEdge(hdc, &inner, EDGE_RAISED, BF_RECT | BF_SOFT);
    SetTextColor(hdc, bColor && (pName != NULL || WeekdayOf(nSerial) == kSunday) ? holiday : text);
    SelectObject(hdc, hHeaderFont);
    const std::string str = HeaderText(nSerial);
    const UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
    if (pName == NULL) {
        DrawTextA(hdc, str.c_str(), -1, &inner, nFormat);
        return;
    }
    // the day above, the holiday's name below it
    InflateRect(&inner, -2, -2);
    const int yMiddle = (inner.top + inner.bottom) / 2;
    RECT upper = {inner.left, inner.top, inner.right, yMiddle};
    RECT lower = {inner.left, yMiddle, inner.right, inner.bottom};
    DrawTextA(hdc, str.c_str(), -1, &upper, nFormat);
    SelectObject(hdc, hNameFont);
    if (!bColor)
        SetTextColor(hdc, text);
    DrawTextA(hdc, pName->c_str(), -1, &lower, nFormat);
}
