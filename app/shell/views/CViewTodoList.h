// The to-do list (view mode 4, and the lower pane of the side view): one row of 15 cells per
// to-do the data controller holds, following hints 103 to 105, with the done check cell and the
// priority icons; after a table load the to-do that was current is current again. See
// CViewEntryList for what both lists share.
#pragma once

#include "CViewEntryList.h"

class CViewTodoList : public CViewEntryList {
    DECLARE_DYNCREATE(CViewTodoList)
protected:
    CViewTodoList();

public:

    enum {
        colDone, colPriority, colPrivate, colReminder, colSubject, colWith, colBegin, colDue, colStatus, colPercent,
        colCreated, colCreatedBy, colChanged, colChangedBy, colUser, colCount
    };
    enum { kPriorityIcons = 5, kFirstPriorityIcon = 4011 };

    CString BuildRow(const CDataAppointment& entry, const CString& strCurrentUser) const override;
    int CompareCells(int nColumn, const CSortRow& a, const CSortRow& b) const override;
    // The status text of a to-do state letter.
    static CString StatusText(const CString& strState);
    // Toggles the current row's to-do between done and in progress (the done check cell).
    void ToggleDone(int nRow);
    // The side view's narrow to-do pane keeps its columns and its sort order ("SortOrderTodoPane")
    // apart from the to-do list of view mode 4 (set before the first initial update).
    void SetSidePane() { m_bSidePane = TRUE; }

protected:
    CBrowserViewList* CreateList(HWND hControl) override;
    void SetUpList() override;
    BOOL IgnoresUpdate(CView* pSender, LPARAM lHint) const override;
    int RowAfterTableLoad(int nOldRow, long nOldId, int nOldEntryAdded, int nLastAdded, BOOL& bAdded) override;
    LPCTSTR GetLayoutName() const override { return m_bSidePane ? "ViewTodoPane" : "ViewTodoList"; }
    int& SortOrderSetting(CAppSettings& settings) const override;
    int GetDefaultSortOrder() const override { return 7; }
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    BOOL m_bSidePane = FALSE;

    afx_msg LRESULT OnBrowseChecking(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBrowseChecked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
