/*
 * Runs the modal dialog in which a user edits the columns or card lines, page, fonts, header and
 * footer of a print project. Show keeps the dialog object on its stack, Proc finds it through the
 * window and passes commands to Command. The entries are edited in m_entries, a working copy whose
 * order matches the entry list box, with m_selected as the index into both. While code fills
 * controls, m_filling keeps their change messages from being taken for typing. Accept builds a
 * complete edited copy and replaces the project only when every check has passed.
 */
#include "DesignerDialog.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <sstream>

#include "VLRP11.h"
#include "resource.h"
#include "vlCT11.h"

namespace rp {
namespace {

// Indexed by the numeric value of Align and, in the same order, by the selection of the alignment
// combo box; EntryEdited casts that selection straight back to Align.
const char* const kAlignNames[] = {"links", "zentriert", "rechts"};

// The papers of the page group (portrait, mm); the last entry stands for any other size.
struct PaperName {
    const char* name;
    double width, height;
};
const PaperName kPapers[] = {{"A4", 210, 297}, {"A5", 148, 210}, {"Letter", 215.9, 279.4}, {"Benutzerdefiniert", 0, 0}};
// Index of the last entry of kPapers, whose 0 by 0 size is never compared. A new paper goes before
// it, and this number grows with it.
const int kCustomPaper = 3;

int PaperIndex(double width, double height)
{
    for (int i = 0; i < kCustomPaper; ++i)
        if (std::fabs(kPapers[i].width - width) < 0.05 && std::fabs(kPapers[i].height - height) < 0.05)
            return i;
    return kCustomPaper;
}

// A size in mm with '.' or ',', whatever the locale; false for anything else.
bool ParseSize(const std::string& source, double& value)
{
    std::string text = source;
    for (char& c : text)
        if (c == ',')
            c = '.';
    char rest = 0;
    // The extra %c catches anything but blanks after the number: "210 " converts one item and
    // passes, "210mm" converts two and fails, an empty text converts none. The value may already
    // be overwritten when the answer is false.
    return std::sscanf(text.c_str(), "%lf %c", &value, &rest) == 1;
}

const char* TypeName(int type)
{
    switch (type) {
    case RP_ITEM_DATE: return "Datum";
    case RP_ITEM_NUMBER: return "Zahl";
    case RP_ITEM_BOOLEAN: return "Ja/Nein";
    case RP_ITEM_ICON: return "Symbol";
    case RP_ITEM_RTF: return "formatierter Text";
    default: return "Text";
    }
}

// The buffer holds one byte more than the text for the terminating zero, which the resize drops
// again.
std::string ItemText(HWND window, int id)
{
    int length = GetWindowTextLengthA(GetDlgItem(window, id));
    std::string text(length + 1, '\0');
    GetDlgItemTextA(window, id, &text[0], length + 1);
    text.resize(length);
    return text;
}

// Lines of a multi-line edit, without empty ones.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        // A multi-line edit separates its lines with CR LF and getline cuts at the LF only, so the
        // CR would otherwise end up in the expression.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// The reverse of Lines: the sources are put together with the CR LF that a multi-line edit needs
// to break a line.
std::string Joined(const std::vector<Expression>& lines)
{
    std::string text;
    for (const Expression& line : lines)
        text += (text.empty() ? "" : "\r\n") + line.Source();
    return text;
}

// %g keeps six significant digits and drops trailing zeros: 210.0 becomes "210", 215.9 stays
// "215.9" and 12.34567 becomes "12.3457". The text read back can therefore differ slightly from
// the stored value, which the comparisons in Accept allow for.
std::string Number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace

bool DesignerDialog::Show(HINSTANCE module, HWND owner, const std::string& title, const Names& names, Project& project)
{
    DesignerDialog dialog(title, names, project);
    CtlJobOpen(); // the template's window class
    // An owner handle that is no longer a window is replaced by null, since the dialog could not
    // be created with it. DialogBoxParamA returns only after EndDialog, so the dialog object on
    // the stack outlives every message that uses it.
    INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_DESIGNER), owner && IsWindow(owner) ? owner : nullptr, Proc,
                                     (LPARAM)&dialog);
    CtlJobClose();
    // A dialog that could not be created returns 0 or -1 and so counts as cancelled, with the
    // project unchanged.
    return result == IDOK;
}

