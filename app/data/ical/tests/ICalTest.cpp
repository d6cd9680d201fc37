// The pieces of the iCalendar exchange on their own: folding and escapes of the writer, the
// reader's unfolding, parameters and broken components, the rules the export writes for every
// kind of series expanded again (RFC 5545's rules, CICalRule) against the program's own expansion,
// rules of RFC 5545's examples, and the time zones from Windows rules through a VTIMEZONE and back.
// python3-icalendar and python3-dateutil check the same files independently (ICalInteropTest.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CDataSerienTermin.h"
#include "CICalComponent.h"
#include "CICalDateTime.h"
#include "CICalMapping.h"
#include "CICalReport.h"
#include "CICalReader.h"
#include "CICalRule.h"
#include "CICalTimeZone.h"
#include "CICalWriter.h"
#include "CDateValue.h"
#include "CICalExchangeInfo.h"
#include "ICalText.h"
#include "ICalZoneNames.h"
#include "Recurrence.h"

namespace {

long Day(int y, int m, int d) { return CICalDateTime::DayOf(y, m, d); }

// Splits at CR LF only, so a bare LF or CR would stay inside a line. Text after the last CR LF is
// reported as a failure and dropped; the break is needed because nPos could not move on from npos.
std::vector<std::string> PhysicalLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t nPos = 0;
    while (nPos < text.size()) {
        const size_t nEnd = text.find("\r\n", nPos);
        EXPECT_NE(std::string::npos, nEnd) << "every line ends in CR LF";
        if (nEnd == std::string::npos)
            break;
        lines.push_back(text.substr(nPos, nEnd - nPos));
        nPos = nEnd + 2;
    }
    return lines;
}

TEST(ICalWriterTest, LongLinesFoldAt75OctetsNeverInsideACharacter)
{
    const std::string umlaut = "\xC3\xBC"; // ü in UTF-8
    struct Case {
        const char* name;
        std::string value;
    };
    // 90 characters, of which every third is a two-octet umlaut: 120 octets, or 128 with the
    // property name. One-octet and two-octet characters alternate so that cuts meet both kinds.
    std::string mixed;
    for (int i = 0; i < 90; ++i)
        mixed += (i % 3 == 0) ? umlaut : std::string(1, (char)('a' + i % 26));
    // "SUMMARY:" takes 8 octets of the first line, hence the "- 8": a value of 67 octets just fits
    // into 75, one of 68 must fold.
    const Case cases[] = {
        {"short", "Besprechung"},
        {"exactly 75 octets", std::string(75 - 8, 'x')},
        {"76 octets", std::string(76 - 8, 'x')},
        {"140 characters", std::string(140, 'B')},
        {"umlauts at every cut", mixed},
        {"only umlauts", [&] {
             // 200 octets of umlauts only. After the 8 octets of the name 67 are left on the first
             // line, an odd number, so a plain cut at 75 would split the 34th umlaut; the fold has
             // to come at 74.
             std::string s;
             for (int i = 0; i < 100; ++i)
                 s += umlaut;
             return s;
         }()},
        {"a four-octet character", std::string(70, 'y') + "\xF0\x9F\x98\x80" + std::string(80, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CICalWriter writer;
        writer.Line("SUMMARY", c.value);
        const std::vector<std::string> lines = PhysicalLines(writer.GetData());
        // Undoes the fold by hand rather than with the reader, so that a mistake shared by writer
        // and reader cannot hide. The blank that begins each continuation is checked and then
        // removed; what is left must be the unfolded line, octet for octet.
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), 75u) << i;
            if (i > 0) {
                ASSERT_FALSE(lines[i].empty());
                EXPECT_EQ(' ', lines[i][0]);
                // A continuation never begins inside a UTF-8 sequence.
                if (lines[i].size() > 1)
                    EXPECT_NE(0x80, (unsigned char)lines[i][1] & 0xC0) << i;
            }
            joined += i == 0 ? lines[i] : lines[i].substr(1);
        }
        EXPECT_EQ("SUMMARY:" + c.value, joined);
        // Folding must also not happen too early: more than one physical line is expected exactly
        // when name and value together exceed 75 octets.
        const bool bLong = c.value.size() + 8 > 75;
        EXPECT_EQ(bLong, lines.size() > 1);
    }
}

TEST(ICalWriterTest, TextIsEscapedAndReadBackExactly)
{
    struct Case {
        std::string text, escaped;
    };
    // The fourth text holds a real backslash followed by an n. It must be escaped to two
    // backslashes and an n, and must not come back as a line break. In the third, the literal is
    // split before the "e" because a hex escape would otherwise take that letter as a further
    // digit.
    const Case cases[] = {
        {"a,b;c\\d", "a\\,b\\;c\\\\d"},
        {"Zeile 1\r\nZeile 2\nZeile 3\rEnde", "Zeile 1\\nZeile 2\\nZeile 3\\nEnde"},
        {"M\xC3\xBCller: \"Gr\xC3\xBC\xC3\x9F" "e\"", "M\xC3\xBCller: \"Gr\xC3\xBC\xC3\x9F" "e\""},
        {"\\n literally", "\\\\n literally"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.escaped, ical::EscapeText(c.text));
        std::string expected = c.text;
        // Line breaks come back as LF.
        for (size_t p; (p = expected.find("\r\n")) != std::string::npos;)
            expected.replace(p, 2, "\n");
        std::replace(expected.begin(), expected.end(), '\r', '\n');
        EXPECT_EQ(expected, ical::UnescapeText(c.escaped));
    }
    // \N and an escaped other character.
    EXPECT_EQ("a\nb:c", ical::UnescapeText("a\\Nb\\:c"));
}

TEST(ICalTextTest, CharactersTheTableCannotHoldAreReplacedAndCounted)
{
    struct Case {
        std::string utf8;
        const char* ansi;
        int replaced;
    };
    // The third column counts characters, not bytes or UTF-16 units. The German quotes exist in
    // code page 1252 and are still replaced, because the table's OEM text cannot carry them; the
    // control character 0x01 is replaced while the tab before it stays.
    const Case cases[] = {
        {"M\xC3\xA4rz \xC3\x9F", "M\xE4rz \xDF", 0},
        {"100 \xE2\x82\xAC", "100 \x80", 0},         // the euro sign: the tables keep it
        {"\xE2\x80\x9E" "Zitat\xE2\x80\x9C", "?Zitat?", 2}, // German quotes: not in code page 850
        {"Smiley \xF0\x9F\x98\x80", "Smiley ?", 1},  // outside the BMP: one character
        {"\xCE\xA9", "?", 1},                        // Omega
        {std::string("tab\there") + "\x01", "tab\there?", 1},
    };
    for (const Case& c : cases) {
        // Reset for each case, since AnsiFromUtf8 adds to the counter instead of setting it.
        int nReplaced = 0;
        EXPECT_EQ(CString(c.ansi), ical::AnsiFromUtf8(c.utf8, &nReplaced)) << c.utf8;
        EXPECT_EQ(c.replaced, nReplaced) << c.utf8;
    }
    // Bytes that are no UTF-8 are taken as code page 1252.
    int nReplaced = 0;
    // 0xFC cannot begin a UTF-8 sequence, so the text falls back to code page 1252 and all its
    // bytes survive as they are.
    EXPECT_EQ(CString("Gr\xFC\xDF" "e"), ical::AnsiFromUtf8("Gr\xFC\xDF" "e", &nReplaced));
}

// One input for several reader rules: a byte order mark, LF mixed with CR LF, names in lower case,
// a quoted parameter value with separators in it, folds by blank and by tab, a line without a
// colon, and an event that is never closed. The tests below rely on its order and its line
// numbers, so a line added near the top changes the expected broken line.
const char kFile[] =
    "\xEF\xBB\xBF"
    "begin:VCALENDAR\n"
    "Version:2.0\n"
    "BEGIN:VEVENT\r\n"
    "uid:eins@example.org\r\n"
    "DTSTART;tzid=\"Europe/Berlin\";X-A=\"a;b:c\",d:20240301T090000\r\n"
    "SUMMARY:Lange Zeile\r\n"
    "  mit Fortsetzung\r\n"
    "\tund Tab\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:zwei@example.org\r\n"
    "dieses ist keine Zeile\r\n"
    "SUMMARY:kaputt\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VTODO\r\n"
    "UID:drei@example.org\r\n"
    "BEGIN:VALARM\r\n"
    "TRIGGER:-PT5M\r\n"
    "END:VALARM\r\n"
    "END:VTODO\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:vier@example.org\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:fuenf@example.org\r\n"
    "END:VEVENT\r\n"
    "END:VCALENDAR\r\n";

