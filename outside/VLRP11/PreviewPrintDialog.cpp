/*
 * Runs the print dialog of the preview modally and turns its controls into a Choice. Show keeps
 * the dialog object on its stack and passes its address through WM_INITDIALOG to Proc, which
 * routes the commands. Init fills the controls; on OK, Accept checks printer, copies and pages in
 * turn, and Refuse reports what fails and keeps the dialog open. The caller's choice is written
 * after the last check has passed.
 */
#include "PreviewPrintDialog.h"

#include <commctrl.h>

#include "resource.h"
#include "vlCT11.h"

namespace rp {
namespace {

const char kCaption[] = "Drucken";

} // namespace

bool PreviewPrintDialog::Show(HINSTANCE module, HWND owner, int pages, Choice& choice)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    PreviewPrintDialog dialog(pages, choice);
    // Must precede the dialog's creation, which fails when a window class named in the template is
    // not registered.
    CtlJobOpen(); // the template's window class
    INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_PREVIEW_PRINT), owner, Proc, (LPARAM)&dialog);
    CtlJobClose();
    // Cancel and a dialog that could not be created both give false.
    return result == IDOK;
}

INT_PTR CALLBACK PreviewPrintDialog::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        ((PreviewPrintDialog*)lParam)->Init(window);
        return TRUE;
    }
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no object yet and get the
    // default handling.
    auto* dialog = (PreviewPrintDialog*)GetWindowLongPtrA(window, DWLP_USER);
    if (!dialog || message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // A refused Accept leaves the dialog open with its entries kept.
        if (dialog->Accept())
            EndDialog(window, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(window, IDCANCEL);
        return TRUE;
    case IDC_PRINTER_SETUP:
        if (HIWORD(wParam) == BN_CLICKED)
            dialog->m_printer.Setup();
        return TRUE;
    case IDC_PAGES_ALL:
    case IDC_PAGES_RANGE:
        if (HIWORD(wParam) == BN_CLICKED)
            dialog->RangeChosen(LOWORD(wParam) == IDC_PAGES_RANGE);
        return TRUE;
    case IDC_PAGES_FROM:
    case IDC_PAGES_TO:
        // Typing a page chooses the range.
        if (HIWORD(wParam) == EN_CHANGE && dialog->m_ready)
            CheckRadioButton(window, IDC_PAGES_ALL, IDC_PAGES_RANGE, IDC_PAGES_RANGE);
        return TRUE;
    }
    return FALSE;
}

void PreviewPrintDialog::Init(HWND window)
{
    m_window = window;
    m_printer.Init(window, m_choice.printer);
    SendDlgItemMessageA(window, IDC_OPTIONS_COPIES, EM_LIMITTEXT, 3, 0);
    SendDlgItemMessageA(window, IDC_OPTIONS_COPIES_SPIN, UDM_SETRANGE32, 1, 999);
    SendDlgItemMessageA(window, IDC_OPTIONS_COPIES_SPIN, UDM_SETPOS32, 0, 1);
    // Filling the page fields below sends EN_CHANGE too. m_ready is still false then, so the start
    // values do not switch the choice to a page range.
    SetDlgItemInt(window, IDC_OPTIONS_COPIES, 1, FALSE);
    SendDlgItemMessageA(window, IDC_PAGES_FROM, EM_LIMITTEXT, 5, 0);
    SendDlgItemMessageA(window, IDC_PAGES_TO, EM_LIMITTEXT, 5, 0);
    SetDlgItemInt(window, IDC_PAGES_FROM, 1, FALSE);
    SetDlgItemInt(window, IDC_PAGES_TO, (UINT)m_pages, FALSE);
    RangeChosen(false);
    m_ready = true;
}

void PreviewPrintDialog::RangeChosen(bool range)
{
    CheckRadioButton(m_window, IDC_PAGES_ALL, IDC_PAGES_RANGE, range ? IDC_PAGES_RANGE : IDC_PAGES_ALL);
}

// Returns false so that Accept can report, move the focus to the field at fault and leave in one
// statement.
bool PreviewPrintDialog::Refuse(int control, const std::string& text)
{
    CtlMessageBoxA(m_window, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(m_window, control));
    return false;
}

bool PreviewPrintDialog::Accept()
{
    if (!m_printer.Any())
        return Refuse(IDCANCEL, "Auf Ihrem System ist kein Drucker eingerichtet! Bitte installieren Sie zun\xE4" "chst "
                                "\xFC" "ber die Windows-Systemsteuerung einen Drucker und versuchen Sie es erneut.");
    BOOL number = FALSE;
    UINT copies = GetDlgItemInt(m_window, IDC_OPTIONS_COPIES, &number, FALSE);
    if (!number || copies < 1 || copies > 999)
        return Refuse(IDC_OPTIONS_COPIES, "Bitte geben Sie als Anzahl der Exemplare eine Zahl von 1 bis 999 ein.");
    // Without a chosen range the whole document is printed, and the page fields are not checked.
    int first = 0, last = m_pages - 1;
    if (IsDlgButtonChecked(m_window, IDC_PAGES_RANGE) == BST_CHECKED) {
        BOOL fromNumber = FALSE, toNumber = FALSE;
        UINT from = GetDlgItemInt(m_window, IDC_PAGES_FROM, &fromNumber, FALSE);
        UINT to = GetDlgItemInt(m_window, IDC_PAGES_TO, &toNumber, FALSE);
        std::string range = "Bitte geben Sie Seiten von 1 bis " + std::to_string(m_pages) +
                            " an; die erste Seite darf nicht hinter der letzten liegen.";
        if (!fromNumber || from < 1 || from > (UINT)m_pages)
            return Refuse(IDC_PAGES_FROM, range);
        // from is already known to be valid here, so to >= from also rules out 0.
        if (!toNumber || to < from || to > (UINT)m_pages)
            return Refuse(IDC_PAGES_TO, range);
        // Users count from 1, Choice from 0: pages 3 to 5 become 2 to 4.
        first = (int)from - 1;
        last = (int)to - 1;
    }
    // A local copy, so that a printer refused by m_printer.Accept, which shows its own message,
    // leaves m_choice as it was.
    PrinterSettings printer;
    if (!m_printer.Accept(kCaption, printer))
        return false;
    m_choice.printer = printer;
    m_choice.copies = (int)copies;
    m_choice.first = first;
    m_choice.last = last;
    return true;
}

} // namespace rp
