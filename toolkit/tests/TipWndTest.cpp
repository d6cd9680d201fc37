// The tip window: lines and sizes, showing at once or after a delay and hiding by its timer, a
// click that closes it and reaches the button beneath, no second showing for the rectangle a
// click closed, and its look with a shadow.
#include <gtest/gtest.h>

#include "CTkGlobalData.h"
#include "CTkTipWnd.h"
#include "TestKit.h"
#include "ToolkitTestSupport.h"

#include <algorithm>

namespace {

const UINT kButtonID = 400;

// Counts the button's BN_CLICKED, so a test can tell whether a press and its release arrived as
// one whole click.
class CTipOwner : public CWnd {
public:
    int m_nClicks = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kButtonID && HIWORD(wParam) == BN_CLICKED)
            m_nClicks++;
        return CWnd::OnCommand(wParam, lParam);
    }
};

class TipWndTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The COLOR_BTNFACE background matters: the shadow test compares screen pixels beside the
        // tip with that colour.
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorA(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                                     "Befehle", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 400, 260, NULL, NULL));
        ASSERT_TRUE(m_button.Create("Schaltfläche", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 150, 160, 190), &m_owner,
                                    kButtonID));
        ASSERT_TRUE(m_tip.CreateTipWnd(&m_owner));
        // Fixed margins and title gap let the tests work out the expected window height from the
        // font heights alone.
        m_tip.m_nMarginX = 4;
        m_tip.m_nMarginY = 3;
        m_tip.m_nTitleGap = 2;
        tktest::RunToIdle();
    }
    void TearDown() override
    {
        // A test may end with the tip still showing, so it is closed first, and the tip window
        // goes before its owner.
        m_tip.HideTipWindow();
        m_tip.DestroyWindow();
        m_owner.DestroyWindow();
    }
    CRect TipRect()
    {
        CRect rect;
        m_tip.GetWindowRect(&rect);
        return rect;
    }

    // Declared first, so the application object is constructed before the window objects and
    // destroyed after them.
    tktest::CTestApp m_app;
    CTipOwner m_owner;
    CButton m_button;
    CTkTipWnd m_tip;
};

// Measures on a screen DC. tmHeight is ascent plus descent without external leading, and the old
// font is selected back so that pFont is not left in the DC.
int FontHeight(CFont* pFont)
{
    CWindowDC dc(NULL);
    CFont* pOld = dc.SelectObject(pFont);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    return tm.tmHeight;
}

} // namespace

