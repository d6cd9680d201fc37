/*
 * Passes settings, a range of days and markings for single days to the calendar control through
 * its dispatch interface. Nothing is cached, so the getters ask the control again each time.
 * Create comes first, since InvokeHelper returns without a call while there is no control site.
 * Day members take a day serial as the index, followed by the image, colour or text for that day.
 */
#include "CctCalendar.h"

#include "qzcontrols.h"

IMPLEMENT_DYNCREATE(CctCalendar, CWnd)

const CLSID& CctCalendar::GetClsid() { return CLSID_QzCalendar; }

// The two unnamed parameters only satisfy the signature of CWnd::Create; the class id selects the
// control. On FALSE the setters have nothing to talk to.
BOOL CctCalendar::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                         CCreateContext*)
{
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CctCalendar::SetMonthNames(LPCTSTR lpszNames)
{
    // The names travel as a single string. InvokeHelper builds a temporary BSTR from it and frees
    // that after the call.
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(QZ_CALEND_MONTHNAMES, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, lpszNames);
}

void CctCalendar::SetDayNames(LPCTSTR lpszNames)
{
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(QZ_CALEND_DAYNAMES, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, lpszNames);
}

long CctCalendar::GetLastDay()
{
    // Stays 0 if there is no control, so a 0 does not prove that the control answered.
    long result = 0;
    InvokeHelper(QZ_CALEND_LASTDAY, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
    return result;
}

void CctCalendar::SetLastDay(long nDay)
{
    // First and last day are put one at a time, and their order is not checked here. Moving a
    // range from 100-130 to 200-230 with the first day first gives the control a first day of 200
    // while the last one put is still 130.
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_CALEND_LASTDAY, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay);
}

long CctCalendar::GetFirstDay()
{
    long result = 0;
    InvokeHelper(QZ_CALEND_FIRSTDAY, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
    return result;
}

void CctCalendar::SetFirstDay(long nDay)
{
    // Reads and writes share one dispatch id; the flag tells them apart.
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_CALEND_FIRSTDAY, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay);
}

void CctCalendar::SetCurrentDay(long nDay)
{
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_CALEND_CURRENTDAY, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay);
}

void CctCalendar::SetOption47(BOOL bValue)
{
    // Any nonzero value reaches the control as the automation true, -1.
    static const BYTE params[] = VTS_BOOL;
    InvokeHelper(QZ_CALEND_OPTION47, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, bValue);
}

void CctCalendar::SetOption51(short nValue)
{
    // The value goes on unchecked; an int argument is cut to 16 bits before it gets here.
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_CALEND_OPTION51, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

void CctCalendar::SetOption52(short nValue)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_CALEND_OPTION52, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

void CctCalendar::SetOption53(short nValue)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_CALEND_OPTION53, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

void CctCalendar::SetOption54(short nValue)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_CALEND_OPTION54, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

void CctCalendar::SetOption55(BOOL bValue)
{
    // Unlike its neighbours this option is a BOOL, so it needs VTS_BOOL; with VTS_I2 a TRUE would
    // arrive as the number 1.
    static const BYTE params[] = VTS_BOOL;
    InvokeHelper(QZ_CALEND_OPTION55, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, bValue);
}

void CctCalendar::SetOption58(short nValue)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_CALEND_OPTION58, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

void CctCalendar::SetOption59(short nValue)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_CALEND_OPTION59, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

void CctCalendar::SetOption60(short nValue)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_CALEND_OPTION60, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

void CctCalendar::SetMonth(short nMonth)
{
    // Month and year are two calls. Going from month 12 to month 1 of the next year with the month
    // first gives the control month 1 while the year last put is still the old one.
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_CALEND_MONTH, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nMonth);
}

void CctCalendar::SetYear(short nYear)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_CALEND_YEAR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nYear);
}

