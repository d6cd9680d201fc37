/*
 * Runs the printer list and set-up button shared by print dialogs that use these control ids. Init
 * must come first, as it stores the dialog and the starting settings. Setup and Accept then read
 * the name in the list, check that it is installed and call Follow, which keeps m_settings matched
 * to that printer. Accept hands the settings out.
 */
#include "PrinterChoice.h"

#include "resource.h"
#include "vlCT11.h"

namespace rp {

bool PrinterChoice::Init(HWND dialog, const PrinterSettings& settings)
{
    m_dialog = dialog;
    m_settings = settings;
    HWND list = GetDlgItem(dialog, IDC_PRINTER);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    SendMessageA(list, CB_LIMITTEXT, 255, 0);
    std::vector<std::string> printers = PrinterOutput::Printers();
    for (const std::string& name : printers)
        SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)name.c_str());
    m_any = !printers.empty();
    // A job's printer that is missing or no longer installed gives way to the default printer.
    std::string name = m_settings.name;
    if (name.empty() || !PrinterOutput::Installed(name))
        PrinterOutput::DefaultPrinter(name);
    Follow(name);
    LRESULT index = SendMessageA(list, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name.c_str());
    // Falls back to the first entry when the name is not in the list.
    if (index != CB_ERR)
        SendMessageA(list, CB_SETCURSEL, (WPARAM)index, 0);
    else if (m_any)
        SendMessageA(list, CB_SETCURSEL, 0, 0);
    Enable(true);
    return m_any;
}

// Without printers the controls stay disabled, whatever is asked for.
void PrinterChoice::Enable(bool enable)
{
    for (int id : {IDC_PRINTER_LABEL, IDC_PRINTER, IDC_PRINTER_SETUP})
        EnableWindow(GetDlgItem(m_dialog, id), enable && m_any);
}

// Trims spaces at both ends: "  Office " has its first letter at 2 and its last at 7, so 7 - 2 + 1
// = 6 characters remain. Blank text gives an empty name.
std::string PrinterChoice::Named() const
{
    char text[256] = "";
    GetDlgItemTextA(m_dialog, IDC_PRINTER, text, sizeof text);
    std::string name = text;
    size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Device settings fit one printer. They survive a mere difference in case, but another name, or a
// devMode of another printer, starts afresh with none.
void PrinterChoice::Follow(const std::string& name)
{
    if (lstrcmpiA(name.c_str(), m_settings.name.c_str()) != 0 || !PrinterOutput::BelongsTo(m_settings.devMode, name))
        m_settings = PrinterSettings{name, {}, false};
}

void PrinterChoice::Setup()
{
    std::string name = Named();
    if (!PrinterOutput::Installed(name)) {
        CtlMessageBoxA(m_dialog, name.empty() ? "Bitte w\xE4hlen Sie einen Drucker aus."
                                              : ("Der Drucker \"" + name + "\" ist nicht eingerichtet.").c_str(),
                       "Drucker einrichten", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Must precede the set-up, which would otherwise open with the settings of the printer chosen
    // before.
    Follow(name);
    if (!PrinterOutput::Setup(m_dialog, m_settings))
        return;
    // The set-up may have chosen another printer.
    LRESULT index = SendDlgItemMessageA(m_dialog, IDC_PRINTER, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)m_settings.name.c_str());
    if (index != CB_ERR)
        SendDlgItemMessageA(m_dialog, IDC_PRINTER, CB_SETCURSEL, (WPARAM)index, 0);
}

// On refusal the message is shown, the focus goes to the list and chosen stays unchanged.
bool PrinterChoice::Accept(const char* caption, PrinterSettings& chosen)
{
    std::string name = Named();
    std::string problem = name.empty() ? "Bitte w\xE4hlen Sie einen Drucker aus."
                          : !PrinterOutput::Installed(name) ? "Der Drucker \"" + name + "\" ist nicht eingerichtet."
                                                             : std::string();
    if (!problem.empty()) {
        CtlMessageBoxA(m_dialog, problem.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(m_dialog, IDC_PRINTER));
        return false;
    }
    Follow(name);
    // Follow ignores case, so the name as it stands in the list is taken over here.
    m_settings.name = name;
    chosen = m_settings;
    return true;
}

} // namespace rp
