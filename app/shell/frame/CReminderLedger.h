// What the main frame knows of each reminder that fell due in this session, from its due signal to
// the user's answer and the end of its timer. The timer's "finished" (and a series' "next
// occurrence") comes from another thread some 350 ms after the due signal, and a timer deleted
// meanwhile does not take back a signal already on its way: an answer given at once has removed
// the window before that signal is taken. The ledger tells such a reminder, answered, from one that
// was never shown, so that only "Schließen" (or the end of a reminder that had nothing to show)
// acknowledges it. A reminder that could not be shown waits here until it can.
//
// Reminders are kept under the id whose timer fired: a postponement copy's own id, though its
// window is its entry's.
//
// A due signal taken is followed by one signal of its timer, "finished" or "next occurrence" (the
// pending count), but for a series on several weekdays whose weekday ended before another: that
// weekday's last due is followed by neither. A signal of the id beyond those belongs to a due the
// frame did not take (dropped while reminders were switched off) and changes nothing. An entry
// ends once its window and its answer have ended and no signal of its dues is still to come; a
// series' date answered settles it (the frame stores the series' next date from its pattern, or
// acknowledges its last date), so its entry ends with the answer and no later signal of its timer
// meets it: a "finished" after a due nobody saw acknowledges nothing.
//
// States (the frame's calls that move them):
//   (none)    --Due-->                     kWaiting
//   kWaiting  --TakeRow (row read)-->      shown or waiting on: Shown, Wait, Unseen; a retry whose
//                                          row no longer falls due as it did: the entry ends
//   kShown    --Answered-->                ends (no signal to come, or a series' date), else
//                                          kClosed or kAnswered
//   kClosed   --Due, TakeRow: same single due-->  kClosed (the close stands); otherwise kWaiting
//   any other --Due-->                     kWaiting (what the due before left goes)
//   kClosed, kUnseen --Finished-->         acknowledge; the signals left to come change nothing
#pragma once

#include <afxdisp.h>

#include <map>
#include <memory>
#include <vector>

class CDataAppointment;

class CReminderLedger {
public:
    enum State {
        // Nothing of the id is pending: a signal of its timer changes nothing (a timer deleted
        // when its reminder was answered, or a due dropped while reminders were switched off).
        kNone,
        // Due but not shown: its entry's window shows another reminder, or the window or the row
        // could not be had. It is shown when the way is free.
        kWaiting,
        // Shown in its window (or listed in the collective window) until the user answers.
        kShown,
        // "Schließen" came before the timer ended: the end acknowledges it.
        kClosed,
        // Answered otherwise (postponed, moved, edited, deleted): the end of its timer leaves the
        // row as the answer left it.
        kAnswered,
        // Due without a window (the entry has no reminder, only an action): the end acknowledges
        // it, as it always did.
        kUnseen,
    };
    // What the frame does with a timer's "finished".
    enum Finish {
        kFinishNothing,
        // the window that shows the reminder keeps it: "Schließen" acknowledges it
        kFinishMarkWindow,
        // acknowledge the row now
        kFinishAcknowledge,
    };
    // What the frame does with a due reminder whose row it has read.
    enum Take {
        // show it (or let the window that shows it stand for it)
        kTakeShow,
        // the single entry's reminder closed before its timer ended fell due again, its row
        // unchanged: the close stands, and nothing shows
        kTakeClosed,
        // a waiting reminder whose row no longer falls due as it did (moved by another station
        // meanwhile): it goes, and the row's own timer reminds at its time
        kTakeChanged,
    };

    CReminderLedger();
    ~CReminderLedger();

    // A due signal taken at the moment given: the reminder waits to be shown. Whatever an earlier
    // due of the id left goes (a reminder registered again), unless it was closed before its timer
    // ended: TakeRow then decides.
    void Due(long nId, const COleDateTime& taken);
    // The row whose timer fired, read for the reminder (each time it is read, first and when tried
    // again): the first read is kept as the due that fired.
    Take TakeRow(long nId, const CDataAppointment& fired);
    State StateOf(long nId) const;
    // The reminder waits (again): its entry's window shows another reminder, or its window or row
    // could not be had.
    void Wait(long nId);
    void Shown(long nId);
    void Unseen(long nId);
    // The user answered the reminder: "Schließen" before its timer ended (bClosedEarly) leaves
    // the acknowledgement to the end of the timer; any other answer leaves the row to it. Without
    // a signal of its timer still to come, and for a series' date, the entry ends.
    void Answered(long nId, BOOL bClosedEarly);
    void Forget(long nId);
    // Every entry goes (the data directory was switched: the ids name other entries now).
    void Clear();

    // The timer's "finished": bWindowShowsIt tells whether a window shows the reminder now.
    Finish Finished(long nId, BOOL bWindowShowsIt);
    // A series' "next occurrence": taken for a due (the series' next date is the answer's to
    // store, from the pattern).
    void NextOccurrence(long nId);

    // What a waiting reminder has met while it waited: its action run, its timer finished.
    BOOL ActionStarted(long nId) const;
    void SetActionStarted(long nId);
    BOOL TimerFinished(long nId) const;
    // When its (last) due was taken: a series' dates up to it are answered with its window (null
    // without an entry).
    COleDateTime DueTime(long nId) const;
    // The row whose timer fired as it was when its due was first read (NULL before that, and
    // without an entry): what an acknowledgement or a stored date is of.
    std::shared_ptr<const CDataAppointment> DueRow(long nId) const;

    // The waiting reminders in the order they fell due.
    std::vector<long> Waiting() const;

private:
    struct Entry {
        State state = kNone;
        // due signals taken whose "finished" or "next occurrence" has not come yet
        int nPending = 0;
        BOOL bActionStarted = FALSE;
        BOOL bTimerFinished = FALSE;
        COleDateTime taken;
        unsigned long nSequence = 0;
        std::shared_ptr<const CDataAppointment> pDueRow;
        Entry() { taken.SetStatus(COleDateTime::null); }
    };
    const Entry* Find(long nId) const;
    // A new due's start: what the due before left goes.
    void Restart(Entry& entry);
    // Takes one signal of the entry's dues; FALSE when none is still to come.
    static BOOL TakeSignal(Entry& entry);
    // The entry ends when it is answered (or unseen and acknowledged) and nothing of its dues is
    // still to come.
    void EndIfDone(std::map<long, Entry>::iterator it);

    std::map<long, Entry> m_entries;
    unsigned long m_nSequence = 0;
};
