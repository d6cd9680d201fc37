/*
 * Defines the process-wide lock objects that serialize the engine call sequences.
 */
#include "DbLocks.h"

CCriticalSection g_areaLocks[kDbAreaLockCount];
CCriticalSection g_engineLock;

