/*
 * Keeps two small month calendars one month apart and in step with the document's view date. A
 * date picked in either one goes through DateChanged, which moves the partner, stores the day in
 * the document, updates the other views and reads the marks anew. A change from elsewhere comes
 * the other way: OnUpdate has ShowViewDate select the date, then Reload clears and refills both
 * calendars through MarkMonth. Nothing of this runs until SetUpCalendars has set m_bInitialised,
 * after the form has bound both controls. The shared flag m_pAlive tells code that has given
 * control to other views or to the message loop whether this view still exists.
 */
#include "CViewMonthCalendar.h"

#include <algorithm>

#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CDataController.h"
#include "CDataDocument.h"
#include "CDateValue.h"
#include "CMfxWaitCursor.h"
#include "MfxStartMarks.h"
#include "CViewDayTip.h"
#include "DialogsResource.h"
#include "ViewHolidays.h"
#include "ViewsResource.h"
#include "qzcontrols.h"

IMPLEMENT_DYNCREATE(CViewMonthCalendar, CFormView)

UINT CViewMonthCalendar::s_nDayTipDelay = 800;

namespace {

// A navigator height below this comes from a layout never applied and is not kept.
const int kMinStoredHeight = 100;

// A string missing from the resources comes back empty, as LoadString's result is not looked at.
CString ResourceString(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}

// NULL when there is no application object, so callers test the result before they read a setting.
CAppSettings* Settings()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? pApp->GetSettings() : NULL;
}

} // namespace

// ON_EVENT does not check a handler against its parameter list: each VTS_PI2 must match one short*
// parameter of the handler, or the call reads wrong arguments.
BEGIN_MESSAGE_MAP(CViewMonthCalendar, CFormView)
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CViewMonthCalendar, CFormView)
ON_EVENT(CViewMonthCalendar, IDC_MONTHCAL_LEFT, QZ_MONTH_EV_DAYCLICKED, OnLeftDayClicked, VTS_PI2)
ON_EVENT(CViewMonthCalendar, IDC_MONTHCAL_LEFT, QZ_MONTH_EV_DATECHANGED, OnLeftDateChanged, VTS_PI2 VTS_PI2 VTS_PI2 VTS_PI2)
ON_EVENT(CViewMonthCalendar, IDC_MONTHCAL_LEFT, QZ_EV_CLICK, OnCalendarClick, VTS_NONE)
ON_EVENT(CViewMonthCalendar, IDC_MONTHCAL_LEFT, QZ_MONTH_EV_DAYHOVER, OnLeftDayHover, VTS_PI2)
ON_EVENT(CViewMonthCalendar, IDC_MONTHCAL_RIGHT, QZ_MONTH_EV_DAYCLICKED, OnRightDayClicked, VTS_PI2)
ON_EVENT(CViewMonthCalendar, IDC_MONTHCAL_RIGHT, QZ_MONTH_EV_DATECHANGED, OnRightDateChanged, VTS_PI2 VTS_PI2 VTS_PI2 VTS_PI2)
ON_EVENT(CViewMonthCalendar, IDC_MONTHCAL_RIGHT, QZ_EV_CLICK, OnCalendarClick, VTS_NONE)
ON_EVENT(CViewMonthCalendar, IDC_MONTHCAL_RIGHT, QZ_MONTH_EV_DAYHOVER, OnRightDayHover, VTS_PI2)
END_EVENTSINK_MAP()

CViewMonthCalendar::CViewMonthCalendar()
    : CFormView(IDD_VIEW_MONTHCAL), m_bInitialised(FALSE), m_rectDesign(0, 0, 0, 0), m_nHoverDay(-1),
      m_pAlive(std::make_shared<bool>(true))
{
}

// OnDestroy clears the flag when the window goes; this covers an object deleted without ever
// having had a window. Holders of a copy of the pointer can still read it afterwards.
CViewMonthCalendar::~CViewMonthCalendar() { *m_pAlive = false; }

