// The harness of the class library's window tests: an application object, a top-level host
// window of 800 x 600 pixels that records the folder bar's notifications, real mouse input
// (SendInput) and screenshots to build/shots/periphery.
#pragma once

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

#include "CMfxOutBarCtrl.h"

namespace harness {

extern const char kShots[];
// The registry key of the tests below HKEY_CURRENT_USER.
extern const char kAppKey[];

void EnsureApp();

class CHostWnd : public CWnd {
public:
    struct Notice {
        WPARAM wParam;
        LPARAM lParam;
        CMfxOutBarCtrl::MoveRecord move; // for wParam 4
    };

    // A visible window of 800 x 600 pixels with the title, brought to the foreground.
    BOOL CreateHost(LPCTSTR pszTitle);

    std::vector<Notice> m_notices;
    LRESULT m_nMoveAnswer = 0; // the answer to notification 4

protected:
    afx_msg LRESULT OnBarNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The window's client point on the screen.
CPoint ToScreen(CWnd* pWnd, CPoint point);
// Puts one mouse event (MOUSEEVENTF_* buttons, 0 for a move) at the screen point into the input
// and returns at once: for use inside modal loops, which must see the event themselves.
void InjectMouse(DWORD dwFlags, CPoint screen);
// Moves the real mouse to the screen point and waits until the cursor is there.
void MoveTo(CPoint screen);
// Moves through n steps from the cursor's place to the screen point.
void MoveInSteps(CPoint screen, int nSteps);
void ButtonDown(bool bRight = false);
void ButtonUp(bool bRight = false);
// Move, press and release at the client point, then dispatch what came of it.
void ClickAt(CWnd* pWnd, CPoint client, bool bRight = false);
// Calls fn every 50 ms from a timer of the thread (so also inside modal loops such as a popup
// menu's) until it answers true.
void RepeatUntilDone(std::function<bool()> fn);
// Runs fn once inside the next popup menu's loop, as soon as the menu window is visible.
void WhenMenuOpens(std::function<void(HWND hMenuWnd, HMENU hMenu)> fn);
// Whether the last WhenMenuOpens action ran.
bool MenuActionRan();
// Clicks the item of the command in the open popup menu.
bool ClickMenuCommand(HMENU hMenu, UINT nID);

// Redraws the window and writes the screen rectangle (window rectangle, or pExtra added) as PNG.
bool Shot(HWND hWnd, const char* pszName, const RECT* pExtra = NULL);
// The pixels of a window's client rectangle as the screen shows them (after a redraw).
class CPixels {
public:
    CPixels(CWnd* pWnd, const CRect& client);
    ~CPixels();
    COLORREF At(int x, int y) const; // in client coordinates of the window
    // How many pixels of the rectangle (client coordinates) have exactly this colour.
    int Count(const CRect& rect, COLORREF cr) const;
    // Leftmost and rightmost column of the rectangle with a pixel of this colour (-1 when none).
    int Leftmost(const CRect& rect, COLORREF cr) const;
    int Rightmost(const CRect& rect, COLORREF cr) const;

private:
    CRect m_rect;
    HDC m_hdc;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

// An image list of the program's toolbar pictures (toolbar 128), scaled by nScale.
bool MakeToolbarImages(CImageList& images, int nScale);

} // namespace harness
