// Record, file, header, index and memo locks against a second station (another process on the
// same table), the waiting scheme with its abort dialog, and the lock exports' answers without a
// table. Wine does not enforce byte-range locks on reads and writes, so the locks are tested
// through the answers of the lock requests of both stations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <ostream>
#include <vector>

#include "Area.h"
#include "CtlLog.h"
#include "Job.h"
#include "NtxFormat.h"
#include "WriteCommands.h"
#include "WriteTestKit.h"

using namespace writetest;

namespace {

const std::string kEofAnswer = "2147483647 0";

s_Area& Current() { return *g_Job->currentArea; }

} // namespace

TEST_F(SharedTable, RecordLocks)
{
    Play({
        {'P', "goto 5", "5 0"},    {'P', "rlock 0", "1 0"},
        {'T', "goto 5", "5 0"},    {'T', "rlock 0", "0 21"},  // one attempt: refused at once
        {'T', "goto 4", "4 0"},    {'T', "rlock 0", "1 0"},   // another record's byte
        {'P', "goto 4", "4 0"},    {'P', "rlock 0", "0 21"},  // this request gave record 5 up first
        {'T', "goto 5", "5 0"},    {'T', "rlock 0", "1 0"},   // and this one releases record 4
        {'P', "rlock 0", "1 0"},
        {'T', "unlock 0", "1 0"},
        {'P', "goto 5", "5 0"},    {'P', "rlock 0", "1 0"},
        {'T', "goto 99", kEofAnswer}, {'T', "rlock 0", "1 0"}, // the end-of-file position locks nothing
    });
    EXPECT_EQ(0u, Current().lockBits);
}

TEST_F(SharedTable, NestedRecordLocks)
{
    Play({
        {'T', "goto 3", "3 0"},     {'T', "rlock 0", "1 0"}, {'T', "rlock 0", "1 0"},
        {'P', "goto 3", "3 0"},     {'P', "rlock 0", "0 21"},
        {'T', "unlock 0", "1 0"},   // two requests, one byte range: one release frees it
        {'P', "rlock 0", "1 0"},    {'P', "unlock 0", "1 0"},
        {'T', "rlock 0", "1 0"},    {'T', "replace Neu", "1 0"}, // db_write adds and drops the engine's bit
        {'P', "rlock 0", "0 21"},   // the caller's lock outlives db_write
        {'T', "unlock 0", "1 0"},   {'P', "rlock 0", "1 0"},
    });
}

TEST_F(SharedTable, HeaderLockOrdersAppends)
{
    ShortWaits();
    Play({
        {'P', "header", "1 0"},
        {'T', "append Neu", "0 21"},                       // db_insert waits for the header lock
        {'T', "goto 2", "2 0"},     {'T', "rlock 0", "1 0"}, // records have bytes of their own
        {'T', "unlock 0", "1 0"},
        {'P', "unheader", "1 0"},
        {'T', "append Neu", "11 0"}, {'P', "append Peer", "12 0"}, {'T', "append Neu", "13 0"},
    });
}

TEST_F(SharedTable, FileLock)
{
    Play({
        {'T', "goto 3", "3 0"},   {'T', "rlock 0", "1 0"},
        {'P', "flock 0", "0 21"},  // the file range covers the record locked here
        {'T', "unlock 0", "1 0"},
        {'P', "flock 0", "1 0"},
        {'T', "rlock 0", "0 21"}, {'T', "flock 0", "0 21"}, {'T', "header", "0 21"},
        {'T', "ilock 0", "0 21"},  // db_flock locked the open indexes as well
        {'P', "header", "1 0"},   {'P', "goto 7", "7 0"}, {'P', "rlock 0", "1 0"}, // inside its own file lock
        {'P', "unlock 0", "1 0"},
        {'T', "flock 0", "1 0"},  {'T', "header", "1 0"}, {'T', "rlock 0", "1 0"},
    });
    // Header and record requests inside the file lock take no byte range and no bit of their own.
    EXPECT_EQ((unsigned)DB_LOCK_CALLER_FILE, Current().lockBits);
    EXPECT_EQ(2, Current().indexLockWord);
    Play({{'T', "unlock 0", "1 0"}, {'P', "rlock 0", "1 0"}});
    EXPECT_EQ(0u, Current().lockBits);
    EXPECT_EQ(0, Current().indexLockWord);
}

TEST_F(SharedTable, IndexLocksAndTheChangeCounter)
{
    Play({
        {'P', "ilock 0", "1 0"},    {'T', "ilock 0", "0 21"},
        {'P', "ilock 0", "1 0"},    {'P', "iunlock 0", "1 0"}, // nested: still held once
        {'T', "ilock 0", "0 21"},
        {'P', "iunlock 0", "1 0"},  {'T', "ilock 0", "1 0"},
        {'T', "changes", "1 0"},    // the first lock found the file's counter (5) new
        {'T', "ichange 0", "1 0"},  {'T', "iunlock 0", "1 0"}, // writes the header with counter 6
        {'P', "ilock 0", "1 0"},    {'P', "changes", "2 0"},   // the peer sees the index changed
        {'P', "iunlock 0", "1 0"},
        {'T', "ilock 0", "1 0"},    {'T', "changes", "1 0"},   // its own change is no news here
        {'T', "iunlock 0", "1 0"},
    });
    const std::string header = oxtest::ReadFileText(m_index);
    EXPECT_EQ(6u, tabletest::Get16(header, 2));
    EXPECT_EQ(0, Current().indexes[0].lockCount);
}

