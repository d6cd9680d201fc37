// CTkToolBar's customization: the chevron's popup, customize mode with its button descriptors,
// and the saved layout.
#include "CTkToolBar.h"
#include "CTkToolBarPrivate.h"

#include "CTkBarColorPopupWnd.h"

#include "CTkAccelManager.h"
#include "CTkButtonDesc.h"
#include "CTkCommandCategory.h"
#include "CTkCommandIconMap.h"
#include "CTkCrc32.h"
#include "CTkCustomizeManager.h"
#include "CTkFrameWnd.h"
#include "CTkRegistryHelper.h"
#include "CTkToolBarCustomizer.h"
#include "CTkToolsManager.h"

#include <afxpriv.h>

#include <functional>

#include "CTkExpButton.h"
#include "CTkMemDC.h"
#include "CTkPainters.h"
#include "CTkGlobalData.h"
#include "CTkImageManager.h"
#include "CTkPopupMenu.h"
#include "CTkToolCmdUI.h"
#include "TkMenuState.h"
#include "TkMessageBox.h"
#include "TkDrawing.h"
#include "TkSysColorBitmap.h"
#include "ToolkitResource.h"

#include <stdlib.h>
#include <string.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace tktoolbar;

// ---- the chevron's popup and the customization ---------------------------------------------------

void CTkToolBar::CopyHiddenButtonsTo(CTkToolBar* pTarget, int nMaxWidth)
{
    // Copies the buttons recorded in m_mapHiddenForRoom into pTarget, in button order, broken into
    // rows. The target must have a window and, because copied indexes are used as its button
    // indexes below, must hold no buttons yet.
    if (pTarget == NULL || pTarget->m_hWnd == NULL)
        return;
    // The row limit is the larger of nMaxWidth and the widest hidden button, so a single button
    // fits in a row. With nMaxWidth 100 and a hidden control 140 wide, the limit becomes 140.
    int nLimit = nMaxWidth;
    POSITION pos = m_mapHiddenForRoom.GetStartPosition();
    while (pos != NULL) {
        int nIndex = 0, nWidth = 0;
        m_mapHiddenForRoom.GetNextAssoc(pos, nIndex, nWidth);
        nLimit = std::max(nLimit, nWidth);
    }
    // What TBBUTTON cannot carry to another bar. The copied vector runs parallel to buttons, so
    // each push to one needs a push to the other, row breaks included.
    struct Copied {
        CString strText;
        CWnd* pControl;
        TK_DROPDOWN* pDropDown;
        UINT nID;
    };
    std::vector<TBBUTTON> buttons;
    std::vector<Copied> copied;
    int nRow = 0;
    int nCount = GetButtonCount();
    for (int i = 0; i < nCount; i++) {
        int nWidth = 0;
        if (!m_mapHiddenForRoom.Lookup(i, nWidth))
            continue;
        TBBUTTON button = {};
        DefWindowProc(TB_GETBUTTON, (WPARAM)i, (LPARAM)&button); // the control's own form
        CWnd* pControl = NULL;
        // A separator with command 0 is a plain gap and is dropped. One with a command holds the
        // place of a control and is copied only if that child window is found.
        if (button.fsStyle & TBSTYLE_SEP) {
            if (button.idCommand == 0)
                continue;
            pControl = GetDlgItem(button.idCommand);
            if (pControl == NULL)
                continue;
        }
        // The button was hidden for lack of room here. With the state bit left in place it would
        // stay invisible in the target too.
        button.fsState &= ~TBSTATE_HIDDEN;
        // A separator with the wrap state ends the row. With limit 100 and three buttons 40 wide,
        // the third would reach 120, so a break goes in and the row restarts at 0. The nRow > 0
        // test prevents a break before the first button.
        if (nRow + nWidth > nLimit && nRow > 0) {
            TBBUTTON wrap = {};
            wrap.fsStyle = TBSTYLE_SEP;
            wrap.fsState = TBSTATE_ENABLED | TBSTATE_WRAP;
            wrap.iString = -1;
            buttons.push_back(wrap);
            copied.push_back({CString(), NULL, NULL, 0});
            nRow = 0;
        }
        Copied c = {GetButtonText(i), pControl, NULL, (UINT)button.idCommand};
        // String indexes refer to this bar's own string table, so the text travels in Copied and
        // is set again once the target has its buttons.
        button.iString = -1;
        if (button.idCommand > 0)
            c.pDropDown = FindDropDownButton((UINT)button.idCommand);
        buttons.push_back(button);
        copied.push_back(c);
        nRow += nWidth;
    }
    // The image indexes are copied unchanged, so the target needs the same pictures in the same
    // order: its own bitmap from the resource, or else this bar's image list itself. The bitmap is
    // deleted here only when SetBitmap did not take it.
    if (!buttons.empty()) {
        HBITMAP hbm = NULL;
        if (m_hInstImageWell != NULL && m_hRsrcImageWell != NULL)
            hbm = TkLoadSysColorBitmap(m_hInstImageWell, m_hRsrcImageWell, FALSE);
        if (hbm == NULL || !pTarget->SetBitmap(hbm)) {
            if (hbm != NULL)
                ::DeleteObject(hbm);
            pTarget->DefWindowProc(TB_SETIMAGELIST, 0, DefWindowProc(TB_GETIMAGELIST, 0, 0));
        }
        pTarget->DefWindowProc(TB_ADDBUTTONS, (WPARAM)buttons.size(), (LPARAM)buttons.data());
        pTarget->RebuildButtonList();
        // Buttons whose index lies past the target's images, as can happen after loading only the
        // resource bitmap, get their picture appended here.
        pTarget->RefreshImages();
        pTarget->SetImageList((HIMAGELIST)DefWindowProc(TB_GETDISABLEDIMAGELIST, 0, 0), FALSE);
        BOOL bFirstText = TRUE;
        for (size_t i = 0; i < copied.size(); i++) {
            const Copied& c = copied[i];
            if (!c.strText.IsEmpty()) {
                if (bFirstText)
                    pTarget->SetButtonText((int)i, "---");
                bFirstText = FALSE;
                pTarget->SetButtonText((int)i, c.strText);
            }
            if (c.pControl != NULL) {
                // The control window itself moves, it is not duplicated. While it is a child of
                // the target, GetDlgItem on this bar no longer finds it.
                c.pControl->SetParent(pTarget);
                pTarget->PositionControl(c.pControl);
                c.pControl->ShowWindow(SW_SHOWNOACTIVATE);
            }
            if (c.pDropDown != NULL) {
                TK_BUTTONDESC* pDesc = pTarget->FindDescByCommand(c.nID);
                if (pDesc != NULL) {
                    // The drop-down record is only lent. This bar keeps ownership, so the target
                    // must not delete it and must not use it after this bar has freed it.
                    pDesc->pDropDown = c.pDropDown;
                    pDesc->bOwnsDropDown = 0;
                }
            }
        }
    }
    if (m_dwDrawTextMask != 0)
        pTarget->SendMessage(TB_SETDRAWTEXTFLAGS, m_dwDrawTextMask, m_dwDrawTextFlags);
}

