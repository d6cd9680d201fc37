#include "CStringBlocks.h"

#include <windows.h>

#include <stdlib.h>

#include <atomic>

namespace {

const size_t kClasses = CStringBlocks::kLargest / CStringBlocks::kStep;
const size_t kChunk = 64 * 1024;

struct FreeBlock {
    FreeBlock* pNext;
};

// A class's list with its lock: a flag taken by exchange, the waiter yielding its time slice (the
// system's locks cost more under Wine than the list's few instructions they guard).
struct SizeClass {
    std::atomic<bool> bTaken;
    FreeBlock* pFree;
    void Lock()
    {
        while (bTaken.exchange(true, std::memory_order_acquire))
            ::SwitchToThread();
    }
    void Unlock() { bTaken.store(false, std::memory_order_release); }
};

// Zero-initialised: unlocked, the lists empty.
SizeClass g_classes[kClasses];

size_t ClassOf(size_t nBytes) { return (nBytes + CStringBlocks::kStep - 1) / CStringBlocks::kStep - 1; }

} // namespace

void* CStringBlocks::Allocate(size_t nBytes)
{
    if (nBytes == 0 || nBytes > kLargest)
        return malloc(nBytes);
    SizeClass& sizeClass = g_classes[ClassOf(nBytes)];
    sizeClass.Lock();
    FreeBlock* pBlock = sizeClass.pFree;
    if (pBlock == NULL) {
        // a chunk for the class, cut into its blocks
        const size_t nBlock = (ClassOf(nBytes) + 1) * kStep;
        char* pChunk = (char*)::VirtualAlloc(NULL, kChunk, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (pChunk == NULL) {
            sizeClass.Unlock();
            return NULL;
        }
        for (size_t nAt = 0; nAt + nBlock <= kChunk; nAt += nBlock) {
            FreeBlock* pNew = (FreeBlock*)(pChunk + nAt);
            pNew->pNext = sizeClass.pFree;
            sizeClass.pFree = pNew;
        }
        pBlock = sizeClass.pFree;
    }
    sizeClass.pFree = pBlock->pNext;
    sizeClass.Unlock();
    return pBlock;
}

void CStringBlocks::Free(void* p, size_t nBytes)
{
    if (p == NULL)
        return;
    if (nBytes == 0 || nBytes > kLargest) {
        free(p);
        return;
    }
    SizeClass& sizeClass = g_classes[ClassOf(nBytes)];
    FreeBlock* pBlock = (FreeBlock*)p;
    sizeClass.Lock();
    pBlock->pNext = sizeClass.pFree;
    sizeClass.pFree = pBlock;
    sizeClass.Unlock();
}
