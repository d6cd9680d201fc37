// The message protocol of the browse control, driven by messages only (the dialogs stay hidden).
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "BrowseTestSupport.h"
#include "TestKit.h"

using namespace brtest;

namespace {

// Drives the browse control through window messages on hidden dialogs and checks its answers,
// columns, icons, sorting and stored layouts. A test builds its control, fills it, sends messages
// and compares the results with values worked out from its own input. Events raised by the control
// are recorded in a store that the tests share, so the fixture resets it before and after each
// test. The sort test also plays the owner through g_reply, while the layout tests keep their
// registry values under keys that LayoutKey removes again.
struct ProtocolTest : testing::Test {
    void SetUp() override { ResetEvents(); }
    void TearDown() override { ResetEvents(); }
};

// Titles alone create the columns, one for each tab-separated text; a test that checks widths has
// to set them itself.
void ThreeColumns(TestDialog& d)
{
    d.Send(BRM_SETTITLES, 0, (LPARAM) "Name\tOrt\tZeit");
}

} // namespace

TEST_F(ProtocolTest, LibraryAnswersItsVersionAndTheClassIsGlobalInAnyCase)
{
    EXPECT_EQ(VLBR_VERSION, BrwsGetVersion(0));
    // The module handle is the test program's own, so a class registered by another module is
    // found only when it is global. Windows compares class names without regard to case.
    HWND hwnd = CreateWindowExA(0, "VlmrBrowser1132", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, hwnd);
    char name[64];
    GetClassNameA(hwnd, name, sizeof name);
    // The name read back is the registered spelling, not the one passed to CreateWindowExA.
    EXPECT_STREQ(VLBR_CLASSNAME, name);
    DestroyWindow(hwnd);
    TestDialog d("Protokoll", 400, 300, false);
    EXPECT_NE(nullptr, d.List()) << "the class in a dialog template";
}

// Each message with its result, in a sequence that builds on the one before.
TEST_F(ProtocolTest, MessagesAnswerAsDocumented)
{
    TestDialog d("Protokoll", 400, 300, false);
    d.Attach();
    // Two steps below share this buffer: the bad row comes first, then row 1 fills it with seven
    // characters and the NUL. The check after the loop sees the second result.
    char buf[64] = "unchanged";
    // The steps run in order on one control, so moving or adding one changes the results expected
    // further down. Adding a row answers its index, deleting one answers how many are left, and
    // the setters of attributes, style and sort order answer the old value. For example, with row
    // 1 current, deleting row 0 leaves one row, and the current row becomes 0.
    struct Step {
        const char* what;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        LRESULT expected;
    } steps[] = {
        {"current row without rows", BRM_GETCURROW, 0, 0, -1},
        {"count without rows", BRM_GETCOUNT, 0, 0, 0},
        {"titles give the columns", BRM_SETTITLES, 0, (LPARAM) "A\tB\tC", 3},
        {"column count", BRM_GETCOLCOUNT, 0, 0, 3},
        {"bars held", BRM_HOLDBARS, 1, 0, 0},
        {"bars released", BRM_HOLDBARS, 0, 0, 0},
        {"text length of a bad row", BRM_GETTEXTLEN, 0, 0, BRERR_ROW},
        {"text of a bad row", BRM_GETTEXT, 0, (LPARAM)buf, BRERR_ROW},
        {"attribute: the default", BRM_SETATTRIBUTE, BRA_EDITING, 1, 0},
        {"attribute: the old value", BRM_SETATTRIBUTE, BRA_EDITING, 0, 1},
        {"attribute: 7 defaults to 5", BRM_SETATTRIBUTE, BRA_COLORS, 0, 5},
        {"attribute index out of range", BRM_SETATTRIBUTE, BRA_COUNT, 0, BRERR_ARGUMENT},
        {"style: the old one", BRM_SETSTYLE, 0, BRS_MULTISELECT, BRS_MULTISELECT},
        {"add a row", LB_ADDSTRING, 0, (LPARAM) "x\ty\tz", 0},
        {"add another", LB_ADDSTRING, 0, (LPARAM) "one\ttwo", 1},
        {"length of row 1", BRM_GETTEXTLEN, 1, 0, 7},
        {"text of row 1", BRM_GETTEXT, 1, (LPARAM)buf, 7},
        {"set row text", BRM_SETROWTEXT, 0, (LPARAM) "a\tb\tc", 0},
        {"set text of a bad row", BRM_SETROWTEXT, 5, (LPARAM) "a", BRERR_ROW},
        {"no current row yet", BRM_GETCURROW, 0, 0, -1},
        {"set current row", BRM_SETCURROW, 1, 0, 0},
        {"current row", BRM_GETCURROW, 0, 0, 1},
        {"list-box current row", LB_GETCURSEL, 0, 0, 1},
        {"bad current row", BRM_SETCURROW, 2, 0, BRERR_ROW},
        {"item data", LB_SETITEMDATA, 1, 4711, 0},
        {"item data back", LB_GETITEMDATA, 1, 0, 4711},
        {"item data of a bad row", LB_GETITEMDATA, 9, 0, LB_ERR},
        {"select row 0", LB_SETSEL, TRUE, 0, 0},
        {"selected", LB_GETSEL, 0, 0, 1},
        {"not selected", LB_GETSEL, 1, 0, 0},
        {"select all", LB_SETSEL, TRUE, -1, 0},
        {"selection count", LB_GETSELCOUNT, 0, 0, 2},
        {"redraw a bad row", BRM_REDRAWROW, 7, 0, BRERR_ROW},
        {"redraw all", BRM_REDRAWROW, BRROW_ALL, 0, 0},
        {"refresh row 1", BRM_REFRESHROW, 1, 0, 0},
        {"sort order: the default", BRM_SETSORTORDER, (WPARAM)-6, 0, 0},
        {"sort order round trip", BRM_GETSORTORDER, 0, 0, -6},
        {"sort order: the old value", BRM_SETSORTORDER, 0, 0, -6},
        {"widths without array", BRM_SETCOLWIDTHS, 3, 0, BRERR_RECORD},
        {"delete a bad row", LB_DELETESTRING, 4, 0, LB_ERR},
        {"delete row 0: rows left", LB_DELETESTRING, 0, 0, 1},
        {"the current row moved up with its row", BRM_GETCURROW, 0, 0, 0},
        {"reset", BRM_RESETCONTENT, 0, 0, 0},
        {"count after reset", BRM_GETCOUNT, 0, 0, 0},
        {"current row after reset", BRM_GETCURROW, 0, 0, -1},
    };
    for (const Step& s : steps)
        EXPECT_EQ(s.expected, d.Send(s.msg, s.wp, s.lp)) << s.what;
    EXPECT_STREQ("one\ttwo", buf) << "0xB3C writes exactly the length 0xB3B answered plus its NUL";
    int32_t widths[3] = {10, 20, 70};
    EXPECT_EQ(0, d.Send(BRM_SETCOLWIDTHS, 3, (LPARAM)widths));
    RECT client;
    GetClientRect(d.List(), &client);
    // The product is taken before the division and rounds down: a client width of 390 gives 390 *
    // 20 / 100 = 78 pixels.
    EXPECT_EQ(client.right * 20 / 100, d.Column(1).width) << "widths are percent of the client width";
    // The codes are compared with a list of equal length holding just BRE_ROWHEIGHT, so row-height
    // events may come in any number while one other code fails the test.
    EXPECT_TRUE(Codes().empty() || Codes() == std::vector<int>(Codes().size(), BRE_ROWHEIGHT))
        << "the owner's own messages raise no events";
}

