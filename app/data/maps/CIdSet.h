// The record ids a reload pass met, for "met before?" and "met at all?": a bit per id over the
// range of the ids the set is made for when that range is not much wider than their number (ids
// handed out one after the other), else a table of the ids themselves, open-addressed (ids drawn at
// random over the whole range, as the program draws them). A pass meets every listed row once or
// a few times; a node per id (one allocation and one free each) cost more than the look-ups.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class CIdSet {
public:
    // A set, empty, for ids from lowest to highest (other ids may be inserted as well; they go
    // to the table); nExpected: about how many ids it takes.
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
    // The slot of the id in the table, or of the empty slot where it would go (0 marks an empty
    // slot; id 0 has a flag of its own).
    size_t Slot(DWORD nId) const;
    // The table made for at least n ids at half its size, the ids it holds put into it again.
    void Reserve(size_t n);

    DWORD m_nLowest = 0;
    DWORD m_nBits = 0;               // ids m_nLowest .. m_nLowest + m_nBits - 1 have a bit
    std::vector<uint64_t> m_bits;
    std::vector<DWORD> m_table;      // a power of two of slots
    int m_nShift = 32;               // 32 less the table's size in bits
    size_t m_nInTable = 0;
    BOOL m_bZero = FALSE;            // id 0 outside the bits
    size_t m_nCount = 0;
};