INT_PTR CALLBACK DesignerDialog::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // Stored before Init runs, because filling the controls already sends WM_COMMAND messages
        // back to this procedure, which looks the object up here.
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        ((DesignerDialog*)lParam)->Init(window);
        return TRUE;
    }
    auto* dialog = (DesignerDialog*)GetWindowLongPtrA(window, DWLP_USER);
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is stored yet; they
    // are left to the default handling.
    if (!dialog || message != WM_COMMAND)
        return FALSE;
    dialog->Command(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
}

void DesignerDialog::Init(HWND window)
{
    // Set first, since FillPage, FillEntries and Select reach the controls through it.
    m_window = window;
    if (!m_title.empty())
        SetWindowTextA(window, m_title.c_str());
    for (const auto& item : m_names.offered) {
        std::string text = item.first + "\t(" + TypeName(item.second) + ")";
        // The position in this list is later used as an index into m_names.offered, so the list
        // has to keep the order in which the lines are added.
        SendDlgItemMessageA(window, IDC_DESIGN_ITEMS, LB_ADDSTRING, 0, (LPARAM)text.c_str());
    }
    int itemsTab = 76, entriesTab = 70; // dialog units
    SendDlgItemMessageA(window, IDC_DESIGN_ITEMS, LB_SETTABSTOPS, 1, (LPARAM)&itemsTab);
    // A field name and its type wider than the list: the list scrolls sideways to show them whole.
    HWND items = GetDlgItem(window, IDC_DESIGN_ITEMS);
    RECT tab = {itemsTab, 0, 0, 0}; // the list's tab stops are in dialog units
    // Converts the tab stop to pixels, the unit in which the text is measured below.
    MapDialogRect(window, &tab);
    int tabPixels = tab.left;
    HDC dc = GetDC(items);
    // The text must be measured in the list's own font, as a new device context starts with the
    // system font. The old font is selected back before the context is released.
    HGDIOBJ oldFont = SelectObject(dc, (HFONT)SendMessageA(items, WM_GETFONT, 0, 0));
    int widest = 0;
    for (const auto& item : m_names.offered) {
        std::string text = item.first + "\t(" + TypeName(item.second) + ")";
        // The low word of the result is the width, the high word the height.
        widest = std::max(widest, (int)LOWORD(GetTabbedTextExtentA(dc, text.c_str(), (int)text.size(), 1, &tabPixels)));
    }
    SelectObject(dc, oldFont);
    ReleaseDC(items, dc);
    SendMessageA(items, LB_SETHORIZONTALEXTENT, widest + 6, 0);
    SendDlgItemMessageA(window, IDC_DESIGN_ENTRIES, LB_SETTABSTOPS, 1, (LPARAM)&entriesTab);
    for (const char* align : kAlignNames)
        SendDlgItemMessageA(window, IDC_DESIGN_ALIGN, CB_ADDSTRING, 0, (LPARAM)align);
    if (IsCard()) {
        SetDlgItemTextA(window, IDC_DESIGN_ENTRIES_LABEL, "&Kartenzeilen:");
        SetDlgItemTextA(window, IDC_DESIGN_HEADING_LABEL, "Ü&berschrift:");
        for (int id : {IDC_DESIGN_WIDTH_LABEL, IDC_DESIGN_WIDTH, IDC_DESIGN_ALIGN_LABEL, IDC_DESIGN_ALIGN})
            ShowWindow(GetDlgItem(window, id), SW_HIDE);
        // Card lines have neither width nor alignment; 0 and Left only fill the places, and Accept
        // leaves them out again.
        for (const CardLine& line : m_project.lines)
            m_entries.push_back({line.label, line.value.Source(), 0, Align::Left});
    } else {
        for (const Column& column : m_project.columns)
            m_entries.push_back({column.heading, column.value.Source(), column.width, column.align});
    }
    SetDlgItemTextA(window, IDC_DESIGN_FONT, Number(m_project.page.fontSize).c_str());
    SetDlgItemTextA(window, IDC_DESIGN_HEADER_FONT, Number(m_project.page.headerSize).c_str());
    SetDlgItemInt(window, IDC_DESIGN_ROWS, (UINT)m_project.page.rowsPerPage, FALSE);
    SendDlgItemMessageA(window, IDC_DESIGN_ROWS, EM_LIMITTEXT, 3, 0);
    if (IsCard()) {
        EnableWindow(GetDlgItem(window, IDC_DESIGN_ROWS), FALSE); // rows are a list's
    }
    for (const PaperName& paper : kPapers)
        SendDlgItemMessageA(window, IDC_DESIGN_PAPER, CB_ADDSTRING, 0, (LPARAM)paper.name);
    // Comes after the paper names have been added, because it selects one of them by index;
    // likewise Select below needs the alignment names.
    FillPage();
    SetDlgItemTextA(window, IDC_DESIGN_HEADER, Joined(m_project.header).c_str());
    SetDlgItemTextA(window, IDC_DESIGN_FOOTER, Joined(m_project.footer).c_str());
    FillEntries();
    Select(m_entries.empty() ? -1 : 0);
}

