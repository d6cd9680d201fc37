// Runs print runs of the report engine for the Linux-side checks (ReportOutputTest.py):
//
//   report_probe list <medium> <project> <output> <rows> [comma]
//       an appointment list of <rows> fixture entries; prints "pagefull <n>" and "rows <order>"
//   report_probe cards <medium> <project> <output> <copies> <entries> [<note lines>]
//       appointment cards; the last entry gets <note lines> lines of notes
//       medium prv: the preview window, pictured into <output> (a BMP)
//   report_probe shot <bmp> [<medium>]
//       shows the options dialog on the screen (medium preselected, pdf when none) and writes a
//       picture of it; prints whether "Drucker" can be chosen and the printers listed
//   report_probe prn <project> list|cards <count> [printer=<name>] [copies=<n>] [notes=<lines>]
//                    [setup=landscape] [switch=<name>] [shot=<bmp>] [remove=<name>]
//                    [answers=<dialog answers>]
//       a run to the printer: the options dialog gets the printer and copies; setup=landscape
//       chooses "Querformat" in the printer set-up ("Einrichten...", pictured into shot), switch
//       names another printer chosen after the set-up; remove deletes that printer after the
//       options dialog; answers replaces the dialog answers
//   report_probe preview-print <project> <rows> <folder> <printer> <from> <to> <shots>
//       a list to the preview (temporary folder given); in the window: the page text, a picture
//       of the whole page and at 100 %, End, then "Drucken..." of pages from..to on the printer
//   report_probe design <bmp>
//       the same of the layout designer on a new appointment list
//
// The options dialog is answered with OK, the output file and the copies.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <winspool.h>

#include "PrintRun.h"
#include "VLRP11.h"

namespace {

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '|' || c == ';')
            out += '\\';
        out += c;
    }
    return out;
}

const char* Key(const std::string& name)
{
    return name == "html" ? "HTML" : name == "rtf" ? "RTF" : name == "prv" ? "PRV" : name == "prn" ? "PRN" : "PDF";
}

int Report(const rptest::RunStats& stats)
{
    std::printf("result %d step %d\n", stats.result, stats.step);
    std::printf("pagefull %d cards %d\n", stats.pageFullRows, stats.pageFullCards);
    std::printf("copies %d engine %d\n", stats.copies, stats.engineCopies);
    std::printf("device %s\n", stats.device.c_str());
    std::printf("rows");
    for (int index : stats.rowOrder)
        std::printf(" %d", index);
    std::printf("\n");
    if (!stats.exprError.empty())
        std::printf("error %s\n", stats.exprError.c_str());
    return stats.result == 0 ? 0 : 1;
}

// A 24-bit BMP of a part of the screen, after the window is painted anew.
void WritePicture(HWND window, const RECT& rect, const std::string& path)
{
    if (path.empty())
        return;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, old);
    DWORD stride = ((DWORD)width * 3 + 3) & ~3u;
    DWORD size = stride * (DWORD)height;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + size;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&header, sizeof header, 1, file);
        std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, file);
        std::fwrite(bits, size, 1, file);
        std::fclose(file);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// The options dialog, shown as a person sees it, pictured once it is painted and then cancelled.
struct Shot {
    static inline std::string path;
    static inline bool done = false;

    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE && !done) {
            done = true;
            SetTimer((HWND)wParam, 1, 300, Picture);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static void CALLBACK Picture(HWND window, UINT, UINT_PTR id, DWORD)
    {
        KillTimer(window, id);
        RECT rect;
        GetWindowRect(window, &rect);
        WritePicture(window, rect, path);
        prnEnabled = IsWindowEnabled(GetDlgItem(window, 1001)) != FALSE;
        printers = (int)SendDlgItemMessageA(window, 1040, CB_GETCOUNT, 0, 0);
        char text[256] = "";
        GetDlgItemTextA(window, 1040, text, sizeof text);
        printer = text;
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    }
    static inline bool prnEnabled = false;
    static inline int printers = 0;
    static inline std::string printer;
};

