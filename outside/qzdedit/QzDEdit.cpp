/*
 * Lets the user view and edit a date or a time of day as two or three fixed parts in one window,
 * offered to a host as a control with properties, methods and events. The value is a day serial
 * and a count of minutes; typed digits wait apart from it until the part is complete or something
 * commits them. User edits run through ApplyPart, which checks the whole value, to SetByUser,
 * which stores it and raises Change, while puts and method calls store directly and raise nothing.
 * Raising an event runs host code that may end the window, so m_hWnd is tested again after steps
 * that can raise one.
 */
#include "QzDEdit.h"

#include <stdio.h>
#include <string.h>

#include <commctrl.h>

#include "QzDate.h"
#include "QzPaint.h"

using namespace qz;

namespace {

// GetValue, PutValue and CallMethod switch on these ids, so a new row needs a case there too;
// otherwise the call ends in DISP_E_MEMBERNOTFOUND.
const Member kMembers[] = {
    {QZ_DEDIT_TIME, L"Time", kGet | kPut, VT_I2, 0, {}},
    {QZ_DEDIT_MAXDATE, L"MaxDate", kGet | kPut, VT_I4, 0, {}},
    {QZ_DEDIT_DATE, L"Date", kGet | kPut, VT_I4, 0, {}},
    {QZ_DEDIT_SETTODAY, L"SetToday", kMethod, VT_I4, 0, {}},
    {QZ_DEDIT_SETNOW, L"SetNow", kMethod, VT_I4, 0, {}},
    {QZ_DEDIT_MODE, L"Mode", kGet | kPut, VT_I2, 0, {}},
};

// The argument count and types must match what is passed to Fire: Step builds one VT_I2 for Spin,
// the other two carry nothing.
const EventInfo kEvents[] = {
    {QZ_DEDIT_EV_DROPDOWN, 0, {}},
    {QZ_DEDIT_EV_SPIN, 1, {VT_I2}},
    {QZ_DEDIT_EV_CHANGE, 0, {}},
};

// Times are minutes since midnight, so the last one is 23 * 60 + 59 = 1439.
const int kLastMinute = 1439;
// The balloon that says why typed input was refused, and how long it stays.
const UINT_PTR kHintTimer = 0x51;
const UINT kHintMilliseconds = 4000;

} // namespace

CQzDEdit::CQzDEdit() : CQzControl(CLSID_QzDEdit, DIID_QzDEditEvents, "QzDEditWindow", (DWORD)QZ_DEDIT_STATE_MARK)
{
    // m_nPending is not reset there, because it counts only while m_nTyped is above 0 and the
    // first digit overwrites it.
    InitState();
}

IUnknown* CQzDEdit::Create() { return static_cast<IOleObject*>(new CQzDEdit()); }

const Member* CQzDEdit::Members(int* pnCount) const
{
    *pnCount = (int)(sizeof(kMembers) / sizeof(kMembers[0]));
    return kMembers;
}

const EventInfo* CQzDEdit::Events(int* pnCount) const
{
    *pnCount = (int)(sizeof(kEvents) / sizeof(kEvents[0]));
    return kEvents;
}

void CQzDEdit::InitState()
{
    m_nMode = QZ_DEDIT_MODE_DATE;
    m_nDate = Today();
    m_nTime = 0;
    m_nMaxDate = QZ_DEDIT_DEFAULT_MAXDATE;
    m_nPart = 0;
    m_nTyped = 0;
    m_bMovedOn = false;
}

// Takes back the word SavedWord gave, which is the mode. Any other word is refused before m_nMode
// changes, since PartCount and the painting treat whatever is not date mode as a time.
HRESULT CQzDEdit::LoadWord(WORD wWord)
{
    if (wWord != QZ_DEDIT_MODE_DATE && wWord != QZ_DEDIT_MODE_TIME)
        return E_FAIL;
    m_nMode = wWord;
    return S_OK;
}

// ---- automation --------------------------------------------------------------------------------