// The bar does not open anything itself: it sends the command to the CTkFrameWnd it belongs to.
// Without such a frame nothing happens.
void CTkToolBar::OpenCustomizeDialog()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && (m_dwStyle & CBRS_FLOATING) && !pFrame->IsKindOf(RUNTIME_CLASS(CTkFrameWnd)))
        pFrame = pFrame->GetParentFrame(); // the floating frame's own frame
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CTkFrameWnd)))
        pFrame->SendMessage(WM_COMMAND, TK_ID_CUSTOMIZE);
}

// Appends pictures for buttons whose image index lies beyond the image list and points them at the
// new image. With 10 images and a button at index 12, the icon is added as image 10 and the button
// is changed to 10.
void CTkToolBar::RefreshImages()
{
    if (m_hWnd == NULL)
        return;
    HIMAGELIST hList = (HIMAGELIST)DefWindowProc(TB_GETIMAGELIST, 0, 0);
    int nImages = hList != NULL ? ImageList_GetImageCount(hList) : 0;
    HIMAGELIST hDisabled = (HIMAGELIST)DefWindowProc(TB_GETDISABLEDIMAGELIST, 0, 0);
    HIMAGELIST hHot = (HIMAGELIST)DefWindowProc(TB_GETHOTIMAGELIST, 0, 0);
    CTkCommandIconMap* pIcons = NULL;
    int nCount = GetButtonCount();
    for (int i = 0; i < nCount; i++) {
        TBBUTTON button = {};
        DefWindowProc(TB_GETBUTTON, (WPARAM)i, (LPARAM)&button);
        // Negative indexes such as -2 are also below nImages, so a button meant to have no picture
        // is left alone.
        if ((button.fsStyle & TBSTYLE_SEP) || button.iBitmap < nImages || hList == NULL)
            continue;
        // The map is filled by calling the registered icon callbacks, which is costly, so it is
        // built only when the first button needs it and shared by the rest of the loop.
        if (pIcons == NULL) {
            pIcons = new CTkCommandIconMap;
            CTkCustomizeManager::Instance()->m_cbIcons.CallAll(pIcons);
        }
        HICON hNormal = NULL, hDisabledIcon = NULL, hHotIcon = NULL;
        if (!pIcons->Lookup((UINT)button.idCommand, &hNormal, &hDisabledIcon, &hHotIcon) || hNormal == NULL)
            continue;
        if (hDisabled != NULL && hDisabledIcon != NULL)
            ImageList_ReplaceIcon(hDisabled, -1, hDisabledIcon);
        if (hHot != NULL && hHotIcon != NULL)
            ImageList_ReplaceIcon(hHot, -1, hHotIcon);
        int nNew = ImageList_ReplaceIcon(hList, -1, hNormal);
        nImages = ImageList_GetImageCount(hList);
        if (nNew >= 0 && nNew != button.iBitmap) {
            // The button is addressed by index, not by command, so another button with the same
            // command is not changed in its place.
            TBBUTTONINFOA info = {};
            info.cbSize = sizeof(info);
            info.dwMask = TBIF_IMAGE | TBIF_BYINDEX;
            info.iImage = nNew;
            DefWindowProc(TB_SETBUTTONINFOA, (WPARAM)i, (LPARAM)&info);
        }
    }
    delete pIcons;
}

// ---- customize mode -----------------------------------------------------------------------------

namespace {

// These plain functions let the customize manager call a bar through a void pointer. The cast is
// valid only because the pointer registered with them is a CTkToolBar's this.
void CustomizeModeEntry(void* pBar, BOOL bOn) { static_cast<CTkToolBar*>(pBar)->SetCustomizeMode(bOn); }
void CollectIconsEntry(void* pBar, CTkCommandIconMap* pMap) { static_cast<CTkToolBar*>(pBar)->CollectIcons(pMap); }
void AddCategoryEntry(void* pBar, CObArray* pArray)
{
    if (pArray != NULL)
        static_cast<CTkToolBar*>(pBar)->AddCommandCategory(*pArray);
}
void AskResetEntry(void* pBar) { static_cast<CTkToolBar*>(pBar)->AskReset(); }

// The title of a command: the part of its string after the first line feed, else the part before
// it; a command without a string is named by its id.
CString CommandTitle(UINT nID)
{
    CString str = LoadCommandString(nID);
    if (str.IsEmpty())
        str.Format(LoadTkString(IDS_TK_NO_COMMAND_TEXT), (int)nID);
    // With "Open a document\nOpen" the title is "Open". With "Open a document\n" the second part
    // is empty, so the title falls back to "Open a document".
    int nNewLine = str.Find('\n');
    if (nNewLine < 0)
        return str;
    CString strTitle = str.Mid(nNewLine + 1);
    return strTitle.IsEmpty() ? str.Left(nNewLine) : strTitle;
}

// The descriptor of a button with a command: a control's placeholder (kind 1) with its width, or
// a command button with its title and its picture from hList.
CTkButtonDesc* NewButtonDesc(const TBBUTTON& button, HIMAGELIST hList)
{
    UINT nID = (UINT)button.idCommand;
    CTkButtonDesc* pDesc = new CTkButtonDesc;
    pDesc->m_nCmdID = nID;
    if (button.fsStyle & TBSTYLE_SEP) {
        pDesc->m_nKind = 1;
        // For a separator the toolbar control uses iBitmap as the width in pixels, not as an image
        // index.
        pDesc->m_nImage = button.iBitmap;
    } else {
        pDesc->m_strTitle = CommandTitle(nID);
        // ImageList_GetIcon creates a new icon, so the descriptor's picture does not depend on the
        // list staying alive.
        if (button.iBitmap >= 0 && hList != NULL)
            pDesc->m_iconNormal = ImageList_GetIcon(hList, button.iBitmap, 0);
    }
    return pDesc;
}

// Reads a button past the bar's own message handlers, so the enabled bit is as the control has it
// and not in the flipped form kept in m_listButtons. The struct is zeroed first, so a failed read
// gives an empty button.
TBBUTTON RawButtonOf(CTkToolBar* pBar, int nIndex)
{
    TBBUTTON button;
    memset(&button, 0, sizeof(button));
    pBar->DefWindowProc(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&button);
    return button;
}

// A layout block read back: the buttons (in the control's form, state 0, no string), the saved
// drop-down records and texts by command.
struct ParsedLayout {
    WORD wListStyle = 0;
    std::vector<TBBUTTON> buttons;
    std::map<UINT, TK_DROPDOWN> records;
    std::vector<std::pair<UINT, CString>> texts;
};

const WORD kLayoutVersion = 1;
// Only this bit changes how many bytes follow a button: when it is set, a whole drop-down record
// comes next.
const WORD kFlagDropDown = 1;
const WORD kFlagNoImage = 2;
const WORD kFlagImage = 4;

// FALSE for another version or record size; a block that ends early throws the archive's
// end-of-file exception.
BOOL ParseLayout(const BYTE* pData, UINT nLen, ParsedLayout& layout)
{
    CMemFile file(const_cast<BYTE*>(pData), nLen);
    CArchive ar(&file, CArchive::load);
    WORD wVersion = 0;
    ar >> wVersion >> layout.wListStyle;
    if (wVersion != kLayoutVersion)
        return FALSE;
    // Drop-down records are stored as raw memory. A block written with another struct size would
    // shift everything after the first record, so it is refused here.
    if (ar.ReadCount() != sizeof(TK_DROPDOWN))
        return FALSE;
    DWORD nButtons = ar.ReadCount();
    // 11 is the size of the smallest saved button: 4 bytes of command, 1 of style, 4 of image and
    // 2 of flags.
    ar.CheckCount(nButtons, 11);
    for (DWORD i = 0; i < nButtons; i++) {
        DWORD dwID = 0, dwImage = 0;
        BYTE bStyle = 0;
        WORD wFlags = 0;
        ar >> dwID >> bStyle >> dwImage >> wFlags;
        TBBUTTON button;
        memset(&button, 0, sizeof(button));
        button.idCommand = (int)dwID;
        button.fsStyle = bStyle;
        button.iBitmap = (int)dwImage;
        button.iString = -1;
        if (wFlags & kFlagDropDown) {
            TK_DROPDOWN record;
            // CArchive::Read reports a short read through its result and does not throw, so the
            // check turns it into the same exception the >> operators raise.
            if (ar.Read(&record, sizeof(record)) != sizeof(record))
                AfxThrowArchiveException(CArchiveException::endOfFile);
            // Records are keyed by command, so two buttons with the same command share one entry,
            // and the later record replaces the earlier.
            layout.records[dwID] = record;
        }
        layout.buttons.push_back(button);
    }
    DWORD nTexts = ar.ReadCount();
    // A text takes at least 5 bytes: 4 for the command and 1 for the length of an empty string.
    ar.CheckCount(nTexts, 5);
    for (DWORD i = 0; i < nTexts; i++) {
        DWORD dwID = 0;
        CString strText;
        ar >> dwID >> strText;
        layout.texts.push_back(std::make_pair((UINT)dwID, strText));
    }
    return TRUE;
}

DWORD Crc32Of(const BYTE* pData, UINT nLen)
{
    CTkCrc32 crc;
    crc.Update(pData, nLen);
    return crc.GetValue();
}

} // namespace

