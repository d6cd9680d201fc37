#include "CTkHiddenButtonsToolbar.h"

#include "CTkBarColorPopupWnd.h"
#include "CTkExpMenuWnd.h"
#include "CTkGlobalData.h"
#include "TkColors.h"

CTkHiddenButtonsToolbar::CTkHiddenButtonsToolbar() : m_pPopup(NULL) {}

COLORREF CTkHiddenButtonsToolbar::GetBackgroundColor() const
{
    return tkAfxData.bFlatLook ? TkGetSysColor(41) : tkAfxData.clr3DFace;
}

CTkBarColorPopupWnd* CTkHiddenButtonsToolbar::CreateColorPopup(TK_DROPDOWN* pRecord, CRect rect)
{
    CTkBarColorPopupWnd* pPopup = CTkToolBar::CreateColorPopup(pRecord, rect);
    if (pPopup != NULL && m_pPopup != NULL && m_pPopup->m_pSource != NULL && m_pPopup->m_pSource->m_hWnd != NULL)
        pPopup->AddListener(m_pPopup->m_pSource->m_hWnd);
    return pPopup;
}
