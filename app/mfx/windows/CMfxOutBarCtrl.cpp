/*
 * Draws and runs a bar of stacked folder headers in which the selected folder shows either a
 * scrollable column of items or a child window. The layout is derived from m_nSelFolder,
 * m_nFirstItem and the flags whenever it is needed, and painting and hit testing share it. A press
 * sets m_nTrack and takes the capture; moves, timer ticks and the release act by that mode until
 * OnLButtonUp or EndTracking clears it. Switches, clicks and item moves are reported to the owner
 * by message. Folders and items belong to the control, image lists and child windows to the
 * caller.
 */
#include "CMfxOutBarCtrl.h"

#include <algorithm>

#include "MfxWindows.h"
#include "OwnerDrawMenu.h"

namespace {

// The context menu's pictures come from the program's toolbar.
const UINT kToolbarResource = 128;
const UINT kNotifyMessage = WM_USER + 1;
// Milliseconds between the checks whether the mouse has left the bar.
const UINT kHighlightDelay = 100;
// Milliseconds between scroll steps while an arrow is held, and also the wait before the first of
// them.
const UINT kScrollDelay = 300;

const char kSmallIconsText[] = "Kleine Symbole";
const char kLargeIconsText[] = "Große Symbole";
const char kRenameText[] = "Umbenennen";
const char kDeleteText[] = "Löschen";

// Measuring and drawing must both use this font, or labels would not fit their rectangles. It is a
// stock object and needs no deletion.
HFONT ItemFont() { return (HFONT)::GetStockObject(DEFAULT_GUI_FONT); }

// The program's own cursor is preferred; without one, pszFallback must name a system cursor,
// because it is loaded without a module.
HCURSOR LoadBarCursor(UINT nID, LPCTSTR pszFallback)
{
    HCURSOR hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nID));
    return hCursor != NULL ? hCursor : ::LoadCursorA(NULL, pszFallback);
}

} // namespace

IMPLEMENT_DYNCREATE(CMfxOutBarCtrl, CWnd)

BEGIN_MESSAGE_MAP(CMfxOutBarCtrl, CWnd)
    // window and painting
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_TIMER()
    // mouse
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_RBUTTONDOWN()
    ON_WM_SETCURSOR()
    // the context menu
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_COMMAND(kCmdSmallIcons, OnSmallIcons)
    ON_UPDATE_COMMAND_UI(kCmdSmallIcons, OnUpdateSmallIcons)
    ON_COMMAND(kCmdLargeIcons, OnLargeIcons)
    ON_UPDATE_COMMAND_UI(kCmdLargeIcons, OnUpdateLargeIcons)
    ON_COMMAND(kCmdRename, OnRename)
    ON_COMMAND(kCmdDelete, OnDelete)
    ON_MESSAGE(WM_USER + 1, OnUserMessage)
END_MESSAGE_MAP()

// ---- Records ------------------------------------------------------------------------------------

CMfxOutBarCtrl::CItem::CItem(int nImage, LPCTSTR pszLabel, DWORD_PTR dwData)
    : m_nImage(nImage), m_strLabel(pszLabel), m_dwData(dwData)
{
}

CMfxOutBarCtrl::CItem::~CItem() {}

// A new folder has no image lists of its own, so GetImageList falls back to those of the control.
CMfxOutBarCtrl::CFolder::CFolder(LPCTSTR pszName, DWORD_PTR dwData)
    : m_strName(pszName), m_dwData(dwData), m_pLargeImages(NULL), m_pSmallImages(NULL), m_pChild(NULL)
{
}

CMfxOutBarCtrl::CFolder::~CFolder()
{
    // The array holds untyped pointers, so the cast is needed for the item's destructor to run.
    // The image lists and the child window are left alone.
    for (INT_PTR i = 0; i < m_items.GetSize(); i++)
        delete (CItem*)m_items[i];
}

// ---- Construction -------------------------------------------------------------------------------

CMfxOutBarCtrl::CMfxOutBarCtrl()
{
    // The system colours are read once, here, and kept as long as the control lives.
    m_crBackground = ::GetSysColor(COLOR_APPWORKSPACE);
    m_crFace2 = ::GetSysColor(IsWindowsXPOrLater() ? COLOR_3DLIGHT : COLOR_BACKGROUND);
    m_crWindow = ::GetSysColor(COLOR_WINDOW);
    m_crBtnFace = ::GetSysColor(COLOR_BTNFACE);
    m_cr3DLight = ::GetSysColor(COLOR_3DLIGHT);
    m_crBtnHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_crBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_cr3DDkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    m_nFolderHeight = 22;
    m_nSmallIconGap = 4;
    m_nLargeIconGap = 3;
    m_nSmallSpacing = 10;
    m_nLargeSpacing = 8;
    m_nLeftMargin = 5;
    m_nTopMargin = 5;
    m_bUpArrow = m_bDownArrow = m_bUpPressed = m_bDownPressed = FALSE;
    m_rcUpArrow.SetRectEmpty();
    m_rcDownArrow.SetRectEmpty();
    m_nLastHitKind = kHitNone;
    m_nLastHitIndex = -1;
    // Milliseconds per animation step; a negative value makes SwitchFolder skip the animation.
    m_nAnimationDelay = 10;
    m_nSelectedItem = -1;
    m_nAnimationCount = 0;
    m_nAnimationStep = 0;
    // Holds until Create or SetFlags replaces it.
    m_dwFlags = 0x3FC;
    m_nHighlightFolder = -1;
    m_nPressedFolder = -1;
    m_nFirstItem = 0;
    m_nHighlightItem = -1;
    m_bHighlightPressed = FALSE;
    m_nDropRow = -1;
    m_nDropKind = 0;
    m_nSelFolder = -1; // no folder yet
    m_pLargeImages = NULL;
    m_pSmallImages = NULL;
    m_hCursorHeader = LoadBarCursor(kCursorHeader, IDC_HAND);
    m_hCursorDragValid = LoadBarCursor(kCursorDragValid, IDC_ARROW);
    m_hCursorDragElsewhere = LoadBarCursor(kCursorDragElsewhere, IDC_NO);
    // Made once and used by DrawDropMark at each paint during a drag.
    m_penDrop.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_nTrack = kTrackNone;
    m_nTrackIndex = -1;
    m_pContextMenu = NULL;
}

CMfxOutBarCtrl::~CMfxOutBarCtrl()
{
    for (INT_PTR i = 0; i < m_folders.GetSize(); i++)
        delete (CFolder*)m_folders[i];
    m_folders.RemoveAll();
}

BOOL CMfxOutBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwFlags)
{
    // Stored before CreateEx, so that messages sent during creation already see the right flags.
    m_dwFlags = dwFlags;
    // The class has no background brush. Together with OnEraseBkgnd, this leaves the drawing to
    // OnPaint and avoids flicker.
    LPCTSTR pszClass = AfxRegisterWndClass(0, ::LoadCursorA(NULL, IDC_ARROW), NULL, NULL);
    return CreateEx(0, pszClass, NULL, dwStyle, rect, pParentWnd, nID);
}

int CMfxOutBarCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

void CMfxOutBarCtrl::SetFlags(DWORD dwFlags)
{
    m_dwFlags = dwFlags;
    // Before the window exists the flags are only stored.
    if (m_hWnd != NULL)
        Invalidate();
}

// ---- Folders and items --------------------------------------------------------------------------

