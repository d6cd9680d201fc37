/*
 * Gathers a plain-text report about the process and the machine and shows it in one edit control.
 * OnInitDialog sets the tab stop, has BuildReport assemble the text into m_strReport and then
 * pushes it to the control through the data exchange. BuildReport starts with ModuleLines and
 * appends block after block with the small Append helpers, each line ending in CR LF as a
 * multi-line edit needs. The report is a snapshot: nothing refreshes it while the dialog is open.
 */
#include "CSupportInfoDialog.h"

#include <stdio.h>

#include <afxmt.h>

#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CDataController.h"
#include "CMfxWaitCursor.h"
#include "CRegistryKey.h"
#include "MfxFiles.h"
#include "SharedDialogHandlers.h"
#include "SupportDialogsResource.h"

namespace {

const char kLineEnd[] = "\r\n";

void AppendSeparator(CString& strText)
{
    strText += CString('-', 150);
    strText += kLineEnd;
}

void AppendLine(CString& strText, LPCTSTR lpszLabel, LPCTSTR lpszValue)
{
    strText += lpszLabel;
    strText += lpszValue;
    strText += kLineEnd;
}

void AppendNumber(CString& strText, LPCTSTR lpszLabel, unsigned long long nValue, LPCTSTR lpszUnit = "")
{
    // The largest 64-bit value has 20 digits, so 32 characters hold any number with its
    // terminator.
    char szNumber[32];
    snprintf(szNumber, sizeof szNumber, "%llu", nValue);
    strText += lpszLabel;
    strText += szNumber;
    strText += lpszUnit;
    strText += kLineEnd;
}

LPCTSTR YesNo(BOOL bSet) { return bSet ? "ja" : "nein"; }

LPCTSTR PlatformName(DWORD dwPlatform)
{
    switch (dwPlatform) {
    case VER_PLATFORM_WIN32s:
        return "Win32s";
    case VER_PLATFORM_WIN32_WINDOWS:
        return "Windows 95/98";
    case VER_PLATFORM_WIN32_NT:
        return "Windows NT";
    default:
        return "";
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CSupportInfoDialog, CDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSupportInfoDialog::CSupportInfoDialog(CDataController* pController, CWnd* pParent)
    : CDialog(IDD_SUPPORT_INFO, pParent), m_pController(pController)
{
}

void CSupportInfoDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SUPPORT_TEXT, m_strReport);
}

// One horizontal dialog unit is a quarter of the base unit, so pixels are multiplied by 4 and
// divided by it, with 0.5 added to round. The final 4 units, one base unit, keep the stop short of
// the right edge. A width of 603 at base 8 gives 301.5, rounded to 302, less 4 is 298. A base of
// zero or less returns 0 instead of dividing.
int CSupportInfoDialog::TabStopFor(int nWidth, int nBaseUnit)
{
    if (nBaseUnit <= 0)
        return 0;
    return (int)((double)nWidth * 4 / nBaseUnit + 0.5) - 4;
}

BOOL CSupportInfoDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CountDialogOpened();
    CenterWindow();
    CMfxWaitCursor wait;

    CRect rect;
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_SUPPORT_TEXT), &rect);
    int nTabStop = TabStopFor(rect.Width(), LOWORD(::GetDialogBaseUnits()));
    // With a count of 1 the edit repeats the stop at each multiple of this distance. It is set
    // before the text arrives because the message itself does not redraw text already shown.
    SendDlgItemMessage(IDC_SUPPORT_TEXT, EM_SETTABSTOPS, 1, (LPARAM)&nTabStop);

    CDataApplication* pApp = CDataApplication::Get();
    CAppSettings* pSettings = pApp != NULL ? pApp->GetSettings() : NULL;
    m_strReport = BuildReport(m_pController, pSettings != NULL && pSettings->m_bNoUpdateThread != 0);
    // The base class already ran an exchange while m_strReport was still empty; this second one
    // brings the finished report into the control.
    UpdateData(FALSE);
    return TRUE;
}

void CSupportInfoDialog::OnDestroy()
{
    CDialog::OnDestroy();
    CountDialogClosed();
}

// Walks the address space region by region from address zero and asks, for each region that begins
// an allocation, whether a module is loaded there.
CString CSupportInfoDialog::ModuleLines()
{
    CString strLines;
    MEMORY_BASIC_INFORMATION info;
    const char* pAddress = NULL;
    // VirtualQuery returns 0 once the address lies beyond the range the process can use, which
    // ends the walk.
    while (::VirtualQuery(pAddress, &info, sizeof info) == sizeof info) {
        // A loaded module spans several regions with the same allocation base; only its first one
        // passes, so the file is not looked up again for each section.
        if (info.State != MEM_FREE && info.BaseAddress == info.AllocationBase) {
            char szFile[MAX_PATH + 1] = "";
            // Heaps, stacks and other memory that is no module give a length of 0 here and are
            // passed over.
            if (::GetModuleFileNameA((HMODULE)info.AllocationBase, szFile, MAX_PATH) > 0) {
                const CString strVersion = MfxGetFileVersion(szFile);
                CString strName = szFile;
                if (!strVersion.IsEmpty() && !strName.IsEmpty()) {
                    // Names are stored in lower case, so the search must use lower case as well to
                    // find a repeated one.
                    strName.MakeLower();
                    if (strLines.Find(strName) < 0)
                        strLines += strName + "\t" + strVersion + kLineEnd;
                }
            }
        }
        const char* pNext = (const char*)info.BaseAddress + info.RegionSize;
        // An address that wraps round or does not advance at the top of the range would otherwise
        // make the loop endless.
        if (pNext <= pAddress)
            break;
        pAddress = pNext;
    }
    return strLines;
}

