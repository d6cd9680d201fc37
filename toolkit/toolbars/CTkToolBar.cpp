/*
 * Runs the common controls toolbar window as a docking bar. Changes to a single button go through
 * SetButton, which replaces the button in the control only if a field differs. Beside the control
 * stands a list of TK_BUTTONDESC records with what the control cannot hold: the attached child
 * window and the drop-down record. LoadToolBar fills that list, so drop-downs and controls can be
 * added only after it. Changes that move buttons set m_bLayoutPending, and GetItemRect runs the
 * layout before it answers. The control's notifications come back by reflection, while drop-down
 * and colour news go on to the owner.
 */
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

#include "CTkExpButton.h"
#include "CTkMemDC.h"
#include "CTkPainters.h"
#include "CTkGlobalData.h"
#include "CTkImageManager.h"
#include "CTkPopupMenu.h"
#include "CTkToolCmdUI.h"
#include "TkMenuState.h"
#include "TkHelp.h"
#include "TkMessageBox.h"
#include "TkDrawing.h"
#include "TkSysColorBitmap.h"
#include "ToolkitResource.h"

#include <stdlib.h>
#include <string.h>

#include <map>
#include <memory>
#include <vector>

namespace {

const DWORD kBarStyleBits = 0x40FFFF; // the CBRS_ bits of a window style
const DWORD kFlatTransparent = TBSTYLE_FLAT | TBSTYLE_TRANSPARENT;
// Major version times 65536 plus minor, so versions compare as plain integers: 4.72 is 262144 + 72
// = 262216, and every 5.x is larger.
const int kComCtl472 = 4 * 65536 + 72;
const char kLayoutSection[] = "Settings"; // where a customizable bar keeps its layout

// The accelerator manager's texts while it serves a frame.
void AccelManagerShortcutText(UINT nCmd, CString& strText)
{
    // While the manager is inactive strText stays as the caller passed it; OnToolHitTest passes an
    // empty string and then adds no keys to the tip.
    CTkAccelManager* pManager = CTkAccelManager::Instance();
    if (pManager->m_bActive)
        pManager->GetShortcutText(nCmd, strText);
}

// Shared by all toolbars of the program. It does not become null, because SetShortcutTextSource
// puts the default back for a null argument.
TKSHORTCUTTEXTPROC g_pfnShortcutText = AccelManagerShortcutText;

BOOL SameButton(const TBBUTTON& a, const TBBUTTON& b)
{
    // the reserved bytes are padding: never compared
    return a.iBitmap == b.iBitmap && a.idCommand == b.idCommand && a.fsState == b.fsState && a.fsStyle == b.fsStyle &&
           a.dwData == b.dwData && a.iString == b.iString;
}

} // namespace

namespace tktoolbar {

CString LoadTkString(UINT nID)
{
    // The buffer starts empty, so an id without a string gives an empty text; longer strings are
    // cut at 255 characters.
    char sz[256] = "";
    ::LoadStringA(tkAfxData.hInstance, nID, sz, sizeof(sz));
    return CString(sz);
}

// The command's string resource of the program (up to 255 characters).
CString LoadCommandString(UINT nID)
{
    char sz[256] = "";
    // The resource module is asked first. The program's own instance is tried only if it is a
    // different module and the first one has no such string.
    if (::LoadStringA(AfxGetResourceHandle(), nID, sz, sizeof(sz)) == 0 && AfxGetResourceHandle() != AfxGetInstanceHandle())
        ::LoadStringA(AfxGetInstanceHandle(), nID, sz, sizeof(sz));
    return CString(sz);
}

// A plain gap has command 0. A separator with a command id is the placeholder that keeps room for
// an attached control; PositionControl turns a button into one and gives it the control's width.
BOOL IsControlSeparator(const TBBUTTON& b) { return (b.fsStyle & TBSTYLE_SEP) && b.idCommand != 0; }

} // namespace tktoolbar

using namespace tktoolbar;

IMPLEMENT_DYNAMIC(CTkToolBar, CTkControlBar)

BEGIN_MESSAGE_MAP(CTkToolBar, CTkControlBar)
// window
ON_WM_CREATE()
ON_WM_NCCREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_NCCALCSIZE()
ON_WM_NCHITTEST()
ON_WM_WINDOWPOSCHANGING()
ON_WM_SYSCOLORCHANGE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
// the control's sizes, fonts and text flags
ON_MESSAGE(TB_SETBUTTONSIZE, OnSetButtonSize)
ON_MESSAGE(TB_SETBITMAPSIZE, OnSetBitmapSize)
ON_MESSAGE(WM_SETTINGCHANGE, OnSetFlatStyleMessage)
ON_MESSAGE(WM_SETFONT, OnSetFlatStyleMessage)
ON_MESSAGE(TB_SETDRAWTEXTFLAGS, OnSetDrawTextFlags)
ON_MESSAGE(TKWM_DEFERRED_LAYOUT, OnDeferredLayout)
// notifications of the control
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT(TBN_DROPDOWN, OnDropDown)
ON_NOTIFY_REFLECT(TBN_HOTITEMCHANGE, OnHotItemChange)
ON_NOTIFY_REFLECT(TBN_BEGINADJUST, OnBeginAdjust)
ON_NOTIFY_REFLECT(TBN_ENDADJUST, OnEndAdjust)
ON_NOTIFY_REFLECT(TBN_GETBUTTONINFOA, OnGetButtonInfo)
ON_NOTIFY_REFLECT(TBN_QUERYDELETE, OnQueryDelete)
ON_NOTIFY_REFLECT(TBN_QUERYINSERT, OnQueryInsert)
ON_NOTIFY_REFLECT(TBN_RESET, OnReset)
ON_NOTIFY_REFLECT(TBN_TOOLBARCHANGE, OnToolBarChange)
ON_NOTIFY_REFLECT(TBN_CUSTHELP, OnCustHelp)
// the colour popup of a drop-down button
ON_MESSAGE(TKWM_COLOR_CHANGED, OnColorChanged)
ON_MESSAGE(TKWM_COLOR_POPUP_CLOSED, OnColorPopupClosed)
ON_MESSAGE(TKWM_COLOR_UNCHANGED, OnColorMessage)
ON_MESSAGE(TKWM_COLOR_POPUP_OPENED, OnColorMessage)
ON_MESSAGE(TKWM_COLOR_CANCELLED, OnColorMessage)
ON_MESSAGE(TKWM_COLOR_NOFILL, OnColorMessage)
END_MESSAGE_MAP()

CTkToolBar::CTkToolBar()
    : m_bSuppressPaint(0), m_bEmbossDisabled(0), m_bLayoutPending(1), m_nColorPopupID(-1), m_dwDrawTextMask(0),
      m_dwDrawTextFlags(0), m_hRsrcImageWell(NULL), m_hInstImageWell(NULL), m_sizeImage(16, 15), m_sizeButton(23, 22),
      m_hbmImageWell(NULL), m_pColorPopup(NULL), m_pStringMap(NULL), m_listButtons(10), m_mapButtonText(10),
      m_mapHiddenForRoom(10), m_bCaptured(0), m_bCustomizable(0), m_bAdjusting(0), m_bEraseBackground(1), m_bListStyle(0),
      m_bLabels(0), m_bLayoutChanged(0), m_bInCustomPaint(0), m_paintFacts(), m_nLayoutSequence(0),
      m_pDefaultLayout(NULL), m_cbDefaultLayout(0), m_pExpButton(NULL), m_pCustomizer(NULL)
{
    // MFC lets the size of the hash table be set only while the map is empty, so this must stay
    // ahead of the first SetAt.
    m_mapButtonText.InitHashTable(17);
    m_mapHiddenForRoom.InitHashTable(17);
}

