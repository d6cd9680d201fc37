/*
 * Lays out four small buttons in a static control and turns their clicks into commands for a list
 * window. Initialize needs the group's window to exist; it makes the buttons, gives them pictures
 * and tips and places them. After that every move or resize places them again, and enabling,
 * disabling, showing and hiding are passed on to them. OnCommand translates a click and sends it
 * under the group's own id, so the list has one sender to deal with; the group itself changes no
 * rows.
 */
#include "CTkEditGroup.h"

#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "TkControlMessages.h"
#include "TkResources.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkEditGroup, CStatic)

BEGIN_MESSAGE_MAP(CTkEditGroup, CStatic)
ON_WM_WINDOWPOSCHANGED()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_ENABLE()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {
const int kButtonWidth = 22;
// Per button (in the order down, up, delete, new): its id and its picture in bitmap 4505.
const UINT kButtonIDs[CTkEditGroup::kButtons] = {IDC_TK_EDIT_DOWN, IDC_TK_EDIT_UP, IDC_TK_EDIT_DELETE, IDC_TK_EDIT_NEW};
// The pictures lie in the opposite order to the buttons: index 0, down, takes picture 3 and index
// 3, new, takes picture 0.
const int kButtonImages[CTkEditGroup::kButtons] = {3, 2, 1, 0};
} // namespace

CTkEditGroup::CTkEditGroup() : m_pEditList(NULL), m_cxIcon(14), m_cyIcon(12), m_bCommandsEnabled(TRUE) {}

CTkEditGroup::~CTkEditGroup()
{
    // The pictures belong to their holders, not to the buttons' own clean-up.
    for (int i = 0; i < kButtons; i++) {
        Button(i)->m_hIcon = NULL;
        Button(i)->DestroyWindow();
    }
    if (m_toolTip.m_hWnd != NULL)
        m_toolTip.DestroyWindow();
    m_imageList.DeleteImageList();
    // CWnd::DestroyWindow returns at once without a window, so a group that was never created can
    // be destroyed too.
    DestroyWindow();
}

// Maps the loop index to a member. The id, picture, rectangle and icon arrays all rely on this
// order.
CTkButton* CTkEditGroup::Button(int nButton)
{
    switch (nButton) {
    case kButtonDown:
        return &m_btnDown;
    case kButtonUp:
        return &m_btnUp;
    case kButtonDelete:
        return &m_btnDelete;
    default:
        return &m_btnNew;
    }
}

BOOL CTkEditGroup::Initialize(CWnd* pEditList)
{
    m_pEditList = pEditList;
    for (int i = 0; i < kButtons; i++) {
        // The buttons start empty; RepositionButtons sizes them below. After a failure those
        // already made stay until the destructor.
        if (!Button(i)->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | BS_ICON | BS_CENTER | BS_VCENTER,
                               CRect(0, 0, 0, 0), this, kButtonIDs[i]))
            return FALSE;
    }
    // Loaded once only, since an image list object can hold just one handle.
    if (m_imageList.m_hImageList == NULL)
        m_imageList.Attach(TkLoadMaskedImageList(IDB_TK_EDIT_LIST, m_cxIcon, m_cyIcon, RGB(255, 0, 255)));
    for (int i = 0; i < kButtons; i++) {
        if (m_imageList.m_hImageList != NULL)
            m_icons[i] = ::ImageList_GetIcon(m_imageList.m_hImageList, kButtonImages[i], ILD_NORMAL);
        Button(i)->SetIconHandles(m_cxIcon, m_cyIcon, m_icons[i], NULL, TRUE);
    }
    RepositionButtons();
    // The strip works without tips when this fails. A button's id is also the id of its tip
    // string.
    if (m_toolTip.m_hWnd == NULL && m_toolTip.Create(this)) {
        m_toolTip.Activate(TRUE);
        for (int i = 0; i < kButtons; i++)
            m_toolTip.AddTool(Button(i), TkLoadString(kButtonIDs[i]));
    }
    for (int i = 0; i < kButtons; i++)
        Button(i)->SetXButtonStyle(TKBS_FLAT, TRUE);
    SetFont(&tkAfxData.fontMenu);
    return TRUE;
}

