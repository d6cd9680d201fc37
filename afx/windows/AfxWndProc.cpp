// The library's window procedure, the hook that attaches windows to their objects while they
// are created, and the registration of window classes.
#include "AfxWindowLayer.h"

#include "AfxDialogItems.h"
#include "CAfxDispatchLevel.h"
#include "CFontComboBox.h"

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace {

// The watches of the windows made and destroyed, each with the thread that added it
// (AfxAddWindowWatch); a free slot holds NULL.
struct WindowWatch {
    std::atomic<AFX_WINDOW_WATCH> pfn{NULL};
    std::atomic<DWORD> dwThread{0};
};
const int kMaxWindowWatches = 4;
WindowWatch g_windowWatches[kMaxWindowWatches];
std::mutex g_windowWatchesLock; // (adding and removing; the hook reads without it)

// The next window created on the thread becomes the waiting object's; input-method windows
// that the system may create in between are left alone. The children of a dialog being made
// are recorded.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (code == HCBT_CREATEWND || code == HCBT_DESTROYWND)
        pState->m_nWindowTreeChanges++;
    if (code == HCBT_CREATEWND)
        AfxDialogItemMade((HWND)wParam, ((CBT_CREATEWNDA*)lParam)->lpcs);
    if (code == HCBT_CREATEWND && pState->m_pWndInit != NULL) {
        HWND hWnd = (HWND)wParam;
        char szClass[32] = "";
        ::GetClassNameA(hWnd, szClass, (int)sizeof(szClass));
        if (lstrcmpiA(szClass, "ime") != 0) {
            CWnd* pWndInit = pState->m_pWndInit;
            pState->m_pWndInit = NULL;
            pWndInit->Attach(hWnd);
            pWndInit->PreSubclassWindow();
            WNDPROC* ppfnSuper = pWndInit->GetSuperWndProcAddr();
            WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
            if (pfnOld != &AfxWndProc)
                *ppfnSuper = pfnOld;
        }
    }
    if (code == HCBT_CREATEWND || code == HCBT_DESTROYWND) {
        const DWORD dwThread = ::GetCurrentThreadId();
        for (WindowWatch& watch : g_windowWatches)
            if (watch.dwThread == dwThread)
                if (AFX_WINDOW_WATCH pfnWatch = watch.pfn)
                    pfnWatch(code, wParam, lParam);
    }
    return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);
}

// Window classes registered by this module, unregistered by AfxWinTerm.
std::mutex g_classesLock;
std::set<std::string> g_registeredClasses;

} // namespace

WNDPROC AFXAPI AfxGetAfxWndProc() { return &AfxWndProc; }

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL || pWnd->m_hWnd != hWnd)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    MSG oldState = pState->m_lastSentMsg;
    pState->m_lastSentMsg.hwnd = hWnd;
    pState->m_lastSentMsg.message = nMsg;
    pState->m_lastSentMsg.wParam = wParam;
    pState->m_lastSentMsg.lParam = lParam;

    // sent to the top-level windows when fonts come or go: whichever of them is the library's
    // tells the font boxes' kept list, whatever its own handler does
    if (nMsg == WM_FONTCHANGE)
        CFontComboBox::NoteFontChange();

    LRESULT lResult = 0;
    // A message from outside the code that runs (dispatched, or sent by another thread) is handled
    // one level deeper; one the thread sent is part of the sender's work.
    CAfxDispatchLevel level(CAfxDispatchLevel::IsFromOutside(hWnd, nMsg));
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
        // The OLE controls of a window go when its own handler is done, while their windows
        // still exist.
        if (nMsg == WM_DESTROY && pWnd->m_pCtrlCont != NULL && AfxGetOccManager() != NULL)
            AfxGetOccManager()->OnContainerDestroy(pWnd);
    } catch (CException* e) {
        // A handler's exception must not unwind through the system's code.
        CWinThread* pThread = AfxGetThread();
        MSG msg = pState->m_lastSentMsg;
        if (pThread != NULL)
            lResult = pThread->ProcessWndProcException(e, &msg);
        else
            lResult = CWinThread::ProcessWndProcExceptionDefault(e, &msg);
        e->Delete();
    }
    pState->m_lastSentMsg = oldState;
    return lResult;
}

namespace {

BOOL SetCreationHook(_AFX_THREAD_STATE* pState)
{
    if (pState->m_hHookOldCbtFilter == NULL)
        pState->m_hHookOldCbtFilter = ::SetWindowsHookExA(WH_CBT, &CbtFilterHook, NULL, ::GetCurrentThreadId());
    return pState->m_hHookOldCbtFilter != NULL;
}

} // namespace

void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pWndInit == pWnd)
        return;
    if (!SetCreationHook(pState))
        AfxThrowMemoryException();
    pState->m_pWndInit = pWnd;
}

BOOL AFXAPI AfxAddWindowWatch(AFX_WINDOW_WATCH pfnWatch)
{
    if (pfnWatch == NULL)
        return FALSE;
    const DWORD dwThread = ::GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(g_windowWatchesLock);
    for (WindowWatch& watch : g_windowWatches)
        if (watch.pfn == pfnWatch && watch.dwThread == dwThread)
            return TRUE;
    for (WindowWatch& watch : g_windowWatches) {
        if (watch.pfn != NULL)
            continue;
        SetCreationHook(AfxGetThreadState());
        // (the thread before the function: the hook tells a slot once its function is in)
        watch.dwThread = dwThread;
        watch.pfn = pfnWatch;
        return TRUE;
    }
    return FALSE;
}

void AFXAPI AfxRemoveWindowWatch(AFX_WINDOW_WATCH pfnWatch)
{
    const DWORD dwThread = ::GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(g_windowWatchesLock);
    for (WindowWatch& watch : g_windowWatches)
        if (watch.pfn == pfnWatch && watch.dwThread == dwThread)
            watch.pfn = NULL;
}