CTkToolBar::~CTkToolBar()
{
    // the control goes before the bitmap it shows
    if (m_hWnd != NULL && CWnd::FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    // The bar owns this bitmap from the moment SetBitmap succeeds.
    if (m_hbmImageWell != NULL)
        ::DeleteObject(m_hbmImageWell);
    if (m_pColorPopup != NULL && m_pColorPopup->m_hWnd != NULL)
        m_pColorPopup->DestroyWindow();
    delete m_pColorPopup;
    delete m_pStringMap;
    m_nCount = 0;
    delete[] m_pDefaultLayout;
    m_mapHiddenForRoom.RemoveAll();
    m_mapButtonText.RemoveAll();
    FreeButtonList();
    m_arrPressed.RemoveAll();
    delete m_pExpButton;
    delete m_pCustomizer;
    // WindowProc does this at WM_DESTROY only while a customizer is attached; the destructor
    // covers the remaining bars.
    CTkCustomizeManager::Instance()->UnregisterAll(this);
}

void CTkToolBar::SetShortcutTextSource(TKSHORTCUTTEXTPROC pfn)
{
    g_pfnShortcutText = pfn != NULL ? pfn : AccelManagerShortcutText;
}

// ---- creation and loading ----------------------------------------------------------------------

BOOL CTkToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, GetBorders(), nID);
}

BOOL CTkToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    // Borders and m_dwStyle must be in place before the window is made, because messages sent
    // during creation already read them: OnNcCalcSize takes the bar's alignment from m_dwStyle.
    SetBorders(&rcBorders);
    m_dwStyle = dwStyle & kBarStyleBits;
    if (nID == AFX_IDW_TOOLBAR)
        m_dwStyle |= CBRS_HIDE_INPLACE;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    // The CBRS_ bits share values with the CCS_ and TBSTYLE_ bits of a toolbar window, so they are
    // kept in m_dwStyle and masked out of the real style. The CCS_ flags stop the control from
    // aligning, moving and sizing itself, which is the docking layout's work.
    DWORD dwWndStyle = (dwStyle & ~kBarStyleBits) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER |
                       CCS_NORESIZE;
    if (!CWnd::Create(TOOLBARCLASSNAMEA, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // Sizes given before there was a window were only stored by SetSizes; this call brings them,
    // or the constructor's defaults, to the control.
    SetSizes(m_sizeButton, m_sizeImage);
    SendMessage(WM_SETFONT, (WPARAM)m_fontNormal.m_hObject);
    CWinApp* pApp = AfxGetApp();
    // Both names are fixed at creation and serve SaveToolBarState and RestoreToolBarState later. A
    // missing application object, registry key or profile name is formatted in as empty text.
    LPCTSTR pszKey = pApp != NULL && pApp->m_pszRegistryKey != NULL ? pApp->m_pszRegistryKey : "";
    LPCTSTR pszProfile = pApp != NULL && pApp->m_pszProfileName != NULL ? pApp->m_pszProfileName : "";
    m_strStatePath.Format(LoadTkString(IDS_TK_SETTINGS_PATH), pszKey, pszProfile);
    m_strStateName.Format(LoadTkString(IDS_TK_BAR_STATE_NAME), pszProfile, (int)nID);
    return TRUE;
}

BOOL CTkToolBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CTkControlBar::PreCreateWindow(cs))
        return FALSE;
    // Clipping children keeps the bar from painting over the controls attached to it.
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return TRUE;
}

BOOL CTkToolBar::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (lpCreateStruct->hwndParent != NULL)
        CWnd::FromHandle(lpCreateStruct->hwndParent);
    if (!CTkControlBar::OnNcCreate(lpCreateStruct))
        return FALSE;
    if (m_hWndOwner != NULL)
        DefWindowProc(TB_SETPARENT, (WPARAM)m_hWndOwner, 0);
    // The control has to know the structure size before the first button or bitmap is added, so it
    // is told while the window is being created.
    DefWindowProc(TB_BUTTONSTRUCTSIZE, (WPARAM)sizeof(TBBUTTON), 0);
    return TRUE;
}

int CTkToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTkControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (IsExpandButtonEnabled()) {
        m_pExpButton = new CTkExpButton;
        if (!m_pExpButton->CreateFor(this)) {
            delete m_pExpButton;
            // Cleared because the destructor deletes this pointer as well. Returning -1 makes the
            // creation of the whole bar fail.
            m_pExpButton = NULL;
            return -1;
        }
    }
    RegisterCustomizeSources(TRUE);
    return 0;
}

void CTkToolBar::OnDestroy()
{
    RegisterCustomizeSources(FALSE);
    if (m_bCustomizable) {
        // The layout is saved before customizing is switched off and before the base class handles
        // the message, while the window and its buttons still exist.
        SaveToolBarState();
        SetCustomizable(FALSE);
    }
    CTkControlBar::OnDestroy();
}

void CTkToolBar::SetOwner(CWnd* pOwnerWnd)
{
    // The control keeps a notification window of its own beside MFC's owner handle, so both are
    // changed together. Without a window only the MFC side is set, and OnNcCreate passes it to the
    // control later.
    if (m_hWnd != NULL)
        DefWindowProc(TB_SETPARENT, (WPARAM)pOwnerWnd->GetSafeHwnd(), 0);
    CWnd::SetOwner(pOwnerWnd);
}

BOOL CTkToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    if (lpszResourceName == NULL || m_hWnd == NULL)
        return FALSE;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, lpszResourceName, RT_TOOLBAR);
    if (hRsrc == NULL)
        return FALSE;
    DWORD cbData = ::SizeofResource(hInst, hRsrc);
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    const BYTE* pData = hGlobal != NULL ? (const BYTE*)::LockResource(hGlobal) : NULL;
    // The resource begins with four words: version, image width, image height and number of items.
    // The command ids follow, one word each, with 0 for a separator. After the 8 header bytes a
    // resource of 28 bytes has room for (28 - 8) / 2 = 10 ids, so a header that counts 11 is
    // refused.
    WORD header[4] = {0, 0, 0, 0};
    if (pData == NULL || cbData < sizeof(header))
        return FALSE;
    memcpy(header, pData, sizeof(header));
    // a resource of another version, or one that counts more ids than it holds, is refused
    // before the bar changes
    if (header[0] != 1 || (cbData - sizeof(header)) / sizeof(WORD) < header[3])
        return FALSE;
    std::vector<UINT> ids(header[3]);
    for (WORD i = 0; i < header[3]; i++) {
        WORD wID = 0;
        memcpy(&wID, pData + sizeof(header) + i * sizeof(WORD), sizeof(WORD));
        ids[i] = wID;
    }
    // The flat and transparent bits are on just while the buttons, sizes and bitmap go in; the old
    // style returns on success and on failure. SetButtons sees the flat bit and therefore makes
    // the narrow separators.
    DWORD dwOldStyle = GetStyle();
    ::SetWindowLongA(m_hWnd, GWL_STYLE, dwOldStyle | kFlatTransparent);
    BOOL bResult = SetButtons(ids.empty() ? NULL : ids.data(), (int)ids.size());
    if (bResult) {
        // A button is 7 pixels larger than its image each way: 16 by 15 gives 23 by 22, the
        // constructor's defaults. The sizes must come before LoadBitmap, because SetBitmap divides
        // the strip by the image width.
        SetSizes(CSize(header[1] + 7, header[2] + 7), CSize(header[1], header[2]));
        bResult = LoadBitmap(lpszResourceName);
    }
    ::SetWindowLongA(m_hWnd, GWL_STYLE, dwOldStyle);
    // The old records are thrown away here together with their drop-downs and links to attached
    // controls, so these have to be added again after each load.
    if (bResult)
        RebuildButtonList();
    return bResult;
}

BOOL CTkToolBar::LoadBitmap(LPCTSTR lpszResourceName)
{
    // the command pictures for the menus (nothing happens for a bitmap without toolbar resource)
    TkGetImageManager().LoadToolbarImages(lpszResourceName, TRUE, TRUE);
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceA(hInst, lpszResourceName, (LPCSTR)RT_BITMAP);
    if (hRsrc == NULL)
        return FALSE;
    HBITMAP hbm = TkLoadSysColorBitmap(hInst, hRsrc, FALSE);
    if (hbm == NULL)
        return FALSE;
    // SetBitmap takes the bitmap over only when it succeeds, so a refused one is still this
    // method's to delete.
    if (!SetBitmap(hbm)) {
        ::DeleteObject(hbm);
        return FALSE;
    }
    // Module and resource are remembered so that OnSysColorChange can load the same picture again
    // in the new colours.
    m_hInstImageWell = hInst;
    m_hRsrcImageWell = hRsrc;
    return TRUE;
}

