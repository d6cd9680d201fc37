// A sequence of calls on one table that must not be split: holds the lock of the table's work area
// (DbLocks.h) from the first call to the last, so that no other thread moves the area's position
// or changes its field cache in between (a write would otherwise land on the row another thread
// went to). Only the area's lock is held, not the engine lock: each call in the sequence takes the
// engine lock as usual (CDbAreaLock takes the area's lock again, which it may), and a call that
// uses another table meanwhile (the record-id look-up of a new row) may take that table's area.
// Like CDbAreaLock the hold is a scope of engine calls (DbErrors.h): no box is shown and no window
// message sent while it lasts.
#pragma once

class CDbTable;

class CDbAreaHold {
public:
    // A table that is not open holds nothing.
    explicit CDbAreaHold(const CDbTable* pTable);
    ~CDbAreaHold() noexcept(false);
    CDbAreaHold(const CDbAreaHold&) = delete;
    CDbAreaHold& operator=(const CDbAreaHold&) = delete;

private:
    int m_nArea;
    int m_nUncaught;
};
