// The preview: the pages of a finished run in a window of their own, with paging (buttons, PgUp,
// PgDn, Home, End, the wheel), zoom ("Ganze Seite", "Seitenbreite", 50 to 200 %), scrolling (arrow
// keys, scroll bars) and printing (printer, copies, pages). Escape closes it. Modal for its owner.
//
// Unattended (VLCT11_UNATTENDED set, as in tests): the window opens, paints its first page and
// closes again at once; with VLRP11_PREVIEW_PICTURE naming a file it first writes a picture of
// itself there (24-bit BMP).
#pragma once

#include <windows.h>

#include <string>

#include "Document.h"
#include "PrinterOutput.h"

namespace rp {

class PreviewWindow {
public:
    // Shows the document until the user closes the window; 0, or RP_ERR_OUTPUT when the window
    // cannot be made. printer: the job's printer, offered by "Drucken" and kept as chosen there.
    static int Show(HINSTANCE module, HWND owner, const Document& document, const std::string& title,
                    PrinterSettings& printer);

private:
    enum Zoom { WholePage, PageWidth, Percent };

    PreviewWindow(HINSTANCE module, const Document& document, const std::string& title, PrinterSettings& printer)
        : m_module(module), m_document(document), m_title(title), m_printer(printer)
    {
    }
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    void Layout();
    void Paint(HDC dc, const RECT& area);
    void GoTo(int page);
    void SetZoom(Zoom zoom, int percent = 100);
    void ZoomChosen();
    void Scroll(int position);
    void ScrollAcross(int position);
    void UpdateControls();
    void PrintPages();
    RECT PageArea() const;
    double Scale() const;
    void Picture(const std::string& path);
    // Ends the preview: the owner is enabled first, so that it is the window activated when the
    // preview goes (as a modal dialog's end does), not whatever window comes next.
    void Close();

    HINSTANCE m_module;
    const Document& m_document;
    std::string m_title;
    PrinterSettings& m_printer;
    HWND m_window = nullptr;
    HWND m_owner = nullptr;
    HWND m_zoomList = nullptr;
    HWND m_pageText = nullptr;
    HFONT m_font = nullptr;
    int m_page = 0;
    Zoom m_zoom = WholePage;
    int m_percent = 100;
    int m_scroll = 0;       // pixels scrolled down (page width and percent)
    int m_scrollAcross = 0; // pixels scrolled right (percent, a page wider than the window)
    bool m_closed = false;
};

} // namespace rp
