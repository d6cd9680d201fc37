/*
 * Collects a plain-text report on the running program and its system and shows it in an edit field
 * from which it can be copied whole. BuildReport produces the text, with a tab between label and
 * value where columns are wanted. LayOutColumns measures that text through MeasureLines, sets the
 * tab stop and enlarges the dialog to suit. The report is built once, in OnInitDialog, and must
 * exist before the layout, which reads m_strReport.
 */
#include "CSupportInfoDialog.h"

#include <stdio.h>

#include <algorithm>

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

// MeasureLines steps over this mark by a fixed 2 characters, so its length and that step must
// change together.
const char kLineEnd[] = "\r\n";

void AppendSeparator(CString& strText)
{
    // This line of 150 hyphens is left out of the width measurement; see MeasureLines.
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
    // The largest 64-bit number has 20 digits, so 32 characters hold it with its terminator.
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
ON_BN_CLICKED(IDC_SUPPORT_COPY, OnCopy)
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

// Finds the widest label, value and tabless line in pixels, using the font selected into dc. For
// "User:" and a name parted by a tab, the two parts are measured separately, so the widest label
// and the widest value may come from different lines.
CSupportInfoDialog::Widths CSupportInfoDialog::MeasureLines(CDC& dc, const CString& strReport)
{
    Widths widths = {0, 0, 0};
    for (int nStart = 0; nStart < strReport.GetLength();) {
        int nEnd = strReport.Find(kLineEnd, nStart);
        // A last line without a line end runs to the end of the text; the step of 2 below then
        // passes the length and ends the loop.
        if (nEnd < 0)
            nEnd = strReport.GetLength();
        const CString strLine = strReport.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 2;
        // Only the first tab splits a line; whatever follows it counts as the value.
        const int nTab = strLine.Find('\t');
        if (nTab >= 0) {
            widths.cxLabel = std::max(widths.cxLabel, (int)dc.GetTextExtent(strLine.Left(nTab)).cx);
            widths.cxValue = std::max(widths.cxValue, (int)dc.GetTextExtent(strLine.Mid(nTab + 1)).cx);
        } else if (strLine.SpanIncluding("-") != strLine) {
            // Lines made up of hyphens alone do not get here, otherwise the separators would set
            // the width of the dialog.
            widths.cxOther = std::max(widths.cxOther, (int)dc.GetTextExtent(strLine).cx);
        }
    }
    return widths;
}

BOOL CSupportInfoDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CountDialogOpened();
    CMfxWaitCursor wait;

    CDataApplication* pApp = CDataApplication::Get();
    CAppSettings* pSettings = pApp != NULL ? pApp->GetSettings() : NULL;
    // Without settings the flag is reported as FALSE.
    m_strReport = BuildReport(m_pController, pSettings != NULL && pSettings->m_bNoUpdateThread != 0);
    // The layout resizes the dialog without moving it, so centering has to come afterwards to use
    // the final size.
    LayOutColumns();
    CenterWindow();
    // The base class filled the edit while m_strReport was still empty; this second transfer
    // brings in the report.
    UpdateData(FALSE);
    // the report from its top, nothing selected
    if (CEdit* pEdit = (CEdit*)GetDlgItem(IDC_SUPPORT_TEXT)) {
        pEdit->SetFocus();
        pEdit->SetSel(0, 0);
        // FALSE tells the dialog manager that the focus is already set; with TRUE it would move it
        // to the first control.
        return FALSE;
    }
    return TRUE;
}

