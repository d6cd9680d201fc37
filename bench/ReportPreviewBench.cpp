// Figures of the report engine's printer media: 10,000 appointment rows (about 200 pages) to the
// preview, timed from the window's opening to its first painted page and per page change (PgDn,
// painted at once); then the same rows to the default printer (the private print queue under
// tools/bench.sh), timed to the job handed to the spooler. Goals: first page under 1 s, a page
// change under 50 ms.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "PrintRun.h"

namespace {

const int kRows = 10000;
const int kPageChanges = 100;

// Times the preview from inside its own message loop: Hook catches the window as it is activated
// and sets a timer, and Drive then pages through it and closes it. Windows calls both as plain
// functions with no pointer of ours, so what they share with main is static. main sets opened,
// reads the other figures after the run, and a second preview in the same process would find
// window already set.
struct PreviewTimer {
    static inline double opened = 0, firstPage = 0;
    static inline std::vector<double> changes;
    static inline HWND window = nullptr;
    static inline int pages = 0;

    static std::string PageText()
    {
        char text[64] = "";
        GetWindowTextA(FindWindowExA(window, nullptr, "Static", nullptr), text, sizeof text);
        return text;
    }
    // Runs while the activation is still under way, so it only notes the window and leaves the
    // work to a timer, whose callback comes once the thread dispatches messages again. Other
    // windows activated on the thread are passed over by their class name, and the test of window
    // keeps a later activation from starting Drive twice.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        char name[32] = "";
        if (code == HCBT_ACTIVATE && !window && GetClassNameA((HWND)wParam, name, sizeof name) &&
            std::string(name) == "VLRP11Preview") {
            window = (HWND)wParam;
            SetTimer(nullptr, 0, 1, Drive);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD)
    {
        // A timer set with SetTimer repeats until it is killed; without this, Drive could be
        // entered again while the preview still handles messages.
        KillTimer(nullptr, id);
        UpdateWindow(window); // the first page painted
        // Counted from opened, so the short wait for the timer is part of the figure.
        firstPage = BenchNow() - opened;
        for (int i = 0; i < kPageChanges; ++i) {
            double start = BenchNow();
            SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
            // Paints what the key invalidated before the clock is read; otherwise WM_PAINT would
            // wait for an empty queue and the time would leave out the drawing.
            UpdateWindow(window);
            changes.push_back(BenchNow() - start);
        }
        std::string text = PageText();
        SendMessageA(window, WM_KEYDOWN, VK_END, 0);
        text = PageText();
        // The current page is skipped and only the total stored: "Seite 200 von 200" gives 200.
        // Text of another form leaves pages at 0.
        std::sscanf(text.c_str(), "Seite %*d von %d", &pages);
        SendMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    }
};

} // namespace

int main()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string project = std::string(temp) + "bench_report_preview_" + std::to_string(GetCurrentProcessId()) + ".ltd";
    FILE* file = std::fopen(project.c_str(), "wb");
    std::fputs("VLRP11 project 1\n"
               "type = list\n"
               "header = \"Terminliste\"\n"
               "column = Beginn | Beginn | 28 | left\n"
               "column = Ende | Ende | 28 | left\n"
               "column = Betreff | Betreff | 50 | left\n"
               "column = Ort | Ort | 28 | left\n"
               "column = Mit | Mit | 24 | left\n"
               "footer = \"Seite \" + Seite\n",
               file);
    std::fclose(file);
    std::vector<rptest::Entry> entries = rptest::Appointments(kRows);
    int failures = 0;

    SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
    SetEnvironmentVariableA("VLCT11_DIALOGS", "IDOK");
    rptest::RunSetup setup;
    setup.project = project;
    setup.mediumKey = "PRV";
    setup.entries = entries;
    HHOOK hook = nullptr;
    setup.beforePreview = [&] {
        // Up to here the library answers the dialogs itself; switched off now, so that the preview
        // stays open for Drive.
        SetEnvironmentVariableA("VLCT11_UNATTENDED", "0");
        hook = SetWindowsHookExA(WH_CBT, PreviewTimer::Hook, nullptr, GetCurrentThreadId());
        // Taken last, so that setting the hook does not count towards the first page.
        PreviewTimer::opened = BenchNow();
    };
    double start = BenchNow();
    rptest::RunStats stats = rptest::RunPrint(setup);
    double total = BenchNow() - start;
    // The hook is still null if the run ended before it came to the preview.
    if (hook)
        UnhookWindowsHookEx(hook);
    SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
    std::vector<double> changes = PreviewTimer::changes;
    std::sort(changes.begin(), changes.end());
    // The upper middle of the sorted times: of 100 values, index 50, the 51st smallest.
    double median = changes.empty() ? 0 : changes[changes.size() / 2];
    double worst = changes.empty() ? 0 : changes.back();
    std::printf("preview: %d rows, %d pages, whole run %.3f s, result %d\n", kRows, PreviewTimer::pages, total, stats.result);
    std::printf("preview: first page %.3f s (goal under 1 s: %s)\n", PreviewTimer::firstPage,
                PreviewTimer::firstPage < 1.0 ? "met" : "MISSED");
    std::printf("preview: page change median %.1f ms, worst %.1f ms of %d (goal under 50 ms: %s)\n", median * 1000,
                worst * 1000, (int)changes.size(), median < 0.05 ? "met" : "MISSED");
    // No changes means that Drive never ran, which counts as a failure even with result 0. A
    // missed goal is only printed and leaves the exit code alone.
    if (stats.result != 0 || changes.empty())
        ++failures;

    char printer[256];
    DWORD size = sizeof printer;
    // size goes in as the buffer's length. Without a default printer the call fails and the
    // printer part is left out, not counted as a failure.
    if (GetDefaultPrinterA(printer, &size)) {
        SetEnvironmentVariableA("VLCT11_DIALOGS", "IDOK;1030=1");
        rptest::RunSetup print;
        print.project = project;
        print.mediumKey = "PRN";
        print.entries = entries;
        start = BenchNow();
        stats = rptest::RunPrint(print);
        std::printf("printer %s: %d rows, whole run %.3f s, of it drawing and spooling %.3f s, result %d\n", printer, kRows,
                    BenchNow() - start, stats.endSeconds, stats.result);
        if (stats.result != 0)
            ++failures;
    } else
        std::printf("printer: none installed (start a print server, see tools/cups-session.sh)\n");
    DeleteFileA(project.c_str());
    return failures ? 1 : 0;
}
