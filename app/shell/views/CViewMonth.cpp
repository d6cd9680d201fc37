#include "CViewMonth.h"

#include <olectl.h>

#include <algorithm>
#include <vector>

#include "CAppSettings.h"
#include "CDataAppointment.h"
#include "CDataApplication.h"
#include "CDataController.h"
#include "CDataDocument.h"
#include "CDateValue.h"
#include "CMfxWaitCursor.h"
#include "CStatusProgress.h"
#include "CViewDayTip.h"
#include "CViewDays.h"
#include "DataStrings.h"
#include "DialogsResource.h"
#include "MfxText.h"
#include "ShellResource.h"
#include "ViewHolidays.h"
#include "ViewPeriodKeys.h"
#include "ViewsResource.h"
#include "qzcontrols.h"

IMPLEMENT_DYNCREATE(CViewMonth, CFormView)

UINT CViewMonth::s_nDayTipDelay = 800;
void (*CViewMonth::s_pfnSelectViewMode)(int) = NULL;

namespace {

const int kMonday = 2; // COleDateTime numbers the days from Sunday = 1
const int kSunday = 1;

CString ResourceString(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}

// The pictures' table: private, reminder, series, more than three entries, and the bitmap.
struct Picture {
    bool bPrivate, bRemind, bSeries, bMore;
    UINT nBitmap;
};
const Picture kPictureTable[CViewMonth::kPictures] = {
    {false, true, false, false, IDB_DAY_REMINDER},
    {false, false, true, false, IDB_DAY_SERIES},
    {true, false, false, false, IDB_DAY_PRIVATE},
    {true, true, false, false, IDB_DAY_PRIVATE_REMINDER},
    {false, true, true, false, IDB_DAY_REMINDER_SERIES},
    {true, false, true, false, IDB_DAY_PRIVATE_SERIES},
    {true, true, true, false, IDB_DAY_PRIVATE_REMINDER_SERIES},
    {false, false, false, true, IDB_DAY_MORE},
    {false, true, false, true, IDB_DAY_MORE_REMINDER},
    {false, false, true, true, IDB_DAY_MORE_SERIES},
    {true, false, false, true, IDB_DAY_MORE_PRIVATE},
    {true, true, false, true, IDB_DAY_MORE_PRIVATE_REMINDER},
    {false, true, true, true, IDB_DAY_MORE_REMINDER_SERIES},
    {true, false, true, true, IDB_DAY_MORE_PRIVATE_SERIES},
    {true, true, true, true, IDB_DAY_MORE_ALL},
};

// The grid's pictures, made once in the process: every month view's grid takes the same ones (a
// picture loaded from its bitmap asks the system some ten times under Wine, the fifteen a tenth
// of a switch to the month). Each holds one reference to the process's end.
LPDISPATCH g_keptPictures[CViewMonth::kPictures] = {};

} // namespace

