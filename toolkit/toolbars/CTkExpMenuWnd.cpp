/*
 * Builds a popup from two toolbars, one for the hidden buttons and one for the customize entry,
 * then sizes, places and shows it. CreatePopup makes the window, and OnCreate makes the bars
 * within that call, so the measuring that follows can rely on them. Position changes run
 * LayoutBars, which places the bars and may enlarge the popup. Lost activation and the customize
 * command end in DestroyWindow; OnDestroy then returns borrowed controls and notifies the button
 * before PostNcDestroy frees the object.
 */
#include "CTkExpMenuWnd.h"

#include <afxpriv.h>

#include "CTkGlobalData.h"
#include "CTkShadowWndManager.h"
#include "TkColors.h"
#include "TkPopupPainting.h"
#include "ToolkitResource.h"

namespace {
const int kColorFace = 41;
const int kColorFrame = 43;
const int kColorJoint = 30;
const DWORD kHiddenBarStyle = 0x50002035;     // child, visible, top, tooltips, fly-by, dynamic, floating
const DWORD kCustomizeBarStyle = 0x50002034;  // the same without tooltips
const DWORD kCustomizeBarTopLine = 0x00000200; // CBRS_BORDER_TOP: a line above "Anpassen..."
} // namespace

BEGIN_MESSAGE_MAP(CTkExpMenuWnd, CWnd)
ON_WM_CREATE()
ON_WM_ACTIVATE()
ON_WM_ACTIVATEAPP()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_WINDOWPOSCHANGED()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTkExpMenuWnd::CTkExpMenuWnd(CWnd* pNotifyWnd, UINT nNotifyMsg)
    : m_bDestroyed(0), m_bMade(FALSE), m_rcExclude(0, 0, 0, 0), m_pSource(NULL), m_pNotifyWnd(pNotifyWnd),
      m_nNotifyMsg(nNotifyMsg)
{
    ++s_nLiving;
    // The bars and the hook point back at this popup; OnDestroy clears the hook's pointer.
    m_wndHidden.m_pPopup = this;
    m_wndCustomize.m_pPopup = this;
    m_hookOwner.m_pPopup = this;
}

int CTkExpMenuWnd::s_nLiving = 0;

CTkExpMenuWnd::~CTkExpMenuWnd() { --s_nLiving; }

int CTkExpMenuWnd::CalcWidthLimit(int cxButton)
{
    // Buttons 23 pixels wide give 138; at 42 pixels the product 252 is cut to 250.
    int nLimit = 6 * cxButton;
    return nLimit > 250 ? 250 : nLimit;
}

CPoint CTkExpMenuWnd::CalcPosition(DWORD dwSide, CRect& rc, int cx, int cy)
{
    // The popup overlaps the chevron by one pixel so that their borders join. For a chevron with
    // right 112 and bottom 32 and a popup 80 wide, a bar docked at the top gives (32, 31): right
    // edges in line, first row on the chevron's last.
    switch (dwSide) {
    case CBRS_ALIGN_TOP:
        return CPoint(rc.right - cx, rc.bottom - 1);
    case CBRS_ALIGN_BOTTOM:
        return CPoint(rc.right - cx, rc.top - cy + 1);
    case CBRS_ALIGN_RIGHT:
        return CPoint(rc.left - cx + 1, rc.bottom - cy);
    case CBRS_ALIGN_LEFT:
        return CPoint(rc.right - 1, rc.bottom - cy);
    }
    // The point is taken before the rectangle grows. With right 112, bottom 32 and width 80 it is
    // (33, 33), and the rectangle then ends at 113 and 34, so the one-pixel overlap still holds.
    // The caller's rectangle is changed, and the shadows and the border gap use the grown one.
    CPoint pt(rc.right - cx + 1, rc.bottom + 1);
    rc.bottom += 2;
    rc.right += 1;
    return pt;
}

