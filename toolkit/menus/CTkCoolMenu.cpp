/*
 * Turns a hooked window's popup menus into owner-drawn ones with command pictures, and can fold
 * away rarely used commands. When a popup opens, OnInitMenuPopup converts its items, attaching
 * CTkMenuItemData records, and takes the hidden ones out; OnMeasureItem and OnDrawItem then work
 * from those records. When the menus close, OnMenuSelect puts the removed items back and returns
 * the items to plain text. The records belong to m_listItems, while tkMenuState and tkAfxData hold
 * state shared beyond one object. Items have to be restored before they are converted back,
 * because that conversion deletes the records.
 */
#include "CTkCoolMenu.h"

#include <vector>

#include <afxcmn.h>
#include <afxext.h>

#include "CTkCustomizeManager.h"
#include "CTkGlobalData.h"
#include "CTkImageManager.h"
#include "CTkMenuItemData.h"
#include "CTkMenuItemInfo.h"
#include "CTkRegistryHelper.h"
#include "TkDrawing.h"
#include "CTkMenuPopupHook.h"
#include "TkMenuState.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkCoolMenu, CTkWndHook)

namespace {

COLORREF ToolkitColor(int n) { return tkAfxData.clrToolkit[n - 30]; }

// The recently chosen commands as the program's settings held them when they were last read or
// written here, for the checks that only read them (every command the frame handles asks whether
// it is one: nine requests of the registry per entry otherwise). strWhere names the settings
// (program key, profile, file); nCount: the entries read, -1 for none.
struct RecentItems {
    CString strWhere;
    int nCount = -1;
    CDWordArray ids;
};

// One cache serves every CTkCoolMenu object, since the static lives in a function and is built on
// first use. Code that changes the stored list has to refresh it or set nCount to -1, as
// AddRecentItem and ResetRecentItems do.
RecentItems& TheRecentItems()
{
    static RecentItems s_items;
    return s_items;
}

// Builds the key that tells whether the cached list still belongs to the current settings. The
// line breaks keep the parts apart: without them key "ab" with profile "c" would give the same
// text as key "a" with profile "bc". Without an application object only the file name counts.
CString RecentItemsWhere()
{
    CWinApp* pApp = AfxGetModuleState()->m_pCurrentWinApp;
    CString strWhere;
    if (pApp != NULL)
        strWhere.Format("%s\n%s\n", pApp->m_pszRegistryKey != NULL ? pApp->m_pszRegistryKey : "",
                        pApp->m_pszProfileName != NULL ? pApp->m_pszProfileName : "");
    return strWhere + tkAfxData.strINIFileName;
}

CString ToolkitString(UINT nID)
{
    char sz[256] = "";
    ::LoadStringA(tkAfxData.hInstance, nID, sz, sizeof(sz));
    return sz;
}

void FillRect(HDC hdc, const RECT& rc, COLORREF clr)
{
    COLORREF clrOld = ::SetBkColor(hdc, clr);
    ::ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
    ::SetBkColor(hdc, clrOld);
}

void FrameRect(HDC hdc, const RECT& rc, COLORREF clr)
{
    HBRUSH hbr = ::CreateSolidBrush(clr);
    ::FrameRect(hdc, &rc, hbr);
    ::DeleteObject(hbr);
}

// LineTo leaves out its end point, so a line from x 8 to x 11 colours columns 8, 9 and 10. Callers
// allow for this in their coordinates.
void Line(HDC hdc, int x1, int y1, int x2, int y2, COLORREF clr)
{
    HPEN hPen = ::CreatePen(PS_SOLID, 1, clr);
    HGDIOBJ hOld = ::SelectObject(hdc, hPen);
    ::MoveToEx(hdc, x1, y1, NULL);
    ::LineTo(hdc, x2, y2);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hPen);
}

BOOL GetItem(HMENU hMenu, int nPos, CTkMenuItemInfo& mii, char* pszText, int cchText)
{
    mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_DATA | MIIM_STRING;
    mii.dwTypeData = pszText;
    mii.cch = cchText - 1;
    pszText[0] = 0;
    return ::GetMenuItemInfoA(hMenu, nPos, TRUE, &mii);
}

// Returns the record attached to the item at this position. NULL stands for a position out of
// range as well as for item data that FromItemData does not take for a record, so callers must
// test it before use.
CTkMenuItemData* RecordAt(HMENU hMenu, int nPos)
{
    CTkMenuItemInfo mii;
    mii.fMask = MIIM_DATA;
    if (!::GetMenuItemInfoA(hMenu, nPos, TRUE, &mii))
        return NULL;
    return CTkMenuItemData::FromItemData(mii.dwItemData);
}

BOOL IsFlat() { return tkAfxData.bFlatLook; }

// Stands for the bullet bitmap of radio items: DrawCheckMark draws a bullet for any bitmap.
HBITMAP RadioMarkBitmap()
{
    static HBITMAP s_hbm = ::CreateBitmap(1, 1, 1, 1, NULL);
    return s_hbm;
}

BOOL IsExpandItem(const CTkMenuItemData* pData)
{
    return pData->m_nID == TK_SHOW_FULL_MENUS || pData->m_strText == TK_EXPAND_ITEM_TEXT;
}

} // namespace

CTkCoolMenu::CTkCoolMenu()
    : m_nRecentItemCount(5), m_nExpandTimerID(1000), m_nExpandDelay(750), m_bHideRarelyUsed(FALSE),
      m_bExpandTimerRunning(0), m_bKeyboardCues(0), m_bPopupMenuLoop(FALSE), m_szImage(16, 15), m_szBox(16, 15)
{
}

CTkCoolMenu::~CTkCoolMenu()
{
    m_listConvertedMenus.RemoveAll();
    while (!m_listItems.IsEmpty())
        delete m_listItems.RemoveHead();
    ResetImageSize();
}

BOOL CTkCoolMenu::HookWindow(HWND hWnd)
{
    if (hWnd != NULL)
        tkMenuState.bCoolMenusEnabled = 1;
    return CTkWndHook::HookWindow(hWnd);
}

BOOL CTkCoolMenu::Install(CWnd* pWnd)
{
    BOOL bResult = HookWindow(pWnd);
    tkMenuState.bCoolMenusEnabled = 1;
    return bResult;
}

// ---- pictures -----------------------------------------------------------------------------------

