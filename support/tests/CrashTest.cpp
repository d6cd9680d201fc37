// Crash protection and crash reports: the decision whether frames are used, the frame list, the
// exception names, call decoding, code bytes, the stack walk, the report in each mode with its
// questions, and real faults in a helper process (its own frames and the database library's export
// frame) that must write the report and then reach the program's own handler.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ChannelLines.h"
#include "CrashReport.h"
#include "CrashSymbolReader.h"
#include "CtlLog.h"
#include "DebugCapture.h"
#include "PrintfFormat.h"
#include "StackWalk.h"
#include "TestKit.h"
#include "clsGPFProtection.h"

namespace {

// A frame that keeps the lines of its report instead of writing them.
class RecordingFrame : public clsGPFProtection {
public:
    explicit RecordingFrame(DWORD flags) : clsGPFProtection(flags) {}
    // Formats the line into a local buffer of 4096 characters plus the terminator and stores it
    // with its targets. Nothing reaches the debug channel or the crash log, so a test can check a
    // report without touching either.
    void Log(DWORD targets, const char* format, ...) override
    {
        char text[4097];
        va_list args;
        va_start(args, format);
        VFormat(text, sizeof text, format, args);
        va_end(args);
        lines.push_back(text);
        // The parameter hides the member of the same name, so this-> is needed to reach the
        // vector.
        this->targets.push_back(targets);
    }
    // Compares only the start of each line, because report lines go on with addresses and times
    // that change from run to run. A start index at or past the end gives npos. Passing the index
    // of an earlier part as from checks that one part follows another.
    size_t IndexOf(const std::string& start, size_t from = 0) const
    {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].compare(0, start.size(), start) == 0)
                return i;
        return std::string::npos;
    }
    bool Has(const std::string& start) const { return IndexOf(start) != std::string::npos; }

    // Both vectors grow together in Log: targets[i] belongs to lines[i].
    std::vector<std::string> lines;
    std::vector<DWORD> targets;
};

// The crash handler's registry switches below HKEY_CURRENT_USER\SOFTWARE\velmar for one test.
class CrashSwitches {
public:
    // NULL deletes the value instead of writing one, so a test can tell a missing switch from one
    // set to "F" or "0". The object has to live until the report is written.
    CrashSwitches(const char* generate, const char* allow)
    {
        Set("GenerateFullGPFInfo", generate);
        Set("AllowFullGPFInfo", allow);
    }
    // Deletes both values, so the next test starts without switches.
    ~CrashSwitches()
    {
        Set("GenerateFullGPFInfo", nullptr);
        Set("AllowFullGPFInfo", nullptr);
    }

private:
    static void Set(const char* name, const char* value)
    {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\velmar", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return;
        // The size of a REG_SZ value includes its terminating zero: "T" is stored as two bytes.
        if (value)
            RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), (DWORD)std::strlen(value) + 1);
        else
            RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
};

// A symbol reader that records what the report asked of it.
struct ReaderCalls {
    int dumps = 0, moduleLists = 0, stackTraces = 0;
    DWORD dumpThread = 0;
    bool symbolicTrace = false;
};
// The report obtains its reader through the factory, so a test has no pointer to that object. The
// counts therefore live outside the reader, where they can still be read after the report has
// ended.
ReaderCalls s_readerCalls;

class FakeSymbolReader : public clsCrashSymbolReader {
public:
    bool WriteMiniDump(char* path, size_t size, EXCEPTION_POINTERS*, DWORD threadId) override
    {
        // The thread id is kept to show which thread the dump was asked for. The path written
        // below is the one the full report's result line must name; no file is created.
        ++s_readerCalls.dumps;
        s_readerCalls.dumpThread = threadId;
        std::strncpy(path, "C:\\temp\\Mem0001.dmp", size);
        return true;
    }
    void LogModuleList(clsGPFProtection& frame) override
    {
        ++s_readerCalls.moduleLists;
        frame.Log(frame.GetLogTargets(), "List of Modules:");
    }
    // The return value tells the report whether a symbolic trace was written. With false nothing
    // is logged here, and the report has to follow with its own stack walk.
    bool LogStackTrace(clsGPFProtection& frame, CONTEXT*) override
    {
        ++s_readerCalls.stackTraces;
        if (s_readerCalls.symbolicTrace)
            frame.Log(frame.GetLogTargets(), "Stack Trace:");
        return s_readerCalls.symbolicTrace;
    }
};

clsCrashSymbolReader* MakeFakeReader() { return new FakeSymbolReader; }

class ReaderInstalled {
public:
    // Clears what an earlier test counted and sets the kind of trace before the factory is
    // installed. Create this object before the report, and keep it until the report has ended, as
    // the destructor takes the factory out again.
    explicit ReaderInstalled(bool symbolicTrace)
    {
        s_readerCalls = ReaderCalls();
        s_readerCalls.symbolicTrace = symbolicTrace;
        SetCrashSymbolReaderFactory(&MakeFakeReader);
    }
    ~ReaderInstalled() { SetCrashSymbolReaderFactory(nullptr); }
};

// A report of an exception (a division by zero unless told) at the caller's place.
__attribute__((noinline)) void Report(RecordingFrame& frame, DWORD code = EXCEPTION_INT_DIVIDE_BY_ZERO)
{
    // No exception is raised: the registers are captured here and paired with a made-up record.
    // The captured Rip lies in this function, which stays a real call because it is not inlined,
    // so the report's stack walk starts in a live frame and finds the test as its caller.
    CONTEXT context;
    RtlCaptureContext(&context);
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = code;
    record.ExceptionAddress = (void*)context.Rip;
    WriteCrashReport(frame, &record, &context);
}

