// The layout engine of resizable dialog-like windows. Each child control it knows (an item) is
// anchored to the owner's edges: every edge of the control moves by its fraction of the owner's
// growth (0 keeps its distance to the owner's left/top edge, 1 to the right/bottom edge, values
// between move it in proportion). The engine also shows a size grip in the bottom-right corner,
// limits the tracking size and keeps the owner's placement in the application's profile.
//
// The resizable sheet, page and dialog have the engine as a second base class beside the library
// class; deleting through the engine deletes the whole window object.
//
// "WindowPlacement" (binary, in the section named by the caller, through the application's
// profile functions): exactly 44 bytes, the system's WINDOWPLACEMENT in little-endian order
// (length 44, flags, show command, minimized x, y, maximized x, y, normal rectangle left, top,
// right, bottom; each 32 bits). A value of any other length is ignored.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "CTkResizeGrip.h"

class CTkResizeLayoutItem;

// The four edge fractions of an anchored control: left, top, right, bottom.
struct CTkResizeAnchors {
    float left, top, right, bottom;

    CTkResizeAnchors() : left(0), top(0), right(0), bottom(0) {}
    CTkResizeAnchors(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
};

// One point of anchors (x, y); two of them, top-left and bottom-right, make the four fractions.
struct CTkResizeAnchor {
    float x, y;

    CTkResizeAnchor(float fx = 0, float fy = 0) : x(fx), y(fy) {}
    static CTkResizeAnchors Anchors(const CTkResizeAnchor& topLeft, const CTkResizeAnchor& bottomRight)
    {
        return CTkResizeAnchors(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
};

// Layout flags.
#define TK_RESIZE_NOGRIP 0x01           // no size grip
#define TK_RESIZE_FIXEDWIDTH 0x02       // the window never gets wider than at the last layout
#define TK_RESIZE_FIXEDHEIGHT 0x04      // nor higher
#define TK_RESIZE_NOMINSIZE 0x08        // the initial size is not the minimum tracking size
#define TK_RESIZE_NOCLIPCHILDREN 0x10   // the owner does not get WS_CLIPCHILDREN
#define TK_RESIZE_NOTRANSPARENTGROUPS 0x20 // group boxes keep their extended style

class CTkResizeLayout {
public:
    CTkResizeLayout(CWnd* pOwner, UINT nFlags);
    virtual ~CTkResizeLayout();

    // Anchors a child control (hWnd NULL: the owner's child with that id). A control anchored
    // already gets the new fractions added to its anchors.
    void AnchorControl(UINT nID, HWND hWnd, const CTkResizeAnchors& anchors);
    // An item for a window object whose window may not exist yet (a property page), without
    // search; rect in owner client coordinates.
    void AddItem(CWnd* pWnd, const CTkResizeAnchors& anchors, const CRect& rect);
    // From the owner's OnInitDialog: the initial state, the grip; earlier items go.
    void InitLayout();
    // From WM_SIZE: every item follows the owner's size change since the last layout.
    void RepositionControls();
    void ResetLayout();
    // Adds one item's move to hdwp; FALSE only when the system refused it.
    BOOL DeferControlPos(HDWP& hdwp, CTkResizeLayoutItem* pItem, int cxChange, int cyChange);
    void FillMinMaxInfo(MINMAXINFO* pMMI);
    void SetFlag(UINT nFlags) { m_nLayoutFlags |= nFlags; }
    // Remembers the section (the placement is saved there on WM_DESTROY) and loads from it.
    void AutoLoadPlacement(LPCTSTR lpszSection);
    void LoadPlacement(LPCTSTR lpszSection);
    void SavePlacement(LPCTSTR lpszSection);

    // The handlers the owners call from their messages.
    void OnLayoutDestroy();

    // A group box: class "Button" (any case) and (style AND 0x10007) = 7.
    static BOOL IsGroupBox(HWND hWnd);

    UINT m_nLayoutFlags;
    CWnd* m_pOwner;
    CRect m_rectLast;    // screen: the owner's window rectangle at the last layout
    CRect m_rectInitial; // screen: at InitLayout
    CSize m_sizeMin;     // minimum tracking size (0: no limit)
    CSize m_sizeMax;     // maximum tracking size (0: no limit)
    CString m_strSection;
    CTkResizeGrip m_grip;
    CArray<CTkResizeLayoutItem*, CTkResizeLayoutItem*> m_items;

protected:
    void DeleteItems();

private:
    CTkResizeLayout(const CTkResizeLayout&) = delete;
    CTkResizeLayout& operator=(const CTkResizeLayout&) = delete;
};
