// The owner-drawn menu: pictures taken from a toolbar resource, the items' records, their
// measures and their drawing rendered into a memory bitmap (highlight, picture cell, embossed
// disabled items), conversion twice, long texts, the command update, and a menu with the
// program's command pictures tracked on the screen (screenshot).
#include <gtest/gtest.h>

#include <afxwin.h>

#include <algorithm>
#include <string>

#include "MfxWindowsHarness.h"
#include "OwnerDrawMenu.h"
#include "TestKit.h"

namespace {

const UINT kTestToolbar = 200; // ids 32771, 0, 32772; pictures of 16 x 15
// In the toolbar the id 0 stands between the two commands and takes no picture index, so kFirst
// has image 0 and kSecond image 1. kNoPicture is missing from the toolbar and stands for the -1
// case.
const UINT kFirst = 32771, kSecond = 32772, kNoPicture = 32773;

// The menu colour of the classic look, so that the light copy of embossed text stands out from the
// menu (Wine's menus are white like the light copy).
const COLORREF kMenuColour = RGB(212, 208, 200);
class CTestMenu : public OwnerDrawMenu {
public:
    CTestMenu() { m_crMenu = kMenuColour; }
};

// Item positions of the test menu.
enum { kPosFirst, kPosSeparator, kPosSecond, kPosNoPicture };

// Gives each test a freshly converted popup of four items. Record and Measure reach the records
// and MeasureItem directly, so most tests need no window and no menu on the screen.
class OwnerDrawMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::EnsureApp();
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        // The order of these four calls fixes the kPos values; an item added in between shifts
        // them.
        m_menu.AppendMenu(MF_STRING, kFirst, "Neuer &Termin\tStrg+T");
        m_menu.AppendMenu(MF_SEPARATOR);
        m_menu.AppendMenu(MF_STRING, kSecond, "Neue Aufgabe");
        m_menu.AppendMenu(MF_STRING, kNoPicture, "Ohne Bild");
        // The toolbar is loaded before the conversion, because the tests expect the records to
        // hold their image indices already.
        ASSERT_TRUE(m_menu.LoadToolbar(kTestToolbar));
        m_menu.ConvertToOwnerDraw(&m_menu);
    }
    // Reads the record back from the item data that the conversion stored in the Windows menu. The
    // result is NULL for a position that does not exist or is not owner-drawn. The record belongs
    // to the menu object, so callers must not free it.
    const OwnerDrawMenuItem* Record(int nPos)
    {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA | MIIM_FTYPE;
        // TRUE makes nPos a position, which is needed for the separator. The owner-draw flag is
        // tested before the cast because only then is the item data known to be a record.
        if (!::GetMenuItemInfoA(m_menu.m_hMenu, nPos, TRUE, &info) || !(info.fType & MFT_OWNERDRAW))
            return NULL;
        return (const OwnerDrawMenuItem*)info.dwItemData;
    }
    CSize Measure(const OwnerDrawMenuItem* pItem)
    {
        // The sizes start at zero, so a MeasureItem that wrote nothing would show up as 0 x 0.
        MEASUREITEMSTRUCT mis = {};
        mis.CtlType = ODT_MENU;
        mis.itemData = (ULONG_PTR)pItem;
        m_menu.MeasureItem(&mis);
        return CSize(mis.itemWidth, mis.itemHeight);
    }
    // The text's size in the menu font, tab-expanded, as the menu measures it.
    static CSize TextSize(const char* pszText)
    {
        NONCLIENTMETRICSA ncm = {};
        // Windows checks the structure size, so it must be set before the metrics are asked for.
        ncm.cbSize = sizeof(ncm);
        ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
        HFONT hFont = ::CreateFontIndirectA(&ncm.lfMenuFont);
        HDC hdc = ::GetDC(NULL);
        HGDIOBJ hOld = ::SelectObject(hdc, hFont);
        // DT_CALCRECT only grows this rectangle and draws nothing. Prefix handling stays on, so
        // the & in "Neuer &Termin" adds no width.
        RECT rc = {0, 0, 0, 0};
        ::DrawTextA(hdc, pszText, -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
        ::SelectObject(hdc, hOld);
        ::ReleaseDC(NULL, hdc);
        ::DeleteObject(hFont);
        return CSize(rc.right - rc.left, rc.bottom - rc.top);
    }

    CTestMenu m_menu;
};

