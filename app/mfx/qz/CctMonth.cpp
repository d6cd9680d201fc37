/*
 * Forwards each get, put and method call to a hosted ActiveX control through MFC's InvokeHelper,
 * so the object keeps no calendar state of its own. Create hosts the control and has to succeed
 * before the other members are used. From then on a call names a dispatch id, the kind of access,
 * the result type and a byte string of argument types. Puts and plain methods pass VT_EMPTY with
 * NULL, as they expect no result.
 */
#include "CctMonth.h"

#include "qzcontrols.h"

// Lets MFC build the object from its runtime class. That makes only the C++ object; the control
// itself comes from Create.
IMPLEMENT_DYNCREATE(CctMonth, CWnd)

const CLSID& CctMonth::GetClsid() { return CLSID_QzMonth; }

BOOL CctMonth::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                      CCreateContext*)
{
    // The class name and the create context are dropped, since the class id alone decides what is
    // created. FALSE means that no control is hosted.
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

// Mind the crossed numbering: this one reads the B colour and GetOption2 the A colour.
long CctMonth::GetOption1()
{
    // Starts at 0 so that a call which stores nothing still returns a defined value.
    long result = 0;
    InvokeHelper(QZ_MONTH_MARKCOLORB, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
    return result;
}

long CctMonth::GetOption2()
{
    long result = 0;
    InvokeHelper(QZ_MONTH_MARKCOLORA, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
    return result;
}

long CctMonth::GetDate()
{
    long result = 0;
    InvokeHelper(QZ_MONTH_DATE, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
    return result;
}

void CctMonth::SetDate(long nDay)
{
    // InvokeHelper is variadic and learns the argument types only from this string, so it must
    // match the arguments passed in count, order and type.
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_MONTH_DATE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay);
}

short CctMonth::GetDay()
{
    short result = 0;
    // The VT code must fit the variable: VT_I2 stores a short, while VT_I4 here would write four
    // bytes into two.
    InvokeHelper(QZ_MONTH_DAY, DISPATCH_PROPERTYGET, VT_I2, &result, NULL);
    return result;
}

short CctMonth::GetMonth()
{
    short result = 0;
    InvokeHelper(QZ_MONTH_MONTH, DISPATCH_PROPERTYGET, VT_I2, &result, NULL);
    return result;
}

void CctMonth::SetMonth(short nMonth)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MONTH_MONTH, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nMonth);
}

short CctMonth::GetYear()
{
    short result = 0;
    InvokeHelper(QZ_MONTH_YEAR, DISPATCH_PROPERTYGET, VT_I2, &result, NULL);
    return result;
}

void CctMonth::SetYear(short nYear)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MONTH_YEAR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nYear);
}

void CctMonth::SetDayNames(LPCTSTR lpszNames)
{
    // With VTS_BSTR, MFC makes a BSTR from the text for the call and frees it afterwards; the
    // caller keeps its own string.
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(QZ_MONTH_DAYNAMES, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, lpszNames);
}

void CctMonth::SetMonthNames(LPCTSTR lpszNames)
{
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(QZ_MONTH_MONTHNAMES, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, lpszNames);
}

long CctMonth::GetCaptionColor()
{
    long result = 0;
    InvokeHelper(QZ_MONTH_CAPTIONCOLOR, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
    return result;
}

void CctMonth::SetCaptionColor(long nColor)
{
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_MONTH_CAPTIONCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nColor);
}

void CctMonth::SetBackColor(long nColor)
{
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_MONTH_BACKCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nColor);
}

void CctMonth::SetOption55(BOOL bValue)
{
    // VTS_BOOL takes a BOOL and sends a VARIANT_BOOL, so any nonzero value, such as 1 or 2,
    // arrives as -1.
    static const BYTE params[] = VTS_BOOL;
    InvokeHelper(QZ_MONTH_OPTION55, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, bValue);
}

void CctMonth::SetShowWeekNumbers(BOOL bShow)
{
    static const BYTE params[] = VTS_BOOL;
    InvokeHelper(QZ_MONTH_SHOWWEEKNUMBERS, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, bShow);
}

