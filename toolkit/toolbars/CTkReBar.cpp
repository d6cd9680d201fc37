/*
 * Holds control bars in the bands of a common controls rebar and ties its height to the frame's
 * layout. AddBarInNewRow and CreateCustomBar both end in AddBar, which takes a band's size from
 * the bar's own answer or measures it. Bands are looked up by child window through FindBand,
 * because an index changes when bands are moved or deleted. Requests to the control go through
 * DefWindowProc, past this class's message map. From OnCreate to OnDestroy the customize manager's
 * rebar hooks point at this object.
 */
#include "CTkReBar.h"

#include <afxpriv.h>

#include "CTkCustomToolBar.h"
#include "CTkCustomizeManager.h"
#include "CTkGlobalData.h"
#include "CTkToolBar.h"

#include <string.h>

namespace {

const UINT kRbnChildSize = RBN_FIRST - 8;
// Major version * 65536 + minor: 4.72 gives 262216.
const int kComCtl472 = 4 * 65536 + 72;

BOOL IsHorzStyle(DWORD dwStyle) { return (dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }

BOOL AddBarEntry(void* pReBar, CControlBar* pBar) { return static_cast<CTkReBar*>(pReBar)->AddBarInNewRow(pBar); }
void RemoveBarEntry(void* pReBar, CControlBar* pBar) { static_cast<CTkReBar*>(pReBar)->RemoveBarBand(pBar); }
void CreateBarEntry(void* pReBar, TK_NEWBAR* pInfo) { static_cast<CTkReBar*>(pReBar)->CreateCustomBar(pInfo); }

} // namespace

IMPLEMENT_DYNAMIC(CTkReBar, CTkControlBar)

BEGIN_MESSAGE_MAP(CTkReBar, CTkControlBar)
ON_WM_NCCREATE()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(RB_SHOWBAND, OnShowBand)
ON_MESSAGE(WM_RECALCPARENT, OnRecalcParent)
ON_MESSAGE(TKWM_REBAR_SIZECHILD, OnSizeChild)
ON_NOTIFY_REFLECT(RBN_HEIGHTCHANGE, OnHeightChange)
ON_NOTIFY_REFLECT(RBN_ENDDRAG, OnHeightChange)
ON_NOTIFY_REFLECT(kRbnChildSize, OnChildSize)
END_MESSAGE_MAP()

CTkReBar::CTkReBar() : m_nBandID(0)
{
    SetBorders();
}

CTkReBar::~CTkReBar()
{
    // The window must go while the object is still a CTkReBar: in a base destructor this class's
    // message map no longer applies and OnDestroy would not withdraw the hooks.
    if (m_hWnd != NULL && CWnd::FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

BOOL CTkReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_COOL_CLASSES};
    ::InitCommonControlsEx(&icc);
    // The CBRS_ bits overlap the control's own style bits, so they are kept in m_dwStyle and
    // stripped from the window style.
    m_dwStyle = dwStyle & CBRS_ALL;
    CRect rect(0, 0, 0, 0);
    return CWnd::Create(REBARCLASSNAMEA, NULL, (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NODIVIDER | CCS_NOPARENTALIGN, rect,
                        pParentWnd, nID);
}

int CTkReBar::FindBand(HWND hWnd)
{
    int nCount = (int)DefWindowProc(RB_GETBANDCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++) {
        REBARBANDINFOA info;
        memset(&info, 0, sizeof(info));
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_CHILD;
        if (DefWindowProc(RB_GETBANDINFOA, (WPARAM)i, (LPARAM)&info) && info.hwndChild == hWnd)
            return i;
    }
    return -1;
}

BOOL CTkReBar::AddBar(CWnd* pBar, REBARBANDINFOA* pInfo)
{
    if (pBar == NULL || pInfo == NULL)
        return FALSE;
    const BOOL bHorz = IsHorzStyle(m_dwStyle);
    // The mask is extended, not replaced, so that fields the caller set, such as the row break of
    // AddBarInNewRow, stay in force.
    pInfo->fMask |= RBBIM_CHILD | RBBIM_SIZE;
    pInfo->hwndChild = pBar->m_hWnd;
    pInfo->cx = 80;
    // A nonzero answer means the bar took care of its sizes in pInfo; otherwise the minimum size
    // is measured here.
    if (!pBar->SendMessage(TKWM_ADDREBAR, (WPARAM)bHorz, (LPARAM)pInfo)) {
        CSize size;
        if (pBar->IsKindOf(RUNTIME_CLASS(CControlBar))) {
            size = ((CControlBar*)pBar)->CalcFixedLayout(FALSE, bHorz);
        } else {
            CRect rect;
            pBar->GetWindowRect(&rect);
            size = rect.Size();
        }
        pInfo->fMask |= RBBIM_CHILDSIZE;
        pInfo->cxMinChild = size.cx;
        pInfo->cyMinChild = size.cy;
    }
    // Applies to both ways of sizing: with an older control a minimum width of 100 becomes 104.
    if (tkAfxData.nComCtlVersion < kComCtl472)
        pInfo->cxMinChild += 4;
    pInfo->fMask |= RBBIM_ID;
    // Ids count up from 1 and are not reused after a band is deleted, unlike band indexes.
    pInfo->wID = (UINT)++m_nBandID;
    BOOL bResult = (BOOL)DefWindowProc(RB_INSERTBANDA, (WPARAM)-1, (LPARAM)pInfo);
    CFrameWnd* pFrame = GetParentFrame();
    // Inserting the band makes the rebar the bar's parent; with the frame as owner its commands
    // still go to the frame.
    pBar->SetOwner(pFrame);
    if (pFrame != NULL)
        pFrame->DelayRecalcLayout();
    return bResult;
}

BOOL CTkReBar::AddBarInNewRow(CControlBar* pBar)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return FALSE;
    REBARBANDINFOA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = RBBIM_STYLE;
    info.fStyle = RBBS_BREAK;
    return AddBar(pBar, &info);
}

void CTkReBar::RemoveBarBand(CControlBar* pBar)
{
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return;
    int nBand = FindBand(pBar->m_hWnd);
    // Only the band is deleted here; the bar's window and object are left to their owner.
    if (nBand >= 0)
        DefWindowProc(RB_DELETEBAND, (WPARAM)nBand, 0);
}

void CTkReBar::CreateCustomBar(TK_NEWBAR* pInfo)
{
    if (pInfo == NULL)
        return;
    CTkCustomToolBar* pBar = new CTkCustomToolBar;
    if (!pBar->CreateEx(GetParent(), TBSTYLE_FLAT | TBSTYLE_LIST, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                        pInfo->nID)) {
        delete pBar;
        AfxThrowResourceException();
    }
    // Set before the bar joins its band, since restoring saved buttons is part of being
    // customizable.
    pBar->SetCustomizable(TRUE);
    pBar->SetWindowText(pInfo->strTitle);
    // a bar made in the rebar lives in a band (joining restores the bar's saved buttons)
    AddBarInNewRow(pBar);
    pInfo->pBar = pBar;
}

int CTkReBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTkControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    pManager->m_hookRebarAddBar = TK_CALLBACK(AddBarEntry, this);
    pManager->m_hookRebarRemoveBar = TK_CALLBACK(RemoveBarEntry, this);
    pManager->m_hookRebarCreateBar = TK_CALLBACK(CreateBarEntry, this);
    return 0;
}

