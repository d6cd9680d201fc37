// The colour choice: the hexagon's cell table, neighbours and picking; the spectrum and the
// luminance bar; the colour dialog's edits, preview, data checks and ways out; the colour popup's
// size, keys and outcomes with the recent colours; and the popup of a toolbar's colour button on a
// real frame with real clicks. Screenshots go to build/shots/colours.
#include <gtest/gtest.h>

#include <afxext.h>
#include <afxres.h>

#include "CDemoFrame.h"
#include "CTkBarColorPopupWnd.h"
#include "CTkColorDialog.h"
#include "CTkColorHexagonCtrl.h"
#include "CTkColorPageCustom.h"
#include "CTkColorPageStandard.h"
#include "CTkColorPopupWnd.h"
#include "CTkExpButton.h"
#include "CTkExpMenuWnd.h"
#include "CTkGlobalData.h"
#include "TestKit.h"
#include "TkColors.h"
#include "ToolkitResource.h"
#include "ToolkitTestResource.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Handles what is queued for this thread and returns as soon as the queue is empty. It does not
// wait, so effects that arrive later need WaitFor.
void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

bool WaitFor(const std::function<bool()>& f) { return oxtest::WaitUntil(f, 30000, 20); }

// Repaints the window with its children and frame at once, then copies its rectangle from the
// screen DC, so the picture shows what is really on screen there. Callers treat an empty path as
// failure.
std::string ShootWindow(HWND hWnd, const char* pszName)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    HDC hdc = ::GetDC(NULL);
    std::string strPath = oxtest::SaveShot(hdc, rc.left, rc.top, rc.Width(), rc.Height(), "colours", pszName);
    ::ReleaseDC(NULL, hdc);
    return strPath;
}

// Copies a screen area as it stands, without repainting; callers redraw the windows in it
// beforehand.
std::string ShootScreen(const CRect& rc, const char* pszName)
{
    HDC hdc = ::GetDC(NULL);
    std::string strPath = oxtest::SaveShot(hdc, rc.left, rc.top, rc.Width(), rc.Height(), "colours", pszName);
    ::ReleaseDC(NULL, hdc);
    return strPath;
}

// Takes screen coordinates. GetPixel answers CLR_INVALID for a point outside the screen, which
// matches no RGB colour.
COLORREF ScreenPixel(int x, int y)
{
    HDC hdc = ::GetDC(NULL);
    COLORREF clr = ::GetPixel(hdc, x, y);
    ::ReleaseDC(NULL, hdc);
    return clr;
}

// Sends a real click through the system's input queue, so it reaches whatever window lies at that
// screen point. The effect shows only after messages have been handled, hence the WaitFor after
// each call.
void Click(CPoint pt)
{
    int cxScreen = ::GetSystemMetrics(SM_CXSCREEN), cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input[3] = {};
    for (INPUT& in : input) {
        in.type = INPUT_MOUSE;
        // Absolute mouse input runs from 0 to 65535 over the primary screen. On a width of 1920, x
        // = 960 becomes 960 * 65535 / 1919 = 32784. The product fits 32 bits for coordinates up to
        // 32768.
        in.mi.dx = pt.x * 65535 / (cxScreen - 1);
        in.mi.dy = pt.y * 65535 / (cyScreen - 1);
    }
    // Only the first event moves the pointer; the button events then act where it stands. Sending
    // all three in one SendInput call keeps other input from slipping in between.
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(3, input, sizeof(INPUT));
}

// Uses the same scaling as Click but presses nothing, so a test can wait for the hover state
// before it clicks.
void MoveMouse(CPoint pt)
{
    int cxScreen = ::GetSystemMetrics(SM_CXSCREEN), cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = pt.x * 65535 / (cxScreen - 1);
    in.mi.dy = pt.y * 65535 / (cyScreen - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof(INPUT));
}

// The key goes to whichever window has the keyboard focus, so the caller has to bring its window
// to the front and set the focus first.
void PressKey(WORD wKey)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = wKey;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

// Hands the key straight to the window's PreTranslateMessage, past queue and focus, so the effect
// is there on return. The result tells whether the window consumed the key; a refused key is not
// dispatched further.
BOOL SendKey(CWnd* pWnd, UINT nKey)
{
    MSG msg = {pWnd->m_hWnd, WM_KEYDOWN, nKey, 0};
    return pWnd->PreTranslateMessage(&msg);
}

// ---- the hexagon's table ---------------------------------------------------------------------

struct CellTable {
    // BuildCells fills the list with heap-allocated cells that pass to this struct. The list holds
    // bare pointers and would not free them, so the destructor does.
    CellTable() { CTkColorHexagonCtrl::BuildCells(list); }
    ~CellTable()
    {
        // RemoveHead takes the pointer out before it is deleted, so the list never holds a dead
        // cell.
        while (!list.IsEmpty())
            delete list.RemoveHead();
    }
    // Walks the list from its head to position i. The index has to lie within the list, because
    // FindIndex gives NULL beyond the end and GetAt needs a valid position.
    TK_COLORHEXCELL* operator[](int i) { return list.GetAt(list.FindIndex(i)); }
    CList<TK_COLORHEXCELL*, TK_COLORHEXCELL*> list;
};

