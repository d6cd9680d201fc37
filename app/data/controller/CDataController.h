// The single object through which the program reaches its schedule data. The application object
// makes it after the settings object and deletes it at its end.
//
// It owns the engine session, two instances of the schedule table (one for appointments, one for
// to-dos), the in-memory indexes of the entries, the filter values, the reminder bookkeeping, the
// timer job of the timer library, the update event and the update thread. The table rows are the
// master copy of every entry: the controller keeps only their keys (CItemVersion) in the
// appointment map and the to-do map, each appointment's key in the day list of every day on which
// it occurs (the day index), and the record ids of the entries that pass the filter and are not
// moved in the appointment list and the to-do list, in table order. Rows are read on request by
// record id.
//
// States:
//   open          tables open, timer job, update event and update thread exist (Initialize ran to
//                 its end);
//   not open      the tables did not open: IsOpen is FALSE, there is no timer job, event or thread,
//                 and the main window was asked to close;
//   shutting down the destructor set the stop flag; every thread of the controller ends when it
//                 sees it, and the destructor waits for each of them before it destroys anything.
//
// Threads that enter the controller:
//   user-interface thread  every public operation but the ones named below;
//   update thread          ReloadWorker: wakes every 90 seconds or when the update event is set,
//                          and runs the reload passes unless the busy counter is raised;
//   occurrence thread      spreads the keys of series of more than 200 occurrences over the day
//                          index while loading goes on, one series after the other in the order
//                          they were registered; it runs while there are such series to spread;
//   timer-library threads  TimerMessageCallback.
// Every collection takes its own lock in every operation; keys are counted (CItemVersion), so a
// key a thread holds outlives its removal by another. The busy counter is the protocol between
// the user-interface thread and the update thread: an operation of the user-interface thread that
// reads or writes the tables raises it (EnterBusy, WaitIdleEnterBusy) and lowers it when done
// (LeaveBusy); the update thread starts no pass while it is raised and leaves a running pass at
// the next row.
//
// The walks over a day, a map or a list (a head or start position, then GetNext... until the
// position is NULL) are for the user-interface thread. Each walks over a copy of its collection
// of its own (CWalkSnapshots), taken at its head position and holding a reference to each key, so
// entries that another thread removes or adds meanwhile, and other walks begun meanwhile, neither
// break the walk nor make it skip or repeat entries.
#pragma once

#include <afxdisp.h>
#include <afxmt.h>

#include <deque>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "CControllerTimings.h"
#include "CDataUserSource.h"
#include "CDayIndex.h"
#include "CFilterValue.h"
#include "CItemMap.h"
#include "CLockedList.h"
#include "CLinkedApplicationList.h"
#include "CLockedMap.h"
#include "CMfxUiErrand.h"
#include "CReminderResults.h"
#include "CRowCache.h"
#include "CTableFileStamp.h"
#include "CWalkSnapshots.h"
#include "VL32T1.h"

class CDataAppointment;
class CDataDialogs;
class CDataMultiReminderWindow;
class CDataReminderWindow;
struct CEntryFilterChoice;
class CDbSession;
class CReloadPasses;
class CRowsAhead;
class CTerminRecordBuffer;
class CTerminTable;
class CTimerLibrary;

class CDataController : public CDataUserSource {
public:
    typedef CLockedList<DWORD, DWORD> CIdList;
    typedef CLockedMap<DWORD, DWORD, COleDateTime, const COleDateTime&> CDueMap;
    typedef CLockedMap<DWORD, DWORD, CDataReminderWindow*, CDataReminderWindow*> CReminderWindowMap;

    // Rights bits (SetRights).
    enum {
        kRightFilterOthers = 1,  // filter by other users
        kRightDelegate = 2,      // delegate entries to other users
        kRightManageOthers = 4,  // delete and delegate other users' entries
        kRightReserved = 8,
    };
    // A series with more occurrences than this is spread over the day index by the occurrence
    // thread.
    enum { kOccurrenceThreadThreshold = 200 };

    // Stores the data directory (a backslash is appended when it has none) and the current user,
    // then Initialize. pTimers: the timer library to use (NULL: VL32T1.dll); it must outlive the
    // controller. pTimings: the waits (NULL: the program's). Tables that do not open show as
    // IsOpen FALSE; the engine session's exception on failure passes on.
    // bLoadBehind: the first load of both tables runs on the update thread, as its first pass,
    // instead of in the constructor (see "The first load behind the start" below); with
    // bHoldFirstLoad as well, that pass waits until the entries are first asked for.
    CDataController(LPCTSTR lpszDataPath, LPCTSTR lpszCurrentUser, CTimerLibrary* pTimers = NULL,
                    const CControllerTimings* pTimings = NULL, BOOL bLoadBehind = FALSE, BOOL bHoldFirstLoad = FALSE);
    // Stops the timer polling, stops and waits for the update thread and the occurrence thread,
    // closes the timer job and the event, stores the filter user into the settings, closes the
    // tables and the session, then destroys the collections.
    ~CDataController() override;
    CDataController(const CDataController&) = delete;
    CDataController& operator=(const CDataController&) = delete;

    // ---- tables, user and rights ------------------------------------------------------------------
    // Opens the appointment instance, then (only when that opened) the to-do instance of the
    // schedule table in the directory, shared; TRUE when both opened.
    BOOL OpenTables(LPCTSTR lpszDataPath);
    // The session and both instances exist and are open.
    BOOL IsOpen() const;
    const CString& GetDataPath() const { return m_strDataPath; }
    // The data directory of the open tables, ending in a backslash.
    CString GetDatabaseDirectory() const { return m_strDataPath; }
    CTerminTable* GetAppointmentTable() const { return m_pAppointmentTable; }
    CTerminTable* GetTaskTable() const { return m_pTodoTable; }
    // Adds rights from the settings text: 'T' at position 4 sets bit 2, at 5 bit 1, at 6 bit 8, at
    // 7 bit 4 (positions from 0). Bits are only added, never cleared; an empty text changes
    // nothing, and so does a damaged one (any character but T and F, in either case).
    void SetRights(LPCTSTR lpszRights);
    DWORD GetRights() const { return m_nRights; }
    long GetTimerJob() const { return m_nTimerJob; }

    // The host application's id text, kept for automation clients (user-interface thread).
    const CString& GetHostId() const { return m_strHostId; }
    void SetHostId(LPCTSTR lpszHostId) { m_strHostId = lpszHostId != NULL ? lpszHostId : ""; }

    CString GetCurrentUser() const override;
    // The current user becomes the user: the user of new entries and reminders, and the stamp
    // user of both table instances (rows written from now on get it in empty ERF_USER/L_USER).
    // Timers already registered stay as they are until their entries are registered again.
    void SetCurrentUser(LPCTSTR lpszUser);
    CString GetFilterUser() const override;
    // The users of the linked applications, in list order, each name once.
    void GetLinkedUsers(CStringList& users) const override;
    // The resource list (the controller loads none yet: empty).
    void GetResourceNames(CStringList& names) const override;

