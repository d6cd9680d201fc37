// The month grid (qzCalend): a caption with the month's name and year, a header of day names and
// up to six weeks of day cells from FirstDay to LastDay. A cell shows its day number, one picture
// and three text lines on their line colours; the current day is framed, the selected days are
// highlighted, today is marked and the cell under the mouse is lit.
//
// The user's choices raise events; puts and methods never do. A handler may destroy the control
// (the view switches to another mode when a day is opened): after every event the control looks
// at its window before it goes on.
#pragma once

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
    void PaintCell(HDC hdc, long nSerial, const RECT& rect, HFONT hBold);

    long m_nFirst = 0, m_nLast = 0;
    long m_nCurrent = -1;
    short m_nMonth = 1, m_nYear = 1900;
    std::set<long> m_selected;
    long m_nAnchor = -1; // the day the arrows move from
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
    bool m_bPaintPending = false;
};
