// The chevron's popup: its place for each docking, the width of its rows, what it shows for
// hidden separators and a customizable bar, and on a narrow frame with real clicks: a hidden
// button chosen in it reaches the owner and closes it, a second press opens nothing, losing the
// activation closes it; the floating toolbar's expand button opens the same popup.
#include <gtest/gtest.h>

#include <afxext.h>
#include <afxres.h>

#include "CDemoFrame.h"
#include "CTkButtonDesc.h"
#include "CTkExpButton.h"
#include "CTkExpMenuWnd.h"
#include "CTkGlobalData.h"
#include "CTkMiniDockFrameWnd.h"
#include "TestKit.h"
#include "ToolkitTestResource.h"

#include <functional>
#include <set>
#include <string>

namespace {

TEST(ChevronPopup, PlaceForEachDocking)
{
    struct Case {
        const char* pszName;
        DWORD dwSide;
        CPoint pt;
        CRect rcExcludeAfter;
    } cases[] = {
        {"floating or in a rebar", 0, CPoint(414, 127), CRect(500, 100, 514, 128)},
        {"top", CBRS_ALIGN_TOP, CPoint(413, 125), CRect(500, 100, 513, 126)},
        {"bottom", CBRS_ALIGN_BOTTOM, CPoint(413, 41), CRect(500, 100, 513, 126)},
        {"right", CBRS_ALIGN_RIGHT, CPoint(401, 66), CRect(500, 100, 513, 126)},
        {"left", CBRS_ALIGN_LEFT, CPoint(512, 66), CRect(500, 100, 513, 126)},
    };
    for (const Case& c : cases) {
        CRect rc(500, 100, 513, 126);
        EXPECT_EQ(c.pt, CTkExpMenuWnd::CalcPosition(c.dwSide, rc, 100, 60)) << c.pszName;
        EXPECT_EQ(c.rcExcludeAfter, rc) << c.pszName;
    }
    EXPECT_EQ(144, CTkExpMenuWnd::CalcWidthLimit(24));
    EXPECT_EQ(250, CTkExpMenuWnd::CalcWidthLimit(48));
}

void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

bool WaitFor(std::function<bool()> f, DWORD dwMs = 20000)
{
    DWORD dwStart = ::GetTickCount();
    while (!f()) {
        if (::GetTickCount() - dwStart > dwMs)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        Pump();
    }
    return true;
}

void Click(CPoint pt)
{
    int cxScreen = ::GetSystemMetrics(SM_CXSCREEN), cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input[3] = {};
    for (INPUT& in : input) {
        in.type = INPUT_MOUSE;
        in.mi.dx = pt.x * 65535 / (cxScreen - 1);
        in.mi.dy = pt.y * 65535 / (cyScreen - 1);
    }
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(3, input, sizeof(INPUT));
}

std::string ShootScreen(const CRect& rc, const char* pszName)
{
    HDC hdc = ::GetDC(NULL);
    std::string strPath = oxtest::SaveShot(hdc, rc.left, rc.top, rc.Width(), rc.Height(), "chevron", pszName);
    ::ReleaseDC(NULL, hdc);
    return strPath;
}

class ChevronFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_pFrame = new CDemoFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Termine", WS_OVERLAPPEDWINDOW, CRect(20, 20, 260, 300)));
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->SetForegroundWindow();
        m_pFrame->RecalcLayout();
        ASSERT_TRUE(WaitFor([&] { return Bar().HasHiddenButtons() && Chevron() != NULL && Chevron()->IsWindowVisible(); }));
        m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        m_pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
    }
    void TearDown() override
    {
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        Pump();
    }
    CTkToolBar& Bar() { return m_pFrame->m_wndToolBar; }
    CTkExpButton* Chevron() { return Bar().m_pExpButton; }
    CTkExpMenuWnd* Popup() { return (CTkExpMenuWnd*)Chevron()->m_pPopup; }
    CPoint ChevronPoint()
    {
        CRect rc;
        Chevron()->GetWindowRect(&rc);
        return rc.CenterPoint();
    }

    CDemoFrame* m_pFrame = NULL;
};

