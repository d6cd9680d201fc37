// The customize mode of one toolbar. While customize mode is on, each customizable toolbar owns
// a customizer that
// - turns presses on the bar into selecting a button (a black double frame) and dragging it
//   through the customize manager's drag loop;
// - is the bar's drop target: an insertion mark follows the pointer while a button or command is
//   over the bar, and a drop inserts, moves or copies the button;
// - inserts a separator before a button dragged more than 2 pixels forward within itself and
//   removes it when dragged back, and removes separators left at either end of the bar or next
//   to each other;
// - reports the bar to the customize sheet (bar information, visibility).
//
// The marks are drawn on the bar's window DC after the bar painted itself: every change posts
// TKWM_CUSTOMIZE_PAINT with a new sequence number, and only the newest one paints, so that a
// burst of changes draws the marks once.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "CTkCallbackList.h"
#include "CTkDropTarget.h"

class CTkButtonDesc;
class CTkDockContext;
class CTkDragContext;
class CTkToolBar;
class CTkWndHook;
struct TK_BARINFO;

// Posted to the toolbar: draw the marks when lParam is the customizer's current sequence number.
#define TKWM_CUSTOMIZE_PAINT 0x81CF

class CTkToolBarCustomizer : public CObject, public CTkDropTarget {
public:
    // A mouse handler: TRUE when it handled the message (point in bar client coordinates).
    typedef BOOL (CTkToolBarCustomizer::*MOUSEHANDLER)(UINT message, WPARAM wParam, CPoint pt);

    explicit CTkToolBarCustomizer(CTkToolBar* pBar);
    ~CTkToolBarCustomizer() override;

    // Registers the customizer with the customize manager, the bar and its docking context.
    void Attach();

    // ---- entries of the customize manager's lists ----
    void ClearSelection();
    void AddDropTargetTo(CTkDragContext* pContext);
    void ReportBar(TK_CALLBACK* pRequester);
    void RemoveCommand(UINT nCmdID);
    void ForwardVisibility(BOOL bVisible);
    // The docking context's drag or resize loop begins or ends.
    void OnDockDrag(CTkDockContext* pContext);

    // ---- mouse ----
    BOOL HandleMouse(UINT message, WPARAM wParam, CPoint pt) { return (this->*m_pfnMouse)(message, wParam, pt); }
    BOOL SelectingHandler(UINT message, WPARAM wParam, CPoint pt);
    BOOL PassThroughHandler(UINT message, WPARAM wParam, CPoint pt);
    // A press on a button that is not the selected one: every bar drops its selection, the button
    // is selected, and a drag starts when the mouse moves far enough.
    void PressNewButton(int nIndex, CPoint pt);
    void StartDrag();
    // The drag of button nIndex begins on this bar: flags, source rectangle and beside-zone.
    void BeginOwnDrag(int nIndex);

    // ---- drop target (screen points) ----
    BOOL HitTest(CPoint pt) override;
    BOOL OnDragEnter(CTkButtonDesc* pDesc, CPoint pt, BYTE* pbCopyOk) override;
    void OnDragOver(CPoint pt) override;
    void OnDragLeave() override;
    void OnDrop(CTkButtonDesc* pDesc, CPoint pt) override;

    // ---- marks ----
    // Where a drop at ptClient would insert, and the insertion mark for it (empty when it would
    // overlap the selected button, or the beside-zone while the drag has not left its source).
    int CalcInsertion(CPoint ptClient, CRect* pMark);
    // The same without a window: the buttons' item rectangles and hidden flags, the client size
    // and orientation, the selected button's rectangle and the beside-zone.
    static int CalcInsertion(const CRect* pItems, const BOOL* pHidden, int nCount, CSize sizeClient, BOOL bVert,
                             CPoint pt, const CRect& rectSelected, const CRect& rectBeside, BOOL bInsideSource,
                             CRect* pMark);
    BOOL IsVertical() const;
    // Runs the repaint list (the marks' old places are invalidated), then asks for a paint.
    void InvalidateMarks();
    void InvalidateRect(const CRect& rect);
    // Redraws the whole bar and asks for a paint of the marks.
    void RedrawBar();
    void PostPaint();
    // After the bar painted itself: the marks again, with the current sequence number.
    void PostRepaintOfMarks();
    // TKWM_CUSTOMIZE_PAINT: draws the paint list when nSequence is the newest request.
    void OnCustomizePaint(int nSequence);
    void PaintMarks();
    void AddSelectionMark();
    void AddInsertionMark();
    void RemoveInsertionMark();
    void DrawSelection(CDC* pDC);
    void DrawInsertionMark(CDC* pDC);
    // Removes plain separators at the ends of the bar; TRUE when one went. *pnIndex follows a
    // removal at index 0.
    BOOL TidyEnds(int* pnIndex);

    MOUSEHANDLER m_pfnMouse;
    CTkCallbackList m_cbRepaint; // (): invalidates a mark before it moves
    CTkCallbackList m_cbPaint;   // (CDC*): draws a mark on the window DC in client coordinates
    CList<CTkWndHook*, CTkWndHook*> m_listControlHooks;
    CRect m_rectMark;
    CRect m_rectSource;
    CRect m_rectBeside;
    CPoint m_ptFirst;
    CPoint m_ptLast;
    CTkToolBar* m_pBar;
    int m_nRepaintSequence;
    int m_nSelected;
    int m_nInsert;
    BYTE m_bInsideSource;
    BYTE m_bMoved;
    BYTE m_bOwnDrag;

private:
    CTkToolBarCustomizer(const CTkToolBarCustomizer&) = delete;
    CTkToolBarCustomizer& operator=(const CTkToolBarCustomizer&) = delete;
};
