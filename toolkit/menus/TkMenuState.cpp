#include "TkMenuState.h"

#include "TkOSVersion.h"
#include "TkPopupPainting.h"

namespace {

// Windows 95 (9x platform, 4.0 up to 4.9) and Windows NT 4.0.
BYTE IsOldWindows()
{
    const OSVERSIONINFOA& osvi = TkGetOSVersionInfo();
    if (osvi.dwMajorVersion != 4)
        return 0;
    if (osvi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return osvi.dwMinorVersion <= 9 ? 1 : 0;
    return osvi.dwPlatformId == VER_PLATFORM_WIN32_NT && osvi.dwMinorVersion == 0 ? 1 : 0;
}

} // namespace

TK_MENUSTATE tkMenuState = {0, 0,  0, 0,    0,    0,     {0, 0, 0, 0}, 0,     1,     1,        0, IsOldWindows(), -1, -1,
                             0, {}, 0, NULL, NULL, FALSE, FALSE,        FALSE, FALSE, {-1, -1}, 0, 5,              100, NULL};

namespace {

// The popup windows of the main thread are watched from the start of the program (the thread that
// runs the static initialisers) to its end, through the class library's creation hook (a hook of
// our own would cost each window made a request to the system more). At the end, system settings
// still switched off by an open popup come back, also when the program ends inside a menu loop.
struct CTkMenuHookInstaller {
    CTkMenuHookInstaller() { AfxAddWindowWatch(TkMenuWindowWatch); }
    ~CTkMenuHookInstaller()
    {
        TkRestoreMenuSettings();
        AfxRemoveWindowWatch(TkMenuWindowWatch);
    }
};

CTkMenuHookInstaller theMenuHookInstaller;

} // namespace
