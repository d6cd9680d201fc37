/*
 * Shows a document's pages in a window that is modal for its owner, and prints from there. Show
 * creates the window around a PreviewWindow on its own stack and pumps messages until WM_DESTROY
 * sets m_closed; Proc finds the object and Handle turns messages into paging, zooming, scrolling
 * or printing. These change m_page, m_zoom and the two scroll offsets, then call UpdateControls,
 * which brings the offsets into range, before they invalidate the window. Paint draws from that
 * state, with Scale and PageArea giving the same geometry to both.
 */
#include "PreviewWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PageRenderer.h"
#include "PreviewPrintDialog.h"
#include "PrinterOutput.h"
#include "VLRP11.h"
#include "resource.h"
#include "vlCT11.h"

namespace rp {
namespace {

const char kClassName[] = "VLRP11Preview";
const int kBarHeight = 34;   // the button row, pixels
const int kGap = 16;         // grey around the page, pixels

// Child window ids, which come back in the low word of WM_COMMAND.
enum {
    IDC_PRINT = 100,
    IDC_FIRST,
    IDC_PREVIOUS,
    IDC_NEXT,
    IDC_LAST,
    IDC_ZOOM,
    IDC_CLOSE,
    IDC_PAGE_TEXT,
};

struct Button {
    int id;
    const char* text;
    int width;
};
// Create places these from left to right in this order. The zoom entry has no text because it
// becomes a combo box.
const Button kButtons[] = {
    {IDC_PRINT, "&Drucken...", 78}, {IDC_FIRST, "|<", 30},  {IDC_PREVIOUS, "<", 30},
    {IDC_NEXT, ">", 30},            {IDC_LAST, ">|", 30},   {IDC_ZOOM, nullptr, 120},
    {IDC_CLOSE, "&Schlie\xDF" "en", 78},
};

// The zoom list: whole page, page width, then percentages of the paper's real size.
const char* const kZoomNames[] = {"Ganze Seite", "Seitenbreite", "50 %", "75 %", "100 %", "150 %", "200 %"};
// Runs parallel to kZoomNames: both need the same length and order. The two zeros are
// placeholders, since ZoomChosen handles the fitted sizes by index.
const int kZoomPercents[] = {0, 0, 50, 75, 100, 150, 200};

// True for a value of one to seven characters other than "0". For a longer one
// GetEnvironmentVariableA returns the size it needs, at least 8 here, and the answer is false.
bool Unattended()
{
    char value[8] = "";
    DWORD n = GetEnvironmentVariableA("VLCT11_UNATTENDED", value, sizeof value);
    return n > 0 && n < sizeof value && std::strcmp(value, "0") != 0;
}

} // namespace

int PreviewWindow::Show(HINSTANCE module, HWND owner, const Document& document, const std::string& title,
                        PrinterSettings& printer)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // The class stays registered after the first preview, and registering the same name again
    // would fail.
    if (!GetClassInfoExA(module, kClassName, &windowClass)) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = module;
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = nullptr; // painted whole, without flicker
        windowClass.lpszClassName = kClassName;
        windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
        if (!RegisterClassExA(&windowClass))
            return RP_ERR_OUTPUT;
    }
    // The window holds a pointer to this local object, so Show must not return while the window
    // can still deliver messages to it.
    PreviewWindow preview(module, document, title, printer);
    // A stale owner handle counts as no owner, as creation would fail with it.
    owner = owner && IsWindow(owner) ? owner : nullptr;
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // On a work area of 1920 by 1040 the window gets 1440 by 936 and is centred at 240, 52.
    int width = (work.right - work.left) * 3 / 4, height = (work.bottom - work.top) * 9 / 10;
    std::string caption = (title.empty() ? std::string("Druckvorschau") : title) + " - Vorschau";
    preview.m_window = CreateWindowExA(0, kClassName, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                       work.left + (work.right - work.left - width) / 2,
                                       work.top + (work.bottom - work.top - height) / 2, width, height, owner, nullptr,
                                       module, &preview);
    if (!preview.m_window)
        return RP_ERR_OUTPUT;
    preview.m_owner = owner;
    SetWindowContextHelpId(preview.m_window, IDH_PREVIEW); // F1 asks the owner for this help
    // Disabling the owner is what makes the preview modal; Close and the end of this method enable
    // it again.
    if (owner)
        EnableWindow(owner, FALSE);
    ShowWindow(preview.m_window, SW_SHOWNORMAL);
    UpdateWindow(preview.m_window);
    // Close destroys the window synchronously, so m_closed is already set and the loop below is
    // never entered.
    if (Unattended()) {
        char path[MAX_PATH] = "";
        DWORD n = GetEnvironmentVariableA("VLRP11_PREVIEW_PICTURE", path, sizeof path);
        if (n > 0 && n < sizeof path)
            preview.Picture(path);
        preview.Close();
    }
    MSG message;
    // m_closed is tested before GetMessageA, which would otherwise wait for a further message
    // after the window has gone.
    while (!preview.m_closed && GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN && (message.hwnd == preview.m_window || IsChild(preview.m_window, message.hwnd)))
            message.hwnd = preview.m_window; // keys page and close wherever the focus is
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Enabling again does no harm after Close, and it also covers a loop that ended in another
    // way.
    if (owner) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    return RP_OK;
}

