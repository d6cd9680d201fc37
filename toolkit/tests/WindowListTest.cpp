// The toolkit's MDI frame with real children: the window list's buttons by the choice, arranging,
// activating, saving, closing, an untitled child named after its document, the list opened from
// the window menu with its placement kept; the frame's popups and the child's customize command.
#include <gtest/gtest.h>

#include <afxext.h>

#include "CDemoMDIFrame.h"
#include "CTkAccelManager.h"
#include "CTkCustomizeSheet.h"
#include "CTkGlobalData.h"
#include "CTkWindowList.h"
#include "TestKit.h"
#include "ToolkitResource.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The order fixes what each position means in the vectors that Enabled() returns: 0 is Activate, 1
// OK, 2 Save, 3 Close, 4 to 6 the arranging buttons and 7 Minimize. Moving an entry means changing
// the expected vectors as well.
const UINT kButtons[] = {IDC_TK_WL_ACTIVATE, IDOK, IDC_TK_WL_SAVE, IDC_TK_WL_CLOSE,
                         IDC_TK_WL_CASCADE, IDC_TK_WL_TILE_HORZ, IDC_TK_WL_TILE_VERT, IDC_TK_WL_MINIMIZE};

} // namespace

class WindowListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Called before the first window exists, so that profile values read or written while the
        // frame or the list is created already use the key selected here.
        m_app.UseTestRegistryKey();
        m_pFrame = new CDemoMDIFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Termine - MDI-Rahmen", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768), NULL,
                                     MAKEINTRESOURCE(IDR_MDI_DEMO)));
        // Toolkit code that asks MFC for the main window gets this frame; TearDown takes the
        // pointer back before it destroys the frame.
        m_app.m_pMainWnd = m_pFrame;
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->SetForegroundWindow();
        tktest::RunToIdle();
    }
    void TearDown() override
    {
        // The list goes before the frame: the frame is its parent and would otherwise destroy the
        // dialog's window while the dialog object still holds it.
        m_pList.reset();
        m_app.m_pMainWnd = NULL;
        if (m_pFrame != NULL && ::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->DestroyWindow();
        tktest::RunToIdle();
    }
    // Appends in a fixed order that the tests index by: m_children[0] is "Woche", [1] "Monat", [2]
    // "Aufgaben".
    void AddThree()
    {
        for (const char* pszTitle : {"Woche", "Monat", "Aufgaben"})
            m_children.push_back(m_pFrame->AddChild(pszTitle));
        tktest::RunToIdle();
    }
    // The list, opened modeless so that the test can work it.
    CTkWindowList* Open()
    {
        // The new dialog is constructed before reset deletes the previous object, so a test that
        // opens the list twice destroys the first window beforehand.
        m_pList.reset(new CTkWindowList(m_pFrame));
        if (!m_pList->Create(IDD_TK_WINDOW_LIST, m_pFrame))
            return NULL;
        tktest::RunToIdle();
        return m_pList.get();
    }
    // Reads the entries in list box order, so a comparison checks the sorting as well as the
    // contents.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> v;
        for (int i = 0; i < m_pList->m_wndList.GetCount(); i++) {
            CString str;
            m_pList->m_wndList.GetText(i, str);
            v.push_back((const char*)str);
        }
        return v;
    }
    std::vector<bool> Enabled()
    {
        std::vector<bool> v;
        // IsWindowEnabled gives FALSE for a null handle, so a button absent from the dialog counts
        // as disabled.
        for (UINT nID : kButtons)
            v.push_back(::IsWindowEnabled(::GetDlgItem(m_pList->m_hWnd, nID)) != FALSE);
        return v;
    }
    // Chooses the listed windows with these titles, as the user's clicks do.
    void Choose(std::vector<std::string> titles)
    {
        CListBox& list = m_pList->m_wndList;
        // With a first index above the last, this message deselects the range: for three entries
        // it sends 2 and 0, and all three lose their selection.
        list.SendMessage(LB_SELITEMRANGEEX, (WPARAM)(list.GetCount() - 1), 0);
        for (int i = 0; i < list.GetCount(); i++) {
            CString str;
            list.GetText(i, str);
            // A title that is not in the list is passed over without an error; only the
            // expectations after the call can show it.
            for (const std::string& t : titles) {
                if (t == (const char*)str) {
                    list.SetSel(i, TRUE);
                    // In a list box with multiple selection the current entry is the one with the
                    // caret, not the selected one, so the caret moves along as it would on a
                    // click.
                    list.SendMessage(LB_SETCARETINDEX, (WPARAM)i, FALSE);
                }
            }
        }
        // Selecting by message makes the list box send no LBN_SELCHANGE. The notification is sent
        // by hand, or the dialog would not learn of the new choice.
        m_pList->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TK_WL_LIST, LBN_SELCHANGE), (LPARAM)list.m_hWnd);
    }
    void Press(UINT nID)
    {
        ::SendMessageA(::GetDlgItem(m_pList->m_hWnd, nID), BM_CLICK, 0, 0);
        // The click itself is handled before SendMessageA returns; this lets work that it left in
        // the queue finish before the test looks at the result.
        tktest::RunToIdle();
    }
    // Finds a child by its present window text, in the order of creation, and gives NULL when none
    // matches. An untitled child cannot be found by its document's name until its window has that
    // title.
    CWnd* Child(const char* pszTitle)
    {
        for (CTkMDIChildWnd* p : m_children) {
            CString str;
            if (::IsWindow(p->m_hWnd)) {
                p->GetWindowText(str);
                if (str == pszTitle)
                    return p;
            }
        }
        return NULL;
    }

    tktest::CTestApp m_app;
    CDemoMDIFrame* m_pFrame = NULL;
    // Plain pointers that own nothing. A test that destroys a child and goes on using the vector
    // has to erase the entry, as the last test does.
    std::vector<CTkMDIChildWnd*> m_children;
    std::unique_ptr<CTkWindowList> m_pList;
};

