/*
 * A dockable bar that wraps one child window and keeps a separate size for horizontal docking,
 * vertical docking and floating. The layout asks for these sizes through CalcDynamicLayout and
 * CalcFixedLayout; once the window has been moved or sized, OnWindowPosChanged sets out the
 * caption buttons and the child inside it. Expand, GiveLength and Restore change the length along
 * the dock row and remember the earlier one, so flags, remembered lengths and
 * m_barPosition.nValue2 have to change together. The sizes and the expanded state travel to and
 * from the registry as one TK_BAR_POSITION record, which needs an existing window.
 */
#include "CTkDockWindow.h"

#include <afxpriv.h>

#include <cstring>

#include "CTkBarButton.h"
#include "CTkDockBar.h"
#include "CTkGlobalData.h"
#include "CTkRegistryHelper.h"
#include "ToolkitResource.h"

#ifndef TKWM_DEFERRED_INIT
#define TKWM_DEFERRED_INIT 0x89DE
#endif

namespace {

const char kBarPositionEntry[] = "Bar Position";
// No docking window is larger than this in either direction; a stored size beyond it (or below
// 0) is damage.
const uint32_t kMaxStoredSize = 32767;
// The caption buttons' style: child, tab stop, notify, centred icon, owner-drawn; not visible.
const DWORD kCaptionButtonStyle = 0x4001434B;
const int kGlyphSize = 10;
const DWORD kHideButton = TKCBRS_CAPTION_BUTTONS | TKCBRS_HIDE_BUTTON;
const DWORD kExpandButton = TKCBRS_CAPTION_BUTTONS | TKCBRS_EXPAND_BUTTON;

BOOL HasStyle(DWORD dwTkStyle, DWORD dwBits) { return (dwTkStyle & dwBits) == dwBits; }

} // namespace

IMPLEMENT_DYNAMIC(CTkDockWindow, CTkControlBar)

