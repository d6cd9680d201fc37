// The keys and the wheel that take the day, week and month views to the next or the previous day,
// week or month, the same in each view: Bild ab / Bild auf (alone, with Strg or with Alt) and the
// arrow right / left with Strg or with Alt. The month view also turns the mouse wheel into months
// (the day and week grid scrolls its hours with it).
#pragma once

#include <windows.h>

// +1 for the next period, -1 for the previous one, 0 for a message that is no such key (a key
// message the view pre-translates, WM_KEYDOWN or WM_SYSKEYDOWN; Strg is read from the thread's
// keyboard state, Alt from the message or that state).
int ViewPeriodStepOfKey(const MSG& msg);
// The whole notches of a WM_MOUSEWHEEL as periods (a turn toward the user goes on to the next
// ones); what is left of a notch stays in nRest for the next turn.
int ViewPeriodStepsOfWheel(const MSG& msg, int& nRest);
