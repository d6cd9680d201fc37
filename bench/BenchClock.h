// Wall-clock seconds for the benchmarks (performance counter).
#pragma once

#include <windows.h>

inline double BenchNow()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / frequency;
}

#include <stdio.h>
#include <string.h>

// The machine's load now (the 1-, 5- and 15-minute load averages of the host, read through
// Wine's drive of the root folder); "unknown" elsewhere.
inline const char* BenchLoadNow()
{
    static char szLoad[64];
    snprintf(szLoad, sizeof szLoad, "unknown");
    if (FILE* pFile = fopen("Z:\\proc\\loadavg", "r")) {
        char szLine[128] = "";
        if (fgets(szLine, sizeof szLine, pFile) != NULL) {
            float a = 0, b = 0, c = 0;
            if (sscanf(szLine, "%f %f %f", &a, &b, &c) == 3)
                snprintf(szLoad, sizeof szLoad, "%.2f %.2f %.2f", a, b, c);
        }
        fclose(pFile);
    }
    return szLoad;
}

// The machine's load as the benchmark starts.
inline const char* BenchMachineLoad()
{
    static char szLoad[64] = "";
    if (szLoad[0] == 0)
        snprintf(szLoad, sizeof szLoad, "%s", BenchLoadNow());
    return szLoad;
}