    // ---- the busy counter and the update thread ----------------------------------------------------
    // Raises the busy counter, then waits while a reload pass runs (the timings' busy polls: by
    // default 100 ms steps, at most 5,000).
    void EnterBusy();
    // Waits while a reload pass runs, then raises the busy counter.
    void WaitIdleEnterBusy();
    // Lowers the busy counter.
    void LeaveBusy() { ::InterlockedDecrement(&m_nBusy); }
    volatile LONG* GetBusyCounter() { return &m_nBusy; }
    // Non-zero while the update thread is inside a reload pass.
    LONG GetReloadCount() const { return m_nReloading; }
    // Sets the update event: the update thread wakes and runs its passes (unless busy).
    void WakeUpdateThread();
    // Stops (TRUE) or starts again (FALSE) the polling of the timer job: while many entries are
    // saved one after the other (an import), no reminder arrives, and each reminder timer added
    // meanwhile does without stopping and starting the polling thread; the reminders that fell
    // due meanwhile arrive once it polls again. TRUE takes a hold of the polling (HoldPolling),
    // FALSE lets it go.
    void PauseReminderPolling(BOOL bPause);
    // Holds the timer job's polling off while many timers change: each add and delete of the
    // timer library stops a polling job's thread and starts a new one (thousands of them in a
    // reload froze the program for minutes), but none while the job does not poll. Holds nest and
    // come from any thread: the first stops the polling, the last lets it run again once the
    // controller polls (from the end of its first load to its end). A reminder that falls due
    // while the polling is held is signalled at the job's first sweep after it, once: a timer
    // deleted and registered again meanwhile has one due, past or not (CPollingHold).
    void HoldPolling();
    void ReleasePolling();
    // Whether the timer job polls now (FALSE while held, before the first load and after the end).
    BOOL IsPolling() const;
    // The update thread's wake-ups that have ended (with or without a pass).
    LONG GetUpdateCycles() const { return m_nUpdateCyclesDone; }
    // The slices the reload passes have read under a table's file lock so far.
    LONG GetLockedSlices() const;
    // The write slices of saves (CSaveSlices) so far.
    LONG GetWriteSlices() const { return m_nWriteSlices; }
    void NoteWriteSlice() { ::InterlockedIncrement(&m_nWriteSlices); }
    // One reload pass over the appointment or to-do instance; bIgnoreBusy: the caller raised the
    // busy counter itself, and the pass does not stop for it. A map that holds entries gets the
    // incremental pass: nothing when the table file's stamp (CTableFileStamp) is the one of the
    // last complete pass; otherwise every filtered row's record id and footprint are read, the id
    // list is built again in table order, new rows and rows whose footprint changed are
    // registered (a changed one's old key leaves the map and the day index and its timer is
    // deleted first), and when the pass went through to the end, the entries whose rows it did
    // not see (deleted, or no longer passing the filter) leave the same way. An empty map gets the
    // full load. A pass that is left (busy counter, stop) changes no count and leaves the stamp
    // as it was, so the next wake-up runs it again. Both passes pass over a row that cannot be
    // read and go on; such a pass drops no entry it did not see and leaves the stamp as it was,
    // so the next wake-up tries the row again.
    void ReloadAppointments(BOOL bIgnoreBusy = FALSE);
    void ReloadTasks(BOOL bIgnoreBusy = FALSE);
    LONG GetMovedAppointmentCount() const { return m_appointmentMap.GetMovedCount(); }
    LONG GetMovedTaskCount() const { return m_todoMap.GetMovedCount(); }
    // The next pass over the to-do (or appointment) instance reads every row, changed file or
    // not.
    void ResetFileTime(BOOL bTodo);
    // Makes the update thread pass over both instances, reading every row, and waits until it
    // has (at most the timings' ReloadNow polls) and the series it found are in the day index.
    void ReloadNow();
    // Empties both maps and the day index (the entries' timers go with them) and loads both
    // instances again on this thread, which registers the timers of the entries loaded, all with
    // the job's polling held; the views get hint 107.
    void ReloadAll();
    // The views' periodic refresh (hint 106, the main frame's update timer): told once the series
    // handed to the occurrence thread so far (by the update thread's passes too) are in the day
    // index, as every other notice of the views is.
    void RefreshViews();
    // Switches to the data directory and loads everything from there; nothing for NULL or a
    // directory that does not exist. The entries of the old directory leave with their timers.
    void SetDataPath(LPCTSTR lpszDataPath);
    const CControllerTimings& GetTimings() const { return m_timings; }
    // Other waits from now on (an import of many entries saves without the pauses after each save).
    void SetTimings(const CControllerTimings& timings) { m_timings = timings; }

    // ---- creating, editing, saving and deleting entries (user-interface thread) ------------------
    // Rows are changed under their record lock, which is taken before the row is read, so that
    // what is written back holds every change another station made before. Each written or
    // deleted row gets its companion notice and its key, day-index entries and timer are brought
    // in step; the views get their hint (CDataDocument::Hint) with the id in the changed or
    // deleted ids.
    // A new appointment through the appointment dialog, on the day (negative: none) at the start
    // minute (negative: none): one row per user chosen in the dialog, registered when the filter
    // user is empty or that user. TRUE when the dialog ended with OK.
    BOOL NewAppointment(long nDay, int nStartMinute);
    // The same on the document's selected day, without a start minute.
    BOOL NewAppointmentOnDocumentDate();
    // A new to-do through the to-do dialog, starting and due on the document's selected day.
    BOOL NewTask();
    // The entry of the record id through its dialog; its row stays locked from before the dialog
    // opens until it has ended, whatever the program does meanwhile (a reminder answered, a
    // timer's signal, another entry's dialog: see TakeDialogTable). The OK reads the row again
    // and puts over it only the members the dialog changed (WriteChangedEntry), so that a change
    // of another station (were the lock lost) stays: when that station changed one of the same
    // members to another value, nothing is written (message 40190) and the entry is registered
    // as its row stands. When the row cannot be written after OK, message 40191 and the dialog
    // opens again with the user's edits (until they are written or the dialog is cancelled). 1
    // after a cancelled dialog, the delete's result after the dialog's delete button, otherwise
    // whether the row was written; 0 (after its message) for an id no longer in the table (40074:
    // the entry leaves the maps, the day index, the timer and the views at once, also when it is
    // found deleted at the OK), a row another station holds, or another user's private entry.
    int EditAppointment(LPCTSTR lpszRecordId);
    int EditTask(LPCTSTR lpszRecordId);
    // Saves the record: a new entry when the id is empty (the id of the row written goes back
    // through it), else the row of the id, locked for the time of the save (through its dialog:
    // held as EditAppointment holds it, and read again at the OK). Through its dialog unless
    // bNoDialog; bNotifyViews: the views get their hint. Whether the row was written.
    // With or without its dialog, a record read from the row (its m_pAsRead) puts over the row
    // only the members changed since it was read, so changes another station made meanwhile stay; when
    // that station changed one of the same members to another value, nothing is written (message
    // 40190). An entry another station deleted is not written (message 40074) and leaves the
    // maps, the day index, the timer and the views at once.
    BOOL SaveAppointment(CDataAppointment& record, CString& strRecordId, BOOL bNoDialog, BOOL bNotifyViews);
    BOOL SaveTask(CDataAppointment& record, CString& strRecordId, BOOL bNoDialog, BOOL bNotifyViews);
    // The write of a changed entry over its row (an edit's OK, a save): with bReread the row is
    // locked again (kept when the buffer still holds it: nothing is locked twice) and read as it
    // stands now, one locked read, and must still be the entry's live row; otherwise the buffer
    // holds it locked and read already. The members the record changed since it was read as
    // pBase go over the row (the rest stays as another station left it) and the record becomes
    // the row so merged; with bStamp the changing user and date become the current user and now,
    // with bDefaultUser an empty USER becomes the current user. The row is written: its footprint
    // moves on from the stored one, past every write before. The lock stays with the buffer.
    // (User-interface thread; bench_controller times it.)
    enum ChangeWrite {
        kChangeWritten,
        kChangeGone,     // the row was deleted (or holds another id): nothing locked or written
        kChangeHeld,     // another station holds the row
        kChangeCollides, // another station changed a member the record changed, to another value,
                         // or the record was not read from this row (pBase NULL or of another id)
        kChangeFailed,   // read or written in vain
    };
    ChangeWrite WriteChangedEntry(CTerminRecordBuffer& row, long nRecNo, LPCTSTR lpszRecordId,
                                  const CDataAppointment* pBase, CDataAppointment& record, BOOL bReread, BOOL bStamp,
                                  BOOL bDefaultUser);
    // Whether an entry dialog of this program has the entry open: its row stays held until that
    // dialog has ended, so nothing else of the program changes or deletes the entry meanwhile.
    // pSubject: the subject the dialog was opened with. A dialog opened before the data directory
    // was switched (SetDataPath) holds a row of the directory it was opened in: it has no entry of
    // the directory the controller works in now.
    BOOL IsOpenInDialog(long nRecordId, CString* pSubject = NULL) const;
    // The text of message 40193, which names the entry open in a dialog of this program and asks
    // to close that window first (a change refused for it is refused for the program's own dialog,
    // not for another user); the caller shows it with its owner.
    CString GetOpenInDialogText(long nRecordId) const;
    // Deletes the entry of the id, after asking when bAsk. 0 for an id no longer in the table,
    // another user's private entry, a refusal for rights (bit 4 for other users' entries) or an
    // entry whose dialog is open here (message 40193); 1 when not confirmed; otherwise whether the
    // row was deleted. nDay (a day serial) is the day of the occurrence the user chose: the
    // question about a series names it and says that the whole series goes.
    int DeleteAppointment(LPCTSTR lpszRecordId, BOOL bAsk, long nDay = 0);
    int DeleteTask(LPCTSTR lpszRecordId, BOOL bAsk);
    // The companion notice (CCompanionNotice) of a written or deleted entry.
    void NotifyCompanionWindows(BOOL bDeleted, long nRecordId, BOOL bTodo);
    // TRUE: companion notices are held back (a write slice holds a table's file lock, and a
    // companion window that reads the table in answer would wait for it while this thread waits
    // for that window); FALSE sends the notices held, in their order.
    void HoldCompanionNotices(BOOL bHold);
    // TRUE: the views hear nothing of the entries created, changed and deleted until the last
    // FALSE (the calls nest), which tells them once per kind of change with the ids of every entry
    // it concerned: an answer to many reminders at once reloads each view once, not once per entry.
    // User-interface thread only.
    void HoldViewHints(BOOL bHold);
    // For tests: asked before a reload pass reads a row (by record number); FALSE makes that read
    // fail as an unreadable row would.
    void SetPassReadHook(std::function<BOOL(long)> hook);
    // For tests: called on every controller's occurrence thread when its wait for more series has
    // ended, before it takes the occurrence lock again (NULL: none).
    static void SetOccurrenceWakeHook(void (*pHook)()) { s_pOccurrenceWakeHook = pHook; }
    // For tests: called before an edited entry's row is written; FALSE makes that write fail as a
    // failing table write would.
    void SetEntryWriteHook(std::function<BOOL(const CDataAppointment&)> hook) { m_entryWriteHook = std::move(hook); }
    // For tests: called with the record number as soon as an entry's row has been read for a
    // change (edit or save), before anything else happens to the row.
    void SetRowReadHook(std::function<void(long)> hook) { m_rowReadHook = std::move(hook); }

