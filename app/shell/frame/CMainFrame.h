// The program's main window: a toolkit frame with the flat menu bar, the toolbar, the filter bar,
// a four-pane status bar with a progress display, and a client area split into the view bar
// (column 0, it chooses the view mode) and the inner frame (column 1, it shows the view of the
// mode). The arrangement of the bars is kept in "BarStates3", the window's placement and the view
// bar's width in the settings. The close box hides it (the program stays in the tray); WM_CLOSE,
// the end of the Windows session and the administrator's shutdown marker (checked by timer 6)
// end the program.
#pragma once

#include <afxext.h>
#include <afxwin.h>

#include <deque>
#include <utility>

#include "CDataMainFrame.h"
#include "CProgressStatusBar.h"
#include "CReminderLedger.h"
#include "CTkDialogBar.h"
#include "CTkFrameWnd.h"
#include "CTkOutBarCtrl.h"
#include "CTkSplitterWnd.h"
#include "CTkToolBar.h"
#include "CUserColorCombo.h"

class CDataController;

class CViewSubSplitter;

class CMainFrame : public CTkFrameWnd, public CDataMainFrame {
    DECLARE_DYNCREATE(CMainFrame)
public:
    enum {
        kRefreshCommand = 32784,
        kUpdateTimer = 2,
        kPackTimer = 5,
        kMarkerTimer = 6,
        // the appointment dialog's action pictures made ahead, a few at each tick
        kActionImagesTimer = 7,
        kActionImagesStep = 16,
        // while a reminder waits to be shown (its window or row could not be had), it is tried
        // again at each tick
        kReminderRetryTimer = 8,
        kReminderRetryInterval = 5000,
        kPackDelay = 2000,
        kMarkerInterval = 120000,
        kMinTrackWidth = 540,
        kMinTrackHeight = 400,
        // the views' update after the settings changed
        kHintSettingsChanged = 109,
    };
    // Posted to itself: the reminder windows go back above the main window.
    enum { msgRaiseReminders = WM_APP + 0x66 };
    // Posted to itself at its creation: what no user sees before the window shows (the menus'
    // pictures, the tray icon) is done after the start's first paint.
    enum { msgCompleteStart = WM_APP + 0x67 };
    // Posted to itself when a reminder window has gone: the reminders that waited behind it (a
    // postponement copy due while its entry's window was open) are shown.
    enum { msgRetryReminders = WM_APP + 0x68 };

    CMainFrame();

    // CDataMainFrame
    HWND GetFrameWindow() const override { return m_hWnd; }
    volatile LONG* GetBusyCounter() override { return &m_nBusy; }
    void ForgetReminders() override;

