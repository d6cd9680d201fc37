/*
 * Shows one day, or a run of days from a Monday, as columns of a grid control and turns the grid's
 * events into calls on the data controller. Reload fills the grid from scratch; each item carries
 * its record id as key, and the handlers go from item number to key to record. Item numbers hold
 * only until the next Reload, so the key is fetched before anything that may reload. The mode must
 * be set before anything is shown. Dialogs and waiting messages can destroy the view, which is why
 * some handlers hold a copy of m_pAlive.
 */
#include "CViewDays.h"

#include "CViewDayTip.h"

#include <olectl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "CAppSettings.h"
#include "CBalloonTip.h"
#include "CDataApplication.h"
#include "CDataAppointment.h"
#include "CDataController.h"
#include "CDataDocument.h"
#include "CDateValue.h"
#include "CMfxWaitCursor.h"
#include "CTerminTable.h"
#include "MfxMessageBox.h"
#include "MfxStartMarks.h"
#include "CStatusProgress.h"
#include "CTerminRecordBuffer.h"
#include "DataStrings.h"
#include "DialogsResource.h"
#include "ViewHolidays.h"
#include "ViewPeriodKeys.h"
#include "ViewsResource.h"
#include "qzcontrols.h"

IMPLEMENT_DYNCREATE(CViewDays, CFormView)

CViewDays::Timings CViewDays::s_timings;
// As long as this is NULL, Reload does not report the entry counts.
void (*CViewDays::s_pfnShowEntryCounts)(int, int) = NULL;

namespace {

// 23:59 as a minute of the day, 23 * 60 + 59.
const int kLastMinute = 1439;
const int kMonday = 2; // COleDateTime numbers the days from Sunday = 1

CString ResourceString(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}

// Brings a minute into the day before it is narrowed to the short the grid takes: -1 becomes 0 and
// 1440 becomes 1439.
short ClampMinute(int nMinute) { return (short)std::clamp(nMinute, 0, kLastMinute); }

// The schedule table holds a row with the record id.
BOOL RowExists(CDataController& controller, const CString& strRecordId)
{
    CTerminTable* pTable = controller.GetAppointmentTable();
    if (pTable == NULL)
        return FALSE;
    controller.EnterBusy();
    // LeaveBusy runs from a destructor so that the busy state also ends when the search throws.
    struct Leave {
        CDataController& c;
        ~Leave() { c.LeaveBusy(); }
    } leave{controller};
    return pTable->FindRecordById(strRecordId) > 0;
}

} // namespace

// Delete, edit, go-to and print share one update handler because they need nothing but a selected
// item. Delegating has its own, as it also depends on a right.
BEGIN_MESSAGE_MAP(CViewDays, CFormView)
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_COMMAND(ID_VIEWS_DELETE_ENTRY, OnDeleteEntry)
ON_COMMAND(ID_VIEWS_EDIT_ENTRY, OnEditEntry)
ON_COMMAND(ID_VIEWS_GOTO_RECORD, OnGoToRecord)
ON_UPDATE_COMMAND_UI(ID_VIEWS_DELETE_ENTRY, OnUpdateNeedsItem)
ON_UPDATE_COMMAND_UI(ID_VIEWS_EDIT_ENTRY, OnUpdateNeedsItem)
ON_UPDATE_COMMAND_UI(ID_VIEWS_GOTO_RECORD, OnUpdateNeedsItem)
ON_COMMAND(ID_VIEWS_DELEGATE_ENTRY, OnDelegateEntry)
ON_UPDATE_COMMAND_UI(ID_VIEWS_DELEGATE_ENTRY, OnUpdateDelegateEntry)
ON_COMMAND(ID_VIEWS_PRINT_CARD, OnPrintCard)
ON_UPDATE_COMMAND_UI(ID_VIEWS_PRINT_CARD, OnUpdateNeedsItem)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CViewDays, CFormView)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_EV_DBLCLICK, OnGridDblClick, VTS_NONE)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_MDAY_EV_ITEMOPEN, OnGridItemOpen, VTS_I2)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_MDAY_EV_RANGESELECTED, OnGridRangeSelected, VTS_I2 VTS_I2 VTS_I2)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_MDAY_EV_ITEMCHANGED, OnGridItemChanged, VTS_I2 VTS_BSTR VTS_I2 VTS_I2 VTS_I2)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_MDAY_EV_ITEMHIGHLIGHT, OnGridItemHighlight, VTS_I2)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_MDAY_EV_ITEMUNHIGHLIGHT, OnGridItemUnhighlight, VTS_I2)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_EV_MOUSEDOWN, OnGridMouseDown, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_EV_KEYDOWN, OnGridKeyDown, VTS_PI2 VTS_I2)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_EV_MOUSEMOVE, OnGridMouseMove, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_MDAY_EV_SELECTED, OnGridSelected, VTS_I2)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_EV_CLICK, OnGridNoAction, VTS_NONE)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_EV_KEYPRESS, OnGridKeyPress, VTS_PI2)
ON_EVENT(CViewDays, IDC_DAYS_GRID, QZ_MDAY_EV_HEADERCLICKED, OnGridHeaderClicked, VTS_I2 VTS_I2 VTS_I2)
END_EVENTSINK_MAP()

CViewDays::CViewDays()
    : CFormView(IDD_VIEW_DAYS), m_nMode(-1), m_nRangeStart(-1), m_nRangeColumn(-1), m_nShownDays(0), m_nHoverItem(-1),
      m_dLastProgressStep(0), m_ptPress(-1, -1), m_pAlive(std::make_shared<bool>(true))
{
}

