// The collective reminder window under a burst: 200 due entries posted to it (message 1133, as the
// data controller posts them), then all selected and closed together, each result going to a
// window that removes the entry from the reminder-window map as the main frame does. Figures: the
// time until all 200 are listed, the longest single message handled meanwhile (the longest the
// user interface stalls), and the time of the close, which is one stall of its own.
#include <afxwin.h>
#include <afxdisp.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "CAppSettings.h"
#include "CBrowserReminderList.h"
#include "CDataController.h"
#include "CMultiReminderDialog.h"
#include "CRecordingTimerLibrary.h"
#include "CReminderDialog.h"
#include "CTestDataApp.h"
#include "vlCT11.h"

namespace {

const int kEntries = 200;
const int kRuns = 5;

// Stands in for the main frame: a closed entry leaves the map.
class CClosingFrame : public CWnd {
public:
    CDataController* m_pController = NULL;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_REMINDER_RESULT) {
            m_pController->GetReminderWindows().RemoveKeyAndDelete(*(const DWORD*)lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

CDataAppointment Entry(long nId)
{
    CDataAppointment entry;
    entry.m_strRecordId.Format("%010ld", nId);
    entry.m_strSubject.Format("Rückruf Nummer %ld", nId);
    entry.m_strParticipants = "Frau Kowalski";
    entry.m_strPlace = "Raum 3.14";
    entry.m_bRemind = TRUE;
    entry.m_strUser = "MEIER";
    entry.m_dtCreated = COleDateTime(2024, 2, 12, 9, 0, 0);
    entry.m_pattern.m_nStartTime = 600;
    entry.m_pattern.m_nEndTime = 660;
    return entry;
}

struct Figures {
    double dAdd;
    double dLongestMessage;
    double dClose;
};

Figures RunOnce(CDataController& controller, CClosingFrame& frame)
{
    for (long nId = 1; nId <= kEntries; ++nId)
        controller.GetReminderWindows().SetAt((DWORD)nId,
                                              new CReminderDialog(Entry(nId), &frame, CWnd::GetDesktopWindow(), &controller));
    CMultiReminderDialog dialog(&frame, CWnd::GetDesktopWindow(), &controller);
    dialog.Create();
    Figures f = {0, 0, 0};
    const double t0 = BenchNow();
    for (long nId = 1; nId <= kEntries; ++nId)
        ::PostMessageA(dialog.m_hWnd, CMultiReminderDialog::msgAddEntry, 0, nId);
    MSG msg;
    while (dialog.m_pList->GetCount() < kEntries && BenchNow() - t0 < 60) {
        if (!::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            continue;
        const double tStart = BenchNow();
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
        f.dLongestMessage = std::max(f.dLongestMessage, BenchNow() - tStart);
    }
    f.dAdd = BenchNow() - t0;
    dialog.m_pList->SelectAll();
    const double t1 = BenchNow();
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(dialog.m_hWnd, IDOK));
    f.dClose = BenchNow() - t1;
    if (dialog.m_pList->GetCount() != 0 || controller.GetReminderWindows().GetCount() != 0)
        printf("  (not all closed: %d rows, %d entries)\n", dialog.m_pList->GetCount(),
               (int)controller.GetReminderWindows().GetCount());
    return f;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    CTestDataApp app;
    app.m_users.m_strCurrentUser = "MEIER";
    app.CreateSettings();
    CtlJobOpen();
    char szTemp[MAX_PATH];
    ::GetTempPathA(sizeof szTemp, szTemp);
    const std::string dir = std::string(szTemp) + "ox_bench_reminder_list\\";
    ::CreateDirectoryA(dir.c_str(), NULL);
    CRecordingTimerLibrary timers;
    CDataController controller(dir.c_str(), "MEIER", &timers);
    CClosingFrame frame;
    frame.m_pController = &controller;
    frame.CreateEx(0, AfxRegisterWndClass(0), "Hauptfenster", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL);

    std::vector<double> add, longest, close;
    for (int i = 0; i < kRuns; ++i) {
        const Figures f = RunOnce(controller, frame);
        add.push_back(f.dAdd);
        longest.push_back(f.dLongestMessage);
        close.push_back(f.dClose);
    }
    printf("collective reminder window, %d entries, median of %d runs:\n", kEntries, kRuns);
    printf("  listed (1133 posted and handled): %8.1f ms\n", Median(add) * 1000);
    printf("  longest single message meanwhile: %8.1f ms\n", Median(longest) * 1000);
    printf("  closed together (one stall):      %8.1f ms\n", Median(close) * 1000);
    frame.DestroyWindow();
    CtlJobClose();
    return 0;
}
