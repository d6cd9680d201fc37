// The folder bar in a host window, driven with the real mouse: item clicks, dragging with the
// owner's consent, folder switching with child windows and animation, the scroll arrows, the
// context menu (icon size, deleting folders down to none) and the cursors. Screenshots of the bar
// with large and small icons, its context menu and a drag's insertion mark.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxcmn.h>

#include <memory>
#include <string>
#include <vector>

#include "CMfxOutBarCtrl.h"
#include "MfxCursors.h"
#include "MfxWindowsHarness.h"
#include "TestKit.h"

namespace {

// The bar with its animation counter readable.
class CProbeBar : public CMfxOutBarCtrl {
public:
    int AnimationSteps() const { return m_nAnimationCount; }
    int HighlightedItem() const { return m_nHighlightItem; }
    int HighlightedFolder() const { return m_nHighlightFolder; }
    COLORREF Background() const { return m_crBackground; }
};

struct FolderContent {
    const char* pszName;
    std::vector<std::pair<const char*, int>> items; // label and picture of toolbar 128
};

// The second folder has 14 items so that it does not fit into the bar and the scroll arrows come
// into play. The picture numbers run up to 11, so the toolbar strip must hold at least 12
// pictures.
const FolderContent kFolders[] = {
    {"Kalender", {{"Tagesansicht", 4}, {"Wochenansicht", 5}, {"Monatsansicht", 6}}},
    {"Aufgaben",
     {{"Neuer Termin", 0},
      {"Neue Aufgabe", 1},
      {"Eintrag bearbeiten", 2},
      {"Eintrag löschen", 3},
      {"Terminliste", 7},
      {"Aufgabenliste", 8},
      {"Heute", 9},
      {"Aktualisieren", 10},
      {"Hilfe", 11},
      {"Wiedervorlage", 1},
      {"Besprechungen", 0},
      {"Urlaubsplanung", 6},
      {"Geburtstage", 4},
      {"Feiertage", 5}}},
    {"Extras", {{"Einstellungen", 10}, {"Benutzer", 2}, {"Ressourcen", 11}}},
};

class OutBarTest : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can rely on the host,
    // both image lists and the bar.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateHost("Ordnerleiste"));
        ASSERT_TRUE(harness::MakeToolbarImages(m_large, 2));
        ASSERT_TRUE(harness::MakeToolbarImages(m_small, 1));
        CRect rcClient;
        m_host.GetClientRect(&rcClient);
        // The bar takes the left 200 pixels of the host at full height; the rest of the host stays
        // free as a place outside the bar.
        ASSERT_TRUE(m_bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, rcClient.bottom), &m_host, 100));
        m_bar.SetImageList(&m_large, FALSE);
        m_bar.SetImageList(&m_small, TRUE);
        for (const FolderContent& folder : kFolders) {
            int nFolder = m_bar.AddFolder(folder.pszName);
            // Index -1 appends, so the items stand in the order of the table and the tests can use
            // table positions as item indexes.
            for (const auto& item : folder.items)
                m_bar.InsertItem(nFolder, -1, item.first, item.second);
        }
        m_bar.UpdateWindow();
        oxtest::PumpMessages();
    }
    // Windows go from the inside out. The image lists are declared after the bar and therefore
    // destructed before it, so the bar's window must already be gone by then.
    void TearDown() override
    {
        for (auto& pChild : m_children)
            pChild->DestroyWindow();
        m_bar.DestroyWindow();
        m_host.DestroyWindow();
        oxtest::PumpMessages();
    }
    // Selects the folder without animation and forgets the notification.
    void Select(int nFolder)
    {
        DWORD dwFlags = m_bar.GetFlags();
        // Only the animation bit is taken out, and the saved flags are put back afterwards, so a
        // test still finds the animation as it was.
        m_bar.SetFlags(dwFlags & ~CMfxOutBarCtrl::kAnimate);
        m_bar.SetSelFolder(nFolder);
        m_bar.SetFlags(dwFlags);
        m_bar.UpdateWindow();
        // Cleared last, so that a test which expects exactly one notice counts only what its own
        // actions cause.
        m_host.m_notices.clear();
    }
    // The middle of the item's picture (large icons: the top of the item, centred).
    CPoint ItemPoint(int nItem)
    {
        CRect rect;
        EXPECT_TRUE(m_bar.GetItemRect(nItem, rect)) << nItem;
        if (m_bar.GetFlags() & CMfxOutBarCtrl::kSmallIcons)
            return CPoint(rect.left + 8, rect.CenterPoint().y);
        return CPoint(rect.CenterPoint().x, rect.top + 18);
    }
    CPoint HeaderPoint(int nFolder)
    {
        CRect rect;
        EXPECT_TRUE(m_bar.GetFolderRect(nFolder, rect)) << nFolder;
        return rect.CenterPoint();
    }
    std::vector<std::string> Labels(int nFolder)
    {
        // The texts are copied, so a list taken before a move or a deletion can be compared with
        // one taken after it.
        std::vector<std::string> labels;
        for (int i = 0; i < m_bar.GetItemCount(nFolder); i++)
            labels.push_back((LPCTSTR)m_bar.GetItemText(nFolder, i));
        return labels;
    }
    // Right-clicks at the point and runs fn inside the context menu.
    void ContextMenu(CPoint client, std::function<void(HWND, HMENU)> fn)
    {
        // Registered before the click, because the click may not return until the menu has closed.
        harness::WhenMenuOpens(std::move(fn));
        harness::ClickAt(&m_bar, client, true);
        // A failing ASSERT leaves only this helper; the calling test goes on, and its own checks
        // have to notice the missing menu.
        ASSERT_TRUE(oxtest::WaitUntil([] { return harness::MenuActionRan(); }, 10000)) << "no context menu";
        // the menu closes and its command arrives
        oxtest::WaitUntil([] { return ::FindWindowA("#32768", NULL) == NULL || !::IsWindowVisible(::FindWindowA("#32768", NULL)); }, 10000);
        oxtest::PumpMessages();
    }
    // LoadCursor gives the same shared handle each time for the same resource, which is why the
    // tests can compare it directly with GetCursor.
    static HCURSOR Cursor(UINT nID) { return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nID)); }

    harness::CHostWnd m_host;
    CProbeBar m_bar;
    CImageList m_large, m_small;
    // Owns the CStatic objects past the end of the test body, until TearDown has destroyed their
    // windows. The objects keep their addresses when the vector grows, so pointers given to the
    // bar stay valid.
    std::vector<std::unique_ptr<CWnd>> m_children;
};

} // namespace

