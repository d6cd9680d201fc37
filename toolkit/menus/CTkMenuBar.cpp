/*
 * Shows a frame's menu as a dockable bar in place of the system's menu line. SetMenu turns a menu
 * handle into items: an icon, a text item for each title that has text, and three frame buttons
 * for a maximized MDI child. Layout runs in a fixed order: WrapItems sets the row breaks,
 * PositionItems turns them into coordinates, CalcItemsSize measures the result, and painting and
 * hit testing read the same coordinates. Hooks on the frame and the MDI client report changes back
 * to the bar. In customize mode the bar also lists its menus' commands as categories.
 */
#include "CTkMenuBar.h"
#include "CTkMenuBarPrivate.h"

#include <afxpriv.h>

#include <algorithm>
#include <climits>

#include "CTkButtonDesc.h"
#include "CTkCommandCategory.h"
#include "CTkCrc32.h"
#include "CTkCustomizeManager.h"
#include "CTkToolsManager.h"
#include "CTkGlobalData.h"
#include "CTkMBarMDIWndHook.h"
#include "CTkMBarWndHook.h"
#include "CTkMemDC.h"
#include "CTkMenuItemInfo.h"
#include "CTkMenuBarFrameButton.h"
#include "CTkMenuBarIconItem.h"
#include "CTkMenuBarTextItem.h"
#include "CTkPopupMenu.h"
#include "TkDrawing.h"
#include "TkMenuState.h"
#include "TkOSVersion.h"
#include "ToolkitResource.h"

namespace {

BOOL IsWin2000OrLater()
{
    const OSVERSIONINFOA& vi = TkGetOSVersionInfo();
    return vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion >= 5;
}

BOOL ReadKeyboardCues()
{
    // Systems before Windows 2000 are not asked and keep TRUE, so the mnemonics are underlined
    // there.
    BOOL bCues = TRUE;
    if (IsWin2000OrLater())
        ::SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &bCues, 0);
    return bCues;
}

struct FrameButtonDef {
    UINT nKind, nSysCommand;
    int nSpacing;
};
// The order is the order on the bar. There must be exactly three entries, because GetVisibleItems
// takes the last three items of the bar for the frame buttons.
const FrameButtonDef kFrameButtons[3] = {
    {DFCS_CAPTIONMIN, SC_MINIMIZE, 0}, {DFCS_CAPTIONRESTORE, SC_RESTORE, 2}, {DFCS_CAPTIONCLOSE, SC_CLOSE, 0}};

CString MenuText(HMENU hMenu, int nPos)
{
    // Room for 63 characters and the terminator; a longer title is cut. An item without text, such
    // as a separator, gives an empty string, which SetMenu uses to leave it out.
    char sz[64] = "";
    ::GetMenuStringA(hMenu, nPos, sz, sizeof(sz), MF_BYPOSITION);
    return CString(sz);
}

} // namespace

IMPLEMENT_DYNAMIC(CTkMenuBar, CTkControlBar)

BEGIN_MESSAGE_MAP(CTkMenuBar, CTkControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SETTINGCHANGE()
ON_WM_NCCALCSIZE()
ON_WM_NCHITTEST()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CTkMenuBar::CTkMenuBar()
    : m_nLastPressed(-1), m_nCapturedButton(-1), m_nHotItem(-1), m_nExpandTimerId(1000), m_nExpandTimerDelay(4500),
      m_nTrackedItem(-1), m_nNextItem(-1), m_nOpeningItem(-1), m_nMenuID(0), m_nLengthOverride(-1), m_bExpandTimer(0),
      m_bMoreWindows(1), m_bRightAlignButtons(1), m_bMousePosKnown(0), m_bShowMDIControls(1), m_bPointerInCaptured(0),
      m_bRightArrow(0), m_bLeftArrow(0), m_bEscape(0), m_bOverFrameButtons(0), m_bKeyboardCues(TRUE),
      m_bFrameActive(TRUE), m_bChildMaximized(FALSE), m_hWndMDIClient(NULL), m_hMenu(NULL), m_hLoadedMenu(NULL),
      m_hWindowMenu(NULL), m_xLastMouse(0), m_yLastMouse(0), m_pOpenPopup(NULL), m_nTrackingState(0),
      m_pFrameHookMB(NULL), m_pMDIHook(NULL), m_mapServerMenus(10), m_pCommandSource(NULL),
      m_bAltDown(0), m_bOnTrackedTitle(0), m_nTrackNesting(0)
{
    // The bucket count can be set only while the map is empty, so it is done before anything is
    // stored.
    m_mapServerMenus.InitHashTable(17);
    m_cyTopBorder = 3;
    m_cyBottomBorder = 3;
    if (IsWin2000OrLater())
        m_bKeyboardCues = ReadKeyboardCues();
}

CTkMenuBar::~CTkMenuBar()
{
    // The command source registered for customize mode holds a pointer to this bar, so it has to
    // go first.
    EnableCustomization(FALSE);
    DeleteItems();
    // the Tools popup is the tools manager's, not the menu's
    if (m_hMenu != NULL && ::IsMenu(m_hMenu) && m_hMenu != m_hLoadedMenu) {
        // DestroyMenu also destroys attached submenus, hence the Tools popup is taken out before.
        // The test above leaves out m_hLoadedMenu, which the next block handles, so that one
        // handle is not destroyed twice.
        CTkToolsManager::Instance()->RemoveToolsMenu(m_hMenu);
        ::DestroyMenu(m_hMenu);
    }
    if (m_hLoadedMenu != NULL && ::IsMenu(m_hLoadedMenu)) {
        CTkToolsManager::Instance()->RemoveToolsMenu(m_hLoadedMenu);
        ::DestroyMenu(m_hLoadedMenu);
    }
    delete m_pFrameHookMB;
    delete m_pMDIHook;
}

BOOL CTkMenuBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The rectangle is no area here: it only carries the four border widths to CreateEx.
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                    nID);
}

BOOL CTkMenuBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    // The CBRS_ bits live in m_dwStyle, where the layout code reads them. They are masked out of
    // the window style below, since the toolbar control would read the same bits as something
    // else.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (nID == AFX_IDW_TOOLBAR)
        m_dwStyle |= CBRS_HIDE_INPLACE;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    DWORD dwWndStyle = dwCtrlStyle | (dwStyle & ~CBRS_ALL) | CCS_NOMOVEY | CCS_NORESIZE | CCS_NOPARENTALIGN |
                       CCS_NODIVIDER;
    if (!CWnd::Create(TOOLBARCLASSNAMEA, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && ::GetMenu(pFrame->m_hWnd) != NULL) {
        HMENU hOld = ::GetMenu(pFrame->m_hWnd);
        ::SetMenu(pFrame->m_hWnd, NULL);
        // m_hMenuDefault stays with the frame, which goes on using it; another menu would have no
        // owner once it is off the frame, so it is destroyed.
        if (pFrame->m_hMenuDefault != hOld)
            ::DestroyMenu(hOld);
    }
    if (pFrame != NULL) {
        m_pFrameHookMB = new CTkMBarWndHook(this);
        m_pFrameHookMB->HookWindow(pFrame);
        // MDI menu switches are sent to the client window, not to the frame, so a second hook is
        // needed there. In any other frame m_hWndMDIClient stays NULL, which the MDI methods take
        // as having no children.
        if (pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
            m_hWndMDIClient = ((CMDIFrameWnd*)pFrame)->m_hWndMDIClient;
            m_pMDIHook = new CTkMBarMDIWndHook(this);
            m_pMDIHook->HookWindow(m_hWndMDIClient);
        }
    }
    char sz[64] = "";
    ::LoadStringA(tkAfxData.hInstance, IDS_TK_MENU_BAR, sz, sizeof(sz));
    SetWindowText(sz);
    // A strip of 10 pixel wide images with magenta as the transparent colour. DrawFrameButton uses
    // just their shapes and supplies the colour itself.
    m_glyphs.Create(IDB_TK_FRAME_GLYPHS, 10, 1, RGB(255, 0, 255));
    return TRUE;
}