std::string DesignerDialog::EntryText(const Entry& entry) const
{
    // The placeholder is for display only, the entry's heading stays empty. A column "Name" with
    // the expression Name and 30 mm shows as "Name", a tab, then "Name  [30 mm, links]"; a card
    // line ends after its expression.
    std::string text = (entry.heading.empty() ? std::string("(ohne)") : entry.heading) + "\t" + entry.expression;
    if (!IsCard())
        text += "  [" + Number(entry.width) + " mm, " + kAlignNames[(int)entry.align] + "]";
    return text;
}

// Rebuilding the list loses its selection, so callers follow up with Select.
void DesignerDialog::FillEntries()
{
    SendDlgItemMessageA(m_window, IDC_DESIGN_ENTRIES, LB_RESETCONTENT, 0, 0);
    for (const Entry& entry : m_entries)
        SendDlgItemMessageA(m_window, IDC_DESIGN_ENTRIES, LB_ADDSTRING, 0, (LPARAM)EntryText(entry).c_str());
}

void DesignerDialog::Select(int index)
{
    // Any index outside the entries, including the -1 of a list without selection, becomes -1. The
    // list box takes that as "select nothing", and the edits below are emptied and disabled.
    m_selected = index >= 0 && index < (int)m_entries.size() ? index : -1;
    SendDlgItemMessageA(m_window, IDC_DESIGN_ENTRIES, LB_SETCURSEL, (WPARAM)m_selected, 0);
    // Setting a text sends EN_CHANGE at once. Without the flag the first call would run
    // EntryEdited, which would store the expression still shown for the previous entry in the
    // newly selected one.
    m_filling = true;
    const Entry* entry = m_selected >= 0 ? &m_entries[m_selected] : nullptr;
    SetDlgItemTextA(m_window, IDC_DESIGN_HEADING, entry ? entry->heading.c_str() : "");
    SetDlgItemTextA(m_window, IDC_DESIGN_EXPRESSION, entry ? entry->expression.c_str() : "");
    SetDlgItemTextA(m_window, IDC_DESIGN_WIDTH, entry ? Number(entry->width).c_str() : "");
    SendDlgItemMessageA(m_window, IDC_DESIGN_ALIGN, CB_SETCURSEL, entry ? (WPARAM)entry->align : (WPARAM)-1, 0);
    m_filling = false;
    for (int id : {IDC_DESIGN_HEADING, IDC_DESIGN_EXPRESSION, IDC_DESIGN_WIDTH, IDC_DESIGN_ALIGN, IDC_DESIGN_REMOVE})
        EnableWindow(GetDlgItem(m_window, id), entry != nullptr);
    // Moving up needs an entry above: with three entries, index 0 can only go down, index 1 both
    // ways and index 2 only up.
    EnableWindow(GetDlgItem(m_window, IDC_DESIGN_UP), m_selected > 0);
    EnableWindow(GetDlgItem(m_window, IDC_DESIGN_DOWN), entry && m_selected + 1 < (int)m_entries.size());
}