BOOL CTkToolBar::SetBitmap(HBITMAP hbm)
{
    BITMAP bitmap;
    // A width of zero or less is refused here, which also protects the division below.
    if (m_hWnd == NULL || hbm == NULL || !::GetObjectA(hbm, sizeof(bitmap), &bitmap) || m_sizeImage.cx <= 0)
        return FALSE;
    // The strip holds its images side by side: 160 pixels at an image width of 16 are 10 images.
    int nImages = bitmap.bmWidth / m_sizeImage.cx;
    BOOL bResult;
    // The first bitmap has to land at image index 0, because SetButtons numbers its images from 0.
    // Later bitmaps replace it in place, so the buttons keep their indexes.
    if (m_hbmImageWell == NULL) {
        TBADDBITMAP addBitmap;
        addBitmap.hInst = NULL;
        addBitmap.nID = (UINT_PTR)hbm;
        bResult = DefWindowProc(TB_ADDBITMAP, (WPARAM)nImages, (LPARAM)&addBitmap) == 0;
    } else {
        TBREPLACEBITMAP replace;
        replace.hInstOld = NULL;
        replace.nIDOld = (UINT_PTR)m_hbmImageWell;
        replace.hInstNew = NULL;
        replace.nIDNew = (UINT_PTR)hbm;
        replace.nButtons = nImages;
        bResult = (BOOL)DefWindowProc(TB_REPLACEBITMAP, 0, (LPARAM)&replace);
    }
    if (bResult) {
        // The old bitmap is deleted only once the control shows the new one, and not at all when
        // the same handle is passed again.
        if (m_hbmImageWell != NULL && m_hbmImageWell != hbm)
            ::DeleteObject(m_hbmImageWell);
        m_hbmImageWell = hbm;
    }
    return bResult;
}

void CTkToolBar::OnSysColorChange()
{
    Default();
    if (m_hInstImageWell != NULL && m_hRsrcImageWell != NULL) {
        HBITMAP hbm = TkLoadSysColorBitmap(m_hInstImageWell, m_hRsrcImageWell, FALSE);
        // If the control refuses the new bitmap, it goes on showing the old one and the new one is
        // freed.
        if (hbm != NULL && !SetBitmap(hbm))
            ::DeleteObject(hbm);
    }
}

void CTkToolBar::SetImageList(HIMAGELIST hImageList, BOOL bNormal)
{
    if (bNormal)
        TkGetImageManager().AddToolbarImageList(this, hImageList, TRUE);
    if (m_hWnd != NULL)
        DefWindowProc(bNormal ? TB_SETIMAGELIST : TB_SETDISABLEDIMAGELIST, 0, (LPARAM)hImageList);
}

void CTkToolBar::SetSizes(CSize sizeButton, CSize sizeImage)
{
    // Without a window the sizes are only remembered; CreateEx applies them.
    if (m_hWnd == NULL) {
        m_sizeButton = sizeButton;
        m_sizeImage = sizeImage;
        return;
    }
    // In the flat look a bar with text beside its images gets its own padding and buttons 4 pixels
    // narrower, so a width of 23 is sent as 19.
    if (tkAfxData.bFlatLook && (GetStyle() & TBSTYLE_LIST)) {
        sizeButton.cx -= 4;
        DefWindowProc(TB_SETPADDING, 0, MAKELPARAM(3, 7));
    }
    // These go out as messages, not straight to DefWindowProc, so that OnSetBitmapSize and
    // OnSetButtonSize add the flat style for the call and record what the control accepted.
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
    m_bLayoutPending = TRUE;
    Invalidate();
}

LRESULT CTkToolBar::DefWithFlatStyle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // From version 4.72 on the control handles the message with the flat and transparent bits set;
    // older versions get it with the style as it is. The former style is written back at once, so
    // the rest of the code does not see the change.
    if (tkAfxData.nComCtlVersion < kComCtl472)
        return DefWindowProc(message, wParam, lParam);
    DWORD dwStyle = GetStyle();
    ::SetWindowLongA(m_hWnd, GWL_STYLE, dwStyle | kFlatTransparent);
    LRESULT lResult = DefWindowProc(message, wParam, lParam);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, dwStyle);
    return lResult;
}

LRESULT CTkToolBar::OnSetButtonSize(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = DefWithFlatStyle(TB_SETBUTTONSIZE, wParam, lParam);
    // Width is the low word and height the high word: 0x00160017 is 23 by 22. A size the control
    // refuses is not recorded, so the member keeps the last one in force.
    if (lResult)
        m_sizeButton = CSize(LOWORD(lParam), HIWORD(lParam));
    return lResult;
}

LRESULT CTkToolBar::OnSetBitmapSize(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = DefWithFlatStyle(TB_SETBITMAPSIZE, wParam, lParam);
    if (lResult)
        m_sizeImage = CSize(LOWORD(lParam), HIWORD(lParam));
    return lResult;
}

LRESULT CTkToolBar::OnSetFlatStyleMessage(WPARAM wParam, LPARAM lParam)
{
    // One handler serves both WM_SETTINGCHANGE and WM_SETFONT, so the message number comes from
    // the message being handled.
    return DefWithFlatStyle(GetCurrentMessage()->message, wParam, lParam);
}

LRESULT CTkToolBar::OnSetDrawTextFlags(WPARAM wParam, LPARAM lParam)
{
    // The members hold a copy of the mask and flags; Default passes the same message on to the
    // control.
    m_dwDrawTextMask = (DWORD)wParam;
    m_dwDrawTextFlags = (DWORD)lParam;
    return Default();
}

// ---- buttons -----------------------------------------------------------------------------------

int CTkToolBar::GetButtonCount() const
{
    // The control itself is asked rather than m_nCount, so the answer is right after any change to
    // the buttons. DefWindowProc goes past this class's message map.
    return m_hWnd != NULL ? (int)const_cast<CTkToolBar*>(this)->DefWindowProc(TB_BUTTONCOUNT, 0, 0) : 0;
}

BOOL CTkToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (m_hWnd == NULL || nIDCount < 0)
        return FALSE;
    // Button 0 is deleted as many times as there are buttons, since the rest move down after each
    // deletion.
    for (int nCount = GetButtonCount(); nCount > 0; nCount--)
        DefWindowProc(TB_DELETEBUTTON, 0, 0);
    BOOL bNarrowSeparators = (GetStyle() & TBSTYLE_FLAT) || tkAfxData.nComCtlVersion == kComCtl472;
    TBBUTTON button;
    memset(&button, 0, sizeof(button));
    button.iString = -1;
    int iImage = 0;
    // Separators use up no image: the ids 100, 0, 101 give command 100 image 0, a gap, and command
    // 101 image 1. For a separator iBitmap is the width in pixels. A null array makes nIDCount
    // blank buttons with command 0 and image 0.
    for (int i = 0; i < nIDCount; i++) {
        button.fsState = TBSTATE_ENABLED;
        if (lpIDArray == NULL) {
            button.fsStyle = TBSTYLE_BUTTON;
            button.idCommand = 0;
            button.iBitmap = 0;
        } else if ((button.idCommand = (int)lpIDArray[i]) == 0) {
            button.fsStyle = TBSTYLE_SEP;
            button.iBitmap = bNarrowSeparators ? 6 : 8;
        } else {
            button.fsStyle = TBSTYLE_BUTTON;
            button.iBitmap = iImage++;
        }
        if (!DefWindowProc(TB_ADDBUTTONSA, 1, (LPARAM)&button))
            return FALSE;
    }
    m_nCount = GetButtonCount();
    m_bLayoutPending = TRUE;
    ShowAllHiddenButtons();
    return TRUE;
}