TEST_F(WindowListTest, ButtonsFollowTheChoice)
{
    // without an active child the list stays empty and only OK can be pressed
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(0, m_pList->m_wndList.GetCount());
    EXPECT_EQ((std::vector<bool>{false, true, false, false, false, false, false, false}), Enabled());
    m_pList->DestroyWindow();

    AddThree();
    ASSERT_NE(nullptr, Open());
    // The entries are expected in alphabetical order, whereas AddThree creates "Woche" first.
    EXPECT_EQ((std::vector<std::string>{"Aufgaben", "Monat", "Woche"}), Texts());
    // the active child is chosen: everything but the three arranging buttons
    ASSERT_EQ(1, m_pList->m_wndList.GetSelCount());
    // Each entry's item data is the child's window handle. GetCurSel gives the caret entry here,
    // so this checks that the caret, too, is on the active child.
    EXPECT_EQ(m_pFrame->MDIGetActive()->m_hWnd, (HWND)m_pList->m_wndList.GetItemData(m_pList->m_wndList.GetCurSel()));
    EXPECT_EQ((std::vector<bool>{true, true, true, true, false, false, false, true}), Enabled());
    // Activate needs exactly one chosen window, the arranging buttons at least two, and Save,
    // Close and Minimize at least one; OK is always enabled. The rows run on one open dialog, so
    // "one" after "three" also checks that the arranging buttons are disabled again.
    struct Case {
        const char* pszName;
        std::vector<std::string> chosen;
        std::vector<bool> enabled;
    } cases[] = {
        {"two", {"Woche", "Monat"}, {false, true, true, true, true, true, true, true}},
        {"three", {"Woche", "Monat", "Aufgaben"}, {false, true, true, true, true, true, true, true}},
        {"one", {"Monat"}, {true, true, true, true, false, false, false, true}},
        {"none", {}, {false, true, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        Choose(c.chosen);
        EXPECT_EQ(c.enabled, Enabled()) << c.pszName;
    }
    // the arranging buttons show only while the menu bar shows the child controls
    m_pFrame->m_menuBar.m_bShowMDIControls = 0;
    // The same kind of choice is sent again after the flag changes, since the notification is what
    // gives the dialog a reason to update its buttons.
    Choose({"Monat"});
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(m_pList->m_hWnd, IDC_TK_WL_CASCADE)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(m_pList->m_hWnd, IDC_TK_WL_MINIMIZE)));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(m_pList->m_hWnd, IDC_TK_WL_SAVE)));
    m_pFrame->m_menuBar.m_bShowMDIControls = 1;
    Choose({"Monat"});
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(m_pList->m_hWnd, IDC_TK_WL_CASCADE)));
}