BEGIN_MESSAGE_MAP(CViewMonth, CFormView)
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CViewMonth, CFormView)
ON_EVENT(CViewMonth, IDC_MONTH_GRID, QZ_CALEND_EV_DAYSELECTED, OnDaySelected, VTS_I4)
ON_EVENT(CViewMonth, IDC_MONTH_GRID, QZ_CALEND_EV_DAYOPENED, OnDayOpened, VTS_I4)
ON_EVENT(CViewMonth, IDC_MONTH_GRID, QZ_CALEND_EV_5, OnGridEvent5, VTS_I4)
ON_EVENT(CViewMonth, IDC_MONTH_GRID, QZ_EV_MOUSEDOWN, OnGridMouseDown, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
ON_EVENT(CViewMonth, IDC_MONTH_GRID, QZ_CALEND_EV_DAYHOVER, OnDayHover, VTS_I4)
ON_EVENT(CViewMonth, IDC_MONTH_GRID, QZ_EV_MOUSEMOVE, OnGridMouseMove, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CViewMonth::CViewMonth()
    : CFormView(IDD_VIEW_MONTH), m_nHoverDay(-1), m_pAlive(std::make_shared<bool>(true)), m_nShownYear(0),
      m_nShownMonth(0), m_nWheelRest(0)
{
}

CViewMonth::~CViewMonth() { *m_pAlive = false; }

// ---- services ------------------------------------------------------------------------------------

CDataController* CViewMonth::GetController()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? dynamic_cast<CDataController*>(pApp->GetUserSource()) : NULL;
}

CDataDocument* CViewMonth::GetDataDocument() const { return dynamic_cast<CDataDocument*>(GetDocument()); }

BOOL CViewMonth::GetViewDate(int& nYear, int& nMonth, int& nDay) const
{
    CDataDocument* pDocument = GetDataDocument();
    if (pDocument == NULL)
        return FALSE;
    pDocument->GetSelectedDay(nYear, nMonth, nDay);
    COleDateTime date(nYear, nMonth, nDay, 0, 0, 0);
    return date.GetStatus() == COleDateTime::valid && nYear >= 1900;
}

void CViewMonth::SetViewDate(long nDay)
{
    CDataDocument* pDocument = GetDataDocument();
    if (pDocument == NULL || nDay < 0)
        return;
    CDateValue date(nDay, 0);
    if (date.GetStatus() == COleDateTime::valid)
        pDocument->SetViewDay(date.GetYear(), date.GetMonth(), date.GetDay());
}

template <class F> void CViewMonth::Guarded(F&& f)
{
    try {
        f();
    } catch (CException* e) {
        // A grid that refused a call or a table that failed: the guards of the wait cursor, the
        // progress and the busy counter have unwound.
        e->Delete();
    }
}

void CViewMonth::GetShownRange(int nYear, int nMonth, long& nFirstDay, long& nLastDay)
{
    CDateValue first;
    first.SetDate(nYear, nMonth, 1);
    CDateValue last;
    last.SetDate(nYear, nMonth, CDateValue::DaysInMonth(nMonth, nYear));
    nFirstDay = first.GetPreviousWeekday(kMonday).GetDaySerial();
    nLastDay = last.GetNextWeekday(kSunday, FALSE).GetDaySerial();
}

short CViewMonth::GetPictureIndex(BOOL bPrivate, BOOL bRemind, BOOL bSeries, BOOL bMore)
{
    for (int i = 0; i < kPictures; ++i) {
        const Picture& p = kPictureTable[i];
        if (p.bPrivate == !!bPrivate && p.bRemind == !!bRemind && p.bSeries == !!bSeries && p.bMore == !!bMore)
            return (short)(i + 1);
    }
    return 0;
}

UINT CViewMonth::GetPictureBitmap(int nIndex) { return nIndex >= 1 && nIndex <= kPictures ? kPictureTable[nIndex - 1].nBitmap : 0; }

// ---- set-up --------------------------------------------------------------------------------------

void CViewMonth::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MONTH_GRID, m_calendar);
}

void CViewMonth::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    if (m_calendar.m_hWnd == NULL)
        return;
    // The grid fills the view from the start: the sizes the view got before its first update had
    // no grid to move (the frames make the view and lay it out before that update binds it).
    CRect rcView;
    GetClientRect(&rcView);
    if (rcView.Width() > 0 && rcView.Height() > 0)
        OnSize(SIZE_RESTORED, rcView.Width(), rcView.Height());
    Guarded([this] { SetUpCalendar(); });
}

void CViewMonth::SetUpCalendar()
{
    int nYear = 0, nMonth = 0, nDay = 0;
    if (GetViewDate(nYear, nMonth, nDay)) {
        long nFirst = 0, nLast = 0;
        GetShownRange(nYear, nMonth, nFirst, nLast);
        m_calendar.SetFirstDay(nFirst);
        m_calendar.SetLastDay(nLast);
        const long nViewDay = CDateValue(COleDateTime(nYear, nMonth, nDay, 0, 0, 0)).GetDaySerial();
        m_calendar.SelectDay(nViewDay, FALSE);
        m_calendar.SetCurrentDay(nViewDay);
    }
    CString strDays, strMonths;
    strDays.Format("%s,%s,%s,%s,%s,%s,%s", (LPCTSTR)ResourceString(IDS_DAY_SUNDAY),
                   (LPCTSTR)ResourceString(IDS_WEEKDAY_MONDAY), (LPCTSTR)ResourceString(IDS_WEEKDAY_MONDAY + 1),
                   (LPCTSTR)ResourceString(IDS_WEEKDAY_MONDAY + 2), (LPCTSTR)ResourceString(IDS_WEEKDAY_MONDAY + 3),
                   (LPCTSTR)ResourceString(IDS_WEEKDAY_MONDAY + 4), (LPCTSTR)ResourceString(IDS_DAY_MONDAY + 5));
    CString m[12];
    for (int i = 0; i < 12; ++i)
        m[i] = ResourceString(IDS_MONTH_FULL_FIRST + i);
    strMonths.Format("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s", (LPCTSTR)m[0], (LPCTSTR)m[1], (LPCTSTR)m[2], (LPCTSTR)m[3],
                     (LPCTSTR)m[4], (LPCTSTR)m[5], (LPCTSTR)m[6], (LPCTSTR)m[7], (LPCTSTR)m[8], (LPCTSTR)m[9],
                     (LPCTSTR)m[10], (LPCTSTR)m[11]);
    m_calendar.SetDayNames(strDays);
    m_calendar.SetMonthNames(strMonths);
    m_calendar.SetOption55(TRUE);
    m_calendar.SetOption60(18);
    m_calendar.SetOption58(1);
    m_calendar.SetOption59(1);
    m_calendar.SetOption47(TRUE);
    AddPictures();
    m_calendar.SetOption53(20);
    m_calendar.SetOption54(14);
    m_calendar.SetOption51(1);
    m_calendar.SetOption52(1);
    m_calendar.SetHolidayColor((long)kViewHolidayColor);
}