// Handlers still running on the stack hold their own reference to the flag, so they can read it
// after the view is gone.
CViewDays::~CViewDays() { *m_pAlive = false; }

// ---- services ------------------------------------------------------------------------------------

CDataController* CViewDays::GetController()
{
    // Gives NULL without an application, and also when its user source is some other kind of
    // object; callers have to test for it.
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? dynamic_cast<CDataController*>(pApp->GetUserSource()) : NULL;
}

// May be NULL; each caller then falls back to a default or skips the step.
CAppSettings* CViewDays::GetSettings()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? pApp->GetSettings() : NULL;
}

CDataDocument* CViewDays::GetDataDocument() const { return dynamic_cast<CDataDocument*>(GetDocument()); }

// On FALSE the date must not be used: it may be untouched or hold an invalid value.
BOOL CViewDays::GetViewDate(COleDateTime& date) const
{
    CDataDocument* pDocument = GetDataDocument();
    if (pDocument == NULL)
        return FALSE;
    // Starting from zero makes a document that fills in nothing fail the year test below.
    int nYear = 0, nMonth = 0, nDay = 0;
    pDocument->GetSelectedDay(nYear, nMonth, nDay);
    // The grid counts days from 1900 and shows no later year than 2199.
    if (nYear < 1900 || nYear > 2199)
        return FALSE;
    date.SetDate(nYear, nMonth, nDay);
    // Catches a day that its month does not have, such as 31 February.
    return date.GetStatus() == COleDateTime::valid;
}

// Runs grid and controller calls so that an MFC exception ends only the current action. Steps
// after the failing call are skipped, and the caller is not told. Other kinds of C++ exception
// pass through.
template <class F> void CViewDays::Guarded(F&& f)
{
    try {
        f();
    } catch (CException* e) {
        // A grid that refused a call or a table that failed: what was done so far stays, the
        // guards of the wait cursor, the progress and the busy counters have unwound.
        e->Delete();
    }
}

// ---- set-up --------------------------------------------------------------------------------------

void CViewDays::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    // From here on m_grid has a window; the tests of m_grid.m_hWnd elsewhere guard the time
    // before.
    DDX_Control(pDX, IDC_DAYS_GRID, m_grid);
}

void CViewDays::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The base call runs the data exchange that attaches the grid, so the window can be tested
    // only after it.
    if (m_grid.m_hWnd != NULL)
        Guarded([this] { SetUpGrid(); });
}

// Sets what stays the same between reloads: hours, colours, names and the item image. The start
// date set here is provisional, as Reload sets it again.
void CViewDays::SetUpGrid()
{
    COleDateTime today = COleDateTime::GetCurrentTime();
    CDateValue date;
    if (!GetViewDate(date))
        date.SetDate(today.GetYear(), today.GetMonth(), today.GetDay());
    // Every mode but 0 starts on a Monday, and so does a mode that is not set yet. A Wednesday
    // goes back two days; a Monday is left alone.
    if (m_nMode != 0 && date.GetDayOfWeek() != kMonday)
        date = date.GetPreviousWeekday(kMonday);

    // Without settings the grid keeps the settings' defaults.
    struct Values {
        // Minutes of the day: 420 is 07:00 and 1080 is 18:00.
        int nWorkDayStart = 420, nWorkDayEnd = 1080, nTimeUnits = 3;
        // A COLORREF holds blue in the high byte and red in the low one, so 0xFFE2B4 is red B4,
        // green E2, blue FF.
        COLORREF crBack = 0xFFE2B4, crWorkTime = 0xCCFFCC;
        BOOL bLargeFonts = FALSE;
    } s;
    if (CAppSettings* pSettings = GetSettings()) {
        s.nWorkDayStart = pSettings->m_nWorkDayStart;
        s.nWorkDayEnd = pSettings->m_nWorkDayEnd;
        s.nTimeUnits = pSettings->m_nDayViewTimeUnits;
        s.crBack = pSettings->m_crDayViewBgnd;
        s.crWorkTime = pSettings->m_crDayViewWorkTime;
        s.bLargeFonts = pSettings->m_bLargeFonts;
    }
    m_grid.SetStartDate(date.GetDaySerial());
    m_grid.SetOption96(TRUE);
    // The grid covers the whole day, so an entry at any hour can be shown; the working hours are
    // set apart from that.
    m_grid.SetDayStartMinute(0);
    m_grid.SetDayEndMinute(kLastMinute);
    // Settings may hold any number, so they are brought into the day before the grid sees them.
    m_grid.SetWorkDayStart(ClampMinute(s.nWorkDayStart));
    m_grid.SetWorkDayEnd(ClampMinute(s.nWorkDayEnd));
    m_grid.SetOption91(TRUE);
    m_grid.SetOption128(5);
    m_grid.SetBackColor((long)s.crBack);
    m_grid.SetWorkTimeColor((long)s.crWorkTime);
    m_grid.SetHolidayColor((long)kViewHolidayColor);

    // Loaded without sharing, so this code has to see to it that the icon is destroyed.
    HICON hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_DAYS_ITEM_IMAGE), IMAGE_ICON, 16, 16, 0);
    if (hIcon != NULL) {
        PICTDESC desc = {};
        desc.cbSizeofstruct = sizeof desc;
        desc.picType = PICTYPE_ICON;
        desc.icon.hicon = hIcon;
        LPDISPATCH pPicture = NULL;
        // TRUE hands the icon over to the picture, which destroys it with itself. Only when no
        // picture is made does the icon have to be destroyed here.
        if (SUCCEEDED(::OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, (void**)&pPicture))) {
            // Gives back this function's reference to the picture even if AddImage throws.
            struct Release {
                LPDISPATCH p;
                ~Release() { p->Release(); }
            } release{pPicture};
            m_grid.AddImage(pPicture);
        } else {
            ::DestroyIcon(hIcon);
        }
    }

    m_grid.SetTimeUnits(s.nTimeUnits);
    if (s.bLargeFonts)
        m_grid.SetOption24(72);

    CString strMonths, strDays;
    // The month names go to the grid separated by commas, January first, while the day names below
    // are separated by semicolons.
    strMonths.Format("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s", (LPCTSTR)ResourceString(6020), (LPCTSTR)ResourceString(6021),
                     (LPCTSTR)ResourceString(6022), (LPCTSTR)ResourceString(6023), (LPCTSTR)ResourceString(6024),
                     (LPCTSTR)ResourceString(6025), (LPCTSTR)ResourceString(6026), (LPCTSTR)ResourceString(6027),
                     (LPCTSTR)ResourceString(6028), (LPCTSTR)ResourceString(6029), (LPCTSTR)ResourceString(6030),
                     (LPCTSTR)ResourceString(6031));
    // The day names begin with Sunday.
    strDays.Format("%s;%s;%s;%s;%s;%s;%s", (LPCTSTR)ResourceString(IDS_DAY_SUNDAY), (LPCTSTR)ResourceString(6047),
                   (LPCTSTR)ResourceString(6048), (LPCTSTR)ResourceString(6049), (LPCTSTR)ResourceString(6050),
                   (LPCTSTR)ResourceString(6051), (LPCTSTR)ResourceString(6052));
    m_grid.SetMonthNames(strMonths);
    m_grid.SetDayNames(strDays);
    // The grid opens one hour before work begins: 420 - 60 = 360, or 06:00. A working day that
    // starts at 00:30 would give -30, which becomes 0.
    m_grid.SetTopMinute(ClampMinute(s.nWorkDayStart - 60));
}

