/*
 * Draws and runs a bar of stacked folder headers in which one selected folder is open and shows
 * its items, or an embedded child window, between the headers above and below it. Header and item
 * positions are not stored: they are worked out on demand from the client area, m_nSelFolder, the
 * measured item sizes and the scroll position m_nFirstItem, and painting, hit testing and in-place
 * editing share that arithmetic. Item indices held by the bar refer to the selected folder, so
 * changing folders resets them. Folder switches, single removals and renames are put to the owner
 * through Notify first, and its answer decides whether they happen.
 */
#include "CTkOutBarCtrl.h"
#include "CTkOutBarCtrlPrivate.h"

#include <algorithm>
#include <windowsx.h>

#include "TkDrawing.h"
#include "CTkCoolMenu.h"
#include "CTkEditItem.h"
#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "TkColors.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNCREATE(CTkOutBarCtrl, CWnd)

BEGIN_MESSAGE_MAP(CTkOutBarCtrl, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_COMMAND(ID_TK_OUTBAR_LARGEICONS, OnLargeIcons)
    ON_UPDATE_COMMAND_UI(ID_TK_OUTBAR_LARGEICONS, OnUpdateLargeIcons)
    ON_COMMAND(ID_TK_OUTBAR_SMALLICONS, OnSmallIcons)
    ON_UPDATE_COMMAND_UI(ID_TK_OUTBAR_SMALLICONS, OnUpdateSmallIcons)
    ON_COMMAND(ID_TK_OUTBAR_REMOVE, OnRemove)
    ON_UPDATE_COMMAND_UI(ID_TK_OUTBAR_REMOVE, OnUpdateRemove)
    ON_COMMAND(ID_TK_OUTBAR_RENAME, OnRename)
    ON_UPDATE_COMMAND_UI(ID_TK_OUTBAR_RENAME, OnUpdateRename)
    ON_WM_RBUTTONUP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// Child window id given to the in-place editors that EditFolder and EditItem create.
const UINT kEditId = 255;
const int kMaxPaintsPerTurn = 64;

} // namespace

// An index of -1 stands for none in the hot and selected fields. The flags set here last only
// until CreateEx replaces them with the caller's, and the two colours only until the first paint
// unless SetBackColor or SetTextColor has been called.
CTkOutBarCtrl::CTkOutBarCtrl()
    : m_cyFolder(22), m_nSelFolder(0), m_nHotFolder(-1), m_nHotItem(-1), m_nSelItem(-1), m_nFirstItem(0),
      m_nLargeIconGap(8), m_nSmallIconGap(10), m_nMenuHitType(0), m_nMenuHitIndex(0), m_nDragMarker(-1),
      m_nDragMarkerKind(-1), m_nAnimStep(0), m_nAnimPeriod(0), m_nFolderAnimDelay(10), m_bUpArrowShown(FALSE),
      m_bDownArrowShown(FALSE), m_bUpArrowPressed(FALSE), m_bDownArrowPressed(FALSE), m_bHotItemPressed(FALSE),
      m_bButtonHeld(FALSE), m_bCustomBackColor(FALSE), m_bCustomTextColor(FALSE), m_dwFlags(0xFC),
      m_rcUpArrow(0, 0, 0, 0), m_rcDownArrow(0, 0, 0, 0), m_nSmallTextGap(4), m_nLargeLabelGap(3), m_cxItemMargin(5),
      m_cyItemMargin(5), m_clrBack(tkAfxData.clr3DShadow), m_clrText(tkAfxData.clrWindow), m_pLargeImageList(NULL),
      m_pSmallImageList(NULL)
{
    m_penMarker.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    LOGFONT lf;
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // The stock font is copied through its LOGFONT, so m_font is an object of the bar's own that
    // SetBarFont may delete.
    m_font.CreateFontIndirect(&lf);
}

CTkOutBarCtrl::~CTkOutBarCtrl()
{
    // The bar owns its folders. GetAt does not return the folder type, so the cast is what lets
    // delete run the right destructor.
    for (int i = 0; i < m_folders.GetSize(); i++)
        delete (CTkOutBarFolder*)m_folders.GetAt(i);
    m_folders.RemoveAll();
}

// ---- geometry ----

CRect CTkOutBarCtrl::CalcFolderRect(const CRect& rcClient, int nFolders, int nCurrent, int cyHeader, int i)
{
    // Headers up to the open folder stack down from the top, the later ones stack up from the
    // bottom. With a client height of 300, 4 folders, folder 1 open and 22-pixel headers, they
    // span -1 to 21, 21 to 43, 256 to 278 and 278 to 300. The -1 pushes the top line of the first
    // header out of view.
    if (i <= nCurrent)
        return CRect(rcClient.left, rcClient.top + i * cyHeader - 1, rcClient.right,
                     rcClient.top + (i + 1) * cyHeader - 1);
    return CRect(rcClient.left, rcClient.bottom - (nFolders - i) * cyHeader, rcClient.right,
                 rcClient.bottom - (nFolders - i - 1) * cyHeader);
}

CRect CTkOutBarCtrl::CalcInsideRect(const CRect& rcClient, int nFolders, int nCurrent, int cyHeader)
{
    // Without folders the whole client area is returned.
    CRect rc = rcClient;
    if (nFolders > 0) {
        // Must stay in step with CalcFolderRect, or gaps or overlaps appear next to the headers.
        // In the same example of 300 pixels, 4 folders and folder 1 open, the top is 2 * 22 - 1 =
        // 43 and the bottom is 300 - 2 * 22 = 256, exactly the edges of headers 1 and 2.
        rc.top += (nCurrent + 1) * cyHeader - 1;
        rc.bottom -= (nFolders - nCurrent - 1) * cyHeader;
    }
    return rc;
}

CSize CTkOutBarCtrl::CombinedSize(const ItemSizes& s, BOOL bSmall) const
{
    // Small view puts the label beside the icon: a 16x16 icon and a 50x13 label give 70x16 with
    // the default gap of 4. Large view puts it below: a 32x32 icon and a 60x13 label give 60x56,
    // because the height includes both the label gap of 3 and the icon gap of 8.
    if (bSmall)
        return CSize(s.icon.cx + m_nSmallTextGap + s.label.cx, std::max(s.icon.cy, s.label.cy));
    return CSize(std::max(s.icon.cx, s.label.cx), s.icon.cy + m_nLargeLabelGap + m_nLargeIconGap + s.label.cy);
}

void CTkOutBarCtrl::CalcItemRects(const CRect& I, BOOL bSmall, const std::vector<ItemSizes>& sizes, int nFirst, int k,
                                  CRect* pItem, CRect* pIcon, CRect* pLabel) const
{
    // Computes the rectangles of item k in client coordinates, moved up so that item nFirst lies
    // at the top of the area I. k must be a valid index into sizes, which the callers check; an
    // output pointer may be NULL when that rectangle is not wanted.
    int g = bSmall ? m_nSmallIconGap : m_nLargeIconGap;
    // Unscrolled top of item n: the heights of the items before it, each followed by one gap.
    auto yOf = [&](int n) {
        int y = I.top;
        for (int i = 0; i < n && i < (int)sizes.size(); i++)
            y += CombinedSize(sizes[i], bSmall).cy + g;
        return y;
    };
    int yk = yOf(k);
    // Scroll offset, the space taken by the items before nFirst. With small rows 16 high, a gap of
    // 10 and nFirst = 1, item 3 starts at 78 and is moved up by 26, to 52 below the top of the
    // area.
    int s = nFirst > 0 ? yOf(nFirst) - I.top : 0;
    CSize wh = CombinedSize(sizes[k], bSmall);
    const ItemSizes& is = sizes[k];
    int m = m_cxItemMargin;
    if (pItem != NULL) {
        int top = yk - s + m_cyItemMargin;
        if (bSmall)
            pItem->SetRect(I.left + m, top, I.left + wh.cx, top + wh.cy);
        else
            pItem->SetRect(I.left, top, I.right, top + wh.cy);
    }
    if (pIcon != NULL) {
        if (bSmall) {
            // With the default gap of 10 and margin of 5 this is 5 pixels below the start of the
            // slot, the same row as the top of the item rectangle. Changing one of these values
            // alone pulls the two apart.
            int top = yk + g - m - s;
            pIcon->SetRect(I.left + m + 2, top, I.left + m + 2 + is.icon.cx, top + is.icon.cy);
        } else {
            int left = I.left + (I.Width() - is.icon.cx) / 2;
            // The default gap of 8 less 3 gives the same 5-pixel offset as the item rectangle.
            int top = yk + g - 3 - s;
            pIcon->SetRect(left, top, left + is.icon.cx, top + is.icon.cy + 1);
        }
    }
    if (pLabel != NULL) {
        if (bSmall) {
            // This rectangle begins at the icon's left edge and has the combined width, so it
            // covers the icon too. EditItem shifts it past the icon for that reason.
            int top = yk + g - s;
            pLabel->SetRect(I.left + m + 2, top, I.left + m + 2 + wh.cx, top + wh.cy);
        } else {
            int left = I.left + (I.Width() - wh.cx) / 2;
            // Takes the icon gap back out, since CombinedSize counted it in the height. For a slot
            // starting at 0 with a 32-pixel icon and a 13-pixel label, the bottom is 8 + 56 - 2 -
            // 8 = 54 and the top 41, which is 3 below the icon's bottom at 38.
            int bottom = yk + g + wh.cy - 2 - s - m_nLargeIconGap;
            pLabel->SetRect(left, bottom - is.label.cy, left + wh.cx, bottom);
        }
    }
}