// A row of 3005 characters (3000, a tab and four more) shows that neither the length nor the text
// is cut at some fixed size.
TEST_F(ProtocolTest, GetTextWritesNoMoreThanTheLengthItAnswers)
{
    TestDialog d("Protokoll", 400, 300, false);
    ThreeColumns(d);
    std::string longRow(3000, 'x');
    longRow += "\tende";
    d.AddRow(longRow);
    LRESULT len = d.Send(BRM_GETTEXTLEN, 0);
    // This has to stop the test on failure, because the buffer below is sized from len and an
    // error code would be negative.
    ASSERT_EQ((LRESULT)longRow.size(), len);
    // Behind the text and its NUL lies a guard of '#' characters, which shows a write past the end
    // without harming other memory.
    std::vector<char> buffer(len + 1 + 16, '#');
    EXPECT_EQ(len, d.Send(BRM_GETTEXT, 0, (LPARAM)buffer.data()));
    EXPECT_EQ(longRow, std::string(buffer.data()));
    EXPECT_EQ(std::string(15, '#'), std::string(buffer.data() + len + 1, 15)) << "nothing written past the NUL";
}

TEST_F(ProtocolTest, CellsReadWriteAndRefuseBadRecords)
{
    TestDialog d("Protokoll", 400, 300, false);
    ThreeColumns(d);
    d.AddRow("Anna\tBonn\t10:00", 7);
    d.AddRow("Bert", 8);
    EXPECT_EQ("Bonn", d.Cell(0, 1));
    EXPECT_EQ("", d.Cell(1, 2)) << "a cell the row does not have is empty";

    char small[3] = "ab";
    // The record names column 1 before row 0, so this asks for "Bonn": five bytes with the NUL,
    // against the three that small offers.
    BRCELL cell{sizeof cell, 1, 0, small, sizeof small};
    EXPECT_EQ(BRERR_BUFFER, d.Send(BRM_GETCELLTEXT, 0, (LPARAM)&cell));
    EXPECT_STREQ("ab", small) << "a short buffer is left alone";

    // Row 1 has just the cell "Bert", so writing column 2 must also create an empty column 1. The
    // size member may be 0 here, as a write takes the text up to its NUL.
    BRCELL set{sizeof set, 2, 1, (char*)"11:30\tx", 0};
    EXPECT_EQ(0, d.Send(BRM_SETCELLTEXT, 0, (LPARAM)&set));
    EXPECT_EQ("Bert\t\t11:30 x", d.RowText(1)) << "cells added; a tab in a cell becomes a blank";

    // Each record has one wrong member and is tried for reading the length and for writing, so
    // both messages must give the same error for the same mistake.
    struct Bad {
        const char* what;
        BRCELL cell;
        LRESULT expected;
    } bad[] = {
        {"the 32-bit size", {20, 0, 0, nullptr, 0}, BRERR_RECORD},
        {"no such row", {sizeof(BRCELL), 0, 2, nullptr, 0}, BRERR_ROW},
        {"negative row", {sizeof(BRCELL), 0, -1, nullptr, 0}, BRERR_ROW},
        {"no such column", {sizeof(BRCELL), 3, 0, nullptr, 0}, BRERR_COLUMN},
    };
    for (const Bad& b : bad) {
        // The table is const, and the write needs a text in the record, so each round works on a
        // copy.
        BRCELL c = b.cell;
        EXPECT_EQ(b.expected, d.Send(BRM_GETCELLLEN, 0, (LPARAM)&c)) << b.what;
        c.text = (char*)"neu";
        EXPECT_EQ(b.expected, d.Send(BRM_SETCELLTEXT, 0, (LPARAM)&c)) << b.what;
    }
    EXPECT_EQ(BRERR_RECORD, d.Send(BRM_GETCELLLEN, 0, 0));
    EXPECT_EQ("Anna\tBonn\t10:00", d.RowText(0)) << "refused records change nothing";

    // The size member is checked before a row is added: the count stays at the two rows from
    // above.
    BRADDROW add32 = {12, "Carl", 9};
    EXPECT_EQ(BRERR_RECORD, d.Send(BRM_ADDROW, BRPOS_END, (LPARAM)&add32));
    EXPECT_EQ(2, d.Send(BRM_GETCOUNT));
    // The value needs more than 32 bits; cut to 32 it would come back as 0x3456789A.
    BRADDROW add{sizeof add, "Carl", (LPARAM)0x123456789ALL};
    EXPECT_EQ(2, d.Send(BRM_ADDROW, BRPOS_END, (LPARAM)&add));
    EXPECT_EQ((LRESULT)0x123456789ALL, d.Send(LB_GETITEMDATA, 2)) << "item data is pointer-sized";
}

