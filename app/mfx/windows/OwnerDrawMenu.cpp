/*
 * Turns the items of a menu into owner-drawn ones and paints them with toolbar pictures.
 * LoadToolbar fills the image list and a table from command id to picture, which ConvertMenu
 * consults while it builds a record per item, so the toolbar has to be loaded before the
 * conversion. Windows hands the record's address back as itemData, from which MeasureItem and
 * DrawItem work. The records belong to this object, so it must outlive the use of the menus it
 * converted.
 */
#include "OwnerDrawMenu.h"

#include <algorithm>
#include <commctrl.h>
#include <string.h>

namespace {

// The resource type of toolbars and the colour that marks transparent picture pixels.
const LPCTSTR kToolbarType = MAKEINTRESOURCE(241);
const COLORREF kPictureMask = RGB(192, 192, 192);

// A toolbar resource: version, button size, count, then one command id per button (0 for a gap).
struct ToolbarData {
    WORD wVersion;
    WORD wWidth;
    WORD wHeight;
    WORD wItemCount;
    // Really wItemCount entries long; LoadToolbar compares the resource size with that count
    // before it reads them.
    WORD ids[1];
};

// Appends an element to a growable block of global memory that holds nCount elements of cb bytes.
BOOL AppendToGlobal(HGLOBAL& hBlock, int nCount, const void* pElement, size_t cb)
{
    // nCount must match what the block holds, and be 0 while there is no block. With 3 elements of
    // 4 bytes the block grows to 16 bytes and the new element lands at offset 12.
    HGLOBAL hNew = hBlock == NULL ? ::GlobalAlloc(GMEM_MOVEABLE, cb)
                                  : ::GlobalReAlloc(hBlock, (nCount + 1) * cb, GMEM_MOVEABLE);
    // A failed reallocation leaves the old block valid, so hBlock is replaced after success and
    // the caller loses nothing.
    if (hNew == NULL)
        return FALSE;
    hBlock = hNew;
    BYTE* p = (BYTE*)::GlobalLock(hBlock);
    memcpy(p + nCount * cb, pElement, cb);
    ::GlobalUnlock(hBlock);
    return TRUE;
}

void FillSolid(HDC hdc, const RECT& rc, COLORREF cr)
{
    // Opaque text output without characters paints the rectangle in the background colour, which
    // saves creating a brush.
    COLORREF crOld = ::SetBkColor(hdc, cr);
    ::ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
    ::SetBkColor(hdc, crOld);
}

void Draw3dFrame(HDC hdc, const RECT& rc, COLORREF crTopLeft, COLORREF crBottomRight)
{
    // The one-pixel edges lie inside rc. The top and left edges stop one pixel short, so the top
    // right and bottom left corners take crBottomRight.
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    RECT r;
    ::SetRect(&r, rc.left, rc.top, rc.left + cx - 1, rc.top + 1);
    FillSolid(hdc, r, crTopLeft);
    ::SetRect(&r, rc.left, rc.top, rc.left + 1, rc.top + cy - 1);
    FillSolid(hdc, r, crTopLeft);
    ::SetRect(&r, rc.right - 1, rc.top, rc.right, rc.bottom);
    FillSolid(hdc, r, crBottomRight);
    ::SetRect(&r, rc.left, rc.bottom - 1, rc.right, rc.bottom);
    FillSolid(hdc, r, crBottomRight);
}

} // namespace

