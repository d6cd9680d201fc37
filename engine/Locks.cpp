// Record, file and index locks: the lock bits of a work area, the waiting scheme with its abort
// dialog, the nested index locks with their change counter, and the exports db_rlock,
// db_fake_rlock, db_flock, db_unlock and db_unlock_record.
//
// Lock bits of an area (lockBits, DB_LOCK_* in Area.h): the engine's short locks around one
// operation (0x01 header, 0x02 record, 0x04 file) and the caller's locks (0x10, 0x20, 0x40)
// share one byte range per pair:
//
//   pair clear  --LockArea (first bit of the pair)-->  LockRange, the bit set
//   one bit     --LockArea (the other owner)------->  the other bit set, no further LockRange
//   both bits   --UnlockArea (one owner)----------->  one bit left, the range stays locked
//   one bit     --UnlockArea (its owner)----------->  UnlockRange, pair clear
//
// Header and record requests while a file lock is held succeed without a bit of their own. A
// request for another record first releases the record lock held (engine bit, then caller bit).
// 0x08 marks db_fake_rlock (no byte range behind it); 0x80 marks an area that does not lock
// (opened exclusively): every request succeeds at once. When the caller's last lock goes, the
// record buffer and the record count are taken from the file again at the next access.
//
// Waiting (LockRange with wait): retries until the give-up time, the abort dialog after its delay.
// The caller's waits retry every 100 ms. The engine's own locks of one operation (header and
// record of a write, index locks, memo locks: DB_WAIT_SHORT) retry after 20 ms at first and
// quicker the longer they wait, down to every 3 ms: a crowd of stations takes such a lock in turn
// soon after each release, the one that waited longest most likely first. Where the lock has a
// wake event (clsLockWake: the header, an index, the memo file) the wait between attempts is a
// wait on the event, at most 20 ms: the station that lets the lock go sets it and so wakes the
// station that waited longest on it. Stations of earlier builds retry every 100 ms on the same
// byte ranges and set no event: they get the lock all the same, later, and the waiters of this
// build find a lock they let go at their next attempt.
//
// Index locks (one byte at LOCK_START of the index file) nest per slot:
//
//   count 0  --LockIndex-->    LockRange, header read; a shared table's index that lags its
//                              table (its write ticket) built again under the header lock;
//                              counter moved: cached pages dropped
//   count n  --LockIndex-->    count n + 1
//   count n  --UnlockIndex-->  count n - 1
//   count 1  --UnlockIndex-->  changed header and pages written, UnlockRange (kept while the
//                              file lock holds the indexes: index-lock word 2)
//
// Under the caller's file lock (db_flock) every operation's index lock nests inside the lock the
// file lock took, and the bytes stay held until it ends. What an operation changed is written to
// the index file all the same when its own lock ends (the count back to the file lock's 1), so
// that a process that ends in the middle of a file lock leaves indexes that hold every row it
// wrote. The flushes of the writes under a file lock are left to its end: when the file lock
// goes, the indexes are written back, table, memo and index files are flushed, and only then is
// the range released (the index bytes right after), so that the station that locks next reads
// everything written under it. The first memo write under the caller's file lock keeps the memo
// file's write lock (the same range every memo write takes) until then: the memo writes and
// reads in between take none of their own. db_unlock_record ends the caller's record lock alone, so that a
// program may write row after row under its file lock.
#include "Locks.h"

#include <cstring>
#include <string>

#include "CallFrame.h"
#include "DbfFormat.h"
#include "DebugOutput.h"
#include "EngineHooks.h"
#include "Navigation.h"
#include "NtxFormat.h"
#include "PathHelpers.h"
#include "RecordWrite.h"
#include "TableFile.h"
#include "clsDatabaseLock.h"
#include "clsKeepError.h"
#include "WorkAreas.h"
#include "clsLockTimes.h"
#include "clsLockWake.h"
#include "vlCT11.h"
#include "vlUT11.h"