    // ---- registration ----------------------------------------------------------------------------
    // Registers an appointment under its key (callers remove a former key of the id first). A
    // single appointment enters the appointment map, and the day index on its start day unless it
    // is moved (MOVERECID); a series is expanded: it enters the map whatever the expansion gives
    // (also nothing), and the day index on every occurrence, by a thread of its own when it has
    // more than 200 by the occurrence thread (an unknown pattern type registers nothing). Entries
    // with an active reminder get their timer. Always 1.
    int AddAppointmentItem(CDataAppointment& record, LPCTSTR lpszRecordId, LPCTSTR lpszFootprint);
    // Registers a to-do in the to-do map, with its timer when its reminder is active and its state
    // is not "E". Always 1.
    int AddTaskItem(CDataAppointment& record, LPCTSTR lpszRecordId, LPCTSTR lpszFootprint);
    // The series waiting for the occurrence thread or being spread by it.
    int GetPendingOccurrenceSeries();
    // Waits until the occurrence thread has spread every series handed to it (the day index is
    // complete); FALSE when the time ran out.
    BOOL WaitForOccurrences(DWORD dwMilliseconds);
    // Waits until the occurrence thread has spread the series handed to it before this call (the
    // ones handed over meanwhile are not waited for): the day index holds every day of the entries
    // registered so far. The views are told of a change or a reload only after it, so that they
    // never read a series of the change on fewer days than it has.
    void AwaitQueuedSeries();

    // ---- reminder timers -------------------------------------------------------------------------
    // The entry's one timer in the job (id = record id), for entries of the current user only: a
    // fixed timer at the start day (a to-do's due day) and start time for single entries, the
    // cyclic timer of the pattern for series, starting at the date of occurrence (or of the next
    // occurrence stored with the entry) at the start time; a series whose interval is below 1
    // (which the day index holds on its first days only) gets an interval of 1 and ends on the
    // last of those days, so the reminder comes on exactly the days the views show. Always 1.
    int ScheduleReminderTimer(CItemVersion* pKey, CDataAppointment& record, const COleDateTime& occurrence);
    // The occurrence that a time reported by the entry's timer stands for: the timer reports a
    // series' next time as its reminder's due time (the occurrence less the lead), a yearly series
    // by date as the occurrence itself. Other entries and times that are not valid as given.
    static COleDateTime OccurrenceOfTimerTime(const CDataAppointment& record, const COleDateTime& reported);
    // The timer library's callback: signals become the main window's messages 1128 (due), 1130
    // (finished) and 1132 (next occurrence scheduled, whose time goes into the due map) with
    // lParam = record id; nothing while the document's reminder switch is off. Runs on the timer
    // library's threads.
    static int CALLBACK TimerMessageCallback(int nType, const TimerInfo* pInfo);
    // The due time the timer library last reported for a series.
    BOOL LookupDueTime(long nRecordId, COleDateTime& due) const;
    // Signals that came while the program had no main window yet (the timers of the first load
    // can fall due before the frame exists) are held, in their order, and so are the ones after
    // them until the frame has taken them: the user-interface thread calls this once the main
    // window exists, and it sends them to the window (a due signal dropped there while its
    // finished signal came through would acknowledge a reminder nobody saw).
    void DeliverHeldTimerSignals();
    // How many signals wait for the main window.
    size_t HeldTimerSignalCount() const;

    // ---- reading (user-interface thread) ----------------------------------------------------------
    int GetDayItemCount(long nDay) const;
    // The counts of nDays days from nFirst on, taken together.
    std::vector<int> GetDayItemCounts(long nFirst, int nDays) const;
    // The head of the day's walk; NULL when the day has no entries.
    POSITION GetDayItemHeadPosition(long nDay);
    // The entry at the position, read from the table; the position moves on (NULL after the last).
    // 1 when the row was read; 0 (and a NULL position) when the day has no entries. Without
    // bMemos the memo fields are not read (ReadEntryForDisplay).
    int GetNextDayAppointment(long nDay, POSITION& rPosition, CDataAppointment& record, BOOL bMemos = TRUE);
    // The entry of the record id as a view shows it: every field but the memos (NOTIZEN,
    // APP_DAT1, APP_DAT2 stay empty, the action at its default), found through the record-id
    // index (one seek). Saved back without a dialog, such a record leaves the memos of the row as
    // they are. FALSE for an id the table does not hold or a row that could not be read.
    BOOL ReadEntryForDisplay(LPCTSTR lpszRecordId, CDataAppointment& record, BOOL bTodo);
    // The appointments of nDays days from nFirstDay on as a view shows them (every field but the
    // memos, as ReadEntryForDisplay gives them), day by day and each day in the order of its
    // walk: what GetNextDayAppointment hands out one at a time without bMemos, entries that
    // cannot be read left out. The rows are read in one engine call (rows that lie close together
    // in one read), each where its key last saw it (CItemVersion::GetRecNo); an entry whose row
    // is not there is found by its id as ReadEntryForDisplay does.
    // Each entry with its day.
    void ReadDayAppointments(long nFirstDay, int nDays, std::vector<std::pair<long, CDataAppointment>>& entries);
    // As ReadDayAppointments, the entries of the first nPerDay positions of each day's walk only
    // (a view that shows a few lines a day): counts gets each day's number of positions (nDays of
    // them), positions the position of each entry in its day's walk (0 the first). An entry that
    // cannot be read is left out; its position still counts.
    void ReadDayHeads(long nFirstDay, int nDays, int nPerDay, std::vector<int>& counts,
                      std::vector<std::pair<long, CDataAppointment>>& entries, std::vector<int>& positions);
    // Walks over the maps: entries with a MOVERECID are passed over; 0 when the entry could not be
    // read or the walk ended on a moved entry.
    POSITION GetAppointmentStartPosition();
    int GetNextAppointment(POSITION& rPosition, CDataAppointment& record, CTerminRecordBuffer& buffer);
    // The rows the walks and look-ups read on the calling thread so far (a test counts the reads
    // one call makes; a walk with rows read ahead counts the rows it read ahead and the entries
    // it looked up by id).
    static long GetThreadEntryReads();
    POSITION GetTaskStartPosition();
    int GetNextTask(POSITION& rPosition, CDataAppointment& record, CTerminRecordBuffer& buffer);
    // Walks over the appointment and to-do lists, each id looked up in its map first (0 for an id
    // the map does not hold), moved entries passed over as above.
    POSITION GetAppointmentListHeadPosition();
    POSITION GetTaskListHeadPosition();
    int GetNextListedAppointment(POSITION& rPosition, CDataAppointment& record, CTerminRecordBuffer& buffer);
    int GetNextListedTask(POSITION& rPosition, CDataAppointment& record, CTerminRecordBuffer& buffer);
    // The same four walks with the rows read ahead (CRowsAhead, kept by the caller for the whole
    // walk): each time the walk reaches an entry whose row is not held, that row and the rows of
    // the entries after it (up to CRowsAhead::GetAhead() entries) are read in one engine call,
    // each where its key last saw it (CItemVersion::GetRecNo); an entry whose row is not there
    // (none noted, deleted, holding another id) is found by its id as the walks above do it. Each
    // step hands out what the walk above hands out at that step (the same entries, 0 at the same
    // places, the record as it stands after a failed read, message 40008 for a row that was found
    // but could not be read), without a buffer and without the memos: every field but the memos,
    // as ReadEntryForDisplay gives them, and the notes when the CRowsAhead is for notes.
    int GetNextAppointment(POSITION& rPosition, CDataAppointment& record, CRowsAhead& ahead);
    int GetNextTask(POSITION& rPosition, CDataAppointment& record, CRowsAhead& ahead);
    int GetNextListedAppointment(POSITION& rPosition, CDataAppointment& record, CRowsAhead& ahead);
    int GetNextListedTask(POSITION& rPosition, CDataAppointment& record, CRowsAhead& ahead);
    // The row with the record id (ten digits) into the record and the buffer, under the busy
    // counter. FALSE for an id the table does not hold, and after message 40008 when the row could
    // not be read.
    BOOL ReadAppointment(LPCTSTR lpszRecordId, CDataAppointment& record, CTerminRecordBuffer& buffer);
    BOOL ReadTask(LPCTSTR lpszRecordId, CDataAppointment& record, CTerminRecordBuffer& buffer);
    // The footprint ("%04d") of the id, from the to-do map first, then the appointment map; empty
    // for an empty or unknown id.
    CString GetItemFootprint(LPCTSTR lpszRecordId) const;

