/*
 * Fills one static version record on first use and hands out references to it.
 */
#include "TkOSVersion.h"

#include <string.h>

static_assert(sizeof(OSVERSIONINFOA) == 148, "the version record is 148 bytes on every platform");

const OSVERSIONINFOA& TkGetOSVersionInfo()
{
    static OSVERSIONINFOA s_version = [] {
        OSVERSIONINFOA v;
        memset(&v, 0, sizeof(v));
        // GetVersionExA requires the size beforehand.
        v.dwOSVersionInfoSize = sizeof(v);
        ::GetVersionExA(&v);
        return v;
    }();
    return s_version;
}
