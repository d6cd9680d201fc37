/*
 * Runs a colour popup from its creation to its deletion. CreatePopup stores the button's
 * rectangle, and OnCreate, called within it, sets the frame style, shows the shadows, takes the
 * mouse capture and notifies the owner. Escape, a click outside and leaving the application go
 * through EndSelection, which reports an index and posts WM_CLOSE, while plain deactivation posts
 * WM_CLOSE alone. An open dialog, as told by IsDialogOpen(), holds back closing by click or
 * deactivation. OnDestroy then notifies the owner again and resets the shared tkMenuState and the
 * toolbar button.
 */
#include "CTkBarColorPopupWnd.h"

#include "CTkGlobalData.h"
#include "CTkShadowWndManager.h"
#include "CTkToolBar.h"
#include "TkColors.h"
#include "TkMenuState.h"
#include "TkPopupPainting.h"

namespace {
const int kColorFrame = 43;
const int kColorJoint = 30;
} // namespace

BEGIN_MESSAGE_MAP(CTkBarColorPopupWnd, CTkColorPopupWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ACTIVATE()
ON_WM_ACTIVATEAPP()
ON_WM_LBUTTONDOWN()
ON_WM_KILLFOCUS()
ON_WM_NCPAINT()
ON_WM_NCCALCSIZE()
END_MESSAGE_MAP()

CTkBarColorPopupWnd::CTkBarColorPopupWnd(BOOL bAutoDelete, UINT nCommandID)
    : m_bAutoDelete(bAutoDelete), m_bShadows(TRUE), m_rcButton(0, 0, 0, 0), m_nCommandID(nCommandID)
{
}

// The margins and m_rcButton are set before the base call, because OnCreate runs inside it and
// already needs the rectangle for the shadows.
BOOL CTkBarColorPopupWnd::CreatePopup(const RECT& rcButton, CWnd* pOwner, DWORD dwStyle, COLORREF clrCurrent,
                                      COLORREF clrDefault)
{
    const BOOL bFlat = tkAfxData.bFlatLook;
    m_nMarginLeft = 4;
    m_nMarginTop = 4;
    m_nMarginRight = m_nMarginBottom = bFlat ? 6 : 10;
    m_rcButton = rcButton;
    // Only this copy is shortened: a button whose bottom is 100 is passed on as 99, while
    // m_rcButton keeps 100 for the shadows and the joint.
    CRect rcPlace(rcButton);
    // in the flat look the popup overlaps the button's lowest row
    if (bFlat && pOwner != NULL && pOwner->IsKindOf(RUNTIME_CLASS(CTkToolBar)))
        rcPlace.bottom -= 1;
    return CTkColorPopupWnd::CreatePopup(rcPlace, pOwner, dwStyle | kStylePopup, clrCurrent, clrDefault);
}

int CTkBarColorPopupWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTkColorPopupWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (tkAfxData.bFlatLook) {
        // The system borders have to go, since OnNcCalcSize reserves just one pixel in the flat
        // look. SWP_FRAMECHANGED makes Windows calculate the client area again.
        ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0, SWP_FRAMECHANGED);
        ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
        if (tkAfxData.bMenuShadows && m_bShadows) {
            theShadowWndManager.ShowShadows(m_hWnd, m_rcButton);
            if (tkMenuState.nTrackButtonSide != 0 && !m_rcButton.IsRectEmpty())
                theShadowWndManager.ShowRectShadows(m_rcButton.left, m_rcButton.top, m_rcButton.right,
                                                    m_rcButton.bottom, m_hWnd);
        }
    } else {
        ModifyStyle(0, WS_DLGFRAME, SWP_FRAMECHANGED);
    }
    // With the capture, clicks outside the popup reach OnLButtonDown too, which is how it notices
    // them.
    SetCapture();
    if (m_pOwner != NULL && m_pOwner->m_hWnd != NULL)
        m_pOwner->SendMessage(TKWM_COLOR_POPUP_OPENED, (WPARAM)(DWORD)m_clrCurrent, (LPARAM)m_nCommandID);
    return 0;
}

void CTkBarColorPopupWnd::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // One pixel is taken off on each side, so a window of 200 by 150 gets a client area of 198 by
    // 148. OnNcPaint draws its frame in just this ring.
    if (tkAfxData.bFlatLook) {
        ::InflateRect(&lpncsp->rgrc[0], -1, -1);
        return;
    }
    CTkColorPopupWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
}

