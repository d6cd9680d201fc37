// The list classes on the real browse control in dialogs, driven by real input: the check list's
// keys, the view list's keys and context menu, the reminder list's "select all"; the wrapper's
// records against the control; screenshots of an appointment list and a user check list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrowseMenus.h"
#include "BrowseTestSupport.h"
#include "CBrowserCheckList.h"
#include "CBrowserReminderList.h"
#include "CBrowserViewList.h"
#include "Png.h"
#include "TestKit.h"

using brtest::TestDialog;

namespace {

// Repaints the window with its children and drains the message queue before copying, so that the
// picture shows the state the test just set. The result is the file's path, or an empty string
// when the PNG could not be written, which is what the callers test for.
std::string Shot(HWND hwnd, const char* name)
{
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    brtest::PumpIdle();
    std::string folder = oxtest::ProgramDir() + "\\..\\shots";
    // CreateDirectoryA makes one level per call, so the outer folder has to come before the inner
    // one. A folder that already exists makes the call fail, which is harmless, and the result is
    // not looked at.
    CreateDirectoryA(folder.c_str(), nullptr);
    folder += "\\browse-lists";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "\\" + name + ".png";
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // A null window gives the DC of the whole screen, which matches the screen coordinates of
    // GetWindowRect. The copy therefore takes in whatever covers the dialog at that moment.
    HDC dc = GetDC(nullptr);
    bool ok = oxtest::WriteDcPng(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, path);
    ReleaseDC(nullptr, dc);
    return ok ? path : std::string();
}

// Reads column 0 of every row from the control itself, where a check list keeps its marks as the
// texts "T" and "F". Comparing the whole vector also catches a row that changed without being
// meant to.
std::vector<std::string> Marks(CBrowserListWrapper& list)
{
    std::vector<std::string> marks;
    for (int row = 0; row < list.GetCount(); row++) {
        CString text;
        list.GetCellText(row, 0, text);
        marks.push_back((LPCSTR)text);
    }
    return marks;
}

// Messages the owner dialog received from its list (the dialog is subclassed).
struct OwnerLog {
    std::vector<std::pair<UINT, LPARAM>> messages;
};
OwnerLog g_owner;
WNDPROC g_dialogProc = nullptr;
// Notes the messages from 0x905 to 0x937 and passes everything on to the saved procedure, so the
// dialog goes on working as before while it is watched.
LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m >= 0x905 && m <= 0x937)
        g_owner.messages.push_back({m, l});
    return CallWindowProcA(g_dialogProc, h, m, w, l);
}
// There is one saved procedure for one dialog at a time. A second call on the same dialog would
// save OwnerProc as its own predecessor and make it call itself without end, so the test puts the
// old procedure back when it is done.
void RecordOwner(HWND dialog)
{
    g_owner.messages.clear();
    g_dialogProc = (WNDPROC)SetWindowLongPtrA(dialog, GWLP_WNDPROC, (LONG_PTR)OwnerProc);
}

// The main window: records the commands it gets.
std::vector<WPARAM> g_mainCommands;
// The whole wParam is kept. The command id is its low word, which the test takes out with LOWORD.
LRESULT CALLBACK MainProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_COMMAND)
        g_mainCommands.push_back(w);
    return DefWindowProcA(h, m, w, l);
}

// Chooses the first item of the next popup menu that opens, with the keyboard, from inside the
// menu's own loop.
void CALLBACK ChooseFirstItem(HWND, UINT, UINT_PTR id, DWORD)
{
    // "#32768" is the window class of popup menus. While no menu is visible the function returns
    // with the timer still running, so the next tick looks again.
    HWND menu = FindWindowA("#32768", nullptr);
    if (!menu || !IsWindowVisible(menu))
        return;
    // The timer ends before the keys go out; otherwise a later tick could send them a second time.
    KillTimer(nullptr, id);
    INPUT in[4] = {};
    WORD keys[2] = {VK_DOWN, VK_RETURN};
    // i / 2 picks the key and i % 2 the direction: 0 to 3 give Down pressed, Down released, Return
    // pressed, Return released.
    for (int i = 0; i < 4; i++) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i / 2];
        in[i].ki.dwFlags = (i % 2) ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, in, sizeof(INPUT));
}