BOOL CTkMenuBar::HideCommand(UINT nID)
{
    m_arrHiddenCommands.Add(nID);
    return TRUE;
}

BOOL CTkMenuBar::HideCommands(const UINT* pIDs, int nCount)
{
    for (int i = 0; i < nCount; i++) {
        if (!HideCommand(pIDs[i]))
            return FALSE;
    }
    return TRUE;
}

BOOL CTkMenuBar::LoadMenuBar(UINT nMenuID)
{
    m_nMenuID = nMenuID;
    return LoadMenuBar(MAKEINTRESOURCE(nMenuID));
}

BOOL CTkMenuBar::LoadMenuBar(LPCTSTR lpszMenuName)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    if (hInst == NULL)
        return FALSE;
    HMENU hMenu = ::LoadMenuA(hInst, lpszMenuName);
    if (hMenu == NULL)
        return FALSE;
    if (m_hLoadedMenu != NULL && ::IsMenu(m_hLoadedMenu) && m_hLoadedMenu != m_hMenu) {
        CTkToolsManager::Instance()->RemoveToolsMenu(m_hLoadedMenu);
        ::DestroyMenu(m_hLoadedMenu);
    }
    m_hLoadedMenu = hMenu;
    SetMenu(m_hLoadedMenu, NULL);
    return TRUE;
}

void CTkMenuBar::DeleteItems()
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++)
        delete m_arrItems[i];
    m_arrItems.RemoveAll();
}

void CTkMenuBar::ResetTracking()
{
    m_nTrackingState = 0;
    // The hot, tracked and captured values are indexes into m_arrItems, with -1 for none. They
    // mean nothing once the items are rebuilt, which is why SetMenu calls this right after
    // DeleteItems.
    m_nHotItem = m_nTrackedItem = m_nNextItem = m_nOpeningItem = m_nCapturedButton = m_nLastPressed = -1;
    m_bExpandTimer = m_bMousePosKnown = m_bPointerInCaptured = 0;
    m_bRightArrow = m_bLeftArrow = m_bEscape = m_bOverFrameButtons = 0;
    m_xLastMouse = m_yLastMouse = 0;
}

HMENU CTkMenuBar::SetMenu(HMENU hMenu, HMENU hWindowMenu)
{
    // Two NULL handles ask for the bar's own menu, the one LoadMenuBar loaded. If none was loaded,
    // the bar ends up with the icon and the frame buttons alone.
    if (hMenu == NULL && hWindowMenu == NULL)
        hMenu = m_hLoadedMenu;
    // enabled user tools bring their menu
    CTkToolsManager* pTools = CTkToolsManager::Instance();
    // The Tools popup has to be in the menu before the titles are read below, or it would get no
    // item. Its position depends on whether this is the loaded menu or another one.
    if (pTools->m_bEnabled && hMenu != NULL)
        pTools->InsertToolsMenu(hMenu, hMenu == m_hLoadedMenu ? pTools->m_nFrameMenuPos : pTools->m_nOtherMenuPos);
    // The previous menu is returned to the caller and not destroyed here.
    HMENU hOld = m_hMenu;
    m_hMenu = hMenu;
    DeleteItems();
    ResetTracking();

    m_arrItems.Add(new CTkMenuBarIconItem(this));
    if (hMenu != NULL) {
        HDC hdc = ::GetDC(NULL);
        HGDIOBJ hOldFont = ::SelectObject(hdc, tkAfxData.fontMenu.m_hObject);
        int nCount = ::GetMenuItemCount(hMenu);
        for (int i = 0; i < nCount; i++) {
            CString strText = MenuText(hMenu, i);
            // The item keeps i, its position in the menu, which can differ from its index in
            // m_arrItems. With File, a textless item and Help, Help has menu position 2; with the
            // icon at index 0 and File at 1, its array index is 2 as well, but without the
            // textless item its position would be 1.
            if (strText.IsEmpty())
                continue;
            CString strPlain = strText;
            // The width is measured without the mnemonic marks, as they take no room when drawn.
            // The 14 added pixels are the margin around the text: a title 30 pixels wide makes an
            // item of 44.
            TkStripMnemonics(strPlain);
            SIZE ext = {0, 0};
            ::GetTextExtentPoint32A(hdc, strPlain, strPlain.GetLength(), &ext);
            m_arrItems.Add(new CTkMenuBarTextItem(this, i, strText, CSize(ext.cx + 14, tkAfxData.cyMenu)));
        }
        ::SelectObject(hdc, hOldFont);
        ::ReleaseDC(NULL, hdc);
    }
    for (const FrameButtonDef& def : kFrameButtons)
        m_arrItems.Add(new CTkMenuBarFrameButton(this, def.nKind, def.nSysCommand, def.nSpacing));

    MapServerMenus();
    m_hWindowMenu = hWindowMenu;
    // No relayout from here: the code below positions the new items first and then lays out the
    // frame once. Before the window exists both steps are left out and just the items are ready.
    UpdateMDIState(FALSE);
    if (m_hWnd != NULL) {
        PositionItems(IsFloatingBar() || (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)));
        RecalcFrameLayout();
    }
    return hOld;
}

// Fills the map with the titles of hMenu that have no equal in hContainerMenu, under their
// position plus one. If hMenu has File, Draw and Help and the container has the same File and
// Help, the map holds the single key 2. With a NULL handle the map is left empty.
void CTkMenuBar::MapMenus(HMENU hMenu, HMENU hContainerMenu, CMap<UINT, UINT, BOOL, BOOL>& map)
{
    map.RemoveAll();
    if (hMenu == NULL || hContainerMenu == NULL)
        return;
    auto samePopup = [](HMENU h1, HMENU h2) {
        if ((h1 == NULL) != (h2 == NULL))
            return false;
        if (h1 == NULL)
            return true;
        int n = ::GetMenuItemCount(h1);
        if (n != ::GetMenuItemCount(h2))
            return false;
        // Popups are compared one level deep, by text and ID. An item that opens a submenu has the
        // ID -1 on both sides, so differences inside nested submenus go unnoticed.
        for (int i = 0; i < n; i++) {
            if (MenuText(h1, i) != MenuText(h2, i) || ::GetMenuItemID(h1, i) != ::GetMenuItemID(h2, i))
                return false;
        }
        return true;
    };
    int nCount = ::GetMenuItemCount(hMenu);
    int nContainer = ::GetMenuItemCount(hContainerMenu);
    for (int p = 0; p < nCount; p++) {
        CString strText = MenuText(hMenu, p);
        BOOL bOwn = FALSE;
        for (int q = 0; q < nContainer && !bOwn; q++) {
            if (MenuText(hContainerMenu, q) == strText &&
                samePopup(::GetSubMenu(hMenu, p), ::GetSubMenu(hContainerMenu, q)))
                bOwn = TRUE;
        }
        if (!bOwn)
            map.SetAt((UINT)(p + 1), TRUE);
    }
}

