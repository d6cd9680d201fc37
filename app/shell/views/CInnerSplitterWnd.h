// The splitter of the inner frame (CViewSubSplitter): the toolkit's flat splitter as it is.
#pragma once

#include "CTkSplitterWnd.h"

class CInnerSplitterWnd : public CTkSplitterWnd {
    DECLARE_DYNAMIC(CInnerSplitterWnd)
public:
    CInnerSplitterWnd() {}
    ~CInnerSplitterWnd() override;

protected:
    DECLARE_MESSAGE_MAP()
};
