/*
 * Leaves opening to the base table and refuses its creation.
 */
#include "CExistingTerminTable.h"

CExistingTerminTable::CExistingTerminTable(CDbSession* pSession, BOOL bKeepSecond)
    : CTerminTable(pSession, bKeepSecond)
{
}

BOOL CExistingTerminTable::AllowCreate() { return FALSE; }
