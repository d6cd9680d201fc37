// The month view's reload at 42 days x 50 appointments (goal 250 ms under Wine), split into the
// reads of the day index walk and the grid calls, and the navigator's marks of two months at 50
// appointments a day (goal 50 ms). The views run in frames of 1024 x 768 with the real controls on
// a schedule table of the benchmark's own.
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
#include "CViewMonth.h"
#include "CViewMonthCalendar.h"
#include "qzcontrols.h"
#include "vlCT11.h"

namespace {

const int kRuns = 7;
const long kFirst = 40201; // 25.01.2010, the first day the month view shows for February 2010
const int kDays = 42;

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
        nYear = 2010;
        nMonth = 2;
        nDay = 10;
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

// N entries a day of the six weeks, at staggered times with places and partners.
bool WriteDays(CDbSession& session, const std::string& path, int nPerDay)
{
    CTerminTable table(&session, FALSE);
    table.SetUserName("Anna");
    if (table.OpenMain(path.c_str(), 0, 0) == DB_OPEN_FAILED)
        return false;
    for (int day = 0; day < kDays; ++day)
        for (int i = 0; i < nPerDay; ++i) {
            CDataAppointment a;
            a.m_strSubject.Format("Besprechung Vertrieb %d", i);
            a.m_strPlace = i % 2 ? "Raum 4" : "";
            a.m_strParticipants = "Herr M\xFCller";
            a.m_strUser = i % 3 ? "Anna" : "Bert";
            a.m_bPrivate = i % 5 == 0;
            a.m_bRemind = i % 4 == 0;
            a.m_pattern.m_nPatternStart = a.m_pattern.m_nPatternEnd = kFirst + day;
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
    if (!Serve(QZ_CALEND_DLL, CLSID_QzCalendar) || !Serve(QZ_MONTH_DLL, CLSID_QzMonth)) {
        printf("qzCalend.dll or qzmonth.dll not served\n");
        return 1;
    }
    app.m_users.m_strCurrentUser = "Anna";
    app.CreateSettings();
    const int nPerDay = 50;
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    std::string path = std::string(szTemp) + "ox_month_bench_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(path.c_str(), NULL);
    std::unique_ptr<CDbSession> session = std::make_unique<CDbSession>();
    if (!WriteDays(*session, path, nPerDay)) {
        printf("the rows could not be written\n");
        return 1;
    }
    CControllerTimings timings;
    timings.dwUpdateInterval = INFINITE;
    auto controller = std::make_unique<CDataController>(path.c_str(), "Anna", (CTimerLibrary*)NULL, &timings);
    controller->SetFilterUser("");
    app.m_pController = controller.get();

    auto makeFrame = [&](CRuntimeClass* pClass, const char* pszTitle) {
        CCreateContext context;
        context.m_pNewViewClass = pClass;
        context.m_pCurrentDoc = &app.m_doc;
        CFrameWnd* pFrame = new CFrameWnd;
        pFrame->Create(NULL, pszTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1024, 768), NULL, NULL, 0, &context);
        pFrame->RecalcLayout();
        CView* pView = (CView*)pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        pView->OnInitialUpdate();
        Pump();
        return std::make_pair(pFrame, pView);
    };
    int nResult = 0;
    printf("median (slowest) of %d runs, %d appointments a day\n", kRuns, nPerDay);

    auto month = makeFrame(RUNTIME_CLASS(CViewMonth), "Monatsansicht");
    CViewMonth* pMonth = (CViewMonth*)month.second;
    const Figures reload = Time([&] { app.m_doc.UpdateAllViews(NULL, 0); });
    // the halves apart: the reads of the positions a day's cell takes, then the grid's calls
    const Figures reads = Time([&] {
        for (long nDay = kFirst; nDay < kFirst + kDays; ++nDay) {
            POSITION pos = controller->GetDayItemHeadPosition(nDay);
            for (int i = 0; i < 4 && pos != NULL; ++i) {
                CDataAppointment entry;
                controller->GetNextDayAppointment(nDay, pos, entry, FALSE);
            }
        }
    });
    const Figures calls = Time([&] {
        pMonth->m_calendar.ClearDays();
        for (long nDay = kFirst; nDay < kFirst + kDays; ++nDay) {
            pMonth->m_calendar.SetDayLineText1(nDay, "08:00 Besprechung Vertrieb 1");
            pMonth->m_calendar.SetDayLineColor1(nDay, 0xE1FFFF);
            pMonth->m_calendar.SetDayLineText2(nDay, "09:00 Besprechung Vertrieb 2");
            pMonth->m_calendar.SetDayLineColor2(nDay, 0xE1FFFF);
            pMonth->m_calendar.SetDayLineText3(nDay, "10:00 Besprechung Vertrieb 3");
            pMonth->m_calendar.SetDayLineColor3(nDay, 0xE1FFFF);
            pMonth->m_calendar.SetDayImage(nDay, 15);
        }
    });
    printf("month view %d days: reload %7.1f ms (%7.1f)  reads %7.1f ms  grid calls %7.1f ms  goal 250 ms  %s\n", kDays,
           reload.dMedian, reload.dSlowest, reads.dMedian, calls.dMedian, reload.dMedian <= 250 ? "met" : "MISSED");
    if (reload.dMedian > 250)
        nResult = 2;
    month.first->DestroyWindow();
    Pump();

    auto navigator = makeFrame(RUNTIME_CLASS(CViewMonthCalendar), "Datumsnavigator");
    const Figures marks = Time([&] { app.m_doc.UpdateAllViews(NULL, 0); });
    printf("navigator marks of two months: %7.1f ms (%7.1f)  goal 50 ms  %s\n", marks.dMedian, marks.dSlowest,
           marks.dMedian <= 50 ? "met" : "MISSED");
    if (marks.dMedian > 50)
        nResult = 2;
    navigator.first->DestroyWindow();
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
    CtlJobClose();
    return nResult;
}
