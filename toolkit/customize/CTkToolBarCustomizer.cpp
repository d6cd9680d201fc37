/*
 * Lets the user select, drag and drop the buttons of one toolbar while it is customized. Attach
 * enters the object in the manager's callback lists, and the destructor withdraws it. A press goes
 * through SelectingHandler to PressNewButton or StartDrag; during the drag the drop target methods
 * of this bar or another one follow the mouse and take the drop. m_bOwnDrag and m_bInsideSource
 * tell them whether the item started here and is still at its place. The selection frame and the
 * insertion mark are painted over the bar, usually by a posted message.
 */
#include "CTkToolBarCustomizer.h"

#include <afxpriv.h>

#include "CTkButtonDesc.h"
#include "CTkCustomizeManager.h"
#include "CTkDockContext.h"
#include "CTkDragContext.h"
#include "CTkToolBar.h"
#include "CTkWndHook.h"

#include <stdlib.h>
#include <string.h>

namespace {

const UINT kRedrawAll = RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME;

// The list entries of a customizer (the object is the customizer).
void ClearSelectionEntry(void* p) { static_cast<CTkToolBarCustomizer*>(p)->ClearSelection(); }
void AddDropTargetEntry(void* p, CTkDragContext* pContext) { static_cast<CTkToolBarCustomizer*>(p)->AddDropTargetTo(pContext); }
void ReportBarEntry(void* p, TK_CALLBACK* pRequester) { static_cast<CTkToolBarCustomizer*>(p)->ReportBar(pRequester); }
void RemoveCommandEntry(void* p, UINT nCmdID) { static_cast<CTkToolBarCustomizer*>(p)->RemoveCommand(nCmdID); }
void VisibilityEntry(void* p, BOOL bVisible) { static_cast<CTkToolBarCustomizer*>(p)->ForwardVisibility(bVisible); }
void DockDragEntry(void* p, CTkDockContext* pContext) { static_cast<CTkToolBarCustomizer*>(p)->OnDockDrag(pContext); }
void PaintSelectionEntry(void* p, CDC* pDC) { static_cast<CTkToolBarCustomizer*>(p)->DrawSelection(pDC); }
void PaintMarkEntry(void* p, CDC* pDC) { static_cast<CTkToolBarCustomizer*>(p)->DrawInsertionMark(pDC); }
void RepaintSelectionEntry(void* p)
{
    CTkToolBarCustomizer* pThis = static_cast<CTkToolBarCustomizer*>(p);
    CRect rect;
    pThis->m_pBar->GetItemRect(pThis->m_nSelected, &rect);
    pThis->InvalidateRect(rect);
}
// DrawInsertionMark reaches one pixel beyond m_rectMark, so the repainted area is made larger than
// the mark; otherwise traces of a moved mark would stay.
void RepaintMarkEntry(void* p)
{
    CTkToolBarCustomizer* pThis = static_cast<CTkToolBarCustomizer*>(p);
    CRect rect = pThis->m_rectMark;
    rect.InflateRect(2, 2);
    pThis->InvalidateRect(rect);
}

void RemoveEntry(CTkCallbackList& list, const TK_CALLBACK& cb)
{
    for (int i = list.GetSize() - 1; i >= 0; i--)
        if (list[i] == cb)
            list.RemoveAt(i);
}

// Attached controls ask for no cursor of their own while the bar is customized.
class CControlCursorHook : public CTkWndHook {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETCURSOR)
            return TRUE;
        return CTkWndHook::WindowProc(message, wParam, lParam);
    }
};

// A separator with a command id is the placeholder of an attached control (see DrawSelection) and
// must not be tidied away like a mere gap.
BOOL IsPlainSeparator(const TBBUTTON& b) { return (b.fsStyle & TBSTYLE_SEP) && b.idCommand == 0; }

TBBUTTON RawButton(CTkToolBar* pBar, int nIndex)
{
    TBBUTTON button;
    memset(&button, 0, sizeof(button));
    pBar->DefWindowProc(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&button);
    return button;
}

} // namespace

