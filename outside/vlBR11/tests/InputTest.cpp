// The browse control on screen, used as a person would: clicks with Ctrl and Shift, header clicks
// that sort, check cells, in-place editing, a divider dragged with the mouse. Screenshots go to
// build/shots/vlBR11.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "BrowseTestSupport.h"

using namespace brtest;

namespace {

// ResetEvents drops the reply function as well as the recorded events: a test that needs g_reply
// sets it again after a reset, and the second Space in the check list test counts on nobody
// answering it. Resetting on both sides of a test keeps one test's reply out of the next.
struct InputTest : testing::Test {
    void SetUp() override { ResetEvents(); }
    void TearDown() override { ResetEvents(); }
};

// Client y of the middle of a row, counted from the first row in view. With a header of 20 pixels
// and rows of 16, row 2 gives 20 + 32 + 8 = 60. The row number equals the list index only while
// the list is scrolled to the top.
int RowY(HWND list, int row) { return HeaderHeight(list) + row * RowHeight(list) + RowHeight(list) / 2; }

// Moves the mouse over the row and checks that the control sees it there.
void PointAtRow(const TestDialog& d, int x, int row)
{
    MoveMouse(d.List(), x, RowY(d.List(), row));
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_EQ(row, BRHIT_ROW(d.Send(BRM_GETHITROW))) << "the mouse is over row " << row;
}

// The screen's pixels of a rectangle, 0x00RRGGBB row by row from the top (copied as the
// screenshots are; nothing is drawn again for the copy).
std::vector<DWORD> ScreenPixels(int x, int y, int cx, int cy)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = cx;
    // A negative height makes the bitmap top-down, so the first DWORD is the top left pixel; a
    // positive one would deliver the rows from the bottom up.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    DWORD* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, cx, cy, screen, x, y, SRCCOPY);
    // GDI may batch the BitBlt; the flush completes it before the bitmap's memory is read
    // directly.
    GdiFlush();
    // The memory behind bits belongs to the bitmap and goes with DeleteObject, so the pixels are
    // copied out first.
    std::vector<DWORD> pixels(bits, bits + (size_t)cx * (size_t)cy);
    // A bitmap must not be deleted while it is selected into a DC, so the old one goes back in
    // before the cleanup.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    ReleaseDC(nullptr, screen);
    // The top byte of a 32-bit pixel carries no colour and may hold anything; cleared, two copies
    // can be compared as whole DWORDs.
    for (DWORD& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

// The colour on screen.
COLORREF ScreenPixel(int x, int y)
{
    const DWORD p = ScreenPixels(x, y, 1, 1)[0];
    // The copied pixel has red in the high byte and a COLORREF has it in the low one, so the
    // channels are taken apart and reassembled: 0xFAF0C8 becomes RGB(250, 240, 200).
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The window's pixels as they are on screen now.
std::vector<DWORD> WindowPixels(HWND hwnd)
{
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // The window rectangle takes in the non-client area, so scroll bars are compared along with
    // the rows. Whatever covers the window on screen is copied too.
    return ScreenPixels(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

// Turns a date text into a number that orders by year, month and day: "15.06.2026 Mo" gives
// 20260615. Scanning stops after the third number, so the weekday plays no part, and an empty text
// gives 0, which sorts before real dates.
int DateKey(const std::string& text)
{
    int day = 0, month = 0, year = 0;
    sscanf(text.c_str(), "%d.%d.%d", &day, &month, &year);
    return year * 10000 + month * 100 + day;
}

// Reads a cell in two messages, first the length, then the text into a buffer of that size. It
// works from the window handle alone, because the comparison callback is given no TestDialog.
std::string ReadCell(HWND list, int row, int column)
{
    // The record takes the column before the row, the reverse of this function's parameters.
    BRCELL cell{sizeof cell, column, row, nullptr, 0};
    LRESULT len = SendMessageA(list, BRM_GETCELLLEN, 0, (LPARAM)&cell);
    // A negative length means failure; the caller gets an empty string and can't tell it from an
    // empty cell.
    if (len < 0)
        return std::string();
    // One character more than the length leaves room for the terminator, which the resize below
    // cuts off again.
    std::string text(len + 1, '\0');
    cell.text = &text[0];
    cell.size = (int32_t)len + 1;
    SendMessageA(list, BRM_GETCELLTEXT, 0, (LPARAM)&cell);
    text.resize(len);
    return text;
}

// The owner's comparison of the appointment list's date columns: the date, then the user (column
// 14) and the start time (column 8) of the rows named, read from the control.
LRESULT AppointmentCompare(HWND list, int code, LPARAM param)
{
    // As g_reply this function receives the other events too; 0 leaves them to the control.
    if (code != BRE_COMPARE)
        return 0;
    const BRCOMPARE* c = (const BRCOMPARE*)param;
    // Column 5 is "Beginn". Compared as text, "02.12.2026" would come before "15.06.2026", so the
    // dates are compared as numbers.
    if (c->column == 5) {
        int a = DateKey(c->textA), b = DateKey(c->textB);
        if (a != b)
            return a < b ? -1 : 1;
        int user = strcmp(ReadCell(list, c->rowA, 14).c_str(), ReadCell(list, c->rowB, 14).c_str());
        if (user != 0)
            return user;
        // Start times are written with two digits for hour and minute, so byte order is time
        // order: "08:15" comes before "10:00".
        return strcmp(ReadCell(list, c->rowA, 8).c_str(), ReadCell(list, c->rowB, 8).c_str());
    }
    return lstrcmpiA(c->textA, c->textB);
}

// Sunday comes first because SYSTEMTIME counts wDayOfWeek from Sunday as 0.
const char* const kWeekdays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

// Gets the weekday by converting the date to a FILETIME and back: the first conversion ignores
// wDayOfWeek, the second fills it in. 15, 6, 2026 gives "15.06.2026 Mo". The date has to exist,
// since the results of the conversions are not checked; the callers stay within days 1 to 28.
std::string DateText(int day, int month, int year)
{
    SYSTEMTIME st{};
    st.wYear = (WORD)year;
    st.wMonth = (WORD)month;
    st.wDay = (WORD)day;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    FileTimeToSystemTime(&ft, &st);
    char text[32];
    sprintf(text, "%02d.%02d.%04d %s", day, month, year, kWeekdays[st.wDayOfWeek]);
    return text;
}

// The appointment list as the program sets it up: 15 columns with header icons, owner-sorted
// columns, widths in percent of the client width, 40 rows.
void FillAppointmentList(TestDialog& d)
{
    // An icon title is a number between two \x02 characters. The literal is split after the first
    // one because a hex escape takes in all hex digits that follow, so "\x021118" would be read as
    // a single escape. The three icon columns put "Betreff" at index 3, "Beginn" at 5, "Startzeit"
    // at 8 and "Benutzer" at 14.
    d.Send(BRM_SETTITLES, 0,
           (LPARAM) "\x02" "1118\x02\t\x02" "1140\x02\t\x02" "1145\x02\tBetreff\tMit\tBeginn\tSerienende\tDauer\t"
                    "Startzeit\tSerientyp\tErstellt am\tErstellt von\tLetzte Änderung\tGeändert von\tBenutzer");
    d.Send(BRM_SETSTYLE, 0, BRS_MULTISELECT);
    // Pairs of attribute number and value. The last one, 79, mixes 30 percent of the selection
    // colour set below into a selected row.
    const int options[][2] = {{7, 5}, {47, 0}, {62, 1}, {39, 1}, {0, 0}, {69, 1}, {79, 30}};
    for (const auto& o : options)
        d.Send(BRM_SETATTRIBUTE, o[0], o[1]);
    d.Send(BRM_SETATTRIBUTE, BRA_SELCOLOR, (LPARAM)GetSysColor(COLOR_HIGHLIGHT));
    d.ChangeColumn(0, [](BRCOLUMN& c) { c.flags |= 0x420; });
    // With this flag the control leaves comparing to the callback, which gets a BRE_COMPARE for
    // two cells.
    for (int c = 0; c < 15; c++)
        d.ChangeColumn(c, [](BRCOLUMN& col) { col.flags |= BRCF_OWNERSORT; });
    RECT client;
    GetClientRect(d.List(), &client);
    // The percentage that makes an icon column about 20 pixels wide, rounded down: a client width
    // of 880 gives 2 percent, about 17 pixels. A client width of 0 would divide by zero, hence the
    // fixed 10.
    int32_t w = client.right > 0 ? 2000 / client.right : 10;
    int32_t widths[15] = {w, w, w, 40, 40, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24};
    // the program's 40 and 24 percent are wide on a 900-pixel list: the list scrolls sideways
    d.Send(BRM_SETCOLWIDTHS, 15, (LPARAM)widths);
    // The icon from LoadIcon is shared and must not be destroyed; the copy belongs to this
    // function, which destroys it after handing it over. The number 4000 is the one private
    // appointments name in their second cell.
    HICON privateIcon = CopyIcon(LoadIconA(nullptr, (LPCSTR)IDI_WARNING));
    d.Send(BRM_SETICON, 4000, (LPARAM)privateIcon);
    DestroyIcon(privateIcon);

    const char* subjects[] = {"Teambesprechung", "Kundentermin Müller GmbH", "Zahnarzt", "Projektabnahme Lager",
                              "Jour fixe Vertrieb", "Schulung Datenschutz", "Mittagessen mit Frau Köhler",
                              "Budgetplanung 2027"};
    const char* partners[] = {"Vertrieb", "Herr Müller", "", "Lagerteam", "Frau Schäfer", "Alle", "Frau Köhler",
                              "Geschäftsleitung"};
    const char* users[] = {"meier", "abel", "schulz"};
    for (int i = 0; i < 40; i++) {
        bool series = i % 4 == 0, privat = i % 7 == 3, reminder = i % 3 != 1;
        // The steps 11 and 7 scatter the dates: rows 0, 1 and 2 get 01.01., 12.08. and 23.03. A
        // pair of day and month comes back only after 84 rows, so the 40 rows hold 40 different
        // dates and the list starts unsorted.
        int day = 1 + (i * 11) % 28, month = 1 + (i * 7) % 12;
        int minutes = 30 + (i % 6) * 45;
        char duration[32];
        // Durations run from 30 to 255 minutes in steps of 45; from 180 on they are shown in
        // hours, so 210 becomes "3.5 Stunden".
        if (minutes < 180)
            sprintf(duration, "%d Minuten", minutes);
        else
            sprintf(duration, "%.01f Stunden", minutes / 60.0);
        char row[600];
        // The first three cells hold an icon number between \x02 characters and then a text that
        // is empty when the row has the property and a blank when it has not, so the two states
        // also differ as text. The rest follows the order of the titles.
        sprintf(row, "\x02%d\x02%s\t\x02%d\x02%s\t\x02%d\x02%s\t%s\t%s\t%s\t%s\t%s\t%02d:%02d\t%s\t%s\t%s\t%s\t%s\t%s",
                series ? 1141 : 1124, series ? "" : " ", privat ? 4000 : 0, privat ? "" : " ",
                reminder ? 1117 : 0, reminder ? "" : " ", subjects[i % 8], partners[i % 8],
                DateText(day, month, 2026).c_str(), series ? "kein Ende" : "", duration, 8 + i % 9, (i * 15) % 60,
                series ? "Wöchentlich" : "", DateText(1 + i % 28, 1, 2026).c_str(), users[i % 3],
                DateText(1 + i % 28, 2, 2026).c_str(), users[(i + 1) % 3], users[i % 3]);
        d.AddRow(row, 1000 + i);
    }
}

} // namespace

TEST_F(InputTest, HeaderClicksSortThroughTheOwnerAndReverse)
{
    TestDialog d("Terminliste", 900, 500, true);
    // The comparison function is in place before the callback is installed and the columns become
    // owner-sorted.
    g_reply = AppointmentCompare;
    d.Attach();
    FillAppointmentList(d);
    ASSERT_TRUE(Activate(d));
    d.Send(BRM_SETCURROW, 0);
    d.Send(LB_SETSEL, TRUE, 0);
    PumpIdle();
    EXPECT_FALSE(Screenshot(d.Dialog(), "appointment_list").empty());

    // Drops the events raised while filling, so that the first code recorded below belongs to the
    // click; the reply goes with them and is set again.
    ResetEvents();
    g_reply = AppointmentCompare;
    int beginn = ColumnMiddle(d, 5);
    RECT client;
    GetClientRect(d.List(), &client);
    // "Beginn" only just fits: three icon columns of 2 percent, two columns of 40 and half of its
    // own 24 put its middle at 98 percent of the client width.
    ASSERT_LT(beginn, client.right) << "the column \"Beginn\" is in view";
    Click(d.List(), beginn, HeaderHeight(d.List()) / 2);
    // The sort order is the column index plus one, negative when descending, and 0 means unsorted.
    // Column 5 therefore reads 6, and -6 after the next click.
    ASSERT_TRUE(PumpUntil([&] { return d.Send(BRM_GETSORTORDER) == 6; })) << "a click on \"Beginn\" sorts column 6";
    std::vector<int> codes = Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(BRE_SORTCHANGED, codes.back()) << "event 28 follows the comparisons";
    EXPECT_EQ(BRE_COMPARE, codes.front());
    for (int i = 1; i < 40; i++)
        ASSERT_LE(DateKey(d.Cell(i - 1, 5)), DateKey(d.Cell(i, 5))) << "row " << i;

    Click(d.List(), beginn, HeaderHeight(d.List()) / 2);
    ASSERT_TRUE(PumpUntil([&] { return d.Send(BRM_GETSORTORDER) == -6; })) << "the second click reverses";
    for (int i = 1; i < 40; i++)
        ASSERT_GE(DateKey(d.Cell(i - 1, 5)), DateKey(d.Cell(i, 5))) << "row " << i;

    // "Betreff" (in view with its sort arrow): the owner compares its texts without case
    Click(d.List(), ColumnMiddle(d, 3), HeaderHeight(d.List()) / 2);
    ASSERT_TRUE(PumpUntil([&] { return d.Send(BRM_GETSORTORDER) == 4; }));
    for (int i = 1; i < 40; i++)
        ASSERT_LE(lstrcmpiA(d.Cell(i - 1, 3).c_str(), d.Cell(i, 3).c_str()), 0) << "row " << i;
    EXPECT_FALSE(Screenshot(d.Dialog(), "sorted_list").empty());
    // Coming back from "Betreff", the first click sorts "Beginn" ascending and the second reverses
    // it; waiting for -6 covers both.
    Click(d.List(), beginn, HeaderHeight(d.List()) / 2);
    Click(d.List(), beginn, HeaderHeight(d.List()) / 2);
    ASSERT_TRUE(PumpUntil([&] { return d.Send(BRM_GETSORTORDER) == -6; }));

    // The literals are split after \x02 for the same reason as the titles. Six tabs after "10:00"
    // lead from column 8 to the user in column 14.
    int at = d.AddRow("\x02" "1124\x02 \t\x02" "0\x02 \t\x02" "0\x02 \tNachzügler\t\t" + DateText(15, 6, 2026) +
                          "\t\t60 Minuten\t10:00\t\t\t\t\t\tabel",
                      2000);
    // The row needs a neighbour on each side for the next two checks. In descending order the row
    // above must not be earlier than 15.06.2026 and the row below not later.
    ASSERT_GT(at, 0);
    EXPECT_GE(DateKey(d.Cell(at - 1, 5)), 20260615) << "a row added afterwards lands in place";
    EXPECT_LE(DateKey(d.Cell(at + 1, 5)), 20260615);

    // a column without a sort flag does not sort
    d.ChangeColumn(3, [](BRCOLUMN& c) { c.flags &= ~(BRCF_OWNERSORT | BRCF_TEXTSORT); });
    d.Send(BRM_SETATTRIBUTE, 0, 0);
    Click(d.List(), ColumnMiddle(d, 3), HeaderHeight(d.List()) / 2);
    // The order by "Beginn" stays as it was; the click neither changes nor clears it.
    EXPECT_EQ(-6, d.Send(BRM_GETSORTORDER));
}

TEST_F(InputTest, CtrlAndShiftClicksSelectAndRaiseEvents)
{
    TestDialog d("Auswahl", 600, 400, true);
    d.Attach();
    d.Send(BRM_SETTITLES, 0, (LPARAM) "Betreff\tOrt");
    for (int i = 0; i < 10; i++)
        d.AddRow("Eintrag " + std::to_string(i) + "\tRaum " + std::to_string(i));
    ASSERT_TRUE(Activate(d));
    // Lists the selected rows in ascending order. LB_GETSEL answers a negative value on error, so
    // only positive answers count.
    auto selected = [&] {
        std::vector<int> rows;
        for (int i = 0; i < 10; i++)
            if (d.Send(LB_GETSEL, i) > 0)
                rows.push_back(i);
        return rows;
    };
    // Each step starts from the selection the one before it left, so their order matters. The Ctrl
    // click on 5 sets the anchor: Shift on 7 replaces the selection with 5 to 7, Ctrl+Shift on 9
    // extends it from 5 to 9, Ctrl on 6 takes out that one row, and a plain click on 1 leaves only
    // row 1.
    struct Step {
        int row;
        std::vector<WORD> keys;
        std::vector<int> expected;
    } steps[] = {
        {2, {}, {2}},
        {5, {VK_CONTROL}, {2, 5}},
        {7, {VK_SHIFT}, {5, 6, 7}},
        {9, {VK_CONTROL, VK_SHIFT}, {5, 6, 7, 8, 9}},
        {6, {VK_CONTROL}, {5, 7, 8, 9}},
        {1, {}, {1}},
    };
    for (const Step& s : steps) {
        ResetEvents();
        PointAtRow(d, 100, s.row);
        Click(d.List(), 100, RowY(d.List(), s.row), s.keys);
        ASSERT_TRUE(PumpUntil([&] { return selected() == s.expected; })) << "click on row " << s.row;
        EXPECT_EQ((LRESULT)s.expected.size(), d.Send(LB_GETSELCOUNT));
        // The clicked row becomes current even when the click deselects it, as with row 6.
        EXPECT_EQ(s.row, d.Send(BRM_GETCURROW));
        bool sel = false, cur = false;
        // The events are looked for anywhere among those of this click; their order is not part of
        // the test.
        for (const Event& e : Events()) {
            sel = sel || (e.code == BRE_SELCHANGE && e.row == s.row);
            cur = cur || (e.code == BRE_CURCHANGE && e.row == s.row);
        }
        EXPECT_TRUE(sel) << "event 5 for row " << s.row;
        EXPECT_TRUE(cur) << "event 21 for row " << s.row;
    }
    ResetEvents();
    // The last step left row 1 current and as the anchor, so extending by one gives rows 1 and 2.
    // End without Shift then drops both for the last row.
    Key(VK_DOWN, {VK_SHIFT});
    ASSERT_TRUE(PumpUntil([&] { return selected() == std::vector<int>{1, 2}; })) << "Shift+Down extends";
    Key(VK_END);
    ASSERT_TRUE(PumpUntil([&] { return selected() == std::vector<int>{9}; }));
    EXPECT_EQ(9, d.Send(BRM_GETCURROW));
}

namespace {

// The user check list: " " titles without a header, check column 0 flipped by the control,
// entry column 1 stretched.
void FillCheckList(TestDialog& d)
{
    d.Send(BRM_SETSTYLE, 0, BRS_MULTISELECT | BRS_CHECKLIST);
    d.Send(BRM_SETTITLES, 0, (LPARAM) " \t ");
    d.Send(BRM_SETATTRIBUTE, BRA_NOHEADER, 1);
    d.Send(BRM_SETATTRIBUTE, BRA_COLUMNLINES, 0);
    // The cells of a check column hold "T" or "F" as their text, which is what the test reads
    // back. With autoToggle the control changes the letter itself on a click.
    d.ChangeColumn(0, [](BRCOLUMN& c) {
        c.cellKind = BRCK_CHECK;
        c.flags |= 0x428;
        c.autoToggle = 1;
    });
    d.ChangeColumn(1, [](BRCOLUMN& c) { c.flags = (c.flags & ~BRCF_TEXTSORT) | BRCF_STRETCH; });
    int32_t widths[2] = {7, 92};
    d.Send(BRM_SETCOLWIDTHS, 2, (LPARAM)widths);
    for (const char* row : {"T\tabel", "F\tmeier", "T\tschulz", "F\t[\xAERaum 1]", "F\t[\xAERaum 2]", "T\t[\xAEWagen]"})
        d.Send(LB_ADDSTRING, 0, (LPARAM)row);
}

} // namespace

TEST_F(InputTest, CheckCellsFlipThroughTheEventsAndSpaceAsksTheOwnerFirst)
{
    TestDialog d("Benutzer", 900, 500, true);
    // Gives the rows a fixed height of 30 pixels, so RowY and RowHeight, which expect the default
    // height, do not fit this list. The reply is set before Attach so that the control gets it
    // when it asks.
    g_reply = [](HWND, int code, LPARAM) -> LRESULT { return code == BRE_ROWHEIGHT ? 30 : 0; };
    d.Attach();
    FillCheckList(d);
    ASSERT_TRUE(Activate(d));
    d.Send(BRM_SETCURROW, 3);
    d.Send(LB_SETSEL, TRUE, 3);
    PumpIdle();
    EXPECT_FALSE(Screenshot(d.Dialog(), "check_list").empty());

    auto rowY = [&](int row) { return row * 30 + 15; }; // no header, rows of 30 pixels
    // Widths are set in percent but read back in pixels. Column 0 starts at the left edge, so half
    // its width is its middle.
    int checkX = d.Column(0).width / 2;
    MoveMouse(d.List(), checkX, rowY(1));
    ASSERT_EQ(1, BRHIT_ROW(d.Send(BRM_GETHITROW)));
    // From here on the callback no longer answers the row height; the clicks below count on the
    // rows keeping their 30 pixels.
    ResetEvents();
    Click(d.List(), checkX, rowY(1));
    ASSERT_TRUE(PumpUntil([&] { return d.Cell(1, 0) == "T"; })) << "a click flips F to T";
    std::vector<int> checks;
    // A click raises other events as well; only the two check events and their order are compared.
    for (int code : Codes())
        if (code == BRE_CHECKING || code == BRE_CHECKED)
            checks.push_back(code);
    EXPECT_EQ((std::vector<int>{BRE_CHECKING, BRE_CHECKED}), checks) << "46 then 47";

    ResetEvents();
    g_reply = [](HWND, int code, LPARAM) -> LRESULT { return code == BRE_CHECKING ? 1 : 0; };
    Click(d.List(), checkX, rowY(2));
    // Row 2 starts as "T", so an unchanged cell proves nothing until the control has asked. The
    // test waits for BRE_CHECKING and then empties the queue, giving a wrong flip the time to
    // show.
    ASSERT_TRUE(PumpUntil([&] { return !Events().empty() && Codes().back() == BRE_CHECKING; }));
    PumpIdle();
    EXPECT_EQ("T", d.Cell(2, 0)) << "the owner handled 46: the cell stays";
    for (int code : Codes())
        EXPECT_NE(BRE_CHECKED, code);

    ResetEvents();
    // Claims only the key-down of Space; the key-up still gets 0.
    g_reply = [](HWND, int code, LPARAM param) -> LRESULT {
        return code == BRE_KEY && param == BRKEY_MAKE(WM_KEYDOWN, VK_SPACE) ? 1 : 0;
    };
    Key(VK_SPACE);
    // The key-up comes after the key-down, so once it is recorded a default action for Space would
    // already have changed the cell.
    ASSERT_TRUE(PumpUntil([&] {
        for (const Event& e : Events())
            if (e.code == BRE_KEY && e.param == BRKEY_MAKE(WM_KEYUP, VK_SPACE))
                return true;
        return false;
    })) << "Space goes through event 55";
    EXPECT_EQ("T", d.Cell(2, 0)) << "handled by the owner: no default";
    EXPECT_EQ(BRKEY_MAKE(WM_KEYDOWN, VK_SPACE), Events().front().param);

    ResetEvents();
    Key(VK_SPACE); // not handled now: the control toggles the current row
    // The click on row 2 made it current, so this is the row that turns from "T" to "F".
    ASSERT_TRUE(PumpUntil([&] { return d.Cell(2, 0) == "F"; }));
    EXPECT_EQ("T\tabel", d.RowText(0)) << "other rows untouched";
}

TEST_F(InputTest, InPlaceEditingCommitsCutsAtTheLimitAndEscapeRestores)
{
    TestDialog d("Ressourcen Konfiguration", 900, 500, true);
    d.Attach();
    d.Send(BRM_SETATTRIBUTE, BRA_EDITING, 1);
    d.Send(BRM_SETSTYLE, 0, 8);
    d.Send(BRM_SETTITLES, 0, (LPARAM) "Ressourcen");
    d.Send(BRM_SETATTRIBUTE, BRA_COLUMNLINES, 0);
    d.ChangeColumn(0, [](BRCOLUMN& c) {
        c.flags |= 0x04000020;
        c.editLimit = 20;
    });
    for (const char* r : {"Raum 1", "Raum 2", "Beamer", "Dienstwagen"})
        d.Send(LB_ADDSTRING, 0, (LPARAM)r);
    ASSERT_TRUE(Activate(d));

    // LB_ADDSTRING answers the index of the new row, which is then made current because
    // BRM_BEGINEDIT works on the current row.
    int row = (int)d.Send(LB_ADDSTRING, 0, (LPARAM) "");
    d.Send(BRM_SETCURROW, row);
    ASSERT_EQ(0, d.Send(BRM_BEGINEDIT, 0));
    // GetFocus sees the edit because the dialog and the test run on the same thread.
    HWND edit = GetFocus();
    ASSERT_NE(d.List(), edit);
    ASSERT_EQ(d.List(), GetParent(edit)) << "an edit over the cell has the focus";
    Type("Raum 12");
    // "Raum 12" has 7 characters; waiting for them makes the screenshot show the complete text.
    ASSERT_TRUE(PumpUntil([&] { return GetWindowTextLengthA(edit) == 7; }));
    EXPECT_FALSE(Screenshot(d.Dialog(), "resource_list_editing").empty());
    Key(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return d.RowText(row) == "Raum 12"; })) << "Return commits";
    EXPECT_EQ(d.List(), GetFocus());

    d.Send(BRM_SETCURROW, 2);
    ASSERT_EQ(0, d.Send(BRM_BEGINEDIT, 0));
    // The handle is fetched again, as the one from the first edit need not be valid any more.
    edit = GetFocus();
    Type("Besprechungsraum Nord 3");
    Type("xy"); // 25 characters in all
    // The limit of 20 cuts the 25 typed characters to "Besprechungsraum Nor". Length 20 is reached
    // before the last five are dealt with, so the queue is emptied to let them arrive and be
    // refused.
    ASSERT_TRUE(PumpUntil([&] { return GetWindowTextLengthA(edit) == 20; }));
    PumpIdle();
    Key(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return d.RowText(2) == "Besprechungsraum Nor"; })) << d.RowText(2);

