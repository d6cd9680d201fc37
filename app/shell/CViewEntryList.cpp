/*
 * Runs a list of appointments or tasks inside a form view, the flag m_bTodo choosing the
 * controller's table, map and row cache throughout. OnInitialUpdate creates the list and loads it;
 * after that OnUpdate turns the document's hints into removed rows, one replaced row or a full
 * load. A full load takes finished row texts from the cache if they are still valid and otherwise
 * reads the table and fills the cache. Commands and keys act on the current or selected rows
 * through the controller. Derived classes supply the list, the row text, the comparison and the
 * sort setting.
 */
#include "CViewEntryList.h"

#include <algorithm>
#include <stdlib.h>

#include "CAppSettings.h"
#include "CBrowserViewList.h"
#include "CDataApplication.h"
#include "CDataAppointment.h"
#include "CDataController.h"
#include "CDataDocument.h"
#include "CDateValue.h"
#include "CMfxWaitCursor.h"
#include "CRowCache.h"
#include "CStatusProgress.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CViewDays.h"
#include "MfxMessageBox.h"
#include "ViewsResource.h"

IMPLEMENT_DYNAMIC(CViewEntryList, CFormView)

int (*CViewEntryList::s_pfnGetViewMode)() = NULL;

namespace {

const UINT kAskDeleteSelected = 41006; // "Wollen Sie wirklich die markierten Einträge löschen?"
const UINT kDateFormat = 6113;         // "%d.%m.%Y %a"
const char kLayoutSubkey[] = "\\BrwConfig";
// Loading and saving pass the same flags, so the parts of the layout that are written are those
// read back.
const DWORD kLayoutFlags = 0x1007;
// After this many entries read the list shows its first rows at once.
const int kFirstRowsShown = 60;
const int kRowHeight = 24;

CString ResourceString(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}

CString IdText(long nId)
{
    CString s;
    s.Format("%ld", nId);
    return s;
}

} // namespace

BEGIN_MESSAGE_MAP(CViewEntryList, CFormView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(WM_BROWSE_SELCHANGE, OnBrowseSelChange)
ON_MESSAGE(WM_BROWSE_KEY, OnBrowseKey)
ON_MESSAGE(WM_BROWSE_COMPARE, OnBrowseCompare)
ON_MESSAGE(WM_BROWSE_SORTCHANGED, OnBrowseSortChanged)
ON_MESSAGE(WM_BROWSE_ROWHEIGHT, OnBrowseRowHeight)
ON_COMMAND(ID_VIEWS_DELETE_ENTRY, OnDeleteEntries)
ON_COMMAND(ID_VIEWS_EDIT_ENTRY, OnEditEntry)
ON_COMMAND(ID_VIEWS_GOTO_RECORD, OnGoToRecord)
ON_COMMAND(ID_VIEWS_DELEGATE_ENTRY, OnDelegateEntries)
ON_COMMAND(ID_VIEWS_PRINT_CARD, OnPrintCard)
ON_UPDATE_COMMAND_UI(ID_VIEWS_DELETE_ENTRY, OnUpdateDelete)
ON_UPDATE_COMMAND_UI(ID_VIEWS_EDIT_ENTRY, OnUpdateSingle)
ON_UPDATE_COMMAND_UI(ID_VIEWS_GOTO_RECORD, OnUpdateSingle)
ON_UPDATE_COMMAND_UI(ID_VIEWS_PRINT_CARD, OnUpdateSingle)
ON_UPDATE_COMMAND_UI(ID_VIEWS_DELEGATE_ENTRY, OnUpdateDelegate)
END_MESSAGE_MAP()

CViewEntryList::CViewEntryList(UINT nIDTemplate, UINT nControlId, BOOL bTodo)
    : CFormView(nIDTemplate), m_nControlId(nControlId), m_bTodo(bTodo), m_pList(NULL), m_nSelCount(0),
      m_nLoadEpoch(0)
{
}

// OnDestroy has normally deleted the list and cleared the pointer; this covers a view whose window
// never got that far.
CViewEntryList::~CViewEntryList() { delete m_pList; }

// ---- services and cells ----------------------------------------------------------------------------

CDataController* CViewEntryList::GetController() { return CViewDays::GetController(); }
CAppSettings* CViewEntryList::GetSettings() { return CViewDays::GetSettings(); }

// The cache belongs to the controller, so callers must not delete it, and must expect NULL while
// there is no controller.
CRowCache* CViewEntryList::GetRowCache() const
{
    CDataController* pController = GetController();
    if (pController == NULL)
        return NULL;
    return m_bTodo ? &pController->GetTaskRowCache() : &pController->GetAppointmentRowCache();
}

CString CViewEntryList::LayoutKey()
{
    CDataApplication* pApp = CDataApplication::Get();
    return (pApp != NULL ? pApp->GetRegistryPath() : CString()) + kLayoutSubkey;
}

// Puts the icon number between two characters of code 2, ahead of the text: icon 5 with "Arzt"
// becomes code 2, "5", code 2, "Arzt".
CString CViewEntryList::IconCell(int nIcon, LPCTSTR lpszText)
{
    CString s;
    s.Format("%c%d%c%s", 2, nIcon, 2, lpszText);
    return s;
}

CString CViewEntryList::FormatDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return CString();
    return date.Format(ResourceString(kDateFormat));
}