// The y of a row's middle, counted from the top of the control. With no header and rows of 30
// pixels, row 2 gives 0 + 60 + 15 = 75.
int RowY(int header, int rowHeight, int row) { return header + row * rowHeight + rowHeight / 2; }

// The order matters to the tests: rows 0 and 2 begin with a capital M, row 1 with a small one, and
// rows 4 and 5 with a bracket that no letter key in these tests matches. The mark arrays use the
// same indices.
const char* const kUsers[] = {"Meier", "maier", "Müller", "Schmidt", "[®Raum 1]", "[®Raum 2]"};

class BrowseLists : public ::testing::Test {
protected:
    // Each test gets its own application object, as the fixture is built anew for every test.
    CWinApp m_app{"mfx_browse_input_test"};
};

// A sort told a row answers where that row went, and leaves it current; a row the control does not
// have is none.
TEST_F(BrowseLists, ASortCarriesTheRowItIsGiven)
{
    TestDialog dialog("Liste", 400, 200, false);
    CBrowserListWrapper list(dialog.List(), FALSE, nullptr);
    list.SetColumnTitles("Betreff\tOrt");
    // Each row's item data is its first letter, so a row can be recognised after the sort has
    // moved it.
    for (const char* pszSubject : {"Dora", "Anna", "Carl", "Bert"})
        ASSERT_GE(list.AddRow(pszSubject, (LPARAM)pszSubject[0]), 0);
    EXPECT_EQ(3, list.SortCarryingRow(1, 0)) << "Dora, added first, sorts last";
    EXPECT_EQ((LPARAM)'D', list.GetItemData(3));
    EXPECT_EQ(3, list.GetCurrentRow());
    // The first sort left Anna, Bert, Carl, Dora, so row 1 is Bert. Turned round the order is
    // Dora, Carl, Bert, Anna, and Bert is at 2.
    EXPECT_EQ(2, list.SortCarryingRow(-1, 1)) << "Bert, the other way";
    EXPECT_EQ((LPARAM)'B', list.GetItemData(2));
    // Four rows end at index 3, so 4 is the first row that does not exist. The answer is -1, but
    // the order is still applied and brings Anna to row 0.
    EXPECT_EQ(-1, list.SortCarryingRow(1, 4));
    EXPECT_EQ((LPARAM)'A', list.GetItemData(0)) << "sorted all the same";
}

TEST_F(BrowseLists, RecordsAndValuesCrossTheControlIntact)
{
    TestDialog dialog("Liste", 400, 200, false);
    CBrowserListWrapper list(dialog.List(), FALSE, nullptr);
    list.SetColumnTitles("Betreff\tOrt");
    // 4294967295 is 2^32 - 1. Cut to 32 signed bits anywhere on the way it would come back as -1,
    // and the search for -1 below would find it. This needs an LPARAM of 64 bits.
    ASSERT_EQ(0, list.AddRow("Zahnarzt\tPraxis", (LPARAM)4294967295u));
    EXPECT_EQ((LPARAM)4294967295u, list.GetItemData(0)) << "a record id above 2^31 stays positive";
    int row = -1;
    EXPECT_TRUE(list.FindItemData((LPARAM)4294967295u, row));
    EXPECT_EQ(0, row);
    EXPECT_FALSE(list.FindItemData(-1, row));

    // A long row is read whole through its announced length.
    std::string longText(3000, 'x');
    // The expected length is 3000 letters, one tab and the four of "Ende", so 3005.
    list.AddRow((longText + "\tEnde").c_str(), 2);
    CString text;
    EXPECT_EQ(3005, list.GetTextCopy(1, text));
    EXPECT_EQ(3005, text.GetLength());
    // There are two rows here. A row that does not exist gives -1 and also empties the string,
    // which still held the long text.
    EXPECT_EQ(-1, list.GetTextCopy(9, text));
    EXPECT_TRUE(text.IsEmpty());

    // A descriptor read and written back keeps the bytes the program does not change.
    BRCOLUMN column = {};
    ASSERT_EQ(0, list.GetColumn(1, &column));
    column.width = 123;
    // SetColumn has no column argument; the index travels in the record, so the record has to be
    // filled by GetColumn first.
    ASSERT_EQ(0, list.SetColumn(&column));
    BRCOLUMN before = {};
    // The column is read again after the width was set, so the later comparison is against what
    // the control holds and not against the 123 that was asked for.
    list.GetColumn(1, &before);
    BRCOLUMN changed = before;
    changed.flags |= BRCF_CENTER | BRCF_NOMOVE;
    ASSERT_EQ(0, list.SetColumn(&changed));
    BRCOLUMN after = {};
    list.GetColumn(1, &after);
    EXPECT_STREQ("Ort", after.title);
    EXPECT_EQ(before.width, after.width);
    EXPECT_EQ(before.position, after.position);
    // The two new bits are added to the old flags; any other bit lost or gained in the round trip
    // makes this fail.
    EXPECT_EQ(before.flags | BRCF_CENTER | BRCF_NOMOVE, after.flags);
}

