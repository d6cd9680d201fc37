// Browse edits on a real dialog: where the button sits and stays, what a click, Enter and Space on
// it do, the file, folder and menu choices; the in-place item editor's endings, also while it
// browses; the screenshots of the three browse styles and the menu button's popup.
#include "EditsTestSupport.h"

#include "CTkBrowseBtn.h"
#include "CTkBrowseDialog.h"
#include "CTkItemEdit.h"
#include "TkControlMessages.h"
#include "ToolkitResource.h"

#include <functional>
#include <vector>

using edits::CFakeFileDialog;
using edits::PostKey;
using edits::PumpTranslated;

namespace {

// Both widths come from the system metrics, so the expected numbers follow the machine's settings.
// With an edge of 2 and a thumb of 17 the gap is 2 and the button 21 wide, and a 200 wide
// rectangle leaves 177 for the edit.
const int kGap = ::GetSystemMetrics(SM_CXEDGE);
const int kButtonWidth = ::GetSystemMetrics(SM_CXHTHUMB) + 2 * ::GetSystemMetrics(SM_CXEDGE);

CString Text(CWnd* pWnd)
{
    CString str;
    pWnd->GetWindowText(str);
    return str;
}

using tktest::PopupWindows;

// Runs action with a thread timer calling proc every nMs, also inside the modal loops it starts.
void WithTimer(TIMERPROC proc, UINT nMs, const std::function<void()>& action)
{
    // With no window the timer belongs to the thread and SetTimer hands out its own id. The ticks
    // are dispatched by whichever message loop is running, so proc still runs while action is
    // stuck in a menu or a modal dialog.
    UINT_PTR nTimer = ::SetTimer(NULL, 0, nMs, proc);
    // The procs used here kill the timer themselves once they have found their window. The kill
    // after action is for the case where they never did; on a timer already gone it merely fails.
    action();
    ::KillTimer(NULL, nTimer);
}

// The index of an edit is its browse style: 0 has no button, 1 chooses a folder, 2 a file, and 3
// opens a menu. The tests below pick their edit by that number.
class BrowseEditTest : public edits::EditsDialogTest {
protected:
    CTkBrowseEdit& Edit(int nStyleIndex) { return m_dlg.m_edits[nStyleIndex]; }
    // Where a button must be beside its edit.
    void ExpectButtonBeside(CTkBrowseEdit& edit, const char* pszWhat)
    {
        SCOPED_TRACE(pszWhat);
        // A failed ASSERT returns from this helper alone, so the calling test goes on with its
        // next step.
        ASSERT_NE(nullptr, edit.m_pBrowseBtn);
        ASSERT_TRUE(::IsWindow(edit.m_pBrowseBtn->m_hWnd));
        CRect rectEdit = RectInDialog(&edit), rectButton = RectInDialog(edit.m_pBrowseBtn);
        EXPECT_EQ(rectEdit.right + kGap, rectButton.left);
        EXPECT_EQ(kButtonWidth, rectButton.Width());
        EXPECT_EQ(rectEdit.top, rectButton.top);
        EXPECT_EQ(rectEdit.Height(), rectButton.Height());
    }
};

} // namespace