BOOL CTkExpMenuWnd::CreatePopup(int left, int top, int right, int bottom, CTkToolBar* pSource)
{
    if (pSource == NULL || pSource->m_hWnd == NULL)
        return FALSE;
    // Must be set before CreateEx, because OnCreate runs inside that call and reads the source
    // bar.
    m_pSource = pSource;
    m_rcExclude.SetRect(left, top, right, bottom);
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW);
    // a window whose creation fails ends before CreateEx returns: the object stays the caller's
    if (!CreateEx(0, lpszClass, "", WS_POPUP | WS_DLGFRAME, 0, 0, 0, 0, pSource->m_hWnd, NULL))
        return FALSE;
    // From here on PostNcDestroy may delete the object. A window that fails inside CreateEx is
    // destroyed with this still FALSE, which keeps the caller's delete from being a second one.
    m_bMade = TRUE;

    // The control returns the width in the low word and the height in the high word. DefWindowProc
    // reaches the control directly, past the toolbar's message map.
    DWORD dwButtonSize = (DWORD)pSource->DefWindowProc(TB_GETBUTTONSIZE, 0, 0);
    int nLimit = CalcWidthLimit(LOWORD(dwButtonSize));
    // OnCreate left the bar empty; it has to be filled before it can be measured.
    pSource->CopyHiddenButtonsTo(&m_wndHidden, nLimit);
    CSize sizeContent(0, 0);
    if (m_wndHidden.GetButtonCount() > 0)
        sizeContent = m_wndHidden.CalcDynamicLayout(nLimit, LM_HORZ);
    if (pSource->IsCustomizable() && m_wndCustomize.m_hWnd != NULL) {
        CSize sizeCustomize = m_wndCustomize.CalcDynamicLayout(nLimit, LM_HORZ);
        // The bars are stacked, so the wider one sets the width and the heights add up: 138 x 44
        // and 90 x 20 make 138 x 64.
        sizeContent.cx = std::max(sizeContent.cx, sizeCustomize.cx);
        sizeContent.cy += sizeCustomize.cy;
        m_wndCustomize.SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(0, ::GetSystemMetrics(SM_CYMENU)));
        // Equal minimum and maximum widths stretch the single customize button over the whole
        // content width, like a menu row.
        m_wndCustomize.SendMessage(TB_SETBUTTONWIDTH, 0, MAKELPARAM(sizeContent.cx, sizeContent.cx));
    }

    // A trial WM_NCCALCSIZE on a 100 x 100 rectangle tells how much the frame takes. In the flat
    // look 98 x 98 is left, so the borders are 2 each way.
    NCCALCSIZE_PARAMS ncp = {};
    ::SetRect(&ncp.rgrc[0], 0, 0, 100, 100);
    SendMessage(WM_NCCALCSIZE, FALSE, (LPARAM)&ncp);
    CSize sizeBorders(100 - (ncp.rgrc[0].right - ncp.rgrc[0].left), 100 - (ncp.rgrc[0].bottom - ncp.rgrc[0].top));
    CWnd* pFrame = pSource->GetParentFrame();
    // Brings the copied buttons' states up to date before they are seen. FALSE leaves commands
    // without a handler enabled.
    if (m_wndHidden.GetButtonCount() > 0 && pFrame != NULL && pFrame->IsFrameWnd())
        m_wndHidden.OnUpdateCmdUI((CFrameWnd*)pFrame, FALSE);
    SendMessage(WM_SETFONT, (WPARAM)tkAfxData.fontMenu.GetSafeHandle(), FALSE);

    // Content of 138 x 64 in the flat look gives a window of 146 x 69.
    int cx = sizeContent.cx + sizeBorders.cx + 6;
    int cy = sizeContent.cy + sizeBorders.cy + 3;
    DWORD dwSide = 0;
    if (!(pSource->m_dwStyle & CBRS_FLOATING) && !pSource->m_bInRebar)
        dwSide = pSource->m_dwStyle & CBRS_ALIGN_ANY;
    // Only a single docking side has a case in CalcPosition; any other mix of alignment bits is
    // placed like a floating bar.
    if (dwSide != CBRS_ALIGN_TOP && dwSide != CBRS_ALIGN_BOTTOM && dwSide != CBRS_ALIGN_LEFT &&
        dwSide != CBRS_ALIGN_RIGHT)
        dwSide = 0;
    CPoint pt = CalcPosition(dwSide, m_rcExclude, cx, cy);

    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    // The popup reaches left from the chevron and can pass the monitor's edge. The limit is the
    // monitor's own left and top, not 0, since a second monitor can have negative coordinates.
    HMONITOR hMonitor = ::MonitorFromPoint(ptCursor, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi = {sizeof(MONITORINFO)};
    if (hMonitor != NULL && ::GetMonitorInfoA(hMonitor, &mi)) {
        pt.x = std::max<LONG>(pt.x, mi.rcMonitor.left);
        pt.y = std::max<LONG>(pt.y, mi.rcMonitor.top);
    }
    // Shows the popup and, through OnWindowPosChanged, lays out the bars before returning, so the
    // shadows below see the final height.
    SetWindowPos(NULL, pt.x, pt.y, cx, cy, SWP_NOZORDER | SWP_SHOWWINDOW);
    // the shadows need the popup at its place
    if (tkAfxData.bFlatLook && tkAfxData.bMenuShadows) {
        theShadowWndManager.ShowShadows(m_hWnd, m_rcExclude);
        theShadowWndManager.ShowRectShadows(m_rcExclude.left, m_rcExclude.top, m_rcExclude.right, m_rcExclude.bottom,
                                            m_hWnd);
    }
    return TRUE;
}

