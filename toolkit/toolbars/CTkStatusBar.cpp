/*
 * Paints a status bar in one piece through a memory DC and keeps child windows lying over its
 * panes. A control is tied to its pane by command id, not by index, so each positioning pass looks
 * the pane up again and moves the control to the pane's present rectangle. That pass runs when a
 * control is added and after a size change, once the base class has handled the new size. Erasing
 * is switched off, so client painting and border painting together have to cover the window.
 */
#include "CTkStatusBar.h"

#include <afxpriv.h>

#include "CTkGlobalData.h"
#include "CTkMemDC.h"

IMPLEMENT_DYNAMIC(CTkStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(CTkStatusBar, CStatusBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CTkStatusBar::CTkStatusBar() {}

CTkStatusBar::~CTkStatusBar()
{
    for (int i = 0; i < m_arrPaneControls.GetSize(); i++) {
        PaneControl* pControl = (PaneControl*)m_arrPaneControls[i];
        // a live control is destroyed (a control destroyed early is left alone)
        if (pControl->pWnd != NULL && ::IsWindow(pControl->pWnd->m_hWnd))
            pControl->pWnd->DestroyWindow();
        // The window goes in either case, but the CWnd object is deleted only when the bar owns
        // it; a caller that passed FALSE frees its own.
        if (pControl->bAutoDelete)
            delete pControl->pWnd;
        delete pControl;
    }
    m_arrPaneControls.RemoveAll();
}

BOOL CTkStatusBar::AddPaneControl(CWnd* pWnd, UINT nID, BOOL bAutoDelete)
{
    // A command id that no pane carries is refused before anything is allocated, so the panes must
    // be set up first. After FALSE the bar owns nothing, even with bAutoDelete set.
    if (pWnd == NULL || CommandToIndex(nID) < 0)
        return FALSE;
    PaneControl* pControl = new PaneControl;
    pControl->pWnd = pWnd;
    pControl->nID = nID;
    pControl->bAutoDelete = bAutoDelete;
    m_arrPaneControls.Add(pControl);
    PositionControls();
    return TRUE;
}

CRect CTkStatusBar::GetPaneRect(int nIndex, BOOL bForControl) const
{
    CRect rect;
    GetItemRect(nIndex, &rect);
    const int e = ::GetSystemMetrics(SM_CXEDGE);
    UINT nID, nStyle;
    int cxWidth;
    GetPaneInfo(nIndex, nID, nStyle, cxWidth);
    // Only the last pane's right edge is worked out here. A stretching pane in a client area 400
    // wide, with a size grip, cxSmIcon 16 and e 2, ends at 400 - 18 = 382. A fixed one with left
    // 100 and width 50 ends at 100 + 50 + 6 = 156.
    if (nIndex == m_nCount - 1) {
        if (nStyle & SBPS_STRETCH) {
            CRect rectClient;
            GetClientRect(&rectClient);
            rect.right = rectClient.right;
            if (GetStyle() & SBARS_SIZEGRIP)
                rect.right -= tkAfxData.cxSmIcon + e;
        } else {
            rect.right = rect.left + cxWidth + 3 * e;
        }
    }
    if (bForControl && !(nStyle & SBPS_NOBORDERS))
        rect.DeflateRect(e, e);
    return rect;
}

void CTkStatusBar::PositionControls()
{
    for (int i = 0; i < m_arrPaneControls.GetSize(); i++) {
        PaneControl* pControl = (PaneControl*)m_arrPaneControls[i];
        int nIndex = CommandToIndex(pControl->nID);
        // A pane taken out of the bar or a control already destroyed is passed over; its record
        // stays until the bar goes.
        if (nIndex < 0 || pControl->pWnd == NULL || !::IsWindow(pControl->pWnd->m_hWnd))
            continue;
        CRect rect = GetPaneRect(nIndex, TRUE);
        pControl->pWnd->MoveWindow(&rect, TRUE);
    }
}

int CTkStatusBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CStatusBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    SendMessage(WM_SETFONT, (WPARAM)tkAfxData.fontMenuPlain.m_hObject);
    return 0;
}

void CTkStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CStatusBar::OnSize(nType, cx, cy);
    PositionControls();
}

void CTkStatusBar::OnPaint()
{
    // texts that wait are written before the control paints
    UpdateAllPanes(FALSE, TRUE);
    CPaintDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    CTkMemDC memDC(&dc, rectClient, tkAfxData.clr3DFace);
    // The control draws into the DC given in wParam, so the flat frames below must go into the
    // same DC afterwards or it would paint over them.
    DefWindowProc(WM_PAINT, (WPARAM)memDC.m_hDC, 0);
    if (tkAfxData.bFlatLook) {
        for (int i = 0; i < m_nCount; i++) {
            UINT nID, nStyle;
            int cxWidth;
            GetPaneInfo(i, nID, nStyle, cxWidth);
            if (nStyle & SBPS_NOBORDERS)
                continue;
            CRect rect = GetPaneRect(i, FALSE);
            memDC.Draw3dRect(&rect, tkAfxData.clr3DShadow, tkAfxData.clr3DShadow);
        }
    }
}

BOOL CTkStatusBar::OnEraseBkgnd(CDC*) { return TRUE; }

// The class library leaves the border area around the panes to WM_ERASEBKGND, which this bar
// does not erase (it paints its client area in one piece): the border is filled here, else the
// strip above the panes keeps whatever the screen showed there before.
void CTkStatusBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    ScreenToClient(&rectWindow);
    // A window DC counts from the window's corner: a client area starting 2 pixels below it gets
    // top 2 here, and excluding it leaves just the border to fill.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(&rectClient);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.FillSolidRect(&rectWindow, tkAfxData.clr3DFace);
    DrawBorders(&dc, rectWindow);
}

LRESULT CTkStatusBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    RecalcDelayShow(NULL);
    if (!(GetStyle() & WS_VISIBLE) || (m_pDockBar != NULL && !(m_pDockBar->GetStyle() & WS_VISIBLE)))
        return 0;
    // Updating needs a frame window: the owner if it is one, else the parent frame.
    CWnd* pTarget = GetOwner();
    if (pTarget == NULL)
        pTarget = GetParent();
    if (pTarget != NULL && pTarget->IsFrameWnd())
        OnUpdateCmdUI((CFrameWnd*)pTarget, (BOOL)wParam);
    else if (GetParentFrame() != NULL)
        OnUpdateCmdUI(GetParentFrame(), (BOOL)wParam);
    return 0;
}
