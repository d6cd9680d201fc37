#include "WriteCommands.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "Area.h"
#include "EngineHooks.h"
#include "Job.h"
#include "Locks.h"
#include "RecordWrite.h"
#include "vlDB07.h"

namespace writetest {

namespace {

int s_changes = 0;
// What a step answers besides its result and error (verify: the walk and the seeks).
std::string s_payload;

void CountChange(s_Area&, int, bool) { ++s_changes; }

s_Area& Current() { return *g_Job->currentArea; }

std::string Trimmed(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

int PlugIndex(int slot, const std::string& path)
{
    s_Index& index = Current().indexes[slot];
    std::snprintf(index.name, sizeof index.name, "%s", path.c_str());
    CharUpperA(index.name);
    index.file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    g_EngineHooks.indexChanged = CountChange;
    // The stand-in index has no key expression: writes leave its keys alone.
    g_EngineHooks.evaluateKey = nullptr;
    s_changes = 0;
    return index.file != INVALID_HANDLE_VALUE;
}

// killat: the process ends at once (as a killed station does) when the write step of the name
// comes for the nth time.
int s_killStep = 0;
int s_killCount = 0;

// Any write into an index file: a page (or a block of a build's pages) or the header.
const int kAnyIndexWrite = -1;

// Any write into the table file, a pack's side file or an index file.
const int kAnyWrite = -2;

bool IndexWrite(int step) { return step == DB_STEP_INDEX_PAGE || step == DB_STEP_INDEX_HEADER; }

bool AnyWrite(int step)
{
    return IndexWrite(step) || step == DB_STEP_RECORD || step == DB_STEP_HEADER || step == DB_STEP_PACK_SIDE ||
           step == DB_STEP_PACK_COPY || step == DB_STEP_CUT;
}

void KillProbe(int step, int)
{
    const bool counted = step == s_killStep || (s_killStep == kAnyIndexWrite && IndexWrite(step)) ||
                         (s_killStep == kAnyWrite && AnyWrite(step));
    if (counted && --s_killCount == 0)
        TerminateProcess(GetCurrentProcess(), 9);
}

int KillAt(const std::string& arg)
{
    static const struct {
        const char* name;
        int step;
    } kSteps[] = {{"record", DB_STEP_RECORD}, {"header", DB_STEP_HEADER},  {"keys", DB_STEP_KEYS},
                  {"flushed", DB_STEP_FLUSHED}, {"page", DB_STEP_INDEX_PAGE}, {"iheader", DB_STEP_INDEX_HEADER},
                  {"side", DB_STEP_PACK_SIDE}, {"copy", DB_STEP_PACK_COPY}, {"cut", DB_STEP_CUT},
                  {"iwrite", kAnyIndexWrite}, {"write", kAnyWrite}};
    std::istringstream in(arg);
    std::string name;
    int count = 0;
    in >> name >> count;
    for (const auto& step : kSteps)
        if (name == step.name && count > 0) {
            s_killStep = step.step;
            s_killCount = count;
            _db_set_write_probe(KillProbe);
            return 1;
        }
    return 0;
}

bool Failed() { return g_Job->currentError != 0; }

std::string Joined(const std::vector<long>& numbers)
{
    std::string text;
    for (long n : numbers)
        text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

// The index of a slot as another program reads it: its order walked from the first key to the
// end (the record numbers met), then every record sought by its stored key, and the records with
// that key passed until another key comes (the records not met exactly once there). The result:
// the records of the table met once by the walk and once by their seek; the payload
// "walked:<record numbers> missed:<record numbers>". -1 when a call failed (its error answered).
long Verify(int slot)
{
    if (!db_set_order(slot))
        return -1;
    const long count = (long)db_reccount();
    std::vector<long> walked, missed;
    db_goto(0);
    for (; !Failed() && !db_eof() && (long)walked.size() <= count; db_skip(1))
        walked.push_back((long)db_recno());
    if (Failed())
        return -1;
    for (long r = 1; r <= count; ++r) {
        char key[400] = {}, other[400] = {};
        if (db_goto(r) != r || !db_indexvalue((unsigned)slot, key, sizeof key))
            return -1;
        int met = 0;
        for (BOOL found = db_seek(key); found && !db_eof() && !Failed(); db_skip(1)) {
            if (!db_indexvalue((unsigned)slot, other, sizeof other) || std::strcmp(key, other) != 0)
                break;
            met += (long)db_recno() == r;
        }
        if (Failed())
            return -1;
        if (met != 1)
            missed.push_back(r);
    }
    std::vector<long> once;
    for (long r = 1; r <= count; ++r)
        if (std::count(walked.begin(), walked.end(), r) == 1 &&
            std::find(missed.begin(), missed.end(), r) == missed.end())
            once.push_back(r);
    s_payload = "walked:" + Joined(walked) + " missed:" + Joined(missed);
    return (long)once.size();
}

int MemoLock(bool lock)
{
    HANDLE memo = Current().memoFile;
    return lock ? LockRange(memo, 0, DB_MEMO_WRITE_LOCK_LENGTH, FALSE) : UnlockRange(memo, 0, DB_MEMO_WRITE_LOCK_LENGTH);
}

long Run(const std::string& verb, const std::string& arg)
{
    const long n = std::atol(arg.c_str());
    if (verb == "use") {
        g_Job->exclusive = 0;
        if (!db_files_checkopen())
            db_files_open();
        return db_use(arg.c_str(), 0, nullptr, 0);
    }
    if (verb == "exclusive") {
        g_Job->exclusive = 0;
        if (!db_files_checkopen())
            db_files_open();
        // Exclusively, without flushing (option 0x4000): the fastest mode of writing.
        return db_use(arg.c_str(), 0x01, nullptr, 0x4000);
    }
    if (verb == "readonly") {
        g_Job->exclusive = 0;
        if (!db_files_checkopen())
            db_files_open();
        return db_use(arg.c_str(), 0x10, nullptr, 0);
    }
    if (verb == "cd")
        return SetCurrentDirectoryA(arg.c_str());
    if (verb == "slot") {
        const size_t space = arg.find(' ');
        return PlugIndex(std::atoi(arg.c_str()), arg.substr(space + 1));
    }
    if (verb == "goto")
        return db_goto(n);
    if (verb == "rlock")
        return db_rlock((int)n);
    if (verb == "flock")
        return db_flock((int)n);
    if (verb == "unlock")
        return db_unlock((int)n);
    if (verb == "unlockrecord")
        return db_unlock_record();
    if (verb == "header")
        return LockArea(Current(), DB_LOCK_HEADER_WHAT, FALSE, DB_OWNER_CALLER);
    if (verb == "unheader")
        return UnlockArea(Current(), DB_LOCK_HEADER_WHAT, DB_OWNER_CALLER);
    if (verb == "ilock")
        return LockIndex(Current(), (int)n, FALSE, FALSE);
    if (verb == "iunlock")
        return UnlockIndex(Current(), (int)n, FALSE);
    if (verb == "ichange") {
        s_Index& index = Current().indexes[n];
        const uint32_t counter = index.changeCounter + 1;
        index.header[2] = (uint8_t)counter;
        index.header[3] = (uint8_t)(counter >> 8);
        return 1;
    }
    if (verb == "changes")
        return s_changes;
    if (verb == "memolock")
        return MemoLock(true);
    if (verb == "memounlock")
        return MemoLock(false);
    if (verb == "index") {
        const size_t space = arg.find(' ');
        return db_set_index_to((unsigned)std::atoi(arg.c_str()), arg.substr(space + 1).c_str());
    }
    if (verb == "indexon") {
        std::istringstream in(arg);
        unsigned slot = 0;
        std::string file, expression;
        in >> slot >> file;
        std::getline(in >> std::ws, expression);
        return db_index_on(slot, expression.c_str(), file.c_str(), 0);
    }
    if (verb == "pace") {
        // The same ranges in the same order either way: only the pauses between attempts differ.
        s_LockClock clock;
        if (arg == "old") {
            clock.shortStartMs = clock.shortFloorMs = clock.retryMs;
            // An earlier build neither waits on nor sets the wake event.
            clock.wake = false;
        }
        _db_set_lock_clock(&clock);
        return 1;
    }
    if (verb == "killat")
        return KillAt(arg);
    if (verb == "die") {
        TerminateProcess(GetCurrentProcess(), 9);
        return 0;
    }
    if (verb == "pack")
        return db_pack();
    if (verb == "zap")
        return db_zap();
    if (verb == "filesclose")
        return db_files_close();
    if (verb == "filesopen")
        return db_files_open();
    if (verb == "appendnote") {
        // The whole row in one append, its memo written before: as the program writes a new row.
        const size_t space = arg.find(' ');
        const std::string name = arg.substr(0, space), note = space == std::string::npos ? "" : arg.substr(space + 1);
        if (!db_blank() || !db_replace("NAME", name.c_str()) || !db_memo_write("NOTE", note.c_str()) || !db_insert())
            return 0;
        return (long)db_recno();
    }
    if (verb == "append") {
        if (!db_blank() || !db_replace("NAME", arg.c_str()) || !db_insert())
            return 0;
        return (long)db_recno();
    }
    if (verb == "replace") {
        // A record lock makes the buffer count as not read: the record is read first.
        char name[32];
        return db_get_contents("NAME", name, sizeof name) && db_replace("NAME", arg.c_str()) && db_write();
    }
    if (verb == "memo")
        return db_memo_write("NOTE", arg.c_str());
    if (verb == "write")
        return db_write();
    if (verb == "blank")
        return db_blank();
    if (verb == "read") {
        char record[4096];
        return db_get_record(record, sizeof record);
    }
    if (verb == "field") {
        const size_t space = arg.find(' ');
        const std::string value = space == std::string::npos ? std::string() : arg.substr(space + 1);
        return db_replace(arg.substr(0, space).c_str(), value.c_str());
    }
    if (verb == "insert")
        return db_insert() ? (long)db_recno() : 0;
    if (verb == "delete")
        return db_delete();
    if (verb == "order")
        return db_set_order((int)n);
    if (verb == "reindex")
        return db_reindex((unsigned)n);
    if (verb == "verify")
        return Verify((int)n);
    if (verb == "close")
        return db_close(3);
    if (verb == "area")
        return db_select_area((int)n);
    if (verb == "name") {
        char name[32];
        return db_get_contents("NAME", name, sizeof name) && Trimmed(name) == arg;
    }
    if (verb == "record") {
        char record[64];
        return db_get_record(record, sizeof record) && Trimmed(std::string(record + 1, 10)) == arg;
    }
    return -1;
}

} // namespace

std::string RunCommand(const std::string& line)
{
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string arg = space == std::string::npos ? std::string() : line.substr(space + 1);
    g_Job->currentError = 0;
    s_payload.clear();
    const long result = Run(verb, arg);
    std::ostringstream out;
    out << result << ' ' << g_Job->currentError;
    if (!s_payload.empty())
        out << ' ' << s_payload;
    return out.str();
}

} // namespace writetest