void CTkToolBar::GetButton(int nIndex, TBBUTTON* pButton) const
{
    memset(pButton, 0, sizeof(*pButton));
    const_cast<CTkToolBar*>(this)->DefWindowProc(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)pButton);
    // Throughout this class a set TBSTATE_ENABLED bit means disabled, the reverse of the control
    // and the convention of MFC's TBBS_DISABLED. An enabled button, 0x04 in the control, reads as
    // 0 here. Whoever passes a state from GetButton to the control directly must flip the bit
    // back.
    pButton->fsState ^= TBSTATE_ENABLED;
}

void CTkToolBar::SetButton(int nIndex, TBBUTTON* pButton)
{
    // CommandToIndex gives -1 for a command that is not on the bar.
    if (nIndex == -1)
        return;
    TBBUTTON old;
    GetButton(nIndex, &old);
    TBBUTTON button = *pButton;
    memset(button.bReserved, 0, sizeof(button.bReserved));
    if (SameButton(old, button))
        return;

    // the control redraws itself for every change while visible
    DWORD dwStyle = GetStyle();
    // Taking WS_VISIBLE out of the style bits does not hide the window; it only keeps the control
    // from drawing between the delete and the insert.
    if (dwStyle & WS_VISIBLE)
        ::SetWindowLongA(m_hWnd, GWL_STYLE, dwStyle & ~WS_VISIBLE);
    // Flipped to the control's sense for the insert and back right after it, because the
    // comparisons with old below need both states in this class's sense.
    button.fsState ^= TBSTATE_ENABLED;
    DefWindowProc(TB_DELETEBUTTON, (WPARAM)nIndex, 0);
    DefWindowProc(TB_INSERTBUTTONA, (WPARAM)nIndex, (LPARAM)&button);
    button.fsState ^= TBSTATE_ENABLED;
    // The style is read afresh so that only the visible bit is put back and the others stay as
    // they now are.
    if (dwStyle & WS_VISIBLE)
        ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | WS_VISIBLE);

    // a control over its separator follows the separator's hidden bit at once
    if (IsControlSeparator(button) && ((old.fsState ^ button.fsState) & TBSTATE_HIDDEN)) {
        TK_BUTTONDESC* pDesc = FindDescByCommand((UINT)button.idCommand);
        CWnd* pControl = pDesc != NULL ? pDesc->pControl : NULL;
        if (pControl != NULL && pControl->m_hWnd != NULL) {
            if (button.fsState & TBSTATE_HIDDEN) {
                pControl->ShowWindow(SW_HIDE);
            } else {
                CRect rect;
                // The control is asked directly; GetItemRect could start a layout in the middle of
                // this change.
                DefWindowProc(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)&rect);
                pControl->SetWindowPos(NULL, rect.left, rect.top, 0, 0,
                                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            }
        }
        m_bLayoutPending = TRUE;
    }

    // Turning into or out of a separator, or a new separator width, shifts the buttons behind it,
    // so the whole bar is repainted. Otherwise this button's rectangle is enough.
    BOOL bSepChanged = (old.fsStyle & TBSTYLE_SEP) != (button.fsStyle & TBSTYLE_SEP);
    BOOL bWidthChanged = (button.fsStyle & TBSTYLE_SEP) && old.iBitmap != button.iBitmap;
    if (!bSepChanged && !bWidthChanged) {
        CRect rect;
        if (DefWindowProc(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)&rect))
            InvalidateRect(&rect);
    } else {
        Invalidate();
    }
}

int CTkToolBar::CommandToIndex(UINT nIDFind) const
{
    return (int)const_cast<CTkToolBar*>(this)->DefWindowProc(TB_COMMANDTOINDEX, nIDFind, 0);
}

UINT CTkToolBar::GetItemID(int nIndex) const
{
    TBBUTTON button;
    memset(&button, 0, sizeof(button));
    if (!const_cast<CTkToolBar*>(this)->DefWindowProc(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&button))
        return 0;
    return (UINT)button.idCommand;
}

void CTkToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    CTkToolBar* pThis = const_cast<CTkToolBar*>(this);
    // Rectangles are out of date while a layout is pending, so it runs first, even from this const
    // method. An item for which the control gives no rectangle comes back empty.
    if (m_bLayoutPending)
        pThis->Layout();
    if (!pThis->DefWindowProc(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect))
        ::SetRectEmpty(lpRect);
}

UINT CTkToolBar::GetButtonStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetButtonCount())
        return 0;
    TBBUTTON button;
    GetButton(nIndex, &button);
    // Style in the low word, state in the high word. A check button (0x02) that is checked (0x01)
    // and disabled (0x04 after GetButton's flip) gives 0x00050002; SetButtonStyle takes the same
    // form.
    return MAKELONG(button.fsStyle, button.fsState);
}

void CTkToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetButtonCount())
        return;
    TBBUTTON button;
    GetButton(nIndex, &button);
    // An unchanged style leaves before the layout is marked pending, so repeated updates cost no
    // new layout.
    if (button.fsStyle == (BYTE)LOWORD(nStyle) && button.fsState == (BYTE)HIWORD(nStyle))
        return;
    button.fsStyle = (BYTE)LOWORD(nStyle);
    button.fsState = (BYTE)HIWORD(nStyle);
    SetButton(nIndex, &button);
    m_bLayoutPending = TRUE;
}

void CTkToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= GetButtonCount())
        return;
    TBBUTTON button;
    GetButton(nIndex, &button);
    // Starting from a copy keeps the fields the caller does not give, the text index and dwData.
    // For a separator iImage is its width, as PositionControl uses it.
    TBBUTTON changed = button;
    changed.idCommand = (int)nID;
    changed.fsStyle = (BYTE)LOWORD(nStyle);
    changed.fsState = (BYTE)HIWORD(nStyle);
    changed.iBitmap = iImage;
    if (SameButton(button, changed))
        return;
    SetButton(nIndex, &changed);
    m_bLayoutPending = TRUE;
}

int CTkToolBar::AddString(LPCTSTR lpszText, UINT nCmd)
{
    void* pValue = NULL;
    // Strings given to the control stay in it, so each text is added once and its index used again
    // for other buttons.
    if (m_pStringMap != NULL && m_pStringMap->Lookup(lpszText, pValue))
        return (int)(INT_PTR)pValue;
    // the control takes a list of strings ending with two zeros
    size_t cch = strlen(lpszText);
    // A text of 4 characters takes a buffer of 6, filled with zeros, which supplies both end
    // marks.
    std::vector<char> buffer(cch + 2, 0);
    memcpy(buffer.data(), lpszText, cch);
    int nIndex = (int)DefWindowProc(TB_ADDSTRINGA, 0, (LPARAM)buffer.data());
    if (nIndex == -1)
        return -1;
    if (m_pStringMap == NULL)
        m_pStringMap = new CMapStringToPtr(10);
    m_pStringMap->SetAt(lpszText, (void*)(INT_PTR)nIndex);
    m_mapButtonText.SetAt(nCmd, lpszText);
    return nIndex;
}

BOOL CTkToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    int nString = AddString(lpszText, GetItemID(nIndex));
    TBBUTTON button;
    GetButton(nIndex, &button);
    if (button.iString != nString) {
        button.iString = nString;
        SetButton(nIndex, &button);
        // A new text can change the button's width, so a layout follows by message instead of
        // within this call.
        PostDeferredLayout();
    }
    return TRUE;
}

CString CTkToolBar::GetButtonText(int nIndex) const
{
    TBBUTTON button;
    GetButton(nIndex, &button);
    if (m_pStringMap != NULL) {
        // The map leads from text to index, so the way back is a walk through all entries. A
        // button without text, or with an index this map does not hold, gives an empty string.
        POSITION pos = m_pStringMap->GetStartPosition();
        while (pos != NULL) {
            CString strKey;
            void* pValue = NULL;
            m_pStringMap->GetNextAssoc(pos, strKey, pValue);
            if ((INT_PTR)pValue == button.iString)
                return strKey;
        }
    }
    return CString();
}

