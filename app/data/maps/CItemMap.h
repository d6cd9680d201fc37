// The appointment map and the to-do map of the data controller: record id to the entry's key
// (CItemVersion). The map holds one reference to each key; removing an entry or emptying the map
// retires the key and drops the reference (after the entry is gone and outside the map's lock), so
// a key that a reader or a day list still holds lives on until they let it go, and an occurrence
// thread that spreads it stops. Every operation takes the map's lock. The map counts the keys of
// moved rows with every change, so the entries it holds are counted without them in one step,
// whichever thread adds or removes a key.
#pragma once

#include <vector>

#include "CDirectKey.h"
#include "CItemVersion.h"
#include "CLockedMap.h"

class CItemMap : public CLockedMap<DWORD, CDirectKey, CItemVersion*, CItemVersion*> {
    typedef CLockedMap<DWORD, CDirectKey, CItemVersion*, CItemVersion*> CBase;

public:
    // nBlockSize: entries allocated at a time; nHashSize: buckets of the hash table.
    explicit CItemMap(int nBlockSize = 1000, UINT nHashSize = 4099);
    ~CItemMap() override;

    // An empty map about to take about nEntries keys gets a hash table of that size (never
    // smaller than the one it has); a map that holds keys keeps its table.
    void PrepareFor(long nEntries);

    // Enters the key under its record id, taking over the caller's reference; a key that was
    // there under that id is replaced and its reference dropped.
    void Add(CItemVersion* pKey);
    // The key of the id with a reference for the caller; an empty holder when the id is absent.
    CItemVersionRef Find(long nRecordId) const;
    // Whether the id's key has the footprint, in one locked look-up without a reference: 1 it has
    // (and the key notes nRecNo as its row, CItemVersion::SetRecNo), 0 it has another, -1 the id
    // is absent.
    int MatchFootprint(long nRecordId, short nFootprint, long nRecNo) const;
    // MatchFootprint for nCount rows at once, under one hold of the map's lock: pResults[i] is
    // what MatchFootprint(pIds[i], pFootprints[i], pRecNos[i]) answers.
    void MatchFootprints(size_t nCount, const long* pIds, const short* pFootprints, const long* pRecNos,
                         int* pResults) const;
    // Removes the id's key and drops the map's reference: 0, or -1 when the id was absent.
    int RemoveKeyAndDelete(DWORD nRecordId);
    // Empties the map in one locked step, then drops every reference.
    void DeleteAllValues();
    // Every key with a reference each, taken in one locked step (in the map's order).
    std::vector<CItemVersionRef> GetKeys() const;
    // Raised by every change of the map (an entry added, replaced or removed, the map emptied): a
    // walker that remembers a place in the map trusts it only while the number is unchanged.
    LONG GetGeneration() const { return m_nGeneration; }
    // The keys of moved rows (CItemVersion::IsMoved), and the keys without them, each read under
    // the map's lock.
    LONG GetMovedCount() const;
    LONG GetCountWithoutMoved() const;

private:
    volatile LONG m_nGeneration = 0;
    LONG m_nMoved = 0;

    // Look-up, set and removal go through Find, Add and RemoveKeyAndDelete, which keep the
    // references right.
    using CBase::Lookup;
    using CBase::SetAt;
    using CBase::operator[];
    using CBase::RemoveKey;
    using CBase::RemoveAll;
};
