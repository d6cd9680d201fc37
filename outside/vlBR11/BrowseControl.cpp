/*
 * Implements a multi-column list window that keeps its rows as text, splits them into cells to
 * draw and sort, and reports to its owner through a single callback. WndProc finds the object in
 * the window's extra bytes and hands each message to Handle, which offers it to the four protocol
 * groups before treating it as ordinary window input. Changes to rows, columns or attributes end
 * in Changed, which invalidates the window once until the next paint; OnPaint then sets the scroll
 * bars and draws everything through an off-screen bitmap. The callback may send messages back or
 * destroy the window, so m_callDepth delays freeing the object, m_destroyed stops work after a
 * callback, and m_sorting refuses row changes while rows are compared.
 */
#include "BrowseControl.h"
#include "BrowseControlPrivate.h"

#include <windowsx.h>

#include <string.h>

#include <algorithm>

#include "BuiltinIcons.h"
#include "CellText.h"
#include "LayoutValue.h"

namespace {

// Mixes two colours channel by channel, percent being the share of the first. With 0 over 255 at
// 30 percent a channel becomes (0 * 30 + 255 * 70) / 100 = 178.
COLORREF Blend(COLORREF over, COLORREF under, int percent)
{
    // Outside 0..100 the weights would push a channel beyond a byte, so an attribute value such as
    // 150 counts as 100.
    percent = std::max(0, std::min(100, percent));
    auto mix = [percent](int a, int b) { return (a * percent + b * (100 - percent)) / 100; };
    return RGB(mix(GetRValue(over), GetRValue(under)), mix(GetGValue(over), GetGValue(under)),
               mix(GetBValue(over), GetBValue(under)));
}

// Keeps the control alive while the owner's callback runs: a window destroyed inside the callback
// is freed when the outermost call returns.
struct CallGuard {
    // A reference to the control's own counter, so nested calls add up and only the outermost one
    // brings it back to 0.
    int& depth;
    explicit CallGuard(int& d) : depth(d) { ++depth; }
    ~CallGuard() { --depth; }
};

// Bits a pixel of the display's device contexts, asked once (-1 until then).
volatile LONG g_displayBits = -1;

// The bitmap the list paints into off screen, of the window's format: on a display of 32 bits a
// pixel a device-independent one, which under Wine costs the wineserver no request to make and
// select (a compatible device-dependent one costs six: its format is looked up among the display
// devices).
HBITMAP CreateBufferBitmap(HDC dc, int cx, int cy)
{
    // Only a real screen context takes the quick way; a memory or printer context may have another
    // format and gets a compatible bitmap. The caller owns the bitmap and deletes it.
    if (GetObjectType(dc) == OBJ_DC && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY) {
        if (g_displayBits < 0)
            InterlockedExchange(&g_displayBits, GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES));
        if (g_displayBits == 32) {
            BITMAPINFO bmi{};
            bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
            bmi.bmiHeader.biWidth = cx;
            // A negative height makes the bitmap top-down, its first row being the top line.
            bmi.bmiHeader.biHeight = -cy;
            bmi.bmiHeader.biPlanes = 1;
            bmi.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            if (HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0))
                return bitmap;
        }
    }
    // Reached for other pixel depths and also when the device-independent bitmap could not be
    // made.
    return CreateCompatibleBitmap(dc, cx, cy);
}

} // namespace

// ---- class and window procedure --------------------------------------------------------------------

bool CBrowseControl::Register(HINSTANCE instance)
{
    // No background brush is given, as WM_ERASEBKGND is answered without erasing. CS_DBLCLKS is
    // what makes Windows send WM_LBUTTONDBLCLK, and CS_GLOBALCLASS lets other modules of the
    // process create the control.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = WndProc;
    // Room for one pointer at offset 0, where WndProc keeps the object of the window.
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = VLBR_CLASSNAME;
    return RegisterClassExA(&wc) != 0;
}

// Windows refuses to unregister a class that still has windows, so the controls must be destroyed
// before this call. The built-in icons are shared by the controls and go last.
void CBrowseControl::Unregister(HINSTANCE instance)
{
    UnregisterClassA(VLBR_CLASSNAME, instance);
    ReleaseBuiltinIcons();
}

// Sets only the attributes whose default is not the member's initial value. Colours are read from
// the system once here; GetColors uses the stored CLR set only when BRA_COLORS is 0, which it is
// not by default.
CBrowseControl::CBrowseControl(HWND hwnd) : m_hwnd(hwnd)
{
    m_attr[BRA_BORDER] = 1;
    m_attr[BRA_COLORS] = 5;
    m_attr[BRA_CLR_HEADERBK] = (int)GetSysColor(COLOR_BTNFACE);
    m_attr[BRA_CLR_HEADERTX] = (int)GetSysColor(COLOR_BTNTEXT);
    m_attr[BRA_CLR_ROWBK] = (int)GetSysColor(COLOR_WINDOW);
    m_attr[BRA_CLR_ROWTX] = (int)GetSysColor(COLOR_WINDOWTEXT);
    m_attr[BRA_CLR_SELBK] = (int)GetSysColor(COLOR_HIGHLIGHT);
    m_attr[BRA_CLR_SELTX] = (int)GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_attr[BRA_CLR_ALTBK] = (int)GetSysColor(COLOR_WINDOW);
    m_attr[BRA_CLR_ALTTX] = (int)GetSysColor(COLOR_WINDOWTEXT);
    m_attr[BRA_CLR_CURBK] = (int)GetSysColor(COLOR_WINDOW);
    m_attr[BRA_CLR_CURTX] = (int)GetSysColor(COLOR_WINDOWTEXT);
    m_attr[BRA_COLUMNLINES] = 1;
    m_attr[BRA_SELTINT] = 100;
    m_attr[BRA_SELCOLOR] = (int)GetSysColor(COLOR_HIGHLIGHT);
    // A stock font needs no deletion. A font given later by WM_SETFONT stays the sender's, so the
    // destructor leaves m_font alone.
    m_font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

// Destroys only the icons the control copied for itself; shared ones still belong to the owner.
CBrowseControl::~CBrowseControl()
{
    for (auto& entry : m_icons)
        if (entry.second.copy)
            DestroyIcon(entry.second.icon);
}

// Creates the object at WM_NCCREATE and gives it up at WM_NCDESTROY, the last message a window
// gets. Messages before the first or after the second find a null pointer and go to the default
// processing.
LRESULT CALLBACK CBrowseControl::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    CBrowseControl* self = (CBrowseControl*)GetWindowLongPtrA(hwnd, 0);
    if (msg == WM_NCCREATE) {
        self = new CBrowseControl(hwnd);
        SetWindowLongPtrA(hwnd, 0, (LONG_PTR)self);
        // The client edge has to be in the style before the default WM_NCCREATE and the first size
        // calculation, so that the frame includes it from the start.
        if (self->m_attr[BRA_BORDER])
            SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    }
    if (!self)
        return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        // The slot is cleared first, so that a message arriving later cannot reach an object that
        // is gone or about to go.
        SetWindowLongPtrA(hwnd, 0, 0);
        if (self->m_callDepth > 0)
            self->m_destroyed = true; // freed by the call that is still running
        else
            delete self;
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    LRESULT result;
    {
        CallGuard guard(self->m_callDepth);
        result = self->Handle(msg, wp, lp);
    }
    // When the callback destroys the window, the nested WM_NCDESTROY runs at depth 1 and only sets
    // the flag; the outer call comes here at depth 0 and frees the object. After that only the
    // local result may be used.
    if (self->m_destroyed && self->m_callDepth == 0)
        delete self;
    return result;
}

// The one way to the owner. Without a callback or after destruction it answers 0, which callers
// take as "not consumed", "equal" or "no wish". Any member may have changed when it returns, so
// callers test m_destroyed before they go on.
LRESULT CBrowseControl::Fire(int event, LPARAM param)
{
    if (!m_callback || m_destroyed)
        return 0;
    return m_callback(m_hwnd, event, param);
}