    // ---- reminder results (user-interface thread; CReminderResults does the work) -----------------
    // Both the controller's and the main frame's busy counters are raised while they work.
    // Acknowledges the reminder of the entry: its row gets STATUS "N" (and REMIND "0" unless it is
    // a series), changed under its record lock; then the timer goes. bRemoveOnly: only the timer
    // goes. 1; 0 (timer kept) when the row is held by another station or could not be written. An
    // id in neither map changes no row, and its timer still goes. An entry whose dialog is open
    // here is acknowledged through that dialog's row (see WriteRowOfOpenDialog). pDue: the row as
    // it was when the reminder fell due (ReadDueReminder's pFiredRow); a row that no longer falls
    // due as it did (CDataAppointment::HasSameDue: another station moved the entry or changed its
    // lead time meanwhile) is left as it is, with its timer, and reminds at its new time (1).
    int AcknowledgeReminder(long nRecordId, BOOL bRemoveOnly, const CDataAppointment* pDue = NULL);
    // The entry of the id read from the table of its map, the appointment map first (a reminder's
    // id: a to-do's is in the to-do map); bTodo tells which. FALSE when neither map holds the id or
    // its row cannot be read.
    BOOL ReadEntryOfId(long nRecordId, CDataAppointment& record, BOOL& bTodo);
    // A reminder fell due (the timer's due signal for the id): the record its window shows, read
    // from the instance of the id's map (the to-do instance for ids of the to-do map), and the id
    // the window is kept under (nShownId). A postponement copy's reminder shows the entry it was
    // made for (nFiredId: the copy's id, else 0); a copy whose entry is gone is deleted with its
    // key and timer, and nothing shows. 1 when read; 0 when there is nothing to remind of (the row
    // is gone, or the copy's entry); -1 when the row is there but could not be read (the reminder
    // is still due: the caller tries again later, with bReportFailure FALSE after the first box).
    // pFiredRow, when given, gets the row whose timer fired as read (the copy's own, for a copy).
    int ReadDueReminder(long nDueId, CDataAppointment& record, long& nShownId, long& nFiredId,
                        BOOL bReportFailure = TRUE, CDataAppointment* pFiredRow = NULL);
    // Postpones the reminder: the postponement copy, a row with MOVERECID = the id, STATUS "C", no
    // lead time and no series, due at now + span, is written (over the row of nCopyId when that
    // is there and can be locked; FALSE when it is there but held by another station or cannot
    // be read, so that no second copy reminds beside it; a new row when it is gone; FALSE for a
    // single entry's own reminder that was postponed meanwhile, STATUS "D"); only then is the
    // entry saved with STATUS "D" and its timer deleted (not for a series or a copy), and the copy
    // registered with its timer at once (the caller's answer may hold the controller busy, so the
    // update thread's pass would not load it). TRUE only when both rows were written. On failure message 40062, and the entry keeps
    // its status and timer (a new copy written before the entry's save failed is deleted again).
    // A series whose reminder was read with STATUS "D" (an earlier occurrence postponed) and
    // whose row changed since is refused as well, as it may have been postponed again meanwhile;
    // pShown (the reminder window's record) then gets the entry as it stands now, so that the
    // next try postpones it. An entry whose dialog is open here is not postponed: message 40193
    // (IsOpenInDialog) instead of 40062.
    BOOL PostponeReminder(LPCTSTR lpszRecordId, const CDataAppointment& reminder, const COleDateTimeSpan& span,
                          long nCopyId, CDataAppointment* pShown = NULL);
    // Moves the entry by the span (an appointment keeps its duration, ending at 23:59 at the
    // latest; a to-do's due time moves) with STATUS "C", saved without a dialog: only the dates
    // and the status go over the row (see SaveAppointment), and the entry's timer changes only
    // when the save succeeded. The save's result.
    BOOL MoveItemBySpan(LPCTSTR lpszRecordId, const CDataAppointment& record, const COleDateTimeSpan& span);
    // Stores the next occurrence (D_NEXT_OC) of the entry, given as the timer reported it (the day
    // of the occurrence is stored, see OccurrenceOfTimerTime); the save's result, FALSE for id 0, a
    // date that is not valid or an id in neither map. An entry whose dialog is open here gets it
    // through that dialog's row (see WriteRowOfOpenDialog), without a message. pDue: the row as it
    // was when the reminder whose timer reported the date fell due; FALSE, with nothing stored,
    // when the row no longer falls due as it did (its timer, registered anew, goes on from the
    // row's own next occurrence).
    BOOL SetNextOccurrence(long nRecordId, const COleDateTime& next, const CDataAppointment* pDue = NULL);
    // A date of the series of the id answered (its reminder window closed, postponed or opened for
    // editing; an automatic action run for it without a window), its due taken at the moment
    // given (a window that stood for several of its dates: the last of them): D_NEXT_OC becomes
    // the first date of the row's pattern, on any of its days, whose reminder comes after that
    // moment, unless the row holds that date or a later one already. The row's one next date
    // stands for all the series' days (a weekly series on several weekdays has a timer for each
    // under its id, and the timer's next date of one weekday is not the series'): so no other
    // day's date before it is passed over, and the dates answered do not come again. With no date
    // after it (the last date answered) the series is acknowledged when bAcknowledgeLast. FALSE
    // for an id in neither map, an entry that is no series or a moment that is not valid; else the
    // save's (or the acknowledgement's) result, TRUE when nothing needed storing.
    BOOL SettleSeriesDate(long nRecordId, const COleDateTime& answered, BOOL bAcknowledgeLast);
    // Postpones the reminder of every single reminder window by the span chosen there, with the
    // timer job's polling stopped and a progress dialog; the windows of the reminders postponed
    // go. 1 when all were postponed; 0 after message 40062 when one was not, or when no window is
    // open. Entries whose dialog is open here keep their windows, with message 40193 for the first.
    int PostponeReminders();

    // ---- filters (user-interface thread; CDataControllerFilters.cpp) ------------------------------
    // Each change empties the maps it concerns (with the timers of their entries: only the
    // entries loaded again get theirs back) and has the update thread load them again, waiting
    // until it has; the views then get hint 0. The link filters and the to-do filter dialog wait
    // for the update thread in steps of their own (CControllerTimings); the others also stop the
    // timer job's polling and raise the main frame's busy counter meanwhile. All answer 1.
    // nFlags kLinkUser: the filter user becomes the user (both kinds are loaded again); kLinkRecord:
    // only entries linked to the record (path, record id text) of the linked database. Neither:
    // nothing. The filter user before is kept for ResetFilters.
    enum { kLinkRecord = 1, kLinkUser = 4 };
    int SetAppointmentLinkFilter(int nFlags, LPCTSTR lpszLinkPath, LPCTSTR lpszLinkRecord, LPCTSTR lpszUser);
    int SetTaskLinkFilter(int nFlags, LPCTSTR lpszLinkPath, LPCTSTR lpszLinkRecord, LPCTSTR lpszUser);
    // The appointments' status (bNotStatus: not that status), private and series conditions and
    // first-day range; subject and partner back to "all", the reminder condition emptied. Nothing
    // when that changes no value.
    int SetAppointmentFilter(LPCTSTR lpszStatus, LPCTSTR lpszPrivate, LPCTSTR lpszSeries, const COleDateTime& firstFrom,
                             const COleDateTime& firstTo, BOOL bNotStatus);
    // The to-dos' priority range, state (bNotTodoState: not that state) and last-day range;
    // subject and partner back to "all", private and reminder conditions emptied. Nothing when
    // that changes no value.
    int SetTaskFilter(LPCTSTR lpszPrioFrom, LPCTSTR lpszPrioTo, LPCTSTR lpszTodoState, const COleDateTime& lastFrom,
                      const COleDateTime& lastTo, BOOL bNotTodoState);
    // The filter dialogs; their choices apply after OK. A user choice of " < Alle Benutzer >"
    // shows every user's entries; without a user choice, a user who may not filter by other users
    // (rights bit 1) sees their own.
    int EditAppointmentFilter();
    int EditTaskFilter();
    // The shared filter user (empty: all users); nothing when it is the one set.
    int SetFilterUser(LPCTSTR lpszUser);
    // Every filter back to its start; the filter user becomes the one before the last link filter
    // (with rights bit 1) or the current user.
    int ResetFilters();
    // TRUE while any condition besides the filter user is set (what ResetFilters would clear).
    BOOL IsFilterSet() const;
    CString GetPreviousFilterUser() const { return m_strPreviousFilterUser; }
    // Raised each time filter values are taken (a filter dialog's OK included, its Cancel not).
    LONG GetFilterChanges() const { return m_nFilterChanges; }

