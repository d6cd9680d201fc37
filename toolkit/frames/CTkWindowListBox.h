// The list of the window list: painted through a memory DC filled with its fill colour, so that
// the owner-drawn rows do not flicker; the background is never erased on its own.
#pragma once

#include <afxwin.h>

class CTkWindowListBox : public CListBox {
public:
    explicit CTkWindowListBox(COLORREF clrFill = ::GetSysColor(COLOR_BTNFACE));
    ~CTkWindowListBox() override;

    COLORREF m_clrFill;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
