// CString: sharing and copy-on-write, buffer access, searching, editing, comparison, formatting
// and conversions.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <thread>
#include <vector>

#include "AfxTestResource.h"

namespace {

// Gives the tests the reference count of a string's buffer.
class CStringProbe : public CString {
public:
    using CString::CString;
    // GetData is protected in CString, so only a derived class can read the count.
    long Refs() const { return GetData()->nRefs; }
};

} // namespace

TEST(StringSharing, CopiesShareUntilOneIsChanged)
{
    CString original("Termin");
    CString copy(original);
    // The cast to LPCTSTR yields the string's own buffer, so equal pointers mean that both objects
    // use one block of memory, not merely equal text.
    EXPECT_EQ((LPCTSTR)original, (LPCTSTR)copy);

    const struct {
        const char* name;
        // Every edit here must detach its string from the shared buffer before writing. The
        // GetBuffer case tests this for a caller who writes through the pointer: index 1 turns
        // "Termin" into "TErmin" in the copy alone.
        std::function<void(CString&)> change;
        const char* result;
    } changes[] = {
        {"SetAt", [](CString& s) { s.SetAt(0, 't'); }, "termin"},
        {"MakeUpper", [](CString& s) { s.MakeUpper(); }, "TERMIN"},
        {"operator+=", [](CString& s) { s += "e"; }, "Termine"},
        {"GetBuffer", [](CString& s) { s.GetBuffer(0)[1] = 'E'; s.ReleaseBuffer(); }, "TErmin"},
        {"Replace", [](CString& s) { s.Replace('i', 'I'); }, "TermIn"},
        {"Delete", [](CString& s) { s.Delete(0, 2); }, "rmin"},
        {"TrimRight", [](CString& s) { s.TrimRight('n'); }, "Termi"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case starts out shared again, so an edit that wrote without detaching
        // would show up in original below.
        CString s(original);
        c.change(s);
        EXPECT_STREQ(c.result, s);
        EXPECT_STREQ("Termin", original);
    }
}

TEST(StringSharing, LockedBufferIsNeverShared)
{
    CString s("gesperrt");
    // While the buffer is locked, copying and assigning have to duplicate the text, because p may
    // be written through at any moment.
    LPTSTR p = s.LockBuffer();
    CString copy(s);
    EXPECT_NE((LPCTSTR)copy, (LPCTSTR)s);
    CString assigned;
    assigned = s;
    EXPECT_NE((LPCTSTR)assigned, (LPCTSTR)s);
    // This write reaches s alone. The copy taken under the lock keeps its small 'g'.
    p[0] = 'G';
    EXPECT_STREQ("gesperrt", copy);
    // Unlocking makes the buffer shareable again, so the next copy has the same pointer as s.
    s.UnlockBuffer();
    CString shared(s);
    EXPECT_EQ((LPCTSTR)shared, (LPCTSTR)s);
}

TEST(StringSharing, CountsStayRightWhenThreadsCopyOneString)
{
    CStringProbe shared("von allen Threads geteilt");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The capture is by reference so that all four threads work on the count of one buffer; a
        // captured copy would be a further owner of it.
        threads.emplace_back([&shared] {
            for (int i = 0; i < 50000; ++i) {
                // Each pass raises the count twice, for copy and for other, and lowers it twice
                // when they are destroyed. An update lost between threads would leave a wrong
                // count at the end or free the buffer too early.
                CString copy(shared);
                CString other;
                other = copy;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // After the joins shared is the only owner left, so the count has to be exactly 1. Reading it
    // earlier would race with the threads.
    EXPECT_EQ(1, shared.Refs());
    EXPECT_STREQ("von allen Threads geteilt", shared);
}

TEST(StringBuffer, GetBufferAndReleaseBuffer)
{
    CString s;
    LPTSTR p = s.GetBuffer(10);
    strcpy(p, "abc");
    // Without an argument the length is taken from the terminator that strcpy wrote: 3, although
    // room for 10 was requested.
    s.ReleaseBuffer();
    EXPECT_EQ(3, s.GetLength());
    EXPECT_STREQ("abc", s);

    s.GetBuffer(0);
    // An explicit length cuts the text there: "abc" becomes "ab".
    s.ReleaseBuffer(2);
    EXPECT_STREQ("ab", s);

    // The length is 4 from this call on, with no ReleaseBuffer needed. The old "ab" stays in
    // front, and the two new places must be filled by the caller.
    p = s.GetBufferSetLength(4);
    p[2] = 'c';
    p[3] = 'd';
    EXPECT_EQ(4, s.GetLength());
    EXPECT_STREQ("abcd", s);

    // A length beyond the buffer is cut to the buffer.
    s.GetBuffer(5);
    s.ReleaseBuffer(1000);
    EXPECT_GE(s.GetAllocLength(), s.GetLength());

    CString empty;
    empty.GetBuffer(0);
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(StringSearch, FindFamily)
{
    const CString s("Hallo Welt, hallo Mond");
    const struct {
        const char* name;
        // The calls run while the table is being built; the loop only compares their results.
        int result;
        int expected;
    } cases[] = {
        {"Find('l')", s.Find('l'), 2},
        {"Find('l', 4)", s.Find('l', 4), 8},
        {"Find('l', 50)", s.Find('l', 50), -1},
        {"Find('l', -1)", s.Find('l', -1), -1},
        {"Find('x')", s.Find('x'), -1},
        {"Find(\"hallo\")", s.Find("hallo"), 12},
        {"Find(\"o\", 5)", s.Find("o", 5), 16},
        {"Find(\"\", 3)", s.Find("", 3), 3},
        {"Find(\"xyz\")", s.Find("xyz"), -1},
        {"ReverseFind('o')", s.ReverseFind('o'), 19},
        {"ReverseFind('x')", s.ReverseFind('x'), -1},
        {"FindOneOf(\"Wd\")", s.FindOneOf("Wd"), 6},
        {"FindOneOf(\"xy\")", s.FindOneOf("xy"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.result);
    }
}

TEST(StringSearch, ExtractionIsClampedToTheString)
{
    const CString s("Hallo Welt, hallo Mond");
    const struct {
        const char* name;
        // A negative start becomes 0 and leaves the count alone, so Mid(-1, 3) gives three
        // characters. Mid(6, INT_MAX) guards the range check against overflow, as 6 + INT_MAX does
        // not fit in an int.
        CString result;
        const char* expected;
    } cases[] = {
        {"Mid(-1, 3)", s.Mid(-1, 3), "Hal"},
        {"Mid(20)", s.Mid(20), "nd"},
        {"Mid(30)", s.Mid(30), ""},
        {"Mid(6, INT_MAX)", s.Mid(6, INT_MAX), "Welt, hallo Mond"},
        {"Mid(6, -2)", s.Mid(6, -2), ""},
        {"Left(5)", s.Left(5), "Hallo"},
        {"Left(-1)", s.Left(-1), ""},
        {"Left(100)", s.Left(100), "Hallo Welt, hallo Mond"},
        {"Right(4)", s.Right(4), "Mond"},
        {"Right(-2)", s.Right(-2), ""},
        {"SpanIncluding(\"Hal\")", s.SpanIncluding("Hal"), "Hall"},
        {"SpanExcluding(\",\")", s.SpanExcluding(","), "Hallo Welt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.expected, c.result);
    }
}

TEST(StringEdit, ChangesInPlace)
{
    const struct {
        const char* name;
        const char* input;
        std::function<int(CString&)> edit;
        const char* result;
        // Replace and Remove return the number of hits, Insert and Delete the new length, even
        // when nothing was deleted. Edits without a result return 0 from their lambda.
        int returned;
    } cases[] = {
        {"TrimLeft()", " \t x y ", [](CString& s) { s.TrimLeft(); return 0; }, "x y ", 0},
        {"TrimRight()", " x y \r\n", [](CString& s) { s.TrimRight(); return 0; }, " x y", 0},
        {"TrimLeft(char)", "xxaxx", [](CString& s) { s.TrimLeft('x'); return 0; }, "axx", 0},
        {"TrimRight(set)", "a.,;.", [](CString& s) { s.TrimRight(".,;"); return 0; }, "a", 0},
        {"TrimRight() all space", "   ", [](CString& s) { s.TrimRight(); return 0; }, "", 0},
        {"Replace(char)", "a-b-c", [](CString& s) { return s.Replace('-', '+'); }, "a+b+c", 2},
        {"Replace(text)", "aXXbXXc", [](CString& s) { return s.Replace("XX", "-"); }, "a-b-c", 2},
        {"Replace(text, longer)", "aXbX", [](CString& s) { return s.Replace("X", "YYY"); }, "aYYYbYYY", 2},
        {"Replace(text, none)", "abc", [](CString& s) { return s.Replace("X", "Y"); }, "abc", 0},
        {"Replace(text, empty)", "abab", [](CString& s) { return s.Replace("b", ""); }, "aa", 2},
        {"Remove", "a b c", [](CString& s) { return s.Remove(' '); }, "abc", 2},
        {"Insert(char)", "ac", [](CString& s) { return s.Insert(1, 'b'); }, "abc", 3},
        {"Insert(text) before start", "c", [](CString& s) { return s.Insert(-5, "ab"); }, "abc", 3},
        {"Insert(text) after end", "a", [](CString& s) { return s.Insert(100, "bc"); }, "abc", 3},
        {"Delete", "abcdef", [](CString& s) { return s.Delete(1, 2); }, "adef", 4},
        {"Delete beyond the end", "abcdef", [](CString& s) { return s.Delete(4, 10); }, "abcd", 4},
        {"Delete after the end", "abc", [](CString& s) { return s.Delete(5, 1); }, "abc", 3},
        {"MakeReverse", "abc", [](CString& s) { s.MakeReverse(); return 0; }, "cba", 0},
        {"MakeUpper", "grüße äöü", [](CString& s) { s.MakeUpper(); return 0; }, "GRÜßE ÄÖÜ", 0},
        {"MakeLower", "ÄÖÜ ABC", [](CString& s) { s.MakeLower(); return 0; }, "äöü abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString s(c.input);
        EXPECT_EQ(c.returned, c.edit(s));
        EXPECT_STREQ(c.result, s);
        // The stored length must agree with the terminator; an edit that moved only one of them
        // would pass the text comparison above.
        EXPECT_EQ((int)strlen(c.result), s.GetLength());
    }
}

TEST(StringCompare, ComparisonsAndOperators)
{
    CString a("Müller"), b("MÜLLER");
    // The first difference is at index 1, where 'ü' (0xFC) is greater than 'Ü' (0xDC) as an
    // unsigned byte.
    EXPECT_GT(a.Compare(b), 0);
    EXPECT_EQ(0, a.CompareNoCase(b));
    EXPECT_EQ(0, a.CollateNoCase(b));
    // Byte order puts 'ä' (0xE4) after 'b'; the German sort order puts it before.
    CString apfel("äpfel");
    EXPECT_GT(apfel.Compare("birne"), 0);
    EXPECT_LT(apfel.Collate("birne"), 0);

    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_TRUE("abc" == CString("abc"));
    EXPECT_TRUE(CString("abc") != CString("abd"));
    EXPECT_TRUE(CString("abc") < "abd");
    EXPECT_TRUE(CString("b") > CString("a"));
    EXPECT_TRUE("a" <= CString("a"));
    EXPECT_TRUE(CString("a") >= "a");

    // The sum is evaluated from the left, so each + has a CString on one side. Without the leading
    // CString, 'b' + "c" would be pointer arithmetic.
    CString joined = CString("a") + 'b' + "c" + CString("d");
    EXPECT_STREQ("abcd", joined);
    EXPECT_STREQ("xabcd", 'x' + joined);
    EXPECT_STREQ("-abcd", "-" + joined);
}

TEST(StringFormat, FormatFollowsTheRunTimePrintfRules)
{
    CString s;
    s.Format("%s hat %d Einträge", "Liste", 3);
    EXPECT_STREQ("Liste hat 3 Einträge", s);

    s.Format("%I64d|%5.2f|%-4s|%04X", (__int64)12345678901LL, 3.14159, "ab", 255);
    EXPECT_STREQ("12345678901| 3.14|ab  |00FF", s);

    // The width makes the result far longer than its argument, so the buffer must be sized from
    // the format and not from the text alone.
    s.Format("%300s", "x");
    EXPECT_EQ(300, s.GetLength());

    // The string itself may be an argument.
    s = "abc";
    // The old text must stay readable until the formatting is done, since both arguments point
    // into the buffer being replaced.
    s.Format("%s-%s", (LPCTSTR)s, (LPCTSTR)s);
    EXPECT_STREQ("abc-abc", s);

    s.Format(IDS_TEST_ENTRY_COUNT, "Liste", 7);
    EXPECT_STREQ("Liste hat 7 Einträge", s);
}

TEST(StringResource, LoadsFromTheResourceModule)
{
    CString s("unverändert");
    EXPECT_TRUE(s.LoadString(IDS_TEST_GREETING));
    EXPECT_STREQ("Grüße aus der Ressource", s);

    EXPECT_TRUE(s.LoadString(IDS_TEST_LONG_TEXT));
    // The text is longer than 255 characters, so a single load into a 256-byte buffer would cut
    // it. The last character is checked as well as the length.
    EXPECT_EQ(13 + 300, s.GetLength());
    EXPECT_STREQ("9", s.Right(1));

    CString missing("unverändert");
    // A failed load returns FALSE and leaves the old text in place.
    EXPECT_FALSE(missing.LoadString(4711));
    EXPECT_STREQ("unverändert", missing);

    // A pointer whose high word is zero is taken as a string resource's number, not as an address.
    CString fromId((LPCSTR)MAKEINTRESOURCE(IDS_TEST_GREETING));
    EXPECT_STREQ("Grüße aus der Ressource", fromId);
}

TEST(StringConvert, WideAnsiAndOem)
{
    CString fromWide(L"Grüße");
    EXPECT_STREQ("Grüße", fromWide);

    BSTR bstr = fromWide.AllocSysString();
    EXPECT_EQ(5u, SysStringLen(bstr));
    EXPECT_EQ(0, wcscmp(L"Grüße", bstr));
    // SetSysString reallocates the BSTR and updates the variable, so the one SysFreeString below
    // frees the current string.
    CString("Öl").SetSysString(&bstr);
    EXPECT_EQ(0, wcscmp(L"Öl", bstr));
    SysFreeString(bstr);

    // Code page 850: Ä is 0x8E.
    CString oem("Ä");
    oem.AnsiToOem();
    // The character literal has the signedness of char, like oem[0]; the plain number 0x8E would
    // not equal a negative char.
    EXPECT_EQ('\x8E', oem[0]);
    oem.OemToAnsi();
    EXPECT_STREQ("Ä", oem);

    CString repeated('-', 3);
    EXPECT_STREQ("---", repeated);
    CString counted("abcdef", 3);
    EXPECT_STREQ("abc", counted);
}

// The strings' buffers of every length up to past the longest of the size classes, made and freed
// by four threads at once: no buffer overlaps another (each keeps the pattern written over all its
// bytes while the others are written and freed), and freed buffers are taken again.
TEST(StringBuffers, EveryLengthOnManyThreadsKeepsItsOwnBytes)
{
    auto run = [](int nThread, bool* pGood) {
        std::vector<CString> strings;
        std::vector<bool> kept;
        for (int nRound = 0; nRound < 3; ++nRound) {
            for (int nLength = 1; nLength <= 600; ++nLength) {
                // The letter depends on length and thread: length 1 is 'B' in thread 0 and 'C' in
                // thread 1, so foreign bytes from a neighbouring length or thread are noticed.
                strings.push_back(CString((TCHAR)('A' + (nLength + nThread) % 26), nLength));
                kept.push_back(true);
            }
            for (size_t i = 0; i < strings.size(); ++i) {
                // Each round appends 600 strings, so the index gives the length back: 0 and 600
                // both stand for length 1. Strings of earlier rounds are checked again too.
                const int nLength = (int)(i % 600) + 1;
                const CString expected((TCHAR)('A' + (nLength + nThread) % 26), nLength);
                if (strings[i] != (kept[i] ? expected : CString()))
                    *pGood = false;
            }
            // every other string of the round goes; the next round's take their buffers
            for (size_t i = strings.size() - 600; i < strings.size(); i += 2) {
                strings[i].Empty();
                // Later rounds then expect this string to be empty.
                kept[i] = false;
            }
        }
    };
    // Each thread writes only its own element. A vector<bool> would pack the flags into shared
    // bytes, and the writes would race.
    bool good[4] = {true, true, true, true};
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; ++n)
        threads.emplace_back(run, n, &good[n]);
    for (std::thread& thread : threads)
        thread.join();
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(good[n]) << n;
}
