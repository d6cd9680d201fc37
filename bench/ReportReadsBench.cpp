// The reads of a report run on their own: the data controller on a data directory (its filter user
// is the current user), then the filtered appointment list walked as the list job walks it: each
// entry found by its id and read on its own (the walk with a buffer), and the rows read ahead,
// many in one engine call, with the notes the report prints (the walk with CRowsAhead), in turns,
// three walks each; the median and the best of each, their ratio and the machine's load.
//
//   bench_report_reads <data directory> <user>
#include <afx.h>

#include <stdio.h>

#include <algorithm>
#include <vector>

#include "BenchClock.h"
#include "BenchSilentTimers.h"
#include "CDataAppointment.h"
#include "CDataController.h"
#include "CRowsAhead.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "DbTableDef.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        printf("bench_report_reads <data directory> <user>\n");
        return 2;
    }
    CString strDir = argv[1];
    if (strDir.Right(1) != "\\")
        strDir += "\\";
    CSilentTimers silent;
    CControllerTimings timings;
    CDataController controller(strDir, argv[2], &silent, &timings);
    controller.WaitForOccurrences(INFINITE);
    std::vector<double> one, ahead;
    int nRows = 0, nAheadRows = 0, nLookUps = 0;
    for (int run = 0; run < 3; ++run) {
        {
            CDataAppointment record;
            CTerminRecordBuffer buffer(controller.GetAppointmentTable());
            buffer.AttachFields();
            nRows = 0;
            const double start = BenchNow();
            POSITION position = controller.GetAppointmentListHeadPosition();
            while (position != NULL && controller.GetNextListedAppointment(position, record, buffer))
                ++nRows;
            one.push_back(BenchNow() - start);
        }
        {
            CDataAppointment record;
            CRowsAhead rows(TRUE);
            nAheadRows = 0;
            const double start = BenchNow();
            POSITION position = controller.GetAppointmentListHeadPosition();
            while (position != NULL && controller.GetNextListedAppointment(position, record, rows))
                ++nAheadRows;
            ahead.push_back(BenchNow() - start);
            nLookUps = rows.GetLookUps();
        }
    }
    std::sort(one.begin(), one.end());
    std::sort(ahead.begin(), ahead.end());
    printf("reads: %d listed appointments read by id one at a time in %.2f s (best %.2f s); %d read ahead with "
           "their notes in %.2f s (best %.2f s; %d found by id): %.1f times as fast; machine load %s\n",
           nRows, one[1], one[0], nAheadRows, ahead[1], ahead[0], nLookUps, ahead[1] > 0 ? one[1] / ahead[1] : 0.0,
           BenchLoadNow());
    // Where a read's time goes, step by step over the same ids.
    CTerminTable* pTable = controller.GetAppointmentTable();
    std::vector<CString> ids;
    for (const CItemVersionRef& key : controller.GetAppointmentMap().GetKeys())
        ids.push_back(key->GetIdText());
    std::vector<long> recnos(ids.size());
    double start = BenchNow();
    for (size_t i = 0; i < ids.size(); ++i)
        recnos[i] = pTable->FindRecordById(ids[i]);
    const double dFind = BenchNow() - start;
    start = BenchNow();
    for (size_t i = 0; i < ids.size(); ++i) {
        CTerminRecordBuffer row(pTable);
        row.AttachFields();
    }
    const double dAttach = BenchNow() - start;
    CTerminRecordBuffer row(pTable);
    row.AttachFields();
    start = BenchNow();
    for (long nRecNo : recnos)
        row.ReadRecord(nRecNo);
    const double dRead = BenchNow() - start;
    CDataAppointment record;
    start = BenchNow();
    for (size_t i = 0; i < ids.size(); ++i)
        row.GetAppointment(record);
    const double dFill = BenchNow() - start;
    CTerminRecordBuffer copy(pTable);
    start = BenchNow();
    for (size_t i = 0; i < ids.size(); ++i)
        copy = row;
    const double dCopy = BenchNow() - start;
    printf("  per read: find by id %.0f us, new buffer attached %.0f us, read %.0f us, to the record %.0f us, "
           "buffer copied %.0f us\n", dFind * 1e6 / ids.size(), dAttach * 1e6 / ids.size(), dRead * 1e6 / ids.size(),
           dFill * 1e6 / ids.size(), dCopy * 1e6 / ids.size());
    // The read-ahead's steps: the rows read in runs of CRowsAhead::kDefaultAhead, each cut from its
    // stored record; a row with notes is read again where it lies, its fields with the notes.
    std::vector<char> stored;
    start = BenchNow();
    for (size_t i = 0; i < recnos.size(); i += CRowsAhead::kDefaultAhead) {
        const std::vector<long> part(recnos.begin() + i,
                                     recnos.begin() + std::min(recnos.size(), i + CRowsAhead::kDefaultAhead));
        pTable->ReadRecords(part, stored);
    }
    const double dAhead = BenchNow() - start;
    pTable->ReadRecords(recnos, stored);
    const size_t nSize = pTable->GetStoredRecordSize();
    start = BenchNow();
    for (size_t i = 0; i < recnos.size(); ++i)
        row.TakeStoredRow(recnos[i], stored.data() + i * nSize, kDbFieldMaskRow);
    const double dCut = BenchNow() - start;
    start = BenchNow();
    for (long nRecNo : recnos)
        row.ReadRecordFields(nRecNo, kDbFieldMaskRow, "NOTIZEN");
    const double dNotes = BenchNow() - start;
    printf("  read ahead: rows read %.1f us, cut %.1f us; a row with notes read again %.0f us\n",
           dAhead * 1e6 / ids.size(), dCut * 1e6 / ids.size(), dNotes * 1e6 / ids.size());
    return 0;
}
