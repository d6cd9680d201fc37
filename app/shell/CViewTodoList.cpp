/*
 * Implements dynamic creation, so MFC can build the list from its runtime class.
 */
#include "CViewTodoList.h"

IMPLEMENT_DYNCREATE(CViewTodoList, CPlaceholderView)
