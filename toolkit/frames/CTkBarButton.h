// A caption button of a docking window (hide, expand or restore): a flat owner-drawn button with a
// 10 x 10 icon that belongs to the docking window. While the docking window is active in the flat
// look, the button takes the active caption colour and draws its icon in white.
#pragma once

#include "CTkButton.h"

class CTkDockWindow;

class CTkBarButton : public CTkButton {
    DECLARE_DYNAMIC(CTkBarButton)
public:
    explicit CTkBarButton(CTkDockWindow* pDockWindow = NULL);
    ~CTkBarButton() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    COLORREF GetColorFace() override;
    DWORD GetXButtonStyle() override;
    // The bitmaps only: the icons are the docking window's.
    void CleanUpGDI() override;
    void DrawIcon(CDC* pDC, UINT nState, CRect& rcItem) override;

    // Where the icon goes, pressed or not, and whether it is drawn white (flat look, active docking
    // window, enabled button).
    static CPoint IconOffset(BOOL bPressed, BOOL bHasPushedIcon);
    static BOOL IsIconWhite(BOOL bFlatLook, BOOL bActive, BOOL bDisabled);

    CTkDockWindow* m_pDockWindow;
};
