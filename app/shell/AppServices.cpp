// The process-wide services of the application: sound events, version tests, the shutdown
// marker, the appearance keys, the unhandled-exception filter and the command-line test.
#include <afxwin.h>

#include <mmsystem.h>
#include <stdio.h>

#include "AfxRegistry.h"
#include "COrvexApp.h"
#include "ShellResource.h"
#include "vlUT11.h"

namespace {

// Both users of this path, RegisterSoundEvents and GetSoundEventFile, must build on the same key;
// changing it leaves sounds already assigned under the old key unread.
const char kSchemeKey[] = "AppEvents\\Schemes\\Apps\\velmar chronivo";
const char* const kEvents[] = {"OX_Starten", "OX_Beenden", "OX_Erinnerung"};
// Runs parallel to kEvents: label i belongs to event i. RegisterSoundEvents walks both with a
// fixed count of 3, so a new event needs an entry in each array and a higher count there.
const UINT kEventLabels[] = {IDS_SOUND_START, IDS_SOUND_EXIT, IDS_SOUND_REMINDER};

// The values written at every start are written only where they differ (AfxRegSetStringValue).
const REGSAM kReadWrite = KEY_WRITE | KEY_QUERY_VALUE;

// Creates the subkey when it is missing and writes its unnamed default value, which a NULL value
// name selects. A key that cannot be created is passed over silently, so registration goes on with
// the next one.
void SetDefaultValue(HKEY hKey, LPCSTR lpszSubKey, LPCSTR lpszValue)
{
    HKEY hSub;
    if (::RegCreateKeyExA(hKey, lpszSubKey, 0, NULL, 0, kReadWrite, NULL, &hSub, NULL) == ERROR_SUCCESS) {
        AfxRegSetStringValue(hSub, NULL, lpszValue);
        ::RegCloseKey(hSub);
    }
}

// Tests name a file (OX_TEST_SOUND_LOG) that gets one line per sound event played.
void LogSoundEvent(LPCTSTR lpszEvent, LPCTSTR lpszFile)
{
    char szLog[MAX_PATH];
    // A return of 0 means the variable is not set, and then nothing is logged.
    if (::GetEnvironmentVariableA("OX_TEST_SOUND_LOG", szLog, MAX_PATH) == 0)
        return;
    // Append mode keeps the lines of earlier events, as the file is opened and closed again for
    // each one.
    FILE* f = fopen(szLog, "a");
    if (f != NULL) {
        fprintf(f, "%s\t%s\n", lpszEvent, lpszFile);
        fclose(f);
    }
}

} // namespace

void RegisterSoundEvents()
{
    HKEY hScheme;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kSchemeKey, 0, NULL, 0, kReadWrite, NULL, &hScheme, NULL) != ERROR_SUCCESS)
        return;
    AfxRegSetStringValue(hScheme, NULL, "velmar chronivo");
    // The write goes to the event's own key, not to the ".current" key below it that
    // GetSoundEventFile reads, so a sound the user has assigned survives every start.
    for (LPCSTR lpszEvent : kEvents)
        SetDefaultValue(hScheme, lpszEvent, "");
    ::RegCloseKey(hScheme);

    HKEY hLabels;
    // Opened, not created: where the EventLabels key does not exist, the labels are left out and
    // the scheme entries above still stand.
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "AppEvents\\EventLabels", 0, kReadWrite, &hLabels) == ERROR_SUCCESS) {
        for (int i = 0; i < 3; i++) {
            CString strLabel;
            strLabel.LoadString(kEventLabels[i]);
            SetDefaultValue(hLabels, kEvents[i], strLabel);
        }
        ::RegCloseKey(hLabels);
    }
}

BOOL GetSoundEventFile(LPCTSTR lpszEvent, CString& strFile)
{
    CString strKey;
    // For OX_Starten this gives AppEvents\Schemes\Apps\velmar chronivo\OX_Starten\.current, whose
    // default value holds the file name.
    strKey.Format("%s\\%s\\.current", kSchemeKey, lpszEvent);
    char szFile[MAX_PATH];
    // Goes in as the buffer's size in bytes and comes back as the length of the data; a longer
    // value makes the query fail, and the event then counts as having no file.
    LONG cb = sizeof(szFile);
    if (::RegQueryValueA(HKEY_CURRENT_USER, strKey, szFile, &cb) != ERROR_SUCCESS)
        return FALSE;
    szFile[MAX_PATH - 1] = '\0';
    strFile = szFile;
    return TRUE;
}

