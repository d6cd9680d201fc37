// The shortcut bar: header, items-area and item geometry, hit testing, the operations and what
// they tell the owner, the mouse loops driven by posted messages, the in-place rename, the context
// menu, the notices on destruction and screenshots of the main window's view bar.
#include <gtest/gtest.h>

#include "CTkEditItem.h"
#include "CTkGlobalData.h"
#include "CTkOutBarCtrl.h"
#include "TestKit.h"
#include "ToolkitResource.h"
#include "ToolkitTestSupport.h"

#include <string>
#include <vector>

namespace {

// A copy of one notification. The text is held as a string of its own, so a notice can be compared
// after the item or folder it names has been removed.
struct Notice {
    UINT nCode;
    int nIndex, nDropIndex, nDragIndex;
    bool bFolder;
    std::string strText;
    // EXPECT_EQ on notices and on vectors of them relies on this. All six fields take part, so an
    // unexpected drag or drop index fails a test too.
    bool operator==(const Notice& o) const
    {
        return nCode == o.nCode && nIndex == o.nIndex && nDropIndex == o.nDropIndex && nDragIndex == o.nDragIndex &&
               bFolder == o.bFolder && strText == o.strText;
    }
};

// Lets gtest print a notice readably when a comparison fails. It has to be in the same namespace
// as Notice to be found.
std::ostream& operator<<(std::ostream& os, const Notice& n)
{
    return os << "{" << n.nCode << ", " << n.nIndex << ", " << n.nDropIndex << ", " << n.nDragIndex << ", "
              << (n.bFolder ? "folder" : "item") << ", \"" << n.strText << "\"}";
}

// The bar's owner: records every notice and answers per code (default 1); without a handler it
// answers as any window does (0).
class COwnerWnd : public CWnd {
public:
    std::vector<Notice> m_notices;
    // Indexed by the notification code, 0 to 10. A test sets an entry to 0 to make the owner
    // refuse that operation.
    LRESULT m_answers[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    bool m_bHandles = true;
    HWND m_hPopupSeen = NULL;
    std::vector<std::string> m_menuTexts;
    std::vector<UINT> m_menuChecks;

    // Returns the notices recorded since the last call and empties the record, so each check sees
    // only what its own step caused.
    std::vector<Notice> Take()
    {
        std::vector<Notice> v;
        v.swap(m_notices);
        return v;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == TKWM_OUTBAR_NOTIFY && m_bHandles) {
            const TK_OUTBARNOTIFY* p = (const TK_OUTBARNOTIFY*)lParam;
            // The structure belongs to the sender and is read during the call. A NULL text is
            // recorded as "(null)", which keeps it distinct from an empty one.
            m_notices.push_back({(UINT)wParam, p->nIndex, p->nDropIndex, p->nDragIndex, p->bFolder,
                                 p->lpszText != NULL ? p->lpszText : "(null)"});
            // The limit keeps a code without an entry in m_answers from reading past the array.
            return wParam <= 10 ? m_answers[wParam] : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Answers the bar's and the editor's messages as the program's message loop does.
void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        // Only windows with a permanent C++ object are asked to translate the message first. What
        // they consume is not dispatched, which gives the in-place editor its chance at Enter and
        // Esc. The loop ends when the queue is empty instead of waiting.
        CWnd* pWnd = CWnd::FromHandlePermanent(msg.hwnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// The position in this array is also the picture index and the item data that AddViews assigns.
const char* const kViews[] = {"Tagesansicht", "Wochenansicht", "Monatsansicht", "Terminliste", "Aufgaben"};

// A frame with the view bar as the program makes it: flags 0x202, id 0xE900, owner the frame,
// large and small pictures, folder "Ansichten" with the five views (data: the view mode).
class OutBarFixture : public ::testing::Test {
protected:
    // Creates the owner first, then the image lists, then the bar. The bar is created with an
    // empty rectangle and afterwards sized to 200 by 600, the client size that the geometry test
    // uses as well.
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                                     "Ansichtenleiste", WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20,
                                     216, 640, NULL, NULL));
        LPCTSTR icons[] = {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING, IDI_QUESTION, IDI_ERROR};
        ASSERT_TRUE(m_large.Create(32, 32, ILC_COLOR24 | ILC_MASK, 5, 1));
        ASSERT_TRUE(m_small.Create(16, 16, ILC_COLOR24 | ILC_MASK, 5, 1));
        for (LPCTSTR id : icons) {
            // LR_SHARED icons belong to the system and must not be destroyed; the image list keeps
            // its own copy of the picture.
            m_large.Add((HICON)::LoadImage(NULL, id, IMAGE_ICON, 32, 32, LR_SHARED));
            m_small.Add((HICON)::LoadImage(NULL, id, IMAGE_ICON, 16, 16, LR_SHARED));
        }
        // The bar does not delete itself with its window, so TearDown deletes it. One test
        // replaces it through this pointer.
        m_pBar = new CTkOutBarCtrl;
        CRect rc;
        m_owner.GetClientRect(&rc);
        ASSERT_TRUE(m_pBar->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_owner, 0xE900, 0x202));
        m_pBar->SetOwner(&m_owner);
        m_pBar->MoveWindow(0, 0, 200, 600);
        // The second argument tells the lists apart: 2 for the large pictures, 1 for the small
        // ones.
        m_pBar->SetImageList(&m_large, 2);
        m_pBar->SetImageList(&m_small, 1);
        m_pBar->SetAnimationDelay(-1);
    }
    // The window may already be gone, as in the destruction test, so it is checked before it is
    // destroyed. The bar goes before the owner, which still receives the bar's notices while it is
    // being taken down.
    void TearDown() override
    {
        if (m_pBar != NULL) {
            if (::IsWindow(m_pBar->m_hWnd))
                m_pBar->DestroyWindow();
            delete m_pBar;
        }
        m_owner.DestroyWindow();
    }
    // Fills one folder and makes it current. Names and pictures repeat after five, but the data
    // keeps counting: item 7 of 12 is called "Monatsansicht" and has the data 7. The final Take
    // drops whatever the setup itself reported.
    void AddViews(int nCount = 5)
    {
        int f = m_pBar->AddFolder("Ansichten", 0);
        for (int i = 0; i < nCount; i++)
            m_pBar->InsertItem(f, -1, kViews[i % 5], i % 5, (DWORD)i);
        m_pBar->SetSelFolder(0);
        m_owner.Take();
    }
    // UpdateWindow paints before it returns. Tests call this before they read the scroll arrows'
    // flags and rectangles, which have to match the current items.
    void Paint()
    {
        m_pBar->Invalidate();
        m_pBar->UpdateWindow();
    }
    CPoint Centre(const CRect& rc) { return rc.CenterPoint(); }
    // Posts the moves and the release, then presses the button at ptDown (its loop takes them).
    void Click(CPoint ptDown, const std::vector<CPoint>& moves, CPoint ptUp)
    {
        // Posted before the press, because pressing enters a loop of the bar that returns only
        // when the mouse action is over. Messages posted after it would come too late.
        for (CPoint pt : moves)
            m_pBar->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        m_pBar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptUp.x, ptUp.y));
        // Sent, so the call returns when the bar's own loop has ended. The Pump after it handles
        // what the loop left in the queue.
        m_pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptDown.x, ptDown.y));
        Pump();
    }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> v;
        for (int i = 0; i < m_pBar->GetItemCount(); i++)
            v.push_back((const char*)m_pBar->GetItemText(i));
        return v;
    }

    // Declared first, so it is constructed before the windows and image lists and outlives them.
    tktest::CTestApp m_app;
    COwnerWnd m_owner;
    CImageList m_large, m_small;
    CTkOutBarCtrl* m_pBar = NULL;
};

} // namespace

