/*
 * Hands WM_SIZE straight to CSplitterWnd, so the base class lays out the panes.
 */
#include "CMfxSplitterWnd.h"

BEGIN_MESSAGE_MAP(CMfxSplitterWnd, CSplitterWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMfxSplitterWnd::CMfxSplitterWnd() {}

CMfxSplitterWnd::~CMfxSplitterWnd() {}

void CMfxSplitterWnd::OnSize(UINT nType, int cx, int cy) { CSplitterWnd::OnSize(nType, cx, cy); }