void CTkToolBar::SetCustomizable(BOOL bCustomizable)
{
    // Both sides are reduced to true or false, so any nonzero value counts as the same setting and
    // the callback is not registered twice.
    if ((m_bCustomizable != 0) == (bCustomizable != 0))
        return;
    if (!bCustomizable)
        SetCustomizeMode(FALSE); // a customizer never outlives the flag
    m_bCustomizable = bCustomizable ? 1 : 0;
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    if (bCustomizable)
        pManager->m_cbCustomizeMode.Register(CustomizeModeEntry, this);
    else
        pManager->UnregisterAll(this);
}

// Makes the bar a source of icons and command categories for customization. This is separate from
// SetCustomizable, which registers the callback that switches the mode.
void CTkToolBar::RegisterCustomizeSources(BOOL bRegister)
{
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    if (bRegister) {
        pManager->m_cbIcons.Register(CollectIconsEntry, this);
        pManager->m_cbCategories.Register(AddCategoryEntry, this);
    } else {
        pManager->UnregisterAll(this);
    }
}

void CTkToolBar::SetCustomizeMode(BOOL bOn)
{
    // A non-null m_pCustomizer is what marks the mode as on. A repeated call with the same value
    // returns here, so a customizer is neither created twice nor deleted twice.
    if (!m_bCustomizable || (m_pCustomizer != NULL) == (bOn != 0))
        return;
    if (bOn) {
        TkGetPainters()->SetCustomizing(TRUE);
        m_pCustomizer = new CTkToolBarCustomizer(this);
        m_pCustomizer->Attach();
    } else {
        TkGetPainters()->SetCustomizing(FALSE);
        // The member is cleared before the delete, so a message handled while the customizer is
        // being destroyed already sees the bar out of customize mode.
        CTkToolBarCustomizer* pCustomizer = m_pCustomizer;
        m_pCustomizer = NULL;
        delete pCustomizer;
    }
}

void CTkToolBar::GetBarInfo(TK_BARINFO* pInfo)
{
    if (pInfo == NULL)
        return;
    pInfo->bCanHide = 1;
    pInfo->bCustom = 0;
    pInfo->pBar = this;
    // The callback leads to AskReset, so a reset started through this record asks the user first.
    pInfo->cbReset = TK_CALLBACK(AskResetEntry, this);
}

// Describes the button at nIndex for use outside the bar. It returns NULL for a bad index and for
// plain separators, whose command is 0. The caller receives a new object.
CTkButtonDesc* CTkToolBar::CreateButtonDesc(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetButtonCount())
        return NULL;
    TBBUTTON button = RawButtonOf(this, nIndex);
    if (button.idCommand == 0)
        return NULL;
    UINT nID = (UINT)button.idCommand;
    CTkButtonDesc* pDesc = NewButtonDesc(button, (HIMAGELIST)DefWindowProc(TB_GETIMAGELIST, 0, 0));
    pDesc->m_pDropDown = FindDropDownButton(nID);
    // The record still belongs to the bar's own button entry. The descriptor borrows it, so it
    // must not be used once that entry is gone.
    pDesc->m_bOwnsDropDown = 0;
    if (button.iString >= 0)
        pDesc->m_strText = GetButtonText(nIndex);
    return pDesc;
}

