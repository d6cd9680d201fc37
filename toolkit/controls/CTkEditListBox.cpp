/*
 * Edits the rows of a list box through one temporary editor window, m_pEditor. EditItem opens it
 * over the selected row or over a blank row added for the purpose; when the edit ends, a
 * WM_COMMAND brings OnCommand to OnEndEdit, which stores or drops the text and tells the owner.
 * m_nEditIndex, m_bNewItem and m_strEditText carry the state from one to the other. The strip's
 * buttons and the keyboard lead to the same methods. OnWindowPosChanging cuts the strip's height
 * off each new rectangle and OnWindowPosChanged then puts the strip there.
 */
#include "CTkEditListBox.h"

#include <algorithm>

#include "CTkBrowseEdit.h"
#include "CTkGlobalData.h"
#include "CTkItemEdit.h"
#include "TkControlMessages.h"
#include "TkResources.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkEditListBox, CTkListBox)

BEGIN_MESSAGE_MAP(CTkEditListBox, CTkListBox)
ON_WM_CREATE()
ON_MESSAGE(TKWM_DEFERRED_INIT, OnDeferredInit)
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcButtonDown)
ON_MESSAGE(WM_NCRBUTTONDOWN, OnNcButtonDown)
ON_MESSAGE(WM_NCMBUTTONDOWN, OnNcButtonDown)
ON_WM_WINDOWPOSCHANGING()
ON_WM_WINDOWPOSCHANGED()
ON_WM_ENABLE()
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTkEditListBox::CTkEditListBox()
    : m_nEditIndex(-1), m_bNeedsGroup(TRUE), m_bNewItem(FALSE), m_bEditingEnabled(true), m_dwEditStyle(0),
      m_nTextLimit(0), m_pEditor(NULL)
{
    SetListEditStyle(IDS_TK_FOLDERS_CAPTION, TK_BROWSE_FOLDER);
}

// The strip is a child of the list's parent, not of the list, so it does not go with the list's
// window and has to be destroyed here.
CTkEditListBox::~CTkEditListBox()
{
    DestroyEditor();
    if (m_editGroup.m_hWnd != NULL)
        m_editGroup.DestroyWindow();
}

void CTkEditListBox::SetEditStyle(LPCTSTR lpszCaption, DWORD dwStyle)
{
    m_strCaption = lpszCaption;
    m_dwEditStyle = dwStyle;
    if (m_editGroup.m_hWnd != NULL)
        m_editGroup.SetWindowText(m_strCaption);
}

void CTkEditListBox::SetListEditStyle(UINT nIDCaption, DWORD dwStyle) { SetEditStyle(TkLoadString(nIDCaption), dwStyle); }

void CTkEditListBox::SetDlgFilter(LPCTSTR lpszFilter) { m_strFilter = lpszFilter; }

// The style is read each time, so setting TK_EDITLIST_NOGROUP later also stops the list from
// making room, even with a strip in place.
BOOL CTkEditListBox::HasGroup() const { return !(m_dwEditStyle & TK_EDITLIST_NOGROUP) && ::IsWindow(m_editGroup.m_hWnd); }

void CTkEditListBox::PreSubclassWindow()
{
    CTkListBox::PreSubclassWindow();
    // Posted, because the window may still be in creation. For a list made by Create the message
    // from OnCreate comes first and this one second; m_bNeedsGroup keeps the strip from being made
    // twice.
    PostMessage(TKWM_DEFERRED_INIT, 0, 0);
}

int CTkEditListBox::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CTkListBox::OnCreate(lpcs) == -1)
        return -1;
    // Sent, not posted, so that the strip is tried before Create returns.
    SendMessage(TKWM_DEFERRED_INIT, 0, 0);
    return 0;
}

LRESULT CTkEditListBox::OnDeferredInit(WPARAM wParam, LPARAM lParam)
{
    // The list's own set-up (owner-drawn rows, menu font), then the strip once.
    CTkListBox::OnDeferredInit(wParam, lParam);
    if (m_bNeedsGroup) {
        m_bNeedsGroup = FALSE;
        if (!(m_dwEditStyle & TK_EDITLIST_NOGROUP))
            CreateEditGroup();
    }
    return 0;
}

