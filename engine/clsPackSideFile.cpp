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
    // The records are on disk before the mark that says they are whole.
    if (!FlushFileBuffers(m_file) || _xwrite_at(m_file, header, 0, kHeaderSize) != kHeaderSize)
        return false;
    _db_write_step(DB_STEP_PACK_SIDE, -1);
    if (!FlushFileBuffers(m_file))
        return false;
    m_sealed = true;
    return true;
}

bool clsPackSideFile::ReadPlan(Plan* plan)
{
    uint8_t header[kHeaderSize];
    if (_xread_at(m_file, header, 0, kHeaderSize) != kHeaderSize || std::memcmp(header, kMark, sizeof kMark) != 0)
        return false;
    plan->headerLength = dbf::Get16(header + 8);
    plan->recordLength = dbf::Get16(header + 10);
    plan->count = dbf::Get32(header + 12);
    plan->kept = dbf::Get32(header + 16);
    plan->first = dbf::Get32(header + 20);
    plan->ticketBefore = dbf::Get16(header + 24);
    plan->ticketAfter = dbf::Get16(header + 26);
    std::memcpy(plan->date, header + 28, 3);
    if (plan->recordLength == 0 || plan->first > plan->kept || plan->kept >= plan->count)
        return false;
    LARGE_INTEGER size{};
    return GetFileSizeEx(m_file, &size) &&
           size.QuadPart >= (LONGLONG)kHeaderSize + (LONGLONG)plan->Moved() * plan->recordLength;
}

clsPackSideFile::TableState clsPackSideFile::StateOf(HANDLE table, const Plan& plan)
{
    uint8_t header[dbf::kHeaderSize];
    if (_xread_at(table, header, 0, sizeof header) != sizeof header)
        return TableState::Unreadable;
    if (dbf::Get16(header + dbf::kHeaderLength) != plan.headerLength ||
        dbf::Get16(header + dbf::kRecordLength) != plan.recordLength)
        return TableState::Other;
    const uint32_t count = dbf::Get32(header + dbf::kRecordCount);
    const uint16_t ticket = dbf::Get16(header + dbf::kWriteTicket);
    if (count == plan.count && ticket == plan.ticketBefore)
        return TableState::Before;
    if (count == plan.kept && ticket == plan.ticketAfter)
        return TableState::After;
    return TableState::Other;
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

unsigned clsPackSideFile::Complete(HANDLE table, const char* tableName)
{
    clsPackSideFile side;
    if (!NameFor(tableName, side.m_name))
        return 0;
    side.m_file = CreateFileA(side.m_name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (side.m_file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? 0u : (unsigned)DBE_OPEN;
    }
    // From here on the side file goes when the object does, unless a write of the completion fails.
    side.m_sealed = true;
    Plan plan;
    if (!side.ReadPlan(&plan)) {
        // The pack ended before its side file was whole: it had not touched the table.
        DebugPrintf("WRN: db: %s: a pack ended before its moved records were whole; the table is as it was",
                    tableName);
        side.Remove();
        return 0;
    }
    switch (StateOf(table, plan)) {
    case TableState::Unreadable:
        return DBE_READ;
    case TableState::Other:
        DebugPrintf("WRN: db: %s: the table is not as a pack that did not end left it (it ended before it "
                    "changed the table, or the table changed since); its moved records are thrown away",
                    tableName);
        side.Remove();
        return 0;
    case TableState::After:
        // Only the cut was left.
        if (!Cut(table, plan))
            return DBE_PACK_WRITE;
        side.Remove();
        return 0;
    case TableState::Before:
        break;
    }
    DebugPrintf("WRN: db: %s: a pack that did not end is completed (%u records kept of %u)", tableName,
                (unsigned)plan.kept, (unsigned)plan.count);
    return side.Apply(table, plan);
}

bool clsPackSideFile::ReadableAsItStands(HANDLE table, const char* tableName)
{
    clsPackSideFile side;
    if (!NameFor(tableName, side.m_name))
        return true;
    side.m_file = CreateFileA(side.m_name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The reader leaves the file as it found it.
    side.m_sealed = true;
    if (side.m_file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    }
    Plan plan;
    if (!side.ReadPlan(&plan))
        return true;
    const TableState state = StateOf(table, plan);
    return state == TableState::After || state == TableState::Other;
}

bool clsPackSideFile::HalfCopied(HANDLE table)
{
    uint8_t date[sizeof kCopyingBack];
    return _xread_at(table, date, dbf::kDate, sizeof date) == sizeof date &&
           std::memcmp(date, kCopyingBack, sizeof date) == 0;
}
