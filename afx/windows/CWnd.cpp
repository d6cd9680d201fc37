#include "AfxWindowLayer.h"
#include "afxcmn.h"

#include "AfxDialogItems.h"
#include "CAfxDispatchLevel.h"
#include "CAfxChildWindows.h"
#include "CAfxIdleTree.h"

#include <string.h>

#include <vector>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// Records whether a command's update handlers leave it enabled (a disabled command that comes
// from a menu or an accelerator is not executed).
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};

void RemoveLastTool(_AFX_THREAD_STATE* pState);

} // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_DELETEITEM()
ON_WM_COMPAREITEM()
ON_WM_CTLCOLOR()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_PARENTNOTIFY()
ON_WM_CHARTOITEM()
ON_WM_VKEYTOITEM()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CWnd::CWnd()
    : m_hWnd(NULL), m_nFlags(0), m_hWndOwner(NULL), m_pfnSuper(NULL), m_nModalResult(0), m_pCtrlCont(NULL),
      m_pCtrlSite(NULL), m_pOccDialogInfo(NULL)
{
}

CWnd::~CWnd()
{
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

HWND CWnd::GetSafeHwnd() const
{
    // Read through a volatile copy: the compiler may not assume that this is never NULL here.
    const CWnd* volatile pThis = this;
    return pThis == NULL ? NULL : pThis->m_hWnd;
}

// ---- handle maps -------------------------------------------------------------------------------

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    CHandleMap* pMap = afxMapHWND();
    return (hWnd != NULL && pMap != NULL) ? (CWnd*)pMap->LookupPermanent(hWnd) : NULL;
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    CWnd* pWnd = (CWnd*)afxMapHWND(TRUE)->FromHandle(hWnd);
    // A temporary object of an OLE control's window reaches the control too.
    COccManager* pOccManager = AfxGetOccManager();
    if (pWnd != NULL && pWnd->m_pCtrlSite == NULL && pOccManager != NULL)
        pOccManager->AttachControlSite(pWnd);
    return pWnd;
}

void PASCAL CWnd::DeleteTempMap()
{
    CHandleMap* pMap = afxMapHWND();
    if (pMap != NULL)
        pMap->DeleteTemp();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == NULL || m_hWnd != NULL)
        return FALSE;
    afxMapHWND(TRUE)->SetPermanent(hWndNew, this);
    m_hWnd = hWndNew;
    COccManager* pOccManager = AfxGetOccManager();
    if (pOccManager != NULL)
        pOccManager->AttachControlSite(this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != NULL) {
        CHandleMap* pMap = afxMapHWND();
        if (pMap != NULL)
            pMap->RemoveHandle(hWnd, this);
    }
    m_hWnd = NULL;
    m_pCtrlSite = NULL; // the link to a control's site belongs to the window
    return hWnd;
}

// ---- dialog initialisation data ------------------------------------------------------------------

const void* AFXAPI AfxFindDlgInit(LPCTSTR lpszResourceName, DWORD* pcbResource)
{
    *pcbResource = 0;
    if (lpszResourceName == NULL)
        return NULL;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, lpszResourceName, (LPCSTR)RT_DLGINIT);
    if (hResource == NULL) {
        hInst = AfxGetInstanceHandle();
        hResource = ::FindResourceA(hInst, lpszResourceName, (LPCSTR)RT_DLGINIT);
    }
    if (hResource == NULL)
        return NULL;
    HGLOBAL hData = ::LoadResource(hInst, hResource);
    const void* lpData = hData != NULL ? ::LockResource(hData) : NULL;
    if (lpData != NULL)
        *pcbResource = ::SizeofResource(hInst, hResource);
    return lpData;
}

BOOL AFXAPI AfxForEachDlgInitRecord(const void* lpResource, DWORD cbResource, AFX_DLGINIT_RECORD_PROC pfn,
                                    void* pContext)
{
    // Records: WORD control id, WORD message, DWORD length, the bytes; a control id 0 ends them.
    // Nothing is read past cbResource: a list without its end mark, or a record whose length runs
    // past the end, ends the walk there and makes the data count as damaged.
    const BYTE* p = (const BYTE*)lpResource;
    DWORD cbLeft = cbResource;
    if (p == NULL)
        return TRUE;
    for (;;) {
        WORD nIDC;
        if (cbLeft < sizeof(WORD))
            return FALSE;
        memcpy(&nIDC, p, sizeof(WORD));
        if (nIDC == 0)
            return TRUE;
        if (cbLeft < 2 * sizeof(WORD) + sizeof(DWORD))
            return FALSE;
        WORD nMsg;
        DWORD dwLen;
        memcpy(&nMsg, p + 2, sizeof(WORD));
        memcpy(&dwLen, p + 4, sizeof(DWORD));
        p += 8;
        cbLeft -= 8;
        if (dwLen > cbLeft)
            return FALSE;
        (*pfn)(pContext, nIDC, nMsg, p, dwLen);
        p += dwLen;
        cbLeft -= dwLen;
    }
}