TEST_F(BrowseLists, CheckListSetsUpItsColumns)
{
    struct Case {
        const char* title;
        BOOL checkMode;
        // The two cases differ in title and check mode together: check mode expects automatic
        // toggling and text sorting in column 0, the other case expects neither.
        int autoToggle;
        bool textSort0;
    } cases[] = {{nullptr, TRUE, 1, true}, {"Benutzer", FALSE, 0, false}};
    for (const Case& c : cases) {
        TestDialog dialog("Benutzer", 300, 200, false);
        // Gives the control two columns of its own first. The check list built on the same window
        // has to replace them, not add to them, so the count stays at 2.
        CBrowserListWrapper probe(dialog.List(), FALSE, nullptr);
        probe.SetColumnTitles("alt\tTitel");
        CBrowserCheckList list(dialog.List(), dialog.Dialog(), c.title, c.checkMode);
        EXPECT_EQ(2, list.GetColumnCount());
        BRCOLUMN first = {}, second = {};
        ASSERT_EQ(0, list.GetColumn(0, &first));
        ASSERT_EQ(0, list.GetColumn(1, &second));
        EXPECT_EQ(BRCK_CHECK, first.cellKind);
        EXPECT_EQ(c.autoToggle, first.autoToggle);
        // Both sides use the same mask, so all its bits must be set while the remaining flags are
        // left open.
        EXPECT_EQ(0x428u, first.flags & 0x428u);
        EXPECT_EQ(c.textSort0, (first.flags & BRCF_TEXTSORT) != 0);
        EXPECT_STREQ(" ", first.title);
        // A null title ends up in the control as a single space, not as an empty string.
        EXPECT_STREQ(c.title ? c.title : " ", second.title);
        EXPECT_EQ(0u, second.flags & BRCF_TEXTSORT);
        EXPECT_NE(0u, second.flags & BRCF_STRETCH);
        // The answer of SetOption is read as the value in force before the call, so setting 0
        // serves as the query. It also switches the option off for the rest of the case.
        EXPECT_EQ(c.title ? 0 : 1, (int)list.SetOption(BRA_NOHEADER, 0)) << "no title, no header";
        EXPECT_EQ(0, (int)list.SetOption(BRA_COLUMNLINES, 0));
        // Event 36 asks for the row height. A proposal of 17 is answered with 30, a proposal of 0
        // with -1.
        EXPECT_EQ(30, list.DispatchEvent(36, 17));
        EXPECT_EQ(-1, list.DispatchEvent(36, 0));
    }
}