void CViewMonth::AddPictures()
{
    for (int i = 1; i <= kPictures; ++i) {
        if (g_keptPictures[i - 1] != NULL) {
            m_calendar.AddImage(g_keptPictures[i - 1]);
            continue;
        }
        HBITMAP hBitmap = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(GetPictureBitmap(i)), IMAGE_BITMAP,
                                                0, 0, LR_DEFAULTCOLOR);
        if (hBitmap == NULL) {
            // a picture that cannot be loaded still takes its number: the later ones keep theirs
            CClientDC dc(NULL);
            hBitmap = ::CreateCompatibleBitmap(dc.m_hDC, 16, 16);
        }
        PICTDESC desc = {};
        desc.cbSizeofstruct = sizeof desc;
        desc.picType = PICTYPE_BITMAP;
        desc.bmp.hbitmap = hBitmap;
        LPDISPATCH pPicture = NULL;
        if (FAILED(::OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, (void**)&pPicture))) {
            ::DeleteObject(hBitmap);
            continue;
        }
        g_keptPictures[i - 1] = pPicture;
        m_calendar.AddImage(pPicture);
    }
}

// ---- reload --------------------------------------------------------------------------------------

void CViewMonth::OnUpdate(CView*, LPARAM, CObject*)
{
    if (m_calendar.m_hWnd == NULL)
        return;
    Guarded([this] { Reload(); });
}

void CViewMonth::Reload()
{
    CMfxWaitCursor wait;
    // The day under the resting mouse belongs to the cells before: its tip would name a day the
    // grid may no longer show there (the month changed under the mouse).
    KillTimer(kTimerDayTip);
    m_nHoverDay = -1;
    m_calendar.ClearDays();
    int nYear = 0, nMonth = 0, nDay = 0;
    if (GetViewDate(nYear, nMonth, nDay)) {
        // a tip that shows stays over cells of another month now
        if (nYear != m_nShownYear || nMonth != m_nShownMonth)
            CViewDayTip::Hide(this);
        long nFirst = 0, nLast = 0;
        GetShownRange(nYear, nMonth, nFirst, nLast);
        m_calendar.SetFirstDay(nFirst);
        m_calendar.SetLastDay(nLast);
        m_calendar.SetYear((short)nYear);
        m_calendar.SetMonth((short)nMonth);
        const long nViewDay = CDateValue(COleDateTime(nYear, nMonth, nDay, 0, 0, 0)).GetDaySerial();
        m_calendar.SelectDay(nViewDay, FALSE);
        m_calendar.SetCurrentDay(nViewDay);
        m_nShownYear = nYear;
        m_nShownMonth = nMonth;
    }
    const long nFirst = m_calendar.GetFirstDay();
    const long nLast = m_calendar.GetLastDay();
    // the shown days' holidays (ClearDays took the former ones)
    std::vector<CHolidays::Day> holidays;
    GetViewHolidays(nFirst, nLast, holidays);
    for (const CHolidays::Day& holiday : holidays)
        m_calendar.SetDayHoliday(holiday.nSerial, holiday.strName);

    CStatusProgress progress(TRUE);
    progress.Begin(ResourceString(IDS_VIEW_UPDATING));
    CDataController* pController = GetController();
    if (pController != NULL) {
        pController->EnterBusy();
        struct Leave {
            CDataController* p;
            ~Leave() { p->LeaveBusy(); }
        } leave{pController};
        // The shown days' first positions read together (one engine call instead of a look-up
        // and a read with its locks for every entry), then each day's cell written.
        std::vector<int> counts, positions;
        std::vector<std::pair<long, CDataAppointment>> entries;
        pController->ReadDayHeads(nFirst, (int)(nLast - nFirst + 1), kCellPositions, counts, entries, positions);
        size_t nEntry = 0;
        for (long nDayOfRange = nFirst; nDayOfRange <= nLast; ++nDayOfRange) {
            progress.Step(1);
            const size_t nBegin = nEntry;
            while (nEntry < entries.size() && entries[nEntry].first == nDayOfRange)
                ++nEntry;
            const int nCount = counts[(size_t)(nDayOfRange - nFirst)];
            if (nCount > 0)
                FillDay(nDayOfRange, nCount, entries.data() + nBegin, positions.data() + nBegin, nEntry - nBegin);
        }
        progress.SetPos(100);
        progress.SetPos(0);
        progress.End();
        if (CViewDays::s_pfnShowEntryCounts != NULL) {
            const int nAppointments = pController->GetAppointmentMap().GetCountWithoutMoved();
            const int nTodos = pController->GetTaskMap().GetCountWithoutMoved();
            CViewDays::s_pfnShowEntryCounts(std::max(nAppointments, 0), std::max(nTodos, 0));
        }
    } else {
        progress.SetPos(100);
        progress.SetPos(0);
        progress.End();
    }
}

