// The waits of the data controller. The defaults are the program's; tests and benchmarks shorten
// them (CDataController's constructor takes a set), so that nothing waits for the program's
// intervals there.
#pragma once

#include <windows.h>

struct CControllerTimings {
    // The update thread wakes this often without being asked (milliseconds).
    DWORD dwUpdateInterval = 90000;
    // EnterBusy and WaitIdleEnterBusy look this often whether a reload pass still runs, at most
    // nBusyPolls times (then the caller goes on regardless).
    DWORD dwBusyPoll = 100;
    int nBusyPolls = 5000;
    // ReloadNow looks this often whether the update thread's pass is done, at most
    // nReloadNowPolls times.
    DWORD dwReloadNowPoll = 1000;
    int nReloadNowPolls = 200;
    // After an appointment has been saved and registered again: a pause, a further pause for a
    // series (whose days may go to the occurrence thread), and a pause before the companion
    // notice.
    DWORD dwSavePause = 100;
    DWORD dwSeriesPause = 700;
    DWORD dwNoticePause = 100;
    // After a deletion, before the views are told.
    DWORD dwDeletePause = 100;
    // A filter change: the pause before the maps are emptied, the first wait after the update
    // thread was woken, and then the polls while its passes run: nFilterPolls of dwFilterPoll for
    // the filter and user changes, nLinkFilterPolls of dwLinkFilterPoll for the link filters and
    // the to-do filter dialog.
    DWORD dwFilterSettle = 100;
    DWORD dwFilterFirstWait = 1000;
    DWORD dwFilterPoll = 500;
    int nFilterPolls = 400;
    DWORD dwLinkFilterPoll = 1000;
    int nLinkFilterPolls = 200;
    // The reload passes read in slices under the table's file lock: at most nSliceRows rows and
    // about dwSliceMs each; between two slices the pass stays off the file lock for dwSliceGapMs
    // (longer than a writer's retry period, so that another station's save that met a slice gets
    // in at its next retry) and reads without it. nSliceRows 0: no slices.
    long nSliceRows = 1000;
    DWORD dwSliceMs = 50;
    DWORD dwSliceGapMs = 150;
    // Saves of many entries (CSaveSlices: an import) go in slices under the file lock of the
    // table they are written to, each of about dwWriteSliceMs; between two slices the table stays
    // off the file lock for dwWriteSliceGapMs (longer than a writer's retry period, so that
    // another station's save, or its dialog's record lock, that met a slice gets in at its next
    // retry), and entries are saved the ordinary way meanwhile. dwWriteSliceMs 0: no slices.
    DWORD dwWriteSliceMs = 150;
    DWORD dwWriteSliceGapMs = 150;
    // A full pass hands the days of what it registered to the day index, and its long series to
    // the occurrence thread, a read of rows at a time; FALSE: each entry on its own as it is
    // registered (the former way, which tests and benchmarks compare with).
    BOOL bLoadInBatches = TRUE;
    // The incremental pass reads the table's records held in blocks (CDbTable::HoldRecords), the
    // full pass too with bHoldForFullPass; the passes leave the table in the key order they walk,
    // so that its index pages stay cached for the next pass. FALSE: every record read on its own
    // and the table's order put back after each pass (the former way, which benchmarks compare
    // with).
    BOOL bHoldRecords = TRUE;
    BOOL bHoldForFullPass = FALSE;
    // The incremental pass holds only the fields it looks at of each record (record id, footprint,
    // moved id, user, type: CDbTable::HoldRecordFields) and reads a new or changed row whole from
    // the file: the blocks' copies and memory were most of the pass and twice the table's size in
    // memory. FALSE: whole records held (the former way, which benchmarks compare with).
    BOOL bHoldPassFields = TRUE;
    // The occurrence thread spreads the series waiting together, a day at a time
    // (CDayIndex::AddKeysDays). FALSE: one series after the other, 256 days per hold of the index's
    // lock (the former way, which benchmarks compare with).
    BOOL bSpreadTogether = TRUE;
};
