/*
 * Finds the C++ object that stands for a system handle. Permanent objects belong to their creators
 * and are only listed; temporary ones are made on demand by FromHandle and owned by the map until
 * DeleteTemp.
 */
#include "AfxWindowLayer.h"

CHandleMap::CHandleMap(PFN_NEW pfnNew, PFN_SET_HANDLE pfnSetHandle) : m_pfnNew(pfnNew), m_pfnSetHandle(pfnSetHandle) {}

// Permanent objects are left alone, as the map does not own them.
CHandleMap::~CHandleMap() { DeleteTemp(); }

CObject* CHandleMap::LookupPermanent(HANDLE h) const
{
    auto it = m_permanent.find(h);
    return it != m_permanent.end() ? it->second : NULL;
}

void CHandleMap::GetPermanentHandles(std::vector<HANDLE>& handles) const
{
    handles.clear();
    handles.reserve(m_permanent.size());
    for (const auto& entry : m_permanent)
        handles.push_back(entry.first);
}

CObject* CHandleMap::LookupTemporary(HANDLE h) const
{
    auto it = m_temporary.find(h);
    return it != m_temporary.end() ? it->second : NULL;
}

CObject* CHandleMap::FromHandle(HANDLE h)
{
    if (h == NULL)
        return NULL;
    // The permanent object takes precedence, so a handle with an owner does not get a second
    // wrapper.
    CObject* pObject = LookupPermanent(h);
    if (pObject == NULL)
        pObject = LookupTemporary(h);
    if (pObject != NULL)
        return pObject;
    pObject = (*m_pfnNew)();
    (*m_pfnSetHandle)(pObject, h);
    // The list owns the object; the table only finds it, and may lose the entry earlier through
    // SetPermanent or RemoveHandle.
    m_temporaries.push_back(pObject);
    m_temporary[h] = pObject;
    return pObject;
}

void CHandleMap::SetPermanent(HANDLE h, CObject* pObject)
{
    // A temporary object of the handle no longer answers for it (it stays listed for deletion).
    m_temporary.erase(h);
    m_permanent[h] = pObject;
}

void CHandleMap::RemoveHandle(HANDLE h, const CObject* pObject)
{
    auto it = m_permanent.find(h);
    // The handle may be listed for another object by now, whose entry must stay.
    if (it != m_permanent.end() && it->second == pObject)
        m_permanent.erase(it);
    it = m_temporary.find(h);
    if (it != m_temporary.end() && it->second == pObject)
        m_temporary.erase(it);
}

void CHandleMap::DeleteTemp()
{
    m_temporary.clear();
    std::vector<CObject*> objects;
    // Emptying the member first keeps the loop valid even if a destructor reaches this map again.
    objects.swap(m_temporaries);
    for (CObject* pObject : objects) {
        (*m_pfnSetHandle)(pObject, NULL); // the handle is not the object's to free
        delete pObject;
    }
}
