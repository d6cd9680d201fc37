// The window that announces one due reminder of an appointment or a to-do: an information panel,
// the entry's action row, the span to postpone or move it by and the buttons that tell the main
// frame what to do (WM_REMINDER_RESULT, sent with the result code and a pointer to the entry's
// record id). The data controller's reminder-window map owns the object; deleting it destroys the
// window. The buttons' handlers hold it while their box is open or their answer is sent
// (CReminderWindowLife): let go meanwhile, it is hidden, sends nothing more and is deleted at
// their end. With the collective reminder window in use the object only carries the entry.
#pragma once

#include <afxdisp.h>

#include "CDataAppointment.h"
#include "CDataReminderWindow.h"
#include "CMfxDialog.h"
#include "CParsedEdit.h"

class CDataController;

#define WM_REMINDER_RESULT (WM_USER + 0x69)

enum ReminderResult {
    REMINDER_CLOSE = 1,
    REMINDER_POSTPONE = 3,
    REMINDER_EDIT = 4,
    REMINDER_RUN_ACTION = 5,
    REMINDER_GOTO_RECORD = 6,
    REMINDER_APPEND_NOTES = 7,
    REMINDER_MOVE = 8,
    REMINDER_DELETE = 9,
};

class CReminderDialog : public CMfxDialog, public CDataReminderWindow {
    DECLARE_DYNAMIC(CReminderDialog)
public:
    // pController gives the linked applications of the action row, the run and the link buttons
    // (NULL: the entry has no action row and the link buttons do nothing beyond their code).
    CReminderDialog(CDataAppointment record, CWnd* pNotifyWnd, CWnd* pParent, CDataController* pController = NULL);
    ~CReminderDialog() override;

    // CDataReminderWindow
    CDataAppointment GetRecord() const override { return m_record; }
    void SetRecord(const CDataAppointment& record) override { m_record = record; }
    COleDateTimeSpan GetSpan() override;
    COleDateTime GetDueTime() const override { return m_dtDue; }
    long GetFiredId() const override { return m_nOriginalId; }
    void SetParentWindow(HWND hParent) override { m_pParent = CWnd::FromHandle(hParent); }
    BOOL Create() override;
    HWND GetWindowHandle() const override { return m_hWnd; }

    // The entry's record id as the result message carries it.
    DWORD GetItemId() const;
    // Consumes the Escape key.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Does nothing: the window has no Cancel button, and it must not hide while its entry stays
    // in the reminder-window map.
    void OnCancel() override;

    CComboBox m_cmbUnit;
    int m_nSpanCount;
    CParsedEdit m_edtCount;
    CWnd* m_pParent;
    CWnd* m_pNotifyWnd;
    HICON m_hIcon;
    BOOL m_bTimerFinished;
    // When the due the window shows was taken: the main frame sets it, and moves it on when the
    // window stands for a later date of its series.
    COleDateTime m_dtDue;
    long m_nOriginalId;
    CDataAppointment m_record;
    // Set before Create while a dialog of the program is open: the window comes up without taking
    // the focus (its first field gets it once the user activates the window).
    BOOL m_bWithoutFocus;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    afx_msg void OnPostpone();
    afx_msg void OnMove();
    afx_msg void OnEdit();
    afx_msg void OnRunAction();
    afx_msg void OnGotoRecord();
    afx_msg void OnAppendNotes();
    afx_msg void OnDelete();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    // Sends the code to the notify window. The receiver may let this object go meanwhile: callers
    // touch no member afterwards (it is deleted at the end of the last hold). An answer that comes
    // while the receiver still handles this window's last one, or after the window was let go, is
    // not sent (answer -1).
    LRESULT SendResult(int nCode);
    // The count must be above 0 (else message 40071 and the focus to the count); then the code.
    void SendSpanResult(int nCode);
    // Jump or append notes through the application of APP_ID.
    void CallLinkedApplication(BOOL bAppendNotes);

    CDataController* m_pController;
    // TRUE while SendResult waits for the receiver
    BOOL m_bSendingResult;
};