// Headers are 22 pixels high. Folders up to the current one are stacked from the top, starting one
// pixel above the client area: -1 to 21, then 21 to 43. The later ones are stacked at the bottom:
// 600 - 22 = 578. The items get what lies between, 43 to 578.
TEST(OutBarGeometryTest, HeadersAndItemsArea)
{
    CRect rcClient(0, 0, 200, 600);
    // three folders, the second current: 0 and 1 at the top, 2 at the bottom
    EXPECT_EQ(CRect(0, -1, 200, 21), CTkOutBarCtrl::CalcFolderRect(rcClient, 3, 1, 22, 0));
    EXPECT_EQ(CRect(0, 21, 200, 43), CTkOutBarCtrl::CalcFolderRect(rcClient, 3, 1, 22, 1));
    EXPECT_EQ(CRect(0, 578, 200, 600), CTkOutBarCtrl::CalcFolderRect(rcClient, 3, 1, 22, 2));
    EXPECT_EQ(CRect(0, 43, 200, 578), CTkOutBarCtrl::CalcInsideRect(rcClient, 3, 1, 22));
    EXPECT_EQ(rcClient, CTkOutBarCtrl::CalcInsideRect(rcClient, 0, 0, 22)) << "no folders: the whole client";
}

TEST(OutBarGeometryTest, ItemIconAndLabelInBothViews)
{
    // The bar has no window. The sizes are passed in, so the calculation needs neither a font nor
    // a device context.
    CTkOutBarCtrl bar;
    CRect I(0, 43, 200, 578);
    struct Case {
        const char* name;
        BOOL bSmall;
        CSize icon, label;
        // nFirst is the first item shown after scrolling, k the item whose rectangles are wanted.
        int nFirst, k;
        CRect item, icon_, labelRect;
    };
    // Large: a 32 pixel icon centred in 200 starts at (200 - 32) / 2 = 84, and the 60 pixel label
    // below it at 70. The first item starts 5 below the area's top, at 48, the second 64 further,
    // at 112. Small: the label stands beside the icon and the step is 26, so 48 is followed by 74.
    // Scrolled by one, item 1 takes the place of item 0.
    const Case cases[] = {
        {"large, first item", FALSE, {32, 32}, {60, 13}, 0, 0, {0, 48, 200, 104}, {84, 48, 116, 81}, {70, 84, 130, 97}},
        {"large, second item", FALSE, {32, 32}, {60, 13}, 0, 1, {0, 112, 200, 168}, {84, 112, 116, 145}, {70, 148, 130, 161}},
        {"small, first item", TRUE, {16, 16}, {50, 13}, 0, 0, {5, 48, 70, 64}, {7, 48, 23, 64}, {7, 53, 77, 69}},
        {"small, second item", TRUE, {16, 16}, {50, 13}, 0, 1, {5, 74, 70, 90}, {7, 74, 23, 90}, {7, 79, 77, 95}},
        {"small, scrolled by one", TRUE, {16, 16}, {50, 13}, 1, 1, {5, 48, 70, 64}, {7, 48, 23, 64}, {7, 53, 77, 69}},
        {"small, no text: as wide as the icon and the gap", TRUE, {16, 16}, {0, 0}, 0, 0, {5, 48, 20, 64},
         {7, 48, 23, 64}, {7, 53, 27, 69}},
    };
    for (const Case& c : cases) {
        // Three items of equal size. An item's position depends on the items between the first
        // visible one and itself.
        std::vector<CTkOutBarCtrl::ItemSizes> sizes(3, {c.icon, c.label});
        CRect rcItem, rcIcon, rcLabel;
        bar.CalcItemRects(I, c.bSmall, sizes, c.nFirst, c.k, &rcItem, &rcIcon, &rcLabel);
        EXPECT_EQ(c.item, rcItem) << c.name;
        EXPECT_EQ(c.icon_, rcIcon) << c.name;
        EXPECT_EQ(c.labelRect, rcLabel) << c.name;
    }
}