BOOL CTkCoolMenu::LoadToolbarWnd(CWnd* pToolBar, BOOL bReplace)
{
    if (pToolBar == NULL || !::IsWindow(pToolBar->m_hWnd))
        return FALSE;
    HIMAGELIST hList = (HIMAGELIST)::SendMessageA(pToolBar->m_hWnd, TB_GETIMAGELIST, 0, 0);
    if (hList == NULL)
        return FALSE;
    if (ImageList_GetImageCount(hList) == 0)
        return TRUE;
    IMAGEINFO info;
    if (ImageList_GetImageInfo(hList, 0, &info))
        m_szImage = CSize(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
    int nButtons = (int)::SendMessageA(pToolBar->m_hWnd, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < nButtons; i++) {
        TBBUTTON button = {};
        if (!::SendMessageA(pToolBar->m_hWnd, TB_GETBUTTON, i, (LPARAM)&button))
            continue;
        if ((button.fsStyle & TBSTYLE_SEP) || button.idCommand < 0 || button.iBitmap < 0)
            continue;
        HICON hIcon = ImageList_GetIcon(hList, button.iBitmap, ILD_NORMAL);
        if (hIcon != NULL)
            AddImage((UINT)button.idCommand, hIcon, m_szImage.cx, m_szImage.cy, bReplace);
    }
    return TRUE;
}

BOOL CTkCoolMenu::LoadToolbar(UINT nIDToolbar, BOOL bReplace)
{
    return TkGetImageManager().LoadToolbarImages(MAKEINTRESOURCE(nIDToolbar), bReplace, FALSE);
}

BOOL CTkCoolMenu::LoadToolbars(const UINT* pIDs, int nCount, BOOL bReplace)
{
    for (int i = 0; i < nCount; i++) {
        if (!LoadToolbar(pIDs[i], bReplace))
            return FALSE;
    }
    return TRUE;
}

BOOL CTkCoolMenu::CommandStub(UINT) { return FALSE; }

// Only notes the id. The item disappears when ConvertMenu marks its record and HideMenuItems takes
// it out, and only while IsHiddenCommand holds, so a recently used command stays visible. The call
// also switches on the hiding for this object.
BOOL CTkCoolMenu::HideCommand(UINT nID)
{
    m_bHideRarelyUsed = TRUE;
    m_arrHiddenCommands.Add(nID);
    return TRUE;
}

BOOL CTkCoolMenu::CommandsStub(const UINT*, int) { return FALSE; }

BOOL CTkCoolMenu::HideCommands(const UINT* pIDs, int nCount)
{
    for (int i = 0; i < nCount; i++) {
        if (!HideCommand(pIDs[i]))
            return FALSE;
    }
    return TRUE;
}

BOOL CTkCoolMenu::AddImagesFromBitmap(HBITMAP hBitmap, const UINT* pIDs, int nCount, BOOL bReplace)
{
    if (hBitmap == NULL || pIDs == NULL)
        return FALSE;
    // 24-bit colour: this common-controls library maps plain ILC_COLOR to 4 bits
    HIMAGELIST hList = ImageList_Create(m_szImage.cx, m_szImage.cy, ILC_COLOR24 | ILC_MASK, 0, 10);
    if (hList == NULL)
        return FALSE;
    // Light grey is the transparent colour. The strip is cut by the image width, so a bitmap 64
    // pixels wide gives four images of 16, and pIDs[0] names the leftmost one.
    ImageList_AddMasked(hList, hBitmap, RGB(192, 192, 192));
    int nImages = ImageList_GetImageCount(hList);
    for (int i = 0; i < nCount && i < nImages; i++) {
        if (pIDs[i] == 0)
            continue;
        HICON hIcon = ImageList_GetIcon(hList, i, ILD_NORMAL);
        if (hIcon != NULL)
            AddImage(pIDs[i], hIcon, m_szImage.cx, m_szImage.cy, bReplace);
    }
    ImageList_Destroy(hList);
    return TRUE;
}

BOOL CTkCoolMenu::LoadBitmapImages(UINT nIDBitmap, const UINT* pIDs, int nCount, BOOL bReplace)
{
    HBITMAP hBitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDBitmap));
    BOOL bResult = AddImagesFromBitmap(hBitmap, pIDs, nCount, bReplace);
    if (hBitmap != NULL)
        ::DeleteObject(hBitmap);
    return bResult;
}

// On TRUE the icon has been destroyed by AddImage, so the caller must hand over one it owns and
// not use it again; on FALSE it remains the caller's.
BOOL CTkCoolMenu::AddIcon(UINT nID, HICON hIcon, BOOL bReplace)
{
    if (nID == 0 || hIcon == NULL)
        return FALSE;
    AddImage(nID, hIcon, m_szImage.cx, m_szImage.cy, bReplace);
    return TRUE;
}

// Destroys hIcon after the image manager has been given it. The loaders here pass icons from
// ImageList_GetIcon, which creates a new icon on each call, and these would otherwise leak.
void CTkCoolMenu::AddImage(UINT nID, HICON hIcon, int cx, int cy, BOOL bReplace)
{
    TkGetImageManager().AddIcon(nID, hIcon, cx, cy, bReplace, FALSE);
    ::DestroyIcon(hIcon);
}

int CTkCoolMenu::FindMenuItem(CMenu* pMenu, UINT nID)
{
    if (pMenu == NULL || !::IsMenu(pMenu->m_hMenu))
        return -1;
    int nCount = ::GetMenuItemCount(pMenu->m_hMenu);
    for (int i = 0; i < nCount; i++) {
        if (::GetMenuItemID(pMenu->m_hMenu, i) == nID)
            return i;
    }
    return -1;
}

void CTkCoolMenu::SetImageSize(CSize size) { m_szImage = size; }
CSize CTkCoolMenu::GetImageSize() { return m_szImage; }

void CTkCoolMenu::ResetImageSize()
{
    m_szImage = CSize(0, 0);
    m_szBox = CSize(0, 0);
}

// ---- recently used commands ---------------------------------------------------------------------

void CTkCoolMenu::SetRecentItemCount(int n) { m_nRecentItemCount = n; }

// Appends m_nRecentItemCount values without clearing arrIDs first, so the caller passes an empty
// array. Entry numbers start at 1, and a missing entry gives 0: with one stored command 105 and a
// count of 5 the result is 105, 0, 0, 0, 0.
void CTkCoolMenu::ReadRecentItems(CDWordArray& arrIDs)
{
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    CString strSection = ToolkitString(IDS_TK_RECENT_ITEM_LIST), strFormat = ToolkitString(IDS_TK_RECENT_ITEM);
    for (int i = 1; i <= m_nRecentItemCount; i++) {
        CString strEntry;
        strEntry.Format(strFormat, i);
        arrIDs.Add(reg.GetProfileInt(strSection, strEntry, 0));
    }
}

// Goes back to the settings only when the item count or the place of the settings has changed.
// Entries changed by another program therefore go unnoticed until then, or until AddRecentItem
// next stores a list. The returned reference is to the shared cache, which the next refresh
// rewrites.
const CDWordArray& CTkCoolMenu::KnownRecentItems()
{
    RecentItems& known = TheRecentItems();
    const CString strWhere = RecentItemsWhere();
    if (known.nCount != m_nRecentItemCount || known.strWhere != strWhere) {
        known.ids.RemoveAll();
        ReadRecentItems(known.ids);
        known.nCount = m_nRecentItemCount;
        known.strWhere = strWhere;
    }
    return known.ids;
}

// Moves a command to the front of the stored list; one that is neither hidden nor already in the
// list is refused. With a count of 5 and 10, 20, 30, 0, 0 stored, choosing 20 gives 20, 10, 30, 0,
// 0, while a hidden 40 gives 40, 10, 20, 30, 0 and the sixth value falls off.
BOOL CTkCoolMenu::AddRecentItem(UINT nID)
{
    if (!IsHiddenCommand(nID) && !IsRecentItem(nID))
        return FALSE;
    // the list as the settings hold it now (another program may have written them)
    CDWordArray arrIDs;
    ReadRecentItems(arrIDs);
    for (int i = (int)arrIDs.GetSize() - 1; i >= 0; i--) {
        if (arrIDs[i] == nID)
            arrIDs.RemoveAt(i);
    }
    arrIDs.InsertAt(0, nID);
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    CString strSection = ToolkitString(IDS_TK_RECENT_ITEM_LIST), strFormat = ToolkitString(IDS_TK_RECENT_ITEM);
    for (int i = 1; i <= m_nRecentItemCount && i <= arrIDs.GetSize(); i++) {
        CString strEntry;
        strEntry.Format(strFormat, i);
        reg.WriteProfileInt(strSection, strEntry, (int)arrIDs[i - 1]);
    }
    // known as written
    RecentItems& known = TheRecentItems();
    known.ids.RemoveAll();
    for (int i = 0; i < m_nRecentItemCount; i++)
        known.ids.Add(i < arrIDs.GetSize() ? arrIDs[i] : 0);
    known.nCount = m_nRecentItemCount;
    known.strWhere = RecentItemsWhere();
    return TRUE;
}

BOOL CTkCoolMenu::IsRecentItem(UINT nID)
{
    const CDWordArray& arrIDs = KnownRecentItems();
    for (int i = 0; i < arrIDs.GetSize(); i++) {
        if (arrIDs[i] == nID)
            return TRUE;
    }
    return FALSE;
}

// Invalidates the cache first, then deletes the entries from number 1 up until a deletion fails.
// It therefore relies on entries numbered without a gap, and it also removes those beyond the
// present m_nRecentItemCount.
void CTkCoolMenu::ResetRecentItems()
{
    TheRecentItems().nCount = -1;
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    CString strSection = ToolkitString(IDS_TK_RECENT_ITEM_LIST), strFormat = ToolkitString(IDS_TK_RECENT_ITEM);
    for (int i = 1;; i++) {
        CString strEntry;
        strEntry.Format(strFormat, i);
        if (!reg.DeleteProfileValue(strSection, strEntry))
            break;
    }
}

