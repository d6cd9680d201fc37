#include "CHolidays.h"

#include <ctype.h>
#include <string.h>

#include <algorithm>

#include "CDateValue.h"

namespace {

struct RegionInfo {
    const char* pszCode;
    const char* pszName;
};

// By CHolidays::Region.
const RegionInfo kRegions[CHolidays::kRegionCount] = {
    {"", "keine"},
    {"DE", "nur bundesweite"},
    {"BW", "Baden-Württemberg"},
    {"BY", "Bayern"},
    {"BE", "Berlin"},
    {"BB", "Brandenburg"},
    {"HB", "Bremen"},
    {"HH", "Hamburg"},
    {"HE", "Hessen"},
    {"MV", "Mecklenburg-Vorpommern"},
    {"NI", "Niedersachsen"},
    {"NW", "Nordrhein-Westfalen"},
    {"RP", "Rheinland-Pfalz"},
    {"SL", "Saarland"},
    {"SN", "Sachsen"},
    {"ST", "Sachsen-Anhalt"},
    {"SH", "Schleswig-Holstein"},
    {"TH", "Thüringen"},
};

constexpr unsigned Bit(CHolidays::Region region) { return 1u << region; }

// Every region but none: a nationwide holiday holds in every state too.
constexpr unsigned kEverywhere = ((1u << CHolidays::kRegionCount) - 1) & ~Bit(CHolidays::kNone);
constexpr int kUnited = 1990;     // the first year of the united Germany: from 3 October
constexpr int kFirstWhole = 1991; // its first whole year
constexpr int kOpen = 9999;

enum Kind {
    kFixed,     // nMonth, nDay
    kEaster,    // nOffset days after Easter Sunday
    kRepentance // Buß- und Bettag: the Wednesday before 23 November
};

struct Rule {
    const char* pszName;
    Kind kind;
    int nMonth, nDay;
    int nOffset;
    unsigned nRegions;
    int nFirstYear, nLastYear;
};

using R = CHolidays::Region;

// The rules, in the order of their days in a year (a day with two holidays names them in this
// order). Rules in force before the united Germany begin in 1990 when their day lies after
// 3 October, else in 1991.
const Rule kRules[] = {
    {"Neujahr", kFixed, 1, 1, 0, kEverywhere, kFirstWhole, kOpen},
    {"Heilige Drei Könige", kFixed, 1, 6, 0, Bit(R::kBW) | Bit(R::kBY) | Bit(R::kST), kFirstWhole, kOpen},
    {"Internationaler Frauentag", kFixed, 3, 8, 0, Bit(R::kBE), 2019, kOpen},
    {"Internationaler Frauentag", kFixed, 3, 8, 0, Bit(R::kMV), 2023, kOpen},
    {"Karfreitag", kEaster, 0, 0, -2, kEverywhere, kFirstWhole, kOpen},
    {"Ostersonntag", kEaster, 0, 0, 0, Bit(R::kBB), kFirstWhole, kOpen},
    {"Ostermontag", kEaster, 0, 0, 1, kEverywhere, kFirstWhole, kOpen},
    {"Tag der Arbeit", kFixed, 5, 1, 0, kEverywhere, kFirstWhole, kOpen},
    // the 75th and the 80th anniversary of the end of the war in Europe
    {"Tag der Befreiung", kFixed, 5, 8, 0, Bit(R::kBE), 2020, 2020},
    {"Tag der Befreiung", kFixed, 5, 8, 0, Bit(R::kBE), 2025, 2025},
    {"Christi Himmelfahrt", kEaster, 0, 0, 39, kEverywhere, kFirstWhole, kOpen},
    {"Pfingstsonntag", kEaster, 0, 0, 49, Bit(R::kBB), kFirstWhole, kOpen},
    {"Pfingstmontag", kEaster, 0, 0, 50, kEverywhere, kFirstWhole, kOpen},
    {"Fronleichnam", kEaster, 0, 0, 60,
     Bit(R::kBW) | Bit(R::kBY) | Bit(R::kHE) | Bit(R::kNW) | Bit(R::kRP) | Bit(R::kSL), kFirstWhole, kOpen},
    // in Bayern by law only in the towns of a mostly catholic population, which are most of them
    {"Mariä Himmelfahrt", kFixed, 8, 15, 0, Bit(R::kBY) | Bit(R::kSL), kFirstWhole, kOpen},
    {"Weltkindertag", kFixed, 9, 20, 0, Bit(R::kTH), 2019, kOpen},
    {"Tag der Deutschen Einheit", kFixed, 10, 3, 0, kEverywhere, kUnited, kOpen},
    {"Reformationstag", kFixed, 10, 31, 0, Bit(R::kBB) | Bit(R::kMV) | Bit(R::kSN) | Bit(R::kST) | Bit(R::kTH), kUnited,
     kOpen},
    {"Reformationstag", kFixed, 10, 31, 0, Bit(R::kHB) | Bit(R::kHH) | Bit(R::kNI) | Bit(R::kSH), 2018, kOpen},
    // the 500th anniversary of the Reformation
    {"Reformationstag", kFixed, 10, 31, 0, kEverywhere, 2017, 2017},
    {"Allerheiligen", kFixed, 11, 1, 0, Bit(R::kBW) | Bit(R::kBY) | Bit(R::kNW) | Bit(R::kRP) | Bit(R::kSL), kUnited,
     kOpen},
    {"Buß- und Bettag", kRepentance, 0, 0, 0, kEverywhere, kUnited, 1994},
    {"Buß- und Bettag", kRepentance, 0, 0, 0, Bit(R::kSN), 1995, kOpen},
    {"1. Weihnachtstag", kFixed, 12, 25, 0, kEverywhere, kUnited, kOpen},
    {"2. Weihnachtstag", kFixed, 12, 26, 0, kEverywhere, kUnited, kOpen},
};

const long kSerialOffset = CDateValue::JulianDay(1, 1, 1900);

} // namespace