// The view bar draws an enabled item's picture straight from its image list where it drew the
// icon taken out of the list (DrawState, DST_ICON): the same pixels on any background, for the
// large and the small pictures (icons with soft edges put into 24-bit lists, and pictures of a
// bitmap with a mask colour as the program's view bar has them).
TEST_F(OutBarFixture, AnEnabledItemsPictureHasItsIconsPixels)
{
    // A third list besides the fixture's two, because its transparency comes from a mask colour
    // and not from an icon's own mask.
    CImageList masked;
    ASSERT_TRUE(masked.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1));
    {
        // a strip of two pictures on a mask colour
        CClientDC screen(NULL);
        CDC dc;
        CBitmap strip;
        ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
        ASSERT_TRUE(strip.CreateCompatibleBitmap(&screen, 32, 16));
        CBitmap* pOld = dc.SelectObject(&strip);
        dc.FillSolidRect(0, 0, 32, 16, RGB(240, 0, 120));
        dc.FillSolidRect(2, 2, 12, 12, RGB(30, 110, 200));
        dc.FillSolidRect(18, 4, 10, 8, RGB(250, 250, 250));
        dc.FillSolidRect(20, 6, 4, 4, RGB(0, 0, 0));
        // The strip must not be selected in a DC while the image list reads it.
        dc.SelectObject(pOld);
        // Add returns the index of the first new picture. The strip is 32 pixels wide, so it
        // yields two pictures of 16.
        ASSERT_EQ(0, masked.Add(&strip, RGB(240, 0, 120)));
    }
    for (CImageList* pList : {&m_large, &m_small, &masked}) {
        IMAGEINFO info = {};
        // The size is taken from the first picture, since all pictures of one list have the same
        // size.
        ASSERT_TRUE(pList->GetImageInfo(0, &info));
        const int cx = info.rcImage.right - info.rcImage.left, cy = info.rcImage.bottom - info.rcImage.top;
        for (int i = 0; i < pList->GetImageCount(); ++i) {
            // each way onto the same patterned ground, pixels read back
            auto draw = [&](bool bFromList) {
                BITMAPINFO bmi = {};
                bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
                bmi.bmiHeader.biWidth = cx;
                // A negative height makes the first row in memory the top one.
                bmi.bmiHeader.biHeight = -cy;
                bmi.bmiHeader.biPlanes = 1;
                bmi.bmiHeader.biBitCount = 32;
                DWORD* pBits = NULL;
                HDC hdc = ::CreateCompatibleDC(NULL);
                HBITMAP hBitmap = ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
                HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
                // Two dark pixels out of every five. Neither 16 nor 32 is a multiple of 5, so the
                // pattern shifts from row to row, and transparent places show ground of both
                // colours.
                for (int p = 0; p < cx * cy; ++p)
                    pBits[p] = (p % 5) < 2 ? 0x00445566 : 0x00DDCC11;
                if (bFromList) {
                    CDC* pDC = CDC::FromHandle(hdc);
                    m_pBar->DrawItemImage(pDC, CPoint(0, 0), pList, i, TRUE);
                } else {
                    // ExtractIcon creates a new icon that the caller owns, hence the DestroyIcon
                    // after the drawing.
                    HICON hIcon = pList->ExtractIcon(i);
                    ::DrawStateA(hdc, NULL, NULL, (LPARAM)hIcon, 0, 0, 0, 0, 0, DST_ICON);
                    ::DestroyIcon(hIcon);
                }
                ::GdiFlush();
                // GDI may still hold drawing back, so the flush comes before the bits are read
                // directly. They are copied because the memory goes away with the bitmap.
                std::vector<DWORD> pixels(pBits, pBits + cx * cy);
                ::SelectObject(hdc, hOld);
                ::DeleteObject(hBitmap);
                ::DeleteDC(hdc);
                return pixels;
            };
            EXPECT_TRUE(draw(true) == draw(false)) << "picture " << i << " of the list of " << cx << " pixels";
        }
    }
}

// HitTestEx answers what kind of thing lies under the point: 0 a header, 1 an item, 2 the up
// arrow, 3 the down arrow, -1 nothing. For headers and items the index comes back through the
// second argument.
TEST_F(OutBarFixture, HitTestHeadersItemsArrowsAndNothing)
{
    m_pBar->AddFolder("Eins");
    m_pBar->AddFolder("Zwei");
    m_pBar->AddFolder("Drei");
    // Twenty large items do not fit into the bar, so the down arrow is shown. The up arrow appears
    // only once the list is scrolled.
    for (int i = 0; i < 20; i++)
        m_pBar->InsertItem(1, -1, kViews[i % 5], i % 5, i);
    m_pBar->SetSelFolder(1);
    Paint();
    int nIndex = -1;
    CRect rc;
    m_pBar->GetFolderRect(2, rc);
    EXPECT_EQ(0, m_pBar->HitTestEx(rc.CenterPoint(), nIndex));
    EXPECT_EQ(2, nIndex);
    m_pBar->GetIconRect(1, 3, rc);
    EXPECT_EQ(1, m_pBar->HitTestEx(rc.CenterPoint(), nIndex));
    EXPECT_EQ(3, nIndex);
    ASSERT_TRUE(m_pBar->m_bDownArrowShown);
    EXPECT_FALSE(m_pBar->m_bUpArrowShown);
    EXPECT_EQ(3, m_pBar->HitTestEx(m_pBar->m_rcDownArrow.CenterPoint(), nIndex));
    // Scrolls by setting the first visible item directly. The repaint brings the arrows into line
    // with it.
    m_pBar->m_nFirstItem = 2;
    Paint();
    ASSERT_TRUE(m_pBar->m_bUpArrowShown);
    EXPECT_EQ(2, m_pBar->HitTestEx(m_pBar->m_rcUpArrow.CenterPoint(), nIndex));
    // beside the large icons, between icon and label gaps: nothing
    m_pBar->GetIconRect(1, 3, rc);
    // The large icons are centred, so a point 3 pixels from the left edge is beside them although
    // it is at an icon's height.
    EXPECT_EQ(-1, m_pBar->HitTestEx(CPoint(3, rc.top + 2), nIndex));
    // a bar without folders answers nothing
    CTkOutBarCtrl empty;
    EXPECT_EQ(-1, empty.HitTestEx(CPoint(1, 1), nIndex));
}