// NULL without an application, and also when its user source is of another class. Reload and
// MarkMonth go on without a controller, with no entries to mark.
CDataController* CViewMonthCalendar::GetController()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? dynamic_cast<CDataController*>(pApp->GetUserSource()) : NULL;
}

CDataDocument* CViewMonthCalendar::GetDataDocument() const { return dynamic_cast<CDataDocument*>(GetDocument()); }

// Only MFC exceptions are caught, and Delete() frees them as MFC requires; others pass through.
// Steps done before the throw stay done and the rest of the handler is skipped, so flags and
// counters should be set with that in mind.
template <class F> void CViewMonthCalendar::Guarded(F&& f)
{
    try {
        f();
    } catch (CException* e) {
        e->Delete();
    }
}

// ---- arithmetic ----------------------------------------------------------------------------------

short CViewMonthCalendar::GetCellWidth(int nWidth, BOOL bWeekNumbers, short nCellMargin)
{
    // The week numbers take a column of their own. Width 200 with margin 1 gives 196 / 8 = 24,
    // less 2 = 22 with week numbers, and 196 / 7 = 28, less 2 = 26 without.
    const short nColumns = bWeekNumbers ? 8 : 7;
    return (short)((short)((short)(nWidth - 4) / nColumns) - 2 * nCellMargin);
}

short CViewMonthCalendar::GetRowSpacing(int nHeight, short nNumberHeight, short nMarkBand)
{
    // Height 340 with a number height of 13 and a band of 5 gives 336 / 8 = 42, less 18 = 24, and
    // 24 / 5 = 4. Height 180 gives 22 - 18 = 4, and 4 / 5 = 0, which the lower limit raises to 2.
    const short nSpacing = (short)((short)((short)((short)(nHeight - 4) / 8) - nNumberHeight - nMarkBand) / 5);
    return std::max<short>(nSpacing, 2);
}

// Days with three entries and with thirty look alike, as the count stops at five marks; a negative
// count gives none.
int CViewMonthCalendar::GetMarkCount(int nEntries) { return nEntries <= 0 ? 0 : nEntries == 1 ? 1 : nEntries == 2 ? 3 : 5; }

// ---- set-up --------------------------------------------------------------------------------------

void CViewMonthCalendar::DoDataExchange(CDataExchange* pDX)
{
    // The form view's initial update comes here through UpdateData. Until then both calendars have
    // a NULL m_hWnd, which is what the other methods test before they touch them.
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MONTHCAL_LEFT, m_left);
    DDX_Control(pDX, IDC_MONTHCAL_RIGHT, m_right);
}

void CViewMonthCalendar::OnInitialUpdate()
{
    // Once set up, the calendars are set up again below, and that reads the marks of the
    // months they show then: the form view's update would read them a first time for nothing.
    const BOOL bAgain = m_bInitialised && m_left.m_hWnd != NULL && m_right.m_hWnd != NULL;
    // While this is set, OnUpdate returns at once, so the update the base class sends from the
    // next call does nothing.
    m_bSettingUpAgain = bAgain;
    CFormView::OnInitialUpdate();
    m_bSettingUpAgain = FALSE;
    if (m_left.m_hWnd == NULL || m_right.m_hWnd == NULL)
        return;
    // SetUpCalendars normally reloads through DateChanged. If an exception or a rejected date
    // stops it before that, the counter has not moved and the marks skipped above are read here.
    const unsigned nReloads = m_nReloads;
    Guarded([this] { SetUpCalendars(); });
    if (bAgain && m_nReloads == nReloads)
        Guarded([this] { Reload(NULL, 0); });
}

// Reload calls this each time, so a changed setting shows with the next update. Without settings
// the calendars stay as they are.
void CViewMonthCalendar::ApplyWeekNumbers()
{
    CAppSettings* pSettings = Settings();
    if (pSettings == NULL)
        return;
    for (CctMonth* pCalendar : {&m_left, &m_right}) {
        pCalendar->SetShowWeekNumbers(pSettings->m_bShowWeekNr ? TRUE : FALSE);
        pCalendar->SetOption67(4);
    }
}

