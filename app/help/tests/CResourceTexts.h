// The texts a user sees of a module's resources, read from the module file as it ships: the
// dialog templates (caption, help id, every control's class, id and text), the items of the menus
// and the strings of the string tables, all as UTF-8. And the rule by which a label written in a
// help page is found among them (Normalise).
#pragma once

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

class CResourceTexts {
public:
    struct Control {
        DWORD nId;
        std::string cls; // the class name, or "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"
        std::string text;
    };
    struct Dialog {
        WORD nId;
        DWORD nHelpId; // the help id of an extended template, else 0
        DWORD dwStyle;
        std::string caption;
        std::vector<Control> controls;
    };

    // Reads the module's dialogs, menus and strings; false (with the fault) when one cannot be
    // read (a template that ends early, a menu that does not load).
    bool Read(const std::string& path, std::string* pFault);

    // Reads one dialog template of at most cb bytes; false when it ends early.
    static bool ParseDialog(const BYTE* p, DWORD cb, Dialog& dialog);

    // The text as the label check compares it: a picture button's "{&X}:" or ":" before its tip,
    // the shortcut after a tab and the mnemonic marks go; then blanks, a trailing "." or "..." and
    // the "<" ">" around a text are trimmed. A colon stays: "Betreff:" is a field's label,
    // "Betreff" a column's.
    static std::string Normalise(const std::string& text);

    // The texts of the menus and string tables (bCommon) and of the dialogs takes() accepts, each
    // also split at line breaks (a command's prompt and its tip) and before a ";" (a list entry
    // and its value), normalised.
    std::set<std::string> NormalisedTexts(bool bCommon, const std::function<bool(const Dialog&)>& takes) const;

    std::vector<Dialog> m_dialogs;
    std::vector<std::string> m_menuItems;
    std::vector<std::string> m_strings;
};
