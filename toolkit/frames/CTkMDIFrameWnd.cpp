/*
 * Adds the toolkit's shortcut texts and window list to the class library's MDI frame. When a popup
 * opens, the helper of the active toolkit child prepares it, or the frame's own helper, and then
 * the class library does its part.
 */
#include "CTkMDIFrameWnd.h"

#include "CTkMDIChildWnd.h"
#include "CTkWindowList.h"

IMPLEMENT_DYNCREATE(CTkMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CTkMDIFrameWnd, CMDIFrameWnd)
TK_FRAME_MESSAGE_MAP_ENTRIES()
ON_COMMAND(TK_ID_WINDOW_LIST, OnWindowList)
END_MESSAGE_MAP()

CTkMDIFrameWnd::CTkMDIFrameWnd() {}

CTkMDIFrameWnd::~CTkMDIFrameWnd() {}

BOOL CTkMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) { return CMDIFrameWnd::PreCreateWindow(cs); }

HICON CTkMDIFrameWnd::GetSmallIcon(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    HICON hIcon = (HICON)::SendMessageA(hWnd, WM_GETICON, ICON_SMALL, 0);
    // The class's icon is a shared handle, so the caller must not destroy it.
    if (hIcon == NULL)
        hIcon = (HICON)::GetClassLongPtrA(hWnd, GCLP_HICONSM);
    return hIcon;
}

void CTkMDIFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    // the shortcut texts as the active toolkit child's helper knows them
    CFrameWnd* pActive = GetActiveFrame();
    // Without an active child GetActiveFrame returns this frame, which fails the class test and
    // takes the else branch.
    if (pActive != NULL && pActive->IsKindOf(RUNTIME_CLASS(CTkMDIChildWnd)))
        static_cast<CTkFrameHelper*>((CTkMDIChildWnd*)pActive)->OnInitMenuPopup(pPopupMenu);
    else
        CTkFrameHelper::OnInitMenuPopup(pPopupMenu);
    CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

void CTkMDIFrameWnd::OnWindowList()
{
    CTkWindowList dlg(this);
    dlg.m_hIcon = GetSmallIcon(m_hWnd);
    dlg.DoModal();
}