void CViewMonthCalendar::SetUpCalendars()
{
    CMfxWaitCursor wait;
    CDataDocument* pDocument = GetDataDocument();
    int nYear = 0, nMonth = 0, nDay = 0;
    if (pDocument != NULL) {
        pDocument->GetSelectedDay(nYear, nMonth, nDay);
        // COleDateTime takes years from 100 on, so the lower limit of 1900 needs a test of its
        // own. A date that fails either test is replaced by today.
        COleDateTime date(nYear, nMonth, nDay, 0, 0, 0);
        if (date.GetStatus() == COleDateTime::valid && nYear >= 1900)
            m_left.SetDate(CDateValue(date).GetDaySerial());
        else
            m_left.SelectToday();
    } else {
        m_left.SelectToday();
    }
    // Set before the steps below because Layout at the end sets cell width and row spacing only
    // once this is TRUE. From here on OnUpdate also lets updates through.
    m_bInitialised = TRUE;
    ApplyWeekNumbers();
    for (CctMonth* pCalendar : {&m_left, &m_right}) {
        pCalendar->SetCaptionColor((long)::GetSysColor(COLOR_ACTIVECAPTION));
        pCalendar->SetBackColor((long)::GetSysColor(COLOR_WINDOW));
        pCalendar->SetHolidayColor((long)kViewHolidayColor);
    }
    CctMonth* calendars[2] = {&m_left, &m_right};
    for (CctMonth* p : calendars)
        p->SetOption95(1);
    // Row spacing and cell width are only starting values here; Layout replaces both at the end of
    // the set-up.
    for (CctMonth* p : calendars)
        p->SetRowSpacing(2);
    for (CctMonth* p : calendars)
        p->SetOption93(13);
    for (CctMonth* p : calendars)
        p->SetCellWidth(13);
    for (CctMonth* p : calendars)
        p->SetOption89(65);
    for (CctMonth* p : calendars)
        p->SetOption55(FALSE);

    CString m[12];
    // The twelve string IDs must follow one another without a gap, in calendar order.
    for (int i = 0; i < 12; ++i)
        m[i] = ResourceString(IDS_MONTH_SHORT_FIRST + i);
    CString strMonths;
    strMonths.Format("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s", (LPCTSTR)m[0], (LPCTSTR)m[1], (LPCTSTR)m[2], (LPCTSTR)m[3],
                     (LPCTSTR)m[4], (LPCTSTR)m[5], (LPCTSTR)m[6], (LPCTSTR)m[7], (LPCTSTR)m[8], (LPCTSTR)m[9],
                     (LPCTSTR)m[10], (LPCTSTR)m[11]);
    // the first letters of So, Mo, Di, Mi, Do, Fr, Sa
    CString d[7];
    // The list starts with Sunday, whose ID is read by itself; Monday to Saturday must have six
    // consecutive IDs.
    d[0] = ResourceString(IDS_DAY_SUNDAY).Left(1);
    for (int i = 0; i < 6; ++i)
        d[i + 1] = ResourceString(IDS_DAY_MONDAY + i).Left(1);
    CString strDays;
    strDays.Format("%s,%s,%s,%s,%s,%s,%s", (LPCTSTR)d[0], (LPCTSTR)d[1], (LPCTSTR)d[2], (LPCTSTR)d[3], (LPCTSTR)d[4],
                   (LPCTSTR)d[5], (LPCTSTR)d[6]);
    for (CctMonth* p : calendars)
        p->SetMonthNames(strMonths);
    for (CctMonth* p : calendars)
        p->SetDayNames(strDays);

    // Calling the event handler by hand takes the same path as a user's pick: the right calendar
    // gets the following month, the document the day, and the marks are read. The first argument
    // is ignored. DateChanged catches its own MFC exceptions, so the layout below still runs after
    // one.
    short nUnused = -1, nLeftDay = m_left.GetDay(), nLeftMonth = m_left.GetMonth(), nLeftYear = m_left.GetYear();
    DateChanged(TRUE, &nUnused, &nLeftDay, &nLeftMonth, &nLeftYear);
    m_right.SetDaySelected(m_right.GetDay(), FALSE);

    // Sizes that arrived before the set-up placed the calendars but left their cells alone, so the
    // layout is done once more for the current client size.
    CRect rect;
    GetClientRect(&rect);
    Layout(rect.Width(), rect.Height());
}