TEST_F(OutBarTest, ClickOnAnItemTellsTheOwnerItsIndex)
{
    Select(1);
    EXPECT_TRUE(harness::Shot(m_bar.m_hWnd, "bar-large-icons"));
    harness::ClickAt(&m_bar, ItemPoint(2));
    ASSERT_TRUE(oxtest::WaitUntil([&] { return !m_host.m_notices.empty(); }, 10000));
    // Exactly one: a press and release on the same item must not be reported twice. Notice 1
    // carries the item's index in lParam.
    ASSERT_EQ(1u, m_host.m_notices.size());
    EXPECT_EQ(1u, m_host.m_notices[0].wParam);
    EXPECT_EQ(2, m_host.m_notices[0].lParam);

    // large icons: beside the picture, in the item's row, is no hit
    CRect rcItem;
    ASSERT_TRUE(m_bar.GetItemRect(2, rcItem));
    m_host.m_notices.clear();
    // Same height as the picture but 3 pixels from the item's left edge. ClickAt has already
    // dispatched the messages, so the list can be checked without waiting.
    harness::ClickAt(&m_bar, CPoint(rcItem.left + 3, ItemPoint(2).y));
    EXPECT_TRUE(m_host.m_notices.empty());

    // pressed on one item, released on another: no click
    m_host.m_notices.clear();
    harness::MoveTo(harness::ToScreen(&m_bar, ItemPoint(0)));
    harness::ButtonDown();
    // Dragging is switched off after the press, so the way to the other item cannot end in a move
    // notice and only the click is in question. The flag is not restored because each test gets a
    // new bar.
    m_bar.SetFlags(m_bar.GetFlags() & ~CMfxOutBarCtrl::kDragItems);
    harness::MoveInSteps(harness::ToScreen(&m_bar, ItemPoint(1)), 4);
    harness::ButtonUp();
    oxtest::PumpMessages();
    EXPECT_TRUE(m_host.m_notices.empty());
}

