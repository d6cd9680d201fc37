// Steps that tests of the program's dialogs run from a timer while the dialogs run their modal
// loops (the controls library keeps the dialogs open for them), and the ways the steps drive the
// controls as the mouse and the keyboard would.
#pragma once

#include <afxwin.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "CCtDEdit.h"
#include "TestKit.h"

namespace dialogsteps {

// ---- steps run from a timer while the dialogs are open ---------------------------------------------

// What the test does in the dialog of the caption once that dialog is the enabled one of the
// thread; steps run in order. A step may open a nested dialog (its loop runs the next steps).
struct Step {
    std::string caption;
    std::function<void(CDialog&)> action;
};
inline std::deque<Step> g_steps;
inline int g_nIdleTicks = 0;
inline bool g_bTimedOut = false;

struct FoundDialogs {
    std::vector<HWND> all;
    HWND hEnabled = NULL;
    std::string strEnabledCaption;
};

inline BOOL CALLBACK CollectDialog(HWND hWnd, LPARAM lParam)
{
    FoundDialogs* p = (FoundDialogs*)lParam;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CDialog)) || !::IsWindowVisible(hWnd))
        return TRUE;
    p->all.push_back(hWnd);
    if (::IsWindowEnabled(hWnd) && p->hEnabled == NULL) {
        p->hEnabled = hWnd;
        char sz[128] = "";
        ::GetWindowTextA(hWnd, sz, sizeof sz);
        p->strEnabledCaption = sz;
    }
    return TRUE;
}

inline FoundDialogs Dialogs()
{
    FoundDialogs found;
    EnumThreadWindows(GetCurrentThreadId(), &CollectDialog, (LPARAM)&found);
    return found;
}

// A visible window of the thread owned by hOwner (a drop-down popup, a dialog the dialog opened);
// NULL when there is none.
inline HWND FindOwned(HWND hOwner)
{
    struct Find {
        HWND hOwner;
        HWND hFound = NULL;
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            Find* p = (Find*)lParam;
            if (IsWindowVisible(hWnd) && GetWindow(hWnd, GW_OWNER) == p->hOwner) {
                p->hFound = hWnd;
                return FALSE;
            }
            return TRUE;
        }
    } find{hOwner};
    EnumThreadWindows(GetCurrentThreadId(), &Find::Each, (LPARAM)&find);
    return find.hFound;
}

// Ends every dialog of the thread as Cancel does.
inline void CancelAll()
{
    for (HWND hWnd : Dialogs().all)
        ::SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

inline void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    const FoundDialogs found = Dialogs();
    if (!g_steps.empty() && found.hEnabled != NULL && found.strEnabledCaption == g_steps.front().caption) {
        Step step = std::move(g_steps.front());
        g_steps.pop_front();
        g_nIdleTicks = 0;
        step.action(*(CDialog*)CWnd::FromHandlePermanent(found.hEnabled));
        return;
    }
    // A dialog nobody acts on for a long time is ended, so a failing test never hangs.
    if (!found.all.empty() && ++g_nIdleTicks > 2000) {
        g_bTimedOut = true;
        g_steps.clear();
        CancelAll();
    }
}

// ---- driving the controls --------------------------------------------------------------------------

// A button's command as a click sends it (OK, Cancel, the push buttons).
inline void Command(CDialog& d, int nId)
{
    d.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)d.GetDlgItem(nId)->m_hWnd);
}

// A click on a check box or radio button: it changes its check and tells the dialog.
inline void Press(CDialog& d, int nId) { d.GetDlgItem(nId)->SendMessage(BM_CLICK); }

inline void SetText(CDialog& d, int nId, const char* pszText) { d.SetDlgItemText(nId, pszText); }

inline void Select(CDialog& d, int nId, int nIndex)
{
    CWnd* pCombo = d.GetDlgItem(nId);
    pCombo->SendMessage(CB_SETCURSEL, nIndex);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(nId, CBN_SELCHANGE), (LPARAM)pCombo->m_hWnd);
}

// Types the characters into the control, as the keyboard does.
inline void Type(CDialog& d, int nId, const char* pszText)
{
    for (const char* p = pszText; *p != 0; ++p)
        d.GetDlgItem(nId)->SendMessage(WM_CHAR, (BYTE)*p, 1);
}

inline CCtDEdit& Field(CDialog& d, int nId) { return *(CCtDEdit*)d.GetDlgItem(nId); }

// What a control shows: "1"/"0" for a checked or unchecked button, the selected entry's text for a
// list, else the window text.
inline std::string Shown(CDialog& d, int nId)
{
    CWnd* pControl = d.GetDlgItem(nId);
    if (pControl == NULL)
        return "<none>";
    char szClass[32] = "";
    ::GetClassNameA(pControl->m_hWnd, szClass, sizeof szClass);
    if (lstrcmpiA(szClass, "Button") == 0)
        return d.IsDlgButtonChecked(nId) == BST_CHECKED ? "1" : "0";
    if (lstrcmpiA(szClass, "ComboBox") == 0) {
        const int nIndex = (int)pControl->SendMessage(CB_GETCURSEL);
        if (nIndex < 0)
            return "<no selection>";
        char sz[64] = "";
        pControl->SendMessage(CB_GETLBTEXT, nIndex, (LPARAM)sz);
        return sz;
    }
    CString strText;
    pControl->GetWindowText(strText);
    return (LPCTSTR)strText;
}

inline std::string Caption(CDialog& d, int nId)
{
    CString strText;
    d.GetDlgItem(nId)->GetWindowText(strText);
    return (LPCTSTR)strText;
}

inline bool IsShown(CDialog& d, int nId) { return (d.GetDlgItem(nId)->GetStyle() & WS_VISIBLE) != 0; }

// The focus is on the control or inside it.
inline bool HasFocus(CDialog& d, int nId)
{
    HWND hFocus = ::GetFocus();
    HWND hControl = d.GetDlgItem(nId)->m_hWnd;
    return hFocus != NULL && (hFocus == hControl || ::IsChild(hControl, hFocus));
}

inline std::string Shot(CDialog& d, const std::string& area, const std::string& name)
{
    d.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    oxtest::PumpMessages();
    CRect rect;
    d.GetWindowRect(rect);
    HDC hdc = ::GetDC(NULL);
    std::string path = oxtest::SaveShot(hdc, rect.left, rect.top, rect.Width(), rect.Height(), area, name);
    ::ReleaseDC(NULL, hdc);
    return path;
}

} // namespace dialogsteps