// Reports a change made by the user: the selection first, then the current row. The callback of
// the first event may move the current row or destroy the window, so both are looked at again
// before the second.
void CBrowseControl::FireSelection(int oldCurrent, bool selectionChanged)
{
    if (selectionChanged)
        Fire(BRE_SELCHANGE, m_current);
    if (!m_destroyed && m_current != oldCurrent)
        Fire(BRE_CURCHANGE, m_current);
}

// ---- messages ------------------------------------------------------------------------------------

LRESULT CBrowseControl::Handle(UINT msg, WPARAM wp, LPARAM lp)
{
    // The protocol groups go first because they also claim a standard message, WM_SETREDRAW, which
    // must not reach the default processing from here.
    bool handled = true;
    LRESULT result = HandleProtocol(msg, wp, lp, &handled);
    if (handled)
        return result;

    switch (msg) {
    case WM_CREATE:
        UpdateMetrics();
        return 0;
    case WM_SETFONT:
        m_font = wp ? (HFONT)wp : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
        UpdateMetrics();
        if (LOWORD(lp))
            InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return (LRESULT)m_font;
    case WM_SIZE:
        // Percent columns depend on the client width, so they are worked out anew before the
        // repaint.
        ApplyPercentWidths();
        Changed();
        return 0;
    case WM_ERASEBKGND:
        // Nothing is erased, because OnPaint covers the whole client area from its buffer; erasing
        // first would flicker.
        return 1;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_NCPAINT:
        // The default processing draws the frame after this, so UpdateScrollBars may let bars draw
        // themselves again.
        m_frameDue = false;
        break;
    case WM_SETFOCUS:
        m_focus = true;
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        m_focus = false;
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        // lp carries the message being asked about and is null when the dialog asks only in
        // general.
        const MSG* m = (const MSG*)lp;
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && m_callback)
            code |= DLGC_WANTMESSAGE; // the owner sees Return first (BRE_KEY)
        return code;
    }
    case WM_VSCROLL:
        OnVScroll(wp);
        return 0;
    case WM_HSCROLL:
        OnHScroll(wp);
        return 0;
    case WM_MOUSEWHEEL: {
        // A full notch away from the user is +120 and moves the list up three rows; -240 gives -2
        // notches and moves it down six. ScrollTo keeps the result in range.
        int notches = (short)HIWORD(wp) / WHEEL_DELTA;
        ScrollTo(m_top - 3 * notches, m_xScroll);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnLButtonDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), (UINT)wp, msg == WM_LBUTTONDBLCLK);
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the mouse capture to another window ends a column drag without applying it, and
        // the repaint removes its marks.
        if ((HWND)lp != m_hwnd) {
            m_drag = Drag::None;
            InvalidateRect(m_hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(m_hwnd, &pt);
            // While a column is being sized the pointer may leave the divider or the header, yet
            // the sizing cursor has to stay.
            if (m_drag == Drag::Size || HitDivider(pt.x, pt.y) >= 0) {
                SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_SIZEWE));
                return TRUE;
            }
        }
        break;
    case WM_KEYDOWN:
        // The owner sees a key first and any answer but 0 consumes it. It may also have destroyed
        // the window, in which case OnKeyDown must not run.
        if (Fire(BRE_KEY, BRKEY_MAKE(WM_KEYDOWN, wp)) == 0 && !m_destroyed)
            OnKeyDown((UINT)wp);
        return 0;
    case WM_KEYUP:
        // the context-menu key's WM_CONTEXTMENU comes from the default processing of its key-up
        if (Fire(BRE_KEY, BRKEY_MAKE(WM_KEYUP, wp)) != 0 || m_destroyed)
            return 0;
        break;
    case WM_CONTEXTMENU:
        // -1 instead of a point means the menu was asked for by keyboard; one asked for by mouse
        // goes to the default processing.
        if (lp == -1) {
            Fire(BRE_CONTEXTMENU, 0);
            return 0;
        }
        break;
    case WM_COMMAND:
        // The editor is a child window, so its loss of focus arrives here as a notification. The
        // test of m_edit keeps a menu or accelerator command, whose lp is null, from matching when
        // no editor is open.
        if ((HWND)lp == m_edit && m_edit && HIWORD(wp) == EN_KILLFOCUS)
            EndEdit(true);
        return 0;
    }
    return DefWindowProcA(m_hwnd, msg, wp, lp);
}

void CBrowseControl::OnPaint()
{
    // Has to come before BeginPaint and GetClientRect: a bar that comes or goes changes the client
    // size and invalidates the window, and this paint then already covers it.
    UpdateScrollBars();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    // (a frame that was due is drawn now, in BeginPaint)
    m_frameDue = false;
    // From here Changed may invalidate again, so a change made during the drawing leads to another
    // paint.
    m_invalid = false;
    RECT client;
    GetClientRect(m_hwnd, &client);
    // A window without a client area needs no buffer, but BeginPaint and EndPaint still run so
    // that the pending paint is settled.
    if (client.right > 0 && client.bottom > 0) {
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateBufferBitmap(dc, client.right, client.bottom);
        HGDIOBJ old = SelectObject(mem, bmp);
        Paint(mem, client);
        BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
        // first.
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
    }
    EndPaint(m_hwnd, &ps);
}

void CBrowseControl::OnVScroll(WPARAM wp)
{
    SCROLLINFO si{sizeof si, SIF_ALL};
    GetScrollInfo(m_hwnd, SB_VERT, &si);
    // A page is at least one row, so that paging still moves in a window lower than a single row.
    int top = m_top, page = std::max(1, VisibleRows());
    switch (LOWORD(wp)) {
    case SB_LINEUP: top--; break;
    case SB_LINEDOWN: top++; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    // Lies past the last possible top row on purpose; ScrollTo cuts it back to the last full page.
    case SB_BOTTOM: top = (int)m_rows.size(); break;
    case SB_THUMBTRACK:
    // The position is read from SCROLLINFO because the one in wp has only 16 bits and would wrap
    // in a list of more than 65535 rows.
    case SB_THUMBPOSITION: top = si.nTrackPos; break;
    }
    ScrollTo(top, m_xScroll);
}

void CBrowseControl::OnHScroll(WPARAM wp)
{
    SCROLLINFO si{sizeof si, SIF_ALL};
    GetScrollInfo(m_hwnd, SB_HORZ, &si);
    int x = m_xScroll;
    RECT client;
    GetClientRect(m_hwnd, &client);
    switch (LOWORD(wp)) {
    case SB_LINELEFT: x -= 20; break;
    case SB_LINERIGHT: x += 20; break;
    // A page sideways is a full client width. Overshooting either end is fine here, as ScrollTo
    // limits the offset.
    case SB_PAGELEFT: x -= client.right; break;
    case SB_PAGERIGHT: x += client.right; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = TotalWidth(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = si.nTrackPos; break;
    }
    ScrollTo(m_top, x);
}

LRESULT CBrowseControl::HandleProtocol(UINT msg, WPARAM wp, LPARAM lp, bool* handled)
{
    // Asks the groups in turn and stops at the first that knows the message. A group clears its
    // flag only when its switch falls through, so the flag is set anew for each.
    for (auto group : {&CBrowseControl::SettingsMessage, &CBrowseControl::ColumnMessage, &CBrowseControl::RowMessage,
                       &CBrowseControl::ListBoxMessage}) {
        bool groupHandled = true;
        const LRESULT result = (this->*group)(msg, wp, lp, &groupHandled);
        if (groupHandled)
            return result;
    }
    *handled = false;
    return 0;
}

// Takes the messages about attributes, style, callback, layouts and redrawing. Setters of an
// attribute or the style answer the old value so that the owner can put it back.
LRESULT CBrowseControl::SettingsMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled)
{
    switch (msg) {
    case BRM_SETATTRIBUTE: {
        if (wp >= BRA_COUNT)
            return BRERR_ARGUMENT;
        int old = m_attr[wp];
        m_attr[wp] = (int)lp;
        // Only a change between zero and non-zero touches the frame. Windows keeps using the old
        // frame size until SWP_FRAMECHANGED makes it calculate the client area again.
        if (wp == BRA_BORDER && (old != 0) != (lp != 0)) {
            LONG ex = GetWindowLongA(m_hwnd, GWL_EXSTYLE);
            ex = lp ? (ex | WS_EX_CLIENTEDGE) : (ex & ~WS_EX_CLIENTEDGE);
            SetWindowLongA(m_hwnd, GWL_EXSTYLE, ex);
            SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        }
        Changed();
        return old;
    }
    case BRM_SAVELAYOUT:
        return SaveLayout(wp, (const void*)lp);
    case BRM_LOADLAYOUT:
        return LoadLayout(wp, (const void*)lp);
    case BRM_GETHITROW: {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(m_hwnd, &pt);
        // Either half is -1 when the mouse is over no row or no column.
        return BRHIT_MAKE(HitRow(pt.y), HitColumn(pt.x));
    }
    case BRM_SETCALLBACK:
        m_callback = (BRWEVENTPROC)lp;
        // The row height is asked of the owner, so a newly set callback needs the metrics worked
        // out again.
        UpdateMetrics();
        return 0;
    case BRM_SETSTYLE: {
        int old = m_style;
        m_style = (int)lp;
        // Leaving multiple selection keeps at most one row selected, the current one, which is the
        // rule the single-selection code relies on.
        if (!(m_style & BRS_MULTISELECT)) {
            for (auto& r : m_rows)
                r->selected = false;
            if (ValidRow(m_current))
                m_rows[m_current]->selected = true;
        }
        UpdateMetrics();
        Changed();
        return old;
    }
    case WM_SETREDRAW:
        m_redraw = wp != 0;
        if (m_redraw) {
            // A flag left from before redrawing was turned off would make Changed do nothing, so
            // it is cleared and the catch-up repaint is certain.
            m_invalid = false;
            Changed();
        }
        return 0;
    }
    *handled = false;
    return 0;
}