CTkToolBarCustomizer::CTkToolBarCustomizer(CTkToolBar* pBar)
    : m_pfnMouse(&CTkToolBarCustomizer::SelectingHandler), m_listControlHooks(10), m_rectMark(0, 0, 0, 0),
      m_rectSource(0, 0, 0, 0), m_rectBeside(0, 0, 0, 0), m_ptFirst(0, 0), m_ptLast(0, 0), m_pBar(pBar),
      m_nRepaintSequence(0), m_nSelected(-1), m_nInsert(-1), m_bInsideSource(0), m_bMoved(0), m_bOwnDrag(0)
{
}

// The entries are registered under this object, which the destructor relies on to withdraw them.
// Controls without a window at this moment get no cursor hook.
void CTkToolBarCustomizer::Attach()
{
    ClearSelection();
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    pManager->m_cbClearSelection.Register(ClearSelectionEntry, this);
    pManager->m_cbDropTargets.Register(AddDropTargetEntry, this);
    pManager->m_cbBars.Register(ReportBarEntry, this);
    pManager->m_cbCommandRemoved.Register(RemoveCommandEntry, this);
    m_pBar->AddVisibilityListener(VisibilityEntry, this);
    m_pBar->PostDeferredLayout();
    POSITION pos = m_pBar->m_listButtons.GetHeadPosition();
    while (pos != NULL) {
        TK_BUTTONDESC* pDesc = m_pBar->m_listButtons.GetNext(pos);
        if (pDesc->pControl != NULL && pDesc->pControl->m_hWnd != NULL) {
            CTkWndHook* pHook = new CControlCursorHook;
            pHook->HookWindow(pDesc->pControl->m_hWnd);
            m_listControlHooks.AddTail(pHook);
        }
    }
    CTkDockContext* pContext = dynamic_cast<CTkDockContext*>(m_pBar->m_pDockContext);
    if (pContext != NULL)
        pContext->AddDragListener(this, DockDragEntry);
}

CTkToolBarCustomizer::~CTkToolBarCustomizer()
{
    // The lists hold bare pointers to this object, so the registrations are withdrawn before it
    // dies; a callback would otherwise run on freed memory.
    CTkDockContext* pContext = dynamic_cast<CTkDockContext*>(m_pBar->m_pDockContext);
    if (pContext != NULL)
        pContext->RemoveDragListener(this);
    m_pBar->RemoveVisibilityListener(VisibilityEntry, this);
    CTkCustomizeManager::Instance()->UnregisterAll(this);
    if (m_pBar->m_hWnd != NULL) {
        m_pBar->PostDeferredLayout();
        m_pBar->RedrawWindow(NULL, NULL, kRedrawAll);
        m_pBar->PostMessage(TKWM_CUSTOMIZE_PAINT, 0, (LPARAM)++m_nRepaintSequence);
    }
    while (!m_listControlHooks.IsEmpty()) {
        CTkWndHook* pHook = m_listControlHooks.RemoveHead();
        // A hook still in place must let go of its window first, or the control's next message
        // would reach a deleted object.
        if (pHook->IsWindowHooked())
            pHook->HookWindow((HWND)NULL);
        delete pHook;
    }
}

// ---- the manager's lists -------------------------------------------------------------------------

void CTkToolBarCustomizer::ClearSelection()
{
    m_pfnMouse = &CTkToolBarCustomizer::SelectingHandler;
    // Both marks are registered under this object, so both go. They are taken out before the paint
    // message posted by RedrawBar arrives, which then draws neither.
    m_cbPaint.RemoveObject(this);
    RedrawBar();
    m_cbRepaint.RemoveObject(this);
    m_nSelected = -1;
}

void CTkToolBarCustomizer::AddDropTargetTo(CTkDragContext* pContext)
{
    if (pContext != NULL)
        pContext->AddDropTarget(this);
}

void CTkToolBarCustomizer::ReportBar(TK_CALLBACK* pRequester)
{
    if (pRequester == NULL || pRequester->IsEmpty())
        return;
    // The record lives on the stack: the requester may use the pointer only during the call.
    TK_BARINFO info;
    m_pBar->GetBarInfo(&info);
    pRequester->Call<void, TK_BARINFO*>(&info);
}

void CTkToolBarCustomizer::RemoveCommand(UINT nCmdID)
{
    int nIndex = m_pBar->CommandToIndex(nCmdID);
    if (nIndex < 0)
        return;
    m_pBar->DefWindowProc(TB_DELETEBUTTON, (WPARAM)nIndex, 0);
    m_pBar->m_bLayoutChanged = 1;
    m_pBar->PostDeferredLayout();
    if (nIndex == m_nSelected)
        ClearSelection();
}

