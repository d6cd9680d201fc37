/*
 * Filters each typed character against a style mask before the edit control sees it. OnChar tries
 * the special cases in order, then matches the character's class from ClassOf against the mask,
 * and what passes reaches the control's former window procedure through PassChar. That procedure
 * is the one SubclassWindow saved, so subclassing has to come before typing is filtered. The beep
 * function is shared by all instances.
 */
#include "CParsedEdit.h"

#include <ctype.h>

IMPLEMENT_DYNAMIC(CParsedEdit, CEdit)

BEGIN_MESSAGE_MAP(CParsedEdit, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {

CParsedEdit::BeepFunction g_pfnBeep = &::MessageBeep;

DWORD ClassOf(UINT c)
{
    if (c >= '0' && c <= '9')
        return PES_DIGITS;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        return PES_LETTERS;
    switch (c) {
    case ' ':
        return PES_SPACE;
    case '+':
    case '-':
        return PES_SIGN;
    case '%':
        return PES_PERCENT;
    case '.':
        return PES_DECIMAL;
    case '/':
        return PES_SLASH;
    // Control characters and accented letters land here too, so they need PES_OTHER or the extra
    // string.
    default:
        return PES_OTHER;
    }
}

} // namespace

CParsedEdit::CParsedEdit() : m_nDecimalLimit(-1), m_dwStyle((DWORD)-1), m_pfnSuperEdit(NULL) {}

CParsedEdit::BeepFunction CParsedEdit::SetBeepFunction(BeepFunction pfn)
{
    BeepFunction previous = g_pfnBeep;
    g_pfnBeep = pfn != NULL ? pfn : &::MessageBeep;
    return previous;
}

void CParsedEdit::SetParseStyle(DWORD dwStyle)
{
    m_dwStyle = dwStyle;
    m_strExtra.Empty();
    // -1 has the PES_EXTRA bit set as well, so it is ruled out first. A style of 0x00648001 means
    // digits plus the characters of string 100.
    if (dwStyle != (DWORD)-1 && (dwStyle & PES_EXTRA) != 0 && !m_strExtra.LoadString(dwStyle >> 16))
        m_strExtra.Empty();
}

BOOL CParsedEdit::SubclassEdit(UINT nID, CWnd* pParent, DWORD dwStyle)
{
    HWND hControl = pParent != NULL ? ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID) : NULL;
    if (hControl == NULL)
        return FALSE;
    SetParseStyle(dwStyle);
    return SubclassWindow(hControl);
}

BOOL CParsedEdit::SubclassWindow(HWND hWnd)
{
    // Read before subclassing, because afterwards the window's procedure is MFC's own.
    m_pfnSuperEdit = (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
    if (!CEdit::SubclassWindow(hWnd)) {
        m_pfnSuperEdit = NULL;
        return FALSE;
    }
    return TRUE;
}

WNDPROC* CParsedEdit::GetSuperWndProcAddr() { return &m_pfnSuperEdit; }

void CParsedEdit::Beep() { g_pfnBeep((UINT)-1); }

void CParsedEdit::PassChar(UINT c)
{
    const MSG* pMsg = GetCurrentMessage();
    DefWindowProc(WM_CHAR, (WPARAM)c, pMsg->lParam);
}

void CParsedEdit::OnChar(UINT nChar, UINT, UINT)
{
    const DWORD style = m_dwStyle;
    if (style == (DWORD)-1 || nChar == VK_BACK) {
        PassChar(nChar);
        return;
    }
    if (style == PES_ALL_BUT_SPACE) {
        if (nChar != ' ')
            PassChar(nChar);
        return;
    }
    if ((style & PES_DECIMAL) && (nChar == '.' || nChar == ',')) {
        CString text;
        GetWindowText(text);
        if (text.Find('.') >= 0)
            Beep();
        else
            PassChar('.');
        return;
    }
    // Must precede the next test, which would turn the slash into a point.
    if ((style & PES_DATE) && (style & PES_SLASH) && nChar == '/') {
        PassChar(nChar);
        return;
    }
    if ((style & PES_DATE) && (nChar == '/' || nChar == ',' || nChar == '.')) {
        PassChar('.');
        return;
    }
    const DWORD cls = ClassOf(nChar);
    // Zero is kept out of the search because it could match the string's terminator; values from
    // 256 up would be cut by the cast.
    BOOL allowed = (style & cls) != 0 || ((style & PES_DATE) && cls == PES_DIGITS) ||
                   ((style & PES_EXTRA) && nChar != 0 && nChar < 256 && m_strExtra.Find((TCHAR)nChar) >= 0);
    if (!allowed) {
        Beep();
        return;
    }
    if (m_nDecimalLimit < 0) {
        PassChar(nChar);
        return;
    }
    // The control inserts the character itself, replacing any selection, and the result is then
    // measured. With a limit of 2, typing 3 after "1.25" gives "1.253": 5 - 1 - 1 = 3 places, so
    // the old text and selection return.
    CString before;
    GetWindowText(before);
    int selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    PassChar(nChar);
    CString after;
    GetWindowText(after);
    const int point = after.Find('.');
    if (point >= 0 && after.GetLength() - point - 1 > m_nDecimalLimit) {
        SetWindowText(before);
        SetSel(selStart, selEnd);
        Beep();
    }
}
