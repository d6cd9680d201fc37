/*
 * Supplies the runtime class data that lets MFC create the navigator dynamically.
 */
#include "CViewMonthCalendar.h"

IMPLEMENT_DYNCREATE(CViewMonthCalendar, CPlaceholderView)
