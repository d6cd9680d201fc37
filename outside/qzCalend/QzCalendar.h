// The month grid (qzCalend): a caption with the month's name and year, a header of day names and
// up to six weeks of day cells from FirstDay to LastDay. A cell shows its day number, one picture
// and three text lines on their line colours; the current day is framed, the selected days are
// highlighted, today is marked and the cell under the mouse is lit.
//
// The user's choices raise events; puts and methods never do. The arrow keys past the grid's edge
// choose the day beyond it (the host may show its month). A handler may destroy the control
// (the view switches to another mode when a day is opened): after every event the control looks
// at its window before it goes on.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "QzControl.h"

class CQzCalendar : public qz::CQzControl {
public:
    CQzCalendar();
    ~CQzCalendar() override;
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

private:
    struct Cell {
        std::string lines[3];
        long colors[3] = {-1, -1, -1}; // -1: no colour of its own
        short nImage = 0;
        std::string holiday; // the holiday's name; empty for none
    };

    bool InRange(long nSerial) const { return nSerial >= m_nFirst && nSerial <= m_nLast; }
    // Weeks shown (0 while the range makes no sense, at most six).
    int Weeks() const;
    bool Shown(long nSerial) const;
    // The grid below caption and header.
    RECT GridRect() const;
    bool DayRect(long nSerial, RECT* pRect) const;
    int TestEdge(long nSerial, int nEdge) const;
    long DayAt(POINT pt) const; // -1 outside the cells
    void TrimCells();

    // The user's choices.
    bool Raise(DISPID dispid, long nSerial); // false when the window went away
    bool RaiseMouse(DISPID dispid, short nButton, LPARAM lParam);
    void ChooseDay(long nSerial);
    void Hover(long nSerial);

    void Redraw();
    void Paint(HDC hdc);
    void PaintCell(HDC hdc, long nSerial, const RECT& rect, HFONT hBold, class CQzPictureStamps& stamps);
    // The side of a day's picture: at most 16 pixels, two less than the number row.
    int PictureSize() const { return std::min<int>(m_nNumberRow - 2, 16); }
    // Where a cell's parts go: the number row's day number, picture and holiday name, and the
    // first text line. A holiday's name that does not fit beside the number goes on a line of its
    // own below the number row when the cell has room for it and its text lines; else it is cut.
    struct CellLayout {
        RECT inner = {};        // the cell without its grid lines
        RECT number = {};       // the number row, less the margins
        RECT picture = {};      // empty: no picture
        RECT name = {};         // empty: no holiday
        int nNameLines = 0;     // the name's lines below the number row; 0: beside the number
        bool bNameWhole = true; // the name fits where it goes
        int yLines = 0;         // the first text line's top
        int cyLine = 0;
    };
    CellLayout LayOutCell(HDC hdc, long nSerial, const RECT& cell, HFONT hBold) const;
    // The test message's answer with lParam 1: the name's length when it is drawn whole.
    int TestHolidayWhole(long nSerial) const;

    long m_nFirst = 0, m_nLast = 0;
    long m_nCurrent = -1;
    short m_nMonth = 1, m_nYear = 1900;
    std::set<long> m_selected;
    long m_nAnchor = -1; // the day the arrows move from
    // The day of the last left press and the range it was made in: a host that shows another
    // range when that day is chosen (a day of another month) gets that day again with the press's
    // double click, which now lies over another cell.
    long m_nPressDay = -1;
    unsigned m_nRange = 0, m_nPressRange = 0;
    std::map<long, Cell> m_cells;
    std::vector<IPictureDisp*> m_images;
    std::vector<std::string> m_dayNames;   // Sunday first
    std::vector<std::string> m_monthNames; // January first
    BOOL m_bHoverLight = TRUE, m_bGreyOutside = TRUE;
    short m_nHLines = 1, m_nVLines = 1, m_nCaption = 20, m_nHeader = 14;
    short m_nMargin = 1, m_nLineGap = 1, m_nNumberRow = 18;
    long m_nHolidayColor = -1;
    long m_nHover = -1;
    bool m_bTracking = false;
    // The last paint's pictures: rendered in place, looked up, renders over plain backgrounds.
    int m_nLastStampRenders = 0, m_nLastStampCopies = 0, m_nLastStampsLearnt = 0;
    bool m_bPaintPending = false;
};
