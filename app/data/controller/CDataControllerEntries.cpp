// The data controller's operations that change entries: new entries through their dialog, editing,
// saving with or without a dialog, deleting; each brings the keys, the day index and the reminder
// timer in step with the row it wrote, sends the companion notice and tells the views.
#include "CDataController.h"

#include <algorithm>

#include "CCompanionNotice.h"
#include "CControllerBusyGuard.h"
#include "CDataAppointment.h"
#include "CDataApplication.h"
#include "CDataDialogs.h"
#include "CDataDocument.h"
#include "CDataMainFrame.h"
#include "CDbAreaHold.h"
#include "CExistingTerminTable.h"
#include "CDateValue.h"
#include "CFrameBusyGuard.h"
#include "CMfxBoxDiversion.h"
#include "CMfxString.h"
#include "CMfxWaitCursor.h"
#include "CQuietEntryWarnings.h"
#include "CReloadPasses.h"
#include "CStatusProgress.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CTimerLibrary.h"
#include "DataStrings.h"
#include "EntryTexts.h"
#include "MfxMessageBox.h"
#include "MfxStartMarks.h"
#include "MfxWindows.h"

#include <iterator>
#include <memory>

namespace {

// Progress steps of the operations.
const int kNewStep = 10;
const int kSaveAppointmentStep = 20;
const int kSaveTodoStep = 10;
const int kDeleteStep = 20;

CDataApplication* App() { return CDataApplication::Get(); }

CDataMainFrame* MainFrame() { return App() != NULL ? App()->GetMainFrame() : NULL; }

CDataDocument* Document() { return App() != NULL ? App()->GetDocument() : NULL; }

void Warn(UINT nText)
{
    if (!CQuietEntryWarnings::Take(nText))
        MfxMessageBoxId(nText, -1, MB_ICONEXCLAMATION);
}

} // namespace

void CDataController::PumpWaitingMessages() { MfxPumpWaitingMessages(); }

namespace {

// The status-bar progress of an operation, ended when the operation ends.
class CEntryProgress {
public:
    CEntryProgress()
    {
        CString strText;
        strText.LoadString(IDS_ENTRY_PROGRESS);
        m_progress.Begin(strText);
    }
    ~CEntryProgress() { m_progress.End(); }
    void Step(int nStep) { m_progress.Step(nStep); }
    void SetPos(int nPos) { m_progress.SetPos(nPos); }

private:
    CStatusProgress m_progress;
};

} // namespace

// ---- shared steps ----------------------------------------------------------------------------------

void CDataController::RegisterEntry(const EntrySide& side, CDataAppointment& record, LPCTSTR lpszRecordId,
                                    LPCTSTR lpszFootprint, LoadBatch* pBatch)
{
    if (side.bTodo)
        AddTaskItem(record, lpszRecordId, lpszFootprint);
    else
        RegisterAppointment(record, lpszRecordId, lpszFootprint, pBatch);
}

void CDataController::UnregisterEntry(const EntrySide& side, long nRecordId)
{
    const CItemVersionRef key = side.pMap->Find(nRecordId);
    if (key && !side.bTodo)
        m_dayIndex.Remove(key.Get());
    side.pMap->RemoveKeyAndDelete((DWORD)nRecordId);
    m_pTimers->Delete(m_nTimerJob, nRecordId);
}

int CDataController::RunEntryDialog(const EntrySide& side, CDataAppointment& record, BOOL bNew, CStringList& users)
{
    CDataDialogs* pDialogs = App() != NULL ? App()->GetDialogs() : NULL;
    if (pDialogs == NULL)
        return IDCANCEL;
    return side.bTodo ? pDialogs->EditTodo(record, bNew, users) : pDialogs->EditAppointment(record, bNew, users);
}

BOOL CDataController::CheckUserInformation()
{
    // The users of the linked applications are read again: users added since the start are
    // offered by the dialog that follows.
    if (LoadLinkedUsers() || !m_strCurrentUser.IsEmpty())
        return TRUE;
    Warn(IDS_NO_USER_INFORMATION);
    return FALSE;
}

BOOL CDataController::IsForeignPrivate(const CDataAppointment& record) const
{
    return record.m_bPrivate && record.m_strUser != m_strCurrentUser;
}

BOOL CDataController::RegisterIfAdmitted(const EntrySide& side, CDataAppointment& stored, LPCTSTR lpszRecordId,
                                         LPCTSTR lpszFootprint, long nRecNo, BOOL bNew)
{
    if (m_passes->AdmitsRow(side, nRecNo)) {
        RegisterEntry(side, stored, lpszRecordId, lpszFootprint);
        return TRUE;
    }
    // The filter lets go of a changed entry as the next pass would: it leaves the list as well.
    if (!bNew)
        side.pList->RemoveValue((DWORD)CItemVersion::ParseNumber(lpszRecordId));
    return FALSE;
}

void CDataController::TellViewsOfRegistered(const EntrySide& side, BOOL bShown, LPCTSTR lpszRecordId)
{
    if (bShown)
        TellViews(side.lHintChanged, &m_changedIds, lpszRecordId);
    else
        TellViews(side.lHintDeleted, &m_deletedIds, lpszRecordId);
}

void CDataController::PauseAfterSave(const EntrySide& side, const CDataAppointment& record)
{
    if (side.bTodo)
        return;
    Pause(m_timings.dwSavePause);
    if (record.m_bSeries)
        Pause(m_timings.dwSeriesPause);
    Pause(m_timings.dwNoticePause);
}