TEST_F(BrowseEditTest, ButtonsSitBesideTheirEditsAndStayThere)
{
    // style 0: no button, the whole width of the template (all four edits have the same)
    EXPECT_EQ(nullptr, Edit(0).m_pBrowseBtn);
    CRect rectPlain = RectInDialog(&Edit(0));
    for (int i = 1; i < 4; i++) {
        SCOPED_TRACE(i);
        CRect rect = RectInDialog(&Edit(i));
        EXPECT_EQ(rectPlain.left, rect.left);
        // The edit gives up gap and button width at its right end, so edit, gap and button
        // together fill exactly what the plain edit of style 0 fills.
        EXPECT_EQ(rectPlain.right, rect.right + kGap + kButtonWidth);
        ExpectButtonBeside(Edit(i), "after the set-up");
        CTkBrowseBtn* pButton = Edit(i).m_pBrowseBtn;
        EXPECT_EQ(IDC_TK_BROWSE_BUTTON, pButton->GetDlgCtrlID());
        // Dialogs walk their controls in z-order for Tab, so being the next sibling window is what
        // makes the button follow its edit.
        EXPECT_EQ(pButton->m_hWnd, ::GetWindow(Edit(i).m_hWnd, GW_HWNDNEXT)); // next in the tab order
        EXPECT_TRUE(pButton->GetStyle() & WS_TABSTOP);
        bool bMenu = i == 3;
        EXPECT_STREQ(bMenu ? "" : "...", Text(pButton));
        EXPECT_EQ(bMenu, (pButton->GetStyle() & BS_ICON) != 0);
        // The icon must be the button's own arrow, and the other styles must have none: the right
        // side is false for them, as bMenu is.
        EXPECT_EQ(bMenu, pButton->m_hIcon != NULL && pButton->m_hIcon == pButton->m_iconArrow.m_hIcon);
    }

    // the caller's rectangle includes the button
    CTkBrowseEdit& edit = Edit(1);
    // This is the edit alone, without its button, and it is taken once. All positions in the table
    // are offsets from it, not from the previous case.
    CRect rect = RectInDialog(&edit);
    // The cases run in order on the same edit and build on each other. "moved only" passes a width
    // of 999 with SWP_NOSIZE, so the 300 of the case before must survive, less gap and button.
    // With a gap of 2 and a button of 21, "narrower" gives 120 - 2 - 21 = 97.
    struct Case {
        const char* pszName;
        int x, y, cx;
        UINT nFlags;
        int nWidth; // of the edit afterwards
    } cases[] = {
        {"narrower", rect.left, rect.top, 120, 0, 120 - kGap - kButtonWidth},
        {"wider", rect.left + 4, rect.top + 2, 300, 0, 300 - kGap - kButtonWidth},
        {"moved only", rect.left + 10, rect.top + 8, 999, SWP_NOSIZE, 300 - kGap - kButtonWidth},
        {"back", rect.left, rect.top, 200, 0, 200 - kGap - kButtonWidth},
    };
    for (const Case& c : cases) {
        // SWP_NOZORDER keeps the edit in its place in the tab order while it is moved.
        edit.SetWindowPos(NULL, c.x, c.y, c.cx, rect.Height(), SWP_NOZORDER | c.nFlags);
        EXPECT_EQ(c.nWidth, RectInDialog(&edit).Width()) << c.pszName;
        EXPECT_EQ(c.x, RectInDialog(&edit).left) << c.pszName;
        ExpectButtonBeside(edit, c.pszName);
    }

    // the button follows the edit's enabled state and visibility
    edit.EnableWindow(FALSE);
    EXPECT_FALSE(edit.m_pBrowseBtn->IsWindowEnabled());
    edit.EnableWindow(TRUE);
    EXPECT_TRUE(edit.m_pBrowseBtn->IsWindowEnabled());
    edit.ShowWindow(SW_HIDE);
    EXPECT_FALSE(edit.m_pBrowseBtn->IsWindowVisible());
    edit.ShowWindow(SW_SHOW);
    // IsWindowVisible also asks the parents, so this holds only while the dialog itself is shown.
    EXPECT_TRUE(edit.m_pBrowseBtn->IsWindowVisible());
}

