// The month-calendar navigator in the upper pane of the side view. Until it is built it shows its name.
#pragma once

#include "CPlaceholderView.h"

class CViewMonthCalendar : public CPlaceholderView {
    DECLARE_DYNCREATE(CViewMonthCalendar)
protected:
    CViewMonthCalendar() : CPlaceholderView("Datumsnavigator") {}
};
