// CBrowseControl's input: the mouse and the keys, the check cells, and the in-place editing.
#include "BrowseControl.h"
#include "BrowseControlPrivate.h"

#include <windowsx.h>

#include <string.h>

#include <algorithm>

#include "BuiltinIcons.h"
#include "CellText.h"
#include "LayoutValue.h"

namespace {

// Turns mouse and key input into changes of the current row, selection, column order and widths,
// sort order and cell text. Mouse presses and most navigation keys end in ClickRow, which updates
// the selection and then reports it. A header press is held in m_drag and m_dragColumn from button
// down, through the moves, to button up, which decides between a sort and a column move. In-place
// editing puts a subclassed EDIT window over a cell, and EndEdit writes its text back. Events run
// owner code, so handlers test m_destroyed and the row again before they go on.
bool Ctrl() { return GetKeyState(VK_CONTROL) < 0; }
bool Shift() { return GetKeyState(VK_SHIFT) < 0; }

} // namespace

// ---- input ---------------------------------------------------------------------------------------

int CBrowseControl::FirstCheckColumn() const
{
    // Walks display order, so after columns are moved the leftmost check column is the one found,
    // whatever its index.
    for (int c : m_order)
        if (m_columns[c].cellKind == BRCK_CHECK)
            return c;
    return -1;
}

void CBrowseControl::OnLButtonDown(int x, int y, UINT keys, bool dbl)
{
    // An open edit is committed before anything is hit-tested or changed, so its text goes to the
    // cell it was opened for.
    if (m_edit)
        EndEdit(true);
    if (m_destroyed)
        return;
    if (GetFocus() != m_hwnd)
        SetFocus(m_hwnd);
    if (y < HeaderHeight()) {
        int divider = HitDivider(x, y);
        if (divider >= 0) {
            m_drag = Drag::Size;
            m_dragColumn = divider;
            m_dragStartX = x;
            // The width on screen is taken, not the width field, because a percent column may be
            // shown at another size.
            m_dragStartWidth = EffectiveWidths()[divider];
        } else {
            m_dragColumn = HitColumn(x);
            if (m_dragColumn < 0)
                return;
            m_drag = Drag::HeaderPress;
            m_dragStartX = x;
        }
        // With the capture held, moves and the button release arrive even when the pointer leaves
        // the window.
        SetCapture(m_hwnd);
        Changed();
        return;
    }
    int row = HitRow(y), col = HitColumn(x);
    BRMOUSE rec{sizeof rec, BRBUTTON_LEFT, x, y, row, col};
    Fire(BRE_MOUSECLICK, (LPARAM)&rec);
    // The owner may have deleted rows or the control itself during the event, so the row number is
    // tested afresh.
    if (m_destroyed || !ValidRow(row))
        return;
    // The first press of a double click has already selected the row. Running ClickRow again would
    // flip a Ctrl selection back.
    if (!dbl)
        ClickRow(row, keys);
    if (m_destroyed || !ValidRow(row))
        return;
    if (ValidColumn(col) && m_columns[col].cellKind == BRCK_CHECK)
        ToggleCheck(row, col);
    if (dbl && !m_destroyed)
        Fire(BRE_DBLCLICK, row);
}

void CBrowseControl::OnRButtonDown(int x, int y)
{
    if (m_edit)
        EndEdit(true);
    if (m_destroyed)
        return;
    if (GetFocus() != m_hwnd)
        SetFocus(m_hwnd);
    if (y < HeaderHeight()) {
        int col = HitColumn(x);
        if (col >= 0)
            Fire(BRE_COLUMNMENU, col);
        return;
    }
    int row = HitRow(y), col = HitColumn(x);
    // A right click on a selected row keeps a multiple selection intact; on an unselected row it
    // acts as a plain click. Unlike the left button, the selection changes before the mouse event
    // is fired.
    if (ValidRow(row) && !m_rows[row]->selected)
        ClickRow(row, 0);
    if (m_destroyed)
        return;
    BRMOUSE rec{sizeof rec, BRBUTTON_RIGHT, x, y, row, col};
    Fire(BRE_MOUSECLICK, (LPARAM)&rec);
}