CMfxOutBarCtrl::CFolder* CMfxOutBarCtrl::GetFolder(int nFolder) const
{
    // Answers NULL for any index out of range, including the -1 of an empty bar, so callers may
    // pass m_nSelFolder unchecked and test the result.
    if (nFolder < 0 || nFolder >= m_folders.GetSize())
        return NULL;
    return (CFolder*)m_folders[nFolder];
}

CMfxOutBarCtrl::CItem* CMfxOutBarCtrl::GetItem(int nFolder, int nItem) const
{
    CFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL || nItem < 0 || nItem >= pFolder->m_items.GetSize())
        return NULL;
    return (CItem*)pFolder->m_items[nItem];
}

int CMfxOutBarCtrl::AddFolder(LPCTSTR pszName, DWORD_PTR dwData)
{
    int nIndex = (int)m_folders.Add(new CFolder(pszName, dwData));
    // The first folder becomes the selected one by itself, without a message to the owner.
    if (m_nSelFolder < 0)
        m_nSelFolder = 0;
    if (m_hWnd != NULL)
        Invalidate();
    return nIndex;
}

CString CMfxOutBarCtrl::GetFolderName(int nFolder) const
{
    CFolder* pFolder = GetFolder(nFolder);
    return pFolder != NULL ? pFolder->m_strName : CString();
}

BOOL CMfxOutBarCtrl::RemoveFolder(int nFolder)
{
    CFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL)
        return FALSE;
    // The child window is only hidden, not destroyed, as it belongs to the caller.
    if (pFolder->m_pChild != NULL && pFolder->m_pChild->GetSafeHwnd() != NULL)
        pFolder->m_pChild->ShowWindow(SW_HIDE);
    m_folders.RemoveAt(nFolder);
    delete pFolder;
    // Kept to tell below whether other contents are shown now. With folder 2 selected, removing 3
    // keeps 2, removing 2 selects 1, and removing 1 selects 0.
    int nOldSel = m_nSelFolder;
    // The deleted folder was selected or lay before it: the folder before the deleted one.
    if (nFolder <= m_nSelFolder)
        m_nSelFolder = nFolder > 0 ? nFolder - 1 : 0;
    if (m_folders.GetSize() == 0)
        m_nSelFolder = -1;
    // The second test is for removing folder 0 while it is selected: the number stays 0, but it
    // now means another folder, so scroll position and selected item must start anew.
    if (m_nSelFolder != nOldSel || nFolder == nOldSel) {
        m_nFirstItem = 0;
        m_nSelectedItem = -1;
    }
    // The folders after the removed one have moved up by one, so remembered indexes could point to
    // the wrong header.
    m_nHighlightFolder = m_nPressedFolder = -1;
    m_nHighlightItem = -1;
    CFolder* pSel = GetFolder(m_nSelFolder);
    if (m_hWnd != NULL) {
        if (pSel != NULL && pSel->m_pChild != NULL && pSel->m_pChild->GetSafeHwnd() != NULL) {
            CRect rcInside;
            GetInsideRect(rcInside);
            pSel->m_pChild->MoveWindow(rcInside);
            pSel->m_pChild->ShowWindow(SW_SHOW);
        }
        Invalidate();
    }
    return TRUE;
}

void CMfxOutBarCtrl::SetFolderChild(int nFolder, CWnd* pChild)
{
    CFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL)
        return;
    // From now on the child takes the place of the items: Render, HitTest and PlaceArrows skip
    // them while it is set.
    pFolder->m_pChild = pChild;
    if (pChild != NULL && pChild->GetSafeHwnd() != NULL) {
        CRect rcInside;
        GetInsideRect(rcInside);
        // The rectangle is in the bar's client coordinates, so the window passed in must be a
        // child of the bar.
        pChild->MoveWindow(rcInside);
        pChild->ShowWindow(nFolder == m_nSelFolder ? SW_SHOW : SW_HIDE);
    }
    if (m_hWnd != NULL)
        Invalidate();
}

// Only the pointer is stored, so the list must stay alive while it is set. NULL brings back the
// control's own list.
void CMfxOutBarCtrl::SetFolderImageList(int nFolder, CImageList* pImages, BOOL bSmall)
{
    CFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL)
        return;
    (bSmall ? pFolder->m_pSmallImages : pFolder->m_pLargeImages) = pImages;
    if (m_hWnd != NULL)
        Invalidate();
}

void CMfxOutBarCtrl::SetImageList(CImageList* pImages, BOOL bSmall)
{
    (bSmall ? m_pSmallImages : m_pLargeImages) = pImages;
    if (m_hWnd != NULL)
        Invalidate();
}

int CMfxOutBarCtrl::InsertItem(int nFolder, int nIndex, LPCTSTR pszLabel, int nImage, DWORD_PTR dwData)
{
    CFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL)
        return -1;
    // An index out of range appends, and the place really used is returned: with three items, both
    // -1 and 9 become 3.
    if (nIndex < 0 || nIndex > pFolder->m_items.GetSize())
        nIndex = (int)pFolder->m_items.GetSize();
    pFolder->m_items.InsertAt(nIndex, new CItem(nImage, pszLabel, dwData));
    if (m_hWnd != NULL && nFolder == m_nSelFolder)
        Invalidate();
    return nIndex;
}

BOOL CMfxOutBarCtrl::RemoveItem(int nFolder, int nItem)
{
    CItem* pItem = GetItem(nFolder, nItem);
    if (pItem == NULL)
        return FALSE;
    CFolder* pFolder = GetFolder(nFolder);
    pFolder->m_items.RemoveAt(nItem);
    delete pItem;
    // Selection, highlight and scroll position refer to the selected folder only; removing an item
    // elsewhere does not touch them.
    if (nFolder == m_nSelFolder) {
        // With item 3 selected, removing 3 clears the selection, removing 1 turns it into 2, and
        // removing 5 leaves it alone.
        if (m_nSelectedItem == nItem)
            m_nSelectedItem = -1;
        else if (m_nSelectedItem > nItem)
            m_nSelectedItem--;
        m_nHighlightItem = -1;
        // Keeps the first shown item within the list: if it was 4 of five items and one goes, it
        // becomes 3. For an emptied folder the count minus one is -1, which is raised to 0.
        if (m_nFirstItem >= pFolder->m_items.GetSize())
            m_nFirstItem = std::max(0, (int)pFolder->m_items.GetSize() - 1);
        if (m_hWnd != NULL)
            Invalidate();
    }
    return TRUE;
}

int CMfxOutBarCtrl::GetItemCount(int nFolder) const
{
    CFolder* pFolder = GetFolder(nFolder);
    return pFolder != NULL ? (int)pFolder->m_items.GetSize() : 0;
}

CString CMfxOutBarCtrl::GetItemText(int nFolder, int nItem) const
{
    CItem* pItem = GetItem(nFolder, nItem);
    return pItem != NULL ? pItem->m_strLabel : CString();
}

DWORD_PTR CMfxOutBarCtrl::GetItemData(int nFolder, int nItem) const
{
    CItem* pItem = GetItem(nFolder, nItem);
    return pItem != NULL ? pItem->m_dwData : 0;
}