// Returns what was added after the first from characters. A file that has not grown, or is now
// shorter, gives an empty text instead of a substr call beyond its end.
std::string FileTail(const std::string& path, size_t from)
{
    std::string text = oxtest::ReadFileText(path);
    return text.size() > from ? text.substr(from) : std::string();
}

bool AnyLineContains(const std::vector<std::string>& lines, const std::string& text)
{
    return !oxtest::LinesContaining(lines, text).empty();
}

// Runs support_probe with the arguments; the crash log's new lines go to *log.
int RunProbe(const std::string& arguments, std::vector<std::string>* log)
{
    // The crash log is shared and keeps growing, so its size is taken before the helper process
    // runs. With 500 characters before and 800 after, only the last 300 are split into lines.
    // Another program writing to the log in the meantime would add its lines to the result.
    std::string path = GetCrashLogPath();
    size_t before = oxtest::ReadFileText(path).size();
    int code = oxtest::RunProcess("\"" + oxtest::ProgramDir() + "\\support_probe.exe\" " + arguments);
    *log = oxtest::SplitLines(FileTail(path, before));
    return code;
}

} // namespace

// ---- the decision ---------------------------------------------------------------------------------

TEST(GPFProtectionStaticInit, RegistryAndDebuggerDecideWhetherFramesAreUsed)
{
    struct Case {
        const char* force; // NULL: no value
        const char* use;
        bool debugger;
        bool used;
    };
    // A force value decides alone: "T" wins over use "0" and over a debugger, and "0" wins over
    // use "1". Without one, a debugger turns the frames off, even when use is "Yes". With neither,
    // frames are used unless use is "0" or "F". An empty force text does not turn them off.
    const Case cases[] = {
        {nullptr, nullptr, false, true},  {nullptr, nullptr, true, false},  {"0", nullptr, false, false},
        {"F", nullptr, false, false},     {"False", nullptr, true, false},  {"1", nullptr, true, true},
        {"T", "0", true, true},           {"", nullptr, false, true},       {nullptr, "0", false, false},
        {nullptr, "F", false, false},     {nullptr, "1", false, true},      {nullptr, "0", true, false},
        {nullptr, "Yes", true, false},    {"0", "1", false, false},
    };
    const char* root = "Software\\OXTest\\GPFDecision";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("force=") + (c.force ? c.force : "-") + " use=" + (c.use ? c.use : "-") +
                     " debugger=" + (c.debugger ? "yes" : "no"));
        // Each case starts from an empty tree; otherwise a value written by the case before would
        // still be there when this one expects none.
        RegDeleteTreeA(HKEY_CURRENT_USER, root);
        HKEY key, velmar;
        // GPFHandlerWanted gets the root key as an argument, so the test builds its own
        // SOFTWARE\velmar below a scratch key and leaves the user's real settings out of the
        // decision.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, root, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(key, "SOFTWARE\\velmar", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &velmar, nullptr));
        if (c.force)
            RegSetValueExA(velmar, "ForceUseGPFHandler", 0, REG_SZ, (const BYTE*)c.force, (DWORD)std::strlen(c.force) + 1);
        if (c.use)
            RegSetValueExA(velmar, "UseGPFHandler", 0, REG_SZ, (const BYTE*)c.use, (DWORD)std::strlen(c.use) + 1);
        RegCloseKey(velmar);
        EXPECT_EQ(c.used, GPFHandlerWanted(key, c.debugger));
        RegCloseKey(key);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OXTest\\GPFDecision");
}

// ---- frames ---------------------------------------------------------------------------------------

TEST(clsGPFProtection, FramesNestWithTheCallStack)
{
    // Frames can only be installed after this one-time set-up has said yes. It decides from the
    // registry and the debugger, so the test stops here when frames are switched off on the
    // machine.
    ASSERT_TRUE(GPFProtectionStaticInit());
    EXPECT_EQ(nullptr, clsGPFProtection::Innermost());
    {
        clsGPFProtection outer(clsGPFProtection::kReport);
        EXPECT_TRUE(outer.IsInstalled());
        EXPECT_EQ(&outer, clsGPFProtection::Innermost());
        {
            // Flags of 0 ask for no report, yet the frame is listed like any other. Outer() links
            // it to the frame that was innermost when it was opened, and closing it makes that
            // frame innermost again.
            clsGPFProtection inner(0);
            EXPECT_EQ(&inner, clsGPFProtection::Innermost());
            EXPECT_EQ(&outer, inner.Outer());
        }
        EXPECT_EQ(&outer, clsGPFProtection::Innermost());
    }
    EXPECT_EQ(nullptr, clsGPFProtection::Innermost());
}

namespace {

// Opens a frame one call deeper, closes the caller's frame first, then its own.
__attribute__((noinline)) void CloseOuterFirst(std::optional<clsGPFProtection>& outer)
{
    // Two local objects would be destroyed in the right order by the language. The optionals allow
    // the wrong one: outer belongs to the caller and is reset while inner, one call deeper on the
    // stack, is still open.
    std::optional<clsGPFProtection> inner;
    inner.emplace(clsGPFProtection::kReport);
    outer.reset();
    EXPECT_EQ(nullptr, clsGPFProtection::Innermost()) << "the frames opened inside the closed one went with it";
    EXPECT_TRUE(AnyLineContains(supporttest::TakeDebugLines(), "an exception handler sneaked in here"));
    // This frame was already dropped from the list when outer closed. Its destructor must notice
    // that and not write its own outer link back as the innermost frame, since that would point to
    // a closed frame.
    inner.reset();
    EXPECT_EQ(nullptr, clsGPFProtection::Innermost()) << "a frame no longer listed leaves the list alone";
}

} // namespace