// An item drawn into a memory bitmap of its measured size, pre-filled with a colour that the menu
// never uses.
class CRenderedItem {
public:
    static const COLORREF kUntouched = RGB(1, 2, 3);
    // Draws the item once through a hand-filled DRAWITEMSTRUCT; afterwards the bitmap is only
    // read. The tests pass the measured height but a fixed width of 160.
    CRenderedItem(OwnerDrawMenu& menu, const OwnerDrawMenuItem* pItem, UINT nState, CSize size) : m_size(size)
    {
        HDC hScreen = ::GetDC(NULL);
        m_hdc = ::CreateCompatibleDC(hScreen);
        // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap,
        // and a bitmap compatible with that would lose the colours.
        m_hBitmap = ::CreateCompatibleBitmap(hScreen, size.cx, size.cy);
        ::ReleaseDC(NULL, hScreen);
        m_hOld = ::SelectObject(m_hdc, m_hBitmap);
        RECT rc = {0, 0, size.cx, size.cy};
        HBRUSH hBrush = ::CreateSolidBrush(kUntouched);
        ::FillRect(m_hdc, &rc, hBrush);
        ::DeleteObject(hBrush);
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_MENU;
        // A kind of 0 or more is the command id itself; a negative kind is no command, so 0 is
        // passed.
        dis.itemID = pItem->nKind >= 0 ? pItem->nKind : 0;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = nState;
        dis.hDC = m_hdc;
        dis.rcItem = rc;
        dis.itemData = (ULONG_PTR)pItem;
        menu.DrawItem(&dis);
    }
    ~CRenderedItem()
    {
        ::SelectObject(m_hdc, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hdc);
    }
    COLORREF At(int x, int y) const { return ::GetPixel(m_hdc, x, y); }
    // Counts over the full height in the columns from left up to, but not including, right.
    // Count(1, cxCell - 1, cr) thus leaves out the first and last column of the cell, where its
    // frame lies.
    int Count(int left, int right, COLORREF cr) const
    {
        int n = 0;
        for (int y = 0; y < m_size.cy; y++)
            for (int x = left; x < right; x++)
                n += At(x, y) == cr;
        return n;
    }
    // The first column from the left that has a pixel of another colour than cr.
    int FirstColumnNot(COLORREF cr, int from) const
    {
        // Columns form the outer loop, so the first hit is the leftmost one. If everything from
        // the start column on has the colour cr, the result is -1, which also fails the callers'
        // lower bound.
        for (int x = from; x < m_size.cx; x++)
            for (int y = 0; y < m_size.cy; y++)
                if (At(x, y) != cr)
                    return x;
        return -1;
    }

private:
    CSize m_size;
    HDC m_hdc;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

} // namespace