// The folder's own list comes before the control's. The handle is checked after that choice, so
// callers get either a list that can be drawn from or NULL.
CImageList* CMfxOutBarCtrl::GetImageList(int nFolder, BOOL bSmall) const
{
    CFolder* pFolder = GetFolder(nFolder);
    CImageList* pImages = NULL;
    if (pFolder != NULL)
        pImages = bSmall ? pFolder->m_pSmallImages : pFolder->m_pLargeImages;
    if (pImages == NULL)
        pImages = bSmall ? m_pSmallImages : m_pLargeImages;
    return pImages != NULL && pImages->GetSafeHandle() != NULL ? pImages : NULL;
}

// ---- Geometry -----------------------------------------------------------------------------------

void CMfxOutBarCtrl::GetInsideRect(CRect& rect) const
{
    GetClientRect(&rect);
    int nCount = GetFolderCount();
    // Without a folder the whole client area counts as the inside.
    if (m_nSelFolder < 0 || nCount == 0)
        return;
    // With four folders 22 high, folder 1 selected and a client height of 400, the inside runs
    // from 2 * 22 - 1 = 43 to 400 - 2 * 22 = 356.
    rect.top = (m_nSelFolder + 1) * m_nFolderHeight - 1;
    rect.bottom -= (nCount - m_nSelFolder - 1) * m_nFolderHeight;
}

// Headers up to the selected one stack from the top, the others from the bottom, with the inside
// area between them. In a bar 400 high with four folders and folder 1 selected, headers 0 and 1
// lie at -1 to 21 and 21 to 43, headers 2 and 3 at 356 to 378 and 378 to 400.
BOOL CMfxOutBarCtrl::GetFolderRect(int nFolder, CRect& rect) const
{
    if (GetFolder(nFolder) == NULL)
        return FALSE;
    CRect rcClient;
    GetClientRect(&rcClient);
    rect = rcClient;
    if (nFolder <= m_nSelFolder) {
        // Starting at -1 pushes the separating line of the topmost header out of view.
        rect.top = nFolder * m_nFolderHeight - 1;
    } else {
        rect.top = rcClient.bottom - (GetFolderCount() - nFolder) * m_nFolderHeight;
    }
    rect.bottom = rect.top + m_nFolderHeight;
    return TRUE;
}

CSize CMfxOutBarCtrl::GetIconSize(int nFolder) const
{
    BOOL bSmall = (m_dwFlags & kSmallIcons) != 0;
    CImageList* pImages = GetImageList(nFolder, bSmall);
    // These sizes hold when there is no image list, so items keep their place even without
    // pictures.
    int cx = bSmall ? 16 : 32, cy = cx;
    if (pImages != NULL)
        ::ImageList_GetIconSize(pImages->GetSafeHandle(), &cx, &cy);
    return CSize(cx, cy);
}

// The DC must already have the item font selected, since the label is measured with whatever font
// it holds.
CSize CMfxOutBarCtrl::GetItemSize(CDC* pDC, int nFolder, int nItem, const CRect& rcInside) const
{
    CItem* pItem = GetItem(nFolder, nItem);
    if (pItem == NULL)
        return CSize(0, 0);
    CSize icon = GetIconSize(nFolder);
    if (m_dwFlags & kSmallIcons) {
        CRect rcText(0, 0, 0, 0);
        pDC->DrawText(pItem->m_strLabel, &rcText, DT_CALCRECT | DT_SINGLELINE);
        return CSize(icon.cx + m_nSmallIconGap + rcText.Width(), std::max((int)icon.cy, rcText.Height()));
    }
    CRect rcText(0, 0, rcInside.Width(), 0);
    pDC->DrawText(pItem->m_strLabel, &rcText, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    // A picture of 32 with a label line of 13 gives 32 + 3 + 8 + 13 = 56. A label wider than the
    // inside wraps, and each further line adds to the height.
    return CSize(std::max((int)icon.cx, rcText.Width()), icon.cy + m_nLargeIconGap + 8 + rcText.Height());
}

// Gives the place of an item of the selected folder in client coordinates. Items can differ in
// height, so the heights before it are added up at each call; nothing is cached that would have to
// be kept up to date.
BOOL CMfxOutBarCtrl::GetItemRect(int nItem, CRect& rect)
{
    if (GetItem(m_nSelFolder, nItem) == NULL || m_hWnd == NULL)
        return FALSE;
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(CFont::FromHandle(ItemFont()));
    CRect rcInside;
    GetInsideRect(rcInside);
    int nSpacing = (m_dwFlags & kSmallIcons) ? m_nSmallSpacing : m_nLargeSpacing;
    int y = rcInside.top;
    for (int i = 0; i < nItem; i++)
        y += GetItemSize(&dc, m_nSelFolder, i, rcInside).cy + nSpacing;
    // Takes off the items scrolled out at the top. With items of 56 and a spacing of 8, an inside
    // top of 43 and first item 1, item 3 gets 43 + 3 * 64 - 64 = 171, and the margin makes it 176.
    // Items before the first one land above the inside.
    for (int i = 0; i < m_nFirstItem && i < GetItemCount(m_nSelFolder); i++)
        y -= GetItemSize(&dc, m_nSelFolder, i, rcInside).cy + nSpacing;
    CSize size = GetItemSize(&dc, m_nSelFolder, nItem, rcInside);
    dc.SelectObject(pOldFont);
    if (m_dwFlags & kSmallIcons)
        rect.SetRect(rcInside.left + m_nLeftMargin, y + m_nTopMargin, rcInside.left + m_nLeftMargin + size.cx, y + m_nTopMargin + size.cy);
    else // spans the inside width, picture and label centred
        rect.SetRect(rcInside.left + m_nLeftMargin, y + m_nTopMargin, rcInside.right - m_nLeftMargin, y + m_nTopMargin + size.cy);
    return TRUE;
}

// Splits the rectangle from GetItemRect into picture and label. Drawing, frames and hit testing
// all use it, so a click counts where the parts are seen. The DC needs the item font.
void CMfxOutBarCtrl::GetItemParts(CDC* pDC, int nItem, const CRect& rcItem, CRect& rcIcon, CRect& rcLabel)
{
    CItem* pItem = GetItem(m_nSelFolder, nItem);
    CSize icon = GetIconSize(m_nSelFolder);
    if (m_dwFlags & kSmallIcons) {
        rcIcon.SetRect(rcItem.left, rcItem.top + (rcItem.Height() - icon.cy) / 2, rcItem.left + icon.cx, 0);
        rcIcon.bottom = rcIcon.top + icon.cy;
        rcLabel.SetRect(rcIcon.right + m_nSmallIconGap, rcItem.top, rcItem.right, rcItem.bottom);
        return;
    }
    // Picture and label are centred on the same line: an item from 5 to 115 has its middle at 60,
    // and a picture 32 wide runs from 44 to 76.
    int xMid = (rcItem.left + rcItem.right) / 2;
    rcIcon.SetRect(xMid - icon.cx / 2, rcItem.top, xMid - icon.cx / 2 + icon.cx, rcItem.top + icon.cy);
    CRect rcInside;
    GetInsideRect(rcInside);
    // The label is measured with the width and flags of GetItemSize, so it wraps in the same
    // places.
    CRect rcText(0, 0, rcInside.Width(), 0);
    if (pItem != NULL)
        pDC->DrawText(pItem->m_strLabel, &rcText, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    rcLabel.SetRect(xMid - rcText.Width() / 2, rcIcon.bottom + m_nLargeIconGap, 0, 0);
    rcLabel.right = rcLabel.left + rcText.Width();
    rcLabel.bottom = rcLabel.top + rcText.Height();
}

BOOL CMfxOutBarCtrl::CanScrollDown()
{
    int nCount = GetItemCount(m_nSelFolder);
    CRect rcLast, rcInside;
    if (nCount == 0 || !GetItemRect(nCount - 1, rcLast))
        return FALSE;
    GetInsideRect(rcInside);
    // GetItemRect already allows for the scroll position, so the answer changes with each step and
    // becomes FALSE once the last item fits.
    return rcLast.bottom > rcInside.bottom;
}

// Works out the arrow rectangles and whether each arrow is shown. HitTest and Render both call it
// first, so the flags fit the current scroll position; the parameter is not used.
void CMfxOutBarCtrl::PlaceArrows(CDC*)
{
    CFolder* pFolder = GetFolder(m_nSelFolder);
    // A folder with a child window has no items to scroll, so both arrows are off.
    if (pFolder == NULL || pFolder->m_pChild != NULL) {
        m_bUpArrow = m_bDownArrow = FALSE;
        return;
    }
    CRect rcInside;
    GetInsideRect(rcInside);
    int s = ::GetSystemMetrics(SM_CXVSCROLL);
    m_rcUpArrow.SetRect(rcInside.right - 5 - s, rcInside.top + 5, rcInside.right - 5, rcInside.top + 5 + s);
    m_rcDownArrow.SetRect(rcInside.right - 5 - s, rcInside.bottom - 5 - s, rcInside.right - 5, rcInside.bottom - 5);
    m_bUpArrow = m_nFirstItem != 0;
    m_bDownArrow = CanScrollDown();
}

// Answers the kind of thing under a client point. pIndex gets the folder or item number, or -1 for
// an arrow or nothing, and may be NULL.
int CMfxOutBarCtrl::HitTest(CPoint point, int* pIndex)
{
    int nIndex = -1;
    int nKind = kHitNone;
    CFolder* pFolder = GetFolder(m_nSelFolder);
    if (pFolder != NULL) {
        PlaceArrows(NULL);
        CRect rect;
        // The arrows lie over the items and so are tested before them.
        if (m_bUpArrow && m_rcUpArrow.PtInRect(point)) {
            nKind = kHitUpArrow;
        } else if (m_bDownArrow && m_rcDownArrow.PtInRect(point)) {
            nKind = kHitDownArrow;
        } else {
            for (int i = 0; i < GetFolderCount(); i++) {
                if (GetFolderRect(i, rect) && rect.PtInRect(point)) {
                    nKind = kHitFolder;
                    nIndex = i;
                    break;
                }
            }
            CRect rcInside;
            GetInsideRect(rcInside);
            if (nKind == kHitNone && pFolder->m_pChild == NULL && rcInside.PtInRect(point)) {
                CClientDC dc(this);
                CFont* pOldFont = dc.SelectObject(CFont::FromHandle(ItemFont()));
                for (int i = m_nFirstItem; i < GetItemCount(m_nSelFolder); i++) {
                    // Items follow each other downwards, so the first one below the inside ends
                    // the search.
                    if (!GetItemRect(i, rect) || rect.top > rcInside.bottom)
                        break;
                    CRect rcIcon, rcLabel;
                    GetItemParts(&dc, i, rect, rcIcon, rcLabel);
                    // With small icons the whole item rectangle counts. A large item spans the
                    // width of the bar, so only its picture and label count and the blank space
                    // beside them does not.
                    BOOL bHit = (m_dwFlags & kSmallIcons) ? rect.PtInRect(point) : (rcIcon.PtInRect(point) || rcLabel.PtInRect(point));
                    if (bHit) {
                        nKind = kHitItem;
                        nIndex = i;
                        break;
                    }
                }
                dc.SelectObject(pOldFont);
            }
        }
    }
    if (pIndex != NULL)
        *pIndex = nIndex;
    return nKind;
}

// ---- Painting -----------------------------------------------------------------------------------

BOOL CMfxOutBarCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CMfxOutBarCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CDC memDC;
    CBitmap bitmap;
    // An empty client area still asks for a bitmap of one pixel.
    if (!memDC.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, std::max(1, rcClient.Width()), std::max(1, rcClient.Height())))
        return;
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    Render(&memDC, rcClient);
    // The insertion mark goes into the bitmap, so it appears together with the items and does not
    // flicker while it moves.
    if (m_nTrack == kTrackDrag)
        DrawDropMark(&memDC);
    dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOldBitmap);
    // Highlights are drawn on the screen after the copy, as HighlightItem also draws and removes
    // them there between paints.
    DrawHighlights(&dc);
}