void CTkMenuBar::MapServerMenus()
{
    // No document of this class library is activated in place: the map stays empty.
    m_mapServerMenus.RemoveAll();
}

HWND CTkMenuBar::GetActiveChild(BOOL* pbMaximized) const
{
    BOOL bMax = FALSE;
    HWND hChild = NULL;
    if (m_hWndMDIClient != NULL)
        hChild = (HWND)::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&bMax);
    // The flag is written even when there is no child, so callers get FALSE and not an old value.
    if (pbMaximized != NULL)
        *pbMaximized = hChild != NULL && bMax;
    return hChild;
}

void CTkMenuBar::UpdateMDIState(BOOL bRelayout)
{
    BOOL bMax = FALSE;
    HWND hChild = GetActiveChild(&bMax);
    // bMax is set only together with a child, so hChild is valid when its style is read. A child
    // without a system menu counts as not maximized for the bar.
    bMax = bMax && (::GetWindowLongA(hChild, GWL_STYLE) & WS_SYSMENU);
    // This runs on paints of the hooked windows and on idle updates, so the costly relayout is
    // done just on a change. The new state is stored first: the relayout repaints, and a nested
    // call then finds nothing changed.
    if (bMax != m_bChildMaximized) {
        m_bChildMaximized = bMax;
        if (bRelayout)
            RecalcFrameLayout();
    }
}

void CTkMenuBar::RecalcFrameLayout()
{
    if (m_hWnd == NULL)
        return;
    // Up to three frames can depend on the bar's size: the dock site, the owner and the mini frame
    // around a floating bar. The comparisons keep a frame that plays two of these parts from being
    // laid out twice.
    CFrameWnd* pSite = m_pDockSite;
    if (pSite != NULL)
        pSite->RecalcLayout(TRUE);
    CWnd* pOwner = GetOwner();
    if (pOwner != NULL && pOwner != pSite && pOwner->IsFrameWnd())
        ((CFrameWnd*)pOwner)->RecalcLayout(TRUE);
    CFrameWnd* pParent = GetParentFrame();
    if (pParent != NULL && pParent != pSite && pParent != pOwner && pParent->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        pParent->RecalcLayout(TRUE);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    if (IsFloatingBar() && pSite != NULL)
        pSite->UpdateWindow();
}

BOOL CTkMenuBar::IsDockedVertically() const
{
    return !IsFloatingBar() && (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT));
}

CRect CTkMenuBar::GetItemRect(int nItem) const
{
    CTkMenuBarItem* pItem = Item(nItem);
    CSize size;
    pItem->GetSize(size);
    // GetSize gives length along the bar as cx and thickness as cy, whichever way the bar lies, so
    // they are swapped for a vertical bar. An item of 44 by 20 at (3, 50) covers x 3 to 23 and y
    // 50 to 94.
    if (IsDockedVertically())
        return CRect(pItem->m_x, pItem->m_y, pItem->m_x + size.cy, pItem->m_y + size.cx);
    return CRect(pItem->m_x, pItem->m_y, pItem->m_x + size.cx, pItem->m_y + size.cy);
}

// Writes the indexes of the items not hidden, in bar order, and returns how many there are. Bit 1
// of nSelector asks for the icon and the titles, bit 2 for the three frame buttons, 3 for both.
// The caller's array is not checked: it needs kMaxItems entries, or three when just the buttons
// are asked for.
int CTkMenuBar::GetVisibleItems(int* pItems, int nSelector) const
{
    int nCount = (int)m_arrItems.GetSize();
    int n = 0;
    for (int i = 0; i < nCount; i++) {
        BOOL bButton = i >= nCount - 3;
        if (!((bButton ? 2 : 1) & nSelector) || Item(i)->IsHidden())
            continue;
        pItems[n++] = i;
    }
    return n;
}

void CTkMenuBar::SetHotItem(int nItem)
{
    if (m_nHotItem != nItem) {
        m_nHotItem = nItem;
        Invalidate();
    }
}

void CTkMenuBar::SetPressedItem(int nItem)
{
    if (m_nLastPressed != nItem) {
        m_nLastPressed = nItem;
        // Drawn at once, without waiting for the next WM_PAINT, so that the press is visible even
        // if the caller goes straight on to other work.
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

// pLast points at the last index itself, not one past it. A range with pLast before pFirst gives
// -1, and where rectangles overlap the later item wins.
int CTkMenuBar::HitTestItem(CPoint point, const int* pFirst, const int* pLast)
{
    CRect rectClient;
    GetClientRect(&rectClient);
    if (!rectClient.PtInRect(point))
        return -1;
    int nHit = -1;
    for (const int* p = pFirst; p <= pLast; p++) {
        if (GetItemRect(*p).PtInRect(point))
            nHit = *p;
    }
    return nHit;
}

int CTkMenuBar::GetTrackingState(int* pnItem)
{
    if (pnItem != NULL)
        *pnItem = m_nTrackedItem;
    return m_nTrackingState;
}

void CTkMenuBar::Refresh() { UpdateWindowList(); }

void CTkMenuBar::UpdateWindowList()
{
    if (m_hWindowMenu == NULL || !::IsMenu(m_hWindowMenu))
        return;
    int nCount = ::GetMenuItemCount(m_hWindowMenu);
    int nFirst = -1;
    for (int i = 0; i < nCount; i++) {
        UINT nID = ::GetMenuItemID(m_hWindowMenu, i);
        // The window entries carry the IDs of the MDI children, which start at 65280 (0xFF00). A
        // submenu reports -1, which as an unsigned number would pass the comparison too, so it is
        // ruled out first.
        if (nID != (UINT)-1 && nID > 65279) {
            nFirst = i;
            break;
        }
    }
    if (nFirst >= 0) {
        // Everything from the first window entry to the end goes, including the separator and the
        // "more windows" item added last time. The position stays the same because the rest moves
        // up after each removal.
        while (::GetMenuItemCount(m_hWindowMenu) > nFirst)
            ::RemoveMenu(m_hWindowMenu, nFirst, MF_BYPOSITION);
    }
    if (m_hWndMDIClient == NULL || ::GetWindow(m_hWndMDIClient, GW_CHILD) == NULL)
        return;
    // No window entries yet, so a separator is added and the list starts behind it. On later calls
    // the separator is still there, in front of the first entry.
    if (nFirst < 0) {
        ::AppendMenuA(m_hWindowMenu, MF_SEPARATOR, 0, NULL);
        nFirst = ::GetMenuItemCount(m_hWindowMenu);
    }
    HWND hActive = GetActiveChild();
    HWND slots[9] = {NULL};
    for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // MFC numbers MDI children from 0xFF00, so the control ID gives the slot: a child with
        // 0xFF02 goes to slot 2 and appears as "&3". A closed child leaves a gap in the numbers;
        // the others are not renumbered.
        int i = ::GetDlgCtrlID(h) - 0xFF00;
        if (i >= 0 && i <= 8) {
            // the active child keeps the ninth slot once it took it
            if (!(i == 8 && slots[8] != NULL && slots[8] == hActive))
                slots[i] = h;
        } else if (i > 8 && h == hActive) {
            // Keeps the active window in the list when it is beyond the first nine. If child
            // 0xFF0B is active, it is shown as "&9", but its menu item has its own ID, so choosing
            // it still reaches the right window.
            slots[8] = h;
        }
    }
    int nPos = nFirst;
    for (int i = 0; i < 9; i++) {
        if (slots[i] == NULL)
            continue;
        // Titles are cut at 127 characters.
        char szTitle[128] = "";
        ::GetWindowTextA(slots[i], szTitle, sizeof(szTitle));
        CString strItem;
        strItem.Format("&%d  %s", i + 1, szTitle);
        UINT nFlags = MF_BYPOSITION | MF_STRING | (slots[i] == hActive ? MF_CHECKED : 0);
        ::InsertMenuA(m_hWindowMenu, nPos++, nFlags, ::GetDlgCtrlID(slots[i]), strItem);
    }
    if (m_bMoreWindows) {
        char sz[64] = "";
        ::LoadStringA(tkAfxData.hInstance, IDS_TK_MORE_WINDOWS, sz, sizeof(sz));
        ::AppendMenuA(m_hWindowMenu, MF_SEPARATOR, 0, NULL);
        ::AppendMenuA(m_hWindowMenu, MF_STRING, TK_ID_MORE_WINDOWS, sz);
    }
}

// ---- layout ------------------------------------------------------------------------------------

CSize CTkMenuBar::CalcBorderSize(BOOL bHorz) const
{
    // Shrinking an empty rectangle by the borders turns it inside out, and the differences are the
    // total border widths. A left border of 5 and a right one of 2 give left 5 and right -2, so
    // the width is 7.
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, bHorz);
    return CSize(rect.left - rect.right, rect.top - rect.bottom);
}

