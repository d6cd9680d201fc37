// The small exports: trimming, case by character set, stuff and substring, field and area
// references, user values, protected sections and db_matches_condition.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "CtlLog.h"
#include "ExprTestKit.h"
#include "Job.h"
#include "clsAreaList.h"

using namespace exprtest;

namespace {

class StringExports : public ExprTest {};

// Runs an export that changes its text in place on a private copy and ignores what it returns.
// string::copy writes no terminator; the zeroed buffer supplies it, since at most 63 of its 64
// bytes are filled.
template <typename F>
std::string Applied(F f, const std::string& text)
{
    char buffer[64] = {};
    text.copy(buffer, sizeof buffer - 1);
    f(buffer);
    return buffer;
}

} // namespace

// db_trim is expected to behave as db_rtrim does, taking blanks off the end only. Both ends are
// trimmed by db_atrim.
TEST(StringFunctions, Trimming)
{
    struct Case {
        const char* text;
        const char *left, *right, *both;
    };
    const Case cases[] = {
        {"  ab c  ", "ab c  ", "  ab c", "ab c"},
        {"abc", "abc", "abc", "abc"},
        {"    ", "", "", ""},
        {"", "", "", ""},
        {"\tx \t", "\tx \t", "\tx \t", "\tx \t"},   // only the blank is trimmed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left, Applied(db_ltrim, c.text)) << "'" << c.text << "'";
        EXPECT_EQ(c.right, Applied(db_rtrim, c.text)) << "'" << c.text << "'";
        EXPECT_EQ(c.right, Applied(db_trim, c.text)) << "'" << c.text << "'";
        EXPECT_EQ(c.both, Applied(db_atrim, c.text)) << "'" << c.text << "'";
    }
}

TEST(StringFunctions, StuffAndSubstring)
{
    struct Stuff {
        unsigned start, count;
        const char* repl;
        const char* result;
    };
    // Positions count from 1. Start 3 with count 2 takes out CD; start 7, just behind the text,
    // appends; 0 and 8 change nothing. A count past the end is cut, so {6, 5} replaces only F. A
    // null replacement works like an empty one.
    const Stuff stuffs[] = {
        {3, 2, "xyz", "ABxyzEF"}, {7, 0, "xyz", "ABCDEFxyz"}, {8, 0, "xyz", "ABCDEF"}, {0, 2, "xyz", "ABCDEF"},
        {1, 100, "x", "x"},       {2, 3, "", "AEF"},          {2, 3, nullptr, "AEF"}, {6, 5, "yz", "ABCDEyz"},
    };
    for (const Stuff& s : stuffs) {
        // Filled anew for each row and larger than the text, because the result can be longer:
        // ABCDEFxyz needs ten bytes with its terminator.
        char buffer[32] = "ABCDEF";
        EXPECT_STREQ(s.result, db_stuff(buffer, s.start, s.count, s.repl)) << s.start << "," << s.count;
    }
    struct Substr {
        int start;
        unsigned count;
        const char* result;
    };
    // A count of 0 means up to the end, and a negative start counts from the end: -3 with count 2
    // gives DE. A start outside the text, such as 7 or -7, gives an empty text. INT_MIN is a case
    // of its own because its negation does not fit in an int.
    const Substr substrs[] = {
        {2, 3, "BCD"}, {-2, 0, "EF"}, {0, 0, ""},   {7, 0, ""},  {6, 0, "F"},     {-6, 0, "ABCDEF"},
        {-7, 0, ""},   {1, 0, "ABCDEF"}, {2, 100, "BCDEF"}, {-3, 2, "DE"}, {INT_MIN, 0, ""},
    };
    for (const Substr& s : substrs) {
        char buffer[32] = "ABCDEF";
        EXPECT_STREQ(s.result, db_substr(buffer, s.start, s.count)) << s.start << "," << s.count;
    }
}

