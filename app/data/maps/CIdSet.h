// The record ids a reload pass met, for "met before?" and "met at all?": a bit per id over the
// range of the ids the set is made for when that range is not much wider than their number (the
// usual case: record ids are handed out one after the other), else a hash set. A pass meets
// every listed row once or a few times; a node per id (one allocation and one free each) cost
// more than the look-ups.
#pragma once

#include <windows.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

class CIdSet {
public:
    // A set, empty, for ids from lowest to highest (other ids may be inserted as well; they go
    // to the hash set); nExpected: about how many ids it takes.
    CIdSet(DWORD nLowest, DWORD nHighest, size_t nExpected);
    // A set for the ids of the range [pFirst, pLast), empty.
    template <class It> static CIdSet For(It pFirst, It pLast)
    {
        DWORD nLowest = 0, nHighest = 0;
        size_t n = 0;
        for (It p = pFirst; p != pLast; ++p, ++n) {
            const DWORD nId = (DWORD)*p;
            if (n == 0 || nId < nLowest)
                nLowest = nId;
            if (n == 0 || nId > nHighest)
                nHighest = nId;
        }
        return CIdSet(nLowest, nHighest, n);
    }

    // TRUE when the id was not in the set before.
    BOOL Insert(DWORD nId);
    BOOL Contains(DWORD nId) const;
    // The number of different ids inserted.
    size_t GetCount() const { return m_nCount; }

private:
    DWORD m_nLowest = 0;
    DWORD m_nBits = 0;               // ids m_nLowest .. m_nLowest + m_nBits - 1 have a bit
    std::vector<uint64_t> m_bits;
    std::unordered_set<DWORD> m_others;
    size_t m_nCount = 0;
};
