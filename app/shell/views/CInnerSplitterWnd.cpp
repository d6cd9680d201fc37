/*
 * Supplies the run-time class, the empty message map and the destructor.
 */
#include "CInnerSplitterWnd.h"

IMPLEMENT_DYNAMIC(CInnerSplitterWnd, CTkSplitterWnd)

BEGIN_MESSAGE_MAP(CInnerSplitterWnd, CTkSplitterWnd)
END_MESSAGE_MAP()

CInnerSplitterWnd::~CInnerSplitterWnd() {}