// BRM_SETCOLUMN takes a whole record, so a program reads the column, changes its members and
// writes everything back. The test checks that this round trip alters nothing else.
TEST_F(ProtocolTest, ColumnDescriptorKeepsWhatTheProgramDoesNotOwn)
{
    TestDialog d("Protokoll", 400, 300, false);
    // Column 0 has an icon reference as its title, the number between two 0x02 bytes. The literal
    // is split because a hex escape would otherwise take in the digits that follow it.
    d.Send(BRM_SETTITLES, 0, (LPARAM) "\x02" "1118\x02\tBetreff");
    BRCOLUMN before = d.Column(1);
    EXPECT_EQ(1, before.index);
    EXPECT_STREQ("Betreff", before.title);
    EXPECT_EQ((uint32_t)BRCF_TEXTSORT, before.flags) << "new columns sort by text";

    BRCOLUMN changed = before;
    changed.autoToggle = 1;
    // Bits are set and cleared in the value read before, so the remaining flags are carried along.
    changed.flags = (changed.flags | 0x428) & ~BRCF_TEXTSORT;
    changed.editLimit = 20;
    changed.cellKind = BRCK_CHECK;
    ASSERT_EQ(0, d.Send(BRM_SETCOLUMN, 1, (LPARAM)&changed));
    BRCOLUMN after = d.Column(1);
    // The whole record is compared, which also covers members this test does not name.
    EXPECT_EQ(0, memcmp(&changed, &after, sizeof after)) << "every byte read back as written";
    const unsigned char* b = (const unsigned char*)&before;
    const unsigned char* a = (const unsigned char*)&after;
    for (size_t i = 0; i < sizeof before; i++) {
        // These offsets into the 304-byte record are where the four members changed above may
        // differ. They depend on the layout of BRCOLUMN and must follow it if a member moves.
        bool owned = (i >= 264 && i < 272) || (i >= 276 && i < 280) || (i >= 292 && i < 296);
        if (!owned) {
            EXPECT_EQ(b[i], a[i]) << "byte " << i << " changed";
        }
    }

    // The column is named twice, in the record and in wParam, and both must agree. In the second
    // case columns 0 and 1 both exist but differ; in the third 5 and 5 agree, but there are just
    // two columns.
    struct Refused {
        const char* what;
        int cb;
        int index;
        WPARAM column;
        LRESULT expected;
    } refused[] = {
        {"size 300", 300, 1, 1, BRERR_RECORD},
        {"index and wparam differ", 304, 0, 1, BRERR_COLUMN},
        {"no such column", 304, 5, 5, BRERR_COLUMN},
    };
    for (const Refused& r : refused) {
        BRCOLUMN x = after;
        x.cb = r.cb;
        x.index = r.index;
        // A value unlike the stored 20 makes a partly applied record visible: editLimit must still
        // read 20 after the refusal.
        x.editLimit = 99;
        EXPECT_EQ(r.expected, d.Send(BRM_SETCOLUMN, r.column, (LPARAM)&x)) << r.what;
        EXPECT_EQ(20, d.Column(1).editLimit) << r.what;
    }
    BRCOLUMN shortRead;
    // The fill pattern goes in first and the wrong size after it, so index still holds 0x5A5A5A5A
    // unless the control wrote to the record.
    memset(&shortRead, 0x5A, sizeof shortRead);
    shortRead.cb = 300;
    EXPECT_EQ(BRERR_RECORD, d.Send(BRM_GETCOLUMN, 0, (LPARAM)&shortRead));
    EXPECT_EQ(0x5A5A5A5A, shortRead.index) << "a refused read writes nothing";
}

