#include "MfxStartMarks.h"

#include <windows.h>

#include <stdio.h>

void MfxStartMark(const char* lpszLabel)
{
    // The file stays open to the end of the process; the marks come from the user-interface
    // thread only.
    static FILE* s_pLog = [] {
        char szPath[MAX_PATH];
        if (::GetEnvironmentVariableA("OX_BENCH_START_LOG", szPath, MAX_PATH) == 0)
            return (FILE*)NULL;
        return fopen(szPath, "a");
    }();
    if (s_pLog == NULL)
        return;
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    fprintf(s_pLog, "%s %lld\n", lpszLabel, (long long)now.QuadPart);
    fflush(s_pLog);
}
