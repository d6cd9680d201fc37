// The program's automation objects of single entries for the schedule data: an appointment or
// to-do object holding a copy of the record, and the action data read through such an object.
#pragma once

#include "CDataEntryObjects.h"

class COleEntryObjects : public CDataEntryObjects {
public:
    LPDISPATCH CreateEntryObject(const CDataAppointment& entry) override;
    BOOL GetActionData(LPDISPATCH pEntryObject, VARIANT* pData) override;
};