TEST_F(ProtocolTest, IconsBuiltInAndTheOwnersCopies)
{
    TestDialog d("Protokoll", 400, 300, false);
    // Number 0 is a valid icon, so a missing icon is told by the null handle in the answer and not
    // by its number.
    for (int number : {0, 56, 102, 112, BRICON_REMINDER, BRICON_SERIESHEADER, BRICON_TODO, BRICON_PRIORITYHEADER,
                       BRICON_SINGLE, BRICON_DONEHEADER, BRICON_PRIVATEHEADER, BRICON_SERIES, BRICON_REMINDERHEADER})
        EXPECT_NE(0, d.Send(BRM_GETICON, number)) << "built-in icon " << number;
    // 113 lies just past the built-in 112, and -1 arrives as a huge unsigned wParam; both must
    // answer null.
    for (int number : {113, 1116, 4000, -1})
        EXPECT_EQ(0, d.Send(BRM_GETICON, number)) << "no icon " << number;

    // LoadIconA with a null instance gives a shared system icon that must not be destroyed, so the
    // test copies it to get a handle it may destroy.
    HICON own = CopyIcon(LoadIconA(nullptr, (LPCSTR)IDI_INFORMATION));
    EXPECT_EQ(0, d.Send(BRM_SETICON, 4000, (LPARAM)own));
    DestroyIcon(own); // the control keeps its own copy
    HICON kept = (HICON)d.Send(BRM_GETICON, 4000);
    ASSERT_NE(nullptr, kept);
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(kept, &info)) << "the copy outlives the owner's icon";
    // GetIconInfo creates two bitmaps for its caller, who has to delete them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // A null icon removes the entry. No built-in icon stands behind 4000, so the number then
    // answers null again.
    EXPECT_EQ(0, d.Send(BRM_SETICON, 4000, 0));
    EXPECT_EQ(0, d.Send(BRM_GETICON, 4000));
}