CString CViewEntryList::FormatDay(long nDaySerial) { return FormatDate(CDateValue(nDaySerial, 0)); }

// Reads back what FormatDate wrote: "24.12.2024 Di" is cut at the blank and parsed as a day. The
// number compares in date order, where the texts would put "02.01.2025" before "24.12.2024". An
// empty or unreadable cell gives 0.
double CViewEntryList::CellDate(const CString& strCell)
{
    const int nBlank = strCell.Find(' ');
    const CString strToken = nBlank >= 0 ? strCell.Left(nBlank) : strCell;
    if (strToken.IsEmpty())
        return 0;
    CDateValue date(CDateValue::kDayMonthYear4, strToken);
    return date.GetStatus() == COleDateTime::valid ? (double)date : 0;
}

// Columns count from 0 and are separated by tabs. In "a\tb\tc" column 1 starts at index 2 and ends
// before the tab at 3, giving "b"; column 3 does not exist and gives an empty text.
CString CViewEntryList::Cell(const CString& strRow, int nColumn)
{
    int nStart = 0;
    for (int i = 0; i < nColumn; ++i) {
        const int nTab = strRow.Find('\t', nStart);
        if (nTab < 0)
            return CString();
        nStart = nTab + 1;
    }
    const int nEnd = strRow.Find('\t', nStart);
    return nEnd < 0 ? strRow.Mid(nStart) : strRow.Mid(nStart, nEnd - nStart);
}

// A private entry is hidden from everyone but its own user. The names are compared with case.
BOOL CViewEntryList::IsHidden(const CDataAppointment& entry, const CString& strCurrentUser)
{
    return entry.m_bPrivate && entry.m_strUser != strCurrentUser;
}

// ---- set-up ------------------------------------------------------------------------------------------

int CViewEntryList::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFormView::OnCreate(lpCreateStruct) == -1)
        return -1;
    Invalidate(TRUE);
    return 0;
}

void CViewEntryList::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The initial update can come more than once in a view's life; the list that exists is kept.
    if (m_pList != NULL)
        return;
    HWND hControl = ::GetDlgItem(m_hWnd, m_nControlId);
    if (hControl == NULL)
        return;
    m_pList = CreateList(hControl);
    SetUpList();
    m_pList->LoadLayout(kLayoutFlags, HKEY_CURRENT_USER, LayoutKey(), GetLayoutName());
    // The update made inside the base class's OnInitialUpdate found no list and could only show
    // the counts, so the first load is started here, once the list has its set-up and stored
    // layout.
    OnUpdate(NULL, 0, NULL);
}

