#include "CDayIndex.h"

#include <algorithm>

CDayIndex::CDayIndex(int nBlockSize, UINT nHashSize) : CBase(nBlockSize), m_pPool(new CDayKeyPool)
{
    CBase::InitHashTable(nHashSize, FALSE);
}

CDayIndex::~CDayIndex() { DeleteAllValues(); }

CDayIndex::WaitingLock::WaitingLock(const CDayIndex& index) : m_lock(index.GetLock(), FALSE)
{
    ++index.m_nWaiting;
    struct Counted {
        std::atomic<long>& nWaiting;
        ~Counted() { --nWaiting; }
    } counted{index.m_nWaiting};
    m_lock.Lock();
}

CDayList* CDayIndex::ListLocked(DWORD nDay)
{
    CDayList* pList = NULL;
    if (!CBase::Lookup(nDay, pList) || pList == NULL) {
        pList = new CDayList(m_pPool.get());
        CBase::SetAt(nDay, pList);
    }
    return pList;
}

void CDayIndex::AddLocked(DWORD nDay, CItemVersion* pKey, DayRange& rDaysOfId)
{
    ListLocked(nDay)->Add(pKey);
    rDaysOfId.Take(nDay);
}

int CDayIndex::Add(long nDay, CItemVersion* pKey)
{
    WaitingLock lock(*this);
    if (pKey == NULL || pKey->IsRetired())
        return 0;
    AddLocked((DWORD)nDay, pKey, m_daysOfId[pKey->GetRecordId()]);
    return 1;
}

int CDayIndex::AddDays(const CList<DWORD, DWORD>& days, POSITION& rPosition, int nMaxDays, CItemVersion* pKey)
{
    WaitingLock lock(*this);
    if (pKey == NULL || pKey->IsRetired())
        return 0;
    DayRange& daysOfId = m_daysOfId[pKey->GetRecordId()];
    int nAdded = 0;
    for (; rPosition != NULL && nAdded < nMaxDays; ++nAdded)
        AddLocked(days.GetNext(rPosition), pKey, daysOfId);
    return nAdded;
}

int CDayIndex::AddEach(const CDayEntries& entries)
{
    WaitingLock lock(*this);
    int nAdded = 0;
    // The days of a series follow one another: their record id is looked up once for the run.
    const CItemVersion* pRunKey = NULL;
    DayRange* pRunDays = NULL;
    for (const auto& entry : entries) {
        CItemVersion* pKey = entry.second.Get();
        if (pKey == NULL || pKey->IsRetired())
            continue;
        if (pKey != pRunKey) {
            pRunKey = pKey;
            pRunDays = &m_daysOfId[pKey->GetRecordId()];
        }
        AddLocked((DWORD)entry.first, pKey, *pRunDays);
        ++nAdded;
    }
    return nAdded;
}

long CDayIndex::AddKeysDays(const std::vector<CItemVersion*>& keys, SpreadMemory& memory, long nPerHold,
                            const volatile LONG* pStop)
{
    const std::vector<std::vector<DWORD>>& days = memory.days;
    // The entries in day order, by counting: each day's entries in the order of the keys (and of
    // a key's days). order holds the key's index of each entry; the entries of day d lie at
    // first[d - nLow] .. first[d - nLow + 1].
    DWORD nLow = 0xFFFFFFFF, nHigh = 0;
    size_t nEntries = 0;
    for (const std::vector<DWORD>& keyDays : days)
        for (DWORD nDay : keyDays) {
            nLow = std::min(nLow, nDay);
            nHigh = std::max(nHigh, nDay);
            ++nEntries;
        }
    if (nEntries == 0)
        return 0;
    std::vector<unsigned>& first = memory.first;
    std::vector<unsigned>& order = memory.order;
    first.assign((size_t)(nHigh - nLow) + 2, 0);
    for (const std::vector<DWORD>& keyDays : days)
        for (DWORD nDay : keyDays)
            ++first[(size_t)(nDay - nLow) + 1];
    for (size_t i = 1; i < first.size(); ++i)
        first[i] += first[i - 1];
    order.resize(nEntries);
    {
        std::vector<unsigned>& next = memory.next;
        next.assign(first.begin(), first.end() - 1);
        for (size_t k = 0; k < days.size(); ++k)
            for (DWORD nDay : days[k])
                order[next[(size_t)(nDay - nLow)]++] = (unsigned)k;
    }

    std::vector<char>& alive = memory.alive;
    alive.assign(keys.size(), 0);
    // The days each key got in the hold, handed to the days of its record id at the hold's end.
    std::vector<std::vector<DWORD>>& added = memory.added;
    if (added.size() < keys.size())
        added.resize(keys.size());
    // Room for every day of a key: noting a day the lists took cannot fail.
    for (size_t k = 0; k < keys.size(); ++k)
        added[k].reserve(days[k].size());
    std::vector<CItemVersion*>& dayKeys = memory.dayKeys;
    long nAdded = 0;
    DWORD nDay = nLow;
    while (nDay <= nHigh && (pStop == NULL || *pStop == 0)) {
        // Calls that wait for the index go first.
        while (m_nWaiting.load() > 0 && (pStop == NULL || *pStop == 0))
            ::SwitchToThread();
        if (pStop != NULL && *pStop != 0)
            break;
        CSingleLock spreadLock(GetLock(), TRUE);
        bool bAnyAlive = false;
        for (size_t k = 0; k < keys.size(); ++k) {
            alive[k] = keys[k] != NULL && !keys[k]->IsRetired();
            bAnyAlive = bAnyAlive || alive[k];
        }
        if (!bAnyAlive)
            break;
        // The record ids' day ranges are there before a list takes a key: noting a day cannot
        // fail.
        for (size_t k = 0; k < keys.size(); ++k)
            if (alive[k])
                m_daysOfId[keys[k]->GetRecordId()];
        // The references of the hold's entries, a key's at once, and the days of its record id
        // come when the hold's days are in the lists (also when a list had no memory for more):
        // no reader sees the lists before the index's lock is given up, and the caller holds the
        // keys meanwhile.
        auto handOver = [&]() {
            for (size_t k = 0; k < keys.size(); ++k)
                if (!added[k].empty()) {
                    keys[k]->AddRefs((LONG)added[k].size());
                    DayRange& daysOfId = m_daysOfId[keys[k]->GetRecordId()];
                    daysOfId.Take(added[k].front());
                    daysOfId.Take(added[k].back());
                    added[k].clear();
                }
        };
        long nInHold = 0;
        try {
            for (; nDay <= nHigh && nInHold < nPerHold; ++nDay) {
                const size_t nAt = (size_t)(nDay - nLow);
                dayKeys.clear();
                for (size_t i = first[nAt]; i < first[nAt + 1]; ++i)
                    if (alive[order[i]])
                        dayKeys.push_back(keys[order[i]]);
                if (dayKeys.empty())
                    continue;
                ListLocked(nDay)->AddKeys(dayKeys.data(), dayKeys.size(), FALSE);
                for (size_t i = first[nAt]; i < first[nAt + 1]; ++i)
                    if (alive[order[i]])
                        added[order[i]].push_back(nDay);
                nInHold += (long)dayKeys.size();
            }
        } catch (...) {
            handOver();
            throw;
        }
        handOver();
        nAdded += nInHold;
    }
    return nAdded;
}