TEST_F(BrowseLists, CheckListKeysSetTheMarksOfTheSelectedRows)
{
    TestDialog dialog("Benutzer", 300, 260, true);
    CBrowserCheckList list(dialog.List(), dialog.Dialog(), nullptr, TRUE);
    const bool marks[] = {true, true, false, true, false, true};
    for (int i = 0; i < 6; i++)
        list.AddEntry(kUsers[i], marks[i]);
    EXPECT_TRUE(list.IsChecked(0));
    EXPECT_FALSE(list.IsChecked(2));
    ASSERT_TRUE(brtest::Activate(dialog));

    // Three rows selected by clicks on their texts, the last (current) one marked "T".
    int x = brtest::ColumnMiddle(dialog, 1);
    int header = 0; // a check list without title has no header
    brtest::Click(dialog.List(), x, RowY(header, 30, 2));
    brtest::Click(dialog.List(), x, RowY(header, 30, 4), {VK_CONTROL});
    // Row 3 is clicked last although it lies between the others, because the last click decides
    // the current row, and that row's mark decides what Space does.
    brtest::Click(dialog.List(), x, RowY(header, 30, 3), {VK_CONTROL});
    ASSERT_EQ(3, list.GetCurrentRow()) << "rows are 30 pixels high";
    ASSERT_EQ(3, list.GetSelCount());
    // Space takes the opposite of the current row's mark and writes it to every selected row. Row
    // 3 is T, so rows 2, 3 and 4 become F; rows 0, 1 and 5 are not selected and keep theirs.
    brtest::Key(VK_SPACE);
    EXPECT_EQ((std::vector<std::string>{"T", "T", "F", "F", "F", "T"}), Marks(list)) << "current row was T: all three F";
    brtest::Key(VK_SPACE);
    EXPECT_EQ((std::vector<std::string>{"T", "T", "T", "T", "T", "T"}), Marks(list));

    // Delete unchecks only the selected rows.
    brtest::Key(VK_DELETE);
    // All six were T before the key, so the three F are exactly the selected rows.
    EXPECT_EQ((std::vector<std::string>{"T", "T", "F", "F", "F", "T"}), Marks(list));
    EXPECT_EQ(6, list.GetEntryCount()) << "Delete removes no entry";

    // Letters find capital entries only, the next one below first.
    list.SetCurrentRow(3); // "Schmidt"
    std::vector<int> found;
    for (int i = 0; i < 3; i++) {
        // From row 3 nothing below begins with M, so the search wraps to "Meier" at 0, goes on to
        // "Müller" at 2 and wraps to 0 again.
        brtest::Key('M');
        found.push_back(list.GetCurrentRow());
    }
    EXPECT_EQ((std::vector<int>{0, 2, 0}), found) << "\"maier\" is never found";
    brtest::Key('X');
    EXPECT_EQ(0, list.GetCurrentRow()) << "no entry: the current row stays";
    brtest::Key('S');
    EXPECT_EQ(3, list.GetCurrentRow());

    CString entry;
    EXPECT_TRUE(list.GetEntryText(4, entry));
    EXPECT_STREQ("[®Raum 1]", (LPCSTR)entry);
    // Unlike the keys, UncheckAll and CheckAll work on all rows whatever the selection is, and
    // answer 0.
    EXPECT_EQ(0, list.UncheckAll());
    EXPECT_EQ((std::vector<std::string>(6, "F")), Marks(list));
    EXPECT_EQ(0, list.CheckAll());
    EXPECT_EQ((std::vector<std::string>(6, "T")), Marks(list));
}