// A command on the hidden list stops counting as hidden while it is among the recent ones. That is
// how choosing it from the full menu makes it show in the short menu, until newer commands push it
// out.
BOOL CTkCoolMenu::IsHiddenCommand(UINT nID)
{
    for (int i = 0; i < m_arrHiddenCommands.GetSize(); i++) {
        if (m_arrHiddenCommands[i] == nID)
            return !IsRecentItem(nID);
    }
    return FALSE;
}

BOOL CTkCoolMenu::IsPopupTracking() { return tkMenuState.bPopupActive && tkAfxData.bRecentlyUsedFirst; }

// ---- records and conversion ---------------------------------------------------------------------

CTkMenuItemData* CTkCoolMenu::NewRecord()
{
    CTkMenuItemData* pData = new CTkMenuItemData;
    m_listItems.AddTail(pData);
    return pData;
}

// Takes the record out of m_listItems before deleting it; left there it would be visited by
// RestoreMenu and deleted again by the destructor. A menu item still pointing at the record must
// be changed or deleted beforehand.
void CTkCoolMenu::DeleteRecord(CTkMenuItemData* pData)
{
    POSITION pos = m_listItems.Find(pData);
    if (pos != NULL)
        m_listItems.RemoveAt(pos);
    delete pData;
}

CTkMenuItemData* CTkCoolMenu::FindRecord(HMENU hMenu, int nPos) { return RecordAt(hMenu, nPos); }

// With bOwnerDraw set, gives items the owner-draw type and a record holding their text, id,
// submenu and state; otherwise puts type and text back and deletes the record. Calling it twice in
// the same direction changes nothing more, as items already in the wanted form are left alone.
void CTkCoolMenu::ConvertMenu(CMenu* pMenu, BOOL bOwnerDraw)
{
    if (pMenu == NULL || !::IsMenu(pMenu->m_hMenu))
        return;
    HMENU hMenu = pMenu->m_hMenu;
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        char szText[256];
        CTkMenuItemInfo mii;
        if (!GetItem(hMenu, i, mii, szText, sizeof(szText)))
            continue;
        CTkMenuItemData* pData = CTkMenuItemData::FromItemData(mii.dwItemData);
        if (mii.dwItemData != 0 && pData == NULL)
            continue; // somebody else's item
        CTkMenuItemInfo miiSet;
        CTkMenuItemData* pDropped = NULL; // the record goes once its text is back in the item
        if (bOwnerDraw) {
            if (!(mii.fType & MFT_OWNERDRAW)) {
                miiSet.fMask = MIIM_FTYPE;
                miiSet.fType = mii.fType | MFT_OWNERDRAW;
                // An item can keep its record and lose only the owner-draw type, for instance when
                // the program sets the type again. Then the type alone is put back and the record,
                // with its home position, is reused.
                if (pData == NULL) {
                    pData = NewRecord();
                    pData->m_strText = szText;
                    pData->m_hMenu = hMenu;
                    pData->m_hSubMenu = mii.hSubMenu;
                    // The position in the full menu: on opening, records are made before
                    // HideMenuItems takes anything out, and RestoreMenu inserts a removed item at
                    // this index again.
                    pData->m_nHomePos = i;
                    pData->m_nID = mii.wID;
                    pData->m_fType = miiSet.fType;
                    pData->m_fState = mii.fState;
                    if (m_bHideRarelyUsed && IsPopupTracking() && IsHiddenCommand(mii.wID))
                        pData->m_nGroup = TK_GROUP_HIDDEN;
                    miiSet.fMask |= MIIM_DATA;
                    miiSet.dwItemData = (ULONG_PTR)pData;
                }
            }
            if (pData != NULL && m_listConvertedMenus.Find(hMenu) == NULL)
                m_listConvertedMenus.AddTail(hMenu);
        } else if (pData != NULL) {
            miiSet.fMask = MIIM_FTYPE | MIIM_DATA;
            miiSet.fType = mii.fType & ~MFT_OWNERDRAW;
            miiSet.dwItemData = 0;
            if (!(miiSet.fType & MFT_SEPARATOR)) {
                miiSet.fMask |= MIIM_STRING;
                miiSet.dwTypeData = const_cast<LPSTR>((LPCSTR)pData->m_strText);
            }
            pDropped = pData;
        }
        if (miiSet.fMask != 0)
            ::SetMenuItemInfoA(hMenu, i, TRUE, &miiSet);
        if (pDropped != NULL)
            DeleteRecord(pDropped);
    }
}

int CTkCoolMenu::FindExpandItem(HMENU hMenu)
{
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        if (::GetMenuItemID(hMenu, i) == TK_SHOW_FULL_MENUS)
            return i;
    }
    return -1;
}

// The edges count as hidden: position 0 has nothing above it, so TRUE keeps HideMenuItems from
// marking a run that starts at the top as having a visible item before it.
BOOL CTkCoolMenu::IsPrevItemHidden(CMenu* pMenu, int nPos)
{
    if (nPos <= 0)
        return TRUE;
    CTkMenuItemData* pData = RecordAt(pMenu->m_hMenu, nPos - 1);
    return pData != NULL && (pData->m_nGroup & TK_GROUP_HIDDEN);
}

BOOL CTkCoolMenu::IsNextItemHidden(CMenu* pMenu, int nPos)
{
    if (nPos >= ::GetMenuItemCount(pMenu->m_hMenu) - 1)
        return TRUE;
    CTkMenuItemData* pData = RecordAt(pMenu->m_hMenu, nPos + 1);
    return pData != NULL && (pData->m_nGroup & TK_GROUP_HIDDEN);
}

// nPos is a home position, not a current index: the question is whether the record now at the top
// of the menu is the one that came from nPos. If items 0 and 1 were taken out, item 2 sits at the
// top and the call with 2 returns TRUE.
BOOL CTkCoolMenu::IsFirstVisibleItem(HMENU hMenu, int nPos)
{
    CTkMenuItemData* pData = RecordAt(hMenu, 0);
    return pData != NULL && pData->m_nHomePos == nPos;
}

// Here too nPos is a home position. When the expand item stands at the end, it alone is the last
// one; without it, the comparison with the count takes home position and current index to be the
// same.
BOOL CTkCoolMenu::IsLastVisibleItem(HMENU hMenu, int nPos, UINT nID)
{
    if (nID == TK_SHOW_FULL_MENUS)
        return TRUE;
    int nCount = ::GetMenuItemCount(hMenu);
    if (nCount > 0 && ::GetMenuItemID(hMenu, nCount - 1) == TK_SHOW_FULL_MENUS)
        return FALSE;
    return nPos == nCount - 1;
}

BOOL CTkCoolMenu::HasHiddenItems(CMenu* pMenu)
{
    if (!m_bHideRarelyUsed)
        return FALSE;
    int nCount = ::GetMenuItemCount(pMenu->m_hMenu);
    for (int i = 0; i < nCount; i++) {
        CTkMenuItemData* pData = RecordAt(pMenu->m_hMenu, i);
        if (pData != NULL && pData->m_nID != TK_SHOW_FULL_MENUS && (pData->m_nGroup & TK_GROUP_HIDDEN) &&
            !IsRecentItem(pData->m_nID))
            return TRUE;
    }
    return FALSE;
}