TEST_F(WindowListTest, ArrangingRestoresTheChosenAndMinimizesTheOthers)
{
    AddThree();
    // Every round starts from the opposite of the wanted result: the chosen "Woche" is minimized
    // and the unchosen "Aufgaben" is restored. Without this reset the second and third rounds
    // could pass on what the first one left behind.
    for (UINT nID : {IDC_TK_WL_CASCADE, IDC_TK_WL_TILE_HORZ, IDC_TK_WL_TILE_VERT}) {
        SCOPED_TRACE(nID);
        ::ShowWindow(Child("Woche")->m_hWnd, SW_MINIMIZE);
        ::ShowWindow(Child("Aufgaben")->m_hWnd, SW_RESTORE);
        tktest::RunToIdle();
        ASSERT_NE(nullptr, Open());
        Choose({"Woche", "Monat"});
        Press(nID);
        EXPECT_FALSE(Child("Woche")->IsIconic());
        EXPECT_FALSE(Child("Monat")->IsIconic());
        EXPECT_TRUE(Child("Aufgaben")->IsIconic());
        EXPECT_TRUE(::IsWindow(m_pList->m_hWnd)) << "the list stays open";
        // Only the window is destroyed here; the dialog object lives until the next Open()
        // replaces it.
        m_pList->DestroyWindow();
    }
    // tiled side by side, the two chosen share the client's width
    CRect rectWeek, rectMonth;
    // The children still stand as the last round, IDC_TK_WL_TILE_VERT, left them: equal tops and
    // different left edges mean that they are beside each other.
    Child("Woche")->GetWindowRect(&rectWeek);
    Child("Monat")->GetWindowRect(&rectMonth);
    EXPECT_EQ(rectWeek.top, rectMonth.top);
    EXPECT_NE(rectWeek.left, rectMonth.left);

    // "Minimieren" minimizes only the chosen windows
    ASSERT_NE(nullptr, Open());
    Choose({"Monat"});
    Press(IDC_TK_WL_MINIMIZE);
    EXPECT_TRUE(Child("Monat")->IsIconic());
    EXPECT_FALSE(Child("Woche")->IsIconic());
}

TEST_F(WindowListTest, ActivateRestoresAMinimizedChild)
{
    AddThree();
    CWnd* pMonth = Child("Monat");
    pMonth->ShowWindow(SW_MINIMIZE);
    tktest::RunToIdle();
    // Makes sure that minimizing moved the activation to another child; otherwise the last
    // expectation would hold even if the button did nothing.
    ASSERT_NE(pMonth, m_pFrame->MDIGetActive());
    ASSERT_NE(nullptr, Open());
    Choose({"Monat"});
    Press(IDC_TK_WL_ACTIVATE);
    EXPECT_FALSE(pMonth->IsIconic());
    EXPECT_EQ(pMonth, m_pFrame->MDIGetActive());
}

TEST_F(WindowListTest, SaveAsksTheDocumentsAndCloseCloses)
{
    AddThree();
    ASSERT_NE(nullptr, Open());
    Choose({"Woche", "Monat"});
    Press(IDC_TK_WL_SAVE);
    // The documents stand in the order of creation, so 0 and 1 belong to the chosen "Woche" and
    // "Monat", and 2 to "Aufgaben", which must not be asked.
    EXPECT_EQ(1, m_pFrame->m_documents[0]->m_nSaveAsked);
    EXPECT_EQ(1, m_pFrame->m_documents[1]->m_nSaveAsked);
    EXPECT_EQ(0, m_pFrame->m_documents[2]->m_nSaveAsked);
    EXPECT_EQ(1, m_pList->m_wndList.GetSelCount()) << "filled again, the active window chosen";

    // The handle is fetched before the close, because afterwards the child can no longer be looked
    // up by its title.
    HWND hWeek = Child("Woche")->m_hWnd;
    Choose({"Woche"});
    Press(IDC_TK_WL_CLOSE);
    EXPECT_FALSE(::IsWindow(hWeek));
    EXPECT_EQ((std::vector<std::string>{"Aufgaben", "Monat"}), Texts());
}

TEST_F(WindowListTest, AnUntitledChildIsListedUnderItsDocument)
{
    AddThree();
    CTkMDIChildWnd* pNotes = m_pFrame->AddChild("Notizen", TRUE);
    ASSERT_NE(nullptr, pNotes);
    CString strBefore;
    // The empty title has to be read before Open(), since filling the list is what gives the
    // window its document's name.
    pNotes->GetWindowText(strBefore);
    ASSERT_STREQ("", strBefore);
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ((std::vector<std::string>{"Aufgaben", "Monat", "Notizen", "Woche"}), Texts());
    CString strAfter;
    pNotes->GetWindowText(strAfter);
    EXPECT_STREQ("Notizen", strAfter);
    // A value that is no window's handle has to give an empty title.
    EXPECT_STREQ("", CTkWindowList::GetListTitle((HWND)(UINT_PTR)0x12345678));
}

