// The week view's reload at 7 x 50 and 7 x 200 appointments (goals: 50 ms and 150 ms under Wine),
// as the view reads now (the shown days' entries together) and the former way (one entry at a time
// through the day walks) in one run; the reads of both ways and the grid calls apart, and the
// user-interface block of one periodic refresh (hint 106: reload and repaint) at 7 x 200. The view runs in a frame of
// 1024 x 768 with the real grid on a schedule table of the benchmark's own.
#include <afxwin.h>
#include <afxdisp.h>

#include <stdio.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchClock.h"
#include "BenchModelTable.h"
#include "BenchRuns.h"
#include "BenchTable.h"
#include "CAppSettings.h"
#include "CBenchApp.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "CDbSession.h"
#include "CServedClassObject.h"
#include "CViewDays.h"
#include "qzcontrols.h"
#include "vlCT11.h"

namespace {

const int kRuns = 7;
const long kMonday = 39452; // 07.01.2008

} // namespace

int main()
{
    CBenchApp app(2008, 1, 7);
    AfxWinInit(GetModuleHandleA(NULL), NULL, GetCommandLineA(), SW_SHOW);
    AfxOleInit();
    AfxEnableControlContainer();
    CtlJobOpen();
    afxtest::CServedClassObject multiDay;
    if (!multiDay.Serve(QZ_MDAY_DLL, CLSID_QzMultiDay)) {
        printf("qzmday2.dll not served\n");
        return 1;
    }
    app.m_users.m_strCurrentUser = "Anna";
    app.CreateSettings();
    CViewDays::s_timings.nDataTipDelay = 800;
    int nResult = 0;
    printf("week view reload, median (slowest) of %d runs; machine load %s\n", kRuns, BenchMachineLoad());
    for (int nPerDay : {50, 200}) {
        char szTemp[MAX_PATH];
        GetTempPathA(MAX_PATH, szTemp);
        std::string path = std::string(szTemp) + "ox_days_bench_" + std::to_string(nPerDay) + "_" +
                           std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(path.c_str(), NULL);
        std::unique_ptr<CDbSession> session = std::make_unique<CDbSession>();
        if (!WriteStaggeredDays(*session, path, kMonday, 7, nPerDay)) {
            printf("the rows could not be written\n");
            return 1;
        }
        auto controller = StartModelController(path, "Anna");
        app.m_pController = controller.get();

        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CViewDays);
        context.m_pCurrentDoc = &app.m_doc;
        CFrameWnd* pFrame = new CFrameWnd;
        pFrame->Create(NULL, "Wochenansicht", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1024, 768), NULL, NULL, 0,
                       &context);
        pFrame->RecalcLayout();
        CViewDays* pView = (CViewDays*)pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        pView->m_nMode = 1;
        pView->SetDayCountByMode();
        pView->OnInitialUpdate();
        BenchPump();

        // The reload as the view does it now (the days' entries read together) and the former
        // way (each entry read on its own as the day walks give it), runs taking turns.
        std::vector<double> reloads[2];
        for (int i = 0; i < kRuns; ++i)
            for (int together = 0; together < 2; ++together) {
                CViewDays::s_timings.bReadTogether = together;
                const double dStart = BenchNow();
                app.m_doc.UpdateAllViews(NULL, 0);
                reloads[together].push_back((BenchNow() - dStart) * 1000);
                BenchPump();
            }
        CViewDays::s_timings.bReadTogether = TRUE;
        for (auto& times : reloads)
            std::sort(times.begin(), times.end());
        const BenchFigures reload = {reloads[1][kRuns / 2], reloads[1].back()};
        const double dBase = reloads[0][kRuns / 2];
        // The reads of the shown days in one go, as the reload does them now.
        std::vector<std::pair<long, CDataAppointment>> together;
        const BenchFigures readsTogether = BenchTime(kRuns, [&] { controller->ReadDayAppointments(kMonday, 7, together); });
        // The two halves of a former reload apart: the walk's reads, then the grid calls of what it
        // read.
        std::vector<std::pair<long, std::unique_ptr<CDataAppointment>>> read;
        const BenchFigures reads = BenchTime(kRuns, [&] {
            read.clear();
            for (long nDay = kMonday; nDay < kMonday + 7; ++nDay) {
                POSITION pos = controller->GetDayItemHeadPosition(nDay);
                while (pos != NULL) {
                    auto entry = std::make_unique<CDataAppointment>();
                    if (controller->GetNextDayAppointment(nDay, pos, *entry, FALSE))
                        read.emplace_back(nDay, std::move(entry));
                }
            }
        });
        const BenchFigures calls = BenchTime(kRuns, [&] {
            pView->m_grid.ClearItems();
            for (const auto& item : read)
                pView->AddDayItem(*item.second, item.first);
        });
        const double dGoal = nPerDay == 50 ? 50 : 150;
        printf("7 x %3d: reload base %7.1f ms, new %7.1f ms (slowest %7.1f), base/new %.2f; reads one at a time %7.1f ms, "
               "together %7.1f ms (%zu items); grid calls %7.1f ms (%zu items)  goal %5.0f ms  %s\n",
               nPerDay, dBase, reload.dMedian, reload.dSlowest, dBase / reload.dMedian, reads.dMedian,
               readsTogether.dMedian, together.size(), calls.dMedian, read.size(), dGoal,
               reload.dMedian <= dGoal ? "met" : "MISSED");
        if (nPerDay == 200) {
            const BenchFigures refresh = BenchTime(kRuns, [&] {
                app.m_doc.UpdateAllViews(NULL, CDataDocument::hintPeriodicRefresh);
                pView->m_grid.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            });
            printf("7 x 200: periodic refresh (hint 106, reload and repaint) %8.1f ms (%8.1f)\n", refresh.dMedian,
                   refresh.dSlowest);
        }
        pFrame->DestroyWindow();
        BenchPump();
        app.m_pController = NULL;
        controller.reset();
        session.reset();
        RemoveBenchFolder(path);
    }
    CtlJobClose();
    return nResult;
}