OwnerDrawMenu::OwnerDrawMenu()
    : m_hBoldFont(NULL), m_hCustomFont(NULL), m_hMenuFont(NULL), m_cxIcon(20), m_cyIcon(20),
      m_nItems(0), m_hItems(NULL), m_nImages(0), m_hImages(NULL)
{
    m_crMenuText = ::GetSysColor(COLOR_MENUTEXT);
    m_crHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crImageBack = ::GetSysColor(COLOR_BTNFACE);
    m_crMenu = ::GetSysColor(COLOR_MENU);
    m_crHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    m_crBtnHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_crBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_crGrayText = ::GetSysColor(COLOR_GRAYTEXT);
    m_crBtnFace = ::GetSysColor(COLOR_BTNFACE);
    m_crFrameLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_crFrameShadow = ::GetSysColor(COLOR_BTNSHADOW);

    NONCLIENTMETRICSA ncm;
    memset(&ncm, 0, sizeof(ncm));
    ncm.cbSize = sizeof(ncm);
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
        m_hMenuFont = ::CreateFontIndirectA(&ncm.lfMenuFont);
    // Covers both a failed query and a failed font creation. The bold font is derived from the
    // text font, so it comes after this.
    if (m_hMenuFont == NULL)
        m_hMenuFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    m_hBoldFont = CreateBoldFont();
}

OwnerDrawMenu::~OwnerDrawMenu()
{
    // The block holds just the pointers, so the records are deleted one by one before it is freed.
    if (m_hItems != NULL) {
        OwnerDrawMenuItem** ppItems = (OwnerDrawMenuItem**)::GlobalLock(m_hItems);
        for (int i = 0; i < m_nItems; i++)
            delete ppItems[i];
        ::GlobalUnlock(m_hItems);
        ::GlobalFree(m_hItems);
    }
    if (m_hImages != NULL)
        ::GlobalFree(m_hImages);
    if (m_hBoldFont != NULL)
        ::DeleteObject(m_hBoldFont);
    if (m_hCustomFont != NULL)
        ::DeleteObject(m_hCustomFont);
    if (m_hMenuFont != NULL)
        ::DeleteObject(m_hMenuFont); // a stock font ignores it
    m_images.DeleteImageList();
    m_checkImages.DeleteImageList();
    DestroyMenu();
}

HFONT OwnerDrawMenu::CreateBoldFont()
{
    LOGFONTA lf;
    HFONT hBase = GetTextFont();
    if (hBase == NULL || ::GetObjectA(hBase, sizeof(lf), &lf) == 0)
        return NULL;
    // Only the weight changes, so default items keep the face and height of the others. If no bold
    // font can be made, DrawItem falls back to the text font.
    lf.lfWeight = FW_BOLD;
    return ::CreateFontIndirectA(&lf);
}

BOOL OwnerDrawMenu::LoadToolbar(UINT nIDResource)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, MAKEINTRESOURCEA(nIDResource), kToolbarType);
    if (hRsrc == NULL)
        return FALSE;
    HGLOBAL hData = ::LoadResource(hInst, hRsrc);
    const ToolbarData* pData = hData != NULL ? (const ToolbarData*)::LockResource(hData) : NULL;
    DWORD cbData = ::SizeofResource(hInst, hRsrc);
    // The header takes 8 bytes and an id 2, so a toolbar with 5 entries needs at least 18 bytes; a
    // shorter resource is refused before its ids are read.
    if (pData == NULL || cbData < 8 || cbData < 8 + 2u * pData->wItemCount)
        return FALSE;
    m_cxIcon = pData->wWidth;
    m_cyIcon = pData->wHeight;
    m_images.DeleteImageList();
    if (!m_images.Create(m_cxIcon, m_cyIcon, ILC_COLOR4 | ILC_MASK, pData->wItemCount, 0))
        return FALSE;
    m_images.SetBkColor(m_crImageBack);
    CBitmap bitmap;
    // The bitmap has the same resource id as the toolbar; the image list cuts the strip into
    // pictures of m_cxIcon pixels.
    if (bitmap.LoadBitmap(nIDResource))
        m_images.Add(&bitmap, kPictureMask);
    int nImage = 0;
    for (int i = 0; i < pData->wItemCount; i++) {
        if (pData->ids[i] == 0)
            continue;
        // Gaps have no picture in the strip, so the number advances for real buttons alone: the
        // ids 10, 0, 20 give picture 0 to command 10 and picture 1 to command 20.
        ImageEntry entry = {nImage++, pData->ids[i]};
        if (AppendToGlobal(m_hImages, m_nImages, &entry, sizeof(entry)))
            m_nImages++;
    }
    return TRUE;
}