TEST_F(WindowListTest, WindowMenuOpensTheListAndItsPlacementComesBack)
{
    AddThree();
    // "Fenster..." ends the menu bar's window menu
    HMENU hWindowMenu = m_pFrame->m_menuBar.m_hWindowMenu;
    ASSERT_NE(nullptr, hWindowMenu);
    int nCount = ::GetMenuItemCount(hWindowMenu);
    // Guards the index below: with an empty menu, nCount - 1 would be -1.
    ASSERT_GT(nCount, 0);
    EXPECT_EQ((UINT)TK_ID_WINDOW_LIST, ::GetMenuItemID(hWindowMenu, nCount - 1));
    m_pFrame->MDIMaximize(Child("Woche"));
    m_pFrame->RecalcLayout();
    tktest::RunToIdle();
    tktest::SaveWindowShot(m_pFrame->m_hWnd, "maximized-child", "mdi");

    // The script's steps capture both variables by reference: the first step fills them, and the
    // later step and the checks after the run read them.
    HWND hDialog = NULL;
    CRect rectFirst;
    tktest::Script script;
    script.steps = {
        {"list open",
         [&] {
             // "#32770" is the window class of Windows dialogs. The dialog is looked up by class
             // and title because the command creates its own list object, which m_pList does not
             // know.
             hDialog = ::FindWindowA("#32770", "Fenster");
             return hDialog != NULL && ::IsWindowVisible(hDialog);
         },
         [&] {
             // The dialog is then moved to 100, 120 and sized to 520 by 330, so that the placement
             // to be kept is one the test has chosen. Its rectangle is read before OK is posted,
             // while the window still exists.
             tktest::SaveWindowShot(hDialog, "window-list", "mdi");
             ::SetWindowPos(hDialog, NULL, 100, 120, 520, 330, SWP_NOZORDER);
             ::GetWindowRect(hDialog, &rectFirst);
             ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
         }},
        {"closed", [&] { return !::IsWindow(hDialog); }, [] {}},
    };
    // Posted, not sent: SendMessage would return only when the command's handler does, and the
    // script that closes the list starts on the next line.
    m_pFrame->PostMessage(WM_COMMAND, TK_ID_WINDOW_LIST);
    EXPECT_EQ("", tktest::RunScript(script));

    // the 44-byte placement is kept and the list opens there again
    BYTE* pData = NULL;
    UINT nBytes = 0;
    ASSERT_TRUE(AfxGetApp()->GetProfileBinary("CTkWindowList", "WindowPlacement", &pData, &nBytes));
    // A WINDOWPLACEMENT takes 44 bytes: three 4-byte fields, two points of 8 bytes and a rectangle
    // of 16.
    EXPECT_EQ(44u, nBytes);
    // GetProfileBinary allocates the buffer with new[] and leaves it to the caller to free.
    delete[] pData;
    // This is a new dialog object, so it can know the earlier rectangle only from the stored
    // placement.
    ASSERT_NE(nullptr, Open());
    CRect rectAgain;
    m_pList->GetWindowRect(&rectAgain);
    EXPECT_EQ(rectFirst, rectAgain);
    // opened without an icon of the frame's, it shows its own
    HICON hOwn = ::LoadIconA(tkAfxData.hInstance, MAKEINTRESOURCEA(IDI_TK_WINDOW_LIST));
    ASSERT_NE(nullptr, hOwn);
    // LoadIconA returns a shared handle for the same resource, so comparing the handles is enough
    // to identify the icon.
    EXPECT_EQ((LRESULT)hOwn, m_pList->SendMessage(WM_GETICON, ICON_SMALL));
}

