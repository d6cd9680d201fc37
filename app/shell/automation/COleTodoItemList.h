// The root object's to-do collection (see COleItemList): the twin of the appointment collection
// over the to-do item map, with to-do objects.
#pragma once

#include "COleItemList.h"

class COleTodoItemList : public COleItemList {
    DECLARE_DYNCREATE(COleTodoItemList)
public:
    COleTodoItemList();

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
};