TEST_F(SharedTable, FileLockHoldsTheIndexes)
{
    Play({
        {'T', "flock 0", "1 0"},    {'P', "ilock 0", "0 21"},
        {'T', "ilock 0", "1 0"},    {'T', "iunlock 0", "1 0"}, // index operations nest inside
        {'P', "ilock 0", "0 21"},   // the byte stays locked until the file lock goes
        {'T', "unlock 0", "1 0"},   {'P', "ilock 0", "1 0"},
    });
    EXPECT_EQ(0, Current().indexes[0].lockCount);
}

namespace {

// The flushes of a shared table's files, each with whether the header's byte (the first of the
// file lock's range) was still locked at that moment: a second handle of this process could not
// lock it.
struct FlushSeen {
    HANDLE file;
    bool rangeHeld;
    bool operator==(const FlushSeen& o) const { return file == o.file && rangeHeld == o.rangeHeld; }
};
std::vector<FlushSeen> s_flushes;
HANDLE s_secondHandle = INVALID_HANDLE_VALUE;

void NoteFlush(HANDLE file)
{
    bool held = true;
    if (LockFile(s_secondHandle, (DWORD)LOCK_START, 0, 1, 0)) {
        held = false;
        UnlockFile(s_secondHandle, (DWORD)LOCK_START, 0, 1, 0);
    }
    s_flushes.push_back({file, held});
}

std::vector<FlushSeen> TakeFlushes()
{
    std::vector<FlushSeen> flushes;
    flushes.swap(s_flushes);
    return flushes;
}

void PrintTo(const FlushSeen& f, std::ostream* os) { *os << f.file << (f.rangeHeld ? " (range held)" : " (range free)"); }

} // namespace

// Writes under the caller's file lock leave their flushes to its end; there table, memo and index
// files are flushed while the range is still held, so that the station that locks next reads what
// was written. Without the file lock every write flushes at once.
TEST_F(SharedTable, WritesUnderTheFileLockAreFlushedAtItsEndBeforeTheRangeGoes)
{
    s_Area& area = Current();
    s_secondHandle = CreateFileA(m_table.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, s_secondHandle);
    _db_set_flush_probe(NoteFlush);
    Play({{'T', "append Neu", "11 0"}});
    EXPECT_EQ((std::vector<FlushSeen>{{area.file, true}}), TakeFlushes())
        << "a write without the file lock flushes at once, under its header lock (no memo written: not the memo file)";
    Play({{'T', "goto 3", "3 0"}, {'T', "rlock 0", "1 0"}, {'T', "memo Drei", "1 0"}});
    EXPECT_EQ((std::vector<FlushSeen>{{area.memoFile, false}}), TakeFlushes()) << "a memo write flushes its file";
    Play({{'T', "memo", "1 0"}, {'T', "replace Drei", "1 0"}, {'T', "unlock 0", "1 0"}});
    EXPECT_EQ((std::vector<FlushSeen>{{area.file, true}}), TakeFlushes())
        << "a memo write of an empty text writes nothing, and the memo flushed before is not flushed again";
    Play({{'T', "flock 0", "1 0"}, {'T', "append Neu", "12 0"}, {'T', "goto 2", "2 0"}, {'T', "memo Notiz", "1 0"},
          {'T', "replace Zwei", "1 0"}});
    EXPECT_EQ(std::vector<FlushSeen>{}, TakeFlushes()) << "no flush inside the file lock";
    Play({{'T', "unlock 0", "1 0"}});
    EXPECT_EQ((std::vector<FlushSeen>{{area.file, true}, {area.memoFile, true}, {area.indexes[0].file, true}}),
              TakeFlushes());
    Play({{'P', "goto 12", "12 0"}, {'P', "name Neu", "1 0"}, {'P', "goto 2", "2 0"}, {'P', "name Zwei", "1 0"}});
    Play({{'T', "flock 0", "1 0"}, {'T', "unlock 0", "1 0"}});
    EXPECT_EQ(std::vector<FlushSeen>{}, TakeFlushes()) << "a file lock without writes flushes nothing";
    _db_set_flush_probe(nullptr);
    CloseHandle(s_secondHandle);
}

// Under the file lock an operation's index changes reach the index file when its own index lock
// ends (the bytes stay held for the file lock): a process that ends inside the file lock leaves
// the index with every key it added. The change counter moves once per operation, as it does
// between stations.
TEST_F(SharedTable, IndexChangesUnderTheFileLockReachTheFileAtOnce)
{
    Play({
        {'T', "flock 0", "1 0"},
        {'T', "ilock 0", "1 0"}, {'T', "ichange 0", "1 0"}, {'T', "iunlock 0", "1 0"},
        {'P', "ilock 0", "0 21"},
    });
    EXPECT_EQ(6u, tabletest::Get16(oxtest::ReadFileText(m_index), 2)) << "written with the operation's end";
    Play({{'T', "ilock 0", "1 0"}, {'T', "ichange 0", "1 0"}, {'T', "iunlock 0", "1 0"}});
    EXPECT_EQ(7u, tabletest::Get16(oxtest::ReadFileText(m_index), 2));
    Play({{'T', "unlock 0", "1 0"}, {'P', "ilock 0", "1 0"}, {'P', "changes", "1 0"}, {'P', "iunlock 0", "1 0"}});
    EXPECT_EQ(7u, tabletest::Get16(oxtest::ReadFileText(m_index), 2));
}