void CTkToolBar::InsertButtonDesc(CTkButtonDesc* pDesc, int nIndex)
{
    // Only kind 0 descriptors become buttons. The kind 1 placeholder of a control is refused, as
    // inserting it would not bring a control window with it.
    if (pDesc == NULL || pDesc->m_nKind != 0)
        return;
    TBBUTTON button;
    memset(&button, 0, sizeof(button));
    button.iBitmap = -2; // no image
    // enabled: the next command update decides, and in customize mode the bar keeps it enabled
    button.fsState = TBSTATE_ENABLED;
    button.iString = -1;
    CString strText = pDesc->m_strText;

    button.idCommand = (int)pDesc->m_nCmdID;
    // A menu button gets a fresh command: one above the highest used by the customize popups on
    // this bar, and at least 100. With popups at 100 and 103 the new one gets 104; with none it
    // gets 100.
    if (pDesc->IsMenuButton()) {
        UINT nMax = 0;
        POSITION pos = m_listButtons.GetHeadPosition();
        while (pos != NULL) {
            TK_BUTTONDESC* pEntry = m_listButtons.GetNext(pos);
            if (pEntry->pDropDown != NULL && pEntry->pDropDown->bCustomizePopup && pEntry->pDropDown->nCommandID > nMax)
                nMax = pEntry->pDropDown->nCommandID;
        }
        button.idCommand = (int)std::max<UINT>(nMax + 1, 100);
    }

    if (pDesc->m_iconNormal.m_hIcon != NULL) {
        HIMAGELIST hDisabled = (HIMAGELIST)DefWindowProc(TB_GETDISABLEDIMAGELIST, 0, 0);
        if (pDesc->m_iconDisabled.m_hIcon != NULL && hDisabled != NULL)
            ImageList_ReplaceIcon(hDisabled, -1, pDesc->m_iconDisabled.m_hIcon);
        HIMAGELIST hList = (HIMAGELIST)DefWindowProc(TB_GETIMAGELIST, 0, 0);
        if (hList != NULL) {
            int nImage = ImageList_ReplaceIcon(hList, -1, pDesc->m_iconNormal.m_hIcon);
            if (nImage >= 0)
                button.iBitmap = nImage;
        }
        // With labels on, a button that has a picture but no text of its own shows its title.
        // Without a picture the title is used in either case, so the button is not blank.
        if (m_bLabels && strText.IsEmpty())
            strText = pDesc->m_strTitle;
    } else if (strText.IsEmpty()) {
        strText = pDesc->m_strTitle;
    }

    BOOL bArrow = FALSE;
    if (pDesc->m_pDropDown != NULL) {
        button.fsStyle |= TBSTYLE_DROPDOWN;
        TK_BUTTONDESC* pEntry = new TK_BUTTONDESC;
        memset(pEntry, 0, sizeof(*pEntry));
        // The bar takes its own copy of the record, so the descriptor may be deleted afterwards.
        // The copy gets the command chosen above, which for a menu button differs from the
        // descriptor's.
        pEntry->pDropDown = new TK_DROPDOWN(*pDesc->m_pDropDown);
        pEntry->pDropDown->nCommandID = (uint32_t)button.idCommand;
        pEntry->bOwnsDropDown = 1;
        if (pDesc->IsMenuButton())
            button.fsStyle |= BTNS_WHOLEDROPDOWN;
        pEntry->button = button;
        pEntry->button.fsState ^= TBSTATE_ENABLED; // the list keeps the bar's form
        m_listButtons.AddTail(pEntry);
        bArrow = pDesc->m_pDropDown->bArrow != 0;
    }
    if (!strText.IsEmpty())
        SetButtonDescText(&button, strText);
    DefWindowProc(TB_INSERTBUTTONA, (WPARAM)nIndex, (LPARAM)&button);
    if (bArrow) {
        DefWindowProc(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
        PostDeferredLayout();
    }
    // Only a bar already inside a frame is marked as changed and laid out again.
    if (GetParentFrame() != NULL) {
        m_bLayoutChanged = 1;
        UpdateControlButtons();
        PostDeferredLayout();
    }
}

// Prepares the text of a button that is not inserted yet: it changes the struct and the bar's text
// map, and the caller then sends the button to the control.
void CTkToolBar::SetButtonDescText(TBBUTTON* pButton, const CString& strText)
{
    pButton->fsStyle |= BTNS_AUTOSIZE;
    BOOL bAnyText = FALSE;
    int nCount = GetButtonCount();
    for (int i = 0; i < nCount && !bAnyText; i++)
        bAnyText = RawButtonOf(this, i).iString >= 0;
    // The first text on the bar switches it to list style, which places text to the right of the
    // pictures. Since this changes the size of the buttons, the attached controls are updated and
    // a new layout is requested.
    if (!bAnyText) {
        ModifyStyle(0, TBSTYLE_LIST);
        m_bListStyle = 1;
        UpdateControlButtons();
        PostDeferredLayout();
    }
    pButton->iString = AddString(strText, (UINT)pButton->idCommand);
    // SerializeButtons writes the texts from this map, so a text missing here would be lost from
    // the saved layout.
    m_mapButtonText.SetAt((UINT)pButton->idCommand, strText);
}

void CTkToolBar::AddCommandCategory(CObArray& arr)
{
    CTkCommandCategory* pCategory = new CTkCommandCategory;
    GetWindowText(pCategory->m_strName);
    if (pCategory->m_strName.IsEmpty())
        pCategory->m_strName = LoadTkString(IDS_TK_TOOLBAR);
    // The category number is derived from the bar's control id: a bar with id 500 gets 2500.
    pCategory->m_nID = GetDlgCtrlID() + 2000;
    arr.Add(pCategory);
    // The default layout comes first, so buttons the user has removed are still offered. When the
    // call returns FALSE it has added nothing, so listing the current buttons below cannot produce
    // duplicates.
    if (AddDefaultCommands(pCategory->m_arrDescs))
        return;
    int nCount = GetButtonCount();
    for (int i = 0; i < nCount; i++) {
        CTkButtonDesc* pDesc = CreateButtonDesc(i);
        if (pDesc != NULL)
            pCategory->m_arrDescs.Add(pDesc);
    }
}

void CTkToolBar::ShowCommandPopup(UINT nKey, LPCRECT lpRect)
{
    const TK_CALLBACK& hook = CTkCustomizeManager::Instance()->m_hookCommandPopup;
    if (hook.IsEmpty() || lpRect == NULL)
        return;
    // The menu for nKey comes from the installed hook. An unset hook or a NULL menu means there is
    // no popup to show.
    HMENU hMenu = hook.Call<HMENU, UINT>(nKey);
    if (hMenu == NULL)
        return;
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL)
        pOwner = GetParent();
    CTkPopupMenu menu;
    menu.Attach(hMenu);
    // The menu opens at the lower left corner of the rectangle, and passing the same rectangle as
    // the excluded area keeps the menu from covering it when it has to be moved to fit.
    CRect rectExclude(lpRect);
    menu.TrackPopupMenu(TPM_VERTICAL, lpRect->left, lpRect->bottom, pOwner, &rectExclude, TRUE);
    menu.Detach(); // the menu belongs to the menu bar
}

// Finds the button under a client point, or -1. Plain gaps and hidden buttons never match, but the
// placeholder of a control does, which lets it be selected and dragged like a button.
int CTkToolBar::HitTestButton(CPoint pt)
{
    int nCount = GetButtonCount();
    for (int i = 0; i < nCount; i++) {
        TBBUTTON button = RawButtonOf(this, i);
        if (((button.fsStyle & TBSTYLE_SEP) && button.idCommand == 0) || (button.fsState & TBSTATE_HIDDEN))
            continue;
        CRect rect;
        if (DefWindowProc(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&rect) && rect.PtInRect(pt))
            return i;
    }
    return -1;
}