    d.Send(BRM_SETCURROW, 1);
    ASSERT_EQ(0, d.Send(BRM_BEGINEDIT, 0));
    Type("weg damit");
    Key(VK_ESCAPE);
    // The row's text is the same before and after, so the focus coming back is what shows that the
    // edit has ended.
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == d.List(); })) << "Escape ends editing";
    EXPECT_EQ("Raum 2", d.RowText(1)) << "and restores the text";

    d.Send(BRM_SETCURROW, 0);
    ASSERT_EQ(0, d.Send(BRM_BEGINEDIT, 0));
    // Typing over the selected text would replace it; End drops the selection, so " Süd" is
    // appended to "Raum 1".
    Key(VK_END); // the text starts selected
    Type(" Süd");
    SetFocus(d.List()); // focus leaves the edit: committed
    ASSERT_TRUE(PumpUntil([&] { return d.RowText(0) == "Raum 1 Süd"; })) << d.RowText(0);

    d.Send(BRM_SETATTRIBUTE, BRA_EDITING, 0);
    EXPECT_EQ(BRERR_DENIED, d.Send(BRM_BEGINEDIT, 0)) << "without attribute 71 nothing is edited";
}

TEST_F(InputTest, DividerDraggedWithTheMouseIsSavedAndLoaded)
{
    const char* path = "Software\\velmar\\OXTest\\vlBR11\\Drag";
    // Removes what a run that stopped before its own cleanup left behind; a failed ASSERT skips
    // the deletion at the end.
    RegDeleteTreeA(HKEY_CURRENT_USER, path);
    BRLAYOUT place{sizeof(BRLAYOUT), path, "ViewTodoList", 0, 0, HKEY_CURRENT_USER};
    // Declared outside the block so that the width outlives the first dialog, which is destroyed
    // before the second is made. The registry is then the only way the width can reach the new
    // list.
    int dragged = 0;
    {
        TestDialog d("Aufgaben", 900, 500, true);
        d.Send(BRM_SETTITLES, 0, (LPARAM) "Betreff\tFällig\tBenutzer");
        int32_t widths[3] = {30, 20, 20};
        d.Send(BRM_SETCOLWIDTHS, 3, (LPARAM)widths);
        d.AddRow("Angebot schreiben\t12.12.2026 Sa\tabel");
        ASSERT_TRUE(Activate(d));
        int before = d.Column(0).width;
        // Column 0 starts at client x 0, so its width is also the x of its divider. The columns
        // fill 70 percent of the list, which leaves room to widen one by 60 pixels.
        Drag(d.List(), before, HeaderHeight(d.List()) / 2, before + 60, HeaderHeight(d.List()) / 2);
        ASSERT_TRUE(PumpUntil([&] { return d.Column(0).width != before; })) << "the divider moved";
        dragged = d.Column(0).width;
        EXPECT_NEAR(before + 60, dragged, 2);
        ASSERT_EQ(0, d.Send(BRM_SAVELAYOUT, 0x1007, (LPARAM)&place));
    }
    TestDialog fresh("Aufgaben", 900, 500, false);
    fresh.Send(BRM_SETTITLES, 0, (LPARAM) "Betreff\tFällig\tBenutzer");
    // The new list starts with the same 30 percent the first one had before the drag, so a load
    // that did nothing would leave the old width and fail the comparison.
    int32_t widths[3] = {30, 20, 20};
    fresh.Send(BRM_SETCOLWIDTHS, 3, (LPARAM)widths);
    ASSERT_EQ(0, fresh.Send(BRM_LOADLAYOUT, 0x1007, (LPARAM)&place));
    EXPECT_EQ(dragged, fresh.Column(0).width) << "a new control loads the width";
    RegDeleteTreeA(HKEY_CURRENT_USER, path);
}

