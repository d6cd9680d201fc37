// The month view (view mode 2). Until it is built it shows its name.
#pragma once

#include "CPlaceholderView.h"

class CViewMonth : public CPlaceholderView {
    DECLARE_DYNCREATE(CViewMonth)
protected:
    CViewMonth() : CPlaceholderView("Monatsansicht") {}
};
