#include "CTkShadowWndManager.h"

#include "CTkGlobalData.h"
#include "CTkShadowOwnerHook.h"
#include "CTkShadowWnd.h"

CTkShadowWndManager theShadowWndManager;

namespace {

// Per-pixel alpha needs a compositing display. Under the Windows emulation on a plain X server
// layered windows show their pixels opaque (a black strip instead of a shadow), so there the
// shadows are simulated.
BOOL LayeredWindowsBlend()
{
    HMODULE hNtDll = ::GetModuleHandleA("ntdll.dll");
    return hNtDll == NULL || ::GetProcAddress(hNtDll, "wine_get_version") == NULL;
}

} // namespace

CTkShadowWndManager::CTkShadowWndManager() : m_hUser32(::LoadLibraryA("user32.dll")), m_pfnUpdateLayeredWindow(NULL)
{
    if (m_hUser32 != NULL && LayeredWindowsBlend())
        m_pfnUpdateLayeredWindow = reinterpret_cast<TK_UPDATELAYEREDWINDOW>(::GetProcAddress(m_hUser32, "UpdateLayeredWindow"));
}

CTkShadowWndManager::~CTkShadowWndManager()
{
    // Shadows still active at the end belong to windows that outlived the program's loop.
    while (!m_listActive.IsEmpty()) {
        CTkShadowWnd* pShadow = m_listActive.RemoveHead();
        pShadow->m_pOwnerHook = NULL; // its window is gone or going: the hook map cleans up
        delete pShadow;
    }
    while (!m_listPool.IsEmpty())
        delete m_listPool.RemoveHead();
    if (m_hUser32 != NULL)
        ::FreeLibrary(m_hUser32);
}

void CTkShadowWndManager::ShowShadows(HWND hWnd, const CRect& rcExclude)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    CRect rcOwner;
    ::GetWindowRect(hWnd, &rcOwner);
    CreateShadow(FALSE, rcOwner, rcExclude, hWnd, TRUE);
    CreateShadow(TRUE, rcOwner, rcExclude, hWnd, TRUE);
}

void CTkShadowWndManager::ShowRectShadows(int left, int top, int right, int bottom, HWND hOwner)
{
    if (hOwner == NULL || !::IsWindow(hOwner))
        return;
    CRect rcOwner(left, top, right, bottom);
    CreateShadow(FALSE, rcOwner, CRect(0, 0, 0, 0), hOwner, FALSE);
    CreateShadow(TRUE, rcOwner, CRect(0, 0, 0, 0), hOwner, FALSE);
}

CTkShadowWnd* CTkShadowWndManager::CreateShadow(BOOL bHorizontal, const CRect& rcOwner, const CRect& rcExclude,
                                                HWND hOwner, BOOL bFollow)
{
    CTkShadowWnd* pShadow = m_listPool.IsEmpty() ? new CTkShadowWnd : m_listPool.RemoveHead();
    pShadow->m_rcExclude = rcExclude;
    pShadow->m_hOwner = hOwner;
    pShadow->m_bHorizontal = bHorizontal;
    pShadow->m_bLayered = m_pfnUpdateLayeredWindow != NULL;
    pShadow->m_bSimulated = !pShadow->m_bLayered && !tkAfxData.bNoSimulatedShadows;
    if (pShadow->m_hWnd != NULL && pShadow->m_bLayered !=
                                       ((::GetWindowLongPtrA(pShadow->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0))
        pShadow->DestroyWindow(); // a pooled window of the other kind
    if (!pShadow->CreateShadowWindow()) {
        pShadow->m_hOwner = NULL;
        m_listPool.AddTail(pShadow);
        return NULL;
    }
    ::SetWindowRgn(pShadow->m_hWnd, NULL, FALSE);
    pShadow->m_nDepth = (BYTE)((pShadow->m_bLayered || pShadow->m_bSimulated) ? 4 : 2);
    pShadow->m_bFollowsOwner = (BYTE)bFollow;
    pShadow->m_rcFixed = rcOwner;
    pShadow->DropSnapshot();

    CRect rc = CTkShadowWnd::ComputeRect(bHorizontal, rcOwner, pShadow->m_nDepth);
    // Moved without repainting; a layered window gets its pixels from the size change.
    ::SetWindowPos(pShadow->m_hWnd, NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                   SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOREDRAW);

    pShadow->m_pOwnerHook = new CTkShadowOwnerHook(pShadow);
    pShadow->m_pOwnerHook->HookWindow(hOwner);

    AdjustShadow(pShadow);
    m_listActive.AddTail(pShadow);
    pShadow->CutExclusion();

    HWND hMain = (HWND)::GetWindowLongPtrA(pShadow->m_hWnd, GWLP_HWNDPARENT);
    ::SetWindowLongPtrA(pShadow->m_hWnd, GWLP_HWNDPARENT, 0);
    if (pShadow->m_bSimulated) {
        // The snapshot is taken just before the window shows (the X server keeps no picture of what
        // a newly mapped window covers), after what lies behind it has painted.
        ::SetWindowPos(pShadow->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
        pShadow->SetTimer(1, 1, NULL);
    } else {
        pShadow->ShowShadow();
    }
    ::SetWindowLongPtrA(pShadow->m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)hMain);
    return pShadow;
}

void CTkShadowWndManager::AdjustShadow(CTkShadowWnd* pShadow)
{
    if (pShadow == NULL || pShadow->m_hWnd == NULL)
        return;
    CRect rcThis;
    pShadow->GetWindowRect(&rcThis);
    BOOL bChanged = FALSE;
    POSITION pos = m_listActive.GetHeadPosition();
    while (pos != NULL) {
        CTkShadowWnd* pOther = m_listActive.GetNext(pos);
        if (pOther == pShadow || pOther->m_bHorizontal == pShadow->m_bHorizontal || pOther->m_hWnd == NULL)
            continue;
        CRect rcOther;
        pOther->GetWindowRect(&rcOther);
        if (CTkShadowWnd::AdjustRect(pShadow->m_bHorizontal, rcThis, rcOther))
            bChanged = TRUE;
    }
    if (bChanged) {
        ::SetWindowPos(pShadow->m_hWnd, NULL, rcThis.left, rcThis.top, rcThis.Width(), rcThis.Height(),
                       SWP_NOACTIVATE | SWP_NOZORDER);
        pShadow->DropSnapshot();
        ::InvalidateRect(pShadow->m_hWnd, NULL, FALSE);
    }
}

void CTkShadowWndManager::ReleaseShadow(CTkShadowWnd* pShadow)
{
    if (pShadow == NULL)
        return;
    POSITION pos = m_listActive.Find(pShadow);
    if (pos == NULL)
        return;
    m_listActive.RemoveAt(pos);
    delete pShadow->m_pOwnerHook;
    pShadow->m_pOwnerHook = NULL;
    pShadow->DropSnapshot();
    pShadow->m_bFollowsOwner = 0;
    pShadow->m_hOwner = NULL;
    if (pShadow->m_hWnd != NULL) {
        pShadow->KillTimer(1);
        ::ShowWindow(pShadow->m_hWnd, SW_HIDE);
    }
    m_listPool.AddTail(pShadow);
}
