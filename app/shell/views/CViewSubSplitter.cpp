#include "CViewSubSplitter.h"

#include <algorithm>

#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CDataDocument.h"
#include "CViewAppList.h"
#include "CViewDays.h"
#include "CViewMonth.h"
#include "CViewSplitTodoMonthCal.h"
#include "CViewTodoList.h"
#include "MfxStartMarks.h"

IMPLEMENT_DYNCREATE(CViewSubSplitter, CTkFrameWnd)

BEGIN_MESSAGE_MAP(CViewSubSplitter, CTkFrameWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

const UINT kSplitterId = 0xE900;

CAppSettings* Settings()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? pApp->GetSettings() : NULL;
}

} // namespace

CViewSubSplitter::CViewSubSplitter() : m_nViewMode(-1), m_bWidthsSet(FALSE), m_cxLastClient(0) {}

CViewSubSplitter::~CViewSubSplitter() {}

CDocument* CViewSubSplitter::GetActiveDocument()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? dynamic_cast<CDocument*>(pApp->GetDocument()) : NULL;
}

int CViewSubSplitter::GetClientWidth() const
{
    CRect rect;
    GetClientRect(&rect);
    return rect.Width();
}

BOOL CViewSubSplitter::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!m_splitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE | WS_BORDER, kSplitterId))
        return FALSE;
    if (!m_splitter.CreateView(0, 0, RUNTIME_CLASS(CViewDays), CSize(0, 0), pContext))
        return FALSE;
    MfxStartMark("daysview");
    if (!m_splitter.CreateView(0, 1, RUNTIME_CLASS(CViewSplitTodoMonthCal), CSize(0, 0), pContext))
        return FALSE;
    MfxStartMark("sideview");
    const int cx = GetClientWidth();
    if (cx > 0)
        ApplyColumnWidths(cx);
    m_splitter.SetSplitterStyle(2);
    m_splitter.EnableFlatLook(TRUE);
    return TRUE;
}

int CViewSubSplitter::DayViewWidth(int nStored, int cxClient)
{
    if (nStored >= kMinDayViewWidth && nStored <= cxClient - kMinSideWidth)
        return nStored;
    return std::max(cxClient - kSideWidth, cxClient / 2);
}

void CViewSubSplitter::ApplyColumnWidths(int cxClient)
{
    CAppSettings* pSettings = Settings();
    const int nStored = pSettings != NULL ? pSettings->m_nWidthDayView : 0;
    const int cxLeft = DayViewWidth(nStored, cxClient);
    m_splitter.SetColumnInfo(0, cxLeft, 0);
    m_splitter.SetColumnInfo(1, std::max(cxClient - cxLeft, 0), 0);
    m_bWidthsSet = TRUE;
}

void CViewSubSplitter::SetViewMode(int nMode)
{
    if ((m_nViewMode == modeDay || m_nViewMode == modeWeek) && m_splitter.m_hWnd != NULL) {
        int cxCurrent = 0, cxMin = 0;
        m_splitter.GetColumnInfo(0, cxCurrent, cxMin);
        if (CAppSettings* pSettings = Settings())
            pSettings->m_nWidthDayView = cxCurrent;
    }
    m_nViewMode = nMode;
    ReplaceMainView();
}

