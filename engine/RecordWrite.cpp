// Writing, deleting and appending records: db_write rewrites the current record, db_insert appends
// the buffer as a new record, db_delete and db_recall set and clear the deleted mark, db_deleted
// reports it, db_zap empties a table, db_lupdate and db_filetime report the header's change date
// and the file's last-write time. The open indexes follow every written key.
//
// On a shared table every write and append holds the header lock, which orders the writers of
// all stations: the record count read under it is the one every other appender has written.
// Index pages change under the index locks. The table file (and the memo file, when a memo was
// written since its last flush) is flushed to disk before the locks go; the index files are
// written before the locks go and flushed right after, before the write returns: every byte is in
// the files when the next station takes the locks, and the flushes of the indexes, which
// took most of a crowd's time under the locks, run beside the next station's write (a flush of a
// file also takes what another station wrote into it before). The table's flush under the lock
// keeps a row on disk before the index keys that name it. Under a file lock the pages go to the
// index file when the write's index locks end, and the flushes wait for the file lock's end
// (Locks.cpp). Exclusive tables do without.
//
// The write ticket. A write that changes index keys reaches the table file first and the index
// files when its index locks end; a station killed in between leaves indexes without the write's
// keys, or with some of its pages only. The table's header keeps a ticket (DbfFormat.h, offset
// 12) and each index header the ticket of the last write it took in whole, with this engine's
// mark beside it (NtxFormat.h, offsets 297 and 299). A shared write that changes keys (an append
// to a table with an open index; a db_write whose keys changed), under its header and index locks:
//   1. reads the ticket with the record count (_db_refresh_count; under a file lock once in it);
//   2. rebuilds every open index whose ticket is not the table's (RepairStaleIndexes): the write
//      of a station that died before that index had it, or of a station that did not have the
//      index open; the rebuilt index takes the table's ticket;
//   3. takes the next ticket and writes it with the header's date and count before any index
//      page can reach its file: before its key changes (db_write, whose record follows them), or
//      right after its record, in the same write as the count that makes the record count, before
//      its keys are added (db_insert);
//   4. gives each index whose keys it changed (db_write: every open index) the new ticket, which
//      reaches the index file when the index is written back: its changed pages first, its
//      header last (WriteIndexBack).
// So from the first page a write puts into an index file (a page written back, or one a join of
// pages writes on its way) until that index's header, the index lags its table; a key change that
// fails half-way leaves the index without the ticket (an exclusive table takes one more for it:
// LeaveIndexesLagging). An exclusive table takes no locks and keeps its index pages until it closes
// them: it writes a new ticket into its header before its first change of keys after its files were
// opened, or after an index file took the table's ticket (ExclusiveTicketDue), gives it to every
// open index that held the old one, and its close writes each index's pages, then its header with
// it. An append by an area with no index open takes a ticket as well (shared: each one; exclusive:
// the first after its files were opened, as above): the table's indexes, closed there, miss its row
// and must lag until they are built again. A zap gives the table a new ticket with its new count
// (db_zap); a pack one before the first record it copies back and a further one with its new count
// (Pack.cpp). A build writes its index lagging the same way (IndexBuild.cpp). An index that lags
// is never read: the first lock of each index on a shared table compares the tickets and builds a
// lagging index again (Locks.cpp), the next write of any station does so under its locks, and so
// does the open of an index (_idx_check_ticket). An index without the mark (written by another
// program, or by a build that predates the mark) counts as lagging; a read-only station reads it
// as it is. No write of another kind touches the ticket, and the lock protocol between stations is
// the same as without it. An append killed before its count is written leaves the table as before
// it (its record lies behind the count and is written over by the next append); killed after that,
// the record is whole and counts, and its keys come with the rebuild. A station that predates the ticket leaves the ticket, the
// mark and the indexes' tickets as they are (it writes 7 bytes of the table's header and 297 of an
// index's), so its writes start no rebuild.
#include "RecordWrite.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "CallFrame.h"
#include "Conversions.h"
#include "DbfFormat.h"
#include "EngineHooks.h"
#include "FieldAccess.h"
#include "Locks.h"
#include "Memo.h"
#include "Navigation.h"
#include "NtxFormat.h"
#include "PrintfFormat.h"
#include "TableFile.h"
#include "WorkAreas.h"
#include "clsDatabaseLock.h"
#include "clsKeepError.h"

