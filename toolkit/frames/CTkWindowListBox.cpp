/*
 * The default list painting draws into a memory DC, and erasing is answered without drawing.
 */
#include "CTkWindowListBox.h"

#include "CTkMemDC.h"

CTkWindowListBox::CTkWindowListBox(COLORREF clrFill) : m_clrFill(clrFill) {}

CTkWindowListBox::~CTkWindowListBox() {}

LRESULT CTkWindowListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(&rect);
        // Declared after dc, so it is destroyed while dc still exists.
        CTkMemDC memDC(&dc, rect, m_clrFill);
        DefWindowProc(WM_PAINT, (WPARAM)memDC.m_hDC, 0);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return TRUE;
    return CWnd::WindowProc(message, wParam, lParam);
}