void CViewSubSplitter::ReplaceMainView()
{
    if (m_splitter.m_hWnd == NULL || m_nViewMode < modeDay || m_nViewMode > modeTodos)
        return;
    MfxStartMark("switch");
    const int cxClient = GetClientWidth();
    // A list that goes keeps its columns as the user left them: stored before the side column
    // comes back and shrinks it.
    if (CViewEntryList* pList = dynamic_cast<CViewEntryList*>(m_splitter.GetPane(0, 0)))
        pList->SaveListState();

    if (m_nViewMode == modeDay || m_nViewMode == modeWeek) {
        if (m_splitter.GetHiddenColumn() >= 0) {
            m_splitter.ShowColumn();
            if (CView* pSide = dynamic_cast<CView*>(m_splitter.GetPane(0, 1)))
                pSide->OnInitialUpdate();
            MfxStartMark("switch-side");
        }
        m_splitter.DeleteView(0, 0);
        // Without a context the splitter gives the new view the document and its first update.
        if (!m_splitter.CreateView(0, 0, RUNTIME_CLASS(CViewDays), CSize(0, 0), NULL))
            return;
        CViewDays* pView = dynamic_cast<CViewDays*>(m_splitter.GetPane(0, 0));
        if (pView == NULL)
            return;
        pView->m_nMode = m_nViewMode;
        pView->SetDayCountByMode();
        if (cxClient > 0) {
            ApplyColumnWidths(cxClient);
            m_splitter.RecalcLayout();
        }
        MfxStartMark("switch-made");
        pView->OnInitialUpdate();
        m_splitter.SetActivePane(0, 0);
        MfxStartMark("switch-done");
        return;
    }

    static CRuntimeClass* const kViewClasses[] = {RUNTIME_CLASS(CViewMonth), RUNTIME_CLASS(CViewAppList),
                                                  RUNTIME_CLASS(CViewTodoList)};
    CCreateContext context;
    context.m_pNewViewClass = kViewClasses[m_nViewMode - modeMonth];
    context.m_pCurrentDoc = GetActiveDocument();
    context.m_pNewDocTemplate = context.m_pCurrentDoc != NULL ? context.m_pCurrentDoc->GetDocTemplate() : NULL;
    context.m_pLastView = dynamic_cast<CView*>(m_splitter.GetPane(0, 1));
    context.m_pCurrentFrame = this;
    m_splitter.DeleteView(0, 0);
    // The view is made at the size of the splitter, which it gets below: made smaller, a form
    // shows its scroll bars until it is placed, each drawn and taken away again (under Wine a
    // themed bar's drawing asks the server some sixty times). The splitter keeps the sizes the
    // pane had as before.
    int cxMin = 0, cyMin = 0, nCur = 0;
    m_splitter.GetColumnInfo(0, nCur, cxMin);
    m_splitter.GetRowInfo(0, nCur, cyMin);
    CRect rcSplitter;
    m_splitter.GetClientRect(&rcSplitter);
    if (!m_splitter.CreateView(0, 0, context.m_pNewViewClass,
                               CSize(std::max(rcSplitter.Width(), 400), std::max(rcSplitter.Height(), 174)), &context))
        return;
    m_splitter.SetColumnInfo(0, 400, cxMin);
    m_splitter.SetRowInfo(0, 174, cyMin);
    // The side column goes (or stays away) before the view's first update: the view has the whole
    // width then (a list fits the columns it loads to its width).
    m_splitter.HideColumn(1);
    m_splitter.RecalcLayout();
    CView* pView = dynamic_cast<CView*>(m_splitter.GetPane(0, 0));
    if (pView == NULL)
        return;
    MfxStartMark("switch-made");
    pView->OnInitialUpdate();
    MfxStartMark("switch-done");
    if (m_nViewMode == modeTodos)
        pView->ModifyStyle(0, WS_CLIPCHILDREN);
    m_splitter.SetActivePane(0, 0);
}

void CViewSubSplitter::OnSize(UINT nType, int cx, int cy)
{
    if (!m_bWidthsSet && m_splitter.m_hWnd != NULL && cx > 0) {
        ApplyColumnWidths(cx);
        m_splitter.RecalcLayout();
    } else if (m_bWidthsSet && m_splitter.m_hWnd != NULL && cx > 0 && cx != m_cxLastClient && m_cxLastClient > 0 &&
               m_splitter.GetHiddenColumn() < 0) {
        // The side column keeps its width: a wider window gives the room to the day or week.
        int cxLeft = 0, cxMin = 0;
        m_splitter.GetColumnInfo(0, cxLeft, cxMin);
        const int cxSide = m_cxLastClient - cxLeft;
        const int cxNewLeft = DayViewWidth(cx - cxSide, cx);
        m_splitter.SetColumnInfo(0, cxNewLeft, 0);
        m_splitter.SetColumnInfo(1, std::max(cx - cxNewLeft, 0), 0);
        m_splitter.RecalcLayout();
    }
    if (cx > 0)
        m_cxLastClient = cx;
    CTkFrameWnd::OnSize(nType, cx, cy);
    // The splitter's outer border lies outside the visible area.
    if (m_splitter.m_hWnd != NULL)
        m_splitter.MoveWindow(-2, -2, cx + 4, cy + 4);
}