// An event without a registry entry and one with an empty file name are treated alike: no sound.
void PlaySoundEvent(LPCTSTR lpszEvent)
{
    CString strFile;
    if (!GetSoundEventFile(lpszEvent, strFile))
        strFile.Empty();
    // Logged before the test for a file, so events that stay silent get a line too, with nothing
    // after the tab.
    LogSoundEvent(lpszEvent, strFile);
    if (!strFile.IsEmpty())
        ::PlaySoundA(strFile, NULL, SND_FILENAME | SND_NOWAIT | SND_ASYNC);
}

BOOL IsOlderThanWindows2000()
{
    // GetVersionEx fails unless the structure's size is filled in beforehand.
    OSVERSIONINFOA info = {sizeof(info)};
    // Windows 2000 reports major version 5, while NT 4 and Windows 95 to Me report 4. A failed
    // query counts as not older.
    return ::GetVersionExA(&info) && info.dwMajorVersion < 5;
}

// The marker is a file beside the program with the same base name and the extension SHT:
// C:\Apps\Prog.exe looks for C:\Apps\Prog.SHT. Only its existence counts, not its content. The
// main frame asks on every marker tick and again while closing.
BOOL AdminShutdownMarkerExists()
{
    char szPath[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    // A return of MAX_PATH means that the path was cut off; a marker name built from it would
    // point to the wrong file.
    if (n == 0 || n >= MAX_PATH)
        return FALSE;
    char* pDot = strrchr(szPath, '.');
    char* pSlash = strrchr(szPath, '\\');
    // A dot before the last backslash belongs to a folder, as in C:\v1.2\Prog; replacing the text
    // after it would cut the path in the middle.
    if (pDot == NULL || (pSlash != NULL && pDot < pSlash))
        return FALSE;
    strcpy(pDot + 1, "SHT");
    return ::GetFileAttributesA(szPath) != INVALID_FILE_ATTRIBUTES;
}

void WriteAppearanceDefaults()
{
    char szPath[MAX_PATH];
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    char szTitle[_MAX_FNAME];
    // The bare program name becomes the last part of both keys, so a renamed copy of the program
    // gets settings of its own.
    _splitpath(szPath, NULL, NULL, szTitle, NULL);

    HKEY hKey;
    CString strKey = CString("Software\\velmar\\vlmrrp\\") + szTitle + "\\";
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, strKey, 0, NULL, 0, kReadWrite, NULL, &hKey, NULL) == ERROR_SUCCESS) {
        AfxRegSetStringValue(hKey, "XPStyle.Toolbar", "0");
        ::RegCloseKey(hKey);
    }
    strKey = CString("Software\\velmar\\Appearance\\") + szTitle + "\\";
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, strKey, 0, NULL, 0, kReadWrite, NULL, &hKey, NULL) == ERROR_SUCCESS) {
        const struct {
            LPCSTR lpszName;
            int nColor;
        } colours[] = {{"InfoControlColor", COLOR_INFOBK}, {"InfoControlColorText", COLOR_INFOTEXT}};
        for (const auto& c : colours) {
            // Read afresh on each call, so the stored pair follows the system's current tooltip
            // colours.
            COLORREF cr = ::GetSysColor(c.nColor);
            CString strValue;
            // Written as decimal red, green, blue: the COLORREF 0x00E1FFFF, whose lowest byte is
            // red, becomes (255,255,225).
            strValue.Format("(%d,%d,%d)", GetRValue(cr), GetGValue(cr), GetBValue(cr));
            AfxRegSetStringValue(hKey, c.lpszName, strValue);
        }
        ::RegCloseKey(hKey);
    }
}