TEST_F(OutBarTest, HoveringHighlightsUntilTheCursorLeavesTheBar)
{
    Select(1);
    harness::MoveTo(harness::ToScreen(&m_bar, ItemPoint(1)));
    EXPECT_TRUE(oxtest::WaitUntil([&] { return m_bar.HighlightedItem() == 1; }, 5000));
    CRect rcItem;
    m_bar.GetItemRect(1, rcItem);
    // The constructor redraws the bar and copies the pixels, so the count below works on a fixed
    // picture.
    harness::CPixels pixels(&m_bar, rcItem);
    EXPECT_GT(pixels.Count(rcItem, ::GetSysColor(COLOR_3DDKSHADOW)), 16) << "the frame around the picture";
    harness::MoveTo(harness::ToScreen(&m_bar, HeaderPoint(0)));
    // Both conditions are in one wait: the header has to take the highlight and the item has to
    // lose it, in whichever order the bar does it.
    EXPECT_TRUE(oxtest::WaitUntil([&] { return m_bar.HighlightedFolder() == 0 && m_bar.HighlightedItem() == -1; }, 5000));
    // timer 1 takes the highlight away once the cursor is outside
    harness::MoveTo(harness::ToScreen(&m_host, CPoint(500, 300)));
    EXPECT_TRUE(oxtest::WaitUntil([&] { return m_bar.HighlightedFolder() == -1; }, 5000));
}

TEST_F(OutBarTest, DraggingAnItemAsksTheOwnerAndMovesItOnlyWhenItAgrees)
{
    const std::vector<std::string> original = Labels(1);
    std::vector<std::string> moved = original;
    // The expected order after the move. From A, B, C, D the first is taken out, leaving B, C, D,
    // and put back at position 2, which gives B, C, A, D.
    moved.erase(moved.begin());
    moved.insert(moved.begin() + 2, original[0]);
    struct Case {
        LRESULT nAnswer;
        const std::vector<std::string>* pExpected;
    } cases[] = {{0, &original}, {1, &moved}}; // the refusal first: the order stays for the second case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nAnswer);
        // Also empties the notices, so the second case does not count the notice of the first.
        Select(1);
        ASSERT_EQ(original, Labels(1));
        m_host.m_nMoveAnswer = c.nAnswer;
        CRect rcThird;
        ASSERT_TRUE(m_bar.GetItemRect(3, rcThird));
        // Three pixels above the top of item 3 still lies at the boundary where the dragged item
        // would go before item 3, hence the drop row 3 expected below.
        CPoint target(ItemPoint(0).x, rcThird.top - 3); // between items 2 and 3
        harness::MoveTo(harness::ToScreen(&m_bar, ItemPoint(0)));
        harness::ButtonDown();
        // Several small moves with the button held, as a hand would make them, so the bar sees a
        // drag and not one jump.
        harness::MoveInSteps(harness::ToScreen(&m_bar, target), 8);
        EXPECT_TRUE(oxtest::WaitUntil([&] { return m_bar.GetDropRow() == 3; }, 5000)) << m_bar.GetDropRow();
        EXPECT_EQ(Cursor(IDC_MFX_OUTBAR_DRAG), ::GetCursor()) << "a place the item can go";
        if (c.nAnswer == 1)
            EXPECT_TRUE(harness::Shot(m_bar.m_hWnd, "bar-drag-insertion-mark"));
        // over the headers nothing can be dropped
        harness::MoveTo(harness::ToScreen(&m_bar, HeaderPoint(2)));
        EXPECT_EQ(Cursor(IDC_MFX_OUTBAR_NODROP), ::GetCursor());
        EXPECT_EQ(-1, m_bar.GetDropRow());
        // Back to the target, because the header has reset the drop row to -1 and a release there
        // would move nothing.
        harness::MoveTo(harness::ToScreen(&m_bar, target));
        EXPECT_TRUE(oxtest::WaitUntil([&] { return m_bar.GetDropRow() == 3; }, 5000));
        harness::ButtonUp();
        ASSERT_TRUE(oxtest::WaitUntil([&] { return !m_host.m_notices.empty(); }, 10000));
        // One notice only: the release that ends a drag must not count as a click on an item as
        // well.
        ASSERT_EQ(1u, m_host.m_notices.size());
        const harness::CHostWnd::Notice& notice = m_host.m_notices[0];
        EXPECT_EQ(4u, notice.wParam);
        EXPECT_EQ(1, notice.move.nFolder);
        EXPECT_EQ(0, notice.move.nOldIndex);
        // The drop row counts positions with the dragged item still in its place. Once item 0 is
        // taken out, the later ones move up by one, so row 3 becomes index 2.
        EXPECT_EQ(2, notice.move.nNewIndex);
        // With answer 0 the list must be unchanged even though the owner was asked; with answer 1
        // it must be the moved one.
        EXPECT_EQ(*c.pExpected, Labels(1));
        EXPECT_EQ(-1, m_bar.GetDropRow()) << "the mark is gone";
    }
}

