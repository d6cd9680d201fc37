// The reads of a report run on their own: the data controller on a data directory (its filter user
// is the current user), then the filtered appointment list walked as the list job walks it, each
// entry read by its id. Three walks; the best and the median.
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
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"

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
    std::vector<double> walks;
    int nRows = 0;
    for (int run = 0; run < 3; ++run) {
        CDataAppointment record;
        CTerminRecordBuffer buffer(controller.GetAppointmentTable());
        buffer.AttachFields();
        nRows = 0;
        const double start = BenchNow();
        POSITION position = controller.GetAppointmentListHeadPosition();
        while (position != NULL && controller.GetNextListedAppointment(position, record, buffer))
            ++nRows;
        walks.push_back(BenchNow() - start);
    }
    std::sort(walks.begin(), walks.end());
    printf("reads: %d listed appointments read by id in %.2f s (best %.2f s)\n", nRows, walks[1], walks[0]);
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
    return 0;
}
