/*
 * Gives the toolkit's bars their look and their behaviour inside frames, docks, rebars and
 * dialogs. Borders and gripper are drawn in the non-client area by EraseNonClient, while OnPaint
 * hands the client area to DoPaint through a memory DC. Showing and hiding is delayed: DelayShow
 * notes the wish and tells the listeners, and the idle handler carries it out before it updates
 * the commands. Messages of child controls go through the bar's own message map first and then to
 * its owner. A right click offers either the bar's own menu or a list of the frame's bars.
 */
#include "CTkControlBar.h"

#include <afxpriv.h>

#include "CTkDockBar.h"
#include "CTkDockContext.h"
#include "CTkDockWindow.h"
#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "CTkMenuBar.h"
#include "CTkPopupMenu.h"
#include "CTkToolBar.h"
#include "CTkWndHook.h"
#include "ToolkitResource.h"

namespace {

CString LoadTkString(UINT nID)
{
    // Starts empty, so an unknown id gives an empty string. A text is cut at 255 characters, as
    // the buffer also holds the closing zero.
    char sz[256] = "";
    ::LoadStringA(tkAfxData.hInstance, nID, sz, sizeof(sz));
    return CString(sz);
}

// The control id of the window that holds the bar.
UINT ParentId(HWND hWnd)
{
    HWND hParent = ::GetParent(hWnd);
    return hParent != NULL ? (UINT)::GetDlgCtrlID(hParent) : 0;
}

} // namespace

