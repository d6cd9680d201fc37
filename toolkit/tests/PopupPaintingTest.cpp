// Popup-menu painting: the hooks on the popup windows of a real toolkit frame and what they pair
// with, the flat border and its joint to the title, the shadows and their geometry, the animation
// frames, and the system's own menu settings that come back even when a program ends inside a
// menu loop.
#include <gtest/gtest.h>

#include <afxext.h>
#include <afxres.h>

#include "CDemoFrame.h"
#include "CTkGlobalData.h"
#include "CTkMenuPopupHook.h"
#include "CTkShadowWnd.h"
#include "CTkShadowWndManager.h"
#include "TestKit.h"
#include "TkColors.h"
#include "TkMenuState.h"
#include "TkPopupPainting.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// ---- pure rules ----------------------------------------------------------------------------------

TEST(ShadowGeometry, RectanglesOfAnOwnerAtDepth4And2)
{
    // Owner (10, 10, 110, 60): at depth 4 the right shadow starts at the owner's right edge 110
    // and 4 below its top, giving (110, 14, 114, 60). The bottom shadow is shifted 4 to the right
    // and ends at 114, so it alone covers the corner and the two do not overlap there.
    struct Case {
        BOOL bHorizontal;
        int nDepth;
        CRect rcExpected;
    } cases[] = {
        {FALSE, 4, CRect(110, 14, 114, 60)}, {TRUE, 4, CRect(14, 60, 114, 64)},
        {FALSE, 2, CRect(110, 12, 112, 60)}, {TRUE, 2, CRect(12, 60, 112, 62)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rcExpected, CTkShadowWnd::ComputeRect(c.bHorizontal, CRect(10, 10, 110, 60), c.nDepth))
            << "horizontal " << c.bHorizontal << " depth " << c.nDepth;
    }
    // An owner without area must not get a visible shadow. IsRectEmpty accepts any rectangle that
    // lacks width or height, so the exact co-ordinates are left open here.
    EXPECT_TRUE(CTkShadowWnd::ComputeRect(TRUE, CRect(0, 0, 0, 0), 4).IsRectEmpty());
    EXPECT_TRUE(CTkShadowWnd::ComputeRect(FALSE, CRect(5, 5, 5, 5), 4).IsRectEmpty());
}

TEST(ShadowGeometry, AdjustAgainstTheShadowOfTheOtherSide)
{
    // The cases sit just on either side of the limits. A bottom shadow changes when the other's
    // right edge passes its left edge: 51 against 50 counts, 50 against 50 does not. The other
    // must also begin above it, 90 against 100. The new left end is 50 + 2 * (47 - 51) - 1 = 41. A
    // right shadow only has its top moved, to 50 + 2 * (47 - 51) = 42, and needs the other to
    // reach beyond its right edge: 300 does, 204 does not.
    struct Case {
        const char* pszName;
        BOOL bHorizontal;
        CRect rcThis, rcOther;
        BOOL bChanged;
        CRect rcAfter;
    } cases[] = {
        // a bottom shadow whose left end meets a right shadow reaching past it above and below
        {"bottom, other ends a pixel short", TRUE, CRect(50, 100, 150, 104), CRect(46, 90, 50, 120), FALSE, CRect()},
        {"bottom extends left", TRUE, CRect(50, 100, 150, 104), CRect(47, 90, 51, 120), TRUE,
         CRect(50 + 2 * (47 - 51) - 1, 100, 150, 104)},
        {"bottom, other not taller", TRUE, CRect(50, 100, 150, 104), CRect(47, 100, 51, 120), FALSE, CRect()},
        // a right shadow whose top meets a bottom shadow running across it
        {"right extends up", FALSE, CRect(200, 50, 204, 150), CRect(100, 47, 300, 51), TRUE,
         CRect(200, 50 + 2 * (47 - 51), 204, 150)},
        {"right, other not across", FALSE, CRect(200, 50, 204, 150), CRect(100, 47, 204, 51), FALSE, CRect()},
        {"right, other elsewhere", FALSE, CRect(200, 50, 204, 150), CRect(100, 60, 300, 64), FALSE, CRect()},
    };
    for (const Case& c : cases) {
        // AdjustRect changes the rectangle in place, so it works on a copy. When it answers FALSE
        // the copy must still equal the input, which the second check covers.
        CRect rc = c.rcThis;
        EXPECT_EQ(c.bChanged, CTkShadowWnd::AdjustRect(c.bHorizontal, rc, c.rcOther)) << c.pszName;
        EXPECT_EQ(c.bChanged ? c.rcAfter : c.rcThis, rc) << c.pszName;
    }
}

