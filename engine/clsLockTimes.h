// The process's lock times: for each kind of byte-range lock (header, record, file, index, memo
// read, memo write) how many were taken, how many had to wait, how many were not obtained, and
// the time spent waiting for them and holding them (db_lock_times). A lock is timed from its
// first attempt to its success or give-up, and held from then to the release of the same range
// of the same handle. The counts are kept under one short lock of the process; the held ranges in
// a small table (a range beyond its size is counted without its hold time).
#pragma once

#include <windows.h>

#include <cstdint>

#include "vlDB07LockTimes.h"

class clsLockTimes {
public:
    // The kind of a lock of (offset, length) when the caller does not name it: the header and
    // record bytes, the file range, the memo file's write range or a memo's first block.
    static int KindOf(uint64_t offset, uint64_t length);
    // The moment of a first attempt (performance counter ticks).
    static int64_t Now();
    // A lock of the kind ended its wait: obtained or not, begun at start (Now), with waited set
    // when the first attempt failed.
    static void Locked(int kind, HANDLE file, uint64_t offset, uint64_t length, int64_t start, bool obtained,
                       bool waited);
    // The range was released: its hold ends.
    static void Unlocked(HANDLE file, uint64_t offset, uint64_t length);
    // Copies up to count kinds into times; with reset the counts start again from zero. The
    // number of kinds copied.
    static int Read(DB_LOCK_TIMES* times, int count, bool reset);
};
