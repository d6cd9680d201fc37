// A letter typed into the open list of a drop-down list chooses the next entry that begins with it,
// as the arrow keys choose one: the list stays open, the field shows the entry and the owner hears
// CBN_SELCHANGE; Return then closes the list and nothing else, and a second Return reaches the
// dialog's default button.
//
// The system's combo box under Wine takes the choice of a letter for the list's final one and
// closes the list, so the Return meant to confirm it pressed the dialog's default button. Every
// drop-down list of the program behaves alike, whichever class it is (a plain box of a dialog
// template, sorted or drawn by its owner, the box a late combo box makes, the box inside an
// extended combo box): WatchThread tells the class library's creation hook to take every system
// combo box made on the thread from then on. A drop-down box with an edit field is left as it is:
// the letters are its text, and its list stays open and shows the entry they begin.
#pragma once

#include <windows.h>

class CDropListLetters {
public:
    // Every system combo box made on the calling thread from now on takes the letters of its open
    // list so (once per thread; FALSE when the creation hook has no room for the watch).
    static BOOL WatchThread();
    // This combo box takes them so (a box made before WatchThread, or on another thread).
    static void Attach(HWND hCombo);

private:
    static LRESULT CALLBACK BoxProc(HWND hCombo, UINT nMsg, WPARAM wParam, LPARAM lParam);
    static void CALLBACK Watch(int nCode, WPARAM wParam, LPARAM lParam);
};