void CBrowseControl::OnMouseMove(int x, int y)
{
    if (m_drag == Drag::Size && ValidColumn(m_dragColumn)) {
        Column& c = m_columns[m_dragColumn];
        // Measured from the start of the drag, not from the last move, so clamping at kMinWidth
        // adds up no error. A column 80 wide grabbed at x 200 is 110 wide at x 230.
        c.width = std::max(kMinWidth, m_dragStartWidth + x - m_dragStartX);
        // Drops the percent width, which would otherwise take precedence over the size set by
        // hand.
        c.percent = -1;
        if (c.flags & BRCF_STRETCH) {
            // a stretching column sized by hand keeps the size it was given
            c.flags &= ~BRCF_STRETCH;
        }
        Changed();
        UpdateWindow(m_hwnd);
    } else if (m_drag == Drag::HeaderPress && std::abs(x - m_dragStartX) > GetSystemMetrics(SM_CXDRAG) &&
               !(m_columns[m_dragColumn].flags & BRCF_NOMOVE)) {
        // Past the system drag distance the press is a move for good: coming back to the start no
        // longer sorts on release.
        m_drag = Drag::Move;
        Changed();
    } else if (m_drag == Drag::Move) {
        Changed();
    }
    (void)y;
}

void CBrowseControl::OnLButtonUp(int x, int y)
{
    // The drag state is copied and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to
    // this window while it runs.
    Drag drag = m_drag;
    int col = m_dragColumn;
    m_drag = Drag::None;
    if (GetCapture() == m_hwnd)
        ReleaseCapture();
    Changed();
    // Counts as a header click only when released over the column that was pressed and still
    // inside the header.
    if (drag == Drag::HeaderPress && HitColumn(x) == col && y < HeaderHeight())
        HeaderClick(col);
    else if (drag == Drag::Move && ValidColumn(col)) {
        // the column goes before the column under the drop point (at the end past the last)
        std::vector<int> widths = EffectiveWidths();
        std::vector<int> order = m_order;
        order.erase(std::find(order.begin(), order.end(), col));
        int left = -m_xScroll;
        size_t at = order.size();
        for (size_t i = 0, p = 0; p < m_order.size(); p++) {
            int c = m_order[p];
            // The dragged column still takes up room on screen, so its width is added to left, but
            // i counts positions in order, where it is already removed.
            if (c == col) {
                left += widths[c];
                continue;
            }
            // The middle of a column decides. With columns 0, 1, 2 each 100 wide and no scroll,
            // dropping column 0 at x 240 gives 1, 0, 2, and at x 260 gives 1, 2, 0.
            if (x < left + widths[c] / 2) {
                at = i;
                break;
            }
            left += widths[c];
            i++;
        }
        // a column that does not move stays where it is
        if (at < order.size() && at == 0 && (m_columns[order[0]].flags & BRCF_NOMOVE))
            at = 1;
        order.insert(order.begin() + at, col);
        m_order = order;
    }
}

void CBrowseControl::HeaderClick(int col)
{
    uint32_t flags = m_columns[col].flags;
    if (!(flags & (BRCF_OWNERSORT | BRCF_TEXTSORT)))
        return;
    // Column numbers are stored from 1 so that column 0 can carry a sign too. Clicking column 2
    // repeatedly gives 3, -3, 3; another column starts positive.
    m_sortOrder = (m_sortOrder == col + 1) ? -(col + 1) : col + 1;
    SortRows();
    EnsureVisible(m_current);
    if (!m_destroyed)
        Fire(BRE_SORTCHANGED, 0);
}

// Needs a valid row. A copy of the old selection flags is compared at the end, so the event can
// tell a real selection change from a mere move of the current row.
void CBrowseControl::ClickRow(int row, UINT keys)
{
    int oldCurrent = m_current;
    std::vector<bool> before;
    for (const auto& r : m_rows)
        before.push_back(r->selected);
    bool multi = (m_style & BRS_MULTISELECT) != 0;
    bool ctrl = multi && (keys & MK_CONTROL);
    bool shift = multi && (keys & MK_SHIFT) && ValidRow(m_anchor);
    // A range does not move the anchor, so later Shift clicks extend from the same row: with
    // anchor 3, clicking 6 selects 3 to 6, then clicking 1 selects 1 to 3. With Ctrl as well, the
    // range is added to the selection.
    if (shift) {
        if (!ctrl)
            for (auto& r : m_rows)
                r->selected = false;
        for (int i = std::min(m_anchor, row); i <= std::max(m_anchor, row); i++)
            m_rows[i]->selected = true;
    } else if (ctrl) {
        m_rows[row]->selected = !m_rows[row]->selected;
        m_anchor = row;
    } else {
        for (auto& r : m_rows)
            r->selected = false;
        m_rows[row]->selected = true;
        m_anchor = row;
    }
    m_current = row;
    EnsureVisible(row);
    Changed();
    bool changed = false;
    for (size_t i = 0; i < m_rows.size(); i++)
        changed = changed || before[i] != m_rows[i]->selected;
    FireSelection(oldCurrent, changed);
}