TEST_F(StringExports, CaseFollowsTheCharacterSetOfTheCurrentArea)
{
    struct Case {
        int charset;   // -1: no table in the current area
        const char* text;
        const char *upper, *lower;
    };
    // Character set 0x00 maps 0x84 to 0x8E and back but leaves 0xE1 alone in both directions. 0x10
    // changes only the plain letters, and so does an area without a table. 0x20 pairs 0xE4 with
    // 0xC4, and 0x30 changes nothing at all.
    const Case cases[] = {
        {0x00, "abC\x84", "ABC\x8E", "abc\x84"},
        {0x00, "\x81\x82\x84\x86\x91\x94\xA4\xE1", "\x9A\x90\x8E\x8F\x92\x99\xA5\xE1", "\x81\x82\x84\x86\x91\x94\xA4\xE1"},
        {0x00, "\x9A\x90\x8E\x8F\x92\x99\xA5", "\x9A\x90\x8E\x8F\x92\x99\xA5", "\x81\x82\x84\x86\x91\x94\xA4"},
        {0x10, "abC\x84\x8E", "ABC\x84\x8E", "abc\x84\x8E"},
        {0x20, "abC\xE4\xC4", "ABC\xC4\xC4", "abc\xE4\xE4"},
        {0x30, "abC", "abC", "abC"},
        {-1, "abC\x84", "ABC\x84", "abc\x84"},
    };
    for (const Case& c : cases) {
        if (c.charset < 0)
            db_select_area(3);
        else {
            db_select_area(1);
            // Written straight into the open area, so each row gets its set without another table.
            // The value has to be put back to 0 at the end.
            g_Job->currentArea->charset = c.charset;
        }
        EXPECT_EQ(c.upper, Applied(db_upper, c.text)) << "charset " << c.charset;
        EXPECT_EQ(c.lower, Applied(db_lower, c.text)) << "charset " << c.charset;
    }
    db_select_area(1);
    g_Job->currentArea->charset = 0;
}

// The ANSI character set changes case as the system does, for every character of the code page
// in one text.
TEST_F(StringExports, AnsiCaseIsTheSystemsForEveryCharacter)
{
    std::string all;
    // Zero is left out because it would end the text. Every other byte value occurs once, from 255
    // down to 1.
    for (int c = 255; c >= 1; --c)
        all += (char)c;
    std::string upper = all, lower = all;
    // The expected texts come from the system at run time, so the comparison holds for whichever
    // code page the machine uses.
    CharUpperA(&upper[0]);
    CharLowerA(&lower[0]);
    db_select_area(1);
    g_Job->currentArea->charset = 0x20;
    std::string ours[2] = {all, all};
    db_upper(&ours[0][0]);
    db_lower(&ours[1][0]);
    g_Job->currentArea->charset = 0;
    ASSERT_EQ(all.size(), ours[0].size());
    for (size_t i = 0; i < all.size(); ++i) {
        // The casts keep characters above 127 from being printed as negative numbers.
        EXPECT_EQ((unsigned char)upper[i], (unsigned char)ours[0][i]) << "upper case of " << (int)(unsigned char)all[i];
        EXPECT_EQ((unsigned char)lower[i], (unsigned char)ours[1][i]) << "lower case of " << (int)(unsigned char)all[i];
    }
}

// A reference packs a number into the low bits of a negative 32-bit value: 12 bits for a field, 8
// for an area. So 0x7003 gives field 3 and 0x102 gives area 2. Widening through int32_t keeps the
// value negative where pointers have 64 bits.
TEST_F(StringExports, ReferencesAreSignExtendedAndWorkAsDesignators)
{
    EXPECT_EQ((intptr_t)(int32_t)0xFFFFF003u, db_fieldref(3));
    EXPECT_EQ((intptr_t)DB_FIELDREF(3), db_fieldref(3));
    EXPECT_EQ((intptr_t)DB_FIELDREF(3), db_fieldref(0x7003)) << "only the low 12 bits count";
    EXPECT_EQ((intptr_t)-1, db_fieldref(0xFFF)) << "INDEXKEY";
    EXPECT_EQ((intptr_t)(int32_t)0xFFFFFF02u, db_arearef(2));
    EXPECT_EQ((intptr_t)DB_AREAREF(2), db_arearef(0x102));
    EXPECT_LT(db_arearef(2), 0);

    // The reference is passed where a name is expected. It is a number and not an address, so it
    // must be recognised before anything reads it as text.
    EXPECT_EQ("ABC       ", tabletest::Contents((const char*)db_fieldref(1)));
    EXPECT_EQ(2, db_select((const char*)db_arearef(2)));
    // The same field reference now gives a field of area 2: it names a position in whichever area
    // is current.
    EXPECT_EQ("Berlin  ", tabletest::Contents((const char*)db_fieldref(1)));
}