// Draws from the current m_nSelFolder and m_nFirstItem, not from parameters. AnimateSwitch relies
// on this to get a picture of a folder that is not selected yet.
void CMfxOutBarCtrl::Render(CDC* pDC, const CRect& rcClient)
{
    CFolder* pFolder = GetFolder(m_nSelFolder);
    // With a child window the background is not filled, as the child draws its own area.
    if (pFolder == NULL || pFolder->m_pChild == NULL)
        pDC->FillSolidRect(rcClient, m_crBackground);
    CFont* pOldFont = pDC->SelectObject(CFont::FromHandle(ItemFont()));
    for (int i = 0; i < GetFolderCount(); i++)
        DrawFolderHeader(pDC, i, i == m_nPressedFolder);
    if (pFolder != NULL && pFolder->m_pChild == NULL) {
        PlaceArrows(pDC);
        // The arrows are drawn first and cut out of the clipping area, so that items cannot be
        // painted over them. RestoreDC lifts this clipping and the limit to the inside again.
        int nSaved = pDC->SaveDC();
        if (m_bUpArrow) {
            pDC->DrawFrameControl(m_rcUpArrow, DFC_SCROLL, DFCS_SCROLLUP | (m_bUpPressed ? DFCS_PUSHED : 0));
            pDC->ExcludeClipRect(m_rcUpArrow);
        }
        if (m_bDownArrow) {
            pDC->DrawFrameControl(m_rcDownArrow, DFC_SCROLL, DFCS_SCROLLDOWN | (m_bDownPressed ? DFCS_PUSHED : 0));
            pDC->ExcludeClipRect(m_rcDownArrow);
        }
        CRect rcInside;
        GetInsideRect(rcInside);
        pDC->IntersectClipRect(rcInside);
        DrawItems(pDC);
        pDC->RestoreDC(nSaved);
    }
    pDC->SelectObject(pOldFont);
}

