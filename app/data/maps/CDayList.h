// The keys of the appointments of one day (an entry of the day index): the keys in the order they
// were added, under a lock of the list's own, holding one reference to each key it lists. It does
// not check for duplicates. The keys lie in a chain of blocks, each twice the size of the one
// before (4 keys up to 256): a day of a loaded index holds a few keys to a few hundred, a day
// index of ten-year series millions in all, so a key on a day costs about the size of a pointer,
// and a list that grows never copies the keys it holds. The blocks come from the index's pool
// (CDayKeyPool), or from the heap for a list without one.
#pragma once

#include <afxmt.h>

#include <vector>

#include "CItemVersion.h"

class CDayKeyPool;

class CDayList {
public:
    // pPool: where the list's blocks come from; it must outlive the list (NULL: the heap).
    explicit CDayList(CDayKeyPool* pPool = NULL) : m_pPool(pPool) {}
    // Drops the reference of every key.
    ~CDayList();
    CDayList(const CDayList&) = delete;
    CDayList& operator=(const CDayList&) = delete;

    // Appends the key and takes a reference to it.
    void Add(CItemVersion* pKey);
    // Appends the keys in their order under one hold of the lock, with a reference each, or
    // without when bAddRefs is FALSE (the caller takes them, CItemVersion::AddRefs). All or none:
    // std::bad_alloc when there is no memory for them, and then the list is as it was.
    void AddKeys(CItemVersion* const* ppKeys, size_t nCount, BOOL bAddRefs = TRUE);
    // Removes the first key with the same record id as pKey (the pointers need not be equal) and
    // drops its reference; TRUE when one was removed.
    BOOL RemoveItem(const CItemVersion* pKey);
    // Every key with a reference each, in list order, taken in one locked step.
    std::vector<CItemVersionRef> GetKeys() const;
    // The number of keys with that record id.
    int CountId(long nRecordId) const;
    // The number of keys.
    int GetCount() const;
    CCriticalSection* GetLock() const { return &m_lock; }

private:
    struct Block {
        Block* pNext;
        unsigned nCount;
        unsigned nCapacity;
        CItemVersion** Keys() { return reinterpret_cast<CItemVersion**>(this + 1); }
        CItemVersion* const* Keys() const { return reinterpret_cast<CItemVersion* const*>(this + 1); }
    };
    static const unsigned kFirstBlockKeys = 4;
    static const unsigned kLargestBlockKeys = 256;

    // A block after the last one, twice its size; NULL without memory. The lock is held.
    Block* NewBlockLocked();
    // Blocks with room for nCount more keys; FALSE without memory. The lock is held.
    BOOL ReserveLocked(size_t nCount);
    // Appends into the room reserved. The lock is held.
    void AppendLocked(CItemVersion* pKey);

    mutable CCriticalSection m_lock;
    CDayKeyPool* const m_pPool;
    // The chain: every block before m_pFill is full; the keys follow one another through the
    // chain; blocks after the last key are empty (a removal leaves them for the next adds).
    Block* m_pFirst = NULL;
    Block* m_pLast = NULL;
    Block* m_pFill = NULL;
    size_t m_nCount = 0;
};