int CTkMenuBar::GetAvailableLength(BOOL bHorz) const
{
    // Inside a rebar the band decides the length; OnRebarFitBand stores it here and it overrules
    // what the windows would give.
    if (m_nLengthOverride > 0)
        return m_nLengthOverride;
    CSize border = CalcBorderSize(bHorz);
    CRect rect(0, 0, 0, 0);
    if (m_dwStyle & CBRS_SIZE_DYNAMIC) {
        // A bar of dynamic size is measured against the window around it, because its own client
        // area is the result of the layout being calculated. A horizontal bar takes the top-level
        // frame's width, a vertical one its parent's height.
        if (bHorz) {
            CWnd* pTop = GetTopLevelFrame();
            HWND hWnd = pTop != NULL ? pTop->m_hWnd : ::GetParent(m_hWnd);
            ::GetClientRect(hWnd, &rect);
        } else {
            ::GetClientRect(::GetParent(m_hWnd), &rect);
        }
    } else {
        GetClientRect(&rect);
    }
    return bHorz ? rect.Width() - border.cx : rect.Height() - border.cy;
}

// Sets m_bWrap, which means a row break after the item, and returns the number of rows. Three
// titles of 40 without spacing at nWidth 100: the first leaves w at 40; after the second the next
// would reach 120, so the second gets the break and w returns to 0; the third is the last, and the
// result is 2.
int CTkMenuBar::WrapItems(int nWidth)
{
    int items[kMaxItems];
    int nVisible = GetVisibleItems(items, 3);
    int nRows = 0;
    int w = 0;
    CTkMenuBarItem* pLastWrappable = NULL;
    for (int k = 0; k < nVisible; k++) {
        // A break after the last visible item would open an empty row. Its flag is not touched
        // here and may be old, so PositionItems and CalcItemsSize also ignore it for that item.
        if (k == nVisible - 1)
            return nRows + 1;
        CTkMenuBarItem* pItem = Item(items[k]);
        CSize size;
        pItem->GetSize(size);
        CSize sizeNext;
        Item(items[k + 1])->GetSize(sizeNext);
        if (w + size.cx > nWidth) {
            if (pItem->CanWrap()) {
                pItem->m_bWrap = TRUE;
                nRows++;
                w = 0;
            }
        } else if (w + size.cx + pItem->GetSpacing() + sizeNext.cx > nWidth) {
            if (pItem->CanWrap())
                pItem->m_bWrap = TRUE;
            else if (pLastWrappable != NULL)
                pLastWrappable->m_bWrap = TRUE;
            nRows++;
            w = 0;
        } else {
            if (pItem->CanWrap())
                pItem->m_bWrap = FALSE;
            w += size.cx + pItem->GetSpacing();
        }
        if (pItem->CanWrap())
            pLastWrappable = pItem;
    }
    return nRows + 1;
}

void CTkMenuBar::SizeItems(int nLength, BOOL bHorz)
{
    if (!bHorz) {
        WrapItems(nLength - CalcBorderSize(FALSE).cy);
        return;
    }
    if (!IsFloatingBar()) {
        WrapItems(nLength - CalcBorderSize(TRUE).cx);
        return;
    }
    // Floating: the widest layout that is not wider than asked (the narrowest one when none
    // fits). The width of the layout grows with the width the titles are wrapped at, so the
    // search runs over that width.
    auto widthAt = [this](int nWrap) {
        WrapItems(nWrap);
        PositionItems(TRUE);
        return (int)CalcItemsSize(TRUE).cx;
    };
    // Wrapping at 0 breaks wherever a break is allowed and gives the narrowest layout; 32767 is
    // wide enough to keep everything in one row.
    int nLow = widthAt(0);
    int nHigh = widthAt(32767);
    if (nLength >= nHigh)
        return; // one row fits
    // Binary search on the wrap width: nLow is the narrowest start or a width whose layout fits,
    // nHigh is one whose layout is too wide. With 120, 300 and 200 asked for, the first try wraps
    // at 210; if that layout is 190 wide, 210 becomes the new nLow.
    while (nHigh - nLow > 1) {
        int nMid = (nLow + nHigh) / 2;
        if (widthAt(nMid) <= nLength)
            nLow = nMid;
        else
            nHigh = nMid;
    }
    // The last try may have been one that did not fit, so the breaks are set again for nLow. The
    // positions still come from that try, so a caller has to run PositionItems afterwards.
    WrapItems(nLow);
}