// Goes through the operations on one bar, so each step builds on the one before. The owner is
// asked before anything changes and an answer of 0 stops the operation. Calls with an invalid
// index neither change anything nor reach the owner.
TEST_F(OutBarFixture, OperationsAndTheirNotices)
{
    int f = m_pBar->AddFolder("Ansichten");
    EXPECT_EQ(0, m_pBar->InsertItem(f, 0, "B"));
    EXPECT_EQ(0, m_pBar->InsertItem(f, 0, "A")) << "position 0 puts it first";
    EXPECT_EQ(2, m_pBar->InsertItem(f, -1, "C")) << "-1 appends";
    EXPECT_EQ(3, m_pBar->InsertItem(f, 99, "D")) << "past the end appends";
    EXPECT_EQ(-1, m_pBar->InsertItem(7, 0, "X")) << "no such folder";
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), Texts());

    // removing an item: refused, then allowed
    m_owner.m_answers[OBN_ITEMDELETED] = 0;
    // Refused: the owner was told, but the item is still there and the result is 0.
    EXPECT_EQ(0, m_pBar->RemoveItem(1));
    EXPECT_EQ(4, m_pBar->GetItemCount());
    m_owner.m_answers[OBN_ITEMDELETED] = 1;
    EXPECT_EQ(1, m_pBar->RemoveItem(1));
    EXPECT_EQ((std::vector<std::string>{"A", "C", "D"}), Texts());
    // Both notices name "B" at index 1, because the refused attempt left the list as it was.
    EXPECT_EQ((std::vector<Notice>{{OBN_ITEMDELETED, 1, -1, -1, false, "B"}, {OBN_ITEMDELETED, 1, -1, -1, false, "B"}}),
              m_owner.Take());

    // invalid indexes change nothing and tell nothing
    m_pBar->SetItemText(7, "X");
    m_pBar->SetItemText(-1, "X");
    m_pBar->SetFolderText(5, "X");
    EXPECT_EQ(nullptr, m_pBar->GetItem(0, 3));
    EXPECT_EQ(nullptr, m_pBar->GetItem(4, 0));
    EXPECT_EQ(0, m_pBar->RemoveItem(3));
    EXPECT_EQ(0, m_pBar->GetItemImage(9));
    EXPECT_EQ((DWORD)0, m_pBar->GetItemData(-2));
    m_pBar->RemoveFolder(4);
    EXPECT_EQ((std::vector<std::string>{"A", "C", "D"}), Texts());
    EXPECT_TRUE(m_owner.Take().empty());

    // folder changes: refused (nothing animated, folder stays), allowed
    m_pBar->AddFolder("Zwei");
    m_pBar->AddFolder("Drei");
    m_pBar->AddFolder("Vier");
    m_pBar->ModifyFlag(0, TKOB_ANIMATEFOLDERS);
    // The delay of 0 keeps the folder animation, which is switched on here, from holding up the
    // test.
    m_pBar->SetAnimationDelay(0);
    m_owner.m_answers[OBN_FOLDERCHANGING] = 0;
    m_pBar->SetSelFolder(2);
    EXPECT_EQ(0, m_pBar->GetSelFolder());
    m_owner.m_answers[OBN_FOLDERCHANGING] = 1;
    m_pBar->SetSelFolder(2);
    EXPECT_EQ(2, m_pBar->GetSelFolder());
    // The notice is sent before the change and carries the folder asked for. It is therefore the
    // same for the refused and the allowed attempt.
    EXPECT_EQ((std::vector<Notice>{{OBN_FOLDERCHANGING, 2, -1, -1, true, "Drei"},
                                   {OBN_FOLDERCHANGING, 2, -1, -1, true, "Drei"}}),
              m_owner.Take());

    // removing folders: 3 while 2 is current keeps 2; 0 while 2 is current makes 0 current
    m_pBar->RemoveFolder(3);
    // Folder 3 lies behind the current one, so index 2 stays. Removing folder 0 leaves "Zwei" and
    // "Drei" and makes the first of them current, so the selection does not follow "Drei" to its
    // new index 1.
    EXPECT_EQ(2, m_pBar->GetSelFolder());
    m_pBar->RemoveFolder(0);
    EXPECT_EQ(0, m_pBar->GetSelFolder());
    EXPECT_EQ(2, m_pBar->GetFolderCount());
    EXPECT_EQ((std::vector<Notice>{{OBN_FOLDERDELETED, 3, -1, -1, true, "Vier"},
                                   {OBN_FOLDERDELETED, 0, -1, -1, true, "Ansichten"}}),
              m_owner.Take());

    // an owner without a handler refuses everything
    m_owner.m_bHandles = false;
    // The message now ends in CWnd's default handling, which returns 0, and 0 counts as a refusal.
    // An owner has to answer explicitly for a folder to be changed or removed.
    m_pBar->SetSelFolder(1);
    m_pBar->RemoveFolder(0);
    EXPECT_EQ(0, m_pBar->GetSelFolder());
    EXPECT_EQ(2, m_pBar->GetFolderCount());
}

TEST_F(OutBarFixture, HeaderReleaseSelectsTheHeaderUnderThePointer)
{
    m_pBar->AddFolder("Eins");
    m_pBar->AddFolder("Zwei");
    m_pBar->AddFolder("Drei");
    m_pBar->SetSelFolder(0);
    m_owner.Take();
    CRect rc1, rc2;
    m_pBar->GetFolderRect(1, rc1);
    m_pBar->GetFolderRect(2, rc2);
    // Pressed on header 1, released on header 2. The release decides, and there is a single
    // notice, for folder 2; the header that was pressed is not reported.
    Click(rc1.CenterPoint(), {rc2.CenterPoint()}, rc2.CenterPoint());
    EXPECT_EQ(2, m_pBar->GetSelFolder());
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    EXPECT_EQ((std::vector<Notice>{{OBN_FOLDERCHANGING, 2, -1, -1, true, "Drei"}}), m_owner.Take());
}