void CViewMonth::FillDay(long nDay)
{
    CDataController* pController = GetController();
    if (pController == NULL)
        return;
    std::vector<int> counts, positions;
    std::vector<std::pair<long, CDataAppointment>> entries;
    pController->ReadDayHeads(nDay, 1, kCellPositions, counts, entries, positions);
    if (counts[0] > 0)
        FillDay(nDay, counts[0], entries.data(), positions.data(), entries.size());
}

void CViewMonth::FillDay(long nDay, int nCount, const std::pair<long, CDataAppointment>* pEntries, const int* pPositions,
                         size_t nEntries)
{
    CDataController* pController = GetController();
    if (pController == NULL)
        return;
    const CString strTimeFormat = ResourceString(IDS_TIME_FORMAT);
    CStringList allDay, timed;
    BOOL bPrivate = FALSE, bRemind = FALSE, bSeries = FALSE;
    const BOOL bMore = nCount >= kCellPositions; // the list has a fourth position
    // (an entry that could not be read is missing here and still takes its position)
    for (size_t n = 0; n < nEntries; ++n) {
        const CDataAppointment& entry = pEntries[n].second;
        bPrivate |= entry.m_bPrivate;
        bRemind |= entry.m_bRemind;
        bSeries |= entry.m_bSeries;
        if (pPositions[n] >= 3)
            continue;
        const CString strSubject = CViewDayTip::IsHidden(*pController, entry) ? CString() : entry.m_strSubject;
        if (CViewDayTip::IsAllDay(entry)) {
            allDay.AddTail(strSubject); // the whole day: no time, before the timed entries
            continue;
        }
        const int nMinute = std::clamp((int)entry.m_pattern.m_nStartTime, 0, 1439);
        CString strLine;
        strLine.Format("%s %s", (LPCTSTR)CDateValue(nDay, nMinute).Format(strTimeFormat), (LPCTSTR)strSubject);
        timed.AddTail(strLine);
    }
    CStringList lines;
    CViewDayTip::SortDayLines(allDay, timed, lines);
    const long nColor = (long)::GetSysColor(COLOR_INFOBK);
    int n = 0;
    for (POSITION p = lines.GetHeadPosition(); p != NULL; ++n) {
        const CString& strLine = lines.GetNext(p);
        if (n == 0) {
            m_calendar.SetDayLineText1(nDay, strLine);
            m_calendar.SetDayLineColor1(nDay, nColor);
        } else if (n == 1) {
            m_calendar.SetDayLineText2(nDay, strLine);
            m_calendar.SetDayLineColor2(nDay, nColor);
        } else {
            m_calendar.SetDayLineText3(nDay, strLine);
            m_calendar.SetDayLineColor3(nDay, nColor);
        }
    }
    m_calendar.SetDayImage(nDay, GetPictureIndex(bPrivate, bRemind, bSeries, bMore));
}

// ---- events --------------------------------------------------------------------------------------

void CViewMonth::OnDaySelected(long nDay)
{
    Guarded([this, nDay] {
        SetViewDate(nDay);
        // A day of another month (a grey one, or one the arrow keys went to past the grid's
        // edge) shows its month.
        int nYear = 0, nMonth = 0, nDayOfMonth = 0;
        if (m_nShownMonth != 0 && GetViewDate(nYear, nMonth, nDayOfMonth) &&
            (nYear != m_nShownYear || nMonth != m_nShownMonth))
            Reload();
        else
            m_calendar.SetCurrentDay(nDay); // the frame goes with it: only the view's day is framed
    });
}

