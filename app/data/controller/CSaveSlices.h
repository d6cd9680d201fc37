// Saves of many entries one after the other (an import) in slices under the file lock of the
// table they go to (CDbTable::BeginWriteSlice): within a slice a save takes no header, record or
// index byte of its own and leaves its flushes to the slice's end, which is most of what an
// ordinary save costs. The slice is the writing instance's own (the controller's appointment
// instance, or its to-do instance for to-dos): every other area of the program waits for it as
// another station's would.
//
//   Before(kind)   a slice of the other kind, or one held for dwWriteSliceMs, ends; then, unless
//                  within dwWriteSliceGapMs after the last slice, a slice of the kind is taken
//                  with one attempt (not when another station holds a lock of the table: its
//                  dialog open on an entry, its save, its reload slice); the save, look-up or
//                  deletion that follows goes through that kind's instance, in the slice or the
//                  ordinary way (per-row locks, flushed)
//   End()          the slice held ends (the files written back and flushed before the range goes)
//   BeforeNew(kind) before a new entry of the kind is made: as Before, then, unless a slice is
//                  held, the import lock is taken (waiting); AfterNew() after its save lets it go
//
// The import lock is one byte of the table file that importing stations alone lock, past the
// range of the file lock (no header, record or file lock of any station meets it). A slice holds
// it from its start to its end (taken with one attempt after the file lock; when another
// importing station holds it, no slice is taken), a new entry's save outside a slice from
// BeforeNew to AfterNew. So between a look-up of what the table holds and the save of a new entry
// made on it no other importing station makes one, and what it made before is written whole: an
// import that looks again there (CICalImport) makes an entry of a UID at most once.
//
// While a slice is held the busy counter is raised (the update thread starts no pass on the
// instance meanwhile) and companion notices wait for its end. Between two slices other stations
// get in: a writer or a dialog's record lock that met a slice gets it at its next retry.
#pragma once

#include <windows.h>

#include <functional>

class CDataController;
class CTerminTable;

class CSaveSlices {
public:
    explicit CSaveSlices(CDataController& controller);
    // Ends the slice held.
    ~CSaveSlices();
    CSaveSlices(const CSaveSlices&) = delete;
    CSaveSlices& operator=(const CSaveSlices&) = delete;

    // Before an entry of the kind is saved, looked up or deleted (see above).
    void Before(BOOL bTodo);
    void End();
    // Before and after the save of a new entry (see above).
    void BeforeNew(BOOL bTodo);
    void AfterNew();
    // The import lock is held.
    BOOL HoldsImportLock() const { return m_bImportLock; }
    // The slices taken so far.
    long GetSlices() const { return m_nSlices; }
    // Tests only: called by Before within a slice, before the next operation, with the number of
    // slices taken so far and the operations done in this slice (a test ends the process there).
    static void SetInSliceHook(std::function<void(long, long)> hook);

private:
    BOOL LockImport(CTerminTable* pTable, BOOL bWait);
    void UnlockImport();

    CDataController& m_controller;
    HANDLE m_hImportFile = INVALID_HANDLE_VALUE; // the table file, for the import lock alone
    BOOL m_bImportLock = FALSE;
    CTerminTable* m_pTable = nullptr; // the instance holding the slice, or NULL
    DWORD m_dwStart = 0;
    long m_nSlices = 0;
    long m_nInSlice = 0; // operations in the slice held
};