BEGIN_MESSAGE_MAP(CTkDockWindow, CTkControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_WINDOWPOSCHANGED()
ON_WM_WINDOWPOSCHANGING()
ON_WM_NCHITTEST()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
ON_MESSAGE(TKWM_DEFERRED_INIT, OnDeferredInit)
ON_COMMAND(ID_TK_DOCK_HIDE, OnHide)
ON_COMMAND(ID_TK_DOCK_EXPAND, OnExpand)
ON_UPDATE_COMMAND_UI(ID_TK_DOCK_HIDE, OnUpdateCaptionButton)
ON_UPDATE_COMMAND_UI(ID_TK_DOCK_EXPAND, OnUpdateCaptionButton)
END_MESSAGE_MAP()

CTkDockWindow::CTkDockWindow()
    : m_pChild(NULL), m_bActive(FALSE), m_pHideButton(NULL), m_pExpandButton(NULL), m_nInitSequence(0),
      m_sizeHorzDocked(200, 100), m_sizeVertDocked(100, 200), m_sizeFloating(200, 200), m_nMinLength(32),
      m_bExpanded(FALSE), m_nLengthBeforeExpand(0), m_bSizing(FALSE), m_bGaveLength(FALSE), m_nLengthBeforeGiving(0)
{
}

CTkDockWindow::~CTkDockWindow()
{
    if (m_hWnd != NULL && CWnd::FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    // the buttons' windows went with this window
    delete m_pHideButton;
    delete m_pExpandButton;
}

BOOL CTkDockWindow::Create(CWnd* pParentWnd, LPCTSTR lpszTitle, DWORD dwStyle, UINT nID, CSize sizeDocked)
{
    // The CBRS bits go into m_dwStyle before CWnd::Create, because OnCreate runs inside that call
    // and reads the orientation from them; the window itself gets the style without them.
    m_dwStyle = dwStyle & CBRS_ALL;
    m_sizeHorzDocked = sizeDocked;
    // sizeDocked is meant for a horizontal bar; (200, 100) becomes 100 wide and 200 high when
    // docked vertically.
    m_sizeVertDocked = CSize(sizeDocked.cy, sizeDocked.cx);
    CRect rect(0, 0, 0, 0);
    return CWnd::Create(AFX_WNDCONTROLBAR_CLASS, lpszTitle, (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

// The result has the length along the row in cx and the depth across it in cy, whereas the
// vertical member holds true width and height: (100, 200) comes out as (200, 100). SetDockedSize
// swaps back, so both must be used as a pair.
CSize CTkDockWindow::GetDockedSize(BOOL bHorz) const
{
    // along the row first
    return bHorz ? m_sizeHorzDocked : CSize(m_sizeVertDocked.cy, m_sizeVertDocked.cx);
}

void CTkDockWindow::SetDockedSize(BOOL bHorz, CSize size)
{
    if (bHorz)
        m_sizeHorzDocked = size;
    else
        m_sizeVertDocked = CSize(size.cy, size.cx);
}

int CTkDockWindow::GetMinimumLength(BOOL) const { return m_nMinLength; }

// What the window could give up in its row: a length of 200 with a minimum of 32 yields 168, and a
// window already below the minimum yields 0.
int CTkDockWindow::GetExpandLength(BOOL bHorz) const
{
    int nLength = GetDockedSize(bHorz).cx - GetMinimumLength(bHorz);
    return nLength > 0 ? nLength : 0;
}

int CTkDockWindow::Expand(int nLength, BOOL bHorz)
{
    CSize size = GetDockedSize(bHorz);
    // A second Expand while expanded keeps the first remembered length, otherwise Restore would
    // return to an expanded one.
    if (!m_bExpanded)
        m_nLengthBeforeExpand = size.cx;
    SetExpandedFlag(TRUE);
    size.cx = nLength;
    SetDockedSize(bHorz, size);
    return nLength;
}

void CTkDockWindow::Restore(BOOL bHorz)
{
    if (!m_bExpanded && !m_bGaveLength)
        return;
    CSize size = GetDockedSize(bHorz);
    // (an expanded flag set without a dock bar has no length to go back to)
    if (m_bExpanded && m_nLengthBeforeExpand > 0)
        size.cx = m_nLengthBeforeExpand;
    // The length from before giving wins when both flags are set. A window of 200 that gave its
    // length down to 32 and was then expanded to 400 remembers 32 and 200: the first step sets 32,
    // this one 200.
    if (m_bGaveLength && m_nLengthBeforeGiving > 0)
        size.cx = m_nLengthBeforeGiving;
    m_bExpanded = m_bGaveLength = FALSE;
    m_barPosition.nValue2 = 0;
    SetDockedSize(bHorz, size);
}

void CTkDockWindow::GiveLength(BOOL bHorz)
{
    CSize size = GetDockedSize(bHorz);
    if (!m_bGaveLength) {
        m_nLengthBeforeGiving = size.cx;
        m_bGaveLength = TRUE;
    }
    size.cx = GetMinimumLength(bHorz);
    SetDockedSize(bHorz, size);
}

// Forgets both states but leaves the current sizes alone, so the window keeps its present length;
// the remembered lengths are ignored by Restore while the flags are clear.
void CTkDockWindow::DropExpandedState()
{
    m_bExpanded = m_bGaveLength = FALSE;
    m_barPosition.nValue2 = 0;
}

void CTkDockWindow::SetExpandedFlag(BOOL bExpanded)
{
    m_bExpanded = bExpanded;
    m_barPosition.nValue2 = bExpanded ? 1 : 0;
}

CSize CTkDockWindow::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    if (dwMode & LM_VERTDOCK)
        return m_sizeVertDocked;
    if (dwMode & LM_HORZDOCK)
        return m_sizeHorzDocked;
    if (nLength < 0 || (dwMode & LM_MRUWIDTH)) {
        m_bSizing = FALSE; // (a resize begins with this question)
        return m_sizeFloating;
    }
    // A floating frame being sized: the side dragged gives one dimension (the height with
    // LM_LENGTHY), the other stays as the last call of this resize left it; the end of the
    // resize (LM_COMMIT, with the width) keeps the result.
    CSize size = m_bSizing ? m_sizeSizing : m_sizeFloating;
    // One minimum serves for width and height alike. From 200 x 200, dragging the width to 300
    // gives (300, 200); a height of 10 is then raised to 32 and gives (300, 32), because the width
    // is taken from m_sizeSizing. LM_COMMIT with width 300 stores that pair.
    int nMin = GetMinimumLength(TRUE);
    if (dwMode & LM_LENGTHY)
        size.cy = nLength > nMin ? nLength : nMin;
    else
        size.cx = nLength > nMin ? nLength : nMin;
    if (dwMode & LM_COMMIT) {
        m_sizeFloating = size;
        m_bSizing = FALSE;
    } else {
        m_sizeSizing = size;
        m_bSizing = TRUE;
    }
    return size;
}

CSize CTkDockWindow::CalcFixedLayout(BOOL, BOOL bHorz) { return bHorz ? m_sizeHorzDocked : m_sizeVertDocked; }

// Runs with the frame's idle-time updates, so loss of focus is noticed by polling and not by a
// message.
void CTkDockWindow::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // the window stays active while the focus is inside it
    if (m_bActive && m_hWnd != NULL) {
        HWND hFocus = ::GetFocus();
        if (hFocus == NULL || (hFocus != m_hWnd && !::IsChild(m_hWnd, hFocus)))
            SetActive(FALSE);
    }
    // Expand and Restore change the flag without touching the button; the picture catches up here.
    UpdateExpandIcon();
}

// ---- what the docking context asks of it ----------------------------------------------------------

void CTkDockWindow::LeaveExpandedState()
{
    if (m_bGaveLength && !m_bExpanded) {
        // it takes its own length back; the expanded neighbour keeps the rest of the row
        Restore(m_pDockBar != NULL ? (m_pDockBar->m_dwStyle & CBRS_ORIENT_HORZ) != 0 : TRUE);
        return;
    }
    if (!m_bExpanded)
        return;
    // the whole row goes back to the lengths it had; a window floating or in another kind of
    // dock bar only forgets the state
    if (m_pDockBar != NULL && !m_pDockBar->m_bFloating && m_pDockBar->IsKindOf(RUNTIME_CLASS(CTkDockBar)))
        ((CTkDockBar*)m_pDockBar)->RestoreDockWindows(this, FALSE);
    // Returns at once if both flags were cleared by the row's restore; otherwise it puts back the
    // window's own remembered length, if there is one.
    Restore(m_pDockBar != NULL ? (m_pDockBar->m_dwStyle & CBRS_ORIENT_HORZ) != 0 : TRUE);
}

// A floating window's close box belongs to the mini frame around it and comes with WS_SYSMENU. It
// is removed unless the style has the hide button; nothing here puts it back.
void CTkDockWindow::OnFloated()
{
    if (m_hWnd == NULL || m_pDockBar == NULL || !m_pDockBar->m_bFloating)
        return;
    CWnd* pFrame = m_pDockBar->GetParent();
    if (pFrame == NULL || !pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        return;
    const DWORD dwHideButton = TKCBRS_CAPTION_BUTTONS | TKCBRS_HIDE_BUTTON;
    if ((GetTkBarStyle() & dwHideButton) != dwHideButton)
        pFrame->ModifyStyle(WS_SYSMENU, 0, SWP_FRAMECHANGED);
}

// ---- bar position record -------------------------------------------------------------------------

const TK_BAR_POSITION& CTkDockWindow::GetBarPositionRecord()
{
    m_barPosition.nValue2 = m_bExpanded ? 1 : 0;
    m_barPosition.sizes[0][0] = (uint32_t)m_sizeHorzDocked.cx;
    m_barPosition.sizes[0][1] = (uint32_t)m_sizeHorzDocked.cy;
    m_barPosition.sizes[1][0] = (uint32_t)m_sizeVertDocked.cx;
    m_barPosition.sizes[1][1] = (uint32_t)m_sizeVertDocked.cy;
    m_barPosition.sizes[2][0] = (uint32_t)m_sizeFloating.cx;
    m_barPosition.sizes[2][1] = (uint32_t)m_sizeFloating.cy;
    // Row 3 holds the two remembered lengths. The second is 0 unless the window gave its length,
    // so that it doubles as the flag from which ApplyBarPosition rebuilds m_bGaveLength.
    m_barPosition.sizes[3][0] = (uint32_t)m_nLengthBeforeExpand;
    m_barPosition.sizes[3][1] = m_bGaveLength ? (uint32_t)m_nLengthBeforeGiving : 0;
    return m_barPosition;
}

BOOL CTkDockWindow::ApplyBarPosition(const BYTE* pData, UINT nBytes)
{
    if (pData == NULL || nBytes < sizeof(TK_BAR_POSITION))
        return FALSE;
    // The record is checked as a local copy and the members are set after the last check, so a
    // rejected record changes nothing. Extra bytes behind it are ignored.
    TK_BAR_POSITION record;
    std::memcpy(&record, pData, sizeof(record));
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 2; j++) {
            // The fields are unsigned: a size of -1 reads as 4294967295 and fails this one test as
            // well.
            if (record.sizes[i][j] > kMaxStoredSize)
                return FALSE;
        }
    }
    if (record.nValue2 > 1)
        return FALSE;
    // the sizes and the state are the user's; which buttons the window has stays the program's
    m_sizeHorzDocked = CSize((int)record.sizes[0][0], (int)record.sizes[0][1]);
    m_sizeVertDocked = CSize((int)record.sizes[1][0], (int)record.sizes[1][1]);
    m_sizeFloating = CSize((int)record.sizes[2][0], (int)record.sizes[2][1]);
    m_nLengthBeforeExpand = (int)record.sizes[3][0];
    m_nLengthBeforeGiving = (int)record.sizes[3][1];
    // The expanded state takes precedence: a record with both comes back as expanded, not as
    // having given its length.
    m_bGaveLength = record.sizes[3][1] != 0 && record.nValue2 == 0;
    m_bExpanded = record.nValue2 != 0;
    m_barPosition.nValue2 = record.nValue2;
    return TRUE;
}

BOOL CTkDockWindow::SaveBarPosition(LPCTSTR lpszSection)
{
    if (m_hWnd == NULL)
        return FALSE;
    TK_BAR_POSITION record = GetBarPositionRecord();
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    return reg.WriteProfileBinary(lpszSection, kBarPositionEntry, (LPBYTE)&record, sizeof(record));
}

BOOL CTkDockWindow::LoadBarPosition(LPCTSTR lpszSection)
{
    if (m_hWnd == NULL)
        return FALSE;
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    BYTE* pData = NULL;
    UINT nBytes = 0;
    if (!reg.GetProfileBinary(lpszSection, kBarPositionEntry, &pData, &nBytes))
        return FALSE;
    BOOL bResult = ApplyBarPosition(pData, nBytes);
    delete[] pData;
    return bResult;
}

// ---- caption buttons and child -------------------------------------------------------------------

CRect CTkDockWindow::CalcCaptionButtonRect(const CRect& rectClient, DWORD dwTkStyle, BOOL bHorz, BOOL bFloating)
{
    if (bFloating || !HasStyle(dwTkStyle, TKCBRS_CAPTION_BUTTONS) || !(dwTkStyle & (TKCBRS_HIDE_BUTTON | TKCBRS_EXPAND_BUTTON)))
        return CRect(0, 0, 0, 0);
    const int n = TK_DOCK_BUTTON_SIZE;
    if (bHorz)
        return CRect(rectClient.left + 1, rectClient.top + 1, rectClient.left + 1 + n, rectClient.top + 1 + n);
    // Docked vertically the buttons sit side by side at the top right; the first place leaves one
    // step free on its right for the second.
    const int nRight = rectClient.right - 1 - TK_DOCK_BUTTON_STEP;
    return CRect(nRight - n, rectClient.top + 1, nRight, rectClient.top + 1 + n);
}

void CTkDockWindow::CalcCaptionButtonRects(const CRect& rectFirst, DWORD dwTkStyle, BOOL bHorz, CRect& rectHide, CRect& rectExpand)
{
    rectHide.SetRectEmpty();
    rectExpand.SetRectEmpty();
    if (rectFirst.IsRectEmpty())
        return;
    CRect rectRight = rectFirst, rectDown = rectFirst;
    rectRight.OffsetRect(TK_DOCK_BUTTON_STEP, 0);
    rectDown.OffsetRect(0, TK_DOCK_BUTTON_STEP);
    // Docked horizontally the hide button is on top and the expand button under it; docked
    // vertically the expand button is on the left and the hide button on the right. A single
    // button takes the top or the right place.
    const BOOL bHide = HasStyle(dwTkStyle, kHideButton);
    if (bHide)
        rectHide = bHorz ? rectFirst : rectRight;
    if (HasStyle(dwTkStyle, kExpandButton))
        rectExpand = bHide ? (bHorz ? rectDown : rectFirst) : (bHorz ? rectFirst : rectRight);
}

CRect CTkDockWindow::CalcChildRect(const CRect& rectClient, DWORD dwTkStyle, BOOL bHorz, BOOL bFloating)
{
    CRect rect = rectClient;
    if (!CalcCaptionButtonRect(rectClient, dwTkStyle, bHorz, bFloating).IsRectEmpty()) {
        if (bHorz)
            rect.left += TK_DOCK_BUTTON_STEP;
        else
            rect.top += TK_DOCK_BUTTON_STEP;
    }
    return rect;
}

CRect CTkDockWindow::GetLayoutClient(BOOL& bHorz, BOOL& bFloating) const
{
    CRect rectClient(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetClientRect(&rectClient);
    bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    // A window without a dock bar counts as floating and so gets no button rectangles.
    bFloating = m_pDockBar == NULL || m_pDockBar->m_bFloating;
    return rectClient;
}

void CTkDockWindow::GetCaptionButtonRect(CRect& rect)
{
    BOOL bHorz, bFloating;
    CRect rectClient = GetLayoutClient(bHorz, bFloating);
    rect = CalcCaptionButtonRect(rectClient, GetTkBarStyle(), bHorz, bFloating);
}

void CTkDockWindow::GetChildRect(CRect& rect)
{
    BOOL bHorz, bFloating;
    CRect rectClient = GetLayoutClient(bHorz, bFloating);
    rect = CalcChildRect(rectClient, GetTkBarStyle(), bHorz, bFloating);
}

void CTkDockWindow::ShowCaptionButtons(int nCmdShow)
{
    CRect rectFirst, rectHide, rectExpand;
    GetCaptionButtonRect(rectFirst);
    CalcCaptionButtonRects(rectFirst, GetTkBarStyle(), (m_dwStyle & CBRS_ORIENT_HORZ) != 0, rectHide, rectExpand);
    const BOOL bShow = nCmdShow != SW_HIDE;
    if (m_pHideButton != NULL && m_pHideButton->m_hWnd != NULL)
        m_pHideButton->ShowWindow(bShow && !rectHide.IsRectEmpty() ? SW_SHOWNA : SW_HIDE);
    if (m_pExpandButton != NULL && m_pExpandButton->m_hWnd != NULL)
        m_pExpandButton->ShowWindow(bShow && !rectExpand.IsRectEmpty() ? SW_SHOWNA : SW_HIDE);
}

void CTkDockWindow::SetActive(BOOL bActive)
{
    if (m_bActive == bActive)
        return;
    m_bActive = bActive;
    for (CTkBarButton* pButton : {m_pHideButton, m_pExpandButton})
        if (pButton != NULL && pButton->m_hWnd != NULL)
            pButton->Invalidate();
}

// The pointer is kept but not owned: the destructor leaves the child alone, and a former child is
// neither hidden nor moved.
void CTkDockWindow::SetChild(CWnd* pChild)
{
    m_pChild = pChild;
    if (m_hWnd != NULL)
        PlaceCaptionButtonsAndChild();
}

void CTkDockWindow::UpdateExpandIcon()
{
    if (m_pExpandButton == NULL || m_pExpandButton->m_hWnd == NULL)
        return;
    HICON hIcon = m_bExpanded ? m_iconRestore.m_hIcon : m_iconExpand.m_hIcon;
    if (m_pExpandButton->m_hIcon != hIcon)
        m_pExpandButton->SetIconHandles(kGlyphSize, kGlyphSize, hIcon, NULL, TRUE);
}

// Walks down from pParent, at each level into the largest visible and enabled child, and returns
// the deepest window reached. With children of 300 x 200 and 100 x 50 the areas 60000 and 5000
// send it into the first.
CWnd* CTkDockWindow::FindFocusTarget(CWnd* pParent)
{
    HWND hFound = NULL;
    HWND hCurrent = pParent != NULL ? pParent->m_hWnd : NULL;
    while (hCurrent != NULL) {
        HWND hBest = NULL;
        LONG nBest = 0;
        for (HWND h = ::GetWindow(hCurrent, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(h) || !::IsWindowEnabled(h))
                continue;
            CWnd* pWnd = CWnd::FromHandlePermanent(h);
            // Bars and caption buttons are passed over with what they contain, so the focus goes
            // to content. A window without a C++ object of its own passes this test.
            if (pWnd != NULL && (pWnd->IsKindOf(RUNTIME_CLASS(CControlBar)) || pWnd->IsKindOf(RUNTIME_CLASS(CTkBarButton))))
                continue;
            RECT rc;
            ::GetClientRect(h, &rc);
            LONG nArea = (rc.right - rc.left) * (rc.bottom - rc.top);
            if (nArea > nBest) {
                nBest = nArea;
                hBest = h;
            }
        }
        if (hBest != NULL)
            hFound = hBest;
        hCurrent = hBest;
    }
    // NULL when no child qualifies. The object may be a temporary one of the class library, so it
    // is for immediate use and not for keeping.
    return hFound != NULL ? CWnd::FromHandle(hFound) : NULL;
}

int CTkDockWindow::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTkControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_iconHide.m_hIcon == NULL) {
        CImageList glyphs;
        HINSTANCE hInst = tkAfxData.hInstance != NULL ? tkAfxData.hInstance : AfxGetResourceHandle();
        HBITMAP hBitmap = (HBITMAP)::LoadImageA(hInst, MAKEINTRESOURCEA(IDB_TK_DOCK_GLYPHS), IMAGE_BITMAP, 0, 0, 0);
        if (hBitmap != NULL && glyphs.Create(kGlyphSize, kGlyphSize, ILC_COLOR24 | ILC_MASK, 3, 0)) {
            CBitmap bitmap;
            bitmap.Attach(hBitmap);
            glyphs.Add(&bitmap, RGB(255, 0, 255));
            // Each extracted icon is a copy of its own and survives the image list.
            m_iconHide = glyphs.ExtractIcon(0);
            m_iconExpand = glyphs.ExtractIcon(1);
            m_iconRestore = glyphs.ExtractIcon(2);
        } else if (hBitmap != NULL) {
            ::DeleteObject(hBitmap);
        }
    }
    // the caption buttons (a failure leaves the window without them)
    for (UINT nID : {(UINT)ID_TK_DOCK_HIDE, (UINT)ID_TK_DOCK_EXPAND}) {
        CTkBarButton*& pButton = nID == ID_TK_DOCK_HIDE ? m_pHideButton : m_pExpandButton;
        if (pButton == NULL)
            pButton = new CTkBarButton(this);
        if (pButton->m_hWnd == NULL) {
            // Zero lets the creation of the window succeed. Leaving here also skips the tooltips,
            // whose loop uses both buttons without a null test.
            if (!pButton->Create(NULL, kCaptionButtonStyle, CRect(0, 0, 0, 0), this, nID))
                return 0;
            if (nID == ID_TK_DOCK_HIDE)
                pButton->SetIconHandles(kGlyphSize, kGlyphSize, m_iconHide, NULL, TRUE);
        }
    }
    UpdateExpandIcon();
    ShowCaptionButtons(SW_SHOW);
    if (m_wndToolTip.m_hWnd == NULL && m_wndToolTip.Create(this)) {
        m_wndToolTip.Activate(TRUE);
        for (CTkBarButton* pButton : {m_pHideButton, m_pExpandButton}) {
            char szText[128] = "";
            ::LoadStringA(tkAfxData.hInstance != NULL ? tkAfxData.hInstance : AfxGetResourceHandle(), pButton->GetDlgCtrlID(), szText,
                          sizeof(szText));
            // The buttons are registered by window handle (TTF_IDISHWND), and TTF_SUBCLASS lets
            // the tooltip watch their mouse messages itself. The text is the string resource with
            // the button's own command id, empty if there is none.
            TTTOOLINFOA ti = {};
            ti.cbSize = sizeof(ti);
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = m_hWnd;
            ti.uId = (UINT_PTR)pButton->m_hWnd;
            ti.lpszText = szText;
            m_wndToolTip.SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
        }
    }
    return 0;
}

void CTkDockWindow::OnDestroy()
{
    if (m_wndToolTip.m_hWnd != NULL)
        m_wndToolTip.DestroyWindow();
    CTkControlBar::OnDestroy();
}

void CTkDockWindow::PlaceCaptionButtonsAndChild()
{
    const BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    HDWP hdwp = NULL;
    auto defer = [&](CWnd* pWnd, const CRect& rect, UINT nFlags) {
        // The batch is opened with the first window to place, so a call with nothing to place
        // allocates none. The 8 is just a starting size.
        if (hdwp == NULL && (hdwp = ::BeginDeferWindowPos(8)) == NULL)
            AfxThrowResourceException();
        // The call may return a different handle, so the latest one must be carried on; after NULL
        // the batch is gone and must not be ended.
        hdwp = ::DeferWindowPos(hdwp, pWnd->m_hWnd, NULL, rect.left, rect.top, rect.Width(), rect.Height(), nFlags);
        if (hdwp == NULL)
            AfxThrowResourceException();
    };
    BOOL bDocked = m_pDockBar != NULL && !m_pDockBar->m_bFloating;
    if (bDocked) {
        CRect rectFirst, rectHide, rectExpand;
        GetCaptionButtonRect(rectFirst);
        CalcCaptionButtonRects(rectFirst, GetTkBarStyle(), bHorz, rectHide, rectExpand);
        const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (HasStyle(GetTkBarStyle(), kHideButton) && m_pHideButton != NULL && m_pHideButton->m_hWnd != NULL)
            defer(m_pHideButton, rectHide, nFlags | (rectHide.IsRectEmpty() ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
        if (HasStyle(GetTkBarStyle(), kExpandButton) && m_pExpandButton != NULL && m_pExpandButton->m_hWnd != NULL)
            defer(m_pExpandButton, rectExpand, nFlags | (rectExpand.IsRectEmpty() ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
    }
    // (a window of another parent cannot join the deferred positioning; it is not placed here)
    if (m_pChild != NULL && m_pChild->m_hWnd != NULL && ::GetParent(m_pChild->m_hWnd) == m_hWnd) {
        CRect rect;
        GetChildRect(rect);
        rect.DeflateRect(1, 1);
        defer(m_pChild, rect, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (hdwp != NULL)
        ::EndDeferWindowPos(hdwp);
}

void CTkDockWindow::OnWindowPosChanged(WINDOWPOS*)
{
    // Default lets Windows do its normal processing, WM_SIZE included, before the rectangles are
    // computed from the new client area.
    Default();
    const BOOL bFloating = m_pDockBar != NULL && m_pDockBar->m_bFloating;
    ShowCaptionButtons(bFloating ? SW_HIDE : SW_SHOW);
    if (bFloating)
        OnFloated(); // no close box without the hide button
    PlaceCaptionButtonsAndChild();
}

void CTkDockWindow::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    // the class library's handling without the border bits, which a docking window draws itself
    DWORD dwStyle = m_dwStyle;
    // The bits are gone just for the base class call; the full style is put back right after it.
    m_dwStyle &= ~CBRS_BORDER_ANY;
    CTkControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle = dwStyle;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && !(lpWndPos->flags & SWP_NOSIZE))
        Invalidate(TRUE);
}

// The whole window counts as client area, so mouse presses anywhere in it arrive as client
// messages at OnLButtonDown.
LRESULT CTkDockWindow::OnNcHitTest(CPoint)
{
    HCURSOR hArrow = ::LoadCursor(NULL, IDC_ARROW);
    if (::GetCursor() != hArrow)
        ::SetCursor(hArrow);
    return HTCLIENT;
}

void CTkDockWindow::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The focus moves before the press is handed on, and the window becomes active only if there
    // is a target to take it; OnUpdateCmdUI would otherwise switch it off again.
    if (CWnd* pTarget = FindFocusTarget(this)) {
        pTarget->SetFocus();
        SetActive(TRUE);
    }
    // With TKCBRS_NO_DRAG the press goes straight to the window procedure, past the bar handling
    // of the base class.
    if (GetTkBarStyle() & TKCBRS_NO_DRAG)
        Default();
    else
        CTkControlBar::OnLButtonDown(nFlags, point);
}

void CTkDockWindow::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (GetTkBarStyle() & TKCBRS_NO_DRAG)
        Default();
    else
        CTkControlBar::OnLButtonDblClk(nFlags, point);
}

void CTkDockWindow::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || pPopupMenu == NULL)
        return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        UINT nID = pPopupMenu->GetMenuItemID((int)state.m_nIndex);
        if (nID == 0)
            continue; // a separator
        if (nID == (UINT)-1) {
            // a submenu: through its first item, never disabled for want of a handler
            CMenu* pSub = pPopupMenu->GetSubMenu((int)state.m_nIndex);
            UINT nFirst = pSub != NULL ? pSub->GetMenuItemID(0) : 0;
            if (nFirst == 0 || nFirst == (UINT)-1)
                continue;
            state.m_pSubMenu = pSub;
            state.m_nID = nFirst;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = NULL;
            state.m_nID = nID;
            // Items without a handler are greyed below 0xF000 alone: 0xE100 would be, while
            // 0xF060, in the range of the system commands, stays as it is.
            state.DoUpdate(this, nID < 0xF000);
        }
    }
}

