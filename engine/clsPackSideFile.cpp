#include "clsPackSideFile.h"

#include <cstring>
#include <memory>
#include <new>

#include "DbfFormat.h"
#include "DebugOutput.h"
#include "Pack.h"
#include "RecordWrite.h"
#include "TableFile.h"
#include "vlDB07.h"

namespace {

const char kSuffix[] = ".pack";
const DWORD kHeaderSize = 64;
const uint8_t kMark[8] = {'D', 'B', 'P', 'A', 'C', 'K', 0x1A, 0x01};
// The change date of a table whose records are being copied back: no date at all, which no
// station of this engine opens by its header (a day of 0), and which other readers take for none.
const uint8_t kCopyingBack[3] = {0, 0, 0};

void Put16(uint8_t* at, uint32_t value) { dbf::Put16(at, (uint16_t)value); }

// The table's header as a pack writes it: the date, the count, the lengths and the ticket in one
// write (DbfFormat.h).
bool WriteHeader(HANDLE table, const uint8_t* date, uint32_t count, const clsPackSideFile::Plan& plan,
                 uint16_t ticket)
{
    static_assert(dbf::kRecordCount == dbf::kDate + 3 && dbf::kWriteTicket == dbf::kDate + 11,
                  "date, count, lengths and ticket lie side by side");
    uint8_t bytes[13];
    std::memcpy(bytes, date, 3);
    dbf::Put32(bytes + 3, count);
    Put16(bytes + 7, plan.headerLength);
    Put16(bytes + 9, plan.recordLength);
    Put16(bytes + 11, ticket);
    if (_xwrite_at(table, bytes, dbf::kDate, sizeof bytes) != sizeof bytes)
        return false;
    _db_write_step(DB_STEP_HEADER, -1);
    return true;
}

// The table's bytes written so far reach the disk.
bool FlushTable(HANDLE table)
{
    if (!FlushFileBuffers(table))
        return false;
    _db_write_step(DB_STEP_TABLE_FLUSHED, -1);
    return true;
}

// The cut behind the kept records, on the disk.
bool Cut(HANDLE table, const clsPackSideFile::Plan& plan)
{
    _xwrite_at(table, "", (int64_t)plan.headerLength + (int64_t)plan.kept * plan.recordLength, 0);
    _db_write_step(DB_STEP_CUT, -1);
    return FlushTable(table);
}

} // namespace

clsPackSideFile::~clsPackSideFile()
{
    if (m_file == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    // A side file that is not whole is no use to anyone; a whole one stays for the next open.
    if (!m_sealed)
        DeleteFileA(m_name);
}

bool clsPackSideFile::NameFor(const char* table, char* result)
{
    const size_t length = table ? std::strlen(table) : 0;
    if (length == 0 || length + sizeof kSuffix > MAX_PATH)
        return false;
    std::memcpy(result, table, length);
    std::memcpy(result + length, kSuffix, sizeof kSuffix);
    return true;
}

bool clsPackSideFile::Exists(const char* tableName)
{
    char name[MAX_PATH];
    return NameFor(tableName, name) && GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

bool clsPackSideFile::Create(const char* table)
{
    if (!NameFor(table, m_name))
        return false;
    m_file = CreateFileA(m_name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        return false;
    // The records go behind the header's place, which stays zeros until the seal.
    LARGE_INTEGER records;
    records.QuadPart = kHeaderSize;
    return SetFilePointerEx(m_file, records, nullptr, FILE_BEGIN) != 0;
}

bool clsPackSideFile::Append(const void* record, DWORD length)
{
    if (_xwrite(m_file, record, length) != length)
        return false;
    _db_write_step(DB_STEP_PACK_SIDE, -1);
    return true;
}

bool clsPackSideFile::Seal(const Plan& plan)
{
    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, kMark, sizeof kMark);
    Put16(header + 8, plan.headerLength);
    Put16(header + 10, plan.recordLength);
    dbf::Put32(header + 12, plan.count);
    dbf::Put32(header + 16, plan.kept);
    dbf::Put32(header + 20, plan.first);
    Put16(header + 24, plan.ticketBefore);
    Put16(header + 26, plan.ticketAfter);
    std::memcpy(header + 28, plan.date, 3);
    header[31] = plan.marksTable ? 1 : 0;
    // The records are on disk before the mark that says they are whole.
    if (!FlushFileBuffers(m_file) || _xwrite_at(m_file, header, 0, kHeaderSize) != kHeaderSize)
        return false;
    _db_write_step(DB_STEP_PACK_SIDE, -1);
    if (!FlushFileBuffers(m_file))
        return false;
    m_sealed = true;
    return true;
}

bool clsPackSideFile::ReadPlan(Plan* plan, bool* failed)
{
    *failed = false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_file, &size)) {
        *failed = true;
        return false;
    }
    // A pack killed before its first record left a file shorter than the header's place.
    if (size.QuadPart < (LONGLONG)kHeaderSize)
        return false;
    uint8_t header[kHeaderSize];
    if (_xread_at(m_file, header, 0, kHeaderSize) != kHeaderSize) {
        *failed = true;
        return false;
    }
    if (std::memcmp(header, kMark, sizeof kMark) != 0)
        return false;
    plan->headerLength = dbf::Get16(header + 8);
    plan->recordLength = dbf::Get16(header + 10);
    plan->count = dbf::Get32(header + 12);
    plan->kept = dbf::Get32(header + 16);
    plan->first = dbf::Get32(header + 20);
    plan->ticketBefore = dbf::Get16(header + 24);
    plan->ticketAfter = dbf::Get16(header + 26);
    std::memcpy(plan->date, header + 28, 3);
    plan->marksTable = header[31] != 0;
    if (plan->recordLength == 0 || plan->first > plan->kept || plan->kept >= plan->count)
        return false;
    return size.QuadPart >= (LONGLONG)kHeaderSize + (LONGLONG)plan->Moved() * plan->recordLength;
}