TEST_F(BrowseEditTest, EnterOnTheButtonBrowsesInsteadOfPressingTheDefaultButton)
{
    CTkBrowseEdit& edit = Edit(2);
    CFakeFileDialog fake;
    edit.SetFileDialog(&fake);
    CTkBrowseBtn* pButton = edit.m_pBrowseBtn;
    ASSERT_NE(nullptr, pButton);
    // Each case sets the fake's answer, presses the button in its own way and names the text
    // expected in the edit. The cancelled case gives the fake a path as well, so a path taken over
    // despite IDCANCEL would show up in the text.
    struct Case {
        const char* pszName;
        INT_PTR nResult;
        const char* pszPath;
        std::function<void()> press;
        const char* pszText; // afterwards
    } cases[] = {
        {"Enter", IDOK, "C:\\windows\\system.ini", [&] { PostKey(pButton->m_hWnd, WM_KEYDOWN, VK_RETURN); },
         "C:\\windows\\system.ini"},
        {"Space", IDOK, "C:\\windows\\win.ini", [&] { PostKey(pButton->m_hWnd, WM_KEYDOWN, VK_SPACE); }, "C:\\windows\\win.ini"},
        {"click", IDOK, "C:\\windows\\regedit.exe", [&] { pButton->SendMessage(BM_CLICK); }, "C:\\windows\\regedit.exe"},
        {"cancelled", IDCANCEL, "C:\\nicht.txt", [&] { PostKey(pButton->m_hWnd, WM_KEYDOWN, VK_RETURN); }, "unverändert"},
    };
    int nCalls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The text is reset for each case, so a choice left over from the case before cannot pass
        // for a new one.
        edit.SetWindowText("unverändert");
        fake.m_nResult = c.nResult;
        fake.m_strPath = c.pszPath;
        pButton->SetFocus();
        c.press();
        // One press must open the dialog exactly once; a key handled both by the dialog's key
        // processing and by the button would count twice.
        EXPECT_EQ(++nCalls, fake.m_nCalls);
        EXPECT_STREQ(c.pszText, Text(&edit));
        EXPECT_EQ(0, m_dlg.m_nOK);
        // afterwards the edit has the focus with all of its text selected
        EXPECT_EQ(edit.m_hWnd, ::GetFocus());
        // Starting from -1 keeps an untouched variable from looking like a selection that begins
        // at 0.
        int nStart = -1, nEnd = -1;
        edit.GetSel(nStart, nEnd);
        EXPECT_EQ(0, nStart);
        EXPECT_EQ(edit.GetWindowTextLength(), nEnd);
    }
    // the same Enter on an edit without button presses the default button
    Edit(0).SetFocus();
    // This is the counter-check to the zero count of m_nOK above: it shows that Enter does reach
    // the default button in this dialog when no browse button has the focus.
    PostKey(Edit(0).m_hWnd, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(1, m_dlg.m_nOK);
    EXPECT_EQ(nCalls, fake.m_nCalls);
    // The fake is a local, while the dialog with its edits belongs to the fixture and outlives it,
    // so the edit must let go of the pointer before the test returns.
    edit.SetFileDialog(NULL);
}

