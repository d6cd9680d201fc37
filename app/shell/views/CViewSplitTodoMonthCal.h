// The side view beside the day and week views: the month-calendar navigator above the to-do list,
// in a splitter of its own. The navigator's height persists in the setting "HeightMonthCal".
#pragma once

#include <afxwin.h>

#include "CTkSplitterWnd.h"

class CViewSplitTodoMonthCal : public CView {
    DECLARE_DYNCREATE(CViewSplitTodoMonthCal)
protected:
    CViewSplitTodoMonthCal();

public:
    ~CViewSplitTodoMonthCal() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    CTkSplitterWnd& GetSplitter() { return m_splitter; }

protected:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // Navigator: "HeightMonthCal", or a third of the client height when that is 0 or no height
    // a layout could have left (under 100 pixels or not less than the client height); the to-do
    // list the rest.
    void ApplyRowHeights(int cyClient);

    CTkSplitterWnd m_splitter;
    BOOL m_bHeightsSet;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
