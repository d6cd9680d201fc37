/*
 * Connects a reminder entry to the linked applications the data controller holds. One function
 * searches them by action name; the other picks one by the entry's application id and hands it the
 * entry as an automation object. The pointer the search returns is the list's own element, not a
 * copy.
 */
#include "ReminderLinks.h"

#include "CDataApplication.h"
#include "CDataAppointment.h"
#include "CDataController.h"
#include "CDataEntryObjects.h"
#include "CLinkedApplication.h"
#include "DataStrings.h"
#include "MfxMessageBox.h"
#include "ReminderResource.h"

CLinkedApplication* FindReminderActionApplication(CDataController* pController, const CString& strAction)
{
    if (pController == NULL || strAction.IsEmpty())
        return NULL;
    CLinkedApplicationList& apps = pController->GetLinkedApplications();
    for (POSITION pos = apps.GetHeadPosition(); pos != NULL;) {
        CLinkedApplication* pApp = apps.GetNext(pos);
        if (pApp != NULL && pApp->FindAction(strAction) != NULL)
            return pApp;
    }
    return NULL;
}

void CallReminderLinkedApplication(CDataController* pController, const CDataAppointment& record, BOOL bAppendNotes)
{
    CLinkedApplication* pApp = pController != NULL ? pController->FindLinkedApplication(record.m_strAppId) : NULL;
    if (pApp == NULL)
        return;
    CDataApplication* pDataApp = CDataApplication::Get();
    CDataEntryObjects* pObjects = pDataApp != NULL ? pDataApp->GetEntryObjects() : NULL;
    // Without a data application or its entry objects pEntry stays NULL, and the linked
    // application is called all the same.
    LPDISPATCH pEntry = pObjects != NULL ? pObjects->CreateEntryObject(record) : NULL;
    CString strNumber;
    strNumber.Format("%ld", (long)record.m_nDbRecId);
    const int nDone = bAppendNotes ? pApp->AddContToRec(strNumber, record.m_strDbPath, pEntry)
                                   : pApp->JumpToRec(strNumber, record.m_strDbPath, pEntry);
    if (!nDone)
        MfxMessageBoxId(bAppendNotes ? IDS_NOTES_FAILED : IDS_LINKED_JUMP_FAILED, -2, MB_ICONEXCLAMATION);
    // Released only here, so the entry object lives through the whole call.
    if (pEntry != NULL)
        pEntry->Release();
}
