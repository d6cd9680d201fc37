/*
 * Draws the chevron button and manages the popup it opens. A press runs through OnLButtonDown to
 * OpenPopup, which makes the popup and keeps it in m_pPopup; while that pointer is set, the button
 * paints pressed and refuses a second popup. The popup's closing message clears the pointer, so
 * the popup can delete itself without leaving it dangling. The customize command posted by the
 * popup comes back through OnCommand and goes on to the toolbar.
 */
#include "CTkExpButton.h"

#include "CTkControlBar.h"
#include "CTkExpMenuWnd.h"
#include "CTkGlobalData.h"
#include "CTkToolBar.h"

const BYTE CTkExpButton::kHiddenHorz[5] = {0x33, 0x99, 0xCC, 0x99, 0x33};
const BYTE CTkExpButton::kHiddenVert[8] = {0xEE, 0xE4, 0xF1, 0xFB, 0xEE, 0xE4, 0xF1, 0xFB};

namespace {

// The customize triangles: pointing down (5 x 3) and left (3 x 5), rows left bit first.
const BYTE kCustomizeHorz[3] = {0x00, 0x88, 0xD8};
const BYTE kCustomizeVert[5] = {0xC0, 0x80, 0x00, 0x80, 0xC0};

// Draws the 0 bits of a glyph of cx x cy pixels at (x, y).
void DrawGlyph(CDC* pDC, const BYTE* pRows, int cx, int cy, int x, int y, COLORREF clr)
{
    // The mask 0x80 >> col reads a single byte per row, so cx may be at most 8. Pixels whose bit
    // is 1 are left alone, so the face filled before shows through.
    for (int row = 0; row < cy; row++) {
        for (int col = 0; col < cx; col++) {
            if (!(pRows[row] & (0x80 >> col)))
                pDC->SetPixel(x + col, y + row, clr);
        }
    }
}

} // namespace

IMPLEMENT_DYNAMIC(CTkExpButton, CButton)

BEGIN_MESSAGE_MAP(CTkExpButton, CButton)
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_CANCELMODE()
ON_MESSAGE(TKWM_POPUP_CLOSED, OnPopupClosed)
ON_UPDATE_COMMAND_UI_REFLECT(OnUpdateReflect)
END_MESSAGE_MAP()

CTkExpButton::CTkExpButton() : m_pToolBar(NULL), m_pPopup(NULL) {}

CTkExpButton::~CTkExpButton() {}

BOOL CTkExpButton::CreateFor(CTkToolBar* pToolBar)
{
    m_pToolBar = pToolBar;
    // Without WS_VISIBLE and with an empty rectangle the button stays unseen until it is sized and
    // shown. BS_OWNERDRAW brings its painting to DrawItem.
    return Create(NULL, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | BS_FLAT | BS_OWNERDRAW, CRect(0, 0, 0, 0),
                  pToolBar, TK_ID_CUSTOMIZE);
}

COLORREF CTkExpButton::GetColorFace() const
{
    return m_pToolBar != NULL ? m_pToolBar->GetBackgroundColor() : tkAfxData.clr3DFace;
}

// Reports the background as erased, because DrawItem fills the whole rectangle itself; erasing
// first would only flicker.
BOOL CTkExpButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CTkExpButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect(lpDIS->rcItem);
    UINT nState = lpDIS->itemState;
    // The mouse button is up again while the popup is open, so the open popup itself must keep the
    // pressed look.
    if (m_pPopup != NULL)
        nState |= ODS_SELECTED;
    pDC->FillSolidRect(&rect, GetColorFace());
    if (nState & ODS_SELECTED) {
        if (tkAfxData.bFlatLook)
            pDC->Draw3dRect(&rect, tkAfxData.clrToolkit[43 - 30], tkAfxData.clrToolkit[43 - 30]);
        else
            pDC->Draw3dRect(&rect, tkAfxData.clr3DShadow, tkAfxData.clr3DHilight);
    }
    DrawButtonBitmap(pDC, (nState & ODS_SELECTED) ? 1 : 0, rect);
}

