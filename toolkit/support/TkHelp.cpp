/*
 * Keeps one process-wide help hook and passes each help request on to it.
 */
#include "TkHelp.h"

namespace {
TK_HELP_HOOK g_pfnHelpHook = NULL;
}

TK_HELP_HOOK TkSetHelpHook(TK_HELP_HOOK pfnHook)
{
    TK_HELP_HOOK pfnOld = g_pfnHelpHook;
    g_pfnHelpHook = pfnHook;
    return pfnOld;
}

BOOL TkShowHelp(HWND hWndOwner, UINT nHelpId)
{
    return g_pfnHelpHook != NULL && g_pfnHelpHook(hWndOwner, nHelpId);
}
