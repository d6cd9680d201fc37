// Packing a table: db_pack removes the records marked deleted ('*' in the deleted flag byte; any
// other byte keeps the record) from the current area's table, which must be open exclusively and
// hold no other lock.
//
// The kept records stay in their natural order. The table file is not changed before the packed
// records are whole beside it:
//   1. the records are read in batches of up to 100; those before the first deleted record stay
//      where they are; every kept record after it is written into the pack's side file
//      (clsPackSideFile, "<table's full path>.pack"), enciphered for the position it will take when
//      the table has a cipher;
//   2. only when every record was read and written, the side file gets its header with the mark
//      that says it is whole (flushed before and after);
//   3. then the table's header takes a new write ticket and the mark of a copy back (its count
//      unchanged, flushed), its records are copied over the table's data part (flushed), the header
//      gets the new count, today's date and a further ticket, the file is cut after the last kept
//      record, flushed, and the side file removed (clsPackSideFile::Apply).
// A pack that ends before the first header write of step 3 (a failed read, error 15, or write,
// error 16; a killed station) leaves the table as it was, with its deleted records still marked,
// and a side file that the pack or the next open removes: the table's header says no copy back is
// under way, and the table may be changed meanwhile by stations that cannot name the side file. From
// that header write on the table is packed in the end whatever happens: a pack that ends in step 3
// leaves the side file for the next open of the table by any station, which completes it under the
// table's file lock before it reads the header (a station that only reads refuses the table
// meanwhile: error 1). So the table never holds a record twice or misses one, and no station's
// change is written over. Copying back overwrites bytes the table file already holds, so it needs
// no room on the disk: a full disk shows in step 1. A pack that fails in step 3 while its station
// lives (a write error, a share gone away) closes the area's files: the area then refuses every
// call that would read or write the table half copied back (error 9, as any area whose files are
// closed) until its files are opened again (db_files_close and db_files_open, the area selected anew
// while files are kept open, or db_close and db_use), which completes the pack. A table half copied
// back whose side file is lost (or cannot be read, or cannot be named from the station's path) is
// refused by every station (error 1); db_pack_left tells a caller why, reading only.
//
// The tickets (RecordWrite.cpp): every index of the table names record numbers the pack changes,
// and so lags its table from the header write before the first record copied back until it is
// built again (the caller rebuilds them; a station killed before that leaves them to the next
// station that opens them). The header with the new count takes a further ticket, so that an index
// that a station built meanwhile from the table half copied back (one of an earlier build that could
// not name the side file) lags too. A pack that moves no record writes the new count with one new
// ticket; one that removes nothing leaves the ticket as it is.
//
// Afterwards every memo reference is checked: one whose memo cannot be read (error 10) is emptied.
// Index files are not touched.
#include "Pack.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <new>

#include "CallFrame.h"
#include "DbfFormat.h"
#include "DebugOutput.h"
#include "EngineHooks.h"
#include "Locks.h"
#include "Navigation.h"
#include "PathHelpers.h"
#include "RecordWrite.h"
#include "TableFile.h"
#include "TableOpen.h"
#include "WorkAreas.h"
#include "clsPackSideFile.h"

