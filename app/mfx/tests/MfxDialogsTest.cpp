// The dialog framework (sizable dialogs, the controls library's colour messages and
// "KdMfxMessages"), the filtered edit field and the combo boxes, in real dialogs on the shared
// desktop. Screenshots go to build/shots/mfx-dialogs.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <commctrl.h>

#include <oleacc.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "CAppSettings.h"
#include "CColorPickerCombo.h"
#include "CDropListLetters.h"
#include "CHistoryCombo.h"
#include "CItemDataComboBox.h"
#include "CLateComboAccessible.h"
#include "CLateComboBox.h"
#include "CMfxDialog.h"
#include "CMfxModelessDlg.h"
#include "CMfxSizableDialog.h"
#include "CParsedEdit.h"
#include "CUserColorCombo.h"
#include "CtlLog.h"
#include "MfxDialogsTestResource.h"
#include "MfxMessages.h"
#include "TestKit.h"
#include "vlCT11.h"

namespace {

// Folder name that Shot hands to SaveShot with the picture's name, so the pictures of these tests
// lie together.
const char kShots[] = "mfx-dialogs";
// The profile functions of MFC read and write under HKEY_CURRENT_USER\Software\<registry
// key>\<application name>. kAppKey spells that path out: this key, then the name given to the
// CWinApp constructor. The three strings have to change together, or RegString would look beside
// what the combo boxes save and the fixture would clear the wrong key.
const char kRegistryKey[] = "OX Test";
const char kAppKey[] = "Software\\OX Test\\mfx_dialogs_test";

// MFC needs a CWinApp object and AfxWinInit before dialogs and resources work. A program with
// MFC's own WinMain gets the call from there; here the constructor makes it by hand.
// SetRegistryKey turns the profile functions from an .ini file to the registry, where the history
// tests look.
class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("mfx_dialogs_test")
    {
        AfxWinInit(::GetModuleHandleA(NULL), NULL, (LPTSTR) "", SW_SHOWNORMAL);
        SetRegistryKey(kRegistryKey);
    }
};

// The application object is made at the first call and lives until the process ends, since MFC
// expects one CWinApp per module. As a local static it is shared by the tests, whichever of them
// runs first.
CTestApp& App()
{
    static CTestApp app;
    return app;
}

// Shared frame of the tests: the application object, an open controls library job and an empty
// registry key before the test, the same cleared away after it.
class MfxDialogs : public ::testing::Test {
protected:
    // App() comes first because the rest of a test relies on MFC being initialised. The registry
    // key is deleted here as well as in TearDown, so values left by a run that broke off cannot
    // reach the history tests.
    void SetUp() override
    {
        App();
        // An ASSERT in SetUp keeps the test's body from running when the job cannot be opened;
        // googletest still calls TearDown then.
        ASSERT_GE(CtlJobOpen(), 1);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kAppKey);
    }
    void TearDown() override
    {
        // Messages still in the queue are handled before the library's job is closed, so that a
        // late paint or notification does not come after it.
        oxtest::PumpMessages();
        CtlJobClose();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kAppKey);
    }
};

// Saves a picture of a window as it stands on the screen. The window has to be visible and
// uncovered, because the pixels are copied from the screen and not drawn anew for the picture. The
// redraw is synchronous and the queue is emptied afterwards, so the copy shows the finished state.
void Shot(HWND hWnd, const char* name, const RECT* pExtra = NULL)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    oxtest::PumpMessages();
    RECT r;
    ::GetWindowRect(hWnd, &r);
    // A dropped list is a window of its own and may reach below the dialog. The union of both
    // rectangles keeps it in the picture; two dialogs side by side are taken the same way.
    if (pExtra != NULL)
        ::UnionRect(&r, &r, pExtra);
    // The DC of the whole screen is used, as a window's own DC would not show the neighbouring
    // windows that pExtra brings in.
    HDC screen = ::GetDC(NULL);
    EXPECT_FALSE(oxtest::SaveShot(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, kShots, name).empty()) << name;
    ::ReleaseDC(NULL, screen);
}

// A control's rectangle in the client coordinates of its dialog, so that moving the dialog does
// not change the result and two dialogs can be compared. MapWindowPoints takes the RECT as two
// points, hence the 2. A missing control gives a rectangle without extent.
RECT ChildRect(HWND hDlg, int nID)
{
    RECT r = {};
    ::GetWindowRect(::GetDlgItem(hDlg, nID), &r);
    ::MapWindowPoints(NULL, hDlg, (LPPOINT)&r, 2);
    return r;
}

// ---- sizable dialog -------------------------------------------------------------------------

MfxResizeAnchor g_anchors[] = {
    {IDC_SIZ_LIST, 0, 0, 100, 100, {}},
    {IDC_SIZ_OK, 100, 100, 0, 0, {}},
    {IDC_SIZ_MISSING, 50, 50, 50, 50, {}},
    {IDC_SIZ_EDIT, 0, 0, 100, 0, {}},
    {IDC_SIZ_NOTE, 50, 100, 0, 0, {}},
};

// A dialog over g_anchors. The first two numbers of a row are the percentages of the client's
// growth by which the control moves right and down, the last two those by which it gets wider and
// higher. The dialog writes the starting rectangles into the table itself, so the table is not
// const and two dialogs alive at once need tables of their own.
class CTestSizableDialog : public CMfxSizableDialog {
public:
    CTestSizableDialog() : CMfxSizableDialog(IDD_MFX_SIZABLE, g_anchors, (int)(sizeof g_anchors / sizeof g_anchors[0])) {}
};

// Sizes the window so that its client area gets cx x cy.
void SetClientSize(HWND hWnd, int cx, int cy)
{
    // The frame's share is the window's size less the client's. With a window 416 wide, a client
    // 400 wide and cx 501, the new window width is 416 - 400 + 501 = 517.
    RECT window, client;
    ::GetWindowRect(hWnd, &window);
    ::GetClientRect(hWnd, &client);
    const int width = (window.right - window.left) - client.right + cx;
    const int height = (window.bottom - window.top) - client.bottom + cy;
    ::SetWindowPos(hWnd, NULL, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A dialog may correct the size while it handles the change, so callers read ClientSize
    // afterwards instead of relying on what they asked for.
    oxtest::PumpMessages();
}

// GetClientRect sets left and top to 0, so right and bottom are the width and height.
SIZE ClientSize(HWND hWnd)
{
    RECT r;
    ::GetClientRect(hWnd, &r);
    return {r.right, r.bottom};
}

bool SameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

// Makes the dialog modeless, notes where four controls stand, grows the client by known amounts
// and compares the controls with the places worked out from their percentages. At the end the
// client goes back to its first size, which has to restore the first rectangles.
TEST_F(MfxDialogs, SizableDialogMovesAndGrowsItsControlsByTheirPercentages)
{
    CTestSizableDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_SIZABLE));
    HWND h = dlg.m_hWnd;
    ::SetWindowPos(h, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    oxtest::PumpMessages();
    const SIZE s0 = ClientSize(h);
    // A reference to the dialog's own record, taken when it was initialised. It has to match the
    // client's size as created, because growth is counted from it.
    const RECT& initial = dlg.GetInitialClientRect();
    EXPECT_EQ(s0.cx, initial.right);
    EXPECT_EQ(s0.cy, initial.bottom);
    // The starting places from which the expectations below are worked out. They are taken before
    // the first change of size.
    const RECT list0 = ChildRect(h, IDC_SIZ_LIST), ok0 = ChildRect(h, IDC_SIZ_OK), edit0 = ChildRect(h, IDC_SIZ_EDIT),
               note0 = ChildRect(h, IDC_SIZ_NOTE);
    EXPECT_TRUE(SameRect(list0, g_anchors[0].rect)) << "the rectangles are recorded at initialisation";
    // Row 2 names a control that the template lacks. Rows 3 and 4, the edit field and the note,
    // come after it and are checked below, so a loop that stopped at the gap would be noticed.
    EXPECT_TRUE(::IsRectEmpty(&g_anchors[2].rect)) << "a row without a control keeps its rectangle";
    for (const char* entry : {"08:00  Frühbesprechung", "10:30  Kundentermin Müller", "14:00  Projektplanung"})
        ::SendDlgItemMessageA(h, IDC_SIZ_LIST, LB_ADDSTRING, 0, (LPARAM)entry);
    ::SetDlgItemTextA(h, IDC_SIZ_EDIT, "Wochenplanung");
    Shot(h, "sizable_template_size");

    // +101 px wide, +60 px high.
    SetClientSize(h, s0.cx + 101, s0.cy + 60);
    // The comparisons below assume exactly this growth, so a window that did not take the width
    // ends the test here instead of failing in a dozen places.
    ASSERT_EQ(s0.cx + 101, ClientSize(h).cx);
    // An odd widening tells truncation from rounding. The note moves by half of it: 101 x 50 / 100
    // is 50.5, which has to come out as 50, while rounding up would give 51.
    const RECT list1 = ChildRect(h, IDC_SIZ_LIST), ok1 = ChildRect(h, IDC_SIZ_OK), edit1 = ChildRect(h, IDC_SIZ_EDIT),
               note1 = ChildRect(h, IDC_SIZ_NOTE);
    EXPECT_EQ(list0.right - list0.left + 101, list1.right - list1.left) << "100/100 grows with the client";
    EXPECT_EQ(list0.bottom - list0.top + 60, list1.bottom - list1.top);
    EXPECT_EQ(list0.left, list1.left);
    EXPECT_EQ(ok0.left + 101, ok1.left) << "100/100 keeps to the lower right";
    EXPECT_EQ(ok0.top + 60, ok1.top);
    EXPECT_EQ(ok0.right - ok0.left, ok1.right - ok1.left);
    EXPECT_EQ(edit0.right - edit0.left + 101, edit1.right - edit1.left);
    EXPECT_EQ(edit0.bottom - edit0.top, edit1.bottom - edit1.top);
    EXPECT_EQ(note0.left + 50, note1.left) << "101 x 50 / 100 truncates to 50";
    EXPECT_EQ(note0.top + 60, note1.top);
    Shot(h, "sizable_grown");

    // An odd step and back: the recorded rectangles come back exactly.
    SetClientSize(h, s0.cx + 37, s0.cy + 13);
    // The note moves by 37 x 50 / 100 = 18 in the odd step and by 0 at the first size. Places
    // counted from the recorded rectangles cannot pile up what the divisions cut off, so the four
    // comparisons ask for equality and not for nearness.
    SetClientSize(h, s0.cx, s0.cy);
    EXPECT_TRUE(SameRect(list0, ChildRect(h, IDC_SIZ_LIST)));
    EXPECT_TRUE(SameRect(ok0, ChildRect(h, IDC_SIZ_OK)));
    EXPECT_TRUE(SameRect(edit0, ChildRect(h, IDC_SIZ_EDIT)));
    EXPECT_TRUE(SameRect(note0, ChildRect(h, IDC_SIZ_NOTE)));
    // The window is destroyed while the dialog object is still whole. Left to the destructor of
    // MFC's dialog class, it would go when the derived parts are already gone and their overrides
    // are no longer called.
    dlg.DestroyWindow();
}

// Asks for client sizes below the initial one in width, in height and in both. The direction that
// is too small has to come back to the initial value, while the other keeps what was asked for.
TEST_F(MfxDialogs, SizableDialogSnapsBackOnlyInTheDirectionThatIsTooSmall)
{
    CTestSizableDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_SIZABLE));
    HWND h = dlg.m_hWnd;
    ::ShowWindow(h, SW_SHOWNOACTIVATE);
    oxtest::PumpMessages();
    const SIZE s0 = ClientSize(h);
    struct Case {
        int cx, cy;     // asked for
        // The client size that has to be left once the dialog has corrected the one asked for.
        int wantCx, wantCy;
    };
    const Case cases[] = {
        {s0.cx - 40, s0.cy + 30, s0.cx, s0.cy + 30},
        {s0.cx + 30, s0.cy - 40, s0.cx + 30, s0.cy},
        {s0.cx - 20, s0.cy - 20, s0.cx, s0.cy},
    };
    // The cases run on one window, one after another. With a first size of 300 x 200 they ask for
    // 260 x 230, 330 x 160 and 280 x 180, and have to end at 300 x 230, 330 x 200 and 300 x 200.
    for (const Case& c : cases) {
        SetClientSize(h, c.cx, c.cy);
        const SIZE now = ClientSize(h);
        EXPECT_EQ(c.wantCx, now.cx) << c.cx << " x " << c.cy;
        EXPECT_EQ(c.wantCy, now.cy) << c.cx << " x " << c.cy;
    }
    dlg.DestroyWindow();
}

// Sends itself a small WM_SIZE while its initial rectangle is still all zero.
class CEarlySizeDialog : public CTestSizableDialog {
public:
    // The results are kept as members because the moment before the rectangles are recorded lies
    // inside Create, where the test itself cannot look.
    bool windowKept = false;
    bool listKept = false;
    // The base class is called last, since it is its initialisation that records the rectangles.
    // Calling it first would make the message below an ordinary change of size and the test would
    // show nothing.
    BOOL OnInitDialog() override
    {
        RECT before, after;
        ::GetWindowRect(m_hWnd, &before);
        const RECT list = ChildRect(m_hWnd, IDC_SIZ_LIST);
        // SendMessage has run the handler when it returns, so the state can be compared at once.
        // The message only claims 10 x 10; the window keeps its real size. Measured against an
        // initial rectangle of zeros, the claim would count as growth.
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10));
        ::GetWindowRect(m_hWnd, &after);
        windowKept = SameRect(before, after);
        listKept = SameRect(list, ChildRect(m_hWnd, IDC_SIZ_LIST));
        return CTestSizableDialog::OnInitDialog();
    }
};