// Sets the number of columns only. A mode that is not set yet leaves the grid as it is.
void CViewDays::SetDayCountByMode()
{
    if (m_grid.m_hWnd == NULL)
        return;
    Guarded([this] {
        if (m_nMode == 0)
            m_grid.SetDayCount(1);
        else if (m_nMode == 1)
            m_grid.SetDayCount((short)GetDayCount());
    });
}

// Outside mode 1 there is one day. In mode 1 the setting is kept between 1 and 31, so 0 gives 1
// and 40 gives 31; without settings it is 7.
int CViewDays::GetDayCount() const
{
    if (m_nMode != 1)
        return 1;
    CAppSettings* pSettings = GetSettings();
    int nDays = pSettings != NULL ? pSettings->m_nWeekViewRows : 7;
    return std::clamp(nDays, 1, 31);
}

// ---- reload --------------------------------------------------------------------------------------

void CViewDays::OnUpdate(CView*, LPARAM, CObject*)
{
    // A view whose mode is not yet set (the inner frame sets it after the view's first initial
    // update, and updates it again) shows nothing before then: its entries are read once it has
    // a mode, not twice.
    if (m_grid.m_hWnd == NULL || m_nMode < 0)
        return;
    // Sender and hint are not looked at: each update rebuilds the whole grid.
    Guarded([this] { Reload(); });
}