CSize CTkOutBarCtrl::GetItemSize(int nFolder, int nIndex, int nType)
{
    // nType 1 asks for the icon size alone, 2 for the label alone, and other values for both
    // combined. A missing item gives 0 by 0, and so does the icon part when there is no usable
    // image or list.
    CTkOutBarItem* pItem = GetItem(nFolder, nIndex);
    if (pItem == NULL)
        return CSize(0, 0);
    BOOL bSmall = IsSmallIconView(nFolder);
    CSize icon(0, 0), label(0, 0);
    CImageList* pList = GetFolderImageList(nFolder, bSmall);
    if (nType != 2 && pItem->m_nImage >= 0 && pList != NULL && pList->GetSafeHandle() != NULL) {
        IMAGEINFO info;
        if (pList->GetImageInfo(pItem->m_nImage, &info))
            icon = CSize(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
    }
    if (nType != 1 && !pItem->m_strText.IsEmpty()) {
        // Before the window exists the text is measured on a screen device context instead.
        CClientDC dc(::IsWindow(m_hWnd) ? this : NULL);
        CFont* pOld = dc.SelectObject(&m_font);
        if (bSmall) {
            label = dc.GetTextExtent(pItem->m_strText);
        } else {
            CRect I;
            GetInsideRect(I);
            CRect rc(0, 0, I.Width(), 0);
            // In large view the label wraps at the width of the open area, so its height depends
            // on the window's width. Sizes measured before a resize are therefore out of date
            // after it.
            dc.DrawText(pItem->m_strText, rc, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
            label = rc.Size();
        }
        dc.SelectObject(pOld);
    }
    if (nType == 1)
        return icon;
    if (nType == 2)
        return label;
    return CombinedSize({icon, label}, bSmall);
}

std::vector<CTkOutBarCtrl::ItemSizes> CTkOutBarCtrl::FolderItemSizes(int nFolder)
{
    // Icon and label are measured separately because CalcItemRects places them separately. Every
    // call measures all items of the folder again, so fetch the vector once before a loop rather
    // than inside it. An invalid folder gives an empty vector.
    std::vector<ItemSizes> sizes;
    CTkOutBarFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL)
        return sizes;
    for (int i = 0; i < pFolder->GetItemCount(); i++)
        sizes.push_back({GetItemSize(nFolder, i, 1), GetItemSize(nFolder, i, 2)});
    return sizes;
}

void CTkOutBarCtrl::GetItemRect(int nFolder, int nIndex, CRect& rect)
{
    // Gives the scrolled position in client coordinates, or an empty rectangle for an invalid
    // index. The area used is that of the open folder, whichever folder is asked about.
    std::vector<ItemSizes> sizes = FolderItemSizes(nFolder);
    if (nIndex < 0 || nIndex >= (int)sizes.size()) {
        rect.SetRectEmpty();
        return;
    }
    CRect I;
    GetInsideRect(I);
    CalcItemRects(I, IsSmallIconView(nFolder), sizes, m_nFirstItem, nIndex, &rect, NULL, NULL);
}

void CTkOutBarCtrl::GetIconRect(int nFolder, int nIndex, CRect& rect)
{
    // Same rules as GetItemRect; DrawItem places the selection frame around this rectangle.
    std::vector<ItemSizes> sizes = FolderItemSizes(nFolder);
    if (nIndex < 0 || nIndex >= (int)sizes.size()) {
        rect.SetRectEmpty();
        return;
    }
    CRect I;
    GetInsideRect(I);
    CalcItemRects(I, IsSmallIconView(nFolder), sizes, m_nFirstItem, nIndex, NULL, &rect, NULL);
}

void CTkOutBarCtrl::GetLabelRect(int nFolder, int nIndex, CRect& rect)
{
    // Same rules as GetItemRect. In small view the result also covers the icon, as CalcItemRects
    // lays it out.
    std::vector<ItemSizes> sizes = FolderItemSizes(nFolder);
    if (nIndex < 0 || nIndex >= (int)sizes.size()) {
        rect.SetRectEmpty();
        return;
    }
    CRect I;
    GetInsideRect(I);
    CalcItemRects(I, IsSmallIconView(nFolder), sizes, m_nFirstItem, nIndex, NULL, NULL, &rect);
}

void CTkOutBarCtrl::GetInsideRect(CRect& rect)
{
    CRect rc(0, 0, 0, 0);
    // GetClientRect needs a valid handle; without a window the client area counts as 0 by 0.
    if (::IsWindow(m_hWnd))
        GetClientRect(&rc);
    rect = CalcInsideRect(rc, GetFolderCount(), m_nSelFolder, m_cyFolder);
}

BOOL CTkOutBarCtrl::GetFolderRect(int nIndex, CRect& rect)
{
    // On failure rect keeps the caller's value, unlike the item functions, which empty it.
    if (nIndex < 0 || nIndex >= GetFolderCount())
        return FALSE;
    CRect rc(0, 0, 0, 0);
    if (::IsWindow(m_hWnd))
        GetClientRect(&rc);
    rect = CalcFolderRect(rc, GetFolderCount(), m_nSelFolder, m_cyFolder, nIndex);
    return TRUE;
}

void CTkOutBarCtrl::GetVisibleRange(int nFolder, int& nFirst, int& nLast)
{
    // nLast becomes the last item that fits completely. It stays untouched when the folder is
    // empty or not even the first item fits, so the caller must preset it.
    nFirst = m_nFirstItem;
    std::vector<ItemSizes> sizes = FolderItemSizes(nFolder);
    if (sizes.empty())
        return;
    CRect I;
    GetInsideRect(I);
    BOOL bSmall = IsSmallIconView(nFolder);
    for (int k = m_nFirstItem; k < (int)sizes.size(); k++) {
        CRect rc;
        CalcItemRects(I, bSmall, sizes, m_nFirstItem, k, &rc, NULL, NULL);
        // An item cut off by the lower edge does not count. With the area from 43 to 256 and small
        // rows of 16 plus 10, item 7 ends at 246 and item 8 at 272, so nLast is 7.
        if (rc.bottom > I.bottom)
            break;
        nLast = k;
    }
}

int CTkOutBarCtrl::HitTestEx(const CPoint& point, int& nIndex)
{
    // Returns 0 for a folder header, 1 for an item, 2 for the up arrow, 3 for the down arrow and
    // -1 for nothing. nIndex is written only for results 0 and 1.
    if (GetFolderCount() == 0)
        return -1;
    // The arrows lie on top of the items, so they are tested first. The flags and rectangles come
    // from the last painting, and a hidden arrow must not catch the click.
    if (m_bUpArrowShown && m_rcUpArrow.PtInRect(point))
        return 2;
    if (m_bDownArrowShown && m_rcDownArrow.PtInRect(point))
        return 3;
    for (int i = 0; i < GetFolderCount(); i++) {
        CRect rc;
        GetFolderRect(i, rc);
        if (rc.PtInRect(point)) {
            nIndex = i;
            return 0;
        }
    }
    std::vector<ItemSizes> sizes = FolderItemSizes(m_nSelFolder);
    CRect I;
    GetInsideRect(I);
    BOOL bSmall = IsSmallIconView(m_nSelFolder);
    for (int k = m_nFirstItem; k < (int)sizes.size(); k++) {
        CRect rcItem, rcIcon, rcLabel;
        CalcItemRects(I, bSmall, sizes, m_nFirstItem, k, &rcItem, &rcIcon, &rcLabel);
        if (bSmall) {
            // Items are ordered from top to bottom, so once one starts below the area no later one
            // can contain the point.
            if (rcItem.top > I.bottom)
                return -1;
            // (a bar built on this one may make its rows larger)
            GetItemRect(m_nSelFolder, k, rcItem);
            if (rcItem.PtInRect(point)) {
                nIndex = k;
                return 1;
            }
        } else {
            if (rcIcon.top > I.bottom)
                return -1;
            // Raises the label rectangle to the icon's bottom, so that the strip between icon and
            // label also hits the item.
            rcLabel.top -= m_nLargeLabelGap;
            if (rcIcon.PtInRect(point) || rcLabel.PtInRect(point)) {
                nIndex = k;
                return 1;
            }
        }
    }
    return -1;
}

BOOL CTkOutBarCtrl::IsValidItem(int nIndex)
{
    // The index is checked against the open folder only.
    return GetFolderCount() > 0 && nIndex >= 0 && nIndex < GetItemCount();
}

// ---- data ----

LRESULT CTkOutBarCtrl::Notify(UINT nCode, int nIndex, int nDropIndex, int nDragIndex, bool bFolder,
                              const char* lpszText)
{
    // The structure lives on the stack and SendMessage waits for the answer, so the receiver must
    // copy whatever it wants to keep, the text included.
    TK_OUTBARNOTIFY notify = {nIndex, nDropIndex, nDragIndex, bFolder, lpszText};
    HWND hOwner = m_hWndOwner;
    // Without an explicit owner the parent window is told. With neither, the answer is 0, which
    // the callers that ask for permission take as a refusal.
    if (hOwner == NULL && ::IsWindow(m_hWnd))
        hOwner = ::GetParent(m_hWnd);
    if (hOwner == NULL)
        return 0;
    return ::SendMessage(hOwner, TKWM_OUTBAR_NOTIFY, nCode, (LPARAM)&notify);
}

void CTkOutBarCtrl::AnimateSelectedItem(int nElapse)
{
    if (::IsWindow(m_hWnd)) {
        // A positive period starts or restarts the timer, anything else stops it. Without a window
        // only m_nAnimPeriod is recorded, where 0 means no animation.
        if (nElapse > 0)
            SetTimer(kAnimTimer, nElapse, NULL);
        else
            KillTimer(kAnimTimer);
    }
    m_nAnimPeriod = nElapse > 0 ? nElapse : 0;
}

DWORD CTkOutBarCtrl::GetFolderData(int nFolder)
{
    // -1 stands for the open folder. An invalid folder gives 0, which cannot be told apart from
    // stored data of 0.
    CTkOutBarFolder* pFolder = GetFolder(nFolder == -1 ? m_nSelFolder : nFolder);
    return pFolder != NULL ? pFolder->m_dwData : 0;
}

CWnd* CTkOutBarCtrl::GetFolderChild(int nFolder)
{
    CTkOutBarFolder* pFolder = GetFolder(nFolder == -1 ? m_nSelFolder : nFolder);
    return pFolder != NULL ? pFolder->m_pChild : NULL;
}

int CTkOutBarCtrl::AddFolderBar(LPCTSTR lpszName, CWnd* pChild, DWORD dwData)
{
    // Returns the new folder's index. The folder starts in the view given by the bar's
    // TKOB_SMALLICONS flag and keeps its own setting from then on. The bar owns the object until
    // RemoveFolder or the destructor deletes it.
    return (int)m_folders.Add(new CTkOutBarFolder(lpszName, dwData, pChild, (m_dwFlags & TKOB_SMALLICONS) != 0));
}

int CTkOutBarCtrl::AddFolder(LPCTSTR lpszName, DWORD dwData)
{
    return AddFolderBar(lpszName, NULL, dwData);
}

CString CTkOutBarCtrl::GetItemText(int nIndex)
{
    // Like the other item accessors without a folder argument, this works on the open folder. A
    // missing item gives an empty string.
    CTkOutBarItem* pItem = GetItem(m_nSelFolder, nIndex);
    return pItem != NULL ? pItem->m_strText : CString();
}

void CTkOutBarCtrl::SetAnimationDelay(int nMilliseconds)
{
    // Pause after each step of the folder scroll. 0 scrolls without pausing, and a negative value
    // makes SetSelFolder switch without scrolling.
    m_nFolderAnimDelay = nMilliseconds;
}

int CTkOutBarCtrl::GetAnimationDelay()
{
    return m_nFolderAnimDelay;
}

void CTkOutBarCtrl::SetItemImage(int nIndex, int nImage)
{
    if (CTkOutBarItem* pItem = GetItem(m_nSelFolder, nIndex))
        pItem->m_nImage = nImage;
}

void CTkOutBarCtrl::SetItemData(int nIndex, DWORD dwData)
{
    if (CTkOutBarItem* pItem = GetItem(m_nSelFolder, nIndex))
        pItem->m_dwData = dwData;
}

int CTkOutBarCtrl::GetItemImage(int nIndex)
{
    CTkOutBarItem* pItem = GetItem(m_nSelFolder, nIndex);
    // 0 is also the index of the first image, so the result alone does not show whether the item
    // exists.
    return pItem != NULL ? pItem->m_nImage : 0;
}

DWORD CTkOutBarCtrl::GetItemData(int nIndex)
{
    CTkOutBarItem* pItem = GetItem(m_nSelFolder, nIndex);
    return pItem != NULL ? pItem->m_dwData : 0;
}

void CTkOutBarCtrl::RemoveAllItems(int nFolder, bool bNotify)
{
    CTkOutBarFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL)
        return;
    // Runs backwards so that each index reported to the owner still fits the items that remain.
    // The owner's answers are ignored here, unlike in RemoveItem.
    for (int i = pFolder->GetItemCount() - 1; i >= 0; i--) {
        CTkOutBarItem* pItem = pFolder->GetItem(i);
        if (bNotify)
            Notify(OBN_ITEMDELETED, i, -1, -1, false, pItem->m_strText);
        // RemoveItem takes the item out of the folder and hands it back, and the caller then has
        // to delete it.
        delete pFolder->RemoveItem(i);
    }
    // The selection, hot item and scroll position describe the open folder, so clearing another
    // folder leaves them alone.
    if (nFolder == m_nSelFolder) {
        m_nSelItem = m_nHotItem = -1;
        m_nFirstItem = 0;
    }
    if (::IsWindow(m_hWnd)) {
        Invalidate();
        UpdateWindow();
    }
}

