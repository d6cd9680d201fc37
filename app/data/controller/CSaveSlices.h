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
    // The slices taken so far.
    long GetSlices() const { return m_nSlices; }
    // Tests only: called by Before within a slice, before the next operation, with the number of
    // slices taken so far and the operations done in this slice (a test ends the process there).
    static void SetInSliceHook(std::function<void(long, long)> hook);

private:
    CDataController& m_controller;
    CTerminTable* m_pTable = nullptr; // the instance holding the slice, or NULL
    DWORD m_dwStart = 0;
    long m_nSlices = 0;
    long m_nInSlice = 0; // operations in the slice held
};
