#include "CDayKeyPool.h"

#include <new>

CDayKeyPool::~CDayKeyPool()
{
    for (char* pSlab : m_slabs)
        ::operator delete(pSlab);
}

void* CDayKeyPool::Take(size_t nBytes)
{
    const size_t kAlign = alignof(void*);
    nBytes = (nBytes + kAlign - 1) & ~(kAlign - 1);
    CSingleLock lock(&m_lock, TRUE);
    if ((size_t)(m_pEnd - m_pFree) < nBytes) {
        // The rest of the current slab stays unused: a request larger than the next slab gets a
        // slab of its own size.
        const size_t nSlab = nBytes > m_nNextSlab ? nBytes : m_nNextSlab;
        char* pSlab = static_cast<char*>(::operator new(nSlab, std::nothrow));
        if (pSlab == nullptr)
            return nullptr;
        try {
            m_slabs.push_back(pSlab);
        } catch (const std::bad_alloc&) {
            ::operator delete(pSlab);
            return nullptr;
        }
        m_pFree = pSlab;
        m_pEnd = pSlab + nSlab;
        if (m_nNextSlab < kLargestSlab)
            m_nNextSlab *= 2;
    }
    void* pBlock = m_pFree;
    m_pFree += nBytes;
    return pBlock;
}