// Runs at every keystroke and copies all the edits into the selected entry, so m_entries is up to
// date when Accept reads it. The expression is not checked here, as it is often incomplete while
// being typed.
void DesignerDialog::EntryEdited()
{
    if (m_filling || m_selected < 0)
        return;
    Entry& entry = m_entries[m_selected];
    entry.heading = ItemText(m_window, IDC_DESIGN_HEADING);
    entry.expression = ItemText(m_window, IDC_DESIGN_EXPRESSION);
    std::string width = ItemText(m_window, IDC_DESIGN_WIDTH);
    for (char& c : width)
        if (c == ',')
            c = '.';
    double value = 0;
    // A width outside 2 to 1000 mm or without a number leaves the last good one in place.
    // Replacing 30 by 15 passes through "1", which is ignored, and then stores 15. Text after the
    // number is tolerated here, unlike in ParseSize.
    if (std::sscanf(width.c_str(), "%lf", &value) == 1 && value >= 2 && value <= 1000)
        entry.width = value;
    int align = (int)SendDlgItemMessageA(m_window, IDC_DESIGN_ALIGN, CB_GETCURSEL, 0, 0);
    if (align >= 0 && align <= 2)
        entry.align = (Align)align;
    // A list box cannot change the text of a line, so the line is deleted and inserted again at
    // the same index. That drops the selection, which is set again; LB_SETCURSEL sends no
    // LBN_SELCHANGE, so Select is not entered from here.
    SendDlgItemMessageA(m_window, IDC_DESIGN_ENTRIES, LB_DELETESTRING, (WPARAM)m_selected, 0);
    SendDlgItemMessageA(m_window, IDC_DESIGN_ENTRIES, LB_INSERTSTRING, (WPARAM)m_selected, (LPARAM)EntryText(entry).c_str());
    SendDlgItemMessageA(m_window, IDC_DESIGN_ENTRIES, LB_SETCURSEL, (WPARAM)m_selected, 0);
}

void DesignerDialog::Command(int id, int code)
{
    switch (id) {
    case IDOK:
        // When Accept refuses, it has already shown the message and set the focus; the dialog
        // simply stays open.
        if (Accept())
            EndDialog(m_window, IDOK);
        break;
    case IDCANCEL:
        EndDialog(m_window, IDCANCEL);
        break;
    case IDC_DESIGN_ITEMS:
        // A double click on an offered item works like the add button; the list's other
        // notifications end here.
        if (code != LBN_DBLCLK)
            break;
        [[fallthrough]];
    case IDC_DESIGN_ADD: {
        int item = (int)SendDlgItemMessageA(m_window, IDC_DESIGN_ITEMS, LB_GETCURSEL, 0, 0);
        if (item < 0 || item >= (int)m_names.offered.size())
            break;
        const std::string& name = m_names.offered[item].first;
        // The new entry goes below the selected one, or to the end when nothing is selected: with
        // index 0 of three selected it becomes index 1.
        int at = m_selected >= 0 ? m_selected + 1 : (int)m_entries.size();
        // The item's name serves as both heading and expression, so the entry can be used without
        // further typing.
        m_entries.insert(m_entries.begin() + at, Entry{name, name, 30, Align::Left});
        FillEntries();
        Select(at);
        break;
    }
    case IDC_DESIGN_REMOVE:
        if (m_selected >= 0) {
            m_entries.erase(m_entries.begin() + m_selected);
            FillEntries();
            // m_selected still holds the removed index, which now belongs to the entry that moved
            // up. Removing index 1 of three selects 1 again, removing index 2 selects 1, and
            // removing the only entry gives -1.
            Select(m_selected < (int)m_entries.size() ? m_selected : m_selected - 1);
        }
        break;
    case IDC_DESIGN_UP:
    case IDC_DESIGN_DOWN: {
        int other = m_selected + (id == IDC_DESIGN_UP ? -1 : 1);
        // Both indices are checked before the swap, so a command without a selection or at either
        // end of the list changes nothing. The selection then follows the moved entry.
        if (m_selected >= 0 && other >= 0 && other < (int)m_entries.size()) {
            std::swap(m_entries[m_selected], m_entries[other]);
            FillEntries();
            Select(other);
        }
        break;
    }
    case IDC_DESIGN_ENTRIES:
        if (code == LBN_SELCHANGE)
            Select((int)SendDlgItemMessageA(m_window, IDC_DESIGN_ENTRIES, LB_GETCURSEL, 0, 0));
        break;
    case IDC_DESIGN_HEADING:
    case IDC_DESIGN_EXPRESSION:
    case IDC_DESIGN_WIDTH:
        if (code == EN_CHANGE)
            EntryEdited();
        break;
    case IDC_DESIGN_ALIGN:
        if (code == CBN_SELCHANGE)
            EntryEdited();
        break;
    case IDC_DESIGN_PAPER:
        if (code == CBN_SELCHANGE)
            PaperChosen();
        break;
    case IDC_DESIGN_PAPER_WIDTH:
    case IDC_DESIGN_PAPER_HEIGHT:
        if (code == EN_CHANGE && !m_filling)
            PaperEdited();
        break;
    case IDC_DESIGN_PORTRAIT:
    case IDC_DESIGN_LANDSCAPE:
        if (code == BN_CLICKED)
            Orientation(id == IDC_DESIGN_LANDSCAPE);
        break;
    }
}