namespace {

const int kBatchRecords = 100;
// db_memo_read_buffer's buffer of the memo check: it only asks whether the memo can be read.
const unsigned kMemoCheckBuffer = 513;
const char kBlankMemoReference[] = "          ";

PackWriteProbe s_writeProbe = nullptr;

// The batch: up to 100 record buffers, as many as could be allocated.
class Batch {
public:
    explicit Batch(DWORD recordLength)
    {
        m_places.reset(new (std::nothrow) std::unique_ptr<char[]>[kBatchRecords]);
        if (!m_places)
            return;
        while (m_size < kBatchRecords) {
            m_places[m_size].reset(new (std::nothrow) char[recordLength]);
            if (!m_places[m_size])
                break;
            ++m_size;
        }
    }
    int Size() const { return m_size; }
    char* operator[](int i) const { return m_places[i].get(); }

private:
    std::unique_ptr<std::unique_ptr<char[]>[]> m_places;
    int m_size = 0;
};

// Step 1 of the pack: the records read, the moved ones written into the side file (made at the
// first of them). True with the plan's count, kept and first records; false with nothing changed,
// with error 13, 15 or 16 raised, or without an error for a table without records.
bool PackRecords(s_Area& area, clsPackSideFile& side, clsPackSideFile::Plan& plan)
{
    const int32_t count = area.recordCount;
    if (count <= 0)
        return false;
    const DWORD length = (DWORD)area.recordLength;
    Batch batch(length);
    if (batch.Size() == 0) {
        _db_raise_error(DBE_MEMORY);
        return false;
    }
    const bool encipher = area.IsEncrypted() && g_EngineHooks.encryptBuffer;

    int32_t read = 0, kept = 0;
    int32_t first = -1; // kept records before the first deleted one; -1 until one is seen
    while (read < count) {
        int filled = 0;
        for (; filled < batch.Size() && read < count; ++filled, ++read)
            if (_db_read_records(area, batch[filled], read + 1, length) != length) {
                _db_raise_error(DBE_PACK_READ);
                return false;
            }
        for (int i = 0; i < filled; ++i) {
            char* record = batch[i];
            if (record[0] == dbf::kDeletedMark) {
                if (first < 0)
                    first = kept;
                continue;
            }
            ++kept;
            if (first < 0)
                continue;
            if (!side.Created() && !side.Create(area.fullPath)) {
                _db_raise_error(DBE_PACK_WRITE);
                return false;
            }
            if (encipher)
                g_EngineHooks.encryptBuffer(area, (int32_t)_db_record_offset(area, kept), record, length);
            if (!_db_pack_write_allowed(PACK_WRITE_SIDE_FILE, kept) || !side.Append(record, length)) {
                _db_raise_error(DBE_PACK_WRITE);
                return false;
            }
        }
    }
    plan.count = (uint32_t)count;
    plan.kept = (uint32_t)kept;
    plan.first = (uint32_t)(first < 0 ? kept : first);
    return true;
}

// Steps 2 and 3 of a pack that removes records: the side file sealed, the table changed through
// its own handle (the area's knowledge of the file's bytes goes first). True with the area's
// count, date and ticket the new ones; false with the error raised: a side file that was sealed
// stays for the next open, and the area's files are closed (the table may be half copied back).
bool ApplyPlan(s_Area& area, clsPackSideFile& side, clsPackSideFile::Plan& plan)
{
    if (!_db_write_ticket(area))
        return false;
    plan.headerLength = (uint16_t)area.headerLength;
    plan.recordLength = (uint16_t)area.recordLength;
    // With records to copy back, one ticket while they are copied and a further one with the count.
    plan.ticketBefore = (uint16_t)(area.writeTicket + (side.Created() ? 1 : 0));
    plan.ticketAfter = (uint16_t)(plan.ticketBefore + 1);
    _db_today_date(plan.date);
    if (side.Created() && !side.Seal(plan)) {
        _db_raise_error(DBE_PACK_WRITE);
        return false;
    }
    area.cache.reset();
    area.headerWrittenKnown = 0;
    area.recordCount = -1;
    area.writeTicket = -1;
    if (const unsigned code = side.Apply(area.file, plan)) {
        _db_raise_error(code);
        // Nothing of the area's is written into the table half copied back as its files close.
        area.headerDirty = 0;
        area.changed = 0;
        _db_close_area_files(area);
        return false;
    }
    area.recordCount = (int32_t)plan.kept;
    area.writeTicket = plan.ticketAfter;
    std::memcpy(area.header + 1, plan.date, 3);
    area.headerDirty = 0;
    area.keyTicketOpen = 0;
    return true;
}

// The hook: a pack left by a station that ended in it, found when the table is opened (or its files
// opened again), completed or thrown away (clsPackSideFile::Find), under the table's file lock on a
// shared table; or the table refused (error 1) where it is marked as half copied back and its side
// file is missing, cannot be read or is out of reach (db_pack_left tells which). A station that
// only reads completes nothing: it leaves the side file and refuses a table that would read wrong.
unsigned FinishLeftPack(s_Area& area)
{
    const char* name = area.fullPath;
    // The common case: no side file, and a date that is not the mark.
    if (!clsPackSideFile::Exists(name) && !clsPackSideFile::HalfCopied(area.file))
        return 0;
    if (area.readOnly) {
        clsPackSideFile side;
        const clsPackSideFile::Finding finding = side.Find(area.file, name, true);
        if (clsPackSideFile::ReadableAsItStands(finding))
            return 0;
        DebugPrintf("WRN: db: %s: a pack that did not end leaves the table unreadable as it stands; a station "
                    "that may write completes it",
                    name);
        return DBE_OPEN;
    }
    if (area.exclusive)
        return clsPackSideFile::Complete(area.file, name);
    if (!LockRange(area.file, LOCK_START, DB_FILE_LOCK_LENGTH, TRUE))
        return DBE_LOCK;
    // Another station may have completed it while this one waited: then there is none.
    const unsigned code = clsPackSideFile::Complete(area.file, name);
    UnlockRange(area.file, LOCK_START, DB_FILE_LOCK_LENGTH);
    return code;
}

// A change of the buffer not yet written belongs to the record the buffer holds; it is written
// there before the records move (afterwards that record number may name another record).
bool WritePendingChange(s_Area& area)
{
    if (!area.bufferValid || !area.changed || area.bufferRecno <= 0 || area.bufferRecno == DB_EOF_RECNO)
        return true;
    return _db_flush_buffer(area, false);
}

// Empties every memo reference whose memo cannot be read (error 10); other failures leave the
// record as it is.
void CheckMemoReferences(s_Area& area, long count)
{
    for (long n = 1; n <= count; ++n) {
        db_goto(n);
        for (int field = 1; field <= area.fieldCount; ++field) {
            if (area.fields[field - 1].type != 'M')
                continue;
            char text[kMemoCheckBuffer];
            if (!db_memo_read_buffer(DB_FIELDREF(field), text, sizeof text) && db_error() == DBE_MEMO_READ) {
                db_replace(DB_FIELDREF(field), kBlankMemoReference);
                db_write();
            }
        }
    }
}

} // namespace

