#include "CViewEntryList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <stdlib.h>
#include <string.h>

#include "CAppSettings.h"
#include "CBrowserViewList.h"
#include "CDataApplication.h"
#include "CDataAppointment.h"
#include "CDataController.h"
#include "CDataDocument.h"
#include "CDateValue.h"
#include "CMfxWaitCursor.h"
#include "CRowCache.h"
#include "CRowsAhead.h"
#include "CStatusProgress.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CViewDays.h"
#include "MfxMessageBox.h"
#include "MfxStartMarks.h"
#include "ViewsResource.h"

IMPLEMENT_DYNAMIC(CViewEntryList, CFormView)

int (*CViewEntryList::s_pfnGetViewMode)() = NULL;

namespace {

const UINT kAskDeleteSelected = 41006; // "Wollen Sie wirklich die markierten Einträge löschen?"
const UINT kDateFormat = 6113;         // "%d.%m.%Y %a"
const char kLayoutSubkey[] = "\\BrwConfig";
const DWORD kLayoutFlags = 0x1007;
// After this many entries read the list shows its first rows at once.
const int kFirstRowsShown = 60;
const int kRowHeight = 24;
// A list at least this wide has its real width (the main window's build passes through less).
const int kFirstRealWidth = 100;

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

CViewEntryList::~CViewEntryList() { delete m_pList; }

// ---- services and cells ----------------------------------------------------------------------------

CDataController* CViewEntryList::GetController() { return CViewDays::GetController(); }
CAppSettings* CViewEntryList::GetSettings() { return CViewDays::GetSettings(); }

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

HICON CViewEntryList::ListIcon(UINT nIconId)
{
    static std::mutex s_lock;
    static std::map<UINT, HICON> s_icons;
    std::lock_guard<std::mutex> hold(s_lock);
    HICON& hIcon = s_icons[nIconId];
    if (hIcon == NULL)
        hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIconId), IMAGE_ICON, 16, 16, 0);
    return hIcon;
}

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

double CViewEntryList::CellDate(const CString& strCell)
{
    const int nBlank = strCell.Find(' ');
    const int nToken = nBlank >= 0 ? nBlank : strCell.GetLength();
    if (nToken == 0)
        return 0;
    // "dd.mm.yyyy" as the lists write it, without the date type's parsing (a sort asks this for
    // every comparison: read in place)
    const char* pszToken = strCell;
    auto digit = [&](int i) { return pszToken[i] >= '0' && pszToken[i] <= '9'; };
    if (nToken == 10 && digit(0) && digit(1) && digit(3) && digit(4) && digit(6) && digit(7) && digit(8) && digit(9)) {
        auto number = [&](int i, int n) {
            int v = 0;
            for (int k = i; k < i + n; ++k)
                v = v * 10 + (pszToken[k] - '0');
            return v;
        };
        const int nDay = number(0, 2), nMonth = number(3, 2), nYear = number(6, 4);
        if (nDay >= 1 && nDay <= 31 && nMonth >= 1 && nMonth <= 12)
            return (double)(nYear * 10000 + nMonth * 100 + nDay);
        return 0;
    }
    CDateValue date(CDateValue::kDayMonthYear4, strCell.Left(nToken));
    return date.GetStatus() == COleDateTime::valid ? (double)(date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay())
                                                   : 0;
}

std::vector<CString> CViewEntryList::SplitCells(const CString& strRow)
{
    std::vector<CString> cells;
    int nStart = 0;
    for (;;) {
        const int nTab = strRow.Find('\t', nStart);
        if (nTab < 0) {
            cells.push_back(strRow.Mid(nStart));
            return cells;
        }
        cells.push_back(strRow.Mid(nStart, nTab - nStart));
        nStart = nTab + 1;
    }
}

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
    if (m_pList != NULL)
        return;
    HWND hControl = ::GetDlgItem(m_hWnd, m_nControlId);
    if (hControl == NULL)
        return;
    m_pList = CreateList(hControl);
    // The list fills the view from the start (a size the view got before had no list to move).
    CRect rcView;
    GetClientRect(&rcView);
    if (rcView.Width() > 0 && rcView.Height() > 0)
        ::MoveWindow(hControl, 0, 0, rcView.Width(), rcView.Height(), TRUE);
    // The comparisons of a sort are answered here without a message each (the answer is the
    // message's).
    m_pList->SetCompareHandler([this](LPARAM lParam) { return OnBrowseCompare(0, lParam); });
    SetUpList();
    // A value that is damaged or of another column set is refused: the widths above stay, and
    // they fill the list.
    if (m_pList->LoadLayout(kLayoutFlags, HKEY_CURRENT_USER, LayoutKey(), GetLayoutName()) == 0) {
        m_bFitWidths = TRUE;
        FitLoadedWidths();
    }
    OnUpdate(NULL, 0, NULL);
}