void CTkToolBar::FreeButtonList()
{
    while (!m_listButtons.IsEmpty()) {
        TK_BUTTONDESC* pDesc = m_listButtons.RemoveHead();
        // Drop-down records made by AddDropDownButton belong to the bar. The attached control is
        // not deleted here, since the record only points to it.
        if (pDesc->bOwnsDropDown)
            delete pDesc->pDropDown;
        delete pDesc;
    }
}

void CTkToolBar::RebuildButtonList()
{
    FreeButtonList();
    int nCount = GetButtonCount();
    for (int i = 0; i < nCount; i++) {
        TK_BUTTONDESC* pDesc = new TK_BUTTONDESC;
        // Zeroed fields mean no attached control and no drop-down. The records follow the order of
        // the buttons, so DescAt(i) describes button i as it was at this moment.
        memset(pDesc, 0, sizeof(*pDesc));
        GetButton(i, &pDesc->button);
        pDesc->bHidden = DefWindowProc(TB_ISBUTTONHIDDEN, (WPARAM)pDesc->button.idCommand, 0) != 0;
        m_listButtons.AddTail(pDesc);
    }
}

TK_BUTTONDESC* CTkToolBar::FindDescByCommand(UINT nID) const
{
    POSITION pos = m_listButtons.GetHeadPosition();
    while (pos != NULL) {
        // The first match wins; plain separators all carry command 0 and cannot be told apart by
        // this search.
        TK_BUTTONDESC* pDesc = m_listButtons.GetNext(pos);
        if ((UINT)pDesc->button.idCommand == nID)
            return pDesc;
    }
    return NULL;
}

TK_BUTTONDESC* CTkToolBar::DescAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= (int)m_listButtons.GetCount())
        return NULL;
    return m_listButtons.GetAt(m_listButtons.FindIndex(nIndex));
}

// ---- drop-down buttons -------------------------------------------------------------------------

TK_DROPDOWN* CTkToolBar::AddDropDownButton(UINT nID, BOOL bArrow)
{
    // There is one record per command, and a later call gets the same one back, so the caller can
    // fill in its menu or popup fields. A command without a button record gives NULL, which is why
    // the buttons must be loaded first.
    TK_DROPDOWN* pRecord = FindDropDownButton(nID);
    if (pRecord == NULL) {
        TK_BUTTONDESC* pDesc = FindDescByCommand(nID);
        if (pDesc == NULL)
            return NULL;
        pRecord = new TK_DROPDOWN;
        memset(pRecord, 0, sizeof(*pRecord));
        pRecord->clrDefault = CLR_DEFAULT;
        pRecord->clrCurrent = CLR_DEFAULT;
        pRecord->bArrow = bArrow ? 1 : 0;
        if (pDesc->bOwnsDropDown)
            delete pDesc->pDropDown;
        pDesc->pDropDown = pRecord;
        pDesc->bOwnsDropDown = 1;
    }
    // The arrow style belongs to the control as a whole, not to this one button.
    if (bArrow)
        DefWindowProc(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    int nIndex = CommandToIndex(nID);
    if (nIndex >= 0)
        SetButtonStyle(nIndex, GetButtonStyle(nIndex) | TBSTYLE_DROPDOWN);
    pRecord->nCommandID = nID;
    return pRecord;
}

TK_DROPDOWN* CTkToolBar::FindDropDownButton(UINT nID) const
{
    POSITION pos = m_listButtons.GetHeadPosition();
    while (pos != NULL) {
        TK_BUTTONDESC* pDesc = m_listButtons.GetNext(pos);
        if (pDesc->pDropDown != NULL && pDesc->pDropDown->nCommandID == nID)
            return pDesc->pDropDown;
    }
    return NULL;
}

void CTkToolBar::SetDropButtonPressed(int nIndex, BOOL bPressed)
{
    // the list stays sorted and holds each index once
    INT_PTR nLow = 0, nHigh = m_arrPressed.GetSize();
    // Finds the first entry not below nIndex, which is also the place to insert. In 2, 5, 9 a
    // search for 6 looks at 5, then at 9, and ends at position 2, so 6 goes in before 9. Entries
    // are compared as int, because they are stored unsigned and an index of -1 must sort first.
    while (nLow < nHigh) {
        INT_PTR nMid = (nLow + nHigh) / 2;
        if ((int)m_arrPressed[nMid] < nIndex)
            nLow = nMid + 1;
        else
            nHigh = nMid;
    }
    BOOL bFound = nLow < m_arrPressed.GetSize() && (int)m_arrPressed[nLow] == nIndex;
    if (bPressed && !bFound)
        m_arrPressed.InsertAt(nLow, (DWORD)nIndex);
    else if (!bPressed && bFound)
        m_arrPressed.RemoveAt(nLow);
}

BOOL CTkToolBar::IsDropButtonPressed(int nIndex) const
{
    // This search relies on the ascending order that SetDropButtonPressed keeps.
    INT_PTR nLow = 0, nHigh = m_arrPressed.GetSize() - 1;
    while (nLow <= nHigh) {
        INT_PTR nMid = (nLow + nHigh) / 2;
        int nValue = (int)m_arrPressed[nMid];
        if (nValue == nIndex)
            return TRUE;
        if (nValue < nIndex)
            nLow = nMid + 1;
        else
            nHigh = nMid - 1;
    }
    return FALSE;
}

void CTkToolBar::OnDropDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTOOLBARA* pNMTB = (NMTOOLBARA*)pNMHDR;
    *pResult = TBDDRET_DEFAULT;
    if (m_hWnd == NULL)
        return;
    UINT nID = (UINT)pNMTB->iItem;
    CRect rect;
    // TB_GETRECT takes the command id, unlike TB_GETITEMRECT, which takes the index.
    DefWindowProc(TB_GETRECT, (WPARAM)nID, (LPARAM)&rect);
    ClientToScreen(&rect);
    // A press on the button whose colour popup is open is ignored; it stays marked until
    // OnColorPopupClosed.
    if (m_nColorPopupID != -1 && (UINT)m_nColorPopupID == nID)
        return;
    CRect rectInvalid = rect;
    ScreenToClient(&rectInvalid);
    // The redraw reaches 4 pixels beyond the button on each side.
    rectInvalid.InflateRect(4, 4);
    InvalidateRect(&rectInvalid);
    OnDropDownButton(pNMTB, nID, rect);
}