namespace {

struct DlgInitContext {
    HWND hWnd;
    BOOL bSuccess;
};

void SendDlgInitString(void* pContext, WORD nIDC, WORD nMsg, const BYTE* pData, DWORD dwLen)
{
    // Resource editors write the string messages of list and combo boxes with their 16-bit
    // numbers; the 32-bit ones are read too, and 0x1234 adds an item to an extended combo box.
    // Other records (OLE controls) are not for us.
    const WORD kCbExAddString = 0x1234;
    DlgInitContext* pInit = (DlgInitContext*)pContext;
    UINT nMessage;
    if (nMsg == AFX_DLGINIT_LB_ADDSTRING16 || nMsg == LB_ADDSTRING)
        nMessage = LB_ADDSTRING;
    else if (nMsg == AFX_DLGINIT_CB_ADDSTRING16 || nMsg == CB_ADDSTRING)
        nMessage = CB_ADDSTRING;
    else if (nMsg == kCbExAddString)
        nMessage = CBEM_INSERTITEMA;
    else
        return;
    // the string must end inside its record
    if (dwLen == 0 || memchr(pData, '\0', dwLen) == NULL) {
        pInit->bSuccess = FALSE;
        return;
    }
    // (0 for an id without a control, as SendDlgItemMessage answers)
    HWND hWndCtrl = AfxFindDlgItem(pInit->hWnd, nIDC);
    LRESULT lResult = 0;
    if (hWndCtrl != NULL && nMessage == CBEM_INSERTITEMA) {
        COMBOBOXEXITEMA item;
        memset(&item, 0, sizeof(item));
        item.mask = CBEIF_TEXT;
        item.iItem = -1;
        item.pszText = (LPSTR)pData;
        lResult = ::SendMessageA(hWndCtrl, nMessage, 0, (LPARAM)&item);
    } else if (hWndCtrl != NULL) {
        lResult = ::SendMessageA(hWndCtrl, nMessage, 0, (LPARAM)pData);
    }
    if (lResult == LB_ERR || lResult == LB_ERRSPACE) // CB_ERR, CB_ERRSPACE are the same
        pInit->bSuccess = FALSE;
}

} // namespace

// Fills list and combo boxes from the DLGINIT data; FALSE when the data is damaged or a control
// refused a string. Afterwards the child windows get WM_INITIALUPDATE, as the library's views do.
BOOL CWnd::ExecuteDlgInit(LPCTSTR lpszResourceName)
{
    DWORD cbResource = 0;
    const void* lpResource = AfxFindDlgInit(lpszResourceName, &cbResource);
    return ExecuteDlgInitData(lpResource, cbResource);
}

BOOL CWnd::ExecuteDlgInit(LPVOID lpResource)
{
    // The size of the data is not known here: the walk ends at its end mark.
    return ExecuteDlgInitData(lpResource, MAXDWORD / 2);
}

BOOL CWnd::ExecuteDlgInitData(const void* lpResource, DWORD cbResource)
{
    DlgInitContext init = {m_hWnd, TRUE};
    if (lpResource != NULL && !AfxForEachDlgInitRecord(lpResource, cbResource, &SendDlgInitString, &init))
        init.bSuccess = FALSE;
    if (!init.bSuccess)
        return FALSE;
    // A dialog being made has its children listed in its record: no walk over them.
    if (const std::vector<HWND>* pChildren = AfxGetDialogItemsMade(m_hWnd)) {
        const std::vector<HWND> children(*pChildren);
        for (HWND hWndChild : children)
            if (::IsWindow(hWndChild) && ::GetAncestor(hWndChild, GA_PARENT) == m_hWnd)
                ::SendMessageA(hWndChild, WM_INITIALUPDATE, 0, 0);
    } else {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, FALSE, FALSE);
    }
    return TRUE;
}

BOOL CWnd::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    AfxInitCommonControls();
    // The dialog manager cannot make OLE controls: the control container takes them out of the
    // template and creates them at WM_INITDIALOG.
    COccManager* pOccManager = AfxGetOccManager();
    _AFX_OCC_DIALOG_INFO* pOccDialogInfo = NULL;
    LPCDLGTEMPLATE lpTemplate = lpDialogTemplate;
    if (pOccManager != NULL) {
        pOccDialogInfo = pOccManager->PreCreateDialog(lpDialogTemplate, &lpTemplate);
        if (lpTemplate == NULL) {
            PostNcDestroy(); // no window comes of a template that cannot be read
            return FALSE;
        }
    }
    SetOccDialogInfo(pOccDialogInfo);
    HWND hWnd;
    {
        // The children made for the dialog are recorded while it is made (AfxGetDialogItemsMade).
        CAfxDialogItemsRecord items(this);
        AfxHookWindowCreate(this);
        hWnd = ::CreateDialogIndirectParamA(hInst, lpTemplate, pParentWnd->GetSafeHwnd(), &AfxDlgProc, 0);
    }
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    if (pOccDialogInfo != NULL)
        pOccManager->PostCreateDialog(pOccDialogInfo);
    // Without a window the object may be gone (PostNcDestroy): it is not touched then. A window
    // destroyed during its initialisation (its OLE controls could not be made) counts as not
    // made, whatever the dialog manager answered.
    if (hWnd == NULL || !::IsWindow(hWnd))
        return FALSE;
    SetOccDialogInfo(NULL);
    return TRUE;
}

BOOL CWnd::SetOccDialogInfo(_AFX_OCC_DIALOG_INFO* pOccDialogInfo)
{
    m_pOccDialogInfo = pOccDialogInfo;
    return TRUE;
}

// ---- subclassing ---------------------------------------------------------------------------------

WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC* ppfnSuper = GetSuperWndProcAddr();
    WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
    if (pfnOld != &AfxWndProc)
        *ppfnSuper = pfnOld;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = AfxFindDlgItem(pParent->GetSafeHwnd(), (int)nID);
    return hWndControl != NULL && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    WNDPROC* ppfnSuper = GetSuperWndProcAddr();
    if (m_hWnd != NULL && *ppfnSuper != NULL)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*ppfnSuper);
    *ppfnSuper = NULL;
    return Detach();
}

// ---- creation and destruction --------------------------------------------------------------------

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, (LPVOID)pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd != NULL)
        return FALSE;
    CREATESTRUCTA cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }

    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // When no window was made at all, the object is cleaned up as if its window had been
    // destroyed (a failure in WM_CREATE has already done so through WM_NCDESTROY).
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    return hWnd != NULL;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL) {
        if (!AfxEndDeferRegisterClass(AFX_WND_CLASS))
            return FALSE;
        cs.lpszClass = AFX_WND_CLASS;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    HWND hWnd = m_hWnd;
    if (hWnd == NULL)
        return FALSE;
    // An OLE control goes with its site: the control destroys its own window.
    COccManager* pOccManager = AfxGetOccManager();
    if (m_pCtrlSite != NULL && pOccManager != NULL)
        return pOccManager->DestroyControl(this);
    // A window whose messages come through this object is detached by its WM_NCDESTROY, after
    // which the object may be gone (PostNcDestroy): it must not be touched then.
    BOOL bRoutedHere = *GetSuperWndProcAddr() != NULL && FromHandlePermanent(hWnd) == this;
    BOOL bResult = ::DestroyWindow(hWnd);
    if (bRoutedHere)
        return bResult;
    if (bResult || !::IsWindow(hWnd)) {
        // The handle may be reused for another window: no map may answer this object for it.
        CHandleMap* pMap = afxMapHWND();
        if (pMap != NULL)
            pMap->RemoveHandle(hWnd, this);
        m_hWnd = NULL;
    }
    return bResult;
}

void CWnd::PostNcDestroy() {}

BOOL CWnd::OnAmbientProperty(COleControlSite*, DISPID, VARIANT*) { return FALSE; }

void CWnd::HandleMainWindowDestroyed()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL && pThread->m_pMainWnd == this) {
        // The main window of a thread ends the thread's message loop (a DLL's application runs no
        // loop). The application's loop goes on while others use its objects; without its main
        // window the user cannot end it any more, so it ends when the last of them is released.
        BOOL bApp = pThread == AfxGetApp();
        AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
        if (bApp && !pModuleState->m_bDLL && pModuleState->m_nObjectCount != 0)
            pModuleState->m_bUserCtrl = FALSE;
        else if (!(bApp && pModuleState->m_bDLL))
            AfxPostQuitMessage(0);
        pThread->m_pMainWnd = NULL;
    }
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = NULL;
}

void CWnd::OnNcDestroy()
{
    HandleMainWindowDestroyed();
    // the tooltip must not keep a tool of a window that is gone
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pLastHit == this)
        RemoveLastTool(pState);
    Default();
    // Further messages of the window (there may be none) go to its former procedure.
    WNDPROC* ppfnSuper = GetSuperWndProcAddr();
    if (*ppfnSuper != NULL) {
        if ((WNDPROC)::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == &AfxWndProc)
            ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*ppfnSuper);
        *ppfnSuper = NULL;
    }
    Detach();
    PostNcDestroy();
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == 0)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

// ---- messages ------------------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC pfnSuper = *GetSuperWndProcAddr();
    LRESULT lResult = pfnSuper != NULL ? ::CallWindowProcA(pfnSuper, m_hWnd, message, wParam, lParam)
                                       : ::DefWindowProcA(m_hWnd, message, wParam, lParam);
    // Over the client area the default handling of a window without a parent sets the class cursor
    // of the window under the mouse, if it has one, and Windows answers TRUE for it; Wine answers
    // FALSE, and every child between that window and this one sets the same cursor again on its
    // way back (a request to the server each). The answer here is the one Windows gives.
    if (message == WM_SETCURSOR && lResult == 0 && LOWORD(lParam) == HTCLIENT &&
        !(::GetWindowLongA(m_hWnd, GWL_STYLE) & WS_CHILD) && ::IsWindow((HWND)wParam) &&
        ::GetClassLongPtrA((HWND)wParam, GCLP_HCURSOR) != 0)
        lResult = TRUE;
    return lResult;
}

LRESULT CWnd::Default()
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* PASCAL CWnd::GetCurrentMessage()
{
    MSG* pMsg = &AfxGetThreadState()->m_lastSentMsg;
    DWORD dwPos = ::GetMessagePos();
    pMsg->pt.x = (short)LOWORD(dwPos);
    pMsg->pt.y = (short)HIWORD(dwPos);
    pMsg->time = (DWORD)::GetMessageTime();
    return pMsg;
}