namespace {

const UINT IDS_LOCK_CAPTION = 113;   // "Datensatz ist gesperrt"
const UINT IDS_LOCK_WAITING = 114;   // "Warte auf Freigabe ... (in %1!d! Sekunden ...)"
const int kAbortDialogMode = 5;
const unsigned kIndexCounterAt = 2;
// Any record number: UnlockArea finds the record it locked itself.
const int32_t kAnyRecord = 1;

s_LockClock s_clock;

DWORD Ticks() { return s_clock.ticks ? s_clock.ticks() : GetTickCount(); }
void Pause(DWORD ms)
{
    if (s_clock.sleep)
        s_clock.sleep(ms);
    else
        Sleep(ms);
}

// The pause of a short wait that has lasted elapsed milliseconds (DB_WAIT_SHORT).
DWORD ShortPause(DWORD elapsed)
{
    const DWORD start = s_clock.shortStartMs ? s_clock.shortStartMs : 1;
    const DWORD off = elapsed / start;
    DWORD pause = off + s_clock.shortFloorMs >= start ? s_clock.shortFloorMs : start - off;
    return pause < s_clock.retryMs ? pause : s_clock.retryMs;
}

BOOL TryLock(HANDLE file, uint64_t offset, uint64_t length)
{
    return LockFile(file, (DWORD)offset, (DWORD)(offset >> 32), (DWORD)length, (DWORD)(length >> 32));
}

// The abort dialog of a long wait: shown after the dialog delay, its text counts the seconds
// down, and the user may give the wait up.
class WaitDialog {
public:
    ~WaitDialog()
    {
        if (m_handle >= 0 && CtlAbortDlgEnd(m_handle) < 0)
            DebugPrintf("CtlAbortDlgEnd() returned bad value!");
        if (m_jobOpen)
            CtlJobClose();
    }
    // One step of the wait loop after the dialog delay; FALSE when the user aborted.
    bool Step(DWORD now, DWORD elapsed)
    {
        const int seconds = (int)((s_clock.giveUpMs - elapsed) / 1000);
        if (!m_started) {
            m_started = true;
            m_jobOpen = true;
            CtlJobOpen();
            m_handle = CtlAbortDlgStartA(GetActiveWindow(), Caption().c_str(), Text(seconds).c_str(), kAbortDialogMode);
            m_refreshed = now;
            return true;
        }
        if (m_handle < 0)
            return true;
        if (now - m_refreshed > s_clock.refreshMs) {
            CtlAbortDlgSetTextA(m_handle, Text(seconds).c_str(), 0);
            m_refreshed = now;
        }
        return CtlAbortDlgCheckAbort(m_handle) == 0;
    }

private:
    static std::string Resource(UINT id)
    {
        char text[512];
        const int n = LoadStringA(g_EngineModule, id, text, sizeof text);
        return n > 0 ? std::string(text, (size_t)n) : std::string();
    }
    // The host program's name without extension, ": " and the caption text.
    static std::string Caption()
    {
        char path[MAX_PATH] = {}, name[256] = {};
        GetModuleFileNameA(nullptr, path, sizeof path);
        SplitPath(path, nullptr, nullptr, name, nullptr);
        return std::string(name) + ": " + Resource(IDS_LOCK_CAPTION);
    }
    static std::string Text(int seconds)
    {
        const std::string pattern = Resource(IDS_LOCK_WAITING);
        DWORD_PTR args[1] = {(DWORD_PTR)(intptr_t)seconds};
        char text[1024] = {};
        if (!FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, pattern.c_str(), 0, 0, text,
                            sizeof text, (va_list*)args))
            return pattern;
        return text;
    }

    bool m_started = false;
    bool m_jobOpen = false;
    int m_handle = -1;
    DWORD m_refreshed = 0;
};

unsigned Pair(int32_t what)
{
    if (what > 0)
        return DB_LOCK_RECORD | DB_LOCK_CALLER_RECORD;
    return what == DB_LOCK_FILE_WHAT ? DB_LOCK_FILE | DB_LOCK_CALLER_FILE : DB_LOCK_HEADER | DB_LOCK_CALLER_HEADER;
}

// The owner's bit of the pair.
unsigned OwnerBit(int32_t what, int owner)
{
    const unsigned pair = Pair(what);
    return owner == DB_OWNER_CALLER ? pair & 0x70 : pair & 0x07;
}

const unsigned kFileLocks = DB_LOCK_FILE | DB_LOCK_CALLER_FILE;

// The nesting count must never stay negative: a lock taken afterwards would then count as free.
void WarnUnbalanced(s_Index& index)
{
    DebugPrintf("--------------------------------- oops: unlocking an index that is not locked...");
    index.lockCount = 0;
}

