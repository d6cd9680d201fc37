/*
 * Places, shapes and paints one strip of shadow beside its owner. The opacity comes from
 * ProfileValue by two routes: OnSize makes it the alpha of a layered window, and TakeSnapshot
 * subtracts it from a copy of the screen, which OnPaint shows. When the owner moves, OnReplace
 * hides a simulated shadow, drops the snapshot, moves the window and leaves it to a timer to show
 * it again, because the screen has to be copied while the shadow is out of sight.
 */
#include "CTkShadowWnd.h"

#include "CTkGlobalData.h"
#include "CTkShadowOwnerHook.h"
#include "CTkShadowWndManager.h"

namespace {
// CTkShadowWndManager starts and stops this timer by the plain number 1, so the two have to stay
// equal.
const UINT_PTR kShowTimer = 1;
} // namespace

BEGIN_MESSAGE_MAP(CTkShadowWnd, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_NCHITTEST()
ON_MESSAGE(TKWM_SHADOW_REPLACE, OnReplace)
END_MESSAGE_MAP()

CTkShadowWnd::CTkShadowWnd()
    : m_nDepth(2), m_bHorizontal(FALSE), m_bLayered(FALSE), m_bSimulated(FALSE), m_hOwner(NULL), m_rcExclude(0, 0, 0, 0),
      m_pSnapshot(NULL), m_pSnapshotBitmap(NULL), m_hOldSnapshotBitmap(NULL), m_pOwnerHook(NULL), m_bFollowsOwner(0),
      m_rcFixed(0, 0, 0, 0)
{
}

CTkShadowWnd::~CTkShadowWnd()
{
    // Goes first: its destructor unhooks the owner, so no message of the owner reaches a
    // half-destroyed shadow.
    delete m_pOwnerHook;
    DropSnapshot();
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        DestroyWindow();
}

CRect CTkShadowWnd::ComputeRect(BOOL bHorizontal, const CRect& rcOwner, int nDepth)
{
    if (rcOwner.IsRectEmpty())
        return CRect(0, 0, 0, 0);
    // An owner from (100, 100) to (300, 200) with depth 4 gives (104, 200) to (304, 204) here and
    // (300, 104) to (304, 200) for the other side; the strip below holds the corner.
    if (bHorizontal)
        return CRect(rcOwner.left + nDepth, rcOwner.bottom, rcOwner.right + nDepth, rcOwner.bottom + nDepth);
    return CRect(rcOwner.right, rcOwner.top + nDepth, rcOwner.right + nDepth, rcOwner.bottom);
}

BOOL CTkShadowWnd::AdjustRect(BOOL bHorizontal, CRect& s, const CRect& o)
{
    // Applies where the two strips share exactly one column and the other reaches past this one
    // above and below. With the other from 300 to 304 and s.left at 303, s.left becomes 303 - 8 -
    // 1 = 294.
    if (bHorizontal) {
        if (o.right == s.left + 1 && o.top < s.top && s.bottom < o.bottom) {
            s.left = s.left + 2 * (o.left - o.right) - 1;
            return TRUE;
        }
    } else if (o.bottom == s.top + 1 && o.left < s.right && s.right < o.right) {
        // The same for one shared row: with the other from 200 to 204 and s.top at 203, s.top
        // becomes 195.
        s.top = s.top + 2 * (o.top - o.bottom);
        return TRUE;
    }
    return FALSE;
}

BYTE CTkShadowWnd::ProfileValue(BOOL bHorizontal, int x, int y, int cx, int cy)
{
    if (x < 0 || y < 0 || x >= cx || y >= cy)
        return 0;
    if (!bHorizontal) {
        if (x > 3)
            return 0;
        // The first four rows fade in: column 0 gives 12, 24, 36, 48 and then stays at 60, while
        // columns 1 to 3 end at 45, 30 and 15.
        if (y < 4)
            return (BYTE)(3 * (4 - x) * (y + 1));
        return (BYTE)(15 * (4 - x));
    }
    if (y > 3)
        return 0;
    // The distance to the nearer end, so that the strip fades at both. With cy 4 the top row runs
    // 12, 24, 36, 48, then 60 up to the other end.
    int c = x < cx - 1 - x ? x : cx - 1 - x;
    if (c < 4)
        return (BYTE)(3 * (c + 1) * (cy - 1 - y + 1));
    return (BYTE)(15 * (4 - y));
}

void CTkShadowWnd::FillLayeredBits(BOOL bHorizontal, int cx, int cy, DWORD* pBits)
{
    for (int y = 0; y < cy; y++) {
        DWORD* pRow = pBits + (size_t)(cy - 1 - y) * cx; // bottom-up
        // An opacity of 60 gives 0x3C000000.
        for (int x = 0; x < cx; x++)
            pRow[x] = (DWORD)ProfileValue(bHorizontal, x, y, cx, cy) << 24;
    }
}

void CTkShadowWnd::DarkenBits(BOOL bHorizontal, int cx, int cy, DWORD* pBits)
{
    for (int y = 0; y < cy; y++) {
        for (int x = 0; x < cx; x++) {
            int v = ProfileValue(bHorizontal, x, y, cx, cy);
            DWORD& px = pBits[(size_t)y * cx + x];
            // Signed, so that a dark channel can fall below zero and be held at 0: with v at 60,
            // 200 becomes 140 and 40 becomes 0.
            int b = (int)(px & 0xFF) - v, g = (int)((px >> 8) & 0xFF) - v, r = (int)((px >> 16) & 0xFF) - v;
            px = (DWORD)((r < 0 ? 0 : r) << 16 | (g < 0 ? 0 : g) << 8 | (b < 0 ? 0 : b));
        }
    }
}

BOOL CTkShadowWnd::CreateShadowWindow()
{
    // An existing window is kept as it is. m_bLayered is read only when a window is created, so it
    // has to be set before the call.
    if (m_hWnd != NULL)
        return TRUE;
    CWnd* pMain = AfxGetMainWnd();
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursorA(NULL, IDC_ARROW));
    DWORD dwExStyle = WS_EX_TOOLWINDOW | (m_bLayered ? WS_EX_LAYERED : 0);
    return CreateEx(dwExStyle, lpszClass, "", WS_POPUP, 0, 0, 0, 0, pMain != NULL ? pMain->m_hWnd : NULL, NULL);
}