void CTkExpButton::DrawButtonBitmap(CDC* pDC, UINT nState, CRect rect)
{
    if (m_pToolBar == NULL)
        return;
    BOOL bHorz = m_pToolBar->IsLayoutHorizontal();
    // Only the classic look moves the glyphs, by one pixel right and down, to go with its sunken
    // edge.
    int nShift = ((nState & 1) && !tkAfxData.bFlatLook) ? 1 : 0;
    BOOL bDisabled = !IsWindowEnabled();
    COLORREF clr = bDisabled ? tkAfxData.clr3DShadow : tkAfxData.clrBtnText;
    if (m_pToolBar->HasHiddenButtons()) {
        // On a button 12 pixels wide the 8-pixel glyph starts (12 - 8) / 2 = 2 pixels in. Both
        // glyphs can show at once, so they sit at opposite ends: top and bottom on a horizontal
        // bar, right and left on a vertical one.
        if (bHorz)
            DrawGlyph(pDC, kHiddenHorz, 8, 5, rect.left + (rect.Width() - 8) / 2 + nShift, rect.top + 2 + nShift, clr);
        else
            DrawGlyph(pDC, kHiddenVert, 8, 8, rect.right - 2 - 8 + nShift, rect.top + (rect.Height() - 8) / 2 + nShift,
                      clr);
    }
    if (m_pToolBar->IsCustomizable()) {
        if (bHorz)
            DrawGlyph(pDC, kCustomizeHorz, 5, 3, rect.left + (rect.Width() - 5) / 2 + nShift,
                      rect.bottom - 2 - 3 + nShift, clr);
        else
            DrawGlyph(pDC, kCustomizeVert, 3, 5, rect.left + 2 + nShift, rect.top + (rect.Height() - 5) / 2 + nShift,
                      clr);
    }
}

BOOL CTkExpButton::OpenPopup()
{
    if (m_pPopup != NULL || m_pToolBar == NULL)
        return FALSE;
    // the chevron's rectangle on the screen, cut to what its parents show of it
    CRect rect;
    GetClientRect(&rect);
    ClientToScreen(&rect);
    // Clips against each parent's client area up to and including the first window that is not a
    // child.
    for (HWND hParent = ::GetParent(m_hWnd); hParent != NULL && (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & WS_CHILD);
         hParent = ::GetParent(hParent)) {
        CRect rcParent;
        ::GetClientRect(hParent, &rcParent);
        ::ClientToScreen(hParent, (LPPOINT)&rcParent.left);
        ::ClientToScreen(hParent, (LPPOINT)&rcParent.right);
        rect.IntersectRect(&rect, &rcParent);
        if (!(::GetWindowLongPtrA(hParent, GWL_STYLE) & WS_CHILD))
            break;
    }
    CTkExpMenuWnd* pPopup = new CTkExpMenuWnd(this, TKWM_POPUP_CLOSED);
    // Set before CreatePopup, since a popup whose OnCreate fails still runs OnDestroy and sends
    // its closing message here.
    m_pPopup = pPopup;
    if (!pPopup->CreatePopup(rect.left, rect.top, rect.right, rect.bottom, m_pToolBar)) {
        m_pPopup = NULL;
        delete pPopup; // a popup that failed has no window
    }
    // Paints at once, pressed or normal according to whether m_pPopup survived.
    RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    return m_pPopup != NULL;
}

void CTkExpButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    CButton::OnLButtonDown(nFlags, point);
    if (m_pPopup == NULL) {
        ::ReleaseCapture(); // the popup takes the mouse from here
        OpenPopup();
    }
}

void CTkExpButton::OnCancelMode()
{
    CButton::OnCancelMode();
    // This leads through the popup's OnDestroy to OnPopupClosed, so m_pPopup is already NULL on
    // return.
    if (m_pPopup != NULL)
        m_pPopup->DestroyWindow();
}

LRESULT CTkExpButton::OnPopupClosed(WPARAM, LPARAM)
{
    // Sent while the popup is still being destroyed. The pointer is only dropped here, since the
    // popup frees itself.
    m_pPopup = NULL;
    Invalidate();
    return 0;
}

BOOL CTkExpButton::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The popup posts this command and then closes, so the dialog opens after the popup is gone.
    if (LOWORD(wParam) == TK_ID_CUSTOMIZE && m_pToolBar != NULL) {
        m_pToolBar->OpenCustomizeDialog();
        return TRUE;
    }
    return CButton::OnCommand(wParam, lParam);
}

void CTkExpButton::OnUpdateReflect(CCmdUI* pCmdUI)
{
    // The button is enabled only while it has something to offer; a disabled one gets no press and
    // so opens no popup.
    pCmdUI->Enable(m_pToolBar != NULL && (m_pToolBar->HasHiddenButtons() || m_pToolBar->IsCustomizable()));
}
