/*
 * Passes events 46 and 47 to the owner; only the first returns the owner's answer to the caller.
 */
#include "CBrowserTodoList.h"

CBrowserTodoList::CBrowserTodoList(HWND hControl, BOOL bAttachEvents, HWND hOwner)
    : CBrowserViewList(hControl, bAttachEvents, hOwner)
{
}

LRESULT CBrowserTodoList::OnEvent46(LPARAM lParam) { return SendToOwner(WM_BROWSE_CHECKING, lParam); }
void CBrowserTodoList::OnEvent47(LPARAM lParam) { SendToOwner(WM_BROWSE_CHECKED, lParam); }
