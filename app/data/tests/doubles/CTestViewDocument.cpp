/*
 * Holds a selected day that the test sets and the views read back.
 */
#include "CTestViewDocument.h"

CTestViewDocument::CTestViewDocument(int nYear, int nMonth, int nDay) : m_nYear(nYear), m_nMonth(nMonth), m_nDay(nDay)
{
    // owned by the test, never deleted by the frames
    m_bAutoDelete = FALSE;
}

void CTestViewDocument::GetSelectedDay(int& nYear, int& nMonth, int& nDay) const
{
    nYear = m_nYear;
    nMonth = m_nMonth;
    nDay = m_nDay;
}

void CTestViewDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // The qualified name picks the class library's implementation; an unqualified call would
    // recurse.
    CDocument::UpdateAllViews(pSender, lHint, pHint);
}

// Only stores the day; views learn of it through a separate UpdateAllViews call.
void CTestViewDocument::SelectDay(int nYear, int nMonth, int nDay)
{
    m_nYear = nYear;
    m_nMonth = nMonth;
    m_nDay = nDay;
}
