// The printer row of the print dialogs: the installed printers in an editable list ("Drucker:")
// and "Einrichten..." (the system's printer set-up). The settings chosen belong to the printer:
// choosing another printer drops them.
#pragma once

#include <windows.h>

#include "PrinterOutput.h"

namespace rp {

class PrinterChoice {
public:
    // Fills the list of the dialog's printer row with the installed printers, the settings'
    // printer (else the default one) chosen. False when no printer is installed: the row is
    // disabled then.
    bool Init(HWND dialog, const PrinterSettings& settings);
    bool Any() const { return m_any; }
    // Enables or disables the row (while printers are installed).
    void Enable(bool enable);
    // "Einrichten...": the set-up of the printer chosen in the list.
    void Setup();
    // Checks the printer named in the list; false after a message naming what is wrong.
    bool Accept(const char* caption, PrinterSettings& chosen);

private:
    std::string Named() const;
    // Settings of another printer than the named one are dropped.
    void Follow(const std::string& name);

    HWND m_dialog = nullptr;
    PrinterSettings m_settings;
    bool m_any = false;
};

} // namespace rp
