// Repeated runs of a benchmark step: the message queue emptied between runs, the median and the
// slowest of the times.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

#include "BenchClock.h"

// Dispatches what the message queue holds (paints, posted work of the controls).
inline void BenchPump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

inline double BenchMedian(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct BenchFigures {
    double dMedian, dSlowest;
};

// Times nRuns runs of run in milliseconds, the queue emptied after each.
template <class Run> BenchFigures BenchTime(int nRuns, Run run)
{
    std::vector<double> times;
    for (int i = 0; i < nRuns; ++i) {
        const double dStart = BenchNow();
        run();
        times.push_back((BenchNow() - dStart) * 1000);
        BenchPump();
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}
