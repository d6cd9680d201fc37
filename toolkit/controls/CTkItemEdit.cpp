/*
 * Edits one string in place and reports the outcome to the owner once. Return, Escape and a loss
 * of focus all lead to EndLabelEdit, which posts the close, stores the text unless cancelled and
 * then sends the notification. The posted WM_CLOSE later leads to PostNcDestroy, where an
 * auto-delete editor frees itself.
 */
#include "CTkItemEdit.h"

#include "CTkBrowseBtn.h"
#include "CTkGlobalData.h"
#include "TkControlMessages.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkItemEdit, CTkBrowseEdit)

BEGIN_MESSAGE_MAP(CTkItemEdit, CTkBrowseEdit)
ON_WM_CHAR()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CTkItemEdit::CTkItemEdit(CWnd* pList, const CRect& rect, CString* pTarget, DWORD dwBrowseStyle, BOOL bAutoDelete)
    : m_bEnded(false), m_bNotified(false), m_bAutoDelete(bAutoDelete != FALSE), m_bCancelled(false), m_pTarget(pTarget)
{
    m_nGap = 0;
    m_dwBrowseStyle = dwBrowseStyle;
    // Made through its own Create: it sets itself up at WM_CREATE.
    if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, pList, IDC_TK_ITEM_EDIT))
        return;
    SetFont(&tkAfxData.fontMenu);
    if (m_pTarget != NULL)
        SetWindowText(*m_pTarget);
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
    SetFocus();
    m_pDlgOwner = this;
}

CTkItemEdit::~CTkItemEdit() {}

void CTkItemEdit::EndLabelEdit()
{
    // Closing takes the focus away and so leads here again; the flag makes the second call do
    // nothing.
    if (m_bEnded)
        return;
    if (m_pBrowseBtn != NULL && ::IsWindow(m_pBrowseBtn->m_hWnd))
        m_pBrowseBtn->PostMessage(WM_CLOSE);
    // Posted, not sent: closing can end in "delete this", and the text must still be read below.
    PostMessage(WM_CLOSE);
    m_bEnded = true;
    if (m_bNotified)
        return;
    UINT nCode = LBN_TK_LABELEDITCANCEL;
    if (!m_bCancelled) {
        m_bNotified = true;
        if (m_pTarget != NULL)
            GetWindowText(*m_pTarget);
        nCode = LBN_TK_LABELEDITEND;
    }
    CWnd* pOwner = GetOwner();
    if (pOwner != NULL)
        pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TK_ITEM_EDIT, nCode), (LPARAM)m_hWnd);
}

BOOL CTkItemEdit::PreTranslateMessage(MSG* pMsg)
{
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        // An Escape after the end can't turn an accepted edit into a cancelled one.
        if (pMsg->wParam == VK_ESCAPE && !m_bEnded)
            m_bCancelled = true;
        EndLabelEdit();
        return TRUE;
    }
    return CTkBrowseEdit::PreTranslateMessage(pMsg);
}

void CTkItemEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN || nChar == VK_ESCAPE) {
        if (nChar == VK_ESCAPE && !m_bEnded)
            m_bCancelled = true;
        EndLabelEdit();
        return;
    }
    CTkBrowseEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CTkItemEdit::OnKillFocus(CWnd* pNewWnd)
{
    CTkBrowseEdit::OnKillFocus(pNewWnd);
    // A browse action moves the focus to its dialog or menu and gives it back afterwards.
    if (m_bBrowsing)
        return;
    // The button belongs to the edit; ending here would close it before its click is handled.
    if (pNewWnd != NULL && m_pBrowseBtn != NULL && pNewWnd->m_hWnd == m_pBrowseBtn->m_hWnd)
        return;
    EndLabelEdit();
}

void CTkItemEdit::PostNcDestroy()
{
    CTkBrowseEdit::PostNcDestroy();
    // Must stay the last step, and needs an editor made with new.
    if (m_bAutoDelete)
        delete this;
}