TEST(ShadowGeometry, OpacityProfileAndLayeredAlphaBytes)
{
    // right shadow, 4 x 20: columns from the owner's edge 60, 45, 30, 15; the top rows fade in
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(60 - 15 * x, CTkShadowWnd::ProfileValue(FALSE, x, 10, 4, 20)) << x;
    // The first four rows scale the full column value by (row + 1) / 5. Column 0 has 60, so row 0
    // gives 60 * 1 / 5 = 12 and row 3 gives 48; column 3 has 15 and gives 3 to 12. Row 10, checked
    // above, has the full value.
    const int kColumn0[4] = {12, 24, 36, 48}, kColumn3[4] = {3, 6, 9, 12};
    for (int r = 0; r < 4; r++) {
        EXPECT_EQ(kColumn0[r], CTkShadowWnd::ProfileValue(FALSE, 0, r, 4, 20)) << r;
        EXPECT_EQ(kColumn3[r], CTkShadowWnd::ProfileValue(FALSE, 3, r, 4, 20)) << r;
    }
    // bottom shadow, 30 x 4: rows from the owner's edge between the corners, then both ends
    for (int y = 0; y < 4; y++)
        EXPECT_EQ(60 - 15 * y, CTkShadowWnd::ProfileValue(TRUE, 15, y, 30, 4)) << y;
    for (int c = 0; c < 4; c++) {
        for (int y = 0; y < 4; y++) {
            // Both ends fade in over four columns, mirrored: column c from the left must equal
            // column 29 - c. Next to the owner (y = 0) the outermost column has 3 * 1 * 4 = 12 and
            // the fourth 3 * 4 * 4 = 48, against 60 in the middle.
            int nExpected = 3 * (c + 1) * (3 - y + 1);
            EXPECT_EQ(nExpected, CTkShadowWnd::ProfileValue(TRUE, c, y, 30, 4)) << "left end " << c << "," << y;
            EXPECT_EQ(nExpected, CTkShadowWnd::ProfileValue(TRUE, 29 - c, y, 30, 4)) << "right end " << c << "," << y;
        }
    }
    // the layered bitmap: black, alpha in the top byte, bottom-up rows
    std::vector<DWORD> bits(4 * 20);
    // The buffer holds width * height pixels, and row r of the picture lies at index (19 - r) * 4.
    // The fade at the top therefore shows up at the end of the buffer.
    CTkShadowWnd::FillLayeredBits(FALSE, 4, 20, bits.data());
    EXPECT_EQ(0x0C000000u, bits[19 * 4 + 0]); // top-left pixel is the last row in memory
    EXPECT_EQ(0x3C000000u, bits[0 * 4 + 0]);  // bottom row, column next to the owner: 60
    EXPECT_EQ(0x0F000000u, bits[0 * 4 + 3]);
    for (DWORD px : bits)
        EXPECT_EQ(0u, px & 0x00FFFFFF);
    // simulated: the profile subtracted from each channel, clamped at 0
    DWORD px[4] = {0x00FFFFFF, 0x00102030, 0x00000000, 0x00808080};
    // With a height of 1 only the fading row 0 exists, so the columns subtract 12, 9, 6 and 3. In
    // px[1] that makes 0x10 - 9 = 0x07, 0x20 - 9 = 0x17 and 0x30 - 9 = 0x27; in px[2], 0 - 6 has
    // to stay 0 and not wrap round.
    CTkShadowWnd::DarkenBits(FALSE, 4, 1, px);
    EXPECT_EQ(0x00F3F3F3u, px[0]); // row 0, column 0: 12
    EXPECT_EQ(0x00071727u, px[1]); // column 1: 9
    EXPECT_EQ(0x00000000u, px[2]);
    EXPECT_EQ(0x007D7D7Du, px[3]); // column 3: 3
}

TEST(PopupBorder, GapWhereButtonAndPopupTouch)
{
    // In the first case button and popup share (100, 69, 150, 70), one pixel high. Relative to the
    // popup's corner (99, 69) that is (1, 0, 51, 1), and one pixel less at either end leaves (2,
    // 0, 50, 1). The second case does the same along the vertical edge. An overlap thicker than
    // one pixel, or none, yields no gap.
    struct Case {
        const char* pszName;
        CRect rcButton, rcPopup;
        BOOL bGap;
        CRect rcGap; // popup window co-ordinates
    } cases[] = {
        {"one pixel high", CRect(100, 50, 150, 70), CRect(99, 69, 250, 300), TRUE, CRect(2, 0, 50, 1)},
        {"one pixel wide", CRect(300, 10, 320, 30), CRect(319, 0, 400, 200), TRUE, CRect(0, 11, 1, 29)},
        {"larger overlap", CRect(100, 50, 150, 70), CRect(100, 60, 200, 200), FALSE, CRect()},
        {"apart", CRect(100, 50, 150, 70), CRect(100, 71, 200, 200), FALSE, CRect()},
        {"no button", CRect(0, 0, 0, 0), CRect(100, 71, 200, 200), FALSE, CRect()},
    };
    for (const Case& c : cases) {
        RECT rc = {};
        EXPECT_EQ(c.bGap, TkGetPopupBorderGap(&c.rcButton, &c.rcPopup, &rc)) << c.pszName;
        // The rectangle is only compared when a gap is reported; its content after FALSE is not
        // part of what is tested.
        if (c.bGap) {
            EXPECT_EQ(c.rcGap, CRect(rc)) << c.pszName;
        }
    }
    // drawn: the strip takes the colour, its ends and everything else keep theirs
    CClientDC dcScreen(NULL);
    CDC dc;
    CBitmap bmp;
    ASSERT_TRUE(dc.CreateCompatibleDC(&dcScreen));
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dcScreen, 60, 10));
    CBitmap* pOld = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 60, 10, RGB(255, 255, 255));
    // The popup measures 60 x 10 like the bitmap, so bitmap co-ordinates are popup window
    // co-ordinates. The shared strip is (2, 0, 50, 1): x = 2 and x = 49 are the first and last
    // coloured pixels, 1 and 50 the untouched neighbours.
    CRect rcButton(100, 50, 150, 70), rcPopup(99, 69, 159, 79);
    TkDrawPopupBorderGap(&dc, RGB(255, 0, 0), &rcButton, &rcPopup);
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(1, 0));
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(2, 0));
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(49, 0));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(50, 0));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(10, 1));
    // The bitmap is declared after the DC and so destroyed before it. It has to be deselected
    // first, as a GDI bitmap must not be deleted while a DC holds it.
    dc.SelectObject(pOld);
}

