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

// The CPUs this process may run on, as the host lists them ("0-7"; tools/bench.sh pins the whole
// session, X server and wineserver included, to OX_BENCH_CPUS), read like the load; "unknown" elsewhere.
inline const char* BenchCpusAllowed()
{
    static char szCpus[64] = "";
    if (szCpus[0] != 0)
        return szCpus;
    snprintf(szCpus, sizeof szCpus, "unknown");
    if (FILE* pFile = fopen("Z:\\proc\\self\\status", "r")) {
        char szLine[256];
        while (fgets(szLine, sizeof szLine, pFile) != NULL)
            if (strncmp(szLine, "Cpus_allowed_list:", 18) == 0) {
                char szList[64] = "";
                if (sscanf(szLine + 18, "%63s", szList) == 1)
                    snprintf(szCpus, sizeof szCpus, "%s", szList);
                break;
            }
        fclose(pFile);
    }
    return szCpus;
}

// Whether this process may run on one CPU only (tools/bench.sh with OX_BENCH_CPUS of one CPU):
// the goals of one CPU apply then.
inline bool BenchOnOneCpu()
{
    DWORD_PTR dwProcess = 0, dwSystem = 0;
    return ::GetProcessAffinityMask(::GetCurrentProcess(), &dwProcess, &dwSystem) && dwProcess != 0 &&
           (dwProcess & (dwProcess - 1)) == 0;
}

// The machine as a benchmark's header gives it: its load and the CPUs allowed.
inline const char* BenchMachineLine()
{
    static char szLine[160] = "";
    if (szLine[0] == 0)
        snprintf(szLine, sizeof szLine, "load %s; CPUs %s", BenchMachineLoad(), BenchCpusAllowed());
    return szLine;
}
