// The reload passes over the two sides of the schedule table, owned by the data controller
// (CDataController): the full load of an empty map and the incremental pass, which finds the rows
// other stations changed, added or deleted since the last complete pass. It keeps what belongs to
// the passes alone: the file stamps of the last complete passes, what a pass the busy counter
// stopped had done (for the next pass to go on with), the resume epoch, the row buffers kept from
// one pass to the next and the count of slices read under the file lock. The passes run on the
// thread that calls Run (the update thread, or the user-interface thread for ReloadAll and
// SetDataPath, which raised the busy counter), and register what they read through the controller.
#pragma once

#include <afxmt.h>

#include <functional>
#include <vector>

#include "CDataController.h"
#include "CTableFileStamp.h"

class CTerminRecordBuffer;

class CReloadPasses {
public:
    typedef CDataController::EntrySide EntrySide;

    explicit CReloadPasses(CDataController& controller) : m_c(controller) {}
    CReloadPasses(const CReloadPasses&) = delete;
    CReloadPasses& operator=(const CReloadPasses&) = delete;

    // One reload pass over the side (see CDataController::ReloadAppointments); bIgnoreBusy: the
    // caller raised the busy counter itself, and the pass does not stop for it.
    void Run(EntrySide& side, BOOL bIgnoreBusy);
    // Whether the next complete pass holds the row of the record number: the side's filter, with
    // the filter user's clause, weighed on it (the user-interface thread, busy counter raised; a
    // row the engine cannot weigh counts as held). The table's row and order are kept.
    BOOL AdmitsRow(const EntrySide& side, long nRecNo);
    // The next pass over the side reads every row, changed file or not.
    void ResetStamp(BOOL bTodo);
    // A pass the busy counter stopped is not resumed: the next reads from the top (ReloadNow, and
    // the maps emptied).
    void NewResumeEpoch() { ::InterlockedIncrement(&m_nResumeEpoch); }
    LONG GetLockedSlices() const { return m_nLockedSlices; }
    // For tests: see CDataController::SetPassReadHook.
    void SetReadHook(std::function<BOOL(long)> hook) { m_readHook = std::move(hook); }

private:
    // What a pass has done so far: the ids seen (incremental pass), the ids listed in table order,
    // whether a row was passed over (not read: the pass then drops no key it did not see and does
    // not remember the stamp), and the last row it finished (its record number and stored record).
    struct PassProgress {
        std::vector<long> seen;
        std::vector<DWORD> listed;
        BOOL bPassedOver = FALSE;
        long nRecNo = 0;
        std::vector<char> lastRow;
    };
    // What a pass the busy counter stopped had done, for the next pass of the side to go on with
    // after the last row it finished: valid only under the same file stamp, filter and resume
    // epoch (ReloadNow and ForgetEntries raise it), and only for the same kind of pass.
    struct KeptPass : PassProgress {
        BOOL bKept = FALSE;
        BOOL bFull = FALSE;
        CTableFileStamp stamp;
        LONG nEpoch = 0;
        // The filter user and the filter expression the pass read under.
        CString strFilter;
        // Whether the full pass deletes each entry's timer first.
        BOOL bDeleteTimers = FALSE;
        void Discard() { *this = KeptPass(); }
    };
    // Per side: the file stamp of the last complete pass (empty: the next pass reads every row)
    // and its generation, raised whenever the stamp is reset (under m_stampLock); the stopped
    // pass kept.
    struct SideState {
        CTableFileStamp stamp;
        LONG nStampGeneration = 0;
        KeptPass kept;
    };
    // What an incremental pass has done so far, and whether a row it saw is not in the map (its
    // entry was not registered: a series without days).
    struct IncrementalWalk : PassProgress {
        BOOL bSeenNotInMap = FALSE;
    };

    SideState& State(const EntrySide& side) { return side.bTodo ? m_todos : m_appointments; }
    void ReloadFull(EntrySide& side, BOOL bIgnoreBusy);
    void ReloadIncremental(EntrySide& side, BOOL bIgnoreBusy);
    // The end of an incremental pass that saw every row the filter admits: the list replaced and,
    // unless a row was passed over, the entries it did not see dropped (deleted, or no longer
    // passing the filter), the orphan copies deleted and the stamp remembered.
    void CompleteIncremental(const EntrySide& side, const IncrementalWalk& walk, const CTableFileStamp& stamp,
                             LONG nGeneration);
    // Positions the side's table after the row the kept pass finished and hands its state over,
    // when it is kept for this kind of pass and still valid (stamp, filter and epoch unchanged,
    // the row read again with the same record); else the kept state is discarded and FALSE
    // returned.
    BOOL ResumeKeptPass(EntrySide& side, BOOL bFull, const CTableFileStamp& stamp, LONG nEpoch,
                        const CString& strFilter);
    // The filter user and filter expression the pass reads under, as the kept state holds them.
    static CString PassFilterKey(const EntrySide& side, const CString& strUser);
    // The pass's filter for the user: with the user's clause, or, when the pass keeps to the
    // user's part of the order by itself (bUserPart), without it; the to-do pass's filter is
    // bounded after the part (CTerminTable::BoundFilterAfterUserPart), so that its walk stops
    // there.
    BOOL SetPassFilter(const EntrySide& side, const CString& strUser, BOOL bUserPart);
    // The side's id list becomes the ids, in one locked step.
    void ReplaceList(const EntrySide& side, const std::vector<DWORD>& ids);
    // The busy counter stops a pass (unless the pass ignores it), and so does the controller's stop.
    BOOL IsPassStopped(BOOL bIgnoreBusy) const { return m_c.m_bStop || (!bIgnoreBusy && m_c.m_nBusy != 0); }
    // The stamp of the side's file, and the generation of its remembered stamp; TRUE when the
    // stamp differs from the remembered one.
    BOOL StampChanged(const EntrySide& side, CTableFileStamp& stamp, LONG& nGeneration);
    // Remembers the stamp after a complete pass, unless it was reset meanwhile.
    void RememberStamp(const EntrySide& side, const CTableFileStamp& stamp, LONG nGeneration);
    // A reload pass's read of the fields of the mask of row n from its stored record (as
    // CDbTable::ReadRows hands it out); FALSE when the row could not be read.
    BOOL ReadPassRow(CTerminRecordBuffer& row, long nRecNo, const char* pRecord, DWORD dwMask);

    CDataController& m_c;
    CCriticalSection m_stampLock;
    SideState m_appointments, m_todos;
    volatile LONG m_nResumeEpoch = 0;
    volatile LONG m_nLockedSlices = 0;
    // The row buffers of the passes, kept from one pass to the next, and whether a pass holds them
    // (a second pass at the same moment uses buffers of its own).
    std::vector<long> m_passRecnos;
    std::vector<char> m_passRows;
    volatile LONG m_nPassBuffersInUse = 0;
    std::function<BOOL(long)> m_readHook;
};