IMPLEMENT_DYNAMIC(CTkControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CTkControlBar, CControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_NCPAINT()
ON_WM_ERASEBKGND()
ON_WM_WINDOWPOSCHANGING()
ON_WM_SETCURSOR()
ON_WM_RBUTTONDOWN()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(TKWM_ADDREBAR, OnAddReBar)
ON_MESSAGE(TKWM_REBAR_FITBAND, OnReBarFitBand)
ON_MESSAGE(TKWM_QUERY_FULLDRAG, OnQueryFullDrag)
ON_MESSAGE(TKWM_QUERY_FLOATOFFSET, OnQueryFloatOffset)
END_MESSAGE_MAP()

CTkControlBar::CTkControlBar()
    : m_pCreationFrame(NULL), m_pFrameHook(NULL), m_pOwnedObject(NULL), m_nContextSubMenu(0),
      m_nContextMenuID(0), m_bInRebar(0), m_bListed(1), m_bDockToFrame(0)
{
    memset(&m_barPosition, 0, sizeof(m_barPosition));
    for (int i = 0; i < 4; i++) {
        m_barPosition.sizes[i][0] = 200;
        m_barPosition.sizes[i][1] = 100;
    }
    m_barPosition.dwTkStyle = TKCBRS_DEFAULT;
    m_cxLeftBorder = 6;
    m_cxRightBorder = 6;
    m_cyTopBorder = 1;
    m_cyBottomBorder = 1;
    m_cxDefaultGap = 2;
    m_nMRUWidth = 32767;
    // The C++ object outlives its window: whoever created the bar has to delete it.
    m_bAutoDelete = FALSE;
    m_hWndOwner = NULL;
    m_pDockSite = NULL;
    m_pDockBar = NULL;
    m_pDockContext = NULL;
    m_dwStyle = 0;
    m_dwDockStyle = 0;
    CreateBarFonts();
}

CTkControlBar::~CTkControlBar()
{
    // Both objects belong to the bar; either may still be NULL.
    delete m_pFrameHook;
    delete m_pOwnedObject;
    m_fontNormal.DeleteObject();
    m_fontVert.DeleteObject();
    m_fontBold.DeleteObject();
}

void CTkControlBar::EnableDocking(DWORD dwDockStyle)
{
    // Other bits, such as borders or tooltips, are dropped here: the dock style holds sides and
    // the multi-float flag and nothing else.
    m_dwDockStyle = dwDockStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
    // A context made by an earlier call is kept, so calling again just changes the permitted
    // sides. The base's destructor deletes it.
    if (m_pDockContext == NULL)
        m_pDockContext = new CTkDockContext(this);
    if (m_hWndOwner == NULL && m_hWnd != NULL)
        m_hWndOwner = ::GetParent(m_hWnd);
}

void CTkControlBar::EnableDocking(DWORD dwDockStyle, DWORD dwAddTkStyle)
{
    EnableDocking(dwDockStyle);
    SetTkBarStyle(GetTkBarStyle() | dwAddTkStyle);
}

void CTkControlBar::AddVisibilityListener(TKBARVISIBILITYPROC pfn, void* pListener)
{
    // Duplicates are not looked for: a pair added twice is called twice, and
    // RemoveVisibilityListener takes out both.
    m_arrListeners.Add(VisibilityListener{pfn, pListener});
}

void CTkControlBar::RemoveVisibilityListener(TKBARVISIBILITYPROC pfn, void* pListener)
{
    // Runs backwards because RemoveAt moves the later entries down; going forwards would skip the
    // one after each removal.
    for (INT_PTR i = m_arrListeners.GetSize() - 1; i >= 0; i--) {
        if (m_arrListeners[i].pfn == pfn && m_arrListeners[i].pListener == pListener)
            m_arrListeners.RemoveAt(i);
    }
}

void CTkControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

void CTkControlBar::SetBorders(LPCRECT lpRect) { SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

CRect CTkControlBar::GetBorders() const
{
    // The rectangle carries four widths, not an area. With the constructor's values it is (6, 1,
    // 6, 1), whose Width() is 0, so use the members one by one.
    return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
}

DWORD CTkControlBar::GetTkBarStyle() const { return m_barPosition.dwTkStyle; }

void CTkControlBar::SetTkBarStyle(DWORD dwStyle)
{
    if (m_barPosition.dwTkStyle != dwStyle)
        m_barPosition.dwTkStyle = dwStyle;
}

BOOL CTkControlBar::ModifyTkBarStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw)
{
    // Removing comes first, so a bit named in both arguments ends up set.
    SetTkBarStyle((GetTkBarStyle() & ~dwRemove) | dwAdd);
    if (m_hWnd != NULL) {
        // Position and size stay; SWP_FRAMECHANGED makes Windows calculate the non-client area
        // anew, where the gripper and the borders have their room.
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
        if (bRedraw)
            InvalidateRect(NULL);
    }
    // the toolkit's dock bar that holds the bar keeps a copy of the word
    if (m_pDockBar != NULL && m_pDockBar->IsKindOf(RUNTIME_CLASS(CTkDockBar))) {
        CTkDockBar* pDockBar = (CTkDockBar*)m_pDockBar;
        pDockBar->m_dwTkBarStyle = GetTkBarStyle();
        if (bRedraw && pDockBar->m_hWnd != NULL)
            pDockBar->Invalidate();
    }
    return TRUE;
}

void CTkControlBar::SetContextMenuID(UINT nMenuID, int nSubMenu)
{
    // A menu id other than 0 replaces the list of bars in OnRButtonDown; 0 brings the list back.
    // The sub-menu index counts from 0.
    m_nContextMenuID = nMenuID;
    m_nContextSubMenu = nSubMenu;
}

UINT CTkControlBar::GetContextMenuID() const { return m_nContextMenuID; }

// A docked bar is a child of one of the frame's dock bars, and the control id of that parent names
// the side. A floating bar, or one placed directly in a frame or rebar, matches none of the four
// ids, so IsUndocked holds for all of these.
BOOL CTkControlBar::IsLeftDocked() const { return ParentId(m_hWnd) == AFX_IDW_DOCKBAR_LEFT; }
BOOL CTkControlBar::IsRightDocked() const { return ParentId(m_hWnd) == AFX_IDW_DOCKBAR_RIGHT; }
BOOL CTkControlBar::IsTopDocked() const { return ParentId(m_hWnd) == AFX_IDW_DOCKBAR_TOP; }
BOOL CTkControlBar::IsBottomDocked() const { return ParentId(m_hWnd) == AFX_IDW_DOCKBAR_BOTTOM; }
BOOL CTkControlBar::IsHorzDocked() const { return IsTopDocked() || IsBottomDocked(); }
BOOL CTkControlBar::IsVertDocked() const { return IsLeftDocked() || IsRightDocked(); }
BOOL CTkControlBar::IsUndocked() const { return !IsHorzDocked() && !IsVertDocked(); }

COLORREF CTkControlBar::GetBackgroundColor() const { return tkAfxData.clr3DFace; }

BOOL CTkControlBar::CanDockToFrame(CFrameWnd*) { return m_bDockToFrame; }

BOOL CTkControlBar::OnAddedToRebar(REBARBANDINFOA* pRBBI, BOOL bHorz)
{
    // The unstretched size becomes the band's smallest child size. The mask bit is added with OR
    // so that the fields the caller has already filled in stay valid.
    CSize size = CalcFixedLayout(FALSE, bHorz);
    pRBBI->fMask |= RBBIM_CHILDSIZE;
    pRBBI->cxMinChild = size.cx;
    pRBBI->cyMinChild = size.cy;
    return TRUE;
}

void CTkControlBar::OnRebarFitBand(TK_REBAR_FITBAND*, BOOL) {}

BOOL CTkControlBar::IsFullWindowDrag() { return FALSE; }

BOOL CTkControlBar::GetFloatingDragOffset(LPSIZE) { return FALSE; }

void CTkControlBar::RehookParentFrame()
{
    if (m_pFrameHook == NULL)
        return;
    // The hook gives up its window first and gets a new one just when the bar now sits in another
    // frame than the one it was created in. Back in the creation frame it stays without a window.
    m_pFrameHook->HookWindow((HWND)NULL);
    CFrameWnd* pFrame = GetParentFrame();
    if (m_pCreationFrame != NULL && pFrame != NULL && m_pCreationFrame != pFrame)
        m_pFrameHook->HookWindow(pFrame);
}

void CTkControlBar::CreateBarFonts()
{
    // The old fonts go first, so the method can be called again: a CFont must be empty before a
    // new font is created in it.
    m_fontNormal.DeleteObject();
    m_fontVert.DeleteObject();
    m_fontBold.DeleteObject();
    HDC hdc = ::GetDC(NULL);
    // Eight points in pixels; the minus sign asks for the character height instead of the cell
    // height. At 96 dpi, 8 * 96 / 72 rounds to 11, so the value is -11.
    int nHeight = -::MulDiv(8, ::GetDeviceCaps(hdc, LOGPIXELSY), 72);
    ::ReleaseDC(NULL, hdc);
    CFont* fonts[3][2] = {{&tkAfxData.fontMenu, &m_fontNormal},
                          {&tkAfxData.fontVert, &m_fontVert},
                          {&tkAfxData.fontMenuBold, &m_fontBold}};
    for (auto& f : fonts) {
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        // A toolkit font that does not exist yet leaves the structure zeroed, and Windows then
        // chooses a default face in the wanted height.
        if (f[0]->m_hObject != NULL)
            f[0]->GetLogFont(&lf);
        lf.lfHeight = nHeight;
        f[1]->CreateFontIndirect(&lf);
    }
}

void CTkControlBar::DrawGripper(CDC* pDC, const CRect& rect)
{
    // A floating bar shows no gripper even when it has the style.
    if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER)
        return;
    COLORREF clrShadow = tkAfxData.clr3DShadow;
    COLORREF clrHilight = tkAfxData.clr3DHilight;
    BOOL bHorz = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    int cx = rect.Width();
    int cy = rect.Height();
    if (GetTkBarStyle() & TKCBRS_DOUBLE_GRIPPER) {
        // Two ridges, each 3 pixels thick, lie side by side: one covers pixels 2 to 4, the other 5
        // to 7.
        for (int n = 2; n <= 5; n += 3) {
            if (bHorz) {
                int x = rect.left + n;
                pDC->Draw3dRect(x, rect.top + 2, 3, cy - 4, clrHilight, clrShadow);
                // Draw3dRect gives the bottom left corner to the shadow; this puts the highlight
                // back, so the light edge runs the full length.
                pDC->SetPixel(x, rect.top + cy - 3, clrHilight);
            } else {
                int y = rect.top + n;
                pDC->Draw3dRect(rect.left + 2, y, cx - 4, 3, clrHilight, clrShadow);
                pDC->SetPixel(rect.left + cx - 3, y, clrHilight);
            }
        }
    } else if (tkAfxData.bFlatLook) {
        CPen pen(PS_SOLID, 1, tkAfxData.clrToolkit[38 - 30]);
        CPen* pOld = pDC->SelectObject(&pen);
        if (bHorz) {
            // Short lines on every second pixel, starting 4 pixels in. A height of 26 gives (26 -
            // 8) / 2 = 9 lines, at 4 to 20; below a height of 10 none is drawn. LineTo leaves out
            // its end point, so each line is 3 pixels long.
            if (cy - 9 > 0) {
                for (int i = 0; i < (cy - 8) / 2; i++) {
                    int y = rect.top + 4 + 2 * i;
                    pDC->MoveTo(rect.left + 2, y);
                    pDC->LineTo(rect.left + 5, y);
                }
            }
        } else if (cx - 9 > 0) {
            for (int i = 0; i < (cx - 8) / 2; i++) {
                int x = rect.left + 4 + 2 * i;
                pDC->MoveTo(x, rect.top + 2);
                pDC->LineTo(x, rect.top + 5);
            }
        }
        pDC->SelectObject(pOld);
    } else if (bHorz) {
        pDC->Draw3dRect(rect.left + 2, rect.top + m_cyTopBorder + 2, 3, cy - m_cyTopBorder - m_cyBottomBorder - 4,
                        clrHilight, clrShadow);
    } else {
        // The border fields turn with the bar: here the top and bottom borders are kept free at
        // the left and right. A width of 26 with borders of 1 leaves a ridge of 26 - 1 - 1 - 4 =
        // 20 pixels.
        pDC->Draw3dRect(rect.left + m_cyTopBorder + 2, rect.top + 2, cx - m_cyTopBorder - m_cyBottomBorder - 4, 3,
                        clrHilight, clrShadow);
    }
}