void CTkToolBar::OnDropDownButton(NMTOOLBARA* pNMTB, UINT nID, CRect rect)
{
    int nIndex = CommandToIndex(nID);
    TK_DROPDOWN* pRecord = FindDropDownButton(nID);
    // a second press while its drop-down is open does nothing
    if (IsDropButtonPressed(nIndex))
        return;
    SetDropButtonPressed(nIndex, TRUE);
    // Set for the length of this call; every path that gets this far clears both fields again at
    // the end.
    tkMenuState.rcTrackButton = rect;
    tkMenuState.nTrackButtonSide = CBRS_ALIGN_TOP;
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL)
        pOwner = GetParent();
    // Undoes the pressed mark and asks for the button's rectangle anew, since the bar may have
    // been laid out differently while the drop-down was open.
    auto release = [&]() {
        CRect rectButton;
        if (DefWindowProc(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)&rectButton))
            InvalidateRect(&rectButton);
        SetDropButtonPressed(nIndex, FALSE);
    };

    // If a record has several kinds set, the order decides: a menu first, then the command popup,
    // then the colour popup. Anything else goes to the owner.
    if (pRecord != NULL && pRecord->nMenuID != 0) {
        CTkPopupMenu menu;
        if (menu.LoadMenu(LOWORD(pRecord->nMenuID))) {
            CTkPopupMenu* pPopup = menu.GetSubMenu(0);
            CRect rectExclude = rect;
            // The menu must not cover the button, and in the flat look not its neighbouring pixel
            // rows either: a button from 10 to 32 keeps 9 to 33 free.
            if (tkAfxData.bFlatLook)
                rectExclude.InflateRect(0, 1);
            if (pPopup != NULL)
                pPopup->TrackPopupMenu(TPM_VERTICAL, rect.left, rect.bottom, pOwner, &rectExclude, TRUE);
        }
        release();
        Invalidate();
    } else if (pRecord != NULL && pRecord->bCustomizePopup) {
        ShowCommandPopup(pRecord->nCustomizeKey, &rect);
        release();
    } else if (pRecord != NULL && pRecord->bColorPopup) {
        // the button stays pressed until the popup closes
        if (m_pColorPopup != NULL) {
            if (m_pColorPopup->m_hWnd != NULL)
                m_pColorPopup->DestroyWindow();
            delete m_pColorPopup;
            m_pColorPopup = NULL;
        }
        // A bar has one colour popup at a time, and this id links it to its button: OnDropDown
        // uses it to ignore a second press, OnColorPopupClosed to release the button. It goes back
        // to -1 if no popup could be made.
        m_nColorPopupID = (int)nID;
        m_pColorPopup = CreateColorPopup(pRecord, rect);
        if (m_pColorPopup == NULL) {
            m_nColorPopupID = -1;
            release();
        }
    } else {
        // a record without menu or popup, or a drop-down style without record: the owner decides
        LRESULT lAnswer = pOwner != NULL ? pOwner->SendMessage(TKWM_DROPDOWN, (WPARAM)pNMTB, (LPARAM)&rect) : 0;
        // An answer of 0 releases the button at once; any other answer leaves it marked as
        // pressed.
        if (lAnswer == 0)
            release();
        // If the mouse button is still down, capture brings its release to OnLButtonUp wherever
        // the pointer is, and the bar is redrawn there.
        if (::GetKeyState(VK_LBUTTON) < 0) {
            SetCapture();
            m_bCaptured = 1;
        }
    }
    ::SetRectEmpty(&tkMenuState.rcTrackButton);
    tkMenuState.nTrackButtonSide = 0;
    RedrawWindow(NULL, NULL, RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

CTkBarColorPopupWnd* CTkToolBar::CreateColorPopup(TK_DROPDOWN* pRecord, CRect rect)
{
    CTkBarColorPopupWnd* pPopup = new CTkBarColorPopupWnd(FALSE, pRecord->nCommandID);
    if (!pPopup->CreatePopup(rect, this, pRecord->dwPopupStyle, (COLORREF)pRecord->clrCurrent,
                             (COLORREF)pRecord->clrDefault)) {
        // A popup whose window could not be made is deleted here, and the caller takes NULL as the
        // sign to release the button.
        delete pPopup;
        return NULL;
    }
    return pPopup;
}

LRESULT CTkToolBar::OnColorChanged(WPARAM wParam, LPARAM lParam)
{
    // lParam is the command id of the button. The new colour is stored before the owner hears of
    // it, so an owner that reads the record already finds it.
    if (TK_DROPDOWN* pRecord = FindDropDownButton((UINT)lParam))
        pRecord->clrCurrent = (uint32_t)(COLORREF)wParam;
    Invalidate();
    CWnd* pOwner = GetOwner() != NULL ? GetOwner() : GetParent();
    return pOwner != NULL ? pOwner->SendMessage(TKWM_COLOR_CHANGED, wParam, lParam) : 0;
}

LRESULT CTkToolBar::OnColorPopupClosed(WPARAM wParam, LPARAM)
{
    // Copied first, because the member is reset before the owner is told and the owner still needs
    // the id in lParam.
    const int nID = m_nColorPopupID;
    if (nID != -1) {
        int nIndex = CommandToIndex((UINT)nID);
        if (nIndex >= 0)
            SetDropButtonPressed(nIndex, FALSE);
    }
    Invalidate();
    m_nColorPopupID = -1;
    CWnd* pOwner = GetOwner() != NULL ? GetOwner() : GetParent();
    return pOwner != NULL ? pOwner->SendMessage(TKWM_COLOR_POPUP_CLOSED, wParam, (LPARAM)nID) : 0;
}

LRESULT CTkToolBar::OnColorMessage(WPARAM wParam, LPARAM lParam)
{
    // the popup's other news reach the owner as they are
    const MSG* pMsg = GetCurrentMessage();
    // Several messages share this handler, so the number of the current one is passed on. Without
    // an owner the parent gets it.
    CWnd* pOwner = GetOwner() != NULL ? GetOwner() : GetParent();
    return pOwner != NULL ? pOwner->SendMessage(pMsg->message, wParam, lParam) : 0;
}

void CTkToolBar::OnLButtonUp(UINT, CPoint)
{
    if (m_bCaptured) {
        // Cleared before capture is released, so messages caused by the release no longer find it
        // set. Capture is given up only if this window still has it; another may have taken it
        // since.
        m_bCaptured = 0;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        RedrawWindow(NULL, NULL, RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    }
    Default();
}

// ---- attached controls -------------------------------------------------------------------------

BOOL CTkToolBar::AttachControl(CWnd* pCtrl, BOOL bBoldFont)
{
    // The control's id must equal the command id of the button it covers. Without such a record
    // the control still gets its font and position now, but PositionControls will not move it
    // later.
    TK_BUTTONDESC* pDesc = FindDescByCommand((UINT)pCtrl->GetDlgCtrlID());
    if (pDesc != NULL) {
        pDesc->pControl = pCtrl;
        pDesc->bBoldFont = bBoldFont ? 1 : 0;
    }
    pCtrl->SendMessage(WM_SETFONT, (WPARAM)(bBoldFont ? m_fontBold.m_hObject : m_fontNormal.m_hObject));
    PositionControl(pCtrl);
    return TRUE;
}

void CTkToolBar::PositionControl(CWnd* pCtrl)
{
    UINT nID = (UINT)pCtrl->GetDlgCtrlID();
    if (DefWindowProc(TB_ISBUTTONHIDDEN, nID, 0)) {
        pCtrl->ShowWindow(SW_HIDE);
        return;
    }
    pCtrl->ShowWindow(SW_SHOWNOACTIVATE);
    int nIndex = CommandToIndex(nID);
    if (nIndex < 0)
        return;
    CRect rectCtrl;
    pCtrl->GetWindowRect(&rectCtrl);
    ScreenToClient(&rectCtrl);
    // The button becomes a separator as wide as the control: a control 120 pixels wide gives a
    // separator of 120, which keeps the room free and pushes the next buttons to the right.
    SetButtonInfo(nIndex, nID, GetButtonStyle(nIndex) | TBSTYLE_SEP, rectCtrl.Width());
    CRect rectItem;
    // If the width changed, the layout is now pending, and this call runs it before giving the
    // rectangle.
    GetItemRect(nIndex, &rectItem);
    if (rectCtrl != rectItem) {
        pCtrl->SetWindowPos(NULL, rectItem.left, rectItem.top, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        if (rectCtrl.Height() != rectItem.Height()) {
            // Centres the control in the item. An item from 0 to 22 and a control 20 high give y =
            // 1; a control 26 high would give -2 and is put at 0, so its top is not cut off.
            int y = rectItem.top + (rectItem.Height() - rectCtrl.Height()) / 2;
            pCtrl->SetWindowPos(NULL, rectItem.left, y < 0 ? 0 : y, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        }
    }
}

void CTkToolBar::PositionControls()
{
    POSITION pos = m_listButtons.GetHeadPosition();
    while (pos != NULL) {
        TK_BUTTONDESC* pDesc = m_listButtons.GetNext(pos);
        if (pDesc->pControl != NULL && pDesc->pControl->m_hWnd != NULL)
            PositionControl(pDesc->pControl);
    }
    // Separators may have taken new widths from their controls, so a parent frame lays out its
    // bars again.
    CWnd* pParent = GetParent();
    if (pParent != NULL && pParent->IsFrameWnd())
        ((CFrameWnd*)pParent)->RecalcLayout();
    UpdateControlButtons();
}

void CTkToolBar::UpdateControlButtons()
{
    // Without text beside the images the control can size itself. With it, each button is visited:
    // controls are moved to their items, and other buttons get the autosize style so that their
    // width follows their text.
    if (!(GetStyle() & TBSTYLE_LIST)) {
        DefWindowProc(TB_AUTOSIZE, 0, 0);
        return;
    }
    int nCount = GetButtonCount();
    for (int i = 0; i < nCount; i++) {
        TBBUTTON button;
        GetButton(i, &button);
        TK_BUTTONDESC* pDesc = FindDescByCommand((UINT)button.idCommand);
        if (pDesc != NULL && pDesc->pControl != NULL && pDesc->pControl->m_hWnd != NULL) {
            CRect rectItem, rectCtrl;
            DefWindowProc(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&rectItem);
            pDesc->pControl->GetWindowRect(&rectCtrl);
            ScreenToClient(&rectCtrl);
            if (rectCtrl.TopLeft() != rectItem.TopLeft() || pDesc->pControl->IsWindowVisible())
                pDesc->pControl->SetWindowPos(NULL, rectItem.left, rectItem.top, 0, 0,
                                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (!(button.fsStyle & TBSTYLE_SEP) && !(button.fsStyle & BTNS_AUTOSIZE)) {
            button.fsStyle |= BTNS_AUTOSIZE;
            SetButton(i, &button);
        }
    }
}
// ---- state and docking -------------------------------------------------------------------------

void CTkToolBar::EnableDocking(DWORD dwDockStyle)
{
    // A customizable bar gets its saved layout back here, not at creation, so customizing must be
    // switched on before docking is enabled.
    if (m_bCustomizable)
        RestoreToolBarState();
    CTkControlBar::EnableDocking(dwDockStyle);
}

void CTkToolBar::SaveToolBarState()
{
    if (!m_strStatePath.IsEmpty())
        SaveState(kLayoutSection, m_strStateName);
}

void CTkToolBar::RestoreToolBarState()
{
    CWnd* pParent = GetParent();
    if (pParent == NULL || !pParent->IsFrameWnd()) {
        // A bar whose parent is not a frame loses the styles for dragging buttons with Alt and for
        // adjusting, and loads nothing. Its controls are positioned all the same.
        ModifyStyle(TBSTYLE_ALTDRAG | CCS_ADJUSTABLE, 0);
    } else if (!m_strStatePath.IsEmpty()) {
        LoadState(kLayoutSection, m_strStateName);
        PostDeferredLayout();
    }
    PositionControls();
}

// ---- the rest of the bar -----------------------------------------------------------------------

COLORREF CTkToolBar::GetBackgroundColor() const
{
    if (tkAfxData.bFlatLook && !m_bInRebar)
        return tkAfxData.clrToolkit[0];
    return tkAfxData.clr3DFace;
}

BOOL CTkToolBar::IsUpdateTarget(CWnd* pTarget)
{
    if (pTarget == NULL)
        return FALSE;
    int nCount = GetButtonCount();
    for (int i = 0; i < nCount; i++) {
        TBBUTTON button;
        GetButton(i, &button);
        if (button.fsStyle & TBSTYLE_SEP)
            continue;
        AFX_CMDHANDLERINFO info;
        // With a handler info passed in, OnCmdMsg only reports whether a handler exists and does
        // not run the command. One handled button is enough for TRUE.
        info.pTarget = NULL;
        if (pTarget->OnCmdMsg((UINT)button.idCommand, CN_COMMAND, NULL, &info))
            return TRUE;
    }
    return FALSE;
}

void CTkToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CTkToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetButtonCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        TBBUTTON button;
        GetButton((int)state.m_nIndex, &button);
        if (button.fsStyle & TBSTYLE_SEP)
            continue;
        state.m_nID = (UINT)button.idCommand;
        // The bar's own handlers come first, a reflected update handler and then an ordinary one
        // for the command. Only when neither takes it is pTarget asked. Separators were skipped
        // above, so the controls over them get their update from UpdateDialogControls at the end.
        if (CWnd::OnCmdMsg(0, MAKELONG(0xFFFF, WM_COMMAND + WM_REFLECT_BASE), &state, NULL))
            continue;
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL))
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

INT_PTR CTkToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    INT_PTR nHit = CTkControlBar::OnToolHitTest(point, pTI);
    if (nHit != -1)
        return nHit;
    CTkToolBar* pThis = const_cast<CTkToolBar*>(this);
    int nCount = GetButtonCount();
    for (int i = 0; i < nCount; i++) {
        CRect rect;
        if (!pThis->DefWindowProc(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&rect))
            continue;
        // PtInRect leaves out the right and bottom edges. With one pixel added, a button from 0 to
        // 23 also answers at x = 23; where two buttons meet, the one with the lower index wins.
        rect.right++;
        rect.bottom++;
        TBBUTTON button;
        GetButton(i, &button);
        if (!rect.PtInRect(point) || (button.fsStyle & TBSTYLE_SEP))
            continue;
        UINT nID = (UINT)button.idCommand;
        if (pTI != NULL && pTI->cbSize >= TTTOOLINFOA_V1_SIZE) {
            if (!tkAfxData.bToolBarTips)
                return -1;
            pTI->hwnd = m_hWnd;
            pTI->uId = nID;
            pTI->rect = rect;
            // By default the tooltip asks for its text when it needs it. The text is replaced
            // below only when there are shortcut keys to add.
            pTI->lpszText = LPSTR_TEXTCALLBACKA;
            if (tkAfxData.bToolBarAccelTips == 1) {
                CString strTip = LoadCommandString(nID);
                int nNewLine = strTip.Find('\n');
                // The tip is the part of the command's string after the line break, with the first
                // shortcut only: "Open a file\nOpen" and "Ctrl+O, Ctrl+F12" become "Open
                // (Ctrl+O)".
                strTip = nNewLine >= 0 ? strTip.Mid(nNewLine + 1) : CString();
                CString strKeys;
                if (g_pfnShortcutText != NULL)
                    g_pfnShortcutText(nID, strKeys);
                if (!strKeys.IsEmpty()) {
                    int nComma = strKeys.Find(',');
                    if (nComma >= 0)
                        strKeys = strKeys.Left(nComma);
                    strTip += " (" + strKeys + ")";
                    // the tooltip control copies the text when the tool is added
                    m_strTipText = strTip;
                    pTI->lpszText = (LPSTR)(LPCSTR)m_strTipText;
                }
            }
        }
        return nID != 0 ? (INT_PTR)nID : -1;
    }
    return -1;
}

LRESULT CTkToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TKWM_CUSTOMIZE_PAINT) {
        if (m_pCustomizer != NULL)
            m_pCustomizer->OnCustomizePaint((int)lParam);
        return lParam;
    }
    if (m_pCustomizer != NULL) {
        CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
        switch (message) {
        case WM_DESTROY: {
            CFrameWnd* pFrame = GetParentFrame();
            if (pFrame != NULL) {
                // The frame's layout is put off to its idle time, and the posted message makes
                // sure that idle work comes round even if nothing else happens.
                pFrame->m_nIdleFlags |= CFrameWnd::idleLayout | CFrameWnd::idleNotify;
                pFrame->PostMessage(WM_IDLEUPDATECMDUI);
            }
            pManager->UnregisterAll(this);
            pManager->m_cbBarDestroyed.CallAll<CControlBar*>(this);
            SetCustomizeMode(FALSE);
            break;
        }
        case WM_SETTEXT:
            pManager->m_cbBarRenamed.CallAll<CControlBar*, LPCTSTR>(this, (LPCTSTR)lParam);
            break;
        case WM_CANCELMODE:
            m_pCustomizer->ClearSelection();
            break;
        case WM_MOUSEACTIVATE:
            // While customizing, a click on the bar must not take the activation away from the
            // window that has it.
            return MA_NOACTIVATE;
        case WM_PAINT: {
            // the marks go over what the bar painted
            LRESULT lResult = CTkControlBar::WindowProc(message, wParam, lParam);
            // Tested again, because the painting just done may have run code that ended
            // customizing.
            if (m_pCustomizer != NULL)
                m_pCustomizer->PostRepaintOfMarks();
            return lResult;
        }
        default:
            if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) {
                // The coordinates are signed: left of the bar or above it, as during a captured
                // drag, 0xFFFE means -2 and not 65534.
                CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
                if (m_pCustomizer->HandleMouse(message, wParam, pt))
                    return 0;
            }
            break;
        }
    }
    switch (message) {
    case WM_MOUSEMOVE: {
        // the hot button ends when the mouse leaves, also after the bar changed its parent (docked
        // or floated), which ends the control's own watch of the mouse
        TRACKMOUSEEVENT tme = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
        break;
    }
    case WM_MOUSELEAVE:
        // With capture the hot button stays as it is, since the press still belongs to the bar.
        if (DefWindowProc(TB_GETHOTITEM, 0, 0) != -1 && !m_bCaptured && ::GetCapture() != m_hWnd)
            DefWindowProc(TB_SETHOTITEM, (WPARAM)-1, 0);
        break;
    case WM_WINDOWPOSCHANGED: {
        LRESULT lResult = CTkControlBar::WindowProc(message, wParam, lParam);
        POINT pt;
        RECT rc;
        // A bar that moves away from under a resting mouse need not get a mouse message, so the
        // pointer's place is checked here and the hot button dropped if it lies outside.
        if (::GetCursorPos(&pt) && ::GetWindowRect(m_hWnd, &rc) && !::PtInRect(&rc, pt) &&
            ::GetCapture() != m_hWnd && DefWindowProc(TB_GETHOTITEM, 0, 0) != -1)
            DefWindowProc(TB_SETHOTITEM, (WPARAM)-1, 0);
        return lResult;
    }
    }
    return CTkControlBar::WindowProc(message, wParam, lParam);
}