namespace {

void (*s_writeProbe)(int step, int slot) = nullptr;

const size_t kKeyBufferSize = 331;
const unsigned kMaxKeySize = 330;
const unsigned kKeySizeAt = 14;

// The locks of one write or append on a shared table: the header lock (waiting), the lock of one
// record and the locks of every open index (waiting). The record lock does not wait: its holder
// may itself be waiting for the header lock held here.
class WriteLocks {
public:
    WriteLocks(s_Area& area, int32_t record)
        : m_area(area), m_header(area, DB_LOCK_HEADER_WHAT, DB_OWNER_ENGINE),
          m_record(area, record, DB_OWNER_ENGINE), m_takeRecord(record > 0 && record != DB_EOF_RECNO)
    {
    }
    ~WriteLocks() { Release(); }

    bool Take()
    {
        if (m_area.exclusive)
            return true;
        if (!m_header.Lock(TRUE) || (m_takeRecord && !m_record.Lock(FALSE)))
            return Release(), false;
        if (!LockIndex(m_area, DB_ALL_INDEXES, TRUE, TRUE, &m_indexes))
            return Release(), false;
        return true;
    }
    // Flushes the table and memo file to disk, then releases the index locks (each index's
    // changed pages and header written), the record lock and the header lock, and flushes the
    // index files it wrote.
    void Release()
    {
        if (m_area.exclusive)
            return;
        const bool wrote = m_header.Locked();
        if (wrote) {
            _db_flush_files(m_area);
            _db_write_step(DB_STEP_FLUSHED, -1);
        }
        uint64_t written = 0;
        for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot)
            if (m_indexes & ((uint64_t)1 << slot)) {
                if (_db_index_write_owed(m_area, slot))
                    written |= (uint64_t)1 << slot;
                UnlockIndex(m_area, slot, FALSE, false);
            }
        m_indexes = 0;
        m_record.Unlock();
        m_header.Unlock();
        if (!written)
            return;
        for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot)
            if (written & ((uint64_t)1 << slot))
                _db_flush_file(m_area, m_area.indexes[slot].file);
        if (!(m_area.lockBits & (DB_LOCK_FILE | DB_LOCK_CALLER_FILE)))
            m_area.flushOwed = 0;
    }

private:
    s_Area& m_area;
    clsDatabaseLock m_header;
    clsDatabaseLock m_record;
    bool m_takeRecord;
    uint64_t m_indexes = 0;
};

bool IndexInUse(const s_Area& area, int slot) { return area.indexes[slot].name[0] != 0; }

// The length over which two keys of the slot are compared: the key size of its header.
unsigned KeySize(const s_Index& index)
{
    const unsigned size = dbf::Get16(index.header + kKeySizeAt);
    return size >= 1 && size <= kMaxKeySize ? size : kMaxKeySize;
}

// The slot's key for the record buffer, or with beforeImage for the before-image buffer. Field
// reads of the key expression take the buffer as it is.
bool SlotKey(s_Area& area, int slot, bool beforeImage, char* key)
{
    std::memset(key, 0, kKeyBufferSize);
    if (beforeImage)
        area.record.swap(area.beforeImage);
    const unsigned locks = area.lockBits;
    area.lockBits |= DB_LOCK_FAKE;
    const bool evaluated = g_EngineHooks.evaluateKey(area, slot, key);
    area.lockBits = locks;
    if (beforeImage)
        area.record.swap(area.beforeImage);
    return evaluated;
}

bool KeyHooks()
{
    return g_EngineHooks.evaluateKey && g_EngineHooks.addKey && g_EngineHooks.deleteKey;
}

// The key changes of one record write: every open index whose key of the record changed gets
// the new key instead of the old one. The keys are evaluated first, the indexes changed after
// (with a ticket, once the table's header carries it), and both before the record is written, so
// that a failure leaves the row as it was.
class KeyChanges {
public:
    KeyChanges(s_Area& area, int32_t recno, int skipSlot) : m_area(area), m_recno(recno), m_skip(skipSlot) {}

