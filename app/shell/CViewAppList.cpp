/*
 * Supplies the runtime class for creating the view dynamically; drawing is inherited.
 */
#include "CViewAppList.h"

IMPLEMENT_DYNCREATE(CViewAppList, CPlaceholderView)