    int GetViewMode() const { return m_nViewMode < 0 ? 0 : m_nViewMode; }
    // Posts the view command of the mode (0-4) and repaints the view bar; other values only
    // repaint it.
    void SelectViewMode(int nMode);
    // Shows the window in the foreground (the modal window it waits on in front of it, when there
    // is one: ModalPopup), or hides it at the bottom of the Z order; the settings' "Visible"
    // follows.
    void ShowMainWindow(BOOL bShow);
    // While a modal loop of the program has this frame disabled, the window it waits on: the
    // frame's last active popup when that is shown and enabled, else the topmost shown and enabled
    // window of this thread that the frame owns (directly or through its other windows). NULL
    // while the frame is enabled.
    HWND ModalPopup() const;
    void SetUserPane(LPCTSTR lpszUser);
    void SetAppointmentCountText(int nCount);
    void SetTaskCountText(int nCount);
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }
    CTkToolBar& GetToolBar() { return m_wndToolBar; }
    CTkDialogBar& GetFilterBar() { return m_wndFilterBar; }
    CTkSplitterWnd& GetSplitter() { return m_wndSplitter; }
    BOOL IsViewBarVisible() const { return m_bViewBarVisible; }
    // Ends the modal dialogs of this thread (IDCANCEL); TRUE when there were any.
    BOOL EndOpenDialogs();
    // A dialog or box of the program is open (this frame disabled by it, or one is shown; the
    // reminder windows are none): the user's keys belong to it.
    BOOL IsDialogOpen();

    // The filter bar (CMainFrameFilters.cpp): fills its three lists; fills the user list again,
    // keeping the chosen text; selects the controller's filter user in it.
    void InitFilterBar();
    void RefillUserFilter();
    void SelectFilterUser();

    static UINT GetUpdateViewsMessage();
    static UINT GetTaskbarCreatedMessage();

    // The counts of the status bar's panes 2 and 3 from the controller's maps (nothing before the
    // program has its entries).
    void UpdateCountPanes();
    // The counts as UpdateCountPanes makes them, painted at once.
    void ShowCountsNow();

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The start's mark between the views' initial update and the showing of the window.
    void ActivateFrame(int nCmdShow = -1) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // While the window adds its bars and docks them (hidden) a layout asked for waits: the window
    // is laid out once, when the bars' saved state is in.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The status-bar prompt of a command; the delegate command without the right says why it is
    // greyed.
    void GetMessageString(UINT nID, CString& rMessage) const override;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

    // Column 1 shows the view of the mode.
    void ApplyViewMode(int nMode);
    void StartUpdateTimer();
    void UpdateAllViews(LPARAM lHint);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpdateViewsMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTaskbarCreated(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnViewBarNotify(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnViewCommand(UINT nID);
    afx_msg void OnUpdateViewCommand(CCmdUI* pCmdUI);
    afx_msg void OnToggleViewBar();
    afx_msg void OnUpdateToggleViewBar(CCmdUI* pCmdUI);
    afx_msg void OnRefresh();
    afx_msg void OnNewAppointment();
    afx_msg void OnNewTask();
    afx_msg void OnGotoToday();
    afx_msg void OnReorganize();
    afx_msg void OnFileExport();
    afx_msg void OnFileImport();
    afx_msg void OnPostponeReminders();
    afx_msg void OnUpdatePostponeReminders(CCmdUI* pCmdUI);
    afx_msg void OnSounds();
    // "&Allgemein..." and the tray's "&Konfigurieren...": the configuration dialog; after OK the
    // views, the reminder windows and the update timer follow the new settings.
    afx_msg void OnOptions();
    afx_msg void OnHelpTopics();
    afx_msg BOOL OnWebPage(UINT nID);
    afx_msg void OnTrayShow();
    afx_msg BOOL OnTrayView(UINT nID);
    afx_msg void OnTrayExit();
    afx_msg void OnUpdateNeedsController(CCmdUI* pCmdUI);
    // The "Ausgabe" menu's output commands, the layout design commands and the repair commands
    // (CMainFrameReports.cpp).
    afx_msg void OnReportOutput(UINT nID);
    afx_msg void OnReportDesign(UINT nID);
    afx_msg void OnUpdatePrintCommand(CCmdUI* pCmdUI);
    afx_msg void OnReindex();
    afx_msg void OnUpdateRepairCommand(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedsDocument(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlwaysOn(CCmdUI* pCmdUI);
    // the filter bar (CMainFrameFilters.cpp)
    afx_msg void OnUserFilterChosen();
    afx_msg void OnAppointmentFilterChosen();
    afx_msg void OnTaskFilterChosen();
    afx_msg void OnResetFilters();
    afx_msg void OnResources();
    afx_msg void OnUpdateResetFilters(CCmdUI* pCmdUI);
    // Reminders (CMainFrameReminders.cpp): due (1128, lParam the record id), the reminder
    // window's result (1129, wParam the code, lParam a pointer to the id), the timer finished
    // (1130) and the next occurrence of a series scheduled (1132).
    afx_msg LRESULT OnReminderDue(WPARAM wParam, LPARAM lParam);
    // The timer's signals in the order they came (TakeTimerSignal): a due reminder shown (its
    // window, or its entry in the collective window; its action), a one-time reminder's timer
    // finished, a series' next occurrence scheduled.
    LRESULT TakeTimerSignal(UINT nMessage, long nId);
    void ShowDueReminder(long nDueId);
    // Shows the reminder that fell due under the id, or leaves it waiting in the ledger (bFirst:
    // its due signal was just taken, not a try again).
    void TryShowReminder(long nDueId, BOOL bFirst);
    // The reminders waiting in the ledger tried again, in the order they fell due.
    void ShowWaitingReminders();
    // The retry clock runs while a reminder waits.
    void FollowWaitingReminders();
    LRESULT FinishReminder(long nId);
    LRESULT RescheduleReminder(long nId);
    afx_msg LRESULT OnRetryReminders(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReminderResult(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReminderFinished(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReminderRescheduled(WPARAM wParam, LPARAM lParam);
    // Whenever the main window becomes active (a click, or a box or dialog of it closing), the
    // open reminder windows are put back above it when "ReminderToFront" is set (posted, so that
    // the activation has ended first).
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnRaiseReminders(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCompleteStart(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CProgressStatusBar m_wndStatusBar;
    CTkToolBar m_wndToolBar;
    CTkDialogBar m_wndFilterBar;
    CTkSplitterWnd m_wndSplitter;
    CTkOutBarCtrl m_wndViewBar;
    CImageList m_largeImages;
    CImageList m_smallImages;
    CUserColorCombo m_userCombo;
    // The view in column 1 (the inner frame); NULL before it is made and after destruction.
    CViewSubSplitter* m_pInnerFrame;
    volatile LONG m_nBusy;
    // The timer's signals waiting for the one being taken (showing a reminder runs messages; a
    // signal that comes meanwhile is taken after it instead of inside it): message and id.
    std::deque<std::pair<UINT, long>> m_waitingSignals;
    BOOL m_bTakingSignals;
    // The reminders that fell due, from their due signal to the answer and the end of their timer.
    CReminderLedger m_reminders;
    int m_nViewMode;
    int m_nPreviousViewMode;
    BOOL m_bViewBarVisible;
    BOOL m_bCreationDone;
    BOOL m_bHoldLayout;
    BOOL m_bLayoutAsked;
    BOOL m_bStartCompleted;
    // The action pictures' preparation has begun (the first idle after the window shows).
    BOOL m_bActionImagesStarted;
    int m_nMarkerCloses;
    int m_nShownAppointments;
    int m_nShownTasks;
    // The entries of the filter bar's appointment and to-do lists whose filters are in force: a
    // cancelled "Erweitert..." shows them again.
    int m_nAppointmentFilterEntry;
    int m_nTaskFilterEntry;
};