int CTkOutBarCtrl::RemoveItem(int nIndex)
{
    if (!IsValidItem(nIndex))
        return 0;
    CTkOutBarFolder* pFolder = GetFolder(m_nSelFolder);
    LRESULT lAnswer = Notify(OBN_ITEMDELETED, nIndex, -1, -1, false, pFolder->GetItem(nIndex)->m_strText);
    // Only an answer of 1 permits the removal. Any other answer is passed back to the caller and
    // the item stays.
    if (lAnswer != 1)
        return (int)lAnswer;
    delete pFolder->RemoveItem(nIndex);
    // Keeps the selection on the same item: with item 5 selected, removing item 3 makes it 4, and
    // removing item 5 itself leaves nothing selected.
    if (m_nSelItem == nIndex)
        m_nSelItem = -1;
    else if (m_nSelItem > nIndex)
        m_nSelItem--;
    if (m_nHotItem >= pFolder->GetItemCount())
        m_nHotItem = -1;
    if (::IsWindow(m_hWnd))
        Invalidate();
    return 1;
}

void CTkOutBarCtrl::SetItemText(int nIndex, LPCTSTR lpszText)
{
    if (CTkOutBarItem* pItem = GetItem(m_nSelFolder, nIndex))
        pItem->m_strText = lpszText;
}

void CTkOutBarCtrl::SetFolderText(int nIndex, LPCTSTR lpszName)
{
    if (CTkOutBarFolder* pFolder = GetFolder(nIndex))
        pFolder->m_strName = lpszName;
}

