// The toolkit's single-document frame: it docks bars on the toolkit's dock bars, hosts a menu
// bar in place of the window menu (every message passes the menu bar first), makes its popups
// cool menus with command pictures and keeps its bars' layout in the registry. The frame's
// toolkit work is done by CTkFrameHelper, which the other kinds of frame share (CTkFrameImpl).
#pragma once

#include <afxext.h>

#include "CTkFrameImpl.h"

class CTkFrameWnd : public CTkFrameImpl<CFrameWnd> {
    DECLARE_DYNCREATE(CTkFrameWnd)
public:
    CTkFrameWnd();
    ~CTkFrameWnd() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    virtual void ReplaceView(CRuntimeClass* pViewClass, CDocument* pDoc, CCreateContext* pContext);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
