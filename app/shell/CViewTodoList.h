// The to-do list view (view mode 4, and the lower pane of the side view). Until it is built it shows its name.
#pragma once

#include "CPlaceholderView.h"

class CViewTodoList : public CPlaceholderView {
    DECLARE_DYNCREATE(CViewTodoList)
protected:
    CViewTodoList() : CPlaceholderView("Aufgaben") {}
};
