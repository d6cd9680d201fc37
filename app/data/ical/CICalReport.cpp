#include "CICalReport.h"

#include "CMfxString.h"
#include "ICalStrings.h"

CICalReport::CICalReport() {}

void CICalReport::Clear()
{
    m_nWritten = m_nAppointments = m_nTodos = m_nMade = m_nChanged = m_nUnchanged = m_nAdjusted = m_nSkipped =
        m_nDeleted = 0;
    m_lines.RemoveAll();
    m_bCounted = FALSE;
}

void CICalReport::Add(const CString& strSubject, const CString& strReason, BOOL bSkipped)
{
    CMfxString strLine;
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
