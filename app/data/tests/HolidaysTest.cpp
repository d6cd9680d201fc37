// The holidays' table where python3-holidays cannot look (HolidaysInteropTest.py compares every
// region's days with it): Easter against a second computation, the regions' codes and names,
// two holidays on one day, years and ranges at their edges, and the setting "HolidayRegion" in a
// registry key of the test's own (stored, damaged, written back).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "CAppSettings.h"
#include "CHolidays.h"
#include "CRegistryKey.h"
#include "CTestDataApp.h"
#include "DaySerials.h"

namespace {

using datatest::Day;
using datatest::DayText;

// Easter Sunday by Gauss's formula with Lichtenberg's secular terms: the day of March (beyond
// 31: of April).
int LichtenbergEasterMarchDay(int nYear)
{
    const int k = nYear / 100;
    const int m = 15 + (3 * k + 3) / 4 - (8 * k + 13) / 25;
    const int s = 2 - (3 * k + 3) / 4;
    const int a = nYear % 19;
    const int d = (19 * a + m) % 30;
    const int r = (d + a / 11) / 29;
    const int og = 21 + d - r;
    const int sz = 7 - (nYear + nYear / 4 + s) % 7;
    const int oe = 7 - (og - sz) % 7;
    return og + oe;
}

std::vector<std::string> Texts(const std::vector<CHolidays::Day>& days)
{
    std::vector<std::string> texts;
    for (const CHolidays::Day& day : days)
        texts.push_back(DayText(day.nSerial) + " " + (LPCTSTR)day.strName);
    return texts;
}

} // namespace

TEST(Holidays, EasterAgreesWithLichtenbergsFormulaFrom1900To2199)
{
    for (int nYear = 1900; nYear <= 2199; ++nYear) {
        int nMonth = 0, nDay = 0;
        CHolidays::GetEaster(nYear, nMonth, nDay);
        const int nMarchDay = LichtenbergEasterMarchDay(nYear);
        EXPECT_EQ(nMarchDay > 31 ? 4 : 3, nMonth) << nYear;
        EXPECT_EQ(nMarchDay > 31 ? nMarchDay - 31 : nMarchDay, nDay) << nYear;
    }
    // the edges of the dates Easter takes: 22 March and 25 April
    int nMonth = 0, nDay = 0;
    CHolidays::GetEaster(2285, nMonth, nDay);
    EXPECT_EQ(3 * 100 + 22, nMonth * 100 + nDay);
    CHolidays::GetEaster(2038, nMonth, nDay);
    EXPECT_EQ(4 * 100 + 25, nMonth * 100 + nDay);
}