// On return rect is what the borders leave over, and the caller fills it. Without a border style
// it comes back unchanged.
void CTkControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    DWORD dwStyle = m_dwStyle;
    if (!(dwStyle & CBRS_BORDER_ANY))
        return;
    COLORREF clrDark = tkAfxData.clr3DShadow;
    COLORREF clrLight = tkAfxData.clr3DHilight;
    BOOL bReBar = IsKindOf(RUNTIME_CLASS(CReBar));
    if (tkAfxData.bFlatLook && !bReBar)
        clrDark = clrLight = tkAfxData.clr3DFace;

    CRect rc = rect;
    // Holds back one pixel at the right and bottom for the light line outside the dark one. In a
    // rectangle from 0 to 100 the dark right line is at 98 and the light one at 99.
    if (dwStyle & CBRS_BORDER_3D) {
        rc.right -= 1;
        rc.bottom -= 1;
    }
    int yTop = rect.top + ((dwStyle & CBRS_BORDER_TOP) ? afxData.cyBorder2 : 0);
    int yBottom = rc.bottom - ((dwStyle & CBRS_BORDER_BOTTOM) ? afxData.cyBorder2 : 0);
    int cxRect = rect.Width();
    if (dwStyle & CBRS_BORDER_LEFT)
        pDC->FillSolidRect(rect.left, yTop, 1, yBottom - yTop, clrDark);
    if (dwStyle & CBRS_BORDER_TOP)
        pDC->FillSolidRect(rect.left, rect.top, cxRect, 1, clrDark);
    if (dwStyle & CBRS_BORDER_RIGHT)
        pDC->FillSolidRect(rc.right - 1, yTop, 1, yBottom - yTop, clrDark);
    if (dwStyle & CBRS_BORDER_BOTTOM)
        pDC->FillSolidRect(rect.left, rc.bottom - 1, cxRect, 1, clrDark);
    if (dwStyle & CBRS_BORDER_3D) {
        if (dwStyle & CBRS_BORDER_LEFT)
            pDC->FillSolidRect(rect.left + 1, yTop, 1, yBottom - yTop, clrLight);
        if (dwStyle & CBRS_BORDER_TOP)
            pDC->FillSolidRect(rect.left, rect.top + 1, cxRect - 3, 1, clrLight);
        if (dwStyle & CBRS_BORDER_RIGHT)
            pDC->FillSolidRect(rect.right - 1, yTop, 1, yBottom - yTop, clrLight);
        if (dwStyle & CBRS_BORDER_BOTTOM)
            pDC->FillSolidRect(rect.left, rect.bottom - 1, cxRect, 1, clrLight);
    }

    // In a rebar the double lines stay: rect shrinks by both of their pixels on each bordered
    // side, so the caller's fill does not touch them.
    if (m_bInRebar) {
        if (dwStyle & CBRS_BORDER_LEFT)
            rect.left += afxData.cxBorder2;
        if (dwStyle & CBRS_BORDER_TOP)
            rect.top += afxData.cyBorder2;
        if (dwStyle & CBRS_BORDER_RIGHT)
            rect.right -= afxData.cxBorder2;
        if (dwStyle & CBRS_BORDER_BOTTOM)
            rect.bottom -= afxData.cyBorder2;
        return;
    }
    // one more frame line on each bordered side
    if (dwStyle & CBRS_BORDER_RIGHT) {
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), clrDark);
        rect.right -= 1;
    }
    if (dwStyle & CBRS_BORDER_BOTTOM) {
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, clrDark);
        rect.bottom -= 1;
    }
    if (dwStyle & CBRS_BORDER_TOP) {
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, clrLight);
        rect.top += 1;
    }
    if (dwStyle & CBRS_BORDER_LEFT) {
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), clrLight);
        rect.left += 1;
    }
}

