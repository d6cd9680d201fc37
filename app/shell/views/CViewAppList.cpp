/*
 * Turns each appointment into one tab-separated row for a list control and tells the base class
 * CViewEntryList how that list is set up, sorted and kept current. SetUpList fixes the columns,
 * BuildRow fills them in the order of the column enum, and CompareCells orders two rows by one
 * column. That order is shared by the titles, the start widths and the rows, so a new column has
 * to be added to all of them at the same place. IgnoresUpdate and RowAfterTableLoad decide which
 * document updates the list passes over and which row is current after a load.
 */
#include "CViewAppList.h"

#include "CAppSettings.h"
#include "CBrowserViewList.h"
#include "CDataAppointment.h"
#include "CDataDocument.h"
#include "CDateValue.h"
#include "CMfxString.h"
#include "MultiReminderResource.h"
#include "ReportStrings.h"
#include "ViewsResource.h"
#include "vlBR11.h"

IMPLEMENT_DYNCREATE(CViewAppList, CViewEntryList)

namespace {

const UINT kTimeFormat = 6120; // "%H:%M"
// Up to here a duration is shown in minutes; from 180 on it is shown in hours.
const int kLongestInMinutes = 179;
const int kTenYears = 10;

// A missing string resource gives an empty string, since s is then left as it was made.
CString ResourceString(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}

// Reduces a comparison result of any size to -1, 0 or 1, so that CompareCells answers in one form
// for texts and dates alike.
int Sign(int n) { return n < 0 ? -1 : n > 0 ? 1 : 0; }

} // namespace

CViewAppList::CViewAppList() : CViewEntryList(IDD_VIEW_APPLIST, IDC_APPLIST_BROWSER, FALSE) {}

CBrowserViewList* CViewAppList::CreateList(HWND hControl) { return new CBrowserViewList(hControl, TRUE, m_hWnd); }

// The columns come from the titles, so these are set before the loop reads each column back and
// changes its flags.
void CViewAppList::SetUpList()
{
    m_pList->ShareIcon(IDI_LIST_PRIVATE_MARK, ListIcon(IDI_PRIVATE_MARK));
    CMfxString strTitles;
    strTitles.FormatId(IDS_APPLIST_TITLES, 2, BRICON_SERIESHEADER, 2, 2, BRICON_PRIVATEHEADER, 2, 2,
                       BRICON_REMINDERHEADER, 2);
    m_pList->SetColumnTitles(strTitles);
    m_pList->SetStyle(BRS_MULTISELECT);
    m_pList->SetOption(BRA_COLORS, 5);
    m_pList->SetOption(BRA_COLUMNLINES, 0);
    m_pList->SetOption(BRA_ELLIPSIS, 1);
    m_pList->SetOption(BRA_FULLROWSELECT, 1);
    m_pList->SetOption(BRA_BORDER, 0);
    m_pList->SetOption(BRA_ROWLINES, 1);
    m_pList->SetOption(BRA_SELTINT, 30);
    m_pList->SetColor(BRA_SELCOLOR, ::GetSysColor(COLOR_HIGHLIGHT));
    for (int nColumn = 0; nColumn < colCount; ++nColumn) {
        BRCOLUMN column;
        // A column that cannot be read is left as it is; writing back an unfilled structure would
        // spoil it.
        if (m_pList->GetColumn(nColumn, &column) != 0)
            continue;
        if (nColumn == colKind)
            column.flags |= BRCF_NOMOVE | BRCF_CENTER;
        // The flags are added to those just read, so whatever the titles already set stays.
        // Sorting is left to the owner, which is where CompareCells comes in.
        column.flags |= BRCF_OWNERSORT;
        m_pList->SetColumn(&column);
    }
    // One start width per column in enum order: the three icon columns share w, subject and
    // participants get 40 each, and the ten remaining columns 24 each, 15 in all.
    const int w = IconColumnShare();
    SetStartWidths({w, w, w, 40, 40, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24}, colSubject, colCreated);
}

// 179 stays in minutes, 180 gives "3,0" hours and 200 gives 200 / 60 = 3.33, shown as "3,3".
CString CViewAppList::FormatDuration(int nMinutes)
{
    CString s;
    if (nMinutes <= kLongestInMinutes) {
        s.Format("%d %s", nMinutes, (LPCTSTR)ResourceString(IDS_LIST_MINUTES));
    } else {
        // (the decimal comma whatever the run time's locale says)
        CString strHours;
        strHours.Format("%.01f", nMinutes * (1.0 / 60.0));
        // Where the locale already writes a comma there is no point to replace and the text stays
        // unchanged.
        strHours.Replace('.', ',');
        s.Format("%s %s", (LPCTSTR)strHours, (LPCTSTR)ResourceString(IDS_LIST_HOURS));
    }
    return s;
}

int CViewAppList::DurationOf(const CDataSerienTermin& pattern)
{
    // An end of -1 (none), which earlier builds stored for an event without length: the entry ends
    // at its start, as it is stored now.
    if (pattern.m_nEndTime < 0)
        return 0;
    // Both are minutes of the day: 09:00 to 10:00 is 600 - 540 = 60.
    return pattern.m_nEndTime - pattern.m_nStartTime;
}