// Reads and writes columns by their own index, not by their place on screen, which m_order keeps
// separately. The record messages accept only a record whose cb matches, so a caller built with
// another layout is refused before any field is used.
LRESULT CBrowseControl::ColumnMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled)
{
    switch (msg) {
    case BRM_GETCOLUMN: {
        BRCOLUMN* d = (BRCOLUMN*)lp;
        if (!d || d->cb != (int32_t)sizeof(BRCOLUMN))
            return BRERR_RECORD;
        if (!ValidColumn((int)wp))
            return BRERR_COLUMN;
        const Column& c = m_columns[wp];
        memset(d, 0, sizeof *d);
        d->cb = sizeof *d;
        d->index = (int32_t)wp;
        lstrcpynA(d->title, c.title.c_str(), sizeof d->title);
        d->autoToggle = c.autoToggle;
        d->flags = c.flags;
        // The width as drawn, which for a stretching column can be more than its stored width.
        d->width = EffectiveWidths()[wp];
        d->editLimit = c.editLimit;
        // m_order lists column indexes from left to right, so the place where the index is found
        // is the column's position. With the order 2, 0, 1 column 0 is at position 1.
        d->position = (int32_t)(std::find(m_order.begin(), m_order.end(), (int)wp) - m_order.begin());
        d->cellKind = c.cellKind;
        return 0;
    }
    case BRM_SETCOLUMN: {
        const BRCOLUMN* d = (const BRCOLUMN*)lp;
        if (!d || d->cb != (int32_t)sizeof(BRCOLUMN))
            return BRERR_RECORD;
        if (!ValidColumn((int)wp) || d->index != (int32_t)wp)
            return BRERR_COLUMN;
        Column& c = m_columns[wp];
        // One byte longer than the record's field and zeroed, so a title that fills the field
        // completely still ends.
        char title[sizeof d->title + 1] = {};
        memcpy(title, d->title, sizeof d->title);
        c.title = title;
        c.autoToggle = d->autoToggle;
        c.flags = d->flags;
        // A caller often reads the record, changes one field and writes it back. A column stored
        // as 100 and drawn as 180 then returns 180, which must not count as a new width; only a
        // different one replaces the stored width and ends a percent width.
        if (d->width != EffectiveWidths()[wp] && d->width >= 0) {
            c.width = d->width;
            c.percent = -1;
        }
        c.editLimit = std::max(0, d->editLimit);
        c.cellKind = d->cellKind;
        Changed();
        return 0;
    }
    case BRM_SETTITLES:
        if (!lp)
            return BRERR_RECORD;
        SetTitles((const char*)lp);
        return (LRESULT)m_columns.size();
    case BRM_SETCOLWIDTHS: {
        const int32_t* widths = (const int32_t*)lp;
        int count = (int)wp;
        if (!widths)
            return BRERR_RECORD;
        if (count <= 0)
            return BRERR_ARGUMENT;
        // The values are shares of the client width, held to 0..100 each. Those beyond the last
        // column are ignored, and columns beyond count keep what they had.
        for (int i = 0; i < count && i < (int)m_columns.size(); i++)
            m_columns[i].percent = std::max(0, std::min(100, (int)widths[i]));
        ApplyPercentWidths();
        Changed();
        return 0;
    }
    case BRM_GETICON: {
        return (LRESULT)Icon((int)wp);
    }
    case BRM_SETICON:
    case BRM_SHAREICON:
        return SetOwnerIcon((int)wp, (HICON)lp, msg == BRM_SETICON);
    case BRM_GETCOLCOUNT:
        return (LRESULT)m_columns.size();
    case BRM_HOLDBARS:
        m_holdBars = wp != 0;
        // UpdateScrollBars sets no bar while they are held, so the changes made meanwhile are
        // caught up when the hold ends.
        if (!m_holdBars && m_redraw)
            UpdateScrollBars();
        Changed();
        return 0;
    }
    *handled = false;
    return 0;
}

// Takes the row messages. While m_sorting is set the ones that change text, order or number of
// rows answer BRERR_BUSY, since the owner's comparison may send them in the middle of a sort that
// works with row indexes and cached cells.
LRESULT CBrowseControl::RowMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled)
{
    const int row = (int)wp;
    switch (msg) {
    case BRM_REFRESHROW:
    case BRM_REDRAWROW:
        if ((wp & 0xFFFF) == BRROW_ALL) {
            Changed();
            return 0;
        }
        if (!ValidRow((int)(wp & 0xFFFF)))
            return BRERR_ROW;
        Changed();
        return 0;
    case BRM_SETROWTEXT:
        if (!lp)
            return BRERR_RECORD;
        if (!ValidRow(row))
            return BRERR_ROW;
        if (m_sorting)
            return BRERR_BUSY;
        m_rows[row]->text = (const char*)lp;
        Changed();
        return 0;
    case BRM_RESETCONTENT:
        if (m_sorting)
            return BRERR_BUSY;
        ResetRows();
        return 0;
    case BRM_SETCURROW:
        // -1 is accepted and leaves no current row. Changes made by message fire no selection
        // event; those come only through FireSelection.
        if (row != -1 && !ValidRow(row))
            return BRERR_ROW;
        m_current = row;
        m_anchor = row;
        if (!(m_style & BRS_MULTISELECT)) {
            for (auto& r : m_rows)
                r->selected = false;
            if (row >= 0)
                m_rows[row]->selected = true;
        }
        EnsureVisible(row);
        Changed();
        return 0;
    case BRM_SETSORTORDER: {
        if (m_sorting)
            return BRERR_BUSY;
        int old = m_sortOrder;
        m_sortOrder = (int)wp;
        SortRows();
        return old;
    }
    case BRM_GETTEXTLEN:
        if (!ValidRow(row))
            return BRERR_ROW;
        return (LRESULT)m_rows[row]->text.size();
    case BRM_GETTEXT:
        if (!ValidRow(row))
            return BRERR_ROW;
        if (!lp)
            return BRERR_RECORD;
        // No size is passed, so the buffer must hold the length given by BRM_GETTEXTLEN plus one
        // byte for the terminator.
        memcpy((char*)lp, m_rows[row]->text.c_str(), m_rows[row]->text.size() + 1);
        return (LRESULT)m_rows[row]->text.size();
    case BRM_GETCURROW:
        return ValidRow(m_current) ? m_current : -1;
    case BRM_GETCOUNT:
        return (LRESULT)m_rows.size();
    case BRM_GETSORTORDER:
        return m_sortOrder;
    case BRM_BEGINEDIT:
        return BeginEdit((int)wp);
    case BRM_GETCELLLEN:
    case BRM_GETCELLTEXT:
    // The three cell messages share one record and its checks. The column is checked against the
    // columns, while a row's text may hold fewer cells than that.
    case BRM_SETCELLTEXT: {
        BRCELL* cell = (BRCELL*)lp;
        if (!cell || cell->cb != (int32_t)sizeof(BRCELL))
            return BRERR_RECORD;
        if (!ValidRow(cell->row))
            return BRERR_ROW;
        if (!ValidColumn(cell->column))
            return BRERR_COLUMN;
        Row& r = *m_rows[cell->row];
        if (msg == BRM_SETCELLTEXT) {
            if (!cell->text)
                return BRERR_RECORD;
            if (m_sorting)
                return BRERR_BUSY;
            // A cell has no storage of its own, so the whole row text is rebuilt around the new
            // one.
            r.text = ReplaceCell(r.text, cell->column, cell->text);
            Changed();
            return 0;
        }
        std::string text = CellOf(r.text, cell->column);
        if (msg == BRM_GETCELLLEN)
            return (LRESULT)text.size();
        if (!cell->text)
            return BRERR_RECORD;
        // The size includes the terminator: the text "abc" needs 4. On a shorter buffer nothing is
        // written.
        if (cell->size < (int32_t)text.size() + 1)
            return BRERR_BUFFER;
        memcpy(cell->text, text.c_str(), text.size() + 1);
        return 0;
    }
    case BRM_ADDROW: {
        const BRADDROW* add = (const BRADDROW*)lp;
        if (!add || add->cb != (int32_t)sizeof(BRADDROW) || !add->text)
            return BRERR_RECORD;
        return AddRow(add->text, add->itemData, wp);
    }
    }
    *handled = false;
    return 0;
}