// Rebuilds the grid from the document's day and the controller's entries. The order matters: the
// start date decides which days are read, the old selection is read before the items are cleared,
// and the new selection is set once all items are there. Range, hover item and tip timer are put
// right on the way, since they refer to what was shown before.
void CViewDays::Reload()
{
    // Before the program has its entries (the first load runs behind the start) the view reads
    // nothing: the start's update of all views fills it once they are there.
    if (CDataController* pEntries = GetController())
        if (!pEntries->AreEntriesLoaded())
            return;
    MfxStartMark("days-reload");
    CMfxWaitCursor wait;
    const BOOL bWeek = m_nMode != 0;
    // The item under the resting mouse belongs to the old items: its number may name another
    // entry after the reload. A range the user chose stays chosen while the same days show (the
    // grid keeps showing it): a reload between the two clicks of a double click, or between a
    // click and Return, must not swallow them.
    const long nShownFirst = m_grid.GetStartDate();
    // Kept here because m_nShownDays is overwritten before the two are compared.
    const int nShownDays = m_nShownDays;
    KillTimer(kTimerDataTip);
    m_nHoverItem = -1;

    COleDateTime viewDate;
    // Without a usable date the grid keeps its present start day, and the rest of the reload works
    // with that.
    if (GetViewDate(viewDate)) {
        CDateValue date(viewDate);
        if (bWeek) {
            m_grid.SetHeaderFormat("D, N.");
            if (date.GetDayOfWeek() != kMonday)
                date = date.GetPreviousWeekday(kMonday);
        }
        m_grid.SetStartYear((short)date.GetYear());
        m_grid.SetStartMonth((short)date.GetMonth());
        m_grid.SetStartDay((short)date.GetDay());
        m_grid.SetStartDate(date.GetDaySerial());
        if (!bWeek)
            m_grid.SetHeaderFormat("D, N. M Y");
    }

    m_nShownDays = GetDayCount();
    // If either the first day or the number of days differs, the remembered column would stand for
    // another date, so the range is dropped.
    if (m_grid.GetStartDate() != nShownFirst || m_nShownDays != nShownDays)
        m_nRangeStart = m_nRangeColumn = -1;

    CStatusProgress progress(bWeek);
    // The progress display is used only in the modes that can show several days.
    if (bWeek)
        progress.Begin(ResourceString(IDS_VIEW_UPDATING));

    CDataController* pController = GetController();
    // The key must be read before ClearItems; afterwards the selected item no longer exists. An
    // empty key means that nothing is to be selected again.
    CString strSelectedKey;
    if (pController != NULL)
        strSelectedKey = GetSelectedKey();
    m_grid.ClearItems();

    const int nDays = GetDayCount();
    const long nFirstDay = m_grid.GetStartDate();
    const int nFirstCount = pController != NULL ? pController->GetDayItemCount(nFirstDay) : 0;
    // An estimate that takes every day to be as full as the first: 7 days with 4 entries each give
    // 100 / 28, about 3.57 per entry. If the first day is empty, the step is 0.05.
    double dStep = nFirstCount > 0 ? 100.0 / ((double)nDays * nFirstCount) : 0.05;
    // No step is smaller than 0.05: 400 entries on the first of 7 days would give 0.036 and are
    // raised.
    m_dLastProgressStep = dStep = std::max(dStep, 0.05);

    short nNewSelection = 0;
    double dProgress = 0;
    // Adds one item and looks out for the entry that was selected. The ids are compared as
    // numbers, so "42" matches "0000000042". A series can appear on several days under one id; the
    // first of its items is the one selected.
    auto add = [&](const CDataAppointment& entry, long nDay) {
        const short nItem = AddDayItem(entry, nDay);
        if (nNewSelection == 0 && !strSelectedKey.IsEmpty() && atol(entry.m_strRecordId) == atol(strSelectedKey))
            nNewSelection = nItem;
    };
    // Both branches pass the same pairs of entry and day to add: this one reads all days in one
    // call, the other goes day by day.
    if (pController != NULL && s_timings.bReadTogether) {
        std::vector<std::pair<long, CDataAppointment>> entries;
        pController->ReadDayAppointments(nFirstDay, nDays, entries);
        // The status bar is told only when the whole part it shows changes.
        int nShown = -1;
        // Starting at -1 makes sure that the first value, even 0, is reported.
        for (const auto& entry : entries) {
            add(entry.second, entry.first);
            dProgress += dStep;
            if (bWeek && (int)dProgress != nShown) {
                nShown = (int)dProgress;
                progress.SetPos(nShown);
            }
        }
    } else if (pController != NULL) {
        for (int i = 0; i < nDays; ++i) {
            const long nDay = nFirstDay + i;
            POSITION pos = pController->GetDayItemHeadPosition(nDay);
            while (pos != NULL) {
                CDataAppointment entry;
                if (pController->GetNextDayAppointment(nDay, pos, entry, FALSE))
                    add(entry, nDay);
                // Counted for entries that could not be read as well, because the step was worked
                // out from the index count.
                dProgress += dStep;
                if (bWeek)
                    progress.SetPos((int)dProgress);
            }
        }
    }
    // Only the user's choice stays selected: without it nothing is, so no command acts on an
    // entry the user did not pick (or cannot see).
    m_grid.SetSelectedItem(nNewSelection);

    CString strCaption;
    // The number is that of the first day shown: the Monday in week mode, the day itself in day
    // mode.
    strCaption.Format("KW %d", CDateValue(nFirstDay, (int)0).GetWeekNumber(0));
    m_grid.SetWeekCaption(strCaption);

    // The shown days' holidays, in the region the settings hold now.
    m_grid.ClearHolidays();
    // Both ends of the range are included, hence the - 1: for a single day first and last are
    // equal.
    std::vector<CHolidays::Day> holidays;
    GetViewHolidays(nFirstDay, nFirstDay + nDays - 1, holidays);
    for (const CHolidays::Day& holiday : holidays)
        m_grid.SetDayHoliday(holiday.nSerial, holiday.strName);

    if (bWeek) {
        // The display is brought to full and then emptied, wherever the estimate above ended.
        progress.SetPos(100);
        progress.SetPos(0);
        progress.End();
    }

    if (pController != NULL && s_pfnShowEntryCounts != NULL) {
        const int nAppointments = pController->GetAppointmentMap().GetCountWithoutMoved();
        const int nTodos = pController->GetTaskMap().GetCountWithoutMoved();
        // A negative count is reported as 0.
        s_pfnShowEntryCounts(std::max(nAppointments, 0), std::max(nTodos, 0));
    }
}

// Without a controller there is no current user to compare with, and nothing counts as hidden.
BOOL CViewDays::IsHidden(const CDataAppointment& entry) const
{
    CDataController* pController = GetController();
    return entry.m_bPrivate && pController != NULL && entry.m_strUser != pController->GetCurrentUser();
}

// The user's own entries are never locked. Another user's private entry always is, whatever the
// rights; a public one is locked unless the right to manage others' entries is held.
BOOL CViewDays::IsLocked(const CDataAppointment& entry) const
{
    if (IsHidden(entry))
        return TRUE;
    CDataController* pController = GetController();
    return pController != NULL && entry.m_strUser != pController->GetCurrentUser() &&
           (pController->GetRights() & CDataController::kRightManageOthers) == 0;
}