    // ---- reminder windows, resources, time conflicts (user-interface thread;
    //      CDataControllerWindows.cpp) -----------------------------------------------------------
    // The open single reminder windows by record id (owned: whoever removes one discards it,
    // DiscardReminderWindow). The main frame enters and removes them.
    CReminderWindowMap& GetReminderWindows() { return m_reminderWindows; }
    // Removes the window of the id from the map and lets it go (CReminderWindowLife::Discard:
    // deleted, or, while its handling holds it, hidden and deleted when that ends). FALSE when
    // the id has none.
    BOOL DiscardReminderWindow(DWORD nRecordId);
    // The collective reminder window, NULL until it is needed.
    CDataMultiReminderWindow* GetCollectiveReminder() const { return m_pCollectiveReminder; }
    // Adds the entry to the collective reminder window, which is made (parent the desktop, telling
    // the main window) when there is none. FALSE when it cannot be made.
    BOOL ShowInCollectiveReminder(long nRecordId);
    // Closes every reminder window, the single ones and the collective one (the data directory is
    // switched: their entries are of the directory left, and the ids name other entries in the
    // new one). Nothing is written: their reminders stay due in the directory they belong to, and
    // come again when it is opened again. A window whose answer is under way (its box open, the
    // main frame handling it) leaves the bookkeeping at once, so that the new directory's
    // reminder of its id gets a window of its own; it is hidden, answers nothing, and is deleted
    // when its handling ends.
    void CloseReminderWindows();
    // After the setting "MultiReminderDlg" changed: on, every single window is hidden and its
    // entry goes to the collective window; off, the collective window goes and every single
    // window is shown on the desktop. 1.
    int ArrangeReminderWindows();
    // The resource names of "ox_res.ini" in the program's directory, section
    // "chronivo Resources", keys "RES_0", "RES_1", ... up to the first that is missing or empty.
    // 1.
    int LoadResourceList(CStringList& list);
    // Writes the section anew: the names under "RES_0" on in list order. 0, or -1 when the file
    // did not take a write (read-only, no room): a failed first write leaves the file as it was.
    int SaveResourceList(const CStringList& list);
    // The profile write SaveResourceList uses for each of its entries (tests put a failing one).
    static BOOL(WINAPI* s_pfnWriteResourceEntry)(LPCSTR, LPCSTR, LPCSTR, LPCSTR);
    // The path of "ox_res.ini", the file of the resource list.
    static CString GetResourceFile();
    // The controller's resource list becomes a copy of the list.
    void SetResourceList(const CStringList& list);
    // The appointments of the day whose time overlaps nFrom..nTo (minutes; both ends exclusive),
    // of the users (every user when empty), as lines "subject\tpartner\tplace\tuser\tid\tHH:MM -
    // HH:MM" in day-list order. bSkipAllDay: entries from 0 to 1439 never collide; bSkipPrivate:
    // private ones are left out. 1 when none was listed (the result is not touched when the day
    // has no entries), 0 otherwise; -1 when the schedule table could not be opened (message 40003
    // when it is not there: it is never made anew here).
    int ListTimeConflicts(long nDay, int nFrom, int nTo, BOOL bSkipAllDay, BOOL bSkipPrivate, const CStringList& users,
                          CStringList& result);

    // ---- linked applications and delegation (user-interface thread; CDataControllerLinked.cpp,
    //      CDataControllerDelegation.cpp) ---------------------------------------------------------
    // The applications of the subkeys of "<registry path>\Apps" below HKEY_CURRENT_USER, in
    // registry order, each with its users and actions, then the program's own application "OXAPP"
    // with the mail and open-file actions; the list loaded before goes.
    void LoadLinkedApplications();
    // Every application loads its users again; TRUE when any has users.
    BOOL LoadLinkedUsers();
    CLinkedApplicationList& GetLinkedApplications() { return m_linkedApplications; }
    // The application whose id is the text (an entry's APP_ID), or NULL.
    CLinkedApplication* FindLinkedApplication(LPCTSTR lpszAppId) const;
    // Asks the linked application of the entry of the record id (appointment map first, then
    // to-do map) to open the entry's linked record ("OXJumpToRec" with DB_RECID as "%ld",
    // DB_PATH and an automation object of the entry): 1 when it did. An entry without a complete
    // link (APP_ID, DB_PATH, DB_RECID not 0) gets message 41203; an application that is not
    // known, cannot be reached or refuses the call (or no automation object of the entry to be
    // had) message 40069. 0 without a message for an id in neither map.
    int GoToLinkedRecord(LPCTSTR lpszRecordId);
    // Delegates the entry of the record id (appointment map first, then to-do map) through the
    // delegation dialog (rights bit 2; other users' entries need bit 4, else message 40066): a
    // copy with the chosen user as USER, the current user as L_USER and today as L_DAT is written
    // as a new row (new RECORDID and FOOTPRINT); with the dialog's move option the original is
    // deleted afterwards, and only when the copy was written (message 40048 when it was not: the
    // original stays). 40074 for an id in neither map. The views get hint 103 for a to-do, else
    // 100.
    void DelegateItem(LPCTSTR lpszRecordId);
    // The same for every id of the list with one dialog (only with rights bit 2): entries that
    // are gone or refused are passed over and reported once after the loop (40066, then 40074).
    void DelegateItems(const CStringList& ids);
    // For tests: called before a delegated copy or a postponement's copy is written; FALSE makes
    // that write fail as a failing table write would.
    void SetCopyWriteHook(std::function<BOOL(const CDataAppointment&)> hook) { m_copyWriteHook = std::move(hook); }
    // For tests: called during a move between the copy's write and the original's delete (where
    // another station would change the original).
    void SetMoveCopiedHook(std::function<void()> hook) { m_moveCopiedHook = std::move(hook); }

    // ---- the first load behind the start -----------------------------------------------------------
    // A controller made with bLoadBehind opens its tables, the timer job, the linked applications
    // and the resources in its constructor, and hands the full load of both tables to the update
    // thread, which runs it before anything else (its reload counter raised, so EnterBusy and
    // WaitIdleEnterBusy wait for it; the busy counter does not stop it), then starts the timer
    // job's polling. The program makes its main window meanwhile. Until the user-interface thread
    // has taken the load in (AwaitFirstLoad), AreEntriesLoaded is FALSE and the views read
    // nothing; every reader of the collections below (and the walks and day reads that begin
    // with them) waits for the load on any thread but the update thread, so nobody sees a part of
    // the entries. A controller made without bLoadBehind has loaded both tables when its
    // constructor returns.
    // A controller made with bHoldFirstLoad as well holds that load back until somebody waits for
    // it (AwaitFirstLoad, a reader of the collections, EnterBusy, WaitIdleEnterBusy), wakes the
    // update thread or ends the controller: where the process may run on one CPU only, the load
    // would take that CPU's time from the main window being made, and the program asks for the
    // entries once its window is painted.
    // The load has ended (or was never behind).
    BOOL IsFirstLoadDone() const { return m_bFirstLoadDone != 0; }
    // The user-interface thread has taken the first load in: the views may read the entries.
    BOOL AreEntriesLoaded() const { return m_bEntriesLoaded; }
    // Waits until the first load has ended, answering the messages other threads send to this
    // one meanwhile (nothing posted is dispatched), then marks the entries loaded when called on
    // the user-interface thread. At once when the load was never behind or has ended.
    void AwaitFirstLoad();

    // ---- the collections ---------------------------------------------------------------------------
    // Each waits for the first load behind the start (see above) when it is still running.
    CDayIndex& GetDayIndex() { WaitForFirstLoad(); return m_dayIndex; }
    CItemMap& GetAppointmentMap() { WaitForFirstLoad(); return m_appointmentMap; }
    CItemMap& GetTaskMap() { WaitForFirstLoad(); return m_todoMap; }
    CIdList& GetAppointmentList() { WaitForFirstLoad(); return m_appointmentList; }
    CIdList& GetTaskList() { WaitForFirstLoad(); return m_todoList; }

    // ---- the list views' row caches (CRowCache) ---------------------------------------------------
    // One cache for the appointment list, one shared by every to-do list. A cache is handed out
    // only under the epoch it was stored for. The epoch of a kind of entry is raised whenever
    // what a list shows may have changed without a single-entry hint to the views: a reload pass
    // that changed the map (another station's rows), the map emptied (filters, data directory,
    // reload of everything), a new current user (whose private entries differ).
    CRowCache& GetAppointmentRowCache() { return m_appointmentRows; }
    CRowCache& GetTaskRowCache() { return m_todoRows; }
    LONG GetRowCacheEpoch(BOOL bTodo) const { return bTodo ? m_nTodoRowsEpoch : m_nAppointmentRowsEpoch; }

    // ---- maintenance of the schedule table (user-interface thread) -------------------------------
    // Each runs with the wait cursor, the timer job's polling stopped, the main frame's busy counter
    // and the controller's busy counter raised, so that neither the update thread nor a reminder
    // touches the tables meanwhile; the controller's table instances are open again afterwards
    // (IsOpen tells whether they opened).
    //
    // Rebuilds the index files of the schedule table: in place on the appointment instance while
    // every instance stays open; when that fails, the instances are closed, the files are made anew
    // on a temporary exclusive instance (message 40019 when the table cannot be had exclusively,
    // 40050 when an index cannot be made) and the instances opened again. TRUE when the indexes
    // were rebuilt.
    BOOL Reindex();

