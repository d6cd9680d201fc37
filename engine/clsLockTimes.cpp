/*
 * Adds up wait and hold times per lock kind in static tables that threads share under s_lock. A
 * caller takes Now before its first attempt and passes it to Locked when the wait ends; Unlocked
 * then needs the same handle, offset and length to find the held entry.
 */
#include "clsLockTimes.h"

#include <cstring>

#include "Locks.h"

namespace {

// Ranges held at once by one process: a few per open table and thread.
const int kHeldSlots = 64;

struct s_Held {
    HANDLE file;
    uint64_t offset;
    uint64_t length;
    int64_t since;
    int kind;
};

SRWLOCK s_lock = SRWLOCK_INIT;
DB_LOCK_TIMES s_times[DB_LOCK_KINDS];
s_Held s_held[kHeldSlots];
int s_heldCount = 0;
int64_t s_frequency = 0;

uint32_t Micros(int64_t ticks)
{
    if (s_frequency <= 0 || ticks <= 0)
        return 0;
    // At 10,000,000 ticks a second, 25,000 ticks give 2,500 microseconds; larger results stop at
    // 0xFFFFFFFF.
    const int64_t us = ticks * 1000000 / s_frequency;
    return us > 0xFFFFFFFF ? 0xFFFFFFFFu : (uint32_t)us;
}

} // namespace

int clsLockTimes::KindOf(uint64_t offset, uint64_t length)
{
    // The length is tested first because the header test looks only at the offset and would claim
    // a file range that starts at LOCK_START.
    if (length == DB_FILE_LOCK_LENGTH)
        return DB_LOCK_KIND_FILE;
    if (offset == 0 && length == DB_MEMO_WRITE_LOCK_LENGTH)
        return DB_LOCK_KIND_MEMO_WRITE;
    if (offset < LOCK_START)
        return DB_LOCK_KIND_MEMO_READ;
    return offset == LOCK_START ? DB_LOCK_KIND_HEADER : DB_LOCK_KIND_RECORD;
}

int64_t clsLockTimes::Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

void clsLockTimes::Locked(int kind, HANDLE file, uint64_t offset, uint64_t length, int64_t start, bool obtained,
                          bool waited)
{
    if (kind < 0 || kind >= DB_LOCK_KINDS)
        return;
    // Taken before s_lock, so time spent queuing for it does not count as lock wait.
    const int64_t now = Now();
    AcquireSRWLockExclusive(&s_lock);
    if (!s_frequency) {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        s_frequency = frequency.QuadPart;
    }
    DB_LOCK_TIMES& times = s_times[kind];
    const uint32_t wait = waited ? Micros(now - start) : 0;
    times.waitUs += wait;
    if (wait > times.maxWaitUs)
        times.maxWaitUs = wait;
    if (!obtained)
        ++times.missed;
    else {
        ++times.taken;
        if (waited)
            ++times.waited;
        if (s_heldCount < kHeldSlots)
            s_held[s_heldCount++] = s_Held{file, offset, length, now, kind};
        else
            ++times.unmatched;
    }
    ReleaseSRWLockExclusive(&s_lock);
}

void clsLockTimes::Unlocked(HANDLE file, uint64_t offset, uint64_t length)
{
    const int64_t now = Now();
    AcquireSRWLockExclusive(&s_lock);
    for (int i = s_heldCount - 1; i >= 0; --i) {
        const s_Held& held = s_held[i];
        if (held.file != file || held.offset != offset || held.length != length)
            continue;
        DB_LOCK_TIMES& times = s_times[held.kind];
        const uint32_t hold = Micros(now - held.since);
        times.holdUs += hold;
        if (hold > times.maxHoldUs)
            times.maxHoldUs = hold;
        // The last entry fills the gap: with five entries, removing index 1 moves index 4 there
        // and leaves four.
        s_held[i] = s_held[--s_heldCount];
        break;
    }
    ReleaseSRWLockExclusive(&s_lock);
}

int clsLockTimes::Read(DB_LOCK_TIMES* times, int count, bool reset)
{
    if (!times || count <= 0)
        return 0;
    const int n = count < DB_LOCK_KINDS ? count : DB_LOCK_KINDS;
    AcquireSRWLockExclusive(&s_lock);
    std::memcpy(times, s_times, sizeof(DB_LOCK_TIMES) * (size_t)n);
    // Clears every kind, even those beyond count. s_held is left alone, so a range held across the
    // reset still adds its full hold time later.
    if (reset)
        std::memset(s_times, 0, sizeof s_times);
    ReleaseSRWLockExclusive(&s_lock);
    return n;
}
