/*
 * Wraps a browse list in a window of its own. OnCreate makes the list as a child and attaches it
 * to m_browser, OnSize keeps it filling the client area, and OnDestroy saves its columns. The
 * texts from SetLayoutPlace are read only at that last step, so they can be set or changed until
 * the window is destroyed.
 */
#include "CMfxBrwListBox.h"

#include "CMfxWaitCursor.h"

namespace {
// The parts of the layout that are saved: widths, order and column flags.
const DWORD kLayoutParts = BRL_WIDTHS | BRL_ORDER | BRL_FLAGS;
const UINT kListId = 1;
} // namespace

IMPLEMENT_DYNAMIC(CMfxBrwListBox, CWnd)

BEGIN_MESSAGE_MAP(CMfxBrwListBox, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMfxBrwListBox::CMfxBrwListBox() : m_browser(NULL, FALSE, NULL) {}

CMfxBrwListBox::~CMfxBrwListBox() {}

BOOL CMfxBrwListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    LPCTSTR pszClass = AfxRegisterWndClass(0, ::LoadCursorA(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1), NULL);
    return CreateEx(0, pszClass, NULL, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

void CMfxBrwListBox::SetLayoutPlace(LPCTSTR pszKeyPath, LPCTSTR pszValueName)
{
    m_strLayoutKey = pszKeyPath;
    m_strLayoutValue = pszValueName;
}

int CMfxBrwListBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rcClient;
    GetClientRect(&rcClient);
    HWND hList = ::CreateWindowExA(0, "vlmrBrowser1132", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, rcClient.Width(),
                                   rcClient.Height(), m_hWnd, (HMENU)(UINT_PTR)kListId, AfxGetInstanceHandle(), NULL);
    // Returning -1 makes the outer window's creation fail as well, so no window remains without
    // its list.
    if (hList == NULL)
        return -1;
    CWnd* pParent = GetParent();
    m_browser.Attach(hList, TRUE, pParent != NULL ? pParent->m_hWnd : NULL);
    return 0;
}

void CMfxBrwListBox::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // There is nothing to move until a list has been attached.
    if (m_browser.GetControl() != NULL)
        ::MoveWindow(m_browser.GetControl(), 0, 0, cx, cy, TRUE);
}

void CMfxBrwListBox::OnDestroy()
{
    // WM_DESTROY reaches a parent before its children are destroyed, so the list can still be
    // asked for its columns here.
    if (!m_strLayoutKey.IsEmpty() && !m_strLayoutValue.IsEmpty() &&
        (m_browser.GetControl() != NULL || m_browser.GetOwner() != NULL)) {
        CMfxWaitCursor wait;
        m_browser.SaveLayoutOld(kLayoutParts, m_strLayoutKey, m_strLayoutValue);
    }
    CWnd::OnDestroy();
}