BOOL CTkToolBar::IsSeparator(int nIndex)
{
    // An index out of range reads as a zeroed button, whose style lacks the separator bit, so the
    // answer is FALSE.
    TBBUTTON button = RawButtonOf(this, nIndex);
    return (button.fsStyle & TBSTYLE_SEP) && button.idCommand == 0;
}

BOOL CTkToolBar::OfferAltDrag(CPoint pt)
{
    // A TRUE result means the press is used up and the caller must not process it further. Without
    // both style bits, or with Alt up (GetKeyState is negative only while the key is down), the
    // press is left to normal handling.
    if ((m_dwStyle & (CBRS_BORDER_RIGHT | CBRS_FLYBY)) != (CBRS_BORDER_RIGHT | CBRS_FLYBY) ||
        ::GetKeyState(VK_MENU) >= 0)
        return FALSE;
    if (!m_bCustomizable)
        return TRUE;
    int nIndex = HitTestButton(pt);
    if (nIndex < 0)
        return TRUE;
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    // Customize mode is switched on through the manager for the registered bars, not for this one
    // alone. The callback creates this bar's m_pCustomizer, which was NULL until now, so the
    // member is tested only after the call.
    pManager->m_cbCustomizeMode.CallAll<BOOL>(TRUE);
    pManager->m_bCustomizeDialog = 0;
    if (m_pCustomizer != NULL)
        m_pCustomizer->PressNewButton(nIndex, pt);
    // The mode lasts only as long as PressNewButton runs. The customizer is deleted here and must
    // not be used afterwards.
    pManager->m_cbCustomizeMode.CallAll<BOOL>(FALSE);
    return TRUE;
}

void CTkToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // While a customizer is attached, the Alt drag is not offered and the press goes on to the
    // base class.
    if (m_pCustomizer == NULL && OfferAltDrag(point))
        return;
    CTkControlBar::OnLButtonDown(nFlags, point);
}

void CTkToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // a quick second press with Alt drags as the first did
    if (m_pCustomizer == NULL && OfferAltDrag(point))
        return;
    CTkControlBar::OnLButtonDblClk(nFlags, point);
}

BOOL CTkToolBar::PreTranslateMessage(MSG* pMsg)
{
    HWND hWnd = pMsg->hwnd;
    // Messages for an attached control go to its own window and would not reach the bar's mouse
    // handlers, so they are caught here before being dispatched.
    BOOL bControl = hWnd != NULL && hWnd != m_hWnd && ::IsChild(m_hWnd, hWnd);
    if (m_pCustomizer != NULL) {
        if (pMsg->message == WM_TIMER && bControl) {
            // an attached control's own animation would paint over the marks
            ::KillTimer(hWnd, pMsg->wParam);
            m_pCustomizer->PostPaint();
            return TRUE;
        } else if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MBUTTONDBLCLK && bControl) {
            // a press on an attached control selects and drags its placeholder
            CPoint pt((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
            ::MapWindowPoints(hWnd, m_hWnd, &pt, 1);
            // The point was converted from the control's coordinates to the bar's, as HandleMouse
            // works with bar positions. Returning TRUE keeps the control from reacting to the
            // click itself.
            m_pCustomizer->HandleMouse(pMsg->message, pMsg->wParam, pt);
            return TRUE;
        }
    } else if ((pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONDBLCLK) && bControl) {
        // The halves are cast to short because coordinates can be negative: 0xFFFF must become -1,
        // not 65535.
        CPoint pt((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
        ::MapWindowPoints(hWnd, m_hWnd, &pt, 1);
        if (OfferAltDrag(pt))
            return TRUE;
    }
    return CTkControlBar::PreTranslateMessage(pMsg);
}

// ---- the saved layout ---------------------------------------------------------------------------
//
// Layout block (archive, little-endian): WORD version 1, WORD list style, count 40 (the size of a
// drop-down record), count n, n buttons {DWORD command, BYTE style, DWORD image, WORD flags
// (1: a drop-down record follows, 2: image -2, 4: image 0 or above), [40-byte record]}, count m,
// m texts {DWORD command, archive string}.
//
// Saved value ("Settings", the bar's state value name): DWORD CRC-32 of the rest, DWORD CRC-32 of
// the bar's default layout block, count L, the L bytes of the current layout block.

void CTkToolBar::SerializeButtons(BYTE** ppData, UINT* pLen)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        ar << kLayoutVersion << (WORD)(m_bListStyle ? 1 : 0);
        ar.WriteCount(sizeof(TK_DROPDOWN));
        int nCount = GetButtonCount();
        ar.WriteCount((DWORD)nCount);
        for (int i = 0; i < nCount; i++) {
            // The button's state is not written, so being hidden, pressed or disabled is not
            // carried into a restored layout.
            TBBUTTON button = RawButtonOf(this, i);
            TK_DROPDOWN* pRecord = NULL;
            if (button.idCommand != 0 && !(button.fsStyle & TBSTYLE_SEP))
                pRecord = FindDropDownButton((UINT)button.idCommand);
            // A drop-down button with image 5 gets flags 1 + 4 = 5; a plain button with image -2
            // gets 2; any other negative image sets neither image flag.
            WORD wFlags = (WORD)((pRecord != NULL ? kFlagDropDown : 0) | (button.iBitmap == -2 ? kFlagNoImage : 0) |
                                 (button.iBitmap >= 0 ? kFlagImage : 0));
            // A negative image passes through DWORD unchanged in its bits: -2 is stored as
            // 0xFFFFFFFE, and the cast back to int in ParseLayout gives -2 again.
            ar << (DWORD)button.idCommand << (BYTE)button.fsStyle << (DWORD)button.iBitmap << wFlags;
            if (pRecord != NULL)
                ar.Write(pRecord, sizeof(TK_DROPDOWN));
        }
        ar.WriteCount((DWORD)m_mapButtonText.GetCount());
        POSITION pos = m_mapButtonText.GetStartPosition();
        while (pos != NULL) {
            UINT nID = 0;
            CString strText;
            m_mapButtonText.GetNextAssoc(pos, nID, strText);
            ar << (DWORD)nID << strText;
        }
        // The archive buffers its output, so it must be closed before the file's length is taken
        // and its buffer detached. That buffer was allocated by CMemFile, and the caller has to
        // release it with free.
        ar.Close();
    }
    *pLen = (UINT)file.GetLength();
    *ppData = file.Detach();
}

void CTkToolBar::CaptureDefaultLayout()
{
    // Only the first call captures, so it must come before the buttons are changed by the user or
    // by a saved layout. A later capture would make the customized bar the default.
    if (m_pDefaultLayout != NULL)
        return;
    BYTE* pData = NULL;
    UINT nLen = 0;
    SerializeButtons(&pData, &nLen);
    // The buffer from SerializeButtons comes from malloc, so the bytes are moved to a new[] array
    // and the original is freed separately.
    m_pDefaultLayout = new BYTE[nLen];
    memcpy(m_pDefaultLayout, pData, nLen);
    m_cbDefaultLayout = (int)nLen;
    free(pData);
}

void CTkToolBar::SaveState(LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    CaptureDefaultLayout();
    BYTE* pCurrent = NULL;
    UINT nCurrent = 0;
    SerializeButtons(&pCurrent, &nCurrent);
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        // The checksum of the default layout ties the saved value to the program's own set of
        // buttons. LoadState compares it and ignores a value made for a different set.
        ar << Crc32Of(m_pDefaultLayout, (UINT)m_cbDefaultLayout);
        ar.WriteCount(nCurrent);
        ar.Write(pCurrent, nCurrent);
        ar.Close();
    }
    free(pCurrent);
    UINT nPayload = (UINT)file.GetLength();
    BYTE* pPayload = file.Detach();
    // The leading 4 bytes hold the checksum of the rest, so LoadState can detect a damaged value
    // before reading anything from it.
    std::vector<BYTE> value(4 + nPayload);
    DWORD dwCrc = Crc32Of(pPayload, nPayload);
    memcpy(value.data(), &dwCrc, 4);
    memcpy(value.data() + 4, pPayload, nPayload);
    free(pPayload);
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    reg.WriteProfileBinary(lpszSection, lpszEntry, value.data(), (UINT)value.size());
}

