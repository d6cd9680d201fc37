// Toolbars in customize mode: where a drop inserts and where its mark shows, separators by small
// drags, buttons moved, copied and removed between two bars with real mouse input, the Alt-drag,
// marks painted once per burst; the saved layout restored, reset, kept when the control refuses
// the new buttons, and the icons of restored commands; the bars menu's "Anpassen...".
#include <gtest/gtest.h>

#include <afxext.h>
#include <afxpriv.h>

#include "CTkButtonDesc.h"
#include "CTkCommandCategory.h"
#include "CTkCommandIconMap.h"
#include "CTkCustomizeManager.h"
#include "CTkDockContext.h"
#include "CTkDragContext.h"
#include "CTkDropTarget.h"
#include "CTkFrameWnd.h"
#include "CTkGlobalData.h"
#include "CTkToolBar.h"
#include "CTkToolsManager.h"
#include "CTkToolBarCustomizer.h"
#include "TestKit.h"
#include "TkMessageBox.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const DWORD kToolBarStyle = 0x52402834; // the program's toolbar: CBRS_FLYBY among others
const UINT kBarB = 0xE801;
const UINT kEditID = 0x7A00; // an attached control's placeholder
const UINT kNoIcon = 32999;  // a command without string and icon

// ---- real input from a second thread (the drag loops dispatch no timers) ------------------------

using tktest::SendMouse;

using tktest::HoverUntil;
using tktest::ItemCentre;
using tktest::WaitFor;

HWND CaptureOf(DWORD dwThread)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    return ::GetGUIThreadInfo(dwThread, &info) ? info.hwndCapture : NULL;
}

// Dispatches this thread's messages as a program's message loop does (pretranslation included)
// until the input thread is done and nothing holds the capture.
void PumpUntil(std::atomic<bool>& bDone, HWND hTop)
{
    DWORD dwEnd = ::GetTickCount() + oxtest::Scaled(60000);
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            // (Alt alone would open the window's menu; the key state has it all the same)
            if ((msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP || msg.message == WM_KEYUP) &&
                msg.wParam == VK_MENU)
                continue;
            if (!CWnd::WalkPreTranslateTree(hTop, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        if ((bDone && ::GetCapture() == NULL) || (int)(::GetTickCount() - dwEnd) > 0)
            break;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    tktest::RunToIdle();
}

std::vector<int> Ids(CTkToolBar& bar)
{
    std::vector<int> ids;
    for (int i = 0; i < bar.GetButtonCount(); i++) {
        TBBUTTON button = {};
        bar.DefWindowProc(TB_GETBUTTON, (WPARAM)i, (LPARAM)&button);
        ids.push_back(button.idCommand == 0 && (button.fsStyle & TBSTYLE_SEP) ? 0 : button.idCommand);
    }
    return ids;
}

// A toolbar that logs the presses its control receives and may refuse the next TB_ADDBUTTONS.
class CProbeToolBar : public CTkToolBar {
public:
    int m_nPresses = 0;
    BOOL m_bFailAdd = FALSE;
    BOOL m_bNoUpdates = FALSE;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN)
            m_nPresses++;
        if (message == TB_ADDBUTTONSA && m_bFailAdd) {
            m_bFailAdd = FALSE;
            return FALSE;
        }
        return CTkToolBar::DefWindowProc(message, wParam, lParam);
    }
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override
    {
        if (!m_bNoUpdates)
            CTkToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    }
};

// What the message box hook was shown, and its answer.
struct BoxLog {
    int nAnswer = IDNO;
    std::vector<std::pair<std::string, UINT>> boxes;
};
BoxLog g_boxes;
int WINAPI AnswerBox(HWND, LPCSTR lpszText, LPCSTR, UINT nType)
{
    g_boxes.boxes.push_back(std::make_pair(std::string(lpszText), nType));
    return g_boxes.nAnswer;
}

} // namespace

// ---- where a drop inserts ------------------------------------------------------------------------

