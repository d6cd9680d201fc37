// The data controller's delegation of entries to other users: a copy of the entry is written for
// the chosen user, and with the move option the original is deleted, only once its copy is safely
// in the table.
#include "CDataController.h"

#include "CControllerBusyGuard.h"
#include "CDbAreaHold.h"
#include "CDataAppointment.h"
#include "CDataApplication.h"
#include "CDataDialogs.h"
#include "CDataDocument.h"
#include "CFrameBusyGuard.h"
#include "CItemVersion.h"
#include "CMfxWaitCursor.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "DataStrings.h"
#include "MfxMessageBox.h"

namespace {

CDataApplication* App() { return CDataApplication::Get(); }

CDataMainFrame* MainFrame() { return App() != NULL ? App()->GetMainFrame() : NULL; }

CDataDialogs* Dialogs() { return App() != NULL ? App()->GetDialogs() : NULL; }

void Warn(UINT nText) { MfxMessageBoxId(nText, -1, MB_ICONEXCLAMATION); }

// The delegation dialog; IDCANCEL without dialogs.
int RunDelegateDialog(CString& strUser, BOOL& bMove)
{
    CDataDialogs* pDialogs = Dialogs();
    return pDialogs != NULL ? pDialogs->Delegate(strUser, bMove) : IDCANCEL;
}

LPARAM DelegationHint(BOOL bTodo) { return bTodo ? CDataDocument::hintTodoCreated : CDataDocument::hintAppointmentCreated; }

} // namespace

int CDataController::ReadEntryToDelegate(LPCTSTR lpszRecordId, CDataAppointment& record,
                                         std::unique_ptr<CTerminRecordBuffer>& row, BOOL& bTodo)
{
    const long nId = CItemVersion::ParseNumber(lpszRecordId);
    // The table of the map that holds the id (appointment map first); an entry that is not loaded
    // (another user's entry outside the filter) is read from the table itself, and its TYPE tells
    // what it is.
    auto read = [&](CTerminTable* pTable) {
        row.reset(new CTerminRecordBuffer(pTable));
        return ReadEntry(pTable, lpszRecordId, record, *row, TRUE);
    };
    bTodo = FALSE;
    if (m_appointmentMap.Find(nId) && read(m_pAppointmentTable))
        bTodo = FALSE;
    else if (m_todoMap.Find(nId) && read(m_pTodoTable))
        bTodo = TRUE;
    else if (read(m_pAppointmentTable) || read(m_pTodoTable))
        bTodo = record.m_bTodo;
    else {
        row.reset();
        return 0;
    }
    if (record.m_strUser != m_strCurrentUser && (m_nRights & kRightManageOthers) == 0)
        return -1;
    return 1;
}

