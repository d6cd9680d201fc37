// What a reminder window asks of the linked applications: the first one that offers the entry's
// action, and the jump to the entry's linked record or the appending of its notes there. The
// single and the collective reminder window share these.
#pragma once

#include <afx.h>

class CDataAppointment;
class CDataController;
class CLinkedApplication;

// The first linked application of the controller that knows the action name, or NULL (also for
// an empty name or without a controller).
CLinkedApplication* FindReminderActionApplication(CDataController* pController, const CString& strAction);

// Calls the linked application of the entry's APP_ID with an automation object of the entry:
// JumpToRec, or AddContToRec when bAppendNotes. Message 40069 (40070) when the application
// refuses; nothing when there is no such application.
void CallReminderLinkedApplication(CDataController* pController, const CDataAppointment& record, BOOL bAppendNotes);
