/*
 * Turns typed C++ calls into dispatch calls on the grid control and keeps no state of its own, so
 * what is read back comes from the control. Create must succeed before anything else, because
 * InvokeHelper does nothing while the window has no control site. Entries are filled in by
 * AddItem, whose result is the item number that the item setters take as their first argument. In
 * the other direction HitTest or GetSelectedItem gives an item number, and GetItemKey leads from
 * it to the key the caller supplied.
 */
#include "CMultiDay.h"

#include "qzcontrols.h"

// Lets the framework create the wrapper from its run-time class, which needs a constructor without
// arguments.
IMPLEMENT_DYNCREATE(CMultiDay, CWnd)

const CLSID& CMultiDay::GetClsid() { return CLSID_QzMultiDay; }

// The class name and the create context are left unnamed because they are not used: the class id
// decides which control is made. FALSE means that there is no control, and later puts would then
// have no effect.
BOOL CMultiDay::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext*)
{
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CMultiDay::SetTimeUnits(long nUnits)
{
    // The VTS string tells InvokeHelper the type of each argument after it, in order. The compiler
    // does not check the two against each other, so a changed parameter type needs its VTS code
    // changed too.
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_MDAY_TIMEUNITS, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nUnits);
}

void CMultiDay::SetDayStartMinute(short nMinute)
{
    // A short travels through the variable argument list as an int; VTS_I2 takes this into account
    // and packs it as a 16-bit value.
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_DAYSTARTMINUTE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nMinute);
}

void CMultiDay::SetDayEndMinute(short nMinute)
{
    // Start and end go out in separate calls and are not compared here. A full day of 1440 minutes
    // fits a short easily.
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_DAYENDMINUTE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nMinute);
}

void CMultiDay::SetWorkDayStart(short nMinute)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_WORKDAYSTART, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nMinute);
}

void CMultiDay::SetWorkDayEnd(short nMinute)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_WORKDAYEND, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nMinute);
}

void CMultiDay::SetWorkTimeColor(long nColor)
{
    // The colour is passed on as a 32-bit number, without conversion.
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_MDAY_WORKTIMECOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nColor);
}

void CMultiDay::SetBackColor(long nColor)
{
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_MDAY_BACKCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nColor);
}

void CMultiDay::SetOption24(short nValue)
{
    // No range check happens here; refusing a value is up to the control, which then answers with
    // an exception.
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_OPTION24, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

void CMultiDay::SetTopMinute(short nMinute)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_TOPMINUTE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nMinute);
}

void CMultiDay::SetDayCount(short nDays)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_DAYCOUNT, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDays);
}

long CMultiDay::GetStartDate()
{
    // The zero is what the caller gets when no control exists. The variable must be a long,
    // because VT_I4 makes InvokeHelper store 32 bits through the pointer.
    long result = 0;
    InvokeHelper(QZ_MDAY_STARTDATE, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
    return result;
}

void CMultiDay::SetStartDate(long nDay)
{
    // The whole date goes in one call. With SetStartDay, SetStartMonth and SetStartYear it takes
    // three, and an exception in the second leaves the first already carried out.
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_MDAY_STARTDATE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay);
}

void CMultiDay::SetStartDay(short nDay)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_STARTDAY, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay);
}

void CMultiDay::SetStartMonth(short nMonth)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_STARTMONTH, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nMonth);
}

void CMultiDay::SetStartYear(short nYear)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_STARTYEAR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nYear);
}

void CMultiDay::SetDayNames(LPCTSTR lpszNames)
{
    // InvokeHelper makes a BSTR from the text and frees it after the call, so the caller keeps its
    // own string. The list goes over as one string; nothing is split or counted here.
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(QZ_MDAY_DAYNAMES, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, lpszNames);
}

void CMultiDay::SetMonthNames(LPCTSTR lpszNames)
{
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(QZ_MDAY_MONTHNAMES, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, lpszNames);
}

void CMultiDay::SetHeaderFormat(LPCTSTR lpszFormat)
{
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(QZ_MDAY_HEADERFORMAT, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, lpszFormat);
}

short CMultiDay::GetSelectedItem()
{
    short result = 0;
    InvokeHelper(QZ_MDAY_SELECTEDITEM, DISPATCH_PROPERTYGET, VT_I2, &result, NULL);
    return result;
}

void CMultiDay::SetSelectedItem(short nItem)
{
    // Uses the same dispatch id as GetSelectedItem; the PROPERTYPUT flag alone makes it a write.
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_SELECTEDITEM, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem);
}

void CMultiDay::SetWeekCaption(LPCTSTR lpszCaption)
{
    static const BYTE params[] = VTS_BSTR;
    InvokeHelper(QZ_MDAY_WEEKCAPTION, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, lpszCaption);
}