// ---- the calendars' events -----------------------------------------------------------------------

void CViewMonthCalendar::DateChanged(BOOL bLeft, short* pnUnused, short* pnDay, short* pnMonth, short* pnYear)
{
    (void)pnUnused;
    if (pnDay == NULL || pnMonth == NULL || pnYear == NULL)
        return;
    // A day the month lacks is lowered (31 April becomes 30 April), never below 1; a date that
    // is still no date (month 13, year 0) is ignored.
    while (*pnDay > 1 && !CDateValue::IsValidDay(*pnMonth, *pnDay, *pnYear))
        --*pnDay;
    COleDateTime date(*pnYear, *pnMonth, *pnDay, 0, 0, 0);
    if (date.GetStatus() != COleDateTime::valid || *pnYear < 1900 || *pnYear > 9999)
        return;
    // The loop above has written a lowered day back to the caller's variable. The steps below work
    // on copies, so the date stays the same while other views are updated.
    const int nYear = *pnYear, nMonth = *pnMonth, nDay = *pnDay;
    Guarded([&] {
        CMfxWaitCursor wait;
        CctMonth& partner = bLeft ? m_right : m_left;
        partner.SetDaySelected(partner.GetDay(), FALSE);
        int nTargetMonth, nTargetYear;
        // The left calendar at December 2024 puts the right one at January 2025; the right one at
        // January 2025 puts the left one at December 2024.
        if (bLeft) {
            nTargetMonth = nMonth == 12 ? 1 : nMonth + 1;
            nTargetYear = nMonth == 12 ? nYear + 1 : nYear;
        } else {
            nTargetMonth = nMonth == 1 ? 12 : nMonth - 1;
            nTargetYear = nMonth == 1 ? nYear - 1 : nYear;
        }
        // A pick within the same month leaves the partner's month and year untouched.
        if (partner.GetMonth() != nTargetMonth)
            partner.SetMonth((short)nTargetMonth);
        if (partner.GetYear() != nTargetYear)
            partner.SetYear((short)nTargetYear);
        // A local copy keeps the flag itself in existence even if the update below deletes this
        // view and its member with it.
        const std::shared_ptr<bool> pAlive = m_pAlive;
        if (CDataDocument* pDocument = GetDataDocument()) {
            // The day must be stored first, since the other views read it from the document during
            // the update. Passing this view as sender makes MFC leave it out, which is why Reload
            // is called directly afterwards.
            pDocument->SetViewDay(nYear, nMonth, nDay);
            pDocument->UpdateAllViews(this, 0);
        }
        // After this view has gone, neither its members nor the partner calendar may be touched.
        if (!*pAlive)
            return;
        Reload(NULL, 0);
        partner.SetDaySelected(partner.GetDay(), FALSE);
    });
}

void CViewMonthCalendar::DayClicked(BOOL bLeft, short* pnDay)
{
    if (pnDay == NULL || *pnDay < 1 || *pnDay > 31)
        return;
    // A click only stores the day; the update of the other views belongs to DateChanged. A day the
    // shown month lacks, such as 31 in April, is dropped here and not lowered as it is there.
    const short nDay = *pnDay;
    Guarded([&] {
        CDataDocument* pDocument = GetDataDocument();
        if (pDocument == NULL)
            return;
        CctMonth& calendar = bLeft ? m_left : m_right;
        const int nYear = calendar.GetYear(), nMonth = calendar.GetMonth();
        if (CDateValue::IsValidDay(nMonth, nDay, nYear))
            pDocument->SetViewDay(nYear, nMonth, nDay);
    });
}