// Lets code written for a standard list box drive the control. Errors are mostly LB_ERR, but
// AddRow and DeleteRow can also answer BRERR_BUSY.
LRESULT CBrowseControl::ListBoxMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled)
{
    const int row = (int)wp;
    switch (msg) {
    case LB_ADDSTRING:
        if (!lp)
            return LB_ERR;
        return AddRow((const char*)lp, 0, BRPOS_END);
    case LB_DELETESTRING:
        return DeleteRow(row);
    case LB_GETSEL:
        if (!ValidRow(row))
            return LB_ERR;
        return m_rows[row]->selected ? 1 : 0;
    case LB_GETCURSEL:
        return ValidRow(m_current) ? m_current : LB_ERR;
    case LB_SETSEL: {
        int target = (int)lp;
        if (target == -1) {
            // Selecting every row makes no sense with single selection and is refused; clearing
            // them all is allowed in both modes.
            if (!(m_style & BRS_MULTISELECT) && wp)
                return LB_ERR;
            for (auto& r : m_rows)
                r->selected = wp != 0;
        } else {
            if (!ValidRow(target))
                return LB_ERR;
            if (!(m_style & BRS_MULTISELECT)) {
                for (auto& r : m_rows)
                    r->selected = false;
                // Only selecting moves the current row and the anchor; taking the selection away
                // leaves them where they are.
                if (wp)
                    m_current = m_anchor = target;
            }
            m_rows[target]->selected = wp != 0;
        }
        Changed();
        return 0;
    }
    case LB_GETSELCOUNT:
        return SelectedCount();
    case LB_GETITEMDATA:
        if (!ValidRow(row))
            return LB_ERR;
        return m_rows[row]->data;
    case LB_SETITEMDATA:
        if (!ValidRow(row))
            return LB_ERR;
        m_rows[row]->data = lp;
        return 0;
    }
    *handled = false;
    return 0;
}

// ---- rows ----------------------------------------------------------------------------------------

int CBrowseControl::AddRow(const char* text, LPARAM data, WPARAM position)
{
    // Appends the row and then moves it to its place: by comparison when a valid column is sorted,
    // in which case the position is ignored, otherwise to the asked position. Answers the final
    // index.
    if (m_sorting)
        return BRERR_BUSY;
    std::unique_ptr<Row> r(new Row);
    r->text = text;
    r->data = data;
    m_rows.push_back(std::move(r));
    int index = (int)m_rows.size() - 1;
    // A sort order holds the column plus one, its sign giving the direction: 3 sorts column 2
    // ascending, -3 descending, and 0 means unsorted.
    if (m_sortOrder != 0 && ValidColumn(std::abs(m_sortOrder) - 1)) {
        index = PlaceRow(index);
    } else if (position < (WPARAM)index) {
        // With five rows and position 2 the new row is at index 5; the rotation puts it at 2 and
        // shifts the old rows 2..4 to 3..5.
        std::rotate(m_rows.begin() + position, m_rows.end() - 1, m_rows.end());
        index = (int)position;
    } else {
        Changed();
        return index;
    }
    // Rows from the insertion point on moved down by one, so both indexes move along to stay on
    // the same rows.
    if (m_current >= index)
        m_current++;
    if (m_anchor >= index)
        m_anchor++;
    Changed();
    return index;
}

int CBrowseControl::DeleteRow(int row)
{
    // Answers the number of rows left, as a list box does for this message.
    if (!ValidRow(row))
        return LB_ERR;
    if (m_sorting)
        return BRERR_BUSY;
    // The editor refers to its row by index, so it is ended while that index still means this row.
    if (m_edit && m_editRow == row)
        EndEdit(false);
    m_rows.erase(m_rows.begin() + row);
    int count = (int)m_rows.size();
    // A current row below the deleted one moves up with its text. If the deleted row was current,
    // the next row takes over its index; only when it was the last, as row 4 of five, does the
    // index step back to 3, and from a single row to -1.
    if (m_current > row || m_current >= count)
        m_current--;
    if (m_anchor > row || m_anchor >= count)
        m_anchor--;
    // The selected mark went away with the deleted row, so the row that is current now receives
    // it.
    if (!(m_style & BRS_MULTISELECT) && ValidRow(m_current))
        m_rows[m_current]->selected = true;
    if (m_top > 0 && m_top >= count)
        m_top = std::max(0, count - 1);
    Changed();
    return count;
}

void CBrowseControl::ResetRows()
{
    // The editor ends before the rows are cleared, while its row still exists.
    if (m_edit)
        EndEdit(false);
    m_rows.clear();
    m_current = m_anchor = -1;
    m_top = 0;
    Changed();
}

int CBrowseControl::SelectedCount() const
{
    int n = 0;
    for (const auto& r : m_rows)
        n += r->selected ? 1 : 0;
    return n;
}

// ---- sorting -------------------------------------------------------------------------------------

// Compares rows a and b by the sorted column in ascending order.
int CBrowseControl::CompareRows(int a, int b)
{
    // Callers have checked that this column exists.
    int col = std::abs(m_sortOrder) - 1;
    // During SortRows there is one key for each row. PlaceRow runs with the keys cleared, so the
    // sizes differ and the two cells are split out of the row texts here.
    bool cached = m_sortKeys.size() == m_rows.size();
    std::string ownA, ownB;
    if (!cached) {
        ownA = CellOf(m_rows[a]->text, col);
        ownB = CellOf(m_rows[b]->text, col);
    }
    const std::string& ta = cached ? m_sortKeys[a] : ownA;
    const std::string& tb = cached ? m_sortKeys[b] : ownB;
    if ((m_columns[col].flags & BRCF_OWNERSORT) && m_callback) {
        // The strings stay valid only during the callback. Any negative, zero or positive answer
        // is brought down to -1, 0 or 1.
        BRCOMPARE rec{sizeof rec, col, a, b, ta.c_str(), tb.c_str()};
        LRESULT r = Fire(BRE_COMPARE, (LPARAM)&rec);
        return (int)r < 0 ? -1 : ((int)r > 0 ? 1 : 0);
    }
    return lstrcmpiA(ta.c_str(), tb.c_str());
}