    // Evaluates the old key (of the before-image) and the new key of the open indexes (but the
    // skipped one) in slot order; the indexes whose keys differ are the changes to make. False
    // when a key cannot be evaluated (its error the current one); nothing is changed.
    bool Evaluate()
    {
        if (!KeyHooks())
            return true;
        for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot) {
            if (slot == m_skip || !IndexInUse(m_area, slot))
                continue;
            Change change;
            change.slot = slot;
            if (!SlotKey(m_area, slot, true, change.oldKey) || !SlotKey(m_area, slot, false, change.newKey))
                return false;
            if (std::memcmp(change.oldKey, change.newKey, KeySize(m_area.indexes[slot])) != 0)
                m_changes.push_back(change);
        }
        return true;
    }
    // Some index's key of the record changes.
    bool Pending() const { return !m_changes.empty(); }
    // Makes the changes in slot order: the old key deleted, the new one added. A failure puts back
    // what was changed and answers false; its error stays the current one.
    bool Apply()
    {
        for (const Change& change : m_changes) {
            if (!g_EngineHooks.deleteKey(m_area, change.slot, change.oldKey, m_recno))
                return Undo(), false;
            if (!g_EngineHooks.addKey(m_area, change.slot, change.newKey, m_recno)) {
                clsKeepError keep;
                g_EngineHooks.addKey(m_area, change.slot, change.oldKey, m_recno);
                return Undo(), false;
            }
            ++m_done;
        }
        return true;
    }
    // Puts the old keys back, the last change first.
    void Undo()
    {
        clsKeepError keep;
        for (size_t i = m_done; i-- > 0;) {
            const Change& change = m_changes[i];
            if (g_EngineHooks.deleteKey(m_area, change.slot, change.newKey, m_recno))
                g_EngineHooks.addKey(m_area, change.slot, change.oldKey, m_recno);
        }
        m_done = 0;
    }
    // The controlling index follows the record to its new key.
    void Reposition()
    {
        for (size_t i = 0; i < m_done; ++i)
            if (m_changes[i].slot == m_area.order && g_EngineHooks.seekKey)
                g_EngineHooks.seekKey(m_area, m_changes[i].slot, m_changes[i].newKey, m_recno);
    }

private:
    struct Change {
        int slot = 0;
        char oldKey[kKeyBufferSize];
        char newKey[kKeyBufferSize];
    };
    s_Area& m_area;
    int32_t m_recno;
    int m_skip;
    std::vector<Change> m_changes;
    size_t m_done = 0;
};

// ---- the write ticket (see the top of this file) ----

// A write of the area that changes keys takes a ticket: a shared table that is not packed, with
// an open index that is not packed.
bool TicketedTable(const s_Area& area)
{
    if (area.exclusive || area.packed || area.readOnly || !KeyHooks())
        return false;
    for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot)
        if (IndexInUse(area, slot) && !area.indexes[slot].packed)
            return true;
    return false;
}

// Rebuilds the open indexes (but the skipped one) whose ticket is not the table's. The write's
// header and index locks are held and the table's ticket is fresh.
bool RepairStaleIndexes(s_Area& area, int skipSlot)
{
    for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot) {
        if (slot == skipSlot || !IndexInUse(area, slot) || area.indexes[slot].packed)
            continue;
        if (ntx::TicketCurrent(area.indexes[slot].header, (uint32_t)area.writeTicket))
            continue;
        if (!g_EngineHooks.rebuildStaleIndex) {
            _db_raise_error(DBE_INDEX_BAD);
            return false;
        }
        if (!g_EngineHooks.rebuildStaleIndex(area, slot))
            return false;
    }
    return true;
}

// Steps 1 and 2 of a ticketed write, under its locks.
bool PrepareTicket(s_Area& area, int skipSlot) { return _db_write_ticket(area) && RepairStaleIndexes(area, skipSlot); }

void NextTicket(s_Area& area) { area.writeTicket = (area.writeTicket + 1) & 0xFFFF; }

// The slot has the write: its header carries the ticket when it is written back.
void GiveTicket(s_Area& area, int slot)
{
    s_Index& index = area.indexes[slot];
    ntx::SetTicket(index.header, (uint32_t)area.writeTicket);
    index.ticketOwed = 1;
}