TEST(ColorHexagon, CellTableAnchorsAndShapes)
{
    CellTable cells;
    // The checks below index up to cell 143, so a shorter list has to stop the test here.
    ASSERT_EQ(144, (int)cells.list.GetCount());
    struct Case {
        int nCell;
        // Compared with the cell's first stored pixel, so it also pins the order in which the
        // pixels are built.
        CPoint ptAnchor;
        int nPixels;
        COLORREF clr;
    } cases[] = {
        {0, CPoint(58, 7), 168, RGB(0x00, 0x33, 0x66)},     {57, CPoint(16, 79), 168, RGB(0x00, 0x33, 0x00)},
        {63, CPoint(100, 79), 168, RGB(255, 255, 255)},    {126, CPoint(142, 151), 168, RGB(0xA5, 0x00, 0x21)},
        {127, CPoint(51, 176), 168, RGB(0xF8, 0xF8, 0xF8)}, {141, CPoint(142, 188), 168, RGB(0x11, 0x11, 0x11)},
        {142, CPoint(16, 176), 691, RGB(255, 255, 255)},   {143, CPoint(169, 176), 691, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        TK_COLORHEXCELL* pCell = cells[c.nCell];
        EXPECT_EQ(c.ptAnchor, CPoint(pCell->arrPixels[0])) << c.nCell;
        EXPECT_EQ(c.nPixels, (int)pCell->arrPixels.size()) << c.nCell;
        EXPECT_EQ(c.clr, pCell->clr) << c.nCell;
    }
    // no pixel belongs to two cells
    std::set<std::pair<int, int>> seen;
    size_t nTotal = 0;
    for (POSITION pos = cells.list.GetHeadPosition(); pos != NULL;) {
        for (const POINT& pt : cells.list.GetNext(pos)->arrPixels) {
            // The set drops repeated points while nTotal counts each one, so a pixel shared by two
            // cells makes the two numbers differ.
            seen.insert({pt.x, pt.y});
            nTotal++;
        }
    }
    EXPECT_EQ(nTotal, seen.size());
    // 142 small cells of 168 pixels and 2 large ones of 691 make 23856 + 1382 = 25238.
    EXPECT_EQ(142u * 168u + 2u * 691u, nTotal);
}

TEST(ColorHexagon, Neighbours)
{
    CellTable cells;
    struct Case {
        int nCell;
        // Indices of the cells the four arrow keys lead to, -1 where a key leads nowhere. Up and
        // down follow the numbering and not the exact geometry: up from 15, the first of row 2, is
        // 15 - 9 = 6, the last of row 0.
        int nLeft, nUp, nRight, nDown;
    } cases[] = {
        {0, -1, -1, 1, 8},      // row 0: nothing above or before
        {6, 5, -1, 7, 14},      // the end of row 0 wraps to row 1
        {15, 14, 6, 16, 25},    // the first of row 2
        {57, 56, 44, 58, 70},   // row 6: down by the row's count
        {70, 69, 57, 71, 82},   // row 7: up by the count less one
        {119, 118, 110, 120, 142}, // 127 below row 11 stands for the large white cell
        {126, 125, 118, 142, 142}, // row 12: down is right
        {142, 126, 126, 127, 127}, // the large white leads into the greys
        {127, 142, 142, 135, 135},
        {135, 127, 127, 128, 128},
        {134, 141, 141, 143, 143},
        {143, 134, 134, -1, -1},  // the large black ends the chain
    };
    for (const Case& c : cases) {
        TK_COLORHEXCELL* pCell = cells[c.nCell];
        EXPECT_EQ(c.nLeft, pCell->nLeft) << c.nCell;
        EXPECT_EQ(c.nUp, pCell->nUp) << c.nCell;
        EXPECT_EQ(c.nRight, pCell->nRight) << c.nCell;
        EXPECT_EQ(c.nDown, pCell->nDown) << c.nCell;
    }
}

TEST(ColorPopup, WindowSizePerStyle)
{
    struct Case {
        // As the cases show, bit 0x04 adds the "weitere Farben" line and bit 0x02 switches from 16
        // to 40 colours.
        DWORD dwStyle;
        int nRecent;
        CSize size;
    } cases[] = {
        {0x00, 0, CSize(154, 92)},         // 16 colours, no "weitere Farben": 110 - 28
        {0x04, 0, CSize(154, 120)},        // 16 colours: 144 + L + R x 110 + T + B
        {0x04, 3, CSize(154, 146)},        // with recent colours 26 more
        {0x06, 0, CSize(154, 154)},        // 40 colours 34 more
        {0x06, 8, CSize(154, 180)},
        {0x02, 5, CSize(154, 126)},        // recent colours need "weitere Farben"
    };
    // Margins of 4 and 6 add 10 each way. Style 0x06 with eight recent colours gives 144 + 10 =
    // 154 wide and 110 + 34 + 26 + 10 = 180 high.
    for (const Case& c : cases)
        EXPECT_EQ(c.size, CTkColorPopupWnd::CalcWindowSize(c.dwStyle, c.nRecent, 4, 4, 6, 6)) << c.dwStyle << " " << c.nRecent;
}

TEST(ColorPopup, KeysWalkTheItems)
{
    // 16 colours with a row of recent colours: items 0, 1-16, 17-19, last 20; three rows
    const int nRows = 3, nLast = 20;
    struct Case {
        UINT nKey;
        // From -1 nothing is marked yet. Up and down move by a row of eight, so 12 goes up to 4,
        // while 3 has no row above and goes to 0. Up from the last item lands on the first cell of
        // the third row, 2 * 8 + 1 = 17. Down from 15 would be 23, past the recent colours, so it
        // goes to 20.
        int nFrom, nTo;
    } cases[] = {
        {VK_RIGHT, -1, 0}, {VK_RIGHT, nLast, 0}, {VK_RIGHT, 5, 6},
        {VK_LEFT, -1, nLast}, {VK_LEFT, 0, nLast}, {VK_LEFT, 5, 4},
        {VK_UP, -1, nLast}, {VK_UP, 0, nLast}, {VK_UP, nLast, 17}, {VK_UP, 12, 4}, {VK_UP, 3, 0},
        {VK_DOWN, -1, 0}, {VK_DOWN, 0, 1}, {VK_DOWN, nLast, 0}, {VK_DOWN, 4, 12}, {VK_DOWN, 15, nLast},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nTo, CTkColorPopupWnd::NextIndexForKey(c.nKey, c.nFrom, nRows, nLast)) << c.nKey << " from " << c.nFrom;
}

TEST(ColorDialog, FormatHex)
{
    // The text puts red first although a COLORREF keeps red in the lowest byte: RGB(255, 8, 0) is
    // the number 0x0008FF but reads FF0800.
    EXPECT_STREQ("Hex: FF0800", CTkColorDialog::FormatHex(RGB(255, 8, 0)));
    EXPECT_STREQ("Hex: 0A0B0C", CTkColorDialog::FormatHex(RGB(10, 11, 12)));
    EXPECT_STREQ("Hex: 000000", CTkColorDialog::FormatHex(RGB(0, 0, 0)));
}

TEST(ColorPopup, ItemRecordKeepsItsSize)
{
    EXPECT_EQ(292u, sizeof(TK_COLORCELL));
    // RGB leaves the top byte 0, so a value with all 32 bits set can't collide with a real colour.
    EXPECT_EQ(0xFFFFFFFFu, (DWORD)TK_CLR_NOFILL);
}

// ---- windows on screen -------------------------------------------------------------------------

// A frame that records the colour messages it gets.
class CColorFrame : public CDemoFrame {
public:
    struct Note {
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Kept in order of arrival. Tests clear it just before the action whose messages they want to
    // see.
    std::vector<Note> m_notes;
    // Returns the message codes alone, so a test can compare the whole sequence and notice an
    // extra, absent or swapped message.
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> v;
        for (const Note& n : m_notes)
            v.push_back(n.nMessage);
        return v;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The check is a plain range over the message numbers, so a new colour message is recorded
        // only if its number lies between these two. Recorded messages end here and do not reach
        // the demo frame.
        if (message >= TKWM_COLOR_UNCHANGED && message <= TKWM_COLOR_NOFILL) {
            m_notes.push_back({message, wParam, lParam});
            return 0;
        }
        return CDemoFrame::WindowProc(message, wParam, lParam);
    }
};

// Runs steps inside a modal loop: each tick of a thread timer runs the current step until it
// answers true.
struct ModalScript {
    std::vector<std::function<bool()>> steps;
    // Index of the current step. It equals the number of steps after a full run and is one higher
    // after a timeout.
    size_t nStep = 0;
    // Set while a step runs. A step can handle messages itself, and a timer tick arriving then
    // must not start the same step again inside it.
    bool bBusy = false;
    // Tick count at the first try of the current step, 0 while it has not been tried.
    DWORD dwStepStart = 0;
};
// A thread timer's callback gets no pointer of its own, so the running script is reached through
// this global. It is NULL outside RunScripted.
ModalScript* g_pScript = NULL;

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_pScript == NULL || g_pScript->bBusy || g_pScript->nStep >= g_pScript->steps.size())
        return;
    g_pScript->bBusy = true;
    // The clock starts with the first try of a step, so each step has its own time limit. The
    // unsigned subtraction below stays right when the tick count wraps.
    if (g_pScript->dwStepStart == 0)
        g_pScript->dwStepStart = ::GetTickCount();
    // A step that answers false is called again at the next tick, so a waiting step must do
    // nothing that can't be repeated before it answers true.
    if (g_pScript->steps[g_pScript->nStep]()) {
        g_pScript->nStep++;
        g_pScript->dwStepStart = 0;
    } else if (::GetTickCount() - g_pScript->dwStepStart > oxtest::Scaled(30000)) {
        // a step that never comes true ends whatever modal window is up
        ADD_FAILURE() << "step " << g_pScript->nStep << " timed out";
        // One past the end stops further ticks and also makes the count check in RunScripted fail.
        g_pScript->nStep = g_pScript->steps.size() + 1;
        // Without the cancel the modal call would never return and the whole test run would hang.
        HWND hActive = ::GetActiveWindow();
        if (hActive != NULL)
            ::PostMessageA(hActive, WM_COMMAND, IDCANCEL, 0);
    }
    g_pScript->bBusy = false;
}

// Runs f (which opens something modal) while the steps are worked off.
void RunScripted(std::vector<std::function<bool()>> steps, const std::function<void()>& f)
{
    // The script lives on this stack frame, so the timer has to be killed and the global cleared
    // before the function returns.
    ModalScript script;
    script.steps = std::move(steps);
    g_pScript = &script;
    // The timer belongs to no window; its ticks are delivered by whatever message loop runs in
    // this thread, here the modal loop started by f.
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 30, ScriptTick);
    f();
    ::KillTimer(NULL, nTimer);
    g_pScript = NULL;
    // The counts differ when f returned before the steps were done or when one timed out. A last
    // step that closes the dialog still counts, because the modal loop goes on only after the
    // callback has returned.
    EXPECT_EQ(script.steps.size(), script.nStep) << "steps left undone";
}

// Answers the library's message boxes and keeps their texts.
std::vector<std::string> g_boxTexts;
// Installed as MFC's message box hook: it answers at once and shows no box, which would otherwise
// halt the script. A null text is stored as an empty string.
int CALLBACK AnswerBox(LPCTSTR lpszText, UINT, UINT)
{
    g_boxTexts.push_back(lpszText != NULL ? lpszText : "");
    return IDOK;
}

class ColorWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The look is a global that some tests change, so it is set here and put back in TearDown.
        tkAfxData.bFlatLook = TRUE;
        // An MFC frame window deletes itself when its window is destroyed, which is why TearDown
        // calls DestroyWindow and not delete.
        m_pFrame = new CColorFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Termine", WS_OVERLAPPEDWINDOW, CRect(20, 20, 620, 460)));
        m_pFrame->ShowWindow(SW_SHOW);
        // Tests that use SendInput need the frame in front, since real keys and clicks go to the
        // foreground.
        m_pFrame->SetForegroundWindow();
        m_pFrame->RecalcLayout();
        Pump();
        // The recent colours are static and outlive a popup. Left-overs of another test would add
        // a row and shift item indices and window sizes.
        CTkColorPopupWnd::s_arrRecentColors.RemoveAll();
    }
    void TearDown() override
    {
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        Pump();
        tkAfxData.bFlatLook = TRUE;
        CTkColorPopupWnd::s_arrRecentColors.RemoveAll();
    }
    // A dialog is visible and painted.
    static bool Shown(CTkColorDialog& dlg)
    {
        // Serves as the first script step: false until DoModal has created and shown the window.
        if (dlg.m_hWnd == NULL || !dlg.IsWindowVisible())
            return false;
        dlg.UpdateWindow();
        // Later steps probe the centre of the preview rectangles, so they must not start while the
        // new colour's rectangle is still empty.
        return !dlg.m_rcNew.IsRectEmpty();
    }
    // The point comes by value, so the conversion to screen coordinates leaves the caller's point
    // alone.
    static COLORREF ClientPixel(CWnd* pWnd, CPoint pt)
    {
        pWnd->ClientToScreen(&pt);
        return ScreenPixel(pt.x, pt.y);
    }
    // The screen shows what was drawn once the window's picture reached it.
    static COLORREF ClientPixelOnceShown(CWnd* pWnd, CPoint pt, COLORREF clrExpected)
    {
        // The result of the wait is ignored on purpose. After a timeout the pixel is read once
        // more, so the caller's EXPECT_EQ reports the colour that is really there.
        WaitFor([&] { return ClientPixel(pWnd, pt) == clrExpected; });
        return ClientPixel(pWnd, pt);
    }

    CColorFrame* m_pFrame = NULL;
};

TEST_F(ColorWindowTest, HexagonPicksByMouseAndKeys)
{
    CTkColorDialog dlg(RGB(255, 255, 255), RGB(255, 255, 255), 0x60, m_pFrame);
    std::vector<COLORREF> picked;
    RunScripted(
        {[&] { return Shown(dlg); },
         [&] {
             CTkColorHexagonCtrl& hex = dlg.GetStandardPage()->m_wndHexagon;
             hex.UpdateWindow();
             EXPECT_EQ(144, hex.GetCellCount());
             // white selected and equal to the dialog's colour: both white cells outlined
             CRect rc;
             hex.GetClientRect(&rc);
             // The probe lies 2 px left of the anchor (100, 79) of cell 63, outside the cell's own
             // pixels, where only the outline can be black.
             EXPECT_EQ(RGB(0, 0, 0), ClientPixelOnceShown(&hex, CPoint(100 - 2, 79 + 4), RGB(0, 0, 0))) << "ring left of the small white";
             EXPECT_EQ(RGB(0, 0, 0), ClientPixelOnceShown(&hex, CPoint(16 - 2, 176 + 8), RGB(0, 0, 0))) << "ring left of the large white";
             EXPECT_FALSE(ShootWindow(dlg.m_hWnd, "dialog-standard-white").empty());
             // a click between cells picks nothing: left of the first cell of row 6
             hex.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 83));
             hex.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 83));
             // Row 6 begins at x = 16, so x = 5 hits no cell and the white of the start remains.
             EXPECT_EQ(RGB(255, 255, 255), hex.GetSelectedColor());
             EXPECT_EQ(RGB(255, 255, 255), dlg.m_clrNew);
             // a click on cell 15 (row 2's first) picks its colour for the page and the dialog
             hex.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(44 + 7, 31 + 4));
             // Down to row 6 each row starts 7 px further left and 12 px lower. Row 2 thus starts
             // at 58 - 14 = 44 and 7 + 24 = 31, and 7 and 4 px more lie inside the cell.
             hex.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(44 + 7, 31 + 4));
             EXPECT_EQ(RGB(0x00, 0x80, 0x80), hex.GetSelectedColor());
             EXPECT_EQ(RGB(0x00, 0x80, 0x80), dlg.m_clrNew);
             // Up on cell 15 goes to 6; Up in row 0 and Left on cell 0 do nothing
             SendKey(&hex, VK_UP);
             // The table gives cell 15 the upper neighbour 15 - 9 = 6, whose colour this is.
             EXPECT_EQ(RGB(0x00, 0x00, 0x66), hex.GetSelectedColor());
             SendKey(&hex, VK_UP);
             EXPECT_EQ(RGB(0x00, 0x00, 0x66), hex.GetSelectedColor());
             hex.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(58 + 7, 7 + 4));
             hex.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(58 + 7, 7 + 4));
             EXPECT_EQ(RGB(0x00, 0x33, 0x66), hex.GetSelectedColor());
             SendKey(&hex, VK_LEFT);
             EXPECT_EQ(RGB(0x00, 0x33, 0x66), hex.GetSelectedColor());
             // Right from cell 126 reaches the large white cell, then the greys down to black
             hex.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(142 + 7, 151 + 4));
             hex.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(142 + 7, 151 + 4));
             EXPECT_EQ(RGB(0xA5, 0x00, 0x21), hex.GetSelectedColor());
             SendKey(&hex, VK_RIGHT);
             EXPECT_EQ(RGB(255, 255, 255), hex.GetSelectedColor());
             // White occurs twice, so the colour alone can't tell which cell is selected; the
             // anchor names the large one.
             EXPECT_EQ(CPoint(16, 176), hex.m_ptSelAnchor);
             SendKey(&hex, VK_RIGHT);
             EXPECT_EQ(RGB(0xF8, 0xF8, 0xF8), hex.GetSelectedColor());
             // The greys are walked in a zigzag between their two rows: 127, 135, 128 and so on to
             // 141, 134. That takes 14 steps from 127, and the fifteenth reaches the large black
             // cell 143.
             for (int i = 0; i < 15; i++)
                 SendKey(&hex, VK_RIGHT);
             EXPECT_EQ(RGB(0, 0, 0), hex.GetSelectedColor());
             // Cell 143 has no right or lower neighbour, so both keys leave the selection where it
             // is.
             SendKey(&hex, VK_RIGHT);
             SendKey(&hex, VK_DOWN);
             EXPECT_EQ(RGB(0, 0, 0), hex.GetSelectedColor());
             // a click on the selected cell tells the page nothing
             dlg.m_clrNew = RGB(1, 2, 3);
             hex.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(169 + 14, 176 + 8));
             hex.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(169 + 14, 176 + 8));
             // The value planted in the dialog would have been overwritten had the hexagon
             // reported the click.
             EXPECT_EQ(RGB(1, 2, 3), dlg.m_clrNew);
             // a colour outside the table: keys start at the large black cell, no outline
             hex.SelectColor(RGB(1, 2, 3));
             EXPECT_FALSE(hex.IsStandardColor(RGB(1, 2, 3)));
             hex.UpdateWindow();
             // The cell itself is black in any case; whether it is outlined shows only in the next
             // probe, 2 px to its left.
             EXPECT_EQ(RGB(0, 0, 0), ClientPixelOnceShown(&hex, CPoint(169 + 14, 176 + 8), RGB(0, 0, 0)));
             EXPECT_EQ(tkAfxData.clr3DFace, ClientPixelOnceShown(&hex, CPoint(169 - 2, 176 + 8), tkAfxData.clr3DFace)) << "no ring";
             SendKey(&hex, VK_LEFT);
             // Left from cell 143 leads to 134, the darkest grey.
             EXPECT_EQ(RGB(0x08, 0x08, 0x08), hex.GetSelectedColor());
             picked.push_back(dlg.m_clrNew);
             // real keys: the hexagon keeps the focus while the arrows walk its cells
             dlg.SetForegroundWindow();
             // From here on the keys come through the real input queue, so foreground and focus
             // decide whether the hexagon gets them.
             hex.SetFocus();
             PressKey(VK_LEFT);
             // The key is only queued now and is handled once this step has returned; the next
             // step therefore polls for the colour of cell 141.
             return true;
         },
         [&] { return dlg.GetStandardPage()->m_wndHexagon.GetSelectedColor() == RGB(0x11, 0x11, 0x11); },
         [&] {
             CTkColorHexagonCtrl& hex = dlg.GetStandardPage()->m_wndHexagon;
             // A dialog normally uses arrow keys to move the focus between its controls, so the
             // focus is checked after each real key.
             EXPECT_EQ(hex.m_hWnd, ::GetFocus());
             // Up from cell 141 goes back one link in the zigzag to 133, whose colour the next
             // step waits for.
             PressKey(VK_UP);
             return true;
         },
         [&] { return dlg.GetStandardPage()->m_wndHexagon.GetSelectedColor() == RGB(0x1C, 0x1C, 0x1C); },
         [&] {
             CTkColorHexagonCtrl& hex = dlg.GetStandardPage()->m_wndHexagon;
             EXPECT_EQ(hex.m_hWnd, ::GetFocus());
             // Space ends the dialog with that colour
             PressKey(VK_SPACE);
             return true;
         }},
        [&] { EXPECT_EQ(IDOK, dlg.DoModal()); });
    // The dialog object outlives its window, so the chosen colour can still be read after DoModal.
    EXPECT_EQ(RGB(0x1C, 0x1C, 0x1C), dlg.m_clrNew);
}

