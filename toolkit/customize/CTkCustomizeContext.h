// What every page of the customize sheet is handed: the frame the customization works on.
#pragma once

#include <afxwin.h>

class CTkCustomizeContext {
public:
    explicit CTkCustomizeContext(CFrameWnd* pFrame = NULL) : m_pFrame(pFrame) {}
    virtual ~CTkCustomizeContext() {}

    CFrameWnd* m_pFrame;
};