// Reads the slot's header (its index byte held). A build holding the slot takes only the change
// counter: the header it writes is its own. So does a slot whose file holds no usable header (a
// station of an earlier build killed between its two header writes leaves zero bytes there): the
// slot keeps the header it has, without the ticket's mark, so that the index lags its table and
// is built again with the slot's own key. *moved: the counter is not the one remembered;
// *unusable: the file's header is not usable (for a slot that has a key and no build).
bool ReadIndexHeader(s_Index& index, bool* moved, bool* unusable)
{
    uint8_t header[DB_INDEX_HEADER_SIZE];
    LARGE_INTEGER zero{};
    DWORD read = 0;
    if (!SetFilePointerEx(index.file, zero, nullptr, FILE_BEGIN) ||
        !ReadFile(index.file, header, sizeof header, &read, nullptr) || read != sizeof header)
        return false;
    *unusable = !index.building && index.keyExpression && _ntx_check_header(header) != 0;
    if (index.building || *unusable) {
        std::memcpy(index.header + kIndexCounterAt, header + kIndexCounterAt, 2);
        if (*unusable)
            ntx::ClearTicketMark(index.header);
    } else
        std::memcpy(index.header, header, sizeof header);
    index.ticketOwed = 0;
    const uint32_t counter = dbf::Get16(header + kIndexCounterAt);
    if (counter != index.changeCounter) {
        index.changeCounter = counter;
        *moved = true;
    }
    return true;
}

// The first lock of the slot compares the index's ticket with its table's: a shared table that is
// written with tickets, an index of this engine that no build holds, and not inside a write (which
// holds the engine's header lock and compares the tickets under it itself).
bool TicketChecked(const s_Area& area, const s_Index& index)
{
    const s_EngineHooks& h = g_EngineHooks;
    return !area.exclusive && !area.packed && !index.packed && !index.building && index.keyExpression &&
           !(area.lockBits & DB_LOCK_HEADER) && h.evaluateKey && h.addKey && h.deleteKey && h.rebuildStaleIndex;
}

// The slot's index (its byte held, its header just read) lags its table: it is built again under
// the header lock, which keeps every writer out (the index byte every reader). An area that holds
// no header or file lock takes it, after it let the index byte go, and then the byte again: the
// order of every writer. *held tells whether the byte is held on return; *moved that the counter
// moved. FALSE with the error raised.
bool RebuildLagging(s_Area& area, int slot, bool* held, bool* moved)
{
    s_Index& index = area.indexes[slot];
    clsDatabaseLock header(area, DB_LOCK_HEADER_WHAT, DB_OWNER_ENGINE);
    if (!(area.lockBits & (DB_LOCK_HEADER | DB_LOCK_CALLER_HEADER | kFileLocks))) {
        UnlockRange(index.file, LOCK_START, 1);
        *held = false;
        if (!header.Lock(TRUE))
            return false;
        if (!LockRange(index.file, LOCK_START, 1, DB_WAIT_SHORT, DB_LOCK_KIND_INDEX)) {
            _db_raise_error(DBE_LOCK);
            return false;
        }
        *held = true;
        bool unusable = false;
        if (!ReadIndexHeader(index, moved, &unusable)) {
            _db_raise_error(DBE_INDEX_READ);
            return false;
        }
    }
    // The count and the ticket as they stand under the header lock (a writer that held it may
    // have built the index meanwhile).
    if (!_db_refresh_count(area) || !_db_write_ticket(area))
        return false;
    if (ntx::TicketCurrent(index.header, (uint32_t)area.writeTicket))
        return true;
    if (!g_EngineHooks.rebuildStaleIndex(area, slot))
        return false;
    // The build wrote its header; its counter is the one the file holds.
    index.changeCounter = ntx::Counter(index.header);
    *moved = true;
    return true;
}