// A stable bottom-up merge sort of the row order: at most n log2 n comparisons, and sound even
// when the owner's comparison is inconsistent. The rows keep their indexes while it compares.
void CBrowseControl::SortRows()
{
    int col = std::abs(m_sortOrder) - 1;
    if (m_sortOrder == 0 || !ValidColumn(col) || m_rows.size() < 2) {
        Changed();
        return;
    }
    // The editor's row index would point to another row after the sort. It has to end before the
    // rows are counted and their cells copied.
    if (m_edit)
        EndEdit(true);
    const bool descending = m_sortOrder < 0;
    size_t n = m_rows.size();
    // Only these indexes are moved while comparing: order[i] is the old index of the row that will
    // stand at i.
    std::vector<int> order(n), buffer(n);
    for (size_t i = 0; i < n; i++)
        order[i] = (int)i;
    // the sorted column's cells, split once (rows cannot change while sorting)
    m_sortKeys.resize(n);
    for (size_t i = 0; i < n; i++)
        m_sortKeys[i] = CellOf(m_rows[i]->text, col);
    m_sorting = true;
    // Each pass merges neighbouring runs and doubles their length. Five rows take three passes,
    // with widths 1, 2 and 4. Once the window is destroyed no further pass starts, and in the
    // current one Fire answers 0 at once.
    for (size_t width = 1; width < n && !m_destroyed; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            // Both ends are cut at n, so a last run without a partner is just copied: with n = 5
            // and width 2 the second step has lo = 4, mid = 5 and hi = 5.
            size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // the right one is taken only when it belongs strictly before the left one, so
                // equal rows keep their order in both directions
                int c = CompareRows(order[i], order[j]);
                bool takeRight = descending ? c < 0 : c > 0;
                buffer[k++] = takeRight ? order[j++] : order[i++];
            }
            while (i < mid)
                buffer[k++] = order[i++];
            while (j < hi)
                buffer[k++] = order[j++];
        }
        order.swap(buffer);
    }
    m_sorting = false;
    m_sortKeys.clear();
    if (m_destroyed)
        return;
    // The rows' addresses survive the move and their indexes do not, so the current row and the
    // anchor are remembered by pointer and looked up again afterwards.
    Row* current = ValidRow(m_current) ? m_rows[m_current].get() : nullptr;
    Row* anchor = ValidRow(m_anchor) ? m_rows[m_anchor].get() : nullptr;
    std::vector<std::unique_ptr<Row>> sorted(n);
    for (size_t i = 0; i < n; i++)
        sorted[i] = std::move(m_rows[order[i]]);
    m_rows.swap(sorted);
    for (size_t i = 0; i < n; i++) {
        if (m_rows[i].get() == current)
            m_current = (int)i;
        if (m_rows[i].get() == anchor)
            m_anchor = (int)i;
    }
    Changed();
}

// Moves the row (the last one, just added) to its place by binary search; answers its index.
int CBrowseControl::PlaceRow(int row)
{
    // Rows 0 to row - 1 must already be in order. A new row equal to others goes behind them: a
    // new d after b, d, d, f compares equal with index 2, then less than index 3, and lands at 3.
    int lo = 0, hi = row;
    m_sorting = true;
    while (lo < hi && !m_destroyed) {
        int mid = (lo + hi) / 2;
        int c = CompareRows(row, mid);
        if (m_sortOrder < 0)
            c = -c;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    m_sorting = false;
    // Moved only after the last comparison, so the indexes the owner saw stayed true while it
    // compared.
    if (lo < row)
        std::rotate(m_rows.begin() + lo, m_rows.begin() + row, m_rows.begin() + row + 1);
    return lo;
}

// ---- columns and geometry ------------------------------------------------------------------------

void CBrowseControl::SetTitles(const char* text)
{
    // Sets the number of columns by the number of titles. Columns that remain keep their width,
    // flags and kind, and only a changed count puts the display order and the horizontal offset
    // back to the start.
    std::vector<std::string> titles = SplitCells(text);
    size_t old = m_columns.size();
    m_columns.resize(titles.size());
    for (size_t i = 0; i < titles.size(); i++)
        m_columns[i].title = titles[i];
    if (m_columns.size() != old) {
        m_order.clear();
        for (size_t i = 0; i < m_columns.size(); i++)
            m_order.push_back((int)i);
        m_xScroll = 0;
    }
    // A sort order may be set before its column exists. With the order 3 and two old columns,
    // column 2 may be new, so the rows are sorted now; SortRows does nothing if it is still
    // absent.
    if (m_sortOrder != 0 && old <= (size_t)(std::abs(m_sortOrder) - 1))
        SortRows();
    Changed();
}

void CBrowseControl::ApplyPercentWidths()
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    // A window with no width yet would turn all percent columns to 0, so they keep what they have
    // until a size comes.
    if (client.right <= 0)
        return;
    for (Column& c : m_columns)
        if (c.percent >= 0)
            c.width = c.percent * client.right / 100;
}

// Widths as drawn: a stretching column takes what the others leave of the client width.
std::vector<int> CBrowseControl::EffectiveWidths() const
{
    std::vector<int> widths;
    int sum = 0;
    for (const Column& c : m_columns) {
        widths.push_back(c.width);
        sum += c.width;
    }
    RECT client;
    GetClientRect(m_hwnd, &client);
    // Only the first stretching column by index grows, and none ever shrinks. With widths 100, 150
    // and 100 in a client of 500, a stretching second column is drawn 300 wide.
    for (size_t i = 0; i < m_columns.size(); i++)
        if ((m_columns[i].flags & BRCF_STRETCH) && sum < client.right) {
            widths[i] += client.right - sum;
            break;
        }
    return widths;
}

int CBrowseControl::TotalWidth() const
{
    int sum = 0;
    for (int w : EffectiveWidths())
        sum += w;
    return sum;
}

int CBrowseControl::HeaderHeight() const
{
    // The text height with a fixed margin, or 0 when the header is off, which then also switches
    // off its painting and its dividers.
    return m_attr[BRA_NOHEADER] ? 0 : m_fontHeight + 9;
}

int CBrowseControl::VisibleRows() const
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    // Counts rows that fit completely. Paint adds one for the row cut off at the bottom.
    return std::max(0, (int)(client.bottom - HeaderHeight()) / m_rowHeight);
}

int CBrowseControl::ColumnLeft(int col) const
{
    std::vector<int> widths = EffectiveWidths();
    // Starts left of the client area by the scrolled distance, so columns scrolled out have
    // negative positions. A column not in m_order gives the right end of the last one.
    int x = -m_xScroll;
    for (int c : m_order) {
        if (c == col)
            return x;
        x += widths[c];
    }
    return x;
}

int CBrowseControl::HitRow(int y) const
{
    int top = HeaderHeight();
    if (y < top)
        return -1;
    // With a header of 22, rows of 20 and row 10 on top, y = 65 gives 10 + 43 / 20 = 12.
    int row = m_top + (y - top) / m_rowHeight;
    return ValidRow(row) ? row : -1;
}

int CBrowseControl::HitColumn(int x) const
{
    std::vector<int> widths = EffectiveWidths();
    int left = -m_xScroll;
    for (int c : m_order) {
        // The right edge belongs to the next column, so each point falls in one column at most and
        // a column of width 0 is never hit.
        if (x >= left && x < left + widths[c])
            return c;
        left += widths[c];
    }
    return -1;
}

// The column whose right edge is under the point in the header, -1 for none.
int CBrowseControl::HitDivider(int x, int y) const
{
    if (y < 0 || y >= HeaderHeight())
        return -1;
    std::vector<int> widths = EffectiveWidths();
    int right = -m_xScroll;
    int found = -1;
    for (int c : m_order) {
        right += widths[c];
        // The divider can be caught a few pixels on either side. A column of fixed size is passed
        // over and leaves an earlier match standing.
        if (std::abs(x - right) <= kDividerSlack && !(m_columns[c].flags & BRCF_NOSIZE))
            found = c; // the last one wins: a zero-width column can be pulled open again
    }
    return found;
}

