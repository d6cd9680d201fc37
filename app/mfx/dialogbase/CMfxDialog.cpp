/*
 * Maps the controls library's registered messages to virtual methods that a derived dialog
 * overrides; the versions here do nothing or return NULL. The colour handlers differ only in the
 * CTLCOLOR type they hand to RouteCtlColor. The attached object has one owner at a time, so every
 * place that deletes it either replaces the pointer or is the destructor.
 */
#include "CMfxDialog.h"

#include "MfxMessages.h"
#include "vlCT11.h"

IMPLEMENT_DYNAMIC(CMfxDialog, CDialog)

BEGIN_MESSAGE_MAP(CMfxDialog, CDialog)
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_COMMAND(18, OnHelpCommand)
ON_REGISTERED_MESSAGE(g_nMfxMsgKdMfx, OnMfxMessage)
ON_REGISTERED_MESSAGE(g_nMfxMsgCtlColorBtn, OnCtlColorBtn)
ON_REGISTERED_MESSAGE(g_nMfxMsgCtlColorStatic, OnCtlColorStatic)
ON_REGISTERED_MESSAGE(g_nMfxMsgCtlColorListBox, OnCtlColorListBox)
ON_REGISTERED_MESSAGE(g_nMfxMsgCtlColorScrollBar, OnCtlColorScrollBar)
ON_REGISTERED_MESSAGE(g_nMfxMsgCtlColorEdit, OnCtlColorEdit)
ON_REGISTERED_MESSAGE(g_nMfxMsgCtlColorDlg, OnCtlColorDlg)
END_MESSAGE_MAP()

CMfxDialog::CMfxDialog() : m_bFlag(FALSE), m_pAttachedObject(NULL) {}

CMfxDialog::CMfxDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_bFlag(FALSE), m_pAttachedObject(NULL)
{
}

CMfxDialog::CMfxDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : CDialog(lpszTemplateName, pParentWnd), m_bFlag(FALSE), m_pAttachedObject(NULL)
{
}

// Covers a dialog whose window was never created; after OnDestroy the pointer is normally NULL and
// the delete does nothing.
CMfxDialog::~CMfxDialog() { delete m_pAttachedObject; }

void CMfxDialog::SetAttachedObject(CObject* pObject)
{
    // Setting the held object again must not delete it. NULL just deletes the old one.
    if (pObject != m_pAttachedObject)
        delete m_pAttachedObject;
    m_pAttachedObject = pObject;
}

void CMfxDialog::OnMfxNotifyValues(WORD, WORD) {}

void CMfxDialog::OnMfxNotify() {}

HBRUSH CMfxDialog::OnMfxCtlColor(CWnd*, CDC*, UINT) { return NULL; }

BOOL CMfxDialog::OnEraseBkgnd(CDC* pDC)
{
    CtlEraseBkgnd(m_hWnd, pDC->GetSafeHdc());
    // TRUE tells Windows the background is done, so it isn't marked for erasing again.
    return TRUE;
}

void CMfxDialog::OnDestroy()
{
    m_bFlag = FALSE;
    // Deleted before the base handler runs, while the window handle is still valid.
    delete m_pAttachedObject;
    m_pAttachedObject = NULL;
    CWnd::OnDestroy();
}

void CMfxDialog::OnHelpCommand() {}

LRESULT CMfxDialog::OnMfxMessage(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case MFX_MSG_NOTIFY_VALUES:
        // An lParam of 0x00020005 arrives as wLow 5 and wHigh 2.
        OnMfxNotifyValues(LOWORD(lParam), HIWORD(lParam));
        return 1;
    case MFX_MSG_NOTIFY:
        OnMfxNotify();
        return 1;
    default:
        return 0;
    }
}

LRESULT CMfxDialog::RouteCtlColor(WPARAM wParam, LPARAM lParam, UINT nCtlType)
{
    // FromHandle may return temporary MFC objects, so an override must not keep these pointers
    // after it returns.
    return (LRESULT)OnMfxCtlColor(CWnd::FromHandle((HWND)lParam), CDC::FromHandle((HDC)wParam), nCtlType);
}

LRESULT CMfxDialog::OnCtlColorBtn(WPARAM wParam, LPARAM lParam) { return RouteCtlColor(wParam, lParam, CTLCOLOR_BTN); }
LRESULT CMfxDialog::OnCtlColorStatic(WPARAM wParam, LPARAM lParam) { return RouteCtlColor(wParam, lParam, CTLCOLOR_STATIC); }
LRESULT CMfxDialog::OnCtlColorListBox(WPARAM wParam, LPARAM lParam) { return RouteCtlColor(wParam, lParam, CTLCOLOR_LISTBOX); }
LRESULT CMfxDialog::OnCtlColorScrollBar(WPARAM wParam, LPARAM lParam) { return RouteCtlColor(wParam, lParam, CTLCOLOR_SCROLLBAR); }
LRESULT CMfxDialog::OnCtlColorEdit(WPARAM wParam, LPARAM lParam) { return RouteCtlColor(wParam, lParam, CTLCOLOR_EDIT); }
LRESULT CMfxDialog::OnCtlColorDlg(WPARAM wParam, LPARAM lParam) { return RouteCtlColor(wParam, lParam, CTLCOLOR_DLG); }