// Returning -1 makes Windows destroy the new window and CreateEx fail.
int CTkExpMenuWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CWnd* pOwner = m_pSource->GetOwner();
    if (pOwner == NULL)
        pOwner = m_pSource->GetParent();
    if (pOwner != NULL)
        m_hookOwner.HookWindow(pOwner->m_hWnd);
    if (tkAfxData.bFlatLook) {
        // WS_CAPTION includes the WS_DLGFRAME the window was made with, so the system frame goes;
        // OnNcCalcSize and OnNcPaint supply a one-pixel frame instead.
        ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0, 0);
        ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
    }
    DWORD dwCtrlStyle = (DWORD)m_pSource->DefWindowProc(TB_GETSTYLE, 0, 0) & (TBSTYLE_FLAT | TBSTYLE_LIST);
    if (!m_wndHidden.CreateEx(this, dwCtrlStyle, kHiddenBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return -1;
    // the source's own button and picture sizes and padding: the control's button size has grown
    // to the widest text of a list-style bar, and the painter centres pictures in the button size
    m_wndHidden.SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(m_pSource->m_sizeImage.cx, m_pSource->m_sizeImage.cy));
    m_wndHidden.DefWindowProc(TB_SETPADDING, 0, m_pSource->DefWindowProc(TB_GETPADDING, 0, 0));
    m_wndHidden.SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(m_pSource->m_sizeButton.cx, m_pSource->m_sizeButton.cy));
    m_wndHidden.SendMessage(TB_SETEXTENDEDSTYLE, 0, m_pSource->DefWindowProc(TB_GETEXTENDEDSTYLE, 0, 0));
    // Commands from the hidden buttons go to the source bar's owner, as if chosen on the bar
    // itself.
    m_wndHidden.SetOwner(m_pSource->GetOwner());
    if (m_pSource->IsCustomizable()) {
        // The line above the entry is wanted only when there are hidden buttons to separate it
        // from.
        DWORD dwStyle = kCustomizeBarStyle | (m_pSource->HasHiddenButtons() ? kCustomizeBarTopLine : 0);
        if (!m_wndCustomize.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_LIST, dwStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
            return -1;
        // The popup owns this bar so that the customize command arrives in its own OnCommand.
        m_wndCustomize.SetOwner(this);
        TBBUTTON button = {};
        button.iBitmap = -2; // I_IMAGENONE: a text-only button
        button.idCommand = TK_ID_CUSTOMIZE;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_BUTTON;
        button.iString = -1;
        m_wndCustomize.DefWindowProc(TB_ADDBUTTONS, 1, (LPARAM)&button);
        // TB_ADDBUTTONS went directly to the control, so the toolbar's own button list has to be
        // rebuilt to include the new button.
        m_wndCustomize.RebuildButtonList();
        char szText[64] = "";
        ::LoadStringA(tkAfxData.hInstance, IDS_TK_CUSTOMIZE, szText, sizeof(szText));
        m_wndCustomize.SetButtonText(0, szText);
    }
    return 0;
}

BOOL CTkExpMenuWnd::DestroyWindow()
{
    // Destroying an active popup deactivates it, and OnActivate then calls back in here; the flag
    // stops the second destruction.
    if (m_bDestroyed)
        return TRUE;
    m_bDestroyed = 1;
    return CWnd::DestroyWindow();
}

void CTkExpMenuWnd::PostNcDestroy()
{
    if (m_bMade)
        delete this;
}

BOOL CTkExpMenuWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == TK_ID_CUSTOMIZE) {
        // Posted, not sent, so that the button handles it after this popup has closed.
        if (m_pNotifyWnd != NULL && m_pNotifyWnd->m_hWnd != NULL)
            m_pNotifyWnd->PostMessage(WM_COMMAND, TK_ID_CUSTOMIZE);
        // The object may be deleted by the time this returns, so no member may be used afterwards.
        DestroyWindow();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CTkExpMenuWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    // The base handler must come first, because DestroyWindow can delete this object.
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        DestroyWindow();
}

void CTkExpMenuWnd::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CWnd::OnActivateApp(bActive, dwThreadID);
    if (!bActive)
        DestroyWindow();
}

void CTkExpMenuWnd::OnKillFocus(CWnd* pNewWnd)
{
    // Losing the focus only releases the mouse capture; closing is left to the activation
    // handlers.
    if (pNewWnd != this) {
        CWnd::OnKillFocus(pNewWnd);
        ::ReleaseCapture();
    }
}

BOOL CTkExpMenuWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, tkAfxData.bFlatLook ? TkGetSysColor(kColorFace) : tkAfxData.clr3DFace);
    return TRUE;
}

void CTkExpMenuWnd::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    if (tkAfxData.bFlatLook) {
        ::InflateRect(&lpncsp->rgrc[0], -1, -1); // the one-pixel frame
        return;
    }
    CWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
}

