#include "CProgressStatusBar.h"

#include "CMfxString.h"
#include "CProgressBlocksWnd.h"
#include "CTkGlobalData.h"
#include "MfxStrings.h"

BEGIN_MESSAGE_MAP(CProgressStatusBar, CTkStatusBar)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CProgressStatusBar::CProgressStatusBar() : m_bProgressActive(FALSE), m_pProgressWnd(NULL) {}

CProgressStatusBar::~CProgressStatusBar() { StopProgress(); }

BOOL CProgressStatusBar::PreCreateWindow(CREATESTRUCT& cs)
{
    BOOL bResult = CTkStatusBar::PreCreateWindow(cs);
    cs.style |= WS_CLIPCHILDREN;
    return bResult;
}

BOOL CProgressStatusBar::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CProgressStatusBar::StartProgress()
{
    if (m_pProgressWnd != NULL) {
        m_pProgressWnd->SetPos(0);
        return TRUE;
    }
    if (m_hWnd == NULL)
        return FALSE;
    CRect rect;
    GetItemRect(0, &rect);
    rect.left += (rect.right - rect.left) / 2;
    m_pProgressWnd = new CProgressBlocksWnd;
    BOOL bCreated = m_pProgressWnd->Create(NULL, "", WS_CHILD | WS_VISIBLE, rect, this, CProgressBlocksWnd::kControlId);
    if (bCreated)
        m_bProgressActive = TRUE;
    return bCreated;
}

void CProgressStatusBar::StopProgress()
{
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
    if (m_bProgressActive)
        m_pProgressWnd->SetPos((m_pProgressWnd->GetPos() + nStep) % 100);
}

int CProgressStatusBar::GetProgressPos() { return m_pProgressWnd != NULL ? m_pProgressWnd->GetPos() : -1; }

void CProgressStatusBar::SetPaneText(LPCTSTR lpszText)
{
    if (m_hWnd == NULL)
        return;
    // The control draws a new text at once itself; a text it has already is not drawn again (each
    // paint of the bar asks the wineserver some fifty times, and a load's end tells its text
    // twice). What waits to be painted besides is painted now.
    if (!ControlHasText(lpszText))
        CTkStatusBar::SetPaneText(0, lpszText, TRUE);
    UpdateWindow();
}

void CProgressStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CTkStatusBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    // A progress that ended leaves "Moment bitte..." (at a position: what the operation set off,
    // the views' updates, a window's refresh, is still on its way) or "Fertig!". Once the thread
    // is idle with no progress running it has all been done, and the text would otherwise stay
    // until a menu or a toolbar button happened to set another one.
    if (m_pProgressWnd == NULL && pTarget != NULL && m_hWnd != NULL &&
        (ControlHasText(CMfxString(IDS_MFX_PLEASE_WAIT)) || ControlHasText(CMfxString(IDS_MFX_READY))))
        pTarget->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

BOOL CProgressStatusBar::ControlHasText(LPCTSTR lpszText)
{
    const CString strNew = lpszText != NULL ? lpszText : "";
    const int nLength = LOWORD(DefWindowProc(SB_GETTEXTLENGTHA, 0, 0));
    if (nLength != strNew.GetLength())
        return FALSE;
    CString strShown;
    DefWindowProc(SB_GETTEXTA, 0, (LPARAM)strShown.GetBuffer(nLength + 1));
    strShown.ReleaseBuffer(nLength);
    return strShown == strNew;
}