void CTkBarColorPopupWnd::OnNcPaint()
{
    if (!tkAfxData.bFlatLook) {
        Default();
        return;
    }
    CWindowDC dc(this);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // A window DC has its origin at the window's top left corner, so the frame starts at 0, 0. The
    // joint is given both rectangles in screen co-ordinates instead.
    CRect rc(0, 0, rcWindow.Width(), rcWindow.Height());
    const COLORREF clrFrame = TkGetSysColor(kColorFrame);
    dc.Draw3dRect(&rc, clrFrame, clrFrame);
    if (!m_rcButton.IsRectEmpty())
        TkDrawPopupBorderGap(&dc, TkGetSysColor(kColorJoint), &m_rcButton, &rcWindow);
}

BOOL CTkBarColorPopupWnd::PreTranslateMessage(MSG* pMsg)
{
    // The capture can be lost while the popup is open, for instance to another window, so it is
    // taken back with the next message. An open dialog needs the mouse itself and is left alone.
    if (m_hWnd != NULL && !IsDialogOpen() && ::GetCapture() != m_hWnd)
        SetCapture();
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        EndSelection(-1);
        return TRUE;
    }
    return CTkColorPopupWnd::PreTranslateMessage(pMsg);
}

void CTkBarColorPopupWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    // Captured clicks come in client co-ordinates that may lie outside, such as -5, 20. Only the
    // client area counts as inside, so a click on the frame closes the popup too.
    if (!rc.PtInRect(point)) {
        if (!IsDialogOpen())
            EndSelection(-1);
        return;
    }
    CTkColorPopupWnd::OnLButtonDown(nFlags, point);
}

void CTkBarColorPopupWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CTkColorPopupWnd::OnActivate(nState, pWndOther, bMinimized);
    // Posted so that the window is not destroyed in the middle of the activation change. No index
    // is reported on this path.
    if (nState == WA_INACTIVE && !IsDialogOpen())
        PostMessage(WM_CLOSE);
}

void CTkBarColorPopupWnd::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CTkColorPopupWnd::OnActivateApp(bActive, dwThreadID);
    if (!bActive && !IsDialogOpen())
        EndSelection(-1);
}

void CTkBarColorPopupWnd::OnKillFocus(CWnd* pNewWnd)
{
    if (pNewWnd == this)
        return;
    CTkColorPopupWnd::OnKillFocus(pNewWnd);
    ::ReleaseCapture();
}

void CTkBarColorPopupWnd::EndSelection(int nIndex)
{
    // Released before SelectColor, so that whatever the choice sets off does not run with the
    // mouse still held. The window handle is tested again afterwards, in case the window went
    // meanwhile.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    SelectColor(nIndex, (LPARAM)m_nCommandID);
    if (m_hWnd != NULL)
        PostMessage(WM_CLOSE);
}

void CTkBarColorPopupWnd::OnDestroy()
{
    // Sent before the base handler runs, while the popup's window and its colour are still there
    // for the owner to use.
    if (m_pOwner != NULL && m_pOwner->m_hWnd != NULL)
        m_pOwner->SendMessage(TKWM_COLOR_POPUP_CLOSED, (WPARAM)(DWORD)m_clrCurrent, (LPARAM)m_nCommandID);
    ::SetRectEmpty(&tkMenuState.rcTrackButton);
    tkMenuState.nTrackButtonSide = 0;
    CTkToolBar* pBar = m_pOwner != NULL ? DYNAMIC_DOWNCAST(CTkToolBar, m_pOwner) : NULL;
    if (pBar != NULL && pBar->m_hWnd != NULL) {
        // The button is looked up by its command; a negative index means that the bar has no such
        // button, and only the repaint remains.
        int nIndex = pBar->CommandToIndex(m_nCommandID);
        if (nIndex >= 0)
            pBar->SetDropButtonPressed(nIndex, FALSE);
        pBar->Invalidate();
    }
    CTkColorPopupWnd::OnDestroy();
}

void CTkBarColorPopupWnd::PostNcDestroy()
{
    // This is the last call for the window, so the object may delete itself, provided that it came
    // from new. With m_bAutoDelete FALSE it stays with its creator.
    if (m_bAutoDelete)
        delete this;
}
