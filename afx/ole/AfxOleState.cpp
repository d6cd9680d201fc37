// The OLE layer's start and end, and the object count that keeps an automation server running.
#include "afxole.h"

namespace {

// The module's OLE state (the library is linked into each module of its own).
struct OleState {
    BOOL bNeedTerm = FALSE;          // OleInitialize succeeded and is to be undone
    COleMessageFilter* pMessageFilter = NULL;
};

OleState& State()
{
    static OleState s_state;
    return s_state;
}

// How long the program's end waits for OLE to let go of the apartment.
const DWORD kOleEndWaitMs = 10000;

// The program's end: OLE lets go of the apartment after the message loop ended. Calls that
// clients sent meanwhile (the release of a type information that outlived its object, say) wait
// in this thread's queue, and OLE waits for every call in progress to finish before it lets go,
// which without a loop they never would, and the client would wait for its answer for ever. The
// calls waiting are answered first; should one come in just then, the process ends after
// kOleEndWaitMs with the code of the loop's quit message, as it would have.
struct EndWatchData {
    HANDLE hDone;
    UINT nExitCode;
};

DWORD WINAPI EndWatch(LPVOID pParam)
{
    const EndWatchData* pData = (const EndWatchData*)pParam;
    if (::WaitForSingleObject(pData->hDone, kOleEndWaitMs) == WAIT_TIMEOUT)
        ::ExitProcess(pData->nExitCode);
    return 0;
}

void AFXAPI OleTermAtWinTerm()
{
    if (!State().bNeedTerm || AfxGetModuleState()->m_bDLL || AfxGetApp() == NULL) {
        AfxOleTerm(FALSE);
        return;
    }
    MSG msg;
    for (int i = 0; i < 10000 && ::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    EndWatchData data{::CreateEvent(NULL, TRUE, FALSE, NULL), (UINT)AfxGetThreadState()->m_msgCur.wParam};
    HANDLE hWatch = data.hDone != NULL ? ::CreateThread(NULL, 0, EndWatch, &data, 0, NULL) : NULL;
    AfxOleTerm(FALSE);
    if (hWatch != NULL) {
        ::SetEvent(data.hDone);
        ::WaitForSingleObject(hWatch, INFINITE);
        ::CloseHandle(hWatch);
    }
    if (data.hDone != NULL)
        ::CloseHandle(data.hDone);
}

} // namespace

BOOL AFXAPI AfxOleInit()
{
    OleState& state = State();
    if (state.bNeedTerm)
        return TRUE;
    if (FAILED(::OleInitialize(NULL)))
        return FALSE;
    state.bNeedTerm = TRUE;
    // A DLL has no message loop of its own: the host's filter stays.
    if (!AfxGetModuleState()->m_bDLL) {
        state.pMessageFilter = new COleMessageFilter;
        if (!state.pMessageFilter->Register()) {
            delete state.pMessageFilter;
            state.pMessageFilter = NULL;
        }
    }
    AfxSetOleTermHook(&OleTermAtWinTerm);
    return TRUE;
}

void AFXAPI AfxOleTerm(BOOL bJustRevoke)
{
    COleObjectFactory::RevokeAll();
    if (bJustRevoke)
        return;
    OleState& state = State();
    if (state.pMessageFilter != NULL) {
        state.pMessageFilter->Revoke();
        delete state.pMessageFilter;
        state.pMessageFilter = NULL;
    }
    if (state.bNeedTerm) {
        ::CoFreeUnusedLibraries();
        ::OleUninitialize();
        state.bNeedTerm = FALSE;
    }
    AfxSetOleTermHook(NULL);
}

COleMessageFilter* AFXAPI AfxOleGetMessageFilter() { return State().pMessageFilter; }

// The count and the user's control live in the module state, where the window and frame layers
// read them when the main window closes or goes.
void AFXAPI AfxOleLockApp() { ::InterlockedIncrement(&AfxGetModuleState()->m_nObjectCount); }

void AFXAPI AfxOleUnlockApp()
{
    if (::InterlockedDecrement(&AfxGetModuleState()->m_nObjectCount) == 0)
        AfxOleOnReleaseAllObjects();
}

BOOL AFXAPI AfxOleCanExitApp() { return AfxGetModuleState()->m_nObjectCount == 0; }

void AFXAPI AfxOleSetUserCtrl(BOOL bUserCtrl) { AfxGetModuleState()->m_bUserCtrl = bUserCtrl; }

BOOL AFXAPI AfxOleGetUserCtrl() { return AfxGetModuleState()->m_bUserCtrl; }

void AFXAPI AfxOleOnReleaseAllObjects()
{
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    pModuleState->m_pfnPendingEnd = NULL;
    // A user who started the program ends it himself.
    if (AfxOleGetUserCtrl())
        return;
    CWinApp* pApp = AfxGetApp();
    HWND hWndMain = pApp != NULL ? pApp->m_pMainWnd->GetSafeHwnd() : NULL;
    if (hWndMain != NULL) {
        DWORD dwThread = ::GetWindowThreadProcessId(hWndMain, NULL);
        if (dwThread != ::GetCurrentThreadId()) {
            AfxOleSetUserCtrl(TRUE); // once
            ::PostThreadMessageA(dwThread, WM_QUIT, 0, 0);
            return;
        }
        // A disabled main window (a modal dialog is up) stays; the end waits until the program
        // is idle with the window enabled again (CWinThread::OnIdle), instead of being used up
        // here and leaving a program that nobody can end.
        if (!::IsWindowEnabled(hWndMain)) {
            pModuleState->m_pfnPendingEnd = &AfxOleOnReleaseAllObjects;
            return;
        }
        AfxOleSetUserCtrl(TRUE); // once
        // The main window posts the quit message when it goes.
        pApp->m_pMainWnd->DestroyWindow();
    } else if (!pModuleState->m_bDLL) {
        AfxOleSetUserCtrl(TRUE); // once
        // The loop to end is the application's, also when the last object went on another thread.
        DWORD dwThread = pApp != NULL ? pApp->m_nThreadID : 0;
        if (dwThread != 0 && dwThread != ::GetCurrentThreadId())
            ::PostThreadMessageA(dwThread, WM_QUIT, 0, 0);
        else
            AfxPostQuitMessage(0);
    }
}

HRESULT AFXAPI AfxGetClassIDFromString(LPCTSTR lpsz, LPCLSID lpClsID)
{
    if (lpsz == NULL || lpClsID == NULL)
        return E_INVALIDARG;
    WCHAR szWide[256];
    if (::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, szWide, 256) == 0)
        return E_INVALIDARG;
    if (szWide[0] == L'{')
        return ::CLSIDFromString(szWide, lpClsID);
    return ::CLSIDFromProgID(szWide, lpClsID);
}