TEST(InsertionMarkTest, IndexAndMarkForAPoint)
{
    // three buttons of 20 x 20 from 10 (the middle one hidden in one case), client 100 x 100
    const CRect items[3] = {CRect(10, 1, 30, 21), CRect(30, 1, 50, 21), CRect(50, 1, 70, 21)};
    const CRect itemsAtEdge[2] = {CRect(0, 1, 20, 21), CRect(80, 1, 100, 21)};
    const CRect itemsVert[3] = {CRect(1, 10, 21, 30), CRect(1, 30, 21, 50), CRect(1, 50, 21, 70)};
    const BOOL visible[3] = {FALSE, FALSE, FALSE};
    const BOOL middleHidden[3] = {FALSE, TRUE, FALSE};
    const CRect none(0, 0, 0, 0);
    struct Case {
        const char* pszName;
        const CRect* pItems;
        const BOOL* pHidden;
        int nCount;
        BOOL bVert;
        CPoint pt;
        CRect rectSelected;
        CRect rectBeside;
        BOOL bInsideSource;
        int nIndex;
        CRect rectMark;
    } cases[] = {
        {"left half of the first button", items, visible, 3, FALSE, CPoint(14, 10), none, none, FALSE, 0,
         CRect(8, 1, 12, 21)},
        {"right half of the first button", items, visible, 3, FALSE, CPoint(27, 10), none, none, FALSE, 1,
         CRect(28, 1, 32, 21)},
        {"same distance to both centres: the lower index", items, visible, 3, FALSE, CPoint(30, 10), none, none,
         FALSE, 1, CRect(28, 1, 32, 21)},
        {"same distance to both edges: after", items, visible, 3, FALSE, CPoint(40, 10), none, none, FALSE, 2,
         CRect(48, 1, 52, 21)},
        {"beyond the last button", items, visible, 3, FALSE, CPoint(95, 10), none, none, FALSE, 3,
         CRect(68, 1, 72, 21)},
        {"a hidden button is passed over", items, middleHidden, 3, FALSE, CPoint(38, 10), none, none, FALSE, 1,
         CRect(28, 1, 32, 21)},
        {"mark at the left end shifted into the bar", itemsAtEdge, visible, 1, FALSE, CPoint(0, 5), none, none, FALSE,
         0, CRect(0, 1, 4, 21)},
        {"mark at the right end shifted into the bar", itemsAtEdge + 1, visible, 1, FALSE, CPoint(99, 5), none, none,
         FALSE, 1, CRect(96, 1, 100, 21)},
        {"vertical bar: upper half", itemsVert, visible, 3, TRUE, CPoint(10, 33), none, none, FALSE, 1,
         CRect(1, 28, 21, 32)},
        {"vertical bar: lower half", itemsVert, visible, 3, TRUE, CPoint(10, 66), none, none, FALSE, 3,
         CRect(1, 68, 21, 72)},
        {"empty horizontal bar", items, visible, 0, FALSE, CPoint(40, 10), none, none, FALSE, 0, CRect(0, 0, 4, 100)},
        {"empty vertical bar", items, visible, 0, TRUE, CPoint(40, 10), none, none, FALSE, 0, CRect(0, 0, 100, 4)},
        {"mark over the selected button is emptied", items, visible, 3, FALSE, CPoint(33, 10), items[1], none,
         FALSE, 1, none},
        {"mark in the beside-zone while inside the source is emptied", items, visible, 3, FALSE, CPoint(48, 10),
         none, CRect(50, 1, 60, 21), TRUE, 2, none},
        {"the beside-zone counts no more once the drag left the source", items, visible, 3, FALSE, CPoint(48, 10),
         none, CRect(50, 1, 60, 21), FALSE, 2, CRect(48, 1, 52, 21)},
    };
    for (const Case& c : cases) {
        CRect rectMark(-1, -1, -1, -1);
        int nIndex = CTkToolBarCustomizer::CalcInsertion(c.pItems, c.pHidden, c.nCount, CSize(100, 100), c.bVert, c.pt,
                                                         c.rectSelected, c.rectBeside, c.bInsideSource, &rectMark);
        EXPECT_EQ(c.nIndex, nIndex) << c.pszName;
        EXPECT_EQ(c.rectMark, rectMark) << c.pszName;
    }
}

// ---- a frame with two customizable bars ----------------------------------------------------------

class ToolBarCustomizeTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_app.UseTestRegistryKey();
        m_pFrame = new CTkFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Termine", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 330)));
        m_app.m_pMainWnd = m_pFrame;
        ASSERT_TRUE(m_barA.CreateEx(m_pFrame, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
        ASSERT_TRUE(m_barA.LoadToolBar(IDR_MAINFRAME));
        m_barA.SetWindowText("Standard");
        ASSERT_TRUE(m_barB.CreateEx(m_pFrame, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), kBarB));
        ASSERT_TRUE(m_barB.LoadToolBar(IDR_MAINFRAME));
        // B keeps "Zu Heute wechseln" and "Aktualisieren"
        while (m_barB.GetButtonCount() > 2)
            m_barB.DefWindowProc(TB_DELETEBUTTON, 0, 0);
        m_barB.RebuildButtonList();
        m_barB.SetWindowText("Extras");
        m_barA.SetCustomizable(TRUE);
        m_barB.SetCustomizable(TRUE);
        m_barA.EnableDocking(CBRS_ALIGN_ANY);
        m_barB.EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(&m_barA, AFX_IDW_DOCKBAR_TOP, NULL);
        m_pFrame->DockControlBar(&m_barB, AFX_IDW_DOCKBAR_BOTTOM, NULL);
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
        std::string why;
        ASSERT_TRUE(oxtest::BringToForeground(m_pFrame->m_hWnd, &why)) << why;
        m_defaultA = Ids(m_barA);
        m_defaultB = Ids(m_barB);
        SendMouse(CPoint(690, 600), 0);
    }
    void TearDown() override
    {
        CTkCustomizeManager::Instance()->m_cbCustomizeMode.CallAll<BOOL>(FALSE);
        // nothing of this run stays in the registry for the next
        m_barA.SetCustomizable(FALSE);
        m_barB.SetCustomizable(FALSE);
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        m_app.m_pMainWnd = NULL;
        tktest::RunToIdle();
        TkSetMessageBoxHook(NULL);
    }

    void CustomizeMode(BOOL bOn)
    {
        CTkCustomizeManager::Instance()->m_cbCustomizeMode.CallAll<BOOL>(bOn);
        tktest::RunToIdle();
    }

    // A drag of button nIndex of pBar with real input to ptTo; during runs in the input thread
    // while the pointer is over ptTo, before the release. vkHeld: Alt is down in this thread's key
    // state from before the press; Ctrl is down in the release (the drag loop's message). (Keys
    // sent as input do not stay down under the display server the tests run on.)
    std::string Drag(CTkToolBar& bar, int nIndex, CPoint ptTo, WORD vkHeld = 0,
                     std::function<void()> during = nullptr, CPoint* pptFrom = NULL)
    {
        CPoint ptFrom = pptFrom != NULL ? *pptFrom : ItemCentre(bar, nIndex);
        if (!during && ptTo == Desktop()) {
            // released only once the drag loop shows that no bar takes the button there
            during = [ptTo] {
                HoverUntil(ptTo, [] {
                    CURSORINFO info = {sizeof(info)};
                    return ::GetCursorInfo(&info) && info.hCursor == tkAfxData.hcurDragNone;
                });
            };
        }
        DWORD dwThread = ::GetCurrentThreadId();
        HWND hBar = bar.m_hWnd;
        std::atomic<bool> bDone(false);
        std::string stuck;
        if (vkHeld == VK_MENU)
            SetAlt(TRUE);
        std::thread input([&] {
            SendMouse(ptFrom, 0);
            SendMouse(ptFrom, MOUSEEVENTF_LEFTDOWN);
            if (!WaitFor([&] { return CaptureOf(dwThread) == hBar; }))
                stuck = "press";
            SendMouse(ptFrom + CPoint(0, 8), 0);
            // the drag loop runs: the source's customizer drags
            if (!WaitFor([&] {
                    CTkToolBarCustomizer* p = bar.GetCustomizer();
                    return p != NULL && p->m_bOwnDrag && CaptureOf(dwThread) == hBar;
                }))
                stuck = "drag";
            CPoint ptHalf((ptFrom.x + ptTo.x) / 2, (ptFrom.y + ptTo.y) / 2);
            SendMouse(ptHalf, 0);
            SendMouse(ptTo + CPoint(1, 0), 0);
            SendMouse(ptTo, 0);
            if (during)
                during();
            if (vkHeld == VK_CONTROL) {
                CPoint pt = ptTo;
                ::ScreenToClient(hBar, &pt);
                ::PostMessageA(hBar, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(pt.x, pt.y));
                WaitFor([&] { return CaptureOf(dwThread) != hBar; });
            }
            SendMouse(ptTo, MOUSEEVENTF_LEFTUP);
            bDone = true;
        });
        PumpUntil(bDone, m_pFrame->m_hWnd);
        input.join();
        if (vkHeld == VK_MENU)
            SetAlt(FALSE);
        m_pFrame->RecalcLayout();
        tktest::RunToIdle();
        return stuck;
    }

    CPoint Desktop() const { return CPoint(650, 600); }

    static void SetAlt(BOOL bDown)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_MENU] = keys[VK_LMENU] = bDown ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }

    void Shot(const char* pszName)
    {
        ::RedrawWindow(m_pFrame->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        tktest::RunToIdle();
        CRect rect;
        m_pFrame->GetWindowRect(&rect);
        HDC hdc = ::GetDC(NULL);
        oxtest::SaveShot(hdc, rect.left, rect.top, rect.Width(), rect.Height(), "toolbar-customize", pszName);
        ::ReleaseDC(NULL, hdc);
    }

    tktest::CTestApp m_app;
    CTkFrameWnd* m_pFrame = NULL;
    CProbeToolBar m_barA;
    CProbeToolBar m_barB;
    std::vector<int> m_defaultA;
    std::vector<int> m_defaultB;
};

