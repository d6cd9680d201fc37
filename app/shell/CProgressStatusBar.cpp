/*
 * Adds a progress display to the status bar as a child window over the right half of the first
 * pane. StartProgress creates it, SetProgress and StepProgress move it while the active flag is
 * set, and StopProgress destroys it. The bar also paints its own border and shows new pane text at
 * once.
 */
#include "CProgressStatusBar.h"

#include "CProgressBlocksWnd.h"
#include "CTkGlobalData.h"

BEGIN_MESSAGE_MAP(CProgressStatusBar, CTkStatusBar)
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
END_MESSAGE_MAP()

CProgressStatusBar::CProgressStatusBar() : m_bProgressActive(FALSE), m_pProgressWnd(NULL) {}

CProgressStatusBar::~CProgressStatusBar() { StopProgress(); }

BOOL CProgressStatusBar::PreCreateWindow(CREATESTRUCT& cs)
{
    BOOL bResult = CTkStatusBar::PreCreateWindow(cs);
    // Keeps the bar's own painting out of the progress window's area.
    cs.style |= WS_CLIPCHILDREN;
    return bResult;
}

BOOL CProgressStatusBar::OnEraseBkgnd(CDC*) { return TRUE; }

// The class library leaves the border area around the panes to WM_ERASEBKGND, which this bar
// does not erase (it paints its client area in one piece): the border is filled here, else the
// strip above the panes keeps whatever the screen showed there before.
void CProgressStatusBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    ScreenToClient(&rectWindow);
    // Both rectangles are moved to window coordinates, which CWindowDC uses: with the client area
    // 2 pixels inside the window, its corner goes from 0,0 to 2,2.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(&rectClient);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.FillSolidRect(&rectWindow, tkAfxData.clr3DFace);
    DrawBorders(&dc, rectWindow);
}

BOOL CProgressStatusBar::StartProgress()
{
    // A second start reuses the window and sets it back to 0.
    if (m_pProgressWnd != NULL) {
        m_pProgressWnd->SetPos(0);
        return TRUE;
    }
    if (m_hWnd == NULL)
        return FALSE;
    CRect rect;
    GetItemRect(0, &rect);
    // A pane from 0 to 400 gives the progress window 200 to 400.
    rect.left += (rect.right - rect.left) / 2;
    m_pProgressWnd = new CProgressBlocksWnd;
    BOOL bCreated = m_pProgressWnd->Create(NULL, "", WS_CHILD | WS_VISIBLE, rect, this, CProgressBlocksWnd::kControlId);
    if (bCreated)
        m_bProgressActive = TRUE;
    return bCreated;
}

void CProgressStatusBar::StopProgress()
{
    // Cleared first, since SetProgress and StepProgress rely on this flag before using the
    // pointer.
    m_bProgressActive = FALSE;
    if (m_pProgressWnd != NULL) {
        m_pProgressWnd->SetPos(100);
        if (m_pProgressWnd->m_hWnd != NULL)
            m_pProgressWnd->DestroyWindow();
        delete m_pProgressWnd;
        m_pProgressWnd = NULL;
    }
}

void CProgressStatusBar::SetProgress(int nPos)
{
    if (m_bProgressActive)
        m_pProgressWnd->SetPos(nPos);
}

void CProgressStatusBar::StepProgress(int nStep)
{
    // Wraps round: 95 plus a step of 10 gives 5.
    if (m_bProgressActive)
        m_pProgressWnd->SetPos((m_pProgressWnd->GetPos() + nStep) % 100);
}

int CProgressStatusBar::GetProgressPos() { return m_pProgressWnd != NULL ? m_pProgressWnd->GetPos() : -1; }

void CProgressStatusBar::SetPaneText(LPCTSTR lpszText)
{
    if (m_hWnd == NULL)
        return;
    CTkStatusBar::SetPaneText(0, lpszText, TRUE);
    CRect rect;
    GetItemRect(0, &rect);
    InvalidateRect(&rect);
    // Paints now, so the text appears even while the caller keeps the message loop waiting.
    UpdateWindow();
}