TEST_F(OwnerDrawMenuTest, ToolbarPicturesGoToTheirCommandsAndTheGapTakesNone)
{
    EXPECT_EQ(CSize(16, 15), m_menu.GetIconSize());
    EXPECT_EQ(0, m_menu.GetImageOfCommand(kFirst));
    EXPECT_EQ(1, m_menu.GetImageOfCommand(kSecond));
    EXPECT_EQ(-1, m_menu.GetImageOfCommand(0));
    EXPECT_EQ(-1, m_menu.GetImageOfCommand(kNoPicture));

    // The expected records in menu order. The texts keep their & and tab, and the separator has a
    // record of its own with the text "--" and a negative kind.
    struct Case {
        int nPos;
        int nImage;
        int nKind;
        const char* pszText;
    } cases[] = {
        {kPosFirst, 0, (int)kFirst, "Neuer &Termin\tStrg+T"},
        {kPosSeparator, -1, OwnerDrawMenuItem::kSeparator, "--"},
        {kPosSecond, 1, (int)kSecond, "Neue Aufgabe"},
        {kPosNoPicture, -1, (int)kNoPicture, "Ohne Bild"},
    };
    EXPECT_EQ(4, m_menu.GetItemRecordCount());
    for (const Case& c : cases) {
        const OwnerDrawMenuItem* pItem = Record(c.nPos);
        // Must be an ASSERT, since the lines below read through the pointer.
        ASSERT_NE(nullptr, pItem) << c.nPos;
        EXPECT_EQ(c.nImage, pItem->nImage) << c.nPos;
        EXPECT_EQ(c.nKind, pItem->nKind) << c.nPos;
        EXPECT_STREQ(c.pszText, pItem->szText) << c.nPos;
        // the command keeps its id
        if (c.nKind >= 0)
            EXPECT_EQ((UINT)c.nKind, m_menu.GetMenuItemID(c.nPos));
    }
    EXPECT_FALSE(m_menu.LoadToolbar(4711)) << "a toolbar that does not exist";
}

TEST_F(OwnerDrawMenuTest, MeasuresFollowTextPictureAndItemHeight)
{
    EXPECT_EQ(CSize(10, 6), Measure(Record(kPosSeparator)));
    for (int nPos : {kPosFirst, kPosSecond, kPosNoPicture}) {
        const OwnerDrawMenuItem* pItem = Record(nPos);
        CSize text = TextSize(pItem->szText);
        // The height is the picture height plus 5 or the text height, whichever is larger. A text
        // of 80 x 16 gives max(20, 16) = 20 high and 80 + 17 + max(16, 20) = 117 wide.
        int cy = std::max(15 + 5, (int)text.cy);
        EXPECT_EQ(CSize(text.cx + 17 + std::max(16, cy), cy), Measure(pItem)) << pItem->szText;
    }
    // an item with an empty text: 100 wide, the picture height and 5 high
    OwnerDrawMenu empty;
    ASSERT_TRUE(empty.CreatePopupMenu());
    empty.AppendMenu(MF_STRING, kFirst, "");
    empty.ConvertToOwnerDraw(&empty);
    ASSERT_EQ(1, empty.GetItemRecordCount());
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemData = (ULONG_PTR)empty.GetItemRecord(0);
    empty.MeasureItem(&mis);
    // The width of an empty text is a fixed value and does not follow the sum used above.
    EXPECT_EQ(100u, mis.itemWidth);
    EXPECT_EQ(25u, mis.itemHeight) << "20 (no toolbar loaded) + 5";
    // other owner-drawn controls are not the menu's
    mis.CtlType = ODT_LISTBOX;
    // The 7 is no result of the menu's own measuring here, so finding it again shows that
    // MeasureItem left the structure alone.
    mis.itemWidth = mis.itemHeight = 7;
    empty.MeasureItem(&mis);
    EXPECT_EQ(7u, mis.itemWidth);
}