int TakeShot(const std::string& bmp, const std::string& medium)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string project = std::string(temp) + "report_probe_shot.ltd";
    FILE* file = std::fopen(project.c_str(), "wb");
    if (!file)
        return 2;
    std::fputs("VLRP11 project 1\ncolumn = Betreff | Betreff | 60 | left\n", file);
    std::fclose(file);
    int job = RpJobOpen(0x4000);
    RpDefineFieldStart(job);
    RpDefineFieldA(job, "Betreff", "Betreff");
    int result = RpPrintWithBoxStartA(job, 2, project.c_str(), 0x800, 0, nullptr, "Terminliste ausgeben");
    RpPrintSetOptionStringA(job, 2, medium.c_str());
    RpPrintSetOptionStringA(job, 3, "C:\\Berichte\\Terminliste.pdf");
    Shot::path = bmp;
    SetEnvironmentVariableA("VLCT11_UNATTENDED", "0");
    HHOOK hook = SetWindowsHookExA(WH_CBT, Shot::Hook, nullptr, GetCurrentThreadId());
    if (result == 0)
        result = RpPrintOptionsDialogA(job, nullptr, "Terminliste ausgeben");
    UnhookWindowsHookEx(hook);
    SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
    RpPrintEnd(job, 0);
    RpJobClose(job);
    DeleteFileA(project.c_str());
    std::printf("result %d\n", result);
    std::printf("prn-enabled %d printers %d printer %s\n", Shot::prnEnabled ? 1 : 0, Shot::printers, Shot::printer.c_str());
    return Shot::done && result == RP_ERR_USER_ABORT ? 0 : 1;
}

int TakeDesignShot(const std::string& bmp)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string project = std::string(temp) + "report_probe_design.ltd";
    DeleteFileA(project.c_str());
    int job = RpJobOpen(0x4000);
    RpSetFileExtensionsA(job, 2, "ltd", "ltp", "ltv");
    RpDefineVariableStart(job);
    RpDefineVariableA(job, "Aktueller Benutzer", "Müller");
    RpDefineFieldStart(job);
    for (const char* name : {"Beginn", "Ende", "Betreff", "Ort", "Mit", "Benutzer"})
        RpDefineFieldA(job, name, name);
    RpDefineFieldExtA(job, "Erinnerung", "T", RP_ITEM_BOOLEAN, 0);
    Shot::path = bmp;
    SetEnvironmentVariableA("VLCT11_UNATTENDED", "0");
    HHOOK hook = SetWindowsHookExA(WH_CBT, Shot::Hook, nullptr, GetCurrentThreadId());
    int result = RpDefineLayoutA(job, nullptr, "Terminlisten konfigurieren", 2, project.c_str());
    UnhookWindowsHookEx(hook);
    SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
    RpJobClose(job);
    DeleteFileA(project.c_str());
    std::printf("result %d\n", result);
    return Shot::done && result == RP_ERR_USER_ABORT ? 0 : 1;
}

} // namespace