// The index of a slot whose byte is held takes the writes of its table: its ticket is the table's,
// or it is built again. An index of a read-only table that lags is refused (error 35), and so is
// one whose build has not ended (the build's mark); one without either mark is read as it is there
// (it was never written with tickets).
bool TakeCurrentIndex(s_Area& area, int slot, bool* held, bool* moved)
{
    const s_Index& index = area.indexes[slot];
    uint8_t bytes[2];
    if (_db_read_at(area, bytes, dbf::kWriteTicket, sizeof bytes) != sizeof bytes) {
        _db_raise_error(DBE_READ);
        return false;
    }
    if (ntx::TicketCurrent(index.header, dbf::Get16(bytes)))
        return true;
    if (area.readOnly) {
        if (!ntx::TicketMarked(index.header) && !ntx::BuildMarked(index.header))
            return true;
        _db_raise_error(DBE_INDEX_BAD);
        return false;
    }
    return RebuildLagging(area, slot, held, moved);
}

BOOL LockOneIndex(s_Area& area, int slot, BOOL wait, BOOL nested)
{
    if (!_db_index_open(area, slot))
        return FALSE;
    s_Index& index = area.indexes[slot];
    if (index.lockCount++ > 0)
        return TRUE;
    if (!LockRange(index.file, LOCK_START, 1, wait == DB_WAIT_BRIEF ? DB_WAIT_BRIEF : wait ? DB_WAIT_SHORT : FALSE,
                   DB_LOCK_KIND_INDEX)) {
        --index.lockCount;
        if (wait != DB_WAIT_BRIEF)
            _db_raise_error(DBE_LOCK);
        return FALSE;
    }
    bool held = true, moved = false, unusable = false;
    bool ok = ReadIndexHeader(index, &moved, &unusable);
    if (!ok)
        _db_raise_error(DBE_INDEX_READ);
    else if (TicketChecked(area, index) && !(unusable && area.readOnly))
        ok = TakeCurrentIndex(area, slot, &held, &moved);
    else if (unusable && !((area.lockBits & DB_LOCK_HEADER) && !area.readOnly && index.keyExpression)) {
        // Only a build may follow (a write's or an open's, which hold the header lock).
        _db_raise_error(DBE_INDEX_BAD);
        ok = false;
    }
    if (!ok) {
        // Nothing of the lock stays behind when the index cannot be read.
        --index.lockCount;
        if (held)
            UnlockRange(index.file, LOCK_START, 1);
        return FALSE;
    }
    if (moved && g_EngineHooks.indexChanged)
        g_EngineHooks.indexChanged(area, slot, !nested && slot == area.order);
    return TRUE;
}

BOOL UnlockOneIndex(s_Area& area, int slot, BOOL force, bool flush)
{
    if (!_db_index_open(area, slot))
        return FALSE;
    s_Index& index = area.indexes[slot];
    if (index.lockCount < 0) {
        DebugPrintf("LOCK error");
        return FALSE;
    }
    if (force)
        index.lockCount = 0;
    else if (--index.lockCount > 0) {
        // Back to the file lock's own count: the operation's changes go to the file now.
        if (index.lockCount == 1 && area.indexLockWord != 0 && !area.exclusive)
            return WriteIndexBack(area, slot, false);
        return TRUE;
    } else if (index.lockCount < 0) {
        WarnUnbalanced(index);
        return TRUE;
    }
    BOOL result = WriteIndexBack(area, slot, flush || area.indexLockWord != 0);
    if (area.indexLockWord != 0)
        return result;
    // The byte is given up even when the write failed: other stations must not wait for ever.
    if (!UnlockRange(index.file, LOCK_START, 1))
        result = FALSE;
    return result;
}

void (*s_flushProbe)(HANDLE file) = nullptr;

void Flush(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE)
        return;
    if (s_flushProbe)
        s_flushProbe(file);
    FlushFileBuffers(file);
}

// The end of a file lock: what was written under it reaches the files and the disk before its
// range is released. The indexes held for it are written back, then, when a write left its flush
// to this moment, table, memo and index files are flushed.
void EndFileLockWrites(s_Area& area)
{
    if (area.exclusive) {
        area.flushOwed = area.memoHeld = 0;
        return;
    }
    for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot)
        if (_db_index_open(area, slot) && area.indexes[slot].lockCount > 0)
            WriteIndexBack(area, slot, false);
    if (area.flushOwed && area.flush) {
        Flush(area.file);
        Flush(area.memoFile);
        area.memoUnflushed = 0;
        for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot)
            if (_db_index_open(area, slot))
                Flush(area.indexes[slot].file);
    }
    area.flushOwed = 0;
    // The memo file's write lock taken by the first memo write under the file lock (Memo.cpp).
    if (area.memoHeld && area.memoFile != INVALID_HANDLE_VALUE)
        UnlockRange(area.memoFile, 0, DB_MEMO_WRITE_LOCK_LENGTH);
    area.memoHeld = 0;
}

} // namespace

