/*
 * Creates the button beside a browse edit and turns a click, Enter or Space into a call of the
 * edit's OnBrowse. Create stores the edit pointer and makes the window as a sibling of the edit;
 * clicks then arrive by message reflection in OnClicked, keys in PreTranslateMessage. What is
 * browsed for is decided in the edit.
 */
#include "CTkBrowseBtn.h"

#include "CTkBrowseEdit.h"
#include "CTkGlobalData.h"
#include "TkResources.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkBrowseBtn, CTkButton)

BEGIN_MESSAGE_MAP(CTkBrowseBtn, CTkButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CTkBrowseBtn::CTkBrowseBtn() : m_dwBrowseStyle(0), m_nMenuID(0), m_nSubMenu(0), m_pEdit(NULL) {}

// Runs before the base destructor, whose CleanUpGDI destroys whatever m_hIcon still holds.
CTkBrowseBtn::~CTkBrowseBtn()
{
    // The arrow belongs to its holder, not to the button's own clean-up.
    if (m_hIcon == m_iconArrow.m_hIcon)
        m_hIcon = NULL;
}

BOOL CTkBrowseBtn::Create(CTkBrowseEdit* pEdit, DWORD dwBrowseStyle, UINT nID, UINT nMenuID, int nSubMenu)
{
    m_pEdit = pEdit;
    m_dwBrowseStyle = dwBrowseStyle;
    m_nMenuID = nMenuID;
    m_nSubMenu = nSubMenu;
    // An exact match, not a bit test: a mix such as 3 is refused, though the members above are
    // already set.
    if (dwBrowseStyle != TK_BROWSE_FOLDER && dwBrowseStyle != TK_BROWSE_FILE && dwBrowseStyle != TK_BROWSE_MENU)
        return FALSE;
    if (pEdit == NULL || !::IsWindow(pEdit->m_hWnd))
        return TRUE;
    DWORD dwStyle = WS_CHILD | WS_TABSTOP | BS_CENTER | BS_VCENTER | (pEdit->GetStyle() & WS_VISIBLE);
    CString strCaption;
    if (dwBrowseStyle == TK_BROWSE_MENU)
        dwStyle |= BS_ICON;
    else
        strCaption = TkLoadString(IDS_TK_BROWSE);
    if (!CButton::Create(strCaption, dwStyle, CRect(0, 0, 0, 0), pEdit->GetParent(), nID))
        return TRUE;
    SetFontEx(&tkAfxData.fontMenu);
    ModifyStyle(0, BS_OWNERDRAW);
    SetWindowPos(pEdit, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EnableWindow(pEdit->IsWindowEnabled());
    if (dwBrowseStyle == TK_BROWSE_MENU)
        SetIconHandles(10, 10, m_iconArrow, NULL, TRUE);
    return TRUE;
}

BOOL CTkBrowseBtn::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_SPACE) && m_pEdit != NULL) {
        m_pEdit->OnBrowse();
        // Swallowing the key keeps the button from turning Space into a BN_CLICKED as well, so the
        // action runs once.
        return TRUE;
    }
    return CTkButton::PreTranslateMessage(pMsg);
}

void CTkBrowseBtn::OnClicked()
{
    if (m_pEdit != NULL)
        m_pEdit->OnBrowse();
}