// With bExpandMenus set, the expand item is only removed. Otherwise it is kept if it stands last
// and bForce is not set; in the other cases any old one is deleted and a new one appended,
// provided the menu has hidden items and IsPopupTracking holds.
BOOL CTkCoolMenu::UpdateExpandItem(CMenu* pMenu, BOOL bForce)
{
    HMENU hMenu = pMenu->m_hMenu;
    int nExpand = FindExpandItem(hMenu);
    if (nExpand >= 0 && nExpand != ::GetMenuItemCount(hMenu) - 1)
        bForce = TRUE;
    if (tkMenuState.bExpandMenus || bForce) {
        BOOL bResult = FALSE;
        if (nExpand >= 0) {
            CTkMenuItemData* pData = RecordAt(hMenu, nExpand);
            ::DeleteMenu(hMenu, nExpand, MF_BYPOSITION);
            if (pData != NULL)
                DeleteRecord(pData);
            bResult = TRUE;
        }
        if (tkMenuState.bExpandMenus)
            return bResult;
        nExpand = -1;
    } else if (nExpand >= 0) {
        return FALSE;
    }
    if (HasHiddenItems(pMenu) && IsPopupTracking()) {
        ::AppendMenuA(hMenu, MF_STRING, TK_SHOW_FULL_MENUS, TK_EXPAND_ITEM_TEXT);
        CTkMenuItemData* pData = NewRecord();
        pData->m_strText = TK_EXPAND_ITEM_TEXT;
        pData->m_hMenu = hMenu;
        pData->m_nHomePos = ::GetMenuItemCount(hMenu) - 1;
        pData->m_nID = TK_SHOW_FULL_MENUS;
        pData->m_fType = MFT_STRING | MFT_OWNERDRAW;
        CTkMenuItemInfo mii;
        mii.fMask = MIIM_FTYPE | MIIM_DATA;
        mii.fType = pData->m_fType;
        mii.dwItemData = (ULONG_PTR)pData;
        ::SetMenuItemInfoA(hMenu, pData->m_nHomePos, TRUE, &mii);
        return TRUE;
    }
    return FALSE;
}

// Works in three passes: mark where each run of hidden items begins and ends, take the hidden
// items out, then drop separators that now stand next to another. The marks must come first,
// because they depend on neighbours that the removal changes. With bExpandMenus set only the marks
// are made and the items stay, for OnDrawItem to shade.
void CTkCoolMenu::HideMenuItems(CMenu* pMenu)
{
    HMENU hMenu = pMenu->m_hMenu;
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        CTkMenuItemData* pData = RecordAt(hMenu, i);
        if (pData == NULL || pData->m_nID == TK_SHOW_FULL_MENUS || !(pData->m_nGroup & TK_GROUP_HIDDEN))
            continue;
        pData->m_nGroup &= ~(TK_GROUP_FIRST | TK_GROUP_LAST);
        // With items A, b, c, D of which b and c are hidden, b gets TK_GROUP_FIRST and c gets
        // TK_GROUP_LAST; a single hidden item between visible ones gets both.
        if (!IsPrevItemHidden(pMenu, i))
            pData->m_nGroup |= TK_GROUP_FIRST;
        if (!IsNextItemHidden(pMenu, i))
            pData->m_nGroup |= TK_GROUP_LAST;
    }
    // The expand item has to be added before the removal below, since HasHiddenItems finds hidden
    // commands only while they are still in the menu.
    UpdateExpandItem(pMenu, tkMenuState.bExpandMenus);
    if (tkMenuState.bExpandMenus)
        return;
    // Runs from the bottom up so that removing an item does not shift the ones still to be
    // visited. The record stays in m_listItems with m_bRemoved set, which is what lets RestoreMenu
    // build the item again.
    for (int i = ::GetMenuItemCount(hMenu) - 1; i >= 0; i--) {
        CTkMenuItemData* pData = RecordAt(hMenu, i);
        if (pData == NULL || pData->m_nID == TK_SHOW_FULL_MENUS || !(pData->m_nGroup & TK_GROUP_HIDDEN) ||
            pData->m_bRemoved)
            continue;
        pData->m_bRemoved = 1;
        pData->m_fState = ::GetMenuState(hMenu, i, MF_BYPOSITION) & 0xFFFF;
        // DeleteMenu would destroy the submenu along with the item, and the record's m_hSubMenu
        // would be a dead handle when RestoreMenu puts the item back.
        if (pData->m_hSubMenu != NULL)
            ::RemoveMenu(hMenu, i, MF_BYPOSITION); // its popup lives on
        else
            ::DeleteMenu(hMenu, i, MF_BYPOSITION);
    }
    // No two separators in a row (nor one left at the top).
    for (int i = ::GetMenuItemCount(hMenu) - 1; i >= 0; i--) {
        CTkMenuItemData* pData = RecordAt(hMenu, i);
        if (pData == NULL || !(pData->m_fType & MFT_SEPARATOR))
            continue;
        // Of two neighbouring separators the upper one goes; since the loop moves upwards, three
        // in a row shrink to the lowest one.
        CTkMenuItemData* pBelow = i + 1 < ::GetMenuItemCount(hMenu) ? RecordAt(hMenu, i + 1) : NULL;
        if (pBelow != NULL && (pBelow->m_fType & MFT_SEPARATOR)) {
            pData->m_bRemoved = 1;
            pData->m_fState = ::GetMenuState(hMenu, i, MF_BYPOSITION) & 0xFFFF;
            ::DeleteMenu(hMenu, i, MF_BYPOSITION);
        }
    }
}

BOOL CTkCoolMenu::RestoreMenu(HMENU hMenu)
{
    BOOL bInserted = FALSE;
    // Records were made in the order of their positions, so every removed item finds the items
    // above it in place when it goes back to its home position.
    CTypedPtrArray<CPtrArray, CTkMenuItemData*> arrRecords;
    for (POSITION pos = m_listItems.GetHeadPosition(); pos != NULL;) {
        CTkMenuItemData* pData = m_listItems.GetNext(pos);
        if (pData->m_hMenu == hMenu && pData->m_nID != TK_SHOW_FULL_MENUS)
            arrRecords.Add(pData);
    }
    // If b and c were removed from A, b, c, D, the menu holds A, D: b goes in at 1, giving A, b,
    // D, then c at 2, giving A, b, c, D. In the opposite order c would be inserted at 2 first,
    // after D.
    for (int i = 0; i < arrRecords.GetSize(); i++) {
        CTkMenuItemData* pData = arrRecords[i];
        // Submenus are reached through the record's handle, because a popup item that was removed
        // cannot be found through the menu itself.
        if (pData->m_hSubMenu != NULL && ::IsMenu(pData->m_hSubMenu))
            RestoreMenu(pData->m_hSubMenu);
        CTkMenuItemInfo mii;
        mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
        mii.fType = pData->m_fType;
        mii.fState = pData->m_fState;
        mii.wID = pData->m_nID;
        mii.hSubMenu = pData->m_hSubMenu;
        mii.dwItemData = (ULONG_PTR)pData;
        if (!(pData->m_fType & MFT_SEPARATOR)) {
            mii.fMask |= MIIM_STRING;
            mii.dwTypeData = const_cast<LPSTR>((LPCSTR)pData->m_strText);
        }
        if (pData->m_bRemoved) {
            ::InsertMenuItemA(hMenu, pData->m_nHomePos, TRUE, &mii);
            pData->m_bRemoved = 0;
            bInserted = TRUE;
        } else {
            // Items that stayed keep their state (the program may have changed it meanwhile).
            mii.fMask &= ~MIIM_STATE;
            int nCount = ::GetMenuItemCount(hMenu);
            for (int nPos = 0; nPos < nCount; nPos++) {
                if (RecordAt(hMenu, nPos) == pData) {
                    ::SetMenuItemInfoA(hMenu, nPos, TRUE, &mii);
                    break;
                }
            }
        }
    }
    CMenu* pMenu = CMenu::FromHandle(hMenu);
    UpdateExpandItem(pMenu, TRUE);
    return bInserted;
}

BOOL CTkCoolMenu::RestoreMenuItems(CMenu* pMenu)
{
    if (pMenu == NULL || !::IsMenu(pMenu->m_hMenu))
        return FALSE;
    return RestoreMenu(pMenu->m_hMenu);
}

BOOL CTkCoolMenu::IsSystemMenu(CMenu* pMenu)
{
    if (pMenu == NULL || m_hWnd == NULL)
        return FALSE;
    CWnd* pWnd = CWnd::FromHandlePermanent(m_hWnd);
    if (pWnd == NULL || !pWnd->IsFrameWnd())
        return FALSE;
    if (pMenu->m_hMenu == ::GetSystemMenu(m_hWnd, FALSE))
        return TRUE;
    CFrameWnd* pActive = static_cast<CFrameWnd*>(pWnd)->GetActiveFrame();
    return pActive != NULL && pActive->m_hWnd != NULL && pMenu->m_hMenu == ::GetSystemMenu(pActive->m_hWnd, FALSE);
}