namespace {

// The shares (percent of the list) of the room for the text columns [nFirst, nEnd) in proportion to
// their given widths, none below nLeast: a column whose share would be less takes nLeast and the
// others share what is left; the first of them (the subject) takes the rounding's rest. Empty when
// the columns do not fit at nLeast each.
std::vector<int> SharesOfTheRoom(const std::vector<int>& widths, int nFirst, int nEnd, int nRoom, int nLeast)
{
    const int nCount = nEnd - nFirst;
    if (nCount <= 0 || nCount * nLeast > nRoom)
        return {};
    std::vector<bool> atLeast(nCount, false);
    int nFree = nRoom, nWeight = 0;
    for (bool bMore = true; bMore;) {
        bMore = false;
        nFree = nRoom;
        nWeight = 0;
        for (int i = 0; i < nCount; ++i) {
            if (atLeast[i])
                nFree -= nLeast;
            else
                nWeight += std::max(widths[nFirst + i], 1);
        }
        for (int i = 0; i < nCount; ++i)
            if (!atLeast[i] && std::max(widths[nFirst + i], 1) * nFree < nLeast * nWeight) {
                atLeast[i] = true;
                bMore = true;
            }
    }
    std::vector<int> shares(nCount, nLeast);
    int nGiven = 0;
    for (int i = 0; i < nCount; ++i) {
        if (!atLeast[i] && nWeight > 0)
            shares[i] = std::max(widths[nFirst + i], 1) * nFree / nWeight;
        nGiven += shares[i];
    }
    shares[0] += nRoom - nGiven;
    return shares;
}

} // namespace

void CViewEntryList::SetStartWidths(const std::vector<int>& widths, int nIconColumns, int nEntryColumns)
{
    CRect rcClient;
    GetClientRect(rcClient);
    const int nColumns = (int)widths.size();
    int nIcons = 0;
    for (int i = 0; i < nIconColumns && i < nColumns; ++i)
        nIcons += widths[i];
    const int nRoom = 100 - nIcons;
    // A date's width in percent of the list, rounded up.
    const int cxLeast = LeastStartWidth();
    const int nLeast = rcClient.Width() > 0 ? (cxLeast * 100 + rcClient.Width() - 1) / rcClient.Width() : 100;
    // Every column in the list, else the entry's own ones (the columns after them, who made and
    // changed the entry when and whose it is, to the right of the list's edge, each a date's
    // width), else as given.
    std::vector<int> start = widths;
    for (int nShown : {nColumns, std::min(nEntryColumns, nColumns)}) {
        if (nShown <= nIconColumns || nRoom <= 0)
            break;
        int nTexts = 0;
        for (int i = nIconColumns; i < nShown; ++i)
            nTexts += widths[i];
        if (nTexts <= nRoom && nShown == nColumns)
            break; // (they show as given)
        const std::vector<int> shares = SharesOfTheRoom(widths, nIconColumns, nShown, nRoom, nLeast);
        if (shares.empty())
            continue;
        for (int i = nIconColumns; i < nColumns; ++i)
            start[i] = i < nShown ? shares[i - nIconColumns] : nLeast;
        break;
    }
    m_pList->SetColumnWidths(nColumns, start.data());
}