TEST_F(BrowseLists, CheckListWithoutCheckModeChoosesTheCurrentRow)
{
    TestDialog dialog("Benutzer", 300, 200, true);
    CBrowserCheckList list(dialog.List(), dialog.Dialog(), "Benutzer", FALSE);
    list.AddEntry("Meier", TRUE);
    list.AddEntry("Schmidt", FALSE);
    list.SetCurrentRow(1);
    // Row 0 was added with TRUE and shows "T", yet IsChecked answers by the current row, which is
    // 1.
    EXPECT_FALSE(list.IsChecked(0)) << "without check mode the mark means nothing";
    EXPECT_TRUE(list.IsChecked(1));
    EXPECT_EQ(0, list.CheckAll());
    EXPECT_EQ(0, list.UncheckAll());
    EXPECT_EQ((std::vector<std::string>{"T", "F"}), Marks(list)) << "CheckAll changes nothing";
    ASSERT_TRUE(brtest::Activate(dialog));
    // Selects the row that holds "T". In check mode Delete would turn it to F, so unchanged marks
    // show that the key is inactive here.
    list.SetSel(0, TRUE);
    brtest::Key(VK_DELETE);
    EXPECT_EQ((std::vector<std::string>{"T", "F"}), Marks(list));
}

TEST_F(BrowseLists, ViewListSendsKeysToItsOwnerAndCommandsToTheMainWindow)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "BrwMainWindow";
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, "BrwMainWindow", "Haupt", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, wc.hInstance, nullptr);
    CWnd mainWnd;
    mainWnd.Attach(main);
    m_app.m_pMainWnd = &mainWnd;

    TestDialog dialog("Termine", 500, 240, true);
    // Hooked in before the list exists, so that no message from the list to its dialog is missed.
    RecordOwner(dialog.Dialog());
    CBrowserViewList list(dialog.List(), TRUE, nullptr);
    list.SetColumnTitles("Beginn\tBetreff");
    list.AddRow("01.02.2008\tZahnarzt", 11);
    list.AddRow("02.02.2008\tFriseur", 12);
    ASSERT_TRUE(brtest::Activate(dialog));

    brtest::Key(VK_RETURN);
    bool sawKey = false;
    // The parameter has the key message in its high word and the key code in its low word: 256 is
    // WM_KEYDOWN and 13 is VK_RETURN.
    for (auto& m : g_owner.messages)
        sawKey |= m.first == WM_BROWSE_KEY && m.second == 256 * 65536 + 13;
    EXPECT_TRUE(sawKey) << "Return reaches the owner as 0x937";

    // A left click opens no menu and sends no command.
    int header = brtest::HeaderHeight(dialog.List());
    int rowHeight = brtest::RowHeight(dialog.List());
    g_mainCommands.clear();
    brtest::Click(dialog.List(), 60, RowY(header, rowHeight, 1));
    EXPECT_TRUE(g_mainCommands.empty());
    bool sawSelection = false;
    for (auto& m : g_owner.messages)
        sawSelection |= m.first == WM_BROWSE_SELCHANGE;
    EXPECT_TRUE(sawSelection);

    // A right click: the menu's first command ("Neuer Termin") goes to the main window.
    SetTimer(nullptr, 0, 50, ChooseFirstItem);
    brtest::Click(dialog.List(), 60, RowY(header, rowHeight, 0), {}, true);
    EXPECT_TRUE(brtest::PumpUntil([] { return !g_mainCommands.empty(); }));
    ASSERT_EQ(1u, g_mainCommands.size());
    EXPECT_EQ(32775u, LOWORD(g_mainCommands[0]));

    // Order of the cleanup: the dialog gets its own procedure back, the application forgets the
    // local mainWnd before that object ends, and the handle is detached before its window is
    // destroyed.
    SetWindowLongPtrA(dialog.Dialog(), GWLP_WNDPROC, (LONG_PTR)g_dialogProc);
    m_app.m_pMainWnd = nullptr;
    mainWnd.Detach();
    DestroyWindow(main);
}