TEST(ICalReportTest, TheExportSummaryCountsInTheSingularForOne)
{
    // Only the number 1 takes the singular; 0 is plural. The 11 and the 21 end in the digit 1 and
    // make sure that the whole number decides. For appointments the words change too, from
    // "Termine und Serien" to "Termin oder Serie".
    const struct {
        int nAppointments;
        int nTodos;
        const char* pszSummary;
    } kCases[] = {
        {1, 0, "Exportiert: 1 Termin oder Serie, 0 Aufgaben.\nDatei: C:\\T.ics"},
        {0, 1, "Exportiert: 0 Termine und Serien, 1 Aufgabe.\nDatei: C:\\T.ics"},
        {2, 11, "Exportiert: 2 Termine und Serien, 11 Aufgaben.\nDatei: C:\\T.ics"},
        {21, 1, "Exportiert: 21 Termine und Serien, 1 Aufgabe.\nDatei: C:\\T.ics"},
    };
    for (const auto& c : kCases) {
        CICalReport report;
        report.m_nAppointments = c.nAppointments;
        report.m_nTodos = c.nTodos;
        EXPECT_STREQ(c.pszSummary, (LPCTSTR)report.GetExportSummary("C:\\T.ics"));
    }
}

TEST(ICalReaderTest, LinesAreUnfoldedNamesTakenInAnyCaseAndBrokenComponentsMarked)
{
    CICalComponent root;
    ASSERT_TRUE(CICalReader::Parse(kFile, root));
    ASSERT_EQ(1u, root.m_children.size());
    const CICalComponent& calendar = *root.m_children[0];
    EXPECT_EQ("VCALENDAR", calendar.GetName());
    // Five components although one event is never closed: the event without END and the one that
    // begins inside it both appear as children of the calendar, not one within the other.
    ASSERT_EQ(5u, calendar.m_children.size());
    const CICalComponent& first = *calendar.m_children[0];
    EXPECT_FALSE(first.IsBroken());
    EXPECT_EQ("eins@example.org", first.Text("UID"));
    // Unfolding removes the line break and exactly one blank or tab. The first continuation begins
    // with two blanks, so one stays as the space before "mit"; the second begins with a single
    // tab, so "und" joins the word before it.
    EXPECT_EQ("Lange Zeile mit Fortsetzungund Tab", first.Text("SUMMARY"));
    const CICalProperty* pStart = first.Find("DTSTART");
    ASSERT_NE(nullptr, pStart);
    EXPECT_EQ("Europe/Berlin", pStart->Param("TZID"));
    // The quotes are taken off and the second value of the list is joined with a comma; the
    // semicolon and the colon inside the quotes end neither the parameter nor the name part.
    EXPECT_EQ("a;b:c,d", pStart->Param("X-A"));
    EXPECT_EQ("20240301T090000", pStart->strValue);

    const CICalComponent& second = *calendar.m_children[1];
    EXPECT_TRUE(second.IsBroken());
    EXPECT_EQ(12, second.GetBrokenLine());
    const CICalComponent& todo = *calendar.m_children[2];
    EXPECT_FALSE(todo.IsBroken());
    ASSERT_EQ(1u, todo.m_children.size());
    EXPECT_EQ("VALARM", todo.m_children[0]->GetName());
    // An event without END before the next one: broken; the next one is read.
    EXPECT_TRUE(calendar.m_children[3]->IsBroken());
    EXPECT_FALSE(calendar.m_children[4]->IsBroken());
    EXPECT_EQ("fuenf@example.org", calendar.m_children[4]->Text("UID"));
}

// Every component and property of a file, one line each, for comparing two readings.
std::string Dump(const CICalComponent& component, int nDepth = 0)
{
    // The broken line number is part of the text, so two equal dumps also mean that both readings
    // counted the lines alike. Parameters are not written and therefore not compared.
    std::string text = std::string(nDepth, ' ') + component.GetName() + (component.IsBroken() ? " broken " : " ") +
                       std::to_string(component.GetBrokenLine()) + "\n";
    for (const CICalProperty& property : component.m_properties)
        text += std::string(nDepth + 1, ' ') + property.strName + "=" + property.strValue + "\n";
    for (const auto& pChild : component.m_children)
        text += Dump(*pChild, nDepth + 1);
    return text;
}

// Files of older Macintosh programs end their lines in a CR alone: read as the same file with
// CR LF (and LF), folded lines and broken components included.
TEST(ICalReaderTest, LinesEndingInACarriageReturnAloneAreReadAsLines)
{
    std::string crOnly, lfOnly;
    for (const char* p = kFile; *p != '\0'; ++p) {
        // Drops the CR of each CR LF, which leaves LF as the only line end. That LF is then copied
        // as it is into one text and as a CR into the other, so all three texts have the same
        // number of lines.
        if (*p == '\r' && p[1] == '\n')
            continue;
        crOnly += *p == '\n' ? '\r' : *p;
        lfOnly += *p;
    }
    CICalComponent mixed, cr, lf;
    ASSERT_TRUE(CICalReader::Parse(kFile, mixed));
    ASSERT_TRUE(CICalReader::Parse(crOnly, cr));
    ASSERT_TRUE(CICalReader::Parse(lfOnly, lf));
    EXPECT_EQ(Dump(mixed), Dump(cr));
    EXPECT_EQ(Dump(mixed), Dump(lf));
    ASSERT_EQ(1u, cr.m_children.size());
    EXPECT_EQ(5u, cr.m_children[0]->m_children.size());
}

TEST(ICalReaderTest, OnlyAFileBeginningWithACalendarIsOne)
{
    // A calendar must be the outermost component: an event on its own or a vCard is refused
    // although both are well-formed. The strings are passed as C strings, so the PNG text ends at
    // its first zero byte.
    const char* const kNotCalendars[] = {"", "Hallo Welt\r\n", "BEGIN:VCARD\r\nEND:VCARD\r\n",
                                         "\x89PNG\r\n\x1a\n\0\0", "BEGIN:VEVENT\r\nEND:VEVENT\r\n"};
    for (const char* pszText : kNotCalendars) {
        CICalComponent root;
        EXPECT_FALSE(CICalReader::Parse(pszText, root)) << pszText;
    }
    CICalComponent root;
    // The last line has no line end and must still close the calendar.
    EXPECT_TRUE(CICalReader::Parse("BEGIN:VCALENDAR\nEND:VCALENDAR", root));
}

// ---- rules ---------------------------------------------------------------------------------------

std::vector<long> RuleDays(const CICalMapping::SeriesRule& series, long nLimit)
{
    // Works out the final days of an exported series: the rule's occurrences as days, less the
    // excluded days, plus the additional ones. The order matters, since a day that is both
    // excluded and added stays. The set sorts the days and holds each one once.
    std::vector<long long> occurrences;
    // A rule without UNTIL gets the largest value as its end; nLimit, the last day to expand to,
    // then stops a rule that has no end.
    long long nUntil = series.rule.m_bUntil ? series.rule.m_until.GetLinear() : LLONG_MAX;
    series.rule.Expand((long long)series.nFirst * 86400, true, nUntil, (long long)nLimit * 86400, 100000, occurrences);
    std::set<long> days;
    for (long long t : occurrences)
        days.insert((long)(t / 86400));
    for (long nDay : series.exdates)
        days.erase(nDay);
    for (long nDay : series.rdates)
        days.insert(nDay);
    return std::vector<long>(days.begin(), days.end());
}

std::vector<long> OxDays(const CDataSerienTermin& pattern)
{
    // The days are sorted to match the order RuleDays returns. Duplicates are deliberately not
    // removed: a day the program gave twice makes the comparison fail.
    std::vector<DWORD> days;
    long nFirst = 0;
    ExpandRecurrence(pattern, days, nFirst);
    std::vector<long> result(days.begin(), days.end());
    std::sort(result.begin(), result.end());
    return result;
}

