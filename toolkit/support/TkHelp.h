// How toolkit windows that offer help reach the program's help: the program registers a hook
// that shows the page of a help id (the toolkit's template numbers, IDD_TK_CUST_*); without one,
// or when the hook has no page, the window says that there is no help.
#pragma once

#include <windows.h>

// Shows the help of nHelpId for hWndOwner; FALSE when the program has no page for it.
typedef BOOL(WINAPI* TK_HELP_HOOK)(HWND hWndOwner, UINT nHelpId);

// Installs pfnHook (NULL: no help) and returns the hook installed before.
TK_HELP_HOOK TkSetHelpHook(TK_HELP_HOOK pfnHook);
// The hook's answer; FALSE without a hook.
BOOL TkShowHelp(HWND hWndOwner, UINT nHelpId);
