// The collective reminder window: with the setting "MultiReminderDlg" on, every due reminder is a
// row of this one sizable window instead of a window of its own. The rows stand for the entries of
// the data controller's reminder-window map (item data: the record id the map knows the entry by);
// the buttons act on the selected rows and tell the main frame what to do, row by row, with the
// single window's result message (WM_REMINDER_RESULT). A row leaves the list only when its entry
// has left the map, so a postponement that failed keeps both. The window hides itself when its
// list is empty; the data controller owns it and deletes it when the setting goes off or the data
// directory is switched. The buttons' handlers hold it while their box is open or their answers
// are sent (CReminderWindowLife): let go meanwhile, it is hidden, sends and lists nothing more and
// is deleted at their end.
#pragma once

#include <afxdisp.h>

#include "CDataAppointment.h"
#include "CDataMultiReminderWindow.h"
#include "CMfxSizableDialog.h"
#include "CParsedEdit.h"
#include "CTkWindowPosition.h"

class CBrowserReminderList;
class CDataController;
class CDataReminderWindow;

class CMultiReminderDialog : public CMfxSizableDialog, public CDataMultiReminderWindow {
    DECLARE_DYNAMIC(CMultiReminderDialog)
public:
    // The list's columns.
    enum Column {
        colKind = 0, colPrivate, colSubject, colWith, colPlace, colCreated, colCreatedBy, colChanged,
        colChangedBy, colUser, colCount
    };

    // pController gives the reminder-window map, the linked applications of the action row and
    // the link buttons (NULL: no entry is ever found, so nothing is listed).
    CMultiReminderDialog(CWnd* pNotifyWnd, CWnd* pParent, CDataController* pController = NULL);
    ~CMultiReminderDialog() override;

    // CDataMultiReminderWindow
    BOOL Create() override;
    HWND GetWindowHandle() const override { return m_hWnd; }

    // The span to postpone or move by, from the count and the unit (a zero span when the count
    // cannot be read or no unit is chosen).
    COleDateTimeSpan GetSpan();

    // The text of the entry's row: the kind and private icons, subject, with, place, created,
    // created by, changed, changed by and user, tab-separated (tabs inside a value become blanks).
    static CString BuildRowText(const CDataAppointment& entry);
    // The order of two cells of the column: the date columns by their dates (an empty or
    // unreadable date before every date), the others by their texts without regard to case.
    static int CompareCells(int nColumn, LPCSTR pszA, LPCSTR pszB);

    BOOL PreTranslateMessage(MSG* pMsg) override;

    CComboBox m_cmbUnit;
    int m_nSpanCount;
    CParsedEdit m_edtCount;
    CWnd* m_pParent;
    CWnd* m_pNotifyWnd;
    HICON m_hIcon;
    CBrowserReminderList* m_pList;
    CDataAppointment m_record;
    CTkWindowPosition m_wndPosition;
    HICON m_hListIcon;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Closes the selected entries.
    void OnOK() override;
    // The window is never closed by the user: a cancel (Escape, a close request) changes nothing.
    void OnCancel() override;

    afx_msg LRESULT OnAddEntry(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListSelChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListCurrentChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListCompare(WPARAM wParam, LPARAM lParam);
    afx_msg void OnListSelCommand();
    afx_msg void OnListDblClick();
    afx_msg void OnPostpone();
    afx_msg void OnMove();
    afx_msg void OnDelete();
    afx_msg void OnEdit();
    afx_msg void OnRunAction();
    afx_msg void OnGotoRecord();
    afx_msg void OnAppendNotes();
    afx_msg void OnHelpButton();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()

private:
    // A copy of the record of the map's entry for the id; FALSE when it is not registered.
    BOOL LookupEntry(DWORD nId, CDataAppointment& record) const;
    BOOL IsRegistered(DWORD nId) const;
    void UpdateCaption();
    // The panel and the buttons for the selection (row 0 is selected when none is).
    void OnSelectionChange();
    void UpdateButtons(BOOL bMultiple);
    // Hidden with the span and unit back at their defaults when no row is left.
    void CheckEmpty();
    void SelectDefaultUnit();
    // Sends the code for every selected row and removes the rows whose entries left the map.
    void ActOnSelection(int nCode);
    // Postpone and move: the count must be above 0 (else message 40071 and the focus to it).
    void ActWithSpan(int nCode);
    // Sends the code with the id to the notify window.
    LRESULT SendResult(int nCode, DWORD nId);
    // The first selected row and its id; FALSE without one.
    BOOL GetFirstSelectedEntry(int& nRow, DWORD& nId);
    // Removes the rows of the ids, highest index first.
    void RemoveRows(const CDWordArray& ids);
    // The question before the selected entries are deleted, naming them (at most kNamedEntries).
    enum { kNamedEntries = 8 };
    CString DeleteQuestion();
    void CallLinkedApplication(BOOL bAppendNotes);

    CDataController* m_pController;
    HWND m_hNotifyWnd;
    // An entry came while the window was inactive: the count gets the focus at the activation.
    BOOL m_bFocusCountOnActivate;
};
