/*
 * Owns the linked applications and offers lookup and a walk over their actions. Each operation
 * holds the list's lock throughout, so applications cannot be deleted during a search or walk that
 * is under way.
 */
#include "CLinkedApplicationList.h"

CLinkedApplicationList::CLinkedApplicationList() {}

CLinkedApplicationList::~CLinkedApplicationList() { DeleteAll(); }

void CLinkedApplicationList::DeleteAll()
{
    CSingleLock lock(GetLock(), TRUE);
    while (!IsEmpty())
        delete RemoveHead();
}

CLinkedApplication* CLinkedApplicationList::Find(LPCTSTR lpszId) const
{
    CSingleLock lock(GetLock(), TRUE);
    for (POSITION pos = GetHeadPosition(); pos != NULL;) {
        CLinkedApplication* pApplication = GetNext(pos);
        // Case-sensitive; the first match wins.
        if (pApplication->m_strId == lpszId)
            return pApplication;
    }
    return NULL;
}

void CLinkedApplicationList::ForEachAction(const std::function<void(CLinkedAction*)>& fn) const
{
    CSingleLock lock(GetLock(), TRUE);
    for (POSITION pos = GetHeadPosition(); pos != NULL;) {
        CLinkedApplication* pApp = GetNext(pos);
        // Taken inside the list's lock; other code needing both should keep this order to avoid
        // deadlock.
        CSingleLock actionsLock(pApp->m_actions.GetLock(), TRUE);
        for (POSITION actionPos = pApp->m_actions.GetHeadPosition(); actionPos != NULL;)
            fn(pApp->m_actions.GetNext(actionPos));
    }
}
