// The Windows version the toolkit runs on, read once for the process.
#pragma once

#include <windows.h>

// The process-wide version record: zeroed, its size set, filled by GetVersionExA on the first call;
// later calls return the same record.
const OSVERSIONINFOA& TkGetOSVersionInfo();
