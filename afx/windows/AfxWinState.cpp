// The calling thread's CWinThread, the main window, and the application's start and end.
#include "AfxWindowLayer.h"
#include "CAfxDispatchLevel.h"

#include <signal.h>
#include <stdlib.h>

#include <commctrl.h>

// Takes the application from start to end: AfxWinMain sets up the module state and the application
// object through AfxWinInit, runs the thread object and cleans up with AfxWinTerm. The current
// CWinThread is kept in the per-thread state, while the OLE hook and the control manager are
// shared by all threads. The message functions pass their work to the thread object when there is
// one and otherwise do a plain form of the step themselves.
void AFXAPI AfxUnregisterWndClasses();

CWinThread* AFXAPI AfxGetThread() { return AfxGetThreadState()->m_pCurrentWinThread; }

void AFXAPI AfxSetCurrentThread(CWinThread* pThread) { AfxGetThreadState()->m_pCurrentWinThread = pThread; }

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    CWnd* pWnd = pThread != NULL ? pThread->GetMainWnd() : NULL;
    if (pWnd != NULL)
        return pWnd;
    // A thread without a main window of its own works for the application's.
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL ? pApp->m_pMainWnd : NULL;
}

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    // With a NULL instance the module state keeps its handles, and the application object gets
    // those.
    if (hInstance != NULL) {
        pModuleState->m_hCurrentInstanceHandle = hInstance;
        pModuleState->m_hCurrentResourceHandle = hInstance;
    }
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL) {
        pApp->m_hInstance = pModuleState->m_hCurrentInstanceHandle;
        pApp->m_hPrevInstance = hPrevInstance;
        pApp->m_lpCmdLine = lpCmdLine;
        pApp->m_nCmdShow = nCmdShow;
        pApp->SetCurrentHandles();
    }
    AfxInitCommonControls();
    return TRUE;
}

namespace {

AFX_TERM_HOOK g_pfnOleTerm = NULL;
COccManager* g_pOccManager = NULL;

} // namespace

void AFXAPI AfxSetOleTermHook(AFX_TERM_HOOK pfnTerm) { g_pfnOleTerm = pfnTerm; }

COccManager* AFXAPI AfxGetOccManager() { return g_pOccManager; }

void AFXAPI AfxSetOccManager(COccManager* pOccManager) { g_pOccManager = pOccManager; }

void AFXAPI AfxWinTerm()
{
    if (g_pfnOleTerm != NULL) {
        AFX_TERM_HOOK pfnTerm = g_pfnOleTerm;
        // Cleared before the call, so that a second AfxWinTerm, even one made from within the
        // hook, does not run it again.
        g_pfnOleTerm = NULL;
        (*pfnTerm)();
    }
    AfxUnregisterWndClasses();
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_hHookOldCbtFilter != NULL) {
        ::UnhookWindowsHookEx(pState->m_hHookOldCbtFilter);
        // The destructor of the thread state unhooks whatever is still set here; NULL keeps it
        // from doing so twice.
        pState->m_hHookOldCbtFilter = NULL;
    }
    pState->DeleteTempMaps();
}

void AFXAPI AfxInitCommonControls()
{
    // The initializer of a static runs once, even when several threads come here together; later
    // calls do nothing.
    static const BOOL s_bDone = [] {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES |
                                                     ICC_COOL_CLASSES | ICC_INTERNET_CLASSES};
        return ::InitCommonControlsEx(&icc);
    }();
    UNUSED(s_bDone);
}

void AFXAPI AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    return pThread != NULL ? pThread->PreTranslateMessage(pMsg) : CWnd::WalkPreTranslateTree(NULL, pMsg);
}

BOOL AFXAPI AfxPumpMessage()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
        return pThread->PumpMessage();
    // a thread without a thread object: the same loop step without its translation
    MSG* pMsg = &AfxGetThreadState()->m_msgCur;
    // GetMessageA gives 0 for WM_QUIT, and the FALSE tells the caller to leave its loop.
    if (!::GetMessageA(pMsg, NULL, 0, 0))
        return FALSE;
    // WM_KICKIDLE is taken off the queue but not dispatched.
    if (pMsg->message != WM_KICKIDLE) {
        CAfxDispatchLevel level;
        if (!AfxPreTranslateMessage(pMsg)) {
            ::TranslateMessage(pMsg);
            ::DispatchMessageA(pMsg);
        }
    }
    return TRUE;
}

BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
        return pThread->IsIdleMessage(pMsg);
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 && pMsg->message != WM_MOUSEMOVE &&
           pMsg->message != WM_NCMOUSEMOVE;
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    int nReturnCode = -1;
    CWinThread* pThread = AfxGetThread();
    CWinApp* pApp = AfxGetApp();
    // If a step here fails or the thread has no object, InitInstance is not reached and the result
    // stays -1.
    if (AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) && pThread != NULL &&
        (pApp == NULL || pApp->InitApplication())) {
        if (!pThread->InitInstance()) {
            if (pThread->m_pMainWnd != NULL)
                pThread->m_pMainWnd->DestroyWindow();
            // ExitInstance still runs after a failed InitInstance and gives the exit code; the
            // message loop is never entered.
            nReturnCode = pThread->ExitInstance();
        } else {
            nReturnCode = pThread->Run();
        }
    }
    AfxWinTerm();
    return nReturnCode;
}

void AFXAPI AfxAbort()
{
    AfxWinTerm();
    raise(SIGABRT);
    // Reached only when a handler for SIGABRT returns or the signal is ignored; _exit skips the
    // atexit functions and static destructors.
    _exit(3);
}