TEST_F(ColorWindowTest, CustomPageKeepsEditsPickersAndPreviewInStep)
{
    const COLORREF clrStart = RGB(51, 102, 255);
    CTkColorDialog dlg(clrStart, clrStart, 0x20 | 0x40, m_pFrame);
    // The earlier hook is kept and set again after DoModal, because the hook holds for the whole
    // process and not for this dialog only.
    AFX_MESSAGEBOX_HOOK pfnOld = AfxSetMessageBoxHook(AnswerBox);
    g_boxTexts.clear();
    CTkColorPageCustom* pPage = dlg.GetCustomPage();
    // Reads an edit field of the custom page. The page's window has to exist, so it is called only
    // after the switch to page 1.
    auto Text = [&](int nID) {
        CString str;
        pPage->GetDlgItemText(nID, str);
        return std::string(str);
    };
    RunScripted(
        {[&] { return Shown(dlg); },
         [&] {
             EXPECT_FALSE(ShootWindow(dlg.m_hWnd, "dialog-standard").empty());
             // The window of the second page may not exist until it is first activated, so the
             // next step waits for it.
             dlg.SetActivePage(1);
             return true;
         },
         [&] { return pPage->m_hWnd != NULL && pPage->IsWindowVisible(); },
         [&] {
             dlg.UpdateWindow();
             // the edits show the colour
             EXPECT_EQ("51", Text(IDC_TK_COLOR_RED));
             EXPECT_EQ("102", Text(IDC_TK_COLOR_GREEN));
             EXPECT_EQ("255", Text(IDC_TK_COLOR_BLUE));
             double h, s, l;
             TkRGBtoHSL(clrStart, &h, &s, &l);
             // The edits show the 0 to 1 values times 255, cut off and not rounded. The start
             // colour has hue 0.625, so 159.375 appears as 159.
             EXPECT_EQ(std::to_string((int)(h * 255)), Text(IDC_TK_COLOR_HUE));
             EXPECT_EQ(std::to_string((int)(l * 255)), Text(IDC_TK_COLOR_LUM));
             // Remembered to show further down that typing a red value leaves these three edits
             // untouched.
             const std::string strHue = Text(IDC_TK_COLOR_HUE), strSat = Text(IDC_TK_COLOR_SAT),
                               strLum = Text(IDC_TK_COLOR_LUM);
             CRect rcSpectrum;
             pPage->m_wndSpectrum.GetClientRect(&rcSpectrum);
             EXPECT_EQ((int)(rcSpectrum.Width() * h), pPage->m_wndSpectrum.m_nPointX);
             // Rows count from the top while saturation grows upwards, so full saturation is row 0
             // and grey lies at the bottom.
             EXPECT_EQ(rcSpectrum.Height() - (int)(rcSpectrum.Height() * s), pPage->m_wndSpectrum.m_nPointY);
             EXPECT_FALSE(ShootWindow(dlg.m_hWnd, "dialog-custom").empty());
             // red typed: pickers, preview's upper half and hex text at once; HSL edits stay
             pPage->SetDlgItemText(IDC_TK_COLOR_RED, "10");
             const COLORREF clrTyped = RGB(10, 102, 255);
             // Setting an edit's text sends its change notification before the call returns, so
             // the results can be checked without waiting.
             EXPECT_EQ(clrTyped, dlg.m_clrNew);
             EXPECT_EQ(clrTyped, pPage->m_wndSpectrum.GetColor());
             EXPECT_EQ(clrTyped, pPage->m_wndLuminance.GetColor());
             EXPECT_EQ(clrTyped, ClientPixelOnceShown(&dlg, dlg.m_rcNew.CenterPoint(), clrTyped));
             // Only the half for the new colour follows the typing; the current colour stays for
             // comparison.
             EXPECT_EQ(clrStart, ClientPixelOnceShown(&dlg, dlg.m_rcCurrent.CenterPoint(), clrStart));
             CString strHex;
             dlg.m_wndHex.GetWindowText(strHex);
             EXPECT_STREQ("Hex: 0A66FF", strHex);
             EXPECT_EQ(strHue, Text(IDC_TK_COLOR_HUE));
             EXPECT_EQ(strSat, Text(IDC_TK_COLOR_SAT));
             EXPECT_EQ(strLum, Text(IDC_TK_COLOR_LUM));
             // a hue typed moves the point and takes the spectrum's colour (luminance 0.5)
             pPage->SetDlgItemText(IDC_TK_COLOR_HUE, "0");
             EXPECT_EQ(0, pPage->m_wndSpectrum.m_nPointX);
             COLORREF clrHue = pPage->m_wndSpectrum.GetColor();
             TkRGBtoHSL(clrHue, &h, &s, &l);
             // The colour went through whole bytes, so its luminance may be off by one step of
             // 1/255; the tiny addend covers floating-point error.
             EXPECT_NEAR(0.5, l, 1.0 / 255 + 1e-9);
             EXPECT_EQ(clrHue, dlg.m_clrNew);
             EXPECT_EQ(std::to_string(GetRValue(clrHue)), Text(IDC_TK_COLOR_RED));
             EXPECT_EQ(std::to_string(GetBValue(clrHue)), Text(IDC_TK_COLOR_BLUE));
             EXPECT_EQ(strLum, Text(IDC_TK_COLOR_LUM)) << "the luminance edit follows only after a pick";
             // refused values: the library's message, nothing else changes
             const COLORREF clrBefore = dlg.m_clrNew;
             pPage->SetDlgItemText(IDC_TK_COLOR_GREEN, "");
             pPage->SetDlgItemText(IDC_TK_COLOR_GREEN, "300");
             // The list was emptied at the start, so exactly two entries also prove that none of
             // the accepted values raised a message. An empty field and a number out of range get
             // different texts.
             EXPECT_EQ((std::vector<std::string>{"Geben Sie bitte eine ganze Zahl ein.",
                                                 "Geben Sie bitte eine ganze Zahl zwischen 0 und 255 ein."}),
                       g_boxTexts);
             EXPECT_EQ(clrBefore, dlg.m_clrNew);
             // leaving the page with a refused value keeps it
             dlg.SetActivePage(0);
             // Green still reads 300, so the page refuses to be left and stays active.
             EXPECT_EQ(pPage, dlg.GetActivePage());
             // An accepted value is put back before the picks, so the page no longer holds a
             // refused entry.
             pPage->SetDlgItemText(IDC_TK_COLOR_GREEN, "20");
             // a pick on the luminance bar: the spectrum keeps its point, the edits follow
             const int nSpectrumX = pPage->m_wndSpectrum.m_nPointX;
             // The bar's picture begins 4 px below the top of its window, so y = 4 is row 0.
             pPage->m_wndLuminance.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 4));
             pPage->m_wndLuminance.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 4));
             EXPECT_EQ(RGB(255, 255, 255), dlg.m_clrNew) << "the bar's top row is white";
             EXPECT_EQ("255", Text(IDC_TK_COLOR_LUM));
             // White carries no hue of its own. The spectrum must not derive its point from it, or
             // the user's hue would be lost after a pick at the end of the bar.
             EXPECT_EQ(nSpectrumX, pPage->m_wndSpectrum.m_nPointX);
             // the spectrum: a pick, then Enter ends the dialog with it
             pPage->m_wndSpectrum.SetFocus();
             pPage->m_wndSpectrum.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));
             pPage->m_wndSpectrum.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
             // The expected colour is computed for the actual window size, so the check holds for
             // any dialog font or scaling.
             EXPECT_EQ(CTkColorSpectrumCtrl::PictureColor(40, 30, rcSpectrum.Width(), rcSpectrum.Height()), dlg.m_clrNew);
             EXPECT_EQ(std::to_string(GetRValue(dlg.m_clrNew)), Text(IDC_TK_COLOR_RED));
             ::PostMessageA(pPage->m_wndSpectrum.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
             // Enter was posted and not sent, so it passes through the modal loop's key handling
             // after this step has returned.
             return true;
         }},
        [&] { EXPECT_EQ(IDOK, dlg.DoModal()); });
    AfxSetMessageBoxHook(pfnOld);
    EXPECT_NE(clrStart, dlg.m_clrNew);
}