TEST(clsGPFProtection, AFrameClosedOutOfOrderRepairsTheList)
{
    ASSERT_TRUE(GPFProtectionStaticInit());
    // Throws away lines from earlier tests and makes sure that the channel is open before the
    // warning is written.
    supporttest::TakeDebugLines();
    std::optional<clsGPFProtection> outer;
    outer.emplace(clsGPFProtection::kReport);
    CloseOuterFirst(outer);
    // A frame opened after the repair must find an empty list. A leftover link to one of the
    // closed frames would show up here as its Outer().
    clsGPFProtection later(clsGPFProtection::kReport);
    EXPECT_EQ(nullptr, later.Outer());
}

TEST(clsGPFProtection, OnlySystemCodesAreHandledAndBreakpointsAreSteppedOver)
{
    struct Case {
        DWORD code;
        DWORD flags;
        EXCEPTION_DISPOSITION result;
        bool reported;
    };
    // A handled fault is reported and still gives ExceptionContinueSearch, so that handlers
    // further out see it too. The access violation appears twice: with EXCEPTION_UNWINDING the
    // handler is being called for the second pass over the stack, where a report would repeat the
    // one from the first pass.
    const Case cases[] = {
        {0x20474343, 0, ExceptionContinueSearch, false},               // g++ exception
        {0xE06D7363, 0, ExceptionContinueSearch, false},               // another compiler's exception
        {0x406D1388, 0, ExceptionContinueSearch, false},               // thread naming
        {EXCEPTION_ACCESS_VIOLATION, EXCEPTION_UNWINDING, ExceptionContinueSearch, false},
        {EXCEPTION_ACCESS_VIOLATION, 0, ExceptionContinueSearch, true},
        {EXCEPTION_INT_DIVIDE_BY_ZERO, 0, ExceptionContinueSearch, true},
        {0x80000003, 0, ExceptionContinueSearch, false},               // a raised breakpoint: no int3 to step over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RecordingFrame frame(clsGPFProtection::kReport);
        CONTEXT context;
        RtlCaptureContext(&context);
        EXCEPTION_RECORD record = {};
        record.ExceptionCode = c.code;
        record.ExceptionFlags = c.flags;
        record.ExceptionAddress = (void*)context.Rip;
        // The handler looks at the byte under Rip to decide on a breakpoint. The start of an
        // ordinary function holds no 0xCC, so the 0x80000003 case has to be passed on instead of
        // being stepped over.
        context.Rip = (DWORD64)&Report; // no int3 there
        EXPECT_EQ(c.result, clsGPFProtection::StaticExceptionHandler(&record, &frame, &context, nullptr));
        EXPECT_EQ(c.reported, frame.Has(">>>=========================")) << frame.lines.size();
    }

    // An int3 byte at the instruction pointer is stepped over.
    static const unsigned char code[] = {0x90, 0xCC, 0x90};
    // Rip points at code[1], the 0xCC, and must come back as code[2], one byte on. The handler
    // changes the context in place because ExceptionContinueExecution resumes from it; with Rip
    // left alone the same breakpoint would be hit again. The array itself is never run.
    RecordingFrame frame(clsGPFProtection::kReport);
    CONTEXT context = {};
    context.Rip = (DWORD64)&code[1];
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = 0x80000003;
    EXPECT_EQ(ExceptionContinueExecution, clsGPFProtection::StaticExceptionHandler(&record, &frame, &context, nullptr));
    EXPECT_EQ((DWORD64)&code[2], context.Rip);
    EXPECT_TRUE(frame.lines.empty());
}

// ---- report parts ---------------------------------------------------------------------------------

TEST(GetExceptionName, TableNamesAndSystemTexts)
{
    struct Case {
        DWORD code;
        const char* name;
    };
    const Case cases[] = {
        {0x80000002, "Misalignment"},
        {0x80000003, "Breakpoint"},
        {0xC0000005, "Access Violation"},
        {0xC000008E, "Float: Division by Zero"},
        {0xC0000094, "Integer Division by Zero"},
        {0xC00000FD, "Stack Overflow"},
    };
    // Leaves room beyond the limit of 80 characters checked below, so a longer system text would
    // be noticed. Its wording is not compared, because Windows supplies it in the language of the
    // system.
    char buffer[96];
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, GetExceptionName(c.code, buffer, sizeof buffer));
    // Other codes: the system's text (at most 80 characters), never a crash.
    GetExceptionName(0xC0000017, buffer, sizeof buffer);
    EXPECT_LE(std::strlen(buffer), 80u);
}