void CDataController::TellViews(LPARAM lHint, CStringList* pIds, LPCTSTR lpszRecordId)
{
    // A list that is not shown now hears nothing of this change: the rows kept for it no longer
    // hold. (A list that is shown follows the hint and keeps its rows again, CViewEntryList.)
    if (lHint >= CDataDocument::hintAppointmentCreated && lHint <= CDataDocument::hintTodoChanged)
        NewRowCacheEpoch(lHint >= CDataDocument::hintTodoCreated);
    if (m_nViewHintHolds > 0) {
        auto held = std::find_if(m_heldHints.begin(), m_heldHints.end(),
                                 [lHint](const HeldHint& h) { return h.lHint == lHint; });
        if (held == m_heldHints.end())
            held = m_heldHints.insert(m_heldHints.end(), HeldHint{lHint, {}, FALSE});
        if (pIds == NULL || lpszRecordId == NULL)
            held->bWithoutIds = TRUE;
        else if (std::find(held->ids.begin(), held->ids.end(), CString(lpszRecordId)) == held->ids.end())
            held->ids.push_back(lpszRecordId);
        return;
    }
    if (pIds != NULL) {
        pIds->RemoveAll();
        pIds->AddTail(lpszRecordId);
    }
    UpdateViews(lHint, pIds);
}

void CDataController::UpdateViews(LPARAM lHint, CStringList* pIds)
{
    CDataDocument* pDocument = Document();
    if (pDocument == NULL)
        return;
    // A series registered by the change (or by the reload) is spread by the occurrence thread:
    // the views read the day index once its days are in, not while the thread still adds them.
    AwaitQueuedSeries();
    pDocument->UpdateAllViews(NULL, lHint, pIds);
}

void CDataController::NotifyCompanionWindows(BOOL bDeleted, long nRecordId, BOOL bTodo)
{
    if (m_bHoldNotices) {
        m_heldNotices.push_back(HeldNotice{bDeleted, nRecordId, bTodo});
        return;
    }
    CDataMainFrame* pFrame = MainFrame();
    CCompanionNotice::Send(bDeleted, nRecordId, bTodo, pFrame != NULL ? pFrame->GetFrameWindow() : NULL);
}

int CDataController::LockLiveRow(CTerminRecordBuffer& row, long nRecNo, LPCTSTR lpszRecordId)
{
    const int nRead = row.LockAndRead(nRecNo);
    if (nRead != 0)
        return nRead;
    // Found, then locked: in between another station may have deleted the row. Under the lock
    // it stays as it is now, live or not.
    if (row.IsRowDeleted() ||
        CItemVersion::ParseNumber(row.FieldValue("RECORDID")) != CItemVersion::ParseNumber(lpszRecordId)) {
        row.UnlockRecord();
        return kRowGone;
    }
    return 0;
}

void CDataController::DropGoneEntry(const EntrySide& side, LPCTSTR lpszRecordId)
{
    const long nId = CItemVersion::ParseNumber(lpszRecordId);
    {
        EnterBusy();
        CControllerBusyGuard busy(*this);
        UnregisterEntry(side, nId);
        side.pList->RemoveValue((DWORD)nId);
    }
    // The views are told whether or not the maps held it: a list shows the rows it read from the
    // table, so a row the maps never held may still stand there, and the answer must not be given
    // again for it.
    TellViews(side.lHintDeleted, &m_deletedIds, lpszRecordId);
}

void CDataController::HoldCompanionNotices(BOOL bHold)
{
    m_bHoldNotices = bHold;
    if (bHold)
        return;
    std::vector<HeldNotice> held;
    held.swap(m_heldNotices);
    for (const HeldNotice& notice : held)
        NotifyCompanionWindows(notice.bDeleted, notice.nRecordId, notice.bTodo);
}

void CDataController::HoldViewHints(BOOL bHold)
{
    if (bHold) {
        ++m_nViewHintHolds;
        return;
    }
    if (m_nViewHintHolds == 0 || --m_nViewHintHolds > 0)
        return;
    std::vector<HeldHint> held;
    held.swap(m_heldHints);
    for (const HeldHint& hint : held) {
        if (Document() == NULL)
            break;
        if (hint.bWithoutIds) {
            UpdateViews(hint.lHint, NULL);
            continue;
        }
        CStringList ids;
        for (const CString& strId : hint.ids)
            ids.AddTail(strId);
        UpdateViews(hint.lHint, &ids);
    }
}

// ---- new entries -----------------------------------------------------------------------------------

BOOL CDataController::NewAppointment(long nDay, int nStartMinute)
{
    CDataAppointment record;
    if (nDay >= 0) {
        record.m_pattern.m_nPatternStart = nDay;
        record.m_pattern.m_nPatternEnd = nDay;
        if (nStartMinute >= 0)
            record.m_pattern.m_nStartTime = (short)nStartMinute;
    }
    return NewEntry(AppointmentSide(), record);
}

BOOL CDataController::NewAppointmentOnDocumentDate()
{
    int nYear = 0, nMonth = 0, nDay = 0;
    if (CDataDocument* pDocument = Document())
        pDocument->GetSelectedDay(nYear, nMonth, nDay);
    const CDateValue day(COleDateTime(nYear, nMonth, nDay, 0, 0, 0));
    return NewAppointment(day.GetStatus() == COleDateTime::valid ? day.GetDaySerial() : -1, -1);
}