void CMultiDay::SetOption91(BOOL bValue)
{
    // VTS_BOOL turns a nonzero BOOL into the automation value -1 and zero into 0, so a caller may
    // pass any nonzero number for true.
    static const BYTE params[] = VTS_BOOL;
    InvokeHelper(QZ_MDAY_OPTION91, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, bValue);
}

void CMultiDay::SetOption96(BOOL bValue)
{
    static const BYTE params[] = VTS_BOOL;
    InvokeHelper(QZ_MDAY_OPTION96, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, bValue);
}

void CMultiDay::SetOption128(short nValue)
{
    static const BYTE params[] = VTS_I2;
    InvokeHelper(QZ_MDAY_OPTION128, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nValue);
}

void CMultiDay::ClearItems()
{
    // NULL stands for an empty argument list and VT_EMPTY for no result, so no type string is
    // needed.
    InvokeHelper(QZ_MDAY_CLEARITEMS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

short CMultiDay::AddItem(short nStart, short nEnd, long nDay, LPCTSTR lpszText, LPCTSTR lpszKey)
{
    // Five codes for five arguments, in the order of the call. nStart and nEnd are both shorts
    // next to each other, so neither the compiler nor the type string notices when they are
    // swapped.
    static const BYTE params[] = VTS_I2 VTS_I2 VTS_I4 VTS_BSTR VTS_BSTR;
    short result = 0;
    InvokeHelper(QZ_MDAY_ADDITEM, DISPATCH_METHOD, VT_I2, &result, params, nStart, nEnd, nDay, lpszText, lpszKey);
    return result;
}

long CMultiDay::GetColumnDate(short nColumn)
{
    static const BYTE params[] = VTS_I2;
    long result = 0;
    // A method with an argument rather than an indexed property, hence DISPATCH_METHOD although it
    // only fetches a value.
    InvokeHelper(QZ_MDAY_GETCOLUMNDATE, DISPATCH_METHOD, VT_I4, &result, params, nColumn);
    return result;
}

short CMultiDay::AddImage(LPDISPATCH pPicture)
{
    // InvokeHelper passes the pointer without adding a reference and does not release it; the
    // caller's own reference stays the caller's to release.
    static const BYTE params[] = VTS_DISPATCH;
    short result = 0;
    InvokeHelper(QZ_MDAY_ADDIMAGE, DISPATCH_METHOD, VT_I2, &result, params, pPicture);
    return result;
}

short CMultiDay::HitTest(short x, short y)
{
    // Coordinates are 16-bit: an int of 40000 converted for this call would arrive as -25536.
    static const BYTE params[] = VTS_I2 VTS_I2;
    short result = 0;
    InvokeHelper(QZ_MDAY_HITTEST, DISPATCH_METHOD, VT_I2, &result, params, x, y);
    return result;
}

void CMultiDay::SetItemBackColor(short nItem, long nColor)
{
    // In a property put the last argument is the new value and those before it are indexes, so the
    // item must stay in front of the colour.
    static const BYTE params[] = VTS_I2 VTS_I4;
    InvokeHelper(QZ_MDAY_ITEMBACKCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, nColor);
}

void CMultiDay::SetItemTextColor(short nItem, long nColor)
{
    static const BYTE params[] = VTS_I2 VTS_I4;
    InvokeHelper(QZ_MDAY_ITEMTEXTCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, nColor);
}

void CMultiDay::SetItemStart(short nItem, short nMinute)
{
    // Start and end are separate puts. Moving an item from 540-600 to 660-720 with the start first
    // means that the control is given a start of 660 while the end last put is still 600.
    static const BYTE params[] = VTS_I2 VTS_I2;
    InvokeHelper(QZ_MDAY_ITEMSTART, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, nMinute);
}

void CMultiDay::SetItemEnd(short nItem, short nMinute)
{
    static const BYTE params[] = VTS_I2 VTS_I2;
    InvokeHelper(QZ_MDAY_ITEMEND, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, nMinute);
}

void CMultiDay::SetItemColor(short nItem, long nColor)
{
    static const BYTE params[] = VTS_I2 VTS_I4;
    InvokeHelper(QZ_MDAY_ITEMCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, nColor);
}

void CMultiDay::SetItemHasLocation(short nItem, BOOL bValue)
{
    // Sends only the flag; the text goes separately through SetItemLocation, and neither call
    // makes the other.
    static const BYTE params[] = VTS_I2 VTS_BOOL;
    InvokeHelper(QZ_MDAY_ITEMHASLOCATION, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, bValue);
}

void CMultiDay::SetItemPrivate(short nItem, BOOL bValue)
{
    static const BYTE params[] = VTS_I2 VTS_BOOL;
    InvokeHelper(QZ_MDAY_ITEMPRIVATE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, bValue);
}

void CMultiDay::SetItemReminder(short nItem, BOOL bValue)
{
    static const BYTE params[] = VTS_I2 VTS_BOOL;
    InvokeHelper(QZ_MDAY_ITEMREMINDER, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, bValue);
}

void CMultiDay::SetItemLocation(short nItem, LPCTSTR lpszLocation)
{
    static const BYTE params[] = VTS_I2 VTS_BSTR;
    InvokeHelper(QZ_MDAY_ITEMLOCATION, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, lpszLocation);
}

void CMultiDay::SetItemOption188(short nItem, BOOL bValue)
{
    static const BYTE params[] = VTS_I2 VTS_BOOL;
    InvokeHelper(QZ_MDAY_ITEMOPTION188, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, bValue);
}

void CMultiDay::SetItemOption189(short nItem, BOOL bValue)
{
    static const BYTE params[] = VTS_I2 VTS_BOOL;
    InvokeHelper(QZ_MDAY_ITEMOPTION189, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, bValue);
}

CString CMultiDay::GetItemKey(short nItem)
{
    static const BYTE params[] = VTS_I2;
    // For VT_BSTR the result pointer must be a CString: InvokeHelper copies the text into it and
    // frees the BSTR. It stays empty when there is no control.
    CString result;
    InvokeHelper(QZ_MDAY_ITEMKEY, DISPATCH_PROPERTYGET, VT_BSTR, &result, params, nItem);
    return result;
}

long CMultiDay::GetItemDate(short nItem)
{
    // A property read can carry an index too; here params describes the item number, not the
    // result.
    static const BYTE params[] = VTS_I2;
    long result = 0;
    InvokeHelper(QZ_MDAY_ITEMDATE, DISPATCH_PROPERTYGET, VT_I4, &result, params, nItem);
    return result;
}

void CMultiDay::SetItemDate(short nItem, long nDay)
{
    // The item is a short but the day serial a long: a serial such as 45000 would not fit VTS_I2.
    static const BYTE params[] = VTS_I2 VTS_I4;
    InvokeHelper(QZ_MDAY_ITEMDATE, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, nDay);
}

void CMultiDay::SetItemOption196(short nItem, BOOL bValue)
{
    static const BYTE params[] = VTS_I2 VTS_BOOL;
    InvokeHelper(QZ_MDAY_ITEMOPTION196, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, bValue);
}

void CMultiDay::SetItemSeries(short nItem, short nValue)
{
    static const BYTE params[] = VTS_I2 VTS_I2;
    InvokeHelper(QZ_MDAY_ITEMSERIES, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, nValue);
}

BOOL CMultiDay::IsItemAllDay(short nItem)
{
    static const BYTE params[] = VTS_I2;
    // With VT_BOOL InvokeHelper stores a full BOOL, not the 16-bit automation type, so this
    // variable must not become a VARIANT_BOOL.
    BOOL result = 0;
    InvokeHelper(QZ_MDAY_ITEMALLDAY, DISPATCH_PROPERTYGET, VT_BOOL, &result, params, nItem);
    return result;
}

void CMultiDay::SetItemAllDay(short nItem, BOOL bValue)
{
    static const BYTE params[] = VTS_I2 VTS_BOOL;
    InvokeHelper(QZ_MDAY_ITEMALLDAY, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nItem, bValue);
}

void CMultiDay::SetHolidayColor(long nColor)
{
    static const BYTE params[] = VTS_I4;
    InvokeHelper(QZ_MDAY_HOLIDAYCOLOR, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nColor);
}

CString CMultiDay::GetDayHoliday(long nDay)
{
    // The index is a day serial, not an item number, so it is 32 bits wide.
    static const BYTE params[] = VTS_I4;
    CString result;
    InvokeHelper(QZ_MDAY_DAYHOLIDAY, DISPATCH_PROPERTYGET, VT_BSTR, &result, params, nDay);
    return result;
}

void CMultiDay::SetDayHoliday(long nDay, LPCTSTR lpszName)
{
    // The day comes first as the index, the name last as the value.
    static const BYTE params[] = VTS_I4 VTS_BSTR;
    InvokeHelper(QZ_MDAY_DAYHOLIDAY, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, params, nDay, lpszName);
}

// Takes no day; to change the name of a single day, use SetDayHoliday.
void CMultiDay::ClearHolidays() { InvokeHelper(QZ_MDAY_CLEARHOLIDAYS, DISPATCH_METHOD, VT_EMPTY, NULL, NULL); }