void CBrowseControl::MoveCurrent(int row, bool shift, bool ctrl)
{
    if (m_rows.empty())
        return;
    // Callers may pass rows outside the list; Page Up near the top simply lands on row 0.
    row = std::max(0, std::min(row, (int)m_rows.size() - 1));
    bool multi = (m_style & BRS_MULTISELECT) != 0;
    // Ctrl alone moves the current row and leaves selection and anchor untouched, so Ctrl+Space
    // can then pick single rows.
    if (multi && ctrl && !shift) {
        int old = m_current;
        m_current = row;
        EnsureVisible(row);
        Changed();
        FireSelection(old, false);
        return;
    }
    ClickRow(row, (shift ? MK_SHIFT : 0));
}

void CBrowseControl::ToggleCheck(int row, int col)
{
    std::string cell = CellOf(m_rows[row]->text, col);
    // The record carries the state before the toggle. Only the exact text "T" counts as checked,
    // so an empty cell becomes "T" first.
    BRCHECK rec{sizeof rec, row, col, cell == "T" ? 1 : 0};
    // A nonzero answer from the owner refuses the toggle.
    if (Fire(BRE_CHECKING, (LPARAM)&rec) != 0 || m_destroyed)
        return;
    // Without autoToggle 1 the control stops after asking and leaves the cell text alone.
    if (m_columns[col].autoToggle != 1 || !ValidRow(row))
        return;
    m_rows[row]->text = ReplaceCell(m_rows[row]->text, col, rec.checked ? "F" : "T");
    Changed();
    Fire(BRE_CHECKED, (LPARAM)&rec);
}

void CBrowseControl::OnKeyDown(UINT vk)
{
    bool shift = Shift(), ctrl = Ctrl();
    // One row less than a page, so a row of the old view stays visible, and at least 1 so the keys
    // still move in a tiny window.
    int page = std::max(1, VisibleRows() - 1);
    int cur = ValidRow(m_current) ? m_current : -1;
    switch (vk) {
    case VK_UP: MoveCurrent(cur < 0 ? 0 : cur - 1, shift, ctrl); break;
    case VK_DOWN: MoveCurrent(cur + 1, shift, ctrl); break;
    case VK_PRIOR: MoveCurrent(cur - page, shift, ctrl); break;
    case VK_NEXT: MoveCurrent(cur + page, shift, ctrl); break;
    case VK_HOME: MoveCurrent(0, shift, ctrl); break;
    case VK_END: MoveCurrent((int)m_rows.size() - 1, shift, ctrl); break;
    case VK_LEFT: ScrollTo(m_top, m_xScroll - 20); break;
    case VK_RIGHT: ScrollTo(m_top, m_xScroll + 20); break;
    case VK_F2:
        if (m_attr[BRA_EDITING]) {
            // Tries the columns in display order until one accepts the edit; check columns refuse
            // it.
            for (int c : m_order)
                if (BeginEdit(c) == 0)
                    break;
        }
        break;
    case VK_SPACE:
        if (cur < 0)
            break;
        if (ctrl && (m_style & BRS_MULTISELECT)) {
            m_rows[cur]->selected = !m_rows[cur]->selected;
            Changed();
            FireSelection(m_current, true);
        } else if (m_style & BRS_CHECKLIST) {
            int col = FirstCheckColumn();
            if (col >= 0)
                ToggleCheck(cur, col);
        }
        break;
    case VK_RETURN: {
        HWND parent = GetParent(m_hwnd);
        LRESULT def = parent ? SendMessageA(parent, DM_GETDEFID, 0, 0) : 0;
        if (HIWORD(def) == DC_HASDEFID) {
            HWND button = GetDlgItem(parent, LOWORD(def));
            // Posted, not sent, so the button's command runs after this key message is done, even
            // if it closes the dialog.
            if (button && IsWindowEnabled(button))
                PostMessageA(parent, WM_COMMAND, MAKEWPARAM(LOWORD(def), BN_CLICKED), (LPARAM)button);
        }
        break;
    }
    }
}

// ---- editing -------------------------------------------------------------------------------------