TEST_F(OwnerDrawMenuTest, HighlightCoversTheWholeItemOnlyWithoutPicture)
{
    const COLORREF crHighlight = ::GetSysColor(COLOR_HIGHLIGHT), crMenu = kMenuColour;
    for (int nPos : {kPosSecond, kPosNoPicture}) {
        const OwnerDrawMenuItem* pItem = Record(nPos);
        // Only the height is taken from the measure, because the width of the picture cell depends
        // on it. The 160 columns leave a text area right of the cell.
        CSize size(160, Measure(pItem).cy);
        int cxCell = size.cy; // the cell is as wide as the item is high
        CRenderedItem selected(m_menu, pItem, ODS_SELECTED, size);
        bool bPicture = pItem->nImage >= 0;
        // the text area is highlighted in both cases, the cell only without a picture
        EXPECT_EQ(crHighlight, selected.At(size.cx - 2, size.cy / 2)) << pItem->szText;
        EXPECT_EQ(crHighlight, selected.At(cxCell + 2, 1)) << pItem->szText;
        if (bPicture) {
            EXPECT_EQ(0, selected.Count(1, cxCell - 1, crHighlight)) << "no highlight in the picture cell";
            // Light at the top left and shadow at the bottom right make the frame look raised;
            // swapped colours would make it look sunken.
            EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), selected.At(0, 0)) << "the cell framed raised";
            EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), selected.At(cxCell - 1, size.cy - 1));
            // the picture (red square of the test toolbar) is centred in the cell
            EXPECT_GT(selected.Count(0, cxCell, RGB(0, 0, 255)), 0);
        } else {
            EXPECT_EQ(crHighlight, selected.At(1, 1)) << "the empty cell is highlighted too";
            EXPECT_EQ(crHighlight, selected.At(cxCell / 2, size.cy / 2));
        }
        // the text starts right of the cell (cell + 1 + 2 pixels in)
        CRenderedItem normal(m_menu, pItem, 0, size);
        // With an item 20 high the scan starts at column 21, and the first pixel of the text may
        // not come before column 23.
        EXPECT_GE(normal.FirstColumnNot(crMenu, cxCell + 1), cxCell + 3) << pItem->szText;
        if (!bPicture)
            EXPECT_EQ(crMenu, normal.At(cxCell / 2, size.cy / 2)) << "the empty cell in the menu colour";
    }
}

TEST_F(OwnerDrawMenuTest, DisabledItemsAreEmbossedAndSelectedDisabledOnesPlain)
{
    const COLORREF crLight = ::GetSysColor(COLOR_BTNHIGHLIGHT), crGray = ::GetSysColor(COLOR_GRAYTEXT);
    const OwnerDrawMenuItem* pItem = Record(kPosNoPicture);
    CSize size(160, Measure(pItem).cy);
    // Starts one column right of the cell, so that the counts below see the text area only.
    int xText = size.cy + 1;
    CRenderedItem enabled(m_menu, pItem, 0, size);
    CRenderedItem disabled(m_menu, pItem, ODS_GRAYED | ODS_DISABLED, size);
    CRenderedItem disabledSelected(m_menu, pItem, ODS_GRAYED | ODS_DISABLED | ODS_SELECTED, size);
    // This works only because the test menu's colour differs from the light colour; on a menu of
    // the same colour the whole background would be counted.
    EXPECT_EQ(0, enabled.Count(xText, size.cx, crLight)) << "an enabled item has no light copy";
    EXPECT_GT(enabled.Count(xText, size.cx, ::GetSysColor(COLOR_MENUTEXT)), 0);
    int nLight = disabled.Count(xText, size.cx, crLight), nGray = disabled.Count(xText, size.cx, crGray);
    EXPECT_GT(nLight, 0) << "the light copy one pixel down and right";
    EXPECT_GT(nGray, 0) << "the grey text over it";
    // the light copy lies down and right of the grey text: the rightmost light column is right of
    // the rightmost grey one
    int xLastLight = -1, xLastGray = -1;
    // The columns run from left to right, so the last assignment leaves the rightmost column of
    // each colour.
    for (int x = xText; x < size.cx; x++)
        for (int y = 0; y < size.cy; y++) {
            if (disabled.At(x, y) == crLight)
                xLastLight = x;
            if (disabled.At(x, y) == crGray)
                xLastGray = x;
        }
    // If the grey text ends at column 74, the light copy must end at 75. If neither colour is
    // found, both stay at -1 and the check fails too, since 0 is not -1.
    EXPECT_EQ(xLastGray + 1, xLastLight);
    EXPECT_EQ(0, disabledSelected.Count(xText, size.cx, crLight)) << "selected and disabled: not embossed";
    EXPECT_EQ(0, disabledSelected.Count(xText, size.cx, crGray));
}

