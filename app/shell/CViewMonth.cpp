/*
 * Defines the runtime class whose CreateObject reaches the view's protected constructor.
 */
#include "CViewMonth.h"

IMPLEMENT_DYNCREATE(CViewMonth, CPlaceholderView)
