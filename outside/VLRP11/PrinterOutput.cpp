/*
 * Lists the installed printers, keeps a printer's DEVMODE together with its name, and prints a
 * laid-out document as one spooler job. No state is held between calls: the caller carries name
 * and settings in PrinterSettings, and settings whose device name is another printer's are
 * replaced by that printer's defaults. Setup lets the user change them in the system dialog, and
 * PaperOf measures the paper they give. Print checks that the printer is still installed, fits the
 * DEVMODE to the document, opens the device context with it and has PageRenderer draw each page
 * between StartPage and EndPage.
 */
#include "PrinterOutput.h"

#include <commdlg.h>
#include <winspool.h>

#include <cmath>
#include <cstring>

#include "PageRenderer.h"
#include "VLRP11.h"

namespace rp {
namespace {

const double kPointsPerMm = 72.0 / 25.4;

// The paper sizes with a number of their own, portrait, in mm.
struct Paper {
    short code;
    double width, height;
};
const Paper kPapers[] = {
    {DMPAPER_A4, 210, 297}, {DMPAPER_A5, 148, 210}, {DMPAPER_A3, 297, 420}, {DMPAPER_LETTER, 215.9, 279.4},
    {DMPAPER_LEGAL, 215.9, 355.6},
};

// The settings of the printer for the document: its defaults (or the given ones of this printer)
// with the document's paper and orientation.
std::vector<BYTE> DevModeForDocument(const Document& document, const PrinterSettings& settings)
{
    // The result is a copy, so fitting it to one document leaves the caller's settings as they
    // were.
    std::vector<BYTE> devMode = PrinterOutput::BelongsTo(settings.devMode, settings.name)
                                    ? settings.devMode
                                    : PrinterOutput::DefaultDevMode(settings.name);
    // A choice from the set-up wins over the document's page. An empty or too short DEVMODE is
    // returned as it is, since the fields written below would not fit into it.
    if (devMode.size() < sizeof(DEVMODEA) || settings.fromSetup)
        return devMode;
    auto* mode = (DEVMODEA*)devMode.data();
    double width = document.pageWidth / kPointsPerMm, height = document.pageHeight / kPointsPerMm;
    bool landscape = width > height;
    // Paper sizes are described in portrait and dmOrientation turns them, so a landscape page is
    // compared by its swapped sides: 842 x 595 pt is about 297 x 210 mm and matches A4.
    double shortSide = landscape ? height : width, longSide = landscape ? width : height;
    mode->dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    mode->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode->dmPaperSize = DMPAPER_USER;
    // The 1.5 mm tolerance absorbs rounding to whole points: 595 pt gives 209.9 mm. The table's
    // sizes lie further apart than that, so at most one entry matches.
    for (const Paper& paper : kPapers)
        if (std::fabs(paper.width - shortSide) < 1.5 && std::fabs(paper.height - longSide) < 1.5)
            mode->dmPaperSize = paper.code;
    if (mode->dmPaperSize == DMPAPER_USER) {
        // The driver reads width and length only when their dmFields bits are set. Both are in
        // tenths of a millimetre: 100 mm is stored as 1000.
        mode->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        mode->dmPaperWidth = (short)std::lround(shortSide * 10);
        mode->dmPaperLength = (short)std::lround(longSide * 10);
    } else
        mode->dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
    return devMode;
}

// Copies the data into a movable global block, the form PrintDlg takes. The caller owns the handle
// and frees it; null when the allocation fails.
HGLOBAL GlobalCopy(const void* data, size_t size)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory) {
        std::memcpy(GlobalLock(memory), data, size);
        GlobalUnlock(memory);
    }
    return memory;
}

} // namespace

bool PrinterOutput::DefaultPrinter(std::string& name)
{
    char buffer[512];
    DWORD size = sizeof buffer;
    if (!GetDefaultPrinterA(buffer, &size) || !buffer[0])
        return false;
    name = buffer;
    return true;
}

std::vector<std::string> PrinterOutput::Printers()
{
    std::vector<std::string> names;
    DWORD needed = 0, count = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    // Asked without a buffer first, the call fails but reports the bytes needed; 0 means there is
    // nothing to list.
    EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0)
        return names;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersA(flags, nullptr, 4, buffer.data(), needed, &needed, &count))
        return names;
    // The structures' text pointers point into the buffer itself, so the names are copied out
    // before it goes.
    const auto* info = (const PRINTER_INFO_4A*)buffer.data();
    for (DWORD i = 0; i < count; ++i)
        if (info[i].pPrinterName && info[i].pPrinterName[0])
            names.push_back(info[i].pPrinterName);
    return names;
}

bool PrinterOutput::Installed(std::string& name)
{
    for (const std::string& printer : Printers())
        if (lstrcmpiA(printer.c_str(), name.c_str()) == 0) {
            name = printer;
            return true;
        }
    return false;
}