TEST_F(OutBarTest, HeaderClickSwitchesFoldersAndTheirChildWindows)
{
    for (int nFolder : {1, 2}) {
        auto pChild = std::make_unique<CStatic>();
        // Created at 10 x 10 and without WS_VISIBLE, so its later size and visibility can only
        // come from the bar.
        ASSERT_TRUE(pChild->Create(nFolder == 1 ? "Notizen zu den Aufgaben" : "Extras: Einstellungen",
                                   WS_CHILD | SS_CENTER | WS_BORDER, CRect(0, 0, 10, 10), &m_bar, 200 + nFolder));
        pChild->SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        // The bar gets the plain pointer first; the move into m_children afterwards changes the
        // owner but not the object's address.
        m_bar.SetFolderChild(nFolder, pChild.get());
        m_children.push_back(std::move(pChild));
    }
    CWnd* pChild1 = m_children[0].get();
    CWnd* pChild2 = m_children[1].get();
    Select(1);
    EXPECT_TRUE(pChild1->IsWindowVisible());
    EXPECT_FALSE(pChild2->IsWindowVisible());
    // The child windows are checked after an animated switch below, so the flag must be back after
    // Select.
    ASSERT_TRUE(m_bar.GetFlags() & CMfxOutBarCtrl::kAnimate);

    // the header's own cursor
    harness::MoveTo(harness::ToScreen(&m_bar, HeaderPoint(2)));
    EXPECT_TRUE(oxtest::WaitUntil([&] { return ::GetCursor() == Cursor(IDC_MFX_OUTBAR_HEADER); }, 5000));

    harness::ClickAt(&m_bar, HeaderPoint(2));
    ASSERT_TRUE(oxtest::WaitUntil([&] { return !m_host.m_notices.empty(); }, 10000));
    // A header click reports code 5 with the new folder in lParam, once, however many steps the
    // animation takes.
    ASSERT_EQ(1u, m_host.m_notices.size());
    EXPECT_EQ(5u, m_host.m_notices[0].wParam);
    EXPECT_EQ(2, m_host.m_notices[0].lParam);
    EXPECT_EQ(2, m_bar.GetSelFolder());
    EXPECT_GT(m_bar.AnimationSteps(), 0) << "the switch was animated and has ended";
    EXPECT_FALSE(pChild1->IsWindowVisible());
    EXPECT_TRUE(pChild2->IsWindowVisible());
    CRect rcInside, rcChild;
    m_bar.GetInsideRect(rcInside);
    pChild2->GetWindowRect(&rcChild);
    // GetWindowRect answers in screen coordinates, while the inside rectangle is in the bar's
    // client coordinates, so the child's rectangle is converted before the two are compared.
    m_bar.ScreenToClient(&rcChild);
    EXPECT_EQ(rcInside, rcChild);
    EXPECT_TRUE(harness::Shot(m_bar.m_hWnd, "bar-folder-child-window"));

    // a click on the selected folder's header changes nothing
    m_host.m_notices.clear();
    harness::ClickAt(&m_bar, HeaderPoint(2));
    EXPECT_TRUE(m_host.m_notices.empty());
}

