// A splitter window whose size handling is the splitter's own.
#pragma once

#include <afxwin.h>
#include <afxext.h>

class CMfxSplitterWnd : public CSplitterWnd {
public:
    CMfxSplitterWnd();
    virtual ~CMfxSplitterWnd();

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
