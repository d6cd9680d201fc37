// The root object's appointment collection (see COleItemList): the appointment item map walked by
// index, removal, filters, new appointment objects and the object of a stored entry by record id.
#pragma once

#include "COleItemList.h"

class COLEAppointmentItemList : public COleItemList {
    DECLARE_DYNCREATE(COLEAppointmentItemList)
public:
    COLEAppointmentItemList();

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
};
