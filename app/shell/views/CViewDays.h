// The day and week view (view modes 0 and 1): a form whose only control is the day and week grid.
// The view draws nothing itself. On every document update it fills the grid anew with the
// appointments the data controller's day index holds for the shown days (one grid item per entry
// and day, keyed by the entry's record id), and it turns the grid's events into the data
// controller's operations: a new appointment on a double click into a selected time range, an
// edit on opening an item, a save when an item was dragged or resized, a delete on the Delete key.
// A data tip with the entry's details appears when the mouse rests on an item. A right press on
// an item selects it before the context menu opens. The keys of ViewPeriodKeys.h go to the next or
// previous day or week.
#pragma once

#include <afxwin.h>
#include <afxext.h>
#include <afxdisp.h>

#include <memory>

#include "CMultiDay.h"

class CAppSettings;
class CDataAppointment;
class CDataController;
class CDataDocument;

class CViewDays : public CFormView {
    DECLARE_DYNCREATE(CViewDays)
protected:
    CViewDays();

public:
    ~CViewDays() override;

    // The waits of the view; tests shorten them.
    struct Timings {
        DWORD dwEditPause = 500;    // after an edit through the command
        DWORD dwKeyEditPause = 300; // after an edit by the Return key
        DWORD dwMovePause = 200;    // after a dragged item was saved or put back
        UINT nDataTipDelay = 800;   // rest of the mouse on an item before the data tip
        // A reload reads the shown days' entries in one go (CDataController::ReadDayAppointments);
        // FALSE: one at a time as the day walks give them (benchmarks compare the two).
        BOOL bReadTogether = TRUE;
    };
    static Timings s_timings;
    // Shows the entry counts in the main window's status bar (appointments, to-dos); set by the
    // program, NULL in tests that have no main window.
    static void (*s_pfnShowEntryCounts)(int nAppointments, int nTodos);

    enum { kTimerDataTip = 4 };

    // 0 day view, 1 week view; -1 until the inner frame sets it.
    int m_nMode;
    // The first minute and the column (from 1) of the time range last selected; -1 = none.
    short m_nRangeStart;
    short m_nRangeColumn;
    // How many days the last reload showed (from the grid's start date).
    int m_nShownDays;
    // The item under the mouse, the subject of the pending data tip.
    short m_nHoverItem;
    CMultiDay m_grid;

    // The grid shows one day (mode 0) or the week's "WeekViewRows" days (mode 1).
    void SetDayCountByMode();
    // The number of days a reload fills: "WeekViewRows" in mode 1, else 1.
    int GetDayCount() const;
    // The progress step of the last reload (percent per day-list position).
    double GetLastProgressStep() const { return m_dLastProgressStep; }
    // The grid item of the entry on the day, in the fixed order of calls; its item number.
    short AddDayItem(const CDataAppointment& entry, long nDay);
    // The data tip's texts for the entry: "09:00 - 10:00" and the details (empty for an entry the
    // current user may not see).
    void GetDataTipTexts(const CDataAppointment& entry, CString& strTitle, CString& strBody) const;
    // The entry is another user's private one: its text and place are not shown.
    BOOL IsHidden(const CDataAppointment& entry) const;
    // The entry is hidden or another user's while the current user may not manage other users'.
    BOOL IsLocked(const CDataAppointment& entry) const;

    // The view's services: the data controller, the settings and the document (each NULL when
    // there is none).
    static CDataController* GetController();
    static CAppSettings* GetSettings();
    CDataDocument* GetDataDocument() const;

    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Goes n days (day view) or weeks (week view) on from the view date, back for n < 0, and tells
    // the views (the date navigator shows the new day's month); FALSE when that day lies outside
    // 1900 to 2199 or there is no document.
    BOOL StepPeriods(int nPeriods);

    // Grid events (public for the event sink and the tests that raise them).
    void OnGridDblClick();
    void OnGridItemOpen(short nItem);
    void OnGridRangeSelected(short nStart, short nEnd, short nColumn);
    void OnGridItemChanged(short nItem, LPCTSTR lpszKey, short nStart, short nEnd, short nColumn);
    void OnGridItemHighlight(short nItem);
    void OnGridItemUnhighlight(short nItem);
    void OnGridMouseDown(short nButton, short nShift, long x, long y);
    void OnGridKeyDown(short* pnKeyCode, short nShift);
    void OnGridMouseMove(short nButton, short nShift, long x, long y);
    void OnGridSelected(short nItem);
    void OnGridNoAction();
    void OnGridKeyPress(short* pnChar);
    void OnGridHeaderClicked(short nDay, short nMonth, short nYear);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    // The reload itself (OnUpdate catches what it throws).
    void Reload();
    // The grid's fixed set-up after the form's initial update.
    void SetUpGrid();
    // The document's view date when there is a document and its date lies in 1900..2199.
    BOOL GetViewDate(COleDateTime& date) const;
    // The selected item's record id; empty when none is selected.
    CString GetSelectedKey();
    // Opens the item's entry in its dialog.
    void OpenItem(short nItem);
    // Deletes the item's entry after asking; the question names the day the item is shown on
    // (for a series, the occurrence chosen, and that the whole series goes).
    void DeleteItem(short nItem);
    // A new appointment in the remembered range, when there is one.
    void NewAppointmentInRange();
    void ShowContextMenu(CPoint ptScreen);
    void ShowDataTip();
    // No data tip comes while a menu or a modal box is open or a mouse button is down; a press,
    // a menu or a command that asks stops the pending one.
    void StopDataTip();
    BOOL IsDataTipBlocked() const;
    // Runs the handler; an exception of the grid or of the data layer ends it here.
    template <class F> void Guarded(F&& f);

    double m_dLastProgressStep;
    // Where the last mouse press on the grid was (-1, -1 after the mouse moved on).
    CPoint m_ptPress;
    // Cleared when the view is destroyed: code that pumps messages looks at it afterwards.
    std::shared_ptr<bool> m_pAlive;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnDeleteEntry();
    afx_msg void OnEditEntry();
    afx_msg void OnGoToRecord();
    afx_msg void OnUpdateNeedsItem(CCmdUI* pCmdUI);
    afx_msg void OnDelegateEntry();
    afx_msg void OnUpdateDelegateEntry(CCmdUI* pCmdUI);
    afx_msg void OnPrintCard();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