void CTkControlBar::EraseNonClient()
{
    CWindowDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    ScreenToClient(&rectWindow);
    // A window DC counts from the window's corner, not the client area's. If the window starts at
    // (-6, -1) in client coordinates, the client area moves to (6, 1). This has to come before
    // rectWindow is itself moved to zero, as its old corner is the offset.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(&rectClient);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    {
        CTkMemDC memDC(&dc, rectWindow, GetBackgroundColor());
        CRect rect = rectWindow;
        DrawBorders(&memDC, rect);
        // The order matters: the fill covers the area DrawBorders left over, and would wipe out a
        // gripper drawn before it.
        memDC.FillSolidRect(&rect, GetBackgroundColor());
        DrawGripper(&memDC, rect);
        // the toolbar softens its corners in the flat look (it sets the pixels itself)
    }
}

BOOL CTkControlBar::IsCursorInGripper()
{
    if (!(m_dwStyle & CBRS_GRIPPER))
        return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    ScreenToClient(&rectWindow);
    CRect rectClient;
    GetClientRect(&rectClient);
    // The gripper is the strip between the window's edge and the client area: left of it in a
    // horizontal bar, above it otherwise. If the window begins at -10 in client coordinates, x
    // from -10 to -1 hits. Without such a strip the rectangle is empty and nothing hits.
    if (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
        rectWindow.right = rectClient.left;
    else
        rectWindow.bottom = rectClient.top;
    return rectWindow.PtInRect(pt);
}

BOOL CTkControlBar::BuildBarsMenu(CMenu& menu, CFrameWnd* pFrame)
{
    // the candidates in reverse order of the frame's list
    CPtrList candidates;
    POSITION pos = pFrame->m_listControlBars.GetHeadPosition();
    while (pos != NULL) {
        CControlBar* pBar = (CControlBar*)pFrame->m_listControlBars.GetNext(pos);
        if (pBar->IsKindOf(RUNTIME_CLASS(CReBar)) || pBar->IsKindOf(RUNTIME_CLASS(CTkMenuBar)))
            continue;
        if (pBar->IsKindOf(RUNTIME_CLASS(CTkControlBar)) || pBar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
            candidates.AddHead(pBar);
    }
    if (!menu.CreatePopupMenu())
        return FALSE;
    BOOL bAny = FALSE;
    auto append = [&](CControlBar* pBar, const CString& strText) {
        // The command is the bar's control id, which is what CFrameWnd::OnBarCheck takes to show
        // or hide a bar.
        UINT nFlags = MF_STRING | (pBar->GetStyle() & WS_VISIBLE ? MF_CHECKED : 0);
        menu.AppendMenu(nFlags, (UINT_PTR)::GetDlgCtrlID(pBar->m_hWnd), strText);
        bAny = TRUE;
    };
    // The listed toolkit bars of a class, each under its title or the text for an untitled one;
    // appended bars leave the candidates. Answers whether any was appended.
    BOOL bCustomize = FALSE; // this bar is a listed toolbar that allows customization
    auto appendGroup = [&](CRuntimeClass* pClass, UINT nUntitled) {
        BOOL bAppended = FALSE;
        // With the bar menus switched off, just the status bars can get an item.
        if (!tkAfxData.bBarMenus)
            return bAppended;
        POSITION posNext = candidates.GetHeadPosition();
        while (posNext != NULL) {
            // RemoveAt needs the position of the bar itself, while GetNext has already moved
            // posNext on; that one stays valid after the removal.
            POSITION posThis = posNext;
            CControlBar* pBar = (CControlBar*)candidates.GetNext(posNext);
            if (!pBar->IsKindOf(pClass) || !((CTkControlBar*)pBar)->m_bListed)
                continue;
            CString strText;
            pBar->GetWindowText(strText);
            append(pBar, strText.IsEmpty() ? LoadTkString(nUntitled) : strText);
            if (pBar == this && pBar->IsKindOf(RUNTIME_CLASS(CTkToolBar)))
                bCustomize = ((CTkToolBar*)pBar)->IsCustomizable();
            candidates.RemoveAt(posThis);
            bAppended = TRUE;
        }
        return bAppended;
    };
    // the docking windows (a separator after them), the toolbars, the other listed toolkit bars
    // and the status bars
    if (appendGroup(RUNTIME_CLASS(CTkDockWindow), IDS_TK_DOCKED_WINDOW))
        menu.AppendMenu(MF_SEPARATOR);
    // The special classes have to come before CTkControlBar: docking windows and toolbars are
    // control bars too, and would otherwise be listed under its untitled text. Since each group
    // removes what it appended, no bar appears twice.
    appendGroup(RUNTIME_CLASS(CTkToolBar), IDS_TK_TOOLBAR);
    appendGroup(RUNTIME_CLASS(CTkControlBar), IDS_TK_CONTROL_BAR);
    pos = candidates.GetHeadPosition();
    while (pos != NULL) {
        CControlBar* pBar = (CControlBar*)candidates.GetNext(pos);
        if (pBar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
            append(pBar, LoadTkString(IDS_TK_STATUS_BAR));
    }
    if (bCustomize) {
        if (bAny)
            menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, TK_ID_CUSTOMIZE, LoadTkString(IDS_TK_CUSTOMIZE));
        bAny = TRUE;
    }
    return bAny;
}

BOOL CTkControlBar::ShowBarsContextMenu(CPoint point, CFrameWnd* pFrame)
{
    CTkPopupMenu menu;
    // The chosen command goes to pFrame. When there is nothing to list, or the popup cannot be
    // created, no menu appears and the answer is still TRUE.
    if (BuildBarsMenu(menu, pFrame))
        menu.TrackPopupMenu(0, point.x, point.y, pFrame, NULL, TRUE);
    return TRUE;
}

BOOL CTkControlBar::IsUpdateTarget(CWnd*) { return FALSE; }

LRESULT CTkControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM: {
        LRESULT lResult = 0;
        // The bar's own handlers come first; what they leave unhandled goes to the owner or,
        // without one, to the parent window.
        if (OnWndMsg(message, wParam, lParam, &lResult))
            return lResult;
        CWnd* pOwner = GetOwner();
        HWND hOwner = pOwner != NULL ? pOwner->m_hWnd : ::GetParent(m_hWnd);
        lResult = hOwner != NULL ? ::SendMessageA(hOwner, message, wParam, lParam) : 0;
        if (message == WM_NOTIFY) {
            NMHDR* pNMHDR = (NMHDR*)lParam;
            if (pNMHDR->code == TTN_NEEDTEXTA) {
                NMTTDISPINFOA* p = (NMTTDISPINFOA*)lParam;
                // The owner supplied no tooltip text, so the default handling gets its turn. The
                // instance is tested first because, when it is set, lpszText may be a resource id,
                // which must not be read as a pointer.
                if (p->hinst == NULL && (p->lpszText == NULL || *p->lpszText == 0) && p->szText[0] == 0)
                    return DefWindowProc(message, wParam, lParam);
            } else if (pNMHDR->code == TTN_NEEDTEXTW) {
                NMTTDISPINFOW* p = (NMTTDISPINFOW*)lParam;
                if (p->hinst == NULL && (p->lpszText == NULL || *p->lpszText == 0) && p->szText[0] == 0)
                    return DefWindowProc(message, wParam, lParam);
            }
        }
        return lResult;
    }
    default:
        // CWnd's version is called directly, as CControlBar's would do its own forwarding to the
        // owner.
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CTkControlBar::DelayShow(BOOL bShow)
{
    CControlBar::DelayShow(bShow);
    // The base has just noted the wish, and IsVisible already counts it. Listeners therefore learn
    // the coming state while the window itself may still be in the old one.
    BOOL bVisible = IsVisible();
    for (INT_PTR i = 0; i < m_arrListeners.GetSize(); i++) {
        if (m_arrListeners[i].pListener != NULL)
            m_arrListeners[i].pfn(m_arrListeners[i].pListener, bVisible);
    }
}

// Empty on purpose of layout: borders and gripper belong to the non-client area here, so the
// base's drawing of them in the client area is replaced. Derived bars draw their content in an
// override.
void CTkControlBar::DoPaint(CDC*) {}

BOOL CTkControlBar::SetStatusText(INT_PTR nHit)
{
    if (!CControlBar::SetStatusText(nHit))
        return FALSE;
    CWnd* pOwner = GetOwner();
    HWND hOwner = pOwner != NULL ? pOwner->m_hWnd : ::GetParent(m_hWnd);
    // The base has sent the text to the owner, which is enough if that has a status bar. Otherwise
    // the main window gets the same message, so the help text still appears; -1 takes it away
    // again.
    if (hOwner != NULL && ::GetDlgItem(hOwner, AFX_IDW_STATUS_BAR) != NULL)
        return TRUE;
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL) {
        if (nHit == -1)
            pMain->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
        else
            pMain->SendMessage(WM_SETMESSAGESTRING, (WPARAM)nHit);
    }
    return TRUE;
}

int CTkControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    SendMessage(WM_SETFONT, (WPARAM)tkAfxData.fontMenu.m_hObject);
    // Remembered because docking can move the bar to another frame; RehookParentFrame and
    // OnDestroy compare against it.
    m_pCreationFrame = GetParentFrame();
    return 0;
}