TEST(PopupBorder, FlatSubmenuMovesOnceAndEveryPopupIsNarrower)
{
    // With two hooks, the first change moves the popup by 1 to the right and 2 down, from (100,
    // 50) to (101, 52), and clears the flag. With the flag at 0 a later change keeps the position,
    // otherwise the submenu would creep on with each change. At x = 1 nothing moves and the flag
    // stays 1. The width shrinks from 120 to 116 in all four cases, moved or not.
    struct Case {
        const char* pszName;
        int nHooks, x;
        BYTE bFirst;
        int xAfter, yAfter;
        BYTE bFirstAfter;
    } cases[] = {
        {"first popup", 1, 100, 1, 100, 50, 1},
        {"submenu, first change", 2, 100, 1, 101, 52, 0},
        {"submenu, later change", 2, 101, 0, 101, 50, 0},
        {"submenu at the screen's left edge", 2, 1, 1, 1, 50, 1},
    };
    for (const Case& c : cases) {
        WINDOWPOS wp = {};
        wp.x = c.x;
        wp.y = 50;
        wp.cx = 120;
        BYTE bFirst = c.bFirst;
        CTkMenuPopupHook::AdjustFlatPosition(&wp, c.nHooks, bFirst);
        EXPECT_EQ(c.xAfter, wp.x) << c.pszName;
        EXPECT_EQ(c.yAfter, wp.y) << c.pszName;
        EXPECT_EQ(116, wp.cx) << c.pszName;
        EXPECT_EQ(c.bFirstAfter, bFirst) << c.pszName;
    }
    // the width given up follows the frame the window has now
    struct Frame {
        // The new width is the old one minus the present frame plus 2: 120 - 6 + 2 = 116, 120 - 2
        // + 2 = 120, 120 - 0 + 2 = 122. A popup that already has a frame of 2 keeps its width, so
        // repeated changes do not shrink it further.
        int nFrame, cxAfter;
    } frames[] = {{6, 116}, {2, 120}, {0, 122}};
    for (const Frame& f : frames) {
        WINDOWPOS wp = {};
        wp.x = 100;
        wp.cx = 120;
        BYTE bFirst = 1;
        CTkMenuPopupHook::AdjustFlatPosition(&wp, 1, bFirst, f.nFrame);
        EXPECT_EQ(f.cxAfter, wp.cx) << "frame " << f.nFrame;
    }
}

TEST(MenuAnimation, TypeFromTheUsersSettingAndFromChance)
{
    // Type 0 follows the mask: bit 0x2 must be set for any animation, and bit 0x200 beside it
    // turns 3 into 4. Alone, 0x200 gives 0, as does a missing mask, whatever value is passed with
    // it. Type 1 picks by the random number modulo 3, as 4 minus the remainder: 7 leaves 1 and
    // gives 3. Types 2 to 4 come back as they are, even where a mask is present.
    struct Case {
        int nType;
        BOOL bHasMask;
        DWORD dwMask;
        int nRandom;
        int nExpected;
    } cases[] = {
        {0, TRUE, 0x80020232, 0, 4}, {0, TRUE, 0x2, 0, 3},   {0, TRUE, 0x200, 0, 0}, {0, TRUE, 0x80000030, 0, 0},
        {0, FALSE, 0x202, 0, 0},     {1, FALSE, 0, 0, 4},    {1, FALSE, 0, 1, 3},    {1, FALSE, 0, 2, 2},
        {1, FALSE, 0, 7, 3},         {2, TRUE, 0x202, 0, 2}, {3, FALSE, 0, 0, 3},    {4, FALSE, 0, 0, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.nExpected, TkResolveMenuAnimation(c.nType, c.bHasMask, c.dwMask, c.nRandom))
            << "type " << c.nType << " mask " << std::hex << c.dwMask << " random " << std::dec << c.nRandom;
    }
}

// ---- the animation frames, recorded --------------------------------------------------------------

struct Recording {
    std::vector<COLORREF> topLeft;  // pixel (0, 0) of the target after each frame
    std::vector<int> whitePixels;   // pixels of the image shown
    std::vector<int> whiteRowsTop;  // rows of the target from the top that show image rows
};

// Callback for TkAnimateMenuWindowEx; the context pointer has to be a Recording. It relies on the
// setup in Animate: a white 10 x 10 image over a black target, so a pixel that is not black shows
// the image. Rows are judged by column 5 alone, near the middle, which the unfolding rectangle
// also reaches early.
void RecordFrame(void* pContext, int, CDC* pDestDC)
{
    Recording* pRec = (Recording*)pContext;
    pRec->topLeft.push_back(pDestDC->GetPixel(0, 0));
    int nWhite = 0, nRows = 0;
    for (int y = 0; y < 10; y++) {
        bool bRowShown = pDestDC->GetPixel(5, y) != RGB(0, 0, 0);
        if (bRowShown)
            nRows++;
        for (int x = 0; x < 10; x++)
            nWhite += pDestDC->GetPixel(x, y) != RGB(0, 0, 0) ? 1 : 0;
    }
    pRec->whitePixels.push_back(nWhite);
    pRec->whiteRowsTop.push_back(nRows);
}

