// The appointment list (view mode 3): one row of 15 cells per appointment the data controller
// holds, following hints 100 to 102; the date columns sort by date, then user, start date and
// start time. See CViewEntryList for what both lists share.
#pragma once

#include "CViewEntryList.h"

class CDataSerienTermin;

class CViewAppList : public CViewEntryList {
    DECLARE_DYNCREATE(CViewAppList)
protected:
    CViewAppList();

public:

    enum {
        colKind, colPrivate, colReminder, colSubject, colWith, colBegin, colSeriesEnd, colDuration, colStartTime,
        colSeriesType, colCreated, colCreatedBy, colChanged, colChangedBy, colUser, colCount
    };

    CString BuildRow(const CDataAppointment& entry, const CString& strCurrentUser) const override;
    int CompareCells(int nColumn, const CSortRow& a, const CSortRow& b) const override;
    // "179 Minuten", "3,0 Stunden" (a decimal comma).
    static CString FormatDuration(int nMinutes);
    // The minutes from the start to the end of the pattern's day (0 for a row without an end).
    static int DurationOf(const CDataSerienTermin& pattern);

protected:
    CBrowserViewList* CreateList(HWND hControl) override;
    void SetUpList() override;
    BOOL IgnoresUpdate(CView* pSender, LPARAM lHint) const override;
    int RowAfterTableLoad(int nOldRow, long nOldId, int nOldEntryAdded, int nLastAdded, BOOL& bAdded) override;
    LPCTSTR GetLayoutName() const override { return "ViewAppList"; }
    int& SortOrderSetting(CAppSettings& settings) const override;
    int GetDefaultSortOrder() const override { return 6; }
};