void DesignerDialog::FillPage()
{
    // The edits show the paper upright; the orientation says how it is printed.
    const PageSetup& page = m_project.page;
    // A page of 297 by 210 is shown as 210 by 297 with landscape checked, and so is recognised as
    // A4. ReadPage turns it back.
    bool landscape = page.width > page.height;
    double width = landscape ? page.height : page.width, height = landscape ? page.width : page.height;
    m_filling = true;
    SetDlgItemTextA(m_window, IDC_DESIGN_PAPER_WIDTH, Number(width).c_str());
    SetDlgItemTextA(m_window, IDC_DESIGN_PAPER_HEIGHT, Number(height).c_str());
    SendDlgItemMessageA(m_window, IDC_DESIGN_PAPER, CB_SETCURSEL, (WPARAM)PaperIndex(width, height), 0);
    Orientation(landscape);
    SetDlgItemTextA(m_window, IDC_DESIGN_MARGIN_LEFT, Number(page.marginLeft).c_str());
    SetDlgItemTextA(m_window, IDC_DESIGN_MARGIN_TOP, Number(page.marginTop).c_str());
    SetDlgItemTextA(m_window, IDC_DESIGN_MARGIN_RIGHT, Number(page.marginRight).c_str());
    SetDlgItemTextA(m_window, IDC_DESIGN_MARGIN_BOTTOM, Number(page.marginBottom).c_str());
    m_filling = false;
}

void DesignerDialog::PaperChosen()
{
    int index = (int)SendDlgItemMessageA(m_window, IDC_DESIGN_PAPER, CB_GETCURSEL, 0, 0);
    // Also covers the -1 of a combo box without selection.
    if (index < 0 || index >= kCustomPaper)
        return; // "Benutzerdefiniert": the sizes are typed
    // Otherwise the change of the width alone would run PaperEdited, which would compare the new
    // width with the old height and switch the combo box to the custom entry in between.
    m_filling = true;
    SetDlgItemTextA(m_window, IDC_DESIGN_PAPER_WIDTH, Number(kPapers[index].width).c_str());
    SetDlgItemTextA(m_window, IDC_DESIGN_PAPER_HEIGHT, Number(kPapers[index].height).c_str());
    m_filling = false;
}

void DesignerDialog::PaperEdited()
{
    double width = 0, height = 0;
    bool sizes = ParseSize(ItemText(m_window, IDC_DESIGN_PAPER_WIDTH), width) &&
                 ParseSize(ItemText(m_window, IDC_DESIGN_PAPER_HEIGHT), height);
    // The combo box follows the typed sizes: 148 and 210 select A5, and an unreadable size selects
    // the custom entry. CB_SETCURSEL sends no CBN_SELCHANGE, so PaperChosen does not run and
    // overwrite the typing.
    SendDlgItemMessageA(m_window, IDC_DESIGN_PAPER, CB_SETCURSEL, (WPARAM)(sizes ? PaperIndex(width, height) : kCustomPaper), 0);
}