TEST_F(ChevronFrameTest, HiddenButtonChosenInThePopupReachesTheOwner)
{
    EXPECT_TRUE(Chevron()->IsWindowEnabled());
    Click(ChevronPoint());
    ASSERT_TRUE(WaitFor([&] { return Popup() != NULL && Popup()->IsWindowVisible(); }));
    CTkExpMenuWnd* pPopup = Popup();
    HWND hPopup = pPopup->m_hWnd;
    // the hidden buttons (no plain separators) and no "Anpassen..." for a bar that is not customizable
    int nHidden = 0;
    for (int i = 0; i < Bar().GetButtonCount(); i++) {
        int nWidth = 0;
        if (Bar().m_mapHiddenForRoom.Lookup(i, nWidth) && Bar().GetItemID(i) != 0)
            nHidden++;
    }
    int nCopied = 0;
    for (int i = 0; i < pPopup->m_wndHidden.GetButtonCount(); i++)
        nCopied += pPopup->m_wndHidden.GetItemID(i) != 0 ? 1 : 0;
    EXPECT_EQ(nHidden, nCopied);
    EXPECT_EQ((HWND)NULL, pPopup->m_wndCustomize.m_hWnd);
    // the owner's caption stays active while the popup has the activation
    EXPECT_TRUE(m_pFrame->SendMessage(WM_NCACTIVATE, FALSE, 0) != 0);
    // a second press opens nothing
    EXPECT_FALSE(Chevron()->OpenPopup());
    EXPECT_EQ(pPopup, Popup());
    CRect rcFrame;
    m_pFrame->GetWindowRect(&rcFrame);
    CRect rcPopup;
    ::GetWindowRect(hPopup, &rcPopup);
    rcFrame.UnionRect(&rcFrame, &rcPopup);
    EXPECT_FALSE(ShootScreen(rcFrame, "demo-narrow-open").empty());

    // "Aufgaben" in the popup: the command reaches the frame, the popup goes
    int nIndex = pPopup->m_wndHidden.CommandToIndex(ID_VIEW_TASKS);
    ASSERT_GE(nIndex, 0);
    CRect rcButton;
    pPopup->m_wndHidden.GetItemRect(nIndex, &rcButton);
    pPopup->m_wndHidden.ClientToScreen(&rcButton);
    m_pFrame->m_nLastCommand = 0;
    Click(rcButton.CenterPoint());
    EXPECT_TRUE(WaitFor([&] { return m_pFrame->m_nLastCommand == ID_VIEW_TASKS; }));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hPopup); }));
    EXPECT_EQ(NULL, Chevron()->m_pPopup);

    // the application losing the activation closes it
    Click(ChevronPoint());
    ASSERT_TRUE(WaitFor([&] { return Popup() != NULL && Popup()->IsWindowVisible(); }));
    hPopup = Popup()->m_hWnd;
    ::SendMessageA(hPopup, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hPopup); }));
    EXPECT_EQ(NULL, Chevron()->m_pPopup);
}

// Refuses the creation of the popup's bars (a toolbar window whose parent is a popup window).
static HHOOK g_hRefuseHook = NULL;
static LRESULT CALLBACK RefusePopupBars(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND) {
        const CBT_CREATEWNDA* pCreate = (const CBT_CREATEWNDA*)lParam;
        const LPCSTR lpszClass = pCreate->lpcs->lpszClass;
        const bool bNamed = !IS_INTRESOURCE(lpszClass) && lstrcmpiA(lpszClass, TOOLBARCLASSNAMEA) == 0;
        const HWND hParent = pCreate->lpcs->hwndParent;
        if (bNamed && hParent != NULL && (::GetWindowLongPtrA(hParent, GWL_STYLE) & WS_POPUP))
            return 1;
    }
    return ::CallNextHookEx(g_hRefuseHook, nCode, wParam, lParam);
}