// Covers two moments in which a WM_SIZE says nothing about the layout: a minimised window with its
// client of 0 x 0, first as a bare message and then by really minimising and restoring, and a size
// that arrives before initialisation.
TEST_F(MfxDialogs, SizableDialogIgnoresSizesBeforeInitialisationAndWhenMinimised)
{
    CTestSizableDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_SIZABLE));
    HWND h = dlg.m_hWnd;
    ::ShowWindow(h, SW_SHOWNOACTIVATE);
    oxtest::PumpMessages();
    RECT window0;
    ::GetWindowRect(h, &window0);
    const RECT list0 = ChildRect(h, IDC_SIZ_LIST);

    // Minimised: the 0 x 0 client is no reason to enlarge anything.
    ::SendMessageA(h, WM_SIZE, SIZE_MINIMIZED, 0);
    RECT window1;
    ::GetWindowRect(h, &window1);
    EXPECT_TRUE(SameRect(window0, window1));
    EXPECT_TRUE(SameRect(list0, ChildRect(h, IDC_SIZ_LIST)));
    ::ShowWindow(h, SW_MINIMIZE);
    oxtest::PumpMessages();
    // Confirms that the window really was minimised, as the comparison after restoring would
    // otherwise hold without having tested anything.
    EXPECT_TRUE(::IsIconic(h));
    ::ShowWindow(h, SW_RESTORE);
    oxtest::PumpMessages();
    ::GetWindowRect(h, &window1);
    EXPECT_EQ(window0.right - window0.left, window1.right - window1.left) << "restored at its own size";
    EXPECT_TRUE(SameRect(list0, ChildRect(h, IDC_SIZ_LIST)));
    dlg.DestroyWindow();

    // A WM_SIZE before the rectangles are recorded changes nothing.
    CEarlySizeDialog early;
    // Create returns after OnInitDialog has run, so both members are set by now.
    ASSERT_TRUE(early.Create(IDD_MFX_SIZABLE));
    EXPECT_TRUE(early.windowKept);
    EXPECT_TRUE(early.listKept);
    early.DestroyWindow();
}

// A hidden dialog may be sized by its owner before it is shown. Neither the moving of the controls
// nor the correction of a size that is too small may bring it onto the screen.
TEST_F(MfxDialogs, HiddenSizableDialogStaysHiddenWhenSized)
{
    CTestSizableDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_SIZABLE));
    HWND h = dlg.m_hWnd;
    // Precondition of the test: the template makes the dialog hidden. A dialog visible from the
    // start could not show whether sizing leaves it hidden.
    ASSERT_FALSE(::IsWindowVisible(h));
    const SIZE s0 = ClientSize(h);
    SetClientSize(h, s0.cx + 50, s0.cy + 50);
    EXPECT_FALSE(::IsWindowVisible(h)) << "growing";
    SetClientSize(h, s0.cx - 50, s0.cy);
    EXPECT_FALSE(::IsWindowVisible(h)) << "snapping back";
    EXPECT_EQ(s0.cx, ClientSize(h).cx);
    dlg.DestroyWindow();
}

// Controls made later from a page template of their own come out as the dialog manager makes
// them in one template: the same classes, styles, texts, font and keyboard order, and, in a dialog
// grown before, the places their anchors give (also when it is sized back).
MfxResizeAnchor g_lateWholeAnchors[] = {
    {IDC_LATE_EDIT, 0, 0, 100, 0, {}}, {IDC_LATE_PARAM, 0, 0, 100, 0, {}},
    {IDC_LATE_EX, 50, 0, 50, 0, {}},   {IDC_LATE_OK, 100, 100, 0, 0, {}},
};
// The same rows as in the table above, in a second array, because the dialogs record their
// rectangles in the table they are given and both are alive at the same time. A change to one
// table has to be made in the other. The rows for controls that the dialog does not have yet wait
// for CreateTemplateControls.
MfxResizeAnchor g_lateMainAnchors[] = {
    {IDC_LATE_EDIT, 0, 0, 100, 0, {}}, {IDC_LATE_PARAM, 0, 0, 100, 0, {}},
    {IDC_LATE_EX, 50, 0, 50, 0, {}},   {IDC_LATE_OK, 100, 100, 0, 0, {}},
};

// What can be seen or felt of one control, gathered for comparison. The font is kept as its
// LOGFONT, since two dialogs have font handles of their own even for the same font.
struct ChildLook {
    int nID;
    std::string strClass, strText;
    DWORD dwStyle, dwExStyle;
    RECT rect;
    LOGFONTA font;
};

// Lists the direct children in the order of GW_HWNDNEXT, which is also the order in which the tab
// key visits a dialog's controls. A position in the result therefore stands for a position in the
// keyboard order.
std::vector<ChildLook> Children(HWND hDlg)
{
    std::vector<ChildLook> children;
    for (HWND h = ::GetWindow(hDlg, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // Zeroed first, so that a control without a font leaves zeros in the LOGFONT and the
        // comparison by memcmp does not meet leftover bytes.
        ChildLook c = {};
        c.nID = ::GetDlgCtrlID(h);
        char sz[256] = "";
        ::GetClassNameA(h, sz, sizeof sz);
        c.strClass = sz;
        ::GetWindowTextA(h, sz, sizeof sz);
        c.strText = sz;
        c.dwStyle = (DWORD)::GetWindowLongA(h, GWL_STYLE);
        c.dwExStyle = (DWORD)::GetWindowLongA(h, GWL_EXSTYLE);
        // The rectangle is found by the control's ID, not by its handle, so the IDs within a
        // dialog compared here have to be distinct; with a shared ID the first control's rectangle
        // would be noted for both.
        c.rect = ChildRect(hDlg, c.nID);
        ::GetObjectA((HFONT)::SendMessageA(h, WM_GETFONT, 0, 0), sizeof c.font, &c.font);
        children.push_back(c);
    }
    return children;
}

// Compares two dialogs child by child. pszWhen says at which stage, since the test calls this more
// than once for the same pair.
void ExpectSameChildren(HWND hWhole, HWND hLate, const char* pszWhen)
{
    const std::vector<ChildLook> whole = Children(hWhole), late = Children(hLate);
    // The loop below uses one index for both lists, so they have to be equally long. The ASSERT
    // leaves this helper only; the calling test goes on.
    ASSERT_EQ(whole.size(), late.size()) << pszWhen;
    for (size_t i = 0; i < whole.size(); ++i) {
        const ChildLook &w = whole[i], &l = late[i];
        EXPECT_EQ(w.nID, l.nID) << pszWhen << ": child " << i << " in the keyboard order";
        EXPECT_EQ(w.strClass, l.strClass) << pszWhen << ": " << w.nID;
        EXPECT_EQ(w.strText, l.strText) << pszWhen << ": " << w.nID;
        EXPECT_EQ(w.dwStyle, l.dwStyle) << pszWhen << ": " << w.nID;
        EXPECT_EQ(w.dwExStyle, l.dwExStyle) << pszWhen << ": " << w.nID;
        EXPECT_TRUE(SameRect(w.rect, l.rect)) << pszWhen << ": " << w.nID << " at " << l.rect.left << "," << l.rect.top
                                              << " " << l.rect.right - l.rect.left << " x " << l.rect.bottom - l.rect.top
                                              << " instead of " << w.rect.left << "," << w.rect.top << " "
                                              << w.rect.right - w.rect.left << " x " << w.rect.bottom - w.rect.top;
        EXPECT_EQ(0, memcmp(&w.font, &l.font, sizeof w.font)) << pszWhen << ": " << w.nID << " font " << l.font.lfFaceName;
    }
}

// The dialog made from one complete template is the measure for a dialog whose middle controls are
// added afterwards. Both are grown first, the controls are added, and the two are compared in the
// grown state, after sizing back and by their tab order.
TEST_F(MfxDialogs, ControlsMadeLaterFromAPageTemplateAreMadeAsTheDialogManagerMakesThem)
{
    CMfxSizableDialog whole(IDD_MFX_LATE_WHOLE, g_lateWholeAnchors, 4);
    CMfxSizableDialog late(IDD_MFX_LATE_MAIN, g_lateMainAnchors, 4);
    ASSERT_TRUE(whole.Create(IDD_MFX_LATE_WHOLE));
    ASSERT_TRUE(late.Create(IDD_MFX_LATE_MAIN));
    const SIZE s0 = ClientSize(whole.m_hWnd);
    ASSERT_EQ(s0.cx, ClientSize(late.m_hWnd).cx);
    // Growing before the controls exist is the harder order: the new ones have to come out at the
    // places for the grown client. By its row of 50, 0, 50, 0 one of them moves by 61 x 50 / 100 =
    // 30 and gets wider by 30.
    for (HWND h : {whole.m_hWnd, late.m_hWnd})
        SetClientSize(h, s0.cx + 61, s0.cy + 30);
    EXPECT_EQ(nullptr, late.GetDlgItem(IDC_LATE_EX));
    // The second argument names the control before which the new ones are put. The OK button is
    // the last tab stop, so the controls land between the edit field and it.
    ASSERT_TRUE(late.CreateTemplateControls(IDD_MFX_LATE_PAGE, IDC_LATE_OK));
    ExpectSameChildren(whole.m_hWnd, late.m_hWnd, "made in the grown dialog");
    // Going back to the template's size shows whether the controls added late have a starting
    // rectangle for the ungrown dialog. If the grown places had been recorded, they would now
    // stand too far to the right.
    for (HWND h : {whole.m_hWnd, late.m_hWnd})
        SetClientSize(h, s0.cx, s0.cy);
    ExpectSameChildren(whole.m_hWnd, late.m_hWnd, "sized back");
    RECT wholeRect;
    ::GetWindowRect(whole.m_hWnd, &wholeRect);
    for (HWND h : {whole.m_hWnd, late.m_hWnd}) {
        // The second dialog is put beside the first with a gap of 10 pixels: the first begins at
        // 20 and the second at 30 plus the first one's width. So both fit into one picture without
        // covering each other.
        const int x = h == whole.m_hWnd ? 20 : 30 + wholeRect.right - wholeRect.left;
        ::SetWindowPos(h, HWND_TOP, x, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        // GetNextDlgTabItem passes over hidden controls, so these have to be shown before the tab
        // order is looked at, not just for the picture.
        for (int nID : {IDC_LATE_STATIC, IDC_LATE_RADIO, IDC_LATE_COMBO, IDC_LATE_PARAM, IDC_LATE_EX, IDC_LATE_FRAMED})
            ::ShowWindow(::GetDlgItem(h, nID), SW_SHOW);
    }
    oxtest::PumpMessages();
    // the keyboard's order: Tab from the edit field passes the controls made later as the others
    for (HWND h : {whole.m_hWnd, late.m_hWnd}) {
        std::vector<int> order;
        HWND hNext = ::GetDlgItem(h, IDC_LATE_EDIT);
        // Five steps lead from the edit field to the OK button. The static and the framed control
        // do not turn up in the expected list, because the tab key does not stop there.
        for (int i = 0; i < 5; ++i) {
            hNext = ::GetNextDlgTabItem(h, hNext, FALSE);
            order.push_back(::GetDlgCtrlID(hNext));
        }
        EXPECT_EQ((std::vector<int>{IDC_LATE_RADIO, IDC_LATE_COMBO, IDC_LATE_PARAM, IDC_LATE_EX, IDC_LATE_OK}), order)
            << (h == whole.m_hWnd ? "whole" : "made later");
    }
    RECT both;
    ::GetWindowRect(late.m_hWnd, &both);
    Shot(whole.m_hWnd, "late_controls_whole_and_made_later", &both);
    whole.DestroyWindow();
    late.DestroyWindow();

    // Without a control to go before, they go to the end; a template that is not there makes none.
    CMfxSizableDialog appended(IDD_MFX_LATE_MAIN, g_lateMainAnchors, 4);
    ASSERT_TRUE(appended.Create(IDD_MFX_LATE_MAIN));
    // An ID for which the resources hold no template. The refused call must leave the dialog as it
    // was, which the list of IDs further down confirms.
    EXPECT_FALSE(appended.CreateTemplateControls(IDD_MFX_SIZABLE + 99, 0));
    ASSERT_TRUE(appended.CreateTemplateControls(IDD_MFX_LATE_PAGE, 0));
    // The dialog's own three controls keep the front, and the page's controls follow in the order
    // of the page template.
    std::vector<int> ids;
    for (const ChildLook& c : Children(appended.m_hWnd))
        ids.push_back(c.nID);
    EXPECT_EQ((std::vector<int>{IDC_LATE_LABEL, IDC_LATE_EDIT, IDC_LATE_OK, IDC_LATE_STATIC, IDC_LATE_RADIO, IDC_LATE_COMBO,
                                IDC_LATE_PARAM, IDC_LATE_EX, IDC_LATE_FRAMED}),
              ids);
    appended.DestroyWindow();
}

// ---- CMfxDialog -----------------------------------------------------------------------------

class CTestColorDialog : public CMfxModelessDlg {
public:
    // The brush belongs to this object: made here, deleted in the destructor. Whoever receives it
    // as the answer to a colour message just borrows it, so the window has to be gone before the
    // object is.
    CTestColorDialog() : CMfxModelessDlg(IDD_MFX_COLORS), m_brush(::CreateSolidBrush(RGB(255, 0, 0))) {}
    ~CTestColorDialog() override { ::DeleteObject(m_brush); }

    struct Call {
        HWND control;
        HDC dc;
        UINT type;
    };
    // The calls are noted in the order in which they come. A test clears the list before it
    // provokes something, so that what it finds there belongs to that step.
    std::vector<Call> colorCalls;
    std::vector<std::pair<WORD, WORD>> valueCalls;
    int plainCalls = 0;
    // Chooses between the dialog's own brush and NULL, by which the library is left to its own
    // colours.
    bool answerBrush = true;
    HBRUSH m_brush;

    // Handles are noted instead of the two pointers, as MFC's wrapper objects for windows and DCs
    // may be temporary and gone by the time the test looks.
    HBRUSH OnMfxCtlColor(CWnd* pControl, CDC* pDC, UINT nCtlType) override
    {
        colorCalls.push_back({pControl->GetSafeHwnd(), pDC->GetSafeHdc(), nCtlType});
        return answerBrush ? m_brush : NULL;
    }
    void OnMfxNotifyValues(WORD a, WORD b) override { valueCalls.push_back({a, b}); }
    void OnMfxNotify() override { ++plainCalls; }
};

// A pixel of the window drawn into a memory bitmap of its client size (message WM_PRINTCLIENT, or
// WM_ERASEBKGND for the background).
COLORREF PixelOf(HWND hWnd, int x, int y, UINT message = WM_PRINTCLIENT)
{
    // The picture has the size of the client area, so x and y have to lie within it; outside,
    // GetPixel answers CLR_INVALID.
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    HDC screen = ::GetDC(NULL);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen and not with the new memory DC. A fresh memory
    // DC holds a monochrome bitmap, and a bitmap compatible with it would have no colours to
    // compare.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, rc.right, rc.bottom);
    ::ReleaseDC(NULL, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageA(hWnd, message, (WPARAM)dc, message == WM_PRINTCLIENT ? PRF_CLIENT | PRF_ERASEBKGND : 0);
    ::GdiFlush();
    // The pixel is read while the bitmap is still selected. After that the old bitmap goes back
    // into the DC first, because GDI does not delete a bitmap that is selected.
    COLORREF cr = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return cr;
}

// Sends the six registered colour messages by hand and checks control, DC, type and answer, then
// lets the controls paint themselves and looks at the pixels. The second half runs once with the
// red brush and once with NULL.
TEST_F(MfxDialogs, ColourMessagesOfTheLibraryReachTheColourOperationWithTheirType)
{
    oxtest::CtlLog log;
    log.SetDialogAnswers("KEEP"); // the library leaves the dialog open
    CTestColorDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_COLORS));
    HWND h = dlg.m_hWnd;
    struct Case {
        UINT message;
        const char* name;
        UINT type;
    };
    // The types are the numbers of Windows' CTLCOLOR_ constants, from CTLCOLOR_EDIT = 1 to
    // CTLCOLOR_STATIC = 6. The message names are written out here, so a constant registered under
    // a wrong name shows up as a difference.
    const Case cases[] = {
        {g_nMfxMsgCtlColorBtn, "CTL_CTLCOLOR_BTN", 3},     {g_nMfxMsgCtlColorStatic, "CTL_CTLCOLOR_STATIC", 6},
        {g_nMfxMsgCtlColorListBox, "CTL_CTLCOLOR_LISTBOX", 2}, {g_nMfxMsgCtlColorScrollBar, "CTL_CTLCOLOR_SCROLLBAR", 5},
        {g_nMfxMsgCtlColorEdit, "CTL_CTLCOLOR_EDIT", 1},   {g_nMfxMsgCtlColorDlg, "CTL_CTLCOLOR_DLG", 4},
    };
    // One control serves for the six messages: the type has to come from the message, not from the
    // kind of window named in it.
    HWND hControl = ::GetDlgItem(h, IDC_COL_EDIT);
    HDC dc = ::GetDC(hControl);
    for (const Case& c : cases) {
        // RegisterWindowMessage gives the same number for the same name throughout a session,
        // which is how the dialog and the library come to agree on a message.
        EXPECT_EQ(::RegisterWindowMessageA(c.name), c.message) << c.name;
        dlg.colorCalls.clear();
        LRESULT answer = ::SendMessageA(h, c.message, (WPARAM)dc, (LPARAM)hControl);
        ASSERT_EQ(1u, dlg.colorCalls.size()) << c.name;
        EXPECT_EQ(c.type, dlg.colorCalls[0].type) << c.name;
        EXPECT_EQ(hControl, dlg.colorCalls[0].control) << c.name;
        EXPECT_EQ(dc, dlg.colorCalls[0].dc) << c.name;
        EXPECT_EQ((LRESULT)dlg.m_brush, answer) << c.name;
    }
    ::ReleaseDC(hControl, dc);

    // The library's controls ask for themselves while they paint; the brush paints them.
    dlg.colorCalls.clear();
    ::SetWindowPos(h, HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    oxtest::PumpMessages();
    // Looks for at least one matching call instead of counting them, since painting may ask for
    // the same control several times.
    auto asked = [&](HWND control, UINT type) {
        for (const auto& call : dlg.colorCalls)
            if (call.control == control && call.type == type)
                return true;
        return false;
    };
    HWND hStatic = ::GetDlgItem(h, IDC_COL_STATIC);
    HWND hButton = ::GetDlgItem(h, IDC_COL_BUTTON);
    EXPECT_TRUE(asked(hStatic, CTLCOLOR_STATIC));
    EXPECT_TRUE(asked(hButton, CTLCOLOR_BTN));
    EXPECT_TRUE(asked(::GetDlgItem(h, IDC_COL_EDIT), CTLCOLOR_EDIT)) << "the dialog class turns WM_CTLCOLOREDIT into its message";
    // The corner is looked at because text or a caption would not reach it; what is found there is
    // the background.
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(hStatic, 0, 0)) << "the static's corner";
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(hButton, 0, 0)) << "the button's corner";
    Shot(h, "colour_messages_red");

    // NULL: the library's own colours.
    dlg.answerBrush = false;
    ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    oxtest::PumpMessages();
    EXPECT_EQ(CtlTools_rgbBkgnd(), PixelOf(hStatic, 0, 0)) << "the library's colour";
    // The dialog's background is the library's.
    RECT rd;
    ::GetClientRect(h, &rd);
    // WM_ERASEBKGND draws the dialog's own background and no child controls. Three pixels in from
    // the lower right edge is still inside the bitmap, whose last column is right - 1.
    EXPECT_EQ(CtlTools_rgbBkgnd(), PixelOf(h, rd.right - 3, rd.bottom - 3, WM_ERASEBKGND));
    dlg.DestroyWindow();
}