void CMfxOutBarCtrl::DrawFolderHeader(CDC* pDC, int nFolder, BOOL bPressed)
{
    CRect rect;
    if (!GetFolderRect(nFolder, rect))
        return;
    // The topmost row of the header is a separating line; the raised or sunken frame starts one
    // pixel below it.
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, m_crFace2);
    CRect rcFrame(rect.left, rect.top + 1, rect.right, rect.bottom);
    if (bPressed) {
        pDC->Draw3dRect(rcFrame, m_cr3DDkShadow, m_crBtnHighlight);
        rcFrame.DeflateRect(1, 1);
        pDC->Draw3dRect(rcFrame, m_crFace2, m_crBtnFace);
    } else {
        pDC->Draw3dRect(rcFrame, m_crBtnHighlight, m_crFace2);
    }
    rcFrame.DeflateRect(1, 1);
    pDC->FillSolidRect(rcFrame, m_crBtnFace);
    // The label moves with the pressed header, one pixel right and down.
    if (bPressed)
        rcFrame.OffsetRect(1, 1);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    CFolder* pFolder = GetFolder(nFolder);
    pDC->DrawText(pFolder->m_strName, &rcFrame, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CMfxOutBarCtrl::DrawItems(CDC* pDC)
{
    CRect rcInside;
    GetInsideRect(rcInside);
    for (int i = m_nFirstItem; i < GetItemCount(m_nSelFolder); i++) {
        CRect rect;
        // The loop ends as in HitTest, so the items drawn are the ones that can be hit.
        if (!GetItemRect(i, rect) || rect.top > rcInside.bottom)
            break;
        DrawItem(pDC, i);
    }
}

void CMfxOutBarCtrl::DrawItem(CDC* pDC, int nItem)
{
    CItem* pItem = GetItem(m_nSelFolder, nItem);
    CRect rect, rcIcon, rcLabel;
    if (pItem == NULL || !GetItemRect(nItem, rect))
        return;
    GetItemParts(pDC, nItem, rect, rcIcon, rcLabel);
    CImageList* pImages = GetImageList(m_nSelFolder, (m_dwFlags & kSmallIcons) != 0);
    // A negative image number draws the label alone; the space for the picture remains.
    if (pImages != NULL && pItem->m_nImage >= 0)
        ::ImageList_Draw(pImages->GetSafeHandle(), pItem->m_nImage, pDC->GetSafeHdc(), rcIcon.left, rcIcon.top, ILD_TRANSPARENT);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_crWindow);
    if (m_dwFlags & kSmallIcons)
        pDC->DrawText(pItem->m_strLabel, &rcLabel, DT_SINGLELINE | DT_VCENTER);
    else
        pDC->DrawText(pItem->m_strLabel, &rcLabel, DT_CENTER | DT_WORDBREAK);
    if ((m_dwFlags & kSelectedFrame) && nItem == m_nSelectedItem)
        DrawIconFrame(pDC, nItem, m_cr3DDkShadow, m_crBtnHighlight);
}

void CMfxOutBarCtrl::DrawIconFrame(CDC* pDC, int nItem, COLORREF crTopLeft, COLORREF crBottomRight)
{
    CRect rect, rcIcon, rcLabel;
    if (!GetItemRect(nItem, rect))
        return;
    // Callers such as DrawHighlights pass a DC without the item font, and GetItemParts measures
    // the label with it.
    CFont* pOldFont = pDC->SelectObject(CFont::FromHandle(ItemFont()));
    GetItemParts(pDC, nItem, rect, rcIcon, rcLabel);
    pDC->SelectObject(pOldFont);
    // The frame lies two pixels outside the picture, so HighlightItem can wipe it out in the
    // background colour without touching the picture.
    rcIcon.InflateRect(2, 2);
    pDC->Draw3dRect(rcIcon, crTopLeft, crBottomRight);
}

void CMfxOutBarCtrl::DrawHighlights(CDC* pDC)
{
    CRect rect;
    // A pressed header already has its sunken frame from Render, so no raised one is drawn over
    // it.
    if (m_nHighlightFolder >= 0 && GetFolderRect(m_nHighlightFolder, rect) && m_nHighlightFolder != m_nPressedFolder) {
        rect.top += 1;
        pDC->Draw3dRect(rect, m_crBtnHighlight, m_cr3DDkShadow);
        rect.DeflateRect(1, 1);
        pDC->Draw3dRect(rect, m_crBtnFace, m_crBtnShadow);
    }
    CFolder* pFolder = GetFolder(m_nSelFolder);
    if (m_nHighlightItem >= 0 && pFolder != NULL && pFolder->m_pChild == NULL) {
        CRect rcInside;
        GetInsideRect(rcInside);
        int nSaved = pDC->SaveDC();
        // The first or last item may be partly hidden; its frame must not run into the headers.
        pDC->IntersectClipRect(rcInside);
        if (m_bHighlightPressed)
            DrawIconFrame(pDC, m_nHighlightItem, m_cr3DDkShadow, m_crBtnFace);
        else
            DrawIconFrame(pDC, m_nHighlightItem, m_crBtnFace, m_cr3DDkShadow);
        pDC->RestoreDC(nSaved);
    }
}

void CMfxOutBarCtrl::HighlightFolder(int nFolder)
{
    // Moves within the same header end here, so they do not draw or set the timer again.
    if (nFolder == m_nHighlightFolder)
        return;
    CRect rect;
    int nOld = m_nHighlightFolder;
    // Changed before the repaint below, so that OnPaint no longer draws the old frame.
    m_nHighlightFolder = nFolder;
    if (nOld >= 0 && GetFolderRect(nOld, rect)) {
        InvalidateRect(rect, FALSE);
        UpdateWindow();
    } else if (nFolder >= 0) {
        CClientDC dc(this);
        DrawHighlights(&dc);
    }
    // No mouse move arrives once the cursor is outside the bar, so a timer watches for that and
    // takes the highlight off.
    if (nFolder >= 0)
        SetTimer(kHighlightTimer, kHighlightDelay, NULL);
}

void CMfxOutBarCtrl::HighlightItem(int nItem, BOOL bPressed)
{
    if (nItem == m_nHighlightItem && bPressed == m_bHighlightPressed)
        return;
    CClientDC dc(this);
    CRect rcInside;
    GetInsideRect(rcInside);
    dc.IntersectClipRect(rcInside);
    // Only a different item needs its frame removed. If just the pressed state changed, the new
    // frame is drawn over the old one in the same place.
    if (m_nHighlightItem >= 0 && m_nHighlightItem != nItem) {
        // off again: the frame in the background colour, or the selected item's own frame
        if ((m_dwFlags & kSelectedFrame) && m_nHighlightItem == m_nSelectedItem)
            DrawIconFrame(&dc, m_nHighlightItem, m_cr3DDkShadow, m_crBtnHighlight);
        else
            DrawIconFrame(&dc, m_nHighlightItem, m_crBackground, m_crBackground);
    }
    // The members are kept in step with the screen, so a later OnPaint draws the same frame again.
    m_nHighlightItem = nItem;
    m_bHighlightPressed = bPressed;
    if (nItem >= 0) {
        if (bPressed)
            DrawIconFrame(&dc, nItem, m_cr3DDkShadow, m_crBtnFace);
        else
            DrawIconFrame(&dc, nItem, m_crBtnFace, m_cr3DDkShadow);
        SetTimer(kHighlightTimer, kHighlightDelay, NULL);
    }
}

// Marks where a dragged item would go. Row n means before item n, and the item count means after
// the last one.
void CMfxOutBarCtrl::DrawDropMark(CDC* pDC)
{
    int nCount = GetItemCount(m_nSelFolder);
    if (m_nDropRow < 0 || nCount == 0)
        return;
    CRect rcInside, rect;
    GetInsideRect(rcInside);
    int nSpacing = (m_dwFlags & kSmallIcons) ? m_nSmallSpacing : m_nLargeSpacing;
    int y;
    if (m_nDropRow < nCount) {
        GetItemRect(m_nDropRow, rect);
        // Puts the double line into the gap between two items: with a spacing of 8 it takes the
        // rows 5 and 4 pixels above the item.
        y = rect.top - nSpacing / 2 - 1;
    } else {
        GetItemRect(nCount - 1, rect);
        y = rect.bottom + nSpacing / 2;
    }
    int xLeft = rcInside.left + m_nLeftMargin, xRight = rcInside.right - m_nLeftMargin - 1;
    CPen* pOldPen = pDC->SelectObject(&m_penDrop);
    for (int d = 0; d < 2; d++) {
        pDC->MoveTo(xLeft, y + d);
        // LineTo leaves out its end point, hence the extra pixel.
        pDC->LineTo(xRight + 1, y + d);
    }
    // Draws an arrowhead at each end from three upright lines that get shorter inwards. They cover
    // y - 3 to y + 4, y - 2 to y + 3 and y - 1 to y + 2, so 8, 6 and 4 pixels, centred on the
    // double line.
    for (int d = 0; d < 3; d++) {
        pDC->MoveTo(xLeft + d, y - 3 + d);
        pDC->LineTo(xLeft + d, y + 5 - d);
        pDC->MoveTo(xRight - d, y - 3 + d);
        pDC->LineTo(xRight - d, y + 5 - d);
    }
    pDC->SelectObject(pOldPen);
}