CImageList* CTkOutBarCtrl::GetFolderImageList(int nFolder, BOOL bSmall)
{
    CTkOutBarFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL)
        return NULL;
    // A list set on the folder takes precedence over the bar's list for that size. The result is
    // NULL when neither is set, so callers must check it.
    CImageList* pList = bSmall ? pFolder->m_pSmallImageList : pFolder->m_pLargeImageList;
    if (pList != NULL)
        return pList;
    return bSmall ? m_pSmallImageList : m_pLargeImageList;
}

CImageList* CTkOutBarCtrl::GetImageList(DWORD dwFlag)
{
    // 1 selects the small list and 2 the large one, here and in the two setters.
    return dwFlag == 1 ? m_pSmallImageList : dwFlag == 2 ? m_pLargeImageList : NULL;
}

CImageList* CTkOutBarCtrl::SetFolderImageList(int nFolder, CImageList* pImageList, DWORD dwFlag)
{
    CTkOutBarFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL || (dwFlag != 1 && dwFlag != 2))
        return NULL;
    // The reference lets one exchange serve both slots. Only the pointer is stored and the bar
    // does not delete it, so the list must outlive its use here; the old pointer goes back to the
    // caller. Setting NULL makes the folder fall back to the bar's list.
    CImageList*& pSlot = dwFlag == 1 ? pFolder->m_pSmallImageList : pFolder->m_pLargeImageList;
    CImageList* pOld = pSlot;
    pSlot = pImageList;
    return pOld;
}

CImageList* CTkOutBarCtrl::SetImageList(CImageList* pImageList, DWORD dwFlag)
{
    if (dwFlag != 1 && dwFlag != 2)
        return NULL;
    CImageList*& pSlot = dwFlag == 1 ? m_pSmallImageList : m_pLargeImageList;
    CImageList* pOld = pSlot;
    pSlot = pImageList;
    return pOld;
}

void CTkOutBarCtrl::RemoveFolder(int nIndex)
{
    CTkOutBarFolder* pFolder = GetFolder(nIndex);
    if (pFolder == NULL)
        return;
    // Only an answer of 1 permits the removal. The name is sent while the folder still exists.
    if (Notify(OBN_FOLDERDELETED, nIndex, -1, -1, true, pFolder->m_strName) != 1)
        return;
    // If the open folder is the removed one or comes after it, the folder before the removed one
    // opens, or folder 0 if there is none. With folder 3 open, removing folder 1 opens folder 0.
    if (m_nSelFolder >= nIndex) {
        m_nSelFolder = nIndex - 1;
        if (m_nSelFolder < 0)
            m_nSelFolder = 0;
    }
    // Taken out of the array before it is deleted, so GetFolder cannot return a dangling pointer.
    m_folders.RemoveAt(nIndex);
    delete pFolder;
    // With no folders left the index is 0, for which GetFolder returns NULL.
    if (m_nSelFolder >= GetFolderCount())
        m_nSelFolder = std::max(0, GetFolderCount() - 1);
    m_nHotFolder = m_nHotItem = m_nSelItem = -1;
    m_nFirstItem = 0;
    if (::IsWindow(m_hWnd))
        Invalidate();
}

int CTkOutBarCtrl::GetSelFolder()
{
    return m_nSelFolder;
}

int CTkOutBarCtrl::GetFolderCount()
{
    return (int)m_folders.GetSize();
}

void CTkOutBarCtrl::SetSelFolder(int nIndex)
{
    CTkOutBarFolder* pNew = GetFolder(nIndex);
    if (GetFolderCount() == 0 || pNew == NULL)
        return;
    // The owner is asked before anything changes. This also happens when nIndex is already open,
    // and then the selection and the scroll position are reset as well.
    if (Notify(OBN_FOLDERCHANGING, nIndex, -1, -1, true, pNew->m_strName) != 1)
        return;
    // Hidden before the scroll, which draws straight onto the part of the bar where this child
    // lies.
    if (CWnd* pChild = GetFolderChild(m_nSelFolder))
        pChild->ShowWindow(SW_HIDE);
    // The scroll has to run while m_nSelFolder still names the old folder, because
    // AnimateFolderScroll takes its area from GetInsideRect.
    if (nIndex != m_nSelFolder && GetFolder(m_nSelFolder) != NULL && (m_dwFlags & TKOB_ANIMATEFOLDERS) &&
        m_nFolderAnimDelay >= 0 && ::IsWindow(m_hWnd) && IsWindowVisible())
        AnimateFolderScroll(m_nSelFolder, nIndex);
    m_nSelFolder = nIndex;
    m_nFirstItem = 0;
    m_nSelItem = -1;
    m_nHotItem = -1;
    if (::IsWindow(m_hWnd)) {
        if (pNew->m_pChild != NULL) {
            CRect I;
            // Relies on m_nSelFolder having been changed above; before that the call would return
            // the old folder's area and the child would land in the wrong place.
            GetInsideRect(I);
            pNew->m_pChild->MoveWindow(I, TRUE);
            pNew->m_pChild->ShowWindow(SW_SHOW);
        }
        Invalidate(TRUE);
    }
}

int CTkOutBarCtrl::GetItemCount()
{
    CTkOutBarFolder* pFolder = GetFolder(m_nSelFolder);
    return pFolder != NULL ? pFolder->GetItemCount() : 0;
}

int CTkOutBarCtrl::InsertItem(int nFolder, int nIndex, LPCTSTR lpszText, int nImage, DWORD dwData)
{
    // An invalid folder gives -1. No repaint is requested here, so the caller has to invalidate
    // the bar.
    CTkOutBarFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL)
        return -1;
    return pFolder->InsertItem(nIndex, lpszText, nImage, dwData);
}

void CTkOutBarCtrl::ModifyFlag(const DWORD& dwRemove, const DWORD& dwAdd, bool bRedraw)
{
    // Bits are removed first and then added, so a bit named in both ends up set: 0xFC with 0x0C
    // removed and 0x04 added becomes 0xF4.
    m_dwFlags = (m_dwFlags & ~dwRemove) | dwAdd;
    if (bRedraw && ::IsWindow(m_hWnd)) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

DWORD CTkOutBarCtrl::GetFlag()
{
    return m_dwFlags;
}

void CTkOutBarCtrl::SetSmallIconView(BOOL bSmall, int nFolder)
{
    // Item heights differ between the two views, so the list starts again from its first item.
    m_nFirstItem = 0;
    if (nFolder == -1) {
        // -1 switches all existing folders and also the flag from which AddFolderBar initialises
        // new ones. Naming a single folder leaves the flag as it is.
        for (int i = 0; i < GetFolderCount(); i++)
            GetFolder(i)->m_bSmallIcons = bSmall;
        if (bSmall)
            m_dwFlags |= TKOB_SMALLICONS;
        else
            m_dwFlags &= ~TKOB_SMALLICONS;
    } else if (CTkOutBarFolder* pFolder = GetFolder(nFolder)) {
        pFolder->m_bSmallIcons = bSmall;
    }
    if (::IsWindow(m_hWnd)) {
        CRect I;
        GetInsideRect(I);
        InvalidateRect(I, FALSE);
    }
}

BOOL CTkOutBarCtrl::IsSmallIconView(int nFolder)
{
    // The folder's own setting decides; the bar's flag answers only for -1 or an invalid folder.
    CTkOutBarFolder* pFolder = nFolder == -1 ? NULL : GetFolder(nFolder);
    if (pFolder == NULL)
        return (m_dwFlags & TKOB_SMALLICONS) != 0;
    return pFolder->m_bSmallIcons;
}

BOOL CTkOutBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwFlag)
{
    return CreateEx(0, dwStyle, rect, pParentWnd, nID, dwFlag);
}

BOOL CTkOutBarCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                             DWORD dwFlag)
{
    // Set before the window is created because messages sent during creation already reach this
    // object.
    m_dwFlags = dwFlag;
    if (!CWnd::CreateEx(dwExStyle, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW)), "", dwStyle,
                        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID))
        return FALSE;
    m_dwFlags = dwFlag;
    return TRUE;
}

void CTkOutBarCtrl::SetBarFont(CFont* pFont)
{
    // The font is copied, so the caller keeps its own. The description is read before m_font is
    // deleted, which makes it possible to pass the result of GetBarFont. A NULL or unreadable font
    // changes nothing.
    LOGFONT lf;
    if (pFont == NULL || !pFont->GetLogFont(&lf))
        return;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
}