void CTkControlBar::OnDestroy()
{
    CWnd* pTop = GetTopLevelFrame();
    CFrameWnd* pTopFrame = pTop != NULL && pTop->IsFrameWnd() ? (CFrameWnd*)pTop : NULL;
    CFrameWnd* pParent = GetParentFrame();
    // Frames that occur twice are set to NULL, so each is looked at once at most; a mini frame
    // around the bar is left out as parent.
    if (pParent == pTopFrame || (pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))))
        pParent = NULL;
    CFrameWnd* pCreation = m_pCreationFrame;
    if (pCreation == pTopFrame || pCreation == pParent)
        pCreation = NULL;
    for (CFrameWnd* pFrame : {pTopFrame, pParent, pCreation}) {
        if (pFrame == NULL || pFrame->m_hWnd == NULL)
            continue;
        CView* pView = pFrame->GetActiveView();
        // A view inside this bar is about to be destroyed with it. A frame that has it as active
        // view must let go of it now, while the child windows still exist, or it would keep a dead
        // pointer.
        if (pView != NULL && ::IsChild(m_hWnd, pView->m_hWnd))
            pFrame->SetActiveView(NULL, TRUE);
    }
    CControlBar::OnDestroy();
}

void CTkControlBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    CTkMemDC memDC(&dc, rect, GetBackgroundColor());
    // False also while a hide is pending, so a bar that is about to vanish does not draw its
    // content once more.
    if (IsVisible())
        DoPaint(&memDC);
}