TEST(DecodeCallTarget, DirectIndirectAndRegisterCalls)
{
    // The page is executable because a direct call's target counts only when it lies in code. The
    // bytes are only read by the decoder and never run. Filling the page with 0x90 keeps stray
    // call patterns out, which is what the case at offset 50 relies on.
    unsigned char* code = static_cast<unsigned char*>(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE));
    ASSERT_NE(nullptr, code);
    std::memset(code, 0x90, 4096);
    // Copies the displacement with memcpy since most of these offsets are not multiples of four.
    // Displacements count from the end of the instruction, which is the return address.
    auto put32 = [&](size_t at, int32_t value) { std::memcpy(code + at, &value, 4); };
    // E8 rel32 at 100: returns to 105, target 105 + 0x200.
    code[100] = 0xE8;
    put32(101, 0x200);
    // FF 15 disp32 at 200: returns to 206, the target is the address stored at 206 + 0x100.
    code[200] = 0xFF;
    code[201] = 0x15;
    // The return address is offset 206, so the pointer is read from 206 + 256 = 462. What is
    // stored there, base + 0x700, is the target, not offset 462 itself.
    put32(202, 0x100);
    uintptr_t stored = (uintptr_t)code + 0x700;
    std::memcpy(code + 206 + 0x100, &stored, 8);
    // 48 FF 15 disp32 at 400 (returns to 407).
    code[400] = 0x48;
    // Without the 0x48 in front, these bytes also form a valid six-byte call with the same target.
    // The expected length of 7 shows that the prefix has to be counted as part of the instruction.
    code[401] = 0xFF;
    code[402] = 0x15;
    put32(403, 0x80);
    std::memcpy(code + 407 + 0x80, &stored, 8);
    // FF D0 (call rax) at 600 and 41 FF D3 (call r11) at 700; E8 whose target is no code at 800.
    code[600] = 0xFF;
    code[601] = 0xD0;
    code[700] = 0x41;
    code[701] = 0xFF;
    code[702] = 0xD3;
    code[800] = 0xE8;
    // Puts the target 1 GB beyond the page, where no code is expected. An E8 byte before the
    // return address is then not taken for a call, and the length is 0.
    put32(801, 0x40000000);

    struct Case {
        size_t returnOffset;
        uintptr_t target; // 0: none (the return address comes back)
        int length;
    };
    const uintptr_t base = (uintptr_t)code;
    // A call through a register has a known length but no target that can be found afterwards, so
    // 602 and 703 give back the return address with lengths 2 and 3. A length of 0 means that no
    // call was recognised.
    const Case cases[] = {
        {105, base + 105 + 0x200, 5}, {206, stored, 6}, {407, stored, 7},
        {602, 0, 2},                  {703, 0, 3},      {805, 0, 0},
        {50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returnOffset);
        // Starts at a value that no case expects, so a decoder that leaves the length unset fails
        // the check.
        int length = -1;
        uintptr_t r = base + c.returnOffset;
        EXPECT_EQ(c.target ? c.target : r, DecodeCallTarget(r, &length));
        EXPECT_EQ(c.length, length);
    }
    int length = -1;
    EXPECT_EQ((uintptr_t)0x10005, DecodeCallTarget(0x10005, &length)) << "unreadable bytes";
    EXPECT_EQ(0, length);
    VirtualFree(code, 0, MEM_RELEASE);
}

TEST(CodeEnvironmentDump, SixteenBytesALineAroundTheAddress)
{
    RecordingFrame frame(0);
    // 0x1005 is rounded down to 0x1000 and the dump covers 64 bytes on each side, from 0x0FC0 up
    // to but not including 0x1040. That is 128 bytes in 8 lines. The addresses cannot be read, so
    // each byte must show as "--" instead of causing a fault.
    CodeEnvironmentDump(frame, 0x1005);
    ASSERT_EQ(8u, frame.lines.size()) << "0x0FC0 up to 0x1040";
    std::string unreadable;
    for (int i = 0; i < 16; ++i)
        unreadable += "-- ";
    EXPECT_EQ(" 0x0000000000000fc0 " + unreadable, frame.lines.front());
    EXPECT_EQ(" 0x0000000000001030 " + unreadable, frame.lines.back());

    static const unsigned char bytes[256] = {0x12, 0x34};
    RecordingFrame readable(0);
    // Rounds the address of bytes[64] up to a multiple of 16, which lands between bytes[64] and
    // bytes[79]. The dump then runs from at - 64 to at + 64, and both ends stay inside the 256
    // bytes whatever the array's alignment.
    uintptr_t at = ((uintptr_t)&bytes[64 + 15]) & ~(uintptr_t)15;
    CodeEnvironmentDump(readable, at + 5);
    ASSERT_EQ(8u, readable.lines.size());
    char line[100];
    // The expected bytes are read from memory and not written as 12 34, because the first dumped
    // address is bytes[0] only when the array happens to be aligned to 16.
    Format(line, sizeof line, " 0x%016I64x %02x %02x ", (unsigned long long)(at - 64), *(unsigned char*)(at - 64),
           *(unsigned char*)(at - 63));
    EXPECT_EQ(0u, readable.lines[0].find(line)) << readable.lines[0];
}

namespace {

uintptr_t s_innerAddress;

__attribute__((noinline)) int InnerWalk(StackWalkItem* items, int maximum)
{
    // The walk starts from this function's own registers, so the first item is the call in
    // OuterWalk. Inlining would remove that call, and items[0].callTarget could no longer be
    // compared with s_innerAddress.
    CONTEXT context;
    RtlCaptureContext(&context);
    s_innerAddress = (uintptr_t)&InnerWalk;
    return WalkStackFrames(context, items, maximum);
}

__attribute__((noinline)) int OuterWalk(StackWalkItem* items, int maximum)
{
    int n = InnerWalk(items, maximum);
    // Work after the call keeps the compiler from turning it into a jump. As a jump it would leave
    // no return address in OuterWalk, and the walk would miss this caller.
    __asm__ volatile("" ::: "memory");
    return n;
}

} // namespace

TEST(WalkStackFrames, FollowsTheCallersWithTheirCalls)
{
    StackWalkItem items[32];
    int n = OuterWalk(items, 32);
    ASSERT_GE(n, 3);
    EXPECT_EQ(s_innerAddress, items[0].callTarget) << "the first caller called the walking function";
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(IsCodeAddress(items[i].callAddress)) << i;
        // The stack grows downwards, so each older caller must have a higher frame address than
        // the one before. A value that stays the same or falls would mean that the walk is going
        // round in circles.
        if (i)
            EXPECT_GT(items[i].frame, items[i - 1].frame) << i;
    }
    // With no item array the walk only counts, and the maximum still limits it.
    EXPECT_EQ(2, OuterWalk(nullptr, 2)) << "counting stops at the maximum";

    char location[400], call[400];
    FormatStackFrame(items[0], call, location, sizeof location, sizeof call);
    EXPECT_NE(std::string::npos, std::string(location).find("support_crash_test [")) << location;
    EXPECT_EQ(0u, std::string(call).find("  CALL support_crash_test [")) << call;
}

