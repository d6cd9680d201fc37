// The frame of a server document edited in place, with the toolkit frame's work (the class
// library has no in-place activation; the class is there for the frames that derive from it).
#pragma once

#include <afxext.h>
#include <COleIPFrameWnd.h>

#include "CTkFrameImpl.h"

class CTkOleIPFrameWnd : public CTkFrameImpl<COleIPFrameWnd> {
    DECLARE_DYNCREATE(CTkOleIPFrameWnd)
public:
    CTkOleIPFrameWnd();
    ~CTkOleIPFrameWnd() override;

protected:
    DECLARE_MESSAGE_MAP()
};