// ---- messages -----------------------------------------------------------------------------------

LRESULT CTkCoolMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!tkMenuState.bCoolMenusEnabled)
        return CTkWndHook::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_SYSCOLORCHANGE:
    case WM_WININICHANGE:
        OnSysColorChange();
        break;
    case WM_DRAWITEM:
        if (((LPDRAWITEMSTRUCT)lParam)->CtlType == ODT_MENU && OnDrawItem((LPDRAWITEMSTRUCT)lParam))
            return TRUE;
        break;
    case WM_MEASUREITEM:
        if (OnMeasureItem((LPMEASUREITEMSTRUCT)lParam))
            return TRUE;
        break;
    case WM_KEYDOWN:
        tkMenuState.bMouseSelection = 0;
        break;
    case WM_COMMAND:
        // Choosing the expand item arrives as an ordinary command. bExpandMenus then stays set
        // until the menus close or another command comes, and popups opened meanwhile show their
        // hidden items.
        if (LOWORD(wParam) == TK_SHOW_FULL_MENUS) {
            tkMenuState.bExpandMenus = 1;
            tkMenuState.bExpandItemSelected = 0;
        } else {
            tkMenuState.bExpandMenus = 0;
            AddRecentItem((UINT)wParam);
        }
        break;
    case WM_TIMER:
        OnTimer((UINT)wParam);
        break;
    case WM_INITMENUPOPUP:
        if (tkMenuState.nSkipInitMenuPopup > 0) {
            tkMenuState.nSkipInitMenuPopup--;
            break;
        }
        // The window's own handler runs first, so that items it adds, removes or renames are in
        // place before they are read into records. The message has then been passed on already,
        // hence the return instead of the common exit, which would deliver it twice.
        CTkWndHook::WindowProc(message, wParam, lParam);
        OnInitMenuPopup(CMenu::FromHandle((HMENU)wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), (HMENU)lParam);
        break;
    case WM_MENUCHAR: {
        LRESULT lResult = OnMenuChar(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle((HMENU)lParam));
        if (lResult != 0)
            return lResult;
        break;
    }
    case WM_ENTERMENULOOP:
        m_bPopupMenuLoop = (BOOL)wParam;
        break;
    }
    return CTkWndHook::WindowProc(message, wParam, lParam);
}

void CTkCoolMenu::OnSysColorChange() {}

// SetTimer repeats, so the timer is stopped once it has fired. If the expand item is still
// selected, a simulated press of Enter chooses it, and the choice reaches WindowProc as the
// command TK_SHOW_FULL_MENUS.
void CTkCoolMenu::OnTimer(UINT nIDEvent)
{
    if (m_bExpandTimerRunning) {
        ::KillTimer(m_hWnd, m_nExpandTimerID);
        m_bExpandTimerRunning = 0;
    }
    if (tkMenuState.bExpandItemSelected && nIDEvent == m_nExpandTimerID && !tkMenuState.bOutsideMenuBarLoop &&
        tkAfxData.bFullMenusAfterDelay) {
        ::keybd_event(VK_RETURN, 0, 0, 0);
        ::keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
    }
}

void CTkCoolMenu::OnInitMenuPopup(CMenu* pPopup, UINT, BOOL bSysMenu)
{
    tkMenuState.bExpandItemSelected = 0;
    tkMenuState.cxPopupBorder = IsFlat() ? 4 : 1;
    tkMenuState.cyPopupBorder = IsFlat() ? 3 : 1;
    // The cell around a picture, needed before the items are measured and drawn. With images of 16
    // by 15 it is 24 by 21 in the flat look and 18 by 17 in the 3-D look.
    m_szBox = CSize(m_szImage.cx + 2 * tkMenuState.cxPopupBorder, m_szImage.cy + 2 * tkMenuState.cyPopupBorder);
    if (pPopup == NULL || bSysMenu || IsSystemMenu(pPopup)) {
        tkMenuState.pWaitingHook = NULL;
        return;
    }
    // The popup window learns its menu: a window made before this message waits for it, otherwise
    // the window still to come takes it at its creation.
    CTkMenuPopupHook* pWaiting = tkMenuState.pWaitingHook;
    if (pWaiting != NULL && pWaiting->m_hWnd != NULL && ::IsWindow(pWaiting->m_hWnd)) {
        pWaiting->SetMenu(pPopup->m_hMenu);
        tkMenuState.pWaitingHook = NULL;
    } else {
        tkMenuState.hPendingMenu = pPopup->m_hMenu;
    }
    // HideMenuItems works from the records that ConvertMenu attaches and passes over items without
    // one, so the order is fixed. Items are measured after this message, when the menu already has
    // its final length.
    ConvertMenu(pPopup, TRUE);
    if (m_bHideRarelyUsed && IsPopupTracking())
        HideMenuItems(pPopup);
    else
        UpdateExpandItem(pPopup, TRUE);
    tkMenuState.nTrackButtonSide = 0;
}

void CTkCoolMenu::OnMenuSelect(UINT, UINT nFlags, HMENU hMenu)
{
    if (hMenu != NULL || nFlags != 0xFFFF)
        return;
    // Restoring comes before converting back, because ConvertMenu reaches only items present in
    // the menu; removed ones would stay missing and their records would remain in m_listItems.
    // Handles of menus destroyed in the meantime are skipped.
    while (!m_listConvertedMenus.IsEmpty()) {
        HMENU hConverted = m_listConvertedMenus.RemoveHead();
        if (!::IsMenu(hConverted))
            continue;
        CMenu* pMenu = CMenu::FromHandle(hConverted);
        RestoreMenuItems(pMenu);
        ConvertMenu(pMenu, FALSE);
    }
    tkMenuState.bExpandMenus = 0;
}

// The system cannot match the mnemonics of owner-drawn items, so it sends WM_MENUCHAR and this
// search answers for it. A single match is executed; with several, only the selection moves, to
// the next match below the highlighted item or round to the first. With matches at 2, 5 and 7, a
// highlight on 5 goes to 7 and one on 7 goes to 2.
LRESULT CTkCoolMenu::OnMenuChar(UINT nChar, UINT, CMenu* pMenu)
{
    if (pMenu == NULL || !::IsMenu(pMenu->m_hMenu))
        return 0;
    HMENU hMenu = pMenu->m_hMenu;
    CUIntArray arrHits;
    int nHilite = -1;
    int nCount = ::GetMenuItemCount(hMenu);
    // CharUpperA converts a single character when the high part of its argument is zero and
    // otherwise takes it for a string pointer. The cast to BYTE keeps a character above 127 from
    // being sign-extended into such a pointer.
    UINT nUpper = (UINT)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)(BYTE)nChar);
    for (int i = 0; i < nCount; i++) {
        CTkMenuItemInfo mii;
        mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
        if (!::GetMenuItemInfoA(hMenu, i, TRUE, &mii))
            continue;
        if (mii.fState & MFS_HILITE)
            nHilite = i;
        CTkMenuItemData* pData = CTkMenuItemData::FromItemData(mii.dwItemData);
        if (!(mii.fType & MFT_OWNERDRAW) || pData == NULL)
            continue;
        // A doubled ampersand stands for a literal one and is jumped over: in "Save && E&xit" the
        // first find is at 5, the search goes on from 7, and the mark at 9 gives X.
        int nAmp = pData->m_strText.Find('&');
        while (nAmp >= 0 && nAmp + 1 < pData->m_strText.GetLength() && pData->m_strText[nAmp + 1] == '&')
            nAmp = pData->m_strText.Find('&', nAmp + 2);
        if (nAmp < 0 || nAmp + 1 >= pData->m_strText.GetLength())
            continue;
        UINT nMark = (UINT)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)(BYTE)pData->m_strText[nAmp + 1]);
        if (nMark == nUpper)
            arrHits.Add(i);
    }
    if (arrHits.GetSize() == 0)
        return 0;
    if (arrHits.GetSize() == 1)
        return MAKELRESULT(arrHits[0], MNC_EXECUTE);
    for (int i = 0; i < arrHits.GetSize(); i++) {
        if ((int)arrHits[i] > nHilite)
            return MAKELRESULT(arrHits[i], MNC_SELECT);
    }
    return MAKELRESULT(arrHits[0], MNC_SELECT);
}

