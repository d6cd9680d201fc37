// The document of the benchmarks that host the program's views: no reminders, a fixed selected day.
#pragma once

#include <afxwin.h>

#include "CDataDocument.h"

class CBenchDoc : public CDocument, public CDataDocument {
public:
    CBenchDoc(int nYear, int nMonth, int nDay) : m_nYear(nYear), m_nMonth(nMonth), m_nDay(nDay)
    {
        m_bAutoDelete = FALSE;
    }
    BOOL IsReminderOn() const override { return FALSE; }
    void GetSelectedDay(int& nYear, int& nMonth, int& nDay) const override
    {
        nYear = m_nYear;
        nMonth = m_nMonth;
        nDay = m_nDay;
    }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL) override
    {
        CDocument::UpdateAllViews(pSender, lHint, pHint);
    }

private:
    const int m_nYear, m_nMonth, m_nDay;
};