namespace {

// GetIconInfo fails for a handle that has been destroyed, which makes it a test of life for icons
// whose owner may have let them go.
bool IconAlive(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

} // namespace

// A shared icon is drawn as the owner's handle and never destroyed by the control: not when its
// number is set again, removed or taken by a copy, nor with the control; the control's copies
// go when they are replaced and with the control.
TEST_F(ProtocolTest, SharedIconsStayTheOwnersAndCopiesTheControls)
{
    HICON shared = CopyIcon(LoadIconA(nullptr, (LPCSTR)IDI_INFORMATION));
    HICON other = CopyIcon(LoadIconA(nullptr, (LPCSTR)IDI_WARNING));
    ASSERT_TRUE(shared && other);
    // Declared outside the inner block because the handle is looked at once more after the control
    // has ended.
    HICON lastCopy = nullptr;
    {
        TestDialog d("Protokoll", 400, 300, false);
        EXPECT_EQ(0, d.Send(BRM_SHAREICON, 4000, (LPARAM)shared));
        EXPECT_EQ((LRESULT)shared, d.Send(BRM_GETICON, 4000)) << "the owner's handle itself, no copy";
        EXPECT_EQ(0, d.Send(BRM_SHAREICON, BRICON_SERIES, (LPARAM)shared)) << "one icon under two numbers";
        EXPECT_EQ((LRESULT)shared, d.Send(BRM_GETICON, BRICON_SERIES)) << "in place of the built-in icon";

        // Each step replaces what the one before left under 4000: shared, other, a copy of shared,
        // shared again, nothing, a copy of other, and last a copy of that copy. Their order
        // therefore covers each change between an owner's icon and a copy.
        const struct {
            const char* step;
            UINT msg;
            HICON icon;
        } steps[] = {
            {"another shared icon in its place", BRM_SHAREICON, other},
            {"a copy in its place", BRM_SETICON, shared},
            {"a shared icon in place of the copy", BRM_SHAREICON, shared},
            {"removed", BRM_SHAREICON, nullptr},
            {"a copy again", BRM_SETICON, other},
            {"the control's own copy given back", BRM_SETICON, nullptr},
        };
        for (const auto& s : steps) {
            HICON before = (HICON)d.Send(BRM_GETICON, 4000);
            // A handle that is neither null nor one of the owner's two can only be a copy made by
            // the control. This holds before the third and the last step, where the old handle
            // must be dead afterwards.
            const bool beforeWasCopy = before != nullptr && before != shared && before != other;
            // (a copy step without an icon gives the control its own copy back)
            HICON given = s.msg == BRM_SETICON && s.icon == nullptr ? before : s.icon;
            EXPECT_EQ(0, d.Send(s.msg, 4000, (LPARAM)given)) << s.step;
            HICON now = (HICON)d.Send(BRM_GETICON, 4000);
            if (given == nullptr)
                EXPECT_EQ(nullptr, now) << s.step;
            else if (s.msg == BRM_SHAREICON)
                EXPECT_EQ(given, now) << s.step;
            else {
                // In the last step the icon given is the very copy about to be replaced, so the
                // control has to copy it before destroying it; the other order would leave it
                // nothing to copy.
                EXPECT_TRUE(now != nullptr && now != given && IconAlive(now)) << s.step << ": a copy of its own";
                // After the loop this is the copy from the last step, still held by the control
                // when the block ends.
                lastCopy = now;
            }
            EXPECT_TRUE(IconAlive(shared) && IconAlive(other)) << s.step << ": the owner's icons live on";
            if (beforeWasCopy)
                EXPECT_FALSE(IconAlive(before)) << s.step << ": the replaced copy is destroyed";
        }
        EXPECT_EQ((LRESULT)shared, d.Send(BRM_GETICON, BRICON_SERIES)) << "the other number kept its icon";
    }
    EXPECT_TRUE(IconAlive(shared) && IconAlive(other)) << "the control's end leaves the shared icons alone";
    ASSERT_NE(nullptr, lastCopy);
    EXPECT_FALSE(IconAlive(lastCopy)) << "the control's end destroys its copy";
    // The test made both icons, and the control leaves shared ones alone, so destroying them is
    // left to the test.
    DestroyIcon(shared);
    DestroyIcon(other);
}

TEST_F(ProtocolTest, SingleSelectionFollowsTheCurrentRow)
{
    TestDialog d("Protokoll", 400, 300, false);
    // A new control answers BRS_MULTISELECT as its old style, so the style has to change before
    // single selection can be tested.
    d.Send(BRM_SETSTYLE, 0, 8);
    ThreeColumns(d);
    for (const char* r : {"a", "b", "c"})
        d.Send(LB_ADDSTRING, 0, (LPARAM)r);
    d.Send(BRM_SETCURROW, 2);
    EXPECT_EQ(1, d.Send(LB_GETSELCOUNT));
    EXPECT_EQ(1, d.Send(LB_GETSEL, 2));
    // Row 2 was selected by becoming current. Selecting row 0 works the other way round: it takes
    // the selection from row 2 and also moves the current row.
    d.Send(LB_SETSEL, TRUE, 0);
    EXPECT_EQ(1, d.Send(LB_GETSELCOUNT));
    EXPECT_EQ(0, d.Send(BRM_GETCURROW));
    EXPECT_EQ(LB_ERR, d.Send(LB_SETSEL, TRUE, -1)) << "a single-selection list cannot select all";
}

namespace {

// The date in the first blank-separated token of "dd.mm.yyyy Ddd" as yyyymmdd.
int DateKey(const char* text)
{
    // The zeros stay for parts that cannot be read, so an empty text gives key 0 and sorts before
    // real dates. Reading stops after the year, which leaves the weekday out.
    int day = 0, month = 0, year = 0;
    sscanf(text, "%d.%d.%d", &day, &month, &year);
    // With the year weighted highest, comparing keys compares dates: "12.12.2026 Sa" gives
    // 20261212.
    return year * 10000 + month * 100 + day;
}

// Asks for the length first and then fetches the text into a string of just that size.
std::string ReadCell(HWND list, int row, int column)
{
    BRCELL cell{sizeof cell, column, row, nullptr, 0};
    LRESULT len = SendMessageA(list, BRM_GETCELLLEN, 0, (LPARAM)&cell);
    // A negative answer is an error code, not a length. The marker returned contains '<', which no
    // row of the sort test has, so that test can search for it.
    if (len < 0)
        return "<unreadable>";
    std::string text(len + 1, '\0');
    cell.text = &text[0];
    // The size counts the NUL as well; without that one byte the control would answer
    // BRERR_BUFFER.
    cell.size = (int32_t)len + 1;
    SendMessageA(list, BRM_GETCELLTEXT, 0, (LPARAM)&cell);
    text.resize(len);
    return text;
}

} // namespace

// The owner compares dates as the appointment list does: date, then the user and start time of the
// two rows the record names, read from the control while it sorts.
LRESULT CompareAsAppointmentList(HWND list, int code, LPARAM param)
{
    // Other events get 0.
    if (code != BRE_COMPARE)
        return 0;
    const BRCOMPARE* c = (const BRCOMPARE*)param;
    int a = DateKey(c->textA), b = DateKey(c->textB);
    if (a != b)
        return a < b ? -1 : 1;
    // The temporary strings live until the whole expression ends, so the pointers from c_str() are
    // valid for strcmp. The row numbers hold for this event, while the rows still stand where the
    // record says.
    int user = strcmp(ReadCell(list, c->rowA, 14).c_str(), ReadCell(list, c->rowB, 14).c_str());
    if (user != 0)
        return user;
    // Comparing as text gives the order of time because hours and minutes have two digits each,
    // "08:05" before "10:00".
    return strcmp(ReadCell(list, c->rowA, 8).c_str(), ReadCell(list, c->rowB, 8).c_str());
}

// Sorts 200 rows through the owner's compare, adds one more in place and then turns the order
// round. Item data numbers the rows by insertion, so a row can be recognised wherever it ends up.
TEST_F(ProtocolTest, OwnerSortKeepsRowsReadableAndAddsInPlace)
{
    TestDialog d("Protokoll", 900, 500, false);
    d.Attach();
    g_reply = CompareAsAppointmentList;
    // The fifteen titles put the date in column 5, the start time in 8 and the user in 14, the
    // numbers CompareAsAppointmentList reads.
    std::string titles = "a\tb\tc\td\te\tBeginn\tg\th\tStartzeit\tj\tk\tl\tm\tn\tBenutzer";
    d.Send(BRM_SETTITLES, 0, (LPARAM)titles.c_str());
    // New columns sort by text, which would order these dates by day first; this flag makes the
    // control ask the owner.
    d.ChangeColumn(5, [](BRCOLUMN& c) { c.flags |= BRCF_OWNERSORT; });
    const int n = 200;
    for (int i = 0; i < n; i++) {
        // The dates repeat every 12 rows, so 16 or 17 rows share each one and the compare has to
        // go on to the other cells. Row 1 gets 08.06.2026, 09:13 and meier.
        int day = 1 + (i * 7) % 28, month = 1 + (i * 5) % 12;
        char row[200];
        sprintf(row, "\t\t\tTermin %d\t\t%02d.%02d.2026 Mo\t\t\t%02d:%02d\t\t\t\t\t\t%s", i, day, month, 8 + i % 10,
                (i * 13) % 60, (i % 3) ? "meier" : "abel");
        d.AddRow(row, i);
    }
    // (the current row goes with its row)
    const int nCurrentData = 17;
    ASSERT_EQ(0, d.Send(BRM_SETCURROW, nCurrentData));
    // Clears the events from filling the list, so that the count taken after the sort belongs to
    // the sort.
    ResetEvents();
    g_reply = CompareAsAppointmentList;
    std::vector<std::string> unreadable;
    g_reply = [&](HWND list, int code, LPARAM param) {
        const BRCOMPARE* c = (const BRCOMPARE*)param;
        // The owner reads cells while the control is sorting, so the rows named in the record must
        // stay readable throughout.
        if (ReadCell(list, c->rowA, 14).find('<') != std::string::npos)
            unreadable.push_back("row " + std::to_string(c->rowA));
        // Adding a row from inside the compare must be refused, since it would shift the rows
        // being sorted. The count after the sort confirms that none got in.
        EXPECT_EQ(BRERR_BUSY, SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "x")) << "rows do not change while sorting";
        return CompareAsAppointmentList(list, code, param);
    };
    // A sort order is the column index plus one, negative for descending, which leaves 0 for no
    // sorting: 6 means column 5 ascending. The answer is the old order, 0.
    EXPECT_EQ(0, d.Send(BRM_SETSORTORDER, 6));
    size_t compares = Events().size();
    // For 200 rows the limit is 1.5 * 200 * 7.64, about 2293, while comparing each pair would take
    // 19900.
    EXPECT_LE(compares, (size_t)(1.5 * n * log2((double)n))) << "comparisons";
    EXPECT_TRUE(unreadable.empty());
    EXPECT_EQ(n, d.Send(BRM_GETCOUNT));
    EXPECT_EQ(nCurrentData, d.Send(LB_GETITEMDATA, d.Send(BRM_GETCURROW))) << "the current row went with its row";
    // If each neighbouring pair is in order, the whole list is.
    for (int i = 1; i < n; i++) {
        int a = DateKey(d.Cell(i - 1, 5).c_str()), b = DateKey(d.Cell(i, 5).c_str());
        ASSERT_LE(a, b) << "rows " << i - 1 << " and " << i;
        if (a == b) {
            std::string ua = d.Cell(i - 1, 14), ub = d.Cell(i, 14);
            ASSERT_LE(ua, ub) << "equal dates go by user, rows " << i;
            if (ua == ub) {
                ASSERT_LE(d.Cell(i - 1, 8), d.Cell(i, 8)) << "then by start time, rows " << i;
            }
        }
    }
    g_reply = CompareAsAppointmentList;
    // Each month has one date here, so 15.06. falls between 08.06. and 15.07. The new row thus has
    // a neighbour on both sides, and reading at - 1 and at + 1 below is valid.
    int at = d.AddRow("\t\t\tNeu\t\t15.06.2026 Mo\t\t\t09:00\t\t\t\t\t\tabel", 999);
    ASSERT_GE(at, 0);
    EXPECT_EQ(999, d.Send(LB_GETITEMDATA, at)) << "the index answered is the row's";
    EXPECT_EQ(nCurrentData, d.Send(LB_GETITEMDATA, d.Send(BRM_GETCURROW))) << "a row added in place";
    EXPECT_LE(DateKey(d.Cell(at - 1, 5).c_str()), 20260615);
    EXPECT_GE(DateKey(d.Cell(at + 1, 5).c_str()), 20260615);