int clsPackSideFile::CopyBackBegun(HANDLE table, const Plan& plan)
{
    if (plan.Moved() == 0)
        return 0;
    const DWORD length = plan.recordLength;
    std::unique_ptr<char[]> inTable(new (std::nothrow) char[length]), inSide(new (std::nothrow) char[length]);
    if (!inTable || !inSide)
        return -1;
    if (_xread_at(table, inTable.get(), (int64_t)plan.headerLength + (int64_t)plan.first * length, length) != length ||
        _xread_at(m_file, inSide.get(), kHeaderSize, length) != length)
        return -1;
    return std::memcmp(inTable.get(), inSide.get(), length) == 0 ? 1 : 0;
}

bool clsPackSideFile::CopyBack(HANDLE table, const Plan& plan)
{
    const DWORD length = plan.recordLength;
    std::unique_ptr<char[]> record(new (std::nothrow) char[length]);
    if (!record)
        return false;
    int64_t pointer = -1;
    for (uint32_t n = plan.first + 1; n <= plan.kept; ++n) {
        if (_xread_at(m_file, record.get(), (int64_t)kHeaderSize + (int64_t)(n - plan.first - 1) * length, length,
                      &pointer) != length)
            return false;
        if (!_db_pack_write_allowed(PACK_WRITE_TABLE, (int32_t)n) ||
            _xwrite_at(table, record.get(), (int64_t)plan.headerLength + (int64_t)(n - 1) * length, length) != length)
            return false;
        _db_write_step(DB_STEP_PACK_COPY, -1);
    }
    return true;
}

unsigned clsPackSideFile::Apply(HANDLE table, const Plan& plan)
{
    if (m_file != INVALID_HANDLE_VALUE && plan.Moved() > 0) {
        // The ticket of the copy back and its mark, on the disk before any record is copied back.
        if (!WriteHeader(table, kCopyingBack, plan.count, plan, plan.ticketBefore))
            return DBE_WRITE;
        if (!FlushTable(table) || !CopyBack(table, plan) || !FlushTable(table))
            return DBE_PACK_WRITE;
    }
    // The records copied back are on the disk: the header counts them, with a further ticket.
    if (!WriteHeader(table, plan.date, plan.kept, plan, plan.ticketAfter))
        return DBE_WRITE;
    // The side file goes only once the table's header and cut are on the disk.
    if (!Cut(table, plan))
        return DBE_PACK_WRITE;
    Remove();
    return 0;
}

