// The toolbox: each folder keeps its selected item and shows it in a sunken box, no box while the
// folders slide, no context menu; rows beside a scroll arrow; the look flat and 3-D.
#include <gtest/gtest.h>

#include <afxwin.h>

#include "CTkGlobalData.h"
#include "CTkToolBox.h"
#include "TestKit.h"
#include "ToolkitTestSupport.h"

#include <string>
#include <vector>

namespace {

// The toolbox's owner: notes every notification.
class CNotedOwner : public CWnd {
public:
    // Holds the wParam of each notification in order of arrival, and lParam is dropped. The
    // creation steps in SetUp may already have left entries, so a test clears the list before the
    // action it watches.
    std::vector<WPARAM> m_codes;
    afx_msg LRESULT OnNotify(WPARAM wParam, LPARAM)
    {
        m_codes.push_back(wParam);
        return wParam == OBN_CONTEXTMENU ? 0 : 1; // (a shortcut bar would not open its menu then)
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotedOwner, CWnd)
ON_MESSAGE(TKWM_OUTBAR_NOTIFY, OnNotify)
END_MESSAGE_MAP()

// A toolbox that notes whether it counted itself as sliding while its folders slid.
class CSlideNotingBox : public CTkToolBox {
public:
    std::vector<BOOL> m_animating;
    void AnimateFolderScroll(int nFrom, int nTo) override
    {
        // Read before the base class runs, so the entry shows whether the caller had already set
        // the flag when the slide began.
        m_animating.push_back(m_bAnimating);
        CTkToolBox::AnimateFolderScroll(nFrom, nTo);
    }
};

const char* const kFolders[] = {"Termine", "Aufgaben", "Ansichten"};
const char* const kItems[] = {"Neuer Termin", "Termin bearbeiten", "Termin löschen", "Zu Heute wechseln"};

} // namespace

class ToolBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                                     "Werkzeuge", WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 236, 360, NULL, NULL));
        ASSERT_TRUE(m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 1));
        // The images go in by the order of this list, and SetUp gives item i image i. LR_SHARED
        // icons belong to the system and must not be destroyed here.
        for (LPCTSTR id : {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING, IDI_QUESTION})
            m_images.Add((HICON)::LoadImage(NULL, id, IMAGE_ICON, 16, 16, LR_SHARED));
        CRect rc;
        m_owner.GetClientRect(&rc);
        ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE, rc, &m_owner, 100));
        m_box.SetOwner(&m_owner);
        m_box.SetImageList(&m_images, 1);
        // With -1 a folder change is expected to record no slide.
        // NoSelectionBoxWhileTheFoldersSlide relies on this when it counts exactly two entries,
        // both from its own changes at delay 0.
        m_box.SetAnimationDelay(-1);
        for (const char* pszFolder : kFolders) {
            int f = m_box.AddFolder(pszFolder);
            for (int i = 0; i < 4; i++)
                m_box.InsertItem(f, -1, kItems[i], i);
        }
        m_box.SetSmallIconView(TRUE, -1);
        m_box.SetSelFolder(0);
        Paint();
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT in SetUp failed, so the box may never have got a
        // window.
        if (::IsWindow(m_box.m_hWnd))
            m_box.DestroyWindow();
        m_owner.DestroyWindow();
        tktest::RunToIdle();
    }
    void Paint()
    {
        // UpdateWindow paints before it returns, so pixels read or drawn after this call meet the
        // current state and not a paint still waiting.
        m_box.Invalidate();
        m_box.UpdateWindow();
        tktest::RunToIdle();
    }
    // A click on item k of the current folder, as its loop takes it.
    void ClickItem(int k)
    {
        CRect rc;
        m_box.GetItemRect(m_box.GetSelFolder(), k, rc);
        CPoint pt = rc.CenterPoint();
        // The release is posted before the press is sent. SendMessage returns only when the press
        // handler's own mouse loop has ended, and that loop ends on the release already waiting in
        // the queue. In the reverse order the call would wait for a release that nobody sends.
        m_box.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        m_box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        tktest::RunToIdle();
    }
    // Pixels of the light face colour inside the rectangle in the window as drawn now.
    int LightPixels(const CRect& rect)
    {
        CClientDC dc(&m_box);
        int n = 0;
        for (int y = rect.top; y < rect.bottom; y++)
            for (int x = rect.left; x < rect.right; x++)
                n += dc.GetPixel(x, y) == tkAfxData.clr3DFaceLight;
        return n;
    }

    // Declared first, so MFC is initialised before the window objects are built and the
    // application object goes last. In the same way m_images outlives m_box, which uses it.
    tktest::CTestApp m_app;
    CNotedOwner m_owner;
    CImageList m_images;
    CSlideNotingBox m_box;
};

TEST(ToolBoxRows, RowRectangleAcrossTheBarAndBesideAnArrow)
{
    const CRect inside(0, 22, 200, 300);
    // The icon's top and bottom, 40 and 56, grow by 4 each way to 36 and 60. The sides ignore the
    // icon and come from the inside rectangle: 0 + 2 and 200 - 2.
    EXPECT_EQ(CRect(2, 36, 198, 60), CTkToolBox::CalcRowRect(CRect(7, 40, 23, 56), inside, FALSE, 16));
    // Only the right edge changes beside an arrow: it moves from 198 to 176, which is 6 more than
    // the 16 passed in.
    EXPECT_EQ(CRect(2, 36, 176, 60), CTkToolBox::CalcRowRect(CRect(7, 40, 23, 56), inside, TRUE, 16));
}