// Gives each visible item its coordinates from the breaks set before. For a horizontal bar "along"
// is x and "across" is the row's y; for a vertical one "across" runs down the column and "along"
// grows by one row height for each new column.
void CTkMenuBar::PositionItems(BOOL bHorz)
{
    int items[kMaxItems];
    int nVisible = GetVisibleItems(items, 3);
    int h = tkAfxData.cyMenu;
    CRect r(0, 0, 0, 0);
    CalcInsideRect(r, bHorz);
    int along = bHorz ? r.left : 0;
    int across = 0;
    int total = h;
    BOOL bWrapped = FALSE;
    for (int k = 0; k < nVisible; k++) {
        CTkMenuBarItem* pItem = Item(items[k]);
        BOOL bWrap = pItem->m_bWrap && k != nVisible - 1;
        if (bWrap) {
            bWrapped = TRUE;
            total += h;
        }
        CSize size;
        pItem->GetSize(size);
        if (bHorz) {
            pItem->m_x = along;
            pItem->m_y = across + (h - size.cy) / 2;
        } else {
            // Columns of a vertical bar run from right to left, so x is counted below zero and
            // moved into place at the end, when the number of columns is known. One column, height
            // 20 and a right border of 3: x is -20, then 20 + 3 is added, and the item starts at
            // 3.
            pItem->m_x = -((size.cy + h) / 2) - along;
            pItem->m_y = across;
        }
        if (!bWrap) {
            if (bHorz)
                along += size.cx + pItem->GetSpacing();
            else
                across += size.cx + pItem->GetSpacing();
        } else if (bHorz) {
            along = r.left;
            across += h;
        } else {
            along += h;
            across = r.top;
        }
    }
    // the frame buttons go to the far end of their row
    if (!IsFloatingBar() && m_bRightAlignButtons && (bHorz || bWrapped)) {
        int buttons[3];
        int nButtons = GetVisibleItems(buttons, 2);
        int nStart = 0;
        // Each pass takes the buttons of one row, from nStart to the one with a break or the last
        // one, and moves them together. Only a positive gap moves them, so buttons that already
        // reach the end stay where they are.
        while (nStart < nButtons) {
            int nEnd = nStart;
            while (nEnd < nButtons - 1 && !Item(buttons[nEnd])->m_bWrap)
                nEnd++;
            CRect rectLast = GetItemRect(buttons[nEnd]);
            int d = (bHorz ? r.left : r.top) + GetAvailableLength(bHorz) - (bHorz ? rectLast.right : rectLast.bottom) -
                    ::GetSystemMetrics(SM_CXEDGE);
            if (d > 0) {
                for (int k = nStart; k <= nEnd; k++) {
                    if (bHorz)
                        Item(buttons[k])->m_x += d;
                    else
                        Item(buttons[k])->m_y += d;
                }
            }
            nStart = nEnd + 1;
        }
    }
    if (!bHorz) {
        for (int k = 0; k < nVisible; k++)
            Item(items[k])->m_x += total - r.right;
    }
}

// Reads the coordinates PositionItems has set, so that must have run for the same direction. The
// length goes from the lowest start to the highest end, the thickness is the menu height times the
// rows: items from x 3 to 203 in two rows of 20 give 200 by 40.
CSize CTkMenuBar::CalcItemsSize(BOOL bHorz) const
{
    int items[kMaxItems];
    int nVisible = GetVisibleItems(items, 3);
    if (nVisible == 0)
        return CSize(0, 0);
    int nLow = INT_MAX, nHigh = INT_MIN, nRows = 1;
    for (int k = 0; k < nVisible; k++) {
        CTkMenuBarItem* pItem = Item(items[k]);
        CSize size;
        pItem->GetSize(size);
        int v = bHorz ? pItem->m_x : pItem->m_y;
        nLow = std::min(nLow, v);
        nHigh = std::max<int>(nHigh, v + size.cx);
        if (pItem->m_bWrap && k != nVisible - 1)
            nRows++;
    }
    int nThick = tkAfxData.cyMenu * nRows;
    return bHorz ? CSize(nHigh - nLow, nThick) : CSize(nThick, nHigh - nLow);
}

CSize CTkMenuBar::CalcLayout(DWORD dwMode, int nLength)
{
    CSize size(0, 0);
    BOOL bHorzMode = (dwMode & LM_HORZ) != 0;
    if (m_arrItems.GetSize() > 0) {
        BOOL bDocked = !IsFloatingBar();
        BOOL bDragging = m_pDockContext != NULL && m_pDockContext->m_pDC != NULL;
        if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && !(m_dwStyle & CBRS_SIZE_FIXED)) {
            if (dwMode & LM_MRUWIDTH) {
                // This width is for a floating bar, but the bar may still be docked while it is
                // asked for. Buttons pushed to the far end would then stretch the result to the
                // full row, so the alignment is off during the calculation and restored after it.
                BYTE bAlign = m_bRightAlignButtons;
                m_bRightAlignButtons = 0;
                SizeItems((int)m_nMRUWidth, TRUE);
                PositionItems(TRUE);
                size = CalcItemsSize(TRUE);
                m_bRightAlignButtons = bAlign;
            } else if (dwMode & LM_HORZDOCK) {
                BOOL bSideways = (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0;
                int nLen = bDocked && !bSideways ? CalcBorderSize(TRUE).cx + GetAvailableLength(TRUE) : 32767;
                SizeItems(nLen, TRUE);
                PositionItems(TRUE);
                size = CalcItemsSize(TRUE);
                if (bDocked && !bSideways && bDragging)
                    size.cx = GetAvailableLength(TRUE);
            } else if (dwMode & LM_VERTDOCK) {
                PositionItems(FALSE);
                size = CalcItemsSize(FALSE);
                if (bDocked && !(m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) && bDragging)
                    size.cy = GetAvailableLength(FALSE);
            } else if (nLength != -1) {
                // nLength is the room for the items alone. SizeItems expects the borders included
                // for a docked bar and subtracts them, so they are added here.
                CSize b = CalcBorderSize(bHorzMode);
                BOOL bHorz = !(dwMode & LM_LENGTHY);
                SizeItems(nLength + (bHorz ? b.cx : b.cy), bHorz);
                PositionItems(bHorz);
                size = CalcItemsSize(bHorz);
            } else if (IsFloatingBar()) {
                SizeItems((int)m_nMRUWidth, TRUE);
                PositionItems(TRUE);
                size = CalcItemsSize(TRUE);
            } else {
                CSize b = CalcBorderSize(bHorzMode);
                SizeItems(GetAvailableLength(bHorzMode) + (bHorzMode ? b.cx : b.cy), bHorzMode);
                PositionItems(bHorzMode);
                size = CalcItemsSize(bHorzMode);
                if (bHorzMode)
                    size.cx = GetAvailableLength(TRUE);
            }
        } else {
            SizeItems(32767, TRUE);
            PositionItems(bHorzMode);
            size = CalcItemsSize(bHorzMode);
        }
        // Only a committed layout of a floating bar is remembered, so trial sizes during a drag do
        // not change the width the bar floats with next time.
        if ((dwMode & LM_COMMIT) && (m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
            m_nMRUWidth = size.cx;
    }
    CSize border = CalcBorderSize(bHorzMode);
    size += border;
    // MFC's own answer is 32767 along the bar when stretching is asked for and 0 otherwise. Taking
    // the larger value makes the bar fill its row in the first case and keeps the items' size in
    // the second.
    CSize minimum = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, bHorzMode);
    size.cx = std::max<LONG>(size.cx, minimum.cx);
    size.cy = std::max<LONG>(size.cy, minimum.cy);
    return size;
}

CSize CTkMenuBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // A plain question for the docked size goes through CalcFixedLayout, which can shrink the bar
    // to its items. Requests with a length, for the last floating width or for a commit go
    // straight to CalcLayout.
    if (nLength == -1 && !(dwMode & (LM_MRUWIDTH | LM_COMMIT)) && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout(dwMode & LM_STRETCH, dwMode & LM_HORZDOCK);
    return CalcLayout(dwMode, nLength);
}

CSize CTkMenuBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    DWORD dwMode = (bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0);
    CSize size = CalcLayout(dwMode, -1);
    // CalcLayout can give a docked bar the whole available width. If the buttons need not sit at
    // the far end and everything is in one row, the bar asks just for the length of its items and
    // borders.
    if (!m_bRightAlignButtons && !bStretch && bHorz) {
        int items[kMaxItems];
        int nVisible = GetVisibleItems(items, 3);
        BOOL bWrapped = FALSE;
        for (int k = 0; k < nVisible - 1; k++)
            bWrapped = bWrapped || Item(items[k])->m_bWrap;
        if (!bWrapped) {
            WrapItems(32767);
            PositionItems(TRUE);
            return CalcItemsSize(TRUE) + CalcBorderSize(TRUE);
        }
    }
    return size;
}

void CTkMenuBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // Between menus no title may stay marked as tracked, but one that is just being opened must
    // survive this idle call.
    if (m_nOpeningItem < 0)
        m_nTrackedItem = -1;
    UpdateMDIState(TRUE);
    // The pointer can leave the bar without a further mouse message reaching it, so the idle
    // update looks where it is and clears the hot button. With the capture held, a button is being
    // pressed and the state is left alone.
    if (m_bOverFrameButtons && ::GetCapture() != m_hWnd) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        CRect rect;
        GetClientRect(&rect);
        if (!rect.PtInRect(pt)) {
            m_bOverFrameButtons = 0;
            SetHotItem(-1);
        }
    }
    if (IsWin2000OrLater()) {
        BOOL bCues = ReadKeyboardCues();
        if (bCues != m_bKeyboardCues) {
            m_bKeyboardCues = bCues;
            Invalidate();
        }
    }
}

void CTkMenuBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    // The exclusive or keeps the bits that differ, so tracking is reset when the bar starts or
    // stops floating and not on other style changes.
    if ((dwOldStyle ^ dwNewStyle) & CBRS_FLOATING)
        ResetTracking();
}

INT_PTR CTkMenuBar::OnToolHitTest(CPoint, TOOLINFO*) const { return -1; }

BOOL CTkMenuBar::IsHorzDocked() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }

BOOL CTkMenuBar::IsUndocked() const { return (m_dwStyle & CBRS_FLOATING) != 0; }

BOOL CTkMenuBar::IsFullWindowDrag() { return TRUE; }

BOOL CTkMenuBar::OnAddedToRebar(REBARBANDINFOA* pRBBI, BOOL bHorz)
{
    CTkControlBar::OnAddedToRebar(pRBBI, bHorz);
    return TRUE;
}

void CTkMenuBar::OnRebarFitBand(TK_REBAR_FITBAND* pFit, BOOL)
{
    if (pFit == NULL || pFit->pChildSize == NULL)
        return;
    // Kept for GetAvailableLength, which PositionItems uses on the next line to place the frame
    // buttons at the end of the band.
    m_nLengthOverride = pFit->pChildSize->rcChild.right - pFit->pChildSize->rcChild.left;
    PositionItems(TRUE);
    Invalidate();
}

BOOL CTkMenuBar::GetFloatingDragOffset(LPSIZE lpSize)
{
    CRect rect(0, 0, 0, 0);
    ::AdjustWindowRect(&rect, WS_CAPTION | WS_THICKFRAME, FALSE);
    lpSize->cx /= 2;
    // Adjusting an empty rectangle leaves minus the height of caption and top frame in rect.top.
    // With -27 the offset is 13, about the middle of the caption, while the width is simply
    // halved.
    lpSize->cy = (0 - rect.top) / 2;
    return TRUE;
}

BOOL CTkMenuBar::IsUpdateTarget(CWnd*) { return TRUE; }

// ---- drawing -----------------------------------------------------------------------------------

void CTkMenuBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    CTkMemDC memDC(&dc, rect, GetBackgroundColor());
    CRect rectInside = rect;
    DrawBorders(&memDC, rectInside);
    DrawGripper(&memDC, rectInside);
    int items[kMaxItems];
    int nVisible = GetVisibleItems(items, 3);
    for (int k = 0; k < nVisible; k++)
        Item(items[k])->Draw(&memDC);
}

void CTkMenuBar::DrawTextItem(CDC* pDC, CTkMenuBarItem* pItemBase)
{
    CTkMenuBarTextItem* pItem = (CTkMenuBarTextItem*)pItemBase;
    int nIndex = -1;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        if (m_arrItems[i] == pItem)
            nIndex = (int)i;
    }
    CRect r = GetItemRect(nIndex);
    CRect rectClip;
    pDC->GetClipBox(&rectClip);
    // The frame is drawn in the part inside the clip box, but the text has to be centred in the
    // whole item, so the full rectangle is kept before r is cut.
    CRect rectItem = r;
    r.IntersectRect(&r, &rectClip);
    BOOL bHorz = IsFloatingBar() || (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM));
    BOOL bOpen = m_nTrackingState == 2 && m_nTrackedItem == nIndex;
    CRect rectText = rectItem;
    if (nIndex == m_nHotItem && m_bFrameActive) {
        if (tkAfxData.bFlatLook) {
            pDC->FillSolidRect(&r, tkAfxData.clrToolkit[bOpen ? 0 : 1]);
            COLORREF clrFrame = bOpen ? tkAfxData.clrToolkit[43 - 30] : tkAfxData.clrHighlight;
            pDC->Draw3dRect(&r, clrFrame, clrFrame);
        } else if (bOpen) {
            pDC->Draw3dRect(&r, tkAfxData.clr3DShadow, tkAfxData.clr3DHilight);
            // In the classic look an open title has a sunken frame, and its text moves by one
            // pixel to look pressed.
            rectText.OffsetRect(1, 1);
        } else {
            pDC->Draw3dRect(&r, tkAfxData.clr3DHilight, tkAfxData.clr3DShadow);
        }
    }
    COLORREF clrText = m_bFrameActive ? tkAfxData.clrMenuText : tkAfxData.clrGrayText;
    COLORREF clrOld = pDC->SetTextColor(clrText);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = pDC->SelectObject(bHorz ? &tkAfxData.fontMenu : &tkAfxData.fontVertDown);
    BOOL bMarks = m_bKeyboardCues || tkMenuState.bShowMnemonics;
    CString strPlain = pItem->m_strText;
    TkStripMnemonics(strPlain);
    if (bHorz) {
        CString strText = bMarks ? pItem->m_strText : strPlain;
        pDC->DrawText(strText, &rectText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | (bMarks ? 0 : DT_NOPREFIX));
    } else {
        // text running downwards: it starts at the top right of its place
        if (rectText.Width() % 2)
            rectText.left -= 1;
        CSize ext = pDC->GetTextExtent(strPlain);
        // The vertical font draws from x towards the left, so x is the right edge of the centred
        // text. With a width of 20 and a text height of 14, x is left + 17, the text fills left +
        // 3 to left + 17, and the mnemonic line below lands at left + 2.
        int x = rectText.left + (rectText.Width() + ext.cy) / 2;
        int y = rectText.top + (rectText.Height() - ext.cx) / 2;
        CRect rectDraw(x, y, x + ext.cy, y + ext.cx);
        pDC->DrawText(strPlain, &rectDraw, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        TCHAR ch = 0;
        if (bMarks && pItem->GetMnemonic(ch)) {
            // the position of the mnemonic in the plain text
            int nPos = -1;
            // i walks the text with marks and j counts the characters that remain in the plain
            // one, where "&&" counts once. In "Save && E&xit" the mark before the x is met at j =
            // 8, the place of x in "Save & Exit".
            for (int i = 0, j = 0; i < pItem->m_strText.GetLength(); i++) {
                if (pItem->m_strText[i] == '&' && i + 1 < pItem->m_strText.GetLength() &&
                    pItem->m_strText[i + 1] != '&') {
                    nPos = j;
                    break;
                }
                if (pItem->m_strText[i] == '&')
                    i++;
                j++;
            }
            if (nPos >= 0) {
                int nStart = nPos > 0 ? pDC->GetTextExtent(strPlain.Left(nPos)).cx : 0;
                int nLen = pDC->GetTextExtent(strPlain.Mid(nPos, 1)).cx;
                CPen pen(PS_SOLID, 1, clrText);
                CPen* pOldPen = pDC->SelectObject(&pen);
                pDC->MoveTo(x - ext.cy - 1, y + nStart);
                pDC->LineTo(x - ext.cy - 1, y + nStart + nLen);
                // The pen is a local object and must be out of the DC before it is destroyed.
                pDC->SelectObject(pOldPen);
            }
        }
    }
    pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(clrOld);
}