void DesignerDialog::Orientation(bool landscape)
{
    // Unchecks every button with an id from portrait to landscape before checking one, so no
    // unrelated control may have an id in between.
    CheckRadioButton(m_window, IDC_DESIGN_PORTRAIT, IDC_DESIGN_LANDSCAPE, landscape ? IDC_DESIGN_LANDSCAPE : IDC_DESIGN_PORTRAIT);
}

// Reads sizes and margins straight into the given page, which may be partly changed when the
// answer is false. Accept therefore passes the page of its copy.
bool DesignerDialog::ReadPage(PageSetup& page)
{
    struct Size {
        int id;
        double* value;
        const char* what;
    };
    double width = 0, height = 0;
    // Checked in this order, and the first unreadable field is the one reported and focused. Paper
    // sizes go to locals because the orientation decides which of them becomes the page's width.
    const Size sizes[] = {
        {IDC_DESIGN_PAPER_WIDTH, &width, "die Breite des Papiers"},
        {IDC_DESIGN_PAPER_HEIGHT, &height, "die H\xF6he des Papiers"},
        {IDC_DESIGN_MARGIN_LEFT, &page.marginLeft, "den linken Rand"},
        {IDC_DESIGN_MARGIN_TOP, &page.marginTop, "den oberen Rand"},
        {IDC_DESIGN_MARGIN_RIGHT, &page.marginRight, "den rechten Rand"},
        {IDC_DESIGN_MARGIN_BOTTOM, &page.marginBottom, "den unteren Rand"},
    };
    for (const Size& size : sizes)
        if (!ParseSize(ItemText(m_window, size.id), *size.value))
            return Refuse(size.id, std::string("Bitte geben Sie f\xFC" "r ") + size.what + " eine Zahl in mm ein.");
    bool landscape = IsDlgButtonChecked(m_window, IDC_DESIGN_LANDSCAPE) == BST_CHECKED;
    // The orientation wins over the order typed: 297 and 210 with portrait checked still give a
    // page 210 wide and 297 high.
    page.width = landscape ? std::max(width, height) : std::min(width, height);
    page.height = landscape ? std::min(width, height) : std::max(width, height);
    std::string problem = Project::CheckPage(page);
    if (!problem.empty()) {
        // The field to focus is picked by the word "Papier" in the text from CheckPage, so
        // rewording that message can move the focus to the margins.
        bool paper = problem.find("Papier") != std::string::npos;
        return Refuse(paper ? IDC_DESIGN_PAPER_WIDTH : IDC_DESIGN_MARGIN_LEFT, problem);
    }
    return true;
}

// Returns false in every case, so a check can end with "return Refuse(...)". The focus is set only
// after the message box has closed.
bool DesignerDialog::Refuse(int control, const std::string& text)
{
    CtlMessageBoxA(m_window, text.c_str(), m_title.empty() ? "Druckdefinition" : m_title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(m_window, control));
    return false;
}