    EXPECT_EQ(6, d.Send(BRM_SETSORTORDER, (WPARAM)-6));
    // There are n + 1 rows by now, because one was added since the sort.
    for (int i = 1; i < n + 1; i++)
        ASSERT_GE(DateKey(d.Cell(i - 1, 5).c_str()), DateKey(d.Cell(i, 5).c_str())) << "descending, row " << i;
    // Setting the order and adding rows came from the owner, so nothing but questions needed for
    // sorting and row heights may have been raised.
    for (int code : Codes())
        EXPECT_TRUE(code == BRE_COMPARE || code == BRE_ROWHEIGHT) << "event " << code << " for an owner's message";
}

TEST_F(ProtocolTest, TextSortIgnoresCaseAndKeepsTheCurrentRow)
{
    TestDialog d("Protokoll", 400, 300, false);
    ThreeColumns(d);
    for (const char* r : {"berta", "Anton", "cäsar", "Dora", "anton"})
        d.Send(LB_ADDSTRING, 0, (LPARAM)r);
    d.Send(BRM_SETCURROW, 3); // Dora
    // Order 1 is column 0 ascending. No flag has to be set, as new columns sort by text.
    d.Send(BRM_SETSORTORDER, 1);
    std::vector<std::string> rows;
    for (int i = 0; i < 5; i++)
        rows.push_back(d.RowText(i));
    EXPECT_EQ((std::vector<std::string>{"Anton", "anton", "berta", "cäsar", "Dora"}), rows) << "stable, without case";
    EXPECT_EQ("Dora", d.RowText((int)d.Send(BRM_GETCURROW)));
    // The answer is the row's place after sorting, behind Anton, anton and berta, not the end of
    // the list, which would be 5.
    EXPECT_EQ(3, d.Send(LB_ADDSTRING, 0, (LPARAM) "Bruno")) << "in place, after berta";
}

