/*
 * Maps record ids to counted keys and keeps the moved count and the generation in step with each
 * change, under the map's lock. Keys that leave the map are collected under the lock, then retired
 * and released after it. Look-ups either return a key with its own reference or finish their work
 * on it before the lock goes.
 */
#include "CItemMap.h"

#include <algorithm>

CItemMap::CItemMap(int nBlockSize, UINT nHashSize) : CBase(nBlockSize) { CBase::InitHashTable(nHashSize, FALSE); }

CItemMap::~CItemMap() { DeleteAllValues(); }

void CItemMap::PrepareFor(long nEntries)
{
    CSingleLock lock(GetLock(), TRUE);
    // A negative estimate counts as 0 and a huge one as 50 million, so a wrong guess cannot ask
    // for an unbounded table.
    const UINT nSize = DirectKeyTableSize((UINT)std::max(0L, std::min(nEntries, 50000000L)));
    if (CBase::GetCount() == 0 && nSize > CBase::GetHashTableSize())
        CBase::InitHashTable(nSize, FALSE);
}

void CItemMap::Add(CItemVersion* pKey)
{
    CItemVersion* pOld = NULL;
    {
        CSingleLock lock(GetLock(), TRUE);
        if (!CBase::Lookup((DWORD)pKey->GetRecordId(), pOld))
            pOld = NULL;
        CBase::SetAt((DWORD)pKey->GetRecordId(), pKey);
        // The old key leaves the moved count and the new one enters it: replacing a moved key by
        // one that is not moved lowers m_nMoved by 1.
        if (pOld != NULL && pOld->IsMoved())
            --m_nMoved;
        if (pKey->IsMoved())
            ++m_nMoved;
        ::InterlockedIncrement(&m_nGeneration);
    }
    if (pOld != NULL && pOld != pKey) {
        // Retire comes before Release, which may delete the key.
        pOld->Retire();
        pOld->Release();
    }
}

CItemVersionRef CItemMap::Find(long nRecordId) const
{
    CSingleLock lock(GetLock(), TRUE);
    CItemVersion* pKey = NULL;
    if (!CBase::Lookup((DWORD)nRecordId, pKey))
        return CItemVersionRef();
    // The holder takes its reference while the lock is still held; otherwise another thread could
    // remove and delete the key in between.
    return CItemVersionRef(pKey);
}

int CItemMap::MatchFootprint(long nRecordId, short nFootprint, long nRecNo) const
{
    CSingleLock lock(GetLock(), TRUE);
    CItemVersion* pKey = NULL;
    if (!CBase::Lookup((DWORD)nRecordId, pKey))
        return -1;
    if (pKey->GetFootprint() != nFootprint)
        return 0;
    // The row number is written only when it differs, which spares an interlocked write for
    // unchanged rows. A key with another footprint keeps its old number.
    if (pKey->GetRecNo() != nRecNo)
        pKey->SetRecNo(nRecNo);
    return 1;
}

void CItemMap::MatchFootprints(size_t nCount, const long* pIds, const short* pFootprints, const long* pRecNos,
                               int* pResults) const
{
    // One hold for the whole batch also means that all rows are compared with the same state of
    // the map.
    CSingleLock lock(GetLock(), TRUE);
    for (size_t i = 0; i < nCount; ++i) {
        CItemVersion* pKey = NULL;
        if (!CBase::Lookup((DWORD)pIds[i], pKey))
            pResults[i] = -1;
        else if (pKey->GetFootprint() != pFootprints[i])
            pResults[i] = 0;
        else {
            if (pKey->GetRecNo() != pRecNos[i])
                pKey->SetRecNo(pRecNos[i]);
            pResults[i] = 1;
        }
    }
}

int CItemMap::RemoveKeyAndDelete(DWORD nRecordId)
{
    CItemVersion* pKey = NULL;
    {
        CSingleLock lock(GetLock(), TRUE);
        if (!CBase::Lookup(nRecordId, pKey))
            return -1;
        // The pointer was fetched by the look-up above, as the key still has to be retired and
        // released once its entry is gone.
        CBase::RemoveKey(nRecordId);
        if (pKey != NULL && pKey->IsMoved())
            --m_nMoved;
        ::InterlockedIncrement(&m_nGeneration);
    }
    if (pKey != NULL) {
        pKey->Retire();
        pKey->Release();
    }
    return 0;
}

void CItemMap::DeleteAllValues()
{
    CArray<DWORD, DWORD> ids;
    CArray<CItemVersion*, CItemVersion*> keys;
    {
        CSingleLock lock(GetLock(), TRUE);
        // The pointers are copied out before RemoveAll, since the loop below needs them to drop
        // the references.
        GetSnapshot(ids, keys);
        CBase::RemoveAll();
        m_nMoved = 0;
        ::InterlockedIncrement(&m_nGeneration);
    }
    for (int i = 0; i < keys.GetSize(); ++i)
        if (keys[i] != NULL) {
            keys[i]->Retire();
            keys[i]->Release();
        }
}

std::vector<CItemVersionRef> CItemMap::GetKeys() const
{
    std::vector<CItemVersionRef> result;
    CSingleLock lock(GetLock(), TRUE);
    result.reserve(CBase::GetCount());
    DWORD nId;
    CItemVersion* pKey;
    for (POSITION pos = CBase::GetStartPosition(); pos != NULL;) {
        CBase::GetNextAssoc(pos, nId, pKey);
        result.emplace_back(pKey);
    }
    return result;
}

LONG CItemMap::GetMovedCount() const
{
    CSingleLock lock(GetLock(), TRUE);
    return m_nMoved;
}

LONG CItemMap::GetCountWithoutMoved() const
{
    CSingleLock lock(GetLock(), TRUE);
    // Both numbers are read under one hold, so they belong together: 10 entries with 3 moved give
    // 7.
    return (LONG)CBase::GetCount() - m_nMoved;
}