RECT CBrowseControl::CellRect(int row, int col) const
{
    RECT rc;
    // In client coordinates and not clipped: a cell scrolled out of view has its rectangle outside
    // the client area.
    rc.left = ColumnLeft(col);
    rc.right = rc.left + EffectiveWidths()[col];
    rc.top = HeaderHeight() + (row - m_top) * m_rowHeight;
    rc.bottom = rc.top + m_rowHeight;
    return rc;
}

void CBrowseControl::UpdateMetrics()
{
    HDC dc = GetDC(m_hwnd);
    HGDIOBJ old = SelectObject(dc, m_font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(m_hwnd, dc);
    m_fontHeight = tm.tmHeight;
    // The proposed height leaves room for the text and for an icon, whichever is taller. The owner
    // receives it and may answer another.
    int height = std::max(m_fontHeight + 5, kIconSize + 3);
    LRESULT asked = Fire(BRE_ROWHEIGHT, height);
    if (m_destroyed)
        return;
    // An answer of 0 or less keeps the proposal. The limits also keep m_rowHeight above zero, as
    // other methods divide by it.
    if (asked > 0)
        height = std::max(8, std::min(200, (int)asked));
    m_rowHeight = height;
    Changed();
}

// The bars are set at each paint, before it begins. A bar shown or hidden draws the window's frame
// at once, and a bar set draws itself: when a bar comes or goes (a load gives the list its rows)
// both are set with the window's drawing off and drawn once with the frame at the paint; a bar
// set while that frame drawing is still due is not drawn on its own. Under Wine a themed bar's
// drawing asks the server some sixty times. Held bars (BRM_HOLDBARS) are not set at all.
void CBrowseControl::UpdateScrollBars()
{
    int visible = VisibleRows();
    int count = (int)m_rows.size();
    // Deleted rows or a taller window can leave the top row too far down. It is brought back even
    // while bars are held, because painting depends on it.
    int maxTop = std::max(0, count - visible);
    if (m_top > maxTop)
        m_top = maxTop;
    if (m_holdBars)
        return;
    SCROLLINFO si{sizeof si, SIF_ALL};
    si.nMin = 0;
    // An empty list gives the range 0..0 and a page of at least 1, which hides the bar.
    si.nMax = std::max(0, count - 1);
    si.nPage = (UINT)std::max(1, visible);
    si.nPos = m_top;
    SCROLLINFO sh = HorizontalBar();
    const bool vert = BarDiffers(SB_VERT, si);
    bool horz = BarDiffers(SB_HORZ, sh);
    if (!vert && !horz)
        return;
    // (a bar is shown while its range is more than a page)
    const LONG_PTR style = GetWindowLongPtrA(m_hwnd, GWL_STYLE);
    auto shown = [](const SCROLLINFO& bar) { return bar.nMax - bar.nMin + 1 > (int)bar.nPage; };
    const bool vertComesOrGoes = vert && shown(si) != ((style & WS_VSCROLL) != 0);
    const bool horzComesOrGoes = horz && shown(sh) != ((style & WS_HSCROLL) != 0);
    // Left out for a hidden window, since turning its drawing on again with WM_SETREDRAW would
    // make it visible.
    const bool later = (vertComesOrGoes || horzComesOrGoes) && (style & WS_VISIBLE) != 0;
    const bool draw = !later && !(m_frameDue && (style & WS_VISIBLE) != 0);
    if (later)
        DefWindowProcA(m_hwnd, WM_SETREDRAW, FALSE, 0);
    if (vert) {
        SetScrollInfo(m_hwnd, SB_VERT, &si, draw);
        if (vertComesOrGoes) {
            // the client's width changed, and with it a stretched column's
            sh = HorizontalBar();
            horz = BarDiffers(SB_HORZ, sh);
        }
    }
    if (horz)
        SetScrollInfo(m_hwnd, SB_HORZ, &sh, draw);
    m_vertSet = m_horzSet = true;
    if (later) {
        DefWindowProcA(m_hwnd, WM_SETREDRAW, TRUE, 0);
        // What happened while drawing was off is not on the screen, so the client area, the frame
        // and the children are all marked to be drawn.
        RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        m_frameDue = true;
    }
}

// The horizontal bar's values for the client's width now (the offset kept within them).
SCROLLINFO CBrowseControl::HorizontalBar()
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    // With columns 600 wide in a client of 400 the range is 0..599 and the page 400, so the
    // largest offset is 200, the same limit as that put on m_xScroll.
    int total = TotalWidth();
    if (m_xScroll > std::max(0, total - (int)client.right))
        m_xScroll = std::max(0, total - (int)client.right);
    SCROLLINFO sh{sizeof sh, SIF_ALL};
    sh.nMin = 0;
    sh.nMax = std::max(0, total - 1);
    sh.nPage = (UINT)std::max(1, (int)client.right);
    sh.nPos = m_xScroll;
    return sh;
}

// A bar given the values it holds already would only be drawn again.
bool CBrowseControl::BarDiffers(int bar, const SCROLLINFO& si) const
{
    // Until a bar has been set once its values do not count as known, so the first call always
    // sets it.
    const bool set = bar == SB_VERT ? m_vertSet : m_horzSet;
    SCROLLINFO now{sizeof now, SIF_RANGE | SIF_PAGE | SIF_POS};
    return !(set && GetScrollInfo(m_hwnd, bar, &now) && now.nMin == si.nMin && now.nMax == si.nMax &&
             now.nPage == si.nPage && now.nPos == si.nPos);
}

void CBrowseControl::Changed()
{
    // Many changes in a row, as when rows are added one by one, lead to a single invalidation.
    // With redrawing off nothing is noted here, and WM_SETREDRAW catches up.
    if (m_redraw && !m_invalid) {
        m_invalid = true;
        InvalidateRect(m_hwnd, nullptr, FALSE);
    }
}

void CBrowseControl::EnsureVisible(int row)
{
    if (!ValidRow(row))
        return;
    // Moves the top row only as far as needed. With ten visible rows and row 3 on top, showing row
    // 15 makes the top 15 - 10 + 1 = 6.
    int visible = std::max(1, VisibleRows());
    if (row < m_top)
        m_top = row;
    else if (row >= m_top + visible)
        m_top = row - visible + 1;
    Changed();
}

void CBrowseControl::ScrollTo(int top, int x)
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    int maxTop = std::max(0, (int)m_rows.size() - VisibleRows());
    // The outer limit of 0 comes last, as the column width less the client width is negative when
    // everything fits.
    m_top = std::max(0, std::min(top, maxTop));
    m_xScroll = std::max(0, std::min(x, TotalWidth() - (int)client.right));
    // The editor sits over a cell and would stay behind when the rows move, so it is ended by any
    // scroll.
    if (m_edit)
        EndEdit(true);
    Changed();
}

// ---- drawing -------------------------------------------------------------------------------------

CBrowseControl::Colors CBrowseControl::GetColors() const
{
    Colors c;
    c.line = RGB(216, 216, 216);
    // 0 takes the colours set by the owner. Any other value takes the system's colours as they are
    // now, with only the selection colour and its tint from the attributes.
    if (m_attr[BRA_COLORS] == 0) {
        c.headerBk = m_attr[BRA_CLR_HEADERBK];
        c.headerTx = m_attr[BRA_CLR_HEADERTX];
        c.rowBk = m_attr[BRA_CLR_ROWBK];
        c.rowTx = m_attr[BRA_CLR_ROWTX];
        c.altBk = m_attr[BRA_CLR_ALTBK];
        c.altTx = m_attr[BRA_CLR_ALTTX];
        c.selBk = m_attr[BRA_CLR_SELBK];
        c.selTx = m_attr[BRA_CLR_SELTX];
        c.curBk = m_attr[BRA_CLR_CURBK];
        c.curTx = m_attr[BRA_CLR_CURTX];
        return c;
    }
    c.headerBk = GetSysColor(COLOR_BTNFACE);
    c.headerTx = GetSysColor(COLOR_BTNTEXT);
    c.rowBk = c.altBk = c.curBk = GetSysColor(COLOR_WINDOW);
    c.rowTx = c.altTx = c.curTx = GetSysColor(COLOR_WINDOWTEXT);
    int tint = m_attr[BRA_SELTINT];
    c.selBk = Blend((COLORREF)m_attr[BRA_SELCOLOR], c.rowBk, tint);
    // A strong tint needs the highlight text colour, while a weak one leaves the background close
    // to the window colour, where the normal text reads better.
    c.selTx = tint >= 60 ? GetSysColor(COLOR_HIGHLIGHTTEXT) : c.rowTx;
    return c;
}