BOOL CDataController::NewTask()
{
    CDataAppointment record;
    record.m_bTodo = TRUE;
    int nYear = 0, nMonth = 0, nDay = 0;
    if (CDataDocument* pDocument = Document())
        pDocument->GetSelectedDay(nYear, nMonth, nDay);
    const CDateValue day(COleDateTime(nYear, nMonth, nDay, 0, 0, 0));
    if (day.GetStatus() == COleDateTime::valid) {
        record.m_pattern.m_nPatternStart = day.GetDaySerial();
        record.m_pattern.m_nPatternEnd = day.GetDaySerial();
    }
    return NewEntry(TodoSide(), record);
}

BOOL CDataController::NewEntry(EntrySide side, CDataAppointment& record)
{
    CFrameBusyGuard frameBusy(MainFrame());
    if (!CheckUserInformation())
        return FALSE;
    CStringList users;
    if (RunEntryDialog(side, record, TRUE, users) != IDOK)
        return FALSE;

    PumpWaitingMessages();
    CMfxWaitCursor wait;
    CEntryProgress progress;
    EnterBusy();
    CControllerBusyGuard busy(*this);
    for (POSITION pos = users.GetHeadPosition(); pos != NULL;) {
        const CString strUser = users.GetNext(pos);
        CTerminRecordBuffer row(side.pTable);
        row.AttachFields();
        row.PutAppointment(record);
        row.SetFieldValue("USER", strUser);
        if (row.WriteRecord() != 0) {
            // This user's copy is left out; the others are written.
            Warn(IDS_SAVE_ERROR);
            row.UnlockRecord();
            continue;
        }
        row.UnlockRecord();
        if (row.ReadRecord(row.GetRecNo()) == 0) {
            CDataAppointment stored;
            row.GetAppointment(stored);
            const CString strId = row.FieldValue("RECORDID");
            const CString strFootprint = row.FieldValue("FOOTPRINT");
            const long nId = CItemVersion::ParseNumber(strId);
            // Only what the filter shows is registered (another user's copy, one the filter
            // excludes: written, not shown).
            if (m_passes->AdmitsRow(side, (long)row.GetRecNo())) {
                side.pList->AddTail((DWORD)nId);
                RegisterEntry(side, stored, strId, strFootprint);
            }
            NotifyCompanionWindows(FALSE, nId, side.bTodo);
        }
        progress.Step(kNewStep);
    }
    busy.Release();
    progress.SetPos(100);
    progress.SetPos(0);
    TellViews(side.lHintCreated, NULL, NULL);
    return TRUE;
}

// ---- the table instances of open dialogs ---------------------------------------------------------

// An instance of the open dialog's own (TakeDialogTable), given back when the dialog has ended; the
// instance of the side when none can be had.
class CDataController::DialogTable {
public:
    DialogTable(CDataController& controller, CTerminTable* pSideTable)
        : m_controller(controller), m_pTable(controller.TakeDialogTable()), m_pSideTable(pSideTable)
    {
    }
    ~DialogTable()
    {
        if (m_pTable != NULL)
            m_controller.ReturnDialogTable(m_pTable);
    }
    DialogTable(const DialogTable&) = delete;
    DialogTable& operator=(const DialogTable&) = delete;
    CTerminTable* Get() const { return m_pTable != NULL ? m_pTable : m_pSideTable; }

private:
    CDataController& m_controller;
    CTerminTable* m_pTable;
    CTerminTable* m_pSideTable;
};

CTerminTable* CDataController::TakeDialogTable()
{
    CTerminTable* pTable = NULL;
    if (!m_idleDialogTables.empty()) {
        pTable = m_idleDialogTables.back();
        m_idleDialogTables.pop_back();
    } else {
        if (m_pSession == NULL || !IsOpen())
            return NULL;
        // The look-ups by record id go through the instance of the side: this one only locks, reads
        // and writes the dialog's row.
        std::unique_ptr<CTerminTable> pNew(new CExistingTerminTable(m_pSession, FALSE));
        try {
            if (pNew->OpenMain(m_strDataPath, 0, 0, 1) == DB_OPEN_FAILED)
                return NULL;
        } catch (CException* e) {
            e->Delete();
            return NULL;
        }
        pTable = pNew.release();
    }
    pTable->SetUserName(m_strCurrentUser);
    return pTable;
}

void CDataController::ReturnDialogTable(CTerminTable* pTable)
{
    // One of the directory the controller has switched from (while its dialog was open) is kept
    // no more.
    const CString strTable = m_strDataPath + CTerminTable::kFileName;
    if (pTable->IsOpen() && pTable->GetPath().CompareNoCase(strTable) == 0) {
        m_idleDialogTables.push_back(pTable);
        return;
    }
    try {
        pTable->Close();
    } catch (CException* e) {
        e->Delete();
    }
    delete pTable;
}

void CDataController::CloseDialogTables()
{
    for (CTerminTable* pTable : m_idleDialogTables) {
        try {
            pTable->Close();
        } catch (CException* e) {
            e->Delete();
        }
        delete pTable;
    }
    m_idleDialogTables.clear();
}

// ---- the rows the open dialogs hold -----------------------------------------------------------------