void AFXAPI AfxNoteWindowTreeChange() { AfxGetThreadState()->m_nWindowTreeChanges++; }

BOOL AFXAPI AfxUnhookWindowCreate()
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pWndInit != NULL) {
        pState->m_pWndInit = NULL;
        return FALSE; // no window was created
    }
    return TRUE;
}

// ---- the children of a dialog being made --------------------------------------------------------

namespace {
thread_local CAfxDialogItemsRecord* t_pDialogItems = NULL;
} // namespace

struct CAfxDialogItemsAccess {
    static CAfxDialogItemsRecord* Find(HWND hWndDlg)
    {
        if (hWndDlg == NULL)
            return NULL;
        for (CAfxDialogItemsRecord* p = t_pDialogItems; p != NULL; p = p->m_pOuter)
            if (p->m_pDialog->m_hWnd == hWndDlg)
                return p;
        return NULL;
    }
    static std::vector<HWND>& Children(CAfxDialogItemsRecord* p) { return p->m_children; }
};

CAfxDialogItemsRecord::CAfxDialogItemsRecord(CWnd* pDialog) : m_pDialog(pDialog), m_pOuter(t_pDialogItems)
{
    t_pDialogItems = this;
}

CAfxDialogItemsRecord::~CAfxDialogItemsRecord() { t_pDialogItems = m_pOuter; }

const std::vector<HWND>* AfxGetDialogItemsMade(HWND hWndDlg)
{
    CAfxDialogItemsRecord* pRecord = CAfxDialogItemsAccess::Find(hWndDlg);
    return pRecord != NULL ? &CAfxDialogItemsAccess::Children(pRecord) : NULL;
}

void AfxDialogItemMade(HWND hWnd, const CREATESTRUCTA* lpcs)
{
    // (the dialog itself is made as a top-level window; its children name it as their parent)
    if (t_pDialogItems == NULL || lpcs == NULL || !(lpcs->style & WS_CHILD))
        return;
    if (CAfxDialogItemsRecord* pRecord = CAfxDialogItemsAccess::Find(lpcs->hwndParent))
        CAfxDialogItemsAccess::Children(pRecord).push_back(hWnd);
}

void AfxDialogItemPlaced(HWND hWndDlg, HWND hWnd, HWND hWndAfter)
{
    CAfxDialogItemsRecord* pRecord = CAfxDialogItemsAccess::Find(hWndDlg);
    if (pRecord == NULL || hWnd == NULL)
        return;
    std::vector<HWND>& children = CAfxDialogItemsAccess::Children(pRecord);
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (*it == hWnd) {
            children.erase(it);
            break;
        }
    }
    auto at = children.begin();
    if (hWndAfter != HWND_TOP) {
        at = children.end();
        for (auto it = children.begin(); it != children.end(); ++it) {
            if (*it == hWndAfter) {
                at = it + 1;
                break;
            }
        }
    }
    children.insert(at, hWnd);
}

BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass)
{
    WNDCLASSA wndcls;
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &wndcls))
        return TRUE;
    if (!::RegisterClassA(lpWndClass))
        return FALSE;
    std::lock_guard<std::mutex> lock(g_classesLock);
    g_registeredClasses.insert(lpWndClass->lpszClassName);
    return TRUE;
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    thread_local char t_szName[96];
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (hCursor == NULL && hbrBackground == NULL && hIcon == NULL)
        snprintf(t_szName, sizeof(t_szName), "Afx:%p:%x", (void*)hInst, nClassStyle);
    else
        snprintf(t_szName, sizeof(t_szName), "Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor,
                 (void*)hbrBackground, (void*)hIcon);

    WNDCLASSA wndcls;
    memset(&wndcls, 0, sizeof(wndcls));
    wndcls.style = nClassStyle;
    wndcls.lpfnWndProc = &::DefWindowProcA;
    wndcls.hInstance = hInst;
    wndcls.hIcon = hIcon;
    wndcls.hCursor = hCursor;
    wndcls.hbrBackground = hbrBackground;
    wndcls.lpszClassName = t_szName;
    if (!AfxRegisterClass(&wndcls))
        AfxThrowResourceException();
    return t_szName;
}

// Registers the library's own classes the first time a window needs one.
BOOL AFXAPI AfxEndDeferRegisterClass(LPCTSTR lpszClassName)
{
    WNDCLASSA wndcls;
    memset(&wndcls, 0, sizeof(wndcls));
    wndcls.lpfnWndProc = &::DefWindowProcA;
    wndcls.hInstance = AfxGetInstanceHandle();
    wndcls.hCursor = ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wndcls.lpszClassName = lpszClassName;
    if (strcmp(lpszClassName, AFX_WND_CLASS) == 0) {
        wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    } else if (strcmp(lpszClassName, AFX_WNDCONTROLBAR_CLASS) == 0) {
        wndcls.style = CS_DBLCLKS;
        wndcls.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    } else if (strcmp(lpszClassName, AFX_WNDFRAMEORVIEW_CLASS) == 0) {
        wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wndcls.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    } else if (strcmp(lpszClassName, AFX_WNDMDIFRAME_CLASS) == 0) {
        wndcls.style = CS_DBLCLKS;
    } else {
        return FALSE;
    }
    return AfxRegisterClass(&wndcls);
}

void AFXAPI AfxUnregisterWndClasses()
{
    std::set<std::string> classes;
    {
        std::lock_guard<std::mutex> lock(g_classesLock);
        classes.swap(g_registeredClasses);
    }
    for (const std::string& strName : classes)
        ::UnregisterClassA(strName.c_str(), AfxGetInstanceHandle());
}