std::string Describe(const CDataSerienTermin& p)
{
    char sz[256];
    // The temporary strings behind the c_str() calls live until snprintf has returned. The seven
    // weekday flags are printed as one run of digits in array order.
    snprintf(sz, sizeof sz, "type %ld start %s end %s noend %d default %d daily %d workdays %d weekly %d days %d%d%d%d%d%d%d "
             "byday %d monthly %d dom %d instance %d weekday %d bydate %d month %d",
             (long)p.m_nType, CICalDateTime::FormatDay(p.m_nPatternStart).c_str(),
             CICalDateTime::FormatDay(p.m_nPatternEnd).c_str(), p.m_bNoEnd, p.m_bDefaultEnd, (short)p.m_nDailyInterval,
             p.m_bEveryWorkday, (short)p.m_nWeeklyInterval, p.m_bWeekdays[0], p.m_bWeekdays[1], p.m_bWeekdays[2],
             p.m_bWeekdays[3], p.m_bWeekdays[4], p.m_bWeekdays[5], p.m_bWeekdays[6], p.m_bMonthlyByDay,
             (short)p.m_nMonthlyInterval, (short)p.m_nDayOfMonth, (short)p.m_nInstance, (short)p.m_nWeekday,
             p.m_bYearlyByDate, (short)p.m_nMonth);
    return sz;
}

// Every kind the recurrence dialog makes, with each end rule, from starts over several years and
// month ends, intervals 0 to 3 and every day of month: the rule the export writes gives exactly the
// program's days.
TEST(ICalRuleTest, TheExportedRuleGivesExactlyTheProgramsDaysForEveryKindOfSeries)
{
    // A fixed seed gives the same patterns on every run, so a failing one can be reproduced.
    // Adding, removing or moving a call of random() changes all the patterns after it.
    std::mt19937 random(5545);
    const long nLast = Day(2099, 12, 31);
    int nChecked = 0;
    // An ASSERT in a lambda leaves only the lambda, which is why the loop asks HasFatalFailure
    // after each call.
    auto check = [&](const CDataSerienTermin& p) {
        const std::vector<long> expected = OxDays(p);
        CICalMapping::SeriesRule series;
        const bool bRule = CICalMapping::RuleOfPattern(p, series);
        // A rule must exist exactly when the program finds at least one day. Patterns without days
        // have nothing more to compare and do not count as checked.
        ASSERT_EQ(!expected.empty(), bRule) << Describe(p);
        if (!bRule)
            return;
        ASSERT_EQ(expected, RuleDays(series, nLast)) << Describe(p) << "\nrule " << series.rule.Format();
        ++nChecked;
    };
    const long nBase = Day(2023, 12, 20);
    for (int nCase = 0; nCase < 1600; ++nCase) {
        CDataSerienTermin p;
        // The type runs through 0 to 3, so each kind gets 400 of the 1600 patterns.
        p.m_nType = nCase % 4;
        // Starts lie between 20 December 2023 and 1599 days later, 6 May 2028. The range holds two
        // leap days, those of 2024 and 2028.
        p.m_nPatternStart = nBase + (long)(random() % 1600);
        // 0 sets the flag for no end and 1 the one for the default end. 2 and 3 set neither, so in
        // about half of the patterns the end date itself counts.
        const int nEndRule = (int)(random() % 4);
        p.m_bNoEnd = nEndRule == 0;
        p.m_bDefaultEnd = nEndRule == 1;
        // An end before the start (the first candidates only), within days, within years.
        const long nSpans[] = {-3, 2, 5, 40, 400, 1500};
        p.m_nPatternEnd = p.m_nPatternStart + nSpans[random() % 6];
        // About one interval in eight is 0, the others are 1 to 3. The 0 is wanted: the export has
        // to treat it as the program's expansion does.
        const int nInterval = (int)(random() % 8 == 0 ? 0 : 1 + random() % 3);
        switch (p.m_nType) {
        case CDataSerienTermin::daily:
            p.m_bEveryWorkday = random() % 3 == 0;
            p.m_nDailyInterval = (WORD)nInterval;
            break;
        case CDataSerienTermin::weekly:
            p.m_nWeeklyInterval = (WORD)nInterval;
            // Each weekday is set with a chance of one in three, so about 6 % of the weekly
            // patterns name no day at all.
            for (BOOL& b : p.m_bWeekdays)
                b = random() % 3 == 0;
            break;
        case CDataSerienTermin::monthly:
            // The fields of both monthly forms are filled whatever the flag says. The rule
            // therefore has to follow the flag and must not let the values of the other form slip
            // in.
            p.m_bMonthlyByDay = random() % 2 == 0;
            p.m_nMonthlyInterval = (WORD)nInterval;
            p.m_nDayOfMonth = (WORD)(1 + random() % 31);
            p.m_nInstance = (WORD)(1 + random() % 5);
            p.m_nWeekday = (WORD)(1 + random() % 7);
            break;
        default:
            p.m_bYearlyByDate = random() % 2 == 0;
            p.m_nMonth = (WORD)(1 + random() % 12);
            p.m_nDayOfMonth = (WORD)(1 + random() % 31);
            p.m_nInstance = (WORD)(1 + random() % 5);
            p.m_nWeekday = (WORD)(1 + random() % 7);
            // Leap days and month ends as the start.
            if (random() % 4 == 0) {
                // 28 February of 2024 to 2027, moved by -1 to +1 days: 27 February up to 29
                // February in 2024, or up to 1 March in the other years. The days of month 28 to
                // 31 in February ask for dates that some years, or all of them, do not have. The
                // pattern's end stays the one worked out from the earlier start.
                const long nFeb = Day(2024 + (int)(random() % 4), 2, 28);
                p.m_nPatternStart = nFeb + (long)(random() % 3) - 1;
                p.m_nMonth = 2;
                p.m_nDayOfMonth = (WORD)(28 + random() % 4);
            }
            break;
        }
        check(p);
        if (HasFatalFailure())
            return;
    }
    // Guards the test itself: if most patterns came out without days, the comparisons above would
    // pass while checking next to nothing.
    EXPECT_GT(nChecked, 1200);
}

TEST(ICalRuleTest, RulesOfTheStandardsExamplesExpandAsItLists)
{
    struct Case {
        const char* rule;
        const char* start;
        const char* expected; // the first occurrences, yyyymmdd
    };
    // The starts matter as much as the rules, since they set the first period. With BYSETPOS=-2
    // over Monday to Friday, the last workday but one of September 1997 is the 29th, the 30th
    // being a Tuesday. BYMONTHDAY=28,29,30,31 with BYSETPOS=-1 means the last day of each month,
    // 29 February in 2024. With INTERVAL=10 and UNTIL=19970930 the next day would be 2 October, so
    // three remain.
    const Case cases[] = {
        {"FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=MO,WE,FR;COUNT=7", "19970901",
         "19970901,19970903,19970905,19970915,19970917,19970919,19970929"},
        {"FREQ=MONTHLY;BYDAY=-1FR;COUNT=4", "19970905", "19970926,19971031,19971128,19971226"},
        {"FREQ=YEARLY;BYMONTH=3;BYDAY=TH;COUNT=6", "19970313", "19970313,19970320,19970327,19980305,19980312,19980319"},
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-2;COUNT=3", "19970929", "19970929,19971030,19971127"},
        {"FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1;COUNT=5", "20240131", "20240131,20240229,20240331,20240430,20240531"},
        {"FREQ=DAILY;INTERVAL=10;UNTIL=19970930", "19970902", "19970902,19970912,19970922"},
        {"FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO;COUNT=3", "19970512", "19970512,19980511,19990517"},
        {"FREQ=YEARLY;INTERVAL=3;BYYEARDAY=1,100,200;COUNT=4", "19970101", "19970101,19970410,19970719,20000101"},
        {"FREQ=MONTHLY;BYMONTHDAY=-3;COUNT=3", "19970928", "19970928,19971029,19971128"},
    };
    for (const Case& c : cases) {
        CICalRule rule;
        ASSERT_TRUE(rule.Parse(c.rule)) << c.rule;
        CICalDateTime start;
        ASSERT_TRUE(start.Parse(c.start));
        long long nUntil = rule.m_bUntil ? rule.m_until.GetLinear() : LLONG_MAX;
        std::vector<long long> occurrences;
        // Rules with COUNT or UNTIL end by themselves; the day in 2099 is only the outer limit of
        // the expansion.
        rule.Expand(start.GetLinear(), true, nUntil, (long long)Day(2099, 12, 31) * 86400, 1000, occurrences);
        std::string text;
        for (long long t : occurrences)
            text += (text.empty() ? "" : ",") + CICalDateTime::FormatDay((long)(t / 86400));
        EXPECT_EQ(c.expected, text) << c.rule;
        // Written again, the rule reads as the same rule.
        CICalRule again;
        ASSERT_TRUE(again.Parse(rule.Format())) << rule.Format();
        EXPECT_EQ(rule.Format(), again.Format());
    }
    // Each of these must be refused, not repaired: an empty rule, an unknown frequency, an
    // interval of 0, an unknown weekday, COUNT together with UNTIL, a day of month that no month
    // has, and a rule without FREQ.
    const char* const kBroken[] = {"", "FREQ=FORTNIGHTLY", "FREQ=DAILY;INTERVAL=0", "FREQ=WEEKLY;BYDAY=XX",
                                   "FREQ=DAILY;COUNT=2;UNTIL=20240101", "FREQ=MONTHLY;BYMONTHDAY=32", "INTERVAL=2"};
    for (const char* pszRule : kBroken) {
        CICalRule rule;
        EXPECT_FALSE(rule.Parse(pszRule)) << pszRule;
    }
}