CFont* CTkOutBarCtrl::GetBarFont()
{
    return &m_font;
}

CTkOutBarFolder* CTkOutBarCtrl::GetFolder(int nIndex)
{
    // Other methods rely on this range check and test for NULL instead of checking the index
    // themselves.
    if (nIndex < 0 || nIndex >= GetFolderCount())
        return NULL;
    return (CTkOutBarFolder*)m_folders.GetAt(nIndex);
}

CTkOutBarItem* CTkOutBarCtrl::GetItem(int nFolder, int nIndex)
{
    CTkOutBarFolder* pFolder = GetFolder(nFolder);
    return pFolder != NULL ? pFolder->GetItem(nIndex) : NULL;
}

void CTkOutBarCtrl::SetBackColor(COLORREF clr)
{
    m_clrBack = clr;
    // Stops OnPaint from replacing the colour with the toolkit's.
    m_bCustomBackColor = TRUE;
}

void CTkOutBarCtrl::SetTextColor(COLORREF clr)
{
    m_clrText = clr;
    m_bCustomTextColor = TRUE;
}

void CTkOutBarCtrl::SelectItem(int nFolder, int nIndex)
{
    CTkOutBarFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL)
        return;
    // The owner can refuse the switch, so the open folder is checked afterwards. The item is set
    // last because SetSelFolder resets m_nSelItem to -1.
    SetSelFolder(nFolder);
    if (m_nSelFolder == nFolder && pFolder->GetItem(nIndex) != NULL) {
        pFolder->SelectItem(nIndex);
        m_nSelItem = nIndex;
    }
}

// ---- drawing ----

void CTkOutBarCtrl::PlaceArrows(const CRect& I)
{
    // Both arrows are squares as wide as a scroll bar, 5 pixels in from the edges. For an area
    // from (0, 43) to (200, 256) and a width of 17, the up arrow spans (178, 48) to (195, 65) and
    // the down arrow (178, 234) to (195, 251).
    int cx = ::GetSystemMetrics(SM_CXVSCROLL);
    m_rcUpArrow.SetRect(I.right - cx - 5, I.top + 5, I.right - 5, I.top + 5 + cx);
    m_rcDownArrow.SetRect(I.right - cx - 5, I.bottom - cx - 5, I.right - 5, I.bottom - 5);
}

void CTkOutBarCtrl::OnPaint()
{
    CPaintDC dcPaint(this);
    // Read again on each paint, so a change of the toolkit's look or colours takes effect without
    // a call to the bar.
    if (!m_bCustomBackColor)
        m_clrBack = tkAfxData.bFlatLook ? tkAfxData.clrToolkit[0] : tkAfxData.clr3DShadow;
    if (!m_bCustomTextColor)
        m_clrText = tkAfxData.bFlatLook ? tkAfxData.clrBtnText : tkAfxData.clrWindow;
    PaintBar(dcPaint);
}

// Does nothing here. PaintBar calls it with the first and last fully visible item before the
// arrows and items are drawn.
void CTkOutBarCtrl::OnVisibleRange(int, int) {}

void CTkOutBarCtrl::PaintBar(CPaintDC& dcPaint)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    {
        // Headers, arrows and items go through this buffer. The enclosing block ends its life
        // before the highlighting below, which works on the finished picture.
        CTkMemDC dc(&dcPaint, rcClient, tkAfxData.clr3DFace);
        CRect I;
        GetInsideRect(I);
        // A folder with a child window leaves the open area to that child, so no background,
        // arrows or items are drawn there.
        BOOL bItems = GetFolderChild(m_nSelFolder) == NULL;
        if (bItems) {
            dc.FillSolidRect(I, m_clrBack);
            if (!tkAfxData.bFlatLook)
                dc.Draw3dRect(I, tkAfxData.clrWindowFrame, tkAfxData.clr3DShadow);
        }
        for (int i = 0; i < GetFolderCount(); i++) {
            CRect rc;
            GetFolderRect(i, rc);
            DrawFolder(&dc, i, rc, 0);
        }
        if (bItems && GetFolderCount() > 0) {
            // Preset because GetVisibleRange may leave nLast alone. In an empty folder -1 equals
            // the item count less 1, so no down arrow appears.
            int nFirst = 0, nLast = -1;
            GetVisibleRange(m_nSelFolder, nFirst, nLast);
            OnVisibleRange(nFirst, nLast);
            PlaceArrows(I);
            if (m_nFirstItem > 0) {
                DrawScrollButton(&dc, m_rcUpArrow, DFC_SCROLL,
                                 DFCS_SCROLLUP | (m_bUpArrowPressed ? DFCS_PUSHED : 0));
                m_bUpArrowShown = TRUE;
                // Keeps the items, which are drawn afterwards, from painting over the button.
                dc.ExcludeClipRect(m_rcUpArrow);
            } else {
                m_bUpArrowShown = FALSE;
            }
            // Shown while an item is cut off or out of sight below: with 10 items and nLast = 7, 7
            // is less than 9.
            if (nLast < GetItemCount() - 1) {
                DrawScrollButton(&dc, m_rcDownArrow, DFC_SCROLL,
                                 DFCS_SCROLLDOWN | (m_bDownArrowPressed ? DFCS_PUSHED : 0));
                m_bDownArrowShown = TRUE;
                dc.ExcludeClipRect(m_rcDownArrow);
            } else {
                m_bDownArrowShown = FALSE;
            }
            PaintItems(&dc, m_nSelFolder, I);
        }
    }
    // The picture just drawn shows no highlight, so the hot index is cleared to match it before
    // the highlight is applied again. The hot item below is treated the same way.
    int nHotFolder = m_nHotFolder;
    m_nHotFolder = -1;
    if (nHotFolder >= 0)
        HighlightFolder(nHotFolder);
    int nHotItem = m_nHotItem;
    if (nHotItem >= 0) {
        m_nHotItem = -1;
        HighlightItem(nHotItem, m_bButtonHeld);
    }
}

BOOL CTkOutBarCtrl::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased. PaintBar covers the client area itself, and a separate
    // erase would flicker.
    return TRUE;
}

void CTkOutBarCtrl::DrawScrollButton(CDC* pDC, CRect rect, UINT nType, UINT nState)
{
    pDC->DrawFrameControl(rect, nType, nState);
}

void CTkOutBarCtrl::DrawFolder(CDC* pDC, int nIndex, CRect rect, int nState)
{
    // nState 1 draws the header sunken, 2 raised with a darker lower edge, and any other value
    // raised in the normal way.
    CTkOutBarFolder* pFolder = GetFolder(nIndex);
    if (pFolder == NULL)
        return;
    CPen pen(PS_SOLID, 1, tkAfxData.clr3DShadow);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(rect.left + (nState == 1 ? 1 : 0), rect.top);
    pDC->LineTo(rect.right, rect.top);
    pDC->SelectObject(pOldPen);
    // The line above took the first row, so border and fill start one row lower.
    rect.top++;
    switch (nState) {
    case 1:
        pDC->Draw3dRect(rect, tkAfxData.clrWindowFrame, tkAfxData.clr3DHilight);
        rect.DeflateRect(1, 1);
        if (!tkAfxData.bFlatLook) {
            pDC->Draw3dRect(rect, tkAfxData.clr3DShadow, tkAfxData.clr3DFace);
            rect.DeflateRect(1, 1);
        }
        break;
    case 2:
        pDC->Draw3dRect(rect, tkAfxData.clr3DHilight, tkAfxData.clrWindowFrame);
        rect.DeflateRect(1, 1);
        break;
    default:
        pDC->Draw3dRect(rect, tkAfxData.clr3DHilight, tkAfxData.clr3DShadow);
        rect.DeflateRect(1, 1);
        break;
    }
    // The rectangle was shrunk past its border in each branch, so the fill does not wipe the
    // border out.
    pDC->FillSolidRect(rect, tkAfxData.clr3DFace);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = pDC->SelectObject(&m_font);
    CRect rcText = rect;
    rcText.DeflateRect(4, 0);
    pDC->DrawText(pFolder->m_strName, rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldMode);
}