// For a hidden entry (another user's private one) only subject and participants are blanked; its
// dates, times and user names still fill their cells.
CString CViewAppList::BuildRow(const CDataAppointment& entry, const CString& strCurrentUser) const
{
    const BOOL bHidden = IsHidden(entry, strCurrentUser);
    const CDataSerienTermin& pattern = entry.m_pattern;

    CString strSeriesEnd, strSeriesType;
    // A single appointment leaves both series cells empty.
    if (entry.m_bSeries) {
        // As the series is expanded: without end first, then ten years, then its last day.
        if (pattern.m_bNoEnd) {
            strSeriesEnd = ResourceString(IDS_LIST_NO_END);
        } else if (pattern.m_bDefaultEnd) {
            // The end is worked out from the pattern's first day, not from today: a series that
            // starts on 1 March 2020 shows 1 March 2030.
            CDateValue end(pattern.m_nPatternStart, 0);
            end.AddYears(kTenYears);
            strSeriesEnd = FormatDate(end);
        } else {
            strSeriesEnd = FormatDay(pattern.m_nPatternEnd);
        }
        // The names of types 0 to 3 are expected under consecutive string ids. Any other type
        // leaves the cell empty instead of loading an unrelated string.
        if (pattern.m_nType >= 0 && pattern.m_nType <= 3)
            strSeriesType = ResourceString(IDS_REPORT_SERIES_DAILY + pattern.m_nType);
    }
    // A start below zero, meaning no time, is shown as midnight.
    const CString strStart =
        CDateValue(pattern.m_nPatternStart, pattern.m_nStartTime > 0 ? pattern.m_nStartTime : 0)
            .Format(ResourceString(kTimeFormat));

    CString strRow;
    // The values must follow the column enum one for one. The temporary strings live until Format
    // has returned, so the pointers taken from them stay valid.
    strRow.Format("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s",
                  (LPCTSTR)(entry.m_bSeries ? IconCell(BRICON_SERIES, "") : IconCell(BRICON_SINGLE, " ")),
                  (LPCTSTR)(entry.m_bPrivate ? IconCell(IDI_LIST_PRIVATE_MARK, "") : IconCell(0, " ")),
                  (LPCTSTR)(entry.m_bRemind ? IconCell(BRICON_REMINDER, "") : IconCell(0, " ")),
                  bHidden ? "" : (LPCTSTR)entry.m_strSubject, bHidden ? "" : (LPCTSTR)entry.m_strParticipants,
                  (LPCTSTR)FormatDay(pattern.m_nPatternStart), (LPCTSTR)strSeriesEnd,
                  (LPCTSTR)FormatDuration(DurationOf(pattern)), (LPCTSTR)strStart,
                  (LPCTSTR)strSeriesType, (LPCTSTR)FormatDate(entry.m_dtCreated), (LPCTSTR)entry.m_strCreatedBy,
                  (LPCTSTR)FormatDate(entry.m_dtChanged), (LPCTSTR)entry.m_strChangedBy, (LPCTSTR)entry.m_strUser);
    return strRow;
}

int CViewAppList::CompareCells(int nColumn, const CSortRow& a, const CSortRow& b) const
{
    // Columns other than the three date columns compare as text, without regard to case.
    if (nColumn != colBegin && nColumn != colCreated && nColumn != colChanged)
        return Sign(a.Cell(nColumn).CompareNoCase(b.Cell(nColumn)));
    // Dates are compared by their numeric value, because their displayed text begins with the day
    // and would not sort by time.
    auto dates = [&](int nDateColumn) {
        const double dA = a.Date(nDateColumn), dB = b.Date(nDateColumn);
        return dA < dB ? -1 : dA > dB ? 1 : 0;
    };
    int n = dates(nColumn);
    // Each further key is asked only while the rows are still equal. User names are compared with
    // case here, unlike in the user column's own sort.
    if (n == 0)
        n = Sign(a.Cell(colUser).Compare(b.Cell(colUser)));
    if (n == 0)
        n = dates(colBegin);
    // Comparing the text is enough: "%H:%M" pads with zeros, so "09:30" comes before "10:00".
    if (n == 0)
        n = Sign(a.Cell(colStartTime).Compare(b.Cell(colStartTime)));
    return n;
}

// To-do hints never concern this list, whoever sends them. The go-to-today and options hints are
// passed over only when no view is named as the sender.
BOOL CViewAppList::IgnoresUpdate(CView* pSender, LPARAM lHint) const
{
    if (lHint >= CDataDocument::hintTodoCreated && lHint <= CDataDocument::hintTodoChanged)
        return TRUE;
    return pSender == NULL && (lHint == CDataDocument::hintGoToToday || lHint == CDataDocument::hintOptionsChanged);
}

// An old id of 0 means that no entry was current; then the row added last becomes current and
// bAdded tells the caller so.
int CViewAppList::RowAfterTableLoad(int nOldRow, long nOldId, int, int nLastAdded, BOOL& bAdded)
{
    // The row that was current stays current (whichever entry is in it now).
    bAdded = nOldId == 0;
    return nOldId != 0 ? nOldRow : nLastAdded;
}

// Returns a reference into the settings, so a caller can store a new sort order through it as well
// as read the present one.
int& CViewAppList::SortOrderSetting(CAppSettings& settings) const { return settings.m_nSortOrderAppBrw; }
