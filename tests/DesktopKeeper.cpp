// Holds the Wine desktop of a test session open. The first program of a prefix that touches the
// desktop makes Wine start the desktop process, and that process inherits the program's standard
// output and error. Under a test run those are ctest's (or a test script's) pipes, so a test looked
// as if it hung after its last line while the desktop process, busy with the windows of other
// tests, held its pipe open. The session script starts this program first, with its standard
// handles on /dev/null, so the desktop process is started from here and lives until the session
// ends. Its only argument names a file it creates once the desktop exists.
//
// "--check": creates a window and ends, with 1 when it could not. On a busy machine Wine may give
// up waiting for the desktop process ("The explorer process failed to start"), and every window of
// the session fails after that; the session script checks this way and starts the server again.
// The keeper itself creates no window: its thread never reads messages, and a thread's first
// window also brings its input-method window, which would answer nothing (with the window made
// here, OX's windows missed messages in loaded runs).
#include <windows.h>

#include <string.h>

int main(int argc, char** argv)
{
    GetDesktopWindow();
    if (argc > 1 && strcmp(argv[1], "--check") == 0) {
        HWND probe = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        if (!probe)
            return 1;
        DestroyWindow(probe);
        return 0;
    }
    if (argc > 1) {
        HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (ready != INVALID_HANDLE_VALUE)
            CloseHandle(ready);
    }
    // Ended by the session's end (wineserver -k).
    Sleep(INFINITE);
    return 0;
}