HICON CBrowseControl::Icon(int number) const
{
    // An owner's icon takes precedence over a built-in one of the same number. The handle itself
    // is answered, not a copy.
    auto it = m_icons.find(number);
    if (it != m_icons.end())
        return it->second.icon;
    return BuiltinIcon(number);
}

int CBrowseControl::SetOwnerIcon(int number, HICON icon, bool copy)
{
    // Replaces or, with a null icon, removes the owner's icon of this number, after which the
    // built-in one shows again. The copy flag is kept with the handle, as it decides who destroys
    // it.
    OwnerIcon entry;
    entry.copy = copy;
    // a copy under Wine makes a new icon and its bitmaps (some fifty server requests); it is made
    // before the icon it replaces goes, which may be its source (the owner giving back GETICON's)
    entry.icon = copy && icon ? CopyIcon(icon) : icon;
    auto it = m_icons.find(number);
    if (it != m_icons.end()) {
        if (it->second.copy)
            DestroyIcon(it->second.icon);
        m_icons.erase(it);
    }
    if (icon && !entry.icon)
        return BRERR_RECORD;
    if (entry.icon)
        m_icons[number] = entry;
    Changed();
    return 0;
}

void CBrowseControl::Paint(HDC dc, const RECT& client)
{
    // Draws from back to front: background, rows, cells, lines, focus and at last the header. The
    // order matters, since later parts cover earlier ones.
    Colors colors = GetColors();
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    std::vector<int> widths = EffectiveWidths();
    int total = 0;
    for (int w : widths)
        total += w;

    HBRUSH bk = CreateSolidBrush(colors.rowBk);
    FillRect(dc, &client, bk);
    DeleteObject(bk);

    int top = HeaderHeight();
    // One more than the full rows, for the one partly visible at the bottom; the loop ends at the
    // last row anyway.
    int visible = VisibleRows() + 1;
    HPEN linePen = CreatePen(PS_SOLID, 1, colors.line);
    for (int i = 0; i < visible; i++) {
        int r = m_top + i;
        if (!ValidRow(r))
            break;
        const Row& row = *m_rows[r];
        RECT rc = {0, top + i * m_rowHeight, client.right, top + (i + 1) * m_rowHeight};
        // Striped by row index and not by place on screen, so a row keeps its colour while
        // scrolling.
        COLORREF back = (r % 2) ? colors.altBk : colors.rowBk;
        COLORREF text = (r % 2) ? colors.altTx : colors.rowTx;
        if (r == m_current && !row.selected) {
            back = colors.curBk;
            text = colors.curTx;
        }
        HBRUSH b = CreateSolidBrush(back);
        FillRect(dc, &rc, b);
        DeleteObject(b);
        if (row.selected) {
            RECT sel = rc;
            // Without full-row selection the highlight ends with the last column; the rest of the
            // line keeps the row's background.
            if (!m_attr[BRA_FULLROWSELECT]) {
                sel.left = -m_xScroll;
                sel.right = std::min((int)client.right, total - m_xScroll);
            }
            HBRUSH s = CreateSolidBrush(colors.selBk);
            FillRect(dc, &sel, s);
            DeleteObject(s);
            text = colors.selTx;
        }
        std::vector<std::string> cells = SplitCells(row.text);
        int x = -m_xScroll;
        for (int c : m_order) {
            RECT cell = {x, rc.top, x + widths[c], rc.bottom};
            x += widths[c];
            // Cells outside the client area are skipped before any text is measured, which matters
            // in wide lists.
            if (cell.right <= 0 || cell.left >= client.right || widths[c] <= 0)
                continue;
            // A row with fewer cells than columns shows empty ones in the rest.
            PaintCell(dc, cell, c < (int)cells.size() ? cells[c] : std::string(), m_columns[c], text);
        }
        HGDIOBJ oldPen = SelectObject(dc, linePen);
        if (m_attr[BRA_ROWLINES]) {
            MoveToEx(dc, 0, rc.bottom - 1, nullptr);
            LineTo(dc, std::min((int)client.right, total - m_xScroll), rc.bottom - 1);
        }
        SelectObject(dc, oldPen);
        if (r == m_current && m_focus && !m_edit) {
            RECT focus = rc;
            focus.right = std::min((int)client.right, total - m_xScroll);
            // DrawFocusRect inverts pixels with a pattern that depends on the context's colours,
            // so they are set to fixed ones after the cells left their own.
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            DrawFocusRect(dc, &focus);
        }
    }
    if (m_attr[BRA_COLUMNLINES]) {
        HGDIOBJ oldPen = SelectObject(dc, linePen);
        int x = -m_xScroll;
        int bottom = top + std::min(visible, (int)m_rows.size() - m_top) * m_rowHeight;
        for (int c : m_order) {
            x += widths[c];
            // The line takes the last pixel of the column, which PaintCell leaves free.
            MoveToEx(dc, x - 1, top, nullptr);
            LineTo(dc, x - 1, bottom);
        }
        SelectObject(dc, oldPen);
    }
    // The pen was deselected after each use; a pen still selected could not be deleted.
    DeleteObject(linePen);
    PaintHeader(dc, client);
    SelectObject(dc, oldFont);
}

void CBrowseControl::PaintHeader(HDC dc, const RECT& client)
{
    int height = HeaderHeight();
    if (height == 0)
        return;
    Colors colors = GetColors();
    RECT band = {0, 0, client.right, height};
    HBRUSH bk = CreateSolidBrush(colors.headerBk);
    FillRect(dc, &band, bk);
    DeleteObject(bk);
    std::vector<int> widths = EffectiveWidths();
    int x = -m_xScroll;
    // Gives -1 for an unsorted list, which matches no column.
    int sortColumn = std::abs(m_sortOrder) - 1;
    for (int c : m_order) {
        RECT rc = {x, 0, x + widths[c], height};
        x += widths[c];
        if (rc.right <= 0 || rc.left >= client.right || widths[c] <= 0)
            continue;
        RECT inner = rc;
        if (m_drag == Drag::HeaderPress && m_dragColumn == c)
            OffsetRect(&inner, 1, 1);
        Column shown = m_columns[c];
        shown.cellKind = BRCK_TEXT; // a check column's title is text
        // The title gives up 12 pixels so that it does not run under the sort arrow.
        if (c == sortColumn && m_sortOrder != 0)
            inner.right -= 12;
        PaintCell(dc, inner, shown.title, shown, colors.headerTx);
        // The arrow points up for ascending and down for descending order, and is left out where
        // the column is too narrow to hold it.
        if (c == sortColumn && m_sortOrder != 0 && rc.right - rc.left > 14) {
            int ax = rc.right - 11, ay = height / 2;
            POINT tri[3];
            if (m_sortOrder > 0) {
                tri[0] = {ax, ay + 2};
                tri[1] = {ax + 7, ay + 2};
                tri[2] = {ax + 3, ay - 2};
            } else {
                tri[0] = {ax, ay - 2};
                tri[1] = {ax + 7, ay - 2};
                tri[2] = {ax + 3, ay + 2};
            }
            HBRUSH ab = CreateSolidBrush(RGB(90, 90, 90));
            HGDIOBJ ob = SelectObject(dc, ab);
            // Without an outline only the filled shape is drawn, so the small arrow stays sharp.
            HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
            Polygon(dc, tri, 3);
            SelectObject(dc, ob);
            SelectObject(dc, op);
            DeleteObject(ab);
        }
        DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
    }
    if (m_drag == Drag::Move) {
        // the drop place of a moved column
        POINT pt;
        // The mouse is asked for directly, as a paint has no position of its own; the mark follows
        // it across the header.
        GetCursorPos(&pt);
        ScreenToClient(m_hwnd, &pt);
        RECT mark = {pt.x - 1, 0, pt.x + 1, height};
        HBRUSH mb = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &mark, mb);
        DeleteObject(mb);
    }
    RECT line = {0, height - 1, client.right, height};
    HBRUSH lb = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FillRect(dc, &line, lb);
    DeleteObject(lb);
}