// Sends the registered message with the two codes that are understood and with four that are not,
// and counts the calls. After that come the swallowed command and what destroying the window does
// to the attached object.
TEST_F(MfxDialogs, KdMfxMessagesCallTheNotificationsAndCommand18IsSwallowed)
{
    oxtest::CtlLog log;
    log.SetDialogAnswers("KEEP");
    CTestColorDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_COLORS));
    HWND h = dlg.m_hWnd;
    EXPECT_EQ(::RegisterWindowMessageA("KdMfxMessages"), g_nMfxMsgKdMfx);
    // Code 101 carries two 16-bit values in lParam: the low word 0x1234 arrives as the first and
    // the high word 0xBEEF as the second. The answer 1 says that the message was taken.
    EXPECT_EQ(1, ::SendMessageA(h, g_nMfxMsgKdMfx, 101, MAKELPARAM(0x1234, 0xBEEF)));
    ASSERT_EQ(1u, dlg.valueCalls.size());
    EXPECT_EQ(0x1234, dlg.valueCalls[0].first);
    EXPECT_EQ(0xBEEF, dlg.valueCalls[0].second);
    EXPECT_EQ(0, dlg.plainCalls);
    // Code 102 is the notification without values. The 77 in lParam goes nowhere: the plain count
    // rises and the list of values stays at one.
    EXPECT_EQ(1, ::SendMessageA(h, g_nMfxMsgKdMfx, 102, 77));
    EXPECT_EQ(1, dlg.plainCalls);
    EXPECT_EQ(1u, dlg.valueCalls.size());
    // Unknown codes get the answer 0 and call nothing. 0x10065 is 101 in its low word with a bit
    // set above it, so a comparison of the low word alone would take it for 101.
    for (WPARAM other : {(WPARAM)0, (WPARAM)100, (WPARAM)103, (WPARAM)0x10065}) {
        EXPECT_EQ(0, ::SendMessageA(h, g_nMfxMsgKdMfx, other, 5)) << other;
    }
    EXPECT_EQ(1, dlg.plainCalls);
    EXPECT_EQ(1u, dlg.valueCalls.size());

    // Command 18 (help) is swallowed: the dialog stays, nobody else hears of it.
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(18, BN_CLICKED), 0);
    EXPECT_TRUE(::IsWindow(h));

    // The attached object is deleted with the window.
    struct CTracked : CObject {
        // Points to a variable of the test that outlives this object. The destructor sets it,
        // which makes the moment of deletion visible from outside.
        bool* gone;
        explicit CTracked(bool* p) : gone(p) {}
        ~CTracked() override { *gone = true; }
    };
    bool gone = false;
    // Set to TRUE first, so that the FALSE expected at the end shows a reset and not just the
    // starting value.
    dlg.m_bFlag = TRUE;
    // The dialog takes the object over: the test does not delete it, and destroying the window has
    // to.
    dlg.SetAttachedObject(new CTracked(&gone));
    dlg.DestroyWindow();
    EXPECT_TRUE(gone);
    EXPECT_EQ(NULL, dlg.GetAttachedObject());
    EXPECT_FALSE(dlg.m_bFlag);
}

// ---- CParsedEdit ----------------------------------------------------------------------------

int g_beeps = 0;
// Stands in for the beep and counts instead of sounding. The comma expression raises the counter
// and then answers TRUE.
BOOL WINAPI CountBeep(UINT) { return ++g_beeps, TRUE; }

// Puts the counting function in place for one scope. The beep function is a static setting of
// CParsedEdit that applies to the whole process, so the earlier one is kept and put back even when
// an ASSERT leaves the test early.
struct BeepCounter {
    CParsedEdit::BeepFunction previous;
    BeepCounter() : previous(CParsedEdit::SetBeepFunction(&CountBeep)) { g_beeps = 0; }
    ~BeepCounter() { CParsedEdit::SetBeepFunction(previous); }
};

// Reads up to 255 characters of a window's text, enough for the short texts used here.
std::string TextOf(HWND h)
{
    char buffer[256] = {};
    ::GetWindowTextA(h, buffer, sizeof buffer);
    return buffer;
}

// Types characters into a real edit control under different styles and compares the text left in
// the field and the number of beeps. One control serves for the cases, with a new CParsedEdit
// attached for each of them.
TEST_F(MfxDialogs, ParsedEditFiltersTypedCharactersByItsStyle)
{
    BeepCounter beeps;
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_PARSED));
    HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_PAR_EDIT);
    // One row: the style and the decimal limit, the text in the field before, the characters typed
    // at its end, the text expected afterwards and how often the field has to beep.
    struct Case {
        DWORD style;
        int decimals;
        const char* start;
        const char* typed;
        const char* want;
        int beeps;
    };
    // With style 3 a typed comma is stored as a point, so "12" becomes "12.", while a second
    // separator in "12.5" is refused with a beep. With two decimals allowed, "1.25" refuses a 7
    // and "1.2" takes a 5. A blank under PES_ALL_BUT_SPACE is dropped in silence. With PES_EXTRA
    // the high word is the ID of a string of further characters; where the string does not exist,
    // "a#1" leaves "1" and two beeps.
    const Case cases[] = {
        {1, -1, "", "a- ", "", 3},
        {1, -1, "", "0123456789", "0123456789", 0},
        {1, -1, "12", "\b", "1", 0},
        {3, -1, "12", ",", "12.", 0},
        {3, -1, "12.5", ".", "12.5", 1},
        {3, -1, "12.5", ",", "12.5", 1},
        {8, -1, "1", "/", "1.", 0},
        {8, -1, "1", ",", "1.", 0},
        {8, -1, "", "7", "7", 0},
        {0x88, -1, "1", "/", "1/", 0},
        {3, 2, "1.25", "7", "1.25", 1},
        {3, 2, "1.2", "5", "1.25", 0},
        {3, 0, "12", "3", "123", 0},
        {PES_ALL_BUT_SPACE, -1, "ab", " ", "ab", 0},
        {PES_ALL_BUT_SPACE, -1, "ab", "x%", "abx%", 0},
        {(IDS_TEST_EXTRA_CHARS << 16) | PES_EXTRA | PES_DIGITS, -1, "", "\xE4#1", "\xE4#1", 0},
        {(IDS_TEST_EXTRA_CHARS << 16) | PES_EXTRA | PES_DIGITS, -1, "", "a", "", 1},
        {(999u << 16) | PES_EXTRA | PES_DIGITS, -1, "", "a#1", "1", 2},
        {(DWORD)-1, -1, "", "a -", "a -", 0},
        {PES_LETTERS | PES_SIGN, -1, "", "x_-+%", "x_-+", 1},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so that a case starts with a fresh object and takes over
        // neither the style nor the limit of the row before.
        CParsedEdit edit;
        ASSERT_TRUE(edit.SubclassEdit(IDC_PAR_EDIT, &dlg, c.style));
        edit.m_nDecimalLimit = c.decimals;
        ::SetWindowTextA(hEdit, c.start);
        ::SendMessageA(hEdit, EM_SETSEL, 64, 64);
        // Reset after the starting text has been set, so that the count holds the typed characters
        // alone.
        g_beeps = 0;
        // The cast to BYTE matters for characters such as \xE4. As a signed char it would be
        // widened to a negative number and reach the field as something other than 0xE4.
        for (const char* p = c.typed; *p; ++p)
            ::SendMessageA(hEdit, WM_CHAR, (BYTE)*p, 1);
        EXPECT_EQ(c.want, TextOf(hEdit)) << std::hex << c.style << " " << c.start << " + " << c.typed;
        EXPECT_EQ(c.beeps, g_beeps) << std::hex << c.style << " " << c.start << " + " << c.typed;
        // Puts the edit control's own procedure back before the object goes out of scope, since
        // the control stays and is attached again for the next row.
        edit.UnsubclassWindow();
    }
    dlg.DestroyWindow();
}

// Compares the control's window procedure before and after attaching, checks that messages besides
// typing still work, and reads the extra characters after changes of style. At the end two fields
// are filled by typing for the picture.
TEST_F(MfxDialogs, ParsedEditSubclassesOnlyAnExistingControlAndKeepsItsProcedure)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_PARSED));
    HWND hEdit = ::GetDlgItem(dlg.m_hWnd, IDC_PAR_SPAN);
    WNDPROC before = (WNDPROC)::GetWindowLongPtrA(hEdit, GWLP_WNDPROC);
    CParsedEdit missing;
    // No control has the ID 4711. The failed call must leave the object without a window and the
    // real field with its procedure.
    EXPECT_FALSE(missing.SubclassEdit(4711, &dlg, 1));
    EXPECT_EQ(NULL, missing.m_hWnd);
    EXPECT_EQ(before, (WNDPROC)::GetWindowLongPtrA(hEdit, GWLP_WNDPROC));

    CParsedEdit edit;
    ASSERT_TRUE(edit.SubclassEdit(IDC_PAR_SPAN, &dlg, 1));
    EXPECT_EQ(hEdit, edit.m_hWnd);
    EXPECT_NE(before, (WNDPROC)::GetWindowLongPtrA(hEdit, GWLP_WNDPROC));
    // Other messages reach the edit control's own procedure.
    ::SetWindowTextA(hEdit, "15");
    EXPECT_EQ(2, ::GetWindowTextLengthA(hEdit));
    EXPECT_EQ(1, ::SendMessageA(hEdit, EM_GETLINECOUNT, 0, 0));

    // The extra characters of a missing string: none.
    edit.SetParseStyle((999u << 16) | PES_EXTRA);
    // The string with this ID does not exist, which counts as no extra characters and is not an
    // error. Changing to a style without PES_EXTRA further down empties the list as well.
    EXPECT_TRUE(edit.GetExtraChars().IsEmpty());
    edit.SetParseStyle((IDS_TEST_EXTRA_CHARS << 16) | PES_EXTRA);
    EXPECT_STREQ("\xE4\xF6\xFC#", edit.GetExtraChars());
    edit.SetParseStyle(1);
    EXPECT_TRUE(edit.GetExtraChars().IsEmpty());

    // A screenshot with typed text.
    edit.SetParseStyle(1);
    CParsedEdit text;
    ASSERT_TRUE(text.SubclassEdit(IDC_PAR_EDIT, &dlg, 3));
    {
        // In a block of its own, so that the refused "x" of "1x5" does not sound and the real beep
        // function is back before the picture is taken.
        BeepCounter beeps;
        ::SetWindowTextA(hEdit, "");
        for (char c : std::string("1x5"))
            ::SendMessageA(hEdit, WM_CHAR, (BYTE)c, 1);
        for (char c : std::string("12,5"))
            ::SendMessageA(text.m_hWnd, WM_CHAR, (BYTE)c, 1);
        // The digits-only field drops the "x" and keeps "15"; the other one turns the comma of
        // "12,5" into a point.
        EXPECT_EQ("15", TextOf(hEdit));
        EXPECT_EQ("12.5", TextOf(text.m_hWnd));
    }
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 80, 80, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Shot(dlg.m_hWnd, "parsed_edit");
    dlg.DestroyWindow();
}

