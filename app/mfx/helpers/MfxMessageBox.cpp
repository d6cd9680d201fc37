/*
 * Shows the program's message boxes through the controls library. The variants that take a string
 * id or a caption selector resolve text, caption and owner, then meet in MfxMessageBox or
 * MfxMessageBoxAuto, where CMfxBoxDiversion may take the box and supply the answer before anything
 * is shown. MfxFinalMessageBox goes around that: it notes the text and shows the box regardless,
 * and MfxFatalErrorBox uses it before it ends the program.
 */
#include "MfxMessageBox.h"

#include "CAfxDispatchLevel.h"
#include "CMfxBoxDiversion.h"
#include "CMfxString.h"
#include "vlCT11.h"

namespace {

// String 128: the program's title, for boxes shown before the main window exists.
const UINT kProgramTitleId = 128;
const int kMaxAnswerKey = 255;

CString WindowTitle(HWND hWnd)
{
    CString strTitle;
    if (hWnd != NULL)
        CWnd::FromHandle(hWnd)->GetWindowText(strTitle);
    return strTitle;
}

CString MainWindowTitle()
{
    CWnd* pMain = AfxGetMainWnd();
    return WindowTitle(pMain != NULL ? pMain->m_hWnd : NULL);
}

// The caption of a selector; -3 only where bOwnerSelector is set (elsewhere it is a string id).
CString Caption(int nCaption, CWnd* pOwner, bool bOwnerSelector)
{
    switch (nCaption) {
    case -1: return MainWindowTitle();
    case -2: return WindowTitle(::GetActiveWindow());
    case -3:
        if (bOwnerSelector)
            return WindowTitle(pOwner != NULL ? pOwner->m_hWnd : ::GetActiveWindow());
        break;
    }
    return CMfxString((UINT)nCaption);
}

CWnd* OwnerOrMainWindow(CWnd* pOwner) { return pOwner != NULL ? pOwner : AfxGetMainWnd(); }

// Keeps the window that has the focus and gives the focus back to it at the end of the scope.
class CFocusKeeper {
public:
    CFocusKeeper()
    {
        // The handle is kept, not the CWnd: MFC may delete a temporary CWnd in idle time while the
        // box runs its loop.
        CWnd* pFocus = CWnd::GetFocus();
        m_hFocus = pFocus != NULL ? pFocus->m_hWnd : NULL;
    }
    ~CFocusKeeper()
    {
        // The window may have been destroyed while the box was up.
        if (m_hFocus != NULL && ::IsWindow(m_hFocus))
            CWnd::FromHandle(m_hFocus)->SetFocus();
    }
    CFocusKeeper(const CFocusKeeper&) = delete;
    CFocusKeeper& operator=(const CFocusKeeper&) = delete;

private:
    HWND m_hFocus;
};

} // namespace

int MfxMessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType, int nExtended)
{
    int nAnswer;
    if (CMfxBoxDiversion::Take(lpszText, nType, &nAnswer))
        return nAnswer;
    // Made after the diversion, so a box that is not shown leaves the focus alone; it ends once
    // the library call has returned.
    CFocusKeeper focus;
    HWND hOwner = pOwner != NULL ? pOwner->m_hWnd : NULL;
    if (nExtended == -1)
        return CtlMessageBoxA(hOwner, lpszText, lpszCaption, nType);
    return CtlMessageBoxExA(hOwner, lpszText, lpszCaption, nType, nExtended);
}

int MfxMessageBoxAuto(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType, int nExtended,
                      LPCTSTR lpszKey)
{
    int nAnswer;
    if (CMfxBoxDiversion::Take(lpszText, nType, &nAnswer))
        return nAnswer;
    CString strKey = lpszKey != NULL ? lpszKey : lpszText;
    // Keys that differ only after character 255 become the same key.
    strKey = strKey.Left(kMaxAnswerKey);
    CFocusKeeper focus;
    HWND hOwner = pOwner != NULL ? pOwner->m_hWnd : NULL;
    if (nExtended == -1)
        return CtlMessageBoxAutoA(hOwner, lpszText, lpszCaption, nType, strKey);
    return CtlMessageBoxExAutoA(hOwner, lpszText, lpszCaption, nType, strKey, nExtended);
}

int MfxMessageBoxId(UINT nIDText, int nCaption, UINT nType, CWnd* pOwner, int nExtended)
{
    // Lives until the call below returns, so the id is in place when the diversion is asked.
    CMfxBoxDiversion::TextId id(nIDText);
    return MfxMessageBoxText(CMfxString(nIDText), nCaption, nType, pOwner, nExtended);
}

int MfxMessageBoxText(LPCTSTR lpszText, int nCaption, UINT nType, CWnd* pOwner, int nExtended)
{
    CString strCaption = Caption(nCaption, pOwner, false);
    return MfxMessageBox(OwnerOrMainWindow(pOwner), lpszText, strCaption, nType, nExtended);
}

int MfxMessageBoxStr(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType, CWnd* pOwner, int nExtended)
{
    return MfxMessageBox(OwnerOrMainWindow(pOwner), lpszText, lpszCaption, nType, nExtended);
}

int MfxMessageBoxAutoId(UINT nIDText, int nCaption, UINT nType, CWnd* pOwner, int nExtended, LPCTSTR lpszKey)
{
    CMfxBoxDiversion::TextId id(nIDText);
    CMfxString strText(nIDText);
    // The active window becomes the owner too, not just the source of the caption; without one
    // pOwner stays NULL and the main window is used.
    if ((nCaption == -2 || nCaption == -3) && pOwner == NULL)
        pOwner = CWnd::FromHandle(::GetActiveWindow());
    CString strCaption;
    if (nCaption == -1 && AfxGetMainWnd() == NULL)
        strCaption = CMfxString(kProgramTitleId);
    else
        strCaption = Caption(nCaption, pOwner, true);
    // Without a key, caption -1 and text id 1200 give "#-1#1200", so the key does not depend on
    // the text's wording.
    CMfxString strKey;
    if (lpszKey != NULL)
        strKey = lpszKey;
    else
        strKey.Format("#%d#%d", nCaption, (int)nIDText);
    return MfxMessageBoxAuto(OwnerOrMainWindow(pOwner), strText, strCaption, nType, nExtended, strKey);
}

int MfxFinalMessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    CMfxBoxDiversion::Note(lpszText, nType);
    // The box's own loop runs a level of its own: what it dispatches meanwhile (a click in a
    // reminder window, also through the system control that tells its parent) is not the work of
    // the code that reported.
    CAfxDispatchLevel level;
    return CtlMessageBoxA(pOwner != NULL ? pOwner->m_hWnd : NULL, lpszText, lpszCaption, nType);
}

void MfxFatalErrorBox(UINT nIDText, UINT nValue1, UINT nValue2)
{
    CMfxString strText;
    if (nIDText != 0)
        strText.FormatId(nIDText, nValue1, nValue2);
    CString strCaption = MainWindowTitle();
    // With no owner, MB_TASKMODAL disables the thread's top-level windows while the box is up.
    MfxFinalMessageBox(NULL, strText, strCaption, MB_TASKMODAL | MB_ICONERROR);
    // Does not return; it follows the box so that the user can read the text first.
    AfxAbort();
}