BOOL CTkToolBar::LoadState(LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    CaptureDefaultLayout();
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    BYTE* pData = NULL;
    UINT nBytes = 0;
    if (!reg.GetProfileBinary(lpszSection, lpszEntry, &pData, &nBytes) || pData == NULL)
        return FALSE;
    // The guard takes over the registry buffer, so the early returns below and an exception alike
    // free it.
    std::unique_ptr<BYTE[]> guard(pData);
    if (nBytes < 4)
        return FALSE;
    DWORD dwStored = 0;
    memcpy(&dwStored, pData, 4);
    if (Crc32Of(pData + 4, nBytes - 4) != dwStored)
        return FALSE;
    try {
        UINT nPayload = nBytes - 4;
        CMemFile file(pData + 4, nPayload);
        CArchive ar(&file, CArchive::load);
        DWORD dwDefaultCrc = 0;
        ar >> dwDefaultCrc;
        if (dwDefaultCrc != Crc32Of(m_pDefaultLayout, (UINT)m_cbDefaultLayout))
            return FALSE; // saved against another default layout: the program's buttons changed
        DWORD nLen = ar.ReadCount();
        // The block shares the payload with a 4-byte checksum and its own count, so its length
        // must be smaller than the payload. Checking this first keeps a wrong count from causing a
        // huge allocation.
        if (nLen == 0 || nLen >= nPayload)
            return FALSE;
        std::vector<BYTE> block(nLen);
        if (ar.Read(block.data(), nLen) != nLen)
            return FALSE;
        // RestoreButtons can throw when a block ends early. It parses before changing anything, so
        // in that case the bar keeps its present buttons.
        return RestoreButtons(block.data(), nLen);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

void CTkToolBar::RestorePictures(std::vector<TBBUTTON>& buttons, const std::map<UINT, TK_DROPDOWN>& records,
                                 const std::vector<TK_BUTTONDESC*>& added)
{
    // The commands the bar has pictures of (no icon is made for them: the buttons keep the
    // pictures they have), and the pictures the other bars offer, collected only when a restored
    // button needs one (each collection made an icon of every command with a picture).
    const std::set<UINT> ownPictures = CommandsWithPictures();
    CTkCommandIconMap offeredIcons;
    bool bOffered = false;

    HIMAGELIST hList = (HIMAGELIST)DefWindowProc(TB_GETIMAGELIST, 0, 0);
    HIMAGELIST hDisabled = (HIMAGELIST)DefWindowProc(TB_GETDISABLEDIMAGELIST, 0, 0);
    HIMAGELIST hHot = (HIMAGELIST)DefWindowProc(TB_GETHOTIMAGELIST, 0, 0);
    BOOL bArrowStyle = FALSE;
    // The vectors buttons and added are parallel: added[i] is the list entry for buttons[i], and
    // both must end up with the same image.
    for (size_t i = 0; i < buttons.size(); i++) {
        TBBUTTON& button = buttons[i];
        // A separator's iBitmap is its width, which must not be replaced by an image index.
        if (button.fsStyle & TBSTYLE_SEP)
            continue;
        UINT nID = (UINT)button.idCommand;
        auto itRecord = records.find(nID);
        if (itRecord != records.end()) {
            TK_BUTTONDESC* pEntry = added[i];
            // Each entry gets its own copy of the record, so two buttons with the same command do
            // not delete the same object.
            pEntry->pDropDown = new TK_DROPDOWN(itRecord->second);
            pEntry->bOwnsDropDown = 1;
            if (itRecord->second.bArrow && !bArrowStyle) {
                DefWindowProc(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
                bArrowStyle = TRUE;
            }
            if (itRecord->second.bCustomizePopup)
                continue; // a menu button keeps its saved image
        }
        HICON hNormal = NULL, hDis = NULL, hHotIcon = NULL;
        if (ownPictures.count(nID) != 0)
            continue; // the bar has the command's picture where it was saved
        if (!bOffered) {
            CTkCustomizeManager::Instance()->m_cbIcons.CallAll<CTkCommandIconMap*>(&offeredIcons);
            bOffered = true;
        }
        if (offeredIcons.Lookup(nID, &hNormal, &hDis, &hHotIcon) && hNormal != NULL && hList != NULL) {
            if (hDisabled != NULL && hDis != NULL)
                ImageList_ReplaceIcon(hDisabled, -1, hDis);
            if (hHot != NULL && hHotIcon != NULL)
                ImageList_ReplaceIcon(hHot, -1, hHotIcon);
            int nImage = ImageList_ReplaceIcon(hList, -1, hNormal);
            // Saved indexes of pictures that came from elsewhere mean nothing in this image list,
            // so the button takes the index the icon has just received, or -2 for no image if
            // adding it failed.
            button.iBitmap = nImage >= 0 ? nImage : -2;
        } else if (hList != NULL && nID >= TK_FIRST_TOOL_COMMAND && nID <= TK_LAST_TOOL_COMMAND &&
                   CTkToolsManager::Instance()->m_icons.Lookup(nID, &hNormal, &hDis, &hHotIcon) && hNormal != NULL) {
            // a user tool's button gets the tool's picture back
            int nImage = ImageList_ReplaceIcon(hList, -1, hNormal);
            button.iBitmap = nImage >= 0 ? nImage : -2;
        } else {
            // No source has a picture for this command, and the saved index could now show some
            // unrelated image, so the button goes without one.
            button.iBitmap = -2;
        }
        added[i]->button.iBitmap = button.iBitmap;
    }
}

void CTkToolBar::AdoptDescriptors(CList<TK_BUTTONDESC*, TK_BUTTONDESC*>& oldList,
                                  CList<TK_BUTTONDESC*, TK_BUTTONDESC*>& newList)
{
    m_listButtons.RemoveAll();
    POSITION pos = oldList.GetHeadPosition();
    while (pos != NULL) {
        TK_BUTTONDESC* pEntry = oldList.GetNext(pos);
        // Entries with an attached control are in both lists. They are skipped here because
        // newList puts them back below; deleting them would leave dangling pointers in the bar's
        // list.
        if (pEntry->pControl != NULL)
            continue;
        if (pEntry->bOwnsDropDown)
            delete pEntry->pDropDown;
        delete pEntry;
    }
    pos = newList.GetHeadPosition();
    while (pos != NULL)
        m_listButtons.AddTail(newList.GetNext(pos));
}

BOOL CTkToolBar::RestoreButtons(BYTE* pData, UINT nLen)
{
    if (pData == NULL || m_hWnd == NULL)
        return FALSE;
    ParsedLayout layout;
    // Nothing on the bar has been touched yet, so a refused or truncated block leaves it as it
    // was. A truncated one leaves by exception, which LoadState and ResetToDefault catch.
    if (!ParseLayout(pData, nLen, layout))
        return FALSE;

    BYTE bOldListStyle = m_bListStyle;
    DWORD dwOldStyle = GetStyle();
    m_bListStyle = layout.wListStyle ? 1 : 0;
    if (m_bListStyle && !(dwOldStyle & TBSTYLE_LIST))
        ModifyStyle(0, TBSTYLE_LIST);

    // the descriptor list: the entries of attached controls stay, one entry per restored button
    CList<TK_BUTTONDESC*, TK_BUTTONDESC*> oldList(10), newList(10);
    POSITION pos = m_listButtons.GetHeadPosition();
    while (pos != NULL) {
        TK_BUTTONDESC* pEntry = m_listButtons.GetNext(pos);
        oldList.AddTail(pEntry);
        if (pEntry->pControl != NULL)
            newList.AddTail(pEntry);
    }
    std::vector<TK_BUTTONDESC*> added;
    for (const TBBUTTON& button : layout.buttons) {
        TK_BUTTONDESC* pEntry = new TK_BUTTONDESC;
        memset(pEntry, 0, sizeof(*pEntry));
        pEntry->button = button;
        // The parsed state is 0, and flipping the bit turns it into TBSTATE_ENABLED: the list
        // keeps this bit the other way round from the control.
        pEntry->button.fsState ^= TBSTATE_ENABLED;
        newList.AddTail(pEntry);
        added.push_back(pEntry);
    }

    // This must run before the old buttons are deleted: without a usable default layout, the check
    // for the bar's own pictures goes by the buttons now in the control.
    RestorePictures(layout.buttons, layout.records, added);

    // what goes back when the control refuses the new buttons
    std::vector<TBBUTTON> oldButtons;
    int nOldCount = GetButtonCount();
    for (int i = 0; i < nOldCount; i++)
        oldButtons.push_back(RawButtonOf(this, i));
    // The old string map is set aside, not deleted, so that it can return if the new buttons are
    // refused. The member is NULL while the new texts are added.
    CMapStringToPtr* pOldStringMap = m_pStringMap;
    m_pStringMap = NULL;
    CMap<UINT, UINT, CString, LPCTSTR> oldTexts(10);
    pos = m_mapButtonText.GetStartPosition();
    while (pos != NULL) {
        UINT nID = 0;
        CString strText;
        m_mapButtonText.GetNextAssoc(pos, nID, strText);
        oldTexts.SetAt(nID, strText);
    }

    for (int i = 0; i < nOldCount; i++)
        DefWindowProc(TB_DELETEBUTTON, 0, 0);
    m_mapButtonText.RemoveAll();
    for (size_t i = 0; i < layout.buttons.size(); i++) {
        for (const auto& text : layout.texts) {
            // Texts belong to commands, so buttons with the same command get the same text.
            // Control placeholders are left out, even when the command number matches.
            if (text.first == (UINT)layout.buttons[i].idCommand && !(layout.buttons[i].fsStyle & TBSTYLE_SEP)) {
                layout.buttons[i].iString = AddString(text.second, text.first);
                break;
            }
        }
    }
    // Texts of commands that have no button in this layout are kept as well, so they are written
    // again at the next save.
    for (const auto& text : layout.texts)
        m_mapButtonText.SetAt(text.first, text.second);

    // An empty layout counts as restored. Sending zero buttons is avoided, because its result
    // could not be told from a refusal.
    BOOL bAdded = layout.buttons.empty() ||
                  DefWindowProc(TB_ADDBUTTONSA, (WPARAM)layout.buttons.size(), (LPARAM)layout.buttons.data()) != 0;
    if (!bAdded) {
        // the user's buttons go back: an empty bar would later be saved over the saved layout
        for (int nCount = GetButtonCount(); nCount > 0; nCount--)
            DefWindowProc(TB_DELETEBUTTON, 0, 0);
        if (!oldButtons.empty())
            DefWindowProc(TB_ADDBUTTONSA, (WPARAM)oldButtons.size(), (LPARAM)oldButtons.data());
        delete m_pStringMap;
        m_pStringMap = pOldStringMap;
        m_mapButtonText.RemoveAll();
        pos = oldTexts.GetStartPosition();
        while (pos != NULL) {
            UINT nID = 0;
            CString strText;
            oldTexts.GetNextAssoc(pos, nID, strText);
            m_mapButtonText.SetAt(nID, strText);
        }
        // Only the new entries are deleted. The bar's list has not been changed at this point, so
        // the old entries, including those of controls, are still in use.
        for (TK_BUTTONDESC* pEntry : added) {
            if (pEntry->bOwnsDropDown)
                delete pEntry->pDropDown;
            delete pEntry;
        }
        m_bListStyle = bOldListStyle;
        if (!(dwOldStyle & TBSTYLE_LIST))
            ModifyStyle(TBSTYLE_LIST, 0);
        m_nCount = GetButtonCount();
        m_bLayoutPending = TRUE;
        return FALSE;
    }

    delete pOldStringMap;
    // The old entries are freed only now that the control has accepted the new buttons. Before
    // this point the failure path still needed them.
    AdoptDescriptors(oldList, newList);
    // The map is keyed by button index, and the old indexes no longer match the new buttons.
    m_mapHiddenForRoom.RemoveAll();
    m_nCount = GetButtonCount();
    m_bLayoutPending = TRUE;
    return TRUE;
}

void CTkToolBar::AskReset()
{
    CWinApp* pApp = AfxGetApp();
    CString strText = LoadTkString(IDS_TK_ASK_RESET_TOOLBAR);
    if (TkMessageBox(::GetFocus(), strText, pApp != NULL ? pApp->m_pszAppName : NULL, MB_YESNO | MB_ICONEXCLAMATION) ==
        IDYES)
        ResetToDefault();
}

void CTkToolBar::ResetToDefault()
{
    // Buttons hidden for lack of room are shown again first, so that their state is settled before
    // the buttons are replaced.
    ShowAllHiddenButtons();
    if (m_pDefaultLayout != NULL) {
        // A layout that cannot be read is ignored: the present buttons stay, and the bar is still
        // laid out again below.
        try {
            RestoreButtons(m_pDefaultLayout, (UINT)m_cbDefaultLayout);
        } catch (CException* e) {
            e->Delete();
        }
    }
    // The selection refers to a button from before the reset, which may have moved or gone.
    if (m_pCustomizer != NULL)
        m_pCustomizer->ClearSelection();
    UpdateControlButtons();
    PositionControls();
    PostDeferredLayout();
    m_bLayoutChanged = 1;
    PostDeferredLayout();
}

// Returns the buttons whose image indexes tell which pictures the bar owns. The default layout is
// preferred because a picture stays in the image list after the user removes its button; the
// current buttons are the fallback.
std::vector<TBBUTTON> CTkToolBar::PictureButtons()
{
    std::vector<TBBUTTON> buttons;
    ParsedLayout layout;
    BOOL bDefault = FALSE;
    if (m_pDefaultLayout != NULL) {
        try {
            bDefault = ParseLayout(m_pDefaultLayout, (UINT)m_cbDefaultLayout, layout);
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (bDefault) {
        buttons = layout.buttons;
    } else {
        int nCount = GetButtonCount();
        for (int i = 0; i < nCount; i++)
            buttons.push_back(RawButtonOf(this, i));
    }
    return buttons;
}

namespace {

// Calls fn(command, picture) for each command the image manager has a picture of (its normal and
// its alternate records).
void ForEachManagedPicture(const std::function<void(UINT, HICON)>& fn)
{
    CTkImageManager& images = TkGetImageManager();
    // A command with records in both tables is reported twice, the normal one first. The icons
    // still belong to the image manager, so fn must copy what it wants to keep.
    CMap<UINT, UINT, CTkIconRecord*, CTkIconRecord*>* apMaps[] = {&images.m_mapNormal, &images.m_mapAlternate};
    for (auto* pTable : apMaps) {
        POSITION pos = pTable->GetStartPosition();
        while (pos != NULL) {
            UINT nID = 0;
            CTkIconRecord* pRecord = NULL;
            pTable->GetNextAssoc(pos, nID, pRecord);
            if (pRecord != NULL && pRecord->hNormal != NULL)
                fn(nID, pRecord->hNormal);
        }
    }
}

} // namespace

std::set<UINT> CTkToolBar::CommandsWithPictures()
{
    std::set<UINT> commands;
    if (m_hWnd == NULL)
        return commands;
    HIMAGELIST hList = (HIMAGELIST)DefWindowProc(TB_GETIMAGELIST, 0, 0);
    const int nImages = hList != NULL ? ImageList_GetImageCount(hList) : 0;
    // The index must lie inside the current list: with 10 images, 0 to 9 count, while 12 or -2
    // means the bar has no picture of its own for the command.
    for (const TBBUTTON& button : PictureButtons())
        if (!(button.fsStyle & TBSTYLE_SEP) && button.iBitmap >= 0 && button.iBitmap < nImages)
            commands.insert((UINT)button.idCommand);
    ForEachManagedPicture([&](UINT nID, HICON) { commands.insert(nID); });
    return commands;
}

void CTkToolBar::CollectIcons(CTkCommandIconMap* pMap)
{
    if (pMap == NULL || m_hWnd == NULL)
        return;
    HIMAGELIST hList = (HIMAGELIST)DefWindowProc(TB_GETIMAGELIST, 0, 0);
    HIMAGELIST hDisabled = (HIMAGELIST)DefWindowProc(TB_GETDISABLEDIMAGELIST, 0, 0);
    HIMAGELIST hHot = (HIMAGELIST)DefWindowProc(TB_GETHOTIMAGELIST, 0, 0);
    const std::vector<TBBUTTON> buttons = PictureButtons();
    for (const TBBUTTON& button : buttons) {
        if ((button.fsStyle & TBSTYLE_SEP) || button.iBitmap < 0 || hList == NULL)
            continue;
        // an index beyond the list gives no icon, and the command then counts as without one
        HICON hNormal = ImageList_GetIcon(hList, button.iBitmap, 0);
        if (hNormal == NULL)
            continue;
        // The same index is used in the disabled and hot lists. Where such a list or image is
        // missing, the command is offered with its normal icon alone.
        HICON hDis = hDisabled != NULL ? ImageList_GetIcon(hDisabled, button.iBitmap, 0) : NULL;
        HICON hHotIcon = hHot != NULL ? ImageList_GetIcon(hHot, button.iBitmap, 0) : NULL;
        pMap->SetAt((UINT)button.idCommand, hNormal, hDis, hHotIcon);
    }
    ForEachManagedPicture([&](UINT nID, HICON hPicture) {
        HICON h1 = NULL, h2 = NULL, h3 = NULL;
        // A picture already in the map wins, so the image manager only fills gaps. Copies are
        // stored because the manager keeps its handle, and the normal and hot icons are separate
        // copies so each handle can be released on its own.
        if (!pMap->Lookup(nID, &h1, &h2, &h3))
            pMap->SetAt(nID, ::CopyIcon(hPicture), NULL, ::CopyIcon(hPicture));
    });
}

BOOL CTkToolBar::AddDefaultCommands(CPtrArray& arr)
{
    // FALSE tells AddCommandCategory to list the current buttons instead. On each path that
    // returns FALSE, arr has received nothing.
    if (m_pDefaultLayout == NULL)
        return FALSE;
    ParsedLayout layout;
    try {
        if (!ParseLayout(m_pDefaultLayout, (UINT)m_cbDefaultLayout, layout))
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    HIMAGELIST hList = (HIMAGELIST)DefWindowProc(TB_GETIMAGELIST, 0, 0);
    for (const TBBUTTON& button : layout.buttons) {
        if (button.idCommand == 0)
            continue;
        UINT nID = (UINT)button.idCommand;
        CTkButtonDesc* pDesc = NewButtonDesc(button, hList);
        for (const auto& text : layout.texts)
            if (text.first == nID)
                pDesc->m_strText = text.second;
        auto itRecord = layout.records.find(nID);
        // The record lives in the local layout, which is gone when this method returns, so the
        // descriptor needs its own copy. CreateButtonDesc can lend a pointer because there the bar
        // owns the record.
        if (itRecord != layout.records.end())
            pDesc->CopyDropDown(&itRecord->second);
        arr.Add(pDesc);
    }
    return !layout.buttons.empty();
}