int CViewEntryList::GetSortOrderToSet()
{
    CAppSettings* pSettings = GetSettings();
    int nOrder = pSettings != NULL ? SortOrderSetting(*pSettings) : 0;
    // A stored order of a column the list does not have sorts by nothing the user can see.
    const int nColumns = m_pList != NULL ? m_pList->GetColumnCount() : 0;
    // Columns count from 1 and the sign is left out of the range check: with 8 columns, -8 is
    // kept, while 0 and 9 give the default order.
    if (nOrder == 0 || abs(nOrder) > nColumns)
        nOrder = GetDefaultSortOrder();
    return nOrder;
}

// ---- updates -----------------------------------------------------------------------------------------

void CViewEntryList::ShowCounts()
{
    CDataController* pController = GetController();
    if (pController == NULL || CViewDays::s_pfnShowEntryCounts == NULL)
        return;
    // Moved entries are still in the map and are taken off: 120 in the map with 5 moved shows 115.
    // The clamp below keeps a negative number from the display.
    const int nAppointments = pController->GetAppointmentMap().GetCount() - pController->GetMovedAppointmentCount();
    const int nTodos = pController->GetTaskMap().GetCount() - pController->GetMovedTaskCount();
    CViewDays::s_pfnShowEntryCounts(std::max(nAppointments, 0), std::max(nTodos, 0));
}

// The counts are refreshed first, even for an update this list then ignores. A deletion with ids
// removes rows, a change of one entry replaces its row, and other hints, or an empty list, lead to
// a full load.
void CViewEntryList::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    ShowCounts();
    if (m_pList == NULL || IgnoresUpdate(pSender, lHint))
        return;
    CDataController* pController = GetController();
    if (pController == NULL)
        return;
    const LPARAM lHintCreated = m_bTodo ? CDataDocument::hintTodoCreated : CDataDocument::hintAppointmentCreated;
    const LPARAM lHintDeleted = m_bTodo ? CDataDocument::hintTodoDeleted : CDataDocument::hintAppointmentDeleted;
    const LPARAM lHintChanged = m_bTodo ? CDataDocument::hintTodoChanged : CDataDocument::hintAppointmentChanged;
    // NULL or a hint object of another class gives NULL here, which rules out the two row-wise
    // branches.
    CStringList* pIds = dynamic_cast<CStringList*>(pHint);
    Guarded([&] {
        if (lHint == lHintDeleted && pIds != NULL && m_pList->GetCount() > 0) {
            DeleteRows(*pIds);
            return;
        }
        pController->EnterBusy();
        // The destructor lowers the busy count on every way out, including the early return and an
        // exception. Without it the controller would stay busy.
        struct Leave {
            CDataController& c;
            ~Leave() { c.LeaveBusy(); }
        } leave{*pController};
        // Two or more changed ids go to the full load instead.
        if (lHint == lHintChanged && pIds != NULL && pIds->GetCount() == 1 && m_pList->GetCount() > 0) {
            ReplaceRow(pIds->GetHead());
            return;
        }
        // The cached rows lack the new entry, so they are dropped and the load below reads the
        // table. Other hints leave the cache in place and the load may still use it.
        if (lHint == lHintCreated)
            if (CRowCache* pCache = GetRowCache())
                pCache->Empty();
        FullLoad();
    });
}

BOOL CViewEntryList::ReadEntry(CDataController& controller, LPCTSTR lpszRecordId, CDataAppointment& entry)
{
    CTerminRecordBuffer buffer(m_bTodo ? controller.GetTaskTable() : controller.GetAppointmentTable());
    return m_bTodo ? controller.ReadTask(lpszRecordId, entry, buffer)
                   : controller.ReadAppointment(lpszRecordId, entry, buffer);
}

// Sets the current row and the selection together, since the commands need both. The row is
// clamped: in a list of 10, -1 becomes 0 and 12 becomes 9. An empty list is left alone.
void CViewEntryList::MakeCurrent(int nRow)
{
    const int nCount = m_pList->GetCount();
    if (nCount <= 0)
        return;
    nRow = std::clamp(nRow, 0, nCount - 1);
    m_pList->SetCurrentRow(nRow);
    m_pList->SetSel(nRow, TRUE);
}