void CTkControlBar::OnNcPaint() { EraseNonClient(); }

// Nothing is erased beforehand, as OnPaint brings the whole client area from the memory DC;
// erasing first would flicker.
BOOL CTkControlBar::OnEraseBkgnd(CDC*) { return FALSE; }

void CTkControlBar::OnWindowPosChanging(WINDOWPOS* lpWndPos) { CControlBar::OnWindowPosChanging(lpWndPos); }

BOOL CTkControlBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // During a drag the move cursor stays even when the mouse has left the gripper. A bar in a
    // rebar is left to the base's handling.
    if (!m_bInRebar && ((m_pDockContext != NULL && m_pDockContext->m_bDragging) || IsCursorInGripper())) {
        ::SetCursor(tkAfxData.hcurMove);
        return TRUE;
    }
    return CControlBar::OnSetCursor(pWnd, nHitTest, message);
}

void CTkControlBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bListed || !tkAfxData.bBarMenus) {
        Default();
        return;
    }
    ClientToScreen(&point);
    // A menu of the bar's own takes the place of the list, even if it cannot be loaded or lacks
    // the sub-menu: then nothing is shown.
    if (m_nContextMenuID != 0) {
        CTkPopupMenu menu;
        if (menu.LoadMenu(m_nContextMenuID)) {
            CTkPopupMenu* pPopup = menu.GetSubMenu(m_nContextSubMenu);
            CWnd* pOwner = this;
            // Climbs to the first window that is no child, which receives the menu's commands.
            while (pOwner != NULL && (pOwner->GetStyle() & WS_CHILD))
                pOwner = pOwner->GetParent();
            if (pPopup != NULL)
                pPopup->TrackPopupMenu(0, point.x, point.y, pOwner, NULL, TRUE);
        }
        return;
    }
    CFrameWnd* pFrame = m_pDockSite;
    // A docked bar with a gripper can sit in a mini frame. The list is then made from the frame
    // above it, since BuildBarsMenu reads the bars of the frame it is given.
    if (pFrame != NULL && (m_dwStyle & CBRS_GRIPPER) && !(m_dwStyle & CBRS_FLOATING) &&
        pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        pFrame = pFrame->GetParentFrame();
    if (pFrame == NULL)
        pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->IsFrameWnd()) {
        ShowBarsContextMenu(point, pFrame);
        pFrame->RecalcLayout(TRUE);
    }
}