LPCTSTR CHolidays::GetRegionCode(int nRegion)
{
    return nRegion >= 0 && nRegion < kRegionCount ? kRegions[nRegion].pszCode : NULL;
}

LPCTSTR CHolidays::GetRegionName(int nRegion)
{
    return nRegion >= 0 && nRegion < kRegionCount ? kRegions[nRegion].pszName : NULL;
}

int CHolidays::FindRegion(LPCTSTR lpszCode)
{
    if (lpszCode == NULL)
        return -1;
    CString strCode(lpszCode);
    strCode.TrimLeft();
    strCode.TrimRight();
    for (int i = 0; i < kRegionCount; ++i)
        if (strCode.CompareNoCase(kRegions[i].pszCode) == 0)
            return i;
    return -1;
}

long CHolidays::Serial(int nYear, int nMonth, int nDay) { return CDateValue::JulianDay(nMonth, nDay, nYear) - kSerialOffset; }

void CHolidays::GetEaster(int nYear, int& nMonth, int& nDay)
{
    // The Gregorian computus as tabulated in the anonymous algorithm of 1876.
    const int a = nYear % 19, b = nYear / 100, c = nYear % 100;
    const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    nMonth = n / 31;
    nDay = n % 31 + 1;
}

void CHolidays::GetYear(int nRegion, int nYear, std::vector<Day>& days)
{
    days.clear();
    if (nRegion <= kNone || nRegion >= kRegionCount || nYear < kUnited || nYear > kOpen)
        return;
    long nEaster = -1;
    for (const Rule& rule : kRules) {
        if ((rule.nRegions & (1u << nRegion)) == 0 || nYear < rule.nFirstYear || nYear > rule.nLastYear)
            continue;
        long nSerial = 0;
        switch (rule.kind) {
        case kFixed: nSerial = Serial(nYear, rule.nMonth, rule.nDay); break;
        case kEaster:
            if (nEaster < 0) {
                int nMonth, nDay;
                GetEaster(nYear, nMonth, nDay);
                nEaster = Serial(nYear, nMonth, nDay);
            }
            nSerial = nEaster + rule.nOffset;
            break;
        case kRepentance: {
            // serial 0 was a Monday: weekday 2 is a Wednesday
            const long n22 = Serial(nYear, 11, 22);
            nSerial = n22 - (n22 % 7 - 2 + 7) % 7;
            break;
        }
        }
        auto same = std::find_if(days.begin(), days.end(), [&](const Day& d) { return d.nSerial == nSerial; });
        if (same == days.end())
            days.push_back(Day{nSerial, rule.pszName});
        else if (same->strName != rule.pszName)
            same->strName += CString(", ") + rule.pszName;
    }
    std::stable_sort(days.begin(), days.end(), [](const Day& x, const Day& y) { return x.nSerial < y.nSerial; });
}

void CHolidays::GetRange(int nRegion, long nFirst, long nLast, std::vector<Day>& days)
{
    days.clear();
    if (nFirst > nLast || nFirst < 0 || nRegion <= kNone || nRegion >= kRegionCount)
        return;
    const int nFirstYear = CDateValue(nFirst, 0).GetYear(), nLastYear = CDateValue(nLast, 0).GetYear();
    std::vector<Day> year;
    for (int nYear = std::max(nFirstYear, kUnited); nYear <= std::min(nLastYear, kOpen); ++nYear) {
        GetYear(nRegion, nYear, year);
        for (Day& day : year)
            if (day.nSerial >= nFirst && day.nSerial <= nLast)
                days.push_back(std::move(day));
    }
}

CString CHolidays::GetName(int nRegion, long nSerial)
{
    std::vector<Day> days;
    GetRange(nRegion, nSerial, nSerial, days);
    return days.empty() ? CString() : days.front().strName;
}
