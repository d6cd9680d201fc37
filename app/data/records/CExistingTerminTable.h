// An instance of the schedule table that opens the table as it is and never makes it anew (nor
// replaces it by an upgraded one): the extra instances the data controller opens beside its own,
// on a table that its own instances have opened already.
#pragma once

#include "CTerminTable.h"

class CExistingTerminTable : public CTerminTable {
public:
    CExistingTerminTable(CDbSession* pSession, BOOL bKeepSecond);
    BOOL AllowCreate() override;
};