// The first memo write under the caller's file lock keeps the memo file's write lock until the file
// lock ends: the peer's memo lock waits meanwhile, and this station's later memo writes and reads
// need none of their own.
TEST_F(SharedTable, MemoWritesUnderTheFileLockHoldTheMemoFileUntilItsEnd)
{
    ShortWaits();
    Play({
        {'T', "flock 0", "1 0"},  {'P', "memolock", "1 0"}, {'P', "memounlock", "1 0"}, // no memo written yet
        {'T', "goto 2", "2 0"},   {'T', "memo Eins", "1 0"},
        {'P', "memolock", "0 0"},
        {'T', "goto 3", "3 0"},   {'T', "memo Zwei", "1 0"},
    });
    char text[32] = "";
    EXPECT_TRUE(db_memo_read_buffer("NOTE", text, sizeof text));
    EXPECT_STREQ("Zwei", text);
    Play({{'P', "memolock", "0 0"}, {'T', "unlock 0", "1 0"}, {'P', "memolock", "1 0"}, {'P', "memounlock", "1 0"},
          {'T', "goto 2", "2 0"}, {'T', "rlock 0", "1 0"}, {'T', "memo Drei", "1 0"}, {'P', "memolock", "1 0"}});
    EXPECT_EQ(0, Current().memoHeld) << "a memo write without the file lock keeps nothing";
}

// db_unlock_record ends the caller's record lock alone: a file lock stays, and without one the
// record's byte goes.
TEST_F(SharedTable, UnlockRecordKeepsTheFileLock)
{
    Play({
        {'T', "flock 0", "1 0"},     {'T', "goto 3", "3 0"},    {'T', "rlock 0", "1 0"},
        {'T', "unlockrecord", "1 0"},
        {'P', "goto 3", "3 0"},      {'P', "rlock 0", "0 21"},  {'P', "header", "0 21"},
        {'P', "ilock 0", "0 21"},
    });
    EXPECT_EQ((unsigned)DB_LOCK_CALLER_FILE, Current().lockBits);
    Play({
        {'T', "unlock 0", "1 0"},
        {'T', "goto 4", "4 0"},      {'T', "rlock 0", "1 0"},   {'P', "goto 4", "4 0"}, {'P', "rlock 0", "0 21"},
        {'T', "unlockrecord", "1 0"}, {'P', "rlock 0", "1 0"},
    });
    EXPECT_EQ(0u, Current().lockBits);
}

// A file lock asked for while another station holds an index (its reader between two of its
// calls) is not taken, and leaves nothing behind: neither the file range, nor an index byte that
// a later read of this station would keep after the unlock.
TEST_F(SharedTable, FileLockRefusedByAHeldIndexLeavesNothing)
{
    Play({
        {'P', "ilock 0", "1 0"},    {'T', "flock 0", "0 21"},
        {'P', "header", "1 0"},     {'P', "unheader", "1 0"},   // no file range stayed
        {'P', "iunlock 0", "1 0"},
        {'T', "ilock 0", "1 0"},    {'T', "iunlock 0", "1 0"},
        {'P', "ilock 0", "1 0"},    {'P', "iunlock 0", "1 0"},  // nor the index byte
        {'T', "flock 0", "1 0"},    {'P', "ilock 0", "0 21"},   {'T', "unlock 0", "1 0"},
    });
    EXPECT_EQ(0u, Current().lockBits);
    EXPECT_EQ(0, Current().indexLockWord);
    EXPECT_EQ(0, Current().indexes[0].lockCount);
}

TEST_F(SharedTable, CloseReleasesEveryLock)
{
    Play({
        {'T', "goto 2", "2 0"},  {'T', "rlock 0", "1 0"}, {'T', "header", "1 0"}, {'T', "ilock 0", "1 0"},
        {'T', "close", "1 0"},
        {'P', "goto 2", "2 0"},  {'P', "rlock 0", "1 0"}, {'P', "header", "1 0"}, {'P', "ilock 0", "1 0"},
        {'P', "unlock 0", "1 0"}, {'P', "flock 0", "1 0"},
    });
}

TEST_F(SharedTable, MemoLocks)
{
    ShortWaits();
    Play({
        {'T', "goto 2", "2 0"},        {'T', "rlock 0", "1 0"},
        {'P', "memolock", "1 0"},
        {'T', "memo Gesperrt", "0 21"}, // a memo write waits for the whole memo file
    });
    EXPECT_EQ("          ", tabletest::Contents("NOTE")) << "nothing was stored";
    Play({
        {'P', "memounlock", "1 0"},
        {'T', "memo Frei", "1 0"},     {'P', "memolock", "1 0"},
    });
    char text[32] = "x";
    EXPECT_FALSE(db_memo_read_buffer("NOTE", text, sizeof text)) << "a memo read waits for its first block";
    EXPECT_EQ((unsigned)DBE_LOCK, m_error);
    Play({{'P', "memounlock", "1 0"}});
    EXPECT_TRUE(db_memo_read_buffer("NOTE", text, sizeof text));
    EXPECT_STREQ("Frei", text);
}

TEST_F(SharedTable, FiletimeSeesAnotherStationsWrite)
{
    // A known last-write time: 2 January 2020, 10:20:30 (UTC, no conversion to local time).
    SYSTEMTIME known{2020, 1, 4, 2, 10, 20, 30, 0};
    FILETIME time;
    SystemTimeToFileTime(&known, &time);
    ASSERT_TRUE(SetFileTime(Current().file, nullptr, nullptr, &time));
    const unsigned dos = ((unsigned)((2020 - 1980) << 9 | 1 << 5 | 2) << 16) | (10 << 11 | 20 << 5 | 15);
    EXPECT_EQ(dos, db_filetime());
    Play({{'P', "append Peer", "11 0"}});
    EXPECT_NE(dos, db_filetime());
}