int OwnerDrawMenu::GetImageOfCommand(UINT nID) const
{
    // -1 stands for a command without a picture; DrawCommand then leaves out the image. The first
    // matching entry wins.
    int nImage = -1;
    if (m_hImages == NULL)
        return nImage;
    const ImageEntry* pEntries = (const ImageEntry*)::GlobalLock(m_hImages);
    for (int i = 0; i < m_nImages; i++) {
        if (pEntries[i].nID == nID) {
            nImage = pEntries[i].nImage;
            break;
        }
    }
    ::GlobalUnlock(m_hImages);
    return nImage;
}

const OwnerDrawMenuItem* OwnerDrawMenu::GetItemRecord(int nIndex) const
{
    // This also covers the time before the first AddItem, when there is no block to lock, because
    // the count is then 0.
    if (nIndex < 0 || nIndex >= m_nItems)
        return NULL;
    OwnerDrawMenuItem** ppItems = (OwnerDrawMenuItem**)::GlobalLock(m_hItems);
    const OwnerDrawMenuItem* pItem = ppItems[nIndex];
    ::GlobalUnlock(m_hItems);
    // The record lives outside the block, so its address stays good after the unlocking and when
    // the block moves.
    return pItem;
}

OwnerDrawMenuItem* OwnerDrawMenu::AddItem(int nImage, int nKind, LPCTSTR pszText)
{
    OwnerDrawMenuItem* pItem = new OwnerDrawMenuItem;
    pItem->nImage = nImage;
    pItem->nKind = nKind;
    // Longer texts are cut: the record holds 127 characters and the terminating zero.
    ::lstrcpynA(pItem->szText, pszText, sizeof(pItem->szText));
    // The stored element is the pointer itself, hence its address and size. If it can't be stored,
    // the record is dropped and ConvertMenu leaves that menu item as it was.
    if (!AppendToGlobal(m_hItems, m_nItems, &pItem, sizeof(pItem))) {
        delete pItem;
        return NULL;
    }
    m_nItems++;
    return pItem;
}

void OwnerDrawMenu::ConvertToOwnerDraw(CMenu* pMenu)
{
    if (pMenu != NULL)
        ConvertMenu(pMenu->GetSafeHmenu(), 1);
}

void OwnerDrawMenu::ConvertMenu(HMENU hMenu, int nDepth)
{
    if (hMenu == NULL)
        return;
    // For a bad handle the count is -1, so nPos starts at -2 and the loop doesn't run.
    for (int nPos = ::GetMenuItemCount(hMenu) - 1; nPos >= 0; nPos--) {
        MENUITEMINFOA info;
        memset(&info, 0, sizeof(info));
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        if (!::GetMenuItemInfoA(hMenu, nPos, TRUE, &info))
            continue;
        // The data of such an item is already in use, by an earlier conversion for example, and
        // must not be replaced. Its submenu is still visited below.
        BOOL bOwnerDrawn = (info.fType & (MFT_OWNERDRAW | MFT_BITMAP)) != 0;
        CString strText;
        if (!bOwnerDrawn) {
            // The first call answers the length without the terminating zero, the second one
            // copies the text.
            int nLength = ::GetMenuStringA(hMenu, nPos, NULL, 0, MF_BYPOSITION);
            if (nLength > 0) {
                ::GetMenuStringA(hMenu, nPos, strText.GetBuffer(nLength + 1), nLength + 1, MF_BYPOSITION);
                strText.ReleaseBuffer();
            }
        }
        // ModifyMenu sets the state anew, so grey, disabled, checked and default marks are carried
        // over.
        UINT nState = info.fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
        if (info.hSubMenu != NULL) {
            ConvertMenu(info.hSubMenu, nDepth + 1);
            if (bOwnerDrawn || strText.IsEmpty())
                continue;
            // A popup at the first level, such as a menu bar entry, is measured and drawn as a
            // bare title; a deeper one is laid out like a command, with room for a picture cell.
            OwnerDrawMenuItem* pItem = AddItem(-1, nDepth == 1 ? OwnerDrawMenuItem::kTitle : OwnerDrawMenuItem::kSubmenu, strText);
            if (pItem != NULL)
                ::ModifyMenuA(hMenu, nPos, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP | nState, (UINT_PTR)info.hSubMenu, (LPCSTR)pItem);
        } else if (bOwnerDrawn) {
            continue;
        } else if (info.wID != 0 && (info.fType & MFT_SEPARATOR) == 0) {
            // A command's kind is its own id. The drawing code tests for separators and titles and
            // treats other values as commands.
            OwnerDrawMenuItem* pItem = AddItem(GetImageOfCommand(info.wID), (int)info.wID, strText);
            if (pItem != NULL)
                ::ModifyMenuA(hMenu, nPos, MF_BYPOSITION | MF_OWNERDRAW | nState, info.wID, (LPCSTR)pItem);
        } else {
            // Items with id 0 end up here too. The text is a filler that is never drawn, since the
            // kind is tested first.
            OwnerDrawMenuItem* pItem = AddItem(-1, OwnerDrawMenuItem::kSeparator, "--");
            if (pItem != NULL)
                ::ModifyMenuA(hMenu, nPos, MF_BYPOSITION | MF_OWNERDRAW, 0, (LPCSTR)pItem);
        }
    }
}

