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
#include "CICalReader.h"
#include "CICalRule.h"
#include "CICalTimeZone.h"
#include "CICalWriter.h"
#include "ICalText.h"
#include "Recurrence.h"

namespace {

long Day(int y, int m, int d) { return CICalDateTime::DayOf(y, m, d); }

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
    std::string mixed;
    for (int i = 0; i < 90; ++i)
        mixed += (i % 3 == 0) ? umlaut : std::string(1, (char)('a' + i % 26));
    const Case cases[] = {
        {"short", "Besprechung"},
        {"exactly 75 octets", std::string(75 - 8, 'x')},
        {"76 octets", std::string(76 - 8, 'x')},
        {"140 characters", std::string(140, 'B')},
        {"umlauts at every cut", mixed},
        {"only umlauts", [&] {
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
        const bool bLong = c.value.size() + 8 > 75;
        EXPECT_EQ(bLong, lines.size() > 1);
    }
}

TEST(ICalWriterTest, TextIsEscapedAndReadBackExactly)
{
    struct Case {
        std::string text, escaped;
    };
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
    const Case cases[] = {
        {"M\xC3\xA4rz \xC3\x9F", "M\xE4rz \xDF", 0},
        {"100 \xE2\x82\xAC", "100 ?", 1},            // the euro sign: code page 1252 only
        {"\xE2\x80\x9E" "Zitat\xE2\x80\x9C", "?Zitat?", 2}, // German quotes: not in code page 850
        {"Smiley \xF0\x9F\x98\x80", "Smiley ?", 1},  // outside the BMP: one character
        {"\xCE\xA9", "?", 1},                        // Omega
        {std::string("tab\there") + "\x01", "tab\there?", 1},
    };
    for (const Case& c : cases) {
        int nReplaced = 0;
        EXPECT_EQ(CString(c.ansi), ical::AnsiFromUtf8(c.utf8, &nReplaced)) << c.utf8;
        EXPECT_EQ(c.replaced, nReplaced) << c.utf8;
    }
    // Bytes that are no UTF-8 are taken as code page 1252.
    int nReplaced = 0;
    EXPECT_EQ(CString("Gr\xFC\xDF" "e"), ical::AnsiFromUtf8("Gr\xFC\xDF" "e", &nReplaced));
}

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

TEST(ICalReaderTest, LinesAreUnfoldedNamesTakenInAnyCaseAndBrokenComponentsMarked)
{
    CICalComponent root;
    ASSERT_TRUE(CICalReader::Parse(kFile, root));
    ASSERT_EQ(1u, root.m_children.size());
    const CICalComponent& calendar = *root.m_children[0];
    EXPECT_EQ("VCALENDAR", calendar.GetName());
    ASSERT_EQ(5u, calendar.m_children.size());
    const CICalComponent& first = *calendar.m_children[0];
    EXPECT_FALSE(first.IsBroken());
    EXPECT_EQ("eins@example.org", first.Text("UID"));
    EXPECT_EQ("Lange Zeile mit Fortsetzungund Tab", first.Text("SUMMARY"));
    const CICalProperty* pStart = first.Find("DTSTART");
    ASSERT_NE(nullptr, pStart);
    EXPECT_EQ("Europe/Berlin", pStart->Param("TZID"));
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

TEST(ICalReaderTest, OnlyAFileBeginningWithACalendarIsOne)
{
    const char* const kNotCalendars[] = {"", "Hallo Welt\r\n", "BEGIN:VCARD\r\nEND:VCARD\r\n",
                                         "\x89PNG\r\n\x1a\n\0\0", "BEGIN:VEVENT\r\nEND:VEVENT\r\n"};
    for (const char* pszText : kNotCalendars) {
        CICalComponent root;
        EXPECT_FALSE(CICalReader::Parse(pszText, root)) << pszText;
    }
    CICalComponent root;
    EXPECT_TRUE(CICalReader::Parse("BEGIN:VCALENDAR\nEND:VCALENDAR", root));
}

// ---- rules ---------------------------------------------------------------------------------------

std::vector<long> RuleDays(const CICalMapping::SeriesRule& series, long nLimit)
{
    std::vector<long long> occurrences;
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
    std::mt19937 random(5545);
    const long nLast = Day(2099, 12, 31);
    int nChecked = 0;
    auto check = [&](const CDataSerienTermin& p) {
        const std::vector<long> expected = OxDays(p);
        CICalMapping::SeriesRule series;
        const bool bRule = CICalMapping::RuleOfPattern(p, series);
        ASSERT_EQ(!expected.empty(), bRule) << Describe(p);
        if (!bRule)
            return;
        ASSERT_EQ(expected, RuleDays(series, nLast)) << Describe(p) << "\nrule " << series.rule.Format();
        ++nChecked;
    };
    const long nBase = Day(2023, 12, 20);
    for (int nCase = 0; nCase < 1600; ++nCase) {
        CDataSerienTermin p;
        p.m_nType = nCase % 4;
        p.m_nPatternStart = nBase + (long)(random() % 1600);
        const int nEndRule = (int)(random() % 4);
        p.m_bNoEnd = nEndRule == 0;
        p.m_bDefaultEnd = nEndRule == 1;
        // An end before the start (the first candidates only), within days, within years.
        const long nSpans[] = {-3, 2, 5, 40, 400, 1500};
        p.m_nPatternEnd = p.m_nPatternStart + nSpans[random() % 6];
        const int nInterval = (int)(random() % 8 == 0 ? 0 : 1 + random() % 3);
        switch (p.m_nType) {
        case CDataSerienTermin::daily:
            p.m_bEveryWorkday = random() % 3 == 0;
            p.m_nDailyInterval = (WORD)nInterval;
            break;
        case CDataSerienTermin::weekly:
            p.m_nWeeklyInterval = (WORD)nInterval;
            for (BOOL& b : p.m_bWeekdays)
                b = random() % 3 == 0;
            break;
        case CDataSerienTermin::monthly:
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
    EXPECT_GT(nChecked, 1200);
}

TEST(ICalRuleTest, RulesOfTheStandardsExamplesExpandAsItLists)
{
    struct Case {
        const char* rule;
        const char* start;
        const char* expected; // the first occurrences, yyyymmdd
    };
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
    TIME_ZONE_INFORMATION tzi = {};
    tzi.Bias = -60;
    tzi.DaylightBias = -60;
    tzi.StandardDate.wMonth = 10; // last Sunday of October, 03:00
    tzi.StandardDate.wDayOfWeek = 0;
    tzi.StandardDate.wDay = 5;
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
    EXPECT_NE(std::string::npos, writer.GetData().find("RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"));

    // A zone with other rules is not the same; a zone without daylight time has one observance.
    TIME_ZONE_INFORMATION eastern = {};
    eastern.Bias = 300;
    eastern.DaylightBias = -60;
    eastern.StandardDate = {0, 11, 0, 1, 2, 0, 0, 0};
    eastern.DaylightDate = {0, 3, 0, 2, 2, 0, 0, 0};
    EXPECT_FALSE(CICalTimeZone::FromWindowsRules("Eastern Standard Time", eastern).SameRulesAs(zone));
    TIME_ZONE_INFORMATION tokyo = {};
    tokyo.Bias = -540;
    const CICalTimeZone fixed = CICalTimeZone::FromWindowsRules("Tokyo Standard Time", tokyo);
    EXPECT_EQ(At(2024, 7, 1, 3, 0), fixed.ToUtc(At(2024, 7, 1, 12, 0)));
}

} // namespace