// Fills the list anew. Both branches empty it, set the sort order and add rows with redrawing off;
// they differ in where the row texts come from and in which row becomes current at the end.
void CViewEntryList::FullLoad()
{
    CDataController* pController = GetController();
    CRowCache* pCache = GetRowCache();
    if (pController == NULL || pCache == NULL)
        return;
    CItemMap& map = m_bTodo ? pController->GetTaskMap() : pController->GetAppointmentMap();
    const LONG nMoved = m_bTodo ? pController->GetMovedTaskCount() : pController->GetMovedAppointmentCount();
    const int nEntries = std::max((int)(map.GetCount() - nMoved), 0);
    // The step is a fraction because the bar has 100 positions: 400 entries give 0.25, so the
    // position moves on with every fourth row. dProgress keeps the fractions that the conversion
    // to int cuts off.
    double dStep = nEntries > 0 ? 100.0f / (float)nEntries : 0.05;
    if (dStep < 0.05)
        dStep = 0.05;

    CMfxWaitCursor wait;
    CStatusProgress progress(TRUE);
    progress.Begin(ResourceString(IDS_VIEW_UPDATING));
    double dProgress = 0;
    auto advance = [&] {
        dProgress += dStep;
        progress.SetPos((int)dProgress);
    };

    // The epoch before the walk: a pass that changes the map meanwhile voids what is stored here.
    const LONG nEpoch = pController->GetRowCacheEpoch(m_bTodo);
    std::vector<CString> entries;
    const int nOrder = GetSortOrderToSet();
    int nLastAdded = -1;
    // Succeeds only for rows the cache holds as valid for this epoch. No entry is read and no row
    // text built then.
    if (pCache->Get(nEpoch, entries)) {
        m_pList->ResetContent();
        m_pList->SetRedraw(FALSE);
        m_pList->SetSortOrder(nOrder);
        for (const CString& strEntry : entries) {
            CString strRow;
            long nId = 0;
            // An entry that cannot be split adds no row but still moves the progress.
            if (CRowCache::SplitEntry(strEntry, strRow, nId))
                nLastAdded = m_pList->AddRow(strRow, (LPARAM)nId);
            advance();
        }
        m_pList->SetRedraw(TRUE);
        m_nLoadEpoch = nEpoch;
        MakeCurrent(nLastAdded);
    } else {
        // Current row and id must be taken before ResetContent empties the list; RowAfterTableLoad
        // gets them to choose the new current row.
        const int nOldRow = m_pList->GetCurrentRow();
        const long nOldId = nOldRow >= 0 ? (long)m_pList->GetItemData(nOldRow) : 0;
        m_pList->ResetContent();
        m_pList->SetRedraw(FALSE);
        m_pList->SetSortOrder(nOrder);
        const CString strUser = pController->GetCurrentUser();
        CTerminRecordBuffer buffer(m_bTodo ? pController->GetTaskTable() : pController->GetAppointmentTable());
        POSITION pos = m_bTodo ? pController->GetTaskStartPosition() : pController->GetAppointmentStartPosition();
        int nRead = 0;
        while (pos != NULL) {
            CDataAppointment entry;
            const int nGot = m_bTodo ? pController->GetNextTask(pos, entry, buffer)
                                     : pController->GetNextAppointment(pos, entry, buffer);
            // A read that returns 0 adds no row; the loop goes on until the position is NULL.
            if (nGot) {
                const CString strRow = BuildRow(entry, strUser);
                const long nId = atol(entry.m_strRecordId);
                entries.push_back(CRowCache::MakeEntry(strRow, nId));
                nLastAdded = m_pList->AddRow(strRow, (LPARAM)nId);
                advance();
                // The equality makes this happen once, at the 60th row. Redrawing must be on for
                // the moment, or UpdateWindow would have nothing to paint; shorter lists first
                // appear after the loop.
                if (++nRead == kFirstRowsShown) {
                    m_pList->SetRedraw(TRUE);
                    ::UpdateWindow(m_pList->GetControl());
                    m_pList->SetRedraw(FALSE);
                }
            }
        }
        m_pList->SetRedraw(TRUE);
        // Remembered for RebuildCache, which stores later row changes under the epoch of this
        // load.
        m_nLoadEpoch = nEpoch;
        pCache->Store(std::move(entries), nEpoch);
        MakeCurrent(RowAfterTableLoad(nOldRow, nOldId, nLastAdded));
    }
    ::InvalidateRect(m_pList->GetControl(), NULL, TRUE);
    // The reset and the new current row changed the selection, and the commands are enabled by
    // this stored count.
    UpdateSelectedCount();
    progress.SetPos(100);
    progress.SetPos(0);
    progress.End();
}

