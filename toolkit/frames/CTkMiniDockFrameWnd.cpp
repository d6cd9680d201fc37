/*
 * Draws and runs the caption of a floating frame that holds a toolkit bar, with its own close and
 * options buttons. A deferred set-up looks at the docked bar and builds the button list; frames
 * holding a docking window keep the system caption and get no such buttons. The mouse handlers
 * change the buttons' state flags and repaint, and the drawing code turns those flags into colours
 * and frames. While the options popup is open, m_pOpenPopup holds back hover handling until the
 * popup reports that it closed.
 */
#include "CTkMiniDockFrameWnd.h"

#include "CTkControlBar.h"
#include "CTkCustomizeManager.h"
#include "CTkDockWindow.h"
#include "CTkExpMenuWnd.h"
#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "CTkMenuBar.h"
#include "CTkToolBar.h"
#include "TkColors.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNCREATE(CTkMiniDockFrameWnd, CMiniDockFrameWnd)

namespace {
const UINT kCustomizeCommand = 53782; // chosen in the expand button's popup
}

BEGIN_MESSAGE_MAP(CTkMiniDockFrameWnd, CMiniDockFrameWnd)
ON_MESSAGE(TKWM_DEFERRED_INIT, OnDeferredInit)
ON_MESSAGE(TKWM_POPUP_CLOSED, OnPopupClosed)
ON_WM_SHOWWINDOW()
ON_WM_NCPAINT()
ON_WM_NCACTIVATE()
ON_WM_NCMOUSEMOVE()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONUP()
ON_WM_NCLBUTTONDBLCLK()
ON_COMMAND(kCustomizeCommand, OnCustomize)
END_MESSAGE_MAP()

namespace {

// The toolkit's own colours of the caption.
const int kColorFlatFace = 30;
const int kColorHotFill = 31;
const int kColorPressedFill = 33;
const int kColorPopupFrame = 43;
const int kColorPressedGlyph = 45;

// A window that is already active is not activated again, which spares needless activation
// messages.
void ActivateTopParentOf(CWnd* pWnd)
{
    CWnd* pTop = pWnd->GetTopLevelParent();
    if (pTop != NULL && pTop->m_hWnd != NULL && ::GetActiveWindow() != pTop->m_hWnd)
        pTop->SetActiveWindow();
}

void Draw3dFrame(CDC* pDC, const CRect& rect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    pDC->Draw3dRect(&rect, clrTopLeft, clrBottomRight);
}

} // namespace

CTkMiniDockFrameWnd::CTkMiniDockFrameWnd() : m_bInitialized(0), m_listButtons(10), m_pOpenPopup(NULL), m_pPressedButton(NULL)
{
    // The bitmap is cut into images 10 pixels wide, with magenta as the transparent colour;
    // DrawCaptionButton centres its glyphs by the same 10 pixels.
    m_imlGlyphs.Create(IDB_TK_FRAME_GLYPHS, 10, 1, RGB(255, 0, 255));
}

CTkMiniDockFrameWnd::~CTkMiniDockFrameWnd() { DeleteButtons(); }

// The list owns its buttons. m_pPressedButton points into it, so it must be cleared along with
// them.
void CTkMiniDockFrameWnd::DeleteButtons()
{
    while (!m_listButtons.IsEmpty())
        delete (TK_CAPTIONBUTTON*)m_listButtons.RemoveHead();
    m_pPressedButton = NULL;
}

BOOL CTkMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    if (!CMiniDockFrameWnd::Create(pParent, dwBarStyle))
        return FALSE;
    m_bInitialized = 0;
    // The bar is docked into the frame after Create returns, so the set-up that depends on the
    // kind of bar is posted. OnShowWindow runs it sooner if the frame is shown first.
    PostMessage(TKWM_DEFERRED_INIT, 0, 0);
    m_wndToolTip.Create(this, 0);
    return TRUE;
}

// ---- the bar ------------------------------------------------------------------------------------

bool CTkMiniDockFrameWnd::IsValidBar(CControlBar* pBar)
{
    return m_hWnd != NULL && pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(CControlBar));
}