LRESULT CALLBACK PreviewWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_CREATE arrives before CreateWindowExA returns, so m_window has to be set here for Create
    // to use it. The message then goes on through Handle to DefWindowProcA, whose result lets the
    // creation continue.
    if (message == WM_NCCREATE) {
        auto* self = (PreviewWindow*)((CREATESTRUCTA*)lParam)->lpCreateParams;
        self->m_window = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)self);
    }
    auto* self = (PreviewWindow*)GetWindowLongPtrA(window, GWLP_USERDATA);
    // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE, and others after
    // WM_DESTROY has cleared the pointer.
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

void PreviewWindow::Close()
{
    if (m_owner && IsWindow(m_owner))
        EnableWindow(m_owner, TRUE);
    // WM_DESTROY is handled before this returns, so m_closed is true afterwards and m_window is no
    // longer a window.
    DestroyWindow(m_window);
}

// Builds the button row once, from WM_CREATE, in the system's message font. m_font must live as
// long as the controls that use it, so WM_DESTROY deletes it.
void PreviewWindow::Create()
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    m_font = CreateFontIndirectA(&metrics.lfMessageFont);
    int x = 6;
    for (const Button& button : kButtons) {
        HWND control;
        if (button.id == IDC_ZOOM) {
            // The height of 200 includes the dropped-down list; the closed box takes its height
            // from the font.
            control = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, x,
                                      6, button.width, 200, m_window, (HMENU)(INT_PTR)button.id, m_module, nullptr);
            for (const char* name : kZoomNames)
                SendMessageA(control, CB_ADDSTRING, 0, (LPARAM)name);
            // Selecting by message sends no CBN_SELCHANGE. Entry 0 therefore has to agree with
            // m_zoom's initial WholePage.
            SendMessageA(control, CB_SETCURSEL, 0, 0);
            m_zoomList = control;
        } else
            control = CreateWindowExA(0, "BUTTON", button.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, 5,
                                      button.width, 24, m_window, (HMENU)(INT_PTR)button.id, m_module, nullptr);
        SendMessageA(control, WM_SETFONT, (WPARAM)m_font, FALSE);
        // Wider gaps set off the groups: "Drucken" starts at 6, the first paging button at 6 + 78
        // + 12 = 96 and the next at 96 + 30 + 3 = 129.
        x += button.width + (button.id == IDC_PRINT || button.id == IDC_LAST || button.id == IDC_ZOOM ? 12 : 3);
    }
    m_pageText = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, x + 6, 5, 160, 24,
                                 m_window, (HMENU)IDC_PAGE_TEXT, m_module, nullptr);
    SendMessageA(m_pageText, WM_SETFONT, (WPARAM)m_font, FALSE);
    UpdateControls();
}

// Client coordinates below the button row. In a very low window bottom can lie above top, which
// Scale, UpdateControls and Paint each guard against.
RECT PreviewWindow::PageArea() const
{
    RECT client;
    GetClientRect(m_window, &client);
    client.top += kBarHeight;
    return client;
}

// Pixels per page unit, where a unit is 1/72 inch. For a page of 600 by 800 units in an area of
// 932 by 832, the gaps leave 900 by 800: page width gives 1.5, whole page the smaller 1.0.
double PreviewWindow::Scale() const
{
    RECT area = PageArea();
    // At least one pixel, so that a tiny window gives a small positive scale and not a negative
    // one.
    double width = std::max(1L, area.right - area.left - 2 * kGap);
    double height = std::max(1L, area.bottom - area.top - 2 * kGap);
    double byWidth = width / m_document.pageWidth;
    if (m_zoom == Percent) {
        HDC screen = GetDC(nullptr);
        double dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        // At 96 dpi, 150 % gives 96 / 72 * 1.5 = 2 pixels per unit.
        return dpi / 72.0 * m_percent / 100.0;
    }
    return m_zoom == PageWidth ? byWidth : std::min(byWidth, height / m_document.pageHeight);
}