// A dialog's row for IsOpenInDialog, from its lock until Release (at the latest its end).
class CDataController::OpenDialogHold {
public:
    OpenDialogHold(CDataController& controller, const EntrySide& side, LPCTSTR lpszRecordId, CTerminTable* pTable,
                   long nRecNo, const CString& strSubject)
        : m_controller(controller), m_pTable(pTable), m_nRecNo(nRecNo), m_bHeld(TRUE)
    {
        m_controller.m_openDialogRows.push_back({CItemVersion::ParseNumber(lpszRecordId), side.bTodo, pTable, nRecNo,
                                                 strSubject, m_controller.m_nDataPathEpoch});
    }
    ~OpenDialogHold() { Release(); }
    OpenDialogHold(const OpenDialogHold&) = delete;
    OpenDialogHold& operator=(const OpenDialogHold&) = delete;
    void Release()
    {
        if (!m_bHeld)
            return;
        m_bHeld = FALSE;
        std::vector<OpenDialogRow>& rows = m_controller.m_openDialogRows;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (it->pTable == m_pTable && it->nRecNo == m_nRecNo) {
                rows.erase(std::next(it).base());
                return;
            }
        }
    }

private:
    CDataController& m_controller;
    CTerminTable* m_pTable;
    long m_nRecNo;
    BOOL m_bHeld;
};

const CDataController::OpenDialogRow* CDataController::FindOpenDialogRow(long nRecordId) const
{
    const OpenDialogRow* pFound = NULL;
    for (const OpenDialogRow& open : m_openDialogRows)
        if (open.nId == nRecordId && open.nDataPathEpoch == m_nDataPathEpoch)
            pFound = &open;
    return pFound;
}

BOOL CDataController::IsOpenInDialog(long nRecordId, CString* pSubject) const
{
    const OpenDialogRow* pOpen = FindOpenDialogRow(nRecordId);
    if (pOpen != NULL && pSubject != NULL)
        *pSubject = pOpen->strSubject;
    return pOpen != NULL;
}

CString CDataController::GetOpenInDialogText(long nRecordId) const
{
    CString strSubject, strText;
    IsOpenInDialog(nRecordId, &strSubject);
    strText.Format(CMfxString((UINT)IDS_ENTRY_OPEN_IN_DIALOG), (LPCTSTR)strSubject);
    return strText;
}

void CDataController::WarnRowHeld(LPCTSTR lpszRecordId)
{
    const long nId = CItemVersion::ParseNumber(lpszRecordId);
    if (!IsOpenInDialog(nId)) {
        Warn(IDS_DB_RECORD_IN_USE);
        return;
    }
    // The program's own dialog holds the row: the user is told which, not of another user.
    if (!CQuietEntryWarnings::Take(IDS_ENTRY_OPEN_IN_DIALOG)) {
        CMfxBoxDiversion::TextId id(IDS_ENTRY_OPEN_IN_DIALOG);
        MfxMessageBoxText(GetOpenInDialogText(nId), -1, MB_ICONEXCLAMATION);
    }
}

BOOL CDataController::WriteRowOfOpenDialog(long nRecordId, const std::function<void(CTerminRecordBuffer&)>& change,
                                           BOOL bRegister)
{
    const OpenDialogRow* pOpen = FindOpenDialogRow(nRecordId);
    if (pOpen == NULL)
        return FALSE;
    const OpenDialogRow open = *pOpen;
    CTerminRecordBuffer row(open.pTable);
    row.AttachFields();
    // The dialog's instance holds the row's lock: read and written here, nothing is locked or
    // unlocked (an unlock would release the dialog's lock).
    if (row.ReadRecord(open.nRecNo) != 0 || row.IsRowDeleted() ||
        CItemVersion::ParseNumber(row.FieldValue("RECORDID")) != nRecordId)
        return FALSE;
    change(row);
    if (row.WriteRecord() != 0)
        return FALSE;
    NotifyCompanionWindows(FALSE, nRecordId, open.bTodo);
    if (bRegister && row.ReadRecord(open.nRecNo) == 0) {
        CString strId;
        strId.Format("%010ld", nRecordId);
        RegisterRowAgain(open.bTodo ? TodoSide() : AppointmentSide(), row, strId);
    }
    return TRUE;
}

// ---- writing a changed entry -----------------------------------------------------------------------

CDataController::ChangeWrite CDataController::WriteChangedEntry(CTerminRecordBuffer& row, long nRecNo,
                                                                LPCTSTR lpszRecordId, const CDataAppointment* pBase,
                                                                CDataAppointment& record, BOOL bReread,
                                                                BOOL bStamp, BOOL bDefaultUser)
{
    if (bReread) {
        // The row as it stands now, under the lock: whatever another station wrote before is in
        // what goes back, and nobody writes between this read and the write.
        const int nRead = LockLiveRow(row, nRecNo, lpszRecordId);
        if (nRead == kRowGone)
            return kChangeGone;
        if (nRead == -1)
            return kChangeHeld;
        if (nRead != 0)
            return kChangeFailed;
    }
    CDataAppointment current;
    row.GetAppointment(current);
    // A record that was not read from this row (built by the caller, or passed through its image)
    // does not say what it was made from: put whole over the row it would revert whatever another
    // station changed meanwhile, so it is refused.
    if (pBase == NULL || pBase->m_strRecordId != current.m_strRecordId || !current.TakeChanges(*pBase, record))
        return kChangeCollides;
    record = current;
    if (bStamp) {
        record.m_strChangedBy = m_strCurrentUser;
        record.m_dtChanged = COleDateTime::GetCurrentTime();
    }
    row.PutAppointment(record);
    if (bDefaultUser && row.FieldValue("USER").IsEmpty())
        row.SetFieldValue("USER", m_strCurrentUser);
    if (row.LockRecord() != 0)
        return kChangeHeld;
    return row.WriteRecord() == 0 ? kChangeWritten : kChangeFailed;
}

