/*
 * Collects the lines and counts of an export or import and turns them into text for display.
 * General lines stay at the head of m_lines, with m_nGeneral as their number, and component lines
 * follow in the order added. NextComponent has to be called between components, or an adjustment
 * after an earlier counted one is not counted.
 */
#include "CICalReport.h"

#include "CMfxString.h"
#include "ICalStrings.h"

CICalReport::CICalReport() {}

void CICalReport::Clear()
{
    m_nWritten = m_nAppointments = m_nTodos = m_nMade = m_nChanged = m_nUnchanged = m_nAdjusted = m_nSkipped =
        m_nDeleted = m_nPastReminders = 0;
    m_nGeneral = 0;
    m_lines.RemoveAll();
    m_bCounted = FALSE;
}

void CICalReport::Add(const CString& strSubject, const CString& strReason, BOOL bSkipped)
{
    CMfxString strLine;
    // The CString chosen here is a temporary that lives until the end of the statement, so the
    // pointer stays valid during the call.
    strLine.FormatId(IDS_ICAL_LINE, (LPCTSTR)(strSubject.IsEmpty() ? CString(CMfxString(IDS_ICAL_NO_SUBJECT)) : strSubject),
                     (LPCTSTR)strReason);
    m_lines.Add(strLine);
    if (bSkipped)
        ++m_nSkipped;
    else if (!m_bCounted) {
        ++m_nAdjusted;
        m_bCounted = TRUE;
    }
}

// The old count is the insert position, so general lines keep their own order.
void CICalReport::AddGeneral(const CString& strLine) { m_lines.InsertAt(m_nGeneral++, strLine); }

CString CICalReport::GetExportSummary(const CString& strPath) const
{
    CMfxString strAppointments, strTodos, strSummary;
    strAppointments.FormatId(m_nAppointments == 1 ? IDS_ICAL_EXPORT_ONE_APPOINTMENT : IDS_ICAL_EXPORT_APPOINTMENTS,
                             m_nAppointments);
    strTodos.FormatId(m_nTodos == 1 ? IDS_ICAL_EXPORT_ONE_TODO : IDS_ICAL_EXPORT_TODOS, m_nTodos);
    strSummary.FormatId(IDS_ICAL_EXPORT_SUMMARY, (LPCTSTR)strAppointments, (LPCTSTR)strTodos, (LPCTSTR)strPath);
    return strSummary;
}

CString CICalReport::GetText() const
{
    CString strText;
    for (int i = 0; i < m_lines.GetSize(); ++i) {
        if (i > 0)
            strText += "\r\n";
        strText += m_lines[i];
    }
    return strText;
}