void CTkToolBarCustomizer::ForwardVisibility(BOOL bVisible)
{
    CTkCustomizeManager::Instance()->m_cbBarShown.CallAll<CControlBar*, BOOL>(m_pBar, bVisible);
    m_pBar->PostDeferredLayout();
}

void CTkToolBarCustomizer::OnDockDrag(CTkDockContext* pContext)
{
    ClearSelection();
    // Inside the docking loop the buttons must not react, so mouse messages pass. A call with
    // m_bInLoop clear leaves the SelectingHandler that ClearSelection has just set.
    if (pContext != NULL && pContext->m_bInLoop)
        m_pfnMouse = &CTkToolBarCustomizer::PassThroughHandler;
}

// ---- mouse ---------------------------------------------------------------------------------------

BOOL CTkToolBarCustomizer::PassThroughHandler(UINT, WPARAM, CPoint) { return FALSE; }

// Returns FALSE beside the buttons and TRUE on one, even for messages it ignores. The first press
// on a button selects it; a press on the selected one goes straight to StartDrag.
BOOL CTkToolBarCustomizer::SelectingHandler(UINT message, WPARAM, CPoint pt)
{
    int nIndex = m_pBar->HitTestButton(pt);
    if (nIndex < 0)
        return FALSE;
    // (a quick second press on the same place arrives as a double click)
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK)
        return TRUE;
    if (nIndex != m_nSelected) {
        PressNewButton(nIndex, pt);
        return TRUE;
    }
    // a press on the selected button drags it at once
    StartDrag();
    return TRUE;
}

void CTkToolBarCustomizer::PressNewButton(int nIndex, CPoint pt)
{
    HWND hBar = m_pBar->m_hWnd;
    // This clears the selection of every registered bar including this one, which sets m_nSelected
    // to -1; the new index must therefore be stored afterwards.
    CTkCustomizeManager::Instance()->m_cbClearSelection.CallAll();
    m_nSelected = nIndex;
    AddSelectionMark();
    RedrawBar();
    m_pBar->SetCapture();
    // DragDetect keeps control until the button is released or the mouse leaves the drag
    // rectangle, so the selection is painted at once rather than left to the posted message.
    m_pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    PaintMarks();
    CPoint ptScreen = pt;
    m_pBar->ClientToScreen(&ptScreen);
    BOOL bDrag = ::DragDetect(hBar, ptScreen);
    if (::GetCapture() == hBar)
        ::ReleaseCapture();
    if (bDrag)
        StartDrag();
}

// Takes the selected button through a whole drag and then clears up after it. When OnDrop has
// moved the button within this bar, it has cleared m_bOwnDrag; if the flag is still set after a
// successful move, the original is still in the bar and is deleted here.
void CTkToolBarCustomizer::StartDrag()
{
    int nStart = m_nSelected;
    if (nStart < 0)
        return;
    CTkButtonDesc* pDesc = m_pBar->CreateButtonDesc(nStart);
    if (pDesc == NULL)
        return;
    BeginOwnDrag(nStart);

    // A control's placeholder never leaves its bar: dropped outside it stays (no move, no copy).
    BOOL bAllowCopy = pDesc->m_nKind != 1;
    BOOL bMoved = CTkCustomizeManager::Instance()->DoDragDrop(m_pBar, bAllowCopy, pDesc);
    int nCount = m_pBar->GetButtonCount();
    if (bMoved && m_bOwnDrag) {
        // the button went to another bar or nowhere
        int nDelete = nStart;
        // A selection below nStart means that OnDrop put a copy on this same bar, as it does for
        // items without a command id, and pushed the original up: original at 4, copy at 1, so
        // index 5 is deleted.
        if (m_nSelected >= 0 && m_nSelected < nStart)
            nDelete++;
        if (nDelete < nCount) {
            m_pBar->DefWindowProc(TB_DELETEBUTTON, (WPARAM)nDelete, 0);
            m_pBar->m_bLayoutChanged = 1;
            m_pBar->PostDeferredLayout();
        }
        nStart = nDelete;
        m_pBar->ShowAllHiddenButtons();
        m_pBar->m_bLayoutChanged = 1;
        m_pBar->PostDeferredLayout();
        ClearSelection();
    }
    if (bMoved) {
        nCount = m_pBar->GetButtonCount();
        // Removing the button can leave two separators side by side: with A, separator, B,
        // separator, C and B taken from index 2, the separators sit at 1 and 2, and the one at 2
        // goes.
        if (nStart > 0 && nStart < nCount && IsPlainSeparator(RawButton(m_pBar, nStart)) &&
            IsPlainSeparator(RawButton(m_pBar, nStart - 1))) {
            m_pBar->DefWindowProc(TB_DELETEBUTTON, (WPARAM)nStart, 0);
            m_pBar->m_bLayoutChanged = 1;
            m_pBar->PostDeferredLayout();
        }
        int nDummy = 0;
        TidyEnds(&nDummy);
    }
    delete pDesc;
    // A cancelled drag leaves m_bOwnDrag set; a later drag from elsewhere would then pass for one
    // of this bar's own.
    m_bOwnDrag = 0;
    m_bInsideSource = 0;
}