namespace {
// OnWndMsg's steps. They answer TRUE when the message was handled (its answer in *pResult or
// lResult then) and FALSE when it goes to DefWindowProc.

// A registered message (RegisterWindowMessage) has a number of this range; its map entry holds the
// address of the number instead of a signature.
inline bool IsRegisteredMessage(UINT message) { return message >= 0xC000 && message <= 0xFFFF; }

BOOL DispatchCommand(CWnd* pWnd, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (!pWnd->OnCommand(wParam, lParam))
        return FALSE;
    if (pResult != NULL)
        *pResult = 1;
    return TRUE;
}

BOOL DispatchNotify(CWnd* pWnd, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    NMHDR* pNMHDR = (NMHDR*)lParam;
    if (pNMHDR == NULL || pNMHDR->hwndFrom == NULL || !pWnd->OnNotify(wParam, lParam, &lResult))
        return FALSE;
    if (pResult != NULL)
        *pResult = lResult;
    return TRUE;
}

// The entry of the message in pMap or the maps of its bases, or NULL; nLookup is the message the
// maps name it by.
const AFX_MSGMAP_ENTRY* FindWndMsgEntry(const AFX_MSGMAP* pMap, UINT message, UINT nLookup)
{
    const AFX_MSGMAP_ENTRY* lpEntry = NULL;
    for (; pMap != NULL && lpEntry == NULL; pMap = pMap->pfnGetBaseMap != NULL ? (*pMap->pfnGetBaseMap)() : NULL) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nSig != AfxSig_end; ++p) {
            if (IsRegisteredMessage(message)) {
                // a registered message: the entry holds the address of its number
                if (p->nMessage == 0xC000 && *(const UINT*)p->nSig == message) {
                    lpEntry = p;
                    break;
                }
            } else if (p->nMessage == nLookup && p->nCode == 0 && p->nID == 0 && p->nMessage != 0xC000) {
                lpEntry = p;
                break;
            }
        }
    }
    return lpEntry;
}

// The handler is called through the entry's pointer cast back to the signature it was stored with.
// Each of the three calls the signatures it knows and hands the others on to the next; FALSE for a
// signature none of them knows, or a reflected colour handler that leaves the colour to the parent.
#define AFX_CALL(type) (pWnd->*reinterpret_cast<type>(pfn))

