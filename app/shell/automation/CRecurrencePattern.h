// The automation view of an appointment object's recurrence: it reads and changes the series
// embedded in that object's record in place, without a copy and without a lock of its own;
// nothing is stored until the appointment object's Save. A new pattern comes with every read of
// the appointment's RecurrencePattern. The pattern holds a reference on its appointment object,
// so the record it works on lives as long as the pattern.
#pragma once

#include <afxdisp.h>

class CDataAppointment;
class COleAppointment;

class CRecurrencePattern : public CCmdTarget {
    DECLARE_DYNCREATE(CRecurrencePattern)
public:
    CRecurrencePattern();

    // Ties the pattern to the appointment object (taking a reference) and its record.
    void Attach(COleAppointment* pAppointment, CDataAppointment* pRecord);

    long GetDayOfMonth();
    void SetDayOfMonth(long n);
    long GetDayOfWeekMask();
    void SetDayOfWeekMask(long nMask);
    long GetDuration();
    void SetDuration(long n);
    DATE GetEndTime();
    void SetEndTime(DATE date);
    long GetInstance();
    void SetInstance(long n);
    long GetInterval();
    void SetInterval(long n);
    long GetMonthOfYear();
    void SetMonthOfYear(long n);
    BOOL GetNoEndDate();
    void SetNoEndDate(BOOL b);
    DATE GetPatternEndDate();
    void SetPatternEndDate(DATE date);
    DATE GetPatternStartDate();
    void SetPatternStartDate(DATE date);
    long GetRecurrenceType();
    void SetRecurrenceType(long n);
    DATE GetStartTime();
    void SetStartTime(DATE date);

protected:
    void OnFinalRelease() override;

    COleAppointment* m_pAppointment;
    CDataAppointment* m_pRecord;

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
};