std::string PrinterOutput::Port(const std::string& name)
{
    HANDLE printer = nullptr;
    if (name.empty() || !OpenPrinterA((LPSTR)name.c_str(), &printer, nullptr))
        return std::string();
    std::string port;
    DWORD needed = 0;
    // The first call only yields the size: the structure is followed by its texts, so sizeof would
    // be too small.
    GetPrinterA(printer, 2, nullptr, 0, &needed);
    if (needed) {
        std::vector<BYTE> buffer(needed);
        if (GetPrinterA(printer, 2, buffer.data(), needed, &needed) && ((PRINTER_INFO_2A*)buffer.data())->pPortName)
            port = ((PRINTER_INFO_2A*)buffer.data())->pPortName;
    }
    ClosePrinter(printer);
    return port;
}

std::vector<BYTE> PrinterOutput::DefaultDevMode(const std::string& name)
{
    std::vector<BYTE> devMode;
    HANDLE printer = nullptr;
    if (name.empty() || !OpenPrinterA((LPSTR)name.c_str(), &printer, nullptr))
        return devMode;
    // Mode 0 returns the size of the DEVMODE including the driver's private data, which follows
    // the public part and differs between drivers. An error gives a negative value and leaves the
    // result empty.
    LONG size = DocumentPropertiesA(nullptr, printer, (LPSTR)name.c_str(), nullptr, nullptr, 0);
    if (size >= (LONG)sizeof(DEVMODEA)) {
        devMode.resize((size_t)size);
        if (DocumentPropertiesA(nullptr, printer, (LPSTR)name.c_str(), (DEVMODEA*)devMode.data(), nullptr, DM_OUT_BUFFER) !=
            IDOK)
            devMode.clear();
    }
    ClosePrinter(printer);
    return devMode;
}

bool PrinterOutput::BelongsTo(const std::vector<BYTE>& devMode, const std::string& name)
{
    // The size checks come first because the DEVMODE is only bytes here: the public part must be
    // complete before dmSize and dmDriverExtra may be read, and both together must lie within the
    // data.
    if (devMode.size() < sizeof(DEVMODEA))
        return false;
    const auto* mode = (const DEVMODEA*)devMode.data();
    if (mode->dmSize + (size_t)mode->dmDriverExtra > devMode.size())
        return false;
    // The device name holds at most 31 characters of the printer's name.
    char device[CCHDEVICENAME + 1] = "";
    // dmDeviceName may fill its array without a terminator; the extra zeroed byte of the copy ends
    // the text. A 40-character printer name is compared by its first 31.
    std::memcpy(device, mode->dmDeviceName, CCHDEVICENAME);
    std::string shortName = name.substr(0, CCHDEVICENAME - 1);
    return !name.empty() && lstrcmpiA(device, shortName.c_str()) == 0;
}

bool PrinterOutput::Setup(HWND owner, PrinterSettings& settings)
{
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.Flags = PD_PRINTSETUP;
    std::vector<BYTE> devMode = BelongsTo(settings.devMode, settings.name) ? settings.devMode : DefaultDevMode(settings.name);
    if (!devMode.empty())
        dialog.hDevMode = GlobalCopy(devMode.data(), devMode.size());
    if (!settings.name.empty()) {
        // DEVNAMES: the offsets of driver, device and port, then the texts.
        std::string port = Port(settings.name);
        // The zero fill supplies the terminators and the empty driver name. With an 8-byte header,
        // "Laser" and "LPT1", the driver stands at 8, the device at 9 and the port at 15, 20 bytes
        // in all.
        std::vector<char> names(sizeof(DEVNAMES) + 1 + settings.name.size() + 1 + port.size() + 1, '\0');
        auto* header = (DEVNAMES*)names.data();
        header->wDriverOffset = sizeof(DEVNAMES);
        header->wDeviceOffset = (WORD)(sizeof(DEVNAMES) + 1);
        header->wOutputOffset = (WORD)(header->wDeviceOffset + settings.name.size() + 1);
        std::memcpy(names.data() + header->wDeviceOffset, settings.name.c_str(), settings.name.size());
        std::memcpy(names.data() + header->wOutputOffset, port.c_str(), port.size());
        dialog.hDevNames = GlobalCopy(names.data(), names.size());
    }
    bool chosen = PrintDlgA(&dialog) != FALSE;
    if (chosen && dialog.hDevMode) {
        const auto* mode = (const DEVMODEA*)GlobalLock(dialog.hDevMode);
        size_t size = GlobalSize(dialog.hDevMode);
        // Global blocks can be larger than requested, so the length is taken from the DEVMODE's
        // own fields once they are known to fit in the block.
        if (mode && size >= sizeof(DEVMODEA) && mode->dmSize + (size_t)mode->dmDriverExtra <= size) {
            settings.devMode.assign((const BYTE*)mode, (const BYTE*)mode + mode->dmSize + mode->dmDriverExtra);
            settings.fromSetup = true;
        }
        if (mode)
            GlobalUnlock(dialog.hDevMode);
        // The user may have picked another printer in the dialog; the name has to follow, or
        // BelongsTo would reject the new DEVMODE.
        if (dialog.hDevNames) {
            const auto* header = (const DEVNAMES*)GlobalLock(dialog.hDevNames);
            if (header) {
                settings.name = (const char*)header + header->wDeviceOffset;
                GlobalUnlock(dialog.hDevNames);
            }
        }
    }
    // The dialog may have replaced the handles passed in or created them itself, so whatever the
    // structure holds now is freed, after a cancel too.
    if (dialog.hDevMode)
        GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames)
        GlobalFree(dialog.hDevNames);
    return chosen && settings.fromSetup;
}