// ---- combo boxes ----------------------------------------------------------------------------

class CComboDialog : public CDialog {
public:
    // One dialog with a combo box of each of the four classes. The members make no windows:
    // OnInitDialog attaches them to the controls that the template has made.
    CComboDialog() : CDialog(IDD_MFX_COMBOS) {}
    CColorPickerCombo m_color;
    CUserColorCombo m_user;
    CHistoryCombo m_history;
    CItemDataComboBox m_items;
    // The base class comes first and the controls exist by then. For the colour picker attaching
    // also fills the list, so after Create the tests find it ready.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_color.SubclassDlgItem(IDC_CMB_COLOR, this);
        m_user.SubclassDlgItem(IDC_CMB_USER, this);
        m_history.SubclassDlgItem(IDC_CMB_HISTORY, this);
        m_items.SubclassDlgItem(IDC_CMB_ITEMS, this);
        return TRUE;
    }
};

// Draws item nItem of the control through its parent (owner-draw reflection) into a memory DC.
struct ItemBitmap {
    // These three belong together: the bitmap is selected into dc as long as the object lives, and
    // old is what was there before, put back so that both can be deleted.
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    int cx, cy;
    // The ground is magenta, a colour that the items drawn in these tests do not use. A pixel
    // still magenta afterwards was not touched by the drawing.
    ItemBitmap(int width, int height) : cx(width), cy(height)
    {
        HDC screen = ::GetDC(NULL);
        dc = ::CreateCompatibleDC(screen);
        bitmap = ::CreateCompatibleBitmap(screen, cx, cy);
        ::ReleaseDC(NULL, screen);
        old = ::SelectObject(dc, bitmap);
        RECT all = {0, 0, cx, cy};
        HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
        ::FillRect(dc, &all, magenta);
        ::DeleteObject(magenta);
    }
    ~ItemBitmap()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    // Builds the structure that Windows would send and gives it to the parent, not to the combo
    // box; MFC's parent passes it back to the object attached to the box. So the real path is
    // taken while the target is a bitmap that can be read.
    void Draw(HWND hParent, HWND hCombo, int nItem, UINT state, UINT action = ODA_DRAWENTIRE)
    {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = (UINT)::GetDlgCtrlID(hCombo);
        // An nItem of -1 becomes the largest UINT, which is how Windows names the selection field
        // when no entry is selected.
        dis.itemID = (UINT)nItem;
        dis.itemAction = action;
        dis.itemState = state;
        dis.hwndItem = hCombo;
        dis.hDC = dc;
        // The item's rectangle begins at 0,0, so the coordinates given to At are counted from the
        // item's own corner.
        dis.rcItem = {0, 0, cx, cy};
        dis.itemData = (ULONG_PTR)::SendMessageA(hCombo, CB_GETITEMDATA, (WPARAM)nItem, 0);
        ::SendMessageA(hParent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    }
    COLORREF At(int x, int y) const { return ::GetPixel(dc, x, y); }
};

// Checks the list as filled, the selection by colour, one drawn item and the place of the "Auto"
// entry. Colours are COLORREFs, 0x00BBGGRR, so 0x0000FF is red.
TEST_F(MfxDialogs, ColourPickerListsTheFixedColoursAndSelectsByColour)
{
    CComboDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_COMBOS));
    CColorPickerCombo& combo = dlg.m_color;
    EXPECT_EQ(65, combo.GetCount()) << "subclassing fills the list";
    EXPECT_EQ(0, combo.GetCurSel());
    EXPECT_EQ(-1, combo.GetAutoIndex());
    EXPECT_EQ(RGB(0, 0, 0), combo.GetSelectedColor());
    // The list holds this colour twice, and the search stops at the first. Code that needs the
    // second entry cannot reach it by its colour.
    EXPECT_EQ(54, combo.SelectColor(0xFFCCCC)) << "the first of the two equal entries";
    EXPECT_EQ(54, combo.GetCurSel());
    EXPECT_EQ((COLORREF)0xFFCCCC, combo.GetSelectedColor());
    EXPECT_EQ(51, combo.SelectColor(0xFFE2B4));
    EXPECT_EQ(64, combo.SelectColor(0xCCFFCC));
    // A colour that is not found answers the number of entries, 65, and not -1. A caller therefore
    // has to compare with GetCount to see that nothing was selected.
    EXPECT_EQ(65, combo.SelectColor(0x123456)) << "not in the list";
    EXPECT_EQ(64, combo.GetCurSel()) << "the selection stays";

    // Item 6 (0x0000FF, red) into a memory DC: the swatch inside a 2-pixel margin.
    ItemBitmap item(60, 16);
    // In an item of 60 x 16 a margin of 2 leaves the columns 2 to 57 and the rows 2 to 13 for the
    // swatch. Hence 2,2 is red, while 1,1 and 58,14 are still magenta.
    item.Draw(dlg.m_hWnd, combo.m_hWnd, 6, 0);
    EXPECT_EQ((COLORREF)0x0000FF, item.At(30, 8));
    EXPECT_EQ((COLORREF)0x0000FF, item.At(2, 2));
    EXPECT_EQ(RGB(255, 0, 255), item.At(1, 1)) << "the margin is not drawn";
    EXPECT_EQ(RGB(255, 0, 255), item.At(58, 14));

    // The "Auto" entry holds the window-text colour.
    CColorPickerCombo withAuto(TRUE);
    // This object has no window yet and already knows the index: the fixed colours take 0 to 64,
    // and "Auto" comes after them at 65. A box made without it answered -1 above.
    EXPECT_EQ(65, withAuto.GetAutoIndex());

    // Dropped down, for a look.
    combo.SelectColor(0x0000FF);
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 100, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    oxtest::PumpMessages();
    combo.ShowDropDown(TRUE);
    oxtest::PumpMessages();
    RECT dropped;
    ::SendMessageA(combo.m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
    HWND hList = NULL;
    // GetComboBoxInfo wants the structure's size filled in before the call. If it fails, the
    // rectangle that the box itself reports serves for the picture.
    COMBOBOXINFO info = {sizeof info};
    if (::GetComboBoxInfo(combo.m_hWnd, &info))
        hList = info.hwndList;
    RECT listRect = dropped;
    if (hList != NULL)
        ::GetWindowRect(hList, &listRect);
    Shot(dlg.m_hWnd, "colour_combo_dropped", &listRect);
    combo.ShowDropDown(FALSE);
    dlg.DestroyWindow();
}

// The owners hand over the settings' own map.
static_assert(std::is_same_v<decltype(CAppSettings::m_userColors), CMfxUserColorMap>);

// Draws the entries into bitmaps and reads single pixels: a user with a colour, one without, the
// entry for all users and the empty selection. It also watches what the drawing does to the map.
TEST_F(MfxDialogs, UserColourComboDrawsTheUsersColourFromTheMap)
{
    CComboDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_COMBOS));
    CMfxUserColorMap colors;
    colors.SetAt("Anna", RGB(0, 160, 0));
    colors.SetAt("[\xAERaum 1]", RGB(0, 0, 200));
    // The box works on this very map, as the entry for "Zoe" found below was put there by the
    // drawing. The map is declared after the dialog and so goes first at the end of the scope; the
    // window is therefore destroyed explicitly before that.
    dlg.m_user.SetUserColorMap(&colors);
    CString allUsers;
    ASSERT_TRUE(allUsers.LoadString(6402));
    EXPECT_STREQ(" < Alle Benutzer >", allUsers);
    CComboBox& combo = dlg.m_user;
    combo.AddString("Anna");
    combo.AddString("Zoe");
    combo.AddString("[\xAERaum 1]");
    combo.AddString(allUsers);
    // The positions are looked up instead of counted, so the test holds whether or not the
    // template's box sorts its entries.
    const int nAnna = combo.FindStringExact(-1, "Anna");
    const int nZoe = combo.FindStringExact(-1, "Zoe");
    const int nAll = combo.FindStringExact(-1, allUsers);

    const int cx = 120, cy = 16;
    // For a width of 120 the last quarter begins at 3 x 30 = 90. The outline stands at 90 + 2 =
    // 92, and 92 + 1 + 5 = 98 lies well inside it. The background is looked at in column 86, left
    // of the swatch.
    const int swatchX = 3 * (cx / 4) + 2 + 1 + 5; // inside the outline
    {
        ItemBitmap item(cx, cy);
        item.Draw(dlg.m_hWnd, combo.m_hWnd, nAnna, 0);
        EXPECT_EQ(RGB(0, 160, 0), item.At(swatchX, cy / 2));
        EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), item.At(3 * (cx / 4) + 2, cy / 2)) << "the outline";
        EXPECT_EQ(::GetSysColor(COLOR_WINDOW), item.At(3 * (cx / 4) - 4, 1)) << "the background";
    }
    {
        ItemBitmap item(cx, cy);
        // The selected state swaps the two colours: the ground takes the highlight colour and the
        // outline the window colour, so the outline still stands out.
        item.Draw(dlg.m_hWnd, combo.m_hWnd, nZoe, ODS_SELECTED);
        EXPECT_EQ(RGB(0, 0, 0), item.At(swatchX, cy / 2)) << "a user without colour: black";
        EXPECT_EQ(::GetSysColor(COLOR_WINDOW), item.At(3 * (cx / 4) + 2, cy / 2)) << "the outline of a selected item";
        EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), item.At(3 * (cx / 4) - 4, 1)) << "the selected background";
        // Starts with a value that is not black, so that the 0 compared below must have come from
        // the map.
        COLORREF cr = 0xABCDEF;
        EXPECT_TRUE(colors.Lookup("Zoe", cr)) << "the name joined the map";
        EXPECT_EQ(0u, cr);
    }
    // No swatch for all users, nor for the selection field while nothing is selected (item -1):
    // no nameless user joins the map.
    for (int nItem : {nAll, -1}) {
        ItemBitmap item(cx, cy);
        // The count is taken before the drawing. Equal counts afterwards show that neither the
        // entry for all users nor the empty field added a name.
        const int before = (int)colors.GetCount();
        item.Draw(dlg.m_hWnd, combo.m_hWnd, nItem, 0);
        EXPECT_EQ(::GetSysColor(COLOR_WINDOW), item.At(swatchX, cy / 2)) << nItem;
        EXPECT_EQ(before, (int)colors.GetCount()) << nItem;
    }
    COLORREF unused;
    EXPECT_FALSE(colors.Lookup("", unused));

    combo.SetCurSel(nAnna);
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 100, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    oxtest::PumpMessages();
    combo.ShowDropDown(TRUE);
    oxtest::PumpMessages();
    COMBOBOXINFO info = {sizeof info};
    RECT listRect = {};
    if (::GetComboBoxInfo(combo.m_hWnd, &info))
        ::GetWindowRect(info.hwndList, &listRect);
    Shot(dlg.m_hWnd, "user_colour_combo_dropped", &listRect);
    combo.ShowDropDown(FALSE);
    dlg.DestroyWindow();
}

// Reads one value below the test's key, past the combo boxes' own code. The answer is the text,
// "<missing>" when it cannot be read, or "<type n>" for something other than REG_SZ, so that an
// expectation that fails says what was found instead.
std::string RegString(const char* section, const char* name, DWORD* pType = NULL)
{
    std::string key = std::string(kAppKey) + "\\" + section;
    char buffer[512] = {};
    // size goes in as the room in the buffer and comes back as the length read. A value longer
    // than 512 bytes makes the call fail and would be reported as missing.
    DWORD size = sizeof buffer, type = 0;
    if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY, &type, buffer, &size) != ERROR_SUCCESS)
        return "<missing>";
    if (pType)
        *pType = type;
    return type == REG_SZ ? std::string(buffer) : "<type " + std::to_string(type) + ">";
}

// Writes a value of a type chosen by the caller, so that the tests can also lay out numbers and
// binary data where the history expects text. The section's key is made when it is not there yet.
void SetReg(const char* section, const char* name, DWORD type, const void* data, DWORD size)
{
    std::string key = std::string(kAppKey) + "\\" + section;
    HKEY h = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
    ::RegSetValueExA(h, name, 0, type, (const BYTE*)data, size);
    ::RegCloseKey(h);
}

void SetRegString(const char* section, const char* name, const char* value)
{
    // The length of a REG_SZ value counts the closing zero, hence the + 1.
    SetReg(section, name, REG_SZ, value, (DWORD)strlen(value) + 1);
}

// "reg query" of the Wine prefix: 0 when the value exists.
int RegQuery(const char* section, const char* name)
{
    // Asks through a process of its own, which shows that the value can be seen outside the test's
    // process. The key is put in quotes because of its blank; the value's name is not, so it must
    // not contain one.
    return oxtest::RunProcess(std::string("reg.exe query \"HKCU\\") + kAppKey + "\\" + section + "\" /v " + name);
}

// The list's texts from top to bottom, as a vector, so that content and order are compared in one
// go.
std::vector<std::string> Entries(CComboBox& combo)
{
    std::vector<std::string> entries;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        entries.push_back((LPCTSTR)text);
    }
    return entries;
}