TEST_F(BrowseLists, ReminderListMenuSelectsEveryRow)
{
    TestDialog dialog("Erinnerungen", 500, 240, true);
    CBrowserReminderList list(dialog.List(), TRUE, nullptr);
    list.SetStyle(BRS_MULTISELECT);
    list.SetColumnTitles("Beginn\tBetreff");
    for (int i = 0; i < 4; i++)
        list.AddRow("11.12.2026\tTermin", i);
    ASSERT_TRUE(brtest::Activate(dialog));
    int header = brtest::HeaderHeight(dialog.List());
    int rowHeight = brtest::RowHeight(dialog.List());
    brtest::Click(dialog.List(), 60, RowY(header, rowHeight, 1));
    // Starting from one selected row makes sure that the four counted afterwards come from the
    // menu command.
    ASSERT_EQ(1, list.GetSelCount());
    SetTimer(nullptr, 0, 50, ChooseFirstItem);
    brtest::Click(dialog.List(), 60, RowY(header, rowHeight, 2), {}, true);
    EXPECT_TRUE(brtest::PumpUntil([&] { return list.GetSelCount() == 4; })) << "\"&Alle Einträge Selektieren\"";
    EXPECT_EQ(0, list.GetFirstSelected());

    // The menu key opens the same menu.
    brtest::Click(dialog.List(), 60, RowY(header, rowHeight, 3));
    ASSERT_EQ(1, list.GetSelCount());
    SetTimer(nullptr, 0, 50, ChooseFirstItem);
    brtest::Key(VK_APPS);
    EXPECT_TRUE(brtest::PumpUntil([&] { return list.GetSelCount() == 4; }));
}

TEST_F(BrowseLists, Screenshots)
{
    TestDialog dialog("Terminliste", 760, 300, true);
    CBrowserViewList list(dialog.List(), TRUE, nullptr);
    // The string is split after each "\x02" because a hex escape takes in every hex digit that
    // follows; joined, the digits of the number would become part of the escape.
    list.SetColumnTitles("\x02" "1145\x02\t\x02" "1118\x02\t\x02" "1140\x02\tBeginn\tEnde\tBetreff\tOrt\tPartner\tErstellt am");
    const int widths[] = {3, 3, 3, 17, 17, 19, 13, 13, 12};
    list.SetColumnWidths(9, widths);
    list.SetOption(0, 0);
    list.SetOption(7, 5);
    list.SetOption(39, 1);
    list.SetOption(62, 1);
    list.SetOption(69, 1);
    list.SetOption(79, 30);
    list.SetColor(80, GetSysColor(COLOR_HIGHLIGHT));
    list.SetOption(47, 0);
    // Each row has nine tab-separated fields to match the nine columns. Empty fields keep their
    // tab, or the later texts would move to the left.
    const char* rows[] = {
        "\x02" "1117\x02\t\x02" "1141\x02\t\tMo 02.01.2008 09:00\tMo 02.01.2008 10:00\tTeambesprechung\tRaum 1\tHerr Meier\t15.12.2007",
        "\t\x02" "1124\x02\t\tDi 03.01.2008 14:30\tDi 03.01.2008 15:00\tZahnarzt\tPraxis Dr. Müller\t\t02.01.2008",
        "\x02" "1117\x02\t\x02" "1124\x02\tP\tFr 06.01.2008\tFr 06.01.2008\tGeburtstag Schwester\t\t\t01.02.2008",
        "\t\x02" "1141\x02\t\tMo 09.01.2008 08:00\tMo 09.01.2008 08:15\tWochenplanung\tBüro\tFrau Schäfer\t02.01.2008",
    };
    for (int i = 0; i < 4; i++)
        list.AddRow(rows[i], 100 + i);
    // Selection and current row are separate states, so both are set for row 1 to appear in the
    // picture.
    list.SetSel(1, TRUE);
    list.SetCurrentRow(1);
    EXPECT_FALSE(Shot(dialog.Dialog(), "appointment_list").empty());

    TestDialog checkDialog("Benutzer", 260, 230, true);
    CBrowserCheckList check(checkDialog.List(), checkDialog.Dialog(), nullptr, TRUE);
    const bool marks[] = {true, false, true, false, true, false};
    for (int i = 0; i < 6; i++)
        check.AddEntry(kUsers[i], marks[i]);
    check.SetCurrentRow(4);
    EXPECT_FALSE(Shot(checkDialog.Dialog(), "check_list").empty());
}

} // namespace
