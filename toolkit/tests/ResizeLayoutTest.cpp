// The resize layout: how anchored controls follow a resizable dialog (a table of anchors, small
// steps without rounding drift, anchors given twice), the tracking limits of the flags, group
// boxes, the placement kept in the registry, and the resizable property sheet with its pages,
// grip and system menu.
#include <gtest/gtest.h>

#include <afxdlgs.h>

#include "CTkResizeDialog.h"
#include "CTkResizeLayoutItem.h"
#include "CTkResizePropertyPage.h"
#include "CTkResizePropertySheet.h"
#include "TestKit.h"
#include "ToolkitResource.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Gives the child's rectangle in client coordinates of its owner, so a moved owner does not count
// as a moved child. A missing child gives an empty rectangle instead of a failure; callers that
// need the control have to check for that, as the grip test does with IsRectEmpty.
CRect ChildRect(CWnd* pOwner, UINT nID)
{
    CRect rect(0, 0, 0, 0);
    CWnd* pChild = pOwner->GetDlgItem(nID);
    if (pChild == NULL)
        return rect;
    pChild->GetWindowRect(&rect);
    pOwner->ScreenToClient(&rect);
    return rect;
}

CRect WindowRect(CWnd* pWnd)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    return rect;
}

// cx and cy are the growth, not the new size. The outer rectangle is enlarged and the frame stays
// as thick as it was, so the client area, on which the anchors work, grows by the same number of
// pixels. The position is kept.
void Resize(CWnd* pWnd, int cx, int cy)
{
    CRect rect = WindowRect(pWnd);
    pWnd->SetWindowPos(NULL, 0, 0, rect.Width() + cx, rect.Height() + cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A resizable dialog made modeless from IDD_RESIZE_TEST, its controls anchored by the caller.
class CTestResizeDialog : public CTkResizeDialog {
public:
    explicit CTestResizeDialog(UINT nFlags = 0) : CTkResizeDialog(IDD_RESIZE_TEST, NULL, nFlags) {}
    BOOL Make()
    {
        if (!Create(IDD_RESIZE_TEST))
            return FALSE;
        // Every dialog starts at 40, 40 in its template size. The placement test relies on this:
        // it stores a rectangle at 123, 77, so a restored placement cannot be mistaken for the
        // starting position.
        SetWindowPos(NULL, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        return TRUE;
    }
};

// A page that anchors its list (grows) and its button (follows the right edge).
class CTestPage : public CTkResizePropertyPage {
public:
    explicit CTestPage(UINT nIDTemplate) : CTkResizePropertyPage(nIDTemplate) {}
    BOOL OnInitDialog() override
    {
        CTkResizePropertyPage::OnInitDialog();
        // The four numbers are the shares of the growth that the left, top, right and bottom edges
        // take. Here the left and top edges stay and the others take all of it, so the list grows;
        // the button below takes the full width growth on both sides and moves without changing
        // its width.
        AnchorControl(IDC_PAGE_LIST, NULL, CTkResizeAnchors(0, 0, 1, 1));
        AnchorControl(IDC_PAGE_BUTTON, NULL, CTkResizeAnchors(1, 0, 1, 0));
        return TRUE;
    }
};

// The key in the form the registry tool expects. It has to follow the same layout of key name,
// profile name and section under which the dialog stores its placement, otherwise the query below
// finds nothing.
std::string RegistryKey(tktest::CTestApp& app, const char* pszSection)
{
    return "HKCU\\Software\\" + std::string(app.m_strKey) + "\\" + app.m_pszProfileName + "\\" + pszSection;
}

} // namespace

TEST(ResizeLayoutTest, ControlsFollowTheirAnchors)
{
    tktest::CTestApp app;
    CTestResizeDialog dlg;
    ASSERT_TRUE(dlg.Make());
    struct Case {
        const char* name;
        UINT nID;
        CTkResizeAnchors anchors;
        CRect change; // of left, top, right, bottom after growing by 10 x 10
    };
    // An edge is expected to move by its share times the growth of 10: a share of 0.5 gives 5, a
    // share of 1 gives 10. The button on the corner thus shifts as a whole, while the edit field
    // changes only its right and bottom edges.
    const Case cases[] = {
        {"(1,1,1,1) moves with the corner", IDC_RESIZE_BUTTON, {1, 1, 1, 1}, {10, 10, 10, 10}},
        {"(0,0,1,1) grows", IDC_RESIZE_EDIT, {0, 0, 1, 1}, {0, 0, 10, 10}},
        {"(0.5,0,0.5,0) moves by half", IDC_RESIZE_MIDDLE, {0.5f, 0, 0.5f, 0}, {5, 0, 5, 0}},
        {"(0,1,0,1) stays at the bottom", IDC_RESIZE_GROUP, {0, 1, 0, 1}, {0, 10, 0, 10}},
        {"not anchored: stays", IDC_RESIZE_TWICE, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    std::vector<CRect> before;
    // The rectangles are taken before the resize and in the order of the table, so before[i]
    // belongs to cases[i] in the loop further down. The entry called not anchored also goes
    // through AnchorControl, with four zero shares.
    for (const Case& c : cases) {
        dlg.AnchorControl(c.nID, NULL, c.anchors);
        before.push_back(ChildRect(&dlg, c.nID));
    }
    // The test does not anchor the grip; the dialog brings it along and has to move it by itself.
    // That it exists is asserted first, since ChildRect would return an empty rectangle for a
    // missing one.
    CRect rectGrip = ChildRect(&dlg, TK_ID_SIZEGRIP);
    ASSERT_FALSE(rectGrip.IsRectEmpty()) << "the grip exists";
    CRect rectClient;
    dlg.GetClientRect(&rectClient);
    EXPECT_EQ(rectClient.BottomRight(), rectGrip.BottomRight()) << "the grip sits in the corner";

    Resize(&dlg, 10, 10);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        CRect after = ChildRect(&dlg, cases[i].nID);
        // Used as four differences, not as an area: a control that only moves has equal left and
        // right values, as in (5, 0, 5, 0).
        CRect change(after.left - before[i].left, after.top - before[i].top, after.right - before[i].right,
                     after.bottom - before[i].bottom);
        EXPECT_EQ(cases[i].change, change) << cases[i].name;
    }
    dlg.GetClientRect(&rectClient);
    EXPECT_EQ(rectClient.BottomRight(), ChildRect(&dlg, TK_ID_SIZEGRIP).BottomRight()) << "the grip follows";
    dlg.DestroyWindow();
}

TEST(ResizeLayoutTest, SmallStepsAddUpWithoutRounding)
{
    tktest::CTestApp app;
    CTestResizeDialog dlg;
    ASSERT_TRUE(dlg.Make());
    dlg.AnchorControl(IDC_RESIZE_MIDDLE, NULL, CTkResizeAnchors(0.5f, 0, 0.5f, 0));
    CRect before = ChildRect(&dlg, IDC_RESIZE_MIDDLE);
    // Each step is worth half a pixel for this control. A layout that started from the rounded
    // position of the last step would lose or gain that half every time and end at 0 or 10; only
    // one that works from exact values or from the starting size reaches 10 * 0.5 = 5.
    for (int i = 0; i < 10; i++)
        Resize(&dlg, 1, 0);
    CRect after = ChildRect(&dlg, IDC_RESIZE_MIDDLE);
    EXPECT_EQ(before.left + 5, after.left) << "ten 1-pixel growths move a 0.5 edge by 5";
    EXPECT_EQ(before.Width(), after.Width());
    dlg.DestroyWindow();
}

TEST(ResizeLayoutTest, AnchoringTwiceAddsTheFractions)
{
    tktest::CTestApp app;
    CTestResizeDialog dlg;
    ASSERT_TRUE(dlg.Make());
    // The list may already hold items of the dialog itself, so the test counts from here. The new
    // item then stands at index nBefore, and the second call for the same control must not add
    // another.
    INT_PTR nBefore = dlg.m_items.GetSize();
    dlg.AnchorControl(IDC_RESIZE_TWICE, NULL, CTkResizeAnchors(0, 0, 1, 0));
    dlg.AnchorControl(IDC_RESIZE_TWICE, NULL, CTkResizeAnchors(0, 0, 0, 1));
    ASSERT_EQ(nBefore + 1, dlg.m_items.GetSize()) << "one item";
    // The two calls gave (0, 0, 1, 0) and (0, 0, 0, 1), which add up to (0, 0, 1, 1). Sums of 0
    // and 1 are exact in a float, so comparing with == is sound here.
    const CTkResizeAnchors& a = dlg.m_items[nBefore]->m_anchors;
    EXPECT_EQ(0.0f, a.left);
    EXPECT_EQ(0.0f, a.top);
    EXPECT_EQ(1.0f, a.right);
    EXPECT_EQ(1.0f, a.bottom);
    dlg.DestroyWindow();
}

TEST(ResizeLayoutTest, GroupBoxesBecomeTransparentUnlessFlag20)
{
    tktest::CTestApp app;
    for (UINT nFlags : {0u, (UINT)TK_RESIZE_NOTRANSPARENTGROUPS}) {
        CTestResizeDialog dlg(nFlags);
        ASSERT_TRUE(dlg.Make());
        dlg.AnchorControl(IDC_RESIZE_GROUP, NULL, CTkResizeAnchors(0, 1, 0, 1));
        dlg.AnchorControl(IDC_RESIZE_BUTTON, NULL, CTkResizeAnchors(1, 1, 1, 1));
        // Both controls have been anchored when the styles are read. The masked style is turned
        // into 0 or 1, because the comparison below is between truth values and not between style
        // bits.
        BOOL bGroupTransparent = (dlg.GetDlgItem(IDC_RESIZE_GROUP)->GetExStyle() & WS_EX_TRANSPARENT) != 0;
        EXPECT_EQ(nFlags == 0, bGroupTransparent != 0) << "flags " << nFlags;
        EXPECT_FALSE(dlg.GetDlgItem(IDC_RESIZE_BUTTON)->GetExStyle() & WS_EX_TRANSPARENT) << "a push button never";
        dlg.DestroyWindow();
    }
}

TEST(ResizeLayoutTest, TrackingLimitsOfTheFlags)
{
    tktest::CTestApp app;
    struct Case {
        const char* name;
        UINT nFlags;
        bool bMinIsInitial; // else the system's minimum stays
        bool bMaxWidthIsLast;
        bool bMaxHeightIsLast;
    };
    const Case cases[] = {
        {"no flags: the template size is the minimum", 0, true, false, false},
        {"flag 8: smaller than the template", TK_RESIZE_NOMINSIZE, false, false, false},
        {"flag 2: no wider than at the last layout", TK_RESIZE_FIXEDWIDTH, true, true, false},
        {"flag 4: no higher", TK_RESIZE_FIXEDHEIGHT, true, false, true},
    };
    for (const Case& c : cases) {
        CTestResizeDialog dlg(c.nFlags);
        ASSERT_TRUE(dlg.Make());
        CRect initial = WindowRect(&dlg);
        // Makes the last layout differ from the first by 30 x 20. With the fixed width flag the
        // maximum width is then the initial width plus 30 while the minimum is still the initial
        // width: the dialog can get narrower again but not wider.
        Resize(&dlg, 30, 20);
        CRect last = WindowRect(&dlg);
        MINMAXINFO mmi = {};
        // Each field starts with a value of its own, so a field that the dialog leaves alone can
        // be told from one that it set. The message is sent by hand for this reason; when Windows
        // sends it, the fields hold the system's limits.
        mmi.ptMinTrackSize = CPoint(1, 2);
        mmi.ptMaxTrackSize = CPoint(3000, 4000);
        mmi.ptMaxSize = CPoint(5000, 6000);
        dlg.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
        EXPECT_EQ(c.bMinIsInitial ? initial.Width() : 1, mmi.ptMinTrackSize.x) << c.name;
        EXPECT_EQ(c.bMinIsInitial ? initial.Height() : 2, mmi.ptMinTrackSize.y) << c.name;
        EXPECT_EQ(c.bMaxWidthIsLast ? last.Width() : 3000, mmi.ptMaxTrackSize.x) << c.name;
        EXPECT_EQ(c.bMaxHeightIsLast ? last.Height() : 4000, mmi.ptMaxTrackSize.y) << c.name;
        EXPECT_EQ(c.bMaxWidthIsLast ? last.Width() : 5000, mmi.ptMaxSize.x) << c.name;
        dlg.DestroyWindow();
    }
}

TEST(ResizeLayoutTest, DefaultConstructedDialogIsBoundToItself)
{
    tktest::CTestApp app;
    CTkResizeDialog dlg;
    EXPECT_EQ(&dlg, dlg.m_pOwner);
}

TEST(ResizeLayoutTest, PlacementIsKeptAs44BytesAndOtherLengthsAreIgnored)
{
    tktest::CTestApp app;
    app.UseTestRegistryKey();
    CRect rectSaved;
    {
        CTestResizeDialog dlg;
        ASSERT_TRUE(dlg.Make());
        // Nothing is stored yet, so this first call only names the section. There is no explicit
        // save in this block: the placement that the query below finds was written while the
        // dialog was being destroyed, hence the rectangle is read before DestroyWindow.
        dlg.AutoLoadPlacement("ResizeTest");
        dlg.SetWindowPos(NULL, 123, 77, 420, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        rectSaved = WindowRect(&dlg);
        dlg.DestroyWindow();
    }
    int nExit = 0;
    std::string out = tktest::RunAndCapture("reg query \"" + RegistryKey(app, "ResizeTest") + "\" /v WindowPlacement", &nExit);
    ASSERT_EQ(0, nExit) << out;
    size_t nPos = out.find("REG_BINARY");
    ASSERT_NE(std::string::npos, nPos) << out;
    std::string hex;
    // "REG_BINARY" is ten characters long and contains letters that are hex digits, so the scan
    // starts behind it. It collects the digits up to the end of the line and skips the blanks; 44
    // bytes give 88 digits.
    for (size_t i = nPos + 10; i < out.size() && out[i] != '\r' && out[i] != '\n'; i++)
        if (isxdigit((unsigned char)out[i]))
            hex += out[i];
    EXPECT_EQ(88u, hex.size()) << "44 bytes: " << out;
    // The length is stored with its low byte first, so 44, or 0x2C, appears as 2C 00 00 00.
    EXPECT_EQ("2C000000", hex.substr(0, 8)) << "its length field says 44";

    {
        CTestResizeDialog dlg;
        ASSERT_TRUE(dlg.Make());
        dlg.AutoLoadPlacement("ResizeTest");
        EXPECT_EQ(rectSaved, WindowRect(&dlg)) << "the stored placement comes back";
        // Takes the section name away before the dialog closes, so it has none left to store its
        // placement under.
        dlg.m_strSection.Empty();
        dlg.DestroyWindow();
    }
    // a value of 40 bytes leaves the dialog where it was made
    std::string value40(80, '0');
    // The first 8 digits say 44, and substr(8) adds 72 zeros, which makes 80 digits or 40 bytes.
    // The header is right and only the size of the value is wrong, so a check of the length field
    // alone would not catch it. Without /f the tool would ask before overwriting.
    out = tktest::RunAndCapture("reg add \"" + RegistryKey(app, "ResizeTest") + "\" /v WindowPlacement /t REG_BINARY /d " +
                                    "2C000000" + value40.substr(8) + " /f",
                                &nExit);
    ASSERT_EQ(0, nExit) << out;
    {
        CTestResizeDialog dlg;
        ASSERT_TRUE(dlg.Make());
        CRect before = WindowRect(&dlg);
        dlg.LoadPlacement("ResizeTest");
        EXPECT_EQ(before, WindowRect(&dlg)) << "40 bytes are ignored";
        dlg.DestroyWindow();
    }
}

class ResizeSheetTest : public testing::Test {
protected:
    // A member, so the application object outlives the pages and sheets, which are locals of the
    // test bodies.
    tktest::CTestApp m_app;
};

TEST_F(ResizeSheetTest, TabAndPagesGrowAndALatePageFits)
{
    // The sheet keeps pointers to its pages, so they are declared before it and destroyed after
    // it.
    CTestPage page1(IDD_PAGE_TEST);
    CTestPage page2(IDD_PAGE_TEST2);
    CTkResizePropertySheet sheet(IDS_TK_CUSTOMIZE_CAPTION);
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    ASSERT_TRUE(sheet.Create(NULL));
    tktest::RunToIdle();
    ASSERT_TRUE(sheet.GetStyle() & WS_THICKFRAME);
    ASSERT_NE(nullptr, sheet.GetDlgItem(TK_ID_SIZEGRIP)) << "a sheet has a grip";
    ASSERT_NE(nullptr, page1.m_hWnd);
    ASSERT_EQ(nullptr, page2.m_hWnd) << "the second page is made when first shown";
    CRect rectTab = ChildRect(&sheet, 0x3020);
    CRect rectPage;
    page1.GetWindowRect(&rectPage);
    // Measured inside the page, not the sheet. What changes here comes from the page's own
    // anchors, apart from the move or growth of the page that the checks on rectPage cover.
    CRect rectList = ChildRect(&page1, IDC_PAGE_LIST);
    CRect rectButton = ChildRect(&page1, IDC_PAGE_BUTTON);
    tktest::SaveWindowShot(sheet.m_hWnd, "resize-sheet", "customize");

    Resize(&sheet, 40, 30);
    tktest::RunToIdle();
    CRect rectTab2 = ChildRect(&sheet, 0x3020);
    EXPECT_EQ(rectTab.Width() + 40, rectTab2.Width());
    EXPECT_EQ(rectTab.Height() + 30, rectTab2.Height());
    CRect rectPage2;
    page1.GetWindowRect(&rectPage2);
    EXPECT_EQ(rectPage.Width() + 40, rectPage2.Width()) << "the page grows with the sheet";
    EXPECT_EQ(rectPage.Height() + 30, rectPage2.Height());
    EXPECT_EQ(rectList.Size() + CSize(40, 30), ChildRect(&page1, IDC_PAGE_LIST).Size()) << "the page's own layout";
    EXPECT_EQ(rectButton.left + 40, ChildRect(&page1, IDC_PAGE_BUTTON).left);
    tktest::SaveWindowShot(sheet.m_hWnd, "resize-sheet-grown", "customize");

    // The second page is created only now, from its template and after the sheet has grown by 40 x
    // 30. It saw no size change of its own, so the sheet has to bring it to the size of the first
    // page, and its anchors have to apply that difference to the list.
    ASSERT_TRUE(sheet.SetActivePage(1));
    tktest::RunToIdle();
    ASSERT_NE(nullptr, page2.m_hWnd);
    CRect rectLate;
    page2.GetWindowRect(&rectLate);
    page1.GetWindowRect(&rectPage2);
    EXPECT_EQ(rectPage2.Size(), rectLate.Size()) << "a page made after the resize fits the sheet";
    EXPECT_EQ(rectList.Size() + CSize(40, 30), ChildRect(&page2, IDC_PAGE_LIST).Size())
        << "and its controls follow (the list of the second page has the same template rectangle)";
    sheet.DestroyWindow();
}

TEST_F(ResizeSheetTest, SystemMenuGetsSizingItemsWithTheTopLevelTexts)
{
    // a parent whose system menu has its own texts: the sheet takes them
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Rahmen", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, NULL, NULL));
    // GetSystemMenu(FALSE) gives this window a copy of the system menu that can be changed without
    // touching other windows. Below, only the texts change; the command ids stay, because the
    // items are found by them.
    CMenu* pParentMenu = parent.GetSystemMenu(FALSE);
    ASSERT_NE(nullptr, pParentMenu);
    pParentMenu->ModifyMenu(SC_SIZE, MF_BYCOMMAND | MF_STRING, SC_SIZE, "&Größe ändern");
    pParentMenu->ModifyMenu(SC_MAXIMIZE, MF_BYCOMMAND | MF_STRING, SC_MAXIMIZE, "Ma&ximieren");

    for (bool bParent : {true, false}) {
        CTestPage page(IDD_PAGE_TEST);
        CTkResizePropertySheet sheet(IDS_TK_CUSTOMIZE_CAPTION, bParent ? &parent : NULL);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create(bParent ? &parent : NULL));
        CMenu* pMenu = sheet.GetSystemMenu(FALSE);
        ASSERT_NE(nullptr, pMenu);
        std::vector<UINT> ids;
        for (int i = 0; i < pMenu->GetMenuItemCount(); i++)
            ids.push_back(pMenu->GetMenuItemID(i));
        std::string dump;
        for (UINT id : ids)
            dump += std::to_string(id) + " ";
        // Guards the accesses that follow: the loop reads ids[0] to ids[5], and the search for
        // SC_CLOSE starts at position 6, so there must be a seventh entry.
        ASSERT_GE(ids.size(), 7u) << dump;
        // The order of the sizing items in the finished menu. The 0 in the last place is an entry
        // without a command, the separator between these items and the rest.
        const UINT expected[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0};
        for (size_t i = 0; i < 6; i++)
            EXPECT_EQ(expected[i], ids[i]) << "position " << i << (bParent ? " with parent" : " without") << ": " << dump;
        EXPECT_EQ(1, std::count(ids.begin(), ids.end(), (UINT)SC_SIZE)) << "never doubled: " << dump;
        EXPECT_NE(ids.end(), std::find(ids.begin() + 6, ids.end(), (UINT)SC_CLOSE)) << "the rest follows: " << dump;
        CString strSize, strMax;
        pMenu->GetMenuString(SC_SIZE, strSize, MF_BYCOMMAND);
        pMenu->GetMenuString(SC_MAXIMIZE, strMax, MF_BYCOMMAND);
        if (bParent) {
            EXPECT_STREQ("&Größe ändern", strSize);
            EXPECT_STREQ("Ma&ximieren", strMax);
        } else {
            EXPECT_STRNE("&Größe ändern", strSize) << "without parent the sheet's own menu gives the texts";
            EXPECT_FALSE(strSize.IsEmpty());
        }
        sheet.DestroyWindow();
    }
    parent.DestroyWindow();
}