// Three rounds with a new dialog each: a list broken off by an empty value, one broken off by a
// value of another type, and a list too long to be saved whole. The registry is laid out by hand
// before the first two and read back after the third.
TEST_F(MfxDialogs, HistoryComboLoadsUpToTheFirstEmptyValueAndSavesAtMost21)
{
    using V = std::vector<std::string>;
    // The entries are stored under the prefix with a number added, counted from 0. The empty value
    // at 1 ends the list, so "B" at 2 is not loaded although it is there. The prefix without a
    // number holds the text chosen last.
    SetRegString("Termin", "CmbBetr0", "A");
    SetRegString("Termin", "CmbBetr1", "");
    SetRegString("Termin", "CmbBetr2", "B");
    SetRegString("Termin", "CmbBetr", "A");
    {
        CComboDialog dlg;
        ASSERT_TRUE(dlg.Create(IDD_MFX_COMBOS));
        EXPECT_EQ("A", std::string(dlg.m_history.LoadHistory("Termin", "CmbBetr")));
        EXPECT_EQ(V{"A"}, Entries(dlg.m_history));
        EXPECT_EQ(0, dlg.m_history.GetCurSel()) << "the last value (key = prefix) is selected";
        dlg.DestroyWindow();
    }

    // A value of another type ends the list like an empty one; a binary last value selects nothing.
    SetRegString("Termin", "CmbBetr1", "C");
    const DWORD number = 7;
    SetReg("Termin", "CmbBetr2", REG_DWORD, &number, sizeof number);
    SetRegString("Termin", "CmbBetr3", "D");
    // The bytes are those of the text "A", which is also the first entry. Code that ignored the
    // type would read "A" and select it; expected are an empty answer and no selection.
    const BYTE bytes[] = {'A', 0};
    SetReg("Termin", "CmbBetr", REG_BINARY, bytes, sizeof bytes);
    {
        CComboDialog dlg;
        ASSERT_TRUE(dlg.Create(IDD_MFX_COMBOS));
        EXPECT_EQ("", std::string(dlg.m_history.LoadHistory("Termin", "CmbBetr")));
        EXPECT_EQ((V{"A", "C"}), Entries(dlg.m_history));
        EXPECT_EQ(-1, dlg.m_history.GetCurSel());
        EXPECT_EQ("", TextOf(dlg.m_history.m_hWnd));
        dlg.DestroyWindow();
    }

    // 25 entries: "CmbBetr0" to "CmbBetr20" are written, "CmbBetr21" is left alone.
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kAppKey);
    {
        CComboDialog dlg;
        ASSERT_TRUE(dlg.Create(IDD_MFX_COMBOS));
        // The last argument gives the remembered text a name of its own, in place of the bare
        // prefix used in the rounds before.
        dlg.m_history.LoadHistory("Termin", "CmbBetr", TRUE, "CmbBetrLast");
        for (int i = 0; i < 25; ++i)
            dlg.m_history.AddToHistory(("Eintrag " + std::to_string(i)).c_str());
        // This text is already the top entry. Saving has to recognise it and leave the list at 25
        // entries.
        dlg.m_history.SetWindowText("Eintrag 24");
        dlg.m_history.SaveHistory(TRUE);
        EXPECT_EQ(25, dlg.m_history.GetCount()) << "a listed text is not added again";
        dlg.DestroyWindow();
    }
    // New texts go on top, so entry i holds the text 24 - i: "Eintrag 24" under 0 and "Eintrag 4"
    // under 20. The numbers 0 to 20 make the 21 values that are saved at most; number 21 must not
    // exist.
    EXPECT_EQ("Eintrag 24", RegString("Termin", "CmbBetr0"));
    EXPECT_EQ("Eintrag 4", RegString("Termin", "CmbBetr20"));
    EXPECT_EQ("<missing>", RegString("Termin", "CmbBetr21"));
    EXPECT_EQ("Eintrag 24", RegString("Termin", "CmbBetrLast"));
    EXPECT_EQ(0, RegQuery("Termin", "CmbBetr20"));
    EXPECT_NE(0, RegQuery("Termin", "CmbBetr21"));
}

// Adding a text that is listed moves it to the top instead of doubling it. A second dialog shows a
// remembered text that is not in the list, and a third the behaviour without a section, where
// nothing is loaded, trimmed or saved.
TEST_F(MfxDialogs, HistoryComboPutsANewTextOnTopOnce)
{
    using V = std::vector<std::string>;
    SetRegString("Termin", "CmbOrt0", "Raum 1");
    SetRegString("Termin", "CmbOrt1", "Kantine");
    SetRegString("Termin", "CmbOrt2", "Foyer");
    SetRegString("Termin", "CmbOrt3", "Besprechung");
    SetRegString("Termin", "CmbOrt4", "Lager");
    CComboDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_COMBOS));
    CHistoryCombo& combo = dlg.m_history;
    combo.LoadHistory("Termin", "CmbOrt", FALSE);
    ASSERT_EQ(5, combo.GetCount());
    // The blanks around the text are cut off before the comparison, so entry 3 is found; it goes
    // to 0 and the three that stood above it move down by one.
    EXPECT_EQ(0, combo.AddToHistory(" Besprechung "));
    EXPECT_EQ((V{"Besprechung", "Raum 1", "Kantine", "Foyer", "Lager"}), Entries(combo));
    EXPECT_EQ(0, combo.GetCurSel());
    EXPECT_EQ(-1, combo.FindExact(-1, "besprechung")) << "exact, with case";
    // The first argument is where the search begins, and it does not wrap: from 1 on "Foyer" is
    // found at 3, from 4 on it is not. Windows' own CB_FINDSTRINGEXACT would go round to the
    // beginning.
    EXPECT_EQ(3, combo.FindExact(1, "Foyer"));
    EXPECT_EQ(-1, combo.FindExact(4, "Foyer"));

    // A remembered text that the list lacks becomes the drop-down's text.
    SetRegString("Termin", "CmbOrtLetzter", "Dach");
    CComboDialog second;
    ASSERT_TRUE(second.Create(IDD_MFX_COMBOS));
    EXPECT_EQ("Dach", std::string(second.m_history.LoadHistory("Termin", "CmbOrt", TRUE, "CmbOrtLetzter")));
    // The remembered text is not an entry, so nothing can be selected; it stands in the edit field
    // instead.
    EXPECT_EQ(-1, second.m_history.GetCurSel());
    EXPECT_EQ("Dach", TextOf(second.m_history.m_hWnd));
    second.DestroyWindow();

    // Without a section the text is appended as it is, also twice, and nothing is saved.
    CComboDialog plain;
    ASSERT_TRUE(plain.Create(IDD_MFX_COMBOS));
    // An empty section and NULL are treated alike: the answer is empty and the box is left without
    // a history.
    EXPECT_EQ("", std::string(plain.m_history.LoadHistory("", "CmbX")));
    EXPECT_EQ("", std::string(plain.m_history.LoadHistory(NULL, "CmbX")));
    plain.m_history.AddString("Lager");
    // The answer 1 is the place at the end, behind "Lager". The blanks stay, and the second call
    // adds the same text again at 2.
    EXPECT_EQ(1, plain.m_history.AddToHistory(" Lager "));
    EXPECT_EQ(2, plain.m_history.AddToHistory(" Lager "));
    EXPECT_EQ((V{"Lager", " Lager ", " Lager "}), Entries(plain.m_history));
    plain.m_history.SaveHistory(TRUE);
    EXPECT_EQ("<missing>", RegString("", "CmbX0"));
    plain.DestroyWindow();
    dlg.DestroyWindow();
}

// The item data are minutes, and the selection goes by them instead of by the text.
TEST_F(MfxDialogs, ItemDataComboSelectsByItemData)
{
    CComboDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_COMBOS));
    CItemDataComboBox& combo = dlg.m_items;
    const struct {
        const char* text;
        DWORD_PTR data;
    } units[] = {{"Minute(n)", 1}, {"Stunde(n)", 60}, {"Tag(e)", 1440}, {"Woche(n)", 10080}};
    // The data are set at the index that AddString answers, so text and number stay together even
    // in a box that sorts.
    for (const auto& u : units)
        combo.SetItemData(combo.AddString(u.text), u.data);
    EXPECT_EQ(2, combo.SelectItemData(1440));
    EXPECT_EQ(2, combo.GetCurSel());
    // A number that is not found answers -1 here, unlike the colour picker, which answers the
    // number of its entries.
    EXPECT_EQ(-1, combo.SelectItemData(30));
    EXPECT_EQ(2, combo.GetCurSel()) << "the selection stays";
    EXPECT_EQ(3, combo.FindItemData(10080));
    EXPECT_EQ(-1, combo.FindItemData(0));
    dlg.DestroyWindow();
}

// ---- late combo boxes -----------------------------------------------------------------------

// A dialog that notes the commands its controls send: id, code and the window named.
class CLateComboDialog : public CDialog {
public:
    // The window class has to be registered before Create: the dialog manager makes the controls
    // from the template by their class names, and an unknown class makes the whole dialog fail.
    // The constructor runs for every such dialog, so Register is called repeatedly.
    CLateComboDialog() : CDialog(IDD_MFX_LATE_COMBOS) { CLateComboBox::Register(); }
    struct Command {
        int nID;
        int nCode;
        HWND hControl;
    };
    std::vector<Command> m_commands;
    // Noted first and passed on afterwards, so that the record exists whatever the class library
    // does with the command. OK and Cancel keep their usual effect.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back({LOWORD(wParam), HIWORD(wParam), (HWND)lParam});
        return CDialog::OnCommand(wParam, lParam);
    }
    // Asks for ID, code and window together. The handle is the point of it: a notification that
    // named the box inside the late one would not match.
    bool Sent(int nID, int nCode, HWND hControl) const
    {
        for (const Command& c : m_commands)
            if (c.nID == nID && c.nCode == nCode && c.hControl == hControl)
                return true;
        return false;
    }
    HWND Item(int nID) const { return ::GetDlgItem(m_hWnd, nID); }

    // The owner-drawn boxes' entries: a coloured swatch and the entry's text, a focus frame when
    // the item has the focus, grey when disabled; the field 13 pixels high, the entries 15.
    struct Drawn {
        HWND hItem;
        int nItem;
        UINT nState;
        ULONG_PTR nData;
        UINT nID;
    };
    // Both lists belong to the object and not to the window, so the entries deleted while the
    // dialog is being destroyed can still be read afterwards.
    std::vector<Drawn> m_drawn, m_deleted;
    // The owner-draw messages of combo boxes are answered here, before the class library sees
    // them; others go on to CDialog. The system's boxes and the late ones are served by the same
    // code, so differences between them come from the boxes.
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        // The heights are asked for while the template's controls are being made, thus before
        // OnInitDialog. An itemID of -1 means the closed box's field, other values an entry.
        if (nMsg == WM_MEASUREITEM && ((MEASUREITEMSTRUCT*)lParam)->CtlType == ODT_COMBOBOX) {
            MEASUREITEMSTRUCT* pMeasure = (MEASUREITEMSTRUCT*)lParam;
            pMeasure->itemHeight = pMeasure->itemID == (UINT)-1 ? 13 : 15;
            return TRUE;
        }
        if (nMsg == WM_DELETEITEM && ((DELETEITEMSTRUCT*)lParam)->CtlType == ODT_COMBOBOX) {
            const DELETEITEMSTRUCT* pGone = (const DELETEITEMSTRUCT*)lParam;
            // DELETEITEMSTRUCT has no state, so a 0 stands in its place.
            m_deleted.push_back({pGone->hwndItem, (int)pGone->itemID, 0, pGone->itemData, pGone->CtlID});
            return TRUE;
        }
        if (nMsg == WM_DRAWITEM && ((DRAWITEMSTRUCT*)lParam)->CtlType == ODT_COMBOBOX) {
            const DRAWITEMSTRUCT* pDraw = (const DRAWITEMSTRUCT*)lParam;
            m_drawn.push_back({pDraw->hwndItem, (int)pDraw->itemID, pDraw->itemState, pDraw->itemData, pDraw->CtlID});
            // The swatch takes the first 12 pixels, drawn in by 1 on each side, which leaves it 10
            // wide; the text begins at 14.
            RECT swatch = pDraw->rcItem;
            swatch.right = swatch.left + 12;
            ::InflateRect(&swatch, -1, -1);
            HBRUSH hBrush = ::CreateSolidBrush(pDraw->itemID == 0 ? RGB(200, 40, 40) : RGB(40, 90, 200));
            // Item -1 is the field of a box without a selection. It has neither a swatch nor a
            // text, but it may still get the focus frame.
            if ((int)pDraw->itemID >= 0)
                ::FillRect(pDraw->hDC, &swatch, hBrush);
            ::DeleteObject(hBrush);
            // CB_GETLBTEXT is not told how large the buffer is, so the entries used with this
            // dialog have to stay below 64 characters.
            char szText[64] = "";
            if ((int)pDraw->itemID >= 0)
                ::SendMessageA(pDraw->hwndItem, CB_GETLBTEXT, pDraw->itemID, (LPARAM)szText);
            RECT text = pDraw->rcItem;
            text.left += 14;
            ::SetBkMode(pDraw->hDC, TRANSPARENT);
            if (pDraw->itemState & ODS_DISABLED)
                ::SetTextColor(pDraw->hDC, ::GetSysColor(COLOR_GRAYTEXT));
            ::DrawTextA(pDraw->hDC, szText, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            if (pDraw->itemState & ODS_FOCUS)
                ::DrawFocusRect(pDraw->hDC, &pDraw->rcItem);
            return TRUE;
        }
        return CDialog::WindowProc(nMsg, wParam, lParam);
    }
};

// For a window of the same process GetWindowText sends WM_GETTEXT, so a late box answers through
// its own procedure, as it would to a program.
std::string WindowText(HWND hWnd)
{
    char sz[256] = "";
    ::GetWindowTextA(hWnd, sz, sizeof sz);
    return sz;
}

// The outer height of the window. For a combo box this is the closed box, without the list.
int Height(HWND hWnd)
{
    RECT r;
    ::GetWindowRect(hWnd, &r);
    return r.bottom - r.top;
}

