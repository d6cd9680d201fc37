// Waking the stations of this machine that wait for a lock when its holder lets it go, instead of
// leaving them to find it free at their next retry. Each lock that a crowd waits for (a table's
// header byte, which the file lock covers as well, an index file's byte, a memo file's write range)
// has a named auto-reset event of its file (by the file's number on its volume, so every process
// and handle of the file finds the same one; two files of two volumes that share a number share an
// event, which costs them a needless retry now and then); a station of this build that waits for
// such a lock waits on the event between its attempts, and one that releases such a lock sets the
// event, which wakes the waiter that has waited longest on it (the system's queue of waiters). The
// byte ranges and their order stay those of every station: a station of an earlier build, or one on
// another machine, neither sets nor waits on the event, and the waiters still try again when their
// wait on the event times out, so they find a lock such a station let go as before.
#pragma once

#include <windows.h>

#include <cstdint>

class clsLockWake {
public:
    // The event a waiter for the range of the file waits on between attempts; NULL when the range
    // has none (a record's byte, a memo's block) or it cannot be had.
    static HANDLE EventFor(HANDLE file, uint64_t offset, uint64_t length);
    // The range of the file was released: its waiters' event is set.
    static void Released(HANDLE file, uint64_t offset, uint64_t length);
    // Tests: the event's name for the range of the file (empty when it has none).
    static bool NameOf(HANDLE file, uint64_t offset, uint64_t length, char* name, size_t size);
};