void CTkToolBar::OnPaint() { PaintBar(); }

void CTkToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect rect(0, 0, 0, 0);
    // Starting from an empty rectangle, the result is the borders as signed insets: 6 on the left
    // and 2 on the right come back as 6 and -2. That is why all four sides are simply added below.
    CalcInsideRect(rect, (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0);
    lpncsp->rgrc[0].left += rect.left;
    lpncsp->rgrc[0].top += rect.top;
    lpncsp->rgrc[0].right += rect.right;
    lpncsp->rgrc[0].bottom += rect.bottom;
}

// The borders count as client area too, so the control gets client mouse messages over the whole
// window.
LRESULT CTkToolBar::OnNcHitTest(CPoint) { return HTCLIENT; }

void CTkToolBar::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    DWORD dwStyle = m_dwStyle;
    // The base class handles the change as if the bar had no borders, and the bits return directly
    // afterwards. A dynamically sized bar is repainted whole on a size change, as its buttons may
    // wrap into other rows.
    m_dwStyle &= ~CBRS_BORDER_ANY;
    CTkControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle = dwStyle;
    if ((dwStyle & CBRS_SIZE_DYNAMIC) && !(lpWndPos->flags & SWP_NOSIZE))
        Invalidate();
}

// ---- notifications of the control --------------------------------------------------------------