void _db_set_lock_clock(const s_LockClock* clock) { s_clock = clock ? *clock : s_LockClock{}; }

void _db_set_flush_probe(void (*probe)(HANDLE file)) { s_flushProbe = probe; }

void _db_flush_file(s_Area& area, HANDLE file)
{
    if (area.exclusive || !area.flush || file == INVALID_HANDLE_VALUE)
        return;
    if (area.lockBits & kFileLocks)
        area.flushOwed = 1;
    else
        Flush(file);
}

// The changed pages first, the header last: the header's write ticket says that the index took
// the write whole (RecordWrite.cpp), so a station that dies on the way leaves the ticket behind.
BOOL WriteIndexBack(s_Area& area, int slot, bool flush)
{
    if (!_db_index_open(area, slot))
        return FALSE;
    s_Index& index = area.indexes[slot];
    const uint32_t counter = dbf::Get16(index.header + kIndexCounterAt);
    if (counter == index.changeCounter && !index.ticketOwed)
        return TRUE;
    if (g_EngineHooks.writeIndexPages && !g_EngineHooks.writeIndexPages(area, slot))
        return FALSE;
    LARGE_INTEGER zero{};
    DWORD written = 0;
    if (!SetFilePointerEx(index.file, zero, nullptr, FILE_BEGIN) ||
        !WriteFile(index.file, index.header, DB_INDEX_HEADER_SIZE, &written, nullptr) ||
        written != DB_INDEX_HEADER_SIZE) {
        _db_raise_error(DBE_INDEX_WRITE);
        return FALSE;
    }
    _db_write_step(DB_STEP_INDEX_HEADER, slot);
    // The index file holds the table's ticket now: a later key change of an exclusive table takes
    // a ticket of its own (RecordWrite.cpp).
    area.keyTicketOpen = 0;
    if (flush)
        _db_flush_file(area, index.file);
    else if (area.flush && !area.exclusive)
        area.flushOwed = 1;
    index.changeCounter = counter;
    index.ticketOwed = 0;
    return TRUE;
}

namespace {

// The waiting scheme after a first attempt failed: TRUE once the range is locked.
BOOL WaitForRange(HANDLE file, uint64_t offset, uint64_t length, BOOL wait)
{
    // Elapsed times are compared, so the wait survives the wrap of the tick counter.
    const DWORD start = Ticks();
    WaitDialog dialog;
    // A brief wait is a short one that gives up before its dialog could come.
    const bool brief = wait == DB_WAIT_BRIEF;
    const bool quick = wait == DB_WAIT_SHORT || brief;
    const DWORD giveUp = brief && DB_BRIEF_WAIT_MS < s_clock.giveUpMs ? DB_BRIEF_WAIT_MS : s_clock.giveUpMs;
    HANDLE wake = quick && s_clock.wake && !s_clock.sleep ? clsLockWake::EventFor(file, offset, length) : nullptr;
    for (;;) {
        const DWORD now = Ticks();
        const DWORD elapsed = now - start;
        if (elapsed >= giveUp)
            return FALSE;
        if (wake && elapsed <= s_clock.dialogDelayMs)
            WaitForSingleObject(wake, s_clock.wakeWaitMs < s_clock.retryMs ? s_clock.wakeWaitMs : s_clock.retryMs);
        else
            Pause(quick && elapsed <= s_clock.dialogDelayMs ? ShortPause(elapsed) : s_clock.retryMs);
        if (TryLock(file, offset, length))
            return TRUE;
        if (brief || elapsed <= s_clock.dialogDelayMs)
            continue;
        if (!dialog.Step(now, elapsed))
            return FALSE;
    }
}

} // namespace