TEST(Holidays, RegionsByCodeAndName)
{
    struct Case {
        const char* pszCode;
        int nRegion;
    };
    const Case cases[] = {
        {"", CHolidays::kNone},   {"DE", CHolidays::kNationwide}, {"BY", CHolidays::kBY},   {"by", CHolidays::kBY},
        {" th ", CHolidays::kTH}, {"Sh", CHolidays::kSH},         {"XX", -1},               {"B", -1},
        {"BYX", -1},              {"Bayern", -1},                 {"D E", -1},              {"0", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nRegion, CHolidays::FindRegion(c.pszCode)) << "\"" << c.pszCode << "\"";
    EXPECT_EQ(-1, CHolidays::FindRegion(NULL));

    // every region's code leads back to it; the list's names in the order of "Konfiguration"
    const char* const names[] = {"keine",          "nur bundesweite",     "Baden-Württemberg", "Bayern",
                                 "Berlin",         "Brandenburg",         "Bremen",            "Hamburg",
                                 "Hessen",         "Mecklenburg-Vorpommern", "Niedersachsen",  "Nordrhein-Westfalen",
                                 "Rheinland-Pfalz", "Saarland",           "Sachsen",           "Sachsen-Anhalt",
                                 "Schleswig-Holstein", "Thüringen"};
    static_assert(sizeof names / sizeof names[0] == CHolidays::kRegionCount, "one name per region");
    for (int nRegion = 0; nRegion < CHolidays::kRegionCount; ++nRegion) {
        EXPECT_EQ(nRegion, CHolidays::FindRegion(CHolidays::GetRegionCode(nRegion))) << nRegion;
        EXPECT_STREQ(names[nRegion], CHolidays::GetRegionName(nRegion)) << nRegion;
    }
    for (int nBad : {-1, (int)CHolidays::kRegionCount, 1000}) {
        EXPECT_EQ(nullptr, CHolidays::GetRegionCode(nBad));
        EXPECT_EQ(nullptr, CHolidays::GetRegionName(nBad));
    }
}

// Whole years and parts of them: the nationwide days of 2008, when 1 May was Christi Himmelfahrt
// too; a state's own with its one-off day; Reformationstag 2017, Sachsen's own and the
// nationwide one, named once; the first year of the united Germany from 3 October; none before
// it and none without a region.
TEST(Holidays, YearsOfARegion)
{
    struct Case {
        const char* pszWhat;
        int nRegion;
        const char *pszFirst, *pszLast;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nationwide 2008", CHolidays::kNationwide, "2008-01-01", "2008-12-31",
         {"2008-01-01 Neujahr", "2008-03-21 Karfreitag", "2008-03-24 Ostermontag",
          "2008-05-01 Tag der Arbeit, Christi Himmelfahrt", "2008-05-12 Pfingstmontag",
          "2008-10-03 Tag der Deutschen Einheit", "2008-12-25 1. Weihnachtstag", "2008-12-26 2. Weihnachtstag"}},
        {"Berlin 2025", CHolidays::kBE, "2025-01-01", "2025-12-31",
         {"2025-01-01 Neujahr", "2025-03-08 Internationaler Frauentag", "2025-04-18 Karfreitag",
          "2025-04-21 Ostermontag", "2025-05-01 Tag der Arbeit", "2025-05-08 Tag der Befreiung",
          "2025-05-29 Christi Himmelfahrt", "2025-06-09 Pfingstmontag", "2025-10-03 Tag der Deutschen Einheit",
          "2025-12-25 1. Weihnachtstag", "2025-12-26 2. Weihnachtstag"}},
        {"Sachsen from October 2017", CHolidays::kSN, "2017-10-01", "2017-12-31",
         {"2017-10-03 Tag der Deutschen Einheit", "2017-10-31 Reformationstag", "2017-11-22 Buß- und Bettag",
          "2017-12-25 1. Weihnachtstag", "2017-12-26 2. Weihnachtstag"}},
        {"1990", CHolidays::kNationwide, "1990-01-01", "1990-12-31",
         {"1990-10-03 Tag der Deutschen Einheit", "1990-11-21 Buß- und Bettag", "1990-12-25 1. Weihnachtstag",
          "1990-12-26 2. Weihnachtstag"}},
        {"1989", CHolidays::kBY, "1989-01-01", "1989-12-31", {}},
        {"no region", CHolidays::kNone, "2008-01-01", "2008-12-31", {}},
        {"no region's number", CHolidays::kRegionCount, "2008-01-01", "2008-12-31", {}},
    };
    for (const Case& c : cases) {
        std::vector<CHolidays::Day> days;
        CHolidays::GetRange(c.nRegion, Day(c.pszFirst), Day(c.pszLast), days);
        EXPECT_EQ(c.expected, Texts(days)) << c.pszWhat;
        if (std::string(c.pszFirst).substr(5) == "01-01" && std::string(c.pszLast).substr(5) == "12-31") {
            CHolidays::GetYear(c.nRegion, atoi(c.pszFirst), days);
            EXPECT_EQ(c.expected, Texts(days)) << c.pszWhat << ", the whole year";
        }
    }
}