BOOL CDataController::WriteDelegatedCopy(const CTerminRecordBuffer& source, const CDataAppointment& record, BOOL bTodo,
                                         LPCTSTR lpszRecordId, LPCTSTR lpszUser, BOOL bMove)
{
    EntrySide side = bTodo ? TodoSide() : AppointmentSide();
    // A move locks the original and reads it again before its copy is made: a change another
    // station made since the entry was read (while the dialog was open) goes with the copy
    // instead of being deleted with the original. The lock holds until the original is deleted,
    // so no change can come between the copy and the delete. It is taken on the instance of the
    // entry's side, which the delete goes through (an entry not loaded was read through the
    // appointment instance whatever it is; a lock of another instance would refuse the delete).
    std::unique_ptr<CTerminRecordBuffer> original;
    long nOriginalRecNo = 0;
    if (bMove) {
        EnterBusy();
        CControllerBusyGuard busy(*this);
        original.reset(new CTerminRecordBuffer(side.pTable));
        original->AttachFields();
        nOriginalRecNo = side.pTable->FindRecordById(lpszRecordId);
        const int nLocked = nOriginalRecNo > 0 ? LockLiveRow(*original, nOriginalRecNo, lpszRecordId) : kRowGone;
        if (nLocked == kRowGone)
            Warn(IDS_ENTRY_GONE);
        else if (nLocked == -1)
            // Held by another station, or by this program's own dialog of the entry, which the
            // text then names.
            WarnRowHeld(lpszRecordId);
        else if (nLocked != 0)
            Warn(IDS_DB_READ_ERROR);
        if (nLocked != 0)
            return FALSE;
        // What the delete would refuse is refused before anything is written: another user's
        // private entry, another user's entry without the right to act on it.
        CDataAppointment current;
        original->GetAppointment(current, FALSE);
        if (IsForeignPrivate(current)) {
            Warn(IDS_PRIVATE_ENTRY);
            return FALSE;
        }
        if (current.m_strUser != m_strCurrentUser && (m_nRights & kRightManageOthers) == 0) {
            Warn(IDS_DELEGATE_OWN_ONLY);
            return FALSE;
        }
    }
    const CString strFootprint = original ? original->FieldValue("FOOTPRINT") : CString();
    // The copy shows at once wherever the filter user covers its user, as a new entry does; the
    // other filters let it through as they let the loaded original through (its fields are the
    // original's but the user).
    const CString strFilterUser = GetFilterUser();
    const BOOL bShowCopy = side.pMap->Find(CItemVersion::ParseNumber(lpszRecordId)) &&
                           (strFilterUser.IsEmpty() || strFilterUser == lpszUser);
    BOOL bWritten;
    long nCopyRecNo = 0;
    {
        EnterBusy();
        CControllerBusyGuard busy(*this);
        // The row's own buffer, every field of it (also those no record carries), written as a
        // new row: the table gives it a RECORDID and FOOTPRINT of its own. It is appended through
        // the look-up instance, a work area of its own: the engine keeps one record lock per
        // area, and the new row's lock would take the original's with it.
        const CTerminRecordBuffer& from = original ? *original : source;
        CTerminTable* pCopyTable = bMove && side.pTable->GetSecondInstance() != NULL ? side.pTable->GetSecondInstance()
                                                                                      : side.pTable;
        CTerminRecordBuffer row(pCopyTable);
        row.AttachFields();
        row.GetFieldMap().CopyValues(const_cast<CTerminRecordBuffer&>(from).GetFieldMap());
        row.SetFieldValue("USER", lpszUser);
        row.StampChange(m_strCurrentUser);
        bWritten = (!m_copyWriteHook || m_copyWriteHook(record)) && row.WriteRecord() == 0;
        nCopyRecNo = bWritten ? row.GetRecNo() : 0;
        row.UnlockRecord();
    }
    if (!bWritten) {
        // The original is kept: nothing of the entry is lost.
        Warn(IDS_SAVE_ERROR);
        return FALSE;
    }
    if (!bMove) {
        if (bShowCopy)
            RegisterDelegatedCopy(side, nCopyRecNo);
        return TRUE;
    }
    if (m_moveCopiedHook)
        m_moveCopiedHook();
    // The move is undone: the copy goes again and the original stays. When the copy cannot go
    // (another station holds it, the delete failed), both rows stay, the user is told so, and the
    // copy shows where the original shows.
    auto undo = [&] {
        BOOL bCopyGone;
        {
            EnterBusy();
            CControllerBusyGuard busy(*this);
            CDbAreaHold hold(side.pTable);
            bCopyGone = side.pTable->GoTo(nCopyRecNo) == nCopyRecNo && side.pTable->DeleteRecord(TRUE);
        }
        if (bCopyGone) {
            Warn(IDS_MOVE_UNDONE);
            return FALSE;
        }
        Warn(IDS_MOVE_NOT_UNDONE);
        if (bShowCopy)
            RegisterDelegatedCopy(side, nCopyRecNo);
        return FALSE;
    };
    // The original as it stands now, under the lock held since it was read: when it is no longer
    // the row the copy was made from, the move is undone.
    BOOL bUnchanged;
    {
        EnterBusy();
        CControllerBusyGuard busy(*this);
        bUnchanged = original->ReadRecord(nOriginalRecNo) == 0 && !original->IsRowDeleted() &&
                     original->FieldValue("FOOTPRINT") == strFootprint;
    }
    if (!bUnchanged)
        return undo();
    // The original goes; when it cannot (the delete refused it or failed), neither does the
    // entry move: never both rows after a move that reports success.
    if (DeleteEntry(side, lpszRecordId, FALSE) != 1)
        return undo();
    if (bShowCopy)
        RegisterDelegatedCopy(side, nCopyRecNo);
    return TRUE;
}