TEST_F(InputTest, ColumnsMoveWhenTheirTitlesAreDragged)
{
    TestDialog d("Spalten", 600, 300, true);
    d.Send(BRM_SETTITLES, 0, (LPARAM) "Symbol\tBetreff\tOrt\tBeginn");
    // The widths add up to 100 percent: the list does not scroll sideways, and the x of a title is
    // the sum of the widths before it.
    int32_t widths[4] = {10, 30, 30, 30};
    d.Send(BRM_SETCOLWIDTHS, 4, (LPARAM)widths);
    d.ChangeColumn(0, [](BRCOLUMN& c) { c.flags |= BRCF_NOMOVE; });
    d.AddRow("x\tAngebot\tBonn\t01.12.2026 Di");
    ASSERT_TRUE(Activate(d));
    int y = HeaderHeight(d.List()) / 2;
    // Entry c is the place of column c on screen, not the column at place c: {0, 2, 3, 1} reads
    // Symbol, Beginn, Betreff, Ort from left to right.
    auto positions = [&] {
        std::vector<int> p;
        for (int c = 0; c < 4; c++)
            p.push_back(d.Column(c).position);
        return p;
    };
    // "Beginn" dropped on the left half of "Betreff": it goes before it
    Drag(d.List(), ColumnMiddle(d, 3), y, d.Column(0).width + 10, y);
    ASSERT_TRUE(PumpUntil([&] { return positions() == std::vector<int>{0, 2, 3, 1}; }));
    EXPECT_EQ(0, d.Send(BRM_GETSORTORDER)) << "a drag is not a click";
    // "Betreff" dropped on the column that does not move: it goes right after it
    Drag(d.List(), d.Column(0).width + d.Column(3).width + d.Column(1).width / 2, y, 2, y);
    ASSERT_TRUE(PumpUntil([&] { return positions() == std::vector<int>{0, 1, 3, 2}; }));
    Drag(d.List(), d.Column(0).width / 2, y, 500, y);
    // A refused move gives nothing to wait for, so the queue is emptied before the position is
    // checked.
    PumpIdle();
    EXPECT_EQ(0, d.Column(0).position) << "the column that does not move stays";
    EXPECT_FALSE(Screenshot(d.Dialog(), "moved_columns").empty());
}

