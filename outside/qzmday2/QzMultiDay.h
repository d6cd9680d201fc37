// The day and week grid (qzmday2): day columns from the start date with their headers, the week
// caption over a time ruler in the grid unit, working hours shaded, timed items as boxes with a
// colour bar, subject, location and marks (overlapping items side by side), all-day items in a
// band under the headers.
//
// The user selects items, hovers over them, selects a time range by dragging over empty cells,
// moves an item by its body and resizes it by its lower edge (snapped to the unit), and opens
// items by double click. Puts and methods raise no events. While an event runs the handler may
// reload every item: the control keeps no item across an event and draws from its state.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "QzControl.h"
#include "QzDate.h"

class CQzMultiDay : public qz::CQzControl {
public:
    CQzMultiDay();
    ~CQzMultiDay() override;
    static IUnknown* Create();

protected:
    const qz::Member* Members(int* pnCount) const override;
    const qz::EventInfo* Events(int* pnCount) const override;
    HRESULT GetValue(const qz::Member& member, const VARIANT* args, VARIANT* pResult) override;
    HRESULT PutValue(const qz::Member& member, const VARIANT* args, const VARIANT& value) override;
    HRESULT CallMethod(const qz::Member& member, const VARIANT* args, VARIANT* pResult) override;
    HRESULT LoadWord(WORD wWord) override { return wWord == 0 ? S_OK : E_FAIL; }
    WORD SavedWord() const override { return 0; }
    void InitState() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowCreated() override;

private:
    struct Item {
        short nStart = 0, nEnd = 0;
        long nDay = 0;
        std::string strText, strKey, strLocation;
        long nColor = -1, nBackColor = -1, nTextColor = -1;
        bool bHasLocation = false, bPrivate = false, bReminder = false;
        bool bMarks = false, bLocked = false, bFixedDay = false, bAllDay = false;
        short nSeries = 0;
        // layout
        mutable int nLane = 0, nLanes = 1;
        // the lines of text the last paint drew in its box (tests read them)
        mutable std::vector<std::string> drawnLines;
    };
    enum DragKind { kDragNone, kDragRange, kDragMove, kDragResize };
    struct Layout {
        RECT header;   // day headers
        RECT band;     // all-day band (empty without it)
        RECT times;    // the timed grid (without the ruler)
        int xRuler;    // ruler width
        int cyRow;     // height of one unit
        int nRows;     // units from DayStart to DayEnd
        int nVisible;  // whole units that fit
        int cyBandRow; // height of one all-day row
    };
    struct Spot { // a point in the grid
        int nColumn; // 1-based; 0 outside the day columns
        int nRow;    // unit row from DayStart (may be out of range while dragging)
        bool bTimes; // in the timed grid
    };

    void InvalidateAll();
    Item* ItemAt(int nIndex);
    int Unit() const;
    long StartDate() const { return m_nStartDate; }
    void SetStartDate(long nSerial);
    void TakeStartParts();
    void ArrangeLanes() const; // when the items changed since the last time
    void Measure() const;      // the host font's text height and the ruler's width
    void GetLayout(Layout* pLayout) const;
    RECT ColumnRect(const Layout& layout, int nColumn, const RECT& band) const;
    int RowY(const Layout& layout, int nMinute) const; // y of a minute in the timed grid
    bool RangeRect(const Layout& layout, RECT* pRect) const; // the selected range's box; false: none
    bool ItemRect(int nIndex, RECT* pRect) const;
    int TestEdge(int nItem, int nEdge) const; // the test box's edge; -1 not visible, -2 no such item
    int ItemAtPoint(POINT pt) const;
    Spot SpotAt(POINT pt) const;
    int FirstRow() const;
    void ScrollTo(int nRow);
    void UpdateScrollBar();
    int BandRows() const;
    void ArrangeBand() const;

    // The user's choices.
    void Select(int nItem, bool bRaise);
    void Hover(int nItem);
    void BeginPress(POINT pt);
    void TrackDrag(POINT pt);
    void EndDrag(POINT pt);
    void CancelDrag();
    bool DragTarget(short* pStart, short* pEnd, int* pColumn) const;
    LRESULT OnDoubleClick(LPARAM lParam);
    bool RaiseKey(DISPID dispid, WPARAM wKey);
    bool RaiseMouse(DISPID dispid, short nButton, LPARAM lParam);