void CViewMonthCalendar::DayHover(BOOL bLeft, short* pnDay)
{
    // Stopped before the checks, so that moving to a place without a day, or switching the tips
    // off, also cancels a tip that is waiting.
    KillTimer(kTimerDayTip);
    if (pnDay == NULL || *pnDay < 1 || *pnDay > 31)
        return;
    CAppSettings* pSettings = Settings();
    if (pSettings == NULL || !pSettings->m_bShowDataTip)
        return;
    const short nDay = *pnDay;
    Guarded([&] {
        CctMonth& calendar = bLeft ? m_left : m_right;
        COleDateTime date(calendar.GetYear(), calendar.GetMonth(), nDay, 0, 0, 0);
        if (date.GetStatus() != COleDateTime::valid)
            return;
        // Kept as a serial day number, so OnTimer needs no month or year from the calendar.
        // Setting a timer with the same ID starts its delay afresh for the new day.
        m_nHoverDay = CDateValue(date).GetDaySerial();
        SetTimer(kTimerDayTip, s_nDayTipDelay, NULL);
    });
}

// ---- update --------------------------------------------------------------------------------------

void CViewMonthCalendar::OnUpdate(CView* pSender, LPARAM lHint, CObject*)
{
    if (pSender != NULL && pSender->IsKindOf(RUNTIME_CLASS(CViewMonthCalendar)))
        return;
    if (!m_bInitialised || m_bSettingUpAgain || m_left.m_hWnd == NULL || m_right.m_hWnd == NULL)
        return;
    Guarded([&] {
        // With the go-to-today hint the view date is not looked at: Reload selects today itself,
        // but only if the update has no sender.
        if (lHint != kHintGoToToday)
            ShowViewDate();
        Reload(pSender, lHint);
    });
}

void CViewMonthCalendar::ShowViewDate()
{
    CDataDocument* pDocument = GetDataDocument();
    if (pDocument == NULL)
        return;
    int nYear = 0, nMonth = 0, nDay = 0;
    pDocument->GetSelectedDay(nYear, nMonth, nDay);
    const COleDateTime date(nYear, nMonth, nDay, 0, 0, 0);
    if (date.GetStatus() != COleDateTime::valid || nYear < 1900)
        return;
    const long nSerial = CDateValue(date).GetDaySerial();
    // With May and June shown, 10 June is selected in the right calendar and both months stay. 15
    // July is in neither, so the left one goes to July and the right one to August.
    for (BOOL bLeft : {TRUE, FALSE}) {
        CctMonth& calendar = bLeft ? m_left : m_right;
        CctMonth& partner = bLeft ? m_right : m_left;
        // The right calendar is hidden in a narrow view (Layout): its month is not one the user
        // sees, and the left one goes to the date.
        if (!bLeft && (m_right.GetStyle() & WS_VISIBLE) == 0)
            break;
        if (calendar.GetYear() == nYear && calendar.GetMonth() == nMonth) {
            // A date already selected is left alone. Otherwise the partner loses its selection
            // first, so that the two calendars do not both show a selected day.
            if (calendar.GetDate() != nSerial) {
                partner.SetDaySelected(partner.GetDay(), FALSE);
                calendar.SetDate(nSerial);
            }
            return;
        }
    }
    m_left.SetDate(nSerial);
    m_right.SetMonth((short)(nMonth == 12 ? 1 : nMonth + 1));
    m_right.SetYear((short)(nMonth == 12 ? nYear + 1 : nYear));
    m_right.SetDaySelected(m_right.GetDay(), FALSE);
}

