/*
 * Stores an ordered list of counted keys in a singly linked chain of blocks, where m_pFill points
 * to the block that takes the next key. An add reserves room for its whole batch before it appends
 * anything; a removal closes the gap by shifting later keys up and sets m_pFill back. The methods
 * whose names end in Locked rely on their caller holding m_lock.
 */
#include "CDayList.h"

#include <new>

#include "CDayKeyPool.h"

CDayList::~CDayList()
{
    Block* pFirst;
    {
        // The chain is detached under the lock and its keys are released afterwards, because a
        // Release may delete a key.
        CSingleLock lock(&m_lock, TRUE);
        pFirst = m_pFirst;
        m_pFirst = m_pLast = m_pFill = NULL;
        m_nCount = 0;
    }
    for (Block* pBlock = pFirst; pBlock != NULL;) {
        for (unsigned i = 0; i < pBlock->nCount; ++i)
            if (pBlock->Keys()[i] != NULL)
                pBlock->Keys()[i]->Release();
        // The link is read before the block's memory is freed.
        Block* pNext = pBlock->pNext;
        if (m_pPool == NULL)
            ::operator delete(pBlock);
        pBlock = pNext;
    }
}

CDayList::Block* CDayList::NewBlockLocked()
{
    // The capacities run 4, 8, 16 and so on; the seventh block reaches 256 and later ones stay
    // there.
    const unsigned nKeys =
        m_pLast == NULL ? kFirstBlockKeys
                        : (m_pLast->nCapacity < kLargestBlockKeys ? m_pLast->nCapacity * 2 : kLargestBlockKeys);
    // The key slots lie directly behind the block header, where Keys() finds them.
    const size_t nBytes = sizeof(Block) + nKeys * sizeof(CItemVersion*);
    void* pMemory = m_pPool != NULL ? m_pPool->Take(nBytes) : ::operator new(nBytes, std::nothrow);
    if (pMemory == NULL)
        return NULL;
    Block* pBlock = new (pMemory) Block{NULL, 0, nKeys};
    if (m_pLast != NULL)
        m_pLast->pNext = pBlock;
    else
        m_pFirst = pBlock;
    m_pLast = pBlock;
    // A NULL m_pFill means that no block has room, so the new one takes the next key; otherwise an
    // earlier block must be filled first.
    if (m_pFill == NULL)
        m_pFill = pBlock;
    return pBlock;
}

BOOL CDayList::ReserveLocked(size_t nCount)
{
    // With 3 keys in a first block of 4 and 10 to add, 1 slot is free; blocks of 8 and 16 bring
    // that to 25. Blocks gained before a failure stay in the chain, empty.
    size_t nFree = 0;
    for (const Block* pBlock = m_pFill; pBlock != NULL; pBlock = pBlock->pNext)
        nFree += pBlock->nCapacity - pBlock->nCount;
    while (nFree < nCount) {
        const Block* pBlock = NewBlockLocked();
        if (pBlock == NULL)
            return FALSE;
        nFree += pBlock->nCapacity;
    }
    return TRUE;
}

void CDayList::AppendLocked(CItemVersion* pKey)
{
    // ReserveLocked must have succeeded first, since m_pFill is used without a test for NULL.
    Block* pBlock = m_pFill;
    pBlock->Keys()[pBlock->nCount++] = pKey;
    ++m_nCount;
    if (pBlock->nCount == pBlock->nCapacity)
        m_pFill = pBlock->pNext;
}

void CDayList::Add(CItemVersion* pKey) { AddKeys(&pKey, 1); }

void CDayList::AddKeys(CItemVersion* const* ppKeys, size_t nCount, BOOL bAddRefs)
{
    CSingleLock lock(&m_lock, TRUE);
    // Room for all of them first: a list without memory for them takes none.
    if (!ReserveLocked(nCount))
        throw std::bad_alloc();
    for (size_t i = 0; i < nCount; ++i) {
        if (bAddRefs)
            ppKeys[i]->AddRef();
        AppendLocked(ppKeys[i]);
    }
}

BOOL CDayList::RemoveItem(const CItemVersion* pKey)
{
    CItemVersion* pRemoved = NULL;
    {
        CSingleLock lock(&m_lock, TRUE);
        // The slot of the first key with the id; the keys after it move up by one.
        CItemVersion** ppHole = NULL;
        Block* pHoleBlock = NULL;
        // Keys never follow an empty block, so the walk ends at the first one.
        for (Block* pBlock = m_pFirst; pBlock != NULL && pBlock->nCount > 0; pBlock = pBlock->pNext)
            for (unsigned i = 0; i < pBlock->nCount; ++i) {
                CItemVersion** ppSlot = &pBlock->Keys()[i];
                // Removing B from A B C D | E gives A C D E and an empty second block, which
                // becomes m_pFill.
                if (ppHole != NULL) {
                    *ppHole = *ppSlot;
                    ppHole = ppSlot;
                    pHoleBlock = pBlock;
                } else if (*ppSlot != NULL && (*ppSlot)->GetRecordId() == pKey->GetRecordId()) {
                    pRemoved = *ppSlot;
                    ppHole = ppSlot;
                    pHoleBlock = pBlock;
                }
            }
        if (pRemoved == NULL)
            return FALSE;
        // The hole is now the last slot: its block loses a key and takes the next one added.
        --pHoleBlock->nCount;
        --m_nCount;
        m_pFill = pHoleBlock;
    }
    // The list's reference goes only after the lock is released; it may be the key's last.
    pRemoved->Release();
    return TRUE;
}

std::vector<CItemVersionRef> CDayList::GetKeys() const
{
    std::vector<CItemVersionRef> result;
    // References are taken under the lock, so a removal on another thread cannot delete a key
    // before its holder counts it.
    CSingleLock lock(&m_lock, TRUE);
    result.reserve(m_nCount);
    for (const Block* pBlock = m_pFirst; pBlock != NULL; pBlock = pBlock->pNext)
        for (unsigned i = 0; i < pBlock->nCount; ++i)
            result.emplace_back(pBlock->Keys()[i]);
    return result;
}

int CDayList::CountId(long nRecordId) const
{
    CSingleLock lock(&m_lock, TRUE);
    int nCount = 0;
    for (const Block* pBlock = m_pFirst; pBlock != NULL; pBlock = pBlock->pNext)
        for (unsigned i = 0; i < pBlock->nCount; ++i)
            if (pBlock->Keys()[i] != NULL && pBlock->Keys()[i]->GetRecordId() == nRecordId)
                ++nCount;
    return nCount;
}

int CDayList::GetCount() const
{
    CSingleLock lock(&m_lock, TRUE);
    return (int)m_nCount;
}
