/*
 * Turns each to-do into one tab-separated row, in the order of the header's column enum, and sorts
 * the rows by those same cells. A click on the check cell runs through OnBrowseChecking to
 * ToggleDone, which reads the entry anew from the data controller, flips its state and saves it.
 * Nothing here redraws the row after that; the change comes back as a document hint, and
 * IgnoresUpdate decides which hints the list skips. The side pane flag picks the layout name and
 * the sort order setting, so it has to be set before these are first used.
 */
#include "CViewTodoList.h"

#include "CAppSettings.h"
#include "CBrowserTodoList.h"
#include "CDataAppointment.h"
#include "CDataController.h"
#include "CDataDocument.h"
#include "CMfxString.h"
#include "CViewMonthCalendar.h"
#include "DataStrings.h"
#include "MfxMessageBox.h"
#include "MultiReminderResource.h"
#include "ViewsResource.h"
#include "vlBR11.h"

IMPLEMENT_DYNCREATE(CViewTodoList, CViewEntryList)

namespace {

const char kDone[] = "E";
const char kInProgress[] = "I";
const int kAllDone = 100;
const UINT kOwnEntriesOnly = 40066;

CString ResourceString(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}

int Sign(int n) { return n < 0 ? -1 : n > 0 ? 1 : 0; }

} // namespace

BEGIN_MESSAGE_MAP(CViewTodoList, CViewEntryList)
ON_MESSAGE(WM_BROWSE_CHECKING, OnBrowseChecking)
ON_MESSAGE(WM_BROWSE_CHECKED, OnBrowseChecked)
END_MESSAGE_MAP()

CViewTodoList::CViewTodoList() : CViewEntryList(IDD_VIEW_TODOLIST, IDC_TODOLIST_BROWSER, TRUE) {}

CBrowserViewList* CViewTodoList::CreateList(HWND hControl) { return new CBrowserTodoList(hControl, TRUE, m_hWnd); }

void CViewTodoList::SetUpList()
{
    m_pList->SetStyle(BRS_MULTISELECT | BRS_CHECKLIST);
    m_pList->ShareIcon(IDI_LIST_PRIVATE_MARK, ListIcon(IDI_PRIVATE_MARK));
    // Icons 4011 to 4015 are shared here for the five priorities; BuildRow works out the same
    // numbers, so the two must change together.
    for (int i = 0; i < kPriorityIcons; ++i)
        m_pList->ShareIcon(kFirstPriorityIcon + i, ListIcon(IDI_LIST_PRIORITY_FIRST + i));
    CMfxString strTitles;
    strTitles.FormatId(IDS_TODOLIST_TITLES, 2, BRICON_DONEHEADER, 2, 2, BRICON_PRIORITYHEADER, 2, 2,
                       BRICON_PRIVATEHEADER, 2, 2, BRICON_REMINDERHEADER, 2);
    m_pList->SetColumnTitles(strTitles);
    m_pList->SetOption(BRA_COLORS, 5);
    m_pList->SetOption(BRA_COLUMNLINES, 0);
    m_pList->SetOption(BRA_ELLIPSIS, 1);
    m_pList->SetOption(BRA_FULLROWSELECT, 1);
    m_pList->SetOption(BRA_BORDER, 0);
    m_pList->SetOption(BRA_ROWLINES, 1);
    m_pList->SetOption(BRA_SELTINT, 30);
    m_pList->SetColor(BRA_SELCOLOR, ::GetSysColor(COLOR_HIGHLIGHT));
    const int nColumns = m_pList->GetColumnCount();
    for (int nColumn = 0; nColumn < nColumns; ++nColumn) {
        BRCOLUMN column;
        // A column the control cannot describe is skipped and keeps the settings it has.
        if (m_pList->GetColumn(nColumn, &column) != 0)
            continue;
        if (nColumn == colDone) {
            column.flags |= BRCF_OWNERSORT | BRCF_CENTER | BRCF_NOMOVE;
            column.cellKind = BRCK_CHECK;
        } else {
            // Text sorting is taken off before owner sorting is put on; flags that are not named
            // here stay as the control returned them.
            column.flags &= ~BRCF_TEXTSORT;
            column.flags |= BRCF_OWNERSORT;
        }
        m_pList->SetColumn(&column);
    }
    const int w = IconColumnShare();
    // One width for each of the 15 columns in enum order: four icon columns, of which priority
    // gets a double share, then the subject with 45 and ten columns with 24. A new column needs
    // its own entry here.
    SetStartWidths({w, 2 * w, w, w, 45, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24}, colSubject, colCreated);
}