LONG WINAPI MyExceptionHandler(EXCEPTION_POINTERS* pExceptionInfo)
{
    const EXCEPTION_RECORD* pRecord = pExceptionInfo->ExceptionRecord;
    const CONTEXT* pContext = pExceptionInfo->ContextRecord;

    // The module that holds the faulting address: the allocation base of its memory region.
    char szModule[MAX_PATH] = "";
    MEMORY_BASIC_INFORMATION mbi;
    // For code in a loaded module the allocation base equals its module handle. An address outside
    // any module, such as a jump through a bad pointer, makes one of the two calls fail and leaves
    // the name empty.
    if (::VirtualQuery(pRecord->ExceptionAddress, &mbi, sizeof(mbi)) != 0 && mbi.AllocationBase != NULL) {
        char szPath[MAX_PATH];
        if (::GetModuleFileNameA((HMODULE)mbi.AllocationBase, szPath, MAX_PATH) != 0) {
            char szName[_MAX_FNAME], szExt[_MAX_EXT];
            _splitpath(szPath, NULL, NULL, szName, szExt);
            snprintf(szModule, sizeof(szModule), "%s%s", szName, szExt);
        }
    }

    UtilDebug(">>MyExceptionHandler");
    // Widened to 64 bits so that one format string serves both 32-bit and 64-bit builds.
    UtilDebug("  ExceptionAddress = 0x%016llX\n", (unsigned long long)(ULONG_PTR)pRecord->ExceptionAddress);
    UtilDebug("  ExceptionFlags = = 0x%08X\n", (unsigned)pRecord->ExceptionFlags);
    UtilDebug(" Module where Exception occured = \"%s\"\n", szModule);
    UtilDebug(" Code : 0x%08X\n", (unsigned)pRecord->ExceptionCode);
#if defined(_M_X64) || defined(__x86_64__)
    UtilDebug(" RAX:%016llX\nRBX:%016llX\nRCX:%016llX\nRDX:%016llX\nRSI:%016llX\nRDI:%016llX\n",
              pContext->Rax, pContext->Rbx, pContext->Rcx, pContext->Rdx, pContext->Rsi, pContext->Rdi);
    UtilDebug(" R8:%016llX\nR9:%016llX\nR10:%016llX\nR11:%016llX\nR12:%016llX\nR13:%016llX\nR14:%016llX\nR15:%016llX\n",
              pContext->R8, pContext->R9, pContext->R10, pContext->R11, pContext->R12, pContext->R13,
              pContext->R14, pContext->R15);
    UtilDebug(" CS:RIP:%04X:%016llX\n", pContext->SegCs, pContext->Rip);
    UtilDebug(" SS:RSP:%04X:%016llX  RBP:%016llX\n", pContext->SegSs, pContext->Rsp, pContext->Rbp);
#else
    UtilDebug(" EAX:%08X\nEBX:%08X\nECX:%08X\nEDX:%08X\nESI:%08X\nEDI:%08X\n", pContext->Eax, pContext->Ebx,
              pContext->Ecx, pContext->Edx, pContext->Esi, pContext->Edi);
    UtilDebug(" CS:EIP:%04X:%08X\n", pContext->SegCs, pContext->Eip);
    UtilDebug(" SS:ESP:%04X:%08X  EBP:%08X\n", pContext->SegSs, pContext->Esp, pContext->Ebp);
#endif
    UtilDebug(" DS:%04X  ES:%04X  FS:%04X  GS:%04X\n", pContext->SegDs, pContext->SegEs, pContext->SegFs,
              pContext->SegGs);
    UtilDebug(" Flags:%08X\n", (unsigned)pContext->EFlags);
    UtilDebug("<<MyExceptionHandler\n");
    // As the result of an unhandled-exception filter this ends the process without the system's
    // error dialog, so the lines above are the only trace this function leaves.
    return EXCEPTION_EXECUTE_HANDLER;
}

// Works on the arguments the C runtime has already split, so quoting is resolved before the
// comparison, which ignores case.
BOOL IsOnlyArgument(LPCTSTR lpszCommandLine, LPCTSTR lpszSwitch)
{
    int nArgs = 0;
    CString strOnly;
    // Starts at 1 because __argv[0] is the program. strOnly ends up with the last argument, which
    // is the only one just when the count is 1.
    for (int i = 1; i < __argc; i++, nArgs++)
        strOnly = __argv[i];
    (void)lpszCommandLine;
    return nArgs == 1 && strOnly.CompareNoCase(lpszSwitch) == 0;
}