// The same calls on a system combo box and on a late one of the same style: the same answers, the
// same selection, entries and text after each; the late box stays unmade throughout.
TEST_F(MfxDialogs, LateComboBoxAnswersAsTheSystemsBoxWithoutMakingIt)
{
    // The dialog stays hidden and without focus, as showing or focusing a box is not part of what
    // is compared here.
    CLateComboDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_LATE_COMBOS));
    // The steps run from top to bottom on the same boxes, so a step builds on the list left by
    // those before it, and a new one in the middle changes what the later ones see. wParam is
    // signed, so that -1 can be written for "none", "from the start" or "the field".
    const struct {
        UINT nMsg;
        INT_PTR wParam;
        const char* text; // the string lParam, NULL for lParam 0
        const char* what;
        LPARAM lValue = 0;        // lParam when there is no string
        bool bOwnerDrawn = false; // for the owner-drawn list only
    } steps[] = {
        {CB_ADDSTRING, 0, "Alpha", "add"},
        {CB_ADDSTRING, 0, "beta", "add"},
        {CB_ADDSTRING, 0, "Alphabet", "add"},
        {CB_SETCURSEL, 1, NULL, "select 1"},
        {CB_INSERTSTRING, 0, "Gamma", "insert before the selection"},
        {CB_INSERTSTRING, 3, "Delta", "insert after it"},
        {CB_INSERTSTRING, 9, "Zu weit", "insert beyond the end"},
        {CB_INSERTSTRING, -1, "Ende", "insert at the end"},
        {CB_DELETESTRING, 0, NULL, "delete before the selection"},
        {CB_DELETESTRING, 1, NULL, "delete the selection"},
        {CB_DELETESTRING, 9, NULL, "delete beyond the end"},
        {WM_SETTEXT, 0, "Müller & Söhne", "text"},
        {CB_SELECTSTRING, -1, "alp", "select by prefix"},
        {CB_SELECTSTRING, 0, "ALP", "select by prefix after 0"},
        {CB_SELECTSTRING, -1, "xx", "select what is missing"},
        {CB_FINDSTRING, -1, "", "find nothing"},
        {CB_FINDSTRING, 2, "alpha", "find wrapping round"},
        {CB_FINDSTRINGEXACT, -1, "ALPHA", "find exactly"},
        {CB_FINDSTRINGEXACT, 9, "alpha", "find exactly from beyond the end"},
        {CB_FINDSTRINGEXACT, -1, "Alp", "find a prefix exactly"},
        {CB_SETCURSEL, 9, NULL, "select beyond the end"},
        {CB_SETCURSEL, -1, NULL, "select none"},
        {CB_SETCURSEL, 0, NULL, "select 0"},
        {CB_SETITEMDATA, 1, NULL, "item data"},
        {CB_SETITEMDATA, 9, NULL, "item data beyond the end"},
        {CB_GETITEMDATA, 1, NULL, "item data read"},
        {CB_GETITEMDATA, 9, NULL, "item data read beyond the end"},
        {CB_GETLBTEXTLEN, 2, NULL, "an entry's length"},
        {CB_GETLBTEXTLEN, 9, NULL, "a length beyond the end"},
        {CB_LIMITTEXT, 3, NULL, "limit"},
        {WM_SETTEXT, 0, "Länger als erlaubt", "text beyond the limit"},
        {WM_GETTEXTLENGTH, 0, NULL, "text length"},
        {CB_GETITEMHEIGHT, -1, NULL, "the field's height"},
        {CB_GETITEMHEIGHT, 0, NULL, "an entry's height"},
        {CB_SETITEMHEIGHT, -1, NULL, "the field's height set", 16, true},
        {CB_GETITEMHEIGHT, -1, NULL, "the field's height set read", 0, true},
        {CB_SETITEMHEIGHT, 0, NULL, "an entry's height set", 17, true},
        {CB_SETITEMHEIGHT, 1, NULL, "an entry's height too great", 300, true},
        {CB_GETITEMHEIGHT, 1, NULL, "an entry's height set read", 0, true},
        {CB_GETDROPPEDSTATE, 0, NULL, "dropped"},
        {CB_RESETCONTENT, 0, NULL, "reset"},
        {WM_SETTEXT, 0, "x", "text after the reset"},
        {CB_ADDSTRING, 0, "Minuten", "add after the reset"},
    };
    // The system's box stands first, the late one second; the answers and handles below keep that
    // order.
    const int pairs[][2] = {
        {IDC_LCB_SYS_DROPDOWN, IDC_LCB_DROPDOWN}, {IDC_LCB_SYS_LIST, IDC_LCB_LIST}, {IDC_LCB_SYS_OWNER, IDC_LCB_OWNER}};
    for (const auto& pair : pairs) {
        HWND hSystem = dlg.Item(pair[0]), hLate = dlg.Item(pair[1]);
        ASSERT_TRUE(hSystem != NULL && hLate != NULL);
        const bool bOwnerDrawn = pair[0] == IDC_LCB_SYS_OWNER;
        // The owner-drawn box is a drop-down list as well, so it also skips the steps that set a
        // text.
        const bool bList = pair[0] == IDC_LCB_SYS_LIST || bOwnerDrawn;
        EXPECT_EQ(Height(hSystem), Height(hLate)) << "the closed box's height as made";
        for (const auto& step : steps) {
            if (bList && step.nMsg == WM_SETTEXT)
                continue; // (a drop-down list's text is its selected entry: the late one makes itself for it)
            if (step.bOwnerDrawn && !bOwnerDrawn)
                continue;
            // The answers of the two boxes to the same message, compared directly. No expected
            // numbers are written down: the system's box supplies them.
            LRESULT answers[2];
            HWND boxes[2] = {hSystem, hLate};
            for (int i = 0; i < 2; ++i) {
                // Setting item data sends 4711 in every case; otherwise the string counts if there
                // is one, else the step's number.
                const LPARAM lParam =
                    step.nMsg == CB_SETITEMDATA ? 4711 : step.text != NULL ? (LPARAM)step.text : step.lValue;
                answers[i] = ::SendMessageA(boxes[i], step.nMsg, (WPARAM)step.wParam, lParam);
            }
            const std::string where = std::string(bOwnerDrawn ? "owner-drawn list: " : bList ? "drop-down list: " : "drop-down: ") + step.what;
            EXPECT_EQ(answers[0], answers[1]) << where;
            // After each step the visible state is compared too, not just the answer: selection,
            // count, text, entry 1 and height. So a difference is reported at the step that caused
            // it.
            EXPECT_EQ(::SendMessageA(hSystem, CB_GETCURSEL, 0, 0), ::SendMessageA(hLate, CB_GETCURSEL, 0, 0)) << where;
            EXPECT_EQ(::SendMessageA(hSystem, CB_GETCOUNT, 0, 0), ::SendMessageA(hLate, CB_GETCOUNT, 0, 0)) << where;
            EXPECT_EQ(WindowText(hSystem), WindowText(hLate)) << where;
            // Both start as "?". When the list has no entry 1 the message copies nothing, and the
            // two stay equal.
            char szSystem[64] = "?", szLate[64] = "?";
            ::SendMessageA(hSystem, CB_GETLBTEXT, 1, (LPARAM)szSystem);
            ::SendMessageA(hLate, CB_GETLBTEXT, 1, (LPARAM)szLate);
            EXPECT_STREQ(szSystem, szLate) << where;
            EXPECT_EQ(Height(hSystem), Height(hLate)) << where;
        }
        char szShort[4] = "";
        EXPECT_EQ(::SendMessageA(hSystem, WM_GETTEXT, sizeof szShort, (LPARAM)szShort),
                  ::SendMessageA(hLate, WM_GETTEXT, sizeof szShort, (LPARAM)szShort));
        EXPECT_EQ(Height(hSystem), Height(hLate)) << "the closed box's height";
        // None of the messages above may have made the system's box, neither the steps nor the
        // questions asked after them.
        EXPECT_FALSE(CLateComboBox::IsMade(hLate)) << (bList ? "drop-down list" : "drop-down");
    }
    // the entries' owner hears of each entry deleted (an owner-drawn box's, or one with a value) as
    // from the system's box, the boxes' own entries when they go with the dialog too
    std::vector<std::pair<HWND, HWND>> handles;
    // The handles are gathered before the dialog goes, since Item cannot find the controls
    // afterwards. From then on they serve as numbers to compare with.
    for (const auto& pair : pairs)
        handles.push_back({dlg.Item(pair[0]), dlg.Item(pair[1])});
    dlg.DestroyWindow();
    // Picks out of the record what was reported for one window, as pairs of entry and value in the
    // order in which they came, so the order is compared as well.
    auto deletes = [&](HWND hWnd) {
        std::vector<std::pair<int, ULONG_PTR>> gone;
        for (const auto& d : dlg.m_deleted)
            if (d.hItem == hWnd)
                gone.push_back({d.nItem, d.nData});
        return gone;
    };
    for (const auto& h : handles)
        EXPECT_EQ(deletes(h.first), deletes(h.second)) << ::GetDlgCtrlID(h.second);
    // Two empty lists would be equal too. This makes sure that the owner-drawn pair really
    // reported something.
    EXPECT_FALSE(deletes(handles[2].first).empty()) << "the owner-drawn box's entries went unheard of";
}

// What a late box draws before it is made is what the system's box beside it draws, pixel for
// pixel: a text, a text longer than the field, none, a selected entry, a narrow box; enabled and
// disabled.
TEST_F(MfxDialogs, LateComboBoxLooksAsTheSystemsBox)
{
    // The focus is put on a control outside the pairs, so that neither a caret nor a focus frame
    // makes two boxes differ.
    CLateComboDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_LATE_COMBOS));
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 120, 90, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetFocus(dlg.Item(IDC_LCB_FIRST));
    const int pairs[][2] = {{IDC_LCB_SYS_DROPDOWN, IDC_LCB_DROPDOWN},
                            {IDC_LCB_SYS_LIST, IDC_LCB_LIST},
                            {IDC_LCB_SYS_NARROW, IDC_LCB_NARROW},
                            {IDC_LCB_SYS_OWNER, IDC_LCB_OWNER}};
    for (const auto& pair : pairs)
        for (int id : pair) {
            ::SendMessageA(dlg.Item(id), CB_ADDSTRING, 0, (LPARAM) "Minuten");
            ::SendMessageA(dlg.Item(id), CB_ADDSTRING, 0, (LPARAM) "Stunden");
        }
    // Each late box's pixels against its system box's.
    auto compare = [&](const std::string& what) {
        ::RedrawWindow(dlg.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // The pixels are read from the screen, so both boxes of a pair have to be painted and
        // uncovered before the loop starts.
        oxtest::PumpMessages();
        HDC screen = ::GetDC(NULL);
        for (const auto& pair : pairs) {
            RECT a, b;
            ::GetWindowRect(dlg.Item(pair[0]), &a);
            ::GetWindowRect(dlg.Item(pair[1]), &b);
            // Equal sizes first: the loops walk over the first box's area and read the same
            // offsets in the second.
            ASSERT_EQ(a.right - a.left, b.right - b.left);
            ASSERT_EQ(a.bottom - a.top, b.bottom - b.top);
            // The differences are counted and the first place is remembered, so a box that differs
            // gives one message and not one per pixel.
            int nDiffer = 0;
            std::string first;
            for (int y = 0; y < a.bottom - a.top; ++y)
                for (int x = 0; x < a.right - a.left; ++x)
                    if (::GetPixel(screen, a.left + x, a.top + y) != ::GetPixel(screen, b.left + x, b.top + y)) {
                        if (nDiffer++ == 0)
                            first = std::to_string(x) + "," + std::to_string(y);
                    }
            EXPECT_EQ(0, nDiffer) << "box " << pair[1] << " " << what << ", first at " << first;
        }
        ::ReleaseDC(NULL, screen);
    };
    // The first letter of a text steers the other boxes below: "Z" selects entry 0, "B" entry 1,
    // and the empty text selects none. The second text is longer than the field.
    const char* texts[] = {"Zahnarzt Müller", "Besprechung mit der Geschäftsleitung über den Jahresabschluss", ""};
    for (bool bEnabled : {true, false})
        for (const char* text : texts) {
            for (const auto& pair : pairs)
                for (int id : pair)
                    ::EnableWindow(dlg.Item(id), bEnabled);
            for (int id : {IDC_LCB_SYS_DROPDOWN, IDC_LCB_DROPDOWN})
                ::SetWindowTextA(dlg.Item(id), text);
            // The lists have no text of their own to set, so they get the selection that belongs
            // to the text.
            for (int id : {IDC_LCB_SYS_LIST, IDC_LCB_LIST, IDC_LCB_SYS_OWNER, IDC_LCB_OWNER})
                ::SendMessageA(dlg.Item(id), CB_SETCURSEL, *text == 'Z' ? 0 : *text == 'B' ? 1 : -1, 0);
            for (int id : {IDC_LCB_SYS_NARROW, IDC_LCB_NARROW})
                ::SetWindowTextA(dlg.Item(id), *text == 'Z' ? "10" : *text == 'B' ? "Minuten" : "");
            compare(std::string(bEnabled ? "" : "disabled, ") + "with '" + text + "'");
            if (*text == 'Z')
                Shot(dlg.m_hWnd, bEnabled ? "late_combos" : "late_combos_disabled");
        }
    // the owner-drawn list's field given a height of its own (as the appointment dialog gives its
    // colour box the font box's)
    for (int id : {IDC_LCB_SYS_OWNER, IDC_LCB_OWNER}) {
        ::EnableWindow(dlg.Item(id), TRUE);
        ::SendMessageA(dlg.Item(id), CB_SETITEMHEIGHT, (WPARAM)-1, 16);
    }
    compare("with the owner-drawn field's height set");
    // (a disabled drop-down box is made: its edit field asks its parent for its colours itself)
    EXPECT_FALSE(CLateComboBox::IsMade(dlg.Item(IDC_LCB_OWNER)));
    EXPECT_FALSE(CLateComboBox::IsMade(dlg.Item(IDC_LCB_LIST)));
    EXPECT_TRUE(CLateComboBox::IsMade(dlg.Item(IDC_LCB_DROPDOWN)));

    // Another face (the filter bar's): the same height and pixels.
    LOGFONTA lf = {};
    lf.lfHeight = -11;
    lstrcpyA(lf.lfFaceName, "MS Sans Serif");
    // A control does not take over a font set by WM_SETFONT. It therefore has to outlive the
    // windows and is deleted after the dialog is destroyed.
    HFONT hSans = ::CreateFontIndirectA(&lf);
    for (int id : {IDC_LCB_SYS_LIST, IDC_LCB_LIST}) {
        ::EnableWindow(dlg.Item(id), TRUE);
        ::SendMessageA(dlg.Item(id), WM_SETFONT, (WPARAM)hSans, TRUE);
    }
    EXPECT_EQ(Height(dlg.Item(IDC_LCB_SYS_LIST)), Height(dlg.Item(IDC_LCB_LIST)));
    compare("in MS Sans Serif");
    EXPECT_FALSE(CLateComboBox::IsMade(dlg.Item(IDC_LCB_LIST)));
    dlg.DestroyWindow();
    ::DeleteObject(hSans);
}