LRESULT CTkControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Carries out a show or hide noted by DelayShow. It precedes the test so that a bar that has
    // just appeared is updated in this same pass.
    RecalcDelayShow(NULL);
    if (!(GetStyle() & WS_VISIBLE) || (m_pDockBar != NULL && !(m_pDockBar->GetStyle() & WS_VISIBLE)))
        return 0;
    CWnd* pOwner = GetOwner();
    CFrameWnd* pTarget = NULL;
    BOOL bInDialog = FALSE;
    for (CWnd* p = GetParent(); p != NULL; p = p->GetParent()) {
        if (p->IsKindOf(RUNTIME_CLASS(CDialog))) {
            bInDialog = TRUE;
            break;
        }
    }
    // Inside a dialog the owner is the target just when IsUpdateTarget accepts it, which this
    // class never does; elsewhere it has to be a frame window. In both cases the parent frame
    // steps in, and without one nothing is updated.
    if (bInDialog)
        pTarget = pOwner != NULL && IsUpdateTarget(pOwner) ? (CFrameWnd*)pOwner : GetParentFrame();
    else
        pTarget = pOwner != NULL && pOwner->IsFrameWnd() ? (CFrameWnd*)pOwner : GetParentFrame();
    if (pTarget != NULL)
        OnUpdateCmdUI(pTarget, (BOOL)wParam);
    return 0;
}

LRESULT CTkControlBar::OnAddReBar(WPARAM wParam, LPARAM lParam)
{
    // Set before the size is asked for, so an override of the layout already sees it. DrawBorders
    // and OnSetCursor also go by this flag.
    m_bInRebar = 1;
    return OnAddedToRebar((REBARBANDINFOA*)lParam, wParam != 0);
}

LRESULT CTkControlBar::OnReBarFitBand(WPARAM wParam, LPARAM lParam)
{
    OnRebarFitBand((TK_REBAR_FITBAND*)lParam, wParam != 0);
    return 0;
}

// Queries answered by virtual methods: a bar that wants full window dragging or its own drag
// offset overrides them, while this class says no to both.
LRESULT CTkControlBar::OnQueryFullDrag(WPARAM, LPARAM) { return IsFullWindowDrag(); }

LRESULT CTkControlBar::OnQueryFloatOffset(WPARAM, LPARAM lParam) { return GetFloatingDragOffset((LPSIZE)lParam); }