BOOL LockRange(HANDLE file, uint64_t offset, uint64_t length, BOOL wait, int kind)
{
    if (kind < 0)
        kind = clsLockTimes::KindOf(offset, length);
    const int64_t start = clsLockTimes::Now();
    if (TryLock(file, offset, length)) {
        clsLockTimes::Locked(kind, file, offset, length, start, true, false);
        return TRUE;
    }
    const BOOL locked = wait ? WaitForRange(file, offset, length, wait) : FALSE;
    clsLockTimes::Locked(kind, file, offset, length, start, locked != FALSE, true);
    return locked;
}

BOOL UnlockRange(HANDLE file, uint64_t offset, uint64_t length)
{
    const BOOL unlocked = UnlockFile(file, (DWORD)offset, (DWORD)(offset >> 32), (DWORD)length, (DWORD)(length >> 32));
    if (unlocked) {
        clsLockTimes::Unlocked(file, offset, length);
        if (s_clock.wake)
            clsLockWake::Released(file, offset, length);
    }
    return unlocked;
}

extern "C" int DB_CALL db_lock_times(DB_LOCK_TIMES* times, int count, int reset)
{
    return clsLockTimes::Read(times, count, reset != 0);
}

bool _db_index_open(const s_Area& area, int slot)
{
    return slot >= 0 && slot < DB_INDEX_SLOTS && area.indexes[slot].name[0] &&
           area.indexes[slot].file != INVALID_HANDLE_VALUE;
}

BOOL LockArea(s_Area& area, int32_t what, BOOL wait, int owner)
{
    if (area.lockBits & DB_LOCK_EXCLUSIVE)
        return TRUE;
    const unsigned bit = OwnerBit(what, owner);
    const unsigned held = area.lockBits;
    if (what > 0) {
        if (what == DB_EOF_RECNO)
            return TRUE;
        if (held & Pair(what)) {
            if (area.lockedRecord == what) {
                area.lockBits |= bit;
                return TRUE;
            }
            if (held & DB_LOCK_RECORD)
                UnlockArea(area, area.lockedRecord, DB_OWNER_ENGINE);
            if (held & DB_LOCK_CALLER_RECORD)
                UnlockArea(area, area.lockedRecord, DB_OWNER_CALLER);
        }
    }
    if (what == DB_LOCK_HEADER_WHAT && (held & Pair(what))) {
        area.lockBits |= bit;
        return TRUE;
    }
    BOOL locked;
    if (what == DB_LOCK_FILE_WHAT) {
        if (held & kFileLocks) {
            area.lockBits |= bit;
            return TRUE;
        }
        locked = LockRange(area.file, LOCK_START, DB_FILE_LOCK_LENGTH, wait);
        // The write ticket is read again in the lock (RecordWrite.cpp).
        area.ticketUnderFileLock = 0;
    } else {
        if (area.lockBits & kFileLocks)
            return TRUE;
        // The engine's own header and record locks last one operation: they wait the short way.
        locked = LockRange(area.file, LOCK_START + (uint64_t)what, 1,
                           wait && wait != DB_WAIT_BRIEF && owner == DB_OWNER_ENGINE ? DB_WAIT_SHORT : wait);
        if (locked && what > 0)
            area.lockedRecord = what;
    }
    if (!locked) {
        if (wait != DB_WAIT_BRIEF)
            _db_raise_error(DBE_LOCK);
        return FALSE;
    }
    area.lockBits |= bit;
    return TRUE;
}

BOOL UnlockArea(s_Area& area, int32_t what, int owner)
{
    const unsigned pair = Pair(what);
    const unsigned bit = OwnerBit(what, owner);
    const bool held = (area.lockBits & bit) != 0;
    area.lockBits &= ~bit;
    BOOL result = TRUE;
    if (held && !(area.lockBits & pair)) {
        // A closed file has given its ranges up with its handle.
        const bool open = area.file != INVALID_HANDLE_VALUE;
        if (what == DB_LOCK_FILE_WHAT) {
            area.ticketUnderFileLock = 0;
            if (open)
                EndFileLockWrites(area);
            if (open && !UnlockRange(area.file, LOCK_START, DB_FILE_LOCK_LENGTH)) {
                DebugPrintf("_Unlocking(LOCK_START,LOCK_START) failed");
                result = FALSE;
            }
        } else if (what == DB_LOCK_HEADER_WHAT) {
            if (open && !UnlockRange(area.file, LOCK_START, 1)) {
                DebugPrintf("_Unlocking(LOCK_START,1) failed");
                result = FALSE;
            }
        } else {
            if (open && !UnlockRange(area.file, LOCK_START + (uint64_t)area.lockedRecord, 1)) {
                DebugPrintf("_Unlocking(LOCK_START+%d,1) of record %d failed", (int)area.lockedRecord,
                            (int)area.lockedRecord);
                result = FALSE;
            }
            area.lockedRecord = 0;
        }
    }
    if (owner == DB_OWNER_CALLER && area.lockBits == 0) {
        area.bufferValid = 0;
        area.changed = 0;
        area.recordCount = -1;
    }
    return result;
}