void clsPackSideFile::Remove()
{
    if (m_file != INVALID_HANDLE_VALUE) {
        CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
    m_sealed = true;
    if (m_name[0] && DeleteFileA(m_name))
        _db_write_step(DB_STEP_PACK_REMOVED, -1);
}

clsPackSideFile::Finding clsPackSideFile::Find(HANDLE table, const char* tableName, bool shareWrite,
                                                char* sideName)
{
    if (sideName)
        sideName[0] = 0;
    uint8_t header[dbf::kHeaderSize];
    const bool headerRead = _xread_at(table, header, 0, sizeof header) == sizeof header;
    const bool marked = headerRead && std::memcmp(header + dbf::kDate, kCopyingBack, sizeof kCopyingBack) == 0;
    if (!NameFor(tableName, m_name)) {
        m_name[0] = 0;
        return marked ? Finding::OutOfReach : Finding::None;
    }
    if (sideName)
        std::memcpy(sideName, m_name, sizeof m_name);
    // The side file stays when this object goes: only Finish removes it.
    m_sealed = true;
    const DWORD share = FILE_SHARE_READ | (shareWrite ? FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0);
    m_file = CreateFileA(m_name, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return marked ? Finding::Missing : Finding::None;
        // A folder of its name, a file another program holds: it may be needed, and cannot be read.
        return Finding::Unreadable;
    }
    if (!headerRead)
        return Finding::TableUnreadable;
    bool failed = false;
    // Not whole: the pack ended before its mark and never touched the table; beside a marked
    // table, whose pack had a whole side file, it is a damaged one, which stays.
    if (!ReadPlan(&m_plan, &failed))
        return failed || marked ? Finding::Unreadable : Finding::Discard;
    const Plan& plan = m_plan;
    if (dbf::Get16(header + dbf::kHeaderLength) != plan.headerLength ||
        dbf::Get16(header + dbf::kRecordLength) != plan.recordLength)
        return marked ? Finding::Unreadable : Finding::Discard;
    const uint32_t count = dbf::Get32(header + dbf::kRecordCount);
    const uint16_t ticket = dbf::Get16(header + dbf::kWriteTicket);
    if (count == plan.count && ticket == plan.ticketBefore) {
        // Only the pack marks the table: without the mark, its copy back had not begun, and this
        // ticket is a station's single change of keys since.
        if (marked)
            return Finding::CopyBack;
        if (plan.marksTable)
            return Finding::Discard;
        // An earlier build's side file: the build before the last copied back without the mark.
        switch (CopyBackBegun(table, plan)) {
        case 1: return Finding::CopyBack;
        case 0: return Finding::Discard;
        default: return Finding::TableUnreadable;
        }
    }
    if (!marked && count == plan.kept && ticket == plan.ticketAfter)
        return Finding::Cut;
    // The pack ended before it changed the table, or the table changed since; beside a marked
    // table, a side file of another pack, which stays.
    return marked ? Finding::Unreadable : Finding::Discard;
}

unsigned clsPackSideFile::Finish(HANDLE table, Finding finding, const char* tableName)
{
    switch (finding) {
    case Finding::None:
        return 0;
    case Finding::TableUnreadable:
        return DBE_READ;
    case Finding::Missing:
        DebugPrintf("WRN: db: %s: a pack left the table half copied back, and its side file is missing", tableName);
        return DBE_OPEN;
    case Finding::Unreadable:
        DebugPrintf("WRN: db: %s: the side file of a pack that did not end cannot be read, or is not the table's "
                    "pack's; the table is not opened",
                    tableName);
        return DBE_OPEN;
    case Finding::OutOfReach:
        DebugPrintf("WRN: db: %s: a pack left the table half copied back, and its side file is out of reach (the "
                    "path leaves no room for its name)",
                    tableName);
        return DBE_OPEN;
    case Finding::Discard:
        DebugPrintf("WRN: db: %s: a pack that did not end had not touched the table (its side file is not whole, or "
                    "the table is as before the pack or changed since); its moved records are thrown away",
                    tableName);
        Remove();
        return 0;
    case Finding::Cut:
        // Only the cut was left.
        if (!Cut(table, m_plan))
            return DBE_PACK_WRITE;
        Remove();
        return 0;
    case Finding::CopyBack:
        break;
    }
    DebugPrintf("WRN: db: %s: a pack that did not end is completed (%u records kept of %u)", tableName,
                (unsigned)m_plan.kept, (unsigned)m_plan.count);
    return Apply(table, m_plan);
}

bool clsPackSideFile::ReadableAsItStands(Finding finding)
{
    return finding == Finding::None || finding == Finding::Discard || finding == Finding::Cut;
}

unsigned clsPackSideFile::Complete(HANDLE table, const char* tableName)
{
    clsPackSideFile side;
    return side.Finish(table, side.Find(table, tableName, false), tableName);
}

bool clsPackSideFile::HalfCopied(HANDLE table)
{
    uint8_t date[sizeof kCopyingBack];
    return _xread_at(table, date, dbf::kDate, sizeof date) == sizeof date &&
           std::memcmp(date, kCopyingBack, sizeof date) == 0;
}