void CctMonth::SetOption67(short nValue)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MONTH_OPTION67, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

void CctMonth::SetOption89(short nValue)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MONTH_OPTION89, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

short CctMonth::GetOption90()
{
    short result = 0;
    InvokeHelper(QZ_MONTH_OPTION90, DISPATCH_PROPERTYGET, VT_I2, &result, NULL);
    return result;
}

void CctMonth::SetCellWidth(short nWidth)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MONTH_CELLWIDTH, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nWidth);
}

short CctMonth::GetCellMargin()
{
    short result = 0;
    InvokeHelper(QZ_MONTH_CELLMARGIN, DISPATCH_PROPERTYGET, VT_I2, &result, NULL);
    return result;
}

short CctMonth::GetOption93()
{
    short result = 0;
    InvokeHelper(QZ_MONTH_OPTION93, DISPATCH_PROPERTYGET, VT_I2, &result, NULL);
    return result;
}

void CctMonth::SetOption93(short nValue)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MONTH_OPTION93, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

short CctMonth::GetRowSpacing()
{
    short result = 0;
    InvokeHelper(QZ_MONTH_ROWSPACING, DISPATCH_PROPERTYGET, VT_I2, &result, NULL);
    return result;
}

void CctMonth::SetRowSpacing(short nSpacing)
{
    static const BYTE params[] = VTS_I2;
    // The lower limit is not checked here; a smaller value goes to the control as given.
    InvokeHelper(QZ_MONTH_ROWSPACING, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nSpacing);
}

void CctMonth::SetOption95(long nValue)
{
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_MONTH_OPTION95, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

void CctMonth::SelectToday()
{
    // A method without arguments needs no type string, hence the NULL in its place.
    InvokeHelper(QZ_MONTH_SELECTTODAY, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CctMonth::ClearDayMarks()
{
    InvokeHelper(QZ_MONTH_CLEARDAYMARKS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

// The day is a short here, unlike the long serial of SetDate: a serial of 40000 would be cut to
// -25536 before the call.
short CctMonth::AddDayMark(short nDay, long nColor)
{
    // Adjacent literals join into one string, an entry per argument: first the day, then the
    // colour.
    static const BYTE params[] = VTS_I2 VTS_I4;
    short result = 0;
    InvokeHelper(QZ_MONTH_ADDDAYMARK, DISPATCH_METHOD, VT_I2, &result, params, nDay, nColor);
    return result;
}

void CctMonth::SetDaySelected(short nDay, BOOL bSelected)
{
    static const BYTE params[] = VTS_I2 VTS_BOOL;
    // For a property put, MFC marks the last argument as the new value, so the day has to come
    // before it as the index.
    InvokeHelper(QZ_MONTH_DAYSELECTED, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, bSelected);
}

void CctMonth::SetDayBackColor(short nDay, long nColor)
{
    static const BYTE params[] = VTS_I2 VTS_I4;
    InvokeHelper(QZ_MONTH_DAYBACKCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, nColor);
}

void CctMonth::SetDayTextColor(short nDay, long nColor)
{
    static const BYTE params[] = VTS_I2 VTS_I4;
    InvokeHelper(QZ_MONTH_DAYTEXTCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, nColor);
}

void CctMonth::SetHolidayColor(long nColor)
{
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_MONTH_HOLIDAYCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nColor);
}

BOOL CctMonth::GetDayHoliday(short nDay)
{
    static const BYTE params[] = VTS_I2;
    BOOL result = FALSE;
    // A get can take an index too, passed after the type string. For VT_BOOL, MFC writes a full
    // BOOL and turns the control's -1 into TRUE, so the result must be a BOOL and not a
    // VARIANT_BOOL.
    InvokeHelper(QZ_MONTH_DAYHOLIDAY, DISPATCH_PROPERTYGET, VT_BOOL, &result, params, nDay);
    return result;
}

void CctMonth::SetDayHoliday(short nDay, BOOL bHoliday)
{
    static const BYTE params[] = VTS_I2 VTS_BOOL;
    // Uses the same id as the getter; only the access flag and the added value differ.
    InvokeHelper(QZ_MONTH_DAYHOLIDAY, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, bHoliday);
}
