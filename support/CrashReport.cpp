/*
 * Writes the report of an exception to the log targets of a clsGPFProtection frame.
 * WriteCrashReport picks the thread that does the work, and WriteReport then holds the crash
 * handler's lock while it chooses the detail, logs registers and code bytes, adds a dump or a
 * stack trace and may ask whether to end the program. Boxes appear only when the frame's flags and
 * the kind of session allow them. WriteStalledCrashReport is a separate, shorter way that goes
 * straight to the crash log and shares none of these steps.
 */
#include "CrashReport.h"

#include <cstring>

#include <psapi.h>

#include "CrashSymbolReader.h"
#include "PathHelpers.h"
#include "PrintfFormat.h"
#include "StackWalk.h"
#include "clsGPFProtection.h"
#include "clsLibInfo.h"
#include "clsMessageBoxThread.h"

namespace {

struct ExceptionName {
    DWORD code;
    const char* name;
};

// Searched from the top by GetExceptionName; a code that is not listed gets its text from NTDLL
// instead.
const ExceptionName kExceptionNames[] = {
    {0x80000002, "Misalignment"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "SingleStep"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "Paging error"},
    {0xC000001D, "Illegal Instruction Encountered"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Bounds Exceeded"},
    {0xC000008D, "Float: Denormal Operand"},
    {0xC000008E, "Float: Division by Zero"},
    {0xC000008F, "Float: Inexact Result"},
    {0xC0000090, "Float: Invalid Operation"},
    {0xC0000091, "Float: Overflow"},
    {0xC0000092, "Float: StackCheck"},
    {0xC0000093, "Float: Underflow"},
    {0xC0000094, "Integer Division by Zero"},
    {0xC0000095, "Integer: Overflow"},
    {0xC0000096, "Privileged Instruction Encountered"},
    {0xC00000FD, "Stack Overflow"},
};

// The %s takes the exception's name. The three answers explained in the text are the modes
// ChooseReportMode returns: Ja 2, Nein 1, Abbrechen 0. Both languages must keep the same
// placeholders, since one Format call serves them.
const char kQuestionGerman[] =
    "Das Programm meldet einen Ausnahmefehler (%s).\n\nEs kann eine Datei mit Informationen zum Problem erstellt "
    "werden, die bei der Suche nach der Ursache helfen kann.\nWährend der Erstellung der Datei wird Ihr Rechner "
    "möglicherweise eine Internetverbindung zu Microsoft herstellen, um erweiterte Informationen zu "
    "Microsoft-Dateien (sog. PDB-Dateien) herunterzuladen.\nMöchten Sie diese Datei erstellen?\n\nJa: voller Report "
    "(kann mehrere Minuten dauern)\nNein: minimaler Report (weniger Information, keine Internetverbindung)\n"
    "Abbrechen: keine Information gewuenscht\n";
const char kQuestionEnglish[] =
    "An exception (%s) occurred.\n\nDo you want to create a file that contains information about this exception?\n"
    "This file will be helpful to trace the cause of the problem. During the creation of the file your computer "
    "might open an internet connection to Microsoft in order to download extended information for Microsoft files "
    "(PDB files).\n\nYES: full report (might take a couple of minutes)\nNO: small report (less information, no "
    "internet connection)\nCancel: do not create any information\n";
// The first %s is the path of the crash log, the second the dump line, which is empty when no dump
// was written.
const char kResultGerman[] = "Ergebnis:\n- Die Informationen ueber den Ausnahmefehler wurden in die Datei '%s' "
                             "geschrieben.\n%s\n\nSoll die Applikation jetzt beendet werden?\n";
const char kResultEnglish[] =
    "Result:\n- The stack trace has been stored into the file '%s'.\n%s\n\nShall the application be terminated now?\n";
const char kDumpGerman[] = "- Der Speicherauszug befindet sich in der Datei '%s'.";
const char kDumpEnglish[] = "- The memory dump has been stored into the file '%s'.";

const UINT kFirstQuestionStyle = MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL | MB_TOPMOST; // 0x42023
const UINT kFinalQuestionStyle = MB_YESNO | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST;          // 0x42014

int Ask(const char* caption, const char* text, UINT style)
{
    // The user takes the time the answer needs.
    CrashPatience patience(INFINITE);
    clsMessageBoxThread box(text, caption, style);
    return box.Ask();
}

void Timestamp(char* buffer, size_t size)
{
    // Both texts start empty, so a failed call leaves its half of the stamp blank.
    char date[80] = "", time[80] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_FORCE24HOURFORMAT, nullptr, nullptr, time, sizeof time);
    Format(buffer, size, "%s, %s", date, time);
}

// One report with the thread that met the exception and its stack range.
struct ReportJob {
    clsGPFProtection* frame;
    EXCEPTION_RECORD* record;
    CONTEXT* context;
    // The bounds belong to the thread that met the exception. They travel with the job because
    // WriteReport may run on a helper thread, whose own stack range would be wrong for the walk.
    uintptr_t stackLow;
    uintptr_t stackHigh;
    DWORD threadId;
};

// The trace made without a symbol reader: first the address of the exception, then up to 100
// frames found within the job's stack range. A non-zero bad address means that the walk stopped
// there, and it is logged so that a short trace explains itself.
void LogOwnStackWalk(clsGPFProtection& frame, const ReportJob& job)
{
    DWORD targets = frame.GetLogTargets();
    char text[400];
    frame.Log(targets, "Stack Trace:");
    GetAddressText(job.context->Rip, text, sizeof text);
    frame.Log(targets, "%#p=%s", (void*)job.context->Rip, text);
    const int kMost = 100;
    StackWalkItem items[kMost];
    uintptr_t bad = 0;
    int n = WalkStackFrames(*job.context, items, kMost, &bad, job.stackLow, job.stackHigh);
    for (int i = 0; i < n; ++i) {
        char location[400], call[400];
        FormatStackFrame(items[i], call, location, sizeof location, sizeof call);
        frame.Log(targets, "---------------------------------------------------------");
        frame.Log(targets, "%s", location);
        frame.Log(targets, "%s", call);
    }
    if (bad)
        frame.Log(targets, "can't continue: invalid address %#p", (void*)bad);
}

// Runs from lock to unlock without an early return; a new return in between would leave the crash
// handler's lock held. The mode decides the extent: 0 gives registers and code bytes only, 1 adds
// the library's own stack walk, 2 uses the symbol reader for a dump, the module list and the
// trace.
void WriteReport(const ReportJob& job)
{
    clsCrashWorkGuard busy;
    CrashHandlerLock();
    clsGPFProtection& frame = *job.frame;
    const EXCEPTION_RECORD* record = job.record;
    const CONTEXT* c = job.context;
    const DWORD targets = frame.GetLogTargets();

    char name[96];
    GetExceptionName(record->ExceptionCode, name, sizeof name);
    clsCrashSymbolReader* reader = nullptr;
    {
        CrashPatience patience(CrashPatience::kCrashReaderMs);
        reader = OpenCrashSymbolReader();
    }
    // Chosen before the first line is logged, so a question to the user is answered before the
    // report starts.
    int mode = ChooseReportMode(frame, name, reader != nullptr);

    char stamp[200];
    Timestamp(stamp, sizeof stamp);
    frame.Log(targets, ">>>========================= %s", stamp);
    frame.Log(targets, "Exception code: 0x%08x (%s)", (unsigned)record->ExceptionCode, name);
    frame.Log(targets, "Registers:");
    frame.Log(targets, "RIP: 0x%016I64x", c->Rip);
    frame.Log(targets, "RAX: 0x%016I64x, RBX: 0x%016I64x, RCX: 0x%016I64x, RDX: 0x%016I64x", c->Rax, c->Rbx, c->Rcx,
              c->Rdx);
    frame.Log(targets, "RSI: 0x%016I64x, RDI: 0x%016I64x, RSP: 0x%016I64x, RBP: 0x%016I64x (Stack Range: 0x%016I64x..0x%016I64x)",
              c->Rsi, c->Rdi, c->Rsp, c->Rbp, (unsigned long long)job.stackLow, (unsigned long long)job.stackHigh);
    frame.Log(targets, "R8: 0x%016I64x, R9: 0x%016I64x, R10: 0x%016I64x, R11: 0x%016I64x", c->R8, c->R9, c->R10, c->R11);
    frame.Log(targets, "R12: 0x%016I64x, R13: 0x%016I64x, R14: 0x%016I64x, R15: 0x%016I64x", c->R12, c->R13, c->R14,
              c->R15);
    frame.Log(targets, "CS: 0x%04x, DS: 0x%04x, ES: 0x%04x, FS: 0x%04x, GS: 0x%04x, SS: 0x%04x", c->SegCs, c->SegDs,
              c->SegEs, c->SegFs, c->SegGs, c->SegSs);
    frame.Log(targets, "Flags:0x%08x", (unsigned)c->EFlags);
    frame.Log(targets, "Code environment:");
    CodeEnvironmentDump(frame, c->Rip);

    char dump[MAX_PATH] = "";
    bool symbolic = false;
    if (mode == 2 && reader) {
        // The symbol reader's work (a dump, symbols that may come from afar) takes its time.
        CrashPatience patience(CrashPatience::kCrashSymbolsMs);
        EXCEPTION_POINTERS pointers = {job.record, job.context};
        // An empty path stands for "no dump" further down, so a failed attempt clears whatever the
        // reader may have put there.
        if (!reader->WriteMiniDump(dump, sizeof dump, &pointers, job.threadId))
            dump[0] = 0;
        reader->LogModuleList(frame);
        // When the reader gets no trace, symbolic stays false and the own stack walk below steps
        // in, so mode 2 does not end without a trace.
        symbolic = reader->LogStackTrace(frame, job.context);
    }
    if (mode >= 1 && !symbolic)
        LogOwnStackWalk(frame, job);

    frame.Log(targets, "");
    // The wish to quit is only noted: the end line, the reader and the lock still have to be dealt
    // with, and ExitProcess does not return.
    bool quit = false;
    if (mode >= 1) {
        bool german = GermanUser();
        // Stays empty without a dump, and the result text then simply has nothing in that place.
        char dumpLine[MAX_PATH + 100] = "";
        if (dump[0])
            Format(dumpLine, sizeof dumpLine, german ? kDumpGerman : kDumpEnglish, dump);
        char result[1200];
        Format(result, sizeof result, german ? kResultGerman : kResultEnglish, GetCrashLogPath(), dumpLine);
        frame.Log(targets, "%s", result);
        // The result is logged in any case; the box needs both the frame's kAsk flag and a session
        // in which someone can answer.
        if ((frame.GetFlags() & clsGPFProtection::kAsk) && IsInteractiveSession())
            quit = Ask(name, result, kFinalQuestionStyle) == IDYES;
    }
    Timestamp(stamp, sizeof stamp);
    frame.Log(targets, "<<<========================= %s", stamp);
    delete reader;
    // Released before ExitProcess, which still runs the detach code of the loaded libraries.
    CrashHandlerUnlock();
    if (quit)
        ExitProcess(127);
}

// Gives WriteReport the form of a thread function for RunForThisThread; param is the ReportJob on
// the waiting thread's stack.
DWORD ReportForThread(void* param)
{
    WriteReport(*static_cast<ReportJob*>(param));
    return 0;
}

// Builds a SID with one sub-authority under the NT authority: SECURITY_INTERACTIVE_RID (4) gives
// S-1-5-4. On success the caller releases it with FreeSid.
bool ReadSid(DWORD rid, PSID* sid)
{
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    return AllocateAndInitializeSid(&nt, 1, rid, 0, 0, 0, 0, 0, 0, 0, sid) != FALSE;
}

} // namespace