// Each area keeps its own pointer across changes of area. An area without a table refuses the
// value and answers null.
TEST_F(StringExports, UserValuesBelongToTheirArea)
{
    int a = 0, b = 0;
    EXPECT_EQ(nullptr, db_get_userdata()) << "an opened area starts without a user value";
    EXPECT_TRUE(db_set_userdata(&a));
    db_select_area(2);
    EXPECT_TRUE(db_set_userdata(&b));
    EXPECT_EQ(&b, db_get_userdata());
    db_select_area(1);
    EXPECT_EQ(&a, db_get_userdata());
    db_select_area(3);
    EXPECT_FALSE(db_set_userdata(&a));
    EXPECT_EQ(nullptr, db_get_userdata());
}

namespace {

// db_skip(0) asks for no movement, so the call serves only to enter the guard from a second
// thread.
DWORD WINAPI SkipOnAnotherThread(void*)
{
    db_skip(0);
    return 0;
}

} // namespace

// The depth of the guard is read after every call: 1 while the section is open, whatever nests
// inside it, and 0 once it has ended.
TEST_F(StringExports, AProtectedSectionHoldsTheGuardAcrossCalls)
{
    oxtest::CtlLog log;
    EXPECT_TRUE(db_protected_section_start());
    EXPECT_EQ(1, g_AreaList.Depth(0));
    db_skip(1);
    EXPECT_EQ(1, g_AreaList.Depth(0)) << "the thread's own calls nest inside its section";
    EXPECT_TRUE(log.Records("MessageBox").empty());

    HANDLE t = CreateThread(nullptr, 0, &SkipOnAnotherThread, nullptr, 0, nullptr);
    // The thread must have finished before the log and the depth are read, or its warning might
    // not be recorded yet.
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    const auto boxes = log.Records("MessageBox");
    ASSERT_EQ(1u, boxes.size()) << "another thread's guarded call on the area is warned about";
    EXPECT_EQ((oxtest::CtlLog::Record{"MessageBox", "Wichtig", "Bitte QIV anrufen!!!", "0x30", "1"}), boxes[0]);
    // The other thread's call must leave the count as it was, with this thread's section still
    // open.
    EXPECT_EQ(1, g_AreaList.Depth(0));

    EXPECT_TRUE(db_protected_section_end());
    EXPECT_EQ(0, g_AreaList.Depth(0));
    EXPECT_TRUE(db_protected_section_end()) << "an end without a start only warns";
    // The surplus end must not take the depth below 0, and the check that follows shows that it
    // opens no second message box.
    EXPECT_EQ(0, g_AreaList.Depth(0));
    EXPECT_EQ(1u, log.Records("MessageBox").size());
}

TEST_F(StringExports, MatchesConditionTestsTheCurrentRecord)
{
    struct Case {
        long recno;
        const char* condition;
        BOOL result;
        unsigned error;
    };
    // OTHER.CITY is padded to eight characters, so under exact it does not equal 'Berlin'. A
    // condition that is not logical, such as AGE alone, answers FALSE without an error, whereas
    // db_set_filter_to reports DBE_NOT_LOGICAL for the like. At end of file NAME reads as blank.
    const Case cases[] = {
        {1, "AGE = 42", TRUE, 0},
        {1, "AGE = 41", FALSE, 0},
        {3, "AGE = 30 .AND. FLAG", TRUE, 0},
        {2, "BORN < ctod('01/01/1900')", TRUE, 0},
        {1, "OTHER.CITY = 'Berlin'", FALSE, 0},
        {1, "AGE", FALSE, 0},
        {1, "AGE =", FALSE, DBE_EXPRESSION},
        {1, "round(AGE) = 1", FALSE, DBE_FUNCTION},
        {DB_EOF, "trim(NAME) = ''", TRUE, 0},
    };
    for (const Case& c : cases) {
        db_goto(c.recno);
        EXPECT_EQ(c.result, db_matches_condition(c.condition)) << c.condition << " (record " << c.recno << ")";
        // The last row follows two failing ones and still expects 0, so an earlier error must not
        // remain.
        EXPECT_EQ(c.error, db_error()) << c.condition;
    }
}