TEST_F(WindowListTest, PopupsOfTheFrameAndTheChildsCustomizeCommand)
{
    AddThree();
    // the active child's helper gives the shortcut texts of the frame's popups
    CTkAccelManager* pAccel = CTkAccelManager::Instance();
    while (pAccel->m_nCount > 0)
        pAccel->Load();
    pAccel->AddAccelerator(ID_NEW_APPOINTMENT, FVIRTKEY | FCONTROL, 'N');
    pAccel->m_bActive = 1;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MDI_DEMO));
    HMENU hFile = ::GetSubMenu(menu.m_hMenu, 0);
    ASSERT_TRUE(m_pFrame->GetActiveFrame()->IsKindOf(RUNTIME_CLASS(CTkMDIChildWnd)));
    // Sent directly, with the popup's handle and position 0, so the texts are prepared without a
    // menu being shown on the screen.
    m_pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hFile, 0);
    CString strText;
    ::GetMenuStringA(hFile, 0, strText.GetBuffer(128), 128, MF_BYPOSITION);
    strText.ReleaseBuffer();
    // The shortcut text follows the item's own text after a tab, which Windows aligns in a column
    // of its own.
    EXPECT_STREQ("Neuer &Termin...\tCtrl+N", strText);
    // The manager is shared, so the test turns it off and empties it again before it goes on.
    pAccel->m_bActive = 0;
    while (pAccel->m_nCount > 0)
        pAccel->Load();

    // the customize command of a child opens the sheet over the main window's bars; closed, it
    // leaves nothing behind
    EXPECT_EQ(m_pFrame, CTkMDIChildWnd::GetCustomizeFrame());
    CFrameWnd* pSheetFrame = NULL;
    tktest::Script script;
    script.steps = {
        {"command sent", [] { return true; },
         [this] { m_children[0]->PostMessage(WM_COMMAND, IDS_TK_CUSTOMIZE_TOOLBAR); }},
        {"sheet open",
         [] {
             // The static pointer alone does not prove that the sheet can take commands; its
             // window must exist and be visible as well.
             CTkCustomizeSheet* pSheet = CTkFrameHelper::s_pCustomizeSheet;
             return pSheet != NULL && pSheet->m_hWnd != NULL && pSheet->IsWindowVisible();
         },
         [&pSheetFrame] {
             // The frame is noted while the sheet is open, because the last step waits until the
             // sheet is gone and its member can then no longer be read.
             pSheetFrame = CTkFrameHelper::s_pCustomizeSheet->m_pFrame;
             CTkFrameHelper::s_pCustomizeSheet->PostMessage(WM_COMMAND, IDCANCEL);
         }},
        {"sheet closed", [] { return CTkFrameHelper::s_pCustomizeSheet == NULL; }, [] {}},
    };
    EXPECT_EQ("", tktest::RunScript(script));
    EXPECT_EQ((CFrameWnd*)m_pFrame, pSheetFrame);
    // A modal sheet disables its parent while it runs, so a frame left disabled would show that
    // the sheet did not end properly.
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
}

// A child closed while the sheet it opened runs: the sheet ends (no deletion under its running
// DoModal), is deleted once that returns, and the frame works on.
TEST_F(WindowListTest, AChildClosedUnderItsCustomizeSheetEndsTheSheet)
{
    AddThree();
    tktest::Script script;
    script.steps = {
        {"command sent", [] { return true; },
         [this] { m_children[0]->PostMessage(WM_COMMAND, IDS_TK_CUSTOMIZE_TOOLBAR); }},
        {"sheet open",
         [] {
             CTkCustomizeSheet* pSheet = CTkFrameHelper::s_pCustomizeSheet;
             return pSheet != NULL && pSheet->m_hWnd != NULL && pSheet->IsWindowVisible();
         },
         [this] {
             // This runs from within the sheet's own message loop, so the child goes while the
             // DoModal that its command started is still on the stack.
             m_children[0]->DestroyWindow();
             // The erased entry no longer points to a closed child, and "Monat" moves to index 0,
             // where the second script sends its command.
             m_children.erase(m_children.begin());
         }},
        {"sheet closed", [] { return CTkFrameHelper::s_pCustomizeSheet == NULL; }, [] {}},
    };
    EXPECT_EQ("", tktest::RunScript(script));
    // An owner left set here would point to the child that has just been destroyed.
    EXPECT_EQ(nullptr, CTkFrameHelper::s_pCustomizeOwner);
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
    // the sheet opens again from another child
    script.steps = {
        {"command sent", [] { return true; },
         [this] { m_children[0]->PostMessage(WM_COMMAND, IDS_TK_CUSTOMIZE_TOOLBAR); }},
        {"sheet open again",
         [] {
             CTkCustomizeSheet* pSheet = CTkFrameHelper::s_pCustomizeSheet;
             return pSheet != NULL && pSheet->m_hWnd != NULL && pSheet->IsWindowVisible();
         },
         [] { CTkFrameHelper::s_pCustomizeSheet->PostMessage(WM_COMMAND, IDCANCEL); }},
        {"closed again", [] { return CTkFrameHelper::s_pCustomizeSheet == NULL; }, [] {}},
    };
    EXPECT_EQ("", tktest::RunScript(script));
}