CRect CTkShadowWnd::GetOwnerRect() const
{
    // An owner that is gone yields an empty rectangle, from which ComputeRect makes an empty
    // shadow.
    if (!m_bFollowsOwner)
        return m_rcFixed;
    CRect rc(0, 0, 0, 0);
    if (m_hOwner != NULL && ::IsWindow(m_hOwner))
        ::GetWindowRect(m_hOwner, &rc);
    return rc;
}

void CTkShadowWnd::CutExclusion()
{
    ::SetWindowRgn(m_hWnd, NULL, FALSE);
    CRect rcWindow, rcCut;
    GetWindowRect(&rcWindow);
    // Compares screen positions, so the window must already be in its final place. Without an
    // overlap it keeps its full shape.
    if (m_rcExclude.IsRectEmpty() || !rcCut.IntersectRect(&rcWindow, &m_rcExclude))
        return;
    rcCut.OffsetRect(-rcWindow.left, -rcWindow.top);
    // The system owns this region once SetWindowRgn has accepted it; only hCut is deleted here.
    HRGN hRgn = ::CreateRectRgn(0, 0, rcWindow.Width(), rcWindow.Height());
    HRGN hCut = ::CreateRectRgnIndirect(&rcCut);
    ::CombineRgn(hRgn, hRgn, hCut, RGN_DIFF);
    ::DeleteObject(hCut);
    ::SetWindowRgn(m_hWnd, hRgn, TRUE);
}

void CTkShadowWnd::ShowShadow()
{
    if (m_bSimulated && m_pSnapshot == NULL)
        TakeSnapshot();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void CTkShadowWnd::TakeSnapshot()
{
    DropSnapshot();
    CRect rc;
    GetWindowRect(&rc);
    if (rc.IsRectEmpty())
        return;
    HDC hScreen = ::GetDC(NULL);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = rc.Width();
    bmi.bmiHeader.biHeight = -rc.Height(); // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP hDib = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hDib != NULL) {
        m_pSnapshot = new CDC;
        m_pSnapshot->Attach(::CreateCompatibleDC(hScreen));
        m_pSnapshotBitmap = new CBitmap;
        m_pSnapshotBitmap->Attach(hDib);
        m_hOldSnapshotBitmap = ::SelectObject(m_pSnapshot->m_hDC, hDib);
        // The window is not shown yet: the screen there is what lies behind it.
        ::BitBlt(m_pSnapshot->m_hDC, 0, 0, rc.Width(), rc.Height(), hScreen, rc.left, rc.top, SRCCOPY);
        ::GdiFlush();
        // Writes to the bitmap's memory directly, so the copy from the screen has to be complete;
        // hence the flush before it.
        DarkenBits(m_bHorizontal, rc.Width(), rc.Height(), (DWORD*)pBits);
    }
    ::ReleaseDC(NULL, hScreen);
}