TEST_F(SharedTable, FakeLockUsesTheBufferButAllowsNoChange)
{
    db_goto(4);
    EXPECT_TRUE(db_fake_rlock());
    EXPECT_EQ((unsigned)DB_LOCK_FAKE, Current().lockBits);
    EXPECT_EQ("Row 4     ", tabletest::Contents("NAME"));
    Play({{'P', "goto 4", "4 0"}, {'P', "rlock 0", "1 0"}, {'P', "replace Anders", "1 0"}, {'P', "unlock 0", "1 0"}});
    EXPECT_EQ("Row 4     ", tabletest::Contents("NAME")) << "field reads take the buffer";
    EXPECT_FALSE(db_replace("NAME", "X"));
    EXPECT_EQ((unsigned)DBE_UNLOCKED, m_error);
    EXPECT_TRUE(db_unlock(0));
    EXPECT_EQ(0u, Current().lockBits);
    EXPECT_EQ("Anders    ", tabletest::Contents("NAME")) << "without locks the record is read again";
}

// ---- the waiting scheme -------------------------------------------------------------------------

namespace {

// A clock that the waiting scheme drives itself: every pause moves it on.
DWORD s_now = 0;
int s_pauses = 0;
std::function<void(int)> s_onPause;

std::vector<DWORD> s_pauseLengths;

DWORD FakeTicks() { return s_now; }
void FakePause(DWORD ms)
{
    s_now += ms;
    ++s_pauses;
    s_pauseLengths.push_back(ms);
    if (s_onPause)
        s_onPause(s_pauses);
}

// The remaining seconds in a text of the wait dialog.
int Seconds(const std::string& text)
{
    const size_t at = text.find("(in ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 4);
}

class LockWait : public SharedTable {
protected:
    void SetUp() override
    {
        SharedTable::SetUp();
        // The default times on a clock that starts 20 seconds before the tick counter wraps: a
        // deadline computed as start + 300 s would lie before the start.
        s_LockClock clock;
        clock.ticks = FakeTicks;
        clock.sleep = FakePause;
        _db_set_lock_clock(&clock);
        s_now = 0xFFFFFFFFu - 20000;
        s_pauses = 0;
        s_pauseLengths.clear();
        s_onPause = nullptr;
        Play({{'P', "goto 5", "5 0"}, {'P', "rlock 0", "1 0"}, {'T', "goto 5", "5 0"}});
    }
    void TearDown() override
    {
        s_onPause = nullptr;
        SharedTable::TearDown();
    }
};

const char kCaption[] = "engine_write_test: Datensatz ist gesperrt";
const char kText284[] = "Warte auf Freigabe des Datensatzes oder der Datenbank. Bitte haben Sie etwas Geduld\\n"
                        "(in 284 Sekunden wird automatisch abgebrochen)";

} // namespace

TEST_F(LockWait, GivesUpAfter300SecondsWithTheDialogCountingDown)
{
    oxtest::CtlLog log;
    EXPECT_FALSE(db_rlock(1));
    EXPECT_EQ((unsigned)DBE_LOCK, m_error);
    EXPECT_EQ(3000, s_pauses) << "300 seconds in pauses of 100 ms, across the counter's wrap";

    const auto starts = log.Records("AbortDlgStart");
    ASSERT_EQ(1u, starts.size());
    ASSERT_EQ(5u, starts[0].size());
    EXPECT_EQ(kCaption, starts[0][1]);
    EXPECT_EQ(kText284, starts[0][2]) << "shown once 15 seconds have passed";
    EXPECT_EQ("5", starts[0][3]);
    const auto texts = log.Records("AbortDlgSetText");
    ASSERT_GE(texts.size(), 250u) << "about one new text a second";
    int last = Seconds(starts[0][2]);
    for (const auto& t : texts) {
        ASSERT_EQ(4u, t.size());
        EXPECT_EQ(starts[0][4], t[1]);
        EXPECT_LT(Seconds(t[2]), last) << t[2];
        EXPECT_GE(Seconds(t[2]), last - 2) << t[2];
        last = Seconds(t[2]);
    }
    EXPECT_LE(last, 1);
    const auto ends = log.Records("AbortDlgEnd");
    ASSERT_EQ(1u, ends.size());
    EXPECT_EQ((oxtest::CtlLog::Record{"AbortDlgEnd", starts[0][4], "0"}), ends[0]);
}

TEST_F(LockWait, EndsWhenTheUserAborts)
{
    oxtest::CtlLog log;
    log.SetAbortAfter(3);
    EXPECT_FALSE(db_rlock(1));
    EXPECT_EQ((unsigned)DBE_LOCK, m_error);
    EXPECT_EQ(155, s_pauses) << "the dialog starts after 15.1 s and is asked three times";
    ASSERT_EQ(1u, log.Records("AbortDlgCheckAbort").size());
    EXPECT_EQ(1u, log.Records("AbortDlgEnd").size());
}

TEST_F(LockWait, SucceedsOnceTheOtherStationLetsGo)
{
    oxtest::CtlLog log;
    s_onPause = [this](int pause) {
        if (pause == 50) {
            EXPECT_EQ("1 0", m_peer->Run("unlock 0"));
        }
    };
    EXPECT_TRUE(db_rlock(1));
    EXPECT_EQ(0u, m_error);
    EXPECT_EQ(50, s_pauses);
    EXPECT_TRUE(log.Records().empty()) << "no dialog within the first 15 seconds";
    Play({{'P', "rlock 0", "0 21"}});
}

// The engine's own header lock (as a write takes it) retries quickly, quicker the longer it waits;
// at the earlier pace every retry comes after 100 ms. The other station lets go after 200 pauses.
TEST_F(LockWait, TheEnginesOwnWaitRetriesQuickerTheLongerItWaits)
{
    const struct {
        const char* pace;
        DWORD start, floor;
        DWORD first, last;
    } cases[] = {{"this build", 20, 3, 20, 3}, {"earlier builds", 100, 100, 100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pace);
        s_LockClock clock;
        clock.ticks = FakeTicks;
        clock.sleep = FakePause;
        clock.shortStartMs = c.start;
        clock.shortFloorMs = c.floor;
        _db_set_lock_clock(&clock);
        s_pauses = 0;
        s_pauseLengths.clear();
        Play({{'P', "header", "1 0"}});
        s_onPause = [this](int pause) {
            if (pause == 200) {
                EXPECT_EQ("1 0", m_peer->Run("unheader"));
            }
        };
        EXPECT_TRUE(LockArea(Current(), DB_LOCK_HEADER_WHAT, TRUE, DB_OWNER_ENGINE));
        s_onPause = nullptr;
        ASSERT_EQ(200u, s_pauseLengths.size());
        EXPECT_EQ(c.first, s_pauseLengths.front());
        EXPECT_EQ(c.last, s_pauseLengths.back());
        for (size_t i = 1; i < s_pauseLengths.size(); ++i)
            ASSERT_LE(s_pauseLengths[i], s_pauseLengths[i - 1]) << "pause " << i;
        EXPECT_TRUE(UnlockArea(Current(), DB_LOCK_HEADER_WHAT, DB_OWNER_ENGINE));
    }
    // The caller's wait keeps the 100 ms pace.
    s_pauseLengths.clear();
    s_onPause = [this](int pause) {
        if (pause == s_pauses && s_pauseLengths.size() == 3) {
            EXPECT_EQ("1 0", m_peer->Run("unlock 0"));
        }
    };
    EXPECT_TRUE(db_rlock(1));
    s_onPause = nullptr;
    EXPECT_EQ((std::vector<DWORD>{100, 100, 100}), s_pauseLengths);
}

// ---- waking the waiters -------------------------------------------------------------------------

namespace {

// The wait of this process's lock on a thread of its own; the thread's first look at the clock
// comes after its first attempt failed, so the peer lets go only once this station waits.
class WaitingStation {
public:
    explicit WaitingStation(std::function<BOOL()> lock) : m_lock(std::move(lock))
    {
        s_waiting = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = std::thread([this] {
            const DWORD start = GetTickCount();
            m_locked = m_lock();
            m_ms = GetTickCount() - start;
        });
    }
    ~WaitingStation()
    {
        if (m_thread.joinable())
            m_thread.join();
        CloseHandle(s_waiting);
    }
    // Until the wait has begun.
    void AwaitWaiting() const { WaitForSingleObject(s_waiting, INFINITE); }
    // Whether the lock was taken, and in how many milliseconds.
    BOOL Finish(DWORD& ms)
    {
        m_thread.join();
        ms = m_ms;
        return m_locked;
    }
    static DWORD Ticks()
    {
        SetEvent(s_waiting);
        return GetTickCount();
    }

private:
    static HANDLE s_waiting;
    std::function<BOOL()> m_lock;
    std::thread m_thread;
    BOOL m_locked = FALSE;
    DWORD m_ms = 0;
};
HANDLE WaitingStation::s_waiting = nullptr;

struct WakeCase {
    const char* lock;
    const char* take;     // the peer's command that takes it
    const char* release;  // and lets it go
    const char* refused;  // the peer's answer while this station holds it
    std::function<BOOL()> wait;
    std::function<void()> unlock;
};

std::vector<WakeCase> WakeCases()
{
    return {
        {"header", "header", "unheader", "0 21", [] { return LockArea(Current(), DB_LOCK_HEADER_WHAT, TRUE, DB_OWNER_ENGINE); },
         [] { UnlockArea(Current(), DB_LOCK_HEADER_WHAT, DB_OWNER_ENGINE); }},
        {"file lock over the header", "flock 0", "unlock 0", "0 21",
         [] { return LockArea(Current(), DB_LOCK_HEADER_WHAT, TRUE, DB_OWNER_ENGINE); },
         [] { UnlockArea(Current(), DB_LOCK_HEADER_WHAT, DB_OWNER_ENGINE); }},
        {"index", "ilock 0", "iunlock 0", "0 21", [] { return LockIndex(Current(), 0, TRUE, FALSE); },
         [] { UnlockIndex(Current(), 0, FALSE); }},
        {"memo file", "memolock", "memounlock", "0 0",
         [] { return LockRange(Current().memoFile, 0, DB_MEMO_WRITE_LOCK_LENGTH, DB_WAIT_SHORT); },
         [] { UnlockRange(Current().memoFile, 0, DB_MEMO_WRITE_LOCK_LENGTH); }},
    };
}

} // namespace

// A station of this build that lets go of a lock a crowd waits for wakes the station waiting for
// it: the waiter's own retries here come only after two minutes, so the wake alone gets it the lock
// within the test's time. The peer cannot take the lock meanwhile (the same bytes as before).
TEST_F(SharedTable, AWaiterIsWokenWhenTheHolderLetsGo)
{
    for (const WakeCase& c : WakeCases()) {
        SCOPED_TRACE(c.lock);
        s_LockClock clock;
        clock.ticks = WaitingStation::Ticks;
        clock.retryMs = clock.wakeWaitMs = 120000;
        _db_set_lock_clock(&clock);
        Play({{'P', c.take, "1 0"}});
        WaitingStation station(c.wait);
        station.AwaitWaiting();
        Play({{'P', c.release, "1 0"}});
        DWORD ms = 0;
        EXPECT_TRUE(station.Finish(ms));
        EXPECT_LT(ms, 60000u) << "woken, not found at a retry";
        _db_set_lock_clock(nullptr);
        Play({{'P', c.take, c.refused}});
        c.unlock();
        Play({{'P', c.take, "1 0"}, {'P', c.release, "1 0"}});
    }
}

// A station that ends while it holds the lock (killed, or of an earlier build that sets no event)
// lets it go without waking anybody: the waiter finds it free at its next retry.
TEST_F(SharedTable, AWaiterGoesOnWhenTheHolderIsKilledOrOfAnEarlierBuild)
{
    for (const WakeCase& c : WakeCases()) {
        for (const bool kill : {true, false}) {
            SCOPED_TRACE(std::string(c.lock) + (kill ? ", killed" : ", earlier build"));
            if (!m_peer) {
                m_peer = std::make_unique<PeerProcess>();
                Play({{'P', "use " + m_table, "1 0"}, {'P', "slot 0 " + m_index, "1 0"}});
            }
            Play({{'P', "pace old", "1 0"}, {'P', c.take, "1 0"}});
            s_LockClock clock;
            clock.ticks = WaitingStation::Ticks;
            _db_set_lock_clock(&clock);
            WaitingStation station(c.wait);
            station.AwaitWaiting();
            if (kill) {
                m_peer->Kill();
                m_peer.reset();
            } else
                Play({{'P', c.release, "1 0"}});
            DWORD ms = 0;
            EXPECT_TRUE(station.Finish(ms));
            _db_set_lock_clock(nullptr);
            c.unlock();
        }
    }
}

// ---- the exports without a table ----------------------------------------------------------------

TEST_F(SharedTable, ExportsOnAClosedOrMissingTable)
{
    ASSERT_TRUE(db_files_close());
    ASSERT_EQ(INVALID_HANDLE_VALUE, Current().file);
    const struct {
        const char* what;
        std::function<BOOL()> call;
    } closed[] = {
        {"db_rlock", [] { return db_rlock(0); }},
        {"db_fake_rlock", [] { return db_fake_rlock(); }},
        {"db_flock", [] { return db_flock(0); }},
        {"db_unlock 0", [] { return db_unlock(0); }},
        {"db_unlock 1", [] { return db_unlock(1); }},
    };
    for (const auto& c : closed) {
        m_error = 0;
        EXPECT_EQ(FALSE, c.call()) << c.what << " on a closed table file";
        EXPECT_EQ((unsigned)DBE_FILES_CLOSED, m_error) << c.what;
    }
    db_close(0);
    m_error = 0;
    EXPECT_EQ(TRUE, db_unlock(1)) << "no table open anywhere";
    EXPECT_EQ(FALSE, db_rlock(0)) << "no table in the current area";
    EXPECT_EQ(FALSE, db_flock(0));
    EXPECT_EQ(0u, m_error);
}

TEST_F(SharedTable, ExclusiveAreaDoesNotLock)
{
    db_close(3);
    ASSERT_TRUE(db_use(m_table.c_str(), 0x01, nullptr, 0) == FALSE) << "the peer has the table open";
    Play({{'P', "close", "1 0"}});
    ASSERT_TRUE(db_use(m_table.c_str(), 0x01, nullptr, 0));
    db_goto(3);
    EXPECT_TRUE(db_rlock(0));
    EXPECT_TRUE(db_flock(0));
    EXPECT_EQ((unsigned)DB_LOCK_EXCLUSIVE, Current().lockBits) << "every request succeeds without a lock";
    EXPECT_TRUE(db_unlock(0));
}

// ---- index locks and the write ticket ------------------------------------------------------------

namespace {

// Writes bytes into a file that stations hold open.
bool Overwrite(const std::string& path, long offset, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    const BOOL ok = SetFilePointer(h, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(h);
    return ok && n == bytes.size();
}

unsigned Get16At(const std::string& image, size_t at)
{
    return image.size() < at + 2 ? 0x10000u : (unsigned char)image[at] | (unsigned char)image[at + 1] << 8;
}

// A shared table of ten rows with a real index on NAME that this station built, and a second
// station with the table open; lock waits run on the clock the waits drive themselves.
class TicketedIndex : public tabletest::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        g_Job->exclusive = 0;
        m_table = File("shared.dbf");
        m_index = File("NAME.NTX");
        ASSERT_TRUE(oxtest::WriteFileText(File("shared.dbt"), MemoImage(1)));
        ASSERT_TRUE(Use("shared.dbf", SharedTableImage(), 0));
        ASSERT_TRUE(db_index_on(1, "NAME", m_index.c_str(), 0));
        StartPeer();
        s_LockClock clock;
        clock.ticks = FakeTicks;
        clock.sleep = FakePause;
        _db_set_lock_clock(&clock);
        s_now = 1000;
        s_pauses = 0;
        s_onPause = nullptr;
    }
    void TearDown() override
    {
        s_onPause = nullptr;
        m_peer.reset();
        _db_set_lock_clock(nullptr);
        TableTest::TearDown();
    }
    void StartPeer()
    {
        m_peer = std::make_unique<PeerProcess>();
        ASSERT_TRUE(m_peer->Started());
        EXPECT_EQ("1 0", m_peer->Run("use " + m_table));
    }
    unsigned TableTicket() const { return Get16At(oxtest::ReadFileText(m_table), 12); }
    unsigned IndexTicket() const { return Get16At(oxtest::ReadFileText(m_index), 297); }
    // The index holds the table's ticket with this engine's mark: it took every write.
    bool IndexCurrent() const
    {
        const std::string image = oxtest::ReadFileText(m_index);
        return TableTicket() == IndexTicket() && image.size() >= 303 &&
               image.compare(299, 4, std::string((const char*)ntx::kTicketMark, 4)) == 0;
    }
    // Another station's write reached the table and not the index (it was killed in between).
    void Lag() const
    {
        const unsigned next = (TableTicket() + 1) & 0xFFFF;
        ASSERT_TRUE(Overwrite(m_table, 12, std::string{(char)next, (char)(next >> 8)}));
    }
    // The index walked in this station: the record numbers in key order.
    static std::vector<long> Walk()
    {
        std::vector<long> walked;
        for (db_goto(0); !db_eof() && walked.size() <= 10; db_skip(1))
            walked.push_back((long)db_recno());
        return walked;
    }