void CTkToolBar::OnHotItemChange(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTBHOTITEM* pHot = (NMTBHOTITEM*)pNMHDR;
    *pResult = 0;
    // A result of 1 refuses the new hot button, while the bar is being dragged and while it has
    // the mouse captured.
    if (m_pDockContext != NULL && m_pDockContext->m_bDragging)
        *pResult = 1;
    else if (::GetCapture() == m_hWnd && pHot->idNew != pHot->idOld)
        *pResult = 1;
}

void CTkToolBar::OnBeginAdjust(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Buttons hidden for lack of room are shown before adjusting starts, so that the user can see
    // and move them too.
    if (m_pExpButton != NULL) {
        ShowAllHiddenButtons();
        PostDeferredLayout();
    }
    m_bAdjusting = 1;
}

void CTkToolBar::OnEndAdjust(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    m_bAdjusting = 0;
    // The layout is written as soon as adjusting ends, not only when the bar is destroyed.
    SaveToolBarState();
}

void CTkToolBar::OnGetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTOOLBARA* pNMTB = (NMTOOLBARA*)pNMHDR;
    // The customize dialog asks for items from 0 upwards until it gets FALSE. The answers come
    // from the records, so a button the user took off the bar can still be offered.
    TK_BUTTONDESC* pDesc = DescAt(pNMTB->iItem);
    if (pDesc == NULL) {
        *pResult = FALSE;
        return;
    }
    pNMTB->tbButton = pDesc->button;
    pNMTB->tbButton.fsState ^= TBSTATE_ENABLED; // the control's sense of the bit
    if (pDesc->pControl != NULL && pDesc->pControl->m_hWnd != NULL)
        PositionControl(pDesc->pControl);
    if (!(pDesc->button.fsStyle & TBSTYLE_SEP) && pDesc->button.idCommand > 0) {
        CString strText;
        UINT nID = (UINT)pDesc->button.idCommand;
        // A text set for the command wins. Otherwise it is the string resource's part after the
        // line break, or the part before it if nothing follows; a resource without a line break
        // gives no text.
        if (m_mapButtonText.Lookup(nID, strText)) {
            void* pValue = NULL;
            if (m_pStringMap != NULL && m_pStringMap->Lookup(strText, pValue))
                pDesc->button.iString = (INT_PTR)pValue;
        } else {
            CString strResource = LoadCommandString(nID);
            int nNewLine = strResource.Find('\n');
            if (nNewLine >= 0) {
                strText = strResource.Mid(nNewLine + 1);
                if (strText.IsEmpty())
                    strText = strResource.Left(nNewLine);
            }
        }
        // never more than the notification's buffer holds, always terminated
        if (!strText.IsEmpty() && pNMTB->pszText != NULL && pNMTB->cchText > 0) {
            int cch = strText.GetLength();
            // One place is kept for the closing zero: a buffer of 128 takes 127 characters of a
            // text of 200.
            if (cch > pNMTB->cchText - 1)
                cch = pNMTB->cchText - 1;
            memcpy(pNMTB->pszText, (LPCSTR)strText, (size_t)cch);
            pNMTB->pszText[cch] = '\0';
            pNMTB->cchText = cch;
        }
    }
    *pResult = TRUE;
}

void CTkToolBar::OnQueryDelete(NMHDR* pNMHDR, LRESULT* pResult)
{
    // A hidden button with a command may not be removed; the user could not see what goes. The
    // hidden bit has the same sense here as in the control, so no flip is needed.
    NMTOOLBARA* pNMTB = (NMTOOLBARA*)pNMHDR;
    *pResult = !((pNMTB->tbButton.fsState & TBSTATE_HIDDEN) && pNMTB->tbButton.idCommand != 0);
}

// Without TRUE the control would not let a button be inserted, and adjusting could not start.
void CTkToolBar::OnQueryInsert(NMHDR*, LRESULT* pResult) { *pResult = TRUE; }

void CTkToolBar::OnReset(NMHDR*, LRESULT* pResult)
{
    AskReset();
    *pResult = TRUE;
}

void CTkToolBar::OnToolBarChange(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CommitDocked(LM_COMMIT);
    // Buttons have moved, so the controls must follow their separators. The update is sent at
    // once, with TRUE for disabling commands without a handler, so that new buttons need not wait
    // for idle time to show their state.
    PositionControls();
    SendMessage(WM_IDLEUPDATECMDUI, TRUE);
}

void CTkToolBar::OnCustHelp(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The program's page on customizing toolbars (the customize sheet's), where it has one.
    if (TkShowHelp(m_hWnd, IDD_TK_CUST_TOOLBARS))
        return;
    TkMessageBox(m_hWnd, "Zum Anpassen der Symbolleiste gibt es keine Hilfe.", NULL, MB_OK | MB_ICONINFORMATION);
}