void CTkShadowWnd::DropSnapshot()
{
    // The old bitmap is selected back first, because a bitmap cannot be deleted while a DC holds
    // it. Without a snapshot nothing happens.
    if (m_pSnapshot != NULL) {
        ::SelectObject(m_pSnapshot->m_hDC, m_hOldSnapshotBitmap);
        ::DeleteDC(m_pSnapshot->Detach());
        delete m_pSnapshot;
        m_pSnapshot = NULL;
    }
    if (m_pSnapshotBitmap != NULL) {
        m_pSnapshotBitmap->DeleteObject();
        delete m_pSnapshotBitmap;
        m_pSnapshotBitmap = NULL;
    }
}

void CTkShadowWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (m_bSimulated) {
        if (m_pSnapshot == NULL)
            TakeSnapshot();
        if (m_pSnapshot != NULL)
            dc.BitBlt(0, 0, rc.Width(), rc.Height(), m_pSnapshot, 0, 0, SRCCOPY);
    } else {
        dc.FillSolidRect(&rc, m_bLayered ? RGB(0, 0, 0) : tkAfxData.clr3DShadow);
    }
}

void CTkShadowWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    TK_UPDATELAYEREDWINDOW pfn = theShadowWndManager.m_pfnUpdateLayeredWindow;
    if (cx <= 0 || cy <= 0 || !m_bLayered || pfn == NULL)
        return;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    // A positive height means bottom-up rows, the order in which FillLayeredBits writes.
    bmi.bmiHeader.biHeight = cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hDib = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hDib != NULL) {
        FillLayeredBits(m_bHorizontal, cx, cy, (DWORD*)pBits);
        HDC hMem = ::CreateCompatibleDC(hScreen);
        HGDIOBJ hOld = ::SelectObject(hMem, hDib);
        SIZE size = {cx, cy};
        POINT ptSrc = {0, 0};
        // The constant alpha of 255 leaves the opacity to the pixels alone.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        // The window keeps its position, as none is passed, and the system keeps the image, so DC
        // and bitmap can go at once.
        pfn(m_hWnd, NULL, NULL, &size, hMem, &ptSrc, 0, &blend, ULW_ALPHA);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
        ::DeleteObject(hDib);
    }
    ::ReleaseDC(NULL, hScreen);
}

void CTkShadowWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kShowTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // Timers repeat; this one is wanted once.
    KillTimer(kShowTimer);
    // A timer message already queued can arrive after ReleaseShadow has cleared m_hOwner; a shadow
    // in the pool then stays hidden.
    if (m_hOwner != NULL && m_hWnd != NULL) {
        if (m_bSimulated && m_pSnapshot == NULL)
            TakeSnapshot();
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                       SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
}

LRESULT CTkShadowWnd::OnNcHitTest(CPoint) { return HTTRANSPARENT; }

LRESULT CTkShadowWnd::OnReplace(WPARAM, LPARAM)
{
    // The message is posted and may come when the shadow is already back in the pool.
    if (m_hOwner == NULL)
        return 0;
    // Such a shadow stays where it is; only its corners are matched again with the other strips.
    if (!m_bFollowsOwner) {
        theShadowWndManager.AdjustShadow(this);
        return 0;
    }
    CRect rcNew = ComputeRect(m_bHorizontal, GetOwnerRect(), m_nDepth), rcOld;
    GetWindowRect(&rcOld);
    // An unchanged place keeps the snapshot and spares the hiding and showing.
    if (rcNew == rcOld)
        return 0;
    if (m_bSimulated) {
        UINT nFlags = SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;
        if (!tkAfxData.bFlatLook)
            nFlags |= SWP_NOZORDER;
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, nFlags);
        DropSnapshot();
    }
    ::SetWindowPos(m_hWnd, NULL, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    // Can still change the window's rectangle, so the exclusion is cut only afterwards.
    theShadowWndManager.AdjustShadow(this);
    CutExclusion();
    if (m_bSimulated) {
        ::InvalidateRect(NULL, NULL, FALSE);
        // The call above has all windows repaint; the timer gives them a moment before OnTimer
        // copies the screen.
        SetTimer(kShowTimer, 1, NULL);
    }
    return 0;
}
