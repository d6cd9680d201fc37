// The memory of the day lists' keys (CDayList): blocks carved out of large slabs, never given
// back one at a time; the slabs go with the pool. A day index of a loaded table holds millions of
// keys in tens of thousands of lists, each growing a block at a time: a key is never copied when
// its list grows, and the heap is called once per slab instead of once per growth of a list
// (on this platform the heap's calls and the first writes to the blocks it hands out were most of
// the day index's build).
#pragma once

#include <afxmt.h>

#include <cstddef>
#include <vector>

class CDayKeyPool {
public:
    CDayKeyPool() = default;
    // Frees every slab: every list that took blocks from the pool must be gone.
    ~CDayKeyPool();
    CDayKeyPool(const CDayKeyPool&) = delete;
    CDayKeyPool& operator=(const CDayKeyPool&) = delete;

    // nBytes of memory aligned for pointers, valid while the pool lives; NULL when the heap has no
    // more. Any thread.
    void* Take(size_t nBytes);

private:
    // The first slab is small (most indexes are), the next ones twice the last, up to the limit.
    static const size_t kFirstSlab = 16 * 1024;
    static const size_t kLargestSlab = 1024 * 1024;

    CCriticalSection m_lock;
    std::vector<char*> m_slabs;
    size_t m_nNextSlab = kFirstSlab;
    char* m_pFree = nullptr;
    char* m_pEnd = nullptr;
};
