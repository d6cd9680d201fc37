// The check list box: toggling by click, double click and space for every check style, what the
// program may set, the change notification, the records hidden behind the item data of a list
// without strings, the minimum item height, and its look.
#include <gtest/gtest.h>

#include "CTkCheckListBox.h"
#include "CTkGlobalData.h"
#include "ToolkitResource.h"
#include "ToolkitTestSupport.h"

#include <algorithm>
#include <vector>

namespace {

// The list is created with this id, and CListParent recognises its notifications by it.
const UINT kListID = 300;

// A parent that counts the check-change notifications of its list.
class CListParent : public CWnd {
public:
    int m_nChanges = 0;

protected:
    // Both the id and the code are compared, because a list with LBS_NOTIFY also reports selection
    // changes through WM_COMMAND. The message is then passed on as usual.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kListID && HIWORD(wParam) == CLBN_CHKCHANGE)
            m_nChanges++;
        return CWnd::OnCommand(wParam, lParam);
    }
};

// The pixels of a DC's area from (0, 0), row by row, as COLORREFs.
std::vector<COLORREF> Pixels(HDC hdcSource, const RECT*, int cx, int cy)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = cx;
    // A negative height makes the bitmap top-down, so the first row in memory is the top one.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    // With 32 bits a row has no padding, so pixel (x, y) is at index y * cx + x.
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HDC hdcMem = ::CreateCompatibleDC(hdcSource);
    HBITMAP hDib = ::CreateDIBSection(hdcMem, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hOld = ::SelectObject(hdcMem, hDib);
    ::BitBlt(hdcMem, 0, 0, cx, cy, hdcSource, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::vector<COLORREF> pixels((size_t)cx * cy);
    const DWORD* pRow = (const DWORD*)pBits;
    // A DIB pixel has red in the high byte of its three, a COLORREF in the low one: 0x00FF8000
    // becomes 0x000080FF.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = RGB((pRow[i] >> 16) & 0xFF, (pRow[i] >> 8) & 0xFF, pRow[i] & 0xFF);
    ::SelectObject(hdcMem, hOld);
    ::DeleteObject(hDib);
    ::DeleteDC(hdcMem);
    return pixels;
}

// Gives each test a visible parent window and a list object without a window. The test calls
// MakeList itself, with the styles it needs.
class CheckListBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorA(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                                      "Prüfliste", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 260, 200, NULL, NULL));
    }
    void TearDown() override
    {
        // Harmless for a test that has already destroyed its list, since DestroyWindow does
        // nothing without a window handle.
        m_list.DestroyWindow();
        m_parent.DestroyWindow();
    }
    // Sets the check style before the window is created. With strings there are three items, 0 to
    // 2; without them the list stays empty and the test adds its own data. After DestroyWindow it
    // can be called again on the same object.
    void MakeList(DWORD dwStyle, UINT nCheckStyle, bool bStrings = true)
    {
        m_list.SetCheckStyle(nCheckStyle);
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY | (bStrings ? LBS_HASSTRINGS : 0) | dwStyle,
                                  CRect(10, 10, 240, 150), &m_parent, kListID));
        if (bStrings) {
            m_list.AddString("Standard");
            m_list.AddString("Format");
            m_list.AddString("Angepaßt 1");
        }
        tktest::RunToIdle();
    }
    // A click at x pixels from the item's left edge.
    void Click(int nIndex, int x, UINT message = WM_LBUTTONDOWN)
    {
        // The messages are sent directly to the list, at the middle of the item's height, so the
        // real mouse plays no part. The item must exist for its rectangle to be meaningful.
        CRect rect;
        m_list.GetItemRect(nIndex, &rect);
        LPARAM lp = MAKELPARAM(rect.left + x, rect.CenterPoint().y);
        m_list.SendMessage(message, MK_LBUTTON, lp);
        m_list.SendMessage(WM_LBUTTONUP, 0, lp);
    }
    void Space() { m_list.SendMessage(WM_KEYDOWN, VK_SPACE, 0); }

    // Declared first, so the application object is constructed before the windows' objects and
    // destroyed after them.
    tktest::CTestApp m_app;
    CListParent m_parent;
    CTkCheckListBox m_list{IDB_TK_CHECKBOXES};
};

} // namespace