    std::string m_table, m_index;
    std::unique_ptr<PeerProcess> m_peer;
};

const std::vector<long> kNameOrder = {1, 10, 2, 3, 4, 5, 6, 7, 8, 9};

} // namespace

// The open of an index checks its ticket under the header lock: a writer holding that lock ends
// within a brief wait, and the index that lags is built again before the open returns.
TEST_F(TicketedIndex, AnOpenWaitsBrieflyForTheHeaderLockOfAWrite)
{
    ASSERT_TRUE(db_set_index_to(1, nullptr));
    Lag();
    EXPECT_EQ("1 0", m_peer->Run("header"));
    s_onPause = [this](int pause) {
        if (pause == 10) {
            EXPECT_EQ("1 0", m_peer->Run("unheader"));
        }
    };
    EXPECT_TRUE(db_set_index_to(1, m_index.c_str()));
    s_onPause = nullptr;
    EXPECT_EQ(10, s_pauses) << "waited until the writer let go";
    EXPECT_EQ(TableTicket(), IndexTicket()) << "built again as it was opened";
    EXPECT_EQ(kNameOrder, Walk());
}

// A header lock held longer than the brief wait (another station's file lock, or another area of
// this process) leaves the open's check to the first lock of the index: the open returns after the
// brief wait, without an error or the wait's dialog. The first read of an index that lags waits for
// the header lock (as a read waits for an index lock) and builds the index again before it reads.
TEST_F(TicketedIndex, AnOpenWaitsBrieflyForTheHeaderLockAndTheFirstReadBuildsAnIndexThatLags)
{
    for (const bool lags : {false, true}) {
        SCOPED_TRACE(lags ? "an index that lags" : "an index that holds the table's ticket");
        ASSERT_TRUE(db_set_index_to(1, nullptr));
        if (lags)
            Lag();
        EXPECT_EQ("1 0", m_peer->Run("header"));
        oxtest::CtlLog log;
        m_error = 0;
        DWORD start = s_now;
        EXPECT_TRUE(db_set_index_to(1, m_index.c_str()));
        EXPECT_EQ(0u, m_error);
        EXPECT_GE(s_now - start, 2000u) << "waited for the header lock";
        EXPECT_LT(s_now - start, 2100u) << "briefly";
        EXPECT_EQ(!lags, TableTicket() == IndexTicket()) << "left as it was";
        // The other station lets go three seconds on.
        start = s_now;
        bool held = true;
        s_onPause = [&](int) {
            if (held && s_now - start >= 3000) {
                EXPECT_EQ("1 0", m_peer->Run("unheader"));
                held = false;
            }
        };
        if (!lags) {
            EXPECT_EQ("1 0", m_peer->Run("unheader"));
            held = false;
        }
        EXPECT_TRUE(db_seek("Row 7     "));
        s_onPause = nullptr;
        if (lags) {
            EXPECT_FALSE(held) << "the first read waited for the header lock";
        } else {
            EXPECT_EQ(0u, s_now - start) << "the first read takes no header lock";
        }
        EXPECT_EQ(7u, db_recno());
        EXPECT_EQ(0u, m_error);
        EXPECT_TRUE(log.Records().empty()) << "no dialog";
        EXPECT_EQ(TableTicket(), IndexTicket()) << "the first read built it again";
        EXPECT_EQ(kNameOrder, Walk());
    }
}

