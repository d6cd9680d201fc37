// What the appointment list and the to-do list have in common: a form whose only control is a
// browse list with one row per entry the data controller holds (item data: the record id). The
// view fills the list from the data controller, from its row cache when that still holds
// (CRowCache), keeps the rows in step with the document's hints (a deleted entry's row goes, a
// changed entry's row is read again, anything else loads the list anew), remembers the column
// layout and the sort order, sorts the columns the list leaves to it and carries the commands on
// the selected rows: delete, edit, jump to the linked record, delegate and print the card.
#pragma once

#include <afxwin.h>
#include <afxext.h>
#include <afxdisp.h>
#include <afxcoll.h>

#include <functional>
#include <vector>

class CAppSettings;
class CBrowserViewList;
class CDataAppointment;
class CDataController;
class CRowCache;

class CViewEntryList : public CFormView {
    DECLARE_DYNAMIC(CViewEntryList)
protected:
    CViewEntryList(UINT nIDTemplate, UINT nControlId, BOOL bTodo);

public:
    ~CViewEntryList() override;

    // The view mode the main window shows (0 day .. 4 to-do list); set by the program, NULL in
    // tests without a main window (then 0).
    static int (*s_pfnGetViewMode)();

    // A cell's text: the icon (0 for none) and the text after it.
    static CString IconCell(int nIcon, LPCTSTR lpszText);
    // The 16 x 16 icon of the resource id, loaded once and kept while the program runs (never
    // destroyed: the lists draw it as it is, ShareIcon): the list views are made anew at each
    // switch, and each icon loaded asks the wineserver a dozen times, each copy some fifty.
    static HICON ListIcon(UINT nIconId);
    // A date as the lists show it ("%d.%m.%Y %a"); empty for a null or invalid date.
    static CString FormatDate(const COleDateTime& date);
    static CString FormatDay(long nDaySerial);
    // The date at the start of a cell ("%d.%m.%Y", up to the first blank) as a number that orders
    // as the dates do (year, month, day); 0 for a cell without one.
    static double CellDate(const CString& strCell);
    // The cells of a row's text (tab-separated).
    static std::vector<CString> SplitCells(const CString& strRow);
    // Another user's private entry shows neither subject nor with-text.
    static BOOL IsHidden(const CDataAppointment& entry, const CString& strCurrentUser);

    // The row text of the entry.
    virtual CString BuildRow(const CDataAppointment& entry, const CString& strCurrentUser) const = 0;
    // A row's cells as a comparison reads them. A cell stays valid until the row's next Cell.
    class CSortRow {
    public:
        virtual const CString& Cell(int nColumn) const = 0;
        // CellDate of the cell (a row may keep it from one comparison to the next).
        virtual double Date(int nColumn) const { return CellDate(Cell(nColumn)); }

    protected:
        ~CSortRow() = default;
    };
    // The order of two rows sorted by the column: negative, 0 or positive. cell(A or B, column)
    // gives the cells of the two rows.
    int CompareRows(int nColumn, const std::function<CString(int)>& cellA,
                    const std::function<CString(int)>& cellB) const;
    // The same on the two rows' cells: the list's rules.
    virtual int CompareCells(int nColumn, const CSortRow& a, const CSortRow& b) const = 0;

    CBrowserViewList* GetList() const { return m_pList; }
    int GetSelectedCount() const { return m_nSelCount; }
    UINT GetControlId() const { return m_nControlId; }
    // The record ids of the selected rows in row order.
    std::vector<long> GetSelectedIds();
    // The record id of the current row; 0 when there is none.
    long GetCurrentId();

    static CDataController* GetController();
    static CAppSettings* GetSettings();

    // Stores the sort order and the column layout now, as the user left them (the inner frame
    // calls it before the view is shrunk and replaced); the view's end stores them only when this
    // has not been done.
    void SaveListState();
    // The widths of a loaded layout whose columns end before the list's right edge (one made for
    // a narrower list) are widened in proportion until they fill the list; FALSE when they did
    // not need it (or the list is not yet of a width to tell).
    BOOL FitLoadedWidths();

protected:
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // The list's notifications 1 (selection changed) and 2 (double click).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The list of the view on its control, made at the first initial update.
    virtual CBrowserViewList* CreateList(HWND hControl) = 0;
    // The list's fixed set-up: icons, titles, options, columns and widths (the layout comes after).
    virtual void SetUpList() = 0;
    // Sets the widths the list starts with, given in percent of its width for its first
    // nIconColumns icon columns and its text columns after them (the first of which is the
    // subject; the entry's own columns end before nEntryColumns). Where they end beyond the list's
    // right edge, the text columns share what the icon columns leave in the proportions given,
    // none narrower than LeastStartWidth() (a column whose share would be less takes that width,
    // the wider ones share the rest), so that every column shows, or else every column of the
    // entry's own (those after them follow to the right, each LeastStartWidth() wide); the
    // subject takes the rounding's rest. A list too narrow for either (the side view's pane) keeps
    // the given widths: the subject shows beside the icons.
    void SetStartWidths(const std::vector<int>& widths, int nIconColumns, int nEntryColumns);