void CViewMonthCalendar::Reload(CView* pSender, LPARAM lHint)
{
    // No marks before the program has its entries (the first load runs behind the start): the
    // start's update of all views sets them.
    if (CDataController* pEntries = GetController())
        if (!pEntries->AreEntriesLoaded())
            return;
    MfxStartMark("navigator-reload");
    // Counted before the marks are read: a reload that fails further down still counts as one for
    // OnInitialUpdate, which then does not try again.
    ++m_nReloads;
    if (pSender == NULL && lHint == kHintGoToToday) {
        m_left.SelectToday();
        const int nMonth = m_left.GetMonth(), nYear = m_left.GetYear();
        m_right.SetMonth((short)(nMonth == 12 ? 1 : nMonth + 1));
        m_right.SetYear((short)(nMonth == 12 ? nYear + 1 : nYear));
    }
    // Another month under the mouse: the tip that shows and the one that waits are of the cells
    // before.
    if (m_left.GetYear() != m_nMarkedYear || m_left.GetMonth() != m_nMarkedMonth) {
        KillTimer(kTimerDayTip);
        m_nHoverDay = -1;
        CViewDayTip::Hide(this);
        m_nMarkedYear = m_left.GetYear();
        m_nMarkedMonth = m_left.GetMonth();
    }
    CMfxWaitCursor wait;
    ApplyWeekNumbers();
    // MarkMonth only adds marks, so without clearing first they would pile up with each reload.
    m_left.ClearDayMarks();
    m_right.ClearDayMarks();
    CDataController* pController = GetController();
    // Taken once for both calendars, and without the time of day, so that it compares equal to a
    // whole day's serial number.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const long nToday = CDateValue(COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0)).GetDaySerial();
    // each calendar its own month: the left one from its first day to the first of the right one's
    MarkMonth(m_left, pController, nToday);
    MarkMonth(m_right, pController, nToday);
}

void CViewMonthCalendar::MarkMonth(CctMonth& calendar, CDataController* pController, long nToday)
{
    const int nYear = calendar.GetYear(), nMonth = calendar.GetMonth();
    // The left calendar can reach December 1899 when the right one is at January 1900; such a
    // month stays unmarked.
    if (nMonth < 1 || nMonth > 12 || nYear < 1900)
        return;
    const long nFirst = CDateValue(COleDateTime(nYear, nMonth, 1, 0, 0, 0)).GetDaySerial();
    const int nDays = CDateValue::DaysInMonth(nMonth, nYear);
    const long nColorA = calendar.GetOption2(), nColorB = calendar.GetOption1();
    const std::vector<int> counts =
        pController != NULL ? pController->GetDayItemCounts(nFirst, nDays) : std::vector<int>((size_t)nDays, 0);
    for (int nDay = 1; nDay <= nDays; ++nDay) {
        const long nSerial = nFirst + nDay - 1;
        // The counts must hold one value per day of the month, with day 1 at index 0.
        const int nMarks = GetMarkCount(counts[(size_t)(nDay - 1)]);
        for (int i = 0; i < nMarks; ++i)
            calendar.AddDayMark((short)nDay, i % 2 == 0 ? nColorA : nColorB);
        if (nSerial == nToday) {
            calendar.SetDayBackColor((short)nDay, (long)::GetSysColor(COLOR_BTNFACE));
            calendar.SetDayTextColor((short)nDay, (long)::GetSysColor(COLOR_WINDOWTEXT));
        }
    }
    // the month's holidays, as the calendar shows its Sundays (ClearDayMarks took the former ones)
    std::vector<CHolidays::Day> holidays;
    GetViewHolidays(nFirst, nFirst + nDays - 1, holidays);
    // The serial number is turned back into a day of the month: with a first day of 45000, a
    // holiday at 45014 falls on day 15.
    for (const CHolidays::Day& holiday : holidays)
        calendar.SetDayHoliday((short)(holiday.nSerial - nFirst + 1), TRUE);
}