// Brings page text, buttons and scroll bars into line with the state. It also clamps m_scroll and
// m_scrollAcross, so it must run after each change of page, zoom, offset or window size and before
// the next paint.
void PreviewWindow::UpdateControls()
{
    int pages = (int)m_document.pages.size();
    char text[64];
    // An empty document reads "Seite 0 von 0", and the four paging buttons are disabled.
    std::snprintf(text, sizeof text, "Seite %d von %d", pages ? m_page + 1 : 0, pages);
    SetWindowTextA(m_pageText, text);
    EnableWindow(GetDlgItem(m_window, IDC_FIRST), m_page > 0);
    EnableWindow(GetDlgItem(m_window, IDC_PREVIOUS), m_page > 0);
    EnableWindow(GetDlgItem(m_window, IDC_NEXT), m_page + 1 < pages);
    EnableWindow(GetDlgItem(m_window, IDC_LAST), m_page + 1 < pages);
    // The scroll bars span the page where it is larger than the window; a whole page needs none.
    RECT area = PageArea();
    double scale = Scale();
    int totalHeight = (int)std::lround(m_document.pageHeight * scale) + 2 * kGap;
    int totalWidth = (int)std::lround(m_document.pageWidth * scale) + 2 * kGap;
    SCROLLINFO info{sizeof info, SIF_ALL}; // hidden while the range fits the window
    info.nMin = 0;
    // nMax is inclusive: a height of 1200 pixels gives 0 to 1199. With 800 visible, the furthest
    // position is 1200 - 800 = 400, the limit used for m_scroll below.
    info.nMax = m_zoom == WholePage ? 0 : totalHeight - 1;
    info.nPage = (UINT)std::max(1L, area.bottom - area.top);
    // The outer max matters when the page fits: 600 - 800 is negative, and the offset must become
    // 0.
    m_scroll = std::max(0, std::min(m_scroll, m_zoom == WholePage ? 0 : totalHeight - (int)info.nPage));
    info.nPos = m_scroll;
    // Showing or hiding a bar changes the client area, so WM_SIZE can enter this method again from
    // here.
    SetScrollInfo(m_window, SB_VERT, &info, TRUE);
    SCROLLINFO across{sizeof across, SIF_ALL};
    across.nMin = 0;
    // The fitted sizes never scroll sideways; an empty range hides the bar.
    across.nMax = m_zoom == Percent ? totalWidth - 1 : 0;
    across.nPage = (UINT)std::max(1L, area.right - area.left);
    m_scrollAcross = std::max(0, std::min(m_scrollAcross, m_zoom == Percent ? totalWidth - (int)across.nPage : 0));
    across.nPos = m_scrollAcross;
    SetScrollInfo(m_window, SB_HORZ, &across, TRUE);
}

// Accepts any number and clamps it, so callers pass m_page - 1 or m_page + 1 unchecked. An empty
// document gives 0, which is already the current page.
void PreviewWindow::GoTo(int page)
{
    int pages = (int)m_document.pages.size();
    page = std::max(0, std::min(page, pages - 1));
    if (page == m_page)
        return;
    m_page = page;
    // A new page starts at its top; the sideways offset is kept.
    m_scroll = 0;
    UpdateControls();
    InvalidateRect(m_window, nullptr, FALSE);
}

void PreviewWindow::ZoomChosen()
{
    // Without a selection the index is CB_ERR (-1), which matches no branch and leaves the zoom
    // alone.
    int index = (int)SendMessageA(m_zoomList, CB_GETCURSEL, 0, 0);
    if (index == 0)
        SetZoom(WholePage);
    else if (index == 1)
        SetZoom(PageWidth);
    else if (index > 1 && index < (int)(sizeof kZoomPercents / sizeof kZoomPercents[0]))
        SetZoom(Percent, kZoomPercents[index]);
}

// The position may lie outside the range; UpdateControls clamps it before anything is drawn.
void PreviewWindow::ScrollAcross(int position)
{
    m_scrollAcross = position;
    UpdateControls();
    InvalidateRect(m_window, nullptr, FALSE);
}

// percent counts in Percent mode alone. Both offsets go back to 0 because they are pixels at the
// old scale.
void PreviewWindow::SetZoom(Zoom zoom, int percent)
{
    m_zoom = zoom;
    m_percent = percent;
    m_scroll = 0;
    m_scrollAcross = 0;
    UpdateControls();
    InvalidateRect(m_window, nullptr, FALSE);
}

