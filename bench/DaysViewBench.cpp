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
#include "CAppSettings.h"
#include "CDataController.h"
#include "CDbSession.h"
#include "CDateValue.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CTestDataApp.h"
#include "CViewDays.h"
#include "qzcontrols.h"
#include "vlCT11.h"

namespace {

const int kRuns = 7;
const long kMonday = 39452; // 07.01.2008

bool Serve(const char* pszDll, REFCLSID clsid)
{
    HMODULE hModule = LoadLibraryA(pszDll);
    auto pfnGet = hModule != NULL ? (HRESULT(WINAPI*)(REFCLSID, REFIID, void**))GetProcAddress(hModule, "DllGetClassObject")
                                  : NULL;
    IUnknown* pFactory = NULL;
    if (pfnGet == NULL || FAILED(pfnGet(clsid, IID_IClassFactory, (void**)&pFactory)))
        return false;
    DWORD dwCookie = 0;
    HRESULT hr = CoRegisterClassObject(clsid, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie);
    pFactory->Release();
    return SUCCEEDED(hr);
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class CBenchDoc : public CDocument, public CDataDocument {
public:
    CBenchDoc() { m_bAutoDelete = FALSE; }
    BOOL IsReminderOn() const override { return FALSE; }
    void GetSelectedDay(int& nYear, int& nMonth, int& nDay) const override
    {
        nYear = 2008;
        nMonth = 1;
        nDay = 7;
    }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL) override
    {
        CDocument::UpdateAllViews(pSender, lHint, pHint);
    }
};

class CBenchApp : public CTestDataApp {
public:
    CDataUserSource* GetUserSource() override
    {
        return m_pController != NULL ? (CDataUserSource*)m_pController : (CDataUserSource*)&m_users;
    }
    CDataDocument* GetDocument() override { return &m_doc; }
    CDataController* m_pController = NULL;
    CBenchDoc m_doc;
};

// N entries a day of the week, at staggered times with places and partners.
bool WriteWeek(CDbSession& session, const std::string& path, int nPerDay)
{
    CTerminTable table(&session, FALSE);
    table.SetUserName("Anna");
    if (table.OpenMain(path.c_str(), 0, 0) == DB_OPEN_FAILED)
        return false;
    for (int day = 0; day < 7; ++day)
        for (int i = 0; i < nPerDay; ++i) {
            CDataAppointment a;
            a.m_strSubject.Format("Besprechung Vertrieb %d", i);
            a.m_strPlace = i % 2 ? "Raum 4" : "";
            a.m_strParticipants = "Herr M\xFCller";
            a.m_strUser = i % 3 ? "Anna" : "Bert";
            a.m_bPrivate = i % 5 == 0;
            a.m_bRemind = i % 4 == 0;
            a.m_pattern.m_nPatternStart = a.m_pattern.m_nPatternEnd = kMonday + day;
            a.m_pattern.m_bDefaultEnd = FALSE;
            a.m_pattern.m_nStartTime = (short)(420 + (i * 37) % 660);
            a.m_pattern.m_nEndTime = (short)(a.m_pattern.m_nStartTime + 30 + (i % 4) * 30);
            CTerminRecordBuffer row(&table);
            if (row.AttachFields() != 0)
                return false;
            row.PutAppointment(a);
            if (row.WriteRecord() != 0)
                return false;
            row.UnlockRecord();
        }
    return true;
}

struct Figures {
    double dMedian, dSlowest;
};

template <class Run> Figures Time(Run run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const double dStart = BenchNow();
        run();
        times.push_back((BenchNow() - dStart) * 1000);
        Pump();
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

} // namespace

int main()
{
    CBenchApp app;
    AfxWinInit(GetModuleHandleA(NULL), NULL, GetCommandLineA(), SW_SHOW);
    AfxOleInit();
    AfxEnableControlContainer();
    CtlJobOpen();
    if (!Serve(QZ_MDAY_DLL, CLSID_QzMultiDay)) {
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
        if (!WriteWeek(*session, path, nPerDay)) {
            printf("the rows could not be written\n");
            return 1;
        }
        CControllerTimings timings;
        timings.dwUpdateInterval = INFINITE;
        auto controller = std::make_unique<CDataController>(path.c_str(), "Anna", (CTimerLibrary*)NULL, &timings);
        controller->SetFilterUser("");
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
        Pump();

        // The reload as the view does it now (the days' entries read together) and the former
        // way (each entry read on its own as the day walks give it), runs taking turns.
        std::vector<double> reloads[2];
        for (int i = 0; i < kRuns; ++i)
            for (int together = 0; together < 2; ++together) {
                CViewDays::s_timings.bReadTogether = together;
                const double dStart = BenchNow();
                app.m_doc.UpdateAllViews(NULL, 0);
                reloads[together].push_back((BenchNow() - dStart) * 1000);
                Pump();
            }
        CViewDays::s_timings.bReadTogether = TRUE;
        for (auto& times : reloads)
            std::sort(times.begin(), times.end());
        const Figures reload = {reloads[1][kRuns / 2], reloads[1].back()};
        const double dBase = reloads[0][kRuns / 2];
        // The reads of the shown days in one go, as the reload does them now.
        std::vector<std::pair<long, CDataAppointment>> together;
        const Figures readsTogether = Time([&] { controller->ReadDayAppointments(kMonday, 7, together); });
        // The two halves of a former reload apart: the walk's reads, then the grid calls of what it
        // read.
        std::vector<std::pair<long, std::unique_ptr<CDataAppointment>>> read;
        const Figures reads = Time([&] {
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
        const Figures calls = Time([&] {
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
            const Figures refresh = Time([&] {
                app.m_doc.UpdateAllViews(NULL, CDataDocument::hintPeriodicRefresh);
                pView->m_grid.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            });
            printf("7 x 200: periodic refresh (hint 106, reload and repaint) %8.1f ms (%8.1f)\n", refresh.dMedian,
                   refresh.dSlowest);
        }
        pFrame->DestroyWindow();
        Pump();
        app.m_pController = NULL;
        controller.reset();
        session.reset();
        WIN32_FIND_DATAA find;
        HANDLE hFind = FindFirstFileA((path + "*").c_str(), &find);
        if (hFind != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((path + find.cFileName).c_str());
            while (FindNextFileA(hFind, &find));
            FindClose(hFind);
        }
        RemoveDirectoryA(path.c_str());
    }
    CtlJobClose();
    return nResult;
}
