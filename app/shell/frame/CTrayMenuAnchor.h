// What the tray icon's menu needs to take the keyboard, for the menu's time (one object on the
// stack around the tracking): a window of the program's own brought to the foreground, the
// documented requirement of a notification icon's menu (the main window cannot be it while it is
// hidden in the tray, nor become it again while it is the foreground window already: its keyboard
// focus went to the shell's tray with the icon's click), a point under the pointer; and the keys
// of the keyboard handed to that window, where the menu's loop takes them. Under Wine the
// display's keyboard focus follows a window of another program only when the display's clock says
// so, and may stay with the tray: without the keys handed over, Escape then went to the tray and
// the menu stayed open.
#pragma once

#include <afxwin.h>

class CTrayMenuAnchor {
public:
    // The window at the point (screen), owned by the main window; brought to the foreground.
    CTrayMenuAnchor(CWnd* pOwner, POINT point);
    ~CTrayMenuAnchor();

    CTrayMenuAnchor(const CTrayMenuAnchor&) = delete;
    CTrayMenuAnchor& operator=(const CTrayMenuAnchor&) = delete;

private:
    static LRESULT CALLBACK KeyboardHook(int nCode, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    HHOOK m_hHook;
    CTrayMenuAnchor* m_pOuter;
};
