// The painting of popup-menu windows (class "#32768") that show cool menus: the watch of the
// windows made that attaches a CTkMenuPopupHook to each of them, the flat window styles, the joint between a popup
// and the button that opened it, and the first-paint animation.
#pragma once

#include <afxwin.h>

// The watch of the windows made and destroyed on the main thread (the class library's creation
// hook tells it: AfxAddWindowWatch, added by TkMenuState.cpp at program start).
void CALLBACK TkMenuWindowWatch(int nCode, WPARAM wParam, LPARAM lParam);

// In the flat look: no caption, thick frame, dialog, window or static edge, then a static edge.
void TkApplyFlatPopupStyle(CWnd* pWnd);

// Both rectangles in screen co-ordinates. Where they touch in a strip one pixel high (or wide),
// that strip less one pixel at each end is filled with clr, in the popup's window co-ordinates.
void TkDrawPopupBorderGap(CDC* pDC, COLORREF clr, LPCRECT lprcButton, LPCRECT lprcPopup);
// The strip TkDrawPopupBorderGap fills, in the popup's window co-ordinates; FALSE when it fills
// nothing.
BOOL TkGetPopupBorderGap(LPCRECT lprcButton, LPCRECT lprcPopup, LPRECT lprcGap);

// The animation a popup shows: nType 0 follows the user's "UserPreferencesMask" (dwMask, bHasMask
// FALSE when the value is missing), 1 picks by nRandom % 3; answers 2 (unfold), 3 (slide), 4 (fade)
// or 0 (none).
int TkResolveMenuAnimation(int nType, BOOL bHasMask, DWORD dwMask, int nRandom);
// The same with the registry value and rand().
int TkGetMenuAnimation(int nType);

// The built-in animation: the image of pImageDC (at 0,0) appears at (left, top) of pDestDC.
void TkAnimateMenuWindow(int left, int top, int right, int bottom, CDC* pDestDC, CDC* pImageDC, int nType,
                         int nSteps, int nDuration);
// The same, telling pfnFrame after each frame reached pDestDC (k counts the frames from 1).
typedef void (*TK_ANIMATE_FRAME_PROC)(void* pContext, int k, CDC* pDestDC);
void TkAnimateMenuWindowEx(int left, int top, int right, int bottom, CDC* pDestDC, CDC* pImageDC, int nType,
                           int nSteps, int nDuration, TK_ANIMATE_FRAME_PROC pfnFrame, void* pContext);

// Switches the system's menu animation and menu shadows off for this session while toolkit
// popups are open (the first popup saves them), and puts the saved values back.
void TkSaveAndSwitchOffMenuSettings();
void TkRestoreMenuSettings();