bool DesignerDialog::Accept()
{
    // All changes go into this copy, so a refusal at any later check leaves the project as it was.
    // Whatever the dialog does not edit, such as the kind, is carried over.
    Project edited = m_project;
    if (!ReadPage(edited.page))
        return false;
    // A page or margins differing from what the project had are the project's own from now on.
    const PageSetup& before = m_project.page;
    // The tolerance absorbs the rounding of Number: a width of 210.0056 is shown as "210.006" and
    // read back 0.0004 off, which must not count as a change made by the user.
    if (std::fabs(edited.page.width - before.width) > 0.001 || std::fabs(edited.page.height - before.height) > 0.001)
        edited.ownPage = true;
    if (std::fabs(edited.page.marginLeft - before.marginLeft) > 0.001 || std::fabs(edited.page.marginTop - before.marginTop) > 0.001 ||
        std::fabs(edited.page.marginRight - before.marginRight) > 0.001 ||
        std::fabs(edited.page.marginBottom - before.marginBottom) > 0.001)
        edited.ownMargins = true;
    // Sizes with '.' or ',', whatever the locale.
    auto size = [&](int id, double& out) {
        std::string text = ItemText(m_window, id);
        for (char& c : text)
            if (c == ',')
                c = '.';
        double value = 0;
        char rest = 0;
        // Written as a negated range so that a NaN, which %lf accepts, is refused too; out keeps
        // its value on failure.
        if (std::sscanf(text.c_str(), "%lf %c", &value, &rest) != 1 || !(value >= 4 && value <= 72))
            return false;
        out = value;
        return true;
    };
    if (!size(IDC_DESIGN_FONT, edited.page.fontSize))
        return Refuse(IDC_DESIGN_FONT, "Bitte geben Sie als Textgr\xF6\xDF" "e eine Zahl von 4 bis 72 ein.");
    if (!size(IDC_DESIGN_HEADER_FONT, edited.page.headerSize))
        return Refuse(IDC_DESIGN_HEADER_FONT, "Bitte geben Sie als Titelgr\xF6\xDF" "e eine Zahl von 4 bis 72 ein.");
    BOOL number = FALSE;
    UINT rows = GetDlgItemInt(m_window, IDC_DESIGN_ROWS, &number, FALSE);
    // The field is disabled for a card, so its content is neither checked nor taken over.
    if (!IsCard()) {
        if (!number)
            return Refuse(IDC_DESIGN_ROWS, "Bitte geben Sie die Zeilen je Seite als Zahl ein (0: so viele, wie passen).");
        edited.page.rowsPerPage = (int)rows;
    }
    // The copy brought the old content along; without clearing, the entries and lines added below
    // would come on top of it.
    edited.columns.clear();
    edited.lines.clear();
    edited.header.clear();
    edited.footer.clear();
    // Parses one expression and then checks each name it uses: "Seite" is allowed everywhere,
    // other names only if they are in the set for rows or, when rows is false, the one for the
    // page. The error text is completed by the caller with the place.
    auto parse = [&](const std::string& source, bool rows, Expression& out, std::string& error) {
        if (!out.Parse(source, error))
            return false;
        for (const std::string& name : out.Names())
            if (name != "Seite" && !(rows ? m_names.rows : m_names.page).count(name)) {
                error = "Unbekannter Name \"" + name + "\".";
                return false;
            }
        return true;
    };
    std::string error;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        Expression value;
        std::string where = (IsCard() ? "Kartenzeile " : "Spalte ") + std::to_string(i + 1) + ": ";
        if (entry.heading.find('|') != std::string::npos) {
            // Shows the faulty entry in the edits before the message appears, so the focus lands
            // on the text to correct. Select does not change m_entries, so the reference stays
            // valid.
            Select((int)i);
            return Refuse(IDC_DESIGN_HEADING, where + "Eine \xDC" "berschrift darf kein \"|\" enthalten.");
        }
        // Columns are checked against the row names, card lines against the page names, like
        // header and footer.
        if (!parse(entry.expression, !IsCard(), value, error)) {
            Select((int)i);
            return Refuse(IDC_DESIGN_EXPRESSION, where + error);
        }
        if (IsCard())
            edited.lines.push_back({entry.heading, value});
        else
            edited.columns.push_back({entry.heading, value, entry.width, entry.align});
    }
    // Only a list needs an entry; a card without lines is accepted.
    if (!IsCard() && edited.columns.empty())
        return Refuse(IDC_DESIGN_ITEMS, "Eine Liste braucht mindestens eine Spalte.");
    for (int id : {IDC_DESIGN_HEADER, IDC_DESIGN_FOOTER})
        for (const std::string& line : Lines(ItemText(m_window, id))) {
            Expression value;
            if (!parse(line, false, value, error))
                return Refuse(id, std::string(id == IDC_DESIGN_HEADER ? "Kopfzeile: " : "Fu\xDFzeile: ") + error);
            (id == IDC_DESIGN_HEADER ? edited.header : edited.footer).push_back(value);
        }
    // The only place where the caller's project changes, reached after every check has passed.
    m_project = edited;
    return true;
}

} // namespace rp