void UnlockAreaAll(s_Area& area)
{
    static const struct {
        unsigned bit;
        int32_t what;
        int owner;
    } kOrder[] = {
        {DB_LOCK_HEADER, DB_LOCK_HEADER_WHAT, DB_OWNER_ENGINE},
        {DB_LOCK_RECORD, kAnyRecord, DB_OWNER_ENGINE},
        {DB_LOCK_FILE, DB_LOCK_FILE_WHAT, DB_OWNER_ENGINE},
        {DB_LOCK_CALLER_HEADER, DB_LOCK_HEADER_WHAT, DB_OWNER_CALLER},
        {DB_LOCK_CALLER_RECORD, kAnyRecord, DB_OWNER_CALLER},
        {DB_LOCK_CALLER_FILE, DB_LOCK_FILE_WHAT, DB_OWNER_CALLER},
    };
    for (const auto& step : kOrder)
        if (area.lockBits & step.bit)
            UnlockArea(area, step.what, step.owner);
    area.lockBits &= ~(unsigned)DB_LOCK_FAKE;
    area.recordCount = -1;
}

BOOL ReleaseCallerLocks(s_Area& area)
{
    area.lockBits &= ~(unsigned)DB_LOCK_FAKE;
    BOOL result = TRUE;
    if (!UnlockArea(area, DB_LOCK_HEADER_WHAT, DB_OWNER_CALLER))
        result = FALSE;
    if (!UnlockArea(area, kAnyRecord, DB_OWNER_CALLER))
        result = FALSE;
    if (!UnlockArea(area, DB_LOCK_FILE_WHAT, DB_OWNER_CALLER))
        result = FALSE;
    if (area.indexLockWord != 0 && !(area.lockBits & kFileLocks)) {
        area.indexLockWord &= ~DB_INDEXES_FOR_FILE_LOCK;
        if (area.indexLockWord == 0)
            UnlockIndex(area, DB_ALL_INDEXES, FALSE);
    }
    return result;
}

BOOL LockIndex(s_Area& area, int slot, BOOL wait, BOOL nested, uint64_t* lockedSlots)
{
    if (slot != DB_ALL_INDEXES)
        return LockOneIndex(area, slot, wait, nested);
    BOOL result = TRUE;
    uint64_t locked = 0;
    for (int s = 0; s < DB_INDEX_SLOTS; ++s) {
        if (!_db_index_open(area, s))
            continue;
        if (LockOneIndex(area, s, wait, TRUE)) {
            locked |= (uint64_t)1 << s;
            continue;
        }
        result = FALSE;
        for (int before = 0; before < s; ++before)
            if (locked & ((uint64_t)1 << before))
                UnlockOneIndex(area, before, FALSE, true);
        locked = 0;
    }
    if (lockedSlots)
        *lockedSlots = locked;
    return result;
}

BOOL UnlockIndex(s_Area& area, int slot, BOOL force, bool flush)
{
    if (slot != DB_ALL_INDEXES)
        return UnlockOneIndex(area, slot, force, flush);
    BOOL result = TRUE;
    for (int s = 0; s < DB_INDEX_SLOTS; ++s)
        if (_db_index_open(area, s) && area.indexes[s].lockCount != 0 && !UnlockOneIndex(area, s, force, flush))
            result = FALSE;
    return result;
}

bool _db_index_write_owed(const s_Area& area, int slot)
{
    if (!_db_index_open(area, slot))
        return false;
    const s_Index& index = area.indexes[slot];
    return dbf::Get16(index.header + kIndexCounterAt) != index.changeCounter || index.ticketOwed;
}

