#include "CTkDockWindow.h"

#include <afxpriv.h>

#include <cstring>

#include "CTkDockBar.h"
#include "CTkRegistryHelper.h"

namespace {

const char kBarPositionEntry[] = "Bar Position";
// No docking window is larger than this in either direction; a stored size beyond it (or below
// 0) is damage.
const uint32_t kMaxStoredSize = 32767;

} // namespace

IMPLEMENT_DYNAMIC(CTkDockWindow, CTkControlBar)

CTkDockWindow::CTkDockWindow()
    : m_sizeHorzDocked(200, 100), m_sizeVertDocked(100, 200), m_sizeFloating(200, 200), m_nMinLength(32),
      m_bExpanded(FALSE), m_nLengthBeforeExpand(0), m_bSizing(FALSE)
{
}

CTkDockWindow::~CTkDockWindow()
{
    if (m_hWnd != NULL && CWnd::FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

BOOL CTkDockWindow::Create(CWnd* pParentWnd, LPCTSTR lpszTitle, DWORD dwStyle, UINT nID, CSize sizeDocked)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    m_sizeHorzDocked = sizeDocked;
    m_sizeVertDocked = CSize(sizeDocked.cy, sizeDocked.cx);
    CRect rect(0, 0, 0, 0);
    return CWnd::Create(AFX_WNDCONTROLBAR_CLASS, lpszTitle, (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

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

int CTkDockWindow::GetExpandLength(BOOL bHorz) const
{
    int nLength = GetDockedSize(bHorz).cx - GetMinimumLength(bHorz);
    return nLength > 0 ? nLength : 0;
}

int CTkDockWindow::Expand(int nLength, BOOL bHorz)
{
    CSize size = GetDockedSize(bHorz);
    if (!m_bExpanded)
        m_nLengthBeforeExpand = size.cx;
    m_bExpanded = TRUE;
    size.cx = nLength;
    SetDockedSize(bHorz, size);
    return nLength;
}

void CTkDockWindow::Restore(BOOL bHorz)
{
    if (!m_bExpanded)
        return;
    m_bExpanded = FALSE;
    CSize size = GetDockedSize(bHorz);
    size.cx = m_nLengthBeforeExpand;
    SetDockedSize(bHorz, size);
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

void CTkDockWindow::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// ---- what the docking context asks of it ----------------------------------------------------------

void CTkDockWindow::LeaveExpandedState()
{
    if (!m_bExpanded)
        return;
    // the whole row goes back to the lengths it had; a window floating or in another kind of
    // dock bar only forgets the state
    if (m_pDockBar != NULL && !m_pDockBar->m_bFloating && m_pDockBar->IsKindOf(RUNTIME_CLASS(CTkDockBar)))
        ((CTkDockBar*)m_pDockBar)->RestoreDockWindows(this, FALSE);
    Restore(m_pDockBar != NULL ? (m_pDockBar->m_dwStyle & CBRS_ORIENT_HORZ) != 0 : TRUE);
}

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
    m_barPosition.sizes[3][0] = (uint32_t)m_nLengthBeforeExpand;
    m_barPosition.sizes[3][1] = 0;
    return m_barPosition;
}

BOOL CTkDockWindow::ApplyBarPosition(const BYTE* pData, UINT nBytes)
{
    if (pData == NULL || nBytes < sizeof(TK_BAR_POSITION))
        return FALSE;
    TK_BAR_POSITION record;
    std::memcpy(&record, pData, sizeof(record));
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 2; j++) {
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
