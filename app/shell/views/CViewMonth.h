// The month view (view mode 2): a form whose only control is the month grid, showing the weeks
// from the Monday before the view date's month to the Sunday after it. Every update fills each
// day's cell anew from the data controller's day index: up to three lines "time subject" of the
// day's first entries, sorted, and one picture that sums up the day (private, reminder, series,
// more than three entries). A selected day becomes the view date; an opened day is shown in the
// day view; the mouse at rest on a day brings the day tip. The view goes to another month when a
// day of it is chosen (a grey day of the month before or after, an arrow past the grid's edge), by
// the keys of ViewPeriodKeys.h and by the mouse wheel.
#pragma once

#include <afxwin.h>
#include <afxext.h>
#include <afxdisp.h>

#include <memory>
#include <utility>

#include "CctCalendar.h"

class CDataAppointment;
class CDataController;
class CDataDocument;

class CViewMonth : public CFormView {
    DECLARE_DYNCREATE(CViewMonth)
protected:
    CViewMonth();

public:
    ~CViewMonth() override;

    enum { kTimerDayTip = 4, kPictures = 15 };
    // The positions of a day a cell reads: three lines, the fourth only for the "more" mark.
    enum { kCellPositions = 4 };
    // Rest of the mouse on a day before its tip (tests shorten it).
    static UINT s_nDayTipDelay;
    // Switches the main window to a view mode; set by the program, NULL in tests without one.
    static void (*s_pfnSelectViewMode)(int nMode);

    CctCalendar m_calendar;
    // The day under the mouse, the subject of the pending day tip; -1 = none.
    long m_nHoverDay;

    // The shown range of a month: from the Monday before its first day to the Sunday after its
    // last day (a month that begins on a Monday shows the whole week before it).
    static void GetShownRange(int nYear, int nMonth, long& nFirstDay, long& nLastDay);
    // The picture of a day's flags: 1..15 by the pictures' table, 0 for none of them.
    static short GetPictureIndex(BOOL bPrivate, BOOL bRemind, BOOL bSeries, BOOL bMore);
    // The bitmap resource of picture n (1..15).
    static UINT GetPictureBitmap(int nIndex);
    // Writes the day's cell: lines, colours and picture (nothing for a day without entries).
    void FillDay(long nDay);
    // The same from the day's number of positions and the entries read of its first
    // kCellPositions, each with its position.
    void FillDay(long nDay, int nCount, const std::pair<long, CDataAppointment>* pEntries, const int* pPositions,
                 size_t nEntries);
    // The month shown (the view date's when the grid was last filled; 0 before).
    int GetShownYear() const { return m_nShownYear; }
    int GetShownMonth() const { return m_nShownMonth; }
    // Goes n months on (back for n < 0) from the view date, to the same day or the month's last;
    // FALSE when that month lies outside 1900 to 2199 or there is no document.
    BOOL StepMonths(int nMonths);

    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Grid events (public for the event sink and the tests that raise them).
    void OnDaySelected(long nDay);
    void OnDayOpened(long nDay);
    void OnGridEvent5(long nValue);
    void OnGridMouseDown(short nButton, short nShift, long x, long y);
    void OnDayHover(long nDay);
    void OnGridMouseMove(short nButton, short nShift, long x, long y);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    static CDataController* GetController();
    CDataDocument* GetDataDocument() const;
    // The document's view date as a valid date; FALSE without a document.
    BOOL GetViewDate(int& nYear, int& nMonth, int& nDay) const;
    void SetViewDate(long nDay);
    void SetUpCalendar();
    void AddPictures();
    void Reload();
    void ShowEditMenu(CPoint ptScreen);
    // Runs the handler; an exception of the grid or of the data layer ends it here.
    template <class F> void Guarded(F&& f);

    // Cleared when the view is destroyed: the day tip pumps messages and looks at it afterwards.
    std::shared_ptr<bool> m_pAlive;
    int m_nShownYear, m_nShownMonth;
    // What is left of a notch of the mouse wheel.
    int m_nWheelRest;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