namespace {
// What the test and its timer procedure tell each other: the test fills in the two window handles,
// the procedure the rest. A rectangle still empty afterwards means that no popup was seen.
struct MenuWatch {
    HWND hButton = NULL;
    CRect rectPopup;
    bool bPushed = false;
    bool bShot = false;
    HWND hDialog = NULL;
};
// A TIMERPROC takes no argument of the caller's, hence the global. It points to a local of the
// test and is NULL outside the click.
MenuWatch* g_pMenuWatch = NULL;

// Runs on ticks inside the menu's own loop. Ticks before the popup exists return and leave the
// timer running; the first one that finds it kills the timer, so the measuring and the keys happen
// once. Down and Enter are posted, not sent, so that the menu loop takes them after this procedure
// has returned.
void CALLBACK ChooseFirstCommand(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    std::vector<HWND> popups = PopupWindows();
    if (g_pMenuWatch == NULL || popups.empty())
        return;
    ::KillTimer(NULL, nTimer);
    ::GetWindowRect(popups[0], &g_pMenuWatch->rectPopup);
    // The pushed state has to be read now, while the menu is open; the test checks after the click
    // that it is gone again.
    g_pMenuWatch->bPushed = (::SendMessageA(g_pMenuWatch->hButton, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    ::UpdateWindow(popups[0]);
    // the dialog and the popup beside it, as a person sees them
    CRect rectDialog, rectAll;
    ::GetWindowRect(g_pMenuWatch->hDialog, &rectDialog);
    // The popup may reach beyond the dialog, so the shot covers the smallest rectangle holding
    // both, copied from the screen's device context.
    rectAll.UnionRect(&rectDialog, &g_pMenuWatch->rectPopup);
    HDC hdc = ::GetDC(NULL);
    g_pMenuWatch->bShot = !oxtest::SaveShot(hdc, rectAll.left, rectAll.top, rectAll.Width(), rectAll.Height(),
                                            "browse-edits", "menu-button-popup")
                               .empty();
    ::ReleaseDC(NULL, hdc);
    ::PostMessageA(popups[0], WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(popups[0], WM_KEYDOWN, VK_RETURN, 0);
}
} // namespace

TEST_F(BrowseEditTest, MenuButtonTracksItsPopupBesideItAndTheCommandReachesTheDialog)
{
    CTkBrowseEdit& edit = Edit(3);
    ASSERT_NE(nullptr, edit.m_pBrowseBtn);
    MenuWatch watch;
    watch.hButton = edit.m_pBrowseBtn->m_hWnd;
    watch.hDialog = m_dlg.m_hWnd;
    g_pMenuWatch = &watch;
    // BM_CLICK is sent, so the call does not return until the popup has closed. Without the
    // timer's keys the test would hang here.
    WithTimer(ChooseFirstCommand, 50, [&] { edit.m_pBrowseBtn->SendMessage(BM_CLICK); });
    g_pMenuWatch = NULL;
    // Messages still queued when the click returns are handled here, so that a posted menu command
    // has arrived before m_commands is looked at.
    PumpTranslated();

    CRect rectButton;
    edit.m_pBrowseBtn->GetWindowRect(&rectButton);
    ASSERT_FALSE(watch.rectPopup.IsRectEmpty()) << "no popup opened";
    // The popup opens to the right of the button with level tops, not below it.
    EXPECT_EQ(rectButton.right, watch.rectPopup.left);
    EXPECT_EQ(rectButton.top, watch.rectPopup.top);
    EXPECT_TRUE(watch.bPushed);
    EXPECT_TRUE(watch.bShot);
    EXPECT_FALSE(edit.m_pBrowseBtn->SendMessage(BM_GETSTATE) & BST_PUSHED);
    // the first command of the popup "Bearbeiten" of menu 128 went to the dialog
    ASSERT_EQ(1u, m_dlg.m_commands.size());
    EXPECT_EQ((UINT)ID_NEW_APPOINTMENT, m_dlg.m_commands[0]);
    EXPECT_STREQ("Befehl aus dem Menü", Text(&edit)); // a menu puts nothing into the edit
    EXPECT_EQ(edit.m_hWnd, ::GetFocus());
}

namespace {
// Answers the folder chooser: notes its window, then presses its OK or Cancel button.
struct ChooserWatch {
    // The test's dialog has the same window class as the chooser, so it can only be told apart by
    // its handle.
    HWND hDialog = NULL; // ours, which is no chooser
    HWND hChooser = NULL;
    WPARAM nButton = IDOK;
};
ChooserWatch* g_pChooser = NULL;

// Called for each top-level window of the thread. FALSE ends the enumeration at the first match;
// with no match hChooser stays NULL and the caller tries again at its next tick.
BOOL CALLBACK FindChooser(HWND hWnd, LPARAM)
{
    char szClass[32] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    // "#32770" is the system's class for dialogs. The visibility test keeps a chooser that is
    // still being set up from being answered too early.
    if (hWnd != g_pChooser->hDialog && ::IsWindowVisible(hWnd) && lstrcmpA(szClass, "#32770") == 0) {
        g_pChooser->hChooser = hWnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK AnswerChooser(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    if (g_pChooser == NULL)
        return;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindChooser, 0);
    // Nothing found yet: the timer is still alive, so the next tick looks again. Once found, the
    // button is posted as a command, which lets the chooser close from its own loop and not from
    // within this procedure.
    if (g_pChooser->hChooser == NULL)
        return;
    ::KillTimer(NULL, nTimer);
    ::PostMessageA(g_pChooser->hChooser, WM_COMMAND, g_pChooser->nButton, 0);
}

// The folder a chooser answered by the timer gives back, or "" when it was cancelled.
std::string ChooseFolder(HWND hDialog, const char* pszStart, WPARAM nButton, HWND* phChooser)
{
    ChooserWatch watch;
    watch.hDialog = hDialog;
    watch.nButton = nButton;
    g_pChooser = &watch;
    CTkBrowseDialog dlg(CWnd::FromHandle(hDialog));
    // The same buffer carries the start folder in and the chosen folder out; lstrcpynA cuts a path
    // that is too long and still terminates it.
    lstrcpynA(dlg.m_szPath, pszStart, sizeof(dlg.m_szPath));
    INT_PTR nResult = IDCANCEL;
    WithTimer(AnswerChooser, 100, [&] { nResult = dlg.DoModal(); });
    g_pChooser = NULL;
    *phChooser = watch.hChooser;
    // The characters are copied into the returned string before dlg, which owns the buffer, is
    // destroyed.
    return nResult == IDOK ? dlg.m_szPath : "";
}
} // namespace

TEST_F(BrowseEditTest, FolderChooserOpensAtTheStartFolder)
{
    // The current directory belongs to the whole process, so the old one is kept and set again
    // after the cases. The case with an empty start path depends on the directory set here.
    char szOldDir[MAX_PATH];
    ::GetCurrentDirectoryA(sizeof(szOldDir), szOldDir);
    ASSERT_TRUE(::SetCurrentDirectoryA("C:\\windows\\system32"));
    struct Case {
        const char* pszName;
        const char* pszStart;
        WPARAM nButton;
        const char* pszChosen;
    } cases[] = {
        {"a start folder", "C:\\windows\\help", IDOK, "C:\\windows\\help"},
        {"none: the current directory", "", IDOK, "C:\\windows\\system32"},
        {"cancelled", "C:\\windows", IDCANCEL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        HWND hChooser = NULL;
        std::string chosen = ChooseFolder(m_dlg.m_hWnd, c.pszStart, c.nButton, &hChooser);
        // Without this check the cancelled case could pass with no chooser at all, since "" is
        // also the result when nothing was chosen.
        EXPECT_NE((HWND)NULL, hChooser) << "the chooser did not show";
        // Case is ignored because the chooser may return the folder's name as the file system
        // spells it.
        EXPECT_STRCASEEQ(c.pszChosen, chosen.c_str());
    }
    ::SetCurrentDirectoryA(szOldDir);

    // the edit's button: the edit's text is the start folder, the choice its new text
    CTkBrowseEdit& edit = Edit(1);
    edit.SetWindowText("C:\\windows\\fonts");
    ChooserWatch watch;
    watch.hDialog = m_dlg.m_hWnd;
    g_pChooser = &watch;
    WithTimer(AnswerChooser, 100, [&] { edit.m_pBrowseBtn->SendMessage(BM_CLICK); });
    g_pChooser = NULL;
    // The start folder is accepted unchanged, so the text alone would also match if the click did
    // nothing. The chooser's handle checked next is what proves that it opened.
    EXPECT_STRCASEEQ("C:\\windows\\fonts", Text(&edit));
    EXPECT_NE((HWND)NULL, watch.hChooser);
    EXPECT_EQ(edit.m_hWnd, ::GetFocus());
}

TEST_F(BrowseEditTest, ShotOfTheBrowseStyles)
{
    Edit(1).SetFocus();
    PumpTranslated();
    std::string path = tktest::SaveWindowShot(m_dlg.m_hWnd, "browse-styles", "browse-edits");
    EXPECT_FALSE(path.empty());
}

// ---- the in-place item editor ---------------------------------------------------------------

namespace {

// An item editor that counts its deletions.
class CCountedItemEdit : public CTkItemEdit {
public:
    using CTkItemEdit::CTkItemEdit;
    // The editor deletes itself, so the count has to live outside the object, in a static member
    // the tests can read after it is gone.
    ~CCountedItemEdit() override { s_nDeleted++; }
    static int s_nDeleted;
};
int CCountedItemEdit::s_nDeleted = 0;

// A list that notes what its editor reports, with the target's text at that moment.
class CNoteList : public CListBox {
public:
    std::vector<UINT> m_codes;
    std::vector<CString> m_targets;
    // The string the editor is given to write its result to. It must outlive the editor, which
    // holds for a member of the list.
    CString m_strTarget;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == IDC_TK_ITEM_EDIT && (HIWORD(wParam) == LBN_TK_LABELEDITEND || HIWORD(wParam) == LBN_TK_LABELEDITCANCEL)) {
            m_codes.push_back(HIWORD(wParam));
            // A copy made at the moment of the notification: it shows whether the target was
            // filled before the list was told, which a look at m_strTarget afterwards could not.
            m_targets.push_back(m_strTarget);
            return TRUE;
        }
        return CListBox::OnCommand(wParam, lParam);
    }
};

class ItemEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The counter is shared by all tests of the fixture, so each starts it from 0.
        CCountedItemEdit::s_nDeleted = 0;
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorA(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                                      "Eintrag bearbeiten", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, 320, 220, NULL, NULL));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                                  CRect(10, 10, 300, 120), &m_parent, 300));
        m_list.AddString("Erste Zeile");
        m_list.AddString("Zweite Zeile");
        ASSERT_TRUE(m_other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 130, 300, 152), &m_parent, 301));
        std::string why;
        // The tests compare GetFocus with their windows and end an edit by moving the focus, so
        // the window has to be in the foreground first.
        ASSERT_TRUE(oxtest::BringToForeground(m_parent.m_hWnd, &why)) << why;
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        PumpTranslated();
    }
    // An editor over the first row showing "alt"; it deletes itself.
    CCountedItemEdit* Open(DWORD dwBrowseStyle)
    {
        m_list.m_strTarget = "alt";
        CRect rect;
        m_list.GetItemRect(0, &rect);
        // The editor is not owned by the caller. Once an edit has ended, the returned pointer must
        // not be used any more.
        CCountedItemEdit* pEditor = new CCountedItemEdit(&m_list, rect, &m_list.m_strTarget, dwBrowseStyle, TRUE);
        // The editor finishes its set-up while messages are handled, so the tests wait until its
        // sequence is back at 0. EXPECT is used because ASSERT needs a function returning void.
        EXPECT_TRUE(oxtest::WaitUntil([&] { return pEditor->m_nInitSequence == 0; }, 5000));
        return pEditor;
    }
    void WaitUntilDeleted(int nDeleted)
    {
        // Deletion comes after the notification and needs messages to be handled, so the condition
        // pumps them itself on each try, for up to five seconds.
        EXPECT_TRUE(oxtest::WaitUntil([&] {
            PumpTranslated();
            return CCountedItemEdit::s_nDeleted >= nDeleted;
        }, 5000));
        // One more round of messages before the exact comparison, so that a second deletion still
        // under way is counted as well.
        PumpTranslated();
        EXPECT_EQ(nDeleted, CCountedItemEdit::s_nDeleted);
    }

    // Declared first, so the application object exists before the window members and is destroyed
    // after them.
    tktest::CTestApp m_app;
    CWnd m_parent;
    CNoteList m_list;
    CEdit m_other;
};

} // namespace