TEST_F(OutBarTest, ArrowsScrollOneItemPerClickAndPerTick)
{
    Select(1);
    const COLORREF crBack = m_bar.Background();
    CRect rcClient;
    m_bar.GetClientRect(&rcClient);
    {
        harness::CPixels pixels(&m_bar, rcClient);
        EXPECT_FALSE(m_bar.IsUpArrowShown());
        ASSERT_TRUE(m_bar.IsDownArrowShown());
        CRect rcUp = m_bar.GetUpArrowRect();
        ASSERT_FALSE(rcUp.IsRectEmpty());
        // The counted background pixels must equal the whole area of the arrow's rectangle, so a
        // single pixel of an arrow would fail here.
        EXPECT_EQ(rcUp.Width() * rcUp.Height(), pixels.Count(rcUp, crBack)) << "no up arrow while item 0 is the first";
    }
    // A short click scrolls by one item, from 0 to 1; an up arrow has to appear from then on.
    harness::ClickAt(&m_bar, m_bar.GetDownArrowRect().CenterPoint());
    ASSERT_TRUE(oxtest::WaitUntil([&] { return m_bar.GetFirstVisibleItem() == 1; }, 5000)) << m_bar.GetFirstVisibleItem();
    {
        harness::CPixels pixels(&m_bar, rcClient);
        EXPECT_TRUE(m_bar.IsUpArrowShown());
        CRect rcUp = m_bar.GetUpArrowRect();
        // A quarter of the area is enough, since the edges and the arrow itself are drawn in other
        // colours.
        EXPECT_GT(pixels.Count(rcUp, ::GetSysColor(COLOR_BTNFACE)), rcUp.Width() * rcUp.Height() / 4) << "the up arrow drawn";
    }
    EXPECT_TRUE(harness::Shot(m_bar.m_hWnd, "bar-scrolled"));

    // held: one item per tick of timer 2 (the real timer is stopped and its ticks sent here)
    harness::MoveTo(harness::ToScreen(&m_bar, m_bar.GetDownArrowRect().CenterPoint()));
    harness::ButtonDown();
    // With the real timer running, the count would depend on how long the test takes. The starting
    // item is read only afterwards, so a tick that came before this line does no harm.
    m_bar.KillTimer(CMfxOutBarCtrl::kScrollTimer);
    int nBase = m_bar.GetFirstVisibleItem();
    // SendMessage returns after the bar has handled the tick, so the result can be read at once.
    // If nBase is 1, the ticks lead to 2 and 3 and the release to 4.
    m_bar.SendMessage(WM_TIMER, CMfxOutBarCtrl::kScrollTimer);
    EXPECT_EQ(nBase + 1, m_bar.GetFirstVisibleItem());
    m_bar.SendMessage(WM_TIMER, CMfxOutBarCtrl::kScrollTimer);
    EXPECT_EQ(nBase + 2, m_bar.GetFirstVisibleItem());
    harness::ButtonUp();
    EXPECT_EQ(nBase + 3, m_bar.GetFirstVisibleItem()) << "released on the arrow: one more";

    // the up arrow, held, stops at the first item
    harness::MoveTo(harness::ToScreen(&m_bar, m_bar.GetUpArrowRect().CenterPoint()));
    harness::ButtonDown();
    m_bar.KillTimer(CMfxOutBarCtrl::kScrollTimer);
    // Ten ticks are more than the items scrolled so far: starting at 4, the first four reach item
    // 0 and the other six must leave it there.
    for (int i = 0; i < 10; i++)
        m_bar.SendMessage(WM_TIMER, CMfxOutBarCtrl::kScrollTimer);
    EXPECT_EQ(0, m_bar.GetFirstVisibleItem());
    harness::ButtonUp();
    EXPECT_EQ(0, m_bar.GetFirstVisibleItem());
    EXPECT_FALSE(m_bar.IsUpArrowShown());
}