TEST_F(ColorWindowTest, SpectrumAndLuminanceBar)
{
    CTkColorDialog dlg(RGB(200, 40, 40), RGB(200, 40, 40), 0, m_pFrame);
    CTkColorPageCustom* pPage = dlg.GetCustomPage();
    RunScripted(
        {[&] { return Shown(dlg); },
         [&] {
             dlg.SetActivePage(1);
             return true;
         },
         [&] { return pPage->m_hWnd != NULL && pPage->IsWindowVisible(); },
         [&] {
             CTkColorSpectrumCtrl& spectrum = pPage->m_wndSpectrum;
             CTkColorLuminanceCtrl& bar = pPage->m_wndLuminance;
             spectrum.UpdateWindow();
             bar.UpdateWindow();
             CRect rc;
             spectrum.GetClientRect(&rc);
             // SetHue: a colour of luminance 0.5
             for (double d : {0.0, 0.25, 0.6}) {
                 // The hue is given as a fraction of the width, so 0.25 puts the point at a
                 // quarter of the picture, cut to a whole pixel.
                 spectrum.SetHue(d);
                 double h, s, l;
                 TkRGBtoHSL(spectrum.GetColor(), &h, &s, &l);
                 EXPECT_NEAR(0.5, l, 1.0 / 255 + 1e-9) << d;
                 EXPECT_EQ((int)(rc.Width() * d), spectrum.m_nPointX) << d;
             }
             // arrow keys keep the point in the picture
             spectrum.SetFocus();
             spectrum.SelectPoint(0, 0, FALSE);
             // The point can't move any further, yet the key counts as consumed and doesn't go on
             // to the dialog's own key handling.
             EXPECT_TRUE(SendKey(&spectrum, VK_LEFT));
             EXPECT_TRUE(SendKey(&spectrum, VK_UP));
             EXPECT_EQ(CPoint(0, 0), CPoint(spectrum.m_nPointX, spectrum.m_nPointY));
             // The last valid point is one less than width and height; a point at the full width
             // would lie outside the picture.
             spectrum.SelectPoint(rc.Width() - 1, rc.Height() - 1, FALSE);
             SendKey(&spectrum, VK_RIGHT);
             SendKey(&spectrum, VK_DOWN);
             EXPECT_EQ(CPoint(rc.Width() - 1, rc.Height() - 1), CPoint(spectrum.m_nPointX, spectrum.m_nPointY));
             SendKey(&spectrum, VK_LEFT);
             EXPECT_EQ(rc.Width() - 2, spectrum.m_nPointX);
             // a drag outside moves the crosshair away and keeps the last valid colour
             spectrum.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 20));
             // The colour at (30, 20), taken while the button is still down, is the last valid one
             // of this drag.
             const COLORREF clrLast = spectrum.GetColor();
             spectrum.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rc.Width() + 30, 20));
             spectrum.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.Width() + 30, 20));
             EXPECT_EQ(clrLast, spectrum.GetColor());
             // The point follows the mouse beyond the edge, unlike with the arrow keys, so code
             // reading m_nPointX must expect values outside the picture.
             EXPECT_EQ(rc.Width() + 30, spectrum.m_nPointX);
             // no fill is ignored; later colours are taken
             spectrum.SetColor(TK_CLR_NOFILL, TRUE);
             bar.SetColor(TK_CLR_NOFILL, TRUE);
             // No fill is not a colour that could be placed in the picture, so the colour of the
             // last pick has to survive it.
             EXPECT_EQ(clrLast, spectrum.GetColor());
             spectrum.SetColor(RGB(0, 255, 0), TRUE);
             EXPECT_EQ(RGB(0, 255, 0), spectrum.GetColor());
             // the bar: top row white, the lowest four black (read from the screen)
             bar.SetColor(RGB(0, 128, 255), TRUE);
             bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
             // Picture row r is drawn at y = 4 + r of the bar's window, with r from 0 to h - 1.
             const int h = bar.GetBarHeight();
             EXPECT_EQ(RGB(255, 255, 255), ClientPixelOnceShown(&bar, CPoint(5, 4), RGB(255, 255, 255)));
             for (int r = h - 4; r < h; r++)
                 EXPECT_EQ(RGB(0, 0, 0), ClientPixelOnceShown(&bar, CPoint(5, 4 + r), RGB(0, 0, 0))) << r;
             // Row h - 6 lies just above the black rows. No wait is needed, as the loop has
             // already seen the new picture on screen.
             EXPECT_NE(RGB(0, 0, 0), ClientPixel(&bar, CPoint(5, 4 + h - 6)));
             // a mouse row is the picture row 4 higher, clamped to the bar
             bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
             bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 10));
             // y = 10 less the offset of 4 is row 6.
             EXPECT_EQ(6, bar.m_nMarkerRow);
             bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1000));
             bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 1000));
             // y = 1000 lies far below the bar and is clamped to its last row, one of the black
             // ones.
             EXPECT_EQ(h - 1, bar.m_nMarkerRow);
             EXPECT_EQ(RGB(0, 0, 0), bar.GetColor());
             // SetLuminance puts the marker at h - trunc(h x d)
             bar.SetLuminance(0.5);
             // The truncation matters for odd heights: with 101 rows, 101 - 50 gives row 51.
             EXPECT_EQ(h - (int)(h * 0.5), bar.m_nMarkerRow);
             bar.SetFocus();
             SendKey(&bar, VK_UP);
             EXPECT_EQ(h - (int)(h * 0.5) - 1, bar.m_nMarkerRow);
             // The refused key stays available to the dialog's own handling.
             EXPECT_FALSE(SendKey(&bar, VK_LEFT)) << "Left and Right are not the bar's";
             // a double click picks and ends the dialog with that colour
             bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 14));
             // A double click at y = 14 selects row 14 - 4 = 10 before the dialog closes.
             EXPECT_EQ(10, bar.m_nMarkerRow);
             return true;
         }},
        [&] { EXPECT_EQ(IDOK, dlg.DoModal()); });
    // The control's colour is a plain member and can be read after its window is gone.
    EXPECT_EQ(pPage->m_wndLuminance.GetColor(), dlg.m_clrNew);
    EXPECT_NE(RGB(200, 40, 40), dlg.m_clrNew);
}

// ---- the popup -----------------------------------------------------------------------------

class ColorPopupTest : public ColorWindowTest {
protected:
    CTkColorPopupWnd* Open(DWORD dwStyle, COLORREF clrCurrent, COLORREF clrDefault = RGB(0, 0, 0))
    {
        // Here the fixture owns the popup object through m_popup, so it can look at its items and
        // state after a selection has ended.
        m_popup.reset(new CTkColorPopupWnd);
        // The margins have to be set before CreatePopup, since size and item rectangles depend on
        // them. They are the 4 and 6 used for the size table above.
        m_popup->m_nMarginLeft = m_popup->m_nMarginTop = 4;
        m_popup->m_nMarginRight = m_popup->m_nMarginBottom = 6;
        CRect rc(100, 100, 130, 120);
        m_pFrame->ClientToScreen(&rc);
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(m_popup->CreatePopup(rc, m_pFrame, dwStyle | CTkColorPopupWnd::kStylePopup, clrCurrent, clrDefault));
        m_popup->UpdateWindow();
        // Drops what opening the popup reported, so a test sees only the messages of its own
        // action.
        m_pFrame->m_notes.clear();
        return m_popup.get();
    }
    void Close()
    {
        // Ending a selection may already have destroyed the window, so only a live one is
        // destroyed here. A second call does nothing.
        if (m_popup && m_popup->m_hWnd != NULL)
            m_popup->DestroyWindow();
        m_popup.reset();
    }
    // A failed ASSERT leaves a test with its popup open; it has to go before the base class
    // destroys the frame it belongs to.
    void TearDown() override
    {
        Close();
        ColorWindowTest::TearDown();
    }
    static CPoint Centre(TK_COLORCELL* pItem) { return CRect(pItem->rect).CenterPoint(); }
    void ClickItem(int nIndex, int nReleaseOn = -2)
    {
        CPoint pt = Centre(m_popup->GetItem(nIndex));
        // -2 stands for "release where it was pressed", because -1 already means no item in the
        // popup's own numbering.
        CPoint ptUp = nReleaseOn == -2 ? pt : Centre(m_popup->GetItem(nReleaseOn));
        // The moves before press and release let the popup follow the pointer to the item, as it
        // would with a real mouse. All points are client coordinates of the popup.
        m_popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        m_popup->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        m_popup->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptUp.x, ptUp.y));
        m_popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptUp.x, ptUp.y));
    }
    void Keys(std::initializer_list<UINT> keys)
    {
        for (UINT nKey : keys)
            ::PostMessageA(m_popup->m_hWnd, WM_KEYDOWN, nKey, 0);
        // Pump dispatches straight to the window and skips PreTranslateMessage, so these keys test
        // the popup's own message handling.
        Pump();
    }
    std::unique_ptr<CTkColorPopupWnd> m_popup;
};