TEST_F(ToolBarCustomizeTest, CustomizeModeGivesEveryCustomizableBarACustomizer)
{
    CTkToolBar plain;
    ASSERT_TRUE(plain.CreateEx(m_pFrame, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), 0xE802));
    CustomizeMode(TRUE);
    EXPECT_TRUE(m_barA.GetCustomizer() != NULL);
    EXPECT_TRUE(m_barB.GetCustomizer() != NULL);
    EXPECT_TRUE(plain.GetCustomizer() == NULL);
    // the bars report themselves to the sheet with their reset
    std::vector<CControlBar*> reported;
    struct Collect {
        static void Add(void* p, TK_BARINFO* pInfo)
        {
            EXPECT_EQ(1, pInfo->bCanHide);
            EXPECT_EQ(0, pInfo->bCustom);
            EXPECT_FALSE(pInfo->cbReset.IsEmpty());
            static_cast<std::vector<CControlBar*>*>(p)->push_back(pInfo->pBar);
        }
    };
    TK_CALLBACK requester(Collect::Add, &reported);
    CTkCustomizeManager::Instance()->m_cbBars.CallAll<TK_CALLBACK*>(&requester);
    EXPECT_EQ((std::vector<CControlBar*>{&m_barA, &m_barB}), reported);
    CustomizeMode(FALSE);
    EXPECT_TRUE(m_barA.GetCustomizer() == NULL);
    EXPECT_TRUE(m_barB.GetCustomizer() == NULL);
}

TEST_F(ToolBarCustomizeTest, SmallDragsAddAndRemoveTheSeparatorBeforeAButton)
{
    CustomizeMode(TRUE);
    CTkToolBarCustomizer* pCustomizer = m_barA.GetCustomizer();
    ASSERT_TRUE(pCustomizer != NULL);
    // A: Termin, Aufgabe, |, Bearbeiten, Loeschen, |, Tag, ...
    struct Case {
        const char* pszName;
        int nSelected;
        int nShift;
        std::vector<int> before; // the bar's first five entries before the drag
        std::vector<int> after;
        int nSelectedAfter;
    } cases[] = {
        {"3 pixels on: a separator before the button", 1, 3, {32775, 32776, 0, 32812, 32787},
         {32775, 0, 32776, 0, 32812}, 2},
        {"2 pixels on: nothing", 2, 2, {32775, 0, 32776, 0, 32812}, {32775, 0, 32776, 0, 32812}, 2},
        {"3 pixels back: the separator goes", 2, -3, {32775, 0, 32776, 0, 32812}, {32775, 32776, 0, 32812, 32787},
         1},
        {"2 pixels back: nothing", 1, -2, {32775, 32776, 0, 32812, 32787}, {32775, 32776, 0, 32812, 32787}, 1},
        {"no separator before the first button", 0, 5, {32775, 32776, 0, 32812, 32787},
         {32775, 32776, 0, 32812, 32787}, 0},
        {"3 pixels back without a separator before it: nothing", 1, -3, {32775, 32776, 0, 32812, 32787},
         {32775, 32776, 0, 32812, 32787}, 1},
    };
    for (const Case& c : cases) {
        std::vector<int> ids = Ids(m_barA);
        ASSERT_EQ(c.before, std::vector<int>(ids.begin(), ids.begin() + 5)) << c.pszName;
        pCustomizer->m_nSelected = c.nSelected;
        pCustomizer->BeginOwnDrag(c.nSelected);
        CPoint pt = ItemCentre(m_barA, c.nSelected);
        std::unique_ptr<CTkButtonDesc> pDesc(m_barA.CreateButtonDesc(c.nSelected));
        ASSERT_TRUE(pCustomizer->HitTest(pt)) << c.pszName;
        ASSERT_TRUE(pCustomizer->HitTest(pt + CPoint(c.nShift, 0))) << c.pszName;
        pCustomizer->OnDrop(pDesc.get(), pt + CPoint(c.nShift, 0));
        ids = Ids(m_barA);
        EXPECT_EQ(c.after, std::vector<int>(ids.begin(), ids.begin() + 5)) << c.pszName;
        EXPECT_EQ(c.nSelectedAfter, pCustomizer->m_nSelected) << c.pszName;
        EXPECT_EQ(0, pCustomizer->m_bOwnDrag) << c.pszName;
        EXPECT_EQ(m_defaultA.size() + (c.after[1] == 0 ? 1 : 0), ids.size()) << c.pszName;
        tktest::RunToIdle();
    }
}