// The area has no index open: the table's indexes, closed here, miss what it appends.
bool NoIndexOpen(const s_Area& area)
{
    for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot)
        if (IndexInUse(area, slot))
            return false;
    return true;
}

// An append to a shared table by an area with no index open takes a ticket with its count, so that
// the table's indexes lag it and are built again with its row when a station opens them.
bool UnindexedAppendTicket(const s_Area& area)
{
    return !area.exclusive && !area.packed && !area.readOnly && NoIndexOpen(area);
}

// An exclusive table keeps its index pages until it closes them (a join may write some on its
// way), and takes no locks: before its first change of keys after its files were opened, or after
// an index file took the table's ticket, the table takes a new ticket. It is due when the area
// has an open index that is not packed, or for an append when it has no index open at all (the
// table's indexes miss the row), and no such ticket is open.
bool ExclusiveTicketDue(const s_Area& area, bool append)
{
    if (!area.exclusive || area.keyTicketOpen || area.packed || area.readOnly)
        return false;
    if (append && NoIndexOpen(area))
        return true;
    if (!KeyHooks())
        return false;
    for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot)
        if (IndexInUse(area, slot) && !area.indexes[slot].packed)
            return true;
    return false;
}

// The table's header carries the exclusive table's new ticket (it was before): every open index
// that took every write up to the ticket before gets the new one, which reaches its file with its
// header when it is written back (its pages first) at the close. Further key changes go on under
// it. An index that lagged before goes on lagging.
void OpenExclusiveTicket(s_Area& area, int32_t before)
{
    for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot)
        if (IndexInUse(area, slot) && !area.indexes[slot].packed &&
            ntx::TicketCurrent(area.indexes[slot].header, (uint32_t)before))
            GiveTicket(area, slot);
    area.keyTicketOpen = 1;
}

// db_insert: every index gets the key of the new record; the first failure ends the visit (its
// error stays queued) and answers false. With a ticket, each index that got the key gets the ticket
// too; the one that failed and those after it keep theirs and are rebuilt by the next station
// that locks them.
bool AddKeys(s_Area& area, bool ticketed)
{
    if (!KeyHooks())
        return true;
    char key[kKeyBufferSize];
    for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot) {
        if (!IndexInUse(area, slot))
            continue;
        if (!SlotKey(area, slot, false, key) || !g_EngineHooks.addKey(area, slot, key, area.recno))
            return false;
        if (ticketed && !area.indexes[slot].packed)
            GiveTicket(area, slot);
    }
    return true;
}

// The change date and, when known, the record count: one write, as they lie side by side; with
// the ticket the same write goes on over the header and record lengths (as the table was opened
// with them) to the ticket. An exclusive table leaves out a write of the bytes it wrote last
// (nobody else writes its file).
bool WriteHeader(s_Area& area, bool withTicket)
{
    static_assert(dbf::kRecordCount == dbf::kDate + 3, "the count follows the date");
    static_assert(dbf::kHeaderLength == dbf::kRecordCount + 4 && dbf::kRecordLength == dbf::kHeaderLength + 2 &&
                      dbf::kWriteTicket == dbf::kRecordLength + 2,
                  "the lengths and the ticket follow the count");
    uint8_t bytes[13];
    std::memcpy(bytes, area.header + 1, 3);
    DWORD length = 3;
    if (area.recordCount >= 0) {
        dbf::Put32(bytes + 3, (uint32_t)area.recordCount);
        length = 7;
        if (withTicket) {
            dbf::Put16(bytes + 7, (uint16_t)area.headerLength);
            dbf::Put16(bytes + 9, (uint16_t)area.recordLength);
            dbf::Put16(bytes + 11, (uint16_t)area.writeTicket);
            length = 13;
        }
    }
    bool ok = true;
    const bool known = area.exclusive && area.headerWrittenKnown && length == 7 &&
                       std::memcmp(area.headerWritten, bytes, sizeof area.headerWritten) == 0;
    if (!known) {
        ok = _db_write_at(area, bytes, dbf::kDate, length) == length;
        area.headerWrittenKnown = ok && length == 7;
        if (area.headerWrittenKnown)
            std::memcpy(area.headerWritten, bytes, sizeof area.headerWritten);
    }
    area.headerDirty = 0;
    if (!ok) {
        _db_raise_error(DBE_WRITE);
        if (withTicket)
            area.writeTicket = -1;
    }
    return ok;
}

