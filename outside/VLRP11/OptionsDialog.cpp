/*
 * Runs the modal print options dialog, in which the user picks a medium, a printer or output file
 * and the number of copies. Show passes a dialog object to Proc, which stores it in the window and
 * forwards commands to its methods. Init fills the controls from m_choice, MediumChanged keeps
 * them matched to the selected medium, and Accept checks the entries and writes them back before
 * the window closes with IDOK.
 */
#include "OptionsDialog.h"

#include <commctrl.h>

#include "VLRP11.h"
#include "resource.h"
#include "vlCT11.h"

namespace rp {
namespace {

// Indexed by medium - 1, so the order has to follow the RP_MEDIUM_ codes from printer to PDF.
const int kMediumButtons[] = {IDC_OPTIONS_PRN, IDC_OPTIONS_PRV, IDC_OPTIONS_HTML, IDC_OPTIONS_RTF, IDC_OPTIONS_PDF};

bool IsFileMedium(int medium)
{
    return medium == RP_MEDIUM_HTML || medium == RP_MEDIUM_RTF || medium == RP_MEDIUM_PDF;
}

std::string ItemText(HWND window, int id)
{
    char buffer[MAX_PATH + 1] = "";
    GetDlgItemTextA(window, id, buffer, sizeof buffer);
    return buffer;
}

} // namespace

// The empty result for other media also tells MediumChanged that there is no extension to replace.
const char* OptionsDialog::Extension(int medium)
{
    switch (medium) {
    case RP_MEDIUM_HTML: return ".html";
    case RP_MEDIUM_RTF: return ".rtf";
    case RP_MEDIUM_PDF: return ".pdf";
    default: return "";
    }
}

bool OptionsDialog::Show(HINSTANCE module, HWND owner, const std::string& title, Choice& choice)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    OptionsDialog dialog(module, title, choice);
    // The template's window class belongs to the controls library and exists while a job of it is open.
    CtlJobOpen();
    // The dialog object on the stack outlives the window because the call returns after the dialog
    // has closed. A failure gives 0 or -1, which counts as not confirmed.
    INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_PRINT_OPTIONS), owner && IsWindow(owner) ? owner : nullptr,
                                     Proc, (LPARAM)&dialog);
    CtlJobClose();
    return result == IDOK;
}

INT_PTR CALLBACK OptionsDialog::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        ((OptionsDialog*)lParam)->Init(window);
        return TRUE;
    }
    OptionsDialog* dialog = (OptionsDialog*)GetWindowLongPtrA(window, DWLP_USER);
    // Messages that arrive before WM_INITDIALOG find no stored object yet.
    if (!dialog || message != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wParam);
    switch (id) {
    case IDOK:
        // When Accept refuses, the dialog stays open for correction.
        if (dialog->Accept())
            EndDialog(window, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(window, IDCANCEL);
        return TRUE;
    case IDC_OPTIONS_BROWSE:
        dialog->Browse();
        return TRUE;
    case IDC_PRINTER_SETUP:
        if (HIWORD(wParam) == BN_CLICKED)
            dialog->m_printer.Setup();
        return TRUE;
    default:
        for (int medium = RP_MEDIUM_PRINTER; medium <= RP_MEDIUM_PDF; ++medium)
            if (id == kMediumButtons[medium - 1] && HIWORD(wParam) == BN_CLICKED)
                dialog->MediumChanged(medium);
        return FALSE;
    }
}

void OptionsDialog::Init(HWND window)
{
    m_window = window;
    if (!m_title.empty())
        SetWindowTextA(window, m_title.c_str());
    SetDlgItemTextA(window, IDC_OPTIONS_FILE, m_choice.file.c_str());
    // The limit keeps a typed name within the buffer of ItemText.
    SendDlgItemMessageA(window, IDC_OPTIONS_FILE, EM_LIMITTEXT, MAX_PATH - 1, 0);
    SendDlgItemMessageA(window, IDC_OPTIONS_COPIES, EM_LIMITTEXT, 3, 0);
    SendDlgItemMessageA(window, IDC_OPTIONS_COPIES_SPIN, UDM_SETRANGE32, 1, 999);
    SendDlgItemMessageA(window, IDC_OPTIONS_COPIES_SPIN, UDM_SETPOS32, 0, m_choice.copies);
    SetDlgItemInt(window, IDC_OPTIONS_COPIES, (UINT)m_choice.copies, FALSE);
    // A medium outside the known range falls back to PDF.
    int medium = m_choice.medium >= RP_MEDIUM_PRINTER && m_choice.medium <= RP_MEDIUM_PDF ? m_choice.medium : RP_MEDIUM_PDF;
    // Without a printer "Drucker" cannot be chosen (a run preselected to it answers that there is none).
    if (!m_printer.Init(window, m_choice.printer))
        EnableWindow(GetDlgItem(window, IDC_OPTIONS_PRN), FALSE);
    CheckRadioButton(window, IDC_OPTIONS_PRN, IDC_OPTIONS_PDF, kMediumButtons[medium - 1]);
    // Set first because MediumChanged reads it as the medium whose extension the name carries;
    // with both equal the extension stays the same.
    m_medium = medium;
    MediumChanged(medium);
}

