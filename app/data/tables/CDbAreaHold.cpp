/*
 * Pairs an area's lock with a scope of engine calls; area 0 means that no lock was taken.
 */
#include "CDbAreaHold.h"

#include "CDbTable.h"
#include "DbErrors.h"
#include "DbLocks.h"

CDbAreaHold::CDbAreaHold(const CDbTable* pTable)
    : m_nArea(pTable != NULL ? pTable->GetArea() : 0), m_nUncaught(DbEnterScope())
{
    if (m_nArea >= kDbFirstArea && m_nArea <= kDbLastArea)
        g_areaLocks[m_nArea].Lock();
    else
        m_nArea = 0;
}

CDbAreaHold::~CDbAreaHold() noexcept(false)
{
    if (m_nArea != 0)
        g_areaLocks[m_nArea].Unlock();
    // After the unlock, since leaving the scope may throw.
    DbLeaveScope(m_nUncaught);
}