// Sets the zone in which a drag counts as a nudge of the button rather than a move: the button
// plus half its length on either side along the bar. m_rectBeside is the part behind the button. A
// button from x 40 to 63 gives a zone from 29 to 74 and a part behind from 63 to 74.
void CTkToolBarCustomizer::BeginOwnDrag(int nIndex)
{
    m_bOwnDrag = 1;
    m_bInsideSource = 1;
    m_bMoved = 0;
    m_ptFirst = m_ptLast = CPoint(0, 0);
    CRect rectButton;
    m_pBar->GetItemRect(nIndex, &rectButton);
    m_rectSource = rectButton;
    m_rectBeside = rectButton;
    if (IsVertical()) {
        m_rectSource.InflateRect(0, rectButton.Height() / 2);
        m_rectBeside.top = rectButton.bottom;
        m_rectBeside.bottom = m_rectSource.bottom;
    } else {
        m_rectSource.InflateRect(rectButton.Width() / 2, 0);
        m_rectBeside.left = rectButton.right;
        m_rectBeside.right = m_rectSource.right;
    }
}

// Removes at most one separator from each end. Taking the first item shifts the rest down, so
// *pnIndex goes from 3 to 2, for example, and still names the same button; losing the last item
// shifts nothing.
BOOL CTkToolBarCustomizer::TidyEnds(int* pnIndex)
{
    BOOL bChanged = FALSE;
    if (m_pBar->GetButtonCount() > 0 && IsPlainSeparator(RawButton(m_pBar, 0))) {
        m_pBar->DefWindowProc(TB_DELETEBUTTON, 0, 0);
        if (pnIndex != NULL)
            (*pnIndex)--;
        bChanged = TRUE;
    }
    int nCount = m_pBar->GetButtonCount();
    if (nCount > 0 && IsPlainSeparator(RawButton(m_pBar, nCount - 1))) {
        m_pBar->DefWindowProc(TB_DELETEBUTTON, (WPARAM)(nCount - 1), 0);
        bChanged = TRUE;
    }
    if (bChanged) {
        m_pBar->m_bLayoutChanged = 1;
        m_pBar->PostDeferredLayout();
    }
    return bChanged;
}

// ---- drop target ---------------------------------------------------------------------------------

BOOL CTkToolBarCustomizer::HitTest(CPoint pt)
{
    // A point covered by another window, such as a bar floating above this one, is no hit although
    // it lies within the rectangle.
    if (::WindowFromPoint(pt) != m_pBar->m_hWnd)
        return FALSE;
    CRect rectWindow;
    m_pBar->GetWindowRect(&rectWindow);
    if (!rectWindow.PtInRect(pt))
        return FALSE;
    CPoint ptClient = pt;
    m_pBar->ScreenToClient(&ptClient);
    // HitTest also records the path of the bar's own drag: the first and last point within
    // m_rectSource, which OnDrop compares. A point on the bar outside that zone ends this for the
    // rest of the drag.
    if (m_bInsideSource) {
        if (m_rectSource.PtInRect(ptClient)) {
            if (!m_bMoved)
                m_ptFirst = ptClient;
            m_ptLast = ptClient;
            m_bMoved = 1;
        } else {
            m_bInsideSource = 0;
        }
    }
    CRect rectClient;
    m_pBar->GetClientRect(&rectClient);
    return rectClient.PtInRect(ptClient);
}

