#include "clsLockWake.h"

#include <winternl.h>

#include <cstdio>

#include "Locks.h"

namespace {

// Events kept open by the process, one per file and lock (a table's header, an index, a memo
// file); beyond that many the waits go on without events.
const int kEvents = 256;

struct s_Event {
    uint64_t fileId;
    uint64_t key;
    HANDLE event;
};

SRWLOCK s_lock = SRWLOCK_INIT;
s_Event s_events[kEvents];
int s_count = 0;

// The lock whose waiters a range's release or wait concerns: LOCK_START for the header byte, the
// file lock and an index's byte; 0 for a memo file's ranges (its write range and the blocks of
// its readers, which the write range covers); none (false) for a record's byte.
bool KeyOf(uint64_t offset, uint64_t length, uint64_t& key)
{
    if (offset == LOCK_START && (length == 1 || length == DB_FILE_LOCK_LENGTH)) {
        key = LOCK_START;
        return true;
    }
    if (offset < LOCK_START) {
        key = 0;
        return true;
    }
    return false;
}

using QueryInformationFile = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);

// The file's number on its volume (the file system's own, which every handle and process of the
// file sees): asked of the file system itself, without a request of the volume's name or serial.
bool IdOf(HANDLE file, uint64_t& id)
{
    static const QueryInformationFile query =
        (QueryInformationFile)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile");
    if (!query)
        return false;
    FILE_INTERNAL_INFORMATION info{};
    IO_STATUS_BLOCK status{};
    if (query(file, &status, &info, sizeof info, FileInternalInformation) < 0)
        return false;
    id = (uint64_t)info.IndexNumber.QuadPart;
    return true;
}

void Name(uint64_t id, uint64_t key, char* name, size_t size)
{
    snprintf(name, size, "Local\\vlDB07.LockFree.%llx.%llx", (unsigned long long)id, (unsigned long long)key);
}

HANDLE Kept(uint64_t id, uint64_t key)
{
    for (int i = 0; i < s_count; ++i)
        if (s_events[i].fileId == id && s_events[i].key == key)
            return s_events[i].event;
    return nullptr;
}

HANDLE Find(HANDLE file, uint64_t offset, uint64_t length)
{
    uint64_t key = 0, id = 0;
    if (!KeyOf(offset, length, key) || !IdOf(file, id))
        return nullptr;
    AcquireSRWLockShared(&s_lock);
    HANDLE kept = Kept(id, key);
    ReleaseSRWLockShared(&s_lock);
    if (kept)
        return kept;
    char name[96];
    Name(id, key, name, sizeof name);
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, name);
    if (!event)
        return nullptr;
    AcquireSRWLockExclusive(&s_lock);
    // Another thread of the process may have been quicker; beyond the table's size: none.
    kept = Kept(id, key);
    if (!kept && s_count < kEvents) {
        s_events[s_count++] = s_Event{id, key, event};
        kept = event;
        event = nullptr;
    }
    ReleaseSRWLockExclusive(&s_lock);
    if (event)
        CloseHandle(event);
    return kept;
}

} // namespace

HANDLE clsLockWake::EventFor(HANDLE file, uint64_t offset, uint64_t length) { return Find(file, offset, length); }

void clsLockWake::Released(HANDLE file, uint64_t offset, uint64_t length)
{
    if (HANDLE event = Find(file, offset, length))
        SetEvent(event);
}

bool clsLockWake::NameOf(HANDLE file, uint64_t offset, uint64_t length, char* name, size_t size)
{
    uint64_t key = 0, id = 0;
    if (!KeyOf(offset, length, key) || !IdOf(file, id))
        return false;
    Name(id, key, name, size);
    return true;
}
