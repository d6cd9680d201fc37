/*
 * Fits the toolkit toolbar into the chevron popup: once the bar has made a deferred layout the
 * popup arranges its bars again, and a colour popup opened here also reports to the source
 * toolbar. Steps that need the popup are skipped while m_pPopup is NULL.
 */
#include "CTkHiddenButtonsToolbar.h"

#include "CTkBarColorPopupWnd.h"
#include "CTkExpMenuWnd.h"
#include "CTkGlobalData.h"
#include "TkColors.h"

BEGIN_MESSAGE_MAP(CTkHiddenButtonsToolbar, CTkToolBar)
ON_MESSAGE(TKWM_DEFERRED_LAYOUT, OnDeferredLayout)
END_MESSAGE_MAP()

CTkHiddenButtonsToolbar::CTkHiddenButtonsToolbar() : m_pPopup(NULL) {}

LRESULT CTkHiddenButtonsToolbar::OnDeferredLayout(WPARAM wParam, LPARAM lParam)
{
    m_bLayoutPending = FALSE;
    LRESULT lResult = CTkToolBar::OnDeferredLayout(wParam, lParam);
    if (m_pPopup != NULL && m_pPopup->m_hWnd != NULL && !m_pPopup->m_bDestroyed)
        m_pPopup->LayoutBars();
    return lResult;
}

COLORREF CTkHiddenButtonsToolbar::GetBackgroundColor() const
{
    return tkAfxData.bFlatLook ? TkGetSysColor(41) : tkAfxData.clr3DFace;
}

CTkBarColorPopupWnd* CTkHiddenButtonsToolbar::CreateColorPopup(TK_DROPDOWN* pRecord, CRect rect)
{
    CTkBarColorPopupWnd* pPopup = CTkToolBar::CreateColorPopup(pRecord, rect);
    // The source toolbar's window can be gone before the popup's, so its handle is checked too.
    if (pPopup != NULL && m_pPopup != NULL && m_pPopup->m_pSource != NULL && m_pPopup->m_pSource->m_hWnd != NULL)
        pPopup->AddListener(m_pPopup->m_pSource->m_hWnd);
    return pPopup;
}