void OwnerDrawMenu::UpdateCommandUI(CMenu* pMenu, CCmdTarget* pTarget)
{
    if (pMenu != NULL && pTarget != NULL)
        UpdateMenu(pMenu, pTarget);
}

void OwnerDrawMenu::UpdateMenu(CMenu* pMenu, CCmdTarget* pTarget)
{
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (int nPos = (int)state.m_nIndexMax - 1; nPos >= 0; nPos--) {
        CMenu* pSubMenu = pMenu->GetSubMenu(nPos);
        // Popups have no command of their own to update, so the walk goes down into them instead.
        if (pSubMenu != NULL) {
            UpdateMenu(pSubMenu, pTarget);
            continue;
        }
        UINT nID = pMenu->GetMenuItemID(nPos);
        // Separators answer 0 and popups -1; neither can be routed to a handler.
        if (nID == 0 || nID == (UINT)-1)
            continue;
        state.m_nIndex = nPos;
        state.m_nID = nID;
        state.m_pSubMenu = NULL;
        // FALSE keeps a command without a handler in its present state instead of greying it.
        state.DoUpdate(pTarget, FALSE);
    }
}

void OwnerDrawMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType != ODT_MENU)
        return;
    const OwnerDrawMenuItem* pItem = (const OwnerDrawMenuItem*)lpMeasureItemStruct->itemData;
    if (pItem == NULL)
        return;
    // DrawItem puts its two lines on rows 2 and 3, the middle of these 6 pixels.
    if (pItem->nKind == OwnerDrawMenuItem::kSeparator) {
        lpMeasureItemStruct->itemWidth = 10;
        lpMeasureItemStruct->itemHeight = 6;
        return;
    }
    if (pItem->szText[0] == '\0') {
        lpMeasureItemStruct->itemWidth = 100;
        lpMeasureItemStruct->itemHeight = m_cyIcon + 5;
        return;
    }
    CWnd* pMain = AfxGetMainWnd();
    HWND hWnd = pMain != NULL ? pMain->GetSafeHwnd() : NULL;
    // Without a main window the handle is NULL and the screen's device context serves for
    // measuring.
    HDC hdc = ::GetDC(hWnd);
    HGDIOBJ hOldFont = ::SelectObject(hdc, GetTextFont());
    RECT rc = {0, 0, 0, 0};
    if (pItem->nKind == OwnerDrawMenuItem::kTitle) {
        ::DrawTextA(hdc, pItem->szText, -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        lpMeasureItemStruct->itemWidth = rc.right - rc.left;
        lpMeasureItemStruct->itemHeight = rc.bottom - rc.top;
    } else {
        ::DrawTextA(hdc, pItem->szText, -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
        // The row must hold the picture and the text. With 20-pixel icons and a text of 60 by 16,
        // the height is 25 and the width 60 + 17 + 25 = 102; the last term makes room for the
        // picture cell, which is as wide as the row is high.
        int cy = std::max(m_cyIcon + 5, (int)(rc.bottom - rc.top));
        lpMeasureItemStruct->itemHeight = cy;
        lpMeasureItemStruct->itemWidth = (rc.right - rc.left) + 17 + std::max(m_cxIcon, cy);
    }
    ::SelectObject(hdc, hOldFont);
    ::ReleaseDC(hWnd, hdc);
}

void OwnerDrawMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->CtlType != ODT_MENU)
        return;
    const OwnerDrawMenuItem* pItem = (const OwnerDrawMenuItem*)lpDrawItemStruct->itemData;
    if (pItem == NULL)
        return;
    const DRAWITEMSTRUCT& dis = *lpDrawItemStruct;
    HDC hdc = dis.hDC;
    int nSaved = ::SaveDC(hdc); // colours, background mode and font come back at the end
    HFONT hFont = (dis.itemState & ODS_DEFAULT) && m_hBoldFont != NULL ? m_hBoldFont : GetTextFont();
    ::SelectObject(hdc, hFont);
    ::SetBkMode(hdc, TRANSPARENT);
    const RECT& rcItem = dis.rcItem;
    BOOL bSelected = (dis.itemState & ODS_SELECTED) != 0;
    BOOL bEnabled = (dis.itemState & (ODS_DISABLED | ODS_GRAYED)) == 0;

    if (pItem->nKind == OwnerDrawMenuItem::kSeparator) {
        RECT rcLine = {rcItem.left + 2, rcItem.top + 2, rcItem.right - 2, rcItem.top + 3};
        FillSolid(hdc, rcLine, m_crBtnShadow);
        ::OffsetRect(&rcLine, 0, 1);
        FillSolid(hdc, rcLine, m_crBtnHighlight);
    } else if (pItem->nKind == OwnerDrawMenuItem::kTitle) {
        FillSolid(hdc, rcItem, m_crMenu);
        RECT rcText = rcItem;
        // A selected title looks pressed in: the text shifts right and down, and the frame has its
        // dark edges at the top and left.
        if (bSelected && bEnabled) {
            ::OffsetRect(&rcText, 2, 1);
            Draw3dFrame(hdc, rcItem, m_crBtnShadow, m_crBtnHighlight);
        }
        ::SetTextColor(hdc, bEnabled ? m_crMenuText : m_crGrayText);
        ::DrawTextA(hdc, pItem->szText, -1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        DrawCommand(hdc, dis, *pItem);
    }
    ::RestoreDC(hdc, nSaved);
}

