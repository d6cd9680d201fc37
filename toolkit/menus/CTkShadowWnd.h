// A drop shadow: a small top-level window right of or below the window that casts it. Layered
// shadows are black with per-pixel alpha; simulated ones show a darkened copy of the screen behind
// them; without either a solid 2-pixel strip in the shadow colour.
#pragma once

#include <afxwin.h>

#define TKWM_SHADOW_REPLACE (WM_USER + 500) // 0x05F4: re-place after the owner moved

class CTkShadowOwnerHook;

class CTkShadowWnd : public CWnd {
public:
    CTkShadowWnd();
    ~CTkShadowWnd() override;

    // The shadow's rectangle for an owner rectangle: below it (bHorizontal) or right of it. An
    // empty owner rectangle gives an empty shadow.
    static CRect ComputeRect(BOOL bHorizontal, const CRect& rcOwner, int nDepth);
    // Extends rcThis against a shadow of the other side at rcOther where the two meet at a corner;
    // TRUE when rcThis changed.
    static BOOL AdjustRect(BOOL bHorizontal, CRect& rcThis, const CRect& rcOther);
    // The opacity at (x, y) of a shadow of cx x cy pixels (x, y from the top-left corner): alpha out
    // of 255, or what is subtracted from each colour channel of a simulated shadow.
    static BYTE ProfileValue(BOOL bHorizontal, int x, int y, int cx, int cy);
    // The pixels of the layered bitmap (bottom-up rows, premultiplied black: alpha in the top byte).
    static void FillLayeredBits(BOOL bHorizontal, int cx, int cy, DWORD* pBits);
    // Darkens a 32-bit top-down image of cx x cy by the profile.
    static void DarkenBits(BOOL bHorizontal, int cx, int cy, DWORD* pBits);

    BOOL CreateShadowWindow();
    // Cuts the exclusion rectangle out of the window's region.
    void CutExclusion();
    // Shows the window above everything without activating it (simulated: after a snapshot).
    void ShowShadow();
    // Takes the darkened snapshot of the screen behind the window.
    void TakeSnapshot();
    void DropSnapshot();
    CRect GetOwnerRect() const;

    BYTE m_nDepth;
    BOOL m_bHorizontal;
    BOOL m_bLayered;
    BOOL m_bSimulated;
    HWND m_hOwner;
    CRect m_rcExclude;
    CDC* m_pSnapshot;
    CBitmap* m_pSnapshotBitmap;
    HGDIOBJ m_hOldSnapshotBitmap;
    CTkShadowOwnerHook* m_pOwnerHook;
    BYTE m_bFollowsOwner;
    CRect m_rcFixed; // the rectangle a shadow that does not follow its owner belongs to

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg LRESULT OnReplace(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