TEST_F(TipWndTest, TwoLineFeedsGiveThreeLinesAndTheShadowAddsFive)
{
    // The text holds two line breaks in a row, so it splits into text, an empty line and text.
    m_tip.SetTipText("Neuer Termin", "Legt einen Termin an.\r\n\r\nStrg+Umschalt+T", FALSE);
    EXPECT_EQ(-1, m_tip.m_strText.Find('\r')) << "carriage returns are dropped";
    ASSERT_TRUE(m_tip.ShowTipWindow(CPoint(100, 120), 0, 0, 0, FALSE));
    ASSERT_EQ(3, m_tip.m_lines.GetSize());
    EXPECT_TRUE(m_tip.m_lines[1].IsEmpty());
    int cyLine = FontHeight(&tkAfxData.fontMenu);
    int cyTitle = FontHeight(&tkAfxData.fontMenuBold);
    CRect rect = TipRect();
    EXPECT_EQ(CPoint(100, 120), rect.TopLeft());
    // Title, gap, top and bottom margin, then three lines: with a title height of 16 and a line
    // height of 15 that is 16 + 2 + 6 + 45 = 69.
    EXPECT_EQ(cyTitle + 2 + 2 * 3 + 3 * cyLine, rect.Height()) << "the empty line takes a line's height";
    EXPECT_EQ(m_tip.m_rectBody.Size(), rect.Size()) << "no shadow: the window is the body";
    // A visible tip refuses another showing, so it has to be hidden before the shadow case.
    m_tip.HideTipWindow();
    EXPECT_FALSE(m_tip.IsWindowVisible());

    ASSERT_TRUE(m_tip.ShowTipWindow(CPoint(100, 120), TK_TIP_SHADOW | TK_TIP_INNERFRAME, 0, 0, FALSE));
    EXPECT_EQ(m_tip.m_rectBody.Size() + CSize(5, 5), TipRect().Size()) << "the shadow adds 5 each way";
    tktest::RunToIdle();
    CRect rectShot = TipRect();
    rectShot.InflateRect(20, 20);
    HDC hdc = ::GetDC(NULL);
    oxtest::SaveShot(hdc, rectShot.left, rectShot.top, rectShot.Width(), rectShot.Height(), "customize", "tip-shadow");
    // the shadow is the screen beneath, darkened: in the 5 pixels right of the body some are darker
    // than the owner's face beneath
    CRect body = m_tip.m_rectBody;
    CRect rectTip = TipRect();
    // Starts at white, the largest possible sum (765). A failed GetPixel gives CLR_INVALID, which
    // also sums to 765, so it cannot pass for a dark pixel.
    int nDarkest = 3 * 255;
    for (int dx = 0; dx < 5; dx++) {
        // m_rectBody is relative to the window, hence the added window origin. body.right is
        // exclusive, so dx 0 to 4 covers exactly the five shadow columns, read at half the body's
        // height.
        COLORREF clr = ::GetPixel(hdc, rectTip.left + body.right + dx, rectTip.top + body.bottom / 2);
        nDarkest = std::min(nDarkest, GetRValue(clr) + GetGValue(clr) + GetBValue(clr));
    }
    ::ReleaseDC(NULL, hdc);
    COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_LT(nDarkest, GetRValue(clrFace) + GetGValue(clrFace) + GetBValue(clrFace));

    m_tip.HideTipWindow();
    m_tip.SetTipText("", "", FALSE);
    EXPECT_FALSE(m_tip.ShowTipWindow(CPoint(100, 120), 0, 0, 0, FALSE)) << "nothing to show";
}

TEST_F(TipWndTest, ShownAtOnceRefusedWhileVisibleHiddenByItsTimer)
{
    m_tip.SetTipText("Titel", "Text", FALSE);
    // The third argument is the delay before showing, the fourth the time until the tip hides
    // itself. The 60000 below is only the upper limit of the wait.
    ASSERT_TRUE(m_tip.ShowTipWindow(CPoint(80, 90), 0, 0, 5000, FALSE));
    EXPECT_TRUE(m_tip.IsWindowVisible()) << "delay 0: at once";
    EXPECT_EQ(m_tip.m_hWnd, ::GetCapture()) << "the tip holds the capture";
    EXPECT_FALSE(m_tip.ShowTipWindow(CPoint(10, 10), 0, 0, 5000, FALSE)) << "refused while visible";
    EXPECT_TRUE(oxtest::WaitUntil([&] { return !m_tip.IsWindowVisible(); }, 60000)) << "the hide timer";
    EXPECT_NE(m_tip.m_hWnd, ::GetCapture());

    // with a delay: pending first, then shown by the show timer
    ASSERT_TRUE(m_tip.ShowTipWindow(CPoint(80, 90), 0, 200, 0, FALSE));
    // Checked before WaitUntil pumps messages, since the pending state ends as soon as the show
    // timer fires.
    EXPECT_TRUE(m_tip.m_bShowPending);
    EXPECT_FALSE(m_tip.IsWindowVisible());
    EXPECT_FALSE(m_tip.ShowTipWindow(CPoint(80, 90), 0, 200, 0, FALSE)) << "refused while pending";
    EXPECT_TRUE(oxtest::WaitUntil([&] { return m_tip.IsWindowVisible() != FALSE; }, 30000));
    EXPECT_FALSE(m_tip.m_bShowPending);
}

