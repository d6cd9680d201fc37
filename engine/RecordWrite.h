// Writing the record buffer into the table file: the header's change date and record count, the
// buffer flush, and the flushing of the operating system's buffers of a shared table.
#pragma once

#include <cstdint>

#include "Area.h"

// Today's date (UTC) as the DBF header carries it: year - 1900, month, day.
void _db_today_date(uint8_t* date);
// Stamps today's date into the area's header copy and marks the header changed.
void _db_stamp_date(s_Area& area);

// Writes the header when it changed (under the header lock when asked), then the buffer when it
// is valid, changed and holds a record (not the blank template); the changed flag is cleared
// either way. FALSE after a short write (error 8 for the header, 30 for the record).
bool _db_flush_buffer(s_Area& area, bool underHeaderLock);

// Writes what the buffer and the header owe the table file: a changed buffer that holds a record
// through the write path of db_write under its locks (the keys of every open index but skipSlot
// first, then the record; the change date is not stamped), else a changed header date. FALSE
// with the error raised when it could not be written.
bool _db_write_pending(s_Area& area, int skipSlot);

// Flushes the operating system's buffers of the table file, and of the memo file when a memo was
// written since its last flush, of a shared table while the area's flush flag is set and no file
// lock is held.
void _db_flush_files(s_Area& area);

// Makes the area's writeTicket the table's write ticket (RecordWrite.cpp): an exclusive table's
// once read stays; under a file lock it is read once in the lock; otherwise the caller has just
// read the count under its header lock, which read the ticket along. FALSE with error 8 when it
// could not be read.
bool _db_write_ticket(s_Area& area);

// The steps of a write that a test can stop at: the probe is called right after each (slot: the
// index slot, else -1). NULL: no probe.
enum DbWriteStep {
    DB_STEP_RECORD = 1,    // the record is in the table file (an append's behind the count)
    DB_STEP_HEADER,        // the header's date and count (with the ticket) are in the table file
    DB_STEP_KEYS,          // the keys are changed in the cached index pages
    DB_STEP_FLUSHED,       // table and memo file are flushed; the indexes are written next
    DB_STEP_INDEX_PAGE,    // a changed index page is in the index file
    DB_STEP_INDEX_HEADER,  // an index's header is in its file: the index has the write
    DB_STEP_PACK_SIDE,     // a pack's side file took a moved record, or its header (Pack.cpp)
    DB_STEP_PACK_COPY,     // a pack copied a moved record back into the table
    DB_STEP_CUT,           // a pack or zap cut the table file behind its last record
    DB_STEP_TABLE_FLUSHED, // a pack, or the open that completes one, flushed the table file to disk
    DB_STEP_PACK_REMOVED,  // a pack's side file is removed (the pack is done with)
};
void _db_set_write_probe(void (*probe)(int step, int slot));
void _db_write_step(int step, int slot);

// Fills the writing members of the engine's hooks.
struct s_EngineHooks;
void _db_write_hooks(s_EngineHooks& hooks);
