#include "CSaveSlices.h"

#include "CDataController.h"
#include "CTerminTable.h"

namespace {

std::function<void(long, long)> s_inSliceHook;

// The import lock's byte: just past the range of the file lock.
const ULONGLONG kImportLockOffset = 2000000000ULL;
// How long a new entry waits for another importing station's slice or save (it holds the lock
// for a slice or one save at a time); then it is made without the lock.
const DWORD kImportLockWaitMs = 60000;
const DWORD kImportLockRetryMs = 5;

} // namespace

void CSaveSlices::SetInSliceHook(std::function<void(long, long)> hook) { s_inSliceHook = std::move(hook); }

CSaveSlices::CSaveSlices(CDataController& controller) : m_controller(controller) {}

CSaveSlices::~CSaveSlices()
{
    try {
        End();
    } catch (CException* e) {
        e->Delete();
    }
    UnlockImport();
    if (m_hImportFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hImportFile);
}

BOOL CSaveSlices::LockImport(CTerminTable* pTable, BOOL bWait)
{
    if (m_bImportLock)
        return TRUE;
    if (m_hImportFile == INVALID_HANDLE_VALUE) {
        const CString strPath = pTable->GetDatabasePath();
        if (strPath.IsEmpty())
            return FALSE;
        m_hImportFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (m_hImportFile == INVALID_HANDLE_VALUE)
            return FALSE;
    }
    const DWORD dwStart = ::GetTickCount();
    for (;;) {
        OVERLAPPED overlapped = {};
        overlapped.Offset = (DWORD)(kImportLockOffset & 0xFFFFFFFF);
        overlapped.OffsetHigh = (DWORD)(kImportLockOffset >> 32);
        if (::LockFileEx(m_hImportFile, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &overlapped)) {
            m_bImportLock = TRUE;
            return TRUE;
        }
        if (!bWait || ::GetTickCount() - dwStart >= kImportLockWaitMs)
            return FALSE;
        ::Sleep(kImportLockRetryMs);
    }
}

void CSaveSlices::UnlockImport()
{
    if (!m_bImportLock)
        return;
    m_bImportLock = FALSE;
    OVERLAPPED overlapped = {};
    overlapped.Offset = (DWORD)(kImportLockOffset & 0xFFFFFFFF);
    overlapped.OffsetHigh = (DWORD)(kImportLockOffset >> 32);
    ::UnlockFileEx(m_hImportFile, 0, 1, 0, &overlapped);
}

void CSaveSlices::BeforeNew(BOOL bTodo)
{
    Before(bTodo);
    if (m_pTable != NULL)
        return;
    CTerminTable* pTable = bTodo ? m_controller.GetTaskTable() : m_controller.GetAppointmentTable();
    if (pTable != NULL)
        LockImport(pTable, TRUE);
}

void CSaveSlices::AfterNew()
{
    if (m_pTable == NULL)
        UnlockImport();
}

void CSaveSlices::Before(BOOL bTodo)
{
    CControllerTimings timings = m_controller.GetTimings();

    if (timings.dwWriteSliceMs == 0)
        return;
    CTerminTable* pTable = bTodo ? m_controller.GetTaskTable() : m_controller.GetAppointmentTable();
    if (m_pTable != NULL && (m_pTable != pTable || ::GetTickCount() - m_dwStart >= timings.dwWriteSliceMs))
        End();
    if (m_pTable != NULL) {
        if (s_inSliceHook)
            s_inSliceHook(m_nSlices, m_nInSlice);
        ++m_nInSlice;
        return;
    }
    if (pTable == NULL)
        return;
    // Raised first: a pass that runs now ends before the slice is taken, and none begins in it.
    m_controller.EnterBusy();
    BOOL bTaken = FALSE;
    try {
        bTaken = pTable->BeginWriteSlice(timings.dwWriteSliceGapMs);
        // Another importing station's slice or new entry: no slice (its gap begins).
        if (bTaken && !LockImport(pTable, FALSE)) {
            bTaken = FALSE;
            pTable->EndWriteSlice();
        }
    } catch (...) {
        m_controller.LeaveBusy();
        throw;
    }
    if (!bTaken) {
        m_controller.LeaveBusy();
        return;
    }
    m_pTable = pTable;
    m_dwStart = ::GetTickCount();
    m_nInSlice = 1;
    ++m_nSlices;
    m_controller.NoteWriteSlice();
    m_controller.HoldCompanionNotices(TRUE);
}

void CSaveSlices::End()
{
    if (m_pTable == NULL)
        return;
    CTerminTable* pTable = m_pTable;
    m_pTable = NULL;
    struct Done {
        CSaveSlices& slices;
        ~Done()
        {
            // After the flushes: another importing station that looks the table up now reads
            // every entry of the slice whole.
            slices.UnlockImport();
            slices.m_controller.LeaveBusy();
            slices.m_controller.HoldCompanionNotices(FALSE);
        }
    } done{*this};
    pTable->EndWriteSlice();
}
