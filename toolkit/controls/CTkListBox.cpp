/*
 * Paints and scrolls a list box through the toolkit's colours, with DrawItem drawing each row.
 * Setup runs once in OnDeferredInit, reached by a sent message from OnCreate or a posted one from
 * PreSubclassWindow, whichever comes first. OnPaint has the control paint into a memory DC, and
 * both scroll handlers go through ScrollQuietly.
 */
#include "CTkListBox.h"

#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "TkControlMessages.h"

IMPLEMENT_DYNAMIC(CTkListBox, CListBox)

BEGIN_MESSAGE_MAP(CTkListBox, CListBox)
ON_WM_CREATE()
ON_MESSAGE(TKWM_DEFERRED_INIT, OnDeferredInit)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CTkListBox::CTkListBox() : m_bUseToolkitFont(true), m_bNeedsInit(true) {}

CTkListBox::~CTkListBox() { DestroyWindow(); }

void CTkListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    // A control subclassed from a dialog template is past WM_CREATE, so only this message sets it
    // up. For a window made by Create, OnCreate has done it already and m_bNeedsInit turns this
    // one away.
    PostMessage(TKWM_DEFERRED_INIT, 0, 0);
}

int CTkListBox::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CListBox::OnCreate(lpcs) == -1)
        return -1;
    SendMessage(TKWM_DEFERRED_INIT, 0, 0);
    return 0;
}

LRESULT CTkListBox::OnDeferredInit(WPARAM, LPARAM)
{
    if (!m_bNeedsInit)
        return 0;
    m_bNeedsInit = false;
    ModifyStyle(0, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS);
    // m_bUseToolkitFont has to be changed before this message is handled; later changes have no
    // effect.
    if (m_bUseToolkitFont)
        SetFont(&tkAfxData.fontMenu, TRUE);
    return 0;
}

BOOL CTkListBox::OnEraseBkgnd(CDC*) { return TRUE; }

void CTkListBox::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    CTkMemDC memDC(&dc, rect, IsWindowEnabled() ? tkAfxData.clrWindow : tkAfxData.clr3DFace);
    DefWindowProc(WM_PAINT, (WPARAM)memDC.GetSafeHdc(), 0);
}

void CTkListBox::ScrollQuietly(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Redraw must be on again before Invalidate; SWP_FRAMECHANGED then has the non-client area,
    // with its scroll bars, redrawn too.
    SetRedraw(FALSE);
    DefWindowProc(message, wParam, lParam);
    SetRedraw(TRUE);
    Invalidate(TRUE);
    UpdateWindow();
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
}

void CTkListBox::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The window's own scroll bar comes as a NULL pScrollBar, which GetSafeHwnd turns into a NULL
    // handle.
    ScrollQuietly(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->GetSafeHwnd());
}

void CTkListBox::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollQuietly(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->GetSafeHwnd());
}

// A menu height of 20 gives rows of 18.
void CTkListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) { lpMIS->itemHeight = ::GetSystemMetrics(SM_CYMENU) - 2; }

void CTkListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // An empty list asks for item -1 to show the focus; there is no row to draw.
    if ((int)lpDIS->itemID < 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect(lpDIS->rcItem);
    if (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        int nSaved = pDC->SaveDC();
        BOOL bEnabled = IsWindowEnabled();
        COLORREF clrBack = bEnabled ? tkAfxData.clrWindow : tkAfxData.clr3DFace;
        COLORREF clrText = bEnabled ? tkAfxData.clrWindowText : tkAfxData.clrGrayText;
        if (lpDIS->itemState & ODS_SELECTED) {
            clrBack = bEnabled ? tkAfxData.clrHighlight : tkAfxData.clrGrayText;
            clrText = tkAfxData.clrHighlightText;
        }
        pDC->FillSolidRect(&rect, clrBack);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(clrText);
        CString strText;
        // Without LBS_HASSTRINGS the list holds item data instead of text, so the row stays blank.
        if (GetStyle() & LBS_HASSTRINGS)
            GetText((int)lpDIS->itemID, strText);
        CRect rectText(rect);
        rectText.left += 2;
        pDC->DrawText(strText, &rectText, DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER);
        pDC->RestoreDC(nSaved);
    }
    // DrawFocusRect inverts pixels: the same call shows the rectangle and removes it.
    if (lpDIS->itemAction & ODA_FOCUS)
        pDC->DrawFocusRect(&rect);
}
