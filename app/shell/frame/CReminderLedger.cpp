// The main frame's ledger of due reminders (see the header).
#include "CReminderLedger.h"

#include <algorithm>

void CReminderLedger::Due(long nId)
{
    Entry entry;
    entry.state = kWaiting;
    entry.nSequence = ++m_nSequence;
    m_entries[nId] = entry;
}

const CReminderLedger::Entry* CReminderLedger::Find(long nId) const
{
    auto found = m_entries.find(nId);
    return found != m_entries.end() ? &found->second : NULL;
}

CReminderLedger::State CReminderLedger::StateOf(long nId) const
{
    const Entry* pEntry = Find(nId);
    return pEntry != NULL ? pEntry->state : kNone;
}

void CReminderLedger::Wait(long nId)
{
    auto found = m_entries.find(nId);
    if (found != m_entries.end())
        found->second.state = kWaiting;
}

void CReminderLedger::Shown(long nId)
{
    auto found = m_entries.find(nId);
    if (found != m_entries.end())
        found->second.state = kShown;
}

void CReminderLedger::Unseen(long nId)
{
    auto found = m_entries.find(nId);
    if (found != m_entries.end())
        found->second.state = kUnseen;
}

void CReminderLedger::Answered(long nId, BOOL bClosedEarly)
{
    // ("Schließen" is kept also for a reminder the ledger lost sight of: the end of its timer is
    // still to come, and acknowledges it)
    if (!bClosedEarly && m_entries.find(nId) == m_entries.end())
        return;
    Entry& entry = m_entries[nId];
    if (entry.nSequence == 0)
        entry.nSequence = ++m_nSequence;
    entry.state = bClosedEarly ? kClosed : kAnswered;
}

void CReminderLedger::Forget(long nId) { m_entries.erase(nId); }

CReminderLedger::Finish CReminderLedger::Finished(long nId, BOOL bWindowShowsIt)
{
    auto found = m_entries.find(nId);
    if (found == m_entries.end())
        return kFinishNothing;
    Entry& entry = found->second;
    switch (entry.state) {
    case kWaiting:
        // the window that shows it later knows its timer has ended
        entry.bTimerFinished = TRUE;
        return kFinishNothing;
    case kShown:
        if (bWindowShowsIt)
            return kFinishMarkWindow;
        // Its window went without the frame's answer (every open reminder postponed at once):
        // it was answered.
        m_entries.erase(found);
        return kFinishNothing;
    case kAnswered:
        m_entries.erase(found);
        return kFinishNothing;
    case kClosed:
    case kUnseen:
        m_entries.erase(found);
        return kFinishAcknowledge;
    default:
        m_entries.erase(found);
        return kFinishNothing;
    }
}

CReminderLedger::Next CReminderLedger::NextOccurrence(long nId, BOOL bWindowShowsIt, const COleDateTime& next)
{
    auto found = m_entries.find(nId);
    if (found == m_entries.end())
        return kNextNothing;
    Entry& entry = found->second;
    switch (entry.state) {
    case kWaiting:
        entry.next = next;
        return kNextNothing;
    case kShown:
        if (bWindowShowsIt)
            return kNextToWindow;
        m_entries.erase(found);
        return kNextStore;
    case kAnswered:
    case kClosed:
    case kUnseen:
        m_entries.erase(found);
        return kNextStore;
    default:
        m_entries.erase(found);
        return kNextNothing;
    }
}

BOOL CReminderLedger::ActionStarted(long nId) const
{
    const Entry* pEntry = Find(nId);
    return pEntry != NULL && pEntry->bActionStarted;
}

void CReminderLedger::SetActionStarted(long nId)
{
    auto found = m_entries.find(nId);
    if (found != m_entries.end())
        found->second.bActionStarted = TRUE;
}

BOOL CReminderLedger::TimerFinished(long nId) const
{
    const Entry* pEntry = Find(nId);
    return pEntry != NULL && pEntry->bTimerFinished;
}

COleDateTime CReminderLedger::NextDate(long nId) const
{
    const Entry* pEntry = Find(nId);
    if (pEntry != NULL)
        return pEntry->next;
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    return none;
}

std::vector<long> CReminderLedger::Waiting() const
{
    std::vector<std::pair<unsigned long, long>> waiting;
    for (const auto& entry : m_entries)
        if (entry.second.state == kWaiting)
            waiting.emplace_back(entry.second.nSequence, entry.first);
    std::sort(waiting.begin(), waiting.end());
    std::vector<long> ids;
    for (const auto& w : waiting)
        ids.push_back(w.second);
    return ids;
}
