// Cells of row texts and the stored layout value, without windows.
#include <gtest/gtest.h>

#include "CellText.h"
#include "LayoutValue.h"
#include "vlBR11.h"

// Calls the cell functions and the layout encoder and decoder directly, without a control. The
// cell tests cut a row text at its tabs, replace one cell and split a cell into icon number and
// text. The layout tests encode one sample, decode it again and then damage single bytes to see
// the decoder refuse them.
TEST(CellText, CellOfPicksTheTabSeparatedCell)
{
    struct Case {
        const char* row;
        int column;
        const char* expected;
    } cases[] = {
        {"a\tb\tc", 0, "a"}, {"a\tb\tc", 2, "c"}, {"a\tb\tc", 3, ""}, {"a\t\tc", 1, ""},
        {"", 0, ""},         {"a\tb", -1, ""},    {"\x02" "1141\x02\tx", 0, "\x02" "1141\x02"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CellOf(c.row, c.column)) << "row '" << c.row << "' column " << c.column;
}

// Writing column 3 of "a" first adds two empty cells. A tab in the new text would shift all later
// columns, so it becomes a blank.
TEST(CellText, ReplaceCellAddsMissingCellsAndTurnsTabsIntoBlanks)
{
    EXPECT_EQ("a\tX\tc", ReplaceCell("a\tb\tc", 1, "X"));
    EXPECT_EQ("a\t\t\tX", ReplaceCell("a", 3, "X"));
    EXPECT_EQ("T\tRaum 1", ReplaceCell("F\tRaum 1", 0, "T"));
    EXPECT_EQ("a b\tc", ReplaceCell("x\tc", 0, "a\tb"));
}

// An icon of -1 means no reference was found, and the text is then the whole cell, control bytes
// included; 0 is a real icon number.
TEST(CellText, ParseCellSplitsTheIconReference)
{
    struct Case {
        const char* cell;
        int icon;
        const char* text;
    } cases[] = {
        {"\x02" "1141\x02", 1141, ""},
        {"\x02" "0\x02 ", 0, " "},
        {"\x02" "4000\x02Privat", 4000, "Privat"},
        {"Betreff", -1, "Betreff"},
        {"\x02x\x02", -1, "\x02x\x02"},          // not a number
        {"\x02" "12", -1, "\x02" "12"},           // not closed
        {"\x02\x02", -1, "\x02\x02"},             // empty number
    };
    for (const Case& c : cases) {
        CellParts parts = ParseCell(c.cell);
        EXPECT_EQ(c.icon, parts.icon) << c.cell;
        EXPECT_EQ(c.text, parts.text) << c.cell;
    }
}

namespace {

// Each column holds width, position and flags. A share is stored as -1 minus the percentage, so 24
// percent is -25 and values from 0 up are pixels.
LayoutValue ThreeColumns()
{
    LayoutValue layout;
    layout.flags = BRL_WIDTHS | BRL_ORDER | BRL_FLAGS;
    layout.sortOrder = -6;
    // (the last column's width a share of the list's: 24 percent)
    layout.columns = {{20, 1, BRCF_CENTER}, {150, 0, BRCF_TEXTSORT}, {-1 - 24, 2, BRCF_OWNERSORT}};
    return layout;
}

} // namespace

TEST(LayoutValue, RoundTripKeepsEveryField)
{
    std::string bytes = EncodeLayout(ThreeColumns());
    ASSERT_EQ(16u + 3 * 12, bytes.size());
    EXPECT_EQ(std::string("BRLY"), bytes.substr(0, 4));
    LayoutValue back;
    ASSERT_TRUE(DecodeLayout(bytes, 3, &back));
    EXPECT_EQ(ThreeColumns().flags, back.flags);
    EXPECT_EQ(-6, back.sortOrder);
    ASSERT_EQ(3u, back.columns.size());
    EXPECT_EQ(150, back.columns[1].width);
    EXPECT_EQ(0, back.columns[1].position);
    EXPECT_EQ(-1 - 24, back.columns[2].width);
    EXPECT_EQ((uint32_t)BRCF_OWNERSORT, back.columns[2].flags);

    // a value of the first version (pixels only), as earlier builds stored it, is read
    std::string first = EncodeLayout(ThreeColumns());
    first[4] = 1;
    // Offset 40 is the width of the third column, lowest byte first. The share there has to go,
    // because version 1 knows pixels only. The length 4 keeps the zero bytes in the string.
    first.replace(16 + 2 * 12, 4, std::string("\x5A\0\0\0", 4)); // 90 pixels
    ASSERT_TRUE(DecodeLayout(first, 3, &back));
    EXPECT_EQ(90, back.columns[2].width);
}

TEST(LayoutValue, DamagedOrForeignValuesAreRefusedAndLeaveTheResultAlone)
{
    std::string good = EncodeLayout(ThreeColumns());
    auto with = [&](size_t at, char byte) {
        std::string s = good;
        s[at] = byte;
        return s;
    };
    // The offsets follow from the 16-byte header and 12 bytes a column: byte 32 is the second
    // column's position, set to the 1 that the first already has. Byte 19 is the top of the first
    // width and makes it hugely negative, while byte 40 turns -25 into -102, a share of 101
    // percent.
    struct Case {
        const char* what;
        std::string bytes;
        int columns;
    } cases[] = {
        {"empty", "", 3},
        {"cut in the header", good.substr(0, 10), 3},
        {"cut in a column", good.substr(0, good.size() - 1), 3},
        {"one byte too many", good + "x", 3},
        {"another magic", with(0, 'X'), 3},
        {"another version", with(4, 3), 3},
        {"a share in a value of pixels only", with(4, 1), 3},
        {"another column count", good, 4},
        {"position twice", with(16 + 12 + 4, 1), 3},
        {"position out of range", with(16 + 4, 7), 3},
        {"negative width", with(16 + 3, (char)0x80), 3},
        {"a share over 100 percent", with(16 + 2 * 12, (char)(-1 - 101)), 3},
    };
    for (const Case& c : cases) {
        LayoutValue out;
        // A marker that no sample holds, so a decoder that wrote the sort order before refusing
        // would be noticed.
        out.sortOrder = 99;
        EXPECT_FALSE(DecodeLayout(c.bytes, c.columns, &out)) << c.what;
        EXPECT_EQ(99, out.sortOrder) << c.what;
        EXPECT_TRUE(out.columns.empty()) << c.what;
    }
}
