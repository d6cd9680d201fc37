/*
 * Stores raw pointers that each stand for one counted reference. References are taken before or
 * while a key is listed and dropped after it has left the array, outside the lock, because the
 * last Release deletes the key.
 */
#include "CDayList.h"

CDayList::~CDayList()
{
    std::vector<CItemVersion*> keys;
    {
        CSingleLock lock(&m_lock, TRUE);
        keys.swap(m_keys);
    }
    for (CItemVersion* pKey : keys)
        if (pKey != NULL)
            pKey->Release();
}

void CDayList::Add(CItemVersion* pKey)
{
    // Counted before the key becomes visible in the list, so a RemoveItem on another thread cannot
    // drop a reference not yet taken.
    pKey->AddRef();
    CSingleLock lock(&m_lock, TRUE);
    m_keys.push_back(pKey);
}

void CDayList::AddKeys(CItemVersion* const* ppKeys, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i)
        ppKeys[i]->AddRef();
    CSingleLock lock(&m_lock, TRUE);
    m_keys.insert(m_keys.end(), ppKeys, ppKeys + nCount);
}

BOOL CDayList::RemoveItem(const CItemVersion* pKey)
{
    CItemVersion* pRemoved = NULL;
    {
        CSingleLock lock(&m_lock, TRUE);
        for (auto it = m_keys.begin(); it != m_keys.end(); ++it)
            if (*it != NULL && (*it)->GetRecordId() == pKey->GetRecordId()) {
                pRemoved = *it;
                m_keys.erase(it);
                break;
            }
    }
    if (pRemoved == NULL)
        return FALSE;
    pRemoved->Release();
    return TRUE;
}

std::vector<CItemVersionRef> CDayList::GetKeys() const
{
    std::vector<CItemVersionRef> result;
    CSingleLock lock(&m_lock, TRUE);
    result.reserve(m_keys.size());
    // The references are taken under the lock; otherwise RemoveItem could release a key between
    // reading its pointer and counting it.
    for (CItemVersion* pKey : m_keys)
        result.emplace_back(pKey);
    return result;
}

int CDayList::CountId(long nRecordId) const
{
    CSingleLock lock(&m_lock, TRUE);
    int nCount = 0;
    for (const CItemVersion* pKey : m_keys)
        if (pKey != NULL && pKey->GetRecordId() == nRecordId)
            ++nCount;
    return nCount;
}

int CDayList::GetCount() const
{
    CSingleLock lock(&m_lock, TRUE);
    return (int)m_keys.size();
}