// Answers the given buffer in every case, so the call can be used inside another one. A code known
// neither to the table nor to NTDLL leaves an empty text.
const char* GetExceptionName(DWORD code, char* buffer, size_t size)
{
    for (const ExceptionName& e : kExceptionNames)
        if (e.code == code) {
            SafeStrCopy(buffer, e.name, size);
            return buffer;
        }
    char text[81] = "";
    HMODULE ntdll = GetModuleHandleA("NTDLL.DLL");
    if (ntdll)
        FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, ntdll, code, 0, text, sizeof text,
                       nullptr);
    // System messages end with a line break; it is cut because the name is set in parentheses and
    // used as a box caption.
    size_t n = std::strlen(text);
    while (n && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' '))
        text[--n] = 0;
    SafeStrCopy(buffer, text, size);
    return buffer;
}

// Answers 4 for the accounts and the host named below, 1 for an interactive session and 3 for any
// other. The groups in the process token decide; where they cannot be read, being able to open the
// user's Software key counts as interactive.
int GetSessionKind()
{
    static char s_user[33];
    static bool s_userRead = false;
    // The name is read once; a failed read is remembered as an empty name, which matches neither
    // account.
    if (!s_userRead) {
        DWORD size = sizeof s_user;
        if (!GetUserNameA(s_user, &size))
            s_user[0] = 0;
        s_userRead = true;
    }
    if (_stricmp(s_user, "system") == 0 || _stricmp(s_user, "aspnet") == 0 ||
        _stricmp(g_LibInfo.HostName(), "aspnet_wp") == 0)
        return 4;

    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return 3;
        RegCloseKey(key);
        return 1;
    }
    DWORD size = 0;
    // The first call only asks for the size and is expected to fail; the second one fills the
    // block.
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    TOKEN_GROUPS* groups = size ? static_cast<TOKEN_GROUPS*>(LocalAlloc(LMEM_FIXED, size)) : nullptr;
    int kind = 3;
    if (groups && GetTokenInformation(token, TokenGroups, groups, size, &size)) {
        // The group INTERACTIVE makes the session interactive; SERVICE, or neither, does not.
        PSID interactive = nullptr;
        if (ReadSid(SECURITY_INTERACTIVE_RID, &interactive)) {
            // The loop ends with the first match, since kind is then 1.
            for (DWORD i = 0; i < groups->GroupCount && kind != 1; ++i)
                if (EqualSid(groups->Groups[i].Sid, interactive))
                    kind = 1;
            FreeSid(interactive);
        }
    } else {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key) == ERROR_SUCCESS) {
            RegCloseKey(key);
            kind = 1;
        }
    }
    if (groups)
        LocalFree(groups);
    CloseHandle(token);
    return kind;
}