// Adds one entry to one day and returns its item number, which holds until the next ClearItems.
// For a series this runs once for each day it falls on.
short CViewDays::AddDayItem(const CDataAppointment& entry, long nDay)
{
    const int nStart = entry.m_pattern.m_nStartTime, nEnd = entry.m_pattern.m_nEndTime;
    const BOOL bHidden = IsHidden(entry);
    // The key is the record id's ten-digit text, however the record holds it.
    CString strKey;
    // "42" becomes "0000000042". Text that is no number counts as 0.
    strKey.Format("%010ld", atol(entry.m_strRecordId));
    // The times are clamped for the grid only; the entry keeps its own, and the all-day test below
    // uses those.
    const short nItem = m_grid.AddItem(ClampMinute(nStart), ClampMinute(nEnd), nDay,
                                       bHidden ? "" : (LPCTSTR)entry.m_strSubject, strKey);
    m_grid.SetItemOption188(nItem, TRUE);
    m_grid.SetItemReminder(nItem, entry.m_bRemind);
    m_grid.SetItemPrivate(nItem, entry.m_bPrivate);
    m_grid.SetItemHasLocation(nItem, !entry.m_strPlace.IsEmpty());
    if (entry.m_bSeries)
        m_grid.SetItemSeries(nItem, 1);
    m_grid.SetItemOption196(nItem, m_nMode == 0 || entry.m_bSeries);
    // Needs exactly 00:00 and 23:59, unlike CViewDayTip::IsAllDay, which also takes values beyond
    // them.
    if (nStart == 0 && nEnd == kLastMinute) {
        m_grid.SetItemAllDay(nItem, TRUE);
        m_grid.SetItemTextColor(nItem, (long)::GetSysColor(COLOR_WINDOWTEXT));
        m_grid.SetItemBackColor(nItem, (long)::GetSysColor(COLOR_WINDOW));
        m_grid.SetItemOption189(nItem, TRUE);
    }
    // A hidden entry's place is not handed to the grid, although the flag that it has one was set
    // above.
    if (!entry.m_strPlace.IsEmpty() && !bHidden)
        m_grid.SetItemLocation(nItem, entry.m_strPlace);
    if (CAppSettings* pSettings = GetSettings()) {
        COLORREF crUser = 0;
        CString strResourceKey;
        // User colours can be stored under the plain name or under the name in brackets after
        // character 174. The plain name is tried first; if neither is found, the item keeps the
        // grid's own colour.
        strResourceKey.Format("[%c%s]", 174, (LPCTSTR)entry.m_strUser);
        if (pSettings->m_userColors.Lookup(entry.m_strUser, crUser) ||
            pSettings->m_userColors.Lookup(strResourceKey, crUser))
            m_grid.SetItemColor(nItem, (long)crUser);
    }
    // This comes last so that a locked entry's values replace those set above, such as option 196
    // being off for a single entry in week mode.
    if (IsLocked(entry)) {
        m_grid.SetItemOption189(nItem, TRUE);
        m_grid.SetItemOption188(nItem, TRUE);
        m_grid.SetItemOption196(nItem, TRUE);
    }
    return nItem;
}

// Item numbers start at 1, so 0 or less means no selection and gives an empty key, which the
// command handlers test for.
CString CViewDays::GetSelectedKey()
{
    const short nItem = m_grid.GetSelectedItem();
    return nItem > 0 ? m_grid.GetItemKey(nItem) : CString();
}

// ---- events --------------------------------------------------------------------------------------

void CViewDays::NewAppointmentInRange()
{
    CDataController* pController = GetController();
    // Minute 0 is a valid start, so only a negative value means no range. Columns count from 1.
    if (m_nRangeStart < 0 || m_nRangeColumn < 1 || pController == NULL)
        return;
    // Column 1 is the start date itself, so column 3 is two days later.
    const long nDay = m_grid.GetStartDate() + m_nRangeColumn - 1;
    const int nStart = m_nRangeStart;
    // The range has served once the entry is made there.
    if (pController->NewAppointment(nDay, nStart))
        m_nRangeStart = m_nRangeColumn = -1;
}

void CViewDays::OnGridDblClick()
{
    Guarded([this] {
        // Read before a dialog can run, so the test below uses the item that was selected when the
        // click came.
        const short nItem = m_grid.GetSelectedItem();
        if (m_nRangeStart >= 0 && nItem <= 0)
            NewAppointmentInRange();
        // The view may have been replaced while the dialog ran.
        if (m_grid.m_hWnd != NULL && nItem > 0 && m_grid.IsItemAllDay(nItem))
            OpenItem(nItem);
    });
}

void CViewDays::OpenItem(short nItem)
{
    // (the marks of an entry's opening, for bench_interaction's split; nothing without its log)
    MfxStartMark("open-item");
    // Stops a pending tip from opening over the dialog.
    KillTimer(kTimerDataTip);
    CDataController* pController = GetController();
    if (pController == NULL || nItem <= 0)
        return;
    // The key is copied out first because a reload during editing gives the items new numbers.
    const CString strKey = m_grid.GetItemKey(nItem);
    pController->EditAppointment(strKey);
}

void CViewDays::OnGridItemOpen(short nItem)
{
    Guarded([this, nItem] { OpenItem(nItem); });
}

// The end of the range is not kept: a new entry is made from the day and the start minute alone.
void CViewDays::OnGridRangeSelected(short nStart, short, short nColumn)
{
    m_nRangeStart = nStart;
    m_nRangeColumn = nColumn;
}

void CViewDays::OnGridSelected(short nItem)
{
    // A selected item takes the place of a selected range.
    if (nItem > 0)
        m_nRangeStart = m_nRangeColumn = -1;
}