void CTkOutBarCtrl::PaintItems(CDC* pDC, int nFolder, CRect rect)
{
    CTkOutBarFolder* pFolder = GetFolder(nFolder);
    if (pFolder == NULL)
        return;
    int nSaved = pDC->SaveDC();
    CRect I;
    GetInsideRect(I);
    // Cuts an item that only partly fits at the edge of the open area, so that it does not run
    // over the headers below. RestoreDC lifts the clipping again.
    pDC->IntersectClipRect(I);
    std::vector<ItemSizes> sizes = FolderItemSizes(nFolder);
    BOOL bSmall = IsSmallIconView(nFolder);
    for (int k = m_nFirstItem; k < (int)sizes.size(); k++) {
        CRect rcItem;
        CalcItemRects(I, bSmall, sizes, m_nFirstItem, k, &rcItem, NULL, NULL);
        // rect only decides where to stop; an item that starts above its lower edge is still
        // drawn.
        if (rect.bottom < rcItem.top)
            break;
        DrawItem(pDC, nFolder, rcItem, k, FALSE);
    }
    pDC->RestoreDC(nSaved);
}

void CTkOutBarCtrl::DrawItem(CDC* pDC, int nFolder, CRect R, int nIndex, BOOL bOnlyImage)
{
    CTkOutBarItem* pItem = GetItem(nFolder, nIndex);
    if (pItem == NULL)
        return;
    CFont* pOldFont = pDC->SelectObject(&m_font);
    COLORREF clrOld = pDC->SetTextColor(m_clrText);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    // Saved after the font, colour and mode were set, so RestoreDC at the end drops only the
    // clipping, and the old values are then put back one by one. Keep that order.
    int nSaved = pDC->SaveDC();
    if (m_bUpArrowShown)
        pDC->ExcludeClipRect(m_rcUpArrow);
    if (m_bDownArrowShown)
        pDC->ExcludeClipRect(m_rcDownArrow);
    CRect F;
    GetFolderRect(nFolder, F);
    int x0 = F.left + 4;
    // The right edge comes from the folder header and not from the caller's rectangle, so a label
    // can use the full width up to 4 pixels from the edge.
    R.right = F.right - 4;
    BOOL bSmall = IsSmallIconView(nFolder);
    CImageList* pList = GetFolderImageList(nFolder, bSmall);
    // Image and label are both drawn only when a valid image list exists. An image index outside
    // the list counts as an icon of size 0, and the label is still drawn.
    if (pList != NULL && pList->GetSafeHandle() != NULL) {
        const BOOL bImage = pItem->m_nImage >= 0 && pItem->m_nImage < pList->GetImageCount();
        CSize sizeIcon = bImage ? GetItemSize(nFolder, nIndex, 1) : CSize(0, 0);
        if (bSmall) {
            if (bImage)
                DrawItemImage(pDC, CPoint(F.left + 6, R.top + (R.Height() - sizeIcon.cy) / 2), pList, pItem->m_nImage,
                              pItem->m_bEnabled);
            // For a header starting at 0 and a 16-pixel icon, the icon covers 6 to 22 and the text
            // starts at 4 + 4 + 16 = 24.
            if (!bOnlyImage)
                DrawItemText(pDC, CRect(x0 + m_nSmallTextGap + sizeIcon.cx, R.top, R.right, R.bottom),
                             pItem->m_strText, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, pItem->m_bEnabled);
        } else {
            if (bImage)
                DrawItemImage(pDC, CPoint(x0 + (R.right - sizeIcon.cx - x0) / 2, R.top), pList, pItem->m_nImage,
                              pItem->m_bEnabled);
            if (!bOnlyImage)
                DrawItemText(pDC, CRect(x0, R.top + m_nLargeLabelGap + sizeIcon.cy, R.right, R.bottom + 4),
                             pItem->m_strText, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_END_ELLIPSIS,
                             pItem->m_bEnabled);
        }
    }
    // The frame needs the flag as well as the selection. It sits one pixel outside the icon
    // rectangle, so it does not cover the picture.
    if ((m_dwFlags & TKOB_SELFRAME) && nIndex == m_nSelItem && nFolder == m_nSelFolder) {
        CRect rcIcon;
        GetIconRect(nFolder, nIndex, rcIcon);
        rcIcon.InflateRect(1, 1);
        if (tkAfxData.bFlatLook)
            pDC->Draw3dRect(rcIcon, tkAfxData.clrHighlight, tkAfxData.clrHighlight);
        else
            pDC->Draw3dRect(rcIcon, tkAfxData.clrWindowFrame, tkAfxData.clr3DFace);
    }
    pDC->RestoreDC(nSaved);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(clrOld);
    pDC->SelectObject(pOldFont);
}

void CTkOutBarCtrl::DrawItemImage(CDC* pDC, CPoint pt, CImageList* pList, int nImage, BOOL bEnabled)
{
    // The icon the list makes of a picture of fewer than 32 bits is its picture and mask as they
    // are, drawn as the ground AND the mask, XOR the picture: the list draws that itself.
    IMAGEINFO info = {};
    BITMAP bm = {};
    // Only enabled items whose pictures have fewer than 32 bits take this path. The bitmap in info
    // still belongs to the image list, so it is only examined and must not be deleted.
    if (bEnabled && ::ImageList_GetImageInfo(pList->GetSafeHandle(), nImage, &info) &&
        ::GetObjectA(info.hbmImage, sizeof(bm), &bm) == sizeof(bm) && bm.bmBitsPixel < 32) {
        IMAGELISTDRAWPARAMS params = {};
        params.cbSize = sizeof(params);
        params.himl = pList->GetSafeHandle();
        params.i = nImage;
        params.hdcDst = pDC->m_hDC;
        params.x = pt.x;
        params.y = pt.y;
        params.rgbBk = CLR_NONE;
        params.rgbFg = CLR_NONE;
        params.fStyle = ILD_TRANSPARENT | ILD_ROP;
        params.dwRop = SRCINVERT;
        if (::ImageList_DrawIndirect(&params))
            return;
    }
    // Reached by disabled items, by 32-bit pictures and when the list could not draw. The icon
    // form is what allows DrawItemIcon to show the disabled state.
    CTkIconHolder icon(pList->ExtractIcon(nImage));
    if (icon.m_hIcon != NULL)
        DrawItemIcon(pDC, pt, icon, bEnabled);
}

void CTkOutBarCtrl::DrawItemIcon(CDC* pDC, CPoint pt, const CTkIconHolder& icon, BOOL bEnabled)
{
    if (bEnabled) {
        pDC->DrawState(pt, CSize(0, 0), icon.m_hIcon, DST_ICON, (CBrush*)NULL);
    } else if (tkAfxData.bFlatLook) {
        // The flat look shows a disabled icon as a silhouette in the shadow colour; the other look
        // uses the system's embossed style.
        CBrush brush(tkAfxData.clr3DShadow);
        pDC->DrawState(pt, CSize(0, 0), icon.m_hIcon, DST_ICON | DSS_MONO, &brush);
    } else {
        pDC->DrawState(pt, CSize(0, 0), icon.m_hIcon, DST_ICON | DSS_DISABLED, (CBrush*)NULL);
    }
}

void CTkOutBarCtrl::DrawItemText(CDC* pDC, CRect rect, CString strText, UINT nFormat, BOOL bEnabled)
{
    if (bEnabled) {
        pDC->DrawText(strText, rect, nFormat);
    } else if (tkAfxData.bFlatLook) {
        COLORREF clrOld = pDC->SetTextColor(tkAfxData.clr3DShadow);
        pDC->DrawText(strText, rect, nFormat);
        pDC->SetTextColor(clrOld);
    } else {
        // Embossed text: a light copy one pixel down and to the right, then the dark text over it.
        // In the reverse order the light copy would cover the dark one.
        COLORREF clrOld = pDC->SetTextColor(tkAfxData.clrWindow);
        CRect rcShifted = rect;
        rcShifted.OffsetRect(1, 1);
        pDC->DrawText(strText, rcShifted, nFormat);
        pDC->SetTextColor(tkAfxData.clr3DShadow);
        pDC->DrawText(strText, rect, nFormat);
        pDC->SetTextColor(clrOld);
    }
}