void CctCalendar::ClearDays()
{
    // No arguments and no result, hence NULL for both the type string and the result pointer.
    InvokeHelper(QZ_CALEND_CLEARDAYS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

short CctCalendar::AddImage(LPDISPATCH pPicture)
{
    // The picture is lent for the call: InvokeHelper neither adds nor releases a reference, so the
    // caller still has to release its own.
    static const BYTE params[] = VTS_DISPATCH;
    short result = 0;
    InvokeHelper(QZ_CALEND_ADDIMAGE, DISPATCH_METHOD, VT_I2, &result, params, pPicture);
    return result;
}

BOOL CctCalendar::SelectDay(long nDay, BOOL bValue)
{
    static const BYTE params[] = VTS_I4 VTS_BOOL;
    // The BOOL crosses in both directions: bValue is turned into an automation Boolean, and the
    // answer is turned back into a full BOOL. FALSE is also the result without a control.
    BOOL result = 0;
    InvokeHelper(QZ_CALEND_SELECTDAY, DISPATCH_METHOD, VT_BOOL, &result, params, nDay, bValue);
    return result;
}

void CctCalendar::SetDayImage(long nDay, short nPicture)
{
    // Day serials need 32 bits, the image number only 16; the codes must keep this order.
    static const BYTE params[] = VTS_I4 VTS_I2;
    InvokeHelper(QZ_CALEND_DAYIMAGE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, nPicture);
}

void CctCalendar::SetDayLineColor1(long nDay, long nColor)
{
    // Both arguments are longs, so swapping day and colour would compile and go out unnoticed. The
    // three colour setters differ only in the dispatch id.
    static const BYTE params[] = VTS_I4 VTS_I4;
    InvokeHelper(QZ_CALEND_DAYLINECOLOR1, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, nColor);
}

void CctCalendar::SetDayLineColor2(long nDay, long nColor)
{
    static const BYTE params[] = VTS_I4 VTS_I4;
    InvokeHelper(QZ_CALEND_DAYLINECOLOR2, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, nColor);
}

void CctCalendar::SetDayLineColor3(long nDay, long nColor)
{
    static const BYTE params[] = VTS_I4 VTS_I4;
    InvokeHelper(QZ_CALEND_DAYLINECOLOR3, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, nColor);
}

void CctCalendar::SetDayLineText1(long nDay, LPCTSTR lpszText)
{
    // Text and colour of a line have separate ids, so setting one does not send the other.
    static const BYTE params[] = VTS_I4 VTS_BSTR;
    InvokeHelper(QZ_CALEND_DAYLINETEXT1, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, lpszText);
}

void CctCalendar::SetDayLineText2(long nDay, LPCTSTR lpszText)
{
    static const BYTE params[] = VTS_I4 VTS_BSTR;
    InvokeHelper(QZ_CALEND_DAYLINETEXT2, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, lpszText);
}

void CctCalendar::SetDayLineText3(long nDay, LPCTSTR lpszText)
{
    // The index stays in front: a property put treats the last argument as the new value.
    static const BYTE params[] = VTS_I4 VTS_BSTR;
    InvokeHelper(QZ_CALEND_DAYLINETEXT3, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, lpszText);
}

void CctCalendar::SetHolidayColor(long nColor)
{
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_CALEND_HOLIDAYCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nColor);
}

CString CctCalendar::GetDayHoliday(long nDay)
{
    static const BYTE params[] = VTS_I4;
    // Receives the text of the returned BSTR, which InvokeHelper frees; empty if there is no
    // control.
    CString result;
    InvokeHelper(QZ_CALEND_DAYHOLIDAY, DISPATCH_PROPERTYGET, VT_BSTR, &result, params, nDay);
    return result;
}

void CctCalendar::SetDayHoliday(long nDay, LPCTSTR lpszName)
{
    // Sends one day per call, so a list of holidays needs a loop in the caller, and an exception
    // there leaves the earlier days already sent.
    static const BYTE params[] = VTS_I4 VTS_BSTR;
    InvokeHelper(QZ_CALEND_DAYHOLIDAY, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, lpszName);
}