CString CSupportInfoDialog::BuildReport(CDataController* pController, BOOL bNoUpdateThread)
{
    CString strText = ModuleLines();
    AppendSeparator(strText);

    // Without a controller the mask is 0, so the four rights below read "nein".
    const DWORD dwRights = pController != NULL ? pController->GetRights() : 0;
    AppendLine(strText, "User:\t", pController != NULL ? pController->GetCurrentUser() : CString());
    AppendLine(strText, "MainPath:\t", pController != NULL ? pController->GetDatabaseDirectory() : CString());
    AppendSeparator(strText);

    // Each right is one bit of the mask, and YesNo takes any non-zero value as set. Rights of 5 (4
    // + 1) give "ja" for seeing and editing others' appointments and "nein" for the other two
    // lines.
    AppendLine(strText, "Darf anderen Termine setzen : ", YesNo(dwRights & 2));
    AppendLine(strText, "Darf Termine anderen sehen : ", YesNo(dwRights & 1));
    AppendLine(strText, "Darf anderen Aktionen setzen: ", YesNo(dwRights & 8));
    AppendLine(strText, "Darf Termine anderer bearbeiten / loeschen: ", YesNo(dwRights & 4));
    AppendLine(strText, "m_bNoUpdateThread: ", bNoUpdateThread ? "TRUE" : "FALSE");
    AppendSeparator(strText);

    AppendLine(strText, "Host Apps:", "");
    if (pController != NULL) {
        CLinkedApplicationList& apps = pController->GetLinkedApplications();
        // The list stays locked for the whole walk, as the positions and the element pointers are
        // used in it; the lock is released at the end of this block.
        CSingleLock lock(apps.GetLock(), TRUE);
        for (POSITION pos = apps.GetHeadPosition(); pos != NULL;) {
            const CLinkedApplication* pApp = apps.GetNext(pos);
            AppendLine(strText, pApp->m_strId + " : \tRBI: ", pApp->m_strUsersDir);
        }
    }
    AppendSeparator(strText);

    strText += "OS:";
    strText += kLineEnd;
    OSVERSIONINFOA version = {};
    // The size must be filled in before the call, which fails without it; the version lines are
    // then left out.
    version.dwOSVersionInfoSize = sizeof version;
    // From Windows 8.1 on this reports the version the program's manifest declares support for,
    // which can be lower than the installed one.
    if (::GetVersionExA(&version)) {
        CString strVersion;
        strVersion.Format("%d.%d", (int)version.dwMajorVersion, (int)version.dwMinorVersion);
        AppendLine(strText, " Version:\t", strVersion);
        AppendLine(strText, " Platform:\t", PlatformName(version.dwPlatformId));
        if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
            CRegistryKey key(HKEY_LOCAL_MACHINE);
            // These defaults stay in the report when the registry value cannot be read.
            CString strServicePack = "(none)", strKernel = "(unknown)";
            const char kVersionKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion";
            CString strValue;
            if (key.ReadString(kVersionKey, "CSDVersion", strValue))
                strServicePack = strValue;
            if (key.ReadString(kVersionKey, "CurrentType", strValue))
                strKernel = strValue;
            AppendLine(strText, " SP:\t", strServicePack);
            AppendLine(strText, " Kernel:\t", strKernel);
        }
    }
    SYSTEM_INFO system = {};
    ::GetSystemInfo(&system);
    AppendNumber(strText, " ProcessorType:\t", system.dwProcessorType);
    AppendSeparator(strText);

    strText += "Memory:";
    strText += kLineEnd;
    MEMORYSTATUSEX memory = {};
    // GlobalMemoryStatusEx also needs its size set first; if it fails, the figures stay at the
    // zeros set above.
    memory.dwLength = sizeof memory;
    ::GlobalMemoryStatusEx(&memory);
    AppendNumber(strText, " MemoryLoad:\t", memory.dwMemoryLoad, "%");
    AppendNumber(strText, " TotalPhys:\t", memory.ullTotalPhys);
    AppendNumber(strText, " AvailPhys:\t", memory.ullAvailPhys);
    AppendNumber(strText, " TotalPageFile:\t", memory.ullTotalPageFile);
    AppendNumber(strText, " AvailPageFile:\t", memory.ullAvailPageFile);
    AppendNumber(strText, " TotalVirtual:\t", memory.ullTotalVirtual);
    AppendNumber(strText, " AvailVirtual:\t", memory.ullAvailVirtual);
    AppendSeparator(strText);
    return strText;
}
