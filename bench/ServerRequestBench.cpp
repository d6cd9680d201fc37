// What one request to the emulator's server costs: SetEvent on an event nobody waits for (one
// request, the caller waits for the server's answer), and a round trip between two threads by two
// events (two requests and two wake-ups of a waiting thread). Under Wine nearly every step of a
// window is such a request; on a machine whose idle CPUs halt, a request whose server sits on
// another CPU waits for that CPU to wake (tools/bench.sh with OX_BENCH_CPUS=1 runs the whole session,
// server included, on one CPU: the figures side by side tell what the wake-ups cost).
//   bench_server_request [calls=<n>] [runs=<n>]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "BenchClock.h"
#include "BenchRuns.h"

namespace {

struct PingPong {
    HANDLE hPing, hPong;
    int nRounds;
};

DWORD WINAPI Ponger(LPVOID pv)
{
    PingPong* p = static_cast<PingPong*>(pv);
    for (int i = 0; i < p->nRounds; i++) {
        WaitForSingleObject(p->hPing, INFINITE);
        SetEvent(p->hPong);
    }
    return 0;
}

// Microseconds per SetEvent over nCalls calls.
double SetEventCost(HANDLE hEvent, int nCalls)
{
    const double dStart = BenchNow();
    for (int i = 0; i < nCalls; i++)
        SetEvent(hEvent);
    return (BenchNow() - dStart) * 1e6 / nCalls;
}

// Microseconds per round trip (SetEvent, the other thread wakes and answers, this one wakes).
double RoundTripCost(int nRounds)
{
    PingPong p = {CreateEventA(NULL, FALSE, FALSE, NULL), CreateEventA(NULL, FALSE, FALSE, NULL), nRounds};
    HANDLE hThread = CreateThread(NULL, 0, Ponger, &p, 0, NULL);
    const double dStart = BenchNow();
    for (int i = 0; i < nRounds; i++) {
        SetEvent(p.hPing);
        WaitForSingleObject(p.hPong, INFINITE);
    }
    const double dCost = (BenchNow() - dStart) * 1e6 / nRounds;
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    CloseHandle(p.hPing);
    CloseHandle(p.hPong);
    return dCost;
}

int Argument(int argc, char** argv, const char* pszName, int nDefault)
{
    const size_t nLength = strlen(pszName);
    for (int i = 1; i < argc; i++)
        if (strncmp(argv[i], pszName, nLength) == 0 && argv[i][nLength] == '=')
            return atoi(argv[i] + nLength + 1);
    return nDefault;
}

} // namespace

int main(int argc, char** argv)
{
    const int nCalls = Argument(argc, argv, "calls", 20000);
    const int nRuns = Argument(argc, argv, "runs", 9);
    printf("server requests (%s): %d runs of %d calls, medians and slowest run\n", BenchMachineLine(), nRuns, nCalls);
    HANDLE hEvent = CreateEventA(NULL, FALSE, FALSE, NULL);
    SetEventCost(hEvent, nCalls / 10); // the server's pages and the caches warm
    std::vector<double> setEvent, roundTrip;
    for (int i = 0; i < nRuns; i++) {
        setEvent.push_back(SetEventCost(hEvent, nCalls));
        roundTrip.push_back(RoundTripCost(nCalls / 4));
    }
    CloseHandle(hEvent);
    printf("  SetEvent: %.1f us per call (slowest run %.1f us)\n", BenchMedian(setEvent),
           *std::max_element(setEvent.begin(), setEvent.end()));
    printf("  round trip between two threads (two SetEvent, two wake-ups): %.1f us (slowest run %.1f us)\n",
           BenchMedian(roundTrip), *std::max_element(roundTrip.begin(), roundTrip.end()));
    printf("  load at the end: %s\n", BenchLoadNow());
    return 0;
}