int CViewEntryList::LeastStartWidth() const
{
    HWND hControl = m_pList != NULL ? m_pList->GetControl() : NULL;
    HDC hdc = ::GetDC(hControl);
    if (hdc == NULL)
        return kLeastStartWidth;
    HFONT hFont = hControl != NULL ? (HFONT)::SendMessageA(hControl, WM_GETFONT, 0, 0) : NULL;
    HGDIOBJ hOld = ::SelectObject(hdc, hFont != NULL ? (HGDIOBJ)hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    int cxDate = 0;
    // (a week's days, 24 to 30 December 2026: the widest digits and day names alike)
    const long nMonday = CDateValue(COleDateTime(2026, 12, 28, 0, 0, 0)).GetDaySerial() - 4;
    for (long nDay = nMonday; nDay < nMonday + 7; ++nDay) {
        const CString strDate = FormatDay(nDay);
        SIZE size = {};
        ::GetTextExtentPoint32A(hdc, strDate, strDate.GetLength(), &size);
        cxDate = std::max(cxDate, (int)size.cx);
    }
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(hControl, hdc);
    // (the cell's margins on both sides and the column's line)
    const int kMargins = 10;
    return std::max((int)kLeastStartWidth, cxDate + kMargins);
}

int CViewEntryList::IconColumnShare() const
{
    CRect rcClient;
    GetClientRect(rcClient);
    return rcClient.Width() > 0 ? (kIconColumnWidth * 100 + rcClient.Width() - 1) / rcClient.Width() : 10;
}

int CViewEntryList::GetSortOrderToSet()
{
    CAppSettings* pSettings = GetSettings();
    int nOrder = pSettings != NULL ? SortOrderSetting(*pSettings) : 0;
    // A stored order of a column the list does not have sorts by nothing the user can see.
    const int nColumns = m_pList != NULL ? m_pList->GetColumnCount() : 0;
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
    const int nAppointments = pController->GetAppointmentMap().GetCountWithoutMoved();
    const int nTodos = pController->GetTaskMap().GetCountWithoutMoved();
    CViewDays::s_pfnShowEntryCounts(std::max(nAppointments, 0), std::max(nTodos, 0));
}

void CViewEntryList::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    CDataController* pController = GetController();
    // Before the program has its entries (the first load runs behind the start) the list shows
    // no rows and no counts: the start's update of all views loads it once they are there.
    if (pController != NULL && !pController->AreEntriesLoaded())
        return;
    ShowCounts();
    if (m_pList == NULL || IgnoresUpdate(pSender, lHint))
        return;
    if (pController == NULL)
        return;
    const LPARAM lHintCreated = m_bTodo ? CDataDocument::hintTodoCreated : CDataDocument::hintAppointmentCreated;
    const LPARAM lHintDeleted = m_bTodo ? CDataDocument::hintTodoDeleted : CDataDocument::hintAppointmentDeleted;
    const LPARAM lHintChanged = m_bTodo ? CDataDocument::hintTodoChanged : CDataDocument::hintAppointmentChanged;
    CStringList* pIds = dynamic_cast<CStringList*>(pHint);
    // The controller voids the kept rows with every change it tells (for the lists that are not
    // shown); this list follows the change and keeps its rows for the epoch that change began,
    // unless anything else voided them since its load.
    const LONG nEpochNow = pController->GetRowCacheEpoch(m_bTodo);
    auto followed = [&] {
        if (nEpochNow == m_nLoadEpoch + 1)
            m_nLoadEpoch = nEpochNow;
    };
    Guarded([&] {
        if (lHint == lHintDeleted && pIds != NULL && m_pList->GetCount() > 0) {
            followed();
            DeleteRows(*pIds);
            return;
        }
        pController->EnterBusy();
        struct Leave {
            CDataController& c;
            ~Leave() { c.LeaveBusy(); }
        } leave{*pController};
        if (lHint == lHintChanged && pIds != NULL && pIds->GetCount() == 1 && m_pList->GetCount() > 0) {
            ReplaceRow(pIds->GetHead(), followed);
            return;
        }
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

void CViewEntryList::MakeCurrent(int nRow)
{
    const int nCount = m_pList->GetCount();
    if (nCount <= 0)
        return;
    nRow = std::clamp(nRow, 0, nCount - 1);
    m_pList->SetCurrentRow(nRow);
    m_pList->SetSel(nRow, TRUE);
}

void CViewEntryList::FullLoad()
{
    CDataController* pController = GetController();
    CRowCache* pCache = GetRowCache();
    if (pController == NULL || pCache == NULL)
        return;
    if (KeepRowsAsLoaded(*pCache, GetSortOrderToSet())) {
        MfxStartMark(m_bTodo ? "todolist-kept" : "applist-kept");
        return;
    }
    MfxStartMark(m_bTodo ? "todolist-load" : "applist-load");
    m_bRowsAsLoaded = FALSE;
    CItemMap& map = m_bTodo ? pController->GetTaskMap() : pController->GetAppointmentMap();
    const LONG nMoved = m_bTodo ? pController->GetMovedTaskCount() : pController->GetMovedAppointmentCount();
    const int nEntries = std::max((int)(map.GetCount() - nMoved), 0);
    double dStep = nEntries > 0 ? 100.0f / (float)nEntries : 0.05;
    if (dStep < 0.05)
        dStep = 0.05;

    CMfxWaitCursor wait;
    CStatusProgress progress(TRUE);
    progress.Begin(ResourceString(IDS_VIEW_UPDATING));
    double dProgress = 0;
    int nShownPos = -1;
    // The display goes to the main window's thread: only a new whole position is handed over.
    auto advance = [&] {
        dProgress += dStep;
        if ((int)dProgress != nShownPos)
            progress.SetPos(nShownPos = (int)dProgress);
    };

    // The epoch before the walk: a pass that changes the map meanwhile voids what is stored here.
    const LONG nEpoch = pController->GetRowCacheEpoch(m_bTodo);
    std::vector<CString> entries;
    const int nOrder = GetSortOrderToSet();
    // The rows go in unsorted and are sorted once at the end: the comparisons then find every
    // row's cells split beforehand (m_sortCells, by the rows' indexes, which stay while the list
    // sorts) instead of asking the list for them. Each row costs the one message that adds it:
    // the row to make current is known by the index its add answered, and the sort carries it
    // (a search of the item data after the sort would ask for every row's once more, and each
    // message the thread sends costs more while a script's call watches them).
    int nLastAdded = -1;
    auto add = [&](const CString& strRow, long nId) {
        const int nRow = m_pList->AddRow(strRow, (LPARAM)nId);
        if (nRow >= 0) {
            m_sortCells.push_back(SplitCells(strRow));
            nLastAdded = nId != 0 ? nRow : -1;
        }
        return nRow;
    };
    // Sorts the rows and answers where the row added as nRow is now (-1 for none).
    auto sort = [&](int nRow) {
        nRow = m_pList->SortCarryingRow(nOrder, nRow);
        ClearSortCells();
        return nRow;
    };
    // Makes the row current as a load leaves it: scrolled into view from the top (the sort's
    // carrying scrolled the list to where the row was before it).
    auto makeCurrent = [&](int nRow) {
        ::SendMessage(m_pList->GetControl(), WM_VSCROLL, SB_TOP, 0);
        MakeCurrent(nRow);
    };
    ClearSortCells();
    if (pCache->Get(nEpoch, entries)) {
        m_pList->ResetContent();
        m_pList->SetRedraw(FALSE);
        // (the bars are set for the whole list before its current row is scrolled into view: a
        // row scrolled there before the bars came ended half under the horizontal one)
        m_pList->HoldBars(TRUE);
        m_pList->SetSortOrder(0);
        for (const CString& strEntry : entries) {
            CString strRow;
            long nId = 0;
            if (CRowCache::SplitEntry(strEntry, strRow, nId))
                add(strRow, nId);
            advance();
        }
        const int nCurrent = sort(nLastAdded);
        m_pList->SetRedraw(TRUE);
        m_pList->HoldBars(FALSE);
        m_nLoadEpoch = nEpoch;
        m_bRowsAsLoaded = TRUE;
        m_nLoadedOrder = nOrder;
        makeCurrent(nCurrent);
    } else {
        const int nOldRow = m_pList->GetCurrentRow();
        const long nOldId = nOldRow >= 0 ? (long)m_pList->GetItemData(nOldRow) : 0;
        m_pList->ResetContent();
        m_pList->SetRedraw(FALSE);
        // The first rows are shown while the others are read; the scroll bars are set once, for
        // the whole list (each drawing of a themed bar asks Wine's server some sixty times).
        m_pList->HoldBars(TRUE);
        m_pList->SetSortOrder(0);
        const CString strUser = pController->GetCurrentUser();
        // The rows are read several at a time, without the memos, which the list does not show.
        CRowsAhead ahead(FALSE);
        POSITION pos = m_bTodo ? pController->GetTaskStartPosition() : pController->GetAppointmentStartPosition();
        int nRead = 0;
        // The row the entry that was current went in as (-1: it is not loaded again).
        int nOldEntryAdded = -1;
        while (pos != NULL) {
            CDataAppointment entry;
            const int nGot = m_bTodo ? pController->GetNextTask(pos, entry, ahead)
                                     : pController->GetNextAppointment(pos, entry, ahead);
            if (nGot) {
                const CString strRow = BuildRow(entry, strUser);
                const long nId = atol(entry.m_strRecordId);
                entries.push_back(CRowCache::MakeEntry(strRow, nId));
                const int nRow = add(strRow, nId);
                if (nId == nOldId && nOldId != 0 && nOldEntryAdded < 0)
                    nOldEntryAdded = nRow;
                advance();
                if (++nRead == kFirstRowsShown) {
                    m_pList->SetRedraw(TRUE);
                    ::UpdateWindow(m_pList->GetControl());
                    m_pList->SetRedraw(FALSE);
                }
            }
        }
        BOOL bAdded = FALSE;
        const int nRow = RowAfterTableLoad(nOldRow, nOldId, nOldEntryAdded, nLastAdded, bAdded);
        const int nCarried = sort(bAdded ? nRow : -1);
        m_pList->SetRedraw(TRUE);
        // (before the current row is scrolled into the client area the bars leave)
        m_pList->HoldBars(FALSE);
        m_nLoadEpoch = nEpoch;
        m_bRowsAsLoaded = TRUE;
        m_nLoadedOrder = nOrder;
        pCache->Store(std::move(entries), nEpoch);
        makeCurrent(bAdded ? nCarried : nRow);
    }
    ::InvalidateRect(m_pList->GetControl(), NULL, TRUE);
    UpdateSelectedCount();
    progress.SetPos(100);
    progress.SetPos(0);
    progress.End();
    MfxStartMark(m_bTodo ? "todolist-loaded" : "applist-loaded");
}

BOOL CViewEntryList::KeepRowsAsLoaded(CRowCache& cache, int nOrder)
{
    CDataController* pController = GetController();
    if (pController == NULL || !m_bRowsAsLoaded || m_nLoadedOrder != nOrder || m_pList->GetSortOrder() != nOrder)
        return FALSE;
    // The kept rows are handed out for the epoch of this list's load, and they are as many as the
    // list's rows: they are the rows this list loaded (a change of an entry gives a new epoch, and
    // a list that follows one no longer has its rows as loaded).
    const LONG nEpoch = pController->GetRowCacheEpoch(m_bTodo);
    long nLastId = 0;
    if (nEpoch != m_nLoadEpoch || !cache.GetLastId(nEpoch, m_pList->GetCount(), nLastId))
        return FALSE;
    // What a load leaves besides the rows: nothing selected but the row of the last kept row,
    // which is current, scrolled into view from the top.
    ClearSortCells();
    m_pList->SetSel(-1, FALSE);
    ::SendMessage(m_pList->GetControl(), WM_VSCROLL, SB_TOP, 0);
    int nRow = -1;
    MakeCurrent(nLastId != 0 && m_pList->FindItemData((LPARAM)nLastId, nRow) ? nRow : -1);
    ::InvalidateRect(m_pList->GetControl(), NULL, TRUE);
    UpdateSelectedCount();
    return TRUE;
}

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
        if (!m_pList->FindItemData((LPARAM)atol(ids.GetNext(pos)), nRow))
            continue;
        m_pList->DeleteString(nRow);
        const int nCurrent = m_pList->GetCurrentRow();
        if (nCurrent >= 0)
            m_pList->SetSel(nCurrent, TRUE);
        bDeleted = TRUE;
    }
    if (bDeleted) {
        m_bRowsAsLoaded = FALSE;
        ClearSortCells();
        RebuildCache();
    }
    UpdateSelectedCount();
}

void CViewEntryList::ReplaceRow(const CString& strId, const std::function<void()>& followed)
{
    CDataController* pController = GetController();
    int nRow = -1;
    if (pController == NULL || !m_pList->FindItemData((LPARAM)atol(strId), nRow))
        return;
    CDataAppointment entry;
    if (!ReadEntry(*pController, strId, entry))
        return;
    followed();
    m_bRowsAsLoaded = FALSE;
    ClearSortCells();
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
    const HWND hControl = m_pList->GetControl();
    Guarded([&] {
        CMfxWaitCursor wait;
        const std::vector<long> ids = GetSelectedIds();
        if (ids.empty())
            return;
        if (MfxMessageBoxId(kAskDeleteSelected, -2, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // A refused or failed deletion ends the command; the entries before it stay deleted.
        for (long nId : ids) {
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

void CViewEntryList::OnUpdateDelete(CCmdUI* pCmdUI) { pCmdUI->Enable(HasCurrentRow() && m_nSelCount > 0); }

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
    if (m_pList == NULL || HIWORD((DWORD)lParam) != WM_KEYDOWN)
        return 0;
    const UINT nKey = LOWORD((DWORD)lParam);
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

int CViewEntryList::CompareRows(int nColumn, const std::function<CString(int)>& cellA,
                                const std::function<CString(int)>& cellB) const
{
    struct Row : CSortRow {
        const std::function<CString(int)>& cell;
        mutable CString strCell;
        explicit Row(const std::function<CString(int)>& f) : cell(f) {}
        const CString& Cell(int nColumn) const override { return strCell = cell(nColumn); }
    };
    return CompareCells(nColumn, Row(cellA), Row(cellB));
}

void CViewEntryList::ClearSortCells()
{
    m_sortCells.clear();
    m_sortDates.clear();
    m_nSortDateColumns = 0;
}

LRESULT CViewEntryList::OnBrowseCompare(WPARAM, LPARAM lParam)
{
    const BRCOMPARE* pCompare = (const BRCOMPARE*)lParam;
    if (m_pList == NULL || pCompare == NULL)
        return 0;
    // Every row's cells split once for the whole sort (the rows keep their indexes while the list
    // sorts); the list is asked for its rows only when the split is not there (it goes when a
    // sort has ended and whenever this view changes rows).
    const size_t nSplit = m_sortCells.size();
    if (nSplit == 0 || (size_t)pCompare->rowA >= nSplit || (size_t)pCompare->rowB >= nSplit) {
        ClearSortCells();
        const int nCount = m_pList->GetCount();
        for (int i = 0; i < nCount; ++i) {
            CString strRow;
            m_pList->GetTextCopy(i, strRow);
            m_sortCells.push_back(SplitCells(strRow));
        }
    }
    // Each date is read from its cell once for the whole sort.
    if (m_nSortDateColumns == 0) {
        for (const std::vector<CString>& cells : m_sortCells)
            m_nSortDateColumns = std::max(m_nSortDateColumns, cells.size());
        m_sortDates.assign(m_sortCells.size() * m_nSortDateColumns, std::numeric_limits<double>::quiet_NaN());
    }
    // A row's cells as the comparison asks for them: the sorted column's text as the list hands
    // it over (the split cell itself when they agree, so that no copy is made).
    struct Side : CSortRow {
        const CString* pCells = NULL;
        size_t nCells = 0;
        double* pDates = NULL;
        int nSorted = -1;
        const char* pszSorted = NULL;
        mutable CString strOwn;
        const CString& Cell(int nColumn) const override
        {
            const CString* pCell = nColumn >= 0 && (size_t)nColumn < nCells ? &pCells[nColumn] : NULL;
            if (nColumn == nSorted && pszSorted != NULL && (pCell == NULL || strcmp(*pCell, pszSorted) != 0))
                return strOwn = pszSorted;
            if (pCell == NULL)
                return strOwn = CString();
            return *pCell;
        }
        double Date(int nColumn) const override
        {
            if (pDates == NULL || nColumn < 0 || (size_t)nColumn >= nCells)
                return CellDate(Cell(nColumn));
            double& dDate = pDates[nColumn];
            if (std::isnan(dDate))
                dDate = CellDate(Cell(nColumn));
            return dDate;
        }
    };
    auto side = [&](int nRow, const char* pszSorted) {
        Side row;
        row.nSorted = pCompare->column;
        row.pszSorted = pszSorted;
        if (nRow >= 0 && (size_t)nRow < m_sortCells.size()) {
            row.pCells = m_sortCells[nRow].data();
            row.nCells = m_sortCells[nRow].size();
            if ((size_t)(nRow + 1) * m_nSortDateColumns <= m_sortDates.size())
                row.pDates = m_sortDates.data() + (size_t)nRow * m_nSortDateColumns;
        }
        return row;
    };
    const Side a = side(pCompare->rowA, pCompare->textA);
    const Side b = side(pCompare->rowB, pCompare->textB);
    return CompareCells(pCompare->column, a, b);
}

LRESULT CViewEntryList::OnBrowseSortChanged(WPARAM, LPARAM)
{
    m_bRowsAsLoaded = FALSE;
    ClearSortCells();
    if (m_pList != NULL)
        if (CAppSettings* pSettings = GetSettings())
            SortOrderSetting(*pSettings) = m_pList->GetSortOrder();
    return 0;
}

LRESULT CViewEntryList::OnBrowseRowHeight(WPARAM, LPARAM lParam) { return lParam != 0 ? kRowHeight : -1; }

// ---- window ------------------------------------------------------------------------------------------

void CViewEntryList::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    // The list fills the view: the form never scrolls, also not before the list is there (a bar of
    // the form's own would take the room the list gets at the first update).
    if (m_pList != NULL)
        ::MoveWindow(m_pList->GetControl(), 0, 0, cx, cy, TRUE);
    if (cx > 0 && cy > 0)
        SetScaleToFitSize(CSize(cx, cy));
    FitLoadedWidths();
}

BOOL CViewEntryList::FitLoadedWidths()
{
    if (!m_bFitWidths || m_pList == NULL)
        return FALSE;
    CRect rcList;
    ::GetClientRect(m_pList->GetControl(), &rcList);
    // (while the main window builds its panes the list passes through widths of a few pixels)
    if (rcList.Width() < kFirstRealWidth)
        return FALSE;
    m_bFitWidths = FALSE;
    const int nColumns = m_pList->GetColumnCount();
    std::vector<BRCOLUMN> columns;
    int nTotal = 0;
    for (int i = 0; i < nColumns; ++i) {
        BRCOLUMN column;
        if (m_pList->GetColumn(i, &column) != 0)
            return FALSE;
        columns.push_back(column);
        nTotal += std::max(column.width, 0);
    }
    const int cxList = rcList.Width();
    if (nTotal <= 0 || nTotal >= cxList)
        return FALSE;
    // In proportion; the rounding's rest goes to the widest column. Hidden (zero) columns stay.
    int nGiven = 0;
    size_t nWidest = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        columns[i].width = (int)((long long)std::max(columns[i].width, 0) * cxList / nTotal);
        nGiven += columns[i].width;
        if (columns[i].width > columns[nWidest].width)
            nWidest = i;
    }
    columns[nWidest].width += cxList - nGiven;
    for (BRCOLUMN& column : columns)
        m_pList->SetColumn(&column);
    return TRUE;
}

void CViewEntryList::SaveListState()
{
    if (m_pList == NULL)
        return;
    if (CAppSettings* pSettings = GetSettings())
        SortOrderSetting(*pSettings) = m_pList->GetSortOrder();
    m_pList->SaveLayout(kLayoutFlags, HKEY_CURRENT_USER, LayoutKey(), GetLayoutName());
    m_bStateSaved = TRUE;
}

void CViewEntryList::OnDestroy()
{
    CFormView::OnDestroy();
    if (m_pList == NULL)
        return;
    if (!m_bStateSaved)
        SaveListState();
    delete m_pList;
    m_pList = NULL;
}