TEST_F(ToolBarCustomizeTest, ButtonsMovedCopiedAndRemovedWithTheMouse)
{
    const int T = ID_NEW_APPOINTMENT, A = ID_NEW_TASK, E = ID_EDIT_ENTRY, D = ID_DELETE_ENTRY;
    const int DAY = ID_VIEW_DAY, WEEK = ID_VIEW_WEEK, MONTH = ID_VIEW_MONTH, LIST = ID_VIEW_APPOINTMENTS,
              TASKS = ID_VIEW_TASKS, TODAY = ID_GOTO_TODAY, REFRESH = ID_REFRESH;
    CustomizeMode(TRUE);
    // "Tag" (6) from A to the end of B
    CRect rectB;
    m_barB.GetWindowRect(&rectB);
    CPoint ptEndOfB(ItemCentre(m_barB, 1).x + 9, ItemCentre(m_barB, 1).y);
    bool bMarkAtTheEnd = false;
    std::string stuck = Drag(m_barA, 6, ptEndOfB, 0, [&] {
        bMarkAtTheEnd = HoverUntil(ptEndOfB, [&] { return m_barB.GetCustomizer()->m_nInsert == 2; });
        SendMouse(ptEndOfB, 0);
        // the marks as they are now, drawn by the drag loop's thread
        m_barB.SendMessage(TKWM_CUSTOMIZE_PAINT, 0, (LPARAM)m_barB.GetCustomizer()->m_nRepaintSequence);
        HDC hdc = ::GetDC(NULL);
        CRect rect;
        m_pFrame->GetWindowRect(&rect);
        oxtest::SaveShot(hdc, rect.left, rect.top, rect.Width(), rect.Height(), "toolbar-customize", "insertion-mark");
        ::ReleaseDC(NULL, hdc);
    });
    EXPECT_EQ("", stuck);
    EXPECT_TRUE(bMarkAtTheEnd);
    EXPECT_EQ((std::vector<int>{T, A, 0, E, D, 0, WEEK, MONTH, LIST, TASKS, 0, TODAY, REFRESH}), Ids(m_barA));
    EXPECT_EQ((std::vector<int>{TODAY, REFRESH, DAY}), Ids(m_barB));
    EXPECT_EQ(2, m_barB.GetCustomizer()->m_nSelected); // the dropped button is selected
    EXPECT_EQ(-1, m_barA.GetCustomizer()->m_nSelected);
    // "Woche" copied with Ctrl to the start of B
    CPoint ptStartOfB(ItemCentre(m_barB, 0).x - 9, ItemCentre(m_barB, 0).y);
    EXPECT_EQ("", Drag(m_barA, 6, ptStartOfB, VK_CONTROL,
                       [&] { HoverUntil(ptStartOfB, [&] { return m_barB.GetCustomizer()->m_nInsert == 0; }); }));
    EXPECT_EQ((std::vector<int>{T, A, 0, E, D, 0, WEEK, MONTH, LIST, TASKS, 0, TODAY, REFRESH}), Ids(m_barA));
    EXPECT_EQ((std::vector<int>{WEEK, TODAY, REFRESH, DAY}), Ids(m_barB));
    // "Aktualisieren" of A onto B, which has it: refused; released there it counts as nowhere
    HCURSOR hcurOverB = NULL;
    CPoint ptOverB = ItemCentre(m_barB, 0);
    EXPECT_EQ("", Drag(m_barA, 12, ptOverB, 0, [&] {
        HoverUntil(ptOverB, [&] {
            CURSORINFO info = {sizeof(info)};
            return ::GetCursorInfo(&info) && (hcurOverB = info.hCursor) == tkAfxData.hcurDragNone;
        });
    }));
    EXPECT_EQ(tkAfxData.hcurDragNone, hcurOverB);
    EXPECT_EQ((std::vector<int>{WEEK, TODAY, REFRESH, DAY}), Ids(m_barB));
    EXPECT_EQ((std::vector<int>{T, A, 0, E, D, 0, WEEK, MONTH, LIST, TASKS, 0, TODAY}), Ids(m_barA));
    // "Zu Heute" dropped on the desktop with Ctrl: it stays
    EXPECT_EQ("", Drag(m_barA, 11, Desktop(), VK_CONTROL));
    EXPECT_EQ((std::vector<int>{T, A, 0, E, D, 0, WEEK, MONTH, LIST, TASKS, 0, TODAY}), Ids(m_barA));
    // without Ctrl it goes, and with it the separator left at the end
    EXPECT_EQ("", Drag(m_barA, 11, Desktop()));
    EXPECT_EQ((std::vector<int>{T, A, 0, E, D, 0, WEEK, MONTH, LIST, TASKS}), Ids(m_barA));
    // the last button between two separators: one stays
    m_barA.DefWindowProc(TB_DELETEBUTTON, 4, 0);
    tktest::RunToIdle();
    ASSERT_EQ((std::vector<int>{T, A, 0, E, 0, WEEK, MONTH, LIST, TASKS}), Ids(m_barA));
    EXPECT_EQ("", Drag(m_barA, 3, Desktop()));
    EXPECT_EQ((std::vector<int>{T, A, 0, WEEK, MONTH, LIST, TASKS}), Ids(m_barA));
    // the first button off the bar: no separator is left in front
    m_barA.DefWindowProc(TB_DELETEBUTTON, 0, 0);
    tktest::RunToIdle();
    EXPECT_EQ("", Drag(m_barA, 0, Desktop()));
    EXPECT_EQ((std::vector<int>{WEEK, MONTH, LIST, TASKS}), Ids(m_barA));
}