// ---- window messages -----------------------------------------------------------------------------

void CViewMonthCalendar::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    Guarded([&] { Layout(cx, cy); });
    // Scaling to the client size keeps the form view from showing scroll bars. An empty size, as
    // in a minimised window, is passed over.
    if (cx > 0 && cy > 0)
        SetScaleToFitSize(CSize(cx, cy));
}

void CViewMonthCalendar::Layout(int cx, int cy)
{
    // the left calendar's place in the form, the first time it exists (the form's first sizes
    // come before the calendars are bound)
    if (m_left.m_hWnd != NULL && m_rectDesign.IsRectEmpty()) {
        m_left.GetWindowRect(&m_rectDesign);
        ScreenToClient(&m_rectDesign);
    }
    // The calendars never get smaller than their place in the form; a smaller client area cuts
    // them off.
    const int h = std::max(cy, m_rectDesign.Height());
    const int w = std::max(cx, m_rectDesign.Width());
    if (m_left.m_hWnd == NULL || m_right.m_hWnd == NULL)
        return;
    // With a design width of 180, a client width of 360 still shows one calendar, while 361 shows
    // two of 180 each.
    const BOOL bTwo = w > 2 * m_rectDesign.Width();
    if (bTwo) {
        m_right.ShowWindow(SW_SHOW);
        m_left.MoveWindow(0, 0, w / 2, h);
        m_right.MoveWindow(w / 2, 0, w / 2, h);
    } else {
        // ShowViewDate reads this hidden state from the window style and then looks for the date's
        // month in the left calendar only.
        m_right.ShowWindow(SW_HIDE);
        m_left.MoveWindow(0, 0, w, h);
    }
    if (!m_bInitialised)
        return;
    CAppSettings* pSettings = Settings();
    const BOOL bWeekNumbers = pSettings != NULL && pSettings->m_bShowWeekNr;
    // Both calendars get the same cell width and spacing, worked out from the width of one
    // calendar: half the view when two are shown.
    const short nCellWidth = GetCellWidth(bTwo ? w / 2 : w, bWeekNumbers, m_right.GetCellMargin());
    m_left.SetCellWidth(nCellWidth);
    m_right.SetCellWidth(nCellWidth);
    const short nSpacing = GetRowSpacing(h, m_left.GetOption93(), m_left.GetOption90());
    m_left.SetRowSpacing(nSpacing);
    m_right.SetRowSpacing(nSpacing);
}

void CViewMonthCalendar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerDayTip) {
        CFormView::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed. It is stopped before the tip runs its messages,
    // or it could fire again while the tip is being shown.
    KillTimer(kTimerDayTip);
    // The tip runs the waiting messages, which may delete this view: it is handed a flag of its
    // own (never this view's member) and nothing of the view is touched after it.
    const std::shared_ptr<bool> pAlive = m_pAlive;
    const long nDay = m_nHoverDay;
    Guarded([this, pAlive, nDay] { CViewDayTip::Show(this, nDay, pAlive); });
}

BOOL CViewMonthCalendar::DestroyWindow()
{
    // The height is read while the calendar's window still exists. Windows destroys child windows
    // without calling this method, so when a parent goes, the height is not stored here;
    // CViewSplitTodoMonthCal stores its row height in the same setting.
    if (m_left.m_hWnd != NULL) {
        CRect rect;
        m_left.GetWindowRect(&rect);
        CAppSettings* pSettings = Settings();
        if (pSettings != NULL && rect.Height() >= kMinStoredHeight)
            pSettings->m_nHeightMonthCal = rect.Height();
    }
    return CFormView::DestroyWindow();
}

void CViewMonthCalendar::OnDestroy()
{
    // Clears the flag as soon as the window goes, before the object is deleted, so a day tip still
    // running its messages finds out in time.
    KillTimer(kTimerDayTip);
    *m_pAlive = false;
    CFormView::OnDestroy();
}