void CTkExpMenuWnd::OnNcPaint()
{
    // The default painting is all the classic look needs; the flat frame is drawn over it in
    // window coordinates, starting at (0, 0).
    Default();
    if (!tkAfxData.bFlatLook)
        return;
    CWindowDC dc(this);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rc(0, 0, rcWindow.Width(), rcWindow.Height());
    COLORREF clrFrame = TkGetSysColor(kColorFrame);
    dc.Draw3dRect(&rc, clrFrame, clrFrame);
    // Opens the frame where the popup meets the chevron. Both rectangles are in screen
    // coordinates.
    if (!m_rcExclude.IsRectEmpty())
        TkDrawPopupBorderGap(&dc, TkGetSysColor(kColorJoint), &m_rcExclude, &rcWindow);
}

void CTkExpMenuWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    // LayoutBars may resize the popup and so come back here once more. The width is unchanged and
    // the height now fits, so the second pass does not grow it again.
    CWnd::OnWindowPosChanged(lpwndpos);
    LayoutBars();
}

void CTkExpMenuWnd::LayoutBars()
{
    if (m_hWnd == NULL)
        return;
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    // The window is created with no size, and there is nothing to lay out until CreatePopup sets
    // one.
    if (rcWindow.Width() <= 0 || rcWindow.Height() <= 0)
        return;
    int w = rcClient.Width();
    int nHiddenHeight = 0;
    if (m_wndHidden.m_hWnd != NULL && m_wndHidden.GetButtonCount() > 0) {
        CSize size = m_wndHidden.CalcDynamicLayout(w, LM_HORZ | LM_COMMIT);
        // the control's own rows where they reach further (wrapped separators, text buttons)
        for (int i = 0; i < m_wndHidden.GetButtonCount(); i++) {
            CRect rcItem;
            // Hidden buttons are left out, as their rectangles say nothing about the rows on show.
            if (m_wndHidden.DefWindowProc(TB_ISBUTTONHIDDEN, m_wndHidden.GetItemID(i), 0) == 0 &&
                m_wndHidden.DefWindowProc(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&rcItem) && !rcItem.IsRectEmpty())
                size.cy = std::max<int>(size.cy, rcItem.bottom);
        }
        m_wndHidden.SetWindowPos(NULL, 1, 1, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        nHiddenHeight = size.cy;
    }
    int nBottom = nHiddenHeight > 0 ? 1 + nHiddenHeight : 0;
    if (m_wndCustomize.m_hWnd != NULL) {
        CSize size = m_wndCustomize.CalcDynamicLayout(w, LM_HORZ | LM_COMMIT);
        // A hidden bar 44 pixels high puts the customize bar at 1 + 44 + 2 = 47; with no hidden
        // bar it starts at 1.
        int y = nHiddenHeight < 4 ? 1 : 1 + nHiddenHeight + 2;
        m_wndCustomize.SetWindowPos(NULL, 1, y, w - 2, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        nBottom = y + size.cy;
    }
    // the committed rows may wrap otherwise than the measured ones (buttons sized to their texts):
    // the popup grows until every row shows
    if (nBottom + 2 > rcClient.Height())
        SetWindowPos(NULL, 0, 0, rcWindow.Width(), rcWindow.Height() + nBottom + 2 - rcClient.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTkExpMenuWnd::OnDestroy()
{
    // The hook is taken off first, so the owner's messages no longer reach a popup that is going
    // away.
    m_hookOwner.HookWindow((HWND)NULL);
    m_hookOwner.m_pPopup = NULL;
    if (m_wndHidden.m_hWnd != NULL && m_pSource != NULL && m_pSource->m_hWnd != NULL) {
        // attached controls that were moved in go back to their toolbar
        HWND hChild = ::GetWindow(m_wndHidden.m_hWnd, GW_CHILD);
        while (hChild != NULL) {
            // The next sibling is read before SetParent, which takes the child out of this chain.
            HWND hNext = ::GetWindow(hChild, GW_HWNDNEXT);
            // The customize button and the tooltip window stay behind; only the lent controls move
            // back, hidden until the source bar places them.
            if (::GetDlgCtrlID(hChild) != TK_ID_CUSTOMIZE && ::GetParent(hChild) == m_wndHidden.m_hWnd) {
                char szClass[64] = "";
                ::GetClassNameA(hChild, szClass, sizeof(szClass));
                if (lstrcmpiA(szClass, "tooltips_class32") != 0) {
                    ::ShowWindow(hChild, SW_HIDE);
                    ::SetParent(hChild, m_pSource->m_hWnd);
                    AfxNoteWindowTreeChange();
                }
            }
            hChild = hNext;
        }
        m_pSource->PositionControls();
    }
    if (m_pNotifyWnd != NULL && m_pNotifyWnd->m_hWnd != NULL)
        m_pNotifyWnd->SendMessage(m_nNotifyMsg);
    CWnd::OnDestroy();
}