LRESULT CTkDockWindow::OnInitialUpdate(WPARAM wParam, LPARAM lParam)
{
    CTkControlBar::OnInitialUpdate(wParam, lParam);
    // Several of these may arrive in a row: after two of them the posted numbers are 1 and 2, and
    // OnDeferredInit ignores the 1.
    m_nInitSequence++;
    // a floating window's children are not among the frame's descendants: they get theirs when
    // the newest of these arrives
    PostMessage(TKWM_DEFERRED_INIT, 0, (LPARAM)m_nInitSequence);
    return 0;
}

// The message was posted, so docking may have changed since; floating is tested on arrival and not
// when posting.
LRESULT CTkDockWindow::OnDeferredInit(WPARAM, LPARAM lParam)
{
    if ((int)lParam == m_nInitSequence && IsFloating())
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return 0;
}

void CTkDockWindow::OnHide()
{
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame != NULL)
        pFrame->ShowControlBar(this, FALSE, FALSE);
}

void CTkDockWindow::OnExpand()
{
    CTkDockBar* pDockBar = m_pDockBar != NULL && !m_pDockBar->m_bFloating && m_pDockBar->IsKindOf(RUNTIME_CLASS(CTkDockBar))
                               ? (CTkDockBar*)m_pDockBar
                               : NULL;
    // The flag changes after the dock bar has done its part: Expand remembers the old length only
    // while the flag is clear, and Restore returns at once when neither flag is set. Outside such
    // a dock bar just the flag and the icon change.
    if (m_bExpanded) {
        if (pDockBar != NULL)
            pDockBar->RestoreDockWindows(this, TRUE);
        SetExpandedFlag(FALSE);
    } else {
        if (pDockBar != NULL)
            pDockBar->ExpandDockWindow(this, TRUE);
        SetExpandedFlag(TRUE);
    }
    UpdateExpandIcon();
    // (the dock bar lays the frame out itself only when its row ends with a docking window)
    CFrameWnd* pFrame = GetDockingFrame();
    if (pDockBar != NULL && pFrame != NULL)
        pFrame->DelayRecalcLayout();
}

void CTkDockWindow::OnUpdateCaptionButton(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