// Stores the list's present rows as the new cache content, in their displayed order, after single
// rows were removed or replaced. They go in under the epoch of the last load and not the current
// one, because the other rows are no newer than that load.
void CViewEntryList::RebuildCache()
{
    CRowCache* pCache = GetRowCache();
    if (pCache == NULL)
        return;
    std::vector<CString> entries;
    const int nCount = m_pList->GetCount();
    entries.reserve(std::max(nCount, 0));
    for (int i = 0; i < nCount; ++i) {
        // Read at its length: subject, with-text and users together may be long.
        CString strRow;
        m_pList->GetTextCopy(i, strRow);
        entries.push_back(CRowCache::MakeEntry(strRow, (long)m_pList->GetItemData(i)));
    }
    pCache->Store(std::move(entries), m_nLoadEpoch);
}

void CViewEntryList::DeleteRows(const CStringList& ids)
{
    BOOL bDeleted = FALSE;
    for (POSITION pos = ids.GetHeadPosition(); pos != NULL;) {
        int nRow = -1;
        // The row is looked up afresh for each id, since every deletion shifts the rows below it.
        // GetNext has already moved the position on, so an id that is not in the list is simply
        // passed over.
        if (!m_pList->FindItemData((LPARAM)atol(ids.GetNext(pos)), nRow))
            continue;
        m_pList->DeleteString(nRow);
        const int nCurrent = m_pList->GetCurrentRow();
        // Selects the row that is now current, so that the next command has an entry to work on.
        if (nCurrent >= 0)
            m_pList->SetSel(nCurrent, TRUE);
        bDeleted = TRUE;
    }
    // Done once after the loop, not for each row, as it copies the whole list.
    if (bDeleted)
        RebuildCache();
    UpdateSelectedCount();
}

void CViewEntryList::ReplaceRow(const CString& strId)
{
    CDataController* pController = GetController();
    int nRow = -1;
    // An entry that is not in the list, or cannot be read below, leaves the list and the cache as
    // they are.
    if (pController == NULL || !m_pList->FindItemData((LPARAM)atol(strId), nRow))
        return;
    CDataAppointment entry;
    if (!ReadEntry(*pController, strId, entry))
        return;
    m_pList->SetRowText(nRow, BuildRow(entry, pController->GetCurrentUser()));
    m_pList->SetItemData(nRow, (LPARAM)atol(entry.m_strRecordId));
    RebuildCache();
}

// ---- selection and commands --------------------------------------------------------------------------

void CViewEntryList::UpdateSelectedCount()
{
    if (m_pList != NULL)
        m_nSelCount = std::max(m_pList->GetSelCount(), 0);
}

BOOL CViewEntryList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The window handle tells the list's notifications from a menu or accelerator command with the
    // same number, whose lParam is 0. Every notification of the list ends here, also those with a
    // code not handled.
    if (m_pList != NULL && LOWORD(wParam) == m_nControlId && (HWND)lParam == m_pList->GetControl()) {
        if (HIWORD(wParam) == 1)
            UpdateSelectedCount();
        else if (HIWORD(wParam) == 2)
            // A double click edits the row's entry, in both lists.
            EditCurrent();
        return TRUE;
    }
    return CFormView::OnCommand(wParam, lParam);
}

LRESULT CViewEntryList::OnBrowseSelChange(WPARAM, LPARAM)
{
    UpdateSelectedCount();
    return 0;
}