// ---- Folder switching and scrolling -------------------------------------------------------------

void CMfxOutBarCtrl::SetSelFolder(int nFolder) { SwitchFolder(nFolder); }

void CMfxOutBarCtrl::SwitchFolder(int nFolder)
{
    CFolder* pNew = GetFolder(nFolder);
    // Selecting the current folder again does nothing and sends no message.
    if (pNew == NULL || nFolder == m_nSelFolder)
        return;
    int nOld = m_nSelFolder;
    CFolder* pOld = GetFolder(nOld);
    // Hidden before the animation, or it would lie over the pictures drawn there.
    if (pOld != NULL && pOld->m_pChild != NULL && pOld->m_pChild->GetSafeHwnd() != NULL)
        pOld->m_pChild->ShowWindow(SW_HIDE);
    // Must run before m_nSelFolder changes, because the first picture is rendered from the old
    // state. It is left out for a hidden window or when there was no folder before.
    if ((m_dwFlags & kAnimate) && m_nAnimationDelay >= 0 && m_hWnd != NULL && IsWindowVisible() && nOld >= 0)
        AnimateSwitch(nOld, nFolder);
    m_nSelFolder = nFolder;
    // The new folder starts at its top with nothing selected, as these members hold the state of
    // one folder only.
    m_nFirstItem = 0;
    m_nSelectedItem = -1;
    m_nHighlightItem = -1;
    if (pNew->m_pChild != NULL && pNew->m_pChild->GetSafeHwnd() != NULL) {
        // Asked for after m_nSelFolder has changed, since the inside area depends on the
        // selection.
        CRect rcInside;
        GetInsideRect(rcInside);
        pNew->m_pChild->MoveWindow(rcInside);
        pNew->m_pChild->ShowWindow(SW_SHOW);
    }
    // The owner is told when the new state is complete, so it can query the bar from its handler.
    // The repaint waits until it has answered.
    NotifyOwner(kNotifyFolderChanged, nFolder);
    if (m_hWnd != NULL) {
        Invalidate();
        UpdateWindow();
    }
}

void CMfxOutBarCtrl::AnimateSwitch(int nOldFolder, int nNewFolder)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    int cx = rcClient.Width(), cy = rcClient.Height();
    if (cx <= 0 || cy <= 0)
        return;
    CClientDC dc(this);
    CDC oldDC, newDC;
    CBitmap oldBitmap, newBitmap;
    // Without the bitmaps there is simply no animation; SwitchFolder still completes the change.
    if (!oldDC.CreateCompatibleDC(&dc) || !newDC.CreateCompatibleDC(&dc) || !oldBitmap.CreateCompatibleBitmap(&dc, cx, cy) ||
        !newBitmap.CreateCompatibleBitmap(&dc, cx, cy))
        return;
    CBitmap* pOldOld = oldDC.SelectObject(&oldBitmap);
    CBitmap* pOldNew = newDC.SelectObject(&newBitmap);
    // Render reads the members, so they are set to the new folder for the second picture and then
    // put back. SwitchFolder makes the real change afterwards.
    int nFirst = m_nFirstItem;
    Render(&oldDC, rcClient);
    m_nSelFolder = nNewFolder;
    m_nFirstItem = 0;
    Render(&newDC, rcClient);
    m_nSelFolder = nOldFolder;
    m_nFirstItem = nFirst;
    // The new content pushes the old one out: upwards when the new folder lies below.
    BOOL bUpwards = nNewFolder > nOldFolder;
    m_nAnimationStep = m_nFolderHeight;
    m_nAnimationCount = 0;
    // One header height per step: at a height of 400, d runs from 22 to 396 in 18 steps, about 180
    // ms at the default delay plus the drawing. The repaint in SwitchFolder shows the final state.
    for (int d = m_nAnimationStep; d < cy; d += m_nAnimationStep) {
        // The old picture slides by d, while the new one is copied from and to the same rows, so
        // it is uncovered in its final place.
        if (bUpwards) {
            dc.BitBlt(0, 0, cx, cy - d, &oldDC, 0, d, SRCCOPY);
            dc.BitBlt(0, cy - d, cx, d, &newDC, 0, cy - d, SRCCOPY);
        } else {
            dc.BitBlt(0, d, cx, cy - d, &oldDC, 0, 0, SRCCOPY);
            dc.BitBlt(0, 0, cx, d, &newDC, 0, 0, SRCCOPY);
        }
        // The flush puts this step on the screen before the pause; batched drawing could otherwise
        // show several steps at once.
        m_nAnimationCount++;
        ::GdiFlush();
        ::Sleep(m_nAnimationDelay);
    }
    oldDC.SelectObject(pOldOld);
    newDC.SelectObject(pOldNew);
}

void CMfxOutBarCtrl::ScrollItems(int nDelta)
{
    int nCount = GetItemCount(m_nSelFolder);
    // Stays between 0 and the last item. In an empty folder the inner minimum is -1, and the outer
    // maximum makes it 0.
    int nFirst = std::max(0, std::min(m_nFirstItem + nDelta, nCount - 1));
    if (nFirst == m_nFirstItem)
        return;
    m_nFirstItem = nFirst;
    // The items move under the mouse, so the highlighted one is no longer where it was.
    m_nHighlightItem = -1;
    Invalidate();
    UpdateWindow();
}

// Finds the first item whose middle lies below the point. With items at 48 to 104 and 112 to 168,
// a y of 100 is past the first middle, 76, but above the second, 140, so the row is 1. Below the
// last middle it is the item count.
int CMfxOutBarCtrl::DropRowAt(CPoint point)
{
    int nCount = GetItemCount(m_nSelFolder);
    for (int i = m_nFirstItem; i < nCount; i++) {
        CRect rect;
        if (!GetItemRect(i, rect))
            break;
        if (point.y < (rect.top + rect.bottom) / 2)
            return i;
    }
    return nCount;
}

// Sends the message and waits for the answer. Without an owner window the answer is 0, which for a
// move means that the item stays where it is.
LRESULT CMfxOutBarCtrl::NotifyOwner(WPARAM wParam, LPARAM lParam)
{
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL || pOwner->GetSafeHwnd() == NULL)
        return 0;
    return pOwner->SendMessage(kNotifyMessage, wParam, lParam);
}

// ---- Mouse --------------------------------------------------------------------------------------

void CMfxOutBarCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    int nIndex = -1;
    // While a button is held, its mode alone decides what a move does; hovering is handled after
    // the switch, only when nothing is tracked.
    switch (m_nTrack) {
    case kTrackHeader: {
        CRect rect;
        GetFolderRect(m_nTrackIndex, rect);
        // Like a button, the header looks pressed only while the mouse is on it, and coming back
        // presses it again.
        int nPressed = rect.PtInRect(point) ? m_nTrackIndex : -1;
        if (nPressed != m_nPressedFolder) {
            m_nPressedFolder = nPressed;
            InvalidateRect(rect, FALSE);
            UpdateWindow();
        }
        return;
    }
    case kTrackItem: {
        BOOL bOn = HitTest(point, &nIndex) == kHitItem && nIndex == m_nTrackIndex;
        // Without kDragItems, leaving the item only lifts its frame, and the press goes on. With
        // it, leaving turns the press into a drag, which does not go back to a click.
        if (bOn || !(m_dwFlags & kDragItems)) {
            HighlightItem(bOn ? m_nTrackIndex : -1, bOn);
            return;
        }
        // moved off the item: a drag begins
        m_nTrack = kTrackDrag;
        m_nHighlightItem = -1;
        // No row yet, so the first row found differs and the mark is drawn at once.
        m_nDropRow = -1;
    }
    // fall through
    case kTrackDrag: {
        CRect rcInside;
        GetInsideRect(rcInside);
        BOOL bValid = rcInside.PtInRect(point);
        ::SetCursor(bValid ? m_hCursorDragValid : m_hCursorDragElsewhere);
        // Outside the inside area there is no row: the mark disappears, and a release there moves
        // nothing.
        int nRow = bValid ? DropRowAt(point) : -1;
        if (nRow != m_nDropRow) {
            m_nDropRow = nRow;
            Invalidate();
            UpdateWindow();
        }
        return;
    }
    case kTrackArrow: {
        BOOL bUp = m_nTrackIndex == kHitUpArrow;
        BOOL bInside = (bUp ? m_rcUpArrow : m_rcDownArrow).PtInRect(point);
        // A reference, so the assignment below changes the flag of the arrow in question. While it
        // is FALSE the timer makes no scroll steps.
        BYTE& bPressed = bUp ? m_bUpPressed : m_bDownPressed;
        if (bPressed != (BYTE)bInside) {
            bPressed = (BYTE)bInside;
            InvalidateRect(bUp ? m_rcUpArrow : m_rcDownArrow, FALSE);
            UpdateWindow();
        }
        return;
    }
    case kTrackNone:
        break;
    }
    int nKind = HitTest(point, &nIndex);
    HighlightFolder(nKind == kHitFolder ? nIndex : -1);
    HighlightItem(nKind == kHitItem ? nIndex : -1, FALSE);
    CWnd::OnMouseMove(nFlags, point);
}

void CMfxOutBarCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    int nIndex = -1;
    int nKind = HitTest(point, &nIndex);
    switch (nKind) {
    case kHitFolder: {
        m_nTrack = kTrackHeader;
        m_nTrackIndex = nIndex;
        m_nPressedFolder = nIndex;
        // The highlight goes, since the pressed look takes its place.
        m_nHighlightFolder = -1;
        // The capture brings moves and the release here even when the mouse leaves the bar.
        SetCapture();
        CRect rect;
        GetFolderRect(nIndex, rect);
        InvalidateRect(rect, FALSE);
        UpdateWindow();
        break;
    }
    case kHitItem:
        m_nTrack = kTrackItem;
        m_nTrackIndex = nIndex;
        SetCapture();
        HighlightItem(nIndex, TRUE);
        break;
    case kHitUpArrow:
    case kHitDownArrow:
        m_nTrack = kTrackArrow;
        // For an arrow this holds the kind of hit, not an index; OnMouseMove, OnTimer and
        // OnLButtonUp compare it with kHitUpArrow.
        m_nTrackIndex = nKind;
        (nKind == kHitUpArrow ? m_bUpPressed : m_bDownPressed) = TRUE;
        SetCapture();
        // A click shorter than the delay gets no timer step and scrolls once, on release.
        SetTimer(kScrollTimer, kScrollDelay, NULL);
        InvalidateRect(nKind == kHitUpArrow ? m_rcUpArrow : m_rcDownArrow, FALSE);
        UpdateWindow();
        break;
    default:
        CWnd::OnLButtonDown(nFlags, point);
        break;
    }
}

void CMfxOutBarCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The members are reset below before anything is done, so the action works on these copies.
    TrackMode nMode = m_nTrack;
    int nTrackIndex = m_nTrackIndex;
    int nDropRow = m_nDropRow;
    if (nMode == kTrackNone) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // The tracking ends before the capture goes, so that losing it does not cancel anything.
    m_nTrack = kTrackNone;
    m_nTrackIndex = -1;
    m_nDropRow = -1;
    m_nPressedFolder = -1;
    // Read before the flags are cleared in the next line; it tells whether the arrow was still
    // pressed at the release.
    BOOL bArrowPressed = m_bUpPressed || m_bDownPressed;
    m_bUpPressed = m_bDownPressed = FALSE;
    KillTimer(kScrollTimer);
    if (GetCapture() == this)
        ReleaseCapture();
    int nIndex = -1;
    switch (nMode) {
    case kTrackHeader:
        Invalidate();
        // The folder switches only if the button is released on the header where it was pressed.
        if (HitTest(point, &nIndex) == kHitFolder && nIndex == nTrackIndex)
            SwitchFolder(nIndex);
        break;
    case kTrackItem:
        HighlightItem(-1, FALSE);
        if (HitTest(point, &nIndex) == kHitItem && nIndex == nTrackIndex) {
            // Selected and repainted before the owner is told, so the bar shows the new state even
            // if the owner's handler takes long.
            m_nSelectedItem = nIndex;
            Invalidate();
            UpdateWindow();
            NotifyOwner(kNotifyItemClicked, nIndex);
        }
        break;
    case kTrackDrag: {
        Invalidate();
        if (nDropRow < 0)
            break;
        // Taking the item out moves the later rows up by one. With A B C D, dragging A to row 2
        // gives index 1 and so B A C D; rows 0 and 1 both mean that A stays where it is.
        int nNew = nDropRow > nTrackIndex ? nDropRow - 1 : nDropRow;
        if (nNew == nTrackIndex)
            break;
        // Lives on the stack for the time of the call, so the owner must not keep its address.
        MoveRecord record = {m_nSelFolder, nTrackIndex, nNew};
        // The owner decides: with an answer of 0 the order does not change.
        if (NotifyOwner(kNotifyItemMoved, (LPARAM)&record) != 0) {
            CFolder* pFolder = GetFolder(m_nSelFolder);
            void* pItem = pFolder->m_items[nTrackIndex];
            pFolder->m_items.RemoveAt(nTrackIndex);
            // The same item object goes back in, so its label, image and data move with it.
            pFolder->m_items.InsertAt(nNew, pItem);
            // The indexes between the two places have shifted, so the selection is dropped rather
            // than left on another item.
            m_nSelectedItem = -1;
        }
        break;
    }
    case kTrackArrow:
        Invalidate();
        // The release itself scrolls by one step, in addition to those of the timer, provided that
        // the arrow was still pressed and the mouse is on it.
        if (bArrowPressed && (nTrackIndex == kHitUpArrow ? m_rcUpArrow : m_rcDownArrow).PtInRect(point)) {
            if (nTrackIndex == kHitUpArrow)
                ScrollItems(-1);
            else if (CanScrollDown())
                ScrollItems(1);
        }
        break;
    case kTrackNone:
        break;
    }
    ::SetCursor(::LoadCursorA(NULL, IDC_ARROW));
}