void CTkMenuBar::DrawIconItem(CDC* pDC, CTkMenuBarItem* pItem)
{
    HWND hChild = GetActiveChild();
    if (hChild == NULL)
        return;
    // The icon is looked for in steps: the window's small icon, the class's small icon, the
    // class's large icon and at last the system's application icon, so a child without any icon
    // still gets one.
    HICON hIcon = (HICON)::SendMessageA(hChild, WM_GETICON, ICON_SMALL, 0);
    if (hIcon == NULL)
        hIcon = (HICON)::GetClassLongPtrA(hChild, GCLP_HICONSM);
    if (hIcon == NULL)
        hIcon = (HICON)::GetClassLongPtrA(hChild, GCLP_HICON);
    if (hIcon == NULL)
        hIcon = ::LoadIconA(NULL, (LPCSTR)IDI_APPLICATION);
    CSize size;
    pItem->GetSize(size);
    int x = std::max<int>(0, pItem->m_x + (size.cx - tkAfxData.cxSmIcon) / 2);
    int y = std::max<int>(0, pItem->m_y + (size.cy - tkAfxData.cySmIcon) / 2);
    ::DrawIconEx(pDC->m_hDC, x, y, hIcon, tkAfxData.cxSmIcon, tkAfxData.cySmIcon, 0, NULL, DI_NORMAL);
}

void CTkMenuBar::DrawFrameButtonItem(CDC* pDC, CTkMenuBarItem* pItemBase)
{
    CTkMenuBarFrameButton* pItem = (CTkMenuBarFrameButton*)pItemBase;
    HWND hChild = GetActiveChild();
    DWORD dwStyle = hChild != NULL ? ::GetWindowLongA(hChild, GWL_STYLE) : 0;
    // A child with neither a minimize nor a maximize box gets no buttons drawn at all, the close
    // button included. With just one of the boxes, the button for the other is drawn disabled.
    if (!(dwStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
        return;
    UINT nState = 0;
    if (pItem->m_nKind == DFCS_CAPTIONMIN && !(dwStyle & WS_MINIMIZEBOX))
        nState = DFCS_INACTIVE;
    if (pItem->m_nKind == DFCS_CAPTIONRESTORE && !(dwStyle & WS_MAXIMIZEBOX))
        nState = DFCS_INACTIVE;
    int nIndex = -1;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); i++) {
        if (m_arrItems[i] == pItem)
            nIndex = (int)i;
    }
    // While one button holds the capture no other lights up under the pointer. The captured one
    // looks pressed only as long as the pointer is on it, which shows the user that letting go
    // elsewhere does nothing.
    BOOL bHot = m_nCapturedButton < 0 && m_nHotItem == nIndex;
    BOOL bPressed = m_nCapturedButton == nIndex && m_bPointerInCaptured;
    if (m_toolTip.m_hWnd != NULL)
        m_toolTip.SendMessage(TTM_POP);
    DrawFrameButton(pDC, GetItemRect(nIndex), pItem->m_nKind, nState, bHot, bPressed);
}

void CTkMenuBar::DrawFrameButton(CDC* pDC, const CRect& rect, UINT nKind, UINT nState, BOOL bHot, BOOL bPressed)
{
    // A disabled button is drawn by the system in both looks and needs no colours of the toolkit.
    if (nState & DFCS_INACTIVE) {
        CRect r = rect;
        pDC->DrawFrameControl(&r, DFC_CAPTION, nKind | DFCS_INACTIVE);
        return;
    }
    COLORREF clrBack = bPressed ? tkAfxData.clrToolkit[33 - 30] : bHot ? tkAfxData.clrToolkit[31 - 30]
                                                                     : tkAfxData.clr3DFace;
    if (tkAfxData.bFlatLook) {
        pDC->FillSolidRect(&rect, clrBack);
        if (bHot || bPressed)
            pDC->Draw3dRect(&rect, tkAfxData.clrHighlight, tkAfxData.clrHighlight);
        // The images in the strip must stand in this order: minimize, restore, close.
        int nImage = nKind == DFCS_CAPTIONMIN ? 0 : nKind == DFCS_CAPTIONRESTORE ? 1 : 2;
        COLORREF clrGlyph = bPressed ? tkAfxData.clrToolkit[47 - 30]
                                     : m_bFrameActive ? tkAfxData.clrMenuText : tkAfxData.clrGrayText;
        if (m_glyphs.m_hImageList == NULL)
            return;
        // the glyph's shape in the glyph colour
        CDC dcMask;
        dcMask.CreateCompatibleDC(pDC);
        CBitmap bmMask;
        bmMask.Attach(TkCreateBufferBitmap(pDC->m_hDC, 10, 10));
        CBitmap* pOld = dcMask.SelectObject(&bmMask);
        dcMask.FillSolidRect(0, 0, 10, 10, RGB(255, 255, 255));
        ::ImageList_Draw(m_glyphs.m_hImageList, nImage, dcMask.m_hDC, 0, 0, ILD_MASK);
        int x0 = rect.left + (rect.Width() - 10) / 2;
        int y0 = rect.top + (rect.Height() - 10) / 2;
        for (int y = 0; y < 10; y++) {
            for (int x = 0; x < 10; x++) {
                // The mask is black where the image has a glyph and white where it is transparent.
                // Copying just the black pixels in clrGlyph lets one strip serve the normal,
                // pressed and inactive colours.
                if (dcMask.GetPixel(x, y) == RGB(0, 0, 0))
                    pDC->SetPixel(x0 + x, y0 + y, clrGlyph);
            }
        }
        // The bitmap has to leave the DC before both are destroyed at the end of the block.
        dcMask.SelectObject(pOld);
    } else {
        CRect r = rect;
        pDC->DrawFrameControl(&r, DFC_CAPTION, nKind | (bPressed ? DFCS_PUSHED : 0));
    }
}

// ---- messages ----------------------------------------------------------------------------------

void CTkMenuBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CTkControlBar::OnSettingChange(uFlags, lpszSection);
    // The same menus are set again because the item sizes were measured with the old settings;
    // rebuilding the items measures them anew.
    SetMenu(m_hMenu, m_hWindowMenu);
    CWnd* pTop = GetTopLevelFrame();
    if (pTop != NULL && pTop->IsFrameWnd()) {
        CRect rect;
        pTop->GetWindowRect(&rect);
        // Setting the present size would send no size message, so the frame grows by one pixel and
        // shrinks back, which makes it lay out everything inside again.
        pTop->SetWindowPos(NULL, 0, 0, rect.Width() + 1, rect.Height() + 1, SWP_NOMOVE | SWP_FRAMECHANGED | SWP_NOZORDER);
        pTop->SetWindowPos(NULL, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_FRAMECHANGED | SWP_NOZORDER);
    }
}

void CTkMenuBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*)
{
    // No non-client area: the items' positions include the borders and the gripper, which the
    // bar paints in its client area.
}

