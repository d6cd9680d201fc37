// A view of the demo's MDI children: its document's title on the window background.
#pragma once

#include <afxwin.h>

class CDemoView : public CView {
    DECLARE_DYNCREATE(CDemoView)
public:
    CDemoView();

    void OnDraw(CDC* pDC) override;
};