BOOL CallReflectedHandler(CWnd* pWnd, UINT_PTR nSig, AFX_PMSGW pfn, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    // a control's handlers of the messages its parent reflects to it (ReflectChildNotify)
    switch (nSig) {
    case AfxSig_RhDw: {
        AFX_CTLCOLOR* pCtl = (AFX_CTLCOLOR*)lParam;
        HBRUSH hbr = AFX_CALL(HBRUSH (CWnd::*)(CDC*, UINT))(CDC::FromHandle(pCtl->hDC), pCtl->nCtlType);
        if (hbr == NULL)
            return FALSE; // the parent colours the control
        lResult = (LRESULT)hbr;
        return TRUE;
    }
    case AfxSig_RvPtr:
        AFX_CALL(void (CWnd::*)(void*))((void*)lParam);
        lResult = TRUE;
        return TRUE;
    case AfxSig_RiPtr:
        lResult = AFX_CALL(int (CWnd::*)(void*))((void*)lParam);
        return TRUE;
    case AfxSig_Rvww:
        AFX_CALL(void (CWnd::*)(UINT, UINT))(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case AfxSig_Rvwl:
        AFX_CALL(void (CWnd::*)(UINT, LPARAM))(LOWORD(wParam), lParam);
        return TRUE;
    case AfxSig_Riww:
        lResult = AFX_CALL(int (CWnd::*)(UINT, UINT))(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default:
        return FALSE; // no signature a window message is called with
    }
}

BOOL CallVoidHandler(CWnd* pWnd, UINT_PTR nSig, AFX_PMSGW pfn, UINT message, WPARAM wParam, LPARAM lParam,
                     LRESULT& lResult)
{
    // handlers that return nothing: the message is answered with 0 (owner-draw ones with TRUE)
    switch (nSig) {
    case AfxSig_vv:
        (pWnd->*pfn)();
        return TRUE;
    case AfxSig_vwii:
        AFX_CALL(void (CWnd::*)(UINT, int, int))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case AfxSig_vii:
        AFX_CALL(void (CWnd::*)(int, int))((short)LOWORD(lParam), (short)HIWORD(lParam));
        return TRUE;
    case AfxSig_vup:
        AFX_CALL(void (CWnd::*)(UINT_PTR))((UINT_PTR)wParam);
        return TRUE;
    case AfxSig_vwp:
        AFX_CALL(void (CWnd::*)(UINT, CPoint))((UINT)wParam, CPoint(lParam));
        return TRUE;
    case AfxSig_vwww:
        AFX_CALL(void (CWnd::*)(UINT, UINT, UINT))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case AfxSig_vW:
        AFX_CALL(void (CWnd::*)(CWnd*))(CWnd::FromHandle((HWND)wParam));
        return TRUE;
    case AfxSig_vwwW:
        AFX_CALL(void (CWnd::*)(UINT, UINT, CScrollBar*))(LOWORD(wParam), HIWORD(wParam),
                                                          (CScrollBar*)CWnd::FromHandle((HWND)lParam));
        return TRUE;
    case AfxSig_vbw:
        AFX_CALL(void (CWnd::*)(BOOL, UINT))((BOOL)wParam, (UINT)lParam);
        return TRUE;
    case AfxSig_vwWb:
        AFX_CALL(void (CWnd::*)(UINT, CWnd*, BOOL))(LOWORD(wParam), CWnd::FromHandle((HWND)lParam), HIWORD(wParam));
        return TRUE;
    case AfxSig_vbd:
        AFX_CALL(void (CWnd::*)(BOOL, DWORD))((BOOL)wParam, (DWORD)lParam);
        return TRUE;
    case AfxSig_vPtr:
        AFX_CALL(void (CWnd::*)(void*))((void*)lParam);
        return TRUE;
    case AfxSig_viPtr:
        AFX_CALL(void (CWnd::*)(int, void*))((int)wParam, (void*)lParam);
        if (message == WM_DRAWITEM || message == WM_MEASUREITEM)
            lResult = TRUE;
        return TRUE;
    case AfxSig_vWp:
        AFX_CALL(void (CWnd::*)(CWnd*, CPoint))(CWnd::FromHandle((HWND)wParam), CPoint(lParam));
        return TRUE;
    case AfxSig_vbPtr:
        AFX_CALL(void (CWnd::*)(BOOL, void*))((BOOL)wParam, (void*)lParam);
        return TRUE;
    case AfxSig_vM:
        AFX_CALL(void (CWnd::*)(CMenu*))(CMenu::FromHandle((HMENU)wParam));
        return TRUE;
    case AfxSig_vMwb:
        AFX_CALL(void (CWnd::*)(CMenu*, UINT, BOOL))(CMenu::FromHandle((HMENU)wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case AfxSig_vwwh:
        AFX_CALL(void (CWnd::*)(UINT, UINT, HMENU))(LOWORD(wParam), HIWORD(wParam), (HMENU)lParam);
        return TRUE;
    case AfxSig_vws:
        AFX_CALL(void (CWnd::*)(UINT, LPCTSTR))((UINT)wParam, (LPCTSTR)lParam);
        return TRUE;
    case AfxSig_vwl:
        AFX_CALL(void (CWnd::*)(UINT, LPARAM))((UINT)wParam, lParam);
        return TRUE;
    case AfxSig_vb:
        AFX_CALL(void (CWnd::*)(BOOL))((BOOL)wParam);
        return TRUE;
    case AfxSig_vwPtr:
        AFX_CALL(void (CWnd::*)(UINT, void*))((UINT)wParam, (void*)lParam);
        return TRUE;
    case AfxSig_vwW:
        AFX_CALL(void (CWnd::*)(UINT, CWnd*))((UINT)wParam, CWnd::FromHandle((HWND)lParam));
        return TRUE;
    default:
        return CallReflectedHandler(pWnd, nSig, pfn, wParam, lParam, lResult);
    }
}

BOOL CallAnsweringHandler(CWnd* pWnd, UINT_PTR nSig, AFX_PMSGW pfn, UINT message, WPARAM wParam, LPARAM lParam,
                          UINT nCtlType, LRESULT& lResult)
{
    // handlers whose return value answers the message
    switch (nSig) {
    case AfxSig_lwl:
        lResult = AFX_CALL(LRESULT (CWnd::*)(WPARAM, LPARAM))(wParam, lParam);
        return TRUE;
    case AfxSig_is:
        lResult = AFX_CALL(int (CWnd::*)(LPCREATESTRUCT))((LPCREATESTRUCT)lParam);
        return TRUE;
    case AfxSig_bPtr:
        lResult = AFX_CALL(BOOL (CWnd::*)(void*))((void*)lParam);
        return TRUE;
    case AfxSig_bwsp:
        lResult = AFX_CALL(BOOL (CWnd::*)(UINT, short, CPoint))(LOWORD(wParam), (short)HIWORD(wParam), CPoint(lParam));
        return TRUE;
    case AfxSig_bD:
        lResult = AFX_CALL(BOOL (CWnd::*)(CDC*))(CDC::FromHandle((HDC)wParam));
        return TRUE;
    case AfxSig_hDWw:
        lResult = (LRESULT)AFX_CALL(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT))(CDC::FromHandle((HDC)wParam),
                                                                        CWnd::FromHandle((HWND)lParam), nCtlType);
        return TRUE;
    case AfxSig_bWww:
        lResult = AFX_CALL(BOOL (CWnd::*)(CWnd*, UINT, UINT))(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case AfxSig_iiPtr:
        lResult = AFX_CALL(int (CWnd::*)(int, void*))((int)wParam, (void*)lParam);
        return TRUE;
    case AfxSig_lp:
        lResult = AFX_CALL(LRESULT (CWnd::*)(CPoint))(CPoint(lParam));
        return TRUE;
    case AfxSig_uv:
        lResult = AFX_CALL(UINT (CWnd::*)())();
        return TRUE;
    case AfxSig_lwwM:
        lResult = AFX_CALL(LRESULT (CWnd::*)(UINT, UINT, CMenu*))(LOWORD(wParam), HIWORD(wParam),
                                                                  CMenu::FromHandle((HMENU)lParam));
        return TRUE;
    case AfxSig_iWww:
        lResult = AFX_CALL(int (CWnd::*)(CWnd*, UINT, UINT))(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case AfxSig_bv:
        lResult = AFX_CALL(BOOL (CWnd::*)())();
        return TRUE;
    case AfxSig_bb:
        lResult = AFX_CALL(BOOL (CWnd::*)(BOOL))((BOOL)wParam);
        return TRUE;
    case AfxSig_iwWw:
        lResult = AFX_CALL(int (CWnd::*)(UINT, CListBox*, UINT))(LOWORD(wParam), (CListBox*)CWnd::FromHandle((HWND)lParam),
                                                                 HIWORD(wParam));
        return TRUE;
    case AfxSig_bWPtr:
        lResult = AFX_CALL(BOOL (CWnd::*)(CWnd*, void*))(CWnd::FromHandle((HWND)wParam), (void*)lParam);
        return TRUE;
    default:
        return CallVoidHandler(pWnd, nSig, pfn, message, wParam, lParam, lResult);
    }
}

#undef AFX_CALL

} // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Commands and notifications are routed by the control's id (OnCmdMsg), not by the message.
    if (message == WM_COMMAND)
        return DispatchCommand(this, wParam, lParam, pResult);
    if (message == WM_NOTIFY)
        return DispatchNotify(this, wParam, lParam, pResult);

    // Every WM_CTLCOLOR... message goes to the one WM_CTLCOLOR handler with its control type.
    UINT nLookup = message;
    UINT nCtlType = 0;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        nLookup = WM_CTLCOLOR;
        nCtlType = message - WM_CTLCOLORMSGBOX;
    }

    const AFX_MSGMAP_ENTRY* lpEntry = FindWndMsgEntry(GetMessageMap(), message, nLookup);
    if (lpEntry == NULL)
        return FALSE;
    AFX_PMSGW pfn = (AFX_PMSGW)lpEntry->pfn;
    // A registered message's handler is LRESULT (WPARAM, LPARAM).
    UINT_PTR nSig = IsRegisteredMessage(message) ? (UINT_PTR)AfxSig_lwl : lpEntry->nSig;
    LRESULT lResult = 0;
    if (!CallAnsweringHandler(this, nSig, pfn, message, wParam, lParam, nCtlType, lResult))
        return FALSE;
    if (pResult != NULL)
        *pResult = lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl == NULL) {
        // A menu command or an accelerator: a command whose update handler disabled it is not
        // executed (its menu item or button may be out of date).
        if (nID == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        if (!state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    } else {
        // A control's notification: the control may handle it itself (reflection).
        if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
            return TRUE;
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    UNUSED(wParam);
    NMHDR* pNMHDR = (NMHDR*)lParam;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    UINT nID = (UINT)::GetDlgCtrlID(hWndCtrl);
    int nCode = (int)pNMHDR->code;
    if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
        return TRUE;
    if (ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify = {pResult, pNMHDR};
    return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, NULL);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
        int nCode = HIWORD(wParam);
        if (OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL)) {
            if (pResult != NULL)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        LRESULT lResult = 0;
        AFX_NOTIFY notify = {pResult != NULL ? pResult : &lResult, pNMHDR};
        return OnCmdMsg(0, MAKELONG((int)pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            AFX_CTLCOLOR ctl = {(HWND)lParam, (HDC)wParam, message - WM_CTLCOLORMSGBOX};
            return OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, (LPARAM)&ctl, pResult);
        }
        return FALSE;
    }
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    return pWnd != NULL && pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    LRESULT lResult = 0;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult != NULL ? pResult : &lResult);
}

// The default handlers of the messages that controls may handle themselves: the control first.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        CMenu* pMenu = CMenu::FromHandlePermanent((HMENU)lpDrawItemStruct->hwndItem);
        if (pMenu != NULL) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else if (ReflectLastMsg(lpDrawItemStruct->hwndItem)) {
        return;
    }
    Default();
}

namespace {
// The menu (or submenu) of hMenu that holds the command id, or NULL.
HMENU FindMenuOfItem(HMENU hMenu, UINT nID)
{
    if (hMenu == NULL || !::IsMenu(hMenu))
        return NULL;
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        HMENU hSubMenu = ::GetSubMenu(hMenu, i);
        if (hSubMenu != NULL) {
            HMENU hFound = FindMenuOfItem(hSubMenu, nID);
            if (hFound != NULL)
                return hFound;
        } else if (::GetMenuItemID(hMenu, i) == nID) {
            return hMenu;
        }
    }
    return NULL;
}
} // namespace

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // The message names only the item: its menu is the one being tracked, or this window's.
        _AFX_THREAD_STATE* pState = AfxGetThreadState();
        HMENU hMenu = FindMenuOfItem(pState->m_hTrackingMenu, lpMeasureItemStruct->itemID);
        if (hMenu == NULL)
            hMenu = FindMenuOfItem(::GetMenu(m_hWnd), lpMeasureItemStruct->itemID);
        CMenu* pMenu = CMenu::FromHandlePermanent(hMenu);
        if (pMenu != NULL) {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    } else {
        // WM_MEASUREITEM comes before the control's window may be known by its handle in a
        // dialog; the control is found by its id.
        HWND hWndChild = AfxFindDlgItem(m_hWnd, nIDCtl);
        if (hWndChild != NULL && ReflectLastMsg(hWndChild))
            return;
    }
    Default();
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    if (ReflectLastMsg(lpDeleteItemStruct->hwndItem))
        return;
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    LRESULT lResult = 0;
    if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult))
        return (int)lResult;
    return (int)Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult = 0;
    if (pWnd != NULL && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return (HBRUSH)lResult;
    return (HBRUSH)Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL && ReflectLastMsg(((CWnd*)pScrollBar)->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL && ReflectLastMsg(((CWnd*)pScrollBar)->m_hWnd))
        return;
    Default();
}