TEST_F(ToolBarCustomizeTest, AMovedDisabledButtonStaysDisabled)
{
    m_barA.m_bNoUpdates = TRUE; // no command update comes between the drop and the look
    CustomizeMode(TRUE);
    ASSERT_EQ(ID_EDIT_ENTRY, m_barA.GetItemID(3));
    m_barA.DefWindowProc(TB_ENABLEBUTTON, ID_EDIT_ENTRY, FALSE);
    // "Bearbeiten" to the end of its own bar
    CPoint ptEnd(ItemCentre(m_barA, 13).x + 9, ItemCentre(m_barA, 13).y);
    EXPECT_EQ("", Drag(m_barA, 3, ptEnd, 0, [&] { HoverUntil(ptEnd, [&] { return m_barA.GetCustomizer()->m_nInsert == 14; }); }));
    std::vector<int> ids = Ids(m_barA);
    ASSERT_EQ(ID_EDIT_ENTRY, ids.back());
    EXPECT_EQ(0, m_barA.DefWindowProc(TB_ISBUTTONENABLED, ID_EDIT_ENTRY, 0));
    EXPECT_EQ(m_defaultA.size(), ids.size());
}

TEST_F(ToolBarCustomizeTest, AControlsPlaceholderMovesOnlyWithinItsBar)
{
    // the separator after "Neue Aufgabe" holds an edit control
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 60, 18), &m_barA, kEditID));
    m_barA.SetButtonInfo(2, kEditID, TBSTYLE_SEP, 60);
    m_barA.RebuildButtonList();
    m_barA.AttachControl(&edit, FALSE);
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    CustomizeMode(TRUE);
    CRect rectEdit;
    edit.GetWindowRect(&rectEdit);
    CPoint ptEdit = rectEdit.CenterPoint();
    // onto bar B: refused, and released there it stays where it was
    CPoint ptOverB = ItemCentre(m_barB, 0);
    EXPECT_EQ("", Drag(m_barA, 2, ptOverB, 0, [&] {
        HoverUntil(ptOverB, [] {
            CURSORINFO info = {sizeof(info)};
            return ::GetCursorInfo(&info) && info.hCursor == tkAfxData.hcurDragNone;
        });
    }, &ptEdit));
    EXPECT_EQ(kEditID, (UINT)Ids(m_barA)[2]);
    EXPECT_EQ(m_defaultB, Ids(m_barB));
    // to the end of its own bar: it moves
    edit.GetWindowRect(&rectEdit);
    ptEdit = rectEdit.CenterPoint();
    CPoint ptEnd(ItemCentre(m_barA, 13).x + 9, ItemCentre(m_barA, 13).y);
    EXPECT_EQ("", Drag(m_barA, 2, ptEnd, 0, [&] { HoverUntil(ptEnd, [&] { return m_barA.GetCustomizer()->m_nInsert == 14; }); },
                       &ptEdit));
    EXPECT_EQ(kEditID, (UINT)Ids(m_barA).back());
    // the control follows its placeholder
    tktest::RunToIdle();
    CRect rectItem;
    m_barA.DefWindowProc(TB_GETITEMRECT, (WPARAM)(m_barA.GetButtonCount() - 1), (LPARAM)&rectItem);
    edit.GetWindowRect(&rectEdit);
    m_barA.ScreenToClient(&rectEdit);
    EXPECT_EQ(rectItem.left, rectEdit.left);
}