// The grid has already moved or resized the item when this runs; here the record follows. The
// record is read afresh by key, changed and saved. If the save is refused, the item is put back by
// hand; if the record cannot be read, the whole grid is reloaded.
void CViewDays::OnGridItemChanged(short nItem, LPCTSTR lpszKey, short nStart, short nEnd, short nColumn)
{
    // A local copy, so the flag can still be read when a message box or the save has destroyed the
    // view.
    const std::shared_ptr<bool> pAlive = m_pAlive;
    Guarded([&] {
        CMfxWaitCursor wait;
        CDataController* pController = GetController();
        if (pController == NULL)
            return;
        CString strKey = lpszKey != NULL ? lpszKey : "";
        CTerminRecordBuffer buffer(pController->GetAppointmentTable());
        CDataAppointment entry;
        if (!pController->ReadAppointment(strKey, entry, buffer)) {
            // The row is gone (said here) or could not be read (the data controller said so):
            // the grid shows again what can be read, nothing is written.
            if (!RowExists(*pController, strKey))
                MfxMessageBoxId(IDS_ENTRY_GONE, -1, MB_ICONEXCLAMATION);
            // The message box lets other messages run, so the view may be gone by now.
            if (*pAlive)
                Reload();
            return;
        }
        // Kept before the entry is changed, for putting the item back after a refused save.
        const short nOldStart = entry.m_pattern.m_nStartTime, nOldEnd = entry.m_pattern.m_nEndTime;
        const long nColumnDay = m_grid.GetColumnDate(nColumn);
        // A series' occurrence stays on its day; a single entry's is its first day.
        const long nOldDay = entry.m_bSeries ? nColumnDay : entry.m_pattern.m_nPatternStart;
        entry.m_pattern.m_nStartTime = nStart;
        entry.m_pattern.m_nEndTime = nEnd;
        if (!entry.m_bSeries) {
            // An entry over several days keeps its length: days 100 to 102 moved to day 110 become
            // 110 to 112. An end before the start counts as length 0.
            const long nSpan = entry.m_pattern.m_nPatternEnd - entry.m_pattern.m_nPatternStart;
            entry.m_pattern.m_nPatternStart = nColumnDay;
            entry.m_pattern.m_nPatternEnd = nColumnDay + std::max(nSpan, 0L);
        }
        const BOOL bSaved = pController->SaveAppointment(entry, strKey, TRUE, TRUE);
        // Nothing of the view, m_grid included, may be touched after this if it is gone.
        if (!*pAlive)
            return;
        if (!bSaved) {
            // A refused save tells no view: the item still has its number.
            m_grid.SetItemStart(nItem, ClampMinute(nOldStart));
            m_grid.SetItemEnd(nItem, ClampMinute(nOldEnd));
            m_grid.SetItemDate(nItem, nOldDay);
        }
        // A record lock still held by the buffer is released before the pause, so it is not kept
        // longer than needed.
        if (buffer.IsLocked())
            buffer.UnlockRecord();
        ::Sleep(s_timings.dwMovePause);
    });
}

void CViewDays::OnGridItemHighlight(short nItem)
{
    Guarded([this, nItem] {
        // Only all-day items are recoloured; the others keep the colours they were given.
        if (m_grid.IsItemAllDay(nItem)) {
            m_grid.SetItemBackColor(nItem, (long)::GetSysColor(COLOR_BTNFACE));
            m_grid.SetItemTextColor(nItem, (long)::GetSysColor(COLOR_WINDOWTEXT));
        }
    });
}

void CViewDays::OnGridItemUnhighlight(short nItem)
{
    Guarded([this, nItem] {
        // Puts back the same two colours that AddDayItem gives an all-day item.
        if (m_grid.IsItemAllDay(nItem)) {
            m_grid.SetItemTextColor(nItem, (long)::GetSysColor(COLOR_WINDOWTEXT));
            m_grid.SetItemBackColor(nItem, (long)::GetSysColor(COLOR_WINDOW));
        }
    });
}

void CViewDays::OnGridMouseDown(short nButton, short, long x, long y)
{
    StopDataTip();
    // Remembered for OnGridMouseMove, which ignores moves reported at this same point.
    m_ptPress = CPoint((int)x, (int)y);
    // Only the right button goes on to the menu.
    if (nButton != 2)
        return;
    // The item under the right press is the one the menu's commands act on: it is selected first
    // (a press beside the items keeps the selection).
    Guarded([this, x, y] {
        const short nItem = m_grid.HitTest((short)x, (short)y);
        if (nItem > 0 && nItem != m_grid.GetSelectedItem()) {
            m_grid.SetSelectedItem(nItem);
            // Called by hand so that a range chosen earlier is dropped when the selection moves to
            // an item.
            OnGridSelected(nItem);
        }
    });
    // The event gives grid coordinates, while the menu needs screen coordinates.
    CPoint pt((int)x, (int)y);
    m_grid.ClientToScreen(&pt);
    ShowContextMenu(pt);
}

void CViewDays::ShowContextMenu(CPoint ptScreen)
{
    StopDataTip();
    CMenu menu;
    if (!menu.LoadMenu(IDR_DAYS_MENU))
        return;
    // The loaded menu is a bar; what can be popped up is its first submenu.
    CMenu* pPopup = menu.GetSubMenu(0);
    // With the main window as owner, the commands take the frame's usual routing, which also runs
    // the update handlers that grey out entries. Without a main window the view takes them itself.
    CWnd* pTarget = AfxGetMainWnd();
    if (pPopup != NULL)
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y,
                               pTarget != NULL ? pTarget : this);
}

// Reached from the grid's event and also from PreTranslateMessage, which passes Return on
// directly.
void CViewDays::OnGridKeyDown(short* pnKeyCode, short)
{
    if (pnKeyCode == NULL)
        return;
    const short nKey = *pnKeyCode;
    Guarded([this, nKey] {
        CDataController* pController = GetController();
        if (pController == NULL)
            return;
        if (nKey == VK_RETURN) {
            StopDataTip();
            const short nItem = m_grid.GetSelectedItem();
            // Return opens the selected item; with none selected it makes an entry in the chosen
            // range, if there is one.
            if (nItem > 0) {
                pController->EditAppointment(m_grid.GetItemKey(nItem));
                ::Sleep(s_timings.dwKeyEditPause);
            } else {
                NewAppointmentInRange();
            }
        } else if (nKey == VK_DELETE) {
            StopDataTip();
            // DeleteItem itself turns away an item number of 0.
            DeleteItem(m_grid.GetSelectedItem());
        }
    });
}