void CTkOutBarCtrl::AnimateFolderScroll(int nFrom, int nTo)
{
    // Draws the old and the new folder into two bitmaps and slides one over the other directly on
    // the window. It runs to its end before returning and leaves m_nSelFolder to the caller.
    CRect I;
    GetInsideRect(I);
    if (I.IsRectEmpty() || GetFolder(nFrom) == NULL || GetFolder(nTo) == NULL)
        return;
    CClientDC dc(this);
    // In each picture the folder's contents start m_cyFolder rows down, below room for a header;
    // the copies further on therefore read from that row.
    int cx = I.Width(), cy = I.Height() + 2 * m_cyFolder;
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap bmpOld, bmpNew;
    bmpOld.Attach(TkCreateBufferBitmap(dc.m_hDC, cx, cy));
    bmpNew.Attach(TkCreateBufferBitmap(dc.m_hDC, cx, cy));
    // each picture: the folder's contents drawn where they will be, moved to the picture's origin
    auto render = [&](CBitmap& bmp, int nFolder, int nHeaderAt) {
        CBitmap* pOld = memDC.SelectObject(&bmp);
        CRect rcPic(0, 0, cx, cy);
        memDC.FillSolidRect(rcPic, m_clrBack);
        // Lets PaintItems use its normal client coordinates: an area starting at 43 is moved by
        // -43 + 22 and lands on row 22 of the picture.
        CPoint ptOldOrg = memDC.SetViewportOrg(-I.left, -I.top + m_cyFolder);
        CRect rcItems = I;
        if (!tkAfxData.bFlatLook)
            memDC.Draw3dRect(rcItems, tkAfxData.clrWindowFrame, tkAfxData.clr3DShadow);
        if (CWnd* pChild = GetFolderChild(nFolder)) {
            // A child draws relative to its own corner, so only the header rows are skipped. It
            // shows up in the picture only if its WM_PAINT handler uses the device context passed
            // in WPARAM, as the common controls do.
            memDC.SetViewportOrg(0, m_cyFolder);
            pChild->SendMessage(WM_ERASEBKGND, (WPARAM)memDC.m_hDC);
            pChild->SendMessage(WM_PAINT, (WPARAM)memDC.m_hDC);
        } else {
            // PaintItems reads m_nFirstItem, so it is set to 0 to draw the picture from the first
            // item and put back afterwards.
            int nSavedFirst = m_nFirstItem;
            m_nFirstItem = 0;
            PaintItems(&memDC, nFolder, I);
            m_nFirstItem = nSavedFirst;
        }
        memDC.SetViewportOrg(ptOldOrg);
        if (nHeaderAt >= 0)
            DrawFolder(&memDC, nFolder, CRect(0, nHeaderAt, cx, nHeaderAt + m_cyFolder), 0);
        // A bitmap can be selected into only one device context at a time and must be deselected
        // before it is deleted.
        memDC.SelectObject(pOld);
    };
    render(bmpOld, nFrom, -1);
    render(bmpNew, nTo, 0);
    BOOL bUp = nTo > nFrom;
    // About one header height per step, and at least one step, which also avoids a division by
    // zero: 213 / 22 gives 9 steps.
    int nSteps = std::max(1, I.Height() / std::max(1, m_cyFolder));
    for (int step = 1; step <= nSteps; step++) {
        // Multiplying before dividing makes the last step end exactly at the full height: 23 in
        // step 1 of 9, and 213 in step 9.
        int d = step * I.Height() / nSteps;
        CBitmap* pOld = memDC.SelectObject(&bmpOld);
        // Going to a later folder moves everything up. At d = 23 the old picture loses its first
        // 23 rows, and the first 23 rows of the new one appear at the bottom. Going to an earlier
        // folder mirrors this.
        if (bUp)
            dc.BitBlt(I.left, I.top, cx, I.Height() - d, &memDC, 0, m_cyFolder + d, SRCCOPY);
        else
            dc.BitBlt(I.left, I.top + d, cx, I.Height() - d, &memDC, 0, m_cyFolder, SRCCOPY);
        memDC.SelectObject(&bmpNew);
        if (bUp)
            dc.BitBlt(I.left, I.bottom - d, cx, d, &memDC, 0, m_cyFolder, SRCCOPY);
        else
            dc.BitBlt(I.left, I.top, cx, d, &memDC, 0, m_cyFolder + I.Height() - d, SRCCOPY);
        memDC.SelectObject(pOld);
        ::GdiFlush();
        // GdiFlush has pushed out the batched drawing, so the step is visible during the pause.
        // The thread handles no messages meanwhile; 9 steps of 10 ms hold it for about 90 ms.
        if (m_nFolderAnimDelay > 0)
            ::Sleep(m_nFolderAnimDelay);
    }
}

// ---- cursor, size, context menu, commands, destruction ----

BOOL CTkOutBarCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    DWORD dwPos = ::GetMessagePos();
    // These macros keep the sign, which is needed on monitors left of or above the primary one,
    // where screen coordinates are negative.
    CPoint pt(GET_X_LPARAM(dwPos), GET_Y_LPARAM(dwPos));
    ScreenToClient(&pt);
    int nIndex = -1;
    // The hand appears over folder headers only; elsewhere the default handling picks the cursor.
    if (HitTestEx(pt, nIndex) == 0 && tkAfxData.hcurHand != NULL) {
        ::SetCursor(tkAfxData.hcurHand);
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CTkOutBarCtrl::OnSize(UINT nType, int cx, int cy)
{
    // The arrow rectangles belong to the old size. Clearing the flags keeps HitTestEx from
    // reporting them until the next paint has placed them again.
    m_bUpArrowShown = m_bDownArrowShown = FALSE;
    CWnd::OnSize(nType, cx, cy);
    CRect I;
    GetInsideRect(I);
    // Hidden children are resized too. Their position is that of the currently open folder, and
    // SetSelFolder moves a child again when its folder opens.
    for (int i = 0; i < GetFolderCount(); i++)
        if (CWnd* pChild = GetFolder(i)->m_pChild)
            pChild->SetWindowPos(NULL, I.left, I.top, I.Width(), I.Height(), SWP_NOZORDER);
}

void CTkOutBarCtrl::OnRButtonUp(UINT nFlags, CPoint point)
{
    int nIndex = -1;
    int nHit = HitTestEx(point, nIndex);
    // The menu appears only if the owner answers 1. A click that hits neither header nor item is
    // reported with index -1 and the folder flag set.
    if (Notify(OBN_CONTEXTMENU, nHit == 1 || nHit == 0 ? nIndex : -1, 0, 0, nHit != 1, NULL) != 1) {
        CWnd::OnRButtonUp(nFlags, point);
        return;
    }
    // Remembered for OnRemove and OnRename, which run when the menu command arrives. The index is
    // updated only for headers and items, so it means something only together with a type of 0 or
    // 1.
    m_nMenuHitType = HitTestEx(point, m_nMenuHitIndex);
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CTkCoolMenu coolMenu;
    coolMenu.HookWindow(m_hWnd);
    coolMenu.LoadToolbar(IDR_TK_OUTBAR_PICTURES, TRUE);
    HINSTANCE hInst = tkAfxData.hInstance != NULL ? tkAfxData.hInstance : AfxGetResourceHandle();
    HMENU hMenu = ::LoadMenu(hInst, MAKEINTRESOURCE(IDR_TK_CONTEXT_MENUS));
    if (hMenu != NULL) {
        // The popup belongs to hMenu and is destroyed with it. Loading it afresh each time keeps
        // the entries appended below from piling up.
        HMENU hPopup = ::GetSubMenu(hMenu, 0);
        CString str;
        // Items and folders have separate permission flags and texts but share the command ids;
        // m_nMenuHitType tells the handlers which of the two is meant.
        if (nHit == 1 && (m_dwFlags & (TKOB_REMOVEITEMS | TKOB_RENAMEITEMS))) {
            ::AppendMenu(hPopup, MF_SEPARATOR, 0, NULL);
            if ((m_dwFlags & TKOB_REMOVEITEMS) && str.LoadString(IDS_TK_OUTBAR_REMOVE_ITEM))
                ::AppendMenu(hPopup, MF_STRING, ID_TK_OUTBAR_REMOVE, str);
            if ((m_dwFlags & TKOB_RENAMEITEMS) && str.LoadString(IDS_TK_OUTBAR_RENAME_ITEM))
                ::AppendMenu(hPopup, MF_STRING, ID_TK_OUTBAR_RENAME, str);
        } else if (nHit == 0 && (m_dwFlags & (TKOB_REMOVEFOLDERS | TKOB_RENAMEFOLDERS))) {
            ::AppendMenu(hPopup, MF_SEPARATOR, 0, NULL);
            if ((m_dwFlags & TKOB_REMOVEFOLDERS) && str.LoadString(IDS_TK_OUTBAR_REMOVE_FOLDER))
                ::AppendMenu(hPopup, MF_STRING, ID_TK_OUTBAR_REMOVE, str);
            if ((m_dwFlags & TKOB_RENAMEFOLDERS) && str.LoadString(IDS_TK_OUTBAR_RENAME_FOLDER))
                ::AppendMenu(hPopup, MF_STRING, ID_TK_OUTBAR_RENAME, str);
        }
        BOOL bSmall = IsSmallIconView(m_nSelFolder);
        ::CheckMenuItem(hPopup, bSmall ? ID_TK_OUTBAR_SMALLICONS : ID_TK_OUTBAR_LARGEICONS, MF_BYCOMMAND | MF_CHECKED);
        ::TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, 0, m_hWnd, NULL);
        ::DestroyMenu(hMenu);
    }
    coolMenu.HookWindow((HWND)NULL);
    CWnd::OnRButtonUp(nFlags, point);
}