int CBrowseControl::BeginEdit(int col)
{
    if (!m_attr[BRA_EDITING])
        return BRERR_DENIED;
    if (!ValidRow(m_current))
        return BRERR_ROW;
    if (!ValidColumn(col))
        return BRERR_COLUMN;
    if (m_columns[col].cellKind == BRCK_CHECK)
        return BRERR_DENIED;
    if (m_edit)
        EndEdit(true);
    EnsureVisible(m_current);
    // the whole cell in view
    RECT client;
    GetClientRect(m_hwnd, &client);
    RECT rc = CellRect(m_current, col);
    // Scrolls right only as far as the left edge allows. In a client 300 wide, a cell from 250 to
    // 400 scrolls by 100, but one from 50 to 400 scrolls by 50, keeping its start in view.
    if (rc.right > client.right || rc.left < 0)
        ScrollTo(m_top, m_xScroll + (rc.left < 0 ? rc.left : std::min(rc.left, rc.right - client.right)));
    // Scrolling has moved the cell, so its rectangle is taken again before the edit is placed.
    rc = CellRect(m_current, col);
    CellParts parts = ParseCell(CellOf(m_rows[m_current]->text, col));
    int iconSpace = parts.icon > 0 ? kIconSize + 3 : 0;
    m_editRow = m_current;
    m_editColumn = col;
    m_edit = CreateWindowExA(0, "EDIT", parts.text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL,
                             rc.left + iconSpace, rc.top, rc.right - rc.left - iconSpace, rc.bottom - rc.top,
                             m_hwnd, (HMENU)1, (HINSTANCE)GetWindowLongPtrA(m_hwnd, GWLP_HINSTANCE), nullptr);
    if (!m_edit)
        return BRERR_DENIED;
    SendMessageA(m_edit, WM_SETFONT, (WPARAM)m_font, 0);
    if (m_columns[col].editLimit > 0)
        SendMessageA(m_edit, EM_LIMITTEXT, m_columns[col].editLimit, 0);
    // Set before the window procedure is replaced, because EditProc finds its control through this
    // property.
    SetPropA(m_edit, "vlBR11.owner", (HANDLE)this);
    m_editProc = (WNDPROC)SetWindowLongPtrA(m_edit, GWLP_WNDPROC, (LONG_PTR)EditProc);
    SendMessageA(m_edit, EM_SETSEL, 0, -1);
    ShowWindow(m_edit, SW_SHOW);
    SetFocus(m_edit);
    Changed();
    return 0;
}

void CBrowseControl::EndEdit(bool commit)
{
    // m_editClosing turns away a nested call, such as one from a focus loss during closing.
    if (!m_edit || m_editClosing)
        return;
    m_editClosing = true;
    HWND edit = m_edit;
    if (commit && ValidRow(m_editRow) && ValidColumn(m_editColumn)) {
        int len = GetWindowTextLengthA(edit);
        std::string text(len + 1, '\0');
        GetWindowTextA(edit, &text[0], len + 1);
        text.resize(strlen(text.c_str()));
        int limit = m_columns[m_editColumn].editLimit;
        // EM_LIMITTEXT restricts typing only, so a cell that was already longer is cut here.
        if (limit > 0 && (int)text.size() > limit)
            text.resize(limit);
        Row& row = *m_rows[m_editRow];
        CellParts parts = ParseCell(CellOf(row.text, m_editColumn));
        std::string prefix;
        // The edit showed only the text part, so the icon number is put back in front; otherwise a
        // commit would erase the icon.
        if (parts.icon >= 0)
            prefix = "\x02" + std::to_string(parts.icon) + "\x02";
        row.text = ReplaceCell(row.text, m_editColumn, prefix + text);
    }
    bool hadFocus = GetFocus() == edit;
    m_edit = nullptr;
    // Property and procedure are taken off before DestroyWindow, so the focus loss it causes goes
    // to the standard edit procedure and not back into EndEdit.
    RemovePropA(edit, "vlBR11.owner");
    SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)m_editProc);
    DestroyWindow(edit);
    if (hadFocus)
        SetFocus(m_hwnd);
    m_editClosing = false;
    Changed();
}

LRESULT CALLBACK CBrowseControl::EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    CBrowseControl* self = (CBrowseControl*)GetPropA(hwnd, "vlBR11.owner");
    if (!self)
        return DefWindowProcA(hwnd, msg, wp, lp);
    WNDPROC base = self->m_editProc;
    switch (msg) {
    case WM_GETDLGCODE:
        // Inside a dialog, this makes Enter and Escape reach the edit instead of pressing the
        // default or cancel button.
        return DLGC_WANTALLKEYS | CallWindowProcA(base, hwnd, msg, wp, lp);
    case WM_KEYDOWN:
        if (wp == VK_RETURN || wp == VK_ESCAPE) {
            self->EndEdit(wp == VK_RETURN);
            return 0;
        }
        break;
    case WM_CHAR:
        // The characters belonging to these keys are swallowed, as a single-line edit would beep
        // at them.
        if (wp == '\r' || wp == 27 || wp == '\t')
            return 0;
        break;
    case WM_KILLFOCUS: {
        // The base procedure runs first because EndEdit destroys this window; hwnd must not be
        // used afterwards.
        LRESULT r = CallWindowProcA(base, hwnd, msg, wp, lp);
        self->EndEdit(true);
        return r;
    }
    }
    return CallWindowProcA(base, hwnd, msg, wp, lp);
}