BOOL CTkToolBarCustomizer::OnDragEnter(CTkButtonDesc* pDesc, CPoint pt, BYTE* pbCopyOk)
{
    if (pDesc == NULL)
        return FALSE;
    // A control's placeholder is taken only in a drag begun here, an item without a command only
    // if it is a menu button, and a command only if the bar lacks it or the drag began here.
    BOOL bAccept;
    if (pDesc->m_nKind == 1)
        bAccept = m_bOwnDrag;
    else if (pDesc->m_nCmdID == 0)
        bAccept = pDesc->IsMenuButton();
    else
        bAccept = m_pBar->CommandToIndex(pDesc->m_nCmdID) < 0 || m_bOwnDrag;
    if (!bAccept)
        return FALSE;
    if (pbCopyOk != NULL)
        *pbCopyOk = m_bOwnDrag ? 0 : 1;
    CPoint ptClient = pt;
    m_pBar->ScreenToClient(&ptClient);
    m_nInsert = CalcInsertion(ptClient, &m_rectMark);
    AddInsertionMark();
    RepaintMarkEntry(this);
    return TRUE;
}

void CTkToolBarCustomizer::OnDragOver(CPoint pt)
{
    CPoint ptClient = pt;
    m_pBar->ScreenToClient(&ptClient);
    CRect rectMark;
    int nIndex = CalcInsertion(ptClient, &rectMark);
    if (nIndex == m_nInsert && rectMark == m_rectMark)
        return;
    RepaintMarkEntry(this);
    m_nInsert = nIndex;
    m_rectMark = rectMark;
    RepaintMarkEntry(this);
}

void CTkToolBarCustomizer::OnDragLeave()
{
    // Must come first, while m_rectMark still holds the area to wipe. The paint message it posts
    // is handled only after the mark has been unregistered, so the mark is not drawn again.
    RepaintMarkEntry(this);
    m_nInsert = -1;
    m_rectMark.SetRectEmpty();
    RemoveInsertionMark();
}