void _db_set_pack_write_probe(PackWriteProbe probe) { s_writeProbe = probe; }

bool _db_pack_write_allowed(PackWriteTarget target, int32_t recno) { return !s_writeProbe || s_writeProbe(target, recno); }

void _db_pack_hooks(s_EngineHooks& hooks) { hooks.finishPack = FinishLeftPack; }

// ---- exports ----------------------------------------------------------------------------------

extern "C" BOOL DB_CALL db_pack(void)
{
    DbFrame<BOOL, RF_INT> f(DBF_NONE, "@DbPack()");
    s_Job* job = f.Job();
    s_Area* area = _db_current_table(job);
    if (!area || !_db_refresh_count(*area))
        return f(FALSE);
    area->stopFlag = 0;
    // Exclusive, and no lock besides that: a table just defined (no lock bits) is refused too.
    if (area->lockBits != DB_LOCK_EXCLUSIVE) {
        _db_raise_error(DBE_PACK_SHARED);
        return f(FALSE);
    }
    db_set_order(0);

    clsPackSideFile side;
    clsPackSideFile::Plan plan;
    bool packed = WritePendingChange(*area) && PackRecords(*area, side, plan);
    if (packed) {
        // The buffer's record number no longer names the record it holds.
        area->bufferValid = 0;
        area->changed = 0;
        area->beforeImageValid = 0;
        if (plan.kept == plan.count) {
            // Nothing to remove: the date alone.
            _db_stamp_date(*area);
            packed = _db_flush_buffer(*area, false);
        } else
            packed = ApplyPlan(*area, side, plan);
    }

    // A pack that failed in its copy back closed the area's files: nothing is read any more.
    if (area->file == INVALID_HANDLE_VALUE)
        return f(FALSE);
    // The memo check's calls reset the current error and would reset the caller's error
    // variable: db_error and the variable report the pack's own errors afterwards. The check's
    // errors still reach the error callback when db_pack returns.
    const unsigned packError = job->currentError;
    unsigned* variable = job->errorVariable;
    job->errorVariable = nullptr;
    const long count = (long)db_reccount();
    if (count > 0)
        CheckMemoReferences(*area, count);
    db_goto(0);
    job->errorVariable = variable;
    job->currentError = packError;
    if (variable)
        *variable = packError;
    return f(packed);
}

extern "C" int DB_CALL db_pack_left(const char* file, char* sideFile, unsigned size)
{
    DbFrame<int, RF_INT> f(DBF_NONE, "@DbPackLeft('%s',0x%08lx,%u)", file, TraceBuf{sideFile}, size);
    if (sideFile && size > 0)
        sideFile[0] = 0;
    char full[MAX_PATH];
    if (!f.Job() || !file || !_db_full_path(file, full))
        return f(-1);
    HANDLE table = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (table == INVALID_HANDLE_VALUE)
        return f(-1);
    char name[MAX_PATH];
    int left;
    {
        clsPackSideFile side;
        switch (side.Find(table, full, true, name)) {
        case clsPackSideFile::Finding::Missing: left = DB_PACK_LEFT_MISSING; break;
        case clsPackSideFile::Finding::Unreadable: left = DB_PACK_LEFT_UNREADABLE; break;
        case clsPackSideFile::Finding::OutOfReach: left = DB_PACK_LEFT_OUT_OF_REACH; break;
        case clsPackSideFile::Finding::TableUnreadable: left = -1; break;
        default: left = 0; break;
        }
    }
    CloseHandle(table);
    if (left > 0 && sideFile)
        SafeStrCopy(sideFile, name, size);
    if (_db_tracing() && sideFile && size > 0)
        _db_trace(0, "->'%s'", sideFile);
    return f(left);
}