BOOL CViewMonth::StepMonths(int nMonths)
{
    int nYear = 0, nMonth = 0, nDay = 0;
    CDataDocument* pDocument = GetDataDocument();
    if (pDocument == NULL || !GetViewDate(nYear, nMonth, nDay))
        return FALSE;
    const int nIndex = nYear * 12 + (nMonth - 1) + nMonths;
    const int nNewYear = nIndex / 12, nNewMonth = nIndex % 12 + 1;
    // the grid counts its days from 1900 and shows no later year than 2199
    if (nNewYear < 1900 || nNewYear > 2199) {
        ::MessageBeep(MB_OK);
        return FALSE;
    }
    pDocument->SetViewDay(nNewYear, nNewMonth, std::min(nDay, CDateValue::DaysInMonth(nNewMonth, nNewYear)));
    if (m_calendar.m_hWnd != NULL)
        Guarded([this] { Reload(); });
    return TRUE;
}

BOOL CViewMonth::PreTranslateMessage(MSG* pMsg)
{
    int nSteps = ViewPeriodStepOfKey(*pMsg);
    if (nSteps == 0 && pMsg->message == WM_MOUSEWHEEL)
        nSteps = ViewPeriodStepsOfWheel(*pMsg, m_nWheelRest);
    if (nSteps != 0) {
        KillTimer(kTimerDayTip);
        StepMonths(nSteps);
        return TRUE;
    }
    if (pMsg->message == WM_MOUSEWHEEL)
        return TRUE; // part of a notch: the form never scrolls
    return CFormView::PreTranslateMessage(pMsg);
}

void CViewMonth::OnDayOpened(long nDay)
{
    SetViewDate(nDay);
    // The day view replaces this view while the grid raises the event: nothing of the view is
    // touched afterwards.
    if (s_pfnSelectViewMode != NULL)
        s_pfnSelectViewMode(0);
}

void CViewMonth::OnGridEvent5(long) {}

void CViewMonth::OnGridMouseDown(short nButton, short, long x, long y)
{
    if (nButton != 2)
        return;
    CPoint pt((int)x, (int)y);
    m_calendar.ClientToScreen(&pt);
    ShowEditMenu(pt);
}

void CViewMonth::ShowEditMenu(CPoint ptScreen)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_MAINFRAME))
        return;
    CMenu* pPopup = menu.GetSubMenu(1);
    CWnd* pTarget = AfxGetMainWnd();
    if (pPopup != NULL)
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, pTarget != NULL ? pTarget : this);
}

void CViewMonth::OnDayHover(long nDay)
{
    KillTimer(kTimerDayTip);
    CDataApplication* pApp = CDataApplication::Get();
    CAppSettings* pSettings = pApp != NULL ? pApp->GetSettings() : NULL;
    if (nDay > 0 && pSettings != NULL && pSettings->m_bShowDataTip) {
        m_nHoverDay = nDay;
        SetTimer(kTimerDayTip, s_nDayTipDelay, NULL);
    }
}

void CViewMonth::OnGridMouseMove(short, short, long, long) {}

// ---- window messages -----------------------------------------------------------------------------

void CViewMonth::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerDayTip) {
        CFormView::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kTimerDayTip);
    // The tip runs the waiting messages, which may delete this view: it is handed a flag of its
    // own (never this view's member) and nothing of the view is touched after it.
    const std::shared_ptr<bool> pAlive = m_pAlive;
    const long nDay = m_nHoverDay;
    Guarded([this, pAlive, nDay] { CViewDayTip::Show(this, nDay, pAlive); });
}

void CViewMonth::OnContextMenu(CWnd*, CPoint)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ShowEditMenu(pt);
}

void CViewMonth::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (bActivate && pActivateView != NULL)
        pActivateView->UpdateWindow();
    CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CViewMonth::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    if (m_calendar.m_hWnd == NULL)
        return;
    m_calendar.MoveWindow(0, 0, std::max(cx, 0), std::max(cy, 0));
    // The grid fills the view: the form never scrolls.
    if (cx > 0)
        SetScaleToFitSize(CSize(cx, cx));
}

void CViewMonth::OnDestroy()
{
    KillTimer(kTimerDayTip);
    *m_pAlive = false;
    CFormView::OnDestroy();
}