// An owner-drawn list made (by its first use) takes its entries, selection and heights from what
// was kept; what its owner draws, and the entries it hears of going, name the late box, by which
// the owner knows it (the class library reflects them to the box's object by that handle).
TEST_F(MfxDialogs, LateOwnerDrawnBoxIsMadeWithWhatItKept)
{
    // Gives a late box its entries, a value, a selection and two heights, has it made, and then
    // asks the inner box for the same things. Drawing and deleting follow, to see under which
    // handle the owner hears of them.
    CLateComboDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_LATE_COMBOS));
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 120, 90, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    HWND hLate = dlg.Item(IDC_LCB_OWNER);
    for (const char* text : {"Rot", "Blau", "Gelb"})
        ::SendMessageA(hLate, CB_ADDSTRING, 0, (LPARAM)text);
    ::SendMessageA(hLate, CB_SETITEMDATA, 2, 77);
    ::SendMessageA(hLate, CB_SETCURSEL, 1, 0);
    ::SendMessageA(hLate, CB_SETITEMHEIGHT, (WPARAM)-1, 16);
    ::SendMessageA(hLate, CB_SETITEMHEIGHT, 0, 17);
    // Height and field height are noted while the box is not made; the made one has to match them,
    // or controls around it would no longer fit.
    const int nHeight = Height(hLate);
    const LRESULT nField = ::SendMessageA(hLate, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
    ASSERT_FALSE(CLateComboBox::IsMade(hLate));
    dlg.m_drawn.clear();
    // Made makes the system's box if there is none yet and answers its handle, which is not that
    // of the late box.
    HWND hMade = CLateComboBox::Made(hLate);
    ASSERT_NE(hLate, hMade);
    EXPECT_EQ(3, ::SendMessageA(hMade, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(1, ::SendMessageA(hMade, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(77, ::SendMessageA(hMade, CB_GETITEMDATA, 2, 0));
    EXPECT_EQ(nField, ::SendMessageA(hMade, CB_GETITEMHEIGHT, (WPARAM)-1, 0));
    EXPECT_EQ(17, ::SendMessageA(hMade, CB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(nHeight, Height(hLate)) << "the made box keeps the closed height";
    ::RedrawWindow(hMade, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    oxtest::PumpMessages();
    // Chosen by the control's ID and not by the handle, because the handle is what is to be
    // checked next.
    std::vector<CLateComboDialog::Drawn> drawn;
    for (const auto& d : dlg.m_drawn)
        if (d.nID == IDC_LCB_OWNER)
            drawn.push_back(d);
    ASSERT_FALSE(drawn.empty()) << "the made box's field was not drawn by its owner";
    for (const auto& d : drawn)
        EXPECT_EQ(hLate, d.hItem) << "an entry drawn for another window";
    // The last drawing is that of the closed field. It has to show entry 1, the one selected
    // before the box was made.
    EXPECT_EQ(1, drawn.back().nItem);
    EXPECT_TRUE(drawn.back().nState & ODS_COMBOBOXEDIT);
    dlg.m_deleted.clear();
    ::SendMessageA(hLate, CB_DELETESTRING, 2, 0);
    // One entry deleted gives one report, naming the late box and carrying the value 77 that was
    // set before the box was made.
    ASSERT_EQ(1u, dlg.m_deleted.size());
    EXPECT_EQ(hLate, dlg.m_deleted[0].hItem);
    EXPECT_EQ(77u, dlg.m_deleted[0].nData);
    dlg.DestroyWindow();
}

// Focus makes the system's box inside the late one with what was kept; its notifications reach
// the dialog as from the late box; the tab order goes through it both ways; a click on a box not
// made drops its list.
TEST_F(MfxDialogs, LateComboBoxIsMadeByFocusAndClicksAndKeepsTheTabOrder)
{
    // Moves through the dialog with WM_NEXTDLGCTL, which is what the dialog manager does for the
    // tab key, and looks after each stop at which box is made and where the focus is. A second
    // dialog with fresh boxes is used for the click.
    CLateComboDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_LATE_COMBOS));
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 120, 90, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    HWND hDropDown = dlg.Item(IDC_LCB_DROPDOWN), hList = dlg.Item(IDC_LCB_LIST), hNarrow = dlg.Item(IDC_LCB_NARROW);
    for (HWND h : {hDropDown, hList, hNarrow}) {
        ::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM) "Minuten");
        ::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM) "Stunden");
        ::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM) "Tage");
        ::SendMessageA(h, CB_SETITEMDATA, 1, 60);
    }
    ::SendMessageA(hDropDown, CB_LIMITTEXT, 5, 0);
    ::SetWindowTextA(hDropDown, "Zahnarzt");
    ::SendMessageA(hList, CB_SETCURSEL, 1, 0);
    // Taken before the box is made, since making it must not change the height.
    const int nClosed = Height(hDropDown);

    // Tab from the system's drop-down box into the late one.
    ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, (WPARAM)dlg.Item(IDC_LCB_SYS_DROPDOWN), TRUE);
    ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
    oxtest::PumpMessages();
    ASSERT_TRUE(CLateComboBox::IsMade(hDropDown));
    HWND hMade = CLateComboBox::Made(hDropDown);
    // In a drop-down box the focus sits in the edit field, a child of the system's box, which is
    // itself a child of the late one. IsChild looks through both levels.
    EXPECT_TRUE(::IsChild(hDropDown, ::GetFocus())) << "the focus is in the late box";
    // The inner box carries the late one's ID, so that its notifications reach the dialog with the
    // ID it expects.
    EXPECT_EQ(IDC_LCB_DROPDOWN, ::GetDlgCtrlID(hMade));
    EXPECT_EQ("Zahnarzt", WindowText(hDropDown));
    EXPECT_EQ(3, ::SendMessageA(hDropDown, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(60, ::SendMessageA(hDropDown, CB_GETITEMDATA, 1, 0));
    EXPECT_EQ(nClosed, Height(hDropDown)) << "the height stays";
    // Started with values that cannot be the result, so an unanswered message does not pass.
    // "Zahnarzt" has 8 characters, hence a selection from 0 to 8. The limit of 5 did not shorten
    // it, as it applies to typing and not to a text that is set.
    DWORD dwStart = 1, dwEnd = 0;
    ::SendMessageA(::GetFocus(), EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
    EXPECT_EQ(0u, dwStart);
    EXPECT_EQ(8u, dwEnd) << "the text is selected, as in a system box reached by the tab key";
    EXPECT_TRUE(dlg.Sent(IDC_LCB_DROPDOWN, CBN_SETFOCUS, hDropDown));
    EXPECT_FALSE(CLateComboBox::IsMade(hList)) << "only the box reached";
    // The kept limit holds for typing.
    ::SendMessageA(::GetFocus(), EM_SETSEL, 0, -1);
    // The selected text is replaced by the first letter. The limit of 5 was set before the box was
    // made and has to hold in the made one: of "Praxis" the last letter is refused.
    for (char c : std::string("Praxis"))
        ::SendMessageA(::GetFocus(), WM_CHAR, (WPARAM)c, 0);
    EXPECT_EQ("Praxi", WindowText(hDropDown));
    EXPECT_TRUE(dlg.Sent(IDC_LCB_DROPDOWN, CBN_EDITCHANGE, hDropDown));

    // On into the late drop-down list (through the system's list), a key changes its selection.
    ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
    ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
    oxtest::PumpMessages();
    ASSERT_TRUE(CLateComboBox::IsMade(hList));
    // A drop-down list has no edit field, so the focus is on the system's box itself and not on a
    // child of it.
    EXPECT_EQ(CLateComboBox::Made(hList), ::GetFocus());
    EXPECT_EQ("Stunden", WindowText(hList));
    // Cleared so that the CBN_SELCHANGE found below comes from the key and not from the making of
    // the box, during which a selection was set too.
    dlg.m_commands.clear();
    ::SendMessageA(::GetFocus(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(2, ::SendMessageA(hList, CB_GETCURSEL, 0, 0));
    EXPECT_TRUE(dlg.Sent(IDC_LCB_LIST, CBN_SELCHANGE, hList));

    // Past the last late box to the edit field behind it, and back.
    ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
    ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
    // Two steps again, the first to the system's narrow box, the second to the late one behind it.
    EXPECT_TRUE(::IsChild(hNarrow, ::GetFocus()));
    ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
    EXPECT_EQ(dlg.Item(IDC_LCB_LAST), ::GetFocus());
    ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, TRUE, FALSE);
    EXPECT_TRUE(::IsChild(hNarrow, ::GetFocus()));
    ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, TRUE, FALSE);
    ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, TRUE, FALSE);
    EXPECT_EQ(CLateComboBox::Made(hList), ::GetFocus()) << "shift tab comes back into the late box";
    dlg.DestroyWindow();

    // A click on the button of a box not made drops its list.
    CLateComboDialog again;
    // A second dialog is needed because the boxes of the first are made by now, and a made box
    // cannot show what a click on an unmade one does.
    ASSERT_TRUE(again.Create(IDD_MFX_LATE_COMBOS));
    ::SetWindowPos(again.m_hWnd, HWND_TOP, 120, 90, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    HWND hBox = again.Item(IDC_LCB_NARROW);
    ::SendMessageA(hBox, CB_ADDSTRING, 0, (LPARAM) "8");
    ::SendMessageA(hBox, CB_ADDSTRING, 0, (LPARAM) "10");
    // The click goes to a point 6 pixels from the right edge, on the drop-down button, halfway up.
    RECT client;
    ::GetClientRect(hBox, &client);
    ::SendMessageA(hBox, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 6, client.bottom / 2));
    oxtest::PumpMessages();
    ASSERT_TRUE(CLateComboBox::IsMade(hBox));
    EXPECT_TRUE(::SendMessageA(hBox, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(again.Sent(IDC_LCB_NARROW, CBN_DROPDOWN, hBox));
    COMBOBOXINFO info = {sizeof info};
    // Asked with the late box's handle: programs that want the list window have to get it from
    // there without knowing of the inner box.
    EXPECT_TRUE(::GetComboBoxInfo(hBox, &info));
    EXPECT_TRUE(info.hwndList != NULL && ::IsWindowVisible(info.hwndList));
    ::SendMessageA(CLateComboBox::Made(hBox), WM_LBUTTONUP, 0, MAKELPARAM(client.right - 6, client.bottom / 2));
    ::SendMessageA(hBox, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(::SendMessageA(hBox, CB_GETDROPPEDSTATE, 0, 0));
    again.DestroyWindow();
}

// The wheel over a late box not yet made turns its selection and tells the dialog, as over the
// system's box of the same style beside it: down, down again, up.
TEST_F(MfxDialogs, LateComboBoxTakesTheWheelAsTheSystemsBox)
{
    // The system's box and the late one get the same turns of the wheel and have to give the same
    // selection, text and notification. The expected values are also written down, so a pair that
    // ignored the wheel together would not pass.
    CLateComboDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_LATE_COMBOS));
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 120, 90, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    const struct {
        const char* what;
        int nSystem, nLate;
    } pairs[] = {{"drop-down list", IDC_LCB_SYS_LIST, IDC_LCB_LIST}, {"drop-down box", IDC_LCB_SYS_DROPDOWN, IDC_LCB_DROPDOWN}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.what);
        HWND hSystem = dlg.Item(pair.nSystem), hLate = dlg.Item(pair.nLate);
        for (HWND h : {hSystem, hLate}) {
            for (const char* entry : {"Minuten", "Stunden", "Tage"})
                ::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)entry);
            ::SendMessageA(h, CB_SETCURSEL, 0, 0);
        }
        ASSERT_FALSE(CLateComboBox::IsMade(hLate));
        // Starting from entry 0, the turns lead to 1, 2 and back to 1. A negative delta turns
        // towards the user and goes down the list.
        const struct {
            int nDelta;
            int nSel;
            const char* text;
        } turns[] = {{-WHEEL_DELTA, 1, "Stunden"}, {-WHEEL_DELTA, 2, "Tage"}, {WHEEL_DELTA, 1, "Stunden"}};
        for (const auto& turn : turns) {
            SCOPED_TRACE(turn.nSel);
            for (HWND h : {hSystem, hLate}) {
                // WM_MOUSEWHEEL carries its point in screen coordinates, unlike the other mouse
                // messages, so the middle of the window rectangle is used as it is.
                RECT rect;
                ::GetWindowRect(h, &rect);
                // Cleared for every turn and box, so that the notification found afterwards
                // belongs to this one.
                dlg.m_commands.clear();
                ::SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, turn.nDelta),
                               MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
                EXPECT_EQ(turn.nSel, ::SendMessageA(h, CB_GETCURSEL, 0, 0)) << (h == hLate ? "late" : "system");
                EXPECT_EQ(turn.text, WindowText(h)) << (h == hLate ? "late" : "system");
                EXPECT_TRUE(dlg.Sent(h == hLate ? pair.nLate : pair.nSystem, CBN_SELCHANGE, h))
                    << (h == hLate ? "late" : "system") << ": the dialog told, naming the box";
            }
        }
    }
    dlg.DestroyWindow();
}

// A drop height set on a late box after its system's box is made reaches that box also when the
// width stays, as it reaches the system's box beside it: higher, then lower again.
TEST_F(MfxDialogs, LateComboBoxTakesADropHeightSetAfterItIsMade)
{
    // For a combo box the height given to SetWindowPos sets how far the list drops, while the
    // closed box keeps its own height. The late box has to pass such a change on although its own
    // rectangle stays the same.
    CLateComboDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_MFX_LATE_COMBOS));
    ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 120, 90, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    HWND hSystem = dlg.Item(IDC_LCB_SYS_LIST), hLate = dlg.Item(IDC_LCB_LIST);
    // Asking for the inner box makes it, which is the state this test is about.
    ASSERT_NE((HWND)NULL, CLateComboBox::Made(hLate));
    const int nClosed = Height(hLate);
    // The height of the dropped box as the control reports it, without opening the list.
    auto dropped = [](HWND h) {
        RECT rect = {};
        ::SendMessageA(h, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&rect);
        return rect.bottom - rect.top;
    };
    ASSERT_EQ(dropped(hSystem), dropped(hLate));
    // Both heights are worked out once, before the first round, so the second is below the first
    // by 80 and does not build on it. With a closed height of 21 and a dropped one of 100 they
    // would be 241 and 161.
    for (int nHeight : {Height(hSystem) + dropped(hSystem) + 120, Height(hSystem) + dropped(hSystem) + 40}) {
        SCOPED_TRACE(nHeight);
        const int nBefore = dropped(hSystem);
        for (HWND h : {hSystem, hLate}) {
            RECT rect;
            ::GetWindowRect(h, &rect);
            ::SetWindowPos(h, NULL, 0, 0, rect.right - rect.left, nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // If the system's box did not react, equal heights would prove nothing, so its change is
        // checked first.
        ASSERT_NE(nBefore, dropped(hSystem)) << "the system's box takes the height";
        EXPECT_EQ(dropped(hSystem), dropped(hLate)) << "the late box's list drops as high";
        EXPECT_EQ(nClosed, Height(hLate)) << "the closed box keeps its height";
    }
    dlg.DestroyWindow();
}

// Turns a BSTR into text of the ANSI code page, in which the expected names are written. NULL is a
// valid empty BSTR and gives an empty string. The buffer suits the short names used here.
std::string Narrow(BSTR text)
{
    if (text == NULL)
        return std::string();
    char sz[256] = "";
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, sz, sizeof sz, NULL, NULL);
    return sz;
}