// The printer set-up driven as a person does: once the options dialog's "Einrichten..." opened
// it, it is pictured, "Querformat" is clicked and it is closed with OK;
// then the options dialog gets another printer (when asked) and OK.
struct SetupDriver {
    static inline HWND options = nullptr;
    static inline std::string switchTo, shot;
    static inline bool seen = false;

    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        char name[64] = "";
        if (code == HCBT_ACTIVATE && GetClassNameA((HWND)wParam, name, sizeof name)) {
            if (!options && lstrcmpiA(name, "vlmrDialog1132") == 0)
                options = (HWND)wParam;
            else if (options && !seen && std::strcmp(name, "#32770") == 0) {
                seen = true;
                SetTimer((HWND)wParam, 1, 300, Drive);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static void CALLBACK Drive(HWND setup, UINT, UINT_PTR id, DWORD)
    {
        KillTimer(setup, id);
        RECT rect;
        GetWindowRect(setup, &rect);
        WritePicture(setup, rect, shot);
        SendDlgItemMessageA(setup, 0x421, BM_CLICK, 0, 0); // "Querformat"
        PostMessageA(setup, WM_COMMAND, IDOK, 0);
        SetTimer(options, 2, 100, Finish);
    }
    static void CALLBACK Finish(HWND window, UINT, UINT_PTR id, DWORD)
    {
        KillTimer(window, id);
        if (!switchTo.empty())
            SetDlgItemTextA(window, 1040, switchTo.c_str());
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(window, IDOK));
    }
};

int PrintToPrinter(int argc, char** argv)
{
    // prn <project> list|cards <count> [key=value...]
    rptest::RunSetup setup;
    setup.project = argv[2];
    setup.mediumKey = "PRN";
    bool cards = std::string(argv[3]) == "cards";
    setup.type = cards ? RP_PROJECT_CARD : RP_PROJECT_LIST;
    setup.entries = rptest::Appointments(std::atoi(argv[4]));
    std::string printer, copies = "1", answers;
    bool landscape = false, answered = false;
    for (int i = 5; i < argc; ++i) {
        std::string arg = argv[i];
        size_t equals = arg.find('=');
        std::string key = arg.substr(0, equals), value = equals == std::string::npos ? "" : arg.substr(equals + 1);
        if (key == "printer")
            printer = value;
        else if (key == "copies")
            copies = value;
        else if (key == "setup")
            landscape = value == "landscape";
        else if (key == "switch")
            SetupDriver::switchTo = value;
        else if (key == "shot")
            SetupDriver::shot = value;
        else if (key == "remove")
            setup.afterOptions = [value] {
                // The printer goes away between the choice and the run (as the system sees it).
                HANDLE handle = nullptr;
                PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
                if (OpenPrinterA((LPSTR)value.c_str(), &handle, &access)) {
                    std::printf("removed %d\n", DeletePrinter(handle) ? 1 : 0);
                    ClosePrinter(handle);
                }
            };
        else if (key == "answers") {
            answers = value;
            answered = true;
        } else if (key == "notes" && !setup.entries.empty()) {
            std::string notes;
            int lines = std::atoi(value.c_str());
            for (int n = 1; n <= lines; ++n)
                notes += "Notizzeile " + std::to_string(n) + (n < lines ? "\n" : "");
            setup.entries.back().notes = notes;
        }
    }
    if (!answered) {
        std::string items = (printer.empty() ? "" : ";1040=" + Escaped(printer)) + ";1030=" + copies;
        answers = landscape ? "1041" + items + "|KEEP" : "IDOK" + items;
    }
    SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
    SetEnvironmentVariableA("VLCT11_DIALOGS", answers.c_str());
    HHOOK hook = landscape ? SetWindowsHookExA(WH_CBT, SetupDriver::Hook, nullptr, GetCurrentThreadId()) : nullptr;
    rptest::RunStats stats = rptest::RunPrint(setup);
    if (hook)
        UnhookWindowsHookEx(hook);
    int code = Report(stats);
    if (landscape)
        std::printf("setup %d\n", SetupDriver::seen ? 1 : 0);
    std::printf("port %s\n", stats.port.c_str());
    return code;
}

// The preview driven as a person does (see the usage above).
struct PreviewPrintDriver {
    static inline HWND window = nullptr;
    static inline std::string shots;
    static inline std::vector<std::string> seen;