TEST_F(ToolBarCustomizeTest, AltDragOutsideTheCustomizeDialog)
{
    ASSERT_EQ((DWORD)(CBRS_BORDER_RIGHT | CBRS_FLYBY), m_barA.m_dwStyle & (CBRS_BORDER_RIGHT | CBRS_FLYBY));
    CTkDockContext* pContext = (CTkDockContext*)m_barA.m_pDockContext;
    ASSERT_TRUE(pContext != NULL);
    int nDockLoops = 0;
    struct Loops {
        static void Count(void* p, CTkDockContext* pContext)
        {
            if (pContext->m_bInLoop)
                ++*static_cast<int*>(p);
        }
    };
    pContext->AddDragListener(&nDockLoops, Loops::Count);
    // with Alt a press reaches neither the control nor the docking (over a separator, beyond the
    // buttons); without Alt the separator drags the bar and a button goes to the control
    const struct {
        const char* pszName;
        CPoint pt;
        BOOL bAlt;
        int nPresses;
        bool bDockLoop;
    } presses[] = {
        {"Alt, separator", ItemCentre(m_barA, 2), TRUE, 0, false},
        {"Alt, beyond the buttons", ItemCentre(m_barA, 13) + CPoint(40, 0), TRUE, 0, false},
        {"separator", ItemCentre(m_barA, 2), FALSE, 0, true},
        {"button", ItemCentre(m_barA, 0), FALSE, 1, false},
    };
    for (const auto& p : presses) {
        m_barA.m_nPresses = 0;
        nDockLoops = 0;
        SetAlt(p.bAlt);
        std::atomic<bool> bDone(false);
        std::thread input([&] {
            SendMouse(p.pt + CPoint(0, 1), 0); // never a double click with the press before
            SendMouse(p.pt, MOUSEEVENTF_LEFTDOWN);
            SendMouse(p.pt, MOUSEEVENTF_LEFTUP);
            bDone = true;
        });
        PumpUntil(bDone, m_pFrame->m_hWnd);
        input.join();
        SetAlt(FALSE);
        EXPECT_EQ(p.nPresses, m_barA.m_nPresses) << p.pszName;
        EXPECT_EQ(p.bDockLoop, nDockLoops > 0) << p.pszName;
        EXPECT_TRUE(m_barA.GetCustomizer() == NULL) << p.pszName;
        EXPECT_EQ(m_defaultA, Ids(m_barA)) << p.pszName;
    }
    pContext->RemoveDragListener(&nDockLoops);
    // a button Alt-dragged onto the desktop goes; customize mode is on during the drag only
    BOOL bCustomizerDuringDrag = FALSE;
    m_barA.m_nPresses = 0;
    EXPECT_EQ("", Drag(m_barA, 0, Desktop(), VK_MENU, [&] {
        bCustomizerDuringDrag = m_barA.GetCustomizer() != NULL && m_barB.GetCustomizer() != NULL;
    }));
    EXPECT_TRUE(bCustomizerDuringDrag);
    EXPECT_TRUE(m_barA.GetCustomizer() == NULL);
    EXPECT_EQ(0, CTkCustomizeManager::Instance()->m_bCustomizeMode);
    EXPECT_EQ(0, m_barA.m_nPresses);
    std::vector<int> expected(m_defaultA.begin() + 1, m_defaultA.end());
    EXPECT_EQ(expected, Ids(m_barA));
    Shot("alt-drag-removed");
}

TEST_F(ToolBarCustomizeTest, SelectedButtonAndDroppedCommandWithItsText)
{
    CustomizeMode(TRUE);
    // a click without a drag selects "Neue Aufgabe"
    CPoint pt = ItemCentre(m_barA, 1);
    std::atomic<bool> bDone(false);
    std::thread input([&] {
        SendMouse(pt, MOUSEEVENTF_LEFTDOWN);
        SendMouse(pt, MOUSEEVENTF_LEFTUP);
        bDone = true;
    });
    PumpUntil(bDone, m_pFrame->m_hWnd);
    input.join();
    EXPECT_EQ(1, m_barA.GetCustomizer()->m_nSelected);
    Shot("selected-button");

    // a command without a picture dropped on B gets its title as text; B turns to list style
    m_barA.SetButtonInfo(0, ID_NEW_APPOINTMENT, TBSTYLE_BUTTON, -2);
    tktest::RunToIdle();
    CPoint ptEndOfB(ItemCentre(m_barB, 1).x + 9, ItemCentre(m_barB, 1).y);
    EXPECT_EQ("", Drag(m_barA, 0, ptEndOfB, 0,
                       [&] { HoverUntil(ptEndOfB, [&] { return m_barB.GetCustomizer()->m_nInsert == 2; }); }));
    ASSERT_EQ((std::vector<int>{ID_GOTO_TODAY, ID_REFRESH, ID_NEW_APPOINTMENT}), Ids(m_barB));
    EXPECT_EQ("Neuer Termin", std::string(m_barB.GetButtonText(2)));
    EXPECT_TRUE(m_barB.GetStyle() & TBSTYLE_LIST);
    EXPECT_EQ(1, m_barB.m_bListStyle);
    m_pFrame->RecalcLayout();
    Shot("dropped-command-with-text");
}

TEST_F(ToolBarCustomizeTest, ABurstOfMarkChangesPaintsTheMarksOnce)
{
    CustomizeMode(TRUE);
    tktest::RunToIdle();
    CTkToolBarCustomizer* pCustomizer = m_barA.GetCustomizer();
    ASSERT_TRUE(pCustomizer != NULL);
    int nPaints = 0;
    struct Count {
        static void Paint(void* p, CDC*) { ++*static_cast<int*>(p); }
    };
    pCustomizer->m_cbPaint.Register(Count::Paint, &nPaints);
    for (int i = 0; i < 10; i++)
        pCustomizer->PostPaint();
    tktest::RunToIdle();
    EXPECT_EQ(1, nPaints);
    // an old sequence number paints nothing, the current one paints
    EXPECT_EQ(3, m_barA.SendMessage(TKWM_CUSTOMIZE_PAINT, 0, 3));
    EXPECT_EQ(1, nPaints);
    m_barA.SendMessage(TKWM_CUSTOMIZE_PAINT, 0, pCustomizer->m_nRepaintSequence);
    EXPECT_EQ(2, nPaints);
    pCustomizer->m_cbPaint.RemoveObject(&nPaints);
}

