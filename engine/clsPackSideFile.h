// The side file of a pack (db_pack, Pack.cpp): the records the pack moves, made whole beside the
// table before the table changes. A pack ended at any moment (a killed station, a failed write, a
// power loss) so leaves the table as it was, with its deleted records still marked, or a whole side
// file that the next open of the table completes: its records copied over the table's, then the
// header with the new count and write ticket, then the file cut behind the kept records. Never a
// record twice or one missing.
//
// Name: the table's full path as the area resolved it when it opened the table (lower case) with
// ".pack" behind it ("...\ox4.dbe.pack"): no program that reads tables or their memo and index
// files takes it for one of them, and every station finds it, whatever name or current folder it
// opened the table by. A table whose full path leaves no room for it (255 to 259 characters) is
// not packed. It is there only from the pack's first moved record until the pack, or the open that
// completes it, has ended.
//
// Layout (integers little-endian):
//
//   offset  size  content
//   ------  ----  ---------------------------------------------------------------------------------
//        0     8  kMark: written last, in the one write of this header, once every record below is
//                 in the file and flushed; a file without it is not whole and is thrown away
//        8     2  the table's header length
//       10     2  the table's record length
//       12     4  the table's record count before the pack
//       16     4  the records kept
//       20     4  the records before the first one moved (they stay where they are)
//       24     2  the table's write ticket while the records are copied back (this build: the
//                 ticket before the pack + 1; the build before copied back under the ticket before)
//       26     2  its write ticket after the pack (+ 1 on the one above)
//       28     3  the change date the pack gives the table (year - 1900, month, day)
//       31    33  zeros
//       64     .  the records first + 1 .. kept as the table takes them (enciphered for their new
//                 places when the table has a cipher)
//
// The table while the records are copied back (Apply): before the first record is copied, one
// header write gives it the ticket of offset 24 with the count unchanged, and the change date 0.0.0
// (kCopyingBack), and the table is flushed; then the records are copied and the table flushed
// again, and only then does the header get the new count with the ticket of offset 26 and the pack's
// date; the cut and a last flush follow before the side file is removed. So, whatever order the
// system writes the table's pages in before a flush, the header that counts the records copied back
// never reaches the disk before them, and neither does a record copied back before the header that
// marks the table half copied. Every index of the table lags from that first header write on (the
// ticket moved), so a station that does not complete the side file (one of an earlier build that
// cannot name it) builds each index again rather than trusting it; and a station whose own name of
// the side file does not fit, or finds none, refuses a table whose date is kCopyingBack (error 1,
// HalfCopied), as every station of this engine refuses a date of day 0 when it reads the header.
//
// Completing it at the next open: when the table's header holds the count from before the pack and
// the ticket of offset 24, the records are copied (again) over the table's, the header written and
// the file cut; when it holds those after the pack, only the cut is left to do; any other header
// means that the pack ended before it changed the table (its ticket still the one before), or that
// the table changed since (a station that does not know side files wrote it), and the side file is
// thrown away. Each way ends with the side file removed. A side file of the build before (offset 24
// the ticket before the pack) is completed the same way; and this build's side files are completed
// by the build before as its own: it copies back from the same state, rewrites the date, count and
// ticket, and refuses the table meanwhile where it cannot (a read-only station; one that reads the
// header first refuses the date).
#pragma once

#include <windows.h>

#include <cstdint>

class clsPackSideFile {
public:
    // What a pack does to its table.
    struct Plan {
        uint16_t headerLength = 0;
        uint16_t recordLength = 0;
        uint32_t count = 0;       // records before the pack
        uint32_t kept = 0;        // records after it
        uint32_t first = 0;       // records that stay where they are
        uint16_t ticketBefore = 0;
        uint16_t ticketAfter = 0;
        uint8_t date[3] = {};

        uint32_t Moved() const { return kept - first; }
    };

    clsPackSideFile() = default;
    ~clsPackSideFile();
    clsPackSideFile(const clsPackSideFile&) = delete;
    clsPackSideFile& operator=(const clsPackSideFile&) = delete;

    // The side file's name for a table's full path (result holds MAX_PATH bytes); false when it
    // does not fit.
    static bool NameFor(const char* table, char* result);

    // The pack: a new side file (an earlier one of the name is replaced), the moved records in
    // their order, then the header with its mark. False with the system's error left for the
    // caller (the file is removed when the object goes without Sealed).
    bool Create(const char* table);
    bool Append(const void* record, DWORD length);
    bool Seal(const Plan& plan);
    bool Created() const { return m_file != INVALID_HANDLE_VALUE; }

    // Applies the plan to the table file: with a side file, the header of the copy back, its
    // records copied back, each step flushed; then the header with the new count, the file cut and
    // flushed, and the side file removed. A write the pack's probe refuses, a short one or a failed
    // flush answers 16 (8 for a header; the side file stays for the next open); 0 when done.
    unsigned Apply(HANDLE table, const Plan& plan);
    // Removes the side file (closed first).
    void Remove();

    // The next open of the table: a side file that is left is completed, or thrown away when it is
    // not whole or no longer fits the table. 0 when there was none or it is done with; else the
    // engine's error (the table must not be read).
    static unsigned Complete(HANDLE table, const char* tableName);
    // A station that only reads cannot complete it: whether the table reads right as it stands
    // (no side file, one that is not whole or does not fit, or a pack that wrote its header).
    static bool ReadableAsItStands(HANDLE table, const char* tableName);
    // Whether a side file of the table's name is there.
    static bool Exists(const char* tableName);
    // Whether the table's header marks it as half copied back (its date kCopyingBack).
    static bool HalfCopied(HANDLE table);

private:
    // The side file's plan when it is whole.
    bool ReadPlan(Plan* plan);
    // What the table's header says of the plan: before the pack, after it, or neither.
    enum class TableState { Before, After, Other, Unreadable };
    static TableState StateOf(HANDLE table, const Plan& plan);
    bool CopyBack(HANDLE table, const Plan& plan);

    HANDLE m_file = INVALID_HANDLE_VALUE;
    char m_name[MAX_PATH] = {};
    bool m_sealed = false;
};