void _db_lock_hooks(s_EngineHooks& hooks)
{
    hooks.unlockAreaAll = UnlockAreaAll;
    hooks.lockIndex = [](s_Area& area, int slot) { return LockIndex(area, slot, TRUE, FALSE) != FALSE; };
    hooks.unlockIndex = [](s_Area& area, int slot) { UnlockIndex(area, slot, FALSE); };
    hooks.keepIndexLocked = [](s_Area& area, int slot) {
        if (area.indexes[slot].lockCount == 0)
            LockIndex(area, slot, TRUE, TRUE);
    };
}

// ---- exports ----------------------------------------------------------------------------------

extern "C" BOOL DB_CALL db_rlock(int wait)
{
    DbFrame<BOOL, RF_INT> f(DBF_NONE, "@DbRlock(%d)", wait);
    s_Area* area = _db_open_table(f.Job());
    if (!area)
        return f(FALSE);
    if (area->recno == 0 || area->recno == DB_EOF_RECNO) {
        if (area->recno == 0)
            UtilStackTrace(0, 0);
        return f(TRUE);
    }
    area->bufferValid = 0;
    return f(LockArea(*area, area->recno, wait, DB_OWNER_CALLER));
}

extern "C" BOOL DB_CALL db_fake_rlock(void)
{
    DbFrame<BOOL, RF_INT> f(DBF_NONE, "@DbFakeRlock()");
    s_Area* area = _db_open_table(f.Job());
    if (!area)
        return f(FALSE);
    if (area->recno != DB_EOF_RECNO) {
        area->bufferValid = 0;
        area->lockBits |= DB_LOCK_FAKE;
    }
    return f(TRUE);
}

extern "C" BOOL DB_CALL db_flock(int wait)
{
    DbFrame<BOOL, RF_INT> f(DBF_NONE, "@DbFlock(%d)", wait);
    s_Area* area = _db_open_table(f.Job());
    if (!area)
        return f(FALSE);
    area->bufferValid = 0;
    const BOOL locked = LockArea(*area, DB_LOCK_FILE_WHAT, wait, DB_OWNER_CALLER);
    // The count is read once more now; then it holds until the lock goes.
    if (locked)
        area->recordCount = -1;
    if (locked && area->indexLockWord == 0) {
        uint64_t indexes = 0;
        if (!LockIndex(*area, DB_ALL_INDEXES, wait, TRUE, &indexes)) {
            // An index another station holds (a reader of its own, between two of its calls):
            // the file lock is not taken, and nothing of it stays behind. Kept, it would mark
            // every index as held for the file lock, and an index locked later by a read would
            // then keep its byte after the unlock.
            clsKeepError keep;
            for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot)
                if (indexes & ((uint64_t)1 << slot))
                    UnlockIndex(*area, slot, FALSE);
            UnlockArea(*area, DB_LOCK_FILE_WHAT, DB_OWNER_CALLER);
            return f(FALSE);
        }
        area->indexLockWord = DB_INDEXES_FOR_FILE_LOCK;
    }
    return f(locked);
}

extern "C" BOOL DB_CALL db_unlock_record(void)
{
    DbFrame<BOOL, RF_INT> f(DBF_NONE, "@DbUnlockRecord()");
    s_Area* area = _db_open_table(f.Job());
    if (!area)
        return f(FALSE);
    area->lockBits &= ~(unsigned)DB_LOCK_FAKE;
    return f(UnlockArea(*area, kAnyRecord, DB_OWNER_CALLER));
}

extern "C" BOOL DB_CALL db_unlock(int all)
{
    DbFrame<BOOL, RF_INT> f(DBF_NONE, "@DbUnlock(%d)", all);
    s_Job* job = f.Job();
    if (!job)
        return f(FALSE);
    if (all == 0) {
        s_Area* area = _db_open_table(job);
        return f(area ? ReleaseCallerLocks(*area) : FALSE);
    }
    BOOL result = TRUE;
    for (int i = 0; i < DB_AREA_COUNT; ++i) {
        s_Area* area = job->areas[i];
        if (!area || area->defining)
            continue;
        if (area->file == INVALID_HANDLE_VALUE) {
            _db_raise_error(DBE_FILES_CLOSED);
            return f(FALSE);
        }
        if (!ReleaseCallerLocks(*area))
            result = FALSE;
    }
    return f(result);
}
