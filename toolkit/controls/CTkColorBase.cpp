/*
 * Turns mouse presses, drags and double clicks into picked colours: MouseToPicture maps the
 * position, and SelectPoint reads that pixel from the memory device context and sends it to the
 * parent. Without a device context a pick finds no colour and just moves the point. SetColor works
 * the other way, from a given colour to the HSL values, and sends nothing.
 */
#include "CTkColorBase.h"

#include <afxdlgs.h>

#include "TkColors.h"

int CTkColorBase::s_nFocusKind = 0;

BEGIN_MESSAGE_MAP(CTkColorBase, CStatic)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(TKWM_DEFERRED_INIT, OnDeferredInit)
END_MESSAGE_MAP()

CTkColorBase::CTkColorBase()
    : m_clr(0), m_bNeedsInit(TRUE), m_dLum(0.0), m_dSat(0.0), m_dHue(0.0), m_nPointX(0), m_nPointY(0)
{
    TkRGBtoHSL(m_clr, &m_dHue, &m_dSat, &m_dLum);
}

CTkColorBase::~CTkColorBase() {}

void CTkColorBase::EndColorDialog(CWnd* pControl)
{
    CWnd* pPage = pControl != NULL ? pControl->GetParent() : NULL;
    CWnd* pSheet = pPage != NULL ? pPage->GetParent() : NULL;
    // GetParent can return a temporary CWnd that is no CPropertySheet; only the permanent handle
    // map yields the dialog's real object, which the cast needs.
    CPropertySheet* pDialog = pSheet != NULL ? DYNAMIC_DOWNCAST(CPropertySheet, CWnd::FromHandlePermanent(pSheet->m_hWnd))
                                             : NULL;
    if (pDialog != NULL)
        pDialog->EndDialog(IDOK);
}

void CTkColorBase::SetColor(COLORREF clr, BOOL)
{
    m_clr = clr;
    TkRGBtoHSL(clr, &m_dHue, &m_dSat, &m_dLum);
    if (m_hWnd != NULL)
        Invalidate(TRUE);
}

COLORREF CTkColorBase::GetColor() { return m_clr; }

COLORREF CTkColorBase::GetPicturePixel(int x, int y)
{
    if (m_dcPicture.m_hDC == NULL)
        return CLR_INVALID;
    return m_dcPicture.GetPixel(x, y);
}

void CTkColorBase::SelectPoint(int x, int y, BOOL bNotify)
{
    COLORREF clr = GetPicturePixel(x, y);
    if (clr != CLR_INVALID) {
        m_clr = clr;
        if (bNotify && GetParent() != NULL)
            GetParent()->SendMessage(TKWM_UPDATECOLOR, (WPARAM)clr, 0);
    }
    m_nPointX = x;
    m_nPointY = y;
}

void CTkColorBase::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // Posted, so the set-up runs once subclassing is over. A window made by Create gets the
    // message from OnCreate as well, and m_bNeedsInit lets only the first one act.
    PostMessage(TKWM_DEFERRED_INIT);
}

int CTkColorBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CStatic::OnCreate(lpCreateStruct) == -1)
        return -1;
    SendMessage(TKWM_DEFERRED_INIT);
    return 0;
}

LRESULT CTkColorBase::OnDeferredInit(WPARAM, LPARAM)
{
    if (m_bNeedsInit) {
        m_bNeedsInit = FALSE;
        // Without SS_NOTIFY a static control receives no mouse clicks.
        ModifyStyle(0, SS_NOTIFY);
    }
    return 0;
}

void CTkColorBase::OnLButtonDown(UINT, CPoint point)
{
    Default();
    // Capture keeps the drag coming when the mouse leaves the control.
    SetCapture();
    point = MouseToPicture(point);
    SelectPoint(point.x, point.y, TRUE);
    if (::GetFocus() != m_hWnd)
        SetFocus();
}

void CTkColorBase::OnMouseMove(UINT nFlags, CPoint point)
{
    Default();
    if (!(nFlags & MK_LBUTTON))
        return;
    point = MouseToPicture(point);
    SelectPoint(point.x, point.y, TRUE);
    if (::GetFocus() != m_hWnd)
        SetFocus();
}

void CTkColorBase::OnLButtonUp(UINT, CPoint)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Default();
}

void CTkColorBase::OnLButtonDblClk(UINT, CPoint point)
{
    Default();
    point = MouseToPicture(point);
    // The parent has the colour before the dialog ends.
    SelectPoint(point.x, point.y, TRUE);
    EndColorDialog(this);
}
