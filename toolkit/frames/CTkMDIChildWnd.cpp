/*
 * Combines the class library's MDI child with the toolkit helper, passing itself as the frame for
 * bar layout and docking. Creation hooks the child's own cool menu to its window, and title
 * updates keep the active view on the first child view. The customize command goes through this
 * child's helper but works on the program's main frame.
 */
#include "CTkMDIChildWnd.h"

IMPLEMENT_DYNCREATE(CTkMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CTkMDIChildWnd, CMDIChildWnd)
ON_WM_CREATE()
ON_COMMAND(53782, OnCustomize)
ON_UPDATE_COMMAND_UI(53783, OnUpdateShowFullMenus)
END_MESSAGE_MAP()

CTkMDIChildWnd::CTkMDIChildWnd() {}

CTkMDIChildWnd::~CTkMDIChildWnd() {}

BOOL CTkMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) { return CMDIChildWnd::PreCreateWindow(cs); }

int CTkMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The hook needs a live window handle, so it follows the base class's creation.
    m_childCoolMenu.HookWindow(m_hWnd);
    return 0;
}

CFrameWnd* CTkMDIChildWnd::GetCustomizeFrame()
{
    CWinThread* pThread = AfxGetThread();
    CWnd* pMain = pThread != NULL ? pThread->m_pMainWnd : NULL;
    return pMain != NULL && pMain->IsFrameWnd() ? (CFrameWnd*)pMain : NULL;
}

void CTkMDIChildWnd::OnCustomize()
{
    // the sheet works the bars of the program's main window
    CFrameWnd* pFrame = GetCustomizeFrame();
    if (pFrame != NULL)
        CTkFrameHelper::OnCustomize(pFrame);
}

void CTkMDIChildWnd::OnUpdateShowFullMenus(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CTkMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // the first view among the children is the active one
    for (CWnd* pWnd = GetWindow(GW_CHILD); pWnd != NULL; pWnd = pWnd->GetWindow(GW_HWNDNEXT)) {
        // GetWindow can return a temporary CWnd, which does not know the real class; the permanent
        // map yields the object that the view test and cast need.
        CWnd* pPerm = CWnd::FromHandlePermanent(pWnd->m_hWnd);
        if (pPerm != NULL && pPerm->IsKindOf(RUNTIME_CLASS(CView))) {
            // An unchanged view is left alone, so repeated title updates cause no new activation.
            if (GetActiveView() != pPerm)
                SetActiveView((CView*)pPerm, TRUE);
            break;
        }
    }
    CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
}

void CTkMDIChildWnd::LoadBarState(LPCTSTR lpszProfileName) { CTkFrameHelper::LoadBarState(lpszProfileName, this); }

void CTkMDIChildWnd::SaveBarState(LPCTSTR lpszProfileName) { CTkFrameHelper::SaveBarState(lpszProfileName, this); }

void CTkMDIChildWnd::DockControlBarLeftOf(CControlBar* pBar, CControlBar* pLeftOf)
{
    CTkFrameHelper::DockControlBarLeftOf(pBar, pLeftOf, this);
}

BOOL CTkMDIChildWnd::PreCreateWindowEx(CREATESTRUCT& cs, UINT nIconID)
{
    if (!CMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    return CTkFrameHelper::PreCreateWindowEx(cs, nIconID);
}