void CViewDays::OnGridMouseMove(short, short, long x, long y)
{
    // A press stops the tip until the mouse really moves: the moves Windows reports after a click,
    // a menu or a box without the mouse moving bring none.
    if (m_ptPress == CPoint((int)x, (int)y))
        return;
    // No longer matches a point in the grid, so later moves are all followed until the next press.
    m_ptPress = CPoint(-1, -1);
    Guarded([this, x, y] {
        m_nHoverItem = m_grid.HitTest((short)x, (short)y);
        // Each move restarts the timer, so the tip comes only once the mouse has rested on an item
        // for the whole delay.
        KillTimer(kTimerDataTip);
        if (m_nHoverItem > 0)
            SetTimer(kTimerDataTip, s_timings.nDataTipDelay, NULL);
    });
}

// The event map sends click, key press and header click to this handler and the two after it; none
// of them changes anything.
void CViewDays::OnGridNoAction() {}

void CViewDays::OnGridKeyPress(short*) {}

void CViewDays::OnGridHeaderClicked(short, short, short) {}

// One period is 7 days in mode 1, however many days are shown, and one day otherwise: a step of -2
// goes back 14 days or 2. Answers FALSE when there is no date to start from or the target lies out
// of range.
BOOL CViewDays::StepPeriods(int nPeriods)
{
    CDataDocument* pDocument = GetDataDocument();
    COleDateTime date;
    if (pDocument == NULL || !GetViewDate(date))
        return FALSE;
    const COleDateTime next = date + COleDateTimeSpan(nPeriods * (m_nMode == 1 ? 7 : 1), 0, 0, 0);
    // The same years as in GetViewDate, so stepping cannot reach a day that the view could not
    // show.
    if (next.GetStatus() != COleDateTime::valid || next.GetYear() < 1900 || next.GetYear() > 2199) {
        ::MessageBeep(MB_OK);
        return FALSE;
    }
    StopDataTip();
    // The document has to hold the new day before the views are updated, because Reload takes its
    // date from there.
    pDocument->SetViewDay(next.GetYear(), next.GetMonth(), next.GetDay());
    // every view follows: this one reloads, the navigator shows the day's month
    pDocument->UpdateAllViews(NULL, 0);
    return TRUE;
}

BOOL CViewDays::PreTranslateMessage(MSG* pMsg)
{
    if (const int nSteps = ViewPeriodStepOfKey(*pMsg)) {
        // The key counts as used even when the step was refused, so nothing else acts on it.
        StepPeriods(nSteps);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN) {
        // Taken here because the form's own handling treats Return as a dialog key and the grid
        // would not get it.
        if (pMsg->wParam == VK_RETURN) {
            short nKey = VK_RETURN;
            OnGridKeyDown(&nKey, 0);
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_SPACE)
            return TRUE;
    } else if (pMsg->message == WM_CHAR) {
        // Characters are swallowed, so typing has no effect in this view.
        return TRUE;
    } else if (pMsg->message == WM_CONTEXTMENU) {
        // The menu opens at the mouse, also when it was asked for from the keyboard.
        CPoint pt;
        ::GetCursorPos(&pt);
        ShowContextMenu(pt);
        return TRUE;
    }
    return CFormView::PreTranslateMessage(pMsg);
}

// ---- data tip ------------------------------------------------------------------------------------

void CViewDays::GetDataTipTexts(const CDataAppointment& entry, CString& strTitle, CString& strBody) const
{
    const CString strFormat = ResourceString(IDS_TIME_FORMAT);
    const CString strFrom = CDateValue(0L, (int)ClampMinute(entry.m_pattern.m_nStartTime)).Format(strFormat);
    const CString strTo = CDateValue(0L, (int)ClampMinute(entry.m_pattern.m_nEndTime)).Format(strFormat);
    strTitle.Format("%s - %s", (LPCTSTR)strFrom, (LPCTSTR)strTo);
    strBody.Empty();
    // For a hidden entry the title with its times is all that is given; the body stays empty.
    if (IsHidden(entry))
        return;
    if (!entry.m_strSubject.IsEmpty())
        strBody += entry.m_strSubject + "\n\n";
    if (!entry.m_strParticipants.IsEmpty())
        strBody += "Mit: " + entry.m_strParticipants + "\n";
    if (!entry.m_strPlace.IsEmpty())
        strBody += "Ort: " + entry.m_strPlace + "\n";
    // The subject is followed by an empty line to set it off. When neither participants nor place
    // follow, one of the two line ends is taken away: "Arzt\n\n" becomes "Arzt\n".
    if (strBody.GetLength() >= 2 && strBody.Right(2) == "\n\n")
        strBody = strBody.Left(strBody.GetLength() - 1);
}

// Clearing the item matters as much as stopping the timer: a timer message already in the queue
// still arrives, and ShowDataTip then finds no item.
void CViewDays::StopDataTip()
{
    KillTimer(kTimerDataTip);
    m_nHoverItem = -1;
}

BOOL CViewDays::IsDataTipBlocked() const { return CViewDayTip::IsBlocked(this); }

void CViewDays::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerDataTip) {
        CFormView::OnTimer(nIDEvent);
        return;
    }
    // The timer would repeat by itself; stopping it gives one tip for each rest of the mouse.
    KillTimer(kTimerDataTip);
    Guarded([this] { ShowDataTip(); });
}