// ---- time zones ------------------------------------------------------------------------------------

TIME_ZONE_INFORMATION WesternEurope()
{
    // Zero for the remaining fields carries meaning: wYear 0 makes the two dates a rule that
    // repeats yearly instead of a fixed date.
    TIME_ZONE_INFORMATION tzi = {};
    // Windows defines UTC as local time plus bias, in minutes, so -60 is one hour east of UTC.
    // DaylightBias is added to it in summer, which makes -120, two hours east.
    tzi.Bias = -60;
    tzi.DaylightBias = -60;
    tzi.StandardDate.wMonth = 10; // last Sunday of October, 03:00
    tzi.StandardDate.wDayOfWeek = 0;
    // In a yearly rule wDay is the week within the month, and 5 means the last one even if the
    // month has only four such weekdays.
    tzi.StandardDate.wDay = 5;
    // Each change is given in the wall time in force before it: 03:00 summer time here, 02:00
    // standard time for the change in March.
    tzi.StandardDate.wHour = 3;
    tzi.DaylightDate.wMonth = 3; // last Sunday of March, 02:00
    tzi.DaylightDate.wDayOfWeek = 0;
    tzi.DaylightDate.wDay = 5;
    tzi.DaylightDate.wHour = 2;
    return tzi;
}

long long At(int y, int mo, int d, int h, int mi) { return (long long)Day(y, mo, d) * 86400 + h * 3600 + mi * 60; }