bool IsInteractiveSession()
{
    int kind = GetSessionKind();
    return kind == 1 || kind == 2;
}

bool GermanUser() { return PRIMARYLANGID(GetUserDefaultLangID()) == LANG_GERMAN; }

// Settles the mode in three steps: without a symbol reader it is 1 whatever the switches say; then
// GenerateFullGPFInfo sets 0 or 2 if it is present; last, the user's answer overrides both if
// asking is allowed.
int ChooseReportMode(clsGPFProtection& frame, const char* exceptionName, bool symbolReader)
{
    if (!symbolReader)
        return 1;
    int mode = 1;
    char first;
    // A value starting with F or 0 turns the extra information off; any other value asks for the
    // full report. A missing switch leaves 1.
    if (ReadGPFSwitch("GenerateFullGPFInfo", &first))
        mode = first == 'F' || first == '0' ? 0 : 2;
    // The other way round here: only a value starting with T or 1 allows the question, and a
    // missing switch forbids it.
    bool allowed = ReadGPFSwitch("AllowFullGPFInfo", &first) && (first == 'T' || first == '1');
    if (allowed && (frame.GetFlags() & clsGPFProtection::kAsk) && IsInteractiveSession()) {
        char text[2048];
        Format(text, sizeof text, GermanUser() ? kQuestionGerman : kQuestionEnglish, exceptionName);
        switch (Ask(exceptionName, text, kFirstQuestionStyle)) {
        case IDYES:
            mode = 2;
            break;
        case IDNO:
            mode = 1;
            break;
        case IDCANCEL:
            mode = 0;
            break;
        // Without one of the three answers the mode from the switch stays.
        default:
            break;
        }
    }
    return mode;
}

