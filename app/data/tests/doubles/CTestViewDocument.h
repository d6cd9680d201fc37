// Test double of the document the views are made on: no reminders, a selected day set by the
// test, and the views' notices passed on to the views as the class library's document does.
#pragma once

#include <afxwin.h>

#include "CDataDocument.h"

class CTestViewDocument : public CDocument, public CDataDocument {
public:
    CTestViewDocument(int nYear = 2008, int nMonth = 1, int nDay = 13);

    BOOL IsReminderOn() const override { return FALSE; }
    void GetSelectedDay(int& nYear, int& nMonth, int& nDay) const override;
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL) override;

    void SelectDay(int nYear, int nMonth, int nDay);

    int m_nYear, m_nMonth, m_nDay;
};