TEST_F(OwnerDrawMenuTest, ConvertingTwiceLeavesTheFirstPassAsItWas)
{
    // The addresses are kept, not the contents: equal addresses after the second pass show that
    // the items still point to the records they had.
    ULONG_PTR before[4];
    for (int i = 0; i < 4; i++)
        before[i] = (ULONG_PTR)Record(i);
    m_menu.ConvertToOwnerDraw(&m_menu);
    EXPECT_EQ(4, m_menu.GetItemRecordCount());
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(before[i], (ULONG_PTR)Record(i)) << i;

    // submenus: titles at the top level, submenu entries deeper
    OwnerDrawMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CMenu file, more;
    file.CreatePopupMenu();
    more.CreatePopupMenu();
    more.AppendMenu(MF_STRING, kSecond, "Neue Aufgabe");
    file.AppendMenu(MF_STRING, kFirst, "Neuer Termin");
    // Detach hands the submenu to its parent menu, which destroys it along with itself. Without it
    // the local CMenu would destroy a handle that is still in use.
    file.AppendMenu(MF_POPUP, (UINT_PTR)more.Detach(), "Weitere");
    bar.AppendMenu(MF_POPUP, (UINT_PTR)file.Detach(), "Datei");
    bar.LoadToolbar(kTestToolbar);
    bar.ConvertToOwnerDraw(&bar);
    bar.ConvertToOwnerDraw(&bar);
    // One record each for "Datei", "Neuer Termin", "Weitere" and "Neue Aufgabe". A second pass
    // that made new records would raise the number above 4.
    ASSERT_EQ(4, bar.GetItemRecordCount());
    int nTitles = 0, nSubmenus = 0;
    for (int i = 0; i < 4; i++) {
        nTitles += bar.GetItemRecord(i)->nKind == OwnerDrawMenuItem::kTitle;
        nSubmenus += bar.GetItemRecord(i)->nKind == OwnerDrawMenuItem::kSubmenu;
    }
    EXPECT_EQ(1, nTitles);
    EXPECT_EQ(1, nSubmenus);
    EXPECT_NE(nullptr, bar.GetSubMenu(0)) << "the title still opens its submenu";
}

TEST_F(OwnerDrawMenuTest, LongTextsAreCutTo127Characters)
{
    // The x characters are only filler; the loop below replaces them with a running alphabet, so
    // that a cut at the wrong place or a shifted copy shows in the comparison.
    std::string strLong(200, 'x');
    for (size_t i = 0; i < strLong.size(); i++)
        strLong[i] = (char)('a' + i % 26);
    OwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, kFirst, strLong.c_str());
    menu.ConvertToOwnerDraw(&menu);
    ASSERT_EQ(1, menu.GetItemRecordCount());
    EXPECT_EQ(strLong.substr(0, 127), std::string(menu.GetItemRecord(0)->szText));
}