// Abandons a press or drag without carrying it out. Does nothing when nothing is tracked.
void CMfxOutBarCtrl::EndTracking()
{
    if (m_nTrack == kTrackNone)
        return;
    // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED, which calls this method again;
    // the nested call then returns at its first test.
    m_nTrack = kTrackNone;
    m_nTrackIndex = -1;
    m_nDropRow = -1;
    m_nPressedFolder = -1;
    m_nHighlightItem = -1;
    m_bUpPressed = m_bDownPressed = FALSE;
    KillTimer(kScrollTimer);
    if (GetCapture() == this)
        ReleaseCapture();
    Invalidate();
}

void CMfxOutBarCtrl::OnCaptureChanged(CWnd* pWnd)
{
    // Another window has taken the capture, so the release may never come here and the press is
    // dropped.
    if (pWnd != this)
        EndTracking();
    CWnd::OnCaptureChanged(pWnd);
}

void CMfxOutBarCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kHighlightTimer) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        CRect rcClient;
        GetClientRect(&rcClient);
        // The highlight is removed only when nothing is tracked; during a press, OnMouseMove looks
        // after it.
        if (!rcClient.PtInRect(point) && m_nTrack == kTrackNone) {
            KillTimer(kHighlightTimer);
            HighlightFolder(-1);
            HighlightItem(-1, FALSE);
        }
        return;
    }
    if (nIDEvent == kScrollTimer) {
        // The tracking has ended in the meantime, so the timer stops itself.
        if (m_nTrack != kTrackArrow) {
            KillTimer(kScrollTimer);
            return;
        }
        BOOL bUp = m_nTrackIndex == kHitUpArrow;
        if (!(bUp ? m_bUpPressed : m_bDownPressed))
            return; // the cursor is outside the arrow
        if (bUp) {
            ScrollItems(-1);
            // The up arrow is not shown at the first item, so the press ends here instead of
            // waiting for the release.
            if (m_nFirstItem == 0)
                EndTracking(); // at the first item
        } else if (CanScrollDown()) {
            ScrollItems(1);
        } else {
            EndTracking();
        }
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

BOOL CMfxOutBarCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT && m_nTrack == kTrackNone) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        int nIndex;
        if (HitTest(point, &nIndex) == kHitFolder) {
            ::SetCursor(m_hCursorHeader);
            // TRUE ends the handling; the default would put the class's arrow cursor back.
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CMfxOutBarCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The old rectangles no longer fit; PlaceArrows sets the flags again at the next paint or hit
    // test.
    m_bUpArrow = m_bDownArrow = FALSE;
    CRect rcInside;
    GetInsideRect(rcInside);
    // Hidden children are sized as well, by the current selection. SwitchFolder places a child
    // again when its folder is selected and the inside area has moved.
    for (int i = 0; i < GetFolderCount(); i++) {
        CFolder* pFolder = GetFolder(i);
        if (pFolder->m_pChild != NULL && pFolder->m_pChild->GetSafeHwnd() != NULL)
            pFolder->m_pChild->MoveWindow(rcInside);
    }
}

// ---- Context menu -------------------------------------------------------------------------------

void CMfxOutBarCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    // An unfinished press is dropped, as the menu takes over the mouse.
    EndTracking();
    int nIndex = -1;
    // The menu's command is posted and arrives after this function has returned, so the hit is
    // kept in members for OnDelete.
    m_nLastHitKind = HitTest(point, &nIndex);
    m_nLastHitIndex = nIndex;
    OwnerDrawMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, kCmdSmallIcons, kSmallIconsText);
    menu.AppendMenu(MF_STRING, kCmdLargeIcons, kLargeIconsText);
    // Delete and rename appear only over an item or a header, and only as far as the flags for
    // that kind allow; the icon sizes are offered everywhere.
    if (m_nLastHitKind == kHitItem && (m_dwFlags & (kDeleteItems | kRenameItems))) {
        menu.AppendMenu(MF_SEPARATOR);
        if (m_dwFlags & kDeleteItems)
            menu.AppendMenu(MF_STRING, kCmdDelete, kDeleteText);
        if (m_dwFlags & kRenameItems)
            menu.AppendMenu(MF_STRING, kCmdRename, kRenameText);
    } else if (m_nLastHitKind == kHitFolder && (m_dwFlags & (kDeleteFolders | kRenameFolders))) {
        menu.AppendMenu(MF_SEPARATOR);
        if (m_dwFlags & kDeleteFolders)
            menu.AppendMenu(MF_STRING, kCmdDelete, kDeleteText);
        if (m_dwFlags & kRenameFolders)
            menu.AppendMenu(MF_STRING, kCmdRename, kRenameText);
    }
    menu.LoadToolbar(kToolbarResource);
    menu.ConvertToOwnerDraw(&menu);
    menu.UpdateCommandUI(&menu, this);
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // The menu is a local object, but its measure and draw messages come to this window while it
    // is open. The pointer lets the two handlers reach it and is cleared before the menu is
    // destroyed.
    m_pContextMenu = &menu;
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
    m_pContextMenu = NULL;
    (void)nFlags;
}

void CMfxOutBarCtrl::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Without an open menu of this bar, the message goes to the base class.
    if (lpDrawItemStruct->CtlType == ODT_MENU && m_pContextMenu != NULL) {
        m_pContextMenu->DrawItem(lpDrawItemStruct);
        return;
    }
    CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CMfxOutBarCtrl::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU && m_pContextMenu != NULL) {
        m_pContextMenu->MeasureItem(lpMeasureItemStruct);
        return;
    }
    CWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CMfxOutBarCtrl::OnSmallIcons()
{
    if (m_dwFlags & kSmallIcons)
        return;
    m_dwFlags |= kSmallIcons;
    // Item heights differ between the two sizes, so the list starts at its top again.
    m_nFirstItem = 0;
    Invalidate();
}

// Grey while small icons are in use, so only a change can be chosen.
void CMfxOutBarCtrl::OnUpdateSmallIcons(CCmdUI* pCmdUI) { pCmdUI->Enable((m_dwFlags & kSmallIcons) == 0); }

void CMfxOutBarCtrl::OnLargeIcons()
{
    if (!(m_dwFlags & kSmallIcons))
        return;
    m_dwFlags &= ~kSmallIcons;
    m_nFirstItem = 0;
    Invalidate();
}

void CMfxOutBarCtrl::OnUpdateLargeIcons(CCmdUI* pCmdUI) { pCmdUI->Enable((m_dwFlags & kSmallIcons) != 0); }

void CMfxOutBarCtrl::OnRename() {}

void CMfxOutBarCtrl::OnDelete()
{
    // Acts on what was under the mouse at the right click, not on the selection. The remembered
    // hit is cleared afterwards, so a repeated command does nothing.
    if (m_nLastHitKind == kHitFolder)
        RemoveFolder(m_nLastHitIndex);
    else if (m_nLastHitKind == kHitItem)
        RemoveItem(m_nSelFolder, m_nLastHitIndex);
    m_nLastHitKind = kHitNone;
    m_nLastHitIndex = -1;
    Invalidate();
}


// Answers the bar's own notification number if it is sent to the bar itself; 0 means that a move
// is not accepted.
LRESULT CMfxOutBarCtrl::OnUserMessage(WPARAM, LPARAM) { return 0; }