TEST_F(CheckListBoxTest, ClicksInTheCheckColumnToggleByStyle)
{
    struct Case {
        const char* name;
        UINT nStyle;
        // For BS_AUTO3STATE the clicks lead from 0 over 1 and 2 back to 0; the styles left to the
        // program stay at 0.
        std::vector<int> states; // after each of three clicks
    };
    const Case cases[] = {
        {"default", 0, {1, 0, 1}},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX, {1, 0, 1}},
        {"BS_AUTO3STATE", BS_AUTO3STATE, {1, 2, 0}},
        {"BS_CHECKBOX: the program alone", BS_CHECKBOX, {0, 0, 0}},
        {"BS_3STATE: the program alone", BS_3STATE, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new list for each case, so the item starts unchecked whatever the case before did.
        MakeList(0, c.nStyle);
        ASSERT_EQ(13, m_list.m_checkBitmaps.m_cxCheck) << "bitmap 4672 holds three 13 x 13 images";
        // The parent lives through all the cases, so its counter must start again.
        m_parent.m_nChanges = 0;
        int nChanges = 0;
        for (size_t i = 0; i < c.states.size(); i++) {
            int nBefore = m_list.GetCheck(1);
            // 4 pixels from the left edge lies within the check, which is 13 wide.
            Click(1, 4);
            EXPECT_EQ(c.states[i], m_list.GetCheck(1)) << c.name << ", click " << i + 1;
            // Adds 1 only if the click changed the state: 3 in the end for the automatic styles, 0
            // for the other two.
            nChanges += m_list.GetCheck(1) != nBefore;
        }
        EXPECT_EQ(nChanges, m_parent.m_nChanges) << c.name << ": one notification per change";
        // In the two styles that do not toggle, a click on the check is expected to leave the list
        // without a selection.
        bool bToggles = c.nStyle != BS_CHECKBOX && c.nStyle != BS_3STATE;
        EXPECT_EQ(bToggles ? 1 : LB_ERR, m_list.GetCurSel()) << c.name << ": the click selects unless it ends early";
        m_list.DestroyWindow();
    }
}

TEST_F(CheckListBoxTest, TextClickSelectsOnlyDoubleClickToggles)
{
    MakeList(0, 0);
    // 60 pixels lies well beyond the 13-pixel check, in the text.
    Click(2, 60);
    EXPECT_EQ(0, m_list.GetCheck(2));
    EXPECT_EQ(2, m_list.GetCurSel());
    EXPECT_EQ(0, m_parent.m_nChanges);
    Click(2, 60, WM_LBUTTONDBLCLK);
    EXPECT_EQ(1, m_list.GetCheck(2)) << "a double click anywhere in the item toggles";
    EXPECT_EQ(1, m_parent.m_nChanges);
}

TEST_F(CheckListBoxTest, WhatTheProgramSetsIsNotNotified)
{
    MakeList(0, BS_AUTOCHECKBOX);
    EXPECT_EQ(0, m_list.GetCheck(0)) << "an item without record reads unchecked";
    EXPECT_TRUE(m_list.IsEnabled(0)) << "and enabled";
    m_list.SetCheck(0, 2);
    EXPECT_EQ(0, m_list.GetCheck(0)) << "state 2 is refused for a two-state list";
    m_list.SetCheck(0, 1);
    EXPECT_EQ(1, m_list.GetCheck(0));
    m_list.SetCheck(7, 1); // no such item: nothing
    EXPECT_EQ(0, m_parent.m_nChanges);
    // The style may change while the list exists; state 2, refused before, is now accepted.
    m_list.SetCheckStyle(BS_AUTO3STATE);
    m_list.SetCheck(0, 2);
    EXPECT_EQ(2, m_list.GetCheck(0));
    // a disabled item keeps its check
    m_list.Enable(1, FALSE);
    // The click hits the check, so only the disabled state keeps it from toggling.
    Click(1, 4);
    EXPECT_EQ(0, m_list.GetCheck(1));
    EXPECT_EQ(0, m_parent.m_nChanges);
}