// Runs one animation of the given type between two memory DCs and returns what RecordFrame saw. No
// window is needed, and a type without animation leaves the recording empty.
Recording Animate(int nType)
{
    CClientDC dcScreen(NULL);
    CDC dcImage, dcDest;
    CBitmap bmpImage, bmpDest;
    dcImage.CreateCompatibleDC(&dcScreen);
    dcDest.CreateCompatibleDC(&dcScreen);
    bmpImage.CreateCompatibleBitmap(&dcScreen, 10, 10);
    bmpDest.CreateCompatibleBitmap(&dcScreen, 10, 10);
    CBitmap* pOldImage = dcImage.SelectObject(&bmpImage);
    CBitmap* pOldDest = dcDest.SelectObject(&bmpDest);
    dcImage.FillSolidRect(0, 0, 10, 10, RGB(255, 255, 255));
    dcDest.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 0));
    Recording rec;
    TkAnimateMenuWindowEx(0, 0, 10, 10, &dcDest, &dcImage, nType, 5, 0, RecordFrame, &rec);
    // Both bitmaps go out of scope before the DCs they are selected into, so the old ones must be
    // put back here.
    dcImage.SelectObject(pOldImage);
    dcDest.SelectObject(pOldDest);
    return rec;
}

TEST(MenuAnimation, FadeUnfoldAndSlideFrames)
{
    Recording fade = Animate(4);
    ASSERT_EQ(4u, fade.topLeft.size()); // the fifth, complete image is the caller's
    const int kAlpha[4] = {51, 102, 153, 204};
    for (int i = 0; i < 4; i++) {
        // For alpha 51 this is 255 * 51 = 13005, shifted right by 8 to 50; the last blend, 204,
        // gives 203. The exact comparison needs a screen with 8 bits per channel, because the
        // memory bitmaps take their format from it.
        int v = (255 * kAlpha[i]) >> 8; // white over black
        EXPECT_EQ(RGB(v, v, v), fade.topLeft[i]) << "blend " << kAlpha[i];
    }
    Recording unfold = Animate(2);
    // The visible square grows by 2 pixels a side per frame: 2 * 2 = 4, 4 * 4 = 16, up to 10 * 10
    // = 100. Unlike the fade, this type does show the complete image as its fifth frame.
    EXPECT_EQ((std::vector<int>{4, 16, 36, 64, 100}), unfold.whitePixels);
    Recording slide = Animate(3);
    // For a height of 10 the step is 10 / 5 + 1 = 3 rows. The first frame still shows nothing, and
    // the last recorded one stops at 9 of 10 rows.
    EXPECT_EQ((std::vector<int>{0, 3, 6, 9}), slide.whiteRowsTop); // steps of h / 5 + 1 rows
    EXPECT_TRUE(Animate(0).topLeft.empty());
    EXPECT_TRUE(Animate(7).topLeft.empty());
}

// ---- hooks on a real frame -----------------------------------------------------------------------

void Pump(CFrameWnd* pFrame)
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (pFrame != NULL && pFrame->m_hWnd != NULL && pFrame->PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// SendInput feeds the system's input stream, so the keys reach whatever window is in the
// foreground. It does not wait for them to be handled: a step that sends keys must return and
// leave the result to the next step's condition.
void SendKey(WORD vk)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

using tktest::PopupWindows;

// Copies the hook pointers in list order, so callers can walk them without holding a position in
// the live list. The pointers are for immediate use: the hooks go away when their popups close.
std::vector<CTkMenuPopupHook*> PopupHooks()
{
    std::vector<CTkMenuPopupHook*> hooks;
    POSITION pos = tkMenuState.listPopupHooks.GetHeadPosition();
    while (pos != NULL)
        hooks.push_back(tkMenuState.listPopupHooks.GetNext(pos));
    return hooks;
}

// Answers NULL for a window without a hook. Step conditions test for that, because a popup can be
// visible before its hook is attached to it.
CTkMenuPopupHook* HookOf(HWND hWnd)
{
    for (CTkMenuPopupHook* p : PopupHooks()) {
        if (p->m_hWnd == hWnd)
            return p;
    }
    return NULL;
}

// Steps run from a thread timer, so that they go on inside menu loops: each waits for its
// condition, then acts.
struct ScriptStep {
    // Returned by RunScript when this step never became ready, so that a failure names the place
    // where the menu got stuck.
    const char* pszName;
    // Asked again on each tick until it answers true, so it must not change anything. Both
    // functions usually capture the test's locals by reference, which must outlive the RunScript
    // call.
    std::function<bool()> ready;
    std::function<void()> act;
};
struct Script {
    std::vector<ScriptStep> steps;
    size_t nNext = 0;
    // Ticks spent waiting for the current step; the count starts again when a step becomes ready,
    // so the limit applies per step and not to the whole script.
    int nTicks = 0;
    bool bTimedOut = false;
};
// A timer procedure has no context parameter, so the running script is passed through this
// pointer. It allows one script at a time and is set only for the duration of RunScript.
Script* g_pScript = NULL;

// A timer without a window is delivered through DispatchMessage, which the system's menu loop
// calls too; that is how steps run while TrackPopup has not returned. At most one step acts per
// tick, so the popup can process messages between two steps.
void CALLBACK ScriptTimer(HWND, UINT, UINT_PTR, DWORD)
{
    Script& s = *g_pScript;
    if (s.nNext >= s.steps.size())
        return;
    if (++s.nTicks > 1500) { // 30 s: far beyond any step; ends a stuck popup so that the test fails
        // The step index stays where it is, which lets RunScript name the step. Later ticks come
        // here again and end any menu that is still open.
        s.bTimedOut = true;
        ::EndMenu();
        return;
    }
    if (s.steps[s.nNext].ready()) {
        s.nTicks = 0;
        // The index moves on before the action is called. An action that lets messages through,
        // and with them another tick, is therefore not started twice.
        s.steps[s.nNext++].act();
    }
}

// Starts the script's timer, runs the menu loop, and answers the step that never became ready.
std::string RunScript(Script& script, std::function<void()> loop)
{
    // Must be set before the timer starts, because the procedure uses the pointer without a check.
    g_pScript = &script;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 20, ScriptTimer);
    loop();
    // The menu loop may return before the last step is done. The remaining ticks are then
    // dispatched from here until the script finishes or times out; the wait of at most 100 ms
    // keeps this from spinning.
    while (script.nNext < script.steps.size() && !script.bTimedOut) {
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT);
        Pump(NULL);
    }
    ::KillTimer(NULL, nTimer);
    g_pScript = NULL;
    // An empty string means that all steps ran, which is what the tests compare with.
    return script.nNext < script.steps.size() ? script.steps[script.nNext].pszName : "";
}

class PopupFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The look and shadow settings are global to the toolkit, so the value found here is kept
        // for TearDown.
        m_bShadows = tkAfxData.bMenuShadows;
        // Frame windows in MFC normally delete their object once the window is destroyed, so
        // TearDown calls DestroyWindow and has no delete.
        m_pFrame = new CDemoFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Termine", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768)));
        m_pFrame->ShowWindow(SW_SHOW);
        // SendKey depends on this: the arrow keys go to the foreground window.
        m_pFrame->SetForegroundWindow();
        m_pFrame->RecalcLayout();
        // MFC sends this message from its idle processing, which does not run in a test. Sending
        // it by hand brings the bars' items up to date before a menu is opened.
        m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        Pump(m_pFrame);
    }
    void TearDown() override
    {
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        Pump(NULL);
        // TearDown also runs after a fatal assertion, so a test that stops early does not hand its
        // shadow setting or the 3-D look to the next one.
        tkAfxData.bMenuShadows = m_bShadows;
        tkAfxData.bFlatLook = TRUE;
    }
    CTkMenuBar& Bar() { return m_pFrame->m_menuBar; }
    HMENU FrameMenu() { return Bar().m_hMenu; }

    CDemoFrame* m_pFrame = NULL;
    BOOL m_bShadows = FALSE;
};

TEST_F(PopupFrameTest, EachCoolPopupGetsAHookPairedWithItsOwnMenu)
{
    // GetSubMenu counts from 0, while TrackPopup takes a number one higher: position 2 here is
    // opened by TrackPopup(3) below, and position 3, "Ansicht", by TrackPopup(4).
    HMENU hOutput = ::GetSubMenu(FrameMenu(), 2); // "&Ausgabe"
    HMENU hLists = ::GetSubMenu(hOutput, 0);      // "&Termin-Listen"
    ASSERT_NE((HMENU)NULL, hLists);
    // what the hooks hold inside the loop (they are gone after it)
    struct Pair {
        HWND hWnd;
        HMENU hMenu;
    };
    auto pairs = [] {
        std::vector<Pair> v;
        for (CTkMenuPopupHook* p : PopupHooks())
            v.push_back({p->m_hWnd, p->m_hMenu});
        return v;
    };
    std::vector<Pair> hooksOne, hooksTwo;
    HWND hFirst = NULL;
    Script script;
    script.steps = {
        {"the popup of \"Ausgabe\" shows", [&] { return PopupWindows().size() == 1; },
         [&] {
             hFirst = PopupWindows()[0];
             hooksOne = pairs();
             // Down selects the first item and Right opens its submenu. Both keys are handled
             // after this action has returned, hence the separate step that waits for two popups.
             SendKey(VK_DOWN);
             SendKey(VK_RIGHT);
         }},
        {"its submenu shows", [&] { return PopupWindows().size() == 2; },
         [&] {
             hooksTwo = pairs();
             ::EndMenu();
         }},
    };
    std::string strStuck = RunScript(script, [&] { Bar().TrackPopup(3); });
    EXPECT_EQ("", strStuck);
    ASSERT_EQ(1u, hooksOne.size());
    EXPECT_EQ(hFirst, hooksOne[0].hWnd);
    EXPECT_EQ(hOutput, hooksOne[0].hMenu);
    ASSERT_EQ(2u, hooksTwo.size());
    // The list runs from the outer popup to the inner one. Each hook must hold the handle of the
    // menu its own window shows; swapped or repeated handles would fail here.
    EXPECT_EQ(hOutput, hooksTwo[0].hMenu);
    EXPECT_EQ(hLists, hooksTwo[1].hMenu);
    EXPECT_NE(hFirst, hooksTwo[1].hWnd);
    Pump(m_pFrame);
    EXPECT_TRUE(PopupHooks().empty());
    // The count is kept apart from the list and must agree with it. No hook may be left waiting
    // for a window and no menu for a hook, or the next popup could be paired with a stale one.
    EXPECT_EQ(0, tkMenuState.nPopupHooks);
    EXPECT_EQ(NULL, tkMenuState.pWaitingHook);
    EXPECT_EQ(NULL, tkMenuState.hPendingMenu);
}

