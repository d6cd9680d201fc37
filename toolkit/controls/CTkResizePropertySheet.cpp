/*
 * Turns a property sheet into a resizable window. OnInitDialog adds the frame, subclasses the tab
 * control, fills the system menu and registers the buttons, the tab control and the pages with the
 * CTkResizeLayout base. From then on OnSize and OnPageSetActive call RepositionControls, and
 * OnGetMinMaxInfo leaves the size limits to the layout. OnDestroy ends the layout before the base
 * class handles the message.
 */
#include "CTkResizePropertySheet.h"

IMPLEMENT_DYNCREATE(CTkResizePropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CTkResizePropertySheet, CPropertySheet)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_DESTROY()
ON_NOTIFY_REFLECT_EX(PSN_SETACTIVE, OnPageSetActive)
END_MESSAGE_MAP()

namespace {

// Ids of a sheet's own controls.
const UINT kApplyNow = 0x3021;
const UINT kTabControl = 0x3020;
const UINT kWizardBack = 0x3023;
const UINT kWizardNext = 0x3024;
const UINT kWizardFinish = 0x3025;
const UINT kWizardDivider = 0x3026;

// All four edges take the whole growth, so a button keeps its size and its distance from the
// bottom-right corner.
const CTkResizeAnchors kCorner(1, 1, 1, 1);
const CTkResizeAnchors kGrow(0, 0, 1, 1);

} // namespace

CTkResizePropertySheet::CTkResizePropertySheet() : CTkResizeLayout(this, 0) {}

CTkResizePropertySheet::CTkResizePropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, UINT nFlags)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage), CTkResizeLayout(this, nFlags)
{
}

CTkResizePropertySheet::~CTkResizePropertySheet() {}

BOOL CTkResizePropertySheet::OnInitDialog()
{
    ModifyStyle(0, WS_THICKFRAME);
    EnableToolTips(TRUE);
    CPropertySheet::OnInitDialog();

    HWND hTab = (HWND)SendMessage(PSM_GETTABCONTROL);
    // SubclassWindow needs an unattached CWnd, so an m_tabCtrl that already has a window is left
    // as it is.
    if (hTab != NULL && m_tabCtrl.m_hWnd == NULL)
        m_tabCtrl.SubclassWindow(hTab);

    if (!(m_nLayoutFlags & TK_RESIZE_NOGRIP) && !IsWizard()) {
        // a pixel more to the left and top, two to the right and bottom: room for the thick frame
        CRect rect;
        GetWindowRect(&rect);
        // For example, a sheet at (100, 100, 500, 400) becomes (99, 99, 502, 402): 400 by 300
        // grows to 403 by 303.
        rect.InflateRect(1, 1, 2, 2);
        MoveWindow(&rect, TRUE);
    }
    if (GetStyle() & WS_SYSMENU)
        AddSizingMenuItems();
    if (!(GetStyle() & WS_THICKFRAME))
        SetFlag(TK_RESIZE_NOGRIP);

    InitLayout();
    if (IsWizard()) {
        AnchorControl(kWizardBack, NULL, kCorner);
        AnchorControl(kWizardNext, NULL, kCorner);
        AnchorControl(kWizardFinish, NULL, kCorner);
        AnchorControl(kWizardDivider, NULL, CTkResizeAnchors(0, 1, 1, 1));
    } else {
        AnchorControl(IDOK, NULL, kCorner);
        AnchorControl(kApplyNow, NULL, kCorner);
        AnchorControl(kTabControl, NULL, kGrow);
    }
    AnchorControl(IDCANCEL, NULL, kCorner);
    AnchorControl(IDHELP, NULL, kCorner);

    // every page grows with the sheet; a page made later starts where the active one is
    CRect rectPage(0, 0, 0, 0);
    CPropertyPage* pActive = GetActivePage();
    if (pActive != NULL && pActive->m_hWnd != NULL) {
        pActive->GetWindowRect(&rectPage);
        ScreenToClient(&rectPage);
    }
    for (int i = 0; i < GetPageCount(); i++)
        AddItem(GetPage(i), kGrow, rectPage);
    return TRUE;
}

void CTkResizePropertySheet::AddSizingMenuItems()
{
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu == NULL)
        return;
    // the texts of the program's top-level window (the sheet's own without a parent)
    HWND hTop = m_hWnd;
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent != NULL)
        hTop = ::GetAncestor(hParent, GA_ROOT);
    HMENU hTopMenu = ::GetSystemMenu(hTop, FALSE);
    struct Item {
        UINT nCmd;
        const char* pszDefault;
        CString strText;
    };
    Item items[4] = {{SC_MAXIMIZE, "Ma&ximize", ""}, {SC_MINIMIZE, "Mi&nimize", ""}, {SC_SIZE, "&Size", ""},
                     {SC_RESTORE, "&Restore", ""}};
    // The texts are read before any item is removed, because without a parent hTopMenu is the
    // sheet's own menu and the removal would lose them.
    for (Item& item : items) {
        char sz[128] = "";
        if (hTopMenu != NULL && ::GetMenuStringA(hTopMenu, item.nCmd, sz, sizeof(sz), MF_BYCOMMAND) > 0)
            item.strText = sz;
        else
            item.strText = item.pszDefault;
    }
    // a system that gave the sheet these items already (a full window menu) gets them replaced,
    // not doubled
    for (const Item& item : items)
        pSysMenu->RemoveMenu(item.nCmd, MF_BYCOMMAND);
    if (pSysMenu->GetMenuItemCount() < 2 || pSysMenu->GetMenuItemID(1) != 0)
        pSysMenu->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
    // Each insertion at position 1 pushes the earlier ones down, so the items go in backwards. A
    // menu of Move, separator, Close ends as Restore, Move, Size, Minimize, Maximize, separator,
    // Close.
    pSysMenu->InsertMenu(1, MF_BYPOSITION | MF_STRING, SC_MAXIMIZE, items[0].strText);
    pSysMenu->InsertMenu(1, MF_BYPOSITION | MF_STRING, SC_MINIMIZE, items[1].strText);
    pSysMenu->InsertMenu(1, MF_BYPOSITION | MF_STRING, SC_SIZE, items[2].strText);
    pSysMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, SC_RESTORE, items[3].strText);
}

void CTkResizePropertySheet::OnSize(UINT nType, int cx, int cy)
{
    CPropertySheet::OnSize(nType, cx, cy);
    RepositionControls();
}

void CTkResizePropertySheet::OnGetMinMaxInfo(MINMAXINFO* pMMI) { FillMinMaxInfo(pMMI); }

void CTkResizePropertySheet::OnDestroy()
{
    OnLayoutDestroy();
    CPropertySheet::OnDestroy();
}

// A page can become active without the sheet changing its size, so no WM_SIZE would place its
// window; the controls are therefore repositioned here as well.
BOOL CTkResizePropertySheet::OnPageSetActive(NMHDR*, LRESULT*)
{
    if (IsWizard())
        ResetLayout();
    RepositionControls();
    return FALSE; // the page handles the notification too
}