void CDataController::RegisterDelegatedCopy(const EntrySide& side, long nCopyRecNo)
{
    EnterBusy();
    CControllerBusyGuard busy(*this);
    CTerminRecordBuffer copy(side.pTable);
    copy.AttachFields();
    if (copy.ReadRecord(nCopyRecNo) != 0 || copy.IsRowDeleted())
        return;
    CDataAppointment stored;
    copy.GetAppointment(stored);
    const CString strId = copy.FieldValue("RECORDID");
    side.pList->AddTail((DWORD)CItemVersion::ParseNumber(strId));
    RegisterEntry(side, stored, strId, copy.FieldValue("FOOTPRINT"));
}

void CDataController::DelegateItem(LPCTSTR lpszRecordId)
{
    CMfxWaitCursor wait;
    EnterBusy();
    CControllerBusyGuard busy(*this);
    CFrameBusyGuard frameBusy(MainFrame());
    CDataAppointment record;
    std::unique_ptr<CTerminRecordBuffer> row;
    BOOL bTodo = FALSE;
    const int nRead = ReadEntryToDelegate(lpszRecordId, record, row, bTodo);
    if (nRead == 0)
        Warn(IDS_ENTRY_GONE);
    else if (nRead < 0)
        Warn(IDS_DELEGATE_OWN_ONLY);
    else if ((m_nRights & kRightDelegate) != 0) {
        CString strUser;
        BOOL bMove = FALSE;
        if (RunDelegateDialog(strUser, bMove) == IDOK) {
            PumpWaitingMessages();
            WriteDelegatedCopy(*row, record, bTodo, lpszRecordId, strUser, bMove);
        }
    }
    busy.Release();
    TellViews(DelegationHint(bTodo), NULL, NULL);
}

void CDataController::DelegateItems(const CStringList& ids)
{
    if ((m_nRights & kRightDelegate) == 0)
        return;
    EnterBusy();
    CControllerBusyGuard busy(*this);
    CFrameBusyGuard frameBusy(MainFrame());
    CString strUser;
    BOOL bMove = FALSE;
    if (RunDelegateDialog(strUser, bMove) != IDOK)
        return;
    PumpWaitingMessages();
    CMfxWaitCursor wait;
    BOOL bRefused = FALSE, bMissing = FALSE, bTodo = FALSE;
    for (POSITION pos = ids.GetHeadPosition(); pos != NULL;) {
        const CString strId = ids.GetNext(pos);
        CDataAppointment record;
        std::unique_ptr<CTerminRecordBuffer> row;
        BOOL bEntryTodo = FALSE;
        const int nRead = ReadEntryToDelegate(strId, record, row, bEntryTodo);
        if (nRead == 0) {
            bMissing = TRUE;
            continue;
        }
        bTodo = bEntryTodo;
        if (nRead < 0) {
            bRefused = TRUE;
            continue;
        }
        WriteDelegatedCopy(*row, record, bTodo, strId, strUser, bMove);
    }
    if (bRefused)
        Warn(IDS_DELEGATE_OWN_ONLY);
    if (bMissing)
        Warn(IDS_ENTRY_GONE);
    busy.Release();
    TellViews(DelegationHint(bTodo), NULL, NULL);
}
