/*
 * Runs one report from project file to output. PrintStart loads the project, checks its names and
 * sets up a document with its paginator. The caller then sets the variables and fields and calls
 * Print, plus PrintFields for each list row, repeating a call that answers RP_PAGE_FULL. PrintEnd
 * writes the collected document to the chosen medium and returns to Idle. The run state is shared
 * by these methods: once it has left Started, PrintEnd drops the pages instead of writing them.
 * SelectFile and Design work on project files without touching the run.
 */
#include "ReportJob.h"

#include <commdlg.h>

#include <cstring>

#include "DesignerDialog.h"
#include "FileOutput.h"
#include "IconPicture.h"
#include "OptionsDialog.h"
#include "PreviewWindow.h"
#include "PrinterOutput.h"
#include "VLRP11.h"
#include "Writers.h"
#include "vlCT11.h"

namespace rp {
namespace {

// The page number, known to every expression.
const char kPageItem[] = "Seite";

// The separator stays on the result, so a file name can be appended directly: "C:\data\x.ltd"
// gives "C:\data\". A bare file name gives an empty folder.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The extension comes without its dot. A dot before the last separator belongs to a folder: in
// "C:\a.b\list" the dot is at 4 and the separator at 6, so the result is empty.
std::string ExtensionOf(const std::string& path)
{
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot + 1);
}

// A drive letter or a leading separator is enough, so "C:x" and "\x" are both left as they are and
// get no folder put before them.
bool PathIsAbsolute(const std::string& path)
{
    return (path.size() > 1 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

bool FileExists(const std::string& path)
{
    // A folder of that name does not count as a file.
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file name a new project of the extension gets.
std::string DefaultProjectName(const std::string& extension, int type)
{
    // Only the comparison uses the lower-case copy; the returned name keeps the extension as it
    // was passed. The type matters just for extensions other than the four known ones.
    std::string ext = extension;
    CharLowerBuffA(&ext[0], (DWORD)ext.size());
    const char* name = ext == "ltd" ? "Terminliste" : ext == "lad" ? "Aufgabenliste" : ext == "ctd" ? "Terminkarte"
                       : ext == "cad"                               ? "Aufgabenkarte"
                       : type == RP_PROJECT_CARD                    ? "Karteikarte"
                                                                    : "Liste";
    return std::string(name) + "." + extension;
}

// Upper and lower case are equal here. The keys stand in the order of the medium constants, so
// "pdf" at index 4 gives RP_MEDIUM_PRINTER + 4. 0 means an unknown key, which works as long as no
// medium has the number 0.
int MediumOfKey(const std::string& key)
{
    static const char* const kKeys[] = {"PRN", "PRV", "HTML", "RTF", "PDF"};
    for (int i = 0; i < 5; ++i)
        if (lstrcmpiA(key.c_str(), kKeys[i]) == 0)
            return RP_MEDIUM_PRINTER + i;
    return 0;
}

bool IsFileMedium(int medium)
{
    return medium == RP_MEDIUM_HTML || medium == RP_MEDIUM_RTF || medium == RP_MEDIUM_PDF;
}

// A range test: the media from printer to PDF must keep consecutive numbers.
bool IsOutputMedium(int medium)
{
    return medium >= RP_MEDIUM_PRINTER && medium <= RP_MEDIUM_PDF;
}

} // namespace

void CopyToBuffer(const std::string& text, char* buffer, int size)
{
    if (!buffer || size < 0)
        return;
    // The zero goes behind the copied text, so the buffer needs size + 1 bytes: 10 characters with
    // size 4 fill buffer[0] to buffer[3] and put the zero in buffer[4].
    size_t n = text.size() < (size_t)size ? text.size() : (size_t)size;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// A run still open is dropped without output. The progress box belongs to the controls library and
// is known here just by its number, so it has to be ended explicitly.
ReportJob::~ReportJob()
{
    EndBox();
}

// The low four bits of the type choose the kind of report; higher bits are ignored. An extension
// set by the caller wins, unless it is empty. Type 1 counts as a card here and wherever else the
// kind is tested.
std::string ReportJob::ProjectExtension(int type) const
{
    auto found = m_extensions.find(type & 0x0F);
    if (found != m_extensions.end() && !found->second.empty())
        return found->second;
    return (type & 0x0F) == RP_PROJECT_CARD || (type & 0x0F) == 1 ? "ctd" : "ltd";
}

// The buffer is both input and output: it holds the caller's current file on entry and the chosen
// one on RP_OK. On any other answer it is unchanged.
int ReportJob::SelectFile(HWND owner, const char* title, int type, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return RP_ERR_BAD_ARGUMENT;
    type &= 0x7FFF;
    const std::string extension = ProjectExtension(type);
    // The length is bounded by size, so a buffer without a terminating zero is not read past its
    // end.
    std::string proposed(buffer, strnlen(buffer, (size_t)size));
    // The proposal is the caller's file when it is a project of this type, else a new one of the
    // type's name in that file's folder (all kinds of report share one remembered path).
    std::string initial = lstrcmpiA(ExtensionOf(proposed).c_str(), extension.c_str()) == 0
                              ? proposed
                              : FolderOf(proposed) + DefaultProjectName(extension, type & 0x0F);
    const bool card = (type & 0x0F) == RP_PROJECT_CARD || (type & 0x0F) == 1;
    // Pairs of caption and pattern, separated by bars. For a list with "ltd" this is "Listen
    // (*.ltd)|*.ltd|Alle Dateien (*.*)|*.*||".
    std::string filter = std::string(card ? "Karteikarten" : "Listen") + " (*." + extension + ")|*." + extension +
                         "|Alle Dateien (*.*)|*.*||";
    char chosen[MAX_PATH + 1] = "";
    // The folder must exist but the file need not, so the user can type a new name here.
    int answer = CtlGetNameDlgA(owner, title && *title ? title : "Druckdefinition w\xE4hlen", m_module, 0, 0, 0,
                                initial.c_str(), filter.c_str(), OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, chosen,
                                sizeof chosen);
    if (answer != IDOK || !chosen[0])
        return RP_ERR_USER_ABORT;
    std::string path = chosen;
    // A name typed without an extension gets the one of the type. This must come before the
    // existence test, which would otherwise look for the wrong file.
    if (ExtensionOf(path).empty())
        path += "." + extension;
    // A new file is created at once with the default text for its own extension, so the caller
    // gets the path of a file that exists.
    if (!FileExists(path) && !ReplaceFileWith(path, Project::DefaultText(ExtensionOf(path), type & 0x0F))) {
        m_lastError = "Die Druckdefinition " + path + " kann nicht angelegt werden.";
        return RP_ERR_PROJECT_MISSING;
    }
    CopyToBuffer(path, buffer, size);
    return RP_OK;
}

// Edits a copy of the project in memory and writes the file only after the dialog was confirmed.
// An aborted dialog leaves the file as it was, and a file that did not exist is not created.
int ReportJob::Design(HWND owner, const std::string& title, int type, const std::string& path)
{
    type &= 0x7FFF;
    const bool card = (type & 0x0F) == RP_PROJECT_CARD || (type & 0x0F) == 1;
    m_lastError.clear();
    if (path.empty()) {
        m_lastError = "Keine Druckdefinitionsdatei angegeben.";
        return RP_ERR_PROJECT_MISSING;
    }
    // The page defaults go in first, and the project's own text is read over them.
    Project project = PageDefaults();
    std::string error;
    Project::Result loaded = FileExists(path) ? project.Load(path, false, error)
                                              : project.Parse(Project::DefaultText(ExtensionOf(path), type & 0x0F), false, error);
    if (loaded != Project::Ok) {
        m_lastError = error;
        return loaded == Project::Missing ? RP_ERR_PROJECT_MISSING : RP_ERR_BAD_PROJECT;
    }
    // Card and list projects have different parts, so a file of the other kind is refused before
    // the designer opens.
    if (card != (project.kind == ProjectKind::Card)) {
        m_lastError = card ? "Die Datei ist eine Listendefinition." : "Die Datei ist eine Karteikartendefinition.";
        return RP_ERR_WRONG_PROJECT;
    }
    // The sets mirror what CheckNames accepts later: page lines may use variables, while list rows
    // may use variables and fields. The offered list is what the user can pick from.
    DesignerDialog::Names names;
    for (const auto& item : m_variables.Names()) {
        names.page.insert(item.first);
        names.rows.insert(item.first);
    }
    if (!card)
        for (const auto& item : m_fields.Names()) {
            names.rows.insert(item.first);
            names.offered.push_back(item);
        }
    // A variable with the name of a field is left out for lists, so the name is offered once.
    // PrintFields prefers the field in that case too.
    for (const auto& item : m_variables.Names())
        if (card || !m_fields.Find(item.first))
            names.offered.push_back(item);
    if (!DesignerDialog::Show(m_module, owner, title, names, project))
        return RP_ERR_USER_ABORT;
    if (!ReplaceFileWith(path, project.ToText())) {
        m_lastError = "Die Druckdefinition " + path + " kann nicht gespeichert werden.";
        return RP_ERR_OUTPUT;
    }
    return RP_OK;
}

Project ReportJob::PageDefaults()
{
    // A file name is looked up beside this library. A missing or damaged file leaves the
    // built-in defaults.
    Project project;
    auto defaults = m_optionStrings.find(RP_OPTION_DATABASE);
    if (defaults != m_optionStrings.end() && !defaults->second.empty()) {
        std::string name = defaults->second;
        if (!PathIsAbsolute(name)) {
            char module[MAX_PATH] = "";
            GetModuleFileNameA(m_module, module, MAX_PATH);
            name = FolderOf(module) + name;
        }
        // Loaded into a second project, so that a file failing halfway cannot leave some of its
        // values in the defaults.
        Project withDefaults;
        std::string error;
        if (withDefaults.Load(name, true, error) == Project::Ok)
            project = withDefaults;
    }
    return project;
}

// Reads the file over the page defaults and checks that it fits the type. m_project is replaced
// only at the end, so a refused file leaves the former project in place.
int ReportJob::LoadProject(int type, const std::string& path)
{
    Project project = PageDefaults();
    std::string error;
    if (path.empty()) {
        m_lastError = "Keine Druckdefinitionsdatei angegeben.";
        return RP_ERR_PROJECT_MISSING;
    }
    switch (project.Load(path, false, error)) {
    case Project::Missing:
        m_lastError = error;
        return RP_ERR_PROJECT_MISSING;
    case Project::Damaged:
        m_lastError = error;
        return RP_ERR_BAD_PROJECT;
    case Project::Ok:
        break;
    }
    const bool card = (type & 0x0F) == RP_PROJECT_CARD || (type & 0x0F) == 1;
    if (card != (project.kind == ProjectKind::Card)) {
        m_lastError = card ? "Die Datei ist eine Listendefinition." : "Die Datei ist eine Karteikartendefinition.";
        return RP_ERR_WRONG_PROJECT;
    }
    // Without columns PrintFields would have no cells to build, so such a list is refused before
    // the run begins.
    if (!card && project.columns.empty()) {
        m_lastError = "Die Listendefinition hat keine Spalten.";
        return RP_ERR_NO_TABLE;
    }
    m_project = project;
    return RP_OK;
}

// Looks up the names in the project's expressions before anything is printed, so the caller must
// have defined its variables and fields before PrintStart. It stops at the first unknown name and
// puts that name and its place into m_lastError, with places counted from 1.
int ReportJob::CheckNames()
{
    // Fields are known just in list columns. Header, footer and card lines are evaluated through
    // PageText, which looks only at the page number and the variables.
    auto known = [&](const std::string& name, bool fields) {
        return name == kPageItem || m_variables.Find(name) || (fields && m_fields.Find(name));
    };
    auto check = [&](const Expression& expression, bool fields, const std::string& where) {
        for (const std::string& name : expression.Names())
            if (!known(name, fields)) {
                m_lastError = "Unbekannter Name \"" + name + "\" in " + where;
                return false;
            }
        return true;
    };
    for (size_t i = 0; i < m_project.header.size(); ++i)
        if (!check(m_project.header[i], false, "Kopfzeile " + std::to_string(i + 1)))
            return RP_ERR_EXPRESSION;
    for (size_t i = 0; i < m_project.columns.size(); ++i)
        if (!check(m_project.columns[i].value, true, "Spalte " + std::to_string(i + 1)))
            return RP_ERR_EXPRESSION;
    for (size_t i = 0; i < m_project.lines.size(); ++i)
        if (!check(m_project.lines[i].value, false, "Kartenzeile " + std::to_string(i + 1)))
            return RP_ERR_EXPRESSION;
    for (size_t i = 0; i < m_project.footer.size(); ++i)
        if (!check(m_project.footer[i], false, "Fu\xDFzeile " + std::to_string(i + 1)))
            return RP_ERR_EXPRESSION;
    return RP_OK;
}

// "Seite" is tested first, so a variable of that name is hidden by the page number. An icon
// becomes a picture mark in the text; other values are turned into text by the item store in the
// requested look.
std::string ReportJob::PageText(const std::string& name, int page, BooleanLook look)
{
    if (name == kPageItem)
        return std::to_string(page);
    const ItemStore::Item* item = m_variables.Find(name);
    if (item && item->type == RP_ITEM_ICON)
        return PictureText(item->icon);
    return m_variables.Text(name, look);
}

// Returns a single character that stands for the picture's index in the document, or an empty text
// if there is no document or the icon cannot be read. The marks are indexes, so pictures may be
// appended during a run but not removed or reordered.
std::string ReportJob::PictureText(HICON icon)
{
    // The same pixels are one picture of the document, however often the icon was defined.
    Picture picture;
    if (!m_document || !PictureFromIcon(icon, picture))
        return std::string();
    std::vector<Picture>& pictures = m_document->pictures;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].width == picture.width && pictures[i].height == picture.height && pictures[i].rgba == picture.rgba)
            return std::string(1, PictureMark((int)i));
    if ((int)pictures.size() >= kPictureMarks)
        return std::string(); // more different pictures than a document holds
    pictures.push_back(std::move(picture));
    // The picture was just appended, so its index is the size less one: the third different
    // picture gets the mark for index 2.
    return std::string(1, PictureMark((int)pictures.size() - 1));
}

// Gives one text for each expression in the same order. An expression with an empty result still
// takes its line.
std::vector<std::string> ReportJob::PageLines(const std::vector<Expression>& lines, int page)
{
    std::vector<std::string> texts;
    for (const Expression& line : lines)
        texts.push_back(
            line.Evaluate([&](const std::string& name) { return PageText(name, page, BooleanLook::Words); }));
    return texts;
}

int ReportJob::PrintStart(int type, const std::string& project, HWND owner, const std::string& title)
{
    // PrintEnd makes output only from Started, so setting Failed first turns it into pure
    // clean-up. It also drops a preview kept from an earlier run.
    if (m_state != State::Idle) {
        m_state = State::Failed; // a run that was never ended: dropped without output
        PrintEnd();
    }
    m_lastError.clear();
    // The state is still Idle here, so a project that is refused starts no run and needs no
    // PrintEnd.
    int result = LoadProject(type, project);
    if (result == RP_OK)
        result = CheckNames();
    if (result != RP_OK)
        return result;
    m_projectPath = project;
    m_owner = owner;
    m_title = title;
    // Options last for one run: each run starts with one copy to the preview. The printer's name
    // and settings stay from the run before, but its paper no longer overrides the project's.
    m_printOptions.clear();
    m_printStrings.clear();
    m_printer.fromSetup = false;
    m_printOptions[RP_PRINT_COPIES] = 1;
    m_printOptions[RP_PRINT_MEDIUM] = RP_MEDIUM_PREVIEW;
    NewDocument();
    m_state = State::Started;
    return RP_OK;
}

// The paginator is handed the document by reference, so both are renewed together. Header and
// footer are passed as functions that read m_project and the variables when called, so they show
// the values of that moment.
void ReportJob::NewDocument()
{
    m_document.reset(new Document);
    m_document->title = m_title;
    m_document->kind = m_project.kind;
    m_document->columns = m_project.columns;
    m_paginator.reset(new Paginator(
        *m_document, m_project, [this](int page) { return PageLines(m_project.header, page); },
        [this](int page) { return PageLines(m_project.footer, page); }));
}

void ReportJob::TakeSetupPaper()
{
    // Paper and orientation chosen in the printer set-up hold for this run over the project's
    // (the margins stay, as long as they leave room for the text). Nothing is on the pages yet.
    double width = 0, height = 0;
    if (!m_printer.fromSetup || !PrinterOutput::PaperOf(m_printer, width, height))
        return;
    PageSetup page = m_project.page;
    // Points to millimetres: a width of 595 gives 595 * 25.4 / 72, about 209.9.
    page.width = width * 25.4 / 72;
    page.height = height * 25.4 / 72;
    // If the new paper does not pass the check, the project's own page stays in force and the run
    // goes on.
    if (!Project::CheckPage(page).empty())
        return;
    m_project.page = page;
    NewDocument();
}

// Shows the dialog with the run's present options and stores the answers. It belongs before the
// first Print, because a paper taken from the printer set-up replaces the document with an empty
// one.
int ReportJob::ShowOptions(HWND owner, const char* title)
{
    if (m_state != State::Started)
        return RP_ERR_NOT_PRINTING;
    OptionsDialog::Choice choice;
    choice.medium = m_printOptions[RP_PRINT_MEDIUM];
    choice.copies = m_printOptions[RP_PRINT_COPIES];
    if (choice.copies < 1 || choice.copies > 999)
        choice.copies = 1;
    choice.file = m_printStrings[RP_PRINT_OUTPUT_FILE];
    choice.printer = m_printer;
    // Proposes the project's path with the medium's extension, but only if the caller chose a file
    // medium beforehand and set no file name.
    if (choice.file.empty() && IsFileMedium(choice.medium)) {
        std::string base = m_projectPath;
        std::string extension = ExtensionOf(base);
        if (!extension.empty())
            base.resize(base.size() - extension.size() - 1);
        choice.file = base + OptionsDialog::Extension(choice.medium);
    }
    if (!OptionsDialog::Show(m_module, owner, title ? title : m_title, choice)) {
        // Later print calls then answer RP_ERR_USER_ABORT, and PrintEnd closes the run without
        // output.
        m_state = State::Cancelled;
        return RP_ERR_USER_ABORT;
    }
    m_printOptions[RP_PRINT_MEDIUM] = choice.medium;
    m_printOptions[RP_PRINT_COPIES] = choice.copies;
    m_printStrings[RP_PRINT_OUTPUT_FILE] = choice.file;
    // A choice without a printer name keeps the printer known so far.
    if (!choice.printer.name.empty())
        m_printer = choice.printer;
    // A printer that is no longer installed is not an error by itself; the run fails only if there
    // is no default printer either.
    if (choice.medium == RP_MEDIUM_PRINTER && !PrinterOutput::Installed(m_printer.name) &&
        !PrinterOutput::DefaultPrinter(m_printer.name)) {
        m_lastError = "Kein Drucker eingerichtet.";
        return Fail(RP_ERR_NO_PRINTER);
    }
    if (!IsOutputMedium(choice.medium))
        return Fail(RP_ERR_BAD_ARGUMENT);
    if (choice.medium == RP_MEDIUM_PRINTER || choice.medium == RP_MEDIUM_PREVIEW)
        TakeSetupPaper();
    return RP_OK;
}

// An option that was never set answers 0. RP_PRINT_ENGINE_COPIES is not stored but derived from
// the medium: 1 for the printer, 0 for the others, where the copies are not made here.
int ReportJob::PrintGetOption(int option) const
{
    if (m_state == State::Idle)
        return RP_ERR_NOT_PRINTING;
    auto value = [&](int number) {
        auto found = m_printOptions.find(number);
        return found == m_printOptions.end() ? 0 : found->second;
    };
    if (option == RP_PRINT_ENGINE_COPIES)
        return value(RP_PRINT_MEDIUM) == RP_MEDIUM_PRINTER ? 1 : 0;
    return value(option);
}

// Medium and copies are checked here because other methods use them directly, for example as an
// index into a table of names. Other options are stored as they come.
int ReportJob::PrintSetOption(int option, int value)
{
    if (m_state == State::Idle)
        return RP_ERR_NOT_PRINTING;
    if (option == RP_PRINT_MEDIUM && (value < RP_MEDIUM_PRINTER || value > RP_MEDIUM_PDF))
        return RP_ERR_BAD_ARGUMENT;
    if (option == RP_PRINT_COPIES && (value < 1 || value > 999))
        return RP_ERR_BAD_ARGUMENT;
    m_printOptions[option] = value;
    return RP_OK;
}

int ReportJob::PrintSetOptionString(int option, const std::string& value)
{
    if (m_state == State::Idle)
        return RP_ERR_NOT_PRINTING;
    // The medium key sets the numeric medium as well, which is the value the output goes by. An
    // unknown key changes nothing.
    if (option == RP_PRINT_MEDIUM_KEY) {
        int medium = MediumOfKey(value);
        if (!medium)
            return RP_ERR_BAD_ARGUMENT;
        m_printOptions[RP_PRINT_MEDIUM] = medium;
    }
    m_printStrings[option] = value;
    return RP_OK;
}

// Describes the chosen output in two texts. For a PDF to "C:\out\list.pdf", device gets "PDF-Datei
// list.pdf" and port the full path; for the printer, port is the printer's port, and for the
// preview it is empty.
int ReportJob::PrinterInfo(char* device, int deviceSize, char* port, int portSize) const
{
    if (m_state == State::Idle)
        return RP_ERR_NOT_PRINTING;
    auto medium = m_printOptions.find(RP_PRINT_MEDIUM);
    static const char* const kNames[] = {"Drucker", "Vorschau", "HTML-Datei", "RTF-Datei", "PDF-Datei"};
    int m = medium == m_printOptions.end() ? RP_MEDIUM_PREVIEW : medium->second;
    auto file = m_printStrings.find(RP_PRINT_OUTPUT_FILE);
    std::string path = file == m_printStrings.end() ? std::string() : file->second;
    std::string name = path.substr(path.find_last_of("\\/") == std::string::npos ? 0 : path.find_last_of("\\/") + 1);
    // The table starts with the printer, so this relies on the media being numbered from 1 in this
    // order.
    std::string text = kNames[m - 1];
    if (IsFileMedium(m) && !name.empty())
        text += " " + name;
    if (m == RP_MEDIUM_PRINTER && !m_printer.name.empty())
        text += " " + m_printer.name;
    CopyToBuffer(text, device, deviceSize);
    CopyToBuffer(IsFileMedium(m) ? path : m == RP_MEDIUM_PRINTER ? PrinterOutput::Port(m_printer.name) : std::string(), port,
                 portSize);
    return RP_OK;
}

// Shows progress and is also the place where the user's abort is noticed, so a caller has to call
// it regularly during a long run. After an abort it keeps answering RP_ERR_USER_ABORT.
int ReportJob::SetBoxText(const std::string& text, int percent)
{
    if (m_state == State::Idle)
        return RP_ERR_NOT_PRINTING;
    if (m_state == State::Aborted || m_state == State::Cancelled)
        return RP_ERR_USER_ABORT;
    if (!m_box) {
        int box = CtlAbortDlgStartA(m_owner, m_title.c_str(), text.c_str(), 2);
        // If the box cannot be opened, the run goes on without one and the next call tries again.
        m_box = box > 0 ? box : 0;
    }
    if (m_box) {
        // The box is redrawn only when it shows something new (a run of 10,000 rows changes
        // its percentage 100 times); a click on "Abbrechen" is looked for at every call.
        int shown = percent < 0 ? 0 : percent > 100 ? 100 : percent;
        if (shown != m_boxPercent || text != m_boxText) {
            CtlAbortDlgSetTextA(m_box, text.c_str(), shown);
            m_boxPercent = shown;
            m_boxText = text;
        }
        if (CtlAbortDlgCheckAbort(m_box)) {
            m_state = State::Aborted;
            return RP_ERR_USER_ABORT;
        }
    }
    return RP_OK;
}

// Marks the run as failed so that PrintEnd writes nothing, and hands the code back for use in a
// return statement.
int ReportJob::Fail(int code)
{
    m_state = State::Failed;
    return code;
}

// For a list this opens a page, and the rows follow through PrintFields. For a card it places the
// whole card, or the rest of one that did not fit. RP_PAGE_FULL asks the caller to call again for
// the remainder.
int ReportJob::Print()
{
    if (m_state == State::Idle)
        return RP_ERR_NOT_PRINTING;
    if (m_state == State::Aborted || m_state == State::Cancelled)
        return RP_ERR_USER_ABORT;
    if (m_state == State::Failed)
        return RP_ERR_NOT_PRINTING;
    // Asked at every call, since the medium can still be changed between calls. RP_OK counts as
    // false here.
    if (int refused = RefusedMedium())
        return Fail(refused);
    if (m_project.kind == ProjectKind::List) {
        m_paginator->StartPage();
        return RP_OK;
    }
    Paginator::CardStep step;
    // A pending card continues with the texts evaluated at its first call, so variables changed in
    // between do not affect it.
    if (m_paginator->HasPendingCard())
        step = m_paginator->ContinueCard();
    else {
        CardLines card;
        for (const CardLine& line : m_project.lines) {
            int page = (int)m_document->pages.size();
            card.emplace_back(line.label,
                              line.value.Evaluate([&](const std::string& name) {
                                  return PageText(name, page, BooleanLook::Words);
                              }));
        }
        // The card is stored whole, once, however many pages it takes; RTF output is built from
        // these cards and not from the pages.
        m_document->cards.push_back(card);
        step = m_paginator->PlaceCard(card);
    }
    return step == Paginator::CardStep::Done ? RP_OK : RP_PAGE_FULL;
}

// Adds one row to the open page. On RP_PAGE_FULL the row is not taken: the caller calls Print for
// a new page and then PrintFields again with the same values.
int ReportJob::PrintFields()
{
    if (m_state == State::Idle)
        return RP_ERR_NOT_PRINTING;
    if (m_state == State::Aborted || m_state == State::Cancelled)
        return RP_ERR_USER_ABORT;
    if (m_state == State::Failed)
        return RP_ERR_NOT_PRINTING;
    if (m_project.kind != ProjectKind::List)
        return Fail(RP_ERR_WRONG_PROJECT);
    if (int refused = RefusedMedium())
        return Fail(refused);
    std::vector<std::string> cells;
    int page = (int)m_document->pages.size();
    // A field wins over a variable of the same name, and here also over the page number. Yes/no
    // values appear as check marks in the table.
    for (const Column& column : m_project.columns)
        cells.push_back(column.value.Evaluate([&](const std::string& name) {
            return m_fields.Find(name) ? m_fields.Text(name, BooleanLook::CheckMark)
                                       : PageText(name, page, BooleanLook::CheckMark);
        }));
    if (!m_paginator->AddRow(cells))
        return RP_PAGE_FULL;
    // Stored only after the paginator took the row; otherwise the repeated call after a page
    // change would put it into the document twice.
    m_document->rows.push_back(std::move(cells));
    return RP_OK;
}

// Ends the table. A list without a single row or page still gets one page, so its output is not
// empty.
int ReportJob::PrintFieldsEnd()
{
    if (m_state == State::Idle)
        return RP_ERR_NOT_PRINTING;
    if (m_state == State::Aborted || m_state == State::Cancelled)
        return RP_ERR_USER_ABORT;
    if (m_state == State::Failed)
        return RP_ERR_NOT_PRINTING;
    // The footer's place is kept free on every page, so the table ends on the page it is on.
    if (!m_paginator->HasOpenPage() && m_document->pages.empty())
        m_paginator->StartPage();
    return RP_OK;
}

// Tells whether output to the chosen medium is possible. A printer run without a named printer
// needs a default printer.
int ReportJob::RefusedMedium()
{
    int medium = m_printOptions[RP_PRINT_MEDIUM];
    if (medium == RP_MEDIUM_PRINTER && m_printer.name.empty() && !PrinterOutput::DefaultPrinter(m_printer.name))
        return RP_ERR_NO_PRINTER;
    return IsOutputMedium(medium) ? RP_OK : RP_ERR_BAD_ARGUMENT;
}

int ReportJob::WriteOutput()
{
    // Must come before the output is made, so that the pages are complete for whichever medium
    // follows.
    m_paginator->Finish();
    int medium = m_printOptions[RP_PRINT_MEDIUM];
    if (medium == RP_MEDIUM_PREVIEW) {
        // Kept for the preview window until the caller deletes the preview.
        m_preview = std::move(m_document);
        return RP_OK;
    }
    if (medium == RP_MEDIUM_PRINTER) {
        // The printer makes the copies of the options dialog (lists; the caller repeats cards).
        int copies = m_printOptions[RP_PRINT_COPIES];
        int result = PrinterOutput::Print(*m_document, m_printer, m_title, copies < 1 ? 1 : copies);
        if (result == RP_ERR_NO_PRINTER)
            m_lastError = "Der Drucker " + m_printer.name + " ist nicht mehr eingerichtet.";
        else if (result != RP_OK)
            m_lastError = "Der Drucker " + m_printer.name + " hat den Druck nicht angenommen.";
        return result;
    }
    std::string path = m_printStrings[RP_PRINT_OUTPUT_FILE];
    if (path.empty()) {
        std::string extension = ExtensionOf(m_projectPath);
        // Swaps the project's extension for the medium's: "list.ltd" has 8 characters, less 3 and
        // the dot leaves "list".
        path = m_projectPath.substr(0, m_projectPath.size() - (extension.empty() ? 0 : extension.size() + 1)) +
               OptionsDialog::Extension(medium);
    }
    std::string data = medium == RP_MEDIUM_HTML ? WriteHtml(*m_document)
                       : medium == RP_MEDIUM_RTF ? WriteRtf(*m_document)
                                                 : WritePdf(*m_document);
    if (!ReplaceFileWith(path, data)) {
        m_lastError = "Die Ausgabedatei " + path + " kann nicht geschrieben werden.";
        return RP_ERR_OUTPUT;
    }
    return RP_OK;
}

// May be called without a box. The percentage -1 matches none of the values SetBoxText can show,
// so the next box is drawn at its first call.
void ReportJob::EndBox()
{
    if (m_box)
        CtlAbortDlgEnd(m_box);
    m_box = 0;
    m_boxPercent = -1;
    m_boxText.clear();
}

// Closes the run from any state but Idle. A cancelled, aborted or failed run answers RP_OK here,
// as its error was already given by the earlier call; a failed output returns its code, and the
// run is closed all the same.
int ReportJob::PrintEnd()
{
    if (m_state == State::Idle)
        return RP_ERR_NOT_PRINTING;
    // The old preview goes first, since WriteOutput may put the new document in its place.
    m_preview.reset();
    int result = m_state == State::Started ? WriteOutput() : RP_OK;
    EndBox();
    // The paginator works on the document, so it is released before it.
    m_paginator.reset();
    m_document.reset();
    m_state = State::Idle;
    return result;
}

// Works after PrintEnd, when the run's medium was the preview. The window gets the job's printer
// settings as well.
int ReportJob::ShowPreview(HWND owner)
{
    if (!m_preview)
        return RP_ERR_NOT_PRINTING;
    return PreviewWindow::Show(m_module, owner, *m_preview, m_preview->title, m_printer);
}

} // namespace rp