void CDataController::RegisterRowAgain(const EntrySide& side, CTerminRecordBuffer& row, LPCTSTR lpszRecordId)
{
    const BOOL bShown = RegisterRow(side, row, lpszRecordId);
    TellViewsOfRegistered(side, bShown, lpszRecordId);
}

BOOL CDataController::RegisterRow(const EntrySide& side, CTerminRecordBuffer& row, LPCTSTR lpszRecordId)
{
    EnterBusy();
    CControllerBusyGuard busy(*this);
    UnregisterEntry(side, CItemVersion::ParseNumber(lpszRecordId));
    CDataAppointment stored;
    row.GetAppointment(stored, FALSE);
    const CString strId = row.FieldValue("RECORDID"), strFootprint = row.FieldValue("FOOTPRINT");
    return RegisterIfAdmitted(side, stored, strId, strFootprint, (long)row.GetRecNo(), FALSE);
}

// ---- a dialog that outlived a switch of the data directory -------------------------------------------

BOOL CDataController::ReachesOwnDirectory(long nEpoch, const CTerminTable* pRowTable, const EntrySide& side) const
{
    // The instances of the sides were opened in the new directory; a dialog's own instance stays
    // in the one it was opened in.
    return nEpoch == m_nDataPathEpoch || pRowTable != side.pTable;
}

int CDataController::EndDialogOfOtherDirectory(const EntrySide& side, CTerminRecordBuffer& row, long nRecNo,
                                               LPCTSTR lpszRecordId, int nResult, ChangeWrite written)
{
    if (nResult == CDataDialogs::kDeleteButton) {
        // The entry of the directory the dialog was opened in goes; an entry of the same id in the
        // directory the controller works in now stays.
        CDbTable* pTable = row.GetTable();
        CDataAppointment record;
        BOOL bDeleted = FALSE;
        if (pTable == side.pTable || LockLiveRow(row, nRecNo, lpszRecordId) != 0) {
            Warn(IDS_ENTRY_GONE);
            return 0;
        }
        row.GetAppointment(record);
        if (IsForeignPrivate(record)) {
            row.UnlockRecord();
            Warn(IDS_PRIVATE_ENTRY);
            return 0;
        }
        if (record.m_strUser != m_strCurrentUser && (m_nRights & kRightManageOthers) == 0) {
            row.UnlockRecord();
            Warn(IDS_DELETE_OWN_ONLY);
            return 0;
        }
        {
            CDbAreaHold hold(pTable);
            bDeleted = pTable->GoTo(nRecNo) == nRecNo && pTable->DeleteRecord(TRUE);
        }
        row.UnlockRecord();
        if (!bDeleted)
            Warn(IDS_DELETE_ERROR);
        return bDeleted;
    }
    if (nResult != IDOK)
        return 1;
    if (written == kChangeGone) {
        Warn(IDS_ENTRY_GONE);
        return 0;
    }
    if (written == kChangeCollides) {
        Warn(IDS_ENTRY_CHANGED_MEANWHILE);
        return 0;
    }
    return written == kChangeWritten ? 1 : 0;
}

// ---- editing ---------------------------------------------------------------------------------------

int CDataController::EditAppointment(LPCTSTR lpszRecordId) { return EditEntry(AppointmentSide(), lpszRecordId); }

int CDataController::EditTask(LPCTSTR lpszRecordId) { return EditEntry(TodoSide(), lpszRecordId); }

