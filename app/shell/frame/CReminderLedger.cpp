// The main frame's ledger of due reminders (see the header).
#include "CReminderLedger.h"

#include <algorithm>

#include "CDataAppointment.h"

CReminderLedger::CReminderLedger() = default;

CReminderLedger::~CReminderLedger() = default;

void CReminderLedger::Restart(Entry& entry)
{
    entry.state = kWaiting;
    entry.bActionStarted = FALSE;
    entry.bTimerFinished = FALSE;
    entry.pDueRow.reset();
    entry.nSequence = ++m_nSequence;
}

void CReminderLedger::Due(long nId, const COleDateTime& taken)
{
    Entry& entry = m_entries[nId];
    ++entry.nPending;
    entry.taken = taken;
    // (closed before its timer ended: the row read tells whether this is the same reminder again)
    if (entry.state != kClosed)
        Restart(entry);
}

CReminderLedger::Take CReminderLedger::TakeRow(long nId, const CDataAppointment& fired)
{
    auto found = m_entries.find(nId);
    if (found == m_entries.end())
        return kTakeShow;
    Entry& entry = found->second;
    if (entry.state == kClosed) {
        // A single entry's reminder registered again (a reload) falls due once more: it is the
        // one the user closed, whose timer's end acknowledges it. A series' due is its next date;
        // a row that falls due otherwise now is another reminder.
        if (!fired.m_bSeries && entry.pDueRow && fired.HasSameDue(*entry.pDueRow))
            return kTakeClosed;
        Restart(entry);
    }
    if (!entry.pDueRow) {
        entry.pDueRow = std::make_shared<const CDataAppointment>(fired);
        return kTakeShow;
    }
    return fired.HasSameDue(*entry.pDueRow) ? kTakeShow : kTakeChanged;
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
    if (found == m_entries.end())
        return;
    // (a reminder closed before its timer ended, due again with its row not to be read now: the
    // row read later tells what is due)
    if (found->second.state == kClosed)
        Restart(found->second);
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
    // (a window whose due the ledger does not know, of the data directory before the last switch,
    // leaves nothing for a signal to meet)
    auto found = m_entries.find(nId);
    if (found == m_entries.end())
        return;
    // A series' date answered is settled: its next date is stored or its last acknowledged with
    // the answer (a weekday of a series that ended before another sends no signal after its last
    // due, so a later "finished" may be of a due nobody saw).
    if (found->second.pDueRow && found->second.pDueRow->m_bSeries) {
        m_entries.erase(found);
        return;
    }
    found->second.state = bClosedEarly ? kClosed : kAnswered;
    EndIfDone(found);
}

void CReminderLedger::Forget(long nId) { m_entries.erase(nId); }

void CReminderLedger::Clear() { m_entries.clear(); }

BOOL CReminderLedger::TakeSignal(Entry& entry)
{
    if (entry.nPending <= 0)
        return FALSE;
    --entry.nPending;
    return TRUE;
}

void CReminderLedger::EndIfDone(std::map<long, Entry>::iterator it)
{
    const Entry& entry = it->second;
    if (entry.nPending <= 0 && entry.state != kWaiting && entry.state != kShown)
        m_entries.erase(it);
}

CReminderLedger::Finish CReminderLedger::Finished(long nId, BOOL bWindowShowsIt)
{
    auto found = m_entries.find(nId);
    if (found == m_entries.end() || !TakeSignal(found->second))
        return kFinishNothing;
    Entry& entry = found->second;
    Finish finish = kFinishNothing;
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
        break;
    case kClosed:
    case kUnseen:
        finish = kFinishAcknowledge;
        break;
    default:
        break;
    }
    entry.state = kAnswered;
    EndIfDone(found);
    return finish;
}

void CReminderLedger::NextOccurrence(long nId)
{
    auto found = m_entries.find(nId);
    if (found == m_entries.end() || !TakeSignal(found->second))
        return;
    EndIfDone(found);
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

COleDateTime CReminderLedger::DueTime(long nId) const
{
    const Entry* pEntry = Find(nId);
    if (pEntry != NULL)
        return pEntry->taken;
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    return none;
}

std::shared_ptr<const CDataAppointment> CReminderLedger::DueRow(long nId) const
{
    const Entry* pEntry = Find(nId);
    return pEntry != NULL ? pEntry->pDueRow : nullptr;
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
