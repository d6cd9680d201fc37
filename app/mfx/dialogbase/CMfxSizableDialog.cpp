#include "CMfxSizableDialog.h"

#include "CDialogTemplateReader.h"

IMPLEMENT_DYNAMIC(CMfxSizableDialog, CDialog)

BEGIN_MESSAGE_MAP(CMfxSizableDialog, CDialog)
ON_WM_SIZE()
ON_WM_CREATE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMfxSizableDialog::CMfxSizableDialog(UINT nIDTemplate, MfxResizeAnchor* pAnchors, int nAnchors, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_pAnchors(pAnchors), m_nAnchors(pAnchors != NULL ? nAnchors : 0)
{
    ::SetRectEmpty(&m_rectInitialClient);
}

CMfxSizableDialog::~CMfxSizableDialog()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CMfxSizableDialog::OnInitDialog()
{
    ::GetClientRect(m_hWnd, &m_rectInitialClient);
    for (int i = 0; i < m_nAnchors; ++i) {
        HWND hControl = NULL;
        GetDlgItem(m_pAnchors[i].nID, &hControl);
        if (hControl != NULL)
            RecordAnchor(i, hControl);
    }
    CDialog::OnInitDialog();
    return TRUE;
}

void CMfxSizableDialog::RecordAnchor(int nAnchor, HWND hControl)
{
    RECT rect;
    ::GetWindowRect(hControl, &rect);
    ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)&rect, 2);
    m_pAnchors[nAnchor].rect = rect;
}

RECT CMfxSizableDialog::AnchoredRect(int nAnchor, int dx, int dy) const
{
    const MfxResizeAnchor& a = m_pAnchors[nAnchor];
    RECT rect;
    rect.left = a.rect.left + dx * a.nMoveX / 100;
    rect.top = a.rect.top + dy * a.nMoveY / 100;
    rect.right = rect.left + a.rect.right - a.rect.left + dx * a.nGrowX / 100;
    rect.bottom = rect.top + a.rect.bottom - a.rect.top + dy * a.nGrowY / 100;
    return rect;
}