int CDataController::EditEntry(EntrySide side, LPCTSTR lpszRecordId)
{
    CFrameBusyGuard frameBusy(MainFrame());
    // The row is held on an instance of the dialog's own until the dialog has ended (before the
    // buffer, which is destroyed first).
    DialogTable held(*this, side.pTable);
    CTerminRecordBuffer row(held.Get());
    row.AttachFields();
    CDataAppointment record;
    long nRecNo;
    int nRead;
    {
        CMfxWaitCursor wait;
        EnterBusy();
        CControllerBusyGuard busy(*this);
        nRecNo = side.pTable->FindRecordById(lpszRecordId);
        // Locked first, then read: a change another station made before the lock is in what the
        // dialog shows and what is written back; after the lock no station can change the row.
        row.SetReadHook(m_rowReadHook);
        nRead = nRecNo > 0 ? LockLiveRow(row, nRecNo, lpszRecordId) : kRowGone;
        row.SetReadHook(nullptr);
        if (nRead == 0)
            row.GetAppointment(record);
    }
    MfxStartMark("entry-read");
    if (nRead == kRowGone) {
        // Gone from the table (deleted, or not found at all): it goes from the views at once, so
        // that the answer is not given again for a row that is still shown.
        Warn(IDS_ENTRY_GONE);
        DropGoneEntry(side, lpszRecordId);
        return 0;
    }
    if (nRead == -1) {
        WarnRowHeld(lpszRecordId);
        return 0;
    }
    if (nRead != 0) {
        Warn(IDS_DB_READ_ERROR);
        return 0;
    }
    if (!CheckUserInformation())
        return 0;
    if (IsForeignPrivate(record)) {
        Warn(IDS_PRIVATE_ENTRY);
        return 0;
    }

    // The row stays locked while the dialog is open; the update thread may load meanwhile, and
    // reminders may be answered (their changes of this entry wait for the dialog, a timer's update
    // goes through its row: WriteRowOfOpenDialog).
    OpenDialogHold open(*this, side, lpszRecordId, held.Get(), nRecNo, record.m_strSubject);
    const long nEpoch = m_nDataPathEpoch;
    const CDataAppointment asRead(record);
    CStringList users;
    int nResult = RunEntryDialog(side, record, FALSE, users);
    const long nId = CItemVersion::ParseNumber(lpszRecordId);
    ChangeWrite written = kChangeFailed;
    while (nResult == IDOK) {
        {
            CMfxWaitCursor wait;
            EnterBusy();
            CControllerBusyGuard busy(*this);
            // The row is read again before it is written: should its lock have been lost while
            // the dialog was open, what another station wrote meanwhile stays. After a switch of
            // the data directory the dialog's row is written where it was read, and only there.
            written = m_entryWriteHook && !m_entryWriteHook(record) ? kChangeFailed
                      : !ReachesOwnDirectory(nEpoch, held.Get(), side)
                          ? kChangeGone
                          : WriteChangedEntry(row, nRecNo, lpszRecordId, &asRead, record, TRUE, FALSE, FALSE);
            if (written == kChangeWritten && nEpoch == m_nDataPathEpoch)
                NotifyCompanionWindows(FALSE, nId, side.bTodo);
        }
        if (written == kChangeWritten || written == kChangeGone || written == kChangeCollides)
            break;
        // The user's edits are not lost: the dialog opens again with them, to try once more or
        // to give up.
        Warn(IDS_EDIT_NOT_SAVED);
        nResult = RunEntryDialog(side, record, FALSE, users);
    }
    open.Release();
    row.UnlockRecord();
    if (nEpoch != m_nDataPathEpoch)
        return EndDialogOfOtherDirectory(side, row, nRecNo, lpszRecordId, nResult, written);
    if (nResult == CDataDialogs::kDeleteButton)
        return side.bTodo ? DeleteTask(lpszRecordId, FALSE) : DeleteAppointment(lpszRecordId, FALSE);
    if (nResult != IDOK)
        return 1;
    if (written == kChangeGone) {
        // Another station deleted the entry meanwhile: nothing is written into its deleted row.
        Warn(IDS_ENTRY_GONE);
        DropGoneEntry(side, lpszRecordId);
        return 0;
    }
    if (written == kChangeCollides) {
        // Another station changed what the user changed: its change stays, and the views show it.
        Warn(IDS_ENTRY_CHANGED_MEANWHILE);
        RegisterRowAgain(side, row, lpszRecordId);
        return 0;
    }

    BOOL bShown = TRUE;
    {
        CMfxWaitCursor wait;
        EnterBusy();
        CControllerBusyGuard busy(*this);
        UnregisterEntry(side, nId);
        if (row.ReadRecord(nRecNo) == 0) {
            CDataAppointment stored;
            row.GetAppointment(stored);
            const CString strId = row.FieldValue("RECORDID"), strFootprint = row.FieldValue("FOOTPRINT");
            bShown = RegisterIfAdmitted(side, stored, strId, strFootprint, nRecNo, FALSE);
            PauseAfterSave(side, stored);
        }
    }
    TellViewsOfRegistered(side, bShown, lpszRecordId);
    return 1;
}

// ---- saving ----------------------------------------------------------------------------------------

BOOL CDataController::SaveAppointment(CDataAppointment& record, CString& strRecordId, BOOL bNoDialog,
                                      BOOL bNotifyViews)
{
    return SaveEntry(AppointmentSide(), record, strRecordId, bNoDialog, bNotifyViews);
}

BOOL CDataController::SaveTask(CDataAppointment& record, CString& strRecordId, BOOL bNoDialog, BOOL bNotifyViews)
{
    return SaveEntry(TodoSide(), record, strRecordId, bNoDialog, bNotifyViews);
}

