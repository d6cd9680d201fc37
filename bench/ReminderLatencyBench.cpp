// The watching half of the reminder latency benchmark (bench/bench_reminder_latency.py drives it):
//   bench_reminder_latency <caption> <seconds>
// waits for a visible window of the caption, looking every 5 ms, and prints "seen <milliseconds
// since 1970-01-01 UTC>" when it appears, or "none".
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

struct Search {
    const char* pszCaption;
    HWND hFound;
};

BOOL CALLBACK Look(HWND hWnd, LPARAM lParam)
{
    Search* pSearch = (Search*)lParam;
    char szText[256];
    if (::IsWindowVisible(hWnd) && ::GetWindowTextA(hWnd, szText, sizeof szText) > 0 &&
        strcmp(szText, pSearch->pszCaption) == 0) {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

long long NowMilliseconds()
{
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    const unsigned long long ticks = ((unsigned long long)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    // 100 ns ticks since 1601 to milliseconds since 1970
    return (long long)(ticks / 10000ULL) - 11644473600000LL;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const DWORD dwEnd = ::GetTickCount() + (DWORD)atoi(argv[2]) * 1000;
    while ((LONG)(dwEnd - ::GetTickCount()) > 0) {
        Search search = {argv[1], NULL};
        ::EnumWindows(Look, (LPARAM)&search);
        if (search.hFound != NULL) {
            printf("seen %lld\n", NowMilliseconds());
            return 0;
        }
        ::Sleep(5);
    }
    printf("none\n");
    return 0;
}
