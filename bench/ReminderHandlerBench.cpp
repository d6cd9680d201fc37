// The sending half of the reminder handler benchmark (bench/bench_reminder_handler.py drives it):
//   bench_reminder_handler <main window title> <ids file> <map size>
// OX runs on a table of entries with reminders that fall due only later. The due message (1128)
// is sent to its main window for one id after the other and waited for, as the timer's callback
// would queue it: the first <map size> ids open a window each (the reminder window map grows to
// that size), the rest open theirs with the map full; then every id is sent again (a window is
// open: nothing but the look-up). A round trip of WM_NULL is the floor of a sent message
// between the two processes. Prints the figures per case.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "BenchClock.h"

namespace {

const UINT kDueMessage = 1128;

double SendTimed(HWND hMain, UINT nMessage, LPARAM lParam)
{
    DWORD_PTR dwResult = 0;
    const double t0 = BenchNow();
    ::SendMessageTimeoutA(hMain, nMessage, 0, lParam, SMTO_NORMAL, 30000, &dwResult);
    return (BenchNow() - t0) * 1000.0;
}

void Print(const char* pszCase, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    printf("%-46s n=%3d  median %7.3f ms  mean %7.3f ms  max %7.3f ms\n", pszCase, (int)times.size(),
           times[times.size() / 2], sum / times.size(), times.back());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    std::vector<long> ids;
    if (FILE* pFile = fopen(argv[2], "r")) {
        long nId;
        while (fscanf(pFile, "%ld", &nId) == 1)
            ids.push_back(nId);
        fclose(pFile);
    }
    const size_t nMapSize = (size_t)atoi(argv[3]);
    HWND hMain = NULL;
    for (int waited = 0; waited < 600 && hMain == NULL; waited++) {
        hMain = ::FindWindowA("OrvexMainFrame", argv[1]);
        if (hMain == NULL)
            ::Sleep(100);
    }
    if (hMain == NULL || ids.size() <= nMapSize) {
        printf("no main window or too few ids\n");
        return 1;
    }

    std::vector<double> floor, growing, full, again;
    for (int i = 0; i < 200; i++)
        floor.push_back(SendTimed(hMain, WM_NULL, 0));
    for (size_t i = 0; i < ids.size(); i++)
        (i < nMapSize ? growing : full).push_back(SendTimed(hMain, kDueMessage, ids[i]));
    for (long nId : ids)
        again.push_back(SendTimed(hMain, kDueMessage, nId));

    Print("WM_NULL round trip (floor)", floor);
    char szCase[80];
    snprintf(szCase, sizeof szCase, "due, window opened, map 0..%d", (int)nMapSize - 1);
    Print(szCase, growing);
    // the first and the last ten of those: does the handler slow down as the map fills?
    const size_t nTen = std::min<size_t>(10, growing.size());
    Print("  of which map 0..9", std::vector<double>(growing.begin(), growing.begin() + nTen));
    snprintf(szCase, sizeof szCase, "  of which map %d..%d", (int)(nMapSize - nTen), (int)nMapSize - 1);
    Print(szCase, std::vector<double>(growing.end() - nTen, growing.end()));
    snprintf(szCase, sizeof szCase, "due, window opened, map %d..%d", (int)nMapSize, (int)ids.size() - 1);
    Print(szCase, full);
    snprintf(szCase, sizeof szCase, "due again, window open, map %d", (int)ids.size());
    Print(szCase, again);
    return 0;
}