// Each way of ending is tried both as a key in the message loop and as a WM_CHAR sent straight to
// the editor, since the two take different routes. Accepting writes "neu" to the target; Escape
// must leave "alt".
TEST_F(ItemEditTest, EnterEscapeAndFocusLossEndTheEditOnce)
{
    struct Case {
        const char* pszName;
        std::function<void(CTkItemEdit*)> end;
        UINT nCode;
        const char* pszTarget;
    } cases[] = {
        {"Enter through the loop", [](CTkItemEdit* p) { PostKey(p->m_hWnd, WM_KEYDOWN, VK_RETURN); }, LBN_TK_LABELEDITEND, "neu"},
        {"Enter as a character", [](CTkItemEdit* p) { p->SendMessage(WM_CHAR, VK_RETURN, 1); }, LBN_TK_LABELEDITEND, "neu"},
        {"Escape through the loop", [](CTkItemEdit* p) { PostKey(p->m_hWnd, WM_KEYDOWN, VK_ESCAPE); }, LBN_TK_LABELEDITCANCEL, "alt"},
        {"Escape as a character", [](CTkItemEdit* p) { p->SendMessage(WM_CHAR, VK_ESCAPE, 1); }, LBN_TK_LABELEDITCANCEL, "alt"},
        {"a click elsewhere", [this](CTkItemEdit*) { m_other.SetFocus(); }, LBN_TK_LABELEDITEND, "neu"},
    };
    // The deletions add up over the cases, as s_nDeleted is not reset between them: 1 after the
    // first, 5 after the last.
    int nDeleted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_list.m_codes.clear();
        m_list.m_targets.clear();
        CCountedItemEdit* pEditor = Open(0);
        ASSERT_TRUE(::IsWindow(pEditor->m_hWnd));
        // The handle is kept because pEditor dangles once the editor has deleted itself; IsWindow
        // on the handle is still allowed then.
        HWND hEditor = pEditor->m_hWnd;
        EXPECT_EQ(hEditor, ::GetFocus());
        EXPECT_EQ(nullptr, pEditor->m_pBrowseBtn);
        EXPECT_EQ(IDC_TK_ITEM_EDIT, pEditor->GetDlgCtrlID());
        EXPECT_STREQ("alt", Text(pEditor));
        pEditor->SetWindowText("neu"); // typed
        c.end(pEditor);
        // told once, the target already filled when it was accepted
        ASSERT_EQ(1u, m_list.m_codes.size());
        EXPECT_EQ(c.nCode, m_list.m_codes[0]);
        EXPECT_STREQ(c.pszTarget, m_list.m_targets[0]);
        EXPECT_STREQ(c.pszTarget, m_list.m_strTarget);
        WaitUntilDeleted(++nDeleted);
        EXPECT_FALSE(::IsWindow(hEditor));
        EXPECT_EQ(1u, m_list.m_codes.size()); // the key-up and the close tell nothing more
    }
}