// db_delete and db_recall: the deleted flag byte of the current record, written with db_write
// while the indexes are left alone.
BOOL WriteDeletedMark(s_Area& area, bool deleted)
{
    area.record[0] = deleted ? dbf::kDeletedMark : ' ';
    area.changed = 1;
    area.deleted = deleted;
    area.deleteMark = 1;
    const BOOL result = db_write();
    area.deleteMark = 0;
    return result;
}

// The header when it changed or takes the ticket (under the header lock when asked).
bool FlushHeader(s_Area& area, bool underHeaderLock, bool withTicket)
{
    if (!area.headerDirty && !withTicket)
        return true;
    clsDatabaseLock lock(area, DB_LOCK_HEADER_WHAT, DB_OWNER_ENGINE);
    if (underHeaderLock && !area.exclusive && !lock.Lock(TRUE))
        return false;
    if (!WriteHeader(area, withTicket))
        return false;
    _db_write_step(DB_STEP_HEADER, -1);
    return true;
}

// The header when it changed (under the header lock when asked; with the ticket when asked),
// then the buffer when it holds a changed record.
bool FlushBuffer(s_Area& area, bool underHeaderLock, bool withTicket)
{
    bool ok = FlushHeader(area, underHeaderLock, withTicket);
    if (ok && area.bufferValid && area.changed && area.bufferRecno > 0 && area.bufferRecno != DB_EOF_RECNO) {
        const long written = _db_write_records(area, area.record.get(), area.bufferRecno, (DWORD)area.recordLength);
        if (written != area.recordLength) {
            _db_raise_error(DBE_WRITE_RECORD);
            ok = false;
        } else
            _db_write_step(DB_STEP_RECORD, -1);
    }
    area.changed = 0;
    return ok;
}

// A key change that failed half-way on a table written without tickets (an exclusive one): the
// table takes a ticket that no index gets, so that the next station that opens the indexes builds
// them again rather than reading what the change left of them.
void LeaveIndexesLagging(s_Area& area)
{
    if (!area.exclusive || area.packed || area.readOnly || area.recordCount < 0 || !KeyHooks())
        return;
    clsKeepError keep;
    if (!_db_write_ticket(area))
        return;
    NextTicket(area);
    WriteHeader(area, true);
}

// The buffer is read again before it is used: a write that changed nothing of the row failed.
void ForgetBuffer(s_Area& area)
{
    area.changed = 0;
    area.beforeImageValid = 0;
    area.bufferValid = 0;
}

// The write of a changed buffer that holds a record, under the write locks (the count just read
// under them): the keys evaluated, then, with the change date stamped when asked, on a shared
// table whose keys change the header with the write's ticket, the key changes (but the skipped
// slot's), the header (unless written) and the record. Every index page a change writes reaches
// its file while the table's header carries a ticket that the index does not: a station killed
// on the way, or a change that fails half-way, leaves the index lagging its table, to be built
// again by the next station that locks it. A failure of the keys leaves the record as it was and
// the buffer to be read again; a failed record write puts the old keys back. Every open index
// gets the ticket of a write that changed keys.
bool WriteRecord(s_Area& area, bool stamp, int skipSlot)
{
    const bool keysMayChange = !area.deleteMark && area.beforeImageValid;
    const bool ticketed = keysMayChange && TicketedTable(area);
    if (ticketed && !PrepareTicket(area, skipSlot))
        return false;
    KeyChanges keys(area, area.bufferRecno, skipSlot);
    if (keysMayChange && !keys.Evaluate()) {
        ForgetBuffer(area);
        return false;
    }
    const bool withTicket = ticketed && keys.Pending();
    // An exclusive table's first change of keys takes the table's ticket (see ExclusiveTicketDue).
    const bool opensTicket = keys.Pending() && ExclusiveTicketDue(area, false);
    if (opensTicket && !_db_write_ticket(area)) {
        ForgetBuffer(area);
        return false;
    }
    const int32_t before = area.writeTicket;
    if (stamp)
        _db_stamp_date(area);
    if (withTicket || opensTicket) {
        NextTicket(area);
        if (!FlushHeader(area, false, true)) {
            area.changed = 0;
            area.beforeImageValid = 0;
            return false;
        }
        if (opensTicket)
            OpenExclusiveTicket(area, before);
    }
    if (keysMayChange && !keys.Apply()) {
        if (!withTicket)
            LeaveIndexesLagging(area);
        ForgetBuffer(area);
        return false;
    }
    _db_write_step(DB_STEP_KEYS, -1);
    if (!FlushBuffer(area, false, false)) {
        keys.Undo();
        area.beforeImageValid = 0;
        if (withTicket)
            area.writeTicket = -1;
        return false;
    }
    if (withTicket)
        for (int slot = 0; slot < DB_INDEX_SLOTS; ++slot)
            if (slot != skipSlot && IndexInUse(area, slot) && !area.indexes[slot].packed)
                GiveTicket(area, slot);
    keys.Reposition();
    area.beforeImageValid = 0;
    return true;
}