    // ---- index cards (CDataControllerCards.cpp) ----------------------------------------------------
    // One entry's index card through the application's card printer (CDataApplication), with the
    // busy counter raised after a running reload pass ended and lowered on every way out. TRUE.
    BOOL PrintAppointmentCard(LPCTSTR lpszRecordId);
    BOOL PrintTaskCard(LPCTSTR lpszRecordId);
    // Unless bSilent, asks first (41004; any answer but Yes ends it). With bCleanUp the dead rows
    // are marked deleted (RemoveInvalidRows); then, with the instances closed, a temporary
    // exclusive instance removes the rows marked deleted for good and makes the index files anew.
    // Unless bSilent, message 40019 when the table cannot be had exclusively (another program
    // instance has it open), 40068 when packing fails, 40050 when an index cannot be made. TRUE
    // when the table was packed and its indexes made.
    BOOL Reorganize(BOOL bSilent, BOOL bCleanUp);
    // Marks the dead rows of the schedule table deleted, through a temporary shared instance: rows
    // whose RECORDID is empty or 0, and postponement copies (MOVERECID set) whose STATUS is "N".
    // A row another station holds locked stays (message 40011). TRUE when the walk reached the end
    // of the table; FALSE when the table did not open or an engine failure ended the walk.
    BOOL RemoveInvalidRows();

private:
    // The reload passes and the reminder results work on the controller's tables, collections and
    // counters as its own calls do.
    friend class CReloadPasses;
    friend class CReminderResults;

    // One kind of entry (appointments or to-dos) and what belongs to it.
    struct EntrySide {
        BOOL bTodo;
        CTerminTable* pTable;
        CItemMap* pMap;
        CIdList* pList;
        // The timer job holds no timer of this kind (just opened, or its timers deleted): the
        // next full load need not delete each entry's timer before it registers it.
        BOOL* pTimersCleared;
        LPARAM lHintCreated, lHintDeleted, lHintChanged;
    };
    // A series waiting for the occurrence thread: the key (with a reference) and the pattern, which
    // the thread expands again (a long series' days are not held while it waits). The queue, then
    // the thread owns it.
    struct OccurrenceHolder;
    // What a load's registrations leave to be handed on a batch at a time (FlushLoadBatch): the
    // days of single appointments and of short series for the day index, in the order they were
    // registered (one hold of the index's lock for a batch), and the long series for the
    // occurrence thread (one hand-over for a batch).
    struct LoadBatch {
        CDayEntries days;
        std::vector<OccurrenceHolder*> series;
    };
    // AddAppointmentItem; with a batch the days and long series go to it.
    int RegisterAppointment(CDataAppointment& record, LPCTSTR lpszRecordId, LPCTSTR lpszFootprint,
                            LoadBatch* pBatch);
    // Adds the batch's days to the day index and hands its series to the occurrence thread; the
    // batch is empty afterwards.
    void FlushLoadBatch(LoadBatch& batch);

    // The start (see the class comment): session, tables, user, rights, filter user, timer job,
    // both loads, polling, update event, update thread.
    void Initialize();
    void StartUpdateThread();
    void StopThreads();
    static UINT ReloadWorker(LPVOID pParam);
    // The update thread's first pass when the load is behind the start: both full loads, then the
    // timer job's polling; the reload counter, raised by Initialize, goes down at its end.
    void RunFirstLoad();
    // Lets a held first load begin (see bHoldFirstLoad); nothing when it was never held.
    void OpenFirstLoadGate();
    // AwaitFirstLoad when the first load still runs and the caller is not the update thread.
    void WaitForFirstLoad()
    {
        if (m_bFirstLoadDone == 0)
            AwaitFirstLoad();
    }
    static UINT AddOccurrencesThread(LPVOID pParam);
    // Queues the series for the occurrence thread (which takes them over), waking it, or starting
    // it when it does not run.
    void QueueOccurrences(std::vector<OccurrenceHolder*>& holders);
    // Spreads the series over the day index, a day at a time for all of them, until their days
    // end or the controller stops; a series whose key is retired is left from then on.
    void SpreadOccurrences(const std::vector<OccurrenceHolder*>& holders);
    // Counts the series the occurrence thread is done with (spread or dropped) and wakes
    // AwaitQueuedSeries; the occurrence lock is held.
    void FinishSeries(LONGLONG nSeries);

    EntrySide AppointmentSide();
    EntrySide TodoSide();
    // Empties the appointment map with the day index and/or the to-do map; the timers of the
    // entries they held go too (a timer exists only for an entry a map holds), deleted with the
    // job's polling held.
    void ForgetEntries(BOOL bAppointments, BOOL bTodos);
    // The timer job polls from now on (the first load is done) unless held; EndPolling: never again
    // (the controller ends), stopped at once.
    void BeginPolling();
    void EndPolling();
    // The row caches of that kind of entry no longer hold (see GetRowCacheEpoch).
    void NewRowCacheEpoch(BOOL bTodo);

    // Registration of a read-back row, and the removal of an entry's key (map, day index) and
    // timer.
    void RegisterEntry(const EntrySide& side, CDataAppointment& record, LPCTSTR lpszRecordId,
                       LPCTSTR lpszFootprint, LoadBatch* pBatch = NULL);
    void UnregisterEntry(const EntrySide& side, long nRecordId);
    BOOL NewEntry(EntrySide side, CDataAppointment& record);
    int EditEntry(EntrySide side, LPCTSTR lpszRecordId);
    BOOL SaveEntry(EntrySide side, CDataAppointment& record, CString& strRecordId, BOOL bNoDialog,
                   BOOL bNotifyViews);
    int DeleteEntry(EntrySide side, LPCTSTR lpszRecordId, BOOL bAsk, long nDay = 0);
    // The read-back row of a saved entry (a changed one's old key gone) registered when the side's
    // filter, with the filter user's clause, admits it, as the next complete pass would
    // (CReloadPasses::AdmitsRow: it moves the side's table instance and puts its row back, so a
    // buffer of that instance is read before); a changed entry the filter excludes leaves the
    // side's list instead, a new one stays listed as written. Whether it is shown.
    BOOL RegisterIfAdmitted(const EntrySide& side, CDataAppointment& stored, LPCTSTR lpszRecordId,
                            LPCTSTR lpszFootprint, long nRecNo, BOOL bNew);
    // The views told that a registered entry changed, or that it went when the filter let go of it.
    void TellViewsOfRegistered(const EntrySide& side, BOOL bShown, LPCTSTR lpszRecordId);
    // The entry registered again from its row as the buffer read it (its old key, days and timer
    // go first) when the filter admits it, and the views told that it changed, or that it went.
    void RegisterRowAgain(const EntrySide& side, CTerminRecordBuffer& row, LPCTSTR lpszRecordId);
    // The same without a word to the views (a postponement copy, which no view lists); whether
    // the filter admitted it.
    BOOL RegisterRow(const EntrySide& side, CTerminRecordBuffer& row, LPCTSTR lpszRecordId);
    // The entry dialog of the side; IDCANCEL without dialogs.
    int RunEntryDialog(const EntrySide& side, CDataAppointment& record, BOOL bNew, CStringList& users);
    // Whether the user information a new or edited entry needs is there (message 41201 if not).
    BOOL CheckUserInformation();
    // Another user's private entry.
    BOOL IsForeignPrivate(const CDataAppointment& record) const;
    // The pauses after a saved appointment.
    void PauseAfterSave(const EntrySide& side, const CDataAppointment& record);
    void Pause(DWORD dwMilliseconds) const;
    void TellViews(LPARAM lHint, CStringList* pIds, LPCTSTR lpszRecordId);
    // The document's views updated with the hint (no sender), once the series registered so far
    // are in the day index (AwaitQueuedSeries).
    void UpdateViews(LPARAM lHint, CStringList* pIds);

