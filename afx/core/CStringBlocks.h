// The buffers of the strings' characters (CString), apart from the run-time heap: a buffer of up
// to kLargest bytes comes from a free list of its size class (16-byte steps), filled from 64 KB
// chunks of the system's memory; a longer one from the run-time heap. A freed buffer goes back to
// its class's list for the next string of that size; the chunks stay with the process. Under
// Wine the run-time heap searches its free lists block by block, and a program that keeps tens of
// thousands of strings alive while it makes and frees others (a list of 10,000 rows) spent most
// of its time in that search. Any thread may take and free buffers (a lock per class, held for a few instructions).
#pragma once

#include <stddef.h>

class CStringBlocks {
public:
    enum { kStep = 16, kLargest = 512 };
    // A buffer of at least nBytes; NULL without memory.
    static void* Allocate(size_t nBytes);
    // A buffer Allocate gave for nBytes (the same number).
    static void Free(void* p, size_t nBytes);
};
