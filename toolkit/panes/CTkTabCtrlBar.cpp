/*
 * Puts a tab control inside a docking window, registers it as that window's child and turns the
 * two selection messages into virtual calls. The message handlers answer 0 whatever an override
 * returns.
 */
#include "CTkTabCtrlBar.h"

#include "ToolkitResource.h"

namespace {
// WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | TCS_TOOLTIPS | TCS_BOTTOM
const DWORD kTabStyle = 0x52004002;
} // namespace

IMPLEMENT_DYNAMIC(CTkTabCtrlBar, CTkDockWindow)

BEGIN_MESSAGE_MAP(CTkTabCtrlBar, CTkDockWindow)
ON_WM_CREATE()
ON_MESSAGE(TKWM_TAB_SELCHANGE, OnTabSelChange)
ON_MESSAGE(TKWM_TAB_SELCHANGING, OnTabSelChanging)
END_MESSAGE_MAP()

CTkTabCtrlBar::CTkTabCtrlBar() {}

// The handle is already NULL when the tab control's window went down together with the bar's.
CTkTabCtrlBar::~CTkTabCtrlBar()
{
    // the tab control goes before the docking window's own clean-up
    if (m_wndTabCtrl.m_hWnd != NULL)
        m_wndTabCtrl.DestroyWindow();
}

int CTkTabCtrlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTkDockWindow::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A failure here returns -1, which makes the creation of the bar itself fail; the child is
    // registered only once its window exists.
    if (!m_wndTabCtrl.Create(kTabStyle, CRect(0, 0, 0, 0), this, ID_TK_TABCTRLBAR_TAB))
        return -1;
    SetChild(&m_wndTabCtrl);
    return 0;
}

LRESULT CTkTabCtrlBar::OnSelChange(WPARAM, LPARAM) { return 0; }

LRESULT CTkTabCtrlBar::OnSelChanging(WPARAM, LPARAM) { return 0; }

LRESULT CTkTabCtrlBar::OnTabSelChange(WPARAM wParam, LPARAM lParam)
{
    OnSelChange(wParam, lParam);
    return 0;
}

LRESULT CTkTabCtrlBar::OnTabSelChanging(WPARAM wParam, LPARAM lParam)
{
    OnSelChanging(wParam, lParam);
    return 0;
}