// Returning FALSE for items without a record lets WindowProc pass the message on to the window,
// which may have owner-drawn items of its own.
BOOL CTkCoolMenu::OnMeasureItem(LPMEASUREITEMSTRUCT lpmis)
{
    if (lpmis == NULL || lpmis->CtlType != ODT_MENU)
        return FALSE;
    CTkMenuItemData* pData = CTkMenuItemData::FromItemData(lpmis->itemData);
    if (pData == NULL)
        return FALSE;
    int cyMenu = ::GetSystemMetrics(SM_CYMENU);
    BOOL bFlat = IsFlat();
    if (pData->m_fType & MFT_SEPARATOR) {
        lpmis->itemHeight = 3;
        lpmis->itemWidth = 0;
    } else {
        if (!pData->m_strText.IsEmpty()) {
            BOOL bDefault = ::IsMenu(pData->m_hMenu) && ::GetMenuDefaultItem(pData->m_hMenu, FALSE, 0) == pData->m_nID &&
                            pData->m_nID != 0;
            CString strText = pData->m_strText;
            // The tab is measured as three letters X to keep a gap between the text and the
            // shortcut, which DrawMenuText places separately.
            strText.Replace("\t", "XXX");
            HDC hdc = ::GetWindowDC(m_hWnd);
            HGDIOBJ hOld =
                ::SelectObject(hdc, (bDefault ? tkAfxData.fontMenuBold : tkAfxData.fontMenu).GetSafeHandle());
            SIZE size = {0, 0};
            ::GetTextExtentPoint32A(hdc, strText, strText.GetLength(), &size);
            ::SelectObject(hdc, hOld);
            ::ReleaseDC(m_hWnd, hdc);
            // With 16-pixel images and a text 80 wide, the flat look asks for 80 + 16 + 28 = 124
            // and the 3-D look for 80 + 32 + 2 = 114. A text 40 wide gives 84 or 74 and is raised
            // to 100.
            int cx = bFlat ? size.cx + m_szImage.cx + 28 : size.cx + 2 * m_szImage.cx + 2;
            lpmis->itemWidth = cx < 100 ? 100 : cx;
            lpmis->itemHeight = m_szImage.cy + 4 + (bFlat ? 3 : 0);
        } else {
            lpmis->itemHeight = cyMenu;
            lpmis->itemWidth = 100;
        }
        if (pData->m_nID == TK_SHOW_FULL_MENUS)
            lpmis->itemHeight = bFlat ? m_szImage.cy : cyMenu + 1;
        else if ((int)lpmis->itemHeight < cyMenu)
            lpmis->itemHeight = cyMenu;
    }
    if (bFlat) {
        if (IsFirstVisibleItem(pData->m_hMenu, pData->m_nHomePos))
            lpmis->itemHeight += 1;
        if (IsLastVisibleItem(pData->m_hMenu, pData->m_nHomePos, pData->m_nID))
            lpmis->itemHeight -= 3;
    }
    return TRUE;
}

// ---- drawing ------------------------------------------------------------------------------------