    void Paint(HDC hdc);
    // WindowProc's longer answers: the tests' registered messages (false: none of them), WM_PAINT
    // through a buffer, WM_VSCROLL.
    bool TestMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult);
    void OnPaint();
    void OnVScroll(WPARAM wParam);
    // Paint's steps: the day headers with the week caption over the ruler; the rows' lines (hour
    // lines in hShadow, the other units' in hUnit) with the ruler's hours and ticks.
    void PaintHeaders(HDC hdc, const Layout& layout, COLORREF text, HFONT hFont, HFONT hBold);
    void PaintRows(HDC hdc, const Layout& layout, COLORREF text, HPEN hShadow, HPEN hUnit, HFONT hFont, HFONT hHour);
    // pStamps: the paint's series marks (NULL: rendered each in place).
    void PaintItem(HDC hdc, const Item& item, const RECT& rect, bool bSelected, bool bHover, bool bGhost,
                   class CQzPictureStamps* pStamps = NULL);
    std::string HeaderText(long nSerial) const;

    // Holidays (QzMultiDayHolidays.cpp).
    static bool IsHolidayMember(DISPID dispid);
    HRESULT GetHolidayValue(const qz::Member& member, const VARIANT* args, VARIANT* pResult) const;
    HRESULT PutHolidayValue(const qz::Member& member, const VARIANT* args, const VARIANT& value);
    HRESULT CallHolidayMethod(const qz::Member& member);
    const std::string* HolidayOf(long nSerial) const; // NULL on another day
    int TestHoliday(long nSerial) const; // the name's length; -1 for a day not shown
    // The name's length when the header shows it whole at the present size, else 0; -1 for a day
    // not shown.
    int TestHolidayWhole(long nSerial) const;
    // The text rows the headers give the holidays' names: 1, or the 2 or 3 lines a shown name needs
    // in its column (every header grows by those rows then). Kept until the size, the days, the
    // holidays or the font change.
    int HeaderNameRows() const;
    // How the holiday's name fits a column of the width: the lines it takes broken between its
    // words (1 to 3), 0 not even so (it is cut).
    static int NameLines(HDC hdc, const std::string& name, int cxColumn);
    int ColumnWidth(int nColumn, int cxClient) const;
    bool IsFreeDay(long nSerial) const { return qz::WeekdayOf(nSerial) >= 5 || HolidayOf(nSerial) != NULL; }
    // A day's header: tinted for a holiday (today's fill stays), the text in the holiday colour for
    // Sundays and holidays, a holiday's name as a second line.
    void PaintHeader(HDC hdc, long nSerial, const RECT& cell, COLORREF text, HFONT hHeaderFont, HFONT hNameFont) const;

    std::vector<Item> m_items;
    std::map<long, std::string> m_holidays; // day serial -> name
    unsigned m_nHolidaysChanged = 0;
    long m_nHolidayColor = -1;
    // HeaderNameRows' last answer and what it was made for.
    struct HeaderRowsKey {
        int cxClient = -1;
        long nStartDate = -1;
        short nDayCount = -1;
        unsigned nHolidays = 0;
        HFONT hFont = NULL;
        bool operator==(const HeaderRowsKey& o) const
        {
            return cxClient == o.cxClient && nStartDate == o.nStartDate && nDayCount == o.nDayCount &&
                   nHolidays == o.nHolidays && hFont == o.hFont;
        }
    };
    mutable HeaderRowsKey m_headerRowsKey;
    mutable int m_nHeaderNameRows = 1;
    mutable bool m_bLanesDirty = false;
    mutable bool m_bBandDirty = false;
    bool m_bPaintPending = false;
    bool m_bScrollBarSet = false; // the window's bar got its values once
    bool m_bScrollBarStale = false; // its values changed since the frame was last drawn
    mutable int m_nBandRows = 1;
    mutable HFONT m_hMeasuredFont = NULL;
    mutable int m_cyText = 14, m_xRuler = 48;
    std::vector<IPictureDisp*> m_images;
    long m_nUnitCode = QZ_MDAY_UNITS_15;
    short m_nDayStart = 0, m_nDayEnd = 1439;
    short m_nWorkStart = 480, m_nWorkEnd = 1020;
    long m_nWorkColor = 0, m_nBackColor = 0;
    short m_nOption24 = 0;
    short m_nTopMinute = 480;
    short m_nDayCount = 1;
    long m_nStartDate = 0;
    short m_nStartDay = 1, m_nStartMonth = 1, m_nStartYear = 1900;
    std::vector<std::string> m_dayNames;   // Sunday first
    std::vector<std::string> m_monthNames; // January first
    std::string m_strHeaderFormat;
    std::string m_strWeekCaption;
    BOOL m_bCaption = TRUE, m_bBand = TRUE;
    short m_nBarWidth = 5;
    int m_nSelected = 0;
    int m_nHover = 0;
    bool m_bTracking = false;
    // range selection: column and minutes; column 0 = none
    int m_nRangeColumn = 0;
    short m_nRangeStart = 0, m_nRangeEnd = 0;
    // a press and the drag that may follow
    DragKind m_drag = kDragNone;
    bool m_bDragging = false; // moved beyond the drag distance
    bool m_bLastPressDragged = false; // a second press right after a drag is no double click
    POINT m_ptPress = {0, 0};
    Spot m_spotPress = {0, 0, false};
    Spot m_spotNow = {0, 0, false};
    int m_nDragItem = 0;
    // the series marks the last paint rendered in place and looked up, and its renders over plain
    // backgrounds (the test message)
    int m_nLastStampRenders = 0, m_nLastStampCopies = 0, m_nLastStampsLearnt = 0;
};
