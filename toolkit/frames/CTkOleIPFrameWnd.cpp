/*
 * Makes the in-place frame creatable by runtime class and adds the toolkit's message entries.
 */
#include "CTkOleIPFrameWnd.h"

IMPLEMENT_DYNCREATE(CTkOleIPFrameWnd, COleIPFrameWnd)

BEGIN_MESSAGE_MAP(CTkOleIPFrameWnd, COleIPFrameWnd)
TK_FRAME_MESSAGE_MAP_ENTRIES()
END_MESSAGE_MAP()

CTkOleIPFrameWnd::CTkOleIPFrameWnd() {}

CTkOleIPFrameWnd::~CTkOleIPFrameWnd() {}