void CTkCoolMenu::DrawMenuText(CDC* pDC, CRect rect, CString strText, COLORREF clrText)
{
    HDC hdc = pDC->m_hDC;
    COLORREF clrOld = ::SetTextColor(hdc, clrText);
    // Text before the tab is drawn on the left and the rest flush right. The left part goes
    // through DrawTextA, which turns an ampersand into an underline; ExtTextOutA, used for the
    // shortcut, would print it as it is.
    int nTab = strText.Find('\t');
    CString strLeft = nTab >= 0 ? strText.Left(nTab) : strText;
    ::DrawTextA(hdc, strLeft, strLeft.GetLength(), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (nTab > 0) {
        CString strRight = strText.Mid(nTab + 1);
        CRect rcRight = rect;
        rcRight.right -= IsFlat() ? 20 : m_szBox.cx;
        // Each character is placed at its measured advance: rendered glyphs can be narrower than
        // the measured text, which would leave right-aligned shortcuts ending at different places.
        int nLength = strRight.GetLength();
        std::vector<int> aFit(nLength > 0 ? nLength : 1), aDx(nLength > 0 ? nLength : 1);
        SIZE size = {0, 0};
        if (nLength > 0 && ::GetTextExtentExPointA(hdc, strRight, nLength, 0, NULL, aFit.data(), &size)) {
            // The extents are cumulative: 7, 12, 20 become the advances 7, 5, 8, whose sum is the
            // measured width used for the right alignment.
            for (int i = 0; i < nLength; i++)
                aDx[i] = aFit[i] - (i > 0 ? aFit[i - 1] : 0);
            int y = rcRight.top + (rcRight.Height() - size.cy) / 2;
            ::ExtTextOutA(hdc, rcRight.right - size.cx, y, 0, NULL, strRight, nLength, aDx.data());
        }
    }
    ::SetTextColor(hdc, clrOld);
}

void CTkCoolMenu::DrawCheckMark(CDC* pDC, CRect rect, BOOL bSelected, BOOL bDisabled, HBITMAP hbmCheck)
{
    HDC hdc = pDC->m_hDC;
    COLORREF clrMark = tkAfxData.clrMenuText;
    CRect rc = rect;
    if (IsFlat()) {
        clrMark = ToolkitColor(bSelected ? 45 : 44);
        CRect rcFrame(rc.left + 2, rc.top + 2, rc.right - 3, rc.bottom - 1);
        if (bDisabled) {
            clrMark = ToolkitColor(43);
            FrameRect(hdc, rcFrame, ToolkitColor(43));
        } else {
            FillRect(hdc, rcFrame, ToolkitColor(bSelected ? 33 : 36));
            FrameRect(hdc, rcFrame, ToolkitColor(37));
        }
        // The pixel positions below suit the 3-D cell. The flat cell is 6 wider and 4 higher
        // (borders of 4 and 3 instead of 1), so moving by half of that keeps the mark in the same
        // place relative to the middle.
        rc.OffsetRect(3, 2);
    } else {
        if (bSelected)
            FillRect(hdc, rc, tkAfxData.clrMenu);
        else
            TkFillDitherRect(pDC, rc);
        ::DrawEdge(hdc, &rc, BDR_SUNKENOUTER, BF_RECT);
    }
    int l = rc.left, t = rc.top;
    if (hbmCheck != NULL) {
        // a round bullet (radio items)
        Line(hdc, l + 8, t + 8, l + 11, t + 8, clrMark);
        for (int i = 0; i < 3; i++)
            Line(hdc, l + 7, t + 9 + i, l + 12, t + 9 + i, clrMark);
        Line(hdc, l + 8, t + 12, l + 11, t + 12, clrMark);
    } else {
        // Draws a stroke two pixels high, down from column 6 to 8 and up again towards column 12,
        // where the two pixels after the loop finish it.
        for (int i = 0; i <= 2; i++) {
            ::SetPixel(hdc, l + 6 + i, t + 9 + i, clrMark);
            ::SetPixel(hdc, l + 6 + i, t + 10 + i, clrMark);
            ::SetPixel(hdc, l + 9 + i, t + 11 - i, clrMark);
            ::SetPixel(hdc, l + 9 + i, t + 10 - i, clrMark);
        }
        ::SetPixel(hdc, l + 12, t + 8, clrMark);
        ::SetPixel(hdc, l + 12, t + 7, clrMark);
    }
    if (!IsFlat() && bSelected) {
        COLORREF clr = tkAfxData.clr3DHilight;
        ::SetPixel(hdc, l + 5, t + 9, clr);
        for (int i = 0; i <= 3; i++)
            ::SetPixel(hdc, l + 5 + i, t + 10 + i, clr);
        for (int i = 0; i <= 4; i++)
            ::SetPixel(hdc, l + 9 + i, t + 12 - i, clr);
        ::SetPixel(hdc, l + 13, t + 7, clr);
    }
}

// Also runs the delay timer, as drawing is where a change of selection shows. Setting the same
// timer id again restarts the delay, and drawing the item unselected stops the timer before
// OnTimer can choose the item.
void CTkCoolMenu::DrawExpandItem(CDC* pDC, CRect rect, BOOL bSelected)
{
    HDC hdc = pDC->m_hDC;
    if (!tkMenuState.bOutsideMenuBarLoop && bSelected && tkAfxData.bFullMenusAfterDelay && !tkMenuState.bOldWindows) {
        ::SetTimer(m_hWnd, m_nExpandTimerID, m_nExpandDelay, NULL);
        m_bExpandTimerRunning = 1;
    } else if (m_bExpandTimerRunning) {
        ::KillTimer(m_hWnd, m_nExpandTimerID);
        m_bExpandTimerRunning = 0;
    }
    // The two arrows sit in the bottom 13 pixels. Each is 5 wide and 4 high, so together they take
    // 8 rows: in a width of 105 they start 50 from the left, and (13 - 8) / 2 puts the first one 2
    // pixels down.
    CRect rc(rect.left, rect.bottom - 13, rect.right, rect.bottom);
    if (!IsFlat()) {
        if (bSelected) {
            FillRect(hdc, rc, tkAfxData.clr3DFaceLight);
            pDC->Draw3dRect(rc, tkAfxData.clr3DHilight, tkAfxData.clr3DShadow);
        } else {
            FillRect(hdc, rc, tkAfxData.clrMenu);
        }
    }
    COLORREF clr = IsFlat() ? ToolkitColor(bSelected ? 45 : 44) : tkAfxData.clrMenuText;
    int x = rc.left + (rc.Width() - 5) / 2;
    int y0 = rc.top + (rc.Height() - 8) / 2;
    for (int y : {y0, y0 + 4}) {
        for (int i = 0; i <= 2; i++) {
            ::SetPixel(hdc, x + i, y + i, clr);
            ::SetPixel(hdc, x + i, y + i + 1, clr);
        }
        ::SetPixel(hdc, x + 3, y + 1, clr);
        ::SetPixel(hdc, x + 3, y + 2, clr);
        ::SetPixel(hdc, x + 4, y, clr);
        ::SetPixel(hdc, x + 4, y + 1, clr);
    }
}

// Draws the command's picture or, if it has none, a mark for an item that is checked or has an
// unchecked bitmap. bHasCell reports whether the cell was used, and OnDrawItem needs it to keep
// the 3-D selection bar off the cell.
void CTkCoolMenu::DrawImageCell(CDC* pDC, const CRect& rcItem, CTkMenuItemData* pData, BOOL bSelected,
                                BOOL bDisabled, BOOL bChecked, BOOL bShownHidden, BOOL bFirstOfRun,
                                HBITMAP hbmChecked, HBITMAP hbmUnchecked, BOOL& bHasCell)
{
    HDC hdc = pDC->m_hDC;
    BOOL bFlat = IsFlat();
    CRect rcCell(rcItem.left, rcItem.top + (rcItem.Height() - m_szBox.cy) / 2, rcItem.left + m_szBox.cx,
                 rcItem.top + (rcItem.Height() - m_szBox.cy) / 2 + m_szBox.cy);
    CTkIconRecord* pIcons = pData->m_nID != 0 ? TkGetImageManager().Lookup(pData->m_nID, FALSE) : NULL;
    bHasCell = FALSE;
    if (pIcons != NULL && pIcons->hNormal != NULL) {
        bHasCell = TRUE;
        rcCell.InflateRect(0, 1, 1, 1);
        if (!bFlat && !bShownHidden)
            rcCell.top += 1;
        int x = rcCell.left + (rcCell.Width() - m_szImage.cx) / 2;
        int y = rcCell.top + (rcCell.Height() - m_szImage.cy) / 2 + (bFlat ? 1 : 0);
        auto draw = [&](HICON hIcon, int px, int py) {
            ::DrawIconEx(hdc, px, py, hIcon, m_szImage.cx, m_szImage.cy, 0, NULL, DI_NORMAL);
        };
        auto drawMono = [&](int px, int py, COLORREF clr) {
            HBRUSH hbr = ::CreateSolidBrush(clr);
            ::DrawStateA(hdc, hbr, NULL, (LPARAM)pIcons->hNormal, 0, px, py, m_szImage.cx, m_szImage.cy,
                         DST_ICON | DSS_MONO);
            ::DeleteObject(hbr);
        };
        if (bFlat) {
            if (bChecked) {
                CRect rcFrame(rcCell.left + 2, rcCell.top + 2, rcCell.right - 3, rcCell.bottom - 1);
                if (!bDisabled)
                    FillRect(hdc, rcFrame, ToolkitColor(bSelected ? 33 : 36));
                FrameRect(hdc, rcFrame, ToolkitColor(bDisabled ? 43 : 37));
                if (!bDisabled)
                    draw(pIcons->hNormal, x, y);
            }
            if (bDisabled) {
                if (pIcons->hDisabled != NULL)
                    draw(pIcons->hDisabled, x, y);
                else
                    drawMono(x, y, ToolkitColor(40));
            } else if (!bChecked) {
                if (bSelected) {
                    // The shadow is drawn one pixel down and right, then the icon one pixel up and
                    // left over it, so that the picture seems to rise from the menu.
                    if (HICON hShadow = pIcons->GetShadow())
                        draw(hShadow, x + 1, y + 1);
                    draw(pIcons->hNormal, x - 1, y - 1);
                } else {
                    HICON hFaded = tkAfxData.bFullColorIcons ? NULL : pIcons->GetFaded();
                    draw(hFaded == NULL ? pIcons->hNormal : hFaded, x, y);
                }
            }
        } else {
            FillRect(hdc, rcCell, bShownHidden ? tkAfxData.clr3DFaceLight : tkAfxData.clrMenu);
            if (bDisabled) {
                if (pIcons->hDisabled != NULL) {
                    draw(pIcons->hDisabled, x, y);
                } else {
                    // The light shape is drawn first and the dark one over it, one pixel up and
                    // left; the light edge that stays visible makes the picture look engraved.
                    drawMono(x + 1, y + 1, tkAfxData.clr3DHilight);
                    drawMono(x, y, tkAfxData.clr3DShadow);
                }
            } else {
                if (bChecked) {
                    CRect rcEdge = rcCell;
                    if (!bSelected)
                        TkFillDitherRect(pDC, rcEdge);
                    ::DrawEdge(hdc, &rcEdge, BDR_SUNKENOUTER, BF_RECT);
                } else if (bSelected) {
                    CRect rcEdge = rcCell;
                    if (bFirstOfRun)
                        rcEdge.top += 1;
                    ::DrawEdge(hdc, &rcEdge, BDR_RAISEDINNER, BF_RECT);
                }
                draw(pIcons->hNormal, x, y);
            }
        }
    } else if (bChecked || hbmUnchecked != NULL) {
        bHasCell = TRUE;
        rcCell.InflateRect(0, 1, 1, 1);
        DrawCheckMark(pDC, rcCell, bSelected, bDisabled, bChecked ? hbmChecked : hbmUnchecked);
    }
}

// Paints from back to front, each step over the earlier ones, so the numbered steps have to keep
// their order. The DC is saved before the first step and restored on each way out after that,
// which also takes the menu font out of it again.
BOOL CTkCoolMenu::OnDrawItem(LPDRAWITEMSTRUCT lpdis)
{
    if (lpdis == NULL || lpdis->CtlType != ODT_MENU)
        return FALSE;
    CTkMenuItemData* pData = CTkMenuItemData::FromItemData(lpdis->itemData);
    if (pData == NULL)
        return FALSE;
    CDC* pDC = CDC::FromHandle(lpdis->hDC);
    HDC hdc = lpdis->hDC;
    CRect rc(lpdis->rcItem);
    BOOL bFlat = IsFlat();
    BOOL bSelected = (lpdis->itemState & ODS_SELECTED) != 0;
    BOOL bDisabled = (lpdis->itemState & ODS_GRAYED) != 0;
    BOOL bChecked = (lpdis->itemState & ODS_CHECKED) != 0;
    BOOL bShownHidden = (pData->m_nGroup & TK_GROUP_HIDDEN) && tkMenuState.bExpandMenus;
    BOOL bFirst = IsFirstVisibleItem(pData->m_hMenu, pData->m_nHomePos);
    BOOL bLast = IsLastVisibleItem(pData->m_hMenu, pData->m_nHomePos, pData->m_nID);
    int nSaved = ::SaveDC(hdc);

    // 1. background
    CRect rcFill = rc;
    COLORREF clrBack = bFlat ? ToolkitColor(41) : (bShownHidden ? tkAfxData.clr3DFaceLight : tkAfxData.clrMenu);
    if (bFlat && bLast)
        rcFill.bottom += 4;
    if (!bFlat && !bShownHidden)
        rcFill.top += 1;
    FillRect(hdc, rcFill, clrBack);
    ::SetBkMode(hdc, TRANSPARENT);

    // 2. flat look: image column and selection
    int nPos = -1;
    int nCount = ::IsMenu(pData->m_hMenu) ? ::GetMenuItemCount(pData->m_hMenu) : 0;
    // The draw request is matched to a position by its record. nPos remains -1 when the item is
    // not found in the menu, and the code below tests for that before using it.
    for (int i = 0; i < nCount; i++) {
        if (RecordAt(pData->m_hMenu, i) == pData) {
            nPos = i;
            break;
        }
    }
    CMenu* pMenu = CMenu::FromHandle(pData->m_hMenu);
    // A separator between two hidden items is shaded as part of their run. The tests on nPos
    // exclude both ends of the menu, because IsPrevItemHidden and IsNextItemHidden answer TRUE
    // there.
    BOOL bHiddenAround = nPos >= 0 && (pData->m_fType & MFT_SEPARATOR) && nPos > 0 && nPos < nCount - 1 &&
                         IsPrevItemHidden(pMenu, nPos) && IsNextItemHidden(pMenu, nPos);
    if (bFlat) {
        if (bFirst)
            rc.top += 1;
        if (bLast)
            rc.bottom -= 1;
        CRect rcColumn(rc.left, rc.top, rc.left + 24, rc.bottom);
        if (bLast)
            rcColumn.bottom += 4;
        FillRect(hdc, rcColumn, (bShownHidden || (bHiddenAround && tkMenuState.bExpandMenus)) ? ToolkitColor(42)
                                                                                             : ToolkitColor(30));
        // A disabled item is framed only while bMouseSelection is clear, which a key press brings
        // about, so that keyboard users see where they are; under the mouse it stays unmarked.
        if (bSelected && (!bDisabled || !tkMenuState.bMouseSelection)) {
            CRect rcSel(rc.left + 1, rc.top, rc.right - 1, rc.bottom);
            FillRect(hdc, rcSel, bDisabled ? ToolkitColor(41) : ToolkitColor(31));
            FrameRect(hdc, rcSel, ToolkitColor(32));
        }
    }

    // 3. expand item
    if (IsExpandItem(pData)) {
        DrawExpandItem(pDC, rc, bSelected);
        tkMenuState.bExpandItemSelected = bSelected ? 1 : 0;
        ::RestoreDC(hdc, nSaved);
        return TRUE;
    }

    // 4. separator
    if (pData->m_fType & MFT_SEPARATOR) {
        int y = rc.top + rc.Height() / 2;
        if (bFlat) {
            Line(hdc, rc.left + m_szBox.cx + 8, y, rc.right, y, ToolkitColor(39));
        } else {
            if (tkMenuState.bExpandMenus && bHiddenAround)
                FillRect(hdc, CRect(rc.left, rc.top - 1, rc.right, rc.bottom), tkAfxData.clr3DFaceLight);
            CRect rcLine(rc.left + 12, y, rc.right - 12, y + 2);
            ::DrawEdge(hdc, &rcLine, EDGE_ETCHED, BF_TOP);
        }
        ::RestoreDC(hdc, nSaved);
        return TRUE;
    }

    // 5. image cell or check mark
    CTkMenuItemInfo mii;
    mii.fMask = MIIM_CHECKMARKS | MIIM_FTYPE;
    if (nPos >= 0)
        ::GetMenuItemInfoA(pData->m_hMenu, nPos, TRUE, &mii);
    // The class library marks radio items with MFT_RADIOCHECK instead of a bullet bitmap.
    if ((mii.fType & MFT_RADIOCHECK) && mii.hbmpChecked == NULL)
        mii.hbmpChecked = RadioMarkBitmap();
    BOOL bHasCell = FALSE;
    DrawImageCell(pDC, rc, pData, bSelected, bDisabled, bChecked, bShownHidden,
                  (pData->m_nGroup & TK_GROUP_FIRST) != 0, mii.hbmpChecked, mii.hbmpUnchecked, bHasCell);

    // 6. 3-D look selection
    if (!bFlat && bSelected) {
        // The highlight leaves the image cell free if one was drawn: with an 18-pixel box it
        // starts 20 pixels from the left, otherwise at the left edge.
        CRect rcSel(rc.left + (bHasCell ? m_szBox.cx + 2 : 0), rc.top + (bShownHidden ? 0 : 1), rc.right, rc.bottom);
        FillRect(hdc, rcSel, tkAfxData.clrHighlight);
    }

    // 7. text
    CRect rcText(rc.left + m_szBox.cx + (bFlat ? 8 : 7), rc.top, rc.right, rc.bottom);
    COLORREF clrText;
    if (bFlat)
        clrText = bDisabled ? ToolkitColor(35) : (bSelected ? ToolkitColor(45) : ToolkitColor(44));
    else if (bDisabled)
        clrText = bSelected ? tkAfxData.clr3DFace : tkAfxData.clrGrayText;
    else
        clrText = bSelected ? tkAfxData.clrHighlightText : tkAfxData.clrMenuText;
    // Works on a copy, since the record must keep its ampersands for OnMenuChar even when they are
    // stripped for drawing.
    CString strText = pData->m_strText;
    BOOL bCues = TRUE;
    ::SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &bCues, 0);
    m_bKeyboardCues = bCues;
    if (!bCues && !tkMenuState.bShowMnemonics)
        TkStripMnemonics(strText);
    BOOL bDefault = pData->m_nID != 0 && ::GetMenuDefaultItem(pData->m_hMenu, FALSE, 0) == pData->m_nID;
    ::SelectObject(hdc, (bDefault ? tkAfxData.fontMenuBold : tkAfxData.fontMenu).GetSafeHandle());
    COLORREF clrSelBack = bSelected ? tkAfxData.clrHighlight : clrBack;
    // The light copy goes one pixel down and right beneath the text, for the engraved look of
    // disabled items; it is left out where the text colour equals its background.
    if (!bFlat && bDisabled && clrText != clrSelBack)
        DrawMenuText(pDC, rcText + CPoint(1, 1), strText, tkAfxData.clr3DHilight);
    DrawMenuText(pDC, rcText, strText, clrText);

    // 8. 3-D look: the ends of a run of rarely used items
    if (!bFlat && bShownHidden) {
        // A run may go on across a separator: when the item above is a separator with another
        // hidden item above that, no line is drawn, as it would cut the run in two. The check for
        // the last item does the same downwards.
        if ((pData->m_nGroup & TK_GROUP_FIRST) &&
            !(nPos >= 2 && (RecordAt(pData->m_hMenu, nPos - 1) != NULL) &&
              (RecordAt(pData->m_hMenu, nPos - 1)->m_fType & MFT_SEPARATOR) && IsPrevItemHidden(pMenu, nPos - 1)))
            Line(hdc, rc.left, rc.top, rc.right, rc.top, tkAfxData.clr3DShadow);
        if ((pData->m_nGroup & TK_GROUP_LAST) &&
            !(nPos >= 0 && nPos + 2 < nCount && (RecordAt(pData->m_hMenu, nPos + 1) != NULL) &&
              (RecordAt(pData->m_hMenu, nPos + 1)->m_fType & MFT_SEPARATOR) && IsNextItemHidden(pMenu, nPos + 1)))
            Line(hdc, rc.left, rc.bottom - 1, rc.right, rc.bottom - 1, tkAfxData.clr3DHilight);
    }
    ::RestoreDC(hdc, nSaved);
    return TRUE;
}