BOOL CTkEditListBox::CreateEditGroup()
{
    CWnd* pParent = GetParent();
    // The strip copies the list's visibility, so a hidden list does not get a visible strip.
    DWORD dwStyle = WS_CHILD | WS_TABSTOP | SS_CENTERIMAGE | (GetStyle() & WS_VISIBLE);
    if (!m_editGroup.CreateEx(WS_EX_STATICEDGE, "Static", m_strCaption, dwStyle, CRect(0, 0, 0, 0), pParent,
                              IDC_TK_EDIT_GROUP))
        return FALSE;
    m_editGroup.Initialize(this);
    if (m_bUseToolkitFont)
        SetFont(&tkAfxData.fontMenu);
    PositionEditGroup(TRUE);
    m_editGroup.EnableWindow(IsWindowEnabled());
    return TRUE;
}

void CTkEditListBox::PositionEditGroup(BOOL bSizeList)
{
    if (!HasGroup())
        return;
    CRect rect;
    GetWindowRect(&rect);
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        pParent->ScreenToClient(&rect);
    // The list's own rectangle passes through OnWindowPosChanging, which makes the room: top 10
    // and height 200 become top 32 and height 178, and the strip goes to top 10. Each call with
    // TRUE takes another 22 pixels, so the set-up makes it only once.
    if (bSizeList)
        SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(), SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        m_editGroup.SetWindowPos(CWnd::FromHandle(HWND_TOP), rect.left, rect.top - kGroupHeight, rect.Width(), kGroupHeight,
                                 SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

void CTkEditListBox::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CTkListBox::OnWindowPosChanging(lpwndpos);
    if (!HasGroup())
        return;
    // The caller's rectangle includes the strip.
    if (!(lpwndpos->flags & SWP_NOMOVE))
        lpwndpos->y += kGroupHeight;
    // Position and size are adjusted separately, so a plain move does not shorten the list and a
    // plain resize does not shift it. A height of 15 becomes 0, not -7.
    if (!(lpwndpos->flags & SWP_NOSIZE))
        lpwndpos->cy = std::max(0, lpwndpos->cy - kGroupHeight);
}

void CTkEditListBox::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CTkListBox::OnWindowPosChanged(lpwndpos);
    // FALSE matters here: TRUE would set the list's place from within its own change message and
    // shrink it again each time.
    PositionEditGroup(FALSE);
}

void CTkEditListBox::OnEnable(BOOL bEnable)
{
    CTkListBox::OnEnable(bEnable);
    if (HasGroup())
        m_editGroup.EnableWindow(bEnable);
}

void CTkEditListBox::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CTkListBox::OnShowWindow(bShow, nStatus);
    // As a sibling window the strip does not follow the list's visibility by itself.
    if (HasGroup())
        m_editGroup.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CTkEditListBox::OnDestroy()
{
    // An open editor goes with the list, unreported: nobody is left to be told.
    if (m_pEditor != NULL) {
        m_pEditor->m_bEnded = true;
        m_pEditor = NULL;
    }
    CTkListBox::OnDestroy();
}