void CBrowseControl::PaintCell(HDC dc, const RECT& rc, const std::string& cell, const Column& col, COLORREF text)
{
    RECT clip = rc;
    // One pixel on the right stays free for the column line or the header edge.
    clip.right -= 1;
    if (clip.right <= clip.left)
        return;
    // Clip region and text colour are changed below, so both exits restore the context; otherwise
    // the next cell would be clipped to this one.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    int midY = (rc.top + rc.bottom) / 2;
    // An empty cell shows no box, and one that begins with the byte 2 is drawn as ordinary content
    // even in a check column. Only the exact text "T" counts as checked; any other text gives an
    // empty box.
    if (col.cellKind == BRCK_CHECK && !cell.empty() && cell[0] != '\x02') {
        int size = 13;
        int left = (col.flags & BRCF_CENTER) ? (rc.left + rc.right - size) / 2 : rc.left + kPad;
        RECT box = {left, midY - size / 2, left + size, midY - size / 2 + size};
        UINT state = DFCS_BUTTONCHECK | DFCS_FLAT | (cell == "T" ? DFCS_CHECKED : 0);
        DrawFrameControl(dc, &box, DFC_BUTTON, state);
        RestoreDC(dc, saved);
        return;
    }
    CellParts parts = ParseCell(cell);
    HICON icon = parts.icon > 0 ? Icon(parts.icon) : nullptr;
    SIZE ext = {0, 0};
    if (!parts.text.empty())
        GetTextExtentPoint32A(dc, parts.text.c_str(), (int)parts.text.size(), &ext);
    // The width of the icon and text together; the gap of 3 counts only when both are there.
    int content = (icon ? kIconSize : 0) + (icon && ext.cx ? 3 : 0) + ext.cx;
    int x = rc.left + kPad;
    // An icon with no text or only blanks is centred even in a column that is not. Content wider
    // than the cell starts at its left edge, so its beginning stays visible.
    if ((col.flags & BRCF_CENTER) || (icon && parts.text.find_first_not_of(' ') == std::string::npos))
        x = std::max((int)rc.left + 1, (int)(rc.left + rc.right - content) / 2);
    if (icon) {
        DrawIconEx(dc, x, midY - kIconSize / 2, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        x += kIconSize + 3;
    }
    if (!parts.text.empty()) {
        // The text ends short of the cell edge, and the ellipsis is measured against this
        // rectangle, not the clip.
        RECT tr = {x, rc.top, rc.right - kPad, rc.bottom};
        SetTextColor(dc, text);
        UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (m_attr[BRA_ELLIPSIS] ? DT_END_ELLIPSIS : 0);
        DrawTextA(dc, parts.text.c_str(), (int)parts.text.size(), &tr, fmt);
    }
    RestoreDC(dc, saved);
}

// ---- layouts -------------------------------------------------------------------------------------

namespace {

// Where a layout is stored, in one form for both kinds of record. The strings are the caller's,
// not copies, so it is used only during the message.
struct Place {
    HKEY root;
    const char* key;
    const char* value;
};

bool ReadPlace(const void* record, Place* place)
{
    if (!record)
        return false;
    // The first field of either record is its size, which tells the two apart. The shorter form
    // has no root and means the current user's part of the registry.
    int32_t cb = *(const int32_t*)record;
    if (cb == (int32_t)sizeof(BRLAYOUT)) {
        const BRLAYOUT* l = (const BRLAYOUT*)record;
        *place = {l->root, l->keyPath, l->valueName};
    } else if (cb == (int32_t)sizeof(BRLAYOUTTEXT)) {
        const BRLAYOUTTEXT* l = (const BRLAYOUTTEXT*)record;
        *place = {HKEY_CURRENT_USER, l->keyPath, l->valueName};
    } else {
        return false;
    }
    return place->root && place->key && place->value;
}

} // namespace

int CBrowseControl::SaveLayout(WPARAM flags, const void* record)
{
    Place place;
    if (!ReadPlace(record, &place))
        return BRERR_RECORD;
    LayoutValue layout;
    // Every column is written in full; the flags only record which parts a later load may apply.
    layout.flags = (uint32_t)flags & (BRL_WIDTHS | BRL_ORDER | BRL_FLAGS | BRL_SORT);
    layout.sortOrder = m_sortOrder;
    std::vector<int> widths = EffectiveWidths();
    for (size_t i = 0; i < m_columns.size(); i++) {
        ColumnLayout c;
        // a column that follows the client width is stored as its share, so that it follows the
        // width of the list it is loaded into (a narrower pane after a restart) as it did here
        if (m_columns[i].percent >= 0)
            c.width = -1 - m_columns[i].percent;
        else
            c.width = (m_columns[i].flags & BRCF_STRETCH) ? m_columns[i].width : widths[i];
        c.position = (int32_t)(std::find(m_order.begin(), m_order.end(), (int)i) - m_order.begin());
        c.flags = m_columns[i].flags;
        layout.columns.push_back(c);
    }
    std::string bytes = EncodeLayout(layout);
    HKEY key;
    // Creates the key when it does not exist yet and asks only for the right to set values.
    if (RegCreateKeyExA(place.root, place.key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return BRERR_REGISTRY;
    LONG rc = RegSetValueExA(key, place.value, 0, REG_BINARY, (const BYTE*)bytes.data(), (DWORD)bytes.size());
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : BRERR_REGISTRY;
}

int CBrowseControl::LoadLayout(WPARAM flags, const void* record)
{
    // Nothing in the control changes until the value has been read and decoded, so an error leaves
    // the columns as they were.
    Place place;
    if (!ReadPlace(record, &place))
        return BRERR_RECORD;
    HKEY key;
    if (RegOpenKeyExA(place.root, place.key, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return BRERR_REGISTRY;
    DWORD type = 0, size = 0;
    // The first query asks only for type and size, so a value of another type or beyond the limit
    // is not read at all.
    LONG rc = RegQueryValueExA(key, place.value, nullptr, &type, nullptr, &size);
    std::string bytes;
    if (rc == ERROR_SUCCESS && type == REG_BINARY && size <= kMaxLayoutBytes) {
        bytes.resize(size);
        rc = RegQueryValueExA(key, place.value, nullptr, &type, (BYTE*)&bytes[0], &size);
        // The second query answers the bytes it really wrote, and the string is cut to that.
        bytes.resize(size);
    }
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return BRERR_REGISTRY;
    LayoutValue layout;
    if (type != REG_BINARY || !DecodeLayout(bytes, (int)m_columns.size(), &layout))
        return BRERR_LAYOUT;
    // A part is applied only if it was saved as valid and is also asked for now.
    uint32_t apply = layout.flags & (uint32_t)flags;
    for (size_t i = 0; i < m_columns.size(); i++) {
        const ColumnLayout& c = layout.columns[i];
        if (apply & BRL_WIDTHS) {
            m_columns[i].width = c.width >= 0 ? c.width : 0;
            // A stored -26 gives -1 + 26 = 25 percent, with the width left at 0 until
            // ApplyPercentWidths works it out below; a plain width switches the share off.
            m_columns[i].percent = c.width >= 0 ? -1 : -1 - c.width;
        }
        if (apply & BRL_FLAGS)
            m_columns[i].flags = c.flags;
    }
    if (apply & BRL_ORDER) {
        std::vector<int> order(m_columns.size());
        for (size_t i = 0; i < m_columns.size(); i++)
            order[layout.columns[i].position] = (int)i;
        m_order = order;
    }
    // A load sent from within the owner's comparison must not start a second sort over the running
    // one.
    if ((apply & BRL_SORT) && !m_sorting) {
        m_sortOrder = layout.sortOrder;
        SortRows();
    }
    // Comes after the widths are loaded, so the shares are taken from the client width of this
    // window.
    ApplyPercentWidths();
    Changed();
    return 0;
}