int CDayIndex::Remove(CItemVersion* pKey)
{
    WaitingLock lock(*this);
    pKey->Retire();
    const auto found = m_daysOfId.find(pKey->GetRecordId());
    if (found == m_daysOfId.end())
        return 0;
    const DayRange range = found->second;
    int nResult = 0;
    // The days where another key of the id stays (one the id was added on more than once).
    DayRange kept;
    auto removeFrom = [&](DWORD nDay, CDayList* pList) {
        if (pList == NULL || pList->GetCount() == 0 || !pList->RemoveItem(pKey))
            return;
        nResult = 1;
        if (pList->CountId(pKey->GetRecordId()) > 0)
            kept.Take(nDay);
    };
    if (!range.IsEmpty()) {
        // The days of the range, or the lists of the index when they are fewer.
        if ((ULONGLONG)range.nLast - range.nFirst + 1 <= (ULONGLONG)CBase::GetCount()) {
            for (ULONGLONG nDay = range.nFirst; nDay <= range.nLast; ++nDay) {
                CDayList* pList = NULL;
                if (CBase::Lookup((DWORD)nDay, pList))
                    removeFrom((DWORD)nDay, pList);
            }
        } else {
            DWORD nDay;
            CDayList* pList;
            for (POSITION pos = CBase::GetStartPosition(); pos != NULL;) {
                CBase::GetNextAssoc(pos, nDay, pList);
                if (range.Holds(nDay))
                    removeFrom(nDay, pList);
            }
        }
    }
    if (kept.IsEmpty())
        m_daysOfId.erase(found);
    else
        found->second = kept;
    return nResult;
}

void CDayIndex::DeleteAllValues()
{
    CArray<DWORD, DWORD> days;
    CArray<CDayList*, CDayList*> lists;
    std::unordered_map<long, DayRange> daysOfId;
    std::unique_ptr<CDayKeyPool> pPool(new CDayKeyPool);
    {
        WaitingLock lock(*this);
        GetSnapshot(days, lists);
        CBase::RemoveAll();
        daysOfId.swap(m_daysOfId);
        m_pPool.swap(pPool);
    }
    for (int i = 0; i < lists.GetSize(); ++i)
        delete lists[i];
    // The old pool goes after its lists.
    pPool.reset();
}

int CDayIndex::GetDayCount(long nDay) const
{
    WaitingLock lock(*this);
    CDayList* pList = NULL;
    if (!CBase::Lookup((DWORD)nDay, pList) || pList == NULL)
        return 0;
    return pList->GetCount();
}

std::vector<int> CDayIndex::GetDayCounts(long nFirst, int nDays) const
{
    std::vector<int> counts(nDays > 0 ? (size_t)nDays : 0, 0);
    WaitingLock lock(*this);
    for (size_t i = 0; i < counts.size(); ++i) {
        CDayList* pList = NULL;
        if (CBase::Lookup((DWORD)(nFirst + (long)i), pList) && pList != NULL)
            counts[i] = pList->GetCount();
    }
    return counts;
}

std::vector<CItemVersionRef> CDayIndex::GetDayKeys(long nDay) const
{
    WaitingLock lock(*this);
    CDayList* pList = NULL;
    if (!CBase::Lookup((DWORD)nDay, pList) || pList == NULL)
        return std::vector<CItemVersionRef>();
    return pList->GetKeys();
}

std::vector<long> CDayIndex::GetDaysOf(long nRecordId) const
{
    std::vector<long> days;
    WaitingLock lock(*this);
    DWORD nDay;
    CDayList* pList;
    for (POSITION pos = CBase::GetStartPosition(); pos != NULL;) {
        CBase::GetNextAssoc(pos, nDay, pList);
        if (pList != NULL)
            days.insert(days.end(), pList->CountId(nRecordId), (long)nDay);
    }
    std::sort(days.begin(), days.end());
    return days;
}