void CWnd::OnParentNotify(UINT message, LPARAM lParam)
{
    if ((LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY) && ReflectLastMsg((HWND)lParam))
        return;
    Default();
}

int CWnd::OnCharToItem(UINT, CListBox* pListBox, UINT)
{
    LRESULT lResult = 0;
    if (pListBox != NULL && ReflectLastMsg(((CWnd*)pListBox)->m_hWnd, &lResult))
        return (int)lResult;
    return (int)Default();
}

int CWnd::OnVKeyToItem(UINT, CListBox* pListBox, UINT)
{
    LRESULT lResult = 0;
    if (pListBox != NULL && ReflectLastMsg(((CWnd*)pListBox)->m_hWnd, &lResult))
        return (int)lResult;
    return (int)Default();
}

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnTimeChange() { Default(); }
void CWnd::OnFontChange() { Default(); }
void CWnd::OnChildActivate() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnDeadChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnStyleChanging(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return (LRESULT)Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return (LRESULT)Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
BOOL CWnd::OnQueryNewPalette() { return (BOOL)Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    // F1 in a top-level window (a dialog, a frame) is the main window's help command, which asks
    // the window with the focus and its parents for their help context; a child passes the key
    // up to its parent (the default processing). Shift, Ctrl or Alt held: not plain F1.
    if (!(GetStyle() & WS_CHILD)) {
        CWnd* pMainWnd = AfxGetMainWnd();
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && ::GetKeyState(VK_SHIFT) >= 0 &&
            ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
            pMainWnd->SendMessage(WM_COMMAND, ID_HELP);
            return TRUE;
        }
    }
    return (BOOL)Default();
}