void CTkEditListBox::Notify(UINT nCode)
{
    // The owner is the parent unless SetOwner named another window. The message is sent, so the
    // owner's handler has finished when Notify returns, and it may have changed or destroyed the
    // list.
    CWnd* pOwner = GetOwner();
    if (pOwner != NULL)
        pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

BOOL CTkEditListBox::EditItem(BOOL bNewItem)
{
    if (!m_bEditingEnabled || !::IsWindow(m_hWnd))
        return FALSE;
    // One editor at a time: an open one ends first, keeping what was typed.
    DestroyEditor();
    // Keeps the added row and the moved selection from flickering. Every way out below has to turn
    // drawing on again.
    SetRedraw(FALSE);
    m_strEditText.Empty();
    int nSel = GetCurSel();
    if (bNewItem || nSel < 0) {
        // The returned index is used because a sorted list need not put the blank row at the end.
        m_nEditIndex = AddString("");
        SetCurSel(m_nEditIndex);
        m_bNewItem = TRUE;
    } else {
        m_bNewItem = FALSE;
        m_nEditIndex = nSel;
        if (nSel >= GetCount() || GetCount() == 0) {
            SetCurSel(-1);
            m_nEditIndex = -1;
            SetRedraw(TRUE);
            Invalidate();
            return FALSE;
        }
        GetText(nSel, m_strEditText);
    }
    SetRedraw(TRUE);
    Invalidate();
    if (m_nEditIndex < 0)
        return FALSE;
    CRect rect;
    GetItemRect(m_nEditIndex, &rect);
    // The editor is narrower than the row but taller: a row of (0, 32, 100, 48) gives (2, 30, 98,
    // 50).
    rect.left += 2;
    rect.right -= 2;
    rect.top -= 2;
    rect.bottom += 2;
    // The editor gets the address of m_strEditText, so that string must stay untouched while the
    // edit is open. Only the browse bits of the style are passed on.
    CTkItemEdit* pEditor = new CTkItemEdit(this, rect, &m_strEditText,
                                           m_dwEditStyle & (TK_BROWSE_FOLDER | TK_BROWSE_FILE | TK_BROWSE_MENU), TRUE);
    // Without a window the editor cannot delete itself, so it is deleted here, and the blank row
    // goes with it.
    if (pEditor->m_hWnd == NULL) {
        delete pEditor;
        if (m_bNewItem)
            DeleteString(m_nEditIndex);
        m_nEditIndex = -1;
        return FALSE;
    }
    m_pEditor = pEditor;
    if (m_nTextLimit > 0)
        m_pEditor->LimitText(m_nTextLimit);
    if (!m_strFilter.IsEmpty())
        m_pEditor->SetDlgFilter(m_strFilter);
    return TRUE;
}

void CTkEditListBox::DestroyEditor()
{
    // Kept in a local because OnEndEdit clears m_pEditor while EndLabelEdit is still running.
    CTkItemEdit* pEditor = m_pEditor;
    if (pEditor == NULL)
        return;
    // Its end is reported first (the list forgets it then), whether or not it has the focus.
    pEditor->EndLabelEdit();
    m_pEditor = NULL;
    if (::IsWindow(pEditor->m_hWnd))
        pEditor->DestroyWindow(); // it deletes itself
}

void CTkEditListBox::OnEndEdit()
{
    // Noted before the pointer goes, for the focus test at the end. Once the pointer is cleared,
    // DestroyEditor and PreTranslateMessage treat the edit as over, even if the owner calls back
    // during Notify.
    HWND hEditor = m_pEditor != NULL ? m_pEditor->m_hWnd : NULL;
    m_pEditor = NULL;
    int nIndex = m_nEditIndex;
    if (m_bNewItem) {
        m_bNewItem = FALSE;
        // The blank row was only a place for the editor. The text is added afresh, so a sorted
        // list files it correctly, and m_nEditIndex holds its final row before the owner is told.
        // Empty text leaves no row and counts as cancelled.
        if (nIndex >= 0)
            DeleteString(nIndex);
        if (!m_strEditText.IsEmpty()) {
            nIndex = AddString(m_strEditText);
            m_nEditIndex = nIndex;
            Notify(LBN_TK_NEWITEM);
        } else {
            nIndex = -1;
            Notify(LBN_TK_LABELEDITCANCEL);
        }
    } else {
        // The row that was edited, even when a click has moved the selection meanwhile.
        CString strText;
        if (nIndex >= 0 && nIndex < GetCount())
            GetText(nIndex, strText);
        // A list box cannot replace a string, so the row is deleted and inserted again, and its
        // item data has to be carried across. InsertString does not sort, so the row keeps its
        // index. Unchanged text is reported as cancelled.
        if (nIndex >= 0 && nIndex < GetCount() && strText != m_strEditText) {
            DWORD_PTR dwData = GetItemData(nIndex);
            DeleteString(nIndex);
            InsertString(nIndex, m_strEditText);
            SetItemData(nIndex, dwData);
            Notify(LBN_TK_LABELEDITEND);
        } else {
            Notify(LBN_TK_LABELEDITCANCEL);
        }
    }
    // The owner may have destroyed the list while it was being told.
    if (!::IsWindow(m_hWnd))
        return;
    SetCurSel(nIndex);
    // The list takes the focus unless it went to another window (a click elsewhere).
    HWND hFocus = ::GetFocus();
    if (hFocus == NULL || hFocus == hEditor || hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus))
        SetFocus();
}

void CTkEditListBox::DeleteSelected()
{
    // Sent while the row still exists, so the owner can read it. The selection is fetched
    // afterwards: an owner that clears it keeps the row. LBN_TK_DELETEITEM follows in either case.
    Notify(LBN_TK_PREDELETEITEM);
    int nSel = GetCurSel();
    if (nSel >= 0) {
        DeleteString(nSel);
        int nCount = GetCount();
        // The selection stays at the same index, now the next row, or moves to the new last one:
        // of five rows, deleting row 1 selects row 1 again, deleting row 4 selects row 3.
        if (nCount > 0)
            SetCurSel(nSel < nCount ? nSel : nCount - 1);
    }
    SetFocus();
    Notify(LBN_TK_DELETEITEM);
}

