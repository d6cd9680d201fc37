// The statutory public holidays of Germany and of its sixteen states, computed from one table of
// rules (CHolidays.cpp): days fixed in the calendar, days a fixed distance from Easter Sunday and
// Buß- und Bettag (the Wednesday before 23 November), each rule with the regions and the years it
// is in force; a day in force for a single year (Reformationstag 2017 everywhere, 8 May 2020 and
// 2025 in Berlin) is a rule of that one year. Holidays of single towns (Augsburg's Friedensfest)
// and of parts of a state (Fronleichnam in some towns of Sachsen and Thüringen) are left out. The
// holidays are never stored: the views and the scripts ask for them by date.
//
// The regions: none, the nationwide holidays only, or one state with the nationwide holidays and
// its own. Each has a code (the setting "HolidayRegion" and the scripts' HolidayRegion) and a
// German name (the list in "Konfiguration").
//
//   region        code  name
//   kNone         ""    keine
//   kNationwide   DE    nur bundesweite
//   kBW ... kTH   BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH (the states by
//                       their German names in alphabetical order)
//
// Days are the program's day serials (0 = 1 January 1900). The rules begin with the united
// Germany: a year before 1990 has no holiday here.
#pragma once

#include <afx.h>

#include <vector>

class CHolidays {
public:
    enum Region {
        kNone,
        kNationwide,
        kBW, kBY, kBE, kBB, kHB, kHH, kHE, kMV, kNI, kNW, kRP, kSL, kSN, kST, kSH, kTH,
        kRegionCount
    };

    // A holiday: its day serial and its German name (two holidays on one day share one entry
    // whose name holds both, ", " between).
    struct Day {
        long nSerial;
        CString strName;
    };

    // The code of a region ("" for kNone); NULL for a number that is no region.
    static LPCTSTR GetRegionCode(int nRegion);
    // The German name of a region ("keine", "nur bundesweite", "Bayern", ...); NULL for a number
    // that is no region.
    static LPCTSTR GetRegionName(int nRegion);
    // The region of a code, in capitals or not, blanks around it ignored ("" is kNone); -1 for a
    // text that is no region's code.
    static int FindRegion(LPCTSTR lpszCode);

    // Easter Sunday of a Gregorian year (1583 on).
    static void GetEaster(int nYear, int& nMonth, int& nDay);

    // The holidays of the region in the year, in the order of their days.
    static void GetYear(int nRegion, int nYear, std::vector<Day>& days);
    // The holidays of the region from nFirst to nLast (day serials), in the order of their days.
    static void GetRange(int nRegion, long nFirst, long nLast, std::vector<Day>& days);
    // The holiday's name on the day; empty on an ordinary day (or for no region).
    static CString GetName(int nRegion, long nSerial);

    // The day serial of a date.
    static long Serial(int nYear, int nMonth, int nDay);
};
