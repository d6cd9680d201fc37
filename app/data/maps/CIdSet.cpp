/*
 * Chooses between a bitmap and a hash set once, at construction, and then routes each id by
 * whether the bitmap's range covers it.
 */
#include "CIdSet.h"

namespace {

// A bitmap up to this many bits per expected id (and this many bits in any case) is taken.
const ULONGLONG kBitsPerId = 64;
const ULONGLONG kBitsAlways = 1 << 16;

} // namespace

CIdSet::CIdSet(DWORD nLowest, DWORD nHighest, size_t nExpected)
{
    if (nHighest < nLowest)
        return;
    const ULONGLONG nRange = (ULONGLONG)nHighest - nLowest + 1;
    // For 1000 expected ids the fixed limit of 65536 decides; for 2000 it is 128000.
    if (nRange <= kBitsAlways || nRange <= kBitsPerId * (ULONGLONG)nExpected) {
        m_nLowest = nLowest;
        m_nBits = (DWORD)nRange;
        m_bits.assign((size_t)((nRange + 63) / 64), 0);
    } else
        m_others.reserve(nExpected);
}

BOOL CIdSet::Insert(DWORD nId)
{
    // An id below m_nLowest wraps around here, hence the separate comparison. Without a bitmap
    // m_nBits is 0 and every id goes to the hash set.
    const DWORD nAt = nId - m_nLowest;
    if (nId >= m_nLowest && nAt < m_nBits) {
        uint64_t& word = m_bits[nAt / 64];
        const uint64_t bit = (uint64_t)1 << (nAt % 64);
        if (word & bit)
            return FALSE;
        word |= bit;
    } else if (!m_others.insert(nId).second)
        return FALSE;
    ++m_nCount;
    return TRUE;
}

BOOL CIdSet::Contains(DWORD nId) const
{
    const DWORD nAt = nId - m_nLowest;
    if (nId >= m_nLowest && nAt < m_nBits)
        return (m_bits[nAt / 64] >> (nAt % 64)) & 1;
    return m_others.count(nId) != 0;
}