void CTkEditGroup::RepositionButtons()
{
    // Position messages also arrive before Initialize has run, while there is no list yet.
    if (m_pEditList == NULL || !::IsWindow(m_pEditList->m_hWnd) || !::IsWindow(m_hWnd))
        return;
    CRect rect;
    GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Takes a one-pixel edge off the window rectangle. A group 200 by 22 with such an edge is (-1,
    // -1, 199, 21) in client co-ordinates and becomes (0, 0, 198, 20); down then spans 176 to 198,
    // up 154 to 176, delete 132 to 154 and new 110 to 132.
    rect.DeflateRect(1, 1);
    int nRight = rect.right;
    for (int i = 0; i < kButtons; i++) {
        CTkButton* pButton = Button(i);
        if (pButton->m_hWnd == NULL)
            continue;
        m_rectButtons[i].SetRect(nRight - kButtonWidth, rect.top, nRight, rect.bottom);
        pButton->SetWindowPos(NULL, m_rectButtons[i].left, m_rectButtons[i].top, m_rectButtons[i].Width(),
                              m_rectButtons[i].Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        nRight -= kButtonWidth;
    }
    m_pEditList->Invalidate();
    m_pEditList->UpdateWindow();
}

BOOL CTkEditGroup::PreTranslateMessage(MSG* pMsg)
{
    // MFC offers the buttons' messages to their parent here first, which is how the tip control
    // gets to see the mouse over them.
    if (m_toolTip.m_hWnd != NULL)
        m_toolTip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

BOOL CTkEditGroup::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nCode = 0;
    switch (LOWORD(wParam)) {
    case IDC_TK_EDIT_NEW:
        nCode = LBN_TK_NEWITEM;
        break;
    case IDC_TK_EDIT_DELETE:
        nCode = LBN_TK_DELETEITEM;
        break;
    case IDC_TK_EDIT_UP:
        nCode = LBN_TK_MOVEITEMUP;
        break;
    case IDC_TK_EDIT_DOWN:
        nCode = LBN_TK_MOVEITEMDOWN;
        break;
    }
    // Anything but a click on one of the four buttons goes to the base class.
    if (nCode == 0 || HIWORD(wParam) != BN_CLICKED)
        return CStatic::OnCommand(wParam, lParam);
    // With commands off the click is still consumed, it just has no effect. SendMessage returns
    // only when the list has finished.
    if (m_bCommandsEnabled && m_pEditList != NULL && ::IsWindow(m_pEditList->m_hWnd))
        m_pEditList->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
    return TRUE;
}

void CTkEditGroup::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CStatic::OnWindowPosChanged(lpwndpos);
    RepositionButtons();
}

BOOL CTkEditGroup::OnEraseBkgnd(CDC*) { return TRUE; }

void CTkEditGroup::OnPaint()
{
    CPaintDC dc(this);
    // The buttons paint themselves.
    for (int i = 0; i < kButtons; i++) {
        // Clipped out before the memory DC is made, so that drawing the caption does not flicker
        // over the buttons.
        if (Button(i)->m_hWnd != NULL)
            dc.ExcludeClipRect(&m_rectButtons[i]);
    }
    CRect rect;
    GetClientRect(&rect);
    CTkMemDC memDC(&dc, rect, tkAfxData.clr3DFace);
    DefWindowProc(WM_PAINT, (WPARAM)memDC.GetSafeHdc(), 0);
}

void CTkEditGroup::OnEnable(BOOL bEnable)
{
    CStatic::OnEnable(bEnable);
    for (int i = 0; i < kButtons; i++) {
        // Windows does not send WM_ENABLE to the children of a disabled window, so they would go
        // on looking enabled.
        if (Button(i)->m_hWnd != NULL)
            Button(i)->EnableWindow(bEnable);
    }
}

void CTkEditGroup::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CStatic::OnShowWindow(bShow, nStatus);
    for (int i = 0; i < kButtons; i++) {
        // A group created visible is shown before Initialize makes the buttons, hence the check.
        if (Button(i)->m_hWnd != NULL)
            Button(i)->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    }
}
