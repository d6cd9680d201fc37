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
//                 in the file and flushed; a file without it is not whole (see Find)
//        8     2  the table's header length
//       10     2  the table's record length
//       12     4  the table's record count before the pack
//       16     4  the records kept
//       20     4  the records before the first one moved (they stay where they are)
//       24     2  the table's write ticket while the records are copied back (this build and the one
//                 before: the ticket before the pack + 1; the build before that copied back under
//                 the ticket before)
//       26     2  its write ticket after the pack (+ 1 on the one above)
//       28     3  the change date the pack gives the table (year - 1900, month, day)
//       31     1  1: this build's side file, whose pack marks the table (below) before it copies a
//                 record back; 0: an earlier build's (the one before this marked it too, the one
//                 before that did not)
//       32    32  zeros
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
// cannot name it) builds each index again rather than trusting it. Only a pack, and the open that
// completes one, write the date 0.0.0, and every station of this engine refuses it when it reads
// the header (a day of 0): a marked table changes no more until its side file is copied back.
//
// What the next open finds (Find), by the table's header and the side file:
//   - the table marked, with the count from before the pack and the ticket of offset 24: the copy
//     back was under way; the records are copied (again) over the table's, the header written and
//     the file cut (CopyBack);
//   - the table, not marked, counts the kept records with the ticket of offset 26: the header was
//     written, only the cut may be left (Cut: the file is cut behind the records it counts, which loses nothing);
//   - the table not marked otherwise: the pack ended before its first header write, and the table is
//     as it was before the pack, or as stations changed it since (a station that cannot name the
//     side file, whose path leaves no room for it, opens the table and writes it; one change of keys
//     moves its ticket to the one of offset 24). The side file is thrown away (Discard) and the
//     table kept as it is. The one exception is a side file of an earlier build (offset 31 0): the
//     build before this one's pack marked the table, but the one before that copied back under the
//     table's ticket without marking it. Such a file's records go over an unmarked table when the
//     table's first moved place already holds the first of them (a copy back had begun there; a
//     pack that had not begun left the first deleted record in that place, and only a station that
//     made that record a byte-for-byte copy of the next kept one, with one change of keys, would
//     look the same), else it is thrown away as well;
//   - a side file that is not whole (the pack ended before its mark) beside a table that is not
//     marked: the pack never touched the table; thrown away (Discard);
//   - the table marked, but no side file of its name (Missing), one that cannot be read (a folder
//     of its name, a file another program holds; or, beside a marked table, one that is not whole
//     or not of the table's pack: Unreadable), or a path that leaves no room for its name
//     (OutOfReach): the table must not be read, and no station writes it or the side file; the
//     program tells the user which (db_pack_left). A side file that cannot be read beside a table
//     that is not marked stops the open as well: it may be one of the build before the last, half
//     copied back.
// Each way that completes or throws away ends with the side file removed. A station that only reads
// completes nothing: it opens the table where it reads right as it stands (nothing, Discard, Cut)
// and leaves the side file. This build's side files are completed by the two builds before as their
// own: they ignore offset 31, copy back from the same state, rewrite the date, count and ticket,
// and refuse the table meanwhile where they cannot (a read-only station; one that reads the header
// first refuses the date); a stale side file beside a table changed since is thrown away by them
// as by this build, except after exactly one change of keys, which they take for the state of the
// copy back and write over.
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
        bool marksTable = true;   // offset 31: the pack marks the table before it copies back

        uint32_t Moved() const { return kept - first; }
    };

    // What an open finds of a pack that did not end (see above).
    enum class Finding {
        None,            // no side file, the table not marked
        Discard,         // a side file the table does not need: thrown away
        Cut,             // the header counts the kept records: the cut, then the side file goes
        CopyBack,        // the copy back was under way: it is done again
        Missing,         // the table is marked, no side file of its name is there
        Unreadable,      // a side file that cannot be read, or one not of the marked table's pack
        OutOfReach,      // the table is marked, its path leaves no room for the side file's name
        TableUnreadable, // the table's header cannot be read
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

    // What the table and its side file say of a pack that did not end. Reads only: the side file
    // (opened for reading, shared with writers when shareWrite) stays for Finish, and is never
    // removed when the object goes. The side file's name goes to sideName (MAX_PATH bytes; empty
    // when it does not fit), when given.
    Finding Find(HANDLE table, const char* tableName, bool shareWrite, char* sideName = nullptr);
    // A station that may write acts on what Find found: throws the side file away, cuts the table
    // or copies back. 0, or the engine's error (the table must not be read).
    unsigned Finish(HANDLE table, Finding finding, const char* tableName);
    // Whether a station that only reads may read the table as it stands after such a finding.
    static bool ReadableAsItStands(Finding finding);

    // The next open of the table by a station that may write: Find, then Finish.
    static unsigned Complete(HANDLE table, const char* tableName);
    // Whether a side file of the table's name is there.
    static bool Exists(const char* tableName);
    // Whether the table's header marks it as half copied back (its date kCopyingBack).
    static bool HalfCopied(HANDLE table);

private:
    // The side file's plan; false when it is not whole. *failed: whether it could not be read.
    bool ReadPlan(Plan* plan, bool* failed);
    // Whether the table's first moved place holds the side file's first record (the copy back of a
    // pack that did not mark the table had begun): 1 yes, 0 no, -1 a record could not be read.
    int CopyBackBegun(HANDLE table, const Plan& plan);
    bool CopyBack(HANDLE table, const Plan& plan);

    HANDLE m_file = INVALID_HANDLE_VALUE;
    char m_name[MAX_PATH] = {};
    bool m_sealed = false;
    Plan m_plan;
};