namespace {

// A registry key for one test. It is deleted on construction too, so values left by a run that
// broke off cannot affect the next one.
struct LayoutKey {
    std::string path;
    explicit LayoutKey(const char* leaf) : path(std::string("Software\\velmar\\OXTest\\vlBR11\\") + leaf)
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    }
    ~LayoutKey() { RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str()); }
    // The record borrows the path and the value name, so it must not outlive this object or the
    // text passed in.
    BRLAYOUT Record(const char* value) const
    {
        return BRLAYOUT{sizeof(BRLAYOUT), path.c_str(), value, 0, 0, HKEY_CURRENT_USER};
    }
    // Failures come back as texts in angle brackets. The length is passed to the string because
    // the stored bytes contain zeros, which would otherwise end it early.
    std::string Read(const char* value) const
    {
        char data[1024];
        DWORD size = sizeof data, type = 0;
        if (RegGetValueA(HKEY_CURRENT_USER, path.c_str(), value, RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS)
            return "<none>";
        return type == REG_BINARY ? std::string(data, size) : "<not binary>";
    }
    void Write(const char* value, const std::string& bytes) const
    {
        RegSetKeyValueA(HKEY_CURRENT_USER, path.c_str(), value, REG_BINARY, bytes.data(), (DWORD)bytes.size());
    }
};

void FourColumns(TestDialog& d)
{
    d.Send(BRM_SETTITLES, 0, (LPARAM) "A\tB\tC\tD");
    int32_t widths[4] = {10, 20, 30, 40};
    d.Send(BRM_SETCOLWIDTHS, 4, (LPARAM)widths);
}

} // namespace

TEST_F(ProtocolTest, LayoutSavedAndLoadedThroughTheRegistry)
{
    LayoutKey key("Layout");
    BRLAYOUT place = key.Record("ViewAppList");
    {
        TestDialog d("Protokoll", 400, 300, false);
        FourColumns(d);
        // A width of 123 pixels cannot be mistaken for the 30 percent that FourColumns gives this
        // column, so finding it later proves the load.
        d.ChangeColumn(2, [](BRCOLUMN& c) { c.width = 123; c.flags |= BRCF_OWNERSORT; });
        EXPECT_EQ(0, d.Send(BRM_SAVELAYOUT, 0x1007, (LPARAM)&place));
    }
    std::string stored = key.Read("ViewAppList");
    // A header of 16 bytes and 12 for each of the four columns make 64.
    ASSERT_EQ(16u + 4 * 12, stored.size()) << "one REG_BINARY value";
    // A separate program reads the value as well; it runs under cmd.exe because the redirection
    // into a file is the shell's work.
    std::string cmd = "cmd.exe /c reg.exe query \"HKCU\\" + key.path + "\" /v ViewAppList > \"" +
                      oxtest::ProgramDir() + "\\vlbr11_reg.txt\"";
    oxtest::RunProcess(cmd);
    std::string query = oxtest::ReadFileText(oxtest::ProgramDir() + "\\vlbr11_reg.txt");
    EXPECT_NE(std::string::npos, query.find("REG_BINARY")) << query;
    DeleteFileA((oxtest::ProgramDir() + "\\vlbr11_reg.txt").c_str());

    TestDialog fresh("Protokoll", 400, 300, false);
    FourColumns(fresh);
    EXPECT_EQ(0, fresh.Send(BRM_LOADLAYOUT, 0x1007, (LPARAM)&place));
    EXPECT_EQ(123, fresh.Column(2).width);
    EXPECT_TRUE(fresh.Column(2).flags & BRCF_OWNERSORT);

    // This form has no member for the root key, yet it must find the value saved under
    // HKEY_CURRENT_USER.
    BRLAYOUTTEXT shortForm{sizeof shortForm, key.path.c_str(), "ViewAppList"};
    TestDialog other("Protokoll", 400, 300, false);
    FourColumns(other);
    // Only the widths are asked for, so the stored sort flag must not reach this column.
    EXPECT_EQ(0, other.Send(BRM_LOADLAYOUT, BRL_WIDTHS, (LPARAM)&shortForm)) << "the two-text form";
    EXPECT_EQ(123, other.Column(2).width);
    EXPECT_FALSE(other.Column(2).flags & BRCF_OWNERSORT) << "flags not asked for";
}