TEST_F(OutBarFixture, ClicksOnEnabledAndDisabledItems)
{
    AddViews(4);
    Paint();
    CRect rc;
    m_pBar->GetIconRect(0, 1, rc);
    // Disabled through the item's own field, so the click has to look at the state when it
    // happens.
    m_pBar->GetItem(0, 1)->m_bEnabled = 0;
    Click(rc.CenterPoint(), {rc.CenterPoint()}, rc.CenterPoint());
    EXPECT_TRUE(m_owner.Take().empty()) << "a disabled item sends nothing";
    EXPECT_EQ(-1, m_pBar->m_nHotItem) << "and never lights up";
    EXPECT_EQ(-1, m_pBar->m_nSelItem);

    m_pBar->GetIconRect(0, 2, rc);
    m_owner.m_answers[OBN_ITEMCLICK] = 0;
    Click(rc.CenterPoint(), {}, rc.CenterPoint());
    EXPECT_EQ(-1, m_pBar->m_nSelItem) << "refused";
    m_owner.m_answers[OBN_ITEMCLICK] = 1;
    Click(rc.CenterPoint(), {}, rc.CenterPoint());
    EXPECT_EQ(2, m_pBar->m_nSelItem);
    // The bar and the folder each keep a selected index, and the two must agree after a click.
    EXPECT_EQ(2, m_pBar->GetFolder(0)->GetSelectedItem());
    std::vector<Notice> notices = m_owner.Take();
    std::vector<Notice> clicks;
    // Other notices may be sent around a click, so only the click notices are compared.
    for (const Notice& n : notices)
        if (n.nCode == OBN_ITEMCLICK)
            clicks.push_back(n);
    EXPECT_EQ((std::vector<Notice>{{OBN_ITEMCLICK, 2, -1, -1, false, "Monatsansicht"},
                                   {OBN_ITEMCLICK, 2, -1, -1, false, "Monatsansicht"}}),
              clicks);
    EXPECT_EQ((DWORD)2, m_pBar->GetItemData(m_pBar->m_nSelItem)) << "the view mode rides along";
}

// Moves items with the mouse and checks order, notice and selection. A drop on an item puts the
// dragged one in front of it, and a drop below the last item puts it at the end.
TEST_F(OutBarFixture, DraggedItemsMove)
{
    AddViews(4);
    m_pBar->ModifyFlag(0, TKOB_DRAGITEMS);
    Paint();
    CRect rc0, rc2, I;
    m_pBar->GetIconRect(0, 0, rc0);
    m_pBar->GetIconRect(0, 2, rc2);
    m_pBar->GetInsideRect(I);
    // Each drag passes through this point, so the pointer first leaves the pressed item and then
    // comes to the target.
    CPoint ptOutside(3, rc0.CenterPoint().y); // beside the icon: not on an item
    // The lambda supplies the index argument that HitTestEx wants; only the kind of hit matters
    // here.
    ASSERT_EQ(-1, [&] { int n; return m_pBar->HitTestEx(ptOutside, n); }());
    // From Tag, Woche, Monat, Liste the first is dropped on Monat, which gives Woche, Tag, Monat,
    // Liste. The notice says drop index 2, counted while the dragged item was still in its old
    // place, although the item ends up at index 1.
    Click(rc0.CenterPoint(), {ptOutside, rc2.CenterPoint()}, rc2.CenterPoint());
    EXPECT_EQ((std::vector<std::string>{"Wochenansicht", "Tagesansicht", "Monatsansicht", "Terminliste"}), Texts());
    std::vector<Notice> notices = m_owner.Take();
    // Guards the back() below, which must not be called on an empty vector. Only the last notice
    // is compared, as the drag may have caused others before it.
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ((Notice{OBN_ITEMMOVED, 0, 2, 0, false, "Tagesansicht"}), notices.back());

    // below the last item: last, reported with the count
    Paint();
    m_pBar->GetIconRect(0, 0, rc0);
    CPoint ptBelow(I.CenterPoint().x, I.bottom - 10);
    Click(rc0.CenterPoint(), {ptOutside, ptBelow}, ptBelow);
    EXPECT_EQ((std::vector<std::string>{"Tagesansicht", "Monatsansicht", "Terminliste", "Wochenansicht"}), Texts());
    notices = m_owner.Take();
    ASSERT_FALSE(notices.empty());
    // For a drop behind the last item both the index and the drop index are the number of items,
    // 4, which is not a valid item index.
    EXPECT_EQ((Notice{OBN_ITEMMOVED, 4, 4, 0, false, "Wochenansicht"}), notices.back());
    EXPECT_EQ(nullptr, CWnd::GetCapture());

    // the selected index follows the selected item: an item dropped in front of the first one,
    // and one taken from above it to the end
    struct Case {
        const char* name;
        int nSelected, nFrom;
        bool bToEnd;
        int nTo;
    };
    // The order is now Tages-, Monatsansicht, Terminliste, Wochenansicht. Case one selects index 0
    // and drops item 2 in front of it, so the selection goes to 1. Case two then selects
    // Monatsansicht at 2 and moves item 0 to the end: again 1. Case three moves the selected item
    // itself from 1 to the end, index 3.
    const Case cases[] = {{"in front of the selected first item", 0, 2, false, 0},
                          {"from above the selected item to the end", 2, 0, true, 0},
                          {"the selected item itself to the end", 1, 1, true, 0}};
    for (const Case& c : cases) {
        m_pBar->SelectItem(0, c.nSelected);
        // The text identifies the item across the move, which works because the four names are
        // different. It is copied since the index is about to change.
        std::string strSelected = (const char*)m_pBar->GetItemText(c.nSelected);
        Paint();
        CRect rcFrom, rcTo;
        m_pBar->GetIconRect(0, c.nFrom, rcFrom);
        m_pBar->GetIconRect(0, c.nTo, rcTo);
        CPoint ptDrop = c.bToEnd ? ptBelow : rcTo.CenterPoint();
        Click(rcFrom.CenterPoint(), {ptOutside, ptDrop}, ptDrop);
        ASSERT_GE(m_pBar->m_nSelItem, 0) << c.name;
        EXPECT_EQ(strSelected, (const char*)m_pBar->GetItemText(m_pBar->m_nSelItem)) << c.name;
        EXPECT_EQ(m_pBar->m_nSelItem, m_pBar->GetFolder(0)->GetSelectedItem()) << c.name;
    }
}