// In WholePage mode the clamp always yields 0, so the arrow keys have no effect there.
void PreviewWindow::Scroll(int position)
{
    m_scroll = position;
    UpdateControls();
    InvalidateRect(m_window, nullptr, FALSE);
}

void PreviewWindow::Paint(HDC dc, const RECT& area)
{
    // Drawn into a bitmap first and copied: no flicker while paging or scrolling.
    int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return;
    HDC memory = CreateCompatibleDC(dc);
    // Made from dc, not from memory: a new memory DC holds a monochrome bitmap, and a compatible
    // one would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    RECT local{0, 0, width, height};
    FillRect(memory, &local, GetSysColorBrush(COLOR_APPWORKSPACE));
    if (!m_document.pages.empty()) {
        double scale = Scale();
        int pageWidth = (int)std::lround(m_document.pageWidth * scale);
        int pageHeight = (int)std::lround(m_document.pageHeight * scale);
        // A page of 600 pixels in a width of 1000 is centred at 200. One of 1200 would start at
        // -100, so it starts at the gap and m_scrollAcross moves it left.
        int left = std::max(kGap, (width - pageWidth) / 2) - m_scrollAcross;
        // Centred vertically for a whole page alone; in the other modes the page begins at the
        // gap, as the range in UpdateControls assumes.
        int top = (m_zoom == WholePage ? std::max(kGap, (height - pageHeight) / 2) : kGap) - m_scroll;
        // Drawn before the paper, which covers it except for four pixels at the right and bottom.
        RECT shadow{left + 4, top + 4, left + pageWidth + 4, top + pageHeight + 4};
        FillRect(memory, &shadow, GetSysColorBrush(COLOR_3DDKSHADOW));
        RECT paper{left, top, left + pageWidth, top + pageHeight};
        FillRect(memory, &paper, (HBRUSH)GetStockObject(WHITE_BRUSH));
        PageRenderer::Render(memory, m_document, m_document.pages[m_page], scale, left, top);
    }
    BitBlt(dc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// Asks for printer, copies and pages, prints, and reports a failure in a message box. An empty
// document is ignored.
void PreviewWindow::PrintPages()
{
    const char* caption = m_title.empty() ? "Druckvorschau" : m_title.c_str();
    if (m_document.pages.empty())
        return;
    if (PrinterOutput::Printers().empty()) {
        CtlMessageBoxA(m_window,
                       "Auf Ihrem System ist kein Drucker eingerichtet! Bitte installieren Sie zun\xE4" "chst \xFC" "ber die "
                       "Windows-Systemsteuerung einen Drucker und versuchen Sie es erneut.",
                       caption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The dialog works on a copy, so Cancel leaves m_printer untouched.
    PreviewPrintDialog::Choice choice;
    choice.printer = m_printer;
    if (!PreviewPrintDialog::Show(m_module, m_window, (int)m_document.pages.size(), choice))
        return;
    // m_printer refers to the settings passed to Show, so the choice outlives the preview, even
    // when printing then fails.
    m_printer = choice.printer;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int result = PrinterOutput::Print(m_document, m_printer, m_title, choice.copies, choice.first, choice.last);
    SetCursor(old);
    if (result != RP_OK)
        CtlMessageBoxA(m_window,
                       (result == RP_ERR_NO_PRINTER ? "Der Drucker " + m_printer.name + " ist nicht mehr eingerichtet."
                                                    : "Der Drucker " + m_printer.name + " hat den Druck nicht angenommen.")
                           .c_str(),
                       caption, MB_OK | MB_ICONEXCLAMATION);
}

LRESULT PreviewWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        Create();
        return 0;
    case WM_SIZE:
        UpdateControls();
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    // Claims the background is erased: WM_PAINT fills the row and the page area itself, and
    // erasing first would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_window, &ps);
        RECT client;
        GetClientRect(m_window, &client);
        RECT bar{0, 0, client.right, kBarHeight};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
        // The separator is the last pixel row of the bar, y = 33, just above PageArea.
        RECT line{0, kBarHeight - 1, client.right, kBarHeight};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
        RECT area = PageArea();
        Paint(dc, area);
        EndPaint(m_window, &ps);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        SetBkColor((HDC)wParam, GetSysColor(COLOR_BTNFACE));
        // A system brush, owned by Windows; it must not be deleted.
        return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PRINT: PrintPages(); break;
        case IDC_FIRST: GoTo(0); break;
        case IDC_PREVIOUS: GoTo(m_page - 1); break;
        case IDC_NEXT: GoTo(m_page + 1); break;
        case IDC_LAST: GoTo((int)m_document.pages.size() - 1); break;
        case IDC_ZOOM:
            if (HIWORD(wParam) != CBN_SELCHANGE)
                return 0; // the list keeps the focus while it is open
            ZoomChosen();
            break;
        case IDC_CLOSE: Close(); break;
        }
        // Close may have destroyed the window by now. Otherwise the focus leaves the button just
        // used, which paging may have disabled, and a disabled window gets no keys.
        if (IsWindow(m_window))
            SetFocus(m_window);
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_NEXT: GoTo(m_page + 1); break;
        case VK_PRIOR: GoTo(m_page - 1); break;
        case VK_HOME: GoTo(0); break;
        case VK_END: GoTo((int)m_document.pages.size() - 1); break;
        case VK_DOWN: Scroll(m_scroll + 40); break;
        case VK_UP: Scroll(m_scroll - 40); break;
        case VK_RIGHT: ScrollAcross(m_scrollAcross + 40); break;
        case VK_LEFT: ScrollAcross(m_scrollAcross - 40); break;
        case VK_ESCAPE: Close(); break;
        }
        return 0;
    case WM_MOUSEWHEEL:
        // One notch is 120, so it scrolls 120 * 60 / 120 = 60 pixels; turning towards the user is
        // negative and moves down. A whole page has nothing to scroll, so the wheel turns pages.
        if (m_zoom != WholePage)
            Scroll(m_scroll - GET_WHEEL_DELTA_WPARAM(wParam) * 60 / WHEEL_DELTA);
        else
            GoTo(m_page + (GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? 1 : -1));
        return 0;
    // Starts from the current offset, so that codes not listed, such as the end of a scroll,
    // change nothing.
    case WM_VSCROLL: {
        SCROLLINFO info{sizeof info, SIF_ALL};
        GetScrollInfo(m_window, SB_VERT, &info);
        int position = m_scroll;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: position -= 40; break;
        case SB_LINEDOWN: position += 40; break;
        case SB_PAGEUP: position -= (int)info.nPage; break;
        case SB_PAGEDOWN: position += (int)info.nPage; break;
        case SB_THUMBTRACK:
        // nTrackPos has 32 bits, while the position in wParam is cut to 16.
        case SB_THUMBPOSITION: position = info.nTrackPos; break;
        }
        Scroll(position);
        return 0;
    }
    case WM_HSCROLL: {
        SCROLLINFO info{sizeof info, SIF_ALL};
        GetScrollInfo(m_window, SB_HORZ, &info);
        // Works like the vertical bar: a page step is the visible width, and ScrollAcross limits
        // the result.
        int position = m_scrollAcross;
        switch (LOWORD(wParam)) {
        case SB_LINELEFT: position -= 40; break;
        case SB_LINERIGHT: position += 40; break;
        case SB_PAGELEFT: position -= (int)info.nPage; break;
        case SB_PAGERIGHT: position += (int)info.nPage; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: position = info.nTrackPos; break;
        }
        ScrollAcross(position);
        return 0;
    }
    case WM_CLOSE:
        Close();
        return 0;
    // Ends Show's loop through m_closed. Clearing the pointer sends what still arrives, such as
    // WM_NCDESTROY, to the default handling instead of to this object.
    case WM_DESTROY:
        if (m_font)
            DeleteObject(m_font);
        m_font = nullptr;
        m_closed = true;
        SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
        return 0;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

// Copies the window, frame included, from the screen into a BMP file, so the window must be
// visible and whatever covers it appears in the picture.
void PreviewWindow::Picture(const std::string& path)
{
    RECT rect;
    GetWindowRect(m_window, &rect);
    // Paints frame, controls and page at once; the copy below would otherwise catch areas still
    // waiting for WM_PAINT.
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height stores the rows from the bottom up, the usual order in a BMP file, so bits
    // can be written unchanged.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, old);
    // BMP rows are padded to four bytes: 101 pixels take 303 bytes and a stride of 304.
    DWORD stride = ((DWORD)width * 3 + 3) & ~3u, size = stride * (DWORD)height;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    // The pixels follow the two headers directly, at 14 + 40 = 54 bytes.
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + size;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // When the file cannot be created the picture is left out, and the preview still closes
    // normally.
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written;
        WriteFile(file, &header, sizeof header, &written, nullptr);
        WriteFile(file, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr);
        WriteFile(file, bits, size, &written, nullptr);
        CloseHandle(file);
    }
    // bits belongs to the bitmap and is gone after this, so the file is written first.
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

} // namespace rp