void OptionsDialog::MediumChanged(int medium)
{
    bool file = IsFileMedium(medium);
    m_printer.Enable(!file);
    EnableWindow(GetDlgItem(m_window, IDC_OPTIONS_FILE_LABEL), file);
    EnableWindow(GetDlgItem(m_window, IDC_OPTIONS_FILE), file);
    EnableWindow(GetDlgItem(m_window, IDC_OPTIONS_BROWSE), file);
    // A file name that ends in the old medium's extension takes the new one's.
    std::string name = ItemText(m_window, IDC_OPTIONS_FILE);
    std::string oldExtension = Extension(m_medium);
    // Compared without regard to case: going from PDF to RTF, liste.PDF becomes liste.rtf. A name
    // that is nothing but the extension is left alone, and so is one with another ending.
    if (file && !oldExtension.empty() && name.size() > oldExtension.size() &&
        lstrcmpiA(name.c_str() + name.size() - oldExtension.size(), oldExtension.c_str()) == 0) {
        name.resize(name.size() - oldExtension.size());
        name += Extension(medium);
        SetDlgItemTextA(m_window, IDC_OPTIONS_FILE, name.c_str());
    }
    // The printer media leave m_medium at the last file medium, so going from PDF to the printer
    // and then to HTML still turns .pdf into .html.
    if (file)
        m_medium = medium;
}

void OptionsDialog::Browse()
{
    // MediumChanged enables the browse button for file media only, so m_medium is one of them
    // here.
    int medium = m_medium;
    std::string filter = medium == RP_MEDIUM_HTML ? "HTML-Dateien (*.html)|*.html;*.htm|"
                         : medium == RP_MEDIUM_RTF ? "RTF-Dateien (*.rtf)|*.rtf|"
                                                    : "PDF-Dateien (*.pdf)|*.pdf|";
    filter += "Alle Dateien (*.*)|*.*||";
    char buffer[MAX_PATH + 1] = "";
    std::string current = ItemText(m_window, IDC_OPTIONS_FILE);
    if (CtlGetNameDlgA(m_window, "Ausgabedatei", m_module, 0, 0, 0, current.c_str(), filter.c_str(),
                       0x80000000 | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, buffer, sizeof buffer) == IDOK)
        SetDlgItemTextA(m_window, IDC_OPTIONS_FILE, buffer);
}

bool OptionsDialog::Accept()
{
    int medium = RP_MEDIUM_PDF;
    for (int m = RP_MEDIUM_PRINTER; m <= RP_MEDIUM_PDF; ++m)
        if (IsDlgButtonChecked(m_window, kMediumButtons[m - 1]) == BST_CHECKED)
            medium = m;
    const char* caption = m_title.empty() ? "Drucken" : m_title.c_str();
    BOOL number = FALSE;
    // number tells an entry that is no number from a real 0; the limits match those of the spin
    // control.
    UINT copies = GetDlgItemInt(m_window, IDC_OPTIONS_COPIES, &number, FALSE);
    if (!number || copies < 1 || copies > 999) {
        CtlMessageBoxA(m_window, "Bitte geben Sie als Anzahl der Exemplare eine Zahl von 1 bis 999 ein.", caption,
                       MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(m_window, IDC_OPTIONS_COPIES));
        return false;
    }
    std::string file = ItemText(m_window, IDC_OPTIONS_FILE);
    // A name of blanks alone counts as missing; for the printer media the field is not checked.
    if (IsFileMedium(medium) && file.find_first_not_of(' ') == std::string::npos) {
        CtlMessageBoxA(m_window, "Bitte geben Sie den Namen der Ausgabedatei an.", caption, MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(m_window, IDC_OPTIONS_FILE));
        return false;
    }
    if (!IsFileMedium(medium) && m_printer.Any() && !m_printer.Accept(caption, m_choice.printer))
        return false;
    // Medium, copies and file are stored after the last check, so a refusal leaves their former
    // values in place.
    m_choice.medium = medium;
    m_choice.copies = (int)copies;
    m_choice.file = file;
    return true;
}

} // namespace rp