HRESULT CQzDEdit::GetValue(const Member& member, const VARIANT*, VARIANT* pResult)
{
    switch (member.id) {
    case QZ_DEDIT_TIME:
        pResult->vt = VT_I2;
        pResult->iVal = (short)m_nTime;
        return S_OK;
    case QZ_DEDIT_MAXDATE:
        pResult->vt = VT_I4;
        pResult->lVal = m_nMaxDate;
        return S_OK;
    case QZ_DEDIT_DATE:
        pResult->vt = VT_I4;
        pResult->lVal = m_nDate;
        return S_OK;
    case QZ_DEDIT_MODE:
        pResult->vt = VT_I2;
        pResult->iVal = (short)m_nMode;
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

// Numbers out of range are pulled to the nearest limit, so a Time of 1500 becomes 1439 and one of
// -5 becomes 0; only an unknown Mode is an error, and it changes nothing. The value must already
// have the type listed in kMembers, because iVal or lVal is read without a look at vt.
HRESULT CQzDEdit::PutValue(const Member& member, const VARIANT*, const VARIANT& value)
{
    switch (member.id) {
    case QZ_DEDIT_TIME:
        m_nTime = value.iVal < 0 ? 0 : value.iVal > kLastMinute ? kLastMinute : value.iVal;
        break;
    case QZ_DEDIT_MAXDATE:
        m_nMaxDate = value.lVal < 0 ? 0 : value.lVal;
        // Lowering the limit takes the date down with it, so the date never stays past the latest
        // one allowed.
        if (m_nDate > m_nMaxDate)
            m_nDate = m_nMaxDate;
        break;
    case QZ_DEDIT_DATE:
        m_nDate = value.lVal < 0 ? 0 : value.lVal > m_nMaxDate ? m_nMaxDate : value.lVal;
        break;
    case QZ_DEDIT_MODE:
        if (value.iVal != QZ_DEDIT_MODE_DATE && value.iVal != QZ_DEDIT_MODE_TIME)
            return DISP_E_OVERFLOW;
        m_nMode = value.iVal;
        // Part 2 exists only in a date, so the caret returns to a part both modes have.
        m_nPart = 0;
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    m_nTyped = 0; // a put ends any typing
    m_bMovedOn = false;
    Invalidate();
    return S_OK;
}

// The new value is both stored and returned. Like a put it drops typed digits and raises no
// Change. pResult is written without a test, so the caller must supply it.
HRESULT CQzDEdit::CallMethod(const Member& member, const VARIANT*, VARIANT* pResult)
{
    switch (member.id) {
    case QZ_DEDIT_SETTODAY:
        m_nDate = Today() > m_nMaxDate ? m_nMaxDate : Today();
        pResult->vt = VT_I4;
        pResult->lVal = m_nDate;
        break;
    case QZ_DEDIT_SETNOW: {
        SYSTEMTIME st;
        GetLocalTime(&st);
        // Seconds are dropped: 14:35:50 gives 14 * 60 + 35 = 875.
        m_nTime = st.wHour * 60 + st.wMinute;
        pResult->vt = VT_I4;
        pResult->lVal = m_nTime;
        break;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    m_nTyped = 0;
    m_bMovedOn = false;
    Invalidate();
    return S_OK;
}

// ---- parts -------------------------------------------------------------------------------------

int CQzDEdit::PartValue(int nPart) const
{
    // For 875 minutes part 0 is 875 / 60 = 14 and part 1 is 875 % 60 = 35.
    if (m_nMode == QZ_DEDIT_MODE_TIME)
        return nPart == 0 ? m_nTime / 60 : m_nTime % 60;
    long nYear;
    int nMonth, nDay;
    DateOf(m_nDate, &nYear, &nMonth, &nDay);
    return nPart == 0 ? nDay : nPart == 1 ? nMonth : (int)nYear;
}

int CQzDEdit::PartDigits(int nPart) const { return m_nMode == QZ_DEDIT_MODE_DATE && nPart == 2 ? 4 : 2; }

// TypeDigit uses this to tell whether another digit could still fit. It is no check of validity:
// 31 stands for the day in every month, and ApplyPart does the real test.
int CQzDEdit::PartMaximum(int nPart) const
{
    if (m_nMode == QZ_DEDIT_MODE_TIME)
        return nPart == 0 ? 23 : 59;
    return nPart == 0 ? 31 : nPart == 1 ? 12 : (int)kLastYear;
}

std::string CQzDEdit::PartText(int nPart) const
{
    char sz[16];
    // Pending digits appear without padding, so a typed 3 shows as "3" and turns into "03" once it
    // is accepted.
    if (m_nTyped > 0 && nPart == m_nPart)
        snprintf(sz, sizeof(sz), "%d", m_nPending); // what is being typed
    else
        snprintf(sz, sizeof(sz), PartDigits(nPart) == 4 ? "%04d" : "%02d", PartValue(nPart));
    return sz;
}

std::string CQzDEdit::DisplayText() const
{
    std::string str;
    // Pending digits are included, so the window text also changes while a part is being typed.
    for (int i = 0; i < PartCount(); i++)
        str += (i != 0 ? (m_nMode == QZ_DEDIT_MODE_DATE ? "." : ":") : "") + PartText(i);
    return str;
}

bool CQzDEdit::ApplyPart(int nPart, int nValue)
{
    if (m_nMode == QZ_DEDIT_MODE_TIME) {
        int nHour = nPart == 0 ? nValue : m_nTime / 60;
        int nMinute = nPart == 1 ? nValue : m_nTime % 60;
        if (nHour > 23 || nMinute > 59) {
            char sz[64];
            if (nHour > 23)
                snprintf(sz, sizeof(sz), "Eine Stunde %02d gibt es nicht.", nHour);
            else
                snprintf(sz, sizeof(sz), "Eine Minute %02d gibt es nicht.", nMinute);
            Refuse(sz);
            return false;
        }
        SetByUser(m_nDate, nHour * 60 + nMinute);
        // The host's Change handler has run by now. False tells the caller not to move the caret,
        // because the window may be gone.
        return m_hWnd != NULL;
    }
    long nYear;
    int nMonth, nDay;
    // Only the edited part is replaced and nothing else is adjusted: with 31.01.2027 stored, month
    // 2 would make 31.02.2027 and is refused, and the stored date stays.
    DateOf(m_nDate, &nYear, &nMonth, &nDay);
    if (nPart == 0)
        nDay = nValue;
    else if (nPart == 1)
        nMonth = nValue;
    else
        nYear = nValue;
    // impossible dates and dates past the latest are refused, with a word why
    if (!IsValidDate(nYear, nMonth, nDay) || SerialOf(nYear, nMonth, nDay) > m_nMaxDate) {
        char sz[96];
        // The order matters: DaysInMonth is asked only after the month is known to be 1 to 12 and
        // the year to be in range.
        if (nMonth < 1 || nMonth > 12) {
            snprintf(sz, sizeof(sz), "Einen Monat %02d gibt es nicht.", nMonth);
        } else if (nYear >= kFirstYear && nYear <= kLastYear && (nDay < 1 || nDay > DaysInMonth(nYear, nMonth))) {
            snprintf(sz, sizeof(sz), "Den %02d.%02d.%04ld gibt es nicht: der Monat hat %d Tage.", nDay, nMonth, nYear,
                     DaysInMonth(nYear, nMonth));
        } else {
            long nLastYear;
            int nLastMonth, nLastDay;
            DateOf(m_nMaxDate, &nLastYear, &nLastMonth, &nLastDay);
            snprintf(sz, sizeof(sz), "Das späteste Datum ist der %02d.%02d.%04ld.", nLastDay, nLastMonth, nLastYear);
        }
        Refuse(sz);
        return false;
    }
    SetByUser(SerialOf(nYear, nMonth, nDay), m_nTime);
    return m_hWnd != NULL;
}

void CQzDEdit::Refuse(const char* pszWhy)
{
    MessageBeep(MB_OK);
    if (m_hWnd == NULL)
        return;
    // The window and uId together name the tool, so HideHint must fill in the same pair. The V1
    // size is accepted by old and new common controls alike. With TTF_TRACK the balloon appears
    // only on TTM_TRACKACTIVATE, and TTF_ABSOLUTE puts it exactly at the point given.
    TTTOOLINFOA info = {};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    info.hwnd = m_hWnd;
    info.uId = 1;
    // The balloon is made at the first refusal and kept for later ones until WM_DESTROY. If it
    // cannot be made, the beep is all the user gets.
    if (m_hHint == NULL) {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        m_hHint = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, NULL, NULL, NULL);
        if (m_hHint == NULL)
            return;
        info.lpszText = (LPSTR) "";
        SendMessageA(m_hHint, TTM_ADDTOOLA, 0, (LPARAM)&info);
        // Setting a maximum width also lets the tooltip break long sentences into several lines.
        SendMessageA(m_hHint, TTM_SETMAXTIPWIDTH, 0, 320);
    }
    // The text from ApplyPart lies in a local buffer that ends with that call, so the tool is
    // given the member's copy.
    m_strHint = pszWhy;
    info.lpszText = (LPSTR)m_strHint.c_str();
    SendMessageA(m_hHint, TTM_UPDATETIPTEXTA, 0, (LPARAM)&info);
    RECT rect;
    GetWindowRect(m_hWnd, &rect);
    SendMessageA(m_hHint, TTM_TRACKPOSITION, 0, MAKELPARAM(rect.left + 12, rect.bottom - 4));
    SendMessageA(m_hHint, TTM_TRACKACTIVATE, TRUE, (LPARAM)&info);
    // Setting a timer with the same id restarts it, so a second refusal gets the full time again.
    SetTimer(m_hWnd, kHintTimer, kHintMilliseconds, NULL);
}

// Only hides the balloon; the tooltip window stays for the next refusal. The timer is stopped here
// because it would otherwise keep firing.
void CQzDEdit::HideHint()
{
    if (m_hHint == NULL || m_hWnd == NULL)
        return;
    KillTimer(m_hWnd, kHintTimer);
    TTTOOLINFOA info = {};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.hwnd = m_hWnd;
    info.uId = 1;
    SendMessageA(m_hHint, TTM_TRACKACTIVATE, FALSE, (LPARAM)&info);
}

// The values must already be checked. They are stored before Change is raised, so a handler that
// reads Date or Time gets the new one, and Fire comes last because the handler may put properties
// or end the window.
void CQzDEdit::SetByUser(long nDate, int nTime)
{
    bool bChanged = nDate != m_nDate || nTime != m_nTime;
    m_nDate = nDate;
    m_nTime = nTime;
    Invalidate();
    if (bChanged)
        Fire(QZ_DEDIT_EV_CHANGE);
}

void CQzDEdit::TypeDigit(int nDigit)
{
    // The first digit starts a new number, so typing replaces the old value of the part instead of
    // adding to it.
    m_nPending = (m_nTyped > 0 ? m_nPending * 10 : 0) + nDigit;
    m_nTyped++;
    Invalidate();
    // complete when the digits are all there or one more could not fit
    if (m_nTyped < PartDigits(m_nPart) && m_nPending * 10 <= PartMaximum(m_nPart))
        return;
    // Part and value are copied and the typing is ended before ApplyPart, whose Change handler may
    // put a property or move the focus. With m_nTyped still set, the WM_KILLFOCUS that follows
    // would apply the same digits again.
    int nPart = m_nPart;
    int nValue = m_nPending;
    m_nTyped = 0;
    // Day 2 waits, as 20 is within 31; a 6 then makes 26 and the caret goes on. Day 4 is complete
    // at once, as 40 is past 31. After a refusal the caret stays, so the part can be typed again;
    // the last part also keeps it.
    if (ApplyPart(nPart, nValue) && nPart + 1 < PartCount()) {
        MovePart(nPart + 1);
        // Must follow MovePart, which clears the flag.
        m_bMovedOn = true;
    }
    Invalidate();
}

void CQzDEdit::CommitTyping()
{
    // Without typed digits nothing is checked and no event is raised, so callers may commit at any
    // time.
    if (m_nTyped == 0)
        return;
    int nValue = m_nPending;
    // Cleared first, so that a commit caused by the Change handler, for instance through a loss of
    // focus, finds nothing left to apply.
    m_nTyped = 0;
    // a short year is not a year; one or two digits of the others are
    if (m_nMode == QZ_DEDIT_MODE_DATE && m_nPart == 2 && nValue < (int)kFirstYear) {
        Refuse("Bitte das Jahr vierstellig eingeben (ab 1900).");
        Invalidate();
        return;
    }
    ApplyPart(m_nPart, nValue);
    Invalidate();
}

// Callers pass the neighbouring index unchecked; here it is held within the parts, so Left on the
// first part and Right on the last stay put. Digits still pending are dropped, so callers that
// want them must commit first.
void CQzDEdit::MovePart(int nPart)
{
    if (m_hWnd == NULL)
        return;
    if (nPart < 0)
        nPart = 0;
    if (nPart >= PartCount())
        nPart = PartCount() - 1;
    m_nPart = nPart;
    m_nTyped = 0;
    m_bMovedOn = false;
    Invalidate();
}

void CQzDEdit::Step(int nDirection)
{
    m_nTyped = 0;
    m_bMovedOn = false;
    Invalidate();
    // The stored time is left alone here; it changes only if the host puts a new one in answer to
    // Spin.
    if (m_nMode == QZ_DEDIT_MODE_TIME) {
        // the host decides what a step of the time is
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = VT_I2;
        arg.iVal = (short)nDirection;
        Fire(QZ_DEDIT_EV_SPIN, &arg, 1);
        return;
    }
    // Whole days are stepped whichever part holds the caret, so one step up from 31.01.2027 gives
    // 01.02.2027. At either end of the range it beeps and does not wrap.
    long nDate = m_nDate + (nDirection == 0 ? 1 : -1);
    if (nDate < 0 || nDate > m_nMaxDate) {
        MessageBeep(MB_OK);
        return;
    }
    SetByUser(nDate, m_nTime);
}

void CQzDEdit::DropDown()
{
    // Committed first, so a host that reads Date in its DropDown handler gets what was just typed.
    // That commit can raise Change, hence the test before Fire.
    CommitTyping();
    if (m_hWnd != NULL)
        Fire(QZ_DEDIT_EV_DROPDOWN);
}

// ---- window ------------------------------------------------------------------------------------

RECT CQzDEdit::ButtonRect() const
{
    RECT rect;
    GetClientRect(m_hWnd, &rect);
    InflateRect(&rect, -2, -2);
    int cx = GetSystemMetrics(SM_CXVSCROLL);
    // The button is no wider than its height plus 2. In a client area of 100 by 20 the inset
    // height is 16 and the limit 18, so a scroll bar width of 17 stands and the button spans x 81
    // to 98.
    if (cx > rect.bottom - rect.top + 2)
        cx = rect.bottom - rect.top + 2;
    rect.left = rect.right - cx;
    return rect;
}

RECT CQzDEdit::SpinRect(int nDirection) const
{
    RECT rect = ButtonRect();
    // Laid out from the button leftwards: with a button 17 wide from x 81 the arrows are 17 * 3 /
    // 4 = 12 wide and span x 68 to 80.
    int cx = (rect.right - rect.left) * 3 / 4;
    rect.right = rect.left - 1;
    rect.left = rect.right - cx;
    // Both arrows share this line. PtInRect leaves out the bottom edge, so a click exactly on it
    // belongs to the down arrow alone.
    int yMiddle = (rect.top + rect.bottom) / 2;
    if (nDirection == 0)
        rect.bottom = yMiddle;
    else
        rect.top = yMiddle;
    return rect;
}

RECT CQzDEdit::TextRect() const
{
    RECT rect;
    GetClientRect(m_hWnd, &rect);
    InflateRect(&rect, -2, -2);
    rect.right = SpinRect(0).left - 1;
    return rect;
}

void CQzDEdit::Paint(HDC hdc)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    bool bEnabled = IsWindowEnabled(m_hWnd) != FALSE;
    bool bFocus = GetFocus() == m_hWnd;
    FillRect(hdc, &client, GetSysColorBrush(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE));
    DrawEdge(hdc, &client, EDGE_SUNKEN, BF_RECT);

    RECT text = TextRect();
    HGDIOBJ hOldFont = SelectObject(hdc, Font());
    SetBkMode(hdc, TRANSPARENT);
    TEXTMETRICA tm;
    GetTextMetricsA(hdc, &tm);
    int x = text.left + 2;
    int y = text.top + ((text.bottom - text.top) - tm.tmHeight) / 2;
    const char* pszSeparator = m_nMode == QZ_DEDIT_MODE_DATE ? "." : ":";
    for (int i = 0; i < PartCount(); i++) {
        std::string str = PartText(i);
        SIZE size;
        GetTextExtentPoint32A(hdc, str.c_str(), (int)str.size(), &size);
        RECT part = {x, y, x + size.cx, y + tm.tmHeight};
        // Kept for OnLButtonDown, which finds the clicked part from the rectangles of the last
        // painting.
        m_partRects[i] = part;
        bool bSelected = bFocus && bEnabled && i == m_nPart;
        if (bSelected)
            FillRect(hdc, &part, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(!bEnabled ? COLOR_GRAYTEXT : bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // Clipped to the text area, so a wide font cannot draw over the arrows.
        ExtTextOutA(hdc, x, y, ETO_CLIPPED, &text, str.c_str(), (UINT)str.size(), NULL);
        x += size.cx;
        if (i + 1 < PartCount()) {
            SetTextColor(hdc, GetSysColor(bEnabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            ExtTextOutA(hdc, x, y, ETO_CLIPPED, &text, pszSeparator, 1, NULL);
            GetTextExtentPoint32A(hdc, pszSeparator, 1, &size);
            x += size.cx;
        }
    }
    SelectObject(hdc, hOldFont);

    UINT uInactive = bEnabled ? 0 : DFCS_INACTIVE;
    RECT rect = SpinRect(0);
    DrawFrameControl(hdc, &rect, DFC_SCROLL, DFCS_SCROLLUP | uInactive | (m_nPressed == 0 ? DFCS_PUSHED : 0));
    rect = SpinRect(1);
    DrawFrameControl(hdc, &rect, DFC_SCROLL, DFCS_SCROLLDOWN | uInactive | (m_nPressed == 1 ? DFCS_PUSHED : 0));
    rect = ButtonRect();
    DrawFrameControl(hdc, &rect, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | uInactive | (m_nPressed == 2 ? DFCS_PUSHED : 0));
}

void CQzDEdit::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(m_hWnd, &client);
    // drawn off screen, then copied: no flicker while typing
    HDC hdcMem = CreateCompatibleDC(hdc);
    HBITMAP hBitmap = qz::CreateBufferBitmap(hdc, client.right, client.bottom);
    HGDIOBJ hOld = SelectObject(hdcMem, hBitmap);
    Paint(hdcMem);
    BitBlt(hdc, 0, 0, client.right, client.bottom, hdcMem, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
    // first.
    SelectObject(hdcMem, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hdcMem);
    EndPaint(m_hWnd, &ps);
}

void CQzDEdit::OnLButtonDown(LPARAM lParam)
{
    HideHint();
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    // Focus messages are handled before this returns, in this window and in the one losing the
    // focus, so the window may be gone afterwards.
    SetFocus(m_hWnd);
    if (m_hWnd == NULL)
        return;
    RECT up = SpinRect(0), down = SpinRect(1), button = ButtonRect();
    if (PtInRect(&button, pt)) {
        // UpdateWindow shows the pressed button at once. The state is reset before the event
        // because no capture is taken here, so the release may go to whatever the host opens.
        m_nPressed = 2;
        Invalidate();
        UpdateWindow(m_hWnd);
        m_nPressed = -1;
        Invalidate();
        DropDown();
    } else if (PtInRect(&up, pt) || PtInRect(&down, pt)) {
        m_nPressed = PtInRect(&up, pt) ? 0 : 1;
        // With the capture the release arrives here even outside the window and lets the arrow up
        // again. A press makes one step; holding the button does not repeat it.
        SetCapture(m_hWnd);
        CommitTyping();
        if (m_hWnd != NULL)
            Step(PtInRect(&up, pt) ? 0 : 1);
    } else {
        CommitTyping();
        for (int i = 0; i < PartCount() && m_hWnd != NULL; i++) {
            RECT part = m_partRects[i];
            part.top = 0;
            part.bottom = 0x7FFF;
            // Parts are tried from the left by their right edge alone, so a click on a separator
            // picks the part after it, and one beyond the text picks the last.
            if (pt.x < part.right || i + 1 == PartCount()) {
                MovePart(i);
                break;
            }
        }
    }
}

bool CQzDEdit::OnKeyDown(WPARAM wParam)
{
    switch (wParam) {
    case VK_F4:
        DropDown();
        return true;
    case VK_UP:
    case VK_DOWN:
        // Typed digits count before the step: 5 and then Up in a date field first sets day 5, then
        // goes to day 6.
        CommitTyping();
        if (m_hWnd != NULL)
            Step(wParam == VK_UP ? 0 : 1);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
        CommitTyping();
        MovePart(m_nPart + (wParam == VK_LEFT ? -1 : 1));
        return true;
    case VK_HOME:
    case VK_END:
        CommitTyping();
        MovePart(wParam == VK_HOME ? 0 : PartCount() - 1);
        return true;
    case VK_BACK:
    case VK_DELETE:
    case VK_ESCAPE:
        // Discards all pending digits, not just the last one. The stored value was never touched,
        // so it shows again.
        m_nTyped = 0;
        m_bMovedOn = false;
        Invalidate();
        return true;
    }
    return false;
}

LRESULT CQzDEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only cause flicker.
        return 1;
    case WM_TIMER:
        if (wParam == kHintTimer) {
            HideHint();
            return 0;
        }
        break;
    case WM_DESTROY:
        // Cleared after destroying, so a window made later for the same object gets its own
        // balloon at the next refusal.
        if (m_hHint != NULL) {
            KillTimer(m_hWnd, kHintTimer);
            DestroyWindow(m_hHint);
            m_hHint = NULL;
        }
        break;
    case WM_GETTEXTLENGTH:
        return (LRESULT)DisplayText().size();
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0)
            return 0;
        std::string str = DisplayText();
        // wParam counts the closing zero too: for "26.03.2027" a size of 6 gives "26.03", and the
        // full text needs 11.
        size_t n = str.size() < wParam - 1 ? str.size() : wParam - 1;
        memcpy((char*)lParam, str.data(), n);
        ((char*)lParam)[n] = '\0';
        return (LRESULT)n;
    }
    case WM_SETTEXT:
        return FALSE; // the value is set through its properties
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move between its controls. Tab and
        // Enter are not asked for and stay with the dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Leaving the field accepts a half-typed part, so Change or a refusal can come at this
        // point.
        if (message == WM_KILLFOCUS)
            CommitTyping();
        m_bMovedOn = false;
        Invalidate();
        return 0;
    case WM_ENABLE:
        // Digits pending when the field is enabled or disabled are dropped, not applied.
        m_nTyped = 0;
        m_bMovedOn = false;
        m_nPressed = -1;
        Invalidate();
        return 0;
    case WM_SIZE:
        Invalidate();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnLButtonDown(lParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (m_nPressed >= 0) {
            m_nPressed = -1;
            Invalidate();
        }
        // ReleaseCapture sends WM_CAPTURECHANGED back into this procedure; m_nPressed is already
        // -1 then, so nothing is done twice.
        if (message == WM_LBUTTONUP && GetCapture() == m_hWnd)
            ReleaseCapture();
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 is set when Alt is down; this message also comes without Alt when no window has
        // the focus.
        if (wParam == VK_DOWN && (lParam & (1 << 29))) {
            DropDown();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (OnKeyDown(wParam))
            return 0;
        break;
    case WM_CHAR: {
        // Hidden before the character is handled, so a refusal that this very character causes
        // stays visible.
        HideHint();
        // The flag holds for the next character only, whatever that is, so it is copied and
        // cleared before TypeDigit can set it anew.
        const bool bMovedOn = m_bMovedOn;
        m_bMovedOn = false;
        if (wParam >= '0' && wParam <= '9') {
            TypeDigit((int)(wParam - '0'));
        } else if ((wParam == '.' || wParam == ':' || wParam == ',' || wParam == ' ') && !bMovedOn) {
            // (right after the caret went on by itself the separator is that move)
            int nPart = m_nPart;
            // In "2.3.2027" the day 2 is still waiting, so the first separator commits it and
            // moves on. In "26.3.2027" the caret has already moved when the separator comes, and
            // the separator is swallowed.
            CommitTyping();
            MovePart(nPart + 1);
        }
        return 0;
    }
    }
    return CQzControl::WindowProc(message, wParam, lParam);
}
