// A timer library that does nothing: a data controller's cost without the library's.
#pragma once

#include "CTimerLibrary.h"

// Answers each call at once with a constant and keeps no state, so calls may come in any order,
// and an override whose signature no longer matches the base stops the build.
class CSilentTimers : public CTimerLibrary {
public:
    // Two opens both give 1, which is harmless only while no method here reads its arguments.
    long JobOpen() override { return 1; }
    int JobClose(long) override { return 0; }
    int SetPollTime(long, int) override { return 0; }
    // The callback is dropped, so this object never calls it, even after StartPolling.
    int SetMessageCallback(long, TimerCallback) override { return 0; }
    int StartPolling(long) override { return 0; }
    int StopPolling(long) override { return 0; }
    int Delete(long, long) override { return 0; }
    int AddFixed(long, const COleDateTime&, long, int) override { return 0; }
    int AddCyclicDay(long, long, const COleDateTime&, const COleDateTime&, int, int, int) override { return 0; }
    // The int pointer is never read, so null passes too.
    int AddCyclicWeekByDay(long, long, const COleDateTime&, const COleDateTime&, int, const int*, int) override
    {
        return 0;
    }
    int AddCyclicMonth(long, long, const COleDateTime&, const COleDateTime&, int, int, int) override { return 0; }
    int AddCyclicMonthExt(long, long, const COleDateTime&, const COleDateTime&, int, int, int, int) override
    {
        return 0;
    }
    int AddCyclicYearDayInMonth(long, long, const COleDateTime&, const COleDateTime&, int, int, int) override
    {
        return 0;
    }
    int AddCyclicYearExt(long, long, const COleDateTime&, const COleDateTime&, int, int, int, int) override
    {
        return 0;
    }
};