TEST_F(InputTest, MouseAndKeysRaiseTheirEventsAndScroll)
{
    TestDialog d("Ereignisse", 600, 300, true);
    d.Attach();
    d.Send(BRM_SETTITLES, 0, (LPARAM) "Betreff\tOrt\tBeginn\tDauer\tBenutzer");
    int32_t widths[5] = {40, 40, 40, 40, 40}; // wider than the list: it scrolls sideways
    d.Send(BRM_SETCOLWIDTHS, 5, (LPARAM)widths);
    for (int i = 0; i < 60; i++)
        d.AddRow("Termin " + std::to_string(i) + "\tRaum " + std::to_string(i % 5) + "\t0" + std::to_string(1 + i % 9) +
                 ".03.2026 Mo\t60 Minuten\tabel");
    ASSERT_TRUE(Activate(d));
    HWND list = d.List();
    int x = 30, header = HeaderHeight(list) / 2;
    auto has = [](int code, int row, int column) {
        for (const Event& e : Events())
            if (e.code == code && e.row == row && e.column == column)
                return true;
        return false;
    };

    ResetEvents();
    Click(list, ColumnMiddle(d, 1), RowY(list, 2));
    ASSERT_TRUE(PumpUntil([&] { return has(BRE_MOUSECLICK, 2, 1); })) << "left click: 17 with row and column";

    ResetEvents();
    int rightButton = 0;
    // The button is read while the callback runs, as the recorded Event has no field for it and
    // param points to the control's record.
    g_reply = [&](HWND, int code, LPARAM param) -> LRESULT {
        if (code == BRE_MOUSECLICK)
            rightButton = ((const BRMOUSE*)param)->button;
        return 0;
    };
    Click(list, x, RowY(list, 4), {}, true);
    ASSERT_TRUE(PumpUntil([&] { return has(BRE_MOUSECLICK, 4, 0); }));
    EXPECT_EQ(BRBUTTON_RIGHT, rightButton);
    EXPECT_EQ(1, d.Send(LB_GETSEL, 4)) << "a right click selects the row under it";

    ResetEvents();
    // Two clicks at the same point in quick succession make a double click; no wait may come
    // between them.
    Click(list, x, RowY(list, 3));
    Click(list, x, RowY(list, 3));
    ASSERT_TRUE(PumpUntil([&] {
        for (const Event& e : Events())
            if (e.code == BRE_DBLCLICK && e.param == 3)
                return true;
        return false;
    })) << "double click: 1 with the row";

    ResetEvents();
    Click(list, ColumnMiddle(d, 1), header, {}, true);
    ASSERT_TRUE(PumpUntil([&] {
        return !Events().empty() && Events().back().code == BRE_COLUMNMENU && Events().back().param == 1;
    })) << "right click on a title: 14 with the column";

    ResetEvents();
    Key(VK_APPS);
    ASSERT_TRUE(PumpUntil([&] {
        for (int code : Codes())
            if (code == BRE_CONTEXTMENU)
                return true;
        return false;
    })) << "the context-menu key: 61";

    // With the mouse at rest on the first row in view, the row it hits tells how far the list has
    // scrolled: three rows further down, the same point hits first + 3.
    MoveMouse(list, x, RowY(list, 0));
    int first = BRHIT_ROW(d.Send(BRM_GETHITROW));
    Wheel(-1);
    ASSERT_TRUE(PumpUntil([&] { return BRHIT_ROW(d.Send(BRM_GETHITROW)) == first + 3; })) << "the wheel scrolls 3 rows";
    Wheel(1);
    ASSERT_TRUE(PumpUntil([&] { return BRHIT_ROW(d.Send(BRM_GETHITROW)) == first; }));

    MoveMouse(list, 5, RowY(list, 0));
    ASSERT_EQ(0, BRHIT_COLUMN(d.Send(BRM_GETHITROW)));
    // The mouse stays at x 5 again, so the column under it changes from 0 to 1 once the view has
    // moved past the width of column 0.
    for (int i = 0; i < 20; i++)
        Key(VK_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return BRHIT_COLUMN(d.Send(BRM_GETHITROW)) == 1; })) << "Right scrolls sideways";
    RECT client;
    GetClientRect(list, &client);
    int visible = (client.bottom - HeaderHeight(list)) / RowHeight(list);
    // The double click made row 3 current, and the keys and the wheel since then have not changed
    // that.
    ASSERT_EQ(3, d.Send(BRM_GETCURROW));
    Key(VK_NEXT);
    // Page Down moves by one row less than fit in the view: with 12 full rows, from 3 to 3 + 12 -
    // 1 = 14.
    EXPECT_TRUE(PumpUntil([&] { return d.Send(BRM_GETCURROW) == 3 + visible - 1; })) << "Page Down";
}