TEST_F(ToolBarCustomizeTest, ButtonDescriptorsAndCategories)
{
    m_barA.SetButtonInfo(13, kNoIcon, TBSTYLE_BUTTON, -2);
    std::unique_ptr<CTkButtonDesc> pDesc(m_barA.CreateButtonDesc(13));
    ASSERT_TRUE(pDesc != NULL);
    EXPECT_EQ("Kommando-Nr. 32999", std::string(pDesc->m_strTitle));
    EXPECT_TRUE(pDesc->m_iconNormal.m_hIcon == NULL);
    pDesc.reset(m_barA.CreateButtonDesc(0));
    ASSERT_TRUE(pDesc != NULL);
    EXPECT_EQ(0, pDesc->m_nKind);
    EXPECT_EQ("Neuer Termin", std::string(pDesc->m_strTitle));
    EXPECT_TRUE(pDesc->m_iconNormal.m_hIcon != NULL);
    std::unique_ptr<CTkButtonDesc> pClone(pDesc->Clone());
    EXPECT_EQ(pDesc->m_strTitle, pClone->m_strTitle);
    EXPECT_TRUE(pClone->m_iconNormal.m_hIcon != NULL && pClone->m_iconNormal.m_hIcon != pDesc->m_iconNormal.m_hIcon);
    // "Eintrag bearbeiten\n": the part before the line feed
    pDesc.reset(m_barA.CreateButtonDesc(3));
    EXPECT_EQ("Eintrag bearbeiten", std::string(pDesc->m_strTitle));
    EXPECT_TRUE(m_barA.CreateButtonDesc(2) == NULL); // a plain separator
    m_barA.SetButtonInfo(5, kEditID, TBSTYLE_SEP, 60);
    pDesc.reset(m_barA.CreateButtonDesc(5));
    ASSERT_TRUE(pDesc != NULL);
    EXPECT_EQ(1, pDesc->m_nKind);
    EXPECT_EQ(60, pDesc->m_nImage);

    // the category of a bar: id + 2000, its title, the commands of its default layout (taken
    // when docking was enabled), whatever the bar shows now
    m_barB.DefWindowProc(TB_DELETEBUTTON, 0, 0);
    m_barB.SetWindowText("Extras");
    CObArray arr;
    m_barB.AddCommandCategory(arr);
    ASSERT_EQ(1, arr.GetSize());
    CTkCommandCategory* pCategory = (CTkCommandCategory*)arr[0];
    EXPECT_EQ((int)kBarB + 2000, pCategory->m_nID);
    EXPECT_EQ("Extras", std::string(pCategory->m_strName));
    ASSERT_EQ(2, pCategory->m_arrDescs.GetSize());
    EXPECT_EQ((UINT)ID_GOTO_TODAY, ((CTkButtonDesc*)pCategory->m_arrDescs[0])->m_nCmdID);
    EXPECT_EQ("Zu Heute wechseln", std::string(((CTkButtonDesc*)pCategory->m_arrDescs[0])->m_strTitle));
    EXPECT_EQ((UINT)ID_REFRESH, ((CTkButtonDesc*)pCategory->m_arrDescs[1])->m_nCmdID);
    delete pCategory;
}

// ---- the saved layout ----------------------------------------------------------------------------

TEST_F(ToolBarCustomizeTest, SavedLayoutRestoredIntoAFreshBar)
{
    // B: "Aktualisieren" first, "Neuer Termin" with a text behind a separator
    m_barB.DefWindowProc(TB_DELETEBUTTON, 0, 0);
    CustomizeMode(TRUE);
    std::unique_ptr<CTkButtonDesc> pDesc(m_barA.CreateButtonDesc(0));
    pDesc->m_strText = "Termin \xE4";
    m_barB.InsertButtonDesc(pDesc.get(), 1);
    TBBUTTON sep = {};
    sep.fsStyle = TBSTYLE_SEP;
    m_barB.DefWindowProc(TB_INSERTBUTTONA, 1, (LPARAM)&sep);
    CustomizeMode(FALSE);
    std::vector<int> saved = Ids(m_barB);
    ASSERT_EQ((std::vector<int>{ID_REFRESH, 0, ID_NEW_APPOINTMENT}), saved);
    m_barB.DestroyWindow(); // saves

    CProbeToolBar fresh;
    ASSERT_TRUE(fresh.CreateEx(m_pFrame, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), kBarB));
    ASSERT_TRUE(fresh.LoadToolBar(IDR_MAINFRAME));
    while (fresh.GetButtonCount() > 2)
        fresh.DefWindowProc(TB_DELETEBUTTON, 0, 0);
    fresh.RebuildButtonList();
    fresh.SetCustomizable(TRUE);
    fresh.EnableDocking(CBRS_ALIGN_ANY); // restores
    EXPECT_EQ(saved, Ids(fresh));
    EXPECT_EQ("Termin \xE4", std::string(fresh.GetButtonText(2)));
    EXPECT_TRUE(fresh.GetStyle() & TBSTYLE_LIST);
    TBBUTTON button = {};
    fresh.DefWindowProc(TB_GETBUTTON, 2, (LPARAM)&button);
    EXPECT_GE(button.iBitmap, 0); // the bar had the picture where it was saved

    // reset: "Nein" changes nothing, "Ja" brings the default buttons back
    TkSetMessageBoxHook(AnswerBox);
    g_boxes = BoxLog();
    g_boxes.nAnswer = IDNO;
    fresh.AskReset();
    ASSERT_EQ(1u, g_boxes.boxes.size());
    EXPECT_EQ("Stellt den originalen Symbolleistenzustand wieder her. Fortfahren?", g_boxes.boxes[0].first);
    EXPECT_EQ((UINT)(MB_YESNO | MB_ICONEXCLAMATION), g_boxes.boxes[0].second);
    EXPECT_EQ(saved, Ids(fresh));
    g_boxes.nAnswer = IDYES;
    fresh.AskReset();
    EXPECT_EQ(m_defaultB, Ids(fresh));
    TkSetMessageBoxHook(NULL);
    fresh.SetCustomizable(FALSE);
}

