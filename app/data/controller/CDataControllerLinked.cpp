// The data controller's linked applications: their list from the registry, their users, and the
// jump to an entry's linked record.
#include "CDataController.h"

#include "CControllerBusyGuard.h"
#include "CDataApplication.h"
#include "CDataAppointment.h"
#include "CDataEntryObjects.h"
#include "CItemVersion.h"
#include "CMailAction.h"
#include "COpenFileAction.h"
#include "CRegistrySubkeyList.h"
#include "DataStrings.h"
#include "MfxMessageBox.h"

// Rebuilds the list from empty: one entry for each subkey of Apps below the application's registry
// path, in the order Collect gives them, then the program's own entry at the tail. The other
// methods here work on this list and do not read the subkeys again.
void CDataController::LoadLinkedApplications()
{
    m_linkedApplications.DeleteAll();
    CDataApplication* pApp = CDataApplication::Get();
    if (pApp != NULL) {
        const CString strAppsKey = pApp->GetRegistryPath() + "\\Apps";
        CRegistrySubkeyList keys(HKEY_CURRENT_USER, 0);
        const CStringList& ids = keys.Collect(strAppsKey);
        for (POSITION pos = ids.GetHeadPosition(); pos != NULL;) {
            CLinkedApplication* pApplication = new CLinkedApplication(ids.GetNext(pos), strAppsKey);
            const CString strKey = pApplication->GetKeyPath();
            keys.ReadString(strKey, "Title", pApplication->m_strTitle);
            keys.ReadString(strKey, "ProgID", pApplication->m_strProgId);
            keys.ReadString(strKey, "RbiDir", pApplication->m_strUsersDir);
            keys.ReadString(strKey, "ClassName", pApplication->m_strWindowClass);
            pApplication->LoadUsers();
            pApplication->LoadActions();
            m_linkedApplications.AddTail(pApplication);
        }
    }

    // Added outside the branch above, so the list holds this entry even when there is no
    // application object or no subkey. Its title comes from the string resources and its two
    // actions are set here, not read from the registry.
    CLinkedApplication* pOwn = new CLinkedApplication("OXAPP");
    pOwn->m_strTitle.LoadString(IDS_PROGRAM_NAME);
    pOwn->AddAction(new CMailAction);
    pOwn->AddAction(new COpenFileAction);
    m_linkedApplications.AddTail(pOwn);
}

// Calls LoadUsers on every application without stopping at the first success: results of FALSE,
// TRUE, FALSE give TRUE, and an empty list gives FALSE.
BOOL CDataController::LoadLinkedUsers()
{
    BOOL bAny = FALSE;
    // Held for the whole walk, since a POSITION does not survive the removal of its element by
    // another thread.
    CSingleLock lock(m_linkedApplications.GetLock(), TRUE);
    for (POSITION pos = m_linkedApplications.GetHeadPosition(); pos != NULL;)
        if (m_linkedApplications.GetNext(pos)->LoadUsers())
            bAny = TRUE;
    return bAny;
}

CLinkedApplication* CDataController::FindLinkedApplication(LPCTSTR lpszAppId) const
{
    return m_linkedApplications.Find(lpszAppId);
}

// Merges the user lists as last loaded, keeping the order of first appearance: A, B and B, C give
// A, B, C.
void CDataController::GetLinkedUsers(CStringList& users) const
{
    users.RemoveAll();
    CSingleLock lock(m_linkedApplications.GetLock(), TRUE);
    for (POSITION pos = m_linkedApplications.GetHeadPosition(); pos != NULL;) {
        const CStringList& appUsers = m_linkedApplications.GetNext(pos)->m_users;
        for (POSITION userPos = appUsers.GetHeadPosition(); userPos != NULL;) {
            const CString& strUser = appUsers.GetNext(userPos);
            // Find compares exactly, so names that differ only in case both stay.
            if (users.Find(strUser) == NULL)
                users.AddTail(strUser);
        }
    }
}

// Returns what JumpToRec returns, or 0 when the jump is not reached. An entry that cannot be read
// ends it without a message here; the other failures show one.
int CDataController::GoToLinkedRecord(LPCTSTR lpszRecordId)
{
    EnterBusy();
    CControllerBusyGuard busy(*this);
    CDataAppointment record;
    BOOL bTodo = FALSE;
    if (!ReadEntryOfId(CItemVersion::ParseNumber(lpszRecordId), record, bTodo))
        return 0;
    // A link needs all three parts: application, database path and a record number other than 0.
    if (record.m_strAppId.IsEmpty() || record.m_strDbPath.IsEmpty() || record.m_nDbRecId == 0) {
        MfxMessageBoxId(IDS_NOT_LINKED, -1, MB_ICONEXCLAMATION);
        return 0;
    }
    int nResult = 0;
    CLinkedApplication* pApplication = FindLinkedApplication(record.m_strAppId);
    CDataApplication* pApp = CDataApplication::Get();
    CDataEntryObjects* pObjects = pApp != NULL ? pApp->GetEntryObjects() : NULL;
    if (pApplication != NULL && pObjects != NULL) {
        LPDISPATCH pEntry = pObjects->CreateEntryObject(record);
        if (pEntry != NULL) {
            CString strRecordNumber;
            strRecordNumber.Format("%ld", (long)record.m_nDbRecId);
            nResult = pApplication->JumpToRec(strRecordNumber, record.m_strDbPath, pEntry);
            // The reference from CreateEntryObject is held until JumpToRec has returned.
            pEntry->Release();
        }
    }
    // One message covers an unknown application, a missing entry object and a jump that returned
    // 0.
    if (nResult == 0)
        MfxMessageBoxId(IDS_LINKED_JUMP_FAILED, -1, MB_ICONEXCLAMATION);
    return nResult;
}