void CTkToolBarCustomizer::OnDrop(CTkButtonDesc* pDesc, CPoint pt)
{
    CPoint ptClient = pt;
    m_pBar->ScreenToClient(&ptClient);
    CRect rectMark;
    // The mark goes to a local variable, because m_rectMark must keep the area last shown for
    // OnDragLeave to wipe it.
    m_nInsert = CalcInsertion(ptClient, &rectMark);
    int nCount = m_pBar->GetButtonCount();
    BOOL bWrapped = FALSE;
    for (int i = 0; i + 1 < nCount; i++)
        if (RawButton(m_pBar, i).fsState & TBSTATE_WRAP)
            bWrapped = TRUE;
    m_pBar->ShowAllHiddenButtons();

    if (m_bInsideSource && m_bOwnDrag) {
        // the button never left its place: a small drag along the bar adds or removes the
        // separator before it
        m_nInsert = m_nSelected;
        m_bInsideSource = 0;
        m_bOwnDrag = 0;
        if (m_bMoved && m_nSelected > 0) {
            // The shift along the bar decides: from x 50 to 54 is 4 and puts a separator in, from
            // 50 to 46 is -4 and takes one out, and up to 2 pixels either way change nothing.
            int nShift = IsVertical() ? m_ptLast.y - m_ptFirst.y : m_ptLast.x - m_ptFirst.x;
            BOOL bSepBefore = (RawButton(m_pBar, m_nSelected - 1).fsStyle & TBSTYLE_SEP) != 0;
            if (nShift > 2 && !bSepBefore) {
                TBBUTTON sep;
                memset(&sep, 0, sizeof(sep));
                sep.fsStyle = TBSTYLE_SEP;
                m_pBar->DefWindowProc(TB_INSERTBUTTONA, (WPARAM)m_nSelected, (LPARAM)&sep);
                m_nSelected++;
                m_nInsert++;
                m_pBar->m_bLayoutChanged = 1;
                m_pBar->PostDeferredLayout();
            } else if (nShift < -2 && bSepBefore) {
                m_pBar->DefWindowProc(TB_DELETEBUTTON, (WPARAM)(m_nSelected - 1), 0);
                if (m_nInsert >= m_nSelected)
                    m_nInsert--;
                m_nSelected--;
                m_pBar->m_bLayoutChanged = 1;
                m_pBar->PostDeferredLayout();
            }
        }
    } else if (pDesc != NULL && pDesc->m_nCmdID != 0 && m_pBar->CommandToIndex(pDesc->m_nCmdID) >= 0) {
        // a button of this bar moves; the control's own record goes back, so that the button
        // keeps its state (enabled or not) until the next update
        m_bOwnDrag = 0;
        int nFrom = m_pBar->CommandToIndex(pDesc->m_nCmdID);
        if (nFrom != m_nInsert) {
            TBBUTTON button = RawButton(m_pBar, nFrom);
            m_pBar->DefWindowProc(TB_DELETEBUTTON, (WPARAM)nFrom, 0);
            // Deleting moved everything behind nFrom down by one: for a button going from 1 to
            // insertion place 4, the place is now 3.
            if (nFrom < m_nInsert)
                m_nInsert--;
            m_pBar->DefWindowProc(TB_INSERTBUTTONA, (WPARAM)m_nInsert, (LPARAM)&button);
            m_pBar->m_bLayoutChanged = 1;
            m_pBar->PostDeferredLayout();
        }
    } else if (pDesc != NULL) {
        m_pBar->InsertButtonDesc(pDesc, m_nInsert);
    }

    TidyEnds(&m_nInsert);

    // OnDragLeave and the clearing of all selections set both indexes to -1, so the place is kept
    // aside to select the dropped button at the end.
    int nKept = m_nInsert;
    OnDragLeave();
    CTkCustomizeManager::Instance()->m_cbClearSelection.CallAll();
    CTkCustomizeManager::Instance()->m_cbClearSelection.CallAll();
    m_nSelected = nKept;
    AddSelectionMark();
    RedrawBar();

    // A floating bar with a single row takes the new width of its contents; one that was wrapped
    // keeps the width it had.
    if ((m_pBar->m_dwStyle & CBRS_FLOATING) && !bWrapped) {
        int nWidth = m_pBar->CalcFixedLayout(TRUE, TRUE).cx;
        if ((UINT)nWidth != m_pBar->m_nMRUWidth) {
            m_pBar->m_nMRUWidth = (UINT)nWidth;
            m_pBar->PostDeferredLayout();
        }
    }
    m_pBar->m_bLayoutChanged = 1;
    m_pBar->PostDeferredLayout();
}

// ---- marks ---------------------------------------------------------------------------------------

BOOL CTkToolBarCustomizer::IsVertical() const
{
    DWORD dwStyle = m_pBar->m_dwStyle;
    return (dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) && !(dwStyle & CBRS_FLOATING);
}

int CTkToolBarCustomizer::CalcInsertion(CPoint ptClient, CRect* pMark)
{
    int nCount = m_pBar->GetButtonCount();
    CArray<CRect, const CRect&> items;
    CArray<BOOL, BOOL> hidden;
    items.SetSize(nCount);
    hidden.SetSize(nCount);
    for (int i = 0; i < nCount; i++) {
        m_pBar->GetItemRect(i, &items[i]);
        hidden[i] = (RawButton(m_pBar, i).fsState & TBSTATE_HIDDEN) != 0;
    }
    CRect rectClient;
    m_pBar->GetClientRect(&rectClient);
    CRect rectSelected(0, 0, 0, 0);
    if (m_nSelected >= 0 && m_nSelected < nCount)
        rectSelected = items[m_nSelected];
    return CalcInsertion(items.GetData(), hidden.GetData(), nCount, rectClient.Size(), IsVertical(), ptClient,
                         rectSelected, m_rectBeside, m_bInsideSource, pMark);
}