    // The share of the list's width in percent that an icon column starts with: 20 pixels or a
    // little more (10 while the view has no width).
    int IconColumnShare() const;

public:
    // The width a text column starts with at least: a date with its day as the lists show it
    // ("30.12.2026 Mi.", the widest of a week's days) in the list's font, inside the cell's margins
    // (kLeastStartWidth pixels at least).
    int LeastStartWidth() const;
    enum { kLeastStartWidth = 90, kIconColumnWidth = 20 };

protected:
    // The update is none of this view's.
    virtual BOOL IgnoresUpdate(CView* pSender, LPARAM lHint) const = 0;
    // The row made current after a table load, chosen before the rows are sorted: nOldRow the row
    // that was current before the load and nOldId its entry's record id (-1 and 0 for none),
    // nOldEntryAdded the row that entry went in as (-1 when it was not loaded again), nLastAdded
    // the row added last (-1 for none). bAdded TRUE: the answer is a row as added, which the sort
    // carries along; FALSE: a row of the sorted list.
    virtual int RowAfterTableLoad(int nOldRow, long nOldId, int nOldEntryAdded, int nLastAdded, BOOL& bAdded) = 0;
    // The layout's value name under "BrwConfig", the sort order setting and its default.
    virtual LPCTSTR GetLayoutName() const = 0;
    virtual int& SortOrderSetting(CAppSettings& settings) const = 0;
    virtual int GetDefaultSortOrder() const = 0;

    CRowCache* GetRowCache() const;
    // Reads the entry of the id from its table (its record for a save).
    BOOL ReadEntry(CDataController& controller, LPCTSTR lpszRecordId, CDataAppointment& entry);
    // The sort order to set: the setting, the default for 0 or one beyond the list's columns.
    int GetSortOrderToSet();
    void FullLoad();
    // The rows of the ids go; the cache is made from the rows left.
    void DeleteRows(const CStringList& ids);
    // The row of the id is read anew; followed() runs once the row follows the entry.
    void ReplaceRow(const CString& strId, const std::function<void()>& followed);
    void RebuildCache();
    void MakeCurrent(int nRow);
    void ShowCounts();
    void UpdateSelectedCount();
    // The commands' rules of enabling.
    BOOL HasCurrentRow();
    void DeleteSelected();
    void EditCurrent();
    // The layout place: the application's registry path and "\BrwConfig".
    static CString LayoutKey();
    // Runs the handler; an exception of the data layer ends it here (what was done so far stays,
    // the guards have unwound).
    template <class F> void Guarded(F&& f)
    {
        try {
            f();
        } catch (CException* e) {
            e->Delete();
        }
    }

    UINT m_nControlId;
    BOOL m_bTodo;
    CBrowserViewList* m_pList;
    int m_nSelCount;
    // The epoch of the table load the rows come from (the cache is stored under it).
    LONG m_nLoadEpoch;
    // A layout was loaded whose widths are still to be fitted to the list's first real width.
    BOOL m_bFitWidths = FALSE;
    // The sort order and the layout were stored (SaveListState).
    BOOL m_bStateSaved = FALSE;
    // The rows are those of the last full load, in its order (no row changed or deleted since,
    // no header click), sorted by m_nLoadedOrder.
    BOOL m_bRowsAsLoaded = FALSE;
    int m_nLoadedOrder = 0;
    // A full load from the kept rows would show the rows this list shows: it only makes the
    // current row as such a load does (TRUE) instead of adding every row again.
    BOOL KeepRowsAsLoaded(CRowCache& cache, int nOrder);
    // While the list sorts: every row's cells by row index, and the dates read from them (by row
    // and column, NaN while not read; made at a comparison). Emptied when a sort ends and whenever
    // this view changes rows (ClearSortCells), so that they are either empty or the list's rows.
    std::vector<std::vector<CString>> m_sortCells;
    std::vector<double> m_sortDates;
    size_t m_nSortDateColumns = 0;
    void ClearSortCells();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnListSelChange();
    afx_msg void OnListDblClick();
    afx_msg LRESULT OnBrowseSelChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBrowseKey(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBrowseCompare(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBrowseSortChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBrowseRowHeight(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDeleteEntries();
    afx_msg void OnEditEntry();
    afx_msg void OnGoToRecord();
    afx_msg void OnDelegateEntries();
    afx_msg void OnPrintCard();
    afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSingle(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDelegate(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