TEST_F(ItemEditTest, BrowsingKeepsTheEditOpenUntilALaterFocusLoss)
{
    CCountedItemEdit* pEditor = Open(TK_BROWSE_FILE);
    ASSERT_NE(nullptr, pEditor->m_pBrowseBtn);
    ASSERT_TRUE(::IsWindow(pEditor->m_pBrowseBtn->m_hWnd));
    HWND hEditor = pEditor->m_hWnd, hButton = pEditor->m_pBrowseBtn->m_hWnd;
    // the editor and its button share the row's rectangle
    CRect rectEditor, rectButton;
    pEditor->GetWindowRect(&rectEditor);
    pEditor->m_pBrowseBtn->GetWindowRect(&rectButton);
    // Unlike the dialog's edits, which keep kGap, the in-place editor touches its button.
    EXPECT_EQ(rectEditor.right, rectButton.left); // no gap
    CFakeFileDialog fake;
    // Taking the focus away is what normally accepts and closes an editor, so the fake brings
    // about the very situation that browsing has to survive.
    fake.m_hFocus = m_other.m_hWnd; // the dialog takes the focus while it is open
    fake.m_strPath = "C:\\windows\\notepad.exe";
    pEditor->SetFileDialog(&fake);

    struct Case {
        const char* pszName;
        std::function<void()> browse;
    } cases[] = {
        {"browse action called", [&] { pEditor->OnBrowse(); }},
        {"its button clicked", [&] { ::SendMessageA(hButton, BM_CLICK, 0, 0); }},
    };
    int nCalls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        pEditor->SetFocus();
        c.browse();
        PumpTranslated();
        EXPECT_EQ(++nCalls, fake.m_nCalls);
        EXPECT_TRUE(fake.m_bFocusGone); // the focus really was elsewhere meanwhile
        // the editor is still open, with the file chosen and the focus back
        ASSERT_TRUE(::IsWindow(hEditor));
        // Checked after pumping, so a deletion or a notification merely put off by the browsing
        // would show here too.
        EXPECT_EQ(0, CCountedItemEdit::s_nDeleted);
        EXPECT_TRUE(m_list.m_codes.empty());
        EXPECT_STREQ("C:\\windows\\notepad.exe", Text(pEditor));
        EXPECT_EQ(hEditor, ::GetFocus());
        EXPECT_FALSE(pEditor->m_bBrowsing);
    }
    // a later real focus loss accepts
    m_other.SetFocus();
    // This is the first notification of the whole test: two rounds of browsing have told the list
    // nothing, and the target receives the path now.
    ASSERT_EQ(1u, m_list.m_codes.size());
    EXPECT_EQ((UINT)LBN_TK_LABELEDITEND, m_list.m_codes[0]);
    EXPECT_STREQ("C:\\windows\\notepad.exe", m_list.m_strTarget);
    WaitUntilDeleted(1);
    EXPECT_FALSE(::IsWindow(hEditor));
    // The button is a window of its own and must go with the editor.
    EXPECT_FALSE(::IsWindow(hButton));
}