// Tests, lets waiting messages run and tests again before the entry is read. Any of those messages
// may have closed the view, opened a menu or reloaded the items.
void CViewDays::ShowDataTip()
{
    if (m_nHoverItem <= 0 || IsDataTipBlocked())
        return;
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    CRect rectClient;
    GetClientRect(&rectClient);
    ClientToScreen(&rectClient);
    if (!rectClient.PtInRect(ptCursor))
        return;

    // What is waiting goes first (a click, a key); it may replace this view.
    const std::shared_ptr<bool> pAlive = m_pAlive;
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        // Taken from the queue here, so it is posted again for the main loop, which has to see it
        // to end.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // The flag comes first, since the members after it can be read only while the view exists. The
    // hover item is tested again because a reload or a press among the messages clears it.
    if (!*pAlive || m_hWnd == NULL || m_grid.m_hWnd == NULL || m_nHoverItem <= 0 || IsDataTipBlocked())
        return;

    CDataController* pController = GetController();
    if (pController == NULL)
        return;
    CDataAppointment entry;
    // An entry that can no longer be read brings no tip.
    if (!pController->ReadEntryForDisplay(m_grid.GetItemKey(m_nHoverItem), entry, FALSE))
        return;
    CString strTitle, strBody;
    GetDataTipTexts(entry, strTitle, strBody);
    // Every x64 system is Windows XP or later: the balloon takes the system's information icon.
    CBalloonTip::LaunchBalloon(strTitle, strBody, ptCursor, 32516, 0x24, this, "", 5000);
}

// ---- window messages and commands ----------------------------------------------------------------

void CViewDays::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // Paints the view being activated at once instead of waiting for its next paint message.
    if (bActivate && pActivateView != NULL)
        pActivateView->UpdateWindow();
    CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CViewDays::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    // Size messages already arrive while the form is being created, before the grid is attached.
    if (m_grid.m_hWnd == NULL)
        return;
    // A width of 0, as when the window is minimised, is not stored over the last real one.
    if (cx > 0)
        if (CAppSettings* pSettings = GetSettings())
            pSettings->m_nWidthDayView = cx;
    // Leaves one pixel free at the right and at the bottom: 400 by 300 gives a grid of 399 by 299.
    // At size 0 the result stays 0 and never becomes negative.
    m_grid.MoveWindow(0, 0, std::max(cx - 1, 0), std::max(cy - 1, 0));
    // The grid fills the view: the form never scrolls.
    if (cx > 0)
        SetScaleToFitSize(CSize(cx, cx));
}

void CViewDays::OnDestroy()
{
    // Must happen while the window still exists, and the flag is cleared before the base class
    // goes on, so a handler still waiting sees the view as gone from here on.
    KillTimer(kTimerDataTip);
    *m_pAlive = false;
    CFormView::OnDestroy();
}

void CViewDays::OnDeleteEntry()
{
    StopDataTip();
    Guarded([this] { DeleteItem(m_grid.GetSelectedItem()); });
}

// Used by the menu command and the Delete key; without a selected item it does nothing.
void CViewDays::DeleteItem(short nItem)
{
    CDataController* pController = GetController();
    if (pController == NULL || nItem <= 0)
        return;
    // The item's day goes along with the key, because a series has the same key on each of its
    // days and the key alone does not tell which one was picked.
    const CString strKey = m_grid.GetItemKey(nItem);
    if (!strKey.IsEmpty())
        pController->DeleteAppointment(strKey, TRUE, m_grid.GetItemDate(nItem));
}

void CViewDays::OnEditEntry()
{
    StopDataTip();
    Guarded([this] {
        CDataController* pController = GetController();
        // The key is fetched before the edit starts, so later changes to the items do not matter.
        const CString strKey = GetSelectedKey();
        if (pController == NULL || strKey.IsEmpty())
            return;
        pController->EditAppointment(strKey);
        ::Sleep(s_timings.dwEditPause);
    });
}

void CViewDays::OnGoToRecord()
{
    Guarded([this] {
        CDataController* pController = GetController();
        const CString strKey = GetSelectedKey();
        // Without a selection the command does nothing; its update handler normally keeps it
        // disabled then.
        if (pController != NULL && !strKey.IsEmpty())
            pController->GoToLinkedRecord(strKey);
    });
}

void CViewDays::OnPrintCard()
{
    Guarded([this] {
        CDataController* pController = GetController();
        const CString strKey = GetSelectedKey();
        if (pController != NULL && !strKey.IsEmpty())
            pController->PrintAppointmentCard(strKey);
    });
}

void CViewDays::OnUpdateNeedsItem(CCmdUI* pCmdUI)
{
    // Starts as FALSE so that the command stays disabled when a grid call throws.
    BOOL bEnable = FALSE;
    Guarded([&] { bEnable = m_grid.m_hWnd != NULL && m_grid.GetSelectedItem() > 0; });
    pCmdUI->Enable(bEnable);
}

void CViewDays::OnDelegateEntry()
{
    // Keeps a pending tip from opening over whatever delegating shows.
    StopDataTip();
    Guarded([this] {
        CDataController* pController = GetController();
        const CString strKey = GetSelectedKey();
        if (pController != NULL && !strKey.IsEmpty())
            pController->DelegateItem(strKey);
    });
}

void CViewDays::OnUpdateDelegateEntry(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    Guarded([&] {
        CDataController* pController = GetController();
        // The right is tested before the grid, and an item must be selected too; if any part is
        // missing, the command is greyed out.
        bEnable = pController != NULL && (pController->GetRights() & CDataController::kRightDelegate) != 0 &&
                  m_grid.m_hWnd != NULL && m_grid.GetSelectedItem() > 0;
    });
    pCmdUI->Enable(bEnable);
}
