// The binding of the report engine "VLRP11.DLL": loaded by name for the lifetime of a report job
// (never linked), its entry points bound into a table. Several jobs alive at once share one load
// (a reference count); the last one gone frees the library.
//
// The table keeps the 32-bit decorated names ("_RpJobOpen@4"), whose byte count documents each
// call's arity; the 64-bit library exports the plain names, which the lookup uses. A library
// that lacks any of the entry points is freed at once and counts as not loadable.
//
// Only the user-interface thread makes report jobs: nothing here is locked.
#pragma once

#include <windows.h>

// Every entry point the program calls: name, argument bytes of the 32-bit decoration, result and
// parameters.
#define OX_REPORT_ENGINE_ENTRIES(X)                                                                          \
    X(RpJobOpen, 4, (int flags))                                                                             \
    X(RpJobClose, 4, (int job))                                                                              \
    X(RpSetOption, 12, (int job, int option, int value))                                                     \
    X(RpSetOptionStringA, 12, (int job, int option, const char* value))                                      \
    X(RpSetFileExtensionsA, 20, (int job, int type, const char* project, const char* print, const char* preview)) \
    X(RpDefineVariableStart, 4, (int job))                                                                   \
    X(RpDefineFieldStart, 4, (int job))                                                                      \
    X(RpDefineVariableA, 12, (int job, const char* name, const char* value))                                 \
    X(RpDefineVariableExtA, 20, (int job, const char* name, const char* value, int type, int reserved))      \
    X(RpDefineVariableExtHandleA, 20, (int job, const char* name, HANDLE icon, int type, int reserved))      \
    X(RpDefineFieldA, 12, (int job, const char* name, const char* value))                                    \
    X(RpDefineFieldExtA, 20, (int job, const char* name, const char* value, int type, int reserved))         \
    X(RpSelectFileDlgTitleExA, 28,                                                                           \
      (int job, HWND owner, const char* title, int type, char* buffer, int size, void* reserved))            \
    X(RpDefineLayoutA, 20, (int job, HWND owner, const char* title, int type, const char* project))          \
    X(RpPrintWithBoxStartA, 28,                                                                              \
      (int job, int type, const char* project, int flags, int boxKind, HWND owner, const char* title))       \
    X(RpPrintOptionsDialogA, 12, (int job, HWND owner, const char* title))                                   \
    X(RpPrintGetOption, 8, (int job, int option))                                                            \
    X(RpPrintSetOption, 12, (int job, int option, int value))                                                \
    X(RpPrintSetOptionStringA, 12, (int job, int option, const char* value))                                 \
    X(RpPrintGetPrinterInfoA, 20, (int job, char* device, int deviceSize, char* port, int portSize))         \
    X(RpPreviewSetTempPathA, 8, (int job, const char* directory))                                            \
    X(RpPrintSetBoxTextA, 12, (int job, const char* text, int percent))                                      \
    X(RpPrint, 4, (int job))                                                                                 \
    X(RpPrintFields, 4, (int job))                                                                           \
    X(RpPrintFieldsEnd, 4, (int job))                                                                        \
    X(RpPrintEnd, 8, (int job, int flags))                                                                   \
    X(RpPreviewDisplayA, 16, (int job, const char* project, const char* directory, HWND owner))              \
    X(RpPreviewDeleteFilesA, 12, (int job, const char* project, const char* directory))                      \
    X(RpExprErrorA, 12, (int job, char* buffer, int size))

// The bound entry points: all empty while the engine is not loaded.
struct ReportEngineCalls {
#define OX_REPORT_ENGINE_FIELD(name, bytes, params) int(WINAPI* name) params;
    OX_REPORT_ENGINE_ENTRIES(OX_REPORT_ENGINE_FIELD)
#undef OX_REPORT_ENGINE_FIELD
};

// The number of entry points in the table (29).
const int kReportEngineEntryCount = 0
#define OX_REPORT_ENGINE_COUNT(name, bytes, params) +1
    OX_REPORT_ENGINE_ENTRIES(OX_REPORT_ENGINE_COUNT)
#undef OX_REPORT_ENGINE_COUNT
    ;

// Loads "VLRP11.DLL" (LoadReportEngineLibrary).
int LoadReportEngine();
// Takes a reference; the first one loads the library (no system error box while it is looked
// for) and binds the table. 0 when the library is (or already was) loaded, -1 when it cannot be
// loaded or lacks an entry point (also for a job started while an earlier job's load failed).
// The reference is taken in any case: every call is matched by
// one of UnloadReportEngine, after which a new load tries the file again.
int LoadReportEngineLibrary(const char* fileName);
// Drops a reference: the remaining count while it is above 0; else the result of freeing the
// library (0 when none is loaded), the table emptied.
int UnloadReportEngine();

// The table (entries empty while not loaded).
const ReportEngineCalls& ReportEngine();
// The current reference count and library handle (for tests and diagnostics).
int ReportEngineReferences();
HMODULE ReportEngineModule();
// The decorated name of entry i (0 .. kReportEngineEntryCount - 1), e.g. "_RpJobOpen@4".
const char* ReportEngineEntryName(int i);
