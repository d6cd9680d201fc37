// The records of a shared table held in memory for one hold (db_hold_records), for the bulk read
// (db_read_rows). A walk in index order reaches the records in no order of the file, one read
// (two system calls) for each; held, the file is read in blocks of whole records, each block once
// per hold at the first record the walk needs from it, and the walk's further records in that
// block come from memory.
//
// A held record is what the file held when its block was read, as a read of the record at that
// moment would have given it: the records of a shared table are read without a lock, and another
// station may write one at any time before or after. A caller that needs a record as it is now
// reads it outside the bulk read. Records appended after the hold began are not held (they are
// read from the file), and a record this area writes leaves its block unread until it is needed
// again.
//
// A hold may keep only some parts of each record (byte ranges of the stored record, the deletion
// flag always among them): the file is still read a block at a time, into one buffer of the hold,
// and only the parts are kept, one after the other, for each record. A walk that reads a few fields
// of every record then holds a fraction of the table, and copies only those bytes.
//
// The blocks' memory stays from one hold to the next (only their contents go), up to kMaxBytes:
// a hold that begins on memory already there costs the reads alone. It goes when the area's table
// closes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct s_Area;

class HeldRecords {
public:
    // Blocks of about this many bytes (whole records, at least one).
    static const DWORD kBlockBytes = 256 * 1024;
    // No more memory than this is held; records beyond it are read from the file.
    static const size_t kMaxBytes = 32u * 1024 * 1024;

    // A part of a record: its offset in the stored record and its length.
    typedef std::pair<uint32_t, uint32_t> Part;

    // A hold begins over the table's first count records of recordLength bytes; what an earlier
    // hold read is no longer used. parts: the only bytes kept of each record (the deletion flag,
    // byte 0, is kept in any case; parts beyond the record are cut); none: whole records.
    void Begin(int32_t count, int recordLength, const std::vector<Part>& parts = std::vector<Part>());
    // The hold ends: nothing held is used until the next Begin.
    void End() { m_active = false; }
    bool Active() const { return m_active; }

    // Copies record n of the area's table into buffer from its block, reading the block first
    // when this hold has not read it yet. False when the record is not held (beyond the count
    // the hold began with, beyond kMaxBytes, no memory, or the block's read came up short) or
    // the hold keeps parts only: the caller reads it from the file.
    bool Read(s_Area& area, int32_t n, char* buffer);
    // Read without the copy: the record's bytes in its block (valid until the next Begin, End or
    // Written), or null where the record is not held. In a hold of parts these are the parts one
    // after the other (byte 0 the deletion flag): Scatter puts them where they lie in a record.
    const char* Find(s_Area& area, int32_t n);
    // The hold keeps parts of the records only.
    bool Parted() const { return !m_parts.empty(); }
    // Copies the parts of a record Find answered to their places in the record at row (the other
    // bytes of row stay as they are); the whole record when the hold keeps whole records.
    void Scatter(const char* held, char* row) const;
    // The area wrote count records from record first on: their blocks are read again when
    // needed.
    void Written(int32_t first, int32_t count);

    size_t BytesHeld() const { return m_bytes; }

private:
    bool m_active = false;
    int32_t m_count = 0;       // records held from the start of the hold
    int m_length = 0;          // bytes of a record
    std::vector<Part> m_parts; // the parts kept, in ascending order, apart (none: whole records)
    uint32_t m_kept = 0;       // bytes kept of a record
    std::unique_ptr<char[]> m_file; // a block of whole records as read, in a hold of parts
    int32_t m_perBlock = 1;    // records of a block
    uint32_t m_serial = 0;     // the current hold
    size_t m_bytes = 0;        // memory of the blocks
    std::vector<std::unique_ptr<char[]>> m_blocks; // by block number; null: no memory yet
    std::vector<uint32_t> m_readIn;                // the hold whose contents a block has (0: none)
};