CString CViewTodoList::StatusText(const CString& strState)
{
    // Waiting is also the fallback for an empty or unknown letter.
    UINT nId = IDS_TODO_STATE_WAITING;
    if (strState == kDone)
        nId = IDS_TODO_STATE_DONE;
    else if (strState == kInProgress)
        nId = IDS_TODO_STATE_IN_PROGRESS;
    else if (strState == "N")
        nId = IDS_TODO_STATE_NOT_STARTED;
    else if (strState == "Z")
        nId = IDS_TODO_STATE_DEFERRED;
    return ResourceString(nId);
}

CString CViewTodoList::BuildRow(const CDataAppointment& entry, const CString& strCurrentUser) const
{
    const BOOL bHidden = IsHidden(entry, strCurrentUser);
    // The first icon serves priority "1" and whatever text matches none of "2" to "5". A priority
    // of "3" matches at i = 2 and gives icon 4013. The comparison is by text, not by value.
    int nPriorityIcon = kFirstPriorityIcon;
    for (int i = 1; i < kPriorityIcons; ++i) {
        CString strLevel;
        strLevel.Format("%d", i + 1);
        if (entry.m_strPriority == strLevel)
            nPriorityIcon = kFirstPriorityIcon + i;
    }
    CString strPercent;
    strPercent.Format("%d", (int)entry.m_nPercentDone);
    CString strRow;
    // The 15 cells must stay in enum order, since CompareCells and the column set-up address them
    // by index. A hidden entry keeps its row with dates, state and user, but its subject and
    // participants are left blank. The casts are needed because Format takes variable arguments.
    strRow.Format("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s", entry.m_strTodoState == kDone ? "T" : "F",
                  (LPCTSTR)IconCell(nPriorityIcon, entry.m_strPriority),
                  (LPCTSTR)(entry.m_bPrivate ? IconCell(IDI_LIST_PRIVATE_MARK, "") : IconCell(0, " ")),
                  (LPCTSTR)(entry.m_bRemind ? IconCell(BRICON_REMINDER, "") : IconCell(0, " ")),
                  bHidden ? "" : (LPCTSTR)entry.m_strSubject, bHidden ? "" : (LPCTSTR)entry.m_strParticipants,
                  (LPCTSTR)FormatDay(entry.m_pattern.m_nPatternStart), (LPCTSTR)FormatDay(entry.m_pattern.m_nPatternEnd),
                  (LPCTSTR)StatusText(entry.m_strTodoState), (LPCTSTR)strPercent, (LPCTSTR)FormatDate(entry.m_dtCreated),
                  (LPCTSTR)entry.m_strCreatedBy, (LPCTSTR)FormatDate(entry.m_dtChanged), (LPCTSTR)entry.m_strChangedBy,
                  (LPCTSTR)entry.m_strUser);
    return strRow;
}

int CViewTodoList::CompareCells(int nColumn, const CSortRow& a, const CSortRow& b) const
{
    // Percents are compared as numbers; as text, "100" would come before "20".
    if (nColumn == colPercent) {
        const int nA = atoi(a.Cell(nColumn)), nB = atoi(b.Cell(nColumn));
        return nA == nB ? 0 : nA > nB ? 1 : -1;
    }
    if (nColumn != colBegin && nColumn != colDue && nColumn != colCreated && nColumn != colChanged)
        return Sign(a.Cell(nColumn).CompareNoCase(b.Cell(nColumn)));
    auto dates = [&](int nDateColumn) {
        const double dA = a.Date(nDateColumn), dB = b.Date(nDateColumn);
        return dA < dB ? -1 : dA > dB ? 1 : 0;
    };
    // Rows with equal dates are ordered by user, here with case respected, and then by due date.
    // Two to-dos that begin on the same day for the same user thus appear with the earlier due
    // date first. When the due column itself is sorted, the last step changes nothing.
    int n = dates(nColumn);
    if (n == 0)
        n = Sign(a.Cell(colUser).Compare(b.Cell(colUser)));
    if (n == 0)
        n = dates(colDue);
    return n;
}