// Returns the ids in row order as a copy, so the caller can go on with them while rows leave the
// list.
std::vector<long> CViewEntryList::GetSelectedIds()
{
    std::vector<long> ids;
    if (m_pList == NULL)
        return ids;
    const int nCount = m_pList->GetCount();
    for (int i = 0; i < nCount; ++i)
        if (m_pList->GetSel(i) > 0)
            ids.push_back((long)m_pList->GetItemData(i));
    return ids;
}

// Returns 0 without a current row; the commands therefore ask HasCurrentRow rather than test the
// id.
long CViewEntryList::GetCurrentId()
{
    const int nRow = m_pList != NULL ? m_pList->GetCurrentRow() : -1;
    return nRow >= 0 ? (long)m_pList->GetItemData(nRow) : 0;
}

BOOL CViewEntryList::HasCurrentRow() { return m_pList != NULL && m_pList->GetCurrentRow() >= 0; }

void CViewEntryList::DeleteSelected()
{
    CDataController* pController = GetController();
    if (pController == NULL || m_pList == NULL)
        return;
    // The handle is kept because the view may be destroyed while the question or the deletion
    // runs, and m_pList with it. IsWindow then decides whether the focus can go back.
    const HWND hControl = m_pList->GetControl();
    Guarded([&] {
        CMfxWaitCursor wait;
        // Collected before the question, so the deletion works on the rows that were selected when
        // the command was given.
        const std::vector<long> ids = GetSelectedIds();
        if (ids.empty())
            return;
        if (MfxMessageBoxId(kAskDeleteSelected, -2, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // A refused or failed deletion ends the command; the entries before it stay deleted.
        for (long nId : ids) {
            // No row is removed here; that is the work of DeleteRows, reached through OnUpdate.
            const int nDone = m_bTodo ? pController->DeleteTask(IdText(nId), FALSE)
                                      : pController->DeleteAppointment(IdText(nId), FALSE);
            if (nDone == 0)
                break;
        }
    });
    if (::IsWindow(hControl))
        ::SetFocus(hControl);
}

void CViewEntryList::EditCurrent()
{
    CDataController* pController = GetController();
    const long nId = GetCurrentId();
    if (pController == NULL || !HasCurrentRow())
        return;
    // Taken beforehand for the same reason as in DeleteSelected: the list object may be gone when
    // editing returns.
    const HWND hControl = m_pList->GetControl();
    Guarded([&] {
        if (m_bTodo)
            pController->EditTask(IdText(nId));
        else
            pController->EditAppointment(IdText(nId));
    });
    if (::IsWindow(hControl))
        ::SetFocus(hControl);
}

void CViewEntryList::OnDeleteEntries() { DeleteSelected(); }
void CViewEntryList::OnEditEntry() { EditCurrent(); }

void CViewEntryList::OnGoToRecord()
{
    CDataController* pController = GetController();
    if (pController != NULL && HasCurrentRow()) {
        const long nId = GetCurrentId();
        Guarded([&] { pController->GoToLinkedRecord(IdText(nId)); });
    }
}

void CViewEntryList::OnDelegateEntries()
{
    CDataController* pController = GetController();
    if (pController == NULL || !HasCurrentRow())
        return;
    Guarded([&] {
        CMfxWaitCursor wait;
        CStringList ids;
        // Takes all selected entries, unlike editing, going to the record and printing, which use
        // the current row alone.
        for (long nId : GetSelectedIds())
            ids.AddTail(IdText(nId));
        pController->DelegateItems(ids);
    });
}

void CViewEntryList::OnPrintCard()
{
    CDataController* pController = GetController();
    if (pController == NULL || !HasCurrentRow())
        return;
    const long nId = GetCurrentId();
    Guarded([&] {
        if (m_bTodo)
            pController->PrintTaskCard(IdText(nId));
        else
            pController->PrintAppointmentCard(IdText(nId));
    });
}

// Relies on the stored count, so code that changes the rows or the selection must call
// UpdateSelectedCount, or the command keeps its old state.
void CViewEntryList::OnUpdateDelete(CCmdUI* pCmdUI) { pCmdUI->Enable(HasCurrentRow() && m_nSelCount > 0); }

// These commands act on the current row; requiring exactly one selected row keeps them off when
// several are marked.
void CViewEntryList::OnUpdateSingle(CCmdUI* pCmdUI) { pCmdUI->Enable(HasCurrentRow() && m_nSelCount == 1); }

void CViewEntryList::OnUpdateDelegate(CCmdUI* pCmdUI)
{
    CDataController* pController = GetController();
    pCmdUI->Enable(HasCurrentRow() && pController != NULL &&
                   (pController->GetRights() & CDataController::kRightDelegate) != 0 && m_nSelCount > 0);
}

// ---- the list's questions ----------------------------------------------------------------------------

LRESULT CViewEntryList::OnBrowseKey(WPARAM, LPARAM lParam)
{
    // The low word of lParam holds the key and the high word the message. The answer is 1 for a
    // key used here and 0 for the rest.
    if (m_pList == NULL || HIWORD((DWORD)lParam) != WM_KEYDOWN)
        return 0;
    const UINT nKey = LOWORD((DWORD)lParam);
    // With several rows selected Return is not taken, as it would edit just one of them. Delete
    // works on the whole selection and asks first.
    if (nKey == VK_RETURN && m_pList->GetSelCount() == 1) {
        EditCurrent();
        return 1;
    }
    if (nKey == VK_DELETE) {
        DeleteSelected();
        return 1;
    }
    return 0;
}

LRESULT CViewEntryList::OnBrowseCompare(WPARAM, LPARAM lParam)
{
    const BRCOMPARE* pCompare = (const BRCOMPARE*)lParam;
    if (m_pList == NULL || pCompare == NULL)
        return 0;
    // Makes a function that fetches a row's cell by column, so CompareRows reads only the cells it
    // needs. For the sorted column the text that came with the message is used; other columns, or
    // a missing text, are read from the list.
    auto cellOf = [this, pCompare](int nRow, const char* pszSorted) {
        return [this, pCompare, nRow, pszSorted](int nColumn) {
            if (nColumn == pCompare->column && pszSorted != NULL)
                return CString(pszSorted);
            CString strCell;
            m_pList->GetCellText(nRow, nColumn, strCell);
            return strCell;
        };
    };
    return CompareRows(pCompare->column, cellOf(pCompare->rowA, pCompare->textA),
                       cellOf(pCompare->rowB, pCompare->textB));
}

LRESULT CViewEntryList::OnBrowseSortChanged(WPARAM, LPARAM)
{
    // The setting is written at once because GetSortOrderToSet reads it on the next full load,
    // which would otherwise bring back the old order.
    if (m_pList != NULL)
        if (CAppSettings* pSettings = GetSettings())
            SortOrderSetting(*pSettings) = m_pList->GetSortOrder();
    return 0;
}

// A zero lParam is answered with -1 instead of a height.
LRESULT CViewEntryList::OnBrowseRowHeight(WPARAM, LPARAM lParam) { return lParam != 0 ? kRowHeight : -1; }

// ---- window ------------------------------------------------------------------------------------------

void CViewEntryList::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    // The first size messages arrive while the window is being created, before OnInitialUpdate has
    // made the list.
    if (m_pList == NULL)
        return;
    ::MoveWindow(m_pList->GetControl(), 0, 0, cx, cy, TRUE);
    // The list fills the view: the form never scrolls.
    if (cx > 0 && cy > 0)
        SetScaleToFitSize(CSize(cx, cy));
}

void CViewEntryList::OnDestroy()
{
    CFormView::OnDestroy();
    if (m_pList == NULL)
        return;
    // The view gets this message before its child windows are destroyed, so the list control can
    // still be asked for its order and layout.
    if (CAppSettings* pSettings = GetSettings())
        SortOrderSetting(*pSettings) = m_pList->GetSortOrder();
    m_pList->SaveLayout(kLayoutFlags, HKEY_CURRENT_USER, LayoutKey(), GetLayoutName());
    delete m_pList;
    // Messages that still arrive find no list, and the destructor deletes nothing twice.
    m_pList = NULL;
}
