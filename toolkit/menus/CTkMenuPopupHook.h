// The hook on a popup-menu window ("#32768") that shows a cool menu: it composes the popup's
// first image in memory, gives it a flat one-pixel border in the flat look, joins it to the button
// that opened it, animates its appearance and casts its shadows. Popups without toolkit items (the
// system menu, somebody else's menus) are passed on untouched.
#pragma once

#include "CTkWndHook.h"

class CTkMenuPopupHook : public CTkWndHook {
public:
    // Takes the pending menu; the first hook of the process switches the system's own menu
    // animation and shadows off.
    CTkMenuPopupHook();
    // The last hook puts the system's settings back.
    ~CTkMenuPopupHook() override;

    // Stores the menu and applies the flat window styles.
    void SetMenu(HMENU hMenu);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void DrawBorder(CDC* pDC);
    virtual void ShowPopupShadows();
    // Reads every item and writes it back unchanged, so that the menu measures and paints again.
    virtual void RefreshItems();

    // Whether the menu holds an item of a cool menu.
    static BOOL HasToolkitItems(HMENU hMenu);
    // The position change of a flat popup: a submenu (with other popups open) moves against its
    // parent's border once; every flat popup gives up the width its frame loses to the flat
    // border of one pixel a side. nFrameWidth: the window's frame now (window width less client
    // width); the system's popup frame of three pixels a side makes it 4 pixels narrower than
    // measured. Under Wine a popup menu has no frame (it draws its border inside): the flat border
    // then widens the window by 2, so that the items keep the width the menu measured.
    enum { kSystemPopupFrame = 6, kFlatPopupFrame = 2 };
    static void AdjustFlatPosition(WINDOWPOS* pwp, int nPopupHooks, BYTE& bFirstPosChange,
                                   int nFrameWidth = kSystemPopupFrame);

    BYTE m_bFirstPosChange; // 1 until the first position change is adjusted
    BOOL m_bPainted;        // the first WM_PAINT has been handled
    HMENU m_hMenu;
    RECT m_rcExclude;       // screen rectangle of the button that opened the popup

protected:
    void OnPaint();
    void Animate(CDC* pDestDC, CDC* pImageDC, const CRect& rect);
};