// An appended record: the record first, then the header with the new count (and the ticket), so
// that the count never names a record the file does not hold yet. The changed flag is cleared
// either way.
bool FlushAppended(s_Area& area, bool withTicket)
{
    area.changed = 0;
    if (_db_write_records(area, area.record.get(), area.bufferRecno, (DWORD)area.recordLength) != area.recordLength) {
        _db_raise_error(DBE_WRITE_RECORD);
        if (withTicket)
            area.writeTicket = -1;
        return false;
    }
    _db_write_step(DB_STEP_RECORD, -1);
    if (!WriteHeader(area, withTicket))
        return false;
    _db_write_step(DB_STEP_HEADER, -1);
    return true;
}

bool FlushArea(s_Area& area) { return _db_write_pending(area, -1); }

} // namespace

bool _db_write_pending(s_Area& area, int skipSlot)
{
    if (area.defining || area.file == INVALID_HANDLE_VALUE || !area.record)
        return true;
    const bool record = area.bufferValid && area.changed && area.bufferRecno > 0 && area.bufferRecno != DB_EOF_RECNO;
    if (!record)
        return area.headerDirty ? _db_flush_buffer(area, true) : true;
    WriteLocks locks(area, area.bufferRecno);
    // The count (and the ticket with it) as it stands under the locks.
    if (!locks.Take() || (!area.exclusive && !_db_refresh_count(area)))
        return false;
    return WriteRecord(area, false, skipSlot);
}

bool _db_write_ticket(s_Area& area)
{
    const bool fileLock = (area.lockBits & (DB_LOCK_FILE | DB_LOCK_CALLER_FILE)) != 0;
    if (area.writeTicket >= 0 && (area.exclusive || !fileLock || area.ticketUnderFileLock))
        return true;
    uint8_t bytes[2];
    if (_db_read_at(area, bytes, dbf::kWriteTicket, sizeof bytes) != sizeof bytes) {
        _db_raise_error(DBE_READ);
        return false;
    }
    area.writeTicket = dbf::Get16(bytes);
    area.ticketUnderFileLock = fileLock;
    return true;
}

void _db_set_write_probe(void (*probe)(int step, int slot)) { s_writeProbe = probe; }

void _db_write_step(int step, int slot)
{
    if (s_writeProbe)
        s_writeProbe(step, slot);
}

void _db_today_date(uint8_t* date)
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    date[0] = (uint8_t)(now.wYear - 1900);
    date[1] = (uint8_t)now.wMonth;
    date[2] = (uint8_t)now.wDay;
}

void _db_stamp_date(s_Area& area)
{
    _db_today_date(area.header + 1);
    area.headerDirty = 1;
}

bool _db_flush_buffer(s_Area& area, bool underHeaderLock) { return FlushBuffer(area, underHeaderLock, false); }

void _db_flush_files(s_Area& area)
{
    _db_flush_file(area, area.file);
    _db_flush_memo(area);
}

void _db_write_hooks(s_EngineHooks& hooks) { hooks.flushArea = FlushArea; }

// ---- exports ----------------------------------------------------------------------------------

