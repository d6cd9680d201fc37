/*
 * Turns the key messages sent to an edit field into one shortcut: PreTranslateMessage swallows
 * each press and release, updates the modifier flags and the key, and ShowShortcut writes the
 * resulting text. m_bComplete freezes the shortcut once a non-modifier key is down, until the next
 * press or a Reset.
 */
#include "CTkShortcutEdit.h"

#include "CTkAccelManager.h"

IMPLEMENT_DYNAMIC(CTkShortcutEdit, CEdit)

BEGIN_MESSAGE_MAP(CTkShortcutEdit, CEdit)
ON_WM_KILLFOCUS()
ON_WM_RBUTTONDOWN()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CTkShortcutEdit::CTkShortcutEdit() : m_bShift(FALSE), m_bCtrl(FALSE), m_bAlt(FALSE), m_wKey(0), m_bComplete(0) {}

CTkShortcutEdit::~CTkShortcutEdit() {}

void CTkShortcutEdit::Reset()
{
    m_bShift = m_bCtrl = m_bAlt = FALSE;
    m_wKey = 0;
    m_bComplete = 0;
    if (m_hWnd != NULL)
        SetWindowText("");
}

BOOL CTkShortcutEdit::GetShortcut(WORD* pKey, BOOL* pCtrl, BOOL* pAlt, BOOL* pShift) const
{
    // A null pointer skips that value; the parts are filled in even when the shortcut is
    // incomplete and FALSE is returned.
    if (pKey != NULL)
        *pKey = m_wKey;
    if (pCtrl != NULL)
        *pCtrl = m_bCtrl;
    if (pAlt != NULL)
        *pAlt = m_bAlt;
    if (pShift != NULL)
        *pShift = m_bShift;
    return m_bComplete != 0;
}

CString CTkShortcutEdit::GetShortcutText() const
{
    CString strText;
    if (m_bCtrl)
        strText += "Ctrl+";
    if (m_bAlt)
        strText += "Alt+";
    if (m_bShift)
        strText += "Shift+";
    if (m_bComplete)
        strText += CTkAccelManager::GetKeyName(m_wKey);
    return strText;
}

void CTkShortcutEdit::ShowShortcut()
{
    CString strText = GetShortcutText();
    CString strShown;
    GetWindowText(strShown);
    // Held modifiers repeat their key-down message; unchanged text is not set again.
    if (strText == strShown)
        return;
    SetWindowText(strText);
    int nEnd = strText.GetLength();
    int nStart = 0, nStop = 0;
    // Setting the text puts the caret at the start, so it is moved behind the last character.
    GetSel(nStart, nStop);
    if (nStart != nEnd && nStop != nEnd) {
        SetSel(nEnd, nEnd);
        SendMessage(EM_SCROLLCARET, 0, 0);
    }
}

BOOL CTkShortcutEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd != m_hWnd)
        return CEdit::PreTranslateMessage(pMsg);
    BOOL bDown;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (m_bComplete)
            Reset(); // a key after a whole shortcut starts a new one
        bDown = TRUE;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        bDown = FALSE;
        break;
    default:
        return CEdit::PreTranslateMessage(pMsg);
    }
    WORD wKey = (WORD)pMsg->wParam;
    switch (wKey) {
    case VK_BACK:
        if (bDown)
            Reset();
        break;
    case VK_SHIFT:
        // Releases count only before completion: Ctrl down shows Ctrl+, F5 makes it Ctrl+F5, and
        // letting go of Ctrl then changes nothing.
        if (!m_bComplete)
            m_bShift = bDown;
        break;
    case VK_CONTROL:
        if (!m_bComplete)
            m_bCtrl = bDown;
        break;
    case VK_MENU:
        if (!m_bComplete)
            m_bAlt = bDown;
        break;
    default:
        if (bDown && !m_bComplete) {
            m_wKey = wKey;
            m_bComplete = 1;
        }
        break;
    }
    ShowShortcut();
    // TRUE for every key, so Tab, Enter and Escape become shortcut keys too instead of working the
    // dialog.
    return TRUE;
}

void CTkShortcutEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    // modifiers alone are no shortcut
    if (!m_bComplete)
        Reset();
}

void CTkShortcutEdit::OnRButtonDown(UINT, CPoint) {}

// The edit's own menu would come from the click's release: there is none.
void CTkShortcutEdit::OnContextMenu(CWnd*, CPoint) {}