// A popup whose window cannot be made is deleted once (its end deleted it, and the chevron again):
// the chevron opens nothing, keeps no popup, and opens one again afterwards.
TEST_F(ChevronFrameTest, APopupThatCannotBeMadeIsDeletedOnce)
{
    const int nLiving = CTkExpMenuWnd::s_nLiving;
    g_hRefuseHook = ::SetWindowsHookExA(WH_CBT, RefusePopupBars, NULL, ::GetCurrentThreadId());
    ASSERT_NE((HHOOK)NULL, g_hRefuseHook);
    const BOOL bOpened = Chevron()->OpenPopup();
    ::UnhookWindowsHookEx(g_hRefuseHook);
    g_hRefuseHook = NULL;
    EXPECT_FALSE(bOpened);
    EXPECT_EQ(NULL, Chevron()->m_pPopup);
    EXPECT_EQ(nLiving, CTkExpMenuWnd::s_nLiving);
    Pump();
    EXPECT_TRUE(Chevron()->OpenPopup());
    ASSERT_TRUE(WaitFor([&] { return Popup() != NULL && Popup()->IsWindowVisible(); }));
    EXPECT_EQ(nLiving + 1, CTkExpMenuWnd::s_nLiving);
    const HWND hPopup = Popup()->m_hWnd;
    ::SendMessageA(hPopup, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hPopup); }));
    EXPECT_EQ(nLiving, CTkExpMenuWnd::s_nLiving);
}

TEST_F(ChevronFrameTest, RowsOfTheLimitAndOnlySeparatorsHidden)
{
    CTkToolBar& bar = Bar();
    // every button hidden with 23 pixels, one of 200: rows end at 144, but never below 200
    CTkHiddenButtonsToolbar target;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    auto copyWith = [&](int nWideIndex) {
        bar.m_mapHiddenForRoom.RemoveAll();
        for (int i = 0; i < bar.GetButtonCount(); i++)
            bar.m_mapHiddenForRoom.SetAt(i, i == nWideIndex ? 200 : 23);
        if (target.m_hWnd != NULL)
            target.DestroyWindow();
        target.CreateEx(&host, TBSTYLE_FLAT, 0x50002035, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR);
        bar.CopyHiddenButtonsTo(&target, 144);
        std::vector<int> rows(1, 0);
        for (int i = 0; i < target.GetButtonCount(); i++) {
            TBBUTTON b;
            target.DefWindowProc(TB_GETBUTTON, (WPARAM)i, (LPARAM)&b);
            if ((b.fsStyle & TBSTYLE_SEP) && (b.fsState & TBSTATE_WRAP))
                rows.push_back(0);
            else if (!(b.fsStyle & TBSTYLE_SEP))
                rows.back()++;
        }
        return rows;
    };
    int nCommands = 0;
    for (int i = 0; i < bar.GetButtonCount(); i++)
        nCommands += bar.GetItemID(i) != 0 ? 1 : 0;
    std::vector<int> rows = copyWith(-1);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_LE(rows[0], 6); // 6 x 23 = 138 fit into 144, a seventh does not
    int nTotal = 0;
    for (int n : rows)
        nTotal += n;
    EXPECT_EQ(nCommands, nTotal);
    int nWide = bar.CommandToIndex(ID_VIEW_TASKS);
    rows = copyWith(nWide);
    EXPECT_LE(rows.size(), 3u); // rows of up to 200 pixels
    nTotal = 0;
    for (int n : rows)
        nTotal += n;
    EXPECT_EQ(nCommands, nTotal);
    target.DestroyWindow();
    host.DestroyWindow();

    // only separators hidden: an empty hidden-buttons bar; a customizable bar still offers
    // "Anpassen..."
    bar.m_mapHiddenForRoom.RemoveAll();
    for (int i = 0; i < bar.GetButtonCount(); i++) {
        if (bar.GetItemID(i) == 0)
            bar.m_mapHiddenForRoom.SetAt(i, 8);
    }
    ASSERT_GT(bar.m_mapHiddenForRoom.GetCount(), 0);
    bar.m_bCustomizable = 1;
    ASSERT_TRUE(Chevron()->OpenPopup());
    CTkExpMenuWnd* pPopup = Popup();
    EXPECT_EQ(0, pPopup->m_wndHidden.GetButtonCount());
    ASSERT_NE((HWND)NULL, pPopup->m_wndCustomize.m_hWnd);
    ASSERT_EQ(1, pPopup->m_wndCustomize.GetButtonCount());
    EXPECT_EQ((UINT)TK_ID_CUSTOMIZE, pPopup->m_wndCustomize.GetItemID(0));
    EXPECT_STREQ("Anpassen...", pPopup->m_wndCustomize.GetButtonText(0));
    pPopup->DestroyWindow();
    Pump();
    EXPECT_EQ(NULL, Chevron()->m_pPopup);
    bar.m_bCustomizable = 0;
}

