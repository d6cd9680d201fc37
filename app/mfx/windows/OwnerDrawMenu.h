// A popup menu that draws its items itself: each command shows the picture that a toolbar
// resource gives for the same command id in a square cell at its left, disabled items are
// embossed, accelerator texts after a tab are right-aligned, separators are etched lines and
// top-level submenu titles are flat captions.
//
// Use: construct, create the popup, append items, LoadToolbar, ConvertToOwnerDraw,
// UpdateCommandUI, then track the menu with a window that passes WM_MEASUREITEM and
// WM_DRAWITEM of menus to this object (CWnd's default handlers do so for the tracked menu).
#pragma once

#include <afxwin.h>

// One owner-drawn item; the menu owns it, the item's data points to it. Fixed layout (136 bytes,
// no pointers), the same on x64.
struct OwnerDrawMenuItem {
    int nImage; // index in the icon list, -1 when none
    int nKind;  // the command id (0 or more), or one of the kinds below
    char szText[128];

    enum { kSubmenu = -2, kSeparator = -3, kTitle = -4 };
};
static_assert(sizeof(OwnerDrawMenuItem) == 136, "menu item record");

class OwnerDrawMenu : public CMenu {
public:
    OwnerDrawMenu();
    virtual ~OwnerDrawMenu();

    // Takes the pictures and command ids of the toolbar resource (type 241) and the bitmap of the
    // same id. FALSE when the resource, its data or the image list cannot be had.
    BOOL LoadToolbar(UINT nIDResource);
    // Turns the items of pMenu and its submenus into owner-drawn items of this object; items that
    // are owner-drawn already or bitmaps stay as they are.
    void ConvertToOwnerDraw(CMenu* pMenu);
    // Applies the target's update handlers to every command of pMenu and its submenus.
    void UpdateCommandUI(CMenu* pMenu, CCmdTarget* pTarget);

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    // What the tests and callers read back.
    int GetItemRecordCount() const { return m_nItems; }
    const OwnerDrawMenuItem* GetItemRecord(int nIndex) const;
    // The image of a command id, -1 when the toolbar has none.
    int GetImageOfCommand(UINT nID) const;
    CSize GetIconSize() const { return CSize(m_cxIcon, m_cyIcon); }

protected:
    HFONT CreateBoldFont();
    HFONT GetTextFont() const { return m_hCustomFont != NULL ? m_hCustomFont : m_hMenuFont; }
    void ConvertMenu(HMENU hMenu, int nDepth);
    OwnerDrawMenuItem* AddItem(int nImage, int nKind, LPCTSTR pszText);
    void UpdateMenu(CMenu* pMenu, CCmdTarget* pTarget);
    void DrawCommand(HDC hdc, const DRAWITEMSTRUCT& dis, const OwnerDrawMenuItem& item);
    void DrawItemText(HDC hdc, const OwnerDrawMenuItem& item, RECT rcText);

    HFONT m_hBoldFont;
    HFONT m_hCustomFont; // none unless a caller sets one
    HFONT m_hMenuFont;
    int m_cxIcon;
    int m_cyIcon;
    CImageList m_images;
    CImageList m_checkImages;

    COLORREF m_crMenuText;
    COLORREF m_crHighlightText;
    COLORREF m_crImageBack;
    COLORREF m_crMenu;
    COLORREF m_crHighlight;
    COLORREF m_crBtnHighlight;
    COLORREF m_crBtnShadow;
    COLORREF m_crGrayText;
    COLORREF m_crBtnFace;
    COLORREF m_crFrameLight;
    COLORREF m_crFrameShadow;

    // The item records: a growable block of global memory holding pointers.
    int m_nItems;
    HGLOBAL m_hItems;
    // The image table: pairs of image index and command id.
    struct ImageEntry {
        int nImage;
        UINT nID;
    };
    int m_nImages;
    HGLOBAL m_hImages;
};