namespace {
// A command target whose update handlers disable one command and check another.
class CUpdateTarget : public CCmdTarget {
public:
    afx_msg void OnUpdateFirst(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnUpdateSecond(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
// The literal ids must stay equal to kFirst and kSecond. kNoPicture has no entry on purpose, for
// the check that an item without a handler is left as it is.
BEGIN_MESSAGE_MAP(CUpdateTarget, CCmdTarget)
    ON_UPDATE_COMMAND_UI(32771, OnUpdateFirst)
    ON_UPDATE_COMMAND_UI(32772, OnUpdateSecond)
END_MESSAGE_MAP()
} // namespace

TEST_F(OwnerDrawMenuTest, UpdateCommandUIAppliesTheTargetsHandlers)
{
    CUpdateTarget target;
    m_menu.UpdateCommandUI(&m_menu, &target);
    EXPECT_TRUE(m_menu.GetMenuState(kFirst, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(m_menu.GetMenuState(kSecond, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(m_menu.GetMenuState(kNoPicture, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED)) << "no handler, no change";
    // Setting the check mark must not take away the owner-draw flag, or Windows would no longer
    // ask the menu to draw the item.
    EXPECT_TRUE(m_menu.GetMenuState(kFirst, MF_BYCOMMAND) & MF_OWNERDRAW);
}

// The program's commands with the pictures of toolbar 128, tracked as a popup on the screen.
TEST(OwnerDrawMenuOnScreen, ShowsTheProgramsCommandPictures)
{
    harness::CHostWnd host;
    ASSERT_TRUE(host.CreateHost("Menü mit Bildern"));
    OwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 32775, "Neuer &Termin...\tStrg+Umschalt+T");
    menu.AppendMenu(MF_STRING, 32776, "Neue &Aufgabe...\tStrg+Umschalt+A");
    menu.AppendMenu(MF_SEPARATOR);
    // The greyed items bring the embossed drawing into the picture as well.
    menu.AppendMenu(MF_STRING | MF_GRAYED, 32812, "Eintrag &bearbeiten...");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 32787, "Eintrag &löschen");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 32813, "&Heute");
    menu.AppendMenu(MF_STRING, 32784, "Ak&tualisieren\tF5");
    menu.AppendMenu(MF_STRING, 4711, "Ohne Bild");
    ASSERT_TRUE(menu.LoadToolbar(128));
    EXPECT_EQ(CSize(16, 18), menu.GetIconSize());
    EXPECT_EQ(0, menu.GetImageOfCommand(32775));
    EXPECT_EQ(3, menu.GetImageOfCommand(32787));
    menu.ConvertToOwnerDraw(&menu);
    bool bShot = false;
    int nDrawnHeight = 0;
    // The callback has to be set up before TrackPopupMenu, which returns only when the menu is
    // closed.
    harness::WhenMenuOpens([&](HWND hMenuWnd, HMENU hMenu) {
        RECT rc;
        ::GetWindowRect(hMenuWnd, &rc);
        nDrawnHeight = rc.bottom - rc.top;
        // hover over the first item, photograph once it is highlighted, then close the menu
        RECT rcItem;
        ::GetMenuItemRect(NULL, hMenu, 0, &rcItem);
        harness::InjectMouse(0, CPoint((rcItem.left + rcItem.right) / 2, (rcItem.top + rcItem.bottom) / 2));
        DWORD dwStart = ::GetTickCount();
        // The window data are captured by value, since the repeated function may run after the
        // outer one has returned. bShot may be a reference because the test itself waits in
        // TrackPopupMenu meanwhile.
        harness::RepeatUntilDone([&bShot, hMenuWnd, hMenu, rc, dwStart] {
            bool bHilite = (::GetMenuState(hMenu, 0, MF_BYPOSITION) & MF_HILITE) != 0;
            // After the scaled 5000 ms the picture is taken even without the highlight, so that
            // the menu is closed in any case. The unsigned difference stays right when the tick
            // count wraps.
            if (!bHilite && ::GetTickCount() - dwStart < oxtest::Scaled(5000))
                return false;
            ::UpdateWindow(hMenuWnd);
            HDC screen = ::GetDC(NULL);
            bShot = !oxtest::SaveShot(screen, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, harness::kShots,
                                      "menu-command-pictures")
                         .empty();
            ::ReleaseDC(NULL, screen);
            ::EndMenu();
            return true;
        });
    });
    menu.TrackPopupMenu(TPM_LEFTALIGN, 200, 200, &host);
    EXPECT_TRUE(harness::MenuActionRan());
    EXPECT_TRUE(bShot);
    // Seven commands of 18 + 5 = 23 pixels make 161; the two separators and the border come on
    // top, hence "greater than".
    EXPECT_GT(nDrawnHeight, 7 * 23) << "the items were measured by the menu object";
    host.DestroyWindow();
}
