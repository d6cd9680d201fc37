#include "ReportEngine.h"

#include <cstddef>
#include <string>

namespace {

const char kEngineFile[] = "VLRP11.DLL";

struct Entry {
    const char* decorated;
    size_t offset; // of the pointer in ReportEngineCalls
};

#define OX_REPORT_ENGINE_ENTRY(name, bytes, params) {"_" #name "@" #bytes, offsetof(ReportEngineCalls, name)},
const Entry kEntries[] = {OX_REPORT_ENGINE_ENTRIES(OX_REPORT_ENGINE_ENTRY)};
#undef OX_REPORT_ENGINE_ENTRY

HMODULE s_module = nullptr;
int s_references = 0;
ReportEngineCalls s_calls{};

FARPROC& Slot(const Entry& entry)
{
    return *reinterpret_cast<FARPROC*>(reinterpret_cast<char*>(&s_calls) + entry.offset);
}

// The exported name of a decorated one: without the leading '_' and the "@bytes" (64-bit exports
// carry no decoration).
std::string PlainName(const char* decorated)
{
    std::string name = decorated + (decorated[0] == '_' ? 1 : 0);
    size_t at = name.find('@');
    return at == std::string::npos ? name : name.substr(0, at);
}

} // namespace

int LoadReportEngine()
{
    return LoadReportEngineLibrary(kEngineFile);
}

int LoadReportEngineLibrary(const char* fileName)
{
    // In use: a failed load is not tried again before the count is back at 0, and a job meanwhile
    // gets the failure too, never an empty table.
    if (s_references++ > 0)
        return s_module ? 0 : -1;
    UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    HMODULE module = fileName ? LoadLibraryA(fileName) : nullptr;
    SetErrorMode(previous);
    if (!module)
        return -1;
    bool complete = true;
    for (const Entry& entry : kEntries) {
        Slot(entry) = GetProcAddress(module, PlainName(entry.decorated).c_str());
        complete = complete && Slot(entry) != nullptr;
    }
    if (!complete) {
        // An engine without every entry point the program calls would end in a call through an
        // empty pointer: it is not loadable.
        s_calls = ReportEngineCalls{};
        FreeLibrary(module);
        return -1;
    }
    s_module = module;
    return 0;
}

int UnloadReportEngine()
{
    if (--s_references > 0)
        return s_references;
    if (s_references < 0)
        s_references = 0; // more unloads than loads: nothing is held
    if (!s_module)
        return 0;
    BOOL freed = FreeLibrary(s_module);
    s_module = nullptr;
    s_calls = ReportEngineCalls{};
    return freed;
}

const ReportEngineCalls& ReportEngine()
{
    return s_calls;
}

int ReportEngineReferences()
{
    return s_references;
}

HMODULE ReportEngineModule()
{
    return s_module;
}

const char* ReportEngineEntryName(int i)
{
    return i >= 0 && i < kReportEngineEntryCount ? kEntries[i].decorated : nullptr;
}
