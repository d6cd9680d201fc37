// The preview's "Drucken" dialog: printer (with its set-up), copies and the pages to print.
#pragma once

#include <windows.h>

#include <string>

#include "PrinterChoice.h"

namespace rp {

class PreviewPrintDialog {
public:
    struct Choice {
        PrinterSettings printer;
        int copies = 1;          // 1..999
        int first = 0, last = 0; // pages, from 0
    };

    // Shows the dialog for a document of pages pages (at least one); true with the choice for OK.
    // OK is refused with a message for a printer that is not installed, copies outside 1..999 and
    // a page range that is not within the document or runs backwards.
    static bool Show(HINSTANCE module, HWND owner, int pages, Choice& choice);

private:
    PreviewPrintDialog(int pages, Choice& choice) : m_pages(pages), m_choice(choice) {}
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Init(HWND window);
    void RangeChosen(bool range);
    bool Accept();
    bool Refuse(int control, const std::string& text);

    int m_pages;
    Choice& m_choice;
    HWND m_window = nullptr;
    PrinterChoice m_printer;
    bool m_ready = false; // filled: a page typed from now on chooses the range
};

} // namespace rp