// Columns that follow the list's width (given in percent, never sized by hand) follow the width of
// the list the layout is loaded into, as they did in the list that stored it; a column sized by
// hand keeps its pixels. A narrow pane thus shows its columns as at its first start when it was
// wider as the layout was stored.
TEST_F(ProtocolTest, ColumnsThatFollowTheWidthFollowItAfterALoad)
{
    LayoutKey key("Shares");
    BRLAYOUT place = key.Record("ViewTodoPane");
    {
        TestDialog wide("Protokoll", 600, 300, false);
        FourColumns(wide);
        wide.ChangeColumn(3, [](BRCOLUMN& c) { c.width = 111; });
        ASSERT_EQ(0, wide.Send(BRM_SAVELAYOUT, 0x1007, (LPARAM)&place));
    }
    TestDialog narrow("Protokoll", 200, 300, false);
    narrow.Send(BRM_SETTITLES, 0, (LPARAM) "A\tB\tC\tD");
    // The shares run the other way round from the stored ones, so a load that did nothing would
    // leave column 0 at 40 percent instead of 10.
    int32_t others[4] = {40, 30, 20, 10};
    narrow.Send(BRM_SETCOLWIDTHS, 4, (LPARAM)others);
    ASSERT_EQ(0, narrow.Send(BRM_LOADLAYOUT, 0x1007, (LPARAM)&place));
    RECT client;
    GetClientRect(narrow.List(), &client);
    ASSERT_GT(client.right, 100);
    // With a client width of 190 the three columns would be 19, 38 and 57 pixels wide.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ((i + 1) * 10 * client.right / 100, narrow.Column(i).width) << "column " << i;
    EXPECT_EQ(111, narrow.Column(3).width) << "sized by hand";
    // and on: the list sized, the shares follow
    SetWindowPos(narrow.List(), NULL, 0, 0, client.right * 2 + 4, 200, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(narrow.List(), &client);
    // The loaded share must still be a share and not pixels worked out once at the load, so it is
    // checked against the new client width.
    EXPECT_EQ(30 * client.right / 100, narrow.Column(2).width);
    EXPECT_EQ(111, narrow.Column(3).width);
}

TEST_F(ProtocolTest, DamagedLayoutsAreRefusedAndChangeNothing)
{
    LayoutKey key("Damaged");
    BRLAYOUT place = key.Record("Good");
    {
        TestDialog d("Protokoll", 400, 300, false);
        FourColumns(d);
        d.ChangeColumn(0, [](BRCOLUMN& c) { c.width = 77; });
        ASSERT_EQ(0, d.Send(BRM_SAVELAYOUT, 7, (LPARAM)&place));
    }
    std::string good = key.Read("Good");
    // Each damaged value differs from a good one in a single respect, so the refusal can be put
    // down to that: the length, the version byte at 4 or the column count at 6.
    std::string foreign = good;
    foreign[6] = 5; // five columns
    key.Write("Short", good.substr(0, good.size() - 4));
    key.Write("Version", std::string(good).replace(4, 1, "\x09"));
    key.Write("Foreign", foreign);
    // The text starts like a real layout but has the wrong registry type; the five bytes include
    // the NUL.
    RegSetKeyValueA(HKEY_CURRENT_USER, key.path.c_str(), "Text", REG_SZ, "BRLY", 5);

    TestDialog d("Protokoll", 400, 300, false);
    FourColumns(d);
    int widthBefore = d.Column(0).width;
    // A value that is found but unusable answers BRERR_LAYOUT, one that cannot be read
    // BRERR_REGISTRY.
    struct Case {
        const char* value;
        LRESULT expected;
    } cases[] = {{"Short", BRERR_LAYOUT}, {"Version", BRERR_LAYOUT}, {"Foreign", BRERR_LAYOUT},
                 {"Text", BRERR_LAYOUT},  {"Missing", BRERR_REGISTRY}};
    for (const Case& c : cases) {
        BRLAYOUT p = key.Record(c.value);
        EXPECT_EQ(c.expected, d.Send(BRM_LOADLAYOUT, 0x1007, (LPARAM)&p)) << c.value;
        EXPECT_EQ(widthBefore, d.Column(0).width) << c.value;
    }
    BRLAYOUT missingKey{sizeof(BRLAYOUT), "Software\\velmar\\OXTest\\vlBR11\\Nowhere", "Good", 0, 0, HKEY_CURRENT_USER};
    EXPECT_EQ(BRERR_REGISTRY, d.Send(BRM_LOADLAYOUT, 7, (LPARAM)&missingKey));
    struct {
        int32_t cb;
        const char* a;
        const char* b;
    } old32{24 - 12, "x", "y"}; // the 32-bit record size
    // The size member alone decides here, so the two short texts are not used as a place in the
    // registry.
    EXPECT_EQ(BRERR_RECORD, d.Send(BRM_SAVELAYOUT, 7, (LPARAM)&old32));
    EXPECT_EQ(BRERR_RECORD, d.Send(BRM_LOADLAYOUT, 7, 0));
    EXPECT_EQ(widthBefore, d.Column(0).width);
    BRLAYOUT goodPlace = key.Record("Good");
    // The same control takes the good value at the end, which shows that the refusals left it able
    // to load.
    EXPECT_EQ(0, d.Send(BRM_LOADLAYOUT, 7, (LPARAM)&goodPlace));
    EXPECT_EQ(77, d.Column(0).width);
}
