// The keys of the appointments of one day (an entry of the day index): the keys in the order they
// were added, under a lock of the list's own, holding one reference to each key it lists. It does
// not check for duplicates. The keys lie in one array (a day of a loaded index holds a few keys
// to a few hundred; a day index of ten-year series holds millions in all), so a key on a day costs
// the size of a pointer.
#pragma once

#include <afxmt.h>

#include <vector>

#include "CItemVersion.h"

class CDayList {
public:
    CDayList() = default;
    // Drops the reference of every key.
    ~CDayList();
    CDayList(const CDayList&) = delete;
    CDayList& operator=(const CDayList&) = delete;

    // Appends the key and takes a reference to it.
    void Add(CItemVersion* pKey);
    // Appends the keys in their order, with a reference each, under one hold of the lock.
    void AddKeys(CItemVersion* const* ppKeys, size_t nCount);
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
    mutable CCriticalSection m_lock;
    std::vector<CItemVersion*> m_keys;
};
