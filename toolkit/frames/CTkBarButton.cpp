/*
 * Paints the button in the colours of its docking window. DrawItem chooses the face colour before
 * the base draws, and DrawIcon adds the icon; both read m_bActive while drawing, so a change shows
 * at the next repaint. The bitmaps are deleted here, the icons are not.
 */
#include "CTkBarButton.h"

#include "CTkDockWindow.h"
#include "CTkGlobalData.h"

IMPLEMENT_DYNAMIC(CTkBarButton, CTkButton)

CTkBarButton::CTkBarButton(CTkDockWindow* pDockWindow) : m_pDockWindow(pDockWindow) {}

CTkBarButton::~CTkBarButton()
{
    // the base's destructor would destroy the icons through its own clean-up
    m_hIcon = m_hIconPushed = NULL;
}

CPoint CTkBarButton::IconOffset(BOOL bPressed, BOOL bHasPushedIcon)
{
    // Without a pushed icon the shift is what shows the press: from a corner at (10, 10) the icon
    // moves from (11, 11) to (12, 12).
    return bPressed && !bHasPushedIcon ? CPoint(2, 2) : CPoint(1, 1);
}

BOOL CTkBarButton::IsIconWhite(BOOL bFlatLook, BOOL bActive, BOOL bDisabled) { return bFlatLook && bActive && !bDisabled; }

void CTkBarButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    BOOL bActive = m_pDockWindow != NULL && m_pDockWindow->m_bActive;
    SetColorFace(tkAfxData.bFlatLook && bActive ? tkAfxData.clrActiveCaption : tkAfxData.clr3DFace, FALSE);
    CTkButton::DrawItem(lpDrawItemStruct);
}

COLORREF CTkBarButton::GetColorFace() { return m_clrFace; }

DWORD CTkBarButton::GetXButtonStyle() { return m_dwXStyle; }

void CTkBarButton::CleanUpGDI()
{
    if (m_hBitmap != NULL)
        ::DeleteObject(m_hBitmap);
    if (m_hBitmapDisabled != NULL)
        ::DeleteObject(m_hBitmapDisabled);
    // Cleared so that a second call finds nothing to delete.
    m_hBitmap = m_hBitmapDisabled = NULL;
}

void CTkBarButton::DrawIcon(CDC* pDC, UINT nState, CRect& rcItem)
{
    if (m_hIcon == NULL)
        return;
    BOOL bPressed = (nState & ODS_SELECTED) != 0;
    HICON hIcon = bPressed && m_hIconPushed != NULL ? m_hIconPushed : m_hIcon;
    CPoint pt = rcItem.TopLeft() + IconOffset(bPressed, m_hIconPushed != NULL);
    CSize size(m_cxImage, m_cyImage);
    BOOL bActive = m_pDockWindow != NULL && m_pDockWindow->m_bActive;
    if (IsIconWhite(tkAfxData.bFlatLook, bActive, (nState & ODS_DISABLED) != 0)) {
        CBrush brush(RGB(255, 255, 255));
        // DSS_MONO paints the icon's shape with the brush, here white.
        pDC->DrawState(pt, size, hIcon, DST_ICON | DSS_MONO, &brush);
    } else {
        pDC->DrawState(pt, size, hIcon, DST_ICON, (CBrush*)NULL);
    }
}