void CTkReBar::OnDestroy()
{
    // The hooks hold a plain pointer to this object and must not outlive its window.
    CTkCustomizeManager::Instance()->UnregisterAll(this);
    CTkControlBar::OnDestroy();
}

CSize CTkReBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect rect;
    GetWindowRect(&rect);
    // The control reports its thickness across the rows, which is the width when vertical. A
    // thickness of 28 stretched gives 32767 x 28 horizontally and 28 x 32767 vertically; the
    // frame's layout cuts the long side to the room there is.
    int nHeight = (int)DefWindowProc(RB_GETBARHEIGHT, 0, 0);
    if (bHorz)
        return CSize(bStretch ? 32767 : rect.Width(), nHeight);
    return CSize(nHeight, bStretch ? 32767 : rect.Height());
}

void CTkReBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) { UpdateDialogControls(pTarget, bDisableIfNoHndler); }

LRESULT CTkReBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return CTkControlBar::WindowProc(message, wParam, lParam); }

BOOL CTkReBar::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (!CTkControlBar::OnNcCreate(lpCreateStruct))
        return FALSE;
    // Tells the control which window gets its notifications.
    if (m_hWndOwner != NULL)
        DefWindowProc(RB_SETPARENT, (WPARAM)m_hWndOwner, 0);
    return TRUE;
}

void CTkReBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // From an empty rectangle CalcInsideRect yields the insets, right and bottom negative: a 2
    // pixel border all round gives 2, 2, -2, -2, so adding them shrinks the client area.
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, IsHorzStyle(m_dwStyle));
    lpncsp->rgrc[0].left += rect.left;
    lpncsp->rgrc[0].top += rect.top;
    lpncsp->rgrc[0].right += rect.right;
    lpncsp->rgrc[0].bottom += rect.bottom;
}

void CTkReBar::OnNcPaint() { EraseNonClient(); }

// Painting and erasing go to the control itself, past the base classes' handlers, so that it draws
// its bands.
void CTkReBar::OnPaint() { Default(); }

BOOL CTkReBar::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }

LRESULT CTkReBar::OnShowBand(WPARAM wParam, LPARAM lParam)
{
    // The control acts first, so the band style read below is already the new one.
    LRESULT lResult = Default();
    if (!lResult)
        return lResult;
    REBARBANDINFOA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = RBBIM_CHILD | RBBIM_STYLE;
    if (!DefWindowProc(RB_GETBANDINFOA, wParam, (LPARAM)&info) || info.hwndChild == NULL)
        return lResult;
    const BOOL bShow = !(info.fStyle & RBBS_HIDDEN);
    CWnd* pChild = CWnd::FromHandlePermanent(info.hwndChild);
    BOOL bVisible;
    if (pChild != NULL && pChild->IsKindOf(RUNTIME_CLASS(CTkControlBar)))
        bVisible = ((CTkControlBar*)pChild)->IsVisible();
    else
        bVisible = (::GetWindowLongA(info.hwndChild, GWL_STYLE) & WS_VISIBLE) != 0;
    // The style bit is compared rather than IsWindowVisible, which would also report a child as
    // hidden while a parent is.
    if (bVisible != bShow)
        ::ShowWindow(info.hwndChild, bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    (void)lParam;
    return lResult;
}

LRESULT CTkReBar::OnRecalcParent(WPARAM, LPARAM)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL)
        pFrame->RecalcLayout(TRUE);
    return 0;
}

LRESULT CTkReBar::OnSizeChild(WPARAM wParam, LPARAM lParam)
{
    // The request is posted, so the band may have gone by the time it arrives.
    int nBand = FindBand((HWND)wParam);
    if (nBand < 0)
        return 0;
    REBARBANDINFOA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    // The child sizes are read along with the ideal width and written back unchanged; only cxIdeal
    // is replaced.
    info.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
    DefWindowProc(RB_GETBANDINFOA, (WPARAM)nBand, (LPARAM)&info);
    info.cxIdeal = (UINT)lParam;
    return DefWindowProc(RB_SETBANDINFOA, (WPARAM)nBand, (LPARAM)&info);
}

void CTkReBar::OnHeightChange(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL)
        return;
    // RecalcLayout returns at once while a layout is running, and the new height would be missed;
    // the posted message repeats the request afterwards.
    if (pFrame->m_bInRecalcLayout)
        PostMessage(WM_RECALCPARENT);
    else
        pFrame->RecalcLayout(TRUE);
}

void CTkReBar::OnChildSize(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMREBARCHILDSIZE* pChildSize = (NMREBARCHILDSIZE*)pNMHDR;
    REBARBANDINFOA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
    if (!DefWindowProc(RB_GETBANDINFOA, (WPARAM)pChildSize->uBand, (LPARAM)&info) || info.hwndChild == NULL)
        return;
    // Both structures are valid only during this notification, so the child must be sent the
    // message, not posted it.
    TK_REBAR_FITBAND fit = {&info, pChildSize};
    ::SendMessageA(info.hwndChild, TKWM_REBAR_FITBAND, (WPARAM)IsHorzStyle(m_dwStyle), (LPARAM)&fit);
}