bool CTkMiniDockFrameWnd::IsTkControlBar(CControlBar* pBar) { return IsValidBar(pBar) && pBar->IsKindOf(RUNTIME_CLASS(CTkControlBar)); }

bool CTkMiniDockFrameWnd::IsTkToolBar(CControlBar* pBar) { return IsValidBar(pBar) && pBar->IsKindOf(RUNTIME_CLASS(CTkToolBar)); }

bool CTkMiniDockFrameWnd::IsTkMenuBar(CControlBar* pBar) { return IsValidBar(pBar) && pBar->IsKindOf(RUNTIME_CLASS(CTkMenuBar)); }

bool CTkMiniDockFrameWnd::IsTkDockWindow(CControlBar* pBar) { return IsValidBar(pBar) && pBar->IsKindOf(RUNTIME_CLASS(CTkDockWindow)); }

CDockBar* CTkMiniDockFrameWnd::GetDockBar() { return &m_wndDockBar; }

CTkControlBar* CTkMiniDockFrameWnd::GetContainedBar()
{
    // A dock bar's array starts with a NULL that marks a row, so the walk begins at 1: in {NULL,
    // bar, NULL} the bar is found at once. The first real bar decides the result; if it is no
    // toolkit bar, NULL is returned without looking further.
    for (int nPos = 1; nPos < m_wndDockBar.m_arrBars.GetSize(); nPos++) {
        CControlBar* pBar = m_wndDockBar.GetDockedControlBar(nPos);
        if (pBar == NULL)
            continue;
        return IsTkControlBar(pBar) ? (CTkControlBar*)pBar : NULL;
    }
    return NULL;
}

CDockContext* CTkMiniDockFrameWnd::GetBarDockContext(CControlBar* pBar)
{
    return IsTkControlBar(pBar) ? pBar->m_pDockContext : NULL;
}

// ---- set-up -------------------------------------------------------------------------------------

LRESULT CTkMiniDockFrameWnd::OnDeferredInit(WPARAM, LPARAM)
{
    // Both the posted message and OnShowWindow lead here; whichever comes second finds the flag
    // set and does nothing.
    if (m_bInitialized)
        return 0;
    m_bInitialized = 1;
    CTkControlBar* pBar = GetContainedBar();
    if (pBar == NULL)
        return 0;
    if (!IsTkDockWindow(pBar)) {
        if (!IsTkMenuBar(pBar)) {
            DeleteButtons();
            // Type 0 is the close button and type 1 the options button. A menu bar gets neither,
            // and type 1 is added just for a customizable toolbar.
            TK_CAPTIONBUTTON* pClose = new TK_CAPTIONBUTTON{0, 0, 0, 0, 0, this, pBar};
            m_listButtons.AddTail(pClose);
            if (IsTkToolBar(pBar) && ((CTkToolBar*)pBar)->IsCustomizable())
                m_listButtons.AddTail(new TK_CAPTIONBUTTON{0, 0, 0, 0, 1, this, pBar});
        }
        // Without the system menu style the system draws no close box of its own beside the
        // toolkit's buttons.
        ModifyStyle(WS_SYSMENU, 0);
    } else {
        // however it came to float (a drag, the frame, a restored layout)
        ((CTkDockWindow*)pBar)->OnFloated();
    }
    RecalcLayout(TRUE);
    if (IsWindowVisible()) {
        Invalidate();
        // A changed window style reaches the non-client area through SWP_FRAMECHANGED; position,
        // size, order and activation stay as they are.
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    }
    return 0;
}

void CTkMiniDockFrameWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    // Sent, not posted, so that the buttons exist before the frame appears.
    if (!m_bInitialized)
        SendMessage(TKWM_DEFERRED_INIT);
    CMiniDockFrameWnd::OnShowWindow(bShow, nStatus);
}

// ---- geometry -----------------------------------------------------------------------------------