// A combo box over a hidden separator moves into the popup, keeps it open when used, and goes back
// to its toolbar (hidden) when the popup closes.
TEST_F(ChevronFrameTest, ComboOverAHiddenSeparatorMovesInAndBack)
{
    CTkToolBar& bar = Bar();
    const UINT nComboID = 1003;
    int nLast = bar.GetButtonCount() - 1;
    bar.SetButtonInfo(nLast, nComboID, TBSTYLE_SEP, 100);
    bar.RebuildButtonList();
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 100, 200), &bar, nComboID));
    combo.AddString("Alle Termine");
    combo.AddString("Heute");
    bar.AttachControl(&combo, FALSE);
    m_pFrame->RecalcLayout();
    ASSERT_TRUE(WaitFor([&] {
        int nWidth = 0;
        return bar.m_mapHiddenForRoom.Lookup(bar.CommandToIndex(nComboID), nWidth) != FALSE;
    }));
    Pump();
    ASSERT_TRUE(Chevron()->OpenPopup());
    CTkExpMenuWnd* pPopup = Popup();
    HWND hPopup = pPopup->m_hWnd;
    EXPECT_EQ(pPopup->m_wndHidden.m_hWnd, ::GetParent(combo.m_hWnd));
    EXPECT_TRUE(combo.IsWindowVisible());
    // chosen in the popup: the popup stays
    combo.SetCurSel(1);
    pPopup->m_wndHidden.SendMessage(WM_COMMAND, MAKEWPARAM(nComboID, CBN_SELENDOK), (LPARAM)combo.m_hWnd);
    Pump();
    EXPECT_TRUE(::IsWindow(hPopup));
    EXPECT_EQ(pPopup, Popup());
    // a button chosen closes it; the combo is back on its toolbar, hidden with its separator
    pPopup->DestroyWindow();
    Pump();
    EXPECT_FALSE(::IsWindow(hPopup));
    EXPECT_EQ(bar.m_hWnd, ::GetParent(combo.m_hWnd));
    EXPECT_FALSE(combo.IsWindowVisible());
    EXPECT_EQ(1, combo.GetCurSel());
    combo.DestroyWindow();
}

TEST_F(ChevronFrameTest, FloatingToolbarsExpandButtonOpensThePopup)
{
    CTkToolBar& bar = Bar();
    bar.m_bCustomizable = 1;
    m_pFrame->SetWindowPos(NULL, 20, 20, 900, 600, SWP_NOZORDER);
    m_pFrame->FloatControlBar(&bar, CPoint(300, 300), CBRS_ALIGN_TOP);
    Pump();
    CTkMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CTkMiniDockFrameWnd, bar.GetParentFrame());
    ASSERT_NE(nullptr, pMini);
    ASSERT_TRUE(WaitFor([&] { return pMini->m_listButtons.GetCount() == 2; }));
    // the expand button: left of the close button, at the caption's right end
    TK_CAPTIONBUTTON* pExpand = NULL;
    for (POSITION pos = pMini->m_listButtons.GetHeadPosition(); pos != NULL;) {
        TK_CAPTIONBUTTON* p = (TK_CAPTIONBUTTON*)pMini->m_listButtons.GetNext(pos);
        if (p->nType == 1)
            pExpand = p;
    }
    ASSERT_NE(nullptr, pExpand);
    CRect rcButton = pMini->GetButtonRect(pExpand);
    Click(rcButton.CenterPoint());
    ASSERT_TRUE(WaitFor([&] { return pMini->m_pOpenPopup != NULL && pMini->m_pOpenPopup->IsWindowVisible(); }));
    CTkExpMenuWnd* pPopup = (CTkExpMenuWnd*)pMini->m_pOpenPopup;
    ASSERT_NE((HWND)NULL, pPopup->m_wndCustomize.m_hWnd);
    CRect rcShot, rcPopup;
    pMini->GetWindowRect(&rcShot);
    pPopup->GetWindowRect(&rcPopup);
    rcShot.UnionRect(&rcShot, &rcPopup);
    rcShot.InflateRect(10, 10);
    EXPECT_FALSE(ShootScreen(rcShot, "floating-expand-open").empty());
    HWND hPopup = pPopup->m_hWnd;
    pPopup->DestroyWindow();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hPopup) && pMini->m_pOpenPopup == NULL; }));
    bar.m_bCustomizable = 0;
}

