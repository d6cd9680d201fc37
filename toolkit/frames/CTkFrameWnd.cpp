/*
 * Puts the toolkit's shared frame work on the plain single-document frame and can swap the view in
 * a running frame. ReplaceView builds the new view, attaches it and makes it active before the old
 * one goes; the rest is forwarded to the class library.
 */
#include "CTkFrameWnd.h"

#include "CTkGlobalData.h"

IMPLEMENT_DYNCREATE(CTkFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CTkFrameWnd, CFrameWnd)
ON_WM_CREATE()
TK_FRAME_MESSAGE_MAP_ENTRIES()
END_MESSAGE_MAP()

CTkFrameWnd::CTkFrameWnd() {}

CTkFrameWnd::~CTkFrameWnd() {}

int CTkFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // A common-controls library too old for the toolkit was reported; the program ends.
    if (tkAfxData.bComCtlVersionFailed)
        return -1;
    return CFrameWnd::OnCreate(lpCreateStruct);
}

BOOL CTkFrameWnd::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

// With a pContext given, pViewClass and pDoc are not used: the context alone decides what is
// created.
void CTkFrameWnd::ReplaceView(CRuntimeClass* pViewClass, CDocument* pDoc, CCreateContext* pContext)
{
    CView* pOldView = GetActiveView();
    if (pDoc == NULL && pOldView != NULL)
        pDoc = pOldView->GetDocument();
    CCreateContext context;
    if (pContext == NULL) {
        context.m_pNewViewClass = pViewClass;
        context.m_pCurrentDoc = pDoc;
        context.m_pNewDocTemplate = pDoc != NULL ? pDoc->GetDocTemplate() : NULL;
        context.m_pLastView = pOldView;
        context.m_pCurrentFrame = this;
        pContext = &context;
    }
    CView* pNewView = (CView*)CreateView(pContext, AFX_IDW_PANE_FIRST);
    if (pNewView == NULL)
        return;
    pNewView->OnInitialUpdate();
    SetActiveView(pNewView, TRUE);
    RecalcLayout(TRUE);
    // Destroyed last: an auto-delete document closes itself when its last view leaves.
    if (pOldView != NULL)
        pOldView->DestroyWindow();
}