CRect CTkMiniDockFrameWnd::CalcButtonRect(const CRect& rectWindow, int nType, BOOL bFlatLook, BOOL* pbHidden)
{
    // Works from the right edge inwards. With edges of 2, small icons of 16 and a window from 0 to
    // 200 in the 3D look, the close button spans 184 to 196 and the options button 170 to 182,
    // both from 4 to 15 vertically. In the flat look they touch: 182 to 198 and 166 to 182.
    int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    int cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    CRect rect;
    rect.right = rectWindow.right - cxEdge;
    if (nType == 1)
        rect.right -= tkAfxData.cxSmIcon - (bFlatLook ? 0 : 2);
    rect.top = rectWindow.top + cyEdge;
    rect.bottom = rect.top + tkAfxData.cySmIcon - 1;
    rect.left = rect.right - tkAfxData.cxSmIcon;
    if (!bFlatLook)
        rect.DeflateRect(2, 2);
    // A button that would come within two edges of the window's left side counts as hidden. With
    // the same sizes, the 3D options button disappears below a width of 34.
    if (pbHidden != NULL)
        *pbHidden = rect.left < rectWindow.left + 2 * cxEdge;
    return rect;
}

// The result is in the coordinates of pWindowRect, or in screen coordinates without one. The call
// also refreshes bHidden, so callers fetch the rectangle before they read that flag.
CRect CTkMiniDockFrameWnd::GetButtonRect(TK_CAPTIONBUTTON* pButton, const RECT* pWindowRect)
{
    CRect rectWindow;
    if (pWindowRect != NULL)
        rectWindow = *pWindowRect;
    else
        GetWindowRect(&rectWindow);
    BOOL bHidden = FALSE;
    CRect rect = CalcButtonRect(rectWindow, pButton->nType, tkAfxData.bFlatLook, &bHidden);
    pButton->bHidden = (BYTE)bHidden;
    return rect;
}

void CTkMiniDockFrameWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    // The smallest width is one icon plus the width of the buttons: 16 + 12 + 12 = 40 with two 3D
    // buttons and 16-pixel icons.
    int cxMin = tkAfxData.cxSmIcon;
    // The class library can ask for the rectangle before the window exists; there is then no
    // window to measure the buttons against.
    if (m_hWnd != NULL) {
        CRect rectWindow;
        GetWindowRect(&rectWindow);
        rectWindow.OffsetRect(-rectWindow.TopLeft());
        for (POSITION pos = m_listButtons.GetHeadPosition(); pos != NULL;)
            cxMin += GetButtonRect((TK_CAPTIONBUTTON*)m_listButtons.GetNext(pos), &rectWindow).Width();
    }
    // Widened to the right before the base class adds the borders, so the left edge stays where
    // the caller put it.
    if (lpClientRect->right - lpClientRect->left < cxMin)
        lpClientRect->right = lpClientRect->left + cxMin;
    CMiniDockFrameWnd::CalcWindowRect(lpClientRect, nAdjustType);
}

// ---- painting -----------------------------------------------------------------------------------

BOOL CTkMiniDockFrameWnd::OnNcActivate(BOOL bActive)
{
    BOOL bResult = CMiniDockFrameWnd::OnNcActivate(bActive);
    CTkControlBar* pBar = GetContainedBar();
    // The base class's activation handling may paint the system caption, so the toolkit's caption
    // is drawn again over it.
    if (pBar != NULL && !IsTkDockWindow(pBar))
        RepaintCaption();
    return bResult;
}