// A list filled as the list views fill a new one: its first rows painted at once, the others added
// after, the last row made current. With its bars held while it is filled it shows none for its
// first rows and ends as the list whose bars followed every paint: the same bar values, the same
// pixels (the current last row in full view above the horizontal bar), and again the same once
// both are scrolled to the top. So does a list filled without a paint before its last row is made
// current (as from the views' row cache) when its bars were held: released, they are set at once,
// and the row is scrolled into the client area they leave.
TEST_F(InputTest, HeldBarsEndAsTheBarsThatFollowedEveryPaint)
{
    struct Seen {
        SCROLLINFO vert, horz;
        std::vector<DWORD> loaded, top;
        bool barsWhileHeld = false;
    };
    // Runs one whole filling in its own dialog, which is gone when the lambda returns, so two
    // lists never cover each other on screen. The differing captions do no harm, as only the list
    // is copied. It uses EXPECT because ASSERT can't be used in a function that returns a value.
    auto fill = [](bool hold, bool firstRowsPainted) {
        Seen seen;
        TestDialog d(hold ? "Gehalten" : "Ohne Halten", 500, 290, true);
        EXPECT_TRUE(Activate(d));
        d.Send(BRM_SETTITLES, 0, (LPARAM) "Betreff\tOrt\tBeginn\tDauer\tBenutzer");
        int32_t widths[5] = {40, 40, 40, 40, 40}; // wider than the list: a horizontal bar
        d.Send(BRM_SETCOLWIDTHS, 5, (LPARAM)widths);
        auto add = [&](int from, int to) {
            for (int i = from; i < to; i++)
                d.AddRow("Termin " + std::to_string(i) + "\tRaum " + std::to_string(i % 5) + "\t0" +
                         std::to_string(1 + i % 9) + ".03.2026 Mo\t60 Minuten\tabel");
        };
        d.Send(WM_SETREDRAW, FALSE);
        if (hold)
            d.Send(BRM_HOLDBARS, 1);
        add(0, 60);
        // Switching redraw on for a single UpdateWindow paints the list with its first 60 rows at
        // once; the other 300 are then added without painting.
        if (firstRowsPainted) {
            d.Send(WM_SETREDRAW, TRUE);
            UpdateWindow(d.List());
            d.Send(WM_SETREDRAW, FALSE);
        }
        // Taken before the bars are released, as this is the only stretch where a held and a plain
        // list may differ.
        seen.barsWhileHeld = (GetWindowLongA(d.List(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) != 0;
        add(60, 360);
        d.Send(WM_SETREDRAW, TRUE);
        if (hold) {
            EXPECT_EQ(0, d.Send(BRM_HOLDBARS, 0));
        }
        // 60 and 300 rows make 360, so 359 is the last index. UpdateWindow then paints what is
        // still pending before the screen is copied.
        d.Send(BRM_SETCURROW, 359);
        PumpIdle();
        UpdateWindow(d.List());
        // GetScrollInfo needs the size and the mask filled in beforehand; the assignment sets the
        // other fields to 0.
        seen.vert = {sizeof(SCROLLINFO), SIF_ALL};
        seen.horz = {sizeof(SCROLLINFO), SIF_ALL};
        GetScrollInfo(d.List(), SB_VERT, &seen.vert);
        GetScrollInfo(d.List(), SB_HORZ, &seen.horz);
        seen.loaded = WindowPixels(d.List());
        d.Send(WM_VSCROLL, SB_TOP);
        PumpIdle();
        UpdateWindow(d.List());
        seen.top = WindowPixels(d.List());
        return seen;
    };
    const Seen plain = fill(false, true);
    EXPECT_TRUE(plain.barsWhileHeld) << "without holding, the first rows' paint shows the bars";
    // Positions count rows: if 14 fit on a page, the last of the 360 is at the bottom when the
    // first row in view is 346.
    EXPECT_EQ(359 + 1 - (int)plain.vert.nPage, plain.vert.nPos) << "the last row at the bottom";
    // Guards the comparisons below: if the copies did not change with the scrolling, equal pixels
    // would prove nothing.
    EXPECT_FALSE(plain.loaded == plain.top) << "(the copies see the scrolling)";
    for (bool firstRowsPainted : {true, false}) {
        const Seen held = fill(true, firstRowsPainted);
        const char* what = firstRowsPainted ? "first rows painted" : "no paint before the current row";
        EXPECT_FALSE(held.barsWhileHeld) << what << ": held bars are not shown";
        for (const auto& bars : {std::make_pair(plain.vert, held.vert), std::make_pair(plain.horz, held.horz)}) {
            EXPECT_EQ(bars.first.nMax, bars.second.nMax) << what;
            EXPECT_EQ(bars.first.nPage, bars.second.nPage) << what;
            EXPECT_EQ(bars.first.nPos, bars.second.nPos) << what;
        }
        ASSERT_EQ(plain.loaded.size(), held.loaded.size());
        EXPECT_TRUE(plain.loaded == held.loaded) << what << ": the loaded lists look alike";
        EXPECT_TRUE(plain.top == held.top) << what << ": and alike at the top";
    }
}

TEST_F(InputTest, ColourAttributesAndTheHiddenHeaderChangeWhatIsDrawn)
{
    TestDialog d("Farben", 400, 250, true);
    d.Send(BRM_SETTITLES, 0, (LPARAM) "Betreff\tOrt");
    int32_t widths[2] = {50, 50};
    d.Send(BRM_SETCOLWIDTHS, 2, (LPARAM)widths);
    // Without the lines, the sampled point can't fall on one of them.
    d.Send(BRM_SETATTRIBUTE, BRA_COLUMNLINES, 0);
    for (int i = 0; i < 4; i++)
        d.AddRow("a\tb");
    d.Send(LB_SETSEL, TRUE, 2);
    ASSERT_TRUE(Activate(d));
    HWND list = d.List();
    // a point of a row away from its text
    auto pixel = [&](int row) {
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpIdle(); // the window's surface reaches the display
        POINT pt = {300, RowY(list, row)};
        ClientToScreen(list, &pt);
        return ScreenPixel(pt.x, pt.y);
    };
    const COLORREF rowBk = RGB(250, 240, 200), selBk = RGB(20, 90, 40), altBk = RGB(230, 230, 255);
    d.Send(BRM_SETATTRIBUTE, BRA_CLR_ROWBK, rowBk);
    d.Send(BRM_SETATTRIBUTE, BRA_CLR_SELBK, selBk);
    d.Send(BRM_SETATTRIBUTE, BRA_CLR_ALTBK, altBk);
    // The three colours are already set but not yet in use; setting attribute 7 to 0 below
    // switches to them.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), pixel(0)) << "the system's colours while attribute 7 is not 0";
    d.Send(BRM_SETATTRIBUTE, BRA_COLORS, 0);
    EXPECT_EQ(rowBk, pixel(0)) << "attribute 7 = 0: colour 9";
    EXPECT_EQ(selBk, pixel(2)) << "colour 10 for a selected row";
    EXPECT_EQ(altBk, pixel(3)) << "colour 11 for every second row";

    d.Send(BRM_SETATTRIBUTE, BRA_COLORS, 5);
    d.Send(BRM_SETATTRIBUTE, BRA_SELCOLOR, RGB(0, 0, 200));
    d.Send(BRM_SETATTRIBUTE, BRA_SELTINT, 30);
    COLORREF window = GetSysColor(COLOR_WINDOW);
    // Each channel is 30 percent of the selection colour plus 70 percent of the window colour,
    // rounded down. Red and green of the selection colour are 0, so only blue gains: a white
    // window gives RGB(178, 178, 238).
    COLORREF tinted = RGB(GetRValue(window) * 70 / 100, GetGValue(window) * 70 / 100,
                          (200 * 30 + GetBValue(window) * 70) / 100);
    EXPECT_EQ(tinted, pixel(2)) << "attribute 79: 30 percent of colour 80 over the row";

    MoveMouse(list, 300, 3);
    EXPECT_EQ(-1, BRHIT_ROW(d.Send(BRM_GETHITROW))) << "the header is there";
    d.Send(BRM_SETATTRIBUTE, BRA_NOHEADER, 1);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The mouse has not moved since it was over the header; without one, the same y of 3 lies in
    // the first row.
    EXPECT_EQ(0, BRHIT_ROW(d.Send(BRM_GETHITROW))) << "attribute 74: row 0 at the top";
}