// Borders and gripper are part of the client area here, so each point counts as client and the
// mouse arrives in the bar's client mouse handlers.
LRESULT CTkMenuBar::OnNcHitTest(CPoint) { return HTCLIENT; }

// ---- customization ----------------------------------------------------------------------------

namespace {

const BYTE kKeyEnd[4] = {0, 0, 0, 0};

HMENU FindSubMenuEntry(void* pBar, UINT nKey) { return ((CTkMenuBar*)pBar)->FindSubMenuByKey(nKey); }
void CustomizeModeEntry(void* pBar, BOOL bOn) { ((CTkMenuBar*)pBar)->EnableCustomization(bOn); }

// What the bar registers as the source of its commands while customize mode is on; its end takes
// the registration away.
struct CommandSource {
    CTkMenuBar* pBar;
    explicit CommandSource(CTkMenuBar* p) : pBar(p) {}
    // Must run while the object still exists, since the manager knows it by its address.
    ~CommandSource() { CTkCustomizeManager::Instance()->UnregisterAll(this); }
};
void CollectCommandsEntry(void* pSource, CObArray* pCategories)
{
    static_cast<CommandSource*>(pSource)->pBar->CollectCommands(pCategories);
}

// The text without its first "&" (a "&&" stays one "&").
CString WithoutMnemonic(const CString& strText)
{
    CString str = strText;
    int nAmp = str.Find('&');
    if (nAmp >= 0)
        str.Delete(nAmp);
    return str;
}

CString MenuItemText(HMENU hMenu, int nPos)
{
    // Room for 255 characters, more than MenuText gives. Texts for the keys have to be read
    // through this function everywhere, or a long text would be cut differently and its key would
    // not match.
    char sz[256] = {};
    ::GetMenuStringA(hMenu, nPos, sz, sizeof(sz), MF_BYPOSITION);
    return sz;
}

} // namespace

int CTkMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTkControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The customize sheet finds the popups of menu buttons through the bar.
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    pManager->m_cbCustomizeMode.Register(CustomizeModeEntry, this);
    // Assigned, not added to a list, so the bar created last is the one that answers.
    pManager->m_hookCommandPopup = TK_CALLBACK(FindSubMenuEntry, this);
    return 0;
}

void CTkMenuBar::OnDestroy()
{
    // The command source is registered under its own address and not the bar's, so the next line
    // alone would leave it behind.
    EnableCustomization(FALSE);
    CTkCustomizeManager::Instance()->UnregisterAll(this);
    CTkControlBar::OnDestroy();
}

DWORD CTkMenuBar::GetTitleKey(LPCTSTR lpszTitle)
{
    CTkCrc32 crc;
    crc.Update(lpszTitle, (UINT)strlen(lpszTitle));
    crc.Update(kKeyEnd, sizeof(kKeyEnd));
    return crc.GetValue();
}

// Makes a key for a submenu from its title and its item text. The end mark after each text keeps
// the border between them in the checksum: "ab" with "c" and "a" with "bc" feed different bytes.
DWORD CTkMenuBar::GetItemKey(LPCTSTR lpszTitle, LPCTSTR lpszItem)
{
    CTkCrc32 crc;
    crc.Update(lpszTitle, (UINT)strlen(lpszTitle));
    crc.Update(kKeyEnd, sizeof(kKeyEnd));
    crc.Update(lpszItem, (UINT)strlen(lpszItem));
    crc.Update(kKeyEnd, sizeof(kKeyEnd));
    return crc.GetValue();
}

HMENU CTkMenuBar::FindSubMenuByKey(UINT nKey)
{
    if (m_hMenu == NULL || !::IsMenu(m_hMenu))
        return NULL;
    int nTitles = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < nTitles; i++) {
        HMENU hPopup = ::GetSubMenu(m_hMenu, i);
        if (hPopup == NULL)
            continue;
        CString strTitle = MenuItemText(m_hMenu, i);
        int nItems = ::GetMenuItemCount(hPopup);
        for (int j = 0; j < nItems; j++) {
            HMENU hSub = ::GetSubMenu(hPopup, j);
            // Both texts go in unchanged, with ampersands and shortcut, just as CollectCommands
            // passes them. The search covers submenus directly inside a title's popup; deeper ones
            // are not found, and of two equal keys the first wins.
            if (hSub != NULL && GetItemKey(strTitle, MenuItemText(hPopup, j)) == nKey)
                return hSub;
        }
    }
    return NULL;
}

void CTkMenuBar::EnableCustomization(BOOL bEnable)
{
    // Nothing to do when the state is already as asked, so repeated calls neither register a
    // second source nor delete one twice. This also lets both OnDestroy and the destructor switch
    // it off.
    if ((m_pCommandSource != NULL) == (bEnable != 0))
        return;
    if (bEnable) {
        CommandSource* pSource = new CommandSource(this);
        m_pCommandSource = pSource;
        CTkCustomizeManager::Instance()->m_cbCategories.Register(CollectCommandsEntry, pSource);
    } else {
        delete static_cast<CommandSource*>(m_pCommandSource);
        m_pCommandSource = NULL;
    }
}

// Adds one category for each title with text and, in it, one description for each popup item with
// text; separators drop out that way. The new objects are handed over through the array and not
// deleted here.
void CTkMenuBar::CollectCommands(CObArray* pCategories)
{
    if (pCategories == NULL || m_hMenu == NULL || !::IsMenu(m_hMenu))
        return;
    int nTitles = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < nTitles; i++) {
        CString strTitle = MenuItemText(m_hMenu, i);
        if (strTitle.IsEmpty())
            continue;
        CTkCommandCategory* pCategory = new CTkCommandCategory;
        // The number follows the position in the menu, so the third title gets 1002 even if an
        // earlier one was left out for having no text.
        pCategory->m_nID = 1000 + i;
        pCategory->m_strName = WithoutMnemonic(strTitle);
        pCategories->Add(pCategory);
        HMENU hPopup = ::GetSubMenu(m_hMenu, i);
        int nItems = hPopup != NULL ? ::GetMenuItemCount(hPopup) : 0;
        for (int j = 0; j < nItems; j++) {
            CTkMenuItemInfo info;
            info.fMask = MIIM_ID | MIIM_SUBMENU;
            if (!::GetMenuItemInfoA(hPopup, (UINT)j, TRUE, &info))
                continue;
            CString strItem = MenuItemText(hPopup, j);
            if (strItem.IsEmpty())
                continue;
            CTkButtonDesc* pDesc = new CTkButtonDesc;
            pDesc->m_strTitle = WithoutMnemonic(strItem);
            // A tab separates the shortcut from the name: "&Open\tCtrl+O" is stored as "Open".
            int nTab = pDesc->m_strTitle.Find('\t');
            if (nTab >= 0)
                pDesc->m_strTitle = pDesc->m_strTitle.Left(nTab);
            if (info.hSubMenu != NULL) {
                // An item that opens a submenu has no command to send. It gets the command 0 and a
                // key made from the raw texts, by which FindSubMenuByKey finds the popup again
                // when the button is used.
                pDesc->m_nCmdID = 0;
                pDesc->m_strText = pDesc->m_strTitle;
                pDesc->SetMenuPopupKey(GetItemKey(strTitle, strItem));
            } else {
                pDesc->m_nCmdID = info.wID;
            }
            pCategory->m_arrDescs.Add(pDesc);
        }
    }
}
