// The holidays and Easter dates as the program computes them, for HolidaysInteropTest.py.
//   holiday_probe days <first year> <last year>: for every region (its code, "-" for none) and
//     every day of the years that is a holiday there, one line "<code> <yyyy-mm-dd> <name>", the
//     name as CHolidays::GetName answers it for that day (code page 1252);
//   holiday_probe easter <first year> <last year>: one line "<yyyy-mm-dd>" per year.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CHolidays.h"
#include "DaySerials.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: holiday_probe days|easter <first year> <last year>\n");
        return 2;
    }
    const int nFirst = atoi(argv[2]), nLast = atoi(argv[3]);
    if (strcmp(argv[1], "easter") == 0) {
        for (int nYear = nFirst; nYear <= nLast; ++nYear) {
            int nMonth = 0, nDay = 0;
            CHolidays::GetEaster(nYear, nMonth, nDay);
            printf("%04d-%02d-%02d\n", nYear, nMonth, nDay);
        }
        return 0;
    }
    if (strcmp(argv[1], "days") != 0)
        return 2;
    const long nFrom = CHolidays::Serial(nFirst, 1, 1), nTo = CHolidays::Serial(nLast, 12, 31);
    for (int nRegion = 0; nRegion < CHolidays::kRegionCount; ++nRegion) {
        const char* pszCode = CHolidays::GetRegionCode(nRegion);
        for (long nDay = nFrom; nDay <= nTo; ++nDay) {
            const CString strName = CHolidays::GetName(nRegion, nDay);
            if (!strName.IsEmpty())
                printf("%s %s %s\n", *pszCode != '\0' ? pszCode : "-", datatest::DayText(nDay).c_str(), (LPCTSTR)strName);
        }
    }
    return 0;
}