// Ranges as the views ask for them: a month view over the year's end, single days, a range the
// wrong way round.
TEST(Holidays, RangesAndDays)
{
    std::vector<CHolidays::Day> days;
    CHolidays::GetRange(CHolidays::kBY, Day("2026-11-30"), Day("2027-01-10"), days);
    EXPECT_EQ((std::vector<std::string>{"2026-12-25 1. Weihnachtstag", "2026-12-26 2. Weihnachtstag",
                                        "2027-01-01 Neujahr", "2027-01-06 Heilige Drei Könige"}),
              Texts(days));
    CHolidays::GetRange(CHolidays::kBY, Day("2027-01-10"), Day("2026-11-30"), days);
    EXPECT_TRUE(days.empty());

    struct Case {
        int nRegion;
        const char* pszDay;
        const char* pszName;
    };
    const Case cases[] = {
        {CHolidays::kBY, "2026-06-04", "Fronleichnam"},    {CHolidays::kNationwide, "2026-06-04", ""},
        {CHolidays::kBE, "2026-03-08", "Internationaler Frauentag"}, {CHolidays::kBY, "2026-03-08", ""},
        {CHolidays::kMV, "2022-03-08", ""},                {CHolidays::kMV, "2023-03-08", "Internationaler Frauentag"},
        {CHolidays::kHH, "2017-10-31", "Reformationstag"}, {CHolidays::kHH, "2016-10-31", ""},
        {CHolidays::kBB, "2026-04-05", "Ostersonntag"},    {CHolidays::kNone, "2026-12-25", ""},
        {CHolidays::kNationwide, "2199-12-26", "2. Weihnachtstag"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszName, CHolidays::GetName(c.nRegion, Day(c.pszDay))) << c.nRegion << " " << c.pszDay;
    EXPECT_EQ(Day("2026-05-25"), CHolidays::Serial(2026, 5, 25));
}

// "HolidayRegion": nationwide at the first start, a stored code (in any case) read, a damaged
// value (no region's code, a number) nationwide; the code written back at the end, "" for none.
TEST(Holidays, TheSettingIsReadAndWrittenBack)
{
    struct Case {
        const char* pszWhat;
        const char* pszStored; // NULL: none stored
        DWORD dwStored;        // stored as a number when pszStored is NULL and this is not 0
        int nRegion;
    };
    const Case cases[] = {
        {"first start", NULL, 0, CHolidays::kNationwide}, {"Bayern", "BY", 0, CHolidays::kBY},
        {"lower case", "th", 0, CHolidays::kTH},          {"none", "", 0, CHolidays::kNone},
        {"no region", "Bayern", 0, CHolidays::kNationwide}, {"a number", NULL, 3, CHolidays::kNationwide},
    };
    for (const Case& c : cases) {
        CTestDataApp app;
        if (c.pszStored != NULL)
            ASSERT_TRUE(app.WriteProfileString("Settings", "HolidayRegion", c.pszStored)) << c.pszWhat;
        else if (c.dwStored != 0)
            ASSERT_TRUE(CRegistryKey(HKEY_CURRENT_USER).WriteDword(app.SettingsKey(), "HolidayRegion", c.dwStored));
        EXPECT_EQ(c.nRegion, app.CreateSettings().m_nHolidayRegion) << c.pszWhat;
        app.DestroySettings();
        CString strStored = "(none)";
        EXPECT_TRUE(CRegistryKey(HKEY_CURRENT_USER).ReadString(app.SettingsKey(), "HolidayRegion", strStored));
        EXPECT_STREQ(CHolidays::GetRegionCode(c.nRegion), strStored) << c.pszWhat;
    }

    // a choice is kept for the next start
    CTestDataApp app;
    app.CreateSettings().m_nHolidayRegion = CHolidays::kSN;
    app.DestroySettings();
    EXPECT_EQ(CHolidays::kSN, app.CreateSettings().m_nHolidayRegion);
    app.GetSettings()->m_nHolidayRegion = CHolidays::kNone;
    app.DestroySettings();
    EXPECT_EQ(CHolidays::kNone, app.CreateSettings().m_nHolidayRegion);
}
