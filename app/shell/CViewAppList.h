// The appointment list view (view mode 3). Until it is built it shows its name.
#pragma once

#include "CPlaceholderView.h"

class CViewAppList : public CPlaceholderView {
    DECLARE_DYNCREATE(CViewAppList)
protected:
    CViewAppList() : CPlaceholderView("Terminliste") {}
};