// What a tool learns of a window's client through WM_GETOBJECT (AccessibleObjectFromWindow).
struct Presented {
    // A role of 0 is left standing when the window handed out no object or no numeric role, so
    // such a failure differs from the expected combo box role.
    long nRole = 0;
    std::string name, value, shortcut;
    bool operator==(const Presented& o) const
    {
        return nRole == o.nRole && name == o.name && value == o.value && shortcut == o.shortcut;
    }
};

// googletest prints through this operator when two values differ; without it the message would
// show bare bytes.
std::ostream& operator<<(std::ostream& os, const Presented& p)
{
    return os << "role " << p.nRole << ", name \"" << p.name << "\", value \"" << p.value << "\", shortcut \""
              << p.shortcut << "\"";
}

// Fetches the accessible object of the window's client area and copies role, name, value and
// shortcut. What cannot be obtained stays empty, so that the comparison in the test reports it.
Presented PresentedBy(HWND hWnd)
{
    Presented p;
    IAccessible* pAcc = NULL;
    if (FAILED(::AccessibleObjectFromWindow(hWnd, (DWORD)OBJID_CLIENT, CLateComboAccessible::kAccessibleId,
                                            (void**)&pAcc)) ||
        pAcc == NULL)
        return p;
    // The questions are about the object itself and not about one of its children, which is what
    // CHILDID_SELF says.
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    ::VariantInit(&role);
    if (SUCCEEDED(pAcc->get_accRole(self, &role)) && role.vt == VT_I4)
        p.nRole = role.lVal;
    // A call may succeed and still leave NULL, meaning that there is no such text; Narrow turns
    // that into an empty string.
    BSTR text = NULL;
    if (SUCCEEDED(pAcc->get_accName(self, &text)))
        p.name = Narrow(text);
    ::SysFreeString(text);
    // Set back after the string has been freed. If the next call failed without writing to it, the
    // old pointer would be freed a second time.
    text = NULL;
    if (SUCCEEDED(pAcc->get_accValue(self, &text)))
        p.value = Narrow(text);
    ::SysFreeString(text);
    text = NULL;
    if (SUCCEEDED(pAcc->get_accKeyboardShortcut(self, &text)))
        p.shortcut = Narrow(text);
    ::SysFreeString(text);
    pAcc->Release();
    return p;
}

// Assistive tools see a late box as a combo box named by the label before it, its text as its
// value and the label's mnemonic as its shortcut: before it is made (asking does not make it),
// and after, through the late box and through the system's box inside it (no label stands before
// that one). Labels with a mnemonic, with a doubled "&", without prefix processing; a box behind
// an edit field has no label.
TEST_F(MfxDialogs, LateComboBoxPresentsItselfAsAComboBoxNamedByItsLabel)
{
    // (a tool's object crosses to it marshalled, as between processes)
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(NULL)));
    // The parent is a plain window and no dialog, so that label and box can be made anew for each
    // case, in a chosen order and with chosen label classes.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "OxLateComboLabels";
    ::RegisterClassA(&wc);
    CLateComboBox::Register();
    HWND hParent = ::CreateWindowExA(0, wc.lpszClassName, "Termin", WS_POPUP | WS_VISIBLE, 100, 100, 400, 200, NULL, NULL,
                                     wc.hInstance, NULL);
    ASSERT_NE((HWND)NULL, hParent);
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    // A doubled "&" stands for one in the name and gives no shortcut: "Ort && &Raum:" becomes "Ort
    // & Raum:" with Alt+R. Under SS_NOPREFIX the "&" is an ordinary character. An edit field with
    // the same text as a label gives no name at all.
    const struct {
        const char* label;
        const char* labelClass;
        DWORD dwLabelStyle;
        Presented expected;
    } cases[] = {
        {"Betre&ff:", "Static", SS_LEFT, {ROLE_SYSTEM_COMBOBOX, "Betreff:", "Zahnarzt", "Alt+f"}},
        {"Ort && &Raum:", "Static", SS_LEFT, {ROLE_SYSTEM_COMBOBOX, "Ort & Raum:", "Zahnarzt", "Alt+R"}},
        {"Mit & ohne", "Static", SS_LEFT | SS_NOPREFIX, {ROLE_SYSTEM_COMBOBOX, "Mit & ohne", "Zahnarzt", ""}},
        {"Betreff:", "Edit", ES_LEFT, {ROLE_SYSTEM_COMBOBOX, "", "Zahnarzt", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The label is made first and so stands before the box, which is where the box looks for
        // its name.
        HWND hLabel = ::CreateWindowExA(0, c.labelClass, c.label, WS_CHILD | WS_VISIBLE | c.dwLabelStyle, 6, 6, 80, 20,
                                        hParent, (HMENU)100, wc.hInstance, NULL);
        HWND hLate = ::CreateWindowExA(0, CLateComboBox::kClassName, "",
                                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 90, 6, 200,
                                       120, hParent, (HMENU)101, wc.hInstance, NULL);
        ASSERT_NE((HWND)NULL, hLate);
        ::SendMessageA(hLate, WM_SETFONT, (WPARAM)hFont, FALSE);
        ::SendMessageA(hLate, CB_ADDSTRING, 0, (LPARAM) "Zahnarzt");
        ::SendMessageA(hLate, CB_SETCURSEL, 0, 0);
        // The first question comes before the box is made, and the check after it makes sure that
        // asking did not change that.
        EXPECT_EQ(c.expected, PresentedBy(hLate)) << "not made";
        EXPECT_FALSE(CLateComboBox::IsMade(hLate)) << "asking does not make the box";
        HWND hMade = CLateComboBox::Made(hLate);
        ASSERT_NE((HWND)NULL, hMade);
        EXPECT_EQ(c.expected, PresentedBy(hLate)) << "made, asked through the late box";
        // A tool may meet the inner box as well, for instance through the focus. It has no label
        // in front of it, so name and shortcut have to come from the late box around it.
        EXPECT_EQ(c.expected, PresentedBy(hMade)) << "made, asked through the system's box";
        ::DestroyWindow(hLate);
        ::DestroyWindow(hLabel);
    }
    ::DestroyWindow(hParent);
    ::CoUninitialize();
}

// Keys pressed as real input, each message handled as the program's loop hands it on (the dialog's
// keys first), until done() holds or the time is up; answers done().
bool PressKeysUntil(CDialog& dlg, std::initializer_list<WORD> keys, const std::function<bool()>& done)
{
    // SendInput puts the keys into the system's input queue, which goes to the foreground window,
    // so the caller has to bring the dialog there first. Each key is pressed and released before
    // the next.
    for (WORD vk : keys)
        for (DWORD dwUp : {0ul, (DWORD)KEYEVENTF_KEYUP}) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = vk;
            input.ki.wScan = (WORD)::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
            input.ki.dwFlags = dwUp;
            ::SendInput(1, &input, sizeof input);
        }
    // The time passed is a difference of unsigned numbers and so stays right when the tick count
    // wraps round.
    const DWORD dwStart = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            // MFC's loop does the same: a key the dialog uses itself, such as Return or Tab, is
            // not dispatched a second time.
            if (!dlg.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        // Asked when the queue is empty and before the time is looked at, so a condition that
        // already holds is seen even after a slow round. The wait below ends after 20 ms at the
        // latest, which covers changes that come without a message.
        if (done())
            return true;
        if (::GetTickCount() - dwStart > oxtest::Scaled(5000))
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
}

// A letter typed into an open drop-down list chooses the next entry that begins with it, and the
// list stays open (the owner hears CBN_SELCHANGE, the letter again goes on); Return then closes the
// list and nothing else, and a second Return presses the dialog's OK. So in every kind of box the
// program's dialogs hold, late or the system's: plain, sorted, drawn by the owner with texts, the
// extended box; a colour list (entries without texts) keeps its entry and stays open; a drop-down
// box takes the letter into its field, its list open.
TEST_F(MfxDialogs, ALetterInAnOpenListChoosesItsEntryAndReturnOnlyClosesTheList)
{
    // (as the program does at its start)
    ASSERT_TRUE(CDropListLetters::WatchThread());
    // The kinds differ in what a letter does: kList goes to the entry, kNoTexts finds nothing to
    // match and stays where it is, kDropDown takes the letter into its edit field.
    enum Kind { kList, kNoTexts, kDropDown };
    const struct {
        UINT nTemplate;
        int nID;
        const char* pszWhat;
        Kind kind;
    } boxes[] = {
        {IDD_MFX_LATE_COMBOS, IDC_LCB_LIST, "late list", kList},
        {IDD_MFX_LATE_COMBOS, IDC_LCB_OWNER, "late owner-drawn list", kList},
        {IDD_MFX_LATE_COMBOS, IDC_LCB_DROPDOWN, "late drop-down box", kDropDown},
        {IDD_MFX_LATE_COMBOS, IDC_LCB_SYS_LIST, "list", kList},
        {IDD_MFX_LATE_COMBOS, IDC_LCB_SYS_OWNER, "owner-drawn list", kList},
        {IDD_MFX_LATE_COMBOS, IDC_LCB_SYS_DROPDOWN, "drop-down box", kDropDown},
        {IDD_MFX_DROP_LISTS, IDC_DROP_SORTED, "sorted list", kList},
        {IDD_MFX_DROP_LISTS, IDC_DROP_USERS, "sorted owner-drawn list", kList},
        {IDD_MFX_DROP_LISTS, IDC_DROP_COLOURS, "colour list", kNoTexts},
        {IDD_MFX_DROP_LISTS, IDC_DROP_EXTENDED, "extended box", kList},
    };
    // Every box gets a dialog of its own, since the second Return at the end of a round presses OK
    // and thereby ends the dialog.
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.pszWhat);
        CLateComboDialog dlg;
        ASSERT_TRUE(dlg.Create(box.nTemplate));
        ::SetWindowPos(dlg.m_hWnd, HWND_TOP, 120, 90, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        std::string strWhy;
        // Without the foreground the keys would go to another window, so the round stops here and
        // says why.
        ASSERT_TRUE(oxtest::BringToForeground(dlg.m_hWnd, &strWhy)) << strWhy;
        HWND hBox = dlg.Item(box.nID);
        ASSERT_NE(nullptr, hBox);
        int nIndex = 0;
        // The words are in alphabetical order, so the sorted boxes give them the same places as
        // the others: "Minuten" 0, "Stunden" 1, "Tage" 2, "Termine" 3. The numbers expected below
        // rest on that.
        for (const char* pszEntry : {"Minuten", "Stunden", "Tage", "Termine"}) {
            // The extended box takes its entries by a message of its own, with the text in a
            // structure and the place given explicitly.
            if (box.nID == IDC_DROP_EXTENDED) {
                COMBOBOXEXITEMA item = {};
                item.mask = CBEIF_TEXT;
                item.iItem = nIndex++;
                item.pszText = (LPSTR)pszEntry;
                ::SendMessageA(hBox, CBEM_INSERTITEMA, 0, (LPARAM)&item);
            } else
                ::SendMessageA(hBox, CB_ADDSTRING, 0, (LPARAM)(box.kind == kNoTexts ? "" : pszEntry));
        }
        ::SendMessageA(hBox, CB_SETCURSEL, 0, 0);
        ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, (WPARAM)hBox, TRUE);
        oxtest::PumpMessages();
        auto dropped = [&] { return ::SendMessageA(hBox, CB_GETDROPPEDSTATE, 0, 0) != FALSE; };
        auto chosen = [&] { return (int)::SendMessageA(hBox, CB_GETCURSEL, 0, 0); };
        ASSERT_TRUE(PressKeysUntil(dlg, {VK_F4}, dropped)) << "F4 drops the list";
        // Cleared once the list is open. What is noted from here on, CBN_SELCHANGE and a pressed
        // OK alike, was caused by the keys that follow.
        dlg.m_commands.clear();
        // (the entries after "Minuten" that begin with T: "Tage", then "Termine"; in a colour list
        // End after the letter, which leaves a list open, says when the letter has been taken)
        if (box.kind == kNoTexts)
            PressKeysUntil(dlg, {'T', VK_END}, [&] { return !dropped() || chosen() == 3; });
        else
            PressKeysUntil(dlg, {'T'}, [&] {
                // A closed list ends the wait too, so the failure is reported at once and not when
                // the time is up. A list is done when "Tage" is chosen; a drop-down box when its
                // field holds something other than the "Minuten" it began with.
                return !dropped() || (box.kind == kList ? chosen() == 2
                                                        : ::GetWindowTextLengthA(hBox) > 0 && WindowText(hBox) != "Minuten");
            });
        EXPECT_TRUE(dropped()) << "the list stays open after a letter";
        if (box.kind == kList) {
            EXPECT_EQ(2, chosen());
            EXPECT_TRUE(dlg.Sent(box.nID, CBN_SELCHANGE, hBox)) << "the owner hears of the choice";
            // From "Tage" the same letter leads on to "Termine". A search that started at the top
            // again would stay on 2.
            PressKeysUntil(dlg, {'T'}, [&] { return chosen() == 3 || !dropped(); });
            EXPECT_EQ(3, chosen()) << "the letter again goes on";
            EXPECT_TRUE(dropped());
        }
        PressKeysUntil(dlg, {VK_RETURN}, [&] { return !dropped(); });
        EXPECT_FALSE(dropped()) << "Return closes the list";
        EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
        // Looks through the noted commands for the dialog's OK, whatever code it came with.
        auto pressedOK = [&] {
            for (const CLateComboDialog::Command& c : dlg.m_commands)
                if (c.nID == IDOK)
                    return true;
            return false;
        };
        EXPECT_FALSE(pressedOK()) << "the first Return pressed OK";
        // The lists stand on 3 after the second letter, the colour list because of the End key.
        // The drop-down box is left out, as its letter went into the field.
        if (box.kind != kDropDown)
            EXPECT_EQ(3, chosen()) << "the entry chosen";
        if (box.kind == kList && box.nID != IDC_DROP_EXTENDED) {
            EXPECT_EQ("Termine", WindowText(hBox));
        }
        // With the list closed, Return belongs to the dialog again. OK just hides a modeless
        // dialog, so its window still has to be destroyed afterwards.
        EXPECT_TRUE(PressKeysUntil(dlg, {VK_RETURN}, pressedOK)) << "the second Return presses OK";
        dlg.DestroyWindow();
    }
}

} // namespace