// A toolbar that shows texts (buttons of text only, as menu buttons dropped from the commands page
// are) hands its hidden picture buttons to the popup with their pictures, and the popup is as
// tall as its rows: every button lies inside it, every enabled picture button shows its picture.
TEST_F(ChevronFrameTest, TextButtonsInThePopupKeepPicturesAndRows)
{
    CTkToolBar& bar = Bar();
    for (const char* pszText : {"Reorganisieren", "Reindex"}) {
        CTkButtonDesc desc;
        desc.m_nCmdID = strcmp(pszText, "Reindex") == 0 ? ID_REPAIR_REINDEX : ID_REPAIR_REORGANIZE;
        desc.m_strText = pszText;
        bar.InsertButtonDesc(&desc, 0);
    }
    ASSERT_TRUE(bar.GetStyle() & TBSTYLE_LIST);
    m_pFrame->SetWindowPos(NULL, 0, 0, 200, 300, SWP_NOMOVE | SWP_NOZORDER);
    m_pFrame->RecalcLayout();
    ASSERT_TRUE(WaitFor([&] {
        int nWidth = 0;
        return bar.m_mapHiddenForRoom.Lookup(bar.CommandToIndex(ID_VIEW_TASKS), nWidth) != FALSE && Chevron() != NULL &&
               Chevron()->IsWindowVisible();
    }));
    m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    Pump();
    Click(ChevronPoint());
    ASSERT_TRUE(WaitFor([&] { return Popup() != NULL && Popup()->IsWindowVisible(); }));
    CTkExpMenuWnd* pPopup = Popup();
    pPopup->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    Pump();
        CTkToolBar& hidden = pPopup->m_wndHidden;
    CRect rcClient;
    pPopup->GetClientRect(&rcClient);
    pPopup->ClientToScreen(&rcClient);
    CRect rcHidden;
    hidden.GetWindowRect(&rcHidden);
    CRect rcShot, rcPopup;
    m_pFrame->GetWindowRect(&rcShot);
    pPopup->GetWindowRect(&rcPopup);
    rcShot.UnionRect(&rcShot, &rcPopup);
    EXPECT_FALSE(ShootScreen(rcShot, "demo-text-buttons-open").empty());
    HDC hdc = ::GetDC(NULL);
    int nPictures = 0;
    for (int i = 0; i < hidden.GetButtonCount(); i++) {
        TBBUTTON button = {};
        hidden.DefWindowProc(TB_GETBUTTON, (WPARAM)i, (LPARAM)&button);
        if ((button.fsStyle & TBSTYLE_SEP) || (button.fsState & TBSTATE_HIDDEN))
            continue;
        CRect rcButton;
        hidden.GetItemRect(i, &rcButton);
        hidden.ClientToScreen(&rcButton);
        CRect rcInside;
        EXPECT_TRUE(rcInside.IntersectRect(&rcButton, &rcHidden) && rcInside == rcButton)
            << "button " << button.idCommand << " lies inside its toolbar";
        EXPECT_TRUE(rcInside.IntersectRect(&rcButton, &rcClient) && rcInside == rcButton)
            << "button " << button.idCommand << " lies inside the popup";
        if (button.iBitmap < 0 || !(button.fsState & TBSTATE_ENABLED))
            continue;
        // the picture: pixels unlike the button's own fill inside its frame
        COLORREF clrFill = ::GetPixel(hdc, rcButton.left + 2, rcButton.top + 2);
        int nPicture = 0;
        for (int y = rcButton.top + 3; y < rcButton.bottom - 3; y++)
            for (int x = rcButton.left + 3; x < std::min<LONG>(rcButton.right - 3, rcButton.left + 21); x++)
                nPicture += ::GetPixel(hdc, x, y) != clrFill ? 1 : 0;
        EXPECT_GE(nPicture, 12) << "button " << button.idCommand << " shows its picture";
        nPictures++;
    }
    ::ReleaseDC(NULL, hdc);
    EXPECT_GT(nPictures, 0);
    EXPECT_NE(-1, hidden.CommandToIndex(ID_VIEW_TASKS));
    HWND hPopup = pPopup->m_hWnd;
    pPopup->DestroyWindow();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(hPopup); }));
}

} // namespace