extern "C" BOOL DB_CALL db_write(void)
{
    DbFrame<BOOL, RF_INT> f(DBF_GUARD | DBF_CRASH_REPORT, "@DbWrite()");
    s_Area* area = _db_current_table(f.Job());
    if (!area || !_db_refresh_count(*area))
        return f(FALSE);
    if (area->readOnly) {
        _db_raise_error(DBE_READ_ONLY);
        return f(FALSE);
    }
    if (area->bufferRecno != area->recno) {
        _db_raise_error(DBE_OTHER_RECORD);
        return f(FALSE);
    }
    if (area->eof || area->bufferRecno == DB_EOF_RECNO) {
        _db_raise_error(DBE_WRITE_AT_EOF);
        return f(FALSE);
    }
    if (!area->bufferValid || !area->changed)
        return f(TRUE);

    WriteLocks locks(*area, area->recno);
    if (!locks.Take())
        return f(FALSE);
    if (!_db_refresh_count(*area))
        return f(FALSE);
    const bool ok = WriteRecord(*area, true, -1);
    locks.Release();
    area->eof = area->bof = 0;
    return f(ok);
}

extern "C" BOOL DB_CALL db_insert(void)
{
    DbFrame<BOOL, RF_INT> f(DBF_GUARD | DBF_CRASH_REPORT, "@DbInsert()");
    s_Area* area = _db_open_table(f.Job());
    if (!area)
        return f(FALSE);
    if (area->readOnly) {
        _db_raise_error(DBE_READ_ONLY);
        return f(FALSE);
    }
    if (!area->bufferValid || !area->changed)
        return f(TRUE);

    WriteLocks locks(*area, area->recno);
    if (!locks.Take() || !_db_refresh_count(*area))
        return f(FALSE);
    const bool ticketed = TicketedTable(*area);
    if (ticketed && !PrepareTicket(*area, -1))
        return f(FALSE);
    // Without an index open the table's indexes miss the row: they must lag it.
    const bool unindexed = UnindexedAppendTicket(*area);
    if (unindexed && !_db_write_ticket(*area))
        return f(FALSE);
    // An exclusive table's first append with an open index, or without any, takes the table's
    // ticket with the count.
    const bool opensTicket = ExclusiveTicketDue(*area, true);
    if (opensTicket && !_db_write_ticket(*area))
        return f(FALSE);
    const int32_t before = area->writeTicket;
    const int32_t recno = area->recordCount + 1;
    area->recordCount = area->recno = area->bufferRecno = recno;
    area->eof = area->bof = 0;
    _db_stamp_date(*area);
    const bool withTicket = ticketed || unindexed || opensTicket;
    if (withTicket)
        NextTicket(*area);
    const bool ok = FlushAppended(*area, withTicket);
    if (ok && opensTicket)
        OpenExclusiveTicket(*area, before);
    if (ok) {
        if (!AddKeys(*area, ticketed) && !ticketed)
            LeaveIndexesLagging(*area);
        _db_write_step(DB_STEP_KEYS, -1);
    } else
        area->recordCount = -1;
    locks.Release();
    area->beforeImageValid = 0;
    return f(ok);
}

extern "C" BOOL DB_CALL db_delete(void)
{
    DbFrame<BOOL, RF_INT> f(DBF_GUARD | DBF_CRASH_REPORT, "@DbDelete()");
    s_Area* area = _db_current_table(f.Job());
    if (!area || !_db_refresh_count(*area))
        return f(FALSE);
    if (area->recno == DB_EOF_RECNO || area->eof || !_db_read_current(*area))
        return f(FALSE);
    if (area->deleted)
        return f(TRUE);
    if (area->readOnly) {
        _db_raise_error(DBE_READ_ONLY);
        return f(FALSE);
    }
    return f(WriteDeletedMark(*area, true));
}

extern "C" BOOL DB_CALL db_recall(void)
{
    DbFrame<BOOL, RF_INT> f(DBF_NONE, "@DbRecall()");
    s_Area* area = _db_open_table(f.Job());
    if (!area || area->recno == DB_EOF_RECNO)
        return f(FALSE);
    if (area->readOnly) {
        _db_raise_error(DBE_READ_ONLY);
        return f(FALSE);
    }
    if (area->eof || !_db_read_current(*area))
        return f(FALSE);
    if (!area->deleted)
        return f(TRUE);
    return f(WriteDeletedMark(*area, false));
}

