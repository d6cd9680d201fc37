/*
 * Works a list of steps off while body() sits in a message loop: a 20 ms thread timer, dispatched
 * by that loop, polls the current step and acts once it is ready. RunTimedSteps keeps the state on
 * its stack and publishes it through g_pRun, because a timer procedure gets no context pointer.
 * The deadline restarts after each step.
 */
#include "TimedSteps.h"

#include <windows.h>

#include "TestKit.h"

namespace tktest {

namespace {

struct TimedRun {
    const std::vector<TimedStep>* pSteps;
    const std::function<void()>* pStuck;
    size_t nNext;
    DWORD dwSince;
    std::string strStuck;
    bool bInside; // a step acts (it may pump messages itself)
};
TimedRun* g_pRun = NULL;

void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    TimedRun* pRun = g_pRun;
    if (pRun == NULL || pRun->bInside)
        return;
    if (pRun->nNext >= pRun->pSteps->size()) {
        // the last step should have ended the loop
        if (::GetTickCount() - pRun->dwSince > oxtest::Scaled(10000)) {
            if (pRun->strStuck.empty())
                pRun->strStuck = "the loop did not end";
            pRun->dwSince = ::GetTickCount();
            (*pRun->pStuck)();
        }
        return;
    }
    const TimedStep& step = (*pRun->pSteps)[pRun->nNext];
    if (step.ready()) {
        pRun->bInside = true;
        pRun->nNext++;
        step.act();
        pRun->bInside = false;
        pRun->dwSince = ::GetTickCount();
        return;
    }
    if (::GetTickCount() - pRun->dwSince > oxtest::Scaled(10000)) {
        pRun->strStuck = step.pszName;
        // Skipping to the end keeps later steps from acting; further ticks take the branch above,
        // which repeats stuck() but leaves this name in place.
        pRun->nNext = pRun->pSteps->size();
        pRun->dwSince = ::GetTickCount();
        (*pRun->pStuck)();
    }
}

} // namespace

std::string RunTimedSteps(const std::vector<TimedStep>& steps, const std::function<void()>& body,
                          const std::function<void()>& stuck)
{
    TimedRun run = {&steps, &stuck, 0, ::GetTickCount(), std::string(), false};
    TimedRun* pPrevious = g_pRun;
    g_pRun = &run;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 20, StepTimer);
    body();
    ::KillTimer(NULL, nTimer);
    g_pRun = pPrevious;
    // With three steps and nNext at 1, body() returned after the first step, so the second is
    // named.
    if (run.strStuck.empty() && run.nNext < steps.size())
        run.strStuck = std::string("ended before ") + steps[run.nNext].pszName;
    return run.strStuck;
}

} // namespace tktest