TEST_F(TipWndTest, AClickClosesTheTipAndReachesTheButtonBelow)
{
    m_tip.SetTipText("Titel", "Zeile", FALSE);
    CRect hot(200, 20, 300, 40); // owner client coordinates, away from the button
    ASSERT_TRUE(m_tip.ShowTipWindowAt(hot, CPoint(0, 0), 0, 0, 0, FALSE, FALSE));
    ASSERT_TRUE(m_tip.IsWindowVisible());
    CPoint ptTip = hot.TopLeft();
    m_owner.ClientToScreen(&ptTip);
    EXPECT_EQ(ptTip, TipRect().TopLeft()) << "at the hot rectangle";

    // the tip holds the capture: a click on the button arrives at the tip first
    CRect rectButton;
    m_button.GetWindowRect(&rectButton);
    CPoint pt = rectButton.CenterPoint();
    // The tip expects its own client coordinates, and the point may lie outside it: the button's
    // centre (90, 170) in the owner is (-110, 150) from the tip's corner at (200, 20). MAKELPARAM
    // keeps the low 16 bits of each, which read back as signed values.
    m_tip.ScreenToClient(&pt);
    m_tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_FALSE(m_tip.IsWindowVisible()) << "the click closes the tip";
    EXPECT_EQ(m_button.m_hWnd, ::GetCapture()) << "the button took the press";
    // The centre relative to the 140 x 40 button is (70, 20). The release must fall inside the
    // button, or it sends no BN_CLICKED.
    CPoint ptButton = rectButton.CenterPoint() - rectButton.TopLeft();
    m_button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptButton.x, ptButton.y));
    tktest::RunToIdle();
    EXPECT_EQ(1, m_owner.m_nClicks) << "BN_CLICKED";

    EXPECT_FALSE(m_tip.ShowTipWindowAt(hot, CPoint(0, 0), 0, 0, 0, FALSE, FALSE)) << "not again for the same rectangle";
    EXPECT_FALSE(m_tip.IsWindowVisible());
    CRect other(200, 60, 300, 80);
    EXPECT_TRUE(m_tip.ShowTipWindowAt(other, CPoint(0, 0), 0, 0, 0, FALSE, FALSE)) << "another rectangle shows";
    m_tip.HideTipWindow();
    // The tip last showed for the other rectangle and was closed by HideTipWindow, not by a click,
    // so hot is no longer the refused one.
    EXPECT_TRUE(m_tip.ShowTipWindowAt(hot, CPoint(0, 0), 0, 0, 0, FALSE, FALSE)) << "and then the first one again";
}

TEST_F(TipWndTest, LeavingTheHotRectangleHides)
{
    m_tip.SetTipText("Titel", "Zeile", FALSE);
    CRect hot(200, 20, 300, 40);
    ASSERT_TRUE(m_tip.ShowTipWindowAt(hot, CPoint(210, 25), 0, 0, 0, FALSE, TRUE));
    // With TRUE as the last argument the tip stands at the given point plus its own offsets, not
    // at the corner of hot as in the click test.
    CPoint ptExpected(210 + m_tip.m_nOffsetX, 25 + m_tip.m_nOffsetY);
    m_owner.ClientToScreen(&ptExpected);
    EXPECT_EQ(ptExpected, TipRect().TopLeft()) << "below the cursor";
    // the hot rectangle still covers hot on the screen: a point inside it keeps the tip
    CPoint ptInside(250, 30);
    // Goes from owner client through screen to tip client coordinates, because the mouse message
    // is sent to the tip and is read relative to it.
    m_owner.ClientToScreen(&ptInside);
    m_tip.ScreenToClient(&ptInside);
    m_tip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptInside.x, ptInside.y));
    EXPECT_TRUE(m_tip.IsWindowVisible());
    // Only y leaves the rectangle: x 250 is still between 200 and 300, while 100 is below the
    // bottom edge at 40.
    CPoint ptOutside(250, 100);
    m_owner.ClientToScreen(&ptOutside);
    m_tip.ScreenToClient(&ptOutside);
    m_tip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptOutside.x, ptOutside.y));
    EXPECT_FALSE(m_tip.IsWindowVisible());
}