// Picks the visible button whose centre is nearest to pt and returns the index before or after it,
// depending on which of its edges along the bar is closer. With a button from x 23 to 46, a point
// at 30 is 7 from the left and 16 from the right edge: its own index and a mark from 21 to 25. A
// point at 40 gives the next index and a mark from 44 to 48.
int CTkToolBarCustomizer::CalcInsertion(const CRect* pItems, const BOOL* pHidden, int nCount, CSize sizeClient,
                                        BOOL bVert, CPoint pt, const CRect& rectSelected, const CRect& rectBeside,
                                        BOOL bInsideSource, CRect* pMark)
{
    CRect rectMark;
    int nIndex = 0;
    int nBest = -1;
    long long nBestDist = 0;
    for (int i = 0; i < nCount; i++) {
        if (pHidden[i])
            continue;
        CPoint ptCentre = pItems[i].CenterPoint();
        long long dx = pt.x - ptCentre.x, dy = pt.y - ptCentre.y;
        long long nDist = dx * dx + dy * dy;
        if (nBest < 0 || nDist < nBestDist) {
            nBest = i;
            nBestDist = nDist;
        }
    }
    if (nBest < 0) {
        nIndex = 0;
        rectMark = bVert ? CRect(0, 0, sizeClient.cx, 4) : CRect(0, 0, 4, sizeClient.cy);
    } else {
        const CRect& r = pItems[nBest];
        if (!bVert) {
            if (abs(pt.x - r.left) < abs(pt.x - r.right)) {
                nIndex = nBest;
                rectMark = CRect(r.left - 2, r.top, r.left + 2, r.bottom);
                // The mark before a first button at x 0 would span -2 to 2; it is shifted to 0 to
                // 4 to stay whole.
                if (rectMark.left < 0)
                    rectMark.OffsetRect(-rectMark.left, 0);
            } else {
                nIndex = nBest + 1;
                rectMark = CRect(r.right - 2, r.top, r.right + 2, r.bottom);
                if (rectMark.right > sizeClient.cx)
                    rectMark.OffsetRect(sizeClient.cx - rectMark.right, 0);
            }
        } else {
            if (abs(pt.y - r.top) < abs(pt.y - r.bottom)) {
                nIndex = nBest;
                rectMark = CRect(r.left, r.top - 2, r.right, r.top + 2);
                if (rectMark.top < 0)
                    rectMark.OffsetRect(0, -rectMark.top);
            } else {
                nIndex = nBest + 1;
                rectMark = CRect(r.left, r.bottom - 2, r.right, r.bottom + 2);
                if (rectMark.bottom > sizeClient.cy)
                    rectMark.OffsetRect(0, sizeClient.cy - rectMark.bottom);
            }
        }
    }
    CRect rectOverlap;
    // Touching the selected button, or the strip behind it while the drag is still in its zone,
    // empties the mark: dropping the button there would not move it. The index is returned all the
    // same.
    if (rectOverlap.IntersectRect(&rectMark, &rectSelected) ||
        (bInsideSource && rectOverlap.IntersectRect(&rectMark, &rectBeside)))
        rectMark.SetRectEmpty();
    if (pMark != NULL)
        *pMark = rectMark;
    return nIndex;
}

void CTkToolBarCustomizer::InvalidateRect(const CRect& rect)
{
    if (m_pBar->m_hWnd == NULL)
        return;
    m_pBar->RedrawWindow(&rect, NULL, kRedrawAll);
    PostPaint();
}

void CTkToolBarCustomizer::InvalidateMarks()
{
    m_cbRepaint.CallAll();
    PostPaint();
}

void CTkToolBarCustomizer::RedrawBar()
{
    if (m_pBar->m_hWnd == NULL)
        return;
    m_pBar->RedrawWindow(NULL, NULL, kRedrawAll);
    PostPaint();
}

void CTkToolBarCustomizer::PostPaint()
{
    // Each request gets a new number, which outdates the messages already in the queue;
    // OnCustomizePaint obeys only the latest, so a burst of redraws paints the marks once.
    ++m_nRepaintSequence;
    if (m_pBar->m_hWnd != NULL)
        m_pBar->PostMessage(TKWM_CUSTOMIZE_PAINT, 0, (LPARAM)m_nRepaintSequence);
}

void CTkToolBarCustomizer::PostRepaintOfMarks()
{
    if (m_pBar->m_hWnd != NULL)
        m_pBar->PostMessage(TKWM_CUSTOMIZE_PAINT, 0, (LPARAM)m_nRepaintSequence);
}

void CTkToolBarCustomizer::OnCustomizePaint(int nSequence)
{
    if (nSequence == m_nRepaintSequence)
        PaintMarks();
}

