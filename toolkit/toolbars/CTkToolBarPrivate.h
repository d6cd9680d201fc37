// What the source files of CTkToolBar share; CTkToolBar.cpp defines the functions.
#pragma once

#include <afxwin.h>
#include <commctrl.h>

namespace tktoolbar {

// A string of the toolkit's own resources.
CString LoadTkString(UINT nID);
// The command's string resource of the program (up to 255 characters).
CString LoadCommandString(UINT nID);
// A separator that holds the place of an attached control.
BOOL IsControlSeparator(const TBBUTTON& b);

} // namespace tktoolbar