bool PrinterOutput::PaperOf(const PrinterSettings& settings, double& width, double& height)
{
    std::vector<BYTE> devMode = BelongsTo(settings.devMode, settings.name) ? settings.devMode : DefaultDevMode(settings.name);
    // An information context answers questions about the device without starting any output.
    HDC info = CreateICA("WINSPOOL", settings.name.c_str(), nullptr, devMode.empty() ? nullptr : (DEVMODEA*)devMode.data());
    if (!info)
        return false;
    int dpiX = GetDeviceCaps(info, LOGPIXELSX), dpiY = GetDeviceCaps(info, LOGPIXELSY);
    int physicalWidth = GetDeviceCaps(info, PHYSICALWIDTH), physicalHeight = GetDeviceCaps(info, PHYSICALHEIGHT);
    DeleteDC(info);
    if (dpiX <= 0 || dpiY <= 0 || physicalWidth <= 0 || physicalHeight <= 0)
        return false;
    // Device pixels to points: 4960 pixels at 600 dpi are 595.2 pt, the width of A4. The outputs
    // are set only on success.
    width = physicalWidth * 72.0 / dpiX;
    height = physicalHeight * 72.0 / dpiY;
    return true;
}

int PrinterOutput::Print(const Document& document, const PrinterSettings& settings, const std::string& title, int copies,
                         int first, int last)
{
    std::string name = settings.name;
    if (name.empty() || !Installed(name))
        return RP_ERR_NO_PRINTER; // none chosen, or removed since it was chosen
    // Installed may have changed the spelling of the name; the copy carries it while the caller's
    // settings stay unchanged.
    PrinterSettings used = settings;
    used.name = name;
    std::vector<BYTE> devMode = DevModeForDocument(document, used);
    HDC dc = CreateDCA("WINSPOOL", name.c_str(), nullptr, devMode.empty() ? nullptr : (DEVMODEA*)devMode.data());
    if (!dc)
        return RP_ERR_NO_PRINTER;
    // The page's corner is the paper's; the printable area starts at the physical offset.
    double scale = GetDeviceCaps(dc, LOGPIXELSX) / 72.0;
    // Negative, in device pixels: coordinate 0 of the context is the corner of the printable area,
    // which lies inside the paper's edge.
    int offsetX = -GetDeviceCaps(dc, PHYSICALOFFSETX), offsetY = -GetDeviceCaps(dc, PHYSICALOFFSETY);
    int pages = (int)document.pages.size();
    // The default of -1 means up to the last page. If first lies beyond last, or the document is
    // empty, the loop below draws no page.
    if (last < 0 || last >= pages)
        last = pages - 1;
    if (first < 0)
        first = 0;
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = title.empty() ? "Druckauftrag" : title.c_str();
    int result = RP_OK;
    if (StartDocA(dc, &info) <= 0)
        result = RP_ERR_OUTPUT;
    // Copies come out collated: two copies of pages 0 to 2 print as 0, 1, 2, 0, 1, 2. The breaks
    // leave only the page loop; the test of result ends the copies.
    for (int copy = 0; copy < copies && result == RP_OK; ++copy)
        for (int page = first; page <= last; ++page) {
            if (StartPage(dc) <= 0) {
                result = RP_ERR_OUTPUT;
                break;
            }
            PageRenderer::Render(dc, document, document.pages[page], scale, offsetX, offsetY);
            if (EndPage(dc) <= 0) {
                result = RP_ERR_OUTPUT;
                break;
            }
        }
    // A job the spooler does not take at its end counts as failed as well.
    if (result == RP_OK) {
        if (EndDoc(dc) <= 0)
            result = RP_ERR_OUTPUT;
    } else
        AbortDoc(dc);
    DeleteDC(dc);
    return result;
}

} // namespace rp
