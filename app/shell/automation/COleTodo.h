// The automation object of one to-do: an appointment object whose record carries the to-do flag.
// It shares the appointment object's members and differs in the dates (one time of day for start
// and due date), in priority and percent done, and in handing the record to the data controller's
// to-do operations. It has no location and no recurrence of its own in its interface.
#pragma once

#include "COleAppointment.h"

class COleTodo : public COleAppointment {
    DECLARE_DYNCREATE(COleTodo)
public:
    COleTodo();

    DATE GetStart();
    void SetStart(DATE date);
    DATE GetEnd();
    void SetEnd(DATE date);
    void SetActionData(const VARIANT& data);
    long GetImportance();
    void SetImportance(long n);
    long GetPercentComplete();
    void SetPercentComplete(long n);

protected:
    void CompleteForSave(const COleDateTime& now) override;
    BOOL SaveRecord(CDataController& controller, CString& strId, BOOL bNoDialog, BOOL bUpdate) override;
    BOOL ReadStored(CDataController& controller, CDataAppointment& stored) override;
    BOOL DeleteStored(CDataController& controller) override;

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
};
