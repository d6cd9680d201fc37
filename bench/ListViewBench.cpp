// The appointment list's full load at 1,000, 10,000 and 50,000 appointments, the walk over the
// table and the load from the row cache apart (and the list's own part: adding and sorting) (goals: the cache at 50,000 under 1.5 s, the walk at
// 10,000 under 3 s), the first 60 rows on screen (goal 0.5 s) and the cache made anew after one
// deleted row at 50,000 (goal 0.5 s). The list runs in a frame of 1024 x 768 on a schedule table
// of the benchmark's own.
#include <afxwin.h>
#include <afxdisp.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchModelTable.h"
#include "BenchRuns.h"
#include "BenchTable.h"
#include "CBenchApp.h"
#include "CBrowserViewList.h"
#include "CDataController.h"
#include "CDataDocument.h"
#include "CDbSession.h"
#include "CRowsAhead.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CViewAppList.h"
#include "vlCT11.h"

namespace {

const int kRuns = 3;

template <class Run> double Median(Run run) { return BenchTime(kRuns, run).dMedian; }

const char* Verdict(double dMs, double dGoal) { return dGoal <= 0 ? "" : dMs <= dGoal ? "met" : "MISSED"; }

} // namespace

int main(int argc, char** argv)
{
    CBenchApp app(2026, 3, 10);
    AfxWinInit(GetModuleHandleA(NULL), NULL, GetCommandLineA(), SW_SHOW);
    CtlJobOpen();
    app.m_users.m_strCurrentUser = "MEIER";
    app.CreateSettings();
    const std::string dir = BenchFolder(argc, argv, "ox_list_bench") + "\\";
    int nResult = 0;
    printf("median of %d runs; machine load %s\n", kRuns, BenchMachineLoad());
    for (long nRows : {1000L, 10000L, 50000L}) {
        if (!MakeModelTable(dir, nRows)) {
            printf("the table of %ld rows could not be made\n", nRows);
            return 1;
        }
        auto controller = StartModelController(dir);
        app.m_pController = controller.get();

        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CViewAppList);
        context.m_pCurrentDoc = &app.m_doc;
        CFrameWnd* pFrame = new CFrameWnd;
        pFrame->Create(NULL, "Terminliste", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1024, 768), NULL, NULL, 0,
                       &context);
        pFrame->RecalcLayout();
        CViewAppList* pView = (CViewAppList*)pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        ((CView*)pView)->OnInitialUpdate();
        BenchPump();

        // hint 100 empties the cache: the walk over the table; a general hint then loads from it
        const double dWalk = Median([&] { app.m_doc.UpdateAllViews(NULL, CDataDocument::hintAppointmentCreated); });
        const double dCache = Median([&] { app.m_doc.UpdateAllViews(NULL, 0); });
        const int nShown = pView->GetList()->GetCount();
        // the list's own part: the rows added unsorted, then sorted once through the view
        std::vector<CString> rowTexts;
        for (int i = 0; i < nShown; ++i) {
            CString s;
            pView->GetList()->GetTextCopy(i, s);
            rowTexts.push_back(s);
        }
        double dAdd = 0;
        const double dSort = Median([&] {
            CBrowserViewList* pList = pView->GetList();
            pList->ResetContent();
            pList->SetRedraw(FALSE);
            pList->SetSortOrder(0);
            const double dStart = BenchNow();
            for (int i = 0; i < nShown; ++i)
                pList->AddRow(rowTexts[i], i + 1);
            dAdd = (BenchNow() - dStart) * 1000;
            pList->SetSortOrder(6);
            pList->SetRedraw(TRUE);
        });
        printf("        the list alone: adding %.1f ms, adding and sorting by Beginn %.1f ms\n", dAdd, dSort);
        app.m_doc.UpdateAllViews(NULL, 0);

        // the walk over the table alone: each row found by its id and read on its own (as the list
        // read them before), and the rows read ahead (as it reads them now); not at 50,000, where
        // one row at a time takes minutes
        if (nRows <= 10000) {
            auto walk = [&](bool bAhead) {
                CTerminRecordBuffer buffer(controller->GetAppointmentTable());
                CRowsAhead rows;
                CDataAppointment entry;
                for (POSITION pos = controller->GetAppointmentStartPosition(); pos != NULL;)
                    if (bAhead)
                        controller->GetNextAppointment(pos, entry, rows);
                    else
                        controller->GetNextAppointment(pos, entry, buffer);
            };
            const double dOne = Median([&] { walk(false); });
            const double dAhead = Median([&] { walk(true); });
            printf("        the table walk alone: one row at a time %.1f ms, rows read ahead %.1f ms (%.1f times as "
                   "fast); machine load %s\n",
                   dOne, dAhead, dAhead > 0 ? dOne / dAhead : 0.0, BenchLoadNow());
        }

        // the first 60 rows: the steps of the walk up to the early paint
        const double dFirst = Median([&] {
            CBrowserViewList* pList = pView->GetList();
            pList->ResetContent();
            pList->SetRedraw(FALSE);
            CRowsAhead rows;
            POSITION pos = controller->GetAppointmentStartPosition();
            const CString strUser = controller->GetCurrentUser();
            for (int n = 0; pos != NULL && n < 60;) {
                CDataAppointment entry;
                if (controller->GetNextAppointment(pos, entry, rows)) {
                    pList->AddRow(pView->BuildRow(entry, strUser), atol(entry.m_strRecordId));
                    ++n;
                }
            }
            pList->SetRedraw(TRUE);
            ::UpdateWindow(pList->GetControl());
        });
        app.m_doc.UpdateAllViews(NULL, 0);

        // one deleted row: the row goes and the cache is made from the rows left
        double dRebuild = 0;
        {
            const long nId = (long)pView->GetList()->GetItemData(nShown / 2);
            CStringList ids;
            CString strId;
            strId.Format("%ld", nId);
            ids.AddTail(strId);
            const double dStart = BenchNow();
            app.m_doc.UpdateAllViews(NULL, CDataDocument::hintAppointmentDeleted, &ids);
            dRebuild = (BenchNow() - dStart) * 1000;
        }
        const double dWalkGoal = nRows == 10000 ? 3000 : 0, dCacheGoal = nRows == 50000 ? 1500 : 0;
        printf("%6ld rows (%d shown): table walk %8.1f ms %s  from the cache %8.1f ms %s  first 60 rows %6.1f ms %s  "
               "cache after one deletion %6.1f ms %s  (machine load %s)\n",
               nRows, nShown, dWalk, Verdict(dWalk, dWalkGoal), dCache, Verdict(dCache, dCacheGoal), dFirst,
               Verdict(dFirst, 500), dRebuild, Verdict(dRebuild, nRows == 50000 ? 500 : 0), BenchLoadNow());
        if ((dWalkGoal > 0 && dWalk > dWalkGoal) || (dCacheGoal > 0 && dCache > dCacheGoal) || dFirst > 500 ||
            (nRows == 50000 && dRebuild > 500))
            nResult = 2;
        pFrame->DestroyWindow();
        BenchPump();
        app.m_pController = NULL;
        controller.reset();
    }
    CtlJobClose();
    return nResult;
}
