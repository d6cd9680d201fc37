// Output to a printer through the printer API, drawn by PageRenderer; the installed printers and
// their settings.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Document.h"

namespace rp {

// A printer and its settings (a DEVMODE of that printer, empty for its defaults). fromSetup: the
// user chose paper and orientation in the printer set-up, so they hold over the project's page.
struct PrinterSettings {
    std::string name;
    std::vector<BYTE> devMode;
    bool fromSetup = false;
};

class PrinterOutput {
public:
    // The default printer's name; false when no printer is installed.
    static bool DefaultPrinter(std::string& name);
    // The installed printers, in the system's order.
    static std::vector<std::string> Printers();
    // True when the printer is installed (its name compared without case; the installed spelling
    // returned in name).
    static bool Installed(std::string& name);
    // The printer's port ("" when unknown).
    static std::string Port(const std::string& name);
    // The printer's default settings; empty when it cannot be opened.
    static std::vector<BYTE> DefaultDevMode(const std::string& name);
    // True when the settings belong to the printer (their device name is its name).
    static bool BelongsTo(const std::vector<BYTE>& devMode, const std::string& name);
    // The printer set-up of the system (printer, paper, orientation, the printer's properties)
    // over the settings; false (settings untouched) when the user cancelled.
    static bool Setup(HWND owner, PrinterSettings& settings);
    // The paper size in points that the settings print (orientation applied); false when the
    // printer cannot be asked.
    static bool PaperOf(const PrinterSettings& settings, double& width, double& height);

    // Prints pages first..last (from 0, clipped to the document) copies times; 0,
    // RP_ERR_NO_PRINTER when the printer cannot be opened (also one removed since it was chosen),
    // RP_ERR_OUTPUT when it fails while printing (the job is then aborted: nothing of it prints).
    // The paper and orientation are the document's unless the settings come from the set-up.
    static int Print(const Document& document, const PrinterSettings& settings, const std::string& title, int copies,
                     int first = 0, int last = -1);
};

} // namespace rp