// Logs the bytes around an address in lines of 16, from about 64 before it to about 64 after it.
// Unreadable bytes show as "--", so an address in unmapped memory still gives its lines.
void CodeEnvironmentDump(clsGPFProtection& frame, uintptr_t address)
{
    DWORD targets = frame.GetLogTargets();
    // Both ends are rounded down to a multiple of 16. Address 0x1005 gives 0xFC0 up to, but not
    // including, 0x1040, which is 8 lines; 0x100F gives 0xFC0 to 0x1050, which is 9.
    uintptr_t from = (address - 64) & ~(uintptr_t)15;
    uintptr_t to = (address + 65) & ~(uintptr_t)15;
    for (uintptr_t line = from; line < to; line += 16) {
        unsigned char bytes[16];
        // One read for the whole line is tried first; only if it fails is each byte read by
        // itself.
        bool all = SafeRead(bytes, line, sizeof bytes);
        char text[100];
        int n = Format(text, sizeof text, "0x%016I64x ", (unsigned long long)line);
        for (int i = 0; i < 16; ++i) {
            unsigned char b;
            bool readable = all ? (b = bytes[i], true) : SafeRead(&b, line + i, 1);
            // The buffer has room to spare: 19 characters for the address and 16 times 3 for the
            // bytes make 67 of 100.
            n += readable ? Format(text + n, sizeof text - (size_t)n, "%02x ", b) : Format(text + n, sizeof text - (size_t)n, "-- ");
        }
        frame.Log(targets, " %s", text);
    }
}