void CSupportInfoDialog::LayOutColumns()
{
    CWnd* pEdit = GetDlgItem(IDC_SUPPORT_TEXT);
    if (pEdit == NULL)
        return;
    const int kGap = 16; // between the columns
    Widths widths;
    int cxAverage;
    {
        // A fresh client DC carries the system font, so the edit's own font must be selected
        // before measuring. The block gives the DC back before any resizing.
        CClientDC dc(pEdit);
        CFont* pOldFont = dc.SelectObject(pEdit->GetFont());
        widths = MeasureLines(dc, m_strReport);
        // the edit counts its tab stops in quarters of its font's average character width
        const CSize sizeAlphabet = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The string has 52 letters, so dividing by 26 and then halving gives the average,
        // rounded: a width of 338 gives 13, then 14 / 2 = 7. The lower bound of 1 protects the
        // divisions by cxAverage below.
        cxAverage = std::max(1, (int)((sizeAlphabet.cx / 26 + 1) / 2));
        dc.SelectObject(pOldFont);
    }
    const int cxStop = widths.cxLabel + kGap;
    // Rounded up so that the stop does not fall short of the widest label and its gap: a label of
    // 90 gives cxStop 106, and with an average of 7 that is 430 / 7 = 61 units, or 106 pixels
    // again.
    int nTabStop = (cxStop * 4 + cxAverage - 1) / cxAverage;
    pEdit->SendMessage(EM_SETTABSTOPS, 1, (LPARAM)&nTabStop);

    // the edit as wide as the wider of the two columns together and the other lines
    CRect rcEdit, rcClient;
    pEdit->GetWindowRect(&rcEdit);
    pEdit->GetClientRect(&rcClient);
    // The tab stop is turned back into pixels, because the value column starts there and not at
    // the label's end.
    const int cxNeeded = std::max(nTabStop * cxAverage / 4 + widths.cxValue, widths.cxOther) + 2 * kGap;
    CRect rcWork;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    CRect rcDialog;
    GetWindowRect(&rcDialog);
    // The width grows by what the text lacks, but the dialog stops at nine tenths of the work
    // area. With 700 needed, 400 present, a dialog of 450 and a work area of 1000 it is min(300,
    // 450) = 300. The result is negative when the text already fits.
    const int nGrow = std::min(cxNeeded - rcClient.Width(), rcWork.Width() * 9 / 10 - rcDialog.Width());
    // and taller, up to half the work area, so that most of the report shows at once
    const int nGrowDown = std::max(0, std::min(rcEdit.Height(), rcWork.Height() / 2 - rcDialog.Height()));
    // The two directions are independent: the dialog may need height though its width suffices,
    // which is why a negative nGrow is raised to 0 below.
    if (nGrow <= 0 && nGrowDown <= 0)
        return;
    const int cxGrow = std::max(0, nGrow);
    SetWindowPos(NULL, 0, 0, rcDialog.Width() + cxGrow, rcDialog.Height() + nGrowDown,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Dialog and edit grow by the same amounts, which keeps the margins around the edit.
    pEdit->SetWindowPos(NULL, 0, 0, rcEdit.Width() + cxGrow, rcEdit.Height() + nGrowDown,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Both buttons move down with the lower edge; only OK also moves right, while the copy button
    // keeps its left position.
    for (int nId : {IDOK, IDC_SUPPORT_COPY}) {
        CWnd* pButton = GetDlgItem(nId);
        if (pButton == NULL)
            continue;
        CRect rcButton;
        pButton->GetWindowRect(&rcButton);
        // A child window is placed in its parent's client coordinates, but GetWindowRect answers
        // in screen coordinates.
        ScreenToClient(&rcButton);
        pButton->SetWindowPos(NULL, rcButton.left + (nId == IDOK ? cxGrow : 0), rcButton.top + nGrowDown, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CSupportInfoDialog::OnCopy()
{
    CEdit* pEdit = (CEdit*)GetDlgItem(IDC_SUPPORT_TEXT);
    if (pEdit == NULL)
        return;
    // Copy takes just the selected text, so everything is selected for a moment and the user's
    // selection is put back. The TRUE arguments keep the edit from scrolling meanwhile.
    int nStart = 0, nEnd = 0;
    pEdit->GetSel(nStart, nEnd);
    pEdit->SetSel(0, -1, TRUE);
    pEdit->Copy();
    pEdit->SetSel(nStart, nEnd, TRUE);
}

void CSupportInfoDialog::OnDestroy()
{
    CDialog::OnDestroy();
    CountDialogClosed();
}

// Lists the modules loaded in this process by walking its address space region by region from
// address 0, one line per file with path and version.
CString CSupportInfoDialog::ModuleLines()
{
    CString strLines;
    MEMORY_BASIC_INFORMATION info;
    const char* pAddress = NULL;
    // The query fails once the address lies beyond the range open to the process, and that ends
    // the walk.
    while (::VirtualQuery(pAddress, &info, sizeof info) == sizeof info) {
        // A module spans several regions with one allocation base; testing only the first avoids
        // asking for the same file again for each of them.
        if (info.State != MEM_FREE && info.BaseAddress == info.AllocationBase) {
            char szFile[MAX_PATH + 1] = "";
            // Allocations that are not modules yield no file name and are skipped, as are files
            // without version information below.
            if (::GetModuleFileNameA((HMODULE)info.AllocationBase, szFile, MAX_PATH) > 0) {
                const CString strVersion = MfxGetFileVersion(szFile);
                CString strName = szFile;
                if (!strVersion.IsEmpty() && !strName.IsEmpty()) {
                    strName.MakeLower();
                    // The path is in lower case here and in the lines gathered so far, so a file
                    // mapped twice is found whatever its spelling.
                    if (strLines.Find(strName) < 0)
                        strLines += strName + "\t" + strVersion + kLineEnd;
                }
            }
        }
        const char* pNext = (const char*)info.BaseAddress + info.RegionSize;
        // Stops the walk if the address no longer advances, for instance when it wraps at the top
        // of the address space.
        if (pNext <= pAddress)
            break;
        pAddress = pNext;
    }
    return strLines;
}

// Puts the report together section by section, each closed by a separator. It works without a
// controller too: user and path are then empty, the rights read "nein" and no host applications
// are listed.
CString CSupportInfoDialog::BuildReport(CDataController* pController, BOOL bNoUpdateThread)
{
    CString strText = ModuleLines();
    AppendSeparator(strText);

    const DWORD dwRights = pController != NULL ? pController->GetRights() : 0;
    AppendLine(strText, "User:\t", pController != NULL ? pController->GetCurrentUser() : CString());
    AppendLine(strText, "MainPath:\t", pController != NULL ? pController->GetDatabaseDirectory() : CString());
    AppendSeparator(strText);

    // Each right is one bit: a value of 5 (4 + 1) gives "nein", "ja", "nein", "ja" in the order of
    // these lines.
    AppendLine(strText, "Darf anderen Termine setzen : ", YesNo(dwRights & 2));
    AppendLine(strText, "Darf Termine anderen sehen : ", YesNo(dwRights & 1));
    AppendLine(strText, "Darf anderen Aktionen setzen: ", YesNo(dwRights & 8));
    AppendLine(strText, "Darf Termine anderer bearbeiten / loeschen: ", YesNo(dwRights & 4));
    AppendLine(strText, "m_bNoUpdateThread: ", bNoUpdateThread ? "TRUE" : "FALSE");
    AppendSeparator(strText);

    AppendLine(strText, "Host Apps:", "");
    if (pController != NULL) {
        CLinkedApplicationList& apps = pController->GetLinkedApplications();
        // The lock is held for the whole walk and released at the end of this block, so the list
        // cannot change under the position by code that takes the same lock.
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
    // The size must be filled in before the call, which otherwise fails; the same holds for
    // dwLength of the memory status below.
    version.dwOSVersionInfoSize = sizeof version;
    if (::GetVersionExA(&version)) {
        CString strVersion;
        strVersion.Format("%d.%d", (int)version.dwMajorVersion, (int)version.dwMinorVersion);
        AppendLine(strText, " Version:\t", strVersion);
        AppendLine(strText, " Platform:\t", PlatformName(version.dwPlatformId));
        if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
            CRegistryKey key(HKEY_LOCAL_MACHINE);
            // These texts stay in the report when a value cannot be read, since each read goes
            // into strValue first.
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
    memory.dwLength = sizeof memory;
    ::GlobalMemoryStatusEx(&memory);
    // The load is a percentage; the figures after it are plain byte counts, printed without
    // scaling.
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
