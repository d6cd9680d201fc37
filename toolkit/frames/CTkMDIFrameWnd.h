// The toolkit's MDI frame: the class library's MDI frame with the toolkit frame's work (docking on
// the toolkit's dock bars, the menu bar, cool menus, saved bar layout). Its popups take their
// shortcut texts from the active child's helper when the child is a toolkit child, and the
// window menu's "Fenster..." (65289) opens the window list.
#pragma once

#include <afxext.h>

#include "CTkFrameImpl.h"

// The window menu's entry after the numbered children: the first child id 0xFF00 plus 9.
#define TK_ID_WINDOW_LIST 65289

class CTkMDIFrameWnd : public CTkFrameImpl<CMDIFrameWnd> {
    DECLARE_DYNCREATE(CTkMDIFrameWnd)
public:
    CTkMDIFrameWnd();
    ~CTkMDIFrameWnd() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The small icon of the frame: its own (WM_GETICON), else its class's; NULL without one.
    static HICON GetSmallIcon(HWND hWnd);

protected:
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnWindowList();
    DECLARE_MESSAGE_MAP()
};
