// What the data controller uses of the collective reminder window: it is made through the dialogs
// (CDataDialogs::MakeCollectiveReminder), created once, and takes entries by the message
// msgAddEntry (lParam = record id). The controller owns it; deleting it destroys its window (one
// its handling holds is deleted when that ends, CReminderWindowLife).
#pragma once

#include <afx.h>

#include "CReminderWindowLife.h"

class CDataMultiReminderWindow : public CReminderWindowLife {
public:
    // WM_USER + 0x6D: add the entry of the record id (lParam) to the window.
    enum { msgAddEntry = 1133 };

    // Creates the window; FALSE on failure.
    virtual BOOL Create() = 0;
};
