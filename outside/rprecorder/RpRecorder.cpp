// VLRP11.dll for tests: every call of the report engine's entry points is written to a log, and
// the results are scripted.
//
//   RPRECORDER_LOG      file the calls are appended to, one line each: the name and the
//                       arguments, separated by TAB (texts as given, "null" for none, a window
//                       or icon as "handle"); "Load <error mode>" and "Free" when the library is
//                       loaded and freed
//   RPRECORDER_RESULTS  scripted results: "name=r1,r2,...;name=..." — each call of the name
//                       answers the next of its results (from the first again once the value
//                       changes); past the list (or unnamed) RpJobOpen
//                       answers 1, RpPrintGetOption its option's value set before (0 else), the
//                       others 0
//   RPRECORDER_BUFFER   the text RpSelectFileDlgTitleExA, RpPrintGetPrinterInfoA and RpExprErrorA
//                       write into their buffers (cut to the size given)
// The same source makes a library that lacks RpPrintFieldsEnd (rprecorder-partial), built from
// a module definition without it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Exported by the module definitions (only those a variant names).
#define RP_EXPORT extern "C"

namespace {

// Gives an empty string when the variable is unset, empty or too long. On success the API returns
// the length without the terminator, and for a short buffer the size it needs, so n < sizeof
// buffer tells the two apart: 4095 characters still fit, 4096 count as unset.
std::string Environment(const char* name)
{
    char buffer[4096] = "";
    DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// Looks the path up on each call, so a test can switch logs while the library is loaded. A missing
// path or a file that cannot be opened drops the line silently and leaves the recorded call's
// result unchanged.
void Log(const std::string& line)
{
    std::string path = Environment("RPRECORDER_LOG");
    if (path.empty())
        return;
    // With append access alone each write lands at the end of the file. Sharing and closing after
    // each line let a test read the log while the library is still loaded.
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr);
    CloseHandle(file);
}

std::string Text(const char* text)
{
    return text ? text : "null";
}

// Logs only whether a handle was given, since its value would differ from run to run.
std::string Handle(const void* handle)
{
    return handle ? "handle" : "null";
}

// The scripted results by name; read again (and started from the first) whenever the variable's
// value differs from the one read before.
std::map<std::string, std::vector<int>> s_results;
// How many results of each name have been handed out; it is also the index of the next one.
std::map<std::string, size_t> s_used;
// Last value set for each option, shared by all job numbers and emptied by RpJobOpen.
std::map<int, int> s_printOptions;
std::string s_script;
bool s_read = false;

// Takes the next scripted result of a name, or the fallback. With "RpPrint=0,-5;RpPrintFields=2"
// RpPrint answers 0, then -5, then its fallback, while RpPrintFields counts separately and answers
// 2 first.
int Result(const char* name, int fallback)
{
    std::string script = Environment("RPRECORDER_RESULTS");
    // Setting the same text again does not restart the lists; only a different value does.
    if (!s_read || script != s_script) {
        s_read = true;
        s_script = script;
        s_results.clear();
        s_used.clear();
        size_t start = 0;
        while (start < script.size()) {
            size_t end = script.find(';', start);
            std::string part = script.substr(start, end == std::string::npos ? std::string::npos : end - start);
            size_t equals = part.find('=');
            if (equals != std::string::npos) {
                // A name that occurs twice gets one joined list: "A=1;A=2" acts like "A=1,2". A
                // part without '=' is skipped.
                std::vector<int>& values = s_results[part.substr(0, equals)];
                const char* p = part.c_str() + equals + 1;
                while (*p) {
                    char* next = nullptr;
                    // An empty entry counts as 0, because strtol then consumes nothing and returns
                    // 0: "1,,2" gives 1, 0, 2. Reading stops at the first character after a number
                    // that is not a comma, so "1x,2" gives only 1.
                    values.push_back((int)std::strtol(p, &next, 10));
                    p = *next == ',' ? next + 1 : next;
                    if (next == p && *p != ',')
                        break;
                }
            }
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    auto found = s_results.find(name);
    // A reference, so the increment below is kept for the next call. A name seen for the first
    // time starts at 0.
    size_t& used = s_used[name];
    if (found != s_results.end() && used < found->second.size())
        return found->second[used++];
    return fallback;
}

// Common path of the exports. The result is fetched first so that the line can end with it:
// RpPrint(1) logs RpPrint, TAB, 1, TAB and "= 0" unless a result is scripted.
int Record(const char* name, const std::string& arguments, int fallback = 0)
{
    int result = Result(name, fallback);
    Log(std::string(name) + arguments + "\t= " + std::to_string(result));
    return result;
}

// Puts a TAB before each value, so the text can follow the function name directly.
std::string Args(std::initializer_list<std::string> values)
{
    std::string line;
    for (const std::string& value : values)
        line += "\t" + value;
    return line;
}

std::string N(long long value)
{
    return std::to_string(value);
}

void Fill(char* buffer, int size)
{
    if (!buffer || size < 0)
        return;
    std::string text = Environment("RPRECORDER_BUFFER");
    size_t n = text.size() < (size_t)size ? text.size() : (size_t)size;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // SetErrorMode returns the previous mode but has to set one to do so; the second call puts
        // the old mode back at once.
        UINT mode = SetErrorMode(0);
        SetErrorMode(mode);
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", mode);
        Log(std::string("Load\t") + text);
    } else if (reason == DLL_PROCESS_DETACH)
        Log("Free");
    return TRUE;
}

RP_EXPORT int WINAPI RpJobOpen(int flags)
{
    // Options set for an earlier job must not show up as answers in the new one.
    s_printOptions.clear();
    return Record("RpJobOpen", Args({N(flags)}), 1);
}
// The job number is not checked, here or in the other exports; it is only logged.
RP_EXPORT int WINAPI RpJobClose(int job) { return Record("RpJobClose", Args({N(job)})); }
RP_EXPORT int WINAPI RpSetOption(int job, int option, int value) { return Record("RpSetOption", Args({N(job), N(option), N(value)})); }
RP_EXPORT int WINAPI RpSetOptionStringA(int job, int option, const char* value)
{
    return Record("RpSetOptionStringA", Args({N(job), N(option), Text(value)}));
}
RP_EXPORT int WINAPI RpSetFileExtensionsA(int job, int type, const char* project, const char* print, const char* preview)
{
    return Record("RpSetFileExtensionsA", Args({N(job), N(type), Text(project), Text(print), Text(preview)}));
}
RP_EXPORT int WINAPI RpDefineVariableStart(int job) { return Record("RpDefineVariableStart", Args({N(job)})); }
RP_EXPORT int WINAPI RpDefineFieldStart(int job) { return Record("RpDefineFieldStart", Args({N(job)})); }
RP_EXPORT int WINAPI RpDefineVariableA(int job, const char* name, const char* value)
{
    return Record("RpDefineVariableA", Args({N(job), Text(name), Text(value)}));
}
RP_EXPORT int WINAPI RpDefineVariableExtA(int job, const char* name, const char* value, int type, int reserved)
{
    return Record("RpDefineVariableExtA", Args({N(job), Text(name), Text(value), N(type), N(reserved)}));
}
RP_EXPORT int WINAPI RpDefineVariableExtHandleA(int job, const char* name, HANDLE icon, int type, int reserved)
{
    return Record("RpDefineVariableExtHandleA", Args({N(job), Text(name), Handle(icon), N(type), N(reserved)}));
}
RP_EXPORT int WINAPI RpDefineFieldA(int job, const char* name, const char* value)
{
    return Record("RpDefineFieldA", Args({N(job), Text(name), Text(value)}));
}
RP_EXPORT int WINAPI RpDefineFieldExtA(int job, const char* name, const char* value, int type, int reserved)
{
    return Record("RpDefineFieldExtA", Args({N(job), Text(name), Text(value), N(type), N(reserved)}));
}
// Shows no dialog. The scripted result stands for the user's choice, and the text from
// RPRECORDER_BUFFER for the chosen file.
RP_EXPORT int WINAPI RpSelectFileDlgTitleExA(int job, HWND owner, const char* title, int type, char* buffer, int size,
                                             void* reserved)
{
    // Copied before Fill overwrites the buffer, so the log shows the name the caller proposed. The
    // buffer must hold terminated text on entry.
    std::string proposed = buffer ? buffer : "null";
    int result = Record("RpSelectFileDlgTitleExA",
                        Args({N(job), Handle(owner), Text(title), N(type), proposed, N(size), Handle(reserved)}));
    // A result other than 0, or no text to write, leaves the proposed name in place. Fill puts the
    // terminator behind the copied text, so size - 1 keeps room for it: a size of 5 takes at most
    // 4 characters.
    if (result == 0 && !Environment("RPRECORDER_BUFFER").empty())
        Fill(buffer, size - 1);
    return result;
}
// Opens no designer window and returns at once; the owner is logged only as given or null.
RP_EXPORT int WINAPI RpDefineLayoutA(int job, HWND owner, const char* title, int type, const char* project)
{
    return Record("RpDefineLayoutA", Args({N(job), Handle(owner), Text(title), N(type), Text(project)}));
}
RP_EXPORT int WINAPI RpPrintWithBoxStartA(int job, int type, const char* project, int flags, int boxKind, HWND owner,
                                          const char* title)
{
    return Record("RpPrintWithBoxStartA", Args({N(job), N(type), Text(project), N(flags), N(boxKind), Handle(owner), Text(title)}));
}
RP_EXPORT int WINAPI RpPrintOptionsDialogA(int job, HWND owner, const char* title)
{
    return Record("RpPrintOptionsDialogA", Args({N(job), Handle(owner), Text(title)}));
}
RP_EXPORT int WINAPI RpPrintGetOption(int job, int option)
{
    auto set = s_printOptions.find(option);
    // The stored value is just the fallback, so a scripted result for RpPrintGetOption wins. After
    // RpPrintSetOption(1, 7, 3), an unscripted RpPrintGetOption(1, 7) answers 3.
    return Record("RpPrintGetOption", Args({N(job), N(option)}), set == s_printOptions.end() ? 0 : set->second);
}
RP_EXPORT int WINAPI RpPrintSetOption(int job, int option, int value)
{
    // Stored whatever result is scripted, so an option whose setting was answered with an error
    // still reads back as set.
    s_printOptions[option] = value;
    return Record("RpPrintSetOption", Args({N(job), N(option), N(value)}));
}
RP_EXPORT int WINAPI RpPrintSetOptionStringA(int job, int option, const char* value)
{
    return Record("RpPrintSetOptionStringA", Args({N(job), N(option), Text(value)}));
}
RP_EXPORT int WINAPI RpPrintGetPrinterInfoA(int job, char* device, int deviceSize, char* port, int portSize)
{
    // The buffers are outputs whose contents may be uninitialised on entry, so they are logged as
    // handles and not read as text.
    int result = Record("RpPrintGetPrinterInfoA", Args({N(job), Handle(device), N(deviceSize), Handle(port), N(portSize)}));
    Fill(device, deviceSize);
    if (port && portSize >= 0)
        port[0] = '\0';
    return result;
}
RP_EXPORT int WINAPI RpPreviewSetTempPathA(int job, const char* directory)
{
    return Record("RpPreviewSetTempPathA", Args({N(job), Text(directory)}));
}
RP_EXPORT int WINAPI RpPrintSetBoxTextA(int job, const char* text, int percent)
{
    return Record("RpPrintSetBoxTextA", Args({N(job), Text(text), N(percent)}));
}
// Each export has its own result list, so RpPrint and RpPrintFields can be scripted independently
// of the order in which they are called.
RP_EXPORT int WINAPI RpPrint(int job) { return Record("RpPrint", Args({N(job)})); }
RP_EXPORT int WINAPI RpPrintFields(int job) { return Record("RpPrintFields", Args({N(job)})); }
RP_EXPORT int WINAPI RpPrintFieldsEnd(int job) { return Record("RpPrintFieldsEnd", Args({N(job)})); }
RP_EXPORT int WINAPI RpPrintEnd(int job, int flags) { return Record("RpPrintEnd", Args({N(job), N(flags)})); }
RP_EXPORT int WINAPI RpPreviewDisplayA(int job, const char* project, const char* directory, HWND owner)
{
    return Record("RpPreviewDisplayA", Args({N(job), Text(project), Text(directory), Handle(owner)}));
}
// Deletes nothing: the call is logged and answered, and files in the directory stay.
RP_EXPORT int WINAPI RpPreviewDeleteFilesA(int job, const char* project, const char* directory)
{
    return Record("RpPreviewDeleteFilesA", Args({N(job), Text(project), Text(directory)}));
}
RP_EXPORT int WINAPI RpExprErrorA(int job, char* buffer, int size)
{
    // Logged before the text is written, and the text is written whatever the result is.
    int result = Record("RpExprErrorA", Args({N(job), Handle(buffer), N(size)}));
    Fill(buffer, size);
    return result;
}