BOOL CDataController::SaveEntry(EntrySide side, CDataAppointment& record, CString& strRecordId, BOOL bNoDialog,
                                BOOL bNotifyViews)
{
    CMfxWaitCursor wait;
    CFrameBusyGuard frameBusy(MainFrame());
    // Held while the dialog is open: the update thread does not load meanwhile.
    EnterBusy();
    CControllerBusyGuard busy(*this);
    const BOOL bNew = strRecordId.IsEmpty();
    // An existing entry's row shown in its dialog is held on an instance of the dialog's own (see
    // EditEntry); a save without a dialog runs no message between its lock and its write.
    std::unique_ptr<DialogTable> held;
    if (!bNew && !bNoDialog)
        held.reset(new DialogTable(*this, side.pTable));
    CTerminRecordBuffer row(held ? held->Get() : side.pTable);
    row.AttachFields();
    long nRecNo = 0;
    if (!bNew) {
        nRecNo = side.pTable->FindRecordById(strRecordId);
        row.SetReadHook(m_rowReadHook);
        const int nRead = nRecNo > 0 ? LockLiveRow(row, nRecNo, strRecordId) : kRowGone;
        row.SetReadHook(nullptr);
        if (nRead == kRowGone) {
            // Another station deleted the entry (before this save found it, or between the look-up
            // and the lock): nothing is written into its deleted row, and the views let the entry
            // go.
            Warn(IDS_ENTRY_GONE);
            busy.Release();
            DropGoneEntry(side, strRecordId);
            return FALSE;
        }
        if (nRead == -1) {
            WarnRowHeld(strRecordId);
            return FALSE;
        }
        if (nRead != 0) {
            Warn(IDS_DB_READ_ERROR);
            return FALSE;
        }
    }
    CDataAppointment copy(record);
    if (!CheckUserInformation())
        return FALSE;
    if (!bNew && IsForeignPrivate(copy)) {
        Warn(IDS_PRIVATE_ENTRY);
        return FALSE;
    }

    CStringList users;
    int nResult = IDOK;
    std::unique_ptr<OpenDialogHold> open;
    if (held)
        open.reset(new OpenDialogHold(*this, side, strRecordId, held->Get(), nRecNo, copy.m_strSubject));
    const long nEpoch = m_nDataPathEpoch;
    if (!bNoDialog)
        nResult = RunEntryDialog(side, copy, bNew, users);
    else if (bNew)
        users.AddTail(copy.m_strUser.IsEmpty() ? m_strCurrentUser : copy.m_strUser);
    BOOL bWritten = FALSE;
    ChangeWrite written = kChangeFailed;
    if (nResult == IDOK) {
        // The repaints a dialog leaves; a save without one dispatches nothing (a reminder's answer
        // or the editor it posts would run in the middle of this save).
        if (!bNoDialog)
            PumpWaitingMessages();
        CEntryProgress progress;
        if (bNew) {
            // One row per user; only the last one is read back and registered here (the update
            // thread finds the others).
            for (POSITION pos = users.GetHeadPosition(); pos != NULL;) {
                const CString strUser = users.GetNext(pos);
                row.Clear();
                row.PutAppointment(copy);
                row.SetFieldValue("USER", strUser);
                bWritten = row.WriteRecord() == 0;
                if (!bWritten)
                    break;
                row.UnlockRecord();
                progress.Step(side.bTodo ? kSaveTodoStep : kSaveAppointmentStep);
            }
        } else {
            progress.Step(kSaveAppointmentStep);
            // The caller's copy may be older than the row (a reminder window's, an automation
            // object's, also when its dialog was shown): only what was changed since it was read
            // goes over the row, so another station's change made meanwhile stays. After a dialog
            // the row is read again under its lock.
            written = !ReachesOwnDirectory(nEpoch, held ? held->Get() : side.pTable, side)
                          ? kChangeGone
                          : WriteChangedEntry(row, nRecNo, strRecordId, copy.m_pAsRead.get(), copy, !bNoDialog,
                                              bNoDialog, TRUE);
            bWritten = written == kChangeWritten;
        }
    }
    open.reset();
    if (!bNew)
        row.UnlockRecord();
    if (!bNew && nEpoch != m_nDataPathEpoch) {
        busy.Release();
        return EndDialogOfOtherDirectory(side, row, nRecNo, strRecordId, nResult, written) == 1 &&
               (nResult == IDOK || nResult == CDataDialogs::kDeleteButton);
    }
    if (nResult == CDataDialogs::kDeleteButton) {
        busy.Release();
        const CString strId = !copy.m_strRecordId.IsEmpty() ? copy.m_strRecordId : strRecordId;
        return side.bTodo ? DeleteTask(strId, FALSE) : DeleteAppointment(strId, FALSE);
    }
    if (written == kChangeGone) {
        Warn(IDS_ENTRY_GONE);
        busy.Release();
        DropGoneEntry(side, strRecordId);
        return FALSE;
    }
    if (written == kChangeHeld)
        WarnRowHeld(strRecordId);
    if (written == kChangeCollides)
        Warn(IDS_ENTRY_CHANGED_MEANWHILE);
    if (!bWritten)
        return FALSE;

    BOOL bShown = TRUE;
    const long nWrittenRecNo = (long)row.GetRecNo();
    if (row.ReadRecord(nWrittenRecNo) == 0) {
        CDataAppointment stored;
        row.GetAppointment(stored);
        const CString strId = row.FieldValue("RECORDID"), strFootprint = row.FieldValue("FOOTPRINT");
        const long nId = CItemVersion::ParseNumber(strId);
        if (bNew)
            strRecordId = strId;
        else
            UnregisterEntry(side, nId);
        // What the filter shows is registered; a script's new to-do is registered whoever it
        // belongs to.
        if (side.bTodo && bNew && bNoDialog)
            RegisterEntry(side, stored, strId, strFootprint);
        else
            bShown = RegisterIfAdmitted(side, stored, strId, strFootprint, nWrittenRecNo, bNew);
        // A new entry is listed when it is shown, as one made through NewEntry is.
        if (bNew && bShown)
            side.pList->AddTail((DWORD)nId);
        PauseAfterSave(side, stored);
        NotifyCompanionWindows(FALSE, nId, side.bTodo);
    }
    busy.Release();
    if (bNotifyViews) {
        if (bNew)
            TellViews(side.lHintCreated, NULL, NULL);
        else
            TellViewsOfRegistered(side, bShown, strRecordId);
    } else {
        // The views are told nothing (a script's save): the lists' kept rows hold no longer.
        NewRowCacheEpoch(side.bTodo);
    }
    return TRUE;
}

// ---- deleting --------------------------------------------------------------------------------------