void CTkMiniDockFrameWnd::OnNcPaint()
{
    CTkControlBar* pBar = GetContainedBar();
    if (pBar == NULL || IsTkDockWindow(pBar)) {
        Default();
        return;
    }
    CWindowDC dc(this);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    CRect rectClient;
    // A window device context has its origin at the window's top left corner, so the client
    // rectangle is moved there by way of screen coordinates. Excluding it keeps the caption
    // drawing off the bar.
    GetClientRect(&rectClient);
    ClientToScreen(&rectClient);
    rectClient.OffsetRect(-rectWindow.TopLeft());
    dc.ExcludeClipRect(&rectClient);
    CRect W = rectWindow;
    W.OffsetRect(-W.TopLeft());
    const BOOL bFlat = tkAfxData.bFlatLook;
    const int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    const int cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    {
        CTkMemDC memDC(&dc, W, bFlat ? TkGetSysColor(kColorFlatFace) : tkAfxData.clr3DFace);
        int nSaved = memDC.SaveDC();
        CString strTitle;
        pBar->GetWindowText(strTitle);
        // A bar without a window text shows the general toolbar title from the resources.
        if (strTitle.IsEmpty())
            strTitle.LoadString(IDS_TK_TOOLBAR);

        CRect C;
        if (bFlat) {
            memDC.Draw3dRect(&W, tkAfxData.clr3DShadow, tkAfxData.clr3DShadow);
            CRect rectIn = W;
            rectIn.DeflateRect(1, 1);
            memDC.Draw3dRect(&rectIn, tkAfxData.clr3DShadow, tkAfxData.clr3DShadow);
            rectIn.DeflateRect(1, 1);
            // These four pixels fill the inner corners of the two-pixel border, which makes them
            // look rounded.
            memDC.SetPixel(rectIn.left, rectIn.top, tkAfxData.clr3DShadow);
            memDC.SetPixel(rectIn.right - 1, rectIn.top, tkAfxData.clr3DShadow);
            memDC.SetPixel(rectIn.left, rectIn.bottom - 1, tkAfxData.clr3DShadow);
            memDC.SetPixel(rectIn.right - 1, rectIn.bottom - 1, tkAfxData.clr3DShadow);
            C = W;
            C.DeflateRect(2, 2);
            C.DeflateRect(cyEdge - 1, cyEdge - 1);
            // With an edge of 2 and icons of 16 the flat caption band runs from 3 to 19; the 3D
            // band below runs from 3 to 16 and encloses its buttons.
            C.bottom = C.top + tkAfxData.cySmIcon + cyEdge - 2;
            memDC.FillSolidRect(&C, tkAfxData.clr3DShadow);
        } else {
            memDC.DrawEdge(&W, EDGE_RAISED, BF_RECT);
            C = W;
            C.DeflateRect(cyEdge + 1, cyEdge + 1);
            C.bottom = C.top + tkAfxData.cySmIcon - cyEdge - 1;
            BOOL bGradient = FALSE;
            ::SystemParametersInfoA(SPI_GETGRADIENTCAPTIONS, 0, &bGradient, 0);
            if (bGradient) {
                COLORREF c1 = tkAfxData.clrActiveCaption, c2 = tkAfxData.clrGradActiveCapt;
                int nWidth = C.Width();
                // The gradient is painted as 64 bands. A width of 100 puts band 0 at 0 to 1 and
                // band 1 at 1 to 3; a caption narrower than 64 pixels gives some bands no width,
                // and those are skipped.
                for (int i = 0; i < 64; i++) {
                    int x1 = C.left + ((nWidth * i) >> 6);
                    int x2 = C.left + ((nWidth * (i + 1)) >> 6);
                    if (x2 <= x1)
                        continue;
                    // Mixes the colours by 64ths: from red 0 to red 128, band 32 gets 64.
                    // Multiplying before dividing keeps the small steps.
                    COLORREF clr = RGB((GetRValue(c1) * 64 + i * (GetRValue(c2) - GetRValue(c1))) / 64,
                                       (GetGValue(c1) * 64 + i * (GetGValue(c2) - GetGValue(c1))) / 64,
                                       (GetBValue(c1) * 64 + i * (GetBValue(c2) - GetBValue(c1))) / 64);
                    memDC.FillSolidRect(x1, C.top, x2 - x1, C.Height(), clr);
                }
            } else {
                memDC.FillSolidRect(&C, tkAfxData.clrActiveCaption);
            }
        }

        CRect rectText = C;
        rectText.left += cxEdge;
        for (POSITION pos = m_listButtons.GetHeadPosition(); pos != NULL;) {
            TK_CAPTIONBUTTON* pButton = (TK_CAPTIONBUTTON*)m_listButtons.GetNext(pos);
            CRect rectButton = GetButtonRect(pButton, &W);
            // Hidden buttons take no room from the title. GetButtonRect has just updated the flag
            // for this window size.
            if (!pButton->bHidden)
                rectText.right -= rectButton.Width() + cxEdge;
        }
        CFont* pOldFont = memDC.SelectObject(&tkAfxData.fontMenuBold);
        memDC.SetTextColor(tkAfxData.clrActiveCaptText);
        memDC.SetBkMode(TRANSPARENT);
        memDC.DrawText(strTitle, &rectText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        memDC.SelectObject(pOldFont);

        for (POSITION pos = m_listButtons.GetHeadPosition(); pos != NULL;)
            DrawCaptionButton(&memDC, &W, (TK_CAPTIONBUTTON*)m_listButtons.GetNext(pos));
        memDC.RestoreDC(nSaved);
    }
}

void CTkMiniDockFrameWnd::DrawCaptionButton(CDC* pDC, const RECT* pWindowRect, TK_CAPTIONBUTTON* pButton)
{
    CRect rect = GetButtonRect(pButton, pWindowRect);
    if (pButton->bHidden)
        return;
    int nSaved = pDC->SaveDC();
    // bHighlighted is worked out anew at each drawing and tells whether the button was last drawn
    // flat-framed or sunken. The mouse handlers and OnPopupClosed use it to find buttons that need
    // resetting.
    pButton->bHighlighted = 0;
    const BOOL bFlat = tkAfxData.bFlatLook;
    COLORREF clrFill = bFlat ? tkAfxData.clr3DShadow : tkAfxData.clr3DFace;
    COLORREF clrGlyph = bFlat ? tkAfxData.clrHighlightText : tkAfxData.clrMenuText;
    enum { frameNone, frameFlat, frameRaised, frameSunken } nFrame = bFlat ? frameNone : frameRaised;
    COLORREF clrFrame = tkAfxData.clrHighlight;
    // Tested first, so the options button keeps its open look while its popup is up, even though
    // bPressed was cleared on release.
    if (pButton->nType == 1 && pButton->bHot && m_pOpenPopup != NULL) {
        if (bFlat) {
            clrFill = TkGetSysColor(kColorFlatFace);
            clrGlyph = tkAfxData.clrMenuText;
            nFrame = frameFlat;
            clrFrame = TkGetSysColor(kColorPopupFrame);
        } else {
            nFrame = frameSunken;
        }
    } else if (pButton->bHot && pButton->bPressed) {
        if (bFlat) {
            clrFill = TkGetSysColor(kColorPressedFill);
            clrGlyph = TkGetSysColor(kColorPressedGlyph);
            nFrame = frameFlat;
        } else {
            nFrame = frameSunken;
        }
    } else if (pButton->bHot) {
        if (bFlat) {
            clrFill = TkGetSysColor(kColorHotFill);
            clrGlyph = tkAfxData.clrMenuText;
            nFrame = frameFlat;
        }
    } else if (pButton->bPressed && !bFlat) {
        nFrame = frameSunken;
    }
    pDC->FillSolidRect(&rect, clrFill);
    // The 3D frames are two pixels thick: one line on this larger rectangle and one on the button
    // itself.
    CRect rectOuter = rect;
    rectOuter.InflateRect(1, 1);
    switch (nFrame) {
    case frameFlat:
        pDC->Draw3dRect(&rect, clrFrame, clrFrame);
        pButton->bHighlighted = 1;
        break;
    case frameRaised:
        Draw3dFrame(pDC, rectOuter, tkAfxData.clr3DFace, tkAfxData.clrWindowFrame);
        Draw3dFrame(pDC, rect, tkAfxData.clr3DHilight, tkAfxData.clr3DShadow);
        break;
    case frameSunken:
        Draw3dFrame(pDC, rectOuter, tkAfxData.clrWindowFrame, tkAfxData.clr3DFace);
        Draw3dFrame(pDC, rect, tkAfxData.clr3DShadow, tkAfxData.clr3DHilight);
        pButton->bHighlighted = 1;
        break;
    default:
        break;
    }
    // ExtractIcon creates a new icon that belongs to the caller, hence the DestroyIcon after
    // drawing. If the image list could not be created, the button is drawn without a glyph.
    HICON hIcon = m_imlGlyphs.m_hImageList != NULL ? m_imlGlyphs.ExtractIcon(pButton->nType == 0 ? 2 : 3) : NULL;
    if (hIcon != NULL) {
        // DSS_MONO paints the icon's shape with this brush, so one image serves the normal, hot
        // and pressed colours. A 3D button of 12 by 11 puts the glyph one pixel in from the left
        // and at the top.
        HBRUSH hBrush = ::CreateSolidBrush(clrGlyph);
        int x = rect.Width() > 10 ? rect.left + (rect.Width() - 10) / 2 : 0;
        int y = rect.Height() > 10 ? rect.top + (rect.Height() - 10) / 2 : 0;
        ::DrawStateA(pDC->m_hDC, hBrush, NULL, (LPARAM)hIcon, 0, x, y, rect.Width(), rect.Height(), DST_ICON | DSS_MONO);
        ::DestroyIcon(hIcon);
        ::DeleteObject(hBrush);
    }
    pDC->RestoreDC(nSaved);
}

// ---- the mouse ----------------------------------------------------------------------------------

void CTkMiniDockFrameWnd::ShowButtonTip(int x, int y, bool bClose)
{
    CTkControlBar* pBar = GetContainedBar();
    if (pBar == NULL || !(pBar->m_dwStyle & CBRS_TOOLTIPS) || m_wndToolTip.m_hWnd == NULL)
        return;
    m_wndToolTip.SendMessage(TTM_POP);
    // Both buttons share tool id 0, so the previous entry has to go before the other text can be
    // registered.
    if (m_wndToolTip.GetToolCount() > 0) {
        m_wndToolTip.DelTool(this, 0);
        m_wndToolTip.Activate(FALSE);
    }
    CString strTip;
    strTip.LoadString(bClose ? IDS_TK_CLOSE : IDS_TK_TOOLBAR_OPTIONS);
    // the tool covers the whole window (the caption lies outside the client area)
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    ScreenToClient(&rectWindow);
    m_wndToolTip.AddTool(this, strTip, &rectWindow, 0);
    m_wndToolTip.Activate(TRUE);
    CPoint pt(x, y);
    ScreenToClient(&pt);
    // The tooltip control follows client mouse messages, but over the caption the window gets
    // non-client ones. An equivalent WM_MOUSEMOVE is therefore built, with client coordinates in
    // its parameter and the screen position in its point.
    MSG msg = {m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y), ::GetMessageTime(), {x, y}};
    m_wndToolTip.RelayEvent(&msg);
}