TEST_F(PopupFrameTest, SystemMenuAndForeignOwnerDrawnMenuStayUntouched)
{
    struct Case {
        const char* pszName;
        HMENU hMenu;
    };
    // The item data are small numbers that are no valid addresses. Code that took them for toolkit
    // items and followed them as pointers would fault instead of passing.
    HMENU hForeign = ::CreatePopupMenu();
    ::AppendMenuA(hForeign, MF_OWNERDRAW, 40001, (LPCSTR)(ULONG_PTR)0x1234);
    ::AppendMenuA(hForeign, MF_OWNERDRAW, 40002, (LPCSTR)(ULONG_PTR)0x1235);
    Case cases[] = {{"system menu", ::GetSystemMenu(m_pFrame->m_hWnd, FALSE)}, {"foreign owner-drawn", hForeign}};
    for (const Case& c : cases) {
        // The starting values are the ones that fail the checks below: -1 has the static-edge bit
        // set, and TRUE and 0 hooks are both wrong. A step that never ran can therefore not pass
        // unnoticed.
        LONG_PTR dwExStyle = -1;
        BOOL bToolkitItems = TRUE;
        size_t nHooks = 0;
        Script script;
        script.steps = {{"the popup shows", [&] { return PopupWindows().size() == 1; },
                         [&] {
                             HWND hPopup = PopupWindows()[0];
                             dwExStyle = ::GetWindowLongPtrA(hPopup, GWL_EXSTYLE);
                             CTkMenuPopupHook* pHook = HookOf(hPopup);
                             nHooks = PopupHooks().size();
                             // The popup is hooked all the same; the toolkit tells by the items
                             // whether the menu is its own. That is why one hook is expected below
                             // but no toolkit items and no flat style.
                             bToolkitItems = pHook != NULL && CTkMenuPopupHook::HasToolkitItems(pHook->m_hMenu);
                             ::EndMenu();
                         }}};
        std::string strStuck = RunScript(script, [&] {
            ::TrackPopupMenuEx(c.hMenu, TPM_RETURNCMD, 200, 200, m_pFrame->m_hWnd, NULL);
        });
        EXPECT_EQ("", strStuck) << c.pszName;
        EXPECT_EQ(1u, nHooks) << c.pszName;
        EXPECT_FALSE(bToolkitItems) << c.pszName;
        EXPECT_EQ(0, dwExStyle & WS_EX_STATICEDGE) << c.pszName;
        Pump(m_pFrame);
        EXPECT_TRUE(PopupHooks().empty()) << c.pszName;
    }
    // the foreign items keep their data
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_DATA | MIIM_FTYPE;
    ASSERT_TRUE(::GetMenuItemInfoA(hForeign, 0, TRUE, &mii));
    EXPECT_EQ(0x1234u, mii.dwItemData);
    ::DestroyMenu(hForeign);
}