// An append by an area that has no index open moves the table's ticket, shared or exclusive: the
// table's indexes that stay closed meanwhile lag it and are built again when they are opened, so
// that they find the new rows. The exclusive area takes one ticket for all its appends.
TEST_F(TicketedIndex, AnAppendWithoutTheIndexOpenLeavesTheIndexLagging)
{
    const struct {
        bool exclusive;
        const char* names[2];
        unsigned tickets;  // the tickets the appends take
    } cases[] = {{false, {"Anton", "Berta"}, 2}, {true, {"Carla", "Dora"}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exclusive ? "exclusive" : "shared");
        db_close(3);
        if (c.exclusive) {
            EXPECT_EQ("1 0", m_peer->Run("close"));
        }
        ASSERT_TRUE(IndexCurrent());
        const unsigned before = TableTicket();
        ASSERT_TRUE(db_use(m_table.c_str(), c.exclusive ? 0x01 : 0x00, nullptr, 0));
        const long count = (long)db_reccount();
        for (const char* name : c.names)
            ASSERT_TRUE(db_blank() && db_replace("NAME", name) && db_insert()) << name;
        db_close(3);
        EXPECT_EQ((before + c.tickets) & 0xFFFF, TableTicket())
            << "a ticket for each shared append; one for the exclusive area's appends";
        EXPECT_FALSE(IndexCurrent()) << "the index lags";
        ASSERT_TRUE(db_use(m_table.c_str(), 0x00, nullptr, 0));
        ASSERT_TRUE(db_set_index_to(1, m_index.c_str()));
        EXPECT_TRUE(IndexCurrent()) << "built again as it was opened";
        for (long n = 0; n < 2; ++n) {
            std::string key = c.names[n];
            key.resize(10, ' ');
            EXPECT_TRUE(db_seek(key.c_str())) << key;
            EXPECT_EQ(count + 1 + n, (long)db_recno()) << key;
        }
        db_close(3);
        if (c.exclusive) {
            EXPECT_EQ("1 0", m_peer->Run("use " + m_table));
        }
    }
}