    // ReadEntryForDisplay without the busy counter; the record number found to *pRecNo;
    // bReportFailure: message 40008 when the row was found but could not be read; bNotes: the
    // notes (NOTIZEN) are read too.
    BOOL ReadDisplayRow(CTerminTable* pTable, LPCTSTR lpszRecordId, CDataAppointment& record, long* pRecNo = NULL,
                        BOOL bReportFailure = FALSE, BOOL bNotes = FALSE);
    // Reads the row of the id under the busy counter into the record and the buffer; bReportFailure
    // as above.
    BOOL ReadEntry(CTerminTable* pTable, LPCTSTR lpszRecordId, CDataAppointment& record, CTerminRecordBuffer& buffer,
                   BOOL bReportFailure);
    // ReadEntry of the key's entry, read where the key last saw its row (CItemVersion::GetRecNo)
    // when that row is not deleted and still holds the key's id; otherwise found by its id as
    // ReadEntry finds it (the key is left as it is). The same record and buffer as ReadEntry gives,
    // without the index seek for an entry whose row stayed where it was.
    BOOL ReadKeyedEntry(CTerminTable* pTable, CItemVersion& key, CDataAppointment& record, CTerminRecordBuffer& buffer,
                        BOOL bReportFailure);
    // The step of a walk over a map or (bListed) a list, each id of a list looked up in its map
    // when the walk reaches it (an empty key for an id the map does not hold): the key at the
    // position, and the position moved on; false at the end.
    bool StepWalk(BOOL bListed, BOOL bAppointments, POSITION& rPosition, CItemVersionRef& key);
    // Up to nMax keys of the walk from the position on, without moving it (ids of a list the map
    // does not hold left out).
    std::vector<CItemVersionRef> PeekWalk(BOOL bListed, BOOL bAppointments, POSITION position, size_t nMax);
    // One step of a walk (an empty key ends the step with 0): reads the entry, passing over moved
    // ones; with the rows read ahead, or one at a time into the buffer.
    int NextInWalk(BOOL bListed, BOOL bAppointments, POSITION& rPosition, CDataAppointment& record,
                   CTerminRecordBuffer& buffer);
    int NextInWalk(BOOL bListed, BOOL bAppointments, POSITION& rPosition, CDataAppointment& record, CRowsAhead& ahead);
    // The entry of the key from its row held in ahead when that row is there, is not deleted and
    // holds the key's id (a row with notes, when they are wanted, is read again where it lies);
    // otherwise found by its id as ReadDisplayRow finds it, and the key notes the row found. The
    // record is filled as ReadDisplayRow fills it; FALSE when it could not be read.
    BOOL ReadRowAhead(CTerminTable* pTable, CRowsAhead& ahead, CItemVersion& key, CDataAppointment& record,
                      BOOL bReportFailure);
    // The appointments of the keys read in one engine call (each entry's row once, however many
    // keys name it, as ReadDayAppointments reads them); take gets the index of each key whose
    // entry could be read with its entry, in the keys' order.
    void ReadKeyedAppointments(const std::vector<CItemVersionRef>& keys,
                               const std::function<void(size_t, const CDataAppointment&)>& take);
    CString GetSettingsRights() const;
    // Dispatches the messages waiting for this thread (a dialog that just closed leaves its
    // repaints).
    static void PumpWaitingMessages();

    // LockAndRead of the row found for the record id, which must still be that entry's live row:
    // 0; -1 or -2 as LockAndRead; kRowGone (nothing locked) when the row was deleted or holds
    // another id by the time it was locked.
    static const int kRowGone = -3;
    int LockLiveRow(CTerminRecordBuffer& row, long nRecNo, LPCTSTR lpszRecordId);
    // An entry found gone when it was to be changed: its key, day index entries and timer go and,
    // when a map or list held it, the views get the deleted hint.
    void DropGoneEntry(const EntrySide& side, LPCTSTR lpszRecordId);

    // The instances of the schedule table that hold the rows of open entry dialogs. A dialog's row
    // stays locked from the read before the dialog opens until the dialog has ended, whatever the
    // program locks and unlocks meanwhile: the engine keeps one record lock per work area, and a
    // reminder answered, a timer's signal or a save while the dialog is open lock and release rows
    // of the controller's instances. Each open dialog holds its row on an instance of its own
    // (opened at the first dialog and kept for the next ones; a dialog opened while another one
    // is open takes another); the lock is the same byte of the table file every station locks.
    // TakeDialogTable: NULL when no instance can be opened (the dialog's row is then held on the
    // instance of its side). User-interface thread only.
    class DialogTable;
    // The rows the open entry dialogs hold (IsOpenInDialog): registered once a dialog's row is
    // locked and read, until just before it is unlocked.
    struct OpenDialogRow {
        long nId;
        BOOL bTodo;
        CTerminTable* pTable;
        long nRecNo;
        CString strSubject;
        long nDataPathEpoch; // the data directory's (m_nDataPathEpoch) when the row was read
    };
    // An open dialog's row of the directory the controller works in now.
    const OpenDialogRow* FindOpenDialogRow(long nRecordId) const;
    class OpenDialogHold;
    // A timer's update of an entry whose row an open dialog of this program holds: made through
    // that dialog's instance, under the lock it holds (which stays), never by locking the row
    // elsewhere (which the dialog's lock refuses). change() alters the row as read; the row is
    // written (its footprint moves on), and the dialog's OK, which reads the row again and puts
    // over it only what the user changed, keeps the update. TRUE when written; with bRegister the
    // entry is registered again as its row stands (timer and views follow).
    BOOL WriteRowOfOpenDialog(long nRecordId, const std::function<void(CTerminRecordBuffer&)>& change,
                              BOOL bRegister);
    // 40193 for an entry open in a dialog here, else 40011 (another station holds the row).
    void WarnRowHeld(LPCTSTR lpszRecordId);
    // An entry dialog opened in the data directory of nEpoch: its row, held on pRowTable, is
    // reached (FALSE: the directory was switched meanwhile and the row was held on the instance
    // of the side, which is now the new directory's).
    BOOL ReachesOwnDirectory(long nEpoch, const CTerminTable* pRowTable, const EntrySide& side) const;
    // The end of an entry dialog opened before the data directory was switched: its OK was
    // written into its own directory's row (written) and its delete button deletes that row; the
    // maps, day index, timers, views and companions, which belong to the new directory, hear
    // nothing. The result of EditEntry.
    int EndDialogOfOtherDirectory(const EntrySide& side, CTerminRecordBuffer& row, long nRecNo, LPCTSTR lpszRecordId,
                                  int nResult, ChangeWrite written);
    CTerminTable* TakeDialogTable();
    void ReturnDialogTable(CTerminTable* pTable);
    // Closes and deletes the idle instances (with the controller's instances, before the table is
    // maintained, switched or closed).
    void CloseDialogTables();

    // Postponement copies this controller has registered (copy id to the entry's id); an entry's
    // copies are looked up here when it is deleted. Entries stay when a copy leaves the maps: the
    // row is read again before anything is done to it.
    void NoteCopy(const CDataAppointment& record, LPCTSTR lpszRecordId);
    void ForgetCopy(long nCopyId);
    std::vector<long> CopiesOf(long nRecordId);
    // Every copy noted, with its entry's id.
    std::vector<std::pair<long, long>> CopyTargets();
    // Deletes the live postponement copies of a deleted entry that this controller knows (their
    // keys and timers go too). A copy it does not know (another station made it) goes when a
    // station meets it: a complete pass (DropOrphanCopies) or its due reminder (ReadDueReminder).
    void DeleteCopiesOf(const EntrySide& side, long nRecordId);
    // Deletes the copy's row under its record lock when it is still a live copy of the entry;
    // its key and timer go. FALSE when it was not deleted (gone already, held by another
    // station, or no longer that entry's copy).
    BOOL DeleteCopyRow(const EntrySide& side, long nCopyId, long nRecordId);
    // After a complete pass: the copies of the side's map whose entry the map does not hold and
    // the table does not hold either are deleted (DeleteCopyRow).
    void DropOrphanCopies(const EntrySide& side);

    // Filters: which reload sequence, and which maps it empties.
    struct FilterReload {
        BOOL bLinkFilter;
        BOOL bAppointments;
        BOOL bTodos;
    };
    // The reload sequence: under the busy counter, change() stores the new values and the maps
    // are emptied; then the update thread loads them and this thread waits until it has.
    void RunFilterReload(const FilterReload& how, const std::function<void()>& change);
    // Waits until an update-thread wake-up begun after nBegun wake-ups has ended (at most the
    // polls); FALSE when the time ran out.
    BOOL WaitForUpdatePass(LONG nBegun, DWORD dwPoll, int nPolls);
    // The filter user a filter dialog's choice gives (unchanged when it gives none).
    CString FilterUserOfChoice(const CEntryFilterChoice& choice) const;
    // Every filter value but the filter user back to its start.
    void ClearFilterValues();
    // The controller whose timer job reports through TimerMessageCallback: set to pController;
    // with pExpected, only when that one is still registered.
    static void RegisterTimerCallback(CDataController* pController, CDataController* pExpected = NULL);

    // The frame of a maintenance operation (wait cursor, polling, both busy counters).
    struct MaintenanceFrame;
    // Closes both table instances (with their look-up instances).
    void CloseTables();
    // The work on a temporary exclusive instance while the controller's instances are closed:
    // with bPack the rows marked deleted are removed, then every index file is made anew. With
    // bReport the failure's message (40019, 40068 or 40050) is shown. TRUE when all was done.
    BOOL MaintainExclusively(BOOL bPack, BOOL bReport);

    // Delegation: the entry of the id read for delegation (appointment map first) into the record
    // and the row's buffer; 1 read, 0 gone, -1 refused for rights.
    int ReadEntryToDelegate(LPCTSTR lpszRecordId, CDataAppointment& record, std::unique_ptr<CTerminRecordBuffer>& row,
                            BOOL& bTodo);
    // Writes the row's buffer as a new row for the user (every field of the row kept), then
    // (bMove) deletes the original. A move either ends with the original gone and its copy there,
    // or leaves the original as it is: refused before anything is written (the original held by
    // another station or gone, another user's private entry, another user's entry without rights
    // bit 4), or undone with message 40192 (the copy deleted again) when the original changed
    // meanwhile or could not be deleted. FALSE when nothing was delegated.
    BOOL WriteDelegatedCopy(const CTerminRecordBuffer& source, const CDataAppointment& record, BOOL bTodo,
                            LPCTSTR lpszRecordId, LPCTSTR lpszUser, BOOL bMove);
    // The delegated copy written at the row number enters the map, as a new entry does.
    void RegisterDelegatedCopy(const EntrySide& side, long nCopyRecNo);