    static std::string PageText()
    {
        char text[64] = "";
        GetWindowTextA(FindWindowExA(window, nullptr, "Static", nullptr), text, sizeof text);
        return text;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        char name[32] = "";
        if (code == HCBT_ACTIVATE && !window && GetClassNameA((HWND)wParam, name, sizeof name) &&
            std::string(name) == "VLRP11Preview") {
            window = (HWND)wParam;
            SetTimer(nullptr, 0, 300, Drive);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static void Zoom(int index)
    {
        HWND list = FindWindowExA(window, nullptr, "ComboBox", nullptr);
        SendMessageA(list, CB_SETCURSEL, (WPARAM)index, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE), (LPARAM)list);
        UpdateWindow(window);
    }
    static void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD)
    {
        KillTimer(nullptr, id);
        RECT rect;
        GetWindowRect(window, &rect);
        seen.push_back(PageText());
        WritePicture(window, rect, shots + "\\preview-whole-page.bmp");
        Zoom(4); // 100 %
        WritePicture(window, rect, shots + "\\preview-100.bmp");
        Zoom(0);
        SendMessageA(window, WM_KEYDOWN, VK_END, 0);
        seen.push_back(PageText());
        // "Drucken...": its dialog is answered by the dialog answers.
        SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), (LPARAM)FindWindowExA(window, nullptr, "Button", "&Drucken..."));
        SendMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    }
};

int PreviewAndPrint(char** argv)
{
    // preview-print <project> <rows> <folder> <printer> <from> <to> <shots>
    rptest::RunSetup setup;
    setup.project = argv[2];
    setup.type = RP_PROJECT_LIST;
    setup.mediumKey = "PRV";
    setup.entries = rptest::Appointments(std::atoi(argv[3]));
    setup.previewFolder = argv[4];
    PreviewPrintDriver::shots = argv[8];
    std::string answers = "IDOK|IDOK;1040=" + Escaped(argv[5]) + ";3003=" + argv[6] + ";3005=" + argv[7];
    SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
    SetEnvironmentVariableA("VLCT11_DIALOGS", answers.c_str());
    HHOOK hook = nullptr;
    setup.beforePreview = [&] {
        SetEnvironmentVariableA("VLCT11_UNATTENDED", "0"); // the window stays until the driver closes it
        hook = SetWindowsHookExA(WH_CBT, PreviewPrintDriver::Hook, nullptr, GetCurrentThreadId());
    };
    rptest::RunStats stats = rptest::RunPrint(setup);
    if (hook)
        UnhookWindowsHookEx(hook);
    int code = Report(stats);
    std::printf("seen ");
    for (const std::string& text : PreviewPrintDriver::seen)
        std::printf("|%s", text.c_str());
    std::printf("\npreview %d after-delete %d\n", stats.previewResult, stats.previewAfterDelete);
    return code;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "shot")
        return TakeShot(argv[2], argc >= 4 ? Key(argv[3]) : "PDF");
    if (argc >= 5 && std::string(argv[1]) == "prn")
        return PrintToPrinter(argc, argv);
    if (argc >= 9 && std::string(argv[1]) == "preview-print")
        return PreviewAndPrint(argv);
    if (argc >= 3 && std::string(argv[1]) == "design")
        return TakeDesignShot(argv[2]);
    if (argc < 6)
        return 2;
    std::string command = argv[1], medium = argv[2];
    rptest::RunSetup setup;
    setup.project = argv[3];
    setup.mediumKey = Key(medium);
    std::string output = argv[4];
    std::string answer = "IDOK;1020=" + Escaped(output);
    if (command == "list") {
        setup.type = RP_PROJECT_LIST;
        setup.entries = rptest::Appointments(std::atoi(argv[5]));
        setup.commaDates = argc > 6 && std::string(argv[6]) == "comma";
    } else if (command == "cards" && argc >= 7) {
        setup.type = RP_PROJECT_CARD;
        answer += ";1030=" + std::string(argv[5]);
        setup.entries = rptest::Appointments(std::atoi(argv[6]));
        if (argc > 7 && !setup.entries.empty()) {
            std::string notes;
            int lines = std::atoi(argv[7]);
            for (int i = 1; i <= lines; ++i)
                notes += "Notizzeile " + std::to_string(i) + (i < lines ? "\n" : "");
            setup.entries.back().notes = notes;
        }
    } else
        return 2;
    SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
    SetEnvironmentVariableA("VLCT11_DIALOGS", answer.c_str());
    if (medium == "prv")
        SetEnvironmentVariableA("VLRP11_PREVIEW_PICTURE", output.c_str());
    return Report(rptest::RunPrint(setup));
}