// A station that had the index open before another station's write reached the table alone (the
// writer killed before its index pages) finds at its next read that the index lags its table: a
// station that may write builds it again, a read-only one refuses to read it (error 35). An index
// without this engine's mark (written by another program or an earlier build) that a read-only
// station cannot build is read as it is; one with the mark of a build that has not ended (a station
// killed in its build) is refused as one that lags, whatever its ticket. A header of zero bytes (a station of an earlier build
// killed between its two header writes) is built again with the key the station opened, under the
// index's lock, so that any station opens the index afterwards.
TEST_F(TicketedIndex, AReadFindsAnIndexThatLagsItsTable)
{
    enum Damage { lags, lagsUnmarked, buildUnfinished, zeroHeader };
    const struct {
        const char* name;
        unsigned flags;
        Damage damage;
        bool found;
        unsigned error;
        bool built;
    } cases[] = {
        {"a station that may write", 0, lags, true, 0, true},
        {"a read-only station", 0x10, lags, false, DBE_INDEX_BAD, false},
        {"a read-only station, an index without the mark", 0x10, lagsUnmarked, true, 0, false},
        {"a station that may write, a build that has not ended", 0, buildUnfinished, true, 0, true},
        {"a read-only station, a build that has not ended", 0x10, buildUnfinished, false, DBE_INDEX_BAD, false},
        {"a station that may write, a header of zero bytes", 0, zeroHeader, true, 0, true},
        {"a read-only station, a header of zero bytes", 0x10, zeroHeader, false, DBE_INDEX_BAD, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db_close(3);
        ASSERT_TRUE(db_use(m_table.c_str(), c.flags, nullptr, 0));
        ASSERT_TRUE(db_set_index_to(1, m_index.c_str()));
        ASSERT_TRUE(db_seek("Row 3     "));
        if (c.damage == zeroHeader) {
            ASSERT_TRUE(Overwrite(m_index, 0, std::string(1024, '\0')));
        } else if (c.damage == buildUnfinished) {
            // The ticket stays the table's: only the mark tells.
            ASSERT_TRUE(Overwrite(m_index, 299, std::string((const char*)ntx::kBuildMark, 4)));
        } else {
            if (c.damage == lagsUnmarked) {
                ASSERT_TRUE(Overwrite(m_index, 299, std::string(4, '\0')));
            }
            Lag();
        }
        m_error = 0;
        EXPECT_EQ(c.found, db_seek("Row 7     ") != FALSE);
        EXPECT_EQ(c.error, m_error);
        EXPECT_EQ(c.built, IndexCurrent());
        if (c.built) {
            EXPECT_EQ(kNameOrder, Walk());
            EXPECT_EQ("1 0", m_peer->Run("index 1 " + m_index)) << "another station opens it";
            EXPECT_EQ("1 0", m_peer->Run("close"));
            EXPECT_EQ("1 0", m_peer->Run("use " + m_table));
        }
        // The next case begins with an index of this build that holds the table's ticket.
        db_close(3);
        ASSERT_TRUE(db_use(m_table.c_str(), 0, nullptr, 0));
        ASSERT_TRUE(db_index_on(1, "NAME", m_index.c_str(), 0));
    }
}

// db_index_on on a file that other stations may hold open builds it where it stands, under its
// index lock: the file is left as it is while another station holds that lock (also when its header
// cannot be read, as a station of an earlier build killed between its two header writes left it),
// and when the lock is never granted the file is not written at all.
TEST_F(TicketedIndex, AnIndexMadeAgainIsBuiltWhereItStandsUnderItsLock)
{
    const struct {
        const char* name;
        bool zeroHeader;
        bool letsGo;
    } cases[] = {
        {"readable header, the other station lets go", false, true},
        {"header of zero bytes, the other station lets go", true, true},
        {"readable header, the lock never granted", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db_set_index_to(1, nullptr));
        if (c.zeroHeader) {
            ASSERT_TRUE(Overwrite(m_index, 0, std::string(1024, '\0')));
        }
        StartPeer();
        EXPECT_EQ("1 0", m_peer->Run("slot 0 " + m_index));
        EXPECT_EQ("1 0", m_peer->Run("ilock 0"));
        const std::string before = oxtest::ReadFileText(m_index);
        oxtest::CtlLog log;
        if (!c.letsGo)
            log.SetAbortAfter(1);
        s_pauses = 0;
        s_onPause = [&](int pause) {
            if (pause == 1) {
                EXPECT_EQ(before, oxtest::ReadFileText(m_index)) << "untouched while the other station holds it";
            }
            if (c.letsGo && pause == 30) {
                EXPECT_EQ("1 0", m_peer->Run("iunlock 0"));
            }
        };
        m_error = 0;
        EXPECT_EQ(c.letsGo, db_index_on(1, "NAME", m_index.c_str(), 0) != FALSE);
        s_onPause = nullptr;
        EXPECT_GT(s_pauses, 1) << "waited for the index lock";
        if (c.letsGo) {
            EXPECT_EQ(kNameOrder, Walk());
            EXPECT_EQ(TableTicket(), IndexTicket());
        } else {
            EXPECT_EQ(before, oxtest::ReadFileText(m_index)) << "never written without its lock";
            EXPECT_EQ("1 0", m_peer->Run("iunlock 0"));
            ASSERT_TRUE(db_index_on(1, "NAME", m_index.c_str(), 0));
        }
    }
}