void OwnerDrawMenu::DrawCommand(HDC hdc, const DRAWITEMSTRUCT& dis, const OwnerDrawMenuItem& item)
{
    const RECT& rcItem = dis.rcItem;
    BOOL bSelected = (dis.itemState & ODS_SELECTED) != 0;
    BOOL bEnabled = (dis.itemState & (ODS_DISABLED | ODS_GRAYED)) == 0;
    BOOL bChecked = (dis.itemState & ODS_CHECKED) != 0;
    int cyItem = rcItem.bottom - rcItem.top;
    // The picture cell: the square at the item's left; the text area starts right of it.
    RECT rcCell = {rcItem.left, rcItem.top, rcItem.left + cyItem, rcItem.bottom};
    RECT rcText = rcItem;
    rcText.left = rcCell.right + rcItem.left + 1;
    BOOL bImage = item.nImage >= 0 && m_images.GetSafeHandle() != NULL;

    COLORREF crFill = bSelected ? m_crHighlight : m_crMenu;
    // With a picture or a tick the cell is left out of the fill, so the highlight stays to its
    // right.
    FillSolid(hdc, (bImage || bChecked) ? rcText : rcItem, crFill);

    if (bImage) {
        // As the cell isn't filled, the frame drawn during selection has to be painted over in the
        // menu colour once the selection moves on.
        if (bSelected && bEnabled)
            Draw3dFrame(hdc, rcCell, m_crFrameLight, m_crFrameShadow);
        else
            Draw3dFrame(hdc, rcCell, m_crMenu, m_crMenu);
        // Centres the picture: a 25-pixel cell and a 20-pixel icon leave 5, so it starts 2 pixels
        // in.
        int x = rcCell.left + (rcCell.right - rcCell.left - m_cxIcon) / 2;
        int y = rcCell.top + (cyItem - m_cyIcon) / 2;
        if (bEnabled) {
            ::ImageList_Draw(m_images.GetSafeHandle(), item.nImage, hdc, x, y, ILD_TRANSPARENT);
        } else {
            // DrawState greys an icon, not an image list entry, so the picture is extracted first.
            // The icon is a copy owned here and must be destroyed, or handles would pile up with
            // repainting.
            HICON hIcon = ::ImageList_GetIcon(m_images.GetSafeHandle(), item.nImage, ILD_NORMAL);
            if (hIcon != NULL) {
                ::DrawStateA(hdc, NULL, NULL, (LPARAM)hIcon, 0, x, y, m_cxIcon, m_cyIcon, DST_ICON | DSS_DISABLED);
                ::DestroyIcon(hIcon);
            }
        }
    } else if (bChecked && m_checkImages.GetSafeHandle() != NULL) {
        IMAGEINFO info;
        // The tick's size comes from its own image list, as it need not match the toolbar
        // pictures. An empty list fails here and no tick appears.
        if (m_checkImages.GetImageInfo(0, &info)) {
            int cx = info.rcImage.right - info.rcImage.left, cy = info.rcImage.bottom - info.rcImage.top;
            int x = rcCell.left + (rcCell.right - rcCell.left - cx) / 2;
            int y = rcCell.top + (cyItem - cy) / 2 - 2;
            ::ImageList_Draw(m_checkImages.GetSafeHandle(), 0, hdc, x, y, ILD_TRANSPARENT);
        }
    }

    RECT rcLabel = {rcText.left + 2, rcText.top, rcText.right - 15, rcText.bottom};
    // Embossing is kept for the plain menu background; a disabled item under the highlight gets
    // flat text in the menu colour.
    if (!bEnabled && !bSelected) {
        // embossed: a light copy one pixel down and right under the grey text
        RECT rcRaised = rcLabel;
        ::OffsetRect(&rcRaised, 1, 1);
        ::SetTextColor(hdc, m_crBtnHighlight);
        DrawItemText(hdc, item, rcRaised);
        ::SetTextColor(hdc, m_crGrayText);
    } else if (!bEnabled) {
        ::SetTextColor(hdc, m_crMenu);
    } else {
        ::SetTextColor(hdc, bSelected ? m_crHighlightText : m_crMenuText);
    }
    DrawItemText(hdc, item, rcLabel);
}

void OwnerDrawMenu::DrawItemText(HDC hdc, const OwnerDrawMenuItem& item, RECT rcText)
{
    // The first tab parts the label from the shortcut: in "Open\tCtrl+O" the first 4 characters go
    // to the left edge and "Ctrl+O" to the right edge of the same rectangle. MeasureItem expands
    // the tab when it measures the whole text, which leaves space between the two.
    const char* pTab = strchr(item.szText, '\t');
    if (pTab == NULL) {
        ::DrawTextA(hdc, item.szText, -1, &rcText, DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    ::DrawTextA(hdc, item.szText, (int)(pTab - item.szText), &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    ::DrawTextA(hdc, pTab + 1, -1, &rcText, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}