// The helper thread is needed only if the current thread is the one whose stack overflowed. If the
// report already runs on another thread, that one has a stack of its own and writes directly.
void WriteCrashReport(clsGPFProtection& frame, EXCEPTION_RECORD* record, CONTEXT* context)
{
    const CrashSubject subject = GetCrashSubject();
    ReportJob job = {&frame, record, context, subject.stackLow, subject.stackHigh, subject.threadId};
    // The exhausted stack of a thread whose stack overflowed has no room for a report: a helper
    // thread writes it while this one waits (the report reads the frame, record and context on
    // this stack until its end).
    if (record->ExceptionCode == EXCEPTION_STACK_OVERFLOW && subject.threadId == GetCurrentThreadId()) {
        const CrashFacts facts = {record, context};
        RunForThisThread(&ReportForThread, &job, &facts);
        return;
    }
    WriteReport(job);
}

// WriteReport keeps the crash handler's lock until its end, so this function must not ask for it,
// nor go through the frame's Log. New lines belong here only if they can be made from the
// arguments or from calls that need no lock of the program.
void WriteStalledCrashReport(const EXCEPTION_RECORD* record, const CONTEXT* c, uintptr_t stackLow, uintptr_t stackHigh)
{
    // Only the crash log, line by line, with nothing that takes a lock of the program: the report
    // that hangs may wait for any of them.
    char line[600];
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Plain numbers in a fixed order, unlike Timestamp, which asks for the user's date and time
    // formats.
    Format(line, sizeof line, ">>>========================= %02u.%02u.%04u, %02u:%02u:%02u (report stalled)", now.wDay,
           now.wMonth, now.wYear, now.wHour, now.wMinute, now.wSecond);
    AppendCrashLogLine(line);
    Format(line, sizeof line, "Exception code: 0x%08x", (unsigned)record->ExceptionCode);
    AppendCrashLogLine(line);
    AppendCrashLogLine("Registers:");
    Format(line, sizeof line, "RIP: 0x%016I64x", c->Rip);
    AppendCrashLogLine(line);
    Format(line, sizeof line, "RAX: 0x%016I64x, RBX: 0x%016I64x, RCX: 0x%016I64x, RDX: 0x%016I64x", c->Rax, c->Rbx,
           c->Rcx, c->Rdx);
    AppendCrashLogLine(line);
    Format(line, sizeof line,
           "RSI: 0x%016I64x, RDI: 0x%016I64x, RSP: 0x%016I64x, RBP: 0x%016I64x (Stack Range: 0x%016I64x..0x%016I64x)",
           c->Rsi, c->Rdi, c->Rsp, c->Rbp, (unsigned long long)stackLow, (unsigned long long)stackHigh);
    AppendCrashLogLine(line);
    Format(line, sizeof line, "R8: 0x%016I64x, R9: 0x%016I64x, R10: 0x%016I64x, R11: 0x%016I64x", c->R8, c->R9,
           c->R10, c->R11);
    AppendCrashLogLine(line);
    Format(line, sizeof line, "R12: 0x%016I64x, R13: 0x%016I64x, R14: 0x%016I64x, R15: 0x%016I64x", c->R12, c->R13,
           c->R14, c->R15);
    AppendCrashLogLine(line);
    Format(line, sizeof line, "Flags:0x%08x", (unsigned)c->EFlags);
    AppendCrashLogLine(line);
    // The modules from the process's own lists, read as another process would read them (no
    // loader lock).
    AppendCrashLogLine("List of Modules:");
    HMODULE modules[512];
    DWORD needed = 0;
    HANDLE process = GetCurrentProcess();
    if (EnumProcessModules(process, modules, sizeof modules, &needed)) {
        // needed tells the size of the full list, even if the array was too small for it. With
        // 8-byte handles 4800 bytes mean 600 modules, of which the 512 stored ones are logged.
        const DWORD count = needed / sizeof modules[0] < 512 ? needed / sizeof modules[0] : 512;
        for (DWORD i = 0; i < count; ++i) {
            // Path and info start empty for each module, so a failed query gives a line with zeros
            // or no path instead of the previous module's data.
            char path[MAX_PATH] = "";
            MODULEINFO info = {};
            GetModuleFileNameExA(process, modules[i], path, sizeof path);
            GetModuleInformation(process, modules[i], &info, sizeof info);
            Format(line, sizeof line, "0x%016I64x 0x%08x %s", (unsigned long long)(uintptr_t)info.lpBaseOfDll,
                   (unsigned)info.SizeOfImage, path);
            AppendCrashLogLine(line);
        }
    }
    // Read again, so the closing line shows when this report ended and not when it began.
    GetLocalTime(&now);
    Format(line, sizeof line, "<<<========================= %02u.%02u.%04u, %02u:%02u:%02u", now.wDay, now.wMonth,
           now.wYear, now.wHour, now.wMinute, now.wSecond);
    AppendCrashLogLine(line);
}