// "Ans&icht" opened from its title in the flat look: the popup's border in colour 43, and where it
// touches the title, the title's pressed colour 30; the shadows at their places, following a moved
// popup, and back in the pool after it closed.
TEST_F(PopupFrameTest, FlatBorderJointAndShadows)
{
    // The run without shadows checks the border and takes the picture; the run with shadows also
    // moves the popup and checks the geometry.
    for (BOOL bShadows : {FALSE, TRUE}) {
        tkAfxData.bMenuShadows = bShadows;
        CRect rcPopup, rcTitle;
        COLORREF clrCorner = CLR_INVALID, clrJoint = CLR_INVALID, clrLeftBorder = CLR_INVALID;
        std::vector<CRect> shadows, shadowsMoved;
        std::string strShot;
        std::vector<CTkShadowWnd*> shadowObjects;
        // Window rectangles in the order of the manager's list, which the checks below rely on.
        auto activeShadows = [] {
            std::vector<CRect> v;
            POSITION pos = theShadowWndManager.m_listActive.GetHeadPosition();
            while (pos != NULL) {
                CTkShadowWnd* p = theShadowWndManager.m_listActive.GetNext(pos);
                CRect rc;
                ::GetWindowRect(p->m_hWnd, &rc);
                v.push_back(rc);
            }
            return v;
        };
        size_t nShadowsExpected = bShadows ? 4 : 0;
        Script script;
        script.steps = {
            {"the popup of \"Ansicht\" painted",
             [&] {
                 std::vector<HWND> v = PopupWindows();
                 // Reading pixels before the popup has painted would catch whatever was on the
                 // screen, so the step waits for the hook's flag and for the full number of
                 // shadows: two for the popup and two for the title.
                 return v.size() == 1 && HookOf(v[0]) != NULL && HookOf(v[0])->m_bPainted &&
                        theShadowWndManager.m_listActive.GetCount() == (INT_PTR)nShadowsExpected;
             },
             [&] {
                 HWND hPopup = PopupWindows()[0];
                 ::GetWindowRect(hPopup, &rcPopup);
                 // The rectangle the popup was placed around, which here is the title's; it is in
                 // screen co-ordinates like rcPopup, so the two can be subtracted.
                 rcTitle = tkMenuState.listPopupHooks.GetHead()->m_rcExclude;
                 shadows = activeShadows();
                 POSITION posShadow = theShadowWndManager.m_listActive.GetHeadPosition();
                 while (posShadow != NULL)
                     shadowObjects.push_back(theShadowWndManager.m_listActive.GetNext(posShadow));
                 // The border lies outside the client area, so the DC covers the whole window and
                 // counts from its top-left corner.
                 HDC hdc = ::GetWindowDC(hPopup);
                 clrCorner = ::GetPixel(hdc, rcPopup.Width() - 1, rcPopup.Height() - 1);
                 clrLeftBorder = ::GetPixel(hdc, 0, rcPopup.Height() / 2);
                 // the joint: the top border row under the title, away from its ends
                 clrJoint = ::GetPixel(hdc, rcTitle.left - rcPopup.left + rcTitle.Width() / 2, 0);
                 ::ReleaseDC(hPopup, hdc);
                 if (!bShadows) {
                     m_pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                     ::RedrawWindow(hPopup, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
                     HDC hScreen = ::GetDC(NULL);
                     CRect rc;
                     m_pFrame->GetWindowRect(&rc);
                     strShot = oxtest::SaveShot(hScreen, rc.left, rc.top, rc.Width(), rc.Height(), "popup-menus",
                                                "ansicht-flat");
                     ::ReleaseDC(NULL, hScreen);
                 }
                 // Moved last, after the original positions were recorded. The menu code does not
                 // expect the move, so only the hook's own handling can take the shadows along.
                 if (bShadows)
                     ::SetWindowPos(hPopup, NULL, rcPopup.left + 30, rcPopup.top + 20, 0, 0,
                                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
             }},
            {"the shadows followed",
             [&] {
                 if (!bShadows)
                     return true;
                 std::vector<CRect> v = activeShadows();
                 // Waits for the first shadow, the popup's right one, to arrive at the place
                 // computed from the moved rectangle. If it never follows, the script times out
                 // and names this step.
                 return v.size() == 4 && v[0] == CTkShadowWnd::ComputeRect(FALSE, rcPopup + CPoint(30, 20), 4);
             },
             [&] {
                 shadowsMoved = activeShadows();
                 ::EndMenu();
             }},
        };
        std::string strStuck = RunScript(script, [&] { Bar().TrackPopup(4); });
        EXPECT_EQ("", strStuck) << "shadows " << bShadows;
        EXPECT_EQ(TkGetSysColor(43), clrCorner);
        EXPECT_EQ(TkGetSysColor(43), clrLeftBorder);
        EXPECT_EQ(TkGetSysColor(30), clrJoint) << "title " << rcTitle.left << "," << rcTitle.top << ","
                                              << rcTitle.right << "," << rcTitle.bottom << " popup " << rcPopup.left
                                              << "," << rcPopup.top;
        if (!bShadows) {
            EXPECT_FALSE(strShot.empty());
            EXPECT_TRUE(shadows.empty());
            continue;
        }
        // the popup's right and bottom shadows, then the title's, at their computed places
        ASSERT_EQ(4u, shadows.size());
        EXPECT_EQ(CTkShadowWnd::ComputeRect(FALSE, rcPopup, 4), shadows[0]);
        EXPECT_EQ(CTkShadowWnd::ComputeRect(TRUE, rcPopup, 4), shadows[1]);
        EXPECT_EQ(CTkShadowWnd::ComputeRect(FALSE, rcTitle, 4), shadows[2]);
        EXPECT_EQ(CTkShadowWnd::ComputeRect(TRUE, rcTitle, 4), shadows[3]);
        ASSERT_EQ(4u, shadowsMoved.size());
        EXPECT_EQ(CTkShadowWnd::ComputeRect(TRUE, rcPopup + CPoint(30, 20), 4), shadowsMoved[1]);
        EXPECT_EQ(shadows[2], shadowsMoved[2]); // the title's shadows stay with the title
        // Lets the messages left over from closing run before the lists are examined.
        Pump(m_pFrame);
        EXPECT_EQ(0, theShadowWndManager.m_listActive.GetCount());
        // Shadow windows are reused and not destroyed: the same objects must be found in the pool,
        // hidden and without an owner, so that a later popup can take them over.
        for (CTkShadowWnd* p : shadowObjects) {
            EXPECT_NE((POSITION)NULL, theShadowWndManager.m_listPool.Find(p));
            EXPECT_FALSE(::IsWindowVisible(p->m_hWnd));
            EXPECT_EQ(NULL, p->m_hOwner);
        }
    }
}

// Popups are top-level windows of their own and may reach beyond the frame. The picture is
// therefore taken from the screen, over the rectangle that encloses the frame and all popups.
std::string ShootFrameWithPopups(CFrameWnd* pFrame, const char* pszName)
{
    CRect rc;
    pFrame->GetWindowRect(&rc);
    for (HWND h : PopupWindows()) {
        CRect rcPopup;
        ::GetWindowRect(h, &rcPopup);
        rc.UnionRect(&rc, &rcPopup);
    }
    HDC hdc = ::GetDC(NULL);
    std::string strPath = oxtest::SaveShot(hdc, rc.left, rc.top, rc.Width(), rc.Height(), "popup-menus", pszName);
    ::ReleaseDC(NULL, hdc);
    return strPath;
}

// A submenu of "Ausgabe" in the flat look, and "Ansicht" in the 3-D look (system-drawn border,
// shadows where the system offers them), for a person to look at.
TEST_F(PopupFrameTest, SubmenuAndTheThreeDLook)
{
    struct Case {
        const char* pszName;
        BOOL bFlat;
        int nTitle;
        bool bSubmenu;
    } cases[] = {{"ausgabe-submenu", TRUE, 3, true}, {"ansicht-3d", FALSE, 4, false}};
    for (const Case& c : cases) {
        tkAfxData.bFlatLook = c.bFlat;
        // Repaints the frame and its borders at once, so that the picture does not mix the old
        // look with the new one.
        m_pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        size_t nPopups = c.bSubmenu ? 2 : 1;
        std::string strShot;
        LONG_PTR dwExStyle = 0;
        Script script;
        script.steps = {{"the popup shows", [&] { return PopupWindows().size() == 1; },
                         [&] {
                             if (c.bSubmenu) {
                                 SendKey(VK_DOWN);
                                 SendKey(VK_RIGHT);
                             }
                         }},
                        {"all popups painted",
                         [&] {
                             std::vector<HWND> v = PopupWindows();
                             if (v.size() != nPopups)
                                 return false;
                             // With a submenu both windows must have painted, otherwise the
                             // picture could show an empty popup.
                             for (HWND h : v) {
                                 if (HookOf(h) == NULL || !HookOf(h)->m_bPainted)
                                     return false;
                             }
                             return true;
                         },
                         [&] {
                             dwExStyle = ::GetWindowLongPtrA(PopupWindows()[0], GWL_EXSTYLE);
                             strShot = ShootFrameWithPopups(m_pFrame, c.pszName);
                             ::EndMenu();
                         }}};
        std::string strStuck = RunScript(script, [&] { Bar().TrackPopup(c.nTitle); });
        EXPECT_EQ("", strStuck) << c.pszName;
        EXPECT_FALSE(strShot.empty()) << c.pszName;
        // the flat styles only in the flat look
        EXPECT_EQ(c.bFlat ? WS_EX_STATICEDGE : 0, dwExStyle & WS_EX_STATICEDGE) << c.pszName;
        Pump(m_pFrame);
    }
    tkAfxData.bFlatLook = TRUE;
}

// The right end of the text ink in an item's row (screen co-ordinates), -1 without ink.
int TextInkRight(HDC hdc, const CRect& rcItem)
{
    for (int x = rcItem.right - 1; x > rcItem.left; x--) {
        for (int y = rcItem.top + 2; y < rcItem.bottom - 2; y++) {
            if (TkBrightness(::GetPixel(hdc, x, y)) < 100)
                return x;
        }
    }
    return -1;
}

// The shortcut column ends flush: "F5" and "Strg+Umschalt+Z" end at the same place.
TEST_F(PopupFrameTest, ShortcutColumnEndsFlush)
{
    HMENU hView = ::GetSubMenu(FrameMenu(), 3); // "Ans&icht"
    int nRefresh = -1, nToday = -1;
    // GetMenuItemRect wants positions, so they are looked up by command. Items that open a submenu
    // report an ID of -1 and do not match.
    for (int i = 0; i < ::GetMenuItemCount(hView); i++) {
        UINT nID = ::GetMenuItemID(hView, i);
        if (nID == ID_REFRESH)
            nRefresh = i;
        if (nID == ID_GOTO_TODAY)
            nToday = i;
    }
    ASSERT_GE(nRefresh, 0);
    ASSERT_GE(nToday, 0);
    int nRightRefresh = -1, nRightToday = -1;
    Script script;
    script.steps = {{"the popup painted",
                     [&] {
                         std::vector<HWND> v = PopupWindows();
                         return v.size() == 1 && HookOf(v[0]) != NULL && HookOf(v[0])->m_bPainted;
                     },
                     [&] {
                         HWND hPopup = PopupWindows()[0];
                         ::RedrawWindow(hPopup, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
                         // With NULL as the window the system finds the popup that shows this
                         // menu. The rectangles are in screen co-ordinates, which is why the
                         // pixels are read from the screen DC.
                         CRect rcRefresh, rcToday;
                         ::GetMenuItemRect(NULL, hView, nRefresh, &rcRefresh);
                         ::GetMenuItemRect(NULL, hView, nToday, &rcToday);
                         HDC hdc = ::GetDC(NULL);
                         nRightRefresh = TextInkRight(hdc, rcRefresh);
                         nRightToday = TextInkRight(hdc, rcToday);
                         ::ReleaseDC(NULL, hdc);
                         ::EndMenu();
                     }}};
    std::string strStuck = RunScript(script, [&] { Bar().TrackPopup(4); });
    EXPECT_EQ("", strStuck);
    // Rules out -1 for the first item; otherwise two rows without any ink would count as ending
    // flush.
    ASSERT_GT(nRightRefresh, 0);
    // One pixel is allowed because the last characters differ, and glyphs leave different amounts
    // of space on their right.
    EXPECT_NEAR(nRightRefresh, nRightToday, 1);
}

// The system's menu animation and menu shadows are switched off while toolkit popups are open
// and come back when a program ends inside a menu loop; a second process reads them.
TEST(PopupSettings, ComeBackWhenAProgramEndsInsideAMenuLoop)
{
    // These settings belong to the user's whole session, so they are kept and put back at the end.
    // Both are switched on first: otherwise "0 0" in the child and the values read afterwards
    // would prove nothing. The setters take the value itself in the pointer argument, not its
    // address.
    BOOL bAnimation = FALSE, bShadow = FALSE;
    ::SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &bAnimation, 0);
    ::SystemParametersInfoA(SPI_GETDROPSHADOW, 0, &bShadow, 0);
    ::SystemParametersInfoA(SPI_SETMENUANIMATION, 0, (PVOID)TRUE, 0);
    ::SystemParametersInfoA(SPI_SETDROPSHADOW, 0, (PVOID)TRUE, 0);
    oxtest::TempDir dir("tkspi");
    std::string strOut = dir.File("inside.txt");
    // Both paths are quoted because either may contain spaces.
    int nExit = oxtest::RunProcess("\"" + oxtest::ProgramDir() + "\\toolkit_popup_child.exe\" \"" + strOut + "\"");
    EXPECT_EQ(0, nExit);
    // inside the loop the child saw both off
    EXPECT_EQ("0 0", oxtest::ReadFileText(strOut));
    // Read before the user's own values are written back, which would overwrite what the child
    // left behind.
    BOOL bAfterAnimation = FALSE, bAfterShadow = FALSE;
    ::SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &bAfterAnimation, 0);
    ::SystemParametersInfoA(SPI_GETDROPSHADOW, 0, &bAfterShadow, 0);
    ::SystemParametersInfoA(SPI_SETMENUANIMATION, 0, (PVOID)(UINT_PTR)bAnimation, 0);
    ::SystemParametersInfoA(SPI_SETDROPSHADOW, 0, (PVOID)(UINT_PTR)bShadow, 0);
    EXPECT_TRUE(bAfterAnimation);
    EXPECT_TRUE(bAfterShadow);
}

} // namespace
