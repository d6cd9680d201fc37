#include "CViewSplitTodoMonthCal.h"

#include <algorithm>

#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CViewMonthCalendar.h"
#include "CViewTodoList.h"

IMPLEMENT_DYNCREATE(CViewSplitTodoMonthCal, CView)

BEGIN_MESSAGE_MAP(CViewSplitTodoMonthCal, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const UINT kSplitterId = 0xE900;
// While the main window builds its bars and splitters, the side view passes through heights of a
// few pixels; a third of such a height would leave the navigator as a sliver (and be stored as
// its height at the end). The row heights wait for a height the two panes can share.
const int kMinLayoutHeight = 100;

CAppSettings* Settings()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? pApp->GetSettings() : NULL;
}

} // namespace

CViewSplitTodoMonthCal::CViewSplitTodoMonthCal() : m_bHeightsSet(FALSE) {}

CViewSplitTodoMonthCal::~CViewSplitTodoMonthCal() {}

int CViewSplitTodoMonthCal::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CCreateContext* pContext = (CCreateContext*)lpCreateStruct->lpCreateParams;
    // A pane that cannot be made leaves its place empty; the side view stands anyway.
    if (m_splitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE | WS_BORDER, kSplitterId)) {
        m_splitter.SetSplitterStyle(2);
        m_splitter.CreateView(0, 0, RUNTIME_CLASS(CViewMonthCalendar), CSize(180, 180), pContext);
        m_splitter.CreateView(1, 0, RUNTIME_CLASS(CViewTodoList), CSize(0, 0), pContext);
        if (CViewTodoList* pTodos = dynamic_cast<CViewTodoList*>(m_splitter.GetPane(1, 0)))
            pTodos->SetSidePane();
        CRect rect;
        GetClientRect(&rect);
        if (rect.Height() >= kMinLayoutHeight)
            ApplyRowHeights(rect.Height());
        if (m_splitter.GetPane(0, 0) != NULL)
            m_splitter.SetActivePane(0, 0);
    }
    return 0;
}

void CViewSplitTodoMonthCal::ApplyRowHeights(int cyClient)
{
    CAppSettings* pSettings = Settings();
    const int nStored = pSettings != NULL ? pSettings->m_nHeightMonthCal : 0;
    // A stored height that no layout could have left (negative, a sliver, taller than the view)
    // counts as none.
    const int cyTop = nStored >= kMinLayoutHeight && nStored < cyClient ? nStored : cyClient / 3;
    m_splitter.SetRowInfo(0, cyTop, 0);
    m_splitter.SetRowInfo(1, std::max(cyClient - cyTop, 0), 0);
    m_bHeightsSet = TRUE;
}

void CViewSplitTodoMonthCal::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    if (m_splitter.m_hWnd == NULL)
        return;
    for (int row = 0; row < 2; ++row)
        if (CView* pPane = dynamic_cast<CView*>(m_splitter.GetPane(row, 0)))
            pPane->OnInitialUpdate();
}

void CViewSplitTodoMonthCal::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // The navigator's own changes need no repaint here.
    if (pSender != NULL && pSender->IsKindOf(RUNTIME_CLASS(CViewMonthCalendar)))
        return;
    CView::OnUpdate(pSender, lHint, pHint);
}

void CViewSplitTodoMonthCal::OnDraw(CDC*) {}

void CViewSplitTodoMonthCal::OnSize(UINT nType, int cx, int cy)
{
    if (!m_bHeightsSet && m_splitter.m_hWnd != NULL && cy >= kMinLayoutHeight) {
        ApplyRowHeights(cy);
        m_splitter.RecalcLayout();
    }
    CView::OnSize(nType, cx, cy);
    if (m_splitter.m_hWnd != NULL)
        m_splitter.MoveWindow(-2, -2, cx + 4, cy + 4);
}

void CViewSplitTodoMonthCal::OnDestroy()
{
    // A layout never applied keeps the stored height.
    if (m_splitter.m_hWnd != NULL && m_bHeightsSet) {
        int cyCurrent = 0, cyMin = 0;
        m_splitter.GetRowInfo(0, cyCurrent, cyMin);
        if (CAppSettings* pSettings = Settings())
            pSettings->m_nHeightMonthCal = cyCurrent;
    }
    CView::OnDestroy();
}
