#include "CIdSet.h"

namespace {

// A bitmap up to this many bits per expected id (and this many bits in any case) is taken.
const ULONGLONG kBitsPerId = 64;
const ULONGLONG kBitsAlways = 1 << 16;
// The smallest table.
const size_t kFirstSlots = 16;

} // namespace

CIdSet::CIdSet(DWORD nLowest, DWORD nHighest, size_t nExpected)
{
    if (nHighest < nLowest)
        return;
    const ULONGLONG nRange = (ULONGLONG)nHighest - nLowest + 1;
    if (nRange <= kBitsAlways || nRange <= kBitsPerId * (ULONGLONG)nExpected) {
        m_nLowest = nLowest;
        m_nBits = (DWORD)nRange;
        m_bits.assign((size_t)((nRange + 63) / 64), 0);
    } else
        Reserve(nExpected);
}

size_t CIdSet::Slot(DWORD nId) const
{
    // Fibonacci hashing: the product's high bits spread runs of ids and ids of a common stride.
    const size_t nMask = m_table.size() - 1;
    size_t nSlot = (size_t)((DWORD)(nId * 2654435769u) >> m_nShift);
    while (m_table[nSlot] != 0 && m_table[nSlot] != nId)
        nSlot = (nSlot + 1) & nMask;
    return nSlot;
}

void CIdSet::Reserve(size_t n)
{
    size_t nSlots = kFirstSlots;
    int nShift = 32 - 4;
    while (nSlots < 2 * n) {
        nSlots *= 2;
        --nShift;
    }
    if (nSlots <= m_table.size())
        return;
    std::vector<DWORD> old;
    old.swap(m_table);
    m_table.assign(nSlots, 0);
    m_nShift = nShift;
    for (DWORD nId : old)
        if (nId != 0)
            m_table[Slot(nId)] = nId;
}

BOOL CIdSet::Insert(DWORD nId)
{
    const DWORD nAt = nId - m_nLowest;
    if (nId >= m_nLowest && nAt < m_nBits) {
        uint64_t& word = m_bits[nAt / 64];
        const uint64_t bit = (uint64_t)1 << (nAt % 64);
        if (word & bit)
            return FALSE;
        word |= bit;
    } else if (nId == 0) {
        if (m_bZero)
            return FALSE;
        m_bZero = TRUE;
    } else {
        if (2 * (m_nInTable + 1) > m_table.size())
            Reserve(m_nInTable + 1);
        const size_t nSlot = Slot(nId);
        if (m_table[nSlot] == nId)
            return FALSE;
        m_table[nSlot] = nId;
        ++m_nInTable;
    }
    ++m_nCount;
    return TRUE;
}

BOOL CIdSet::Contains(DWORD nId) const
{
    const DWORD nAt = nId - m_nLowest;
    if (nId >= m_nLowest && nAt < m_nBits)
        return (m_bits[nAt / 64] >> (nAt % 64)) & 1;
    if (nId == 0)
        return m_bZero;
    return !m_table.empty() && m_table[Slot(nId)] == nId;
}