namespace {

// A class or text field of an item as the ANSI dialog manager passes it on: a predefined control
// class by its ordinal, another ordinal as "#<number>" (a static's icon by its resource number),
// else the string in the ANSI code page.
CString ItemField(const BYTE* pField, BOOL bClass)
{
    static const char* const kClasses[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    if (CDialogTemplateReader::ReadWord(pField) != 0xFFFF)
        return CDialogTemplateReader::FieldText(pField);
    const WORD nOrdinal = CDialogTemplateReader::FieldOrdinal(pField);
    if (bClass && nOrdinal >= 0x80 && nOrdinal <= 0x85)
        return kClasses[nOrdinal - 0x80];
    CString strOrdinal;
    strOrdinal.Format("#%u", nOrdinal);
    return strOrdinal;
}

} // namespace

BOOL CMfxSizableDialog::CreateTemplateControls(UINT nIDTemplate, int nBeforeID)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, MAKEINTRESOURCEA(nIDTemplate), (LPCSTR)RT_DIALOG);
    if (hResource == NULL) {
        hInst = AfxGetInstanceHandle();
        hResource = ::FindResourceA(hInst, MAKEINTRESOURCEA(nIDTemplate), (LPCSTR)RT_DIALOG);
    }
    HGLOBAL hData = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    const void* pTemplate = hData != NULL ? ::LockResource(hData) : NULL;
    // (the extended form only, as the resource compiler writes a DIALOGEX)
    CDialogTemplateReader reader(pTemplate);
    if (pTemplate == NULL || !reader.IsExtended())
        return FALSE;

    // The dialog's units: what the dialog manager made the template's controls with.
    RECT units = {0, 0, 4, 8};
    MapDialogRect(&units);
    const HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    // Each control goes after the one made before it, the first one after the control before
    // nBeforeID (first of all when there is none); without nBeforeID each goes to the end.
    HWND hBefore = NULL;
    GetDlgItem(nBeforeID, &hBefore);
    HWND hAfter = HWND_BOTTOM;
    if (hBefore != NULL) {
        hAfter = ::GetWindow(hBefore, GW_HWNDPREV);
        if (hAfter == NULL)
            hAfter = HWND_TOP;
    }
    const RECT& r0 = m_rectInitialClient;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int dx = r0.right > r0.left ? client.right - (r0.right - r0.left) : 0;
    const int dy = r0.bottom > r0.top ? client.bottom - (r0.bottom - r0.top) : 0;

    CDialogTemplateReader::Item item;
    while (reader.NextItem(item)) {
        const DWORD dwItemExStyle = item.dwExStyle;
        const DWORD dwItemStyle = item.dwStyle;
        const int x = item.rect.left, y = item.rect.top;
        const int cx = item.rect.right - item.rect.left, cy = item.rect.bottom - item.rect.top;
        const int nID = (int)item.nID;
        const CString strClass = ItemField(item.pClass, TRUE);
        const CString strText = ItemField(item.pText, FALSE);
        const void* pExtra = item.pExtra;
        // (as the dialog manager: a child that tells its parent nothing of its making, and a
        // border drawn as the sunken edge of the three-dimensional look)
        DWORD dwExStyleMade = dwItemExStyle | WS_EX_NOPARENTNOTIFY;
        DWORD dwStyleMade = (dwItemStyle & ~WS_POPUP) | WS_CHILD;
        if (dwStyleMade & WS_BORDER) {
            dwStyleMade &= ~WS_BORDER;
            dwExStyleMade |= WS_EX_CLIENTEDGE;
        }
        HWND hControl = ::CreateWindowExA(dwExStyleMade, strClass, strText, dwStyleMade,
                                          ::MulDiv(x, units.right, 4), ::MulDiv(y, units.bottom, 8),
                                          ::MulDiv(cx, units.right, 4), ::MulDiv(cy, units.bottom, 8), m_hWnd,
                                          (HMENU)(INT_PTR)nID, hInst, (LPVOID)pExtra);
        if (hControl == NULL)
            return FALSE;
        if (hFont != NULL)
            ::SendMessageA(hControl, WM_SETFONT, (WPARAM)hFont, 0);
        ::SetWindowPos(hControl, hAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (hBefore != NULL)
            hAfter = hControl;
        // Anchored as if it had been there from the start, then placed for the present size.
        for (int a = 0; a < m_nAnchors; ++a) {
            if (m_pAnchors[a].nID != nID)
                continue;
            RecordAnchor(a, hControl);
            if (dx != 0 || dy != 0) {
                const RECT rect = AnchoredRect(a, dx, dy);
                ::SetWindowPos(hControl, NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }
    return TRUE;
}

void CMfxSizableDialog::OnSize(UINT nType, int cx, int cy)
{
    // A minimised dialog reports a client of 0 x 0: it is no shrinking by the user.
    if (nType == SIZE_MINIMIZED) {
        Default();
        return;
    }
    const int w0 = m_rectInitialClient.right - m_rectInitialClient.left;
    const int h0 = m_rectInitialClient.bottom - m_rectInitialClient.top;
    if (cx < w0 || cy < h0) {
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        const int width = window.right - window.left + (cx < w0 ? w0 - cx : 0);
        const int height = window.bottom - window.top + (cy < h0 ? h0 - cy : 0);
        // Shown as it is: a hidden dialog (one whose placement is restored before it appears)
        // stays hidden.
        const UINT show = ::IsWindowVisible(m_hWnd) ? SWP_SHOWWINDOW : 0;
        ::SetWindowPos(m_hWnd, NULL, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | show);
        Default();
        return;
    }
    Default();
    const RECT& r = m_rectInitialClient;
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0)
        return; // not initialised yet

    const int dx = cx - w0;
    const int dy = cy - h0;
    HDWP hdwp = ::BeginDeferWindowPos(m_nAnchors);
    for (int i = 0; i < m_nAnchors && hdwp != NULL; ++i) {
        HWND hControl = NULL;
        GetDlgItem(m_pAnchors[i].nID, &hControl);
        if (hControl == NULL)
            continue;
        const RECT rect = AnchoredRect(i, dx, dy);
        hdwp = ::DeferWindowPos(hdwp, hControl, NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (hdwp != NULL)
        ::EndDeferWindowPos(hdwp);
    // WM_SETREDRAW TRUE marks a hidden window visible: a hidden dialog stays hidden.
    if (::IsWindowVisible(m_hWnd))
        SendMessage(WM_SETREDRAW, TRUE);
}

int CMfxSizableDialog::OnCreate(LPCREATESTRUCT)
{
    return Default() == -1 ? -1 : 0;
}

BOOL CMfxSizableDialog::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