TEST_F(ColorPopupTest, OutcomesByMouseAndKeys)
{
    using V = std::vector<UINT>;
    struct Case {
        const char* pszName;
        DWORD dwStyle;
        COLORREF clrCurrent;
        std::function<void()> act;
        UINT nMessage; // 0: nothing
        COLORREF clr;
    };
    const COLORREF clrRed = RGB(255, 0, 0), clrBlue = RGB(0, 0, 255);
    // Red is item 11 and blue item 15 of the 16 colours. Right, Right, Down goes from nothing to
    // 0, 1 and 9, which is white. Style 0x00 has no last line, so Left from item 0 wraps to cell
    // 16, fuchsia.
    std::vector<Case> cases = {
        {"another cell by mouse", 0x04, clrRed, [&] { ClickItem(15); }, TKWM_COLOR_CHANGED, clrBlue},
        {"the current cell by mouse", 0x04, clrRed, [&] { ClickItem(11); }, TKWM_COLOR_UNCHANGED, clrRed},
        {"pressed on one, released on another", 0x04, clrRed, [&] { ClickItem(15, 11); }, 0, 0},
        {"keys: Right twice, Down, Enter", 0x04, clrRed, [&] { Keys({VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}); },
         TKWM_COLOR_CHANGED, RGB(255, 255, 255)},
        {"keys: Left wraps to the last cell", 0x00, clrRed, [&] { Keys({VK_RIGHT, VK_LEFT, VK_SPACE}); },
         TKWM_COLOR_CHANGED, RGB(255, 0, 255)},
        {"automatic, the current colour", 0x04, RGB(0, 0, 0), [&] { ClickItem(0); }, TKWM_COLOR_UNCHANGED, RGB(0, 0, 0)},
        {"automatic, another colour", 0x04, clrRed, [&] { ClickItem(0); }, TKWM_COLOR_CHANGED, RGB(0, 0, 0)},
        {"no fill", 0x05, clrRed, [&] { ClickItem(0); }, TKWM_COLOR_NOFILL, TK_CLR_NOFILL},
        {"Escape", 0x06, clrRed, [&] { Keys({VK_RIGHT, VK_ESCAPE}); }, TKWM_COLOR_CANCELLED, clrRed},
        {"40 colours, the last cell", 0x06, clrRed, [&] { ClickItem(40); }, TKWM_COLOR_CHANGED, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        // The default colour is left at black, which is what the automatic item stands for in
        // these cases.
        Open(c.dwStyle, c.clrCurrent);
        c.act();
        Pump();
        if (c.nMessage == 0) {
            EXPECT_EQ(V{}, m_pFrame->Messages()) << c.pszName;
        } else {
            // Has to be an ASSERT, since the next line reads the first note.
            ASSERT_EQ(V{c.nMessage}, m_pFrame->Messages()) << c.pszName;
            // The cast to DWORD keeps the no-fill value at 0xFFFFFFFF and free of sign extension
            // where WPARAM has 64 bits.
            EXPECT_EQ((WPARAM)(DWORD)c.clr, m_pFrame->m_notes[0].wParam) << c.pszName << " (a 32-bit colour)";
        }
        Close();
    }
}

TEST_F(ColorPopupTest, ItemsTheirNamesAndTips)
{
    auto Name = [](UINT nID) {
        // The buffer starts empty, so an unknown string number gives an empty name and fails the
        // comparison.
        char sz[256] = "";
        ::LoadStringA(tkAfxData.hInstance, nID, sz, sizeof(sz));
        return std::string(sz);
    };
    Open(0x04, RGB(255, 0, 0));
    const std::vector<std::string> names16 = {"Schwarz", "Grau",   "Kastanie", "Olive", "Grün",   "Blaugrün",
                                              "Marine",  "Violett", "Weiß",    "Silber", "Rot",   "Gelb",
                                              "Kalk",    "Wasser", "Blau",     "Fuchsie"};
    // The automatic item, 16 cells and "weitere Farben" make 18.
    EXPECT_EQ(18, (int)m_popup->m_listItems.GetCount());
    EXPECT_STREQ("Automatisch", m_popup->GetItem(0)->szLabel);
    EXPECT_EQ("Automatische Farbe", Name(m_popup->GetItem(0)->nTipID));
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(names16[i], Name(m_popup->GetItem(i + 1)->nTipID)) << i;
    EXPECT_EQ("weitere Farben", Name(m_popup->GetItem(17)->nTipID));
    // One tool per item; a different count would mean an item without a tip or a tip left over.
    EXPECT_EQ(18, (int)m_popup->m_wndToolTip.SendMessage(TTM_GETTOOLCOUNT));
    // cells 18 x 18 in rows of 8 below "Standardfarben"
    EXPECT_EQ(CRect(4, 50, 22, 68), CRect(m_popup->GetItem(1)->rect));
    // Item 16 is the eighth cell of the second row: 4 + 7 * 18 = 130 and 50 + 18 = 68.
    EXPECT_EQ(CRect(130, 68, 148, 86), CRect(m_popup->GetItem(16)->rect));
    Close();
    Open(0x07, RGB(255, 0, 0));
    EXPECT_STREQ("nicht gefüllt", m_popup->GetItem(0)->szLabel);
    EXPECT_EQ("keine Farbe", Name(m_popup->GetItem(0)->nTipID));
    EXPECT_EQ("Braun", Name(m_popup->GetItem(2)->nTipID));
    // Names are not unique: cells 2 and 34 carry the same one, so a name can't serve to find an
    // item.
    EXPECT_EQ("Braun", Name(m_popup->GetItem(34)->nTipID));
    EXPECT_EQ("sehr dunkles Blau", Name(m_popup->GetItem(7)->nTipID));
    EXPECT_EQ("Türkis", Name(m_popup->GetItem(29)->nTipID));
    EXPECT_EQ("Lavendel", Name(m_popup->GetItem(39)->nTipID));
    // With 40 colours the cells start at y = 31, 19 px higher than with 16.
    EXPECT_EQ(CRect(4, 31, 22, 49), CRect(m_popup->GetItem(1)->rect));
    EXPECT_FALSE(m_popup->GetItem(0)->bShowsCurrent) << "no fill never shows the current colour";
    EXPECT_TRUE(m_popup->GetItem(17)->bShowsCurrent) << "red of the 40 colours";
}

TEST_F(ColorPopupTest, CurrentColourShownAndRecentColoursThroughTheDialog)
{
    // a current colour in the palette shows its cell; one in no palette the swatch of "weitere Farben..."
    Open(0x04, RGB(0, 128, 128));
    // This teal is cell 6 of the 16 colours, so the last item shows no swatch for it.
    EXPECT_TRUE(m_popup->GetItem(6)->bShowsCurrent);
    EXPECT_FALSE(m_popup->GetItem(m_popup->m_nLastIndex)->bShowsCurrent);
    Close();
    // This colour is in neither palette and the recent colours are still empty, so only the last
    // item can show it.
    const COLORREF clrOdd = RGB(12, 34, 56);
    Open(0x04 | 0x20 | 0x40, clrOdd);
    TK_COLORCELL* pMore = m_popup->GetItem(m_popup->m_nLastIndex);
    ASSERT_NE(nullptr, pMore);
    EXPECT_STREQ("weitere Farben...", pMore->szLabel);
    EXPECT_TRUE(pMore->bShowsCurrent);
    m_popup->RedrawWindow();
    // The swatch sits at the right end of the line, so the probe goes 10 px in from the edge at
    // half height.
    const CPoint ptSwatch(pMore->rect.right - 10, (pMore->rect.top + pMore->rect.bottom) / 2);
    EXPECT_EQ(clrOdd, ClientPixelOnceShown(m_popup.get(), ptSwatch, clrOdd));
    Close();

    // nine colours chosen through the dialog (answered unattended): the oldest goes
    for (int k = 1; k <= 9; k++) {
        // The red part carries the number of the round, so the list's order can be read from its
        // colours.
        const COLORREF clrChosen = RGB(10 * k, 20, 30);
        Open(0x04 | 0x20, RGB(0, 0, 0));
        CTkColorPopupWnd* pPopup = m_popup.get();
        // EndSelection on the last item runs the colour dialog modally and returns only when it is
        // closed, so the answer has to come from a script step.
        RunScripted({[&] {
                         CTkColorDialog* pDialog = pPopup->m_pDialog;
                         // The pointer, the window and its visibility come about one after the
                         // other, so each is tested before the next is used.
                         if (pDialog == NULL || pDialog->m_hWnd == NULL || !pDialog->IsWindowVisible())
                             return false;
                         if (k == 9)
                             ShootWindow(pDialog->m_hWnd, "dialog-from-popup");
                         // The colour is set before the dialog ends with OK, because the popup
                         // takes the dialog's new colour at that moment.
                         pDialog->SetNewColor(clrChosen, FALSE);
                         pDialog->EndDialog(IDOK);
                         return true;
                     }},
                    [&] { pPopup->EndSelection(pPopup->m_nLastIndex); });
        ASSERT_EQ(std::vector<UINT>{TKWM_COLOR_CHANGED}, m_pFrame->Messages()) << k;
        EXPECT_EQ((WPARAM)clrChosen, m_pFrame->m_notes[0].wParam);
        Close();
    }
    // The list holds eight colours, oldest first. The ninth choice pushes out round 1, which
    // leaves rounds 2 to 9 with red parts from 20 to 90.
    ASSERT_EQ(8, (int)CTkColorPopupWnd::s_arrRecentColors.GetSize());
    EXPECT_EQ(RGB(20, 20, 30), (COLORREF)CTkColorPopupWnd::s_arrRecentColors[0]);
    EXPECT_EQ(RGB(90, 20, 30), (COLORREF)CTkColorPopupWnd::s_arrRecentColors[7]);
    // the dialog cancelled: the current colour, the recent colours stay
    Open(0x04, RGB(0, 0, 0));
    CTkColorPopupWnd* pPopup = m_popup.get();
    RunScripted({[&] {
                     CTkColorDialog* pDialog = pPopup->m_pDialog;
                     if (pDialog == NULL || pDialog->m_hWnd == NULL || !pDialog->IsWindowVisible())
                         return false;
                     // A colour is set and then cancelled, so the checks below would notice if the
                     // popup took it all the same.
                     pDialog->SetNewColor(RGB(1, 1, 1), FALSE);
                     ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
                     return true;
                 }},
                [&] { pPopup->EndSelection(pPopup->m_nLastIndex); });
    ASSERT_EQ(std::vector<UINT>{TKWM_COLOR_CANCELLED}, m_pFrame->Messages());
    // A cancelled choice reports the colour the popup was opened with.
    EXPECT_EQ((WPARAM)RGB(0, 0, 0), m_pFrame->m_notes[0].wParam);
    EXPECT_EQ(8, (int)CTkColorPopupWnd::s_arrRecentColors.GetSize());
    EXPECT_EQ(RGB(20, 20, 30), (COLORREF)CTkColorPopupWnd::s_arrRecentColors[0]);
    Close();

    // with recent colours: a row more, shown for the style and the look
    for (BOOL bFlat : {TRUE, FALSE}) {
        tkAfxData.bFlatLook = bFlat;
        for (DWORD dwStyle : {0x04u, 0x06u}) {
            CTkBarColorPopupWnd* pBar = new CTkBarColorPopupWnd(TRUE, 0);
            CRect rc(300, 200, 323, 222);
            m_pFrame->ClientToScreen(&rc);
            ASSERT_TRUE(pBar->CreatePopup(rc, m_pFrame, dwStyle, RGB(90, 20, 30), RGB(0, 0, 0)));
            // The handle is kept because the popup object isn't used any more after EndSelection;
            // the wait asks Windows about the handle instead.
            HWND hBar = pBar->m_hWnd;
            CRect rcWindow;
            pBar->GetWindowRect(&rcWindow);
            // The right and lower margins are 6 in the flat look and 10 in the other. Style 0x06
            // thus gives 154 x 180 or 158 x 184.
            CSize size = CTkColorPopupWnd::CalcWindowSize(dwStyle, 8, 4, 4, bFlat ? 6 : 10, bFlat ? 6 : 10);
            EXPECT_EQ(size, rcWindow.Size());
            // 1 + 40 + 8 + 1 = 50 and 1 + 16 + 8 + 1 = 26.
            EXPECT_EQ(dwStyle & 2 ? 50 : 26, (int)pBar->m_listItems.GetCount()) << "first, cells, 8 recent, more";
            // The recent colours follow the cells as items 17 to 24 or 41 to 48, and the newest is
            // the last of them.
            EXPECT_TRUE(pBar->GetItem(dwStyle & 2 ? 48 : 24)->bShowsCurrent) << "the newest recent colour";
            std::string strName = std::string(dwStyle & 2 ? "popup-40" : "popup-16") + (bFlat ? "-flat" : "-3d");
            pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
            EXPECT_FALSE(ShootWindow(hBar, strName.c_str()).empty());
            // Index -1 ends the popup without a choice.
            pBar->EndSelection(-1);
            EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hBar); }));
        }
    }
}