TEST_F(CheckListBoxTest, SpaceTogglesInEverySelectionKind)
{
    // single selection: the caret item
    MakeList(0, 0);
    m_list.SetCurSel(1);
    Space();
    EXPECT_EQ(1, m_list.GetCheck(1));
    EXPECT_EQ(1, m_parent.m_nChanges);
    m_list.DestroyWindow();

    // extended selection: the caret item's new state goes to every selected item
    m_parent.m_nChanges = 0;
    MakeList(LBS_EXTENDEDSEL, 0);
    m_list.SetSel(0, TRUE);
    m_list.SetSel(2, TRUE);
    // Items 0 and 2 are selected and the caret is on 2: item 2 goes from 0 to 1, and item 0
    // receives that 1.
    m_list.SendMessage(LB_SETCARETINDEX, 2);
    Space();
    EXPECT_EQ(1, m_list.GetCheck(2));
    EXPECT_EQ(1, m_list.GetCheck(0)) << "selected too";
    EXPECT_EQ(0, m_list.GetCheck(1)) << "not selected";
    // Two items changed, but one key press gives one notification.
    EXPECT_EQ(1, m_parent.m_nChanges);
    m_list.DestroyWindow();

    // multiple selection: a selected item toggles and is deselected; BS_CHECKBOX never toggles
    m_parent.m_nChanges = 0;
    MakeList(LBS_MULTIPLESEL, 0);
    m_list.SetSel(1, TRUE);
    m_list.SendMessage(LB_SETCARETINDEX, 1);
    Space();
    EXPECT_EQ(1, m_list.GetCheck(1));
    EXPECT_EQ(0, m_list.GetSel(1));
    EXPECT_EQ(1, m_parent.m_nChanges);
    m_list.SetCheckStyle(BS_CHECKBOX);
    // The first space removed the selection, so the item is selected again; otherwise the
    // unchanged check would prove nothing about the style.
    m_list.SetSel(1, TRUE);
    Space();
    EXPECT_EQ(1, m_list.GetCheck(1));
    EXPECT_EQ(1, m_parent.m_nChanges);
}

TEST_F(CheckListBoxTest, WithoutStringsCallersSeeTheirOwnData)
{
    MakeList(0, 0, false);
    // pointer-sized user data: the upper half must survive
    const DWORD_PTR data[] = {(DWORD_PTR)0x123456789AULL, 77, (DWORD_PTR)0xABCDEF0012ULL};
    // In a list without strings LB_ADDSTRING takes the item data itself as lParam. In a 64-bit
    // build, data cut to 32 bits would turn 0x123456789A into 0x3456789A.
    for (DWORD_PTR d : data)
        ASSERT_NE(LB_ERR, m_list.SendMessage(LB_ADDSTRING, 0, (LPARAM)d));
    // Only item 1 gets a check, so the loop reads data from items with and without one.
    m_list.SetCheck(1, 1);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(data[i], m_list.GetItemData(i)) << "LB_GETITEMDATA of " << i;
    // The casts carry numbers, not addresses of text: the search compares item data.
    EXPECT_EQ(2, m_list.FindString(-1, (LPCTSTR)data[2]));
    EXPECT_EQ(1, m_list.FindString(1, (LPCTSTR)data[1])) << "the start index is included";
    // The search starts at item 2 and does not wrap round to item 1.
    EXPECT_EQ(LB_ERR, m_list.FindString(2, (LPCTSTR)data[1]));
    EXPECT_EQ(LB_ERR, m_list.FindString(-1, (LPCTSTR)12345));
    // The variable must have pointer size, because the message writes that much into it.
    DWORD_PTR dwText = 0;
    m_list.SendMessage(LB_GETTEXT, 0, (LPARAM)&dwText);
    EXPECT_EQ(data[0], dwText) << "LB_GETTEXT writes the data, pointer-sized";
    // Selects the item as well as returning its index, which the next check confirms.
    EXPECT_EQ(0, m_list.SendMessage(LB_SELECTSTRING, (WPARAM)-1, (LPARAM)data[0]));
    EXPECT_EQ(0, m_list.GetCurSel());
    m_list.SetItemData(1, 4242);
    EXPECT_EQ(4242u, m_list.GetItemData(1));
    EXPECT_EQ(1, m_list.GetCheck(1)) << "new data keep the check";
}

TEST_F(CheckListBoxTest, ItemHeightNeverBelowTheCheck)
{
    MakeList(0, 0);
    // 3 pixels is less than the check needs. The list is expected to use 14 or the text height,
    // whichever is greater: a 12-pixel font gives 14, a 16-pixel font 16.
    m_list.SetItemHeight(0, 3);
    CClientDC dc(&m_list);
    // A new client DC does not have the list's font selected, so measuring without this would give
    // another font's height.
    CFont* pOld = dc.SelectObject(m_list.GetFont());
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    EXPECT_EQ(std::max(13 + 1, (int)tm.tmHeight), m_list.GetItemHeight(0));
}