// ---- translation and sending -----------------------------------------------------------------

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    // mouse messages go to the tooltip control (they may show or hide a tip)
    if (m_nFlags & WF_TOOLTIPS)
        FilterToolTipMessage(pMsg);
    return FALSE;
}

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

void PASCAL CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                           BOOL bOnlyPerm)
{
    if (message == WM_IDLEUPDATECMDUI && bDeep && bOnlyPerm) {
        // The idle update follows every burst of messages. It visits the thread's permanent
        // windows below hWnd in the tree's order (each window before its children, siblings from
        // the top): under Wine every step from a window to its first child or next sibling is a
        // request to the server, a listing of the tree one request a window, so the listing is
        // kept from one idle time to the next while the permanent windows below hWnd and their
        // parents stay the same (CAfxIdleTree). A window gone meanwhile is passed over; one made
        // or attached by a handler meanwhile has its update at the next idle time.
        _AFX_THREAD_STATE* pState = AfxGetThreadState();
        if (pState->m_pIdleTree == NULL)
            pState->m_pIdleTree = new CAfxIdleTree;
        const std::vector<HWND> windows = pState->m_pIdleTree->Windows(hWnd, afxMapHWND());
        for (HWND hWndChild : windows) {
            CWnd* pWnd = FromHandlePermanent(hWndChild);
            if (pWnd != NULL && ::IsWindow(hWndChild)) {
                CAfxDispatchLevel::OwnSend send(hWndChild, message);
                AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
            }
        }
        return;
    }
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            CWnd* pWnd = FromHandlePermanent(hWndChild);
            if (pWnd != NULL) {
                CAfxDispatchLevel::OwnSend send(hWndChild, message);
                AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
            }
        } else {
            ::SendMessageA(hWndChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hWndChild) != NULL)
            SendMessageToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    CWnd wndTemp;
    // The children as kept from the last idle time while the thread's windows did not change
    // (seen only while the creation hook is set; without it they are listed every time).
    _AFX_THREAD_STATE* pThreadState = AfxGetThreadState();
    std::vector<HWND> listed;
    if (pThreadState->m_hHookOldCbtFilter != NULL) {
        if (pThreadState->m_pChildWindows == NULL)
            pThreadState->m_pChildWindows = new CAfxChildWindows;
        // (a copy: an update handler may make or destroy windows)
        listed = pThreadState->m_pChildWindows->Of(m_hWnd, pThreadState->m_nWindowTreeChanges);
    } else
        listed = CAfxChildWindows::ListNow(m_hWnd);
    for (HWND hWndChild : listed) {
        if (!::IsWindow(hWndChild))
            continue; // destroyed by an earlier control's update
        state.m_nID = (UINT)::GetDlgCtrlID(hWndChild);
        // A control with an update handler of its own keeps its state to itself.
        CWnd* pCtrl = FromHandlePermanent(hWndChild);
        if (pCtrl != NULL) {
            state.m_pOther = pCtrl;
            if (pCtrl->OnCmdMsg(0, MAKELONG(0xFFFF, WM_COMMAND + WM_REFLECT_BASE), &state, NULL))
                continue;
        } else {
            wndTemp.m_hWnd = hWndChild;
            state.m_pOther = &wndTemp;
        }
        // Only push buttons are disabled for want of a handler (check boxes and radio buttons
        // keep their state for the dialog's data).
        BOOL bAutoDisable = bDisableIfNoHndler &&
                            (::SendMessageA(hWndChild, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
        state.DoUpdate(pTarget, bAutoDisable);
    }
    wndTemp.m_hWnd = NULL;
}

// ---- modal loop --------------------------------------------------------------------------------

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        PostMessage(WM_NULL); // wakes the loop up
    }
}