// ---- the toolbar's colour button ----------------------------------------------------------------

class ToolBarColorTest : public ColorWindowTest {
protected:
    void SetUp() override
    {
        ColorWindowTest::SetUp();
        // Menu shadows stay off while these tests compare pixels on the screen; TearDown turns
        // them on again.
        tkAfxData.bMenuShadows = FALSE;
        // The record belongs to the button and holds its current colour, red at the start. The
        // tests read it again after each choice.
        m_pRecord = m_pFrame->AddColorButton();
        m_pFrame->RecalcLayout();
        Pump();
        m_pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    void TearDown() override
    {
        tkAfxData.bMenuShadows = TRUE;
        ColorWindowTest::TearDown();
    }
    CTkToolBar& Bar() { return m_pFrame->m_wndToolBar; }
    CRect ButtonRect()
    {
        CRect rc;
        // TB_GETRECT takes the command ID and not the button's index, and answers in client
        // coordinates of the toolbar.
        Bar().DefWindowProc(TB_GETRECT, ID_DEMO_COLOR, (LPARAM)&rc);
        Bar().ClientToScreen(&rc);
        return rc;
    }
    CTkBarColorPopupWnd* Popup()
    {
        CTkBarColorPopupWnd* p = Bar().m_pColorPopup;
        // Answers NULL until the popup is really visible, so it can be polled. Copy the handle
        // while it is open, as the pointer isn't there afterwards.
        return p != NULL && p->m_hWnd != NULL && p->IsWindowVisible() ? p : NULL;
    }
    HWND OpenByClick()
    {
        CRect rc = ButtonRect();
        // 4 px in from the right edge hits the arrow; the other part of the button is not what
        // opens the popup here.
        Click(CPoint(rc.right - 4, rc.CenterPoint().y)); // the arrow part
        EXPECT_TRUE(WaitFor([&] { return Popup() != NULL; }));
        // On failure the result is NULL, which the callers turn into an ASSERT.
        HWND hPopup = Popup() != NULL ? Popup()->m_hWnd : NULL;
        if (hPopup != NULL)
            ::RedrawWindow(hPopup, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
        return hPopup;
    }
    // Button state and the map of hidden buttons go by index, so the command ID is translated on
    // each call.
    int ButtonIndex() { return Bar().CommandToIndex(ID_DEMO_COLOR); }
    TK_DROPDOWN* m_pRecord = NULL;
};

TEST_F(ToolBarColorTest, ChosenColourReachesRecordAndOwner)
{
    HWND hPopup = OpenByClick();
    ASSERT_NE((HWND)NULL, hPopup);
    CRect rcButton = ButtonRect(), rcPopup;
    ::GetWindowRect(hPopup, &rcPopup);
    // the flat look: 1 px over the button, a frame in colour 43 and the joint in colour 30
    EXPECT_EQ(rcButton.left, rcPopup.left);
    // The popup overlaps the button's lowest pixel row, so the two look joined.
    EXPECT_EQ(rcButton.bottom - 1, rcPopup.top);
    EXPECT_TRUE(Bar().IsDropButtonPressed(ButtonIndex()));
    struct Probe {
        CPoint pt;
        // An index into the toolkit's colour table and not a colour.
        int nColor;
    } probes[] = {{CPoint(rcPopup.left, rcPopup.bottom - 1), 43},
                  {CPoint(rcPopup.right - 1, rcPopup.top + 5), 43},
                  {CPoint(rcButton.left + 3, rcPopup.top), 30}};
    for (const Probe& p : probes) {
        // Drawing may reach the screen late, so the colour is waited for first and then compared
        // to get a readable failure.
        WaitFor([&] { return ScreenPixel(p.pt.x, p.pt.y) == TkGetSysColor(p.nColor); });
        EXPECT_EQ(TkGetSysColor(p.nColor), ScreenPixel(p.pt.x, p.pt.y)) << p.nColor;
    }
    ASSERT_FALSE(m_pFrame->m_notes.empty());
    EXPECT_EQ((UINT)TKWM_COLOR_POPUP_OPENED, m_pFrame->m_notes[0].nMessage);
    // lParam carries the button's command ID, by which an owner with several colour buttons can
    // tell them apart.
    EXPECT_EQ((LPARAM)ID_DEMO_COLOR, m_pFrame->m_notes[0].lParam);
    EXPECT_EQ((WPARAM)RGB(255, 0, 0), m_pFrame->m_notes[0].wParam);
    CRect rcShot(rcButton.left - 200, rcButton.top - 80, rcPopup.right + 60, rcPopup.bottom + 20);
    CRect rcFrame;
    m_pFrame->GetWindowRect(&rcFrame);
    // Keeps the picture from reaching past the frame's left and upper edges when the button lies
    // near them.
    CRect rcLimit(rcFrame.left, rcFrame.top, rcPopup.right + 60, rcPopup.bottom + 20);
    rcShot.IntersectRect(&rcShot, &rcLimit);
    EXPECT_FALSE(ShootScreen(rcShot, "demo-frame-popup").empty());

    // blue (16 colours: item 15) by a real click
    CTkBarColorPopupWnd* pPopup = Popup();
    CRect rcBlue(pPopup->GetItem(15)->rect);
    pPopup->ClientToScreen(&rcBlue);
    // The note about the opening has been checked, so the list is emptied to hold only what the
    // choice causes.
    m_pFrame->m_notes.clear();
    MoveMouse(rcBlue.CenterPoint());
    // Waits until the popup has marked the item under the pointer. Clicking earlier could press
    // before the move was handled.
    EXPECT_TRUE(WaitFor([&] { return Popup() != NULL && Popup()->m_nCurrent == 15; }));
    Click(rcBlue.CenterPoint());
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hPopup); }));
    // The order counts: the owner learns the new colour before it hears that the popup is closed.
    EXPECT_EQ((std::vector<UINT>{TKWM_COLOR_CHANGED, TKWM_COLOR_POPUP_CLOSED}), m_pFrame->Messages());
    for (const CColorFrame::Note& n : m_pFrame->m_notes)
        EXPECT_EQ((LPARAM)ID_DEMO_COLOR, n.lParam);
    EXPECT_EQ((WPARAM)RGB(0, 0, 255), m_pFrame->m_notes[0].wParam);
    EXPECT_EQ(RGB(0, 0, 255), (COLORREF)m_pRecord->clrCurrent);
    EXPECT_FALSE(Bar().IsDropButtonPressed(ButtonIndex()));
    // -1 means that no colour popup is open for this toolbar.
    EXPECT_EQ(-1, Bar().m_nColorPopupID);
}