TEST_F(ToolBoxTest, CreationAddsSlidingAndTheSelectionFrameInSmallIcons)
{
    // SetUp has switched to small icons, so that bit is masked out and the remaining flags are
    // compared exactly.
    EXPECT_EQ(0xFCu | TKOB_ANIMATEFOLDERS | TKOB_SELFRAME, m_box.GetFlag() & ~(DWORD)TKOB_SMALLICONS);
    for (int f = 0; f < 3; f++)
        EXPECT_TRUE(m_box.IsSmallIconView(f));
    // a row is an item's rectangle
    CRect rcItem, rcIcon;
    m_box.GetItemRect(0, 1, rcItem);
    m_box.GetIconRect(0, 1, rcIcon);
    EXPECT_EQ(rcIcon, rcItem);
    CRect inside;
    m_box.GetInsideRect(inside);
    EXPECT_EQ(inside.left + 2, rcItem.left);
    EXPECT_EQ(inside.right - 2, rcItem.right);
}

TEST_F(ToolBoxTest, AFolderShownAgainHasItsSelectedItemInASunkenBox)
{
    ClickItem(2);
    ASSERT_EQ(2, m_box.m_nSelItem);
    m_box.SetSelFolder(1);
    Paint();
    EXPECT_EQ(-1, m_box.m_nSelItem) << "the other folder has chosen nothing";
    // A different index from folder 0's choice, so that 2 and 0 on the way back show that each
    // folder remembers its own item.
    ClickItem(0);
    m_box.SetSelFolder(0);
    Paint();
    EXPECT_EQ(2, m_box.m_nSelItem);
    CRect row;
    m_box.GetIconRect(0, 2, row);
    CClientDC dc(&m_box);
    // Three pixels away from the corner, the sample lies on the vertical edge line alone. The next
    // check does the same at the right edge, near the bottom.
    EXPECT_EQ(tkAfxData.clr3DShadow, dc.GetPixel(row.left, row.top + 3)) << "sunken: dark at the top left";
    EXPECT_EQ(tkAfxData.clr3DHilight, dc.GetPixel(row.right - 1, row.bottom - 3));
    EXPECT_GT(LightPixels(row), 20);
    CRect other;
    m_box.GetIconRect(0, 1, other);
    EXPECT_EQ(0, LightPixels(other));
    // tkAfxData is shared by the whole process, so the look is set back to TRUE after the 3-D
    // shot.
    tkAfxData.bFlatLook = TRUE;
    Paint();
    tktest::SaveWindowShot(m_owner.m_hWnd, "toolbox-flat", "toolbox");
    tkAfxData.bFlatLook = FALSE;
    Paint();
    tktest::SaveWindowShot(m_owner.m_hWnd, "toolbox-3d", "toolbox");
    tkAfxData.bFlatLook = TRUE;
    // back in folder 1, its own choice
    m_box.SetSelFolder(1);
    EXPECT_EQ(0, m_box.m_nSelItem);
}

TEST_F(ToolBoxTest, NoSelectionBoxWhileTheFoldersSlide)
{
    // a folder change slides with the toolbox counting itself as sliding, and only then
    m_box.SetAnimationDelay(0);
    m_box.SetSelFolder(1);
    m_box.SetSelFolder(0);
    m_box.SetAnimationDelay(-1);
    // One entry for each of the two folder changes, both noted with the flag set. The next check
    // wants it cleared again afterwards.
    EXPECT_EQ((std::vector<BOOL>{TRUE, TRUE}), m_box.m_animating);
    EXPECT_FALSE(m_box.m_bAnimating);

    ClickItem(1);
    CRect row;
    m_box.GetIconRect(0, 1, row);
    CRect inside;
    m_box.GetInsideRect(inside);
    // The flag is set by hand and the item drawn directly, so both states are compared on the same
    // selected row without depending on the timing of a slide.
    for (BOOL bAnimating : {FALSE, TRUE}) {
        CClientDC dc(&m_box);
        // Wipes what is already on screen. Otherwise the box drawn in the FALSE pass would still
        // be counted in the TRUE pass.
        dc.FillSolidRect(inside, tkAfxData.clr3DFace);
        m_box.m_bAnimating = bAnimating;
        CRect rcItem = row;
        m_box.DrawItem(&dc, 0, rcItem, 1, FALSE);
        // Cleared before the check, so later painting and TearDown do not meet a toolbox that
        // believes it is sliding.
        m_box.m_bAnimating = FALSE;
        EXPECT_EQ(!bAnimating, LightPixels(row) > 20) << bAnimating;
    }
}

TEST_F(ToolBoxTest, ARightClickShowsNoMenuAndSendsNothing)
{
    CRect row;
    m_box.GetIconRect(0, 1, row);
    CPoint pt = row.CenterPoint();
    m_owner.m_codes.clear();
    m_box.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    m_box.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    tktest::RunToIdle();
    // The owner answers OBN_CONTEXTMENU with 0, so a missing menu alone would prove little. The
    // empty list shows that the toolbox did not even ask.
    EXPECT_TRUE(m_owner.m_codes.empty());
    HWND hMenu = ::FindWindowA("#32768", NULL);
    EXPECT_TRUE(hMenu == NULL || !::IsWindowVisible(hMenu));
}