void CTkMiniDockFrameWnd::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    // With the popup open the flags stay frozen, so the options button keeps its open look
    // wherever the mouse goes.
    if (m_pOpenPopup != NULL) {
        Default();
        return;
    }
    BOOL bLeftDown = ::GetKeyState(VK_LBUTTON) < 0;
    BOOL bRepaint = FALSE;
    BOOL bInside = FALSE;
    for (POSITION pos = m_listButtons.GetHeadPosition(); pos != NULL;) {
        TK_CAPTIONBUTTON* pButton = (TK_CAPTIONBUTTON*)m_listButtons.GetNext(pos);
        CRect rect = GetButtonRect(pButton);
        if (!rect.PtInRect(point)) {
            if (pButton->bHot || pButton->bPressed || pButton->bHighlighted)
                bRepaint = TRUE;
            // Leaving a button drops its press but not m_pPressedButton, so coming back with the
            // mouse button still held presses it again.
            pButton->bHot = pButton->bPressed = pButton->bHighlighted = 0;
            continue;
        }
        bInside = TRUE;
        if (bLeftDown) {
            // While the mouse button is held, a button other than the one first pressed does not
            // light up.
            if (pButton != m_pPressedButton && (pButton->bHot || pButton->bPressed || pButton->bHighlighted)) {
                pButton->bHot = pButton->bPressed = pButton->bHighlighted = 0;
                bRepaint = TRUE;
            } else if (pButton == m_pPressedButton && !pButton->bPressed) {
                pButton->bPressed = 1;
                pButton->bHot = 1;
                bRepaint = TRUE;
            }
            continue;
        }
        // The mouse button is up but the press is still marked: the press is dropped, while bHot
        // stays set and the button is drawn as hot.
        if (pButton->bPressed) {
            pButton->bPressed = 0;
            bRepaint = TRUE;
            continue;
        }
        // The tip is started on the change to hot, not on later moves within the same button,
        // which would keep restarting it.
        if (!pButton->bHot) {
            pButton->bHot = 1;
            bRepaint = TRUE;
            ShowButtonTip(point.x, point.y, pButton->nType == 0);
        }
    }
    if (bRepaint)
        RepaintCaption();
    if (!bInside && m_wndToolTip.m_hWnd != NULL)
        m_wndToolTip.SendMessage(TTM_POP);
    Default();
}

void CTkMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    CTkControlBar* pBar = GetContainedBar();
    // a docking window is sized through its docking context
    if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT && pBar != NULL && IsTkDockWindow(pBar)) {
        // The size borders of a docking window bypass the class library's sizing; the top-level
        // parent is activated first.
        ActivateTopParentOf(this);
        if (pBar->m_pDockContext != NULL)
            pBar->m_pDockContext->StartResize((int)nHitTest, point);
        return;
    }
    if (pBar == NULL || IsTkDockWindow(pBar) || nHitTest != HTCAPTION) {
        CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
        return;
    }
    // A new press forgets the previous one; the loop below sets the pointer again if a visible
    // button is hit.
    m_pPressedButton = NULL;
    BOOL bRepaint = FALSE;
    for (POSITION pos = m_listButtons.GetHeadPosition(); pos != NULL;) {
        TK_CAPTIONBUTTON* pButton = (TK_CAPTIONBUTTON*)m_listButtons.GetNext(pos);
        CRect rect = GetButtonRect(pButton);
        if (rect.PtInRect(point) && !pButton->bHidden) {
            pButton->bPressed = 1;
            pButton->bHot = 1;
            m_pPressedButton = pButton;
            bRepaint = TRUE;
        } else if (pButton->bHot || pButton->bPressed || pButton->bHighlighted) {
            pButton->bHot = pButton->bPressed = pButton->bHighlighted = 0;
            bRepaint = TRUE;
        }
        // in customize mode a press on the caption does nothing else
        if (CTkCustomizeManager::Instance()->m_bCustomizeMode)
            return;
        // After the flags were updated above, this holds when the press missed the options button,
        // so a press elsewhere on the caption closes an open popup.
        if (pButton->nType == 1 && !pButton->bHot && !pButton->bPressed && !pButton->bHighlighted && m_pOpenPopup != NULL)
            m_pOpenPopup->SendMessage(WM_CLOSE);
    }
    if (bRepaint)
        RepaintCaption();
    // A press on a button ends here, so it cannot start dragging the bar.
    if (m_pPressedButton != NULL)
        return;
    ActivateTopParentOf(this);
    // A frame that can float several bars has no single bar whose docking context could drag it.
    if (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI)
        return;
    CDockContext* pContext = GetBarDockContext(pBar);
    if (pContext != NULL) {
        pBar->SetFocus();
        pContext->StartDrag(point);
    }
}