BOOL CViewTodoList::IgnoresUpdate(CView* pSender, LPARAM lHint) const
{
    if (pSender != NULL && pSender->IsKindOf(RUNTIME_CLASS(CViewMonthCalendar)))
        return TRUE;
    // The range takes in both ends, so it relies on the appointment hints having consecutive
    // numbers.
    if (lHint >= CDataDocument::hintAppointmentCreated && lHint <= CDataDocument::hintAppointmentChanged)
        return TRUE;
    if (pSender == NULL && (lHint == CDataDocument::hintGoToToday || lHint == CDataDocument::hintOptionsChanged))
        return TRUE;
    if (pSender == NULL && lHint == CDataDocument::hintReloaded) {
        // Modes 2 and 3 are the month view and the appointment list, beside which the side column
        // does not show. Without a mode callback the mode counts as 0, and the reload is followed.
        const int nMode = s_pfnGetViewMode != NULL ? s_pfnGetViewMode() : 0;
        return nMode == 2 || nMode == 3;
    }
    return FALSE;
}

int CViewTodoList::RowAfterTableLoad(int nOldRow, long, int nOldEntryAdded, int nLastAdded, BOOL& bAdded)
{
    // The to-do that was current stays current where it is loaded again.
    if (nOldEntryAdded >= 0) {
        bAdded = TRUE;
        return nOldEntryAdded;
    }
    // With the old to-do gone, the old row number is kept: row 4 stays row 4 and bAdded is FALSE.
    // Only when no row was current before (-1) does the last added row become current, with bAdded
    // TRUE.
    bAdded = nOldRow < 0;
    return nOldRow >= 0 ? nOldRow : nLastAdded;
}

// Returns a reference to the settings field itself, so a caller can store a new order through it
// as well as read the old one.
int& CViewTodoList::SortOrderSetting(CAppSettings& settings) const
{
    // The side view's pane keeps its order apart from the to-do list's, as it keeps its columns.
    return m_bSidePane ? settings.m_nSortOrderTodoPane : settings.m_nSortOrderTodoBrw;
}

void CViewTodoList::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (bActivate && m_pList != NULL)
        ::SetFocus(m_pList->GetControl());
    CViewEntryList::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CViewTodoList::ToggleDone(int nRow)
{
    CDataController* pController = GetController();
    if (pController == NULL || m_pList == NULL || nRow < 0)
        return;
    CString strId;
    // The row's item data is the entry's id. The entry is read by it, so the toggle starts from
    // the stored state and not from the cell texts.
    strId.Format("%ld", (long)m_pList->GetItemData(nRow));
    // The returns inside leave only this lambda, not ToggleDone.
    Guarded([&] {
        CDataAppointment entry;
        if (!ReadEntry(*pController, strId, entry))
            return;
        // Another user's to-do may be changed only with the right to manage others; otherwise a
        // message appears and nothing is saved.
        if (entry.m_strUser != pController->GetCurrentUser() &&
            (pController->GetRights() & CDataController::kRightManageOthers) == 0) {
            MfxMessageBoxId(kOwnEntriesOnly, -2, MB_ICONEXCLAMATION);
            return;
        }
        // Done becomes in progress with its percent kept; anything else becomes done.
        if (entry.m_strTodoState == kDone) {
            entry.m_strTodoState = kInProgress;
        } else {
            // The earlier percent is not remembered: a to-do at 40 becomes done at 100, and a
            // second toggle makes it in progress, still at 100.
            entry.m_strTodoState = kDone;
            entry.m_nPercentDone = kAllDone;
        }
        // The row follows through the document's hint.
        pController->SaveTask(entry, strId, TRUE, TRUE);
    });
}

LRESULT CViewTodoList::OnBrowseChecking(WPARAM, LPARAM lParam)
{
    if (m_pList == NULL)
        return 0;
    // The check cell of the current row; the control leaves the cell to this view.
    const BRCHECK* pCheck = (const BRCHECK*)lParam;
    // Without check data, or with a negative row in it, the current row is taken; if that is
    // negative too, ToggleDone does nothing.
    const int nRow = pCheck != NULL && pCheck->row >= 0 ? pCheck->row : m_pList->GetCurrentRow();
    ToggleDone(nRow);
    return 1;
}

LRESULT CViewTodoList::OnBrowseChecked(WPARAM, LPARAM) { return 0; }
