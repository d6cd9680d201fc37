/*
 * Writes the schedule entries of one user to an iCalendar file. Run drives the steps in order:
 * ReadEntries collects the user's rows through a table object of its own, Build turns them into
 * one string, and WriteFile puts that string on disk. The export context travels through Build and
 * gathers what the entries need, such as the time zone. The whole text exists in memory before the
 * disk is touched, and the target is replaced only once a temporary file beside it is complete.
 */
#include "CICalExport.h"

#include <windows.h>
#include <stdio.h>

#include <algorithm>

#include "CDataController.h"
#include "CDbTable.h"
#include "CICalDirectory.h"
#include "CICalReport.h"
#include "CICalWriter.h"
#include "CMfxString.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "ICalStrings.h"

namespace {

// An instance of the schedule table that opens the table as it is and never makes it anew.
class CExistingTable : public CTerminTable {
public:
    explicit CExistingTable(CDbSession* pSession) : CTerminTable(pSession, FALSE) {}
    BOOL AllowCreate() override { return FALSE; }
};

// A new file in the target's folder whose name is no longer than the target's, so that it fits
// wherever the target fits (a path at the length limit, a volume of short names): the target's
// name with its first characters replaced by '~' (or '_', '$') and hexadecimal digits, made with
// CREATE_NEW so that no file of anyone else is taken. INVALID_HANDLE_VALUE with the Win32 error
// when none could be made.
HANDLE CreateTemporaryBeside(const CString& strPath, CString& strTemp, DWORD& dwError)
{
    // Without any separator both searches give -1: the folder is then empty and the whole path is
    // the name.
    const int nSlash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    const CString strFolder = strPath.Left(nSlash + 1);
    const CString strName = strPath.Mid(nSlash + 1);
    dwError = ERROR_FILE_EXISTS;
    if (strName.IsEmpty())
        return INVALID_HANDLE_VALUE;
    // Process id and tick count make it unlikely that two exports start with the same names.
    const unsigned long nSeed = ::GetCurrentProcessId() * 2654435761u + ::GetTickCount();
    for (unsigned long k = 0; k < 48; ++k) {
        char szMark[24];
        // With the seed 1A2B3C4D, "termine.ics" is tried first as "~1A2B3C4D00", then as
        // "_1A2B3C4D00": the mark is cut at the length of the name and may run over the extension.
        snprintf(szMark, sizeof szMark, "%c%08lX%08lX", "~_$"[k % 3], nSeed & 0xFFFFFFFFul, k);
        CString strCandidate = strName;
        for (int i = 0; i < strCandidate.GetLength() && szMark[i] != '\0'; ++i)
            strCandidate.SetAt(i, szMark[i]);
        // The target's own name must not be taken: if the target did not exist yet, CREATE_NEW
        // would make it here and the unfinished text would stand under the final name.
        if (strCandidate.CompareNoCase(strName) == 0)
            continue;
        strTemp = strFolder + strCandidate;
        HANDLE hFile = ::CreateFileA(strTemp, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE)
            return hFile;
        dwError = ::GetLastError();
        // A name that is taken or denied leads to the next one; other errors, such as a missing
        // folder, would meet every name alike, so the search ends.
        if (dwError != ERROR_FILE_EXISTS && dwError != ERROR_ALREADY_EXISTS && dwError != ERROR_ACCESS_DENIED)
            break;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

// The form in which users are compared: case and trailing blanks do not count, leading blanks do.
CString CICalExport::UserKey(const CString& strUser)
{
    CString strKey = strUser;
    strKey.MakeUpper();
    strKey.TrimRight();
    return strKey;
}

bool CICalExport::ReadEntries(CDataController& controller, const CString& strUser, std::vector<CDataAppointment>& entries)
{
    entries.clear();
    CTerminTable* pMain = controller.GetAppointmentTable();
    if (pMain == NULL || !controller.IsOpen())
        return false;
    CExistingTable table(pMain->GetSession());
    if (table.OpenMain(controller.GetDatabaseDirectory(), 0, 0) == DB_OPEN_FAILED || !table.IsOpen())
        return false;
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    table.BuildFilter(strUser, "", "", "", "", "", 0, nullDate, nullDate, nullDate, nullDate, "", FALSE, "", "", "",
                      FALSE, NULL, NULL, "");
    CString strKey = table.UserKeyPart(strUser);
    if (!table.SeekUserPart(strKey))
        return false;
    CTerminRecordBuffer row(&table);
    row.AttachFields();
    const CString strUpperUser = UserKey(strUser);
    while (!table.IsEof()) {
        // Remembered because the loop returns to this row before it skips on, wherever the work on
        // the row left the table.
        const long nRecNo = (long)table.GetRecNo();
        if (row.ReadRecord(nRecNo) != 0)
            break;
        CDataAppointment entry(CDataAppointment::NoDefaultUser{});
        row.GetAppointment(entry, FALSE);
        // The rows of a user are expected to stand together from the seek onwards, so the first
        // row of another user ends the reading.
        if (UserKey(entry.m_strUser) != strUpperUser)
            break;
        // A postponement copy stands for its entry's reminder: no entry of its own.
        if (entry.m_strMovedRecordId.IsEmpty())
            entries.push_back(entry);
        table.GoTo(nRecNo);
        table.Skip(1);
    }
    table.Close();
    return true;
}

std::string CICalExport::Build(const std::vector<CDataAppointment>& entries, CICalMapping::ExportContext& context,
                               CICalReport& report)
{
    // A stamp set by the caller is kept. Otherwise the time is taken once, in UTC as the "Z" says,
    // so all entries of the file share it.
    if (context.strStamp.empty()) {
        SYSTEMTIME now;
        ::GetSystemTime(&now);
        char sz[24];
        snprintf(sz, sizeof sz, "%04d%02d%02dT%02d%02d%02dZ", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                 now.wSecond);
        context.strStamp = sz;
    }
    // The entries are written before the head of the file, although they come after it: bZoneUsed
    // is tested below only when every entry has been through the context.
    CICalWriter body;
    // Both reservations are estimates that save reallocations; they set no limit.
    body.Reserve(entries.size() * 600 + 1024);
    // The UIDs are made for the whole list at once and matched by index, so the entries must keep
    // their order until the loop is done.
    const std::vector<std::string> uids = CICalMapping::FileUids(entries, context.strDirectoryId);
    for (size_t i = 0; i < entries.size(); ++i)
        CICalMapping::WriteEntry(body, entries[i], uids[i], context, report);
    CICalWriter file;
    file.Reserve(body.GetData().size() + 2048);
    file.Begin("VCALENDAR");
    file.Line("VERSION", "2.0");
    // (the product as its title and About box name it)
    file.Line("PRODID", "-//velmar//velmar chronivo//DE");
    file.Line("CALSCALE", "GREGORIAN");
    if (context.bZoneUsed)
        context.zone.Write(file);
    std::string strData = file.GetData();
    strData += body.GetData();
    // Closed by hand, because the component was begun in one writer while its entries come from
    // the other.
    strData += "END:VCALENDAR\r\n";
    return strData;
}

bool CICalExport::WriteFile(const CString& strPath, const std::string& strData, DWORD& dwError)
{
    dwError = 0;
    // A target the user protected against writing stays as it is.
    const DWORD dwAttributes = ::GetFileAttributesA(strPath);
    // A target whose attributes cannot be read, as when it does not exist yet, passes this test; a
    // real obstacle shows up when the temporary file is made or moved.
    if (dwAttributes != INVALID_FILE_ATTRIBUTES &&
        (dwAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        dwError = ERROR_ACCESS_DENIED;
        return false;
    }
    CString strTemp;
    HANDLE hFile = CreateTemporaryBeside(strPath, strTemp, dwError);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    size_t nDone = 0;
    bool bWritten = true;
    while (nDone < strData.size()) {
        // At most 1 MiB per call, which always fits the DWORD length: 2.5 MiB take three writes.
        DWORD dwChunk = (DWORD)std::min<size_t>(strData.size() - nDone, 1 << 20), dwWritten = 0;
        // A write that succeeds with no bytes counts as a failure, or the loop would never end.
        if (!::WriteFile(hFile, strData.data() + nDone, dwChunk, &dwWritten, NULL) || dwWritten == 0) {
            dwError = ::GetLastError();
            bWritten = false;
            break;
        }
        nDone += dwWritten;
    }
    // The data should be on the disk before the file takes the target's name, or a power failure
    // could leave a damaged file in place of the old one.
    if (bWritten && !::FlushFileBuffers(hFile)) {
        dwError = ::GetLastError();
        bWritten = false;
    }
    ::CloseHandle(hFile);
    // The handle had to be closed first, as it was opened without sharing. Up to this call an
    // existing target keeps its old content; both names lie in one folder, so this is a rename and
    // not a copy.
    if (bWritten && !::MoveFileExA(strTemp, strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        dwError = ::GetLastError();
        bWritten = false;
    }
    // No failure leaves the temporary file behind on purpose; dwError was saved before this call
    // could change the last error.
    if (!bWritten)
        ::DeleteFileA(strTemp);
    return bWritten;
}

// Returns the number of entries written, or -1 with the message in strError. Zero is a success
// too, so callers must test for a negative result.
long CICalExport::Run(CDataController& controller, const CString& strUser, const CString& strPath,
                      CICalReport& report, CString& strError)
{
    // Cleared before the first check, so that a failed run does not show the figures of an earlier
    // one.
    report.Clear();
    std::vector<CDataAppointment> entries;
    if (strUser.IsEmpty()) {
        strError = CMfxString(IDS_ICAL_NO_USER);
        return -1;
    }
    if (!ReadEntries(controller, strUser, entries)) {
        strError = CMfxString(IDS_ICAL_NOT_OPEN);
        return -1;
    }
    CICalMapping::ExportContext context;
    // The id goes into the context before Build, which needs it for the UIDs.
    context.strDirectoryId = CICalDirectory::GetId(controller.GetDatabaseDirectory());
    context.zone = CICalTimeZone::Machine();
    const std::string strData = Build(entries, context, report);
    DWORD dwError = 0;
    if (!WriteFile(strPath, strData, dwError)) {
        CMfxString strText;
        strText.FormatId(IDS_ICAL_WRITE_FAILED, (LPCTSTR)strPath);
        strError = strText;
        return -1;
    }
    return report.m_nWritten;
}
