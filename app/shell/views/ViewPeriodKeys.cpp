#include "ViewPeriodKeys.h"

int ViewPeriodStepOfKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return 0;
    // Alt alone comes with the key as its context bit; with Strg the key comes as WM_KEYDOWN, and
    // Strg and Alt together are AltGr on German keyboards.
    const bool bAlt = (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1L << 29)) != 0) || ::GetKeyState(VK_MENU) < 0;
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    switch (msg.wParam) {
    case VK_NEXT: return bCtrl && bAlt ? 0 : 1;
    case VK_PRIOR: return bCtrl && bAlt ? 0 : -1;
    case VK_RIGHT: return bCtrl != bAlt ? 1 : 0;
    case VK_LEFT: return bCtrl != bAlt ? -1 : 0;
    }
    return 0;
}

int ViewPeriodStepsOfWheel(const MSG& msg, int& nRest)
{
    if (msg.message != WM_MOUSEWHEEL)
        return 0;
    // a negative delta turns the wheel toward the user: on, as a page scrolled down
    nRest -= (short)HIWORD(msg.wParam);
    const int nSteps = nRest / WHEEL_DELTA;
    nRest -= nSteps * WHEEL_DELTA;
    return nSteps;
}