void CTkToolBarCustomizer::PaintMarks()
{
    if (m_pBar->m_hWnd == NULL || m_cbPaint.GetSize() == 0)
        return;
    CWindowDC dc(m_pBar);
    CRect rectWindow, rectClient;
    m_pBar->GetWindowRect(&rectWindow);
    m_pBar->GetClientRect(&rectClient);
    m_pBar->ClientToScreen(&rectClient);
    // The window DC starts at the window's corner, borders included, while the callbacks draw in
    // client coordinates. A client area lying 3 right and 5 down gives the origin (3, 5).
    dc.SetViewportOrg(rectClient.left - rectWindow.left, rectClient.top - rectWindow.top);
    m_cbPaint.CallAll<CDC*>(&dc);
}

// Does not look for an earlier entry: PressNewButton and OnDrop call it right after clearing all
// selections, which has removed it.
void CTkToolBarCustomizer::AddSelectionMark()
{
    m_cbPaint.Register(PaintSelectionEntry, this);
    m_cbRepaint.Register(RepaintSelectionEntry, this);
}

void CTkToolBarCustomizer::AddInsertionMark()
{
    TK_CALLBACK paint(PaintMarkEntry, this);
    if (!m_cbPaint.Contains(paint))
        m_cbPaint.Register(paint);
    TK_CALLBACK repaint(RepaintMarkEntry, this);
    if (!m_cbRepaint.Contains(repaint))
        m_cbRepaint.Register(repaint);
}

void CTkToolBarCustomizer::RemoveInsertionMark()
{
    RemoveEntry(m_cbPaint, TK_CALLBACK(PaintMarkEntry, this));
    RemoveEntry(m_cbRepaint, TK_CALLBACK(RepaintMarkEntry, this));
}

void CTkToolBarCustomizer::DrawSelection(CDC* pDC)
{
    if (m_nSelected < 0 || m_nSelected >= m_pBar->GetButtonCount())
        return;
    CRect rect;
    m_pBar->GetItemRect(m_nSelected, &rect);
    TBBUTTON button = RawButton(m_pBar, m_nSelected);
    // An attached control need not fill its slot, so the frame follows the control's window, with
    // its outer line one pixel outside.
    if ((button.fsStyle & TBSTYLE_SEP) && button.idCommand != 0) {
        CWnd* pControl = m_pBar->GetDlgItem(button.idCommand);
        if (pControl != NULL) {
            pControl->GetWindowRect(&rect);
            m_pBar->ScreenToClient(&rect);
            rect.InflateRect(1, 1);
        }
    }
    pDC->Draw3dRect(&rect, RGB(0, 0, 0), RGB(0, 0, 0));
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(&rect, RGB(0, 0, 0), RGB(0, 0, 0));
}

void CTkToolBarCustomizer::DrawInsertionMark(CDC* pDC)
{
    if (m_rectMark.IsRectEmpty())
        return;
    const CRect& r = m_rectMark;
    CPen* pOldPen = (CPen*)pDC->SelectStockObject(BLACK_PEN);
    if (!IsVertical()) {
        pDC->FillSolidRect(r.left + 1, r.top, 2, r.Height(), RGB(0, 0, 0));
        pDC->MoveTo(r.left - 1, r.top);
        pDC->LineTo(r.left + 5, r.top);
        pDC->MoveTo(r.left, r.top + 1);
        pDC->LineTo(r.left + 4, r.top + 1);
        pDC->MoveTo(r.left - 1, r.bottom - 1);
        pDC->LineTo(r.left + 5, r.bottom - 1);
        pDC->MoveTo(r.left, r.bottom - 2);
        pDC->LineTo(r.left + 4, r.bottom - 2);
    } else {
        pDC->FillSolidRect(r.left + 1, r.top + 1, r.Width(), 2, RGB(0, 0, 0));
        pDC->MoveTo(r.left + 1, r.top - 1);
        pDC->LineTo(r.left + 1, r.top + 5);
        pDC->MoveTo(r.left + 2, r.top);
        pDC->LineTo(r.left + 2, r.top + 4);
        pDC->MoveTo(r.right - 1, r.top - 1);
        pDC->LineTo(r.right - 1, r.top + 5);
        pDC->MoveTo(r.right - 2, r.top);
        pDC->LineTo(r.right - 2, r.top + 4);
    }
    pDC->SelectObject(pOldPen);
}