extern "C" BOOL DB_CALL db_deleted(void)
{
    DbFrame<BOOL, RF_INT> f(DBF_NONE, "@DbDeleted()");
    s_Area* area = _db_open_table(f.Job());
    if (!area || !_db_read_current(*area))
        return f(FALSE);
    return f(area->recno != DB_EOF_RECNO && area->deleted);
}

extern "C" BOOL DB_CALL db_zap(void)
{
    DbFrame<BOOL, RF_INT> f(DBF_NONE, "@DbZap()");
    s_Area* area = _db_current_table(f.Job());
    if (!area || !_db_refresh_count(*area))
        return f(FALSE);
    area->stopFlag = 0;
    if (area->readOnly) {
        _db_raise_error(DBE_READ_ONLY);
        return f(FALSE);
    }
    clsDatabaseLock fileLock(*area, DB_LOCK_FILE_WHAT, DB_OWNER_ENGINE);
    if (!fileLock.Lock(TRUE))
        return f(FALSE);
    // The count 0 goes out with a new ticket: every index of the table lags it until it is built
    // again (the open ones right below; a station killed before leaves them to the next one).
    const bool ticket = _db_write_ticket(*area);
    area->recordCount = 0;
    _db_stamp_date(*area);
    if (ticket) {
        NextTicket(*area);
        area->keyTicketOpen = 0;
    }
    // Nothing of the emptied table is written back: a changed buffer would put a record behind
    // the header again. The count goes first, so that it never names records the file has lost.
    area->changed = 0;
    if (FlushBuffer(*area, true, ticket)) {
        _db_write_at(*area, "", area->headerLength, 0);
        _db_write_step(DB_STEP_CUT, -1);
        if ((area->Version() & dbf::kMemoBit) && area->memoFile != INVALID_HANDLE_VALUE)
            _db_memo_empty(*area);
        if (g_EngineHooks.rebuildIndexes)
            g_EngineHooks.rebuildIndexes(*area);
        FlushFileBuffers(area->file);
        if (area->memoFile != INVALID_HANDLE_VALUE)
            FlushFileBuffers(area->memoFile);
        for (const s_Index& index : area->indexes)
            if (index.name[0] && index.file != INVALID_HANDLE_VALUE)
                FlushFileBuffers(index.file);
        area->eof = area->bof = 1;
    }
    area->bufferValid = 0;
    db_blank();
    fileLock.Unlock();
    return f(TRUE);
}

extern "C" BOOL DB_CALL db_lupdate(char* buf, unsigned size)
{
    DbFrame<BOOL, RF_INT> f(DBF_NONE, "@DbLupdate(0x%08lx,%u)", TraceBuf{buf}, size);
    s_Job* job = f.Job();
    s_Area* area = _db_open_table(job);
    if (!area)
        return f(FALSE);
    // A buffer of size 0 takes nothing, not even the terminating NUL.
    if (!buf || size == 0) {
        _db_raise_error(DBE_BUFFER);
        return f(FALSE);
    }
    char date[16];
    Format(date, sizeof date, "%04d%02d%02d", area->header[1] + 1900, area->header[2], area->header[3]);
    char pattern[64];
    _date_pattern(_date_format(job), pattern, sizeof pattern);
    _date_to_pattern(date, size, pattern, buf);
    if (_db_tracing())
        _db_trace(0, "->'%s'", buf);
    return f(TRUE);
}

extern "C" unsigned DB_CALL db_filetime(void)
{
    DbFrame<unsigned, RF_HEX> f(DBF_NONE, "@DbFiletime()");
    s_Area* area = _db_open_table(f.Job());
    if (!area)
        return f(0);
    BY_HANDLE_FILE_INFORMATION info{};
    FILETIME written{};
    if (GetFileInformationByHandle(area->file, &info))
        written = info.ftLastWriteTime;
    if (written.dwLowDateTime == 0 && written.dwHighDateTime == 0 &&
        !GetFileTime(area->file, nullptr, nullptr, &written))
        return f(0);
    WORD dosDate = 0, dosTime = 0;
    if (!FileTimeToDosDateTime(&written, &dosDate, &dosTime))
        return f(0);
    return f(((unsigned)dosDate << 16) | dosTime);
}