TEST_F(ToolBarColorTest, OutsideClickEscapeAndLeavingTheProgramCancel)
{
    struct Case {
        const char* pszName;
        std::function<void(HWND)> act;
    } cases[] = {
        {"a click outside", [&](HWND) {
             CRect rc;
             m_pFrame->GetWindowRect(&rc);
             // The point lies in the frame's lower left corner, inside the program but away from
             // the popup below the toolbar.
             Click(CPoint(rc.left + 40, rc.bottom - 40));
         }},
        {"Escape", [&](HWND hPopup) { ::PostMessageA(hPopup, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"another program activated", [&](HWND hPopup) { ::SendMessageA(hPopup, WM_ACTIVATEAPP, FALSE, 0); }},
    };
    for (const Case& c : cases) {
        // The round before may have moved the activation, and the real click in OpenByClick needs
        // the frame in front.
        m_pFrame->SetForegroundWindow();
        HWND hPopup = OpenByClick();
        ASSERT_NE((HWND)NULL, hPopup) << c.pszName;
        m_pFrame->m_notes.clear();
        c.act(hPopup);
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hPopup); })) << c.pszName;
        // All three ways out report the same pair in the same order, so an owner needs no special
        // case for them.
        EXPECT_EQ((std::vector<UINT>{TKWM_COLOR_CANCELLED, TKWM_COLOR_POPUP_CLOSED}), m_pFrame->Messages()) << c.pszName;
        EXPECT_EQ(RGB(255, 0, 0), (COLORREF)m_pRecord->clrCurrent) << c.pszName;
        EXPECT_FALSE(Bar().IsDropButtonPressed(ButtonIndex())) << c.pszName;
        // A popup that kept the mouse capture would go on swallowing clicks meant for other
        // windows.
        EXPECT_NE(::GetCapture(), hPopup) << c.pszName;
    }
}

TEST_F(ToolBarColorTest, ColourButtonInTheChevronPopup)
{
    // narrow: the colour button hides behind the chevron
    m_pFrame->SetWindowPos(NULL, 0, 0, 260, 300, SWP_NOMOVE | SWP_NOZORDER);
    m_pFrame->RecalcLayout();
    int nWidth = 0;
    ASSERT_TRUE(WaitFor([&] {
        // The chevron may show before the colour button itself is hidden, so both are required.
        // nWidth only receives the looked-up value.
        return Bar().m_pExpButton != NULL && Bar().m_pExpButton->IsWindowVisible() &&
               Bar().m_mapHiddenForRoom.Lookup(ButtonIndex(), nWidth);
    }));
    CRect rcChevron;
    Bar().m_pExpButton->GetWindowRect(&rcChevron);
    Click(rcChevron.CenterPoint());
    ASSERT_TRUE(WaitFor([&] {
        CWnd* p = Bar().m_pExpButton->m_pPopup;
        return p != NULL && p->m_hWnd != NULL && p->IsWindowVisible();
    }));
    // The cast relies on the expansion button opening this very popup class, and the pointer is
    // valid because the wait has just seen its window.
    CTkExpMenuWnd* pChevron = (CTkExpMenuWnd*)Bar().m_pExpButton->m_pPopup;
    HWND hChevron = pChevron->m_hWnd;
    CTkHiddenButtonsToolbar& hidden = pChevron->m_wndHidden;
    // The hidden button appears in the popup's own toolbar under the same command ID, where its
    // index may differ.
    ASSERT_GE(hidden.CommandToIndex(ID_DEMO_COLOR), 0);
    CRect rcButton;
    hidden.DefWindowProc(TB_GETRECT, ID_DEMO_COLOR, (LPARAM)&rcButton);
    hidden.ClientToScreen(&rcButton);
    m_pFrame->m_notes.clear();
    Click(CPoint(rcButton.right - 4, rcButton.CenterPoint().y));
    ASSERT_TRUE(WaitFor([&] {
        return hidden.m_pColorPopup != NULL && hidden.m_pColorPopup->m_hWnd != NULL &&
               hidden.m_pColorPopup->IsWindowVisible();
    }));
    CTkBarColorPopupWnd* pPopup = hidden.m_pColorPopup;
    HWND hPopup = pPopup->m_hWnd;
    ::RedrawWindow(hPopup, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    CRect rcShot, rcPopup;
    ::GetWindowRect(hChevron, &rcShot);
    ::GetWindowRect(hPopup, &rcPopup);
    rcShot.UnionRect(&rcShot, &rcPopup);
    rcShot.InflateRect(8, 8);
    EXPECT_FALSE(ShootScreen(rcShot, "chevron-popup").empty());
    // yellow (item 12) by a real click: the shared record and the owner get it, the chevron
    // popup closes with the colour popup
    CRect rcYellow(pPopup->GetItem(12)->rect);
    pPopup->ClientToScreen(&rcYellow);
    MoveMouse(rcYellow.CenterPoint());
    // The window is tested first, so pPopup is not read once the popup has gone.
    EXPECT_TRUE(WaitFor([&] { return ::IsWindow(hPopup) && pPopup->m_nCurrent == 12; }));
    Click(rcYellow.CenterPoint());
    // A choice has to close both levels; the handles were saved earlier because the objects can't
    // be asked any more.
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hPopup) && !::IsWindow(hChevron); }));
    EXPECT_EQ(RGB(255, 255, 0), (COLORREF)m_pRecord->clrCurrent);
    std::vector<UINT> messages = m_pFrame->Messages();
    // Only presence is checked, as the list may also hold notes from opening the popup.
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), (UINT)TKWM_COLOR_CHANGED));
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), (UINT)TKWM_COLOR_POPUP_CLOSED));
    // The button must drop its pointer, or the next click on the chevron would work with a popup
    // that no longer exists.
    EXPECT_EQ(NULL, Bar().m_pExpButton->m_pPopup);
}

} // namespace