TEST_F(OutBarFixture, DownArrowStepsUntilTheLastItemIsVisible)
{
    // At the geometry test's step of 64 pixels twelve large items would take 768, more than the
    // bar's height of 600, so scrolling is needed.
    AddViews(12);
    Paint();
    ASSERT_TRUE(m_pBar->m_bDownArrowShown);
    CPoint ptSaved;
    ::GetCursorPos(&ptSaved);
    CPoint pt = m_pBar->m_rcDownArrow.CenterPoint();
    // The real cursor is put on the arrow as well, in screen coordinates, so that it agrees with
    // the position in the sent message. Its old place is restored afterwards.
    m_pBar->ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    CPoint ptArrow = m_pBar->m_rcDownArrow.CenterPoint();
    // No release is posted, so this call returns only because the loop stops by itself once there
    // is nothing left to scroll to.
    m_pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptArrow.x, ptArrow.y));
    ::SetCursorPos(ptSaved.x, ptSaved.y);
    // the loop ended by itself, the button still "down": the last item is fully visible, and the
    // step before it was not
    CRect I, rcLast;
    m_pBar->GetInsideRect(I);
    m_pBar->GetItemRect(0, 11, rcLast);
    EXPECT_GT(m_pBar->m_nFirstItem, 0);
    EXPECT_LE(rcLast.bottom, I.bottom);
    // One step back must hide part of the last item again. This proves that the loop stopped at
    // the first sufficient position and did not scroll too far.
    m_pBar->m_nFirstItem--;
    m_pBar->GetItemRect(0, 11, rcLast);
    EXPECT_GT(rcLast.bottom, I.bottom);
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    // KillTimer fails for a timer that does not exist, so FALSE means the loop had already removed
    // it.
    EXPECT_FALSE(::KillTimer(m_pBar->m_hWnd, 2)) << "the repeat timer is gone";
}

namespace {
// A window that takes the capture away when it gets its message.
class CCaptureThief : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // ReleaseCapture takes the capture from whichever window of this thread holds it, so the
        // bar loses it in the middle of its own loop.
        if (message == WM_APP)
            ::ReleaseCapture();
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
} // namespace

// A press on a header, on an item and on the down arrow each starts a loop that holds the capture.
// Losing it must end the loop as a cancellation: no folder change, no selection and no timer left
// behind.
TEST_F(OutBarFixture, LostCaptureEndsEveryLoop)
{
    AddViews(12);
    m_pBar->AddFolder("Zwei");
    Paint();
    CCaptureThief thief;
    ASSERT_TRUE(thief.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 1, 1, NULL, NULL));
    CRect rcHeader, rcIcon;
    m_pBar->GetFolderRect(1, rcHeader);
    m_pBar->GetIconRect(0, 0, rcIcon);
    const CPoint points[] = {rcHeader.CenterPoint(), rcIcon.CenterPoint(), m_pBar->m_rcDownArrow.CenterPoint()};
    for (CPoint pt : points) {
        // Posted beforehand, so it is already waiting when the press starts the loop, and the loop
        // itself dispatches it. No button release follows: if the loop ignored the lost capture,
        // the next call would not return.
        thief.PostMessage(WM_APP);
        m_pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        EXPECT_EQ(nullptr, CWnd::GetCapture());
        EXPECT_FALSE(::KillTimer(m_pBar->m_hWnd, 2));
        Paint();
    }
    EXPECT_EQ(0, m_pBar->GetSelFolder());
    EXPECT_EQ(-1, m_pBar->m_nSelItem);
    thief.DestroyWindow();
}

// Renames items and folders through the in-place editor and checks the notice, the resulting name
// and that the editor is gone. The cases share one bar and build on each other: "Esc discards"
// expects the "Woche" that the case before it applied.
TEST_F(OutBarFixture, InPlaceRename)
{
    AddViews(3);
    m_pBar->AddFolder("Zwei");
    Paint();
    // Finds the editor by its child id 255. Once its window is gone the lookup gives NULL, which
    // is how the test recognises a closed editor.
    auto editor = [&]() { return (CTkEditItem*)CWnd::FromHandlePermanent(::GetDlgItem(m_pBar->m_hWnd, 255)); };
    auto key = [&](CTkEditItem* p, UINT vk) {
        // Posted, so that the key passes through the PreTranslateMessage call in Pump; a sent
        // message would bypass it.
        p->PostMessage(WM_KEYDOWN, vk, 0);
        Pump();
    };
    struct Case {
        const char* name;
        bool bFolder;
        int nIndex;
        const char* pszNew;
        int nHow; // 0 Enter, 1 Esc, 2 focus elsewhere
        LRESULT lAnswer;
        std::vector<Notice> notices;
        const char* pszAfter;
    };
    // In the refused case the owner is told the new name but its answer 0 keeps the old one. Empty
    // text does not even reach the owner, whereas an unchanged folder name is reported like any
    // other.
    const Case cases[] = {
        {"Enter applies", false, 1, "Woche", 0, 1, {{OBN_ITEMRENAMED, 1, -1, -1, false, "Woche"}}, "Woche"},
        {"Esc discards", false, 1, "Nichts", 1, 1, {}, "Woche"},
        {"focus elsewhere applies", false, 2, "Monat", 2, 1, {{OBN_ITEMRENAMED, 2, -1, -1, false, "Monat"}}, "Monat"},
        {"refused", false, 0, "Tag", 0, 0, {{OBN_ITEMRENAMED, 0, -1, -1, false, "Tag"}}, "Tagesansicht"},
        {"empty text tells nothing", false, 0, "", 0, 1, {}, "Tagesansicht"},
        {"folder, Enter", true, 1, "Gruppe", 0, 1, {{OBN_FOLDERRENAMED, 1, -1, -1, true, "Gruppe"}}, "Gruppe"},
        {"folder, same name", true, 1, "Gruppe", 0, 1, {{OBN_FOLDERRENAMED, 1, -1, -1, true, "Gruppe"}}, "Gruppe"},
    };
    for (const Case& c : cases) {
        m_owner.m_answers[c.bFolder ? OBN_FOLDERRENAMED : OBN_ITEMRENAMED] = c.lAnswer;
        // The editor closes when it loses the focus: the bar's window is brought in front first. An
        // editor that did not stay open is opened again only when a window of another program took
        // the foreground meanwhile (said as a harness retry); with nothing in the way it is a fault.
        CTkEditItem* pEdit = nullptr;
        for (int nTry = 0; nTry < 3 && pEdit == nullptr; nTry++) {
            std::string why;
            ASSERT_TRUE(oxtest::BringToForeground(m_owner.m_hWnd, &why)) << c.name << ": " << why;
            if (c.bFolder)
                m_pBar->EditFolder(c.nIndex);
            else
                m_pBar->EditItem(c.nIndex);
            Pump();
            pEdit = editor();
            if (pEdit != nullptr)
                break;
            const std::string cause = oxtest::InputInTheWay();
            if (cause.empty())
                break;
            oxtest::SayRetry(std::string(c.name) + ": the in-place editor", cause);
        }
        ASSERT_NE(nullptr, pEdit) << c.name << ": no editor, with the bar's window in front and nothing in the way";
        EXPECT_EQ(pEdit->m_hWnd, ::GetFocus()) << c.name;
        pEdit->SetWindowText(c.pszNew);
        // Discards what opening the editor may have caused, so only the notices from closing it
        // are left for the check.
        m_owner.Take();
        if (c.nHow == 0)
            key(pEdit, VK_RETURN);
        else if (c.nHow == 1)
            key(pEdit, VK_ESCAPE);
        else {
            m_owner.SetFocus();
            Pump();
        }
        // From here on pEdit is not used any more, since the editor's window has been closed.
        EXPECT_EQ(nullptr, editor()) << c.name << ": the editor is gone";
        std::vector<Notice> renames;
        for (const Notice& n : m_owner.Take())
            if (n.nCode == OBN_ITEMRENAMED || n.nCode == OBN_FOLDERRENAMED)
                renames.push_back(n);
        EXPECT_EQ(c.notices, renames) << c.name;
        CString strNow = c.bFolder ? m_pBar->GetFolder(c.nIndex)->m_strName : m_pBar->GetItemText(c.nIndex);
        EXPECT_STREQ(c.pszAfter, strNow) << c.name;
    }
}