int CWnd::RunModalLoop(DWORD dwFlags)
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    MSG* pMsg = &pState->m_msgCur;

    for (;;) {
        // idle time: show the window, tell the parent, let the window update its controls
        while (bIdle && !::PeekMessageA(pMsg, NULL, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != NULL && lIdleCount == 0)
                ::SendMessageA(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                bIdle = FALSE;
        }
        // messages until the queue is empty
        do {
            if (!AfxPumpMessage()) {
                // WM_QUIT ends the loop and stays for the loop outside
                AfxPostQuitMessage((int)pMsg->wParam);
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (bShowIdle && (pMsg->message == 0x118 || pMsg->message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // A window destroyed without EndDialog/EndModalLoop ends its loop too (instead of
            // waiting for ever for an end that cannot come).
            if (!ContinueModal() || m_hWnd == NULL)
                goto ExitModal;
            if (AfxIsIdleMessage(pMsg)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(pMsg, NULL, 0, 0, PM_NOREMOVE));
        if (!ContinueModal() || m_hWnd == NULL)
            break;
    }
ExitModal:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

// ---- dialog data -------------------------------------------------------------------------------

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // Controls report changes while they are filled; the dialog must not take them for the user's.
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    HWND hWndOldLockout = pState->m_hLockoutNotifyWindow;
    pState->m_hLockoutNotifyWindow = m_hWnd;
    BOOL bOK = FALSE;
    try {
        DoDataExchange(&dx);
        bOK = TRUE;
    } catch (CUserException* e) {
        // the user has been told already (DDV box)
        e->Delete();
    } catch (CException* e) {
        e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_INTERNAL_FAILURE);
        e->Delete();
    }
    pState->m_hLockoutNotifyWindow = hWndOldLockout;
    return bOK;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// ---- tooltips ----------------------------------------------------------------------------------

namespace {

// The thread's tooltip control, made (again) when it has no window.
CToolTipCtrl* GetThreadToolTip(CWnd* pOwner)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pToolTip == NULL)
        pState->m_pToolTip = new CToolTipCtrl;
    CToolTipCtrl* pTip = pState->m_pToolTip;
    if (pTip->m_hWnd == NULL) {
        AfxInitCommonControls();
        CWnd* pTop = pOwner->GetTopLevelParent();
        if (!pTip->CreateEx(0, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, pTop->GetSafeHwnd(), NULL))
            return NULL;
        pState->m_pLastHit = NULL;
        pState->m_nLastHit = -1;
    }
    return pTip;
}

void RemoveLastTool(_AFX_THREAD_STATE* pState)
{
    if (pState->m_pLastHit != NULL && pState->m_pToolTip != NULL && pState->m_pToolTip->m_hWnd != NULL)
        pState->m_pToolTip->SendMessage(TTM_DELTOOLA, 0, (LPARAM)&pState->m_lastInfo);
    pState->m_pLastHit = NULL;
    pState->m_nLastHit = -1;
}

} // namespace

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    if (!bEnable) {
        m_nFlags &= ~WF_TOOLTIPS;
        _AFX_THREAD_STATE* pState = AfxGetThreadState();
        if (pState->m_pLastHit == this)
            RemoveLastTool(pState);
        return TRUE;
    }
    // The control's window comes with the first mouse message that needs it
    // (FilterToolTipMessage): a program's start makes no window that nobody sees yet.
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pToolTip == NULL)
        pState->m_pToolTip = new CToolTipCtrl;
    m_nFlags |= WF_TOOLTIPS;
    return TRUE;
}

void PASCAL CWnd::CancelToolTips(BOOL)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pToolTip != NULL && pState->m_pToolTip->m_hWnd != NULL)
        pState->m_pToolTip->SendMessage(TTM_POP);
    RemoveLastTool(pState);
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (hWndChild == NULL || hWndChild == m_hWnd)
        return -1;
    int nID = ::GetDlgCtrlID(hWndChild);
    if (nID == 0 || nID == -1 || nID == 0xFFFF)
        return -1; // static texts without an id have no tips
    if (pTI != NULL) {
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)hWndChild;
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
        if (!(::SendMessageA(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON))
            pTI->uFlags |= TTF_NOTBUTTON | TTF_CENTERTIP;
    }
    return nID;
}

void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    UINT message = pMsg->message;
    if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_LBUTTONUP && message != WM_RBUTTONDOWN &&
        message != WM_RBUTTONUP && message != WM_MBUTTONDOWN && message != WM_MBUTTONUP)
        return;
    if (!(m_nFlags & WF_TOOLTIPS))
        return;
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    CToolTipCtrl* pTip = GetThreadToolTip(this);
    if (pTip == NULL)
        return;

    CPoint point = pMsg->pt;
    ScreenToClient(&point);
    TOOLINFO ti;
    memset(&ti, 0, sizeof(ti));
    ti.cbSize = sizeof(ti);
    INT_PTR nHit = OnToolHitTest(point, &ti);
    if (nHit != pState->m_nLastHit || pState->m_pLastHit != this ||
        (nHit != -1 && (ti.hwnd != pState->m_lastInfo.hwnd || ti.uId != pState->m_lastInfo.uId))) {
        RemoveLastTool(pState);
        if (nHit != -1) {
            ti.uFlags &= ~TTF_NOTBUTTON; // the library's own flag, not the control's
            pTip->SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
            pTip->SendMessage(TTM_ACTIVATE, TRUE);
            pState->m_lastInfo = ti;
            pState->m_pLastHit = this;
            pState->m_nLastHit = nHit;
        }
    }
    if (nHit != -1)
        pTip->SendMessage(TTM_RELAYEVENT, 0, (LPARAM)pMsg);
}
