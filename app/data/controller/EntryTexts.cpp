#include "EntryTexts.h"

#include "CDataAppointment.h"
#include "CDateValue.h"
#include "CMfxString.h"
#include "DataStrings.h"

CString DescribeEntry(const CDataAppointment& record, BOOL bTodo, long nDay)
{
    CString strEntry = record.m_strSubject;
    const CDataSerienTermin& pattern = record.m_pattern;
    // A day of its own is one occurrence's, which only a series has: any other entry is named by
    // its first day, whichever of its days was chosen.
    const long nShownDay = record.m_bSeries && nDay > 0 ? nDay : pattern.m_nPatternStart;
    if (!bTodo && nShownDay > 0) {
        CString strWhen = CDateValue(nShownDay, 0).Format("%d.%m.%Y");
        const int nStart = pattern.m_nStartTime, nEnd = pattern.m_nEndTime;
        if (nStart >= 0 && nStart <= 1439 && nEnd >= 0 && nEnd <= 1439 && !(nStart == 0 && nEnd == 1439)) {
            const CString strFormat = CMfxString(IDS_TIME_FORMAT);
            strWhen += ", " + CDateValue(0L, nStart).Format(strFormat) + " - " + CDateValue(0L, nEnd).Format(strFormat);
        }
        strEntry += (strEntry.IsEmpty() ? "" : "\n") + strWhen;
    }
    return strEntry;
}

CString DeleteEntryQuestion(const CDataAppointment& record, BOOL bTodo, long nDay)
{
    CString strText = CMfxString(IDS_ASK_DELETE);
    const CString strEntry = DescribeEntry(record, bTodo, nDay);
    if (!strEntry.IsEmpty())
        strText += "\n\n" + strEntry;
    if (!bTodo && record.m_bSeries && nDay > 0)
        strText += "\n\n" + CString(CMfxString(IDS_ASK_DELETE_SERIES));
    return strText;
}