namespace {
// Reads the bar's context menu when it opens, then closes it.
class CMenuReadingBar : public CTkOutBarCtrl {
public:
    std::vector<std::string> m_texts;
    UINT m_nCheckedId = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class handles the message first, so the texts and the check mark are read after
        // the bar has had its chance to adjust the menu.
        LRESULT lResult = CTkOutBarCtrl::WindowProc(message, wParam, lParam);
        if (message == WM_INITMENUPOPUP) {
            HMENU hMenu = (HMENU)wParam;
            m_texts.clear();
            for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) {
                char sz[128] = "";
                ::GetMenuStringA(hMenu, i, sz, sizeof(sz), MF_BYPOSITION);
                // A separator has no command id, so 0 stands for it here.
                m_texts.push_back(::GetMenuItemID(hMenu, i) == 0 ? "-" : sz);
                if (::GetMenuState(hMenu, i, MF_BYPOSITION) & MF_CHECKED)
                    m_nCheckedId = ::GetMenuItemID(hMenu, i);
            }
            ::EndMenu();
        }
        return lResult;
    }
};
} // namespace

TEST_F(OutBarFixture, ContextMenuEntriesFollowTheFlags)
{
    // The fixture's bar is replaced by one that reads its menu. m_pBar is set to the new one, so
    // the fixture's helpers work on it and TearDown deletes it.
    delete m_pBar;
    CMenuReadingBar* pBar = new CMenuReadingBar;
    m_pBar = pBar;
    ASSERT_TRUE(pBar->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 600), &m_owner, 0xE900, 0x202));
    pBar->SetImageList(&m_large, 2);
    pBar->SetImageList(&m_small, 1);
    AddViews(3);
    Paint();
    CRect rcIcon, rcHeader;
    pBar->GetIconRect(0, 0, rcIcon);
    pBar->GetFolderRect(0, rcHeader);
    struct Case {
        const char* name;
        DWORD dwFlags;
        CPoint pt;
        std::vector<std::string> texts;
    };
    // The two view entries are there in every case. What follows the separator depends on both the
    // flags and the place: on a header TKOB_REMOVEITEMS adds nothing, since it concerns items
    // only.
    const Case cases[] = {
        {"item, no extra flags", 0x202, rcIcon.CenterPoint(), {"&Kleine Symbole", "&Große Symbole"}},
        {"item, remove and rename", 0x202 | TKOB_REMOVEITEMS | TKOB_RENAMEITEMS, rcIcon.CenterPoint(),
         {"&Kleine Symbole", "&Große Symbole", "-", "Aus der Leiste entfernen", "Verknüpfung umbenennen"}},
        {"header, rename only", 0x202 | TKOB_RENAMEFOLDERS | TKOB_REMOVEITEMS, rcHeader.CenterPoint(),
         {"&Kleine Symbole", "&Große Symbole", "-", "Gruppe umbenennen"}},
        {"header, remove only", 0x202 | TKOB_REMOVEFOLDERS, rcHeader.CenterPoint(),
         {"&Kleine Symbole", "&Große Symbole", "-", "Gruppe entfernen"}},
    };
    for (const Case& c : cases) {
        pBar->m_dwFlags = c.dwFlags;
        pBar->m_texts.clear();
        // Returns when the menu has closed again. The bar's WindowProc ends it as soon as it has
        // been read, otherwise the menu would wait for input.
        pBar->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(c.pt.x, c.pt.y));
        Pump();
        EXPECT_EQ(c.texts, pBar->m_texts) << c.name;
        EXPECT_EQ((UINT)ID_TK_OUTBAR_LARGEICONS, pBar->m_nCheckedId) << c.name;
    }
    // the owner may refuse the menu
    m_owner.m_answers[OBN_CONTEXTMENU] = 0;
    pBar->m_texts.clear();
    pBar->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(rcIcon.CenterPoint().x, rcIcon.CenterPoint().y));
    // The list was cleared just before, so it stays empty only if no menu was opened.
    EXPECT_TRUE(pBar->m_texts.empty());
    // small icons: the check moves
    m_owner.m_answers[OBN_CONTEXTMENU] = 1;
    // Sends the menu entry's command directly. The view changes, and the next menu must show the
    // check at the small icons.
    pBar->SendMessage(WM_COMMAND, ID_TK_OUTBAR_SMALLICONS);
    EXPECT_TRUE(pBar->IsSmallIconView(0));
    pBar->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(2, 100));
    EXPECT_EQ((UINT)ID_TK_OUTBAR_SMALLICONS, pBar->m_nCheckedId);
}