TEST_F(OutBarTest, ContextMenuSwitchesIconSizes)
{
    Select(1);
    // The order of the cases matters. The bar starts with large icons, so the first case switches
    // to small ones, and the second starts from that state and switches back.
    struct Case {
        UINT nChoose, nGreyed;
        bool bSmallAfter;
        const char* pszShot;
    } cases[] = {
        {CMfxOutBarCtrl::kCmdSmallIcons, CMfxOutBarCtrl::kCmdLargeIcons, true, "bar-context-menu"},
        {CMfxOutBarCtrl::kCmdLargeIcons, CMfxOutBarCtrl::kCmdSmallIcons, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nChoose);
        UINT nGreyedState = 0, nChosenState = 0;
        int nItems = 0;
        bool bClicked = false;
        // Runs while the menu is open. The states are only collected here and checked after it has
        // closed, when the menu can no longer be asked.
        ContextMenu(ItemPoint(0), [&](HWND hMenuWnd, HMENU hMenu) {
            nGreyedState = ::GetMenuState(hMenu, c.nGreyed, MF_BYCOMMAND);
            // For a command that is not in the menu GetMenuState returns a value with all bits
            // set, so the check for "not greyed" below also fails when the entry is missing.
            nChosenState = ::GetMenuState(hMenu, c.nChoose, MF_BYCOMMAND);
            nItems = ::GetMenuItemCount(hMenu);
            if (c.pszShot != nullptr) {
                RECT rcMenu;
                ::GetWindowRect(hMenuWnd, &rcMenu);
                // Taken before the click closes the menu; the menu's rectangle is added because
                // the menu may reach beyond the bar.
                harness::Shot(m_bar.m_hWnd, c.pszShot, &rcMenu);
            }
            bClicked = harness::ClickMenuCommand(hMenu, c.nChoose);
        });
        EXPECT_TRUE(bClicked);
        EXPECT_TRUE(nGreyedState & MF_GRAYED);
        EXPECT_FALSE(nChosenState & MF_GRAYED);
        EXPECT_TRUE(nChosenState & MF_OWNERDRAW);
        EXPECT_EQ(5, nItems) << "two sizes, a separator, Löschen and Umbenennen for an item";
        // The click is only queued input, so the new icon size arrives some time after the menu
        // has closed and has to be waited for.
        EXPECT_TRUE(oxtest::WaitUntil([&] { return ((m_bar.GetFlags() & CMfxOutBarCtrl::kSmallIcons) != 0) == c.bSmallAfter; }, 10000));
        if (c.bSmallAfter)
            EXPECT_TRUE(harness::Shot(m_bar.m_hWnd, "bar-small-icons"));
    }
}

