// What the data controller uses of a single reminder window: the entry it shows, the span the user
// chose to postpone it by, when its due was taken, and its window. The controller's
// reminder-window map owns these objects (deleting one destroys its window; one its handling holds
// is deleted when that ends, CReminderWindowLife); the main frame makes them when a reminder falls
// due and enters them into the map.
#pragma once

#include <afxdisp.h>

#include "CDataAppointment.h"
#include "CReminderWindowLife.h"

class CDataReminderWindow : public CReminderWindowLife {
public:
    // A copy of the entry's record.
    virtual CDataAppointment GetRecord() const = 0;
    // The entry's record as it stands now (the window's next result works on it).
    virtual void SetRecord(const CDataAppointment& record) = 0;
    // The postponement span chosen in the window (a zero span when none is chosen).
    virtual COleDateTimeSpan GetSpan() = 0;
    // When the due the window shows was taken (the last of a series' dates it stands for): a
    // series' dates up to it are answered with the window.
    virtual COleDateTime GetDueTime() const = 0;
    // The id of the postponement copy whose reminder the window shows (its timer fired), else 0.
    virtual long GetFiredId() const = 0;
    // The parent the next Create gives the window.
    virtual void SetParentWindow(HWND hParent) = 0;
    // Creates the (hidden, modeless) window; FALSE on failure.
    virtual BOOL Create() = 0;
};
