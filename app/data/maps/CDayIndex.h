// The day index of the data controller: day serial (days since 1900-01-01) to the day list of the
// appointments that occur on that day. It owns its day lists; the lists hold references to the
// keys of the appointment map. To-dos are never in it.
//
// Add and Remove hold the index's lock for their whole run and lock one day list inside it (the
// only place where two collection locks are held at once: index, then list). Remove retires the
// key (CItemVersion::Retire) under that lock, and Add refuses a retired key under it, so an
// occurrence thread that still spreads a removed key can never put it back. Day lists that become
// empty stay in the index. The index remembers the first and the last day each record id was added
// on, so a removal visits only the lists of that range (a ten-year series: at most 3,650 lists
// instead of every list; the index's lists when they are fewer), in eight bytes an id instead of
// four a day (a key on a day costs about a pointer in its list, and as much again in a list of
// its days).
//
// A spread (AddKeysDays) takes the lock again and again, a hold at a time, for as long as its
// series last. It takes no further hold while a call of any other kind waits for the lock: without
// that, the spreading thread took the lock again the moment it gave it up, and the loading
// thread's and the views' calls waited for most of the spread.
#pragma once

#include <atomic>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CDayKeyPool.h"
#include "CDayList.h"
#include "CDirectKey.h"
#include "CLockedMap.h"

// Days and keys to be added together (CDayIndex::AddEach).
typedef std::vector<std::pair<long, CItemVersionRef>> CDayEntries;

class CDayIndex : public CLockedMap<DWORD, CDirectKey, CDayList*, CDayList*> {
    typedef CLockedMap<DWORD, CDirectKey, CDayList*, CDayList*> CBase;

public:
    explicit CDayIndex(int nBlockSize = 100000, UINT nHashSize = 8191);
    // Deletes every day list.
    ~CDayIndex() override;

    // Appends the key to the day's list (made when the day has none); 1 when appended, 0 for a
    // retired key. Keys are appended without a check for duplicates.
    int Add(long nDay, CItemVersion* pKey);
    // Add for the days of the list from the position on, at most nMaxDays of them under one hold
    // of the index's lock; the position moves past the days added (NULL after the last). The
    // number of days added; it stops early at a retired key.
    int AddDays(const CList<DWORD, DWORD>& days, POSITION& rPosition, int nMaxDays, CItemVersion* pKey);
    // Add for each day and key of the list, in its order, under one hold of the index's lock;
    // retired keys are passed over. The number of keys appended.
    int AddEach(const CDayEntries& entries);
    // The working memory of AddKeysDays, kept by its caller from one call to the next (memory new
    // to the process costs a fault per page). One caller at a time.
    struct SpreadMemory {
        std::vector<std::vector<DWORD>> days;
        std::vector<unsigned> first, next, order;
        std::vector<char> alive;
        std::vector<std::vector<DWORD>> added;
        std::vector<CItemVersion*> dayKeys;
    };
    // The days of several keys (memory.days[i] those of keys[i], in any order), spread a day at a
    // time: each day's list gets the keys of that day in the order of keys, locked once for them.
    // One hold of the index's lock adds whole days, about nPerHold entries; a key found retired at
    // the start of a hold is passed over from then on, and a stop flag that is set (pStop) ends
    // the spreading between two holds. The number of entries added.
    long AddKeysDays(const std::vector<CItemVersion*>& keys, SpreadMemory& memory, long nPerHold,
                     const volatile LONG* pStop);
    // Retires the key, then removes from every day list the first key with its record id; 1 when
    // at least one list held it.
    int Remove(CItemVersion* pKey);
    // Empties the index in one locked step, then deletes every day list (and the pool of their
    // keys: the lists added from then on take a new one).
    void DeleteAllValues();

    // The number of keys on the day (0 when it has no list).
    int GetDayCount(long nDay) const;
    // The numbers of keys on nDays days from nFirst on, in one locked step (a view that shows a
    // month asks once instead of once a day, each of which waited for a spread's hold).
    std::vector<int> GetDayCounts(long nFirst, int nDays) const;
    // The keys of the day in list order, with a reference each, taken in one locked step.
    std::vector<CItemVersionRef> GetDayKeys(long nDay) const;
    // The days whose list holds the record id, in ascending order, once per key on that day.
    std::vector<long> GetDaysOf(long nRecordId) const;

private:
    // The index's lock for every call but a spread's holds: the caller counts as waiting until it
    // has the lock.
    class WaitingLock {
    public:
        explicit WaitingLock(const CDayIndex& index);
        WaitingLock(const WaitingLock&) = delete;
        WaitingLock& operator=(const WaitingLock&) = delete;

    private:
        CSingleLock m_lock;
    };

    // The first and the last day a record id was added on (empty: none).
    struct DayRange {
        DWORD nFirst = 0xFFFFFFFF;
        DWORD nLast = 0;
        bool IsEmpty() const { return nFirst > nLast; }
        bool Holds(DWORD nDay) const { return nDay >= nFirst && nDay <= nLast; }
        void Take(DWORD nDay)
        {
            nFirst = nDay < nFirst ? nDay : nFirst;
            nLast = nDay > nLast ? nDay : nLast;
        }
    };

    // Appends the key to the day's list and takes the day into the range of its record id; the
    // index's lock is held.
    void AddLocked(DWORD nDay, CItemVersion* pKey, DayRange& rDaysOfId);
    // The day's list, made when the day has none; the index's lock is held.
    CDayList* ListLocked(DWORD nDay);

    // The memory of the day lists' keys (guarded by the index's lock; its own lock serves the
    // lists).
    std::unique_ptr<CDayKeyPool> m_pPool;
    // Record id -> the range of the days a key of that id was added on (guarded by the index's
    // lock). Every list that holds the id lies in it.
    std::unordered_map<long, DayRange> m_daysOfId;
    // Calls waiting for the index's lock (WaitingLock); a spread waits for none before a hold.
    mutable std::atomic<long> m_nWaiting{0};

    using CBase::SetAt;
    using CBase::operator[];
    using CBase::RemoveKey;
    using CBase::RemoveKeyAndDelete;
    using CBase::RemoveAll;
};