TEST_F(ToolBarCustomizeTest, RefusedButtonsLeaveTheBarAsItWas)
{
    m_barA.SaveToolBarState(); // default layout: A's buttons
    BYTE* pData = NULL;
    UINT nLen = 0;
    m_barB.SerializeButtons(&pData, &nLen);
    std::vector<int> before = Ids(m_barA);
    m_barA.SetButtonText(0, "Neu");
    m_barA.m_bFailAdd = TRUE;
    EXPECT_FALSE(m_barA.RestoreButtons(pData, nLen));
    EXPECT_FALSE(m_barA.m_bFailAdd); // it was asked
    EXPECT_EQ(before, Ids(m_barA));
    EXPECT_EQ("Neu", std::string(m_barA.GetButtonText(0)));
    // and the next save keeps the user's buttons
    EXPECT_TRUE(m_barA.RestoreButtons(pData, nLen));
    EXPECT_EQ(m_defaultB, Ids(m_barA));
    free(pData);
}

TEST_F(ToolBarCustomizeTest, IconsOfRestoredCommands)
{
    // bar C shows command 33001 with a picture of its own (not in the image manager)
    CTkToolBar barC;
    ASSERT_TRUE(barC.CreateEx(m_pFrame, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), 0xE802));
    HIMAGELIST hList = ImageList_Create(16, 18, ILC_COLOR24 | ILC_MASK, 1, 1);
    {
        CWindowDC dcScreen(NULL);
        CDC dc;
        dc.CreateCompatibleDC(&dcScreen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dcScreen, 16, 18);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 16, 18, RGB(255, 0, 0));
        dc.SelectObject(pOld);
        ImageList_AddMasked(hList, (HBITMAP)bitmap.m_hObject, RGB(0, 255, 0));
    }
    barC.DefWindowProc(TB_SETIMAGELIST, 0, (LPARAM)hList);
    const UINT ids[] = {33001};
    ASSERT_TRUE(barC.SetButtons(ids, 1));
    // B restores a layout with 33001 (another bar offers its icon) and 32999 (nobody has one)
    CTkToolBar donor;
    ASSERT_TRUE(donor.CreateEx(m_pFrame, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), 0xE803));
    const UINT layoutIds[] = {ID_REFRESH, 33001, kNoIcon};
    ASSERT_TRUE(donor.SetButtons(layoutIds, 3));
    BYTE* pData = NULL;
    UINT nLen = 0;
    donor.SerializeButtons(&pData, &nLen);
    HIMAGELIST hListB = (HIMAGELIST)m_barB.DefWindowProc(TB_GETIMAGELIST, 0, 0);
    int nImagesBefore = ImageList_GetImageCount(hListB);
    ASSERT_TRUE(m_barB.RestoreButtons(pData, nLen));
    free(pData);
    TBBUTTON button = {};
    m_barB.DefWindowProc(TB_GETBUTTON, 1, (LPARAM)&button);
    EXPECT_EQ(nImagesBefore, button.iBitmap); // the offered icon added to B's list
    EXPECT_EQ(nImagesBefore + 1, ImageList_GetImageCount(hListB));
    m_barB.DefWindowProc(TB_GETBUTTON, 2, (LPARAM)&button);
    EXPECT_EQ(-2, button.iBitmap);
    barC.DestroyWindow();
    donor.DestroyWindow();
    ImageList_Destroy(hList);
}

// A user tool's button comes back with the tool's picture (the tools manager's icon) when its bar
// restores a saved layout, as after a restart: no frame wired the tools to the image manager.
TEST_F(ToolBarCustomizeTest, AUserToolsButtonKeepsItsPictureOverARestore)
{
    char szProgram[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szProgram, MAX_PATH);
    CTkToolsManager* pTools = CTkToolsManager::Instance();
    ASSERT_EQ(NULL, pTools->m_pIconReceiver);
    TK_TOOL tool;
    memset(&tool, 0, sizeof(tool));
    tool.nCmd = 53007;
    CTkToolsManager::SetField(tool.szText, sizeof(tool.szText), "Werkzeug");
    CTkToolsManager::SetField(tool.szCommand, sizeof(tool.szCommand), szProgram);
    pTools->Add(tool);
    pTools->BuildToolsMenu(TRUE);
    ASSERT_TRUE(pTools->m_icons.Lookup(53007, NULL, NULL, NULL));

    CTkToolBar donor;
    ASSERT_TRUE(donor.CreateEx(m_pFrame, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), 0xE803));
    const UINT layoutIds[] = {ID_REFRESH, 53007};
    ASSERT_TRUE(donor.SetButtons(layoutIds, 2));
    BYTE* pData = NULL;
    UINT nLen = 0;
    donor.SerializeButtons(&pData, &nLen);
    HIMAGELIST hListB = (HIMAGELIST)m_barB.DefWindowProc(TB_GETIMAGELIST, 0, 0);
    const int nImagesBefore = ImageList_GetImageCount(hListB);
    const BOOL bRestored = m_barB.RestoreButtons(pData, nLen);
    free(pData);
    donor.DestroyWindow();
    pTools->RemoveAll();
    pTools->Load();
    ASSERT_TRUE(bRestored);
    TBBUTTON button = {};
    m_barB.DefWindowProc(TB_GETBUTTON, 1, (LPARAM)&button);
    EXPECT_EQ(53007, button.idCommand);
    EXPECT_EQ(nImagesBefore, button.iBitmap);
    EXPECT_EQ(nImagesBefore + 1, ImageList_GetImageCount(hListB));
}
