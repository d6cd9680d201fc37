// The month-calendar navigator above the to-do list in the side view of the day and week modes:
// two small month calendars, the left one showing the view date's month and the right one the
// following month when the view is wide enough for both. Picking a day sets the view date and
// moves the day and week views; a view date another view sets (the keys of the day and week
// views) is shown in turn. The calendars mark the days with entries and show today in colours of
// their own; the mouse at rest on a day brings the day tip of the month view.
#pragma once

#include <afxwin.h>
#include <afxext.h>
#include <afxdisp.h>

#include <memory>

#include "CctMonth.h"

class CDataController;
class CDataDocument;

class CViewMonthCalendar : public CFormView {
    DECLARE_DYNCREATE(CViewMonthCalendar)
protected:
    CViewMonthCalendar();

public:
    ~CViewMonthCalendar() override;

    enum { kTimerDayTip = 4, kHintGoToToday = 108 };
    // Rest of the mouse on a day before its tip (tests shorten it).
    static UINT s_nDayTipDelay;

    CctMonth m_left;
    CctMonth m_right;
    BOOL m_bInitialised;
    // The left calendar's rectangle in the form, taken once.
    CRect m_rectDesign;
    // The day under the mouse, the subject of the pending day tip; -1 = none.
    long m_nHoverDay;

    // The calendars' sizes for a client size: the cell width and the row spacing as the
    // calendars take them (16-bit integer arithmetic; the spacing at least 2).
    static short GetCellWidth(int nWidth, BOOL bWeekNumbers, short nCellMargin);
    static short GetRowSpacing(int nHeight, short nNumberHeight, short nMarkBand);
    // The marks of a day with that many entries: 0, 1 (A), 3 (A, B, A) or 5 (A, B, A, B, A).
    static int GetMarkCount(int nEntries);

    void OnInitialUpdate() override;
    BOOL DestroyWindow() override;

    // Calendar events (public for the event sink and the tests that raise them); bLeft names the
    // calendar that raised it.
    void DateChanged(BOOL bLeft, short* pnUnused, short* pnDay, short* pnMonth, short* pnYear);
    void DayClicked(BOOL bLeft, short* pnDay);
    void DayHover(BOOL bLeft, short* pnDay);

    void OnLeftDateChanged(short* a, short* d, short* m, short* y) { DateChanged(TRUE, a, d, m, y); }
    void OnRightDateChanged(short* a, short* d, short* m, short* y) { DateChanged(FALSE, a, d, m, y); }
    void OnLeftDayClicked(short* pnDay) { DayClicked(TRUE, pnDay); }
    void OnRightDayClicked(short* pnDay) { DayClicked(FALSE, pnDay); }
    void OnLeftDayHover(short* pnDay) { DayHover(TRUE, pnDay); }
    void OnRightDayHover(short* pnDay) { DayHover(FALSE, pnDay); }
    void OnCalendarClick() {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    static CDataController* GetController();
    CDataDocument* GetDataDocument() const;
    void SetUpCalendars();
    void ApplyWeekNumbers();
    void Reload(CView* pSender, LPARAM lHint);
    // The view date as another view set it: selected where a calendar shows its month, else the
    // left calendar goes to its month and the right one follows.
    void ShowViewDate();
    void MarkMonth(CctMonth& calendar, CDataController* pController, long nToday);
    void Layout(int cx, int cy);
    // Runs the handler; an exception of a calendar or of the data layer ends it here.
    template <class F> void Guarded(F&& f);

    std::shared_ptr<bool> m_pAlive;
    // A later initial update (the side column shown again) sets the calendars up anew, which
    // reads the marks: the update the form view gives before it reads nothing.
    BOOL m_bSettingUpAgain = FALSE;
    // Reloads so far (a set-up that ended before its own reload reads the marks after it).
    unsigned m_nReloads = 0;
    // The left calendar's month at the last reload: a tip shown or waiting before it changed is of
    // days the calendars no longer show there.
    int m_nMarkedYear = 0, m_nMarkedMonth = 0;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