void CTkMiniDockFrameWnd::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) && GetContainedBar() != NULL) {
        for (POSITION pos = m_listButtons.GetHeadPosition(); pos != NULL;) {
            TK_CAPTIONBUTTON* pButton = (TK_CAPTIONBUTTON*)m_listButtons.GetNext(pos);
            CRect rect = GetButtonRect(pButton);
            // The release counts just on a button that is still pressed. Since sliding off clears
            // bPressed in OnNcMouseMove, a press can be cancelled by letting go elsewhere.
            if (!rect.PtInRect(point) || !pButton->bPressed || pButton->bHidden)
                continue;
            if (pButton->nType == 0) {
                // Posted so that this handler finishes with its buttons before the frame starts to
                // close.
                PostMessage(WM_CLOSE);
                pButton->bHot = pButton->bPressed = pButton->bHighlighted = 0;
                m_pPressedButton = NULL;
            } else {
                CTkControlBar* pBar = GetContainedBar();
                if (!CTkCustomizeManager::Instance()->m_bCustomizeMode && m_pOpenPopup == NULL &&
                    IsTkToolBar(pBar)) {
                    CTkExpMenuWnd* pPopup = new CTkExpMenuWnd(this, TKWM_POPUP_CLOSED);
                    // Set before CreatePopup, so that messages handled while the popup is being
                    // created already see it as open; a failure takes it back.
                    m_pOpenPopup = pPopup;
                    CRect rcExclude = rect;
                    if (tkAfxData.bFlatLook) {
                        rcExclude.left -= 2;
                        rcExclude.right -= 3;
                        rcExclude.bottom -= 1;
                    }
                    if (!pPopup->CreatePopup(rcExclude.left, rcExclude.top, rcExclude.right, rcExclude.bottom,
                                             (CTkToolBar*)pBar)) {
                        m_pOpenPopup = NULL;
                        delete pPopup; // a popup that failed has no window
                    } else {
                        pButton->bHighlighted = 1;
                    }
                }
                // The button stays hot after release; together with m_pOpenPopup this selects the
                // open look in DrawCaptionButton.
                pButton->bHot = 1;
                pButton->bPressed = 0;
                RepaintCaption();
            }
        }
    }
    Default();
}

void CTkMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    CTkControlBar* pBar = GetContainedBar();
    // a second quick press on a caption button is a press of the button, not a toggle
    if (nHitTest == HTCAPTION && pBar != NULL) {
        for (POSITION pos = m_listButtons.GetHeadPosition(); pos != NULL;) {
            TK_CAPTIONBUTTON* pButton = (TK_CAPTIONBUTTON*)m_listButtons.GetNext(pos);
            if (GetButtonRect(pButton).PtInRect(point) && !pButton->bHidden) {
                OnNcLButtonDown(nHitTest, point);
                return;
            }
        }
    }
    // A double click on the free caption docks the bar again through its docking context. Frames
    // for several bars, or a bar without a context, go to the base class.
    if (nHitTest == HTCAPTION && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) && pBar != NULL && pBar->m_pDockContext != NULL) {
        ActivateTopParentOf(this);
        pBar->m_pDockContext->ToggleDocking();
        return;
    }
    CMiniDockFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

LRESULT CTkMiniDockFrameWnd::OnPopupClosed(WPARAM, LPARAM)
{
    BOOL bRepaint = FALSE;
    for (POSITION pos = m_listButtons.GetHeadPosition(); pos != NULL;) {
        TK_CAPTIONBUTTON* pButton = (TK_CAPTIONBUTTON*)m_listButtons.GetNext(pos);
        if (pButton->bHighlighted) {
            // Clearing bHot before the repaint matters: m_pOpenPopup is still set at that point,
            // and a hot options button would be drawn as open once more.
            pButton->bHot = pButton->bPressed = pButton->bHighlighted = 0;
            bRepaint = TRUE;
        }
    }
    if (bRepaint)
        RepaintCaption();
    // From here on OnNcMouseMove handles hovering again and a release on the options button can
    // open a new popup.
    m_pOpenPopup = NULL;
    m_pPressedButton = NULL;
    return 0;
}

void CTkMiniDockFrameWnd::OnCustomize()
{
    // the bar passes it on to its frame
    for (POSITION pos = m_listButtons.GetHeadPosition(); pos != NULL;) {
        TK_CAPTIONBUTTON* pButton = (TK_CAPTIONBUTTON*)m_listButtons.GetNext(pos);
        if (pButton->nType != 1)
            continue;
        // The popup's choice ends the button's open state before the command goes out.
        pButton->bHot = pButton->bPressed = pButton->bHighlighted = 0;
        // The command is posted, so it runs after this handler returns. A bar that has no window
        // is passed over.
        if (pButton->pBar != NULL && pButton->pBar->m_hWnd != NULL)
            pButton->pBar->PostMessage(WM_COMMAND, kCustomizeCommand);
        break;
    }
}