// Each item shows the bitmap's image of its state in its check cell (unchecked, checked,
// undecided; the disabled item unchecked), the selected item its text on the highlight colour,
// and the disabled item grey text, no black.
TEST_F(CheckListBoxTest, LooksOfTheThreeStates)
{
    MakeList(0, BS_AUTO3STATE);
    m_list.SetCheck(1, 1);
    m_list.SetCheck(2, 2);
    m_list.AddString("Menüleiste (deaktiviert)");
    // Item 3 is disabled and was never checked, so it is expected to show image 0.
    m_list.Enable(3, FALSE);
    m_list.SetCurSel(1);
    // Paints at once, so that the pixels read below show the new states.
    m_list.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    tktest::RunToIdle();
    tktest::SaveWindowShot(m_parent.m_hWnd, "check-list", "customize");

    const int cxCheck = m_list.m_checkBitmaps.m_cxCheck, cyCheck = m_list.m_checkBitmaps.m_cyCheck;
    ASSERT_EQ(13, cxCheck);
    CRect rcClient;
    m_list.GetClientRect(&rcClient);
    // The client DC has its origin at the list's client corner, so the coordinates from
    // GetItemRect fit the copied pixels.
    HDC hdcList = ::GetDC(m_list.m_hWnd);
    const std::vector<COLORREF> shown = Pixels(hdcList, NULL, rcClient.Width(), rcClient.Height());
    ::ReleaseDC(m_list.m_hWnd, hdcList);
    HDC hdcScreen = ::GetDC(NULL);
    HDC hdcImages = ::CreateCompatibleDC(hdcScreen);
    HGDIOBJ hOld = ::SelectObject(hdcImages, m_list.m_checkBitmaps.m_hBitmap);
    // The three images stand side by side, giving a strip 39 pixels wide.
    const std::vector<COLORREF> images = Pixels(hdcImages, NULL, 3 * cxCheck, cyCheck);
    ::SelectObject(hdcImages, hOld);
    ::DeleteDC(hdcImages);
    ::ReleaseDC(NULL, hdcScreen);

    auto at = [&](int x, int y) { return shown[(size_t)y * rcClient.Width() + x]; };
    const int nStates[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CRect rcItem;
        m_list.GetItemRect(i, &rcItem);
        // The check is centred in the item and moved by one pixel each way: in an item 17 high it
        // starts (17 - 13) / 2 + 1 = 3 pixels below the top. In the lowest item, 14 high, it
        // starts at 1 and just fits.
        const int x0 = rcItem.left + 1, y0 = rcItem.top + std::max(0, (rcItem.Height() - cyCheck) / 2) + 1;
        // Every pixel must match. The image of state 2 begins at column 26 of the strip, so its
        // pixel (x, y) has the index y * 39 + 26 + x.
        int nDiffering = 0;
        for (int y = 0; y < cyCheck; ++y)
            for (int x = 0; x < cxCheck; ++x)
                nDiffering += at(x0 + x, y0 + y) != images[(size_t)y * 3 * cxCheck + nStates[i] * cxCheck + x];
        EXPECT_EQ(0, nDiffering) << "the check cell shows image " << nStates[i];
        // Counted to the right of the check cell, so the check's own colours do not matter. One
        // pixel of exactly the system colour is enough, which allows for smoothed text edges.
        int nHighlight = 0, nBlack = 0;
        for (int y = rcItem.top; y < rcItem.bottom; ++y)
            for (int x = rcItem.left + cxCheck + 4; x < rcItem.right; ++x) {
                nHighlight += at(x, y) == ::GetSysColor(COLOR_HIGHLIGHT);
                nBlack += at(x, y) == ::GetSysColor(COLOR_WINDOWTEXT);
            }
        EXPECT_EQ(i == 1, nHighlight > 0) << "the highlight behind the selected item only";
        EXPECT_EQ(i == 0 || i == 2, nBlack > 0) << "black text unless selected or disabled";
    }
    // the three images differ from each other
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            // Compares the pairs 0-1, 0-2 and 1-2. If two images were alike, the comparison above
            // could not tell their states apart.
            int nDiffering = 0;
            for (int y = 0; y < cyCheck; ++y)
                for (int x = 0; x < cxCheck; ++x)
                    nDiffering += images[(size_t)y * 3 * cxCheck + a * cxCheck + x] !=
                                  images[(size_t)y * 3 * cxCheck + b * cxCheck + x];
            EXPECT_GT(nDiffering, 0) << a << " " << b;
        }
}
