// A drop-down combo box (window class "MfxLateComboBox") that makes the system's combo box only when
// it is first used: focus, a click, a drop, or a message it does not answer itself.
//
// Under Wine a system combo box costs some 170 server requests while it is made: its list is a
// top-level window, placed again and again as the box is sized and given its font. A dialog shows
// most of its boxes without anyone touching them, so until then this window keeps the entries, the
// selection, the item data, the text and the font itself, and draws the box as the system draws it.
// Once made, the system's box fills this window as its only child (the same id, style and font) and
// every message goes to it; its notifications reach the dialog as from this window.
//
// Dialog templates name the class for drop-down boxes and lists without sorting, and for owner-drawn
// drop-down lists of one entry height (the owner measures and draws the closed field as it would
// for the system's box); other boxes are made at once, as they would be. Programmatic changes of a
// system combo box send no notification; neither do the kept ones. The letters of an open list
// are the system box's, as every drop-down list of the program takes them (CDropListLetters).
#pragma once

#include <windows.h>

class CLateComboBox {
public:
    static const char kClassName[];

    // Registers the window class once per process; TRUE when it is registered.
    static BOOL Register();

    // The system's combo box inside a late box (made now if it is not yet); the box itself for any
    // other window.
    static HWND Made(HWND hBox);
    // Whether the system's combo box of a late box is made (FALSE for any other window).
    static BOOL IsMade(HWND hBox);

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
};