// Each folder's items are reported before the folder itself, with the indexes they had while the
// bar was complete: "b" is still 1 after "a" has been reported, and "Zwei" is still folder 1. The
// owner's refusal cannot stop the destruction.
TEST_F(OutBarFixture, DestructionTellsEveryItemThenItsFolder)
{
    m_pBar->AddFolder("Eins");
    m_pBar->InsertItem(0, -1, "a");
    m_pBar->InsertItem(0, -1, "b");
    m_pBar->AddFolder("Zwei");
    m_pBar->InsertItem(1, -1, "c");
    m_owner.Take();
    m_owner.m_answers[OBN_FOLDERDELETED] = 0; // ignored on destruction
    // TearDown finds no window afterwards and only deletes the object.
    m_pBar->DestroyWindow();
    EXPECT_EQ((std::vector<Notice>{{OBN_ITEMDELETED, 0, -1, -1, false, "a"},
                                   {OBN_ITEMDELETED, 1, -1, -1, false, "b"},
                                   {OBN_FOLDERDELETED, 0, -1, -1, true, "Eins"},
                                   {OBN_ITEMDELETED, 0, -1, -1, false, "c"},
                                   {OBN_FOLDERDELETED, 1, -1, -1, true, "Zwei"}}),
              m_owner.Take());
}

// Takes pictures of both looks in both icon sizes, then one of a rename in progress. The look is a
// global setting and is put back after the loop.
TEST_F(OutBarFixture, ViewBarShots)
{
    AddViews(5);
    m_pBar->AddFolder("Weitere");
    m_pBar->SelectItem(0, 1);
    BOOL bFlat = tkAfxData.bFlatLook;
    for (int look = 0; look < 2; look++) {
        tkAfxData.bFlatLook = look == 0;
        for (int small = 0; small < 2; small++) {
            m_pBar->SetSmallIconView(small == 1, 0);
            Paint();
            // Item 3 is still hot from the pass before. Resetting the index makes the next call a
            // real change, so the highlight is drawn again over the fresh paint.
            m_pBar->m_nHotItem = -1;
            m_pBar->HighlightItem(3, FALSE);
            std::string name = std::string(small ? "small" : "large") + (look == 0 ? "-flat" : "-3d");
            // the shot reads the screen: the hot item is drawn straight on it
            CWindowDC dc(m_pBar);
            CRect rc;
            m_pBar->GetWindowRect(&rc);
            // A window DC has its origin at the window's corner, so the picture starts at 0, 0 and
            // not at the screen position.
            EXPECT_FALSE(oxtest::SaveShot(dc.m_hDC, 0, 0, rc.Width(), rc.Height(), "view-bar", name.c_str()).empty());
        }
    }
    tkAfxData.bFlatLook = bFlat;
    EXPECT_EQ(3, m_pBar->m_nHotItem);

    // three folders, the second current, and a rename in progress
    m_pBar->SetSmallIconView(FALSE, 0);
    m_pBar->AddFolder("Dritte");
    m_pBar->InsertItem(1, -1, "Notizen", 1, 0);
    m_pBar->InsertItem(1, -1, "Kontakte", 2, 0);
    m_pBar->SetSelFolder(1);
    Paint();
    // Edits item 0 of the current folder, which is now folder 1, so the editor opens on "Notizen".
    m_pBar->EditItem(0);
    Pump();
    EXPECT_FALSE(tktest::SaveWindowShot(m_pBar->m_hWnd, "three-folders-rename", "view-bar").empty());
    // Taking the focus away closes the editor before the fixture destroys the bar.
    m_owner.SetFocus();
    Pump();
}

TEST(OutBarEditorTest, AnEditorWithoutWindowGoesAtOnce)
{
    tktest::CTestApp app;
    CTkOutBarCtrl bar; // no window: the editor cannot be made
    bar.AddFolder("Ansichten");
    bar.InsertItem(0, -1, "Tagesansicht");
    CTkEditItem* pEdit = new CTkEditItem;
    // Without a parent window the creation must fail cleanly. The test neither deletes the editor
    // nor touches it after this call.
    EXPECT_FALSE(pEdit->CreateEditItem("Tagesansicht", WS_CHILD, CRect(0, 0, 50, 20), &bar, 255, 0, false, false));
    bar.EditItem(0); // nothing starts, nothing is left behind
    bar.EditFolder(0);
    EXPECT_STREQ("Tagesansicht", bar.GetItemText(0));
}

// The selected item is already marked by its frame or its animation, so the pointer does not make
// it hot as well. Without either it lights up like any other item, and other items light up in
// every case.
TEST_F(OutBarFixture, TheSelectedItemDoesNotLightUpWhileFramedOrAnimated)
{
    AddViews(4);
    m_pBar->SelectItem(0, 1);
    Paint();
    struct Case {
        const char* name;
        DWORD dwFlags;
        int nPeriod;
        int nHotAfter;
    };
    // The flags of the first case differ from the others by the bit 0x200, and the second case has
    // an animation period of 50. Each of the two is enough on its own to keep item 1 from becoming
    // hot, and the third case has neither.
    const Case cases[] = {{"framed", 0x202, 0, -1}, {"animated", 0x002, 50, -1}, {"neither", 0x002, 0, 1}};
    for (const Case& c : cases) {
        m_pBar->m_dwFlags = c.dwFlags;
        m_pBar->AnimateSelectedItem(c.nPeriod);
        // Takes the highlight off item 2, which the case before left hot, so that each case starts
        // without a hot item.
        m_pBar->HighlightItem(-1, FALSE);
        m_pBar->HighlightItem(1, FALSE);
        EXPECT_EQ(c.nHotAfter, m_pBar->m_nHotItem) << c.name;
        m_pBar->HighlightItem(2, FALSE);
        EXPECT_EQ(2, m_pBar->m_nHotItem) << c.name << ": another item lights up";
    }
    // switching the animation off kills its timer
    m_pBar->AnimateSelectedItem(50);
    m_pBar->AnimateSelectedItem(0);
    // FALSE from KillTimer means that the animation timer, id 3, no longer existed.
    EXPECT_FALSE(::KillTimer(m_pBar->m_hWnd, 3));
    EXPECT_EQ(0, m_pBar->m_nAnimPeriod);
}
