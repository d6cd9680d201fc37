// The menu state the menu bar, the cool menus, the popup painter, the toolbars' drop-down buttons
// and the colour popup share. User-interface thread only; not locked.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

class CTkMenuPopupHook;

// The built-in popup animation or a replacement of it (same arguments as TkAnimateMenuWindow).
typedef void (*TK_ANIMATE_PROC)(int left, int top, int right, int bottom, CDC* pDestDC, CDC* pImageDC, int nType,
                                int nSteps, int nDuration);

struct TK_MENUSTATE {
    BYTE bShowMnemonics;      // underline mnemonics even when the system hides keyboard cues
    BYTE bFullMenusRequested; // the last command a menu bar's frame saw was "show full menus"
    BYTE bExpandMenus;        // popups opened now show their rarely used items
    BYTE bPopupActive;        // a CTkPopupMenu object exists
    BYTE bExpandItemSelected; // the expand item of the open popup is highlighted
    int nSkipInitMenuPopup;   // coming WM_INITMENUPOPUP messages the cool menus pass on untouched
    RECT rcTrackButton;       // screen rectangle of the button whose popup is opening
    DWORD nTrackButtonSide;   // CBRS_ALIGN_* side of that button's bar; 0 without a button
    BYTE bOutsideMenuBarLoop; // 0 while a menu bar's popup loop runs
    BYTE bMouseSelection;     // the last change of the highlighted item came from the mouse
    BYTE bCoolMenusEnabled;   // set by the first cool menu installed
    BYTE bOldWindows;         // Windows 95 or NT 4.0
    int cxPopupBorder;        // popup frame the image column accounts for; -1 until a popup opens
    int cyPopupBorder;

    // The popup windows' hooks (see CTkMenuPopupHook).
    int nCbtReentry;             // nested calls of the windows' watch pass straight on
    CList<CTkMenuPopupHook*, CTkMenuPopupHook*> listPopupHooks; // one per open popup, creation order
    int nPopupHooks;
    HMENU hPendingMenu;          // announced by WM_INITMENUPOPUP before its window exists
    CTkMenuPopupHook* pWaitingHook; // newest hook created while no menu was pending
    BOOL bSavedMenuAnimation;    // the system's settings while no popup hook exists
    BOOL bSavedDropShadow;
    BOOL bSavedXPOrLater;
    BOOL bSettingsSaved;         // the two settings above are switched off and must come back
    POINT ptLastCursor;          // to notice real mouse movement
    int nMenuAnimationType;      // 0 system default, 1 random, 2 unfold, 3 slide, 4 fade
    int nAnimationSteps;
    int nAnimationDuration;      // milliseconds
    TK_ANIMATE_PROC pfnAnimate;  // NULL: TkAnimateMenuWindow
};

extern TK_MENUSTATE tkMenuState;