void CTkOutBarCtrl::OnLargeIcons()
{
    SetSmallIconView(FALSE, m_nSelFolder);
    Invalidate(TRUE);
}

void CTkOutBarCtrl::OnUpdateLargeIcons(CCmdUI* pCmdUI)
{
    // Each view command is enabled only while the open folder is in the other view.
    pCmdUI->Enable(IsSmallIconView(m_nSelFolder));
}

void CTkOutBarCtrl::OnSmallIcons()
{
    SetSmallIconView(TRUE, m_nSelFolder);
    Invalidate(TRUE);
}

void CTkOutBarCtrl::OnUpdateSmallIcons(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!IsSmallIconView(m_nSelFolder));
}

void CTkOutBarCtrl::OnRemove()
{
    // Acts on what was under the pointer when the menu opened, not on the selected item. The owner
    // can still refuse inside RemoveFolder or RemoveItem.
    if (m_nMenuHitType == 0)
        RemoveFolder(m_nMenuHitIndex);
    else if (m_nMenuHitType == 1)
        RemoveItem(m_nMenuHitIndex);
}

void CTkOutBarCtrl::OnUpdateRemove(CCmdUI* pCmdUI)
{
    // No flag is checked here, because the menu entry is added only when the matching flag is set.
    pCmdUI->Enable(TRUE);
}

void CTkOutBarCtrl::OnRename()
{
    if (m_nMenuHitType == 0)
        EditFolder(m_nMenuHitIndex);
    else if (m_nMenuHitType == 1)
        EditItem(m_nMenuHitIndex);
}

void CTkOutBarCtrl::OnUpdateRename(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CTkOutBarCtrl::OnDestroy()
{
    // Announces the end of each item and folder while the window and its parent can still be
    // reached. The answers are ignored, and the objects themselves live on until the destructor.
    for (int f = 0; f < GetFolderCount(); f++) {
        // Opens each folder in turn, so that an owner calling GetItemData or GetItemText from the
        // notification gets the folder being reported.
        m_nSelFolder = f;
        CTkOutBarFolder* pFolder = GetFolder(f);
        for (int i = 0; i < pFolder->GetItemCount(); i++)
            Notify(OBN_ITEMDELETED, i, -1, -1, false, pFolder->GetItem(i)->m_strText);
        Notify(OBN_FOLDERDELETED, f, -1, -1, true, pFolder->m_strName);
    }
    CWnd::OnDestroy();
}

// ---- in-place rename ----

void CTkOutBarCtrl::EditFolder(int nIndex)
{
    CTkOutBarFolder* pFolder = GetFolder(nIndex);
    if (pFolder == NULL)
        return;
    CRect R;
    GetFolderRect(nIndex, R);
    R.DeflateRect(2, 2);
    CTkEditItem* pEdit = new CTkEditItem;
    if (!pEdit->CreateEditItem(pFolder->m_strName, WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, R, this,
                               kEditId, nIndex, true, false))
        return; // the editor deleted itself
    // The frame has to be recalculated for the new edge to show on a window that already exists.
    pEdit->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    pEdit->SetFocus();
    // Selects the whole name, so typing replaces it.
    pEdit->SendMessage(EM_SETSEL, 0, -1);
    pEdit->SendMessage(EM_SCROLLCARET);
}

void CTkOutBarCtrl::EditItem(int nIndex)
{
    CTkOutBarItem* pItem = GetItem(m_nSelFolder, nIndex);
    if (pItem == NULL)
        return;
    CRect R, I;
    GetLabelRect(m_nSelFolder, nIndex, R);
    GetInsideRect(I);
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    bool bLeft;
    if (IsSmallIconView(m_nSelFolder)) {
        CSize sizeIcon = GetItemSize(m_nSelFolder, nIndex, 1);
        // Moves the editor past the icon and up to its row. With a 16-pixel icon and a slot
        // starting at 0, the label rectangle runs from 10 to 26 and the editor, after the
        // inflation below, from 3 to 21.
        R.OffsetRect(sizeIcon.cx + 1, -6);
        R.InflateRect(0, 1);
        bLeft = true;
    } else {
        CWindowDC dc(this);
        CFont* pOld = dc.SelectObject(&m_font);
        // The editor takes the width of the unwrapped text, centred in the area: 60 pixels in an
        // area of 200 give 70 to 130, and 64 to 136 after the inflation.
        int w = dc.GetTextExtent(pItem->m_strText).cx;
        dc.SelectObject(pOld);
        R.left = I.left + (I.Width() - w) / 2;
        R.right = R.left + w;
        R.InflateRect(6, 2);
        R.OffsetRect(0, -1);
        dwStyle |= ES_CENTER;
        bLeft = false;
    }
    CTkEditItem* pEdit = new CTkEditItem;
    // On failure pEdit must not be touched again, because the editor has then already deleted
    // itself, as in EditFolder.
    if (!pEdit->CreateEditItem(pItem->m_strText, dwStyle, R, this, kEditId, nIndex, false, bLeft))
        return;
    pEdit->SetFocus();
    pEdit->SendMessage(EM_SETSEL, 0, -1);
    pEdit->SendMessage(EM_SCROLLCARET);
    Invalidate(TRUE);
}

void CTkOutBarCtrl::OnLabelEndEdit(CTkEditItem* pEdit, bool bFolder)
{
    CString strText = pEdit->m_strText;
    // The owner is asked while the old text is still stored. An answer of 0 rejects the rename;
    // any other accepts it, whereas a removal needs exactly 1.
    LRESULT lAnswer = Notify(bFolder ? OBN_FOLDERRENAMED : OBN_ITEMRENAMED, pEdit->m_nIndex, -1, -1, bFolder, strText);
    if (lAnswer == 0 || GetFolder(m_nSelFolder) == NULL)
        return;
    CRect rc;
    if (bFolder) {
        // Looked up only after the owner has answered, since its handler may have removed the
        // entry. An unchanged name ends here without a repaint or a call to OnLabelChanged.
        CTkOutBarFolder* pFolder = GetFolder(pEdit->m_nIndex);
        if (pFolder == NULL || pFolder->m_strName == strText)
            return;
        SetFolderText(pEdit->m_nIndex, strText);
        GetFolderRect(pEdit->m_nIndex, rc);
    } else {
        CTkOutBarItem* pItem = GetItem(m_nSelFolder, pEdit->m_nIndex);
        if (pItem == NULL || pItem->m_strText == strText)
            return;
        SetItemText(pEdit->m_nIndex, strText);
        // The whole open area is repainted because a new label can wrap to a different height and
        // shift the items below it; a folder name affects only its own header.
        GetInsideRect(rc);
    }
    TK_OUTBARNOTIFY notify = {pEdit->m_nIndex, -1, -1, bFolder, strText};
    OnLabelChanged(&notify);
    InvalidateRect(rc, TRUE);
}

// Does nothing here. It is called after the new text has been stored and before the repaint is
// requested; the structure is valid only during the call.
void CTkOutBarCtrl::OnLabelChanged(TK_OUTBARNOTIFY*)
{
}