TEST(ICalTimeZoneTest, WindowsRulesConvertAndSurviveTheirVtimezone)
{
    const CICalTimeZone zone = CICalTimeZone::FromWindowsRules("W. Europe Standard Time", WesternEurope());
    struct Case {
        long long local, utc;
    };
    // Each pair is checked in both directions, so the cases stay clear of wall times that are
    // skipped or occur twice; those could not come back as the same time. 01:59 and 03:00 on 31
    // March 2024 are neighbouring minutes, 00:59 and 01:00 UTC. 01:30 on 27 October is still
    // summer time and so falls on the day before in UTC.
    const Case cases[] = {
        {At(2024, 1, 15, 9, 0), At(2024, 1, 15, 8, 0)},
        {At(2024, 3, 31, 1, 59), At(2024, 3, 31, 0, 59)},
        {At(2024, 3, 31, 3, 0), At(2024, 3, 31, 1, 0)},
        {At(2024, 7, 1, 12, 0), At(2024, 7, 1, 10, 0)},
        {At(2024, 10, 27, 1, 30), At(2024, 10, 26, 23, 30)},
        {At(2024, 10, 27, 3, 30), At(2024, 10, 27, 2, 30)},
        {At(2031, 3, 30, 12, 0), At(2031, 3, 30, 10, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.utc, zone.ToUtc(c.local)) << CICalDateTime::FromLinear(c.local, false).Format();
        EXPECT_EQ(c.local, zone.FromUtc(c.utc)) << CICalDateTime::FromLinear(c.utc, true).Format();
    }

    CICalWriter writer;
    // The zone needs a calendar around it, because the reader accepts only text that begins with
    // VCALENDAR.
    writer.Begin("VCALENDAR");
    zone.Write(writer);
    writer.End("VCALENDAR");
    CICalComponent root;
    ASSERT_TRUE(CICalReader::Parse(writer.GetData(), root));
    ASSERT_EQ(1u, root.m_children[0]->m_children.size());
    CICalTimeZone read;
    ASSERT_TRUE(read.FromComponent(*root.m_children[0]->m_children[0]));
    EXPECT_EQ("W. Europe Standard Time", read.GetId());
    EXPECT_TRUE(read.SameRulesAs(zone));
    // Shows the translation of the Windows week number: wDay 5 is written as -1SU, the last
    // Sunday, and not as a fifth one.
    EXPECT_NE(std::string::npos, writer.GetData().find("RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"));

    // A zone with other rules is not the same; a zone without daylight time has one observance.
    TIME_ZONE_INFORMATION eastern = {};
    eastern.Bias = 300;
    eastern.DaylightBias = -60;
    // SYSTEMTIME has the weekday before the day: year 0, month 11, weekday 0, day 1, hour 2 is the
    // first Sunday of November at 02:00. The next line is the second Sunday of March.
    eastern.StandardDate = {0, 11, 0, 1, 2, 0, 0, 0};
    eastern.DaylightDate = {0, 3, 0, 2, 2, 0, 0, 0};
    EXPECT_FALSE(CICalTimeZone::FromWindowsRules("Eastern Standard Time", eastern).SameRulesAs(zone));
    TIME_ZONE_INFORMATION tokyo = {};
    // Both change dates stay zero, and a month of 0 means that the zone has no daylight time.
    // 12:00 in July is therefore just nine hours less in UTC, 03:00.
    tokyo.Bias = -540;
    const CICalTimeZone fixed = CICalTimeZone::FromWindowsRules("Tokyo Standard Time", tokyo);
    EXPECT_EQ(At(2024, 7, 1, 3, 0), fixed.ToUtc(At(2024, 7, 1, 12, 0)));
}

// ---- times before 1900 ------------------------------------------------------------------------------

TEST(ICalDateTimeTest, DaysOfTimesBefore1900AreTheirOwn)
{
    // Days must be rounded down, not towards zero. -1 is the last second of day -1, so day -1 and
    // second 86399; plain division in C++ would give day 0 and second -1. In the same way -86401
    // is second 86399 of day -2, while -86400 is exactly the start of day -1.
    const struct {
        long long nLinear;
        long nDay;
        int nSecond;
    } kCases[] = {
        {0, 0, 0},          {86399, 0, 86399}, {86400, 1, 0},          {-1, -1, 86399},
        {-86400, -1, 0},    {-86401, -2, 86399}, {-43200, -1, 43200},
        {(long long)Day(1601, 3, 25) * 86400 + 7200, Day(1601, 3, 25), 7200},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(c.nDay, CICalDateTime::DayOfLinear(c.nLinear)) << c.nLinear;
        EXPECT_EQ(c.nSecond, CICalDateTime::SecondOfDay(c.nLinear)) << c.nLinear;
        const CICalDateTime value = CICalDateTime::FromLinear(c.nLinear, false);
        EXPECT_EQ(c.nLinear, value.GetLinear()) << value.Format();
    }
    EXPECT_EQ("16010325T020000", CICalDateTime::FromLinear((long long)Day(1601, 3, 25) * 86400 + 7200, false).Format());
}

// The yearly onsets of the three rules most files carry, from a first onset in 1601 (the desktop
// programs' VTIMEZONEs), 1900 and 1970: every onset from 1970 on is the same, on the right day.
struct ZoneRule {
    const char* name;
    int month;
    int nth; // -1 the last
    // Wall time in force before the change, so the autumn hours are summer time.
    int hour;
};
// Pairs of spring and autumn for each city. Later tests pick the rules by index (0 and 1 Berlin, 2
// and 3 London, 4 and 5 New York), so the order must stay.
const ZoneRule kZoneRules[] = {
    {"Berlin, March", 3, -1, 2}, {"Berlin, October", 10, -1, 3}, {"London, March", 3, -1, 1},
    {"London, October", 10, -1, 2}, {"New York, March", 3, 2, 2}, {"New York, November", 11, 1, 2},
};

// The nth (or last) Sunday of the month.
long SundayOf(int nYear, int nMonth, int nNth)
{
    if (nNth < 0) {
        const long nLast = Day(nYear, nMonth, CICalDateTime::DaysInMonth(nYear, nMonth));
        // WeekdayOf counts from Monday as 0 to Sunday as 6, so (weekday + 1) % 7 is the number of
        // days since the last Sunday, 0 on a Sunday itself. 31 March 2025 is a Monday: one day
        // back gives the 30th.
        return nLast - (CICalDateTime::WeekdayOf(nLast) + 1) % 7;
    }
    const long nFirst = Day(nYear, nMonth, 1);
    // Goes forward to the first Sunday and then by whole weeks. 1 March 2025 is a Saturday,
    // weekday 5: (6 - 5 + 7) % 7 is 1, so the first Sunday is the 2nd and the second one the 9th.
    return nFirst + (6 - CICalDateTime::WeekdayOf(nFirst) + 7) % 7 + 7 * (nNth - 1);
}

TEST(ICalRuleTest, OnsetsFromAFirstOnsetBefore1900FallOnTheirDays)
{
    for (const ZoneRule& z : kZoneRules) {
        CICalRule rule;
        ASSERT_TRUE(rule.Parse(std::string("FREQ=YEARLY;BYMONTH=") + std::to_string(z.month) + ";BYDAY=" +
                               std::to_string(z.nth) + "SU"));
        for (int nFrom : {1601, 1900, 1970}) {
            SCOPED_TRACE(std::string(z.name) + " from " + std::to_string(nFrom));
            const long long nStart = (long long)SundayOf(nFrom, z.month, z.nth) * 86400 + z.hour * 3600;
            std::vector<long long> onsets;
            rule.Expand(nStart, false, LLONG_MAX, (long long)Day(2100, 12, 31) * 86400, 100000, onsets);
            // One onset for each year, both ends included: from 1601 to 2100 that is 500. It has
            // to be an ASSERT, because the loop below uses the year's distance from nFrom as the
            // index.
            ASSERT_EQ((size_t)(2100 - nFrom + 1), onsets.size());
            // The years around 1900 are where a wrong rounding of negative days would show. Those
            // before the first onset are skipped, such as 1899 for a rule that begins in 1970.
            for (int nYear : {nFrom, 1899, 1900, 1970, 2024, 2025, 2026, 2100}) {
                if (nYear < nFrom)
                    continue;
                const long long nExpected = (long long)SundayOf(nYear, z.month, z.nth) * 86400 + z.hour * 3600;
                // Compared as formatted text so that a failure shows two dates instead of two
                // numbers of seconds.
                EXPECT_EQ(CICalDateTime::FromLinear(nExpected, false).Format(),
                          CICalDateTime::FromLinear(onsets[nYear - nFrom], false).Format());
            }
        }
    }
}

// A VTIMEZONE of Berlin's, London's or New York's rules with its observances from a year.
std::string Vtimezone(const std::string& strId, int nFrom, int nStandard, int nDaylight, const ZoneRule& spring,
                      const ZoneRule& autumn)
{
    // Writes minutes east of UTC as an iCalendar offset. The sign is chosen first and hours and
    // minutes come from the absolute value: -300 becomes -0500, 60 becomes +0100.
    auto offset = [](int nMinutes) {
        char sz[8];
        snprintf(sz, sizeof sz, "%c%02d%02d", nMinutes < 0 ? '-' : '+', abs(nMinutes) / 60, abs(nMinutes) % 60);
        return std::string(sz);
    };
    // DTSTART is the observance's first onset, in the wall time before the change, and it must
    // itself fit the RRULE. The offset before the change goes into TZOFFSETFROM, the new one into
    // TZOFFSETTO.
    auto observance = [&](const char* pszKind, const ZoneRule& z, int nFromOffset, int nToOffset) {
        return std::string("BEGIN:") + pszKind + "\r\nDTSTART:" +
               CICalDateTime((long)SundayOf(nFrom, z.month, z.nth), z.hour * 3600, false).Format() +
               "\r\nRRULE:FREQ=YEARLY;BYDAY=" + std::to_string(z.nth) + "SU;BYMONTH=" + std::to_string(z.month) +
               "\r\nTZOFFSETFROM:" + offset(nFromOffset) + "\r\nTZOFFSETTO:" + offset(nToOffset) + "\r\nEND:" + pszKind +
               "\r\n";
    };
    // Standard time begins in autumn, coming from the daylight offset, and daylight time in
    // spring, coming from the standard one. Swapping a pair of offsets would turn the zone's
    // summer and winter round.
    return "BEGIN:VTIMEZONE\r\nTZID:" + strId + "\r\n" + observance("STANDARD", autumn, nDaylight, nStandard) +
           observance("DAYLIGHT", spring, nStandard, nDaylight) + "END:VTIMEZONE\r\n";
}

CICalTimeZone ZoneOf(const std::string& strText)
{
    CICalComponent root;
    EXPECT_TRUE(CICalReader::Parse("BEGIN:VCALENDAR\r\n" + strText + "END:VCALENDAR\r\n", root));
    CICalTimeZone zone;
    // at() throws if the text gave no calendar or no component; the EXPECT above only notes the
    // failure and goes on.
    EXPECT_TRUE(zone.FromComponent(*root.m_children.at(0)->m_children.at(0)));
    return zone;
}

// The same zone from observances of 1601, 1900 and 1970 converts every wall time of the 24 hours
// before each change of 2025 alike, and as the change falls: at the hour before it the old offset.
TEST(ICalTimeZoneTest, ObservancesFromAnyYearConvertTheHoursBeforeEachChangeAlike)
{
    const struct {
        const char* name;
        int standard, daylight; // minutes east of UTC
        // References into kZoneRules. The loop below compares their addresses to tell spring from
        // autumn, so the two must not be copies.
        const ZoneRule &spring, &autumn;
    } kZones[] = {
        {"Berlin", 60, 120, kZoneRules[0], kZoneRules[1]},
        {"London", 0, 60, kZoneRules[2], kZoneRules[3]},
        {"New York", -300, -240, kZoneRules[4], kZoneRules[5]},
    };
    for (const auto& z : kZones) {
        const CICalTimeZone from1970 = ZoneOf(Vtimezone(z.name, 1970, z.standard, z.daylight, z.spring, z.autumn));
        for (int nFrom : {1601, 1900}) {
            const CICalTimeZone zone = ZoneOf(Vtimezone(z.name, nFrom, z.standard, z.daylight, z.spring, z.autumn));
            EXPECT_TRUE(zone.SameRulesAs(from1970)) << z.name << " " << nFrom;
            for (const ZoneRule* pChange : {&z.spring, &z.autumn}) {
                // The change as wall time before it happens, in linear seconds; the hours counted
                // back from it are wall times as well.
                const long long nChange = (long long)SundayOf(2025, pChange->month, pChange->nth) * 86400 +
                                          pChange->hour * 3600;
                // The offset in force before the change: standard time ahead of the spring one,
                // daylight time ahead of the autumn one.
                const int nBefore = pChange == &z.spring ? z.standard : z.daylight;
                // Stops one hour before the change, as the wall time of the change itself already
                // belongs to the new offset. For Berlin's change on 26 October 2025 at 03:00 the
                // last hour checked is 02:00, which occurs twice; the first one counts, with 120
                // minutes, so 00:00 UTC.
                for (int nHour = 24; nHour >= 1; --nHour) {
                    const long long nLocal = nChange - nHour * 3600LL;
                    SCOPED_TRACE(std::string(z.name) + " from " + std::to_string(nFrom) + " at " +
                                 CICalDateTime::FromLinear(nLocal, false).Format());
                    EXPECT_EQ(from1970.ToUtc(nLocal), zone.ToUtc(nLocal));
                    EXPECT_EQ(nLocal - nBefore * 60, zone.ToUtc(nLocal));
                }
            }
        }
    }
}

// RFC 5545 3.3.5: a wall time the autumn change gives twice is the first of them; one the spring
// change skips is taken with the offset before the gap.
TEST(ICalTimeZoneTest, AWallTimeGivenTwiceIsTheFirstAndOneSkippedTakesTheOffsetBefore)
{
    const CICalTimeZone zone = CICalTimeZone::FromWindowsRules("W. Europe Standard Time", WesternEurope());
    // 02:30 occurs twice on this night. The first one is still two hours ahead of UTC, which gives
    // 00:30; the second would give 01:30. From 03:00 on only the one hour of standard time
    // applies.
    EXPECT_EQ(At(2025, 10, 26, 0, 30), zone.ToUtc(At(2025, 10, 26, 2, 30)));
    EXPECT_EQ(At(2025, 10, 26, 0, 59), zone.ToUtc(At(2025, 10, 26, 2, 59)));
    EXPECT_EQ(At(2025, 10, 26, 2, 0), zone.ToUtc(At(2025, 10, 26, 3, 0)));
    // 02:30 does not exist on this day. With the one hour of winter it becomes 01:30 UTC, which
    // clocks show as 03:30. It therefore lies later than 03:00, whose UTC time on the next line is
    // 01:00.
    EXPECT_EQ(At(2025, 3, 30, 1, 30), zone.ToUtc(At(2025, 3, 30, 2, 30)));
    EXPECT_EQ(At(2025, 3, 30, 1, 0), zone.ToUtc(At(2025, 3, 30, 3, 0)));
}

TEST(ICalZoneNamesTest, EveryIanaNameHasTheWindowsZoneOfItsRules)
{
    size_t nCount = 0;
    const ical::ZoneName* pNames = ical::ZoneNames(nCount);
    EXPECT_GT(nCount, 550u);
    // Strictly smaller, so the table is sorted without regard to case and also holds no name
    // twice, not even in a different case.
    for (size_t i = 1; i < nCount; ++i)
        EXPECT_LT(_stricmp(pNames[i - 1].pszIana, pNames[i].pszIana), 0) << pNames[i].pszIana;
    // Covers old and new names of one place, which must lead to the same zone, a name in lower
    // case, and names the table does not hold, for which a null pointer is expected.
    const struct {
        const char* iana;
        const char* windows;
    } kCases[] = {
        {"Europe/Oslo", "W. Europe Standard Time"}, {"europe/berlin", "W. Europe Standard Time"},
        {"Asia/Kolkata", "India Standard Time"},    {"Asia/Calcutta", "India Standard Time"},
        {"America/New_York", "Eastern Standard Time"}, {"US/Eastern", "Eastern Standard Time"},
        {"Europe/London", "GMT Standard Time"},     {"Etc/UTC", "UTC"},
        {"Africa/Asmara", "E. Africa Standard Time"}, {"Pacific/Auckland", "New Zealand Standard Time"},
        {"Mars/Olympus_Mons", nullptr},             {"", nullptr},
    };
    for (const auto& c : kCases) {
        const char* pszFound = ical::WindowsZoneOfIana(c.iana);
        // EXPECT_STREQ takes two null pointers as equal and a null pointer and an empty string as
        // different, so an unknown name must really give null.
        EXPECT_STREQ(c.windows, pszFound) << c.iana;
    }
}

// ---- a component into entries ----------------------------------------------------------------------

struct ReadResult {
    // Stays false when the text holds no event or to-do. The adjustments say what was changed in
    // an entry that was taken; the lines come from the report, for instance the reason why nothing
    // was taken.
    bool bRead = false;
    std::vector<CICalMapping::ImportedEntry> entries;
    std::vector<std::string> adjustments;
    std::vector<std::string> lines;
};

// The first VEVENT or VTODO of the text (with the VTIMEZONEs before it and the components that
// override its occurrences) read on a machine of Berlin's rules at the wall time nNow.
ReadResult ReadFirst(const std::string& strBody, long long nNow)
{
    ReadResult result;
    CICalComponent root;
    EXPECT_TRUE(CICalReader::Parse("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + strBody + "END:VCALENDAR\r\n", root));
    CICalMapping::ImportContext context;
    // A fixed zone in place of that of the computer the test runs on, so the expected local times
    // hold everywhere.
    context.machine = CICalTimeZone::FromWindowsRules("W. Europe Standard Time", WesternEurope());
    // Derived from nNow so that the import day and the import time cannot contradict each other.
    context.nToday = CICalDateTime::DayOfLinear(nNow);
    context.nNow = nNow;
    context.strUser = "ANNA";
    const CICalComponent* pFirst = nullptr;
    std::vector<const CICalComponent*> overrides; // (the components of a RECURRENCE-ID)
    // Goes through the whole calendar before anything is read, so all the zones and overrides are
    // known to ReadComponent wherever they stand. RECURRENCE-ID is tested before pFirst, so a
    // moved occurrence is never taken for the main component even if it comes first. The pointers
    // belong to root, which lives until the function returns.
    for (const auto& pChild : root.m_children.at(0)->m_children) {
        CICalTimeZone zone;
        if (pChild->GetName() == "VTIMEZONE" && zone.FromComponent(*pChild))
            context.zones[zone.GetId()] = zone;
        else if (pChild->Find("RECURRENCE-ID") != NULL)
            overrides.push_back(pChild.get());
        else if (pFirst == nullptr && (pChild->GetName() == "VEVENT" || pChild->GetName() == "VTODO"))
            pFirst = pChild.get();
    }
    EXPECT_NE(nullptr, pFirst);
    if (pFirst == nullptr)
        return result;
    CICalReport report;
    CStringArray adjustments;
    result.bRead = CICalMapping::ReadComponent(*pFirst, overrides, context, result.entries, report, adjustments);
    for (int i = 0; i < adjustments.GetSize(); ++i)
        result.adjustments.push_back((LPCTSTR)adjustments[i]);
    for (int i = 0; i < report.GetLines().GetSize(); ++i)
        result.lines.push_back((LPCTSTR)report.GetLines()[i]);
    return result;
}

std::string Event(const std::string& strLines)
{
    // strLines goes in unchanged, so each of its lines must bring its own CR LF; otherwise the
    // last one would run into END:VEVENT.
    return "BEGIN:VEVENT\r\nUID:u@example.org\r\nSUMMARY:Termin\r\n" + strLines + "END:VEVENT\r\n";
}

// A reminder five minutes before the start, or before the due time of a to-do. The tests on past
// reminders work out their limits from these five minutes.
const char kAlarm5[] = "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n";

// "dd.mm.yyyy hh:mm-hh:mm status" of each entry (a series: "series <type> from <day>").
std::vector<std::string> Shown(const ReadResult& result)
{
    std::vector<std::string> shown;
    for (const auto& entry : result.entries) {
        const CDataSerienTermin& p = entry.record.m_pattern;
        int y, m, d;
        CICalDateTime::CivilOf(p.m_nPatternStart, y, m, d);
        char sz[96];
        // Times are minutes since midnight, so 570 is shown as 09:30. An empty status appears as
        // "-", and " past" is added for an entry whose reminder was already over. The type and the
        // end of a series are not shown; tests that need them look at the pattern.
        snprintf(sz, sizeof sz, "%s%02d.%02d.%04d %02d:%02d-%02d:%02d %s%s", entry.record.m_bSeries ? "series from " : "",
                 d, m, y, p.m_nStartTime / 60, p.m_nStartTime % 60, p.m_nEndTime / 60, p.m_nEndTime % 60,
                 entry.record.m_strStatus.IsEmpty() ? "-" : (LPCTSTR)entry.record.m_strStatus,
                 entry.bPastReminder ? " past" : "");
        shown.push_back(sz);
    }
    return shown;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& strText)
{
    // Looks for a part of a line, so the note is found among others and whatever text surrounds
    // it.
    for (const std::string& line : lines)
        if (line.find(strText) != std::string::npos)
            return true;
    return false;
}

// A yearly birthday from 1850 stays a series: from its first day OX shows, the days before it
// counted; also at a time of a zone whose observances begin in 1601.
TEST(ICalMappingTest, ASeriesFrom1850IsASeriesFrom1900AndSaysSo)
{
    const long long nNow = At(2026, 12, 15, 10, 0);
    const ReadResult allDay = ReadFirst(Event("DTSTART;VALUE=DATE:18500412\r\nRRULE:FREQ=YEARLY\r\n"), nNow);
    ASSERT_TRUE(allDay.bRead);
    EXPECT_EQ(std::vector<std::string>{"series from 12.04.1900 00:00-23:59 -"}, Shown(allDay));
    ASSERT_EQ(1u, allDay.entries.size());
    const CDataSerienTermin& p = allDay.entries[0].record.m_pattern;
    EXPECT_EQ(CDataSerienTermin::yearly, p.m_nType);
    EXPECT_TRUE(p.m_bYearlyByDate && p.m_nMonth == 4 && p.m_nDayOfMonth == 12 && p.m_bNoEnd);
    // The days left out are the birthdays of 1850 to 1899, 50 in all. The expected texts are in
    // code page 1252, where one byte is the umlaut, and the literals are split after it because
    // letters such as b or e would count as further hex digits.
    EXPECT_EQ(std::vector<std::string>{"Die Serie beginnt am 12.04.1850; velmar chronivo zeigt Tage erst ab 1900 und hat sie ab dem "
                                       "12.04.1900 \xFC" "bernommen. Die 50 Termine davor fehlen."},
              allDay.adjustments);

    // With observances from 1601, the start in 1850 lies within the zone's rules. Noon must stay
    // noon after the move to 1900.
    const std::string strZone = Vtimezone("W. Europe Standard Time", 1601, 60, 120, kZoneRules[0], kZoneRules[1]);
    const ReadResult timed = ReadFirst(
        strZone + Event("DTSTART;TZID=W. Europe Standard Time:18500412T120000\r\nDURATION:PT1H\r\nRRULE:FREQ=YEARLY\r\n"),
        nNow);
    EXPECT_EQ(std::vector<std::string>{"series from 12.04.1900 12:00-13:00 -"}, Shown(timed));
}

// RFC 5545 3.8.5.3: DTSTART counts as the first occurrence of COUNT even when the rule does not
// give its day.
TEST(ICalMappingTest, DtstartOffTheRuleIsTheFirstOfCount)
{
    const ReadResult result =
        ReadFirst(Event("DTSTART:20270303T100000\r\nDTEND:20270303T110000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=3\r\n"),
                  At(2026, 12, 15, 10, 0));
    // 3 March 2027 is a Wednesday and does not fit BYDAY=MO. It still uses up one of the three, so
    // only two Mondays follow, the 8th and the 15th. These days do not make a regular series,
    // hence three single entries.
    EXPECT_EQ((std::vector<std::string>{"03.03.2027 10:00-11:00 -", "08.03.2027 10:00-11:00 -",
                                        "15.03.2027 10:00-11:00 -"}),
              Shown(result));
}

// A monthly series since 2012 that OX cannot hold (an exception): its singles begin on the day of
// the import; today's, whose reminder lies before the import, is stored acknowledged; the report
// counts the occurrences left out. One OX holds reminds from its next occurrence.
TEST(ICalMappingTest, APastSeriesBringsNoPastReminders)
{
    const long long nNow = At(2026, 12, 15, 10, 0);
    const ReadResult singles = ReadFirst(Event(std::string("DTSTART:20120115T090000\r\nDTEND:20120115T093000\r\n"
                                                           "RRULE:FREQ=MONTHLY\r\nEXDATE:20130115T090000\r\n") +
                                               kAlarm5),
                                         nNow);
    const std::vector<std::string> shown = Shown(singles);
    // One entry a month from 15 December 2026 to 15 November 2028. The window of two years ends on
    // 14 December 2028, one day before the 25th would come.
    ASSERT_EQ(24u, shown.size());
    // The reminder for 09:00 was due at 08:55, before the import at 10:00, so the entry gets the
    // status N. The one in January has its reminder ahead and keeps an empty status.
    EXPECT_EQ("15.12.2026 09:00-09:30 N past", shown.front());
    EXPECT_EQ("15.01.2027 09:00-09:30 -", shown[1]);
    EXPECT_EQ("15.11.2028 09:00-09:30 -", shown.back());
    // From January 2012 to November 2026 the rule gives 179 days; the one excluded in 2013 is not
    // counted, which leaves 178 earlier ones.
    EXPECT_EQ((std::vector<std::string>{
                  "Die Wiederholung kann velmar chronivo nicht als Serie speichern (EXDATE); sie wurde als 24 einzelne Termine "
                  "\xFC" "bernommen.",
                  "\xDC" "bernommen wurden die Termine vom 15.12.2026 bis 14.12.2028, h\xF6" "chstens zwei Jahre und 500 "
                  "Termine ab dem Tag des Imports (oder ab dem ersten Termin, wenn er sp\xE4" "ter liegt); die Wiederholung hat "
                  "kein Ende: 178 fr\xFC" "here Termine und alle sp\xE4" "teren fehlen."}),
              singles.adjustments);

    const ReadResult series =
        ReadFirst(Event(std::string("DTSTART:20120110T090000\r\nDTEND:20120110T093000\r\nRRULE:FREQ=MONTHLY\r\n") + kAlarm5),
                  nNow);
    ASSERT_EQ(1u, series.entries.size());
    const CDataAppointment& record = series.entries[0].record;
    EXPECT_TRUE(record.m_bSeries && record.m_bRemind);
    EXPECT_EQ("", std::string(record.m_strStatus));
    ASSERT_EQ(COleDateTime::valid, record.m_dtNextOccurrence.GetStatus());
    // The 10th of December 2026 has passed by the import on the 15th, so the next occurrence is 10
    // January 2027.
    EXPECT_EQ(Day(2027, 1, 10), CDateValue(record.m_dtNextOccurrence).GetDaySerial());

    // The limit to the minute, with the import at 10:00: a start at 10:04 has its reminder at
    // 09:59, which is past; for 10:05 it falls on 10:00 exactly and still counts as ahead.
    const struct {
        const char* when;
        const char* shown;
    } kSingles[] = {
        {"DTSTART:20261214T090000\r\nDTEND:20261214T100000\r\n", "14.12.2026 09:00-10:00 N past"},
        {"DTSTART:20261215T100400\r\nDTEND:20261215T110000\r\n", "15.12.2026 10:04-11:00 N past"},
        {"DTSTART:20261215T100500\r\nDTEND:20261215T110000\r\n", "15.12.2026 10:05-11:00 -"},
    };
    for (const auto& c : kSingles)
        EXPECT_EQ(std::vector<std::string>{c.shown}, Shown(ReadFirst(Event(std::string(c.when) + kAlarm5), nNow)));
    const ReadResult todo = ReadFirst(std::string("BEGIN:VTODO\r\nUID:t@example.org\r\nSUMMARY:Aufgabe\r\n"
                                                  "DUE:20261215T090000\r\n") + kAlarm5 + "END:VTODO\r\n",
                                      nNow);
    ASSERT_EQ(1u, todo.entries.size());
    EXPECT_TRUE(todo.entries[0].bPastReminder);

    // All of its occurrences before the import: nothing, with the reason.
    const ReadResult past = ReadFirst(
        Event("DTSTART:20120101T090000\r\nRRULE:FREQ=DAILY;COUNT=10\r\nEXDATE:20120103T090000\r\n"), nNow);
    EXPECT_FALSE(past.bRead);
    // Ten days less the excluded one make nine. The reason is found in the report's lines and not
    // in the adjustments, since no entry exists that it could belong to.
    EXPECT_EQ(std::vector<std::string>{"Termin: Die Wiederholung kann velmar chronivo nicht als Serie speichern (EXDATE), und alle "
                                       "ihre 9 Termine liegen vor dem Tag des Imports (15.12.2026); nicht \xFC" "bernommen."},
              past.lines);
}

// What the report says of the occurrences a recurrence taken as singles leaves out: a rule with an
// end counts the earlier and the later ones; of a rule without end the later ones have no count,
// and the note says that they all are left out (and counts the earlier ones, where there are any).
TEST(ICalMappingTest, TheNoteOfARuleWithoutEndCountsNoLaterOccurrences)
{
    const std::string kTaken = "\xDC" "bernommen wurden die Termine vom ";
    const std::string kWindow = ", h\xF6" "chstens zwei Jahre und 500 Termine ab dem Tag des Imports (oder ab dem ersten "
                                "Termin, wenn er sp\xE4" "ter liegt); ";
    // The import is on Tuesday, 15 December 2026. In the first case 1 and 8 December are the 2
    // earlier ones, and the Tuesdays from 19 December 2028 to 25 December 2029 the 54 later ones;
    // the excluded 5 January 2027 is in neither count. In the third case the first occurrence lies
    // after the import, so the window begins there and nothing is earlier.
    const struct {
        const char* what;
        const char* lines;
        std::string note;
    } cases[] = {
        {"with an end", "DTSTART:20261201T090000\r\nRRULE:FREQ=WEEKLY;UNTIL=20291231T235959\r\nEXDATE:20270105T090000\r\n",
         kTaken + "15.12.2026 bis 14.12.2028" + kWindow + "2 fr\xFC" "here und 54 sp\xE4" "tere fehlen."},
        {"without end, begun before", "DTSTART:20261201T090000\r\nRRULE:FREQ=WEEKLY\r\nEXDATE:20270105T090000\r\n",
         kTaken + "15.12.2026 bis 14.12.2028" + kWindow + "die Wiederholung hat kein Ende: 2 fr\xFC" "here Termine und alle "
                  "sp\xE4" "teren fehlen."},
        {"without end, beginning later", "DTSTART:20270104T090000\r\nRRULE:FREQ=WEEKLY\r\nEXDATE:20270111T090000\r\n",
         kTaken + "04.01.2027 bis 03.01.2029" + kWindow + "die Wiederholung hat kein Ende: alle sp\xE4" "teren Termine fehlen."},
    };
    for (const auto& c : cases) {
        const ReadResult result = ReadFirst(Event(c.lines), At(2026, 12, 15, 10, 0));
        // The first note gives the reason for taking singles, the second tells which ones were
        // taken; only the second is compared here.
        ASSERT_EQ(2u, result.adjustments.size()) << c.what;
        EXPECT_EQ(c.note, result.adjustments[1]) << c.what;
    }
}

TEST(ICalMappingTest, ATimedEventOverManyDaysIsADayEachForItsFirst31)
{
    const ReadResult result =
        ReadFirst(Event("DTSTART:20270101T100000\r\nDTEND:20270209T120000\r\n"), At(2026, 12, 15, 10, 0));
    const std::vector<std::string> shown = Shown(result);
    // From 1 January to 9 February are 40 days, of which 31 are taken and 9 are named as missing.
    // Only the first entry keeps the event's start time; the following ones cover their whole day.
    ASSERT_EQ(31u, shown.size());
    EXPECT_EQ("01.01.2027 10:00-23:59 -", shown.front());
    EXPECT_EQ("02.01.2027 00:00-23:59 -", shown[1]);
    EXPECT_EQ("31.01.2027 00:00-23:59 -", shown.back());
    EXPECT_EQ(std::vector<std::string>{"Der Eintrag \xFC" "ber mehrere Tage (01.01.2027 bis 09.02.2027) wurde als 31 "
                                       "Termine \xFC" "bernommen, einer je Tag bis zum 31.01.2027; die \xFC" "brigen 9 Tage "
                                       "fehlen."},
              result.adjustments);
    // Up to 31 days, every day.
    EXPECT_EQ(31u, ReadFirst(Event("DTSTART:20270101T100000\r\nDTEND:20270131T120000\r\n"), At(2026, 12, 15, 10, 0))
                       .entries.size());
}

// An event whose end lies before its start is taken at its start without length, and listed (not
// stored as without an end: the lists would count its length from minute -1); an event that has
// no end has no length either.
TEST(ICalMappingTest, AnEndBeforeTheStartIsTheStartWithoutLengthAndListed)
{
    // Left open on purpose: the cases that use it add the line with the end and then END:VEVENT.
    // Its RECURRENCE-ID names the second occurrence of a weekly event that starts on 21 January.
    const std::string strMoved = "BEGIN:VEVENT\r\nUID:u@example.org\r\nRECURRENCE-ID:20270128T100000\r\n"
                                 "DTSTART:20270128T230000\r\n";
    const struct {
        const char* pszName;
        std::string strBody;
        std::vector<std::string> shown;
        // Whether the note about the end is expected. A missing end and an end equal to the start
        // look the same in the entry but must not be listed.
        bool bListed;
    } cases[] = {
        {"DTEND before DTSTART", Event("DTSTART:20270121T230000\r\nDTEND:20270121T000100\r\n"),
         {"21.01.2027 23:00-23:00 -"}, true},
        {"DTEND on the day before", Event("DTSTART:20270121T100000\r\nDTEND:20270120T110000\r\n"),
         {"21.01.2027 10:00-10:00 -"}, true},
        {"DTEND in another zone before DTSTART",
         Event("DTSTART;TZID=America/New_York:20270121T170000\r\nDTEND:20270121T215900Z\r\n"),
         {"21.01.2027 23:00-23:00 -"}, true},
        {"a negative DURATION", Event("DTSTART:20270121T230000\r\nDURATION:-PT1H\r\n"), {"21.01.2027 23:00-23:00 -"},
         true},
        {"a series", Event("DTSTART:20270121T230000\r\nDTEND:20270121T220000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n"),
         {"series from 21.01.2027 23:00-23:00 -"}, true},
        {"a moved occurrence's DTEND before its DTSTART",
         Event("DTSTART:20270121T100000\r\nDTEND:20270121T110000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n") + strMoved +
             "DTEND:20270128T220000\r\nEND:VEVENT\r\n",
         {"21.01.2027 10:00-11:00 -", "28.01.2027 23:00-23:00 -"}, true},
        {"a moved occurrence's negative DURATION",
         Event("DTSTART:20270121T100000\r\nDTEND:20270121T110000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n") + strMoved +
             "DURATION:-PT30M\r\nEND:VEVENT\r\n",
         {"21.01.2027 10:00-11:00 -", "28.01.2027 23:00-23:00 -"}, true},
        {"all day, DTEND before DTSTART", Event("DTSTART;VALUE=DATE:20270121\r\nDTEND;VALUE=DATE:20270120\r\n"),
         {"21.01.2027 00:00-23:59 -"}, true},
        {"no DTEND", Event("DTSTART:20270121T230000\r\n"), {"21.01.2027 23:00-23:00 -"}, false},
        {"DTEND at DTSTART", Event("DTSTART:20270121T230000\r\nDTEND:20270121T230000\r\n"),
         {"21.01.2027 23:00-23:00 -"}, false},
    };
    for (const auto& c : cases) {
        const ReadResult result = ReadFirst(c.strBody, At(2027, 1, 4, 8, 0));
        EXPECT_EQ(c.shown, Shown(result)) << c.pszName;
        // Searched for, not compared as a whole, because some cases bring further notes, such as
        // the one on a recurrence taken as singles.
        EXPECT_EQ(c.bListed, HasLine(result.adjustments, "Das Ende liegt vor dem Beginn; der Termin wurde nur mit "
                                                         "seinem Beginn \xFC" "bernommen."))
            << c.pszName;
    }
}

TEST(ICalMappingTest, AToDoWithoutDatesIsDueOnTheImportDayAndSaysSo)
{
    const ReadResult result = ReadFirst("BEGIN:VTODO\r\nUID:t@example.org\r\nSUMMARY:Irgendwann\r\nEND:VTODO\r\n",
                                        At(2026, 12, 15, 10, 0));
    ASSERT_EQ(1u, result.entries.size());
    // The flag sets the invented date apart from a real one; the due day is kept in the pattern's
    // end.
    EXPECT_TRUE(result.entries[0].bUndated);
    EXPECT_EQ(Day(2026, 12, 15), result.entries[0].record.m_pattern.m_nPatternEnd);
    EXPECT_EQ(std::vector<std::string>{"Die Aufgabe hat weder Beginn noch F\xE4lligkeit; sie wurde als am Tag des Imports "
                                       "(15.12.2026) f\xE4llig \xFC" "bernommen."},
              result.adjustments);
    // With a date, nothing to say.
    EXPECT_TRUE(ReadFirst("BEGIN:VTODO\r\nUID:t@example.org\r\nDUE;VALUE=DATE:20270101\r\nEND:VTODO\r\n",
                          At(2026, 12, 15, 10, 0))
                    .adjustments.empty());
}

// A weekly series across the spring change at noon of a zone of the machine's rules, whose
// observances begin in 1601: one series at noon.
TEST(ICalMappingTest, AWeeklySeriesAcrossTheChangeStaysOneSeries)
{
    for (int nFrom : {1601, 1900, 1970}) {
        const std::string strZone = Vtimezone("Buero", nFrom, 60, 120, kZoneRules[0], kZoneRules[1]);
        // Both series cross a change: the first has 20 and 27 March before the change on the 28th
        // and two Saturdays after it, the second 23 and 30 October before that on the 31st. Their
        // UTC times move by an hour, so the series holds together only if it is judged by local
        // time. The TZID differs from the machine's zone name, so only the rules can show that the
        // two zones agree.
        for (const char* pszStart : {"20270320T120000", "20271023T120000"}) {
            const ReadResult result = ReadFirst(
                strZone + Event(std::string("DTSTART;TZID=Buero:") + pszStart + "\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"),
                At(2026, 12, 15, 10, 0));
            const std::vector<std::string> shown = Shown(result);
            ASSERT_EQ(1u, shown.size()) << nFrom << " " << pszStart;
            // Picks the day (characters 6 and 7) and the month (4 and 5) out of yyyymmdd. The
            // expression must begin with a std::string, so that each + appends a character instead
            // of adding numbers.
            EXPECT_EQ(std::string("series from ") + pszStart[6] + pszStart[7] + "." + pszStart[4] + pszStart[5] +
                          ".2027 12:00-13:00 -",
                      shown[0]);
            EXPECT_EQ(CDataSerienTermin::weekly, result.entries[0].record.m_pattern.m_nType);
        }
    }
}

} // namespace