BOOL CDataController::DeleteCopyRow(const EntrySide& side, long nCopyId, long nRecordId)
{
    CString strCopyId;
    strCopyId.Format("%010ld", nCopyId);
    const long nRecNo = side.pTable->FindRecordById(strCopyId);
    CTerminRecordBuffer copyRow(side.pTable);
    copyRow.AttachFields();
    // Locked and read again: still a live copy of this entry. One another station holds stays
    // (that station, or the next pass, deletes it).
    if (nRecNo <= 0 || LockLiveRow(copyRow, nRecNo, strCopyId) != 0)
        return FALSE;
    if (CItemVersion::ParseNumber(copyRow.FieldValue("MOVERECID")) != nRecordId) {
        copyRow.UnlockRecord();
        return FALSE;
    }
    BOOL bDeleted;
    {
        CDbAreaHold hold(side.pTable);
        bDeleted = side.pTable->GoTo(nRecNo) == nRecNo && side.pTable->DeleteRecord(TRUE);
    }
    if (bDeleted) {
        UnregisterEntry(side, nCopyId);
        ForgetCopy(nCopyId);
    }
    return bDeleted;
}

void CDataController::DeleteCopiesOf(const EntrySide& side, long nRecordId)
{
    for (long nCopyId : CopiesOf(nRecordId))
        DeleteCopyRow(side, nCopyId, nRecordId);
}

void CDataController::DropOrphanCopies(const EntrySide& side)
{
    for (const auto& copy : CopyTargets()) {
        // A copy of this side whose entry this side's map holds is alive: the pass has just seen
        // the entry's row. An entry outside the filter is looked up in the table.
        if (!side.pMap->Find(copy.first) || side.pMap->Find(copy.second))
            continue;
        CString strEntryId;
        strEntryId.Format("%010ld", copy.second);
        if (side.pTable->FindRecordById(strEntryId) <= 0)
            DeleteCopyRow(side, copy.first, copy.second);
    }
}

int CDataController::DeleteAppointment(LPCTSTR lpszRecordId, BOOL bAsk, long nDay)
{
    return DeleteEntry(AppointmentSide(), lpszRecordId, bAsk, nDay);
}

int CDataController::DeleteTask(LPCTSTR lpszRecordId, BOOL bAsk) { return DeleteEntry(TodoSide(), lpszRecordId, bAsk); }

int CDataController::DeleteEntry(EntrySide side, LPCTSTR lpszRecordId, BOOL bAsk, long nDay)
{
    const long nEpoch = m_nDataPathEpoch;
    if (IsOpenInDialog(CItemVersion::ParseNumber(lpszRecordId))) {
        // Its dialog holds the row until it ends: the user closes that window first.
        WarnRowHeld(lpszRecordId);
        return 0;
    }
    long nRecNo;
    {
        EnterBusy();
        CControllerBusyGuard busy(*this);
        nRecNo = side.pTable->FindRecordById(lpszRecordId);
    }
    if (nRecNo <= 0) {
        Warn(IDS_ENTRY_GONE);
        return 0;
    }
    CMfxWaitCursor wait;
    CEntryProgress progress;
    EnterBusy();
    CControllerBusyGuard busy(*this);
    CTerminRecordBuffer row(side.pTable);
    row.AttachFields();
    if (row.ReadRecord(nRecNo) != 0) {
        Warn(IDS_DB_READ_ERROR);
        return 0;
    }
    CDataAppointment record;
    row.GetAppointment(record);
    if (IsForeignPrivate(record)) {
        Warn(IDS_PRIVATE_ENTRY);
        return 0;
    }
    if (record.m_strUser != m_strCurrentUser && (m_nRights & kRightManageOthers) == 0) {
        Warn(IDS_DELETE_OWN_ONLY);
        return 0;
    }
    if (bAsk &&
        MfxMessageBoxText(DeleteEntryQuestion(record, side.bTodo, nDay), -1, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;

    PumpWaitingMessages();
    // A script's switch of the data directory meanwhile (its call runs in the question's loop or
    // among the waiting messages) left the directory whose row was read: the tables are the new
    // directory's now, where the record number is another row or the same id another entry.
    // Nothing is deleted.
    if (nEpoch != m_nDataPathEpoch)
        return 0;
    const long nId = CItemVersion::ParseNumber(lpszRecordId);
    BOOL bDeleted;
    {
        // No walk of another thread moves the table between the positioning and the deletion.
        CDbAreaHold hold(side.pTable);
        bDeleted = side.pTable->GoTo(nRecNo) == nRecNo && side.pTable->DeleteRecord(TRUE);
    }
    if (!bDeleted)
        Warn(IDS_DELETE_ERROR);
    else {
        progress.Step(kDeleteStep);
        const CItemVersionRef key = side.pMap->Find(nId);
        if (key && !side.bTodo)
            m_dayIndex.Remove(key.Get());
        progress.Step(kDeleteStep);
        side.pMap->RemoveKeyAndDelete((DWORD)nId);
        side.pList->RemoveValue((DWORD)nId);
        m_pTimers->Delete(m_nTimerJob, nId);
        // The reminders postponed for the entry go with it.
        if (record.m_strMovedRecordId.IsEmpty())
            DeleteCopiesOf(side, nId);
        NotifyCompanionWindows(TRUE, nId, side.bTodo);
    }
    busy.Release();
    Pause(m_timings.dwDeletePause);
    progress.SetPos(0);
    TellViews(side.lHintDeleted, &m_deletedIds, lpszRecordId);
    return bDeleted;
}