namespace {

// Captures the registers inside a function with a frame of several hundred bytes.
__attribute__((noinline)) void CaptureInLargeFrame(CONTEXT* context)
{
    // Volatile accesses before and after the capture keep the array from being optimised away, so
    // more than 600 bytes lie between the captured Rsp and the return address.
    volatile char large[600];
    large[0] = 1;
    RtlCaptureContext(context);
    large[599] = large[0];
}

} // namespace

TEST(WalkStackFrames, ReadsNothingBeyondTheStackRange)
{
    CONTEXT captured;
    // The function has returned, but its Rip still leads to its unwind data. That data tells how
    // far above Rsp the return address lies, so giving the context another Rsp simulates the same
    // frame anywhere in memory.
    CaptureInLargeFrame(&captured);
    // A stack range of one page followed by a page that cannot be read: the function's frame put
    // near the range's end has its saved words and return address beyond it.
    char* region = static_cast<char*>(VirtualAlloc(nullptr, 2 * 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(nullptr, region);
    DWORD old = 0;
    // The page above the range is made unreadable, so any read beyond high faults at once instead
    // of quietly returning some value.
    ASSERT_TRUE(VirtualProtect(region + 4096, 4096, PAGE_NOACCESS, &old));
    const uintptr_t low = (uintptr_t)region, high = low + 4096;
    // Each distance is smaller than the 600-byte array. With 512, for example, the return address
    // lies more than 88 bytes beyond high, so the unwinder has to check the range before it reads.
    for (uintptr_t room : {8u, 64u, 512u}) {
        SCOPED_TRACE(room);
        CONTEXT context = captured;
        // Rbp is moved as well, because a function may address its frame through it. The old value
        // would lead back to the real stack.
        context.Rsp = context.Rbp = high - room;
        StackWalkItem items[8];
        uintptr_t bad = 0;
        EXPECT_EQ(0, WalkStackFrames(context, items, 8, &bad, low, high));
        EXPECT_GE(bad, high - room) << "the walk names where it stopped";

        context = captured;
        context.Rsp = context.Rbp = high - room;
        // A failed unwind must not leave a half-changed context behind, since the caller still
        // needs the last good frame. The handler flag differs from the one used further down, so
        // both kinds of lookup are covered.
        EXPECT_FALSE(UnwindStackFrame(context, low, high, UNW_FLAG_EHANDLER, nullptr, &bad));
        EXPECT_EQ(captured.Rip, context.Rip) << "the context stays as it was";
    }
    // Below the range nothing is read either.
    CONTEXT context = captured;
    // Here the stack pointer itself is out of range, so the address named must be exactly low - 8.
    context.Rsp = low - 8;
    uintptr_t bad = 0;
    EXPECT_FALSE(UnwindStackFrame(context, low, high, UNW_FLAG_NHANDLER, nullptr, &bad));
    EXPECT_EQ(low - 8, bad);
    VirtualFree(region, 0, MEM_RELEASE);

    // On the real stack the same frame unwinds to its caller.
    context = captured;
    // The widest possible range takes the limit out of play. Unwinding must then succeed and raise
    // Rsp by more than the 600 bytes of the array.
    ASSERT_TRUE(UnwindStackFrame(context, 0, (uintptr_t)-1, UNW_FLAG_NHANDLER, nullptr, &bad));
    EXPECT_GT(context.Rsp, captured.Rsp + 600);
    EXPECT_TRUE(IsCodeAddress(context.Rip));
}

TEST(GetAddressText, ModuleSectionAndOffsetOrWhyNot)
{
    char text[400];
    GetAddressText((uintptr_t)&InnerWalk, text, sizeof text);
    EXPECT_EQ(0u, std::string(text).find("support_crash_test [0x")) << text;
    EXPECT_NE(std::string::npos, std::string(text).find("=0x01:0x")) << "the code section is the first" << text;

    // Allocating a page and freeing it again yields an address that is known to have just been
    // free. Only its number is used afterwards; nothing is read from it.
    void* freePage = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    VirtualFree(freePage, 0, MEM_RELEASE);
    GetAddressText((uintptr_t)freePage, text, sizeof text);
    EXPECT_NE(std::string::npos, std::string(text).find(" (free)")) << text;
    void* data = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    GetAddressText((uintptr_t)data, text, sizeof text);
    EXPECT_NE(std::string::npos, std::string(text).find(" (2)")) << "no module there: " << text;
    VirtualFree(data, 0, MEM_RELEASE);
}

TEST(FindMapSymbol, BothMapLayouts)
{
    oxtest::TempDir dir("map");
    std::string segments = dir.File("a.map");
    oxtest::WriteFileText(segments, " Start         Length     Name                   Class\n"
                                    " 0001:00000000 00001000H .text                   CODE\n"
                                    "\n"
                                    "  Address         Publics by Value              Rva+Base     Lib:Object\n"
                                    "\n"
                                    " 0001:00000010       _first                     00401010 f   a.obj\n"
                                    " 0001:00000100       _second                    00401100 f   a.obj\n"
                                    " 0002:00000000       _data                      00402000     a.obj\n");
    std::string watcom = dir.File("w.map");
    oxtest::WriteFileText(watcom, "WATCOM Linker Version 11.0\n"
                                  "Address        Symbol\n"
                                  "=======        ======\n"
                                  "0001:00000020* _start\n"
                                  "0001:00000080  _main\n");
    struct Case {
        const std::string* file;
        unsigned section;
        uintptr_t offset;
        const char* symbol; // NULL: none
    };
    // An address belongs to the last symbol at or before it in its section: 0x20 lies between
    // _first at 0x10 and _second at 0x100, which gives "_first + 0x10". Offset 0x8 comes before
    // the first symbol, and the segment line at offset 0 must not be taken for one. Beyond the
    // last symbol only an exact match counts: _data at 0 is found, but 0x90 after _main at 0x80 is
    // not, as no later symbol bounds it.
    const Case cases[] = {
        {&segments, 1, 0x10, "_first"},     {&segments, 1, 0x20, "_first + 0x10"}, {&segments, 1, 0x100, "_second"},
        {&segments, 1, 0x8, nullptr},       {&segments, 2, 0x0, "_data"},          {&watcom, 1, 0x20, "_start"},
        {&watcom, 1, 0x30, "_start + 0x10"}, {&watcom, 1, 0x90, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.file + " " + std::to_string(c.offset));
        char symbol[100];
        EXPECT_EQ(c.symbol != nullptr, FindMapSymbol(c.file->c_str(), c.section, c.offset, symbol, sizeof symbol));
        if (c.symbol)
            EXPECT_STREQ(c.symbol, symbol);
    }
    char symbol[100];
    EXPECT_FALSE(FindMapSymbol(dir.File("missing.map").c_str(), 1, 0x10, symbol, sizeof symbol));
}

// ---- the report -----------------------------------------------------------------------------------

TEST(WriteCrashReport, SmallReportWithoutSymbolReader)
{
    // Records the message boxes shown while it exists, so it has to be created before the report
    // for the check at the end to mean anything.
    oxtest::CtlLog boxes;
    RecordingFrame frame(clsGPFProtection::kReport);
    Report(frame);
    const std::vector<std::string>& l = frame.lines;
    // Stops here if the report is too short, as the lines below are reached by fixed index.
    ASSERT_GE(l.size(), 20u);
    EXPECT_EQ(0u, l.front().find(">>>========================= "));
    EXPECT_EQ("Exception code: 0xc0000094 (Integer Division by Zero)", l[1]);
    EXPECT_EQ("Registers:", l[2]);
    EXPECT_EQ(0u, l[3].find("RIP: 0x"));
    EXPECT_NE(std::string::npos, frame.lines[5].find("(Stack Range: 0x"));
    size_t code = frame.IndexOf("Code environment:");
    ASSERT_NE(std::string::npos, code);
    EXPECT_EQ(0u, l[code + 1].find(" 0x"));
    // Searches on from the code bytes and then from the trace, so the order of the parts is
    // checked along with their presence.
    size_t trace = frame.IndexOf("Stack Trace:", code);
    ASSERT_NE(std::string::npos, trace);
    EXPECT_NE(std::string::npos, l[trace + 1].find("=support_crash_test [")) << l[trace + 1];
    EXPECT_EQ("---------------------------------------------------------", l[trace + 2]);
    size_t result = frame.IndexOf(GermanUser() ? "Ergebnis:" : "Result:", trace);
    ASSERT_NE(std::string::npos, result);
    EXPECT_EQ("", l[result - 1]);
    EXPECT_NE(std::string::npos, l[result].find(GetCrashLogPath()));
    EXPECT_EQ(0u, l.back().find("<<<========================= "));
    for (DWORD targets : frame.targets)
        EXPECT_EQ(3u, targets) << "every line to the channel and the crash log";
    EXPECT_TRUE(boxes.Records("MessageBox").empty()) << "the frame allows no questions";
}

TEST(WriteCrashReport, AStackOverflowIsReportedByAHelperForTheThread)
{
    // Asks for the full report, because only that one writes a dump and so records the thread id
    // checked below.
    CrashSwitches switches("T", nullptr);
    ReaderInstalled reader(false);
    oxtest::CtlLog boxes;
    RecordingFrame frame(clsGPFProtection::kReport);
    Report(frame, EXCEPTION_STACK_OVERFLOW);
    // The report is complete when the call returns, and it is about this thread: the dump names
    // it and the stack range is its own.
    ASSERT_FALSE(frame.lines.empty());
    EXPECT_EQ("Exception code: 0xc00000fd (Stack Overflow)", frame.lines[1]);
    EXPECT_EQ(0u, frame.lines.back().find("<<<========================= "));
    EXPECT_EQ(1, s_readerCalls.dumps);
    EXPECT_EQ(GetCurrentThreadId(), s_readerCalls.dumpThread);
    // Reads the stack bounds of the calling thread from its own thread block. A report that took
    // them from the helper thread writing it would show another range.
    NT_TIB* tib = reinterpret_cast<NT_TIB*>(NtCurrentTeb());
    char range[100];
    Format(range, sizeof range, "(Stack Range: 0x%016I64x..0x%016I64x)", (unsigned long long)(uintptr_t)tib->StackLimit,
           (unsigned long long)(uintptr_t)tib->StackBase);
    EXPECT_NE(std::string::npos, frame.lines[5].find(range)) << frame.lines[5];

    // Work handed to a helper sees the thread that handed it over.
    struct Seen {
        DWORD self, subject;
    } seen = {};
    // The lambda captures nothing, so it can be passed as a plain thread function and gets its
    // data through the pointer. That pointer leads to a local variable, which works because the
    // call returns only after the helper has finished.
    ASSERT_TRUE(RunForThisThread(
        [](void* p) -> DWORD {
            Seen& s = *static_cast<Seen*>(p);
            s.self = GetCurrentThreadId();
            s.subject = GetCrashSubject().threadId;
            return 0;
        },
        &seen));
    EXPECT_NE(GetCurrentThreadId(), seen.self);
    EXPECT_EQ(GetCurrentThreadId(), seen.subject);
}

TEST(WriteCrashReport, ModesOfTheFullReport)
{
    struct Case {
        const char* name;
        const char* generate; // NULL: no value
        const char* allow;
        DWORD flags;
        const char* answers;
        bool symbolicTrace;
        bool asked;
        int mode;
        int finalQuestions;
    };
    const bool interactive = IsInteractiveSession();
    // Mode 0 stops after the code bytes, 1 adds the stack trace and the result, 2 also the dump
    // and the module list. The first question is put only if the registry allows it and the frame
    // has kAsk; its answer then overrules the generate switch: yes gives 2, no 1, cancel 0.
    // Otherwise the switch decides: missing gives 1, true 2, false 0. The final question needs
    // kAsk and a mode above 0, so after a cancel there is none.
    const Case cases[] = {
        {"no switches: small", nullptr, nullptr, clsGPFProtection::kReport | clsGPFProtection::kAsk, "IDNO", false, false, 1, 1},
        {"full by the registry", "T", nullptr, clsGPFProtection::kReport, "", false, false, 2, 0},
        {"full with a symbolic trace", "1", nullptr, clsGPFProtection::kReport, "", true, false, 2, 0},
        {"none by the registry", "F", nullptr, clsGPFProtection::kReport, "", false, false, 0, 0},
        {"asked: yes", "0", "T", clsGPFProtection::kReport | clsGPFProtection::kAsk, "IDYES,IDNO", false, true, 2, 1},
        {"asked: no", "T", "1", clsGPFProtection::kReport | clsGPFProtection::kAsk, "IDNO,IDNO", false, true, 1, 1},
        {"asked: cancel", "T", "T", clsGPFProtection::kReport | clsGPFProtection::kAsk, "IDCANCEL", false, true, 0, 0},
        {"allowed, frame asks nothing", "F", "T", clsGPFProtection::kReport, "", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrashSwitches switches(c.generate, c.allow);
        ReaderInstalled reader(c.symbolicTrace);
        oxtest::CtlLog boxes;
        // The answers are used up in order: "IDYES,IDNO" says yes to the full report and no to the
        // final question.
        boxes.SetAnswers(c.answers);
        RecordingFrame frame(c.flags);
        Report(frame);

        auto shown = boxes.Records("MessageBox");
        // "asked: yes" expects 1 + 1 = 2 boxes and "asked: cancel" 1 + 0 = 1. A session that is
        // not interactive must show none, whatever the flags say.
        size_t expectedBoxes = interactive ? (c.asked ? 1 : 0) + c.finalQuestions : 0;
        ASSERT_EQ(expectedBoxes, shown.size());
        if (interactive && c.asked) {
            EXPECT_EQ("Integer Division by Zero", shown[0][1]);
            EXPECT_EQ("0x42023", shown[0][3]);
        }
        if (interactive && c.finalQuestions)
            EXPECT_EQ("0x42014", shown.back()[3]);
        // Where nobody can be asked, the cases that would ask fall back to the generate switch.
        // "asked: yes" has "0" there and so ends in mode 0 instead of 2, while "asked: no" has "T"
        // and ends in mode 2 instead of 1.
        int mode = interactive || !c.asked ? c.mode : (c.generate && (c.generate[0] == 'F' || c.generate[0] == '0') ? 0 : 2);

        EXPECT_TRUE(frame.Has(">>>=========================") && frame.Has("Code environment:"));
        EXPECT_EQ(mode == 2 ? 1 : 0, s_readerCalls.dumps);
        EXPECT_EQ(mode == 2, frame.Has("List of Modules:"));
        EXPECT_EQ(mode >= 1, frame.Has("Stack Trace:"));
        // In mode 2 the reader is tried first. The separator line comes only from the report's own
        // walk, so it must be missing when the reader delivered a trace and present when it did
        // not.
        EXPECT_EQ(mode == 1 || (mode == 2 && !c.symbolicTrace),
                  frame.Has("---------------------------------------------------------"))
            << "the own walk, also after a missing symbolic trace";
        EXPECT_EQ(mode >= 1, frame.Has(GermanUser() ? "Ergebnis:" : "Result:"));
        if (mode == 2) {
            size_t result = frame.IndexOf(GermanUser() ? "Ergebnis:" : "Result:");
            EXPECT_NE(std::string::npos, frame.lines[result].find("C:\\temp\\Mem0001.dmp"));
        }
        // The closing marker is the last line. With a result the order is empty line, result,
        // marker, so the empty one is third from the end; in mode 0 it stands directly before the
        // marker.
        EXPECT_EQ("", frame.lines[frame.lines.size() - (mode >= 1 ? 3 : 2)]) << "the empty line before the end";
    }
}

// ---- real faults ----------------------------------------------------------------------------------

TEST(CrashProtection, AFaultInsideAFrameIsReportedAndReachesTheProgramsHandler)
{
    struct Case {
        const char* arguments;
        int exitCode;
        const char* module; // of the crash log lines
    };
    // Exit code 42 shows that the fault went on to the program's own handler after the report. The
    // last case faults in the database library, so its log lines must carry the DLL's name and not
    // that of the program.
    const Case cases[] = {
        {"gpf av", 42, "support_probe.exe"},
        {"gpf memcpy", 42, "support_probe.exe"},
        {"export-av", 42, "vlDB07.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::vector<std::string> log;
        ASSERT_EQ(c.exitCode, RunProbe(c.arguments, &log));
        ASSERT_FALSE(log.empty());
        // Every line begins "2024-03-05, 14:07.09.123 <module> "; the result text's own line breaks
        // continue its line.
        const std::string prefix = std::string(" ") + c.module + " ";
        // The time stamp takes 24 characters, so the module prefix starts at index 24. For "
        // support_probe.exe ", 19 characters long, the text itself starts at 43. The length is
        // tested first, which keeps the index checks within short continuation lines.
        auto stamped = [&](const std::string& line) {
            return line.size() > 24 + prefix.size() && line[4] == '-' && line[10] == ',' && line[14] == ':' &&
                   line[17] == '.' && line[20] == '.';
        };
        ASSERT_TRUE(stamped(log.front())) << log.front();
        for (const std::string& line : log)
            if (stamped(line))
                EXPECT_EQ(prefix, line.substr(24, prefix.size())) << line;
        // Counts the lines whose text begins with start, so that the checks below also notice a
        // part written twice.
        auto texts = [&](const std::string& start) {
            size_t n = 0;
            for (const std::string& line : log)
                n += stamped(line) && line.compare(24 + prefix.size(), start.size(), start) == 0;
            return n;
        };
        EXPECT_EQ(1u, texts(">>>========================= "));
        EXPECT_EQ(1u, texts("Exception code: 0xc0000005 (Access Violation)"));
        EXPECT_EQ(1u, texts("Registers:"));
        EXPECT_EQ(1u, texts("Code environment:"));
        EXPECT_EQ(1u, texts("Stack Trace:"));
        EXPECT_EQ(1u, texts("<<<========================= "));
    }
}

TEST(CrashProtection, BreakpointsLanguageExceptionsAndSystemProbesPassWithoutReport)
{
    struct Case {
        const char* scenario;
        int exitCode;
    };
    const Case cases[] = {
        {"int3", 0},   // stepped over
        {"cxx", 7},    // caught by the program outside the frame
        {"isbad", 5},  // the probe answers TRUE
        {"lstrlen", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        std::vector<std::string> log;
        EXPECT_EQ(c.exitCode, RunProbe(std::string("gpf ") + c.scenario, &log));
        // The message is only built when the check fails. That matters here, because front() may
        // not be called on an empty vector.
        EXPECT_TRUE(log.empty()) << log.front();
    }
}

// A stack overflow's report is written by a helper thread while the overflowing thread waits.
// When the report needs a lock the program holds for good (here the crash handler's own), it
// hangs: after a few seconds without progress the report's last words (marker, exception,
// registers, modules) go to the crash log and the process ends with 127. Simulated (the report
// of an overflow called on this thread) and real (a recursion inside a frame).
TEST(CrashProtection, AReportThatHangsEndsTheProcessWithItsLastWords)
{
    for (const char* scenario : {"stalled", "overflow"}) {
        SCOPED_TRACE(scenario);
        std::vector<std::string> log;
        // The difference of two tick counts stays right when the counter wraps to zero between
        // them, because the subtraction is unsigned.
        const DWORD start = GetTickCount();
        EXPECT_EQ(127, RunProbe(std::string("gpf ") + scenario, &log));
        EXPECT_LT(GetTickCount() - start, 50000u) << "the process ended by its deadline, not the test's";
        ASSERT_FALSE(log.empty());
        // The counts cover everything the run added to the log. The last words must therefore be
        // complete, and must not repeat a line that the hanging report had already written there.
        EXPECT_EQ(1u, oxtest::LinesContaining(log, "(report stalled)").size());
        EXPECT_EQ(1u, oxtest::LinesContaining(log, "Exception code: 0xc00000fd").size());
        EXPECT_EQ(1u, oxtest::LinesContaining(log, " RIP: 0x").size());
        EXPECT_EQ(1u, oxtest::LinesContaining(log, "List of Modules:").size());
        EXPECT_FALSE(oxtest::LinesContaining(log, "support_probe.exe").empty());
        EXPECT_EQ(1u, oxtest::LinesContaining(log, "<<<========================= ").size());
    }
}

// Opening the symbol reader loads libraries, which takes seconds on a busy machine: a report
// whose reader opens slower than a step may go without progress is not taken for a hanging one.
TEST(CrashProtection, ASlowSymbolReaderIsNotAHangingReport)
{
    // A slow reader must still lead to a complete report: the normal closing marker appears once,
    // no last words are written, and the helper ends with 0 instead of the 127 of a stalled one.
    std::vector<std::string> log;
    EXPECT_EQ(0, RunProbe("gpf slowreader", &log));
    EXPECT_TRUE(oxtest::LinesContaining(log, "(report stalled)").empty());
    EXPECT_EQ(1u, oxtest::LinesContaining(log, "Exception code: 0xc00000fd (Stack Overflow)").size());
    EXPECT_EQ(1u, oxtest::LinesContaining(log, "<<<========================= ").size());
}

TEST(CrashProtection, YesToTheFinalQuestionEndsTheProgram)
{
    // (questions are asked only in an interactive session: every session of the emulator is one)
    ASSERT_TRUE(IsInteractiveSession()) << "the session is not interactive: the final question cannot be tested";
    struct Case {
        const char* answers;
        int exitCode;
    };
    // Yes ends the process with 127 before its own handler gets a turn. No lets the exception go
    // on to that handler, which ends it with 42.
    const Case cases[] = {{"IDYES", 127}, {"IDNO", 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        // The box appears in the helper process, yet its answer is set and its record read here.
        // The object must therefore exist before RunProbe starts and until the records have been
        // fetched.
        oxtest::CtlLog boxes;
        boxes.SetAnswers(c.answers);
        std::vector<std::string> log;
        EXPECT_EQ(c.exitCode, RunProbe("gpf ask", &log));
        auto shown = boxes.Records("MessageBox");
        // Exactly one box: without AllowFullGPFInfo in the registry the question about the full
        // report is not asked, so the first record is already the final question.
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ("Access Violation", shown[0][1]);
        EXPECT_EQ("0x42014", shown[0][3]);
        EXPECT_FALSE(log.empty());
    }
}
