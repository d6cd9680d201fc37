#include "COleEntryObjects.h"

#include "COleAppointment.h"
#include "COleTodo.h"

LPDISPATCH COleEntryObjects::CreateEntryObject(const CDataAppointment& entry)
{
    // A to-do record gets a to-do object; the record copy keeps its to-do flag.
    COleAppointment* pObject = entry.m_bTodo ? new COleTodo : new COleAppointment;
    pObject->SetRecord(entry);
    pObject->SetRecordId(atol(entry.m_strRecordId));
    return pObject->GetIDispatch(FALSE);
}

BOOL COleEntryObjects::GetActionData(LPDISPATCH pEntryObject, VARIANT* pData)
{
    COleAppointment* pObject = COleAppointment::FromDispatch(pEntryObject);
    if (pObject == NULL || pData == NULL)
        return FALSE;
    *pData = pObject->GetActionData();
    return TRUE;
}