void CTkEditListBox::MoveSelected(BOOL bUp)
{
    int nSel = GetCurSel();
    // The row above the selection goes below it, or the selection goes below the row after it.
    int nTake = bUp ? nSel - 1 : nSel;
    // With rows A, B, C and B selected, up takes A out and inserts it at 1 (B, A, C, selection 0);
    // down takes B out and inserts it at 2 (A, C, B, selection 2). At the top nTake is -1 and at
    // the bottom nTo equals the count, so nothing moves, but the owner is still notified.
    int nTo = bUp ? nSel : nSel + 1;
    if (nSel >= 0 && nTake >= 0 && nTo < GetCount()) {
        CString strText;
        GetText(nTake, strText);
        DWORD_PTR dwData = GetItemData(nTake);
        DeleteString(nTake);
        InsertString(nTo, strText);
        SetItemData(nTo, dwData);
        SetCurSel(bUp ? nSel - 1 : nSel + 1);
    }
    SetFocus();
    Notify(bUp ? LBN_TK_MOVEITEMUP : LBN_TK_MOVEITEMDOWN);
}

BOOL CTkEditListBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam), nCode = HIWORD(wParam);
    // Both codes are handled alike; OnEndEdit judges the outcome by the text alone.
    if (nID == IDC_TK_ITEM_EDIT && (nCode == LBN_TK_LABELEDITEND || nCode == LBN_TK_LABELEDITCANCEL)) {
        OnEndEdit();
        return TRUE;
    }
    if (nID == IDC_TK_EDIT_GROUP) {
        switch (nCode) {
        case LBN_TK_NEWITEM:
            EditItem(TRUE);
            return TRUE;
        case LBN_TK_DELETEITEM:
            DeleteSelected();
            return TRUE;
        case LBN_TK_MOVEITEMUP:
        case LBN_TK_MOVEITEMDOWN:
            MoveSelected(nCode == LBN_TK_MOVEITEMUP);
            return TRUE;
        }
    }
    return CTkListBox::OnCommand(wParam, lParam);
}

void CTkEditListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CTkListBox::OnLButtonDblClk(nFlags, point);
    // With no row selected this adds a new one, although FALSE is passed.
    EditItem(FALSE);
}

void CTkEditListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    CTkListBox::OnLButtonDown(nFlags, point);
    // A click beside the rows (below the last one) selects nothing.
    int nSel = GetCurSel();
    CRect rect;
    // The base class can select the nearest row for such a click, so the point is checked against
    // the selected row afterwards.
    if (nSel >= 0 && GetItemRect(nSel, &rect) != LB_ERR && !rect.PtInRect(point))
        SetCurSel(-1);
}

LRESULT CTkEditListBox::OnNcButtonDown(WPARAM, LPARAM)
{
    // A press on the scroll bar does not take the focus from the editor, so the edit is ended here
    // before the row can scroll away beneath it.
    DestroyEditor();
    return Default();
}

BOOL CTkEditListBox::PreTranslateMessage(MSG* pMsg)
{
    bool bKey = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    if (m_pEditor != NULL) {
        // The Tab message then goes on to the base class, so it can still move on to the next
        // control.
        if (bKey && pMsg->wParam == VK_TAB) {
            SetFocus(); // the editor's focus loss ends the edit
            return CTkListBox::PreTranslateMessage(pMsg);
        }
        return m_pEditor->PreTranslateMessage(pMsg);
    }
    if (bKey && pMsg->hwnd == m_hWnd) {
        // Acting on the release gives one action per key press, however long the key is held. With
        // Alt down the arrows arrive as WM_SYSKEYUP; if Alt is let go first, nothing moves.
        if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_DELETE && GetCurSel() >= 0)
            DeleteSelected();
        else if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_INSERT)
            EditItem(TRUE);
        else if (pMsg->message == WM_SYSKEYUP && (pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN) &&
                 ::GetKeyState(VK_MENU) < 0 && GetCurSel() >= 0)
            MoveSelected(pMsg->wParam == VK_UP);
    }
    return CTkListBox::PreTranslateMessage(pMsg);
}