TEST_F(OutBarTest, DeletingFoldersThroughTheMenuDownToNone)
{
    ASSERT_EQ(0, m_bar.GetSelFolder()) << "the first folder added is the selected one";
    // an item first
    int nItems = m_bar.GetItemCount(0);
    // The same command deletes an item or a folder, depending on where the menu was opened: here
    // on item 1, further down on a header.
    ContextMenu(ItemPoint(1), [](HWND, HMENU hMenu) { harness::ClickMenuCommand(hMenu, CMfxOutBarCtrl::kCmdDelete); });
    EXPECT_TRUE(oxtest::WaitUntil([&] { return m_bar.GetItemCount(0) == nItems - 1; }, 10000));
    EXPECT_EQ((std::vector<std::string>{"Tagesansicht", "Monatsansicht"}), Labels(0));

    // the selected first of three folders: folder 0 is selected afterwards
    const std::vector<std::string> remaining[] = {{"Aufgaben", "Extras"}, {"Extras"}, {}};
    // Each entry is the list expected after one more deletion, always of the first folder: three
    // folders become two, one and none.
    for (const auto& names : remaining) {
        int nCount = m_bar.GetFolderCount();
        ContextMenu(HeaderPoint(0), [](HWND, HMENU hMenu) { harness::ClickMenuCommand(hMenu, CMfxOutBarCtrl::kCmdDelete); });
        ASSERT_TRUE(oxtest::WaitUntil([&] { return m_bar.GetFolderCount() == nCount - 1; }, 10000));
        std::vector<std::string> now;
        for (int i = 0; i < m_bar.GetFolderCount(); i++)
            now.push_back((LPCTSTR)m_bar.GetFolderName(i));
        EXPECT_EQ(names, now);
        // Folder 0 stays selected as long as there is one; after the last deletion the selection
        // is -1.
        EXPECT_EQ(names.empty() ? -1 : 0, m_bar.GetSelFolder());
    }
    // no folder: the background only, and every hit is none
    CRect rcClient;
    m_bar.GetClientRect(&rcClient);
    {
        harness::CPixels pixels(&m_bar, rcClient);
        EXPECT_EQ(rcClient.Width() * rcClient.Height(), pixels.Count(rcClient, m_bar.Background()));
    }
    // Starts at a value that is no valid answer here, so the -1 below proves that HitTest has
    // written the index.
    int nIndex = 7;
    EXPECT_EQ(CMfxOutBarCtrl::kHitNone, m_bar.HitTest(rcClient.CenterPoint(), &nIndex));
    EXPECT_EQ(-1, nIndex);
    m_host.m_notices.clear();
    harness::ClickAt(&m_bar, rcClient.CenterPoint());
    EXPECT_TRUE(m_host.m_notices.empty());
    int nMenuItems = 0;
    // EndMenu closes the menu without choosing a command, so ContextMenu can return and the bar
    // stays as it is.
    ContextMenu(rcClient.CenterPoint(), [&](HWND, HMENU hMenu) {
        nMenuItems = ::GetMenuItemCount(hMenu);
        ::EndMenu();
    });
    // Without a folder or an item under the cursor the menu has two entries, against five on an
    // item.
    EXPECT_EQ(2, nMenuItems);
}

TEST_F(OutBarTest, DeletingAFolderSelectsTheOneBeforeIt)
{
    // selected, deleted -> selected afterwards (the folder before the deleted one, 0 when none)
    struct Case {
        // The result follows the deleted folder, not the selected one: it is nDelete - 1, but at
        // least 0. In {2, 1, 0} folder 2 is selected and folder 1 deleted; folder 0 is selected
        // afterwards, although the old selection still exists.
        int nSel, nDelete, nExpected;
    } cases[] = {{0, 0, 0}, {2, 2, 1}, {2, 0, 0}, {2, 1, 0}, {1, 2, 1}};
    for (const Case& c : cases) {
        // Starts each case from an empty bar, which also removes the folders that SetUp or the
        // case before has left.
        while (m_bar.GetFolderCount() > 0)
            m_bar.RemoveFolder(0);
        EXPECT_EQ(-1, m_bar.GetSelFolder());
        // The folders are added without items, since only their indexes matter here.
        for (const FolderContent& folder : kFolders)
            m_bar.AddFolder(folder.pszName);
        Select(c.nSel);
        EXPECT_TRUE(m_bar.RemoveFolder(c.nDelete));
        EXPECT_EQ(c.nExpected, m_bar.GetSelFolder()) << c.nSel << " " << c.nDelete;
    }
    // Two folders are left from the last case, so 5 and 7 are out of range: removing answers FALSE
    // and inserting answers -1.
    EXPECT_FALSE(m_bar.RemoveFolder(5));
    EXPECT_EQ(-1, m_bar.InsertItem(7, 0, "x", 0));
}