    // ---- members in the order of their roles ----
    CCriticalSection m_copyLock;
    std::map<long, long> m_copyTargets;
    CString m_strDataPath;
    // Counts the switches of the data directory (SetDataPath): an entry dialog that was opened
    // before one writes its row into the directory it read it from, and the controller's maps,
    // day index, timers, views and companions, which belong to the new one, hear nothing of it.
    long m_nDataPathEpoch = 0;
    CString m_strHostId;
    CDbSession* m_pSession;
    CTerminTable* m_pAppointmentTable;
    CTerminTable* m_pTodoTable;
    // The idle instances of the dialogs (TakeDialogTable).
    std::vector<CTerminTable*> m_idleDialogTables;
    // The rows the open dialogs hold, the innermost dialog's last.
    std::vector<OpenDialogRow> m_openDialogRows;
    // Destroyed last: the day lists hold the last references of the keys.
    CDayIndex m_dayIndex;
    CItemMap m_appointmentMap;
    CItemMap m_todoMap;
    CIdList m_appointmentList;
    CIdList m_todoList;
    CRowCache m_appointmentRows;
    CRowCache m_todoRows;
    volatile LONG m_nAppointmentRowsEpoch = 0;
    volatile LONG m_nTodoRowsEpoch = 0;
    // Changed only by the user-interface thread; the update thread reads it under the lock.
    mutable CCriticalSection m_currentUserLock;
    CString m_strCurrentUser;
    DWORD m_nRights;
    long m_nTimerJob;
    CDueMap m_dueMap;
    // The held timer signals (DeliverHeldTimerSignals), message and record id each.
    struct HeldTimerSignal {
        UINT nMessage;
        long nId;
    };
    mutable CCriticalSection m_heldSignalsLock;
    std::vector<HeldTimerSignal> m_heldSignals;
    BOOL m_bDeliveringHeld = FALSE;
    // Sends a signal to the main window, or holds it (see DeliverHeldTimerSignals).
    void SendTimerSignal(HWND hMain, UINT nMessage, long nId);
    volatile LONG m_bStop;
    volatile LONG m_nBusy;
    // The companion notices held back (HoldCompanionNotices).
    struct HeldNotice {
        BOOL bDeleted;
        long nRecordId;
        BOOL bTodo;
    };
    BOOL m_bHoldNotices = FALSE;
    // The views' hints held back (HoldViewHints), in the order of each kind's first: the hint, the
    // ids of its entries, and whether one came without ids (a new entry's).
    struct HeldHint {
        LPARAM lHint;
        std::vector<CString> ids;
        BOOL bWithoutIds;
    };
    int m_nViewHintHolds = 0;
    std::vector<HeldHint> m_heldHints;
    volatile LONG m_nWriteSlices = 0;
    std::vector<HeldNotice> m_heldNotices;
    // The record id of the entry deleted last and of the entry saved last, the views' hint
    // objects.
    CStringList m_deletedIds;
    CStringList m_changedIds;

    // The filters (the filter user is shared by both; the rest per kind). An empty text, a null
    // date, a record id 0 and an "all" value impose no condition.
    mutable CCriticalSection m_filterUserLock;
    CString m_strFilterUser;
    CString m_strAppointmentAppId, m_strTodoAppId;
    CString m_strAppointmentLinkPath, m_strTodoLinkPath;
    long m_nAppointmentLinkRecord, m_nTodoLinkRecord;
    CString m_strAppointmentPrivate, m_strTodoPrivate;
    CString m_strAppointmentRemind, m_strTodoRemind;
    CFilterValue m_appointmentSubject, m_appointmentPartner, m_todoSubject, m_todoPartner;
    CString m_strStatus;
    BOOL m_bNotStatus;
    CString m_strSeries;
    COleDateTime m_dtFirstFrom, m_dtFirstTo;
    CString m_strPrioFrom, m_strPrioTo;
    CString m_strTodoState;
    BOOL m_bNotTodoState;
    COleDateTime m_dtLastFrom, m_dtLastTo;

    CStringList m_resources;
    CString m_strPreviousFilterUser;
    BOOL m_bAppointmentTimersCleared;
    BOOL m_bTodoTimersCleared;
    CReminderWindowMap m_reminderWindows;
    CDataMultiReminderWindow* m_pCollectiveReminder;
    CWinThread* m_pUpdateThread;
    HANDLE m_hUpdateEvent;
    // Set once when the controller stops (manual reset).
    HANDLE m_hStopEvent;
    volatile LONG m_nReloading;
    // The first load behind the start (see AwaitFirstLoad): asked for, ended (and its event, set
    // then), taken in by the user-interface thread; the update thread's id.
    BOOL m_bLoadBehind;
    volatile LONG m_bFirstLoadDone;
    HANDLE m_hFirstLoadDone;
    // A held first load (bHoldFirstLoad) begins once this is set (manual reset); NULL when the
    // load is not held.
    HANDLE m_hFirstLoadGate;
    BOOL m_bEntriesLoaded;
    volatile DWORD m_nUpdateThreadId;
    // The update thread's wake-ups begun and ended.
    volatile LONG m_nUpdateCyclesStarted;
    volatile LONG m_nUpdateCyclesDone;
    // The errand of the user-interface thread's call that waits for the update thread's passes (a
    // filter's reload): each wake-up that begins while it is set does it, so the reports of its
    // passes are that call's (CMfxUiErrand); empty when no call waits. The call waits for a
    // wake-up numbered after m_nWaitingCallFrom (LONG_MAX until it has woken the thread): once such
    // a wake-up has ended, the errand is cleared, and a later one (the next interval's, while the
    // call still shows a report) is nobody's call.
    CMfxUiErrand::Ref m_waitingCall;
    LONG m_nWaitingCallFrom = 0;
    CCriticalSection m_waitingCallLock;
    volatile LONG m_nFilterChanges = 0;
    CControllerTimings m_timings;
    std::function<void(long)> m_rowReadHook;
    std::function<BOOL(const CDataAppointment&)> m_copyWriteHook;
    std::function<void()> m_moveCopiedHook;
    std::function<BOOL(const CDataAppointment&)> m_entryWriteHook;
    static std::atomic<void (*)()> s_pOccurrenceWakeHook;
    // The linked applications (owned).
    CLinkedApplicationList m_linkedApplications;

    CTimerLibrary* m_pTimers;
    // The polling of the timer job (HoldPolling): the holds taken, whether the controller polls
    // (from its first load on) and whether it has stopped for good (its end); the library is
    // called under the lock, so that a stop and a start never cross.
    mutable CCriticalSection m_pollingLock;
    int m_nPollingHolds = 0;
    BOOL m_bPollingOn = FALSE;
    BOOL m_bPollingEnded = FALSE;
    // The occurrence thread: its queue, the series it spreads, whether it runs (it decides to end
    // under the lock), its object (kept until waited for), the event set while it has nothing to
    // do (and whether it is set, so that queuing costs no call while the thread has work), and
    // the event that wakes it while it waits for more work before it ends.
    CCriticalSection m_occurrenceLock;
    std::deque<OccurrenceHolder*> m_occurrenceQueue;
    // The working memory of whoever spreads series (one occurrence thread at a time).
    CDayIndex::SpreadMemory m_spreadMemory;
    int m_nOccurrencesInHand;
    BOOL m_bOccurrenceThreadRuns;
    CWinThread* m_pOccurrenceThread;
    HANDLE m_hOccurrencesDone;
    BOOL m_bOccurrencesDoneSet = TRUE;
    HANDLE m_hOccurrenceWork;
    BOOL m_bOccurrenceThreadWaits = FALSE;
    // The series handed to the occurrence thread and those it has finished with (spread, or
    // dropped when the controller stops), under the occurrence lock. The thread takes them in the
    // order they came and finishes a batch whole, so every series up to the finished count is in
    // the day index. The event is set whenever that count grows (AwaitQueuedSeries).
    LONGLONG m_nSeriesQueued = 0;
    LONGLONG m_nSeriesFinished = 0;
    HANDLE m_hSeriesFinished = ::CreateEventA(NULL, TRUE, FALSE, NULL);

    // The walks of the user-interface thread, each over a snapshot of its own.
    CWalkSnapshots<CItemVersionRef> m_dayWalks;
    CWalkSnapshots<CItemVersionRef> m_mapWalks;
    CWalkSnapshots<DWORD> m_listWalks;

    // The reload passes (with their file stamps and the state of a stopped pass) and the answers
    // of the reminder windows.
    std::unique_ptr<CReloadPasses> m_passes;
    CReminderResults m_reminders;
};
